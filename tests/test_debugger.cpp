// The debugger's keys: stepping back and going to a step give exactly the
// screens the Enters gave; runs stop where they must; the classic keys keep
// working in the middle of it; the history brings back any step.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "debugger.h"
#include "dump.h"
#include "history.h"
#include "session.h"
#include "testlib.h"

namespace {

// One scripted run of the program with the debugger hung in, as main runs it.
struct DebugRun {
    TextScreen screen;
    Debugger debugger;
    int status = -1;
    DebugRun(const std::string& path, const std::string& keys, uint64_t runlimit = 10000000,
             bool extended = false) {
        static char buffer[PATHSIZE];
        std::strncpy(buffer, path.c_str(), PATHSIZE - 1);
        debugger.runlimit = runlimit;
        debugger.extended = extended;
        console::install(&screen, scriptedkeys(parsekeys(keys)));
        Run run;
        run.hooks = debugger.hooks();
        status = runsession(buffer, run);
        console::install(nullptr, nullptr);
    }
    std::string row(int y) const {
        std::string out;
        for (int x = 1; x <= 80; ++x) pututf8(out, cp437(screen.charat(x, y)));
        return out;
    }
};

// Rows 1 to 21 and 24 to 25, characters and colours: the classic screen.
void sameclassicrows(const TextScreen& got, const TextScreen& want) {
    for (int y = 1; y <= 25; ++y) {
        if (y == 22 || y == 23) continue;
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(got.charat(x, y), want.charat(x, y)) << "character at " << x << "," << y;
            ASSERT_EQ(got.attrat(x, y), want.attrat(x, y)) << "colour at " << x << "," << y;
        }
    }
}

std::string enters(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "\\r";
    return keys;
}

std::string repeat(const std::string& key, int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += key;
    return keys;
}

std::string example(const char* name) { return std::string(JVMSTEP_BINARY_DIR) + "/examples/" + name + ".img"; }

const char* const examples[] = {"01-constants", "02-counting-loop", "03-array-sum", "04-long",
                                "05-float",     "06-subroutine",    "07-tableswitch"};

struct FileState {
    Bytes bytes;
    timespec modified{};
};

FileState filestate(const std::string& path) {
    FileState s;
    std::ifstream in(path, std::ios::binary);
    s.bytes.assign(std::istreambuf_iterator<char>(in), {});
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) s.modified = st.st_mtim;
    return s;
}

}  // namespace

// N Enters and M steps back show what N - M Enters show; so does J N-M; back
// to step 0 shows the screen just after loading. The image file is not
// touched.
TEST(StepBack, ShowsTheScreenOfTheEarlierStep) {
    for (const char* name : examples) {
        SCOPED_TRACE(name);
        const std::string path = example(name);
        const FileState before = filestate(path);
        for (int n : {1, 5, 17, 40}) {
            for (int m : {1, 3, n}) {
                if (m > n) continue;
                SCOPED_TRACE(testing::Message() << n << " Enters, " << m << " back");
                DebugRun fewer(path, enters(n - m));
                DebugRun back(path, enters(n) + repeat(m % 2 ? "b" : "\\b", m));
                sameclassicrows(back.screen, fewer.screen);
                EXPECT_EQ(back.debugger.history().now, static_cast<uint64_t>(n - m));
                DebugRun jumped(path, enters(n) + "j" + std::to_string(n - m) + "\\r");
                sameclassicrows(jumped.screen, fewer.screen);
                // And forward again along the same history.
                DebugRun again(path, enters(n) + repeat("\\x7f", m) + enters(m));
                DebugRun all(path, enters(n));
                sameclassicrows(again.screen, all.screen);
            }
        }
        const FileState after = filestate(path);
        EXPECT_EQ(after.bytes, before.bytes);
        EXPECT_EQ(after.modified.tv_sec, before.modified.tv_sec);
        EXPECT_EQ(after.modified.tv_nsec, before.modified.tv_nsec);
    }
}

// Enters whose step faulted change nothing and are not steps: the first step
// back from a fault's screen shows the step the machine is at (nothing is
// undone), the next one the step before it.
TEST(StepBack, OverFaultsAndAtStepZero) {
    TempDir dir;
    // iconst_1 iconst_1 iadd iadd: the second iadd finds 4 bytes and faults.
    const std::string path = dir.image(hex("04 04 60 60"));
    DebugRun faulted(path, "\\r\\r\\r\\r\\r\\r");
    EXPECT_NE(faulted.row(2).find("Stack underflow: nothing was changed."), std::string::npos);
    DebugRun two(path, "\\r\\r"), three(path, "\\r\\r\\r");
    DebugRun back(path, "\\r\\r\\r\\r\\r\\rb");
    EXPECT_EQ(back.debugger.history().now, 3u);
    sameclassicrows(back.screen, three.screen);
    DebugRun backtwice(path, "\\r\\r\\r\\r\\r\\rbb");
    EXPECT_EQ(backtwice.debugger.history().now, 2u);
    sameclassicrows(backtwice.screen, two.screen);
    // The same after a run that stopped at the fault.
    DebugRun run(path, "rb");
    EXPECT_EQ(run.debugger.history().now, 3u);
    sameclassicrows(run.screen, three.screen);
    // A program whose first step faults: back shows the loaded screen.
    const std::string first = dir.image(hex("60"));
    DebugRun firstfault(first, "\\rb"), firstloaded(first, "");
    sameclassicrows(firstfault.screen, firstloaded.screen);
    EXPECT_EQ(firstfault.row(23).find("Already at step 0"), std::string::npos) << firstfault.row(23);
    DebugRun loaded(path, "");
    DebugRun zero(path, "\\r\\r\\r\\rbbbbbb");
    sameclassicrows(zero.screen, loaded.screen);
    EXPECT_NE(zero.row(23).find("Already at step 0"), std::string::npos) << zero.row(23);
    EXPECT_EQ(zero.row(23).substr(0, 7), "Step 0 ");
}

