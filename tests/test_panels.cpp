// The panels of a larger screen and --size: the 80x25 screen stays exactly
// as it is at the top-left corner of any larger screen (classic and extended
// view, with and without a map), an 80x24 screen is rows 1 to 21, the shared
// row, 24 and 25 of it; from 120 columns or 35 rows the source, the locals,
// the calls and the output fill the rest, and below that size nothing does.
// The calls panel is checked on a recursion at several depths (and after
// steps back and jumps), the output panel against --output, and --size's
// refusals and the dumps of every form at a larger size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "assembler.h"
#include "debugger.h"
#include "disasm.h"
#include "dump.h"
#include "imagehash.h"
#include "mapfile.h"
#include "output.h"
#include "panels.h"
#include "picture.h"
#include "session.h"
#include "testlib.h"
#include "trail.h"

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> javalines = {
    "class Prog {", "  static void main() {", "    int count = 7;", "    count++;",
    "    System.out.println(count);", "    twice();", "  }", "}"};

std::string javatext() {
    std::string text;
    for (const std::string& line : javalines) text += line + "\n";
    return text;
}

std::string mapfor(const Bytes& image) {
    return R"({"format": "jvmstep-map", "version": 1, "image": ")" + imagehash(image.data(), image.size()) +
           R"(", "files": ["Prog.java"],
  "lines": [[0, 4, 0, 3], [5, 7, 0, 4], [8, 10, 0, 5], [11, 13, 0, 6], [14, 16, 0, 7], [17, 21, 0, 6]],
  "methods": [{"class": "Prog", "name": "main", "descriptor": "()V", "entry": 0, "code": [0, 16],
               "locals": [5000, 5007], "return": null},
              {"class": "Prog", "name": "twice", "descriptor": "()V", "entry": 17, "code": [17, 21],
               "locals": [5020, 5021], "return": 5020}],
  "locals": [{"name": "count", "type": "I", "address": 5004, "live": [5, 16]}],
  "prints": [{"address": 10, "type": "I", "newline": true}]})";
}

// prog.img, and beside it (or in `mapdir`) its map and Prog.java.
struct Files {
    TempDir dir;
    std::string image, map;
    explicit Files(bool withmap = true, const std::string& mapdir = "") {
        const Assembly assembly = assemble(countprogram);
        EXPECT_TRUE(assembly.ok());
        image = dir.file("prog.img", assembly.image);
        if (!withmap) return;
        const std::string folder = mapdir.empty() ? "" : mapdir + "/";
        if (!mapdir.empty()) fs::create_directory(dir.path + "/" + mapdir);
        const std::string text = mapfor(assembly.image), java = javatext();
        map = dir.file(folder + "prog.map", Bytes(text.begin(), text.end()));
        dir.file(folder + "Prog.java", Bytes(java.begin(), java.end()));
    }
};

std::string enters(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "\\r";
    return keys;
}

// The map given to a run, as --map gives it: read from `given`, the file
// it came from told to the debugger.
struct GivenMap {
    std::string path;
    Debugger* debugger;
};
std::string readgiven(const JVM& machine, void* context, std::optional<DebugInfo>& map) {
    GivenMap& given = *static_cast<GivenMap*>(context);
    LoadedMap loaded = loadmap(given.path, true, machine.loadedfile, IMAGESIZE);
    map = std::move(loaded.info);
    if (map) given.debugger->mappath = given.path;
    return loaded.warning;
}

void gaprow(int row) {
    if (row == 22 || row == 23) console::screen().gaprow = row;
}

// One scripted run on a screen of cols x rows with the debugger hung in, as
// main runs it.
struct PanelRun : DebugSession {
    GivenMap given;
    PanelRun(const std::string& path, const std::string& keys, int cols, int rows, bool extended = false,
             const std::string& mapfile = "") {
        screen.resize(cols, rows);
        debugger.extended = extended;
        given = {mapfile, &debugger};
        if (!mapfile.empty()) {
            debugger.readmap = &readgiven;
            debugger.mapcontext = &given;
        }
        run(path, keys, [this] {
            debugger.sharedrowchanged = gaprow;
            gaprow(debugger.sharedrow());
        });
    }
    int attr(int x, int y) const { return screen.shownattr(x, y); }
    // Where the panels stand (with a map their rows follow what they show).
    const PanelLayout& layout() const { return debugger.shownlayout(); }
    // The row of the panel box's body (0 = its title row) that starts with
    // `text` after the box's first columns, or -1.
    int find(const PanelBox& box, const std::string& text) const {
        for (int y = box.y; y < box.y + box.h; ++y)
            if (at(box.x, y, static_cast<int>(text.size())) == text) return y;
        return -1;
    }
};

// The 80x25 frame of two screens is the same, cell for cell and cursor.
void sameframe(const TextScreen& got, const TextScreen& want) {
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(got.charat(x, y), want.charat(x, y)) << "character at " << x << "," << y;
            ASSERT_EQ(got.attrat(x, y), want.attrat(x, y)) << "colour at " << x << "," << y;
        }
    EXPECT_EQ(got.pos, want.pos);
    EXPECT_EQ(got.cursor_visible, want.cursor_visible);
}

bool inbox(const PanelBox& b, int x, int y) { return b.h > 0 && x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

// --------------------------------------------------------------- layouts

TEST(Panels, TheFrameStaysAsItIsAndThePanelsFillTheRest) {
    Files files;
    Files nomap(false);
    const struct {
        int cols, rows;
        bool panels;
    } sizes[] = {
        {132, 43, true}, {120, 25, true}, {120, 24, true}, {80, 35, true}, {100, 50, true}, {500, 200, true},
        {119, 34, false}, {100, 30, false}, {81, 26, false},
    };
    const char* keysets[] = {"", "\\r\\r\\r", "\\r\\r\\r\\r\\r\\r\\r", "r", "rbb", "x\\r\\r\\r\\r\\r\\r", "h", "\\e"};
    for (const auto& size : sizes) {
        for (const std::string* image : {&files.image, &nomap.image}) {
            for (const char* keys : keysets) {
                SCOPED_TRACE(std::to_string(size.cols) + "x" + std::to_string(size.rows) + " keys " + keys +
                             (image == &files.image ? " with a map" : " without one"));
                const PanelRun small(*image, keys, 80, 25);
                const PanelRun large(*image, keys, size.cols, size.rows);
                if (size.rows >= 25) sameframe(large.screen, small.screen);
                const PanelLayout l = large.layout();
                if (image != &files.image) {
                    EXPECT_EQ(l, panellayout(size.cols, size.rows)) << "without a map, as ever";
                }
                const PanelBox* boxes[] = {&l.source, &l.locals, &l.calls, &l.output, &l.heap};
                // Every outer cell outside the boxes is blank; each box has
                // its title row, none touches the frame or another box.
                for (int y = 1; y <= size.rows; ++y)
                    for (int x = 1; x <= size.cols; ++x) {
                        if (!large.screen.outer(x, y)) continue;
                        int in = 0;
                        for (const PanelBox* b : boxes) in += inbox(*b, x, y);
                        ASSERT_LE(in, 1) << "boxes overlap at " << x << "," << y;
                        if (in == 0) {
                            ASSERT_EQ(large.screen.shownch(x, y), ' ') << "outside the panels at " << x << "," << y;
                        }
                    }
                // The heap with a map, where both beside and below have room.
                const bool heap = image == &files.image && size.cols >= 120 && size.rows >= 35;
                for (const PanelBox* b : boxes) {
                    if (!size.panels || (b == &l.heap && !heap)) {
                        EXPECT_EQ(b->h, 0);
                        continue;
                    }
                    ASSERT_GE(b->h, 2);
                    ASSERT_GE(b->w, 30);
                    EXPECT_TRUE(b->x >= 82 || b->y >= 27) << "a box beside the frame";
                    EXPECT_LE(b->x + b->w - 1, size.cols);
                    EXPECT_LE(b->y + b->h - 1, size.rows);
                    if (keys[0] != 'h') {
                        EXPECT_EQ(large.at(b->x, b->y, 3), "-- ") << "the title row";
                    }
                }
            }
        }
    }
}

// A screen of 24 rows is rows 1 to 21, the row the debugger shares, 24 and
// 25 of the 80x25 one: the status row in the classic view, the narration
// in the extended view once a step is narrated.
TEST(Panels, TwentyFourRowsShowTheSharedRow) {
    Files files;
    const struct {
        const char* keys;
        bool extended;
        int gap;
    } cases[] = {{"r", false, 23}, {"\\r\\r", true, 22}, {"", true, 23}, {"\\r\\rr", true, 23}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        for (int cols : {80, 132}) {
            const PanelRun full(files.image, c.keys, 80, 25, c.extended);
            const PanelRun short24(files.image, c.keys, cols, 24, c.extended);
            for (int y = 1; y <= 24; ++y) {
                const int from = y <= 21 ? y : y == 22 ? c.gap : y + 1;
                EXPECT_EQ(short24.at(1, y, 80), full.at(1, from, 80)) << "row " << y;
                for (int x = 1; x <= 80; ++x) ASSERT_EQ(short24.attr(x, y), full.attr(x, from)) << x << "," << y;
            }
        }
    }
}

// --------------------------------------------------------------- content

TEST(Panels, TheSourceAroundTheCurrentLineMarked) {
    Files files;
    const PanelLayout l = panellayout(132, 43);
    // Step n leaves pc at the line of the next instruction.
    const struct {
        int steps, line;
    } cases[] = {{0, 3}, {2, 4}, {3, 5}, {5, 6}, {6, 6}, {9, 7}};
    for (bool extended : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.steps) + (extended ? " extended" : " classic"));
            const PanelRun run(files.image, enters(c.steps), 132, 43, extended);
            EXPECT_EQ(run.at(l.source.x, l.source.y, 17), "-- Prog.java:" + std::to_string(c.line) + " --");
            // Every line of the file, in order, the current one marked.
            for (size_t i = 0; i < javalines.size(); ++i) {
                const int y = l.source.y + 1 + static_cast<int>(i);
                const int n = static_cast<int>(i) + 1;
                const bool current = n == c.line;
                const std::string want = "  " + std::to_string(n) + (current ? "→" : " ") + " " + javalines[i];
                EXPECT_EQ(run.trimmed(l.source.x, y, 60), want);
                EXPECT_EQ(run.attr(l.source.x + 2, y), current ? panel::CURRENT : panel::QUIET);
                EXPECT_EQ(run.attr(l.source.x + 3, y), panel::MARK);
                EXPECT_EQ(run.attr(l.source.x + 5, y), current ? panel::CURRENT : panel::TEXT);
            }
            EXPECT_EQ(run.trimmed(l.source.x, l.source.y + 1 + static_cast<int>(javalines.size()), 50), "");
        }
    }
}

