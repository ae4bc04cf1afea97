// The machine: registers, the 15000-byte memory image, the byte movers every
// instruction handler uses, the 256-entry handler table and the single step.
// The movers' inline bodies and the undo log they keep are in movers.h,
// included at the end of this file.
//
// Memory image (byte offsets, all values big-endian, most significant byte at
// the lowest address, which on the stack is the top):
//     0 ..  4999  code; pc starts at 0
//  5000 ..  9999  local variables, addressed by byte offset from LOCALBASE
// 10000 .. 14999  constant pool, addressed by byte offset from POOLBASE
//       < 15000   operand stack, growing down; sp is the offset of its top byte
//
// Handler contract: a handler is entered with pc one past its opcode, reads its
// operands with whosnext(1), moves stack bytes with pusher and poper, reads
// other image bytes through atread() and writes them through at(), and ends
// with exactly one messenger report.
//
// Every step is atomic. Any access outside the image, and an integer division
// by zero, throws a Fault out of the handler; step() then puts pc, sp, wide,
// wherethemem and every image byte back as they were and shows the fault in the
// report area instead. Image bytes change only through pusher and through
// pointers handed out by at(), and both log the old bytes, so that the step
// can be undone and its record can tell which bytes it wrote.
//
// Each step leaves a StepRecord in `last`: where it ran, the registers before
// and after, the bytes it popped and printed, and its fault. The bytes it
// pushed are the top of the stack after it (pushed()), and the bytes it wrote
// are the undo log itself (undolog(), written()), so recording costs the step
// nothing beyond what its atomicity already needs.
//
// The machine's state (JVM::State) is what the steps after now depend on:
// the image, pc, sp and wide. Whoever keeps a machine's state to bring it
// back (the history's checkpoints, the threaded trace's chunks, tests) keeps
// a State, with save() and restore().
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

#include "opcodes.h"
#include "screen.h"
#include "task.h"

constexpr int IMAGESIZE = 15000;
constexpr int LOCALBASE = 5000;
constexpr int POOLBASE = 10000;
constexpr int PATHSIZE = 4096;  // path buffer: up to 4095 characters and a zero

// Why a step was undone.
struct Fault {
    enum Kind { underflow, overflow, pcoutside, address, divisionbyzero } kind;
    int where;  // the first address outside the image, for Kind::address
};

// The text the report area shows for a fault; `buffer` holds it when it has
// a number in it.
const char* faulttext(const Fault& fault, char (&buffer)[80]);

// One image byte that a step wrote: its address, the value before the step
// and the value after it.
struct Written {
    uint16_t address;
    uint8_t old;
    uint8_t now;
};

// What one step did, as the machine saw it. Bytes that a handler only read
// are not in it.
struct StepRecord {
    static constexpr int KEPT = 16;  // pushed and popped bytes kept, at most

    int address = 0;       // where the opcode was fetched (pc before the step)
    uint8_t opcode = 0;    // the opcode byte; 0 when the fetch itself faulted
    int16_t pcbefore = 0, spbefore = 0, pcafter = 0, spafter = 0;
    uint8_t widebefore = 0, wideafter = 0;
    int pushcount = 0;     // bytes pushed: they are the top of the stack after the step
                           // (handlers pop before they push), see JVM::pushed()
    int popcount = 0;      // bytes popped, in pop order (the first one from spbefore)
    uint8_t popped[KEPT + 16];  // the first KEPT of them; past them room for
                                // one whole move of a pop (see poper)
    bool printed = false;  // the print instruction ran and showed `shown`
    uint8_t shown[4];
    std::optional<Fault> fault;  // set: the step was undone
};

// What a machine's owner hangs into it. Each machine has its own; a machine
// calls nothing while a hook is null.
struct MachineHooks {
    void* context = nullptr;
    // After every step, with its record (also after a fault).
    void (*onstep)(JVM& machine, const StepRecord& record, void* context) = nullptr;
    // Once the image is loaded and drawn, before the first key. Awaited, as
    // what it does may wait for keys too (a run to a step).
    Task<void> (*onloaded)(JVM& machine, void* context) = nullptr;
    // Every key, before the machine's own loop looks at it; true when the
    // hook took it (the loop then ignores it). Keys without a character code
    // come as codes above 255 (see screen.h); the machine's own keys see
    // them as 0. Awaited: a key may open a prompt that waits for more.
    Task<bool> (*onkey)(JVM& machine, int key, void* context) = nullptr;
    // Where the machine adds a line for each name it could not open, as it
    // happens (the run may end at the next prompt).
    std::string* openfailure = nullptr;
    // A name did not open (`name` as it can be shown, `why` the reason) and
    // the file-name prompt is about to ask for another.
    void (*onopenfailure)(JVM& machine, const std::string& name, const std::string& why, void* context) = nullptr;
    // Set to true once the machine has loaded its image.
    bool* imageloaded = nullptr;
    // The name row 25 shows when the image opened is `namedpath` (an image
    // written to a temporary place for a program that has a name of its
    // own), in place of that path; both null: the path opened.
    const char* namedpath = nullptr;
    const char* shownname = nullptr;
};

