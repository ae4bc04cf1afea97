// The debugger's hooks into each machine and its keys: the table of the
// keys (codes, handler, help line) that onkey() looks a key up in and the
// help screen lists, the handlers, and the few keys that only move the
// memory window, switch the view or set the marks. Runs and going back are
// in runs.cpp, the prompts in prompts.cpp, the status row and the marks'
// colours in status.cpp, the help screen in help.cpp.
//
// Everything the debugger draws goes through the console functions of
// screen.h, like the classic screen's own routines, and only after them.
#include "debugger.h"

#include <algorithm>
#include <type_traits>

#include "extended.h"
#include "programinput.h"
#include "places.h"
#include "screen.h"

Debugger::Debugger() : breakpointbyte(IMAGESIZE, 0), watchedbyte(IMAGESIZE, 0) {}

MachineHooks Debugger::hooks() {
    MachineHooks machinehooks;
    machinehooks.context = this;
    machinehooks.onloaded = &Debugger::loadedhook;
    machinehooks.onstep = &Debugger::stephook;
    machinehooks.onkey = &Debugger::keyhook;
    machinehooks.onopenfailure = &Debugger::openfailedhook;
    return machinehooks;
}

Task<void> Debugger::loadedhook(JVM& machine, void* self) {
    Debugger& debugger = *static_cast<Debugger*>(self);
    debugger.machine = &machine;
    debugger.machinehistory = History(debugger.budget);
    debugger.machinehistory.start(machine);
    debugger.screenshowsstep = false;
    debugger.screenshowsfault = false;
    if (machine.drawing) {
        const TextScreen& screen = console::screen();
        for (int i = 0; i < 2; ++i) {
            debugger.loadedresiduech[i] = screen.charat(RESIDUECOLUMNS[i], place::registers::ROW);
            debugger.loadedresidueattr[i] = screen.attrat(RESIDUECOLUMNS[i], place::registers::ROW);
        }
    }
    if (debugger.statusshown) debugger.statusmessage = "New image loaded";
    // Each image has its own map, or none.
    debugger.debuginfo.reset();
    debugger.mappath.clear();
    const std::string map =
        debugger.readmap ? debugger.readmap(machine, debugger.mapcontext, debugger.debuginfo) : "";
    // The program's input goes into the image before anything looks at it:
    // it is part of the state the history starts from.
    if (debugger.input && debugger.debuginfo && debugger.debuginfo->input) {
        std::string why;
        if (placeinput(machine.loadedfile, *debugger.debuginfo, *debugger.input, why)) {
            debugger.machinehistory = History(debugger.budget);
            debugger.machinehistory.start(machine);
        } else {
            debugger.statusmessage = "The input is not placed: " + why;
        }
    }
    // The map's source files are read once for each image: their text from
    // the map, or from the map's folder (which names them) and then the
    // image's.
    debugger.source = SourceInfo{};
    std::string sourcewarning;
    if (debugger.debuginfo) {
        auto folderof = [](const std::string& path) {
            const size_t slash = path.rfind('/');
            return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
        };
        std::vector<std::string> folders;
        if (!debugger.mappath.empty()) folders.push_back(folderof(debugger.mappath));
        if (folders.empty() || folders[0] != folderof(machine.loadedpath)) folders.push_back(folderof(machine.loadedpath));
        debugger.source = loadsources(*debugger.debuginfo, folders, sourcewarning);
        if (!sourcewarning.empty() && debugger.warninglines)
            *debugger.warninglines += "jvmstep: " + sourcewarning + "\n";
    }
    debugger.trail.start(machine, debugger.map());
    debugger.panels.forget();
    // The map's own warning comes first: with it, the map is not read.
    std::string said = map;
    if (said.empty() && !sourcewarning.empty()) {
        said = sourcewarning;
        said[0] = static_cast<char>(said[0] - 'a' + 'A');
    }
    if (!said.empty() && debugger.extended) {
        debugger.statusmessage = said;
        debugger.statusholdsrow = true;
    }
    // Each image is predicted afresh; predict mode shows its score from the start.
    debugger.predictions.clear();
    debugger.pendingquestion.reset();
    if (debugger.predict) debugger.statusshown = true;
    if (debugger.statusshown || debugger.extended || !debugger.breakpoints.empty() || !debugger.watches.empty())
        debugger.drawoverlay();
    debugger.drawpanels();
    debugger.tellsharedrow();
    co_return;
}

