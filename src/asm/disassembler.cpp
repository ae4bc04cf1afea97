// The disassembler; see disassembler.h.
//
// The code area (0 to 4999) is decoded as instructions from address 0 up to
// its last byte that is not zero, with the operand layouts of the opcode table
// (opcodes.h). Wherever an instruction would not assemble back to the same
// bytes, its first byte is written as .byte instead and decoding goes on at
// the next byte: an opcode the instruction set does not have, a switch whose
// skipped bytes are not 0, an instruction whose operands would run past the
// code area, and a wide whose widened instruction would (a lone wide before
// such an instruction would widen it when reassembled; .byte does not). A run
// of 16 or more zero bytes is left out with .org, since bytes nothing writes
// are 0 anyway. Branch, jsr and switch targets that are the start of a
// listed statement get a label (L and the address); other targets stay
// numbers. The local variable and pool areas are listed as rows of 16 .byte
// values, aligned to the start of the area, leaving out the rows that are all
// zero.
#include "disassembler.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "jvm.h"
#include "disasm.h"
#include "opcodes.h"

namespace {

constexpr int CODEEND = LOCALBASE;
constexpr int ZERORUN = 16;

struct Item {
    enum Kind { instruction, byte, skip } kind;
    int address;
    int size;        // bytes covered (for skip: the zero bytes left out)
    bool wide = false;  // "wide X" on one line
};


// A line of the listing, built in place.
struct Line {
    char text[160];
    int n = 0;
    void put(char c) { text[n++] = c; }
    void put(const char* s) {
        while (*s) text[n++] = *s++;
    }
    void number(long value) {
        char digits[24];
        int k = 0;
        bool negative = value < 0;
        unsigned long magnitude = negative ? 0ul - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
        do digits[k++] = static_cast<char>('0' + magnitude % 10);
        while (magnitude /= 10);
        if (negative) put('-');
        while (k > 0) put(digits[--k]);
    }
    void hex2(uint8_t b) {
        static const char digits[] = "0123456789ABCDEF";
        put(digits[b >> 4]);
        put(digits[b & 15]);
    }
    void byte(uint8_t b) {
        put("0x");
        hex2(b);
    }
    void column(int c) {
        if (n >= c) put(' ');
        while (n < c) put(' ');
    }
};

class Disassembler {
public:
    explicit Disassembler(const uint8_t* image)
        : image(image), starts(IMAGESIZE, 0), labeled(IMAGESIZE, 0) {}

    std::string run() {
        out.reserve(1 << 16);
        out += "; A jvmstep memory image, disassembled: assemble it to get the same " + std::to_string(IMAGESIZE) +
               " bytes.\n";
        decode();
        for (const Item& item : items) collecttargets(item);
        if (!items.empty()) out += "        .code\n";
        for (const Item& item : items) print(item);
        data(LOCALBASE, POOLBASE, ".locals");
        data(POOLBASE, IMAGESIZE, ".pool");
        return std::move(out);
    }

private:
    const uint8_t* image;
    std::vector<Item> items;
    std::vector<char> starts;   // addresses where a listed statement starts
    std::vector<char> labeled;  // those of them that a target names
    std::string out;

    void decode() {
        int last = CODEEND - 1;
        while (last >= 0 && image[last] == 0) --last;
        int a = 0;
        while (a <= last) {
            if (image[a] == 0) {
                int run = 0;
                while (a + run < CODEEND && image[a + run] == 0) ++run;
                if (run >= ZERORUN) {
                    add({Item::skip, a, run});
                    a += run;
                    continue;
                }
            }
            Item item = decodeat(a);
            add(item);
            a += item.size;
        }
    }

    void add(Item item) {
        starts[static_cast<size_t>(item.address)] = 1;
        items.push_back(item);
    }

    Item decodeat(int a) {
        uint8_t op = image[a];
        Item fallback{Item::byte, a, 1};
        if (!opcodes[op].name) return fallback;
        if (op == OP_WIDE && a + 1 < CODEEND && opcodes[image[a + 1]].widens) {
            int size = 2 + operandbytes(image[a + 1], true);
            if (a + size > CODEEND) return fallback;
            return {Item::instruction, a, size, true};
        }
        int size = 1 + operandbytes(op, false);
        if (a + size > CODEEND) return fallback;
        Operands kind = opcodes[op].operands;
        if (kind == Operands::tableswitch && image[a + 1] != 0) return fallback;
        if (kind == Operands::lookupswitch && (image[a + 1] != 0 || image[a + 8] != 0)) return fallback;
        return {Item::instruction, a, size};
    }

