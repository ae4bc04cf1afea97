// Constant pushes: the bytes each one leaves on the stack, how far pc moves,
// what it reports, and the pool reads that leave the image and fault.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "casetable.h"
#include "testlib.h"

namespace {

const std::map<std::string, std::string> texts = {
    {"ACONST_NULL", "Add a null address on the top of stack."},
    {"ICONST_m1", "Add an integer on the top of stack that its value is -1."},
    {"ICONST_0", "Add an integer on the top of stack that its value is 0."},
    {"ICONST_1", "Add an integer on the top of stack that its value is 1."},
    {"ICONST_2", "Add an integer on the top of stack that its value is 2."},
    {"ICONST_3", "Add an integer on the top of stack that its value is 3."},
    {"ICONST_4", "Add an integer on the top of stack that its value is 4."},
    {"ICONST_5", "Add an integer on the top of stack that its value is 5."},
    {"LCONST_0", "Add a long integer on the top of stack that its value is 0."},
    {"LCONST_1", "Add a long integer on the top of stack that its value is 1."},
    {"FCONST_0", "Add a float on the top of stack that its value is 0."},
    {"FCONST_1", "Add a float on the top of stack that its value is 1."},
    {"FCONST_2", "Add a float on the top of stack that its value is 2."},
    {"DCONST_0", "Add a double on the top of stack that its value is 0."},
    {"DCONST_1", "Add a double on the top of stack that its value is 1."},
    {"BIPUSH", "Push two byte on the top of stack from sign extended next byte."},
    {"SIPUSH", "Push four byte on the top of stack from sign extended next two bytes."},
    {"LDC", "from constant pool + index + four bytes pushed on the stack."},
    {"LDC_W", "from constant pool + index + four bytes pushed on the stack."},
    {"LDC2_W", "from constant pool + index + eight bytes pushed on the stack."},
};

// Pool bytes that differ from each other and from their neighbours.
const Bytes pool8 = hex("C1 C2 C3 C4 C5 C6 C7 C8");

}  // namespace

TEST(Constants, FixedValues) {
    const Case cases[] = {
        {.what = "aconst_null", .code = hex("01"), .after = hex("00 00"), .mnemonic = "ACONST_NULL"},
        {.what = "iconst_m1", .code = hex("02"), .after = hex("FF FF FF FF"), .mnemonic = "ICONST_m1"},
        {.what = "iconst_0", .code = hex("03"), .after = hex("00 00 00 00"), .mnemonic = "ICONST_0"},
        {.what = "iconst_1", .code = hex("04"), .after = hex("00 00 00 01"), .mnemonic = "ICONST_1"},
        {.what = "iconst_2", .code = hex("05"), .after = hex("00 00 00 02"), .mnemonic = "ICONST_2"},
        {.what = "iconst_3", .code = hex("06"), .after = hex("00 00 00 03"), .mnemonic = "ICONST_3"},
        {.what = "iconst_4", .code = hex("07"), .after = hex("00 00 00 04"), .mnemonic = "ICONST_4"},
        {.what = "iconst_5", .code = hex("08"), .after = hex("00 00 00 05"), .mnemonic = "ICONST_5"},
        {.what = "lconst_0", .code = hex("09"), .after = hex("00 00 00 00 00 00 00 00"), .mnemonic = "LCONST_0"},
        {.what = "lconst_1", .code = hex("0A"), .after = hex("00 00 00 00 00 00 00 01"), .mnemonic = "LCONST_1"},
        {.what = "fconst_0", .code = hex("0B"), .after = befloat(0.0f), .mnemonic = "FCONST_0"},
        {.what = "fconst_1", .code = hex("0C"), .after = hex("3F 80 00 00"), .mnemonic = "FCONST_1"},
        {.what = "fconst_2", .code = hex("0D"), .after = hex("40 00 00 00"), .mnemonic = "FCONST_2"},
        {.what = "dconst_0", .code = hex("0E"), .after = bedouble(0.0), .mnemonic = "DCONST_0"},
        {.what = "dconst_1", .code = hex("0F"), .after = hex("3F F0 00 00 00 00 00 00"), .mnemonic = "DCONST_1"},
        // the constants neither read nor change wide
        {.what = "iconst_1 under wide", .code = hex("04"), .wide = 1, .after = hex("00 00 00 01"), .mnemonic = "ICONST_1"},
    };
    for (const Case& c : cases) run(c, texts);
}

