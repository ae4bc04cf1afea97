// Stack manipulation: the bytes POP, POP2, the DUP forms and SWAP leave on the
// stack, what they report, and the stacks too short or too full for them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "casetable.h"
#include "testlib.h"

namespace {

// Tables of cases drive these tests: each row gives the code bytes, the stack before (first byte
// on top) and what must be left, and a loop hands the row to run. Rows that succeed also pass this
// map, whose keys are the mnemonics the rows expect; rows that fault carry their message instead.
// Operands are built with cat from four-byte groups whose bytes all differ, so a group moved to
// the wrong place, or turned round inside, cannot look right. A change to one instruction's reach
// must be followed in both tables, because the fault rows sit just short of the bytes it needs.
const std::map<std::string, std::string> texts = {
    {"POP", "Eliminate two bytes from the top of the stack."},
    {"POP2", "Eliminate four bytes from the top of the stack."},
    {"DUP", "Duplicate four bytes on the top of the stack."},
    {"DUP_X1", "On the top of stack ba| --> aba|."},
    {"DUP_X2", "On the top of stack cba| --> acba|."},
    {"DUP2", "On the top of stack ba| --> baba|."},
    {"DUP2_X1", "On the top of stack cba| --> bacba|."},
    {"DUP2_X2", "On the top of stack dcba| --> badcba|."},
    {"SWAP", "On the top of stack ba| --> ab|."},
};

// Four-byte groups a (top), b, c, d, and a byte under them that must stay.
const Bytes a = hex("A1 A2 A3 A4"), b = hex("B1 B2 B3 B4"), c = hex("C1 C2 C3 C4"), d = hex("D1 D2 D3 D4");
// E0 occurs in none of the four groups, so a copy that reaches one byte too deep shows up as an E0
// where a group byte belongs.
const Bytes under = hex("E0");

// Joins the parts in the order given. Since stacks are written top first, the first part is the
// one on top: cat({a, b, under}) puts A1 on top and E0 at the bottom.
Bytes cat(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

}  // namespace

// None moves pc or shows an operand; the discarded bytes of POP and POP2 stay
// in the image below the new top (the runner checks every image byte).
TEST(StackOps, Rearrangements) {
    // Sizes are in bytes, so pop takes half an int: A1 A2 A3 A4 E0 becomes A3 A4 E0. DUP_X2 grows
    // 13 bytes to 17, the new copy of a landing under c. Rows with several steps give the mnemonic
    // of the last one. iconst_1 puts 00 00 00 01 at 14994 .. 14997; two pops move the top past it,
    // yet .written still expects it there.
    const Case cases[] = {
        {.what = "pop takes 2 bytes", .code = hex("57"), .stack = cat({a, under}), .after = hex("A3 A4 E0"),
         .mnemonic = "POP"},
        {.what = "pop2 takes 4 bytes", .code = hex("58"), .stack = cat({a, b}), .after = b, .mnemonic = "POP2"},
        {.what = "dup", .code = hex("59"), .stack = cat({a, under}), .after = cat({a, a, under}),
         .mnemonic = "DUP"},
        {.what = "dup_x1", .code = hex("5A"), .stack = cat({a, b, under}), .after = cat({a, b, a, under}),
         .mnemonic = "DUP_X1"},
        {.what = "dup_x2", .code = hex("5B"), .stack = cat({a, b, c, under}), .after = cat({a, b, c, a, under}),
         .mnemonic = "DUP_X2"},
        {.what = "dup2", .code = hex("5C"), .stack = cat({a, b, under}), .after = cat({a, b, a, b, under}),
         .mnemonic = "DUP2"},
        {.what = "dup2_x1", .code = hex("5D"), .stack = cat({a, b, c, under}),
         .after = cat({a, b, c, a, b, under}), .mnemonic = "DUP2_X1"},
        {.what = "dup2_x2", .code = hex("5E"), .stack = cat({a, b, c, d, under}),
         .after = cat({a, b, c, d, a, b, under}), .mnemonic = "DUP2_X2"},
        {.what = "swap", .code = hex("5F"), .stack = cat({a, b, under}), .after = cat({b, a, under}),
         .mnemonic = "SWAP"},
        {.what = "swap exchanges a long's halves", .code = hex("5F"), .stack = hex("01 02 03 04 05 06 07 08"),
         .after = hex("05 06 07 08 01 02 03 04"), .mnemonic = "SWAP"},
        {.what = "dup under wide leaves it", .code = hex("59"), .stack = a, .wide = 1, .after = cat({a, a}),
         .mnemonic = "DUP"},
        {.what = "iconst_1, pop", .code = hex("04 57"), .after = hex("00 01"), .pc = 2, .mnemonic = "POP",
         .steps = 2},
        {.what = "iconst_1, pop, pop: the int stays below the top", .code = hex("04 57 57"),
         .written = {{14994, hex("00 00 00 01")}}, .pc = 3, .mnemonic = "POP", .steps = 3},
        {.what = "lconst_1, pop2 takes the high half", .code = hex("0A 58"), .after = hex("00 00 00 01"), .pc = 2,
         .mnemonic = "POP2", .steps = 2},
        {.what = "lconst_1, pop2, pop2", .code = hex("0A 58 58"),
         .written = {{14990, hex("00 00 00 00 00 00 00 01")}}, .pc = 3, .mnemonic = "POP2", .steps = 3},
    };
    for (const Case& k : cases) run(k, texts);
}

// A stack without the bytes an instruction takes underflows, one without room
// for what it adds overflows (here into the code, which comes back).
TEST(StackOps, Faults) {
    const char* underflow = "Stack underflow: nothing was changed.";
    // Room is what lies between the top and address 0. With .sp = 6 the four bytes of a bring the
    // top to 2, and dup needs 4 more; with .sp = 20 sixteen bytes bring it to 4, and dup2_x2 needs
    // 8.
    const char* overflow = "Stack overflow: nothing was changed.";
    // Apart from the empty stack, the underflow rows are one byte short: 3 of 4 for dup, 7 of 8
    // for dup_x1, 11 of 12 for dup_x2, 15 of 16 for dup2_x2. Bytes(7, 1) is seven bytes of value
    // 1; with braces it would be the two bytes 7 and 1.
    const FaultCase cases[] = {
        {.what = "pop on an empty stack", .code = hex("57"), .mnemonic = "POP", .message = underflow},
        {.what = "pop on one byte", .code = hex("57"), .stack = hex("01"), .mnemonic = "POP", .message = underflow},
        {.what = "pop2 on three bytes", .code = hex("58"), .stack = hex("01 02 03"), .mnemonic = "POP2",
         .message = underflow},
        {.what = "dup on three bytes", .code = hex("59"), .stack = hex("01 02 03"), .mnemonic = "DUP",
         .message = underflow},
        {.what = "dup_x1 on seven", .code = hex("5A"), .stack = Bytes(7, 1), .mnemonic = "DUP_X1",
         .message = underflow},
        {.what = "dup_x2 on eleven", .code = hex("5B"), .stack = Bytes(11, 1), .mnemonic = "DUP_X2",
         .message = underflow},
        {.what = "dup2 on seven", .code = hex("5C"), .stack = Bytes(7, 1), .mnemonic = "DUP2",
         .message = underflow},
        {.what = "dup2_x1 on eleven", .code = hex("5D"), .stack = Bytes(11, 1), .mnemonic = "DUP2_X1",
         .message = underflow},
        {.what = "dup2_x2 on fifteen", .code = hex("5E"), .stack = Bytes(15, 1), .mnemonic = "DUP2_X2",
         .message = underflow},
        {.what = "swap on seven", .code = hex("5F"), .stack = Bytes(7, 1), .mnemonic = "SWAP",
         .message = underflow},
        {.what = "dup with 2 bytes of room", .code = hex("59"), .stack = a, .mnemonic = "DUP", .message = overflow,
         .sp = 6},
        {.what = "dup2_x2 with 4 bytes of room", .code = hex("5E"), .stack = cat({a, b, c, d}),
         .mnemonic = "DUP2_X2", .message = overflow, .sp = 20},
    };
    for (const FaultCase& k : cases) run(k);
}
