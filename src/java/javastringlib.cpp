// String's methods beyond length, charAt, equals and hashCode in the Java
// translation: substring, indexOf and lastIndexOf, contains, startsWith and
// endsWith, isEmpty and isBlank, the case mappings, trim and strip, the
// compares, toCharArray, repeat, replace, split and String.join, valueOf,
// and new String(char[]). docs/java-library-strings.md lists the routines.
//
// Each call is a routine of the translation's own (a few are a handful of
// instructions in line), with java's arguments on the stack and, where the
// call has several forms, a mode pushed after them, so that one routine
// serves each family of forms. The conventions are javastringlib.h's.
#include "javastringlib.h"

#include <algorithm>

#include "jvm.h"

using namespace classfile;

namespace javatranslation {

namespace library {

void Vars::inc(int k, int by, const std::string& note) const {
    t.emit(b + k > 255 ? "wide iinc" : "iinc", std::to_string(b + k) + " " + std::to_string(by), note);
}

void Vars::back(int k, const std::string& note) const {
    if (k == 0) {
        t.emitlocal("aload", b + 2, note);
    } else {
        t.emitlocal("iload", b, note);
        t.pushint(3 * k, "");
        t.emit("iadd");
        t.emit("i2c");
    }
    t.emit("ret");
}

void address(Translator& t, const std::string& note) {
    t.emit("i2c", "", note);
    t.emit("iconst_0");
    t.emit("i2b");
}

void lengthof(Translator& t, const std::string& note) {
    address(t, note);
    t.emit("iaload", "", "the length word");
}

void unitat(Translator& t, const std::string& note) {
    address(t, note);
    t.emit("caload");
    t.emit("iconst_0", "", "an int");
    t.emit("i2c");
}

void storeunit(Translator& t) {
    t.emit("swap");
    address(t);
    t.emit("dup2_x1", "", "the address under the unit");
    t.emit("pop2");
    t.emit("i2c");
    t.emit("castore");
}

int word(Translator& t, int which) {
    if (t.librarywords < 0) {
        t.librarywords = t.localsend;
        t.localsend += LIBRARYWORDS;
        if (t.localsend > POOLBASE - LOCALBASE)
            t.fail("the methods' locals and the library's own words take " + std::to_string(t.localsend) +
                   " bytes; the locals area holds " + std::to_string(POOLBASE - LOCALBASE));
    }
    return t.librarywords + which;
}

void making(Translator& t, char which, const std::string& full) {
    t.callroutine(stringmaking(which));
    if (which != 'f') t.emit("goto", full, "the heap is full");
}

void pushtext(Translator& t, const std::string& ascii) {
    std::string note(1, '"');
    note += quotable(ascii);
    note += '"';
    t.pushstring(t.stringconstant(std::vector<uint16_t>(ascii.begin(), ascii.end())), note);
}

Stop heapfull() { return {"java.lang.OutOfMemoryError", std::string("Java heap space"), {}}; }
Stop nullargument(const std::string& message) { return {"java.lang.NullPointerException", message, {}}; }
Stop withmessage(const char* cls) { return {cls, std::string("%s"), {}}; }

void callwithstops(Translator& t, const JavaInstruction& ins, const Routine& r, const std::vector<Stop>& stops,
                   const std::string& note) {
    t.callroutine(r, note);
    const std::string l = t.label(ins.pc) + "s";
    Translator::Adding a(t, "the call's stops", DebugInfo::AddedKind::check);
    for (size_t k = 0; k < stops.size(); ++k) {
        Stop s = stops[k];
        if (s.message == "%s") s.values = {LOCALBASE + word(t, MESSAGEWORD)};
        const std::string what = s.classname.substr(s.classname.rfind('.') + 1);
        if (s.classname == "java.lang.OutOfMemoryError") t.emitstop(l + std::to_string(k), s, what);
        else t.throwinstead(l + std::to_string(k), s, what);
    }
}

Stop receivernull(const Translator& t, const JavaInstruction& ins, int slots, const std::string& method) {
    return nullargument(javanullmessage(t, ins.pc, slots, "Cannot invoke \"String." + method + "\""));
}

}  // namespace library


namespace {

using namespace library;

// The address of unit i of the String in word `str`: str + 4 + 2i, i in word `i`.
void unitaddress(const Vars& v, int str, int i) {
    v.load(str);
    v.load(i);
    v.t.emit("dup");
    v.t.emit("iadd");
    v.t.emit("iadd");
    v.t.emit("iconst_4");
    v.t.emit("iadd");
}

// Goes to `l` when bit `bit` of word k is clear.
void ifclear(const Vars& v, int k, int bit, const std::string& l) {
    v.load(k);
    v.t.pushint(bit, "");
    v.t.emit("iand");
    v.t.emit("iconst_0");
    v.t.emit("if_icmpeq", l);
}

// Compares word k with a constant and branches.
void ifword(const Vars& v, int k, int c, const char* op, const std::string& l, const std::string& note = "") {
    v.load(k, note);
    v.t.pushint(c, "");
    v.t.emit(op, l);
}

// Word a less word b, on the stack.
void difference(const Vars& v, int a, int b, const std::string& note = "") {
    v.load(a, note);
    v.load(b);
    v.t.emit("isub");
}

void ifwords(const Vars& v, int a, int b, const char* op, const std::string& l, const std::string& note = "") {
    v.load(a, note);
    v.load(b);
    v.t.emit(op, l);
}

// (a, b, m): 1 when the m units at the addresses a and b are the same, else 0.
void matchbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rmatch";
    keepreturnaddress(t, b);
    v.store(12, "m units");
    v.store(8, "at b");
    v.store(4, "and at a");
    t.placelabel(l + "loop");
    ifword(v, 12, 0, "if_icmple", l + "yes", "none left: the same");
    v.load(4);
    unitat(t);
    v.load(8);
    unitat(t);
    t.emit("if_icmpne", l + "no", "a unit differs");
    v.inc(4, 2);
    v.inc(8, 2);
    v.inc(12, -1);
    t.emit("goto", l + "loop");
    t.placelabel(l + "yes");
    t.emit("iconst_1");
    v.back(0);
    t.placelabel(l + "no");
    t.emit("iconst_0");
    v.back(0);
}

const Routine MATCH{"String: units compared", "Rmatch", 16, 20, matchbody};

// (s, x, y, mode) -> a new String of s's units: mode 0 substring(x, y),
// 1 substring(x), 2 toUpperCase, 3 toLowerCase, 4 replace(x, y), 5 trim,
// 6 strip, 7 a copy (toCharArray, valueOf(char[])). A substring or a trim
// that keeps every unit is s itself, as java's. Stops: s null, the heap
// full, begin and end out of bounds (the message made).
void transformbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rtransform";
    constexpr int S = 4, X = 8, Y = 12, MODE = 16, N = 20, BEGIN = 24, END = 28, R = 32, P = 36, Q = 40, E = 44, C = 48;
    keepreturnaddress(t, b);
    v.store(MODE, "what is made");
    v.store(Y);
    v.store(X);
    v.store(S, "the string");
    ifword(v, S, 0, "if_icmpne", l + "s");
    v.back(0, "null: NullPointerException");
    t.placelabel(l + "s");
    v.load(S);
    lengthof(t);
    t.emit("dup");
    v.store(N, "n");
    v.store(END, "the units from begin to end: all");
    t.emit("iconst_0");
    v.store(BEGIN);
    ifword(v, MODE, 1, "if_icmpgt", l + "whole");
    ifword(v, MODE, 1, "if_icmpne", l + "two");
    v.load(N, "substring(x) ends at n");
    v.store(Y);
    t.placelabel(l + "two");
    v.load(X);
    v.store(BEGIN);
    v.load(Y);
    v.store(END);
    ifword(v, BEGIN, 0, "if_icmplt", l + "bad", "begin < 0");
    ifwords(v, END, N, "if_icmpgt", l + "bad", "end > n");
    ifwords(v, BEGIN, END, "if_icmpgt", l + "bad", "begin > end");
    t.emit("goto", l + "share");
    t.placelabel(l + "whole");
    ifword(v, MODE, 5, "if_icmplt", l + "new");
    ifword(v, MODE, 7, "if_icmpeq", l + "new");
    // trim and strip: the ends moved in over the spaces
    auto space = [&](int at, const std::string& no) {
        v.load(at);
        unitat(t);
        v.store(C);
        ifword(v, MODE, 5, "if_icmpne", l + no + "strip");
        ifword(v, C, 32, "if_icmpgt", l + no, "trim: a unit above ' ' stays");
        t.emit("goto", l + no + "yes");
        t.placelabel(l + no + "strip");
        v.load(C, "strip: Character.isWhitespace");
        charlookup(t, Table::classes, SPACE);
        t.emit("iconst_0");
        t.emit("if_icmpeq", l + no);
        t.placelabel(l + no + "yes");
    };
    t.placelabel(l + "front");
    ifwords(v, BEGIN, END, "if_icmpge", l + "share");
    unitaddress(v, S, BEGIN);
    v.store(P);
    space(P, "back");
    v.inc(BEGIN, 1);
    t.emit("goto", l + "front");
    t.placelabel(l + "back");
    ifwords(v, END, BEGIN, "if_icmple", l + "share");
    unitaddress(v, S, END);
    t.emit("iconst_2");
    t.emit("isub");
    v.store(P);
    space(P, "share");
    v.inc(END, -1);
    t.emit("goto", l + "back");
    t.placelabel(l + "share");
    ifword(v, BEGIN, 0, "if_icmpne", l + "new", "every unit kept: the string itself");
    ifwords(v, END, N, "if_icmpne", l + "new");
    v.load(S);
    v.back(3);
    t.placelabel(l + "new");
    unitaddress(v, S, BEGIN);
    v.store(P, "from begin");
    unitaddress(v, S, END);
    v.store(E, "to end");
    difference(v, END, BEGIN);
    v.store(R, "the units");
    ifword(v, MODE, 2, "if_icmpne", l + "count", "toUpperCase: each ß becomes SS");
    v.load(P);
    v.store(Q);
    t.placelabel(l + "sz");
    ifwords(v, Q, E, "if_icmpge", l + "count");
    v.load(Q);
    unitat(t);
    t.pushint(0xDF, "");
    t.emit("if_icmpne", l + "szno");
    v.inc(R, 1);
    t.placelabel(l + "szno");
    v.inc(Q, 2);
    t.emit("goto", l + "sz");
    t.placelabel(l + "count");
    v.load(R, "a new String of them");
    t.emit("iconst_2");
    t.callroutine(arraymaking());
    t.emit("goto", l + "full");
    t.emit("goto", l + "full");
    t.emit("goto", l + "full");
    t.emit("dup");
    v.store(R);
    t.emit("iconst_4");
    t.emit("iadd");
    v.store(Q, "its first unit");
    t.placelabel(l + "loop");
    ifwords(v, P, E, "if_icmpge", l + "made");
    v.load(P);
    unitat(t);
    v.store(C, "a unit");
    ifword(v, MODE, 4, "if_icmpeq", l + "replace");
    ifword(v, MODE, 3, "if_icmpeq", l + "lower");
    ifword(v, MODE, 2, "if_icmpne", l + "put");
    ifword(v, C, 0xDF, "if_icmpne", l + "upper");
    v.load(Q, "ß: an S, then another");
    address(t);
    t.pushint('S', "");
    t.emit("i2c");
    t.emit("castore");
    v.inc(Q, 2);
    t.pushint('S', "");
    v.store(C);
    t.emit("goto", l + "put");
    t.placelabel(l + "upper");
    v.load(C);
    charlookup(t, Table::upper);
    v.store(C);
    t.emit("goto", l + "put");
    t.placelabel(l + "lower");
    v.load(C);
    charlookup(t, Table::lower);
    v.store(C);
    t.emit("goto", l + "put");
    t.placelabel(l + "replace");
    ifwords(v, C, X, "if_icmpne", l + "put");
    v.load(Y);
    v.store(C);
    t.placelabel(l + "put");
    v.load(Q);
    address(t);
    v.load(C);
    t.emit("i2c");
    t.emit("castore");
    v.inc(Q, 2);
    v.inc(P, 2);
    t.emit("goto", l + "loop");
    t.placelabel(l + "made");
    v.load(R, "the new String");
    v.back(3);
    t.placelabel(l + "full");
    v.back(1, "the heap is full");
    // java's message: "begin 2, end 1, length 3"
    t.placelabel(l + "bad");
    making(t, 'b', l + "full");
    const std::pair<const char*, int> parts[] = {{"begin ", BEGIN}, {", end ", END}, {", length ", N}};
    for (const auto& [text, k] : parts) {
        pushtext(t, text);
        making(t, 's', l + "full");
        v.load(k);
        t.emit("i2l");
        making(t, 'l', l + "full");
    }
    making(t, 'f', "");
    t.emitlocal("istore", word(t, MESSAGEWORD), "the message");
    v.back(2, "StringIndexOutOfBoundsException");
}

