// The history of a machine; see history.h.
#include "history.h"

#include <cstring>

#include "screen.h"

History::History(size_t budget) : budget(budget) {
    // Each half holds its share and room for one more record of the most a
    // step logs. The halves are made when the first step is recorded: a
    // program that never steps (a trace, a quick look) pays nothing for them.
    halfsize = logbudget() / 2;
}

void History::makelog() {
    const size_t room = halfsize + JVM::JOURNALSIZE * sizeof(JVM::Saved) + sizeof(Tail);
    // Not cleared: only what record() writes is ever read, and untouched
    // pages cost no memory.
    for (Half& h : halves) h.data.reset(new uint8_t[room]);
}

void History::start(const JVM& machine) {
    for (auto& [step, state] : checkpoints) spare.push_back(std::move(state));
    checkpoints.clear();
    every = 1024;
    now = latest = 0;
    droplog();
    checkpoint(machine);
}

void History::droplog() {
    for (Half& h : halves) h.used = h.steps = 0;
    logbase = now;
}

void History::checkpoint(const JVM& machine) {
    std::unique_ptr<State> state;
    if (!spare.empty()) {
        state = std::move(spare.back());
        spare.pop_back();
    } else {
        state = std::make_unique<State>();
    }
    state->pc = machine.pc;
    state->sp = machine.sp;
    state->wide = machine.wide;
    std::memcpy(state->image, machine.loadedfile, IMAGESIZE);
    checkpoints[now] = std::move(state);
    if (checkpoints.size() * sizeof(State) > budget - logbudget()) thin();
}

// Every other checkpoint goes: those that are not on the doubled spacing.
// Step 0 is on every spacing, so it always stays.
void History::thin() {
    every *= 2;
    for (auto it = checkpoints.begin(); it != checkpoints.end();) {
        if (it->first % every != 0) {
            it = checkpoints.erase(it);
        } else {
            ++it;
        }
    }
    spare.clear();
}

void History::record(const JVM& machine) {
    if (machine.imagecopied) {
        // More written bytes than the machine's log holds: a checkpoint of
        // its own stands in for the log up to here.
        ++now;
        droplog();
        checkpoints.erase(now);
        checkpoint(machine);
        if (now > latest) latest = now;
        return;
    }
    const StepRecord& last = machine.last;
    if (!halves[0].data) makelog();
    Half& h = halves[current];
    // The machine's own undo-log entries, copied as they are, and the tail.
    const size_t count = static_cast<size_t>(machine.journaled);
    uint8_t* out = h.data.get() + h.used;
    // A step logs a few entries: copied two at a time in 8-byte moves rather
    // than through a call to memcpy.
    static_assert(sizeof(JVM::Saved) == 4, "undo-log entries are 4 bytes");
    const uint8_t* in = reinterpret_cast<const uint8_t*>(machine.journal);
    size_t i = 0;
    for (; i + 2 <= count; i += 2) {
        uint64_t pair;
        std::memcpy(&pair, in + 4 * i, 8);
        std::memcpy(out + 4 * i, &pair, 8);
    }
    if (i < count) std::memcpy(out + 4 * i, in + 4 * i, 4);
    out += count * sizeof(JVM::Saved);
    const Tail tail{last.pcbefore, last.spbefore, last.widebefore, 0, static_cast<uint16_t>(count)};
    std::memcpy(out, &tail, sizeof tail);
    h.used += count * sizeof(JVM::Saved) + sizeof tail;
    ++h.steps;
    ++now;
    if (now > latest) latest = now;
    // The spacing is a power of two (1024, doubled by each thinning), so the
    // test needs no division.
    if ((now & (every - 1)) == 0 && !checkpoints.count(now)) checkpoint(machine);
    if (h.used > halfsize) agelog();
}

void History::agelog() {
    current = 1 - current;
    halves[current].used = halves[current].steps = 0;
    logbase = now;
}

void History::undo(JVM& machine) {
    if (halves[current].steps == 0) {
        // Into the older half, which becomes the current one again.
        current = 1 - current;
        logbase -= halves[current].steps;
    }
    Half& h = halves[current];
    Tail tail;
    std::memcpy(&tail, h.data.get() + h.used - sizeof tail, sizeof tail);
    const size_t first = h.used - sizeof tail - tail.count * sizeof(JVM::Saved);
    // Old values go back last byte first, as the machine's own undo does, so
    // a byte written twice in one step gets its value from before the step.
    for (size_t i = h.used - sizeof tail; i > first; i -= sizeof(JVM::Saved)) {
        JVM::Saved saved;
        std::memcpy(&saved, h.data.get() + i - sizeof(JVM::Saved), sizeof saved);
        machine.loadedfile[saved.address] = saved.old;
    }
    h.used = first;
    --h.steps;
    if (h.steps == 0) logbase = now - 1;
    machine.pc = tail.pc;
    machine.sp = tail.sp;
    machine.wide = tail.wide;
    --now;
}

uint64_t History::checkpointbefore(uint64_t step) const {
    auto it = checkpoints.upper_bound(step);
    --it;  // step 0 is always there
    return it->first;
}

void History::restore(JVM& machine, uint64_t step) {
    if (step > latest) step = latest;
    if (step == now) return;
    if (step < now && step >= loggedfrom()) {
        while (now > step) undo(machine);
        return;
    }
    // From a checkpoint a little before the step, or from here when that is
    // nearer, forward.
    const uint64_t from = checkpointbefore(step > MARGIN ? step - MARGIN : 0);
    if (step < now || from > now) {
        const State& state = *checkpoints.at(from);
        std::memcpy(machine.loadedfile, state.image, IMAGESIZE);
        machine.pc = state.pc;
        machine.sp = state.sp;
        machine.wide = state.wide;
        now = from;
        droplog();
    }
    Hookless quiet(machine);
    while (now < step) {
        machine.step();
        record(machine);
    }
}

size_t History::memory() const {
    const size_t log = halves[0].data ? 2 * (halfsize + JVM::JOURNALSIZE * sizeof(JVM::Saved) + sizeof(Tail)) : 0;
    return checkpoints.size() * sizeof(State) + log;
}
