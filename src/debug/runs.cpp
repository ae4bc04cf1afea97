// Moving in the history: a step back, a step brought back with its screen,
// and the runs forward (R, J beyond what has been reached, and the line steps
// N, S and F, which also stop at their goal) and backward (U), which stop
// where debugger.h says. A run backward is the history's own
// scan (History::scanback) with the debugger's stops as its predicate; R and
// U show their progress and wait between slices through one RunProgress.
//
// A run that a user watches (interactive) is a coroutine that runs in
// slices of about a thirtieth of a second: after each it puts its step count
// on the status row and waits between slices (console::betweenslices()), where
// the driver repaints and hands it the key that stops it, or none. A scripted
// run never waits: it ends at a stop or at its run limit, counted in steps.
//
// The run forward is the hot path of the debugger: a slice (runslice, not a
// coroutine, so that nothing of it lives in a coroutine's frame) steps and
// records every step inline, tests for a stop with per-byte tables, and
// looks at the clock only every 4096 steps. Where the panels are shown, the
// slice also hands their trail the steps that change its calls or output,
// and its count now and then (trail.h), so the end of a run does not replay
// its steps for them.
#include <chrono>

#include "debugger.h"
#include "opcodes.h"
#include "panels.h"
#include "places.h"
#include "screen.h"
#include "task.h"

void Debugger::showstep(uint64_t step) {
    screenshowsstep = step > 0;
    screenshowsfault = false;
    // The screen of a step as it first ran: what later steps drew where no
    // routine blanks goes. Only a pc from -32768 to -10000 reaches column 11
    // (sp never leaves 0..15000), and the step after such a pc faults, so in
    // a run of Enters the cell shows loading's blank unless the step shown
    // is itself the one that drew there, which its redraw does again.
    if (machine->drawing) {
        TextScreen& screen = console::screen();
        for (int i = 0; i < 2; ++i) {
            const int cell = (place::registers::ROW - 1) * TextScreen::COLS + RESIDUECOLUMNS[i] - 1;
            screen.ch[cell] = loadedresiduech[i];
            screen.attr[cell] = loadedresidueattr[i];
        }
        ++screen.version;
    }
    if (step == 0) {
        machinehistory.restore(*machine, 0);
        machine->drawloaded();
    } else {
        machinehistory.restore(*machine, step - 1);
        // The step runs again as Enter ran it, with the screen drawn.
        {
            Hookless drawn(*machine, true);
            machine->step();
        }
        machinehistory.record(*machine);
    }
    drawoverlay();
}

void Debugger::stepback() {
    if (screenshowsfault) {
        // A fault changed nothing: the machine is at the step the screen
        // showed before it, and that screen comes back first.
        statusmessage.clear();
        showstep(machinehistory.now);
        return;
    }
    if (machinehistory.now == 0) {
        statusmessage = "Already at step 0";
        drawstatus();
        return;
    }
    statusmessage.clear();
    showstep(machinehistory.now - 1);
}

bool Debugger::watchchanged(const JVM& jvm, Watch* which) const {
    if (watches.empty()) return false;
    // The machine's own list of what the step wrote, each byte once with its
    // value before the step.
    Written* all = writtenbytes.get();
    const int n = jvm.written(all, IMAGESIZE);
    for (int i = 0; i < n; ++i) {
        if (!watchedbyte[all[i].address] || all[i].old == all[i].now) continue;
        for (const Watch& w : watches)
            if (all[i].address >= w.first && all[i].address < w.first + w.count) {
                if (which) *which = w;
                break;
            }
        return true;
    }
    return false;
}

Debugger::Stop Debugger::stopafter(const JVM& jvm) const {
    if (jvm.pc >= 0 && jvm.pc < IMAGESIZE && breakpointbyte[jvm.pc]) return Stop::breakpoint;
    if (watchchanged(jvm, nullptr)) return Stop::watch;
    if (jvm.halted()) return Stop::halt;
    return Stop::none;
}

