// The headless trace; see trace.h. Everything a line holds is copied from the
// step's report, the screen model and the machine: nothing is worked out
// again here. Numbers and hex digits are written by hand into the buffer.
// Nothing here keeps mutable state outside a Trace (the rare copies of a
// whole image are made on the stack), so that traces in several threads
// share none; the threads of a long trace (Parallel) are at the end.
#include "trace.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <thread>
#include <utility>
#include <vector>

#include "disasm.h"
#include "format.h"
#include "narrate.h"
#include "opcodes.h"
#include "session.h"

namespace {

char* put(char* out, const char* text, size_t n) { return copyshort(out, text, n); }

char* put(char* out, const char* text) { return put(out, text, std::strlen(text)); }


// Blanks to copy from: fixed-size stores of blanks, of which only as many as
// are needed count, take the place of memset calls of varying length. The
// line's room holds the blanks past its end.
constexpr char blanks[64] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                             ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                             ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                             ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// A number right-aligned in `width` columns (at most 16).
char* rightdecimal(char* out, int value, int width) {
    char digits[16];  // room for copyshort's widest move
    int n = static_cast<int>(decimal(digits, value) - digits);
    if (n < width) {
        std::memcpy(out, blanks, 16);
        out += width - n;
    }
    return copyshort(out, digits, static_cast<size_t>(n));
}

// Blanks up to `width` characters after `start`, at least `gap` (width and
// gap together at most 64).
char* pad(char* start, char* out, int width, int gap = 2) {
    int written = static_cast<int>(out - start);
    int n = written < width ? width - written + gap : gap;
    std::memcpy(out, blanks, sizeof blanks);
    return out + n;
}

// Two hex digits for every byte value, to be stored as one move.
struct HexPairs {
    char pair[256][2];
    constexpr HexPairs() : pair() {
        for (int b = 0; b < 256; ++b) {
            pair[b][0] = hexdigits[b >> 4];
            pair[b][1] = hexdigits[b & 15];
        }
    }
};
constexpr HexPairs hexpairs;

// Image bytes as "0A 1B 2C". Each byte is stored with the blank after it; the
// last blank lies past the end, in the line's room.
char* hexrun(char* out, const uint8_t* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        std::memcpy(out, hexpairs.pair[bytes[i]], 2);
        out[2] = ' ';
        out += 3;
    }
    return count > 0 ? out - 1 : out;
}

// Bytes as "0A 1B --": -1 is a byte outside the image.
char* hexbytes(char* out, const int* bytes, int count) {
    for (int i = 0; i < count; ++i) {
        if (i) *out++ = ' ';
        if (bytes[i] < 0) {
            out[0] = out[1] = '-';
        } else {
            out[0] = hexdigits[bytes[i] >> 4];
            out[1] = hexdigits[bytes[i] & 15];
        }
        out += 2;
    }
    return out;
}

// How many bytes from the start of `text` stand in a line as they are:
// printable ASCII, and for JSON neither a quote nor a backslash. Report texts
// are almost always all of that, so eight bytes are tested at once and the
// run is copied whole.
template <bool json>
size_t plainrun(const char* text, size_t n) {
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, text + i, 8);
        // A mark on a byte that is not printable (or is a quote or a
        // backslash) sends the word to the byte-by-byte look below.
        uint64_t odd = unprintablebytes(w);
        if constexpr (json) odd |= bytesequal(w, '"') | bytesequal(w, '\\');
        if (odd) break;
    }
    // The last few bytes as the word that ends with them, overlapping the
    // ones already looked at.
    if (i < n && n >= 8 && i + 8 > n) {
        uint64_t w;
        std::memcpy(&w, text + n - 8, 8);
        uint64_t odd = unprintablebytes(w);
        if constexpr (json) odd |= bytesequal(w, '"') | bytesequal(w, '\\');
        if (!odd) return n;
    }
    for (; i < n; ++i) {
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c < 0x20 || c >= 0x7F || (json && (c == '"' || c == '\\'))) break;
    }
    return i;
}

