// The debugger; see debugger.h. Everything it draws goes through the console
// functions of screen.h, like the design's own routines.
#include "debugger.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "extended.h"
#include "prompt.h"
#include "screen.h"

namespace {

constexpr int STATUSROW = 23;
constexpr int PROMPTCOLUMN = 22;
constexpr int PROMPTROW = 15;
constexpr int PROMPTWIDTH = 18;  // "Where:" and its 12 blanks
constexpr int PROMPTCOLOUR = 4;
// Row 5's cells just after the pc and sp fields, where a six-character value
// ends ("-32768").
constexpr int RESIDUECOLUMNS[2] = {11, 75};

std::string plural(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

bool promptnumber(const std::string& digits, bool wraps16, int64_t& value) {
    if (digits.empty()) return false;
    int64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        if (wraps16) {
            v = static_cast<int16_t>(static_cast<uint16_t>(v * 10 + (c - '0')));
        } else {
            if (v > (INT64_MAX - 9) / 10) return false;
            v = v * 10 + (c - '0');
        }
    }
    value = v;
    return true;
}

bool wholenumber(const std::string& text, int64_t& value) {
    const size_t digits = text.size() - (!text.empty() && text[0] == '-');
    if (digits == 0 || digits > 18) return false;
    int64_t v = 0;
    for (size_t i = text.size() - digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        v = v * 10 + (text[i] - '0');
    }
    value = text[0] == '-' ? -v : v;
    return true;
}

std::string fitstatus(const std::string& text, size_t width) {
    if (text.size() <= width || width < 4) return text.substr(0, width);
    // The last blank that leaves room for "...", and no blank or mark
    // before the "...".
    size_t end = width - 3;
    while (end > 0 && text[end] != ' ') --end;
    if (end == 0) {
        // One word longer than the row: cut it, but not between two digits.
        end = width - 3;
        while (end > 1 && std::isdigit(static_cast<unsigned char>(text[end - 1])) &&
               std::isdigit(static_cast<unsigned char>(text[end])))
            --end;
    }
    while (end > 0 && std::strchr(" ,;:|", text[end - 1])) --end;
    return text.substr(0, end) + "...";
}

Debugger::Debugger() : breakpointbyte(IMAGESIZE, 0), watchedbyte(IMAGESIZE, 0), writtenbytes(IMAGESIZE) {}

int Debugger::sharedrow() const { return !extended || statusholdsrow || !screenshowsstep ? 23 : 22; }

void Debugger::tellsharedrow() {
    const int row = sharedrow();
    if (row == lastsharedrow) return;
    lastsharedrow = row;
    if (sharedrowchanged) sharedrowchanged(row);
}

MachineHooks Debugger::hooks() {
    MachineHooks machinehooks;
    machinehooks.context = this;
    machinehooks.onloaded = &Debugger::loadedhook;
    machinehooks.onstep = &Debugger::stephook;
    machinehooks.onkey = &Debugger::keyhook;
    machinehooks.onopenfailure = &Debugger::openfailedhook;
    return machinehooks;
}

void Debugger::loadedhook(JVM& machine, void* self) {
    Debugger& debugger = *static_cast<Debugger*>(self);
    debugger.machine = &machine;
    debugger.machinehistory = History(debugger.budget);
    debugger.machinehistory.start(machine);
    debugger.screenshowsstep = false;
    debugger.screenshowsfault = false;
    if (console::drawing) {
        const TextScreen& screen = console::screen();
        for (int i = 0; i < 2; ++i) {
            debugger.loadedresiduech[i] = screen.charat(RESIDUECOLUMNS[i], 5);
            debugger.loadedresidueattr[i] = screen.attrat(RESIDUECOLUMNS[i], 5);
        }
    }
    if (debugger.statusshown) debugger.statusmessage = "New image loaded";
    if (debugger.statusshown || debugger.extended || !debugger.breakpoints.empty() || !debugger.watches.empty()) debugger.drawoverlay();
    debugger.tellsharedrow();
}

// A name at the driver's file-name prompt did not open: in the extended view
// the status row says why while the prompt asks again (the design's view
// stays silent).
void Debugger::openfailedhook(JVM&, const std::string& name, const std::string& why, void* self) {
    Debugger& debugger = *static_cast<Debugger*>(self);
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
    if (debugger.statusshown || debugger.extended || !debugger.breakpoints.empty() || !debugger.watches.empty()) {
        if (debugger.statusshown) debugger.statusmessage.clear();
        debugger.drawoverlay();
    }
}

bool Debugger::keyhook(JVM& machine, int key, void* self) {
    Debugger& debugger = *static_cast<Debugger*>(self);
    if (&machine != debugger.machine) return false;
    // What the last key had to say stands until this one.
    debugger.statusholdsrow = false;
    const bool taken = debugger.onkey(key);
    debugger.tellsharedrow();
    return taken;
}

// What a key that answers on the status row does around its work: the row
// comes up, and when the key had something to say (a refusal, an answer) it
// holds the row that an 80x24 terminal shares until the next key.
template <void (Debugger::*action)()>
bool Debugger::answering() {
    statusshown = true;
    (this->*action)();
    statusholdsrow = !statusmessage.empty();
    return true;
}

// R and U: a run always says why it stopped.
bool Debugger::runkey() {
    statusshown = true;
    runforward(UINT64_MAX);
    statusholdsrow = true;
    return true;
}

bool Debugger::runbackkey() {
    statusshown = true;
    runbackward();
    statusholdsrow = true;
    return true;
}

// The arrows, Page Up, Page Down and Home move the memory window without
// bringing up the status row.
template <int by>
bool Debugger::windowkey() {
    movewindow(by);
    return true;
}

// G: the design's prompt when the view is the design's; the marks and the
// view go back on the panel it redraws.
bool Debugger::memorykey() {
    if (extended) {
        memoryprompt();
        return true;
    }
    if (breakpoints.empty() && watches.empty() && !statusshown) return false;
    machine->memmanager();
    drawoverlay();
    return true;
}

// O: the key loop's own, but for the extended view's editable prompt.
bool Debugger::openkey() {
    if (!extended) return false;
    openprompt();
    statusholdsrow = !statusmessage.empty();
    return true;
}

bool Debugger::helpkey() {
    help();
    return true;
}

// The keys in the order of the help screen.
const Debugger::Key Debugger::keytable[] = {
    {{13}, nullptr, "  Enter          run the instruction at pc", true},
    {{'G'}, &Debugger::memorykey, "  G              move the memory window to an address", true},
    {{'O'}, &Debugger::openkey, "  O              open another image (asks first)", true},
    {{27}, nullptr, "  Esc            leave (asks first)", true},
    {{8, 127, 'B'}, &Debugger::answering<&Debugger::stepback>, "  Backspace, Delete or B   step back one step", false},
    {{'R'}, &Debugger::runkey, "  R              run forward to a breakpoint, a watch, a fault or a halt", false},
    {{'U'}, &Debugger::runbackkey, "  U              run backward to the same stops, or to step 0", false},
    {{'J'}, &Debugger::answering<&Debugger::gotostep>,
     "  J              go to a step of the history (a later one runs forward)", false},
    {{'K'}, &Debugger::answering<&Debugger::breakpointprompt>,
     "  K              set or clear a breakpoint (nothing typed: at pc)", false},
    {{'W'}, &Debugger::answering<&Debugger::watchprompt>,
     "  W              set or clear a watch: ADDRESS or ADDRESS,COUNT (4 bytes)", false},
    {{'X'}, &Debugger::answering<&Debugger::toggleview>, "  X              the extended view on or off", false},
    {{keycode::up}, &Debugger::windowkey<-16>, "  Up, Down       memory window 16 bytes back or on", false},
    {{keycode::down}, &Debugger::windowkey<16>, nullptr, false},
    {{keycode::pgup}, &Debugger::windowkey<-208>, "  PgUp, PgDn     memory window 208 bytes back or on", false},
    {{keycode::pgdn}, &Debugger::windowkey<208>, nullptr, false},
    {{keycode::home}, &Debugger::windowkey<0>, "  Home           memory window at the row that holds pc", false},
    {{'H', '?'}, &Debugger::helpkey, "  H or ?         this help", false},
};

std::span<const Debugger::Key> Debugger::keys() { return keytable; }

std::string keyname(int code) {
    switch (code) {
        case 8: return "Backspace";
        case 13: return "Enter";
        case 27: return "Esc";
        case 127: return "Delete";
        case keycode::up: return "Up";
        case keycode::down: return "Down";
        case keycode::pgup: return "Page Up";
        case keycode::pgdn: return "Page Down";
        case keycode::home: return "Home";
        default: break;
    }
    if (code > ' ' && code < 127) return std::string(1, static_cast<char>(code));
    return "key " + std::to_string(code);
}

bool Debugger::onkey(int key) {
    // Upper and lower case are the same key.
    const int code = key >= 'a' && key <= 'z' ? key - 'a' + 'A' : key;
    for (const Key& row : keytable) {
        for (int c : row.codes) {
            if (c == 0) break;
            if (c == code) return row.handler && (this->*row.handler)();
        }
    }
    return false;
}

// ---------------------------------------------------------------- drawing

void Debugger::drawoverlay() {
    drawmarks();
    if (extended) drawextended(*machine, screenshowsstep);
    if (statusshown || extended) drawstatus();
    tellsharedrow();
}

// The bytes of breakpoints and watches in the memory panel, in their colours.
void Debugger::drawmarks() {
    if (!console::drawing || (breakpoints.empty() && watches.empty())) return;
    TextScreen& screen = console::screen();
    const int where = machine->wherethemem;
    for (int k = 0; k < 13; ++k) {
        for (int j = 0; j < 16; ++j) {
            const int address = where + 16 * k + j;
            if (address < 0 || address >= IMAGESIZE) continue;
            int colour = breakpointbyte[address] ? BREAKCOLOUR : watchedbyte[address] ? WATCHCOLOUR : -1;
            if (colour < 0) continue;
            const int cell = (9 + k - 1) * TextScreen::COLS + (8 + 3 * j - 1);
            screen.attr[cell] = screen.attr[cell + 1] = static_cast<uint8_t>(colour);
        }
    }
    ++screen.version;
}

void Debugger::drawstatusline(const std::string& text) {
    if (!console::drawing) return;
    console::textcolor(STATUSCOLOUR);
    console::gotoxy(1, STATUSROW);
    std::string line = fitstatus(text, TextScreen::COLS);
    line.resize(TextScreen::COLS, ' ');
    console::cwrite(line.data(), TextScreen::COLS);
}

void Debugger::drawstatus() {
    std::string text = "Step " + std::to_string(machinehistory.now);
    if (machinehistory.latest > machinehistory.now) text += " of " + std::to_string(machinehistory.latest);
    text += " | " + plural(breakpoints.size(), "breakpoint", "breakpoints");
    text += " | " + plural(watches.size(), "watch", "watches");
    if (!statusmessage.empty()) text += " | " + statusmessage;
    // The standard frame's key bar names only its own keys: in the extended
    // view the status row says where the others are, when it has room.
    else if (extended) text += " | H: help";
    // A long message keeps the step and gives up the counts; one longer still
    // (a command to type, a name) takes the whole row.
    if (text.size() > static_cast<size_t>(TextScreen::COLS)) text = "Step " + std::to_string(machinehistory.now) + " | " + statusmessage;
    if (text.size() > static_cast<size_t>(TextScreen::COLS)) text = statusmessage;
    drawstatusline(text);
}

// ---------------------------------------------------------------- moving in the history

void Debugger::showstep(uint64_t step) {
    screenshowsstep = step > 0;
    screenshowsfault = false;
    // The screen of a step as it first ran: what later steps drew where no
    // routine blanks goes. Only a pc from -32768 to -10000 reaches column 11
    // (sp never leaves 0..15000), and the step after such a pc faults, so in
    // a run of Enters the cell shows loading's blank unless the step shown
    // is itself the one that drew there, which its redraw does again.
    if (console::drawing) {
        TextScreen& screen = console::screen();
        for (int i = 0; i < 2; ++i) {
            const int cell = 4 * TextScreen::COLS + RESIDUECOLUMNS[i] - 1;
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
    Written* all = writtenbytes.data();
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
        case Stop::none: break;
    }
    return "";
}

// The progress of a run that a user watches, and the key that stops it: at
// most 30 times a second the status row shows how far the run has come and a
// key is looked for. R and U both ask it; the run decides how often.
class Debugger::RunProgress {
public:
    explicit RunProgress(Debugger& debugger) : debugger(debugger) {}
    // True when a key stops the run. When the status row is due again it
    // shows `text(seconds)`, seconds being the time since the run began.
    template <class Text>
    bool keypressed(Text&& text) {
        const auto now = Clock::now();
        if (now - shown < std::chrono::milliseconds(33)) return false;
        shown = now;
        const double seconds = std::chrono::duration<double>(now - begun).count();
        console::drawing = true;
        debugger.drawstatusline(text(seconds));
        console::drawing = false;
        return console::pollkey() >= 0;
    }

private:
    using Clock = std::chrono::steady_clock;
    Debugger& debugger;
    const Clock::time_point begun = Clock::now();
    Clock::time_point shown = begun;
};

// Forward from here until a stop, or until step `target`.
void Debugger::runforward(uint64_t target) {
    JVM& jvm = *machine;
    Stop stop = Stop::none;
    std::string why;
    uint64_t taken = 0;
    statusholdsrow = true;
    tellsharedrow();
    RunProgress progress(*this);
    {
        Hookless quiet(jvm);
        while (stop == Stop::none) {
            if (jvm.step()) {
                stop = Stop::fault;
                break;
            }
            machinehistory.record(jvm);
            ++taken;
            stop = stopafter(jvm);
            if (stop != Stop::none) break;
            if (machinehistory.now >= target) {
                stop = Stop::target;
                break;
            }
            if (!interactive && taken >= runlimit) {
                stop = Stop::limit;
                break;
            }
            if (interactive && (taken & 4095) == 0 && progress.keypressed([&](double seconds) {
                    return "Running: step " + std::to_string(machinehistory.now) + ", " +
                           std::to_string(static_cast<uint64_t>(taken / seconds)) + " steps/s (any key stops)";
                })) {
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
        return;
    }
    if (stop == Stop::target) {
        showstep(target);
        statusmessage = stopreason(Stop::target, jvm);
        drawstatus();
        return;
    }
    showstep(machinehistory.now);
}

// Backward from here: the last step before this one at which a run forward
// would have stopped. The history scans back, segment by segment; the
// debugger says which steps stop a run, and ends the scan at its limit or at
// a key.
void Debugger::runbackward() {
    JVM& jvm = *machine;
    if (machinehistory.now == 0) {
        statusmessage = "Already at step 0";
        drawstatus();
        return;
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
        if (interactive && progress.keypressed([&](double) { return "Running back: step " + std::to_string(first); })) {
            interruption = Stop::key;
            return true;
        }
        return false;
    };
    const History::Scan scan = machinehistory.scanback(jvm, stopsrun, interrupted);
    if (scan.end == History::Scan::End::start) why = stopreason(Stop::start, jvm);
    else if (scan.end == History::Scan::End::interrupted) why = stopreason(interruption, jvm);
    statusmessage = why;
    showstep(scan.step);
}

// ---------------------------------------------------------------- prompts and keys

Debugger::Entry Debugger::prompt(const char* label, std::string& typed, const char* extra) {
    typed.clear();
    if (extended) {
        // The extended view's line editor: Backspace, Esc, a field it stays in.
        char buffer[64] = "";
        const bool accepted = askline(label, buffer, sizeof buffer, true, extra);
        machine->drawtable(machine->wherethemem);
        if (!accepted) return Entry::cancelled;
        typed = buffer;
        return typed.empty() ? Entry::empty : Entry::typed;
    }
    // The address prompt's own rules: digits (and here the extra keys: a
    // minus sign is never dropped, a comma comes once) echoed, everything
    // else ignored, Enter ends.
    console::textcolor(PROMPTCOLOUR);
    console::gotoxy(PROMPTCOLUMN, PROMPTROW);
    std::string field = label;
    field.resize(PROMPTWIDTH, ' ');
    console::cputs(field.c_str());
    const int column = PROMPTCOLUMN + static_cast<int>(std::strlen(label)) + 1;
    console::showcursor(true);
    console::gotoxy(column, PROMPTROW);
    for (;;) {
        const int key = console::getkeycode();
        if (key == 13) break;
        const bool digit = key >= '0' && key <= '9';
        const bool other = key > 0 && key < 256 && std::strchr(extra, key) &&
                           (key != ',' || typed.find(',') == std::string::npos);
        if (!digit && !other) continue;
        if (typed.size() >= 64) continue;
        typed += static_cast<char>(key);
        console::putch(key);
    }
    console::showcursor(false);
    machine->drawtable(machine->wherethemem);
    return typed.empty() ? Entry::empty : Entry::typed;
}

void Debugger::rebuildmarks() {
    std::fill(breakpointbyte.begin(), breakpointbyte.end(), 0);
    std::fill(watchedbyte.begin(), watchedbyte.end(), 0);
    for (int b : breakpoints) breakpointbyte[b] = 1;
    for (const Watch& w : watches)
        for (int a = w.first; a < w.first + w.count; ++a) watchedbyte[a] = 1;
}

void Debugger::breakpointprompt() {
    std::string typed;
    const Entry entry = prompt("Break at:", typed, "-");
    if (entry == Entry::cancelled) {
        drawoverlay();
        return;
    }
    int64_t value = machine->pc;  // nothing typed: at pc
    bool number = true;
    if (entry == Entry::typed) number = wholenumber(typed, value);
    if (!number || value < 0 || value >= IMAGESIZE) {
        const std::string shown = entry == Entry::typed ? typed : std::to_string(value);
        statusmessage = "No breakpoint at " + shown + ": addresses are 0 to " + std::to_string(IMAGESIZE - 1);
    } else {
        const int address = static_cast<int>(value);
        auto it = std::find(breakpoints.begin(), breakpoints.end(), address);
        if (it != breakpoints.end()) {
            breakpoints.erase(it);
            statusmessage = "Breakpoint at " + std::to_string(address) + " cleared";
        } else {
            breakpoints.push_back(address);
            statusmessage = "Breakpoint set at " + std::to_string(address);
        }
        rebuildmarks();
    }
    drawoverlay();
}

void Debugger::watchprompt() {
    std::string typed;
    const Entry entry = prompt("Watch:", typed, "-,");
    if (entry != Entry::typed) {
        if (entry == Entry::empty) statusmessage = "No watch: give an address, and a byte count after a comma";
        drawoverlay();
        return;
    }
    const size_t comma = typed.find(',');
    const std::string address = typed.substr(0, comma);
    const std::string counted = comma == std::string::npos ? "4" : typed.substr(comma + 1);
    int64_t first = 0, count = 4;
    if (!wholenumber(address, first) || first < 0 || first >= IMAGESIZE) {
        statusmessage = "No watch at " + address + ": addresses are 0 to " + std::to_string(IMAGESIZE - 1);
        drawoverlay();
        return;
    }
    if (!wholenumber(counted, count) || count < 1 || count > IMAGESIZE - first) {
        const std::string range = "1 to " + std::to_string(IMAGESIZE - first);
        if (counted.empty()) statusmessage = "No watch at " + address + ": give a count of " + range + " after the comma";
        else statusmessage = "No watch of " + counted + " bytes at " + address + ": the count there is " + range;
        drawoverlay();
        return;
    }
    auto it = std::find_if(watches.begin(), watches.end(),
                           [&](const Watch& w) { return w.first == first && w.count == count; });
    const std::string range = std::to_string(first) + ".." + std::to_string(first + count - 1);
    if (it != watches.end()) {
        watches.erase(it);
        statusmessage = "Watch " + range + " cleared";
    } else {
        watches.push_back(Watch{static_cast<int>(first), static_cast<int>(count)});
        statusmessage = "Watching " + range;
    }
    rebuildmarks();
    drawoverlay();
}

void Debugger::gotostep() {
    std::string typed;
    int64_t step = 0;
    if (prompt("Step:", typed, "-") != Entry::typed) {
        drawoverlay();
        return;
    }
    if (!wholenumber(typed, step) || step < 0 || step > LASTSTEP) {
        statusmessage = "No step " + typed + ": steps are 0 to " + std::to_string(LASTSTEP);
        drawoverlay();
        return;
    }
    const uint64_t target = static_cast<uint64_t>(step);
    if (target <= machinehistory.latest) {
        statusmessage = "At step " + std::to_string(target);
        showstep(target);
        return;
    }
    // Beyond what has been reached: from the latest step, a run forward that
    // may stop early.
    if (machinehistory.now < machinehistory.latest) {
        Hookless quiet(*machine);
        machinehistory.restore(*machine, machinehistory.latest);
    }
    runforward(target);
}

void Debugger::movewindow(int by) {
    int where = by == 0 ? machine->pc - (machine->pc % 16 + 16) % 16 : machine->wherethemem + by;
    machine->wherethemem = static_cast<int16_t>(static_cast<uint16_t>(where));
    machine->drawtable(machine->wherethemem);
    drawoverlay();
}

void Debugger::toggleview() {
    extended = !extended;
    if (!extended) clearextended(*machine);
    statusmessage = extended ? "Extended view on" : "Extended view off";
    drawoverlay();
}

void Debugger::memoryprompt() {
    std::string typed;
    // The design's prompt, with editing: Enter with nothing typed is 0.
    if (prompt("Where:", typed, "") == Entry::cancelled) {
        drawoverlay();
        return;
    }
    int64_t where = 0;
    promptnumber(typed, true, where);
    machine->wherethemem = static_cast<int16_t>(where);
    machine->drawtable(machine->wherethemem);
    drawoverlay();
}

void Debugger::openprompt() {
    if (!sure()) {
        drawoverlay();
        return;
    }
    // The file-name prompt in its place on row 2, editable; the machine stays
    // when the name does not give an image.
    char buffer[PATHSIZE];
    buffer[0] = 0;
    if (!askfilename(buffer, sizeof buffer) || !buffer[0]) {
        statusmessage.clear();
        showstep(machinehistory.now);
        return;
    }
    const std::string name = buffer;
    std::string why;
    FILE* file = openimagefile(name.c_str(), why);
    const std::string shown = printablename(name.c_str());
    if (file) {
        uint8_t probe[IMAGESIZE];
        const size_t got = std::fread(probe, 1, IMAGESIZE, file);
        std::fclose(file);
        if (got == static_cast<size_t>(IMAGESIZE)) {
            std::memcpy(machine->pathbuffer, name.c_str(), name.size() + 1);
            machine->openpath = true;
            return;
        }
        why = "it holds " + std::to_string(got) + " bytes; an image needs 15000";
        // What the file plainly is instead, and how to make an image of it.
        const std::string hint = notimagehint(shown, probe, got, true);
        if (!hint.empty()) {
            statusmessage = "'" + shown + "' " + hint;
            statusshown = true;
            showstep(machinehistory.now);
            return;
        }
    }
    statusmessage = "Cannot open '" + shown + "': " + why;
    statusshown = true;
    showstep(machinehistory.now);
}

void Debugger::help() {
    std::vector<const char*> lines = {"jvmstep keys", ""};
    // The key loop's own keys, then the debugger's.
    for (bool loopkeys : {true, false}) {
        for (const Key& row : keytable)
            if (row.loopkey == loopkeys && row.help) lines.push_back(row.help);
        lines.push_back("");
    }
    lines.insert(lines.end(), {"  A key stops a run.", "", "Press any key to go back."});
    TextScreen& screen = console::screen();
    TextScreen saved = screen;
    const bool cursor = screen.cursor_visible;
    console::textcolor(7);
    console::clrscr();
    console::showcursor(false);
    int row = 2;
    for (const char* line : lines) {
        console::textcolor(row == 2 ? 15 : 11);
        console::gotoxy(3, row++);
        console::cputs(line);
    }
    console::getkeycode();
    std::memcpy(screen.ch, saved.ch, sizeof screen.ch);
    std::memcpy(screen.attr, saved.attr, sizeof screen.attr);
    screen.pos = saved.pos;
    screen.color = saved.color;
    screen.cursor_visible = cursor;
    ++screen.version;
}
