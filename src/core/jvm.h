// The machine: registers, the 15000-byte memory image, the byte movers every
// instruction handler uses, the 256-entry handler table and the single step.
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
// are the undo log itself (written()), so recording costs the step nothing
// beyond what its atomicity already needs.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "opcodes.h"
#include "screen.h"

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
    // Once the image is loaded and drawn, before the first key.
    void (*onloaded)(JVM& machine, void* context) = nullptr;
    // Every key, before the machine's own loop looks at it; true when the
    // hook took it (the loop then ignores it). Keys without a character code
    // come as codes above 255 (see screen.h); the machine's own keys see
    // them as 0.
    bool (*onkey)(JVM& machine, int key, void* context) = nullptr;
    // Where the machine adds a line for each name it could not open, as it
    // happens (the run may end at the next prompt).
    std::string* openfailure = nullptr;
    // A name did not open (`name` as it can be shown, `why` the reason) and
    // the file-name prompt is about to ask for another.
    void (*onopenfailure)(JVM& machine, const std::string& name, const std::string& why, void* context) = nullptr;
    // Set to true once the machine has loaded its image.
    bool* imageloaded = nullptr;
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

    // The whole life of one machine: frame, open (with prompts), load, key
    // loop. When no image could be loaded, `loadfailure` says why.
    JVM(char* const path, int& phase, const MachineHooks& hooks = {});
    // A machine with an all-zero image and a filled table, drawn on nothing
    // yet: for tests, the trace and benchmarks, which then load and step it.
    JVM();
    ~JVM();
    JVM(const JVM&) = delete;
    JVM& operator=(const JVM&) = delete;

    // Byte movers. pusher and poper move a whole value at once when it lies
    // inside the image, cannot fault and (for a push) has room in the undo
    // log and does not come from the bytes it lands on; anything else goes
    // through pusherbytewise and poperbytewise, which move one byte at a time
    // and so find the fault at the very byte where it happens. Both ways leave
    // the same bytes, registers, undo log and step record. They are defined
    // below the class, so that a handler's constant count makes them a few
    // loads and stores.
    void pusher(int howlong, const void* what);
    void poper(int howlong, void* what);
    uint8_t whosnext(int go);
    static void between(int howlong, const void* fromwhere, void* towhere);
    static void revbetw(int howlong, const void* fromwhere, void* towhere);

    // The movers one byte at a time: for i from howlong-1 down to 0, sp
    // decreases by 1 and the byte goes to sp (push); for i from 0 up, the byte
    // at sp comes off and sp increases by 1 (pop).
    [[gnu::cold]] void pusherbytewise(int howlong, const void* what);
    [[gnu::cold]] void poperbytewise(int howlong, void* what);
    // Set: pusher and poper always move byte by byte (to check the whole-value
    // way against them).
    bool bytewise = false;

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
    void memmanager();
    void drawtable(int where);

    // One Enter: fetch, run the handler (or undo it and report the fault),
    // redraw the memory panel, call the step hook. Returns the fault of a
    // step that was undone.
    std::optional<Fault> step();

    // The hooks this machine calls; see MachineHooks.
    MachineHooks hooks;

    // The record of the last step.
    StepRecord last;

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

    // The byte at an address, or -1 outside the image. Never faults.
    int peek(int address) const {
        return address >= 0 && address < IMAGESIZE && loadedfile ? loadedfile[address] : -1;
    }

    // Load and prepare an image without the driver (tests, trace, benchmarks).
    void loadimage(const uint8_t* image);

    // Undo log of the running step: the old value of every byte it wrote. A
    // step that writes more bytes than the log holds (no handler comes near
    // it) has the whole image copied when the log fills up.
    // `unused` fills the entry to 4 bytes, so that one store writes it.
    struct Saved { uint16_t address; uint8_t old; uint8_t unused; };
    static constexpr int JOURNALSIZE = 256;
    Saved journal[JOURNALSIZE];
    int journaled = 0;
    bool imagecopied = false;
    uint8_t imagecopy[IMAGESIZE];

    // Draws the screen of a freshly loaded image: the empty report with the
    // register line and the stack panel, and the memory panel.
    void drawloaded();