// Report text for a text line. A control character would break the line, so
// it shows, like every byte outside ASCII, as the screen draws it.
char* plain(char* out, const char* text, size_t n) {
    for (;;) {
        const size_t run = plainrun<false>(text, n);
        out = put(out, text, run);
        if (run == n) return out;
        out = utf8(out, cp437(static_cast<uint8_t>(text[run])));
        text += run + 1;
        n -= run + 1;
    }
}

// A JSON string of report text: quotes and backslashes escaped, and every
// other byte, control characters included, as the screen draws it, so that
// the text reads as it does on the screen and in a text line.
char* jsonstring(char* out, const char* text, size_t n) {
    *out++ = '"';
    for (;;) {
        const size_t run = plainrun<true>(text, n);
        out = put(out, text, run);
        if (run == n) break;
        const uint8_t c = static_cast<uint8_t>(text[run]);
        if (c == '"' || c == '\\') {
            *out++ = '\\';
            *out++ = static_cast<char>(c);
        } else {
            out = utf8(out, cp437(c));
        }
        text += run + 1;
        n -= run + 1;
    }
    *out++ = '"';
    return out;
}

// The operand list as messenger shows it: " <", each value unsigned 16-bit
// in upper-case hex with a "0" first below 16, nothing between them, ">".
// Returns the length; the leading blank is left out.
size_t reportedoperands(const JVM::Report& report, char* out) {
    char* p = out;
    *p++ = '<';
    for (int i = 0; i < report.count; ++i) p = hexoperand(p, static_cast<unsigned short>(report.operands[i]));
    *p++ = '>';
    return static_cast<size_t>(p - out);
}

// An operand list that a handler drew itself after its report (IINC does, at
// column 43), read off row 1: from the first '<' to the '>' after it. The
// mnemonic never holds a '<', and nothing else is drawn on row 1.
size_t shownoperands(const TextScreen& screen, char* out) {
    const char* row = reinterpret_cast<const char*>(screen.ch);
    const char* open = static_cast<const char*>(std::memchr(row, '<', TextScreen::COLS));
    if (!open) return 0;
    const char* close =
        static_cast<const char*>(std::memchr(open, '>', static_cast<size_t>(row + TextScreen::COLS - open)));
    if (!close) return 0;
    size_t n = static_cast<size_t>(close - open + 1);
    std::memcpy(out, open, n);
    return n;
}

// IINC's operand list as the handler draws it at column 43 of row 1, made
// from the instruction as it stood before the step: the index and the
// constant, each unsigned 16-bit as messenger shows a value. The handler
// draws it only after it ran, so a step that faulted shows none.
size_t iincoperands(const JVM& machine, const StepRecord& step, const Written* written, int writes, char* out) {
    if (step.fault || opcodes[step.opcode].operands != Operands::iinc || machine.peek(step.address) < 0) return 0;
    // Wide IINC may write over its own code (the local's address wraps at
    // 65536): decode it from the image as it was.
    const Instruction in = decodebeforestep(machine, written, writes, step.address, step.widebefore != 0);
    if (!in.complete || in.count < 2) return 0;
    char* p = out;
    *p++ = '<';
    p = hexoperand(p, static_cast<unsigned short>(in.operands[0]));
    p = hexoperand(p, static_cast<unsigned short>(in.operands[1]));
    *p++ = '>';
    return static_cast<size_t>(p - out);
}

// An address's decimal text, kept from one written byte to the next: the
// bytes a step writes mostly lie side by side, and the next address's text is
// the last one with its last digit counted up (a carry into the digits before
// it, one address in ten, is written again).
struct Address {
    char text[8] = {};
    int length = 0;
    int address = -2;

    void set(int a) {
        if (a == address) return;
        if (a == address + 1 && text[length - 1] != '9') {
            ++text[length - 1];
        } else {
            length = static_cast<int>(decimal(text, a) - text);
        }
        address = a;
    }
    // All eight bytes are copied, which is one move rather than a call; the
    // line's room holds them.
    char* put(char* out) const {
        std::memcpy(out, text, sizeof text);
        return out + length;
    }
};

