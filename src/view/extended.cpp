// The extended view over the standard screen; see extended.h.
//
// Painting keeps, for each cell it changes, the character and attribute that
// stood there (`base`) and what it put there (`mine`). Taking the view back
// restores `base` only where the cell still shows `mine`: a cell that the
// standard routines have redrawn since (a new step's panels, a new machine's
// frame) already shows their state. Every draw first takes back the last one,
// so highlights never pile up.
#include "extended.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "disasm.h"
#include "format.h"
#include "narrate.h"
#include "screen.h"

namespace {

constexpr int COLS = TextScreen::COLS;

struct Overlay {
    const TextScreen* screen = nullptr;
    uint8_t basech[TextScreen::CELLS], baseattr[TextScreen::CELLS];
    uint8_t minech[TextScreen::CELLS], mineattr[TextScreen::CELLS];
    bool painted[TextScreen::CELLS] = {};
    int cells[TextScreen::CELLS];  // the painted cells, in the order painted
    int count = 0;
};

Overlay overlay;

int cellof(int x, int y) { return (y - 1) * COLS + (x - 1); }

void paint(TextScreen& s, int cell, uint8_t ch, uint8_t attr) {
    Overlay& o = overlay;
    if (cell < 0 || cell >= TextScreen::CELLS) return;
    if (!o.painted[cell]) {
        o.painted[cell] = true;
        o.cells[o.count++] = cell;
        o.basech[cell] = s.ch[cell];
        o.baseattr[cell] = s.attr[cell];
    }
    s.ch[cell] = ch;
    s.attr[cell] = attr;
    o.minech[cell] = ch;
    o.mineattr[cell] = attr;
    ++s.version;
}

// The attribute of a cell changed, its character kept.
void recolour(TextScreen& s, int x, int y, uint8_t attr) {
    const int cell = cellof(x, y);
    paint(s, cell, s.ch[cell], attr);
}

// Text from (x, y), at most `width` cells.
void text(TextScreen& s, int x, int y, const char* t, int n, uint8_t attr) {
    for (int i = 0; i < n && x + i <= COLS; ++i) paint(s, cellof(x + i, y), static_cast<uint8_t>(t[i]), attr);
}

void takeback(TextScreen& s) {
    Overlay& o = overlay;
    if (o.screen != &s) {
        // Another screen model: what was remembered belongs to the old one.
        o.screen = &s;
        std::memset(o.painted, 0, sizeof o.painted);
        o.count = 0;
        return;
    }
    for (int i = o.count - 1; i >= 0; --i) {
        const int cell = o.cells[i];
        if (s.ch[cell] == o.minech[cell] && s.attr[cell] == o.mineattr[cell]) {
            s.ch[cell] = o.basech[cell];
            s.attr[cell] = o.baseattr[cell];
            ++s.version;
        }
        o.painted[cell] = false;
    }
    o.count = 0;
}

// Highlights and dimming in the three places that show image bytes.
void markbytes(TextScreen& s, const JVM& m) {
    const StepRecord& r = m.last;
    if (r.fault) return;  // a faulted step wrote nothing and popped nothing
    Written written[JVM::JOURNALSIZE];
    int n = m.written(written, JVM::JOURNALSIZE);
    if (n > JVM::JOURNALSIZE) n = JVM::JOURNALSIZE;
    auto mark = [&](int a, uint8_t attr) {
        if (a >= m.sp - 4 && a <= m.sp + 8)  // the stack panel: sp-4 on row 9 .. sp+8 on row 21
            for (int x : {78, 79}) recolour(s, x, 13 + (a - m.sp), attr);
        if (attr != extended::HIGHLIGHT) return;
        const int where = m.wherethemem;
        if (a >= where && a < where + 16 * 13) {
            const int row = 9 + (a - where) / 16, column = 8 + 3 * ((a - where) % 16);
            recolour(s, column, row, attr);
            recolour(s, column + 1, row, attr);
        }
        if (a >= m.pc && a < m.pc + 8) {
            const int column = 18 + 3 * (a - m.pc);
            recolour(s, column, 5, attr);
            recolour(s, column + 1, 5, attr);
        }
    };
    // Popped bytes first, so that a byte both popped and written again
    // shows as written.
    for (int a = r.spbefore; a < r.spbefore + r.popcount && a < r.spafter; ++a) {
        bool rewritten = false;
        for (int i = 0; i < n && !rewritten; ++i) rewritten = written[i].address == a;
        if (!rewritten) mark(a, extended::DIM);
    }
    for (int i = 0; i < n; ++i) mark(written[i].address, extended::HIGHLIGHT);
}

// The instruction at pc, on row 5 between the code bytes (up to column 41)
// and "sp: " (column 65), with a blank on either side: columns 43 to 63.
void nextinstruction(TextScreen& s, const JVM& m) {
    constexpr int FIRST = 43, WIDTH = 21;
    char line[64];
    int n;
    if (m.pc < 0 || m.pc >= IMAGESIZE) {
        n = 2;
        std::memcpy(line, "--", 3);
    } else {
        disassembleinstruction(m.loadedfile, m.pc, m.wide != 0, line);
        n = static_cast<int>(std::strlen(line));
    }
    if (n > WIDTH) {
        // Whole operands only; ".." says that more follow.
        int end = WIDTH - 2;
        while (end > 0 && line[end] != ' ') --end;
        if (end == 0) end = WIDTH - 2;
        std::memcpy(line + end, "..", 3);
        n = end + 2;
    }
    text(s, FIRST, 5, line, n, extended::TEXT);
}

char* put(char* out, const char* t) {
    while (*t) *out++ = *t++;
    return out;
}

template <typename T>
char* floating(char* out, T v) {
    if (std::isnan(v)) return put(out, "NaN");
    if (std::isinf(v)) return put(out, v < 0 ? "-Infinity" : "Infinity");
    char* start = out;
    out = std::to_chars(out, out + 32, v, std::chars_format::general, 7).ptr;
    bool plain = true;
    for (char* p = start; p < out; ++p)
        if (*p == '.' || *p == 'e') plain = false;
    return plain ? put(out, ".0") : out;
}

// Labelled values right-aligned so that the last ends in column 79, the
// column of the stack panel's bytes.
struct Row {
    char text[80];
    uint8_t attr[80];
    int n = 0;
    void add(const char* t, uint8_t a) {
        while (*t && n < 48) {
            text[n] = *t++;
            attr[n++] = a;
        }
    }
    void draw(TextScreen& s, int y) {
        const int first = 80 - n;
        for (int i = 0; i < n; ++i)
            if (text[i] != ' ') paint(s, cellof(first + i, y), static_cast<uint8_t>(text[i]), attr[i]);
    }
};

uint64_t bigendian(const uint8_t* b, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[i];
    return v;
}

void topofstack(TextScreen& s, const JVM& m) {
    uint8_t b[8];
    int depth = 0;
    for (int a = m.sp; depth < 8 && a >= 0 && a < IMAGESIZE; ++a) b[depth++] = static_cast<uint8_t>(m.peek(a));
    char number[40];
    Row six;
    if (depth == 0) {
        six.add("top of stack: ", extended::LABEL);
        six.add("empty", extended::TEXT);
    } else if (depth < 4) {
        // Fewer bytes than an int: the number they make.
        six.add(depth == 1 ? "top byte: " : depth == 2 ? "top 2 bytes: " : "top 3 bytes: ", extended::LABEL);
        *decimal(number, static_cast<int>(bigendian(b, depth))) = 0;
        six.add(number, extended::TEXT);
    } else {
        six.add("top int: ", extended::LABEL);
        *decimal(number, static_cast<int32_t>(bigendian(b, 4))) = 0;
        six.add(number, extended::TEXT);
        six.add("  float: ", extended::LABEL);
        *floating(number, std::bit_cast<float>(static_cast<uint32_t>(bigendian(b, 4)))) = 0;
        six.add(number, extended::TEXT);
    }
    six.draw(s, 6);
    if (depth < 8) return;
    Row eight;
    eight.add("long: ", extended::LABEL);
    *std::to_chars(number, number + 24, static_cast<int64_t>(bigendian(b, 8))).ptr = 0;
    eight.add(number, extended::TEXT);
    eight.add("  double: ", extended::LABEL);
    *floating(number, std::bit_cast<double>(bigendian(b, 8))) = 0;
    eight.add(number, extended::TEXT);
    eight.draw(s, 8);
}

}  // namespace

void drawextended(JVM& machine, bool afterstep) {
    if (!console::drawing || !machine.loadedfile) return;
    TextScreen& s = console::screen();
    takeback(s);
    if (afterstep) markbytes(s, machine);
    nextinstruction(s, machine);
    topofstack(s, machine);
    if (afterstep) {
        char line[NARRATIONMAX + 1];
        const int n = narrate(machine, line);
        text(s, 1, 22, line, n, machine.last.fault ? extended::FAULT : extended::NARRATION);
    }
}

void clearextended(JVM&) {
    takeback(console::screen());
}
