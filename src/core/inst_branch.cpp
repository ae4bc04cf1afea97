// Comparisons and branches.
//
// LCMP, FCMP and DCMP pop value2 (the top) and then value1 and push the int
// 1, 0 or -1 for value1 >, =, < value2. A NaN is unordered: the "g" opcodes
// (fcmpg, dcmpg) push 1 for it and the "l" opcodes (fcmpl, dcmpl) -1; each pair
// shares one handler, which tells them apart by the opcode the machine
// fetched for the step.
//
// Every branch first pops its operands (whether it jumps or not), then reads
// its two index bytes, high byte first. The index is an absolute image
// address: a taken branch puts it into pc as it stands, otherwise execution
// goes on after the index bytes. A target outside the image is not checked
// here; the next fetch from it faults. The report shows the index and the new
// pc.
//
// The single-value branches test what a compare instruction leaves: only the
// int's least significant byte counts, against FF (-1), 00 and 01. So 256
// counts as 0 and -5 is not -1.
#include <bit>
#include <cmath>

#include "handlers.h"
#include "values.h"

namespace {

void pushresult(JVM& m, int result) {
    uint8_t bytes[4] = {0, 0, 0, 0};
    if (result < 0) bytes[0] = bytes[1] = bytes[2] = bytes[3] = 0xFF;
    else bytes[3] = static_cast<uint8_t>(result);
    m.pusher(4, bytes);
}

// value1 against value2; an unordered pair (a NaN) gives `unordered`.
template <typename T>
int compare(T value1, T value2, int unordered) {
    if (value1 > value2) return 1;
    if (value1 < value2) return -1;
    if (value1 == value2) return 0;
    return unordered;
}

// Pops value2 then value1 of a floating type, compares and pushes the result.
template <typename T>
void floatcompare(JVM& m, uint8_t greateropcode, const char* mnemonic, const char* description) {
    T value2, value1;
    poppair(m, value2, value1);
    int unordered = 0;
    if (std::isnan(value1) || std::isnan(value2))
        unordered = m.last.opcode == greateropcode ? 1 : -1;
    pushresult(m, compare(value1, value2, unordered));
    m.messenger(mnemonic, nullptr, description, 1);
}

// Reads the index, jumps to it when `taken`, and reports.
void branch(JVM& m, bool taken, const char* mnemonic, const char* description) {
    const short index = static_cast<short>(operand16(m));
    if (taken) m.pc = index;
    m.messenger(mnemonic, &index, description, 1);
}

// The least significant byte of a popped int.
uint8_t poplowbyte(JVM& m) {
    uint8_t bytes[4];
    m.poper(4, bytes);
    return bytes[3];
}

// The single-value branches: `test` sees the popped int's least significant byte.
template <typename Test>
void lowbytebranch(JVM& m, Test test, const char* mnemonic, const char* description) {
    branch(m, test(poplowbyte(m)), mnemonic, description);
}

// The two-int branches: `test` gets value1 and value2.
template <typename Test>
void intcompare(JVM& m, Test test, const char* mnemonic, const char* description) {
    int32_t value2, value1;
    poppair(m, value2, value1);
    branch(m, test(value1, value2), mnemonic, description);
}

}  // namespace

void JVM_LCMP(JVM& myrefrence) {
    int64_t value2, value1;
    poppair(myrefrence, value2, value1);
    pushresult(myrefrence, compare(value1, value2, 0));
    myrefrence.messenger("LCMP", nullptr, "Compare two longs from the top of the stack.", 1);
}

void JVM_FCMP(JVM& myrefrence) {
    floatcompare<float>(myrefrence, OP_FCMPG, "FCMP", "Compare two floats from the top of the stack.");
}

void JVM_DCMP(JVM& myrefrence) {
    floatcompare<double>(myrefrence, OP_DCMPG, "DCMP", "Compare two doubles from the top of the stack.");
}

void JVM_IF_EQ(JVM& myrefrence) {
    lowbytebranch(myrefrence, [](uint8_t low) { return low == 0x00; }, "IF_EQ",
                  "If 0 is on the top of the stack goto index.");
}

