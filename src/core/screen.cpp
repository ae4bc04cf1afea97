// The text screen model and the console functions over it. See screen.h.
#include "screen.h"

#include <algorithm>
#include <array>
#include <utility>

#include "task.h"
#include <cstring>

// Colour 7 is set before clear() runs because clear() fills the attributes with the current
// colour. The screen's size and gaprow stay as they are.
void TextScreen::reset() {
    color = 7;
    clear();
    cursor_visible = true;
}

void TextScreen::clear() {
    std::fill(std::begin(ch), std::end(ch), ScreenCell{' '});
    std::memset(attr, color, sizeof attr);
    std::fill(outerch.begin(), outerch.end(), ' ');
    std::fill(outerattr.begin(), outerattr.end(), 7);
    pos = 0;
    ++version;
    ++clears;
    ++blanked;
}

void TextScreen::resize(int newcols, int newrows) {
    newcols = std::clamp(newcols, COLS, MAXCOLS);
    newrows = std::clamp(newrows, MINROWS, MAXROWS);
    // An unchanged size, after clamping, returns before the outer cells are blanked and before
    // version moves, so what the panels drew stays.
    if (newcols == cols && newrows == rows) return;
    cols = newcols;
    rows = newrows;
    const bool any = cols > COLS || rows != ROWS;
    // The outer arrays cover the whole screen, frame cells included, so (y - 1) * cols + (x - 1)
    // indexes them directly: 100x30 takes 3000 cells, 80x25 none.
    const size_t cells = any ? static_cast<size_t>(cols) * static_cast<size_t>(rows) : 0;
    outerch.assign(cells, ' ');
    outerattr.assign(cells, 7);
    ++version;
    ++blanked;
}

namespace {
// The part of n cells from column x of row y that lies in the outer cells:
// its first column and count, 0 when none does.
int outerpart(const TextScreen& screen, int x, int y, int n, int& from) {
    if (y < 1 || y > screen.rows) return 0;
    // On a row that shows the frame, the run can start at column 81 at the earliest. With 100
    // columns, x = 78 and n = 10 give from = 81 and a count of min(88, 101) - 81 = 7.
    const int first = std::max(screen.framerow(y) ? TextScreen::COLS + 1 : 1, x);
    from = first;
    return std::min(x + n, screen.cols + 1) - first;
}
}  // namespace

void TextScreen::outerwrite(int x, int y, const char* text, int n, uint8_t a) {
    int from = 0;
    const int count = outerpart(*this, x, y, n, from);
    if (count <= 0) return;
    const size_t cell = static_cast<size_t>((y - 1) * cols + (from - 1));
    const char* const t = text + (from - x);
    ScreenCell* const to = outerch.data() + cell;
    for (int i = 0; i < count; ++i) to[i] = static_cast<uint8_t>(t[i]);
    std::memset(outerattr.data() + cell, a, static_cast<size_t>(count));
    ++version;
}

void TextScreen::outerwrite(int x, int y, const char* text, const uint8_t* attrs, int n) {
    int from = 0;
    const int count = outerpart(*this, x, y, n, from);
    if (count <= 0) return;
    const size_t cell = static_cast<size_t>((y - 1) * cols + (from - 1));
    const char* const t = text + (from - x);
    ScreenCell* const to = outerch.data() + cell;
    for (int i = 0; i < count; ++i) to[i] = static_cast<uint8_t>(t[i]);
    std::memcpy(outerattr.data() + cell, attrs + (from - x), static_cast<size_t>(count));
    ++version;
}

void TextScreen::outerwrite(int x, int y, const ScreenCell* cells, const uint8_t* attrs, int n) {
    int from = 0;
    const int count = outerpart(*this, x, y, n, from);
    if (count <= 0) return;
    const size_t cell = static_cast<size_t>((y - 1) * cols + (from - 1));
    std::memcpy(outerch.data() + cell, cells + (from - x), static_cast<size_t>(count) * sizeof(ScreenCell));
    std::memcpy(outerattr.data() + cell, attrs + (from - x), static_cast<size_t>(count));
    ++version;
}

namespace {
TextScreen fallback;
KeySource keysource;
KeySource keypoll;
void (*resizehook)(void*) = nullptr;
void* resizecontext = nullptr;
}  // namespace

