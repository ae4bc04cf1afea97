// Arrays in the Java translation: new arrays of the primitive types, of
// Strings and of arrays (one and two dimensions, sizes known only when the
// program runs), their length, and the loads and stores of their elements,
// each checked as Java checks it: a null array, an index out of bounds, a
// negative size, memory running out. docs/java-references.md has the layout.
//
// This machine's array instructions take a 2-byte reference and a one-byte
// index that counts bytes, so an element's address is computed as an int
// (reference + 4 + index * size) by a routine of the translation's own that
// checks the index first, and handed to the machine as that offset narrowed
// to 2 bytes with index 0. A new array is a block of the heap
// (javaheap.cpp), whose bytes are zero.
//
// A routine that may stop the program comes back to a place that depends on
// what it found: to the return address itself, or 3, 6 or 9 bytes on. The
// caller puts a stop (a goto to itself, an exception site of the map) at
// each of the first places, one for each exception, so every stop lies in
// the Java method's code, on its Java line.
#include <algorithm>
#include <cstring>

#include "javalowering.h"
#include "jvm.h"
#include "opcodes.h"

using namespace classfile;

namespace javatranslation {

namespace {

// The arrays' own words, from Translator::arraywords.
constexpr int HEAPPOINTER = 0;  // the offset of the heap's first free byte
constexpr int FIRSTVALUE = 4;   // what a stop reports: the index, or the size
constexpr int SECONDVALUE = 8;  // the length
constexpr int ASIDE = 12;       // a value being stored (8 bytes)
constexpr int EMPTYARGS = 20;   // main's args: an array of length 0
constexpr int ARRAYWORDS = 24;
constexpr int HEAPEND = POOLBASE - LOCALBASE;  // the heap ends with the locals area
// Java's largest array: a longer one is "Requested array size exceeds VM limit".
constexpr int64_t JAVAMAXLENGTH = 2147483645;

// Comes back from a routine whose return address is in the word at `ra`
// (stored in its low 2 bytes; the high 2 are always 0), `skip` bytes on.
void returnto(Translator& t, int ra, int skip, const std::string& note) {
    if (skip == 0) {
        t.emitlocal("aload", ra + 2, note);
    } else {
        t.emitlocal("iload", ra, note);
        t.pushint(skip, "");
        t.emit("iadd");
        t.emit("i2c", "", "(2 bytes)");
    }
    t.emit("ret");
}

// The end of a routine that makes an array (its label prefix `r`): back past
// the three stops after its call (allocate's) with the array, or from its
// labels r + "negative", "limit" and "full" to the stop of each.
void madereturns(Translator& t, int v, const std::string& r) {
    returnto(t, v, 9, "back past the three stops after the call");
    t.placelabel(r + "negative");
    returnto(t, v, 0, "back to the NegativeArraySizeException stop");
    t.placelabel(r + "limit");
    returnto(t, v, 3, "back to the stop for a length beyond Java's arrays");
    t.placelabel(r + "full");
    returnto(t, v, 6, "back to the OutOfMemoryError stop");
}

// An int on the stack, an offset in the locals area, as the machine's array
// instructions take it: narrowed to the 2-byte reference, and the index 0.
void asreference(Translator& t, const std::string& note) {
    t.emit("i2c", "", note);
    t.emit("iconst_0");
    t.emit("i2b", "", "and the one-byte index 0");
}

// ---- the routines

void elementbody(Translator& t, int v) {
    const int index = t.arraywords + FIRSTVALUE, length = t.arraywords + SECONDVALUE;
    keepreturnaddress(t, v);
    t.emitlocal("istore", v + 8, "the element's size");
    t.emitlocal("istore", index, "the index, kept for the exception's message");
    t.emitlocal("istore", v + 4, "the array's reference");
    t.emitlocal("iload", v + 4, "");
    t.emit("iconst_0");
    t.emit("if_icmpeq", "Relementnull", "null: NullPointerException");
    t.emitlocal("iload", v + 4, "its length word, at the reference:");
    asreference(t, "the reference narrowed to 2 bytes");
    t.emit("iaload");
    t.emitlocal("istore", length, "the length, kept for the message");
    t.emitlocal("iload", index, "");
    t.emit("iconst_0");
    t.emit("if_icmplt", "Relementbounds", "index < 0: out of bounds");
    t.emitlocal("iload", index, "");
    t.emitlocal("iload", length, "");
    t.emit("if_icmpge", "Relementbounds", "index >= length: out of bounds");
    t.emitlocal("iload", v + 4, "the element's offset: reference + 4 + index * size");
    t.emitlocal("iload", index, "");
    t.emitlocal("iload", v + 8, "");
    t.emit("imul");
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    asreference(t, "narrowed to the 2-byte reference the machine takes");
    returnto(t, v, 6, "back past the two stops after the call");
    t.placelabel("Relementnull");
    returnto(t, v, 0, "back to the NullPointerException stop");
    t.placelabel("Relementbounds");
    returnto(t, v, 3, "back to the ArrayIndexOutOfBoundsException stop");
}

void newarraybody(Translator& t, int v) {
    const int count = t.arraywords + FIRSTVALUE;
    keepreturnaddress(t, v);
    t.emitlocal("istore", v + 4, "the element's size (negative: references)");
    t.emitlocal("istore", count, "the length, kept for the exception's message");
    t.emit("iconst_0");
    t.emitlocal("istore", v + 8, "whether its elements are references");
    t.emitlocal("iload", v + 4, "");
    t.emit("iconst_0");
    t.emit("if_icmpge", "Rnewarraysized");
    t.emitlocal("iload", v + 4, "");
    t.emit("ineg");
    t.emitlocal("istore", v + 4, "");
    t.emit("iconst_1");
    t.emitlocal("istore", v + 8, "");
    t.placelabel("Rnewarraysized");
    t.emitlocal("iload", count, "");
    t.emit("iconst_0");
    t.emit("if_icmplt", "Rnewarraynegative", "< 0: NegativeArraySizeException");
    t.emitlocal("iload", count, "");
    t.pushint(JAVAMAXLENGTH + 1, "");
    t.emit("if_icmpge", "Rnewarraylimit", "longer than Java's arrays: OutOfMemoryError");
    t.emitlocal("iload", count, "");
    t.emit("sipush", std::to_string(HEAPEND), "");
    t.emit("if_icmpgt", "Rnewarrayfull", "more elements than the heap has bytes");
    t.emitlocal("iload", count, "its bytes: 4 + length * size");
    t.emitlocal("iload", v + 4, "");
    t.emit("imul");
    t.emit("iconst_4");
    t.emit("iadd");
    t.emitlocal("iload", v + 8, "");
    t.callroutine(allocator(), "a block of the heap for it");
    t.emit("goto", "Rnewarrayfull", "no room: OutOfMemoryError");
    t.emit("dup", "", "its length word");
    asreference(t, "narrowed to 2 bytes");
    t.emitlocal("iload", count, "");
    t.emit("iastore", "", "the elements are the block's zero bytes");
    madereturns(t, v, "Rnewarray");
}

// Their stack counts the element's size, which the caller pushes beyond
// Java's own operands.
const Routine NEWARRAY{"new array", "Rnewarray", 12, 20, newarraybody};
const Routine ELEMENT{"array index check", "Relement", 12, 20, elementbody};

// A call of Rnewarray from a routine: its failures go on to this routine's.
void callnewarray(Translator& t, const std::string& note) {
    t.callroutine(NEWARRAY, note);
    t.emit("goto", "Rmultinegative", "its stops are this routine's");
    t.emit("goto", "Rmultilimit");
    t.emit("goto", "Rmultifull");
}

void multibody(Translator& t, int v) {
    const int count = t.arraywords + FIRSTVALUE;
    const int n = v + 4, m = v + 8, size = v + 12, outer = v + 16, i = v + 20, row = v + 24;
    keepreturnaddress(t, v);
    t.emitlocal("istore", size, "the elements' size");
    t.emitlocal("istore", m, "the length of each row");
    t.emitlocal("istore", n, "the number of rows");
    // Java checks every length before it makes an array.
    for (int length : {n, m}) {
        t.emitlocal("iload", length, length == n ? "each length, kept for the message:" : "");
        t.emitlocal("istore", count, "");
        t.emitlocal("iload", count, "");
        t.emit("iconst_0");
        t.emit("if_icmplt", "Rmultinegative", "< 0: NegativeArraySizeException");
    }
    t.emitlocal("iload", n, "the array of the rows: n references");
    t.emit("iconst_m1");
    t.emit("iconst_4");
    t.emit("imul", "", "-4: references");
    callnewarray(t, "");
    t.emitlocal("istore", outer, "");
    t.emit("iconst_0");
    t.emitlocal("istore", i, "row 0 first");
    t.placelabel("Rmultirow");
    t.emitlocal("iload", i, "");
    t.emitlocal("iload", n, "");
    t.emit("if_icmpge", "Rmultidone", "every row made");
    t.emitlocal("iload", m, "a row");
    t.emitlocal("iload", size, "");
    callnewarray(t, "");
    t.emitlocal("istore", row, "");
    t.emitlocal("iload", outer, "its reference into element i: offset outer + 4 + 4i");
    t.emitlocal("iload", i, "");
    t.emit("iconst_4");
    t.emit("imul");
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    asreference(t, "narrowed to 2 bytes");
    t.emitlocal("iload", row, "");
    t.emit("iastore");
    t.emit(i > 255 ? "wide iinc" : "iinc", std::to_string(i) + " 1", "the next row");
    t.emit("goto", "Rmultirow");
    t.placelabel("Rmultidone");
    t.emitlocal("iload", outer, "the result");
    madereturns(t, v, "Rmulti");
}

const Routine MULTIARRAY{"new two-dimensional array", "Rmulti", 28, 48, multibody};

// The bytes of an element of the type a descriptor's letter names.
int sizeof_(char c) {
    switch (c) {
        case 'Z':
        case 'B': return 1;
        case 'C':
        case 'S': return 2;
        case 'J':
        case 'D': return 8;
        default: return 4;  // I F, and a reference
    }
}

// Whether a class name or array descriptor is one the translation makes
// arrays of: a String, or an array of a primitive type or of Strings.
bool arrayable(std::string_view type) {
    // a CharSequence[] is what javac makes for String.join's arguments
    if (type == "java/lang/String" || type == "java/lang/CharSequence") return true;
    size_t k = type.find_first_not_of('[');
    if (k == 0 || k == std::string_view::npos) return false;
    std::string_view base = type.substr(k);
    return base == "Ljava/lang/String;" || (base.size() == 1 && std::string_view("ZBCSIJFD").find(base[0]) != std::string_view::npos);
}

// Whether an array type ("Point", "[LPoint;", "[[LPoint;") holds objects
// of a class of the program.
bool ofprogramclass(const Translator& t, std::string_view type) {
    size_t k = type.find_first_not_of('[');
    if (k == std::string_view::npos) return false;
    std::string_view base = type.substr(k);
    if (k > 0) {
        if (base.size() < 3 || base.front() != 'L' || base.back() != ';') return false;
        base = base.substr(1, base.size() - 2);
    }
    return t.classindex(base) >= 0;
}

Stop stopat(const char* classname, std::optional<std::string> message, std::vector<int> values = {}) {
    return Stop{classname, std::move(message), std::move(values)};
}

// ---- what Java's NullPointerException says the null came from
//
// Java's message names the null: "Cannot load from int array because "a" is
// null" (or "<local2>" without javac -g). It is found here as java finds it:
// walking back from the instruction over the code before it, counting what
// each instruction pops and pushes, to the instruction that pushed the value.
// The walk stops where a branch comes in or at an instruction it does not
// follow; the message then names no cause.

// The class file's opcodes that the walk below names, by their javap mnemonics.
namespace bc {
enum : int {
    ACONST_NULL = 0x01, LDC2_W = 0x14, ILOAD = 0x15, ALOAD = 0x19, ILOAD_0 = 0x1A, ALOAD_3 = 0x2D,
    IALOAD = 0x2E, LALOAD = 0x2F, DALOAD = 0x31, AALOAD = 0x32, SALOAD = 0x35,
    ISTORE = 0x36, ASTORE = 0x3A, ISTORE_0 = 0x3B, ASTORE_3 = 0x4E,
    IASTORE = 0x4F, LASTORE = 0x50, DASTORE = 0x52, SASTORE = 0x56, POP = 0x57, POP2 = 0x58,
    DUP = 0x59, SWAP = 0x5F, IADD = 0x60, DREM = 0x73, INEG = 0x74, DNEG = 0x77, ISHL = 0x78, LUSHR = 0x7D,
    IAND = 0x7E, LXOR = 0x83, IINC = 0x84, I2L = 0x85, I2S = 0x93, LCMP = 0x94, FCMPL = 0x95, FCMPG = 0x96,
    DCMPG = 0x98, GETSTATIC = 0xB2, GETFIELD = 0xB4, INVOKEVIRTUAL = 0xB6, INVOKESPECIAL = 0xB7,
    INVOKESTATIC = 0xB8, INVOKEINTERFACE = 0xB9, NEW = 0xBB,
};
}  // namespace bc

// What an instruction pops and pushes, in slots (a long or double is two);
// false for one the walk does not follow.
bool stackeffect(const Translator& t, int pc, int& pops, int& pushes) {
    const int op = t.code[size_t(pc)];
    static const signed char table[][2] = {
        // nop, aconst_null, iconst_m1 .. iconst_5, lconst, fconst, dconst, bipush, sipush, ldc, ldc_w, ldc2_w
        {0, 0}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 2}, {0, 2},
        {0, 1}, {0, 1}, {0, 1}, {0, 2}, {0, 2}, {0, 1}, {0, 1}, {0, 1}, {0, 1}, {0, 2},
    };
    static const signed char widths[] = {1, 2, 1, 2, 1};  // i l f d a
    if (op <= bc::LDC2_W) {
        pops = table[op][0];
        pushes = table[op][1];
    } else if (op <= bc::ALOAD) {
        pops = 0, pushes = widths[op - bc::ILOAD];
    } else if (op <= bc::ALOAD_3) {
        pops = 0, pushes = widths[(op - bc::ILOAD_0) / 4];
    } else if (op <= bc::SALOAD) {
        pops = 2, pushes = op == bc::LALOAD || op == bc::DALOAD ? 2 : 1;
    } else if (op <= bc::ASTORE) {
        pops = widths[op - bc::ISTORE], pushes = 0;
    } else if (op <= bc::ASTORE_3) {
        pops = widths[(op - bc::ISTORE_0) / 4], pushes = 0;
    } else if (op <= bc::SASTORE) {
        pops = op == bc::LASTORE || op == bc::DASTORE ? 4 : 3, pushes = 0;
    } else if (op <= bc::POP2) {
        pops = op == bc::POP2 ? 2 : 1, pushes = 0;
    } else if (op >= bc::IADD && op <= bc::DREM) {
        const int w = (op - bc::IADD) % 2 ? 2 : 1;  // i l f d
        pops = 2 * w, pushes = w;
    } else if (op >= bc::INEG && op <= bc::DNEG) {
        pops = pushes = op % 2 ? 2 : 1;
    } else if (op >= bc::ISHL && op <= bc::LUSHR) {
        pops = op % 2 ? 3 : 2, pushes = op % 2 ? 2 : 1;
    } else if (op >= bc::IAND && op <= bc::LXOR) {
        pops = op % 2 ? 4 : 2, pushes = op % 2 ? 2 : 1;
    } else if (op == bc::IINC) {
        pops = pushes = 0;
    } else if (op >= bc::I2L && op <= bc::I2S) {
        static const signed char conv[][2] = {{1, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 1}, {2, 2}, {1, 1}, {1, 2},
                                              {1, 2}, {2, 1}, {2, 2}, {2, 1}, {1, 1}, {1, 1}, {1, 1}};
        pops = conv[op - bc::I2L][0], pushes = conv[op - bc::I2L][1];
    } else if (op >= bc::LCMP && op <= bc::DCMPG) {
        pops = op == bc::FCMPL || op == bc::FCMPG ? 2 : 4, pushes = 1;
    } else if (op == bc::INVOKESTATIC || op == bc::INVOKEVIRTUAL || op == bc::INVOKESPECIAL || op == bc::INVOKEINTERFACE) {
        std::string_view owner, name, type;
        if (!t.cf.member(t.u2(pc + 1), owner, name, type)) return false;
        pops = op == bc::INVOKESTATIC ? 0 : 1;  // the receiver
        size_t i = 1;
        for (; i < type.size() && type[i] != ')'; ++i) {
            pops += type[i] == 'J' || type[i] == 'D' ? 2 : 1;
            while (i < type.size() && type[i] == '[') ++i;
            if (i < type.size() && type[i] == 'L') i = type.find(';', i);
            if (i >= type.size()) return false;
        }
        if (i + 1 >= type.size()) return false;
        pushes = type[i + 1] == 'V' ? 0 : type[i + 1] == 'J' || type[i + 1] == 'D' ? 2 : 1;
    } else if (op >= JAVA_NEWARRAY && op <= JAVA_ARRAYLENGTH) {
        pops = pushes = 1;
    } else if (op == bc::GETFIELD || op == bc::GETSTATIC) {
        std::string_view owner, name, type;
        if (!t.cf.member(t.u2(pc + 1), owner, name, type)) return false;
        pops = op == bc::GETFIELD ? 1 : 0;
        pushes = type == "J" || type == "D" ? 2 : 1;
    } else if (op == bc::NEW) {
        pops = 0, pushes = 1;
    } else {
        return false;
    }
    return true;
}

// The start of the instruction before pc, or -1.
int previous(const Translator& t, int pc) {
    for (int p = pc - 1; p >= 0; --p)
        if (t.length[size_t(p)]) return p;
    return -1;
}

// The instruction that pushed the value `depth` slots below the top of the
// stack when the instruction at pc starts, or -1.
int pusherof(const Translator& t, int pc, int depth) {
    int at = pc;
    for (int steps = 0; steps < 100; ++steps) {
        if (t.targets.count(at)) return -1;
        const int p = previous(t, at);
        if (p < 0) return -1;
        const int op = t.code[size_t(p)];
        if (op >= bc::DUP && op <= bc::SWAP) {
            // dup .. swap: which slot below them each slot they leave was
            static const std::vector<int> outs[] = {{0, 0}, {0, 1, 0}, {0, 1, 2, 0}, {0, 1, 0, 1},
                                                    {0, 1, 2, 0, 1}, {0, 1, 2, 3, 0, 1}, {1, 0}};
            const std::vector<int>& o = outs[op - bc::DUP];
            const int ins = *std::max_element(o.begin(), o.end()) + 1;
            depth = depth < int(o.size()) ? o[size_t(depth)] : depth - int(o.size()) + ins;
        } else {
            int pops = 0, pushes = 0;
            if (!stackeffect(t, p, pops, pushes)) return -1;
            if (depth < pushes) return depth == 0 && pushes == 1 ? p : -1;
            depth += pops - pushes;
        }
        at = p;
    }
    return -1;
}

// Whether an instruction on some path to the one at pc stores into `slot`.
// As java's analysis does, only paths forward through the code count: a
// store later in a loop does not.
bool storedbefore(const Translator& t, int slot, int pc) {
    const int n = int(t.code.size());
    std::vector<std::vector<int>> preds(static_cast<size_t>(n));
    for (int p = 0; p < n; p += t.length[size_t(p)]) {
        const int op = t.code[size_t(p)];
        const JavaOpcode& row = javaopcodes[op];
        std::vector<int> next;
        if (row.flow == Flow::on || row.flow == Flow::branch || row.flow == Flow::branchfar) next.push_back(p + t.length[size_t(p)]);
        if (row.flow == Flow::branch || row.flow == Flow::jump) next.push_back(p + t.s2(p + 1));
        if (row.flow == Flow::branchfar || row.flow == Flow::jumpfar) next.push_back(p + t.s4(p + 1));
        if (row.flow == Flow::switches) {
            const int base = (p + 4) & ~3;
            next.push_back(p + t.s4(base));
            const bool table = op == OP_TABLESWITCH;
            const int64_t count = table ? int64_t(t.s4(base + 8)) - t.s4(base + 4) + 1 : t.s4(base + 4);
            for (int64_t k = 0; k < count; ++k) next.push_back(p + t.s4(table ? base + 12 + int(k) * 4 : base + 12 + int(k) * 8));
        }
        for (int q : next)
            if (q > p && q < n) preds[size_t(q)].push_back(p);
    }
    std::vector<bool> seen(size_t(n), false);
    std::vector<int> work = preds[size_t(pc)];
    while (!work.empty()) {
        const int p = work.back();
        work.pop_back();
        if (seen[size_t(p)]) continue;
        seen[size_t(p)] = true;
        const int op = t.code[size_t(p)];
        const int inner = op == OP_WIDE ? t.code[size_t(p) + 1] : -1;
        if ((op >= bc::ISTORE && op <= bc::ASTORE && t.u1(p + 1) == slot) ||
            (op >= bc::ISTORE_0 && op <= bc::ASTORE_3 && (op - bc::ISTORE_0) % 4 == slot) ||
            (inner >= bc::ISTORE && inner <= bc::ASTORE && t.u2(p + 2) == slot) ||
            (op == bc::IINC && t.u1(p + 1) == slot) || (inner == bc::IINC && t.u2(p + 2) == slot))
            return true;
        for (int q : preds[size_t(p)]) work.push_back(q);
    }
    return false;
}

// Java's name of the local in `slot` where the instruction at pc reads it.
std::string localname(const Translator& t, int slot, int pc) {
    for (const LocalEntry& v : t.m->localvariables)
        if (v.slot == slot && pc >= v.startpc && pc < v.startpc + v.length) return quotable(v.name);
    // A parameter is named as one unless a path to here stores into it.
    // An instance method's slot 0 is `this`, which its parameters' numbers leave out.
    const Translator::Plan& plan = t.plans[size_t(t.current)];
    const size_t instance = (t.m->access & ACC_STATIC) ? 0 : 1;
    if (instance && slot == 0) return "this";
    for (size_t k = instance; k < plan.params.size(); ++k)
        if (plan.params[k].slot == slot && !storedbefore(t, slot, pc)) return "<parameter" + std::to_string(k + 1 - instance) + ">";
    return "<local" + std::to_string(slot) + ">";
}

// A Java type as Java's messages write it, from the descriptor at `i`
// (which moves past it): "int", "long[]", "String", "java.util.List".
std::string javatype(std::string_view d, size_t& i) {
    int dims = 0;
    while (i < d.size() && d[i] == '[') ++dims, ++i;
    std::string name;
    if (i < d.size() && d[i] == 'L') {
        size_t semi = d.find(';', i);
        if (semi == std::string_view::npos) semi = d.size();
        std::string_view cls = d.substr(i + 1, semi - i - 1);
        // java.lang's classes go by their simple names ("String")
        if (cls.starts_with("java/lang/") && cls.find('/', 10) == std::string_view::npos) cls.remove_prefix(10);
        name = std::string(cls);
        for (char& c : name)
            if (c == '/') c = '.';
        i = semi + 1;
    } else if (i < d.size()) {
        static const char letters[] = "ZBCSIJFD";
        static const char* const names[] = {"boolean", "byte", "char", "short", "int", "long", "float", "double"};
        const char* at = std::strchr(letters, d[i]);
        name = at && *at ? names[at - letters] : "?";
        ++i;
    }
    for (int k = 0; k < dims; ++k) name += "[]";
    return name;
}

// The static method the invokestatic at p calls, as Java's messages name it:
// "C.make(int, String)", "java.lang.Math.abs(int)"; "" when the class file
// does not say.
std::string calledmethod(const Translator& t, int p) {
    std::string_view owner, name, type;
    if (!t.cf.member(t.u2(p + 1), owner, name, type)) return "";
    std::string cls(owner);
    for (char& c : cls)
        if (c == '/') c = '.';
    std::string text = cls + "." + quotable(name) + "(";
    for (size_t i = 1; i < type.size() && type[i] != ')';) {
        if (i > 1) text += ", ";
        text += javatype(type, i);
    }
    return text + ")";
}

// The value the instruction at p pushed, as Java's message names it
// (quoted), or "" when it does not say.
std::string described(const Translator& t, int p, bool asindex, int nesting = 0) {
    if (p < 0 || nesting > 8) return asindex ? "..." : "";
    const int op = t.code[size_t(p)];
    // A method's result inside the expression: an array it returned, or an index.
    if (op == JAVA_INVOKESTATIC) {
        const std::string called = calledmethod(t, p);
        return called.empty() && asindex ? "..." : called;
    }
    if (op == JAVA_ALOAD || op == OP_ILOAD) return localname(t, t.u1(p + 1), p);
    if ((op >= JAVA_ALOAD_0 && op <= JAVA_ALOAD_0 + 3) || (op >= OP_ILOAD_0 && op < OP_ILOAD_0 + 4))
        return localname(t, (op - OP_ILOAD_0) % 4, p);
    if (asindex) {
        if (op >= OP_ICONST_0 - 1 && op <= OP_ICONST_5) return std::to_string(op - OP_ICONST_0);
        if (op == OP_BIPUSH) return std::to_string(t.s1(p + 1));
        if (op == OP_BIPUSH + 1) return std::to_string(t.s2(p + 1));
        return "...";
    }
    if (op == bc::ACONST_NULL) return "null";
    if (op == bc::GETFIELD || op == bc::GETSTATIC) {  // "p.next", "Main.head"
        std::string_view owner, name, type;
        if (!t.cf.member(t.u2(p + 1), owner, name, type)) return "";
        std::string object;
        if (op == bc::GETSTATIC) {
            object = quotable(owner);
            for (char& c : object)
                if (c == '/') c = '.';
        } else {
            object = described(t, pusherof(t, p, 0), false, nesting + 1);
        }
        return object.empty() ? "" : object + "." + quotable(name);
    }
    if (op == bc::AALOAD) {  // the array's name and the index's
        std::string array = described(t, pusherof(t, p, 1), false, nesting + 1);
        if (array.empty()) return "";
        return array + "[" + described(t, pusherof(t, p, 0), true, nesting + 1) + "]";
    }
    return "";
}

// Java's message of a NullPointerException at the instruction at pc whose
// array is `depth` slots below the top: `what` and, when the walk finds it,
// the cause.
std::string nullmessage(const Translator& t, int pc, int depth, const std::string& what) {
    const int p = pusherof(t, pc, depth);
    const int op = p >= 0 ? t.code[size_t(p)] : -1;
    if (op == bc::INVOKESTATIC || op == bc::INVOKEVIRTUAL || op == bc::INVOKESPECIAL || op == bc::INVOKEINTERFACE) {
        const std::string called = calledmethod(t, p);
        return called.empty() ? what : what + " because the return value of \"" + called + "\" is null";
    }
    std::string named = described(t, p, false);
    return named.empty() ? what : what + " because \"" + named + "\" is null";
}

// The count (and for two dimensions the row length) on the stack: the new
// array's reference, or one of the three stops.
void allocate(Translator& t, const JavaInstruction& ins, const Routine& r, int size, const std::string& note) {
    t.pushint(size, note + ": the element's size, " +
                        (size < 0 ? std::string("-4: references, 4 bytes each") : std::to_string(size) + (size == 1 ? " byte" : " bytes")));
    t.callroutine(r, "the translation's " + std::string(r.name) + " routine");
    Translator::Adding a(t, "the new array's stops", DebugInfo::AddedKind::check);
    const std::string l = t.label(ins.pc);
    // the routine has taken the lengths
    const int depth = t.stackdepth(ins.pc, ins.op == JAVA_MULTIANEWARRAY ? 4 * t.u1(ins.pc + 3) : 4);
    t.throwinstead(l + "negative",
                   stopat("java.lang.NegativeArraySizeException", "%d", {LOCALBASE + t.arraywords + FIRSTVALUE}),
                   "a negative length: NegativeArraySizeException", depth);
    t.throwinstead(l + "limit", stopat("java.lang.OutOfMemoryError", "Requested array size exceeds VM limit"),
                   "a length beyond Java's arrays: OutOfMemoryError", depth);
    t.throwinstead(l + "full", stopat("java.lang.OutOfMemoryError", "Java heap space"),
                   "no room left in the heap: OutOfMemoryError", depth);
}

// What Java's message says the array is ("int array", ...), by the load or
// store's place in its group of eight.
const char* const KINDS[] = {"int", "long", "float", "double", "object", "byte/boolean", "char", "short"};
const int SIZES[] = {4, 8, 4, 8, 4, 1, 2, 2};

// The array reference and index on the stack: the element's place as the
// machine's array instructions take it, or a stop.
void element(Translator& t, const JavaInstruction& ins, int size, const std::string& npe, const std::string& note) {
    Translator::Adding a(t, "the array index check", DebugInfo::AddedKind::check);
    t.pushint(size, note + ": the element's size");
    t.callroutine(ELEMENT, "the index checked, the element's place computed");
    const std::string l = t.label(ins.pc);
    t.throwinstead(l + "null", stopat("java.lang.NullPointerException", npe), "the array is null: NullPointerException");
    const int w = LOCALBASE + t.arraywords;
    t.throwinstead(l + "bounds",
                   stopat("java.lang.ArrayIndexOutOfBoundsException", "Index %d out of bounds for length %d",
                          {w + FIRSTVALUE, w + SECONDVALUE}),
                   "the index is out of bounds: ArrayIndexOutOfBoundsException");
}

}  // namespace

