// Narration of the last step; see narrate.h.
//
// The sentence forms live in one table, `forms`, by family. Each row is
// matched against the standard mnemonic of an opcode table row ('?' stands
// for a type letter, '#' for a digit, '*' for any character), so the table
// names families, not opcodes; the first row that matches is the opcode's
// form, resolved once for all 256 opcodes. Opcodes that this machine does not
// implement take the not-implemented form or, with no standard name, the
// foreign one.
//
// A sentence is a template: "{m} popped {2} and {1} and pushed {r} ({e})".
// Each {letter} is a field that narrate() works out for the step (the letters
// are listed at `Fields`). A row has a full sentence and a brief one; the
// full one is tried with full values, then with short values (six digits for
// floating values), then the brief one; what is still too long is cut at a
// blank and ends in "...". So a narration never passes NARRATIONMAX.
//
// Nothing here allocates: fields are written into one fixed buffer per call.
#include "narrate.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "disasm.h"
#include "format.h"
#include "opcodes.h"

namespace {

enum class Family : uint8_t {
    nop, notimplemented, foreign, nullconst, constant, bipush, sipush, pool, load, loadfixed,
    arrayload, store, storefixed, arraystore, pop, dup, swap, arithmetic, shift, negate,
    signflip, iinc, convert, compare, iftest, ifcompare, ifnull, jump, jsr, ret, tableswitch,
    lookupswitch, print, wide,
};

const char* const familynames[] = {
    "nop", "not implemented", "foreign", "null constant", "constant", "bipush", "sipush", "pool",
    "load", "load fixed", "array load", "store", "store fixed", "array store", "pop", "dup", "swap",
    "arithmetic", "shift", "negate", "sign flip", "iinc", "convert", "compare", "if test",
    "if compare", "if null", "jump", "jsr", "ret", "tableswitch", "lookupswitch", "print", "wide",
};

// Types, by the letter the standard mnemonics use, plus three of this
// machine's own: 'h' a 2-byte number (the BIPUSH value), 'r' a return address,
// and 'I' / 'L' raw pool or stack bytes that may be an int or a float, a long
// or a double.
int typesize(char t) {
    switch (t) {
        case 'l': case 'd': case 'L': return 8;
        case 'a': case 'c': case 's': case 'h': case 'r': return 2;
        case 'b': return 1;
        default: return 4;
    }
}

const char* typeword(char t) {
    switch (t) {
        case 'i': return "int";
        case 'l': return "long";
        case 'f': return "float";
        case 'd': return "double";
        case 'a': return "reference";
        case 'b': return "byte";
        case 'c': return "char";
        case 's': return "short";
        default: return "value";
    }
}

struct Form {
    const char* pattern;
    Family family;
    char type;          // the value's type; 0: the mnemonic's first letter
    const char* detail; // the operator, or where a stack move puts its copy
    uint8_t size;       // bytes a pop drops or a dup copies
    uint8_t needtypes;  // an underflow needs needtypes values of the type
    uint8_t needextra;  //   and needextra bytes more
    const char* sentence;
    const char* brief;
};

// The sentence forms, by family.
// Fields: m mnemonic as row 1 shows it, n standard mnemonic, x opcode in hex,
// P address of the instruction, p pc after the step, 1 value1 (or the one
// value popped), 2 value2, r the value pushed, v the value moved, e the
// expression computed, o the operator, i the local, pool or element index,
// a the addresses it touched, R the array reference, b bytes, N their
// number, c a shift count, k the IINC constant, w the value before, t a jump
// target, j where pc went, f ", which is false," for an untaken compare, L a
// low byte, s what a switch chose, g, u what a dup copied and where, W the
// instruction after WIDE, Q bytes needed, H bytes found, y and z the int
// and the float that the print instruction's bytes read as.
const Form forms[] = {
    {"nop", Family::nop, 0, "", 0, 0, 0, "{m} did nothing; pc moved on to {p}", "{m} did nothing"},
    {"aconst_null", Family::nullconst, 'a', "", 0, 0, 0, "{m} pushed the null reference (00 00)", "{m} pushed null"},
    {"iconst_m1", Family::constant, 0, "", 0, 0, 0, "{m} pushed {r}", "{m} pushed {r}"},
    {"?const_#", Family::constant, 0, "", 0, 0, 0, "{m} pushed {r}", "{m} pushed {r}"},
    {"bipush", Family::bipush, 'h', "", 0, 0, 0, "{m} pushed {r} as 2 bytes ({b})", "{m} pushed {r}"},
    {"sipush", Family::sipush, 'i', "", 0, 0, 0, "{m} pushed the int {r} ({b})", "{m} pushed the int {r}"},
    {"ldc", Family::pool, 'I', "", 0, 0, 0, "{m} pushed {v} from pool offset {i} ({a})", "{m} pushed {v} from pool offset {i}"},
    {"ldc_w", Family::pool, 'I', "", 0, 0, 0, "{m} pushed {v} from pool offset {i} ({a})", "{m} pushed {v} from pool offset {i}"},
    {"ldc2_w", Family::pool, 'L', "", 0, 0, 0, "{m} pushed {v} from pool offset {i} ({a})", "{m} pushed {v} from pool offset {i}"},
    {"?load", Family::load, 0, "", 0, 0, 0, "{m} {i} pushed {v} from local {i} ({a})", "{m} {i} pushed {v}"},
    {"?load_#", Family::loadfixed, 0, "", 0, 0, 0, "{m} pushed {v} from local {i} ({a})", "{m} pushed {v}"},
    {"?aload", Family::arrayload, 0, "", 0, 0, 3, "{m} pushed {v} from element {i} of array {R} ({a})", "{m} pushed {v} from {a}"},
    {"?store", Family::store, 0, "", 0, 1, 0, "{m} {i} moved {v} from the stack into local {i} ({a})", "{m} {i} moved {v} into local {i}"},
    {"?store_#", Family::storefixed, 0, "", 0, 1, 0, "{m} moved {v} from the stack into local {i} ({a})", "{m} moved {v} into local {i}"},
    {"?astore", Family::arraystore, 0, "", 0, 1, 3, "{m} moved {v} into element {i} of array {R} ({a})", "{m} moved {v} to {a}"},
    {"pop", Family::pop, 'i', "", 2, 0, 2, "{m} dropped {N} bytes from the stack: {b}", "{m} dropped {N} bytes"},
    {"pop2", Family::pop, 'i', "", 4, 0, 4, "{m} dropped {N} bytes from the stack: {b}", "{m} dropped {N} bytes"},
    {"dup", Family::dup, 'i', "onto the stack", 4, 0, 4, "{m} copied the top {g} bytes ({b}) {u}", "{m} copied the top {g} bytes {u}"},
    {"dup_x1", Family::dup, 'i', "under the 4 below them", 4, 0, 8, "{m} copied the top {g} bytes ({b}) {u}", "{m} copied the top {g} bytes {u}"},
    {"dup_x2", Family::dup, 'i', "under the 8 below them", 4, 0, 12, "{m} copied the top {g} bytes ({b}) {u}", "{m} copied the top {g} bytes {u}"},
    {"dup2", Family::dup, 'i', "onto the stack", 8, 0, 8, "{m} copied the top {g} bytes ({b}) {u}", "{m} copied the top {g} bytes {u}"},
    {"dup2_x1", Family::dup, 'i', "under the 4 below them", 8, 0, 12, "{m} copied the top {g} bytes ({b}) {u}", "{m} copied the top {g} bytes {u}"},
    {"dup2_x2", Family::dup, 'i', "under the 8 below them", 8, 0, 16, "{m} copied the top {g} bytes ({b}) {u}", "{m} copied the top {g} bytes {u}"},
    {"swap", Family::swap, 'i', "", 0, 2, 0, "{m} exchanged {2} and {1}: {1} is now on top", "{m} put {1} on top of {2}"},
    {"fneg", Family::signflip, 'f', "", 0, 0, 1, "{m} flipped the sign bit of the top byte: {1} became {r}", "{m}: {1} became {r}"},
    {"dneg", Family::signflip, 'd', "", 0, 0, 1, "{m} flipped the sign bit of the top byte: {1} became {r}", "{m}: {1} became {r}"},
    {"?neg", Family::negate, 0, "-", 0, 1, 0, "{m} popped {1} and pushed {r}", "{m} pushed {r}"},
    {"?add", Family::arithmetic, 0, "+", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} popped {2} and {1} and pushed {r}"},
    {"?sub", Family::arithmetic, 0, "-", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} popped {2} and {1} and pushed {r}"},
    {"?mul", Family::arithmetic, 0, "*", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} popped {2} and {1} and pushed {r}"},
    {"?div", Family::arithmetic, 0, "/", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} popped {2} and {1} and pushed {r}"},
    {"?rem", Family::arithmetic, 0, "rem", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} popped {2} and {1} and pushed {r}"},
    {"?and", Family::arithmetic, 0, "&", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} popped {2} and {1} and pushed {r}"},
    {"?or", Family::arithmetic, 0, "|", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} popped {2} and {1} and pushed {r}"},
    {"?xor", Family::arithmetic, 0, "^", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} popped {2} and {1} and pushed {r}"},
    {"?shl", Family::shift, 0, "<<", 0, 1, 1, "{m} popped the count {c} and {1} and pushed {r} ({e})", "{m} pushed {r} ({e})"},
    {"?shr", Family::shift, 0, ">>", 0, 1, 1, "{m} popped the count {c} and {1} and pushed {r} ({e})", "{m} pushed {r} ({e})"},
    {"?ushr", Family::shift, 0, ">>", 0, 1, 1, "{m} popped the count {c} and {1} and pushed {r} ({e})", "{m} pushed {r} ({e})"},
    {"iinc", Family::iinc, 'i', "", 0, 0, 0, "{m} added {k} to local {i} ({a}): {w} became {r}", "{m} added {k} to local {i}: now {r}"},
    {"?2?", Family::convert, 0, "", 0, 1, 0, "{m} popped {1} and pushed {r}", "{m} pushed {r}"},
    {"?cmp", Family::compare, 0, "", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} pushed {r} ({e})"},
    {"?cmp*", Family::compare, 0, "", 0, 2, 0, "{m} popped {2} and {1} and pushed {r} ({e})", "{m} pushed {r} ({e})"},
    {"if**", Family::iftest, 'i', "", 0, 1, 0, "{m} popped {1} (low byte {L}) and {j}", "{m} popped {1} and {j}"},
    {"if_icmp**", Family::ifcompare, 'i', "", 0, 2, 0, "{m} compared {1} {o} {2}{f} and {j}", "{m}: {1} {o} {2}{f} and {j}"},
    {"if_acmp**", Family::ifcompare, 'r', "", 0, 2, 0, "{m} compared the references {1} {o} {2}{f} and {j}", "{m}: {1} {o} {2}{f} and {j}"},
    {"ifnull", Family::ifnull, 'a', "", 0, 1, 0, "{m} popped {1} and {j}", "{m} popped {1} and {j}"},
    {"ifnonnull", Family::ifnull, 'a', "", 0, 1, 0, "{m} popped {1} and {j}", "{m} popped {1} and {j}"},
    {"goto", Family::jump, 0, "", 0, 0, 0, "{m} jumped to {t}", "{m} jumped to {t}"},
    {"jsr", Family::jsr, 'r', "", 0, 0, 0, "{m} pushed the return address {r} and jumped to {t}", "{m} pushed {r} and jumped to {t}"},
    {"ret", Family::ret, 'r', "", 0, 1, 0, "{m} popped the return address {1} and jumped to it", "{m} jumped to {p}"},
    {"tableswitch", Family::tableswitch, 'h', "", 0, 1, 0, "{m} popped {1}: {s}", "{m}: pc became {p}"},
    {"lookupswitch", Family::lookupswitch, 'h', "", 0, 1, 0, "{m} popped the key {1}: {s}", "{m}: pc became {p}"},
    {"invokeinterface", Family::print, 'I', "", 0, 0, 4, "{m} showed {b} (int {y}, float {z})", "{m} showed {b}"},
    {"wide", Family::wide, 0, "", 0, 0, 0, "{m}: the {W} after it takes a 2-byte index", "{m}: {W} takes a 2-byte index"},
};

const Form notimplemented = {"", Family::notimplemented, 0, "", 0, 0, 0,
                             "{m}: {n} ({x}) is not implemented; only pc moved, to {p}",
                             "{m}: {n} is not implemented here"};
const Form foreign = {"", Family::foreign, 0, "", 0, 0, 0,
                      "{m}: {x} is not an instruction here; only pc moved, to {p}",
                      "{m}: {x} is not an instruction here"};
// A jump to itself: the way programs of this machine stop.
const Form halt = {"", Family::jump, 0, "", 0, 0, 0, "{m} jumped to itself ({t}): the program stops here",
                   "{m} jumped to itself ({t})"};
// WIDE before an instruction that takes no index.
const Form illegalwide = {"", Family::wide, 0, "", 0, 0, 0,
                          "{m} before {W} did nothing: {W} takes no index", "{m} did nothing"};

// The fault forms, by the kind of fault.
const char* const underflowform = "{m} needs {Q} bytes on the stack and finds {H}: nothing was changed";
const char* const overflowform = "{m} would push below address 0, the stack is full: nothing was changed";
const char* const fetchform = "pc {P} is outside memory, there is no instruction to run: nothing was changed";
const char* const operandsform = "{m} at {P} has operand bytes past the end of memory: nothing was changed";
const char* const addressform = "{m} needs {a}, outside memory: nothing was changed";
const char* const divisionform = "{m} divides {1} by zero: nothing was changed";
const char* const faultbrief = "{m}: nothing was changed";

bool typeletter(char c) { return std::strchr("ilfdabcs", c) != nullptr && c != 0; }

bool matches(const char* pattern, const char* name) {
    for (; *pattern && *name; ++pattern, ++name) {
        const char p = *pattern, c = *name;
        if (p == '?' ? !typeletter(c) : p == '#' ? !(c >= '0' && c <= '9') : p != '*' && p != c) return false;
    }
    return *pattern == 0 && *name == 0;
}

struct Resolved {
    const Form* form;
    char type;  // the value's type
    char to;    // a conversion's result type
    uint16_t reportlength, namelength;  // of the opcode's report and standard names
};

const Resolved* resolved() {
    static const struct Table {
        Resolved row[256];
        Table() {
            for (int op = 0; op < 256; ++op) {
                const OpcodeInfo& info = opcodes[op];
                Resolved& r = row[op];
                r.form = info.name ? &notimplemented : &foreign;
                r.type = 'i';
                r.to = 'i';
                r.reportlength = static_cast<uint16_t>(info.report ? std::strlen(info.report) : 0);
                r.namelength = static_cast<uint16_t>(info.name ? std::strlen(info.name) : 0);
                if (!info.implemented || !info.name) continue;
                for (const Form& f : forms) {
                    if (!matches(f.pattern, info.name)) continue;
                    r.form = &f;
                    r.type = f.type ? f.type : info.name[0];
                    if (f.family == Family::convert) r.to = info.name[2];
                    else r.to = r.type;
                    if (f.family == Family::compare) r.to = 'i';
                    break;
                }
            }
        }
    } table;
    return table.row;
}

// ---- values --------------------------------------------------------------

uint64_t bigendian(const uint8_t* b, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | b[i];
    return v;
}

// A text whose length is not known here.
char* putz(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

// A literal: its length is known when it is compiled, so it is copied in a
// few fixed-size moves instead of one character at a time.
template <size_t N>
char* put(char* out, const char (&text)[N]) {
    return copyshort(out, text, N - 1);
}

char* hexbyte(char* out, int b) {
    if (b < 0) {
        *out++ = '-';
        *out++ = '-';
        return out;
    }
    *out++ = hexdigits[(b >> 4) & 15];
    *out++ = hexdigits[b & 15];
    return out;
}

char* hexbytes(char* out, const uint8_t* b, int n) {
    for (int i = 0; i < n; ++i) {
        if (i) *out++ = ' ';
        out = hexbyte(out, b[i]);
    }
    return out;
}

char* longdecimal(char* out, int64_t v) {
    return std::to_chars(out, out + 24, v).ptr;
}

// The shortest text that reads back as v, as to_chars writes it. A program
// mostly moves the same few floating values around, and finding the shortest
// digits costs some hundred instructions, so the last texts are kept by the
// value's bits (a float's with a mark above them), in a few slots.
template <typename T>
char* shortest(char* out, T v) {
    struct Slot {
        uint64_t key = ~uint64_t{0};
        uint8_t length = 0;
        char text[31];
    };
    thread_local Slot slots[8];  // narrations may be made in several threads at once
    uint64_t key;
    if constexpr (sizeof(T) == 4) key = std::bit_cast<uint32_t>(v) | uint64_t{1} << 32;
    else key = std::bit_cast<uint64_t>(v);
    // A double's key never equals the empty mark: those bits are a NaN,
    // which is not looked up.
    Slot& slot = slots[(key ^ key >> 29 ^ key >> 47) & 7];
    if (slot.key == key) return copyshort(out, slot.text, slot.length);
    char* end = std::to_chars(slot.text, slot.text + sizeof slot.text, v).ptr;
    slot.length = static_cast<uint8_t>(end - slot.text);
    slot.key = key;
    return copyshort(out, slot.text, slot.length);
}

// A float or double as Java writes its special values, otherwise the
// shortest text that reads back as the same value (six significant digits
// when brief), with ".0" after a whole number so that it reads as floating.
template <typename T>
char* floating(char* out, T v, bool brief) {
    if (std::isnan(v)) return put(out, "NaN");
    if (std::isinf(v)) return v < 0 ? put(out, "-Infinity") : put(out, "Infinity");
    char* start = out;
    out = brief ? std::to_chars(out, out + 32, v, std::chars_format::general, 6).ptr : shortest(out, v);
    bool plain = true;
    for (char* p = start; p < out; ++p)
        if (*p == '.' || *p == 'e') plain = false;
    if (plain) out = put(out, ".0");
    return out;
}

// A value of type t from its big-endian bytes, as a sentence names it.
char* plainvalue(char* out, char t, const uint8_t* b, bool brief) {
    switch (t) {
        case 'i': return decimal(out, static_cast<int32_t>(bigendian(b, 4)));
        case 'l': return longdecimal(out, static_cast<int64_t>(bigendian(b, 8)));
        case 'f': return floating(out, std::bit_cast<float>(static_cast<uint32_t>(bigendian(b, 4))), brief);
        case 'd': return floating(out, std::bit_cast<double>(bigendian(b, 8)), brief);
        case 'h': return decimal(out, static_cast<int16_t>(bigendian(b, 2)));
        case 'r': return decimal(out, static_cast<int>(bigendian(b, 2)));
        case 'a': {
            const int r = static_cast<int>(bigendian(b, 2));
            if (r == 0) return put(out, "null");
            return decimal(put(out, "reference "), r);
        }
        case 'b':
            out = hexbyte(put(out, "byte "), b[0]);
            return put(decimal(put(out, " ("), static_cast<int8_t>(b[0])), ")");
        case 'c': {
            const int c = static_cast<int>(bigendian(b, 2));
            out = put(out, "char ");
            if (c >= 32 && c < 127 && c != '\'') {
                *out++ = '\'';
                *out++ = static_cast<char>(c);
                *out++ = '\'';
                return out;
            }
            return decimal(out, c);
        }
        case 's': return decimal(put(out, "short "), static_cast<int16_t>(bigendian(b, 2)));
        default: return out;
    }
}

// The same with its type named: "the int 5", "the byte 80 (-128)", "null".
char* typedvalue(char* out, char t, const uint8_t* b, bool brief) {
    if (t == 'a' && bigendian(b, 2) == 0) return put(out, "null");
    out = put(out, "the ");
    if (std::strchr("ilfd", t)) {
        out = putz(out, typeword(t));
        *out++ = ' ';
    }
    return plainvalue(out, t, b, brief);
}

// Raw bytes that may be either of two types: the likelier reading, or both
// when neither is clearly likelier (the integer alone when brief). An integer
// below 2^24 (2^53 for a long) reads as an integer; a floating value of a
// moderate size with few digits reads as floating.
char* guessedvalue(char* out, char t, const uint8_t* b, bool brief) {
    const char whole = t == 'L' ? 'l' : 'i';
    const char floatingtype = t == 'L' ? 'd' : 'f';
    bool integerlikely, floatinglikely;
    char digits[40];
    if (t == 'L') {
        const int64_t v = static_cast<int64_t>(bigendian(b, 8));
        integerlikely = v > -(int64_t{1} << 53) && v < (int64_t{1} << 53);
        const double d = std::bit_cast<double>(bigendian(b, 8));
        // The digits are only counted for a value of a likely size.
        floatinglikely = std::isfinite(d) && (d == 0 || (std::fabs(d) >= 1e-6 && std::fabs(d) < 1e12)) &&
                         shortest(digits, d) - digits <= 17;
    } else {
        const int32_t v = static_cast<int32_t>(bigendian(b, 4));
        integerlikely = v > -(1 << 24) && v < (1 << 24);
        const float f = std::bit_cast<float>(static_cast<uint32_t>(bigendian(b, 4)));
        floatinglikely = std::isfinite(f) && (f == 0 || (std::fabs(f) >= 1e-4f && std::fabs(f) < 1e7f)) &&
                         shortest(digits, f) - digits <= 10;
    }
    if (floatinglikely && !integerlikely) return typedvalue(out, floatingtype, b, brief);
    out = typedvalue(out, whole, b, brief);
    if (integerlikely && !floatinglikely) return out;
    if (brief) return out;
    return put(typedvalue(put(out, " (or "), floatingtype, b, brief), ")");
}

char* value(char* out, char t, const uint8_t* b, bool brief) {
    if (t == 'I' || t == 'L') return guessedvalue(out, t, b, brief);
    return plainvalue(out, t, b, brief);
}

char* range(char* out, int first, int count) {
    out = decimal(out, first);
    if (count > 1) out = decimal(put(out, ".."), first + count - 1);
    return out;
}

// ---- the step -------------------------------------------------------------

// The fields of one attempt. Which letters are set is kept in two words, so
// that a fresh Fields does not clear a pointer for every letter: the trace
// narrates every step, and clearing 128 pointers three times a step was a
// large part of its cost. Each field keeps its length, so that a sentence's
// length is known before it is written and a field is copied whole.
struct Fields {
    const char* field[128];
    uint16_t length[128];
    uint64_t set[2] = {};
    char pool[1400];
    char* free = pool;
    // Whether a field holds a value that is written shorter in a brief
    // attempt (a floating value, or raw bytes read two ways). Without one, a
    // brief attempt has the same fields, and only its sentence differs.
    bool briefable = false;
    void valueoftype(char t) { briefable |= t == 'f' || t == 'd' || t == 'I' || t == 'L'; }
    // As a fresh Fields, without copying one.
    void clear() {
        set[0] = set[1] = 0;
        free = pool;
        briefable = false;
    }

    // Starts a field; end it with done().
    char* begin() { return free; }
    void done(char letter, char* end) {
        assign(letter, free, static_cast<size_t>(end - free));
        free = end;
    }
    void text(char letter, const char* s) { assign(letter, s, std::strlen(s)); }
    void text(char letter, const char* s, size_t n) { assign(letter, s, n); }
    void number(char letter, int64_t v) { done(letter, longdecimal(begin(), v)); }
    bool has(char letter) const {
        const unsigned c = static_cast<unsigned char>(letter) & 127;
        return set[c >> 6] >> (c & 63) & 1;
    }
    // The field's length, 0 when this attempt has not set it.
    size_t size(char letter) const { return has(letter) ? length[static_cast<unsigned char>(letter) & 127] : 0; }
    // Writes the field (nothing when it is not set); returns the end.
    char* copy(char* out, char letter) const {
        if (!has(letter)) return out;
        const unsigned c = static_cast<unsigned char>(letter) & 127;
        return copyshort(out, field[c], length[c]);
    }

private:
    void assign(char letter, const char* s, size_t n) {
        const unsigned c = static_cast<unsigned char>(letter) & 127;
        field[c] = s;
        length[c] = static_cast<uint16_t>(n);
        set[c >> 6] |= uint64_t{1} << (c & 63);
    }
};

// A sentence template taken apart once: runs of literal text, each followed
// by the letter of a field (0 after the last run). Walking the template one
// character at a time for every step was the narration's largest cost.
struct Sentence {
    struct Piece {
        const char* text;
        uint8_t length;
        char field;
    };
    static constexpr int MAXPIECES = 24;  // the longest template has 7
    Piece piece[MAXPIECES];
    int count = 0;
    int literal = 0;  // characters outside the fields
    uint64_t uses[2] = {};

    explicit Sentence(const char* sentence = "") {
        const char* run = sentence;
        for (const char* s = sentence;; ++s) {
            const bool field = *s == '{' && s[1] && s[2] == '}';
            if (!field && *s) continue;
            add(run, static_cast<int>(s - run), field ? s[1] : 0);
            if (!field) break;
            s += 2;
            run = s + 1;
        }
    }
    bool usesfield(char letter) const {
        const unsigned c = static_cast<unsigned char>(letter) & 127;
        return uses[c >> 6] >> (c & 63) & 1;
    }

private:
    void add(const char* text, int length, char field) {
        // Runs are short; a longer one is split.
        while (length > 255 && count < MAXPIECES) {
            piece[count++] = Piece{text, 255, 0};
            text += 255, length -= 255, literal += 255;
        }
        if (count == MAXPIECES || (length == 0 && field == 0)) return;
        piece[count++] = Piece{text, static_cast<uint8_t>(length), field};
        literal += length;
        if (field) {
            const unsigned c = static_cast<unsigned char>(field) & 127;
            uses[c >> 6] |= uint64_t{1} << (c & 63);
        }
    }
};

// The length of a sentence with these fields.
int measure(const Sentence& t, const Fields& f) {
    size_t n = static_cast<size_t>(t.literal);
    for (int i = 0; i < t.count; ++i)
        if (t.piece[i].field) n += f.size(t.piece[i].field);
    return static_cast<int>(n);
}

// Writes a sentence into out, with a zero after it. Past NARRATIONMAX
// characters the line is cut anyway, so the pieces stop there: out needs
// room for NARRATIONMAX characters, one more piece and its field, and a zero
// (EXPANDROOM).
constexpr size_t EXPANDROOM = NARRATIONMAX + 255 + sizeof(Fields::pool) + 1;
void expand(const Sentence& t, const Fields& f, char* out) {
    char* o = out;
    for (int i = 0; i < t.count && o - out <= NARRATIONMAX; ++i) {
        o = copyshort(o, t.piece[i].text, t.piece[i].length);
        if (t.piece[i].field) o = f.copy(o, t.piece[i].field);
    }
    *o = 0;
}

struct Step {
    const JVM& m;
    const StepRecord& r;
    const OpcodeInfo& info;
    const Resolved& res;
    const Written* written;
    int writes;
    Instruction in;

    Step(const JVM& machine, const Written* written, int writes)
        : m(machine), r(machine.last), info(opcodes[machine.last.opcode]), res(resolved()[machine.last.opcode]),
          written(written), writes(writes) {
        decode();
    }

    // An image byte as it stood before the step, or -1 outside the image.
    int before(int address) const {
        for (int i = 0; i < writes; ++i)
            if (written[i].address == address) return written[i].old;
        return m.peek(address);
    }

    // The instruction as it stood before the step: a step may write over its
    // own code.
    void decode() {
        in = Instruction{};
        if (r.address < 0 || r.address >= IMAGESIZE) return;
        in = decodebeforestep(m, written, writes, r.address, r.widebefore != 0);
    }

    // Bytes popped, from the n-th on (pop order), or nullptr when the
    // record does not hold them.
    const uint8_t* popped(int from, int n) const {
        if (from + n > r.popcount || from + n > StepRecord::KEPT) return nullptr;
        return r.popped + from;
    }
    const uint8_t* pushed(int n) const {
        if (n > r.pushcount || n > StepRecord::KEPT || r.spafter + n > IMAGESIZE) return nullptr;
        return m.pushed();
    }
    // n image bytes from address into b; false when some lie outside.
    bool image(int address, int n, uint8_t* b) const {
        for (int i = 0; i < n; ++i) {
            const int v = m.peek(address + i);
            if (v < 0) return false;
            b[i] = static_cast<uint8_t>(v);
        }
        return true;
    }
};

// The comparison operator that an IF_ICMPxx or IF_ACMPxx name ends with.
const char* relation(const char* name) {
    const size_t n = std::strlen(name);
    const char* tail = n >= 2 ? name + n - 2 : "";
    if (!std::strcmp(tail, "eq")) return "==";
    if (!std::strcmp(tail, "ne")) return "!=";
    if (!std::strcmp(tail, "lt")) return "<";
    if (!std::strcmp(tail, "ge")) return ">=";
    if (!std::strcmp(tail, "gt")) return ">";
    if (!std::strcmp(tail, "le")) return "<=";
    return "?";
}

// Whether `a rel b` holds, for the operators relation() gives.
bool holds(const char* rel, int64_t a, int64_t b) {
    if (!std::strcmp(rel, "==")) return a == b;
    if (!std::strcmp(rel, "!=")) return a != b;
    if (!std::strcmp(rel, "<")) return a < b;
    if (!std::strcmp(rel, ">=")) return a >= b;
    if (!std::strcmp(rel, ">")) return a > b;
    if (!std::strcmp(rel, "<=")) return a <= b;
    return false;
}

// The single-value branches test the low byte of the popped int as a
// compare instruction leaves it: FF is -1, 00 is 0, 01 is 1; any other byte
// is none of them, so only IFNE jumps on it.
bool lowbytetaken(const char* rel, uint8_t low) {
    if (low != 0xFF && low != 0x00 && low != 0x01) return !std::strcmp(rel, "!=");
    return holds(rel, low == 0xFF ? -1 : low, 0);
}

// Fills the fields of a successful step.
void stepfields(const Step& s, Fields& f, bool brief) {
    const StepRecord& r = s.r;
    const Form& form = *s.res.form;
    const char t = s.res.type, to = s.res.to;
    const int size = typesize(t);
    const char* name = s.info.name ? s.info.name : "";
    char* o;

    auto val = [&](char letter, char type, const uint8_t* b) {
        if (!b) return f.text(letter, "--");
        f.valueoftype(type);
        f.done(letter, value(f.begin(), type, b, brief));
    };
    auto typed = [&](char letter, char type, const uint8_t* b) {
        if (!b) return f.text(letter, "--");
        f.valueoftype(type);
        f.done(letter, typedvalue(f.begin(), type, b, brief));
    };
    auto bytes = [&](char letter, const uint8_t* b, int n) {
        if (!b) return f.text(letter, "--");
        f.done(letter, hexbytes(f.begin(), b, n));
    };
    auto where = [&](int first, int count) { f.done('a', range(f.begin(), first, count)); };
    // Whether a branch jumped is its condition, not where pc went: a branch
    // to the next instruction leaves pc at the same place either way.
    auto wentto = [&](bool taken) {
        o = f.begin();
        o = decimal(taken ? put(o, "jumped to ") : put(o, "went on to "), r.pcafter);
        f.done('j', o);
        f.text('f', taken ? "" : ", which is false,");
    };
    const int index = s.in.count > 0 ? s.in.operands[0] : 0;

    switch (form.family) {
        case Family::nop:
        case Family::notimplemented:
        case Family::foreign:
        case Family::nullconst:
        case Family::jump:
            f.number('t', r.pcafter);
            break;
        case Family::constant:
            typed('r', t, s.pushed(size));
            break;
        case Family::bipush:
        case Family::sipush:
            val('r', t, s.pushed(size));
            bytes('b', s.pushed(size), size);
            break;
        case Family::pool: {
            const int n = typesize(t);
            const int first = (POOLBASE + index) & 0xFFFF;
            val('v', t, s.pushed(n));
            f.number('i', index);
            where(first, n);
            break;
        }
        case Family::load:
        case Family::loadfixed:
        case Family::store:
        case Family::storefixed: {
            const bool load = form.family == Family::load || form.family == Family::loadfixed;
            const bool fixed = form.family == Family::loadfixed || form.family == Family::storefixed;
            const int local = fixed ? name[std::strlen(name) - 1] - '0' : index;
            val('v', t, load ? s.pushed(size) : s.popped(0, size));
            f.number('i', local);
            where((LOCALBASE + local) & 0xFFFF, size);
            break;
        }
        case Family::arrayload:
        case Family::arraystore: {
            const int skip = form.family == Family::arraystore ? size : 0;
            const uint8_t* at = s.popped(skip, 3);
            val('v', t, form.family == Family::arrayload ? s.pushed(size) : s.popped(0, size));
            if (at) {
                const int element = at[0], reference = at[1] << 8 | at[2];
                f.number('i', element);
                f.number('R', reference);
                where((LOCALBASE + reference + element) & 0xFFFF, size);
            }
            break;
        }
        case Family::pop:
            f.number('N', form.size);
            bytes('b', s.popped(0, form.size), form.size);
            break;
        case Family::dup:
            f.number('g', form.size);
            bytes('b', s.popped(0, form.size), form.size);
            f.text('u', form.detail);
            break;
        case Family::swap:
            val('2', t, s.popped(0, 4));
            val('1', t, s.popped(4, 4));
            break;
        case Family::arithmetic:
        case Family::compare: {
            const uint8_t* v2 = s.popped(0, size);
            const uint8_t* v1 = s.popped(size, size);
            val('2', t, v2);
            val('1', t, v1);
            val('r', to, s.pushed(typesize(to)));
            const char* op = form.detail;
            if (form.family == Family::compare) {
                const uint8_t* result = s.pushed(4);
                const int c = result ? static_cast<int32_t>(bigendian(result, 4)) : 0;
                bool unordered = false;
                if (v1 && v2 && t == 'f') {
                    unordered = std::isnan(std::bit_cast<float>(static_cast<uint32_t>(bigendian(v1, 4)))) ||
                                std::isnan(std::bit_cast<float>(static_cast<uint32_t>(bigendian(v2, 4))));
                } else if (v1 && v2 && t == 'd') {
                    unordered = std::isnan(std::bit_cast<double>(bigendian(v1, 8))) ||
                                std::isnan(std::bit_cast<double>(bigendian(v2, 8)));
                }
                if (unordered) {
                    f.text('e', "a NaN: unordered");
                    break;
                }
                op = c < 0 ? "<" : c > 0 ? ">" : "==";
            }
            o = f.copy(f.begin(), '1');
            *o++ = ' ';
            o = putz(o, op);
            *o++ = ' ';
            o = f.copy(o, '2');
            f.done('e', o);
            break;
        }
        case Family::shift: {
            const uint8_t* count = s.popped(0, 1);
            f.number('c', count ? count[0] : 0);
            val('1', t, s.popped(1, size));
            val('r', t, s.pushed(size));
            o = f.copy(f.begin(), '1');
            *o++ = ' ';
            o = putz(o, form.detail);
            *o++ = ' ';
            o = f.copy(o, 'c');
            f.done('e', o);
            break;
        }
        case Family::negate:
            val('1', t, s.popped(0, size));
            val('r', t, s.pushed(size));
            break;
        case Family::signflip: {
            // The one byte flipped, read with the bytes under it as the value.
            uint8_t old[8], now[8];
            const uint8_t* top = s.popped(0, 1);
            if (top && s.image(r.spafter, size, now)) {
                std::memcpy(old, now, static_cast<size_t>(size));
                old[0] = top[0];
                val('1', t, old);
                val('r', t, now);
            } else if (top && s.image(r.spafter, 1, now)) {
                o = hexbyte(put(f.begin(), "byte "), top[0]);
                f.done('1', o);
                f.done('r', hexbyte(f.begin(), now[0]));
            }
            break;
        }
        case Family::iinc: {
            const int constant = s.in.count > 1 ? s.in.operands[1] : 0;
            const int first = (LOCALBASE + index) & 0xFFFF;
            uint8_t old[4], now[4];
            bool known = first + 4 <= IMAGESIZE;
            for (int i = 0; known && i < 4; ++i) {
                old[i] = static_cast<uint8_t>(s.before(first + i));
                now[i] = static_cast<uint8_t>(s.m.peek(first + i));
            }
            f.number('i', index);
            f.number('k', constant);
            where(first, 4);
            val('w', 'i', known ? old : nullptr);
            val('r', 'i', known ? now : nullptr);
            break;
        }
        case Family::convert:
            typed('1', t, s.popped(0, size));
            typed('r', to, s.pushed(typesize(to)));
            break;
        case Family::iftest: {
            const uint8_t* v = s.popped(0, 4);
            val('1', 'i', v);
            f.done('L', v ? hexbyte(f.begin(), v[3]) : put(f.begin(), "--"));
            wentto(v ? lowbytetaken(relation(name), v[3]) : r.pcafter == static_cast<int16_t>(index));
            break;
        }
        case Family::ifcompare: {
            const uint8_t* v2 = s.popped(0, size);
            const uint8_t* v1 = s.popped(size, size);
            val('2', t, v2);
            val('1', t, v1);
            f.text('o', relation(name));
            // Ints compare signed, references as 16-bit numbers (only == and != exist).
            const int64_t a = v1 ? (size == 4 ? static_cast<int32_t>(bigendian(v1, 4)) : static_cast<int64_t>(bigendian(v1, 2))) : 0;
            const int64_t b = v2 ? (size == 4 ? static_cast<int32_t>(bigendian(v2, 4)) : static_cast<int64_t>(bigendian(v2, 2))) : 0;
            wentto(v1 && v2 ? holds(relation(name), a, b) : r.pcafter == static_cast<int16_t>(index));
            break;
        }
        case Family::ifnull: {
            const uint8_t* v = s.popped(0, 2);
            val('1', 'a', v);
            const bool null = v && v[0] == 0 && v[1] == 0;
            wentto(v ? (std::strcmp(name, "ifnull") == 0) == null : r.pcafter == static_cast<int16_t>(index));
            break;
        }
        case Family::jsr:
            val('r', 'r', s.pushed(2));
            f.number('t', r.pcafter);
            break;
        case Family::ret:
            val('1', 'r', s.popped(0, 2));
            break;
        case Family::tableswitch: {
            const uint8_t* b = s.popped(0, 2);
            val('1', 'h', b);
            const int low = s.in.count > 2 ? s.in.operands[1] : 0, high = s.in.count > 2 ? s.in.operands[2] : 0;
            const int i = b ? static_cast<int16_t>(b[0] << 8 | b[1]) : 0;
            o = f.begin();
            // The index itself is added to pc; outside (low, high) the default is taken.
            if (low < i && i < high) {
                o = decimal(o, low);
                o = decimal(put(o, " < "), i);
                o = decimal(put(o, " < "), high);
                o = decimal(put(o, ", so pc became "), static_cast<int16_t>(r.pcbefore + 8));
                o = decimal(put(o, " + "), i);
                o = decimal(put(o, " = "), r.pcafter);
            } else {
                o = decimal(put(o, "not between "), low);
                o = decimal(put(o, " and "), high);
                o = decimal(put(o, ", so pc became the default "), r.pcafter);
            }
            f.done('s', o);
            break;
        }
        case Family::lookupswitch: {
            const uint8_t* b = s.popped(0, 2);
            val('1', 'h', b);
            const int key = s.in.count > 1 ? s.in.operands[1] : 0;
            const bool match = b && static_cast<int16_t>(b[0] << 8 | b[1]) == key;
            o = f.begin();
            if (match) {
                o = decimal(put(o, "it matches, so pc became "), r.pcafter);
            } else {
                o = decimal(put(o, "it is not "), key);
                o = decimal(put(o, ", so pc became the default "), r.pcafter);
            }
            f.done('s', o);
            break;
        }
        case Family::print:
            // The bytes carry no type, and the image cannot say which one a
            // program meant: both readings, no guess between them.
            bytes('b', r.shown, 4);
            val('y', 'i', r.shown);
            val('z', 'f', r.shown);
            break;
        case Family::wide: {
            const int next = s.m.peek(r.pcafter);
            f.text('W', next < 0 ? "--" : opcodes[next].report);
            break;
        }
    }
}

// Fills the fields of a step that faulted and picks its sentence. The
// machine is as it was before the step, so the operands are still on the
// stack where the instruction found them.
const char* faultfields(const Step& s, Fields& f, bool brief) {
    const StepRecord& r = s.r;
    const Fault& fault = *r.fault;
    const Form& form = *s.res.form;
    const char t = s.res.type;
    const int size = typesize(t);
    switch (fault.kind) {
        case Fault::underflow: {
            const int have = IMAGESIZE - r.spbefore;
            const int need = form.needtypes * size + form.needextra;
            if (need <= have) return faultbrief;
            f.number('Q', need);
            f.number('H', have);
            return underflowform;
        }
        case Fault::overflow: return overflowform;
        case Fault::pcoutside:
            return r.address < 0 || r.address >= IMAGESIZE ? fetchform : operandsform;
        case Fault::divisionbyzero: {
            uint8_t b[8];
            if (!s.image(r.spbefore + size, size, b)) return faultbrief;
            f.valueoftype(t);
            f.done('1', value(f.begin(), t, b, brief));
            return divisionform;
        }
        case Fault::address: {
            const int index = s.in.count > 0 ? s.in.operands[0] : 0;
            int first = -1, count = 0;
            uint8_t at[3];
            switch (form.family) {
                case Family::pool: first = POOLBASE + index, count = size; break;
                case Family::load:
                case Family::store: first = LOCALBASE + index, count = size; break;
                case Family::iinc: first = LOCALBASE + index, count = 4; break;
                case Family::arrayload:
                case Family::arraystore:
                    if (s.image(r.spbefore + (form.family == Family::arraystore ? size : 0), 3, at))
                        first = LOCALBASE + (at[1] << 8 | at[2]) + at[0], count = size;
                    break;
                default: break;
            }
            if (first >= 0) {
                first &= 0xFFFF;
                f.done('a', range(f.begin(), first, count));
            } else {
                f.done('a', decimal(put(f.begin(), "address "), fault.where));
            }
            return addressform;
        }
    }
    return faultbrief;
}

// Every template, taken apart once and found again by its address.
constexpr size_t SLOTS = 256;
size_t slot(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 3) * 0x9E3779B1u % SLOTS; }

const Sentence& compiled(const char* sentence) {
    static const struct Table {
        const char* key[SLOTS] = {};
        Sentence value[SLOTS];
        void add(const char* p) {
            size_t i = slot(p);
            while (key[i] && key[i] != p) i = (i + 1) % SLOTS;
            key[i] = p;
            value[i] = Sentence(p);
        }
        Table() {
            for (const Form& f : forms) add(f.sentence), add(f.brief);
            for (const Form* f : {&notimplemented, &foreign, &halt, &illegalwide}) add(f->sentence), add(f->brief);
            for (const char* p : {underflowform, overflowform, fetchform, operandsform, addressform, divisionform,
                                  faultbrief})
                add(p);
        }
    } table;
    for (size_t i = slot(sentence); table.key[i]; i = (i + 1) % SLOTS)
        if (table.key[i] == sentence) return table.value[i];
    // Every template is in the table; one that is not is taken apart here.
    thread_local Sentence other;
    other = Sentence(sentence);
    return other;
}

// Whether all n characters are printable ASCII; eight are looked at at once.
bool printable(const char* text, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, text + i, 8);
        if (unprintablebytes(w)) return false;
    }
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c >= 127) return false;
    }
    return true;
}