std::string Debugger::stopreason(Stop stop, const JVM& jvm) const {
    switch (stop) {
        case Stop::breakpoint: return "Breakpoint at " + std::to_string(jvm.pc);
        case Stop::watch: {
            Watch w{0, 0};
            watchchanged(jvm, &w);
            return "Watch " + std::to_string(w.first) + ".." + std::to_string(w.first + w.count - 1) + " changed";
        }
        case Stop::halt: return "Halted: the step at " + std::to_string(jvm.last.address) + " changed nothing";
        case Stop::fault: return "Stopped at a fault: nothing was changed";
        case Stop::start: return "At the start of the history";
        case Stop::key: return "Stopped by a key";
        case Stop::limit: return "Stopped at the run limit of " + std::to_string(runlimit) + " steps";
        case Stop::target: return "At step " + std::to_string(machinehistory.now);
        case Stop::line:
        case Stop::entered: {
            const DebugInfo::Line* line = debuginfo ? debuginfo->lineat(jvm.pc) : nullptr;
            if (!line) break;
            std::string text = "Line " + std::to_string(line->line) + " of " + debuginfo->files[line->file];
            const DebugInfo::Method* method = debuginfo->methodat(jvm.pc);
            if (stop == Stop::entered && method) text += ", in " + method->name;
            return text;
        }
        case Stop::returned: {
            // "Returned to main, line 9"; without a method, the address.
            const DebugInfo::Method* method = debuginfo ? debuginfo->methodat(jvm.pc) : nullptr;
            const DebugInfo::Line* line = debuginfo ? debuginfo->lineat(jvm.pc) : nullptr;
            std::string text = "Returned to " + (method ? method->name : std::to_string(jvm.pc));
            if (line) text += ", line " + std::to_string(line->line);
            else if (method) text += " at " + std::to_string(jvm.pc);
            return text;
        }
        case Stop::none: break;
    }
    return "";
}

// The progress of a run that a user watches, and when it waits: at most 30
// times a second the status row shows how far the run has come, and the run
// then waits between slices for the driver to repaint and hand it a key. R
// and U both ask it; the run decides how often.
class Debugger::RunProgress {
public:
    explicit RunProgress(Debugger& debugger) : debugger(debugger) {}
    // True when the slice is over: the status row then shows
    // `text(seconds)`, seconds being the time since the run began.
    template <class Text>
    bool due(Text&& text) {
        const auto now = Clock::now();
        if (now - shown < std::chrono::milliseconds(33)) return false;
        shown = now;
        const double seconds = std::chrono::duration<double>(now - begun).count();
        debugger.machine->drawing = true;
        debugger.drawstatusline(text(seconds));
        debugger.machine->drawing = false;
        return true;
    }

private:
    using Clock = std::chrono::steady_clock;
    Debugger& debugger;
    const Clock::time_point begun = Clock::now();
    Clock::time_point shown = begun;
};

// Forward from here until a stop, or until step `target`.
Task<void> Debugger::runforward(uint64_t target) {
    NoGoal none;
    co_await runforward(target, none);
}

namespace {

// A run's goal, with the panels' trail following the steps as the run takes
// them (Trail::noted, Trail::caughtup): where the panels are shown, the
// run's end then costs the trail no replay of the run's steps.
template <class Goal>
struct Trailed {
    Goal& goal;
    Trail& trail;
    auto reached(const JVM& jvm) { return goal.reached(jvm); }
};
template <class Goal>
constexpr bool trailed = false;
template <class Goal>
constexpr bool trailed<Trailed<Goal>> = true;

}  // namespace