const Routine& arraymaking() { return NEWARRAY; }

void keepreturnaddress(Translator& t, int word) {
    t.emitlocal("astore", word + 2, "the return address (the word at " + std::to_string(word) + " as an int)");
}

void lowernewarray(Translator& t, const JavaInstruction& ins) {
    static const char* const names[] = {"boolean", "char", "float", "double", "byte", "short", "int", "long"};
    static const char letters[] = "ZCFDBSIJ";
    const int atype = t.u1(ins.pc + 1);
    if (atype < 4 || atype > 11) t.malformed(ins.pc, "newarray of the unknown type " + std::to_string(atype));
    allocate(t, ins, NEWARRAY, sizeof_(letters[atype - 4]), std::string("newarray ") + names[atype - 4]);
}

void loweranewarray(Translator& t, const JavaInstruction& ins) {
    std::string_view type = t.cf.classname(t.u2(ins.pc + 1));
    if (type.empty()) t.malformed(ins.pc, "anewarray of something that is no class");
    // the library classes of the translation's own keep Objects (an ArrayList's elements)
    if (!arrayable(type) && !ofprogramclass(t, type) && !(type == "java/lang/Object" && javalibraryclassname(t.cf.thisclass)))
        t.refuse(ins.pc, "anewarray " + quotable(type), "arrays of objects other than Strings and arrays are");
    allocate(t, ins, NEWARRAY, -4, "anewarray " + quotable(type) + " (a reference is 4 bytes here)");
}

