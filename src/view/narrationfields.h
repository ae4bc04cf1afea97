// The narration's template filler: the named fields of a sentence, the
// values a step gives them, and a sentence written with them.
//
// A template ("{mnemonic} popped {value2} and {value1} ...") is taken apart
// once into runs of literal text, each followed by a field; walking the
// template one character at a time for every step was the narration's
// largest cost. The fields of one attempt are kept with their lengths, so
// that a sentence's length is known before it is written and a field is
// copied whole. Nothing here allocates: fields are written into one fixed
// buffer per attempt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "format.h"
#include "narrate.h"
#include "valuetext.h"

namespace narrator {

// The fields a template names, by the name it uses in braces.
enum class Field : uint8_t {
    none,         // (after the last run of a template: no field)
    mnemonic,     // the mnemonic as row 1 shows it
    standardname, // the standard mnemonic
    opcode,       // the opcode in hex ("0xBA")
    at,           // the address of the instruction
    pc,           // pc after the step
    value1,       // value1, or the one value popped
    value2,       // value2, the value that was on top
    result,       // the value pushed
    moved,        // the value a load, store or LDC moved
    expression,   // the expression computed ("2 + 3")
    relation,     // a comparison's operator
    index,        // the local, pool offset or element index
    addresses,    // the addresses the step touched ("5004..5007")
    array,        // an array's reference
    bytes,        // bytes in hex
    dropped,      // the number of bytes a pop dropped
    count,        // a shift count
    constant,     // the IINC constant
    before,       // the value before the step (IINC's local)
    target,       // a jump's target
    outcome,      // where a branch took pc ("jumped to 5", "went on to 3")
    untaken,      // ", which is false," after an untaken compare
    lowbyte,      // the low byte a single-value branch tests
    choice,       // what a switch chose
    copied,       // the number of bytes a dup copied
    destination,  // where a dup put its copy
    widened,      // the instruction after WIDE
    needed,       // the bytes an underflowing instruction needs
    found,        // the bytes it found
    asint,        // the print instruction's bytes read as an int
    asfloat,      //   and as a float
    printed,      // what a print site of the debug map printed ("the int 55")
};
constexpr int FIELDS = static_cast<int>(Field::printed) + 1;
static_assert(FIELDS <= 64, "a field's mark is one bit of a word");

// The name of a field as templates write it.
const char* fieldname(Field field);

// The fields of one attempt. Which fields are set is kept in one word, so
// that a fresh Fields does not clear a pointer for every field: the trace
// narrates every step, and clearing them three times a step was a large
// part of its cost.
struct Fields {
    const char* text[FIELDS];
    uint16_t length[FIELDS];
    uint64_t set = 0;
    char pool[1400];
    char* free = pool;
    // Whether a field holds a value that is written shorter in a brief
    // attempt (a floating value, or raw bytes read two ways). Without one, a
    // brief attempt has the same fields, and only its sentence differs.
    bool briefable = false;
    void valueoftype(char t) { briefable |= t == 'f' || t == 'd' || t == 'I' || t == 'L'; }
    // As a fresh Fields, without copying one.
    void clear() {
        set = 0;
        free = pool;
        briefable = false;
    }

    // Starts a field's text in the pool; end it with done().
    char* begin() { return free; }
    void done(Field field, char* end) {
        assign(field, free, static_cast<size_t>(end - free));
        free = end;
    }
    void settext(Field field, const char* s) { assign(field, s, std::strlen(s)); }
    void settext(Field field, const char* s, size_t n) { assign(field, s, n); }
    void number(Field field, int64_t v) { done(field, longdecimal(begin(), v)); }
    bool has(Field field) const { return set >> static_cast<unsigned>(field) & 1; }
    // The field's length, 0 when this attempt has not set it.
    size_t size(Field field) const { return has(field) ? length[static_cast<unsigned>(field)] : 0; }
    // Writes the field (nothing when it is not set); returns the end.
    char* copy(char* out, Field field) const {
        if (!has(field)) return out;
        const unsigned c = static_cast<unsigned>(field);
        return copyshort(out, text[c], length[c]);
    }

private:
    void assign(Field field, const char* s, size_t n) {
        const unsigned c = static_cast<unsigned>(field);
        text[c] = s;
        length[c] = static_cast<uint16_t>(n);
        set |= uint64_t{1} << c;
    }
};

// A sentence template taken apart: runs of literal text, each followed by a
// field (none after the last run). A name in braces that is not a field's
// stays literal text.
struct Sentence {
    struct Piece {
        const char* text;
        uint8_t length;
        Field field;
    };
    static constexpr int MAXPIECES = 24;  // the longest template has 7
    Piece piece[MAXPIECES];
    int count = 0;
    int literal = 0;  // characters outside the fields
    uint64_t uses = 0;

    explicit Sentence(const char* sentence = "");
    bool usesfield(Field field) const { return uses >> static_cast<unsigned>(field) & 1; }

private:
    void add(const char* text, int length, Field field);
};

// The template taken apart, found by its address: every template of the
// forms is taken apart once.
const Sentence& compiled(const char* sentence);

// The length of a sentence with these fields.
inline int measure(const Sentence& t, const Fields& f) {
    size_t n = static_cast<size_t>(t.literal);
    for (int i = 0; i < t.count; ++i)
        if (t.piece[i].field != Field::none) n += f.size(t.piece[i].field);
    return static_cast<int>(n);
}

// Writes a sentence into out, with a zero after it. Past NARRATIONMAX
// characters the line is cut anyway, so the pieces stop there: out needs
// room for NARRATIONMAX characters, one more piece and its field, and a zero
// (EXPANDROOM).
constexpr size_t EXPANDROOM = NARRATIONMAX + 255 + sizeof(Fields::pool) + 1;
inline void expand(const Sentence& t, const Fields& f, char* out) {
    char* o = out;
    for (int i = 0; i < t.count && o - out <= NARRATIONMAX; ++i) {
        o = copyshort(o, t.piece[i].text, t.piece[i].length);
        if (t.piece[i].field != Field::none) o = f.copy(o, t.piece[i].field);
    }
    *o = 0;
}

}  // namespace narrator
