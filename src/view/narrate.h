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

#include "debuginfo.h"
#include "jvm.h"

// Room for a narration: at most NARRATIONMAX characters and a zero.
constexpr int NARRATIONMAX = 80;

// Writes the narration of machine.last into out (NARRATIONMAX + 1 bytes):
// printable ASCII, never longer than NARRATIONMAX. Returns its length. An
// empty record (a machine that has not stepped) gives an empty line.
//
// With the image's debug map, a step at one of its print sites says what the
// program printed there, as the map's type reads it: "INVOKEKINTERFACE
// printed the int 55", "... printed the char 'A' (65)", "... printed true", "...
// printed the double 1157.625" (floats and doubles as Java writes them). An
// 8-byte value takes two prints, the high half first: its first print
// "printed the first half of a double", its second the whole value, made of
// the bytes both showed. The step itself does not hold the first half's
// bytes, so the caller passes the print instruction's step before this one
// (`earlier`, when it knows it): when that step ran at the high-half site of
// the same type, the value is whole; otherwise (not known, or some other
// print came between) the second print says what it is and shows its own
// bytes: "printed the second half of a double (00 00 00 00)". The newline of
// a bare println() (a site of type V, at a NOP) reads "NOP printed a newline".
// Any other step reads with the map's names (the screen's row 22 and the
// trace alike): a local variable live there for "local N (A..B)" ("ISTORE 4
// moved 7 from the stack into count (5004..5007)"), a char variable's value
// as its character and code ("'H' (72)", "U+000A (10)"), ": called NAME"
// after a JSR to a method's entry, an LDC's constant by the type the map
// gives it, a Java array element (past the translation's index check) by the
// array and index ("element 3 of the array @80"), " (translation's own code)" in the code
// the translation added; each only where the line still fits, and a name as
// the map spells it (which may be UTF-8 beyond ASCII). Faults read as
// without a map.
struct PrintSeen {
    int address = -1;  // where the print instruction ran; -1: none known
    uint8_t shown[4] = {0, 0, 0, 0};
};
// Without a map a step narrates as if the map named no site: the trace
// narrates every step, and the forms with a map are functions of their own.
int narrate(const JVM& machine, char* out);
int narrate(const JVM& machine, char* out, const DebugInfo* map, const PrintSeen* earlier = nullptr);
// The same with the bytes the step wrote already at hand, as written() gives
// them (each byte once, in any order; `writes` of them, at most what the
// buffer holds): the trace lists them anyway, and asking twice costs it.
int narrate(const JVM& machine, const Written* written, int writes, char* out);
int narrate(const JVM& machine, const Written* written, int writes, char* out, const DebugInfo* map,
            const PrintSeen* earlier = nullptr);

// The family of sentences that narrates an opcode, by name, for tests and
// tools ("arithmetic", "load", ...); every opcode has one.
const char* narrationfamily(uint8_t opcode);