void lowermultianewarray(Translator& t, const JavaInstruction& ins) {
    std::string_view type = t.cf.classname(t.u2(ins.pc + 1));
    const int dims = t.u1(ins.pc + 3);
    if (type.empty() || dims < 1 || type.find_first_not_of('[') < size_t(dims))
        t.malformed(ins.pc, "multianewarray of a type without its dimensions");
    const std::string shown = "multianewarray " + quotable(type) + " " + std::to_string(dims);
    // the library classes of the translation's own keep Objects (an ArrayList's elements)
    if (!arrayable(type) && !ofprogramclass(t, type) && !(type == "java/lang/Object" && javalibraryclassname(t.cf.thisclass))) t.refuse(ins.pc, shown, "arrays of objects other than Strings and arrays are");
    if (dims > 2) t.refuse(ins.pc, shown, "arrays of more than two dimensions made at once are");
    if (dims == 1) {
        allocate(t, ins, NEWARRAY, -4, shown);
        return;
    }
    std::string_view inner = type.substr(2);
    allocate(t, ins, MULTIARRAY, inner[0] == '[' || inner[0] == 'L' ? -4 : sizeof_(inner[0]), shown);
}

void lowerarraylength(Translator& t, const JavaInstruction& ins) {
    const std::string l = t.label(ins.pc);
    {
        Translator::Adding a(t, "the null check", DebugInfo::AddedKind::check);
        t.emit("dup", "", "arraylength: is the array null?");
        t.emit("iconst_0");
        t.emit("if_icmpne", l + "length");
        t.throwinstead(l + "null", stopat("java.lang.NullPointerException", nullmessage(t, ins.pc, 0, "Cannot read the array length")),
                       "the array is null: NullPointerException", t.stackdepth(ins.pc, 0));
    }
    t.placelabel(l + "length");
    asreference(t, "the length word at the reference: narrowed to 2 bytes");
    t.emit("iaload", "", "the length");
}

