// Character's tests and case mappings, and Integer's and Long's parsing and
// text, in the Java translation: Character.isDigit, isLetter, ...,
// toUpperCase, toLowerCase and getNumericValue read tables of ranges of
// units with one routine; Integer.parseInt and Long.parseLong are one
// routine, Integer.toString, toBinaryString, toHexString (and Long's)
// another. docs/java-library-strings.md lists them with java's rules.
//
// A table is a String constant of the pool: its first unit the way its
// values are read, then rows of three units (the first and last unit of a
// range, and a value), sorted and apart, so that the search stops at the
// first row that starts above the char. The conventions are javastringlib.h's.
#include <cstdint>

#include "javastringlib.h"
#include "jvm.h"

namespace javatranslation {

namespace library {

namespace {

struct Row {
    uint16_t lo, hi;
    int value;
};

// How a table's value is read: the classes' bits tested against a mask, a
// delta added to the char (mod 2^16), a signed delta added (-1 for a char
// outside every range).
enum Reading : uint16_t { TEST = 0, CASE = 1, NUMERIC = 2 };

constexpr int D = DIGIT, U = UPPER, L = LOWER, O = OTHERLETTER, S = SPACE;
// A classes' row whose odd chars have upper and lower swapped (Latin
// Extended-A's pairs).
constexpr int ALTERNATE = 0x80;
// A case row of pairs, its value one of four: the char with its low bit
// cleared (even chars upper, to upper case), set (to lower case), and for
// odd chars upper, (c - 1) | 1 and (c + 1) & ~1.
constexpr int PAIRS = 0x4000;
constexpr int EVENUP = PAIRS, EVENLOW = PAIRS + 1, ODDUP = PAIRS + 2, ODDLOW = PAIRS + 3;

// Java 17's Character for every char up to 255; beyond it, the ranges of
// the scripts a course meets (Greek, Cyrillic, the kana, CJK, Hangul, the
// fullwidth forms) and every space java knows.
const Row CLASSES[] = {
    {9, 13, S},         {28, 32, S},         {'0', '9', D},       {'A', 'Z', U},       {'a', 'z', L},
    {0xAA, 0xAA, L},    {0xB5, 0xB5, L},     {0xBA, 0xBA, L},     {0xC0, 0xD6, U},     {0xD8, 0xDE, U},
    {0xDF, 0xF6, L},    {0xF8, 0xFF, L},
    {0x100, 0x12F, U | ALTERNATE}, {0x130, 0x130, U}, {0x131, 0x131, L}, {0x132, 0x137, U | ALTERNATE},
    {0x138, 0x138, L}, {0x139, 0x148, L | ALTERNATE}, {0x149, 0x149, L}, {0x14A, 0x177, U | ALTERNATE},
    {0x178, 0x178, U}, {0x179, 0x17E, L | ALTERNATE}, {0x17F, 0x17F, L},
    {0x386, 0x386, U},   {0x388, 0x38A, U},   {0x38C, 0x38C, U},
    {0x38E, 0x38F, U},  {0x390, 0x390, L},   {0x391, 0x3A1, U},   {0x3A3, 0x3AB, U},   {0x3AC, 0x3CE, L},
    {0x400, 0x42F, U},  {0x430, 0x45F, L},   {0x660, 0x669, D},   {0x6F0, 0x6F9, D},   {0x966, 0x96F, D},
    {0x1680, 0x1680, S}, {0x2000, 0x2006, S}, {0x2008, 0x200A, S}, {0x2028, 0x2029, S}, {0x205F, 0x205F, S},
    {0x3000, 0x3000, S}, {0x3041, 0x3096, O}, {0x30A1, 0x30FA, O}, {0x4E00, 0x9FFC, O}, {0xAC00, 0xD7A3, O},
    {0xFF10, 0xFF19, D}, {0xFF21, 0xFF3A, U}, {0xFF41, 0xFF5A, L},
};

const Row UPPERS[] = {
    {'a', 'z', -32},     {0xB5, 0xB5, 0x39C - 0xB5}, {0xE0, 0xF6, -32},   {0xF8, 0xFE, -32},
    {0xFF, 0xFF, 0x178 - 0xFF}, {0x100, 0x12F, EVENUP}, {0x131, 0x131, 'I' - 0x131}, {0x132, 0x137, EVENUP},
    {0x139, 0x148, ODDUP}, {0x14A, 0x177, EVENUP}, {0x179, 0x17E, ODDUP}, {0x17F, 0x17F, 'S' - 0x17F},
    {0x3AC, 0x3AC, 0x386 - 0x3AC}, {0x3AD, 0x3AF, 0x388 - 0x3AD},
    {0x3B1, 0x3C1, -32}, {0x3C2, 0x3C2, 1},   {0x3C3, 0x3CB, -32}, {0x3CC, 0x3CC, 0x38C - 0x3CC}, {0x3CD, 0x3CE, 0x38E - 0x3CD},
    {0x430, 0x44F, -32}, {0x450, 0x45F, -80},        {0xFF41, 0xFF5A, -32},
};

const Row LOWERS[] = {
    {'A', 'Z', 32},      {0xC0, 0xD6, 32},   {0xD8, 0xDE, 32},  {0x100, 0x12F, EVENLOW}, {0x130, 0x130, 'i' - 0x130},
    {0x132, 0x137, EVENLOW}, {0x139, 0x148, ODDLOW}, {0x14A, 0x177, EVENLOW}, {0x178, 0x178, 0xFF - 0x178},
    {0x179, 0x17E, ODDLOW},
    {0x386, 0x386, 0x3AC - 0x386}, {0x388, 0x38A, 0x3AD - 0x388}, {0x38C, 0x38C, 0x3CC - 0x38C},
    {0x38E, 0x38F, 0x3CD - 0x38E}, {0x391, 0x3A1, 32},
    {0x3A3, 0x3AB, 32},  {0x400, 0x40F, 80}, {0x410, 0x42F, 32}, {0xFF21, 0xFF3A, 32},
};

const Row NUMERICS[] = {
    {'0', '9', -'0'},         {'A', 'Z', 10 - 'A'},      {'a', 'z', 10 - 'a'},       {0xB2, 0xB3, 2 - 0xB2},
    {0xB9, 0xB9, 1 - 0xB9},   {0xBC, 0xBC, -2 - 0xBC},   {0xBD, 0xBD, -2 - 0xBD},    {0xBE, 0xBE, -2 - 0xBE},
    {0x660, 0x669, -0x660},   {0x6F0, 0x6F9, -0x6F0},    {0x966, 0x96F, -0x966},     {0xFF10, 0xFF19, -0xFF10},
    {0xFF21, 0xFF3A, 10 - 0xFF21}, {0xFF41, 0xFF5A, 10 - 0xFF41},
};

template <size_t n>
std::vector<uint16_t> tableunits(Reading reading, const Row (&rows)[n]) {
    std::vector<uint16_t> u{uint16_t(reading)};
    for (const Row& r : rows) {
        u.push_back(r.lo);
        u.push_back(r.hi);
        u.push_back(uint16_t(r.value));
    }
    return u;
}

// The unit at word k + `at` bytes.
void unitof(const Vars& v, int k, int at) {
    v.load(k);
    if (at) {
        v.t.pushint(at, "");
        v.t.emit("iadd");
    }
    unitat(v.t);
}

// (c, table, mask) -> what the table says of c.
void lookupbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rlookup";
    constexpr int C = 4, T = 8, MASK = 12, READ = 16, END = 20, VAL = 24;
    keepreturnaddress(t, b);
    v.store(MASK);
    v.store(T, "the table");
    v.store(C, "the char");
    unitof(v, T, 4);
    v.store(READ, "how its values are read");
    v.load(T);
    lengthof(t);
    t.emit("dup");
    t.emit("iadd");
    v.load(T);
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    v.store(END);
    v.inc(T, 6, "its first row");
    t.placelabel(l + "row");
    v.load(T);
    v.load(END);
    t.emit("if_icmpge", l + "miss");
    v.load(C);
    unitof(v, T, 0);
    t.emit("if_icmplt", l + "miss", "below the row: in no range");
    v.load(C);
    unitof(v, T, 2);
    t.emit("if_icmple", l + "hit");
    v.inc(T, 6);
    t.emit("goto", l + "row");
    t.placelabel(l + "hit");
    unitof(v, T, 4);
    v.store(VAL, "the row's value");
    v.load(READ);
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "delta");
    v.load(VAL, "an alternating row: an odd char's upper and lower swapped");
    t.pushint(ALTERNATE, "");
    t.emit("iand");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "test");
    v.load(C);
    t.emit("iconst_1");
    t.emit("iand");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "test");
    v.load(VAL);
    t.pushint(UPPER | LOWER, "");
    t.emit("ixor");
    v.store(VAL);
    t.placelabel(l + "test");
    v.load(VAL, "the classes tested");
    v.load(MASK);
    t.emit("iand");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "no");
    t.emit("iconst_1");
    v.back(0);
    t.placelabel(l + "delta");
    v.load(READ);
    t.emit("iconst_1");
    t.emit("if_icmpne", l + "signed");
    // a row of pairs: the case is the char with its low bit set or cleared
    v.load(VAL);
    t.pushint(PAIRS, "");
    t.emit("if_icmplt", l + "add");
    v.load(VAL);
    t.pushint(PAIRS + 3, "");
    t.emit("if_icmpgt", l + "add");
    v.load(VAL);
    t.pushint(PAIRS + 2, "");
    t.emit("if_icmpne", l + "p3");
    v.inc(C, -1, "odd chars upper: (c - 1) | 1");
    t.emit("goto", l + "set");
    t.placelabel(l + "p3");
    v.load(VAL);
    t.pushint(PAIRS + 3, "");
    t.emit("if_icmpne", l + "p0");
    v.inc(C, 1, "odd chars upper: (c + 1) & ~1");
    t.emit("goto", l + "clear");
    t.placelabel(l + "p0");
    v.load(VAL);
    t.pushint(PAIRS, "");
    t.emit("if_icmpeq", l + "clear");
    t.placelabel(l + "set");
    v.load(C);
    t.emit("iconst_1");
    t.emit("ior");
    v.back(0);
    t.placelabel(l + "clear");
    v.load(C);
    t.pushint(-2, "");
    t.emit("iand");
    v.back(0);
    t.placelabel(l + "add");
    v.load(C, "c + delta, mod 2^16");
    v.load(VAL);
    t.emit("iadd");
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2c");
    v.back(0);
    t.placelabel(l + "signed");
    v.load(VAL);
    t.pushint(0x8000, "");
    t.emit("if_icmplt", l + "plus");
    v.load(VAL);
    t.pushint(0x10000, "");
    t.emit("isub");
    v.store(VAL);
    t.placelabel(l + "plus");
    v.load(C);
    v.load(VAL);
    t.emit("iadd");
    v.back(0);
    t.placelabel(l + "miss");
    v.load(READ);
    t.emit("iconst_1");
    t.emit("if_icmpeq", l + "same");
    v.load(READ);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "no");
    t.emit("iconst_m1", "", "no numeric value");
    v.back(0);
    t.placelabel(l + "same");
    v.load(C, "its own case");
    v.back(0);
    t.placelabel(l + "no");
    t.emit("iconst_0");
    v.back(0);
}

