// What the extended view and the debugger show from a debug map, on a small
// assembled program with a map and a source file made by hand: the source
// line of pc over the rule of row 4 (at 80x25 and as an 80x24 terminal shows
// the screen), the narration with the map's names, and P's page of the
// program's output (against --output), which goes away leaving the screen
// as it was. Without a map, and in the classic view, nothing of it shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assembler.h"
#include "debugger.h"
#include "dump.h"
#include "imagehash.h"
#include "mapfile.h"
#include "session.h"
#include "testlib.h"

namespace {

const std::string longline =
    "    int a = 1, b = 2, c = 3, d = 4, e = 5, f = 6, g = 7, h = 8, i = 9, j = 10, k = 11;";

// Line 6 holds a tab (a blank on screen) and a control byte ('?').
const std::string javasource = std::string("class Prog {\n  static void main() {\n    int count = 7;\r\n") +
                               "    count++;\n    System.out.println(count);\n    twice();\t// \x01 here\n" +
                               longline + "\n";

// The map of countprogram (its routine twice named as code the translation
// added), or with `lines` alone.
std::string mapfor(const Bytes& image, const char* lines = nullptr) {
    const std::string head = R"({"format": "jvmstep-map", "version": 1, "image": ")" +
                             imagehash(image.data(), image.size()) + R"(", "files": ["Prog.java"], )";
    if (lines) return head + "\"lines\": " + lines + "}";
    return head + R"("lines": [[0, 4, 0, 3], [5, 7, 0, 4], [8, 10, 0, 5], [11, 13, 0, 6], [14, 16, 0, 7], [17, 21, 0, 40]],
  "methods": [{"class": "Prog", "name": "main", "descriptor": "()V", "entry": 0, "code": [0, 16],
               "locals": [5000, 5007], "return": null},
              {"class": "Prog", "name": "twice", "descriptor": "()V", "entry": 17, "code": [17, 21],
               "locals": null, "return": 5020}],
  "locals": [{"name": "count", "type": "I", "address": 5004, "live": [5, 16]}],
  "prints": [{"address": 10, "type": "I", "newline": true}],
  "added": [{"code": [17, 21], "name": "twice", "kind": "routine"}]})";
}

// The program as prog.img, its map and Prog.java beside it, each when asked.
struct Files {
    TempDir dir;
    std::string image;
    // printtype: what the map says the print at 10 prints.
    Files(bool withmap = true, bool withsource = true, char printtype = 'I') {
        const Assembly assembly = assemble(countprogram);
        EXPECT_TRUE(assembly.ok());
        image = dir.file("prog.img", assembly.image);
        std::string map = mapfor(assembly.image);
        map[map.find("\"type\": \"I\", \"newline\"") + 9] = printtype;
        if (withmap) dir.file("prog.map", Bytes(map.begin(), map.end()));
        if (withsource) dir.file("Prog.java", Bytes(javasource.begin(), javasource.end()));
    }
};

