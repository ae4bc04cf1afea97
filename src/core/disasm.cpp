// One-instruction decoding and text; see disasm.h.
#include "disasm.h"

#include <cstdio>
#include <cstring>

#include "format.h"

namespace {

struct Field {
    int bytes;     // 1 or 2
    bool signedvalue;
    bool address;
    int skip = 0;  // bytes skipped before it
};

}  // namespace

Instruction decodeinstruction(const uint8_t* image, int address, bool wide) {
    Instruction in;
    in.address = address;
    in.opcode = image[address];
    const OpcodeInfo& row = opcodes[in.opcode];
    in.wide = wide && row.widens;
    in.length = 1 + operandbytes(in.opcode, in.wide);
    in.complete = address + in.length <= IMAGESIZE;
    const int w = in.wide ? 2 : 1;
    Field fields[3];
    int n = 0;
    switch (row.operands) {
        case Operands::none: break;
        case Operands::byte: fields[n++] = {1, true, false}; break;
        case Operands::short2: fields[n++] = {2, true, false}; break;
        case Operands::pool1: fields[n++] = {1, false, false}; break;
        case Operands::pool2: fields[n++] = {2, false, false}; break;
        case Operands::local: fields[n++] = {w, false, false}; break;
        case Operands::iinc:
            fields[n++] = {w, false, false};
            fields[n++] = {w, true, false};
            break;
        case Operands::branch: fields[n++] = {2, false, true}; break;
        case Operands::tableswitch:
            fields[n++] = {2, false, true, 1};
            fields[n++] = {2, true, false};
            fields[n++] = {2, true, false};
            break;
        case Operands::lookupswitch:
            fields[n++] = {2, false, true, 1};
            fields[n++] = {2, true, false};
            fields[n++] = {2, false, true};
            break;
    }
    in.count = n;
    if (!in.complete) return in;
    int at = address + 1;
    for (int i = 0; i < n; ++i) {
        at += fields[i].skip;
        int32_t value = fields[i].bytes == 1 ? image[at] : image[at] << 8 | image[at + 1];
        if (fields[i].signedvalue)
            value = fields[i].bytes == 1 ? static_cast<int8_t>(value) : static_cast<int16_t>(value);
        in.operands[i] = value;
        in.isaddress[i] = fields[i].address;
        at += fields[i].bytes;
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