class JVM {
public:
    int16_t sp;
    int16_t pc;
    uint8_t wide;
    int16_t wherethemem;
    FILE* mystream;
    uint8_t* loadedfile;
    pointofunc* alljobs;
    // Set: pusher and poper always move byte by byte (to check the whole-value
    // way against them). Beside the registers, which every mover reads with it.
    bool bytewise = false;
    // While false, the machine's report and panels are not drawn at all (the
    // report is still recorded): a replay, a run nobody watches step by step,
    // a trace, a benchmark of the step alone. It is the machine's own, so that
    // machines stepping in other threads (a trace's workers) never read or
    // write a switch of this one.
    bool drawing = true;

    // The machine's state: the image and the registers, everything a step
    // reads and writes, so that from the same State a machine always takes
    // the same steps. wherethemem is not part of it: it is where the memory
    // panel starts, a setting of the view that only G, the debugger's window
    // keys and a load change and that no step reads but to draw; a state
    // brought back (a step back, a trace's chunk) leaves the window where the
    // user put it. The step's own undo puts it back all the same, so that a
    // faulting step changes nothing at all.
    struct State {
        uint8_t image[IMAGESIZE];
        int16_t pc, sp;
        uint8_t wide;
        friend bool operator==(const State&, const State&) = default;
    };
    // The state now, into `into`; and the machine put into `from` (image and
    // registers only: the record and the undo log of the last step, the
    // memory window and the hooks stay as they are).
    void save(State& into) const;
    void restore(const State& from);

    // A machine of a run, on the run's path buffer and phase (see
    // driver.cpp); life() is what it does.
    JVM(char* const path, int& phase, const MachineHooks& hooks = {});
    // The whole life of one machine: frame, open (with prompts), load, key
    // loop, awaiting every key it reads. When no image could be loaded,
    // `loadfailure` says why.
    Task<void> life();
    // A machine with an all-zero image and a filled table, drawn on nothing
    // yet: for tests, the trace and benchmarks, which then load and step it.
    JVM();
    ~JVM();
    JVM(const JVM&) = delete;
    JVM& operator=(const JVM&) = delete;

    // Load and prepare an image without the driver (tests, trace, benchmarks):
    // a copy of `image`, then startimage().
    void loadimage(const uint8_t* image);
    // The image in loadedfile becomes the start of a run, as both loads leave
    // it: pc 0, an empty stack, wide clear, the memory panel from 0, no step
    // taken yet, the handler table filled afresh.
    void startimage();

    // Byte movers (bodies in movers.h). pusher: for i from howlong-1 down to
    // 0, sp decreases by 1 and what[i] goes to the byte at sp, so a value
    // big-endian in `what` is big-endian on the stack. poper: the exact
    // inverse, for i from 0 up, the byte at sp comes off into what[i] and sp
    // increases by 1. A push below byte 0 and a pop past byte 14999 fault.
    // whosnext: the byte at pc, and pc one further when `go`; a pc outside
    // the image faults. between copies bytes, revbetw copies them reversed
    // (image order to host numbers and back).
    void pusher(int howlong, const void* what);
    void poper(int howlong, void* what);
    uint8_t whosnext(int go);
    static void between(int howlong, const void* fromwhere, void* towhere);
    static void revbetw(int howlong, const void* fromwhere, void* towhere);

    // The image bytes address .. address+howlong-1, to write (at) or only to
    // read (atread). The address is taken modulo 65536 first (addresses are
    // 16-bit), then the whole range must lie inside the image or the step
    // faults. The bytes may be used through the pointer until the handler
    // returns; at() logs them as written.
    uint8_t* at(int address, int howlong);
    const uint8_t* atread(int address, int howlong);

    void setinstructions();
    void finalize();