const Routine TRANSFORM{"String: units copied (substring, case, trim, replace)", "Rtransform", 52, 84, transformbody};

// (s, t, from, mode) -> an index or -1 (with mode 8, 1 or 0): where t (a
// String, or with mode 1 a char) lies in s, searching from `from` forward
// or (mode 2) back, or (mode 4) only at `from`. Stops: s null, t null.
void findbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rfind";
    constexpr int S = 4, T = 8, FROM = 12, MODE = 16, N = 20, AT = 24, M = 28, POS = 32, LIMIT = 36;
    keepreturnaddress(t, b);
    v.store(MODE, "how it searches");
    v.store(FROM);
    v.store(T, "what it looks for");
    v.store(S, "the string");
    ifword(v, S, 0, "if_icmpne", l + "s");
    v.back(0, "null: NullPointerException");
    t.placelabel(l + "s");
    v.load(S);
    lengthof(t);
    v.store(N);
    ifclear(v, MODE, 1, l + "string");
    ifword(v, T, 0, "if_icmplt", l + "none", "a char beyond the units: not found");
    ifword(v, T, 0xFFFF, "if_icmpgt", l + "none");
    const int w = word(t, CHARWORD);
    v.load(T, "the char as a one-unit needle");
    t.emitlocal("istore", w, "");
    t.pushint(w + 2, "");
    v.store(AT);
    t.emit("iconst_1");
    v.store(M);
    t.emit("goto", l + "go");
    t.placelabel(l + "string");
    ifword(v, T, 0, "if_icmpne", l + "t");
    v.back(1, "null: NullPointerException");
    t.placelabel(l + "t");
    v.load(T);
    lengthof(t);
    v.store(M, "its units");
    v.load(T);
    t.emit("iconst_4");
    t.emit("iadd");
    v.store(AT);
    t.placelabel(l + "go");
    difference(v, N, M);
    v.store(LIMIT, "the last place it may start");
    v.load(FROM);
    v.store(POS);
    ifclear(v, MODE, 2, l + "forward");
    ifwords(v, POS, LIMIT, "if_icmple", l + "loop");
    v.load(LIMIT);
    v.store(POS);
    t.emit("goto", l + "loop");
    t.placelabel(l + "forward");
    ifclear(v, MODE, 4, l + "clamp");
    t.emit("goto", l + "loop");
    t.placelabel(l + "clamp");
    ifword(v, POS, 0, "if_icmpge", l + "empty");
    t.emit("iconst_0");
    v.store(POS);
    t.placelabel(l + "empty");
    ifwords(v, POS, N, "if_icmple", l + "loop", "an empty string is found at n from beyond n");
    ifword(v, M, 0, "if_icmpne", l + "loop");
    v.load(N);
    v.store(POS);
    t.placelabel(l + "loop");
    ifword(v, POS, 0, "if_icmplt", l + "none");
    ifwords(v, POS, LIMIT, "if_icmpgt", l + "none");
    unitaddress(v, S, POS);
    v.load(AT);
    v.load(M);
    t.callroutine(MATCH);
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "found");
    ifclear(v, MODE, 4, l + "next");
    t.emit("goto", l + "none");
    t.placelabel(l + "next");
    v.inc(POS, 1);
    ifclear(v, MODE, 2, l + "loop");
    v.inc(POS, -2);
    t.emit("goto", l + "loop");
    t.placelabel(l + "found");
    v.load(POS, "found here");
    ifclear(v, MODE, 8, l + "back");
    t.emit("pop2");
    t.emit("iconst_1", "", "true");
    t.emit("goto", l + "back");
    t.placelabel(l + "none");
    t.emit("iconst_m1", "", "not found");
    ifclear(v, MODE, 8, l + "back");
    t.emit("pop2");
    t.emit("iconst_0", "", "false");
    t.placelabel(l + "back");
    v.back(2);
}

