// The real terminal: the text screen model shown through ncurses (wide build),
// and the keyboard read through it.
//
// The model is what the program draws; this layer only copies it to the
// terminal. Before every wait for a key the cells that changed since the last
// wait are drawn (a copy of what the terminal shows is kept and compared), the
// cursor is placed and shown or hidden as the model says, and then a key is
// read and turned into its PC character code: Enter 13, Esc 27, Backspace 8,
// keys without a character (arrows, function keys, ...) 0.
//
// The 80x25 model is drawn at the top-left corner on a black background; the
// model takes the terminal's size (up to 500x200), so on a larger terminal
// the cells around it show what the model holds there (the panels, from
// 120 columns or 35 rows), and a resize takes the model to the new size and
// has the panels drawn again at once. PC
// colours map to the terminal's 16 colours, or to its 8 with the bright ones in
// bold; +128 blinks. The marker (code 26) is a right arrow; every other code
// shows as its PC character, and a cell that holds a character the PC set
// lacks (a name, a source line) as that character where the locale is UTF-8
// and it takes one column, '?' otherwise. A terminal of exactly 24 rows (80x24 is a common
// default) shows model rows 1 to 21, then one of rows 22 and 23 (the gap row,
// which the frame leaves empty), then rows 24 and 25: nothing the frame draws
// is lost. A terminal smaller than 80x24 shows a centred notice until it is
// made large enough. A terminal that cannot place the cursor (TERM=dumb and
// the like) is refused like an unknown one: it would only show a blank screen.
//
// Ctrl-C (a key in raw mode), SIGINT, SIGTERM and SIGHUP end the run from
// inside the wait with exit status 130, 130, 143 and 129; the terminal is left
// as it was found in every case. Every other signal whose default action ends
// the program (SIGQUIT, SIGUSR1, SIGALRM, SIGPIPE, a crash's SIGSEGV, the
// realtime ones, ...) puts the terminal's modes and screen back from its
// handler and then ends the program as the signal would have, so that the
// shell sees the signal's own status and a crash still dumps its core.
#include "terminal.h"

#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#ifndef NCURSES_WIDECHAR
#define NCURSES_WIDECHAR 1
#endif
#if __has_include(<ncursesw/curses.h>)
#include <ncursesw/curses.h>
#else
#include <curses.h>
#endif

#include "screen.h"
#include "session.h"

