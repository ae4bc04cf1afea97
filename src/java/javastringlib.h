// The pieces that the library's String, Character, Integer and Long calls
// share (javastringlib.cpp, javanumbers.cpp): a routine's variables, a
// String's length and units reached from the stack, the stops a call site
// puts after a routine's jsr, and the routines that more than one call uses.
//
// Conventions: a String is a reference to a length word and its UTF-16
// units (docs/java-references.md); a routine that may stop the program comes
// back to its return address plus 3k to land on the call's stop k, or past
// them all to go on, with its arguments taken off the stack and (on the way
// on) its result in their place. A String or an array it makes comes from
// the heap's own paths only: Rnewarray (a new String is laid out as a char
// array) or the String making routines.
#pragma once

#include <string>
#include <vector>

#include "javalowering.h"

namespace javatranslation::library {

// A routine's variables: the return address in the word at b (as an int),
// then its words at b + k.
struct Vars {
    Translator& t;
    int b;
    void load(int k, const std::string& note = "") const { t.emitlocal("iload", b + k, note); }
    void store(int k, const std::string& note = "") const { t.emitlocal("istore", b + k, note); }
    void lload(int k, const std::string& note = "") const { t.emitlocal("lload", b + k, note); }
    void lstore(int k, const std::string& note = "") const { t.emitlocal("lstore", b + k, note); }
    void inc(int k, int by, const std::string& note = "") const;
    // Back to the return address plus 3k.
    void back(int k, const std::string& note = "") const;
};

// The int on top as this machine's element address: 2 bytes and the index byte 0.
void address(Translator& t, const std::string& note = "");
// A reference on top becomes its length word.
void lengthof(Translator& t, const std::string& note = "");
// The address of a unit on top becomes the unit, an int.
void unitat(Translator& t, const std::string& note = "");
// With an address under a unit (ints), the unit stored there.
void storeunit(Translator& t);

// The library's own words of the locals area, taken on first use: the
// message a stop prints (a String), and a char kept as a one-unit needle.
constexpr int MESSAGEWORD = 0, CHARWORD = 4, LIBRARYWORDS = 8;
int word(Translator& t, int which);

// A call of a String making routine from a routine: its full heap goes to `full`.
void making(Translator& t, char which, const std::string& full);
void pushtext(Translator& t, const std::string& ascii);

// The jsr of a routine followed by its stops, in order: an OutOfMemoryError
// stops the program, any other exception is thrown where a handler may
// catch it. A message "%s" is the String in the library's message word.
void callwithstops(Translator& t, const JavaInstruction& ins, const Routine& r, const std::vector<Stop>& stops,
                   const std::string& note);
Stop heapfull();
Stop withmessage(const char* cls);  // its message the String the routine made
Stop nullargument(const std::string& message);
// The NullPointerException of a call of String's `method` ("substring(int)")
// on a null String `slots` (4 bytes each) below the top of the stack.
Stop receivernull(const Translator& t, const JavaInstruction& ins, int slots, const std::string& method);

// Character's tables (javanumbers.cpp), read by one routine: with c on the
// stack, its classes tested against `mask` (1 or 0), its upper or lower case,
// its numeric value.
constexpr int DIGIT = 1, UPPER = 2, LOWER = 4, OTHERLETTER = 8, SPACE = 16;
enum class Table { classes, upper, lower, numeric };
void charlookup(Translator& t, Table table, int mask = 0);
// A long's text in a radix as a new String: (value, radix, shift) -> String;
// shift > 0: the value unsigned, shift bits a digit. Comes back to its
// return address (the heap is full) or 3 on.
const Routine& numbertext();

}  // namespace javatranslation::library
