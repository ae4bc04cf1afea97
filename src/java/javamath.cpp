// Math in the Java translation: the calls of java/lang/Math (and of
// StrictMath, whose methods of the same names give the same results) that a
// first course uses, lowered inline or as routines of the translation's own
// (docs/java-references.md, "Math"), and the refusal, by name, of the rest.
//
// The routines read a float or double's bits as an int or long: this
// machine's loads and stores of the two are the same, so a value moves
// between the two readings for free. They test an int with the two-value
// compares (the single-value branches look only at the low byte) and give
// shifts a one-byte count (i2b), as the machine's shifts take.
#include <string>

#include "javafdlibm.h"
#include "javalowering.h"

namespace javatranslation {

namespace {

using Emit = void (*)(Translator&, const std::string& note);

const uint64_t SIGN64 = 0x8000000000000000ull, MAGNITUDE64 = 0x7FFFFFFFFFFFFFFFull;
const uint64_t EXPONENT64 = 0x7FF0000000000000ull, FRACTION64 = 0x000FFFFFFFFFFFFFull;
const uint64_t IMPLICIT64 = 0x0010000000000000ull;  // 2^52, the significand's top bit
const uint64_t TWO52 = 0x4330000000000000ull;       // the double 2^52
const uint64_t NAN64 = 0x7FF8000000000000ull;       // the canonical NaN

// A one-byte shift count.
void count(Translator& t, int n, const std::string& note = "") {
    t.pushint(n, note);
    t.emit("i2b");
}

void constant64(Translator& t, uint64_t bits, const std::string& note) {
    t.emitconstant(bits, 8, hex(bits, 16), note);
}

void constant32(Translator& t, uint32_t bits, const std::string& note) {
    t.emitconstant(bits, 4, hex(bits, 8), note);
}

// ---- inline: abs, and min and max of ints

// abs of an int: m = x >> 31 is 0 or -1, and (x + m) ^ m is x or -x; -x of
// Integer.MIN_VALUE is itself, as in Java.
void absint(Translator& t, const std::string& note) {
    Translator::Adding added(t, "Math.abs of an int, inline");
    t.emit("dup", "", note + ": m = x >> 31 (0 or -1),");
    count(t, 31);
    t.emit("ishr");
    t.emit("dup_x1");
    t.emit("iadd");
    t.emit("ixor", "", "(x + m) ^ m: x, or -x when x < 0");
}

void abslong(Translator& t, const std::string& note) {
    Translator::Adding added(t, "Math.abs of a long, inline");
    t.emit("dup2", "", note + ": m = x >> 63 (0 or -1),");
    count(t, 63);
    t.emit("lshr");
    t.emit("dup2_x2");
    t.emit("ladd");
    t.emit("lxor", "", "(x + m) ^ m: x, or -x when x < 0");
}

// abs of a float or double: its sign bit cleared (-0.0 gives 0.0).
void absfloat(Translator& t, const std::string& note) {
    Translator::Adding added(t, "Math.abs of a float, inline");
    constant32(t, 0x7FFFFFFF, note + ": the sign bit cleared");
    t.emit("iand");
}

void absdouble(Translator& t, const std::string& note) {
    Translator::Adding added(t, "Math.abs of a double, inline");
    constant64(t, MAGNITUDE64, note + ": the sign bit cleared");
    t.emit("land");
}

// min and max of ints: (a <= b) ? a : b and (a >= b) ? a : b.
void minmaxint(Translator& t, const std::string& note, bool max) {
    Translator::Adding added(t, max ? "Math.max of ints, inline" : "Math.min of ints, inline");
    std::string here = t.label(t.emittingpc) + (max ? "_max" : "_min");
    t.emit("dup2", "", note + ": a and b compared");
    t.emit(max ? "if_icmplt" : "if_icmpgt", here + "_b");
    t.emit("pop2", "", "a: b dropped");
    t.emit("goto", here + "_end");
    t.placelabel(here + "_b");
    t.emit("swap", "", "b: a dropped");
    t.emit("pop2");
    t.placelabel(here + "_end");
}

void minint(Translator& t, const std::string& note) { minmaxint(t, note, false); }
void maxint(Translator& t, const std::string& note) { minmaxint(t, note, true); }

// toRadians and toDegrees: x times Java's constant, one multiplication as
// Math's own.
void toradians(Translator& t, const std::string& note) {
    Translator::Adding added(t, "Math.toRadians, inline");
    t.emitconstant(0x3F91DF46A2529D39ull, 8, "0.017453292519943295", note + ": x * 0.017453292519943295");
    t.emit("dmul");
}

void todegrees(Translator& t, const std::string& note) {
    Translator::Adding added(t, "Math.toDegrees, inline");
    t.emitconstant(0x404CA5DC1A63C1F8ull, 8, "57.29577951308232", note + ": x * 57.29577951308232");
    t.emit("dmul");
}

// ---- routines: each keeps its return address at `locals`, its variables after it

void enter(Translator& t, int locals) { t.emitlocal("astore", locals, "the return address"); }

void leave(Translator& t, int locals, const std::string& exit) {
    t.placelabel(exit);
    t.emitlocal("aload", locals, "");
    t.emit("ret");
}

// min and max of longs, floats and doubles. For floats and doubles Java's
// rules: a NaN a is the result; otherwise a smaller (greater) a, and a b
// that is smaller (greater) or NaN; of equal values, the bits ORed for min
// and ANDed for max, which are the value itself, or -0.0 (min) and 0.0
// (max) of a 0.0 and a -0.0.
template <char kind, bool max>
void minmaxbody(Translator& t, int locals) {
    const bool wide = kind != 'F';
    const std::string load = kind == 'J' ? "lload" : kind == 'F' ? "fload" : "dload";
    const std::string store = kind == 'J' ? "lstore" : kind == 'F' ? "fstore" : "dstore";
    const std::string cmpl = kind == 'J' ? "lcmp" : kind == 'F' ? "fcmpl" : "dcmpl";
    const std::string cmpg = kind == 'J' ? "lcmp" : kind == 'F' ? "fcmpg" : "dcmpg";
    const int a = locals + 4, b = a + (wide ? 8 : 4);
    const std::string name = std::string("Math") + (max ? "Max" : "Min") + kind;
    enter(t, locals);
    t.emitlocal(store, b, "b");
    t.emitlocal(store, a, "a");
    if (kind != 'J') {
        t.emitlocal(load, a, "a is NaN when it is not equal to itself");
        t.emitlocal(load, a, "");
        t.emit(cmpl);
        t.emit("ifne", name + "_a");
        t.emitlocal(load, a, "equal values: their bits combined");
        t.emitlocal(load, b, "");
        t.emit(cmpl);
        t.emit("ifeq", name + "_equal");
    }
    t.emitlocal(load, a, max ? "b when a < b (or b is NaN)" : "b when a > b (or b is NaN)");
    t.emitlocal(load, b, "");
    if (max) {
        t.emit(cmpl);
        t.emit("iflt", name + "_b");
    } else {
        t.emit(cmpg);
        t.emit("ifgt", name + "_b");
    }
    t.placelabel(name + "_a");
    t.emitlocal(load, a, "a");
    t.emit("goto", name + "_end");
    t.placelabel(name + "_b");
    t.emitlocal(load, b, "b");
    if (kind != 'J') {
        t.emit("goto", name + "_end");
        t.placelabel(name + "_equal");
        t.emitlocal(wide ? "lload" : "iload", a, max ? "a & b: 0.0 of 0.0 and -0.0" : "a | b: -0.0 of 0.0 and -0.0");
        t.emitlocal(wide ? "lload" : "iload", b, "");
        t.emit(wide ? (max ? "land" : "lor") : (max ? "iand" : "ior"));
    }
    leave(t, locals, name + "_end");
}

const Routine minlong{"Math.min of longs", "MathMinJ", 20, 32, minmaxbody<'J', false>};
const Routine maxlong{"Math.max of longs", "MathMaxJ", 20, 32, minmaxbody<'J', true>};
const Routine minfloat{"Math.min of floats", "MathMinF", 12, 16, minmaxbody<'F', false>};
const Routine maxfloat{"Math.max of floats", "MathMaxF", 12, 16, minmaxbody<'F', true>};
const Routine mindouble{"Math.min of doubles", "MathMinD", 20, 32, minmaxbody<'D', false>};
const Routine maxdouble{"Math.max of doubles", "MathMaxD", 20, 32, minmaxbody<'D', true>};

// sqrt, correctly rounded, by the bit-by-bit square root of the significand
// in longs. A positive finite x is m * 2^q with m an integer in [2^52, 2^54)
// and q even (a subnormal's fraction shifted up first); sqrt(x) is
// sqrt(m * 2^52) * 2^(q/2 - 26), and the integer root Q = floor(sqrt(m *
// 2^52)), 53 bits, is found one bit at a time from the top: with R = m *
// 2^52 - Q^2 and T = R / 2^i, bit i belongs to Q when 2Q + 2^i <= T. After
// the last bit T is 2R, and sqrt rounds up exactly when R > Q (it never
// lies halfway). The result's bits are Q plus the exponent above the
// significand's top bit, so a Q rounded up to 2^53 carries into the
// exponent. Special values: NaN and negative numbers give NaN, +-0.0 and
// +Infinity themselves.
void sqrtbody(Translator& t, int locals) {
    const int X = locals + 4, T = X + 8, Q2 = T + 8, R = Q2 + 8, S = R + 8, E = S + 8;
    const std::string L = "MathSqrt";
    enter(t, locals);
    t.emitlocal("lstore", X, "x, read as a long: its bits");
    t.emitlocal("lload", X, "x <= 0 as a long: its sign is set, or it is 0.0");
    t.emit("lconst_0");
    t.emit("lcmp");
    t.emit("ifle", L + "_signed");
    t.emitlocal("lload", X, "Infinity and NaN: the exponent all ones");
    constant64(t, EXPONENT64, "");
    t.emit("lcmp");
    t.emit("ifge", L + "_special");
    t.emitlocal("lload", X, "the biased exponent E");
    count(t, 52);
    t.emit("lshr");
    t.emit("l2i");
    t.emitlocal("istore", E, "");
    t.emitlocal("lload", X, "the fraction");
    constant64(t, FRACTION64, "");
    t.emit("land");
    t.emitlocal("lstore", T, "");
    t.emitlocal("iload", E, "a subnormal when E is 0");
    t.emit("iconst_0");
    t.emit("if_icmpne", L + "_normal");
    t.emit("iconst_1", "", "a subnormal: shifted up to m >= 2^52, E counting down from 1");
    t.emitlocal("istore", E, "");
    t.placelabel(L + "_normalize");
    t.emitlocal("lload", T, "");
    constant64(t, IMPLICIT64, "2^52");
    t.emit("lcmp");
    t.emit("ifge", L + "_even");
    t.emitlocal("lload", T, "m doubled");
    t.emit("dup2");
    t.emit("ladd");
    t.emitlocal("lstore", T, "");
    t.emitlocal("iinc", E, "");
    t.lastline().operand += " -1";
    t.emit("goto", L + "_normalize");
    t.placelabel(L + "_normal");
    t.emitlocal("lload", T, "m: the fraction and the top bit 2^52");
    constant64(t, IMPLICIT64, "");
    t.emit("lor");
    t.emitlocal("lstore", T, "");
    t.placelabel(L + "_even");
    t.emitlocal("iload", E, "q = E - 1075 made even: m doubled when E is even");
    t.emit("iconst_1");
    t.emit("iand");
    t.emit("iconst_0");
    t.emit("if_icmpne", L + "_root");
    t.emitlocal("lload", T, "");
    t.emit("dup2");
    t.emit("ladd");
    t.emitlocal("lstore", T, "");
    t.emitlocal("iinc", E, "");
    t.lastline().operand += " -1";
    t.placelabel(L + "_root");
    t.emitlocal("iload", E, "the result's exponent less one: (E + 1023) / 2 - 1");
    t.pushint(1021, "");
    t.emit("iadd");
    count(t, 1);
    t.emit("ishr");
    t.emitlocal("istore", E, "");
    t.emit("lconst_0", "", "2Q = 0; the bit 2^i from 2^52 down; T = m");
    t.emitlocal("lstore", Q2, "");
    constant64(t, IMPLICIT64, "");
    t.emitlocal("lstore", R, "");
    t.placelabel(L + "_bit");
    t.emitlocal("lload", Q2, "s = 2Q + 2^i");
    t.emitlocal("lload", R, "");
    t.emit("ladd");
    t.emitlocal("lstore", S, "");
    t.emitlocal("lload", S, "bit i is Q's when s <= T");
    t.emitlocal("lload", T, "");
    t.emit("lcmp");
    t.emit("ifgt", L + "_next");
    t.emitlocal("lload", T, "T = T - s");
    t.emitlocal("lload", S, "");
    t.emit("lsub");
    t.emitlocal("lstore", T, "");
    t.emitlocal("lload", S, "2Q = s + 2^i");
    t.emitlocal("lload", R, "");
    t.emit("ladd");
    t.emitlocal("lstore", Q2, "");
    t.placelabel(L + "_next");
    t.emitlocal("lload", T, "T doubled, 2^i halved");
    t.emit("dup2");
    t.emit("ladd");
    t.emitlocal("lstore", T, "");
    t.emitlocal("lload", R, "");
    count(t, 1);
    t.emit("lshr");
    t.emit("dup2");
    t.emitlocal("lstore", R, "");
    t.emit("lconst_0");
    t.emit("lcmp");
    t.emit("ifne", L + "_bit");
    t.emitlocal("lload", Q2, "Q");
    count(t, 1);
    t.emit("lshr");
    t.emitlocal("lload", T, "rounded up when R > Q, that is 2R > 2Q");
    t.emitlocal("lload", Q2, "");
    t.emit("lcmp");
    t.emit("ifle", L + "_place");
    t.emit("lconst_1");
    t.emit("ladd");
    t.placelabel(L + "_place");
    t.emitlocal("iload", E, "the exponent above the significand");
    t.emit("i2l");
    count(t, 52);
    t.emit("lshl");
    t.emit("ladd");
    t.emit("goto", L + "_end");
    t.placelabel(L + "_signed");
    t.emitlocal("lload", X, "0.0 and -0.0 are their own roots: x << 1 is 0");
    count(t, 1);
    t.emit("lshl");
    t.emit("lconst_0");
    t.emit("lcmp");
    t.emit("ifeq", L + "_x");
    t.emit("goto", L + "_nan");
    t.placelabel(L + "_special");
    t.emitlocal("lload", X, "Infinity is its own root");
    constant64(t, EXPONENT64, "");
    t.emit("lcmp");
    t.emit("ifeq", L + "_x");
    t.placelabel(L + "_nan");
    constant64(t, NAN64, "NaN");
    t.emit("goto", L + "_end");
    t.placelabel(L + "_x");
    t.emitlocal("lload", X, "x");
    leave(t, locals, L + "_end");
}

const Routine sqrtroutine{"Math.sqrt", "MathSqrt", 48, 40, sqrtbody};

// floor and ceil: x itself when |x| >= 2^52 (an integer already) or
// Infinity, NaN for NaN; otherwise t = (double) (long) x, x truncated, less 1 when t > x
// (floor) or plus 1 when t < x (ceil), with x's sign bit ORed in, so that a
// result of 0 keeps x's sign (floor(-0.0) and ceil(-0.5) are -0.0).
template <bool ceil>
void roundingbody(Translator& t, int locals) {
    const int X = locals + 4, T = X + 8;
    const std::string L = ceil ? "MathCeil" : "MathFloor";
    enter(t, locals);
    t.emitlocal("dstore", X, "x");
    t.emitlocal("lload", X, "x itself when |x| >= 2^52, Infinity or NaN: |x|'s bits against 2^52's");
    constant64(t, MAGNITUDE64, "");
    t.emit("land");
    constant64(t, TWO52, "2^52");
    t.emit("lcmp");
    t.emit("ifge", L + "_x");
    t.emitlocal("dload", X, "t: x truncated");
    t.emit("d2l");
    t.emit("l2d");
    t.emitlocal("dstore", T, "");
    t.emitlocal("dload", T, ceil ? "t + 1 when t < x" : "t - 1 when t > x");
    t.emitlocal("dload", X, "");
    t.emit("dcmpl");
    t.emit(ceil ? "ifge" : "ifle", L + "_sign");
    t.emitlocal("dload", T, "");
    t.emit("dconst_1");
    t.emit(ceil ? "dadd" : "dsub");
    t.emitlocal("dstore", T, "");
    t.placelabel(L + "_sign");
    t.emitlocal("lload", T, "t with x's sign bit");
    t.emitlocal("lload", X, "");
    constant64(t, SIGN64, "");
    t.emit("land");
    t.emit("lor");
    t.emit("goto", L + "_end");
    t.placelabel(L + "_x");
    t.emitlocal("lload", X, "NaN gives NaN");
    constant64(t, MAGNITUDE64, "");
    t.emit("land");
    constant64(t, EXPONENT64, "");
    t.emit("lcmp");
    t.emit("ifgt", L + "_nan");
    t.emitlocal("dload", X, "x");
    t.emit("goto", L + "_end");
    t.placelabel(L + "_nan");
    constant64(t, NAN64, "");
    leave(t, locals, L + "_end");
}

const Routine floorroutine{"Math.floor", "MathFloor", 20, 32, roundingbody<false>};
const Routine ceilroutine{"Math.ceil", "MathCeil", 20, 32, roundingbody<true>};

// round, as Java computes it from the bits: where 2^-64 <= ulp(x) < 1 (the
// shift 1074 - E, or 149 - E for a float, lies in 0..63, or 0..31), r is the
// significand with its sign, r >> shift is floor(2x), and ((r >> shift) + 1)
// >> 1 is floor(x + 1/2). Anything else is an integer already, a value
// below 1/2 in magnitude, an infinity or NaN: x converted, saturating, NaN
// giving 0. The machine's d2l does exactly that; its f2i wraps beyond the
// int range, so the float's limits are tested first.
template <bool isdouble>
void roundbody(Translator& t, int locals) {
    // x's bits as a long, or as an int for a float
    const int size = isdouble ? 8 : 4, X = locals + 4, Rv = X + size, S = Rv + size;
    const std::string L = isdouble ? "MathRoundD" : "MathRoundF";
    const std::string load = isdouble ? "lload" : "iload", store = isdouble ? "lstore" : "istore";
    auto op = [&](const std::string& name) { t.emit((isdouble ? "l" : "i") + name); };
    auto bits = [&](uint64_t b) {
        if (isdouble) constant64(t, b, "");
        else constant32(t, uint32_t(b), "");
    };
    enter(t, locals);
    if (isdouble) t.emitlocal("lstore", X, "x, read as a long: its bits");
    else t.emitlocal("fstore", X, "x");
    t.emitlocal(load, X, isdouble ? "shift = 1074 - E, E the biased exponent" : "shift = 149 - E, E the biased exponent");
    bits(isdouble ? EXPONENT64 : 0x7F800000);
    op("and");
    count(t, isdouble ? 52 : 23);
    op("shr");
    if (isdouble) t.emit("l2i");
    t.pushint(isdouble ? 1074 : 149, "");
    t.emit("swap");
    t.emit("isub");
    t.emitlocal("istore", S, "");
    t.emitlocal("iload", S, isdouble ? "shift in 0..63: shift & -64 is 0" : "shift in 0..31: shift & -32 is 0");
    t.pushint(isdouble ? -64 : -32, "");
    t.emit("iand");
    t.emit("iconst_0");
    t.emit("if_icmpne", L + "_convert");
    t.emitlocal(load, X, "r: the significand with its top bit");
    bits(isdouble ? FRACTION64 : 0x007FFFFF);
    op("and");
    bits(isdouble ? IMPLICIT64 : 0x00800000);
    op("or");
    t.emitlocal(store, Rv, "");
    t.emitlocal(load, X, "negated when x < 0");
    if (isdouble) {
        t.emit("lconst_0");
        t.emit("lcmp");
        t.emit("ifge", L + "_shift");
    } else {
        t.emit("iconst_0");
        t.emit("if_icmpge", L + "_shift");
    }
    t.emitlocal(load, Rv, "");
    op("neg");
    t.emitlocal(store, Rv, "");
    t.placelabel(L + "_shift");
    t.emitlocal(load, Rv, "((r >> shift) + 1) >> 1");
    t.emitlocal("iload", S, "");
    t.emit("i2b");
    op("shr");
    op("const_1");
    op("add");
    count(t, 1);
    op("shr");
    t.emit("goto", L + "_end");
    t.placelabel(L + "_convert");
    if (isdouble) {
        t.emitlocal("dload", X, "(long) x");
        t.emit("d2l");
    } else {
        t.emitlocal("fload", X, "(int) x: Integer.MAX_VALUE from 2^31 up");
        constant32(t, 0x4F000000, "2^31");
        t.emit("fcmpl");
        t.emit("iflt", L + "_low");
        constant32(t, 0x7FFFFFFF, "");
        t.emit("goto", L + "_end");
        t.placelabel(L + "_low");
        t.emitlocal("fload", X, "Integer.MIN_VALUE from -2^31 down");
        constant32(t, 0xCF000000, "-2^31");
        t.emit("fcmpg");
        t.emit("ifgt", L + "_inside");
        constant32(t, 0x80000000, "");
        t.emit("goto", L + "_end");
        t.placelabel(L + "_inside");
        t.emitlocal("fload", X, "inside the int range (NaN gives 0)");
        t.emit("f2i");
    }
    leave(t, locals, L + "_end");
}

const Routine rounddouble{"Math.round of a double", "MathRoundD", 24, 32, roundbody<true>};
const Routine roundfloat{"Math.round of a float", "MathRoundF", 16, 16, roundbody<false>};

// ---- the table of what is supported

struct MathCall {
    const char* name;
    const char* type;
    Emit inline_;            // or
    const Routine* routine;  // one of them
};

const MathCall mathcalls[] = {
    {"abs", "(I)I", absint, nullptr},
    {"abs", "(J)J", abslong, nullptr},
    {"abs", "(F)F", absfloat, nullptr},
    {"abs", "(D)D", absdouble, nullptr},
    {"min", "(II)I", minint, nullptr},
    {"max", "(II)I", maxint, nullptr},
    {"min", "(JJ)J", nullptr, &minlong},
    {"max", "(JJ)J", nullptr, &maxlong},
    {"min", "(FF)F", nullptr, &minfloat},
    {"max", "(FF)F", nullptr, &maxfloat},
    {"min", "(DD)D", nullptr, &mindouble},
    {"max", "(DD)D", nullptr, &maxdouble},
    {"sqrt", "(D)D", nullptr, &sqrtroutine},
    {"floor", "(D)D", nullptr, &floorroutine},
    {"ceil", "(D)D", nullptr, &ceilroutine},
    {"round", "(F)I", nullptr, &roundfloat},
    {"round", "(D)J", nullptr, &rounddouble},
    {"toRadians", "(D)D", toradians, nullptr},
    {"toDegrees", "(D)D", todegrees, nullptr},
};

}  // namespace

const Routine& mathsqrtroutine() { return sqrtroutine; }

void lowermath(Translator& t, const JavaInstruction& ins, std::string_view owner, std::string_view name,
               std::string_view type) {
    const std::string cls = owner == "java/lang/Math" ? "Math" : "StrictMath";
    const std::string shown = std::string(ins.name) + " " + quotable(owner) + "." + quotable(name) + quotable(type);
    const std::string note = std::string(ins.name) + " " + cls + "." + quotable(name) + quotable(type);
    for (const MathCall& c : mathcalls) {
        if (name != c.name || type != c.type) continue;
        if (c.inline_) c.inline_(t, note);
        else t.callroutine(*c.routine, note + ": the translation's routine " + c.routine->name);
        return;
    }
    if (const Routine* r = fdlibmroutine(name, type)) {
        // Their division stops the program where java throws; a handler could
        // not catch it there.
        if (t.catchesdivision && (name == "floorDiv" || name == "floorMod"))
            t.refuse(ins.pc, shown, cls + "." + quotable(name) + " in a program that catches ArithmeticException is");
        t.callroutine(*r, note + ": the translation's routine " + r->name);
        return;
    }
    bool known = fdlibmname(name);
    for (const MathCall& c : mathcalls) known |= name == c.name;
    t.refuse(ins.pc, shown, cls + "." + quotable(name) + (known ? quotable(type) : "") + " is");
}

}  // namespace javatranslation
