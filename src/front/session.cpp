// A run of machines; see session.h.
#include "session.h"

#include <memory>

#include "jvm.h"

namespace {

// The run a driver ended last, where it stood: its machine stays, as the
// keys left it, for whoever still looks at it once the run is over (the
// debugger's current(), a test), until the next run is ended so. Nothing
// in it runs again.
Task<void> endedrun;

// The machines of a run, one after another while the path buffer holds a name.
Task<void> runmachines(char* path, Run& run) {
    int phase = 1;
    while (path[0]) {
        JVM machine(path, phase, run.hooks);
        co_await machine.life();
        run.loadfailure = machine.loadfailure;
        if (machine.loadfailure.empty()) run.openfailure.clear();
        if (machine.openpath) phase = 1;  // the name is in the buffer: open it at once
    }
}

}  // namespace

KeySession::KeySession(char* path, Run& r) : run(r) {
    run.loadfailure.clear();
    run.openfailure.clear();
    run.imageloaded = false;
    run.hooks.openfailure = &run.openfailure;
    run.hooks.imageloaded = &run.imageloaded;
    console::keywait = console::KeyWait{};
    machines = runmachines(path, run);
    machines.start();
    settle();
}

KeySession::~KeySession() {
    if (!finished) end(0);
}

void KeySession::settle() {
    if (finished || !machines.done()) return;
    try {
        machines.result();  // what went wrong inside passes on from here
    } catch (const EndOfInput& end) {
        // A hook ended the run from inside (--output does, once its run is
        // over), as a driver's end() does.
        stopped(end.status);
        return;
    }
    finished = true;
    exitstatus = run.loadfailure.empty() ? 0 : 1;
}

void KeySession::key(int code) {
    if (finished || !console::keywait.waiting) return;
    console::feed(code);
    settle();
}

void KeySession::resume() {
    if (running()) {
        console::feed(-1);
        settle();
    }
}

void KeySession::resize(int cols, int rows) {
    console::screen().resize(cols, rows);
    console::resized();
}

void KeySession::end(int status) {
    if (finished) return;
    // Nothing waits any more. The frames go with the next run ended so, the
    // machine's among them: it leaves the screen as it stands (~JVM).
    console::keywait = console::KeyWait{};
    endedrun = std::move(machines);
    stopped(status);
}

void KeySession::stopped(int status) {
    finished = true;
    // Keys that ran out before any image loaded (at the file-name prompt)
    // end a run that did nothing: a failure, with the names tried.
    if (status == 0 && !run.imageloaded) {
        run.loadfailure = run.openfailure + "jvmstep: no image could be opened";
        exitstatus = 1;
        return;
    }
    exitstatus = status;
}

int runsession(char* path, Run& run) {
    KeySession session(path, run);
    try {
        while (!session.ended()) {
            if (session.running()) {
                const int key = console::pollkey();
                if (key >= 0) session.key(key);
                else session.resume();
            } else {
                session.key(console::readkey());
            }
        }
    } catch (const EndOfInput& end) {
        session.end(end.status);
    }
    return session.status();
}

int runsession(char* path) {
    Run run;
    return runsession(path, run);
}

namespace {
int hexvalue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
// The code of a key named in \[...], or -1.
int namedkey(const std::string& name) {
    static const struct { const char* name; int code; } names[] = {
        {"Up", keycode::up},     {"Down", keycode::down}, {"PgUp", keycode::pgup},
        {"PgDn", keycode::pgdn}, {"Home", keycode::home}, {"End", keycode::end},
        {"Left", keycode::left}, {"Right", keycode::right},
    };
    for (const auto& n : names)
        if (name == n.name) return n.code;
    // Function keys are F1 to F12 without a leading zero, so F05 and F13 give -1. F12 becomes f1 +
    // 11, which relies on the twelve codes being consecutive.
    if (name.size() >= 2 && name.size() <= 3 && name[0] == 'F') {
        int number = 0;
        for (size_t i = 1; i < name.size(); ++i) {
            if (name[i] < '0' || name[i] > '9') return -1;
            number = number * 10 + (name[i] - '0');
        }
        if (number >= 1 && number <= 12 && name[1] != '0') return keycode::f1 + number - 1;
    }
    return -1;
}

}  // namespace

