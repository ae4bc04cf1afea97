// Long arithmetic: the eleven long handlers and longnegative, longadd and
// longsub, on the listed cases and against the host's own 64-bit arithmetic.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "handlers.h"
#include "longhalves.h"
#include "numeric.h"
#include "testlib.h"

namespace {

// Checks 64-bit arithmetic done by the handlers on stack bytes and by the helper routines on pairs
// of 32-bit halves. Most tests push the operands on a Rig, value1 before value2 or the shift
// count, run one opcode and compare the stack that remains, read from the top with the high byte
// first. Listed cases pin carries, signs and borders by hand, while generated ones compare with
// results computed in native 64-bit integers. The halves test calls the routines directly and uses
// the opposite order, low half first. The random generators have fixed seeds, so a failing case
// comes back on every run.
constexpr uint64_t MINLONG = 0x8000000000000000ull;
// The two ends of the signed range, kept unsigned so that arithmetic on them wraps instead of
// being undefined: MAXLONG + 1 is MINLONG, and 0 - MINLONG is MINLONG again.
constexpr uint64_t MAXLONG = 0x7FFFFFFFFFFFFFFFull;

}  // namespace

// Two-operand cases: value1 pushed first, value2 on top.
TEST(LongArithmetic, ListedCases) {
    struct Case { uint8_t opcode; const char* value1; const char* value2; const char* result; };
    // Many rows make the two 32-bit halves depend on each other. 123456789012 * 1000 fills both
    // halves of the product, and FFFFFFFF squared is 2^64 - 2^33 + 1, giving FFFFFFFE 00000001.
    // Others would expose a detour through double: 2^53 + 1 rounds to 2^53 there, so its remainder
    // by 2 would come out 0 and not 1. Division drops the fraction, so -7 / 2 is -3, and the
    // remainder is then -7 - (-3 * 2) = -1.
    const Case cases[] = {
        // LADD: the carry crosses the halves; mixed signs; the most negative long
        {0x61, "00 00 00 00 FF FF FF FF", "00 00 00 00 00 00 00 01", "00 00 00 01 00 00 00 00"},
        {0x61, "00 00 00 00 00 00 00 05", "FF FF FF FF FF FF FF FD", "00 00 00 00 00 00 00 02"},
        {0x61, "FF FF FF FF FF FF FF FB", "00 00 00 00 00 00 00 03", "FF FF FF FF FF FF FF FE"},
        {0x61, "80 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"},
        {0x61, "00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00"},
        {0x61, "80 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00"},
        {0x61, "7F FF FF FF FF FF FF FF", "00 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00"},
        // LSUB: the borrow crosses the halves
        {0x65, "00 00 00 00 00 00 00 03", "00 00 00 00 00 00 00 05", "FF FF FF FF FF FF FF FE"},
        {0x65, "00 00 00 01 00 00 00 00", "00 00 00 00 00 00 00 01", "00 00 00 00 FF FF FF FF"},
        {0x65, "FF FF FF FF FF FF FF FB", "FF FF FF FF FF FF FF FD", "FF FF FF FF FF FF FF FE"},
        {0x65, "00 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00"},
        {0x65, "80 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "7F FF FF FF FF FF FF FF"},
        // LMUL: the low 64 bits of the product, for every operand
        {0x69, "FF FF FF FF FF FF FF FF", "00 00 00 00 00 00 00 01", "FF FF FF FF FF FF FF FF"},
        {0x69, "FF FF FF FF FF FF FF F9", "FF FF FF FF FF FF FF FE", "00 00 00 00 00 00 00 0E"},
        {0x69, "00 00 00 01 00 00 00 00", "00 00 00 01 00 00 00 00", "00 00 00 00 00 00 00 00"},
        {0x69, "00 00 00 1C BE 99 1A 14", "00 00 00 00 00 00 03 E8", "00 00 70 48 86 0D DE 20"},
        {0x69, "00 00 00 00 FF FF FF FF", "00 00 00 00 00 00 00 02", "00 00 00 01 FF FF FF FE"},
        {0x69, "00 00 00 00 FF FF FF FF", "00 00 00 00 FF FF FF FF", "FF FF FF FE 00 00 00 01"},
        {0x69, "80 00 00 00 00 00 00 00", "FF FF FF FF FF FF FF FF", "80 00 00 00 00 00 00 00"},
        // LDIV: truncated toward zero; the most negative long by -1 is itself
        {0x6D, "FF FF FF FF FF FF FF F9", "00 00 00 00 00 00 00 02", "FF FF FF FF FF FF FF FD"},
        {0x6D, "00 00 00 00 00 00 00 07", "FF FF FF FF FF FF FF FE", "FF FF FF FF FF FF FF FD"},
        {0x6D, "FF FF FF FF FF FF FF F9", "FF FF FF FF FF FF FF FE", "00 00 00 00 00 00 00 03"},
        {0x6D, "40 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 03", "15 55 55 55 55 55 55 55"},
        {0x6D, "80 00 00 00 00 00 00 00", "FF FF FF FF FF FF FF FF", "80 00 00 00 00 00 00 00"},
        {0x6D, "80 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "80 00 00 00 00 00 00 00"},
        {0x6D, "7F FF FF FF FF FF FF FF", "7F FF FF FF FF FF FF FE", "00 00 00 00 00 00 00 01"},
        // LREM: the sign of the dividend, exact above 2^53
        {0x71, "FF FF FF FF FF FF FF F9", "00 00 00 00 00 00 00 02", "FF FF FF FF FF FF FF FF"},
        {0x71, "00 00 00 00 00 00 00 07", "FF FF FF FF FF FF FF FE", "00 00 00 00 00 00 00 01"},
        {0x71, "FF FF FF FF FF FF FF F9", "FF FF FF FF FF FF FF FE", "FF FF FF FF FF FF FF FF"},
        {0x71, "00 20 00 00 00 00 00 01", "00 00 00 00 00 00 00 02", "00 00 00 00 00 00 00 01"},
        {0x71, "7F FF FF FF FF FF FF FF", "00 00 00 00 00 00 00 0A", "00 00 00 00 00 00 00 07"},
        {0x71, "80 00 00 00 00 00 00 00", "FF FF FF FF FF FF FF FF", "00 00 00 00 00 00 00 00"},
        // bitwise
        {0x7F, "FF 00 FF 00 FF 00 FF 00", "0F 0F 0F 0F 0F 0F 0F 0F", "0F 00 0F 00 0F 00 0F 00"},
        {0x81, "FF 00 FF 00 FF 00 FF 00", "0F 0F 0F 0F 0F 0F 0F 0F", "FF 0F FF 0F FF 0F FF 0F"},
        {0x83, "FF 00 FF 00 FF 00 FF 00", "0F 0F 0F 0F 0F 0F 0F 0F", "F0 0F F0 0F F0 0F F0 0F"},
    };
    for (const Case& c : cases) {
        // The opcode is converted to int because a uint8_t would be printed as a character.
        SCOPED_TRACE(testing::Message() << std::hex << int(c.opcode) << ": " << c.value1 << " , " << c.value2);
        Rig b;
        b.push({0xAB});  // a byte under the operands stays where it is
        // The whole remaining stack is compared, so a handler that pops too much or too little
        // fails even if its eight result bytes are right.
        EXPECT_EQ(hexof(runop(c.opcode, {hex(c.value1), hex(c.value2)}, b)), std::string(c.result) + " AB");
        // A step that was undone would leave the program counter at 0.
        EXPECT_EQ(b.m().pc, 1);
    }
}

// LNEG, and the shifts with their count byte on top of the long.
TEST(LongArithmetic, NegationAndShifts) {
    // A count of -1 marks LNEG, which takes no count byte. The field is an int so that -1 stays
    // distinct from the real count 0xFF.
    struct Case { uint8_t opcode; const char* value; int count; const char* result; };
    // The count byte is used whole, from 0 to 255, and not cut to its low six bits: 0x40 shifts
    // every bit out, where a masked count would be 0 and leave the value as it was. Right shifts
    // that go past the end leave copies of the sign, so 0xFF on a negative value gives all ones
    // and 0x40 on a positive one gives zero. Shifting 80000000 left by 1 must carry its top bit
    // into the high half.
    const Case cases[] = {
        {0x75, "80 00 00 00 00 00 00 00", -1, "80 00 00 00 00 00 00 00"},
        {0x75, "00 00 00 00 00 00 00 01", -1, "FF FF FF FF FF FF FF FF"},
        {0x75, "00 00 00 00 00 00 00 00", -1, "00 00 00 00 00 00 00 00"},
        {0x75, "00 00 00 01 00 00 00 00", -1, "FF FF FF FF 00 00 00 00"},
        {0x75, "FF FF FF FF 00 00 00 00", -1, "00 00 00 01 00 00 00 00"},
        {0x79, "00 00 00 00 80 00 00 00", 0x01, "00 00 00 01 00 00 00 00"},
        {0x79, "00 00 00 00 80 00 00 00", 0x02, "00 00 00 02 00 00 00 00"},
        {0x79, "00 00 00 00 80 00 00 00", 0x40, "00 00 00 00 00 00 00 00"},
        {0x79, "00 00 00 00 00 00 00 01", 0x3F, "80 00 00 00 00 00 00 00"},
        {0x79, "12 34 56 78 9A BC DE F0", 0x00, "12 34 56 78 9A BC DE F0"},
        {0x79, "FF FF FF FF FF FF FF FF", 0xFF, "00 00 00 00 00 00 00 00"},
        {0x7B, "00 00 00 01 00 00 00 00", 0x01, "00 00 00 00 80 00 00 00"},
        {0x7B, "00 00 00 00 FF FF FF FF", 0x04, "00 00 00 00 0F FF FF FF"},
        {0x7B, "80 00 00 00 00 00 00 00", 0x3F, "FF FF FF FF FF FF FF FF"},
        {0x7B, "80 00 00 00 00 00 00 00", 0x20, "FF FF FF FF 80 00 00 00"},
        {0x7B, "7F FF FF FF FF FF FF FF", 0x40, "00 00 00 00 00 00 00 00"},
        {0x7B, "80 00 00 00 00 00 00 01", 0xFF, "FF FF FF FF FF FF FF FF"},
        // 0x7D shifts exactly as 0x7B: the sign is copied in
        {0x7D, "00 00 00 01 00 00 00 00", 0x01, "00 00 00 00 80 00 00 00"},
        {0x7D, "00 00 00 00 FF FF FF FF", 0x04, "00 00 00 00 0F FF FF FF"},
        {0x7D, "80 00 00 00 00 00 00 00", 0x3F, "FF FF FF FF FF FF FF FF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.opcode) << ": " << c.value << " by " << c.count);
        Rig b;
        b.push({0xAB});
        // LNEG gets the long alone. A shift gets the long first and then its one count byte, which
        // therefore ends up on top.
        Bytes result = c.count < 0 ? runop(c.opcode, {hex(c.value)}, b)
                                   : runop(c.opcode, {hex(c.value), {uint8_t(c.count)}}, b);
        EXPECT_EQ(hexof(result), std::string(c.result) + " AB");
    }
}

// Checks what each handler reports and how far the stack shrinks. Opcodes 0x7B and 0x7D share one
// mnemonic and text, and 0x83 reports XOR, without the leading L of the others.
TEST(LongArithmetic, ReportsAndStackDepth) {
    // shallower is bytes popped less bytes pushed: 16 - 8 = 8 for two longs, 9 - 8 = 1 for a long
    // and its count, and 8 - 8 = 0 for LNEG.
    struct Case { uint8_t opcode; const char* mnemonic; const char* description; int shallower; };
    const Case cases[] = {
        {0x61, "LADD", "Add two long integers from top of the stack and send result to the top of stack.", 8},
        {0x65, "LSUB", "Subtract two long integers from top of the stack and send result to the top of stack.", 8},
        {0x69, "LMUL", "Multiply two long integers from top of the stack and send result to the top of stack.", 8},
        {0x6D, "LDIV", "Divide two long integers from top of the stack and send result to the top of stack.", 8},
        {0x71, "LREM",
         "Give us reminder of division of two long integers from top of the stack and send result to the top of "
         "stack.",
         8},
        {0x75, "LNEG", "Negative the long integer of the top of the stack.", 0},
        {0x79, "LSHL", "Shift the long integer on the top of the stack left top of stack time.", 1},
        {0x7B, "LSHR", "Shift the long integer on the top of the stack right top of stack time.", 1},
        {0x7D, "LSHR", "Shift the long integer on the top of the stack right top of stack time.", 1},
        {0x7F, "LAND", "And two long integers from top of the stack and send result to the top of stack.", 8},
        {0x81, "LOR", "Or two long integers from top of the stack and send result to the top of stack.", 8},
        {0x83, "XOR", "Xor two long integers from top of the stack and send result to the top of stack.", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        Rig b;
        b.code({c.opcode});
        // From the top the stack reads 01, then 00 seven times and 03, then 00 seven times and 07.
        // A shift sees count 1 and the long 3. A two-operand handler sees value2 = 01 followed by
        // seven zero bytes and value1 = 03 followed by seven, and leaves the 07. The divisor is
        // not zero, so one setup of 17 bytes serves every row.
        b.push(be64(7));
        b.push(be64(3));
        b.push({0x01});  // a shift count; the others take it as value2's first byte
        expectplainstep(b, c.shallower, c.mnemonic, c.description, 2);
        // The mnemonic is centred on column 40, so its first letter is at 40 less half its length,
        // rounded down: 38 for LADD, 39 for XOR.
        EXPECT_EQ(b.attr(40 - static_cast<int>(std::strlen(c.mnemonic)) / 2, 1), 9);
    }
}

// A zero divisor, or a long missing from the stack: the step is undone and says why.
TEST(LongArithmetic, FaultsChangeNothing) {
    struct Case { uint8_t opcode; Bytes stack; const char* mnemonic; const char* message; };
    // The first eight bytes of each division row are value2, the divisor; the zero check comes
    // before any result, even for 0 / 0. The underflow rows stop just short: LADD has all of
    // value2 but only half of value1, LNEG has seven bytes, and LSHL has eight where it needs
    // nine. A handler that pops one operand before finding the next one missing must still end
    // with both the bytes and the stack pointer as they were.
    const Case cases[] = {
        {0x6D, hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05"), "LDIV", "Division by zero: nothing was changed."},
        {0x71, hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 05"), "LREM", "Division by zero: nothing was changed."},
        {0x6D, hex("00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"), "LDIV", "Division by zero: nothing was changed."},
        {0x71, hex("00 00 00 00 00 00 00 00 80 00 00 00 00 00 00 00"), "LREM", "Division by zero: nothing was changed."},
        {0x61, hex("00 00 00 00 00 00 00 05 00 00 00 00"), "LADD", "Stack underflow: nothing was changed."},
        {0x83, hex("00 00 00 00 00 00 00 05"), "XOR", "Stack underflow: nothing was changed."},
        {0x75, hex("00 00 00 00 00 00 05"), "LNEG", "Stack underflow: nothing was changed."},
        {0x79, hex("00 00 00 00 00 00 00 01"), "LSHL", "Stack underflow: nothing was changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mnemonic << " on " << hexof(c.stack));
        Rig b;
        b.code({c.opcode});
        b.push(c.stack);  // listed top first
        expectundonestep(b, c.mnemonic, c.message);
    }
}

// The three routines work in place: the result replaces the first pair, and longadd and longsub
// only read the second. Swapping the arguments therefore changes which pair is overwritten, and
// for longsub the sign of the result as well.
TEST(LongHalves, RoutinesKeepTheirContracts) {
    // pairs are low half first
    uint32_t a[2] = {0x00000001, 0x00000000};
    longnegative(a);
    EXPECT_EQ(a[0], 0xFFFFFFFFu);
    EXPECT_EQ(a[1], 0xFFFFFFFFu);
    uint32_t m[2] = {0x00000000, 0x80000000};
    // Inverting gives FFFFFFFF 7FFFFFFF (low, high), and adding 1 carries through the whole low
    // half into 80000000: the value is its own negative.
    longnegative(m);
    EXPECT_EQ(m[0], 0u);
    EXPECT_EQ(m[1], 0x80000000u);
    uint32_t h[2] = {0x00000000, 0x00000001};  // 2^32
    // The low half is zero, so the 1 added after inverting must carry up. Without that carry the
    // high half would be FFFFFFFE.
    longnegative(h);
    EXPECT_EQ(h[0], 0u);
    EXPECT_EQ(h[1], 0xFFFFFFFFu);

    uint32_t x[2] = {0xFFFFFFFF, 0x00000000}, one[2] = {1, 0};
    // FFFFFFFF + 1 leaves 0 in the low half and carries 1 into the high half; the addend must come
    // back unchanged.
    longadd(x, one);
    EXPECT_EQ(x[0], 0u);
    EXPECT_EQ(x[1], 1u);
    EXPECT_EQ(one[0], 1u);
    EXPECT_EQ(one[1], 0u);

    // longsub subtracts its first pair from its second
    uint32_t p[2] = {5, 0}, q[2] = {3, 0};
    // 3 - 5 = -2, stored over the 5. The order suits a stack, where the value popped first is the
    // one to subtract.
    longsub(p, q);
    EXPECT_EQ(p[0], 0xFFFFFFFEu);
    EXPECT_EQ(p[1], 0xFFFFFFFFu);
    EXPECT_EQ(q[0], 3u);
    uint32_t s[2] = {1, 0}, t[2] = {0, 1};
    // 2^32 - 1: the low half borrows from the high half, which drops from 1 to 0.
    longsub(s, t);
    EXPECT_EQ(s[0], 0xFFFFFFFFu);
    EXPECT_EQ(s[1], 0u);
    // 0 - (the most negative long), and the most negative long - 0
    uint32_t u[2] = {0, 0x80000000}, zero[2] = {0, 0};
    longsub(u, zero);
    EXPECT_EQ(u[1], 0x80000000u);
    uint32_t z[2] = {0, 0}, mn[2] = {0, 0x80000000};
    longsub(z, mn);
    EXPECT_EQ(z[0], 0u);
    EXPECT_EQ(z[1], 0x80000000u);
}

// Every two-operand handler against the host's own 64-bit arithmetic, on
// generated operands of every size and sign and the values near the borders.
TEST(LongArithmetic, AgreesWithHostArithmetic) {
    std::mt19937_64 random(20240605);
    // Beside the ends of the range these sit around 2^31 and 2^32, where the halves meet or a half
    // changes sign, and at plus and minus (2^53 + 1), which a double cannot hold exactly.
    const uint64_t borders[] = {0, 1, ~0ull, 2, ~1ull, MINLONG, MAXLONG, MINLONG + 1, 0x7FFFFFFF, 0x80000000,
                                0xFFFFFFFF, 0x100000000, 0xFFFFFFFF00000000, 0xFFFFFFFF80000000,
                                0x0020000000000001, 0xFFDFFFFFFFFFFFFF};
    // Plain random 64-bit values are nearly all huge, so quotients would mostly be tiny and zero
    // divisors would practically never come up. A quarter of the draws are borders, a quarter
    // plain, and the rest are shifted right by 0 to 63 bits to reach small sizes. Negating is done
    // as unsigned 0 - x, which wraps without overflow.
    auto operand = [&]() -> uint64_t {
        switch (random() % 4) {
            case 0: return borders[random() % std::size(borders)];
            case 1: return random();
            case 2: return random() >> (random() % 64);  // every magnitude
            default: return 0 - (random() >> (random() % 64));  // negative, every magnitude
        }
    };
    struct Op { uint8_t opcode; const char* name; };
    const Op ops[] = {{0x61, "LADD"}, {0x65, "LSUB"}, {0x69, "LMUL"}, {0x6D, "LDIV"},
                      {0x71, "LREM"}, {0x7F, "LAND"}, {0x81, "LOR"},  {0x83, "XOR"}};
    // One Rig serves all 4000 runs. The checks below rely on runfresh starting each from an empty
    // stack and program counter 0.
    Rig b;
    for (const Op& op : ops) {
        for (int i = 0; i < 500; ++i) {
            const uint64_t v1 = operand(), v2 = operand();
            // Signed copies are for division and remainder only. Sum, difference and product use
            // the unsigned values, whose wrapping is defined and gives the same 64 bits.
            const int64_t s1 = static_cast<int64_t>(v1), s2 = static_cast<int64_t>(v2);
            uint64_t expected = 0;
            bool faults = false;
            switch (op.opcode) {
                case 0x61: expected = v1 + v2; break;
                case 0x65: expected = v1 - v2; break;
                case 0x69: expected = v1 * v2; break;
                case 0x6D:
                case 0x71:
                    // The host must not be asked to divide by zero or to divide the most negative
                    // long by -1, as both are undefined in C++. So zero is expected to fault, and
                    // -1 is worked out without dividing: the quotient is 0 - v1 and the remainder
                    // 0.
                    if (s2 == 0) faults = true;
                    else if (s2 == -1) expected = op.opcode == 0x6D ? 0 - v1 : 0;
                    else expected = static_cast<uint64_t>(op.opcode == 0x6D ? s1 / s2 : s1 % s2);
                    break;
                case 0x7F: expected = v1 & v2; break;
                case 0x81: expected = v1 | v2; break;
                case 0x83: expected = v1 ^ v2; break;
            }
            const Bytes result = runfresh(op.opcode, {be64(v1), be64(v2)}, b);
            SCOPED_TRACE(testing::Message() << op.name << " " << std::hex << v1 << " , " << v2);
            if (faults) {
                // After a fault the opcode has not been passed and both operands are still there,
                // value2 on top and so listed first.
                EXPECT_EQ(b.m().pc, 0);
                EXPECT_EQ(hexof(result), hexof(be64(v2)) + " " + hexof(be64(v1)));
            } else {
                // The size is checked before the bytes are turned into a number. ASSERT ends the
                // test at the first mismatch, so one broken handler does not print hundreds of
                // failures.
                ASSERT_EQ(result.size(), 8u);
                ASSERT_EQ(value(result), expected);
            }
        }
    }
}

// LNEG and the shifts against the host, the shifts one bit at a time.
TEST(LongArithmetic, UnaryAndShiftsAgreeWithHostArithmetic) {
    std::mt19937_64 random(77);
    Rig b;
    for (int i = 0; i < 400; ++i) {
        // Takes turns between any 64-bit value, a value of any magnitude, and a small one from
        // -999 to 0.
        const uint64_t v = i % 3 == 0 ? random() : (i % 3 == 1 ? random() >> (random() % 64) : 0 - random() % 1000);
        // The first 256 rounds use every possible count byte once; the remaining 144 draw one at
        // random.
        const uint8_t count = static_cast<uint8_t>(i < 256 ? i : random() % 256);
        EXPECT_EQ(value(runfresh(0x75, {be64(v)}, b)), 0 - v) << std::hex << v;

        // A host shift by 64 or more is undefined, while counts here reach 255, so the expected
        // values are built by repeating one-bit steps.
        uint64_t left = v;
        int64_t right = static_cast<int64_t>(v);
        for (int n = 0; n < count; ++n) {
            left <<= 1;
            // Division truncates toward zero, so a negative odd value needs 1 taken off: -7 / 2 is
            // -3 and becomes -4. For -1 it gives 0 - 1 = -1, so the value stays all ones however
            // often this repeats, just as a shift that copies the sign does.
            right = right / 2 - (right < 0 && (right & 1) ? 1 : 0);  // floor(right / 2)
        }
        EXPECT_EQ(value(runfresh(0x79, {be64(v), {count}}, b)), left) << std::hex << v << " << " << int(count);
        // Both right-shift opcodes are held to the same expected value.
        for (uint8_t opcode : {uint8_t(0x7B), uint8_t(0x7D)}) {
            EXPECT_EQ(value(runfresh(opcode, {be64(v), {count}}, b)), static_cast<uint64_t>(right))
                << std::hex << v << " >> " << int(count);
        }
    }
}
