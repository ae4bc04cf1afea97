// Float and double arithmetic: the listed cases, the IEEE default results,
// FNEG on raw bytes, and every operation against the host's IEEE arithmetic.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "handlers.h"
#include "numeric.h"
#include "testlib.h"

// value1 pushed first, value2 on top. Results as bytes, or NaN.
TEST(FloatArithmetic, ListedCasesAndDefaultResults) {
    struct Case { uint8_t opcode; const char* value1; const char* value2; const char* result; };
    const Case cases[] = {
        {0x62, "3F 80 00 00", "40 00 00 00", "40 40 00 00"},  // 1 + 2
        {0x66, "3F 80 00 00", "40 00 00 00", "BF 80 00 00"},  // 1 - 2
        {0x6A, "40 00 00 00", "40 00 00 00", "40 80 00 00"},  // 2 * 2
        {0x6E, "3F 80 00 00", "40 40 00 00", "3E AA AA AB"},  // 1 / 3
        {0x6F, "3F F0 00 00 00 00 00 00", "40 08 00 00 00 00 00 00", "3F D5 55 55 55 55 55 55"},
        {0x63, "3F B9 99 99 99 99 99 9A", "3F C9 99 99 99 99 99 9A", "3F D3 33 33 33 33 33 34"},  // 0.1 + 0.2
        {0x67, "3F F0 00 00 00 00 00 00", "3F F0 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"},
        {0x6B, "40 00 00 00 00 00 00 00", "C0 08 00 00 00 00 00 00", "C0 18 00 00 00 00 00 00"},  // 2 * -3
        // Rounded once: 1 + 2^-53 (1 + 2^-52) is the double just above 1.
        {0x63, "3F F0 00 00 00 00 00 00", "3C A0 00 00 00 00 00 01", "3F F0 00 00 00 00 00 01"},
        // and the halfway case 1 + 2^-53 rounds to even, 1
        {0x63, "3F F0 00 00 00 00 00 00", "3C A0 00 00 00 00 00 00", "3F F0 00 00 00 00 00 00"},
        // 1 + 2^-24 (1 + 2^-23) in float: the float just above 1
        {0x62, "3F 80 00 00", "33 80 00 01", "3F 80 00 01"},
        // remainders: fmod, the sign of value1
        {0x72, "40 B0 00 00", "40 00 00 00", "3F C0 00 00"},  // 5.5 rem 2
        {0x72, "C0 B0 00 00", "40 00 00 00", "BF C0 00 00"},  // -5.5 rem 2
        {0x72, "40 B0 00 00", "C0 00 00 00", "3F C0 00 00"},  // 5.5 rem -2
        {0x72, "40 B0 00 00", "00 00 00 00", NAN_RESULT},     // 5.5 rem 0
        {0x72, "80 00 00 00", "40 00 00 00", "80 00 00 00"},  // -0.0 rem 2 keeps its sign
        {0x72, "00 00 00 00", "40 00 00 00", "00 00 00 00"},
        {0x72, "7F 80 00 00", "40 00 00 00", NAN_RESULT},     // infinity rem 2
        {0x72, "7F C0 00 00", "40 00 00 00", NAN_RESULT},
        {0x72, "3F 80 00 00", "7F C0 00 00", NAN_RESULT},
        {0x72, "C0 B0 00 00", "FF 80 00 00", "C0 B0 00 00"},  // an infinite divisor returns value1
        {0x73, "3F F0 00 00 00 00 00 00", "7F F0 00 00 00 00 00 00", "3F F0 00 00 00 00 00 00"},
        {0x73, "7F F0 00 00 00 00 00 00", "40 00 00 00 00 00 00 00", NAN_RESULT},
        {0x73, "40 16 00 00 00 00 00 00", "00 00 00 00 00 00 00 00", NAN_RESULT},  // 5.5 rem 0
        {0x73, "C0 16 00 00 00 00 00 00", "40 00 00 00 00 00 00 00", "BF F8 00 00 00 00 00 00"},
        {0x73, "80 00 00 00 00 00 00 00", "40 00 00 00 00 00 00 00", "80 00 00 00 00 00 00 00"},
        // tiny operands are no zeros: 2^-1070 rem 2^-1073 is 0, 3 * 2^-1074 rem 2^-1073 is 2^-1074
        {0x73, "00 00 00 00 00 00 00 10", "00 00 00 00 00 00 00 02", "00 00 00 00 00 00 00 00"},
        {0x73, "00 00 00 00 00 00 00 03", "00 00 00 00 00 00 00 02", "00 00 00 00 00 00 00 01"},
        {0x73, "3F F0 00 00 00 00 00 00", "00 00 00 00 00 00 00 01", "00 00 00 00 00 00 00 00"},
        // division by zero, overflow and invalid operations: the IEEE results
        {0x6E, "3F 80 00 00", "00 00 00 00", "7F 80 00 00"},
        {0x6E, "3F 80 00 00", "80 00 00 00", "FF 80 00 00"},
        {0x6E, "00 00 00 00", "00 00 00 00", NAN_RESULT},
        {0x6F, "BF F0 00 00 00 00 00 00", "00 00 00 00 00 00 00 00", "FF F0 00 00 00 00 00 00"},
        {0x6F, "00 00 00 00 00 00 00 00", "00 00 00 00 00 00 00 00", NAN_RESULT},
        {0x6A, "7F 7F FF FF", "40 00 00 00", "7F 80 00 00"},
        {0x62, "7F 7F FF FF", "7F 7F FF FF", "7F 80 00 00"},
        {0x6B, "FF EF FF FF FF FF FF FF", "40 00 00 00 00 00 00 00", "FF F0 00 00 00 00 00 00"},
        {0x66, "7F 80 00 00", "7F 80 00 00", NAN_RESULT},
        {0x6A, "00 00 00 00", "7F 80 00 00", NAN_RESULT},
        {0x67, "7F F0 00 00 00 00 00 00", "7F F0 00 00 00 00 00 00", NAN_RESULT},
        {0x6B, "00 00 00 00 00 00 00 00", "FF F0 00 00 00 00 00 00", NAN_RESULT},
        // NaN operands of either sign and any payload, quiet or signalling,
        // give the canonical NaN
        {0x62, "FF C0 00 01", "3F 80 00 00", NAN_RESULT},
        {0x62, "3F 80 00 00", "7F 80 00 05", NAN_RESULT},
        {0x62, "FF FF FF FF", "7F C1 23 45", NAN_RESULT},
        {0x6E, "FF C0 00 00", "7F 80 00 01", NAN_RESULT},
        {0x72, "7F 80 12 34", "40 00 00 00", NAN_RESULT},
        {0x63, "FF F8 00 00 00 00 00 01", "3F F0 00 00 00 00 00 00", NAN_RESULT},
        {0x63, "7F F0 00 00 00 00 00 01", "FF FF FF FF FF FF FF FF", NAN_RESULT},
        {0x6B, "00 00 00 00 00 00 00 00", "FF F8 00 00 00 0A BC DE", NAN_RESULT},
        {0x73, "FF F4 00 00 00 00 00 00", "40 00 00 00 00 00 00 00", NAN_RESULT},
        {0x6E, "FF 80 00 00", "7F 80 00 00", NAN_RESULT},  // -inf / inf
        // underflow: the subnormal or zero the rounding gives
        {0x6E, "00 00 00 01", "40 00 00 00", "00 00 00 00"},  // 2^-149 / 2 ties to even: 0
        {0x6A, "00 80 00 00", "3F 00 00 00", "00 40 00 00"},  // the smallest normal / 2
        {0x6F, "00 10 00 00 00 00 00 00", "40 00 00 00 00 00 00 00", "00 08 00 00 00 00 00 00"},
        {0x66, "80 00 00 00", "00 00 00 00", "80 00 00 00"},  // -0 - 0 is -0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.opcode) << ": " << c.value1 << " , " << c.value2);
        Rig b;
        b.push({0xAB});
        Bytes stack = runop(c.opcode, {hex(c.value1), hex(c.value2)}, b);
        ASSERT_EQ(stack.back(), 0xAB);  // the byte under the operands stays
        stack.pop_back();
        EXPECT_EQ(b.m().pc, 1);
        if (c.result == NAN_RESULT) {
            ASSERT_TRUE(stack.size() == 4 || stack.size() == 8);
            EXPECT_EQ(hexof(stack), canonicalnan(stack.size()));
        } else {
            EXPECT_EQ(hexof(stack), c.result);
        }
    }
}