// One scripted run with the debugger hung in, as main runs it.
struct DebugRun : DebugSession {
    DebugRun(const std::string& path, const std::string& keys, bool extended = true) {
        debugger.extended = extended;
        run(path, keys);
    }
    std::string row(int y) const {
        std::string out;
        for (int x = 1; x <= 80; ++x) pututf8(out, cp437(screen.charat(x, y)));
        return out;
    }
    std::string trimmed(int y) const {
        std::string text = row(y);
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // The rows an 80x24 terminal shows: 1 to 21, the shared row, 24 and 25.
    std::vector<std::string> rows24() const {
        std::vector<std::string> rows;
        for (int y = 1; y <= 21; ++y) rows.push_back(row(y));
        rows.push_back(row(debugger.sharedrow()));
        rows.push_back(row(24));
        rows.push_back(row(25));
        return rows;
    }
};

std::string enters(int n) {
    std::string keys;
    for (int i = 0; i < n; ++i) keys += "\\r";
    return keys;
}

// Row 4 as the rule with `text` from column 3 and dashes elsewhere.
std::string rule(const std::string& text) {
    std::string row = "--" + text;
    row.resize(80, '-');
    return row;
}

// `rows` 25, or 24 for screens of images of different names.
void samescreen(const TextScreen& got, const TextScreen& want, int rows = 25) {
    for (int y = 1; y <= rows; ++y)
        for (int x = 1; x <= 80; ++x) {
            ASSERT_EQ(got.charat(x, y), want.charat(x, y)) << "character at " << x << "," << y;
            ASSERT_EQ(got.attrat(x, y), want.attrat(x, y)) << "colour at " << x << "," << y;
        }
    EXPECT_EQ(got.pos, want.pos);
    EXPECT_EQ(got.cursor_visible, want.cursor_visible);
}

TEST(SourceView, TheSourceLineOfPcOverTheRule) {
    Files files;
    const struct {
        int steps;
        std::string text;  // from column 3
        size_t where;      // its first characters, " FILE:LINE", in the file-and-line colour
    } cases[] = {
        {0, " Prog.java:3  int count = 7; ", 12},  // "\r\n" ends a line as "\n" does
        {2, " Prog.java:4  count++; ", 12},
        {4, " Prog.java:5  System.out.println(count); ", 12},
        {5, " Prog.java:6  twice(); // ? here ", 12},
        {6, " Prog.java:40 ", 13},  // a line the file does not have: FILE:LINE alone
    };
    const DebugRun classic(files.image, "", false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const DebugRun run(files.image, enters(c.steps));
        const std::string row4 = rule(c.text);
        EXPECT_EQ(run.row(4), row4);
        for (int x = 1; x <= 80; ++x) {
            const int i = x - 3;  // into the text
            const int want = i < 0 || i >= static_cast<int>(c.text.size()) ? classic.screen.attrat(x, 4)
                             : i < static_cast<int>(c.where)              ? extended::SOURCE
                                                                          : extended::SOURCETEXT;
            EXPECT_EQ(run.screen.attrat(x, 4), want) << "colour at column " << x;
        }
        // An 80x24 terminal shows row 4 as it is, and the narration.
        const std::vector<std::string> rows = run.rows24();
        ASSERT_EQ(rows.size(), 24u);
        EXPECT_EQ(rows[3], row4);
        if (c.steps > 0) { EXPECT_EQ(rows[21], run.row(22)); }
    }
}

TEST(SourceView, LongLinesAreCutAndNothingShowsWithoutAMapOrInTheClassicView) {
    // A line of 83 characters, its blanks from the left dropped: cut at 76
    // columns with "..." and a blank.
    {
        TempDir dir;
        const Assembly assembly = assemble("halt: goto halt\n");
        ASSERT_TRUE(assembly.ok());
        const std::string image = dir.file("prog.img", assembly.image);
        const std::string map = mapfor(assembly.image, "[[0, 2, 0, 7]]");
        dir.file("prog.map", Bytes(map.begin(), map.end()));
        dir.file("Prog.java", Bytes(javasource.begin(), javasource.end()));
        const DebugRun run(image, "");
        const std::string text = " Prog.java:7  " + longline.substr(4);
        EXPECT_EQ(run.row(4), "--" + text.substr(0, 72) + "... --");
    }
    // Without the source file: FILE:LINE alone.
    {
        Files files(true, false);
        EXPECT_EQ(DebugRun(files.image, "").row(4), rule(" Prog.java:3 "));
    }
    // Without a map the extended view leaves the rule alone; with one, the
    // classic view is exactly the screen without one.
    Files withmap;
    Files nomap(false);
    for (int steps : {0, 3, 6}) {
        SCOPED_TRACE(steps);
        const DebugRun extendednomap(nomap.image, enters(steps));
        EXPECT_EQ(extendednomap.row(4), std::string(80, '-'));
        const DebugRun classicmap(withmap.image, enters(steps), false);
        const DebugRun classicnomap(nomap.image, enters(steps), false);
        samescreen(classicmap.screen, classicnomap.screen, 24);
    }
}

TEST(SourceView, TheNarrationUsesTheMapsNames) {
    Files files;
    Files nomap(false);
    const struct {
        int steps;
        const char* named;    // with the map
        const char* without;  // the same step without one
    } cases[] = {
        {2, "ISTORE 4 moved 7 from the stack into count (5004..5007)",
         "ISTORE 4 moved 7 from the stack into local 4 (5004..5007)"},
        {3, "IINC added 1 to count (5004..5007): 7 became 8", "IINC added 1 to local 4 (5004..5007): 7 became 8"},
        {4, "ILOAD 4 pushed 8 from count (5004..5007)", "ILOAD 4 pushed 8 from local 4 (5004..5007)"},
        {5, "INVOKEKINTERFACE printed the int 8", nullptr},
        {6, nullptr, nullptr},  // the JSR: its own sentence, then the method's name
        {7, nullptr, nullptr},  // in the added code, but the note does not fit
        {8, nullptr, nullptr},  // in the added code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps);
        const DebugRun named(files.image, enters(c.steps));
        const DebugRun plain(nomap.image, enters(c.steps));
        const std::string without = plain.trimmed(22);
        if (c.without) { EXPECT_EQ(without, c.without); }
        if (c.named) { EXPECT_EQ(named.trimmed(22), c.named); }
        if (c.steps == 6) { EXPECT_EQ(named.trimmed(22), without + ": called twice"); }
        if (c.steps == 7) { EXPECT_EQ(named.trimmed(22), without); }
        if (c.steps == 8) { EXPECT_EQ(named.trimmed(22), without + " (translation's own code)"); }
        EXPECT_EQ(named.screen.attrat(1, 22), extended::NARRATION);
    }
}

// A local the map types as a char holds 72, then 73, then 10.
const char* const charprogram = R"(
        sipush 72
        istore 4
        iload 4
        istore 8
        iinc 4 1
        sipush 10
        istore 4
        iload 4
        invokeinterface
halt:   goto halt
)";

