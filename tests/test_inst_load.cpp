// Loads: which image bytes each load pushes (byte offsets from 5000, 16-bit
// address arithmetic, the index under wide), what it reports, how a copy that
// overlaps the stack comes out, and the loads that fault.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "casetable.h"
#include "testlib.h"

namespace {

// Runs the load instructions through tables of cases: a row gives the code bytes and the starting
// stack and image bytes, then the stack, program counter and report expected after one step. Rows
// go to run; for loads that succeed it also takes this map from mnemonic to report text. The map
// is keyed by the mnemonic reported, so opcodes that report alike, such as 0x15 and 0x17, share
// one entry. Stack bytes are written top first throughout. One test drives a Rig by hand instead,
// because it needs two steps in a row with wide set only before the first.
const std::map<std::string, std::string> texts = {
    {"ILOAD", "from local variables + index + four bytes pushed on the stack."},
    {"LLOAD", "from local variables + index + eight bytes pushed on the stack."},
    {"ALOAD", "from local variables + index + two bytes pushed on the stack."},
    {"ILOAD_0", "from local variables four bytes pushed on the stack."},
    {"ILOAD_1", "from local variables + 1 four bytes pushed on the stack."},
    {"ILOAD_2", "from local variables + 2 four bytes pushed on the stack."},
    {"ILOAD_3", "from local variables + 3 four bytes pushed on the stack."},
    {"LLOAD_0", "from local variables eight bytes pushed on the stack."},
    {"LLOAD_1", "from local variables + 1 eight bytes pushed on the stack."},
    {"LLOAD_2", "from local variables + 2 eight bytes pushed on the stack."},
    {"LLOAD_3", "from local variables + 3 eight bytes pushed on the stack."},
    {"ALOAD_0", "from local variables two bytes pushed on the stack."},
    {"ALOAD_1", "from local variables + 1 two bytes pushed on the stack."},
    {"ALOAD_2", "from local variables + 2 two bytes pushed on the stack."},
    {"ALOAD_3", "from local variables + 3 two bytes pushed on the stack."},
    {"IALOAD", "from address that earned from top of stack load four bytes on the top of stack."},
    {"LALOAD", "from address that earned from top of stack load eight bytes on the top of stack."},
    {"AALOAD", "from address that earned from top of stack load two bytes on the top of stack."},
    {"BALOAD", "from address that earned from top of stack load one byte on the top of stack."},
};

// Local variable bytes 5000 .. 5011 and their neighbours, all different.
const std::vector<Place> locals = {{4999, hex("4F")}, {5000, hex("50 51 52 53 54 55 56 57 58 59 5A 5B")}};
// Nine different bytes, one more than the longest load, so a read that starts a byte early or late
// shows in the result. With the run placed at 5032, an eight-byte load from 5035 gets E4 to E9 and
// then two zero bytes from beyond its end.
const Bytes element = hex("E1 E2 E3 E4 E5 E6 E7 E8 E9");

}  // namespace