// A step back, J and U give the screen that the step showed when it first
// ran, with nothing on it that later steps drew: a pc of six characters
// (goto -32768) overflows the five columns that the register line blanks.
TEST(StepBack, RestoredScreensCarryNothingOfLaterSteps) {
    TempDir dir;
    const std::string far = dir.image(hex("A7 80 00"));            // goto -32768
    const std::string later = dir.image(hex("00 A7 D8 F0"));       // nop; goto -10000
    const struct {
        const std::string& path;
        const char* keys;
        const char* fresh;  // the Enters that showed the step first
    } cases[] = {
        {far, "\\rb", ""},
        {far, "\\rj0\\r", ""},
        {far, "\\ru", ""},
        {far, "\\r\\rb", "\\r"},  // back from the fault: the step that drew it, again
        {later, "\\r\\rb", "\\r"},
        {later, "\\r\\rbb", ""},
        {later, "\\r\\rj1\\r", "\\r"},
        {later, "\\r\\ru", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        DebugRun restored(c.path, c.keys), fresh(c.path, c.fresh);
        EXPECT_EQ(restored.row(5).substr(0, 17), fresh.row(5).substr(0, 17));
        sameclassicrows(restored.screen, fresh.screen);
    }
    DebugRun drawn(far, "\\r");
    EXPECT_EQ(drawn.row(5).substr(0, 17), " pc: -32768-->   ");
}

// R to a breakpoint shows the screen of the first step that reaches it, as
// that many Enters do; U from later comes back to it.
TEST(Runs, BreakpointForwardAndBack) {
    const std::string path = example("02-counting-loop");
    DebugRun run(path, "k18\\rr");
    const uint64_t reached = run.debugger.history().now;
    ASSERT_GT(reached, 0u);
    EXPECT_NE(run.row(23).find("Breakpoint at 18"), std::string::npos) << run.row(23);
    EXPECT_NE(run.row(5).find("pc: 18"), std::string::npos);
    // The same Enters, with the same breakpoint marked in the memory panel.
    DebugRun entered(path, "k18\\r" + enters(static_cast<int>(reached)));
    sameclassicrows(run.screen, entered.screen);

    // The next pass reaches 18 again; from a little after it U comes back.
    DebugRun twice(path, "k18\\rrr");
    const uint64_t second = twice.debugger.history().now;
    ASSERT_GT(second, reached);
    DebugRun back(path, "k18\\r" + enters(static_cast<int>(second) - 2) + "u");
    EXPECT_EQ(back.debugger.history().now, reached);
    sameclassicrows(back.screen, entered.screen);

    // K with nothing typed sets it at pc; K again there clears it.
    DebugRun atpc(path, "\\r\\r\\r\\rk\\r");  // pc is 5 after four steps
    EXPECT_NE(atpc.row(23).find("Breakpoint set at 5"), std::string::npos) << atpc.row(23);
    EXPECT_EQ(atpc.screen.attrat(8 + 3 * 5, 9), Debugger::BREAKCOLOUR);
    EXPECT_EQ(atpc.screen.attrat(8 + 3 * 5 + 1, 9), Debugger::BREAKCOLOUR);
    EXPECT_EQ(atpc.screen.attrat(8 + 3 * 4, 9), 7);
    DebugRun cleared(path, "\\r\\r\\r\\rk\\rk5\\r");
    EXPECT_NE(cleared.row(23).find("0 breakpoints"), std::string::npos) << cleared.row(23);
    EXPECT_EQ(cleared.screen.attrat(8 + 3 * 5, 9), 7);
}

TEST(Runs, WatchFaultHaltAndLimit) {
    TempDir dir;
    const std::string counting = example("02-counting-loop");
    DebugRun watched(counting, "w5000\\rr");
    const uint64_t step = watched.debugger.history().now;
    EXPECT_NE(watched.row(23).find("Watch 5000..5003 changed"), std::string::npos) << watched.row(23);
    // The run stopped after the step that changed the watched bytes; the
    // step before it left them as they were.
    DebugRun entered(counting, enters(static_cast<int>(step)));
    sameclassicrows(watched.screen, entered.screen);
    DebugRun marked(counting, "w5000\\rg5000\\r");
    for (int j = 0; j < 6; ++j)
        EXPECT_EQ(marked.screen.attrat(8 + 3 * j, 9), j < 4 ? Debugger::WATCHCOLOUR : 7) << "byte " << j;

    DebugRun halted(counting, "r");
    EXPECT_NE(halted.row(23).find("Halted: the step at 23 changed nothing"), std::string::npos) << halted.row(23);
    DebugRun untilhalt(counting, enters(static_cast<int>(halted.debugger.history().now)));
    sameclassicrows(halted.screen, untilhalt.screen);

    const std::string faults = dir.image(hex("04 04 60 60"));
    DebugRun fault(faults, "r");
    EXPECT_EQ(fault.debugger.history().now, 3u);
    EXPECT_NE(fault.row(2).find("Stack underflow: nothing was changed."), std::string::npos);
    EXPECT_EQ(fault.screen.attrat(1, 2), 12);
    DebugRun faultentered(faults, "\\r\\r\\r\\r");
    sameclassicrows(fault.screen, faultentered.screen);

    // iinc 0 1; goto 0: it never halts, so a scripted run ends at its limit.
    const std::string endless = dir.image(hex("84 00 01 A7 00 00"));
    DebugRun limited(endless, "r", 1000);
    EXPECT_EQ(limited.debugger.history().now, 1000u);
    EXPECT_NE(limited.row(23).find("run limit"), std::string::npos) << limited.row(23);
    // J past what has been reached runs forward, and stops at a breakpoint
    // on the way.
    DebugRun jump(endless, "j500\\r");
    EXPECT_EQ(jump.debugger.history().now, 500u);
    DebugRun early(endless, "k3\\rj500\\r");
    EXPECT_EQ(early.debugger.history().now, 1u);
    // U from there runs back to step 0.
    DebugRun start(endless, "j500\\ru");
    EXPECT_EQ(start.debugger.history().now, 0u);
    EXPECT_NE(start.row(23).find("At the start of the history"), std::string::npos) << start.row(23);
}

// G, O and Esc behave as before in the middle of it all: G moves the window
// and keeps the marks, O starts a new history, Esc asks.
TEST(Runs, TheClassicKeysInTheMiddle) {
    const std::string path = example("02-counting-loop");
    DebugRun g(path, "\\r\\r\\r\\rbg5000\\r\\r");
    DebugRun plain(path, "g5000\\r\\r\\r\\r\\r");
    sameclassicrows(g.screen, plain.screen);

    const std::string other = example("01-constants");
    DebugRun o(path, "\\r\\r\\rboy" + other + "\\r\\r");
    EXPECT_EQ(o.debugger.history().now, 1u);
    EXPECT_NE(o.row(25).find("01-constants.img"), std::string::npos);
    DebugRun oneenter(other, "\\r");
    sameclassicrows(o.screen, oneenter.screen);

    DebugRun esc(path, "\\r\\rb\\e");
    EXPECT_EQ(esc.row(7).substr(29, 18), "Are you sure?[y/n]");
    DebugRun left(path, "\\r\\rb\\ey");
    EXPECT_EQ(left.status, 0);
    EXPECT_EQ(left.row(1), std::string(80, ' '));
}

// Only the classic keys: row 23 stays empty. Help and the memory window keys.
TEST(Keys, StatusHelpAndTheMemoryWindow) {
    const std::string path = example("02-counting-loop");
    DebugRun classic(path, "\\r\\r\\rg16\\r\\r");
    EXPECT_EQ(classic.row(23), std::string(80, ' '));
    EXPECT_EQ(classic.row(22), std::string(80, ' '));

    DebugRun help(path, "\\r\\rh");
    EXPECT_NE(help.row(2).find("jvmstep keys"), std::string::npos) << help.row(2);
    DebugRun back(path, "\\r\\rhz");
    DebugRun before(path, "\\r\\r");
    sameclassicrows(back.screen, before.screen);
    EXPECT_EQ(back.row(23), before.row(23));

    struct Case {
        const char* keys;
        const char* label;  // row 9 from column 1
    };
    const Case cases[] = {
        {"\\[Down]", "16: "},
        {"\\[Down]\\[Down]\\[Up]", "16: "},
        {"\\[PgDn]", "208:"},
        {"\\[PgDn]\\[PgUp]\\[Up]", "-16:"},
        {"g100\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\[Home]", "16: "},  // pc 18 is in the row from 16
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        DebugRun run(path, c.keys);
        EXPECT_EQ(run.row(9).substr(0, 4), c.label);
    }
}

// Any step of a long history comes back exactly, also after the checkpoints
// have been thinned to fit a small budget.
TEST(History, RestoresAnyStepWithinItsBudget) {
    Rig b;
    // A loop that keeps writing: iinc 0 1; iload_0; istore_1; goto 0.
    b.code(hex("84 00 01 1A 3C A7 00 00"));
    History history(4 * 15100 + (1 << 16));  // a few checkpoints only
    history.start(b.m());
    std::vector<Bytes> locals;
    std::vector<int> pcs;
    locals.push_back(b.memory(5000, 8));
    pcs.push_back(b.m().pc);
    for (int i = 0; i < 30000; ++i) {
        ASSERT_FALSE(quietstep(b.m()).has_value());
        history.record(b.m());
        locals.push_back(b.memory(5000, 8));
        pcs.push_back(b.m().pc);
    }
    EXPECT_EQ(history.latest, 30000u);
    EXPECT_LE(history.memory(), static_cast<size_t>(4 * 15100 + (1 << 16) + 4096));
    EXPECT_GT(history.spacing(), 1024u);  // it had to thin
    // Back one step at a time from the end, over both halves of the undo log
    // and past where it reaches.
    for (uint64_t step = 29999; step >= 25000; --step) {
        history.restore(b.m(), step);
        ASSERT_EQ(b.memory(5000, 8), locals[step]) << "step " << step;
        ASSERT_EQ(b.m().pc, pcs[step]) << "step " << step;
    }
    std::mt19937 random(7);
    for (int i = 0; i < 200; ++i) {
        const uint64_t step = random() % 30001;
        history.restore(b.m(), step);
        ASSERT_EQ(history.now, step);
        ASSERT_EQ(b.memory(5000, 8), locals[step]) << "step " << step;
        ASSERT_EQ(b.m().pc, pcs[step]) << "step " << step;
    }
}

// The backward scan finds the latest step before the present at which its
// predicate holds, over as many segments between checkpoints as it takes;
// the present step itself never counts. It asks whether to end the scan
// after each segment without a stop, down to step 0, and ends where it is
// told. The history is whole afterwards.
TEST(History, ScansBackToTheLatestStop) {
    Rig b;
    // iinc 0 1; iload_0; istore 8; goto 0: after step 4k+1 local 0 holds k+1.
    b.code(hex("84 00 01 1A 36 08 A7 00 00"));
    History history(4 * 15100 + (1 << 16));  // a few checkpoints only, far apart
    history.start(b.m());
    const auto counter = [&b] {
        const Bytes v = b.memory(5000, 4);
        return (v[0] << 24) | (v[1] << 16) | (v[2] << 8) | v[3];
    };
    std::vector<int> counters{counter()}, pcs{b.m().pc};
    for (int i = 0; i < 30000; ++i) {
        ASSERT_FALSE(quietstep(b.m()).has_value());
        history.record(b.m());
        counters.push_back(counter());
        pcs.push_back(b.m().pc);
    }
    ASSERT_GT(history.spacing(), 1024u);

    struct Case {
        uint64_t now;
        int count;        // the stop: pc 3 with local 0 at this count (-1: never), or
        int period;       // at every multiple of this one, when it is not 0
        int interruptat;  // the call of `interrupted` that ends the scan (0: none)
        History::Scan::End end;
        uint64_t step;    // expected step; for an interrupted scan, see below
    };
    const Case cases[] = {
        {29000, 7000, 0, 0, History::Scan::End::stop, 4 * 6999 + 1},  // in a near segment
        {29000, 10, 0, 0, History::Scan::End::stop, 37},               // many segments back
        {29000, 7249, 0, 0, History::Scan::End::stop, 4 * 7248 + 1},   // the step just before now
        {29000, 0, 50, 0, History::Scan::End::stop, 4 * 7249 + 1},     // the latest of many in a segment
        {4 * 7249 + 1, 7250, 0, 0, History::Scan::End::start, 0},      // now itself does not count
        {29000, -1, 0, 0, History::Scan::End::start, 0},
        {29000, 10, 0, 2, History::Scan::End::interrupted, 0},
        {1, 1, 0, 0, History::Scan::End::start, 0},  // from step 1: nothing before it to ask
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "now " << c.now << ", count " << c.count);
        history.restore(b.m(), c.now);
        int calls = 0;
        uint64_t lastfirst = c.now, lastfirstseen = 0;
        const auto stop = [&](const JVM& m) {
            if (m.pc != 3) return false;
            return c.period ? counter() % c.period == 0 : counter() == c.count;
        };
        const auto interrupted = [&](uint64_t first, uint64_t scanned) {
            ++calls;
            EXPECT_LT(first, lastfirst);             // always further back
            EXPECT_EQ(scanned, c.now - 1 - first);  // every step from first to now - 1, once
            lastfirst = lastfirstseen = first;
            return calls == c.interruptat;
        };
        const History::Scan scan = history.scanback(b.m(), stop, interrupted);
        EXPECT_EQ(scan.end, c.end);
        if (c.end == History::Scan::End::interrupted) {
            EXPECT_EQ(calls, c.interruptat);
            EXPECT_EQ(scan.step, lastfirstseen);
            EXPECT_GT(scan.step, 0u);
        } else {
            EXPECT_EQ(scan.step, c.step);
            // The same as a look at every step before now.
            uint64_t latest = 0;
            for (uint64_t s = 1; s < c.now; ++s)
                if (pcs[s] == 3 && (c.period ? counters[s] % c.period == 0 : counters[s] == c.count)) latest = s;
            EXPECT_EQ(scan.step, latest);
        }
        if (c.end == History::Scan::End::start && c.now > 1) {
            EXPECT_EQ(lastfirst, 0u);  // asked at step 0 too
        }
        history.restore(b.m(), scan.step);
        EXPECT_EQ(history.now, scan.step);
        EXPECT_EQ(counter(), counters[scan.step]);
        EXPECT_EQ(b.m().pc, pcs[scan.step]);
    }
    // An end asked for at step 0 is an interruption, not the start.
    history.restore(b.m(), 29000);
    const History::Scan atzero = history.scanback(
        b.m(), [](const JVM&) { return false; }, [](uint64_t first, uint64_t) { return first == 0; });
    EXPECT_EQ(atzero.end, History::Scan::End::interrupted);
    EXPECT_EQ(atzero.step, 0u);
    history.restore(b.m(), 30000);
    EXPECT_EQ(counter(), counters[30000]);
}

