// Int arithmetic, shifts, logic and IINC: results on edge values, what each
// reports, and the faults that leave the machine as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>

#include "testlib.h"

namespace {

// The report as the screen shows it: the mnemonic centred on row 1 in light
// blue, the description from row 2 on (a long one continues on row 3).
void expectreport(const Rig& b, const std::string& mnemonic, const std::string& description) {
    int length = static_cast<int>(mnemonic.size());
    int column = 40 - length / 2;
    EXPECT_EQ(b.text(column - 1, 1, length + 2), " " + mnemonic + " ");
    EXPECT_EQ(b.attr(column, 1), 9);
    EXPECT_EQ((b.text(1, 2, 80) + b.text(1, 3, 80)).substr(0, description.size()), description);
    EXPECT_EQ(b.attr(1, 2), 15);
}

const Bytes sentinel = {0xAA, 0xBB};  // lies under the operands and must stay

struct Binary {
    uint8_t opcode;
    uint32_t value1, value2, result;
};

}  // namespace

TEST(IntArithmetic, TwoOperandResults) {
    const Binary cases[] = {
        {0x60, 0x7FFFFFFF, 1, 0x80000000},            // IADD wraps
        {0x60, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFE},
        {0x64, 3, 5, 0xFFFFFFFE},                     // ISUB: value1 - value2
        {0x64, 0x80000000, 1, 0x7FFFFFFF},
        {0x68, 0x00010000, 0x00010000, 0},            // IMUL keeps the low 32 bits
        {0x68, 0xFFFFFFFF, 0xFFFFFFFF, 1},
        {0x68, 0x7FFFFFFF, 2, 0xFFFFFFFE},
        {0x6C, 0xFFFFFFF9, 2, 0xFFFFFFFD},            // -7 / 2 = -3, toward zero
        {0x6C, 7, 0xFFFFFFFE, 0xFFFFFFFD},            // 7 / -2 = -3
        {0x6C, 0xFFFFFFF9, 0xFFFFFFFE, 3},            // -7 / -2 = 3
        {0x6C, 0x80000000, 0xFFFFFFFF, 0x80000000},   // most negative / -1
        {0x6C, 0x80000000, 1, 0x80000000},
        {0x6C, 1, 0x80000000, 0},
        {0x70, 0xFFFFFFF9, 2, 0xFFFFFFFF},            // -7 rem 2 = -1: sign of the dividend
        {0x70, 7, 0xFFFFFFFE, 1},                     // 7 rem -2 = 1
        {0x70, 0xFFFFFFF9, 0xFFFFFFFE, 0xFFFFFFFF},   // -7 rem -2 = -1
        {0x70, 0x80000000, 0xFFFFFFFF, 0},
        {0x70, 0x80000000, 0x7FFFFFFF, 0xFFFFFFFF},
        {0x70, 0, 5, 0},
        {0x7E, 0x0F0F0F0F, 0xFF00FF00, 0x0F000F00},   // IAND
        {0x80, 0x0F0F0F0F, 0xFF00FF00, 0xFF0FFF0F},   // IOR
        {0x82, 0x0F0F0F0F, 0xFF00FF00, 0xF00FF00F},   // IXOR
    };
    for (const Binary& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "opcode " << int(c.opcode) << " value1 " << c.value1
                                        << " value2 " << c.value2);
        Rig b;
        b.code({c.opcode});
        b.push(sentinel);
        b.push(be32(c.value1));
        b.push(be32(c.value2));
        b.step();
        Bytes expected = be32(c.result);
        expected.insert(expected.end(), sentinel.begin(), sentinel.end());
        EXPECT_EQ(hexof(b.stack()), hexof(expected));
        EXPECT_EQ(b.m().sp, 14994);
        EXPECT_EQ(b.m().pc, 1);
    }
}

TEST(IntArithmetic, Negation) {
    const uint32_t cases[][2] = {
        {0x80000000, 0x80000000}, {1, 0xFFFFFFFF}, {0xFFFFFFFF, 1}, {0, 0}, {0x7FFFFFFF, 0x80000001},
    };
    for (const auto& c : cases) {
        Rig b;
        b.code({0x74});
        b.push(sentinel);
        b.push(be32(c[0]));
        b.step();
        Bytes expected = be32(c[1]);
        expected.insert(expected.end(), sentinel.begin(), sentinel.end());
        EXPECT_EQ(hexof(b.stack()), hexof(expected)) << std::hex << c[0];
        EXPECT_EQ(b.m().sp, 14994);
    }
}

