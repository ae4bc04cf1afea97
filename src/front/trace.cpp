// The trace's lines: the helpers that write a line's fields by hand into the
// buffer (numbers, hex digits, report texts), the Trace writer that is a
// machine's step hook, and runtrace, the --trace run. What a line holds is
// gathered once from the step's report, the screen model and the machine
// (Trace::Line: nothing is worked out again here), and written either as a
// text line or as a JSON line from there.
//
// Nothing here keeps mutable state outside a Trace (the rare copies of a
// whole image are made on the stack), so that traces in several threads
// share none: a long trace is made by threads (traceparallel.cpp).
#include "trace.h"

#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <optional>
#include <utility>

#include "disasm.h"
#include "format.h"
#include "programinput.h"
#include "mapfile.h"
#include "narrate.h"
#include "opcodes.h"
#include "session.h"
#include "traceparallel.h"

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
        uint64_t marked = unprintablebytes(w);
        if constexpr (json) marked |= bytesequal(w, '"') | bytesequal(w, '\\');
        if (marked) break;
    }
    // The last few bytes as the word that ends with them, overlapping the
    // ones already looked at.
    if (i < n && n >= 8 && i + 8 > n) {
        uint64_t w;
        std::memcpy(&w, text + n - 8, 8);
        uint64_t marked = unprintablebytes(w);
        if constexpr (json) marked |= bytesequal(w, '"') | bytesequal(w, '\\');
        if (!marked) return n;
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
    const ScreenCell* const row = screen.ch;
    const ScreenCell* const end = row + TextScreen::COLS;
    const ScreenCell* const open = std::find(row, end, ScreenCell{'<'});
    if (open == end) return 0;
    const ScreenCell* const close = std::find(open, end, ScreenCell{'>'});
    if (close == end) return 0;
    // Row 1 is the machine's own: every cell there is a byte of its text.
    const size_t n = static_cast<size_t>(close - open + 1);
    for (size_t i = 0; i < n; ++i) out[i] = static_cast<char>(open[i]);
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
struct AddressText {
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
// place, so that an item costs a few shifts and one store.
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
    AddressText address;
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

// The bytes of the instruction the step ran, as they stood before it: in
// `bytes`, or where they stand in the image untouched (*code, which is
// otherwise null).
[[gnu::always_inline]] inline int instructionbytes(const JVM& machine, const StepRecord& step, const Written* written, int writes, int* bytes,
                     const uint8_t** code) {
    *code = nullptr;
    const int address = step.address;
    // Mostly the step wrote nowhere near its own code, which then stands in
    // the image as it ran (no instruction is longer than 16 bytes).
    bool wrotecode = false;
    for (int i = 0; i < writes; ++i) wrotecode |= written[i].address - address >= 0 && written[i].address - address < 16;
    if (!wrotecode && address >= 0 && address + 16 <= IMAGESIZE && machine.loadedfile) {
        *code = machine.loadedfile + address;
        return 1 + operandlength(**code, step.widebefore != 0);
    }
    auto before = [&](int a) {
        for (int i = 0; i < writes; ++i)
            if (written[i].address == a) return static_cast<int>(written[i].old);
        return machine.peek(a);
    };
    const int opcode = before(address);
    const int count = opcode < 0 ? 1 : 1 + operandlength(static_cast<uint8_t>(opcode), step.widebefore != 0);
    for (int i = 0; i < count; ++i) bytes[i] = before(address + i);
    return count;
}

// Text of the debug map (UTF-8, without control characters, which the map's
// reader refuses) as a JSON string.
std::string jsontext(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (u < 0x20) {
            out += "\\u00";
            out += hexdigits[u >> 4];
            out += hexdigits[u & 15];
        } else {
            out += c;
        }
    }
    return out + "\"";
}

Trace::Buffer allocate(size_t size) {
    char* p = static_cast<char*>(std::malloc(size));
    if (!p) throw std::bad_alloc();
    return Trace::Buffer(p);
}

}  // namespace

Trace::Trace(Format format, int fd)
    : format(format), fd(fd), into(nullptr), buffer(allocate(BUFFERSIZE)), kept(new KeptText[KEPTSLOTS]) {}

Trace::Trace(Format format, std::string* into)
    : format(format), fd(-1), into(into), buffer(allocate(BUFFERSIZE)), kept(new KeptText[KEPTSLOTS]) {}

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
    KeptText& k = kept[(address * 0x9E3779B97F4A7C15u) >> 56];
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

