// The headless trace: one line per step, written as the step happens, from
// what the step itself reported.
//
// A Trace is the step hook of the machines it is given to (hooks()). For each
// step it takes the mnemonic and the description from the machine's last
// report (for a fault that is the fault text the report area shows), the
// operand list from row 1 of the screen exactly as it is drawn there (IINC
// draws its own list at column 43), and pc, sp and the top stack bytes from
// the machine after the step (a headless trace makes IINC's list from the
// instruction, in the same form). The instruction's own bytes are those that
// stood at its address before the step: the image now, with the bytes the
// step wrote put back to their old values, so a step that overwrites its own
// code still shows what it ran.
//
// After them, each line carries what the step wrote (address, old and new
// value of every byte, from the machine's record, in address order), the
// four bytes the print instruction showed, and the narration of the step
// (narrate.h).
//
// Text lines, fields separated by two blanks and padded so that they line up:
//   address  bytes  mnemonic <operands>  pc=N  sp=N  stack bytes  description
//   w=ADDR:OLD>NEW,...  printed=B B B B  line=FILE:LINE  method=NAME  # narration
// where w=- says that the step wrote nothing and printed= stands only after
// the print instruction; line= and method= stand only with a debug map
// (usemap()), each when the map has the source line or the method whose code
// holds the step's address.
// JSON lines: {"addr": N, "bytes": "hex", "mnemonic": "...", "operands": "<...>",
//   "description": "...", "pc": N, "sp": N, "stack": "hex", "fault": null|"...",
//   "written": [[ADDR, OLD, NEW], ...], "printed": null|"B B B B", "narration": "..."}
// and with a debug map "source": "FILE:LINE"|null, "method": "NAME"|null
// before "narration". With a map the narration also says what a print site
// printed (narrate.h), from the print step before it, which the trace keeps.
// Bytes are two upper-case hex digits each, blank-separated; a byte outside
// the image shows as "--", as on the screen. The operand list is empty when the
// report shows none.
//
// Lines go into a large buffer that is written out when it fills and at the
// end; there is no formatting library in the per-step path. A trace may
// instead collect its lines in a buffer that grows (`collecting`), to hand
// them over (swap()).
//
// A long trace (runtrace, TraceThreads) is made by several threads, each
// tracing chunks of steps with a machine and a collecting trace of its own,
// into the same bytes as one thread's (traceparallel.cpp says how, and on
// what that rests).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "debuginfo.h"
#include "jvm.h"
#include "narrate.h"
#include "screen.h"

class Trace {
public:
    enum Format { text, json };

    // Lines go to the file descriptor fd, or (fd < 0) are appended to *into.
    Trace(Format format, int fd);
    Trace(Format format, std::string* into);
    ~Trace();  // detaches and writes out what is left
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // The hooks that make this trace the step hook of a machine (after
    // usemap(), when it has a map).
    MachineHooks hooks();

    // Nobody looks at the screen: it is not drawn after the first step, since
    // the report and the panels cost far more than the trace line, and IINC's
    // operand list, which only the screen shows, is made from the instruction
    // instead. Turns the machine's drawing off after every step; off by default (the
    // list is then read off row 1 while the screen is drawn).
    bool headless = false;

    // After a faulting step's line, end the run: the hook throws EndOfInput
    // with status 3, which ends the session there. On by default.
    bool stoponfault = true;

    // Writes out the buffer; false once a write has failed. A failed write
    // during a step ends the run (EndOfInput with status 1).
    bool flush();
    int writeerror() const { return error; }  // errno of the failed write

    // Writes out the buffer and then n bytes of lines made elsewhere, in the
    // same way as flush(); false once a write has failed.
    bool write(const char* lines, size_t n);

    // The debug map of the traced image (null: none), read-only and kept by
    // the caller for as long as the trace steps. Its lines and methods are
    // looked up once here, for every address.
    void usemap(const DebugInfo* map);
    const DebugInfo* debugmap() const { return map; }
    // The print instruction's step before the next one traced, for the
    // narration of an 8-byte value's second half: kept from step to step,
    // and given to a trace that starts in the middle of a run.
    PrintSeen lastprint;

    uint64_t steps() const { return traced; }
    // The steps traced before this trace's first line (the halt's JSON line
    // counts them all).
    void setsteps(uint64_t n) { traced = n; }

