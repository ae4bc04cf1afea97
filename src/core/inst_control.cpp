// Subroutines, switches, the WIDE prefix and the print instruction.
//
// Every jump target here is an absolute image address that goes into pc as it
// stands; only the in-range TABLESWITCH moves pc relative to where it is, by
// the index itself (there is no table of offsets). A target outside the image
// is not checked here: the next fetch from it faults.
//
// JSR pushes the address after its operands as 2 bytes, high byte on top, and
// RET pops such 2 bytes back into pc: the return address lives on the operand
// stack, not in a local variable.
//
// The switches have short fixed operand blocks that start right after the
// opcode (no alignment): one skipped byte, then 2-byte fields, high byte first.
// TABLESWITCH: default, low, high; it pops a 2-byte signed index and adds it
// to pc only when low < index < high, strictly. LOOKUPSWITCH: default, one
// key and its target, one more skipped byte; it pops the 2-byte key.
//
// 0xB9 is the print instruction: it pops 4 bytes and, after its report, shows
// them in pop order in white at column 35 of row 3.
//
// WIDE only peeks at the next opcode (pc stays after WIDE, so the next step
// runs it) and sets wide for the eleven opcodes that take a wider index; the
// handlers of those read a 2-byte index while it is set and clear it. Which
// opcodes take it is the opcode table's `widens`.
//
// All stack and code accesses go through pusher, poper and whosnext, so a
// short stack or a fetch outside the image faults before the report and the
// step is undone.
#include <cstdint>

#include "format.h"
#include "handlers.h"
#include "values.h"
#include "screen.h"

namespace {

// A switch reports every byte of its block but the last as its operands.
template <int N>
void reportblock(JVM& myrefrence, const uint8_t (&block)[N], const char* mnemonic, const char* description) {
    short shown[N - 1];
    for (int i = 0; i < N - 1; ++i) shown[i] = block[i];
    myrefrence.messenger(mnemonic, shown, description, N - 1);
}

}  // namespace

void JVM_JSR(JVM& myrefrence) {
    const short target = static_cast<short>(operand16(myrefrence));
    const uint16_t back = static_cast<uint16_t>(myrefrence.pc);
    const uint8_t bytes[2] = {static_cast<uint8_t>(back >> 8), static_cast<uint8_t>(back)};
    myrefrence.pusher(2, bytes);
    myrefrence.pc = target;
    myrefrence.messenger("JSR", &target, "Push the pc on the stack and then jump to the index.", 1);
}

void JVM_RET(JVM& myrefrence) {
    myrefrence.pc = static_cast<int16_t>(pop16(myrefrence));
    myrefrence.messenger("RET", nullptr, "Pop two byte from the top of the stack and goto that address.", 1);
}

void JVM_TABLESWITCH(JVM& myrefrence) {
    uint8_t block[7];
    readoperands(myrefrence, block);
    const int16_t fallback = static_cast<int16_t>(block[1] << 8 | block[2]);
    const int16_t low = static_cast<int16_t>(block[3] << 8 | block[4]);
    const int16_t high = static_cast<int16_t>(block[5] << 8 | block[6]);
    const int16_t index = static_cast<int16_t>(pop16(myrefrence));
    if (low < index && index < high)
        myrefrence.pc = static_cast<int16_t>(myrefrence.pc + index);
    else
        myrefrence.pc = fallback;
    reportblock(myrefrence, block, "TABLESWITCH",
                "Pop two byte from the top of the stack and as its job sets the PC.(I neglect the "
                "padding bit to be 0)");
}

void JVM_LOOKUPSWITCH(JVM& myrefrence) {
    uint8_t block[8];
    readoperands(myrefrence, block);
    uint8_t key[2];
    myrefrence.poper(2, key);
    if (key[0] == block[3] && key[1] == block[4])
        myrefrence.pc = static_cast<int16_t>(block[5] << 8 | block[6]);
    else
        myrefrence.pc = static_cast<int16_t>(block[1] << 8 | block[2]);
    reportblock(myrefrence, block, "LOOKUPSWITCH",
                "Pop four byte from the top of the stack and as its job sets the PC.(I neglect the "
                "padding bit to be 0)");
}

void JVM_INVOKEINTERFACE(JVM& myrefrence) {
    uint8_t bytes[4];
    for (uint8_t& byte : bytes) myrefrence.poper(1, &byte);
    myrefrence.last.printed = true;
    JVM::between(4, bytes, myrefrence.last.shown);
    myrefrence.messenger("INVOKEKINTERFACE", nullptr, "Pop four byte from the top of the stack and show it.", 1);
    if (!myrefrence.drawing) return;  // the report is not drawn either

    char text[13];
    for (int i = 0; i < 4; ++i) {
        text[3 * i] = hexdigits[bytes[i] >> 4];
        text[3 * i + 1] = hexdigits[bytes[i] & 15];
        text[3 * i + 2] = ' ';
    }
    text[12] = 0;
    console::textcolor(15);
    console::gotoxy(35, 3);
    console::cputs(text);
}

void JVM_WIDE(JVM& myrefrence) {
    if (opcodes[myrefrence.whosnext(0)].widens) {
        myrefrence.messenger("WIDE", nullptr,
                             "It(wide prefix) duplicate the size of the index for the next command.", 1);
        myrefrence.wide = 1;
    } else {
        myrefrence.messenger("WIDE", nullptr, "Illegal use of wide.", 1);
    }
}
