// The debugger's prompts in the place of G's "Where:" (row 15 from
// column 22): K's breakpoint (an address, or a source line through the
// debug map), W's watch and J's step, G's and O's editable
// prompts in the extended view, and the numbers they take. In the classic
// view a prompt keeps the address prompt's rules (digits echoed, other keys
// ignored, Enter ends); in the extended view it is the line editor of
// prompt.h (Backspace, Esc, a field the text stays inside).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "debugger.h"
#include "places.h"
#include "prompt.h"
#include "screen.h"
#include "task.h"

namespace {

constexpr int PROMPTCOLUMN = place::where::LABEL;
constexpr int PROMPTROW = place::where::ROW;
constexpr int PROMPTWIDTH = place::where::END - place::where::LABEL + 1;  // "Where:" and its 12 blanks
constexpr int PROMPTCOLOUR = 4;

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

Task<Debugger::Entry> Debugger::prompt(const char* label, std::string& typed, const char* extra) {
    typed.clear();
    if (extended) {
        // The extended view's line editor: Backspace, Esc, a field it stays in.
        char buffer[64] = "";
        const bool accepted = co_await askline(label, buffer, sizeof buffer, extra != nullptr, extra ? extra : "");
        machine->drawtable(machine->wherethemem);
        if (!accepted) co_return Entry::cancelled;
        typed = buffer;
        co_return typed.empty() ? Entry::empty : Entry::typed;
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
        const int key = co_await console::getkeycode();
        if (key == 13) break;
        const bool digit = key >= '0' && key <= '9';
        const bool other = extra ? key > 0 && key < 256 && std::strchr(extra, key) &&
                                       (key != ',' || typed.find(',') == std::string::npos)
                                 : key >= ' ' && key < 127;
        if (!digit && !other) continue;
        if (typed.size() >= 64) continue;
        typed += static_cast<char>(key);
        console::putch(key);
    }
    console::showcursor(false);
    machine->drawtable(machine->wherethemem);
    co_return typed.empty() ? Entry::empty : Entry::typed;
}

Task<Debugger::Entry> Debugger::answerprompt(const std::string& question, std::string& typed) {
    typed.clear();
    // The question on the status row, cut to leave the answer a field of
    // at least 16 columns after it.
    constexpr size_t ANSWERWIDTH = 16;
    const std::string shown = fitstatus(question, TextScreen::COLS - ANSWERWIDTH - 1);
    // An 80x24 terminal shows the status row while the question waits.
    statusholdsrow = true;
    tellsharedrow();
    drawstatusline(shown);
    const int column = static_cast<int>(shown.size()) + 2;
    char buffer[64] = "";
    const bool accepted = co_await editline(column, place::spare::STATUSROW, TextScreen::COLS - column + 1, buffer,
                                   sizeof buffer, PROMPTCOLOUR, false);
    if (!accepted) co_return Entry::cancelled;
    typed = buffer;
    co_return typed.empty() ? Entry::empty : Entry::typed;
}

bool Debugger::lineaddress(const std::string& typed, int& address, std::string& why) const {
    const size_t colon = typed.rfind(':');
    const std::string name = typed.substr(0, colon);
    const std::string number = typed.substr(colon + 1);
    int64_t line = 0;
    if (!wholenumber(number, line) || line < 1 || line > INT32_MAX) {
        why = "lines are 1 to " + std::to_string(INT32_MAX);
        return false;
    }
    if (!debuginfo) {
        why = "no debug map";
        return false;
    }
    int file = -1;
    if (name.empty()) {
        // ":LINE": the file that pc is in, or the map's first.
        const DebugInfo::Line* here = debuginfo->lineat(machine->pc);
        file = here ? here->file : debuginfo->files.empty() ? -1 : 0;
        if (file < 0) {
            why = "the map names no source file";
            return false;
        }
    } else {
        file = debuginfo->fileindex(name);
        if (file < 0) {
            why = "the map has no file " + name;
            return false;
        }
    }
    const std::string named = "line " + std::to_string(line) + " of " + debuginfo->files[static_cast<size_t>(file)];
    address = debuginfo->firstaddress(file, static_cast<int>(line));
    if (address < 0) {
        why = named + " has no code";
        return false;
    }
    why = named;
    return true;
}

Task<void> Debugger::breakpointprompt() {
    std::string typed;
    // Any printable character: an address, or a FILE:LINE.
    const Entry entry = co_await prompt("Break at:", typed, nullptr);
    if (entry == Entry::cancelled) {
        drawoverlay();
        co_return;
    }
    int64_t value = machine->pc;  // nothing typed: at pc
    std::string where;            // the line typed, as the answer names it
    bool found = true;
    if (entry == Entry::typed && typed.find(':') != std::string::npos) {
        int address = 0;
        std::string why;
        found = lineaddress(typed, address, why);
        if (!found) statusmessage = "No breakpoint at " + typed + ": " + why;
        value = address;
        where = " (" + why + ")";
    } else {
        bool isnumber = true;
        if (entry == Entry::typed) isnumber = wholenumber(typed, value);
        found = isnumber && value >= 0 && value < IMAGESIZE;
        if (!found) {
            const std::string shownaddress = entry == Entry::typed ? typed : std::to_string(value);
            statusmessage = "No breakpoint at " + shownaddress + ": addresses are 0 to " + std::to_string(IMAGESIZE - 1);
        }
    }
    if (found) {
        // Breakpoints are addresses, however they were given.
        const int address = static_cast<int>(value);
        auto it = std::find(breakpoints.begin(), breakpoints.end(), address);
        if (it != breakpoints.end()) {
            breakpoints.erase(it);
            statusmessage = "Breakpoint at " + std::to_string(address) + where + " cleared";
        } else {
            breakpoints.push_back(address);
            statusmessage = "Breakpoint set at " + std::to_string(address) + where;
        }
        rebuildmarks();
    }
    drawoverlay();
}

Task<void> Debugger::watchprompt() {
    std::string typed;
    const Entry entry = co_await prompt("Watch:", typed, "-,");
    if (entry != Entry::typed) {
        if (entry == Entry::empty) statusmessage = "No watch: give an address, and a byte count after a comma";
        drawoverlay();
        co_return;
    }
    const size_t comma = typed.find(',');
    const std::string address = typed.substr(0, comma);
    const std::string counttext = comma == std::string::npos ? "4" : typed.substr(comma + 1);
    int64_t first = 0, count = 4;
    if (!wholenumber(address, first) || first < 0 || first >= IMAGESIZE) {
        statusmessage = "No watch at " + address + ": addresses are 0 to " + std::to_string(IMAGESIZE - 1);
        drawoverlay();
        co_return;
    }
    if (!wholenumber(counttext, count) || count < 1 || count > IMAGESIZE - first) {
        const std::string range = "1 to " + std::to_string(IMAGESIZE - first);
        if (counttext.empty())
            statusmessage = "No watch at " + address + ": give a count of " + range + " after the comma";
        else
            statusmessage = "No watch of " + counttext + " bytes at " + address + ": the count there is " + range;
        drawoverlay();
        co_return;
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

Task<void> Debugger::gotostep() {
    std::string typed;
    int64_t step = 0;
    if (co_await prompt("Step:", typed, "-") != Entry::typed) {
        drawoverlay();
        co_return;
    }
    if (!wholenumber(typed, step) || step < 0 || step > LASTSTEP) {
        statusmessage = "No step " + typed + ": steps are 0 to " + std::to_string(LASTSTEP);
        drawoverlay();
        co_return;
    }
    const uint64_t target = static_cast<uint64_t>(step);
    if (target <= machinehistory.latest) {
        statusmessage = "At step " + std::to_string(target);
        showstep(target);
        co_return;
    }
    // Beyond what has been reached: from the latest step, a run forward that
    // may stop early.
    if (machinehistory.now < machinehistory.latest) {
        Hookless quiet(*machine);
        machinehistory.restore(*machine, machinehistory.latest);
    }
    co_await runforward(target);
}

Task<void> Debugger::memoryprompt() {
    std::string typed;
    // G's own prompt, with editing: Enter with nothing typed is 0.
    if (co_await prompt("Where:", typed, "") == Entry::cancelled) {
        drawoverlay();
        co_return;
    }
    int64_t where = 0;
    promptnumber(typed, true, where);
    machine->wherethemem = static_cast<int16_t>(where);
    machine->drawtable(machine->wherethemem);
    drawoverlay();
}

Task<void> Debugger::openprompt() {
    if (!co_await sure()) {
        drawoverlay();
        co_return;
    }
    // The file-name prompt in its place on row 2, editable; the machine stays
    // when the name does not give an image.
    char buffer[PATHSIZE];
    buffer[0] = 0;
    if (!co_await askfilename(buffer, sizeof buffer) || !buffer[0]) {
        statusmessage.clear();
        showstep(machinehistory.now);
        co_return;
    }
    const std::string name = buffer;
    std::string why;
    FILE* file = openimagefile(name.c_str(), why);
    const std::string shownname = printablename(name.c_str());
    if (file) {
        uint8_t filebytes[IMAGESIZE];
        const size_t bytesread = std::fread(filebytes, 1, IMAGESIZE, file);
        std::fclose(file);
        if (bytesread == static_cast<size_t>(IMAGESIZE)) {
            std::memcpy(machine->pathbuffer, name.c_str(), name.size() + 1);
            machine->openpath = true;
            co_return;
        }
        why = "it holds " + std::to_string(bytesread) + " bytes; an image needs " + std::to_string(IMAGESIZE);
        // What the file plainly is instead, and how to make an image of it.
        const std::string hint = notimagehint(shownname, filebytes, bytesread, true);
        if (!hint.empty()) {
            statusmessage = "'" + shownname + "' " + hint;
            statusshown = true;
            showstep(machinehistory.now);
            co_return;
        }
    }
    statusmessage = "Cannot open '" + shownname + "': " + why;
    statusshown = true;
    showstep(machinehistory.now);
}
