// The source files' text that a debug map carries or names: through the
// writer and back, an old map without it, each file read once within the
// bounds whatever the map says, names that leave the map's and the image's
// folders ignored with a warning, and names beyond ASCII drawn as the
// characters they are (a javac program copied away from its .java, on row 4
// and in the panels at 132x43, in every dump).
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "assembler.h"
#include "debugger.h"
#include "dump.h"
#include "imagehash.h"
#include "mapfile.h"
#include "mapwriter.h"
#include "panels.h"
#include "session.h"
#include "sourcefiles.h"
#include "testlib.h"

namespace fs = std::filesystem;

namespace {

const Bytes zeros(IMAGESIZE, 0);
const std::string zerohash = imagehash(zeros.data(), zeros.size());

std::string mapwith(const std::string& members) {
    return R"({"format": "jvmstep-map", "version": 1, "image": ")" + zerohash + "\", " + members + "}";
}

DebugInfo parsed(const std::string& text) {
    DebugInfo info;
    std::string why;
    EXPECT_TRUE(parsemap(text, zerohash, IMAGESIZE, info, why)) << why << "\n" << text.substr(0, 300);
    return info;
}

TEST(MapSources, CellsAreCharactersOfThePcSet) {
    const struct {
        std::string text;
        std::vector<uint8_t> cells;
    } cases[] = {
        {"ab 1", {'a', 'b', ' ', '1'}},
        {"Gr\xC3\xB6\xC3\x9F" "e", {'G', 'r', 0x94, 0xE1, 'e'}},  // ö and ß are PC characters
        {"l\xC3\xA4nge", {'l', 0x84, 'n', 'g', 'e'}},
        {"\xE2\x82\xAC", {'?'}},                                  // the euro sign is not
        {"\xF0\x9F\x98\x80", {'?'}},                              // nor is an emoji: one cell
        {"\xC2\x85", {'?'}},                                      // a C1 control
        {"\xE2\x86\x92", {26}},                                   // the arrow is code 26
        // Bytes that are no UTF-8 are the screen's own codes, as they were.
        {"\x1A\xC4\xC4\xFF", {26, 0xC4, 0xC4, 0xFF}},
        {"\xC3", {0xC3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        uint8_t cells[16];
        const int n = pccells(c.text, cells, 16);
        EXPECT_EQ(std::vector<uint8_t>(cells, cells + n), c.cells);
        EXPECT_EQ(pccount(c.text), static_cast<int>(c.cells.size()));
    }
    uint8_t two[2];
    EXPECT_EQ(pccells("\xC3\xB6\xC3\xB6\xC3\xB6", two, 2), 3) << "counted past the room";
    EXPECT_EQ(two[1], 0x94);
}

// What the writer puts in `sources` the reader gives back: tabs, line ends,
// quotes and characters beyond ASCII as they are, a byte that is not UTF-8
// as '?', a file without text as null. A map without the member (as every
// map before it) reads with no texts.
TEST(MapSources, TextGoesThroughTheWriterAndBack) {
    DebugInfo map;
    map.files = {"Gr\xC3\xB6\xC3\x9F" "e.java", "Lib.java", "x.jsm"};
    map.sources = {std::string("class A {\r\n\t\"m\\a\xC3\x9F\"\n}\x01\n"), std::nullopt, std::string("bad \xFF\n")};
    const std::string text = writemap(map, zeros.data());
    EXPECT_NE(text.find(R"("class A {\r\n\t\"m\\a)" "\xC3\x9F" R"(\"\n}\u0001\n")"), std::string::npos) << text;
    const DebugInfo back = parsed(text);
    ASSERT_EQ(back.sources.size(), 3u);
    EXPECT_EQ(back.sources[0], map.sources[0]);
    EXPECT_FALSE(back.sources[1].has_value());
    EXPECT_EQ(back.sources[2], std::string("bad ?\n"));

    // Fewer entries than files: the rest have none. No member: no texts.
    EXPECT_EQ(parsed(mapwith(R"("files": ["A.java", "B.java"], "sources": ["x"])")).sources.size(), 2u);
    EXPECT_TRUE(parsed(mapwith(R"("files": ["A.java"])")).sources.empty());
    DebugInfo none;
    none.files = {"A.java"};
    EXPECT_EQ(writemap(none, zeros.data()).find("sources"), std::string::npos);

    // Lines as the view draws them: a tab a blank, a control character (C0
    // or C1) and a byte that is no UTF-8 a '?', every other character kept.
    EXPECT_EQ(sourcelines("a\xC2\x85" "b\xC3\xA4\t\x7F\xE2\x82\xAC\xC3\r\n\n"),
              (std::vector<std::string>{"a?b\xC3\xA4 ?\xE2\x82\xAC?", ""}));

    // The texts are what the view shows: from the map, not from the disk.
    TempDir dir;
    dir.file("Lib.java", Bytes{'o', 'n', ' ', 'd', 'i', 's', 'k', '\n'});
    std::string warning;
    const SourceInfo source = loadsources(back, {dir.path + "/"}, warning);
    EXPECT_EQ(warning, "");
    ASSERT_NE(source.lines(0), nullptr);
    EXPECT_EQ(*source.lines(0), (std::vector<std::string>{"class A {", " \"m\\a\xC3\x9F\"", "}?"}));
    ASSERT_NE(source.lines(1), nullptr);
    EXPECT_EQ(*source.lines(1), (std::vector<std::string>{"on disk"}));

    // A map the texts would make larger than a reader takes goes without them.
    DebugInfo large;
    for (int i = 0; i < 5; ++i) {
        large.files.push_back("F" + std::to_string(i) + ".java");
        large.sources.emplace_back(std::string(1u << 20, 'x'));
    }
    const std::string without = writemap(large, zeros.data());
    EXPECT_EQ(without.find("sources"), std::string::npos);
    EXPECT_TRUE(parsed(without).sources.empty());
}

// jvmstep-asm puts an assembly source's text in the map: the image shows its
// lines in a folder without the source.
TEST(MapSources, AnAssembledImageShowsItsSourceWithoutIt) {
    TempDir dir;
    fs::create_directories(dir.path + "/out");
    const std::string source = "; a loop\n  sipush 7   ; seven\nhere: goto here\n";
    const std::string path = dir.file("prog.jsm", Bytes(source.begin(), source.end()));
    const Outcome a = runcommand(JVMSTEP_ASM, {path, "-o", dir.path + "/out/prog.img"});
    ASSERT_EQ(a.status, 0) << a.err;
    fs::remove(path);
    const Outcome run = runjvmstep({"--keys", "\\r", "--extended", "--screen", dir.path + "/out/prog.img"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("-- prog.jsm:3  here: goto here --"), std::string::npos) << run.out;
}

// A map that names one large file 15000 times (and by other names that
// reach it): read once, one text shared; the run holds what one file takes.
TEST(MapSources, AFileNamedThousandsOfTimesIsReadOnce) {
    TempDir dir;
    const Assembly program = assemble("loop: goto loop\n");
    ASSERT_TRUE(program.ok());
    const std::string image = dir.file("prog.img", program.image);
    dir.file("nl", Bytes(1u << 20, '\n'));
    ASSERT_EQ(::link((dir.path + "/nl").c_str(), (dir.path + "/hard").c_str()), 0);
    std::string files = R"("./nl", "hard")";
    for (int i = 0; i < 14998; ++i) files += ", \"nl\"";
    const std::string text = R"({"format": "jvmstep-map", "version": 1, "image": ")" +
                             imagehash(program.image.data(), IMAGESIZE) + R"(", "files": [)" + files +
                             R"(], "lines": [[0, 2, 14999, 1000000]]})";
    ASSERT_LT(text.size(), 100000u);
    dir.file("prog.map", Bytes(text.begin(), text.end()));
    DebugInfo map;
    std::string why, warning;
    ASSERT_TRUE(parsemap(text, imagehash(program.image.data(), IMAGESIZE), IMAGESIZE, map, why)) << why;
    ASSERT_EQ(map.files.size(), 15000u);
    const SourceInfo source = loadsources(map, {dir.path + "/"}, warning);
    EXPECT_EQ(warning, "");
    EXPECT_EQ(source.text.size(), 1u);
    for (size_t i = 0; i < map.files.size(); ++i) ASSERT_EQ(source.lines(i), &source.text[0]) << i;
    EXPECT_EQ(source.text[0].size(), 1u << 20);

    // The whole program holds one text: its largest resident size stays
    // far below what a text for each entry would take (each is 1 MiB and a
    // million lines; a hundred of them passed 3 GB). This test process
    // waits for no other child.
    const Outcome run = runjvmstep({"--keys", "\\r\\r", "--extended", "--size", "132x43", "--screen", image});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("-- nl:1000000 --"), std::string::npos) << run.out.substr(0, 2000);
    struct rusage usage;
    ASSERT_EQ(::getrusage(RUSAGE_CHILDREN, &usage), 0);
    EXPECT_LT(usage.ru_maxrss, 400L * 1024) << "KiB at most";
}

// Whatever texts a map makes the program hold are bounded: files past the
// bounds go without text, and the warning says why.
TEST(MapSources, TheTextsHeldAreBounded) {
    TempDir dir;
    DebugInfo map;
    for (int i = 0; i < 6; ++i) {
        const std::string name = "F" + std::to_string(i) + ".java";
        dir.file(name, Bytes(static_cast<size_t>(SOURCEMAXBYTES) - 1, static_cast<uint8_t>('a' + i)));
        map.files.push_back(name);
    }
    std::string warning;
    SourceInfo source = loadsources(map, {dir.path + "/"}, warning);
    EXPECT_EQ(source.text.size(), 4u);
    EXPECT_NE(source.lines(3), nullptr);
    EXPECT_EQ(source.lines(4), nullptr);
    EXPECT_EQ(source.lines(5), nullptr);
    EXPECT_EQ(warning, "ignoring source file 'F4.java': the map's source files would hold more than 4194304 bytes "
                       "or 1048576 lines (and 1 more)");

    // Lines: a file of a million line ends fits once, not twice.
    DebugInfo lines;
    dir.file("a.nl", Bytes(static_cast<size_t>(SOURCESMAXLINES), '\n'));
    dir.file("b.nl", Bytes(static_cast<size_t>(SOURCESMAXLINES), '\n'));
    lines.files = {"a.nl", "b.nl"};
    source = loadsources(lines, {dir.path + "/"}, warning);
    EXPECT_NE(source.lines(0), nullptr);
    EXPECT_EQ(source.lines(1), nullptr);
    EXPECT_EQ(warning.rfind("ignoring source file 'b.nl': ", 0), 0u) << warning;

    // Larger than a source file may be: no text, as before, and no warning.
    DebugInfo big;
    dir.file("Big.java", Bytes(static_cast<size_t>(SOURCEMAXBYTES) + 1, 'x'));
    big.files = {"Big.java"};
    source = loadsources(big, {dir.path + "/"}, warning);
    EXPECT_EQ(source.lines(0), nullptr);
    EXPECT_EQ(warning, "");
}

// A name that is absolute or climbs out with ".." is not opened: the map's
// folder and the image's are the only places looked in. With the text in
// the map, the name is only a name.
TEST(MapSources, PathsThatLeaveTheFoldersAreIgnoredWithAWarning) {
    TempDir dir;
    fs::create_directories(dir.path + "/maps/sub");
    dir.file("secret.java", Bytes{'s', 'e', 'c', 'r', 'e', 't', '\n'});
    dir.file("maps/sub/In.java", Bytes{'i', 'n', '\n'});
    const std::string folder = dir.path + "/maps/";
    const struct {
        std::string name;
        bool shown;
    } cases[] = {
        {"../secret.java", false},
        {dir.path + "/secret.java", false},
        {"/etc/passwd", false},
        {"sub/../../secret.java", false},
        {"sub/..", false},
        {"..", false},
        {"sub/In.java", true},
        {"./sub/In.java", true},
        {"..in.java", true},  // a name that only begins with two dots stays inside
    };
    dir.file("maps/..in.java", Bytes{'d', 'o', 't', 's', '\n'});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DebugInfo map;
        map.files = {c.name};
        std::string warning;
        const SourceInfo source = loadsources(map, {folder, dir.path + "/"}, warning);
        EXPECT_EQ(source.lines(0) != nullptr, c.shown);
        EXPECT_EQ(warning, c.shown ? "" : "ignoring source file '" + c.name + "': it is outside the map's and the image's folders");
        // The same name with its text in the map: shown, nothing opened.
        map.sources = {std::string("from the map\n")};
        const SourceInfo carried = loadsources(map, {folder}, warning);
        EXPECT_EQ(warning, "");
        ASSERT_NE(carried.lines(0), nullptr);
        EXPECT_EQ(*carried.lines(0), std::vector<std::string>{"from the map"});
    }

    // A session says so on standard error and on the extended view's status row.
    const Assembly program = assemble("loop: goto loop\n");
    ASSERT_TRUE(program.ok());
    const std::string image = dir.file("maps/prog.img", program.image);
    const std::string text = R"({"format": "jvmstep-map", "version": 1, "image": ")" +
                             imagehash(program.image.data(), IMAGESIZE) +
                             R"(", "files": ["../secret.java"], "lines": [[0, 2, 0, 1]]})";
    dir.file("maps/prog.map", Bytes(text.begin(), text.end()));
    const Outcome run = runjvmstep({"--keys", "", "--extended", "--size", "132x43", "--screen", image});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "jvmstep: ignoring source file '../secret.java': it is outside the map's and the image's folders\n");
    EXPECT_EQ(run.out.find("secret\n"), std::string::npos);
    EXPECT_NE(run.out.find("Ignoring source file '../secret.java': it is outside"), std::string::npos) << run.out;
}