private:
    int16_t wherethemembefore = 0;  // wherethemem before the running step, for its undo
    bool unchanged() const;  // every byte the last step wrote is as it was
    void keyloop(char* const path);
    void reportfault(const char* mnemonic, const Fault& f);
    void drawreport(const char* mycommand, const short* index, const char* message, int size,
                    int messagecolor);
    void save(int address, int howlong);
    void logpush(int base, int howlong);
    // The step proper; false when it was undone (its fault is in `last`).
    bool stepok();
    [[gnu::cold]] void undostep(const Fault& f);
    [[gnu::cold]] void savewhole();
    [[noreturn, gnu::cold]] static void outside(int first);
};

// The undo log's entries are stored as one little-endian 4-byte word each
// (address, old value, a zero byte), so their layout must be that word's.
static_assert(sizeof(JVM::Saved) == 4 && offsetof(JVM::Saved, old) == 2 &&
                  std::endian::native == std::endian::little,
              "an undo-log entry is the 4-byte word address | old << 16");

// The report of a step: kept in lastreport, and drawn only while drawing is
// on. Inline, so that a quiet step (every replayed and every run step) pays
// a few stores for it instead of two calls.
inline void JVM::messenger(const char* mycommand, const short* index, const char* message, int size) {
    lastreport.mnemonic = mycommand;
    lastreport.message = message;
    lastreport.count = index ? (size < 8 ? size : 8) : 0;
    for (int i = 0; i < lastreport.count; ++i) lastreport.operands[i] = index[i];
    if (console::drawing) drawreport(mycommand, index, message, size, 15);
}

// One register read on its own. The compiler would read pc and sp together in
// one 4-byte load; right after a handler has stored them separately the
// processor cannot forward those two stores to it and waits until they have
// reached the cache, which costs the step several nanoseconds.
inline int16_t freshregister(const int16_t& reg) { return *static_cast<const volatile int16_t*>(&reg); }

// The step, inline in its callers (the key loop, a run, a replay, the trace)
// with the undo of a fault out of line: the call and the registers it saved
// were a tenth of a step. Nothing but the machine itself is held across the
// handler's call: what the undo needs is in the record and in
// wherethemembefore.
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
    if (console::drawing) drawtable(wherethemem);
    if (hooks.onstep) hooks.onstep(*this, last, hooks.context);
    return true;
}

// The step's outcome as callers test it; inline, so that a caller that only
// asks whether it faulted never builds the optional.
inline std::optional<Fault> JVM::step() {
    if (stepok()) return std::nullopt;
    return last.fault;
}

// ---- The movers, inline: see the class.

inline uint8_t JVM::whosnext(int go) {
    if (pc < 0 || pc >= IMAGESIZE) throw Fault{Fault::pcoutside, 0};
    const uint8_t byte = loadedfile[pc];
    if (go) ++pc;
    return byte;
}

inline void JVM::between(int howlong, const void* fromwhere, void* towhere) {
    const uint8_t* from = static_cast<const uint8_t*>(fromwhere);
    uint8_t* to = static_cast<uint8_t*>(towhere);
    for (int i = 0; i < howlong; ++i) to[i] = from[i];
}

inline void JVM::revbetw(int howlong, const void* fromwhere, void* towhere) {
    const uint8_t* from = static_cast<const uint8_t*>(fromwhere);
    uint8_t* to = static_cast<uint8_t*>(towhere);
    for (int i = 0; i < howlong; ++i) to[howlong - 1 - i] = from[i];
}

// Two runs of howlong (> 0) bytes from a and from b share a byte: b - a lies
// in -(howlong - 1) .. howlong - 1, one unsigned comparison once shifted.
inline bool overlapping(uintptr_t a, uintptr_t b, int howlong) {
    const uintptr_t n = static_cast<uintptr_t>(howlong);
    return b - a + (n - 1) < 2 * n - 1;
}

inline void JVM::pusher(int howlong, const void* what) {
    const int top = sp - howlong;  // sp after the push
    const uintptr_t from = reinterpret_cast<uintptr_t>(what);
    const uintptr_t to = reinterpret_cast<uintptr_t>(loadedfile) + static_cast<uintptr_t>(top);
    // The byte-at-a-time push copies the last byte first; where the source
    // overlaps the bytes it lands on, that order decides what ends up there,
    // so such a push keeps it.
    if (bytewise || howlong <= 0 || top < 0 || sp > IMAGESIZE || journaled + howlong > JOURNALSIZE ||
        overlapping(from, to, howlong)) {
        pusherbytewise(howlong, what);
        return;
    }
    const int base = sp;
    uint8_t* const image = loadedfile;
    logpush(base, howlong);
    std::memcpy(image + top, what, static_cast<size_t>(howlong));  // no overlap: tested above
    sp = static_cast<int16_t>(top);
    last.pushcount += howlong;
}

