// Input in the Java translation: java.util.Scanner on System.in.
//
// The program's input is given before the run (jvmstep --input FILE, or
// standard input with --output), so every step stays reproducible: jvmstep
// writes it into the image when it loads it, at the place the debug map's
// `input` names. That place is a block of the pool area after the string
// constants: a 4-byte length word, then room for INPUTBYTES bytes, zero in
// the image (an empty input). `new Scanner(System.in)` is the translation's
// own kind of value for now: the reference of that block, which the program
// keeps and passes like any reference (4 bytes).
//
// Each Scanner method is a routine of the translation's own. They share a
// few words of the locals area (the scanner's words, taken on first use):
// the cursor (the index of the next input byte to read), the token found
// last (its first and one-past-last index), the reference they were given,
// the value a parse made and the String of a number out of range (for its
// exception's message). A token is what Java's Scanner calls one with
// its default delimiter: the bytes between runs of whitespace (tab to
// carriage return, the separators 28 to 31, and the space). An input byte is
// read as an element is: the reference + 4 + index narrowed to 2 bytes, the
// index byte 0, baload, and three zero bytes above it to make an int.
//
// A method that may throw comes back to its return address plus 0 (the
// call's NoSuchElementException stop), 3 (its InputMismatchException stop),
// 6 (OutOfMemoryError: no room in the heap for a String) or, for nextInt and
// nextLong, 9 (InputMismatchException of a number out of range, whose
// message holds the number: a String made for it), or past them to go on,
// as the arrays' routines do (keepreturnaddress). A token that
// does not parse is not consumed, as in Java (the delimiters before it are).
#include <algorithm>
#include <span>
#include <string>

#include "javalowering.h"
#include "jvm.h"

