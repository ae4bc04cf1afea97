// The example programs: each, stepped by a scripted run of jvmstep (Enter a
// number of times, and G 5000 to show the local variables), reaches the
// states that its comments promise, read from the screen the run leaves:
// the report on row 1, pc and sp on row 5, the bytes from the top of the
// stack in the stack panel, what the print instruction showed on row 3, and
// the first bytes of the memory panel.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "testlib.h"

namespace {

struct Promise {
    int steps;              // Enters from the start
    std::string report;     // row 1, trimmed: the mnemonic and its operands
    int pc, sp;
    std::string stack;      // the bytes from sp on, as many as given (at most 9 show)
    std::string printed;    // row 3 from column 35, or empty when nothing should be there
    std::string locals;     // the bytes from 5000 on (G 5000), or empty for no look
};

const std::map<std::string, std::vector<Promise>> promises = {
    {"01-constants",
     {
         {1, "ICONST_2", 1, 14996, "00 00 00 02", "", ""},
         {2, "ICONST_3", 2, 14992, "00 00 00 03 00 00 00 02", "", ""},
         {3, "IADD", 3, 14996, "00 00 00 05", "", ""},
         {5, "BIPUSH", 6, 14998, "FF FE", "", "00 00 00 05"},
         {6, "POP", 7, 15000, "", "", ""},
         {7, "SIPUSH", 10, 14996, "00 00 01 2C", "", ""},
         {11, "IMUL", 16, 14996, "00 00 05 DC", "", "00 00 00 05 00 00 01 2C"},
         {12, "LDC <00>", 18, 14992, "00 01 E2 40 00 00 05 DC", "", ""},
         {13, "IADD", 19, 14996, "00 01 E8 1C", "", ""},
         {16, "LCONST_1", 23, 14990, "00 00 00 00 00 00 00 01 00", "",
          "00 00 00 05 00 00 01 2C 00 01 E8 1C"},
         {18, "GOTO <17>", 23, 14990, "00 00 00 00 00 00 00 01 00", "", ""},
     }},
    {"02-counting-loop",
     {
         {4, "ISTORE <04>", 5, 15000, "", "", "00 00 00 00 00 00 00 01"},
         {12, "IF_ICMPLT <05>", 5, 15000, "", "", "00 00 00 01 00 00 00 02"},
         {84, "IF_ICMPLT <05>", 21, 15000, "", "", "00 00 00 37 00 00 00 0B"},
         {86, "INVOKEKINTERFACE", 23, 15000, "", "00 00 00 37", ""},
         {87, "GOTO <17>", 23, 15000, "", "", ""},
     }},
    {"03-array-sum",
     {
         {9, "IALOAD", 13, 14992, "00 00 00 0A 00 00 00 00", "", "00 10 00 00 00 00 00 00 00 00 00 00"},
         {15, "IF_ICMPLT <06>", 6, 15000, "", "", "00 10 00 00 00 00 00 04 00 00 00 0A"},
         {59, "IF_ICMPLT <06>", 27, 15000, "", "", "00 10 00 00 00 00 00 14 00 00 00 96"},
         {61, "INVOKEKINTERFACE", 30, 15000, "", "00 00 00 96", ""},
     }},
    {"04-long",
     {
         {1, "LDC2_W <00>", 3, 14992, "00 00 00 00 B2 D0 5E 00", "", ""},
         {3, "LMUL", 7, 14992, "00 00 00 04 E3 B2 92 00", "", ""},
         {5, "LSUB", 9, 14992, "00 00 00 04 E3 B2 91 FF", "", ""},
         {6, "LSTORE_0", 10, 15000, "", "", "00 00 00 04 E3 B2 91 FF"},
         {9, "I2B", 13, 14991, "04 00 00 00 04 E3 B2 91 FF", "", ""},
         {10, "LSHR", 14, 14992, "00 00 00 00 4E 3B 29 1F", "", ""},
         {11, "L2I", 15, 14996, "4E 3B 29 1F", "", ""},
         {12, "INVOKEKINTERFACE", 16, 15000, "", "4E 3B 29 1F", ""},
         {14, "LNEG", 18, 14992, "FF FF FF FB 1C 4D 6E 01", "", ""},
         {16, "LCMP", 20, 14996, "FF FF FF FF", "", ""},
         {17, "IF_LT <18>", 24, 15000, "", "", ""},
         {19, "GOTO <19>", 25, 14996, "00 00 00 01", "", ""},
     }},
    {"05-float",
     {
         {3, "FMUL", 3, 14996, "40 80 00 00", "", ""},
         {4, "LDC <00>", 5, 14992, "40 49 0F DB 40 80 00 00", "", ""},
         {5, "FMUL", 6, 14996, "41 49 0F DB", "", ""},
         {9, "INVOKEKINTERFACE", 10, 15000, "", "00 00 00 0C", "41 49 0F DB"},
         {12, "DDIV", 15, 14992, "3F D5 55 55 55 55 55 55", "", ""},
         {13, "LSTORE <04>", 17, 15000, "", "", "41 49 0F DB 3F D5 55 55 55 55 55 55"},
         {16, "FDIV", 20, 14996, "7F 80 00 00", "", ""},
         {17, "FNEG", 21, 14996, "FF 80 00 00", "", ""},
     }},
    {"06-subroutine",
     {
         {2, "JSR <11>", 17, 14994, "00 06 00 00 00 07", "", ""},
         {3, "ASTORE <14>", 19, 14996, "00 00 00 07", "", ""},
         {7, "RET", 6, 14996, "00 00 00 31", "", ""},
         {8, "INVOKEKINTERFACE", 7, 15000, "", "00 00 00 31", ""},
         {10, "JSR <11>", 17, 14994, "00 0D 00 00 00 0C", "", ""},
         {15, "RET", 13, 14996, "00 00 00 90", "", ""},
         {16, "INVOKEKINTERFACE", 14, 15000, "", "00 00 00 90", ""},
         {17, "GOTO <0E>", 14, 15000, "", "", ""},
     }},
    {"07-tableswitch",
     {
         {7, "TABLESWITCH <00002AFFFF00>", 15, 15000, "", "", ""},
         {8, "GOTO <18>", 24, 15000, "", "", ""},
         {20, "TABLESWITCH <00002AFFFF00>", 18, 15000, "", "", "00 00 00 03 00 00 00 0A"},
         {46, "TABLESWITCH <00002AFFFF00>", 42, 15000, "", "", "00 00 00 09 00 00 00 3C"},
         {56, "INVOKEKINTERFACE", 63, 15000, "", "00 00 00 9F", "00 00 00 0C 00 00 00 9F"},
     }},
};

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The screen after `steps` Enters, and G 5000 when `locals`.
Screen runexample(const std::string& name, int steps, bool locals) {
    std::string keys;
    for (int i = 0; i < steps; ++i) keys += "\\r";
    if (locals) keys += "g5000\\r";
    Outcome run = runjvmstep({"--keys", keys, "--screen=json", std::string(JVMSTEP_EXAMPLES) + "/" + name + ".img"});
    EXPECT_EQ(run.status, 0) << run.err;
    Screen screen;
    EXPECT_TRUE(screen.parse(run.out)) << run.out.substr(0, 300);
    return screen;
}

// The bytes from sp on, as the stack panel shows them (rows 13 to 21).
std::string stacktop(const Screen& s, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < 9; ++i) out += (i ? " " : "") + s.at(78, 13 + int(i), 2);
    return out;
}

