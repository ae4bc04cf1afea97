// The history of a machine; see history.h.
#include "history.h"

#include <cstring>

#include "screen.h"

History::History(size_t budget) : budget(budget) {}

void History::start(const JVM& machine) {
    for (auto& [step, state] : checkpoints) spare.push_back(std::move(state));
    checkpoints.clear();
    every = 1024;
    now = latest = 0;
    droplog();
    checkpoint(machine);
}

void History::droplog() {
    entries.clear();
    bytes.clear();
    olderentries.clear();
    olderbytes.clear();
    logbase = olderbase = now;
    logused = 0;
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
    const size_t first = bytes.size();
    entries.push_back(Entry{last.pcbefore, last.spbefore, last.widebefore, static_cast<uint32_t>(first)});
    // The machine's own undo log entries, copied as they are: one copy for
    // the whole step instead of re-packing each written byte.
    const size_t count = static_cast<size_t>(machine.journaled);
    const uint8_t* log = reinterpret_cast<const uint8_t*>(machine.journal);
    bytes.insert(bytes.end(), log, log + count * sizeof(JVM::Saved));
    ++now;
    if (now > latest) latest = now;
    // The spacing is a power of two (1024, doubled by each thinning), so the
    // test needs no division.
    if ((now & (every - 1)) == 0 && !checkpoints.count(now)) checkpoint(machine);
    // Counted here rather than read back from the vectors: their sizes were
    // only just stored, and loading them again at once stalls the processor.
    logused += sizeof(Entry) + count * sizeof(JVM::Saved);
    if (logused > logbudget() / 2) agelog();
}

void History::agelog() {
    std::swap(entries, olderentries);
    std::swap(bytes, olderbytes);
    entries.clear();
    bytes.clear();
    olderbase = logbase;
    logbase = now;
    logused = 0;
}

void History::undo(JVM& machine) {
    if (entries.empty()) {
        // Into the older half, which becomes the current one again.
        std::swap(entries, olderentries);
        std::swap(bytes, olderbytes);
        olderentries.clear();
        olderbytes.clear();
        logbase = olderbase;
        logused = bytes.size() + entries.size() * sizeof(Entry);
    }
    const Entry entry = entries.back();
    entries.pop_back();
    logused -= sizeof(Entry) + (bytes.size() - entry.first);
    // Old values go back last byte first, as the machine's own undo does, so
    // a byte written twice in one step gets its value from before the step.
    for (size_t i = bytes.size(); i > entry.first; i -= sizeof(JVM::Saved)) {
        JVM::Saved saved;
        std::memcpy(&saved, &bytes[i - sizeof(JVM::Saved)], sizeof saved);
        machine.loadedfile[saved.address] = saved.old;
    }
    bytes.resize(entry.first);
    machine.pc = entry.pc;
    machine.sp = entry.sp;
    machine.wide = entry.wide;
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
    const bool drawing = console::drawing;
    console::drawing = false;
    const MachineHooks hooks = machine.hooks;
    machine.hooks.onstep = nullptr;
    while (now < step) {
        machine.step();
        record(machine);
    }
    machine.hooks = hooks;
    console::drawing = drawing;
}

size_t History::memory() const {
    return checkpoints.size() * sizeof(State) + bytes.capacity() + entries.capacity() * sizeof(Entry) +
           olderbytes.capacity() + olderentries.capacity() * sizeof(Entry);
}