void Trace::usemap(const DebugInfo* debugmap) {
    map = debugmap;
    mappart.clear();
    mapparts.clear();
    lastprint = PrintSeen{};
    if (!map) return;
    // Text 0 is for an address of which the map knows nothing.
    mapparts.push_back(format == text ? "" : ", \"source\": null, \"method\": null");
    mappart.assign(IMAGESIZE, 0);
    // Each pair of a line and a method once.
    std::map<std::pair<const DebugInfo::Line*, const DebugInfo::Method*>, uint16_t> made = {{{nullptr, nullptr}, 0}};
    for (int a = 0; a < IMAGESIZE; ++a) {
        const DebugInfo::Line* line = map->lineat(a);
        const DebugInfo::Method* method = map->methodat(a);
        auto [at, added] = made.try_emplace({line, method}, static_cast<uint16_t>(mapparts.size()));
        if (added) {
            const std::string source =
                line ? map->files[static_cast<size_t>(line->file)] + ":" + std::to_string(line->line) : "";
            std::string part;
            if (format == text) {
                if (line) part += "  line=" + source;
                if (method) part += "  method=" + method->name;
            } else {
                part = ", \"source\": " + (line ? jsontext(source) : "null");
                part += ", \"method\": " + (method ? jsontext(method->name) : "null");
            }
            mapparts.push_back(std::move(part));
        }
        mappart[static_cast<size_t>(a)] = at->second;
    }
}

MachineHooks Trace::hooks() {
    MachineHooks h;
    h.context = this;
    h.onstep = map ? &Trace::hookmapped : &Trace::hook;
    if (onloaded) h.onloaded = &Trace::loaded;
    return h;
}

Task<void> Trace::loaded(JVM& machine, void* self) {
    Trace* trace = static_cast<Trace*>(self);
    trace->onloaded(machine, trace->loadedcontext);
    co_return;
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
    static_cast<Trace*>(self)->record<false>(machine, step);
}

void Trace::hookmapped(JVM& machine, const StepRecord& step, void* self) {
    static_cast<Trace*>(self)->record<true>(machine, step);
}

// What a step's line holds, in either form. The arrays are left as they are
// until gather() fills them: a line is made for every step.
struct Trace::Line {
    int address;  // where the step ran
    bool fault;   // the step faulted: its description is the fault text
    // The instruction's bytes as they stood before the step: `count` of them
    // in the image at `code`, or (code null) in `bytes`, -1 for a byte
    // outside the image.
    const uint8_t* code;
    int bytes[16];
    int count;
    // The report's own texts (their addresses pick the kept forms, see
    // reporttext()), cut to TEXTMAX.
    const char* mnemonic;
    size_t mnemoniclength;
    const char* description;
    size_t descriptionlength;
    char operands[TextScreen::COLS];  // "<...>", or none (length 0)
    size_t operandslength;
    int16_t pc, sp;  // after the step; as in the machine, so decimal() knows the range
    // The top stack bytes: `depth` of them in the image at `top`, or (top
    // null) in `stack`.
    const uint8_t* top;
    int stack[16];
    int depth;
    Written written[JVM::JOURNALSIZE];  // what the step wrote, in address order
    int writes;
    bool printed;  // the print instruction showed `printedbytes`
    int printedbytes[4];
    char narration[NARRATIONMAX + 1];
    size_t narrationlength;
    const std::string* mappart;  // with a debug map: the line's part from it (see usemap()); else not set

    char* instructionhex(char* out) const { return code ? hexrun(out, code, count) : hexbytes(out, bytes, count); }
    char* stackhex(char* out) const { return top ? hexrun(out, top, depth) : hexbytes(out, stack, depth); }
};

