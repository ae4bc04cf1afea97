// Stores: which image bytes each store writes (byte offsets from 5000, 16-bit
// address arithmetic, the index under wide), what it reports, how a store
// that overlaps the stack comes out, the stores that fault, and values that
// come back unchanged when stored and loaded again.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "casetable.h"
#include "testlib.h"

namespace {

// Rows of code, stack and preset memory go through run, which is given the bytes expected in the
// image and on the stack afterwards; the last test drives a Rig by hand instead, because it must
// put operands back between a store and its load. This map is shared by the tables of successful
// stores and is keyed by the mnemonic reported, so the float, double, char and short opcodes have
// no entries of their own. ILOAD_0 is here because one row ends with that load. Addresses in the
// rows are worked out by hand from base 5000, so moving the base means recomputing them.
const std::map<std::string, std::string> texts = {
    {"ISTORE", "four bytes poped from the stack to local variables + index."},
    {"LSTORE", "eight bytes poped from the stack to local variables + index."},
    {"ASTORE", "two bytes poped from the stack to local variables + index."},
    {"ISTORE_0", "four bytes poped from the stack to local variables."},
    {"ISTORE_1", "four bytes poped from the stack to local variables + 1."},
    {"ISTORE_2", "four bytes poped from the stack to local variables + 2."},
    {"ISTORE_3", "four bytes poped from the stack to local variables + 3."},
    {"LSTORE_0", "eight bytes poped from the stack to local variables."},
    {"LSTORE_1", "eight bytes poped from the stack to local variables + 1."},
    {"LSTORE_2", "eight bytes poped from the stack to local variables + 2."},
    {"LSTORE_3", "eight bytes poped from the stack to local variables + 3."},
    {"ASTORE_0", "two bytes poped from the stack to local variables."},
    {"ASTORE_1", "two bytes poped from the stack to local variables + 1."},
    {"ASTORE_2", "two bytes poped from the stack to local variables + 2."},
    {"ASTORE_3", "two bytes poped from the stack to local variables + 3."},
    {"IASTORE", "store four bytes from the top of stack to address that earned from the top of stack."},
    {"LASTORE", "store eight bytes from the top of stack to address that earned from the top of stack."},
    {"AASTORE", "store two bytes from the top of stack to address that earned from the top of stack."},
    {"BASTORE", "store one byte from the top of stack to address that earned from the top of stack."},
    {"ILOAD_0", "from local variables four bytes pushed on the stack."},
};

// Local variable bytes 4999 .. 5011 before a store, all different, so that a
// byte written one place off shows.
const std::vector<Place> locals = {{4999, hex("4F 50 51 52 53 54 55 56 57 58 59 5A 5B")}};
// Used both as a stack, where 81 is on top, and as the bytes expected in memory, so a store that
// reversed the order would fail. None of its bytes occurs in locals, which keeps written and
// untouched bytes apart.
const Bytes value8 = hex("81 82 83 84 85 86 87 88");

}  // namespace

