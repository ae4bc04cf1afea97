// Subroutines, switches, WIDE and the print instruction: JSR's return address
// on the stack and RET's jump back, the short switch blocks with absolute
// targets and TABLESWITCH's strict range, the bytes the print instruction
// shows on row 3, which opcodes WIDE widens, the reports, and the faults that
// leave the machine as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "testlib.h"

namespace {

const Bytes sentinel = {0xAA, 0xBB};  // lies under the operands and must stay

Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A row without its trailing blanks.
std::string trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

// The description as it stands on rows 2 and 3 (a long one continues on row 3).
std::string description(const Rig& b) { return trimmed(b.text(1, 2, 80) + b.text(1, 3, 80)); }

const std::string tabledescription =
    "Pop two byte from the top of the stack and as its job sets the PC.(I neglect the padding bit to be 0)";
const std::string lookupdescription =
    "Pop four byte from the top of the stack and as its job sets the PC.(I neglect the padding bit to be 0)";
const std::string widening = "It(wide prefix) duplicate the size of the index for the next command.";

}  // namespace

// The loads, stores and constants these tests lean on must have run as
// themselves, not as the not-implemented report.
#define ASSERT_RAN(b, what) \
    ASSERT_STRNE((b).m().lastreport.mnemonic, "UNDER CONSTRUCTION") << what << " did not run"

// JSR pushes the address after its operands, high byte on top, and jumps to
// its absolute target, which the report shows.
TEST(Jsr, PushesTheReturnAddressAndJumps) {
    struct Case { int at; Bytes target; int pc; Bytes pushed; const char* shown; };
    const Case cases[] = {
        {10, hex("00 40"), 64, hex("00 0D"), "JSR <40>"},
        {10, hex("01 23"), 0x123, hex("00 0D"), "JSR <123>"},
        {10, hex("00 05"), 5, hex("00 0D"), "JSR <05>"},
        {14990, hex("00 00"), 0, hex("3A 91"), "JSR <00>"},  // returns to 14993
        {300, hex("FF FF"), -1, hex("01 2F"), "JSR <FFFF>"},  // a target outside is not checked here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Rig b;
        b.poke(c.at, cat({0xA8}, c.target));
        b.m().pc = static_cast<int16_t>(c.at);
        b.push(sentinel);
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        EXPECT_EQ(b.m().sp, 14996);
        EXPECT_EQ(hexof(b.stack()), hexof(cat(c.pushed, sentinel)));
        std::string shown = c.shown;
        EXPECT_EQ(b.text(39, 1, static_cast<int>(shown.size()) + 1), shown + " ");
        EXPECT_EQ(b.attr(39, 1), 9);
        EXPECT_EQ(b.attr(43, 1), 9);
        EXPECT_EQ(description(b), "Push the pc on the stack and then jump to the index.");
        EXPECT_EQ(b.attr(1, 2), 15);
        EXPECT_EQ(b.m().wide, 0);
    }
}

