// Strings in the Java translation: string constants as char arrays in the
// pool, the String methods it supports (length, charAt, equals, hashCode),
// printing a String, and concatenation (javac's invokedynamic
// makeConcatWithConstants), printed at once or made in the heap. What has no
// short form on this machine is a routine of the translation's own, placed
// after the methods (docs/java-references.md lists them).
//
// A String is a reference (its offset from the locals area) to a length word
// and then its UTF-16 units, 2 bytes each. This machine's array loads and
// stores take a 2-byte reference and a one-byte index, so an element is
// reached by adding its byte offset to the reference as an int, narrowing
// that to 2 bytes (i2c) and indexing it with 0 (iconst_0 i2b); a char loaded
// that way is 2 bytes and becomes an int with two zero bytes on top
// (iconst_0 i2c).
#include <algorithm>

#include "javalowering.h"
#include "jvm.h"
#include "opcodes.h"

using namespace classfile;

namespace javatranslation {

namespace {

// The strings' own words, from Translator::stringwords.
constexpr int INDEX = 0;    // the index charAt checks (a value of its message)
constexpr int LENGTH = 4;   // the length of the string it checks
constexpr int START = 8;    // the string being made
constexpr int CURSOR = 12;  // where its next unit goes
constexpr int WORDS = 16;

int words(Translator& t) {
    if (t.stringwords < 0) {
        t.stringwords = t.localsend;
        t.localsend += WORDS;
        if (t.localsend > POOLBASE - LOCALBASE)
            t.fail("the methods' locals and the strings' own words take " + std::to_string(t.localsend) +
                   " bytes; the locals area holds " + std::to_string(POOLBASE - LOCALBASE));
    }
    return t.stringwords;
}

void wordload(Translator& t, int word, const std::string& note = "") { t.emitlocal("iload", words(t) + word, note); }
void wordstore(Translator& t, int word, const std::string& note = "") { t.emitlocal("istore", words(t) + word, note); }

void inc(Translator& t, int offset, int by, const std::string& note = "") {
    t.emit(offset > 255 ? "wide iinc" : "iinc", std::to_string(offset) + " " + std::to_string(by), note);
}

// The reference on top of the stack (4 bytes) as this machine's element
// address: 2 bytes and the index byte 0.
void elementat(Translator& t, const std::string& note = "") {
    t.emit("i2c", "", note);
    t.emit("iconst_0");
    t.emit("i2b");
}

// The reference on top becomes the string's length.
void loadlength(Translator& t, const std::string& note = "") {
    elementat(t, note);
    t.emit("iaload", "", "the length word");
}

// The unit at the byte position on top becomes an int.
void loadunit(Translator& t, const std::string& note = "") {
    elementat(t, note);
    t.emit("caload", "", "the unit (2 bytes)");
    t.emit("iconst_0", "", "and two zero bytes above it: an int");
    t.emit("i2c");
}

std::string unitname(uint16_t u) {
    return u >= 0x20 && u < 0x7F && u != '\'' && u != '\\' ? std::string("'") + char(u) + "'" : std::to_string(u);
}

std::vector<uint16_t> units(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// A routine's variables: `at` names them by their place in its block.
struct Vars {
    Translator& t;
    int base;
    void load(int k, const std::string& note = "") const { t.emitlocal("iload", base + k, note); }
    void store(int k, const std::string& note = "") const { t.emitlocal("istore", base + k, note); }
    void ret() const {
        t.emitlocal("aload", base, "");
        t.emit("ret");
    }
};

// A routine's walk over a String's units: word 4 holds the string, then the
// place of each unit in turn.

// "null" in place of a null String in word 4.
void nullasnull(const Vars& v, const std::string& l, const std::string& note) {
    v.load(4);
    v.t.emit("iconst_0");
    v.t.emit("if_icmpne", l + "go");
    v.t.pushstring(v.t.stringconstant(units("null")), note);
    v.store(4);
    v.t.placelabel(l + "go");
}

// The string on top becomes 2n, the bytes of its n units.
void unitbytes(Translator& t, const std::string& note = "") {
    loadlength(t, note);
    t.emit("dup");
    t.emit("iadd");
}

// With 2n on top: the string's end, string + 4 + 2n, kept in word `end`,
// and word 4 moved on to the first unit.
void endandfirst(const Vars& v, int end, const std::string& endnote, const std::string& firstnote) {
    v.load(4);
    v.t.emit("iadd");
    v.t.emit("iconst_4");
    v.t.emit("iadd");
    v.store(end, endnote);
    inc(v.t, v.base + 4, 4, firstnote);
}

// The loop over the units: at the end (word 4 reaching word `end`) it goes
// to `exit`; otherwise `body` comes, then word 4 and the words `beside`,
// which walk along with it, move on to the next unit.
template <typename Body>
void eachunit(const Vars& v, const std::string& l, int end, const std::string& exit, Body body,
              const std::string& nextnote = "the next unit", std::initializer_list<int> beside = {},
              const std::string& exitnote = "") {
    Translator& t = v.t;
    t.placelabel(l + "loop");
    v.load(4);
    v.load(end);
    t.emit("if_icmpge", l + exit, exitnote);
    body();
    inc(t, v.base + 4, 2, nextnote);
    for (int word : beside) inc(t, word, 2);
    t.emit("goto", l + "loop");
}

// The start of a routine that walks the one String under its return
// address: the return address kept, the string in word 4 (for a null one
// "null", where `nullnote` says so), its end in word 8, and word 4 at the
// first unit.
void startwalk(const Vars& v, const std::string& l, const std::string& nullnote = "") {
    v.t.emitlocal("astore", v.base, "the return address");
    v.store(4, "the string");
    if (!nullnote.empty()) nullasnull(v, l, nullnote);
    v.load(4);
    unitbytes(v.t, "its length n");
    endandfirst(v, 8, "the end: string + 4 + 2n", "the first unit");
}

// ---- the routines

// Prints the String under the return address, a unit a print; null prints "null".
void printstringbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rprintstring";
    startwalk(v, l, "null prints as \"null\"");
    eachunit(v, l, 8, "done", [&] {
        v.load(4);
        loadunit(t, "the unit");
        t.emitprint('C', 0, false, "printed");
    });
    t.placelabel(l + "done");
    v.ret();
}

const Routine printstring{"String printing", "Rprintstring", 12, 16, printstringbody};

// a.equals(b) of the two Strings under the return address: 1 or 0. The
// same reference is equal; a null argument is not.
void equalsbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Requals";
    t.emitlocal("astore", b, "the return address");
    v.store(8, "the argument");
    v.store(4, "the string");
    v.load(4);
    v.load(8);
    t.emit("if_icmpeq", l + "true", "the same string");
    v.load(8);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "false", "equals(null) is false");
    v.load(4);
    loadlength(t, "the lengths");
    v.load(8);
    loadlength(t);
    t.emit("if_icmpne", l + "false", "differ: not equal");
    v.load(4);
    unitbytes(t);
    endandfirst(v, 12, "the end of the string", "the first units");
    inc(t, b + 8, 4);
    eachunit(
        v, l, 12, "true",
        [&] {
            v.load(4);
            loadunit(t, "a unit of each");
            v.load(8);
            loadunit(t);
            t.emit("if_icmpne", l + "false", "differ: not equal");
        },
        "the next units", {b + 8}, "every unit is the same");
    t.placelabel(l + "true");
    t.emit("iconst_1", "", "true");
    v.ret();
    t.placelabel(l + "false");
    t.emit("iconst_0", "", "false");
    v.ret();
}