// The byte on top goes to the lowest address; the index is a byte offset,
// unsigned, two bytes high first under wide (which the store clears), and is
// reported. Whatever lies below the value stays on the stack.
TEST(Stores, IndexedLocalVariables) {
    // The target is 5000 + index modulo 65536: FF gives 5255 (read as signed it would give 4999),
    // 01 00 gives 5256, and FF FF gives 70535 - 65536 = 4999. Wide is set as machine state, not as
    // a prefix in .code, so pc ends at 3 for the opcode and two index bytes. The operand text is
    // hex with at least two digits and no further leading zeros: 00 04 shows as <04>, 01 00 as
    // <100>. Rows without .after expect the store to use up the stack.
    const Case cases[] = {
        {.what = "istore 03 writes 5003 .. 5006", .code = hex("36 03"), .stack = hex("11 22 33 44 99"),
         .memory = locals, .after = hex("99"), .written = {{5003, hex("11 22 33 44")}}, .pc = 2,
         .mnemonic = "ISTORE", .operands = " <03>"},
        {.what = "fstore 00 is istore", .code = hex("38 00"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5000, hex("11 22 33 44")}}, .pc = 2, .mnemonic = "ISTORE", .operands = " <00>"},
        {.what = "lstore 01", .code = hex("37 01"), .stack = value8, .memory = locals,
         .written = {{5001, value8}}, .pc = 2, .mnemonic = "LSTORE", .operands = " <01>"},
        {.what = "dstore 02 is lstore", .code = hex("39 02"), .stack = value8, .memory = locals,
         .written = {{5002, value8}}, .pc = 2, .mnemonic = "LSTORE", .operands = " <02>"},
        {.what = "astore FF writes 5255 .. 5256", .code = hex("3A FF"), .stack = hex("C1 C2 C3"),
         .after = hex("C3"), .written = {{5255, hex("C1 C2")}}, .pc = 2, .mnemonic = "ASTORE",
         .operands = " <FF>"},
        {.what = "wide istore 01 00 writes 5256 .. 5259", .code = hex("36 01 00"), .stack = hex("11 22 33 44"),
         .wide = 1, .written = {{5256, hex("11 22 33 44")}}, .pc = 3, .mnemonic = "ISTORE",
         .operands = " <100>", .wideafter = 0},
        {.what = "wide astore FF FF wraps to 4999", .code = hex("3A FF FF"), .stack = hex("C1 C2"),
         .memory = locals, .wide = 1, .written = {{4999, hex("C1 C2")}}, .pc = 3, .mnemonic = "ASTORE",
         .operands = " <FFFF>", .wideafter = 0},
        {.what = "wide lstore 00 04", .code = hex("37 00 04"), .stack = value8, .memory = locals, .wide = 1,
         .written = {{5004, value8}}, .pc = 3, .mnemonic = "LSTORE", .operands = " <04>", .wideafter = 0},
    };
    for (const Case& c : cases) run(c, texts);
}