// The source's window, too, stays while the line is inside it (not in its
// first or last three rows), and is placed anew around a line outside it.
TEST(Panels, TheSourceWindowTurnsPagesOfTheFile) {
    TempDir dir;
    const Assembly assembly = assemble(countprogram);
    ASSERT_TRUE(assembly.ok());
    const std::string image = dir.file("prog.img", assembly.image);
    std::string map = mapfor(assembly.image);
    // Lines 3, 50, 51, 58 and 90 for the first instructions.
    map.replace(map.find("[[0, 4, 0, 3], [5, 7, 0, 4], [8, 10, 0, 5], [11, 13, 0, 6]"),
                std::strlen("[[0, 4, 0, 3], [5, 7, 0, 4], [8, 10, 0, 5], [11, 13, 0, 6]"),
                "[[0, 4, 0, 3], [5, 7, 0, 50], [8, 9, 0, 51], [10, 10, 0, 58], [11, 13, 0, 90]");
    dir.file("prog.map", Bytes(map.begin(), map.end()));
    std::string text;
    for (int n = 1; n <= 100; ++n) text += "line " + std::to_string(n) + "\n";
    dir.file("Prog.java", Bytes(text.begin(), text.end()));
    // The layout stands over these steps: the file's hundred lines want
    // more rows than there are, the locals and the heap a block each.
    const PanelLayout l = PanelRun(image, "", 132, 43).layout();
    // The file in pages of rows - 6 lines; a page's window has three lines
    // of the page before and three of the next; the last window ends at the
    // file's end.
    const int rows = l.source.h - 1, page = rows - 6;
    ASSERT_GT(page, 9);
    const auto first = [&](int line) { return std::max(1, std::min((line - 1) / page * page - 2, 100 - rows + 1)); };
    const struct {
        int steps, line, first;
    } cases[] = {
        {0, 3, 1},              // the file's start
        {2, 50, first(50)},     // the page of 50
        {3, 51, first(51)},     // the same page
        {4, 58, first(58)},
        {5, 90, 100 - rows + 1},  // the file's end
    };
    EXPECT_EQ(first(50), first(51));
    EXPECT_NE(first(51), first(58));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const PanelRun run(image, enters(c.steps), 132, 43);
        ASSERT_EQ(run.layout(), l);
        const std::string title = "-- Prog.java:" + std::to_string(c.line) + " --";
        EXPECT_EQ(run.at(l.source.x, l.source.y, static_cast<int>(title.size())), title);
        EXPECT_EQ(run.trimmed(l.source.x, l.source.y + 1, 20),
                  (c.first < 10 ? "  " : " ") + std::to_string(c.first) + (c.first == c.line ? "→" : " ") + " line " +
                      std::to_string(c.first));
        const int y = l.source.y + 1 + c.line - c.first;
        EXPECT_EQ(run.trimmed(l.source.x, y, 20), (c.line < 10 ? "  " : " ") + std::to_string(c.line) + "→ line " +
                                                      std::to_string(c.line));
        // One line marked, every row the file's line in its place.
        int marks = 0;
        for (int r = 1; r <= rows; ++r) {
            const std::string row = run.trimmed(l.source.x, l.source.y + r, 20);
            marks += row.find("→") != std::string::npos;
            EXPECT_NE(row.find(" line " + std::to_string(c.first + r - 1)), std::string::npos) << row;
        }
        EXPECT_EQ(marks, 1);
    }
}

// The disassembly's window: the instructions of each 64 bytes from a
// multiple of 64 in pages of rows - 6, pc's page shown with three
// instructions before and after it, so that a step moves only the marker
// until it leaves the page.
TEST(Panels, WithoutSourceTheDisassemblyAroundPc) {
    const PanelLayout l = panellayout(132, 43);
    const int rows = l.source.h - 1;
    auto expect = [&](const PanelRun& run, const uint8_t* image, const std::vector<int>& addresses, int pc) {
        EXPECT_EQ(run.at(l.source.x, l.source.y, 10), "-- Code --");
        for (size_t k = 0; k < addresses.size() && static_cast<int>(k) < rows; ++k) {
            char text[64];
            disassembleinstruction(image, addresses[k], false, text);
            char number[8];
            std::snprintf(number, sizeof number, "%5d", addresses[k]);
            const std::string want = std::string(number) + (addresses[k] == pc ? "→" : " ") + " " + text;
            EXPECT_EQ(run.trimmed(l.source.x, l.source.y + 1 + static_cast<int>(k), 40), want) << "row " << k;
        }
    };
    // The program from its first instruction: every step stays in the
    // window placed at 0.
    {
        Files nomap(false);
        const Assembly assembly = assemble(countprogram);
        const std::vector<int> starts = {0, 3, 5, 8, 10, 11, 14, 17, 19, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
        const int pcs[] = {0, 3, 5, 8, 10, 11, 17, 19, 21, 14};
        for (int steps = 0; steps <= 9; ++steps) {
            SCOPED_TRACE(steps);
            expect(PanelRun(nomap.image, enters(steps), 132, 43), assembly.image.data(), starts, pcs[steps]);
        }
    }
    // A jump to 200 among NOPs: the pages of the block from 192, then of
    // the block from 256.
    {
        TempDir dir;
        Bytes code(IMAGESIZE, 0);
        code[0] = 0xA7, code[1] = 0x00, code[2] = 0xC8;  // goto 200
        const std::string image = dir.file("jump.img", code);
        const int page = rows - 6;
        const struct {
            int pc, first;
        } cases[] = {{200, 189}, {192 + page - 1, 189}, {192 + page, 192 + page - 3},
                     {255, 192 + 63 / page * page - 3}, {256, 253}, {256 + page, 256 + page - 3}};
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pc);
            std::vector<int> addresses;
            for (int k = 0; k < rows; ++k) addresses.push_back(c.first + k);
            expect(PanelRun(image, enters(c.pc - 199), 132, 43), code.data(), addresses, c.pc);
        }
    }
}

// What the code panel shows is a function of the step: the same step reached
// by Enters, by J from the start, by J from far beyond it and by steps back
// shows the same cells, with the source and without it (the disassembly).
// A recursion 1500 calls deep through lines 40, 47, 52 and 60 of a file of
// 100 lines; step 501 is at line 47 on the way down.
TEST(Panels, TheCodeWindowIsTheSameHoweverTheStepIsReached) {
    const Assembly assembly = assemble(R"(
        sipush 1500
        istore 0
        jsr f
halt:   goto halt
f:      iload 0
        ifeq done
        iinc 0 -1
        jsr f
done:   ret
)");
    ASSERT_TRUE(assembly.ok());
    const std::string map = R"({"format": "jvmstep-map", "version": 1, "image": ")" +
                            imagehash(assembly.image.data(), assembly.image.size()) + R"(", "files": ["Prog.java"],
  "lines": [[0, 4, 0, 3], [5, 7, 0, 4], [8, 10, 0, 5], [11, 15, 0, 40], [16, 18, 0, 47], [19, 21, 0, 52],
            [22, 22, 0, 60]],
  "methods": [{"class": "Prog", "name": "main", "descriptor": "()V", "entry": 0, "code": [0, 10],
               "locals": [5000, 5003], "return": null},
              {"class": "Prog", "name": "f", "descriptor": "()V", "entry": 11, "code": [11, 22],
               "locals": null, "return": null}]})";
    std::string java;
    for (int n = 1; n <= 100; ++n) java += "line " + std::to_string(n) + "\n";
    for (const bool withsource : {true, false}) {
        TempDir dir;
        const std::string image = dir.file("prog.img", assembly.image);
        dir.file("prog.map", Bytes(map.begin(), map.end()));
        if (withsource) dir.file("Prog.java", Bytes(java.begin(), java.end()));
        for (const auto& [cols, rows] : {std::pair{132, 43}, {100, 40}, {140, 30}}) {
            SCOPED_TRACE(std::string(withsource ? "source " : "disassembly ") + std::to_string(cols) + "x" +
                         std::to_string(rows));
            const PanelBox box = panellayout(cols, rows).source;
            const PanelRun entered(image, enters(501), cols, rows);
            EXPECT_EQ(entered.debugger.history().now, 501u);
            EXPECT_EQ(entered.at(box.x, box.y, 26), withsource ? "-- Prog.java:47 ----------" : "-- Code of Prog.java:47 --");
            for (const std::string& keys : {std::string("j501\\r"), std::string("j5500\\rj501\\r"),
                                            "j600\\r" + std::string(99, 'b')}) {
                SCOPED_TRACE(keys);
                const PanelRun reached(image, keys, cols, rows);
                ASSERT_EQ(reached.debugger.history().now, 501u);
                for (int y = box.y; y < box.y + box.h; ++y)
                    for (int x = box.x; x < box.x + box.w; ++x) {
                        ASSERT_EQ(reached.screen.shownch(x, y), entered.screen.shownch(x, y)) << x << "," << y;
                        ASSERT_EQ(reached.attr(x, y), entered.attr(x, y)) << x << "," << y;
                    }
            }
        }
    }
}

