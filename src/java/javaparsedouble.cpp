// Double.parseDouble in the Java translation: one routine, Rparsedouble2,
// that reads a String as java's FloatingDecimal does (whitespace up to ' '
// trimmed, a sign, digits with at most one '.', an exponent, "NaN",
// "Infinity", a last 'd', 'D', 'f' or 'F') and rounds it to the nearest
// double, ties to even, as java does for every input.
//
// The first 18 significant digits make an integer w and the value is
// w * 10^e (more digits only tell whether it lies above that: `sticky`).
// w below 2^53 with |e| up to 22 is one exact operation of doubles. Any
// other value starts from a guess a few units in the last place off, and the
// guess is moved until the value lies between the halfway points to its
// neighbours: each comparison is exact, on two integers of 30 limbs of 31
// bits (w * 5^a * 2^b against (2m + 1) * 5^c * 2^d) kept in the routine's
// own variables and reached by address. The conventions are javastringlib.h's.
#include <cstdint>
#include <cstring>

#include "javastringlib.h"

namespace javatranslation {

namespace library {

namespace {

constexpr int LIMBS = 60;
// Digits a comparison on every digit reads; any beyond only tell that the
// value lies above (LIMBS holds them at any exponent a double can reach).
constexpr int FULLDIGITS = 300;
// The routine's words (from its block's start).
constexpr int S = 4, START = 8, END = 12, I = 16, C = 20, NEG = 24, W = 28, ND = 36, E = 40, STICKY = 44, ANY = 48,
              DOT = 52, EV = 56, ENEG = 60, Z = 64, X = 72, HM = 80, HQ = 88, CMP = 92, P = 96, BA = 100, FAC = 104,
              K = 108, CARRY = 112, SUBBIG = 120, SUBMUL = 124, SUBSIDE = 128, SIDE = 132, M = 136, Q = 144,
              UP = 148, N = 152, BASE = 156, SUBPOW = 160, DV = 164, DR = 172, DSTART = 176, DEND = 180,
              EFULL = 184, EX = 188, FULL = 192, STICKY2 = 196, ADD = 200, ACC = 204, CHN = 212, CHF = 216,
              LEN = 220, A = 228, B = A + 4 * LIMBS + 4, LOCALBYTES = B + 4 * LIMBS;

const char* const NPEMESSAGE = "Cannot invoke \"String.trim()\" because \"in\" is null";
const char* const HEXMESSAGE = "hexadecimal floating-point text is not parsed by jvmstep";
const char* const AMBIGUOUSMESSAGE =
    "this text's digits beyond its 18th decide its rounding, which jvmstep does not read";

void parsedoublebody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rparsedouble2";
    auto lc = [&](int64_t x, const std::string& note = "") {
        if (x == 0) t.emit("lconst_0", "", note);
        else if (x == 1) t.emit("lconst_1", "", note);
        else t.emitconstant(uint64_t(x), 8, std::to_string(x) + "L", note);
    };
    auto dc = [&](double d, const std::string& text) {
        uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        t.emitconstant(bits, 8, text, "");
    };
    auto ifint = [&](int k, int value, const char* branch, const std::string& to, const std::string& note = "") {
        v.load(k, note);
        t.pushint(value, "");
        t.emit(branch, l + to);
    };
    auto setint = [&](int k, int value, const std::string& note = "") {
        t.pushint(value, note);
        v.store(k);
    };
    auto unit = [&](int k) {  // the unit at index word k of s
        v.load(S);
        v.load(k);
        t.emit("dup");
        t.emit("iadd");
        t.emit("iadd");
        t.emit("iconst_4");
        t.emit("iadd");
        unitat(t);
    };
    auto dl = [&](int k, const std::string& note = "") { t.emitlocal("dload", b + k, note); };
    auto ds = [&](int k) { t.emitlocal("dstore", b + k, ""); };
    auto jsr = [&](const std::string& to) { t.emit("jsr", l + to); };
    auto enter = [&](int k) { t.emitlocal("astore", b + k + 2, "where it was called from"); };
    auto leave = [&](int k) {
        t.emitlocal("aload", b + k + 2, "");
        t.emit("ret");
    };
    auto ischar = [&](char c, const std::string& to) { ifint(C, c, "if_icmpeq", to); };