// Steps of a run forward, quietly, until a stop, or until the slice is over
// (Stop::none): its status row is due again.
template <class Goal>
Debugger::Stop Debugger::runslice(uint64_t target, Goal& goal, uint64_t& taken, RunProgress& progress) {
    JVM& jvm = *machine;
    for (;;) {
        if (jvm.step()) return Stop::fault;
        machinehistory.record(jvm);
        if constexpr (trailed<Goal>) {
            if (goal.trail.notable(jvm.last)) goal.trail.noted(jvm, machinehistory.now);
            else if ((machinehistory.now & 4095) == 0) goal.trail.caughtup(jvm, machinehistory.now);
        }
        ++taken;
        Stop stop = stopafter(jvm);
        if (stop != Stop::none) return stop;
        stop = goal.reached(jvm);
        if (stop != Stop::none) return stop;
        if (machinehistory.now >= target) return Stop::target;
        if (!interactive && taken >= runlimit) return Stop::limit;
        if (interactive && (taken & 4095) == 0 && progress.due([&](double seconds) {
                return "Running: step " + std::to_string(machinehistory.now) + ", " +
                       std::to_string(static_cast<uint64_t>(taken / seconds)) + " steps/s (any key stops)";
            }))
            return Stop::none;
    }
}

// ... or until the goal says it is reached. A run without a goal (R, J)
// asks one that is never reached, which costs it nothing.
template <class Goal>
Task<void> Debugger::runforward(uint64_t target, Goal& goal) {
    JVM& jvm = *machine;
    Stop stop = Stop::none;
    std::string why;
    uint64_t taken = 0;
    statusholdsrow = true;
    tellsharedrow();
    RunProgress progress(*this);
    // The panels' trail follows the run where they are shown and it stands
    // where the run begins (it does once they have been drawn).
    const bool following = panel::shown(console::screen()) && trail.at(machinehistory.now);
    Trailed<Goal> trailedgoal{goal, trail};
    {
        Hookless quiet(jvm);
        for (;;) {
            stop = following ? runslice(target, trailedgoal, taken, progress) : runslice(target, goal, taken, progress);
            if (following) trail.caughtup(jvm, machinehistory.now);
            if (stop != Stop::none) break;
            // Between slices: a key that came meanwhile stops the run (and is
            // dropped).
            if (co_await console::betweenslices() >= 0) {
                stop = Stop::key;
                break;
            }
        }
        why = stopreason(stop, jvm);
    }
    statusmessage = why;
    if (stop == Stop::fault) {
        // The fault as Enter shows it: the step runs again and is undone again.
        {
            Hookless drawn(jvm, true);
            jvm.step();
        }
        screenshowsstep = true;
        screenshowsfault = true;
        drawoverlay();
        co_return;
    }
    if (stop == Stop::target) {
        showstep(target);
        statusmessage = stopreason(Stop::target, jvm);
        if (statusshown || extended) drawstatus();
        co_return;
    }
    showstep(machinehistory.now);
}

// The step's screen with its panels: called outside the key loop (as an
// image loads), it has no key hook after it to draw them.
Task<void> Debugger::showstepat(uint64_t step) {
    if (!machine) co_return;
    if (step <= machinehistory.latest) {
        showstep(step);
        drawpanels();
        co_return;
    }
    if (machinehistory.now < machinehistory.latest) {
        Hookless quiet(*machine);
        machinehistory.restore(*machine, machinehistory.latest);
    }
    co_await runforward(step);
    // Nothing to tell: the screen is the step's own, as Enter left it.
    statusmessage.clear();
    statusholdsrow = false;
    if (statusshown || extended) drawstatus();
    drawpanels();
    tellsharedrow();
}

