// The lowering functions of the Java translation: each turns one Java
// instruction into machine instructions with the same Java meaning, or
// refuses it. The rows of javatable.cpp say which function lowers which
// opcode; javalowering.h has the conventions.
//
// This machine differs from the JVM where the lowering shows it: local slot k
// is the variable at byte offset 4k, bipush pushes 2 bytes (so Java's bipush
// and sipush become the 4-byte sipush), pop and pop2 take 2 and 4 bytes, a
// shift count is one byte and not masked, the shift right copies the sign
// for both ishr and iushr, a single-value branch tests the low byte of what a
// compare leaves (so one that does not follow a compare compares with 0),
// switches become compare chains, System.out.print/println become the print
// instruction, and a return becomes a halt (a goto to itself).
#include "floattext.h"
#include <cstring>

#include "javalowering.h"
#include "opcodes.h"

using namespace classfile;

namespace javatranslation {

namespace {

// A load or store: "iload", "lload", "fload" or "dload" (or the stores) by
// the kind of value, 0 to 3 from the opcode of the int form.
const char* kindname(int first, int kind) { return opcodes[first + kind].name; }

// How many slots a value of that kind takes: longs and doubles two.
int slotsof(int kind) { return kind % 2 ? 2 : 1; }

// The index form as javap shows it: "iload 5", "wide iload 300".
std::string withindex(const JavaInstruction& ins) {
    return (ins.widened ? "wide " : "") + std::string(ins.name) + " " + std::to_string(ins.index);
}

// The instruction as a refusal names it: its mnemonic, or the whole widened form.
std::string refused(const JavaInstruction& ins) { return ins.widened ? withindex(ins) : ins.name; }

void loadstore(Translator& t, const char* name, int slot, int width, const std::string& note) {
    t.emitlocal(name, t.local(slot, width), note);
}

// The count must be one byte, and Java uses only its low 5 or 6 bits.
void shiftcount(Translator& t, int mask, const std::string& note) {
    Translator::Adding added(t, "the shift count masked and made one byte");
    if (t.prevconst && *t.prevconst >= 0 && *t.prevconst <= mask) {
        t.emit("i2b", "", note + " (count " + std::to_string(*t.prevconst) + " made one byte)");
    } else {
        t.emit("sipush", std::to_string(mask), note + " (the count masked to " + (mask == 31 ? "5" : "6") + " bits");
        t.emit("iand");
        t.emit("i2b", "", "and made one byte)");
    }
}

void branch(Translator& t, const std::string& name, int to, const std::string& note = "") {
    t.emit(name, t.label(to), note);
}

}  // namespace

// ---- as they stand: the machine's instruction means what Java's does

void lowerasis(Translator& t, const JavaInstruction& ins) {
    t.emit(ins.name, "", ins.name);
    // An integer division by zero faults here, where Java throws.
    if (ins.op == JAVA_IDIV || ins.op == JAVA_IREM || ins.op == JAVA_LDIV || ins.op == JAVA_LREM) t.lastline().divides = true;
}

void lowerconstant(Translator& t, const JavaInstruction& ins) {
    t.emit(ins.name, "", ins.name);
    if (ins.op <= OP_ICONST_5) t.pushedconst = ins.op - OP_ICONST_0;
}

void lowerpush(Translator& t, const JavaInstruction& ins) {
    bool isbipush = ins.op == OP_BIPUSH;
    int v = isbipush ? t.s1(ins.pc + 1) : t.s2(ins.pc + 1);
    t.emit("sipush", std::to_string(v),
           std::string(ins.name) + " " + std::to_string(v) + (isbipush ? " (bipush pushes only 2 bytes here)" : ""));
    t.pushedconst = v;
}

void lowerldc(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    const std::string jname = ins.name;
    const int index = ins.op == OP_LDC ? t.u1(pc + 1) : t.u2(pc + 1);
    const ClassFile& cf = t.cf;
    if (index == 0 || index >= int(cf.pool.size()) || cf.pool[index].tag == 0)
        t.malformed(pc, jname + " refers to constant " + std::to_string(index) + ", which does not exist");
    const Constant& k = cf.pool[index];
    bool wide = ins.op == OP_LDC2_W;
    if ((k.tag == Long || k.tag == Double) != wide) t.malformed(pc, jname + " of a constant of the wrong size");
    std::string note;
    switch (k.tag) {
        case Integer: {
            int32_t v = int32_t(uint32_t(k.bits));
            note = std::to_string(v);
            t.emitconstant(k.bits, 4, note, jname + " " + note);
            t.lastline().pushes = 'I';
            t.pushedconst = v;
            return;
        }
        case Float:
            note = floattext(bitcast<float>(uint32_t(k.bits))) + "f";
            t.emitconstant(k.bits, 4, note, jname + " " + note);
            t.lastline().pushes = 'F';
            return;
        case Long:
            note = std::to_string(int64_t(k.bits)) + "L";
            t.emitconstant(k.bits, 8, note, jname + " " + note);
            t.lastline().pushes = 'J';
            return;
        case Double:
            note = doubletext(bitcast<double>(k.bits));
            t.emitconstant(k.bits, 8, note, jname + " " + note);
            t.lastline().pushes = 'D';
            return;
        case String: {
            std::string_view text = cf.utf8at(k.a);
            std::string shown = jname + " \"" + quotable(text, 60) + "\"";
            int next = pc + t.length[pc];
            std::string_view owner, name, type;
            bool printed = next < int(t.code.size()) && !t.targets.count(next) && t.code[next] == OP_INVOKEVIRTUAL &&
                           t.pendingprints > 0 && cf.member(t.u2(next + 1), owner, name, type) &&
                           owner == "java/io/PrintStream" && (name == "println" || name == "print") &&
                           type == "(Ljava/lang/String;)V";
            std::vector<uint16_t> units;
            if (!decodeutf8(text, units)) t.malformed(pc, "a string constant that is not modified UTF-8");
            if (!printed) {
                lowerstringconstant(t, ins, units);
                return;
            }
            t.pendingstring = units;
            t.comment(shown + ": printed character by character below");
            return;
        }
        default: t.refuse(pc, jname, "class, method type, method handle and dynamic constants are");
    }
}

// ---- locals: slot k at offset 4k

void lowerload(Translator& t, const JavaInstruction& ins) {
    int kind = ins.op - OP_ILOAD;
    loadstore(t, ins.name, ins.index, slotsof(kind), withindex(ins));
}

void lowerloadn(Translator& t, const JavaInstruction& ins) {
    int kind = (ins.op - OP_ILOAD_0) / 4;
    loadstore(t, kindname(OP_ILOAD, kind), (ins.op - OP_ILOAD_0) % 4, slotsof(kind), ins.name);
}

void lowerstore(Translator& t, const JavaInstruction& ins) {
    int kind = ins.op - OP_ISTORE;
    loadstore(t, ins.name, ins.index, slotsof(kind), withindex(ins));
}

void lowerstoren(Translator& t, const JavaInstruction& ins) {
    int kind = (ins.op - OP_ISTORE_0) / 4;
    loadstore(t, kindname(OP_ISTORE, kind), (ins.op - OP_ISTORE_0) % 4, slotsof(kind), ins.name);
}

// ---- references: a 4-byte int here (see docs/java-references.md), so they
// move as ints do and Java's dup, swap and pop of one are this machine's

void lowerrefload(Translator& t, const JavaInstruction& ins) {
    int slot = ins.op == JAVA_ALOAD ? ins.index : ins.op - JAVA_ALOAD_0;
    loadstore(t, "iload", slot, 1, (ins.op == JAVA_ALOAD ? withindex(ins) : ins.name) + " (a reference is 4 bytes here)");
}

void lowerrefstore(Translator& t, const JavaInstruction& ins) {
    int slot = ins.op == JAVA_ASTORE ? ins.index : ins.op - JAVA_ASTORE_0;
    loadstore(t, "istore", slot, 1, (ins.op == JAVA_ASTORE ? withindex(ins) : ins.name) + " (a reference is 4 bytes here)");
}

void lowernull(Translator& t, const JavaInstruction& ins) {
    t.emit("iconst_0", "", std::string(ins.name) + " (null is the reference 0)");
}

void lowerrefcompare(Translator& t, const JavaInstruction& ins) {
    int to = ins.pc + t.s2(ins.pc + 1);
    branch(t, ins.op == JAVA_IF_ACMPEQ ? "if_icmpeq" : "if_icmpne", to, std::string(ins.name) + " " + std::to_string(to));
}

void lowerifnull(Translator& t, const JavaInstruction& ins) {
    int to = ins.pc + t.s2(ins.pc + 1);
    {
        Translator::Adding added(t, "the null a reference is compared with");
        t.emit("iconst_0", "", std::string(ins.name) + " " + std::to_string(to) + " (a compare with null, 0)");
    }
    branch(t, ins.op == JAVA_IFNULL ? "if_icmpeq" : "if_icmpne", to);
}

void loweriinc(Translator& t, const JavaInstruction& ins) {
    int offset = t.local(ins.index, 1);
    int c = ins.constant;
    bool wide = offset > 255 || c < -128 || c > 127;
    t.emit(wide ? "wide iinc" : "iinc", std::to_string(offset) + " " + std::to_string(c),
           withindex(ins) + ", " + std::to_string(c));
}

// ---- the stack: the machine's pop takes 2 bytes, its pop2 4

void lowerpop(Translator& t, const JavaInstruction& ins) {
    if (t.prevpushedout) t.refuse(ins.pc, ins.name, "stack operations on the System.out reference are");
    t.emit("pop2", "", "pop (4 bytes; this machine's pop takes 2)");
}

void lowerpop2(Translator& t, const JavaInstruction& ins) {
    if (t.prevpushedout) t.refuse(ins.pc, ins.name, "stack operations on the System.out reference are");
    t.emit("pop2", "", "pop2 (8 bytes: twice the 4-byte pop2 here)");
    Translator::Adding added(t, "the second half of pop2");
    t.emit("pop2");
}

void lowerdup(Translator& t, const JavaInstruction& ins) {
    if (t.prevpushedout) t.refuse(ins.pc, ins.name, "stack operations on the System.out reference are");
    t.emit(ins.name, "", ins.name);
}

// The getstatic of System.out pushes nothing here, so a shuffle between it
// and its print would move the wrong values.
void lowershuffle(Translator& t, const JavaInstruction& ins) {
    if (t.pendingprints > 0)
        t.refuse(ins.pc, ins.name, "stack shuffles inside a System.out.print/println argument are");
    t.emit(ins.name, "", ins.name);
}

// ---- shifts and narrowing

void lowerintshift(Translator& t, const JavaInstruction& ins) {
    shiftcount(t, 31, ins.name);
    t.emit(ins.name);
}

void lowerlongshift(Translator& t, const JavaInstruction& ins) {
    shiftcount(t, 63, ins.name);
    t.emit(ins.name);
}

void lowerintushr(Translator& t, const JavaInstruction&) {
    Translator::Adding added(t, "iushr as a sign-copying shift and a mask");
    if (t.prevconst && *t.prevconst >= 0 && *t.prevconst <= 31) {
        int c = int(*t.prevconst);
        t.emit("i2b", "", "iushr by " + std::to_string(c) + ": the machine's shift right copies the sign,");
        t.emit("ishr");
        if (c > 0) {
            t.pushint(int64_t((uint64_t(1) << (32 - c)) - 1), "so the bits it copied in are masked off");
            t.emit("iand");
        }
        return;
    }
    // x >>> n is (x >> n) & ~(-1 << (32 - n)); a shift by 32 gives 0 here,
    // which makes n = 0 come out right too.
    t.emit("sipush", "31", "iushr: the count masked to 5 bits;");
    t.emit("iand");
    t.emit("dup_x1", "", "x >>> n is (x >> n) & ~(-1 << (32 - n))");
    t.emit("i2b");
    t.emit("ishr");
    t.emit("swap");
    t.emit("sipush", "32");
    t.emit("swap");
    t.emit("isub", "", "32 - n");
    t.emit("iconst_m1");
    t.emit("swap");
    t.emit("i2b");
    t.emit("ishl", "", "-1 << (32 - n)");
    t.emit("iconst_m1");
    t.emit("ixor");
    t.emit("iand");
}

void lowerlongushr(Translator& t, const JavaInstruction&) {
    Translator::Adding added(t, "lushr as a sign-copying shift and a mask");
    if (t.prevconst && *t.prevconst >= 0 && *t.prevconst <= 63) {
        int c = int(*t.prevconst);
        t.emit("i2b", "", "lushr by " + std::to_string(c) + ": the machine's shift right copies the sign,");
        t.emit("lshr");
        if (c > 0) {
            uint64_t mask = (uint64_t(1) << (64 - c)) - 1;
            t.emitconstant(mask, 8, hex(mask, 16), "so the bits it copied in are masked off");
            t.emit("land");
        }
        return;
    }
    // The count is needed twice and an int under a long cannot be reached:
    // it waits in the translation's own variable.
    std::string s = std::to_string(t.scratchoffset);
    auto scratch = [&](const char* name, const std::string& note = "") { t.emitlocal(name, t.scratchoffset, note); };
    t.emit("sipush", "63", "lushr: the count masked to 6 bits, kept at " + s + ";");
    t.emit("iand");
    scratch("istore", "x >>> n is (x >> n) & ~(-1L << (64 - n))");
    scratch("iload");
    t.emit("i2b");
    t.emit("lshr");
    t.emit("iconst_m1");
    t.emit("i2l");
    t.emit("sipush", "64");
    scratch("iload");
    t.emit("isub");
    t.emit("i2b");
    t.emit("lshl", "", "-1L << (64 - n)");
    t.emit("iconst_m1");
    t.emit("i2l");
    t.emit("lxor");
    t.emit("land");
}

// i2b and i2s: shifted up and back down, so that the sign spreads.
void lowersignednarrow(Translator& t, const JavaInstruction& ins) {
    bool tobyte = ins.op == OP_I2B;
    Translator::Adding added(t, tobyte ? "i2b as two shifts" : "i2s as two shifts");
    std::string bits = tobyte ? "24" : "16";
    t.emit("sipush", bits,
           std::string(ins.name) + " (shifted up and back down: the sign of the " + (tobyte ? "byte" : "short") +
               " spreads)");
    t.emit("i2b");
    t.emit("ishl");
    t.emit("sipush", bits);
    t.emit("i2b");
    t.emit("ishr");
}

void loweri2c(Translator& t, const JavaInstruction&) {
    Translator::Adding added(t, "i2c as a mask");
    t.emitconstant(0xFFFF, 4, "65535", "i2c (the low 16 bits)");
    t.emit("iand");
}

// ---- branches, to labels

void lowerifzero(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    const std::string jname = ins.name;
    int to = pc + t.s2(pc + 1);
    bool aftercompare = !t.targets.count(pc) && t.prevop >= OP_LCMP && t.prevop <= OP_DCMPG;
    if (aftercompare) {
        branch(t, jname, to, jname + " " + std::to_string(to));
    } else {
        {
            Translator::Adding added(t, "the 0 a single-value branch compares with");
            t.emit("iconst_0", "", jname + " " + std::to_string(to) + " (a compare with 0)");
        }
        branch(t, opcodes[OP_IF_ICMPEQ + (ins.op - OP_IFEQ)].name, to);
    }
}

void lowerificmp(Translator& t, const JavaInstruction& ins) {
    int to = ins.pc + t.s2(ins.pc + 1);
    branch(t, ins.name, to, std::string(ins.name) + " " + std::to_string(to));
}

void lowergoto(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    int to = ins.op == OP_GOTO ? pc + t.s2(pc + 1) : int(pc + int64_t(t.s4(pc + 1)));
    branch(t, "goto", to, std::string(ins.name) + " " + std::to_string(to));
}

// The key waits in the translation's own variable and is compared case by case.
void lowerswitch(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    const bool istable = ins.op == OP_TABLESWITCH;
    int base = (pc + 4) & ~3;
    int def = pc + t.s4(base);
    std::vector<std::pair<int64_t, int>> cases;  // (key, target)
    if (istable) {
        int64_t low = t.s4(base + 4), high = t.s4(base + 8);
        for (int64_t k = low; k <= high; ++k) cases.push_back({k, pc + t.s4(base + 12 + int(k - low) * 4)});
    } else {
        int pairs = t.s4(base + 4);
        for (int i = 0; i < pairs; ++i) cases.push_back({t.s4(base + 8 + i * 8), pc + t.s4(base + 12 + i * 8)});
    }
    std::string note = istable ? "tableswitch " + std::to_string(cases.empty() ? 0 : cases.front().first) + " to " +
                                     std::to_string(cases.empty() ? 0 : cases.back().first)
                               : "lookupswitch, " + std::to_string(cases.size()) + " cases";
    Translator::Adding added(t, istable ? "tableswitch as a compare chain" : "lookupswitch as a compare chain");
    t.emitlocal("istore", t.scratchoffset,
                note + ": the key kept at " + std::to_string(t.scratchoffset) + ", then compared case by case");
    for (auto [key, to] : cases) {
        if (to == def) continue;
        t.emitlocal("iload", t.scratchoffset, "");
        t.pushint(key, "case " + std::to_string(key));
        t.emit("if_icmpeq", t.label(to));
    }
    t.emit("goto", t.label(def), "default");
}

// A return halts: a goto to itself, which leaves the result on the stack.
void lowerreturn(Translator& t, const JavaInstruction& ins) {
    if (t.calls) {
        static const char kinds[] = "IJFDLV";
        char kind = ins.op == OP_RETURN ? 'V' : kinds[ins.op - 0xAC];
        t.callreturn(kind, ins.name);
        return;
    }
    t.emit("goto", t.label(ins.pc),
           std::string(ins.name) + (ins.op == OP_RETURN ? ": the program halts here"
                                                        : ": the program halts, its result on top of the stack"));
}

// ---- printing: getstatic System.out ... invokevirtual PrintStream.print

void lowergetstatic(Translator& t, const JavaInstruction& ins) {
    if (lowerscanner(t, ins)) return;
    std::string_view owner, name, type;
    t.cf.member(t.u2(ins.pc + 1), owner, name, type);
    if (owner == "java/lang/System" && name == "out" && type == "Ljava/io/PrintStream;") {
        ++t.pendingprints;
        t.pushedout = true;
        t.comment("getstatic System.out: not needed, the print instruction prints");
    } else if (t.classindex(owner) >= 0) {
        lowerstaticfield(t, ins);
    } else {
        t.refuse(ins.pc, "getstatic " + quotable(owner) + "." + quotable(name), "fields are");
    }
}

void lowerinvokevirtual(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    std::string_view owner, name, type;
    if (!t.cf.member(t.u2(pc + 1), owner, name, type)) t.malformed(pc, "invokevirtual of something that is no method");
    std::string shown = "invokevirtual " + quotable(owner) + "." + quotable(name) + quotable(type);
    if (lowerscanner(t, ins)) return;
    if (lowerprogramcall(t, ins, owner, name, type)) return;
    if (owner == "java/lang/String") {
        lowerstringmethod(t, ins, name, type);
        return;
    }
    if (owner != "java/io/PrintStream" || (name != "println" && name != "print"))
        t.refuse(pc, shown, "calls to other methods are");
    if (t.pendingprints == 0) t.refuse(pc, shown, "printing to anything but System.out is");
    bool newline = name == "println";
    std::string note = "invokevirtual PrintStream." + std::string(name) + quotable(type);
    char kind = type.size() == 4 && type[0] == '(' && type[2] == ')' && type[3] == 'V' ? type[1] : 0;
    if (type == "()V") {
        t.emitnewline(note + ": a nop, where the newline is printed");
    } else if (type == "(Ljava/lang/String;)V" && t.pendingconcat) {
        // the concatenation before it has printed its pieces
        t.pendingconcat = false;
        if (newline) t.emitnewline(note + ": a nop, where the newline is printed");
        else t.comment(note + ": the concatenation is printed above");
    } else if (type == "(Ljava/lang/String;)V" && !t.pendingstring) {
        lowerstringprint(t, newline, note);
    } else if (type == "(Ljava/lang/String;)V") {
        const std::vector<uint16_t>& units = *t.pendingstring;
        if (units.empty()) {
            if (newline) t.emitnewline(note + ": an empty string; a nop, where the newline is printed");
            else t.comment(note + ": an empty string prints nothing");
        }
        for (size_t i = 0; i < units.size(); ++i) {
            uint16_t u = units[i];
            std::string c = u >= 0x20 && u < 0x7F && u != '\'' && u != '\\' ? std::string("'") + char(u) + "'"
                                                                            : std::to_string(u);
            {
                Translator::Adding added(t, "a character of the string pushed");
                t.pushint(u, i == 0 ? note + ": one print for each character" : "");
            }
            OutputLine& push = t.lastline();
            if (!push.note.empty()) push.note += ' ';
            push.note += "(" + c + ")";
            t.emitprint('S', 0, newline && i + 1 == units.size(), "");
        }
        t.pendingstring.reset();
    } else if (kind && std::strchr("ICZF", kind)) {
        t.emitprint(kind, 0, newline, note);
    } else if (kind == 'J' || kind == 'D') {
        t.emitprint(kind, 1, false, note + ": the high half");
        t.emitprint(kind, 2, newline, "and the low half");
    } else if (type == "(Ljava/lang/Object;)V" && !javaplainarray(t, pc, 0)) {
        objecttext(t, t.label(pc) + "text");
        lowerstringprint(t, newline, note + ": its String");
    } else {
        t.refuse(pc, shown, "printing objects and arrays is");
    }
    --t.pendingprints;
}

// wide: the instruction after it, lowered by its own row with a 2-byte index
// (and for iinc a 2-byte constant).
void lowerwide(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    const int inner = t.code[pc + 1];
    JavaInstruction widened{pc, inner, javaopcodes[inner].name, true, t.u2(pc + 2),
                            inner == OP_IINC ? t.s2(pc + 4) : 0};
    javaopcodes[inner].lower(t, widened);
}

// ---- refusals

// new, checkcast and instanceof name their class (new java/lang/StringBuilder).
void refusereference(Translator& t, const JavaInstruction& ins) {
    if (!ins.widened && lowerscanner(t, ins)) return;
    std::string_view cls = ins.widened ? std::string_view() : t.cf.classname(t.u2(ins.pc + 1));
    t.refuse(ins.pc, refused(ins) + (cls.empty() ? "" : " " + quotable(cls)), "objects and references are");
}

void refusefield(Translator& t, const JavaInstruction& ins) {
    std::string_view owner, name, type;
    t.cf.member(t.u2(ins.pc + 1), owner, name, type);
    t.refuse(ins.pc, std::string(ins.name) + " " + quotable(owner) + "." + quotable(name), "fields are");
}

void lowerinvokestatic(Translator& t, const JavaInstruction& ins) {
    std::string_view owner, name, type;
    if (!t.cf.member(t.u2(ins.pc + 1), owner, name, type)) t.malformed(ins.pc, "invokestatic of something that is no method");
    if (owner == "java/lang/Math" || owner == "java/lang/StrictMath") return lowermath(t, ins, owner, name, type);
    // Character's tests and case mappings are routines of the translation's
    // (java's classes of every char up to 255, and beyond where the tables
    // fit): they come before the library's class Character, which carries
    // the boxing and ASCII's rules alone.
    if (owner == "java/lang/Character" && lowernumbers(t, ins, owner, name, type)) return;
    if (lowerprogramcall(t, ins, owner, name, type)) return;
    if (lowerlibrarystatic(t, ins, owner, name, type)) return;
    const Translator::Plan* callee = owner == t.cf.thisclass ? t.planof(name, type) : nullptr;
    if (!callee) {
        t.refuse(ins.pc, std::string(ins.name) + " " + quotable(owner) + "." + quotable(name) + quotable(type),
                 owner == t.cf.thisclass ? "calls of instance methods and of methods without code are" : "calls to other classes' methods are");
    }
    t.emit("jsr", callee->prefix + "entry", std::string(ins.name) + " " + quotable(name) + quotable(type));
}

void refusecall(Translator& t, const JavaInstruction& ins) {
    if (lowerscanner(t, ins)) return;
    std::string_view owner, name, type;
    t.cf.member(t.u2(ins.pc + 1), owner, name, type);
    t.refuse(ins.pc, std::string(ins.name) + " " + quotable(owner) + "." + quotable(name) + quotable(type),
             "calls to other methods are");
}

// javac writes string concatenation as an invokedynamic: say so by name.
void refuseinvokedynamic(Translator& t, const JavaInstruction& ins) {
    std::string name;
    const std::string j = ins.name;
    const Constant* k = t.cf.entry(t.u2(ins.pc + 1), InvokeDynamic);
    if (k)
        if (const Constant* nt = t.cf.entry(k->b, NameAndType)) name = t.cf.utf8at(nt->a);
    if (name == "makeConcat")
        t.refuse(ins.pc, j + " " + quotable(name), "string concatenations without a recipe are");
    t.refuse(ins.pc, j + (name.empty() ? "" : " " + quotable(name)), "invokedynamic (lambdas and the like) is");
}

void refuseexception(Translator& t, const JavaInstruction& ins) { t.refuse(ins.pc, ins.name, "exceptions are"); }

void refusemonitor(Translator& t, const JavaInstruction& ins) {
    t.refuse(ins.pc, ins.name, "synchronized blocks (monitors) are");
}

void refusesubroutine(Translator& t, const JavaInstruction& ins) {
    t.refuse(ins.pc, refused(ins), "subroutines (jsr and ret) are");
}

void refuseimplementation(Translator& t, const JavaInstruction& ins) {
    t.refuse(ins.pc, ins.name, "debugger and implementation opcodes are");
}

}  // namespace javatranslation