    keepreturnaddress(t, b);
    v.store(S, "the string");
    v.load(S);
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "s");
    v.back(2, "NullPointerException");
    t.placelabel(l + "s");
    // trimmed: every unit up to ' ' off both ends
    setint(START, 0);
    v.load(S);
    lengthof(t);
    v.store(END);
    t.placelabel(l + "trim1");
    v.load(START);
    v.load(END);
    t.emit("if_icmpge", l + "trimmed");
    unit(START);
    t.pushint(' ', "");
    t.emit("if_icmpgt", l + "trim2");
    v.inc(START, 1);
    t.emit("goto", l + "trim1");
    t.placelabel(l + "trim2");
    v.inc(END, -1);
    unit(END);
    t.pushint(' ', "");
    t.emit("if_icmple", l + "trim2");
    v.inc(END, 1);
    t.placelabel(l + "trimmed");
    v.load(START);
    v.load(END);
    t.emit("if_icmplt", l + "text");
    pushtext(t, "empty String");
    t.emitlocal("istore", word(t, MESSAGEWORD), "the message");
    v.back(1, "NumberFormatException");
    t.placelabel(l + "text");
    for (int k : {NEG, ND, E, STICKY, ANY, DOT, EV, ENEG, UP, DR, FULL, STICKY2, ADD}) setint(k, 0);
    lc(0, "w");
    v.lstore(W);
    v.load(START);
    v.store(I);
    unit(I);
    v.store(C);
    ischar('+', "sign");
    ischar('-', "minus");
    t.emit("goto", l + "signed");
    t.placelabel(l + "minus");
    setint(NEG, 1);
    t.placelabel(l + "sign");
    v.inc(I, 1);
    v.load(I);
    v.load(END);
    t.emit("if_icmpge", l + "bad", "a sign alone");
    unit(I);
    v.store(C);
    t.placelabel(l + "signed");
    v.load(I);
    v.store(DSTART, "where the digits start");
    // "NaN" and "Infinity" up to the end, nothing after them
    for (const char* word : {"NaN", "Infinity"}) {
        const std::string w = word;
        ischar(w[0], "w" + w);
    }
    t.emit("goto", l + "hex");
    for (const char* word : {"NaN", "Infinity"}) {
        const std::string w = word;
        t.placelabel(l + "w" + w);
        v.load(END);
        v.load(I);
        t.emit("isub");
        t.pushint(int(w.size()), "");
        t.emit("if_icmpne", l + "bad");
        for (size_t k = 1; k < w.size(); ++k) {
            v.inc(I, 1);
            unit(I);
            t.pushint(w[k], "");
            t.emit("if_icmpne", l + "bad");
        }
        if (w == "NaN") {
            dc(0.0, "0.0");
            dc(0.0, "0.0");
            t.emit("ddiv", "", "NaN");
            v.back(5);
        } else {
            dc(1.0, "1.0");
            dc(0.0, "0.0");
            t.emit("ddiv", "", "Infinity");
            t.emit("goto", l + "signit");
        }
    }
    t.placelabel(l + "hex");
    ifint(C, '0', "if_icmpne", "digits");
    v.load(I);
    t.emit("iconst_1");
    t.emit("iadd");
    v.load(END);
    t.emit("if_icmpge", l + "digits");
    v.inc(I, 1);
    unit(I);
    v.inc(I, -1);
    t.emit("dup");
    t.pushint('x', "");
    t.emit("if_icmpeq", l + "hexstop");
    t.pushint('X', "");
    t.emit("if_icmpeq", l + "hexstop1");
    t.emit("goto", l + "digits");
    t.placelabel(l + "hexstop");
    t.emit("pop2", "", "the unit (pop2 takes 4 bytes)");
    t.placelabel(l + "hexstop1");
    v.back(3, "hexadecimal");
    // the digits and one '.'
    t.placelabel(l + "digits");
    v.load(I);
    v.load(END);
    t.emit("if_icmpge", l + "digitsend");
    unit(I);
    v.store(C);
    ischar('.', "dot");
    ifint(C, '0', "if_icmplt", "digitsend");
    ifint(C, '9', "if_icmpgt", "digitsend");
    v.inc(ANY, 1);
    v.load(C);
    t.pushint('0', "");
    t.emit("isub");
    v.store(C, "the digit");
    v.lload(W);
    lc(0);
    t.emit("lcmp");
    t.emit("ifne", l + "significant");
    v.load(C);
    t.emit("ifne", l + "significant");
    v.load(DOT, "a leading zero");
    t.emit("ifeq", l + "next");
    v.inc(E, -1);
    t.emit("goto", l + "next");
    t.placelabel(l + "significant");
    ifint(ND, 18, "if_icmpge", "dropped");
    v.inc(ND, 1);
    v.lload(W);
    lc(10);
    t.emit("lmul");
    v.load(C);
    t.emit("i2l");
    t.emit("ladd");
    v.lstore(W);
    v.load(DOT);
    t.emit("ifeq", l + "next");
    v.inc(E, -1);
    t.emit("goto", l + "next");
    t.placelabel(l + "dropped");
    v.inc(DR, 1);
    v.load(C);
    t.emit("ifeq", l + "zero");
    setint(STICKY, 1, "the value lies above w's");
    t.placelabel(l + "zero");
    v.load(DOT);
    t.emit("ifne", l + "next");
    v.inc(E, 1);
    t.emit("goto", l + "next");
    t.placelabel(l + "dot");
    v.load(DOT);
    t.emit("ifeq", l + "onedot");
    pushtext(t, "multiple points");
    t.emitlocal("istore", word(t, MESSAGEWORD), "the message");
    v.back(1, "NumberFormatException");
    t.placelabel(l + "onedot");
    setint(DOT, 1);
    t.placelabel(l + "next");
    v.inc(I, 1);
    t.emit("goto", l + "digits");
    t.placelabel(l + "digitsend");
    v.load(I);
    v.store(DEND);
    ifint(ANY, 0, "if_icmpeq", "bad", "no digit at all");
    // an exponent: 'e' or 'E', a sign, digits (held at 99999 at most)
    v.load(I);
    v.load(END);
    t.emit("if_icmpge", l + "value");
    ischar('e', "exponent");
    ischar('E', "exponent");
    t.emit("goto", l + "last");
    t.placelabel(l + "exponent");
    v.inc(I, 1);
    v.load(I);
    v.load(END);
    t.emit("if_icmpge", l + "bad");
    unit(I);
    v.store(C);
    ischar('+', "esign");
    ifint(C, '-', "if_icmpne", "edigits0");
    setint(ENEG, 1);
    t.placelabel(l + "esign");
    v.inc(I, 1);
    t.placelabel(l + "edigits0");
    v.load(I);
    v.store(N, "where the exponent's digits start");
    t.placelabel(l + "edigits");
    v.load(I);
    v.load(END);
    t.emit("if_icmpge", l + "eend");
    unit(I);
    v.store(C);
    ifint(C, '0', "if_icmplt", "eend");
    ifint(C, '9', "if_icmpgt", "eend");
    v.load(EV);
    t.pushint(10, "");
    t.emit("imul");
    v.load(C);
    t.emit("iadd");
    t.pushint('0', "");
    t.emit("isub");
    v.store(EV);
    ifint(EV, 99999, "if_icmple", "enext");
    setint(EV, 99999, "beyond every double's reach");
    t.placelabel(l + "enext");
    v.inc(I, 1);
    t.emit("goto", l + "edigits");
    t.placelabel(l + "eend");
    v.load(I);
    v.load(N);
    t.emit("if_icmpeq", l + "bad", "no exponent digits");
    v.load(EV);
    v.load(ENEG);
    t.emit("ifeq", l + "eplus");
    t.emit("ineg");
    t.placelabel(l + "eplus");
    v.load(E);
    t.emit("iadd");
    v.store(E);
    // one last 'd', 'D', 'f' or 'F'
    t.placelabel(l + "last");
    v.load(I);
    v.load(END);
    t.emit("if_icmpge", l + "value");
    v.load(I);
    t.emit("iconst_1");
    t.emit("iadd");
    v.load(END);
    t.emit("if_icmpne", l + "bad");
    unit(I);
    v.store(C);
    for (char c : {'d', 'D', 'f', 'F'}) ischar(c, "value");
    t.emit("goto", l + "bad");

