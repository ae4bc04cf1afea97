// Formatted text in the Java translation: System.out.printf (and
// PrintStream.format) and String.format with a constant format string.
//
// javac passes the values as an Object[] it builds on the spot (the count,
// anewarray Object, then for each value dup, its index, the value, its
// boxing valueOf, aastore). The translation sees through that pattern: the
// array, the dups, the indexes and the boxing emit nothing, so the values
// simply stay on the operand stack, each as its own primitive (or a
// reference for a String or an object), and the call takes them into a block
// of its own. The format string is parsed here, at translation time, into
// constant text and conversions; each conversion is a call of a routine of
// the String making of javastrings.cpp (Rbegin .. Rfinish), so String.format
// makes a String in the heap, and printf makes the same text past the heap's
// last String, prints it and leaves the heap as it was.
//
// The text is java's in the English (US) locale: the translation has no
// locale of its own, so ',' groups by threes with a comma and '.' is the
// decimal point. A width pads with spaces on the left ('-': on the right,
// '0': with zeros after the sign).
#include <cstring>
#include <functional>
#include <string>
#include <tuple>

#include "javalowering.h"
#include "jvm.h"
#include "opcodes.h"

using namespace classfile;

namespace javatranslation {

namespace {

constexpr int HEAPEND = POOLBASE - LOCALBASE;

// The class file's opcodes this file reads.
constexpr int OP_SIPUSH = 0x11, OP_LDC_W = 0x13, OP_AASTORE = 0x53, OP_POP = 0x57, OP_DUP = 0x59;
constexpr int OP_INVOKESPECIAL = 0xB7, OP_INVOKESTATIC = 0xB8, OP_INVOKEINTERFACE = 0xB9, OP_ANEWARRAY = 0xBD;

// The formatting's own words (Translator::formatwords): where the piece
// being padded starts; a number's decimal digits as the digit routine
// leaves them (value = 0.d1d2... * 10^EXP, each digit 0..9 in a unit of
// DIGITS, COUNT of them from the address FIRST); what the decoding of a
// double or float's bits found (its sign, its class: 0 a finite nonzero
// value, 1 zero, 2 infinite, 3 NaN; its significand with the top bit at
// 2^52, its binary exponent and significant bits); and whether the digit
// loop's arithmetic wraps as java's 32-bit shortcut does.
// The routines' variables lie here too, early in the locals area where a
// load is short (the digit routine's first, the most used): those that
// never run while another of them is active share a region. DV: the digit
// routine's, and the decoding's (done before the digits) and the integer
// pieces' routines' (run between conversions); LEAF: the routines that call
// none of these; TOP: the text routines; BIG: the 128-bit digit steps.
constexpr int DV = 0, DIGITVARS = 132;
constexpr int LEAF = DV + DIGITVARS, LEAFBYTES = 28, TOP = LEAF + LEAFBYTES, TOPBYTES = 24;
constexpr int MARK = TOP + TOPBYTES, COUNT = MARK + 4, EXP = MARK + 8, FIRST = MARK + 12, SIGN = MARK + 16,
              KIND = MARK + 20, BINEXP = MARK + 24, SIGBITS = MARK + 28, FRACT = MARK + 32, WRAP = MARK + 40;
constexpr int DIGITS = MARK + 44;
constexpr int DIGITCOUNT = 32;
constexpr int BIG = DIGITS + 2 * DIGITCOUNT, BIGBYTES = 92;
constexpr int WORDS = BIG + BIGBYTES;

int formatword(Translator& t, int which) {
    if (t.formatwords < 0) {
        t.formatwords = t.localsend;
        t.localsend += WORDS;
        if (t.localsend > HEAPEND)
            t.fail("the methods' locals and the formatting's own words take " + std::to_string(t.localsend) +
                   " bytes; the locals area holds " + std::to_string(HEAPEND));
    }
    return t.formatwords + which;
}

std::vector<uint16_t> units(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// ---- machine-code helpers shared by the routines

// The int address on top (an offset from the locals area) as this machine's
// element address: 2 bytes and the index byte 0.
void elementat(Translator& t) {
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2b");
}

// The unit at the address on top becomes an int.
void loadunit(Translator& t, const std::string& note = "") {
    t.emit("i2c", "", note);
    t.emit("iconst_0");
    t.emit("i2b");
    t.emit("caload");
    t.emit("iconst_0");
    t.emit("i2c");
}

void inc(Translator& t, int offset, int by, const std::string& note = "") {
    t.emit(offset > 255 ? "wide iinc" : "iinc", std::to_string(offset) + " " + std::to_string(by), note);
}

// The sign test of the int on top against zero: this machine's single-value
// branches read only a compare's result (its low byte), so a value is
// compared with an int compare.
void ifzero(Translator& t, const char* cond, const std::string& label, const std::string& note = "") {
    t.emit("iconst_0");
    t.emit(std::string("if_icmp") + cond, label, note);
}

struct Vars {
    Translator& t;
    int base;
    void load(int k, const std::string& note = "") const { t.emitlocal("iload", base + k, note); }
    void store(int k, const std::string& note = "") const { t.emitlocal("istore", base + k, note); }
};

// The String-making routines come back 3 bytes past their call when all
// went well, or to the goto after it when the heap is full (javastrings.cpp).
void callmaking(Translator& t, const Routine& r, const std::string& full, const std::string& note = "") {
    t.callroutine(r, note);
    t.emit("goto", full, "the heap is full: OutOfMemoryError");
}

void returnpast(Translator& t, int b) {
    t.emitlocal("iload", b, "back past the goto after the call");
    t.emit("iconst_3");
    t.emit("iadd");
    t.emit("i2c");
    t.emit("ret");
}

void returnfull(Translator& t, int b, const std::string& label) {
    t.placelabel(label);
    t.emitlocal("aload", b + 2, "back to the goto after the call: the heap is full");
    t.emit("ret");
}

int cursor(Translator& t) { return stringmakingword(t, 'c'); }

// ---- the routines

// Moves the units from word 4 up to word 8 (addresses, the end excluded)
// up by word 12 bytes, the last first, so that the ranges may overlap.
void moveupbody(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Vars v{t, b};
    const std::string l = "Rmoveup";
    t.emitlocal("astore", b, "the return address");
    v.store(12, "by how many bytes");
    v.store(8, "the end");
    v.store(4, "the first unit");
    t.placelabel(l + "loop");
    v.load(8);
    v.load(4);
    t.emit("if_icmple", l + "done", "every unit moved");
    inc(t, b + 8, -2, "the last unit not yet moved");
    v.load(8, "goes up");
    v.load(12);
    t.emit("iadd");
    elementat(t);
    v.load(8);
    elementat(t);
    t.emit("caload");
    t.emit("castore");
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    t.emitlocal("aload", b, "");
    t.emit("ret");
}

const Routine moveup{"formatting: units moved up", "Rmoveup", 0, 8, moveupbody};

// `count` copies of the char on top appended (word 4 the char, word 8 the count).
void appendcopies(Translator& t, const Vars& v, const std::string& l, const std::string& full) {
    t.placelabel(l);
    v.load(8);
    ifzero(t, "le", l + "done");
    v.load(4);
    callmaking(t, stringmaking('c'), full);
    inc(t, v.base + 8, -1);
    t.emit("goto", l);
    t.placelabel(l + "done");
}

// A width: the piece from the mark to the cursor padded to `width` units
// with spaces on the left (mode 0), on the right (1), or with zeros after
// its sign (2; spaces for NaN and Infinity, as java).
void padbody(Translator& t, int) {
    const int b = formatword(t, DV);
    Vars v{t, b};
    const std::string l = "Rpad";
    const int mark = formatword(t, MARK);
    keepreturnaddress(t, b);
    v.store(12, "the mode");
    t.emitlocal("iload", cursor(t), "the piece's length: (cursor - mark) / 2");
    t.emitlocal("iload", mark, "");
    t.emit("isub");
    t.emit("iconst_1");
    t.emit("i2b");
    t.emit("ishr");
    t.emit("isub", "", "width - length: the padding");
    t.emit("dup");
    v.store(8, "the padding");
    ifzero(t, "le", l + "done", "wide enough already");
    t.emitlocal("iload", cursor(t), "the end of the piece");
    v.store(16);
    t.emitlocal("iload", mark, "where the padding goes");
    v.store(20);
    t.emit("sipush", "32", "' '");
    v.store(4, "padded with spaces");
    v.load(8);
    t.emit("dup", "", "its bytes");
    t.emit("iadd");
    v.store(24);
    v.load(12);
    t.emit("iconst_1");
    t.emit("if_icmpne", l + "room");
    appendcopies(t, v, l + "right", l + "full");
    t.emit("goto", l + "done");
    t.placelabel(l + "room");
    appendcopies(t, v, l + "make", l + "full");
    v.load(12);
    ifzero(t, "eq", l + "move");
    for (int sign : {'-', '+', ' '}) {
        v.load(20, sign == '-' ? "zeros: after a sign" : "");
        loadunit(t);
        t.emit("sipush", std::to_string(sign), sign == '-' ? "'-'" : sign == '+' ? "'+'" : "' '");
        t.emit("if_icmpeq", l + "signed");
    }
    t.emit("goto", l + "digit");
    t.placelabel(l + "signed");
    inc(t, b + 20, 2);
    t.placelabel(l + "digit");
    v.load(20);
    loadunit(t);
    t.emit("sipush", "57", "'9': a digit follows, not NaN or Infinity");
    t.emit("if_icmpgt", l + "nozeros");
    t.emit("sipush", "48", "'0'");
    v.store(4);
    t.emit("goto", l + "move");
    t.placelabel(l + "nozeros");
    t.emitlocal("iload", mark, "spaces, before the sign");
    v.store(20);
    t.placelabel(l + "move");
    v.load(20, "the piece moves up past the padding");
    v.load(16);
    v.load(24);
    t.callroutine(moveup);
    t.placelabel(l + "fill");
    v.load(24);
    ifzero(t, "le", l + "done");
    inc(t, b + 24, -2);
    v.load(20, "a pad unit");
    v.load(24);
    t.emit("iadd");
    elementat(t);
    v.load(4);
    t.emit("i2c");
    t.emit("castore");
    t.emit("goto", l + "fill");
    t.placelabel(l + "done");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine padroutine{"formatting: a width", "Rpad", 0, 40, padbody};

bool digitcheck(Translator& t, const Vars& v, int word, const std::string& notdigit) {
    v.load(word);
    loadunit(t);
    t.emit("dup");
    t.emit("sipush", "48");
    t.emit("if_icmplt", notdigit + "pop");
    t.emit("sipush", "57");
    t.emit("if_icmpgt", notdigit);
    return true;
}

// The ',' flag: the integer digits of the piece from the mark grouped by
// threes with commas (the English locale's grouping).
void groupbody(Translator& t, int) {
    const int b = formatword(t, DV);
    Vars v{t, b};
    const std::string l = "Rgroup";
    const int mark = formatword(t, MARK);
    keepreturnaddress(t, b);
    t.emitlocal("iload", mark, "the first digit: after a '-'");
    v.store(4);
    v.load(4);
    loadunit(t);
    t.emit("sipush", "45");
    t.emit("if_icmpne", l + "first");
    inc(t, b + 4, 2);
    t.placelabel(l + "first");
    v.load(4);
    v.store(8, "past the last integer digit");
    t.placelabel(l + "scan");
    v.load(8);
    t.emitlocal("iload", cursor(t), "");
    t.emit("if_icmpge", l + "count");
    digitcheck(t, v, 8, l + "count");
    inc(t, b + 8, 2);
    t.emit("goto", l + "scan");
    t.placelabel(l + "countpop");
    t.emit("pop2");
    t.placelabel(l + "count");
    v.load(8, "commas: (digits - 1) / 3");
    v.load(4);
    t.emit("isub");
    t.emit("iconst_1");
    t.emit("i2b");
    t.emit("ishr");
    t.emit("iconst_1");
    t.emit("isub");
    t.emit("iconst_3");
    t.emit("idiv");
    t.emit("dup");
    v.store(16, "the commas");
    ifzero(t, "le", l + "done");
    t.emitlocal("iload", cursor(t), "the end before them");
    v.store(20);
    t.emit("sipush", "44", "','");
    v.store(12);
    v.load(16);
    v.store(24);
    // room for the commas at the end, then what follows the digits moves up
    t.placelabel(l + "room");
    v.load(24);
    ifzero(t, "le", l + "tail");
    v.load(12);
    callmaking(t, stringmaking('c'), l + "full");
    inc(t, b + 24, -1);
    t.emit("goto", l + "room");
    t.placelabel(l + "tail");
    v.load(16);
    t.emit("dup");
    t.emit("iadd");
    v.store(16, "their bytes");
    v.load(8);
    v.load(20);
    v.load(16);
    t.callroutine(moveup);
    // the digits, the last first, each moved up by the commas still before it
    v.load(8);
    v.load(16);
    t.emit("iadd");
    v.store(20, "where the next digit goes, from the end");
    t.emit("iconst_0");
    v.store(24, "digits since a comma");
    t.placelabel(l + "digits");
    v.load(8);
    v.load(4);
    t.emit("if_icmple", l + "done");
    v.load(24);
    t.emit("iconst_3");
    t.emit("if_icmplt", l + "digit");
    inc(t, b + 20, -2, "a comma");
    v.load(20);
    elementat(t);
    v.load(12);
    t.emit("i2c");
    t.emit("castore");
    t.emit("iconst_0");
    v.store(24);
    t.placelabel(l + "digit");
    inc(t, b + 8, -2);
    inc(t, b + 20, -2);
    inc(t, b + 24, 1);
    v.load(20);
    elementat(t);
    v.load(8);
    elementat(t);
    t.emit("caload");
    t.emit("castore");
    t.emit("goto", l + "digits");
    t.placelabel(l + "done");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine grouproutine{"formatting: ',' grouping", "Rgroup", 0, 48, groupbody};

// %x and %X: the long under the int `letters` ('a' - 10 or 'A' - 10) in
// hexadecimal, from its highest nonzero digit (an int comes masked to its
// 32 bits).
void hexbody(Translator& t, int) {
    const int b = formatword(t, DV);
    Vars v{t, b};
    const std::string l = "Rhex";
    keepreturnaddress(t, b);
    v.store(4, "what a digit above 9 adds");
    t.emitlocal("lstore", b + 8, "the value");
    t.emit("sipush", "60");
    v.store(16, "the shift of the highest digit");
    t.placelabel(l + "top");
    v.load(16);
    ifzero(t, "le", l + "digit");
    t.emitlocal("lload", b + 8, "");
    v.load(16);
    t.emit("i2b", "", "a byte count: this machine's shifts take one");
    t.emit("lshr", "", "(the sign it copies in stays above the digit)");
    t.emit("l2i");
    ifzero(t, "ne", l + "digit", "its highest nonzero digit");
    inc(t, b + 16, -4);
    t.emit("goto", l + "top");
    t.placelabel(l + "digit");
    t.emitlocal("lload", b + 8, "");
    v.load(16);
    t.emit("i2b", "", "a byte count: this machine's shifts take one");
    t.emit("lshr", "", "(the sign it copies in stays above the digit)");
    t.emit("l2i");
    t.emit("sipush", "15");
    t.emit("iand");
    t.emit("dup");
    t.emit("sipush", "10");
    t.emit("if_icmplt", l + "decimal");
    v.load(4);
    t.emit("goto", l + "add");
    t.placelabel(l + "decimal");
    t.emit("sipush", "48");
    t.placelabel(l + "add");
    t.emit("iadd");
    callmaking(t, stringmaking('c'), l + "full");
    inc(t, b + 16, -4);
    v.load(16);
    ifzero(t, "ge", l + "digit");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine hexroutine{"formatting: %x", "Rhex", 0, 48, hexbody};

// printf's text: the units made from the String's start to the cursor
// printed, and the heap left as it was (the String is never finished).
void printmadebody(Translator& t, int) {
    const int b = formatword(t, DV);
    Vars v{t, b};
    const std::string l = "Rprintmade";
    t.emitlocal("astore", b, "the return address");
    t.emitlocal("iload", stringmakingword(t, 's'), "the made text's length word");
    t.emit("iconst_4");
    t.emit("iadd");
    v.store(4, "its first unit");
    t.placelabel(l + "loop");
    v.load(4);
    t.emitlocal("iload", cursor(t), "");
    t.emit("if_icmpge", l + "done");
    v.load(4);
    loadunit(t, "the unit");
    t.emitprint('C', 0, false, "printed");
    inc(t, b + 4, 2);
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    t.emitlocal("aload", b, "");
    t.emit("ret");
}

const Routine printmade{"printf's text printed", "Rprintmade", 0, 12, printmadebody};

// ---- a double's and a float's decimal digits, as java's own generator
// (FloatingDecimal of JDK 17) gives them: the same scaled integers, the same
// estimate of the decimal exponent, the same stopping rules and the same
// final rounding as javanumber.cpp, whose C++ this follows step by step.
// This machine has longs, so the integer path and the 64-bit and 32-bit
// shortcuts are here; a value that needs java's big-number path (most
// doubles below 10^-5 or from about 10^17 up with a fraction) stops the
// program, named, rather than print digits java would not.

// What the emitters below share: a routine's block and its labels.
struct Code {
    Translator& t;
    int b;
    std::string l;
    void i(int k) const { t.emitlocal("iload", b + k, ""); }
    void is(int k) const { t.emitlocal("istore", b + k, ""); }
    void j(int k) const { t.emitlocal("lload", b + k, ""); }
    void js(int k) const { t.emitlocal("lstore", b + k, ""); }
    void f(int w) const { t.emitlocal("iload", formatword(t, w), ""); }
    void fs(int w) const { t.emitlocal("istore", formatword(t, w), ""); }
    void e(const char* op, const std::string& operand = "", const std::string& note = "") const { t.emit(op, operand, note); }
    void at(const std::string& name) const { t.placelabel(l + name); }
    void go(const char* op, const std::string& name, const std::string& note = "") const { t.emit(op, l + name, note); }
    void zero(const char* cond, const std::string& name, const std::string& note = "") const { ifzero(t, cond, l + name, note); }
    void n(int64_t v, const std::string& note = "") const { t.pushint(v, note); }
    void ln(int64_t v, const std::string& note = "") const {
        if (v == 0) e("lconst_0", "", note);
        else if (v == 1) e("lconst_1", "", note);
        else t.emitconstant(uint64_t(v), 8, std::to_string(v) + "L", note);
    }
    void dn(double v, const std::string& text) const {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        t.emitconstant(bits, 8, text, "");
    }
    void shift(const char* op) const {
        e("i2b", "", "a byte count: this machine's shifts take one");
        e(op);
    }
    void ret() const {
        t.emitlocal("aload", b, "");
        e("ret");
    }
    // The unit `k` of a table kept as a string constant.
    void table(const std::vector<uint16_t>& units, const std::function<void()>& index, const std::string& note) const {
        t.pushstring(t.stringconstant(units), note);
        index();
        e("dup");
        e("iadd");
        e("iadd");
        e("iconst_4");
        e("iadd");
        loadunit(t);
    }
    // The address of digit k (k on top) becomes that digit's unit address.
    void digitaddress() const {
        e("dup");
        e("iadd");
        f(FIRST);
        e("iadd");
    }
};

// The number of decimal digits of 2^i below its leading one, and about
// log2(5^i): java's tables, kept in the pool as string constants.
const std::vector<uint16_t> insignificanttable = {
    0,  0,  0,  0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  5,  5,  5,  6,  6,
    6,  6,  7,  7,  7,  8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 11, 11, 11, 12, 12, 12, 12,
    13, 13, 13, 14, 14, 14, 15, 15, 15, 15, 16, 16, 16, 17, 17, 17, 18, 18, 18, 19};
const std::vector<uint16_t> n5bitstable = {0,  3,  5,  7,  10, 12, 14, 17, 19, 21, 24, 26, 28, 31,
                                           33, 35, 38, 40, 42, 45, 47, 49, 52, 54, 56, 59, 61};

// 5^k as a long, for the int k under the return address.
void pow5body(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Code c{t, b, "Rpow5"};
    t.emitlocal("astore", b, "the return address");
    c.is(4);
    c.ln(1, "5^0");
    c.at("loop");
    c.i(4);
    c.zero("le", "done");
    c.ln(5);
    c.e("lmul", "", "times 5");
    inc(t, b + 4, -1);
    c.go("goto", "loop");
    c.at("done");
    c.ret();
}

const Routine pow5routine{"formatting: a power of 5", "Rpow5", 0, 16, pow5body};

// The long under the return address, wrapped to an int and back when the
// digit loop takes java's 32-bit shortcut (whose comparisons rely on it).
void wrapbody(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Code c{t, b, "Rwrap"};
    t.emitlocal("astore", b, "the return address");
    c.js(4);
    c.j(4);
    c.f(WRAP);
    c.zero("eq", "done", "the 64-bit shortcut: as it is");
    c.e("l2i", "", "the 32-bit one: wrapped as java's int");
    c.e("i2l");
    c.at("done");
    c.ret();
}

const Routine wraproutine{"formatting: the 32-bit shortcut's wrap", "Rwrap", 0, 16, wrapbody};

// The bits of a double (kind 0) or of a float (kind 1, its 32 bits in a
// long) into the words SIGN, KIND, FRACT, BINEXP and SIGBITS.
void decodebody(Translator& t, int) {
    const int b = formatword(t, DV);
    Code c{t, b, "Rdecode"};
    t.emitlocal("astore", b, "the return address");
    c.is(4);
    c.js(8);
    // each format's numbers: the sign's bit, the exponent's first bit, its
    // largest value, its bias, a normal value's significant bits, and how
    // far a float's significand moves up to a double's place
    c.i(4);
    c.zero("ne", "float");
    for (int v : {63, 52, 0x7FF, 1023, 53, 0}) c.n(v);
    c.go("goto", "split");
    c.at("float");
    for (int v : {31, 23, 0xFF, 127, 24, 29}) c.n(v);
    c.at("split");
    for (int k : {36, 32, 28, 24, 20, 48}) c.is(k);
    c.j(8);
    c.i(48);
    c.shift("lshr");
    c.e("l2i");
    c.e("iconst_1");
    c.e("iand");
    c.fs(SIGN);
    c.j(8);
    c.i(20);
    c.shift("lshr");
    c.e("l2i");
    c.i(24);
    c.e("iand");
    c.is(16);  // the exponent field
    c.j(8);
    c.e("lconst_1");
    c.i(20);
    c.shift("lshl");
    c.e("lconst_1");
    c.e("lsub");
    c.e("land", "", "the significand's field");
    c.i(36);
    c.shift("lshl");
    c.js(40);
    c.i(16);
    c.i(24);
    c.go("if_icmpne", "finite");
    c.j(40);
    c.e("lconst_0");
    c.e("lcmp");
    c.go("ifeq", "infinite");
    c.n(3, "NaN");
    c.fs(KIND);
    c.ret();
    c.at("infinite");
    c.n(2, "infinite");
    c.fs(KIND);
    c.ret();
    c.at("finite");
    c.i(16);
    c.zero("ne", "normal");
    c.j(40);
    c.e("lconst_0");
    c.e("lcmp");
    c.go("ifne", "subnormal");
    c.n(1, "zero");
    c.fs(KIND);
    c.ret();
    c.at("subnormal");
    c.e("iconst_0");
    c.is(44);
    c.at("lead");
    c.j(40);
    c.i(44);
    c.shift("lshl");
    c.e("lconst_0");
    c.e("lcmp");
    c.go("iflt", "normalize", "its leading zeros counted");
    inc(t, b + 44, 1);
    c.go("goto", "lead");
    c.at("normalize");
    c.j(40);
    c.i(44);
    c.n(11);
    c.e("isub");
    c.shift("lshl");
    c.js(40);
    c.e("iconst_1");
    c.i(44);
    c.n(11);
    c.e("isub");
    c.e("isub");
    c.is(16);
    c.n(64);
    c.i(44);
    c.e("isub");
    c.i(36);
    c.e("isub");
    c.fs(SIGBITS);
    c.go("goto", "done");
    c.at("normal");
    c.j(40);
    c.ln(int64_t(1) << 52);
    c.e("lor", "", "the hidden bit");
    c.js(40);
    c.i(32);
    c.fs(SIGBITS);
    c.at("done");
    c.i(16);
    c.i(28);
    c.e("isub");
    c.fs(BINEXP);
    c.j(40);
    t.emitlocal("lstore", formatword(t, FRACT), "");
    c.e("iconst_0");
    c.fs(KIND);
    c.ret();
}

const Routine decoderoutine{"formatting: a double's or float's bits", "Rdecode", 0, 40, decodebody};

// ---- java's big-integer path, on 128-bit integers: a value's B, S, M and
// ten times S as pairs of longs (the high half, then the low half, at an
// address of the locals area), enough for every double from about 10^-20 to
// 10^36 (the rest stops by name). The routines take the addresses of their
// operands, so that one routine serves every one of them.

constexpr int64_t LOW32 = 0xFFFFFFFFll;

// The long at the address in word `word` (plus `plus`) pushed, or stored.
void longat(const Code& c, int word, int plus = 0) {
    c.i(word);
    if (plus) {
        c.n(plus);
        c.e("iadd");
    }
    elementat(c.t);
    c.e("laload");
}

void longto(const Code& c, int word, int plus, const std::function<void()>& value) {
    c.i(word);
    if (plus) {
        c.n(plus);
        c.e("iadd");
    }
    elementat(c.t);
    value();
    c.e("lastore");
}

// x *= k (the address x under the int k, k at most 10).
void mul128body(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Code c{t, b, "Rmul128"};
    t.emitlocal("astore", b, "the return address");
    c.is(4);
    c.is(8);
    longat(c, 8, 8);
    c.n(32);
    c.shift("lshr");
    c.ln(LOW32);
    c.e("land", "", "the low half's upper 32 bits");
    c.i(4);
    c.e("i2l");
    c.e("lmul");
    longat(c, 8, 8);
    c.ln(LOW32);
    c.e("land", "", "and its lower 32 bits, times k");
    c.i(4);
    c.e("i2l");
    c.e("lmul");
    c.n(32);
    c.shift("lshr");
    c.e("ladd");
    c.n(32);
    c.shift("lshr");
    c.js(12);  // the carry into the high half
    longto(c, 8, 0, [&] {
        longat(c, 8);
        c.i(4);
        c.e("i2l");
        c.e("lmul");
        c.j(12);
        c.e("ladd");
    });
    longto(c, 8, 8, [&] {
        longat(c, 8, 8);
        c.i(4);
        c.e("i2l");
        c.e("lmul");
    });
    c.ret();
}

const Routine mul128{"formatting: 128 bits times a digit", "Rmul128", 0, 24, mul128body};

// x <<= n (the address x under the int n), 32 bits at most a time.
void shl128body(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Code c{t, b, "Rshl128"};
    t.emitlocal("astore", b, "the return address");
    c.is(4);
    c.is(8);
    c.at("loop");
    c.i(4);
    c.zero("le", "done");
    c.i(4);
    c.n(32);
    c.go("if_icmple", "some");
    c.n(32);
    c.go("goto", "take");
    c.at("some");
    c.i(4);
    c.at("take");
    c.is(12);  // k bits this time
    longto(c, 8, 0, [&] {
        longat(c, 8);
        c.i(12);
        c.shift("lshl");
        longat(c, 8, 8);
        c.n(64);
        c.i(12);
        c.e("isub");
        c.shift("lshr");
        c.e("lconst_1");
        c.i(12);
        c.shift("lshl");
        c.e("lconst_1");
        c.e("lsub");
        c.e("land", "", "the low half's top k bits");
        c.e("lor");
    });
    longto(c, 8, 8, [&] {
        longat(c, 8, 8);
        c.i(12);
        c.shift("lshl");
    });
    c.i(4);
    c.i(12);
    c.e("isub");
    c.is(4);
    c.go("goto", "loop");
    c.at("done");
    c.ret();
}

const Routine shl128{"formatting: 128 bits shifted", "Rshl128", 0, 24, shl128body};

// The sign of x - y (the addresses x under y), as lcmp gives it: the high
// halves as signed longs (they stay below 2^63), the low ones unsigned.
void cmp128body(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Code c{t, b, "Rcmp128"};
    t.emitlocal("astore", b, "the return address");
    c.is(4);
    c.is(8);
    longat(c, 8);
    longat(c, 4);
    c.e("lcmp");
    c.e("dup");
    c.zero("ne", "done");
    c.e("pop2");
    auto unsignedlow = [&](int word) {
        longat(c, word, 8);
        c.ln(INT64_MIN);
        c.e("lxor", "", "unsigned, as a signed compare sees it");
    };
    unsignedlow(8);
    unsignedlow(4);
    c.e("lcmp");
    c.at("done");
    c.ret();
}

const Routine cmp128{"formatting: 128 bits compared", "Rcmp128", 0, 40, cmp128body};

// x += y (sign 1) or x -= y (sign -1): the address x under y under the sign.
void add128body(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Code c{t, b, "Radd128"};
    t.emitlocal("astore", b, "the return address");
    c.is(4);   // y
    c.is(8);   // x
    c.is(12);  // the sign
    longat(c, 8, 8);
    c.js(16);  // x's low half before
    longto(c, 8, 8, [&] {
        c.j(16);
        longat(c, 4, 8);
        c.i(12);
        c.e("i2l");
        c.e("lmul");
        c.e("ladd");
    });
    // the carry: an unsigned sum below x's low half (a difference above it)
    longat(c, 8, 8);
    c.ln(INT64_MIN);
    c.e("lxor");
    c.j(16);
    c.ln(INT64_MIN);
    c.e("lxor");
    c.e("lcmp");
    c.i(12);
    c.e("imul");
    c.is(24);  // -1: a carry (borrow)
    longto(c, 8, 0, [&] {
        longat(c, 8);
        longat(c, 4);
        c.i(12);
        c.e("i2l");
        c.e("lmul");
        c.e("ladd");
        c.i(24);
        c.zero("ge", "nocarry");
        c.i(12);
        c.e("i2l");
        c.e("ladd");
        c.at("nocarry");
    });
    c.ret();
}

const Routine add128{"formatting: 128 bits added", "Radd128", 0, 40, add128body};

// The digits by java's big-integer steps, from where the digit routine
// found the 64-bit shortcut too small: its variables (at `d`) give the
// powers of 2 and 5 of B, S and M and the exponent, and it reads back low,
// high and the last comparison for its final rounding.
void bigbody(Translator& t, int) {
    const int r = formatword(t, BIG);
    Code c{t, r, "Rbig"};
    const int d = formatword(t, DV);
    constexpr int B = 4, S = 20, M = 36, T = 52, X = 68, Q = 84, N = 88;
    auto dv = [&](int k) { t.emitlocal("iload", d + k, ""); };
    auto dvs = [&](int k) { t.emitlocal("istore", d + k, ""); };
    auto addr = [&](int reg) { c.n(r + reg); };
    auto set = [&](int reg, const std::function<void()>& low) {
        c.e("lconst_0");
        c.js(reg);
        low();
        c.js(reg + 8);
    };
    auto copy = [&](int to, int from) {
        for (int h : {0, 8}) {
            c.j(from + h);
            c.js(to + h);
        }
    };
    auto mul = [&](int reg, int k) {
        addr(reg);
        c.n(k);
        t.callroutine(mul128);
    };
    auto mulpow5 = [&](int reg, int count, const std::string& k) {
        dv(count);
        c.is(N);
        c.at(k);
        c.i(N);
        c.zero("le", k + "done");
        mul(reg, 5);
        inc(t, r + N, -1);
        c.go("goto", k);
        c.at(k + "done");
    };
    auto shl = [&](int reg, const std::function<void()>& count) {
        addr(reg);
        count();
        t.callroutine(shl128);
    };
    auto cmp = [&](int x, int y) {
        addr(x);
        addr(y);
        t.callroutine(cmp128);
    };
    auto add = [&](int x, int y, int sign) {
        c.n(sign);
        addr(x);
        addr(y);
        t.callroutine(add128);
    };
    // q = B / S by subtraction (q is a digit), then B = 10 (B - q S)
    auto quotient = [&](const std::string& k) {
        c.e("iconst_0");
        c.is(Q);
        c.at(k);
        cmp(B, S);
        c.go("iflt", k + "done");
        add(B, S, -1);
        inc(t, r + Q, 1);
        c.go("goto", k);
        c.at(k + "done");
        mul(B, 10);
    };
    // low = B < M, high = B + M >= 10 S (here equality counts as high)
    auto bounds = [&](const std::string& k) {
        c.e("iconst_0");
        dvs(100);
        c.e("iconst_0");
        dvs(104);
        cmp(B, M);
        c.go("ifge", k + "notlow");
        c.e("iconst_1");
        dvs(100);
        c.at(k + "notlow");
        copy(X, B);
        add(X, M, 1);
        cmp(X, T);
        c.go("iflt", k + "nothigh");
        c.e("iconst_1");
        dvs(104);
        c.at(k + "nothigh");
    };
    auto pushdigit = [&] {
        c.f(COUNT);
        c.digitaddress();
        elementat(t);
        c.i(Q);
        c.e("i2c");
        c.e("castore", "", "the digit");
        inc(t, formatword(t, COUNT), 1);
    };

    t.emitlocal("astore", r, "the return address");
    set(S, [&] { c.e("lconst_1"); });
    mulpow5(S, 48, "s5");
    shl(S, [&] { dv(52); });
    copy(T, S);
    mul(T, 10);
    set(M, [&] { c.e("lconst_1"); });
    mulpow5(M, 56, "m5");
    set(B, [&] { t.emitlocal("lload", d + 16, "the significand"); });
    mulpow5(B, 56, "b5");
    shl(B, [&] { dv(44); });
    mul(M, 10);
    shl(M, [&] { dv(60); });
    quotient("q1");
    bounds("first");
    c.i(Q);
    c.zero("ne", "firstdigit");
    dv(104);
    c.zero("ne", "firstdigit");
    inc(t, d + 36, -1);
    c.go("goto", "forced");
    c.at("firstdigit");
    pushdigit();
    c.at("forced");
    dv(4);
    c.zero("eq", "second");
    dv(36);
    c.n(-3);
    c.go("if_icmplt", "second");
    dv(36);
    c.n(8);
    c.go("if_icmplt", "loop");
    c.at("second");
    c.e("iconst_0");
    dvs(100);
    c.e("iconst_0");
    dvs(104);
    c.at("loop");
    dv(100);
    c.zero("ne", "stopped");
    dv(104);
    c.zero("ne", "stopped");
    c.f(COUNT);
    c.n(DIGITCOUNT);
    c.go("if_icmpge", "stopped");
    quotient("q");
    mul(M, 10);
    bounds("next");
    pushdigit();
    c.go("goto", "loop");
    c.at("stopped");
    shl(B, [&] { c.e("iconst_1"); });
    cmp(B, T);
    c.e("i2l");
    t.emitlocal("lstore", d + 112, "how 2B stands to 10 S");
    c.ret();
}

const Routine bigroutine{"formatting: a double's digits on 128 bits", "Rbig", 0, 72, bigbody};

// The digits of the finite nonzero value the words FRACT, BINEXP and
// SIGBITS hold, into DIGITS, COUNT, FIRST and EXP. Under the return address:
// 1 for Double.toString's digits, 0 for Formatter's (which always takes a
// second digit).
void digitsbody(Translator& t, int) {
    const int b = formatword(t, DV);
    Code c{t, b, "Rdigits"};
    auto wrap = [&] { t.callroutine(wraproutine); };
    auto pow5 = [&] { t.callroutine(pow5routine); };
    auto ten = [&] { c.ln(10); };
    auto divrem = [&](const char* op) {
        c.j(64);
        c.j(72);
        c.e(op);
    };
    // q = B / S, B = 10 (B % S), M = 10 M
    auto step = [&] {
        divrem("ldiv");
        c.e("l2i");
        c.is(96);
        divrem("lrem");
        ten();
        c.e("lmul");
        wrap();
        c.js(64);
        c.j(80);
        ten();
        c.e("lmul");
        wrap();
        c.js(80);
    };
    // low = B < M, high = B + M > 10 S
    auto bounds = [&](const std::string& k) {
        c.e("iconst_0");
        c.is(100);
        c.e("iconst_0");
        c.is(104);
        c.j(64);
        c.j(80);
        c.e("lcmp");
        c.go("ifge", k + "notlow");
        c.e("iconst_1");
        c.is(100);
        c.at(k + "notlow");
        c.j(64);
        c.j(80);
        c.e("ladd");
        wrap();
        c.j(88);
        c.e("lcmp");
        c.go("ifle", k + "nothigh");
        c.e("iconst_1");
        c.is(104);
        c.at(k + "nothigh");
    };
    auto pushdigit = [&] {
        c.f(COUNT);
        c.digitaddress();
        elementat(t);
        c.i(96);
        c.e("i2c");
        c.e("castore", "", "the digit");
        inc(t, formatword(t, COUNT), 1);
    };
    auto atleastzero = [&](const std::string& k) {
        c.e("dup");
        c.zero("ge", k);
        c.e("pop2");
        c.e("iconst_0");
        c.at(k);
    };
    auto n5bits = [&](const std::string& k) {  // of the int on top
        c.e("dup");
        c.is(128);
        c.n(27);
        c.go("if_icmpge", k + "big");
        c.table(n5bitstable, [&] { c.i(128); }, "about log2(5^k)");
        c.go("goto", k + "done");
        c.at(k + "big");
        c.i(128);
        c.e("iconst_3");
        c.e("imul");
        c.at(k + "done");
    };

    t.emitlocal("astore", b, "the return address");
    c.is(4);
    t.emitlocal("lload", formatword(t, FRACT), "");
    c.js(16);
    c.f(BINEXP);
    c.is(12);
    c.f(SIGBITS);
    c.is(8);
    c.t.pushint(formatword(t, DIGITS), "the digits' first unit");
    c.fs(FIRST);
    c.e("iconst_0");
    c.fs(COUNT);
    // the significand's trailing zeros, its significant bits, and those below the point
    c.e("iconst_0");
    c.is(24);
    c.at("tail");
    c.j(16);
    c.i(24);
    c.shift("lshr");
    c.e("l2i");
    c.e("iconst_1");
    c.e("iand");
    c.zero("ne", "bits");
    inc(t, b + 24, 1);
    c.go("goto", "tail");
    c.at("bits");
    c.n(53);
    c.i(24);
    c.e("isub");
    c.is(28);
    c.i(28);
    c.i(12);
    c.e("isub");
    c.e("iconst_1");
    c.e("isub");
    atleastzero("tiny");
    c.is(32);
    // an integer below 2^63: its digits directly
    c.i(32);
    c.zero("ne", "hard");
    c.i(12);
    c.n(62);
    c.go("if_icmpgt", "hard");
    c.e("iconst_0");
    c.is(120);
    c.i(12);
    c.i(8);
    c.go("if_icmple", "whole");
    c.table(insignificanttable, [&] {
        c.i(12);
        c.i(8);
        c.e("isub");
        c.e("iconst_1");
        c.e("isub");
    }, "the digits beyond the value's precision");
    c.is(120);
    c.at("whole");
    c.j(16);
    c.i(12);
    c.n(52);
    c.go("if_icmplt", "right");
    c.i(12);
    c.n(52);
    c.e("isub");
    c.shift("lshl");
    c.go("goto", "integer");
    c.at("right");
    c.n(52);
    c.i(12);
    c.e("isub");
    c.shift("lshr");
    c.at("integer");
    c.js(64);
    c.e("iconst_0");
    c.is(36);
    c.i(120);
    c.zero("eq", "last");
    c.i(120);
    pow5();
    c.i(120);
    c.shift("lshl");
    c.js(72);
    divrem("lrem");
    c.js(80);
    divrem("ldiv");
    c.js(64);
    c.i(36);
    c.i(120);
    c.e("iadd");
    c.is(36);
    c.j(80);
    c.j(72);
    c.e("iconst_1");
    c.shift("lshr");
    c.e("lcmp");
    c.go("iflt", "last", "below half: rounded down");
    c.j(64);
    c.e("lconst_1");
    c.e("ladd");
    c.js(64);
    c.at("last");
    // from the last digit back, the trailing zeros dropped
    c.n(formatword(t, DIGITS) + 2 * (DIGITCOUNT - 1));
    c.is(124);
    auto nextdigit = [&] {
        c.j(64);
        ten();
        c.e("lrem");
        c.e("l2i");
        c.is(96);
        c.j(64);
        ten();
        c.e("ldiv");
        c.js(64);
    };
    nextdigit();
    c.at("zeros");
    c.i(96);
    c.zero("ne", "more");
    inc(t, b + 36, 1);
    nextdigit();
    c.go("goto", "zeros");
    auto putdigit = [&] {
        c.i(124);
        elementat(t);
        c.i(96);
        c.e("i2c");
        c.e("castore");
    };
    c.at("more");
    c.j(64);
    c.e("lconst_0");
    c.e("lcmp");
    c.go("ifeq", "first");
    putdigit();
    inc(t, b + 124, -2);
    inc(t, b + 36, 1);
    nextdigit();
    c.go("goto", "more");
    c.at("first");
    putdigit();
    c.i(124);
    c.fs(FIRST);
    c.n(formatword(t, DIGITS) + 2 * DIGITCOUNT);
    c.i(124);
    c.e("isub");
    c.e("iconst_1");
    c.shift("ishr");
    c.fs(COUNT);
    c.i(36);
    c.e("iconst_1");
    c.e("iadd");
    c.fs(EXP);
    c.ret();

    // value = B / S * 10^decexp with 1 <= B / S < 10, M half a unit scaled as B
    c.at("hard");
    c.j(16);
    c.ln((int64_t(1) << 52) - 1);
    c.e("land");
    c.ln(int64_t(1023) << 52);
    c.e("lor", "", "the significand as a double in [1, 2)");
    c.js(72);
    t.emitlocal("dload", b + 72, "");
    c.dn(1.5, "1.5");
    c.e("dsub");
    c.dn(0.289529654, "0.289529654");
    c.e("dmul");
    c.dn(0.176091259, "0.176091259");
    c.e("dadd");
    c.i(12);
    c.e("i2d");
    c.dn(0.301029995663981, "0.301029995663981");
    c.e("dmul");
    c.e("dadd", "", "java's estimate of log10");
    c.e("dup2");
    t.emitlocal("dstore", b + 80, "");
    c.e("d2i");
    c.e("dup");
    c.is(36);
    c.e("i2d");
    t.emitlocal("dload", b + 80, "");
    c.e("dcmpl");
    c.go("ifle", "estimated");
    inc(t, b + 36, -1, "floor, not toward zero");
    c.at("estimated");
    c.i(36);
    c.e("ineg");
    atleastzero("b5");
    c.is(40);
    c.i(40);
    c.i(32);
    c.e("iadd");
    c.i(12);
    c.e("iadd");
    c.is(44);
    c.i(36);
    atleastzero("s5");
    c.is(48);
    c.i(48);
    c.i(32);
    c.e("iadd");
    c.is(52);
    c.i(40);
    c.is(56);
    c.i(44);
    c.i(8);
    c.e("isub");
    c.is(60);
    c.j(16);
    c.i(24);
    c.shift("lshr");
    c.js(16);
    c.i(44);
    c.i(28);
    c.e("isub");
    c.e("iconst_1");
    c.e("iadd");
    c.is(44);
    // the powers of two they have in common taken off
    c.i(44);
    c.i(52);
    c.go("if_icmple", "b2less");
    c.i(52);
    c.go("goto", "common");
    c.at("b2less");
    c.i(44);
    c.at("common");
    c.is(128);
    for (int k : {44, 52, 60}) {
        c.i(k);
        c.i(128);
        c.e("isub");
        c.is(k);
    }
    c.i(28);
    c.e("iconst_1");
    c.go("if_icmpne", "notpower");
    inc(t, b + 60, -1, "at a power of two, M halved");
    c.at("notpower");
    c.i(60);
    c.zero("ge", "mok");
    for (int k : {44, 52}) {
        c.i(k);
        c.i(60);
        c.e("isub");
        c.is(k);
    }
    c.e("iconst_0");
    c.is(60);
    c.at("mok");
    // which shortcut: B's and ten S's bits
    c.i(28);
    c.i(44);
    c.e("iadd");
    c.i(40);
    n5bits("bb");
    c.e("iadd");
    c.is(108);
    c.i(52);
    c.e("iconst_1");
    c.e("iadd");
    c.i(48);
    c.e("iconst_1");
    c.e("iadd");
    n5bits("tb");
    c.e("iadd");
    c.is(128);
    c.i(108);
    c.n(64);
    c.go("if_icmpge", "big");
    c.i(128);
    c.n(64);
    c.go("if_icmpge", "big");
    c.e("iconst_0");
    c.fs(WRAP);
    c.i(108);
    c.n(32);
    c.go("if_icmpge", "scaled");
    c.i(128);
    c.n(32);
    c.go("if_icmpge", "scaled");
    c.e("iconst_1");
    c.fs(WRAP);
    c.at("scaled");
    c.j(16);
    c.i(40);
    pow5();
    c.e("lmul");
    c.i(44);
    c.shift("lshl");
    wrap();
    c.js(64);
    for (auto [five, two, to] : {std::tuple{48, 52, 72}, std::tuple{56, 60, 80}}) {
        c.i(five);
        pow5();
        c.i(two);
        c.shift("lshl");
        wrap();
        c.js(to);
    }
    c.j(72);
    ten();
    c.e("lmul");
    wrap();
    c.js(88);
    // the first digit: a 0 lowers the exponent instead
    step();
    bounds("first");
    c.i(96);
    c.zero("ne", "firstdigit");
    c.i(104);
    c.zero("ne", "firstdigit");
    inc(t, b + 36, -1);
    c.go("goto", "forced");
    c.at("firstdigit");
    pushdigit();
    c.at("forced");
    c.i(4);
    c.zero("eq", "second");
    c.i(36);
    c.n(-3);
    c.go("if_icmplt", "second");
    c.i(36);
    c.n(8);
    c.go("if_icmplt", "loop");
    c.at("second");
    c.e("iconst_0", "", "a second digit taken whatever the bounds");
    c.is(100);
    c.e("iconst_0");
    c.is(104);
    c.at("loop");
    c.i(100);
    c.zero("ne", "stopped");
    c.i(104);
    c.zero("ne", "stopped");
    c.f(COUNT);
    c.n(DIGITCOUNT);
    c.go("if_icmpge", "stopped");
    step();
    c.j(80);
    c.e("lconst_0");
    c.e("lcmp");
    c.go("ifle", "wrapped");
    bounds("next");
    c.go("goto", "push");
    c.at("wrapped");
    c.e("iconst_1", "", "M wrapped: past B and ten S");
    c.is(100);
    c.e("iconst_1");
    c.is(104);
    c.at("push");
    pushdigit();
    c.go("goto", "loop");
    c.at("stopped");
    c.j(64);
    c.e("iconst_1");
    c.shift("lshl");
    wrap();
    c.j(88);
    c.e("lsub");
    wrap();
    c.js(112);
    c.at("rounding");
    c.i(36);
    c.e("iconst_1");
    c.e("iadd");
    c.fs(EXP);
    // the last digit rounds by where the loop stopped
    c.i(104);
    c.zero("eq", "end");
    c.i(100);
    c.zero("eq", "up");
    c.j(112);
    c.e("lconst_0");
    c.e("lcmp");
    c.go("ifgt", "up");
    c.j(112);
    c.e("lconst_0");
    c.e("lcmp");
    c.go("ifne", "end");
    c.f(COUNT);
    c.e("iconst_1");
    c.e("isub");
    c.digitaddress();
    loadunit(t);
    c.e("iconst_1");
    c.e("iand");
    c.zero("eq", "end", "a tie: to the even digit");
    c.at("up");
    c.f(COUNT);
    c.e("iconst_1");
    c.e("isub");
    c.e("dup");
    c.e("dup");
    c.e("iadd");
    c.f(FIRST);
    c.e("iadd");
    c.is(124);
    c.e("pop2");
    c.at("nine");
    c.i(124);
    loadunit(t);
    c.n(9);
    c.go("if_icmpne", "bump");
    c.i(124);
    c.f(FIRST);
    c.go("if_icmple", "carry");
    c.i(124);
    elementat(t);
    c.e("iconst_0");
    c.e("i2c");
    c.e("castore");
    inc(t, b + 124, -2);
    c.go("goto", "nine");
    c.at("carry");
    c.f(FIRST);
    elementat(t);
    c.e("iconst_1");
    c.e("i2c");
    c.e("castore", "", "10...0: a place higher");
    inc(t, formatword(t, EXP), 1);
    c.go("goto", "end");
    c.at("bump");
    c.i(124);
    elementat(t);
    c.i(124);
    loadunit(t);
    c.e("iconst_1");
    c.e("iadd");
    c.e("i2c");
    c.e("castore");
    c.at("end");
    c.ret();
    c.at("big");
    c.i(108);
    c.n(120);
    c.go("if_icmpge", "bigstop");
    c.i(128);
    c.n(120);
    c.go("if_icmpge", "bigstop");
    t.callroutine(bigroutine, "java's big-integer steps, on 128 bits");
    c.go("goto", "rounding");
    t.emitstop(c.l + "bigstop",
               {"java.lang.UnsupportedOperationException",
                std::string("the digits of this double need java's big-number arithmetic beyond 128 bits, which jvmstep does not have"), {}},
               "beyond the 64-bit shortcut");
}

const Routine digitsroutine{"formatting: a double's digits", "Rdigits", 0, 48, digitsbody};

// Appends digits from the int `from` up to `to`: a digit k outside 0 ..
// COUNT - 1 is a 0.
void digitsoutbody(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Code c{t, b, "Rdigitsout"};
    keepreturnaddress(t, b);
    c.is(8);
    c.is(4);
    c.at("loop");
    c.i(4);
    c.i(8);
    c.go("if_icmpge", "done");
    c.i(4);
    c.zero("lt", "zero");
    c.i(4);
    c.f(COUNT);
    c.go("if_icmpge", "zero");
    c.i(4);
    c.digitaddress();
    loadunit(t);
    c.go("goto", "add");
    c.at("zero");
    c.e("iconst_0");
    c.at("add");
    c.n('0');
    c.e("iadd");
    callmaking(t, stringmaking('c'), c.l + "full");
    inc(t, b + 4, 1);
    c.go("goto", "loop");
    c.at("done");
    returnpast(t, b);
    returnfull(t, b, c.l + "full");
}

const Routine digitsout{"formatting: digits appended", "Rdigitsout", 0, 36, digitsoutbody};

// Formatter's rounding at digit r (the int under the return address): half
// up, from the digits as the generator left them; the digits from r on
// become zeros (COUNT shrinks), a carry past the first leaves "1" a place up.
void roundbody(Translator& t, int) {
    const int b = formatword(t, LEAF);
    Code c{t, b, "Rround"};
    t.emitlocal("astore", b, "the return address");
    c.is(4);
    c.i(4);
    c.zero("lt", "done", "nothing to round");
    c.i(4);
    c.f(COUNT);
    c.go("if_icmpge", "done");
    c.i(4);
    c.digitaddress();
    loadunit(t);
    c.n(5);
    c.go("if_icmplt", "cut", "below 5: cut there");
    c.i(4);
    c.e("iconst_1");
    c.e("isub");
    c.is(8);
    c.at("nines");
    c.i(8);
    c.zero("lt", "carry");
    c.i(8);
    c.digitaddress();
    loadunit(t);
    c.n(9);
    c.go("if_icmpne", "bump");
    inc(t, b + 8, -1);
    c.go("goto", "nines");
    c.at("carry");
    c.f(FIRST);
    elementat(t);
    c.e("iconst_1");
    c.e("i2c");
    c.e("castore");
    c.e("iconst_1");
    c.fs(COUNT);
    inc(t, formatword(t, EXP), 1);
    c.go("goto", "done");
    c.at("bump");
    c.i(8);
    c.digitaddress();
    elementat(t);
    c.i(8);
    c.digitaddress();
    loadunit(t);
    c.e("iconst_1");
    c.e("iadd");
    c.e("i2c");
    c.e("castore");
    c.i(8);
    c.e("iconst_1");
    c.e("iadd");
    c.fs(COUNT);
    c.go("goto", "done");
    c.at("cut");
    c.i(4);
    c.fs(COUNT);
    c.at("done");
    c.ret();
}

const Routine roundroutine{"formatting: rounding half up", "Rround", 0, 12, roundbody};

// Appends the char c.
void ch(const Code& c, int u) {
    c.n(u, std::string("'") + char(u) + "'");
    callmaking(c.t, stringmaking('c'), c.l + "full");
}

// The special values' text, by KIND: zero's (when `zero`), Infinity, NaN;
// then to `back`.
void specials(const Code& c, bool zero) {
    Translator& t = c.t;
    c.f(SIGN);
    c.zero("eq", "unsigned");
    c.f(KIND);
    c.n(3);
    c.go("if_icmpeq", "unsigned", "NaN has no sign");
    ch(c, '-');
    c.at("unsigned");
    c.f(KIND);
    c.n(zero ? 1 : 2);
    c.go("if_icmplt", "finite");
    c.f(KIND);
    c.n(3);
    c.go("if_icmpeq", "nan");
    c.f(KIND);
    c.n(2);
    c.go("if_icmpeq", "infinity");
    t.pushstring(t.stringconstant(units("0.0")), "\"0.0\"");
    c.go("goto", "text");
    c.at("infinity");
    t.pushstring(t.stringconstant(units("Infinity")), "\"Infinity\"");
    c.go("goto", "text");
    c.at("nan");
    t.pushstring(t.stringconstant(units("NaN")), "\"NaN\"");
    c.at("text");
    callmaking(t, stringmaking('s'), c.l + "full");
    c.go("goto", "back");
    c.at("finite");
}

void digitsrange(const Code& c, const std::function<void()>& from, const std::function<void()>& to) {
    from();
    to();
    callmaking(c.t, digitsout, c.l + "full");
}

// Double.toString (kind 0, the double's bits in a long) or Float.toString
// (kind 1, the float's bits in a long) appended, in java's layout: plain
// from 10^-3 up to below 10^7, else d.dddE±n.
void numbertextbody(Translator& t, int b, int kind, const char* label) {
    Code c{t, b, label};
    keepreturnaddress(t, b);
    c.js(8);
    c.j(8);
    c.n(kind);
    t.callroutine(decoderoutine);
    specials(c, true);
    c.e("iconst_1", "", "Double.toString's digits");
    t.callroutine(digitsroutine);
    auto exp = [&] { c.f(EXP); };
    auto count = [&] { c.f(COUNT); };
    c.f(EXP);
    c.zero("le", "small");
    c.f(EXP);
    c.n(8);
    c.go("if_icmpge", "sci");
    digitsrange(c, [&] { c.e("iconst_0"); }, exp);
    ch(c, '.');
    c.f(COUNT);
    c.f(EXP);
    c.go("if_icmple", "point0");
    digitsrange(c, exp, count);
    c.go("goto", "back");
    c.at("point0");
    ch(c, '0');
    c.go("goto", "back");
    c.at("small");
    c.f(EXP);
    c.n(-3);
    c.go("if_icmple", "sci");
    t.pushstring(t.stringconstant(units("0.")), "\"0.\"");
    callmaking(t, stringmaking('s'), c.l + "full");
    digitsrange(c, exp, count);
    c.go("goto", "back");
    c.at("sci");
    digitsrange(c, [&] { c.e("iconst_0"); }, [&] { c.e("iconst_1"); });
    ch(c, '.');
    c.f(COUNT);
    c.e("iconst_1");
    c.go("if_icmpgt", "more");
    ch(c, '0');
    c.go("goto", "e");
    c.at("more");
    digitsrange(c, [&] { c.e("iconst_1"); }, count);
    c.at("e");
    ch(c, 'E');
    c.f(EXP);
    c.zero("gt", "positive");
    ch(c, '-');
    c.e("iconst_1");
    c.f(EXP);
    c.e("isub");
    c.go("goto", "number");
    c.at("positive");
    c.f(EXP);
    c.e("iconst_1");
    c.e("isub");
    c.at("number");
    c.e("i2l");
    callmaking(t, stringmaking('l'), c.l + "full");
    c.at("back");
    returnpast(t, b);
    returnfull(t, b, c.l + "full");
}

void doubletextbody(Translator& t, int) {
    const int b = formatword(t, TOP);
    t.emitlocal("astore", b + 2, "");
    t.emitlocal("dstore", b + 4, "the double's bits, read back as a long");
    t.emitlocal("lload", b + 4, "");
    t.emitlocal("aload", b + 2, "");
    numbertextbody(t, b, 0, "Rdoubletext");
}

void floattextbody(Translator& t, int) {
    const int b = formatword(t, TOP);
    t.emitlocal("astore", b + 2, "");
    t.emitlocal("fstore", b + 4, "the float's bits, read back as an int");
    t.emitlocal("iload", b + 4, "");
    t.emit("i2l");
    t.emitconstant(0xFFFFFFFFu, 8, "0xFFFFFFFFL", "its 32 bits");
    t.emit("land");
    t.emitlocal("aload", b + 2, "");
    numbertextbody(t, b, 1, "Rfloattext");
}

const Routine doubletextroutine{"String making: a double", "Rdoubletext", 0, 120, doubletextbody};
const Routine floattextroutine{"String making: a float", "Rfloattext", 0, 120, floattextbody};

// %f (the int `sci` 0) and %e (1) of a double at a precision, as java's
// Formatter writes them: the generator's digits rounded half up at the
// precision, then d.ddd or d.ddde±nn.
void formatfloatbody(Translator& t, int) {
    const int b = formatword(t, TOP);
    Code c{t, b, "Rformatfloat"};
    keepreturnaddress(t, b);
    c.is(4);
    c.is(8);
    t.emitlocal("dstore", b + 12, "");
    c.j(12);
    c.e("iconst_0");
    t.callroutine(decoderoutine);
    specials(c, false);
    c.f(KIND);
    c.zero("eq", "digits");
    c.e("iconst_0", "", "zero: no digits, the point after the first place");
    c.fs(COUNT);
    c.e("iconst_1");
    c.fs(EXP);
    c.go("goto", "round");
    c.at("digits");
    c.e("iconst_0", "", "Formatter's digits");
    t.callroutine(digitsroutine);
    c.at("round");
    auto prec = [&] { c.i(8); };
    c.i(4);
    c.zero("eq", "fixed");
    c.i(8);
    c.e("iconst_1");
    c.e("iadd");
    t.callroutine(roundroutine, "rounded to precision + 1 digits");
    digitsrange(c, [&] { c.e("iconst_0"); }, [&] { c.e("iconst_1"); });
    c.i(8);
    c.zero("eq", "e");
    ch(c, '.');
    digitsrange(c, [&] { c.e("iconst_1"); }, [&] {
        c.i(8);
        c.e("iconst_1");
        c.e("iadd");
    });
    c.at("e");
    ch(c, 'e');
    c.f(EXP);
    c.e("iconst_1");
    c.e("isub");
    c.is(20);
    c.i(20);
    c.zero("lt", "negative");
    ch(c, '+');
    c.go("goto", "magnitude");
    c.at("negative");
    ch(c, '-');
    c.i(20);
    c.e("ineg");
    c.is(20);
    c.at("magnitude");
    c.i(20);
    c.n(10);
    c.go("if_icmpge", "wide");
    ch(c, '0');
    c.at("wide");
    c.i(20);
    c.e("i2l");
    callmaking(t, stringmaking('l'), c.l + "full");
    c.go("goto", "back");
    c.at("fixed");
    c.f(EXP);
    prec();
    c.e("iadd");
    t.callroutine(roundroutine, "rounded to the precision's place");
    c.f(EXP);
    c.zero("gt", "whole");
    ch(c, '0');
    c.go("goto", "fraction");
    c.at("whole");
    digitsrange(c, [&] { c.e("iconst_0"); }, [&] { c.f(EXP); });
    c.at("fraction");
    c.i(8);
    c.zero("eq", "back");
    ch(c, '.');
    digitsrange(c, [&] { c.f(EXP); }, [&] {
        c.f(EXP);
        c.i(8);
        c.e("iadd");
    });
    c.at("back");
    returnpast(t, b);
    returnfull(t, b, c.l + "full");
}

const Routine formatfloatroutine{"formatting: %f and %e", "Rformatfloat", 0, 140, formatfloatbody};

// ---- the format string

struct Conversion {
    std::vector<uint16_t> text;  // constant text (conv 0)
    char conv = 0;               // d s c b x X f e n %
    bool left = false, zero = false, group = false;
    char sign = 0;  // '+' or ' ': what a value that is not negative starts with
    int width = 0;
    int precision = -1;
    int argindex = 0;  // %2$d: the value it takes (from 1); 0: the next one
    std::string spec;  // as written, for messages
};

const char* typename_(char type) {
    switch (type) {
        case 'I': return "int";
        case 'J': return "long";
        case 'F': return "float";
        case 'D': return "double";
        case 'C': return "char";
        case 'Z': return "boolean";
        case 'B': return "byte";
        case 'S': return "short";
        default: return "String or object";
    }
}

// The format's pieces, or a refusal that names what is not supported.
std::vector<Conversion> parseformat(Translator& t, int pc, const std::string& shown, const std::vector<uint16_t>& f) {
    std::vector<Conversion> out;
    auto text = [&](uint16_t u) {
        if (out.empty() || out.back().conv) out.push_back({});
        out.back().text.push_back(u);
    };
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            text(f[i]);
            continue;
        }
        Conversion c;
        size_t start = i++;
        auto refuse = [&](const std::string& what) {
            std::string spec;
            for (size_t k = start; k < i && k < f.size(); ++k) spec += char(f[k] < 0x80 ? f[k] : '?');
            t.refuse(pc, shown, "the format \"" + quotable(spec) + "\": " + what);
        };
        // an argument index: digits and '$' before the flags
        size_t j = i;
        while (j < f.size() && f[j] >= '0' && f[j] <= '9' && j - i < 4) ++j;
        if (j > i && j < f.size() && f[j] == '$' && f[i] != '0') {
            for (; i < j; ++i) c.argindex = c.argindex * 10 + (f[i] - '0');
            ++i;
        }        for (; i < f.size(); ++i) {
            if (f[i] == '-') c.left = true;
            else if (f[i] == '0') c.zero = true;
            else if (f[i] == ',') c.group = true;
            else if (f[i] == '+' || f[i] == ' ') {
                if (c.sign && c.sign != char(f[i])) {
                    ++i;
                    refuse("'+' and ' ' together (java's IllegalFormatFlagsException) are");
                }
                c.sign = char(f[i]);
            } else if (f[i] == '(' || f[i] == '#') {
                ++i;
                refuse("the flags '(' and '#' are");
            } else break;
        }
        for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
            c.width = c.width * 10 + (f[i] - '0');
            if (c.width > 1000) refuse("widths above 1000 are");
        }
        if (i < f.size() && f[i] == '$') {
            ++i;
            refuse("argument indexes are");
        }
        if (i < f.size() && f[i] == '.') {
            c.precision = 0;
            for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
                c.precision = c.precision * 10 + (f[i] - '0');
                if (c.precision > 100) refuse("precisions above 100 are");
            }
        }
        if (i >= f.size()) refuse("a conversion missing at the end is");
        c.conv = f[i] < 0x80 ? char(f[i]) : '?';
        ++i;
        if (std::string_view("dscbxXfen%").find(c.conv) == std::string_view::npos)
            refuse(std::string("the conversion '") + c.conv + "' is");
        if ((c.left || c.zero) && c.width == 0) refuse("'-' and '0' without a width are");
        if (c.left && c.zero) refuse("'-' and '0' together are");
        if (c.zero && std::string_view("dxXfe").find(c.conv) == std::string_view::npos) refuse("'0' of this conversion is");
        if (c.group && c.conv != 'd' && c.conv != 'f') refuse("',' of this conversion is");
        if (c.sign && std::string_view("dfe").find(c.conv) == std::string_view::npos) refuse("'+' and ' ' of this conversion are");
        if (c.sign && c.group) refuse("'+' or ' ' with ',' is");
        if (c.precision >= 0 && c.conv != 'f' && c.conv != 'e') refuse("a precision of this conversion is");
        if ((c.conv == 'n' || c.conv == '%') && (c.width || c.left || c.zero || c.group)) refuse("flags and a width of %n and %% are");
        for (size_t k = start; k < i; ++k) c.spec += char(f[k]);
        --i;
        out.push_back(c);
    }
    return out;
}

bool isint(char type) { return type == 'I' || type == 'S' || type == 'B'; }

// The '+' or ' ' flag: its unit first when the value kept at `at` is not
// negative, as java writes it: not for NaN, and not for -0.0 (its sign bit
// set; the bits are read from the value's own slot). A type the conversion
// does not take is refused by appendconversion after this.
void signfirst(Translator& t, const Conversion& c, char type, int at, const std::string& skip, const std::string& full) {
    if (type == 'D' || type == 'F') {
        const bool d = type == 'D';
        t.emitlocal(d ? "lload" : "iload", at, c.spec + ": the sign bit");
        if (d) {
            t.emit("lconst_0");
            t.emit("lcmp");
            t.emit("iflt", skip);
        } else {
            t.emit("iconst_0");
            t.emit("if_icmplt", skip);
        }
        t.emitlocal(d ? "dload" : "fload", at, "NaN is unequal to itself");
        t.emitlocal(d ? "dload" : "fload", at, "");
        t.emit(d ? "dcmpl" : "fcmpl");
        t.emit("ifne", skip);
    } else if (isint(type) || type == 'J') {
        t.emitlocal(type == 'J' ? "lload" : "iload", at, c.spec + ": its sign");
        if (type != 'J') t.emit("i2l");
        t.emit("lconst_0");
        t.emit("lcmp");
        t.emit("iflt", skip);
    } else {
        return;
    }
    t.pushint(c.sign, c.sign == '+' ? "'+'" : "' '");
    callmaking(t, stringmaking('c'), full);
    t.placelabel(skip);
}

// The conversion's text appended for the value of `type` that lies in the
// block at `at` (the load emitted here).
void appendconversion(Translator& t, int pc, const std::string& shown, const Conversion& c, char type, int at,
                      const std::string& full) {
    auto refuse = [&] {
        t.refuse(pc, shown, "\"" + quotable(c.spec) + "\" of a " + typename_(type) + " is");
    };
    const char* loads = type == 'J' ? "lload" : type == 'D' ? "dload" : type == 'F' ? "fload" : "iload";
    auto load = [&] { t.emitlocal(loads, at, std::string("the ") + typename_(type) + " for " + c.spec); };
    switch (c.conv) {
        case 'd':
            if (!isint(type) && type != 'J') refuse();
            load();
            if (type != 'J') t.emit("i2l");
            callmaking(t, stringmaking('l'), full);
            if (c.group) callmaking(t, grouproutine, full);
            return;
        case 'x':
        case 'X':
            if (!isint(type) && type != 'J') refuse();
            load();
            if (type != 'J') {
                t.emit("i2l");
                t.emitconstant(0xFFFFFFFFu, 8, "0xFFFFFFFFL", "its 32 bits");
                t.emit("land");
            }
            t.pushint((c.conv == 'x' ? 'a' : 'A') - 10, "");
            callmaking(t, hexroutine, full);
            return;
        case 'c':
            if (type != 'C' && !isint(type)) refuse();
            load();
            callmaking(t, stringmaking('c'), full);
            return;
        case 'b':
            if (type == 'Z') {
                load();
                callmaking(t, stringmaking('z'), full);
            } else if (type == 'L') {
                load();  // null is false, anything else true
                callmaking(t, stringmaking('z'), full);
            } else {
                t.pushstring(t.stringconstant(units("true")), "a boxed value is true");
                callmaking(t, stringmaking('s'), full);
            }
            return;
        case 's':
            load();
            switch (type) {
                case 'L': callmaking(t, stringmaking('s'), full); return;
                case 'C': callmaking(t, stringmaking('c'), full); return;
                case 'Z': callmaking(t, stringmaking('z'), full); return;
                case 'J': callmaking(t, stringmaking('l'), full); return;
                case 'D': callmaking(t, formatdouble(t, 'd'), full); return;
                case 'F': callmaking(t, formatdouble(t, 'F'), full); return;
                default:
                    t.emit("i2l");
                    callmaking(t, stringmaking('l'), full);
                    return;
            }
        case 'f':
        case 'e':
            if (type != 'D' && type != 'F') refuse();
            load();
            if (type == 'F') t.emit("f2d", "", "a float is formatted as the double it widens to");
            t.pushint(c.precision < 0 ? 6 : c.precision, "the precision");
            t.emit(c.conv == 'e' ? "iconst_1" : "iconst_0", "", c.conv == 'e' ? "%e" : "%f");
            callmaking(t, formatdouble(t, 'f'), full);
            if (c.group && c.conv == 'f') callmaking(t, grouproutine, full);
            return;
        default: return;
    }
}

}  // namespace

const Routine& formatdouble(Translator& t, char which) {
    formatword(t, 0);  // taken now, early in the locals area
    return which == 'd' ? doubletextroutine : which == 'F' ? floattextroutine : formatfloatroutine;
}

bool lowerformat(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    const int op = ins.op;
    if (ins.widened) return false;
    auto nextpc = [&](int p) { return p + t.length[size_t(p)]; };
    auto isconstpush = [&](int p) {
        if (p >= int(t.code.size())) return false;
        int o = t.code[size_t(p)];
        return (o >= OP_ICONST_0 && o <= OP_ICONST_5) || o == OP_BIPUSH || o == OP_SIPUSH;
    };
    auto constvalue = [&](int p) {
        int o = t.code[size_t(p)];
        return o == OP_BIPUSH ? t.s1(p + 1) : o == OP_SIPUSH ? t.s2(p + 1) : o - OP_ICONST_0;
    };
    auto isobjectarray = [&](int p) {
        return p < int(t.code.size()) && !t.targets.count(p) && t.code[size_t(p)] == OP_ANEWARRAY &&
               t.cf.classname(t.u2(p + 1)) == "java/lang/Object";
    };
    Translator::FormatArgs* top = t.formatargs.empty() ? nullptr : &t.formatargs.back();

    // ldc "format", the count, anewarray Object: the format kept, nothing pushed.
    if ((op == OP_LDC || op == OP_LDC_W) && (!top || top->phase == 2)) {
        const int index = op == OP_LDC ? t.u1(pc + 1) : t.u2(pc + 1);
        if (index <= 0 || index >= int(t.cf.pool.size()) || t.cf.pool[size_t(index)].tag != String) return false;
        const int n = nextpc(pc);
        if (!isconstpush(n) || t.targets.count(n) || !isobjectarray(nextpc(n))) return false;
        std::vector<uint16_t> u;
        if (!decodeutf8(t.cf.utf8at(t.cf.pool[size_t(index)].a), u)) t.malformed(pc, "a string constant that is not modified UTF-8");
        t.pendingformat = u;
        t.comment(std::string(ins.name) + " \"" + quotable(stringtext(u), 60) + "\": a format, read by the translation");
        return true;
    }
    if (t.pendingformat && isconstpush(pc) && isobjectarray(nextpc(pc))) {
        t.formatcount = constvalue(pc);
        t.comment(std::string(ins.name) + ": the count of the values formatted");
        return true;
    }
    if (op == OP_ANEWARRAY && t.formatcount >= 0) {
        Translator::FormatArgs a;
        a.format = std::move(t.pendingformat);
        t.pendingformat.reset();
        a.count = t.formatcount;
        a.pc = pc;
        t.formatcount = -1;
        if (t.exceptions && t.covered(pc))
            t.refuse(pc, "anewarray java/lang/Object", "formatting inside try is");
        t.formatargs.push_back(std::move(a));
        t.comment("anewarray java/lang/Object: none; the values wait on the stack");
        return true;
    }
    if (op == OP_POP && pc == t.formatpop) {
        t.formatpop = -1;
        t.comment("pop: printf's PrintStream, which was never pushed");
        return true;
    }
    std::string_view owner, name, type;
    const bool invoke = op == OP_INVOKEVIRTUAL || op == OP_INVOKESTATIC || op == OP_INVOKESPECIAL || op == OP_INVOKEINTERFACE;
    if (invoke) t.cf.member(t.u2(pc + 1), owner, name, type);
    const std::string shown = std::string(ins.name) + " " + quotable(owner) + "." + quotable(name) + quotable(type);
    // String.valueOf, Double.toString and Float.toString of a double or float:
    // java's text as a new String
    if (op == OP_INVOKESTATIC && (!top || top->phase == 2) &&
        (((owner == "java/lang/String" && name == "valueOf") ||
          (owner == "java/lang/Double" && name == "toString") || (owner == "java/lang/Float" && name == "toString")) &&
         (type == "(D)Ljava/lang/String;" || type == "(F)Ljava/lang/String;"))) {
        const std::string l = t.label(pc) + "v";
        Translator::Adding added(t, "a double's or float's text as a String");
        const int kept = t.localsend;
        t.localsend += 8;
        if (t.localsend > HEAPEND)
            t.fail("the methods' locals and a number's text take " + std::to_string(t.localsend) + " bytes; the locals area holds " +
                   std::to_string(HEAPEND));
        const bool isfloat = type[1] == 'F';
        t.emitlocal(isfloat ? "fstore" : "dstore", kept, shown + ": the value kept");
        callmaking(t, stringmaking('b'), l + "full", "a new String in the heap");
        t.emitlocal(isfloat ? "fload" : "dload", kept, "");
        callmaking(t, formatdouble(t, isfloat ? 'F' : 'd'), l + "full");
        t.callroutine(stringmaking('f'), "its length word; its reference on the stack");
        t.emit("goto", l + "made");
        {
            Translator::Adding stop(t, "the text's full heap", DebugInfo::AddedKind::check);
            t.emitstop(l + "full", {"java.lang.OutOfMemoryError", std::string("Java heap space"), {}}, "the heap is full: OutOfMemoryError");
        }
        t.placelabel(l + "made");
        return true;
    }
    if (!top) return false;
    if (top->phase == 2) {
        // the value's own code, but for its boxing and the store into the array
        if (op == OP_INVOKESTATIC && name == "valueOf" && nextpc(pc) < int(t.code.size()) &&
            t.code[size_t(nextpc(pc))] == OP_AASTORE && type.size() == owner.size() + 5 && type[0] == '(' &&
            type[2] == ')') {
            static const std::pair<std::string_view, char> boxes[] = {
                {"java/lang/Integer", 'I'}, {"java/lang/Long", 'J'},  {"java/lang/Double", 'D'}, {"java/lang/Float", 'F'},
                {"java/lang/Character", 'C'}, {"java/lang/Boolean", 'Z'}, {"java/lang/Short", 'S'}, {"java/lang/Byte", 'B'}};
            for (auto [box, letter] : boxes)
                if (owner == box && type[1] == letter) {
                    top->boxed = letter;
                    t.comment(shown + ": no box; the " + typename_(letter) + " itself waits");
                    return true;
                }
        }
        if (op == OP_AASTORE) {
            char c = top->boxed ? top->boxed : 'L';
            if (c == 'L' && javaplainarray(t, pc, 0)) t.refuse(pc, "aastore", "formatting an array is");
            top->types.push_back(c);
            top->boxed = 0;
            top->phase = 0;
            t.comment("aastore: none; value " + std::to_string(top->types.size()) + " waits on the stack");
            return true;
        }
        if (invoke && t.exceptions && t.callmaythrow(pc))
            t.refuse(pc, shown, "a call that may throw among printf's or String.format's values is");
        if (t.exceptions && t.catchesdivision && (op == JAVA_IDIV || op == JAVA_IREM || op == JAVA_LDIV || op == JAVA_LREM))
            t.refuse(pc, ins.name, "a division that may throw among printf's or String.format's values is");
        return false;
    }
    if (top->phase == 1) {
        if (!isconstpush(pc) || constvalue(pc) != int(top->types.size()))
            t.refuse(pc, ins.name, "an Object[] filled out of order is");
        top->phase = 2;
        t.comment(std::string(ins.name) + ": the index, not needed");
        return true;
    }
    // phase 0: the next value's dup, or the call
    if (op == OP_DUP && int(top->types.size()) < top->count) {
        top->phase = 1;
        t.comment("dup: none");
        return true;
    }
    const bool printf = op == OP_INVOKEVIRTUAL && owner == "java/io/PrintStream" && (name == "printf" || name == "format") &&
                        type == "(Ljava/lang/String;[Ljava/lang/Object;)Ljava/io/PrintStream;";
    const bool format = op == OP_INVOKESTATIC && owner == "java/lang/String" && name == "format" &&
                        type == "(Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/String;";
    if ((!printf && !format) || int(top->types.size()) != top->count)
        t.refuse(pc, invoke ? shown : std::string(ins.name), "arrays of Object other than the values of printf and String.format are");
    if (!top->format) t.refuse(pc, shown, "a format that is not a constant string is");
    if (printf && t.pendingprints == 0) t.refuse(pc, shown, "printf to anything but System.out is");
    if (printf) {
        const int n = nextpc(pc);
        if (n >= int(t.code.size()) || t.code[size_t(n)] != OP_POP || t.targets.count(n))
            t.refuse(pc, shown, "using the PrintStream printf returns is");
        t.formatpop = n;
    }
    Translator::FormatArgs a = std::move(t.formatargs.back());
    t.formatargs.pop_back();
    std::vector<Conversion> pieces = parseformat(t, pc, shown, *a.format);

    // The values into a block of the call's own, the last on top first; an
    // object becomes its toString() (which may format too, hence the block).
    int bytes = 0;
    std::vector<int> at;
    bool objects = false;
    for (char c : a.types) {
        at.push_back(bytes);
        bytes += c == 'J' || c == 'D' ? 8 : 4;
        objects |= c == 'L';
    }
    if (objects && t.plans[size_t(t.current)].recursive)
        t.refuse(pc, shown, "formatting objects in a method that may recurse is");
    // Without objects nothing runs between the values' stores and their
    // use, so they share the block a concatenation keeps its pieces in.
    int block = t.localsend;
    if (!objects && bytes <= t.concatbytes) block = t.concatblock;
    else if (!objects) {
        t.concatblock = block;
        t.concatbytes = bytes;
        t.localsend += bytes;
    } else
        t.localsend += bytes;
    if (t.localsend > HEAPEND)
        t.fail("the methods' locals and a format's values take " + std::to_string(t.localsend) + " bytes; the locals area holds " +
               std::to_string(HEAPEND));
    const std::string l = t.label(pc) + "f";
    {
        Translator::Adding added(t, printf ? "printf's values kept" : "String.format's values kept");
        t.comment(shown + ": \"" + quotable(stringtext(*a.format), 60) + "\"");
        for (size_t k = a.types.size(); k-- > 0;) {
            const char c = a.types[k];
            if (c == 'L') objecttext(t, l + "text" + std::to_string(k));
            t.emitlocal(c == 'J' ? "lstore" : c == 'D' ? "dstore" : c == 'F' ? "fstore" : "istore", block + at[k],
                        k + 1 == a.types.size() ? "the values kept from " + std::to_string(block) : "");
        }
    }
    Translator::Adding added(t, printf ? "printf's text" : "String.format's String");
    const std::string full = l + "full";
    callmaking(t, stringmaking('b'), full, printf ? "printf's text made past the heap's last String" : "a new String in the heap");
    size_t next = 0;
    for (const Conversion& c : pieces) {
        if (!c.conv) {
            if (c.text.size() == 1) t.pushint(c.text[0], "");
            else t.pushstring(t.stringconstant(c.text), quotable(stringtext(c.text), 40));
            callmaking(t, stringmaking(c.text.size() == 1 ? 'c' : 's'), full);
            continue;
        }
        if (c.conv == 'n' || c.conv == '%') {
            t.pushint(c.conv == 'n' ? '\n' : '%', c.spec);
            callmaking(t, stringmaking('c'), full);
            continue;
        }
        // an argument index takes its value and leaves the next one where it was, as java's
        const size_t which = c.argindex ? size_t(c.argindex - 1) : next++;
        if (which >= a.types.size())
            t.refuse(pc, shown, "a format with more conversions than values (java's MissingFormatArgumentException) is");
        if (c.width) {
            t.emitlocal("iload", cursor(t), c.spec + ": where its text starts");
            t.emitlocal("istore", formatword(t, MARK), "");
        } else if (c.group) {
            t.emitlocal("iload", cursor(t), c.spec + ": where its digits start");
            t.emitlocal("istore", formatword(t, MARK), "");
        }
        if (c.sign) signfirst(t, c, a.types[which], block + at[which], l + "sign" + std::to_string(&c - pieces.data()), full);
        appendconversion(t, pc, shown, c, a.types[which], block + at[which], full);
        if (c.width) {
            t.pushint(c.width, "the width");
            t.pushint(c.left ? 1 : c.zero ? 2 : 0, c.left ? "on the right" : c.zero ? "zeros" : "on the left");
            callmaking(t, padroutine, full);
        }
    }
    if (printf) {
        t.callroutine(printmade, "printed");
        --t.pendingprints;
    } else {
        t.callroutine(stringmaking('f'), "its length word; its reference on the stack");
    }
    t.emit("goto", l + "made");
    {
        Translator::Adding stop(t, "the format's full heap", DebugInfo::AddedKind::check);
        t.emitstop(full, {"java.lang.OutOfMemoryError", std::string("Java heap space"), {}}, "the heap is full: OutOfMemoryError");
    }
    t.placelabel(l + "made");
    return true;
}

}  // namespace javatranslation
