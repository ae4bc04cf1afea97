// The pages that stand in for the screen until a key: the help screen (H,
// ?), made from the key table (the key loop's own keys, then the
// debugger's, each with its line), and the program's output so far (P).
// Any key gives back the screen as it was. And the names the manual and the
// README give the keys.
#include <cstring>
#include <string>
#include <vector>

#include "debugger.h"
#include "output.h"
#include "screen.h"
#include "task.h"

namespace {

// `lines` from row 2 (the first as the title), until a key; then the
// screen exactly as it was.
Task<void> showpage(std::vector<std::string> lines) {
    TextScreen& screen = console::screen();
    TextScreen saved = screen;
    const bool cursor = screen.cursor_visible;
    console::textcolor(7);
    console::clrscr();
    console::showcursor(false);
    int row = 2;
    for (const std::string& line : lines) {
        console::textcolor(row == 2 ? 15 : 11);
        console::gotoxy(3, row++);
        console::cputs(line.c_str());
    }
    co_await console::getkeycode();
    std::memcpy(screen.ch, saved.ch, sizeof screen.ch);
    std::memcpy(screen.attr, saved.attr, sizeof screen.attr);
    screen.pos = saved.pos;
    screen.color = saved.color;
    screen.cursor_visible = cursor;
    ++screen.version;
}

}  // namespace

Task<void> Debugger::help() {
    std::vector<const char*> lines = {"jvmstep keys", ""};
    // The key loop's own keys, then the debugger's.
    for (bool loopkeys : {true, false}) {
        for (const Key& row : keys())
            if (row.loopkey == loopkeys && row.help) lines.push_back(row.help);
        lines.push_back("");
    }
    std::vector<std::string> page(lines.begin(), lines.end());
    page.insert(page.end(), {"  A key stops a run.", "", "Press any key to go back."});
    // Predict mode: the steps answered wrong, on the row before the last.
    if (predict) page[page.size() - 2] = missedline(missedsteps());
    co_await showpage(page);
}

std::vector<std::string> outputpagelines(const std::string& text, uint64_t step) {
    // The text split into lines; a last line without its newline counts too.
    std::vector<std::string> all;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        all.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::string> lines = {"Program output up to step " + std::to_string(step), ""};
    if (all.empty()) lines.push_back("(nothing printed yet)");
    const size_t from = all.size() > OUTPUTPAGELINES ? all.size() - OUTPUTPAGELINES : 0;
    if (from > 0) lines.back() = "(its last " + std::to_string(OUTPUTPAGELINES) + " lines)";
    for (size_t i = from; i < all.size(); ++i) {
        std::string line;
        for (char c : all[i]) line += c >= 32 && c < 127 ? c : '?';
        if (line.size() > OUTPUTPAGEWIDTH) line = line.substr(0, OUTPUTPAGEWIDTH - 3) + "...";
        lines.push_back(line);
    }
    while (lines.size() < 2 + OUTPUTPAGELINES) lines.push_back("");
    lines.push_back("Press any key to go back.");
    return lines;
}

// The machine runs again from step 0 to the step it is at, without drawing,
// and what each step printed is written as --output writes it; the history
// ends where it was, the machine exactly as before.
std::string Debugger::programoutput() {
    JVM& jvm = *machine;
    const uint64_t at = machinehistory.now;
    ProgramText text(map());
    std::string out;
    Hookless quiet(jvm);
    machinehistory.restore(jvm, 0);
    while (machinehistory.now < at) {
        jvm.step();
        machinehistory.record(jvm);
        const StepRecord& r = jvm.last;
        text.step(r.address, r.printed, r.shown, out);
    }
    return out;
}

Task<void> Debugger::outputpage() {
    std::vector<std::string> lines = outputpagelines(programoutput(), machinehistory.now);
    // Predict mode: the steps answered wrong on row 24 and the last line on
    // row 25, as on the help screen: an 80x24 terminal shows both (it shows
    // one of rows 22 and 23 only).
    if (predict) lines.insert(lines.end() - 1, {"", "", "", missedline(missedsteps())});
    co_await showpage(lines);
}

std::string missedline(const std::vector<uint64_t>& missed) {
    if (missed.empty()) return "Predict mode: no step answered wrong";
    const std::string head = missed.size() > 1 ? "Answered wrong: steps " : "Answered wrong: step ";
    const std::string tail = " (J goes to one)";
    // As many whole numbers as the row holds, the earliest first, and how
    // many more: the line is never wider than the page's lines.
    std::string numbers;
    size_t shown = 0;
    for (; shown < missed.size(); ++shown) {
        const std::string longer = numbers + (shown ? ", " : "") + std::to_string(missed[shown]);
        const size_t rest = missed.size() - shown - 1;
        const std::string more = rest ? " and " + std::to_string(rest) + " more" : "";
        if (head.size() + longer.size() + more.size() + tail.size() > OUTPUTPAGEWIDTH) break;
        numbers = longer;
    }
    if (shown == 0) return "Answered wrong: " + std::to_string(missed.size()) + " steps" + tail;
    if (shown < missed.size()) numbers += " and " + std::to_string(missed.size() - shown) + " more";
    return head + numbers + tail;
}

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
