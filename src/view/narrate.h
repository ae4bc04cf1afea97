// Narration: one line of plain words that says what the last step did, with
// the real values, for row 22 of the extended view and for the trace.
//
// It is built from the machine's record of its last step (`last`), the bytes
// the step wrote (written()), the image as the step left it and the opcode
// table, and from nothing else: no screen, no state of its own. So it can be
// asked again at any time for the step that the machine shows, also after the
// history has brought back an earlier step.
//
// Values are decoded as the instruction's types, which come from the opcode
// table's standard mnemonic (its type letter: "fload" moves a float although
// it runs the int handler). Where the type cannot be known, LDC and LDC2_W
// (which move raw pool bytes) give the likelier reading, or both; the print
// instruction gives its bytes read both as an int and as a float. value2 is the value on top of the stack, value1 the one
// beneath it; a sentence lists popped values in the order they came off the
// stack and writes an expression in the natural order, value1 first.
#pragma once

#include "jvm.h"

// Room for a narration: at most NARRATIONMAX characters and a zero.
constexpr int NARRATIONMAX = 80;

// Writes the narration of machine.last into out (NARRATIONMAX + 1 bytes):
// printable ASCII, never longer than NARRATIONMAX. Returns its length. An
// empty record (a machine that has not stepped) gives an empty line.
int narrate(const JVM& machine, char* out);
// The same with the bytes the step wrote already at hand, as written() gives
// them (each byte once, in any order; `writes` of them, at most what the
// buffer holds): the trace lists them anyway, and asking twice costs it.
int narrate(const JVM& machine, const Written* written, int writes, char* out);

// The family of sentences that narrates an opcode, by name, for tests and
// tools ("arithmetic", "load", ...); every opcode has one.
const char* narrationfamily(uint8_t opcode);
