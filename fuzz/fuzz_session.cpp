// Fuzz target: whole scripted runs of the program.
//
// An input is an image and a key sequence:
//   bytes 0..1   L, big-endian, taken modulo 15001 and cut to what follows
//   next L bytes the image pattern, repeated over all 15000 bytes (none: zeros)
//   the rest     keys, one byte each ('/' is taken as Enter, see below); their
//                first bytes are also read as a --size (as "132x43"): when
//                it is taken the screen has that size for the run
// The image is written to the file "a" in a scratch directory that is the
// working directory of the fuzzer, and a run of machines is started on that
// name exactly as the program starts one: runsession over a screen model, the
// keys coming from the input. Names typed at the prompts are relative names in
// the scratch directory, which holds images, a short file, an empty file, a
// directory, a FIFO, a link to /dev/zero, and two short files that are plainly
// not images (assembly source, a class file); every other name is missing.
// Because '/' cannot be typed, no name reaches outside that directory.
//
// After every step of every machine the step hook checks:
//   - sp is within 0..15000 and wide is 0 or 1;
//   - a step that faulted left pc, sp, wide, wherethemem and all 15000 image
//     bytes exactly as they were before it (the state before is the one the
//     hook saw after the previous step, or a freshly loaded image), and its
//     report is the fault text with the mnemonic of the opcode it stopped on;
//   - a step that succeeded made a report with its opcode's mnemonic, moved pc
//     past its operand bytes (unless it is a jump), cleared wide if it took an
//     index, and left wide alone if it neither took one nor was WIDE;
//   - the register line, the code bytes, the stack panel and the first row of
//     the memory panel show the machine as the step left it (a handler that
//     moved bytes after its report would leave them showing an older state).
// Then the same step runs again from the state before it on a second machine
// whose pusher and poper move one byte at a time (JVM::bytewise), with its
// output going to a screen of its own: the image, the registers, the fault,
// the report, the step record and the bytes written must be the same as the
// whole-value movers left them.
// Last, the image is traced (--trace, and --trace=json) for a few steps in
// one thread and by threads from checkpoints, with tiny chunks: the two must
// be the same bytes with the same exit status.
// ASan and UBSan check every access and every operation on the way. Any
// violation aborts with a description of what was seen.
#include <fcntl.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "imagehash.h"
#include "input.h"
#include "jvm.h"
#include "opcodes.h"
#include "screen.h"
#include "session.h"
#include "trace.h"