namespace {

constexpr int COLS80 = TextScreen::COLS;
constexpr int ROWS25 = TextScreen::ROWS;
constexpr int ROWS24 = ROWS25 - 1;

int gapmodelrow = 23;  // the model row (1-based) shown between 21 and 24 on 24 rows
constexpr int WAITMS = 100;  // how often a wait for a key looks at the signal flag

volatile std::sig_atomic_t pendingsignal = 0;

bool canplacecursor();  // at the end of this file, with the terminfo names

extern "C" void onsignal(int signo) { pendingsignal = signo; }

// A signal that ends the program must not leave the terminal in raw mode.
// Its handler may run in the middle of anything curses does, so it calls no
// curses: it writes the bytes that take the terminal's screen modes back
// (made while the terminal opened) and puts back the modes the terminal had
// before, both async-signal-safe, then lets the signal take its default
// course (a status, a core dump).
volatile std::sig_atomic_t cursesopen = 0;
struct termios shellmodes;          // the terminal's modes before curses took it
char resetbytes[512];               // attributes off, cursor shown, keypad and screen back
size_t resetlength = 0;

std::string resetsequence();  // at the end of this file, with the terminfo names

void restorefromsignal() {
    if (!cursesopen) return;
    cursesopen = 0;
    for (size_t done = 0; done < resetlength;) {
        const ssize_t n = ::write(STDOUT_FILENO, resetbytes + done, resetlength - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::tcsetattr(STDOUT_FILENO, TCSANOW, &shellmodes);
}

extern "C" void onfatal(int signo) {
    restorefromsignal();
    // SA_RESETHAND has put the default action back; unblocked, the signal
    // takes it at once (a crash's would also come again on return).
    std::signal(signo, SIG_DFL);
    sigset_t just;
    sigemptyset(&just);
    sigaddset(&just, signo);
    sigprocmask(SIG_UNBLOCK, &just, nullptr);
    std::raise(signo);
}

// The signals whose default action ends the program, but for SIGINT,
// SIGTERM and SIGHUP (which end the run from the key wait, see below) and
// SIGKILL and SIGSTOP (which cannot be caught). One that is ignored is left
// ignored: it ends nothing.
struct FatalSignals {
    struct sigaction old[NSIG];
    bool taken[NSIG] = {};
    FatalSignals() {
        static const int fixed[] = {
            SIGQUIT, SIGILL,  SIGTRAP, SIGABRT, SIGBUS,    SIGFPE,  SIGSEGV, SIGUSR1, SIGUSR2, SIGPIPE,
            SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGIO
            SIGIO,
#endif
#if defined(SIGPOLL) && (!defined(SIGIO) || SIGPOLL != SIGIO)
            SIGPOLL,
#endif
#ifdef SIGSTKFLT
            SIGSTKFLT,
#endif
#if defined(SIGPWR) && (!defined(SIGLOST) || SIGPWR != SIGLOST)
            SIGPWR,
#endif
#ifdef SIGEMT
            SIGEMT,
#endif
        };
        for (int signo : fixed) take(signo);
#ifdef SIGRTMIN
        for (int signo = SIGRTMIN; signo <= SIGRTMAX; ++signo) take(signo);
#endif
    }
    ~FatalSignals() {
        for (int signo = 1; signo < NSIG; ++signo)
            if (taken[signo]) sigaction(signo, &old[signo], nullptr);
    }

private:
    void take(int signo) {
        if (signo <= 0 || signo >= NSIG || taken[signo]) return;
        if (sigaction(signo, nullptr, &old[signo]) != 0 || old[signo].sa_handler == SIG_IGN) return;
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = onfatal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        if (sigaction(signo, &sa, nullptr) == 0) taken[signo] = true;
    }
};

struct SavedSignals {
    struct sigaction old[3];
    static constexpr int which[3] = {SIGINT, SIGTERM, SIGHUP};

    SavedSignals() {
        pendingsignal = 0;
        struct sigaction sa;
        std::memset(&sa, 0, sizeof sa);
        sa.sa_handler = onsignal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = 0;  // no SA_RESTART: a signal cuts the wait short
        for (int i = 0; i < 3; ++i) sigaction(which[i], &sa, &old[i]);
    }
    ~SavedSignals() {
        for (int i = 0; i < 3; ++i) sigaction(which[i], &old[i], nullptr);
    }
};

class Terminal {
public:
    Terminal(TextScreen& model) : model(model) {}

    // Takes the terminal over. False when it cannot be used.
    bool open() {
        if (!canplacecursor()) return false;  // before curses writes anything
        if (tcgetattr(STDOUT_FILENO, &shellmodes) != 0) return false;
        screen = newterm(nullptr, stdout, stdin);
        if (!screen) return false;
        set_term(screen);
        const std::string reset = resetsequence();
        resetlength = reset.size() < sizeof resetbytes ? reset.size() : 0;
        std::memcpy(resetbytes, reset.data(), resetlength);
        cursesopen = 1;
        raw();
        noecho();
        nonl();
        keypad(stdscr, TRUE);
        meta(stdscr, TRUE);
        intrflush(stdscr, FALSE);
        leaveok(stdscr, FALSE);
        scrollok(stdscr, FALSE);
        set_escdelay(25);
        wtimeout(stdscr, WAITMS);
        setupcolours();
        setupglyphs();
        full = true;
        fitmodel();
        return true;
    }

    // Leaves the terminal as it was found: screen cleared in its own colours,
    // cursor shown, modes reset.
    void close() {
        if (!screen) return;
        cursesopen = 0;
        wattrset(stdscr, A_NORMAL);
        wbkgdset(stdscr, ' ' | A_NORMAL);
        werase(stdscr);
        wmove(stdscr, 0, 0);
        curs_set(1);
        wrefresh(stdscr);
        endwin();
        delscreen(screen);
        screen = nullptr;
    }

    // Called whenever the program waits for a key.
    int key() {
        for (;;) {
            if (!largeenough()) {
                if (!noticeshown) shownotice();
                int k = readkey();
                if (k == KEY_RESIZE) {
                    noticeshown = false;
                    fitmodel();
                } else if (k == 3) {
                    code(k);  // Ctrl-C still ends the run
                }
                continue;  // every other key waits for the size
            }
            noticeshown = false;
            update();
            int k = readkey();
            if (k == KEY_RESIZE) {
                fitmodel();
                continue;
            }
            return code(k);
        }
    }

    // While a run goes on: the model as it stands, and a key if one waits.
    int poll() {
        if (pendingsignal) throw EndOfInput{128 + pendingsignal};
        if (largeenough()) {
            noticeshown = false;
            update();
        } else if (!noticeshown) {
            shownotice();
        }
        wtimeout(stdscr, 0);
        int k = wgetch(stdscr);
        wtimeout(stdscr, WAITMS);
        if (pendingsignal) throw EndOfInput{128 + pendingsignal};
        if (k == ERR) return -1;
        if (k == KEY_RESIZE) {
            fitmodel();
            noticeshown = false;
            return -1;
        }
        return code(k);
    }

private:
    TextScreen& model;
    SCREEN* screen = nullptr;
    bool full = true;               // the terminal shows nothing we know of
    bool noticeshown = false;       // the size notice stands, for the present size
    int drawngap = 23;              // the gap row of the last full draw
    uint64_t shownversion = 0;
    std::vector<ScreenCell> shownch;  // the whole screen as last drawn ...
    std::vector<uint8_t> shownattr;
    attr_t attrs[256];              // per model attribute: terminal attributes ...
    short pairs[256];               // ... and colour pair
    wchar_t glyph[256];             // per character code, 0 where the line-drawing arrow stands
    wchar_t arrow[CCHARW_MAX + 1];  // the line-drawing arrow: its character ...
    attr_t arrowattr = A_NORMAL;    // ... and its character-set attribute
    bool utf8 = false;

    void setupcolours() {
        // PC colour order (blue before red) to the terminal's ANSI order.
        static const short ansi[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                      COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};
        int have = 0;  // 16, 8 or no colours
        if (has_colors() && start_color() == OK) {
            if (COLORS >= 16 && COLOR_PAIRS >= 17) have = 16;
            else if (COLORS >= 8 && COLOR_PAIRS >= 9) have = 8;
        }
        if (have == 16)
            for (int c = 0; c < 16; ++c)
                init_pair(static_cast<short>(c + 1), static_cast<short>(ansi[c & 7] + (c & 8)), COLOR_BLACK);
        else if (have == 8)
            for (int c = 0; c < 8; ++c) init_pair(static_cast<short>(c + 1), ansi[c], COLOR_BLACK);
        for (int a = 0; a < 256; ++a) {
            int colour = a & 15;
            attr_t at = (a & 128) ? A_BLINK : A_NORMAL;
            short pair = 0;
            if (have == 16) {
                pair = static_cast<short>(colour + 1);
            } else {
                pair = have == 8 ? static_cast<short>((colour & 7) + 1) : 0;
                if (colour & 8) at |= A_BOLD;
            }
            attrs[a] = at;
            pairs[a] = pair;
        }
        // What lies outside the model (a larger terminal, the notice) is blank
        // light grey on black.
        wbkgdset(stdscr, ' ' | COLOR_PAIR(pairs[7]));
    }

    void setupglyphs() {
        const char* codeset = nl_langinfo(CODESET);
        utf8 = codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
        short unused;
        std::memset(arrow, 0, sizeof arrow);
        getcchar(WACS_RARROW, arrow, &arrowattr, &unused, nullptr);
        arrowattr &= A_ALTCHARSET;
        for (int c = 0; c < 256; ++c) {
            wchar_t w = static_cast<wchar_t>(cp437(static_cast<uint8_t>(c)));
            if (c == 26 && !utf8) {
                glyph[c] = 0;  // the line-drawing arrow
                continue;
            }
            char buffer[MB_LEN_MAX];
            std::mbstate_t state{};
            bool shows = w < 128 ? (w >= 32 && w < 127)
                                 : (wcwidth(w) == 1 && std::wcrtomb(buffer, w, &state) != static_cast<size_t>(-1));
            glyph[c] = shows ? w : L'?';
        }
    }


    bool largeenough() const { return LINES >= ROWS24 && COLS >= COLS80; }

    // The model takes the terminal's size (up to the largest it has; beyond
    // that the terminal stays blank), and what draws around the frame draws
    // again at that size.
    void fitmodel() {
        if (!largeenough()) return;
        const int cols = COLS < TextScreen::MAXCOLS ? COLS : TextScreen::MAXCOLS;
        const int rows = LINES < TextScreen::MAXROWS ? LINES : TextScreen::MAXROWS;
        full = true;
        if (cols == model.cols && rows == model.rows) return;
        model.resize(cols, rows);
        console::resized();
    }

    void shownotice() {
        werase(stdscr);
        clearok(stdscr, TRUE);
        char line[96];
        std::snprintf(line, sizeof line, "The terminal is %dx%d; jvmstep needs at least %dx%d.", COLS, LINES,
                      COLS80, ROWS24);
        const char* second = "Please make it larger, or press Ctrl-C to leave.";
        int y = LINES / 2 - 1;
        if (y < 0) y = 0;
        int x1 = (COLS - static_cast<int>(std::strlen(line))) / 2;
        int x2 = (COLS - static_cast<int>(std::strlen(second))) / 2;
        wattrset(stdscr, COLOR_PAIR(pairs[15]) | attrs[15]);
        mvwaddnstr(stdscr, y, x1 < 0 ? 0 : x1, line, COLS);
        if (y + 1 < LINES) mvwaddnstr(stdscr, y + 1, x2 < 0 ? 0 : x2, second, COLS);
        wattrset(stdscr, A_NORMAL);
        curs_set(0);
        wrefresh(stdscr);
        noticeshown = true;
        full = true;  // the notice covers the model
    }

    // The cell (x, y) of the whole screen (1-based), as the model shows it.
    void cell(int x, int y) {
        const ScreenCell c = model.shownch(x, y);
        const uint8_t a = model.shownattr(x, y);
        cchar_t cc;
        if (c >= 256) {
            // A character of a name or a source line that the PC set lacks:
            // itself where the terminal shows it in one column.
            wchar_t w[2] = {static_cast<wchar_t>(cellchar(c)), 0};
            if (!utf8 || wcwidth(w[0]) != 1) w[0] = L'?';
            setcchar(&cc, w, attrs[a], pairs[a], nullptr);
        } else if (glyph[c]) {
            wchar_t w[2] = {glyph[c], 0};
            setcchar(&cc, w, attrs[a], pairs[a], nullptr);
        } else {
            setcchar(&cc, arrow, arrowattr | attrs[a], pairs[a], nullptr);
        }
        mvwadd_wch(stdscr, y - 1, x - 1, &cc);
        const size_t i = static_cast<size_t>((y - 1) * model.cols + (x - 1));
        shownch[i] = c;
        shownattr[i] = a;
    }

    // Brings the terminal up to date with the model: only the cells that
    // changed since the last update are drawn, a row's frame part and its
    // outer part each compared at once first.
    void update() {
        model.gaprow = gapmodelrow;
        if (model.rows < ROWS25 && drawngap != gapmodelrow) full = true;  // the other row now fills the gap
        const int cols = model.cols, rows = model.rows;
        const size_t cells = static_cast<size_t>(cols) * static_cast<size_t>(rows);
        if (full || shownch.size() != cells) {
            drawngap = gapmodelrow;
            werase(stdscr);
            clearok(stdscr, TRUE);
            full = false;
            shownch.assign(cells, 0);
            shownattr.assign(cells, 0);
            for (int y = 1; y <= rows; ++y)
                for (int x = 1; x <= cols; ++x) cell(x, y);
        } else if (model.version != shownversion) {
            for (int y = 1; y <= rows; ++y) {
                const size_t start = static_cast<size_t>((y - 1) * cols);
                const int framerow = model.framerow(y);
                int x = 1;
                if (framerow) {
                    const int from = (framerow - 1) * COLS80;
                    if (std::memcmp(model.ch + from, shownch.data() + start, COLS80 * sizeof(ScreenCell)) != 0 ||
                        std::memcmp(model.attr + from, shownattr.data() + start, COLS80) != 0)
                        for (int i = 0; i < COLS80; ++i)
                            if (model.ch[from + i] != shownch[start + i] || model.attr[from + i] != shownattr[start + i])
                                cell(i + 1, y);
                    x = COLS80 + 1;
                }
                if (x > cols) continue;
                const size_t first = start + static_cast<size_t>(x - 1), n = static_cast<size_t>(cols - x + 1);
                if (std::memcmp(model.outerch.data() + first, shownch.data() + first, n * sizeof(ScreenCell)) == 0 &&
                    std::memcmp(model.outerattr.data() + first, shownattr.data() + first, n) == 0)
                    continue;
                for (int cx = x; cx <= cols; ++cx) {
                    const size_t i = start + static_cast<size_t>(cx - 1);
                    if (model.outerch[i] != shownch[i] || model.outerattr[i] != shownattr[i]) cell(cx, y);
                }
            }
        }
        shownversion = model.version;
        const int y = model.cursorrow();
        if (y > 0) wmove(stdscr, y - 1, model.column() - 1);
        curs_set(model.cursor_visible && y > 0 ? 1 : 0);
        wrefresh(stdscr);
    }

    // One key from the terminal, or KEY_RESIZE. A signal or a hang-up ends the
    // run from here.
    int readkey() {
        for (;;) {
            if (pendingsignal) throw EndOfInput{128 + pendingsignal};
            int k = wgetch(stdscr);
            if (k != ERR) return k;
            if (pendingsignal) throw EndOfInput{128 + pendingsignal};
            // Nothing within the wait: make sure the terminal is still there,
            // or a closed one would be polled for ever.
            struct pollfd p = {STDIN_FILENO, POLLIN, 0};
            if (::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)))
                throw EndOfInput{128 + SIGHUP};
        }
    }

    static int code(int k) {
        switch (k) {
            case 3: throw EndOfInput{130};  // Ctrl-C
            case KEY_ENTER: return 13;
            case KEY_BACKSPACE: return 8;
            case 127: return 8;  // what most terminals send for Backspace
            case KEY_DC: return 127;
            case KEY_UP: return keycode::up;
            case KEY_DOWN: return keycode::down;
            case KEY_PPAGE: return keycode::pgup;
            case KEY_NPAGE: return keycode::pgdn;
            case KEY_HOME: return keycode::home;
            case KEY_END: return keycode::end;
            case KEY_LEFT: return keycode::left;
            case KEY_RIGHT: return keycode::right;
            default: break;
        }
        if (k >= KEY_F(1) && k <= KEY_F(12)) return keycode::f1 + (k - KEY_F(1));
        if (k >= 0 && k <= 255) return k;
        return 0;
    }
};

// "TERM=name" as it may be shown (printable ASCII, anything else as '?'), or
// that TERM is not set.
std::string terminaltype() {
    const char* term = std::getenv("TERM");
    std::string name = term ? term : "";
    if (name.size() > 64) name = name.substr(0, 64) + "...";
    for (char& c : name)
        if (c < 32 || c > 126) c = '?';
    return name.empty() ? "TERM is not set" : "TERM=" + name;
}

// Puts the terminal back however the run ends.
struct Restore {
    Terminal& terminal;
    ~Restore() {
        terminal.close();
        console::install(nullptr, nullptr);
    }
};

}  // namespace

