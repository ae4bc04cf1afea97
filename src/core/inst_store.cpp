// Stores: from the operand stack into local variables and array elements.
//
// The mirror of the loads, with the same addressing: variable n starts at
// LOCALBASE + n (a byte offset, so ISTORE_0 and ISTORE_1 overlap), ISTORE,
// LSTORE and ASTORE take a one-byte unsigned index or, after the wide prefix,
// two bytes high first, and clear wide. An array store finds, from the top,
// the value, a one-byte index and the 2-byte reference (high byte nearer the
// top); the element is at LOCALBASE + reference + index. Float, double, char
// and short opcodes share these handlers and report under their mnemonics.
//
// The byte on top of the stack goes to the lowest address, so a value stored
// and loaded again comes back unchanged. A store into a local variable pops
// straight into the image the way poper copies, first byte first, each
// destination byte written before the next source byte is read (which decides
// the result where the variable overlaps the bytes being popped). An array
// store pops everything before it writes, so its element always receives the
// value popped. Every address is taken modulo 65536 and must lie wholly inside
// the image, and every pop must find its bytes, or the step faults and is
// undone.
#include "handlers.h"
#include "operands.h"

namespace {

void storeindexed(JVM& m, int size, const char* mnemonic, const char* description) {
    unsigned index = localindex(m);
    m.poper(size, m.at(LOCALBASE + static_cast<int>(index), size));
    const short shown = static_cast<short>(index);
    m.messenger(mnemonic, &shown, description, 1);
}

void storefixed(JVM& m, int offset, int size, const char* mnemonic, const char* description) {
    m.poper(size, m.at(LOCALBASE + offset, size));
    m.messenger(mnemonic, nullptr, description, 1);
}

void storeelement(JVM& m, int size, const char* mnemonic, const char* description) {
    uint8_t value[8];
    m.poper(size, value);
    JVM::between(size, value, m.at(elementaddress(m), size));
    m.messenger(mnemonic, nullptr, description, 1);
}

}  // namespace

void JVM_ISTORE(JVM& myrefrence) {
    storeindexed(myrefrence, 4, "ISTORE", "four bytes poped from the stack to local variables + index.");
}

void JVM_LSTORE(JVM& myrefrence) {
    storeindexed(myrefrence, 8, "LSTORE", "eight bytes poped from the stack to local variables + index.");
}

void JVM_ASTORE(JVM& myrefrence) {
    storeindexed(myrefrence, 2, "ASTORE", "two bytes poped from the stack to local variables + index.");
}

void JVM_ISTORE_0(JVM& myrefrence) {
    storefixed(myrefrence, 0, 4, "ISTORE_0", "four bytes poped from the stack to local variables.");
}

void JVM_ISTORE_1(JVM& myrefrence) {
    storefixed(myrefrence, 1, 4, "ISTORE_1", "four bytes poped from the stack to local variables + 1.");
}

void JVM_ISTORE_2(JVM& myrefrence) {
    storefixed(myrefrence, 2, 4, "ISTORE_2", "four bytes poped from the stack to local variables + 2.");
}

void JVM_ISTORE_3(JVM& myrefrence) {
    storefixed(myrefrence, 3, 4, "ISTORE_3", "four bytes poped from the stack to local variables + 3.");
}

void JVM_LSTORE_0(JVM& myrefrence) {
    storefixed(myrefrence, 0, 8, "LSTORE_0", "eight bytes poped from the stack to local variables.");
}

void JVM_LSTORE_1(JVM& myrefrence) {
    storefixed(myrefrence, 1, 8, "LSTORE_1", "eight bytes poped from the stack to local variables + 1.");
}

void JVM_LSTORE_2(JVM& myrefrence) {
    storefixed(myrefrence, 2, 8, "LSTORE_2", "eight bytes poped from the stack to local variables + 2.");
}

void JVM_LSTORE_3(JVM& myrefrence) {
    storefixed(myrefrence, 3, 8, "LSTORE_3", "eight bytes poped from the stack to local variables + 3.");
}

void JVM_ASTORE_0(JVM& myrefrence) {
    storefixed(myrefrence, 0, 2, "ASTORE_0", "two bytes poped from the stack to local variables.");
}

void JVM_ASTORE_1(JVM& myrefrence) {
    storefixed(myrefrence, 1, 2, "ASTORE_1", "two bytes poped from the stack to local variables + 1.");
}

void JVM_ASTORE_2(JVM& myrefrence) {
    storefixed(myrefrence, 2, 2, "ASTORE_2", "two bytes poped from the stack to local variables + 2.");
}

void JVM_ASTORE_3(JVM& myrefrence) {
    storefixed(myrefrence, 3, 2, "ASTORE_3", "two bytes poped from the stack to local variables + 3.");
}

void JVM_IASTORE(JVM& myrefrence) {
    storeelement(myrefrence, 4, "IASTORE",
                 "store four bytes from the top of stack to address that earned from the top of stack.");
}

void JVM_LASTORE(JVM& myrefrence) {
    storeelement(myrefrence, 8, "LASTORE",
                 "store eight bytes from the top of stack to address that earned from the top of stack.");
}

void JVM_AASTORE(JVM& myrefrence) {
    storeelement(myrefrence, 2, "AASTORE",
                 "store two bytes from the top of stack to address that earned from the top of stack.");
}

void JVM_BASTORE(JVM& myrefrence) {
    storeelement(myrefrence, 1, "BASTORE",
                 "store one byte from the top of stack to address that earned from the top of stack.");
}
