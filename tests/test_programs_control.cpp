// Small programs stepped from their start to their end: one that calls a
// subroutine twice with JSR and comes back with RET each time, and one that
// picks one of several paths with TABLESWITCH and prints what the path left.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "session.h"
#include "testlib.h"

namespace {

// Steps n times and returns pc after each step; false in `complete` when a
// step ran an opcode as the not-implemented report.
std::vector<int> run(Rig& b, int n, bool& complete) {
    std::vector<int> trace;
    complete = true;
    for (int i = 0; i < n; ++i) {
        b.step();
        if (std::strcmp(b.m().lastreport.mnemonic, "UNDER CONSTRUCTION") == 0) complete = false;
        trace.push_back(b.m().pc);
    }
    return trace;
}

// total (the int at 5000) = 0; sub(); total += 1; sub(); then a GOTO to
// itself. The subroutine adds 25 to total and counts its calls in the int at
// 5004; it works above its return address and leaves it on top for RET.
const Bytes callprogram = hex(
    "03"                       //  0: iconst_0
    "36 00"                    //  1: istore 0
    "A8 00 20"                 //  3: jsr 32
    "84 00 01"                 //  6: iinc 0 1
    "A8 00 20"                 //  9: jsr 32
    "A7 00 0C"                 // 12: goto 12
    "00 00 00 00 00 00 00 00"  // 15..31: not reached
    "00 00 00 00 00 00 00 00 00"
    "15 00"                    // 32: iload 0      <- the subroutine
    "11 00 19"                 // 34: sipush 25
    "60"                       // 37: iadd
    "36 00"                    // 38: istore 0
    "84 04 01"                 // 40: iinc 4 1
    "A9");                     // 43: ret

const std::vector<int> calltrace = {1, 3, 32, 34, 37, 38, 40, 43, 6, 9, 32, 34, 37, 38, 40, 43, 12, 12};

}  // namespace

TEST(Programs, SubroutineCalledTwiceReturnsToEachCaller) {
    Rig b;
    b.code(callprogram);
    b.poke(LOCALBASE + 4, be32(0));

    // Into the first call: the return address 6 is on the stack, and the
    // subroutine's own values go above it.
    bool complete;
    std::vector<int> trace = run(b, 3, complete);
    ASSERT_TRUE(complete) << "a constant, load or store the program uses did not run";
    EXPECT_EQ(hexof(b.stack()), "00 06");
    EXPECT_EQ(b.text(39, 1, 8), "JSR <20>");
    std::vector<int> more = run(b, 2, complete);
    trace.insert(trace.end(), more.begin(), more.end());
    EXPECT_EQ(hexof(b.stack()), "00 00 00 19 00 00 00 00 00 06");
    more = run(b, 4, complete);  // iadd, istore, iinc, ret
    trace.insert(trace.end(), more.begin(), more.end());
    EXPECT_EQ(b.m().pc, 6);
    EXPECT_EQ(b.m().sp, 15000);
    EXPECT_EQ(b.text(39, 1, 3), "RET");

    // The second call comes back after the second JSR, at 12.
    more = run(b, 2, complete);  // iinc, jsr
    trace.insert(trace.end(), more.begin(), more.end());
    EXPECT_EQ(hexof(b.stack()), "00 0C");
    more = run(b, 7, complete);  // the subroutine, then the GOTO at the end twice
    trace.insert(trace.end(), more.begin(), more.end());
    ASSERT_TRUE(complete);
    EXPECT_EQ(trace, calltrace);
    EXPECT_EQ(b.m().sp, 15000);
    EXPECT_EQ(hexof(b.memory(LOCALBASE, 8)), hexof(be32(25 + 1 + 25)) + " " + hexof(be32(2)));
    EXPECT_EQ(b.text(38, 1, 9), "GOTO <0C>");
}