namespace {

std::string scratch;  // the scratch directory, absolute

// What the hook saw after a step: the machine's state, and the memory
// window, which is not part of it but which a faulting step must not move
// either.
struct Seen {
    bool valid = false;
    JVM::State state;
    int16_t wherethemem = 0;
};

// Images that a machine can load from the scratch directory: name and the
// first 15000 bytes.
struct Loadable {
    const char* name;
    uint8_t image[IMAGESIZE];
};
Loadable loadables[4] = {{"a", {}}, {"b", {}}, {"l", {}}, {"r", {}}};

Seen before;              // the state after the last step the hook saw
bool maybenew = true;     // a y or Y was handed out since: a new machine may run
bool movedwindow = false; // a G or g was handed out since: wherethemem may differ
const char noreport[] = "(no report)";

void removescratch();

[[noreturn]] void violation(const char* what, const JVM& m, int address) {
    std::fprintf(stderr, "\nVIOLATION: %s\n  step at %d: pc %d sp %d wide %d wherethemem %d\n"
                 "  report \"%s\" / \"%s\"\n",
                 what, address, m.pc, m.sp, m.wide, m.wherethemem,
                 m.lastreport.mnemonic ? m.lastreport.mnemonic : "(null)",
                 m.lastreport.message ? m.lastreport.message : "(null)");
    if (before.valid)
        std::fprintf(stderr, "  previous state: pc %d sp %d wide %d wherethemem %d\n", before.state.pc,
                     before.state.sp, before.state.wide, before.wherethemem);
    removescratch();
    std::abort();
}

bool sameas(const JVM& m, const Seen& s) {
    return m.pc == s.state.pc && m.sp == s.state.sp && m.wide == s.state.wide &&
           (movedwindow || m.wherethemem == s.wherethemem) &&
           std::memcmp(m.loadedfile, s.state.image, IMAGESIZE) == 0;
}

bool freshlyloaded(const JVM& m) {
    if (m.pc != 0 || m.sp != IMAGESIZE || m.wide != 0 || (!movedwindow && m.wherethemem != 0))
        return false;
    for (const Loadable& l : loadables)
        if (std::memcmp(m.loadedfile, l.image, IMAGESIZE) == 0) return true;
    return false;
}

bool isjump(uint8_t opcode) {
    Operands o = opcodes[opcode].operands;
    return o == Operands::branch || o == Operands::tableswitch || o == Operands::lookupswitch ||
           opcode == OP_RET;  // RET takes its target from the stack
}

void expectedfault(const Fault& f, char* text, size_t size) {
    switch (f.kind) {
        case Fault::underflow: std::snprintf(text, size, "Stack underflow: nothing was changed."); break;
        case Fault::overflow: std::snprintf(text, size, "Stack overflow: nothing was changed."); break;
        case Fault::pcoutside:
            std::snprintf(text, size, "The program counter is outside memory: nothing was changed.");
            break;
        case Fault::divisionbyzero:
            std::snprintf(text, size, "Division by zero: nothing was changed.");
            break;
        case Fault::address:
            std::snprintf(text, size, "Address %d is outside memory: nothing was changed.", f.where);
            break;
    }
}

// Two hex digits, or "--" outside the image.
bool showsbyte(const TextScreen& s, int x, int y, int value) {
    static const char digits[] = "0123456789ABCDEF";
    char a = value < 0 ? '-' : digits[value >> 4], b = value < 0 ? '-' : digits[value & 15];
    return s.charat(x, y) == a && s.charat(x + 1, y) == b;
}

bool showsnumber(const TextScreen& s, int x, int y, int value) {
    char text[16];
    int n = std::snprintf(text, sizeof text, "%-5d", value);
    for (int i = 0; i < n; ++i)
        if (s.charat(x + i, y) != static_cast<uint8_t>(text[i])) return false;
    return true;
}

void checkscreen(const JVM& m, int address) {
    if (!m.drawing) return;
    const TextScreen& s = console::screen();
    if (!showsnumber(s, 6, 5, m.pc) || !showsnumber(s, 70, 5, m.sp))
        violation("the register line does not show pc and sp", m, address);
    for (int j = 0; j < 8; ++j)
        if (!showsbyte(s, 18 + 3 * j, 5, m.peek(m.pc + j))) violation("the code bytes are not those at pc", m, address);
    for (int i = -4; i <= 8; ++i)
        if (!showsbyte(s, 78, 13 + i, m.peek(m.sp + i))) violation("the stack panel is not the stack", m, address);
    for (int j = 0; j < 16; ++j)
        if (!showsbyte(s, 8 + 3 * j, 9, m.peek(m.wherethemem + j)))
            violation("the memory panel is not the memory", m, address);
}

void check(JVM& m, const StepRecord& record, void*) {
    const int address = record.address;
    const Fault* fault = record.fault ? &*record.fault : nullptr;
    if (m.sp < 0 || m.sp > IMAGESIZE) violation("sp outside 0..15000", m, address);
    if (m.wide > 1) violation("wide is neither 0 nor 1", m, address);

    // Which states could the machine have been in before this step? The one
    // the last step left, unless a new machine may have been loaded since.
    const bool same = before.valid && before.state.pc == address;
    const bool fresh = (maybenew || !before.valid) && address == 0;
    if (!same && !fresh) violation("pc before the step is not where the last step left it", m, address);

    const int opcode = address >= 0 && address < IMAGESIZE ? m.loadedfile[address] : -1;
    if (fault) {
        if (!(same && sameas(m, before)) && !(fresh && freshlyloaded(m)))
            violation("a faulting step changed the machine", m, address);
        if (opcode < 0 && fault->kind != Fault::pcoutside)
            violation("a fetch outside the image did not report pc outside memory", m, address);
        if (fault->kind == Fault::address && (fault->where < IMAGESIZE || fault->where > 0xFFFF))
            violation("the first address outside is not outside", m, address);
        char text[96];
        expectedfault(*fault, text, sizeof text);
        if (!m.lastreport.message || std::strcmp(m.lastreport.message, text) != 0)
            violation("the fault report is not the fault's text", m, address);
        const char* mnemonic = opcode >= 0 ? opcodes[opcode].report : "";
        if (!m.lastreport.mnemonic || std::strcmp(m.lastreport.mnemonic, mnemonic) != 0)
            violation("the fault report does not name the instruction", m, address);
        const TextScreen& s = console::screen();
        for (size_t i = 0; text[i]; ++i)
            if (s.charat(1 + static_cast<int>(i % 80), 2 + static_cast<int>(i / 80)) != static_cast<uint8_t>(text[i]) ||
                s.attrat(1 + static_cast<int>(i % 80), 2 + static_cast<int>(i / 80)) != 12)
                violation("the fault text is not on row 2 in light red", m, address);
    } else {
        if (opcode < 0) violation("a step at a pc outside the image succeeded", m, address);
        if (m.lastreport.mnemonic == noreport) violation("a step made no report", m, address);
        // The opcode the step ran is the byte at its address before the step:
        // a step may write over its own code (a store into the bytes it was
        // fetched from, a push into a stack that holds code).
        int ran = -1;
        auto reports = [&](int candidate) {
            return m.lastreport.mnemonic && std::strcmp(m.lastreport.mnemonic, opcodes[candidate].report) == 0;
        };
        if (same && reports(before.state.image[address])) ran = before.state.image[address];
        if (ran < 0 && fresh)
            for (const Loadable& l : loadables)
                if (reports(l.image[address])) ran = l.image[address];
        if (ran < 0) violation("the report's mnemonic is not the opcode's", m, address);
        const int opcode = ran;
        // Before a fresh machine's first step wide is 0; otherwise it is what
        // the last step left. Only when both are possible is it unknown.
        int widebefore = same && fresh ? (before.state.wide ? -1 : 0) : same ? before.state.wide : 0;
        Operands o = opcodes[opcode].operands;
        if (widebefore >= 0) {
            if (!isjump(static_cast<uint8_t>(opcode)) &&
                m.pc != static_cast<int16_t>(address + 1 + operandbytes(static_cast<uint8_t>(opcode), widebefore)))
                violation("pc did not move past the instruction's operands", m, address);
            if ((o == Operands::local || o == Operands::iinc) && m.wide != 0)
                violation("an index instruction left wide set", m, address);
            if (o != Operands::local && o != Operands::iinc && opcode != OP_WIDE && m.wide != widebefore)
                violation("an instruction without an index changed wide", m, address);
        }
    }

    checkscreen(m, address);

    before.valid = true;
    m.save(before.state);
    before.wherethemem = m.wherethemem;
    maybenew = false;
    movedwindow = false;
    m.lastreport.mnemonic = noreport;
}

// The step again from `start`, byte by byte, against what `m` shows now.
void samebytewise(const JVM& m, const StepRecord& r, const Seen& start) {
    static JVM reference;
    static TextScreen aside;
    reference.restore(start.state);
    reference.wherethemem = start.wherethemem;
    reference.bytewise = true;
    TextScreen* shown = console::active;
    console::active = &aside;  // IINC and the print instruction write after their report
    const std::optional<Fault> fault = reference.step();
    console::active = shown;
    const StepRecord& b = reference.last;
    bool ok = std::memcmp(reference.loadedfile, m.loadedfile, IMAGESIZE) == 0 && reference.pc == m.pc &&
              reference.sp == m.sp && reference.wide == m.wide && fault.has_value() == r.fault.has_value() &&
              (!fault || (fault->kind == r.fault->kind && fault->where == r.fault->where)) &&
              b.address == r.address && b.opcode == r.opcode && b.pcbefore == r.pcbefore &&
              b.spbefore == r.spbefore && b.pcafter == r.pcafter && b.spafter == r.spafter &&
              b.widebefore == r.widebefore && b.wideafter == r.wideafter && b.pushcount == r.pushcount &&
              b.popcount == r.popcount && b.printed == r.printed;
    for (int i = 0; ok && i < b.popcount && i < StepRecord::KEPT; ++i) ok = b.popped[i] == r.popped[i];
    // (The pushed bytes lie in the image at spafter: compared with it above.)
    static Written w1[IMAGESIZE], w2[IMAGESIZE];
    const int n1 = m.written(w1, IMAGESIZE), n2 = reference.written(w2, IMAGESIZE);
    ok = ok && n1 == n2;
    for (int i = 0; ok && i < n1; ++i)
        ok = w1[i].address == w2[i].address && w1[i].old == w2[i].old && w1[i].now == w2[i].now;
    if (!ok) violation("the whole-value movers and the byte-at-a-time movers part", m, r.address);
}

void onstep(JVM& m, const StepRecord& r, void*) {
    // Only where the state before the step is known for certain.
    static Seen start;
    const bool known = before.valid && before.state.pc == r.address && !maybenew;
    if (known) start = before;
    check(m, r, nullptr);
    if (known) samebytewise(m, r, start);
}

void writefile(const std::string& name, const uint8_t* bytes, size_t size, mode_t mode = 0644) {
    std::string path = scratch + "/" + name;
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0) {
        std::perror(path.c_str());
        std::exit(1);
    }
    while (size > 0) {
        ssize_t n = ::write(fd, bytes, size);
        if (n <= 0) {
            std::perror(path.c_str());
            std::exit(1);
        }
        bytes += n;
        size -= static_cast<size_t>(n);
    }
    ::close(fd);
}