const Routine equalsroutine{"String.equals", "Requals", 16, 24, equalsbody};

// s.hashCode(): h = 31 * h + unit, over the units.
void hashbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rhash";
    startwalk(v, l);
    t.emit("iconst_0");
    v.store(12, "h = 0");
    eachunit(v, l, 8, "done", [&] {
        v.load(12);
        t.emit("sipush", "31");
        t.emit("imul", "", "31 * h");
        v.load(4);
        loadunit(t, "+ the unit");
        t.emit("iadd");
        v.store(12);
    });
    t.placelabel(l + "done");
    v.load(12, "h");
    v.ret();
}

const Routine hashroutine{"String.hashCode", "Rhash", 16, 24, hashbody};

// 1 when every unit of the String under the return address is at most 255
// (java keeps such a string one byte a unit, and words its index messages
// differently), else 0.
void latin1body(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rlatin1";
    startwalk(v, l);
    eachunit(v, l, 8, "yes", [&] {
        v.load(4);
        loadunit(t, "a unit");
        t.emit("sipush", "255");
        t.emit("if_icmpgt", l + "no", "beyond 255");
    });
    t.placelabel(l + "yes");
    t.emit("iconst_1");
    v.ret();
    t.placelabel(l + "no");
    t.emit("iconst_0");
    v.ret();
}

const Routine latin1routine{"String's one-byte test", "Rlatin1", 12, 16, latin1body};

// ---- making a String in the heap: begin, append each piece, finish

// The routines that may find the heap full come back 3 bytes past their
// call, over the goto after it, or to that goto, which goes to the caller's
// OutOfMemoryError stop (so the stop lies on the Java line that made the
// String). The return address is kept as an int (keepreturnaddress).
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

// A call of a routine that may find the heap full; then it goes on to `full`.
void callmaking(Translator& t, const Routine& r, const std::string& full, const std::string& note = "") {
    t.callroutine(r, note);
    t.emit("goto", full, "the heap is full: OutOfMemoryError");
}

