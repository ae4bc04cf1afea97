// The program's own floating-point text against the C++ library's to_chars
// and from_chars, which it stands in for: the same characters for every value
// written and the same value, end and error for every text read, over tables
// of edge cases and over random bit patterns.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "floattext.h"

namespace {

// A count of 0 selects the shortest form, and a positive count selects that many significant
// digits. The string is built from the buffer start and the returned end, so the text needs no
// terminating zero.
template <typename T>
std::string ours(T v, int significant) {
    char buffer[64];
    char* end = significant ? precisionfloattext(buffer, v, significant) : shortestfloattext(buffer, v);
    return std::string(buffer, end);
}

template <typename T>
std::string library(T v, int significant) {
    char buffer[64];
    // The two branches must match ours() case for case: to_chars without a format takes the
    // shorter of plain and scientific notation, while general with a precision follows the rules
    // of %g.
    auto result = significant ? std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, significant)
                              : std::to_chars(buffer, buffer + sizeof buffer, v);
    return std::string(buffer, result.ptr);
}

// ASSERT_EQ returns from this helper alone, so a mismatch drops the remaining digit counts of this
// value and the caller goes on to its next one. The bits are printed because decimal text cannot
// tell two NaNs apart.
template <typename T>
void expectwritten(T v) {
    for (int significant : {0, 1, 2, 6, 9, 17})
        ASSERT_EQ(ours(v, significant), library(v, significant))
            << "value bits " << std::hex << bitcast<std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>>(v)
            << " significant " << std::dec << significant;
}

TEST(FloatText, EdgeValuesAreWrittenAsToChars) {
    // Several entries sit where the shortest form changes notation: 0.001 ties with 1e-03 at five
    // characters and stays plain, while 0.0001 is longer than 1e-04 and turns scientific.
    // 9007199254740993.0 is 2^53 + 1, which no double holds, so it is stored as 9007199254740992.
    const double doubles[] = {0.0, -0.0, 1.0, -1.0, 0.1, 0.001, 0.0001, 1e-5, 100000.0, 1e5, 123456.0, 1e15, 1e16,
                              1e17, 1e21, 1e22, 1e23, 1e100, 1e-100, 1e300, 1e308, 5e-324, 2.2250738585072014e-308,
                              std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 3.0e-5,
                              0.3, 2.5, 1.5e10, 9007199254740993.0, 123.456, -987654321.125,
                              std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                              std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN()};
    for (double d : doubles) expectwritten(d);
    const float floats[] = {0.0f, -0.0f, 1.0f, 0.1f, 1e-3f, 1e-4f, 1e7f, 1e10f, 3.4028235e38f, 1.4e-45f,
                            1.17549435e-38f, 16777216.0f, 16777217.0f, 0.3f, 1e-10f, 123456.79f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
    for (float f : floats) expectwritten(f);
}

TEST(FloatText, RandomValuesAreWrittenAsToChars) {
    std::mt19937_64 random(20261224);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        expectwritten(bitcast<double>(bits));
        // The float reuses the low 32 bits of the same draw, so NaNs, infinities and subnormals
        // turn up as bit patterns too.
        expectwritten(bitcast<float>(static_cast<uint32_t>(bits)));
        // Values of everyday sizes too, where plain and scientific compete.
        expectwritten(static_cast<double>(static_cast<int64_t>(bits % 2000000) - 1000000) /
                      static_cast<double>(1 + (bits >> 40) % 100000));
    }
}

template <typename T>
void expectread(const std::string& text) {
    // Both start from the same 42, so a reader that reports success without storing a value is
    // caught.
    T mine = static_cast<T>(42), theirs = static_cast<T>(42);
    const char* first = text.data();
    const char* last = first + text.size();
    const FloatRead a = readfloat(first, last, mine);
    const auto b = std::from_chars(first, last, theirs, std::chars_format::general);
    EXPECT_EQ(a.ptr - first, b.ptr - first) << "'" << text << "'";
    EXPECT_EQ(static_cast<int>(a.ec), static_cast<int>(b.ec)) << "'" << text << "'";
    // The values are compared on success alone; after an error just the end and the error code
    // must agree. memcmp also tells -0 from 0, which == would not.
    if (b.ec == std::errc()) {
        EXPECT_EQ(std::memcmp(&mine, &theirs, sizeof mine), 0) << "'" << text << "'";
    }
}

TEST(FloatText, TextsAreReadAsFromChars) {
    // Near the limits, 2e-324 lies below half the smallest double and 3e-324 above it, so one
    // underflows and the other rounds up. The last text is exactly 1 + 2^-53, a tie that rounds to
    // even, giving 1.
    const char* texts[] = {"0", "-0", "1", "1.5", "-2.25", ".5", "5.", "1e10", "1E-5", "1e400", "-1e400",
                           "1e-400", "0e999", "0.0000", "2e-324", "3e-324", "4.9e-324", "1e-46", "1e-45",
                           "3.4028236e38", "3.4028235e38", "1.7976931348623157e308", "1.8e308", "inf", "-inf",
                           "infinity", "INF", "nan", "NaN", "-nan", "nan(123)", "abc", "", "-", "+1", "1.5x",
                           "1e", "1e+", "0x10", " 1", "00012.50", "9007199254740993",
                           "123456789012345678901234567890", "1.00000000000000011102230246251565404236316680908203125"};
    for (const char* text : texts) {
        expectread<double>(text);
        expectread<float>(text);
    }
}

TEST(FloatText, RandomTextsReadBackAsFromChars) {
    std::mt19937_64 random(7);
    char buffer[64];
    for (int i = 0; i < 50000; ++i) {
        const double d = bitcast<double>(random());
        // The digit count cycles from 1 to 20. A short text need not give d back, because the two
        // readers are compared with each other and not with d.
        auto end = std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 1 + i % 20);
        expectread<double>(std::string(buffer, end.ptr));
        expectread<float>(std::string(buffer, end.ptr));
    }
}

}  // namespace