    // Lines that stay in memory: a buffer of them. While the trace collects
    // (collecting), its buffer grows to hold every line instead of being
    // written out, and swap() hands the lines over: the block takes the
    // trace's buffer with its lines, the trace the block's buffer, emptied.
    // So a buffer goes round between traces and blocks, and is reused.
    // Buffers are malloc'ed, so that a collecting trace grows one with
    // realloc: a large one is moved by the system, without a copy, and no
    // smaller one is left behind.
    struct Free {
        void operator()(char* p) const { std::free(p); }
    };
    using Buffer = std::unique_ptr<char[], Free>;
    struct Block {
        Buffer data;
        size_t size = 0, used = 0;
    };
    bool collecting = false;
    void swap(Block& block);

    // Called once the image is loaded, before the first step, with
    // `loadedcontext` (set both before hooks()). runtrace takes a long trace
    // over from there.
    void (*onloaded)(JVM& machine, void* context) = nullptr;
    void* loadedcontext = nullptr;

private:
    static void hook(JVM& machine, const StepRecord& step, void* self);
    static void hookmapped(JVM& machine, const StepRecord& step, void* self);  // with a map
    static Task<void> loaded(JVM& machine, void* self);
    // A step's line: what it holds is gathered once (Line), then written as
    // text or as JSON.
    struct Line;
    // Made twice: without a map (the common trace, which pays nothing for
    // the map's fields) and with one.
    template <bool mapped>
    void record(JVM& machine, const StepRecord& step);
    template <bool mapped>
    void gather(Line& line, JVM& machine, const StepRecord& step);
    template <bool mapped>
    char* textline(char* start, const Line& line);
    template <bool mapped>
    char* jsonline(char* out, const Line& line);
    char* haltline(char* out, int address) const;
    bool makeroom(size_t need);  // false: the buffer could not be written out
    bool writeall(const char* p, size_t n);  // to fd or *into; false once a write failed

    Format format;
    const DebugInfo* map = nullptr;
    // With a map: for each image address the index of its part of the line
    // in `mapparts` (line= and method=, or JSON's source and method), in the
    // trace's format.
    std::vector<uint16_t> mappart;
    std::vector<std::string> mapparts;
    int fd;
    std::string* into;
    bool failed = false;
    int error = 0;
    uint64_t traced = 0;

    static constexpr size_t BUFFERSIZE = 1 << 18;
    // A line but for its report texts: the fixed fields, the narration and up
    // to JOURNALSIZE written bytes (17 characters each at most).
    static constexpr size_t LINEROOM = 8192;
    static constexpr size_t TEXTMAX = 8192;   // report text taken, at most
    static_assert(LINEROOM + 6 * 3 * TEXTMAX < BUFFERSIZE, "a line always fits the buffer");
    Buffer buffer;
    size_t size = BUFFERSIZE;  // of the buffer: BUFFERSIZE unless collecting
    size_t used = 0;

    // A report text as it stands in a line, kept for the next line with the
    // same text: a handler's description is mostly the same text every time
    // it runs, and comparing it with a kept copy is cheaper than checking
    // every byte of it for escaping. See reporttext().
    static constexpr size_t KEPTMAX = 128;  // longer texts are not kept
    static constexpr size_t KEPTSLOTS = 256;  // a program runs a few dozen handlers
    struct KeptText {
        const char* text = nullptr;
        size_t length = 0, formlength = 0;
        char raw[KEPTMAX];
        char form[3 * KEPTMAX + 2];  // each byte takes at most 3, JSON's quotes 2
    };
    std::unique_ptr<KeptText[]> kept;
    char* reporttext(char* out, const char* text, size_t n);
};

// How runtrace shares a long trace out among threads (traceparallel.cpp): a
// scout machine, stepped without hook and without drawing, runs ahead and
// keeps the whole state at the start of every `chunk` steps; workers trace a
// chunk at a time from its state; the calling thread writes the chunks out
// in order.
struct TraceThreads {
    uint64_t minsteps = 16384;  // fewer Enters than this: one thread
    unsigned workers = 0;       // 0: one for each processor, at most 4; one processor: one thread
    uint64_t chunk = 512;       // steps a worker traces at a time
    unsigned inflight = 0;      // chunks scouted but not yet written, at most; 0: workers + 2
};

// --trace: runs the program on `path` (a buffer of PATHSIZE bytes) without a
// terminal, pressing Enter `steps` times, and writes the trace to fd. The
// image's debug map is `map` when given, else the one beside the image (a
// map that cannot be used is ignored with a warning on standard error, and
// the trace is the one without a map). Returns
// the exit status: 0 when the Enters ran out, 3 after a fault, 1 when no image
// could be loaded (run.loadfailure says why) or the trace could not be
// written.
struct Run;
int runtrace(char* path, uint64_t steps, Trace::Format format, int fd, Run& run,
             const TraceThreads& threads = TraceThreads{}, const std::string& map = "",
             const std::string* input = nullptr);
