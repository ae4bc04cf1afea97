// Long (64-bit) arithmetic: the eleven long handlers and the routines
// longnegative, longadd and longsub on the two-half form (longhalves.h).
//
// Conventions: value2 is the long on top of the stack (popped first), value1
// the one beneath it; a two-operand handler pushes value1 op value2. Every
// result is the exact two's-complement result modulo 2^64, computed with
// 64-bit integers. A zero divisor of LDIV or LREM faults (the step is undone);
// the most negative long divided by -1 gives itself, with remainder 0. The
// shift count is one unsigned byte on top of the long, not reduced modulo 64.
#include <cstdint>

#include "handlers.h"
#include "longhalves.h"

namespace {

uint64_t joined(const uint32_t* pair) { return uint64_t{pair[1]} << 32 | pair[0]; }

void split(uint64_t value, uint32_t* pair) {
    pair[0] = static_cast<uint32_t>(value);
    pair[1] = static_cast<uint32_t>(value >> 32);
}

// Both operands of a two-operand handler, in two-half form, each with its
// sign flag. The flags are numbered in the order they are taken: sign1 is
// value2's (value2 is popped first), sign2 is value1's.
struct TwoLongs {
    uint32_t value2[2];
    uint8_t sign1;  // value2's sign
    uint32_t value1[2];
    uint8_t sign2;  // value1's sign
    // Both longs come off in one pop of 16 bytes, which takes the same
    // bytes in the same order as two pops of 8 (see poppair).
    explicit TwoLongs(JVM& myrefrence) {
        uint8_t bytes[16];
        myrefrence.poper(16, bytes);
        JVM::revbetw(8, bytes, value2);
        JVM::revbetw(8, bytes + 8, value1);
        sign1 = bytes[0] & 0x80;
        sign2 = bytes[8] & 0x80;
    }
    int64_t left() const { return static_cast<int64_t>(joined(value1)); }
    int64_t right() const { return static_cast<int64_t>(joined(value2)); }
};

void pushvalue(JVM& myrefrence, uint64_t value) {
    uint32_t pair[2];
    split(value, pair);
    pushlong(myrefrence, pair);
}

// LADD and LSUB work on magnitudes: value2's and value1's are added or
// subtracted as their signs say, the result replacing value2's magnitude, and
// the result takes value1's sign.
void addorsubtract(JVM& myrefrence, bool subtract) {
    TwoLongs operands(myrefrence);
    uint32_t* result = operands.value2;  // value2's magnitude until it is combined
    uint32_t* magnitude1 = operands.value1;
    if (operands.sign1) longnegative(result);
    if (operands.sign2) longnegative(magnitude1);
    if ((operands.sign1 == operands.sign2) != subtract)
        longadd(result, magnitude1);  // value1's magnitude + value2's
    else
        longsub(result, magnitude1);  // value1's magnitude - value2's
    if (operands.sign2) longnegative(result);
    pushlong(myrefrence, result);
}

// LDIV and LREM: a zero divisor faults before anything is pushed; `compute`
// gets the dividend (value1) and the divisor (value2).
template <typename Compute>
void divide(JVM& myrefrence, Compute compute) {
    TwoLongs operands(myrefrence);
    const int64_t dividend = operands.left(), divisor = operands.right();
    if (divisor == 0) divisionbyzero();
    pushvalue(myrefrence, compute(dividend, divisor));
}

// LSHL and LSHR: the count byte on top, the long under it.
template <typename Shift>
void shift(JVM& myrefrence, Shift shifted) {
    uint8_t count;
    myrefrence.poper(1, &count);
    uint32_t pair[2];
    poplong(myrefrence, pair);
    pushvalue(myrefrence, shifted(joined(pair), count));
}

// The bitwise handlers' bytes: value1 is combined into value2, byte by byte.
template <typename Combine>
void bitwise(JVM& myrefrence, Combine combine) {
    uint8_t both[16];  // value2, then value1: one pop of both (see poppair)
    myrefrence.poper(16, both);
    uint8_t* value2 = both;
    const uint8_t* value1 = both + 8;
    for (int i = 0; i < 8; ++i) value2[i] = combine(value1[i], value2[i]);
    myrefrence.pusher(8, value2);
}

}  // namespace