TEST(Panels, TheLocalsByNameTypeAndValueTheWrittenOneHighlighted) {
    Files files;
    // Before its live range (step 1) count is not shown.
    {
        const PanelRun run(files.image, enters(1), 132, 43);
        const PanelLayout& l = run.layout();
        EXPECT_EQ(run.trimmed(l.locals.x, l.locals.y, 20), "-- Locals of main --");
        EXPECT_EQ(run.trimmed(l.locals.x, l.locals.y + 1, 40), "(no live local variables)");
    }
    const struct {
        int steps;
        const char* value;
        bool written;
    } cases[] = {{2, "7", true}, {3, "8", true}, {4, "8", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const PanelRun run(files.image, enters(c.steps), 132, 43);
        const PanelLayout& l = run.layout();
        EXPECT_EQ(run.trimmed(l.locals.x, l.locals.y, 20), "-- Locals of main --");
        const int y = run.find(l.locals, "count ");
        ASSERT_GT(y, l.locals.y);
        std::istringstream words(run.at(l.locals.x, y, l.locals.w));
        std::string name, type, value, address;
        words >> name >> type >> value >> address;
        EXPECT_EQ(type, "int");
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(address, "5004");
        EXPECT_EQ(run.trimmed(l.locals.x + l.locals.w - 4, y, 4), "5004") << "the address in the last columns";
        EXPECT_EQ(run.attr(l.locals.x, y), c.written ? extended::HIGHLIGHT : panel::TEXT);
    }
    // In twice: its locals (none named), and after the return main's again.
    {
        const PanelRun run(files.image, enters(7), 132, 43);
        EXPECT_EQ(run.trimmed(run.layout().locals.x, run.layout().locals.y + 1, 30), "(no live local variables)");
    }
    // Without a map: the locals area in hex, the bytes written highlighted.
    const PanelLayout l = panellayout(132, 43);
    Files nomap(false);
    for (int steps : {2, 3, 4}) {
        SCOPED_TRACE(steps);
        const PanelRun run(nomap.image, enters(steps), 132, 43);
        EXPECT_EQ(run.at(l.locals.x, l.locals.y, 30), "-- Locals: memory from 5000 --");
        EXPECT_EQ(run.trimmed(l.locals.x, l.locals.y + 1, 30),
                  steps == 2 ? "5000: 00 00 00 00 00 00 00 07" : "5000: 00 00 00 00 00 00 00 08");
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(run.attr(l.locals.x + 6 + 3 * i, l.locals.y + 1),
                      i >= 4 && steps < 4 ? extended::HIGHLIGHT : panel::TEXT)
                << "byte " << i;
    }
}

TEST(Panels, TheCallsInnermostFirst) {
    Files files;
    Files nomap(false);
    const PanelLayout l = panellayout(132, 43);
    const struct {
        int steps;
        std::vector<std::string> named, plain;
    } cases[] = {
        {5, {"main  Prog.java:6"}, {"code from 0  pc 11"}},
        {6, {"twice  Prog.java:6", "main  Prog.java:6"}, {"code from 17  pc 17", "code from 0  jsr at 11"}},
        {8, {"twice  Prog.java:6", "main  Prog.java:6"}, {"code from 17  pc 21", "code from 0  jsr at 11"}},
        {9, {"main  Prog.java:7"}, {"code from 0  pc 14"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        for (bool withmap : {true, false}) {
            const PanelRun run(withmap ? files.image : nomap.image, enters(c.steps), 132, 43);
            const std::vector<std::string>& want = withmap ? c.named : c.plain;
            const size_t calls = want.size() - 1;
            const std::string title = "-- Calls, innermost first (" + std::to_string(calls) +
                                      (calls == 1 ? " call) --" : " calls) --");
            EXPECT_EQ(run.at(l.calls.x, l.calls.y, static_cast<int>(title.size())), title);
            for (size_t i = 0; i < want.size(); ++i)
                EXPECT_EQ(run.trimmed(l.calls.x, l.calls.y + 1 + static_cast<int>(i), l.calls.w), want[i]);
            EXPECT_EQ(run.trimmed(l.calls.x, l.calls.y + 1 + static_cast<int>(want.size()), l.calls.w), "");
            EXPECT_EQ(run.attr(l.calls.x, l.calls.y + 1), panel::CURRENT);
        }
    }
}

// The program's output through --output.
std::string outputof(const std::string& image) {
    const Outcome out = runjvmstep({"--output", image});
    EXPECT_EQ(out.status, 0) << out.err;
    return out.out;
}

TEST(Panels, TheOutputAsOutputWritesIt) {
    for (bool withmap : {true, false}) {
        SCOPED_TRACE(withmap ? "with a map" : "without one");
        Files files(withmap);
        std::string all = outputof(files.image);
        ASSERT_FALSE(all.empty());
        all.pop_back();  // its newline
        for (int steps : {4, 5, 12}) {
            const PanelRun run(files.image, enters(steps), 132, 43);
            const PanelLayout& l = run.layout();
            EXPECT_EQ(run.at(l.output.x, l.output.y, 10), "-- Output ");
            EXPECT_EQ(run.trimmed(l.output.x, l.output.y + 1, l.output.w), steps < 5 ? "(nothing printed yet)" : all);
        }
    }
}

// ------------------------------------------------------- recursion (javac)

const std::string JAVAC = "/usr/bin/javac";

// Down.java compiled and translated into dir: down.img and down.map.
std::string downimage(const TempDir& dir, int depth) {
    const std::string java = "public class Down {\n"
                             "    static int down(int n) {\n"
                             "        if (n == 0) return 0;\n"
                             "        return 1 + down(n - 1);\n"
                             "    }\n"
                             "    public static void main(String[] args) {\n"
                             "        for (int i = 0; i < 3; i++) System.out.println(down(" +
                             std::to_string(depth) + " + i));\n"
                             "    }\n"
                             "}\n";
    dir.file("Down.java", Bytes(java.begin(), java.end()));
    Outcome c = runcommand(JAVAC, {"-g", "-d", dir.path, dir.path + "/Down.java"});
    EXPECT_EQ(c.status, 0) << c.err;
    Outcome a = runcommand(JVMSTEP_ASM, {dir.path + "/Down.class", "-o", dir.path + "/down.img"});
    EXPECT_EQ(a.status, 0) << a.err;
    return dir.path + "/down.img";
}

TEST(Panels, TheCallsOfARecursionAtSeveralDepths) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    const std::string image = downimage(dir, 4);
    // A breakpoint on line 3: the k-th stop is down's k-th activation, n = 5 - k,
    // with k - 1 activations of down under it (each at its line 4) and main.
    std::string keys = "KDown.java:3\\r";
    for (int k = 1; k <= 5; ++k) {
        keys += "r";
        SCOPED_TRACE(k);
        const PanelRun run(image, keys, 132, 43);
        const PanelLayout& l = run.layout();
        EXPECT_NE(run.at(l.calls.x, l.calls.y, l.calls.w).find("(" + std::to_string(k + 1) + " calls) --"),
                  std::string::npos);
        for (int i = 0; i < k; ++i)
            EXPECT_EQ(run.trimmed(l.calls.x, l.calls.y + 1 + i, l.calls.w), i == 0 ? "down  Down.java:3" : "down  Down.java:4");
        EXPECT_EQ(run.trimmed(l.calls.x, l.calls.y + 1 + k, l.calls.w), "main  Down.java:7");
        EXPECT_EQ(run.trimmed(l.calls.x, l.calls.y + 2 + k, l.calls.w), "");
        const int y = run.find(l.locals, "n ");
        ASSERT_GT(y, 0);
        std::istringstream words(run.at(l.locals.x, y, l.locals.w));
        std::string name, type, value;
        words >> name >> type >> value;
        EXPECT_EQ(value, std::to_string(5 - k));
        // The same step reached by J, by stepping back from further on, and
        // from step 0 again: the same panels.
        const uint64_t step = run.debugger.history().now;
        const PanelRun jumped(image, "J" + std::to_string(step) + "\\r", 132, 43);
        const PanelRun back(image, keys + "\\r\\r\\r\\r\\r\\r\\r\\rbbbbbbbb", 132, 43);
        const PanelRun there(image, keys + "J0\\rJ" + std::to_string(step) + "\\r", 132, 43);
        // The same panels: the calls, the locals and the heap.
        for (const PanelRun* other : {&jumped, &back, &there}) {
            ASSERT_EQ(other->layout(), l);
            for (const PanelBox* box : {&l.calls, &l.locals, &l.heap})
                for (int r = box->y + 1; r < box->y + box->h; ++r)
                    EXPECT_EQ(other->at(box->x, r, box->w), run.at(box->x, r, box->w)) << "row " << r;
        }
    }
}

// The trail at any step, reached in any order, is what following every step
// from 0 gives: a long recursive run, so that its snapshots are thinned.
TEST(Panels, TheTrailAtAnyStepInAnyOrder) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    const std::string image = downimage(dir, 120);
    std::ifstream in(image, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), static_cast<size_t>(IMAGESIZE));
    const LoadedMap map = loadmap(dir.path + "/down.map", true, bytes.data(), IMAGESIZE);
    ASSERT_TRUE(map.info);
    // Every step followed in order, the calls and output kept at samples.
    JVM machine;
    machine.loadimage(bytes.data());
    machine.drawing = false;
    Trail forward;
    forward.start(machine, &*map.info);
    std::vector<uint64_t> steps;
    std::vector<std::vector<PanelCall>> calls;
    std::vector<std::string> output;
    std::vector<JVM::State> states;
    std::mt19937 random(7);
    uint64_t n = 0;
    size_t deepest = 0;
    for (; n < 400000; ++n) {
        machine.step();
        ASSERT_FALSE(machine.last.fault);
        forward.follow(machine, n + 1, true);
        deepest = std::max(deepest, forward.calls().size());
        if (random() % 4000 == 0 || n == 399999) {
            steps.push_back(n + 1);
            calls.push_back(forward.calls());
            output.push_back(std::string(forward.output()));
            states.emplace_back();
            machine.save(states.back());
        }
    }
    EXPECT_GT(forward.spacing(), 1024u) << "the snapshots were thinned";
    EXPECT_GE(deepest, 120u);
    EXPECT_GT(steps.size(), 50u);
    // The same steps, shuffled, each with the machine put at it.
    Trail jumping;
    JVM other;
    other.loadimage(bytes.data());
    other.drawing = false;
    jumping.start(other, &*map.info);
    std::vector<size_t> order(steps.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::shuffle(order.begin(), order.end(), random);
    for (size_t i : order) {
        other.restore(states[i]);
        jumping.follow(other, steps[i], false);
        ASSERT_EQ(jumping.calls(), calls[i]) << "step " << steps[i];
        ASSERT_EQ(std::string(jumping.output()), output[i]) << "step " << steps[i];
    }
    // Its output at the end is a prefix of what --output writes.
    const std::string all = outputof(image);
    EXPECT_EQ(all.compare(0, output.back().size(), output.back()), 0);
}

// ------------------------------------------------------------- the heap (javac)

// A Java program compiled with -g and translated into dir: NAME.img and NAME.map.
std::string javaimage(const TempDir& dir, const std::string& name, const std::string& java) {
    dir.file(name + ".java", Bytes(java.begin(), java.end()));
    Outcome c = runcommand(JAVAC, {"-g", "-d", dir.path, dir.path + "/" + name + ".java"});
    EXPECT_EQ(c.status, 0) << c.err;
    Outcome a = runcommand(JVMSTEP_ASM, {dir.path + "/" + name + ".class", "-o", dir.path + "/" + name + ".img"});
    EXPECT_EQ(a.status, 0) << a.err;
    return dir.path + "/" + name + ".img";
}

const char* const heapjava = "public class Heapy {\n"
                             "    static int sum(int[] a) {\n"
                             "        int s = 0;\n"
                             "        for (int i = 0; i < a.length; i++) s += a[i];\n"
                             "        return s;\n"
                             "    }\n"
                             "    public static void main(String[] args) {\n"
                             "        int[] marks = {88, 92, 79, 95};\n"
                             "        int[] same = marks;\n"
                             "        String name = \"Ada\";\n"
                             "        String none = null;\n"
                             "        String[] names = {name, null, \"Bo\"};\n"
                             "        int total = sum(same);\n"
                             "        System.out.println(name + total);\n"
                             "    }\n"
                             "}\n";

// The rows of a box's body, trimmed, down to its last non-blank one.
std::vector<std::string> bodyrows(const PanelRun& run, const PanelBox& box) {
    std::vector<std::string> rows;
    for (int y = box.y + 1; y < box.y + box.h; ++y) rows.push_back(run.trimmed(box.x, y, box.w));
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
    return rows;
}

// At the call of sum: main's live locals with what they lead to, and the
// heap with every object once, the two references to marks the same @, null
// as null, the String's text and the array's elements; inside sum, its
// parameter leads to the same object, and main's objects stay in the heap.
// The frame at 80x25 and 80x24 is the same as ever.
TEST(Panels, TheHeapAndTheLocalsOfAJavaProgram) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    const std::string image = javaimage(dir, "Heapy", heapjava);
    const std::string keys = "KHeapy.java:13\\rr";
    const PanelRun run(image, keys, 132, 43);
    const PanelLayout& l = run.layout();
    ASSERT_GT(l.heap.h, 0);
    EXPECT_EQ(run.trimmed(l.locals.x, l.locals.y, l.locals.w), "-- Locals of main " + std::string(33, '-'));
    const std::vector<std::string> locals = {
        "args  String[0] @92 {}                         5016",
        "marks int[4]    @600 {88, 92, 79, 95}          5020",
        "same  int[4]    @600 {88, 92, 79, 95}          5024",
        "name  String    @5012 \"Ada\"                    5028",
        "none  String    null                           5032",
        "names String[3] @624 {@5012, null, @5022}      5036",
    };
    EXPECT_EQ(bodyrows(run, l.locals), locals);
    EXPECT_EQ(run.at(l.heap.x, l.heap.y, 33), "-- Heap: what the locals reach --");
    const std::vector<std::string> heap = {
        "@92 String[0] {}",
        "@600 int[4] {88, 92, 79, 95}",
        "@624 String[3] {@5012, null, @5022}",
        "@5012 String \"Ada\"",
        "@5022 String \"Bo\"",
    };
    EXPECT_EQ(bodyrows(run, l.heap), heap);
    // The addresses stand out; nothing is highlighted after a run's stop.
    EXPECT_EQ(run.attr(l.heap.x, l.heap.y + 2), panel::CURRENT);
    EXPECT_EQ(run.attr(l.heap.x + 5, l.heap.y + 2), panel::QUIET);
    EXPECT_EQ(run.attr(l.heap.x + 12, l.heap.y + 2), panel::TEXT);
    // The same panels however the step is reached: by J, by steps back
    // from further on, from step 0 again.
    {
        const uint64_t step = run.debugger.history().now;
        const PanelRun jumped(image, "J" + std::to_string(step) + "\\r", 132, 43);
        const PanelRun back(image, keys + "\\r\\r\\r\\r\\r\\r\\r\\rbbbbbbbb", 132, 43);
        const PanelRun there(image, keys + "J0\\rJ" + std::to_string(step) + "\\r", 132, 43);
        for (const PanelRun* other : {&jumped, &back, &there}) {
            ASSERT_EQ(other->debugger.history().now, step);
            ASSERT_EQ(other->layout(), l);
            EXPECT_EQ(bodyrows(*other, l.locals), locals);
            EXPECT_EQ(bodyrows(*other, l.heap), heap);
        }
    }
    // Into sum, two steps on: its parameter, main's objects still there.
    const PanelRun in(image, keys + "S\\r\\r", 132, 43);
    const PanelLayout& li = in.layout();
    const std::vector<std::string> suminside = bodyrows(in, li.locals);
    ASSERT_FALSE(suminside.empty());
    EXPECT_EQ(suminside[0].substr(0, 27), "a    int[4] @600 {88, 92, 7");
    EXPECT_EQ(bodyrows(in, li.heap), heap);
    // The step that writes an element highlights its array's row, the next
    // one no longer.
    {
        TempDir other;
        const std::string writes = javaimage(other, "Writes", "public class Writes {\n"
                                                              "    public static void main(String[] args) {\n"
                                                              "        int[] a = new int[3];\n"
                                                              "        a[1] = 7;\n"
                                                              "        System.out.println(a[1]);\n"
                                                              "    }\n"
                                                              "}\n");
        std::string keys = "KWrites.java:4\\rr";
        int found = 0;
        for (int n = 0; n < 200 && !found; ++n) {
            keys += "\\r";
            const PanelRun step(writes, keys, 132, 43);
            const PanelBox& h = step.layout().heap;
            int y = 0;
            for (int r = h.y + 1; r < h.y + h.h && !y; ++r)
                if (step.trimmed(h.x, r, h.w).find(" int[3] ") != std::string::npos) y = r;
            if (!y) continue;  // not yet in a
            const std::string row = step.trimmed(h.x, y, h.w);
            const int brace = h.x + static_cast<int>(row.find('{'));
            if (row.find("{0, 7, 0}") == std::string::npos) {
                EXPECT_EQ(step.attr(brace, y), panel::TEXT) << row;
                continue;
            }
            found = y;
            EXPECT_EQ(step.attr(h.x, y), extended::HIGHLIGHT);
            EXPECT_EQ(step.attr(brace, y), extended::HIGHLIGHT);
            const PanelRun next(writes, keys + "\\r", 132, 43);
            EXPECT_EQ(next.attr(h.x, y), panel::CURRENT);
            EXPECT_EQ(next.attr(brace, y), panel::TEXT);
        }
        EXPECT_GT(found, 0) << "a[1] = 7 was never seen";
    }
    // The 80x25 frame, and the 24-row one, are the frame as ever.
    const PanelRun small(image, keys, 80, 25);
    sameframe(run.screen, small.screen);
    EXPECT_TRUE(small.screen.outerch.empty());
    const PanelRun short24(image, keys, 80, 24);
    for (int y = 1; y <= 24; ++y) EXPECT_EQ(short24.at(1, y, 80), small.at(1, y <= 21 ? y : y == 22 ? 23 : y + 1, 80));
}