// charprogram as chars.img with its map (c at 5004 a char, code at 5008 an
// int, a print site of a char at 19) beside it.
struct CharFiles {
    TempDir dir;
    std::string image;
    CharFiles() {
        const Assembly assembly = assemble(charprogram);
        EXPECT_TRUE(assembly.ok());
        image = dir.file("chars.img", assembly.image);
        const std::string map = R"({"format": "jvmstep-map", "version": 1, "image": ")" +
                                imagehash(assembly.image.data(), assembly.image.size()) +
                                R"(", "files": ["Chars.java"], "lines": [[0, 22, 0, 3]],
  "methods": [{"class": "Chars", "name": "main", "descriptor": "()V", "entry": 0, "code": [0, 22],
               "locals": [5000, 5011], "return": null}],
  "locals": [{"name": "c", "type": "C", "address": 5004, "live": [5, 22]},
             {"name": "code", "type": "I", "address": 5008, "live": [9, 22]}],
  "prints": [{"address": 19, "type": "C"}]})";
        dir.file("chars.map", Bytes(map.begin(), map.end()));
    }
};

// Each narration of a char local's value gives the character and its code,
// as the locals panel shows the character; the same value in an int local,
// or pushed, stays a number.
TEST(SourceView, ACharLocalIsNarratedByItsCharacterAndCode) {
    CharFiles files;
    const char* const narrations[] = {
        "SIPUSH pushed the int 72 (00 00 00 48)",
        "ISTORE 4 moved 'H' (72) from the stack into c (5004..5007)",
        "ILOAD 4 pushed 'H' (72) from c (5004..5007)",
        "ISTORE 8 moved 72 from the stack into code (5008..5011)",
        "IINC added 1 to c (5004..5007): 'H' (72) became 'I' (73)",
        "SIPUSH pushed the int 10 (00 00 00 0A)",
        "ISTORE 4 moved U+000A (10) from the stack into c (5004..5007)",
        "ILOAD 4 pushed U+000A (10) from c (5004..5007)",
        "INVOKEKINTERFACE printed the char U+000A (10)",
    };
    for (size_t n = 0; n < std::size(narrations); ++n) {
        SCOPED_TRACE(n + 1);
        const DebugRun run(files.image, enters(static_cast<int>(n) + 1));
        EXPECT_EQ(run.trimmed(22), narrations[n]);
    }
}