    // ---- the value of w * 10^e (w > 0 from here)
    t.placelabel(l + "value");
    v.load(E);
    v.load(DR);
    t.emit("isub");
    v.store(EFULL, "every digit's integer times 10^efull");
    v.lload(W);
    lc(0);
    t.emit("lcmp");
    t.emit("ifne", l + "strip");
    dc(0.0, "0.0");
    t.emit("goto", l + "signit");
    t.placelabel(l + "strip");
    v.lload(W, "w's last zeros into e");
    lc(10);
    t.emit("lrem");
    lc(0);
    t.emit("lcmp");
    t.emit("ifne", l + "range");
    v.lload(W);
    lc(10);
    t.emit("ldiv");
    v.lstore(W);
    v.inc(E, 1);
    t.emit("goto", l + "strip");
    t.placelabel(l + "range");
    ifint(E, 308, "if_icmpgt", "infinity", "w * 10^309 is beyond Double.MAX_VALUE");
    ifint(E, -343, "if_icmpgt", "guess", "below 10^-324: under half the least double");
    dc(0.0, "0.0");
    t.emit("goto", l + "signit");
    t.placelabel(l + "infinity");
    dc(1.0, "1.0");
    dc(0.0, "0.0");
    t.emit("ddiv", "", "Infinity");
    t.emit("goto", l + "signit");
    // 10^|e| by squaring (exact up to 10^22), then one multiplication or
    // division; below 10^-300, a division by 10^300 first
    t.placelabel(l + "guess");
    v.lload(W);
    t.emit("l2d");
    ds(DV);
    ifint(E, -300, "if_icmpge", "scaled");
    dl(DV);
    dc(1e300, "1.0E300");
    t.emit("ddiv");
    ds(DV);
    t.pushint(300, "");
    v.load(E);
    t.emit("iadd");
    v.store(E);
    jsr("pow10");
    v.load(E);
    t.pushint(300, "");
    t.emit("isub");
    v.store(E);
    t.emit("goto", l + "divide");
    t.placelabel(l + "scaled");
    jsr("pow10");
    ifint(E, 0, "if_icmplt", "divide");
    dl(DV);
    dl(X);
    t.emit("dmul");
    t.emit("goto", l + "guessed");
    t.placelabel(l + "divide");
    dl(DV);
    dl(X);
    t.emit("ddiv");
    t.placelabel(l + "guessed");
    t.emit("dup2");
    ds(Z);
    v.load(STICKY, "exact when w and 10^|e| are");
    t.emit("ifne", l + "check");
    v.lload(W);
    lc(int64_t(1) << 53);
    t.emit("lcmp");
    t.emit("ifge", l + "check");
    ifint(E, 22, "if_icmpgt", "check");
    ifint(E, -22, "if_icmplt", "check");
    t.emit("goto", l + "signit");
    t.placelabel(l + "check");
    t.emit("pop2", "", "the guess off the stack (pop2 takes 4 bytes)");
    t.emit("pop2");
    v.lload(Z, "the guess's bits");
    lc(0x7FF0000000000000);
    t.emit("lcmp");
    t.emit("iflt", l + "loop");
    lc(0x7FEFFFFFFFFFFFFF, "Double.MAX_VALUE's bits");
    v.lstore(Z);
    // ---- the guess's m and q (z = m * 2^q) and the value against its
    // halfway points: above the upper one (or on it, m odd) one up; below
    // the lower one (or on it, m odd) one down
    t.placelabel(l + "loop");
    v.lload(Z);
    t.pushint(52, "");
    t.emit("i2b");
    t.emit("lushr");
    t.emit("l2i");
    v.store(Q, "the biased exponent");
    v.lload(Z);
    lc((int64_t(1) << 52) - 1);
    t.emit("land");
    v.lstore(M);
    ifint(Q, 0, "if_icmpne", "normal");
    setint(Q, -1074);
    t.emit("goto", l + "mq");
    t.placelabel(l + "normal");
    v.lload(M);
    lc(int64_t(1) << 52);
    t.emit("lor");
    v.lstore(M);
    v.load(Q);
    t.pushint(1075, "");
    t.emit("isub");
    v.store(Q);
    t.placelabel(l + "mq");
    v.load(Q);
    t.emit("iconst_1");
    t.emit("isub");
    v.store(HQ);
    v.lload(M);
    lc(2);
    t.emit("lmul");
    t.emit("lconst_1");
    t.emit("ladd");
    v.lstore(HM, "2m + 1");
    jsr("side");
    v.load(SIDE);
    t.emit("ifgt", l + "up");
    v.load(SIDE);
    t.emit("iflt", l + "lower");
    v.lload(M);
    t.emit("lconst_1");
    t.emit("land");
    lc(0);
    t.emit("lcmp");
    t.emit("ifeq", l + "lower", "on it, m even: stays");
    t.placelabel(l + "up");
    setint(UP, 1);
    v.lload(Z);
    t.emit("lconst_1");
    t.emit("ladd");
    t.emit("dup2");
    v.lstore(Z);
    lc(0x7FF0000000000000);
    t.emit("lcmp");
    t.emit("iflt", l + "loop");
    t.emit("goto", l + "done");
    t.placelabel(l + "lower");
    v.load(UP, "once moved up, the lower side is known");
    t.emit("ifne", l + "done");
    v.lload(Z);
    lc(0);
    t.emit("lcmp");
    t.emit("ifeq", l + "done");
    v.lload(M);
    lc(int64_t(1) << 52);
    t.emit("lcmp");
    t.emit("ifne", l + "even");
    ifint(Q, -1074, "if_icmpeq", "even");
    v.lload(M, "at a power of two the gap below is half");
    lc(4);
    t.emit("lmul");
    t.emit("lconst_1");
    t.emit("lsub");
    v.lstore(HM, "4m - 1");
    v.inc(HQ, -1);
    t.emit("goto", l + "lowside");
    t.placelabel(l + "even");
    v.lload(HM);
    lc(2);
    t.emit("lsub");
    v.lstore(HM, "2m - 1");
    t.placelabel(l + "lowside");
    jsr("side");
    v.load(SIDE);
    t.emit("ifgt", l + "done");
    v.load(SIDE);
    t.emit("iflt", l + "down");
    v.lload(M);
    t.emit("lconst_1");
    t.emit("land");
    lc(0);
    t.emit("lcmp");
    t.emit("ifeq", l + "done", "on it, m even: stays");
    t.placelabel(l + "down");
    v.lload(Z);
    t.emit("lconst_1");
    t.emit("lsub");
    v.lstore(Z);
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    dl(Z, "the bits as the double");
    t.placelabel(l + "signit");
    v.load(NEG);
    t.emit("ifeq", l + "back");
    t.emit("dneg");
    t.placelabel(l + "back");
    v.back(5);

