// The two-half form of a long and the three routines on it.
//
// A long popped from the stack (8 bytes, big-endian) and reversed with
// JVM::revbetw becomes a pair of 32-bit halves: element 0 is the low half
// (bits 0 to 31), element 1 the high half (bits 32 to 63, with the sign).
// The way back is revbetw of the pair into 8 bytes, which are pushed.
// All three routines work modulo 2^64 and change their first pair in place.
#pragma once

#include <cstdint>

// tmp := -tmp, the 64-bit two's-complement negation. 0 and the most negative
// long 80 00 00 00 00 00 00 00 are their own negations.
void longnegative(uint32_t* tmp);

// tmp1 := tmp1 + tmp2, modulo 2^64; tmp2 is not changed.
void longadd(uint32_t* tmp1, const uint32_t* tmp2);

// tmp1 := tmp2 - tmp1, modulo 2^64: the first pair is subtracted from the
// second and the difference replaces the first; tmp2 is not changed.
void longsub(uint32_t* tmp1, const uint32_t* tmp2);

#include <bit>

#include "jvm.h"
#include "values.h"

// Pops a long into its two-half form; returns its sign flag: 0x80 AND the
// first byte popped (0x80 for a negative long, 0 otherwise).
inline uint8_t poplong(JVM& myrefrence, uint32_t* pair) {
    uint8_t bytes[8];
    myrefrence.poper(8, bytes);
    JVM::revbetw(8, bytes, pair);
    return bytes[0] & 0x80;
}

// Pushes a long held in two-half form: 8 bytes, high half first.
inline void pushlong(JVM& myrefrence, const uint32_t* pair) {
    uint8_t bytes[8];
    JVM::revbetw(8, pair, bytes);
    myrefrence.pusher(8, bytes);
}