void JVM_IF_NE(JVM& myrefrence) {
    lowbytebranch(myrefrence, [](uint8_t low) { return low != 0x00; }, "IF_NE",
                  "If 0 is not on the top of the stack goto index.");
}

void JVM_IF_LT(JVM& myrefrence) {
    lowbytebranch(myrefrence, [](uint8_t low) { return low == 0xFF; }, "IF_LT",
                  "If -1 is on the top of the stack goto index.");
}

void JVM_IF_GE(JVM& myrefrence) {
    lowbytebranch(myrefrence, [](uint8_t low) { return low == 0x01 || low == 0x00; }, "IF_GE",
                  "If 1 or 0 is on the top of the stack goto index.");
}

void JVM_IF_GT(JVM& myrefrence) {
    lowbytebranch(myrefrence, [](uint8_t low) { return low == 0x01; }, "IF_GT",
                  "If 1 is on the top of the stack goto index.");
}

void JVM_IF_LE(JVM& myrefrence) {
    lowbytebranch(myrefrence, [](uint8_t low) { return low == 0xFF || low == 0x00; }, "IF_LE",
                  "If -1 or 0 is on the top of the stack goto index.");
}

void JVM_IF_ICMPEQ(JVM& myrefrence) {
    intcompare(myrefrence, [](int32_t a, int32_t b) { return a == b; }, "IF_ICMPEQ",
               "If two 4 byte elements from the top of the stack are equal goto index.");
}

void JVM_IF_ICMPNE(JVM& myrefrence) {
    intcompare(myrefrence, [](int32_t a, int32_t b) { return a != b; }, "IF_ICMPNE",
               "If two 4 byte elements from the top of the stack are not equal goto index.");
}

void JVM_IF_ICMPLT(JVM& myrefrence) {
    intcompare(myrefrence, [](int32_t a, int32_t b) { return a < b; }, "IF_ICMPLT",
               "If two 4 byte elements from the top of the stack are less than(first from second) goto index.");
}

void JVM_IF_ICMPGE(JVM& myrefrence) {
    intcompare(myrefrence, [](int32_t a, int32_t b) { return a >= b; }, "IF_ICMPGE",
               "If two 4 byte elements from the top of the stack are greater than(first from second) or equal "
               "goto index.");
}

void JVM_IF_ICMPGT(JVM& myrefrence) {
    intcompare(myrefrence, [](int32_t a, int32_t b) { return a > b; }, "IF_ICMPGT",
               "If two 4 byte elements from the top of the stack are greater than(first from second) goto index.");
}

void JVM_IF_ICMPLE(JVM& myrefrence) {
    intcompare(myrefrence, [](int32_t a, int32_t b) { return a <= b; }, "IF_ICMPLE",
               "If two 4 byte elements from the top of the stack are less than(first from second) or equal "
               "goto index.");
}

void JVM_IF_ACMPEQ(JVM& myrefrence) {
    uint16_t value2 = pop16(myrefrence);
    uint16_t value1 = pop16(myrefrence);
    branch(myrefrence, value1 == value2, "IF_ACMPEQ",
           "If two 2 byte elements from the top of the stack are equal goto index.");
}

void JVM_IF_ACMPNE(JVM& myrefrence) {
    uint16_t value2 = pop16(myrefrence);
    uint16_t value1 = pop16(myrefrence);
    branch(myrefrence, value1 != value2, "IF_ACMPNE",
           "If two 2 byte elements from the top of the stack are not equal goto index.");
}

void JVM_GOTO(JVM& myrefrence) { branch(myrefrence, true, "GOTO", "Jump to the index."); }

void JVM_IFNULL(JVM& myrefrence) {
    uint16_t value = pop16(myrefrence);
    branch(myrefrence, value == 0, "IFNULL", "If two bytes on top of stack are 0 go to index.");
}

void JVM_IFNONNULL(JVM& myrefrence) {
    uint16_t value = pop16(myrefrence);
    branch(myrefrence, value != 0, "IFNONNULL", "If two bytes on top of stack are not 0 go to index.");
}