    // Screen routines of the machine (display.cpp).
    void messenger(const char* mycommand, const short* index, const char* message, int size);
    Task<void> memmanager();
    void drawtable(int where);

    // One Enter: fetch, run the handler (or undo it and report the fault),
    // redraw the memory panel, call the step hook. Returns the fault of a
    // step that was undone.
    std::optional<Fault> step();

    // The hooks this machine calls; see MachineHooks.
    MachineHooks hooks;

    // The record of the last step.
    StepRecord last;

    // An undo-log entry: the address of a byte a step wrote and its value
    // before that write. `unused` fills it to 4 bytes, so that one store
    // writes it (see movers.h).
    struct Saved { uint16_t address; uint8_t old; uint8_t unused; };
    static constexpr int JOURNALSIZE = 256;

    // The undo log of the last step, to read (written(), the history), valid
    // until the next step starts: the old value of every byte it wrote, in
    // the order it wrote them, a byte written twice once for each write (its
    // first entry has the value from before the step). A step that wrote more
    // bytes than the log holds also had the whole image copied when the log
    // filled up: then the image as it was before the step is that copy with
    // the first `beforecopy` entries put back over it, last one first (the
    // entries after them were logged after the copy).
    struct UndoLog {
        const Saved* entries;  // `count` of them, in room for JOURNALSIZE
        int count;
        bool filledup;                  // the log filled up: see imagewhenfull
        const uint8_t* imagewhenfull;   // the copy (IMAGESIZE bytes) when filledup
        int beforecopy;                 // entries logged before the copy, when filledup
    };
    UndoLog undolog() const { return UndoLog{journal, journaled, imagecopied, imagecopy, journaledatcopy}; }

    // The bytes the last step wrote, each once, in the order it first wrote
    // them, with the value before the step and the value now; at most `room`
    // of them. Returns how many there are in all (none after a fault). A step
    // that wrote more bytes than the undo log holds lists the bytes it changed.
    int written(Written* out, int room) const;

    // The bytes the last step pushed, as they lie on the stack from its sp
    // after it: `last.pushcount` of them (none after a fault), in the image
    // until the next step. Read there rather than copied by every step.
    const uint8_t* pushed() const { return loadedfile + last.spafter; }

    // The last step ran and changed nothing at all: pc, sp, wide and every
    // byte as before it (a goto to itself: how a program here ends). Inline:
    // a run asks after every step, and a step that moved pc answers at once.
    bool halted() const {
        if (last.fault || last.pcafter != last.pcbefore || last.spafter != last.spbefore ||
            last.wideafter != last.widebefore)
            return false;
        return unchanged();
    }

    // What the last messenger call showed: the report of the step just run.
    struct Report {
        const char* mnemonic = "";
        const char* message = "";
        short operands[8] = {};
        int count = 0;
    } lastreport;

    // Set by a key hook that has put a file name into the path buffer: the key
    // loop ends, and the next machine opens that name at once.
    bool openpath = false;
    char* pathbuffer = nullptr;  // the path buffer of the run, while the key loop runs

    // Why the constructor could not load an image (empty when it could): one
    // line for each file it tried and the reason, for standard error once the
    // screen is restored.
    std::string loadfailure;

    // The name of the image file this machine loaded, as it was opened (empty
    // before a load and for loadimage()): what finds the debug map beside it.
    std::string loadedpath;

    // The byte at an address, or -1 outside the image. Never faults.
    int peek(int address) const {
        return address >= 0 && address < IMAGESIZE && loadedfile ? loadedfile[address] : -1;
    }

    // Draws the screen of a freshly loaded image: the empty report with the
    // register line and the stack panel, and the memory panel.
    void drawloaded();

    // ---- The movers' own (movers.h, machine.cpp). Public so that tests and
    // benchmarks can set up the edges they measure; nothing else writes them.

