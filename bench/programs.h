// The programs the benchmarks step: one instruction each, with the stack it
// takes, and a loop that mixes the instruction families and runs for ever.
// The step benchmarks, the whole-process runs and the terminal byte counts all
// use these, so their figures are about the same code.
#pragma once

#include <cstdint>
#include <cstring>

#include "jvm.h"

namespace benchprograms {

// One instruction at address 0 with the bytes it pops already on the stack.
struct Single {
    const char* name;     // also the mnemonic its report shows
    uint8_t code[8];
    int codesize;
    uint8_t stack[16];    // top first
    int stacksize;
};

inline constexpr Single singles[] = {
    {"NOP", {0x00}, 1, {}, 0},
    // 5 + 7
    {"IADD", {0x60}, 1, {0, 0, 0, 5, 0, 0, 0, 7}, 8},
    // 1000 * 0x1CBE991A14: the product needs all 64 bits
    {"LMUL", {0x69}, 1, {0, 0, 0, 0x1C, 0xBE, 0x99, 0x1A, 0x14, 0, 0, 0, 0, 0, 0, 0x03, 0xE8}, 16},
    // 1.0 / 3.0
    {"DDIV", {0x6F}, 1, {0x40, 0x08, 0, 0, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}, 16},
    // default 48, low 1, high 5, index 3: pc = 8 + 3
    {"TABLESWITCH", {0xAA, 0x00, 0x00, 0x30, 0x00, 0x01, 0x00, 0x05}, 8, {0x00, 0x03}, 2},
};

// The mixed loop. Local variable 0 counts from 1 to 100, then the program
// starts again from its first byte; the stack is empty at every pass through
// address 2, so it can run for any number of steps. One pass is 25 to 28
// steps (the switch runs 0 to 3 NOPs).
//
//   0: iconst_0                    10000: long 0x0000001CBE991A14
//   1: istore_0                    10008: long 1000
//   2: iinc 0 1                    10016: double 1.0
//   5: ldc2_w 0                    10024: double 3.0
//   8: ldc2_w 8
//  11: lmul
//  12: lstore 8
//  14: ldc2_w 16
//  17: ldc2_w 24
//  20: ddiv
//  21: dstore 16
//  23: iload_0
//  24: iconst_3
//  25: iand
//  26: i2c                         two bytes: the switch index, 0 to 3
//  27: tableswitch default 35, low -1, high 4: pc = 35 + index
//  35: nop
//  36: nop
//  37: nop
//  38: jsr 64
//  41: iload_0
//  42: invokeinterface             the print instruction
//  43: iload_0
//  44: sipush 100
//  47: if_icmplt 2
//  50: goto 0
//  64: iload_0                     the subroutine: variable 32 = 2 * variable 0
//  65: dup
//  66: iadd
//  67: istore 32
//  69: ret
inline constexpr uint8_t loopcode[] = {
    0x03, 0x3B, 0x84, 0x00, 0x01, 0x14, 0x00, 0x00, 0x14, 0x00, 0x08, 0x69, 0x37, 0x08,
    0x14, 0x00, 0x10, 0x14, 0x00, 0x18, 0x6F, 0x39, 0x10, 0x1A, 0x06, 0x7E, 0x92,
    0xAA, 0x00, 0x00, 0x23, 0xFF, 0xFF, 0x00, 0x04,  // 27: tableswitch
    0x00, 0x00, 0x00,                                // 35: nops
    0xA8, 0x00, 0x40,                                // 38: jsr 64
    0x1A, 0xB9, 0x1A, 0x11, 0x00, 0x64, 0xA1, 0x00, 0x02, 0xA7, 0x00, 0x00,
};
inline constexpr int subroutine = 64;
inline constexpr uint8_t subroutinecode[] = {0x1A, 0x59, 0x60, 0x36, 0x20, 0xA9};
inline constexpr uint8_t loopool[] = {
    0x00, 0x00, 0x00, 0x1C, 0xBE, 0x99, 0x1A, 0x14,  // long
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0xE8,  // long 1000
    0x3F, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 1.0
    0x40, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // 3.0
};

// The whole 15000-byte image of the mixed loop.
inline void loopimage(uint8_t* image) {
    std::memset(image, 0, IMAGESIZE);
    std::memcpy(image, loopcode, sizeof loopcode);
    std::memcpy(image + subroutine, subroutinecode, sizeof subroutinecode);
    std::memcpy(image + POOLBASE, loopool, sizeof loopool);
}

// For the terminal byte counts: NOP, NOP, ICONST_1, ICONST_2, IADD, then NOPs.
// The second NOP is a NOP after a NOP (only pc and the code bytes change); the
// IADD follows two pushes.
inline constexpr uint8_t keyscode[] = {0x00, 0x00, 0x04, 0x05, 0x60};

}  // namespace benchprograms