// The manual's KEYS section and the README's key tables name the same keys
// as the debugger's key table, which the help screen and the key handling
// are made from. Upper and lower case are the same key.
namespace {

std::set<std::string> tablekeys() {
    std::set<std::string> names;
    for (const Debugger::Key& row : Debugger::keys())
        for (int code : row.codes) {
            if (code == 0) break;
            names.insert(keyname(code));
        }
    return names;
}

std::string samecase(std::string name) {
    if (name.size() == 1) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return name;
}

// The arguments of a man(7) macro line: words, or "quoted words".
std::vector<std::string> macroarguments(const std::string& line) {
    std::vector<std::string> out;
    size_t i = line.find(' ');
    while (i != std::string::npos && i < line.size()) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i >= line.size()) break;
        size_t end;
        if (line[i] == '"') {
            end = line.find('"', i + 1);
            out.push_back(line.substr(i + 1, end - i - 1));
            i = end == std::string::npos ? end : end + 1;
        } else {
            end = line.find(' ', i);
            out.push_back(line.substr(i, end == std::string::npos ? end : end - i));
            i = end;
        }
    }
    return out;
}

// The tag of every item (.TP and the line after it) of the KEYS section: .B
// names one key, .BR alternates keys and the separators between them.
std::set<std::string> manualkeys(const std::string& path) {
    std::ifstream in(path);
    std::set<std::string> names;
    std::string line;
    bool inkeys = false, tag = false;
    while (std::getline(in, line)) {
        if (line.rfind(".SH", 0) == 0) inkeys = line == ".SH KEYS";
        if (!inkeys) continue;
        if (tag) {
            const std::vector<std::string> words = macroarguments(line);
            if (line.rfind(".B ", 0) == 0) {
                std::string name;
                for (const std::string& w : words) name += (name.empty() ? "" : " ") + w;
                names.insert(samecase(name));
            } else if (line.rfind(".BR ", 0) == 0) {
                for (size_t k = 0; k < words.size(); k += 2) names.insert(samecase(words[k]));
            } else {
                ADD_FAILURE() << "a key item that is neither .B nor .BR: " << line;
            }
        }
        tag = line == ".TP";
    }
    return names;
}