// The index is a byte offset: unsigned, one byte, or two bytes high first
// under wide, which the load then clears. The index is reported.
TEST(Loads, IndexedLocalVariables) {
    // The address is 5000 plus the index, cut to 16 bits. Index FF gives 5255, where a signed byte
    // would give 4999. Under wide, 01 02 is 258 and reads 5258; taken low byte first it would be
    // 513. FF FF gives 70535 - 65536 = 4999, and from there the load runs on upward into 5000 to
    // 5006. The program counter ends at 2 for one operand byte and at 3 for two. The report shows
    // the index as one number in hex with at least two digits: 01 02 appears as <102>, 00 03 as
    // <03>.
    const Case cases[] = {
        {.what = "iload 02", .code = hex("15 02"), .memory = locals, .after = hex("52 53 54 55"), .pc = 2,
         .mnemonic = "ILOAD", .operands = " <02>"},
        {.what = "iload 00", .code = hex("15 00"), .memory = locals, .after = hex("50 51 52 53"), .pc = 2,
         .mnemonic = "ILOAD", .operands = " <00>"},
        {.what = "iload FF reads 5255", .code = hex("15 FF"), .memory = {{5255, element}},
         .after = hex("E1 E2 E3 E4"), .pc = 2, .mnemonic = "ILOAD", .operands = " <FF>"},
        {.what = "fload 03 is iload", .code = hex("17 03"), .memory = locals, .after = hex("53 54 55 56"),
         .pc = 2, .mnemonic = "ILOAD", .operands = " <03>"},
        {.what = "lload 01", .code = hex("16 01"), .memory = locals, .after = hex("51 52 53 54 55 56 57 58"),
         .pc = 2, .mnemonic = "LLOAD", .operands = " <01>"},
        {.what = "dload 04 is lload", .code = hex("18 04"), .memory = locals,
         .after = hex("54 55 56 57 58 59 5A 5B"), .pc = 2, .mnemonic = "LLOAD", .operands = " <04>"},
        {.what = "aload 0A", .code = hex("19 0A"), .memory = locals, .after = hex("5A 5B"), .pc = 2,
         .mnemonic = "ALOAD", .operands = " <0A>"},
        {.what = "wide iload 01 02 reads 5258", .code = hex("15 01 02"), .memory = {{5258, element}}, .wide = 1,
         .after = hex("E1 E2 E3 E4"), .pc = 3, .mnemonic = "ILOAD", .operands = " <102>", .wideafter = 0},
        {.what = "wide aload 00 03", .code = hex("19 00 03"), .memory = locals, .wide = 1, .after = hex("53 54"),
         .pc = 3, .mnemonic = "ALOAD", .operands = " <03>", .wideafter = 0},
        {.what = "wide lload FF FF wraps to 4999", .code = hex("16 FF FF"), .memory = locals, .wide = 1,
         .after = hex("4F 50 51 52 53 54 55 56"), .pc = 3, .mnemonic = "LLOAD", .operands = " <FFFF>",
         .wideafter = 0},
        // 14992 .. 14999, the last two being the sentinel on the stack, pushed to
        // 14990 .. 14997 last byte first: every byte read is one just pushed
        {.what = "wide dload 27 08 ends at 14999", .code = hex("18 27 08"),
         .memory = {{14992, hex("E1 E2 E3 E4 E5 E6")}}, .wide = 1, .after = hex("AA BB AA BB AA BB AA BB"),
         .pc = 3, .mnemonic = "LLOAD", .operands = " <2708>", .wideafter = 0},
    };
    for (const Case& c : cases) run(c, texts);
}

// After a wide load, the next load takes one operand byte again.
TEST(Loads, WideLastsOneInstruction) {
    Rig b;
    // Two loads back to back: 15 01 02 is three bytes long under wide, and 15 01 is the ordinary
    // two-byte form. If wide were still set at the second load, it would also take the byte after
    // 01 as part of its index.
    b.code(hex("15 01 02 15 01"));
    // The first load has index 0x0102, so it reads 5000 + 258. The two sources hold different
    // bytes, which shows in the final stack which load read what.
    b.poke(5258, hex("11 22 33 44"));
    b.poke(5001, hex("55 66 77 88"));
    // Set once, before the first step, and not again: the second load must find it already
    // cleared.
    b.m().wide = 1;
    b.steps(2);
    // Three bytes for the wide load and two for the plain one. A second load that still took two
    // operand bytes would end at 6.
    EXPECT_EQ(b.m().pc, 5);
    // The stack is listed from the top, so the four bytes of the second load come before those of
    // the first.
    EXPECT_EQ(hexof(b.stack()), "55 66 77 88 11 22 33 44");
    // The report is the one left by the second load, with its one-byte index 01 and nothing of the
    // earlier 102.
    expectreport(b, "ILOAD", " <01>", texts.at("ILOAD"));
}