// With a map the trace's narration, text and JSON, is the screen's row 22
// after as many Enters: the map's names, a call's method, the note on the
// translation's own code, a char as its character. The JSON lines have the
// members they had with a map before: the source and the method, no more.
TEST(SourceView, TheTraceNarratesWithTheMapsNamesAsTheScreenDoes) {
    Files count;
    CharFiles chars;
    for (const std::string& image : {count.image, chars.image}) {
        SCOPED_TRACE(image);
        const Outcome text = runjvmstep({"--trace", image});
        const Outcome json = runjvmstep({"--trace=json", image});
        const Outcome barejson = runjvmstep({"--trace=json", "--map", image + ".none", image});
        ASSERT_EQ(text.status, 0) << text.err;
        ASSERT_EQ(json.status, 0) << json.err;
        std::vector<std::string> textlines, jsonlines, barelines;
        for (auto [out, lines] : {std::pair{&text.out, &textlines}, {&json.out, &jsonlines}, {&barejson.out, &barelines}}) {
            std::istringstream in(*out);
            for (std::string l; std::getline(in, l);) lines->push_back(l);
        }
        ASSERT_GE(textlines.size(), 9u);
        ASSERT_EQ(jsonlines.size(), textlines.size());
        ASSERT_EQ(barelines.size(), textlines.size());
        int named = 0;
        // The last line says why the trace ended.
        for (size_t n = 0; n + 1 < textlines.size(); ++n) {
            SCOPED_TRACE(textlines[n]);
            const DebugRun run(image, enters(static_cast<int>(n) + 1));
            const std::string screen = run.trimmed(22);
            ASSERT_FALSE(screen.empty());
            const size_t hash = textlines[n].find("  # ");
            ASSERT_NE(hash, std::string::npos);
            EXPECT_EQ(textlines[n].substr(hash + 4), screen);
            const std::string key = ", \"narration\": \"";
            const size_t at = jsonlines[n].find(key);
            ASSERT_NE(at, std::string::npos);
            EXPECT_EQ(jsonlines[n].substr(at + key.size()), screen + "\"}");
            // The same members as without the map, but for its two.
            const auto members = [](const std::string& line) {
                std::string names;
                bool quoted = false;
                for (size_t i = 0; i + 2 < line.size(); ++i) {
                    if (line[i] == '\\') ++i;
                    else if (line[i] == '"') quoted = !quoted;
                    if (!quoted && line.compare(i, 2, ": ") == 0) {
                        const size_t open = line.rfind('"', i - 2);
                        names += line.substr(open, i - open) + " ";
                    }
                }
                return names;
            };
            std::string mapped = members(barelines[n]);
            mapped.insert(mapped.find("\"narration\""), "\"source\" \"method\" ");
            EXPECT_EQ(members(jsonlines[n]), mapped);
            named += screen.find("local ") == std::string::npos && screen.find(" (50") != std::string::npos;
        }
        EXPECT_GE(named, 3);
    }
}

// A long's and a double's second half is narrated with the print before it
// however the step is reached: by Enters, by J, by a step back (B) and by a
// run back to a breakpoint (U), row 22 says what the trace says.
//   0: sipush 55, 3: print (I), 4: nop   5: ldc2_w 0 (the double 1157.625), 8: print (D high), 9: print (D low)
//  10: ldc2_w 8 (the long -5000000000), 13: print (J high), 14: print (J low)
//  15: ldc2_w 0, 18: print (no site), 19: print (D low, after no high half), 20: goto 20
TEST(SourceView, TheSecondHalfOfALongOrDoubleReadsAsInTheTraceHoweverItIsReached) {
    TempDir dir;
    Bytes b = hex("11 00 37 B9 00 14 00 00 B9 B9 14 00 08 B9 B9 14 00 00 B9 B9 A7 00 14");
    b.resize(IMAGESIZE, 0);
    const Bytes pool = hex("40 92 16 80 00 00 00 00  FF FF FF FE D5 FA 0E 00");
    std::copy(pool.begin(), pool.end(), b.begin() + POOLBASE);
    const std::string image = dir.file("halves.img", b);
    const std::string map = R"({"format": "jvmstep-map", "version": 1, "image": ")" + imagehash(b.data(), b.size()) +
                            R"(", "files": ["Halves.java"], "lines": [[0, 22, 0, 3]],
  "prints": [{"address": 3, "type": "I", "newline": true},
             {"address": 8, "type": "D", "half": "high"}, {"address": 9, "type": "D", "half": "low"},
             {"address": 13, "type": "J", "half": "high"}, {"address": 14, "type": "J", "half": "low"},
             {"address": 19, "type": "D", "half": "low"}]})";
    dir.file("halves.map", Bytes(map.begin(), map.end()));
    const Outcome trace = runjvmstep({"--trace", image});
    ASSERT_EQ(trace.status, 0) << trace.err;
    std::vector<std::string> narrations;
    std::istringstream in(trace.out);
    for (std::string l; std::getline(in, l);) {
        const size_t hash = l.find("  # ");
        if (hash != std::string::npos) narrations.push_back(l.substr(hash + 4));
    }
    ASSERT_EQ(narrations.size(), 13u);
    EXPECT_EQ(narrations[5], "INVOKEKINTERFACE printed the double 1157.625");
    EXPECT_EQ(narrations[8], "INVOKEKINTERFACE printed the long -5000000000");
    EXPECT_EQ(narrations[11], "INVOKEKINTERFACE printed the second half of a double (00 00 00 00)");
    for (size_t n = 1; n <= 12; ++n) {
        SCOPED_TRACE(narrations[n - 1]);
        const int steps = static_cast<int>(n);
        const std::string keysets[] = {
            enters(steps),
            "j" + std::to_string(steps) + "\\r",
            enters(steps + 1) + "b",
            "j" + std::to_string(steps + 1) + "\\rb",
        };
        for (const std::string& keys : keysets) {
            SCOPED_TRACE(keys);
            EXPECT_EQ(DebugRun(image, keys).trimmed(22), narrations[n - 1]);
        }
    }
    // U back to a breakpoint at the double's second half (pc 10 after it, step 6).
    EXPECT_EQ(DebugRun(image, "k10\\r" + enters(10) + "u").trimmed(22), narrations[5]);
}