// A written byte's ":OO>NN," as one 8-byte word in the machine's byte
// order: the word of its constant characters, and each hex pair as the
// 16-bit word that holds its two characters in order, to be shifted into
// place. Putting the characters into a word one at a time cost twice as
// many instructions.
struct HexWords {
    uint16_t pair[256];
    uint64_t item;
    int oldshift, nowshift;
    constexpr HexWords() : pair(), item(0), oldshift(0), nowshift(0) {
        constexpr bool little = std::endian::native == std::endian::little;
        // The byte at offset k of the stored word.
        auto at = [](int k) { return little ? 8 * k : 8 * (7 - k); };
        for (int b = 0; b < 256; ++b) {
            const auto high = static_cast<uint16_t>(static_cast<unsigned char>(hexdigits[b >> 4]));
            const auto low = static_cast<uint16_t>(static_cast<unsigned char>(hexdigits[b & 15]));
            pair[b] = little ? static_cast<uint16_t>(high | low << 8) : static_cast<uint16_t>(high << 8 | low);
        }
        item = uint64_t{':'} << at(0) | uint64_t{'>'} << at(3) | uint64_t{','} << at(6);
        oldshift = little ? at(1) : at(2);
        nowshift = little ? at(4) : at(5);
    }
};
constexpr HexWords hexwords;

// Every byte value in decimal, with its length, stored as one 4-byte move.
struct ByteDecimals {
    char text[256][4];
    uint8_t length[256];
    constexpr ByteDecimals() : text(), length() {
        for (int b = 0; b < 256; ++b) {
            int n = 0;
            if (b >= 100) text[b][n++] = static_cast<char>('0' + b / 100);
            if (b >= 10) text[b][n++] = static_cast<char>('0' + b / 10 % 10);
            text[b][n++] = static_cast<char>('0' + b % 10);
            length[b] = static_cast<uint8_t>(n);
        }
    }
};
constexpr ByteDecimals bytedecimals;

// The bytes a step wrote: text "14996:00>05,14997:00>00" (or "-" for none),
// JSON [[14996, 0, 5], [14997, 0, 0]]. Each item is made with the separator
// after it, in fixed-size moves; the last separator is taken back.
char* writtenbytes(char* out, const Written* written, int count, bool json) {
    if (count == 0) {
        if (json) return copyshort(out, "[]", 2);
        *out++ = '-';
        return out;
    }
    Address address;
    address.set(written[0].address);
    if (json) {
        *out++ = '[';
        for (int i = 0; i < count; ++i) {
            address.set(written[i].address);
            *out++ = '[';
            out = address.put(out);
            std::memcpy(out, ", ", 2);
            out += 2;
            std::memcpy(out, bytedecimals.text[written[i].old], 4);
            out += bytedecimals.length[written[i].old];
            std::memcpy(out, ", ", 2);
            out += 2;
            std::memcpy(out, bytedecimals.text[written[i].now], 4);
            out += bytedecimals.length[written[i].now];
            std::memcpy(out, "], ", 3);
            out += 3;
        }
        out -= 2;
        *out++ = ']';
        return out;
    }
    for (int i = 0; i < count; ++i) {
        address.set(written[i].address);
        out = address.put(out);
        // ":OO>NN," made in a word and stored as one move: the constant
        // characters with the two hex pairs put into their places.
        const uint64_t item = hexwords.item | uint64_t{hexwords.pair[written[i].old]} << hexwords.oldshift |
                              uint64_t{hexwords.pair[written[i].now]} << hexwords.nowshift;
        std::memcpy(out, &item, 8);
        out += 7;
    }
    return out - 1;
}

// Operand bytes of every opcode, narrow and after WIDE, looked up instead of
// worked out from the operand layout for every line.
struct OperandLengths {
    uint8_t length[2][256];
    OperandLengths() {
        for (int w = 0; w < 2; ++w)
            for (int op = 0; op < 256; ++op)
                length[w][op] = static_cast<uint8_t>(operandbytes(static_cast<uint8_t>(op), w != 0));
    }
};
int operandlength(uint8_t opcode, bool wide) {
    static const OperandLengths table;
    return table.length[wide][opcode];
}

Trace::Buffer allocate(size_t size) {
    char* p = static_cast<char*>(std::malloc(size));
    if (!p) throw std::bad_alloc();
    return Trace::Buffer(p);
}

}  // namespace

Trace::Trace(Format format, int fd)
    : format(format), fd(fd), into(nullptr), buffer(allocate(BUFFERSIZE)), kept(new Kept[KEPTSLOTS]) {}