// What the heap panel lists is what a walk of the objects reachable from the
// map's live locals of every active method finds (the walk here is the
// test's own), over the corpus programs at many steps: the same objects by
// address, each with its type and length (an instance with the class its
// header names, whatever the type of the reference that reached it), those
// beyond the rows counted; the static fields of the map's classes are roots
// too. The panels drawn after every step show what panels made afresh show.
TEST(Panels, TheHeapIsWhatTheLiveLocalsReach) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    std::vector<fs::path> sources;
    for (const std::string& d : {std::string(JVMSTEP_SOURCE_DIR) + "/tests/java", std::string(JVMSTEP_SOURCE_DIR) + "/examples/java"})
        for (const auto& e : fs::directory_iterator(d))
            if (e.path().extension() == ".java") sources.push_back(e.path());
    std::sort(sources.begin(), sources.end());
    int programs = 0, sampled = 0, withobjects = 0, counted = 0, instances = 0, retyped = 0;
    for (const fs::path& source : sources) {
        SCOPED_TRACE(source.filename().string());
        TempDir dir;
        Outcome c = runcommand(JAVAC, {"-g", "-d", dir.path, source.string()});
        ASSERT_EQ(c.status, 0) << c.err;
        const std::string name = source.stem().string();
        Outcome a = runcommand(JVMSTEP_ASM, {dir.path + "/" + name + ".class", "-o", dir.path + "/p.img"});
        if (a.status != 0) continue;  // a method of its own to start from (the corpus runs it with --method)
        std::ifstream in(dir.path + "/p.img", std::ios::binary);
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_EQ(bytes.size(), static_cast<size_t>(IMAGESIZE));
        const LoadedMap loaded = loadmap(dir.path + "/p.map", true, bytes.data(), IMAGESIZE);
        ASSERT_TRUE(loaded.info) << loaded.warning;
        const DebugInfo& map = *loaded.info;
        ++programs;
        SourceInfo source_;
        source_.map = &map;
        TextScreen screen;
        console::install(&screen, nullptr);
        JVM machine;
        machine.loadimage(bytes.data());
        machine.drawing = false;
        Trail trail;
        trail.start(machine, &map);
        Panels panels;
        // Short screens too, where many objects are counted.
        const int rows = programs % 2 ? 43 : 35;
        screen.resize(132, rows);
        for (uint64_t step = 1; step <= 30000; ++step) {
            machine.step();
            if (machine.last.fault) break;
            trail.follow(machine, step, true);
            const bool end = machine.halted();
            // Drawn after every step, as the debugger draws them (each
            // panel made again only where what it shows changed, the heap
            // walked again only when a step touched it).
            panels.draw(machine, true, &source_, trail.panels(), screen);
            if (step % 53 != 0 && !end) continue;
            ++sampled;
            // As panels made afresh show them (but for the source's window,
            // which follows where it stood).
            {
                TextScreen fresh;
                fresh.resize(132, rows);
                Panels afresh;
                afresh.draw(machine, true, &source_, trail.panels(), fresh);
                ASSERT_EQ(afresh.layout(), panels.layout()) << "step " << step;
                for (int y = 1; y <= rows; ++y)
                    for (int x = 1; x <= 132; ++x) {
                        if (!screen.outer(x, y) || inbox(panels.layout().source, x, y)) continue;
                        ASSERT_EQ(screen.shownch(x, y), fresh.shownch(x, y)) << x << "," << y << " step " << step;
                        ASSERT_EQ(screen.shownattr(x, y), fresh.shownattr(x, y)) << x << "," << y << " step " << step;
                    }
            }
            // The model: each activation's method (innermost first, once
            // each), its live locals at where it is, and the static fields
            // of the map's classes; their references followed through
            // arrays by their element types and through objects by the
            // fields of the class their header word names.
            const auto word = [&](int address) {
                const uint8_t* b = machine.loadedfile + address;
                return static_cast<int32_t>(static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3]);
            };
            std::vector<std::pair<int, std::string>> pending;
            std::vector<const DebugInfo::Method*> seenmethods;
            const std::vector<PanelCall>& calls = trail.calls();
            for (size_t k = calls.size() + 1; k-- > 0;) {
                const int where = k == calls.size() ? machine.pc : calls[k].site;
                const DebugInfo::Method* method = nullptr;
                for (const DebugInfo::Method& m : map.methods)
                    if (where >= m.code.first && where <= m.code.last) method = &m;
                if (!method || std::find(seenmethods.begin(), seenmethods.end(), method) != seenmethods.end()) continue;
                seenmethods.push_back(method);
                for (const DebugInfo::Local& local : map.locals) {
                    if (!(where >= local.live.first && where <= local.live.last) || !method->locals ||
                        local.address < method->locals->first || local.address > method->locals->last)
                        continue;
                    if (local.type[0] != '[' && local.type[0] != 'L') continue;
                    pending.push_back({word(local.address), local.type});
                }
            }
            for (const DebugInfo::ClassLayout& c : map.classes)
                for (const DebugInfo::Field& f : c.statics)
                    if (f.type[0] == '[' || f.type[0] == 'L') pending.push_back({word(f.offset), f.type});
            // A type's name as the row has room for it: a class's in 24
            // columns, another's in 16, a longer one cut with "...".
            const auto cut = [](std::string name, size_t room) {
                return name.size() > room ? name.substr(0, room - 3) + "..." : name;
            };
            std::map<int, std::string> objects;  // reference: its type as the row writes it
            std::set<int> unsure;  // those only an Object reached, taken for Strings until another type names them
            while (!pending.empty()) {
                auto [ref, type] = pending.back();
                pending.pop_back();
                if (ref <= 0 || ref > IMAGESIZE - LOCALBASE - 4) continue;
                if (objects.count(ref) && !(unsure.count(ref) && type != "Ljava/lang/Object;")) continue;
                unsure.erase(ref);
                const int header = word(LOCALBASE + ref);
                const DebugInfo::ClassLayout* cls = nullptr;
                for (const DebugInfo::ClassLayout& c : map.classes)
                    if (c.id == header) cls = &c;
                if (cls) {
                    // Its class, whatever the reference's type: a Pear in a Fruit.
                    objects[ref] = cut(cls->name.substr(cls->name.rfind('.') + 1), 24);
                    ++instances;
                    std::string descriptor = "L" + cls->name + ";";
                    std::replace(descriptor.begin(), descriptor.end(), '.', '/');
                    if (type != descriptor) ++retyped;
                    ASSERT_LE(LOCALBASE + ref + cls->size, IMAGESIZE);
                    for (const DebugInfo::Field& f : cls->fields)
                        if (f.type[0] == '[' || f.type[0] == 'L') pending.push_back({word(LOCALBASE + ref + f.offset), f.type});
                    continue;
                }
                // Not an object: an array, or a String (also in an Object);
                // or a value of a library class that the translation keeps
                // its own way (a Scanner: its input), drawn by its type alone.
                ASSERT_LT(header, 16385) << "@" << ref << " holds no class of the map";
                if (type[0] == 'L' && type != "Ljava/lang/String;" && type != "Ljava/lang/Object;") {
                    objects[ref] = cut(javatypename(type), 16);
                    continue;
                }
                ASSERT_TRUE(type[0] == '[' || type == "Ljava/lang/String;" || type == "Ljava/lang/Object;") << type;
                if (type == "Ljava/lang/Object;") unsure.insert(ref);
                std::string shown = type[0] == '[' ? javatypename(type) : "String";
                if (type[0] == '[') shown.insert(shown.find("[]") + 1, std::to_string(header));
                objects[ref] = cut(shown, 16);
                if (type[0] == '[' && (type[1] == '[' || type[1] == 'L'))
                    for (int i = 0; i < header; ++i) pending.push_back({word(LOCALBASE + ref + 4 + 4 * i), type.substr(1)});
            }
            // The panel's rows.
            const PanelBox& box = panels.layout().heap;
            ASSERT_GT(box.h, 1);
            std::vector<std::string> want;
            const int body = box.h - 1;
            int i = 0;
            for (const auto& [ref, type] : objects) {
                if (i == body - 1 && static_cast<int>(objects.size()) > body) {
                    want.push_back("and " + std::to_string(objects.size() - static_cast<size_t>(i)) + " more");
                    ++counted;
                    break;
                }
                want.push_back("@" + std::to_string(ref) + " " + type);
                ++i;
            }
            if (objects.empty()) want.push_back("(no objects)");
            else ++withobjects;
            for (size_t r = 0; r < want.size(); ++r) {
                std::string row;
                for (int x = box.x; x < box.x + box.w; ++x) pututf8(row, cp437(screen.shownch(x, box.y + 1 + static_cast<int>(r))));
                ASSERT_EQ(row.substr(0, want[r].size()), want[r]) << "step " << step << " row " << r;
                if (want[r][0] == '@') {
                    ASSERT_EQ(row[want[r].size()], ' ') << row;
                }
            }
            for (int y = box.y + 1 + static_cast<int>(want.size()); y < box.y + box.h; ++y)
                ASSERT_EQ(screen.shownch(box.x, y), ' ') << "step " << step << " below the objects";
            if (end) break;
        }
        console::install(nullptr, nullptr);
    }
    EXPECT_GT(programs, 30);
    EXPECT_GT(withobjects, 200) << "samples with objects";
    EXPECT_GT(counted, 0) << "samples with more objects than rows";
    EXPECT_GT(instances, 100) << "instances of the programs' classes";
    EXPECT_GT(retyped, 0) << "instances reached by a reference of another type";
    EXPECT_GT(sampled, 1000);
}