// gather() and the two writers are parts of record(), a line for every step:
// they are put into its body, where the line's fields need not go through
// memory between them.
template <bool mapped>
[[gnu::always_inline]] inline void Trace::gather(Line& line, JVM& machine, const StepRecord& step) {
    line.address = step.address;
    line.fault = step.fault.has_value();
    // No instruction writes more than 24 bytes; the log holds far more.
    int writes = machine.written(line.written, JVM::JOURNALSIZE);
    if (writes > JVM::JOURNALSIZE) writes = JVM::JOURNALSIZE;
    line.writes = writes;
    Written* const written = line.written;
    line.count = instructionbytes(machine, step, written, writes, line.bytes, &line.code);

    const JVM::Report& report = machine.lastreport;
    // Report texts are short (the report area holds 240 characters); a longer
    // one is cut so that a line always fits the buffer.
    line.mnemonic = report.mnemonic;
    line.mnemoniclength = strnlen(report.mnemonic, TEXTMAX);
    line.description = report.message;
    line.descriptionlength = strnlen(report.message, TEXTMAX);
    line.operandslength = 0;
    if (report.count > 0) line.operandslength = reportedoperands(report, line.operands);
    else if (headless) line.operandslength = iincoperands(machine, step, written, writes, line.operands);
    else if (machine.drawing) line.operandslength = shownoperands(console::screen(), line.operands);

    // The narration reads the written bytes in the order the step wrote them.
    if constexpr (!mapped) {
        line.narrationlength = static_cast<size_t>(narrate(machine, written, writes, line.narration));
    } else {
        line.narrationlength = static_cast<size_t>(narrate(machine, written, writes, line.narration, map, &lastprint));
        line.mappart = &mapparts[step.address >= 0 && step.address < IMAGESIZE ? mappart[static_cast<size_t>(step.address)] : 0];
        if (step.printed && !line.fault) {
            lastprint.address = step.address;
            std::memcpy(lastprint.shown, step.shown, 4);
        }
    }
    // In address order, which reads like the panels.
    // A push writes its bytes from the last one down, which is the worst
    // order for the insertion sort: a list that runs down is turned around.
    bool descending = writes > 1;
    for (int i = 1; i < writes && descending; ++i) descending = written[i - 1].address > written[i].address;
    if (descending) std::reverse(written, written + writes);
    for (int i = 1; i < writes; ++i)
        for (int j = i; j > 0 && written[j - 1].address > written[j].address; --j) std::swap(written[j - 1], written[j]);
    line.printed = step.printed;
    for (int i = 0; i < 4; ++i) line.printedbytes[i] = step.shown[i];

    line.pc = machine.pc;
    line.sp = machine.sp;
    // The top stack bytes, straight from the image where they all lie in it.
    line.depth = 0;
    line.top = nullptr;
    if (machine.sp >= 0 && machine.loadedfile) {
        line.top = machine.loadedfile + machine.sp;
        line.depth = IMAGESIZE - machine.sp < 16 ? (machine.sp < IMAGESIZE ? IMAGESIZE - machine.sp : 0) : 16;
    } else {
        for (int a = machine.sp; line.depth < 16 && a < IMAGESIZE; ++a) line.stack[line.depth++] = machine.peek(a);
    }
}

// A text line, fields separated by two blanks and padded so that they line
// up (see trace.h), without its newline.
template <bool mapped>
[[gnu::always_inline]] inline char* Trace::textline(char* const start, const Line& line) {
    char* out = start;
    out = rightdecimal(out, line.address, 6);
    out = put(out, "  ", 2);
    char* field = out;
    out = pad(field, line.instructionhex(out), 14);
    field = out;
    out = reporttext(out, line.mnemonic, line.mnemoniclength);
    if (line.operandslength) {
        *out++ = ' ';
        out = put(out, line.operands, line.operandslength);
    }
    out = pad(field, out, 22);
    field = out;
    out = put(out, "pc=", 3);
    out = pad(field, decimal(out, line.pc), 9, 1);
    field = out;
    out = put(out, "sp=", 3);
    out = pad(field, decimal(out, line.sp), 9);
    field = out;
    out = pad(field, line.stackhex(out), 47);
    out = reporttext(out, line.description, line.descriptionlength);
    // No trailing blanks when the description is empty.
    while (out > start && out[-1] == ' ') --out;
    out = put(out, "  w=", 4);
    out = writtenbytes(out, line.written, line.writes, false);
    if (line.printed) {
        out = put(out, "  printed=");
        out = hexbytes(out, line.printedbytes, 4);
    }
    if constexpr (mapped) out = put(out, line.mappart->data(), line.mappart->size());
    out = put(out, "  # ", 4);
    return copyshort(out, line.narration, line.narrationlength);
}

// A JSON line, one object (see trace.h), without its newline.
template <bool mapped>
[[gnu::always_inline]] inline char* Trace::jsonline(char* out, const Line& line) {
    out = put(out, "{\"addr\": ");
    out = decimal(out, line.address);
    out = put(out, ", \"bytes\": \"");
    out = line.instructionhex(out);
    out = put(out, "\", \"mnemonic\": ");
    out = reporttext(out, line.mnemonic, line.mnemoniclength);
    out = put(out, ", \"operands\": ");
    out = jsonstring(out, line.operands, line.operandslength);
    out = put(out, ", \"description\": ");
    out = reporttext(out, line.description, line.descriptionlength);
    out = put(out, ", \"pc\": ");
    out = decimal(out, line.pc);
    out = put(out, ", \"sp\": ");
    out = decimal(out, line.sp);
    out = put(out, ", \"stack\": \"");
    out = line.stackhex(out);
    out = put(out, "\", \"fault\": ");
    if (line.fault) out = reporttext(out, line.description, line.descriptionlength);
    else out = put(out, "null");
    out = put(out, ", \"written\": ");
    out = writtenbytes(out, line.written, line.writes, true);
    out = put(out, ", \"printed\": ");
    if (line.printed) {
        *out++ = '"';
        out = hexbytes(out, line.printedbytes, 4);
        *out++ = '"';
    } else {
        out = put(out, "null");
    }
    if constexpr (mapped) out = put(out, line.mappart->data(), line.mappart->size());
    out = put(out, ", \"narration\": ");
    out = jsonstring(out, line.narration, line.narrationlength);
    *out++ = '}';
    return out;
}

