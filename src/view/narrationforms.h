// The narration's sentences: the families of instructions, the sentence form
// of each family, and which form narrates each opcode.
//
// A form is matched against the standard mnemonic of an opcode table row
// ('?' stands for a type letter, '#' for a digit, '*' for any character), so
// the table names families, not opcodes; the first row that matches is the
// opcode's form, resolved once for all 256 opcodes. Opcodes that this machine
// does not implement take the not-implemented form or, with no standard
// name, the foreign one.
//
// A sentence is a template of literal text and named fields in braces,
// "{mnemonic} popped {value2} and {value1} and pushed {result}"; the fields
// are listed in narrationfields.h. Types are named by the letter the
// standard mnemonics use (i l f d a b c s), plus three of this machine's own:
// 'h' a 2-byte number (the BIPUSH value), 'r' a return address, and 'I' / 'L'
// raw pool or stack bytes that may be an int or a float, a long or a double.
#pragma once

#include <cstdint>

namespace narrator {

enum class Family : uint8_t {
    nop, notimplemented, foreign, nullconst, constant, bipush, sipush, pool, load, loadfixed,
    arrayload, store, storefixed, arraystore, pop, dup, swap, arithmetic, shift, negate,
    signflip, iinc, convert, compare, iftest, ifcompare, ifnull, jump, jsr, ret, tableswitch,
    lookupswitch, print, wide,
};
constexpr int FAMILIES = static_cast<int>(Family::wide) + 1;

// The family's name, for tests and tools ("arithmetic", "load", ...).
const char* familyname(Family family);

// The bytes a value of type t takes, and the word a sentence names it by
// ("int", ...; "value" for the types without a word).
int typesize(char t);
const char* typeword(char t);

struct Form {
    const char* pattern;
    Family family;
    char type;          // the value's type; 0: the mnemonic's first letter
    const char* detail; // the operator, or where a stack move puts its copy
    uint8_t size;       // bytes a pop drops or a dup copies
    uint8_t needtypes;  // an underflow needs needtypes values of the type
    uint8_t needextra;  //   and needextra bytes more
    const char* sentence;
    const char* brief;
};

// Forms that no mnemonic matches: a step chooses them for what it did.
extern const Form halt;         // a jump to itself: the way programs of this machine stop
extern const Form illegalwide;  // WIDE before an instruction that takes no index

// The sentences of a step that faulted, by the kind of fault, and the one
// that fits whatever the fault.
extern const char* const underflowform;
extern const char* const overflowform;
extern const char* const fetchform;
extern const char* const operandsform;
extern const char* const addressform;
extern const char* const divisionform;
extern const char* const faultbrief;

// The sentences of a step at a print site of the debug map: what the
// program printed, and the newline of a bare println().
extern const char* const printedform;
extern const char* const newlineform;

// An opcode's form, with the types its values have.
struct Resolved {
    const Form* form;
    char type;  // the value's type
    char to;    // a conversion's result type (a comparison's: int)
    uint16_t reportlength, namelength;  // of the opcode's report and standard names
};
const Resolved& resolved(uint8_t opcode);

// Every template of every form, each once (the filler takes them apart
// ahead of time); sets count.
const char* const* alltemplates(int& count);

}  // namespace narrator