// The _0 to _3 forms write 5000 + k; the float and double opcodes report
// under the int and long mnemonics; none touches wide. Variables overlap as
// byte offsets: ISTORE_0 then ISTORE_1 leaves one byte of the first value.
TEST(Stores, FixedLocalVariables) {
    // These opcodes carry no operand bytes, so the one-step rows leave pc and operands out. In the
    // overlapping pair, the first store puts 11 22 33 44 at 5000 .. 5003 and the second puts 55 66
    // 77 88 at 5001 .. 5004, which leaves 11 55 66 77 88. After lstore_0 the high half of the long
    // is at the lowest addresses, so iload_0 brings back 81 82 83 84.
    const Case cases[] = {
        {.what = "istore_0", .code = hex("3B"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5000, hex("11 22 33 44")}}, .mnemonic = "ISTORE_0"},
        {.what = "istore_1", .code = hex("3C"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5001, hex("11 22 33 44")}}, .mnemonic = "ISTORE_1"},
        {.what = "istore_2", .code = hex("3D"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5002, hex("11 22 33 44")}}, .mnemonic = "ISTORE_2"},
        {.what = "istore_3", .code = hex("3E"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5003, hex("11 22 33 44")}}, .mnemonic = "ISTORE_3"},
        {.what = "lstore_0", .code = hex("3F"), .stack = value8, .memory = locals, .written = {{5000, value8}},
         .mnemonic = "LSTORE_0"},
        {.what = "lstore_1", .code = hex("40"), .stack = value8, .memory = locals, .written = {{5001, value8}},
         .mnemonic = "LSTORE_1"},
        {.what = "lstore_2", .code = hex("41"), .stack = value8, .memory = locals, .written = {{5002, value8}},
         .mnemonic = "LSTORE_2"},
        {.what = "lstore_3", .code = hex("42"), .stack = value8, .memory = locals, .written = {{5003, value8}},
         .mnemonic = "LSTORE_3"},
        {.what = "fstore_0", .code = hex("43"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5000, hex("11 22 33 44")}}, .mnemonic = "ISTORE_0"},
        {.what = "fstore_1", .code = hex("44"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5001, hex("11 22 33 44")}}, .mnemonic = "ISTORE_1"},
        {.what = "fstore_2", .code = hex("45"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5002, hex("11 22 33 44")}}, .mnemonic = "ISTORE_2"},
        {.what = "fstore_3", .code = hex("46"), .stack = hex("11 22 33 44"), .memory = locals,
         .written = {{5003, hex("11 22 33 44")}}, .mnemonic = "ISTORE_3"},
        {.what = "dstore_0", .code = hex("47"), .stack = value8, .memory = locals, .written = {{5000, value8}},
         .mnemonic = "LSTORE_0"},
        {.what = "dstore_1", .code = hex("48"), .stack = value8, .memory = locals, .written = {{5001, value8}},
         .mnemonic = "LSTORE_1"},
        {.what = "dstore_2", .code = hex("49"), .stack = value8, .memory = locals, .written = {{5002, value8}},
         .mnemonic = "LSTORE_2"},
        {.what = "dstore_3", .code = hex("4A"), .stack = value8, .memory = locals, .written = {{5003, value8}},
         .mnemonic = "LSTORE_3"},
        {.what = "astore_0", .code = hex("4B"), .stack = hex("C1 C2"), .memory = locals,
         .written = {{5000, hex("C1 C2")}}, .mnemonic = "ASTORE_0"},
        {.what = "astore_1", .code = hex("4C"), .stack = hex("C1 C2"), .memory = locals,
         .written = {{5001, hex("C1 C2")}}, .mnemonic = "ASTORE_1"},
        {.what = "astore_2", .code = hex("4D"), .stack = hex("C1 C2"), .memory = locals,
         .written = {{5002, hex("C1 C2")}}, .mnemonic = "ASTORE_2"},
        {.what = "astore_3", .code = hex("4E"), .stack = hex("C1 C2"), .memory = locals,
         .written = {{5003, hex("C1 C2")}}, .mnemonic = "ASTORE_3"},
        {.what = "istore_2 under wide", .code = hex("3D"), .stack = hex("11 22 33 44"), .memory = locals,
         .wide = 1, .written = {{5002, hex("11 22 33 44")}}, .mnemonic = "ISTORE_2"},
        {.what = "istore_0 then istore_1", .code = hex("3B 3C"), .stack = hex("11 22 33 44 55 66 77 88"),
         .memory = locals, .written = {{5000, hex("11 55 66 77 88")}}, .pc = 2, .mnemonic = "ISTORE_1",
         .steps = 2},
        {.what = "lstore_0 then iload_0 takes the high half", .code = hex("3F 1A"), .stack = value8,
         .memory = locals, .after = hex("81 82 83 84"), .written = {{5000, value8}}, .pc = 2,
         .mnemonic = "ILOAD_0", .steps = 2},
    };
    for (const Case& c : cases) run(c, texts);
}