void lowerarrayload(Translator& t, const JavaInstruction& ins) {
    static const char* const loads[] = {"iaload", "laload", "faload", "daload", "iaload", "baload", "caload", "saload"};
    const int k = ins.op - JAVA_IALOAD;
    element(t, ins, SIZES[k], nullmessage(t, ins.pc, 1, std::string("Cannot load from ") + KINDS[k] + " array"), ins.name);
    t.emit(loads[k], "", std::string(ins.name) + (k == 4 ? " (a reference is 4 bytes here)" : ""));
    if (k < 5) return;
    // A byte is one byte on this machine's stack and a char or short two:
    // zero bytes above make it an int, and shifts spread a signed one's sign.
    Translator::Adding a(t, k == 6 ? "the char widened to an int" : k == 5 ? "the byte widened to an int" : "the short widened to an int");
    t.emit("iconst_0", "", "two zero bytes above it");
    t.emit("i2c");
    if (k == 5) {
        t.emit("iconst_0", "", "and a third");
        t.emit("i2b");
    }
    if (k == 6) return;
    const std::string bits = k == 5 ? "24" : "16";
    t.emit("sipush", bits, "shifted up and back down: its sign spreads");
    t.emit("i2b");
    t.emit("ishl");
    t.emit("sipush", bits);
    t.emit("i2b");
    t.emit("ishr");
}

