// Int arithmetic, shifts, logic and IINC.
//
// An int is 4 bytes on the stack, big-endian. The arithmetic handlers pop
// value2 (the top) and then value1, turn each into a host int with revbetw,
// compute value1 op value2 and push the result back the same way; the bitwise
// ones combine the bytes as they lie. Every result wraps modulo 2^32, so the
// arithmetic is done on unsigned 32-bit numbers, where wrapping is defined.
// A shift count is one unsigned byte on top of the int and is used whole: a
// count of 32 or more has shifted every bit out.
//
// IINC adds its constant to the int at LOCALBASE + index (a byte offset) and
// then writes its operands after the report, at column 43 of row 1. Under the
// wide prefix its index and constant are two bytes each, and it clears wide.
//
// Every stack access goes through pusher/poper and the local variable through
// at(), so a short stack, an address outside the image or a zero divisor
// faults before the report and the step is undone.
#include <bit>

#include "format.h"
#include "handlers.h"
#include "values.h"
#include "screen.h"

namespace {

// value1 op value2 on wrapping 32-bit numbers.
template <typename Op>
void arithmetic(JVM& m, Op op, const char* mnemonic, const char* description) {
    int32_t value2, value1;
    poppair(m, value2, value1);
    pushvalue<uint32_t>(m, op(static_cast<uint32_t>(value1), static_cast<uint32_t>(value2)));
    m.messenger(mnemonic, nullptr, description, 1);
}

template <typename Op>
void bitwise(JVM& m, Op op, const char* mnemonic, const char* description) {
    uint8_t both[8];  // value2, then value1: one pop of both (see poppair)
    m.poper(8, both);
    uint8_t* value2 = both;
    const uint8_t* value1 = both + 4;
    for (int i = 0; i < 4; ++i) value2[i] = static_cast<uint8_t>(op(value1[i], value2[i]));
    m.pusher(4, value2);
    m.messenger(mnemonic, nullptr, description, 1);
}

uint32_t magnitude(int32_t value) {
    return value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

// Division on the magnitudes, the quotient negative when exactly one operand
// is, the remainder with the sign of the dividend. The most negative int
// divided by -1 is itself, with remainder 0.
void divide(JVM& m, bool remainder, const char* mnemonic, const char* description) {
    int32_t value2, value1;
    poppair(m, value2, value1);
    if (value2 == 0) divisionbyzero();
    uint32_t a = magnitude(value1), b = magnitude(value2);
    uint32_t result;
    if (remainder) {
        result = a % b;
        if (value1 < 0) result = 0u - result;
    } else {
        result = a / b;
        if ((value1 < 0) != (value2 < 0)) result = 0u - result;
    }
    pushvalue<uint32_t>(m, result);
    m.messenger(mnemonic, nullptr, description, 1);
}

}  // namespace

void JVM_IADD(JVM& myrefrence) {
    arithmetic(myrefrence, [](uint32_t a, uint32_t b) { return a + b; }, "IADD",
               "Add two integers from top of the stack and send result to the top of stack.");
}

void JVM_ISUB(JVM& myrefrence) {
    arithmetic(myrefrence, [](uint32_t a, uint32_t b) { return a - b; }, "ISUB",
               "Subtract two integers from top of the stack and send result to the top of stack.");
}

void JVM_IMUL(JVM& myrefrence) {
    arithmetic(myrefrence, [](uint32_t a, uint32_t b) { return a * b; }, "IMUL",
               "Multiply two integers from top of the stack and send result to the top of stack.");
}

void JVM_IDIV(JVM& myrefrence) {
    divide(myrefrence, false, "IDIV",
           "Divide two integers from top of the stack and send result to the top of stack.");
}

void JVM_IREM(JVM& myrefrence) {
    divide(myrefrence, true, "IREM",
           "Give us reminder of division of two integers from top of the stack and send result to the "
           "top of stack.");
}

void JVM_INEG(JVM& myrefrence) {
    int32_t value = popvalue<int32_t>(myrefrence);
    pushvalue<uint32_t>(myrefrence, 0u - static_cast<uint32_t>(value));
    myrefrence.messenger("INEG", nullptr, "Negative the integer of the top of the stack.", 1);
}

void JVM_ISHL(JVM& myrefrence) {
    uint8_t count;
    myrefrence.poper(1, &count);
    uint32_t value = static_cast<uint32_t>(popvalue<int32_t>(myrefrence));
    pushvalue<uint32_t>(myrefrence, count < 32 ? value << count : 0u);
    myrefrence.messenger("ISHL", nullptr, "Shift the integer on the top of the stack left top of stack time.", 1);
}

// Serves 0x7A and 0x7C alike: both copy the sign bit in from the left.
void JVM_ISHR(JVM& myrefrence) {
    uint8_t count;
    myrefrence.poper(1, &count);
    int32_t value = popvalue<int32_t>(myrefrence);
    int32_t result = count < 32 ? value >> count : (value < 0 ? -1 : 0);
    pushvalue<uint32_t>(myrefrence, static_cast<uint32_t>(result));
    myrefrence.messenger("ISHR", nullptr, "Shift the integer on the top of the stack right top of stack time.", 1);
}

void JVM_IAND(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t a, uint8_t b) { return a & b; }, "IAND",
            "And two integers from top of the stack and send result to the top of stack.");
}

void JVM_IOR(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t a, uint8_t b) { return a | b; }, "IOR",
            "Or two integers from top of the stack and send result to the top of stack.");
}

void JVM_IXOR(JVM& myrefrence) {
    bitwise(myrefrence, [](uint8_t a, uint8_t b) { return a ^ b; }, "XOR",
            "Xor two integers from top of the stack and send result to the top of stack.");
}

void JVM_IINC(JVM& myrefrence) {
    unsigned index;
    int constant;
    if (!myrefrence.wide) {
        // The index byte and the constant byte, read at once where they can be.
        const uint16_t operands = operand16(myrefrence);
        index = operands >> 8;
        constant = static_cast<int8_t>(operands & 0xFF);
    } else {
        index = myrefrence.whosnext(1);
        index = index * 256 + myrefrence.whosnext(1);
        constant = static_cast<int8_t>(myrefrence.whosnext(1));
    }
    if (myrefrence.wide) {
        myrefrence.wide = 0;
        unsigned low = myrefrence.whosnext(1);
        constant = static_cast<int16_t>(static_cast<uint16_t>((constant & 0xFF) << 8 | low));
    }

    uint8_t* variable = myrefrence.at(LOCALBASE + static_cast<int>(index), 4);
    uint32_t value;
    JVM::revbetw(4, variable, &value);
    value += static_cast<uint32_t>(constant);
    JVM::revbetw(4, &value, variable);

    myrefrence.messenger("IINC", nullptr, "Go to local variables + index and add const to that int.", 1);
    if (!myrefrence.drawing) return;  // the report is not drawn either

    // Both operands as unsigned 16-bit values, one after the other, as
    // messenger shows an operand list.
    char display[16] = " <";
    char* end = hexoperand(display + 2, static_cast<unsigned short>(index));
    end = hexoperand(end, static_cast<uint16_t>(constant));
    *end++ = '>';
    *end = 0;
    console::textcolor(9);
    console::gotoxy(43, 1);
    console::cputs(display);
}