// From the top: the value, the one-byte index, the reference (high byte
// first); the element is at 5000 + reference + index in 16-bit arithmetic.
TEST(Stores, ArrayElements) {
    // The index counts bytes and is not scaled by the element size: reference 00 10 and index 05
    // give 5000 + 16 + 5 = 5021 for a four-byte element, so neighbouring ints are four indexes
    // apart. Reference 01 00 must give 5256; with its bytes swapped it would give 5001. Index FF
    // gives 5255, where a signed reading would give 4999. FF FF plus 01 wraps to 0 and lands on
    // 5000. The bastore row presets 5033 .. 5035 so that a write to either neighbour shows.
    const Case cases[] = {
        {.what = "iastore to 5021", .code = hex("4F"), .stack = hex("11 22 33 44 05 00 10 99"),
         .memory = locals, .after = hex("99"), .written = {{5021, hex("11 22 33 44")}}, .mnemonic = "IASTORE"},
        {.what = "fastore is iastore", .code = hex("51"), .stack = hex("11 22 33 44 05 00 10"),
         .written = {{5021, hex("11 22 33 44")}}, .mnemonic = "IASTORE"},
        {.what = "lastore", .code = hex("50"), .stack = hex("81 82 83 84 85 86 87 88 01 00 02"),
         .memory = locals, .written = {{5003, value8}}, .mnemonic = "LASTORE"},
        {.what = "dastore is lastore", .code = hex("52"), .stack = hex("81 82 83 84 85 86 87 88 00 00 00"),
         .memory = locals, .written = {{5000, value8}}, .mnemonic = "LASTORE"},
        {.what = "aastore", .code = hex("53"), .stack = hex("C1 C2 02 00 08"), .memory = locals,
         .written = {{5010, hex("C1 C2")}}, .mnemonic = "AASTORE"},
        {.what = "castore is aastore", .code = hex("55"), .stack = hex("C1 C2 02 00 08"), .memory = locals,
         .written = {{5010, hex("C1 C2")}}, .mnemonic = "AASTORE"},
        {.what = "sastore is aastore", .code = hex("56"), .stack = hex("C1 C2 02 00 08"), .memory = locals,
         .written = {{5010, hex("C1 C2")}}, .mnemonic = "AASTORE"},
        {.what = "bastore writes one byte to 5034", .code = hex("54"), .stack = hex("7F 02 00 20"),
         .memory = {{5033, hex("01 02 03")}}, .written = {{5034, hex("7F")}}, .mnemonic = "BASTORE"},
        {.what = "the reference's high byte is nearer the top", .code = hex("54"), .stack = hex("7F 00 01 00"),
         .written = {{5256, hex("7F")}}, .mnemonic = "BASTORE"},
        {.what = "index FF is unsigned", .code = hex("54"), .stack = hex("7F FF 00 00"),
         .written = {{5255, hex("7F")}}, .mnemonic = "BASTORE"},
        {.what = "reference FF FF index 01 is 5000", .code = hex("4F"), .stack = hex("11 22 33 44 01 FF FF"),
         .memory = locals, .written = {{5000, hex("11 22 33 44")}}, .mnemonic = "IASTORE"},
        {.what = "wide is left alone", .code = hex("54"), .stack = hex("7F 00 00 00"), .wide = 1,
         .written = {{5000, hex("7F")}}, .mnemonic = "BASTORE"},
    };
    for (const Case& c : cases) run(c, texts);
}

// A store into a local variable pops the way poper copies, first byte first,
// each destination byte written before the next source byte is read; an
// array store has popped everything before it writes.
TEST(Stores, DestinationOverlappingTheStack) {
    // The two rows tell the copying orders apart. If istore took its whole value before writing,
    // the stack left would be 33 44 77 and not 11 22 77. If iastore wrote while popping, 14993
    // would hold 11 22 11 22; its address is 5000 + 9990 (27 06) + 3.
    const Case cases[] = {
        // 11 .. 77 at 14991 .. 14997; 14993 gets 14991 (11), 14994 gets 14992 (22),
        // 14995 gets 14993 (now 11), 14996 gets 14994 (now 22); sp ends at 14995
        {.what = "wide istore 27 09 two bytes above the top", .code = hex("36 27 09"),
         .stack = hex("11 22 33 44 55 66 77"), .wide = 1, .after = hex("11 22 77"),
         .written = {{14993, hex("11 22")}}, .pc = 3, .mnemonic = "ISTORE", .operands = " <2709>",
         .wideafter = 0},
        // the element 14993 .. 14996 lies inside the 7 bytes just popped
        {.what = "iastore into its own operands", .code = hex("4F"), .stack = hex("11 22 33 44 03 27 06"),
         .written = {{14993, hex("11 22 33 44")}}, .mnemonic = "IASTORE"},
    };
    for (const Case& c : cases) run(c, texts);
}