// The first column of every table whose header is "| Key | What it does |":
// keys separated by ", " and " or ".
std::set<std::string> readmekeys(const std::string& path) {
    std::ifstream in(path);
    std::set<std::string> names;
    std::string line;
    bool intable = false;
    while (std::getline(in, line)) {
        if (line.rfind("| Key | What it does |", 0) == 0) {
            intable = true;
            continue;
        }
        if (line.empty() || line[0] != '|') intable = false;
        if (!intable || line.rfind("|---", 0) == 0) continue;
        std::string cell = line.substr(2, line.find(" |", 1) - 2);
        for (size_t at; (at = cell.find(" or ")) != std::string::npos;) cell.replace(at, 4, ", ");
        for (size_t start = 0;;) {
            const size_t comma = cell.find(", ", start);
            names.insert(samecase(cell.substr(start, comma == std::string::npos ? comma : comma - start)));
            if (comma == std::string::npos) break;
            start = comma + 2;
        }
    }
    return names;
}

std::string joined(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += "[" + n + "] ";
    return out;
}

}  // namespace

TEST(Keys, TheManualAndTheReadmeListTheKeysOfTheTable) {
    const std::set<std::string> table = tablekeys();
    ASSERT_TRUE(table.count("Enter") && table.count("Page Down") && table.count("?")) << joined(table);
    const std::set<std::string> manual = manualkeys(std::string(JVMSTEP_SOURCE_DIR) + "/dist/jvmstep.1");
    EXPECT_EQ(manual, table) << "manual: " << joined(manual) << "\ntable:  " << joined(table);
    const std::set<std::string> readme = readmekeys(std::string(JVMSTEP_SOURCE_DIR) + "/README.md");
    EXPECT_EQ(readme, table) << "README: " << joined(readme) << "\ntable:  " << joined(table);
}

