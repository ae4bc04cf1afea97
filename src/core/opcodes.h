// One table that names every opcode: its standard lower-case mnemonic, the
// upper-case mnemonic its handler reports on this machine, and the layout of
// its operand bytes on this machine (which is not always the published one:
// branch targets are absolute, the switches have short fixed blocks, and the
// opcodes this machine does not implement take no operands at all).
// The fault report, the disassembler, the assembler and the trace all use it.
#pragma once

#include <cstdint>

enum class Operands : uint8_t {
    none,
    byte,          // bipush: one byte
    short2,        // sipush: two bytes, high first
    pool1,         // ldc: one-byte pool index
    pool2,         // ldc_w, ldc2_w: two-byte pool index
    local,         // iload ... astore: one-byte index, two bytes after wide
    iinc,          // index and constant: one byte each, two each after wide
    branch,        // two-byte absolute address
    tableswitch,   // 7 bytes: skipped, default(2), low(2), high(2)
    lookupswitch,  // 8 bytes: skipped, default(2), key(2), target(2), skipped
};

struct OpcodeInfo {
    const char* name;     // standard mnemonic, lower case; null where the set has none
    const char* report;   // what the handler shows on row 1
    Operands operands;
};

extern const OpcodeInfo opcodes[256];

// Operand bytes that follow the opcode (under wide where `wide` is set).
int operandbytes(uint8_t opcode, bool wide);
