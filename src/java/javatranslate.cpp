// The Java translation; see javatranslate.h for what it does.
//
// Three steps. The bytecode is first decoded once to find where every
// instruction starts and where every branch goes (a class file that branches
// into the middle of an instruction or past its code is refused as
// malformed); the rows of javatable.cpp give each opcode's length and flow.
// Then each instruction is lowered by its row's function (javalower.cpp) into
// a short list of machine instructions whose sizes are known; constants go to
// a pool list. Last the pool is laid out (4-byte constants first, so that as
// many as possible are in reach of the one-byte ldc), every instruction gets
// its address, the whole program is written out as assembler source, with
// the Java lines as comments and the javap form of each instruction beside
// its translation, and the image is made by assembling that text, so the
// image and --source never differ.
//
// A refusal is thrown as a Refusal from anywhere in the translation and
// becomes the JavaTranslation's error.
#include "javatranslate.h"

#include <algorithm>
#include <array>
#include "floattext.h"
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "assembler.h"
#include "utf8.h"
#include "classfile.h"
#include "mapwriter.h"
#include "javalowering.h"
#include "jvm.h"
#include "opcodes.h"

using namespace classfile;

namespace javatranslation {

namespace {

constexpr int CODESIZE = LOCALBASE;             // the code area, 0 to 4999
constexpr int AREASIZE = POOLBASE - LOCALBASE;  // the locals area, and the pool area with the stack
// The added code's name of the goto that takes the code on to another area.
const char* const CONTINUATION = "the code's continuation in another area";

OutputLine outputline(OutputLine::Kind kind, std::string text) {
    OutputLine o;
    o.kind = kind;
    o.text = std::move(text);
    return o;
}

// The opcode of a machine mnemonic, or -1.
int machineopcode(const std::string& name) {
    static const std::map<std::string, int> byname = [] {
        std::map<std::string, int> m;
        for (int op = 0; op < 256; ++op)
            if (opcodes[op].name) m.emplace(opcodes[op].name, op);
        return m;
    }();
    auto it = byname.find(name);
    return it == byname.end() ? -1 : it->second;
}

bool parsedescriptor(std::string_view d, std::vector<Param>& params, char& result) {
    if (d.empty() || d[0] != '(') return false;
    size_t i = 1;
    int slot = 0;
    auto one = [&](char& type) {
        size_t start = i;
        while (i < d.size() && d[i] == '[') ++i;
        if (i >= d.size()) return false;
        char c = d[i];
        if (c == 'L') {
            size_t semi = d.find(';', i);
            if (semi == std::string_view::npos || semi == i + 1) return false;
            i = semi + 1;
        } else if (std::strchr("IJFDCSBZ", c) && c) {
            ++i;
        } else if (c == 'V' && start == i) {
            ++i;
        } else {
            return false;
        }
        type = i - start > 1 || c == 'L' ? 'L' : c;
        return true;
    };
    while (i < d.size() && d[i] != ')') {
        char t;
        if (!one(t) || t == 'V') return false;
        params.push_back({t, slot});
        slot += t == 'J' || t == 'D' ? 2 : 1;
    }
    if (i >= d.size()) return false;
    ++i;
    if (!one(result)) return false;
    return i == d.size();
}

}  // namespace

std::string hex(uint64_t v, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return text;
}

// Control characters (C0, DEL, C1) and bytes that are not UTF-8 (a .java file
// in Latin-1) become '?', so that the translation is always text that
// assembles.
std::string quotable(std::string_view s, size_t limit) {
    std::string out;
    for (size_t i = 0; i < s.size();) {
        if (out.size() >= limit) return out + "...";
        auto c = static_cast<unsigned char>(s[i]);
        size_t n = utf8at(s, i);
        bool c1 = n == 2 && c == 0xC2 && static_cast<unsigned char>(s[i + 1]) < 0xA0;  // U+0080..U+009F
        if (n == 0 || (c < 0x20 && c != '\t') || c == 0x7F || c1) {
            out += '?';
            i += n ? n : 1;
        } else {
            out.append(s.substr(i, n));
            i += n;
        }
    }
    return out;
}

std::string floattext(float f) {
    if (std::isnan(f)) return "NaN";
    if (std::isinf(f)) return f < 0 ? "-Infinity" : "Infinity";
    char text[40];
    std::snprintf(text, sizeof text, "%.9g", double(f));
    return text;
}

std::string doubletext(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

Translator::Translator(const ClassFile& cf, const Method& entry, const JavaOptions& options)
    : currentclass(cf), cf(currentclass), m(&entry), code(entry.code), options(options) {
    // the name comes from the class file: it goes into comments and messages
    filename = quotable(cf.sourcefile.empty() ? options.classname : cf.sourcefile, 100);
    if (filename.empty()) filename = "the class";
    // Lines end as javac counts them: at \n, at \r\n and at a lone \r.
    // A line table numbers lines up to 65535; later ones are never quoted.
    std::string_view text = options.javasource;
    for (size_t from = 0; from < text.size() && sourcelines.size() < 65535;) {
        size_t end = text.find_first_of("\r\n", from);
        if (end == std::string_view::npos) end = text.size();
        sourcelines.push_back(text.substr(from, end - from));
        from = end + (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n' ? 2 : 1);
    }
    plans.push_back(Plan{&entry, {}, 'V', 0, false, 0, ""});
    classes.emplace_back();
    classes[0].cf = &cf;
    select(0);
}

const Translator::Plan* Translator::planof(std::string_view name, std::string_view descriptor) const {
    for (const Plan& p : plans)
        if (p.m->name == name && p.m->descriptor == descriptor && p.cls == plans[size_t(current)].cls) return &p;
    return nullptr;
}

// Makes plan i the method being translated.
void Translator::select(int i) {
    if (!classes.empty() && plans[size_t(i)].cls != plans[size_t(current)].cls)
        currentclass = *classes[size_t(plans[size_t(i)].cls)].cf;
    current = i;
    m = plans[size_t(i)].m;
    code = m->code;
    base = plans[size_t(i)].base;
    prefix = plans[size_t(i)].prefix;
    params = plans[size_t(i)].params;
    scratchoffset = base + 4 * m->maxlocals;
    prevop = -1;
    prevconst.reset();
    prevpushedout = false;
    lastpc = 0;
    targets.clear();
    // The line that begins at each offset (the first entry for it in the
    // table), looked up once instead of once per instruction.
    linestart.assign(code.size(), 0);
    for (const LineEntry& e : m->lines)
        if (e.startpc < code.size() && linestart[e.startpc] == 0) linestart[e.startpc] = e.line ? e.line : -1;
}

// The call graph from the entry: every static method of the class that a
// reachable invokestatic names, and which of them lie on a cycle.
void Translator::plancalls() {
    std::vector<std::vector<int>> callees;
    for (size_t i = 0; i < plans.size(); ++i) {
        select(int(i));
        std::vector<Param> ps;
        char result = 'V';
        if (!parsedescriptor(m->descriptor, ps, result))
            fail("method " + quotable(m->name) + " has the malformed type " + quotable(m->descriptor));
        if (!(m->access & ACC_STATIC)) {  // an instance method: `this` in slot 0
            for (Param& q : ps) ++q.slot;
            ps.insert(ps.begin(), Param{'L', 0});
        }
        plans[i].params = ps;
        plans[i].result = result;
        decode();
        callees.emplace_back();
        // the calls of the program's own methods, and the static initializers a use runs
        for (int pc = 0; pc < int(code.size()); pc += length[size_t(pc)]) objectcallees(pc, callees.back());
    }
    const size_t n = plans.size();
    for (size_t i = 0; i < n; ++i) {
        std::vector<bool> seen(n, false);
        std::vector<int> work = callees[i];
        while (!work.empty()) {
            int k = work.back();
            work.pop_back();
            if (seen[size_t(k)]) continue;
            seen[size_t(k)] = true;
            for (int c : callees[size_t(k)]) work.push_back(c);
        }
        plans[i].recursive = seen[i];
    }
    planexceptions(callees);  // after the cycles: a recursive call may overflow the stack
    calls = n > 1 || plans[0].recursive;
    if (!calls) {
        localsend = 4 * plans[0].m->maxlocals + 4;  // the slots and the scratch word
        return;
    }
    // The shared variables first, then each method's block: its slots, its
    // scratch word and its return address.
    int slots = 2;
    for (const Plan& p : plans)
        for (const Param& q : p.params) slots = std::max(slots, q.slot + (q.type == 'J' || q.type == 'D' ? 2 : 1));
    stagebytes = 4 * slots;
    int offset = STAGEOFFSET + stagebytes;
    for (Plan& p : plans) {
        p.base = offset;
        offset += 4 * p.m->maxlocals + 8;
        p.cost = 4 * p.m->maxlocals + 4 + 4 * p.m->maxstack;
    }
    localsend = offset;
    if (offset > AREASIZE)
        fail("the methods' locals take " + std::to_string(offset) + " bytes; the locals area holds " +
             std::to_string(AREASIZE));
}

JavaTranslation Translator::run() {
    JavaTranslation t;
    try {
        loadclasses();
        plancalls();
        planobjects();
        planarrays();
        select(0);
        prepare();
        if (calls) {
            translatecalls();
            select(0);  // what follows speaks of the entry method
        } else {
        decode();
        for (int pc = 0; pc < int(code.size()); pc += length[pc]) translate(pc);
        emittingpc = -1;
        }
        if (!calls && fallsthrough(lastpc)) {
            Adding halt(*this, "the halt at the method's end");
            out.push_back(outputline(OutputLine::blank, ""));
            comment("the code ends here: the program halts");
            std::string end = "Lend";
            out.push_back(outputline(OutputLine::label, end));
            emit("goto", end, "(the end of the method)");
        }
        placedispatchers();
        placeroutines();
        clearreturns();
        layoutpool();
        const int variables = localsend;
        int codesize = placeinstructions(t);
        memory(t.memory, variables);
        reassemble(writesource(), t);
        makemap(t, codesize);
    } catch (const Refusal& r) {
        t = JavaTranslation{};
        t.error = r.text;
        t.unsupported = r.unsupported;
    }
    return t;
}

// ---- messages

int Translator::lineof(int pc) const {
    int best = -1, line = 0;
    for (const LineEntry& e : m->lines)
        if (e.startpc <= pc && int(e.startpc) >= best) {
            best = e.startpc;
            line = e.line;
        }
    return line;
}

std::string Translator::where(int pc) const {
    int line = lineof(pc);
    if (line == 0) return filename + ": at bytecode offset " + std::to_string(pc);
    return filename + ":" + std::to_string(line);
}

std::string Translator::sourcetext(int line) const {
    if (line < 1 || line > int(sourcelines.size()) || !fromentrysource()) return "";
    std::string_view s = sourcelines[size_t(line - 1)];
    size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t");
    return quotable(s.substr(a, b - a + 1));
}

void Translator::refuse(int pc, const std::string& instruction, const std::string& what) const {
    // The construct and its line, the line's text when the source is beside
    // the class, and where the list of what translates is (javasupported.cpp).
    std::string text = where(pc) + ": " + instruction + ": " + what + " not supported";
    std::string src = sourcetext(lineof(pc));
    if (!src.empty()) text += "\n    " + src;
    text += "\njvmstep-asm --supported lists what translates";
    throw Refusal{text, true};
}

void Translator::malformed(int pc, const std::string& why) const {
    throw Refusal{where(pc) + ": the class file is malformed: " + why};
}

void Translator::fail(const std::string& why) const { throw Refusal{filename + ": " + why}; }

std::string Translator::javaname(int op) const {
    return op < JAVAOPCODES ? javaopcodes[op].name : opcodes[op].name ? opcodes[op].name : "opcode " + hex(op, 2);
}

// ---- setting up

void Translator::prepare() {
    char result;
    params.clear();
    if (!parsedescriptor(m->descriptor, params, result))
        fail("method " + quotable(m->name) + " has the malformed type " + quotable(m->descriptor));
    int slots = 0;
    for (const Param& p : params) slots = p.slot + (p.type == 'J' || p.type == 'D' ? 2 : 1);
    if (slots > m->maxlocals)
        fail("method " + quotable(m->name) + " has parameters in " + std::to_string(slots) + " slots but only " +
             std::to_string(m->maxlocals) + " local slots");
    scratchoffset = 4 * m->maxlocals;
    if (scratchoffset + 4 > AREASIZE)
        fail("method " + quotable(m->name) + " has " + std::to_string(m->maxlocals) +
             " local slots; at 4 bytes each (and 4 for the translation) they do not fit the " +
             std::to_string(AREASIZE) + "-byte locals area");
    std::set<int> given;
    for (const auto& [ntext, value] : options.args) {
        if (current != 0) break;
        int n = -1;
        auto [end, ec] = std::from_chars(ntext.data(), ntext.data() + ntext.size(), n);
        if (ec != std::errc() || end != ntext.data() + ntext.size() || n < 0)
            fail("--arg " + quotable(ntext) + "=" + quotable(value) + ": N must be a parameter number from 0");
        if (n >= int(params.size()))
            fail("--arg " + std::to_string(n) + ": " + quotable(m->name) + " has " + std::to_string(params.size()) +
                 " parameter" + (params.size() == 1 ? "" : "s") +
                 (params.empty() ? "" : " (0 to " + std::to_string(params.size() - 1) + ")"));
        if (!given.insert(n).second) fail("--arg " + std::to_string(n) + " is given twice");
        setparam(n, value);
    }
}

void Translator::setparam(int n, const std::string& text) {
    const Param& p = params[n];
    std::string what = "--arg " + std::to_string(n) + "=" + quotable(text) + ": ";
    auto integer = [&](int64_t lo, int64_t hi) -> int64_t {
        if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') return text[1];
        std::string_view v = text;
        bool negative = !v.empty() && v[0] == '-';
        if (negative) v.remove_prefix(1);
        int base = 10;
        if (v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X')) {
            base = 16;
            v.remove_prefix(2);
        }
        uint64_t mag = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), mag, base);
        if (v.empty() || ec != std::errc() || end != v.data() + v.size())
            fail(what + "not a number");
        bool fits = negative ? mag <= uint64_t(-(lo + 1)) + 1 : mag <= uint64_t(hi);
        if (!fits) fail(what + "out of range (" + std::to_string(lo) + " to " + std::to_string(hi) + ")");
        return negative ? int64_t(0 - mag) : int64_t(mag);
    };
    uint64_t bits = 0;
    int size = 4;
    std::string shown = quotable(text);
    switch (p.type) {
        case 'I': bits = uint32_t(integer(INT32_MIN, INT32_MAX)); break;
        case 'S': bits = uint32_t(integer(-32768, 32767)); break;
        case 'B': bits = uint32_t(integer(-128, 127)); break;
        case 'C': bits = uint32_t(integer(0, 65535)); break;
        case 'Z':
            if (text == "true" || text == "1") bits = 1;
            else if (text == "false" || text == "0") bits = 0;
            else fail(what + "a boolean is true or false");
            break;
        case 'J': bits = uint64_t(integer(INT64_MIN, INT64_MAX)); size = 8; break;
        case 'F':
        case 'D': {
            double d = 0;
            auto [end, ec] = readfloat(text.data(), text.data() + text.size(), d);
            bool whole = !text.empty() && end == text.data() + text.size();
            if (!whole || (ec != std::errc() && ec != std::errc::result_out_of_range))
                fail(what + "not a number");
            if (p.type == 'F') {
                float f = 0;
                auto [fend, fec] = readfloat(text.data(), text.data() + text.size(), f);
                if (fec == std::errc::result_out_of_range) fail(what + "out of the range of a float");
                (void)fend;
                bits = bitcast<uint32_t>(f);
            } else {
                if (ec == std::errc::result_out_of_range) fail(what + "out of the range of a double");
                bits = bitcast<uint64_t>(d);
                size = 8;
            }
            break;
        }
        default: fail(what + "parameter " + std::to_string(n) + " is an array or object; only numbers, chars and booleans can be given");
    }
    argumentlines += "        .org " + std::to_string(LOCALBASE + base + 4 * p.slot) + "\n";
    argumentlines += "        " + std::string(size == 8 ? ".long " : ".int ") + hex(bits, size * 2) +
            std::string(size == 8 ? "" : "        ") + "  ; parameter " + std::to_string(n) + " = " + shown +
            " (slot " + std::to_string(p.slot) + ")\n";
}

// ---- decoding: where each instruction starts and where each branch goes

void Translator::decode() {
    int n = int(code.size());
    length.assign(n, 0);
    std::vector<std::pair<int, int64_t>> branches;  // (from, to)
    for (int pc = 0; pc < n;) {
        int op = code[pc];
        if (op >= JAVAOPCODES) refuse(pc, "byte " + hex(op, 2), "bytes that are no JVM instruction are");
        const JavaOpcode& row = javaopcodes[op];
        int len = 0;
        switch (row.length) {
            case JavaLength::tableswitch:
            case JavaLength::lookupswitch: len = decodeswitch(pc, op, branches); break;
            case JavaLength::wide: len = decodewide(pc); break;
            case JavaLength::fixed:
                len = 1 + row.operands;
                if (len > n - pc) malformed(pc, javaname(op) + " at " + std::to_string(pc) + " runs past the end of the code");
                if (row.flow == Flow::branch || row.flow == Flow::jump) branches.push_back({pc, pc + s2(pc + 1)});
                if (row.flow == Flow::branchfar || row.flow == Flow::jumpfar)
                    branches.push_back({pc, int64_t(pc) + s4(pc + 1)});
                break;
        }
        length[pc] = len;
        lastpc = pc;
        pc += len;
    }
    for (auto [from, to] : branches) {
        if (to < 0 || to >= n || length[size_t(to)] == 0)
            malformed(from, javaname(code[from]) + " at " + std::to_string(from) + " goes to " + std::to_string(to) +
                                ", which is not the start of an instruction");
        targets.insert(int(to));
    }
    if (!m->handlers.empty()) {
        // javac guards a synchronized block with a handler too; name the block
        for (int pc = 0; pc < n; pc += length[pc])
            if (code[pc] == OP_MONITORENTER) refuse(pc, "monitorenter", "synchronized blocks (monitors) are");
        for (const classfile::Handler& h : m->handlers) {
            if (h.startpc >= h.endpc || h.endpc > n || length[h.startpc] == 0 || (h.endpc < n && length[h.endpc] == 0) ||
                h.handlerpc >= n || length[h.handlerpc] == 0)
                malformed(h.handlerpc < n ? h.handlerpc : 0, "an exception handler that does not cover whole instructions");
            targets.insert(h.handlerpc);
        }
    }
    if (exceptions) exceptionstack();
}

// A switch's length, its padding and table included; its targets go to `branches`.
int Translator::decodeswitch(int pc, int op, std::vector<std::pair<int, int64_t>>& branches) {
    const int n = int(code.size());
    auto need = [&](int bytes) {
        if (bytes > n - pc) malformed(pc, javaname(op) + " at " + std::to_string(pc) + " runs past the end of the code");
    };
    int base = (pc + 4) & ~3;  // the padding after the opcode
    need(base - pc + 12);
    int def = s4(base);
    branches.push_back({pc, int64_t(pc) + def});
    if (javaopcodes[op].length == JavaLength::tableswitch) {
        int64_t low = s4(base + 4), high = s4(base + 8);
        if (high < low) malformed(pc, "tableswitch with high below low");
        int64_t count = high - low + 1;
        if (count > (n - base - 12) / 4) need(n + 1);
        for (int64_t i = 0; i < count; ++i) branches.push_back({pc, int64_t(pc) + s4(base + 12 + int(i) * 4)});
        return base - pc + 12 + int(count) * 4;
    }
    int64_t pairs = s4(base + 4);
    if (pairs < 0) malformed(pc, "lookupswitch with a negative count");
    if (pairs > (n - base - 8) / 8) need(n + 1);
    for (int64_t i = 0; i < pairs; ++i) branches.push_back({pc, int64_t(pc) + s4(base + 8 + int(i) * 8 + 4)});
    return base - pc + 8 + int(pairs) * 8;
}

// wide and the instruction it widens: a 2-byte index, and for iinc a 2-byte constant.
int Translator::decodewide(int pc) {
    const int n = int(code.size());
    auto need = [&](int bytes) {
        if (bytes > n - pc) malformed(pc, javaname(OP_WIDE) + " at " + std::to_string(pc) + " runs past the end of the code");
    };
    need(2);
    int inner = code[pc + 1];
    if (inner >= JAVAOPCODES || !javaopcodes[inner].widens) malformed(pc, "wide before " + javaname(inner));
    int len = inner == OP_IINC ? 6 : 4;
    need(len);
    return len;
}

// Whether the instruction at pc can go on to the next one.
bool Translator::fallsthrough(int pc) const {
    Flow flow = javaopcodes[code[pc]].flow;
    return !(flow == Flow::jump || flow == Flow::jumpfar || flow == Flow::switches || flow == Flow::stop);
}

// ---- emitting

void Translator::emit(const std::string& name, const std::string& operand, const std::string& note) {
    bool wide = name.rfind("wide ", 0) == 0;
    int op = machineopcode(wide ? name.substr(5) : name);
    if (op < 0) throw Refusal{"internal error: no instruction " + name};
    OutputLine o = outputline(OutputLine::instruction, name);
    o.operand = operand;
    o.note = note;
    o.size = (wide ? 2 : 1) + operandbytes(uint8_t(op), wide);
    o.javapc = emittingpc;
    o.added = adding;
    o.addedkind = addingkind;
    o.method = placingroutines ? -1 : current;
    grow(o.size);
    out.push_back(o);
}

void Translator::comment(std::string text) { out.push_back(outputline(OutputLine::comment, std::move(text))); }

void Translator::placelabel(const std::string& name) { out.push_back(outputline(OutputLine::label, name)); }

// Counts the code as it is made, so that a method far too large for the
// memory (65535 bytes of Java code, or a long string printed many times) is
// refused before its translation takes much more than that. Code a little
// too large is refused once placed (layoutcode), with the room it had.
void Translator::grow(int size) {
    constexpr int RUNAWAY = 2 * IMAGESIZE;
    codebytes += size;
    if (codebytes > RUNAWAY)
        fail("method " + quotable(m->name) + " takes more than " + std::to_string(RUNAWAY) +
             " bytes of code on this machine; the whole memory holds " + std::to_string(IMAGESIZE));
}

int Translator::local(int slot, int width) const {
    if (slot + width > m->maxlocals)
        malformed(curpc, "local slot " + std::to_string(slot) + " is beyond the method's " +
                             std::to_string(m->maxlocals) + " slots");
    return base + 4 * slot;
}

namespace {
const char* storeof(char type) { return type == 'J' ? "lstore" : type == 'F' ? "fstore" : type == 'D' ? "dstore" : "istore"; }
const char* loadof(char type) { return type == 'J' ? "lload" : type == 'F' ? "fload" : type == 'D' ? "dload" : "iload"; }
}  // namespace

// The program with calls: a start that calls the entry method and halts with
// its result on top of the stack, then every method at its own label.
void Translator::translatecalls() {
    {
        Adding start(*this, "the start: a call of the entry method");
        comment("the start: the entry method is called with its parameters, then the program halts");
        for (const Param& p : params) emitlocal(loadof(p.type), base + 4 * p.slot, "parameter at slot " + std::to_string(p.slot));
        initialize(0);
        emit("jsr", prefix + "entry", "call " + quotable(m->name));
        out.back().method = -1;
        out.push_back(outputline(OutputLine::label, "Lend"));
        emit("goto", "Lend", "the program halts, the entry's result on top of the stack");
        for (OutputLine& o : out) o.method = -1;
    }
    for (size_t i = 0; i < plans.size(); ++i) {
        select(int(i));
        decode();
        out.push_back(outputline(OutputLine::blank, ""));
        comment("method " + quotable(m->name) + quotable(m->descriptor) + ": locals from " +
                std::to_string(base) + ", return address at " + std::to_string(returnaddressoffset()) +
                (plans[i].recursive ? "; it may recurse: its frame is saved on the stack" : ""));
        out.push_back(outputline(OutputLine::label, prefix + "entry"));
        emittingpc = -1;
        callprologue();
        for (int pc = 0; pc < int(code.size()); pc += length[size_t(pc)]) translate(pc);
        emittingpc = -1;
        if (fallsthrough(lastpc)) callreturn('V', "the end of the method");
        if (plans[i].recursive) {
            Adding guard(*this, "the stack overflow stop");
            out.push_back(outputline(OutputLine::label, prefix + "overflow"));
            std::string halt = prefix + "overflow";
            if (exceptions && i < maythrow.size() && maythrow[i] && catchable("java/lang/StackOverflowError")) {
                overflowthrow();
                halt += "stop";
            }
            emit("goto", halt, "the call chain is too deep: StackOverflowError");
            out.back().overflows = true;
        }
    }
}

// On entry the stack holds the arguments and the return address. A method
// that may recurse keeps its caller's frame (its slots and return address)
// on the stack until it returns, after counting the bytes against the guard.
void Translator::callprologue() {
    const Plan& plan = plans[size_t(current)];
    const int ra = returnaddressoffset();
    if (!plan.recursive) {
        Adding a(*this, "the method's entry: the return address and the parameters stored");
        emitlocal("astore", ra, "the return address");
        for (size_t k = params.size(); k-- > 0;)
            emitlocal(storeof(params[k].type), base + 4 * params[k].slot, "parameter " + std::to_string(k));
        return;
    }
    Adding a(*this, "the method's entry: the caller's frame saved, the depth guard");
    emitlocal("astore", TEMPRAOFFSET, "the return address, aside");
    for (size_t k = params.size(); k-- > 0;)
        emitlocal(storeof(params[k].type), STAGEOFFSET + 4 * params[k].slot, "parameter " + std::to_string(k) + ", aside");
    emitlocal("iload", DEPTHOFFSET, "the stack bytes the calls hold");
    emit("sipush", std::to_string(plan.cost), "what this call holds at most");
    emit("iadd");
    emit("dup");
    emitlocal("istore", DEPTHOFFSET, "");
    emit("sipush", "0", "the stack the program may use");
    out.back().guardlimit = true;
    emit("if_icmpgt", prefix + "overflow", "beyond it: StackOverflowError");
    for (int k = 0; k < m->maxlocals; ++k) emitlocal("iload", base + 4 * k, "the caller's slot " + std::to_string(k) + " saved");
    emitlocal("aload", ra, "and its return address");
    int slots = 0;
    for (const Param& p : params) slots = p.slot + (p.type == 'J' || p.type == 'D' ? 2 : 1);
    for (int k = 0; k < slots; ++k) {
        emitlocal("iload", STAGEOFFSET + 4 * k, "");
        emitlocal("istore", base + 4 * k, "parameter slot " + std::to_string(k));
    }
    emitlocal("aload", TEMPRAOFFSET, "");
    emitlocal("astore", ra, "the return address");
}

// A return: the result stays on top of the stack; a recursive method first
// puts the caller's frame back.
void Translator::callreturn(char kind, const std::string& note) {
    const Plan& plan = plans[size_t(current)];
    const int ra = returnaddressoffset();
    Adding a(*this, "the method's return");
    if (!plan.recursive) {
        emitlocal("aload", ra, note + ": the return address");
        out.back().clearsreturn = ra;
        emit("ret");
        return;
    }
    if (kind != 'V') emitlocal(storeof(kind), STAGEOFFSET, note + ": the result, aside");
    emitlocal("aload", ra, kind == 'V' ? note : "");
    emitlocal("astore", TEMPRAOFFSET, "where to return");
    emitlocal("astore", ra, "the caller's return address back");
    for (int k = m->maxlocals; k-- > 0;) emitlocal("istore", base + 4 * k, "the caller's slot " + std::to_string(k) + " back");
    emitlocal("iload", DEPTHOFFSET, "");
    emit("sipush", std::to_string(plan.cost), "");
    emit("isub");
    emitlocal("istore", DEPTHOFFSET, "the bytes given back");
    if (kind != 'V') emitlocal(loadof(kind), STAGEOFFSET, "the result");
    emitlocal("aload", TEMPRAOFFSET, "");
    emit("ret");
}

// ---- routines

void Translator::callroutine(const Routine& r, const std::string& note) {
    emit("jsr", r.label, note.empty() ? std::string("call the translation's ") + r.name : note);
    if (placingroutines && !placed.empty()) placed.back().calls.push_back(&r);
    if (std::find(routines.begin(), routines.end(), &r) == routines.end()) routines.push_back(&r);
    routinestack = std::max(routinestack, r.stackbytes);
}

// Each routine called, once, after the methods (and after any routine that a
// routine calls), with its variables in a block of its own.
void Translator::placeroutines() {
    placingroutines = true;
    emittingpc = -1;
    if (!routines.empty()) routinesat = int(out.size());
    for (size_t i = 0; i < routines.size(); ++i) {
        const Routine& r = *routines[i];
        out.push_back(outputline(OutputLine::blank, ""));
        comment(std::string("the translation's routine ") + r.name + (r.localbytes ? ": its variables from offset " + std::to_string(localsend) : ""));
        out.push_back(outputline(OutputLine::label, r.label));
        int locals = localsend;
        localsend += r.localbytes;
        if (localsend > AREASIZE)
            fail("the methods' locals and the translation's routines take " + std::to_string(localsend) +
                 " bytes; the locals area holds " + std::to_string(AREASIZE));
        Adding a(*this, r.name, DebugInfo::AddedKind::routine);
        placed.push_back({&r, locals, {}});
        placing = &r;
        r.body(*this, locals);
    }
    if (std::find(routines.begin(), routines.end(), &heaproom()) != routines.end()) routinestack += ALLOCATIONSTACK;
    placingroutines = false;
}

void Translator::emitlocal(const std::string& name, int offset, const std::string& note) {
    emit(offset > 255 ? "wide " + name : name, std::to_string(offset), note);
}

int Translator::constant(uint64_t bits, int size, const std::string& note) {
    for (size_t i = 0; i < pool.size(); ++i)
        if (pool[i].bits == bits && pool[i].size == size) return int(i);
    pool.push_back({bits, size, note});
    return int(pool.size() - 1);
}

void Translator::emitconstant(uint64_t bits, int size, const std::string& constnote, const std::string& note) {
    OutputLine o = outputline(OutputLine::instruction, size == 8 ? "ldc2_w" : "ldc");
    o.note = note;
    o.poolconstant = constant(bits, size, constnote);
    o.size = size == 8 ? 3 : 2;  // ldc may grow to ldc_w once the pool is laid out
    o.javapc = emittingpc;
    o.added = adding;
    o.addedkind = addingkind;
    o.method = placingroutines ? -1 : current;
    grow(o.size);
    out.push_back(o);
}

void Translator::pushint(int64_t v, const std::string& note) {
    if (v >= -1 && v <= 5) emit(v < 0 ? "iconst_m1" : "iconst_" + std::to_string(v), "", note);
    else if (v >= -32768 && v <= 32767) emit("sipush", std::to_string(v), note);
    else emitconstant(uint32_t(v), 4, std::to_string(int32_t(v)), note);
}

void Translator::emitprint(char kind, int half, bool newline, const std::string& note) {
    emit("invokeinterface", "", note);
    out.back().print = true;
    out.back().site = {0, kind, half, newline};
}

void Translator::emitstop(const std::string& name, Stop stop, const std::string& note) {
    out.push_back(outputline(OutputLine::label, name));
    emit("goto", name, note);
    stops.push_back(std::move(stop));
    out.back().stops = int(stops.size() - 1);
}

void Translator::emitnewline(const std::string& note) {
    emit("nop", "", note);
    out.back().print = true;
    out.back().site = {0, 'V', 0, true};
}

// ---- one Java instruction: its line, its label, and its row's lowering

void Translator::translate(int pc) {
    curpc = pc;
    emittingpc = pc;
    const int op = code[pc];
    const JavaOpcode& row = javaopcodes[op];
    const bool target = targets.count(pc) > 0;

    // The Java line that begins here, as a comment.
    if (int begins = linestart[size_t(pc)]) {
        int javaline = begins < 0 ? 0 : begins;
        out.push_back(outputline(OutputLine::blank, ""));
        std::string src = sourcetext(javaline);
        comment(filename + ":" + std::to_string(javaline) + (src.empty() ? "" : ": " + src));
    }
    // A return halts by jumping to itself.
    if (target || row.flow == Flow::stop) out.push_back(outputline(OutputLine::label, label(pc)));
    if (target) {
        prevop = -1;
        prevconst.reset();
        prevpushedout = false;
    }
    size_t before = out.size();
    pushedconst.reset();
    pushedout = false;
    JavaInstruction ins{pc, op, row.name, false, row.widens ? u1(pc + 1) : 0, op == OP_IINC ? s1(pc + 2) : 0};
    if (exceptions) beforeexceptions(pc);
    if (!lowerformat(*this, ins)) row.lower(*this, ins);
    if (exceptions) afterexceptions(pc);
    if (out.size() == before && !pushedout && (out.empty() || out.back().kind != OutputLine::comment))
        comment(std::string(row.name) + ": nothing to do here");
    prevop = op;
    prevconst = pushedconst;
    prevpushedout = pushedout;
}

// ---- laying out and writing

// The pool: 4-byte constants first, then 8-byte ones; the stack shares the area.
void Translator::layoutpool() {
    int offset = 0;
    for (int size : {4, 8})
        for (PoolConstant& c : pool)
            if (c.size == size) {
                c.offset = offset;
                offset += size;
            }
    // The strings after them: a length word and the units, each.
    for (StringConstant& c : strings) {
        c.offset = offset;
        offset += 4 + 2 * int(c.units.size());
    }
    // The program's input after them.
    if (inputbytes) {
        inputoffset = offset;
        offset += 4 + inputbytes;
    }
    // The collector's table after it.
    if (heapused) {
        heaptableoffset = offset;
        offset += 4 * int(classes.size()) + 12 * int(heaptable().size());
    }
    for (OutputLine& o : out) {
        if (o.stringref >= 0) o.operand = std::to_string(POOLBASE - LOCALBASE + strings[size_t(o.stringref)].offset);
        if (o.inputref) o.operand = std::to_string(POOLBASE - LOCALBASE + inputoffset);
        if (o.heaptable)
            o.operand = std::to_string(POOLBASE - LOCALBASE + heaptableoffset + (o.heaptable == 1 ? 4 * int(classes.size()) : 0));
    }
    int stackbytes = 4 * (m->maxstack + 4) + routinestack;
    if (calls) {
        stackbytes = 16 + routinestack;
        for (const Plan& p : plans) stackbytes += 4 * (p.m->maxstack + 4) + 4;
        int limit = AREASIZE - offset - stackbytes;
        for (OutputLine& o : out)
            if (o.guardlimit) {
                o.operand = std::to_string(std::max(limit, 0));
                o.note = "the stack the program may use (" + std::to_string(std::max(limit, 0)) + " bytes)";
            }
    }
    poolbytes = offset;
    stackreserve = stackbytes;
    if (offset + stackbytes > AREASIZE)
        fail("method " + quotable(m->name) + " needs " + std::to_string(offset) + " bytes of constants and up to " +
             std::to_string(stackbytes) + " of stack; the pool area holds " + std::to_string(AREASIZE));
    poolused = offset;
    stackreserve = stackbytes;
}

// Where the code goes. Code that fits the code area is all there, as it
// always was. Code that does not fit fills the code area and goes on in the
// pool area's free space (after the constants, strings and input, above what
// the stack may need), then in the locals area's (after every variable,
// before the heap); a program that makes nothing has no heap, and its code
// goes into the locals area first, leaving the pool area to the stack. Every
// jump and jsr takes a 2-byte absolute address, so code anywhere in the
// 15000 bytes reaches all of it.
//
// A routine goes whole into the first area that still holds it; a method
// fills an area and continues in the next. Where the code leaves an area, a
// goto takes it on, after any instruction but a ret: the code may fall
// through, or a routine called just before may come back past the gotos
// after its call (3, 6, 9 or 12 bytes past it). For the same reason the code
// never leaves an area between a jsr and the gotos after it, nor between two
// gotos in a row (the stops after a call). A program that recurses keeps
// RECURSIONROOM of the pool area's free space for its calls: the depth
// guard's limit is what the code leaves.
void Translator::layoutcode() {
    constexpr int RECURSIONROOM = 1024;
    constexpr int GOTO = 3;
    bool recursion = false;
    for (const Plan& p : plans) recursion = recursion || (calls && p.recursive);
    struct Area {
        int first, end;
        bool pool;
    };
    const int poolend = std::max(poolused, AREASIZE - stackreserve - (recursion ? RECURSIONROOM : 0));
    const Area inpool{POOLBASE + poolused, POOLBASE + poolend, true}, inlocals{LOCALBASE + localsend, POOLBASE, false};
    const bool heap = arraywords >= 0;
    const Area areas[] = {{0, CODESIZE, false}, heap ? inpool : inlocals, heap ? inlocals : inpool};
    const int room = CODESIZE + (poolend - poolused) + (AREASIZE - localsend);
    auto refuse = [&] {
        fail("the program takes " + std::to_string(codeplace.total) + " bytes of code on this machine; it has room for " +
             std::to_string(room) + " (" + std::to_string(CODESIZE) + " in the code area, " +
             std::to_string(poolend - poolused) + " in the pool area after its " + std::to_string(poolused) +
             " bytes of constants and " + std::to_string(AREASIZE - poolend) + " kept for the stack, " +
             std::to_string(AREASIZE - localsend) + " in the locals area after its " + std::to_string(localsend) +
             " bytes of variables)");
    };
    if (codeplace.total > room) refuse();

    // The instructions cut into groups that stay together, each with the
    // comments and labels before it.
    struct Group {
        size_t from, to;  // lines of out
        int size;
        const char* routine;  // the routine it belongs to, or null
    };
    std::vector<Group> groups;
    const OutputLine* previous = nullptr;
    size_t pending = 0;
    for (size_t k = 0; k < out.size(); ++k) {
        const OutputLine& o = out[k];
        if (o.kind != OutputLine::instruction) continue;
        const char* routine = o.method < 0 && o.addedkind == DebugInfo::AddedKind::routine ? o.added : nullptr;
        const bool together = previous && (previous->text == "jsr" || (previous->text == "goto" && o.text == "goto"));
        if (!together || groups.empty()) groups.push_back({pending, k + 1, 0, routine});
        groups.back().to = k + 1;
        groups.back().size += o.size;
        previous = &o;
        pending = k + 1;
    }
    if (!groups.empty()) groups.back().to = out.size();

    std::vector<OutputLine> laid;
    laid.reserve(out.size() + 16);
    int area = 0, address = 0, continuations = 0;
    int lastinstruction = -1;  // in laid
    int ends[3] = {0, areas[1].first, areas[2].first};
    auto fits = [&](int a, int at, int n) { return at + n + GOTO <= areas[a].end; };
    auto moveto = [&](int next) {
        const std::string name = "Lcont" + std::to_string(continuations++);
        // Wherever the last instruction is not a ret: the code falls through
        // it, or a routine called just before it comes back past it.
        if (lastinstruction >= 0 && laid[size_t(lastinstruction)].text != "ret") {
            OutputLine g{};
            g.kind = OutputLine::instruction;
            g.text = "goto";
            g.operand = name;
            g.note = "the code continues at " + std::to_string(areas[next].first);
            g.size = GOTO;
            g.added = CONTINUATION;
            g.addedkind = DebugInfo::AddedKind::inline_;
            g.method = laid[size_t(lastinstruction)].method;
            g.address = address;
            laid.push_back(g);
            address += GOTO;
        }
        ends[area] = address;
        area = next;
        address = areas[next].first;
        OutputLine org{};
        org.kind = OutputLine::org;
        org.address = address;
        laid.push_back(org);
        laid.push_back(outputline(OutputLine::comment, std::string("the code goes on here, in the free space of the ") +
                                                          (areas[next].pool ? "pool area" : "locals area")));
        laid.push_back(outputline(OutputLine::label, name));
    };
    for (size_t g = 0; g < groups.size(); ++g) {
        const Group& group = groups[g];
        // a routine's first group: the whole routine, when an area holds it
        int whole = group.size;
        if (group.routine && (g == 0 || groups[g - 1].routine != group.routine))
            for (size_t h = g + 1; h < groups.size() && groups[h].routine == group.routine; ++h) whole += groups[h].size;
        auto firstholding = [&](int n) {
            int next = area + 1;
            while (next < 3 && !fits(next, areas[next].first, n)) ++next;
            return next;
        };
        if (!fits(area, address, whole)) {
            // a routine that no area holds whole is cut as a method is
            int next = firstholding(whole);
            if (next == 3 && whole != group.size) next = fits(area, address, group.size) ? area : firstholding(group.size);
            if (next == 3) refuse();
            if (next != area) moveto(next);
        }
        for (size_t k = group.from; k < group.to; ++k) {
            laid.push_back(out[k]);
            if (out[k].kind != OutputLine::instruction) continue;
            laid.back().address = address;
            address += out[k].size;
            lastinstruction = int(laid.size() - 1);
        }
    }
    ends[area] = address;
    out = std::move(laid);
    const int poolcode = heap ? 1 : 2, localscode = heap ? 2 : 1;
    if (ends[poolcode] > areas[poolcode].first)
        codeplace.pool = {areas[poolcode].first - POOLBASE, ends[poolcode] - POOLBASE - 1};
    if (ends[localscode] > areas[localscode].first) {
        codeplace.locals = {areas[localscode].first - LOCALBASE, ends[localscode] - LOCALBASE - 1};
        localsend = ends[localscode] - LOCALBASE;  // the heap begins after the code
    }
    // What the code takes of the pool area, the recursion cannot have.
    const int limit = AREASIZE - (ends[poolcode] - POOLBASE) - stackreserve;
    for (OutputLine& o : out)
        if (o.guardlimit) {
            o.operand = std::to_string(std::max(limit, 0));
            o.note = "the stack the program may use (" + std::to_string(std::max(limit, 0)) + " bytes)";
        }
}

// What the program takes of the memory, once the code is placed.
void Translator::memory(JavaMemory& into, int variables) const {
    auto absolute = [](DebugInfo::Range r, int base) {
        return r.last >= r.first ? DebugInfo::Range{base + r.first, base + r.last} : DebugInfo::Range{0, -1};
    };
    into.code = codeplace.total;
    into.codeinpool = absolute(codeplace.pool, POOLBASE);
    into.codeinlocals = absolute(codeplace.locals, LOCALBASE);
    into.variables = variables;
    into.pool = poolused;
    into.stack = stackreserve;
    bool recursion = false;
    for (const Plan& p : plans) recursion = recursion || (calls && p.recursive);
    const int inpool = codeplace.pool.last >= codeplace.pool.first ? codeplace.pool.last - codeplace.pool.first + 1 : 0;
    into.recursion = recursion ? std::max(AREASIZE - poolused - inpool - stackreserve, 0) : 0;
    if (heapused) {
        const HeapBounds h = heapbounds();
        into.heap = h.first - h.start;
        into.heapinpool = h.pool ? h.end - AREASIZE - h.constants : 0;
    } else {
        into.heap = arraywords >= 0 ? std::max(AREASIZE - ((localsend + 3) & ~3), 0) : 0;
    }
}

// Gives every instruction its address: an ldc whose constant lies beyond the
// one-byte offset becomes ldc_w, and each print site learns where it is.
// Returns the size of the code.
int Translator::placeinstructions(JavaTranslation& t) {
    int address = 0;
    methodsend = -1;
    for (size_t i = 0; i < out.size(); ++i) {
        OutputLine& o = out[i];
        if (int(i) == routinesat) {
            methodsend = address;
            if (routinesaddress) address = routinesaddress;
        }
        if (o.kind != OutputLine::instruction) continue;
        if (o.poolconstant >= 0 && pool[o.poolconstant].size == 4 && pool[o.poolconstant].offset > 255) {
            o.text = "ldc_w";
            o.size = 3;
        }
        if (o.poolconstant >= 0) o.operand = "K" + std::to_string(o.poolconstant);
        o.address = address;
        address += o.size;
    }
    codeplace.total = address;
    if (address > CODESIZE) layoutcode();
    for (OutputLine& o : out)
        if (o.kind == OutputLine::instruction && o.print) {
            o.site.address = o.address;
            t.prints.push_back(o.site);
        }
    return address;
}

// The translation as assembler source: a header, the code, the pool and the
// parameters given.
std::string Translator::writesource() const {
    std::string s;
    s += "; " + quotable(cf.thisclass) + "." + quotable(m->name) + quotable(m->descriptor) + ", translated from " +
         quotable(options.classname.empty() ? filename : options.classname) + " by jvmstep-asm\n";
    if (calls) {
        s += "; Each method has its own block of locals: its slot k is the variable at\n";
        s += "; the block's offset + 4k (a long or double takes two slots, its 8 bytes).\n";
        s += "; Offsets 0 to " + std::to_string(STAGEOFFSET + stagebytes - 1) +
             " are the calls' own: the stack bytes the calls hold, a return\n";
        s += "; address and the parameters or result set aside (see each method's comment).\n";
    } else {
        s += "; Java local slot k is the variable at offset 4k (a long or double takes\n";
        s += "; two slots, its 8 bytes); offset " + std::to_string(scratchoffset) + " is the translation's own.\n";
    }
    s += "; Labels Lnn are the bytecode offsets that javap -c shows; beside each\n";
    s += "; translation is its Java instruction.\n";
    if (calls) s += "; The entry method's labels are as they are; the others' begin Mk (k: its number).\n";
    if (!params.empty()) {
        s += "; Parameters (they start 0; jvmstep-asm --arg N=VALUE sets one):";
        for (size_t i = 0; i < params.size(); ++i)
            s += std::string(i ? "," : "") + " " + std::to_string(i) + " at " +
                 std::to_string(plans[0].base + 4 * params[i].slot);
        s += "\n";
    }
    s += "        .code\n";
    for (size_t i = 0; i < out.size(); ++i) {
        const OutputLine& o = out[i];
        if (int(i) == routinesat && routinesaddress)
            s += "\n; The routines, at the top of the locals area: the code area has no room for them\n        .org " +
                 std::to_string(routinesaddress) + "\n";
        switch (o.kind) {
            case OutputLine::blank: s += "\n"; break;
            case OutputLine::comment: s += "; " + o.text + "\n"; break;
            case OutputLine::label: s += o.text + ":\n"; break;
            case OutputLine::org: s += "\n        .org " + std::to_string(o.address) + "\n"; break;
            case OutputLine::instruction: {
                std::string line = "        " + o.text + (o.operand.empty() ? "" : " " + o.operand);
                if (!o.note.empty()) {
                    if (line.size() < 32) line.append(32 - line.size(), ' ');
                    line += " ; " + o.note;
                }
                s += line + "\n";
                break;
            }
        }
    }
    if (!pool.empty()) {
        s += "\n; The constants\n        .pool\n";
        for (int size : {4, 8})
            for (size_t i = 0; i < pool.size(); ++i) {
                if (pool[i].size != size) continue;
                std::string line = "K" + std::to_string(i) + ":";
                line.append(8 - std::min<size_t>(line.size(), 7), ' ');
                line += (size == 8 ? ".long " : ".int ") + hex(pool[i].bits, size * 2);
                if (line.size() < 32) line.append(32 - line.size(), ' ');
                s += line + " ; " + quotable(pool[i].note) + "\n";
            }
    }
    if (!strings.empty()) {
        s += "\n; The string constants: a length word, then the UTF-16 units\n";
        if (pool.empty()) s += "        .pool\n";
        for (size_t i = 0; i < strings.size(); ++i) {
            const std::vector<uint16_t>& u = strings[i].units;
            std::string line = "S" + std::to_string(i) + ":";
            line.append(8 - std::min<size_t>(line.size(), 7), ' ');
            line += ".int " + std::to_string(u.size());
            if (line.size() < 32) line.append(32 - line.size(), ' ');
            s += line + " ; \"" + quotable(stringtext(u), 60) + "\"\n";
            for (size_t k = 0; k < u.size(); k += 12) {
                std::string units = "        .short";
                for (size_t j = k; j < u.size() && j < k + 12; ++j) units += (j > k ? ", " : " ") + std::to_string(u[j]);
                s += units + "\n";
            }
        }
    }
    if (inputbytes) {
        s += "\n; The program's input (System.in), which jvmstep writes here when it loads the image:\n"
             "; a length word, then room for " + std::to_string(inputbytes) + " bytes\n";
        if (pool.empty() && strings.empty()) s += "        .pool\n";
        s += "IN:     .int 0\n        .fill " + std::to_string(inputbytes) + " 0\n";
    }
    if (heapused) {
        s += "\n; The collector's table: the locals that are no roots (from, to), or the block of a\n"
             "; method that is one while the method is active (its return-address word at the third)\n";
        if (pool.empty() && strings.empty() && !inputbytes) s += "        .pool\n";
        s += "        .org " + std::to_string(POOLBASE + heaptableoffset) + "\n";
        const std::vector<uint32_t> masks = referencefields();
        for (size_t k = 0; k < masks.size(); ++k)
            s += "        .int " + hex(masks[k], 8) + "          ; the reference fields of " + quotable(classes[k].name) + "\n";
        for (const std::array<int, 3>& e : heaptable())
            s += "        .int " + std::to_string(e[0]) + ", " + std::to_string(e[1]) + ", " + std::to_string(e[2]) + "\n";
    }
    if (!argumentlines.empty()) s += "\n; The parameters given\n        .locals\n" + argumentlines;
    s += arraylines();
    s += mathlines();
    s += objectlines();
    return s;
}

// The image, made by assembling the source itself; what does not assemble,
// or a print site that is not the print instruction, is the translation's own
// fault.
void Translator::reassemble(std::string source, JavaTranslation& t) const {
    Assembly a = assemble(source);
    if (!a.ok())
        throw Refusal{"internal error: the translation does not assemble: line " + std::to_string(a.errors[0].line) +
                      ": " + a.errors[0].message};
    for (const PrintSite& p : t.prints)
        if (a.image[p.address] != (p.kind == 'V' ? machineopcode("nop") : OP_PRINT)) throw Refusal{"internal error: a print instruction is misplaced"};
    t.assembly = std::move(source);
    t.image = std::move(a.image);
}

// A method of a program whose code lies in more than one area: an entry of
// the map's methods for each piece of its code (the same but for the range),
// and each local variable live in the pieces its Java range covers. The
// method's instructions are taken in the order they run, which is not the
// order of their addresses once the code continues in another area.
void Translator::splitmethod(DebugInfo& map, int i) {
    std::string classname(cf.thisclass);
    for (char& c : classname)
        if (c == '/') c = '.';
    std::vector<const OutputLine*> seq;
    for (const OutputLine& o : out)
        if (o.kind == OutputLine::instruction && o.method == i) seq.push_back(&o);
    if (seq.empty()) return;
    // Where each Java instruction's code begins in seq; past the code, the
    // method's own code after it (its end), or seq's end.
    const size_t n = code.size();
    std::vector<size_t> at(n + 1, seq.size());
    std::vector<bool> seen(n + 1, false);
    bool begun = false;
    for (size_t k = 0; k < seq.size(); ++k) {
        const int pc = seq[k]->javapc;
        if (pc >= 0) {
            begun = true;
            if (!seen[size_t(pc)]) at[size_t(pc)] = k, seen[size_t(pc)] = true;
        } else if (begun && !seen[n] && seq[k]->added != CONTINUATION) {
            at[n] = k, seen[n] = true;
        }
    }
    for (size_t pc = n; pc-- > 0;)
        if (!seen[pc]) at[pc] = at[pc + 1];
    // seq[from..to) as ranges of contiguous addresses
    auto pieces = [&](size_t from, size_t to) {
        std::vector<DebugInfo::Range> ranges;
        for (size_t k = from; k < to; ++k) {
            const int first = seq[k]->address, last = first + seq[k]->size - 1;
            if (!ranges.empty() && ranges.back().last + 1 == first) ranges.back().last = last;
            else ranges.push_back({first, last});
        }
        return ranges;
    };
    DebugInfo::Method method;
    method.classname = classname;
    method.name = m->name;
    method.descriptor = m->descriptor;
    method.entry = seq[0]->address;
    method.locals = DebugInfo::Range{LOCALBASE + base, LOCALBASE + scratchoffset + (calls ? 7 : 3)};
    if (calls) method.returnaddress = LOCALBASE + returnaddressoffset();
    for (const DebugInfo::Range& r : pieces(0, seq.size())) {
        method.code = r;
        map.methods.push_back(method);
    }
    for (const LocalEntry& v : m->localvariables) {
        const size_t start = v.startpc, end = size_t(v.startpc) + v.length;
        if (start >= n || end > n || v.slot >= m->maxlocals) continue;
        DebugInfo::Local local;
        local.name = v.name;
        local.type = v.descriptor;
        local.address = LOCALBASE + base + 4 * v.slot;
        for (const DebugInfo::Range& r : pieces(at[start], at[end])) {
            local.live = r;
            map.locals.push_back(local);
        }
    }
}

// The debug map: the Java line of every instruction, the method and its
// local variables, the print sites, the added code and the divisions.
void Translator::makemap(JavaTranslation& t, int codesize) {
    DebugInfo& map = t.map;
    map.files.push_back(filename);
    std::vector<std::array<int, 3>> placed;
    for (size_t i = 0; i < plans.size(); ++i) {
        select(int(i));
        std::string classname(cf.thisclass);
        for (char& c : classname)
            if (c == '/') c = '.';
        // The address of each Java instruction: of the first instruction
        // emitted for it or, when it emits none, after it; past the code,
        // the method's end.
        std::vector<int> at(code.size() + 1, -1);
        int first = -1, last = -1, endofjava = -1;
        for (const OutputLine& o : out) {
            if (o.kind != OutputLine::instruction || o.method != int(i)) continue;
            if (first < 0) first = o.address;
            last = o.address + o.size - 1;
            if (o.javapc >= 0) {
                if (at[size_t(o.javapc)] < 0) at[size_t(o.javapc)] = o.address;
                if (int line = lineof(o.javapc); line > 0) placed.push_back({o.address, o.size, line});
            } else if (endofjava < 0 && at[0] >= 0) {
                endofjava = o.address;
            }
        }
        if (codeplace.split()) {
            splitmethod(map, int(i));
            continue;
        }
        if (!calls) {
            // the whole code but the routines placed after the method
            first = 0;
            last = std::max(codesize, 1) - 1;
            for (const OutputLine& o : out)
                if (o.kind == OutputLine::instruction && o.method < 0) {
                    last = std::max(o.address - 1, 0);
                    break;
                }
        }
        at[code.size()] = endofjava >= 0 ? endofjava : last + 1;
        for (size_t pc = code.size(); pc-- > 0;)
            if (at[pc] < 0) at[pc] = at[pc + 1];

        DebugInfo::Method method;
        method.classname = classname;
        method.name = m->name;
        method.descriptor = m->descriptor;
        method.entry = std::max(first, 0);
        method.code = {std::max(first, 0), std::max(last, std::max(first, 0))};
        method.locals = DebugInfo::Range{LOCALBASE + base, LOCALBASE + scratchoffset + (calls ? 7 : 3)};
        if (calls) method.returnaddress = LOCALBASE + returnaddressoffset();
        map.methods.push_back(method);

        for (const LocalEntry& v : m->localvariables) {
            int start = v.startpc, end = v.startpc + v.length;
            if (start >= int(code.size()) || end > int(code.size()) || v.slot >= m->maxlocals) continue;
            DebugInfo::Local local;
            local.name = v.name;
            local.type = v.descriptor;
            local.address = LOCALBASE + base + 4 * v.slot;
            local.live = {at[size_t(start)], at[size_t(end)] - 1};
            if (local.live.last < local.live.first) continue;
            map.locals.push_back(local);
        }
    }
    std::sort(placed.begin(), placed.end());
    map.lines = mergelines(std::move(placed));
    sourcefiles(map);

    for (const PrintSite& p : t.prints) {
        DebugInfo::PrintSite site;
        site.address = p.address;
        site.type = p.kind == 'S' ? 'C' : p.kind;
        site.half = p.half == 1 ? DebugInfo::Half::high : p.half == 2 ? DebugInfo::Half::low : DebugInfo::Half::whole;
        site.newline = p.newline;
        map.prints.push_back(site);
    }

    for (const StringConstant& c : strings)
        map.strings.push_back({POOLBASE + c.offset + 4, int(c.units.size()), stringtext(c.units)});
    if (randomword >= 0) map.seed = int64_t(options.seed.value_or(0));
    if (inputbytes) map.input = DebugInfo::Range{POOLBASE + inputoffset, POOLBASE + inputoffset + 3 + inputbytes};

    const OutputLine* previous = nullptr;
    for (const OutputLine& o : out) {
        if (o.kind != OutputLine::instruction) continue;
        if (o.added) {
            bool same = previous && previous->added == o.added && previous->addedkind == o.addedkind &&
                        previous->javapc == o.javapc && !map.added.empty() &&
                        map.added.back().code.last + 1 == o.address;
            if (same) map.added.back().code.last = o.address + o.size - 1;
            else map.added.push_back({{o.address, o.address + o.size - 1}, o.added, o.addedkind});
        }
        if (o.pushes) map.constants.push_back({o.address, o.pushes});
        if (o.divides) map.exceptions.push_back({o.address, "java.lang.ArithmeticException", std::string("/ by zero"), {}});
        if (o.overflows) map.exceptions.push_back({o.address, "java.lang.StackOverflowError", std::nullopt, {}});
        if (o.stops >= 0) {
            const Stop& stop = stops[size_t(o.stops)];
            map.exceptions.push_back({o.address, stop.classname, stop.message, stop.values});
        }
        previous = &o;
    }
    if (codeplace.split()) {
        // the code's order is not its addresses' order: the lists by address, as a reader sorts them
        auto bycode = [](const auto& a, const auto& b) { return a.code.first < b.code.first; };
        auto byaddress = [](const auto& a, const auto& b) { return a.address < b.address; };
        std::stable_sort(map.methods.begin(), map.methods.end(), bycode);
        std::stable_sort(map.added.begin(), map.added.end(), bycode);
        std::stable_sort(map.prints.begin(), map.prints.end(), byaddress);
        std::stable_sort(map.exceptions.begin(), map.exceptions.end(), byaddress);
        std::stable_sort(map.constants.begin(), map.constants.end(), byaddress);
    }
    mapclasses(map);
}

}  // namespace javatranslation