// A String is made in the heap's free chunk (javaheap.cpp): its block's
// header at the heap pointer, its length word after it, its units written a
// piece at a time; the header and the heap pointer past the block come when
// it is finished. Nothing else takes heap in between. When a piece does not
// fit in the chunk, Rgrowstring makes what is written so far a block of its
// own (so that a collection keeps it, through the string's START word) and
// moves it to a free block that has room for it and the piece.
void beginbody(Translator& t, int b) {
    const int heap = t.heappointer();
    keepreturnaddress(t, b);
    t.emitlocal("iload", heap, "room for a header and a length word?");
    t.pushint(8, "");
    t.emit("iadd");
    t.emitlocal("iload", t.heapword(HEAPLIMITWORD), "");
    t.emit("if_icmple", "Rbeginroom");
    t.pushint(8, "");
    callmaking(t, heaproom(), "Rbeginfull", "a free block with room");
    t.placelabel("Rbeginroom");
    t.emitlocal("iload", heap, "the new string: after its header at the heap pointer");
    t.emit("iconst_4");
    t.emit("iadd");
    t.emit("dup");
    wordstore(t, START, "the new string starts there");
    t.emit("iconst_4");
    t.emit("iadd");
    wordstore(t, CURSOR, "its units after its length word");
    returnpast(t, b);
    returnfull(t, b, "Rbeginfull");
}

const Routine beginroutine{"String making: begin", "Rbegin", 4, 12, beginbody};

// With the string's bytes so far (its length word and units) in word 8:
// its block's bytes, a header's and those rounded up to a multiple of 4.
void blockbytes(const Vars& v, int extra) {
    v.load(8);
    if (extra) {
        v.load(extra);
        v.t.emit("iadd");
    }
    v.t.pushint(7, "");
    v.t.emit("iadd");
    v.t.pushint(-4, "");
    v.t.emit("iand");
}

// The string being made closed as a block: its header at START - 4, the
// heap pointer past it.
void closeblock(const Vars& v) {
    Translator& t = v.t;
    wordload(t, CURSOR, "its bytes so far: the length word and the units");
    wordload(t, START);
    t.emit("isub");
    v.store(8);
    wordload(t, START, "the header before it: its block's bytes, and no references in it");
    t.emit("iconst_4");
    t.emit("isub");
    elementat(t);
    blockbytes(v, 0);
    t.pushint(HEAPNOREFS, "");
    t.emit("ior");
    t.emit("iastore");
    wordload(t, START, "the heap pointer past the block");
    t.emit("iconst_4");
    t.emit("isub");
    blockbytes(v, 0);
    t.emit("iadd");
    t.emitlocal("istore", t.heappointer(), "");
}

void finishbody(Translator& t, int b) {
    Vars v{t, b};
    t.emitlocal("astore", b, "the return address");
    wordload(t, START, "the new string's length word");
    elementat(t);
    wordload(t, CURSOR, "(end - start - 4) / 2 units");
    wordload(t, START);
    t.emit("isub");
    t.emit("iconst_4");
    t.emit("isub");
    t.emit("iconst_1");
    t.emit("i2b");
    t.emit("ishr");
    t.emit("iastore");
    closeblock(v);
    wordload(t, START, "the new string");
    t.emitlocal("aload", b, "");
    t.emit("ret");
}

const Routine finishroutine{"String making: finish", "Rfinish", 12, 16, finishbody};

// Room for n more bytes at the cursor: back 3 bytes on, or to the return
// address when the heap has none even after a collection. The chunk first
// takes in the free blocks right after it; then what is made so far becomes
// a block (a collection keeps it: START is a root) and a free block with
// room for it and the n bytes is found. When that block follows it, the
// string goes on where it is; otherwise it is copied there, and its old
// block is freed at once (nothing else ever saw it).
void growbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rgrowstring";
    const int heap = t.heappointer(), limit = t.heapword(HEAPLIMITWORD), end = t.heapword(HEAPENDWORD);
    auto fits = [&](const std::string& to) {
        wordload(t, CURSOR, "room for them in the chunk?");
        v.load(4);
        t.emit("iadd");
        t.emitlocal("iload", limit, "");
        t.emit("if_icmple", to);
    };
    auto masked = [&](int k, int mask) {
        v.load(k);
        t.pushint(mask, "");
        t.emit("iand");
    };
    keepreturnaddress(t, b);
    v.store(4, "the bytes needed");
    fits(l + "ok");
    t.placelabel(l + "take");
    t.emitlocal("iload", limit, "the block after the chunk: free?");
    t.emitlocal("iload", end, "");
    t.emit("if_icmpge", l + "move");
    t.emitlocal("iload", limit, "");
    elementat(t);
    t.emit("iaload");
    v.store(12);
    masked(12, HEAPPINNED);
    t.pushint(HEAPFREE, "");
    t.emit("if_icmpne", l + "move");
    t.emitlocal("iload", limit, "yes: its header zeroed, its bytes the chunk's");
    elementat(t);
    t.emit("iconst_0");
    t.emit("iastore");
    t.emitlocal("iload", limit, "");
    masked(12, HEAPSIZEMASK);
    t.emit("iadd");
    t.emitlocal("istore", limit, "");
    fits(l + "ok");
    t.emit("goto", l + "take");
    t.placelabel(l + "move");
    closeblock(v);
    blockbytes(v, 4);
    callmaking(t, heaproom(), l + "full", "a free block with room for the string and them");
    wordload(t, START, "the block found follows the string's: it goes on where it is");
    t.emit("iconst_4");
    t.emit("isub");
    blockbytes(v, 0);
    t.emit("iadd");
    t.emitlocal("iload", heap, "");
    t.emit("if_icmpne", l + "copy");
    t.emitlocal("iload", heap, "the found block's header zeroed: its bytes are the string's chunk");
    elementat(t);
    t.emit("iconst_0");
    t.emit("iastore");
    wordload(t, START);
    t.emit("iconst_4");
    t.emit("isub");
    t.emitlocal("istore", heap, "");
    t.emit("goto", l + "ok");
    t.placelabel(l + "copy");
    wordload(t, START, "otherwise the string so far copied there, word by word");
    v.store(12);
    t.emitlocal("iload", heap, "");
    t.emit("iconst_4");
    t.emit("iadd");
    v.store(16);
    v.load(12);
    v.load(8);
    t.emit("iadd");
    v.store(20);
    t.placelabel(l + "word");
    v.load(12);
    v.load(20);
    t.emit("if_icmpge", l + "copied");
    v.load(16);
    elementat(t);
    v.load(12);
    elementat(t);
    t.emit("iaload");
    t.emit("iastore");
    v.load(12, "and zeroed");
    elementat(t);
    t.emit("iconst_0");
    t.emit("iastore");
    inc(t, b + 12, 4);
    inc(t, b + 16, 4);
    t.emit("goto", l + "word");
    t.placelabel(l + "copied");
    wordload(t, START, "the old block freed");
    t.emit("iconst_4");
    t.emit("isub");
    elementat(t);
    blockbytes(v, 0);
    t.pushint(HEAPFREE, "");
    t.emit("ior");
    t.emit("iastore");
    t.emitlocal("iload", heap, "the string's new place: after a header at the heap pointer");
    t.emit("iconst_4");
    t.emit("iadd");
    t.emit("dup");
    wordstore(t, START);
    v.load(8);
    t.emit("iadd");
    wordstore(t, CURSOR, "the cursor after what is copied");
    t.placelabel(l + "ok");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine growroutine{"String making: room", "Rgrowstring", 24, 16, growbody};