const char* const linksjava = "public class Links {\n"
                              "    static class Node {\n"
                              "        int value;\n"
                              "        Node next;\n"
                              "        Node(int value, Node next) {\n"
                              "            this.value = value;\n"
                              "            this.next = next;\n"
                              "        }\n"
                              "    }\n"
                              "    static class Point {\n"
                              "        int x, y;\n"
                              "        String label;\n"
                              "    }\n"
                              "    static Node head;\n"
                              "    static int made = 0;\n"
                              "    public static void main(String[] args) {\n"
                              "        head = new Node(1, new Node(2, new Node(3, null)));\n"
                              "        Point p = new Point();\n"
                              "        p.x = 3;\n"
                              "        p.y = 4;\n"
                              "        Point q = p;\n"
                              "        Object any = head.next;\n"
                              "        made = 3;\n"
                              "        System.out.println(q.x + p.y + head.next.value + made);\n"
                              "    }\n"
                              "}\n";

// A row's colours, a hex digit a cell.
std::string colours(const PanelRun& run, int x, int y, int n) {
    std::string out;
    for (int i = 0; i < n; ++i) out += "0123456789abcdef"[run.attr(x + i, y) & 15];
    return out;
}
// Colours of runs of cells: {{'f', 4}, {'7', 1}} is "ffff7"; the rest of the
// row's `width` cells in `rest`.
std::string runs(std::initializer_list<std::pair<char, int>> parts, int width, char rest = '7') {
    std::string out;
    for (const auto& [c, n] : parts) out.append(static_cast<size_t>(n), c);
    out.append(static_cast<size_t>(width) - out.size(), rest);
    return out;
}