    // java's message of a text it does not read as a number
    t.placelabel(l + "bad");
    making(t, 'b', l + "full");
    pushtext(t, "For input string: \"");
    making(t, 's', l + "full");
    t.placelabel(l + "quote");
    v.load(START);
    v.load(END);
    t.emit("if_icmpge", l + "quoted");
    unit(START);
    making(t, 'c', l + "full");
    v.inc(START, 1);
    t.emit("goto", l + "quote");
    t.placelabel(l + "quoted");
    t.pushint('"', "");
    making(t, 'c', l + "full");
    making(t, 'f', "");
    t.emitlocal("istore", word(t, MESSAGEWORD), "the message");
    v.back(1, "NumberFormatException");
    t.placelabel(l + "full");
    v.back(0, "the heap is full");

    // ---- X = 10^|E| as a double, by squaring
    t.placelabel(l + "pow10");
    enter(SUBPOW);
    dc(1.0, "1.0");
    ds(X);
    dc(10.0, "10.0");
    ds(Z);
    v.load(E);
    v.store(N);
    ifint(E, 0, "if_icmpge", "pabs");
    v.load(E);
    t.emit("ineg");
    v.store(N);
    t.placelabel(l + "pabs");
    t.placelabel(l + "ploop");
    ifint(N, 0, "if_icmpeq", "pdone");
    v.load(N);
    t.emit("iconst_1");
    t.emit("iand");
    t.emit("ifeq", l + "psquare");
    dl(X);
    dl(Z);
    t.emit("dmul");
    ds(X);
    t.placelabel(l + "psquare");
    dl(Z);
    t.emit("dup2");
    t.emit("dmul");
    ds(Z);
    v.load(N);
    t.emit("iconst_2");
    t.emit("idiv");
    v.store(N);
    t.emit("goto", l + "ploop");
    t.placelabel(l + "pdone");
    leave(SUBPOW);

