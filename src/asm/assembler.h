// The assembler: source text in, a 15000-byte memory image out.
//
// The language is one statement a line; ';' starts a comment. A statement is
// an instruction by its standard lower-case mnemonic with the operand layout of
// this machine (the opcode table in opcodes.h), or a directive:
//   .code .locals .pool   continue in that area (at 0, 5000, 10000 at first,
//                         later where the area was left)
//   .org ADDRESS          continue at ADDRESS in the current area
//   .byte .short .int .long .float .double VALUE...   big-endian data
//   .fill COUNT BYTE      COUNT copies of BYTE
// Labels ("loop:") name the address of what follows them. Numbers are
// decimal, 0x hex, negative decimal or 'c' characters; operands and values are
// separated by blanks or commas. Every operand is checked against the range
// of its field, every byte must land inside the image and on a byte that
// nothing else wrote. Bytes that nothing writes are 0.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct AsmError {
    int line;    // 1-based
    int column;  // 1-based, counting bytes of the line
    std::string message;
};

struct Assembly {
    std::vector<uint8_t> image;    // IMAGESIZE bytes; only meaningful when ok()
    std::vector<AsmError> errors;  // in the order of the source
    bool ok() const { return errors.empty(); }
};

Assembly assemble(std::string_view source);

// "prog.jsm:12:9: bipush takes a value from -128 to 255, got 300"
std::string formaterror(const std::string& filename, const AsmError& error);