// The count is one unsigned byte above the int, used whole (not modulo 32).
TEST(IntArithmetic, ShiftsByAOneByteCount) {
    struct Case { uint8_t opcode; uint32_t value; uint8_t count; uint32_t result; };
    const Case cases[] = {
        {0x78, 1, 4, 0x10},
        {0x78, 0x12345678, 0, 0x12345678},
        {0x78, 1, 31, 0x80000000},
        {0x78, 3, 31, 0x80000000},
        {0x78, 1, 32, 0},
        {0x78, 0xFFFFFFFF, 255, 0},
        {0x78, 0x40000000, 1, 0x80000000},
        {0x7A, 0x80000000, 1, 0xC0000000},
        {0x7C, 0x80000000, 1, 0xC0000000},  // 0x7C shifts arithmetically too
        {0x7A, 0x12345678, 0, 0x12345678},
        {0x7A, 0x80000000, 31, 0xFFFFFFFF},
        {0x7A, 0x7FFFFFFF, 31, 0},
        {0x7A, 0xF0000000, 40, 0xFFFFFFFF},
        {0x7A, 0x70000000, 40, 0},
        {0x7A, 0x80000000, 32, 0xFFFFFFFF},
        {0x7C, 0x80000000, 255, 0xFFFFFFFF},
        {0x7A, 0x7FFFFFFF, 255, 0},
        {0x7C, 0xF0000000, 4, 0xFF000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "opcode " << int(c.opcode) << " value " << c.value
                                        << std::dec << " count " << int(c.count));
        Rig b;
        b.code({c.opcode});
        b.push(sentinel);
        b.push(be32(c.value));
        b.push({c.count});
        b.step();
        Bytes expected = be32(c.result);
        expected.insert(expected.end(), sentinel.begin(), sentinel.end());
        EXPECT_EQ(hexof(b.stack()), hexof(expected));
        EXPECT_EQ(b.m().sp, 14994);  // one byte shallower than the 5 it held
        expectreport(b, c.opcode == 0x78 ? "ISHL" : "ISHR",
                     c.opcode == 0x78 ? "Shift the integer on the top of the stack left top of stack time."
                                      : "Shift the integer on the top of the stack right top of stack time.");
    }
}

