// Type conversions: the listed cases, NaN, infinities and out-of-range values,
// the sizes on the stack, and the long and floating conversions against an
// independent reference.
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

namespace {

constexpr uint8_t I2L = 0x85, I2F = 0x86, I2D = 0x87, L2I = 0x88, L2F = 0x89, L2D = 0x8A, F2I = 0x8B, F2L = 0x8C,
                  F2D = 0x8D, D2I = 0x8E, D2L = 0x8F, D2F = 0x90, I2B = 0x91, I2C = 0x92, I2S = 0x93;

}  // namespace

TEST(Conversions, ListedCases) {
    struct Case { uint8_t opcode; const char* value; const char* result; };
    const Case cases[] = {
        // integer widening and narrowing: bytes only
        {I2L, "12 34 56 78", "00 00 00 00 12 34 56 78"},
        {I2L, "FF FF FF FE", "FF FF FF FF FF FF FF FE"},
        {I2L, "80 00 00 00", "FF FF FF FF 80 00 00 00"},
        {L2I, "00 00 00 01 FF FF FF FE", "FF FF FF FE"},
        {I2B, "00 00 01 80", "80"},
        {I2C, "12 34 56 78", "56 78"},
        {I2S, "12 34 56 78", "56 78"},
        {I2C, "FF FF 80 01", "80 01"},
        // int to floating
        {I2F, "01 00 00 01", "4B 80 00 00"},  // 16777217 rounds to 16777216
        {I2F, "01 00 00 03", "4B 80 00 02"},  // 16777219 rounds to even, up
        {I2F, "80 00 00 00", "CF 00 00 00"},
        {I2D, "80 00 00 00", "C1 E0 00 00 00 00 00 00"},
        {I2D, "7F FF FF FF", "41 DF FF FF FF C0 00 00"},
        // floating to int: truncation, and wrap-around modulo 2^32 below 2^63
        {F2I, "BF C0 00 00", "FF FF FF FF"},  // -1.5
        {D2I, "41 F0 00 00 00 50 00 00", "00 00 00 05"},  // 4294967301.0
        {F2I, "CF 32 D0 5E", "4D 2F A2 00"},  // -3e9
        {F2I, "4F 32 D0 5E", "B2 D0 5E 00"},  // 3e9
        {D2I, "41 E6 5A 0B C0 00 00 00", "B2 D0 5E 00"},  // 3e9
        {D2I, "43 DF FF FF FF FF FF FF", "FF FF FC 00"},  // the largest double below 2^63
        {F2I, "4F 80 00 01", "00 00 02 00"},  // 2^32 + 512
        {F2I, "5E FF FF FF", "00 00 00 00"},  // the largest float below 2^63: 2^63 - 2^39
        // floating to long
        {F2L, "50 15 02 F9", "00 00 00 02 54 0B E4 00"},  // 1e10
        {D2L, "BF FB 33 33 33 33 33 33", "FF FF FF FF FF FF FF FF"},  // -1.7
        {F2L, "80 00 00 00", "00 00 00 00 00 00 00 00"},  // -0.0
        {D2L, "43 DF FF FF FF FF FF FF", "7F FF FF FF FF FF FC 00"},
        {D2L, "C3 DF FF FF FF FF FF FF", "80 00 00 00 00 00 04 00"},
        {D2L, "C3 E0 00 00 00 00 00 00", "80 00 00 00 00 00 00 00"},  // -2^63 exactly
        {D2L, "C1 F0 00 00 00 00 00 01", "FF FF FF FF 00 00 00 00"},  // -(2^32 + tiny): -2^32
        {F2L, "BF 7F FF FF", "00 00 00 00 00 00 00 00"},  // just above -1
        // long to floating: nearest, ties to even
        {L2F, "00 00 00 00 00 00 00 05", "40 A0 00 00"},
        {L2F, "FF FF FF FF FF FF FF FB", "C0 A0 00 00"},
        {L2F, "80 00 00 00 00 00 00 00", "DF 00 00 00"},
        {L2D, "80 00 00 00 00 00 00 00", "C3 E0 00 00 00 00 00 00"},
        {L2F, "01 00 00 01 00 00 00 01", "5B 80 00 01"},  // the nearest float, not 2^56
        {L2F, "FE FF FF FE FF FF FF FF", "DB 80 00 01"},  // and its negation
        {L2F, "00 00 00 00 01 00 00 01", "4B 80 00 00"},  // halfway: to even
        {L2F, "7F FF FF FF FF FF FF FF", "5F 00 00 00"},
        {L2D, "00 20 00 00 00 00 00 01", "43 40 00 00 00 00 00 00"},  // 2^53 + 1, halfway: to even
        {L2D, "00 20 00 00 00 00 00 03", "43 40 00 00 00 00 00 02"},
        {L2D, "FF FF FF FF FF FF FF FF", "BF F0 00 00 00 00 00 00"},
        // between the floating types
        {D2F, "3F B9 99 99 99 99 99 9A", "3D CC CC CD"},  // 0.1
        {F2D, "3F 80 00 00", "3F F0 00 00 00 00 00 00"},
        {F2D, "00 00 00 01", "36 A0 00 00 00 00 00 00"},  // the smallest subnormal float, exactly
        {F2D, "FF 80 00 00", "FF F0 00 00 00 00 00 00"},
        {D2F, "36 A0 00 00 00 00 00 00", "00 00 00 01"},
        {D2F, "36 90 00 00 00 00 00 00", "00 00 00 00"},  // 2^-150: halfway, to even (zero)
        {D2F, "B6 98 00 00 00 00 00 00", "80 00 00 01"},  // -1.5 * 2^-150
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.opcode) << ": " << c.value);
        Rig b;
        b.push({0xAB});
        EXPECT_EQ(hexof(runop(c.opcode, {hex(c.value)}, b)), std::string(c.result) + " AB");
        EXPECT_EQ(b.m().pc, 1);
    }
}