Trace::Trace(Format format, std::string* into)
    : format(format), fd(-1), into(into), buffer(allocate(BUFFERSIZE)), kept(new Kept[KEPTSLOTS]) {}

// A report text in the line's form: plain() for a text line, a JSON string
// for JSON. The form is a function of the text's bytes alone, so a kept form
// is used only when all the text's bytes and its length are those it was
// made from; the address only picks the slot. A handler may pass any buffer
// and write it again (the fault text is one such buffer), which the
// comparison sees.
char* Trace::reporttext(char* out, const char* text, size_t n) {
    if (n > KEPTMAX) return format == Trace::text ? plain(out, text, n) : jsonstring(out, text, n);
    const auto address = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(text));
    static_assert(KEPTSLOTS == 256, "the slot is the top 8 bits of the hash");
    Kept& k = kept[(address * 0x9E3779B97F4A7C15u) >> 56];
    if (k.text != text || k.length != n || std::memcmp(k.raw, text, n) != 0) {
        k.text = text;
        k.length = n;
        std::memcpy(k.raw, text, n);
        const char* end = format == Trace::text ? plain(k.form, text, n) : jsonstring(k.form, text, n);
        k.formlength = static_cast<size_t>(end - k.form);
    }
    return copyshort(out, k.form, k.formlength);
}

Trace::~Trace() { flush(); }

MachineHooks Trace::hooks() {
    MachineHooks h;
    h.context = this;
    h.onstep = &Trace::hook;
    if (onloaded) h.onloaded = &Trace::loaded;
    return h;
}

void Trace::loaded(JVM& machine, void* self) {
    Trace* trace = static_cast<Trace*>(self);
    trace->onloaded(machine, trace->loadedcontext);
}

void Trace::swap(Block& block) {
    std::swap(buffer, block.data);
    std::swap(size, block.size);
    block.used = used;
    used = 0;
}

// Room for a line of `need` bytes at most: the buffer written out, or while
// collecting a larger one with the lines so far.
bool Trace::makeroom(size_t need) {
    if (!collecting) return flush();
    const size_t larger = std::max({size * 2, used + need, BUFFERSIZE});
    char* grown = static_cast<char*>(std::realloc(buffer.get(), larger));
    if (!grown) throw std::bad_alloc();
    (void)buffer.release();
    buffer.reset(grown);
    size = larger;
    return true;
}

bool Trace::write(const char* lines, size_t n) { return flush() && writeall(lines, n); }

bool Trace::flush() {
    if (collecting) return true;  // the lines stay until swap() takes them
    const size_t n = used;
    used = 0;
    return writeall(buffer.get(), n);
}

// All n bytes to *into, or to fd up to the first error (kept: nothing is
// written after it).
bool Trace::writeall(const char* p, size_t n) {
    if (into) {
        into->append(p, n);
        return true;
    }
    while (n > 0 && !failed) {
        const ssize_t done = ::write(fd, p, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            failed = true;
            error = errno;
            break;
        }
        p += done;
        n -= static_cast<size_t>(done);
    }
    return !failed;
}

void Trace::hook(JVM& machine, const StepRecord& step, void* self) {
    static_cast<Trace*>(self)->record(machine, step);
}

// The bytes of the instruction the step ran, as they stood before it: in
// `bytes`, or where they stand in the image untouched (*code, which is
// otherwise null).
int instructionbytes(const JVM& machine, const StepRecord& step, const Written* written, int writes, int* bytes,
                     const uint8_t** code) {
    *code = nullptr;
    const int address = step.address;
    // Mostly the step wrote nowhere near its own code, which then stands in
    // the image as it ran (no instruction is longer than 16 bytes).
    bool near = false;
    for (int i = 0; i < writes; ++i) near |= written[i].address - address >= 0 && written[i].address - address < 16;
    if (!near && address >= 0 && address + 16 <= IMAGESIZE && machine.loadedfile) {
        *code = machine.loadedfile + address;
        return 1 + operandlength(**code, step.widebefore != 0);
    }
    auto before = [&](int a) {
        for (int i = 0; i < writes; ++i)
            if (written[i].address == a) return static_cast<int>(written[i].old);
        return machine.peek(a);
    };
    const int first = before(address);
    const int count = first < 0 ? 1 : 1 + operandlength(static_cast<uint8_t>(first), step.widebefore != 0);
    for (int i = 0; i < count; ++i) bytes[i] = before(address + i);
    return count;
}