// An element access as the translation makes it: the index checked (here
// only stored where the check keeps it, at 5004), the element's place handed
// to the machine with index 0, past the check's two stops (the second the
// ArrayIndexOutOfBoundsException, whose first value is the index); a store
// takes its value back between them and the store.
const char* const elementprogram = R"(
        sipush 2
        istore 4
        sipush 7
        istore 8
        sipush 92
        i2c
        iconst_0
        i2b
        goto load
null1:  goto null1
bounds1: goto bounds1
load:   iaload
        sipush 3
        istore 4
        sipush 96
        i2c
        iconst_0
        i2b
        goto back
null2:  goto null2
bounds2: goto bounds2
back:   iload 8
        iastore
halt:   goto halt
)";

// With the map's stops the narration names the Java array (as the heap panel
// does, @80) and index; without the map, or with stops of another exception,
// it reads as the machine sees it.
TEST(SourceView, AJavaElementAccessIsNarratedWithTheArrayAndIndex) {
    const Assembly assembly = assemble(elementprogram);
    ASSERT_TRUE(assembly.ok());
    auto label = [&](const std::string& name) {
        for (const Assembly::Named& l : assembly.labels)
            if (l.name == name) return l.address;
        ADD_FAILURE() << name;
        return 0;
    };
    const struct {
        const char* exception;  // of the stops; null: no map
        const char* load;
        const char* store;
    } cases[] = {
        {"java.lang.ArrayIndexOutOfBoundsException", "IALOAD pushed 0 from element 2 of the array @80 (5092..5095)",
         "IASTORE moved 7 into element 3 of the array @80 (5096..5099)"},
        {"java.lang.NullPointerException", "IALOAD pushed 0 from element 0 of array 92 (5092..5095)",
         "IASTORE moved 7 into element 0 of array 96 (5096..5099)"},
        {nullptr, "IALOAD pushed 0 from element 0 of array 92 (5092..5095)",
         "IASTORE moved 7 into element 0 of array 96 (5096..5099)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exception ? c.exception : "no map");
        TempDir dir;
        const std::string image = dir.file("element.img", assembly.image);
        if (c.exception) {
            std::string stops;
            for (const char* name : {"bounds1", "bounds2"})
                stops += std::string(stops.empty() ? "" : ", ") + "{\"address\": " + std::to_string(label(name)) +
                         ", \"class\": \"" + c.exception +
                         "\", \"message\": \"Index %d out of bounds for length %d\", \"values\": [5004, 5012]}";
            const int back = label("back");
            const std::string map = R"({"format": "jvmstep-map", "version": 1, "image": ")" +
                                    imagehash(assembly.image.data(), assembly.image.size()) +
                                    R"(", "files": ["Element.java"], "added": [{"code": [)" + std::to_string(back) +
                                    ", " + std::to_string(back + 1) +
                                    R"(], "name": "the value set aside for the index check", "kind": "inline"}],
  "exceptions": [)" + stops + "]}";
            dir.file("element.map", Bytes(map.begin(), map.end()));
        }
        EXPECT_EQ(DebugRun(image, enters(10)).trimmed(22), c.load);
        EXPECT_EQ(DebugRun(image, enters(19)).trimmed(22), c.store);
        const Outcome trace = runjvmstep({"--trace", image});
        EXPECT_NE(trace.out.find(std::string("  # ") + c.load + "\n"), std::string::npos) << trace.out;
        EXPECT_NE(trace.out.find(std::string("  # ") + c.store + "\n"), std::string::npos);
    }
}