// The line after a halt's, without its newline: the program has ended, and
// every further step would be this one again.
char* Trace::haltline(char* out, int address) const {
    if (format == text) {
        out = put(out, "Halted: the step at ");
        out = decimal(out, address);
        return put(out, " changed nothing");
    }
    out = put(out, "{\"halted\": \"Halted: the step at ");
    out = decimal(out, address);
    out = put(out, " changed nothing\", \"steps\": ");
    out = decimal(out, static_cast<int>(traced));
    *out++ = '}';
    return out;
}

template <bool mapped>
void Trace::record(JVM& machine, const StepRecord& step) {
    Line line;
    gather<mapped>(line, machine, step);

    // A trace that cannot be written ends the run.
    // Each byte of text takes at most 6 in a line; a fault's text stands twice.
    size_t need = LINEROOM + 6 * (line.mnemoniclength + 2 * line.descriptionlength);
    if constexpr (mapped) need += line.mappart->size();
    if (used + need > size && !makeroom(need)) throw EndOfInput{1};
    char* const start = buffer.get() + used;
    char* out = format == text ? textline<mapped>(start, line) : jsonline<mapped>(start, line);
    *out++ = '\n';
    used += static_cast<size_t>(out - start);
    ++traced;

    if (headless) machine.drawing = false;
    if (line.fault && stoponfault) throw EndOfInput{3};
    if (machine.halted()) {
        char* const end = buffer.get() + used;
        char* p = haltline(end, line.address);
        *p++ = '\n';
        used += static_cast<size_t>(p - end);
        throw EndOfInput{0};
    }
}

namespace {

// What a trace does once its image has loaded: the image's map is read
// (its hash is the loaded image's), and a long trace goes to the threads.
struct TraceLoading {
    Trace* trace;
    ThreadedTrace* threaded;
    const std::string* given;  // --map FILE, or empty
    std::optional<DebugInfo> map;
    const std::string* input = nullptr;  // the program's input (programinput.h), or none

    static void loaded(JVM& machine, void* self) {
        TraceLoading& t = *static_cast<TraceLoading*>(self);
        const bool named = !t.given->empty();
        LoadedMap loaded =
            loadmap(named ? *t.given : mapnamefor(machine.loadedpath), named, machine.loadedfile, IMAGESIZE);
        if (!loaded.warning.empty()) std::fprintf(stderr, "jvmstep: %s\n", loaded.warning.c_str());
        t.map = std::move(loaded.info);
        if (t.input && t.map && t.map->input) {
            std::string why;
            if (!placeinput(machine.loadedfile, *t.map, *t.input, why)) {
                std::fprintf(stderr, "jvmstep: %s\n", why.c_str());
                throw EndOfInput{1};
            }
        }
        t.trace->usemap(t.map ? &*t.map : nullptr);
        if (t.map) machine.hooks.onstep = t.trace->hooks().onstep;
        t.threaded->map = t.trace->debugmap();
        if (t.threaded->workers) tracewiththreads(machine, t.threaded);
    }
};

}  // namespace

int runtrace(char* path, uint64_t steps, Trace::Format format, int fd, Run& run, const TraceThreads& threads,
             const std::string& map, const std::string* input) {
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
    int status;
    {
        Trace trace(format, fd);
        trace.headless = true;
        // A long trace is made by threads once the image is loaded; until
        // then (the prompts, a failure) everything is as for a short one.
        ThreadedTrace threaded{&trace, format, steps, threads, traceworkers(steps, threads), nullptr};
        TraceLoading loading{&trace, &threaded, &map, std::nullopt, input};
        trace.onloaded = &TraceLoading::loaded;
        trace.loadedcontext = &loading;
        run.hooks = trace.hooks();
        status = runsession(path, run);
        run.hooks = MachineHooks{};
        if (!trace.flush()) {
            std::fprintf(stderr, "jvmstep: cannot write the trace: %s\n", std::strerror(trace.writeerror()));
            status = 1;
        }
    }
    console::install(nullptr, nullptr);
    // The run ended at the file-name prompt: the first name did not open.
    if (prompted && run.loadfailure.empty())
        run.loadfailure = run.openfailure + "jvmstep: no image could be opened";
    return status;
}