// Every line of the key table is on the help screen, in the table's order;
// every letter in it is the same key in either case, and does something.
TEST(Keys, TheHelpScreenAndTheKeysComeFromTheTable) {
    const std::string path = example("02-counting-loop");
    DebugRun help(path, "\\r\\rh");
    int row = 4;  // after the title and a blank line
    bool loopkeys = true;
    for (const Debugger::Key& key : Debugger::keys()) {
        if (!key.help) continue;
        if (loopkeys && !key.loopkey) {
            loopkeys = false;
            ++row;  // a blank line between the key loop's keys and the debugger's
        }
        std::string want = std::string(2, ' ') + key.help;
        want.resize(80, ' ');
        EXPECT_EQ(help.row(row), want);
        EXPECT_EQ(help.screen.attrat(3, row), 11);
        ++row;
    }
    const std::string before = "\\r\\r\\r";
    DebugRun plain(path, before);
    for (const Debugger::Key& key : Debugger::keys()) {
        for (int code : key.codes) {
            if (code < 'A' || code > 'Z') continue;
            SCOPED_TRACE(std::string(1, static_cast<char>(code)));
            DebugRun upper(path, before + static_cast<char>(code));
            DebugRun lower(path, before + static_cast<char>(code - 'A' + 'a'));
            EXPECT_TRUE(std::equal(std::begin(upper.screen.ch), std::end(upper.screen.ch), lower.screen.ch));
            EXPECT_TRUE(std::equal(std::begin(upper.screen.attr), std::end(upper.screen.attr), lower.screen.attr));
            EXPECT_EQ(upper.screen.pos, lower.screen.pos);
            EXPECT_FALSE(std::equal(std::begin(upper.screen.ch), std::end(upper.screen.ch), plain.screen.ch) &&
                         std::equal(std::begin(upper.screen.attr), std::end(upper.screen.attr), plain.screen.attr));
        }
    }
}

TEST(Keys, NamedKeysInScripts) {
    EXPECT_EQ(parsekeys("\\[Up]\\[Down]\\[PgUp]\\[PgDn]\\[Home]\\[End]\\[Left]\\[Right]"),
              (std::vector<int>{keycode::up, keycode::down, keycode::pgup, keycode::pgdn, keycode::home,
                                keycode::end, keycode::left, keycode::right}));
    EXPECT_EQ(parsekeys("\\[F1]\\[F12]"), (std::vector<int>{keycode::f1, keycode::f12}));
    // Not a name: the characters stand for themselves.
    EXPECT_EQ(parsekeys("\\[F13]"), (std::vector<int>{'\\', '[', 'F', '1', '3', ']'}));
    EXPECT_EQ(parsekeys("\\[Up"), (std::vector<int>{'\\', '[', 'U', 'p'}));
}

