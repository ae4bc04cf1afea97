// The text screen the program draws on, and the keyboard it reads from.
//
// TextScreen is an in-memory model of an 80x25 colour text screen: a character
// and one byte of attribute (colour 0..15, +128 for blinking) per cell, a
// cursor and a current colour. A cell's character is a code of the PC
// character set (0..255, so the marker arrow is code 26), or, for text that
// came as UTF-8 (names and source text from a debug map) and holds a
// character the PC set lacks, that character: its code point, which lies in
// the Basic Multilingual Plane, or for one of Latin-1 (below 256, where the
// PC codes are) LATIN1CELL plus its code point, in the surrogates, which are
// never characters (unicell(), cellchar()). Two bytes a cell: a redraw
// moves no more than it must. Everything the program shows is drawn here; a terminal backend, a
// screen dump or a test only ever looks at the model.
//
// The console functions below act on the current screen and key source, the way
// a text-mode console library acts on the one screen a PC has. Coordinates are
// (column, row), both 1-based. Writing follows the text-console rules: text goes
// at the cursor in the current colour and the cursor advances; a line that
// reaches column 80 continues on the next row; what would go past the last cell
// (80, 25) is dropped, there is no scrolling.
//
// A screen can be larger than 80x25 (a maximised terminal, --size): the 80x25
// frame above stays as it is at the top-left corner, and the cells around it
// (the `outer` cells) belong to whatever draws beside the frame (the panels).
// The console functions never write there. A screen of 24 rows shows frame
// rows 1 to 21, then one of rows 22 and 23 (the gap row), then rows 24 and
// 25, as an 80x24 terminal shows them; its outer cells are those of columns
// 81 and up on its 24 rows.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

using ScreenCell = uint16_t;  // what a cell shows (see above)

struct TextScreen {
    static constexpr int COLS = 80;
    static constexpr int ROWS = 25;
    static constexpr int CELLS = COLS * ROWS;
    static constexpr int SHORTRUN = 16;  // write() copies runs this short itself

    static constexpr ScreenCell LATIN1CELL = 0xD800;  // plus a code point of Latin-1 the PC set lacks

    // Each on a cache line of its own: where the two arrays fell by chance
    // (a cell's character and attribute stored a fixed odd distance apart),
    // a redraw measured a tenth slower.
    alignas(64) ScreenCell ch[CELLS];
    alignas(64) uint8_t attr[CELLS];
    int pos = 0;              // cursor as a cell index; CELLS means "past the end"
    bool cursor_visible = true;
    uint8_t color = 7;
    uint64_t version = 0;     // bumped by every change, so a viewer can skip a redraw
    uint64_t clears = 0;      // bumped by every clear (the whole screen, outer cells too)
    uint64_t blanked = 0;     // bumped whenever the outer cells all go blank (a clear, a resize)

    // The whole screen: its size (80x25 unless resized), the frame row shown
    // between rows 21 and 24 when it has 24 rows, and the outer cells, one
    // for each cell of the whole screen, row by row (those the frame covers
    // are never shown); none at 80x25.
    static constexpr int MINROWS = ROWS - 1;
    static constexpr int MAXCOLS = 500, MAXROWS = 200;
    int cols = COLS, rows = ROWS;
    int gaprow = 23;
    std::vector<ScreenCell> outerch;
    std::vector<uint8_t> outerattr;

