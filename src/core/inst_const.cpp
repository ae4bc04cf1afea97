// The report-only handlers (no operation, not implemented here, no instruction
// in the set) and the constant pushes.
//
// A constant goes on the stack big-endian, its most significant byte on top:
// a null reference is 2 bytes, an int or float 4, a long or double 8. BIPUSH
// pushes its byte sign-extended to 2 bytes, SIPUSH its two bytes
// sign-extended to 4. The LDC forms copy 4 or 8 bytes, whatever they hold,
// from POOLBASE + index (a byte offset, one unsigned byte or two bytes high
// first); the address wraps at 16 bits and must lie wholly inside the image,
// or the step faults and is undone.
#include <bit>

#include "handlers.h"
#include "values.h"

void JVM_NOP(JVM& myrefrence) { myrefrence.messenger("NOP", nullptr, "No operation occured.", 1); }

void JVM_UNDERCONST(JVM& myrefrence) {
    myrefrence.messenger("UNDER CONSTRUCTION", nullptr,
                         "It's under construction circuit 1 didn't allow me to it :((.", 1);
}

void JVM_4ANOTHERPROCESSORS(JVM& myrefrence) {
    myrefrence.messenger("4ANOTHERPROCESSORS", nullptr, "Hopely you'll see it in the next processor.", 1);
}

namespace {

// An int or long constant: every byte 00 (FF for -1), the last one the value.
void pushinteger(JVM& m, int size, int value, const char* mnemonic, const char* description) {
    uint8_t bytes[8];
    for (int i = 0; i < size; ++i) bytes[i] = value < 0 ? 0xFF : 0x00;
    if (value > 0) bytes[size - 1] = static_cast<uint8_t>(value);
    m.pusher(size, bytes);
    m.messenger(mnemonic, nullptr, description, 1);
}

// A float or double constant: the host value turned into image order.
template <typename Floating>
void pushfloating(JVM& m, Floating value, const char* mnemonic, const char* description) {
    uint8_t bytes[sizeof value];
    JVM::revbetw(sizeof value, &value, bytes);
    m.pusher(sizeof value, bytes);
    m.messenger(mnemonic, nullptr, description, 1);
}

// The pool bytes go straight from the image onto the stack; the index shows
// as the report's one operand.
void pushpool(JVM& m, unsigned index, int size, const char* mnemonic, const char* description) {
    m.pusher(size, m.atread(POOLBASE + static_cast<int>(index), size));
    const short shown = static_cast<short>(index);
    m.messenger(mnemonic, &shown, description, 1);
}

}  // namespace

void JVM_ACONST_NULL(JVM& myrefrence) {
    pushinteger(myrefrence, 2, 0, "ACONST_NULL", "Add a null address on the top of stack.");
}

void JVM_ICONST_m1(JVM& myrefrence) {
    pushinteger(myrefrence, 4, -1, "ICONST_m1", "Add an integer on the top of stack that its value is -1.");
}

void JVM_ICONST_0(JVM& myrefrence) {
    pushinteger(myrefrence, 4, 0, "ICONST_0", "Add an integer on the top of stack that its value is 0.");
}

void JVM_ICONST_1(JVM& myrefrence) {
    pushinteger(myrefrence, 4, 1, "ICONST_1", "Add an integer on the top of stack that its value is 1.");
}

void JVM_ICONST_2(JVM& myrefrence) {
    pushinteger(myrefrence, 4, 2, "ICONST_2", "Add an integer on the top of stack that its value is 2.");
}

void JVM_ICONST_3(JVM& myrefrence) {
    pushinteger(myrefrence, 4, 3, "ICONST_3", "Add an integer on the top of stack that its value is 3.");
}

void JVM_ICONST_4(JVM& myrefrence) {
    pushinteger(myrefrence, 4, 4, "ICONST_4", "Add an integer on the top of stack that its value is 4.");
}

void JVM_ICONST_5(JVM& myrefrence) {
    pushinteger(myrefrence, 4, 5, "ICONST_5", "Add an integer on the top of stack that its value is 5.");
}

void JVM_LCONST_0(JVM& myrefrence) {
    pushinteger(myrefrence, 8, 0, "LCONST_0", "Add a long integer on the top of stack that its value is 0.");
}

void JVM_LCONST_1(JVM& myrefrence) {
    pushinteger(myrefrence, 8, 1, "LCONST_1", "Add a long integer on the top of stack that its value is 1.");
}

void JVM_FCONST_0(JVM& myrefrence) {
    pushfloating(myrefrence, 0.0f, "FCONST_0", "Add a float on the top of stack that its value is 0.");
}

void JVM_FCONST_1(JVM& myrefrence) {
    pushfloating(myrefrence, 1.0f, "FCONST_1", "Add a float on the top of stack that its value is 1.");
}

void JVM_FCONST_2(JVM& myrefrence) {
    pushfloating(myrefrence, 2.0f, "FCONST_2", "Add a float on the top of stack that its value is 2.");
}

void JVM_DCONST_0(JVM& myrefrence) {
    pushfloating(myrefrence, 0.0, "DCONST_0", "Add a double on the top of stack that its value is 0.");
}

void JVM_DCONST_1(JVM& myrefrence) {
    pushfloating(myrefrence, 1.0, "DCONST_1", "Add a double on the top of stack that its value is 1.");
}

// The operand byte sign-extended to 2 bytes; the report does not show it.
void JVM_BIPUSH(JVM& myrefrence) {
    uint8_t bytes[2];
    bytes[1] = myrefrence.whosnext(1);
    bytes[0] = bytes[1] & 0x80 ? 0xFF : 0x00;
    myrefrence.pusher(2, bytes);
    myrefrence.messenger("BIPUSH", nullptr, "Push two byte on the top of stack from sign extended next byte.", 1);
}

// The two operand bytes (high first) sign-extended to 4; not shown either.
void JVM_SIPUSH(JVM& myrefrence) {
    uint8_t bytes[4];
    const uint16_t operand = operand16(myrefrence);  // both bytes at once where it can
    bytes[2] = static_cast<uint8_t>(operand >> 8);
    bytes[3] = static_cast<uint8_t>(operand);
    bytes[0] = bytes[1] = bytes[2] & 0x80 ? 0xFF : 0x00;
    myrefrence.pusher(4, bytes);
    myrefrence.messenger("SIPUSH", nullptr,
                         "Push four byte on the top of stack from sign extended next two bytes.", 1);
}

void JVM_LDC(JVM& myrefrence) {
    unsigned index = myrefrence.whosnext(1);
    pushpool(myrefrence, index, 4, "LDC", "from constant pool + index + four bytes pushed on the stack.");
}

void JVM_LDC_W(JVM& myrefrence) {
    unsigned index = operand16(myrefrence);
    pushpool(myrefrence, index, 4, "LDC_W", "from constant pool + index + four bytes pushed on the stack.");
}

void JVM_LDC2_W(JVM& myrefrence) {
    unsigned index = operand16(myrefrence);
    pushpool(myrefrence, index, 8, "LDC2_W", "from constant pool + index + eight bytes pushed on the stack.");
}
