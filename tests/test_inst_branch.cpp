// Comparisons and branches: the -1/0/1 results of LCMP, FCMP and DCMP (NaN
// under both opcodes of a pair), branches taken and not taken with their pops,
// absolute targets, the single-value branches' byte rule, and the reports.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "testlib.h"

namespace {

const Bytes sentinel = {0xAA, 0xBB};  // lies under the operands and must stay
// The int results as they lie on the stack, most significant byte first at the lowest address,
// which is the top.
const Bytes minus1 = hex("FF FF FF FF"), zero = hex("00 00 00 00"), plus1 = hex("00 00 00 01");

// The first argument is taken by value, so the caller's bytes stay as they were.
Bytes cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// NaN and infinity are kept for both widths, since the float and double compares have separate
// tables below.
const float fnan = std::numeric_limits<float>::quiet_NaN();
const float finf = std::numeric_limits<float>::infinity();
const double dnan = std::numeric_limits<double>::quiet_NaN();
const double dinf = std::numeric_limits<double>::infinity();

// Runs one compare opcode on value1 (pushed first) and value2 (on top).
Bytes compare(uint8_t opcode, const Bytes& value1, const Bytes& value2, Rig& b) {
    b.code({opcode});
    b.push(sentinel);
    b.push(value1);
    b.push(value2);
    b.step();
    EXPECT_EQ(b.m().pc, 1);
    // The stack grows down from 15000: two sentinel bytes and a four-byte result leave sp at 15000
    // - 2 - 4 = 14994, whether the operands took 8 bytes or 16.
    EXPECT_EQ(b.m().sp, 14994);
    Bytes stack = b.stack();
    // stack() lists the bytes from the top down, so the first four are the result and the rest
    // must be the untouched sentinel.
    EXPECT_EQ(hexof(Bytes(stack.begin() + 4, stack.end())), hexof(sentinel));
    return Bytes(stack.begin(), stack.begin() + 4);
}

}  // namespace

TEST(Compare, LongsAsSignedSixtyFourBits) {
    struct Case { uint64_t value1, value2; Bytes result; };
    // Each row breaks a particular shortcut. With 0x80000000 against 1 the high halves are equal,
    // and a signed compare of the low halves would wrongly give -1. With 0xFFFFFFFF00000000
    // against 0xFFFFFFFEFFFFFFFF the high halves are -1 and -2, so the result is 1 although the
    // low halves point the other way.
    const Case cases[] = {
        {0x0000000080000000, 1, plus1},          // the low halves compare unsigned
        {0xFFFFFFFFFFFFFFFF, 0, minus1},          // -1 < 0
        {0x123456789ABCDEF0, 0x123456789ABCDEF0, zero},
        {0x8000000000000000, 0x7FFFFFFFFFFFFFFF, minus1},
        {0x7FFFFFFFFFFFFFFF, 0x8000000000000000, plus1},
        {0x00000001FFFFFFFF, 0x0000000200000000, minus1},  // the high halves decide first
        {0xFFFFFFFF00000000, 0xFFFFFFFEFFFFFFFF, plus1},
        {0xFFFFFFFF00000001, 0xFFFFFFFF00000000, plus1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.value1 << " vs " << c.value2);
        // A fresh machine for each case keeps the stack, pc and report of one compare from
        // reaching the next.
        Rig b;
        EXPECT_EQ(hexof(compare(0x94, be64(c.value1), be64(c.value2), b)), hexof(c.result));
        EXPECT_EQ(b.text(38, 1, 4), "LCMP");
        // The expected text ends in a blank, so a longer description that merely begins the same
        // way fails.
        EXPECT_EQ(b.text(1, 2, 45), "Compare two longs from the top of the stack. ");
    }
}

