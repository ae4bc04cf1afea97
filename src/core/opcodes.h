// The opcode table: one row per opcode byte, in order, and the only list of
// opcodes in the program. Each row gives the standard lower-case mnemonic, the
// upper-case mnemonic its handler reports on this machine, the handler, the
// layout of its operand bytes on this machine, whether WIDE widens it and
// whether this machine implements it; a comment says what it does.
//
// The operand layouts are this machine's, not always the published ones:
// branch targets are absolute, the switches have short fixed blocks, and the
// opcodes this machine does not implement take no operands at all. Values on
// the stack are big-endian; value2 is the one on top, value1 the one beneath.
//
// The handler table of a machine, WIDE, the fault report, the assembler, the
// disassemblers and the trace all read this table; nothing else names opcodes.
#pragma once

#include <cstdint>

class JVM;
typedef void (*pointofunc)(JVM& myrefrence);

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
    pointofunc handler;
    Operands operands;
    bool widens;          // WIDE before it makes its index (and constant) two bytes
    bool implemented;     // false: the handler only reports that it is not
};

extern const OpcodeInfo opcodes[256];

// The opcodes that other code names on their own, by the table's mnemonic in
// capitals: their rows are the table's like every other (a test checks that
// each name agrees with its row). Code that names an opcode uses these, never
// a number; code that takes a range of opcodes (iload to dload) names its
// first and relies on the table's order.
constexpr uint8_t OP_ICONST_0 = 0x03;       // iconst_0, the first of iconst_0 .. iconst_5
constexpr uint8_t OP_ICONST_5 = 0x08;       // iconst_5
constexpr uint8_t OP_BIPUSH = 0x10;         // bipush
constexpr uint8_t OP_LDC = 0x12;            // ldc
constexpr uint8_t OP_LDC2_W = 0x14;         // ldc2_w
constexpr uint8_t OP_ILOAD = 0x15;          // iload, then lload, fload, dload
constexpr uint8_t OP_ILOAD_0 = 0x1A;        // iload_0, the first of the 16 loads of locals 0 to 3
constexpr uint8_t OP_ISTORE = 0x36;         // istore, then lstore, fstore, dstore
constexpr uint8_t OP_ISTORE_0 = 0x3B;       // istore_0, the first of the 16 stores to locals 0 to 3
constexpr uint8_t OP_IINC = 0x84;           // iinc
constexpr uint8_t OP_I2B = 0x91;            // i2b
constexpr uint8_t OP_LCMP = 0x94;           // lcmp, the first of the five compares
constexpr uint8_t OP_FCMPG = 0x96;          // fcmpg
constexpr uint8_t OP_DCMPG = 0x98;          // dcmpg, the last of the five compares
constexpr uint8_t OP_IFEQ = 0x99;           // ifeq, the first of the six single-value branches
constexpr uint8_t OP_IF_ICMPEQ = 0x9F;      // if_icmpeq, the first of the six int compare branches
constexpr uint8_t OP_GOTO = 0xA7;           // goto
constexpr uint8_t OP_JSR = 0xA8;            // jsr
constexpr uint8_t OP_RET = 0xA9;            // ret
constexpr uint8_t OP_TABLESWITCH = 0xAA;    // tableswitch
constexpr uint8_t OP_RETURN = 0xB1;         // return
constexpr uint8_t OP_INVOKEVIRTUAL = 0xB6;  // invokevirtual
constexpr uint8_t OP_PRINT = 0xB9;          // invokeinterface, the print instruction
constexpr uint8_t OP_MONITORENTER = 0xC2;   // monitorenter
constexpr uint8_t OP_WIDE = 0xC4;           // wide

// One operand value of an instruction as the code stream holds it, high byte
// first.
struct OperandField {
    int bytes;         // 1 or 2
    bool signedvalue;  // sign-extended when read
    bool address;      // a code address (branch and switch targets)
    int skip;          // bytes skipped before it
};

// The operand fields of an opcode, in the order the code stream (and the
// assembly language) has them, and the bytes skipped after the last one.
struct OperandLayout {
    int count = 0;
    OperandField fields[3] = {};
    int after = 0;
};

// The layout under wide where `wide` is set and the opcode widens.
OperandLayout operandlayout(uint8_t opcode, bool wide);

// Operand bytes that follow the opcode (under wide where `wide` is set and
// the opcode widens): the layout's fields and skipped bytes.
int operandbytes(uint8_t opcode, bool wide);