// A name at the driver's file-name prompt did not open: in the extended view
// the status row says why while the prompt asks again (the classic view
// stays silent).
void Debugger::openfailedhook(JVM&, const std::string& name, const std::string& why, void* self) {
    Debugger& debugger = *static_cast<Debugger*>(self);
    // The machine the debugger knew is gone: this one is being made and has
    // not loaded an image yet.
    debugger.machine = nullptr;
    if (!debugger.extended) return;
    debugger.statusmessage = name.empty() ? "Cannot open: " + why : "Cannot open '" + name + "': " + why;
    debugger.statusshown = true;
    debugger.statusholdsrow = true;  // on 80x24 the reason takes the row the narration shares
    debugger.drawstatusline(debugger.statusmessage);
    debugger.tellsharedrow();
}

void Debugger::stephook(JVM& machine, const StepRecord& record, void* self) {
    Debugger& debugger = *static_cast<Debugger*>(self);
    if (&machine != debugger.machine) return;
    debugger.screenshowsstep = true;
    debugger.screenshowsfault = record.fault.has_value();
    if (!record.fault) {
        // Enter after a step back goes forward along the same history.
        debugger.machinehistory.record(machine);
    }
    if (debugger.pendingquestion) {
        // Predict mode: the verdict on the answer typed before this step.
        debugger.statusmessage = debugger.judgequestion(*debugger.pendingquestion, machine, record);
        debugger.pendingquestion.reset();
        debugger.statusshown = true;
        debugger.statusholdsrow = true;
        debugger.drawoverlay();
    } else if (debugger.statusshown || debugger.extended || !debugger.breakpoints.empty() ||
               !debugger.watches.empty()) {
        if (debugger.statusshown) debugger.statusmessage.clear();
        debugger.drawoverlay();
    }
    debugger.drawpanels();
}

Task<bool> Debugger::keyhook(JVM& machine, int key, void* self) {
    Debugger& debugger = *static_cast<Debugger*>(self);
    if (&machine != debugger.machine) co_return false;
    // What the last key had to say stands until this one.
    debugger.statusholdsrow = false;
    const bool taken = co_await debugger.onkey(key);
    if (taken && debugger.machine) debugger.drawpanels();
    debugger.tellsharedrow();
    co_return taken;
}

// ---------------------------------------------------------------- the keys

// What a key that answers on the status row does around its work: the row
// comes up, and when the key had something to say (a refusal, an answer) it
// holds the row that an 80x24 terminal shares until the next key. The
// action is a prompt that awaits its keys, or takes none.
template <auto action>
Task<bool> Debugger::answering() {
    statusshown = true;
    if constexpr (std::is_same_v<decltype((this->*action)()), Task<void>>) co_await (this->*action)();
    else (this->*action)();
    statusholdsrow = !statusmessage.empty();
    co_return true;
}

// R and U: a run always says why it stopped.
Task<bool> Debugger::runkey() {
    statusshown = true;
    co_await runforward(UINT64_MAX);
    statusholdsrow = true;
    co_return true;
}

Task<bool> Debugger::runbackkey() {
    statusshown = true;
    co_await runbackward();
    statusholdsrow = true;
    co_return true;
}

// N, S and F: runs that say where they stopped.
template <Debugger::LineStep kind>
Task<bool> Debugger::linestepkey() {
    statusshown = true;
    co_await linestep(kind);
    statusholdsrow = true;
    co_return true;
}

// The arrows, Page Up, Page Down and Home move the memory window without
// bringing up the status row.
template <int by>
Task<bool> Debugger::windowkey() {
    movewindow(by);
    co_return true;
}

// G: the classic prompt when the view is the classic one; the marks and the
// view go back on the panel it redraws.
Task<bool> Debugger::memorykey() {
    if (extended) {
        co_await memoryprompt();
        co_return true;
    }
    if (breakpoints.empty() && watches.empty() && !statusshown) co_return false;
    co_await machine->memmanager();
    drawoverlay();
    co_return true;
}

// O: the key loop's own, but for the extended view's editable prompt.
Task<bool> Debugger::openkey() {
    if (!extended) co_return false;
    co_await openprompt();
    statusholdsrow = !statusmessage.empty();
    co_return true;
}

Task<bool> Debugger::helpkey() {
    co_await help();
    co_return true;
}

Task<bool> Debugger::outputkey() {
    co_await outputpage();
    co_return true;
}