// ------------------------------------------------------ names beyond ASCII

const std::string JAVAC = "/usr/bin/javac";
const std::string grosse = "Gr\xC3\xB6\xC3\x9F" "e";  // Größe

const std::string grossejava = "public class Gr\xC3\xB6\xC3\x9F" "e {\n"
                               "    static int ma\xC3\x9F(int l\xC3\xA4nge) {\n"
                               "        int fl\xC3\xA4" "che = l\xC3\xA4nge * l\xC3\xA4nge;\n"
                               "        return fl\xC3\xA4" "che;\n"
                               "    }\n"
                               "\n"
                               "    public static void main(String[] args) {\n"
                               "        int gr\xC3\xB6\xC3\x9F" "e = ma\xC3\x9F(7);\n"
                               "        System.out.println(gr\xC3\xB6\xC3\x9F" "e);\n"
                               "    }\n"
                               "}\n";

// One scripted run in this process at a size, as main runs it.
using Shown = ExtendedSession;

// javac -d out Größe.java, translated where javac ran, and the image and its
// map copied into another folder without the .java: the program shows there.
TEST(MapSources, NamesBeyondAsciiAreDrawnAsTheirCharacters) {
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    dir.file(grosse + ".java", Bytes(grossejava.begin(), grossejava.end()));
    const Outcome c = runcommand(JAVAC, {"-g", "-encoding", "UTF-8", "-d", dir.path + "/out", dir.path + "/" + grosse + ".java"});
    ASSERT_EQ(c.status, 0) << c.err;
    const Outcome a = runcommand("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" out/" + grosse + ".class -o out/g.img",
                                             JVMSTEP_ASM, dir.path});
    ASSERT_EQ(a.status, 0) << a.err;
    // --source finds the .java there too: its lines are the comments.
    const Outcome s = runcommand("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" out/" + grosse + ".class --source",
                                             JVMSTEP_ASM, dir.path});
    EXPECT_NE(s.out.find("int fl\xC3\xA4" "che = l\xC3\xA4nge * l\xC3\xA4nge;"), std::string::npos) << s.out;
    fs::create_directories(dir.path + "/copy");
    fs::copy_file(dir.path + "/out/g.img", dir.path + "/copy/g.img");
    fs::copy_file(dir.path + "/out/g.map", dir.path + "/copy/g.map");
    const std::string image = dir.path + "/copy/g.img";

    // Step 9: in maß, at its line 3. Row 4 and the source panel, cell for
    // cell: FILE:LINE in its colour to its last character, the current
    // line's text and its mark.
    const std::string line3 = "int fl\xC3\xA4" "che = l\xC3\xA4nge * l\xC3\xA4nge;";
    for (const int rows : {25, 43}) {
        SCOPED_TRACE(rows);
        const Shown run(image, "\\r\\r\\r\\r\\r\\r\\r\\r\\r", rows == 25 ? 80 : 132, rows);
        std::string row4 = "-- " + grosse + ".java:3  " + line3 + " ";
        row4 += std::string(80 - 3 - 12 - 2 - 27 - 1, '-');  // 12 and 27 characters, more bytes
        EXPECT_EQ(run.at(1, 4, 80), row4);
        for (int x = 3; x <= 80; ++x) {
            const int want = x <= 15 ? extended::SOURCE : x <= 15 + 2 + 27 + 1 ? extended::SOURCETEXT
                                                                           : run.screen.attrat(x, 4);
            EXPECT_EQ(run.screen.attrat(x, 4), want) << "colour at column " << x;
        }
        EXPECT_EQ(run.trimmed(1, 22, 80), "ILOAD 32 pushed 7 from l\xC3\xA4nge (5032..5035)");
        if (rows == 25) continue;
        const PanelLayout l = run.debugger.shownlayout();
        const PanelBox& p = l.source;
        EXPECT_EQ(run.trimmed(p.x, p.y, p.w), "-- " + grosse + ".java:3 " + std::string(static_cast<size_t>(p.w - 16), '-'));
        const std::string want[] = {
            "  1  public class " + grosse + " {",
            "  2      static int ma\xC3\x9F(int l\xC3\xA4nge) {",
            "  3\xE2\x86\x92         " + line3,
            "  4          return fl\xC3\xA4" "che;",
        };
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(run.trimmed(p.x, p.y + 1 + i, p.w), want[i]);
            // The current line's text, to its last character, in its colour.
            if (i != 2) continue;
            for (int x = p.x + 5; x < p.x + 5 + 8 + 27; ++x)
                EXPECT_EQ(run.screen.shownattr(x, p.y + 3), panel::CURRENT) << "column " << x;
        }
        // The locals by name, their types in one column after the longest
        // name counted by character.
        const int y = l.locals.y + 1;
        const std::string first = run.at(l.locals.x, y, l.locals.w), second = run.at(l.locals.x, y + 1, l.locals.w);
        // Only the live ones: fläche's life starts with the store after
        // this line's product.
        EXPECT_EQ(first.rfind("l\xC3\xA4nge  int  7 ", 0), 0u) << first;
        EXPECT_EQ(second.find_first_not_of(' '), std::string::npos) << second;
        EXPECT_EQ(run.trimmed(l.calls.x, l.calls.y + 1, l.calls.w), "ma\xC3\x9F  " + grosse + ".java:3");
    }

    // The status row names the file as it is, its columns counted by
    // character.
    const Shown breakpoint(image, "K" + grosse + ".java:4\\r", 80, 25);
    EXPECT_EQ(breakpoint.at(1, 23, 80), "Step 0 | 1 breakpoint | 0 watches | Breakpoint set at 37 (line 4 of " + grosse +
                                            ".java) ");

    // The dumps carry the characters.
    for (const char* format : {"--screen=text", "--screen=json", "--screen=html", "--screen=svg"}) {
        SCOPED_TRACE(format);
        const Outcome run = runjvmstep({"--keys", "\\r\\r\\r\\r\\r\\r\\r\\r\\r", "--extended", "--size", "132x43", format, image});
        EXPECT_EQ(run.status, 0) << run.err;
        // (SVG places each word on its own.)
        EXPECT_NE(run.out.find("ma\xC3\x9F(int"), std::string::npos);
        EXPECT_NE(run.out.find("l\xC3\xA4nge)"), std::string::npos);
        EXPECT_NE(run.out.find(grosse + ".java:3"), std::string::npos);
    }
    EXPECT_EQ(runjvmstep({"--output", image}).out, "49\n");
}

}  // namespace