// Three causes are covered: a target past the last byte at 14999, an operand byte past the end of
// the image, and a stack that runs out. Aliased opcodes must report the shared mnemonic here too,
// as fstore, dstore_1 and sastore do.
TEST(Stores, Faults) {
    // The address in a message is the first byte outside, not the start of the store: 27 0E is
    // 9998, so the write starts at 14998, two bytes fit and 15000 is named. 80 00 starts outside
    // already, at 5000 + 32768 = 37768, and EC 77 gives 65535, the highest 16-bit address, without
    // wrapping. In the fstore row the opcode and first index byte fill 14998 and 14999, so the
    // second would be at 15000; .sp = 14000 keeps the pushed value off that code.
    const FaultCase cases[] = {
        {.what = "wide istore 27 0E writes 14998 .. 15001", .code = hex("36 27 0E"), .stack = hex("11 22 33 44"),
         .wide = 1, .mnemonic = "ISTORE", .message = "Address 15000 is outside memory: nothing was changed."},
        {.what = "wide lstore 80 00", .code = hex("37 80 00"), .stack = value8, .wide = 1, .mnemonic = "LSTORE",
         .message = "Address 37768 is outside memory: nothing was changed."},
        {.what = "wide fstore with its second operand past the image", .code = hex("38 00"),
         .stack = hex("11 22 33 44"), .wide = 1, .mnemonic = "ISTORE",
         .message = "The program counter is outside memory: nothing was changed.", .sp = 14000,
         .at = 14998},
        // one byte reaches the variable before the pop runs out: it comes back
        {.what = "astore 00 on one byte", .code = hex("3A 00"), .stack = hex("77"), .memory = locals,
         .mnemonic = "ASTORE", .message = "Stack underflow: nothing was changed."},
        {.what = "dstore_1 on seven bytes", .code = hex("48"), .stack = hex("81 82 83 84 85 86 87"),
         .memory = locals, .mnemonic = "LSTORE_1", .message = "Stack underflow: nothing was changed."},
        {.what = "iastore element at 14997 .. 15000", .code = hex("4F"), .stack = hex("11 22 33 44 05 27 08"),
         .mnemonic = "IASTORE", .message = "Address 15000 is outside memory: nothing was changed."},
        {.what = "sastore reports as aastore", .code = hex("56"), .stack = hex("C1 C2 00 80 00"),
         .mnemonic = "AASTORE", .message = "Address 37768 is outside memory: nothing was changed."},
        {.what = "lastore element at 65535", .code = hex("50"), .stack = hex("81 82 83 84 85 86 87 88 00 EC 77"),
         .mnemonic = "LASTORE", .message = "Address 65535 is outside memory: nothing was changed."},
        {.what = "iastore without its reference", .code = hex("4F"), .stack = hex("11 22 33 44 05 00"),
         .mnemonic = "IASTORE", .message = "Stack underflow: nothing was changed."},
        {.what = "bastore on an empty stack", .code = hex("54"), .mnemonic = "BASTORE",
         .message = "Stack underflow: nothing was changed."},
    };
    for (const FaultCase& c : cases) run(c);
}

