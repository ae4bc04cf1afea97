// The history of one machine: every step it has taken since its image was
// loaded, any of which can be brought back.
//
// The machine is deterministic: from a loaded image, step n is always the
// same. So the history does not keep every state. It keeps
//   - checkpoints: the machine's state (JVM::State: image, pc, sp, wide)
//     after step 0 and after every multiple of `spacing` steps reached; when
//     they outgrow their share of the memory budget the spacing doubles and
//     every other one goes, so that any step is at most `spacing` replayed
//     steps away from one (thinning, never forgetting);
//   - the undo log of the most recent steps: for each, the registers before it
//     and the old value of every byte it wrote (the machine's own undo log of
//     that step), so that stepping back over them costs a few bytes each.
// Step n is brought back by undoing logged steps down to it, or by restoring
// the last checkpoint at or before it and running the steps in between again
// (without drawing and without hooks). Steps beyond `now` that were reached
// before (up to `latest`) stay part of the history: running forward again
// gives exactly them.
//
// A run back is a scan of the history (scanback), which walks back over the
// segments between checkpoints and asks its caller's predicate which step
// stops it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "jvm.h"
#include "screen.h"

class History {
public:
    // The default budget for checkpoints and the undo log together.
    static constexpr size_t DEFAULTBUDGET = 64u << 20;

    explicit History(size_t budget = DEFAULTBUDGET);

    // Starts a new history at step 0: the machine as it is now.
    void start(const JVM& machine);

    // The machine has just taken step now + 1 (one that did not fault), and
    // its undo log holds what that step wrote.
    void record(const JVM& machine);

    // Puts the machine into the state after `step` steps (at most `latest`),
    // without drawing anything and without calling its hooks.
    void restore(JVM& machine, uint64_t step);

    uint64_t now = 0;     // the step the machine is at
    uint64_t latest = 0;  // the furthest step reached

    // Memory held by checkpoints and the undo log, in bytes.
    size_t memory() const;
    uint64_t spacing() const { return checkpointspacing; }
    size_t checkpointcount() const { return checkpoints.size(); }

    // The last checkpoint at or before `step`.
    uint64_t checkpointbefore(uint64_t step) const;

    // The backward scan of a run back: the latest step before `now` after
    // which `stop(const JVM&)` holds, as a reverse-continue takes a stop
    // filter. The history is walked back a segment at a time, from the
    // checkpoint before the latest step still in question to it, nearest
    // segment first; each segment is replayed forward (without drawing and
    // without hooks) and `stop` is asked after each of its steps, so going
    // back costs what going forward does. After each segment without a stop
    // (the one that reaches step 0 too), `interrupted(first, scanned)` may
    // end the scan there: `first` is the segment's first step, `scanned` the
    // steps replayed so far. The machine is left at some step of the history
    // (`now`): restore() brings it to the one the scan ended at.
    struct Scan {
        enum class End { stop, start, interrupted };
        End end;
        uint64_t step;  // the step found, 0, or the first step of the segment interrupted at
    };
    template <class Stop, class Interrupted>
    Scan scanback(JVM& machine, Stop&& stop, Interrupted&& interrupted);

private:
    // A logged step in a half of the log: the machine's own undo-log entries
    // of the step (JVM::Saved, 4 bytes each), then this tail, so that the
    // log is walked back from its end.
    struct Tail {
        int16_t pc, sp;
        uint8_t wide;
        uint8_t unused;
        uint16_t count;  // Saved entries before the tail
    };
    // One half of the log: records packed one after another. `used` and
    // `steps` are kept for the older half; the current one's are `logused`
    // and now - logbase, which record() keeps without touching the halves.
    struct Half {
        std::unique_ptr<uint8_t[]> data;
        size_t used = 0;
        uint64_t steps = 0;
    };

    size_t budget;
    uint64_t checkpointspacing = 1024;  // steps from one checkpoint to the next
    std::map<uint64_t, std::unique_ptr<JVM::State>> checkpoints;
    std::vector<std::unique_ptr<JVM::State>> spare;  // freed checkpoints, for reuse

    // The undo log in two halves: the current one holds steps logbase+1 ..
    // now, the older one the steps just before them. When the current half
    // is full it becomes the older one and the older one goes, so the log
    // always reaches at least a half back from the present.
    Half halves[2];
    int current = 0;
    uint64_t logbase = 0;
    size_t halfsize = 0;  // bytes a half holds, less room for one more record
    uint64_t loggedfrom() const { return logbase - halves[1 - current].steps; }
    // The current half: where its records start and how many bytes they
    // take. More than halfsize says that the next record needs a fresh half
    // first (also before the log is made: see prepare()).
    uint8_t* logdata = nullptr;
    size_t logused = 0;