// What an object is, by its header word: an instance of the map's class of
// that id (found also where the ids leave gaps), whatever the reference's
// type; otherwise an array or a String as the type says (a String in an
// Object); an instance of no known class (another header, no classes, a map
// whose objects count from elsewhere) by the type alone; an object that runs
// past memory without its fields. The walk follows reference fields, and
// each object is listed once however many references lead to it; an
// Object's object is what another reference's type names.
TEST(Panels, AnObjectIsReadByItsHeader) {
    DebugInfo map;
    map.objectbase = LOCALBASE;
    map.classes.push_back({"pkg.Fruit", 16385, "", 12, {{"weight", "I", 4}, {"next", "Lpkg/Fruit;", 8}}, {}});
    map.classes.push_back({"pkg.Pear", 16389, "pkg.Fruit", 16,
                           {{"weight", "I", 4}, {"next", "Lpkg/Fruit;", 8}, {"ripe", "Z", 12}}, {}});
    std::vector<uint8_t> image(IMAGESIZE, 0);
    const auto put = [&](int ref, int offset, int32_t v) {
        for (int i = 0; i < 4; ++i)
            image[static_cast<size_t>(LOCALBASE + ref + offset + i)] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (24 - 8 * i));
    };
    put(100, 0, 16385);  // a Fruit whose next is the Pear at 200
    put(100, 8, 200);
    put(200, 0, 16389);  // a Pear whose next is the Fruit at 100
    put(200, 8, 100);
    put(300, 0, 3);      // 3 units of a String, or 3 ints
    put(400, 0, 16386);  // an id no class has
    const int last = IMAGESIZE - LOCALBASE - 8;
    put(last, 0, 16385);  // a Fruit of 12 bytes with 8 left
    DebugInfo elsewhere = map;
    elsewhere.objectbase = 0;
    struct Case {
        int ref;
        std::string type;
        const DebugInfo* map;
        HeapObject::Kind kind;
        const char* cls;  // its class's name, or null
        int length, bytes;
    };
    const Case cases[] = {
        {100, "Lpkg/Fruit;", &map, HeapObject::Kind::instance, "pkg.Fruit", 0, 12},
        {200, "Lpkg/Fruit;", &map, HeapObject::Kind::instance, "pkg.Pear", 0, 16},
        {200, "Ljava/lang/Object;", &map, HeapObject::Kind::instance, "pkg.Pear", 0, 16},
        {200, "[I", &map, HeapObject::Kind::instance, "pkg.Pear", 0, 16},
        {300, "Ljava/lang/String;", &map, HeapObject::Kind::string, nullptr, 3, 10},
        {300, "Ljava/lang/Object;", &map, HeapObject::Kind::string, nullptr, 3, 10},
        {300, "[I", &map, HeapObject::Kind::array, nullptr, 3, 16},
        {300, "Lpkg/Fruit;", &map, HeapObject::Kind::instance, nullptr, 0, 4},
        {400, "Lpkg/Fruit;", &map, HeapObject::Kind::instance, nullptr, 0, 4},
        {100, "Lpkg/Fruit;", nullptr, HeapObject::Kind::instance, nullptr, 0, 4},
        {100, "Lpkg/Fruit;", &elsewhere, HeapObject::Kind::instance, nullptr, 0, 4},
        {last, "Lpkg/Fruit;", &map, HeapObject::Kind::instance, "pkg.Fruit", -1, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("@" + std::to_string(c.ref) + " as " + c.type);
        const HeapObject o = describeobject(image.data(), c.ref, c.type, c.map);
        EXPECT_EQ(o.kind, c.kind);
        EXPECT_EQ(o.cls ? o.cls->name.c_str() : "", std::string(c.cls ? c.cls : ""));
        EXPECT_EQ(o.length, c.length);
        EXPECT_EQ(o.bytes, c.bytes);
        EXPECT_EQ(o.hasfields(), c.cls && c.length >= 0);
    }
    EXPECT_TRUE(heap::names("Lpkg/Pear;", map.classes[1]));
    EXPECT_FALSE(heap::names("Lpkg/Fruit;", map.classes[1]));
    EXPECT_FALSE(heap::names("Lpkg.Pear;", map.classes[1]));
    EXPECT_EQ(heap::classname(map.classes[1]), "Pear");
    // From the Fruit, through next, the Pear, and back: each once. A root
    // of a type that is no reference leads nowhere.
    const HeapRoot roots[] = {{"Lpkg/Fruit;", 100}, {"I", 300}, {"Ljava/lang/Object;", 200}, {"[I", 0}};
    std::vector<HeapObject> found;
    heapwalk(image.data(), &map, roots, 4, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].ref, 100);
    EXPECT_EQ(found[1].ref, 200);
    EXPECT_EQ(found[1].cls, &map.classes[1]);
    // An object that an Object reaches and that is no instance is the
    // String the translation takes it for, unless another reference's type
    // names it, in whichever order the two reach it; then its elements are
    // followed too.
    put(300, 4, 100);
    for (const bool objectfirst : {true, false}) {
        SCOPED_TRACE(objectfirst ? "the Object first" : "the Object last");
        const HeapRoot object = {"Ljava/lang/Object;", 300}, array = {"[Lpkg/Fruit;", 300};
        const HeapRoot both[] = {objectfirst ? object : array, objectfirst ? array : object};
        heapwalk(image.data(), &map, both, 2, found);
        ASSERT_EQ(found.size(), 3u);
        EXPECT_EQ(found[0].ref, 100);
        EXPECT_EQ(found[2].ref, 300);
        EXPECT_EQ(found[2].kind, HeapObject::Kind::array);
        EXPECT_EQ(found[2].type, "[Lpkg/Fruit;");
        EXPECT_EQ(heap::asfound(describeobject(image.data(), 300, "Ljava/lang/Object;", &map), &found).type,
                  "[Lpkg/Fruit;");
    }
    const HeapRoot alone = {"Ljava/lang/Object;", 300};
    heapwalk(image.data(), &map, &alone, 1, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].kind, HeapObject::Kind::string);
    EXPECT_EQ(heap::asfound(describeobject(image.data(), 300, "Ljava/lang/Object;", &map), &found).kind,
              HeapObject::Kind::string);
    // Without the classes, the Fruit alone: its fields are not known.
    heapwalk(image.data(), nullptr, roots, 1, found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].cls, nullptr);
}

// Objects of the program's classes at 132x43, each row whole, text and
// colours: two references to one Point (one @, once in the heap), its null
// String field, a list of three nodes through their `next` fields, reached
// from a static field, which the locals panel lists under its class with the
// other static field; a Node in a local typed Object names its class, an
// array in an Object shows as the array it is. The
// step that writes a field highlights its object's row, the step that
// writes a static field its row; the frame at 80x25 is the frame as ever.
TEST(Panels, TheObjectsOfAJavaProgramByTheirClass) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    const std::string image = javaimage(dir, "Links", linksjava);
    const std::string keys = "KLinks.java:24\\rr";
    const PanelRun run(image, keys, 132, 43, true);
    const PanelLayout& l = run.layout();
    ASSERT_EQ(l.locals.w, 51);
    ASSERT_EQ(l.heap.w, 51);
    ASSERT_GE(l.locals.h, 8);
    ASSERT_GE(l.heap.h, 7);
    const std::vector<std::string> locals = {
        "-- Locals of main ---------------------------------",
        "args String[0]   @120 {}                       5020",
        "p    Links$Point @644 {x=3, y=4, label=null}   5024",
        "q    Links$Point @644 {x=3, y=4, label=null}   5028",
        "any  Object      @612 Links$Node {...}         5032",
        "static fields of Links                             ",
        "head Links$Node  @596 {value=1, next=@612}     5084",
        "made int         3                             5088",
    };
    for (size_t r = 0; r < locals.size(); ++r)
        EXPECT_EQ(run.at(l.locals.x, l.locals.y + static_cast<int>(r), l.locals.w), locals[r]) << "row " << r;
    const std::vector<std::string> heap = {
        "-- Heap: what the locals reach --------------------",
        "@120 String[0] {}                                  ",
        "@596 Links$Node {value=1, next=@612}               ",
        "@612 Links$Node {value=2, next=@628}               ",
        "@628 Links$Node {value=3, next=null}               ",
        "@644 Links$Point {x=3, y=4, label=null}            ",
        "                                                   ",
    };
    for (size_t r = 0; r < heap.size(); ++r)
        EXPECT_EQ(run.at(l.heap.x, l.heap.y + static_cast<int>(r), l.heap.w), heap[r]) << "row " << r;
    // The colours: names and values light grey, types, addresses and the
    // class's heading dark grey; in the heap the reference white.
    const int w = l.locals.w;
    const int T = panel::TEXT, Q = panel::QUIET;
    ASSERT_EQ(T, 7);
    ASSERT_EQ(Q, 8);
    ASSERT_EQ(panel::CURRENT, 15);
    EXPECT_EQ(colours(run, l.locals.x, l.locals.y + 2, w), runs({{'7', 5}, {'8', 11}, {'7', 31}, {'8', 4}}, w));
    EXPECT_EQ(colours(run, l.locals.x, l.locals.y + 4, w),
              runs({{'7', 5}, {'8', 6}, {'7', 23}, {'8', 3}, {'7', 10}, {'8', 4}}, w));
    EXPECT_EQ(colours(run, l.locals.x, l.locals.y + 5, w), runs({{'8', 22}}, w));
    // (`made` is what the step before the stop wrote.)
    EXPECT_EQ(colours(run, l.locals.x, l.locals.y + 7, w),
              runs({{'d', 4}, {'7', 1}, {'8', 3}, {'7', 9}, {'d', 1}, {'7', 29}, {'8', 4}}, w));
    EXPECT_EQ(colours(run, l.heap.x, l.heap.y + 2, w), runs({{'f', 4}, {'7', 1}, {'8', 10}}, w));
    EXPECT_EQ(colours(run, l.heap.x, l.heap.y + 5, w), runs({{'f', 4}, {'7', 1}, {'8', 11}}, w));
    // The steps that write a field of p's object, and the static `made`:
    // that row highlighted, the step after no longer.
    const auto highlighted = [&](int line, const PanelBox PanelLayout::*box, const std::string& row,
                                 const std::string& text) {
        std::string more = "KLinks.java:" + std::to_string(line) + "\\rr";
        for (int n = 0; n < 60; ++n) {
            more += "\\r";
            const PanelRun step(image, more, 132, 43, true);
            const PanelBox& b = step.layout().*box;
            const int y = step.find(b, row);
            if (y < 0 || step.trimmed(b.x, y, b.w).find(text) == std::string::npos) continue;
            EXPECT_EQ(step.attr(b.x, y), extended::HIGHLIGHT) << text;
            const int at = b.x + static_cast<int>(step.trimmed(b.x, y, b.w).find(text));
            EXPECT_EQ(step.attr(at, y), extended::HIGHLIGHT) << text;
            const PanelRun next(image, more + "\\r", 132, 43, true);
            EXPECT_NE(next.attr(b.x, y), extended::HIGHLIGHT) << text;
            EXPECT_NE(next.attr(at, y), extended::HIGHLIGHT) << text;
            EXPECT_EQ(next.trimmed(b.x, y, b.w), step.trimmed(b.x, y, b.w));
            return;
        }
        ADD_FAILURE() << text << " was never seen";
    };
    highlighted(20, &PanelLayout::heap, "@644", "y=4");
    highlighted(23, &PanelLayout::locals, "made", "3 ");
    // An Object that holds an array shows the array, which the other
    // reference's type names; one that holds a String its text.
    {
        TempDir other;
        const std::string objects = javaimage(other, "Objs", "public class Objs {\n"
                                                           "    public static void main(String[] args) {\n"
                                                           "        int[] a = {65, 66};\n"
                                                           "        Object o = a;\n"
                                                           "        Object s = \"hi\";\n"
                                                           "        System.out.println(s);\n"
                                                           "    }\n"
                                                           "}\n");
        const PanelRun at(objects, "KObjs.java:6\\rr", 132, 43, true);
        const std::vector<std::string> rows = bodyrows(at, at.layout().locals);
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[2].substr(0, 31), "o    Object    @636 {65, 66}   ");
        EXPECT_EQ(rows[3].substr(0, 31), "s    Object    @5012 \"hi\"      ");
        EXPECT_EQ(bodyrows(at, at.layout().heap),
                  (std::vector<std::string>{"@40 String[0] {}", "@636 int[2] {65, 66}", "@5012 String \"hi\""}));
    }
    // The frame as ever.
    const PanelRun small(image, keys, 80, 25, true);
    sameframe(run.screen, small.screen);
    EXPECT_TRUE(small.screen.outerch.empty());
}