void Trace::record(JVM& machine, const StepRecord& step) {
    const int address = step.address;
    const Fault* fault = step.fault ? &*step.fault : nullptr;
    // No instruction writes more than 24 bytes; the log holds far more.
    Written written[JVM::JOURNALSIZE];
    int writes = machine.written(written, JVM::JOURNALSIZE);
    if (writes > JVM::JOURNALSIZE) writes = JVM::JOURNALSIZE;
    int bytes[16];
    const uint8_t* code;
    const int count = instructionbytes(machine, step, written, writes, bytes, &code);
    auto instruction = [&](char* o) { return code ? hexrun(o, code, count) : hexbytes(o, bytes, count); };

    const JVM::Report& report = machine.lastreport;
    // Report texts are short (the report area holds 240 characters); a longer
    // one is cut so that a line always fits the buffer.
    const size_t mnemoniclength = strnlen(report.mnemonic, TEXTMAX);
    const size_t descriptionlength = strnlen(report.message, TEXTMAX);
    char operands[TextScreen::COLS];
    size_t operandslength = 0;
    if (report.count > 0) operandslength = reportedoperands(report, operands);
    else if (headless) operandslength = iincoperands(machine, step, written, writes, operands);
    else if (console::drawing) operandslength = shownoperands(console::screen(), operands);

    char narration[NARRATIONMAX + 1];
    const size_t narrationlength = static_cast<size_t>(narrate(machine, written, writes, narration));
    // In address order, which reads like the panels.
    // A push writes its bytes from the last one down, which is the worst
    // order for the insertion sort: a list that runs down is turned around.
    bool down = writes > 1;
    for (int i = 1; i < writes && down; ++i) down = written[i - 1].address > written[i].address;
    if (down) std::reverse(written, written + writes);
    for (int i = 1; i < writes; ++i)
        for (int j = i; j > 0 && written[j - 1].address > written[j].address; --j) std::swap(written[j - 1], written[j]);
    int shown[4];
    for (int i = 0; i < 4; ++i) shown[i] = step.shown[i];

    // The top stack bytes, straight from the image where they all lie in it.
    int stack[16];
    int depth = 0;
    const uint8_t* top = nullptr;
    if (machine.sp >= 0 && machine.loadedfile) {
        top = machine.loadedfile + machine.sp;
        depth = IMAGESIZE - machine.sp < 16 ? (machine.sp < IMAGESIZE ? IMAGESIZE - machine.sp : 0) : 16;
    } else {
        for (int a = machine.sp; depth < 16 && a < IMAGESIZE; ++a) stack[depth++] = machine.peek(a);
    }
    auto stackbytes = [&](char* o) { return top ? hexrun(o, top, depth) : hexbytes(o, stack, depth); };

    // A trace that cannot be written ends the run.
    // Each byte of text takes at most 6 in a line; a fault's text stands twice.
    const size_t need = LINEROOM + 6 * (mnemoniclength + 2 * descriptionlength);
    if (used + need > size && !makeroom(need)) throw EndOfInput{1};
    char* const start = buffer.get() + used;
    char* out = start;
    if (format == text) {
        out = rightdecimal(out, address, 6);
        out = put(out, "  ", 2);
        char* field = out;
        out = pad(field, instruction(out), 14);
        field = out;
        out = reporttext(out, report.mnemonic, mnemoniclength);
        if (operandslength) {
            *out++ = ' ';
            out = put(out, operands, operandslength);
        }
        out = pad(field, out, 22);
        field = out;
        out = put(out, "pc=", 3);
        out = pad(field, decimal(out, machine.pc), 9, 1);
        field = out;
        out = put(out, "sp=", 3);
        out = pad(field, decimal(out, machine.sp), 9);
        field = out;
        out = pad(field, stackbytes(out), 47);
        out = reporttext(out, report.message, descriptionlength);
        // No trailing blanks when the description is empty.
        while (out > start && out[-1] == ' ') --out;
        out = put(out, "  w=", 4);
        out = writtenbytes(out, written, writes, false);
        if (step.printed) {
            out = put(out, "  printed=");
            out = hexbytes(out, shown, 4);
        }
        out = put(out, "  # ", 4);
        out = copyshort(out, narration, narrationlength);
    } else {
        out = put(out, "{\"addr\": ");
        out = decimal(out, address);
        out = put(out, ", \"bytes\": \"");
        out = instruction(out);
        out = put(out, "\", \"mnemonic\": ");
        out = reporttext(out, report.mnemonic, mnemoniclength);
        out = put(out, ", \"operands\": ");
        out = jsonstring(out, operands, operandslength);
        out = put(out, ", \"description\": ");
        out = reporttext(out, report.message, descriptionlength);
        out = put(out, ", \"pc\": ");
        out = decimal(out, machine.pc);
        out = put(out, ", \"sp\": ");
        out = decimal(out, machine.sp);
        out = put(out, ", \"stack\": \"");
        out = stackbytes(out);
        out = put(out, "\", \"fault\": ");
        if (fault) out = reporttext(out, report.message, descriptionlength);
        else out = put(out, "null");
        out = put(out, ", \"written\": ");
        out = writtenbytes(out, written, writes, true);
        out = put(out, ", \"printed\": ");
        if (step.printed) {
            *out++ = '"';
            out = hexbytes(out, shown, 4);
            *out++ = '"';
        } else {
            out = put(out, "null");
        }
        out = put(out, ", \"narration\": ");
        out = jsonstring(out, narration, narrationlength);
        *out++ = '}';
    }
    *out++ = '\n';
    used += static_cast<size_t>(out - start);
    ++traced;

    // Only written when it changes: traces in other threads read it.
    if (headless && console::drawing) console::drawing = false;
    if (fault && stoponfault) throw EndOfInput{3};
    if (machine.halted()) {
        // The program has ended: every further step would be this one again.
        char* const end = buffer.get() + used;
        char* p = end;
        if (format == text) {
            p = put(p, "Halted: the step at ");
            p = decimal(p, address);
            p = put(p, " changed nothing");
        } else {
            p = put(p, "{\"halted\": \"Halted: the step at ");
            p = decimal(p, address);
            p = put(p, " changed nothing\", \"steps\": ");
            p = decimal(p, static_cast<int>(traced));
            *p++ = '}';
        }
        *p++ = '\n';
        used += static_cast<size_t>(p - end);
        throw EndOfInput{0};
    }
}