void lowerarraystore(Translator& t, const JavaInstruction& ins) {
    static const char* const stores[] = {"iastore", "lastore", "fastore", "dastore", "iastore", "bastore", "castore", "sastore"};
    static const char* const asides[] = {"istore", "lstore", "fstore", "dstore", "istore", "istore", "istore", "istore"};
    static const char* const backs[] = {"iload", "lload", "fload", "dload", "iload", "iload", "iload", "iload"};
    const int k = ins.op - JAVA_IASTORE;
    const int aside = t.arraywords + ASIDE;
    {
        Translator::Adding a(t, "the value set aside for the index check");
        t.emitlocal(asides[k], aside, std::string(ins.name) + ": the value aside, at " + std::to_string(aside));
    }
    element(t, ins, SIZES[k], nullmessage(t, ins.pc, SIZES[k] == 8 ? 3 : 2, std::string("Cannot store to ") + KINDS[k] + " array"),
            ins.name);
    {
        Translator::Adding a(t, "the value set aside for the index check");
        t.emitlocal(backs[k], aside, "the value back");
        if (k == 5) t.emit("i2b", "", "its low byte");
        if (k >= 6) t.emit("i2c", "", "its low 2 bytes");
    }
    t.emit(stores[k], "", std::string(ins.name) + (k == 4 ? " (a reference is 4 bytes here)" : ""));
}