// The output panel after R, J, back and forward is what --output writes cut
// at that step: its last lines, as many as fit.
TEST(Panels, TheOutputPanelAfterRunsJumpsAndStepsBack) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    const std::string image = javaimage(dir, "Lines", "public class Lines {\n"
                                                      "    public static void main(String[] args) {\n"
                                                      "        for (int i = 1; i <= 30; i++) System.out.println(i * i);\n"
                                                      "        System.out.println(\"done\");\n"
                                                      "    }\n"
                                                      "}\n");
    const std::string all = outputof(image);
    std::ifstream in(image, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const LoadedMap loaded = loadmap(dir.path + "/Lines.map", true, bytes.data(), IMAGESIZE);
    ASSERT_TRUE(loaded.info);
    // What was printed by each step.
    std::vector<std::string> printed = {""};
    {
        JVM machine;
        machine.loadimage(bytes.data());
        machine.drawing = false;
        ProgramText text(&*loaded.info);
        std::string out;
        do {
            machine.step();
            const StepRecord& r = machine.last;
            text.step(r.address, r.printed, r.shown, out);
            printed.push_back(out);
        } while (!machine.halted() && printed.size() < 100000);
        ASSERT_EQ(out, all);
    }
    const uint64_t end = printed.size() - 1;
    const struct {
        std::string keys;
        uint64_t step;
    } cases[] = {
        {"r", end},
        {"J" + std::to_string(end / 2) + "\\r", end / 2},
        {"J" + std::to_string(end / 3) + "\\r", end / 3},
        {"J" + std::to_string(end / 2) + "\\rbbbbb", end / 2 - 5},
        {"rJ40\\r", 40},
        {"J" + std::to_string(end / 4) + "\\r" + enters(60), end / 4 + 60},
        {"rbbb\\r\\r", end - 1},
        {enters(60), 60},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        for (const auto& [cols, rows] : {std::pair{132, 43}, std::pair{120, 35}}) {
            const PanelRun run(image, c.keys, cols, rows);
            ASSERT_EQ(run.debugger.history().now, c.step);
            const PanelBox& box = run.layout().output;
            const int body = box.h - 1;
            if (cols == 132) {
                EXPECT_GE(body, 5);
            }
            std::vector<std::string> lines;
            std::istringstream text(printed[c.step]);
            for (std::string line; std::getline(text, line);) lines.push_back(line);
            if (lines.empty()) lines.push_back("(nothing printed yet)");
            const size_t from = lines.size() > static_cast<size_t>(body) ? lines.size() - static_cast<size_t>(body) : 0;
            std::vector<std::string> want(lines.begin() + static_cast<long>(from), lines.end());
            EXPECT_EQ(bodyrows(run, box), want);
        }
    }
}

// Text wider than its panel is cut after a word, with "...": the calls
// panel's names of the translation's code, a String's text, an array's
// elements.
TEST(Panels, TextIsCutAfterAWord) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    const std::string image = javaimage(dir, "Wide", "public class Wide {\n"
                                                    "    public static void main(String[] args) {\n"
                                                    "        int[] many = new int[40];\n"
                                                    "        String text = \"the quick brown fox jumps over the lazy dog and runs far away\";\n"
                                                    "        System.out.println(text + many.length);\n"
                                                    "    }\n"
                                                    "}\n");
    const PanelRun run(image, "KWide.java:5\\rr", 120, 35);
    const PanelLayout& l = run.layout();
    ASSERT_GT(l.heap.h, 0);
    bool sawarray = false, sawtext = false;
    for (const std::string& row : bodyrows(run, l.heap)) {
        if (row.find("int[40]") != std::string::npos) {
            sawarray = true;
            EXPECT_EQ(row.substr(row.size() - 6), ", ...}") << row;
        }
        if (row.find("String \"the quick") != std::string::npos) {
            sawtext = true;
            ASSERT_GE(row.size(), 4u);
            EXPECT_EQ(row.substr(row.size() - 4), "...\"") << row;
            // The last word before the mark is whole.
            const std::string words = "the quick brown fox jumps over the lazy dog and runs far away";
            const size_t open = row.find('"');
            const std::string kept = row.substr(open + 1, row.size() - open - 5);
            EXPECT_EQ(words.compare(0, kept.size(), kept), 0) << row;
            EXPECT_EQ(words[kept.size()], ' ') << row;
        }
    }
    EXPECT_TRUE(sawarray);
    EXPECT_TRUE(sawtext);
    // The start-up code's name in the calls panel at the halt, on a panel
    // narrower than it: cut after a word, its parenthesis closed.
    const PanelRun start(javaimage(dir, "Heapy", heapjava), "r", 120, 25);
    const std::string row = start.trimmed(start.layout().calls.x, start.layout().calls.y + 1, start.layout().calls.w);
    EXPECT_EQ(row.substr(0, 13), "code from 0  ");
    const size_t open = row.find('(');
    ASSERT_NE(open, std::string::npos) << row;
    EXPECT_EQ(row.back(), ')') << row;
    const std::string inside = row.substr(open + 1, row.size() - open - 2);
    ASSERT_GE(inside.size(), 4u);
    EXPECT_EQ(inside.substr(inside.size() - 3), "...") << row;
    EXPECT_NE(inside[inside.size() - 4], ' ') << row;
    const std::string name = "the start: a call of the entry method";
    const std::string kept = inside.substr(0, inside.size() - 3);
    EXPECT_EQ(name.compare(0, kept.size(), kept), 0) << row;
    EXPECT_EQ(name[kept.size()], ' ') << "cut after a word: " << row;
}

// ------------------------------------------------------------- the source from the map's folder

TEST(Panels, SourceFilesFromTheMapsFolder) {
    Files files(true, "elsewhere");
    const PanelLayout l = panellayout(132, 43);
    const PanelRun run(files.image, enters(2), 132, 43, true, files.map);
    EXPECT_EQ(run.trimmed(l.source.x, l.source.y + 4, 30), "  4→     count++;");
    // The extended view's row 4 reads the same file.
    EXPECT_EQ(run.at(4, 4, 22), "Prog.java:4  count++; ");
    // Beside the image as before.
    Files beside;
    const PanelRun near(beside.image, enters(2), 132, 43, true);
    EXPECT_EQ(near.trimmed(l.source.x, l.source.y + 4, 30), "  4→     count++;");
}

// --------------------------------------------------------------- --size