class Example : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Example, ReachesTheStatesItsCommentsPromise) {
    for (const Promise& p : promises.at(GetParam())) {
        SCOPED_TRACE(testing::Message() << GetParam() << " after " << p.steps << " steps");
        Screen s = runexample(GetParam(), p.steps, !p.locals.empty());
        if (s.text.size() != 25) continue;  // the run already failed
        EXPECT_EQ(trim(s.at(1, 1, 80)), p.report);
        EXPECT_EQ(trim(s.at(6, 5, 5)), std::to_string(p.pc));
        EXPECT_EQ(trim(s.at(70, 5, 5)), std::to_string(p.sp));
        size_t count = (p.stack.size() + 1) / 3;
        EXPECT_EQ(stacktop(s, count), p.stack);
        if (p.sp == 15000) {
            EXPECT_EQ(stacktop(s, 1), "--");  // the stack is empty
        }
        EXPECT_EQ(trim(s.at(35, 3, 12)), p.printed);
        if (!p.locals.empty()) {
            EXPECT_EQ(s.at(1, 9, 6), "5000: ");
            EXPECT_EQ(s.at(8, 9, int(p.locals.size())), p.locals);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Example,
                         ::testing::Values("01-constants", "02-counting-loop", "03-array-sum", "04-long",
                                           "05-float", "06-subroutine", "07-tableswitch"),
                         [](const auto& info) {
                             std::string name = info.param;
                             for (char& c : name) c = c == '-' ? '_' : c;
                             return "e" + name;
                         });

TEST(Examples, EveryExampleHasItsPromisesAndIsBuilt) {
    std::set<std::string> sources;
    for (const auto& e : std::filesystem::directory_iterator(JVMSTEP_EXAMPLES_SOURCE))
        if (e.path().extension() == ".jsm") sources.insert(e.path().stem());
    std::set<std::string> tested;
    for (const auto& [name, list] : promises) tested.insert(name);
    EXPECT_EQ(sources, tested);
    for (const std::string& name : sources)
        EXPECT_EQ(std::filesystem::file_size(std::string(JVMSTEP_EXAMPLES) + "/" + name + ".img"),
                  uintmax_t(IMAGESIZE))
            << name;
    // The README's run command opens the first of them.
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(*sources.begin(), "01-constants");
}
