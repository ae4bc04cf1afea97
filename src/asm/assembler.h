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
//
// A branch, jsr or switch target outside the code area (0 to 4999), or
// outside the image, is legal but most likely a slip: it is a warning, and the
// image is still made. A source that is not text at all (NUL bytes, or mostly
// bytes that are not UTF-8: an image given as source) is refused with a
// single error. Messages quote the source; formaterror and formatwarning make
// every control character and invalid UTF-8 byte of them visible as \xHH, so
// that a message never drives the terminal it is shown on.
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
    // Where an instruction of the source went (for the debug map).
    struct Placed {
        int address, size, line;
    };
    struct Named {
        std::string name;
        int address;
    };
    std::vector<uint8_t> image;      // IMAGESIZE bytes; only meaningful when ok()
    std::vector<Placed> placed;      // every instruction, in the order of the source
    std::vector<Named> labels;       // every label, by name
    std::vector<AsmError> errors;    // in the order of the source
    std::vector<AsmError> warnings;  // in the order of the source; the image stands
    int instructions = 0;            // how many instructions the source holds
    bool ok() const { return errors.empty(); }
};

Assembly assemble(std::string_view source);

// "prog.jsm:12:9: bipush takes a value from -128 to 255, got 300"
std::string formaterror(const std::string& filename, const AsmError& error);
// "prog.jsm:3:9: warning: goto jumps to 6000, outside the code area (0 to 4999)"
std::string formatwarning(const std::string& filename, const AsmError& warning);

// Text as it may be shown on a terminal: valid UTF-8 stays, every control
// character (C0, DEL, C1) and every byte that is not UTF-8 becomes \xHH.
std::string printable(std::string_view text);