void longnegative(uint32_t* tmp) { split(0 - joined(tmp), tmp); }

void longadd(uint32_t* tmp1, const uint32_t* tmp2) { split(joined(tmp1) + joined(tmp2), tmp1); }

void longsub(uint32_t* tmp1, const uint32_t* tmp2) { split(joined(tmp2) - joined(tmp1), tmp1); }

void JVM_LADD(JVM& myrefrence) {
    addorsubtract(myrefrence, false);
    myrefrence.messenger("LADD", nullptr,
                         "Add two long integers from top of the stack and send result to the top of stack.", 1);
}

void JVM_LSUB(JVM& myrefrence) {
    addorsubtract(myrefrence, true);
    myrefrence.messenger(
        "LSUB", nullptr,
        "Subtract two long integers from top of the stack and send result to the top of stack.", 1);
}

void JVM_LMUL(JVM& myrefrence) {
    TwoLongs operands(myrefrence);
    pushvalue(myrefrence, joined(operands.value1) * joined(operands.value2));  // the low 64 bits of the product
    myrefrence.messenger(
        "LMUL", nullptr,
        "Multiply two long integers from top of the stack and send result to the top of stack.", 1);
}

void JVM_LDIV(JVM& myrefrence) {
    divide(myrefrence, [](int64_t dividend, int64_t divisor) {
        // The most negative long by -1: the quotient 2^63 wraps to the most negative long.
        return divisor == -1 ? 0 - static_cast<uint64_t>(dividend) : static_cast<uint64_t>(dividend / divisor);
    });
    myrefrence.messenger(
        "LDIV", nullptr,
        "Divide two long integers from top of the stack and send result to the top of stack.", 1);
}

void JVM_LREM(JVM& myrefrence) {
    divide(myrefrence, [](int64_t dividend, int64_t divisor) {
        // By -1 the remainder is 0; the most negative long % -1 would overflow.
        return divisor == -1 ? uint64_t{0} : static_cast<uint64_t>(dividend % divisor);
    });
    myrefrence.messenger("LREM", nullptr,
                         "Give us reminder of division of two long integers from top of the stack and "
                         "send result to the top of stack.",
                         1);
}

void JVM_LNEG(JVM& myrefrence) {
    uint32_t pair[2];
    poplong(myrefrence, pair);
    longnegative(pair);
    pushlong(myrefrence, pair);
    myrefrence.messenger("LNEG", nullptr, "Negative the long integer of the top of the stack.", 1);
}

void JVM_LSHL(JVM& myrefrence) {
    shift(myrefrence, [](uint64_t value, uint8_t count) { return count >= 64 ? uint64_t{0} : value << count; });
    myrefrence.messenger("LSHL", nullptr,
                         "Shift the long integer on the top of the stack left top of stack time.", 1);
}

// Also opcode 0x7D: its shift copies the sign bit in from the left, as 0x7B does.
void JVM_LSHR(JVM& myrefrence) {
    shift(myrefrence, [](uint64_t value, uint8_t count) {
        // After 63 steps only copies of the sign are left; more steps change nothing.
        return static_cast<uint64_t>(static_cast<int64_t>(value) >> (count >= 64 ? 63 : count));
    });
    myrefrence.messenger("LSHR", nullptr,
                         "Shift the long integer on the top of the stack right top of stack time.", 1);
}

void JVM_LAND(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t byte1, uint8_t byte2) { return static_cast<uint8_t>(byte1 & byte2); });
    myrefrence.messenger("LAND", nullptr,
                         "And two long integers from top of the stack and send result to the top of stack.", 1);
}

void JVM_LOR(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t byte1, uint8_t byte2) { return static_cast<uint8_t>(byte1 | byte2); });
    myrefrence.messenger("LOR", nullptr,
                         "Or two long integers from top of the stack and send result to the top of stack.", 1);
}

// Reports "XOR", not "LXOR".
void JVM_LXOR(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t byte1, uint8_t byte2) { return static_cast<uint8_t>(byte1 ^ byte2); });
    myrefrence.messenger("XOR", nullptr,
                         "Xor two long integers from top of the stack and send result to the top of stack.", 1);
}