// n bytes more for the string being made, n on the stack; on to `full` when
// there is no room.
void growby(Translator& t, const std::string& full) { callmaking(t, growroutine, full, "room for them"); }

void appendcharbody(Translator& t, int b) {
    Vars v{t, b};
    keepreturnaddress(t, b);
    v.store(4, "the char");
    t.emit("iconst_2");
    growby(t, "Rappendcharfull");
    wordload(t, CURSOR, "stored at the cursor");
    elementat(t);
    v.load(4);
    t.emit("i2c");
    t.emit("castore");
    inc(t, words(t) + CURSOR, 2, "the cursor on");
    returnpast(t, b);
    returnfull(t, b, "Rappendcharfull");
}

const Routine appendchar{"String making: a char", "Rappendchar", 8, 20, appendcharbody};

void appendstringbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rappendstring";
    keepreturnaddress(t, b);
    v.store(4, "the string");
    nullasnull(v, l, "null is \"null\"");
    v.load(4);
    unitbytes(t, "2n: its units' bytes");
    t.emit("dup");
    growby(t, l + "full");
    endandfirst(v, 8, "the end: string + 4 + 2n", "the first unit");
    eachunit(
        v, l, 8, "done",
        [&] {
            wordload(t, CURSOR, "copied to the cursor");
            elementat(t);
            v.load(4);
            elementat(t);
            t.emit("caload");
            t.emit("castore");
        },
        "the next unit", {words(t) + CURSOR});
    t.placelabel(l + "done");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine appendstring{"String making: a String", "Rappendstring", 12, 20, appendstringbody};

// A long's decimal digits: counted, then written from the last one back,
// from the value made negative (so that the most negative long needs no
// room it does not have); a '-' first for a negative value.
void appendlongbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rappendlong";
    auto lload = [&](int k, const std::string& note = "") { t.emitlocal("lload", b + k, note); };
    auto lstore = [&](int k, const std::string& note = "") { t.emitlocal("lstore", b + k, note); };
    auto ten = [&] { t.emitconstant(10, 8, "10L", ""); };
    keepreturnaddress(t, b);
    lstore(4, "the long x");
    lload(4);
    t.emit("lconst_0");
    t.emit("lcmp");
    t.emit("iflt", l + "minus");
    lload(4);
    t.emit("lneg");
    lstore(4, "x = -x: the digits come from a value at most 0");
    t.emit("goto", l + "count");
    t.placelabel(l + "minus");
    t.emit("sipush", "45", "'-'");
    callmaking(t, appendchar, l + "full");
    t.placelabel(l + "count");
    lload(4);
    lstore(12, "its digits counted: 2 bytes each");
    t.emit("iconst_0");
    v.store(20);
    t.placelabel(l + "counting");
    inc(t, b + 20, 2);
    lload(12);
    ten();
    t.emit("ldiv");
    t.emit("dup2");
    lstore(12);
    t.emit("lconst_0");
    t.emit("lcmp");
    t.emit("ifne", l + "counting");
    v.load(20);
    growby(t, l + "full");
    wordload(t, CURSOR, "after the last digit");
    v.load(20);
    t.emit("iadd");
    t.emit("dup");
    v.store(24);
    wordstore(t, CURSOR, "the cursor after them");
    t.placelabel(l + "digit");
    inc(t, b + 24, -2, "the digit before");
    v.load(24);
    elementat(t);
    lload(4);
    ten();
    t.emit("lrem");
    t.emit("l2i");
    t.emit("ineg");
    t.emit("sipush", "48");
    t.emit("iadd", "", "'0' + -(x % 10)");
    t.emit("i2c");
    t.emit("castore");
    lload(4);
    ten();
    t.emit("ldiv");
    t.emit("dup2");
    lstore(4, "x / 10");
    t.emit("lconst_0");
    t.emit("lcmp");
    t.emit("ifne", l + "digit");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine appendlong{"String making: a long or int", "Rappendlong", 28, 40, appendlongbody};