namespace javatranslation {

namespace {

// The most input a program may be given: a few hundred numbers or lines,
// and the rest of the pool area left to the stack (a recursion goes deeper).
constexpr int INPUTBYTES = 1024;

// The scanner's words, from Translator::scannerwords.
constexpr int CURSOR = 0, TSTART = 4, TEND = 8, REF = 12, VALUE = 16, TOKEN = 24, WORDS = 28;

constexpr int HEAPEND = POOLBASE - LOCALBASE;  // the heap ends with the locals area

int words(Translator& t) {
    if (t.scannerwords < 0) {
        t.scannerwords = t.localsend;
        t.localsend += WORDS;
        if (t.localsend > POOLBASE - LOCALBASE)
            t.fail("the methods' locals and the scanner's own words take " + std::to_string(t.localsend) +
                   " bytes; the locals area holds " + std::to_string(POOLBASE - LOCALBASE));
    }
    return t.scannerwords;
}

void wload(Translator& t, int word, const std::string& note = "") { t.emitlocal("iload", words(t) + word, note); }
void wstore(Translator& t, int word, const std::string& note = "") { t.emitlocal("istore", words(t) + word, note); }

void inc(Translator& t, int offset, const std::string& note = "") {
    t.emit(offset > 255 ? "wide iinc" : "iinc", std::to_string(offset) + " 1", note);
}

// The input's length: the word at the reference.
void inputlength(Translator& t, const std::string& note = "") {
    wload(t, REF, note);
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2b");
    t.emit("iaload");
}

// The input byte whose index is on top of the stack, as an int (0 to 255).
void inputbyte(Translator& t, const std::string& note = "") {
    wload(t, REF, note);
    t.emit("iconst_4");
    t.emit("iadd");
    t.emit("iadd");
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2b");
    t.emit("baload");
    t.emit("iconst_0", "", "three zero bytes above it: an int");
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2b");
}

// Goes to `yes` when the int in the local at `c` is a delimiter (Java's
// whitespace of one byte), falls through otherwise.
void whitespace(Translator& t, int c, const std::string& yes, const std::string& no) {
    auto compare = [&](int v, const char* branch, const std::string& to) {
        t.emitlocal("iload", c, "");
        t.pushint(v, "");
        t.emit(branch, to);
    };
    compare(32, "if_icmpeq", yes);
    compare(9, "if_icmplt", no);
    compare(13, "if_icmple", yes);
    compare(28, "if_icmplt", no);
    compare(31, "if_icmple", yes);
    t.placelabel(no);
}

void compareint(Translator& t, int local, int v, const char* branch, const std::string& to, const std::string& note = "") {
    t.emitlocal("iload", local, note);
    t.pushint(v, "");
    t.emit(branch, to);
}

void returnby(Translator& t, int b, int by, const std::string& note) {
    t.emitlocal("iload", b, note);
    if (by) {
        t.pushint(by, "");
        t.emit("iadd");
    }
    t.emit("i2c");
    t.emit("ret");
}

// The input byte at the index in the local p into the local c.
void readbyte(Translator& t, int p, int c, const std::string& note = "") {
    t.emitlocal("iload", p, note);
    inputbyte(t);
    t.emitlocal("istore", c, "");
}

// To `end` when the index in the local p has reached the token's end.
void ifend(Translator& t, int p, const std::string& end, const std::string& note = "") {
    t.emitlocal("iload", p, note);
    wload(t, TEND);
    t.emit("if_icmpge", end);
}

// A sign in the byte c (read at p): '-' sets the local neg, either sign is
// passed over; on at `after` (`plus` is the label of the '+' test).
void signof(Translator& t, int p, int c, int neg, const std::string& plus, const std::string& after) {
    compareint(t, c, '-', "if_icmpne", plus);
    t.emit("iconst_1");
    t.emitlocal("istore", neg, "");
    inc(t, p);
    t.emit("goto", after);
    t.placelabel(plus);
    compareint(t, c, '+', "if_icmpne", after);
    inc(t, p);
    t.placelabel(after);
}

// The end of a routine that returns 1 (falling in here) or 0 (from a
// branch to `zero`), its return address in the local b.
void returnflag(Translator& t, int b, const std::string& zero, const std::string& end) {
    t.emit("iconst_1");
    t.emit("goto", end);
    t.placelabel(zero);
    t.emit("iconst_0");
    t.placelabel(end);
    t.emitlocal("aload", b, "");
    t.emit("ret");
}

// The input byte at the index in the scanner's word `word` into the local
// c, or to `end` when the index is at the input's end.
void wordbyte(Translator& t, int word, int c, const std::string& end, const std::string& note) {
    wload(t, word);
    inputlength(t);
    t.emit("if_icmpge", end, note);
    wload(t, word);
    inputbyte(t);
    t.emitlocal("istore", c, "");
}

// ---- finding a token: leaves 1 (TSTART and TEND set) or 0 (only delimiters left)

void tokenbody(Translator& t, int b) {
    const int C = b + 4;
    const std::string L = "Rtoken";
    t.emitlocal("astore", b, "the return address");
    wload(t, CURSOR, "from the cursor, the delimiters skipped");
    wstore(t, TSTART);
    t.placelabel(L + "_skip");
    wordbyte(t, TSTART, C, L + "_none", "the input's end: no token");
    whitespace(t, C, L + "_skipped", L + "_start");
    wload(t, TSTART, "the token starts here");
    wstore(t, TEND);
    t.placelabel(L + "_scan");
    wordbyte(t, TEND, C, L + "_found", "it ends with the input");
    whitespace(t, C, L + "_found", L + "_in");
    inc(t, words(t) + TEND);
    t.emit("goto", L + "_scan");
    t.placelabel(L + "_skipped");
    inc(t, words(t) + TSTART);
    t.emit("goto", L + "_skip");
    t.placelabel(L + "_found");
    returnflag(t, b, L + "_none", L + "_end");
}

const Routine tokenroutine{"Scanner: the next token", "Rtoken", 8, 24, tokenbody};

// The group rule of Java's numerals in this locale: digits alone, or 1 to 3
// digits and then groups of 3, each after a ','. At a ',' (or at the end of
// the integer part, `atend`), with COUNT digits since the last one.
void grouprule(Translator& t, int count, int grouped, const std::string& L, const std::string& fail, bool atend) {
    const std::string ok = L + (atend ? "_groupsend" : "_groupok"), notfirst = L + (atend ? "_endgroups" : "_notfirst");
    if (atend) {
        compareint(t, grouped, 0, "if_icmpeq", ok, "after a ',', the last group has 3 digits");
        compareint(t, count, 3, "if_icmpne", fail);
        t.placelabel(ok);
        return;
    }
    compareint(t, grouped, 0, "if_icmpne", notfirst, "a ',': the first group has 1 to 3 digits, the others 3");
    compareint(t, count, 1, "if_icmplt", fail);
    compareint(t, count, 3, "if_icmpgt", fail);
    t.emit("goto", ok);
    t.placelabel(notfirst);
    compareint(t, count, 3, "if_icmpne", fail);
    t.placelabel(ok);
    t.emit("iconst_1");
    t.emitlocal("istore", grouped, "");
    t.emit("iconst_0");
    t.emitlocal("istore", count, "");
}

// ---- parsing the token as a long: leaves 1 (VALUE set), 0 (no integer) or 2 (beyond a long)

void parselongbody(Translator& t, int b) {
    const int P = b + 4, C = b + 8, NEG = b + 12, COUNT = b + 16, GROUPED = b + 20, V = b + 24;
    const std::string L = "Rparselong";
    const uint64_t TENTH = uint64_t(-922337203685477580LL);  // Long.MIN_VALUE / 10
    t.emitlocal("astore", b, "the return address");
    wload(t, TSTART, "from the token's start");
    t.emitlocal("istore", P, "");
    t.emit("iconst_0");
    t.emitlocal("istore", NEG, "");
    t.emit("iconst_0");
    t.emitlocal("istore", COUNT, "");
    t.emit("iconst_0");
    t.emitlocal("istore", GROUPED, "");
    t.emit("lconst_0", "", "v, made negative as it grows (the most negative long needs no case of its own)");
    t.emitlocal("lstore", V, "");
    readbyte(t, P, C, "a sign?");
    signof(t, P, C, NEG, L + "_plus", L + "_digits");
    ifend(t, P, L + "_end", "each byte to the token's end");
    readbyte(t, P, C, "");
    compareint(t, C, ',', "if_icmpeq", L + "_comma");
    compareint(t, C, '0', "if_icmplt", L + "_fail", "a digit, or no integer");
    compareint(t, C, '9', "if_icmpgt", L + "_fail");
    t.emitlocal("lload", V, "v * 10 - digit would pass Long.MIN_VALUE?");
    t.emitconstant(TENTH, 8, hex(TENTH, 16), "");
    t.emit("lcmp");
    t.emit("iflt", L + "_over");
    t.emitlocal("lload", V, "");
    t.emitconstant(TENTH, 8, hex(TENTH, 16), "");
    t.emit("lcmp");
    t.emit("ifne", L + "_add");
    compareint(t, C, '8', "if_icmpgt", L + "_over");
    t.placelabel(L + "_add");
    t.emitlocal("lload", V, "v = v * 10 - digit");
    t.emitconstant(10, 8, hex(10, 16), "");
    t.emit("lmul");
    t.emitlocal("iload", C, "");
    t.pushint('0', "");
    t.emit("isub");
    t.emit("i2l");
    t.emit("lsub");
    t.emitlocal("lstore", V, "");
    inc(t, COUNT);
    inc(t, P);
    t.emit("goto", L + "_digits");
    t.placelabel(L + "_comma");
    grouprule(t, COUNT, GROUPED, L, L + "_fail", false);
    inc(t, P);
    t.emit("goto", L + "_digits");
    t.placelabel(L + "_end");
    compareint(t, COUNT, 0, "if_icmpeq", L + "_fail", "no digit at the end: no integer");
    grouprule(t, COUNT, GROUPED, L, L + "_fail", true);
    compareint(t, NEG, 0, "if_icmpne", L + "_negative", "a positive value is -v, so v must not be Long.MIN_VALUE");
    t.emitlocal("lload", V, "");
    t.emitconstant(0x8000000000000000ull, 8, "0x8000000000000000", "");
    t.emit("lcmp");
    t.emit("ifeq", L + "_over");
    t.emitlocal("lload", V, "");
    t.emit("lneg");
    t.emit("goto", L + "_value");
    t.placelabel(L + "_negative");
    t.emitlocal("lload", V, "");
    t.placelabel(L + "_value");
    t.emitlocal("lstore", words(t) + VALUE, "the value");
    t.emit("iconst_1");
    t.emit("goto", L + "_out");
    t.placelabel(L + "_over");
    t.emit("iconst_2", "", "an integer beyond a long");
    t.emit("goto", L + "_out");
    t.placelabel(L + "_fail");
    t.emit("iconst_0", "", "no integer");
    t.placelabel(L + "_out");
    t.emitlocal("aload", b, "");
    t.emit("ret");
}

const Routine parselongroutine{"Scanner: an integer token parsed", "Rparselong", 32, 24, parselongbody};

// Whether the token matches the constant text at P, and nothing more: goes
// to `yes` (P past it) or falls through.
void matchword(Translator& t, int P, int C, const std::string& text, const std::string& L, const std::string& yes) {
    const std::string no = L + "_not" + text;
    t.emitlocal("iload", P, "is the rest \"" + text + "\"?");
    t.pushint(int(text.size()), "");
    t.emit("iadd");
    wload(t, TEND);
    t.emit("if_icmpne", no);
    for (size_t i = 0; i < text.size(); ++i) {
        t.emitlocal("iload", P, "");
        t.pushint(int(i), "");
        t.emit("iadd");
        inputbyte(t);
        t.emitlocal("istore", C, "");
        compareint(t, C, text[i], "if_icmpne", no);
    }
    t.emit("goto", yes);
    t.placelabel(no);
}

// ---- parsing the token as a double: leaves 1 (VALUE set) or 0. The
// digits make an integer m (up to 18 significant digits; later ones are
// dropped) and a power of ten e, and the value is m * 10^e or m / 10^-e.
// With m below 2^53 (15 digits always, 16 mostly) m is exact as a double,
// and with |e| up to 22 so is 10^e, so the one rounding of the
// multiplication or division is Java's correctly rounded result; so it is
// past 10^22 while m can take the extra powers of ten and stay below 2^53.
// Beyond, m's conversion rounds once more, and the power beyond 10^22 is
// applied by further multiplications (divisions) by up to 10^22 each, each
// rounded: the result may then differ from Java's in its last bits.
void parsedoublebody(Translator& t, int b) {
    const int P = b + 4, C = b + 8, NEG = b + 12, COUNT = b + 16, GROUPED = b + 20, DIGITS = b + 24, E = b + 28,
              EV = b + 32, ENEG = b + 36, K = b + 40, M = b + 44, R = b + 52, P10 = b + 60;
    const std::string L = "Rparsedouble";
    const uint64_t LIMIT = 100000000000000000ull;  // 10^17: m below it takes one digit more
    t.emitlocal("astore", b, "the return address");
    wload(t, TSTART, "from the token's start");
    t.emitlocal("istore", P, "");
    for (int local : {NEG, COUNT, GROUPED, DIGITS, E, EV, ENEG}) {
        t.emit("iconst_0");
        t.emitlocal("istore", local, "");
    }
    t.emit("lconst_0", "", "m");
    t.emitlocal("lstore", M, "");
    readbyte(t, P, C, "a sign?");
    signof(t, P, C, NEG, L + "_plus", L + "_words");
    matchword(t, P, C, "NaN", L, L + "_nan");
    matchword(t, P, C, "Infinity", L, L + "_infinity");
    // the integer part
    t.placelabel(L + "_int");
    ifend(t, P, L + "_intend", "the integer part");
    readbyte(t, P, C, "");
    compareint(t, C, ',', "if_icmpeq", L + "_comma");
    compareint(t, C, '.', "if_icmpeq", L + "_intend");
    compareint(t, C, 'e', "if_icmpeq", L + "_intend");
    compareint(t, C, 'E', "if_icmpeq", L + "_intend");
    compareint(t, C, '0', "if_icmplt", L + "_fail");
    compareint(t, C, '9', "if_icmpgt", L + "_fail");
    inc(t, COUNT);
    inc(t, P);
    t.emitlocal("lload", M, "a digit of m, or e one more once m is full");
    t.emitconstant(LIMIT, 8, hex(LIMIT, 16), "");
    t.emit("lcmp");
    t.emit("ifge", L + "_intdrop");
    t.emit("jsr", L + "_digit");
    t.emit("goto", L + "_int");
    t.placelabel(L + "_intdrop");
    inc(t, E);
    inc(t, DIGITS);
    t.emit("goto", L + "_int");
    t.placelabel(L + "_comma");
    grouprule(t, COUNT, GROUPED, L, L + "_fail", false);
    inc(t, P);
    t.emit("goto", L + "_int");
    t.placelabel(L + "_intend");
    grouprule(t, COUNT, GROUPED, L, L + "_fail", true);
    compareint(t, GROUPED, 0, "if_icmpeq", L + "_dot", "a ',' needs digits before it");
    compareint(t, COUNT, 0, "if_icmpeq", L + "_fail");
    t.placelabel(L + "_dot");
    ifend(t, P, L + "_make", "a '.' and the fraction?");
    compareint(t, C, '.', "if_icmpne", L + "_exponent");
    inc(t, P);
    t.placelabel(L + "_fraction");
    ifend(t, P, L + "_make", "");
    readbyte(t, P, C, "");
    compareint(t, C, 'e', "if_icmpeq", L + "_exponent");
    compareint(t, C, 'E', "if_icmpeq", L + "_exponent");
    compareint(t, C, '0', "if_icmplt", L + "_fail");
    compareint(t, C, '9', "if_icmpgt", L + "_fail");
    inc(t, P);
    t.emitlocal("lload", M, "a digit of m and e one less, or dropped once m is full");
    t.emitconstant(LIMIT, 8, hex(LIMIT, 16), "");
    t.emit("lcmp");
    t.emit("ifge", L + "_fracdrop");
    t.emit("jsr", L + "_digit");
    t.emitlocal("iload", E, "");
    t.emit("iconst_1");
    t.emit("isub");
    t.emitlocal("istore", E, "");
    t.emit("goto", L + "_fraction");
    t.placelabel(L + "_fracdrop");
    inc(t, DIGITS);
    t.emit("goto", L + "_fraction");
    // the exponent: 'e' or 'E', a sign, digits (counted up to 9999 at most)
    t.placelabel(L + "_exponent");
    compareint(t, DIGITS, 0, "if_icmpeq", L + "_fail", "an exponent needs digits before it");
    inc(t, P);
    ifend(t, P, L + "_fail", "");
    readbyte(t, P, C, "");
    signof(t, P, C, ENEG, L + "_eplus", L + "_edigits0");
    ifend(t, P, L + "_fail", "at least one digit");
    t.placelabel(L + "_edigits");
    ifend(t, P, L + "_eend", "");
    readbyte(t, P, C, "");
    compareint(t, C, '0', "if_icmplt", L + "_fail");
    compareint(t, C, '9', "if_icmpgt", L + "_fail");
    inc(t, P);
    compareint(t, EV, 9999, "if_icmpgt", L + "_edigits");
    t.emitlocal("iload", EV, "");
    t.pushint(10, "");
    t.emit("imul");
    t.emitlocal("iload", C, "");
    t.pushint('0', "");
    t.emit("isub");
    t.emit("iadd");
    t.emitlocal("istore", EV, "");
    t.emit("goto", L + "_edigits");
    t.placelabel(L + "_eend");
    compareint(t, ENEG, 0, "if_icmpeq", L + "_eadd");
    t.emitlocal("iload", EV, "");
    t.emit("ineg");
    t.emitlocal("istore", EV, "");
    t.placelabel(L + "_eadd");
    t.emitlocal("iload", E, "e += the exponent");
    t.emitlocal("iload", EV, "");
    t.emit("iadd");
    t.emitlocal("istore", E, "");
    // the value
    t.placelabel(L + "_make");
    compareint(t, DIGITS, 0, "if_icmpeq", L + "_fail", "no digit: no number");
    // Past 10^22, m takes the powers of ten that keep it below 2^53 (1e30 is
    // 10^8 * 10^22): still exact, so still one rounding.
    t.placelabel(L + "_scale");
    compareint(t, E, 22, "if_icmple", L + "_scaled", "e > 22 and m * 10 below 2^53: m * 10, e - 1");
    t.emitlocal("lload", M, "");
    t.emitconstant(900719925474099ull, 8, hex(900719925474099ull, 16), "");
    t.emit("lcmp");
    t.emit("ifgt", L + "_scaled");
    t.emitlocal("lload", M, "");
    t.emitconstant(10, 8, hex(10, 16), "");
    t.emit("lmul");
    t.emitlocal("lstore", M, "");
    t.emitlocal("iload", E, "");
    t.emit("iconst_1");
    t.emit("isub");
    t.emitlocal("istore", E, "");
    t.emit("goto", L + "_scale");
    t.placelabel(L + "_scaled");
    t.emitlocal("lload", M, "r = m, exact");
    t.emit("l2d");
    t.emitlocal("dstore", R, "");
    // r * 10^e or r / 10^-e, by up to 10^22 at a time
    auto scale = [&](const char* op, const std::string& loop, const std::string& note) {
        for (bool again : {false, true}) {
            if (again) {
                t.placelabel(loop);
                compareint(t, K, 0, "if_icmple", L + "_sign", "beyond 10^22: the rest, up to 10^22 at a time");
                t.emitlocal("iload", K, "");
                t.emitlocal("istore", E, "");
            }
            t.emit("jsr", L + "_power");
            t.emitlocal("dload", R, again ? "" : note);
            t.emitlocal("dload", P10, "");
            t.emit(op);
            t.emitlocal("dstore", R, "");
        }
        t.emit("goto", loop);
    };
    t.emitlocal("iload", E, "");
    t.emit("iconst_0");
    t.emit("if_icmplt", L + "_divide");
    scale("dmul", L + "_up", "r * 10^e");
    t.placelabel(L + "_divide");
    t.emitlocal("iload", E, "e < 0: r / 10^-e");
    t.emit("ineg");
    t.emitlocal("istore", E, "");
    scale("ddiv", L + "_down", "");
    t.placelabel(L + "_nan");
    t.emitconstant(0x7FF8000000000000ull, 8, "NaN", "NaN");
    t.emitlocal("dstore", R, "");
    t.emit("goto", L + "_done");
    t.placelabel(L + "_infinity");
    t.emitconstant(0x7FF0000000000000ull, 8, "Infinity", "Infinity, negated for a '-'");
    t.emitlocal("dstore", R, "");
    t.placelabel(L + "_sign");
    compareint(t, NEG, 0, "if_icmpeq", L + "_done", "negated for a '-' (-0 is -0.0)");
    t.emitlocal("dload", R, "");
    t.emit("dneg");
    t.emitlocal("dstore", R, "");
    t.placelabel(L + "_done");
    t.emitlocal("dload", R, "the value");
    t.emitlocal("dstore", words(t) + VALUE, "");
    t.emit("iconst_1");
    t.emit("goto", L + "_out");
    t.placelabel(L + "_fail");
    t.emit("iconst_0", "", "no number");
    t.placelabel(L + "_out");
    t.emitlocal("aload", b, "");
    t.emit("ret");
    // Two pieces of its own, called with jsr (their return address goes
    // into the last word): m = m * 10 + the digit in C and DIGITS one more;
    // and P10 = 10^min(E, 22), exact, with K = E - 22 (or 0) left over.
    const int RA = P10 + 8;
    t.placelabel(L + "_digit");
    t.emitlocal("astore", RA, "");
    inc(t, DIGITS);
    t.emitlocal("lload", M, "m = m * 10 + digit");
    t.emitconstant(10, 8, hex(10, 16), "");
    t.emit("lmul");
    t.emitlocal("iload", C, "");
    t.pushint('0', "");
    t.emit("isub");
    t.emit("i2l");
    t.emit("ladd");
    t.emitlocal("lstore", M, "");
    t.emitlocal("aload", RA, "");
    t.emit("ret");
    t.placelabel(L + "_power");
    t.emitlocal("astore", RA, "");
    t.emit("iconst_0", "", "k = e - 22 beyond 10^22, and e = 22");
    t.emitlocal("istore", K, "");
    compareint(t, E, 22, "if_icmple", L + "_powerone");
    t.emitlocal("iload", E, "");
    t.pushint(22, "");
    t.emit("isub");
    t.emitlocal("istore", K, "");
    t.pushint(22, "");
    t.emitlocal("istore", E, "");
    t.placelabel(L + "_powerone");
    t.emitconstant(0x3FF0000000000000ull, 8, "1.0", "10^e, exact");
    t.emitlocal("dstore", P10, "");
    t.placelabel(L + "_powerloop");
    compareint(t, E, 0, "if_icmple", L + "_powerend");
    t.emitlocal("dload", P10, "");
    t.emitconstant(0x4024000000000000ull, 8, "10.0", "");
    t.emit("dmul");
    t.emitlocal("dstore", P10, "");
    t.emitlocal("iload", E, "");
    t.emit("iconst_1");
    t.emit("isub");
    t.emitlocal("istore", E, "");
    t.emit("goto", L + "_powerloop");
    t.placelabel(L + "_powerend");
    t.emitlocal("aload", RA, "");
    t.emit("ret");
}

const Routine parsedoubleroutine{"Scanner: a decimal token parsed", "Rparsedouble", 72, 32, parsedoublebody};

// ---- a String of the input bytes from TSTART to TEND, made in the heap:
// leaves its reference, or 0 when the heap has no room for it. The bytes
// are UTF-8, which never makes more chars than bytes, so 4 + 2n bytes are
// room enough. The number's variant (its bytes are ASCII) leaves out the
// group separators, as java's message of a number out of range does.
template <bool number>
void makestringbody(Translator& t, int b) {
    const int N = b + 4, K = b + 8, S = b + 12, J = b + 16, C = b + 20;
    const std::string L = number ? "Rnumberstring" : "Rinputstring";
    const int heap = t.heappointer();
    t.emitlocal("astore", b, "the return address");
    wload(t, TEND, "n = end - start");
    wload(t, TSTART);
    t.emit("isub");
    t.emitlocal("istore", N, "");
    t.emitlocal("iload", N, "room in the heap's chunk for a header and 4 + 2n bytes?");
    t.emitlocal("iload", N, "");
    t.emit("iadd");
    t.pushint(8 + 3, "");
    t.emit("iadd");
    t.pushint(-4, "");
    t.emit("iand");
    t.emit("dup");
    t.emitlocal("iload", heap, "");
    t.emit("iadd");
    t.emitlocal("iload", t.heapword(HEAPLIMITWORD), "");
    t.emit("if_icmple", L + "_room");
    t.callroutine(heaproom(), "a free block with room, after a collection if need be");
    t.emit("goto", L + "_full", "none");
    t.emit("goto", L + "_roomed", "found: the routine took the bytes");
    t.placelabel(L + "_room");
    t.emit("pop2", "", "the bytes");
    t.placelabel(L + "_roomed");
    t.emitlocal("iload", heap, "the String starts after a header at the heap pointer");
    t.emit("iconst_4");
    t.emit("iadd");
    t.emitlocal("istore", S, "");
    t.emit("iconst_0");
    t.emitlocal("istore", K, "");
    t.emit("iconst_0", "", "j: the chars written");
    t.emitlocal("istore", J, "");
    t.placelabel(L + "_loop");
    t.emitlocal("iload", K, number ? "each byte but a ',', a char" : "each byte, a char");
    t.emitlocal("iload", N, "");
    t.emit("if_icmpge", L + "_done");
    wload(t, TSTART);
    t.emitlocal("iload", K, "");
    t.emit("iadd");
    inputbyte(t);
    t.emitlocal("istore", C, "");
    inc(t, K);
    // The char in C stored at j, and j one further.
    auto put = [&] {
        t.emitlocal("iload", S, "");
        t.emit("iconst_4");
        t.emit("iadd");
        t.emitlocal("iload", J, "");
        t.emitlocal("iload", J, "");
        t.emit("iadd");
        t.emit("iadd");
        t.emit("i2c");
        t.emit("iconst_0");
        t.emit("i2b");
        t.emitlocal("iload", C, "");
        t.emit("i2c");
        t.emit("castore");
        inc(t, J);
    };
    if (number) {
        compareint(t, C, ',', "if_icmpeq", L + "_loop");
    } else {
        // UTF-8, as java reads System.in: a lead byte and its 1 to 3
        // continuation bytes make one char, or two (a surrogate pair) past
        // U+FFFF; a byte that starts no sequence, or one cut short, is
        // U+FFFD. (A sequence that is too long for its value, or a
        // surrogate's, is taken as it stands.)
        const int X = b + 24, CNT = b + 28, D = b + 32;
        compareint(t, C, 0x80, "if_icmplt", L + "_unit", "ASCII: itself");
        compareint(t, C, 0xC2, "if_icmplt", L + "_bad");
        auto lead = [&](int below, int mask, int count, const std::string& next) {
            compareint(t, C, below, "if_icmpge", next);
            t.emitlocal("iload", C, "");
            t.pushint(mask, "");
            t.emit("iand");
            t.emitlocal("istore", X, "");
            t.pushint(count, "");
            t.emitlocal("istore", CNT, "");
            t.emit("goto", L + "_more");
            t.placelabel(next);
        };
        lead(0xE0, 0x1F, 1, L + "_three");
        lead(0xF0, 0x0F, 2, L + "_four");
        lead(0xF5, 0x07, 3, L + "_nolead");
        t.emit("goto", L + "_bad");
        t.placelabel(L + "_more");
        compareint(t, CNT, 0, "if_icmple", L + "_decoded", "each continuation byte: 10xxxxxx");
        t.emitlocal("iload", K, "");
        t.emitlocal("iload", N, "");
        t.emit("if_icmpge", L + "_bad");
        wload(t, TSTART);
        t.emitlocal("iload", K, "");
        t.emit("iadd");
        inputbyte(t);
        t.emitlocal("istore", D, "");
        t.emitlocal("iload", D, "");
        t.pushint(0xC0, "");
        t.emit("iand");
        t.pushint(0x80, "");
        t.emit("if_icmpne", L + "_bad");
        t.emitlocal("iload", X, "x = x << 6 | its 6 bits");
        t.pushint(6, "");
        t.emit("i2b");
        t.emit("ishl");
        t.emitlocal("iload", D, "");
        t.pushint(0x3F, "");
        t.emit("iand");
        t.emit("ior");
        t.emitlocal("istore", X, "");
        inc(t, K);
        t.emitlocal("iload", CNT, "");
        t.emit("iconst_1");
        t.emit("isub");
        t.emitlocal("istore", CNT, "");
        t.emit("goto", L + "_more");
        t.placelabel(L + "_decoded");
        t.emitlocal("iload", X, "");
        t.emitlocal("istore", C, "");
        compareint(t, X, 0x10000, "if_icmplt", L + "_unit", "past U+FFFF: a surrogate pair");
        t.emitlocal("iload", X, "");
        t.pushint(0x10000, "");
        t.emit("isub");
        t.pushint(10, "");
        t.emit("i2b");
        t.emit("ishr");
        t.pushint(0xD800, "");
        t.emit("iadd");
        t.emitlocal("istore", C, "");
        put();
        t.emitlocal("iload", X, "");
        t.pushint(0x3FF, "");
        t.emit("iand");
        t.pushint(0xDC00, "");
        t.emit("iadd");
        t.emitlocal("istore", C, "");
        t.emit("goto", L + "_unit");
        t.placelabel(L + "_bad");
        t.pushint(0xFFFD, "not UTF-8: U+FFFD");
        t.emitlocal("istore", C, "");
    }
    t.placelabel(L + "_unit");
    put();
    t.emit("goto", L + "_loop");
    t.placelabel(L + "_done");
    t.emitlocal("iload", S, "its length word");
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2b");
    t.emitlocal("iload", J, "");
    t.emit("iastore");
    t.emitlocal("iload", J, "its block: a header, the length word and 2j bytes, rounded up to a multiple of 4");
    t.emitlocal("iload", J, "");
    t.emit("iadd");
    t.pushint(8 + 3, "");
    t.emit("iadd");
    t.pushint(-4, "");
    t.emit("iand");
    t.emitlocal("istore", K, "");
    t.emitlocal("iload", S, "the header, no references in it");
    t.emit("iconst_4");
    t.emit("isub");
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2b");
    t.emitlocal("iload", K, "");
    t.pushint(HEAPNOREFS, "");
    t.emit("ior");
    t.emit("iastore");
    t.emitlocal("iload", S, "the heap pointer past the block");
    t.emit("iconst_4");
    t.emit("isub");
    t.emitlocal("iload", K, "");
    t.emit("iadd");
    t.emitlocal("istore", heap, "");
    t.emitlocal("iload", S, "the String");
    t.emit("goto", L + "_end");
    t.placelabel(L + "_full");
    t.emit("iconst_0", "", "no room");
    t.placelabel(L + "_end");
    t.emitlocal("aload", b, "");
    t.emit("ret");
}

const Routine makestringroutine{"Scanner: a String of input", "Rinputstring", 36, 24, makestringbody<false>};
const Routine numberstringroutine{"Scanner: a number's String for a message", "Rnumberstring", 24, 24,
                                  makestringbody<true>};

// ---- the methods

// Each method routine first keeps its return address as an int (b) and the
// Scanner reference (REF).
void begin(Translator& t, int b) {
    keepreturnaddress(t, b);
    wstore(t, REF, "the Scanner: the input's reference");
}

// The delimiters before the token are consumed whether or not it is one
// the method takes, as java's Scanner does: after an exception the next
// call starts at the token (and nextLine reads from it).
void consumedelimiters(Translator& t) {
    wload(t, TSTART, "the delimiters consumed");
    wstore(t, CURSOR);
}

// nextInt, nextLong: the token parsed, in the range, consumed.
template <bool isint>
void nextintegerbody(Translator& t, int b) {
    const std::string L = isint ? "Rnextint" : "Rnextlong";
    begin(t, b);
    t.callroutine(tokenroutine);
    t.emit("iconst_0");
    t.emit("if_icmpeq", L + "_none", "no token: NoSuchElementException");
    t.callroutine(parselongroutine);
    t.emit("dup");
    t.emit("iconst_2");
    t.emit("if_icmpeq", L + "_range", "beyond a long: InputMismatchException with the number");
    t.emit("iconst_1");
    t.emit("if_icmpne", L + "_mismatch", "no integer: InputMismatchException");
    if (isint) {
        t.emitlocal("lload", words(t) + VALUE, "beyond an int: InputMismatchException with the number");
        t.emitconstant(0x7FFFFFFFull, 8, "0x000000007FFFFFFF", "");
        t.emit("lcmp");
        t.emit("ifgt", L + "_outside");
        t.emitlocal("lload", words(t) + VALUE, "");
        t.emitconstant(0xFFFFFFFF80000000ull, 8, "0xFFFFFFFF80000000", "");
        t.emit("lcmp");
        t.emit("iflt", L + "_outside");
    }
    wload(t, TEND, "the token consumed");
    wstore(t, CURSOR);
    t.emitlocal("lload", words(t) + VALUE, "the value");
    if (isint) t.emit("l2i");
    returnby(t, b, 12, "back past the stops");
    t.placelabel(L + "_none");
    consumedelimiters(t);
    returnby(t, b, 0, "back to the NoSuchElementException stop");
    t.placelabel(L + "_range");
    t.emit("pop2");
    t.placelabel(L + "_outside");
    t.callroutine(numberstringroutine);
    t.emit("dup");
    wstore(t, TOKEN, "the number, for the message");
    t.emit("iconst_0");
    t.emit("if_icmpne", L + "_message");
    t.placelabel(L + "_mismatch");
    consumedelimiters(t);
    returnby(t, b, 3, "back to the InputMismatchException stop");
    t.placelabel(L + "_message");
    consumedelimiters(t);
    returnby(t, b, 9, "back to the InputMismatchException stop with the number");
}

const Routine nextintroutine{"Scanner.nextInt", "Rnextint", 4, 48, nextintegerbody<true>};
const Routine nextlongroutine{"Scanner.nextLong", "Rnextlong", 4, 48, nextintegerbody<false>};

void nextdoublebody(Translator& t, int b) {
    const std::string L = "Rnextdouble";
    begin(t, b);
    t.callroutine(tokenroutine);
    t.emit("iconst_0");
    t.emit("if_icmpeq", L + "_none", "no token: NoSuchElementException");
    t.callroutine(parsedoubleroutine);
    t.emit("iconst_0");
    t.emit("if_icmpeq", L + "_mismatch", "no number: InputMismatchException");
    wload(t, TEND, "the token consumed");
    wstore(t, CURSOR);
    t.emitlocal("dload", words(t) + VALUE, "the value");
    returnby(t, b, 9, "back past the stops");
    t.placelabel(L + "_none");
    consumedelimiters(t);
    returnby(t, b, 0, "back to the NoSuchElementException stop");
    t.placelabel(L + "_mismatch");
    consumedelimiters(t);
    returnby(t, b, 3, "back to the InputMismatchException stop");
}

const Routine nextdoubleroutine{"Scanner.nextDouble", "Rnextdouble", 4, 56, nextdoublebody};

void nextbody(Translator& t, int b) {
    const std::string L = "Rnext";
    begin(t, b);
    t.callroutine(tokenroutine);
    t.emit("iconst_0");
    t.emit("if_icmpeq", L + "_none", "no token: NoSuchElementException");
    t.callroutine(makestringroutine);
    t.emit("dup");
    t.emit("iconst_0");
    t.emit("if_icmpeq", L + "_full", "no room for it: OutOfMemoryError");
    wload(t, TEND, "the token consumed");
    wstore(t, CURSOR);
    returnby(t, b, 9, "back past the stops, the String on the stack");
    t.placelabel(L + "_none");
    consumedelimiters(t);
    returnby(t, b, 0, "back to the NoSuchElementException stop");
    t.placelabel(L + "_full");
    returnby(t, b, 6, "back to the OutOfMemoryError stop");
}

const Routine nextroutine{"Scanner.next", "Rnext", 4, 48, nextbody};

// The rest of the line from the cursor, without its end (\n, \r or \r\n),
// which is consumed.
void nextlinebody(Translator& t, int b) {
    const int C = b + 4;
    const std::string L = "Rnextline";
    begin(t, b);
    wload(t, CURSOR, "nothing left: NoSuchElementException");
    inputlength(t);
    t.emit("if_icmpge", L + "_none");
    wload(t, CURSOR, "the line from the cursor to \\n, \\r or the input's end");
    wstore(t, TSTART);
    wload(t, CURSOR);
    wstore(t, TEND);
    t.placelabel(L + "_scan");
    wload(t, TEND);
    inputlength(t);
    t.emit("if_icmpge", L + "_make");
    wload(t, TEND);
    inputbyte(t);
    t.emitlocal("istore", C, "");
    compareint(t, C, 10, "if_icmpeq", L + "_make");
    compareint(t, C, 13, "if_icmpeq", L + "_make");
    inc(t, words(t) + TEND);
    t.emit("goto", L + "_scan");
    t.placelabel(L + "_make");
    t.callroutine(makestringroutine);
    t.emit("dup");
    t.emit("iconst_0");
    t.emit("if_icmpeq", L + "_full", "no room for it: OutOfMemoryError");
    wload(t, TEND, "the cursor past the line's end");
    wstore(t, CURSOR);
    wload(t, CURSOR);
    inputlength(t);
    t.emit("if_icmpge", L + "_done");
    wload(t, CURSOR);
    inputbyte(t);
    t.emitlocal("istore", C, "");
    inc(t, words(t) + CURSOR);
    compareint(t, C, 13, "if_icmpne", L + "_done", "\\r\\n is one line end");
    wload(t, CURSOR);
    inputlength(t);
    t.emit("if_icmpge", L + "_done");
    wload(t, CURSOR);
    inputbyte(t);
    t.emitlocal("istore", C, "");
    compareint(t, C, 10, "if_icmpne", L + "_done");
    inc(t, words(t) + CURSOR);
    t.placelabel(L + "_done");
    returnby(t, b, 9, "back past the stops, the String on the stack");
    t.placelabel(L + "_none");
    returnby(t, b, 0, "back to the NoSuchElementException stop");
    t.placelabel(L + "_full");
    returnby(t, b, 6, "back to the OutOfMemoryError stop");
}

const Routine nextlineroutine{"Scanner.nextLine", "Rnextline", 8, 48, nextlinebody};

// hasNext, hasNextInt, hasNextLine: 1 or 0, nothing consumed.
void hasnextbody(Translator& t, int b) {
    t.emitlocal("astore", b, "the return address");
    wstore(t, REF, "the Scanner: the input's reference");
    t.callroutine(tokenroutine);
    t.emitlocal("aload", b, "1 when a token is left");
    t.emit("ret");
}

void hasnextintbody(Translator& t, int b) {
    const std::string L = "Rhasnextint";
    t.emitlocal("astore", b, "the return address");
    wstore(t, REF, "the Scanner: the input's reference");
    t.callroutine(tokenroutine);
    t.emit("iconst_0");
    t.emit("if_icmpeq", L + "_no");
    t.callroutine(parselongroutine);
    t.emit("iconst_1");
    t.emit("if_icmpne", L + "_no");
    t.emitlocal("lload", words(t) + VALUE, "inside the int range?");
    t.emitconstant(0x7FFFFFFFull, 8, "0x000000007FFFFFFF", "");
    t.emit("lcmp");
    t.emit("ifgt", L + "_no");
    t.emitlocal("lload", words(t) + VALUE, "");
    t.emitconstant(0xFFFFFFFF80000000ull, 8, "0xFFFFFFFF80000000", "");
    t.emit("lcmp");
    t.emit("iflt", L + "_no");
    returnflag(t, b, L + "_no", L + "_end");
}

void hasnextlinebody(Translator& t, int b) {
    const std::string L = "Rhasnextline";
    t.emitlocal("astore", b, "the return address");
    wstore(t, REF, "the Scanner: the input's reference");
    wload(t, CURSOR, "1 when any input is left");
    inputlength(t);
    t.emit("if_icmpge", L + "_no");
    returnflag(t, b, L + "_no", L + "_end");
}

const Routine hasnextroutine{"Scanner.hasNext", "Rhasnext", 4, 40, hasnextbody};
const Routine hasnextintroutine{"Scanner.hasNextInt", "Rhasnextint", 4, 48, hasnextintbody};
const Routine hasnextlineroutine{"Scanner.hasNextLine", "Rhasnextline", 4, 24, hasnextlinebody};

struct Method {
    const char* name;
    const char* type;
    const Routine* routine;
    bool stops;                  // the three stops follow its call
    const char* nosuchmessage;   // NoSuchElementException's message, or null for none
    bool range = false;          // and a fourth: a number out of range, with the number in its message
};

const Method methods[] = {
    {"nextInt", "()I", &nextintroutine, true, nullptr, true},
    {"nextLong", "()J", &nextlongroutine, true, nullptr, true},
    {"nextDouble", "()D", &nextdoubleroutine, true, nullptr},
    {"next", "()Ljava/lang/String;", &nextroutine, true, nullptr},
    {"nextLine", "()Ljava/lang/String;", &nextlineroutine, true, "No line found"},
    {"hasNext", "()Z", &hasnextroutine, false, nullptr},
    {"hasNextInt", "()Z", &hasnextintroutine, false, nullptr},
    {"hasNextLine", "()Z", &hasnextlineroutine, false, nullptr},
};

Stop stopof(const char* cls, const char* message) {
    Stop s;
    s.classname = cls;
    if (message) s.message = message;
    return s;
}

// Whether some class of the program closes a Scanner. close() sets the
// cursor to -1, which no read leaves: a method that may run after it tests
// that first, as java's does.
bool closes(const Translator& t) {
    for (const Translator::ClassInfo& k : t.classes)
        for (unsigned i = 1; i < k.cf->pool.size(); ++i) {
            std::string_view owner, name, type;
            if (k.cf->pool[i].tag == classfile::Methodref && k.cf->member(i, owner, name, type) && owner == "java/util/Scanner" &&
                name == "close")
                return true;
        }
    return false;
}

// Whether the instruction at pc may run after a Scanner's close(): a close
// before it in the method, or after it with a jump back to it or above it,
// or a close in another method (which may have run before). A program that
// closes its Scanner at the end pays for no check.
bool isclose(const classfile::ClassFile& cf, std::span<const uint8_t> code, int at) {
    std::string_view owner, name, type;
    return code[size_t(at)] == 0xB6 && size_t(at) + 2 < code.size() &&
           cf.member(code[size_t(at) + 1] << 8 | code[size_t(at) + 2], owner, name, type) && owner == "java/util/Scanner" &&
           name == "close";
}

bool mayfollowclose(const Translator& t, int pc) {
    for (const Translator::Plan& p : t.plans) {
        if (p.m == t.m) continue;
        const classfile::ClassFile& cf = *t.classes[size_t(p.cls)].cf;
        for (size_t at = 0; at + 2 < p.m->code.size(); ++at)
            if (isclose(cf, p.m->code, int(at))) return true;  // (an operand byte may look like one: then a check too many)
    }
    int firstclose = -1;
    for (int at = 0; at < int(t.code.size()); at += std::max(t.length[size_t(at)], 1))
        if (t.length[size_t(at)] && isclose(t.cf, t.code, at)) {
            if (at < pc) return true;
            if (firstclose < 0) firstclose = at;
        }
    if (firstclose < 0) return false;
    for (int at = 0; at < int(t.code.size()); at += std::max(t.length[size_t(at)], 1)) {
        const int op = t.code[size_t(at)];
        if (at < firstclose || !t.length[size_t(at)]) continue;
        if (op == 0xAA || op == 0xAB) return true;  // a switch after the close: taken as a way back
        int target = -1;
        if ((op >= 0x99 && op <= 0xA7) || op == 0xC6 || op == 0xC7) target = at + t.s2(at + 1);
        else if (op == 0xC8) target = at + t.s4(at + 1);
        if (target >= 0 && target <= pc) return true;
    }
    return false;
}

}  // namespace

bool lowerscanner(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    std::string_view owner, name, type;
    switch (ins.op) {
        case 0xBB: {  // new
            if (t.cf.classname(t.u2(pc + 1)) != "java/util/Scanner") return false;
            t.inputbytes = INPUTBYTES;
            t.emit("sipush", "0", "new java/util/Scanner: the input's reference (the translation's own value)");
            t.lastline().inputref = true;
            return true;
        }
        case 0xB2:  // getstatic
            t.cf.member(t.u2(pc + 1), owner, name, type);
            if (owner != "java/lang/System" || name != "in" || type != "Ljava/io/InputStream;") return false;
            t.emit("iconst_0", "", "getstatic System.in: stands for the input, which the Scanner holds");
            return true;
        case 0xB7:  // invokespecial
            t.cf.member(t.u2(pc + 1), owner, name, type);
            if (owner != "java/util/Scanner" || name != "<init>" || type != "(Ljava/io/InputStream;)V") return false;
            t.emit("pop2", "", "invokespecial Scanner.<init>(InputStream): System.in dropped,");
            t.emit("pop2", "", "and the copy of the reference: the Scanner is the input");
            return true;
        case 0xB6: {  // invokevirtual
            t.cf.member(t.u2(pc + 1), owner, name, type);
            if (owner != "java/util/Scanner") return false;
            const std::string note = "invokevirtual Scanner." + std::string(name) + quotable(type);
            if (name == "close" && type == "()V") {
                t.emit("pop2", "", note + ": the Scanner dropped; the input stays as it is");
                t.emit("iconst_m1", "", "closed: the cursor -1, its methods throw from now on");
                t.emitlocal("istore", words(t) + CURSOR, "");
                return true;
            }
            for (const Method& m : methods) {
                if (name != m.name || type != m.type) continue;
                const std::string l = t.label(pc);
                if (closes(t) && mayfollowclose(t, pc)) {
                    Translator::Adding a(t, "the Scanner open?", DebugInfo::AddedKind::check);
                    wload(t, CURSOR, "closed (the cursor -1)?");
                    t.emit("iconst_m1");
                    t.emit("if_icmpne", l + "open");
                    t.throwinstead(l + "closed", stopof("java.lang.IllegalStateException", "Scanner closed"),
                                   "a closed Scanner: IllegalStateException", t.stackdepth(pc, 0));
                    t.placelabel(l + "open");
                }
                t.callroutine(*m.routine, note + ": the translation's routine " + m.routine->name);
                if (m.stops) {
                    Translator::Adding a(t, "the Scanner's stops", DebugInfo::AddedKind::check);
                    t.throwinstead(l + "nosuch", stopof("java.util.NoSuchElementException", m.nosuchmessage),
                                   "no input left: NoSuchElementException");
                    t.throwinstead(l + "mismatch", stopof("java.util.InputMismatchException", nullptr),
                                   "the token is not one: InputMismatchException");
                    t.throwinstead(l + "full", stopof("java.lang.OutOfMemoryError", "Java heap space"),
                                   "no room left in the heap: OutOfMemoryError");
                    if (m.range) {
                        Stop range = stopof("java.util.InputMismatchException", "For input string: \"%s\"");
                        range.values.push_back(LOCALBASE + words(t) + TOKEN);
                        t.throwinstead(l + "range", range, "a number out of range: InputMismatchException");
                    }
                }
                return true;
            }
            t.refuse(pc, "invokevirtual java/util/Scanner." + quotable(name) + quotable(type),
                     "Scanner methods other than nextInt, nextLong, nextDouble, next, nextLine, hasNext, "
                     "hasNextInt, hasNextLine and close are");
        }
        default: return false;
    }
}

}  // namespace javatranslation
