// A small program with a loop, stepped from its start to its end: the sum of
// 1 to 10 kept in a local variable, read at the end from the memory panel after
// G moves it to the local variables.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "session.h"
#include "testlib.h"

namespace {

// sum (the int at 5000) = 0; i (the int at 5004) = 1;
// do { sum = sum + i; i += 1; } while (i <= 10);
// then a GOTO to itself, where the program stays.
const Bytes sumprogram = hex(
    "03"         //  0: iconst_0
    "36 00"      //  1: istore 0
    "04"         //  3: iconst_1
    "36 04"      //  4: istore 4
    "15 00"      //  6: iload 0        <- loop
    "15 04"      //  8: iload 4
    "60"         // 10: iadd
    "36 00"      // 11: istore 0
    "84 04 01"   // 13: iinc 4 1
    "15 04"      // 16: iload 4
    "11 00 0A"   // 18: sipush 10
    "A4 00 06"   // 21: if_icmple 6
    "A7 00 18"); // 24: goto 24

constexpr int setupsteps = 4, bodysteps = 8, end = 24;

}  // namespace

TEST(Loops, SumOfOneToTenThroughTheScreenModel) {
    Rig b;
    b.code(sumprogram);
    b.steps(setupsteps);
    ASSERT_EQ(b.m().pc, 6);
    for (int round = 1; round <= 10; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        b.steps(bodysteps);
        EXPECT_EQ(b.text(36, 1, 9), "IF_ICMPLE");
        EXPECT_EQ(b.m().pc, round < 10 ? 6 : end);  // back to the loop, and out after the tenth
        EXPECT_EQ(b.m().sp, 15000);                 // nothing is left on the stack
        EXPECT_EQ(hexof(b.memory(LOCALBASE, 8)), hexof(be32(round * (round + 1) / 2)) + " " + hexof(be32(round + 1)));
    }
    b.steps(3);  // the GOTO at the end keeps it there
    EXPECT_EQ(b.m().pc, end);
    EXPECT_EQ(b.text(38, 1, 9), "GOTO <18>");

    // G and the address 5000: the memory panel shows the local variables.
    console::install(&b.screen, scriptedkeys(parsekeys("5000\r")));
    console::drive(b.m().memmanager());
    console::install(&b.screen, nullptr);
    EXPECT_EQ(b.m().wherethemem, 5000);
    EXPECT_EQ(b.text(1, 9, 31), "5000: \u2192" "00 00 00 37 00 00 00 0B ");  // sum 55, i 11
    EXPECT_EQ(b.text(1, 10, 6), "5016: ");
    EXPECT_EQ(b.text(6, 5, 5), "24   ");
}

// The same program as a user runs it: Enter for every step, then G, 5000 and
// Enter at the address prompt.
TEST(Loops, SumOfOneToTenInTheProgram) {
    TempDir dir;
    std::string image = dir.image(sumprogram);
    std::string keys;
    for (int i = 0; i < setupsteps + 10 * bodysteps + 2; ++i) keys += "\\r";
    keys += "g5000\\r";
    Outcome run = runjvmstep({"--keys", keys, "--screen=json", image});
    EXPECT_EQ(run.status, 0) << run.err;
    Screen s;
    ASSERT_TRUE(s.parse(run.out)) << run.out;
    EXPECT_EQ(s.at(1, 9, 31), "5000: \u2192" "00 00 00 37 00 00 00 0B ");
    EXPECT_EQ(s.at(2, 5, 9), "pc: 24   ");
    EXPECT_EQ(s.at(65, 5, 10), "sp:  15000");
    EXPECT_EQ(s.at(38, 1, 9), "GOTO <18>");
}
