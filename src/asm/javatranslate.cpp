// The Java translation; see javatranslate.h for what it does.
//
// Three steps. The bytecode is first decoded once to find where every
// instruction starts and where every branch goes (a class file that branches
// into the middle of an instruction or past its code is refused as
// malformed). Then each instruction becomes a short list of machine
// instructions whose sizes are known; constants go to a pool list, and the pool
// is laid out after the code is translated (4-byte constants first, so that
// as many as possible are in reach of the one-byte ldc). Last the whole
// program is written out as assembler source, with the Java lines as comments
// and the javap form of each instruction beside its translation, and the image
// is made by assembling that text, so the image and --source never differ.
//
// A refusal is thrown as a Refusal from anywhere in the translation and
// becomes the JavaTranslation's error.
#include "javatranslate.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <set>

#include "assembler.h"
#include "classfile.h"
#include "jvm.h"
#include "opcodes.h"

using namespace classfile;

namespace {

const char SUPPORTED[] =
    "supported are static methods with int, long, float, double, char, short, byte and "
    "boolean locals and parameters: their arithmetic, conversions, compares, branches, "
    "loops and switches, and System.out.print/println of those values and of string constants";

constexpr int CODESIZE = LOCALBASE;             // the code area, 0 to 4999
// The pool area is held to the same size: layoutpool() checks the constants, the strings and the
// stack together against AREASIZE.
constexpr int AREASIZE = POOLBASE - LOCALBASE;  // the locals area, and the pool area with the stack

struct Refusal {
    std::string text;
};

// One line of the output.
struct Out {
    enum Kind { blank, comment, label, ins } kind;
    std::string text;     // comment text, label name or mnemonic (with "wide " in front)
    std::string operand;  // an instruction's operand(s)
    std::string note;     // a comment beside the instruction
    int size = 0;
    int constant = -1;  // ldc whose index comes from the pool layout
    bool print = false;
    PrintSite site{};
};

Out line(Out::Kind kind, std::string text) {
    Out o;
    o.kind = kind;
    o.text = std::move(text);
    return o;
}

struct Const {
    uint64_t bits;
    int size;  // 4 or 8
    std::string note;
    int offset = 0;  // from POOLBASE, once laid out
};

int mnemonic(const std::string& name) {
    static const std::map<std::string, int> byname = [] {
        std::map<std::string, int> m;
        for (int op = 0; op < 256; ++op)
            if (opcodes[op].name) m.emplace(opcodes[op].name, op);
        return m;
    }();
    auto it = byname.find(name);
    return it == byname.end() ? -1 : it->second;
}

// digits is a minimum, filled with zeros: hex(10, 2) gives 0x0A. A value that needs more digits is
// not cut.
std::string hex(uint64_t v, int digits) {
    char text[24];
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(v));
    return text;
}