    void target(int address) {
        if (address < IMAGESIZE && starts[static_cast<size_t>(address)]) labeled[static_cast<size_t>(address)] = 1;
    }

    // The instruction of an item, decoded: after a wide prefix, the one it widens.
    Instruction decoded(const Item& item) const {
        return item.wide ? decodeinstruction(image, item.address + 1, true)
                         : decodeinstruction(image, item.address, false);
    }

    void collecttargets(const Item& item) {
        if (item.kind != Item::instruction) return;
        const Instruction in = decoded(item);
        for (int i = 0; i < in.count; ++i)
            if (in.isaddress[i]) target(in.operands[i]);
    }

    bool islabeled(int address) const { return address < IMAGESIZE && labeled[static_cast<size_t>(address)]; }

    void address(Line& l, int value) const {
        l.put(' ');
        if (islabeled(value)) l.put('L');
        l.number(value);
    }

    void operand(Line& l, long value) const {
        l.put(' ');
        l.number(value);
    }

    // The statement of an instruction item.
    void statement(Line& l, const Item& item) const {
        const Instruction in = decoded(item);
        if (item.wide) l.put("wide ");
        l.put(opcodes[in.opcode].name);
        for (int i = 0; i < in.count; ++i) {
            if (in.isaddress[i]) address(l, in.operands[i]);
            else operand(l, in.operands[i]);
        }
    }

    // The label column: "L12:" and blanks up to column 9.
    void label(Line& l, int address) const {
        if (islabeled(address)) {
            l.put('L');
            l.number(address);
            l.put(':');
        }
        l.column(8);
    }

    void emit(const Line& l) {
        out.append(l.text, static_cast<size_t>(l.n));
        out += '\n';
    }

    void print(const Item& item) {
        Line l;
        if (item.kind == Item::skip) {
            if (islabeled(item.address)) {
                label(l, item.address);
                emit(l);
                l.n = 0;
            }
            l.column(8);
            l.put(".org ");
            l.number(item.address + item.size);
            l.column(40);
            l.put("; ");
            l.number(item.size);
            l.put(" zero bytes");
            emit(l);
            return;
        }
        label(l, item.address);
        uint8_t op = image[item.address];
        if (item.kind == Item::byte) {
            l.put(".byte ");
            l.byte(op);
        } else {
            statement(l, item);
        }
        l.column(40);
        l.put("; ");
        l.number(item.address);
        l.put(':');
        for (int i = 0; i < item.size; ++i) {
            l.put(' ');
            l.hex2(image[item.address + i]);
        }
        if (item.kind == Item::byte && !opcodes[op].name) l.put(" (no instruction)");
        if (item.kind == Item::instruction && !item.wide && opcodes[op].name && !opcodes[op].implemented)
            l.put(" (not implemented here)");
        emit(l);
    }

    void data(int from, int to, const char* name) {
        bool header = false;
        int next = -1;  // where the last row listed ended
        for (int row = from; row < to; row += 16) {
            int end = row + 16 < to ? row + 16 : to;
            bool any = false;
            for (int a = row; a < end; ++a) any = any || image[a] != 0;
            if (!any) continue;
            Line l;
            if (!header) {
                out += "\n";
                l.column(8);
                l.put(name);
                emit(l);
                header = true;
            }
            if (row != next) {
                l.n = 0;
                l.column(8);
                l.put(".org ");
                l.number(row);
                emit(l);
            }
            l.n = 0;
            l.column(8);
            l.put(".byte ");
            for (int a = row; a < end; ++a) {
                if (a > row) l.put(", ");
                l.byte(image[a]);
            }
            l.put(" ; ");
            l.number(row);
            emit(l);
            next = end;
        }
    }
};

}  // namespace

std::string disassemble(const uint8_t* image) { return Disassembler(image).run(); }
