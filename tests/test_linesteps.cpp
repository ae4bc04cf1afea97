// The line steps N, S and F and K at a source line, on small assembled
// programs with debug maps made by hand: each line step ends on the screen
// of as many Enters as it took and is taken back by as many steps back; it
// stops early where R stops; without a map N and S are one Enter and F runs
// to the next RET; from code without a line (start-up code, a routine, a
// halt) each key stops at the first step with a line, and the first N's
// screen is held cell by cell (firstnscreens.inc); K FILE:LINE sets the
// breakpoint at the line's first address or says why it cannot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "assembler.h"
#include "debugger.h"
#include "disasm.h"
#include "dump.h"
#include "imagehash.h"
#include "mapfile.h"
#include "session.h"
#include "testlib.h"

namespace {

// A program and its map from one source: every instruction line ends in a
// tag "; METHOD:LINE", "; METHOD:FILE:LINE" or "; METHOD:-" (in the method,
// without a line). Lines without a file are "Sum.java"'s. The first method
// is the entry; the others keep their return address at 5020.
struct Program {
    Bytes image;
    std::string map;  // the JSON text
};

Program tagged(const std::string& source) {
    Assembly assembly = assemble(source);
    EXPECT_TRUE(assembly.ok()) << (assembly.errors.empty() ? "" : assembly.errors[0].message);
    Program program;
    program.image = assembly.image;
    struct Entry {
        int first, last, file, line;  // line 0: none
    };
    std::vector<std::string> files;
    std::vector<Entry> lines;
    std::vector<std::pair<std::string, DebugInfo::Range>> methods;
    std::istringstream in(source);
    std::string text;
    int address = 0;
    while (std::getline(in, text)) {
        const size_t semicolon = text.find(';');
        std::string code = text.substr(0, semicolon);
        const size_t colon = code.find(':');
        if (colon != std::string::npos) code = code.substr(colon + 1);
        if (code.find_first_not_of(" \t") == std::string::npos) continue;
        std::string tag = semicolon == std::string::npos ? "" : text.substr(semicolon + 1);
        tag = tag.substr(tag.find_first_not_of(' '));
        const Instruction ins = decodeinstruction(program.image.data(), address, false);
        const int first = address, last = address + ins.length - 1;
        address += ins.length;
        // "-": code outside every method (the start-up code of a translation).
        const std::string method = tag.substr(0, tag.find(':'));
        std::string rest = tag.substr(tag.find(':') + 1);
        std::string file = "Sum.java";
        if (rest.find(':') != std::string::npos) {
            file = rest.substr(0, rest.find(':'));
            rest = rest.substr(rest.find(':') + 1);
        }
        if (method != "-") {
            if (methods.empty() || methods.back().first != method) methods.push_back({method, {first, last}});
            methods.back().second.last = last;
        }
        if (rest == "-") continue;
        int index = 0;
        while (index < static_cast<int>(files.size()) && files[static_cast<size_t>(index)] != file) ++index;
        if (index == static_cast<int>(files.size())) files.push_back(file);
        const int line = std::stoi(rest);
        if (!lines.empty() && lines.back().last == first - 1 && lines.back().file == index && lines.back().line == line)
            lines.back().last = last;
        else
            lines.push_back({first, last, index, line});
    }
    std::string json = R"({"format": "jvmstep-map", "version": 1, "image": ")" +
                       imagehash(program.image.data(), program.image.size()) + "\", \"files\": [";
    for (size_t i = 0; i < files.size(); ++i) json += (i ? ", \"" : "\"") + files[i] + "\"";
    json += "], \"lines\": [";
    for (size_t i = 0; i < lines.size(); ++i)
        json += (i ? ", [" : "[") + std::to_string(lines[i].first) + ", " + std::to_string(lines[i].last) + ", " +
                std::to_string(lines[i].file) + ", " + std::to_string(lines[i].line) + "]";
    json += "], \"methods\": [";
    for (size_t i = 0; i < methods.size(); ++i)
        json += std::string(i ? ", " : "") + R"({"class": "Sum", "name": ")" + methods[i].first +
                R"(", "descriptor": "()V", "entry": )" + std::to_string(methods[i].second.first) +
                ", \"code\": [" + std::to_string(methods[i].second.first) + ", " +
                std::to_string(methods[i].second.last) + "], \"locals\": null, \"return\": " +
                (i ? "5020" : "null") + "}";
    program.map = json + "]}";
    return program;
}

