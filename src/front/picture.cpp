// Pictures of the text screen; see picture.h. Both walk the cells row by row
// and cut each row into runs of one attribute; nothing here draws on or reads
// from the machine.
#include "picture.h"

#include <string>
#include <vector>

#include "dump.h"

namespace {

// The PC text palette, in the PC's colour order (blue before red).
const char* const palette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

constexpr int BLINK = 128;

// A cell's character for markup: the PC glyph, with the three characters
// that markup reserves escaped.
void putcell(std::string& out, ScreenCell code) {
    char32_t c = cellchar(code);
    switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        default: pututf8(out, c); break;
    }
}

// The cell of the whole screen (row by row, from 0) that shows the cursor,
// or -1 when it is hidden, past the end or in a frame row not shown.
int cursorcell(const TextScreen& screen) {
    if (!screen.cursor_visible || screen.pos < 0 || screen.pos >= TextScreen::CELLS) return -1;
    const int row = screen.cursorrow();
    return row ? (row - 1) * screen.cols + screen.column() - 1 : -1;
}

// The rows of the whole screen, each its characters and attributes.
struct Cells {
    std::vector<ScreenCell> ch;
    std::vector<uint8_t> attr;
    int cols;
    explicit Cells(const TextScreen& screen) : cols(screen.cols) {
        for (int y = 1; y <= screen.rows; ++y)
            for (int x = 1; x <= screen.cols; ++x) {
                ch.push_back(screen.shownch(x, y));
                attr.push_back(screen.shownattr(x, y));
            }
    }
};

bool blank(ScreenCell code) { return code == ' ' || code == 0; }

}  // namespace

const char* pccolor(int color) { return palette[color & 15]; }

std::string screenhtml(const TextScreen& screen) {
    std::string out =
        "<!DOCTYPE html>\n"
        "<html lang=\"en\">\n"
        "<head>\n"
        "<meta charset=\"utf-8\">\n"
        "<title>jvmstep screen</title>\n"
        "<style>\n"
        "body { background: #202020; margin: 0; padding: 16px; }\n"
        "pre.screen { display: inline-block; margin: 0; padding: 8px; background: #000000;"
        " color: #AAAAAA; font-family: \"DejaVu Sans Mono\", Menlo, Consolas, \"Liberation Mono\","
        " monospace; font-size: 16px; line-height: 1.25; }\n";
    for (int c = 0; c < 16; ++c) {
        out += ".c" + std::to_string(c) + " { color: " + palette[c] + "; }\n";
    }
    out +=
        ".blink { animation: blink 1.07s step-end infinite; }\n"
        "@keyframes blink { 50% { opacity: 0; } }\n"
        ".cursor { box-shadow: inset 0 -2px currentColor; }\n"
        "</style>\n"
        "</head>\n"
        "<body>\n"
        "<pre class=\"screen\">";
    const int cursor = cursorcell(screen);
    const Cells cells(screen);
    const int cols = screen.cols;
    for (int y = 0; y < screen.rows; ++y) {
        if (y) out += '\n';
        int x = 0;
        while (x < cols) {
            const int first = y * cols + x;
            const uint8_t a = cells.attr[first];
            // One run: cells of this attribute, the cursor's cell on its own.
            int end = x + 1;
            if (first != cursor)
                while (end < cols && cells.attr[y * cols + end] == a && y * cols + end != cursor) ++end;
            out += "<span class=\"c" + std::to_string(a & 15);
            if (a & BLINK) out += " blink";
            if (first == cursor) out += " cursor";
            out += "\">";
            for (int i = x; i < end; ++i) putcell(out, cells.ch[y * cols + i]);
            out += "</span>";
            x = end;
        }
    }
    out += "</pre>\n</body>\n</html>\n";
    return out;
}

std::string screensvg(const TextScreen& screen) {
    constexpr int CELLW = 10, CELLH = 20, MARGIN = 10, BASELINE = 15;
    const int cols = screen.cols;
    const int WIDTH = cols * CELLW + 2 * MARGIN;
    const int HEIGHT = screen.rows * CELLH + 2 * MARGIN;
    const Cells cells(screen);
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(WIDTH) + "\" height=\"" + std::to_string(HEIGHT) +
                      "\" viewBox=\"0 0 " + std::to_string(WIDTH) + " " + std::to_string(HEIGHT) +
                      "\">\n"
                      "<title>jvmstep screen</title>\n"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
    const int cursor = cursorcell(screen);
    if (cursor >= 0) {
        int x = cursor % cols, y = cursor / cols;
        out += "<rect class=\"cursor\" x=\"" + std::to_string(MARGIN + x * CELLW) + "\" y=\"" +
               std::to_string(MARGIN + y * CELLH + CELLH - 3) + "\" width=\"" + std::to_string(CELLW) +
               "\" height=\"2\" fill=\"" + pccolor(cells.attr[cursor]) + "\"/>\n";
    }
    out += "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, Liberation Mono, monospace\" "
           "font-size=\"16\">\n";
    for (int y = 0; y < screen.rows; ++y) {
        out += "<text class=\"row\" y=\"" + std::to_string(MARGIN + y * CELLH + BASELINE) + "\">";
        int x = 0;
        while (x < cols) {
            const ScreenCell* ch = cells.ch.data() + y * cols;
            const uint8_t* attr = cells.attr.data() + y * cols;
            if (blank(ch[x])) {
                ++x;
                continue;
            }
            // One run: non-blank cells of one colour, each placed in its own cell.
            int end = x + 1;
            while (end < cols && !blank(ch[end]) && (attr[end] & 15) == (attr[x] & 15)) ++end;
            out += "<tspan x=\"";
            for (int i = x; i < end; ++i) {
                if (i > x) out += ' ';
                out += std::to_string(MARGIN + i * CELLW);
            }
            out += "\" fill=\"";
            out += pccolor(attr[x]);
            out += "\">";
            for (int i = x; i < end; ++i) putcell(out, ch[i]);
            out += "</tspan>";
            x = end;
        }
        out += "</text>\n";
    }
    out += "</g>\n</svg>\n";
    return out;
}