// BIPUSH pushes 2 bytes, SIPUSH 4, the sign taken from the first operand
// byte; neither report shows its operands.
TEST(Constants, SignExtendedPushes) {
    const Case cases[] = {
        {.what = "bipush 7F", .code = hex("10 7F"), .after = hex("00 7F"), .pc = 2, .mnemonic = "BIPUSH"},
        {.what = "bipush 80", .code = hex("10 80"), .after = hex("FF 80"), .pc = 2, .mnemonic = "BIPUSH"},
        {.what = "bipush FF", .code = hex("10 FF"), .after = hex("FF FF"), .pc = 2, .mnemonic = "BIPUSH"},
        {.what = "bipush 00", .code = hex("10 00"), .after = hex("00 00"), .pc = 2, .mnemonic = "BIPUSH"},
        {.what = "sipush 80 00", .code = hex("11 80 00"), .after = hex("FF FF 80 00"), .pc = 3, .mnemonic = "SIPUSH"},
        {.what = "sipush 00 80", .code = hex("11 00 80"), .after = hex("00 00 00 80"), .pc = 3, .mnemonic = "SIPUSH"},
        {.what = "sipush FF FF", .code = hex("11 FF FF"), .after = hex("FF FF FF FF"), .pc = 3, .mnemonic = "SIPUSH"},
        {.what = "sipush 7F 01", .code = hex("11 7F 01"), .after = hex("00 00 7F 01"), .pc = 3, .mnemonic = "SIPUSH"},
        // code away from 0: the operands come from pc, not from a fixed place
        {.what = "sipush at 300", .code = hex("11 12 34"), .after = hex("00 00 12 34"), .pc = 3, .mnemonic = "SIPUSH",
         .at = 300},
    };
    for (const Case& c : cases) run(c, texts);
}

// The pool index is a byte offset from 10000 (one unsigned byte, or two bytes
// high first), the bytes are copied as they lie, and the index is shown.
TEST(Constants, PoolReads) {
    const Case cases[] = {
        {.what = "ldc 00", .code = hex("12 00"), .memory = {{10000, pool8}}, .after = hex("C1 C2 C3 C4"), .pc = 2,
         .mnemonic = "LDC", .operands = " <00>"},
        {.what = "ldc 05", .code = hex("12 05"), .memory = {{10005, pool8}}, .after = hex("C1 C2 C3 C4"), .pc = 2,
         .mnemonic = "LDC", .operands = " <05>"},
        {.what = "ldc FF is unsigned", .code = hex("12 FF"), .memory = {{10254, pool8}}, .after = hex("C2 C3 C4 C5"),
         .pc = 2, .mnemonic = "LDC", .operands = " <FF>"},
        {.what = "ldc_w 00 80", .code = hex("13 00 80"), .memory = {{10127, pool8}}, .after = hex("C2 C3 C4 C5"), .pc = 3,
         .mnemonic = "LDC_W", .operands = " <80>"},
        {.what = "ldc_w 01 00", .code = hex("13 01 00"), .memory = {{10256, pool8}}, .after = hex("C1 C2 C3 C4"), .pc = 3,
         .mnemonic = "LDC_W", .operands = " <100>"},
        {.what = "ldc_w FF FF wraps to 9999", .code = hex("13 FF FF"), .memory = {{9999, pool8}}, .after = hex("C1 C2 C3 C4"),
         .pc = 3, .mnemonic = "LDC_W", .operands = " <FFFF>"},
        {.what = "ldc_w ignores wide", .code = hex("13 00 01"), .memory = {{10001, pool8}}, .wide = 1,
         .after = hex("C1 C2 C3 C4"), .pc = 3, .mnemonic = "LDC_W", .operands = " <01>"},
        {.what = "ldc2_w 00 00", .code = hex("14 00 00"), .memory = {{10000, pool8}}, .after = pool8, .pc = 3,
         .mnemonic = "LDC2_W", .operands = " <00>"},
        {.what = "ldc2_w 12 34", .code = hex("14 12 34"), .memory = {{10000 + 0x1234, pool8}}, .after = pool8, .pc = 3,
         .mnemonic = "LDC2_W", .operands = " <1234>"},
        {.what = "ldc2_w FF FC wraps to 9996", .code = hex("14 FF FC"), .memory = {{9996, pool8}}, .after = pool8, .pc = 3,
         .mnemonic = "LDC2_W", .operands = " <FFFC>"},
    };
    for (const Case& c : cases) run(c, texts);
}