// A constant of the pool read by the type the map gives the ldc that
// pushes it: a double that reads as a long without the map, a long that
// reads as a double, an int that reads as a float; without a map, or for an
// ldc the map does not type, the likelier reading stays.
//   0: ldc2_w 0 (BFD5555555555555)  3: ldc2_w 8 (8000000000000000)  6: ldc 16 (40200000)  8: goto 8
TEST(SourceView, APoolConstantIsNarratedByTheTypeTheMapGivesIt) {
    TempDir dir;
    Bytes b = hex("14 00 00 14 00 08 12 10 A7 00 08");
    b.resize(IMAGESIZE, 0);
    const Bytes pool = hex("BF D5 55 55 55 55 55 55  80 00 00 00 00 00 00 00  40 20 00 00");
    std::copy(pool.begin(), pool.end(), b.begin() + POOLBASE);
    const std::string image = dir.file("pool.img", b);
    const std::string typed[] = {
        "LDC2_W pushed the double -0.3333333333333333 from pool offset 0 (10000..10007)",
        "LDC2_W pushed the long -9223372036854775808 from pool offset 8 (10008..10015)",
        "LDC pushed the int 1075838976 from pool offset 16 (10016..10019)",
    };
    const std::string untyped[] = {
        "LDC2_W pushed the long -4623695617433709227 from pool offset 0 (10000..10007)",
        "LDC2_W pushed the double -0.0 from pool offset 8 (10008..10015)",
        "LDC pushed the float 2.5 from pool offset 16 (10016..10019)",
    };
    for (const char* constants : {"", R"([{"address": 0, "type": "D"}, {"address": 3, "type": "J"}, {"address": 6, "type": "I"}])",
                                  R"([{"address": 0, "type": "J"}, {"address": 3, "type": "D"}, {"address": 6, "type": "F"}])",
                                  R"([{"address": 0, "type": "I"}, {"address": 3, "type": "F"}])"}) {
        SCOPED_TRACE(constants);
        const bool withmap = *constants != 0;
        if (withmap) {
            const std::string map = R"({"format": "jvmstep-map", "version": 1, "image": ")" +
                                    imagehash(b.data(), b.size()) + R"(", "constants": )" + constants + "}";
            dir.file("pool.map", Bytes(map.begin(), map.end()));
        }
        const Outcome trace = runjvmstep({"--trace", image});
        ASSERT_EQ(trace.status, 0) << trace.err;
        const bool right = withmap && std::string(constants).find("\"D\"}, {\"address\": 3, \"type\": \"J\"") != std::string::npos;
        // The third map types them as what the bytes are likelier to be: the
        // same words as without one; the fourth's types fit no size.
        for (int n = 0; n < 3; ++n) {
            const std::string& want = right ? typed[n] : untyped[n];
            EXPECT_EQ(DebugRun(image, enters(n + 1)).trimmed(22), want);
            EXPECT_NE(trace.out.find("  # " + want + "\n"), std::string::npos) << trace.out;
        }
    }
}