// The _0 to _3 forms read from 5000 + k, overlapping one another; the float
// and double opcodes report under the int and long mnemonics. None touches wide.
TEST(Loads, FixedLocalVariables) {
    // The opcodes run in groups of four from 0x1A: int, long, float, double, reference. Within a
    // group k is (opcode - 0x1A) % 4, so 0x28 gives 14 % 4 = 2 and reads eight bytes from 5002.
    // The furthest byte needed is 5010, for k = 3 with eight bytes, which still lies inside the
    // filled run ending at 5011. The index is part of the opcode, so these rows expect no operand
    // text, and the last row reads from 5001 even with wide set.
    const Case cases[] = {
        {.what = "iload_0", .code = hex("1A"), .memory = locals, .after = hex("50 51 52 53"), .mnemonic = "ILOAD_0"},
        {.what = "iload_1", .code = hex("1B"), .memory = locals, .after = hex("51 52 53 54"), .mnemonic = "ILOAD_1"},
        {.what = "iload_2", .code = hex("1C"), .memory = locals, .after = hex("52 53 54 55"), .mnemonic = "ILOAD_2"},
        {.what = "iload_3", .code = hex("1D"), .memory = locals, .after = hex("53 54 55 56"), .mnemonic = "ILOAD_3"},
        {.what = "lload_0", .code = hex("1E"), .memory = locals, .after = hex("50 51 52 53 54 55 56 57"),
         .mnemonic = "LLOAD_0"},
        {.what = "lload_1", .code = hex("1F"), .memory = locals, .after = hex("51 52 53 54 55 56 57 58"),
         .mnemonic = "LLOAD_1"},
        {.what = "lload_2", .code = hex("20"), .memory = locals, .after = hex("52 53 54 55 56 57 58 59"),
         .mnemonic = "LLOAD_2"},
        {.what = "lload_3", .code = hex("21"), .memory = locals, .after = hex("53 54 55 56 57 58 59 5A"),
         .mnemonic = "LLOAD_3"},
        {.what = "fload_0", .code = hex("22"), .memory = locals, .after = hex("50 51 52 53"), .mnemonic = "ILOAD_0"},
        {.what = "fload_1", .code = hex("23"), .memory = locals, .after = hex("51 52 53 54"), .mnemonic = "ILOAD_1"},
        {.what = "fload_2", .code = hex("24"), .memory = locals, .after = hex("52 53 54 55"), .mnemonic = "ILOAD_2"},
        {.what = "fload_3", .code = hex("25"), .memory = locals, .after = hex("53 54 55 56"), .mnemonic = "ILOAD_3"},
        {.what = "dload_0", .code = hex("26"), .memory = locals, .after = hex("50 51 52 53 54 55 56 57"),
         .mnemonic = "LLOAD_0"},
        {.what = "dload_1", .code = hex("27"), .memory = locals, .after = hex("51 52 53 54 55 56 57 58"),
         .mnemonic = "LLOAD_1"},
        {.what = "dload_2", .code = hex("28"), .memory = locals, .after = hex("52 53 54 55 56 57 58 59"),
         .mnemonic = "LLOAD_2"},
        {.what = "dload_3", .code = hex("29"), .memory = locals, .after = hex("53 54 55 56 57 58 59 5A"),
         .mnemonic = "LLOAD_3"},
        {.what = "aload_0", .code = hex("2A"), .memory = locals, .after = hex("50 51"), .mnemonic = "ALOAD_0"},
        {.what = "aload_1", .code = hex("2B"), .memory = locals, .after = hex("51 52"), .mnemonic = "ALOAD_1"},
        {.what = "aload_2", .code = hex("2C"), .memory = locals, .after = hex("52 53"), .mnemonic = "ALOAD_2"},
        {.what = "aload_3", .code = hex("2D"), .memory = locals, .after = hex("53 54"), .mnemonic = "ALOAD_3"},
        {.what = "iload_1 under wide", .code = hex("1B"), .memory = locals, .wide = 1, .after = hex("51 52 53 54"),
         .mnemonic = "ILOAD_1"},
    };
    for (const Case& c : cases) run(c, texts);
}

