// Operands that several handler families take the same way: the local-variable
// index from the code stream (one byte, or two under the wide prefix) and the
// address of an array element from the stack (a one-byte index on top of a
// 2-byte reference, high byte nearer the top).
#pragma once

#include "jvm.h"

// One byte, or two bytes (high first) when wide is set; clears wide.
inline unsigned localindex(JVM& m) {
    unsigned index = m.whosnext(1);
    if (m.wide) {
        m.wide = 0;
        index = index * 256 + m.whosnext(1);
    }
    return index;
}

// Pops the index byte and then the reference; the element lies at
// LOCALBASE + reference + index (at() takes it modulo 65536).
inline int elementaddress(JVM& m) {
    uint8_t index = 0;
    m.poper(1, &index);
    uint8_t bytes[2];
    m.poper(2, bytes);
    uint16_t array_refrence;
    JVM::revbetw(2, bytes, &array_refrence);
    return LOCALBASE + array_refrence + index;
}
