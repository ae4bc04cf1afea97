// The extended view: the narration of every family of instructions and of
// every fault, its 80-column limit over every opcode, the highlighted and
// dimmed bytes against the step record, the next instruction and the top of
// the stack, taking the view back off, the line editor of its prompts, the
// pictures of a highlighted screen, the texts of values they share with the
// screen routines, and the screen's places they all draw at.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "extended.h"
#include "narrate.h"
#include "narrationfields.h"
#include "narrationforms.h"
#include "picture.h"
#include "places.h"
#include "prompt.h"
#include "testlib.h"
#include "valuetext.h"

namespace {

std::string narration(const JVM& m) {
    char line[NARRATIONMAX + 1];
    const int n = narrate(m, line);
    EXPECT_EQ(n, static_cast<int>(std::strlen(line)));
    return line;
}

struct Case {
    const char* what;
    Bytes code;
    std::vector<std::pair<int, Bytes>> pokes;
    std::vector<Bytes> pushes;  // in the order pushed: the last one ends on top
    int steps;
    const char* expected;
    int sp = -1;  // when set, sp before the first step
};

const Case cases[] = {
    // constants
    {"iconst", hex("05"), {}, {}, 1, "ICONST_2 pushed the int 2"},
    {"aconst_null", hex("01"), {}, {}, 1, "ACONST_NULL pushed the null reference (00 00)"},
    {"dconst", hex("0F"), {}, {}, 1, "DCONST_1 pushed the double 1.0"},
    {"bipush", hex("10 FF"), {}, {}, 1, "BIPUSH pushed -1 as 2 bytes (FF FF)"},
    {"sipush", hex("11 01 2C"), {}, {}, 1, "SIPUSH pushed the int 300 (00 00 01 2C)"},
    {"ldc int", hex("12 04"), {{10004, be32(123456)}}, {}, 1, "LDC pushed the int 123456 from pool offset 4 (10004..10007)"},
    {"ldc float", hex("13 00 04"), {{10004, befloat(1.5f)}}, {}, 1, "LDC_W pushed the float 1.5 from pool offset 4 (10004..10007)"},
    {"ldc2_w long", hex("14 00 08"), {{10008, be64(5000000000)}}, {}, 1,
     "LDC2_W pushed the long 5000000000 from pool offset 8 (10008..10015)"},
    {"ldc2_w double", hex("14 00 08"), {{10008, bedouble(3.25)}}, {}, 1,
     "LDC2_W pushed the double 3.25 from pool offset 8 (10008..10015)"},
    {"ldc zero", hex("12 00"), {}, {}, 1, "LDC pushed the int 0 (or the float 0.0) from pool offset 0 (10000..10003)"},
    // loads and stores
    {"iload", hex("15 04"), {{5004, be32(10)}}, {}, 1, "ILOAD 4 pushed 10 from local 4 (5004..5007)"},
    {"fload_2", hex("24"), {{5002, befloat(-2.5f)}}, {}, 1, "ILOAD_2 pushed -2.5 from local 2 (5002..5005)"},
    {"aload_0", hex("2A"), {{5000, hex("00 10")}}, {}, 1, "ALOAD_0 pushed reference 16 from local 0 (5000..5001)"},
    {"wide iload", hex("C4 15 01 02"), {{5258, be32(-7)}}, {}, 2, "ILOAD 258 pushed -7 from local 258 (5258..5261)"},
    {"istore", hex("11 00 0A 36 04"), {}, {}, 2, "ISTORE 4 moved 10 from the stack into local 4 (5004..5007)"},
    {"dstore_1", hex("48"), {}, {bedouble(0.1)}, 1, "LSTORE_1 moved 0.1 from the stack into local 1 (5001..5008)"},
    {"iaload", hex("2E"), {{5021, be32(77)}}, {hex("00 10"), hex("05")}, 1,
     "IALOAD pushed 77 from element 5 of array 16 (5021..5024)"},
    {"caload", hex("34"), {{5021, hex("00 41")}}, {hex("00 10"), hex("05")}, 1,
     "AALOAD pushed char 'A' from element 5 of array 16 (5021..5022)"},
    {"bastore", hex("54"), {}, {hex("00 20"), hex("02"), hex("7F")}, 1,
     "BASTORE moved byte 7F (127) into element 2 of array 32 (5034)"},
    // stack moves
    {"pop", hex("10 07 57"), {}, {}, 2, "POP dropped 2 bytes from the stack: 00 07"},
    {"dup", hex("59"), {}, {be32(7)}, 1, "DUP copied the top 4 bytes (00 00 00 07) onto the stack"},
    {"dup_x1", hex("5A"), {}, {be32(2), be32(1)}, 1, "DUP_X1 copied the top 4 bytes (00 00 00 01) under the 4 below them"},
    {"swap", hex("04 05 5F"), {}, {}, 3, "SWAP exchanged 2 and 1: 1 is now on top"},
    // arithmetic: value1 is pushed first, value2 is on top
    {"iadd", hex("05 06 60"), {}, {}, 3, "IADD popped 3 and 2 and pushed 5 (2 + 3)"},
    {"isub", hex("08 06 64"), {}, {}, 3, "ISUB popped 3 and 5 and pushed 2 (5 - 3)"},
    {"ladd", hex("0A 0A 61"), {}, {}, 3, "LADD popped 1 and 1 and pushed 2 (1 + 1)"},
    {"fdiv", hex("0C 0D 6E"), {}, {}, 3, "FDIV popped 2.0 and 1.0 and pushed 0.5 (1.0 / 2.0)"},
    {"ixor", hex("82"), {}, {be32(0x0F), be32(0xFF)}, 1, "XOR popped 255 and 15 and pushed 240 (15 ^ 255)"},
    {"ishl", hex("78"), {}, {be32(1), hex("04")}, 1, "ISHL popped the count 4 and 1 and pushed 16 (1 << 4)"},
    {"ineg", hex("74"), {}, {be32(5)}, 1, "INEG popped 5 and pushed -5"},
    {"fneg", hex("76"), {}, {befloat(1.0f)}, 1, "FNEG flipped the sign bit of the top byte: 1.0 became -1.0"},
    {"dneg", hex("77"), {}, {bedouble(1.5)}, 1, "FNEG flipped the sign bit of the top byte: 1.5 became -1.5"},
    {"iinc", hex("84 00 FF"), {{5000, be32(3)}}, {}, 1, "IINC added -1 to local 0 (5000..5003): 3 became 2"},
    // conversions
    {"i2f", hex("86"), {}, {be32(16777217)}, 1, "I2F popped the int 16777217 and pushed the float 16777216.0"},
    {"i2b", hex("91"), {}, {be32(384)}, 1, "I2B popped the int 384 and pushed the byte 80 (-128)"},
    {"i2c", hex("92"), {}, {be32(65)}, 1, "I2C popped the int 65 and pushed the char 'A'"},
    {"d2l", hex("8F"), {}, {bedouble(-1.7)}, 1, "D2L popped the double -1.7 and pushed the long -1"},
    // compares and branches
    {"fcmp", hex("0C 0D 95"), {}, {}, 3, "FCMP popped 2.0 and 1.0 and pushed -1 (1.0 < 2.0)"},
    {"dcmp nan", hex("97"), {}, {bedouble(1.0), bedouble(std::nan(""))}, 1,
     "DCMP popped NaN and 1.0 and pushed -1 (a NaN: unordered)"},
    {"if_icmplt taken", hex("05 11 00 0B A1 00 05"), {}, {}, 3, "IF_ICMPLT compared 2 < 11 and jumped to 5"},
    {"if_icmplt untaken", hex("11 00 0B 11 00 0B A1 00 05"), {}, {}, 3,
     "IF_ICMPLT compared 11 < 11, which is false, and went on to 9"},
    {"if_eq", hex("99 00 10"), {}, {be32(256)}, 1, "IF_EQ popped 256 (low byte 00) and jumped to 16"},
    {"if_lt untaken", hex("9B 00 10"), {}, {be32(-5)}, 1, "IF_LT popped -5 (low byte FB) and went on to 3"},
    {"if_acmpne", hex("A6 00 09"), {}, {hex("00 10"), hex("00 10")}, 1,
     "IF_ACMPNE compared the references 16 != 16, which is false, and went on to 3"},
    {"ifnull", hex("C6 00 09"), {}, {hex("00 00")}, 1, "IFNULL popped null and jumped to 9"},
    {"goto", hex("A7 00 10"), {}, {}, 1, "GOTO jumped to 16"},
    {"halt", hex("A7 00 00"), {}, {}, 1, "GOTO jumped to itself (0): the program stops here"},
    // subroutines, switches, WIDE, the print instruction
    {"jsr", hex("00 00 00 00 00 00 00 00 00 00 A8 00 40"), {}, {}, 11, "JSR pushed the return address 13 and jumped to 64"},
    {"ret", hex("A9"), {}, {hex("00 0D")}, 1, "RET popped the return address 13 and jumped to it"},
    {"tableswitch inside", hex("AA 00 00 30 00 01 00 05"), {}, {hex("00 03")}, 1,
     "TABLESWITCH popped 3: 1 < 3 < 5, so pc became 8 + 3 = 11"},
    {"tableswitch default", hex("AA 00 00 30 00 01 00 05"), {}, {hex("00 05")}, 1,
     "TABLESWITCH popped 5: not between 1 and 5, so pc became the default 48"},
    {"lookupswitch", hex("AB 00 00 30 12 34 00 50 00"), {}, {hex("12 34")}, 1,
     "LOOKUPSWITCH popped the key 4660: it matches, so pc became 80"},
    {"lookupswitch default", hex("AB 00 00 30 12 34 00 50 00"), {}, {hex("00 01")}, 1,
     "LOOKUPSWITCH popped the key 1: it is not 4660, so pc became the default 48"},
    {"wide", hex("C4 15 01 02"), {}, {}, 1, "WIDE: the ILOAD after it takes a 2-byte index"},
    {"illegal wide", hex("C4 60"), {}, {}, 1, "WIDE before IADD did nothing: IADD takes no index"},
    {"print", hex("08 B9"), {}, {}, 2, "INVOKEKINTERFACE showed 00 00 00 05 (int 5, float 7e-45)"},
    {"print float", hex("B9"), {}, {befloat(2.5f)}, 1, "INVOKEKINTERFACE showed 40 20 00 00 (int 1075838976, float 2.5)"},
    // The bytes alone do not say what was printed: half of a double, the
    // most negative int and a NaN are read both ways, never guessed.
    {"print half of a double", hex("B9"), {}, {hex("40 92 16 80")}, 1,
     "INVOKEKINTERFACE showed 40 92 16 80 (int 1083315840, float 4.5652466)"},
    {"print the most negative int", hex("B9"), {}, {be32(0x80000000u)}, 1,
     "INVOKEKINTERFACE showed 80 00 00 00 (int -2147483648, float -0.0)"},
    {"print the longest float", hex("B9"), {}, {befloat(-1.17549435e-38f)}, 1,
     "INVOKEKINTERFACE showed 80 80 00 00 (int -2139095040, float -1.1754944e-38)"},
    {"print a NaN", hex("B9"), {}, {hex("FF C0 00 00")}, 1,
     "INVOKEKINTERFACE showed FF C0 00 00 (int -4194304, float NaN)"},
    {"nop", hex("00"), {}, {}, 1, "NOP did nothing; pc moved on to 1"},
    {"not implemented", hex("AC"), {}, {}, 1, "UNDER CONSTRUCTION: ireturn (0xAC) is not implemented; only pc moved, to 1"},
    {"another processor", hex("CB"), {}, {}, 1,
     "4ANOTHERPROCESSORS: 0xCB is not an instruction here; only pc moved, to 1"},
    // faults: nothing changed, and the narration says what was missing
    {"underflow", hex("08 60"), {}, {}, 2, "IADD needs 8 bytes on the stack and finds 4: nothing was changed"},
    {"underflow of a store", hex("37 00"), {}, {be32(1)}, 1, "LSTORE needs 8 bytes on the stack and finds 4: nothing was changed"},
    {"division by zero", hex("6C"), {}, {be32(7), be32(0)}, 1, "IDIV divides 7 by zero: nothing was changed"},
    {"pool outside", hex("13 13 86"), {}, {}, 1, "LDC_W needs 14998..15001, outside memory: nothing was changed"},
    {"element outside", hex("2E"), {}, {hex("27 10"), hex("00")}, 1,
     "IALOAD needs 15000..15003, outside memory: nothing was changed"},
    {"pc outside", hex("A7 3A 98"), {}, {}, 2, "pc 15000 is outside memory, there is no instruction to run: nothing was changed"},
    {"operands outside", hex("A7 3A 97"), {{14999, hex("11")}}, {}, 2,
     "SIPUSH at 14999 has operand bytes past the end of memory: nothing was changed"},
    {"overflow", hex("04"), {}, {}, 1, "ICONST_1 would push below address 0, the stack is full: nothing was changed", 2},
};

}  // namespace