TEST(IntArithmetic, ReportTexts) {
    struct Case { uint8_t opcode; const char* mnemonic; const char* description; };
    const Case cases[] = {
        {0x60, "IADD", "Add two integers from top of the stack and send result to the top of stack."},
        {0x64, "ISUB", "Subtract two integers from top of the stack and send result to the top of stack."},
        {0x68, "IMUL", "Multiply two integers from top of the stack and send result to the top of stack."},
        {0x6C, "IDIV", "Divide two integers from top of the stack and send result to the top of stack."},
        {0x70, "IREM",
         "Give us reminder of division of two integers from top of the stack and send result to the top of stack."},
        {0x74, "INEG", "Negative the integer of the top of the stack."},
        {0x7E, "IAND", "And two integers from top of the stack and send result to the top of stack."},
        {0x80, "IOR", "Or two integers from top of the stack and send result to the top of stack."},
        {0x82, "XOR", "Xor two integers from top of the stack and send result to the top of stack."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        Rig b;
        b.code({c.opcode});
        b.push(be32(9));
        b.push(be32(2));
        b.step();
        expectreport(b, c.mnemonic, c.description);
        EXPECT_EQ(b.text(1, 1, 80).find('<'), std::string::npos);  // no operand list
    }
}

// A zero divisor faults: pc, sp and every stack byte stay as they were, and
// the report names the instruction and the fault.
TEST(IntArithmetic, DivisionByZeroChangesNothing) {
    for (uint8_t opcode : {uint8_t(0x6C), uint8_t(0x70)}) {
        for (uint32_t dividend : {7u, 0u, 0x80000000u}) {
            SCOPED_TRACE(testing::Message() << "opcode " << int(opcode) << " dividend " << dividend);
            Rig b;
            b.code({0x00, opcode});
            b.m().pc = 1;
            b.push(sentinel);
            b.push(be32(dividend));
            b.push(be32(0));
            Bytes before = b.stack();
            b.step();
            EXPECT_EQ(b.m().pc, 1);
            EXPECT_EQ(b.m().sp, 14990);
            EXPECT_EQ(hexof(b.stack()), hexof(before));
            EXPECT_EQ(b.text(38, 1, 4), opcode == 0x6C ? "IDIV" : "IREM");
            EXPECT_EQ(b.attr(38, 1), 9);
            EXPECT_EQ(b.text(1, 2, 39), "Division by zero: nothing was changed. ");
            EXPECT_EQ(b.attr(1, 2), 12);
            EXPECT_EQ(b.text(6, 5, 5), "1    ");
            EXPECT_EQ(b.text(70, 5, 5), "14990");

            // The next Enter tries the same instruction again.
            b.m().loadedfile[14993] = 3;  // divisor now 3
            b.step();
            EXPECT_EQ(b.m().pc, 2);
            uint32_t quotient = static_cast<uint32_t>(static_cast<int32_t>(dividend) / 3);
            uint32_t remainder = static_cast<uint32_t>(static_cast<int32_t>(dividend) % 3);
            Bytes expected = be32(opcode == 0x6C ? quotient : remainder);
            expected.insert(expected.end(), sentinel.begin(), sentinel.end());
            EXPECT_EQ(hexof(b.stack()), hexof(expected));
        }
    }
}

// A stack too short for the operands faults before anything changes.
TEST(IntArithmetic, ShortStackUnderflows) {
    struct Case { uint8_t opcode; Bytes stack; };
    const Case cases[] = {
        {0x60, hex("00 00 00 01")},
        {0x7E, hex("00 00 00 01 02 03 04")},
        {0x74, hex("01 02 03")},
        {0x78, hex("01 02 03 04")},  // a count and three bytes
    };
    for (const Case& c : cases) {
        Rig b;
        b.code({c.opcode});
        b.push(c.stack);
        b.step();
        EXPECT_EQ(b.m().pc, 0);
        EXPECT_EQ(hexof(b.stack()), hexof(c.stack));
        EXPECT_EQ(b.text(1, 2, 37), "Stack underflow: nothing was changed.");
    }
}

TEST(Iinc, AddsASignedByteToTheIntAtTheByteOffset) {
    struct Case {
        Bytes operands;
        int address;
        uint32_t before, after;
        const char* display;
    };
    const Case cases[] = {
        {hex("01 FF"), 5001, 0, 0xFFFFFFFF, " <01FFFF>"},
        {hex("05 03"), 5005, 0x00000100, 0x00000103, " <0503>"},
        {hex("00 01"), 5000, 0x7FFFFFFF, 0x80000000, " <0001>"},   // wraps
        {hex("10 80"), 5016, 0, 0xFFFFFF80, " <10FF80>"},         // -128
        {hex("FF 7F"), 5255, 0xFFFFFFFF, 0x7E, " <FF7F>"},        // index 255, +127
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Rig b;
        Bytes code(1 + c.operands.size(), 0x84);
        std::copy(c.operands.begin(), c.operands.end(), code.begin() + 1);
        b.code(code);
        b.poke(c.address - 1, {0x5A});
        b.poke(c.address, be32(c.before));
        b.poke(c.address + 4, {0xA5});
        b.push(sentinel);
        b.step();
        EXPECT_EQ(hexof(b.memory(c.address, 4)), hexof(be32(c.after)));
        EXPECT_EQ(b.memory(c.address - 1, 1)[0], 0x5A);
        EXPECT_EQ(b.memory(c.address + 4, 1)[0], 0xA5);
        EXPECT_EQ(b.m().pc, 3);
        EXPECT_EQ(hexof(b.stack()), hexof(sentinel));  // the stack is not touched
        EXPECT_EQ(b.m().wide, 0);
        expectreport(b, "IINC", "Go to local variables + index and add const to that int.");
        // The mnemonic at 38 to 41, then the operand display from column 43.
        std::string display = c.display;
        EXPECT_EQ(b.text(38, 1, 5 + static_cast<int>(display.size())), "IINC " + display);
        EXPECT_EQ(b.text(43 + static_cast<int>(display.size()), 1, 1), " ");
        for (int x = 43; x < 43 + static_cast<int>(display.size()); ++x) EXPECT_EQ(b.attr(x, 1), 9) << x;
    }
}

// After the wide prefix the index and the constant are two bytes each, high
// first; the IINC clears wide.
TEST(Iinc, WideFormTakesTwoByteIndexAndConstant) {
    struct Case {
        Bytes operands;
        int address;
        uint32_t before, after;
        const char* display;
    };
    const Case cases[] = {
        {hex("00 10 01 00"), 5016, 0, 0x100, " <10100>"},
        {hex("01 23 FF 00"), 5291, 0x1000, 0xF00, " <123FF00>"},     // FF 00 is -256
        {hex("00 02 FF FF"), 5002, 0, 0xFFFFFFFF, " <02FFFF>"},       // FF FF is -1
        {hex("00 00 80 00"), 5000, 0, 0xFFFF8000, " <008000>"},       // -32768
        {hex("12 34 7F FF"), 5000 + 0x1234, 1, 0x8000, " <12347FFF>"},
        {hex("FF FF 00 01"), 4999, 0, 1, " <FFFF01>"},                // 5000 + 65535 wraps to 4999
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.display);
        Rig b;
        Bytes code(4 + c.operands.size() + 1, 0x00);  // the byte after: not an operand
        code[3] = 0x84;
        std::copy(c.operands.begin(), c.operands.end(), code.begin() + 4);
        b.code(code);
        b.m().pc = 3;
        b.m().wide = 1;
        b.poke(c.address, be32(c.before));
        b.step();
        EXPECT_EQ(hexof(b.memory(c.address, 4)), hexof(be32(c.after)));
        EXPECT_EQ(b.m().pc, 8);  // opcode and four operand bytes
        EXPECT_EQ(b.m().wide, 0);
        EXPECT_EQ(b.m().sp, 15000);
        std::string display = c.display;
        EXPECT_EQ(b.text(38, 1, 5 + static_cast<int>(display.size())), "IINC " + display);
    }
}