namespace {

// A long trace shared out among threads; see TraceThreads in trace.h.
//
// Chunk n of the trace (its steps n * chunk + 1 on) lives in slot n % slots
// of a ring from the moment the scout has reached its first step until the
// writer has written it, so at most `slots` chunks are in memory, and a
// slot's buffers are reused by the chunks after it. Chunks are handed to the
// workers in order. A worker's machine and trace, and the scout's machine,
// share nothing with each other or with the session: the state of a step is
// the machine's, and the few buffers the step, the narration and the trace
// keep outside it are the thread's own.
class Parallel {
public:
    Parallel(JVM& loaded, Trace& trace, Trace::Format format, uint64_t steps, const TraceThreads& threads,
             unsigned workers)
        : trace(trace), steps(steps), chunk(threads.chunk ? threads.chunk : 1),
          ring(threads.inflight ? threads.inflight : workers + 2) {
        scout.loadimage(loaded.loadedfile);
        scout.pc = loaded.pc;
        scout.sp = loaded.sp;
        scout.wide = loaded.wide;
        scout.wherethemem = loaded.wherethemem;
        for (unsigned i = 0; i < workers; ++i) crews.push_back(std::make_unique<Crew>(format));
    }

    // Traces all the steps and returns the exit status.
    int run();

private:
    // The state a chunk starts from: everything a step of a machine reads.
    struct Chunk {
        uint8_t image[IMAGESIZE];
        int16_t pc = 0, sp = 0, wherethemem = 0;
        uint8_t wide = 0;
        void takefrom(const JVM& m) {
            std::memcpy(image, m.loadedfile, IMAGESIZE);
            pc = m.pc;
            sp = m.sp;
            wide = m.wide;
            wherethemem = m.wherethemem;
        }
        void putinto(JVM& m) const {
            std::memcpy(m.loadedfile, image, IMAGESIZE);
            m.pc = pc;
            m.sp = sp;
            m.wide = wide;
            m.wherethemem = wherethemem;
        }
        uint64_t first = 0;  // steps before the chunk's first
        uint64_t count = 0;  // steps in it
        Trace::Block lines;
        size_t crew = 0;    // the worker that traced it
        bool done = false;  // traced: `lines` holds the lines
        bool ends = false;  // the trace ends in it (a fault, a halt, an error)
        int status = 0;     // with this status
        std::exception_ptr error;
    };
    // A worker's machine and trace.
    struct Crew {
        JVM machine;
        Trace trace;
        explicit Crew(Trace::Format format) : trace(format, -1) {
            trace.headless = true;
            trace.collecting = true;
            machine.hooks = trace.hooks();
            Trace::Block none;
            trace.swap(none);  // buffers come from the pools (it was never touched)
        }
        // Buffers this worker filled that have been written out: filled again
        // by the same worker, they are mostly still in its processor's cache
        // (one pool for all cost a third more processor time).
        std::vector<Trace::Block> pool;
    };