void appendbooleanbody(Translator& t, int b) {
    const std::string l = "Rappendboolean";
    keepreturnaddress(t, b);
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "false");
    t.pushstring(t.stringconstant(units("true")), "\"true\"");
    t.emit("goto", l + "go");
    t.placelabel(l + "false");
    t.pushstring(t.stringconstant(units("false")), "\"false\"");
    t.placelabel(l + "go");
    callmaking(t, appendstring, l + "full");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine appendboolean{"String making: a boolean", "Rappendboolean", 4, 32, appendbooleanbody};

// ---- concatenation

// A piece of a concatenation's recipe: a run of constant text, or argument k.
struct Piece {
    std::vector<uint16_t> text;
    int argument = -1;
};

// The types of a method descriptor's parameters: I J F D C Z B S, 'T' for a
// String, 'L' for another reference.
std::vector<char> argumenttypes(std::string_view d) {
    std::vector<char> types;
    size_t i = 1;
    while (i < d.size() && d[i] != ')') {
        size_t start = i;
        while (i < d.size() && d[i] == '[') ++i;
        if (i >= d.size()) break;
        if (d[i] == 'L') {
            size_t semi = d.find(';', i);
            if (semi == std::string_view::npos) break;
            std::string_view name = d.substr(start, semi + 1 - start);
            types.push_back(name == "Ljava/lang/String;" ? 'T' : i > start ? 'A' : 'L');
            i = semi + 1;
        } else {
            types.push_back(i > start ? 'A' : d[i]);
            ++i;
        }
    }
    return types;
}

int bytesof(char type) { return type == 'J' || type == 'D' ? 8 : 4; }

std::string typename_(char type) {
    switch (type) {
        case 'I': return "int";
        case 'J': return "long";
        case 'F': return "float";
        case 'D': return "double";
        case 'C': return "char";
        case 'Z': return "boolean";
        case 'B': return "byte";
        case 'S': return "short";
        case 'T': return "String";
        default: return "object";
    }
}

// Whether the value the instruction at p pushed is an array (and so never a
// String): a new array, a method's array result, or a local that holds one:
// by javac -g's table, as a parameter's type, or because every store into
// its slot stores one of those.
bool isarray(const Translator& t, int p, int depth = 0) {
    if (p < 0 || depth > 4) return false;
    const int op = t.code[size_t(p)];
    if (op == JAVA_NEWARRAY || op == JAVA_NEWARRAY + 1 || op == JAVA_MULTIANEWARRAY) return true;  // newarray, anewarray
    std::string_view owner, name, type;
    if (op == JAVA_INVOKESTATIC && t.cf.member(t.u2(p + 1), owner, name, type)) return type.find(")[") != std::string_view::npos;
    int slot = op == JAVA_ALOAD ? t.u1(p + 1) : op >= JAVA_ALOAD_0 && op <= JAVA_ALOAD_0 + 3 ? op - JAVA_ALOAD_0 : -1;
    if (slot < 0) return false;
    for (const LocalEntry& v : t.m->localvariables)
        if (v.slot == slot && p >= v.startpc && p < v.startpc + v.length) return v.descriptor.starts_with("[");
    std::string_view d = t.m->descriptor;
    int at = 0;
    for (size_t i = 1; i < d.size() && d[i] != ')'; ++at) {
        size_t start = i;
        while (i < d.size() && d[i] == '[') ++i;
        if (i < d.size() && d[i] == 'L') i = d.find(';', i);
        if (i == std::string_view::npos) return false;
        ++i;
        if (at == slot) return d[start] == '[';
        if (d[start] == 'J' || d[start] == 'D') ++at;
    }
    bool stored = false;
    for (int q = 0; q < int(t.code.size()); q += t.length[size_t(q)]) {
        const int o = t.code[size_t(q)];
        if ((o == JAVA_ASTORE && t.u1(q + 1) == slot) || (slot <= 3 && o == JAVA_ASTORE_0 + slot)) {
            if (!isarray(t, javapusher(t, q, 0), depth + 1)) return false;
            stored = true;
        }
    }
    return stored;
}