// The prefix itself, then the IINC it widens; the IINC after that is narrow
// again.
TEST(Iinc, AfterTheWidePrefix) {
    Rig b;
    b.code(hex("C4 84 00 10 01 00 84 10 01"));
    b.poke(5016, be32(0x11));
    b.step();
    EXPECT_EQ(b.m().pc, 1);
    EXPECT_EQ(b.m().wide, 1);
    b.step();
    EXPECT_EQ(b.m().pc, 6);  // the IINC and its four operand bytes
    EXPECT_EQ(b.m().wide, 0);
    EXPECT_EQ(hexof(b.memory(5016, 4)), "00 00 01 11");
    EXPECT_EQ(b.text(38, 1, 13), "IINC  <10100>");
    b.step();
    EXPECT_EQ(b.m().pc, 9);
    EXPECT_EQ(hexof(b.memory(5016, 4)), "00 00 01 12");
    EXPECT_EQ(b.text(38, 1, 12), "IINC  <1001>");
}

// An IINC whose variable is not wholly inside the image faults: the variable
// bytes, pc and wide stay as they were.
TEST(Iinc, VariableOutsideTheImageFaults) {
    struct Case { Bytes code; uint8_t wide; const char* message; };
    const Case cases[] = {
        {hex("84 27 0E 00 01"), 1, "Address 15000 is outside memory: nothing was changed."},  // 14998..15001
        {hex("84 80 00 00 01"), 1, "Address 37768 is outside memory: nothing was changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Rig b;
        b.code(c.code);
        b.m().wide = c.wide;
        b.poke(14998, {0x11, 0x22});
        Bytes before(b.m().loadedfile, b.m().loadedfile + IMAGESIZE);
        b.step();
        EXPECT_EQ(Bytes(b.m().loadedfile, b.m().loadedfile + IMAGESIZE), before);
        EXPECT_EQ(b.m().pc, 0);
        EXPECT_EQ(b.m().wide, c.wide);
        EXPECT_EQ(b.text(38, 1, 4), "IINC");
        std::string message = c.message;
        EXPECT_EQ(b.text(1, 2, static_cast<int>(message.size())), message);
        EXPECT_EQ(b.text(43, 1, 2), "  ");  // no operand display after a fault
    }
}
