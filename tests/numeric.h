// What the arithmetic and conversion tests share: one opcode stepped on given
// operands, values read back from the stack's big-endian bytes, the plain
// report a handler leaves, and a step that must be undone.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>

#include "testlib.h"

// Runs one opcode at 0 on the stack as it stands, with the values pushed
// (the first pushed first, the last on top), and returns the stack, top first.
inline Bytes runop(uint8_t opcode, std::initializer_list<Bytes> values, Rig& b) {
    b.code({opcode});
    for (const Bytes& v : values) b.push(v);
    b.step();
    return b.stack();
}

// The same on an empty stack with pc back at 0, for a machine that runs case
// after case.
inline Bytes runfresh(uint8_t opcode, std::initializer_list<Bytes> values, Rig& b) {
    b.m().sp = IMAGESIZE;
    b.m().pc = 0;
    return runop(opcode, values, b);
}

// The mnemonic as row 1 shows it, centred.
inline std::string shown(const Rig& b, const std::string& mnemonic) {
    const int length = static_cast<int>(mnemonic.size());
    return b.text(40 - length / 2, 1, length);
}

// Big-endian bytes as an integer, a float and a double.
inline uint64_t value(const Bytes& bytes) {
    uint64_t v = 0;
    for (uint8_t byte : bytes) v = v << 8 | byte;
    return v;
}

inline float floatof(const Bytes& bytes) {
    uint32_t u = static_cast<uint32_t>(value(bytes));
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

inline double doubleof(const Bytes& bytes) {
    uint64_t u = value(bytes);
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

// A result in a table of cases that stands for the NaN of the result's type;
// tables compare against this pointer. Every NaN that arithmetic makes is the
// canonical one, whatever the operands' signs and payloads.
inline const char* const NAN_RESULT = "NaN";
inline const char* const FLOAT_NAN = "7F C0 00 00";
inline const char* const DOUBLE_NAN = "7F F8 00 00 00 00 00 00";
inline std::string canonicalnan(size_t bytes) { return bytes == 4 ? FLOAT_NAN : DOUBLE_NAN; }

// Steps the opcode at pc, which must succeed: sp ends `shallower` bytes higher
// (lower when negative), pc at 1, and the report is the mnemonic with no
// operands and the description, which fills `rows` rows from row 2 with
// blanks after it.
inline void expectplainstep(Rig& b, int shallower, const char* mnemonic, const char* description, int rows) {
    const int sp = b.m().sp;
    b.step();
    EXPECT_EQ(b.m().sp, sp + shallower);
    EXPECT_EQ(b.m().pc, 1);
    EXPECT_STREQ(b.m().lastreport.mnemonic, mnemonic);
    EXPECT_STREQ(b.m().lastreport.message, description);
    EXPECT_EQ(b.m().lastreport.count, 0);
    EXPECT_EQ(shown(b, mnemonic), mnemonic);
    std::string area;
    for (int row = 0; row < rows; ++row) area += b.text(1, 2 + row, 80);
    const std::string text = description;
    EXPECT_EQ(area, text + std::string(80 * rows - text.size(), ' '));
}

// Steps the opcode at pc, which must fault: every image byte, sp and pc are
// as before, and the report is the mnemonic over the message in light red.
inline void expectundonestep(Rig& b, const char* mnemonic, const char* message) {
    const Bytes before(b.m().loadedfile, b.m().loadedfile + IMAGESIZE);
    const int sp = b.m().sp, pc = b.m().pc;
    b.step();
    EXPECT_EQ(Bytes(b.m().loadedfile, b.m().loadedfile + IMAGESIZE), before);
    EXPECT_EQ(b.m().sp, sp);
    EXPECT_EQ(b.m().pc, pc);
    EXPECT_EQ(shown(b, mnemonic), mnemonic);
    const std::string text = message;
    EXPECT_EQ(b.text(1, 2, static_cast<int>(text.size())), text);
    EXPECT_EQ(b.attr(1, 2), 12);
}