void removescratch() {
    for (const char* name : {"a", "b", "l", "r", "s", "e", "f", "z", "j", "c", "a.map"}) ::unlink((scratch + "/" + name).c_str());
    ::rmdir((scratch + "/d").c_str());
    ::rmdir(scratch.c_str());
}

// A small program over several families, for the name "b".
void makeprogram(uint8_t* image) {
    std::memset(image, 0, IMAGESIZE);
    const uint8_t code[] = {
        0x10, 0x05, 0x11, 0x01, 0x00, 0x04, 0x60, 0x3B, 0x1A, 0x12, 0x04, 0x6C, 0x59, 0x5C,
        0xC4, 0x15, 0x00, 0x10, 0x84, 0x01, 0x07, 0xA7, 0x00, 0x00};
    std::memcpy(image, code, sizeof code);
    for (int i = 0; i < 64; ++i) image[POOLBASE + i] = static_cast<uint8_t>(i * 37);
    for (int i = 0; i < 64; ++i) image[LOCALBASE + i] = static_cast<uint8_t>(255 - i);
}

std::string absolute(const char* path, const std::string& cwd) {
    return path[0] == '/' ? std::string(path) : cwd + "/" + path;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // The scratch directory becomes the working directory, so relative paths
    // on the command line (corpus directories, artifact prefix, dictionary)
    // are made absolute first, and artifacts go where the fuzzer was started.
    char cwdbuffer[PATHSIZE];
    if (!::getcwd(cwdbuffer, sizeof cwdbuffer)) {
        std::perror("getcwd");
        std::exit(1);
    }
    const std::string cwd = cwdbuffer;
    static std::vector<std::string> args;
    static std::vector<char*> pointers;
    bool artifacts = false;
    for (int i = 0; i < *argc; ++i) {
        const char* arg = (*argv)[i];
        std::string out = arg;
        if (i > 0 && arg[0] != '-') {
            out = absolute(arg, cwd);
        } else {
            for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path=", "-dict=",
                                     "-merge_control_file=", "-features_dir=", "-mutation_graph_file=",
                                     "-seed_inputs=", "-dump_coverage_dir="}) {
                size_t n = std::strlen(flag);
                if (std::strncmp(arg, flag, n) == 0 && arg[n] && arg[n] != '/' && arg[n] != '@')
                    out = flag + absolute(arg + n, cwd);
            }
            if (std::strncmp(arg, "-artifact_prefix=", 17) == 0) artifacts = true;
        }
        args.push_back(out);
    }
    if (!artifacts) args.push_back("-artifact_prefix=" + cwd + "/");
    for (std::string& a : args) pointers.push_back(a.data());
    pointers.push_back(nullptr);
    *argc = static_cast<int>(args.size());
    *argv = pointers.data();

    const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string pattern = std::string(base) + "/jvmstep-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    scratch = pattern;
    std::atexit(removescratch);
    __sanitizer_set_death_callback(removescratch);

    makeprogram(loadables[1].image);
    writefile("b", loadables[1].image, IMAGESIZE);
    std::vector<uint8_t> longer(20000);
    for (size_t i = 0; i < longer.size(); ++i) longer[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
    std::memcpy(loadables[2].image, longer.data(), IMAGESIZE);
    writefile("l", longer.data(), longer.size());
    for (int i = 0; i < IMAGESIZE; ++i) loadables[3].image[i] = static_cast<uint8_t>(0xCB + i % 3);
    writefile("r", loadables[3].image, IMAGESIZE, 0444);  // read-only, though root may open it
    std::vector<uint8_t> shorter(IMAGESIZE - 1, 0x04);
    writefile("s", shorter.data(), shorter.size());
    writefile("e", shorter.data(), 0);
    const char source[] = "; not an image\n\ticonst_2\n\tgoto 1\n";
    writefile("j", reinterpret_cast<const uint8_t*>(source), sizeof source - 1);
    const uint8_t classfile[] = {0xCA, 0xFE, 0xBA, 0xBE, 0x00, 0x00, 0x00, 0x3D, 0x00, 0x0F};
    writefile("c", classfile, sizeof classfile);
    ::mkdir((scratch + "/d").c_str(), 0755);
    ::mkfifo((scratch + "/f").c_str(), 0644);
    ::symlink("/dev/zero", (scratch + "/z").c_str());
    if (::chdir(scratch.c_str()) != 0) {
        std::perror("chdir");
        std::exit(1);
    }
    return 0;
}

