// Screen dumps; see dump.h. A cell shows its character as the PC text screen
// draws it (the marker, code 26, as an arrow; code 0 as a blank), or the
// character of a name or source line that the PC set lacks (cellchar()).
#include "dump.h"

#include "format.h"

void pututf8(std::string& out, char32_t c) {
    char bytes[4];
    out.append(bytes, utf8(bytes, c));
}

std::string screenrow(const TextScreen& screen, int row) {
    std::string out;
    for (int x = 1; x <= TextScreen::COLS; ++x) pututf8(out, cellchar(screen.charat(x, row)));
    return out;
}

std::string shownrow(const TextScreen& screen, int row) {
    if (!screen.larger() && screen.rows == TextScreen::ROWS) return screenrow(screen, row);
    std::string out;
    for (int x = 1; x <= screen.cols; ++x) pututf8(out, cellchar(screen.shownch(x, row)));
    return out;
}

std::string screentext(const TextScreen& screen) {
    std::string out;
    for (int y = 1; y <= screen.rows; ++y) {
        out += shownrow(screen, y);
        out += '\n';
    }
    return out;
}

void putjsonstring(std::string& out, const std::string& text) {
    out += '"';
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char hex[] = "0123456789abcdef";
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    out += '"';
}

std::string screenjson(const TextScreen& screen) {
    std::string out = "{\"text\": [";
    for (int y = 1; y <= screen.rows; ++y) {
        if (y > 1) out += ", ";
        putjsonstring(out, shownrow(screen, y));
    }
    out += "], \"attr\": [";
    for (int y = 1; y <= screen.rows; ++y) {
        out += y > 1 ? ", [" : "[";
        for (int x = 1; x <= screen.cols; ++x) {
            if (x > 1) out += ", ";
            out += std::to_string(screen.shownattr(x, y));
        }
        out += ']';
    }
    // On 24 rows the cursor is where the screen shows its cell; in a frame
    // row that is not shown it counts as hidden.
    const int cursorrow = screen.cursorrow();
    out += "], \"cursor\": [" + std::to_string(screen.column()) + ", " +
           std::to_string(cursorrow ? cursorrow : screen.row()) +
           "], \"cursor_visible\": " + (screen.cursor_visible && cursorrow ? "true" : "false") + "}\n";
    return out;
}
