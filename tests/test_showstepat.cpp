// Debugger::showstepat, which a page's address uses to open a program at a
// step: the screen it leaves is the screen of that many Enters, characters,
// colours and cursor, in both views, for the examples and for programs that
// fault or halt early.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "debugger.h"
#include "jvm.h"
#include "screen.h"
#include "session.h"
#include "testlib.h"

namespace {

// One scripted run as the program runs it, with the debugger; when `at` is
// given, the debugger is sent to that step as soon as the image has loaded
// (the loaded hook is the debugger's, then the step; the other hooks are the
// debugger's alone).
struct StepRun {
    TextScreen screen;
    Debugger debugger;
    MachineHooks inner;
    int64_t at;
    static StepRun* running;
    StepRun(const std::string& path, const std::string& keys, bool extended, int64_t at) : at(at) {
        static char buffer[PATHSIZE];
        std::strncpy(buffer, path.c_str(), PATHSIZE - 1);
        debugger.extended = extended;
        console::install(&screen, scriptedkeys(parsekeys(keys)));
        Run run;
        run.hooks = debugger.hooks();
        inner = run.hooks;
        running = this;
        run.hooks.onloaded = [](JVM& machine, void*) -> Task<void> {
            StepRun& r = *running;
            co_await r.inner.onloaded(machine, r.inner.context);
            if (r.at >= 0) co_await r.debugger.showstepat(static_cast<uint64_t>(r.at));
        };
        runsession(buffer, run);
        running = nullptr;
        console::install(nullptr, nullptr);
    }
};
StepRun* StepRun::running = nullptr;

void expectsame(const TextScreen& got, const TextScreen& want, const std::string& what) {
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(got.charat(x, y), want.charat(x, y)) << what << ": character at " << x << "," << y;
            ASSERT_EQ(got.attrat(x, y), want.attrat(x, y)) << what << ": colour at " << x << "," << y;
        }
    EXPECT_EQ(got.pos, want.pos) << what;
    EXPECT_EQ(got.cursor_visible, want.cursor_visible) << what;
}

std::string enters(int64_t n) {
    std::string keys;
    for (int64_t i = 0; i < n; ++i) keys += "\\r";
    return keys;
}

// The step before the one that halts the program (a run stops there, as J's
// does), or `limit` when none halts before it.
int64_t beforehalt(const std::string& path, int64_t limit) {
    Bytes image(IMAGESIZE);
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr);
    if (!f) return 0;
    EXPECT_EQ(std::fread(image.data(), 1, image.size(), f), image.size());
    std::fclose(f);
    JVM machine;
    machine.drawing = false;
    machine.loadimage(image.data());
    for (int64_t n = 1; n <= limit; ++n) {
        if (machine.step()) return limit;  // a fault: Enters and the run both stay before it
        if (machine.halted()) return n - 1;
    }
    return limit;
}

TEST(ShowStepAt, IsTheScreenOfThatManyEnters) {
    TempDir dir;
    std::vector<std::string> images;
    for (const char* name : {"01-constants", "02-counting-loop", "03-array-sum", "04-long", "05-float",
                             "06-subroutine", "07-tableswitch"})
        images.push_back(std::string(JVMSTEP_BINARY_DIR) + "/examples/" + name + ".img");
    images.push_back(dir.image(hex("04 60 04 04")));           // iconst_1, iadd: an underflow at step 2
    images.push_back(dir.image(hex("10 05 10 00 6C A7 00 00")));  // bipush 5, bipush 0, idiv: division by zero
    images.push_back(dir.image(hex("A7 00 00")));              // a halt at once
    for (const std::string& image : images) {
        for (int64_t step : {0, 1, 2, 7, 40, 400}) {
            for (bool extended : {false, true}) {
                // Past a halt the extended view's step count is the run's.
                const int64_t n = extended ? std::min(step, beforehalt(image, step)) : step;
                StepRun at(image, "", extended, n);
                StepRun entered(image, enters(n), extended, -1);
                expectsame(at.screen, entered.screen,
                           image + " at step " + std::to_string(n) + (extended ? " extended" : ""));
                if (HasFatalFailure()) return;
            }
        }
    }
}

TEST(ShowStepAt, KeysAfterItGoOnFromThatStep) {
    const std::string image = std::string(JVMSTEP_BINARY_DIR) + "/examples/02-counting-loop.img";
    for (bool extended : {false, true}) {
        StepRun at(image, "\\r\\r\\b", extended, 30);
        StepRun entered(image, enters(32) + "\\b", extended, -1);
        expectsame(at.screen, entered.screen, extended ? "extended" : "standard");
    }
}

}  // namespace
