// The number and character formatting shared by the screen, the trace and the
// dumps: decimal numbers, operand values in hex, code points as UTF-8.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "format.h"

namespace {

TEST(Format, DecimalAsPercentD) {
    const struct {
        int value;
        const char* text;
    } cases[] = {
        {0, "0"}, {7, "7"}, {-1, "-1"}, {10, "10"}, {15000, "15000"}, {-32768, "-32768"},
        {INT_MAX, "2147483647"}, {INT_MIN, "-2147483648"},
        // Where the digits written two at a time change in number.
        {9, "9"}, {99, "99"}, {100, "100"}, {-99, "-99"}, {-100, "-100"}, {1009, "1009"},
        {99999, "99999"}, {100000, "100000"}, {999999999, "999999999"}, {1000000000, "1000000000"},
    };
    for (const auto& c : cases) {
        char buffer[16];
        EXPECT_EQ(std::string(buffer, decimal(buffer, c.value)), c.text) << c.value;
    }
}

// An operand list runs its values together, so a value below 16 keeps two
// places; above that the value takes as many digits as it needs.
TEST(Format, OperandInHex) {
    const struct {
        unsigned short value;
        const char* text;
    } cases[] = {
        {0, "00"}, {9, "09"}, {0xA, "0A"}, {0xF, "0F"}, {0x10, "10"}, {0xFF, "FF"},
        {0x100, "100"}, {0x1388, "1388"}, {0xFFFF, "FFFF"},
    };
    for (const auto& c : cases) {
        char buffer[8];
        EXPECT_EQ(std::string(buffer, hexoperand(buffer, c.value)), c.text) << c.value;
    }
}

// Each length at both of its ends.
TEST(Format, Utf8) {
    const struct {
        char32_t code;
        std::string bytes;
    } cases[] = {
        {0x00, std::string(1, '\0')},
        {0x41, "A"},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0xE9, "\xC3\xA9"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0x2192, "\xE2\x86\x92"},  // the arrow of code 26
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x1F600, "\xF0\x9F\x98\x80"},
    };
    for (const auto& c : cases) {
        char buffer[4];
        EXPECT_EQ(std::string(buffer, utf8(buffer, c.code)), c.bytes) << static_cast<unsigned>(c.code);
    }
}

// Every length takes its own pair of moves, which may overlap: each length
// up to past two 16-byte blocks, from every alignment, must give exactly the
// bytes and leave the bytes on either side alone.
TEST(Format, CopyShortCopiesExactlyTheBytes) {
    char from[128];
    for (int i = 0; i < 128; ++i) from[i] = static_cast<char>('!' + i % 90);
    for (size_t n = 0; n <= 70; ++n) {
        for (size_t at = 0; at < 8; ++at) {
            char out[96];
            std::memset(out, '#', sizeof out);
            char* end = copyshort(out + 8, from + at, n);
            ASSERT_EQ(end, out + 8 + n) << n;
            EXPECT_EQ(std::string(out, 8), std::string(8, '#')) << n << " from " << at;
            EXPECT_EQ(std::string(out + 8, n), std::string(from + at, n)) << n << " from " << at;
            EXPECT_EQ(std::string(out + 8 + n, sizeof out - 8 - n), std::string(sizeof out - 8 - n, '#'))
                << n << " from " << at;
        }
    }
}

}  // namespace