// Ordered values give the same result under both opcodes of a pair; a NaN
// gives 1 under the "g" opcodes (0x96, 0x98) and -1 under the "l" ones.
TEST(Compare, FloatsUnderBothOpcodes) {
    struct Case { float value1, value2; Bytes low, high; };  // results under 0x95 and 0x96
    // The two zeros compare equal although their bytes differ, so a compare of raw bits would fail
    // the first two rows. In the NaN rows the low and high results differ, whichever operand holds
    // the NaN.
    const Case cases[] = {
        {-0.0f, 0.0f, zero, zero},
        {0.0f, -0.0f, zero, zero},
        {1.0f, 2.0f, minus1, minus1},
        {2.0f, 1.0f, plus1, plus1},
        {-1.5f, -1.5f, zero, zero},
        {finf, std::numeric_limits<float>::max(), plus1, plus1},
        {-finf, -finf, zero, zero},
        {-finf, finf, minus1, minus1},
        {finf, finf, zero, zero},
        {std::numeric_limits<float>::denorm_min(), 0.0f, plus1, plus1},  // no flush to zero
        {1.0f, std::nextafter(1.0f, 2.0f), minus1, minus1},
        {fnan, 1.0f, minus1, plus1},
        {1.0f, fnan, minus1, plus1},
        {fnan, fnan, minus1, plus1},
        {fnan, finf, minus1, plus1},
        {-fnan, 0.0f, minus1, plus1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value1 << " vs " << c.value2);
        // The explicit uint8_t makes the list's element type match the loop variable and the
        // opcode parameter; plain literals would be ints.
        for (uint8_t opcode : {uint8_t(0x95), uint8_t(0x96)}) {
            Rig b;
            EXPECT_EQ(hexof(compare(opcode, befloat(c.value1), befloat(c.value2), b)),
                      hexof(opcode == 0x95 ? c.low : c.high))
                << "opcode " << std::hex << int(opcode);
            EXPECT_EQ(b.text(38, 1, 4), "FCMP");
            EXPECT_EQ(b.text(1, 2, 46), "Compare two floats from the top of the stack. ");
        }
    }
}

TEST(Compare, DoublesUnderBothOpcodes) {
    struct Case { double value1, value2; Bytes low, high; };  // results under 0x97 and 0x98
    // 9007199254740994 and 9007199254740992 are neighbouring doubles, 2^53 + 2 and 2^53. Both
    // round to 2^53 as floats, so an implementation that narrowed its operands would answer 0
    // instead of 1.
    const Case cases[] = {
        {-0.0, 0.0, zero, zero},
        {0.0, -0.0, zero, zero},
        {1.0, 2.0, minus1, minus1},
        {2.0, 1.0, plus1, plus1},
        {dinf, std::numeric_limits<double>::max(), plus1, plus1},
        {-dinf, -dinf, zero, zero},
        {-dinf, dinf, minus1, minus1},
        {std::numeric_limits<double>::denorm_min(), 0.0, plus1, plus1},
        {1.0, std::nextafter(1.0, 2.0), minus1, minus1},  // a difference a float cannot hold
        {9007199254740994.0, 9007199254740992.0, plus1, plus1},
        {dnan, 1.0, minus1, plus1},
        {1.0, dnan, minus1, plus1},
        {dnan, dnan, minus1, plus1},
        {-dinf, dnan, minus1, plus1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value1 << " vs " << c.value2);
        for (uint8_t opcode : {uint8_t(0x97), uint8_t(0x98)}) {
            Rig b;
            EXPECT_EQ(hexof(compare(opcode, bedouble(c.value1), bedouble(c.value2), b)),
                      hexof(opcode == 0x97 ? c.low : c.high))
                << "opcode " << std::hex << int(opcode);
            EXPECT_EQ(b.text(38, 1, 4), "DCMP");
            EXPECT_EQ(b.text(1, 2, 47), "Compare two doubles from the top of the stack. ");
        }
    }
}