const Routine LOOKUP{"Character: a table read", "Rlookup", 28, 40, lookupbody};

// (value, radix, shift) -> its text as a new String: shift 0, signed in the
// radix (10 for one outside 2..36), the digits taken from the value made
// negative so that the most negative needs no case of its own; shift > 0,
// unsigned, shift bits a digit. Stop: the heap full.
void numbertextbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rradixtext";
    constexpr int V = 4, RADIX = 12, SHIFT = 16, LEN = 20, NEG = 24, X = 28, R = 36, Q = 40, MASK = 44, DIG = 52;
    keepreturnaddress(t, b);
    v.store(SHIFT);
    v.store(RADIX);
    v.lstore(V, "the value");
    t.emit("iconst_0");
    v.store(NEG);
    v.load(SHIFT);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "signed");
    t.emit("lconst_1", "", "the mask of the shifted bits: (1 << (64 - shift)) - 1");
    t.pushint(64, "");
    v.load(SHIFT);
    t.emit("isub");
    t.emit("i2b");
    t.emit("lshl");
    t.emit("lconst_1");
    t.emit("lsub");
    v.lstore(MASK);
    t.emit("goto", l + "count0");
    t.placelabel(l + "signed");
    v.load(RADIX);
    t.emit("iconst_2");
    t.emit("if_icmplt", l + "ten");
    v.load(RADIX);
    t.pushint(36, "");
    t.emit("if_icmple", l + "sign");
    t.placelabel(l + "ten");
    t.pushint(10, "a radix outside 2..36 is 10");
    v.store(RADIX);
    t.placelabel(l + "sign");
    v.lload(V);
    t.emit("lconst_0");
    t.emit("lcmp");
    t.emit("iflt", l + "minus");
    v.lload(V);
    t.emit("lneg");
    v.lstore(V, "-x: the digits come from a value at most 0");
    t.emit("goto", l + "count0");
    t.placelabel(l + "minus");
    t.emit("iconst_1");
    v.store(NEG, "a '-' first");
    t.placelabel(l + "count0");
    v.load(NEG);
    v.store(LEN);
    v.lload(V);
    v.lstore(X);
    auto next = [&](const std::string& at) {
        v.load(SHIFT);
        t.emit("iconst_0");
        t.emit("if_icmpeq", l + at + "div");
        v.lload(X);
        v.load(SHIFT);
        t.emit("i2b");
        t.emit("lshr");
        v.lload(MASK);
        t.emit("land");
        t.emit("goto", l + at + "on");
        t.placelabel(l + at + "div");
        v.lload(X);
        v.load(RADIX);
        t.emit("i2l");
        t.emit("ldiv");
        t.placelabel(l + at + "on");
        t.emit("dup2");
        v.lstore(X);
        t.emit("lconst_0");
        t.emit("lcmp");
    };
    t.placelabel(l + "count");
    v.inc(LEN, 1, "a digit more");
    next("c");
    t.emit("ifne", l + "count");
    v.load(LEN, "a new String of them");
    t.emit("iconst_2");
    t.callroutine(arraymaking());
    for (int k = 0; k < 3; ++k) t.emit("goto", l + "full");
    t.emit("dup");
    v.store(R);
    v.load(LEN);
    t.emit("dup");
    t.emit("iadd");
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    v.store(Q, "after its last unit");
    v.lload(V);
    v.lstore(X);
    t.placelabel(l + "write");
    v.inc(Q, -2, "the digit before");
    v.load(SHIFT);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "rem");
    v.lload(X);
    v.load(RADIX);
    t.emit("iconst_1");
    t.emit("isub");
    t.emit("i2l");
    t.emit("land");
    t.emit("l2i");
    t.emit("goto", l + "digit");
    t.placelabel(l + "rem");
    v.lload(X);
    v.load(RADIX);
    t.emit("i2l");
    t.emit("lrem");
    t.emit("l2i");
    t.emit("ineg");
    t.placelabel(l + "digit");
    t.emit("dup");
    v.store(DIG);
    t.pushint(10, "");
    t.emit("if_icmplt", l + "decimal");
    t.pushint('a' - 10 - '0', "a letter: 'a' + d - 10");
    v.load(DIG);
    t.emit("iadd");
    v.store(DIG);
    t.placelabel(l + "decimal");
    v.load(Q);
    address(t);
    v.load(DIG);
    t.pushint('0', "");
    t.emit("iadd");
    t.emit("i2c");
    t.emit("castore");
    next("w");
    t.emit("ifne", l + "write");
    v.load(NEG);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "done");
    v.load(R, "'-' first");
    t.emit("iconst_4");
    t.emit("iadd");
    address(t);
    t.pushint('-', "");
    t.emit("i2c");
    t.emit("castore");
    t.placelabel(l + "done");
    v.load(R, "the new String");
    v.back(1);
    t.placelabel(l + "full");
    v.back(0, "the heap is full");
}