    Trace& trace;
    uint64_t steps;
    uint64_t chunk;
    std::vector<Chunk> ring;
    JVM scout;
    std::vector<std::unique_ptr<Crew>> crews;

    std::mutex lock;
    std::condition_variable work;      // a chunk to trace, or the end
    std::condition_variable finished;  // a chunk traced
    uint64_t scouted = 0;              // chunks whose state is ready
    uint64_t handed = 0;               // chunks handed to a worker
    bool stop = false;
    std::atomic<bool> stopping{false};  // looked at by the workers between steps

    void worker(size_t crew);
    void traceone(Crew& crew, Chunk& c);
};

void Parallel::traceone(Crew& crew, Chunk& c) {
    JVM& m = crew.machine;
    c.putinto(m);
    crew.trace.setsteps(c.first);
    crew.trace.swap(c.lines);  // the trace takes the slot's buffer, emptied
    c.ends = false;
    c.status = 0;
    c.error = nullptr;
    try {
        for (uint64_t i = 0; i < c.count; ++i) {
            if ((i & 255) == 255 && stopping.load(std::memory_order_relaxed)) break;
            m.step();
        }
    } catch (const EndOfInput& end) {  // after a fault's line or a halt's
        c.ends = true;
        c.status = end.status;
    } catch (...) {
        c.ends = true;
        c.error = std::current_exception();
    }
    crew.trace.swap(c.lines);  // the slot takes the lines
}

void Parallel::worker(size_t crew) {
    for (;;) {
        uint64_t n;
        {
            std::unique_lock<std::mutex> hold(lock);
            work.wait(hold, [&] { return stop || handed < scouted; });
            if (stop) return;
            n = handed++;
            // A buffer from the worker's pool, or another's: a new one only
            // when every buffer is in a chunk in flight, so there are never
            // more than chunks in flight.
            std::vector<Trace::Block>* pool = &crews[crew]->pool;
            for (size_t i = 0; pool->empty() && i < crews.size(); ++i) pool = &crews[i]->pool;
            Chunk& c = ring[n % ring.size()];
            c.crew = crew;
            if (!pool->empty()) {
                c.lines = std::move(pool->back());
                pool->pop_back();
            }
        }
        Chunk& c = ring[n % ring.size()];
        traceone(*crews[crew], c);
        {
            std::lock_guard<std::mutex> hold(lock);
            c.done = true;
        }
        finished.notify_one();
    }
}

int Parallel::run() {
    std::vector<std::thread> threads;
    for (size_t i = 0; i < crews.size(); ++i) threads.emplace_back([this, i] { worker(i); });
    uint64_t left = steps;     // steps not yet scouted
    bool scoutdone = left == 0;
    uint64_t written = 0;      // chunks written out
    int status = 0;
    std::exception_ptr error;
    for (;;) {
        // The scout runs ahead while there are free slots.
        while (!scoutdone && scouted - written < ring.size()) {
            Chunk& c = ring[scouted % ring.size()];
            c.takefrom(scout);
            c.first = steps - left;
            c.count = std::min(chunk, left);
            c.done = false;
            {
                std::lock_guard<std::mutex> hold(lock);
                ++scouted;
            }
            work.notify_one();
            left -= c.count;
            scoutdone = left == 0;
            // A fault ends the trace after its line, and a halted machine
            // takes the same step for ever: the trace ends in this chunk.
            for (uint64_t i = 0; i < c.count && !scoutdone; ++i)
                if (scout.step() || scout.halted()) scoutdone = true;
        }
        if (written == scouted) break;  // every step is written
        Chunk& c = ring[written % ring.size()];
        {
            std::unique_lock<std::mutex> hold(lock);
            finished.wait(hold, [&] { return c.done; });
        }
        if (c.error) {
            error = c.error;
            break;
        }
        if (!trace.write(c.lines.data.get(), c.lines.used)) {
            status = 1;
            break;
        }
        ++written;
        {
            std::lock_guard<std::mutex> hold(lock);
            crews[c.crew]->pool.push_back(std::move(c.lines));
            c.lines = Trace::Block{};
        }
        if (c.ends) {
            status = c.status;
            break;
        }
    }
    {
        std::lock_guard<std::mutex> hold(lock);
        stop = true;
    }
    stopping = true;
    work.notify_all();
    for (std::thread& t : threads) t.join();
    if (error) std::rethrow_exception(error);
    return status;
}

// How many workers a trace of `steps` steps gets; 0: it stays in this thread.
unsigned workersfor(uint64_t steps, const TraceThreads& threads) {
    if (steps < threads.minsteps) return 0;
    if (threads.workers) return threads.workers;
    const unsigned processors = std::thread::hardware_concurrency();
    if (processors <= 1) return 0;
    // The calling thread's scouting and writing take a small part of a
    // processor, so two processors get two workers, not one that would be
    // no faster than the trace in one thread.
    return std::min(processors, 4u);
}

struct Takeover {
    Trace* trace;
    Trace::Format format;
    uint64_t steps;
    TraceThreads threads;
    unsigned workers;
};

// The image is loaded: the whole trace is made here, and the session ends
// with its status.
void taketrace(JVM& machine, void* context) {
    const Takeover& t = *static_cast<const Takeover*>(context);
    console::drawing = false;  // for good: workers read it
    int status;
    {
        Parallel parallel(machine, *t.trace, t.format, t.steps, t.threads, t.workers);
        status = parallel.run();
    }
    throw EndOfInput{status};
}

}  // namespace