TEST(Compare, ShortStackUnderflows) {
    struct Case { uint8_t opcode; Bytes stack; };
    // LCMP and DCMP need 16 bytes and FCMP needs 8. The first two rows are a single byte short,
    // and the third has one whole double and half of another.
    const Case cases[] = {
        {0x94, Bytes(15, 0)},
        {0x95, Bytes(7, 0)},
        {0x98, Bytes(12, 0)},
    };
    for (const Case& c : cases) {
        Rig b;
        b.code({c.opcode});
        b.push(c.stack);
        b.step();
        // pc stays on the opcode and sp keeps the bytes that were pushed, so the faulting step
        // consumed neither the instruction nor its operands.
        EXPECT_EQ(b.m().pc, 0);
        EXPECT_EQ(b.m().sp, 15000 - static_cast<int>(c.stack.size()));
        EXPECT_EQ(b.text(1, 2, 37), "Stack underflow: nothing was changed.");
    }
}

namespace {

// The width of an operand is simply the length of its byte string, so the same runner serves the
// four-byte int branches and the two-byte reference branches.
struct Branch {
    uint8_t opcode;
    std::vector<Bytes> values;  // pushed in this order: value1, then value2 on top
    bool taken;
};

// Runs a branch at address 7 with the index 01 2C (300): a taken branch sets
// pc to 300, an untaken one leaves it at 10. The operands are popped either
// way, and the report shows the index and the new pc.
void runbranch(const Branch& c, const char* mnemonic) {
    // The trace spells out the operands in hex, because one mnemonic appears in many rows and its
    // name alone would not identify the failing one.
    testing::Message trace;
    trace << mnemonic << " on";
    for (const Bytes& value : c.values) trace << " [" << hexof(value) << "]";
    SCOPED_TRACE(trace);
    Rig b;
    // The branch sits at 7 and not at 0 so that absolute and relative targets differ: adding the
    // index to the address would give 307 instead of 300. The three bytes fill 7 to 9, hence 10
    // when the branch is not taken.
    b.poke(7, {c.opcode, 0x01, 0x2C});
    b.m().pc = 7;
    // The sentinel goes on first, below the operands. If the branch popped too few or too many
    // bytes, the stack would no longer equal the sentinel afterwards.
    b.push(sentinel);
    for (const Bytes& value : c.values) b.push(value);
    b.step();
    EXPECT_EQ(b.m().pc, c.taken ? 300 : 10);
    EXPECT_EQ(hexof(b.stack()), hexof(sentinel));
    std::string shown = std::string(mnemonic) + " <12C>";
    int length = static_cast<int>(std::string(mnemonic).size());
    // The mnemonic starts at column 40 minus half its length, rounded down: 38 for the five
    // letters of IF_EQ, 36 for the nine of IF_ICMPEQ. The extra blank shows that the text ends
    // after the index.
    EXPECT_EQ(b.text(40 - length / 2, 1, static_cast<int>(shown.size()) + 1), shown + " ");
    // Five columns are read so that digits left over after a shorter number would show up.
    EXPECT_EQ(b.text(6, 5, 5), c.taken ? "300  " : "10   ");
}

}  // namespace

