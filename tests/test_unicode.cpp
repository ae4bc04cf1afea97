// Names and source text in any script: a cell holds the character a UTF-8
// text has, its PC code where the PC set has it (so that a screen the PC set
// can show is the same cells as ever) and its code point otherwise; a
// character that cannot take one cell is a '?'. The cells of a table of
// characters, then a javac program with names in Cyrillic, Greek and German
// stepped in the extended view, cell for cell on row 4, the narration, the
// status row and the panels at 132x43, in the model and in the text and
// JSON dumps.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "debugger.h"
#include "dump.h"
#include "panels.h"
#include "session.h"
#include "testlib.h"

namespace fs = std::filesystem;

namespace {

// The cell of a character the PC set lacks.
constexpr ScreenCell cellof(char32_t c) { return static_cast<ScreenCell>(c < 256 ? TextScreen::LATIN1CELL + c : c); }

TEST(Unicode, CellsOfCharacters) {
    struct Case {
        const char* text;
        std::vector<ScreenCell> cells;
    };
    const Case cases[] = {
        {"ab", {'a', 'b'}},
        {"\xC3\xB6\xC3\x9F", {0x94, 0xE1}},                    // ö ß: their PC codes
        {"\xCE\xB1\xCE\xBC", {0xE0, cellof(0x3BC)}},              // α is a PC character, μ is not (µ is)
        {"\xC2\xB5", {0xE6}},                                  // the micro sign µ
        {"\xD0\x9F\xD1\x80", {cellof(0x41F), cellof(0x440)}},          // Пр
        {"\xC3\x80", {cellof(0xC0)}},                              // À: Latin-1, not the PC's code 0xC0
        {"\xE2\x82\xAC", {cellof(0x20AC)}},                        // €
        {"?", {'?'}},
        {"\xE5\x90\x8D", {'?'}},                               // 名 takes two columns
        {"\xEF\xBC\xA1", {'?'}},                               // a fullwidth A
        {"\xF0\x9F\x98\x80", {'?'}},                           // an emoji, beyond the BMP
        {"\xF0\x9D\x90\x80", {'?'}},                           // beyond the BMP though one column
        {"e\xCC\x81", {'e', '?'}},                             // a combining accent takes none
        {"\xE2\x80\x8B", {'?'}},                               // a zero-width space
        {"\xEE\x80\x80", {'?'}},                               // private use
        {"\xC2\x85", {'?'}},                                   // a C1 control
        {"\xC2\xA0", {0xFF}},                                  // the no-break space the PC set has
        {"\xFF\xC3", {0xFF, 0xC3}},                            // bytes that are no UTF-8: their own
        {"\xED\xA0\x80", {0xED, 0xA0, 0x80}},                  // a surrogate's bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ScreenCell cells[8] = {};
        const int n = unicells(c.text, cells, 8);
        ASSERT_EQ(n, static_cast<int>(c.cells.size()));
        EXPECT_EQ(std::vector<ScreenCell>(cells, cells + n), c.cells);
        // As many cells as pccells() makes, and the same where the PC set has it.
        uint8_t pc[8] = {};
        ASSERT_EQ(pccells(c.text, pc, 8), n);
        for (int i = 0; i < n; ++i)
            if (cells[i] < 256) {
                EXPECT_EQ(cells[i], pc[i]) << i;
            }
    }
    // What a cell shows: a code point as itself, a PC code as the PC draws it.
    EXPECT_EQ(cellchar(cellof(0x41F)), U'\u041F');
    EXPECT_EQ(cellchar(cellof(0xC0)), U'\u00C0');
    EXPECT_EQ(cellchar(0xC0), U'\u2514');
    EXPECT_EQ(cellchar(26), U'\u2192');
    ScreenCell two[2];
    EXPECT_EQ(unicells("\xD0\x9F\xD0\x9F\xD0\x9F", two, 2), 3) << "counted past the room";
}

const std::string JAVAC = "/usr/bin/javac";

const std::string privetjava =
    "public class Привет {\n"
    "    static int площадь(int ширина, int höhe) {\n"
    "        int εμβαδόν = ширина * höhe; // € 名前\n"
    "        return εμβαδόν;\n"
    "    }\n"
    "\n"
    "    public static void main(String[] args) {\n"
    "        int größe = площадь(6, 7);\n"
    "        System.out.println(größe);\n"
    "    }\n"
    "}\n";

// One scripted run in this process at a size, in the extended view.
using Shown = ExtendedSession;

std::string dashes(int n) { return std::string(static_cast<size_t>(n), '-'); }

TEST(Unicode, NamesInCyrillicGreekAndGermanAreTheirCharacters) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    dir.file("Привет.java", Bytes(privetjava.begin(), privetjava.end()));
    const Outcome c = runcommand(JAVAC, {"-g", "-encoding", "UTF-8", "-d", dir.path + "/out", dir.path + "/Привет.java"});
    ASSERT_EQ(c.status, 0) << c.err;
    // Translated where javac ran, which is where the map finds the source.
    const Outcome a = runcommand("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" out/Привет.class -o out/p.img", JVMSTEP_ASM,
                                             dir.path});
    ASSERT_EQ(a.status, 0) << a.err;
    const std::string image = dir.path + "/out/p.img";
    const std::string keys = "\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r\\r";  // ILOAD of ширина in площадь, line 3

    // Row 4: 80 cells, a character each; the two ideographs a '?' each.
    const std::string line3 = "int εμβαδόν = ширина * höhe; // € ??";
    const std::string row4 = "-- Привет.java:3  " + line3 + " " + dashes(25);
    for (const int rows : {25, 43}) {
        SCOPED_TRACE(rows);
        const int cols = rows == 25 ? 80 : 132;
        const Shown run(image, keys, cols, rows);
        EXPECT_EQ(run.at(1, 4, 80), row4);
        // The cells themselves: a PC code where the PC set has the character.
        const struct {
            int x;
            ScreenCell cell;
        } cells[] = {{4, cellof(0x41F)}, {9, cellof(0x442)}, {10, '.'}, {23, 0xEE}, {24, cellof(0x3BC)}, {26, 0xE0},
                     {28, cellof(0x3CC)}, {43, 0x94}, {51, cellof(0x20AC)}, {53, '?'}, {54, '?'}, {55, ' '}, {56, '-'}};
        for (const auto& cell : cells) EXPECT_EQ(run.screen.shownch(cell.x, 4), cell.cell) << "column " << cell.x;
        for (int x = 3; x <= 16; ++x) EXPECT_EQ(run.screen.attrat(x, 4), extended::SOURCE) << "column " << x;
        for (int x = 17; x <= 55; ++x) EXPECT_EQ(run.screen.attrat(x, 4), extended::SOURCETEXT) << "column " << x;
        EXPECT_EQ(run.at(1, 22, 80), "ILOAD 32 pushed 6 from ширина (5032..5035)" + std::string(38, ' '));
        EXPECT_EQ(run.screen.shownch(24, 22), cellof(0x448));
        if (rows == 25) {
            // An image's name beyond ASCII on row 25: a cell a character,
            // centred by its characters.
            const std::string named = dir.path + "/out/площадь.img";
            fs::copy_file(image, named, fs::copy_options::overwrite_existing);
            const Shown shown(named, "", 80, 25);
            const int length = static_cast<int>(pccount(named));
            EXPECT_EQ(shown.at(40 - length / 2, 25, length), named);
            continue;
        }

        // The panels, a character a cell: the source lines, the locals in
        // their columns, the calls.
        const PanelLayout l = run.debugger.shownlayout();
        const PanelBox& p = l.source;
        EXPECT_EQ(run.at(p.x, p.y, p.w), "-- Привет.java:3 " + dashes(p.w - 17));
        const std::string want[] = {
            "  1  public class Привет {",
            "  2      static int площадь(int ширина, int höhe) {",
            "  3\u2192         " + line3,
            "  4          return εμβαδόν;",
        };
        for (int i = 0; i < 4; ++i) EXPECT_EQ(run.trimmed(p.x, p.y + 1 + i, p.w), want[i]);
        EXPECT_EQ(run.at(l.locals.x, l.locals.y, l.locals.w), "-- Locals of площадь " + dashes(l.locals.w - 21));
        const std::string first = run.at(l.locals.x, l.locals.y + 1, l.locals.w);
        const std::string second = run.at(l.locals.x, l.locals.y + 2, l.locals.w);
        EXPECT_EQ(first.rfind("ширина       int  6 ", 0), 0u) << first;
        EXPECT_EQ(second.rfind("höhe         int  7 ", 0), 0u) << second;
        EXPECT_EQ(run.trimmed(l.calls.x, l.calls.y + 1, l.calls.w), "площадь  Привет.java:3");
        EXPECT_EQ(run.trimmed(l.calls.x, l.calls.y + 2, l.calls.w), "main  Привет.java:8");

        // The text and JSON dumps: each row the model's cells, a character each.
        const Outcome text = runjvmstep({"--keys", keys, "--extended", "--size", "132x43", "--screen=text", image});
        ASSERT_EQ(text.status, 0) << text.err;
        const Outcome json = runjvmstep({"--keys", keys, "--extended", "--size", "132x43", "--screen=json", image});
        ASSERT_EQ(json.status, 0) << json.err;
        Screen parsed;
        // (parse() wants the 25 rows of an 80x25 dump: it takes all 43
        // apart, and then says the count is not that.)
        parsed.parse(json.out);
        ASSERT_EQ(parsed.text.size(), 43u);
        ASSERT_EQ(parsed.attr.size(), 43u);
        size_t at = 0;
        for (int y = 1; y <= 43; ++y) {
            const size_t end = text.out.find('\n', at);
            ASSERT_NE(end, std::string::npos);
            const std::string row = run.at(1, y, 132);
            EXPECT_EQ(text.out.substr(at, end - at), row) << "text row " << y;
            EXPECT_EQ(parsed.text[static_cast<size_t>(y - 1)], row) << "JSON row " << y;
            at = end + 1;
        }
    }

    // The status row names the file as it is, its columns counted by
    // character.
    const Shown breakpoint(image, "KПривет.java:4\\r", 80, 25);
    // 80 characters, in more bytes: a row that fits is not cut.
    EXPECT_EQ(breakpoint.at(1, 23, 80), "Step 0 | 1 breakpoint | 0 watches | Breakpoint set at 42 (line 4 of Привет.java)");
    EXPECT_EQ(breakpoint.screen.shownch(69, 23), cellof(0x41F));
    EXPECT_EQ(runjvmstep({"--output", image}).out, "42\n");
}

}  // namespace