const Routine FIND{"String: a search (indexOf, contains, startsWith, ...)", "Rfind", 40, 56, findbody};

// (s, t, mode) -> compareTo (mode 0), compareToIgnoreCase (1), or
// equalsIgnoreCase (2: 1 or 0, false for a null t). Stops: s null, t null.
void comparebody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rcompare";
    constexpr int S = 4, T = 8, MODE = 12, N1 = 16, N2 = 20, I = 24, C1 = 28, C2 = 32, K = 36;
    keepreturnaddress(t, b);
    v.store(MODE);
    v.store(T);
    v.store(S);
    ifword(v, S, 0, "if_icmpne", l + "s");
    v.back(0, "null: NullPointerException");
    t.placelabel(l + "s");
    ifword(v, T, 0, "if_icmpne", l + "t");
    ifword(v, MODE, 2, "if_icmpeq", l + "false", "equalsIgnoreCase(null) is false");
    v.back(1, "null: NullPointerException");
    t.placelabel(l + "t");
    v.load(S);
    lengthof(t);
    v.store(N1);
    v.load(T);
    lengthof(t);
    v.store(N2);
    v.load(N1);
    v.store(K);
    ifwords(v, N1, N2, "if_icmple", l + "min");
    v.load(N2);
    v.store(K, "the shorter length");
    t.placelabel(l + "min");
    ifword(v, MODE, 2, "if_icmpne", l + "go");
    ifwords(v, N1, N2, "if_icmpne", l + "false", "lengths differ: not equal");
    t.placelabel(l + "go");
    t.emit("iconst_0");
    v.store(I);
    t.placelabel(l + "loop");
    ifwords(v, I, K, "if_icmpge", l + "end");
    unitaddress(v, S, I);
    unitat(t);
    v.store(C1);
    unitaddress(v, T, I);
    unitat(t);
    v.store(C2);
    ifwords(v, C1, C2, "if_icmpeq", l + "next");
    ifword(v, MODE, 0, "if_icmpeq", l + "differ");
    for (Table table : {Table::upper, Table::lower}) {
        for (int c : {C1, C2}) {
            v.load(c, table == Table::upper ? "both in upper case" : "both in lower case");
            charlookup(t, table);
            v.store(c);
        }
        ifwords(v, C1, C2, "if_icmpeq", l + "next");
    }
    t.placelabel(l + "differ");
    ifword(v, MODE, 2, "if_icmpeq", l + "false");
    difference(v, C1, C2, "the first difference");
    v.back(2);
    t.placelabel(l + "next");
    v.inc(I, 1);
    t.emit("goto", l + "loop");
    t.placelabel(l + "end");
    ifword(v, MODE, 2, "if_icmpeq", l + "true");
    difference(v, N1, N2, "the lengths' difference");
    v.back(2);
    t.placelabel(l + "true");
    t.emit("iconst_1");
    v.back(2);
    t.placelabel(l + "false");
    t.emit("iconst_0");
    v.back(2);
}