    TextScreen() { reset(); }
    // A new size (clipped to MINROWS..MAXROWS rows and COLS..MAXCOLS
    // columns): the frame is kept, the outer cells are blank in colour 7.
    void resize(int newcols, int newrows);
    bool larger() const { return cols > COLS || rows > ROWS; }
    // The frame row (1-based) that row y of the whole screen shows in
    // columns 1 to 80, or 0 when that part of the row is an outer one.
    int framerow(int y) const {
        if (rows < ROWS) return y <= 21 ? y : y == 22 ? gaprow : y + 1;
        return y <= ROWS ? y : 0;
    }
    bool outer(int x, int y) const { return x > COLS || framerow(y) == 0; }
    // What the whole screen shows at (x, y), 1 <= x <= cols, 1 <= y <= rows.
    ScreenCell shownch(int x, int y) const {
        return outer(x, y) ? outerch[static_cast<size_t>((y - 1) * cols + (x - 1))] : charat(x, framerow(y));
    }
    uint8_t shownattr(int x, int y) const {
        return outer(x, y) ? outerattr[static_cast<size_t>((y - 1) * cols + (x - 1))] : attrat(x, framerow(y));
    }
    // Writes n outer cells of row y from column x (clipped to the row; cells
    // of the frame are left alone), one attribute for all or one each.
    void outerwrite(int x, int y, const char* text, int n, uint8_t attr);
    void outerwrite(int x, int y, const char* text, const uint8_t* attrs, int n);
    void outerwrite(int x, int y, const ScreenCell* cells, const uint8_t* attrs, int n);
    // The row of the whole screen that shows the cursor, or 0.
    int cursorrow() const {
        const int r = row();
        if (rows >= ROWS) return r;
        if (r <= 21) return r;
        if (r >= 24) return r - 1;
        return r == gaprow ? 22 : 0;
    }
    void reset();             // text mode: cleared in light grey, cursor (1, 1), visible
    void clear();             // every cell blank in the current colour, cursor (1, 1)
    void gotoxy(int x, int y) { pos = (y - 1) * COLS + (x - 1); if (pos < 0 || pos > CELLS) pos = CELLS; }
    int column() const { return (pos < CELLS ? pos : CELLS - 1) % COLS + 1; }
    int row() const { return (pos < CELLS ? pos : CELLS - 1) / COLS + 1; }
    void put(uint8_t c) {
        if (c == '\r') { if (pos < CELLS) pos -= pos % COLS; return; }
        if (pos >= CELLS) return;
        ch[pos] = c;
        attr[pos] = color;
        ++pos;
        ++version;
    }
    void puts(const char* s) { while (*s) put(static_cast<uint8_t>(*s++)); }
    // n characters at once (no carriage returns among them), clipped at the end.
    void write(const char* s, int n) {
        if (n > CELLS - pos) n = CELLS - pos;
        if (n <= 0) return;
        ScreenCell* const to = ch + pos;
        uint8_t* const as = attr + pos;
        if (n <= SHORTRUN) {
            // Most runs are a few characters (a label, two hex digits, a
            // number): a loop on locals costs less than a call each to
            // memcpy and memset, which a redraw makes about sixty times.
            const uint8_t c = color;
            for (int i = 0; i < n; ++i) {
                to[i] = static_cast<uint8_t>(s[i]);
                as[i] = c;
            }
        } else {
            widen(to, s, n);
            std::memset(as, color, static_cast<size_t>(n));
        }
        pos += n;
        ++version;
    }
    // n cells at once (unicells()), clipped at the end.
    void writecells(const ScreenCell* cells, int n) {
        if (n > CELLS - pos) n = CELLS - pos;
        if (n <= 0) return;
        std::memcpy(ch + pos, cells, static_cast<size_t>(n) * sizeof *ch);
        std::memset(attr + pos, color, static_cast<size_t>(n));
        pos += n;
        ++version;
    }
    // Bytes to cells, a run at a time: the pointers never overlap, which the
    // compiler must be told to copy many at once.
    static void widen(ScreenCell* __restrict to, const char* __restrict from, int n) {
        const auto* const bytes = reinterpret_cast<const unsigned char*>(from);
        for (int i = 0; i < n; ++i) to[i] = bytes[i];
    }
    void fill(uint8_t c, int n) {
        if (n > CELLS - pos) n = CELLS - pos;
        if (n <= 0) return;
        std::fill_n(ch + pos, n, c);
        std::memset(attr + pos, color, static_cast<size_t>(n));
        pos += n;
        ++version;
    }
    ScreenCell charat(int x, int y) const { return ch[(y - 1) * COLS + (x - 1)]; }
    uint8_t attrat(int x, int y) const { return attr[(y - 1) * COLS + (x - 1)]; }
};

// Thrown by a key source that has no keys left (a scripted run ends there) or
// that was interrupted (a signal in the terminal). It carries the exit status.
struct EndOfInput {
    int status;
};