const Routine NUMBERTEXT{"Integer.toString and the like: a number's text", "Rradixtext", 56, 72, numbertextbody};

// (s, radix, kind) -> the long s means (kind 0: an int, kind 1: a long), as
// java's parseInt and parseLong: an optional sign, then digits of the
// radix, the value built negative and checked against overflow before each
// digit. Stops: the heap full, NumberFormatException (the message made).
void parsebody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rparse";
    constexpr int S = 4, RADIX = 8, KIND = 12, N = 16, I = 20, NEG = 24, C = 28, DIG = 32, RES = 36, LIMIT = 44,
                  MULTMIN = 52;
    auto longconst = [&](int64_t x, const std::string& note) { t.emitconstant(uint64_t(x), 8, std::to_string(x), note); };
    keepreturnaddress(t, b);
    v.store(KIND);
    v.store(RADIX);
    v.store(S, "the string");
    v.load(S);
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "s");
    pushtext(t, "Cannot parse null string");
    t.emitlocal("istore", word(t, MESSAGEWORD), "the message");
    v.back(1, "NumberFormatException");
    t.placelabel(l + "s");
    for (int side = 0; side < 2; ++side) {
        v.load(RADIX);
        t.pushint(side ? 36 : 2, "");
        t.emit(side ? "if_icmpgt" : "if_icmplt", l + (side ? "max" : "min"));
    }
    v.load(S);
    lengthof(t);
    v.store(N);
    v.load(N);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "bad", "an empty string");
    t.emit("iconst_0");
    v.store(NEG);
    t.emit("iconst_0");
    v.store(I);
    v.load(KIND);
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "long");
    longconst(-2147483647, "the limit: -Integer.MAX_VALUE");
    t.emit("goto", l + "limit");
    t.placelabel(l + "long");
    longconst(-INT64_MAX, "the limit: -Long.MAX_VALUE");
    t.placelabel(l + "limit");
    v.lstore(LIMIT);
    v.load(S);
    t.emit("iconst_4");
    t.emit("iadd");
    unitat(t);
    v.store(C, "the first char");
    v.load(C);
    t.pushint('0', "");
    t.emit("if_icmpge", l + "digits");
    v.load(C);
    t.pushint('-', "");
    t.emit("if_icmpne", l + "plus");
    t.emit("iconst_1");
    v.store(NEG, "negative: down to MIN_VALUE");
    v.lload(LIMIT);
    t.emit("lconst_1");
    t.emit("lsub");
    v.lstore(LIMIT);
    t.emit("goto", l + "signed");
    t.placelabel(l + "plus");
    v.load(C);
    t.pushint('+', "");
    t.emit("if_icmpne", l + "bad");
    t.placelabel(l + "signed");
    v.load(N);
    t.emit("iconst_1");
    t.emit("if_icmpeq", l + "bad", "a sign alone");
    v.inc(I, 1);
    t.placelabel(l + "digits");
    v.lload(LIMIT);
    v.load(RADIX);
    t.emit("i2l");
    t.emit("ldiv");
    v.lstore(MULTMIN);
    t.emit("lconst_0");
    v.lstore(RES);
    t.placelabel(l + "loop");
    v.load(I);
    v.load(N);
    t.emit("if_icmpge", l + "end");
    v.load(S);
    v.load(I);
    t.emit("dup");
    t.emit("iadd");
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    unitat(t);
    v.store(C);
    // Character.digit of the Latin digits and letters
    const std::pair<int, int> ranges[] = {{'0', '9'}, {'A', 'Z'}, {'a', 'z'}};
    for (const auto& [lo, hi] : ranges) {
        v.load(C);
        t.pushint(lo, "");
        t.emit("if_icmplt", l + "bad");
        v.load(C);
        t.pushint(hi, "");
        t.emit("if_icmple", l + "d" + std::to_string(lo));
    }
    t.emit("goto", l + "bad");
    for (const auto& [lo, hi] : ranges) {
        t.placelabel(l + "d" + std::to_string(lo));
        v.load(C);
        t.pushint(lo == '0' ? '0' : lo - 10, "");
        t.emit("isub");
        v.store(DIG);
        t.emit("goto", l + "digit");
    }
    t.placelabel(l + "digit");
    v.load(DIG);
    v.load(RADIX);
    t.emit("if_icmpge", l + "bad", "not a digit of the radix");
    v.lload(RES);
    v.lload(MULTMIN);
    t.emit("lcmp");
    t.emit("iflt", l + "bad", "overflow");
    v.lload(RES);
    v.load(RADIX);
    t.emit("i2l");
    t.emit("lmul");
    t.emit("dup2");
    v.lstore(RES);
    v.lload(LIMIT);
    v.load(DIG);
    t.emit("i2l");
    t.emit("ladd");
    t.emit("lcmp");
    t.emit("iflt", l + "bad", "overflow");
    v.lload(RES);
    v.load(DIG);
    t.emit("i2l");
    t.emit("lsub");
    v.lstore(RES);
    v.inc(I, 1);
    t.emit("goto", l + "loop");
    t.placelabel(l + "end");
    v.lload(RES);
    v.load(NEG);
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "back");
    t.emit("lneg");
    t.placelabel(l + "back");
    v.back(2);
    t.placelabel(l + "full");
    v.back(0, "the heap is full");
    // java's messages
    auto message = [&](const std::string& label, const std::string& before, const std::string& after) {
        t.placelabel(l + label);
        making(t, 'b', l + "full");
        pushtext(t, before);
        making(t, 's', l + "full");
        v.load(RADIX);
        t.emit("i2l");
        making(t, 'l', l + "full");
        pushtext(t, after);
        making(t, 's', l + "full");
        t.emit("goto", l + "made");
    };
    message("min", "radix ", " less than Character.MIN_RADIX");
    message("max", "radix ", " greater than Character.MAX_RADIX");
    t.placelabel(l + "bad");
    making(t, 'b', l + "full");
    pushtext(t, "For input string: \"");
    making(t, 's', l + "full");
    v.load(S);
    making(t, 's', l + "full");
    t.pushint('"', "");
    making(t, 'c', l + "full");
    v.load(RADIX);
    t.pushint(10, "");
    t.emit("if_icmpeq", l + "made");
    pushtext(t, " under radix ");
    making(t, 's', l + "full");
    v.load(RADIX);
    t.emit("i2l");
    making(t, 'l', l + "full");
    t.placelabel(l + "made");
    making(t, 'f', "");
    t.emitlocal("istore", word(t, MESSAGEWORD), "the message");
    v.back(1, "NumberFormatException");
}