int runtrace(char* path, uint64_t steps, Trace::Format format, int fd, Run& run, const TraceThreads& threads) {
    TextScreen screen;
    uint64_t left = steps;
    bool prompted = false;
    // N Enters. The key loop hides the cursor and the file-name prompt shows
    // it: a key asked for with the cursor shown means the image did not open,
    // and the Enters must not go to the prompt.
    console::install(&screen, [&]() -> int {
        if (screen.cursor_visible) {
            prompted = true;
            throw EndOfInput{1};
        }
        if (left == 0) throw EndOfInput{0};
        --left;
        return 13;
    });
    const bool drawing = console::drawing;
    console::drawing = true;
    int status;
    {
        Trace trace(format, fd);
        trace.headless = true;
        // A long trace is made by threads once the image is loaded; until
        // then (the prompts, a failure) everything is as for a short one.
        Takeover takeover{&trace, format, steps, threads, workersfor(steps, threads)};
        if (takeover.workers) {
            trace.onloaded = &taketrace;
            trace.loadedcontext = &takeover;
        }
        run.hooks = trace.hooks();
        status = runsession(path, run);
        run.hooks = MachineHooks{};
        if (!trace.flush()) {
            std::fprintf(stderr, "jvmstep: cannot write the trace: %s\n", std::strerror(trace.writeerror()));
            status = 1;
        }
    }
    console::drawing = drawing;
    console::install(nullptr, nullptr);
    // The run ended at the file-name prompt: the first name did not open.
    if (prompted && run.loadfailure.empty())
        run.loadfailure = run.openfailure + "jvmstep: no image could be opened";
    return status;
}
