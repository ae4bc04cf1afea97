// Loads: local variables and array elements onto the operand stack.
//
// A local variable is addressed by byte offset: variable n starts at
// LOCALBASE + n, so ILOAD_0 and ILOAD_1 overlap in three bytes. ILOAD, LLOAD
// and ALOAD take a one-byte unsigned index, or two bytes (high first) when the
// wide prefix came before them, and then clear wide. An array element i of the
// array with reference r is at LOCALBASE + r + i: the one-byte index lies on
// top of the stack with the 2-byte reference (high byte nearer the top) under
// it, and the index counts bytes. Float, double, char and short opcodes share
// these handlers and report under their mnemonics.
//
// Sizes moved: int and float 4 bytes, long and double 8, a reference and a
// char or short element 2, a byte element 1, never widened. The bytes go
// straight from the image onto the stack the way pusher copies them, last byte
// first, each source byte read just before its own destination byte is
// written; that decides what a copy whose source overlaps the stack gives.
// Every address is taken modulo 65536 and must lie wholly inside the image,
// and every pop must find its bytes, or the step faults and is undone.
#include "handlers.h"
#include "operands.h"

namespace {

void loadindexed(JVM& m, int size, const char* mnemonic, const char* description) {
    unsigned index = localindex(m);
    m.pusher(size, m.atread(LOCALBASE + static_cast<int>(index), size));
    const short shown = static_cast<short>(index);
    m.messenger(mnemonic, &shown, description, 1);
}

void loadfixed(JVM& m, int offset, int size, const char* mnemonic, const char* description) {
    m.pusher(size, m.atread(LOCALBASE + offset, size));
    m.messenger(mnemonic, nullptr, description, 1);
}

void loadelement(JVM& m, int size, const char* mnemonic, const char* description) {
    m.pusher(size, m.atread(elementaddress(m), size));
    m.messenger(mnemonic, nullptr, description, 1);
}

}  // namespace

void JVM_ILOAD(JVM& myrefrence) {
    loadindexed(myrefrence, 4, "ILOAD", "from local variables + index + four bytes pushed on the stack.");
}

void JVM_LLOAD(JVM& myrefrence) {
    loadindexed(myrefrence, 8, "LLOAD", "from local variables + index + eight bytes pushed on the stack.");
}

void JVM_ALOAD(JVM& myrefrence) {
    loadindexed(myrefrence, 2, "ALOAD", "from local variables + index + two bytes pushed on the stack.");
}

void JVM_ILOAD_0(JVM& myrefrence) {
    loadfixed(myrefrence, 0, 4, "ILOAD_0", "from local variables four bytes pushed on the stack.");
}

void JVM_ILOAD_1(JVM& myrefrence) {
    loadfixed(myrefrence, 1, 4, "ILOAD_1", "from local variables + 1 four bytes pushed on the stack.");
}

void JVM_ILOAD_2(JVM& myrefrence) {
    loadfixed(myrefrence, 2, 4, "ILOAD_2", "from local variables + 2 four bytes pushed on the stack.");
}

void JVM_ILOAD_3(JVM& myrefrence) {
    loadfixed(myrefrence, 3, 4, "ILOAD_3", "from local variables + 3 four bytes pushed on the stack.");
}

void JVM_LLOAD_0(JVM& myrefrence) {
    loadfixed(myrefrence, 0, 8, "LLOAD_0", "from local variables eight bytes pushed on the stack.");
}

void JVM_LLOAD_1(JVM& myrefrence) {
    loadfixed(myrefrence, 1, 8, "LLOAD_1", "from local variables + 1 eight bytes pushed on the stack.");
}

void JVM_LLOAD_2(JVM& myrefrence) {
    loadfixed(myrefrence, 2, 8, "LLOAD_2", "from local variables + 2 eight bytes pushed on the stack.");
}

void JVM_LLOAD_3(JVM& myrefrence) {
    loadfixed(myrefrence, 3, 8, "LLOAD_3", "from local variables + 3 eight bytes pushed on the stack.");
}

void JVM_ALOAD_0(JVM& myrefrence) {
    loadfixed(myrefrence, 0, 2, "ALOAD_0", "from local variables two bytes pushed on the stack.");
}

void JVM_ALOAD_1(JVM& myrefrence) {
    loadfixed(myrefrence, 1, 2, "ALOAD_1", "from local variables + 1 two bytes pushed on the stack.");
}

void JVM_ALOAD_2(JVM& myrefrence) {
    loadfixed(myrefrence, 2, 2, "ALOAD_2", "from local variables + 2 two bytes pushed on the stack.");
}

void JVM_ALOAD_3(JVM& myrefrence) {
    loadfixed(myrefrence, 3, 2, "ALOAD_3", "from local variables + 3 two bytes pushed on the stack.");
}

void JVM_IALOAD(JVM& myrefrence) {
    loadelement(myrefrence, 4, "IALOAD",
                "from address that earned from top of stack load four bytes on the top of stack.");
}

void JVM_LALOAD(JVM& myrefrence) {
    loadelement(myrefrence, 8, "LALOAD",
                "from address that earned from top of stack load eight bytes on the top of stack.");
}

void JVM_AALOAD(JVM& myrefrence) {
    loadelement(myrefrence, 2, "AALOAD",
                "from address that earned from top of stack load two bytes on the top of stack.");
}

void JVM_BALOAD(JVM& myrefrence) {
    loadelement(myrefrence, 1, "BALOAD",
                "from address that earned from top of stack load one byte on the top of stack.");
}
