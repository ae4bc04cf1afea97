// Float and double arithmetic: add, subtract, multiply, divide and remainder
// for each type, and the one sign change that serves both.
//
// Conventions: value2 is the value on top of the stack (popped first), value1
// the one beneath it; a handler pushes value1 op value2. Floats are 4 bytes
// and doubles 8, IEEE 754 single and double, big-endian on the stack. Each
// operation is done once in the format of its operands and rounded once, to
// nearest with ties to even, with the IEEE default results: a division by zero
// gives an infinity (NaN for 0/0), an overflow an infinity, an invalid
// operation NaN. No floating-point exception traps. The remainders are fmod:
// the sign of value1 and a magnitude below value2's; a zero divisor or an
// infinite or NaN dividend gives NaN, an infinite divisor returns value1.
// Every NaN result is the canonical one (values.h).
#include <cfloat>
#include <cmath>
#include <limits>

#include "handlers.h"
#include "values.h"

// Float operations must be done in float and double ones in double, with no
// wider intermediate (as x87 code would have).
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must not be evaluated in a wider format");
static_assert(sizeof(float) == 4 && sizeof(double) == 8 && std::numeric_limits<float>::is_iec559 &&
                  std::numeric_limits<double>::is_iec559,
              "floats and doubles are IEEE 754 single and double");

namespace {

// Pops value2, then value1, applies the operation and pushes the result.
template <typename Real, typename Operation>
void arithmetic(JVM& myrefrence, Operation operation) {
    Real value2, value1;
    poppair(myrefrence, value2, value1);
    pushvalue(myrefrence, canonical(static_cast<Real>(operation(value1, value2))));
}

}  // namespace

void JVM_FADD(JVM& myrefrence) {
    arithmetic<float>(myrefrence, [](float a, float b) { return a + b; });
    myrefrence.messenger("FADD", nullptr,
                         "Add two floats from top of the stack and send result to the top of stack.", 1);
}

void JVM_DADD(JVM& myrefrence) {
    arithmetic<double>(myrefrence, [](double a, double b) { return a + b; });
    myrefrence.messenger("DADD", nullptr,
                         "Add two doubles from top of the stack and send result to the top of stack.", 1);
}

void JVM_FSUB(JVM& myrefrence) {
    arithmetic<float>(myrefrence, [](float a, float b) { return a - b; });
    myrefrence.messenger("FSUB", nullptr,
                         "Subtract two floats from top of the stack and send result to the top of stack.", 1);
}

void JVM_DSUB(JVM& myrefrence) {
    arithmetic<double>(myrefrence, [](double a, double b) { return a - b; });
    myrefrence.messenger("DSUB", nullptr,
                         "Subtract two doubles from top of the stack and send result to the top of stack.", 1);
}

void JVM_FMUL(JVM& myrefrence) {
    arithmetic<float>(myrefrence, [](float a, float b) { return a * b; });
    myrefrence.messenger("FMUL", nullptr,
                         "Multiply two floats from top of the stack and send result to the top of stack.", 1);
}

void JVM_DMUL(JVM& myrefrence) {
    arithmetic<double>(myrefrence, [](double a, double b) { return a * b; });
    myrefrence.messenger("DMUL", nullptr,
                         "Multiply two doubles from top of the stack and send result to the top of stack.", 1);
}

void JVM_FDIV(JVM& myrefrence) {
    arithmetic<float>(myrefrence, [](float a, float b) { return a / b; });
    myrefrence.messenger("FDIV", nullptr,
                         "Divide two floats from top of the stack and send result to the top of stack.", 1);
}

void JVM_DDIV(JVM& myrefrence) {
    arithmetic<double>(myrefrence, [](double a, double b) { return a / b; });
    myrefrence.messenger("DDIV", nullptr,
                         "Divide two doubles from top of the stack and send result to the top of stack.", 1);
}

void JVM_FREM(JVM& myrefrence) {
    arithmetic<float>(myrefrence, [](float a, float b) { return std::fmod(a, b); });
    myrefrence.messenger("FREM", nullptr,
                         "Give us reminder of division of two floats from top of the stack and send "
                         "result to the top of stack.",
                         1);
}

void JVM_DREM(JVM& myrefrence) {
    arithmetic<double>(myrefrence, [](double a, double b) { return std::fmod(a, b); });
    myrefrence.messenger("DREM", nullptr,
                         "Give us reminder of division of two doubles from top of the stack and send "
                         "result to the top of stack.",
                         1);
}

// Also opcode 0x77: the sign bit of a float and of a double is the top bit of
// the byte at sp, so flipping it negates either; no arithmetic is done, and
// the other bytes of the value are not touched.
void JVM_FNEG(JVM& myrefrence) {
    uint8_t top;
    myrefrence.poper(1, &top);
    top ^= 0x80;
    myrefrence.pusher(1, &top);
    myrefrence.messenger("FNEG", nullptr, "Negative the float or double of the top of the stack.", 1);
}