// Only the least significant byte counts: FF is -1, 00 is 0, 01 is 1, whatever
// the other three bytes hold.
TEST(Branch, SingleValueByteRule) {
    struct Named { const char* mnemonic; Branch branch; };
    // The rows include values for which a test of the whole int would decide differently. 80 00 00
    // 00 is a negative int, yet IF_GE jumps because its last byte is 00; FF FF FF 01 is negative
    // too, and IF_GT jumps on its 01. A last byte other than FF, 00 or 01 satisfies none of the
    // ordered tests here: 02 fails both IF_GE and IF_GT, and FE fails IF_LE.
    const Named cases[] = {
        {"IF_EQ", {0x99, {zero}, true}},
        {"IF_EQ", {0x99, {hex("00 00 01 00")}, true}},  // 256 counts as 0
        {"IF_EQ", {0x99, {plus1}, false}},
        {"IF_EQ", {0x99, {minus1}, false}},
        {"IF_NE", {0x9A, {hex("00 00 01 00")}, false}},
        {"IF_NE", {0x9A, {plus1}, true}},
        {"IF_NE", {0x9A, {hex("00 00 00 05")}, true}},
        {"IF_NE", {0x9A, {zero}, false}},
        {"IF_LT", {0x9B, {minus1}, true}},
        {"IF_LT", {0x9B, {hex("FF FF FF FB")}, false}},  // -5 does not jump
        {"IF_LT", {0x9B, {hex("00 00 00 FF")}, true}},   // 255 does
        {"IF_LT", {0x9B, {zero}, false}},
        {"IF_LT", {0x9B, {plus1}, false}},
        {"IF_GE", {0x9C, {zero}, true}},
        {"IF_GE", {0x9C, {plus1}, true}},
        {"IF_GE", {0x9C, {hex("00 00 00 02")}, false}},
        {"IF_GE", {0x9C, {minus1}, false}},
        {"IF_GE", {0x9C, {hex("80 00 00 00")}, true}},
        {"IF_GT", {0x9D, {plus1}, true}},
        {"IF_GT", {0x9D, {hex("00 00 00 02")}, false}},
        {"IF_GT", {0x9D, {zero}, false}},
        {"IF_GT", {0x9D, {minus1}, false}},
        {"IF_GT", {0x9D, {hex("FF FF FF 01")}, true}},
        {"IF_LE", {0x9E, {minus1}, true}},
        {"IF_LE", {0x9E, {zero}, true}},
        {"IF_LE", {0x9E, {plus1}, false}},
        {"IF_LE", {0x9E, {hex("FF FF FF FE")}, false}},
        {"IF_LE", {0x9E, {hex("00 00 02 00")}, true}},
    };
    for (const Named& c : cases) runbranch(c.branch, c.mnemonic);
}

TEST(Branch, TwoIntsCompareSigned) {
    // These extremes catch a compare done by subtraction: 0x80000000 - 0x7FFFFFFF wraps to 1,
    // which would make the smallest int look greater than the largest.
    const Bytes most = be32(0x7FFFFFFF), least = be32(0x80000000);
    struct Named { const char* mnemonic; Branch branch; };
    // The condition reads value1 against value2, with value1 pushed first, so -1 then 0 satisfies
    // IF_ICMPLT and 0 then -1 does not. Unlike the single-value branches, these use all four
    // bytes: 256 and 0 share a last byte but are not equal.
    const Named cases[] = {
        {"IF_ICMPEQ", {0x9F, {plus1, plus1}, true}},
        {"IF_ICMPEQ", {0x9F, {hex("00 00 01 00"), zero}, false}},
        {"IF_ICMPNE", {0xA0, {zero, hex("00 00 01 00")}, true}},
        {"IF_ICMPNE", {0xA0, {minus1, minus1}, false}},
        {"IF_ICMPLT", {0xA1, {minus1, zero}, true}},  // signed: -1 < 0
        {"IF_ICMPLT", {0xA1, {zero, minus1}, false}},
        {"IF_ICMPLT", {0xA1, {least, most}, true}},
        {"IF_ICMPLT", {0xA1, {plus1, plus1}, false}},
        {"IF_ICMPLT", {0xA1, {hex("00 00 01 00"), hex("00 01 00 00")}, true}},  // big-endian: 256 < 65536
        {"IF_ICMPGE", {0xA2, {plus1, plus1}, true}},
        {"IF_ICMPGE", {0xA2, {most, least}, true}},
        {"IF_ICMPGE", {0xA2, {minus1, zero}, false}},
        {"IF_ICMPGT", {0xA3, {zero, minus1}, true}},
        {"IF_ICMPGT", {0xA3, {plus1, plus1}, false}},
        {"IF_ICMPGT", {0xA3, {least, most}, false}},
        {"IF_ICMPLE", {0xA4, {plus1, plus1}, true}},
        {"IF_ICMPLE", {0xA4, {least, most}, true}},
        {"IF_ICMPLE", {0xA4, {hex("00 00 00 02"), plus1}, false}},
    };
    for (const Named& c : cases) runbranch(c.branch, c.mnemonic);
}