// The trace of "a" under `threads` into a memory file: status and bytes.
// With `input`, the program's input (--input) for the map beside "a".
std::pair<int, std::string> traceof(uint64_t steps, Trace::Format format, const TraceThreads& threads,
                                    const std::string* input = nullptr) {
    const int fd = memfd_create("trace", 0);
    if (fd < 0) {
        std::perror("memfd_create");
        std::abort();
    }
    static char path[PATHSIZE];
    std::strcpy(path, "a");
    Run run;
    const int status = runtrace(path, steps, format, fd, run, threads, "", input);
    std::string out;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return {status, out};
}

// One thread's trace and the threads' trace of the image, for a few steps;
// then both again with the program's input (--input): the input's first
// bytes, at most 80 of them, given to a map beside "a" that places it at the
// address and with the room (0 to 63 bytes) its bytes say, so that it is
// written into the image or refused whole as too large.
void comparetraces(const uint8_t* data, size_t size) {
    const uint64_t steps = size ? data[size - 1] % 97 : 5;
    TraceThreads one;
    one.minsteps = UINT64_MAX;
    TraceThreads many;
    many.minsteps = 0;
    many.workers = 1 + static_cast<unsigned>(size % 3);
    many.chunk = 1 + size / 3 % 7;
    many.inflight = static_cast<unsigned>(size / 21 % 4);
    for (Trace::Format format : {Trace::text, Trace::json}) {
        if (traceof(steps, format, one) != traceof(steps, format, many)) {
            std::fprintf(stderr, "\nVIOLATION: the trace made by threads differs from one thread's (%s, %d steps)\n",
                         format == Trace::text ? "text" : "json", static_cast<int>(steps));
            removescratch();
            std::abort();
        }
    }
    if (size < 2) return;
    const int room = data[0] % 64, first = LOCALBASE + (data[1] * 53) % (IMAGESIZE - LOCALBASE - 70);
    const std::string input(reinterpret_cast<const char*>(data), std::min<size_t>(size, 80));
    const std::string map = "{\"format\": \"jvmstep-map\", \"version\": 1, \"image\": \"" +
                            imagehash(loadables[0].image, IMAGESIZE) + "\", \"input\": [" + std::to_string(first) +
                            ", " + std::to_string(first + 3 + room) + "]}";
    writefile("a.map", reinterpret_cast<const uint8_t*>(map.data()), map.size());
    for (Trace::Format format : {Trace::text, Trace::json}) {
        const auto alone = traceof(steps, format, one, &input);
        if (alone != traceof(steps, format, many, &input)) {
            std::fprintf(stderr, "\nVIOLATION: with an input, the trace made by threads differs from one thread's\n");
            removescratch();
            std::abort();
        }
        if ((alone.first == 1) != (input.size() > size_t(room))) {
            std::fprintf(stderr, "\nVIOLATION: an input of %zu bytes for %d bytes of room ended the trace with %d\n",
                         input.size(), room, alone.first);
            removescratch();
            std::abort();
        }
    }
    ::unlink("a.map");
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    uint8_t* image = loadables[0].image;
    const SessionInput input = readsessioninput(data, size, image);
    writefile("a", image, IMAGESIZE);

    const uint8_t* keys = input.keys;
    const size_t keycount = input.keycount;
    size_t next = 0;
    static TextScreen screen;
    // The keys' first bytes are also a --size: what is taken is a size of
    // the screen, which the run then has (the frame is checked as ever).
    const std::string sizetext(reinterpret_cast<const char*>(keys), std::min<size_t>(keycount, 9));
    int cols = TextScreen::COLS, rows = TextScreen::ROWS;
    std::string why;
    if (parsesize(sizetext, cols, rows, why)) {
        if (cols < TextScreen::COLS || cols > TextScreen::MAXCOLS || rows < TextScreen::MINROWS ||
            rows > TextScreen::MAXROWS) {
            std::fprintf(stderr, "VIOLATION: --size %s gave %dx%d\n", sizetext.c_str(), cols, rows);
            std::abort();
        }
    } else if (why.find("--size") == std::string::npos) {
        std::fprintf(stderr, "VIOLATION: --size %s refused without saying why\n", sizetext.c_str());
        std::abort();
    }
    screen.resize(cols, rows);
    screen.reset();
    console::install(&screen, [&]() -> int {
        if (next >= keycount) throw EndOfInput{0};
        int key = keys[next++];
        if (key == '/') key = 13;
        if (key == 'y' || key == 'Y') maybenew = true;
        if (key == 'g' || key == 'G') movedwindow = true;
        return key;
    });
    before.valid = false;
    maybenew = true;
    movedwindow = false;

    static char path[PATHSIZE];
    std::strcpy(path, "a");
    Run run;
    run.hooks.onstep = onstep;
    int status = runsession(path, run);
    console::install(nullptr, nullptr);
    if (status != 0 && status != 1) {
        std::fprintf(stderr, "VIOLATION: a run ended with status %d\n", status);
        removescratch();
        std::abort();
    }
    if ((status == 1) != !run.loadfailure.empty()) {
        std::fprintf(stderr, "VIOLATION: status %d with the load failure \"%s\"\n", status, run.loadfailure.c_str());
        removescratch();
        std::abort();
    }
    // A short file that is plainly not an image says what it is and how to
    // make one of it; a short image does not.
    const struct { const char* failure; const char* hint; } hints[] = {
        {"'j' holds", "jvmstep-asm j -o j.img"}, {"'c' holds", "jvmstep-asm c -o c.img"},
        {"'s' holds", nullptr}, {"'e' holds", nullptr}};
    for (const auto& h : hints) {
        if (run.loadfailure.find(h.failure) == std::string::npos) continue;
        const bool hinted = run.loadfailure.find("jvmstep-asm") != std::string::npos;
        if (hinted != (h.hint != nullptr) || (h.hint && run.loadfailure.find(h.hint) == std::string::npos)) {
            std::fprintf(stderr, "VIOLATION: the load failure \"%s\"\n", run.loadfailure.c_str());
            removescratch();
            std::abort();
        }
    }
    comparetraces(data, size);
    return 0;
}
