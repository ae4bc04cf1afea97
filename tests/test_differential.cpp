// Each step of generated programs against a reference model of the
// data-moving instructions written here, independently of the handlers: the
// constant pushes, the loads and stores (local variables and array elements),
// the stack moves, WIDE and the instructions that only report. The model
// works on a copy of the whole machine, one byte at a time in the order the
// instructions move them (so it settles overlaps of source and destination by
// itself), and says which bytes the step leaves where, where pc and sp end,
// what the report names, or which fault undoes the step. The machine must
// agree on all 15000 image bytes, pc, sp, wide and the report.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>

#include "testlib.h"

namespace {

// The model steps a copy of the machine's state.
using State = JVM::State;

struct Effect {
    bool modelled = true;
    State after;
    std::string mnemonic;  // what the report names
    int operand = -1;      // the one operand value shown, or -1 for none
    std::string fault;     // the fault text, empty when the step succeeds
};

struct ModelFault {
    std::string text;
};

// The model of one step on its own copy of the machine.
struct Model {
    State s;

    static int wrap(int address) { return address & 0xFFFF; }

    int fetch() {
        if (s.pc < 0 || s.pc >= IMAGESIZE)
            throw ModelFault{"The program counter is outside memory: nothing was changed."};
        return s.image[s.pc++];
    }
    void push(uint8_t byte) {
        if (s.sp <= 0) throw ModelFault{"Stack overflow: nothing was changed."};
        s.image[--s.sp] = byte;
    }
    uint8_t pop() {
        if (s.sp >= IMAGESIZE) throw ModelFault{"Stack underflow: nothing was changed."};
        return s.image[s.sp++];
    }
    // The first byte of a range of n at a 16-bit address, which must lie in
    // the image as a whole.
    int range(int address, int n) {
        int first = wrap(address);
        if (first + n > IMAGESIZE)
            throw ModelFault{"Address " + std::to_string(first < IMAGESIZE ? IMAGESIZE : first) +
                             " is outside memory: nothing was changed."};
        return first;
    }
    // n bytes from the image onto the stack: last byte first, each read just
    // before it is written.
    void pushfrom(int first, int n) {
        for (int i = n - 1; i >= 0; --i) push(s.image[first + i]);
    }
    // n bytes off the stack into the image: the top byte to the lowest address,
    // each written before the next is read.
    void popto(int first, int n) {
        for (int i = 0; i < n; ++i) {
            uint8_t b = pop();
            s.image[first + i] = b;
        }
    }
    int index(bool widened) {
        int i = fetch();
        if (widened && s.wide) {
            s.wide = 0;
            i = i * 256 + fetch();
        }
        return i;
    }
};


Effect reference(const State& before) {
    Effect out;
    Model m{before};
    const int address = before.pc;
    const int op = address >= 0 && address < IMAGESIZE ? before.image[address] : -1;
    auto named = [&](const char* name) { out.mnemonic = name; };
    try {
        m.fetch();
        if (op == 0x00) {
            named("NOP");
        } else if (op == 0x01) {
            named("ACONST_NULL");
            m.push(0), m.push(0);
        } else if (op >= 0x02 && op <= 0x08) {
            static const char* names[] = {"ICONST_m1", "ICONST_0", "ICONST_1", "ICONST_2",
                                          "ICONST_3", "ICONST_4", "ICONST_5"};
            named(names[op - 0x02]);
            int v = op - 0x03;
            for (int i = 0; i < 4; ++i) m.push(static_cast<uint8_t>(v >> (8 * i)));
        } else if (op == 0x09 || op == 0x0A) {
            named(op == 0x09 ? "LCONST_0" : "LCONST_1");
            m.push(static_cast<uint8_t>(op - 0x09));
            for (int i = 0; i < 7; ++i) m.push(0);
        } else if (op >= 0x0B && op <= 0x0D) {
            static const char* names[] = {"FCONST_0", "FCONST_1", "FCONST_2"};
            static const uint8_t high[] = {0x00, 0x3F, 0x40}, next[] = {0x00, 0x80, 0x00};
            named(names[op - 0x0B]);
            m.push(0), m.push(0), m.push(next[op - 0x0B]), m.push(high[op - 0x0B]);
        } else if (op == 0x0E || op == 0x0F) {
            named(op == 0x0E ? "DCONST_0" : "DCONST_1");
            for (int i = 0; i < 6; ++i) m.push(0);
            m.push(op == 0x0E ? 0x00 : 0xF0);
            m.push(op == 0x0E ? 0x00 : 0x3F);
        } else if (op == 0x10) {
            named("BIPUSH");
            uint8_t b = static_cast<uint8_t>(m.fetch());
            m.push(b);
            m.push(b & 0x80 ? 0xFF : 0x00);
        } else if (op == 0x11) {
            named("SIPUSH");
            uint8_t b1 = static_cast<uint8_t>(m.fetch()), b2 = static_cast<uint8_t>(m.fetch());
            uint8_t sign = b1 & 0x80 ? 0xFF : 0x00;
            m.push(b2), m.push(b1), m.push(sign), m.push(sign);
        } else if (op >= 0x12 && op <= 0x14) {
            named(op == 0x12 ? "LDC" : op == 0x13 ? "LDC_W" : "LDC2_W");
            int i = m.fetch();
            if (op != 0x12) i = i * 256 + m.fetch();
            out.operand = i;
            int n = op == 0x14 ? 8 : 4;
            m.pushfrom(m.range(POOLBASE + i, n), n);
        } else if (op >= 0x15 && op <= 0x19) {
            static const char* names[] = {"ILOAD", "LLOAD", "ILOAD", "LLOAD", "ALOAD"};
            static const int sizes[] = {4, 8, 4, 8, 2};
            named(names[op - 0x15]);
            int i = m.index(true);
            out.operand = i;
            int n = sizes[op - 0x15];
            m.pushfrom(m.range(LOCALBASE + i, n), n);
        } else if (op >= 0x1A && op <= 0x2D) {
            // _0 .. _3 loads: ILOAD 1A-1D, LLOAD 1E-21, FLOAD 22-25, DLOAD 26-29, ALOAD 2A-2D
            static const char* kinds[] = {"ILOAD", "LLOAD", "ILOAD", "LLOAD", "ALOAD"};
            static const int sizes[] = {4, 8, 4, 8, 2};
            static std::string names[20];
            int group = (op - 0x1A) / 4, k = (op - 0x1A) % 4;
            names[op - 0x1A] = std::string(kinds[group]) + "_" + std::to_string(k);
            named(names[op - 0x1A].c_str());
            m.pushfrom(m.range(LOCALBASE + k, sizes[group]), sizes[group]);
        } else if (op >= 0x2E && op <= 0x35) {
            // IALOAD 2E, LALOAD 2F, FALOAD 30, DALOAD 31, AALOAD 32, BALOAD 33, CALOAD 34, SALOAD 35
            static const char* names[] = {"IALOAD", "LALOAD", "IALOAD", "LALOAD", "AALOAD", "BALOAD", "AALOAD", "AALOAD"};
            static const int sizes[] = {4, 8, 4, 8, 2, 1, 2, 2};
            named(names[op - 0x2E]);
            int i = m.pop();
            int hi = m.pop(), lo = m.pop();
            int n = sizes[op - 0x2E];
            m.pushfrom(m.range(LOCALBASE + hi * 256 + lo + i, n), n);
        } else if (op >= 0x36 && op <= 0x3A) {
            static const char* names[] = {"ISTORE", "LSTORE", "ISTORE", "LSTORE", "ASTORE"};
            static const int sizes[] = {4, 8, 4, 8, 2};
            named(names[op - 0x36]);
            int i = m.index(true);
            out.operand = i;
            int n = sizes[op - 0x36];
            m.popto(m.range(LOCALBASE + i, n), n);
        } else if (op >= 0x3B && op <= 0x4E) {
            static const char* kinds[] = {"ISTORE", "LSTORE", "ISTORE", "LSTORE", "ASTORE"};
            static const int sizes[] = {4, 8, 4, 8, 2};
            static std::string names[20];
            int group = (op - 0x3B) / 4, k = (op - 0x3B) % 4;
            names[op - 0x3B] = std::string(kinds[group]) + "_" + std::to_string(k);
            named(names[op - 0x3B].c_str());
            m.popto(m.range(LOCALBASE + k, sizes[group]), sizes[group]);
        } else if (op >= 0x4F && op <= 0x56) {
            static const char* names[] = {"IASTORE", "LASTORE", "IASTORE", "LASTORE", "AASTORE", "BASTORE", "AASTORE", "AASTORE"};
            static const int sizes[] = {4, 8, 4, 8, 2, 1, 2, 2};
            named(names[op - 0x4F]);
            int n = sizes[op - 0x4F];
            uint8_t value[8];
            for (int j = 0; j < n; ++j) value[j] = m.pop();
            int i = m.pop();
            int hi = m.pop(), lo = m.pop();
            int first = m.range(LOCALBASE + hi * 256 + lo + i, n);
            for (int j = 0; j < n; ++j) m.s.image[first + j] = value[j];
        } else if (op == 0x57 || op == 0x58) {
            named(op == 0x57 ? "POP" : "POP2");
            for (int j = 0; j < (op == 0x57 ? 2 : 4); ++j) m.pop();
        } else if (op >= 0x59 && op <= 0x5F) {
            // groups of four bytes from the top: a b c d; the result, top first
            struct Move { const char* name; int taken; const char* result; };
            static const Move moves[] = {{"DUP", 1, "aa"},         {"DUP_X1", 2, "aba"},  {"DUP_X2", 3, "abca"},
                                         {"DUP2", 2, "abab"},      {"DUP2_X1", 3, "abcab"},
                                         {"DUP2_X2", 4, "abcdab"}, {"SWAP", 2, "ba"}};
            const Move& mv = moves[op - 0x59];
            named(mv.name);
            uint8_t groups[4][4];
            for (int g = 0; g < mv.taken; ++g)
                for (int j = 0; j < 4; ++j) groups[g][j] = m.pop();
            for (int g = static_cast<int>(std::strlen(mv.result)) - 1; g >= 0; --g)
                for (int j = 3; j >= 0; --j) m.push(groups[mv.result[g] - 'a'][j]);
        } else if (op == 0xC4) {
            named("WIDE");
            if (m.s.pc < 0 || m.s.pc >= IMAGESIZE)
                throw ModelFault{"The program counter is outside memory: nothing was changed."};
            int next = m.s.image[m.s.pc];
            if ((next >= 0x15 && next <= 0x19) || (next >= 0x36 && next <= 0x3A) || next == 0x84) m.s.wide = 1;
        } else if ((op >= 0xAC && op <= 0xC3 && op != 0xB9) || op == 0xC5 || (op >= 0xC8 && op <= 0xCA) ||
                   op >= 0xFE) {
            named("UNDER CONSTRUCTION");
        } else if (op >= 0xCB && op <= 0xFD) {
            named("4ANOTHERPROCESSORS");
        } else {
            out.modelled = false;
        }
        out.after = m.s;
    } catch (const ModelFault& f) {
        out.after = before;
        out.fault = f.text;
        out.operand = -1;
    }
    return out;
}

// Opcodes the model covers, for generating programs.
std::vector<uint8_t> modelledopcodes() {
    std::vector<uint8_t> ops;
    for (int op = 0; op <= 0x5F; ++op) ops.push_back(static_cast<uint8_t>(op));
    for (int i = 0; i < 4; ++i) ops.push_back(0xC4);  // WIDE
    ops.push_back(0xB6);
    ops.push_back(0xCB);
    return ops;
}

struct Generator {
    std::mt19937 random;
    std::vector<uint8_t> ops = modelledopcodes();
    explicit Generator(unsigned seed) : random(seed) {}
    int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    uint8_t byte() { return static_cast<uint8_t>(uniform(0, 255)); }
    bool chance(int percent) { return uniform(0, 99) < percent; }