namespace {

using javatranslation::quotable;

// Whether --method's text names the method: by its name, or its name and type.
bool namesmethod(const Method& m, std::string_view wanted) {
    if (wanted == m.name) return true;
    return wanted.size() == m.name.size() + m.descriptor.size() && wanted.substr(0, m.name.size()) == m.name &&
           wanted.substr(m.name.size()) == m.descriptor;
}

// Methods for a message: the first few of them, and how many more there are.
std::string methodlist(const std::vector<const Method*>& methods) {
    constexpr size_t SHOWN = 12;
    std::string list;
    for (size_t i = 0; i < methods.size() && i < SHOWN; ++i)
        list += (i ? ", " : "") + quotable(methods[i]->name, 60) + quotable(methods[i]->descriptor, 60);
    if (methods.size() > SHOWN) list += " and " + std::to_string(methods.size() - SHOWN) + " more";
    return list.empty() ? std::string("none") : list;
}

}  // namespace

bool isclassfile(std::span<const uint8_t> bytes) {
    return bytes.size() >= 4 && bytes[0] == 0xCA && bytes[1] == 0xFE && bytes[2] == 0xBA && bytes[3] == 0xBE;
}

JavaTranslation translatejava(std::span<const uint8_t> classbytes, const JavaOptions& options) {
    JavaTranslation t;
    std::string file = options.classname.empty() ? "the class file" : quotable(options.classname);
    ClassFile cf = readclass(classbytes);
    if (!cf.ok()) {
        t.error = file + ": " + cf.error;
        return t;
    }
    auto isstatic = [](const Method& m) { return (m.access & ACC_STATIC) && m.name != "<clinit>"; };
    std::vector<const Method*> statics;
    for (const Method& m : cf.methods)
        if (isstatic(m)) statics.push_back(&m);
    auto names = [&] { return methodlist(statics); };
    const Method* chosen = nullptr;
    if (options.method.empty()) {
        for (const Method* m : statics)
            if (m->name == "main") {
                if (chosen) {
                    t.error = file + ": there are several static methods named main; choose one with --method";
                    return t;
                }
                chosen = m;
            }
        if (!chosen && statics.size() == 1) chosen = statics[0];
        const bool instancemain = std::any_of(cf.methods.begin(), cf.methods.end(), [](const Method& m) {
            return m.name == "main" && !(m.access & ACC_STATIC);
        });
        if (!chosen && instancemain) {
            // java 17 starts only a static main; say so rather than offer a
            // choice among methods that are not there.
            t.error = file + ": its main method is not static; java runs only public static void main(String[] args)";
            return t;
        }
        if (!chosen) {
            t.error = file + ": there is no main method; choose one with --method NAME (static methods: " + names() + ")";
            return t;
        }
    } else {
        std::vector<const Method*> found;
        for (const Method& m : cf.methods)
            if (namesmethod(m, options.method)) found.push_back(&m);
        if (found.empty()) {
            t.error = file + ": there is no method " + quotable(options.method) + " (static methods: " + names() + ")";
            return t;
        }
        if (found.size() > 1) {
            t.error = file + ": several methods are named " + quotable(options.method) + " (" + methodlist(found) +
                      "); give one with its type, as in --method " + quotable(found[0]->name) + quotable(found[0]->descriptor);
            return t;
        }
        chosen = found[0];
        if (!isstatic(*chosen)) {
            t.error = file + ": " + quotable(chosen->name) + " is not a static method; only static methods (" +
                      "no objects) can be translated";
            return t;
        }
    }
    if (!chosen->hascode) {
        t.error = file + ": " + quotable(chosen->name) + " has no code (it is abstract or native)";
        return t;
    }
    t = javatranslation::Translator(cf, *chosen, options).run();
    // The program as a whole is refused: the methods that translate on their
    // own can still be stepped, one at a time.
    if (t.unsupported && options.method.empty()) {
        std::vector<const Method*> alone;
        const JavaOptions plain;
        for (const Method* m : statics)
            if (m != chosen && m->hascode && javatranslation::Translator(cf, *m, plain).run().ok())
                alone.push_back(m);
        if (!alone.empty()) {
            std::string name = options.classname.empty() ? std::string("CLASSFILE") : quotable(options.classname);
            t.error += std::string("\n") + (alone.size() == 1 ? "this method translates on its own: " : "these methods translate on their own: ") +
                       methodlist(alone) + "; step one with jvmstep-asm " + name + " --method " +
                       quotable(alone[0]->name) + (alone[0]->descriptor.rfind("()", 0) == 0 ? "" : " --arg 0=VALUE");
        }
    }
    return t;
}