bool emptyrecord(const StepRecord& r) {
    return !r.fault && r.address == 0 && r.pcbefore == 0 && r.pcafter == 0 && r.spbefore == 0 &&
           r.spafter == 0 && r.pushcount == 0 && r.popcount == 0;
}

// Cuts a line at the last blank that leaves room for "...".
int cut(char* line, int length) {
    if (length <= NARRATIONMAX) return length;
    int end = NARRATIONMAX - 3;
    while (end > NARRATIONMAX / 2 && line[end] != ' ') --end;
    if (line[end] != ' ') end = NARRATIONMAX - 3;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == ',' || line[end - 1] == ':')) --end;
    std::memcpy(line + end, "...", 4);
    return end + 3;
}

}  // namespace

const char* narrationfamily(uint8_t opcode) {
    return familynames[static_cast<int>(resolved()[opcode].form->family)];
}

int narrate(const JVM& machine, char* out) {
    Written written[JVM::JOURNALSIZE];
    int writes = machine.written(written, JVM::JOURNALSIZE);
    if (writes > JVM::JOURNALSIZE) writes = JVM::JOURNALSIZE;
    return narrate(machine, written, writes, out);
}

int narrate(const JVM& machine, const Written* written, int writes, char* out) {
    out[0] = 0;
    if (!machine.loadedfile || emptyrecord(machine.last)) return 0;
    const Step s(machine, written, writes);
    const StepRecord& r = machine.last;
    const Form* form = s.res.form;
    const bool fetchfault = r.fault && r.fault->kind == Fault::pcoutside && (r.address < 0 || r.address >= IMAGESIZE);
    if (!r.fault && form->family == Family::wide && r.wideafter == 0) form = &illegalwide;
    if (!r.fault && form->family == Family::jump && r.pcafter == r.address) form = &halt;

    char line[EXPANDROOM];
    // Three attempts: the full sentence with full values, the full sentence
    // with short values, the brief sentence. The last two have the same
    // fields, and when no value is written shorter all three do: then the
    // fields are made once and only the sentence changes.
    Fields f;
    const Sentence* t = nullptr;
    int length = 0;
    auto fill = [&](bool brief) {
        if (fetchfault) f.text('m', "", 0);
        else f.text('m', s.info.report, s.res.reportlength);
        f.text('n', s.info.name ? s.info.name : "", s.res.namelength);
        if (r.fault) return faultfields(s, f, brief);
        stepfields(s, f, brief);
        return form->sentence;
    };
    auto choose = [&](const char* sentence) {
        t = &compiled(sentence);
        // Only the fields this sentence shows.
        if (t->usesfield('x') && !f.has('x')) {
            char* o = put(f.begin(), "0x");
            f.done('x', hexbyte(o, r.opcode));
        }
        if (t->usesfield('P') && !f.has('P')) f.number('P', r.address);
        if (t->usesfield('p') && !f.has('p')) f.number('p', r.pcafter);
        // The length is known from the fields: a sentence that is too long
        // is not written, and the next, shorter one is tried.
        length = measure(*t, f);
        return length <= NARRATIONMAX;
    };
    if (!choose(fill(false))) {
        bool fits = false;
        if (f.briefable) {
            f.clear();
            fits = choose(fill(true));
        }
        if (!fits) choose(r.fault ? faultbrief : form->brief);
    }
    expand(*t, f, line);
    length = cut(line, length);
    // Only printable ASCII goes out: row 22 and the trace show it as it is.
    if (printable(line, length)) {
        copyshort(out, line, static_cast<size_t>(length));
    } else {
        for (int i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            out[i] = c >= 32 && c < 127 ? static_cast<char>(c) : '?';
        }
    }
    out[length] = 0;
    return length;
}