const Routine COMPARE{"String: a compare (compareTo, equalsIgnoreCase, ...)", "Rcompare", 40, 56, comparebody};

// s.isBlank(): 1 when every unit is Character.isWhitespace. Stop: s null.
void blankbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rblank";
    keepreturnaddress(t, b);
    v.store(4);
    ifword(v, 4, 0, "if_icmpne", l + "s");
    v.back(0, "null: NullPointerException");
    t.placelabel(l + "s");
    v.load(4);
    lengthof(t);
    t.emit("dup");
    t.emit("iadd");
    v.load(4);
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    v.store(8, "the end");
    v.inc(4, 4, "the first unit");
    t.placelabel(l + "loop");
    ifwords(v, 4, 8, "if_icmpge", l + "yes");
    v.load(4);
    unitat(t);
    charlookup(t, Table::classes, SPACE);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "no");
    v.inc(4, 2);
    t.emit("goto", l + "loop");
    t.placelabel(l + "yes");
    t.emit("iconst_1");
    v.back(1);
    t.placelabel(l + "no");
    t.emit("iconst_0");
    v.back(1);
}

const Routine BLANK{"String.isBlank", "Rblank", 12, 56, blankbody};

// (s, n) -> s.repeat(n). Stops: s null, the heap full, n < 0.
void repeatbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rrepeat";
    keepreturnaddress(t, b);
    v.store(8, "the count");
    v.store(4, "the string");
    ifword(v, 4, 0, "if_icmpne", l + "s");
    v.back(0, "null: NullPointerException");
    t.placelabel(l + "s");
    ifword(v, 8, 0, "if_icmplt", l + "negative");
    making(t, 'b', l + "full");
    t.placelabel(l + "loop");
    ifword(v, 8, 0, "if_icmple", l + "done");
    v.load(4);
    making(t, 's', l + "full");
    v.inc(8, -1);
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    making(t, 'f', "");
    v.back(3);
    t.placelabel(l + "full");
    v.back(1, "the heap is full");
    t.placelabel(l + "negative");
    making(t, 'b', l + "full");
    pushtext(t, "count is negative: ");
    making(t, 's', l + "full");
    v.load(8);
    t.emit("i2l");
    making(t, 'l', l + "full");
    making(t, 'f', "");
    t.emitlocal("istore", word(t, MESSAGEWORD), "the message");
    v.back(2, "IllegalArgumentException");
}

const Routine REPEAT{"String.repeat", "Rrepeat", 12, 56, repeatbody};

// (s, target, replacement) -> s.replace(target, replacement). Stops: s
// null, target null, replacement null, the heap full.
void replacebody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rreplace";
    constexpr int S = 4, TG = 8, RP = 12, N = 16, M = 20, P = 24;
    keepreturnaddress(t, b);
    v.store(RP);
    v.store(TG);
    v.store(S);
    int k = 0;
    for (int w : {S, TG, RP}) {
        ifword(v, w, 0, "if_icmpne", l + std::to_string(k));
        v.back(k, "null: NullPointerException");
        t.placelabel(l + std::to_string(k++));
    }
    v.load(S);
    lengthof(t);
    v.store(N);
    v.load(TG);
    lengthof(t);
    v.store(M);
    t.emit("iconst_0");
    v.store(P);
    making(t, 'b', l + "full");
    t.placelabel(l + "loop");
    ifwords(v, P, N, "if_icmpgt", l + "done");
    v.load(P);
    v.load(M);
    t.emit("iadd");
    v.load(N);
    t.emit("if_icmpgt", l + "unit", "no room for the target here");
    unitaddress(v, S, P);
    v.load(TG);
    t.emit("iconst_4");
    t.emit("iadd");
    v.load(M);
    t.callroutine(MATCH);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "unit");
    v.load(RP, "the target here: the replacement instead");
    making(t, 's', l + "full");
    ifword(v, M, 0, "if_icmpeq", l + "unit", "an empty target: the unit after it too");
    v.load(P);
    v.load(M);
    t.emit("iadd");
    v.store(P);
    t.emit("goto", l + "loop");
    t.placelabel(l + "unit");
    ifwords(v, P, N, "if_icmpeq", l + "done");
    unitaddress(v, S, P);
    unitat(t);
    making(t, 'c', l + "full");
    v.inc(P, 1);
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    making(t, 'f', "");
    v.back(4);
    t.placelabel(l + "full");
    v.back(3, "the heap is full");
}

const Routine REPLACE{"String.replace of a String", "Rreplace", 28, 64, replacebody};