    // ---- SIDE: the value (w, or above it when sticky) against HM * 2^HQ
    t.placelabel(l + "side");
    enter(SUBSIDE);
    v.lload(W);
    v.lstore(X);
    jsr("big");
    v.load(CMP);
    v.store(SIDE);
    v.load(STICKY);
    t.emit("ifeq", l + "sided");
    setint(SIDE, 1);
    v.load(CMP);
    t.emit("ifge", l + "sided", "above w's, at or above the point");
    v.lload(W);
    t.emit("lconst_1");
    t.emit("ladd");
    v.lstore(X);
    jsr("big");
    setint(SIDE, -1);
    v.load(CMP);
    t.emit("ifle", l + "sided", "below w + 1's, so below the point");
    setint(FULL, 1, "the digits beyond w decide: all of them compared");
    jsr("big");
    setint(FULL, 0);
    v.load(CMP);
    v.store(SIDE);
    v.load(STICKY2);
    t.emit("ifeq", l + "sided");
    setint(SIDE, 1);
    v.load(CMP);
    t.emit("ifge", l + "sided");
    v.back(4, "the digits past the read ones decide");
    t.placelabel(l + "sided");
    leave(SUBSIDE);

    // ---- CMP: the sign of X * 10^E - HM * 2^HQ on 30-limb integers
    t.placelabel(l + "big");
    enter(SUBBIG);
    v.load(E);
    v.store(EX);
    for (int which : {A, B}) {
        t.pushint(b + which, "");
        v.store(BA);
        if (which == A) {
            t.emit("lconst_0");
            v.load(FULL);
            t.emit("ifne", l + "setfull");
            t.emit("pop2");
            t.emit("pop2");
            v.lload(X);
            t.placelabel(l + "setfull");
        } else {
            v.lload(HM);
        }
        v.lstore(CARRY);
        setint(K, 0);
        const std::string set = "set" + std::to_string(which);
        t.placelabel(l + set);
        v.lload(CARRY);
        lc(0);
        t.emit("lcmp");
        t.emit("ifeq", l + set + "end");
        v.load(BA);
        v.load(K);
        t.emit("iadd");
        address(t);
        v.lload(CARRY);
        lc(0x7FFFFFFF);
        t.emit("land");
        t.emit("l2i");
        t.emit("iastore");
        v.lload(CARRY);
        t.pushint(31, "");
        t.emit("i2b");
        t.emit("lushr");
        v.lstore(CARRY);
        v.inc(K, 4);
        t.emit("goto", l + set);
        t.placelabel(l + set + "end");
        t.pushint(b + which - 4, "");
        address(t);
        v.load(K);
        t.emit("iastore", "", "its length in bytes: its top limb is never 0");
    }
    v.load(FULL);
    t.emit("ifeq", l + "scale");
    // every significant digit into A (FULLDIGITS at most): A times 10 plus it
    v.load(EFULL);
    v.store(EX);
    t.pushint(b + A, "");
    v.store(BA);
    setint(N, 0, "digits taken");
    v.load(DSTART);
    v.store(I);
    t.placelabel(l + "fdigit");
    v.load(I);
    v.load(DEND);
    t.emit("if_icmpge", l + "scale");
    unit(I);
    v.store(C);
    v.inc(I, 1);
    ischar('.', "fdigit");
    v.load(C);
    t.pushint('0', "");
    t.emit("isub");
    v.store(ADD);
    ifint(N, 0, "if_icmpne", "ftake");
    v.load(ADD);
    t.emit("ifeq", l + "fdigit", "a leading zero");
    t.placelabel(l + "ftake");
    ifint(N, FULLDIGITS, "if_icmplt", "fmul");
    v.inc(EX, 1, "a digit past them: only above");
    v.load(ADD);
    t.emit("ifeq", l + "fdigit");
    setint(STICKY2, 1);
    t.emit("goto", l + "fdigit");
    t.placelabel(l + "fmul");
    v.inc(N, 1);
    setint(FAC, 10);
    jsr("mul");
    t.emit("goto", l + "fdigit");
    t.placelabel(l + "scale");
    setint(ADD, 0);
    // the fives, then the twos, on the side whose exponent is positive
    for (int base : {5, 2}) {
        const std::string s = std::to_string(base);
        v.load(EX);
        if (base == 2) {
            v.load(HQ);
            t.emit("isub");
        }
        v.store(P);
        t.pushint(b + A, "");
        v.store(BA);
        ifint(P, 0, "if_icmpge", "side" + s);
        v.load(P);
        t.emit("ineg");
        v.store(P);
        t.pushint(b + B, "");
        v.store(BA);
        t.placelabel(l + "side" + s);
        setint(BASE, base);
        setint(CHN, base == 5 ? 13 : 30);
        setint(CHF, base == 5 ? 1220703125 : 1 << 30, base == 5 ? "5^13" : "2^30");
        jsr("powers");
    }
    setint(CMP, 0);
    for (int which : {A, B}) {
        t.pushint(b + which - 4, "");
        address(t);
        t.emit("iaload");
    }
    t.emit("dup2");
    t.emit("if_icmplt", l + "less", "the longer is the larger");
    t.emit("if_icmpgt", l + "more");
    t.pushint(b + A - 4, "");
    address(t);
    t.emit("iaload");
    t.pushint(4, "");
    t.emit("isub");
    v.store(K);
    t.placelabel(l + "cmp");
    for (int which : {A, B}) {
        t.pushint(b + which, "");
        v.load(K);
        t.emit("iadd");
        address(t);
        t.emit("iaload");
    }
    t.emit("dup2");
    t.emit("if_icmplt", l + "less");
    t.emit("if_icmpgt", l + "more");
    v.inc(K, -4);
    ifint(K, 0, "if_icmpge", "cmp");
    leave(SUBBIG);
    t.placelabel(l + "less");
    t.emit("pop2");
    t.emit("pop2");
    setint(CMP, -1);
    leave(SUBBIG);
    t.placelabel(l + "more");
    setint(CMP, 1);
    leave(SUBBIG);