    // A start: random bytes everywhere, pc and sp near the edges now and then.
    void start(JVM& machine) {
        for (int i = 0; i < IMAGESIZE; ++i) machine.loadedfile[i] = byte();
        int where = uniform(0, 9);
        machine.pc = static_cast<int16_t>(where < 7 ? uniform(0, 4000) : where < 9 ? uniform(14960, 14999) : uniform(-3, 15003));
        int deep = uniform(0, 9);
        machine.sp = static_cast<int16_t>(deep < 4 ? uniform(14980, 15000) : deep < 6 ? uniform(0, 24) : uniform(25, 14979));
        machine.wide = 0;
    }

    // The instruction at pc, with operands chosen to reach the edges of the
    // image and the bytes around sp now and then.
    void instruction(JVM& machine) {
        const int pc = machine.pc;
        if (pc < 0 || pc >= IMAGESIZE) return;
        uint8_t op = ops[static_cast<size_t>(uniform(0, static_cast<int>(ops.size()) - 1))];
        if (machine.wide && chance(80)) op = static_cast<uint8_t>(chance(50) ? uniform(0x15, 0x19) : uniform(0x36, 0x3A));
        machine.loadedfile[pc] = op;
        auto put = [&](int offset, uint8_t b) {
            if (pc + offset < IMAGESIZE) machine.loadedfile[pc + offset] = b;
        };
        auto put16 = [&](int offset, int v) { put(offset, static_cast<uint8_t>(v >> 8)), put(offset + 1, static_cast<uint8_t>(v)); };
        const int sp = machine.sp;
        // a 16-bit offset from base that lands near sp, near the end or past it
        auto aim = [&](int base) {
            switch (uniform(0, 3)) {
                case 0: return (sp - base + uniform(-10, 10)) & 0xFFFF;
                case 1: return (IMAGESIZE - base + uniform(-10, 2)) & 0xFFFF;
                case 2: return (0x10000 - base + uniform(-3, 3)) & 0xFFFF;
                default: return uniform(0, 0xFFFF);
            }
        };
        if (op == 0xC4 && chance(70))  // WIDE, mostly before one of the instructions it widens
            put(1, static_cast<uint8_t>(chance(50) ? uniform(0x15, 0x19) : uniform(0x36, 0x3A)));
        if ((op == 0x13 || op == 0x14) && chance(70)) put16(1, aim(POOLBASE));
        if (op == 0x12 && chance(50) && sp >= POOLBASE) put(1, static_cast<uint8_t>(std::clamp(sp - POOLBASE + uniform(-6, 2), 0, 255)));
        if (((op >= 0x15 && op <= 0x19) || (op >= 0x36 && op <= 0x3A)) && machine.wide && chance(70))
            put16(1, aim(LOCALBASE));
        // array instructions: aim the element at sp or the end through the reference and index on the stack
        if (((op >= 0x2E && op <= 0x35) || (op >= 0x4F && op <= 0x56)) && chance(60)) {
            int n = op >= 0x4F ? (op == 0x50 || op == 0x52 ? 8 : op == 0x54 ? 1 : op == 0x4F || op == 0x51 ? 4 : 2) : 0;
            int at = sp + n;  // the index byte, then the reference
            if (at + 3 <= IMAGESIZE) {
                int index = uniform(0, 255);
                int ref = (aim(LOCALBASE) - index) & 0xFFFF;
                machine.loadedfile[at] = static_cast<uint8_t>(index);
                machine.loadedfile[at + 1] = static_cast<uint8_t>(ref >> 8);
                machine.loadedfile[at + 2] = static_cast<uint8_t>(ref);
            }
        }
    }
};

State capture(const JVM& machine) {
    State s;
    machine.save(s);
    return s;
}

// The first difference between the machine and the model, or "".
std::string compare(const JVM& machine, const Effect& expected) {
    const State& e = expected.after;
    if (machine.pc != static_cast<int16_t>(e.pc)) return "pc " + std::to_string(machine.pc) + ", expected " + std::to_string(e.pc);
    if (machine.sp != e.sp) return "sp " + std::to_string(machine.sp) + ", expected " + std::to_string(e.sp);
    if (machine.wide != e.wide) return "wide " + std::to_string(machine.wide) + ", expected " + std::to_string(e.wide);
    if (std::memcmp(machine.loadedfile, e.image, IMAGESIZE) != 0)
        for (int i = 0; i < IMAGESIZE; ++i)
            if (machine.loadedfile[i] != e.image[i])
                return "byte " + std::to_string(i) + " is " + hexof({machine.loadedfile[i]}) + ", expected " +
                       hexof({e.image[i]});
    const JVM::Report& r = machine.lastreport;
    const std::string message = r.message ? r.message : "";
    const std::string mnemonic = r.mnemonic ? r.mnemonic : "";
    if (!expected.fault.empty()) {
        if (message != expected.fault) return "report \"" + message + "\", expected the fault \"" + expected.fault + "\"";
        if (mnemonic != expected.mnemonic) return "fault named \"" + mnemonic + "\", expected \"" + expected.mnemonic + "\"";
        return "";
    }
    if (mnemonic != expected.mnemonic) return "report \"" + mnemonic + "\", expected \"" + expected.mnemonic + "\"";
    if (message.find("nothing was changed") != std::string::npos) return "a fault \"" + message + "\", expected none";
    int operand = r.count == 1 ? static_cast<uint16_t>(r.operands[0]) : -1;
    if (operand != expected.operand)
        return "operand " + std::to_string(operand) + ", expected " + std::to_string(expected.operand);
    return "";
}

std::string kind(const std::string& fault) {
    if (fault.rfind("Stack underflow", 0) == 0) return "underflow";
    if (fault.rfind("Stack overflow", 0) == 0) return "overflow";
    if (fault.rfind("The program counter", 0) == 0) return "pc";
    return fault.rfind("Address 15000 ", 0) == 0 ? "address 15000" : "address past 15000";
}

}  // namespace