// NaN gives 0; magnitudes of 2^63 or more saturate to the nearest 64-bit
// limit, of which F2I and D2I keep the low 32 bits; D2F beyond the float range
// gives an infinity (or the largest float where it rounds down to it).
TEST(Conversions, NaNInfinitiesAndOutOfRange) {
    struct Case { uint8_t opcode; const char* value; const char* result; };
    const Case cases[] = {
        {F2I, "7F C0 00 00", "00 00 00 00"},
        {F2I, "FF C0 00 01", "00 00 00 00"},
        {F2I, "7F 80 00 00", "FF FF FF FF"},  // low 32 bits of 2^63 - 1
        {F2I, "FF 80 00 00", "00 00 00 00"},  // low 32 bits of -2^63
        {F2I, "5F 00 00 00", "FF FF FF FF"},  // 2^63
        {F2I, "7F 7F FF FF", "FF FF FF FF"},
        {F2I, "DF 00 00 00", "00 00 00 00"},  // -2^63: no saturation needed, same result
        {D2I, "7F F8 00 00 00 00 00 00", "00 00 00 00"},
        {D2I, "7F F0 00 00 00 00 00 00", "FF FF FF FF"},
        {D2I, "FF F0 00 00 00 00 00 00", "00 00 00 00"},
        {D2I, "43 E0 00 00 00 00 00 00", "FF FF FF FF"},  // 2^63
        {D2I, "7E 37 E4 3C 88 00 75 9C", "FF FF FF FF"},  // 1e300
        {D2I, "FE 37 E4 3C 88 00 75 9C", "00 00 00 00"},
        {F2L, "7F C0 00 00", "00 00 00 00 00 00 00 00"},
        {F2L, "7F 80 00 00", "7F FF FF FF FF FF FF FF"},
        {F2L, "FF 80 00 00", "80 00 00 00 00 00 00 00"},
        {F2L, "5F 00 00 00", "7F FF FF FF FF FF FF FF"},
        {F2L, "DF 00 00 00", "80 00 00 00 00 00 00 00"},
        {F2L, "DF 00 00 01", "80 00 00 00 00 00 00 00"},
        {D2L, "FF F8 00 00 00 00 00 00", "00 00 00 00 00 00 00 00"},
        {D2L, "7F F0 00 00 00 00 00 00", "7F FF FF FF FF FF FF FF"},
        {D2L, "FF F0 00 00 00 00 00 00", "80 00 00 00 00 00 00 00"},
        {D2L, "43 E0 00 00 00 00 00 00", "7F FF FF FF FF FF FF FF"},
        {D2L, "7E 37 E4 3C 88 00 75 9C", "7F FF FF FF FF FF FF FF"},
        {D2L, "C3 E0 00 00 00 00 00 01", "80 00 00 00 00 00 00 00"},
        {D2F, "7E 37 E4 3C 88 00 75 9C", "7F 80 00 00"},  // 1e300
        {D2F, "FE 37 E4 3C 88 00 75 9C", "FF 80 00 00"},
        {D2F, "7F EF FF FF FF FF FF FF", "7F 80 00 00"},
        {D2F, "47 EF FF FF F0 00 00 00", "7F 80 00 00"},  // halfway above the largest float: to even, infinity
        {D2F, "47 EF FF FF EF FF FF FF", "7F 7F FF FF"},  // just below halfway: the largest float
        {D2F, "C7 EF FF FF E0 00 00 01", "FF 7F FF FF"},
        {D2F, "7F F0 00 00 00 00 00 00", "7F 80 00 00"},
        {D2F, "FF F0 00 00 00 00 00 00", "FF 80 00 00"},
        {D2F, "7F F8 00 00 00 00 00 00", NAN_RESULT},
        {F2D, "7F C0 00 00", NAN_RESULT},
        {F2D, "FF C0 12 34", NAN_RESULT},  // any sign and payload: the canonical NaN
        {F2D, "7F 80 00 01", NAN_RESULT},
        {D2F, "FF F8 00 00 00 00 00 01", NAN_RESULT},
        {D2F, "7F F0 00 00 00 00 12 34", NAN_RESULT},
        {I2F, "7F FF FF FF", "4F 00 00 00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << int(c.opcode) << ": " << c.value);
        Rig b;
        const Bytes result = runfresh(c.opcode, {hex(c.value)}, b);
        EXPECT_EQ(b.m().pc, 1);
        if (c.result == NAN_RESULT)
            EXPECT_EQ(hexof(result), canonicalnan(result.size()));
        else
            EXPECT_EQ(hexof(result), c.result);
    }
}

// The narrowings leave the low bytes where they lay: I2B's byte and I2C's two
// are the int's last, at the same addresses as before.
TEST(Conversions, NarrowingsLeaveTheLowBytesInPlace) {
    for (uint8_t opcode : {I2B, I2C, I2S}) {
        SCOPED_TRACE(int(opcode));
        Rig b;
        b.code({opcode});
        b.push(hex("11 22 33 44"));
        b.step();
        const int kept = opcode == I2B ? 1 : 2;
        EXPECT_EQ(b.m().sp, IMAGESIZE - kept);
        EXPECT_EQ(hexof(b.memory(IMAGESIZE - kept, kept)), kept == 1 ? "44" : "33 44");
    }
    Rig b;
    b.code({I2L});
    b.push(hex("81 22 33 44"));
    b.step();
    EXPECT_EQ(b.m().sp, IMAGESIZE - 8);
    EXPECT_EQ(hexof(b.memory(IMAGESIZE - 4, 4)), "81 22 33 44");
}

TEST(Conversions, ReportsAndStackDepth) {
    struct Case { uint8_t opcode; const char* mnemonic; const char* description; int pops, pushes; };
    const Case cases[] = {
        {I2L, "I2L", "Cast the element of the top of the stack from integer to long integer.", 4, 8},
        {I2F, "I2F", "Cast the element of the top of the stack from integer to float.", 4, 4},
        {I2D, "I2D", "Cast the element of the top of the stack from integer to double.", 4, 8},
        {L2I, "L2I", "Cast the element of the top of the stack from long integer to integer.", 8, 4},
        {L2F, "L2F", "Cast the element of the top of the stack from long integer to float.", 8, 4},
        {L2D, "L2D", "Cast the element of the top of the stack from long integer to double.", 8, 8},
        {F2I, "F2I", "Cast the element of the top of the stack from float to integer.", 4, 4},
        {F2L, "F2L", "Cast the element of the top of the stack from float to long integer.", 4, 8},
        {F2D, "F2D", "Cast the element of the top of the stack from float to double.", 4, 8},
        {D2I, "D2I", "Cast the element of the top of the stack from double to integer.", 8, 4},
        {D2L, "D2L", "Cast the element of the top of the stack from double to long integer.", 8, 8},
        {D2F, "D2F", "Cast the element of the top of the stack from double to float.", 8, 4},
        {I2B, "I2B", "Cast the element of the top of the stack from integer to byte.", 4, 1},
        {I2C, "I2C", "Cast the element of the top of the stack from integer to char.", 4, 2},
        {I2S, "I2C", "Cast the element of the top of the stack from integer to char.", 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mnemonic);
        Rig b;
        b.code({c.opcode});
        b.push(bedouble(1.5));
        expectplainstep(b, c.pops - c.pushes, c.mnemonic, c.description, 1);
    }
}

// A value missing from the stack, or a wider result that would not fit below
// address 0: nothing changes and the report says why.
TEST(Conversions, FaultsChangeNothing) {
    struct Case { uint8_t opcode; int sp; int bytes;  // sp before the bytes are pushed
        const char* mnemonic; const char* message; };
    const Case cases[] = {
        {L2I, IMAGESIZE, 4, "L2I", "Stack underflow: nothing was changed."},
        {D2F, IMAGESIZE, 7, "D2F", "Stack underflow: nothing was changed."},
        {I2B, IMAGESIZE, 3, "I2B", "Stack underflow: nothing was changed."},
        {I2L, IMAGESIZE, 0, "I2L", "Stack underflow: nothing was changed."},
        // the int lies at 2 .. 5: popping it leaves sp at 6, and 8 bytes do not fit above 0
        {I2L, 6, 4, "I2L", "Stack overflow: nothing was changed."},
        {F2D, 6, 4, "F2D", "Stack overflow: nothing was changed."},
        {F2L, 7, 4, "F2L", "Stack overflow: nothing was changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mnemonic << " at " << c.sp);
        Rig b;
        b.code({0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
        b.m().sp = static_cast<int16_t>(c.sp);
        for (int i = 0; i < c.bytes; ++i) b.push({uint8_t(0xC1 + i)});
        b.m().pc = 10;
        b.poke(10, {c.opcode});
        expectundonestep(b, c.mnemonic, c.message);
    }
}

namespace {

// The integer part of a double below 2^63 in magnitude, taken from its bits:
// the significand shifted by the exponent, then given the sign.
uint64_t truncatedbits(double d) {
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    const int exponent = static_cast<int>((bits >> 52) & 0x7FF) - 1023;
    const uint64_t significand = (bits & 0xFFFFFFFFFFFFFull) | (1ull << 52);
    uint64_t magnitude = 0;
    if (exponent >= 52) magnitude = significand << (exponent - 52);
    else if (exponent >= 0) magnitude = significand >> (52 - exponent);
    return bits >> 63 ? 0 - magnitude : magnitude;
}

// What a conversion to a 64-bit integer gives, by the rule of this machine.
uint64_t tolongreference(double d) {
    if (std::isnan(d)) return 0;
    if (d >= 9223372036854775808.0) return 0x7FFFFFFFFFFFFFFFull;
    if (d <= -9223372036854775808.0) return 0x8000000000000000ull;
    return truncatedbits(d);
}

double generateddouble(std::mt19937_64& random) {
    switch (random() % 4) {
        case 0: {
            uint64_t bits = random();
            double d;
            std::memcpy(&d, &bits, 8);
            return d;
        }
        case 1: {  // 53 bits at every scale up to 2^80
            const double significand = static_cast<double>(random() >> 11);
            const int scale = static_cast<int>(random() % 80) - 53;
            return random() % 2 ? std::ldexp(significand, scale) : -std::ldexp(significand, scale);
        }
        case 2: {  // whole numbers and halves
            const int64_t whole = static_cast<int64_t>(random()) >> (random() % 64);
            return static_cast<double>(whole) + (random() % 2 ? 0.5 : 0.0);
        }
        default: {
            const double specials[] = {0.0, -0.0, 0.5, -0.999, 2147483647.5, -2147483648.9, 4294967295.9,
                                       9223372036854774784.0, -9223372036854775808.0, 9223372036854775808.0,
                                       std::numeric_limits<double>::infinity(),
                                       -std::numeric_limits<double>::infinity(),
                                       std::numeric_limits<double>::quiet_NaN()};
            return specials[random() % std::size(specials)];
        }
    }
}

int64_t generatedlong(std::mt19937_64& random) {
    const uint64_t v = random() >> (random() % 64);
    return static_cast<int64_t>(random() % 2 ? v : 0 - v);
}

}  // namespace

// The long and floating conversions against references built without the
// handlers' routines: L2F and L2D as the host converts a signed 64-bit
// integer, I2F through double (exact) and one rounding to float, and the
// conversions to integers from the bits of the value.
TEST(Conversions, AgreeWithAnIndependentReference) {
    std::mt19937_64 random(1234567);
    Rig b;
    for (int i = 0; i < 600; ++i) {
        const int64_t l = generatedlong(random);
        SCOPED_TRACE(testing::Message() << "long " << l);
        ASSERT_EQ(hexof(runfresh(L2F, {be64(static_cast<uint64_t>(l))}, b)), hexof(befloat(static_cast<float>(l))));
        ASSERT_EQ(hexof(runfresh(L2D, {be64(static_cast<uint64_t>(l))}, b)), hexof(bedouble(static_cast<double>(l))));
        const int32_t n = static_cast<int32_t>(l);
        ASSERT_EQ(hexof(runfresh(I2F, {be32(static_cast<uint32_t>(n))}, b)),
                  hexof(befloat(static_cast<float>(static_cast<double>(n)))));
        ASSERT_EQ(hexof(runfresh(I2D, {be32(static_cast<uint32_t>(n))}, b)), hexof(bedouble(n)));
    }
    for (int i = 0; i < 600; ++i) {
        const double d = generateddouble(random);
        SCOPED_TRACE(testing::Message() << "double " << hexof(bedouble(d)));
        const uint64_t expected = tolongreference(d);
        ASSERT_EQ(value(runfresh(D2L, {bedouble(d)}, b)), expected);
        ASSERT_EQ(value(runfresh(D2I, {bedouble(d)}, b)), expected & 0xFFFFFFFF);
        // the same value as a float, where it is one (narrowed by the host)
        float f = static_cast<float>(std::fabs(d) < 3e38 || !std::isfinite(d) ? d : 0.0);
        const uint64_t fexpected = tolongreference(f);
        ASSERT_EQ(value(runfresh(F2L, {befloat(f)}, b)), fexpected) << "float " << hexof(befloat(f));
        ASSERT_EQ(value(runfresh(F2I, {befloat(f)}, b)), fexpected & 0xFFFFFFFF) << "float " << hexof(befloat(f));
        ASSERT_EQ(hexof(runfresh(F2D, {befloat(f)}, b)), hexof(bedouble(f))) << "float " << hexof(befloat(f));
    }
}