// A key source hands out character codes 0 to 255, and codes above 255 for
// keys that have no character code (the design's own prompts and keys see
// those as 0, as they see every such key).
using KeySource = std::function<int()>;

namespace keycode {
enum : int {
    up = 256, down, pgup, pgdn, home, end, left, right,
    f1, f2, f3, f4, f5, f6, f7, f8, f9, f10, f11, f12,
    last = f12,
};
}  // namespace keycode

namespace console {

// The screen and key source that the console functions use. A test, the
// scripted mode and the terminal backend each install their own.
void install(TextScreen* screen, KeySource keys, KeySource poll = nullptr);
TextScreen& screen();
extern TextScreen* active;

inline void textmode() { active->reset(); }  // cleared, colour 7, cursor (1, 1) shown
inline void clrscr() { active->clear(); }
inline void gotoxy(int x, int y) { active->gotoxy(x, y); }
inline void textcolor(int color) { active->color = static_cast<uint8_t>(color); }
inline void cputs(const char* text) { active->puts(text); }
inline void cwrite(const char* text, int n) { active->write(text, n); }
inline void cwritecells(const ScreenCell* cells, int n) { active->writecells(cells, n); }
inline void blanks(int n) { active->fill(' ', n); }
inline void putch(int c) { active->put(static_cast<uint8_t>(c)); }
void showcursor(bool visible);
// For the driver of a session (task.h): the key source's next key, its code
// (above 255 for keys without a character); it waits, and throws EndOfInput
// when there is none.
int readkey();
// While a long run goes on, between its slices: shows the screen as it
// stands, and returns a key that is waiting, or -1; never waits. A scripted
// run has none waiting. The machine's and the debugger's code await their
// keys (console::getkey() and getkeycode() in task.h).
int pollkey();

// Called after the screen's size changed (a terminal was resized), so that
// what draws around the frame draws again at the new size.
void setresizehook(void (*hook)(void* context), void* context);
void resized();

}  // namespace console

// The character set of the PC text screen, as Unicode: what a cell shows.
char32_t cp437(uint8_t c);
// The character a cell shows: its PC code's, or its code point.
inline char32_t cellchar(ScreenCell cell) {
    if (cell < 256) return cp437(static_cast<uint8_t>(cell));
    if (cell >= TextScreen::LATIN1CELL && cell < TextScreen::LATIN1CELL + 256) return cell - TextScreen::LATIN1CELL;
    return cell;
}

// Text that is not the screen's own (names, source text and messages from a
// debug map, all of them UTF-8) goes into cells one cell a character: the PC
// code that shows the character, or '?' for a character the PC set lacks
// (and for a control character, which would show as a PC symbol).
uint8_t pccode(char32_t c);
// The character of the UTF-8 sequence of two to four bytes at text[i]
// (shortest form, no surrogates) and its length in `n`; 0 (n untouched)
// when the bytes there are not one.
char32_t utf8char(std::string_view text, size_t i, size_t& n);
// The cells of `text`: each UTF-8 sequence of two to four bytes one cell
// (pccode); every other byte one cell of its own value, as the screen's own
// texts and a key typed at a prompt are written. At most `room` cells are
// written to `cells`; the return is the number of cells the whole text
// takes, so a caller sees what did not fit.
int pccells(std::string_view text, uint8_t* cells, int room);
// The same as a string of cell codes, one byte a cell.
std::string pctext(std::string_view text);
// The number of characters (cells) of `text`, as pccells() counts them.
int pccount(std::string_view text);

// Cells that show UTF-8 text as the characters it holds. A character the PC
// set has keeps its PC code (so that text the PC set can show is the same
// cells as pccells() makes); any other that takes one column of a terminal
// is itself (see ScreenCell). What cannot take one cell is a '?': a
// control character, one that takes two columns (the CJK ideographs, the
// wide forms, most emoji), one that takes none (a combining mark, a zero
// width space), a surrogate or private-use code point, and one beyond the
// Basic Multilingual Plane (so that a cell's character is one UTF-16 unit).
ScreenCell unicell(char32_t c);
// As pccells(), with unicell(): each UTF-8 sequence one cell, every other
// byte one cell of its own value; at most `room` written, all counted.
int unicells(std::string_view text, ScreenCell* cells, int room);