    // The movers one byte at a time, out of line: every push or pop that the
    // whole-value way does not take (see movers.h).
    [[gnu::cold]] void pusherbytewise(int howlong, const void* what);
    [[gnu::cold]] void poperbytewise(int howlong, void* what);
    // The undo log of the running step (read it through undolog()). A step
    // that writes more bytes than the log holds (no handler comes near it)
    // has the whole image copied when the log fills up.
    Saved journal[JOURNALSIZE];
    int journaled = 0;
    bool imagecopied = false;
    uint8_t imagecopy[IMAGESIZE];
    int journaledatcopy = 0;  // entries in the log when the image was copied

private:
    int16_t wherethemembefore = 0;  // wherethemem before the running step, for its undo
    char* runpath = nullptr;        // the run's path buffer and phase, for life()
    int* runphase = nullptr;
    // life() has begun and not ended: a machine destroyed so (its run ended
    // inside a prompt or the key loop) leaves the screen as it stands.
    bool living = false;
    bool unchanged() const;  // every byte the last step wrote is as it was
    Task<void> keyloop(char* const path);
    void reportfault(const char* mnemonic, const Fault& f);
    void drawreport(const char* mycommand, const short* index, const char* message, int size,
                    int messagecolor);
    void logwrite(int address, int howlong);  // logs the old values of bytes about to be written
    void logpush(int base, int howlong);
    // The step proper; false when it was undone (its fault is in `last`).
    bool stepok();
    [[gnu::cold]] void undostep(const Fault& f);
    [[gnu::cold]] void savewhole();
    [[noreturn, gnu::cold]] static void outside(int first);
};

// Opens an image file as the driver does: only a regular file, for update, or
// for reading when it may be read but not written (it is never written either
// way); on failure `why` holds the reason.
FILE* openimagefile(const char* path, std::string& why);

// For a file that did not load as an image but is plainly something else (a
// class file, by its magic CA FE BA BE, or text: assembly or Java source), what
// it is and the command that makes an image of it; empty otherwise. `bytes`
// are the file's first `count` bytes; `brief`: to follow the quoted name on
// the status row ("is a class file, ...").
std::string notimagehint(const std::string& name, const uint8_t* bytes, size_t count, bool brief);

// A file name for a message: control characters would garble the terminal or
// standard error, so they show as '?'.
std::string printablename(const char* path);

// An integer division by zero in a handler: the step is undone and reported.
[[noreturn, gnu::cold]] void divisionbyzero();

// Screen routines that are not the machine's (display.cpp).
void preint();
Task<void> wherepath(char* const path);
Task<void> getint(int& what);
Task<uint8_t> sure();

// ---- Inline bodies of the report and the step.

// The report of a step: kept in lastreport, and drawn only while drawing is
// on. Inline, so that a quiet step (every replayed and every run step) pays
// a few stores for it instead of two calls.
inline void JVM::messenger(const char* mycommand, const short* index, const char* message, int size) {
    lastreport.mnemonic = mycommand;
    lastreport.message = message;
    lastreport.count = index ? (size < 8 ? size : 8) : 0;
    for (int i = 0; i < lastreport.count; ++i) lastreport.operands[i] = index[i];
    if (drawing) drawreport(mycommand, index, message, size, 15);
}

// One register read on its own. The compiler would read pc and sp together in
// one 4-byte load; right after a handler has stored them separately the
// processor cannot forward those two stores to it and waits until they have
// reached the cache.
inline int16_t freshregister(const int16_t& reg) { return *static_cast<const volatile int16_t*>(&reg); }

// The step, inline in its callers (the key loop, a run, a replay, the trace)
// with the undo of a fault out of line. Nothing but the machine itself is
// held across the handler's call: what the undo needs is in the record and
// in wherethemembefore.
inline bool JVM::stepok() {
    wherethemembefore = wherethemem;
    const int16_t pcbefore = freshregister(pc);
    const int16_t spbefore = freshregister(sp);
    last.address = pcbefore;
    last.opcode = 0;
    last.pcbefore = pcbefore;
    last.spbefore = spbefore;
    last.widebefore = wide;
    last.pushcount = 0;
    last.popcount = 0;
    last.printed = false;
    last.fault.reset();
    journaled = 0;
    imagecopied = false;
    try {
        uint8_t opcode = whosnext(1);
        last.opcode = opcode;
        alljobs[opcode](*this);
    } catch (const Fault& f) {
        undostep(f);
        return false;
    }
    const int16_t pcafter = freshregister(pc);
    const int16_t spafter = freshregister(sp);
    last.pcafter = pcafter;
    last.spafter = spafter;
    last.wideafter = wide;
    // drawtable draws nothing while drawing is off; a quiet step does not call it.
    if (drawing) drawtable(wherethemem);
    if (hooks.onstep) hooks.onstep(*this, last, hooks.context);
    return true;
}

// The step's outcome as callers test it; inline, so that a caller that only
// asks whether it faulted never builds the optional.
inline std::optional<Fault> JVM::step() {
    if (stepok()) return std::nullopt;
    return last.fault;
}

#include "movers.h"
