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

// Both operands of a two-operand handler, in two-half form.
struct TwoLongs {
    uint32_t value1[2], value2[2];
    uint8_t sign1, sign2;  // sign1 belongs to value2 (popped first), sign2 to value1
    explicit TwoLongs(JVM& myrefrence) {
        sign1 = poplong(myrefrence, value2);
        sign2 = poplong(myrefrence, value1);
    }
    int64_t left() const { return static_cast<int64_t>(joined(value1)); }
    int64_t right() const { return static_cast<int64_t>(joined(value2)); }
};

void pushvalue(JVM& myrefrence, uint64_t value) {
    uint32_t pair[2];
    split(value, pair);
    pushlong(myrefrence, pair);
}

// LADD and LSUB work on magnitudes: P is value2's, Q value1's; the two are
// added or subtracted as their signs say, and the result takes value1's sign.
void addorsubtract(JVM& myrefrence, bool subtract) {
    TwoLongs o(myrefrence);
    uint32_t* p = o.value2;
    uint32_t* q = o.value1;
    if (o.sign1) longnegative(p);
    if (o.sign2) longnegative(q);
    if ((o.sign1 == o.sign2) != subtract)
        longadd(p, q);  // P := Q + P
    else
        longsub(p, q);  // P := Q - P
    if (o.sign2) longnegative(p);
    pushlong(myrefrence, p);
}

// Both bitwise handlers' bytes: value1 is combined into value2, byte by byte.
template <typename Combine>
void bitwise(JVM& myrefrence, Combine combine) {
    uint8_t first[8], second[8];
    myrefrence.poper(8, first);
    myrefrence.poper(8, second);
    for (int i = 0; i < 8; ++i) first[i] = combine(first[i], second[i]);
    myrefrence.pusher(8, first);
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
    TwoLongs o(myrefrence);
    pushvalue(myrefrence, joined(o.value1) * joined(o.value2));  // the low 64 bits of the product
    myrefrence.messenger(
        "LMUL", nullptr,
        "Multiply two long integers from top of the stack and send result to the top of stack.", 1);
}

void JVM_LDIV(JVM& myrefrence) {
    TwoLongs o(myrefrence);
    const int64_t left = o.left(), right = o.right();
    if (right == 0) divisionbyzero();
    // The most negative long by -1: the quotient 2^63 wraps to the most negative long.
    pushvalue(myrefrence, right == -1 ? 0 - joined(o.value1) : static_cast<uint64_t>(left / right));
    myrefrence.messenger(
        "LDIV", nullptr,
        "Divide two long integers from top of the stack and send result to the top of stack.", 1);
}

void JVM_LREM(JVM& myrefrence) {
    TwoLongs o(myrefrence);
    const int64_t left = o.left(), right = o.right();
    if (right == 0) divisionbyzero();
    pushvalue(myrefrence, right == -1 ? 0 : static_cast<uint64_t>(left % right));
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
    uint8_t count;
    myrefrence.poper(1, &count);
    uint32_t pair[2];
    poplong(myrefrence, pair);
    pushvalue(myrefrence, count >= 64 ? 0 : joined(pair) << count);
    myrefrence.messenger("LSHL", nullptr,
                         "Shift the long integer on the top of the stack left top of stack time.", 1);
}

// Also opcode 0x7D: its shift copies the sign bit in from the left, as 0x7B does.
void JVM_LSHR(JVM& myrefrence) {
    uint8_t count;
    myrefrence.poper(1, &count);
    uint32_t pair[2];
    poplong(myrefrence, pair);
    // After 63 steps only copies of the sign are left; more steps change nothing.
    const int64_t shifted = static_cast<int64_t>(joined(pair)) >> (count >= 64 ? 63 : count);
    pushvalue(myrefrence, static_cast<uint64_t>(shifted));
    myrefrence.messenger("LSHR", nullptr,
                         "Shift the long integer on the top of the stack right top of stack time.", 1);
}

void JVM_LAND(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a & b); });
    myrefrence.messenger("LAND", nullptr,
                         "And two long integers from top of the stack and send result to the top of stack.", 1);
}

void JVM_LOR(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a | b); });
    myrefrence.messenger("LOR", nullptr,
                         "Or two long integers from top of the stack and send result to the top of stack.", 1);
}

// Reports "XOR", not "LXOR".
void JVM_LXOR(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a ^ b); });
    myrefrence.messenger("XOR", nullptr,
                         "Xor two long integers from top of the stack and send result to the top of stack.", 1);
}