// The keys in the order of the help screen.
const Debugger::Key Debugger::keytable[] = {
    {{13}, &Debugger::enterkey, "  Enter          run the instruction at pc", true},
    {{'G'}, &Debugger::memorykey, "  G              move the memory window to an address", true},
    {{'O'}, &Debugger::openkey, "  O              open another image (asks first)", true},
    {{27}, nullptr, "  Esc            leave (asks first)", true},
    {{8, 127, 'B'}, &Debugger::answering<&Debugger::stepback>, "  Backspace, Delete or B   step back one step", false},
    {{'R'}, &Debugger::runkey, "  R              run forward to a breakpoint, a watch, a fault or a halt", false},
    {{'U'}, &Debugger::runbackkey, "  U              run backward to the same stops, or to step 0", false},
    {{'N'}, &Debugger::linestepkey<Debugger::LineStep::over>,
     "  N, S, F        next source line: over calls, into them; F: until it returns", false},
    {{'S'}, &Debugger::linestepkey<Debugger::LineStep::into>, nullptr, false},
    {{'F'}, &Debugger::linestepkey<Debugger::LineStep::out>, nullptr, false},
    {{'J'}, &Debugger::answering<&Debugger::gotostep>,
     "  J              go to a step of the history (a later one runs forward)", false},
    {{'K'}, &Debugger::answering<&Debugger::breakpointprompt>,
     "  K              breakpoint on or off: ADDRESS, FILE:LINE or :LINE (empty: pc)", false},
    {{'W'}, &Debugger::answering<&Debugger::watchprompt>,
     "  W              set or clear a watch: ADDRESS or ADDRESS,COUNT (4 bytes)", false},
    {{'X'}, &Debugger::answering<&Debugger::toggleview>,
     "  X, Q           the extended view on or off; Q: predict each step first", false},
    {{'Q'}, &Debugger::answering<&Debugger::togglepredict>, nullptr, false},
    {{keycode::up}, &Debugger::windowkey<-16>, "  Up, Down       memory window 16 bytes back or on", false},
    {{keycode::down}, &Debugger::windowkey<16>, nullptr, false},
    {{keycode::pgup}, &Debugger::windowkey<-208>, "  PgUp, PgDn     memory window 208 bytes back or on", false},
    {{keycode::pgdn}, &Debugger::windowkey<208>, nullptr, false},
    {{keycode::home}, &Debugger::windowkey<0>, "  Home           memory window at the row that holds pc", false},
    {{'P'}, &Debugger::outputkey, "  P              the program's output up to this step (any key goes back)", false},
    {{'H', '?'}, &Debugger::helpkey, "  H or ?         this help", false},
};

std::span<const Debugger::Key> Debugger::keys() { return keytable; }

Task<bool> Debugger::onkey(int key) {
    // Upper and lower case are the same key.
    const int code = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    for (const Key& row : keytable) {
        for (int c : row.codes) {
            if (c == 0) break;
            if (c != code) continue;
            if (!row.handler) co_return false;
            co_return co_await (this->*row.handler)();
        }
    }
    co_return false;
}

void Debugger::movewindow(int by) {
    int where = by == 0 ? machine->pc - (machine->pc % 16 + 16) % 16 : machine->wherethemem + by;
    machine->wherethemem = static_cast<int16_t>(static_cast<uint16_t>(where));
    machine->drawtable(machine->wherethemem);
    drawoverlay();
}

void Debugger::toggleview() {
    extended = !extended;
    if (!extended) view.clear(console::screen());
    statusmessage = extended ? "Extended view on" : "Extended view off";
    drawoverlay();
}

void Debugger::drawpanels() {
    TextScreen& screen = console::screen();
    if (!machine || !machine->drawing) return;
    panelclears = screen.clears;
    if (!panel::shown(screen)) return;
    const bool afterstep = screenshowsstep && !screenshowsfault;
    trail.follow(*machine, machinehistory.now, afterstep);
    panels.draw(*machine, afterstep, &source, trail.panels(), screen);
}

void Debugger::redrawpanels() {
    if (console::screen().clears == panelclears) drawpanels();
}

void Debugger::rebuildmarks() {
    std::fill(breakpointbyte.begin(), breakpointbyte.end(), 0);
    std::fill(watchedbyte.begin(), watchedbyte.end(), 0);
    for (int b : breakpoints) breakpointbyte[b] = 1;
    for (const Watch& w : watches)
        for (int a = w.first; a < w.first + w.count; ++a) watchedbyte[a] = 1;
}