// (s, sep, limit, kind) -> s.split(..., limit) as a String[]: kind 0 splits at the units
// of sep, kind 1 at any one unit of the ranges sep lists (pairs of units,
// low and high), kind 2 at a run of them. The pieces are counted first
// (trailing empty ones dropped, as java's split does), then made. Stops: s
// null, the heap full.
void splitbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rsplit";
    constexpr int S = 4, SEP = 8, KIND = 12, N = 16, PHASE = 20, P = 24, START = 28, IDX = 32, KEEP = 36, ARR = 40,
                  L = 44, M = 48, MATCHES = 52, END = 56, J = 60, C = 64, LIMIT = 68;
    keepreturnaddress(t, b);
    v.store(KIND);
    v.store(LIMIT, "java's limit: 0, all but the empty pieces at the end; below 0, all; n, n at most");
    v.store(SEP);
    v.store(S);
    ifword(v, S, 0, "if_icmpne", l + "s");
    v.back(0, "null: NullPointerException");
    t.placelabel(l + "s");
    v.load(S);
    lengthof(t);
    v.store(N);
    v.load(SEP);
    lengthof(t);
    v.store(M);
    t.emit("iconst_0");
    v.store(PHASE, "first the pieces counted");
    t.emit("iconst_0");
    v.store(KEEP);
    t.placelabel(l + "pass");
    for (int w : {P, START, IDX, MATCHES}) {
        t.emit("iconst_0");
        v.store(w);
    }
    t.placelabel(l + "scan");
    ifword(v, LIMIT, 0, "if_icmple", l + "free");
    v.load(MATCHES, "limit - 1 separators found: the rest is the last piece");
    t.emit("iconst_1");
    t.emit("iadd");
    v.load(LIMIT);
    t.emit("if_icmpge", l + "rest");
    t.placelabel(l + "free");
    ifwords(v, P, N, "if_icmplt", l + "at");
    t.placelabel(l + "rest");
    v.load(N, "the last piece");
    v.store(END);
    t.emit("goto", l + "piece");
    t.placelabel(l + "at");
    t.emit("iconst_0");
    v.store(L, "the separator's length here");
    ifword(v, KIND, 0, "if_icmpne", l + "class");
    v.load(P);
    v.load(M);
    t.emit("iadd");
    v.load(N);
    t.emit("if_icmpgt", l + "nomatch");
    unitaddress(v, S, P);
    v.load(SEP);
    t.emit("iconst_4");
    t.emit("iadd");
    v.load(M);
    t.callroutine(MATCH);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "nomatch");
    v.load(M);
    v.store(L);
    t.emit("goto", l + "match");
    t.placelabel(l + "class");
    v.load(P, "a unit of the ranges, or a run of them");
    v.load(L);
    t.emit("iadd");
    v.load(N);
    t.emit("if_icmpge", l + "run");
    v.load(P);
    v.load(L);
    t.emit("iadd");
    v.store(C);
    unitaddress(v, S, C);
    unitat(t);
    v.store(C);
    t.emit("iconst_0");
    v.store(J);
    t.placelabel(l + "range");
    ifwords(v, J, M, "if_icmpge", l + "run");
    unitaddress(v, SEP, J);
    unitat(t);
    v.load(C);
    t.emit("if_icmpgt", l + "other");
    unitaddress(v, SEP, J);
    t.emit("iconst_2");
    t.emit("iadd");
    unitat(t);
    v.load(C);
    t.emit("if_icmplt", l + "other");
    v.inc(L, 1, "one more unit of the separator");
    ifword(v, KIND, 1, "if_icmpeq", l + "run");
    t.emit("goto", l + "class");
    t.placelabel(l + "other");
    v.inc(J, 2);
    t.emit("goto", l + "range");
    t.placelabel(l + "run");
    ifword(v, L, 0, "if_icmpgt", l + "match");
    t.placelabel(l + "nomatch");
    v.inc(P, 1);
    t.emit("goto", l + "scan");
    t.placelabel(l + "match");
    v.inc(MATCHES, 1);
    v.load(P);
    v.store(END);
    t.placelabel(l + "piece");
    ifword(v, PHASE, 0, "if_icmpne", l + "make", "the piece from start to end");
    v.inc(IDX, 1);
    ifword(v, LIMIT, 0, "if_icmpne", l + "keep", "with a limit every piece is kept");
    ifwords(v, END, START, "if_icmple", l + "on");
    t.placelabel(l + "keep");
    v.load(IDX, "not empty: kept, and every piece before it");
    v.store(KEEP);
    t.emit("goto", l + "on");
    t.placelabel(l + "make");
    ifwords(v, IDX, KEEP, "if_icmpge", l + "on");
    v.load(ARR, "element idx");
    v.load(IDX);
    t.emit("iconst_2");
    t.emit("i2b");
    t.emit("ishl");
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    v.load(S, "the piece as a String");
    v.load(START);
    v.load(END);
    t.emit("iconst_0");
    t.callroutine(TRANSFORM);
    for (int k = 0; k < 3; ++k) t.emit("goto", l + "fullpop");
    v.store(C);
    address(t);
    v.load(C);
    t.emit("iastore");
    v.inc(IDX, 1);
    t.placelabel(l + "on");
    ifwords(v, END, N, "if_icmpeq", l + "last");
    v.load(P);
    v.load(L);
    t.emit("iadd");
    t.emit("dup");
    v.store(P);
    v.store(START);
    t.emit("goto", l + "scan");
    t.placelabel(l + "last");
    ifword(v, PHASE, 0, "if_icmpne", l + "done");
    ifword(v, MATCHES, 0, "if_icmpne", l + "array");
    t.emit("iconst_1", "", "no separator: the string alone");
    v.store(KEEP);
    t.placelabel(l + "array");
    v.load(KEEP, "the array of the pieces kept");
    t.emit("iconst_4");
    t.callroutine(arraymaking());
    for (int k = 0; k < 3; ++k) t.emit("goto", l + "full");
    v.store(ARR);
    t.emit("iconst_1");
    v.store(PHASE, "then made");
    ifword(v, MATCHES, 0, "if_icmpne", l + "pass");
    v.load(ARR);
    t.emit("iconst_4");
    t.emit("iadd");
    address(t);
    v.load(S);
    t.emit("iastore");
    t.placelabel(l + "done");
    v.load(ARR);
    v.back(2);
    t.placelabel(l + "fullpop");
    t.emit("pop2", "", "the element's address");
    t.placelabel(l + "full");
    v.back(1, "the heap is full");
}

const Routine SPLIT{"String.split", "Rsplit", 72, 120, splitbody};

// (delimiter, elements) -> String.join(delimiter, elements). Stops: the
// delimiter null, the heap full.
void joinbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rjoin";
    keepreturnaddress(t, b);
    v.store(8, "the elements");
    v.store(4, "the delimiter");
    ifword(v, 4, 0, "if_icmpne", l + "d");
    v.back(0, "null: NullPointerException");
    t.placelabel(l + "d");
    v.load(8);
    lengthof(t);
    v.store(12, "how many");
    t.emit("iconst_0");
    v.store(16);
    making(t, 'b', l + "full");
    t.placelabel(l + "loop");
    ifwords(v, 16, 12, "if_icmpge", l + "done");
    ifword(v, 16, 0, "if_icmpeq", l + "first");
    v.load(4);
    making(t, 's', l + "full");
    t.placelabel(l + "first");
    v.load(8, "element i");
    v.load(16);
    t.emit("iconst_2");
    t.emit("i2b");
    t.emit("ishl");
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    address(t);
    t.emit("iaload");
    making(t, 's', l + "full");
    v.inc(16, 1);
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    making(t, 'f', "");
    v.back(2);
    t.placelabel(l + "full");
    v.back(1, "the heap is full");
}

const Routine JOIN{"String.join", "Rjoin", 20, 56, joinbody};