void setgaprow(int row) {
    if (row == 22 || row == 23) gapmodelrow = row;
}

int gaprow() { return gapmodelrow; }

int runinteractive(char* path, Run& run) {
    std::setlocale(LC_ALL, "");
    // Numbers on the screen are written the same way whatever the locale.
    std::setlocale(LC_NUMERIC, "C");
    SavedSignals signals;
    FatalSignals fatal;

    TextScreen model;
    Terminal terminal(model);
    if (!terminal.open()) {
        std::fprintf(stderr,
                     "jvmstep: cannot use this terminal (%s): its type is unknown or it cannot place the "
                     "cursor; --keys KEYS runs without one\n",
                     terminaltype().c_str());
        return 2;
    }
    Restore restore{terminal};
    console::install(&model, [t = &terminal] { return t->key(); }, [t = &terminal] { return t->poll(); });
    try {
        return runsession(path, run);
    } catch (...) {
        // Nothing may catch this further out, and then nothing would unwind
        // to the restore: put the terminal back before passing it on.
        terminal.close();
        throw;
    }
}

// The terminfo header defines a macro for every capability name (lines,
// columns, tab, ...), so it comes last, after all code that might use them.
#if __has_include(<ncursesw/term.h>)
#include <ncursesw/term.h>
#else
#include <term.h>
#endif

namespace {

// The screen is drawn by cursor addressing: a terminal without it (no cup,
// as TERM=dumb) would take every key and show nothing. The description of
// $TERM is read and let go again before curses writes to the terminal.
bool canplacecursor() {
    int status = 0;
    if (setupterm(nullptr, STDOUT_FILENO, &status) != OK) return false;
    char name[] = "cup";
    const char* cup = tigetstr(name);
    bool can = cup != nullptr && cup != reinterpret_cast<const char*>(-1) && *cup != 0;
    del_curterm(cur_term);
    return can;
}

// What a signal handler writes to give the terminal back its screen: the
// current terminal's strings for attributes off, the original colours, the
// normal cursor, the keypad's local mode and the end of the full-screen
// mode, padding and all, as tputs writes them.
std::string padded;
int collect(int c) {
    padded += static_cast<char>(c);
    return c;
}

std::string resetsequence() {
    padded.clear();
    for (const char* name : {"sgr0", "op", "cnorm", "rmkx", "rmcup"}) {
        char capability[8] = {};
        std::memcpy(capability, name, std::strlen(name));
        const char* value = tigetstr(capability);
        if (value && value != reinterpret_cast<const char*>(-1)) tputs(value, 1, collect);
    }
    return padded;
}

}  // namespace