// The length of the UTF-8 sequence at s[i] (shortest form, no surrogates),
// or 0 when the bytes there are not one.
size_t utf8at(std::string_view s, size_t i) {
    auto c = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    auto cont = [&](size_t k) { return k < s.size() && (c(k) & 0xC0) == 0x80; };
    unsigned char x = c(i);
    if (x < 0x80) return 1;
    if (x >= 0xC2 && x <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (x >= 0xE0 && x <= 0xEF) {
        if (!cont(i + 1) || !cont(i + 2)) return 0;
        if ((x == 0xE0 && c(i + 1) < 0xA0) || (x == 0xED && c(i + 1) >= 0xA0)) return 0;
        return 3;
    }
    if (x >= 0xF0 && x <= 0xF4) {
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        if ((x == 0xF0 && c(i + 1) < 0x90) || (x == 0xF4 && c(i + 1) >= 0x90)) return 0;
        return 4;
    }
    return 0;
}

// Text from a class file or a source file, made safe for a one-line comment
// or message: control characters (C0, DEL, C1) and bytes that are not UTF-8
// (a .java file in Latin-1) become '?', so that the translation is always text that
// assembles.
std::string safe(std::string_view s, size_t limit = 200) {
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
    // Nine significant digits are enough for any float to be read back as the same float; with
    // fewer, two neighbours could be shown alike.
    std::snprintf(text, sizeof text, "%.9g", double(f));
    return text;
}

std::string doubletext(double d) {
    if (std::isnan(d)) return "NaN";
    if (std::isinf(d)) return d < 0 ? "-Infinity" : "Infinity";
    char text[40];
    // A double needs seventeen digits for the same reason.
    std::snprintf(text, sizeof text, "%.17g", d);
    return text;
}

// Operand bytes of each Java opcode after the opcode; -1 for the switches and
// wide, whose length depends on their contents, and -2 for bytes that are no
// instruction.
int javaoperands(int op) {
    if (op <= 0x0F) return 0;
    if (op == 0x10 || op == 0x12) return 1;
    if (op == 0x11 || op == 0x13 || op == 0x14) return 2;
    if (op <= 0x19) return 1;
    if (op <= 0x35) return 0;
    if (op <= 0x3A) return 1;
    if (op <= 0x83) return 0;
    if (op == 0x84) return 2;
    if (op <= 0x98) return 0;
    if (op <= 0xA8) return 2;
    if (op == 0xA9) return 1;
    if (op <= 0xAB) return -1;
    if (op <= 0xB1) return 0;
    if (op <= 0xB8) return 2;
    if (op <= 0xBA) return 4;
    if (op == 0xBB) return 2;
    if (op == 0xBC) return 1;
    if (op == 0xBD) return 2;
    if (op <= 0xBF) return 0;
    if (op <= 0xC1) return 2;
    if (op <= 0xC3) return 0;
    if (op == 0xC4) return -1;
    if (op == 0xC5) return 3;
    if (op <= 0xC7) return 2;
    if (op <= 0xC9) return 4;
    if (op == 0xCA) return 0;
    return -2;
}

struct Param {
    char type;  // I J F D C S B Z, or L for any reference
    int slot;
};

bool parsedescriptor(std::string_view d, std::vector<Param>& params, char& result) {
    if (d.empty() || d[0] != '(') return false;
    size_t i = 1;
    int slot = 0;
    // Reads one type at i and moves i past it; this is shared by the parameters and the result.
    auto one = [&](char& type) {
        size_t start = i;
        while (i < d.size() && d[i] == '[') ++i;
        if (i >= d.size()) return false;
        // strchr() also finds the terminating zero of its list, so the extra test of c below is
        // what rejects a zero byte in the descriptor.
        char c = d[i];
        if (c == 'L') {
            size_t semi = d.find(';', i);
            if (semi == std::string_view::npos || semi == i + 1) return false;
            i = semi + 1;
        } else if (std::strchr("IJFDCSBZ", c) && c) {
            ++i;
        } else if (c == 'V' && start == i) {
            // V is accepted here with no brackets before it, so "[V" is refused; V as a parameter
            // is refused by the caller below.
            ++i;
        } else {
            return false;
        }
        // Arrays and objects are both given as L: "[I" is two characters long and becomes L, while
        // "I" is one and stays I.
        type = i - start > 1 || c == 'L' ? 'L' : c;
        return true;
    };
    while (i < d.size() && d[i] != ')') {
        char t;
        if (!one(t) || t == 'V') return false;
        params.push_back({t, slot});
        // A long or double takes two slots, so the parameter after it begins two further on.
        slot += t == 'J' || t == 'D' ? 2 : 1;
    }
    if (i >= d.size()) return false;
    ++i;
    if (!one(result)) return false;
    // Text left over after the result type makes the descriptor malformed.
    return i == d.size();
}

class Translator {
public:
    Translator(const ClassFile& cf, const Method& m, const JavaOptions& options)
        : cf(cf), m(m), code(m.code), options(options) {
        // the name comes from the class file: it goes into comments and messages
        filename = safe(cf.sourcefile.empty() ? options.classname : cf.sourcefile, 100);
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
        // The line that begins at each offset (the first entry for it in the
        // table), looked up once instead of once per instruction.
        linestart.assign(code.size(), 0);
        for (const LineEntry& e : m.lines)
            if (e.startpc < code.size() && linestart[e.startpc] == 0) linestart[e.startpc] = e.line ? e.line : -1;
    }

    JavaTranslation run() {
        JavaTranslation t;
        try {
            prepare();
            decode();
            for (int pc = 0; pc < int(code.size()); pc += length[pc]) translate(pc);
            if (fallsthrough(lastpc)) {
                out.push_back(line(Out::blank, ""));
                out.push_back(line(Out::comment, "the code ends here: the program halts"));
                std::string l = "Lend";
                out.push_back(line(Out::label, l));
                emit("goto", l, "(the end of the method)");
            }
            finish(t);
        } catch (const Refusal& r) {
            t = JavaTranslation{};
            t.error = r.text;
        }
        return t;
    }

private:
    const ClassFile& cf;
    const Method& m;
    std::span<const uint8_t> code;
    const JavaOptions& options;
    std::string filename;
    std::vector<std::string_view> sourcelines;  // into options.javasource
    std::vector<int> linestart;  // the Java line that begins at each offset; 0 for none, -1 for line 0
    int codebytes = 0;           // what the instructions emitted so far take

    std::vector<Param> params;
    std::vector<int> length;   // of the instruction that starts at each pc; 0 elsewhere
    std::set<int> targets;     // branch and switch targets
    std::vector<Out> out;
    std::vector<Const> pool;
    std::string data;          // the .locals lines for --arg
    int scratch = 0;           // offset of the translation's own 4-byte variable
    int lastpc = 0;

    // What the translation of the previous instruction leaves known.
    int prevop = -1;
    std::optional<int64_t> prevconst;  // it pushed this int constant
    int pendingprints = 0;             // getstatic System.out not yet matched by its print
    bool prevwasout = false;           // the previous instruction was that getstatic
    std::optional<std::vector<uint16_t>> pendingstring;
    int curpc = 0;

    // ---- messages

    int lineof(int pc) const {
        int best = -1, line = 0;
        for (const LineEntry& e : m.lines)
            if (e.startpc <= pc && int(e.startpc) >= best) {
                best = e.startpc;
                line = e.line;
            }
        return line;
    }

    std::string where(int pc) const {
        int line = lineof(pc);
        if (line == 0) return filename + ": at bytecode offset " + std::to_string(pc);
        return filename + ":" + std::to_string(line);
    }

    std::string sourcetext(int line) const {
        if (line < 1 || line > int(sourcelines.size())) return "";
        std::string_view s = sourcelines[size_t(line - 1)];
        size_t a = s.find_first_not_of(" \t");
        if (a == std::string::npos) return "";
        size_t b = s.find_last_not_of(" \t");
        return safe(s.substr(a, b - a + 1));
    }

    [[noreturn]] void refuse(int pc, const std::string& instruction, const std::string& what) const {
        std::string text = where(pc) + ": " + instruction + ": " + what + " not supported; " + SUPPORTED;
        std::string src = sourcetext(lineof(pc));
        if (!src.empty()) text += "\n    " + src;
        throw Refusal{text};
    }

    [[noreturn]] void malformed(int pc, const std::string& why) const {
        throw Refusal{where(pc) + ": the class file is malformed: " + why};
    }

    [[noreturn]] void fail(const std::string& why) const { throw Refusal{filename + ": " + why}; }

    // ---- reading the bytecode (every read is inside the instruction, which
    // decode() has checked lies inside the code)

    int u1(int at) const { return code[at]; }
    int s1(int at) const { return int8_t(code[at]); }
    int u2(int at) const { return code[at] << 8 | code[at + 1]; }
    int s2(int at) const { return int16_t(u2(at)); }
    int32_t s4(int at) const {
        return int32_t(uint32_t(code[at]) << 24 | uint32_t(code[at + 1]) << 16 | uint32_t(code[at + 2]) << 8 |
                       code[at + 3]);
    }

    std::string javaname(int op) const { return opcodes[op].name ? opcodes[op].name : "opcode " + hex(op, 2); }

    // ---- setting up

    void prepare() {
        char result;
        if (!parsedescriptor(m.descriptor, params, result))
            fail("method " + safe(m.name) + " has the malformed type " + safe(m.descriptor));
        int slots = 0;
        for (const Param& p : params) slots = p.slot + (p.type == 'J' || p.type == 'D' ? 2 : 1);
        if (slots > m.maxlocals)
            fail("method " + safe(m.name) + " has parameters in " + std::to_string(slots) +
                 " slots but only " + std::to_string(m.maxlocals) + " local slots");
        scratch = 4 * m.maxlocals;
        if (scratch + 4 > AREASIZE)
            fail("method " + safe(m.name) + " has " + std::to_string(m.maxlocals) +
                 " local slots; at 4 bytes each (and 4 for the translation) they do not fit the " +
                 std::to_string(AREASIZE) + "-byte locals area");
        std::set<int> given;
        for (const auto& [ntext, value] : options.args) {
            int n = -1;
            auto [end, ec] = std::from_chars(ntext.data(), ntext.data() + ntext.size(), n);
            if (ec != std::errc() || end != ntext.data() + ntext.size() || n < 0)
                fail("--arg " + safe(ntext) + "=" + safe(value) + ": N must be a parameter number from 0");
            if (n >= int(params.size()))
                fail("--arg " + std::to_string(n) + ": " + safe(m.name) + " has " +
                     std::to_string(params.size()) + " parameter" + (params.size() == 1 ? "" : "s") +
                     (params.empty() ? "" : " (0 to " + std::to_string(params.size() - 1) + ")"));
            if (!given.insert(n).second) fail("--arg " + std::to_string(n) + " is given twice");
            setparam(n, value);
        }
    }

    void setparam(int n, const std::string& text) {
        const Param& p = params[n];
        std::string what = "--arg " + std::to_string(n) + "=" + safe(text) + ": ";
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
        std::string shown = safe(text);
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
                auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), d);
                bool whole = !text.empty() && end == text.data() + text.size();
                if (!whole || (ec != std::errc() && ec != std::errc::result_out_of_range))
                    fail(what + "not a number");
                if (p.type == 'F') {
                    float f = 0;
                    auto [fend, fec] = std::from_chars(text.data(), text.data() + text.size(), f);
                    if (fec == std::errc::result_out_of_range) fail(what + "out of the range of a float");
                    (void)fend;
                    bits = std::bit_cast<uint32_t>(f);
                } else {
                    if (ec == std::errc::result_out_of_range) fail(what + "out of the range of a double");
                    bits = std::bit_cast<uint64_t>(d);
                    size = 8;
                }
                break;
            }
            default: fail(what + "parameter " + std::to_string(n) + " is an array or object; only numbers, chars and booleans can be given");
        }
        data += "        .org " + std::to_string(LOCALBASE + 4 * p.slot) + "\n";
        data += "        " + std::string(size == 8 ? ".long " : ".int ") + hex(bits, size * 2) +
                std::string(size == 8 ? "" : "        ") + "  ; parameter " + std::to_string(n) + " = " + shown +
                " (slot " + std::to_string(p.slot) + ")\n";
    }

    void decode() {
        int n = int(code.size());
        length.assign(n, 0);
        std::vector<std::pair<int, int64_t>> branches;  // (from, to)
        for (int pc = 0; pc < n;) {
            int op = code[pc];
            int len = 0;
            int ops = javaoperands(op);
            if (ops == -2) refuse(pc, "byte " + hex(op, 2), "bytes that are no JVM instruction are");
            auto need = [&](int bytes) {
                if (bytes > n - pc) malformed(pc, javaname(op) + " at " + std::to_string(pc) + " runs past the end of the code");
            };
            if (op == 0xAA || op == 0xAB) {
                int base = (pc + 4) & ~3;  // the padding after the opcode
                need(base - pc + 12);
                int def = s4(base);
                branches.push_back({pc, int64_t(pc) + def});
                if (op == 0xAA) {
                    int64_t low = s4(base + 4), high = s4(base + 8);
                    if (high < low) malformed(pc, "tableswitch with high below low");
                    int64_t count = high - low + 1;
                    if (count > (n - base - 12) / 4) need(n + 1);
                    len = base - pc + 12 + int(count) * 4;
                    for (int64_t i = 0; i < count; ++i) branches.push_back({pc, int64_t(pc) + s4(base + 12 + int(i) * 4)});
                } else {
                    int64_t pairs = s4(base + 4);
                    if (pairs < 0) malformed(pc, "lookupswitch with a negative count");
                    if (pairs > (n - base - 8) / 8) need(n + 1);
                    len = base - pc + 8 + int(pairs) * 8;
                    for (int64_t i = 0; i < pairs; ++i) branches.push_back({pc, int64_t(pc) + s4(base + 8 + int(i) * 8 + 4)});
                }
            } else if (op == 0xC4) {
                need(2);
                int inner = code[pc + 1];
                if (inner == 0x84) len = 6;
                else if ((inner >= 0x15 && inner <= 0x19) || (inner >= 0x36 && inner <= 0x3A) || inner == 0xA9) len = 4;
                else malformed(pc, "wide before " + javaname(inner));
                need(len);
            } else {
                len = 1 + ops;
                need(len);
                if ((op >= 0x99 && op <= 0xA8) || op == 0xC6 || op == 0xC7) branches.push_back({pc, pc + s2(pc + 1)});
                if (op == 0xC8 || op == 0xC9) branches.push_back({pc, int64_t(pc) + s4(pc + 1)});
            }
            length[pc] = len;
            lastpc = pc;
            pc += len;
        }
        for (auto [from, to] : branches) {
            if (to < 0 || to >= n || length[size_t(to)] == 0)
                malformed(from, javaname(code[from]) + " at " + std::to_string(from) + " goes to " +
                                    std::to_string(to) + ", which is not the start of an instruction");
            targets.insert(int(to));
        }
        if (!m.handlers.empty()) {
            // javac guards a synchronized block with a handler too; name the block
            for (int pc = 0; pc < n; pc += length[pc])
                if (code[pc] == 0xC2) refuse(pc, "monitorenter", "synchronized blocks (monitors) are");
            int start = m.handlers[0].startpc;
            refuse(start < n ? start : 0, "try", "try, catch and finally blocks (exception handlers) are");
        }
    }

    // Whether the instruction at pc can go on to the next one.
    bool fallsthrough(int pc) const {
        int op = code[pc];
        return !(op == 0xA7 || op == 0xC8 || op == 0xAA || op == 0xAB || (op >= 0xAC && op <= 0xB1) || op == 0xBF);
    }

    // ---- emitting

    void emit(const std::string& name, const std::string& operand = "", const std::string& note = "") {
        bool wide = name.rfind("wide ", 0) == 0;
        int op = mnemonic(wide ? name.substr(5) : name);
        if (op < 0) throw Refusal{"internal error: no instruction " + name};
        Out o = line(Out::ins, name);
        o.operand = operand;
        o.note = note;
        o.size = (wide ? 2 : 1) + operandbytes(uint8_t(op), wide);
        grow(o.size);
        out.push_back(o);
    }

    // Counts the code as it is made, so that a method far too large for the
    // code area (65535 bytes of Java code, or a long string printed many
    // times) is refused before its translation takes more than that.
    void grow(int size) {
        codebytes += size;
        if (codebytes > CODESIZE)
            fail("method " + safe(m.name) + " takes more than " + std::to_string(CODESIZE) +
                 " bytes of code on this machine; the code area holds " + std::to_string(CODESIZE));
    }

    std::string label(int pc) const { return std::string("L") + std::to_string(pc); }

    // A local variable's offset, checked against the method's own slots.
    int local(int slot, int width) const {
        if (slot + width > m.maxlocals)
            malformed(curpc, "local slot " + std::to_string(slot) + " is beyond the method's " +
                                 std::to_string(m.maxlocals) + " slots");
        return 4 * slot;
    }

    void emitlocal(const std::string& name, int offset, const std::string& note) {
        emit(offset > 255 ? "wide " + name : name, std::to_string(offset), note);
    }

    int constant(uint64_t bits, int size, const std::string& note) {
        for (size_t i = 0; i < pool.size(); ++i)
            if (pool[i].bits == bits && pool[i].size == size) return int(i);
        pool.push_back({bits, size, note});
        return int(pool.size() - 1);
    }

    void emitconstant(uint64_t bits, int size, const std::string& constnote, const std::string& note) {
        Out o = line(Out::ins, size == 8 ? "ldc2_w" : "ldc");
        o.note = note;
        o.constant = constant(bits, size, constnote);
        o.size = size == 8 ? 3 : 2;  // ldc may grow to ldc_w once the pool is laid out
        grow(o.size);
        out.push_back(o);
    }

    // The instruction that pushes a 4-byte int (this machine's bipush pushes 2).
    void pushint(int64_t v, const std::string& note) {
        if (v >= -1 && v <= 5) emit(v < 0 ? "iconst_m1" : "iconst_" + std::to_string(v), "", note);
        else if (v >= -32768 && v <= 32767) emit("sipush", std::to_string(v), note);
        else emitconstant(uint32_t(v), 4, std::to_string(int32_t(v)), note);
    }

    void emitprint(char kind, int half, bool newline, const std::string& note) {
        emit("invokeinterface", "", note);
        out.back().print = true;
        out.back().site = {0, kind, half, newline};
    }

    // ---- one Java instruction

    void translate(int pc) {
        curpc = pc;
        int op = code[pc];
        bool target = targets.count(pc) > 0;
        bool isreturn = op >= 0xAC && op <= 0xB1;

        // The Java line that begins here, as a comment.
        if (int begins = linestart[size_t(pc)]) {
            int javaline = begins < 0 ? 0 : begins;
            out.push_back(line(Out::blank, ""));
            std::string src = sourcetext(javaline);
            out.push_back(line(Out::comment, filename + ":" + std::to_string(javaline) + (src.empty() ? "" : ": " + src)));
        }
        if (target || isreturn) out.push_back(line(Out::label, label(pc)));
        if (target) {
            prevop = -1;
            prevconst.reset();
            prevwasout = false;
        }
        size_t before = out.size();
        std::optional<int64_t> pushed;
        bool wasout = false;
        std::string jname = javaname(op);

        auto loadstore = [&](const char* name, int slot, int width, std::string note) {
            emitlocal(name, local(slot, width), note);
        };
        auto shiftcount = [&](int mask, const std::string& note) {
            // the count must be one byte, and Java uses only its low 5 or 6 bits
            if (prevconst && *prevconst >= 0 && *prevconst <= mask) {
                emit("i2b", "", note + " (count " + std::to_string(*prevconst) + " made one byte)");
            } else {
                emit("sipush", std::to_string(mask), note + " (the count masked to " + (mask == 31 ? "5" : "6") + " bits");
                emit("iand");
                emit("i2b", "", "and made one byte)");
            }
        };
        auto branch = [&](const std::string& name, int to, const std::string& note = "") {
            emit(name, label(to), note);
        };

        if (op <= 0x0F && op >= 0x02) {  // iconst, lconst, fconst, dconst
            emit(jname, "", jname);
            if (op <= 0x08) pushed = op - 0x03;
        } else if (op == 0x00) {
            emit("nop", "", "nop");
        } else if (op == 0x10 || op == 0x11) {
            int v = op == 0x10 ? s1(pc + 1) : s2(pc + 1);
            emit("sipush", std::to_string(v), jname + " " + std::to_string(v) + (op == 0x10 ? " (bipush pushes only 2 bytes here)" : ""));
            pushed = v;
        } else if (op >= 0x12 && op <= 0x14) {
            int index = op == 0x12 ? u1(pc + 1) : u2(pc + 1);
            translateldc(pc, op, index, pushed);
        } else if (op >= 0x15 && op <= 0x18) {
            static const char* names[] = {"iload", "lload", "fload", "dload"};
            int k = op - 0x15;
            loadstore(names[k], u1(pc + 1), k % 2 ? 2 : 1, jname + " " + std::to_string(u1(pc + 1)));
        } else if (op >= 0x1A && op <= 0x29) {
            static const char* names[] = {"iload", "lload", "fload", "dload"};
            int k = (op - 0x1A) / 4;
            loadstore(names[k], (op - 0x1A) % 4, k % 2 ? 2 : 1, jname);
        } else if (op >= 0x36 && op <= 0x39) {
            static const char* names[] = {"istore", "lstore", "fstore", "dstore"};
            int k = op - 0x36;
            loadstore(names[k], u1(pc + 1), k % 2 ? 2 : 1, jname + " " + std::to_string(u1(pc + 1)));
        } else if (op >= 0x3B && op <= 0x4A) {
            static const char* names[] = {"istore", "lstore", "fstore", "dstore"};
            int k = (op - 0x3B) / 4;
            loadstore(names[k], (op - 0x3B) % 4, k % 2 ? 2 : 1, jname);
        } else if (op == 0x57 || op == 0x58 || op == 0x59 || op == 0x5C) {
            if (prevwasout) refuse(pc, jname, "stack operations on the System.out reference are");
            if (op == 0x57) emit("pop2", "", "pop (4 bytes; this machine's pop takes 2)");
            else if (op == 0x58) {
                emit("pop2", "", "pop2 (8 bytes: twice the 4-byte pop2 here)");
                emit("pop2");
            } else emit(jname, "", jname);
        } else if (op >= 0x5A && op <= 0x5F && op != 0x5C) {
            if (pendingprints > 0) refuse(pc, jname, "stack shuffles inside a System.out.print/println argument are");
            emit(jname, "", jname);
        } else if ((op >= 0x60 && op <= 0x77) || (op >= 0x7E && op <= 0x83) || (op >= 0x85 && op <= 0x90) ||
                   (op >= 0x94 && op <= 0x98)) {
            emit(jname, "", jname);
        } else if (op == 0x78 || op == 0x7A) {
            shiftcount(31, jname);
            emit(jname);
        } else if (op == 0x79 || op == 0x7B) {
            shiftcount(63, jname);
            emit(jname);
        } else if (op == 0x7C) {
            translateiushr();
        } else if (op == 0x7D) {
            translatelushr();
        } else if (op == 0x84) {
            iinc(u1(pc + 1), s1(pc + 2), "iinc " + std::to_string(u1(pc + 1)) + ", " + std::to_string(s1(pc + 2)));
        } else if (op == 0x91 || op == 0x93) {
            std::string bits = op == 0x91 ? "24" : "16";
            emit("sipush", bits, jname + " (shifted up and back down: the sign of the " + (op == 0x91 ? "byte" : "short") + " spreads)");
            emit("i2b");
            emit("ishl");
            emit("sipush", bits);
            emit("i2b");
            emit("ishr");
        } else if (op == 0x92) {
            emitconstant(0xFFFF, 4, "65535", "i2c (the low 16 bits)");
            emit("iand");
        } else if (op >= 0x99 && op <= 0x9E) {
            int to = pc + s2(pc + 1);
            bool aftercompare = !target && prevop >= 0x94 && prevop <= 0x98;
            if (aftercompare) {
                branch(jname, to, jname + " " + std::to_string(to));
            } else {
                static const char* icmp[] = {"if_icmpeq", "if_icmpne", "if_icmplt", "if_icmpge", "if_icmpgt", "if_icmple"};
                emit("iconst_0", "", jname + " " + std::to_string(to) + " (a compare with 0)");
                branch(icmp[op - 0x99], to);
            }
        } else if (op >= 0x9F && op <= 0xA4) {
            int to = pc + s2(pc + 1);
            branch(jname, to, jname + " " + std::to_string(to));
        } else if (op == 0xA7 || op == 0xC8) {
            int to = op == 0xA7 ? pc + s2(pc + 1) : int(pc + int64_t(s4(pc + 1)));
            branch("goto", to, jname + " " + std::to_string(to));
        } else if (op == 0xAA || op == 0xAB) {
            translateswitch(pc, op);
        } else if (op >= 0xAC && op <= 0xB1 && op != 0xB0) {
            emit("goto", label(pc), jname + (op == 0xB1 ? ": the program halts here" : ": the program halts, its result on top of the stack"));
        } else if (op == 0xB2) {
            std::string_view owner, name, type;
            cf.member(u2(pc + 1), owner, name, type);
            if (owner == "java/lang/System" && name == "out" && type == "Ljava/io/PrintStream;") {
                ++pendingprints;
                wasout = true;
                out.push_back(line(Out::comment, "getstatic System.out: not needed, the print instruction prints"));
            } else {
                refuse(pc, "getstatic " + safe(owner) + "." + safe(name), "fields are");
            }
        } else if (op == 0xB6) {
            translateinvoke(pc);
        } else if (op == 0xC4) {
            int inner = code[pc + 1];
            int index = u2(pc + 2);
            std::string note = "wide " + javaname(inner) + " " + std::to_string(index);
            if (inner >= 0x15 && inner <= 0x18) {
                static const char* names[] = {"iload", "lload", "fload", "dload"};
                loadstore(names[inner - 0x15], index, (inner - 0x15) % 2 ? 2 : 1, note);
            } else if (inner >= 0x36 && inner <= 0x39) {
                static const char* names[] = {"istore", "lstore", "fstore", "dstore"};
                loadstore(names[inner - 0x36], index, (inner - 0x36) % 2 ? 2 : 1, note);
            } else if (inner == 0x84) {
                iinc(index, s2(pc + 4), note + ", " + std::to_string(s2(pc + 4)));
            } else if (inner == 0xA9) {
                refuse(pc, note, "subroutines (jsr and ret) are");
            } else {
                refuse(pc, note, "objects and references are");
            }
        } else {
            refuseother(pc, op);
        }
        if (out.size() == before && !wasout && (out.empty() || out.back().kind != Out::comment))
            out.push_back(line(Out::comment, jname + ": nothing to do here"));
        prevop = op;
        prevconst = pushed;
        prevwasout = wasout;
    }

    void iinc(int slot, int c, const std::string& note) {
        int offset = local(slot, 1);
        bool wide = offset > 255 || c < -128 || c > 127;
        emit(wide ? "wide iinc" : "iinc", std::to_string(offset) + " " + std::to_string(c), note);
    }

    void translateldc(int pc, int op, int index, std::optional<int64_t>& pushed) {
        std::string jname = javaname(op);
        if (index == 0 || index >= int(cf.pool.size()) || cf.pool[index].tag == 0)
            malformed(pc, jname + " refers to constant " + std::to_string(index) + ", which does not exist");
        const Constant& k = cf.pool[index];
        bool wide = op == 0x14;
        if ((k.tag == Long || k.tag == Double) != wide)
            malformed(pc, jname + " of a constant of the wrong size");
        std::string note;
        switch (k.tag) {
            case Integer: {
                int32_t v = int32_t(uint32_t(k.bits));
                note = std::to_string(v);
                emitconstant(k.bits, 4, note, jname + " " + note);
                pushed = v;
                return;
            }
            case Float:
                note = floattext(std::bit_cast<float>(uint32_t(k.bits))) + "f";
                emitconstant(k.bits, 4, note, jname + " " + note);
                return;
            case Long:
                note = std::to_string(int64_t(k.bits)) + "L";
                emitconstant(k.bits, 8, note, jname + " " + note);
                return;
            case Double:
                note = doubletext(std::bit_cast<double>(k.bits));
                emitconstant(k.bits, 8, note, jname + " " + note);
                return;
            case String: {
                std::string_view text = cf.utf8at(k.a);
                std::string shown = jname + " \"" + safe(text, 60) + "\"";
                int next = pc + length[pc];
                std::string_view owner, name, type;
                bool printed = next < int(code.size()) && !targets.count(next) && code[next] == 0xB6 &&
                               pendingprints > 0 && cf.member(u2(next + 1), owner, name, type) &&
                               owner == "java/io/PrintStream" && (name == "println" || name == "print") &&
                               type == "(Ljava/lang/String;)V";
                if (!printed) refuse(pc, shown, "strings other than a constant printed by System.out.print/println are");
                std::vector<uint16_t> units;
                if (!decodeutf8(text, units)) malformed(pc, "a string constant that is not modified UTF-8");
                pendingstring = units;
                out.push_back(line(Out::comment, shown + ": printed character by character below"));
                return;
            }
            default: refuse(pc, jname, "class, method type, method handle and dynamic constants are");
        }
    }

    void translateinvoke(int pc) {
        std::string_view owner, name, type;
        if (!cf.member(u2(pc + 1), owner, name, type)) malformed(pc, "invokevirtual of something that is no method");
        std::string shown = "invokevirtual " + safe(owner) + "." + safe(name) + safe(type);
        if (owner != "java/io/PrintStream" || (name != "println" && name != "print"))
            refuse(pc, shown, "calls to other methods are");
        if (pendingprints == 0) refuse(pc, shown, "printing to anything but System.out is");
        bool newline = name == "println";
        std::string note = "invokevirtual PrintStream." + std::string(name) + safe(type);
        char kind = type.size() == 4 && type[0] == '(' && type[2] == ')' && type[3] == 'V' ? type[1] : 0;
        if (type == "()V") {
            out.push_back(line(Out::comment, note + ": the newline has no print here"));
        } else if (type == "(Ljava/lang/String;)V") {
            if (!pendingstring) refuse(pc, shown, "printing strings other than constants is");
            const std::vector<uint16_t>& units = *pendingstring;
            if (units.empty()) out.push_back(line(Out::comment, note + ": an empty string prints nothing"));
            for (size_t i = 0; i < units.size(); ++i) {
                uint16_t u = units[i];
                std::string c = u >= 0x20 && u < 0x7F && u != '\'' && u != '\\' ? std::string("'") + char(u) + "'" : std::to_string(u);
                pushint(u, i == 0 ? note + ": one print for each character" : "");
                if (!out.back().note.empty()) out.back().note += ' ';
                out.back().note += "(" + c + ")";
                emitprint('S', 0, newline && i + 1 == units.size(), "");
            }
            pendingstring.reset();
        } else if (kind && std::strchr("ICZF", kind)) {
            emitprint(kind, 0, newline, note);
        } else if (kind == 'J' || kind == 'D') {
            emitprint(kind, 1, false, note + ": the high half");
            emitprint(kind, 2, newline, "and the low half");
        } else {
            refuse(pc, shown, "printing objects and arrays is");
        }
        --pendingprints;
    }

    void translateiushr() {
        if (prevconst && *prevconst >= 0 && *prevconst <= 31) {
            int c = int(*prevconst);
            emit("i2b", "", "iushr by " + std::to_string(c) + ": the machine's shift right copies the sign,");
            emit("ishr");
            if (c > 0) {
                pushint(int64_t((uint64_t(1) << (32 - c)) - 1), "so the bits it copied in are masked off");
                emit("iand");
            }
            return;
        }
        // x >>> n is (x >> n) & ~(-1 << (32 - n)); a shift by 32 gives 0 here,
        // which makes n = 0 come out right too.
        emit("sipush", "31", "iushr: the count masked to 5 bits;");
        emit("iand");
        emit("dup_x1", "", "x >>> n is (x >> n) & ~(-1 << (32 - n))");
        emit("i2b");
        emit("ishr");
        emit("swap");
        emit("sipush", "32");
        emit("swap");
        emit("isub", "", "32 - n");
        emit("iconst_m1");
        emit("swap");
        emit("i2b");
        emit("ishl", "", "-1 << (32 - n)");
        emit("iconst_m1");
        emit("ixor");
        emit("iand");
    }

    void translatelushr() {
        if (prevconst && *prevconst >= 0 && *prevconst <= 63) {
            int c = int(*prevconst);
            emit("i2b", "", "lushr by " + std::to_string(c) + ": the machine's shift right copies the sign,");
            emit("lshr");
            if (c > 0) {
                uint64_t mask = (uint64_t(1) << (64 - c)) - 1;
                emitconstant(mask, 8, hex(mask, 16), "so the bits it copied in are masked off");
                emit("land");
            }
            return;
        }
        std::string s = std::to_string(scratch);
        auto local = [&](const char* name, const std::string& note = "") {
            emitlocal(name, scratch, note);
        };
        emit("sipush", "63", "lushr: the count masked to 6 bits, kept at " + s + ";");
        emit("iand");
        local("istore", "x >>> n is (x >> n) & ~(-1L << (64 - n))");
        local("iload");
        emit("i2b");
        emit("lshr");
        emit("iconst_m1");
        emit("i2l");
        emit("sipush", "64");
        local("iload");
        emit("isub");
        emit("i2b");
        emit("lshl", "", "-1L << (64 - n)");
        emit("iconst_m1");
        emit("i2l");
        emit("lxor");
        emit("land");
    }

    void translateswitch(int pc, int op) {
        int base = (pc + 4) & ~3;
        int def = pc + s4(base);
        std::vector<std::pair<int64_t, int>> cases;
        if (op == 0xAA) {
            int64_t low = s4(base + 4), high = s4(base + 8);
            for (int64_t k = low; k <= high; ++k) cases.push_back({k, pc + s4(base + 12 + int(k - low) * 4)});
        } else {
            int pairs = s4(base + 4);
            for (int i = 0; i < pairs; ++i) cases.push_back({s4(base + 8 + i * 8), pc + s4(base + 12 + i * 8)});
        }
        std::string note = op == 0xAA ? "tableswitch " + std::to_string(cases.empty() ? 0 : cases.front().first) +
                                            " to " + std::to_string(cases.empty() ? 0 : cases.back().first)
                                      : "lookupswitch, " + std::to_string(cases.size()) + " cases";
        emitlocal("istore", scratch, note + ": the key kept at " + std::to_string(scratch) + ", then compared case by case");
        for (auto [key, to] : cases) {
            if (to == def) continue;
            emitlocal("iload", scratch, "");
            pushint(key, "case " + std::to_string(key));
            emit("if_icmpeq", label(to));
        }
        emit("goto", label(def), "default");
    }

    [[noreturn]] void refuseother(int pc, int op) const {
        std::string j = javaname(op);
        if (op == 0xBA) {
            std::string name;
            const Constant* k = cf.entry(u2(pc + 1), InvokeDynamic);
            if (k)
                if (const Constant* nt = cf.entry(k->b, NameAndType)) name = cf.utf8at(nt->a);
            if (name == "makeConcatWithConstants" || name == "makeConcat")
                refuse(pc, j + " " + safe(name), "string concatenations are");
            refuse(pc, j + (name.empty() ? "" : " " + safe(name)), "invokedynamic (lambdas and the like) is");
        }
        if (op >= 0xB3 && op <= 0xB5) {
            std::string_view owner, name, type;
            cf.member(u2(pc + 1), owner, name, type);
            refuse(pc, j + " " + safe(owner) + "." + safe(name), "fields are");
        }
        if (op >= 0xB6 && op <= 0xB9) {
            std::string_view owner, name, type;
            cf.member(u2(pc + 1), owner, name, type);
            refuse(pc, j + " " + safe(owner) + "." + safe(name) + safe(type), "calls to other methods are");
        }
        if ((op >= 0x2E && op <= 0x35) || (op >= 0x4F && op <= 0x56) || (op >= 0xBC && op <= 0xBE) || op == 0xC5)
            refuse(pc, j, "arrays are");
        if (op == 0xBF) refuse(pc, j, "exceptions are");
        if (op == 0xC2 || op == 0xC3) refuse(pc, j, "synchronized blocks (monitors) are");
        if (op == 0xA8 || op == 0xA9 || op == 0xC9) refuse(pc, j, "subroutines (jsr and ret) are");
        if (op == 0xCA || op >= 0xFE) refuse(pc, j, "debugger and implementation opcodes are");
        refuse(pc, j, "objects and references are");
    }

    // ---- laying out and writing

    void finish(JavaTranslation& t) {
        // The pool: 4-byte constants first, then 8-byte ones.
        int offset = 0;
        for (int size : {4, 8})
            for (Const& c : pool)
                if (c.size == size) {
                    c.offset = offset;
                    offset += size;
                }
        int stackbytes = 4 * (m.maxstack + 4);
        if (offset + stackbytes > AREASIZE)
            fail("method " + safe(m.name) + " needs " + std::to_string(offset) + " bytes of constants and up to " +
                 std::to_string(stackbytes) + " of stack; the pool area holds " + std::to_string(AREASIZE));
        int address = 0;
        for (Out& o : out) {
            if (o.kind != Out::ins) continue;
            if (o.constant >= 0 && pool[o.constant].size == 4 && pool[o.constant].offset > 255) {
                o.text = "ldc_w";
                o.size = 3;
            }
            if (o.constant >= 0) o.operand = "K" + std::to_string(o.constant);
            if (o.print) {
                o.site.address = address;
                t.prints.push_back(o.site);
            }
            address += o.size;
        }
        if (address > CODESIZE)
            fail("method " + safe(m.name) + " takes " + std::to_string(address) +
                 " bytes of code on this machine; the code area holds " + std::to_string(CODESIZE));

        std::string s;
        s += "; " + safe(cf.thisclass) + "." + safe(m.name) + safe(m.descriptor) + ", translated from " +
             safe(options.classname.empty() ? filename : options.classname) + " by jvmstep-asm\n";
        s += "; Java local slot k is the variable at offset 4k (a long or double takes\n";
        s += "; two slots, its 8 bytes); offset " + std::to_string(scratch) + " is the translation's own.\n";
        s += "; Labels Lnn are the bytecode offsets that javap -c shows; beside each\n";
        s += "; translation is its Java instruction.\n";
        if (!params.empty()) {
            s += "; Parameters (they start 0; jvmstep-asm --arg N=VALUE sets one):";
            for (size_t i = 0; i < params.size(); ++i)
                s += std::string(i ? "," : "") + " " + std::to_string(i) + " at " + std::to_string(4 * params[i].slot);
            s += "\n";
        }
        s += "        .code\n";
        for (const Out& o : out) {
            switch (o.kind) {
                case Out::blank: s += "\n"; break;
                case Out::comment: s += "; " + o.text + "\n"; break;
                case Out::label: s += o.text + ":\n"; break;
                case Out::ins: {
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
                    s += line + " ; " + safe(pool[i].note) + "\n";
                }
        }
        if (!data.empty()) s += "\n; The parameters given\n        .locals\n" + data;

        Assembly a = assemble(s);
        if (!a.ok())
            throw Refusal{"internal error: the translation does not assemble: line " + std::to_string(a.errors[0].line) +
                          ": " + a.errors[0].message};
        for (const PrintSite& p : t.prints)
            if (a.image[p.address] != 0xB9) throw Refusal{"internal error: a print instruction is misplaced"};
        t.assembly = std::move(s);
        t.image = std::move(a.image);
    }
};