TEST(Narration, EveryFamilyAndEveryFault) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig b;
        b.code(c.code);
        for (const auto& [address, bytes] : c.pokes) b.poke(address, bytes);
        for (const Bytes& value : c.pushes) b.push(value);
        if (c.sp >= 0) b.m().sp = static_cast<int16_t>(c.sp);
        b.steps(c.steps);
        EXPECT_EQ(narration(b.m()), c.expected);
    }
}

// A conditional branch says whether its condition held, from the values it
// popped: with the target the next instruction (as javac writes `if (x < y)
// { }`), pc is the same either way and says nothing. Every conditional
// branch, taken and not; the machine, with a target elsewhere, agrees on
// which is which.
TEST(Narration, BranchesToTheNextInstructionTellTheirCondition) {
    const struct {
        uint8_t opcode;
        std::vector<Bytes> pushes;  // value1 first
        bool taken;
        const char* told;  // the sentence up to "and jumped" / ", which is false,"
    } cases[] = {
        {0x99, {be32(0)}, true, "IF_EQ popped 0 (low byte 00)"},
        {0x99, {be32(5)}, false, "IF_EQ popped 5 (low byte 05)"},
        {0x99, {be32(256)}, true, "IF_EQ popped 256 (low byte 00)"},
        {0x9A, {be32(5)}, true, "IF_NE popped 5 (low byte 05)"},
        {0x9A, {be32(256)}, false, "IF_NE popped 256 (low byte 00)"},
        {0x9B, {be32(-1)}, true, "IF_LT popped -1 (low byte FF)"},
        {0x9B, {be32(-5)}, false, "IF_LT popped -5 (low byte FB)"},
        {0x9C, {be32(1)}, true, "IF_GE popped 1 (low byte 01)"},
        {0x9C, {be32(0)}, true, "IF_GE popped 0 (low byte 00)"},
        {0x9C, {be32(2)}, false, "IF_GE popped 2 (low byte 02)"},
        {0x9C, {be32(-1)}, false, "IF_GE popped -1 (low byte FF)"},
        {0x9D, {be32(1)}, true, "IF_GT popped 1 (low byte 01)"},
        {0x9D, {be32(0)}, false, "IF_GT popped 0 (low byte 00)"},
        {0x9E, {be32(-1)}, true, "IF_LE popped -1 (low byte FF)"},
        {0x9E, {be32(1)}, false, "IF_LE popped 1 (low byte 01)"},
        {0x9F, {be32(4), be32(4)}, true, "IF_ICMPEQ compared 4 == 4"},
        {0x9F, {be32(4), be32(5)}, false, "IF_ICMPEQ compared 4 == 5"},
        {0xA0, {be32(4), be32(5)}, true, "IF_ICMPNE compared 4 != 5"},
        {0xA0, {be32(4), be32(4)}, false, "IF_ICMPNE compared 4 != 4"},
        {0xA1, {be32(-1), be32(0)}, true, "IF_ICMPLT compared -1 < 0"},
        {0xA1, {be32(1), be32(0)}, false, "IF_ICMPLT compared 1 < 0"},
        {0xA2, {be32(3), be32(3)}, true, "IF_ICMPGE compared 3 >= 3"},
        {0xA2, {be32(-3), be32(3)}, false, "IF_ICMPGE compared -3 >= 3"},
        {0xA3, {be32(3), be32(-3)}, true, "IF_ICMPGT compared 3 > -3"},
        {0xA3, {be32(3), be32(3)}, false, "IF_ICMPGT compared 3 > 3"},
        {0xA4, {be32(3), be32(3)}, true, "IF_ICMPLE compared 3 <= 3"},
        {0xA4, {be32(0x7FFFFFFF), be32(0x80000000u)}, false, "IF_ICMPLE compared 2147483647 <= -2147483648"},
        {0xA5, {hex("00 10"), hex("00 10")}, true, "IF_ACMPEQ compared the references 16 == 16"},
        {0xA5, {hex("00 10"), hex("01 10")}, false, "IF_ACMPEQ compared the references 16 == 272"},
        {0xA6, {hex("00 10"), hex("00 11")}, true, "IF_ACMPNE compared the references 16 != 17"},
        {0xA6, {hex("00 10"), hex("00 10")}, false, "IF_ACMPNE compared the references 16 != 16"},
        {0xC6, {hex("00 00")}, true, "IFNULL popped null"},
        {0xC6, {hex("01 00")}, false, "IFNULL popped reference 256"},
        {0xC7, {hex("00 01")}, true, "IFNONNULL popped reference 1"},
        {0xC7, {hex("00 00")}, false, "IFNONNULL popped null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.opcode) << (c.taken ? " taken" : " untaken"));
        for (int target : {3, 9}) {
            Rig b;
            b.code({c.opcode, 0x00, static_cast<uint8_t>(target)});
            for (const Bytes& value : c.pushes) b.push(value);
            b.step();
            ASSERT_FALSE(b.m().last.fault);
            const std::string at = std::to_string(b.m().pc);
            const bool compares = std::string(c.told).find(" compared ") != std::string::npos;
            const std::string expected = std::string(c.told) +
                                         (c.taken ? " and jumped to " : compares ? ", which is false, and went on to "
                                                                                 : " and went on to ") +
                                         at;
            EXPECT_EQ(narration(b.m()), expected) << "target " << target;
            if (target == 9) {
                EXPECT_EQ(b.m().pc, c.taken ? 9 : 3) << "the machine decides the other way";
            }
        }
    }
    // As a program: iconst_1 iconst_0 if_icmplt next; next: goto next.
    Rig b;
    b.code(hex("04 03 A1 00 05 A7 00 05"));
    b.steps(3);
    EXPECT_EQ(narration(b.m()), "IF_ICMPLT compared 1 < 0, which is false, and went on to 5");
}

// A sentence too long for the row is told again with six digits for floating
// values, then in its brief form; one still too long is cut at a blank and
// ends in "...".
TEST(Narration, TooLongSentencesTakeShorterForms) {
    const struct {
        const char* what;
        Bytes code;
        std::vector<Bytes> pushes;
        const char* expected;
    } cases[] = {
        {"short values", hex("6F"), {bedouble(1.2345678901234567), bedouble(7.123456789012345)},
         "DDIV popped 7.12346 and 1.23457 and pushed 0.17331 (1.23457 / 7.12346)"},
        {"brief form", hex("6B"), {bedouble(-9.876543210987654e200), bedouble(-1.2345678901234567e-100)},
         "DMUL popped -1.23457e-100 and -9.87654e+200 and pushed 1.21933e+101"},
        {"cut", hex("7F"), {be64(4607182418800017408), be64(4742290407621132288)},
         "LAND popped 4742290407621132288 and 4607182418800017408 and pushed..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Rig b;
        b.code(c.code);
        for (const Bytes& value : c.pushes) b.push(value);
        b.step();
        const std::string line = narration(b.m());
        EXPECT_EQ(line, c.expected);
        EXPECT_LE(line.size(), static_cast<size_t>(NARRATIONMAX));
    }
}

// Floating values are written as their shortest text, which the narration
// keeps for values it meets again: each value, met in any order and many
// times among others, reads as the library writes it.
TEST(Narration, FloatingValuesReadTheSameWhenTheyComeAgain) {
    std::vector<double> values = {0.1, 1.0 / 3, 2.5, -0.0, 1e300, 5e-324, 123456.789, -7.25, 1e-7, 3.0};
    for (int i = 0; i < 60; ++i) values.push_back(std::ldexp(1.0 + i / 64.0, i - 30));
    for (int round = 0; round < 3; ++round) {
        for (size_t k = 0; k < values.size(); ++k) {
            const double v = values[round == 1 ? values.size() - 1 - k : (k * 7 + round) % values.size()];
            char digits[40];
            std::string text(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
            if (text.find_first_of(".e") == std::string::npos) text += ".0";
            Rig b;
            b.code(hex("48"));  // DSTORE_1, narrated as LSTORE_1 moving a double
            b.push(bedouble(v));
            b.step();
            EXPECT_EQ(narration(b.m()), "LSTORE_1 moved " + text + " from the stack into local 1 (5001..5008)") << v;
        }
    }
    // A float takes its own shortest text, not the double's of the same value.
    for (float v : {0.1f, 1.0f / 3, 2.5f}) {
        char digits[40];
        const std::string text(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        Rig b;
        b.code(hex("24"));  // FLOAD_2, narrated as ILOAD_2 with a float
        b.poke(5002, befloat(v));
        b.step();
        EXPECT_EQ(narration(b.m()), "ILOAD_2 pushed " + text + " from local 2 (5002..5005)") << v;
    }
}

// Element addresses wrap modulo 65536 as the machine computes them, and the
// narration names the address the machine used.
TEST(Narration, ElementAddressesWrapAsTheMachineComputesThem) {
    Rig b;
    b.push(hex("FF F0"));
    b.push(hex("FF"));
    b.code(hex("2E"));
    b.step();
    // 5000 + 65520 + 255 = 70775, modulo 65536 = 5239: inside, no fault.
    EXPECT_FALSE(b.m().last.fault);
    EXPECT_EQ(narration(b.m()), "IALOAD pushed 0 from element 255 of array 65520 (5239..5242)");
}

// Narration depends on the machine's record and state only: a fresh machine
// says nothing, and asking twice gives the same line.
TEST(Narration, FreshMachineAndRepeatedQuestions) {
    Rig b;
    EXPECT_EQ(narration(b.m()), "");
    b.code(hex("05 06 60"));
    b.steps(3);
    const std::string once = narration(b.m());
    EXPECT_EQ(narration(b.m()), once);
}

// With the image's debug map, a print site says what the program printed,
// as the site's type reads the bytes: Java's texts for floats and doubles,
// the low bit of a boolean, the low 16 bits of a char; an 8-byte value is
// whole at its second half when the print before it ran at its first half.
// A print site whose step did not print, a fault there, and a step at no
// site read as without a map.
TEST(Narration, PrintSitesOfTheMapSayWhatWasPrinted) {
    using H = DebugInfo::Half;
    const Bytes d = bedouble(1157.625), small = bedouble(1.0e-5), big = be64(static_cast<uint64_t>(-5000000000LL));
    auto half = [](const Bytes& b, int from) { return Bytes(b.begin() + from, b.begin() + from + 4); };
    struct Case {
        const char* what;
        Bytes code;
        std::vector<Bytes> pushes;
        DebugInfo::PrintSite site;  // at address 0, or none (address -1)
        std::vector<DebugInfo::PrintSite> others;
        int earlier;                // the print before: its address, -1 for none known
        Bytes earliershown;
        const char* expected;
    };
    const Case cases[] = {
        {"int", hex("B9"), {be32(static_cast<uint32_t>(-7))}, {0, 'I'}, {}, -1, {}, "INVOKEKINTERFACE printed the int -7"},
        {"boolean true", hex("B9"), {be32(1)}, {0, 'Z'}, {}, -1, {}, "INVOKEKINTERFACE printed true"},
        {"boolean: the low bit", hex("B9"), {be32(2)}, {0, 'Z'}, {}, -1, {}, "INVOKEKINTERFACE printed false"},
        {"char", hex("B9"), {be32('A')}, {0, 'C'}, {}, -1, {}, "INVOKEKINTERFACE printed the char 'A' (65)"},
        {"char: the low 16 bits", hex("B9"), {be32(0x100E9)}, {0, 'C'}, {}, -1, {}, "INVOKEKINTERFACE printed the char U+00E9 (233)"},
        {"float as Java writes it", hex("B9"), {befloat(1.0e10f)}, {0, 'F'}, {}, -1, {},
         "INVOKEKINTERFACE printed the float 1.0E10"},
        {"float NaN", hex("B9"), {hex("7F C0 00 00")}, {0, 'F'}, {}, -1, {}, "INVOKEKINTERFACE printed the float NaN"},
        {"first half of a double", hex("B9"), {half(d, 0)}, {0, 'D', H::high}, {}, -1, {},
         "INVOKEKINTERFACE printed the first half of a double"},
        {"first half of a long", hex("B9"), {half(big, 0)}, {0, 'J', H::high}, {}, -1, {},
         "INVOKEKINTERFACE printed the first half of a long"},
        {"double made whole", hex("B9"), {half(d, 4)}, {0, 'D', H::low}, {{20, 'D', H::high}}, 20, half(d, 0),
         "INVOKEKINTERFACE printed the double 1157.625"},
        {"small double as Java writes it", hex("B9"), {half(small, 4)}, {0, 'D', H::low}, {{20, 'D', H::high}}, 20,
         half(small, 0), "INVOKEKINTERFACE printed the double 1.0E-5"},
        {"long made whole", hex("B9"), {half(big, 4)}, {0, 'J', H::low}, {{20, 'J', H::high}}, 20, half(big, 0),
         "INVOKEKINTERFACE printed the long -5000000000"},
        {"second half, no print before", hex("B9"), {half(d, 4)}, {0, 'D', H::low}, {{20, 'D', H::high}}, -1, {},
         "INVOKEKINTERFACE printed the second half of a double (00 00 00 00)"},
        {"second half after a print at no site", hex("B9"), {half(d, 4)}, {0, 'D', H::low}, {{20, 'D', H::high}}, 21,
         half(d, 0), "INVOKEKINTERFACE printed the second half of a double (00 00 00 00)"},
        {"second half after a long's first half", hex("B9"), {half(d, 4)}, {0, 'D', H::low}, {{20, 'J', H::high}}, 20,
         half(d, 0), "INVOKEKINTERFACE printed the second half of a double (00 00 00 00)"},
        {"second half after a second half", hex("B9"), {be32(0x2A)}, {0, 'J', H::low}, {{20, 'J', H::low}}, 20,
         half(big, 4), "INVOKEKINTERFACE printed the second half of a long (00 00 00 2A)"},
        {"bare println", hex("00"), {}, {0, 'V', H::whole, true}, {}, -1, {}, "NOP printed a newline"},
        {"bare println's site at a print", hex("B9"), {be32(5)}, {0, 'V', H::whole, true}, {}, -1, {},
         "INVOKEKINTERFACE showed 00 00 00 05 (int 5, float 7e-45)"},
        {"a print site where no print ran", hex("05"), {}, {0, 'I'}, {}, -1, {}, "ICONST_2 pushed the int 2"},
        {"a fault at a print site", hex("B9"), {}, {0, 'I'}, {}, -1, {},
         "INVOKEKINTERFACE needs 4 bytes on the stack and finds 0: nothing was changed"},
        {"no site", hex("B9"), {be32(5)}, {-1, 'I'}, {{20, 'I'}}, -1, {},
         "INVOKEKINTERFACE showed 00 00 00 05 (int 5, float 7e-45)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig b;
        b.code(c.code);
        for (const Bytes& value : c.pushes) b.push(value);
        b.steps(1);
        DebugInfo map;
        if (c.site.address >= 0) map.prints.push_back(c.site);
        for (const DebugInfo::PrintSite& other : c.others) map.prints.push_back(other);
        PrintSeen earlier;
        earlier.address = c.earlier;
        if (!c.earliershown.empty()) std::memcpy(earlier.shown, c.earliershown.data(), 4);
        char line[NARRATIONMAX + 1];
        const int n = narrate(b.m(), line, &map, &earlier);
        EXPECT_EQ(n, static_cast<int>(std::strlen(line)));
        EXPECT_EQ(std::string(line), c.expected);
        // Without the map the step reads as it always has.
        const int bare = narrate(b.m(), line, nullptr, &earlier);
        EXPECT_EQ(bare, static_cast<int>(std::strlen(line)));
        EXPECT_EQ(std::string(line), narration(b.m()));
    }
}

// Every opcode, after and without WIDE, with operand bytes and stacks of
// several kinds (empty, short, all ones, all zeros, mixed, full to the
// bottom): one printable line of at most 80 columns, never empty, and every
// implemented opcode has a family of its own.
TEST(Narration, EveryOpcodeFitsEightyColumns) {
    const Bytes operandpatterns[] = {hex("00 00 00 00 00 00 00 00 00"), hex("FF FF FF FF FF FF FF FF FF"),
                                     hex("13 86 7F 80 01 2C 00 05 00"), hex("3A 97 00 10 00 00 00 05 00")};
    std::vector<Bytes> stacks = {{}, hex("01 02 03"), Bytes(24, 0xFF), Bytes(24, 0x00), {}};
    for (int i = 0; i < 24; ++i) stacks.back().push_back(static_cast<uint8_t>(0x7F + 37 * i));
    size_t longest = 0;
    std::string longestline;
    for (int op = 0; op < 256; ++op) {
        if (opcodes[op].implemented) {
            EXPECT_STRNE(narrationfamily(static_cast<uint8_t>(op)), "not implemented") << op;
            EXPECT_STRNE(narrationfamily(static_cast<uint8_t>(op)), "foreign") << op;
        }
        for (bool wide : {false, true}) {
            for (const Bytes& operands : operandpatterns) {
                for (const Bytes& stack : stacks) {
                    for (int sp : {-1, 3}) {
                        Rig b;
                        Bytes code = wide ? Bytes{0xC4} : Bytes{};
                        code.push_back(static_cast<uint8_t>(op));
                        code.insert(code.end(), operands.begin(), operands.end());
                        b.code(code);
                        b.push(stack);
                        if (sp >= 0) b.m().sp = static_cast<int16_t>(sp);
                        b.steps(wide ? 2 : 1);
                        const std::string line = narration(b.m());
                        ASSERT_FALSE(line.empty()) << op;
                        ASSERT_LE(line.size(), 80u) << op << ": " << line;
                        for (char c : line) ASSERT_TRUE(c >= 32 && c < 127) << op << ": " << line;
                        ASSERT_EQ(line.find_first_of("{}"), std::string::npos) << op << ": " << line;
                        if (line.size() > longest) longest = line.size(), longestline = line;
                    }
                }
            }
        }
    }
    // The limit is met by shortening, not by luck: some sentences need it.
    EXPECT_GE(longest, 70u) << longestline;
}

// Every field a template names in braces is a field the narration fills: a
// misspelt name would stay in the line as literal text.
TEST(Narration, EveryTemplateNamesKnownFields) {
    int count = 0;
    const char* const* templates = narrator::alltemplates(count);
    ASSERT_GT(count, 100);
    for (int i = 0; i < count; ++i) {
        const std::string text = templates[i];
        SCOPED_TRACE(text);
        const narrator::Sentence sentence(templates[i]);
        int fields = 0;
        std::string literal;
        for (int p = 0; p < sentence.count; ++p) {
            literal.append(sentence.piece[p].text, sentence.piece[p].length);
            if (sentence.piece[p].field != narrator::Field::none) {
                ++fields;
                EXPECT_NE(text.find(std::string("{") + narrator::fieldname(sentence.piece[p].field) + "}"),
                          std::string::npos);
            }
        }
        EXPECT_EQ(literal.find_first_of("{}"), std::string::npos) << literal;
        EXPECT_EQ(fields, static_cast<int>(std::count(text.begin(), text.end(), '{')));
        EXPECT_EQ(sentence.literal, static_cast<int>(literal.size()));
    }
    // A name that is no field's stays text, braces and all.
    const narrator::Sentence unknown("{mnemonic} saw {nothing}");
    ASSERT_EQ(unknown.count, 2);
    EXPECT_EQ(unknown.piece[0].field, narrator::Field::mnemonic);
    EXPECT_EQ(std::string(unknown.piece[1].text, unknown.piece[1].length), " saw {nothing}");
}

// The texts of values that the screen routines, the narration and the
// extended view share.
TEST(ValueText, BytesAndFloatingValues) {
    char text[64];
    auto written = [&](char* end) { return std::string(text, end); };
    EXPECT_EQ(written(hexbyte(text, 0x0A)), "0A");
    EXPECT_EQ(written(hexbyte(text, 0xFF)), "FF");
    EXPECT_EQ(written(hexbyte(text, -1)), "--");
    const uint8_t bytes[] = {0x00, 0x01, 0x2C, 0xFE};
    EXPECT_EQ(written(hexbytes(text, bytes, 4)), "00 01 2C FE");
    EXPECT_EQ(written(hexbytes(text, bytes, 0)), "");
    EXPECT_EQ(bigendian(bytes, 4), 0x00012CFEu);
    EXPECT_EQ(written(longdecimal(text, INT64_MIN)), "-9223372036854775808");
    const struct {
        double value;
        bool single;      // as a float
        int significant;  // 0: the shortest text
        const char* expected;
    } cases[] = {
        {1.0, true, 0, "1.0"},          {0.1, true, 0, "0.1"},
        {0.1, false, 0, "0.1"},         {-0.0, false, 0, "-0.0"},
        {1e300, false, 0, "1e+300"},    {100.0, true, 7, "100.0"},
        {1.875, true, 7, "1.875"},      {1.2345678901234567, false, 6, "1.23457"},
        {-9.876543210987654e200, false, 6, "-9.87654e+200"},
        {NAN, true, 0, "NaN"},          {NAN, false, 7, "NaN"},
        {INFINITY, false, 0, "Infinity"}, {-INFINITY, true, 6, "-Infinity"},
    };
    for (const auto& c : cases) {
        char* end = c.single ? floatingtext(text, static_cast<float>(c.value), c.significant)
                             : floatingtext(text, c.value, c.significant);
        EXPECT_EQ(written(end), c.expected) << c.value << (c.single ? " as a float, " : ", ") << c.significant;
    }
    // The float's shortest text, not the double's of the same value.
    EXPECT_EQ(written(floatingtext(text, 0.1f, 0)), "0.1");
    EXPECT_EQ(written(floatingtext(text, static_cast<double>(0.1f), 0)), "0.10000000149011612");
}

// The places of the panels' bytes are where the screen routines draw them:
// every byte of the memory window, of the stack panel and of the code bytes
// stands in the cells that places.h gives for it, and the spare cells stay
// blank on the standard screen.
TEST(ScreenPlaces, PanelsDrawWhereThePlacesSay) {
    Rig b;
    Bytes code = hex("10 7F 10 80 60 59 5F");  // bipush, bipush, iadd, dup, swap
    b.code(code);
    Bytes window;
    for (int i = 0; i < place::memory::BYTES; ++i) window.push_back(static_cast<uint8_t>(i * 7 + 3));
    b.poke(6000, window);
    preint();
    b.m().wherethemem = 6000;
    b.m().drawloaded();
    auto hexat = [](int value) {
        char text[2];
        hexbyte(text, value);
        return std::string(text, 2);
    };
    for (int n = 0; n <= 4; ++n) {
        SCOPED_TRACE(testing::Message() << "after step " << n);
        if (n > 0) b.step();
        const JVM& m = b.m();
        for (int offset = 0; offset < place::memory::BYTES; ++offset)
            ASSERT_EQ(b.text(place::memory::column(offset), place::memory::row(offset), 2),
                      hexat(m.peek(m.wherethemem + offset)))
                << offset;
        for (int offset = -place::stack::ABOVE; offset <= place::stack::BELOW; ++offset)
            ASSERT_EQ(b.text(place::stack::BYTE, place::stack::row(offset), 2), hexat(m.peek(m.sp + offset)))
                << offset;
        for (int offset = 0; offset < place::registers::CODEBYTES; ++offset)
            ASSERT_EQ(b.text(place::registers::codecolumn(offset), place::registers::ROW, 2),
                      hexat(m.peek(m.pc + offset)))
                << offset;
        EXPECT_EQ(b.text(place::stack::MARKER, place::stack::MARKERROW, 1), "\u2192");
        EXPECT_EQ(b.text(place::memory::MARKER, place::memory::FIRSTROW, 1), "\u2192");
        EXPECT_EQ(b.text(place::spare::NEXTFIRST - 1, place::spare::NEXTROW, place::spare::NEXTWIDTH + 2),
                  std::string(place::spare::NEXTWIDTH + 2, ' '));
        for (int row : {place::spare::TOPROW, place::spare::WIDEROW, place::spare::NARRATIONROW,
                        place::spare::STATUSROW})
            EXPECT_EQ(b.row(row), std::string(80, ' ')) << row;
    }
}

// ---- the view on the screen ------------------------------------------------

namespace {

struct Cell {
    int x, y;
    bool operator<(const Cell& o) const { return y != o.y ? y < o.y : x < o.x; }
    bool operator==(const Cell& o) const { return x == o.x && y == o.y; }
};

// The cells where the panels show address a (both digits), given the
// machine's sp, pc and memory window after the step.
std::set<Cell> cellsof(const JVM& m, int a) {
    std::set<Cell> out;
    if (a >= m.sp - 4 && a <= m.sp + 8) out.insert({78, 13 + a - m.sp}), out.insert({79, 13 + a - m.sp});
    if (a >= m.wherethemem && a < m.wherethemem + 208) {
        const int row = 9 + (a - m.wherethemem) / 16, x = 8 + 3 * ((a - m.wherethemem) % 16);
        out.insert({x, row}), out.insert({x + 1, row});
    }
    if (a >= m.pc && a < m.pc + 8) out.insert({18 + 3 * (a - m.pc), 5}), out.insert({19 + 3 * (a - m.pc), 5});
    return out;
}

std::set<Cell> cellswith(const TextScreen& s, int attr) {
    std::set<Cell> out;
    for (int y = 1; y <= 25; ++y)
        for (int x = 1; x <= 80; ++x)
            if (s.attrat(x, y) == attr) out.insert({x, y});
    return out;
}

// Rows 6 and 8 from column 30 to 79, where the top of the stack is told,
// without the blanks around it; it must end in column 79.
std::string rightpart(const Rig& b, int y) {
    EXPECT_EQ(b.text(80, y, 1), " ");
    std::string text = b.text(30, y, 50);
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    EXPECT_NE(text.back(), ' ') << "ends in column 79";
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool sameimage(const TextScreen& a, const TextScreen& b) {
    return std::memcmp(a.ch, b.ch, sizeof a.ch) == 0 && std::memcmp(a.attr, b.attr, sizeof a.attr) == 0;
}

// A program whose steps write the stack, a local in the memory window and
// its own code: the window is put on the code, so that code bytes show in
// all three places.
const Bytes program = hex(
    "05"        //  0: iconst_2
    "06"        //  1: iconst_3
    "60"        //  2: iadd
    "59"        //  3: dup
    "3B"        //  4: istore_0       local 0 at 5000
    "11 00 10"  //  5: sipush 16
    "C4 3A EC"  //  8: wide astore    5000 + 0xEC78 wraps to 0: writes over this code
    "78 00");   // 11: (the rest of the wide index) 

}  // namespace

// After each step the highlight colour is on exactly the cells where the
// panels and row 5 show a byte that written() lists, and nowhere else; the
// bytes the step popped that now lie above sp are dimmed in the stack panel;
// and taking the view back gives the standard screen exactly.
TEST(ExtendedView, HighlightsAreTheWrittenBytes) {
    Rig b;
    b.code(program);
    preint();
    b.m().drawloaded();
    for (int n = 1; n <= 8; ++n) {
        SCOPED_TRACE(testing::Message() << "step " << n << " at " << b.m().pc);
        b.m().wherethemem = static_cast<int16_t>(n <= 5 ? 4992 : 0);
        b.step();
        const TextScreen standard = b.screen;
        drawextended(b.m(), true);

        Written written[256];
        const int count = b.m().written(written, 256);
        std::set<Cell> expected;
        for (int i = 0; i < count; ++i)
            for (const Cell& c : cellsof(b.m(), written[i].address)) expected.insert(c);
        EXPECT_EQ(cellswith(b.screen, extended::HIGHLIGHT), expected);
        EXPECT_FALSE(expected.empty() && count > 0) << "the step's bytes are on the screen";

        // Dimmed: popped, now above sp, not written again; only in the stack panel.
        std::set<Cell> dimmed;
        const StepRecord& r = b.m().last;
        for (int a = r.spbefore; a < r.spbefore + r.popcount && a < r.spafter; ++a) {
            bool again = false;
            for (int i = 0; i < count; ++i) again = again || written[i].address == a;
            if (!again && a >= b.m().sp - 4) dimmed.insert({78, 13 + a - b.m().sp}), dimmed.insert({79, 13 + a - b.m().sp});
        }
        std::set<Cell> dim;
        for (const Cell& c : cellswith(b.screen, extended::DIM))
            if (c.x >= 78 && c.y >= 9 && c.y <= 21) dim.insert(c);
        EXPECT_EQ(dim, dimmed);

        // Only the free cells gained text; every other cell keeps its character.
        for (int y = 1; y <= 25; ++y)
            for (int x = 1; x <= 80; ++x) {
                const bool free = y == 6 || y == 8 || y == 22 || (y == 5 && x >= 43 && x <= 63);
                if (!free) {
                    ASSERT_EQ(b.screen.charat(x, y), standard.charat(x, y)) << x << "," << y;
                }
            }
        clearextended(b.m());
        EXPECT_TRUE(sameimage(b.screen, standard));
    }
    EXPECT_EQ(hexof(b.memory(0, 2)), "00 00");  // the last step wrote over its own code
}

TEST(ExtendedView, IaddDimsValue2AndHighlightsTheSum) {
    Rig b;
    b.code(hex("05 06 60"));
    b.steps(3);
    drawextended(b.m(), true);
    // sp is 14996: rows 9..12 show 14992..14995, where value2 (3) lay.
    for (int y = 9; y <= 12; ++y) EXPECT_EQ(b.attr(78, y), extended::DIM) << y;
    for (int y = 13; y <= 16; ++y) EXPECT_EQ(b.attr(78, y), extended::HIGHLIGHT) << y;
    EXPECT_EQ(b.text(78, 16, 2), "05");
    EXPECT_EQ(b.attr(78, 17), 7);
    EXPECT_EQ(b.text(1, 22, 41), "IADD popped 3 and 2 and pushed 5 (2 + 3) ");
    EXPECT_EQ(b.attr(1, 22), extended::NARRATION);
}

// After a fault nothing was written: no highlight, no dimming, and row 22
// tells the fault in light red. The freshly loaded screen has none either.
TEST(ExtendedView, FaultsAndTheLoadedScreenHaveNoHighlights) {
    Rig b;
    b.code(hex("08 60"));
    b.m().drawloaded();
    drawextended(b.m(), false);
    EXPECT_TRUE(cellswith(b.screen, extended::HIGHLIGHT).empty());
    EXPECT_EQ(b.text(1, 22, 80), std::string(80, ' '));
    EXPECT_EQ(b.text(43, 5, 8), "iconst_5");
    b.steps(2);
    drawextended(b.m(), true);
    EXPECT_TRUE(cellswith(b.screen, extended::HIGHLIGHT).empty());
    for (int y = 9; y <= 21; ++y) EXPECT_NE(b.attr(78, y), extended::DIM) << y;
    EXPECT_EQ(b.text(1, 22, 65), "IADD needs 8 bytes on the stack and finds 4: nothing was changed ");
    EXPECT_EQ(b.attr(1, 22), extended::FAULT);
}

// Row 5: the next instruction between the code bytes and "sp: "; rows 6 and
// 8: the top of the stack decoded, ending in column 79.
TEST(ExtendedView, NextInstructionAndTopOfStack) {
    Rig b;
    preint();
    b.code(hex("0F 11 00 0B A1 00 05 AB 00 7F FF 80 00 7F FF 00"));
    b.step();  // dconst_1
    drawextended(b.m(), true);
    EXPECT_EQ(b.text(43, 5, 21), "sipush 11            ");
    EXPECT_EQ(b.text(65, 5, 4), "sp: ");
    EXPECT_EQ(b.attr(43, 5), extended::TEXT);
    EXPECT_EQ(rightpart(b, 6), "top int: 1072693248  float: 1.875");
    EXPECT_EQ(rightpart(b, 8), "long: 4607182418800017408  double: 1.0");
    EXPECT_EQ(b.attr(79, 6), extended::TEXT);
    EXPECT_EQ(b.attr(79 - 32, 6), extended::LABEL);
    EXPECT_EQ(b.text(80, 6, 1), " ");
    b.step();  // sipush 11
    drawextended(b.m(), true);
    EXPECT_EQ(b.text(43, 5, 12), "if_icmplt 5 ");
    EXPECT_EQ(rightpart(b, 6), "top int: 11  float: 1.541428e-44");
    EXPECT_EQ(rightpart(b, 8), "long: 48317333504  double: 2.387193e-313");
    b.m().pc = 7;
    drawextended(b.m(), false);
    // lookupswitch 32767 -32768 32767 does not fit 21 columns: whole operands only.
    EXPECT_EQ(b.text(43, 5, 21), "lookupswitch 32767.. ");
    // An empty stack.
    b.m().sp = IMAGESIZE;
    drawextended(b.m(), false);
    EXPECT_EQ(rightpart(b, 6), "top of stack: empty");
    EXPECT_EQ(rightpart(b, 8), "");
}

// The view paints over cells and takes back only its own: a cell that the
// standard routines drew anew since is left as they drew it, and after
// clearextended() the screen is the standard one, step after step.
TEST(ExtendedView, TakingTheViewBackLeavesTheStandardScreen) {
    Rig on, off;
    for (Rig* b : {&on, &off}) {
        console::install(&b->screen, nullptr);
        b->code(program);
        preint();
        b->m().drawloaded();
    }
    for (int n = 0; n < 6; ++n) {
        console::install(&off.screen, nullptr);
        off.step();
        console::install(&on.screen, nullptr);
        on.step();
        drawextended(on.m(), true);
        if (n == 3) {
            console::install(&off.screen, nullptr);
            off.m().drawtable(0);
            console::install(&on.screen, nullptr);
            on.m().drawtable(0);  // a window move with the view on
            drawextended(on.m(), true);
        }
    }
    clearextended(on.m());
    EXPECT_TRUE(sameimage(on.screen, off.screen));
    console::install(&on.screen, nullptr);
}

// Each view remembers only what it painted on its own screen: two views
// drawn in turn over two machines' screens each take back exactly their own
// paint, however their draws interleave.
TEST(ExtendedView, TwoViewsShareNothing) {
    Rig first, second;
    ExtendedView firstview, secondview;
    for (Rig* b : {&first, &second}) {
        console::install(&b->screen, nullptr);
        b->code(program);
        preint();
        b->m().drawloaded();
    }
    for (int n = 0; n < 5; ++n) {
        console::install(&first.screen, nullptr);
        first.step();
        const TextScreen firststandard = first.screen;
        firstview.draw(first.m(), first.screen, true);
        console::install(&second.screen, nullptr);
        second.step();
        if (n % 2) second.step();
        const TextScreen secondstandard = second.screen;
        secondview.draw(second.m(), second.screen, true);
        EXPECT_FALSE(sameimage(first.screen, firststandard)) << "step " << n;
        firstview.draw(first.m(), first.screen, true);  // drawn again after the other view
        secondview.draw(second.m(), second.screen, n % 2 == 0);
        firstview.clear(first.screen);
        EXPECT_TRUE(sameimage(first.screen, firststandard)) << "step " << n;
        secondview.clear(second.screen);
        EXPECT_TRUE(sameimage(second.screen, secondstandard)) << "step " << n;
    }
    console::install(&first.screen, nullptr);
}

// Random code that runs on: pushes, loads and stores of ints and longs in
// the locals at 5000, arithmetic, dup, swap, pop and iinc, each only where
// the stack holds what it takes (counted in 4-byte words), and a goto back
// to 0 at the end.
Bytes runningcode(std::mt19937& random) {
    Bytes code;
    int depth = 0;
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    while (code.size() < 240) {
        const uint8_t local = static_cast<uint8_t>(4 * pick(8));
        switch (pick(12)) {
            case 0: code.push_back(static_cast<uint8_t>(0x02 + pick(7))), ++depth; break;  // iconst_m1..5
            case 1: code.insert(code.end(), {0x11, static_cast<uint8_t>(random()), static_cast<uint8_t>(random())}), ++depth; break;  // sipush
            case 2: code.insert(code.end(), {0x15, local}), ++depth; break;  // iload
            case 3: code.insert(code.end(), {0x16, local}), depth += 2; break;  // lload
            case 4: if (depth >= 1) code.insert(code.end(), {0x36, local}), --depth; break;  // istore
            case 5: if (depth >= 2) code.insert(code.end(), {0x37, local}), depth -= 2; break;  // lstore
            case 6: if (depth >= 2) code.push_back(static_cast<uint8_t>(0x60 + 4 * pick(3))), --depth; break;  // iadd isub imul
            case 7: if (depth >= 4) code.push_back(0x61), depth -= 2; break;  // ladd
            case 8: if (depth >= 1) code.push_back(0x59), ++depth; break;  // dup
            case 9: if (depth >= 2) code.push_back(0x5F); break;  // swap
            case 10: if (depth >= 1) code.push_back(0x57), --depth; break;  // pop
            default: code.insert(code.end(), {0x84, local, static_cast<uint8_t>(random())}); break;  // iinc
        }
    }
    code.insert(code.end(), {0xA7, 0x00, 0x00});  // goto 0
    return code;
}

// A view drawn after every step over the screen as the last draw left it
// (painting over its own painting, taking back what it no longer paints)
// leaves exactly the screen that a new view painted over the standard
// screen alone gives: over random code (faults, code that writes itself,
// popped and written bytes in every panel), with and without a map, now and
// then after a move of the memory window, a draw without a step, or the
// view taken off for a few steps.
TEST(ExtendedView, DrawnStepByStepAsPaintedAfresh) {
    DebugInfo map;
    map.files = {"Code.java"};
    for (int a = 0; a < 300; a += 6) map.lines.push_back({{a, a + 5}, 0, 1 + a / 6});
    map.methods.push_back({"Code", "main", "()V", 0, {0, 299}, DebugInfo::Range{5000, 5031}, -1});
    map.locals = {{"count", "I", 5000, {0, 299}}, {"total", "J", 5008, {20, 299}}};
    map.prints = {{10, 'I', DebugInfo::Half::whole, true}};
    SourceInfo withmap;
    withmap.map = &map;
    withmap.text = {std::vector<std::string>()};
    for (int n = 1; n <= 50; ++n) withmap.text[0].push_back("    int x" + std::to_string(n) + " = " + std::to_string(n) + ";");
    std::mt19937 random(11);
    for (int image = 0; image < 12; ++image) {
        SCOPED_TRACE(image);
        const SourceInfo* source = image % 2 ? &withmap : nullptr;
        Rig kept, plain;
        const Bytes code = image < 2 ? program : runningcode(random);
        Bytes locals(64);
        for (uint8_t& b : locals) b = static_cast<uint8_t>(random());
        for (Rig* b : {&kept, &plain}) {
            console::install(&b->screen, nullptr);
            b->code(code);
            b->poke(5000, locals);
            b->m().drawloaded();
        }
        auto view = std::make_unique<ExtendedView>();
        console::install(&kept.screen, nullptr);
        view->draw(kept.m(), kept.screen, false, source);
        bool on = true;
        for (int k = 0; k < 250; ++k) {
            const bool step = k % 23 != 22;
            const int window = k % 31 == 30 ? (k * 97) % IMAGESIZE : -1;
            for (Rig* b : {&plain, &kept}) {
                console::install(&b->screen, nullptr);
                if (step) b->step();
                if (window >= 0) b->m().drawtable(window);
            }
            if (k % 41 == 40) {
                view->clear(kept.screen);
                on = false;
            } else if (k % 41 == 3) {
                on = true;
            }
            if (!on) {
                ASSERT_TRUE(sameimage(kept.screen, plain.screen)) << "the view off, " << k;
                continue;
            }
            view->draw(kept.m(), kept.screen, true, source);
            TextScreen painted = plain.screen;
            auto fresh = std::make_unique<ExtendedView>();
            fresh->draw(plain.m(), painted, true, source);
            ASSERT_TRUE(sameimage(kept.screen, painted)) << "after " << k << " draws, pc " << kept.m().pc;
        }
    }
    console::install(nullptr, nullptr);
}

// Pictures draw the two colours of the view as their own.
TEST(ExtendedView, PicturesShowHighlightAndDim) {
    Rig b;
    b.code(hex("05 06 60"));
    b.steps(3);
    drawextended(b.m(), true);
    const std::string html = screenhtml(b.screen), svg = screensvg(b.screen);
    EXPECT_NE(html.find("<span class=\"c13\">00</span>"), std::string::npos);
    EXPECT_NE(html.find("<span class=\"c8\">00</span>"), std::string::npos);
    EXPECT_NE(html.find(std::string(".c13 { color: ") + pccolor(13)), std::string::npos);
    EXPECT_NE(svg.find(pccolor(extended::HIGHLIGHT)), std::string::npos);
    EXPECT_NE(svg.find(pccolor(extended::DIM)), std::string::npos);
    EXPECT_STRNE(pccolor(extended::HIGHLIGHT), pccolor(7));
    EXPECT_STRNE(pccolor(extended::HIGHLIGHT), pccolor(14));
    EXPECT_STRNE(pccolor(extended::HIGHLIGHT), pccolor(15));
}

// ---- the prompts -------------------------------------------------------

namespace {

struct Keys {
    std::vector<int> keys;
    size_t next = 0;
    KeySource source() {
        return [this]() -> int {
            if (next >= keys.size()) throw EndOfInput{0};
            return keys[next++];
        };
    }
};

std::vector<int> typed(const std::string& text) { return std::vector<int>(text.begin(), text.end()); }

}  // namespace

TEST(Prompt, EditLine) {
    struct Case {
        const char* what;
        std::vector<int> keys;
        int width, size;
        bool digits;
        bool accepted;
        const char* text;   // the buffer afterwards
        const char* shown;  // the field afterwards
    } cases[] = {
        {"typed", typed("abc\r"), 10, 32, false, true, "abc", "abc       "},
        {"backspace and delete", typed("12\b3\x7f" "4\r"), 10, 32, false, true, "14", "14        "},
        {"backspace on nothing", typed("\b\b7\r"), 10, 32, false, true, "7", "7         "},
        {"esc cancels", typed("123\x1b"), 10, 32, false, false, "", "          "},
        {"digits only", typed("1a2 -3\r"), 10, 32, true, true, "123", "123       "},
        {"keys without a character", {'4', keycode::up, keycode::f12, 0, '2', 13}, 10, 32, true, true, "42", "42        "},
        {"control keys", {'a', 9, 1, 'b', 13}, 10, 32, false, true, "ab", "ab        "},
        {"longer than the field scrolls", typed("abcdefghij\r"), 5, 32, false, true, "abcdefghij", "ghij "},
        {"the buffer's room", typed("abcdefgh\r"), 10, 5, false, true, "abcd", "abcd      "},
        {"backspace after scrolling", typed("abcdefg\b\b\r"), 5, 32, false, true, "abcde", "bcde "},
        {"width 1", typed("ab\r"), 1, 32, false, true, "ab", " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TextScreen screen;
        Keys keys{c.keys};
        console::install(&screen, keys.source());
        const TextScreen before = screen;
        std::vector<char> buffer(static_cast<size_t>(c.size), 'x');
        buffer[0] = 0;
        const bool accepted = console::drive(editline(30, 15, c.width, buffer.data(), c.size, 4, c.digits));
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_STREQ(buffer.data(), c.text);
        std::string shown;
        for (int x = 30; x < 30 + c.width; ++x) {
            shown += static_cast<char>(screen.charat(x, 15));
            EXPECT_EQ(screen.attrat(x, 15), 4);
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_FALSE(screen.cursor_visible);
        // Nothing outside the field changed.
        for (int cell = 0; cell < TextScreen::CELLS; ++cell) {
            const int x = cell % 80 + 1, y = cell / 80 + 1;
            if (y == 15 && x >= 30 && x < 30 + c.width) continue;
            ASSERT_EQ(screen.ch[cell], before.ch[cell]) << x << "," << y;
            ASSERT_EQ(screen.attr[cell], before.attr[cell]) << x << "," << y;
        }
        console::install(nullptr, nullptr);
    }
}

// The cursor shows while the field waits; a text already in the buffer is
// edited; the address and file prompts stand where the standard ones do.
TEST(Prompt, PlacesAndCursor) {
    TextScreen screen;
    bool visible = false;
    Keys keys{typed("\b9\r")};
    console::install(&screen, [&]() {
        visible = screen.cursor_visible;
        return keys.source()();
    });
    char buffer[16] = "12";
    EXPECT_TRUE(console::drive(askline("Where:", buffer, sizeof buffer, true)));
    EXPECT_TRUE(visible);
    EXPECT_STREQ(buffer, "19");
    std::string row;
    for (int x = 22; x <= 40; ++x) row += static_cast<char>(screen.charat(x, 15));
    EXPECT_EQ(row, "Where: 19          ");
    EXPECT_EQ(screen.attrat(22, 15), 4);
    EXPECT_EQ(screen.attrat(39, 15), 4);
    EXPECT_EQ(screen.attrat(40, 15), 7);

    keys = Keys{typed("examples/a-long-name.img\r")};
    char path[64] = "";
    EXPECT_TRUE(console::drive(askfilename(path, sizeof path)));
    EXPECT_STREQ(path, "examples/a-long-name.img");
    row.clear();
    for (int x = 28; x <= 54; ++x) row += static_cast<char>(screen.charat(x, 2));
    EXPECT_EQ(row, "File name: -long-name.img  ");  // the last 14 characters and the cursor
    EXPECT_EQ(screen.attrat(53, 2), 4);
    console::install(nullptr, nullptr);
}