    // A step brought back from a checkpoint is reached from at least this many
    // steps before it (when there are), so that stepping back from it undoes
    // logged steps instead of replaying a whole spacing again.
    static constexpr uint64_t MARGIN = 4096;

    void checkpoint(const JVM& machine);
    void checkpointhere(const JVM& machine);  // unless there is one at now
    void recordwhole(const JVM& machine);     // a step that copied the whole image
    void thin();
    void droplog();
    void agelog();  // the current half becomes the older one
    void prepare(); // room for the next record: the log made, or the half aged
    void undo(JVM& machine);  // from now to now - 1, through the log
    size_t logbudget() const { return budget / 8; }
};

// Inline, with what is rare out of line: a run records every step, and the
// call with the registers it saves cost as much as the record itself.
inline void History::record(const JVM& machine) {
    if (machine.undolog().filledup) {
        recordwhole(machine);
        return;
    }
    const StepRecord& last = machine.last;
    if (logused > halfsize) prepare();
    // The machine's own undo-log entries, copied as they are, and the tail.
    // (The view is taken after prepare(): taken before, what it holds would
    // be kept in registers across that call.)
    const JVM::UndoLog log = machine.undolog();
    const size_t count = static_cast<size_t>(log.count);
    uint8_t* out = logdata + logused;
    // A step logs a few entries: copied four at a time in 16-byte moves
    // rather than through a call to memcpy. The last move may copy entries
    // past the step's (the machine's log has room for a multiple of four);
    // the tail and the next record overwrite them, and the half has room for
    // them.
    static_assert(sizeof(JVM::Saved) == 4 && JVM::JOURNALSIZE % 4 == 0, "undo-log entries are 4 bytes, in fours");
    const uint8_t* in = reinterpret_cast<const uint8_t*>(log.entries);
    for (size_t i = 0; i < count; i += 4) {
        uint8_t four[16];
        std::memcpy(four, in + 4 * i, 16);
        std::memcpy(out + 4 * i, four, 16);
    }
    out += count * sizeof(JVM::Saved);
    const Tail tail{last.pcbefore, last.spbefore, last.widebefore, 0, static_cast<uint16_t>(count)};
    std::memcpy(out, &tail, sizeof tail);
    logused += count * sizeof(JVM::Saved) + sizeof tail;
    ++now;
    if (now > latest) latest = now;
    // The spacing is a power of two (1024, doubled by each thinning), so the
    // test needs no division.
    if ((now & (checkpointspacing - 1)) == 0) checkpointhere(machine);
}

// While one lives, the machine's steps draw nothing (unless `draw`) and call
// no step hook: a replay, a run nobody watches step by step, or a step that
// the debugger runs again to show it. Everything is put back when it goes.
struct Hookless {
    JVM& machine;
    bool drawing;
    decltype(MachineHooks::onstep) onstep;
    explicit Hookless(JVM& m, bool draw = false)
        : machine(m), drawing(m.drawing), onstep(m.hooks.onstep) {
        machine.drawing = draw;
        machine.hooks.onstep = nullptr;
    }
    ~Hookless() {
        machine.drawing = drawing;
        machine.hooks.onstep = onstep;
    }
    Hookless(const Hookless&) = delete;
    Hookless& operator=(const Hookless&) = delete;
};

// Runs one step without drawing and without the machine's hooks (a replay, or
// a step of a run that nobody watches step by step). Returns its fault.
// Inline, so that a caller that only tests for a fault never builds the
// optional: returned from a call, its flag is stored as one byte and read
// back as part of a wider load, which the processor cannot forward and waits
// for, as long as the whole step takes.
inline std::optional<Fault> quietstep(JVM& machine) {
    Hookless quiet(machine);
    return machine.step();
}

template <class Stop, class Interrupted>
History::Scan History::scanback(JVM& machine, Stop&& stop, Interrupted&& interrupted) {
    Hookless quiet(machine);
    uint64_t scanned = 0;
    // The latest step that may still stop the scan: steps from 1 to here.
    uint64_t segmentend = now > 0 ? now - 1 : 0;
    while (segmentend > 0) {
        const uint64_t segmentstart = checkpointbefore(segmentend - 1);
        restore(machine, segmentstart);
        bool found = false;
        uint64_t hit = 0;
        while (now < segmentend) {
            machine.step();
            record(machine);
            if (stop(static_cast<const JVM&>(machine))) {
                found = true;
                hit = now;
            }
        }
        scanned += segmentend - segmentstart;
        if (found) return Scan{Scan::End::stop, hit};
        segmentend = segmentstart;
        if (interrupted(segmentstart, scanned)) return Scan{Scan::End::interrupted, segmentstart};
    }
    return Scan{Scan::End::start, 0};
}