    // ---- the integer at BA times BASE^P, in factors below 2^31
    t.placelabel(l + "powers");
    enter(SUBPOW);
    t.placelabel(l + "pfactor");
    ifint(P, 0, "if_icmpeq", "pend");
    v.load(P);
    v.load(CHN);
    t.emit("if_icmplt", l + "psmall");
    v.load(CHF);
    v.store(FAC);
    v.load(P);
    v.load(CHN);
    t.emit("isub");
    v.store(P);
    jsr("mul");
    t.emit("goto", l + "pfactor");
    t.placelabel(l + "psmall");
    setint(FAC, 1);
    t.placelabel(l + "pgrow");
    ifint(P, 0, "if_icmpeq", "pmul");
    v.load(FAC);
    v.load(BASE);
    t.emit("imul");
    v.store(FAC);
    v.inc(P, -1);
    t.emit("goto", l + "pgrow");
    t.placelabel(l + "pmul");
    jsr("mul");
    t.emit("goto", l + "pfactor");
    t.placelabel(l + "pend");
    leave(SUBPOW);

    // the integer at BA times FAC plus ADD, its length grown by the carry
    t.placelabel(l + "mul");
    enter(SUBMUL);
    v.load(ADD);
    t.emit("i2l");
    v.lstore(CARRY);
    setint(K, 0);
    v.load(BA);
    t.pushint(4, "");
    t.emit("isub");
    address(t);
    t.emit("iaload");
    v.store(LEN);
    t.placelabel(l + "mloop");
    ifint(K, 4 * LIMBS, "if_icmpge", "mdone", "never: the limbs hold every value compared");
    v.load(K);
    v.load(LEN);
    t.emit("if_icmplt", l + "mlimb");
    v.lload(CARRY);
    lc(0);
    t.emit("lcmp");
    t.emit("ifeq", l + "mdone");
    v.lload(CARRY, "a new limb");
    t.emit("goto", l + "mput");
    t.placelabel(l + "mlimb");
    v.load(BA);
    v.load(K);
    t.emit("iadd");
    address(t);
    t.emit("iaload");
    t.emit("i2l");
    v.load(FAC);
    t.emit("i2l");
    t.emit("lmul");
    v.lload(CARRY);
    t.emit("ladd");
    t.placelabel(l + "mput");
    t.emit("dup2");
    v.lstore(ACC);
    t.pushint(31, "");
    t.emit("i2b");
    t.emit("lushr");
    v.lstore(CARRY);
    v.load(BA);
    v.load(K);
    t.emit("iadd");
    address(t);
    v.lload(ACC);
    lc(0x7FFFFFFF);
    t.emit("land");
    t.emit("l2i");
    t.emit("iastore");
    v.inc(K, 4);
    t.emit("goto", l + "mloop");
    t.placelabel(l + "mdone");
    v.load(K);
    v.load(LEN);
    t.emit("if_icmple", l + "mlen");
    v.load(BA);
    t.pushint(4, "");
    t.emit("isub");
    address(t);
    v.load(K);
    t.emit("iastore");
    t.placelabel(l + "mlen");
    leave(SUBMUL);
}

const Routine PARSEDOUBLE{"Double.parseDouble", "Rparsedouble2", LOCALBYTES, 48, parsedoublebody};

}  // namespace

}  // namespace library

bool lowerparsedouble(Translator& t, const JavaInstruction& ins, std::string_view name, std::string_view type) {
    using namespace library;
    if (name != "parseDouble" || type != "(Ljava/lang/String;)D") return false;
    t.needarraywords();
    callwithstops(t, ins, PARSEDOUBLE,
                  {heapfull(), withmessage("java.lang.NumberFormatException"), nullargument(NPEMESSAGE),
                   {"java.lang.UnsupportedOperationException", std::string(HEXMESSAGE), {}},
                   {"java.lang.UnsupportedOperationException", std::string(AMBIGUOUSMESSAGE), {}}},
                  "invokestatic Double.parseDouble(String)");
    return true;
}

}  // namespace javatranslation