// The model itself against the machine's documented cases, so that an error
// shared by the model and a handler does not pass unseen.
TEST(Differential, TheModelKnowsTheDocumentedCases) {
    struct Poke { int address; Bytes bytes; };
    struct Case {
        const char* what;
        int pc, sp, wide;
        std::vector<Poke> pokes;
        const char* fault;      // "" when the step succeeds
        int at;                 // where the bytes below are expected afterwards
        const char* bytes;
        int sp_after, pc_after, wide_after, operand;
    };
    const Case cases[] = {
        {"LDC_W FF FF reads 9999 .. 10002", 0, IMAGESIZE, 0, {{0, hex("13 FF FF")}, {9999, hex("10 11 12 13 14")}},
         "", 14996, "10 11 12 13", 14996, 3, 0, 0xFFFF},
        {"LDC_W 13 86 reads 14998 .. 15001", 0, IMAGESIZE, 0, {{0, hex("13 13 86")}},
         "Address 15000 is outside memory: nothing was changed.", 0, "13 13 86", IMAGESIZE, 0, 0, -1},
        {"LDC2_W C3 50 starts at 60000", 0, IMAGESIZE, 0, {{0, hex("14 C3 50")}},
         "Address 60000 is outside memory: nothing was changed.", 0, "14", IMAGESIZE, 0, 0, -1},
        {"POP on the empty stack", 0, IMAGESIZE, 0, {{0, hex("57")}},
         "Stack underflow: nothing was changed.", 0, "57", IMAGESIZE, 0, 0, -1},
        {"ICONST_1 with 3 bytes of room", 0, 3, 0, {{0, hex("04")}},
         "Stack overflow: nothing was changed.", 0, "04 00 00", 3, 0, 0, -1},
        {"ICONST_1 with 4 bytes of room", 0, 4, 0, {{0, hex("04")}}, "", 0, "00 00 00 01", 0, 1, 0, -1},
        {"BIPUSH whose operand would be at 15000", 14999, IMAGESIZE, 0, {{14999, hex("10")}},
         "The program counter is outside memory: nothing was changed.", 14999, "10", IMAGESIZE, 14999, 0, -1},
        {"IASTORE of 11 22 33 44 at 5000 + 0x10 + 5", 0, IMAGESIZE - 7, 0, {{0, hex("4F")}, {IMAGESIZE - 7, hex("11 22 33 44 05 00 10")}},
         "", 5021, "11 22 33 44", IMAGESIZE, 1, 0, -1},
        {"BALOAD with reference FF FF and index 01 reads 5000", 0, IMAGESIZE - 3, 0, {{0, hex("33")}, {IMAGESIZE - 3, hex("01 FF FF")}, {5000, hex("77")}},
         "", IMAGESIZE - 1, "77", IMAGESIZE - 1, 1, 0, -1},
        {"DUP2_X2 on a b c d", 0, IMAGESIZE - 16, 0, {{0, hex("5E")}, {IMAGESIZE - 16, hex("A0A0A0A0 A1A1A1A1 A2A2A2A2 A3A3A3A3")}},
         "", IMAGESIZE - 24, "A0A0A0A0 A1A1A1A1 A2A2A2A2 A3A3A3A3 A0A0A0A0 A1A1A1A1", IMAGESIZE - 24, 1, 0, -1},
        {"WIDE before ILOAD sets wide", 0, IMAGESIZE, 0, {{0, hex("C4 15 01 02")}}, "", 0, "C4", IMAGESIZE, 1, 1, -1},
        {"ILOAD 01 02 after WIDE reads 5258", 1, IMAGESIZE, 1, {{0, hex("C4 15 01 02")}, {5258, hex("DE AD BE EF")}},
         "", 14996, "DE AD BE EF", 14996, 4, 0, 0x102},
        // pushed from the last byte to the first, each read just before it is written
        {"ILOAD from bytes that are being pushed over", 1, 9002, 1, {{0, hex("C4 15 0F A0")}, {9000, hex("01 02 03 04")}},
         "", 8998, "03 04 03 04 03 04", 8998, 4, 0, 0xFA0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        State s{};
        for (const Poke& p : c.pokes) std::memcpy(s.image + p.address, p.bytes.data(), p.bytes.size());
        s.pc = c.pc;
        s.sp = c.sp;
        s.wide = c.wide;
        const Effect e = reference(s);
        EXPECT_EQ(e.fault, c.fault);
        Bytes expected = hex(c.bytes);
        EXPECT_EQ(hexof(Bytes(e.after.image + c.at, e.after.image + c.at + expected.size())), hexof(expected));
        EXPECT_EQ(e.after.sp, c.sp_after);
        EXPECT_EQ(e.after.pc, c.pc_after);
        EXPECT_EQ(e.after.wide, c.wide_after);
        EXPECT_EQ(e.operand, c.operand);
    }
}

TEST(Differential, EveryStepOfGeneratedProgramsMatchesTheModel) {
    Rig b;
    JVM& machine = b.m();
    int modelled = 0;
    std::map<std::string, int> seen;  // faults by kind, and widened steps
    for (unsigned program = 0; program < 600; ++program) {
        Generator g(program);
        g.start(machine);
        for (int step = 0; step < 40; ++step) {
            g.instruction(machine);
            const State before = capture(machine);
            const Effect expected = reference(before);
            if (!expected.modelled) break;
            b.step();
            std::string difference = compare(machine, expected);
            if (!difference.empty()) {
                const int pc = before.pc;
                Bytes code;
                for (int i = 0; i < 8 && pc >= 0 && pc + i < IMAGESIZE; ++i) code.push_back(before.image[pc + i]);
                ADD_FAILURE() << "program " << program << ", step " << step << " at pc " << pc << " (bytes "
                              << hexof(code) << "), sp " << before.sp << ", wide " << int(before.wide) << ": "
                              << difference;
                return;
            }
            ++modelled;
            if (!expected.fault.empty()) ++seen[kind(expected.fault)];
            else if (before.wide && !expected.after.wide) ++seen["widened"];
        }
    }
    // The generated programs reach what matters: many steps, faults of every
    // kind among them, and two-byte indexes after WIDE.
    EXPECT_GT(modelled, 10000);
    for (const char* k : {"underflow", "overflow", "pc", "address 15000", "address past 15000", "widened"})
        EXPECT_GT(seen[k], 20) << k;
}
