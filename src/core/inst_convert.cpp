// Type conversions: the value on top of the stack is replaced by the same
// value in another type, between int, long, float and double, and from int to
// byte and char.
//
// Conventions: sizes on the stack are int and float 4 bytes, long and double
// 8, byte 1 and char (or short) 2, so I2B leaves one byte and I2C two, with no
// sign or zero extension. Values are big-endian. The long conversions hold a
// long in two-half form and take its magnitude with longnegative
// (longhalves.h). Rounding to float or double is to nearest, ties to even,
// once. A floating value becomes an integer by truncation toward zero to a
// 64-bit integer: NaN gives 0, a magnitude of 2^63 or more (infinities too)
// saturates to the nearest 64-bit limit, and F2I and D2I keep the low 32 bits
// of that (so values beyond the int range wrap modulo 2^32). D2F of a finite
// double too large for a float gives an infinity of its sign.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "handlers.h"
#include "values.h"
#include "longhalves.h"

namespace {

constexpr double TWO32 = 4294967296.0;               // 2^32
constexpr double TWO63 = 9223372036854775808.0;      // 2^63
// The smallest magnitude that rounds to infinity as a float: halfway between
// the largest float and 2^128.
constexpr double FLOATOVERFLOW = 0x1.ffffffp127;

// Truncation toward zero to a 64-bit integer; NaN gives 0, and magnitudes of
// 2^63 or more saturate. (A float widens to double exactly.)
int64_t truncating(double value) {
    if (std::isnan(value)) return 0;
    if (value >= TWO63) return std::numeric_limits<int64_t>::max();
    if (value <= -TWO63) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(value);
}

// F2I, D2I: the low 32 bits of the truncation.
void toint(JVM& myrefrence, double value) {
    pushvalue(myrefrence, static_cast<uint32_t>(static_cast<uint64_t>(truncating(value))));
}

// F2L, D2L: the magnitude is split into its halves, which are joined and,
// for a negative source, negated as a whole.
void tolong(JVM& myrefrence, double value) {
    uint32_t pair[2] = {0, 0};
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    if (std::isnan(value)) {
        // 0
    } else if (magnitude >= TWO63) {
        // Saturated: 2^63 - 1, or 2^63, which negates to the most negative long.
        pair[0] = negative ? 0 : 0xFFFFFFFF;
        pair[1] = negative ? 0x80000000 : 0x7FFFFFFF;
    } else {
        pair[0] = static_cast<uint32_t>(static_cast<uint64_t>(truncating(magnitude)));
        pair[1] = static_cast<uint32_t>(truncating(magnitude / TWO32));
    }
    if (negative) longnegative(pair);
    pushlong(myrefrence, pair);
}

// L2F, L2D: the long's magnitude as an unsigned 64-bit number (2^63 for the
// most negative long), rounded once to the target type, then given the sign.
template <typename Real>
void fromlong(JVM& myrefrence) {
    uint32_t pair[2];
    const bool negative = poplong(myrefrence, pair) != 0;
    if (negative) longnegative(pair);
    const uint64_t magnitude = uint64_t{pair[1]} << 32 | pair[0];
    const Real result = static_cast<Real>(magnitude);
    pushvalue(myrefrence, negative ? -result : result);
}

}  // namespace

// The int's 4 bytes come back as they were, with four sign bytes above them.
void JVM_I2L(JVM& myrefrence) {
    uint8_t bytes[8];
    myrefrence.poper(4, bytes + 4);
    const uint8_t sign = (bytes[4] & 0x80) ? 0xFF : 0x00;
    for (int i = 0; i < 4; ++i) bytes[i] = sign;
    myrefrence.pusher(8, bytes);
    myrefrence.messenger("I2L", nullptr,
                         "Cast the element of the top of the stack from integer to long integer.", 1);
}