// A pool entry that overlaps the stack is copied the way pusher copies: the
// last byte first, each source byte read just before its own destination
// byte is written, so bytes already pushed can be read again.
TEST(Constants, PoolEntryOverlappingTheStack) {
    const Case cases[] = {
        // stack 11 22 33 44 at 14994 .. 14997; 14992 .. 14995 go to 14990 .. 14993:
        // 14993 gets 22, 14992 gets 11, 14991 gets 14993 (now 22), 14990 gets 14992 (now 11)
        {.what = "ldc_w 13 80", .code = hex("13 13 80"), .stack = hex("11 22 33 44"),
         .after = hex("11 22 11 22 11 22 33 44"), .pc = 3, .mnemonic = "LDC_W", .operands = " <1380>"},
        // the last entry inside the image: 14996 .. 14999, the top two being the sentinel
        {.what = "ldc_w 13 84 ends at 14999", .code = hex("13 13 84"), .memory = {{14996, hex("D1 D2")}},
         .after = hex("AA BB AA BB"), .pc = 3, .mnemonic = "LDC_W", .operands = " <1384>"},
    };
    for (const Case& c : cases) run(c, texts);
}

TEST(Constants, Faults) {
    const FaultCase cases[] = {
        {.what = "ldc_w 13 86 reads 14998 .. 15001", .code = hex("13 13 86"), .mnemonic = "LDC_W",
         .message = "Address 15000 is outside memory: nothing was changed."},
        {.what = "ldc_w 13 86 under wide keeps wide", .code = hex("13 13 86"), .wide = 1, .mnemonic = "LDC_W",
         .message = "Address 15000 is outside memory: nothing was changed."},
        {.what = "ldc2_w 13 83 reads 14995 .. 15002", .code = hex("14 13 83"), .mnemonic = "LDC2_W",
         .message = "Address 15000 is outside memory: nothing was changed."},
        {.what = "ldc_w 80 00 at 42768", .code = hex("13 80 00"), .mnemonic = "LDC_W",
         .message = "Address 42768 is outside memory: nothing was changed."},
        {.what = "ldc FF with the stack nearly full", .code = hex("12 FF"), .stack = hex("01 02"), .mnemonic = "LDC",
         .message = "Stack overflow: nothing was changed.", .sp = 5},
        // the push runs over the code: the opcode byte itself comes back
        {.what = "iconst_5 with 3 bytes of room", .code = hex("08"), .mnemonic = "ICONST_5",
         .message = "Stack overflow: nothing was changed.", .sp = 3},
        {.what = "lconst_1 with 7 bytes of room", .code = hex("0A"), .mnemonic = "LCONST_1",
         .message = "Stack overflow: nothing was changed.", .sp = 7},
        {.what = "sipush operand past the image", .code = hex("11 7F"), .mnemonic = "SIPUSH",
         .message = "The program counter is outside memory: nothing was changed.", .at = 14998},
    };
    for (const FaultCase& c : cases) run(c);
}

// After a fault the same instruction runs again on the next Enter.
TEST(Constants, FaultedPushRunsAgain) {
    Rig b;
    b.code(hex("0F"));
    b.m().sp = 6;
    b.step();
    EXPECT_EQ(b.m().sp, 6);
    EXPECT_EQ(b.m().pc, 0);
    b.m().sp = 8;
    b.step();
    EXPECT_EQ(b.m().sp, 0);
    EXPECT_EQ(b.m().pc, 1);
    EXPECT_EQ(hexof(b.memory(0, 8)), "3F F0 00 00 00 00 00 00");
    expectreport(b, "DCONST_1", nullptr, texts.at("DCONST_1"));
}