TEST(FloatArithmetic, NegationFlipsTheTopBitOnly) {
    struct Case { uint8_t opcode; const char* value; const char* result; };
    const Case cases[] = {
        {0x76, "3F 80 00 00", "BF 80 00 00"},
        {0x76, "00 00 00 00", "80 00 00 00"},
        {0x76, "80 00 00 00", "00 00 00 00"},
        {0x76, "7F C0 00 01", "FF C0 00 01"},  // a NaN keeps its payload
        {0x77, "3F F0 00 00 00 00 00 00", "BF F0 00 00 00 00 00 00"},
        {0x77, "FF F8 00 00 00 00 00 00", "7F F8 00 00 00 00 00 00"},
        {0x76, "12", "92"},  // whatever lies on top
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        Rig b;
        b.push({0xAB, 0xCD});
        b.code({c.opcode});
        b.push(hex(c.value));
        const int sp = b.m().sp;
        b.step();
        EXPECT_EQ(b.m().sp, sp);
        EXPECT_EQ(hexof(b.stack()), std::string(c.result) + " AB CD");
        EXPECT_STREQ(b.m().lastreport.mnemonic, "FNEG");
    }
}

TEST(FloatArithmetic, ReportsAndStackDepth) {
    struct Case { uint8_t opcode; const char* mnemonic; const char* description; int shallower; };
    const Case cases[] = {
        {0x62, "FADD", "Add two floats from top of the stack and send result to the top of stack.", 4},
        {0x63, "DADD", "Add two doubles from top of the stack and send result to the top of stack.", 8},
        {0x66, "FSUB", "Subtract two floats from top of the stack and send result to the top of stack.", 4},
        {0x67, "DSUB", "Subtract two doubles from top of the stack and send result to the top of stack.", 8},
        {0x6A, "FMUL", "Multiply two floats from top of the stack and send result to the top of stack.", 4},
        {0x6B, "DMUL", "Multiply two doubles from top of the stack and send result to the top of stack.", 8},
        {0x6E, "FDIV", "Divide two floats from top of the stack and send result to the top of stack.", 4},
        {0x6F, "DDIV", "Divide two doubles from top of the stack and send result to the top of stack.", 8},
        {0x72, "FREM",
         "Give us reminder of division of two floats from top of the stack and send result to the top of stack.", 4},
        {0x73, "DREM",
         "Give us reminder of division of two doubles from top of the stack and send result to the top of stack.",
         8},
        {0x76, "FNEG", "Negative the float or double of the top of the stack.", 0},
        {0x77, "FNEG", "Negative the float or double of the top of the stack.", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        Rig b;
        b.code({c.opcode});
        b.push(bedouble(3.0));
        b.push(bedouble(2.0));
        expectplainstep(b, c.shallower, c.mnemonic, c.description, 2);
    }
}

// An operand missing from the stack: nothing changes, the report says so.
TEST(FloatArithmetic, UnderflowChangesNothing) {
    struct Case { uint8_t opcode; int bytes; const char* mnemonic; };
    const Case cases[] = {{0x62, 7, "FADD"}, {0x73, 15, "DREM"}, {0x6F, 8, "DDIV"}, {0x76, 0, "FNEG"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        Rig b;
        b.code({c.opcode});
        for (int i = 0; i < c.bytes; ++i) b.push({uint8_t(0x40 + i)});
        expectundonestep(b, c.mnemonic, "Stack underflow: nothing was changed.");
    }
}

namespace {

// Operands of every kind: raw bit patterns (every exponent, NaNs, infinities
// and subnormals among them), small integers and their ratios, and the
// special values.
template <typename Real, typename Bits>
Real generated(std::mt19937_64& random) {
    const Real specials[] = {Real(0),
                             -Real(0),
                             std::numeric_limits<Real>::infinity(),
                             -std::numeric_limits<Real>::infinity(),
                             std::numeric_limits<Real>::quiet_NaN(),
                             std::numeric_limits<Real>::max(),
                             -std::numeric_limits<Real>::max(),
                             std::numeric_limits<Real>::min(),
                             std::numeric_limits<Real>::denorm_min(),
                             Real(1),
                             Real(-1)};
    switch (random() % 5) {
        case 0: return specials[random() % std::size(specials)];
        case 1: {
            Bits bits = static_cast<Bits>(random());
            Real r;
            std::memcpy(&r, &bits, sizeof r);
            return r;
        }
        case 2: return Real(static_cast<int>(random() % 2001) - 1000);
        case 3: return Real(static_cast<int>(random() % 2001) - 1000) / Real(static_cast<int>(random() % 97) + 1);
        default: {
            // near 1, where halfway cases of addition lie
            Real r = Real(1);
            Bits bits;
            std::memcpy(&bits, &r, sizeof r);
            bits += static_cast<Bits>(random() % 64);
            std::memcpy(&r, &bits, sizeof r);
            return std::ldexp(r, static_cast<int>(random() % 60) - 30);
        }
    }
}

template <typename Real>
std::string bitsof(Real r) {
    return sizeof(Real) == 4 ? hexof(befloat(static_cast<float>(r))) : hexof(bedouble(static_cast<double>(r)));
}

}  // namespace

// Float results against a reference in double precision, rounded to float
// once at the end: for + - * / a double holds enough bits that this single
// rounding gives the correctly rounded float, so a handler that rounded
// twice, or worked in a wider format, would show here. The remainder is exact
// in double.
TEST(FloatArithmetic, FloatAgreesWithHostArithmetic) {
    std::mt19937_64 random(31337);
    Rig b;
    const uint8_t opcodes[] = {0x62, 0x66, 0x6A, 0x6E, 0x72};
    for (uint8_t opcode : opcodes) {
        for (int i = 0; i < 600; ++i) {
            const float v1 = generated<float, uint32_t>(random), v2 = generated<float, uint32_t>(random);
            const double d1 = v1, d2 = v2;
            double wide = 0;
            switch (opcode) {
                case 0x62: wide = d1 + d2; break;
                case 0x66: wide = d1 - d2; break;
                case 0x6A: wide = d1 * d2; break;
                case 0x6E: wide = d1 / d2; break;
                case 0x72: wide = std::fmod(d1, d2); break;
            }
            const float expected = static_cast<float>(wide);
            const Bytes result = runfresh(opcode, {befloat(v1), befloat(v2)}, b);
            ASSERT_EQ(result.size(), 4u);
            SCOPED_TRACE(testing::Message() << std::hex << int(opcode) << ": " << bitsof(v1) << " , " << bitsof(v2));
            if (std::isnan(expected))
                ASSERT_TRUE(std::isnan(floatof(result))) << hexof(result);
            else
                ASSERT_EQ(hexof(result), bitsof(expected));
        }
    }
}

// Double results against the host's double arithmetic; the remainder against
// the exact remainder in the host's extended format.
TEST(FloatArithmetic, DoubleAgreesWithHostArithmetic) {
    std::mt19937_64 random(4711);
    Rig b;
    const uint8_t opcodes[] = {0x63, 0x67, 0x6B, 0x6F, 0x73};
    for (uint8_t opcode : opcodes) {
        for (int i = 0; i < 600; ++i) {
            const double v1 = generated<double, uint64_t>(random), v2 = generated<double, uint64_t>(random);
            volatile double a = v1, c = v2;  // computed here, at run time, in double
            double expected = 0;
            switch (opcode) {
                case 0x63: expected = a + c; break;
                case 0x67: expected = a - c; break;
                case 0x6B: expected = a * c; break;
                case 0x6F: expected = a / c; break;
                case 0x73:
                    expected = static_cast<double>(std::fmod(static_cast<long double>(a), static_cast<long double>(c)));
                    break;
            }
            const Bytes result = runfresh(opcode, {bedouble(v1), bedouble(v2)}, b);
            ASSERT_EQ(result.size(), 8u);
            SCOPED_TRACE(testing::Message() << std::hex << int(opcode) << ": " << bitsof(v1) << " , " << bitsof(v2));
            if (std::isnan(expected))
                ASSERT_TRUE(std::isnan(doubleof(result))) << hexof(result);
            else
                ASSERT_EQ(hexof(result), bitsof(expected));
        }
    }
}