void JVM_I2F(JVM& myrefrence) {
    pushvalue(myrefrence, static_cast<float>(popvalue<int32_t>(myrefrence)));
    myrefrence.messenger("I2F", nullptr, "Cast the element of the top of the stack from integer to float.", 1);
}

void JVM_I2D(JVM& myrefrence) {
    pushvalue(myrefrence, static_cast<double>(popvalue<int32_t>(myrefrence)));
    myrefrence.messenger("I2D", nullptr, "Cast the element of the top of the stack from integer to double.",
                         1);
}

// The low half: the last four bytes popped.
void JVM_L2I(JVM& myrefrence) {
    uint8_t bytes[8];
    myrefrence.poper(8, bytes);
    myrefrence.pusher(4, bytes + 4);
    myrefrence.messenger("L2I", nullptr,
                         "Cast the element of the top of the stack from long integer to integer.", 1);
}

void JVM_L2F(JVM& myrefrence) {
    fromlong<float>(myrefrence);
    myrefrence.messenger("L2F", nullptr,
                         "Cast the element of the top of the stack from long integer to float.", 1);
}

void JVM_L2D(JVM& myrefrence) {
    fromlong<double>(myrefrence);
    myrefrence.messenger("L2D", nullptr,
                         "Cast the element of the top of the stack from long integer to double.", 1);
}

void JVM_F2I(JVM& myrefrence) {
    toint(myrefrence, popvalue<float>(myrefrence));
    myrefrence.messenger("F2I", nullptr, "Cast the element of the top of the stack from float to integer.", 1);
}

void JVM_F2L(JVM& myrefrence) {
    tolong(myrefrence, popvalue<float>(myrefrence));
    myrefrence.messenger("F2L", nullptr,
                         "Cast the element of the top of the stack from float to long integer.", 1);
}

void JVM_F2D(JVM& myrefrence) {
    pushvalue(myrefrence, canonical(static_cast<double>(popvalue<float>(myrefrence))));
    myrefrence.messenger("F2D", nullptr, "Cast the element of the top of the stack from float to double.", 1);
}

void JVM_D2I(JVM& myrefrence) {
    toint(myrefrence, popvalue<double>(myrefrence));
    myrefrence.messenger("D2I", nullptr, "Cast the element of the top of the stack from double to integer.",
                         1);
}

void JVM_D2L(JVM& myrefrence) {
    tolong(myrefrence, popvalue<double>(myrefrence));
    myrefrence.messenger("D2L", nullptr,
                         "Cast the element of the top of the stack from double to long integer.", 1);
}

void JVM_D2F(JVM& myrefrence) {
    const double value = popvalue<double>(myrefrence);
    float result;
    if (std::isfinite(value) && std::fabs(value) > FLT_MAX) {
        // Too large for a float: the largest float when it rounds down to it,
        // otherwise an infinity.
        const float big = std::fabs(value) >= FLOATOVERFLOW ? std::numeric_limits<float>::infinity() : FLT_MAX;
        result = std::signbit(value) ? -big : big;
    } else {
        result = static_cast<float>(value);
    }
    pushvalue(myrefrence, canonical(result));
    myrefrence.messenger("D2F", nullptr, "Cast the element of the top of the stack from double to float.", 1);
}

// The least significant byte: the last one popped.
void JVM_I2B(JVM& myrefrence) {
    uint8_t bytes[4];
    myrefrence.poper(4, bytes);
    myrefrence.pusher(1, bytes + 3);
    myrefrence.messenger("I2B", nullptr, "Cast the element of the top of the stack from integer to byte.", 1);
}

// Also opcode 0x93: the least significant 16 bits, the last two bytes popped.
void JVM_I2C(JVM& myrefrence) {
    uint8_t bytes[4];
    myrefrence.poper(4, bytes);
    myrefrence.pusher(2, bytes + 2);
    myrefrence.messenger("I2C", nullptr, "Cast the element of the top of the stack from integer to char.", 1);
}
