// The trail of a machine's history that the panels show and its state does
// not hold: at any step of the history, the calls then active (each JSR or
// JSR_W not yet left by a RET) and the text the program had printed by then
// (what --output writes).
//
// The debugger follows the steps it shows one at a time (a step shown right
// after the one before costs the look at its record). Any other step, a step
// back, a jump, the end of a run, is reached by running the steps again on a
// machine of the trail's own from the nearest of its snapshots: the machine
// is deterministic, so from a snapshot's state the same steps follow. A
// snapshot (the machine's state, the calls and what the printing had reached)
// is taken every `spacing` steps; when there are more than MAXSNAPSHOTS the
// spacing doubles and every other one goes, so the trail's memory stays
// bounded (about 4 MB) however long the history grows, and a step is at most
// a spacing of steps away from a snapshot.
//
// Most steps change neither the calls nor the output: only a JSR, JSR_W or
// RET, a step that printed, and a step at one of the map's print sites
// (notable()) are looked at further. A run forward follows its steps as it
// takes them, so that its end costs no replay: it hands the trail each
// notable step (noted()) and tells it how far it has come at least every
// 4096 steps and at its end (caughtup(), where the snapshots are taken);
// the steps in between cost the run a look at their opcode and address.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debuginfo.h"
#include "jvm.h"
#include "opcodes.h"
#include "narrate.h"
#include "output.h"
#include "panels.h"

class Trail {
public:
    static constexpr size_t MAXCALLS = 4096;        // deeper: the outermost are counted, not kept
    static constexpr size_t MAXTEXT = 8u << 20;     // printed text kept
    static constexpr size_t MAXSNAPSHOTS = 256;

    // A new history: `machine` as it is now is step 0.
    void start(const JVM& machine, const DebugInfo* map);
    // Brings the trail to `step` of the history, at which `machine` now is;
    // `laststep`: the machine's last record is that of `step` itself.
    void follow(const JVM& machine, uint64_t step, bool laststep);
    // Whether the trail stands at `step` of the history (it has been
    // started and followed there).
    bool at(uint64_t step) const { return printer && now == step; }
    // `machine` has just taken the step after the one the trail is at (its
    // last record is that step's, and it did not fault): the trail follows
    // it, as follow(machine, step() + 1, true) would.
    void passed(const JVM& machine) {
        advance(machine.last, machine);
        replayat = UINT64_MAX;
    }
    // For a run forward from the step the trail is at: whether its step
    // with this record may change the calls or the output.
    bool notable(const StepRecord& record) const {
        const unsigned address = static_cast<unsigned>(record.address);
        return record.printed || notableopcode[record.opcode] || (address < IMAGESIZE && printsite[address]);
    }
    // The run's machine has just taken `step`, a notable one; the steps
    // since the trail's own are not.
    void noted(const JVM& machine, uint64_t step);
    // The run's machine is at `step`; no step since the trail's own was
    // notable.
    void caughtup(const JVM& machine, uint64_t step);

    uint64_t step() const { return now; }
    const std::vector<PanelCall>& calls() const { return active; }
    uint64_t droppedcalls() const { return dropped; }
    // What the program printed up to the step (its start, when more was
    // printed than is kept).
    std::string_view output() const {
        return std::string_view(text).substr(0, static_cast<size_t>(std::min<uint64_t>(length, text.size())));
    }
    bool outputcut() const { return length > text.size(); }
    PanelTrail panels() const { return PanelTrail{&active, dropped, output(), outputcut(), now, true}; }
    uint64_t spacing() const { return snapshotspacing; }
    // The last step before `step` that printed (none: its address -1), as
    // the narration of a long's or double's second half needs it.
    const PrintSeen& printbefore() const { return earlierprint; }

private:
    struct Snapshot {
        JVM::State state;
        std::vector<PanelCall> calls;
        uint64_t dropped = 0;
        uint64_t length = 0;
        ProgramText printer{nullptr};
        PrintSeen earlierprint, lastprint;
    };

    const DebugInfo* map = nullptr;
    uint64_t now = 0;
    uint64_t furthest = 0;  // the furthest step followed: `text` holds its output
    std::vector<PanelCall> active;
    uint64_t dropped = 0;
    std::string text;
    uint64_t length = 0;    // of the output up to `now` (may pass what `text` keeps)
    std::optional<ProgramText> printer;
    PrintSeen earlierprint;  // the last print of the steps before `now`
    PrintSeen lastprint;     // the last print of the steps up to `now`
    std::map<uint64_t, std::unique_ptr<Snapshot>> snapshots;
    uint64_t snapshotspacing = 1024;
    std::unique_ptr<JVM> replay;     // the trail's own machine
    uint64_t replayat = UINT64_MAX;  // the step it is at, when it is at `now`

    static constexpr uint8_t JSR_W = 0xC9;  // jsr_w, which opcodes.h does not name
    // By opcode: 1 for JSR, JSR_W and RET.
    static constexpr std::array<uint8_t, 256> notableopcode = [] {
        std::array<uint8_t, 256> table{};
        table[OP_JSR] = table[OP_RET] = table[JSR_W] = 1;
        return table;
    }();
    std::array<uint8_t, IMAGESIZE> printsite{};  // by address: 1 where the map has a print site

    void apply(const StepRecord& record);
    void snapshot(const JVM& machine);
    // One step on from `now`: `record` is its record and `machine` the
    // machine after it.
    void advance(const StepRecord& record, const JVM& machine) {
        if (notable(record)) apply(record);
        ++now;
        if (now > furthest) furthest = now;
        if ((now & (snapshotspacing - 1)) == 0) snapshot(machine);
    }
};