// Backward from here: the last step before this one at which a run forward
// would have stopped. The history scans back, segment by segment; the
// debugger says which steps stop a run, and ends the scan at its limit, or
// at the end of a slice, where the run waits: a key stops it, or the scan
// goes on from the segment it ended at.
Task<void> Debugger::runbackward() {
    JVM& jvm = *machine;
    if (machinehistory.now == 0) {
        statusmessage = "Already at step 0";
        drawstatus();
        co_return;
    }
    std::string why;
    Stop interruption = Stop::none;
    statusholdsrow = true;
    tellsharedrow();
    RunProgress progress(*this);
    const auto stopsrun = [&](const JVM& stepped) {
        const Stop stop = stopafter(stepped);
        if (stop == Stop::none) return false;
        why = stopreason(stop, stepped);
        return true;
    };
    const auto interrupted = [&](uint64_t first, uint64_t scanned) {
        if (!interactive && scanned >= runlimit) {
            interruption = Stop::limit;
            return true;
        }
        if (interactive && progress.due([&](double) { return "Running back: step " + std::to_string(first); })) {
            interruption = Stop::none;  // the slice is over
            return true;
        }
        return false;
    };
    History::Scan scan = machinehistory.scanback(jvm, stopsrun, interrupted);
    while (scan.end == History::Scan::End::interrupted && interruption == Stop::none) {
        if (co_await console::betweenslices() >= 0) {
            interruption = Stop::key;
            break;
        }
        // On from the segment the scan ended at: the steps before it.
        {
            Hookless quiet(jvm);
            machinehistory.restore(jvm, scan.step + 1);
        }
        scan = machinehistory.scanback(jvm, stopsrun, interrupted);
    }
    if (scan.end == History::Scan::End::start) why = stopreason(Stop::start, jvm);
    else if (scan.end == History::Scan::End::interrupted) why = stopreason(interruption, jvm);
    statusmessage = why;
    showstep(scan.step);
}

// After each step of a line step that did not fault: whether it has reached
// its goal. Calls and returns are JSRs and RETs: `depth` counts how many
// calls deep control is from where the step began (below 0: back in a
// caller), so a recursive call of the same method is a call all the same.
// Code without a line (what the translation added, a runtime routine) is
// run through as part of the line that called or jumped into it. A step that
// begins in such code (the program's start-up code before main, a routine
// entered by Enter) has no line to leave: N, S and F alike stop at the first
// step that reaches a line, in whichever method, so that the first N of a
// translated program stops on main's first line.
Debugger::Stop Debugger::LineGoal::reached(const JVM& jvm) {
    if (jvm.last.opcode == OP_JSR) ++depth;
    else if (jvm.last.opcode == OP_RET) --depth;
    if (map && line == 0 && !map->lines.empty()) {
        if (!map->lineat(jvm.pc)) return Stop::none;
        return depth > 0 ? Stop::entered : depth < 0 ? Stop::returned : Stop::line;
    }
    if (kind == LineStep::out) {
        // Without a map nothing says which RET leaves the method: the next one.
        if (!map) return jvm.last.opcode == OP_RET ? Stop::returned : Stop::none;
        return depth < 0 ? Stop::returned : Stop::none;
    }
    if (kind == LineStep::over && depth > 0) return Stop::none;
    if (kind == LineStep::over && depth < 0) return Stop::returned;
    const DebugInfo::Line* now = map->lineat(jvm.pc);
    if (!now) return Stop::none;
    const bool sameline = now->file == file && now->line == line;
    // S stops on the first line of a method it called, or of a caller it went
    // back to, even when that line has the number it began on.
    if (depth > 0) return Stop::entered;
    if (depth < 0) return Stop::returned;
    return sameline ? Stop::none : Stop::line;
}

Task<void> Debugger::linestep(LineStep kind) {
    const DebugInfo* map = debuginfo ? &*debuginfo : nullptr;
    if (kind != LineStep::out && (!map || map->lines.empty())) {
        // No lines to step by: one instruction, exactly as Enter takes it.
        const bool faulted = machine->step().has_value();
        statusmessage = faulted ? stopreason(Stop::fault, *machine)
                        : map   ? "No source lines in the map: one instruction stepped"
                                : "No debug map: one instruction stepped";
        drawstatus();
        co_return;
    }
    LineGoal goal{kind, map};
    if (const DebugInfo::Line* from = map ? map->lineat(machine->pc) : nullptr) {
        goal.file = from->file;
        goal.line = from->line;
    }
    co_await runforward(UINT64_MAX, goal);
}