// (c) -> a String of the one unit c. Stop: the heap full.
void chartextbody(Translator& t, int b) {
    Vars v{t, b};
    keepreturnaddress(t, b);
    v.store(4, "the char");
    t.emit("iconst_1");
    t.emit("iconst_2");
    t.callroutine(arraymaking());
    for (int k = 0; k < 3; ++k) t.emit("goto", "Rchartextfull");
    t.emit("dup");
    t.emit("iconst_4");
    t.emit("iadd");
    address(t);
    v.load(4);
    t.emit("i2c");
    t.emit("castore");
    v.back(1);
    t.placelabel("Rchartextfull");
    v.back(0, "the heap is full");
}

const Routine CHARTEXT{"String.valueOf(char)", "Rchartext", 8, 28, chartextbody};

// ---- the calls
//
// A routine's stack (Routine::stackbytes) counts what its call pushes beyond
// java's own operands (a mode, a start, a radix), as the arrays' routines
// count the element's size.

struct Call {
    Translator& t;
    const JavaInstruction& ins;
    std::string note;
    void push(int v) const { t.pushint(v, ""); }
    void call(const Routine& r, const std::vector<Stop>& stops) const { callwithstops(t, ins, r, stops, note); }
};

// java's message for a null CharSequence argument `name`.
std::string charsequencenull(const char* name) {
    std::string s = "Cannot invoke \"java.lang.CharSequence.toString()\" because \"";
    s += name;
    s += "\" is null";
    return s;
}

// A split's separator known from the constant the code pushes: a plain
// string (kind 0, its text in `text`), or a set of single units (kind 1; 2
// with a trailing +) as ranges. False for any other regular expression.
bool separator(const std::vector<uint16_t>& re, int& kind, std::vector<uint16_t>& text) {
    static const std::u16string meta = u".$|()[]{}^?*+\\";
    auto ismeta = [&](uint16_t c) { return meta.find(char16_t(c)) != std::u16string::npos; };
    std::vector<uint16_t> body = re;
    bool plus = false;
    if (body.size() >= 2 && body.back() == '+' && !(body.size() >= 2 && body[body.size() - 2] == '\\' &&
                                                     (body.size() < 3 || body[body.size() - 3] != '\\'))) {
        plus = true;
        body.pop_back();
    }
    auto one = [&](size_t& i, std::vector<uint16_t>& ranges, bool inclass) -> bool {
        uint16_t c = body[i];
        if (c == '\\') {
            if (i + 1 >= body.size()) return false;
            uint16_t e = body[i + 1];
            i += 2;
            if (e == 's') {
                for (uint16_t r : {9, 13, 32, 32}) ranges.push_back(r);  // \t \n \x0B \f \r and ' '
                return true;
            }
            if (e == 'd') {
                ranges.push_back('0');
                ranges.push_back('9');
                return true;
            }
            if ((e >= 'a' && e <= 'z') || (e >= 'A' && e <= 'Z') || (e >= '0' && e <= '9')) return false;
            ranges.push_back(e);
            ranges.push_back(e);
            return true;
        }
        if (inclass ? (c == '[' || c == ']' || c == '^' || c == '&') : ismeta(c)) return false;
        i += 1;
        if (inclass && i + 1 < body.size() && body[i] == '-' && body[i + 1] != ']') {
            uint16_t hi = body[i + 1];
            if (hi == '\\' || hi == '[' || hi < c) return false;
            ranges.push_back(c);
            ranges.push_back(hi);
            i += 2;
            return true;
        }
        ranges.push_back(c);
        ranges.push_back(c);
        return true;
    };
    std::vector<uint16_t> ranges;
    if (!body.empty() && body[0] == '[') {
        if (body.size() < 3 || body.back() != ']' || body[1] == '^') return false;
        size_t i = 1;
        while (i + 1 < body.size())
            if (!one(i, ranges, true)) return false;
    } else {
        size_t i = 0;
        // a plain string, its metacharacters escaped
        std::vector<uint16_t> plain;
        bool single = false;
        while (i < body.size()) {
            std::vector<uint16_t> r;
            const size_t at = i;
            if (!one(i, r, false)) return false;
            if (r.size() != 2 || r[0] != r[1]) {
                if (at != 0 || i != body.size()) return false;
                ranges = r;
                single = true;
                break;
            }
            plain.push_back(r[0]);
        }
        if (!single) {
            if (plain.empty()) return false;
            if (!plus) {
                kind = 0;
                text = plain;
                return true;
            }
            if (plain.size() != 1) return false;  // "ab+" means a, then b's
            ranges = {plain[0], plain[0]};
        }
    }
    // ranges sorted and merged are not needed: the routine tries each
    kind = plus ? 2 : 1;
    text = ranges;
    return true;
}

// Whether the value `depth` slots below the top at pc is plainly no String
// but another CharSequence: a new object, or a StringBuilder or StringBuffer
// by the type of the call, field or local (javac -g's table) that gave it.
bool plainlynostring(const Translator& t, int pc, int depth) {
    const int p = javapusher(t, pc, depth);
    if (p < 0) return false;
    auto builder = [](std::string_view d) { return d == "Ljava/lang/StringBuilder;" || d == "Ljava/lang/StringBuffer;"; };
    const int op = t.code[size_t(p)];
    std::string_view owner, name, type;
    if (op == 0xBB) return t.cf.classname(t.u2(p + 1)) != "java/lang/String";  // new
    if ((op >= 0xB2 && op <= 0xB4) && t.cf.member(t.u2(p + 1), owner, name, type)) return builder(type);  // a field
    if ((op >= 0xB6 && op <= 0xB9) && t.cf.member(t.u2(p + 1), owner, name, type))
        return type.find(')') != std::string_view::npos && builder(type.substr(type.find(')') + 1));
    const int slot = op == 0x19 ? t.u1(p + 1) : op >= 0x2A && op <= 0x2D ? op - 0x2A : -1;  // aload
    if (slot >= 0)
        for (const LocalEntry& v : t.m->localvariables)
            if (v.slot == slot && p >= v.startpc && p < v.startpc + v.length) return builder(v.descriptor);
    return false;
}

// Refuses a CharSequence argument that is plainly no String: the routines
// read their arguments as Strings.
void onlystrings(const Translator& t, const JavaInstruction& ins, std::initializer_list<int> depths, std::string_view name) {
    for (int d : depths)
        if (plainlynostring(t, ins.pc, d))
            t.refuse(ins.pc, "invokevirtual String." + quotable(name), "a CharSequence argument other than a String is");
}

}  // namespace

