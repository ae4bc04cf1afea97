// The history of a machine; see history.h.
#include "history.h"

#include <cstring>

#include "screen.h"

History::History(size_t budget) : budget(budget) {
    // Each half holds its share and room for one more record of the most a
    // step logs. The halves are made when the first step is recorded: a
    // program that never steps (a trace, a quick look) pays nothing for them.
    halfsize = logbudget() / 2;
    logused = halfsize + 1;
}

void History::prepare() {
    if (halves[0].data) {
        agelog();
        return;
    }
    // Each half has room beyond its share for the largest record and for
    // the 16-byte moves that copy the entries, and it is not cleared: only
    // what record() writes is ever read, and untouched pages cost no memory.
    const size_t room = halfsize + JVM::JOURNALSIZE * sizeof(JVM::Saved) + sizeof(Tail) + 16;
    for (Half& h : halves) h.data.reset(new uint8_t[room]);
    logdata = halves[current].data.get();
    logused = 0;
}

void History::start(const JVM& machine) {
    for (auto& [step, state] : checkpoints) spare.push_back(std::move(state));
    checkpoints.clear();
    checkpointspacing = 1024;
    now = latest = 0;
    droplog();
    checkpoint(machine);
}

void History::droplog() {
    for (Half& h : halves) h.used = h.steps = 0;
    logused = logdata ? 0 : halfsize + 1;
    logbase = now;
}

void History::checkpoint(const JVM& machine) {
    std::unique_ptr<JVM::State> state;
    if (!spare.empty()) {
        state = std::move(spare.back());
        spare.pop_back();
    } else {
        state = std::make_unique<JVM::State>();
    }
    machine.save(*state);
    checkpoints[now] = std::move(state);
    if (checkpoints.size() * sizeof(JVM::State) > budget - logbudget()) thin();
}

// Every other checkpoint goes: those that are not on the doubled spacing.
// Step 0 is on every spacing, so it always stays.
void History::thin() {
    checkpointspacing *= 2;
    for (auto it = checkpoints.begin(); it != checkpoints.end();) {
        if (it->first % checkpointspacing != 0) {
            it = checkpoints.erase(it);
        } else {
            ++it;
        }
    }
    spare.clear();
}

// A step that wrote more bytes than the machine's log holds: a checkpoint
// of its own stands in for the log up to here.
void History::recordwhole(const JVM& machine) {
    ++now;
    droplog();
    checkpoints.erase(now);
    checkpoint(machine);
    if (now > latest) latest = now;
}

void History::checkpointhere(const JVM& machine) {
    if (!checkpoints.count(now)) checkpoint(machine);
}

void History::agelog() {
    halves[current].used = logused;
    halves[current].steps = now - logbase;
    current = 1 - current;
    logdata = halves[current].data.get();
    logused = 0;
    logbase = now;
}

void History::undo(JVM& machine) {
    if (now == logbase) {
        // The current half is empty: into the older one, which becomes the
        // current one again (the empty one is the older one now).
        current = 1 - current;
        logbase -= halves[current].steps;
        logdata = halves[current].data.get();
        logused = halves[current].used;
        halves[1 - current].used = halves[1 - current].steps = 0;  // the older one, empty
    }
    Tail tail;
    std::memcpy(&tail, logdata + logused - sizeof tail, sizeof tail);
    const size_t first = logused - sizeof tail - tail.count * sizeof(JVM::Saved);
    // Old values go back last byte first, as the machine's own undo does, so
    // a byte written twice in one step gets its value from before the step.
    for (size_t i = logused - sizeof tail; i > first; i -= sizeof(JVM::Saved)) {
        JVM::Saved saved;
        std::memcpy(&saved, logdata + i - sizeof(JVM::Saved), sizeof saved);
        machine.loadedfile[saved.address] = saved.old;
    }
    logused = first;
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
        machine.restore(*checkpoints.at(from));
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
    const size_t log = halves[0].data ? 2 * (halfsize + JVM::JOURNALSIZE * sizeof(JVM::Saved) + sizeof(Tail) + 16) : 0;
    return checkpoints.size() * sizeof(JVM::State) + log;
}