// ---- the arrays' memory

void Translator::planarrays() {
    bool uses = false;
    for (size_t i = 0; i < plans.size() && !uses; ++i) {
        select(int(i));
        decode();
        for (int pc = 0; pc < int(code.size()); pc += length[size_t(pc)]) {
            const int op = code[size_t(pc)];
            uses |= (op >= JAVA_IALOAD && op <= JAVA_SALOAD) || (op >= JAVA_IASTORE && op <= JAVA_SASTORE) ||
                    (op >= JAVA_NEWARRAY && op <= JAVA_ARRAYLENGTH) || op == JAVA_MULTIANEWARRAY;
            // main that looks at its args gets an empty array, as java gives without arguments
            uses |= i == 0 && m->name == "main" && m->descriptor == "([Ljava/lang/String;)V" &&
                    (op == JAVA_ALOAD_0 || (op == JAVA_ALOAD && code[size_t(pc) + 1] == 0));
        }
    }
    if (uses) needarraywords();
}

std::string javanullmessage(const Translator& t, int pc, int depth, const std::string& what) {
    return nullmessage(t, pc, depth, what);
}

int javapusher(const Translator& t, int pc, int depth) { return pusherof(t, pc, depth); }

void Translator::needarraywords() {
    if (arraywords >= 0) return;
    arraywords = localsend;
    localsend += ARRAYWORDS;
    if (localsend > HEAPEND)
        fail("the methods' locals and the arrays' own words take " + std::to_string(localsend) +
             " bytes; the locals area holds " + std::to_string(HEAPEND));
}

