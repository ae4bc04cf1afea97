// A small compiler of straight-line arithmetic for the translation's own
// routines: the numeric routines (fdlibm's pow, exp, log, ...) are written as
// short statements of a C-like text, and Calc turns each statement into the
// machine's instructions, with the statement itself as the note of its first
// instruction, so that a trace of a routine reads as its source.
//
// The text's conventions:
//   x = e             a variable (in the routine's block, made on its first
//                     assignment with the type of e: I int, J long, D double)
//   if (a < b) goto l the compare of two values of one type (< <= > >= == !=;
//                     a double's compare is false for NaN but !=)
//   goto l; l:        a jump and a label (named after the routine's label)
//   return e          e left on the stack for the routine's return
// Expressions: + - * / % & | ^ << >> (>> arithmetic; a shift's count an int;
// an integer / or % by zero stops as Java's ArithmeticException),
// unary -, parentheses; literals 12 (int; 0x... is 32 bits), 12L or 0x...L
// (long), 1.5, 1e300 or 0x1.8p-3 (double, exactly as C's strtod reads it);
// functions bits(d) and dbl(l) (the same 8 bytes read as the other type, no
// code), hi(d) and lo(d) (the int of the high or low 32 bits), clearlo(d) (the
// low 32 bits zeroed), withhi(d, i) (the high 32 bits replaced), int(), long()
// and double() (Java's conversions), and the routines given to Calc by name.
// Statements are separated by ';' or new lines.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "javalowering.h"

namespace javatranslation {

class Calc {
public:
        // The routine's variables from `locals` + 4 (its return address at
    // `locals`), at most its `localbytes` in all; its labels after its own.
    struct Callee {
        const Routine* routine;
        const char* arguments;  // their types, in order ("DD")
        char result;
    };
    Calc(Translator& t, const Routine& routine, int locals, std::map<std::string, Callee> calls = {});
    // The routine's arguments, as they lie on the stack below the return
    // address, in order: "xD yD" for two doubles. Stores the return address too.
    void arguments(const std::string& names);
    void run(const std::string& program);
    // A variable that the code reads before it writes it (its value set
    // elsewhere, in the image): its offset.
    int variable(const std::string& name, char type);
    // The routine's end: its return, and the checks that its block and its
    // stack were declared large enough.
    void finish();

private:
    struct Var {
        int offset;
        char type;
    };
    Translator& t;
    const Routine& routine;
    int locals, next;
    std::map<std::string, Callee> calls;
    std::map<std::string, Var> vars;
    std::vector<char> stack;  // the types the statement's code has pushed
    int depth = 0, most = 0;
    std::string text, note;  // the statement being compiled and its note, for its first instruction
    size_t at = 0;

    void emit(const std::string& name, const std::string& operand = "");
    void emitlocal(const std::string& name, int offset);
    void push(char type);
    char pop();
    void statement(const std::string& s);
    std::string word();
    std::string peek();
    bool take(const std::string& token);
    void expect(const std::string& token);
    char expression(int level = 0);
    char unary();
    char primary();
    char call(const std::string& name);
    void literal(const std::string& s);
    void conditional(const std::string& target);
    std::string label(const std::string& name) const;
    [[noreturn]] void wrong(const std::string& why) const;
};

}  // namespace javatranslation