const Routine PARSE{"Integer.parseInt and Long.parseLong", "Rparse", 60, 72, parsebody};

}  // namespace

void charlookup(Translator& t, Table table, int mask) {
    std::vector<uint16_t> u;
    const char* what = "";
    switch (table) {
        case Table::classes: u = tableunits(TEST, CLASSES), what = "Character's classes"; break;
        case Table::upper: u = tableunits(CASE, UPPERS), what = "Character's upper cases"; break;
        case Table::lower: u = tableunits(CASE, LOWERS), what = "Character's lower cases"; break;
        case Table::numeric: u = tableunits(NUMERIC, NUMERICS), what = "Character's numeric values"; break;
    }
    t.pushstring(t.stringconstant(u), std::string("the table of ") + what);
    t.pushint(mask, "");
    t.callroutine(LOOKUP);
}

const Routine& numbertext() { return NUMBERTEXT; }

}  // namespace library

bool lowernumbers(Translator& t, const JavaInstruction& ins, std::string_view owner, std::string_view name,
                  std::string_view type) {
    using namespace library;
    if (owner == "java/lang/Double") return lowerparsedouble(t, ins, name, type);
    const std::string note = "invokestatic " + quotable(owner.substr(owner.rfind('/') + 1)) + "." + quotable(name) + quotable(type);
    const bool integer = owner == "java/lang/Integer", islong = owner == "java/lang/Long";
    auto stops = [&](const Routine& r, const std::vector<Stop>& s) { callwithstops(t, ins, r, s, note); };
    auto text = [&](int radix, int shift) {
        t.needarraywords();
        if (radix) t.pushint(radix, "");
        t.pushint(shift, "");
        stops(NUMBERTEXT, {heapfull()});
    };
    if ((integer && name == "parseInt" && (type == "(Ljava/lang/String;)I" || type == "(Ljava/lang/String;I)I")) ||
        (islong && name == "parseLong" && (type == "(Ljava/lang/String;)J" || type == "(Ljava/lang/String;I)J"))) {
        t.needarraywords();
        if (type.find(";)") != std::string_view::npos) t.pushint(10, note);
        t.pushint(islong ? 1 : 0, "");
        stops(PARSE, {heapfull(), withmessage("java.lang.NumberFormatException")});
        if (integer) t.emit("l2i");
    } else if ((integer && name == "toString" && type == "(I)Ljava/lang/String;") ||
               (islong && name == "toString" && type == "(J)Ljava/lang/String;")) {
        if (integer) t.emit("i2l", "", note);
        text(10, 0);
    } else if ((integer && name == "toString" && type == "(II)Ljava/lang/String;") ||
               (islong && name == "toString" && type == "(JI)Ljava/lang/String;")) {
        if (integer) {
            Translator::Adding a(t, "the int made a long under its radix");
            t.emit("swap", "", note);
            t.emit("i2l");
            t.emit("dup2_x1");
            t.emit("pop2");
            t.emit("pop2");
        }
        text(0, 0);
    } else if ((integer || islong) && (name == "toBinaryString" || name == "toHexString" || name == "toOctalString") &&
               type == (integer ? "(I)Ljava/lang/String;" : "(J)Ljava/lang/String;")) {
        const int shift = name == "toBinaryString" ? 1 : name == "toHexString" ? 4 : 3;
        if (integer) {
            Translator::Adding a(t, "the int's 32 bits as a long");
            t.emit("i2l", "", note);
            t.emitconstant(0xFFFFFFFFu, 8, "0xFFFFFFFFL", "");
            t.emit("land");
        }
        text(1 << shift, shift);
    } else if (integer && name == "compare" && type == "(II)I") {
        Translator::Adding a(t, "Integer.compare: -1, 0 or 1");
        const std::string l = t.label(ins.pc);
        t.emit("dup2", "", note);
        t.emit("if_icmpeq", l + "eq");
        t.emit("if_icmplt", l + "lt");
        t.emit("iconst_1");
        t.emit("goto", l + "on");
        t.placelabel(l + "eq");
        t.emit("pop2");
        t.emit("pop2");
        t.emit("iconst_0");
        t.emit("goto", l + "on");
        t.placelabel(l + "lt");
        t.emit("iconst_m1");
        t.placelabel(l + "on");
    } else if (islong && name == "compare" && type == "(JJ)I") {
        Translator::Adding a(t, "Long.compare");
        t.emit("lcmp", "", note);
    } else if (owner == "java/lang/Character" && name == "compare" && type == "(CC)I") {
        Translator::Adding a(t, "Character.compare: x - y");
        t.emit("isub", "", note);
    } else if ((integer && (name == "max" || name == "min") && type == "(II)I") ||
               (islong && (name == "max" || name == "min") && type == "(JJ)J")) {
        lowermath(t, ins, "java/lang/Math", name, type);
    } else if (owner == "java/lang/Character" && (type == "(C)Z" || type == "(I)Z")) {
        const int mask = name == "isDigit" ? DIGIT : name == "isLetter" ? UPPER | LOWER | OTHERLETTER
                       : name == "isLetterOrDigit" ? DIGIT | UPPER | LOWER | OTHERLETTER : name == "isUpperCase" ? UPPER
                       : name == "isLowerCase" ? LOWER : name == "isWhitespace" ? SPACE : 0;
        if (!mask) return false;
        t.comment(note);
        charlookup(t, Table::classes, mask);
    } else if (owner == "java/lang/Character" && (type == "(C)C" || type == "(I)I") &&
               (name == "toUpperCase" || name == "toLowerCase")) {
        t.comment(note);
        charlookup(t, name == "toUpperCase" ? Table::upper : Table::lower);
    } else if (owner == "java/lang/Character" && name == "getNumericValue" && (type == "(C)I" || type == "(I)I")) {
        t.comment(note);
        charlookup(t, Table::numeric);
    } else if (owner == "java/lang/Character" && name == "toString" && type == "(C)Ljava/lang/String;") {
        return lowerlibrarystatic(t, ins, "java/lang/String", "valueOf", "(C)Ljava/lang/String;");
    } else {
        return false;
    }
    return true;
}

}  // namespace javatranslation
