// A session fed one key at a time (KeySession), as the terminal's loop and
// the web page feed it: after every key its screen is the one --keys shows
// after the same keys; a run that a user watches waits between slices and a
// key stops it there; a resize in the middle of a prompt redraws around the
// frame and the prompt goes on.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "assembler.h"
#include "debugger.h"
#include "dump.h"
#include "screen.h"
#include "session.h"
#include "testlib.h"

namespace {

// An image of assembly source, in `dir`.
std::string assembled(const TempDir& dir, const char* source, const char* name) {
    const Assembly assembly = assemble(source);
    EXPECT_TRUE(assembly.ok());
    return dir.file(name, assembly.image);
}

// The whole screen, outer cells, cursor and all.
void expectsamescreen(const TextScreen& got, const TextScreen& want, const std::string& what) {
    SCOPED_TRACE(what);
    ASSERT_EQ(got.cols, want.cols);
    ASSERT_EQ(got.rows, want.rows);
    for (int y = 1; y <= got.rows; ++y)
        for (int x = 1; x <= got.cols; ++x) {
            ASSERT_EQ(got.shownch(x, y), want.shownch(x, y)) << "character at " << x << "," << y;
            ASSERT_EQ(got.shownattr(x, y), want.shownattr(x, y)) << "colour at " << x << "," << y;
        }
    EXPECT_EQ(got.pos, want.pos);
    EXPECT_EQ(got.cursor_visible, want.cursor_visible);
}

// A scripted run, as `jvmstep --keys` runs it, with the debugger.
struct Scripted {
    TextScreen screen;
    int status = -1;
    Scripted(const std::string& path, const std::vector<int>& keys, bool extended, int cols = 80, int rows = 25) {
        static char buffer[PATHSIZE];
        std::strncpy(buffer, path.c_str(), PATHSIZE - 1);
        screen.resize(cols, rows);
        Debugger debugger;
        debugger.extended = extended;
        console::install(&screen, scriptedkeys(keys));
        Run run;
        run.hooks = debugger.hooks();
        status = runsession(buffer, run);
        console::install(nullptr, nullptr);
    }
};

// A session that the test feeds, with the debugger (and its panels redrawn
// on a resize, as the terminal has them).
struct Fed {
    TextScreen screen;
    Debugger debugger;
    Run run;
    char buffer[PATHSIZE] = {};
    std::unique_ptr<KeySession> session;
    explicit Fed(const std::string& path, bool extended = false, bool interactive = false) {
        std::strncpy(buffer, path.c_str(), PATHSIZE - 1);
        debugger.extended = extended;
        debugger.interactive = interactive;
        console::install(&screen, nullptr);
        console::setresizehook([](void* d) { static_cast<Debugger*>(d)->redrawpanels(); }, &debugger);
        run.hooks = debugger.hooks();
        session = std::make_unique<KeySession>(buffer, run);
    }
    ~Fed() {
        session.reset();
        console::setresizehook(nullptr, nullptr);
        console::install(nullptr, nullptr);
    }
    std::string row(int y) const {
        std::string out;
        for (int x = 1; x <= 80; ++x) pututf8(out, cp437(screen.charat(x, y)));
        return out;
    }
};

// After each key of a script, the screen of the session fed that far is the
// screen of --keys with as many keys; when the keys end, so does the status.
TEST(KeySession, FedKeyByKeyGivesTheScreensOfKeys) {
    TempDir dir;
    const std::string count = assembled(dir, countprogram, "count.img");
    const std::string faults = dir.image(hex("04 04 60 60"));
    const struct {
        const char* keys;
        bool extended;
        const std::string* image;
    } cases[] = {
        {"\\r\\r\\rg12\\r\\r\\x1bn\\r", false, &count},        // the classic keys, Esc answered no
        {"\\r\\r\\r\\rBB\\bJ3\\rK13\\rR", false, &count},      // back, J, a breakpoint and a run to it
        {"X\\r\\r\\rG5000\\r\\[Up]\\[PgDn]Hq\\rP\\r", true, &count},  // the extended view, a page, help
        {"\\r\\r\\r\\r\\rW5000\\rUNSF", true, &faults},         // a fault, a watch, runs back and line steps
        {"\\r\\r\\x1by", false, &count},                      // Esc and y: the run ends, the screen cleared
        {"G1", true, &count},                                 // the keys end inside a prompt
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        const std::vector<int> keys = parsekeys(c.keys);
        std::vector<Scripted*> want;
        for (size_t n = 0; n <= keys.size(); ++n)
            want.push_back(new Scripted(*c.image, std::vector<int>(keys.begin(), keys.begin() + n), c.extended));
        {
            Fed fed(*c.image, c.extended);
            expectsamescreen(fed.screen, want[0]->screen, "before any key");
            size_t n = 0;
            for (; n < keys.size() && !fed.session->ended(); ++n) {
                ASSERT_TRUE(fed.session->waiting());
                fed.session->key(keys[n]);
                expectsamescreen(fed.screen, want[n + 1]->screen, "after key " + std::to_string(n + 1));
            }
            if (!fed.session->ended()) fed.session->end(0);
            EXPECT_EQ(n, keys.size());  // the session took every key the script gave
            EXPECT_EQ(fed.session->status(), want.back()->status);
        }
        for (Scripted* s : want) delete s;
    }
}

// A run that a user watches gives its driver back control between slices,
// with the step count on the status row; a key stops it there, and it is
// dropped. A scripted run never waits: it stops at its run limit.
TEST(KeySession, AKeyStopsARunBetweenSlices) {
    TempDir dir;
    const std::string endless = assembled(dir, "loop: iinc 0 1\n goto loop\n", "endless.img");
    {
        Fed fed(endless, false, true);
        fed.session->key('R');
        ASSERT_TRUE(fed.session->running());
        EXPECT_NE(fed.row(23).find("Running: step "), std::string::npos) << fed.row(23);
        // It runs on, slice by slice, while no key comes.
        for (int i = 0; i < 10 && fed.session->running(); ++i) fed.session->resume();
        ASSERT_TRUE(fed.session->running());
        const uint64_t reached = fed.debugger.history().now;
        EXPECT_GT(reached, 0u);
        fed.session->key('x');
        ASSERT_TRUE(fed.session->waiting());
        EXPECT_NE(fed.row(23).find("Stopped by a key"), std::string::npos) << fed.row(23);
        EXPECT_EQ(fed.debugger.history().now, reached);  // the key stopped it where it stood
        EXPECT_EQ(fed.debugger.history().latest, reached);
        // The key was dropped: the key loop waits for the next one, and Enter
        // takes the step after the run's last.
        fed.session->key(13);
        EXPECT_EQ(fed.debugger.history().now, reached + 1);
        // Running back over that history waits between slices too.
        fed.session->key('U');
        ASSERT_TRUE(fed.session->running());
        EXPECT_NE(fed.row(23).find("Running back: step "), std::string::npos) << fed.row(23);
        fed.session->key(' ');
        ASSERT_TRUE(fed.session->waiting());
        EXPECT_NE(fed.row(23).find("Stopped by a key"), std::string::npos) << fed.row(23);
        EXPECT_LT(fed.debugger.history().now, reached);
        // Running on and stopping again ends with the screen the step shows.
        fed.session->key('R');
        fed.session->resume();
        fed.session->key('\r');
        EXPECT_NE(fed.row(23).find("Stopped by a key"), std::string::npos) << fed.row(23);
    }
    {
        Fed fed(endless);
        fed.debugger.runlimit = 50000000;  // more than a slice's worth of steps
        fed.session->key('R');
        ASSERT_TRUE(fed.session->waiting());
        EXPECT_NE(fed.row(23).find("Stopped at the run limit of 50000000 steps"), std::string::npos) << fed.row(23);
        EXPECT_EQ(fed.debugger.history().now, 50000000u);
    }
}

// A resize while the session waits inside a prompt: the panels come up at
// the new size, the prompt takes the rest of its keys, and the screen is the
// one a run at that size from the start shows.
TEST(KeySession, AResizeInsideAPrompt) {
    TempDir dir;
    const std::string count = assembled(dir, countprogram, "count.img");
    for (bool extended : {false, true}) {
        SCOPED_TRACE(extended ? "extended" : "classic");
        const Scripted want(count, parsekeys("\\r\\r\\rK10\\r\\r"), extended, 132, 43);
        Fed fed(count, extended);
        for (int key : parsekeys("\\r\\r\\rK1")) fed.session->key(key);
        ASSERT_TRUE(fed.session->waiting());
        fed.session->resize(132, 43);
        EXPECT_EQ(fed.screen.cols, 132);
        EXPECT_EQ(fed.screen.rows, 43);
        EXPECT_TRUE(fed.screen.larger());
        for (int key : parsekeys("0\\r\\r")) fed.session->key(key);
        ASSERT_TRUE(fed.session->waiting());
        expectsamescreen(fed.screen, want.screen, "after the prompt");
        EXPECT_EQ(fed.debugger.history().now, 4u);
    }
}

}  // namespace