std::vector<const char*> javalibrarythrows(std::string_view owner, std::string_view name, std::string_view type) {
    static const char* const npe = "java/lang/NullPointerException";
    if (owner == "java/lang/Integer" || owner == "java/lang/Long")
        return name == "parseInt" || name == "parseLong" ? std::vector<const char*>{"java/lang/NumberFormatException"}
                                                           : std::vector<const char*>{};
    if (owner == "java/lang/Double")
        return name == "parseDouble" ? std::vector<const char*>{"java/lang/NumberFormatException", npe}
                                     : std::vector<const char*>{};
    if (owner != "java/lang/String") return {};
    if (name == "valueOf") return type == "([C)Ljava/lang/String;" ? std::vector<const char*>{npe} : std::vector<const char*>{};
    if (name == "substring") return {"java/lang/StringIndexOutOfBoundsException", npe};
    if (name == "repeat") return {"java/lang/IllegalArgumentException", npe};
    static const char* const others[] = {"indexOf", "lastIndexOf", "contains", "startsWith", "endsWith", "isEmpty",
                                         "isBlank", "toUpperCase", "toLowerCase", "trim", "strip", "compareTo",
                                         "compareToIgnoreCase", "equalsIgnoreCase", "toCharArray", "replace", "split",
                                         "join", "copyValueOf", "<init>"};
    for (const char* o : others)
        if (name == o) return {npe};
    return {};
}

bool lowerstringlibrary(Translator& t, const JavaInstruction& ins, std::string_view name, std::string_view type) {
    const Call c{t, ins, "invokevirtual String." + quotable(name) + quotable(type)};
    auto npe = [&](int slots, const std::string& method) { return receivernull(t, ins, slots, method); };
    const Stop full = heapfull(), bounds = withmessage("java.lang.StringIndexOutOfBoundsException");
    auto transform = [&](int mode, int slots, const std::string& method, bool checked) {
        t.needarraywords();
        c.push(mode);
        std::vector<Stop> stops{npe(slots, method), full};
        if (checked) stops.push_back(bounds);
        else stops.push_back(full);  // never taken: the bounds of the whole string
        c.call(TRANSFORM, stops);
    };
    auto find = [&](int mode, int slots, const std::string& method, const std::string& argnull) {
        c.push(mode);
        c.call(FIND, {npe(slots, method), nullargument(argnull)});
    };
    const std::string strnull = "Cannot invoke \"String.coder()\" because \"str\" is null";
    if (name == "substring" && type == "(II)Ljava/lang/String;") {
        transform(0, 2, "substring(int, int)", true);
    } else if (name == "substring" && type == "(I)Ljava/lang/String;") {
        c.push(0);
        transform(1, 1, "substring(int)", true);
    } else if ((name == "toUpperCase" || name == "toLowerCase" || name == "trim" || name == "strip" ||
                name == "toCharArray") &&
               (type == "()Ljava/lang/String;" || (name == "toCharArray" && type == "()[C"))) {
        c.push(0);
        c.push(0);
        const int mode = name == "toUpperCase" ? 2 : name == "toLowerCase" ? 3 : name == "trim" ? 5 : name == "strip" ? 6 : 7;
        transform(mode, 0, std::string(name) + "()", false);
    } else if (name == "replace" && type == "(CC)Ljava/lang/String;") {
        transform(4, 2, "replace(char, char)", false);
    } else if (name == "replace" && type == "(Ljava/lang/CharSequence;Ljava/lang/CharSequence;)Ljava/lang/String;") {
        onlystrings(t, ins, {0, 1}, name);
        t.needarraywords();
        c.call(REPLACE, {npe(2, "replace(java.lang.CharSequence, java.lang.CharSequence)"), nullargument(charsequencenull("target")),
                         nullargument(charsequencenull("replacement")), full});
    } else if (name == "indexOf" && (type == "(I)I" || type == "(II)I" || type == "(Ljava/lang/String;)I" ||
                                     type == "(Ljava/lang/String;I)I")) {
        const bool ch = type[1] == 'I', from = type == "(II)I" || type == "(Ljava/lang/String;I)I";
        if (!from) c.push(0);
        find(ch ? 1 : 0, from ? 2 : 1, std::string("indexOf(") + (ch ? "int" : "String") + (from ? ", int)" : ")"), strnull);
    } else if (name == "lastIndexOf" && (type == "(I)I" || type == "(II)I" || type == "(Ljava/lang/String;)I" ||
                                         type == "(Ljava/lang/String;I)I")) {
        const bool ch = type[1] == 'I', from = type == "(II)I" || type == "(Ljava/lang/String;I)I";
        if (!from) c.push(0x7FFFFFFF);
        find(ch ? 3 : 2, from ? 2 : 1, std::string("lastIndexOf(") + (ch ? "int" : "String") + (from ? ", int)" : ")"),
             "Cannot read field \"value\" because \"tgtStr\" is null");
    } else if (name == "contains" && type == "(Ljava/lang/CharSequence;)Z") {
        onlystrings(t, ins, {0}, name);
        c.push(0);
        find(8, 1, "contains(java.lang.CharSequence)", charsequencenull("s"));
    } else if (name == "startsWith" && (type == "(Ljava/lang/String;)Z" || type == "(Ljava/lang/String;I)Z")) {
        if (type == "(Ljava/lang/String;)Z") c.push(0);
        find(12, type.size() > 22 ? 2 : 1, type.size() > 22 ? "startsWith(String, int)" : "startsWith(String)",
             "Cannot invoke \"String.length()\" because \"prefix\" is null");
    } else if (name == "endsWith" && type == "(Ljava/lang/String;)Z") {
        c.push(0x7FFFFFFF);
        find(14, 1, "endsWith(String)", "Cannot invoke \"String.length()\" because \"suffix\" is null");
    } else if (name == "isEmpty" && type == "()Z") {
        Translator::Adding a(t, "String.isEmpty: the length 0?");
        const std::string l = t.label(ins.pc);
        t.emit("dup", "", c.note + ": null?");
        t.emit("iconst_0");
        t.emit("if_icmpne", l + "e");
        {
            Translator::Adding s(t, "String's null check", DebugInfo::AddedKind::check);
            t.throwinstead(l + "null", npe(0, "isEmpty()"), "NullPointerException");
        }
        t.placelabel(l + "e");
        lengthof(t, "the length 0?");
        t.emit("iconst_0");
        t.emit("if_icmpeq", l + "y");
        t.emit("iconst_0", "", "false");
        t.emit("goto", l + "n");
        t.placelabel(l + "y");
        t.emit("iconst_1", "", "true");
        t.placelabel(l + "n");
    } else if (name == "isBlank" && type == "()Z") {
        c.call(BLANK, {npe(0, "isBlank()")});
    } else if (name == "compareTo" && type == "(Ljava/lang/String;)I") {
        c.push(0);
        c.call(COMPARE, {npe(1, "compareTo(String)"), nullargument("Cannot read field \"value\" because \"anotherString\" is null")});
    } else if (name == "compareToIgnoreCase" && type == "(Ljava/lang/String;)I") {
        c.push(1);
        c.call(COMPARE, {npe(1, "compareToIgnoreCase(String)"), nullargument("Cannot read field \"value\" because \"s2\" is null")});
    } else if (name == "equalsIgnoreCase" && type == "(Ljava/lang/String;)Z") {
        c.push(2);
        c.call(COMPARE, {npe(1, "equalsIgnoreCase(String)"), full});
    } else if (name == "repeat" && type == "(I)Ljava/lang/String;") {
        t.needarraywords();
        c.call(REPEAT, {npe(1, "repeat(int)"), full, withmessage("java.lang.IllegalArgumentException")});
    } else if (name == "split" && (type == "(Ljava/lang/String;)[Ljava/lang/String;" ||
                                   type == "(Ljava/lang/String;I)[Ljava/lang/String;")) {
        const bool limit = type[19] == 'I';
        const int p = javapusher(t, ins.pc, limit ? 1 : 0);
        const Constant* k = nullptr;
        if (p >= 0 && (t.code[size_t(p)] == 0x12 || t.code[size_t(p)] == 0x13)) {
            const int index = t.code[size_t(p)] == 0x12 ? t.u1(p + 1) : t.u2(p + 1);
            k = t.cf.entry(index, String);
        }
        std::vector<uint16_t> re, text;
        int kind = 0;
        if (!k || !decodeutf8(t.cf.utf8at(k->a), re))
            t.refuse(ins.pc, "invokevirtual String.split", "split on a regular expression that is not a constant of the call is");
        if (!separator(re, kind, text))
            t.refuse(ins.pc, "invokevirtual String.split(\"" + quotable(stringtext(re), 40) + "\")",
                     "regular expressions other than a plain string or one class of single characters (\",\", \"\\\\s+\", \"[,;]\") are");
        t.needarraywords();
        if (limit) t.emit("swap", "", c.note + ": the regular expression, known,");
        t.emit("pop2", "", limit ? "dropped" : c.note + ": the regular expression, known");
        t.pushstring(t.stringconstant(text), kind == 0 ? "the separator \"" + quotable(stringtext(text), 40) + "\""
                                                       : "the separator's ranges of units");
        if (limit) t.emit("swap", "", "under the limit");
        else c.push(0);
        c.push(kind);
        c.call(SPLIT, {npe(limit ? 2 : 1, limit ? "split(String, int)" : "split(String)"), full});
    } else {
        return false;
    }
    return true;
}