int Translator::heapword(int which) {
    if (which == HEAPPOINTERWORD) return heappointer();
    if (heapwords < 0) {
        heapused = true;
        heapwords = localsend;
        localsend += 16;
        if (localsend > HEAPEND)
            fail("the methods' locals and the heap's own words take " + std::to_string(localsend) +
                 " bytes; the locals area holds " + std::to_string(HEAPEND));
    }
    return heapwords + 4 * (which - 1);
}

int Translator::heappointer() {
    needarraywords();
    return arraywords + HEAPPOINTER;
}

// The heap: from the end of everything else in the locals area to its
// end, and, when no method may recurse (so that the stack never needs more
// than its reserve), on past the pool area's contents (the constants, the
// input, the collector's table and any code laid out there) to the stack's
// reserve below the top of memory, those contents a block of their own that
// is never freed. The stack may reach down to the heap, or to the pool
// area's contents: the collector clears what lies below it down to there.
Translator::HeapBounds Translator::heapbounds() const {
    HeapBounds h;
    int used = poolbytes;
    if (codeplace.pool.last >= codeplace.pool.first) used = std::max(used, codeplace.pool.last + 1);
    h.constants = (used + 3) & ~3;
    h.start = (localsend + 3) & ~3;
    const int locals = localstop();
    const int top = (2 * HEAPEND - stackreserve - 16) & ~3;
    h.pool = !recursion() && h.start <= locals - 4 && top - (HEAPEND + h.constants) >= 64;
    h.first = h.pool ? locals - 4 : std::max(h.start, locals);
    h.end = h.pool ? top : std::max(h.start, locals);
    h.stacklow = h.pool ? top : HEAPEND + h.constants;
    return h;
}

