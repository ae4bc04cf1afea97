// Fuzz target: scripted runs with the debugger's keys.
//
// An input is an image and a key sequence, as for the session target:
//   bytes 0..1   L, big-endian, taken modulo 15001 and cut to what follows
//   next L bytes the image pattern, repeated over all 15000 bytes
//   the rest     keys, one byte each: '/' is Enter, 0xF0 to 0xF7 are Up,
//                Down, PgUp, PgDn, Home, End, Left and Right, 0xF8 is F1;
//                0xF9 to 0xFC resize the screen (to 80x25, 132x43, 120x24
//                or 80x35), wherever the session waits (a prompt, a page)
// The image is the file "a" in a scratch directory (the working directory),
// and a run of machines starts on it with the debugger hung in, fed the keys
// one at a time as the terminal feeds them (KeySession), a run limit
// of 3000 steps and a history budget of a few checkpoints, so that runs,
// going back and thinning all happen within short inputs. The extended view
// is on when the first key byte is odd. When its bit 1 is set the debugger
// has a debug map made from the image (madeup()), so that the line steps
// (N, S, F) and K at a FILE:LINE have lines, gaps and methods to go by, and
// the image's first 400 bytes are its source file "a.java"; when bit 4 is
// set too, the map has a place for the program's input (32 bytes at 14000)
// and the debugger is given the key bytes after the first, at most 40, as
// the input (--input): placed when they fit, refused whole when not. P shows the
// program's output up to the step. Bits 2 and 3 of the first key byte give
// the screen's size: 80x25, 132x43, 120x24 or 80x35, so that the panels of a
// larger screen are drawn after every step and key. Bit 4 starts in predict
// mode (Q switches it too): each Enter asks first and the keys after it are
// the answer.
//
// Before the debugger takes each key, the machine must be exactly what the
// image gives after as many steps as the history says it is at: a fresh
// machine, loaded with the same image and stepped that often, has the same
// pc, sp, wide and 15000 bytes (the input placed in it as the debugger
// places it); and where the panels have followed the
// history to that step, their calls (every JSR not yet left by a RET) and
// output are those of the same replay. ASan and UBSan check every access on the way.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "debuginfo.h"
#include "debugger.h"
#include "history.h"
#include "imagehash.h"
#include "input.h"
#include "jvm.h"
#include "opcodes.h"
#include "output.h"
#include "programinput.h"
#include "panels.h"
#include "screen.h"
#include "session.h"
#include "trail.h"