// Stops as java's NullPointerException when the String `slots` under the top
// is null: `slots` is 0 or 1 (the receiver under one 4-byte argument).
void nullcheck(Translator& t, const JavaInstruction& ins, int slots, const std::string& method, int javaslots) {
    Translator::Adding added(t, "String's null check", DebugInfo::AddedKind::check);
    const std::string l = t.label(ins.pc);
    if (slots) t.emit("swap", "", "the string on top");
    t.emit("dup", "", slots ? "" : "is the string null?");
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "notnull");
    t.throwinstead(l + "null",
                   {"java.lang.NullPointerException", javanullmessage(t, ins.pc, javaslots, "Cannot invoke \"String." + method + "\""), {}},
                   "NullPointerException", t.stackdepth(ins.pc, 0));
    t.placelabel(l + "notnull");
    if (slots) t.emit("swap");
}

}  // namespace

std::string stringtext(const std::vector<uint16_t>& u) {
    std::string s;
    auto put = [&](uint32_t c) {
        if (c < 0x80) {
            s += char(c);
        } else if (c < 0x800) {
            s += char(0xC0 | c >> 6);
            s += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            s += char(0xE0 | c >> 12);
            s += char(0x80 | (c >> 6 & 0x3F));
            s += char(0x80 | (c & 0x3F));
        } else {
            s += char(0xF0 | c >> 18);
            s += char(0x80 | (c >> 12 & 0x3F));
            s += char(0x80 | (c >> 6 & 0x3F));
            s += char(0x80 | (c & 0x3F));
        }
    };
    for (size_t i = 0; i < u.size(); ++i) {
        uint16_t c = u[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u.size() && u[i + 1] >= 0xDC00 && u[i + 1] <= 0xDFFF) {
            put(0x10000 + ((uint32_t(c) - 0xD800) << 10) + (u[i + 1] - 0xDC00u));
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            s += '?';
        } else {
            put(c);
        }
    }
    return s;
}

int Translator::stringconstant(const std::vector<uint16_t>& units) {
    for (size_t i = 0; i < strings.size(); ++i)
        if (strings[i].units == units) return int(i);
    strings.push_back({units, 0});
    return int(strings.size() - 1);
}

void Translator::pushstring(int n, const std::string& note) {
    emit("sipush", "0", note);
    lastline().stringref = n;
}

void lowerstringconstant(Translator& t, const JavaInstruction& ins, const std::vector<uint16_t>& units) {
    t.pushstring(t.stringconstant(units),
                 std::string(ins.name) + " \"" + quotable(stringtext(units), 60) + "\" (the string's reference)");
}

void lowerstringmethod(Translator& t, const JavaInstruction& ins, std::string_view name, std::string_view type) {
    const std::string shown = "invokevirtual java/lang/String." + quotable(name) + quotable(type);
    const std::string note = "invokevirtual String." + quotable(name) + quotable(type);
    if (name == "length" && type == "()I") {
        nullcheck(t, ins, 0, "length()", 0);
        Translator::Adding added(t, "String.length: the length word");
        loadlength(t, note + ": the length word at the reference");
    } else if (name == "charAt" && type == "(I)C") {
        Translator::Adding added(t, "String.charAt's index check", DebugInfo::AddedKind::check);
        const std::string l = t.label(ins.pc);
        const int w = words(t);
        nullcheck(t, ins, 1, "charAt(int)", 1);
        wordstore(t, INDEX, note + ": the index kept at " + std::to_string(w + INDEX));
        t.emit("dup");
        loadlength(t, "the length");
        t.emit("dup");
        wordstore(t, LENGTH);
        wordload(t, INDEX);
        t.emit("if_icmple", l + "bad", "length <= index: out of range");
        wordload(t, INDEX);
        t.emit("iconst_0");
        t.emit("if_icmplt", l + "bad", "index < 0: out of range");
        {
            Translator::Adding load(t, "String.charAt: the unit loaded");
            wordload(t, INDEX, "the unit at string + 4 + 2 * index");
            t.emit("dup");
            t.emit("iadd");
            t.emit("iadd");
            t.emit("iconst_4");
            t.emit("iadd");
            loadunit(t);
            t.emit("goto", l + "ok");
        }
        // java words the message by how it keeps the string
        t.placelabel(l + "bad");
        t.callroutine(latin1routine, "a string of units up to 255?");
        t.emit("iconst_0");
        t.emit("if_icmpeq", l + "wide");
        t.throwinstead(l + "latin1", {"java.lang.StringIndexOutOfBoundsException", std::string("String index out of range: %d"), {LOCALBASE + w + INDEX}},
                       "StringIndexOutOfBoundsException");
        t.throwinstead(l + "wide",
                       {"java.lang.StringIndexOutOfBoundsException", std::string("index %d, length %d"), {LOCALBASE + w + INDEX, LOCALBASE + w + LENGTH}},
                       "StringIndexOutOfBoundsException");
        t.placelabel(l + "ok");
    } else if (name == "equals" && type == "(Ljava/lang/Object;)Z") {
        nullcheck(t, ins, 1, "equals(Object)", 1);
        if (isarray(t, javapusher(t, ins.pc, 0))) {
            Translator::Adding added(t, "String.equals of an array: false");
            t.emit("pop2", "", note + ": an array is never equal to a String");
            t.emit("pop2");
            t.emit("iconst_0", "", "false");
        } else {
            t.callroutine(equalsroutine, note);
        }
    } else if (name == "hashCode" && type == "()I") {
        nullcheck(t, ins, 0, "hashCode()", 0);
        t.callroutine(hashroutine, note);
    } else if (!lowerstringlibrary(t, ins, name, type)) {
        t.refuse(ins.pc, shown, "String methods other than those listed are");
    }
}