// RET takes its address from the two bytes on top of the stack, high byte
// first, and no operand byte.
TEST(Ret, JumpsToThePoppedAddress) {
    struct Case { Bytes top; int pc; };
    const Case cases[] = {{hex("00 0D"), 13}, {hex("3A 97"), 14999}, {hex("01 00"), 256}, {hex("FF FE"), -2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(hexof(c.top));
        Rig b;
        b.poke(40, {0xA9, 0x12, 0x34});
        b.m().pc = 40;
        b.push(sentinel);
        b.push(c.top);
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        EXPECT_EQ(b.m().sp, 14998);
        EXPECT_EQ(hexof(b.stack()), hexof(sentinel));
        EXPECT_EQ(trimmed(b.row(1)), std::string(38, ' ') + "RET");  // no operand list
        EXPECT_EQ(description(b), "Pop two byte from the top of the stack and goto that address.");
    }
}

// A subroutine entered with JSR and left with RET goes on after the JSR; a
// return address that points outside the image faults at the next fetch.
TEST(Ret, AfterJsrReturnsToTheNextInstruction) {
    Rig b;
    b.poke(10, hex("A8 00 40"));
    b.poke(13, hex("A9"));  // reached through the return address
    b.poke(64, hex("A9"));
    b.m().pc = 10;
    b.step();
    EXPECT_EQ(b.m().pc, 64);
    b.step();
    EXPECT_EQ(b.m().pc, 13);
    EXPECT_EQ(b.m().sp, 15000);

    b.push(hex("80 00"));  // RET to -32768
    b.step();
    EXPECT_EQ(b.m().pc, -32768);
    b.step();
    EXPECT_EQ(b.m().pc, -32768);
    EXPECT_EQ(b.text(1, 2, 59), "The program counter is outside memory: nothing was changed.");
}

// TABLESWITCH AA 00 00 30 00 01 00 05: default 48, low 1, high 5. An index
// strictly between low and high is added to pc (the address after the block);
// every other index, the bounds themselves included, takes the default.
TEST(Tableswitch, AddsAnIndexStrictlyInsideTheRangeElseTakesTheDefault) {
    struct Case { Bytes index; int pc; };
    const Case cases[] = {
        {hex("00 03"), 11}, {hex("00 02"), 10}, {hex("00 04"), 12},
        {hex("00 01"), 48}, {hex("00 05"), 48}, {hex("FF FF"), 48},
        {hex("00 00"), 48}, {hex("00 06"), 48}, {hex("80 00"), 48},
        {hex("01 03"), 48},  // both bytes count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hexof(c.index));
        Rig b;
        b.code(hex("AA 00 00 30 00 01 00 05"));
        b.push(sentinel);
        b.push(c.index);
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        EXPECT_EQ(b.m().sp, 14998);
        EXPECT_EQ(hexof(b.stack()), hexof(sentinel));
        EXPECT_EQ(trimmed(b.row(1)), std::string(31, ' ') + "TABLESWITCH <000030000100>");
        EXPECT_EQ(b.attr(32, 1), 9);
        EXPECT_EQ(b.attr(56, 1), 9);
        EXPECT_EQ(description(b), tabledescription);
    }
}

// Low, high and the index are signed; the block is not aligned and its first
// byte is skipped whatever it holds (the report still shows it, but not the
// last byte); the sum with pc wraps in 16 bits.
TEST(Tableswitch, SignedBoundsUnalignedBlockAndSixteenBitSum) {
    struct Case { int at; Bytes block; Bytes index; int pc; const char* shown; };
    const Case cases[] = {
        // at 101: default 0x200, low -5, high 3; pc after the block is 109
        {101, hex("77 02 00 FF FB 00 03"), hex("FF FE"), 107, "<770200FFFB00>"},
        {101, hex("77 02 00 FF FB 00 03"), hex("00 00"), 109, "<770200FFFB00>"},
        {101, hex("77 02 00 FF FB 00 03"), hex("FF FB"), 0x200, "<770200FFFB00>"},
        {101, hex("77 02 00 FF FB 00 03"), hex("00 03"), 0x200, "<770200FFFB00>"},
        {101, hex("77 02 00 FF FB 00 03"), hex("00 02"), 111, "<770200FFFB00>"},
        // at 0: low -32768, high 32767; 8 + 32766 wraps to -32762
        {0, hex("00 12 34 80 00 7F FF"), hex("7F FE"), -32762, "<00123480007F>"},
        {0, hex("00 12 34 80 00 7F FF"), hex("80 01"), 8 - 32767, "<00123480007F>"},
        {0, hex("00 12 34 80 00 7F FF"), hex("7F FF"), 0x1234, "<00123480007F>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at << " " << hexof(c.index));
        Rig b;
        b.poke(c.at, cat({0xAA}, c.block));
        b.m().pc = static_cast<int16_t>(c.at);
        b.push(c.index);
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        EXPECT_EQ(b.m().sp, 15000);
        std::string shown = c.shown;
        EXPECT_EQ(b.text(44, 1, static_cast<int>(shown.size()) + 1), shown + " ");
    }
}

// LOOKUPSWITCH AB 00 00 30 12 34 00 50 00: one key 12 34 with target 80, the
// default 48. It pops two bytes, compares both, and ignores the last block
// byte, which the report does not show.
TEST(Lookupswitch, OneKeyAndItsTarget) {
    struct Case { Bytes block; Bytes key; int pc; const char* shown; };
    const Case cases[] = {
        {hex("00 00 30 12 34 00 50 00"), hex("12 34"), 80, "<00003012340050>"},
        {hex("00 00 30 12 34 00 50 00"), hex("12 35"), 48, "<00003012340050>"},
        {hex("00 00 30 12 34 00 50 00"), hex("34 12"), 48, "<00003012340050>"},
        {hex("00 00 30 12 34 00 50 00"), hex("00 34"), 48, "<00003012340050>"},
        {hex("00 00 30 12 34 00 50 00"), hex("12 00"), 48, "<00003012340050>"},
        {hex("99 00 30 12 34 00 50 EE"), hex("12 34"), 80, "<99003012340050>"},
        {hex("99 00 30 12 34 00 50 EE"), hex("00 00"), 48, "<99003012340050>"},
        {hex("00 81 02 FF FF 70 01 00"), hex("FF FF"), 0x7001, "<008102FFFF7001>"},
        {hex("00 81 02 FF FF 70 01 00"), hex("FF FE"), -32510, "<008102FFFF7001>"},  // 0x8102
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.shown << " " << hexof(c.key));
        Rig b;
        b.poke(7, cat({0xAB}, c.block));
        b.m().pc = 7;
        b.push(hex("00 00"));  // a second key-sized value under the key stays
        b.push(c.key);
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        EXPECT_EQ(b.m().sp, 14998);
        EXPECT_EQ(hexof(b.stack()), "00 00");
        std::string shown = c.shown;
        EXPECT_EQ(trimmed(b.row(1)), std::string(30, ' ') + "LOOKUPSWITCH " + shown);
        EXPECT_EQ(description(b), lookupdescription);
    }
}

// The print instruction pops four bytes and shows them in pop order, in white,
// from column 35 of row 3, after its report; the next report clears them.
TEST(Print, ShowsThePoppedBytesOnRowThree) {
    Rig b;
    b.code(hex("B9 B9 00"));
    b.push(sentinel);
    b.push(hex("12 AB 00 0F"));
    b.push(hex("FF 01 C0 0A"));
    b.step();
    EXPECT_EQ(b.m().pc, 1);
    EXPECT_EQ(b.m().sp, 14994);
    EXPECT_EQ(hexof(b.stack()), "12 AB 00 0F AA BB");
    EXPECT_EQ(trimmed(b.row(1)), std::string(31, ' ') + "INVOKEKINTERFACE");
    EXPECT_EQ(b.text(1, 2, 53), "Pop four byte from the top of the stack and show it. ");
    EXPECT_EQ(b.row(3), std::string(34, ' ') + "FF 01 C0 0A " + std::string(34, ' '));
    for (int x = 35; x <= 46; ++x) EXPECT_EQ(b.attr(x, 3), 15) << x;
    EXPECT_EQ(b.text(70, 13, 10), "14994: \u2192" "12");  // the stack panel shows the new top

    b.step();
    EXPECT_EQ(b.row(3), std::string(34, ' ') + "12 AB 00 0F " + std::string(34, ' '));
    EXPECT_EQ(hexof(b.stack()), "AA BB");
    b.step();  // NOP
    EXPECT_EQ(trimmed(b.row(3)), "");
}

TEST(Print, AfterIconst1ShowsTheInt) {
    Rig b;
    b.code(hex("04 B9"));
    b.step();
    ASSERT_RAN(b, "ICONST_1");
    b.step();
    EXPECT_EQ(b.text(35, 3, 12), "00 00 00 01 ");
    EXPECT_EQ(b.m().sp, 15000);
    EXPECT_EQ(b.m().pc, 2);
}

// WIDE peeks at the next opcode without taking it: for the eleven opcodes with
// a local-variable index it sets wide, for every other one it reports an
// illegal use and leaves wide as it was.
TEST(Wide, SetsTheFlagOnlyBeforeTheElevenIndexOpcodes) {
    const uint8_t widened[] = {0x15, 0x16, 0x17, 0x18, 0x19, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x84};
    for (int opcode = 0; opcode < 256; ++opcode) {
        bool legal = std::memchr(widened, opcode, sizeof widened) != nullptr;
        for (uint8_t before : {uint8_t(0), uint8_t(1)}) {
            SCOPED_TRACE(testing::Message() << "opcode " << opcode << " wide " << int(before));
            Rig b;
            b.poke(20, {0xC4, static_cast<uint8_t>(opcode)});
            b.m().pc = 20;
            b.m().wide = before;
            b.step();
            EXPECT_EQ(b.m().pc, 21);
            EXPECT_EQ(b.m().sp, 15000);
            EXPECT_EQ(b.m().wide, legal ? 1 : before);
            EXPECT_EQ(trimmed(b.row(1)), std::string(37, ' ') + "WIDE");
            EXPECT_EQ(description(b), legal ? widening : "Illegal use of wide.");
        }
    }
}

// WIDE before iload: the iload reads a two-byte index (local variable 258)
// and clears wide, so a following iload takes one index byte again.
TEST(Wide, BeforeIloadReadsATwoByteIndex) {
    Rig b;
    b.code(hex("C4 15 01 02 15 08"));
    b.poke(5258, hex("11 22 33 44"));
    b.poke(5008, hex("55 66 77 88"));
    b.poke(5001, hex("99 99 99 99"));  // where a one-byte index 01 would read
    b.step();
    EXPECT_EQ(b.m().pc, 1);
    EXPECT_EQ(b.m().wide, 1);
    EXPECT_EQ(description(b), widening);
    b.step();
    ASSERT_RAN(b, "ILOAD");
    EXPECT_EQ(b.m().pc, 4);
    EXPECT_EQ(b.m().wide, 0);
    EXPECT_EQ(hexof(b.stack()), "11 22 33 44");
    EXPECT_EQ(b.text(38, 1, 12), "ILOAD <102> ");
    b.step();
    EXPECT_EQ(b.m().pc, 6);
    EXPECT_EQ(hexof(b.stack()), "55 66 77 88 11 22 33 44");
}

// WIDE before istore: the value goes to local variable 256 (bytes 5256..5259).
TEST(Wide, BeforeIstoreWritesAtATwoByteIndex) {
    Rig b;
    b.code(hex("C4 36 01 00"));
    b.push(hex("DE AD BE EF"));
    b.step();
    EXPECT_EQ(b.m().wide, 1);
    b.step();
    ASSERT_RAN(b, "ISTORE");
    EXPECT_EQ(b.m().pc, 4);
    EXPECT_EQ(b.m().wide, 0);
    EXPECT_EQ(b.m().sp, 15000);
    EXPECT_EQ(hexof(b.memory(5255, 6)), "00 DE AD BE EF 00");
    EXPECT_EQ(hexof(b.memory(5001, 4)), "00 00 00 00");
}

// WIDE before iinc: index 0x10 and constant 0x100, four operand bytes.
TEST(Wide, BeforeIincTakesTwoByteIndexAndConstant) {
    Rig b;
    b.code(hex("C4 84 00 10 01 00 84 10 01"));
    b.poke(5016, be32(5));
    b.step();
    EXPECT_EQ(b.m().wide, 1);
    b.step();
    EXPECT_EQ(b.m().pc, 6);  // WIDE's one byte, then the IINC's five
    EXPECT_EQ(b.m().wide, 0);
    EXPECT_EQ(hexof(b.memory(5016, 4)), hexof(be32(5 + 256)));
    EXPECT_EQ(b.text(38, 1, 13), "IINC  <10100>");
    b.step();  // a plain IINC again: one byte each
    EXPECT_EQ(b.m().pc, 9);
    EXPECT_EQ(hexof(b.memory(5016, 4)), hexof(be32(5 + 256 + 1)));
}

// WIDE before iadd is illegal: wide stays clear and the iadd runs as usual.
TEST(Wide, BeforeIaddIsIllegal) {
    Rig b;
    b.code(hex("C4 60"));
    b.push(be32(40));
    b.push(be32(2));
    b.step();
    EXPECT_EQ(b.m().pc, 1);
    EXPECT_EQ(b.m().wide, 0);
    EXPECT_EQ(b.text(1, 2, 21), "Illegal use of wide. ");
    EXPECT_EQ(b.m().sp, 14992);
    b.step();
    EXPECT_EQ(b.m().pc, 2);
    EXPECT_EQ(hexof(b.stack()), hexof(be32(42)));
}

// A short stack, a full stack or a block that runs past the image faults:
// pc, sp, wide and every image byte stay as they were, row 1 names the
// instruction and row 2 the fault; the print shows nothing on row 3.
TEST(ControlFaults, NothingChanges) {
    struct Case {
        int at;
        Bytes code;
        Bytes stack;
        int sp;  // 0: as the pushes leave it
        uint8_t wide;
        const char* mnemonic;
        const char* message;
    };
    const Case cases[] = {
        {0, hex("A9"), hex("00"), 0, 0, "RET", "Stack underflow: nothing was changed."},
        {0, hex("AA 00 00 30 00 01 00 05"), hex("03"), 0, 0, "TABLESWITCH", "Stack underflow: nothing was changed."},
        {0, hex("AB 00 00 30 12 34 00 50 00"), {}, 0, 0, "LOOKUPSWITCH", "Stack underflow: nothing was changed."},
        {0, hex("B9"), hex("00 00 01"), 0, 0, "INVOKEKINTERFACE", "Stack underflow: nothing was changed."},
        {3, hex("A8 00 40"), {}, 1, 0, "JSR", "Stack overflow: nothing was changed."},
        {14995, hex("AA 00 00 30 00"), {}, 0, 1, "TABLESWITCH",
         "The program counter is outside memory: nothing was changed."},
        {14994, hex("AB 00 00 30 12 34"), {}, 0, 0, "LOOKUPSWITCH",
         "The program counter is outside memory: nothing was changed."},
        {14998, hex("A8 00"), {}, 0, 0, "JSR", "The program counter is outside memory: nothing was changed."},
        {14999, hex("C4"), {}, 0, 1, "WIDE", "The program counter is outside memory: nothing was changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mnemonic << " at " << c.at);
        Rig b;
        b.poke(c.at, c.code);
        b.m().pc = static_cast<int16_t>(c.at);
        b.m().wide = c.wide;
        b.push(c.stack);
        if (c.sp) b.m().sp = static_cast<int16_t>(c.sp);
        const int16_t sp = b.m().sp;
        Bytes before(b.m().loadedfile, b.m().loadedfile + IMAGESIZE);
        b.step();
        EXPECT_EQ(b.m().pc, c.at);
        EXPECT_EQ(b.m().sp, sp);
        EXPECT_EQ(b.m().wide, c.wide);
        EXPECT_TRUE(Bytes(b.m().loadedfile, b.m().loadedfile + IMAGESIZE) == before);
        std::string mnemonic = c.mnemonic;
        EXPECT_EQ(trimmed(b.row(1)), std::string(39 - mnemonic.size() / 2, ' ') + mnemonic);
        EXPECT_EQ(description(b), c.message);
        EXPECT_EQ(b.attr(1, 2), 12);
    }
}
