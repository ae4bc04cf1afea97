// Values as host numbers, the way every handler family moves them: popped
// from and pushed onto the stack in the image's big-endian order, read from
// the code stream, and the one NaN that arithmetic leaves.
//
// revbetw turns the image's big-endian bytes into host numbers and back by
// reversing them, which is right on a little-endian host only.
//
// The movers' byte-at-a-time fallbacks are cold, so the compiler would
// rather call these small templates than inline them; always inlined, the
// handler's constant sizes make them a few loads and stores.
#pragma once

#include "floattext.h"
#include <cmath>
#include <cstdint>
#include <cstring>

#include "jvm.h"

static_assert(std::endian::native == std::endian::little,
              "revbetw turns the image's big-endian bytes into host numbers on a little-endian host");

// A value of sizeof(T) bytes popped off the stack (its first byte on top).
template <typename T>
[[gnu::always_inline]] inline T popvalue(JVM& myrefrence) {
    uint8_t bytes[sizeof(T)];
    myrefrence.poper(static_cast<int>(sizeof(T)), bytes);
    T value;
    JVM::revbetw(static_cast<int>(sizeof(T)), bytes, &value);
    return value;
}

// value2 (the top) and then value1 beneath it, popped as one move of both:
// the byte-at-a-time pop takes the same bytes in the same order, finds an
// underflow at the same byte and records them the same way, so one pop of
// 2 * sizeof(T) bytes is two pops of sizeof(T), at the cost of one.
template <typename T>
[[gnu::always_inline]] inline void poppair(JVM& myrefrence, T& value2, T& value1) {
    uint8_t bytes[2 * sizeof(T)];
    myrefrence.poper(static_cast<int>(2 * sizeof(T)), bytes);
    JVM::revbetw(static_cast<int>(sizeof(T)), bytes, &value2);
    JVM::revbetw(static_cast<int>(sizeof(T)), bytes + sizeof(T), &value1);
}

// A value pushed so that its most significant byte ends on top.
template <typename T>
[[gnu::always_inline]] inline void pushvalue(JVM& myrefrence, T value) {
    uint8_t bytes[sizeof(T)];
    JVM::revbetw(static_cast<int>(sizeof(T)), &value, bytes);
    myrefrence.pusher(static_cast<int>(sizeof(T)), bytes);
}

// The next N operand bytes of the code stream: in one move where they all
// lie in the image, otherwise one at a time through whosnext, which faults at
// the first one outside, as it always does. (One at a time, each pc stored
// for the next read, a switch's block cost the switch most of its time.)
template <int N>
[[gnu::always_inline]] inline void readoperands(JVM& myrefrence, uint8_t (&bytes)[N]) {
    const int pc = myrefrence.pc;
    if (pc >= 0 && pc + N <= IMAGESIZE) {
        std::memcpy(bytes, myrefrence.loadedfile + pc, N);
        myrefrence.pc = static_cast<int16_t>(pc + N);
        return;
    }
    for (uint8_t& byte : bytes) byte = myrefrence.whosnext(1);
}

// The next two operand bytes as one 16-bit value, the first byte high.
inline uint16_t operand16(JVM& myrefrence) {
    uint8_t bytes[2];
    readoperands(myrefrence, bytes);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Two popped bytes as one 16-bit value, the byte at sp high.
inline uint16_t pop16(JVM& myrefrence) {
    uint8_t bytes[2];
    myrefrence.poper(2, bytes);
    return static_cast<uint16_t>(bytes[0] << 8 | bytes[1]);
}

// Every NaN that arithmetic or a conversion makes is the one Java's
// floatToIntBits and doubleToLongBits give (7F C0 00 00, 7F F8 00 .. 00), so
// that a program shows the same bytes whatever the host processor makes of
// its NaN operands.
inline float canonical(float value) {
    return std::isnan(value) ? bitcast<float>(uint32_t{0x7FC00000}) : value;
}
inline double canonical(double value) {
    return std::isnan(value) ? bitcast<double>(uint64_t{0x7FF8000000000000}) : value;
}