namespace {

std::string scratch;
uint8_t image[IMAGESIZE];
Debugger* debugger = nullptr;
Task<bool> (*debuggerkey)(JVM&, int, void*) = nullptr;
bool withinput = false;
std::string programinput;  // the input given to the debugger when withinput
DebugInfo madeup();

void removescratch() {
    if (scratch.empty()) return;
    for (const char* name : {"a", "b", "s", "a.java"}) ::unlink((scratch + "/" + name).c_str());
    ::rmdir((scratch + "/d").c_str());
    ::rmdir(scratch.c_str());
}

void writefile(const char* name, const uint8_t* bytes, size_t size) {
    FILE* f = std::fopen((scratch + "/" + name).c_str(), "wb");
    if (!f || std::fwrite(bytes, 1, size, f) != size || std::fclose(f) != 0) {
        std::perror(name);
        std::exit(1);
    }
}

[[noreturn]] void violation(const char* what, const JVM& m, uint64_t step) {
    std::fprintf(stderr, "\nVIOLATION: %s\n  at step %llu: pc %d sp %d wide %d\n", what,
                 static_cast<unsigned long long>(step), m.pc, m.sp, m.wide);
    removescratch();
    std::abort();
}

// The machine against a fresh replay of the same number of steps.
void checkreplay(const JVM& m) {
    const uint64_t step = debugger->history().now;
    static JVM* fresh = nullptr;
    if (!fresh) {
        fresh = new JVM();
        fresh->drawing = false;
    }
    // The image the machine was loaded from: "a", or "b" (the same) after O,
    // with the input where the debugger puts it (when it fits).
    fresh->loadimage(image);
    if (withinput) {
        std::string why;
        placeinput(fresh->loadedfile, madeup(), programinput, why);
    }
    std::vector<PanelCall> calls;
    ProgramText printer(debugger->map());
    std::string text;
    for (uint64_t i = 0; i < step; ++i) {
        if (fresh->step()) violation("a replayed step of the history faulted", m, step);
        const StepRecord& r = fresh->last;
        if (r.opcode == OP_JSR || r.opcode == 0xC9) calls.push_back({r.address, r.pcafter});
        else if (r.opcode == OP_RET && !calls.empty()) calls.pop_back();
        printer.step(r.address, r.printed, r.shown, text);
    }
    if (fresh->pc != m.pc || fresh->sp != m.sp || fresh->wide != m.wide ||
        std::memcmp(fresh->loadedfile, m.loadedfile, IMAGESIZE) != 0)
        violation("the machine is not what its step count gives", m, step);
    const Trail& trail = debugger->paneltrail();
    if (panel::shown(console::screen()) && trail.step() == step && calls.size() < Trail::MAXCALLS) {
        if (trail.calls() != calls) violation("the panels' calls are not those of the steps", m, step);
        if (trail.output() != text.substr(0, Trail::MAXTEXT)) violation("the panels' output is not the steps'", m, step);
    }
}

bool withmap = false;

// A map as a translation could write it, from the image: the code area in
// lines of 1 to 5 bytes, their numbers (1 to 8) and files ("a.java",
// "b.java") taken from the bytes there, with a gap (code without a line)
// where a byte is 7 modulo 8; methods of 64 bytes, each with locals of
// reference types whose values are the image's bytes and a char variable,
// and its last 8 bytes code the translation added; a print site at every
// print instruction, its type by its address (a long or a double in two
// halves where two prints follow each other, else a second half alone).
// Sorted and without overlaps, as the map's reader leaves every map.
DebugInfo madeup() {
    DebugInfo info;
    info.image = imagehash(image, IMAGESIZE);
    info.files = {"a.java", "b.java"};
    const int width = 1 + image[0] % 5;
    for (int first = 0; first + width <= LOCALBASE; first += width) {
        if (image[first] % 8 == 7) continue;
        info.lines.push_back({{first, first + width - 1}, (image[first] >> 3) & 1, 1 + image[first] % 8});
    }
    for (int first = 0; first < LOCALBASE; first += 64) {
        DebugInfo::Method method;
        method.classname = "C";
        method.name = "m" + std::to_string(first / 64);
        method.descriptor = "()V";
        method.entry = first;
        method.code = {first, std::min(first + 63, LOCALBASE - 1)};
        method.returnaddress = first ? LOCALBASE + 2 * (first / 64) : -1;
        // Six locals of each type of reference, live over the method's
        // code, in 24 bytes of their own from 5200: the heap panel walks
        // what their words lead to in the fuzzed memory.
        const int block = LOCALBASE + 200 + 24 * (first / 64);
        method.locals = DebugInfo::Range{block, block + 23};
        const char* types[] = {"[I", "Ljava/lang/String;", "[[J", "[Ljava/lang/String;", "LP;", "Ljava/lang/Object;"};
        for (int k = 0; k < 6; ++k)
            info.locals.push_back({"r" + std::to_string(k), types[k], block + 4 * k, method.code});
        info.locals.push_back({"c", "C", LOCALBASE + 4 * (image[first] % 16), method.code});
        info.methods.push_back(method);
        info.added.push_back({{method.code.last - 7, method.code.last}, "r", DebugInfo::AddedKind::routine});
    }
    for (int a = 0; a < LOCALBASE; ++a) {
        if (image[a] != OP_PRINT) continue;
        DebugInfo::PrintSite site{a, "IFCZJD"[a % 6]};
        if (site.type == 'J' || site.type == 'D') {
            site.half = DebugInfo::Half::low;
            if (a + 1 < LOCALBASE && image[a + 1] == OP_PRINT) {
                site.half = DebugInfo::Half::high;
                info.prints.push_back(site);
                site = {++a, site.type, DebugInfo::Half::low};
            }
        }
        info.prints.push_back(site);
    }
    if (withinput) info.input = DebugInfo::Range{14000, 14000 + 3 + 32};
    // Two classes, one below the other, whose objects are read where a
    // header word holds their id; static fields at 5100, roots as well.
    info.objectbase = LOCALBASE;
    info.classes.push_back({"P", 16385, "", 20, {{"x", "I", 4}, {"n", "LP;", 8}, {"d", "J", 12}},
                            {{"head", "LP;", LOCALBASE + 100}, {"count", "I", LOCALBASE + 104}}});
    info.classes.push_back({"Q", 16386, "P", 28,
                            {{"x", "I", 4}, {"n", "LP;", 8}, {"d", "J", 12}, {"s", "Ljava/lang/String;", 20},
                             {"a", "[LP;", 24}},
                            {{"q", "Ljava/lang/Object;", LOCALBASE + 108}}});
    return info;
}

std::string readmap(const JVM&, void*, std::optional<DebugInfo>& map) {
    if (withmap) map = madeup();
    return "";
}

Task<bool> onkey(JVM& machine, int key, void* context) {
    if (debugger->current() == &machine) checkreplay(machine);
    co_return co_await debuggerkey(machine, key, context);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char pattern[] = "/tmp/jvmstep-fuzz-debugger-XXXXXX";
    if (!::mkdtemp(pattern)) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    scratch = pattern;
    std::atexit(removescratch);
    ::mkdir((scratch + "/d").c_str(), 0755);
    uint8_t shorter[100] = {};
    writefile("s", shorter, sizeof shorter);
    if (::chdir(scratch.c_str()) != 0) {
        std::perror("chdir");
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const SessionInput input = readsessioninput(data, size, image);
    writefile("a", image, IMAGESIZE);
    // "b" is the same image, so that O to it keeps the replay check simple.
    writefile("b", image, IMAGESIZE);
    // The map's first source file, beside the image: the image's first
    // bytes, whatever they are, for the extended view's source line.
    writefile("a.java", image, 400);

    const uint8_t* keys = input.keys;
    const size_t keycount = input.keycount;
    size_t next = 0;
    static TextScreen screen;
    static const int sizes[4][2] = {{80, 25}, {132, 43}, {120, 24}, {80, 35}};
    const int* screensize = sizes[keycount > 0 ? (keys[0] >> 2) & 3 : 0];
    screen.resize(screensize[0], screensize[1]);
    screen.reset();
    console::install(&screen, nullptr);

    Debugger d;
    d.runlimit = 3000;
    d.budget = 6 * sizeof(uint8_t[IMAGESIZE + 16]) + (1 << 12);
    d.extended = keycount > 0 && (keys[0] & 1);
    withmap = keycount > 0 && (keys[0] & 2);
    withinput = withmap && (keys[0] & 16);
    programinput.assign(reinterpret_cast<const char*>(keys) + (keycount > 0), std::min<size_t>(keycount ? keycount - 1 : 0, 40));
    d.input = withinput ? &programinput : nullptr;
    d.readmap = &readmap;
    debugger = &d;
    Run run;
    run.hooks = d.hooks();
    debuggerkey = run.hooks.onkey;
    run.hooks.onkey = onkey;
    console::setresizehook([](void* self) { static_cast<Debugger*>(self)->redrawpanels(); }, &d);
    static char path[PATHSIZE];
    std::strcpy(path, "a");
    int status;
    {
        KeySession session(path, run);
        while (!session.ended() && next < keycount) {
            const int key = keys[next++];
            if (key >= 0xF9 && key <= 0xFC) {
                session.resize(sizes[key - 0xF9][0], sizes[key - 0xF9][1]);
                continue;
            }
            if (key == '/') session.key(13);
            else if (key >= 0xF0 && key <= 0xF8) session.key(keycode::up + (key - 0xF0));
            else session.key(key);
        }
        session.end(0);
        status = session.status();
    }
    console::setresizehook(nullptr, nullptr);
    console::install(nullptr, nullptr);
    debugger = nullptr;
    if (status != 0 && status != 1) {
        std::fprintf(stderr, "VIOLATION: a run ended with status %d\n", status);
        removescratch();
        std::abort();
    }
    return 0;
}