namespace console {

TextScreen* active = &fallback;

void install(TextScreen* s, KeySource keys, KeySource poll) {
    active = s ? s : &fallback;
    keysource = std::move(keys);
    keypoll = std::move(poll);
}
TextScreen& screen() { return *active; }
void showcursor(bool visible) {
    if (active->cursor_visible != visible) ++active->version;
    active->cursor_visible = visible;
}
int readkey() {
    if (!keysource) throw EndOfInput{0};
    int key = keysource();
    return key >= 0 && key <= keycode::last ? key : 0;
}
int pollkey() {
    if (!keypoll) return -1;
    int key = keypoll();
    return key >= 0 && key <= keycode::last ? key : (key < 0 ? -1 : 0);
}
void setresizehook(void (*hook)(void*), void* context) {
    resizehook = hook;
    resizecontext = context;
}
void resized() {
    if (resizehook) resizehook(resizecontext);
}

KeyWait keywait;

void feed(int key) {
    coro::coroutine_handle<> waiting = keywait.waiting;
    if (!waiting) return;
    keywait.waiting = nullptr;
    keywait.key = key;
    waiting.resume();
}

void drive(Task<void>& task) {
    // The chain's frames go before anything can wait in them again.
    struct Ended {
        Task<void>& task;
        ~Ended() {
            if (!task.done()) {
                keywait.waiting = nullptr;
                task = Task<void>();
            }
        }
    } ended{task};
    task.start();
    while (!task.done()) {
        if (running()) {
            const int key = pollkey();
            feed(key);
        } else {
            feed(readkey());
        }
    }
    task.result();
}

}  // namespace console

