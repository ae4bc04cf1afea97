// One-instruction decoding and text; see disasm.h.
#include "disasm.h"

#include <cstdio>
#include <cstring>

#include "format.h"

Instruction decodeinstruction(const uint8_t* image, int address, bool wide) {
    Instruction in;
    in.address = address;
    in.opcode = image[address];
    // The flag is dropped for an opcode that WIDE does not widen, so length and layout below both
    // follow the width really used.
    in.wide = wide && opcodes[in.opcode].widens;
    in.length = 1 + operandbytes(in.opcode, in.wide);
    in.complete = address + in.length <= IMAGESIZE;
    const OperandLayout layout = operandlayout(in.opcode, in.wide);
    in.count = layout.count;
    // The count is already set but the operands stay zero: the text routine needs the count to
    // write one "--" for each, and reading on would pass the image's end.
    if (!in.complete) return in;
    int at = address + 1;
    for (int i = 0; i < layout.count; ++i) {
        const OperandField& field = layout.fields[i];
        // Bytes that are no operand of their own are stepped over here; the length above comes
        // from operandbytes(), not from this walk.
        at += field.skip;
        int32_t value = field.bytes == 1 ? image[at] : image[at] << 8 | image[at + 1];
        // Two bytes join high byte first, so FF FE gives 65534, and -2 once narrowed to a signed
        // field.
        if (field.signedvalue) value = field.bytes == 1 ? static_cast<int8_t>(value) : static_cast<int16_t>(value);
        in.operands[i] = value;
        in.isaddress[i] = field.address;
        at += field.bytes;
    }
    return in;
}

int disassembleinstruction(const uint8_t* image, int address, bool wide, char* text) {
    const Instruction in = decodeinstruction(image, address, wide);
    const char* name = opcodes[in.opcode].name;
    char* out = text;
    if (!name) {
        out += std::snprintf(out, 16, ".byte 0x%c%c", hexdigits[in.opcode >> 4], hexdigits[in.opcode & 15]);
        return in.length;
    }
    const size_t length = std::strlen(name);
    // Copied without its terminating zero, which is written after the last operand.
    std::memcpy(out, name, length);
    out += length;
    for (int i = 0; i < in.count; ++i) {
        *out++ = ' ';
        if (in.complete) {
            out = decimal(out, in.operands[i]);
        } else {
            *out++ = '-';
            *out++ = '-';
        }
    }
    *out = 0;
    return in.length;
}

namespace {

// The copy of the image as it was, on this call's stack: rare, and shared by
// nothing, so that machines in several threads can ask at once.
[[gnu::noinline]] Instruction decodefromcopy(const JVM& machine, const Written* written, int writes, int address,
                                            bool wide) {
    uint8_t before[IMAGESIZE];
    std::memcpy(before, machine.loadedfile, IMAGESIZE);
    // Addresses stay those of the image, so the decoder's end check works unchanged on the copy.
    for (int i = 0; i < writes; ++i) before[written[i].address] = written[i].old;
    return decodeinstruction(before, address, wide);
}

}  // namespace

Instruction decodebeforestep(const JVM& machine, const Written* written, int writes, int address, bool wide) {
    constexpr int REACH = 16;  // no instruction is longer
    bool overwritten = false;
    // The window is fixed because the opcode, and with it the length, may itself be overwritten.
    // For address 100, writes at 100 to 115 count; one beyond the instruction's real end only
    // costs a needless copy.
    for (int i = 0; i < writes; ++i) overwritten |= written[i].address >= address && written[i].address < address + REACH;
    return overwritten ? decodefromcopy(machine, written, writes, address, wide)
                       : decodeinstruction(machine.loadedfile, address, wide);
}