std::string Translator::arraylines() const {
    if (arraywords < 0) return "";
    auto line = [](int address, int value, const std::string& note) {
        return "        .org " + std::to_string(address) + "\n        .int " + hex(uint32_t(value), 8) + "          ; " +
               note + "\n";
    };
    if (heapwords < 0) {
        // Arrays, but nothing made in the heap (main's args alone): its words as ever.
        const int heap = (localsend + 3) & ~3;
        std::string s = "\n; The arrays' memory: the heap is offsets " + std::to_string(heap) + " to " +
                        std::to_string(HEAPEND - 1) + " (addresses " + std::to_string(LOCALBASE + heap) + " to " +
                        std::to_string(POOLBASE - 1) + "); a new array takes\n; the bytes at the heap pointer, which only grows. The arrays' own words, from offset " +
                        std::to_string(arraywords) + ":\n; the heap pointer, the two numbers a stop reports, a value being stored (8 bytes), main's args\n";
        s += "        .locals\n";
        s += line(LOCALBASE + arraywords + HEAPPOINTER, heap, "the heap pointer: the heap's first free byte");
        const Method& entry = *plans[0].m;
        if (entry.name == "main" && entry.descriptor == "([Ljava/lang/String;)V")
            s += line(LOCALBASE + plans[0].base, arraywords + EMPTYARGS,
                      "args: an empty array, its length word (0) at offset " + std::to_string(arraywords + EMPTYARGS));
        return s;
    }
    const HeapBounds h = heapbounds();
    const int start = h.start, first = h.first, end = h.end, stacklow = h.stacklow, constants = h.constants;
    const bool pool = h.pool;
    std::string s = "\n; The heap: offsets " + std::to_string(start) + " to " + std::to_string(first - 1) +
                    (pool ? " and " + std::to_string(HEAPEND + constants) + " to " + std::to_string(end - 1) +
                                " (the pool's constants between them, and any code above the locals, a block that is never freed)"
                          : "") +
                    "; each block a header word and an object.\n; The arrays' own words, from offset " +
                    std::to_string(arraywords) +
                    ":\n; the heap pointer, the two numbers a stop reports, a value being stored (8 bytes), main's args;\n"
                    "; the heap's, from offset " + std::to_string(heapwords) +
                    ": the free chunk's end, the heap's start and end, the lowest byte the stack may reach\n";
    s += "        .locals\n";
    s += line(LOCALBASE + arraywords + HEAPPOINTER, start, "the heap pointer: the free chunk's first byte");
    s += line(LOCALBASE + heapwords + 4 * (HEAPLIMITWORD - 1), first, "the free chunk's end");
    s += line(LOCALBASE + heapwords + 4 * (HEAPSTARTWORD - 1), start, "the heap's start");
    s += line(LOCALBASE + heapwords + 4 * (HEAPENDWORD - 1), end, "the heap's end");
    s += line(LOCALBASE + heapwords + 4 * (STACKLOWWORD - 1), stacklow, "the lowest byte the operand stack may reach");
    const Method& entry = *plans[0].m;
    if (entry.name == "main" && entry.descriptor == "([Ljava/lang/String;)V")
        s += line(LOCALBASE + plans[0].base, arraywords + EMPTYARGS,
                  "args: an empty array, its length word (0) at offset " + std::to_string(arraywords + EMPTYARGS));
    if (pool) {
        s += line(LOCALBASE + first, (HEAPEND + constants - first) | HEAPPINNED,
                  "the header of the block over the pool's constants, never freed");
        s += line(LOCALBASE + HEAPEND + constants, (end - HEAPEND - constants) | HEAPFREE,
                  "the header of the free block after them");
    }
    return s;
}

}  // namespace javatranslation