// The index byte is on top, the reference (high byte first) under it; the
// element is at 5000 + reference + index, in 16-bit arithmetic. A byte element
// is pushed as one byte; char and short share the 2-byte handler.
TEST(Loads, ArrayElements) {
    // Stack 05 00 10 means index 5 and reference 0x0010, so the element is at 5000 + 16 + 5 =
    // 5021. The index is not scaled by the element size: index 03 on an eight-byte load moves the
    // address by three bytes. Some rows plant a second value where a misreading would land: 00 01
    // 00 must read 5256 (22), while a swapped reference would read 5001 (11), and index FF must
    // read 5255, not 4999. Reference FFFF plus index 1 wraps to 0, hence 5000. The byte load
    // pushes 80 alone, with no sign bytes above it.
    const Case cases[] = {
        {.what = "iaload 05 00 10 reads 5021", .code = hex("2E"), .stack = hex("05 00 10"),
         .memory = {{5021, element}}, .after = hex("E1 E2 E3 E4"), .mnemonic = "IALOAD"},
        {.what = "faload is iaload", .code = hex("30"), .stack = hex("05 00 10"), .memory = {{5021, element}},
         .after = hex("E1 E2 E3 E4"), .mnemonic = "IALOAD"},
        {.what = "laload 00 00 20", .code = hex("2F"), .stack = hex("00 00 20"), .memory = {{5032, element}},
         .after = hex("E1 E2 E3 E4 E5 E6 E7 E8"), .mnemonic = "LALOAD"},
        {.what = "daload is laload", .code = hex("31"), .stack = hex("03 00 20"), .memory = {{5032, element}},
         .after = hex("E4 E5 E6 E7 E8 E9 00 00"), .mnemonic = "LALOAD"},
        {.what = "aaload 01 00 02", .code = hex("32"), .stack = hex("01 00 02"), .memory = {{5002, element}},
         .after = hex("E2 E3"), .mnemonic = "AALOAD"},
        {.what = "caload is aaload", .code = hex("34"), .stack = hex("01 00 02"), .memory = {{5002, element}},
         .after = hex("E2 E3"), .mnemonic = "AALOAD"},
        {.what = "saload is aaload", .code = hex("35"), .stack = hex("01 00 02"), .memory = {{5002, element}},
         .after = hex("E2 E3"), .mnemonic = "AALOAD"},
        {.what = "baload one byte, not widened", .code = hex("33"), .stack = hex("02 00 30"),
         .memory = {{5049, hex("7F 80 81")}}, .after = hex("80"), .mnemonic = "BALOAD"},
        {.what = "the reference's high byte is nearer the top", .code = hex("33"), .stack = hex("00 01 00"),
         .memory = {{5001, hex("11")}, {5256, hex("22")}}, .after = hex("22"), .mnemonic = "BALOAD"},
        {.what = "index FF is unsigned", .code = hex("33"), .stack = hex("FF 00 00"),
         .memory = {{4999, hex("11")}, {5255, hex("22")}}, .after = hex("22"), .mnemonic = "BALOAD"},
        {.what = "reference FF FF index 01 is 5000", .code = hex("2E"), .stack = hex("01 FF FF"),
         .memory = locals, .after = hex("50 51 52 53"), .mnemonic = "IALOAD"},
        {.what = "reference 0 is the start of the locals", .code = hex("32"), .stack = hex("00 00 00"),
         .memory = locals, .after = hex("50 51"), .mnemonic = "AALOAD"},
        {.what = "wide is left alone", .code = hex("2E"), .stack = hex("00 00 00"), .memory = locals, .wide = 1,
         .after = hex("50 51 52 53"), .mnemonic = "IALOAD"},
    };
    for (const Case& c : cases) run(c, texts);
}

