// The extended view over the standard screen; see extended.h.
//
// Painting keeps, for each cell it changes, the character and attribute that
// stood there and what it put there. Taking the view back restores what stood
// there only where the cell still shows what the view put there: a cell that
// the standard routines have redrawn since (a new step's panels, a new
// machine's frame) already shows their state. Every draw ends as if it had
// first taken back the last one, so highlights never pile up: it paints over
// the last draw's cells (keeping what stood beneath them where they still
// show the last painting) and then takes back the cells it did not paint
// again. Cells are found through places.h,
// values written through valuetext.h, as the screen routines and the
// narration do.
#include "extended.h"

#include "floattext.h"
#include <algorithm>
#include <bit>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "disasm.h"
#include "format.h"
#include "narrate.h"
#include "places.h"
#include "valuetext.h"

namespace {

constexpr int COLS = TextScreen::COLS;

int cellof(int x, int y) { return (y - 1) * COLS + (x - 1); }

// The attribute of the two cells of a byte's digits changed, from (x, y),
// their characters kept.
void recolour(ExtendedView& view, TextScreen& screen, int x, int y, uint8_t attr) {
    const int cell = cellof(x, y);
    const ScreenCell digits[2] = {view.basech(screen, cell), view.basech(screen, cell + 1)};
    view.paintrun(screen, cell, digits, nullptr, attr, 2);
}

// n characters of text from (x, y), clipped at the row's end.
void text(ExtendedView& view, TextScreen& screen, int x, int y, const char* t, int n, uint8_t attr) {
    view.paintrun(screen, cellof(x, y), t, nullptr, attr, std::min(n, COLS + 1 - x));
}

// Both digits of the image byte at `address`, wherever the stack panel, the
// memory panel and the code bytes of the register line show it.
void markbyte(ExtendedView& view, TextScreen& screen, const JVM& machine, int address, uint8_t attr) {
    using namespace place;
    if (address >= machine.sp - stack::ABOVE && address <= machine.sp + stack::BELOW)
        recolour(view, screen, stack::BYTE, stack::row(address - machine.sp), attr);
    // Dimmed bytes are popped ones: only the stack panel shows them so.
    if (attr != extended::HIGHLIGHT) return;
    const int window = machine.wherethemem;
    if (address >= window && address < window + memory::BYTES) {
        const int row = memory::row(address - window), column = memory::column(address - window);
        recolour(view, screen, column, row, attr);
    }
    if (address >= machine.pc && address < machine.pc + registers::CODEBYTES) {
        const int column = registers::codecolumn(address - machine.pc);
        recolour(view, screen, column, registers::ROW, attr);
    }
}

// Highlights and dimming in the three places that show image bytes, from
// the bytes the step wrote (`writes` of them).
void markbytes(ExtendedView& view, TextScreen& screen, const JVM& machine, const Written* written, int writes) {
    const StepRecord& r = machine.last;
    if (r.fault) return;  // a faulted step wrote nothing and popped nothing
    // Popped bytes first, so that a byte both popped and written again
    // shows as written.
    for (int a = r.spbefore; a < r.spbefore + r.popcount && a < r.spafter; ++a) {
        bool rewritten = false;
        for (int i = 0; i < writes && !rewritten; ++i) rewritten = written[i].address == a;
        if (!rewritten) markbyte(view, screen, machine, a, extended::DIM);
    }
    for (int i = 0; i < writes; ++i) markbyte(view, screen, machine, written[i].address, extended::HIGHLIGHT);
}

// The instruction at pc, in the free cells of the register line.
void nextinstruction(ExtendedView& view, TextScreen& screen, const JVM& machine) {
    constexpr int WIDTH = place::spare::NEXTWIDTH;
    char line[64];
    int n;
    if (machine.pc < 0 || machine.pc >= IMAGESIZE) {
        n = 2;
        std::memcpy(line, "--", 3);
    } else {
        disassembleinstruction(machine.loadedfile, machine.pc, machine.wide != 0, line);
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
    text(view, screen, place::spare::NEXTFIRST, place::spare::NEXTROW, line, n, extended::TEXT);
}

// Labelled values right-aligned so that the last ends in the stack panel's
// last column; blanks between them are not painted.
struct DecodedRow {
    static constexpr int MAXWIDTH = 48;  // at most columns 32 to 79
    char text[80];
    uint8_t attr[80];
    int length = 0;
    void add(const char* t, uint8_t a) {
        while (*t && length < MAXWIDTH) {
            text[length] = *t++;
            attr[length++] = a;
        }
    }
    void draw(ExtendedView& view, TextScreen& screen, int y) const {
        const int first = place::spare::RIGHTCOLUMN + 1 - length;
        view.paintrun(screen, cellof(first, y), text, attr, 0, length, true);
    }
};

// The significant digits of the decoded floating values.
constexpr int DECODEDDIGITS = 7;

// The first four bytes from sp as an int and a float on one row, the first
// eight as a long and a double on another. When the instruction at pc is a
// print site of the map, the type it prints is known: the top shows as that
// type alone ("top char: 'A'"; the long or double of a high half on the
// second row).
void topofstack(ExtendedView& view, TextScreen& screen, const JVM& machine, const DebugInfo* map) {
    uint8_t top[8];
    int depth = 0;
    for (int a = machine.sp; depth < 8 && a >= 0 && a < IMAGESIZE; ++a) top[depth++] = static_cast<uint8_t>(machine.peek(a));
    const DebugInfo::PrintSite* site = map ? map->printat(machine.pc) : nullptr;
    char known = 0;
    if (site && site->type != 'V' && site->half != DebugInfo::Half::low && depth >= (site->half == DebugInfo::Half::high ? 8 : 4))
        known = site->type;
    char number[40];
    DecodedRow fourbytes;
    const uint32_t four = depth >= 4 ? static_cast<uint32_t>(bigendian(top, 4)) : 0;
    if (depth == 0) {
        fourbytes.add("top of stack: ", extended::LABEL);
        fourbytes.add("empty", extended::TEXT);
    } else if (depth < 4) {
        // Fewer bytes than an int: the number they make.
        fourbytes.add(depth == 1 ? "top byte: " : depth == 2 ? "top 2 bytes: " : "top 3 bytes: ", extended::LABEL);
        *decimal(number, static_cast<int>(bigendian(top, depth))) = 0;
        fourbytes.add(number, extended::TEXT);
    } else if (known == 'C') {
        fourbytes.add("top char: ", extended::LABEL);
        const unsigned unit = four & 0xFFFF;
        if (unit >= 32 && unit < 127) std::snprintf(number, sizeof number, "'%c'", static_cast<char>(unit));
        else std::snprintf(number, sizeof number, "U+%04X", unit);
        fourbytes.add(number, extended::TEXT);
    } else if (known == 'Z') {
        fourbytes.add("top boolean: ", extended::LABEL);
        fourbytes.add(four & 1 ? "true" : "false", extended::TEXT);
    } else if (known == 'F') {
        fourbytes.add("top float: ", extended::LABEL);
        *floatingtext(number, bitcast<float>(four), DECODEDDIGITS) = 0;
        fourbytes.add(number, extended::TEXT);
    } else {
        fourbytes.add("top int: ", extended::LABEL);
        *decimal(number, static_cast<int32_t>(four)) = 0;
        fourbytes.add(number, extended::TEXT);
        if (known != 'I') {
            fourbytes.add("  float: ", extended::LABEL);
            *floatingtext(number, bitcast<float>(four), DECODEDDIGITS) = 0;
            fourbytes.add(number, extended::TEXT);
        }
    }
    fourbytes.draw(view, screen, place::spare::TOPROW);
    if (depth < 8) return;
    DecodedRow eightbytes;
    if (known != 'D') {
        eightbytes.add("long: ", extended::LABEL);
        *longdecimal(number, static_cast<int64_t>(bigendian(top, 8))) = 0;
        eightbytes.add(number, extended::TEXT);
    }
    if (known != 'J') {
        eightbytes.add(known == 'D' ? "double: " : "  double: ", extended::LABEL);
        *floatingtext(number, bitcast<double>(bigendian(top, 8)), DECODEDDIGITS) = 0;
        eightbytes.add(number, extended::TEXT);
    }
    eightbytes.draw(view, screen, place::spare::WIDEROW);
}

// Text put together in a buffer of `room` cells, a character a cell (a
// name or a source line beyond ASCII is UTF-8: unicells()); what does not
// fit is counted but not kept. (The view builds its texts on every step: in
// buffers of its own, not in strings that allocate.)
struct Clipped {
    ScreenCell* out;
    size_t room;
    size_t length = 0;
    void add(std::string_view t) {
        // Past four bytes a cell of room, more of a long line only says it
        // does not fit: it is not read further.
        const size_t at = std::min(length, room);
        length += static_cast<size_t>(unicells(t.substr(0, (room - at) * 4 + 4), out + at, static_cast<int>(room - at)));
    }
};

// The source line of the instruction at pc over the rule of row 4: its
// FILE:LINE and, when the file was read, the line's text without its
// leading blanks; what does not fit ends in "...". Dashes stay where
// nothing is written.
void sourceline(ExtendedView& view, TextScreen& screen, const JVM& machine, const SourceInfo& source) {
    using namespace place::spare;
    const DebugInfo::Line* line = source.map->lineat(machine.pc);
    if (!line || line->file < 0 || line->file >= static_cast<int>(source.map->files.size())) return;
    const size_t file = static_cast<size_t>(line->file);
    char number[16];
    const std::string_view digits(number, static_cast<size_t>(decimal(number, line->line) - number));
    ScreenCell all[SOURCEWIDTH];
    Clipped text{all, SOURCEWIDTH};
    text.add(" ");
    text.add(source.map->files[file]);
    text.add(":");
    text.add(digits);
    const size_t where = text.length;
    const std::vector<std::string>* lines = source.lines(file);
    if (lines && line->line >= 1 && static_cast<size_t>(line->line) <= lines->size()) {
        const std::string& t = (*lines)[static_cast<size_t>(line->line - 1)];
        const size_t start = t.find_first_not_of(' ');
        if (start != std::string::npos) {
            text.add("  ");
            text.add(std::string_view(t).substr(start, t.find_last_not_of(' ') + 1 - start));
        }
    }
    text.add(" ");
    size_t n = text.length;
    if (n > static_cast<size_t>(SOURCEWIDTH)) {
        std::copy_n("... ", 4, all + SOURCEWIDTH - 4);
        n = SOURCEWIDTH;
    }
    const int named = static_cast<int>(std::min(n, where));
    view.paintrun(screen, cellof(SOURCEFIRST, SOURCEROW), all, nullptr, extended::SOURCE, named);
    view.paintrun(screen, cellof(SOURCEFIRST + named, SOURCEROW), all + named, nullptr, extended::SOURCETEXT,
                  static_cast<int>(n) - named);
}

}  // namespace

void ExtendedView::paintrun(TextScreen& screen, int cell, const char* text, const uint8_t* attrs, uint8_t attr, int n,
                            bool skipblanks) {
    paintchars(screen, cell, reinterpret_cast<const unsigned char*>(text), attrs, attr, n, skipblanks);
}

void ExtendedView::paintrun(TextScreen& screen, int cell, const ScreenCell* cells, const uint8_t* attrs, uint8_t attr,
                            int n, bool skipblanks) {
    paintchars(screen, cell, cells, attrs, attr, n, skipblanks);
}

template <typename Char>
void ExtendedView::paintchars(TextScreen& screen, int cell, const Char* text, const uint8_t* attrs, uint8_t attr, int n,
                              bool skipblanks) {
    // Counts and numbers in locals: the screen's cells are bytes, which the
    // compiler must assume may be any member, so members would be read and
    // written again around every cell.
    const uint32_t now = drawnumber, last = now - 1;
    uint16_t* const list = order[now & 1];
    int count = paintedcount;
    for (int i = 0; i < n; ++i) {
        const int at = cell + i;
        if (at < 0 || at >= TextScreen::CELLS || (skipblanks && text[i] == ' ')) continue;
        const ScreenCell c = text[i];
        const uint8_t a = attrs ? attrs[i] : attr;
        const uint32_t in = paintedin[at];
        if (in != now) {
            // Beneath it: what stands there, unless that is the last draw's
            // painting, which keeps what it was painted over.
            const ScreenCell standing = screen.ch[at];
            const uint8_t standingattr = screen.attr[at];
            if (in != last || standing != paintedch[at] || standingattr != paintedattr[at]) {
                underneathch[at] = standing;
                underneathattr[at] = standingattr;
            }
            paintedin[at] = now;
            list[count++] = static_cast<uint16_t>(at);
        }
        screen.ch[at] = c;
        screen.attr[at] = a;
        paintedch[at] = c;
        paintedattr[at] = a;
    }
    paintedcount = count;
    if (n > 0) ++screen.version;
}

ScreenCell ExtendedView::basech(const TextScreen& screen, int cell) const {
    if (paintedin[cell] + 1 == drawnumber && screen.ch[cell] == paintedch[cell] && screen.attr[cell] == paintedattr[cell])
        return underneathch[cell];
    return screen.ch[cell];
}

uint32_t ExtendedView::startdraw(TextScreen& screen, int& lastcount) {
    if (paintedscreen != &screen || drawnumber >= UINT32_MAX - 2) {
        // Another screen model: what was remembered belongs to the old one.
        // (Or four billion draws: numbered afresh, the last one taken back
        // first.)
        if (paintedscreen == &screen) takeback(screen, drawnumber, paintedcount);
        forget(screen);
    }
    lastcount = paintedcount;
    paintedcount = 0;
    return drawnumber++;
}

void ExtendedView::forget(const TextScreen& screen) {
    paintedscreen = &screen;
    std::memset(paintedin, 0, sizeof paintedin);
    // Draw 1 paints nothing, so that no cell counts as painted by the draw
    // before the next one.
    drawnumber = 1;
    paintedcount = 0;
}

void ExtendedView::takeback(TextScreen& screen, uint32_t last, int count) {
    const uint16_t* const list = order[last & 1];
    bool changed = false;
    for (int i = count - 1; i >= 0; --i) {
        const int cell = list[i];
        if (paintedin[cell] != last) continue;  // painted again since
        if (screen.ch[cell] == paintedch[cell] && screen.attr[cell] == paintedattr[cell]) {
            screen.ch[cell] = underneathch[cell];
            screen.attr[cell] = underneathattr[cell];
            changed = true;
        }
    }
    if (changed) ++screen.version;
}

void ExtendedView::draw(const JVM& machine, TextScreen& screen, bool afterstep, const SourceInfo* source,
                        const PrintSeen* earlier) {
    if (!machine.drawing || !machine.loadedfile) return;
    int drawn = 0;
    const uint32_t last = startdraw(screen, drawn);
    // The bytes the step wrote, for its highlights and its narration.
    Written written[JVM::JOURNALSIZE];
    int writes = 0;
    if (afterstep) writes = std::min(machine.written(written, JVM::JOURNALSIZE), static_cast<int>(JVM::JOURNALSIZE));
    if (afterstep) markbytes(*this, screen, machine, written, writes);
    nextinstruction(*this, screen, machine);
    const DebugInfo* map = source ? source->map : nullptr;
    topofstack(*this, screen, machine, map);
    if (map) sourceline(*this, screen, machine, *source);
    if (afterstep) {
        char line[NARRATIONMAX + 1];
        int n = narrate(machine, written, writes, line, map, earlier);
        // The map's names are UTF-8: a cell a character. (Most lines are
        // ASCII, told by one pass that the compiler makes wide.)
        unsigned char high = 0;
        for (int i = 0; i < n; ++i) high |= static_cast<unsigned char>(line[i]);
        const uint8_t attr = machine.last.fault ? extended::FAULT : extended::NARRATION;
        if (high & 0x80) {
            ScreenCell cells[NARRATIONMAX];
            n = std::min(unicells(std::string_view(line, static_cast<size_t>(n)), cells, NARRATIONMAX), NARRATIONMAX);
            paintrun(screen, cellof(1, place::spare::NARRATIONROW), cells, nullptr, attr, std::min(n, COLS));
        } else {
            text(*this, screen, 1, place::spare::NARRATIONROW, line, n, attr);
        }
    }
    takeback(screen, last, drawn);
}

void ExtendedView::clear(TextScreen& screen) {
    if (paintedscreen != &screen) {
        forget(screen);
        return;
    }
    takeback(screen, drawnumber, paintedcount);
    // Nothing stands painted now: the next draw is two on from this one.
    ++drawnumber;
    paintedcount = 0;
}

namespace {

ExtendedView& threadview() {
    thread_local ExtendedView view;
    return view;
}

}  // namespace

void drawextended(JVM& machine, bool afterstep) { threadview().draw(machine, console::screen(), afterstep); }

void clearextended(JVM&) { threadview().clear(console::screen()); }
