// Conversions in the Java translation: Java's (int) of a float or double.
//
// This machine converts a float or double to a long as Java does (NaN gives
// 0, a magnitude of 2^63 or more saturates), so d2l and f2l translate as they
// stand. Its d2i and f2i keep the low 32 bits of that long, which wraps
// beyond the int range where Java saturates to Integer.MIN_VALUE or
// MAX_VALUE. So a Java d2i or f2i becomes the machine's d2l or f2l (exact
// for every value in the int range, NaN 0, saturated beyond) followed by the
// translation's routine that clamps a long to the int range: what the two
// leave is Java's int. A routine, not inline code, because a program
// converts in many places and the clamp is a dozen instructions.
#include <string>

#include "javalowering.h"

namespace javatranslation {

namespace {

// A long on the stack, under the return address; leaves it clamped to
// [Integer.MIN_VALUE, Integer.MAX_VALUE] as an int. Variables: the return
// address at `locals`, the long at locals + 4.
void clampbody(Translator& t, int locals) {
    const int X = locals + 4;
    const std::string L = "Rtoint";
    t.emitlocal("astore", locals, "the return address");
    t.emitlocal("lstore", X, "x, the long the machine's conversion gave");
    t.emitlocal("lload", X, "above Integer.MAX_VALUE: MAX_VALUE");
    t.emitconstant(0x7FFFFFFFull, 8, "0x000000007FFFFFFF", "");
    t.emit("lcmp");
    t.emit("ifle", L + "_notabove");
    t.emitconstant(0x7FFFFFFFull, 4, "0x7FFFFFFF", "Integer.MAX_VALUE");
    t.emit("goto", L + "_end");
    t.placelabel(L + "_notabove");
    t.emitlocal("lload", X, "below Integer.MIN_VALUE: MIN_VALUE");
    t.emitconstant(0xFFFFFFFF80000000ull, 8, "0xFFFFFFFF80000000", "");
    t.emit("lcmp");
    t.emit("ifge", L + "_inside");
    t.emitconstant(0x80000000ull, 4, "0x80000000", "Integer.MIN_VALUE");
    t.emit("goto", L + "_end");
    t.placelabel(L + "_inside");
    t.emitlocal("lload", X, "inside the int range: its low 32 bits");
    t.emit("l2i");
    t.placelabel(L + "_end");
    t.emitlocal("aload", locals, "");
    t.emit("ret");
}

// 8 bytes of long pushed twice at most (16) beyond the argument, with the
// return address stored first.
const Routine clamproutine{"Java's conversion to int", "Rtoint", 12, 18, clampbody};

}  // namespace

void lowertoint(Translator& t, const JavaInstruction& ins) {
    const bool isfloat = ins.op == JAVA_F2I;
    t.emit(isfloat ? "f2l" : "d2l", "", std::string(ins.name) + ": to a long first (NaN 0, saturated beyond 2^63),");
    t.callroutine(clamproutine, std::string("then clamped to the int range as Java's ") + ins.name +
                                    " does: the translation's routine " + clamproutine.name);
}

}  // namespace javatranslation