TEST(Panels, SizeIsCheckedAsAnOption) {
    Files files;
    const struct {
        const char* size;
        bool ok;
    } cases[] = {
        {"80x25", true}, {"80x24", true}, {"132x43", true}, {"500x200", true}, {"79x25", false},
        {"80x23", false}, {"501x25", false}, {"80x201", false}, {"x", false}, {"80x", false},
        {"x25", false}, {"132X43", false}, {"-1x30", false}, {"80x25x3", false}, {"99999x30", false},
        {"", false}, {"1e2x30", false}, {" 80x25", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        int cols = 0, rows = 0;
        std::string why;
        EXPECT_EQ(parsesize(c.size, cols, rows, why), c.ok) << why;
        const Outcome o = runjvmstep({"--keys", "\\r", "--size", c.size, "--screen", files.image});
        const Outcome eq = runjvmstep({"--keys", "\\r", std::string("--size=") + c.size, "--screen", files.image});
        EXPECT_EQ(o.status, c.ok ? 0 : 2) << o.err;
        EXPECT_EQ(eq.out, o.out);
        if (!c.ok) {
            EXPECT_TRUE(o.out.empty());
            EXPECT_NE(o.err.find("--size"), std::string::npos) << o.err;
            continue;
        }
        // The text dump has the size asked for.
        std::istringstream lines(o.out);
        int count = 0;
        for (std::string line; std::getline(lines, line); ++count) {
            size_t points = 0;
            for (unsigned char ch : line) points += (ch & 0xC0) != 0x80;
            ASSERT_EQ(points, static_cast<size_t>(cols)) << "line " << count + 1;
        }
        EXPECT_EQ(count, rows);
    }
    const Outcome interactive = runjvmstep({"--size", "132x43", files.image});
    EXPECT_EQ(interactive.status, 2);
    EXPECT_NE(interactive.err.find("--size goes with --keys"), std::string::npos);
}

// Every form of --screen draws the whole screen: the program's dumps are
// those of the model a run in this process leaves.
TEST(Panels, EveryDumpDrawsTheWholeScreen) {
    Files files;
    for (const char* form : {"text", "json", "html", "svg"}) {
        for (const char* size : {"132x43", "80x24", "80x25", "120x30"}) {
            SCOPED_TRACE(std::string(form) + " " + size);
            int cols, rows;
            std::string why;
            ASSERT_TRUE(parsesize(size, cols, rows, why));
            const char* keys = "x\\r\\r\\rG";
            const Outcome o = runjvmstep({"--keys", keys, "--size", size, std::string("--screen=") + form, files.image});
            ASSERT_EQ(o.status, 0) << o.err;
            const PanelRun run(files.image, keys, cols, rows);
            const std::string want = std::string(form) == "text"   ? screentext(run.screen)
                                     : std::string(form) == "json" ? screenjson(run.screen)
                                     : std::string(form) == "html" ? screenhtml(run.screen)
                                                                   : screensvg(run.screen);
            EXPECT_EQ(o.out, want);
        }
    }
    // The default is the 80x25 screen, byte for byte as without --size.
    const Outcome plain = runjvmstep({"--keys", "\\r\\r", "--screen=json", files.image});
    const Outcome sized = runjvmstep({"--keys", "\\r\\r", "--size", "80x25", "--screen=json", files.image});
    EXPECT_EQ(plain.out, sized.out);
    Screen parsed;
    EXPECT_TRUE(parsed.parse(plain.out));
    // At 132x43 the SVG and the JSON have the whole size; the prompt's
    // cursor is where the frame has it.
    const Outcome svg = runjvmstep({"--keys", "\\r", "--size", "132x43", "--screen=svg", files.image});
    EXPECT_NE(svg.out.find("width=\"1340\" height=\"880\""), std::string::npos);
    const Outcome json = runjvmstep({"--keys", "\\rG", "--size", "132x43", "--screen=json", files.image});
    EXPECT_NE(json.out.find("\"cursor\": [29, 15], \"cursor_visible\": true"), std::string::npos);
}

// A panel is made again only when what it shows changed, but always after
// the outer cells went blank: a clear, or a resize (also back to a size it
// was drawn at before).
TEST(Panels, DrawnAgainAfterAClearOrAResize) {
    const Assembly assembly = assemble(countprogram);
    ASSERT_TRUE(assembly.ok());
    TextScreen screen;
    console::install(&screen, nullptr);
    JVM machine;
    machine.loadimage(assembly.image.data());
    console::install(nullptr, nullptr);
    machine.drawing = false;
    Panels panels;
    const std::vector<PanelCall> calls;
    const PanelTrail trail{&calls, 0, "", false};
    const PanelLayout l = panellayout(132, 43);
    auto titled = [&] { return screen.shownch(l.output.x, l.output.y) == '-'; };
    screen.resize(132, 43);
    panels.draw(machine, false, nullptr, trail, screen);
    EXPECT_TRUE(titled());
    screen.clear();
    EXPECT_FALSE(titled());
    panels.draw(machine, false, nullptr, trail, screen);
    EXPECT_TRUE(titled()) << "after a clear";
    screen.resize(80, 25);
    panels.draw(machine, false, nullptr, trail, screen);
    EXPECT_TRUE(screen.outerch.empty());
    screen.resize(132, 43);
    panels.draw(machine, false, nullptr, trail, screen);
    EXPECT_TRUE(titled()) << "after a resize back to the size drawn before";
    // Unchanged, nothing is made again: a cell written over stays so.
    screen.outerwrite(l.output.x, l.output.y, "X", 1, 7);
    panels.draw(machine, false, nullptr, trail, screen);
    EXPECT_EQ(screen.shownch(l.output.x, l.output.y), 'X');
    const std::vector<PanelCall> one = {{11, 17}};
    panels.draw(machine, false, nullptr, PanelTrail{&one, 0, "8\n", false}, screen);
    EXPECT_EQ(screen.shownch(l.output.x, l.output.y), '-') << "the output changed";
}

// Panels drawn step after step on one screen, where each draw makes again
// only the rows whose content changed, show exactly what panels made afresh
// on a blank screen show (but for the source panel's window, which follows
// where it stood): the program above with and without its map, a
// loop that writes its locals row after row and over its own code, and
// images of random code, at each layout, now and then drawn again without
// a step (as after a move of the memory window).
TEST(Panels, DrawnStepByStepAsMadeAfresh) {
    const Assembly prog = assemble(countprogram);
    ASSERT_TRUE(prog.ok());
    DebugInfo map;
    std::string why;
    ASSERT_TRUE(parsemap(mapfor(prog.image), imagehash(prog.image.data(), prog.image.size()), IMAGESIZE, map, why))
        << why;
    // i in 5000: sipush 5000 is written to local 1 (5004), then each pass
    // stores i into local 8 + i % 64 (a byte each, down the rows), writes the
    // operand of its own bipush, and wraps; a few passes run past the rows
    // the window shows.
    const Assembly writer = assemble(R"(
        sipush 0
        istore 0
loop:   iload 0
        bipush 64
        irem
        istore 1
        iload 0
        iload 1
        bipush 4
        imul
        sipush 5008
        iadd
        istore 2
        iinc 0 1
        goto loop
)");
    ASSERT_TRUE(writer.ok()) << (writer.ok() ? "" : formaterror("writer", writer.errors[0]));
    struct Program {
        const char* name;
        Bytes image;
        const DebugInfo* map;
    };
    std::vector<Program> programs = {{"prog with its map", prog.image, &map},
                                     {"prog without a map", prog.image, nullptr},
                                     {"a loop writing its locals", writer.image, nullptr}};
    std::mt19937 random(7);
    for (int n = 0; n < 6; ++n) {
        Bytes image(IMAGESIZE, 0);
        for (int a = 0; a < 300; ++a) image[static_cast<size_t>(a)] = static_cast<uint8_t>(random());
        for (int a = LOCALBASE; a < LOCALBASE + 400; ++a) image[static_cast<size_t>(a)] = static_cast<uint8_t>(random());
        programs.push_back({"random code", image, nullptr});
    }
    SourceInfo withtext;
    withtext.map = &map;
    withtext.text = {javalines};
    TextScreen frame;
    console::install(&frame, nullptr);
    for (const Program& program : programs) {
        SourceInfo none;
        const SourceInfo& source = program.map ? withtext : none;
        for (const auto& size : {std::pair{132, 43}, std::pair{120, 30}, std::pair{100, 40}}) {
            SCOPED_TRACE(std::string(program.name) + " at " + std::to_string(size.first) + "x" +
                         std::to_string(size.second));
            // The source panel's window depends on where it stood before
            // (it stays while the line or pc stays inside it), so it is
            // left out here: its rows are checked step by step above.
            JVM machine;
            machine.loadimage(program.image.data());
            Trail trail;
            trail.start(machine, source.map);
            TextScreen kept;
            kept.resize(size.first, size.second);
            Panels panels;
            uint64_t steps = 0;
            for (int k = 0; k < 400; ++k) {
                const bool afterstep = k % 17 != 16;
                if (afterstep && k > 0) {
                    machine.step();
                    if (!machine.last.fault) trail.follow(machine, ++steps, true);
                }
                panels.draw(machine, afterstep, &source, trail.panels(), kept);
                TextScreen fresh;
                fresh.resize(size.first, size.second);
                Panels afresh;
                afresh.draw(machine, afterstep, &source, trail.panels(), fresh);
                for (int y = 1; y <= size.second; ++y)
                    for (int x = 1; x <= size.first; ++x) {
                        if (!kept.outer(x, y) || inbox(panels.layout().source, x, y)) continue;
                        ASSERT_EQ(kept.shownch(x, y), fresh.shownch(x, y))
                            << "character at " << x << "," << y << " after " << k << " draws, pc " << machine.pc;
                        ASSERT_EQ(kept.shownattr(x, y), fresh.shownattr(x, y))
                            << "colour at " << x << "," << y << " after " << k << " draws, pc " << machine.pc;
                    }
            }
        }
    }
    console::install(nullptr, nullptr);
}

// After Esc and y the whole screen is cleared, panels and all.
TEST(Panels, TheFinalClearClearsTheWholeScreen) {
    Files files;
    const PanelRun run(files.image, "\\r\\r\\r\\ey", 132, 43);
    for (int y = 1; y <= 43; ++y) ASSERT_EQ(run.trimmed(1, y, 132), "") << "row " << y;
}

void trailofarun(const std::string& image, const std::string& mapfile);

// A run forward hands the trail only its notable steps and its count now and
// then (as the debugger's run does): at every step where it is told its count,
// the calls and the output are those of following every step, and so are
// they at steps reached afterwards from its snapshots.
TEST(Panels, TheTrailOfARunIsTheTrailOfItsSteps) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    // A deep recursion that prints, and a program of bare newlines (print
    // sites where nothing is printed) and longs (printed in two halves).
    const std::string down = downimage(dir, 120);
    const std::string lines = javaimage(dir, "Blank", "public class Blank {\n"
                                                      "    public static void main(String[] args) {\n"
                                                      "        long v = 1L << 40;\n"
                                                      "        for (int i = 0; i < 200; i++) {\n"
                                                      "            System.out.println();\n"
                                                      "            System.out.println(v + i);\n"
                                                      "        }\n"
                                                      "    }\n"
                                                      "}\n");
    for (const std::string& image : {down, lines}) {
        SCOPED_TRACE(image);
        trailofarun(image, image.substr(0, image.size() - 4) + ".map");
    }
}

void trailofarun(const std::string& image, const std::string& mapfile) {
    std::ifstream in(image, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), static_cast<size_t>(IMAGESIZE));
    const LoadedMap map = loadmap(mapfile, true, bytes.data(), IMAGESIZE);
    ASSERT_TRUE(map.info);
    JVM machine;
    machine.loadimage(bytes.data());
    machine.drawing = false;
    Trail every, run;
    every.start(machine, &*map.info);
    run.start(machine, &*map.info);
    std::mt19937 random(11);
    std::vector<uint64_t> samples;
    uint64_t notable = 0, told = 0;
    for (uint64_t step = 1; step <= 300000; ++step) {
        machine.step();
        ASSERT_FALSE(machine.last.fault);
        every.follow(machine, step, true);
        if (run.notable(machine.last)) {
            run.noted(machine, step);
            ++notable;
        } else if ((step & 4095) == 0 || random() % 5000 == 0) {
            run.caughtup(machine, step);
        } else {
            continue;
        }
        ++told;
        ASSERT_EQ(run.step(), step);
        ASSERT_EQ(run.calls(), every.calls()) << "step " << step;
        ASSERT_EQ(run.droppedcalls(), every.droppedcalls()) << "step " << step;
        ASSERT_EQ(std::string(run.output()), std::string(every.output())) << "step " << step;
        if (told % 10 == 0) samples.push_back(step);
    }
    // Some steps were notable (the calls, the returns, the prints), far from all.
    EXPECT_GT(notable, 400u);
    EXPECT_LT(notable, 300000u / 10);
    EXPECT_GT(told, notable);
    ASSERT_GT(samples.size(), 10u);
    // Back to earlier steps, from the run's snapshots, against a trail that
    // followed every step to them.
    std::shuffle(samples.begin(), samples.end(), random);
    samples.resize(30);
    for (uint64_t step : samples) {
        JVM at;
        at.loadimage(bytes.data());
        at.drawing = false;
        Trail fresh;
        fresh.start(at, &*map.info);
        for (uint64_t s = 1; s <= step; ++s) {
            at.step();
            fresh.follow(at, s, true);
        }
        run.follow(at, step, false);
        ASSERT_EQ(run.calls(), fresh.calls()) << "step " << step;
        ASSERT_EQ(std::string(run.output()), std::string(fresh.output())) << "step " << step;
    }
}

}  // namespace