// The undo log of a push of howlong bytes below `base` (room tested by the
// caller), in the order the byte-at-a-time push writes: from base - 1 down.
// The image pointer is held in a local and each entry goes in as one 4-byte
// word: stored field by field through the entries, which may alias
// anything, they made the compiler reload it and sp for every byte.
inline void JVM::logpush(int base, int howlong) {
    const uint8_t* const image = loadedfile;
    uint8_t* log = reinterpret_cast<uint8_t*>(journal + journaled);
    int i = 0;
#ifdef __SSE2__
    // Four entries a store: the four old bytes below base - 4i in one load,
    // widened to a word each, turned to run downwards, moved up to bits 16..23
    // and joined with their addresses. A push of 4 or 8 bytes (every int,
    // float, long and double) is one or two of these instead of 4 or 8
    // loads, shifts and stores.
    const __m128i down = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= howlong; i += 4) {
        uint32_t four;
        std::memcpy(&four, image + base - 4 - i, 4);
        __m128i old = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), zero);
        old = _mm_shuffle_epi32(old, _MM_SHUFFLE(0, 1, 2, 3));
        const __m128i address = _mm_sub_epi32(_mm_set1_epi32(base - 1 - i), down);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(log + 4 * i), _mm_or_si128(address, _mm_slli_epi32(old, 16)));
    }
#endif
    // The rest one entry a store, down to the push's lowest byte.
    log += 4 * i;
    for (int address = base - 1 - i; address >= base - howlong; --address, log += 4) {
        const uint32_t entry = static_cast<uint32_t>(address) | uint32_t{image[address]} << 16;  // Saved{address, old, 0}
        std::memcpy(log, &entry, 4);
    }
    journaled += howlong;
}

inline void JVM::poper(int howlong, void* what) {
    const int first = sp;
    const uintptr_t to = reinterpret_cast<uintptr_t>(what);
    const uintptr_t from = reinterpret_cast<uintptr_t>(loadedfile) + static_cast<uintptr_t>(first);
    // A pop straight into the image (a store into a local variable) writes
    // each byte before it reads the next; where the two ranges overlap, that
    // order decides the result, so such a pop keeps it.
    if (bytewise || howlong <= 0 || first < 0 || first + howlong > IMAGESIZE || overlapping(from, to, howlong)) {
        poperbytewise(howlong, what);
        return;
    }
    std::memcpy(what, loadedfile + first, static_cast<size_t>(howlong));  // no overlap: tested above
    // Kept while there is room: a pop of up to 16 bytes copies them whole,
    // into the room past the kept ones where they do not all fit.
    const int kept = last.popcount;
    if (kept < StepRecord::KEPT) {
        const int n = howlong <= 16 ? howlong : std::min(howlong, StepRecord::KEPT - kept);
        std::memcpy(last.popped + kept, loadedfile + first, static_cast<size_t>(n));
    }
    last.popcount = kept + howlong;
    sp = static_cast<int16_t>(first + howlong);
}

inline void JVM::save(int address, int howlong) {
    if (journaled + howlong > JOURNALSIZE) {
        // The log is full: the image as it is now, with the log before it,
        // still brings back the image as it was before the step.
        savewhole();
        return;
    }
    // One 4-byte store an entry, the image pointer in a local: see pusher.
    const uint8_t* const image = loadedfile;
    uint8_t* log = reinterpret_cast<uint8_t*>(journal + journaled);
    for (int i = 0; i < howlong; ++i) {
        const uint32_t where = static_cast<uint32_t>(address + i);
        const uint32_t entry = where | uint32_t{image[where]} << 16;  // Saved{address, old, 0}
        std::memcpy(log + 4 * i, &entry, 4);
    }
    journaled += howlong;
}

inline const uint8_t* JVM::atread(int address, int howlong) {
    const int first = address & 0xFFFF;
    if (first + howlong > IMAGESIZE) outside(first);
    return loadedfile + first;
}

inline uint8_t* JVM::at(int address, int howlong) {
    const int first = address & 0xFFFF;
    if (first + howlong > IMAGESIZE) outside(first);
    save(first, howlong);
    return loadedfile + first;
}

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
void wherepath(char* const path);
void getint(int& what);
uint8_t sure();