TEST(Branch, ReferencesAndNullTests) {
    struct Named { const char* mnemonic; Branch branch; };
    // A reference is two bytes and both count. 00 01 and 01 00 are each non-null, so testing one
    // byte would fail one of the two rows, and 12 34 against 34 12 shows that the order of the
    // bytes matters.
    const Named cases[] = {
        {"IF_ACMPEQ", {0xA5, {hex("12 34"), hex("12 34")}, true}},
        {"IF_ACMPEQ", {0xA5, {hex("12 34"), hex("34 12")}, false}},
        {"IF_ACMPEQ", {0xA5, {hex("00 01"), hex("00 00")}, false}},
        {"IF_ACMPNE", {0xA6, {hex("00 01"), hex("01 00")}, true}},
        {"IF_ACMPNE", {0xA6, {hex("FF FF"), hex("FF FF")}, false}},
        {"IFNULL", {0xC6, {hex("00 00")}, true}},
        {"IFNULL", {0xC6, {hex("00 01")}, false}},
        {"IFNULL", {0xC6, {hex("01 00")}, false}},
        {"IFNONNULL", {0xC7, {hex("00 01")}, true}},
        {"IFNONNULL", {0xC7, {hex("01 00")}, true}},
        {"IFNONNULL", {0xC7, {hex("00 00")}, false}},
    };
    for (const Named& c : cases) runbranch(c.branch, c.mnemonic);
}

// The index is an absolute address, not an offset from the branch.
TEST(Branch, GotoTargetsAreAbsolute) {
    struct Case { int address; Bytes index; int pc; const char* shown; };
    // From address 5 the index 00 10 must give 16; an offset would give 21. The row at address 100
    // jumps back to 0, which an unsigned forward offset could not reach. The report shows an index
    // below 16 with two hex digits, as in <05>.
    const Case cases[] = {
        {5, hex("00 10"), 16, "GOTO <10>"},
        {5, hex("01 2C"), 300, "GOTO <12C>"},
        {100, hex("00 00"), 0, "GOTO <00>"},
        {0, hex("00 05"), 5, "GOTO <05>"},
        {20, hex("00 14"), 20, "GOTO <14>"},  // a jump to itself
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Rig b;
        b.poke(c.address, cat({0xA7}, c.index));
        b.m().pc = static_cast<int16_t>(c.address);
        b.push(sentinel);
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        EXPECT_EQ(hexof(b.stack()), hexof(sentinel));  // pops nothing
        std::string shown = c.shown;
        // GOTO has four letters, so the centring used for the other branches puts it at column 38.
        EXPECT_EQ(b.text(38, 1, static_cast<int>(shown.size()) + 1), shown + " ");
        EXPECT_EQ(b.text(1, 2, 19), "Jump to the index. ");
    }
}