// Before a print site the top of the stack shows as the type it prints; a
// print of 8 when the map says a char is U+0008, a float 1.1e-44 (its bits
// as a float), a boolean false (its lowest bit).
TEST(SourceView, TheTopOfTheStackAsThePrintSiteReadsIt) {
    const struct {
        char type;
        const char* row6;  // its end
    } cases[] = {
        {'I', "top int: 8"},
        {'C', "top char: U+0008"},
        {'Z', "top boolean: false"},
        {'F', "top float: 1.121039e-44"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        Files files(true, true, c.type);
        const DebugRun run(files.image, enters(4));  // pc at the print
        const std::string row6 = run.trimmed(6);
        EXPECT_EQ(row6.substr(row6.size() - std::strlen(c.row6)), c.row6);
        EXPECT_EQ(std::count(row6.begin(), row6.end(), ':'), 1) << "one value only";
        EXPECT_EQ(row6.size(), 79u) << "ending in the stack panel's last column";
    }
    Files nomap(false);
    EXPECT_NE(DebugRun(nomap.image, enters(4)).row(6).find("top int: 8  float: "), std::string::npos);
}

// The program's output through --output, as P's page should show it.
std::vector<std::string> outputlines(const std::string& image) {
    const Outcome out = runjvmstep({"--output", image});
    EXPECT_EQ(out.status, 0) << out.err;
    std::vector<std::string> lines;
    std::istringstream in(out.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SourceView, PShowsTheOutputSoFarAndGoesAway) {
    for (bool withmap : {true, false}) {
        SCOPED_TRACE(withmap ? "with a map" : "without one");
        Files files(withmap);
        const std::vector<std::string> all = outputlines(files.image);
        ASSERT_EQ(all.size(), 1u);
        EXPECT_EQ(all[0], withmap ? "8" : "00 00 00 08");
        for (bool extended : {true, false}) {
            // Before the print and after it (the run ends at the page).
            for (int steps : {4, 5, 9}) {
                SCOPED_TRACE(steps);
                const DebugRun page(files.image, enters(steps) + "p", extended);
                EXPECT_EQ(page.trimmed(2), "  Program output up to step " + std::to_string(steps));
                EXPECT_EQ(page.trimmed(4), steps < 5 ? "  (nothing printed yet)" : "  " + all[0]);
                EXPECT_EQ(page.trimmed(21), "  Press any key to go back.");
                // Any key goes back: the screen as it was, and the history
                // goes on from the same step.
                const DebugRun before(files.image, enters(steps), extended);
                const DebugRun after(files.image, enters(steps) + "p ", extended);
                samescreen(after.screen, before.screen);
                const DebugRun on(files.image, enters(steps) + "\\r", extended);
                const DebugRun onafter(files.image, enters(steps) + "pP\\r", extended);
                samescreen(onafter.screen, on.screen);
            }
        }
    }
}

TEST(SourceView, ThePageShowsTheLastLinesCutToItsWidth) {
    std::string text;
    for (int i = 1; i <= 30; ++i) text += "line " + std::to_string(i) + "\n";
    text += std::string(100, 'x') + "\x07";  // no newline at the end
    const std::vector<std::string> lines = outputpagelines(text, 42);
    ASSERT_EQ(lines.size(), 2 + OUTPUTPAGELINES + 1);
    EXPECT_EQ(lines[0], "Program output up to step 42");
    EXPECT_EQ(lines[1], "(its last 17 lines)");
    EXPECT_EQ(lines[2], "line 15");
    EXPECT_EQ(lines[2 + OUTPUTPAGELINES - 2], "line 30");
    EXPECT_EQ(lines[2 + OUTPUTPAGELINES - 1], std::string(73, 'x') + "...");
    EXPECT_EQ(lines.back(), "Press any key to go back.");
    const std::vector<std::string> shortpage = outputpagelines("a\tb\n\n", 1);
    EXPECT_EQ(shortpage[1], "");
    EXPECT_EQ(shortpage[2], "a?b");
    EXPECT_EQ(shortpage[3], "");
}

TEST(SourceView, SourceFilesAreReadAsUntrustedText) {
    TempDir dir;
    const std::string text = "a\tb\x80\xff\r\nline two\rline three";
    const std::string path = dir.file("x.java", Bytes(text.begin(), text.end()));
    EXPECT_EQ(readsourcelines(path), (std::vector<std::string>{"a b??", "line two", "line three"}));
    EXPECT_TRUE(readsourcelines(dir.path).empty()) << "a folder is no source file";
    EXPECT_TRUE(readsourcelines(dir.path + "/missing.java").empty());
    const std::string big(static_cast<size_t>(SOURCEMAXBYTES) + 1, 'a');
    EXPECT_TRUE(readsourcelines(dir.file("big.java", Bytes(big.begin(), big.end()))).empty());
}

}  // namespace
