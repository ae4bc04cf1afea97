// One instruction at a time, as the assembly language writes it: the core of
// every listing. decodeinstruction() takes an instruction apart from the
// opcode table's operand layout; disassembleinstruction() writes its text.
// The whole-image listing, the trace and the screen's next-instruction line
// all go through these, so an operand is read the same way everywhere.
//
// `wide` is the machine's wide flag as it stands before the instruction runs
// (a WIDE step before it set it): an opcode that WIDE widens then takes its
// two-byte operands. A WIDE opcode itself decodes alone, as the one-byte
// instruction it is on this machine; a listing that wants "wide iload 300" on
// one line decodes the opcode after it with `wide` set.
#pragma once

#include <cstdint>

#include "jvm.h"

struct Instruction {
    int address = 0;
    uint8_t opcode = 0;
    bool wide = false;       // its operands were read as widened
    int length = 1;          // opcode and operand bytes
    bool complete = true;    // false: its operand bytes run past the image's end
    int count = 0;           // operand values, in the order the source writes them
    int32_t operands[3] = {};
    bool isaddress[3] = {};  // a code address (branch and switch targets)
};

// `image` holds IMAGESIZE bytes; `address` lies inside it.
Instruction decodeinstruction(const uint8_t* image, int address, bool wide);

// The instruction's text ("iinc 4 1", "goto 17", "tableswitch 30 0 3") into
// `text` (at least 48 bytes), with a zero after it; an opcode without a name
// shows as ".byte 0xD0", operands past the image's end as "--". Returns the
// instruction's length in bytes.
int disassembleinstruction(const uint8_t* image, int address, bool wide, char* text);

// The instruction at `address` as it stood before the machine's last step,
// which may have written over its own code; `written` holds the step's
// `writes` written bytes as JVM::written() lists them. Decoded from the image
// itself unless a written byte lies within an instruction's reach of
// `address` (a rare step), then from a copy with those bytes put back.
Instruction decodebeforestep(const JVM& machine, const Written* written, int writes, int address, bool wide);
