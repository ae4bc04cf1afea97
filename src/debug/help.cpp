// The help screen (H, ?), made from the key table: the key loop's own keys,
// then the debugger's, each with its line; any key gives back the screen as
// it was. And the names the manual and the README give the keys.
#include <cstring>
#include <vector>

#include "debugger.h"
#include "screen.h"

void Debugger::help() {
    std::vector<const char*> lines = {"jvmstep keys", ""};
    // The key loop's own keys, then the debugger's.
    for (bool loopkeys : {true, false}) {
        for (const Key& row : keys())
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