// Generated programs that fault now and then: N Enters (some of whose steps
// fault and change nothing) and M steps back show the screen of the Enter
// that took the (n - M)-th step that ran, where n is how many ran.
TEST(StepBack, GeneratedProgramsThatFault) {
    TempDir dir;
    std::mt19937 random(2024);
    // Opcodes that move stack bytes and jump around, so that stacks run dry.
    const uint8_t picks[] = {0x03, 0x04, 0x05, 0x60, 0x64, 0x57, 0x59, 0x5F, 0x3B, 0x1A, 0x84, 0xA7, 0x99, 0x6C, 0xB9};
    int faulting = 0;
    for (int program = 0; program < 12; ++program) {
        Bytes code;
        while (code.size() < 40) {
            const uint8_t op = picks[random() % sizeof picks];
            code.push_back(op);
            if (op == 0x84) {  // iinc 0 1
                code.push_back(0);
                code.push_back(1);
            } else if (op == 0xA7 || op == 0x99) {  // a jump somewhere into the code
                code.push_back(0);
                code.push_back(static_cast<uint8_t>(random() % 40));
            }
        }
        const std::string path = dir.image(code);
        SCOPED_TRACE(testing::Message() << "program " << program << ": " << hexof(code));
        // Which Enters took a step that ran.
        Rig b;
        b.code(code);
        std::vector<int> ran;  // the Enter (1-based) of each step that ran
        const int presses = 60;
        for (int enter = 1; enter <= presses; ++enter)
            if (!b.m().step()) ran.push_back(enter);
        const int n = static_cast<int>(ran.size());
        faulting += n < presses;
        // When the last Enter faulted, the first step back only takes the
        // fault's screen away.
        const int undone = ran.empty() || ran.back() != presses ? 1 : 0;
        for (int m : {1, 4, n}) {
            if (m > n || m < 1) continue;
            SCOPED_TRACE(testing::Message() << n << " steps ran, " << m << " back");
            DebugRun back(path, enters(presses) + repeat("b", m));
            const int at = n - (m - undone);
            EXPECT_EQ(back.debugger.history().now, static_cast<uint64_t>(at));
            DebugRun want(path, enters(at == 0 ? 0 : ran[at - 1]));
            sameclassicrows(back.screen, want.screen);
        }
    }
    EXPECT_GE(faulting, 6) << "the generated programs should mostly fault somewhere";
}

// The extended view with the debugger: after a step back the highlights and
// the narration are those of the step now shown; X twice gives back the
// classic screen; its prompts can be edited and cancelled; an O whose name
// gives no image keeps the machine and says why.
TEST(ExtendedView, WithTheDebugger) {
    const std::string path = example("02-counting-loop");
    for (int n : {3, 11, 20}) {
        SCOPED_TRACE(n);
        DebugRun back(path, enters(n + 2) + "bb", 10000000, true);
        DebugRun direct(path, enters(n), 10000000, true);
        for (int y = 1; y <= 25; ++y) {
            if (y == 23) continue;  // the status row says where the history is
            EXPECT_EQ(back.row(y), direct.row(y)) << "row " << y;
            for (int x = 1; x <= 80; ++x)
                ASSERT_EQ(back.screen.attrat(x, y), direct.screen.attrat(x, y)) << x << "," << y;
        }
        // Highlights are there at all where the step wrote bytes (step 20 is a goto).
        int highlighted = 0;
        for (int i = 0; i < TextScreen::CELLS; ++i) highlighted += back.screen.attr[i] == 13;
        if (n != 20) {
            EXPECT_GT(highlighted, 0);
        }
        DebugRun twice(path, enters(n) + "xx");
        DebugRun plain(path, enters(n));
        for (int y = 1; y <= 25; ++y) {
            if (y == 23) continue;
            for (int x = 1; x <= 80; ++x) {
                ASSERT_EQ(twice.screen.charat(x, y), plain.screen.charat(x, y)) << x << "," << y;
                ASSERT_EQ(twice.screen.attrat(x, y), plain.screen.attrat(x, y)) << x << "," << y;
            }
        }
    }

    // G with a typing slip taken back; K cancelled by Esc sets nothing.
    DebugRun g(path, "g5001\\b0\\r", 10000000, true);
    EXPECT_EQ(g.row(9).substr(0, 6), "5000: ");
    DebugRun cancelled(path, "k12\\e\\rr", 10000000, true);
    EXPECT_NE(cancelled.row(23).find("0 breakpoints"), std::string::npos) << cancelled.row(23);

    DebugRun missing(path, "\\r\\royno-such.img\\r", 10000000, true);
    EXPECT_EQ(missing.status, 0);
    EXPECT_NE(missing.row(23).find("Cannot open 'no-such.img': No such file or directory"), std::string::npos)
        << missing.row(23);
    EXPECT_NE(missing.row(25).find("02-counting-loop.img"), std::string::npos);
    DebugRun stepped(path, "\\r\\royno-such.img\\r\\r", 10000000, true);
    EXPECT_EQ(stepped.debugger.history().now, 3u);  // the Enter after it still steps the same machine
    // (The question leaves its blanks in its own colour, as O and n do.)
    DebugRun direct3(path, "\\r\\ron\\r", 10000000, true);
    sameclassicrows(stepped.screen, direct3.screen);
    const std::string other = example("01-constants");
    DebugRun opened(path, "\\r\\roy" + other + "\\r\\r", 10000000, true);
    EXPECT_NE(opened.row(25).find("01-constants.img"), std::string::npos);
    EXPECT_EQ(opened.debugger.history().now, 1u);
}