std::vector<int> parsekeys(const std::string& keys) {
    std::vector<int> out;
    for (size_t i = 0; i < keys.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(keys[i]);
        // A backslash that ends the text has nothing to escape and is kept as a key.
        if (c != '\\' || i + 1 >= keys.size()) {
            out.push_back(c);
            continue;
        }
        char e = keys[i + 1];
        int code = -1;
        int used = 1;
        switch (e) {
            case 'r': case 'n': code = 13; break;
            case 'e': code = 27; break;
            case 'b': code = 8; break;
            case 't': code = 9; break;
            case '\\': code = '\\'; break;
            case '[': {
                // A named key without a character code: \[Up], \[F5], ...
                const size_t close = keys.find(']', i + 2);
                // Leaves the switch with code still -1, so an unclosed or unknown name is taken as
                // plain characters.
                if (close == std::string::npos) break;
                const int named = namedkey(keys.substr(i + 2, close - i - 2));
                if (named < 0) break;
                code = named;
                // Counts what follows the backslash: for \[Up] at i = 0, close is 4, so i moves to
                // 4 and the loop steps past the bracket.
                used = static_cast<int>(close - i);
                break;
            }
            case 'x':
                // Both digits must be there before either is read. \x41 gives 4 * 16 + 1 = 65.
                if (i + 3 < keys.size() && hexvalue(keys[i + 2]) >= 0 && hexvalue(keys[i + 3]) >= 0) {
                    code = hexvalue(keys[i + 2]) * 16 + hexvalue(keys[i + 3]);
                    used = 3;
                }
                break;
            default: break;
        }
        // Tests for below zero, not for zero, because \x00 is a valid key of code 0.
        if (code < 0) {
            out.push_back(c);  // not an escape: the backslash stands for itself
            // Only the backslash is used up, so \q gives two keys, 92 and 113.
            continue;
        }
        out.push_back(code);
        i += used;
    }
    return out;
}

bool parsesize(const std::string& text, int& cols, int& rows, std::string& why) {
    // Each number as digits alone, at most four of them, so nothing overflows.
    auto number = [](const std::string& digits, int& value) {
        if (digits.empty() || digits.size() > 4) return false;
        value = 0;
        for (char c : digits) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        return true;
    };
    const size_t x = text.find('x');
    int c = 0, r = 0;
    // The split is at the first x; a second one lands in the rows and fails the digit test.
    if (x == std::string::npos || !number(text.substr(0, x), c) || !number(text.substr(x + 1), r)) {
        why = "--size needs COLSxROWS, as 132x43";
        return false;
    }
    if (c < TextScreen::COLS || r < TextScreen::MINROWS) {
        why = "--size " + text + " is smaller than the " + std::to_string(TextScreen::COLS) + "x" +
              std::to_string(TextScreen::MINROWS) + " the screen needs";
        return false;
    }
    if (c > TextScreen::MAXCOLS || r > TextScreen::MAXROWS) {
        why = "--size " + text + " is larger than " + std::to_string(TextScreen::MAXCOLS) + "x" +
              std::to_string(TextScreen::MAXROWS);
        return false;
    }
    // Written only after every check has passed, so a refused size leaves the caller's values
    // unchanged.
    cols = c;
    rows = r;
    return true;
}

KeySource scriptedkeys(std::vector<int> keys) {
    // Keys and position are shared, so copies of the returned source continue one sequence instead
    // of each starting again.
    auto state = std::make_shared<std::pair<std::vector<int>, size_t>>(std::move(keys), 0);
    return [state]() -> int {
        if (state->second >= state->first.size()) throw EndOfInput{0};
        return state->first[state->second++];
    };
}
