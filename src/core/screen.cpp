// The text screen model and the console functions over it. See screen.h.
#include "screen.h"

#include <algorithm>

#include "task.h"
#include <cstring>

void TextScreen::reset() {
    color = 7;
    clear();
    cursor_visible = true;
}

void TextScreen::clear() {
    std::memset(ch, ' ', sizeof ch);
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
    if (newcols == cols && newrows == rows) return;
    cols = newcols;
    rows = newrows;
    const bool any = cols > COLS || rows != ROWS;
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
    std::memcpy(outerch.data() + cell, text + (from - x), static_cast<size_t>(count));
    std::memset(outerattr.data() + cell, a, static_cast<size_t>(count));
    ++version;
}

void TextScreen::outerwrite(int x, int y, const char* text, const uint8_t* attrs, int n) {
    int from = 0;
    const int count = outerpart(*this, x, y, n, from);
    if (count <= 0) return;
    const size_t cell = static_cast<size_t>((y - 1) * cols + (from - 1));
    std::memcpy(outerch.data() + cell, text + (from - x), static_cast<size_t>(count));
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