// A source that overlaps the bytes being pushed is copied the way pusher
// copies, last byte first, each source byte read just before its own
// destination byte is written: bytes just pushed can be read again.
TEST(Loads, SourceOverlappingTheStack) {
    // In the second row 9990 + 2 + 5000 = 14992. The copy writes 14993 from 14995 (22) and 14992
    // from 14994 (11), then 14991 from 14993, already 22, and 14990 from 14992, already 11. A copy
    // that read all four bytes first would push 27 06 11 22 instead. In the third row 9990 + 5 +
    // 5000 = 14995, the address the index was popped from: popping leaves the byte in the image,
    // so the load still finds 05. Changing the copy direction or adding a buffer changes these
    // results.
    const Case cases[] = {
        // 14992 .. 14995 (the stack's top four) pushed to 14988 .. 14991:
        // 14991 gets 22, 14990 gets 11, 14989 gets 14991 (22), 14988 gets 14990 (11)
        {.what = "wide iload 27 06 reads 14990", .code = hex("15 27 06"), .stack = hex("11 22 33 44 55 66"),
         .wide = 1, .after = hex("11 22 11 22 11 22 33 44 55 66"), .pc = 3, .mnemonic = "ILOAD",
         .operands = " <2706>", .wideafter = 0},
        // index 02 at 14991, reference 27 06 at 14992; popped, then 14992 .. 14995
        // (27 06 11 22) pushed to 14990 .. 14993, last byte first
        {.what = "iaload of the reference just popped", .code = hex("2E"), .stack = hex("02 27 06 11 22 33 44"),
         .after = hex("11 22 11 22 11 22 33 44"), .mnemonic = "IALOAD"},
        // the element is the index byte itself
        {.what = "baload of the index just popped", .code = hex("33"), .stack = hex("05 27 06"),
         .after = hex("05"), .mnemonic = "BALOAD"},
    };
    for (const Case& c : cases) run(c, texts);
}

// Loads that cannot complete. The message tells which limit was hit, and the mnemonic is still
// reported, under the same shared names as for loads that succeed.
TEST(Loads, Faults) {
    // The image ends at 14999. A load that is partly outside fails as a whole, and the message
    // names the first address outside: 0x270E is 9998, so the bytes are 14998 to 15001 and 15000
    // is named. If the start is already outside, the start is named: 0x8000 + 5000 = 37768, and
    // 0xEC77 + 5000 = 65535. An array load needs three bytes on the stack, so two are an
    // underflow. The stack grows down toward address 0, so sp is also the room left: 5 is too
    // little for eight bytes. With the opcode at 14998, the second operand byte would be at 15000.
    const FaultCase cases[] = {
        {.what = "wide iload 27 0E reads 14998 .. 15001", .code = hex("15 27 0E"), .wide = 1, .mnemonic = "ILOAD",
         .message = "Address 15000 is outside memory: nothing was changed."},
        {.what = "wide aload 80 00", .code = hex("19 80 00"), .wide = 1, .mnemonic = "ALOAD",
         .message = "Address 37768 is outside memory: nothing was changed."},
        {.what = "wide iload with its second operand past the image", .code = hex("15 00"), .wide = 1,
         .mnemonic = "ILOAD", .message = "The program counter is outside memory: nothing was changed.",
         .at = 14998},
        {.what = "iaload element at 14997 .. 15000", .code = hex("2E"), .stack = hex("05 27 08"),
         .mnemonic = "IALOAD", .message = "Address 15000 is outside memory: nothing was changed."},
        {.what = "aaload element at 14999 .. 15000", .code = hex("32"), .stack = hex("00 27 0F"),
         .mnemonic = "AALOAD", .message = "Address 15000 is outside memory: nothing was changed."},
        {.what = "caload reports as aaload", .code = hex("34"), .stack = hex("00 80 00"), .mnemonic = "AALOAD",
         .message = "Address 37768 is outside memory: nothing was changed."},
        {.what = "laload element at 65535 .. 65542", .code = hex("2F"), .stack = hex("00 EC 77"),
         .mnemonic = "LALOAD", .message = "Address 65535 is outside memory: nothing was changed."},
        {.what = "baload on two bytes", .code = hex("33"), .stack = hex("00 00"), .mnemonic = "BALOAD",
         .message = "Stack underflow: nothing was changed."},
        {.what = "iaload on an empty stack", .code = hex("2E"), .mnemonic = "IALOAD",
         .message = "Stack underflow: nothing was changed."},
        {.what = "lload_0 with 5 bytes of room", .code = hex("1E"), .mnemonic = "LLOAD_0",
         .message = "Stack overflow: nothing was changed.", .sp = 5},
        {.what = "dload_2 reports as lload_2", .code = hex("28"), .mnemonic = "LLOAD_2",
         .message = "Stack overflow: nothing was changed.", .sp = 1},
    };
    // No text map is passed here, since each row carries the message it expects.
    for (const FaultCase& c : cases) run(c);
}