// Whether --method's text names the method: by its name, or its name and type.
bool named(const Method& m, std::string_view wanted) {
    if (wanted == m.name) return true;
    return wanted.size() == m.name.size() + m.descriptor.size() && wanted.substr(0, m.name.size()) == m.name &&
           wanted.substr(m.name.size()) == m.descriptor;
}

// Methods for a message: the first few of them, and how many more there are.
std::string methodlist(const std::vector<const Method*>& methods) {
    constexpr size_t SHOWN = 12;
    std::string list;
    for (size_t i = 0; i < methods.size() && i < SHOWN; ++i)
        list += (i ? ", " : "") + safe(methods[i]->name, 60) + safe(methods[i]->descriptor, 60);
    if (methods.size() > SHOWN) list += " and " + std::to_string(methods.size() - SHOWN) + " more";
    return list.empty() ? std::string("none") : list;
}

}  // namespace

bool isclassfile(std::span<const uint8_t> bytes) {
    // The size is tested first, so a file shorter than the mark is simply no class file.
    return bytes.size() >= 4 && bytes[0] == 0xCA && bytes[1] == 0xFE && bytes[2] == 0xBA && bytes[3] == 0xBE;
}

JavaTranslation translatejava(std::span<const uint8_t> classbytes, const JavaOptions& options) {
    JavaTranslation t;
    std::string file = options.classname.empty() ? "the class file" : safe(options.classname);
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
        if (!chosen) {
            t.error = file + ": there is no main method; choose one with --method NAME (static methods: " + names() + ")";
            return t;
        }
    } else {
        std::vector<const Method*> found;
        for (const Method& m : cf.methods)
            if (named(m, options.method)) found.push_back(&m);
        if (found.empty()) {
            t.error = file + ": there is no method " + safe(options.method) + " (static methods: " + names() + ")";
            return t;
        }
        if (found.size() > 1) {
            t.error = file + ": several methods are named " + safe(options.method) + " (" + methodlist(found) +
                      "); give one with its type, as in --method " + safe(found[0]->name) + safe(found[0]->descriptor);
            return t;
        }
        chosen = found[0];
        if (!isstatic(*chosen)) {
            t.error = file + ": " + safe(chosen->name) + " is not a static method; only static methods (" +
                      "no objects) can be translated";
            return t;
        }
    }
    if (!chosen->hascode) {
        t.error = file + ": " + safe(chosen->name) + " has no code (it is abstract or native)";
        return t;
    }
    return Translator(cf, *chosen, options).run();
}