// The same program as a user runs it: Enter for every step, then G and 5000.
TEST(Programs, SubroutineCalledTwiceInTheProgram) {
    {
        Rig probe;  // the program needs the constants, loads and stores
        probe.code(callprogram);
        bool complete;
        run(probe, static_cast<int>(calltrace.size()), complete);
        ASSERT_TRUE(complete) << "a constant, load or store the program uses did not run";
    }
    TempDir dir;
    std::string image = dir.image(callprogram);
    std::string keys;
    for (size_t i = 0; i < calltrace.size(); ++i) keys += "\\r";
    keys += "g5000\\r";
    Outcome run = runjvmstep({"--keys", keys, "--screen=json", image});
    EXPECT_EQ(run.status, 0) << run.err;
    Screen s;
    ASSERT_TRUE(s.parse(run.out)) << run.out;
    EXPECT_EQ(s.at(1, 9, 31), "5000: \u2192" "00 00 00 33 00 00 00 02 ");  // total 51, two calls
    EXPECT_EQ(s.at(2, 5, 9), "pc: 12   ");
    EXPECT_EQ(s.at(65, 5, 10), "sp:  15000");
    EXPECT_EQ(s.at(38, 1, 9), "GOTO <0C>");
}

namespace {

// k on the stack (BIPUSH pushes 2 bytes, the width of a TABLESWITCH index);
// the TABLESWITCH adds k to the address after its block, 10, where a GOTO
// every 3 bytes leads to the path for k = 0, 3 or 6. Every other k takes the
// default, which counts it in the int at 5256 (a WIDE IINC). Each path pushes
// its own value, which the print instruction shows before the program stops
// in a GOTO to itself.
Bytes switchprogram(uint8_t k) {
    Bytes code = hex(
        "10 00"                    //  0: bipush k
        "AA 00 00 26 FF FF 00 09"  //  2: tableswitch default 38, low -1, high 9
        "A7 00 14"                 // 10: goto 20      k = 0
        "A7 00 1A"                 // 13: goto 26      k = 3
        "A7 00 20"                 // 16: goto 32      k = 6
        "00"                       // 19: not reached
        "11 00 0A"                 // 20: sipush 10
        "A7 00 32"                 // 23: goto 50
        "11 00 14"                 // 26: sipush 20
        "A7 00 32"                 // 29: goto 50
        "11 00 1E"                 // 32: sipush 30
        "A7 00 32"                 // 35: goto 50
        "C4 84 01 00 00 01"        // 38: wide iinc 256 1   <- default
        "11 00 63"                 // 44: sipush 99
        "A7 00 32"                 // 47: goto 50
        "B9"                       // 50: print
        "A7 00 33");               // 51: goto 51
    code[1] = k;
    return code;
}

}  // namespace

TEST(Programs, TableswitchPicksOneOfSeveralPaths) {
    struct Case { uint8_t k; std::vector<int> trace; const char* printed; int defaults; };
    const std::vector<int> defaulttrace = {2, 38, 39, 44, 47, 50, 51, 51, 51};
    const Case cases[] = {
        {0, {2, 10, 20, 23, 50, 51, 51, 51}, "00 00 00 0A ", 0},
        {3, {2, 13, 26, 29, 50, 51, 51, 51}, "00 00 00 14 ", 0},
        {6, {2, 16, 32, 35, 50, 51, 51, 51}, "00 00 00 1E ", 0},
        {0xFF, defaulttrace, "00 00 00 63 ", 1},  // -1: the low bound itself
        {9, defaulttrace, "00 00 00 63 ", 1},     // the high bound itself
        {0xFE, defaulttrace, "00 00 00 63 ", 1},  // -2
        {0x7F, defaulttrace, "00 00 00 63 ", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "k " << int(c.k));
        Rig b;
        b.code(switchprogram(c.k));
        bool complete;
        std::vector<int> trace = run(b, static_cast<int>(c.trace.size()) - 2, complete);
        ASSERT_TRUE(complete) << "BIPUSH or SIPUSH did not run";
        EXPECT_EQ(b.text(32, 1, 16), "INVOKEKINTERFACE");
        EXPECT_EQ(b.text(35, 3, 12), c.printed);
        EXPECT_EQ(b.m().sp, 15000);
        std::vector<int> end = run(b, 2, complete);  // the program stays in its last GOTO
        trace.insert(trace.end(), end.begin(), end.end());
        EXPECT_EQ(trace, c.trace);
        EXPECT_EQ(b.m().wide, 0);
        EXPECT_EQ(hexof(b.memory(5256, 4)), hexof(be32(static_cast<uint32_t>(c.defaults))));
        EXPECT_EQ(b.text(38, 1, 9), "GOTO <33>");
    }
}