namespace {

std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

}  // namespace

// K, W and J take a number in their range or refuse it on the status row,
// naming the range; nothing wraps and a minus sign is never dropped. The
// same in the standard view's prompts and in the extended view's editor.
TEST(Keys, NumbersOutOfRangeAreRefused) {
    const std::string path = example("02-counting-loop");
    const struct {
        const char* keys;
        const char* said;  // on the status row
        int breakpoints, watches;
        uint64_t step;
    } cases[] = {
        {"k65541\\r", "No breakpoint at 65541: addresses are 0 to 14999", 0, 0, 0},
        {"k99999\\r", "No breakpoint at 99999: addresses are 0 to 14999", 0, 0, 0},
        {"k-1\\r", "No breakpoint at -1: addresses are 0 to 14999", 0, 0, 0},
        {"k1-\\r", "No breakpoint at 1-: addresses are 0 to 14999", 0, 0, 0},
        {"k15000\\r", "No breakpoint at 15000: addresses are 0 to 14999", 0, 0, 0},
        {"k14999\\r", "Breakpoint set at 14999", 1, 0, 0},
        {"k0\\r", "Breakpoint set at 0", 1, 0, 0},
        {"w65541\\r", "No watch at 65541: addresses are 0 to 14999", 0, 0, 0},
        {"w-1\\r", "No watch at -1: addresses are 0 to 14999", 0, 0, 0},
        {"w14990,20\\r", "No watch of 20 bytes at 14990: the count there is 1 to 10", 0, 0, 0},
        {"w14990,65546\\r", "No watch of 65546 bytes at 14990: the count there is 1 to 10", 0, 0, 0},
        {"w5,0\\r", "No watch of 0 bytes at 5: the count there is 1 to 14995", 0, 0, 0},
        {"w5,-4\\r", "No watch of -4 bytes at 5: the count there is 1 to 14995", 0, 0, 0},
        {"w5,\\r", "No watch at 5: give a count of 1 to 14995 after the comma", 0, 0, 0},
        {"w14997\\r", "No watch of 4 bytes at 14997: the count there is 1 to 3", 0, 0, 0},
        {"w14990,10\\r", "Watching 14990..14999", 0, 1, 0},
        {"w65541,2\\r", "No watch at 65541: addresses are 0 to 14999", 0, 0, 0},
        {"\\r\\r\\r\\r\\rj-3\\r", "No step -3: steps are 0 to 1000000000000000", 0, 0, 5},
        {"\\r\\r\\r\\r\\rj1000000000000001\\r", "No step 1000000000000001: steps are 0 to 1000000000000000", 0, 0, 5},
        {"\\r\\r\\r\\r\\rj18446744073709551619\\r",
         "No step 18446744073709551619: steps are 0 to 1000000000000000", 0, 0, 5},
        {"\\r\\r\\r\\r\\rj3\\r", "At step 3", 0, 0, 3},
    };
    for (bool extended : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.keys << (extended ? " (extended view)" : ""));
            DebugRun run(path, c.keys, 10000000, extended);
            const std::string status = run.row(23);
            EXPECT_NE(status.find(c.said), std::string::npos) << status;
            EXPECT_EQ(run.debugger.history().now, c.step);
            // What was set, counted on the status row after one more step.
            DebugRun after(path, std::string(c.keys) + "\\r", 10000000, extended);
            const std::string counts = " | " + std::to_string(c.breakpoints) + (c.breakpoints == 1 ? " breakpoint | " : " breakpoints | ") +
                                       std::to_string(c.watches) + (c.watches == 1 ? " watch" : " watches");
            EXPECT_NE(after.row(23).find(counts), std::string::npos) << after.row(23);
        }
    }
    // The minus sign is echoed where it was typed.
    DebugRun typing(path, "k-12");
    EXPECT_EQ(typing.row(15).substr(21, 14), "Break at: -12 ");
    DebugRun editing(path, "w-1,5", 10000000, true);
    EXPECT_EQ(editing.row(15).substr(21, 13), "Watch: -1,5  ");
    // G keeps the address prompt's own rules: no sign, 16-bit wrap.
    DebugRun g(path, "k1\\rg-65552\\r");
    EXPECT_EQ(g.row(9).substr(0, 4), "16: ");
}