TEST(Branch, ReportTexts) {
    struct Case { uint8_t opcode; const char* mnemonic; const char* description; };
    // These strings are compared character for character, so a change to the wording or spacing of
    // a report has to be made here as well.
    const Case cases[] = {
        {0x99, "IF_EQ", "If 0 is on the top of the stack goto index."},
        {0x9A, "IF_NE", "If 0 is not on the top of the stack goto index."},
        {0x9B, "IF_LT", "If -1 is on the top of the stack goto index."},
        {0x9C, "IF_GE", "If 1 or 0 is on the top of the stack goto index."},
        {0x9D, "IF_GT", "If 1 is on the top of the stack goto index."},
        {0x9E, "IF_LE", "If -1 or 0 is on the top of the stack goto index."},
        {0x9F, "IF_ICMPEQ", "If two 4 byte elements from the top of the stack are equal goto index."},
        {0xA0, "IF_ICMPNE", "If two 4 byte elements from the top of the stack are not equal goto index."},
        {0xA1, "IF_ICMPLT",
         "If two 4 byte elements from the top of the stack are less than(first from second) goto index."},
        {0xA2, "IF_ICMPGE",
         "If two 4 byte elements from the top of the stack are greater than(first from second) or equal goto "
         "index."},
        {0xA3, "IF_ICMPGT",
         "If two 4 byte elements from the top of the stack are greater than(first from second) goto index."},
        {0xA4, "IF_ICMPLE",
         "If two 4 byte elements from the top of the stack are less than(first from second) or equal goto index."},
        {0xA5, "IF_ACMPEQ", "If two 2 byte elements from the top of the stack are equal goto index."},
        {0xA6, "IF_ACMPNE", "If two 2 byte elements from the top of the stack are not equal goto index."},
        {0xA7, "GOTO", "Jump to the index."},
        {0xC6, "IFNULL", "If two bytes on top of stack are 0 go to index."},
        {0xC7, "IFNONNULL", "If two bytes on top of stack are not 0 go to index."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        Rig b;
        b.code({c.opcode, 0x00, 0x40});
        // Eight zero bytes cover the largest need here, two four-byte operands, so no row
        // underflows. Some branches are taken on zeros and some are not, yet the report must carry
        // the same description.
        b.push(Bytes(8, 0));
        b.step();
        std::string mnemonic = c.mnemonic, description = c.description;
        int length = static_cast<int>(mnemonic.size());
        // The five characters after the mnemonic are the blank and <40>, the index 00 40 without
        // its leading zeros.
        EXPECT_EQ(b.text(40 - length / 2, 1, length + 5), mnemonic + " <40>");
        EXPECT_EQ(b.attr(40 - length / 2, 1), 9);
        // Some descriptions are longer than one 80-column row and run on into the next, so rows 2
        // and 3 are joined before the comparison. The blank after the last character shows that
        // nothing follows.
        EXPECT_EQ((b.text(1, 2, 80) + b.text(1, 3, 80)).substr(0, description.size() + 1), description + " ");
        EXPECT_EQ(b.attr(1, 2), 15);
    }
}

// A compare leaves -1, 0 or 1; the single-value branches then behave as the
// standard's: IF_LT jumps exactly on -1, IF_GE exactly on 0 or 1, and so on.
TEST(Branch, AfterACompare) {
    struct Pair { Bytes value1, value2; };
    struct Compare { uint8_t opcode; Pair less, equal, greater; };
    // Each compare supplies one operand pair per outcome, in the order less, equal, greater. For
    // LCMP the greater pair is 0x100000000 against 0xFFFFFFFF, where the low halves alone would
    // give the opposite answer.
    const Compare compares[] = {
        {0x94, {be64(0xFFFFFFFFFFFFFFFF), be64(0)}, {be64(5), be64(5)},
         {be64(0x100000000), be64(0xFFFFFFFF)}},
        {0x95, {befloat(-2.5f), befloat(1.0f)}, {befloat(-0.0f), befloat(0.0f)},
         {befloat(finf), befloat(1e30f)}},
        {0x98, {bedouble(1.0), bedouble(1.5)}, {bedouble(3.0), bedouble(3.0)},
         {bedouble(-1.0), bedouble(-dinf)}},
    };
    // Taken on less, equal, greater.
    struct Test { uint8_t opcode; bool less, equal, greater; };
    // The three flags say whether the branch jumps after -1, 0 and 1. IF_NE, for example, is true,
    // false, true.
    const Test tests[] = {
        {0x99, false, true, false}, {0x9A, true, false, true}, {0x9B, true, false, false},
        {0x9C, false, true, true},  {0x9D, false, false, true}, {0x9E, true, true, false},
    };
    for (const Compare& c : compares) {
        for (const Test& t : tests) {
            // operands and taken run in parallel, so k picks the pair and its expected outcome
            // together. The order in the two arrays must stay the same.
            const Pair* operands[] = {&c.less, &c.equal, &c.greater};
            const bool taken[] = {t.less, t.equal, t.greater};
            for (int k = 0; k < 3; ++k) {
                SCOPED_TRACE(testing::Message() << std::hex << "compare " << int(c.opcode) << " then "
                                                << int(t.opcode) << " case " << k);
                Rig b;
                // The compare takes address 0 and the branch 1 to 3, so falling through ends at 4.
                // The index 00 40 is well away from that, which keeps the two outcomes distinct.
                b.code({c.opcode, t.opcode, 0x00, 0x40});
                b.push(operands[k]->value1);
                b.push(operands[k]->value2);
                b.steps(2);
                EXPECT_EQ(b.m().pc, taken[k] ? 0x40 : 4);
                // The compare replaces its operands with four bytes and the branch pops those
                // four, so the stack is empty again whether or not it jumped.
                EXPECT_EQ(b.m().sp, 15000);
            }
        }
    }
}

// Nothing moves when a branch faults: a short stack, or index bytes past the
// end of the image.
TEST(Branch, FaultsChangeNothing) {
    struct Case { int address; uint8_t opcode; Bytes stack; const char* message; };
    // The short stacks hold 4 bytes of 8, 3 of 4, 1 of 2 and 3 of 4. At 14998 the first index byte
    // is the last byte of the image and the second lies outside; at 14999 both lie outside. GOTO
    // pops nothing, so its empty stack cannot be the reason for the fault.
    const Case cases[] = {
        {7, 0xA1, hex("00 00 00 01"), "Stack underflow: nothing was changed."},
        {7, 0x99, hex("00 00 00"), "Stack underflow: nothing was changed."},
        {7, 0xC6, hex("00"), "Stack underflow: nothing was changed."},
        {7, 0xA5, hex("00 00 00"), "Stack underflow: nothing was changed."},
        {14998, 0xA7, {}, "The program counter is outside memory: nothing was changed."},
        {14999, 0xA7, {}, "The program counter is outside memory: nothing was changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.opcode) << " at " << std::dec << c.address);
        Rig b;
        b.poke(c.address, {c.opcode});
        // The last valid address is 14999, so the opcode placed there has no following byte to
        // write.
        if (c.address + 1 < IMAGESIZE) b.poke(c.address + 1, {0x00});
        b.m().pc = static_cast<int16_t>(c.address);
        b.push(c.stack);
        // The copy is made after the code and the operands are in place, so the comparison below
        // covers the whole image, stack included.
        Bytes before(b.m().loadedfile, b.m().loadedfile + IMAGESIZE);
        b.step();
        EXPECT_EQ(b.m().pc, c.address);
        EXPECT_EQ(b.m().sp, 15000 - static_cast<int>(c.stack.size()));
        EXPECT_EQ(Bytes(b.m().loadedfile, b.m().loadedfile + IMAGESIZE), before);
        std::string message = c.message;
        EXPECT_EQ(b.text(1, 2, static_cast<int>(message.size())), message);
    }
}

// A target outside the image is taken as it stands; only the next fetch faults.
TEST(Branch, TargetOutsideTheImageFaultsOnTheNextFetch) {
    struct Case { Bytes index; int pc; const char* shown; };
    // The index is 16 bits and pc is signed: 3A 98 is 15000, the first address past the image, FF
    // FF becomes -1 and 80 00 becomes -32768. Together they cover targets beyond both ends.
    const Case cases[] = {
        {hex("3A 98"), 15000, "GOTO <3A98>"},
        {hex("FF FF"), -1, "GOTO <FFFF>"},
        {hex("80 00"), -32768, "GOTO <8000>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        Rig b;
        b.code(cat({0xA7}, c.index));
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        std::string shown = c.shown;
        // The jump itself succeeds and reports its index as unsigned hex, while the new pc on row
        // 5 is signed decimal, so FFFF and -1 describe the same target.
        EXPECT_EQ(b.text(38, 1, static_cast<int>(shown.size())), shown);
        std::string decimal = std::to_string(c.pc);
        EXPECT_EQ(b.text(6, 5, static_cast<int>(decimal.size())), decimal);
        // The second step fails at the fetch and leaves pc on the bad address.
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        EXPECT_EQ(b.text(1, 2, 59), "The program counter is outside memory: nothing was changed.");
    }
}