// Codes 32 to 126 map to themselves and the rest come from the tables: 26 gives low[26], the right
// arrow, and 128 gives high[0].
char32_t cp437(uint8_t c) {
    static const char32_t low[32] = {
        U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660', U'\u2022',
        U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640', U'\u266A', U'\u266B', U'\u263C',
        U'\u25BA', U'\u25C4', U'\u2195', U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8',
        U'\u2191', U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2', U'\u25BC'};
    static const char32_t high[128] = {
        U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
        U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
        U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
        U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
        U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
        U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
        U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
        U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};
    if (c < 32) return low[c];
    if (c == 127) return U'\u2302';
    if (c < 128) return c;
    return high[c - 128];
}

namespace {

// The PC codes by the character each shows, sorted for a binary search:
// made once from cp437(), codes 1 to 255 (0 shows a blank, as 32 does).
struct PcCodes {
    std::array<std::pair<char32_t, uint8_t>, 255> by;
    PcCodes() {
        for (int c = 1; c < 256; ++c) by[static_cast<size_t>(c - 1)] = {cp437(static_cast<uint8_t>(c)), static_cast<uint8_t>(c)};
        std::sort(by.begin(), by.end());
    }
};

}  // namespace

char32_t utf8char(std::string_view text, size_t i, size_t& n) {
    const size_t size = text.size();
    auto b = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    auto cont = [&](size_t k) { return k < size && (b(k) & 0xC0) == 0x80; };
    const unsigned char x = b(i);
    if (x >= 0xC2 && x <= 0xDF && cont(i + 1)) {
        n = 2;
        return static_cast<char32_t>((x & 0x1F) << 6 | (b(i + 1) & 0x3F));
    }
    if (x >= 0xE0 && x <= 0xEF && cont(i + 1) && cont(i + 2)) {
        if ((x == 0xE0 && b(i + 1) < 0xA0) || (x == 0xED && b(i + 1) >= 0xA0)) return 0;
        n = 3;
        return static_cast<char32_t>((x & 0x0F) << 12 | (b(i + 1) & 0x3F) << 6 | (b(i + 2) & 0x3F));
    }
    if (x >= 0xF0 && x <= 0xF4 && cont(i + 1) && cont(i + 2) && cont(i + 3)) {
        if ((x == 0xF0 && b(i + 1) < 0x90) || (x == 0xF4 && b(i + 1) >= 0x90)) return 0;
        n = 4;
        return static_cast<char32_t>((x & 0x07) << 18 | (b(i + 1) & 0x3F) << 12 | (b(i + 2) & 0x3F) << 6 |
                                     (b(i + 3) & 0x3F));
    }
    return 0;
}

uint8_t pccode(char32_t c) {
    if (c >= 0x20 && c < 0x7F) return static_cast<uint8_t>(c);
    // C0 and C1 controls, DEL: the PC set has symbols at their codes, which
    // are not what the text says.
    if (c < 0xA0) return '?';
    static const PcCodes codes;
    const auto it = std::lower_bound(codes.by.begin(), codes.by.end(), std::pair<char32_t, uint8_t>{c, 0});
    return it != codes.by.end() && it->first == c ? it->second : '?';
}

int pccells(std::string_view text, uint8_t* cells, int room) {
    const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    size_t i = 0;
    int count = 0;
    while (i < size) {
        // A run of bytes that are each a cell of their own (all the text, as
        // a rule), copied at once.
        size_t end = i;
        while (end < size && t[end] < 0xC2) ++end;
        const int run = static_cast<int>(end - i);
        if (count < room) std::memcpy(cells + count, t + i, static_cast<size_t>(std::min(run, room - count)));
        count += run;
        i = end;
        if (i == size) break;
        size_t n = 1;
        const char32_t c = utf8char(text, i, n);
        if (count < room) cells[count] = c ? pccode(c) : t[i];
        ++count;
        i += c ? n : 1;
    }
    return count;
}

std::string pctext(std::string_view text) {
    std::string out(text.size(), ' ');
    const int n = pccells(text, reinterpret_cast<uint8_t*>(out.data()), static_cast<int>(out.size()));
    out.resize(static_cast<size_t>(n));
    return out;
}

int pccount(std::string_view text) { return pccells(text, nullptr, 0); }

namespace {

// Ranges of code points (first, last) that do not take exactly one column of
// a terminal: combining marks and zero-width characters, then the
// East Asian wide and fullwidth blocks. Sorted, for a binary search.
constexpr std::pair<char32_t, char32_t> NOTONECOLUMN[] = {
    {0x0300, 0x036F}, {0x0483, 0x0489}, {0x0591, 0x05BD}, {0x05BF, 0x05C7}, {0x0610, 0x061A},
    {0x064B, 0x065F}, {0x0670, 0x0670}, {0x06D6, 0x06ED}, {0x0900, 0x0903}, {0x093A, 0x094F},
    {0x0951, 0x0957}, {0x0962, 0x0963}, {0x0E31, 0x0E31}, {0x0E34, 0x0E3A}, {0x0E47, 0x0E4E},
    {0x1100, 0x115F}, {0x1AB0, 0x1AFF}, {0x1DC0, 0x1DFF}, {0x200B, 0x200F}, {0x2028, 0x202E},
    {0x2060, 0x206F}, {0x20D0, 0x20FF}, {0x231A, 0x231B}, {0x2329, 0x232A}, {0x23E9, 0x23EC},
    {0x23F0, 0x23F0}, {0x23F3, 0x23F3}, {0x25FD, 0x25FE}, {0x2614, 0x2615}, {0x2648, 0x2653},
    {0x267F, 0x267F}, {0x2693, 0x2693}, {0x26A1, 0x26A1}, {0x26AA, 0x26AB}, {0x26BD, 0x26BE},
    {0x26C4, 0x26C5}, {0x26CE, 0x26CE}, {0x26D4, 0x26D4}, {0x26EA, 0x26EA}, {0x26F2, 0x26F5},
    {0x26FA, 0x26FA}, {0x26FD, 0x26FD}, {0x2705, 0x2705}, {0x270A, 0x270B}, {0x2728, 0x2728},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2795, 0x2797},
    {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55},
    {0x2E80, 0x303E}, {0x3041, 0x33FF}, {0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xA000, 0xA4CF},
    {0xA960, 0xA97F}, {0xAC00, 0xD7A3}, {0xD800, 0xF8FF}, {0xF900, 0xFAFF}, {0xFE00, 0xFE0F},
    {0xFE10, 0xFE19}, {0xFE20, 0xFE2F}, {0xFE30, 0xFE6F}, {0xFEFF, 0xFEFF}, {0xFF00, 0xFF60},
    {0xFFE0, 0xFFE6}, {0xFFF0, 0xFFFF},
};

bool onecolumn(char32_t c) {
    if (c < 0xA0 || c > 0xFFFF) return false;
    const auto* const end = std::end(NOTONECOLUMN);
    const auto* const it = std::upper_bound(std::begin(NOTONECOLUMN), end, c,
                                            [](char32_t v, const std::pair<char32_t, char32_t>& r) { return v < r.first; });
    return it == std::begin(NOTONECOLUMN) || c > (it - 1)->second;
}

}  // namespace

ScreenCell unicell(char32_t c) {
    const uint8_t pc = pccode(c);
    if (pc != '?' || c == U'?') return pc;
    if (!onecolumn(c)) return '?';
    return static_cast<ScreenCell>(c < 256 ? TextScreen::LATIN1CELL + c : c);
}

int unicells(std::string_view text, ScreenCell* cells, int room) {
    const auto* const t = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    int count = 0;
    for (size_t i = 0; i < size; ++i) {
        size_t n = 1;
        const char32_t c = t[i] >= 0xC2 ? utf8char(text, i, n) : 0;
        if (count < room) cells[count] = c ? unicell(c) : t[i];
        ++count;
        if (c) i += n - 1;
    }
    return count;
}
