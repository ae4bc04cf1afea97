// Pictures of the text screen; see picture.h. Both walk the cells row by row
// and cut each row into runs of one attribute; nothing here draws on or reads
// from the machine.
#include "picture.h"

#include <string>

#include "dump.h"

namespace {

// The PC text palette, in the PC's colour order (blue before red).
const char* const palette[16] = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

constexpr int BLINK = 128;

// A cell's character for markup: the PC glyph, with the three characters
// that markup reserves escaped.
void putcell(std::string& out, uint8_t code) {
    char32_t c = cp437(code);
    switch (c) {
        case U'&': out += "&amp;"; break;
        case U'<': out += "&lt;"; break;
        case U'>': out += "&gt;"; break;
        default: pututf8(out, c); break;
    }
}

// The cell that shows the cursor, or -1 when it is hidden or past the end.
int cursorcell(const TextScreen& screen) {
    return screen.cursor_visible && screen.pos >= 0 && screen.pos < TextScreen::CELLS ? screen.pos : -1;
}

bool blank(uint8_t code) { return code == ' ' || code == 0; }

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
    for (int y = 0; y < TextScreen::ROWS; ++y) {
        if (y) out += '\n';
        int x = 0;
        while (x < TextScreen::COLS) {
            const int first = y * TextScreen::COLS + x;
            const uint8_t a = screen.attr[first];
            // One run: cells of this attribute, the cursor's cell on its own.
            int end = x + 1;
            if (first != cursor)
                while (end < TextScreen::COLS && screen.attr[y * TextScreen::COLS + end] == a &&
                       y * TextScreen::COLS + end != cursor)
                    ++end;
            out += "<span class=\"c" + std::to_string(a & 15);
            if (a & BLINK) out += " blink";
            if (first == cursor) out += " cursor";
            out += "\">";
            for (int i = x; i < end; ++i) putcell(out, screen.ch[y * TextScreen::COLS + i]);
            out += "</span>";
            x = end;
        }
    }
    out += "</pre>\n</body>\n</html>\n";
    return out;
}

std::string screensvg(const TextScreen& screen) {
    constexpr int CELLW = 10, CELLH = 20, MARGIN = 10, BASELINE = 15;
    constexpr int WIDTH = TextScreen::COLS * CELLW + 2 * MARGIN;
    constexpr int HEIGHT = TextScreen::ROWS * CELLH + 2 * MARGIN;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(WIDTH) + "\" height=\"" + std::to_string(HEIGHT) +
                      "\" viewBox=\"0 0 " + std::to_string(WIDTH) + " " + std::to_string(HEIGHT) +
                      "\">\n"
                      "<title>jvmstep screen</title>\n"
                      "<rect width=\"100%\" height=\"100%\" fill=\"#000000\"/>\n";
    const int cursor = cursorcell(screen);
    if (cursor >= 0) {
        int x = cursor % TextScreen::COLS, y = cursor / TextScreen::COLS;
        out += "<rect class=\"cursor\" x=\"" + std::to_string(MARGIN + x * CELLW) + "\" y=\"" +
               std::to_string(MARGIN + y * CELLH + CELLH - 3) + "\" width=\"" + std::to_string(CELLW) +
               "\" height=\"2\" fill=\"" + pccolor(screen.attr[cursor]) + "\"/>\n";
    }
    out += "<g font-family=\"DejaVu Sans Mono, Menlo, Consolas, Liberation Mono, monospace\" "
           "font-size=\"16\">\n";
    for (int y = 0; y < TextScreen::ROWS; ++y) {
        out += "<text class=\"row\" y=\"" + std::to_string(MARGIN + y * CELLH + BASELINE) + "\">";
        int x = 0;
        while (x < TextScreen::COLS) {
            const uint8_t* ch = screen.ch + y * TextScreen::COLS;
            const uint8_t* attr = screen.attr + y * TextScreen::COLS;
            if (blank(ch[x])) {
                ++x;
                continue;
            }
            // One run: non-blank cells of one colour, each placed in its own cell.
            int end = x + 1;
            while (end < TextScreen::COLS && !blank(ch[end]) && (attr[end] & 15) == (attr[x] & 15)) ++end;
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
