// The calls and the output along a history; see trail.h.
#include "trail.h"

#include <cstring>

#include "opcodes.h"

void Trail::start(const JVM& machine, const DebugInfo* debuginfo) {
    map = debuginfo;
    now = furthest = 0;
    active.clear();
    dropped = 0;
    text.clear();
    length = 0;
    printer.emplace(map);
    printsite.fill(0);
    if (map)
        for (const DebugInfo::PrintSite& site : map->prints)
            if (site.address >= 0 && site.address < IMAGESIZE) printsite[static_cast<size_t>(site.address)] = 1;
    earlierprint = lastprint = PrintSeen{};
    snapshots.clear();
    snapshotspacing = 1024;
    replayat = UINT64_MAX;
    snapshot(machine);
}

// One step's effect on the calls and the text: a JSR makes a call, a RET
// ends the innermost one, and what the step printed is written as --output
// writes it. A step already followed once prints what it printed then.
// (advance() calls it only for the steps that can do any of this.)
void Trail::apply(const StepRecord& r) {
    if (r.fault) return;
    earlierprint = lastprint;
    if (r.printed) {
        lastprint.address = r.address;
        std::memcpy(lastprint.shown, r.shown, 4);
    }
    if (r.opcode == OP_JSR || r.opcode == JSR_W) {
        if (active.size() >= MAXCALLS) {
            active.erase(active.begin(), active.begin() + MAXCALLS / 4);
            dropped += MAXCALLS / 4;
        }
        active.push_back({r.address, r.pcafter});
    } else if (r.opcode == OP_RET) {
        if (!active.empty()) active.pop_back();
        else if (dropped) --dropped;
    }
    std::string piece;
    printer->step(r.address, r.printed, r.shown, piece);
    if (!piece.empty() && now + 1 > furthest && length >= text.size()) {
        const size_t room = MAXTEXT > text.size() ? MAXTEXT - text.size() : 0;
        text.append(piece, 0, std::min(room, piece.size()));
    }
    length += piece.size();
}

// The spacing is a power of two: advance() tests it with a mask.
void Trail::snapshot(const JVM& machine) {
    if (now % snapshotspacing != 0 || snapshots.count(now)) return;
    auto s = std::make_unique<Snapshot>();
    machine.save(s->state);
    s->calls = active;
    s->dropped = dropped;
    s->length = length;
    s->printer = *printer;
    s->earlierprint = earlierprint;
    s->lastprint = lastprint;
    snapshots[now] = std::move(s);
    if (snapshots.size() <= MAXSNAPSHOTS) return;
    snapshotspacing *= 2;
    for (auto it = snapshots.begin(); it != snapshots.end();) {
        if (it->first % snapshotspacing != 0) it = snapshots.erase(it);
        else ++it;
    }
}

void Trail::follow(const JVM& machine, uint64_t step, bool laststep) {
    if (!printer || step == now) return;
    if (laststep && step == now + 1) {
        passed(machine);
        return;
    }
    // From the nearest snapshot at or before `step`, or from where the
    // trail's own machine already is when that is nearer.
    auto at = snapshots.upper_bound(step);
    --at;  // step 0 always has one
    if (!(replayat == now && now <= step && now >= at->first)) {
        if (!replay) {
            replay = std::make_unique<JVM>();
            replay->loadimage(machine.loadedfile);
            replay->drawing = false;
        }
        const Snapshot& s = *at->second;
        replay->restore(s.state);
        active = s.calls;
        dropped = s.dropped;
        length = s.length;
        *printer = s.printer;
        earlierprint = s.earlierprint;
        lastprint = s.lastprint;
        now = at->first;
    }
    while (now < step) {
        replay->step();
        if (replay->last.fault) break;  // the history holds no faulting step
        advance(replay->last, *replay);
    }
    replayat = now;
}

void Trail::noted(const JVM& machine, uint64_t step) {
    now = step - 1;
    if (now > furthest) furthest = now;
    passed(machine);
}

void Trail::caughtup(const JVM& machine, uint64_t step) {
    if (step == now) return;
    now = step;
    if (now > furthest) furthest = now;
    replayat = UINT64_MAX;
    snapshot(machine);
}