// What a store writes, the matching load pushes back unchanged, for every
// width, the float, double, char and short opcodes, the wide index and the
// array forms.
TEST(Stores, StoredValuesLoadBackUnchanged) {
    // Rows fill the fields by position, so their order here is part of the table's format. The
    // last two have defaults and may be left out, but a row that sets wide must still write {} for
    // array.
    struct RoundTrip {
        const char* what;
        Bytes store, load;   // each opcode with its operand bytes
        Bytes value;         // top first
        // Empty for local variables, where pushing it adds nothing and the same steps serve both
        // kinds of store.
        Bytes array = {};    // index and reference, top first, under the value
        uint8_t wide = 0;    // set before each of the two steps
    };
    // The bytes within each value differ and some have the top bit set, so a swap, a sign
    // extension or a lost byte changes the result.
    const Bytes four = hex("80 FF 01 7E"), eight = hex("FF 00 80 7F 01 FE 10 EF"), two = hex("FE 80");
    // Some targets come from wrapping: wide index FF FF covers 4999 .. 5006, reference FF FF with
    // index 01 is 5000, and with index FF it is 5254. The value -0.0 differs from 0.0 in its sign
    // bit alone, so comparing bytes catches what comparing doubles would not. The one byte of
    // bastore comes back as one byte, not widened to an int.
    const RoundTrip cases[] = {
        {"istore/iload", hex("36 07"), hex("15 07"), four},
        {"fstore/fload", hex("38 FE"), hex("17 FE"), befloat(-1.5f)},
        {"lstore/lload", hex("37 10"), hex("16 10"), eight},
        {"dstore/dload", hex("39 00"), hex("18 00"), bedouble(3.141592653589793)},
        {"astore/aload", hex("3A 03"), hex("19 03"), two},
        {"istore_3/iload_3", hex("3E"), hex("1D"), four},
        {"fstore_1/fload_1", hex("44"), hex("23"), befloat(1e-30f)},
        {"lstore_2/lload_2", hex("41"), hex("20"), eight},
        {"dstore_0/dload_0", hex("47"), hex("26"), bedouble(-0.0)},
        {"astore_1/aload_1", hex("4C"), hex("2B"), two},
        {"wide istore/iload", hex("36 12 34"), hex("15 12 34"), four, {}, 1},
        {"wide lstore/lload wrapping", hex("37 FF FF"), hex("16 FF FF"), eight, {}, 1},
        {"iastore/iaload", hex("4F"), hex("2E"), four, hex("05 00 10")},
        {"fastore/faload", hex("51"), hex("30"), befloat(2.5f), hex("FF 12 00")},
        {"lastore/laload", hex("50"), hex("2F"), eight, hex("01 FF FF")},
        {"dastore/daload", hex("52"), hex("31"), bedouble(1e300), hex("00 00 40")},
        {"aastore/aaload", hex("53"), hex("32"), two, hex("07 01 00")},
        {"castore/caload", hex("55"), hex("34"), two, hex("08 00 02")},
        {"sastore/saload", hex("56"), hex("35"), two, hex("09 00 02")},
        {"bastore/baload", hex("54"), hex("33"), hex("80"), hex("FF FF FF")},
    };
    for (const RoundTrip& c : cases) {
        SCOPED_TRACE(c.what);
        // A new machine for each row, so that a load cannot pass on bytes an earlier row left in
        // memory.
        Rig b;
        Bytes code = c.store;
        // The load follows the store directly, so the second step reaches it only if the first
        // moved pc past its own operand bytes.
        code.insert(code.end(), c.load.begin(), c.load.end());
        b.code(code);
        // Pushed from the bottom up: the sentinel shows whether too much is popped, then come
        // reference and index, and the value goes on top, where the store looks first.
        b.push(sentinel);
        b.push(c.array);
        b.push(c.value);
        b.m().wide = c.wide;
        b.step();
        // The store must have taken the value and, for an array, the three bytes of index and
        // reference, and nothing below them.
        EXPECT_EQ(hexof(b.stack()), hexof(sentinel));
        // The store used up the index and reference, so the load needs its own copy to find the
        // same element.
        b.push(c.array);
        // A wide store clears the flag. Without setting it again the load would read a one-byte
        // index, 12 in place of 12 34, and fetch from another address.
        b.m().wide = c.wide;
        b.step();
        // The load must replace index and reference by the value, so what remains is the value
        // directly on the sentinel.
        Bytes expected = c.value;
        expected.insert(expected.end(), sentinel.begin(), sentinel.end());
        EXPECT_EQ(hexof(b.stack()), hexof(expected));
        // Both instructions were used whole: 2 for an array pair, 4 for an indexed pair, 6 for a
        // wide pair.
        EXPECT_EQ(b.m().pc, static_cast<int>(code.size()));
        // For the wide rows this shows that the load clears the flag as the store does; the other
        // rows never set it.
        EXPECT_EQ(b.m().wide, 0);
    }
}