bool javaplainarray(const Translator& t, int pc, int depth) { return isarray(t, javapusher(t, pc, depth)); }

const Routine& stringmaking(char which) {
    if (which == 'z') return appendboolean;
    return which == 'b' ? beginroutine : which == 's' ? appendstring : which == 'c' ? appendchar
         : which == 'e' ? equalsroutine : which == 'h' ? hashroutine : which == 'l' ? appendlong : finishroutine;
}

int stringmakingword(Translator& t, char which) { return words(t) + (which == 's' ? START : CURSOR); }

void lowerstringprint(Translator& t, bool newline, const std::string& note) {
    t.callroutine(printstring, note + ": the translation's routine prints it");
    if (newline) t.emitnewline("a nop, where the newline is printed");
}

void lowerconcat(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    const std::string j = ins.name;
    const Constant* k = t.cf.entry(t.u2(pc + 1), InvokeDynamic);
    std::string name, type;
    if (k)
        if (const Constant* nt = t.cf.entry(k->b, NameAndType)) {
            name = t.cf.utf8at(nt->a);
            type = t.cf.utf8at(nt->b);
        }
    if (name != "makeConcatWithConstants") {
        refuseinvokedynamic(t, ins);
        return;
    }
    const std::string shown = j + " " + name + quotable(type);
    if (k->a >= t.cf.bootstraps.size()) t.malformed(pc, "invokedynamic names bootstrap method " + std::to_string(k->a) + ", which does not exist");
    const Bootstrap& boot = t.cf.bootstraps[k->a];
    const Constant* recipeconstant = boot.arguments.empty() ? nullptr : t.cf.entry(boot.arguments[0], String);
    std::vector<uint16_t> recipe;
    if (!recipeconstant || !decodeutf8(t.cf.utf8at(recipeconstant->a), recipe))
        t.malformed(pc, "a string concatenation without its recipe");
    std::vector<char> types = argumenttypes(type);
    if (!std::string_view(type).ends_with(")Ljava/lang/String;"))
        t.malformed(pc, "a string concatenation that does not make a String");

    // The recipe: \1 an argument, \2 the next constant of the bootstrap's.
    std::vector<Piece> pieces;
    size_t nextarg = 0, nextconstant = 1;
    auto text = [&](const std::vector<uint16_t>& u) {
        if (u.empty()) return;
        if (pieces.empty() || pieces.back().argument >= 0) pieces.push_back({});
        pieces.back().text.insert(pieces.back().text.end(), u.begin(), u.end());
    };
    for (uint16_t u : recipe) {
        if (u == 1) {
            if (nextarg >= types.size()) t.malformed(pc, "a string concatenation's recipe names more pieces than it has");
            pieces.push_back({{}, int(nextarg++)});
        } else if (u == 2) {
            const Constant* c = nextconstant < boot.arguments.size() ? t.cf.entry(boot.arguments[nextconstant++], String) : nullptr;
            std::vector<uint16_t> cu;
            if (!c || !decodeutf8(t.cf.utf8at(c->a), cu)) t.refuse(pc, shown, "concatenation constants other than strings are");
            text(cu);
        } else {
            text({u});
        }
    }
    if (nextarg != types.size()) t.malformed(pc, "a string concatenation's recipe names fewer pieces than it has");
    bool objects = false;  // pieces that are objects (or null): each made its toString() first
    for (size_t a = 0; a < types.size(); ++a) {
        if (types[a] == 'A') t.refuse(pc, shown, "concatenating arrays (piece " + std::to_string(a + 1) + ") is");
        objects |= types[a] == 'L';
    }
    // An object's toString() may concatenate too, so such a concatenation
    // keeps its pieces in a block of its own, which a method that may
    // recurse would need once for each of its activations.
    if (objects && t.plans[size_t(t.current)].recursive)
        t.refuse(pc, shown, "concatenating objects in a method that may recurse is");

    // Printed at once, when the print of a String follows.
    const int next = pc + t.length[size_t(pc)];
    std::string_view owner, pname, ptype;
    const bool printed = next < int(t.code.size()) && !t.targets.count(next) && t.code[size_t(next)] == OP_INVOKEVIRTUAL &&
                         t.pendingprints > 0 && t.cf.member(t.u2(next + 1), owner, pname, ptype) &&
                         owner == "java/io/PrintStream" && (pname == "println" || pname == "print") &&
                         ptype == "(Ljava/lang/String;)V";
    // The arguments wait in a block of the translation's own, the last on top first.
    int bytes = 0;
    std::vector<int> at;
    for (char c : types) {
        at.push_back(bytes);
        bytes += bytesof(c);
    }
    int ownblock = -1;
    if (objects) {
        ownblock = t.localsend;
        t.localsend += bytes;
        if (t.localsend > POOLBASE - LOCALBASE)
            t.fail("the methods' locals and a concatenation's pieces take " + std::to_string(t.localsend) +
                   " bytes; the locals area holds " + std::to_string(POOLBASE - LOCALBASE));
    } else if (bytes > t.concatbytes) {
        t.concatblock = t.localsend;
        t.concatbytes = bytes;
        t.localsend += bytes;
        if (t.localsend > POOLBASE - LOCALBASE)
            t.fail("the methods' locals and a concatenation's pieces take " + std::to_string(t.localsend) +
                   " bytes; the locals area holds " + std::to_string(POOLBASE - LOCALBASE));
    }
    const int block = objects ? ownblock : t.concatblock;
    auto store = [&](size_t a, const std::string& note) {
        char c = types[a];
        t.emitlocal(c == 'J' ? "lstore" : c == 'D' ? "dstore" : c == 'F' ? "fstore" : "istore", block + at[a], note);
    };
    auto load = [&](size_t a, const std::string& note) {
        char c = types[a];
        t.emitlocal(c == 'J' ? "lload" : c == 'D' ? "dload" : c == 'F' ? "fload" : "iload", block + at[a], note);
    };
    std::string recipetext;
    for (const Piece& p : pieces)
        recipetext += p.argument >= 0 ? "<" + typename_(types[size_t(p.argument)]) + ">" : quotable(stringtext(p.text), 40);
    {
        Translator::Adding added(t, "a concatenation's pieces kept");
        t.comment(shown + ": \"" + recipetext + "\"" + (printed ? ", printed piece by piece" : ", made in the heap"));
        for (size_t a = types.size(); a-- > 0;) {
            if (types[a] == 'L') {
                objecttext(t, t.label(pc) + "text" + std::to_string(a));
                types[a] = 'T';  // a String from here on
            }
            store(a, a + 1 == types.size() ? "the pieces kept from " + std::to_string(block) : "");
        }
    }
    if (printed) {
        Translator::Adding added(t, "a concatenation printed piece by piece");
        for (const Piece& p : pieces) {
            if (p.argument < 0 && p.text.size() == 1) {
                t.pushint(p.text[0], "(" + unitname(p.text[0]) + ")");
                t.emitprint('S', 0, false, "");
            } else if (p.argument < 0) {
                t.pushstring(t.stringconstant(p.text), "\"" + quotable(stringtext(p.text), 40) + "\"");
                t.callroutine(printstring);
            } else {
                size_t a = size_t(p.argument);
                char c = types[a];
                // a malformed recipe type is no print of ours
                if (std::string_view("IJFDCZBST").find(c) == std::string_view::npos)
                    t.malformed(pc, "a concatenation piece of no Java type");
                const std::string note = "piece " + std::to_string(a + 1) + " (" + typename_(c) + ")";
                load(a, note);
                if (c == 'T') t.callroutine(printstring);
                else if (c == 'J' || c == 'D') {
                    t.emitprint(c, 1, false, "the high half");
                    t.emitprint(c, 2, false, "and the low half");
                } else
                    t.emitprint(c == 'B' || c == 'S' ? 'I' : c, 0, false, "");
            }
        }
        t.pendingconcat = true;
        return;
    }
    Translator::Adding added(t, "a concatenation made in the heap");
    const std::string full = t.label(pc) + "full";
    callmaking(t, beginroutine, full, "a new String in the heap");
    for (const Piece& p : pieces) {
        if (p.argument < 0) {
            t.pushstring(t.stringconstant(p.text), "\"" + quotable(stringtext(p.text), 40) + "\"");
            callmaking(t, appendstring, full);
            continue;
        }
        size_t a = size_t(p.argument);
        char c = types[a];
        load(a, "piece " + std::to_string(a + 1) + " (" + typename_(c) + ")");
        switch (c) {
            case 'T': callmaking(t, appendstring, full); break;
            case 'C': callmaking(t, appendchar, full); break;
            case 'Z': callmaking(t, appendboolean, full); break;
            case 'J': callmaking(t, appendlong, full); break;
            case 'D': callmaking(t, formatdouble(t, 'd'), full); break;
            case 'F': callmaking(t, formatdouble(t, 'F'), full); break;
            default:
                t.emit("i2l");
                callmaking(t, appendlong, full);
                break;
        }
    }
    t.callroutine(finishroutine, "its length word; its reference on the stack");
    t.emit("goto", t.label(pc) + "made");
    {
        Translator::Adding stop(t, "the concatenation's full heap", DebugInfo::AddedKind::check);
        t.emitstop(full, {"java.lang.OutOfMemoryError", std::string("Java heap space"), {}},
                   "the heap is full: OutOfMemoryError");
    }
    t.placelabel(t.label(pc) + "made");
}

}  // namespace javatranslation
