// What the debugger draws over the classic screen after each of its
// routines: the marks of breakpoints and watches in the memory panel, the
// extended view, and the status row (row 23) with the step, the counts and
// the last message; and which of rows 22 and 23 an 80x24 terminal shows.
// Nothing here draws while the machine's drawing is off (a run nobody watches).
#include <cctype>
#include <cstring>

#include "debugger.h"
#include "extended.h"
#include "places.h"
#include "screen.h"

namespace {

constexpr int STATUSROW = place::spare::STATUSROW;

std::string plural(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

int Debugger::sharedrow() const { return !extended || statusholdsrow || !screenshowsstep ? place::spare::STATUSROW : place::spare::NARRATIONROW;
}

void Debugger::tellsharedrow() {
    const int row = sharedrow();
    if (row == lastsharedrow) return;
    lastsharedrow = row;
    if (sharedrowchanged) sharedrowchanged(row);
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

void Debugger::drawoverlay() {
    drawmarks();
    if (extended) {
        // The second half of a long or double is narrated with the print
        // before it, which the trail knows at any step of the history.
        const PrintSeen* earlier = nullptr;
        const StepRecord& last = machine->last;
        const DebugInfo::PrintSite* site =
            debuginfo && screenshowsstep && !last.fault && last.printed ? debuginfo->printat(last.address) : nullptr;
        if (site && site->half == DebugInfo::Half::low && machine->drawing) {
            trail.follow(*machine, machinehistory.now, !screenshowsfault);
            earlier = &trail.printbefore();
        }
        view.draw(*machine, console::screen(), screenshowsstep, &source, earlier);
    }
    if (statusshown || extended) drawstatus();
    tellsharedrow();
}

// The bytes of breakpoints and watches in the memory panel, in their colours.
void Debugger::drawmarks() {
    if (!machine || !machine->drawing || (breakpoints.empty() && watches.empty())) return;
    TextScreen& screen = console::screen();
    const int where = machine->wherethemem;
    for (int offset = 0; offset < place::memory::BYTES; ++offset) {
        const int address = where + offset;
        if (address < 0 || address >= IMAGESIZE) continue;
        int colour = breakpointbyte[address] ? BREAKCOLOUR : watchedbyte[address] ? WATCHCOLOUR : -1;
        if (colour < 0) continue;
        const int cell = (place::memory::row(offset) - 1) * TextScreen::COLS + (place::memory::column(offset) - 1);
        screen.attr[cell] = screen.attr[cell + 1] = static_cast<uint8_t>(colour);
    }
    ++screen.version;
}

void Debugger::drawstatusline(const std::string& text) {
    if (machine && !machine->drawing) return;
    console::textcolor(STATUSCOLOUR);
    console::gotoxy(1, STATUSROW);
    // Names from the map are UTF-8: a cell a character. The row is fitted on
    // its PC codes (the same cells, one byte each); where the fitted row
    // keeps a character, it shows the character itself (unicells()).
    const std::string pc = pctext(text);
    std::string line = fitstatus(pc, TextScreen::COLS);
    line.resize(TextScreen::COLS, ' ');
    ScreenCell cells[TextScreen::COLS];
    unicells(text, cells, TextScreen::COLS);
    for (size_t i = 0; i < TextScreen::COLS; ++i)
        if (i >= pc.size() || line[i] != pc[i]) cells[i] = static_cast<unsigned char>(line[i]);
    console::cwritecells(cells, TextScreen::COLS);
}

void Debugger::drawstatus() {
    std::string text = "Step " + std::to_string(machinehistory.now);
    if (machinehistory.latest > machinehistory.now) text += " of " + std::to_string(machinehistory.latest);
    if (predict) {
        // Predict mode's score takes the place of the counts.
        text += " | " + predictscore();
    } else {
        text += " | " + plural(breakpoints.size(), "breakpoint", "breakpoints");
        text += " | " + plural(watches.size(), "watch", "watches");
    }
    if (!statusmessage.empty()) text += " | " + statusmessage;
    // The standard frame's key bar names only its own keys: in the extended
    // view the status row says where the others are, when it has room.
    else if (extended) text += " | H: help";
    // A long message keeps the step and gives up the counts; one longer still
    // (a command to type, a name) takes the whole row.
    if (pccount(text) > TextScreen::COLS)
        text = "Step " + std::to_string(machinehistory.now) + " | " + statusmessage;
    if (pccount(text) > TextScreen::COLS) text = statusmessage;
    drawstatusline(text);
}