bool lowerlibrarystatic(Translator& t, const JavaInstruction& ins, std::string_view owner, std::string_view name,
                        std::string_view type) {
    if (owner != "java/lang/String") return lowernumbers(t, ins, owner, name, type);
    const Call c{t, ins, "invokestatic String." + quotable(name) + quotable(type)};
    if (name == "valueOf" && (type == "(I)Ljava/lang/String;" || type == "(J)Ljava/lang/String;")) {
        t.needarraywords();
        if (type[1] == 'I') t.emit("i2l", "", c.note);
        c.push(10);
        c.push(0);
        c.call(numbertext(), {heapfull()});
    } else if (name == "valueOf" && type == "(C)Ljava/lang/String;") {
        t.needarraywords();
        c.call(CHARTEXT, {heapfull()});
    } else if (name == "valueOf" && type == "(Z)Ljava/lang/String;") {
        Translator::Adding a(t, "String.valueOf(boolean): a constant");
        const std::string l = t.label(ins.pc);
        t.emit("iconst_0", "", c.note);
        t.emit("if_icmpeq", l + "f");
        pushtext(t, "true");
        t.emit("goto", l + "t");
        t.placelabel(l + "f");
        pushtext(t, "false");
        t.placelabel(l + "t");
    } else if ((name == "valueOf" || name == "copyValueOf") && type == "([C)Ljava/lang/String;") {
        t.needarraywords();
        for (int k = 0; k < 3; ++k) c.push(k == 2 ? 7 : 0);
        c.call(TRANSFORM, {nullargument("Cannot read the array length because \"value\" is null"), heapfull(), heapfull()});
    } else if (name == "join" && type == "(Ljava/lang/CharSequence;[Ljava/lang/CharSequence;)Ljava/lang/String;") {
        t.needarraywords();
        c.call(JOIN, {nullargument(charsequencenull("delimiter")), heapfull()});
    } else {
        return false;
    }
    return true;
}

// new String(char[]): `new` pushes a stand-in 0, which javac's dup copies;
// the constructor makes the String and puts it in place of both.
bool lowernewstring(Translator& t, const JavaInstruction& ins) {
    if (ins.widened || t.cf.classname(t.u2(ins.pc + 1)) != "java/lang/String") return false;
    Translator::Adding a(t, "new String: its place, until the constructor makes it");
    t.emit("iconst_0", "", "new String: a stand-in");
    return true;
}

bool lowerstringconstructor(Translator& t, const JavaInstruction& ins, std::string_view owner, std::string_view name,
                            std::string_view type) {
    if (owner != "java/lang/String" || name != "<init>") return false;
    if (type != "([C)V") t.refuse(ins.pc, "invokespecial String.<init>" + quotable(type), "String constructors other than new String(char[]) are");
    t.needarraywords();
    const Call c{t, ins, "invokespecial String.<init>([C)V: a copy of the chars"};
    for (int k = 0; k < 3; ++k) c.push(k == 2 ? 7 : 0);
    c.call(TRANSFORM, {nullargument("Cannot read the array length because \"value\" is null"), heapfull(), heapfull()});
    Translator::Adding a(t, "new String: the stand-ins replaced");
    t.emit("swap");
    t.emit("pop2");
    t.emit("swap");
    t.emit("pop2");
    return true;
}

}  // namespace javatranslation