// A status-row message longer than the row is shortened at a blank and ends
// in "...": never inside a number.
TEST(Keys, LongStatusMessagesAreShortenedByWords) {
    const struct {
        std::string text;
        const char* shown;
    } cases[] = {
        {"short", "short"},
        {std::string(80, 'x'), nullptr},
        // 82 columns: cut at 80, the row would end in "needs 150".
        {"Step 0 | Cannot open 'aaaaaaaaaaaaaaaaa': it holds 100 bytes; an image needs 15000",
         "Step 0 | Cannot open 'aaaaaaaaaaaaaaaaa': it holds 100 bytes; an image needs..."},
        // No mark before the "...".
        {"Step 0 | Cannot open 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa': it holds 100 bytes; an image needs 15000",
         "Step 0 | Cannot open 'aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa': it holds 100 bytes..."},
        {"Step 7 | No step 12345678901234567890123456789012345678901234567890123456789012345: steps are 0 to 1",
         "Step 7 | No step..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string shown = fitstatus(c.text, 80);
        EXPECT_LE(shown.size(), 80u);
        EXPECT_EQ(shown, c.shown ? std::string(c.shown) : c.text);
    }
    // One word too long for the row is cut, but not inside its run of digits.
    EXPECT_EQ(fitstatus(std::string(90, 'a').replace(70, 10, "1234567890"), 80), std::string(70, 'a') + "...");

    // On the screen: J with more digits than a row holds.
    const std::string path = example("02-counting-loop");
    const std::string digits = "123456789012345678901234567890123456789012345678901234567890";
    for (bool extended : {false, true}) {
        DebugRun run(path, "j" + digits + "\\r", 10000000, extended);
        const std::string status = trimmed(run.row(23));
        // Too long to follow "Step 0 | ": the message takes the row, cut by words.
        EXPECT_EQ(status, "No step " + digits + ": steps...") << status;
    }
}

namespace {
int toldrow = 0;
void tell(int row) { toldrow = row; }
}  // namespace

// On 80x24 the row between 21 and 24 is shared: in the extended view it is
// the narration's, but after a run or a J (or any debugger key that has
// something to say) the status row takes it until the next key, and while
// there is no step to narrate. The terminal is told each change.
TEST(Keys, TheSharedRowOfAnEightyByTwentyFourTerminal) {
    TempDir dir;
    const std::string endless = dir.image(hex("84 00 01 A7 00 00"));  // iinc 0 1; goto 0
    const struct {
        const char* keys;
        bool extended;
        int row;
    } cases[] = {
        {"", true, 23},                // loaded: nothing to narrate yet
        {"\\r", true, 22},
        {"k3\\r", true, 23},           // "Breakpoint set at 3"
        {"k3\\rr", true, 23},          // "Breakpoint at 3"
        {"k3\\rr\\r", true, 22},       // the next key gives the row back
        {"k3\\rr\\[Down]", true, 22},
        {"\\r\\r\\r\\rj2\\r", true, 23},  // "At step 2"
        {"\\r\\r\\r\\rj2\\rb", true, 22},
        {"\\r\\r\\r\\rj2\\rbb", true, 23},  // step 0 again: nothing to narrate
        {"j9\\r", true, 23},           // a J that runs forward
        {"\\rr", true, 23},            // a run to the limit
        {"\\ru", true, 23},
        {"\\r\\rb", true, 22},         // a step back says nothing
        {"\\rbb", true, 23},           // "Already at step 0"
        {"\\rx", true, 23},            // the view off: always the status row
        {"\\rx\\r", true, 23},
        {"\\rx", false, 23},           // "Extended view on"
        {"\\rx\\r", false, 22},
        {"\\rxx", true, 23},           // "Extended view on"
        {"\\rxx\\r", true, 22},
        {"\\r\\r\\r", false, 23},
        {"k3\\rr\\r", false, 23},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.keys << (c.extended ? " (extended)" : ""));
        toldrow = 0;
        TextScreen screen;
        Debugger debugger;
        debugger.runlimit = 100;
        debugger.extended = c.extended;
        debugger.sharedrowchanged = tell;
        static char buffer[PATHSIZE];
        std::strncpy(buffer, endless.c_str(), PATHSIZE - 1);
        console::install(&screen, scriptedkeys(parsekeys(c.keys)));
        ::Run run;
        run.hooks = debugger.hooks();
        runsession(buffer, run);
        console::install(nullptr, nullptr);
        EXPECT_EQ(debugger.sharedrow(), c.row);
        EXPECT_EQ(toldrow, c.row) << "the terminal was told";
    }
}

// The key bar names only the classic keys: in the extended view the status
// row, when it has nothing else to say, ends with where the others are. The
// standard view never shows it.
TEST(Keys, TheExtendedViewPointsToHelp) {
    const std::string path = example("02-counting-loop");
    const struct {
        const char* keys;
        bool extended;
        const char* status;  // row 23, without the blanks after it
    } cases[] = {
        {"", true, "Step 0 | 0 breakpoints | 0 watches | H: help"},
        {"\\r\\r", true, "Step 2 | 0 breakpoints | 0 watches | H: help"},
        {"\\r\\rb", true, "Step 1 of 2 | 0 breakpoints | 0 watches | H: help"},
        {"k5\\r", true, "Step 0 | 1 breakpoint | 0 watches | Breakpoint set at 5"},
        {"k5\\r\\r", true, "Step 1 | 1 breakpoint | 0 watches | H: help"},
        {"\\r\\rx", true, "Step 2 | 0 breakpoints | 0 watches | Extended view off"},
        {"\\r\\rx\\r", true, "Step 3 | 0 breakpoints | 0 watches"},
        {"\\r\\rx", false, "Step 2 | 0 breakpoints | 0 watches | Extended view on"},
        {"\\r\\rx\\r", false, "Step 3 | 0 breakpoints | 0 watches | H: help"},
        {"\\r\\rb", false, "Step 1 of 2 | 0 breakpoints | 0 watches"},
        {"\\r\\r", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        DebugRun run(path, c.keys, 10000000, c.extended);
        EXPECT_EQ(trimmed(run.row(23)), c.status);
        if (*c.status) {
            EXPECT_EQ(run.screen.attrat(1, 23), Debugger::STATUSCOLOUR);
        }
    }
}