// main calls twice() twice on line 4; twice is in another file.
const char* const sumsource = R"(
        sipush 3          ; main:3
        istore 0          ; main:3
        iload 0           ; main:4
        jsr twice         ; main:4
        iload 0           ; main:4
        jsr twice         ; main:4
        iadd              ; main:4
        istore 4          ; main:4
        iload 4           ; main:5
        invokeinterface   ; main:5
halt:   goto halt         ; main:6
twice:  astore 20         ; twice:Util.java:9
        dup               ; twice:Util.java:10
        iadd              ; twice:Util.java:10
        aload 20          ; twice:Util.java:11
        ret               ; twice:Util.java:11
)";
// Addresses: 0 sipush, 3 istore, 5 iload, 7 jsr, 10 iload, 12 jsr, 15 iadd,
// 16 istore, 18 iload, 20 print, 21 halt; twice: 24 astore, 26 dup, 27 iadd,
// 28 aload, 30 ret.

// f() counts local 0 down to 0, calling itself once for each count; its
// return addresses stay on the stack.
const char* const recursivesource = R"(
        sipush 2          ; main:3
        istore 0          ; main:3
        jsr f             ; main:4
        iload 0           ; main:5
        invokeinterface   ; main:5
halt:   goto halt         ; main:6
f:      iload 0           ; f:9
        ifeq done         ; f:9
        iinc 0 -1         ; f:10
        jsr f             ; f:11
done:   ret               ; f:12
)";
// Addresses: 0 sipush, 3 istore, 5 jsr, 8 iload, 10 print, 11 halt; f: 14
// iload, 16 ifeq, 19 iinc, 22 jsr, 25 ret.

// A loop whose condition (line 4) lies after its body (line 5); line 7 calls
// a routine the translation added (no line), which divides by local 8.
const char* const loopsource = R"(
        sipush 0          ; main:3
        istore 0          ; main:3
        goto test         ; main:4
body:   iinc 0 1          ; main:5
test:   iload 0           ; main:4
        sipush 3          ; main:4
        if_icmplt body    ; main:4
        jsr divide        ; main:7
halt:   goto halt         ; main:8
divide: astore 20         ; divide:-
        iload 0           ; divide:-
        iload 8           ; divide:-
        idiv              ; divide:-
        istore 4          ; divide:-
        aload 20          ; divide:-
        ret               ; divide:-
)";
// Addresses: 0 sipush, 3 istore, 5 goto, 8 iinc, 11 iload, 13 sipush, 16
// if_icmplt, 19 jsr, 22 halt; divide: 25 astore, 27 iload, 29 iload, 31
// idiv, 32 istore, 34 aload, 36 ret.

// The shape of a translated program: start-up code outside every method,
// without a line, calls main and then halts; main's entry and return code
// have no line; main calls a routine without a line (tally) and a method
// with one line (g).
const char* const startupsource = R"(
        sipush 7          ; -:-
        jsr main          ; -:-
halt:   goto halt         ; -:-
main:   astore 20         ; main:-
        istore 0          ; main:-
        iload 0           ; main:3
        istore 4          ; main:3
        jsr tally         ; main:4
        jsr g             ; main:5
        aload 20          ; main:-
        ret               ; main:-
tally:  astore 24         ; tally:-
        iinc 4 1          ; tally:-
        aload 24          ; tally:-
        ret               ; tally:-
g:      astore 28         ; g:-
        iinc 0 1          ; g:9
        aload 28          ; g:-
        ret               ; g:-
)";
// Addresses: 0 sipush, 3 jsr, 6 halt; main: 9 astore, 11 istore, 13 iload,
// 15 istore, 17 jsr, 20 jsr, 23 aload, 25 ret; tally: 26 astore, 28 iinc,
// 31 aload, 33 ret; g: 34 astore, 36 iinc, 39 aload, 41 ret.

// The program as prog.img, with its map as prog.map beside it unless
// `withmap` is false.
struct Files {
    TempDir dir;
    std::string image;
    Files(const char* source, bool withmap = true) {
        const Program program = tagged(source);
        image = dir.file("prog.img", program.image);
        if (withmap) dir.file("prog.map", Bytes(program.map.begin(), program.map.end()));
    }
};

// One scripted run with the debugger hung in, as main runs it.
struct DebugRun : DebugSession {
    DebugRun(const std::string& path, const std::string& keys, uint64_t runlimit = 10000000) {
        debugger.runlimit = runlimit;
        run(path, keys);
    }
    uint64_t now() const { return debugger.history().now; }
    std::string row(int y) const {
        std::string out;
        for (int x = 1; x <= 80; ++x) pututf8(out, cp437(screen.charat(x, y)));
        return out;
    }
    // What the status row says after the counts.
    std::string said() const {
        std::string text = row(23);
        text.erase(text.find_last_not_of(' ') + 1);
        const size_t bar = text.rfind(" | ");
        return bar == std::string::npos ? text : text.substr(bar + 3);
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

std::string repeat(const std::string& key, uint64_t n) {
    std::string keys;
    for (uint64_t i = 0; i < n; ++i) keys += key;
    return keys;
}

struct LineCase {
    const char* before;  // keys that lead to where the line step starts
    const char* key;     // the line step
    uint64_t step;       // the step it stops at
    int pc;
    const char* said;
};

// Each line step against the Enters it stands for: it stops at the step
// and pc given, with that status; its screen is the one of as many Enters,
// and as many steps back give the screen it started from. `marks`: keys
// that set breakpoints or watches first, for every run alike.
void checklinesteps(const std::string& image, const std::vector<LineCase>& cases, const std::string& marks = "") {
    for (const LineCase& c : cases) {
        SCOPED_TRACE(marks + c.before + " then " + c.key);
        DebugRun from(image, marks + c.before);
        DebugRun stepped(image, marks + c.before + c.key);
        EXPECT_EQ(stepped.now(), c.step);
        EXPECT_EQ(stepped.debugger.current() ? stepped.debugger.current()->pc : -1, c.pc);
        EXPECT_EQ(stepped.said(), c.said) << stepped.row(23);
        ASSERT_GT(stepped.now(), from.now());
        DebugRun entered(image, marks + repeat("\\r", stepped.now()));
        sameclassicrows(stepped.screen, entered.screen);
        const uint64_t taken = stepped.now() - from.now();
        DebugRun back(image, marks + c.before + c.key + repeat("b", taken));
        EXPECT_EQ(back.now(), from.now());
        DebugRun enteredfrom(image, marks + repeat("\\r", from.now()));
        sameclassicrows(back.screen, enteredfrom.screen);
    }
}

}  // namespace

TEST(LineSteps, OverIntoAndOutOfCalls) {
    Files sum(sumsource);
    checklinesteps(sum.image, {
        {"", "n", 2, 5, "Line 4 of Sum.java"},
        // Over both calls of line 4 (two times five steps in twice).
        {"n", "n", 18, 18, "Line 5 of Sum.java"},
        {"nn", "n", 20, 21, "Line 6 of Sum.java"},
        {"nnn", "n", 21, 21, "Halted: the step at 21 changed nothing"},
        {"", "s", 2, 5, "Line 4 of Sum.java"},
        {"s", "s", 4, 24, "Line 9 of Util.java, in twice"},
        {"ss", "s", 5, 26, "Line 10 of Util.java"},
        {"sss", "s", 7, 28, "Line 11 of Util.java"},
        {"ssss", "s", 9, 10, "Returned to main, line 4"},
        // N inside the callee: its lines, then back to the caller.
        {"ss", "n", 5, 26, "Line 10 of Util.java"},
        {"ssss", "n", 9, 10, "Returned to main, line 4"},
        // Back in main on line 4 after the first call: N runs over the second.
        {"sssss", "n", 18, 18, "Line 5 of Sum.java"},
        // F from any line of the callee returns to the caller.
        {"ss", "f", 9, 10, "Returned to main, line 4"},
        {"sss", "F", 9, 10, "Returned to main, line 4"},
        // F in main, which never returns: to its halt.
        {"", "f", 21, 21, "Halted: the step at 21 changed nothing"},
        // Enters in the middle of a line are fine starting points.
        {"\\r\\r\\r", "n", 18, 18, "Line 5 of Sum.java"},
    });
}

TEST(LineSteps, RecursiveCallsAreCalls) {
    Files recursive(recursivesource);
    checklinesteps(recursive.image, {
        {"", "n", 2, 5, "Line 4 of Sum.java"},
        {"n", "s", 3, 14, "Line 9 of Sum.java, in f"},
        {"ns", "s", 5, 19, "Line 10 of Sum.java"},
        {"nss", "s", 6, 22, "Line 11 of Sum.java"},
        // Into the same method again, on its first line.
        {"nsss", "s", 7, 14, "Line 9 of Sum.java, in f"},
        // Over the recursive call: the whole descent and the returns below
        // this frame, back to this frame's line 12.
        {"nsss", "n", 15, 25, "Line 12 of Sum.java"},
        // F in the second frame: back into the first, on its line 12.
        {"nssss", "f", 15, 25, "Returned to f, line 12"},
        // F in the first frame: back to main.
        {"ns", "f", 16, 8, "Returned to main, line 5"},
        // N over the whole recursion from main.
        {"n", "n", 16, 8, "Line 5 of Sum.java"},
    });
    // f on one line: S into the recursive call stops on that line all the
    // same, in the new frame; N runs over it and leaves f.
    std::string oneline = recursivesource;
    for (const char* tag : {"f:10", "f:11", "f:12"}) oneline.replace(oneline.find(tag), 4, "f:9");
    Files single(oneline.c_str());
    checklinesteps(single.image, {
        {"ns", "s", 7, 14, "Line 9 of Sum.java, in f"},
        {"ns", "n", 16, 8, "Returned to main, line 5"},
    });
}

TEST(LineSteps, CodeWithoutALineAndLinesInTwoRanges) {
    Files loop(loopsource);
    // Local 8 is 0: the added routine divides by zero. N and S run through it
    // as part of line 7 and stop at its fault.
    checklinesteps(loop.image, {
        // The goto to the condition is line 4 too.
        {"", "n", 2, 5, "Line 4 of Sum.java"},
        {"n", "n", 6, 8, "Line 5 of Sum.java"},
        {"nn", "n", 7, 11, "Line 4 of Sum.java"},
        {"nnnnnnn", "n", 18, 19, "Line 7 of Sum.java"},
    });
    for (const char* key : {"n", "s", "f"}) {
        SCOPED_TRACE(key);
        DebugRun fault(loop.image, std::string("nnnnnnnn") + key);
        EXPECT_EQ(fault.now(), 22u);
        EXPECT_NE(fault.row(2).find("Division by zero: nothing was changed."), std::string::npos) << fault.row(2);
        EXPECT_EQ(fault.said(), "Stopped at a fault: nothing was changed");
        DebugRun entered(loop.image, repeat("\\r", 23));
        sameclassicrows(fault.screen, entered.screen);
    }
}

// A line step that begins where there is no line (the start-up code, a
// routine, main's entry or return code) stops at the first step that reaches
// a line, in whichever method; at a halt it takes the halting step again.
// Each key from each start, and each kind of end: a line, a method entered,
// a return, a halt, a fault.
TEST(LineSteps, FromCodeWithoutALine) {
    Files startup(startupsource);
    std::vector<LineCase> cases;
    for (const char* key : {"n", "s", "f"}) {
        const std::string k = key;
        const std::vector<LineCase> each = {
            // The first key of a run: from the start-up code into main's first line.
            {"", key, 4, 13, "Line 3 of Sum.java, in main"},
            // From main's entry code, which has no line, to its first line.
            {"\\r\\r", key, 4, 13, "Line 3 of Sum.java"},
            // From inside the routine without a line: back in main, on line 5.
            {"\\r\\r\\r\\r\\r\\r\\r", key, 11, 20, "Returned to main, line 5"},
            // From main's return code: the start-up code has no line either,
            // so on to the halt.
            {"\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r", key, 19, 6,
             "Halted: the step at 6 changed nothing"},
            // From the halt itself.
            {"r", key, 20, 6, "Halted: the step at 6 changed nothing"},
        };
        cases.insert(cases.end(), each.begin(), each.end());
    }
    checklinesteps(startup.image, cases);
    // A line of main reached from its start: the usual rules again. N runs
    // over tally, S into g; N and F return where there is no line (g's
    // caller past its last line, main's caller the start-up code).
    checklinesteps(startup.image, {
        {"n", "n", 6, 17, "Line 4 of Sum.java"},
        {"nn", "n", 11, 20, "Line 5 of Sum.java"},
        {"nnn", "s", 13, 36, "Line 9 of Sum.java, in g"},
        {"nnns", "n", 16, 23, "Returned to main at 23"},
        {"n", "f", 18, 6, "Returned to 6"},
    });
    // Entered by Enter, the routine that divides by zero: each key stops at its fault.
    Files loop(loopsource);
    for (const char* key : {"n", "s", "f"}) {
        SCOPED_TRACE(key);
        DebugRun fault(loop.image, std::string("nnnnnnnn\\r") + key);
        EXPECT_EQ(fault.now(), 22u);
        EXPECT_EQ(fault.said(), "Stopped at a fault: nothing was changed");
    }
}

struct FirstN {
    int cols, rows;
    bool extended;
    std::vector<std::string> want;
};
#include "firstnscreens.inc"

// The first N of a translated program, cell by cell: from the start-up code
// to main's first line, with the source beside the image, on the screens of
// the sizes terminals open at and of a large one, in the extended view and
// in the classic one.
//
// A screen as rows of its shown characters, each followed by a row of its
// attributes, one character each: 0-9 and a-f for 0 to 15, G and on for the
// others in the order they first appear (listed in the last row).
std::vector<std::string> cells(const TextScreen& screen) {
    std::vector<std::string> rows;
    std::string others;
    const auto letter = [&](int a) -> char {
        if (a < 16) return "0123456789abcdef"[a];
        size_t at = 0;
        while (at < others.size() && static_cast<uint8_t>(others[at]) != a) ++at;
        if (at == others.size()) others += static_cast<char>(a);
        return static_cast<char>('G' + at);
    };
    for (int y = 1; y <= screen.rows; ++y) {
        std::string text, attrs;
        for (int x = 1; x <= screen.cols; ++x) {
            pututf8(text, cp437(screen.shownch(x, y)));
            attrs += letter(screen.shownattr(x, y));
        }
        rows.push_back(text);
        rows.push_back(attrs);
    }
    std::string legend;
    for (const char a : others) legend += std::to_string(static_cast<uint8_t>(a)) + " ";
    rows.push_back(legend);
    return rows;
}

void sharegaprow(int row) {
    if (row == 22 || row == 23) console::screen().gaprow = row;
}

TEST(LineSteps, TheFirstNOnTheScreen) {
    Files startup(startupsource);
    const std::string java =
        "class Sum {\n    public static void main(String[] args) {\n        int n = 7, t = n;\n"
        "        tally(t);\n        g();\n    }\n    static int n;\n    static void g() {\n"
        "        n++;\n    }\n}\n";
    startup.dir.file("Sum.java", Bytes(java.begin(), java.end()));
    // The image by its name alone, as a user in its folder opens it: row 25
    // names it so.
    char here[PATHSIZE];
    ASSERT_NE(getcwd(here, sizeof here), nullptr);
    ASSERT_EQ(chdir(startup.dir.path.c_str()), 0);
    for (const auto& [cols, rows, extended, want] : firstnscreens) {
        SCOPED_TRACE(std::to_string(cols) + "x" + std::to_string(rows) + (extended ? " extended" : " classic"));
        TextScreen screen;
        screen.resize(cols, rows);
        Debugger debugger;
        debugger.extended = extended;
        debugger.readmap = &readmapbeside;
        debugger.sharedrowchanged = sharegaprow;
        static char buffer[PATHSIZE];
        std::strncpy(buffer, "prog.img", PATHSIZE - 1);
        console::install(&screen, scriptedkeys(parsekeys("n")));
        sharegaprow(debugger.sharedrow());
        ::Run run;
        run.hooks = debugger.hooks();
        runsession(buffer, run);
        console::install(nullptr, nullptr);
        EXPECT_EQ(debugger.history().now, 4u);
        const std::vector<std::string> got = cells(screen);
        if (got == want) continue;
        // The first row that differs, and the whole screen as the table
        // writes it.
        size_t i = 0;
        while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
        std::string all;
        for (const std::string& row : got) all += "        \"" + row + "\",\n";
        ADD_FAILURE() << (i % 2 ? "the attributes of row " : "row ") << i / 2 + 1 << " differ:\n  "
                      << (i < got.size() ? got[i] : "(none)") << "\nwhere\n  " << (i < want.size() ? want[i] : "(none)")
                      << "\nwas expected; the screen:\n" << all;
    }
    ASSERT_EQ(chdir(here), 0);
}

// The stops of R end a line step early: a breakpoint in the callee, a
// watch, a halt, a fault (above), the run limit.
TEST(LineSteps, StopEarlyWhereRunsStop) {
    Files sum(sumsource);
    checklinesteps(sum.image, {{"n", "n", 5, 26, "Breakpoint at 26"}, {"", "f", 5, 26, "Breakpoint at 26"}}, "k26\\r");
    checklinesteps(sum.image, {{"n", "n", 5, 26, "Watch 5020..5021 changed"}}, "w5020,2\\r");
    checklinesteps(sum.image, {{"", "f", 18, 18, "Watch 5004..5007 changed"}}, "w5004\\r");
    // One line that loops for ever: the run limit of a scripted run.
    Files endless(R"(
        sipush 1          ; main:3
again:  iinc 0 1          ; main:4
        goto again        ; main:4
)");
    for (const char* key : {"nn", "ns", "nf"}) {
        SCOPED_TRACE(key);
        DebugRun limited(endless.image, key, 1000);
        EXPECT_EQ(limited.now(), 1001u);
        EXPECT_EQ(limited.said(), "Stopped at the run limit of 1000 steps");
    }
}

// Without a map (none, or one for another image) N and S are one Enter and
// say so; F runs until the next RET has run, nested or not.
TEST(LineSteps, WithoutAMap) {
    Files bare(sumsource, false);
    Files wrong(sumsource, false);
    const Program other = tagged(recursivesource);
    wrong.dir.file("prog.map", Bytes(other.map.begin(), other.map.end()));
    for (const std::string& image : {bare.image, wrong.image}) {
        for (const char* before : {"", "\\r\\r\\r\\r", "\\r\\r\\r\\r\\r\\rbb"}) {
            for (const char* key : {"n", "S"}) {
                SCOPED_TRACE(std::string(before) + key);
                DebugRun plain(image, before);
                DebugRun stepped(image, std::string(before) + key);
                DebugRun entered(image, std::string(before) + "\\r");
                EXPECT_EQ(stepped.now(), plain.now() + 1);
                sameclassicrows(stepped.screen, entered.screen);
                EXPECT_EQ(stepped.said(), "No debug map: one instruction stepped");
            }
        }
        checklinesteps(image, {
            {"", "f", 9, 10, "Returned to 10"},
            {"\\r\\r\\r\\r\\r\\r", "f", 9, 10, "Returned to 10"},
            {"\\r\\r\\r\\r\\r\\r\\r\\r\\r", "f", 16, 15, "Returned to 15"},
        });
        checklinesteps(image, {{"", "f", 5, 26, "Breakpoint at 26"}}, "k26\\r");
    }
    // A map without lines: N and S have no lines to go by.
    Files nolines(sumsource, false);
    const Program sum = tagged(sumsource);
    std::string map = sum.map;
    const size_t lines = map.find("\"lines\": [");
    map.replace(lines, map.find("]]", lines) + 2 - lines, "\"lines\": []");
    nolines.dir.file("prog.map", Bytes(map.begin(), map.end()));
    DebugRun stepped(nolines.image, "n");
    EXPECT_EQ(stepped.now(), 1u);
    EXPECT_EQ(stepped.said(), "No source lines in the map: one instruction stepped");
    // A step that faults is Enter's fault.
    TempDir dir;
    const std::string faults = dir.image(hex("60"));  // iadd on an empty stack
    DebugRun fault(faults, "n");
    EXPECT_EQ(fault.now(), 0u);
    EXPECT_NE(fault.row(2).find("Stack underflow: nothing was changed."), std::string::npos);
    EXPECT_EQ(fault.said(), "Stopped at a fault: nothing was changed");
}

// Recursion without a map: F stops after the first RET that runs.
TEST(LineSteps, WithoutAMapFReturnsAtTheNextRet) {
    Files recursive(recursivesource, false);
    // From the second frame's jsr (step 6): the innermost frame's RET.
    checklinesteps(recursive.image, {{"\\r\\r\\r\\r\\r\\r", "f", 14, 25, "Returned to 25"}});
}

// K takes FILE:LINE and :LINE (the file of pc's line) as the first address
// of the line's code; breakpoints stay addresses.
TEST(LineSteps, BreakpointsAtLines) {
    Files sum(sumsource);
    Files loop(loopsource);
    Files bare(sumsource, false);
    const struct {
        const std::string& image;
        const char* keys;
        const char* said;
        int marked;  // the address marked as a breakpoint afterwards; -1: none
    } cases[] = {
        {sum.image, "kSum.java:4\\r", "Breakpoint set at 5 (line 4 of Sum.java)", 5},
        {sum.image, "k:5\\r", "Breakpoint set at 18 (line 5 of Sum.java)", 18},
        {sum.image, "kUtil.java:11\\r", "Breakpoint set at 28 (line 11 of Util.java)", 28},
        // :LINE is a line of the file pc is in.
        {sum.image, "k:10\\r", "No breakpoint at :10: line 10 of Sum.java has no code", -1},
        {sum.image, "ssk:10\\r", "Breakpoint set at 26 (line 10 of Util.java)", 26},
        // Set, then cleared by the same line or by its address.
        {sum.image, "k:4\\rkSum.java:4\\r", "Breakpoint at 5 (line 4 of Sum.java) cleared", -1},
        {sum.image, "k:4\\rk5\\r", "Breakpoint at 5 cleared", -1},
        // The lowest address of a line in two ranges: the loop's condition.
        {loop.image, "k:4\\r", "Breakpoint set at 5 (line 4 of Sum.java)", 5},
        {sum.image, "kSum.java:7\\r", "No breakpoint at Sum.java:7: line 7 of Sum.java has no code", -1},
        {sum.image, "kFoo.java:3\\r", "No breakpoint at Foo.java:3: the map has no file Foo.java", -1},
        {sum.image, "k:0\\r", "No breakpoint at :0: lines are 1 to 2147483647", -1},
        {sum.image, "kSum.java:\\r", "No breakpoint at Sum.java:: lines are 1 to 2147483647", -1},
        {sum.image, "k:4x\\r", "No breakpoint at :4x: lines are 1 to 2147483647", -1},
        {bare.image, "kSum.java:4\\r", "No breakpoint at Sum.java:4: no debug map", -1},
        {bare.image, "k:4\\r", "No breakpoint at :4: no debug map", -1},
        {sum.image, "k4x\\r", "No breakpoint at 4x: addresses are 0 to 14999", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        DebugRun run(c.image, c.keys);
        EXPECT_EQ(run.said(), c.said) << run.row(23);
        // The memory panel from 0 marks the breakpoints' bytes.
        for (int address = 0; address < 208; ++address)
            EXPECT_EQ(run.screen.attrat(8 + 3 * (address % 16), 9 + address / 16) == Debugger::BREAKCOLOUR,
                      address == c.marked)
                << "address " << address;
    }
    // A breakpoint set at a line stops a run there, as one set at its address.
    DebugRun atline(loop.image, "k:5\\rr");
    DebugRun ataddress(loop.image, "k8\\rr");
    EXPECT_EQ(atline.said(), "Breakpoint at 8");
    EXPECT_EQ(atline.now(), ataddress.now());
    sameclassicrows(atline.screen, ataddress.screen);
    // In the extended view K's field takes the same text.
    DebugRun extended(sum.image, "xkSum.java:5\\r");
    EXPECT_EQ(extended.said(), "Breakpoint set at 18 (line 5 of Sum.java)");
}

// Each image has its own map: O to an image without one leaves none.
TEST(LineSteps, EachImageItsOwnMap) {
    Files sum(sumsource);
    Files bare(sumsource, false);
    DebugRun opened(sum.image, "noy" + bare.image + "\\rn");
    EXPECT_EQ(opened.now(), 1u);
    EXPECT_EQ(opened.said(), "No debug map: one instruction stepped");
    DebugRun back(bare.image, "noy" + sum.image + "\\rn");
    EXPECT_EQ(back.now(), 2u);
    EXPECT_EQ(back.said(), "Line 4 of Sum.java");
}

// The program itself hands the map beside the image (or --map FILE) to the
// debugger.
TEST(LineSteps, TheProgramReadsTheMapForTheDebugger) {
    Files sum(sumsource);
    Outcome beside = runjvmstep({"--keys", "sn", "--screen", sum.image});
    EXPECT_EQ(beside.status, 0);
    EXPECT_NE(beside.out.find("| Line 5 of Sum.java"), std::string::npos) << beside.out;
    Files bare(sumsource, false);
    const Program program = tagged(sumsource);
    const std::string map = bare.dir.file("other.map", Bytes(program.map.begin(), program.map.end()));
    Outcome given = runjvmstep({"--keys", "ss", "--screen", "--map", map, bare.image});
    EXPECT_NE(given.out.find("| Line 9 of Util.java, in twice"), std::string::npos) << given.out;
    Outcome none = runjvmstep({"--keys", "s", "--screen", bare.image});
    EXPECT_NE(none.out.find("| No debug map: one instruction stepped"), std::string::npos) << none.out;
}

// With only the classic keys, a map changes nothing on the screen (but for
// row 25, which names each image's own directory).
TEST(LineSteps, TheClassicScreenWithAMapIsTheScreenWithout) {
    Files sum(sumsource);
    Files bare(sumsource, false);
    const size_t cells = 24 * TextScreen::COLS;
    for (const char* keys : {"", "\\r\\r\\r\\r\\r", "\\r\\rg16\\r\\r\\r", "\\r\\e", "\\r\\roy"}) {
        SCOPED_TRACE(keys);
        DebugRun mapped(sum.image, keys), plain(bare.image, keys);
        EXPECT_TRUE(std::equal(mapped.screen.ch, mapped.screen.ch + cells, plain.screen.ch));
        EXPECT_TRUE(std::equal(mapped.screen.attr, mapped.screen.attr + cells, plain.screen.attr));
        EXPECT_EQ(mapped.screen.pos, plain.screen.pos);
        EXPECT_EQ(mapped.row(23), std::string(80, ' '));
        EXPECT_NE(mapped.debugger.map(), nullptr);
        EXPECT_EQ(plain.debugger.map(), nullptr);
    }
}
