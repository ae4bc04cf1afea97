// javafloattext and javadoubletext against the JDK itself: a small Java
// program, compiled with javac into a scratch directory, reads bit patterns
// on its standard input ("f HHHHHHHH" or "d HHHHHHHHHHHHHHHH", one a line)
// and writes Float.toString or Double.toString of each; every line must be
// the module's text for the same bits. The patterns cover the special values,
// subnormals, the powers of ten and of two with their neighbours, the edges
// of plain notation, integers near the end of exact integers, short decimals
// and random bit patterns (a fixed seed). Without a JDK those tests skip; a
// table of texts that JDK 17 writes is checked either way.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "javanumber.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

float floatbits(uint32_t u) {
    float f;
    std::memcpy(&f, &u, 4);
    return f;
}

double doublebits(uint64_t u) {
    double d;
    std::memcpy(&d, &u, 8);
    return d;
}

uint32_t bitsof(float f) {
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return u;
}

uint64_t bitsof(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return u;
}

std::string hex(uint64_t v, int digits) {
    std::string s(digits, '0');
    for (int i = digits - 1; i >= 0; --i, v >>= 4) s[i] = "0123456789ABCDEF"[v & 15];
    return s;
}

// What JDK 17 writes for these values (checked against java 17, and kept so
// that the module is checked where no JDK is installed). Most of them are
// where JDK 17 is not the shortest text that reads back: 1.0E23 and 2.0E23
// as doubles, 3.0E10 and 1.0E-44 (7 times the smallest) as floats.
struct FloatText {
    uint32_t bits;
    const char* text;
};
struct DoubleText {
    uint64_t bits;
    const char* text;
};

const FloatText floattexts[] = {
    {0x00000000, "0.0"},          {0x80000000, "-0.0"},           {0x7F800000, "Infinity"},
    {0xFF800000, "-Infinity"},    {0x7FC00000, "NaN"},            {0xFFFFFFFF, "NaN"},
    {0x7F800001, "NaN"},          {0x3F800000, "1.0"},            {0xBF800000, "-1.0"},
    {0x3DCCCCCD, "0.1"},          {0x3A83126F, "0.001"},          {0x3A83126E, "9.999999E-4"},
    {0x4B18967F, "9999999.0"},    {0x4B189680, "1.0E7"},          {0x4B800000, "1.6777216E7"},
    {0x501502F9, "1.0E10"},       {0x50DF8476, "3.0000001E10"},   {0x7F7FFFFF, "3.4028235E38"},
    {0x00000001, "1.4E-45"},      {0x00000007, "9.8E-45"},       {0x007FFFFF, "1.1754942E-38"},
    {0x00800000, "1.17549435E-38"}, {0x3B03126F, "0.002"},        {0x3727C5AC, "1.0E-5"},
    {0x42C80000, "100.0"},        {0x3EAAAAAB, "0.33333334"},     {0xC2F6E979, "-123.456"},
};

const DoubleText doubletexts[] = {
    {0x0000000000000000, "0.0"},
    {0x8000000000000000, "-0.0"},
    {0x7FF0000000000000, "Infinity"},
    {0xFFF0000000000000, "-Infinity"},
    {0x7FF8000000000000, "NaN"},
    {0xFFF0000000000001, "NaN"},
    {0x3FF0000000000000, "1.0"},
    {0x3FB999999999999A, "0.1"},
    {0x3F50624DD2F1A9FC, "0.001"},
    {0x3F60624DD2F1A9FC, "0.002"},
    {0x3EE4F8B588E368F1, "1.0E-5"},
    {0x416312CFE0000000, "9999999.0"},
    {0x416312D000000000, "1.0E7"},
    {0x44B52D02C7E14AF6, "9.999999999999999E22"},
    {0x44C52D02C7E14AF6, "1.9999999999999998E23"},
    {0x0000000000000001, "4.9E-324"},
    {0x0000000000000003, "1.5E-323"},
    {0x7FEFFFFFFFFFFFFF, "1.7976931348623157E308"},
    {0x0010000000000000, "2.2250738585072014E-308"},
    {0x4340000000000000, "9.007199254740992E15"},
    {0x4271F71FB04C8000, "1.23456789012E12"},
    {0x3FD5555555555555, "0.3333333333333333"},
    {0xC05EDD2F1A9FBE77, "-123.456"},
    {0x444B1AE4D6E2EF50, "1.0E21"},
};

TEST(JavaNumber, TextsOfJdk17) {
    for (const FloatText& c : floattexts)
        EXPECT_EQ(javafloattext(floatbits(c.bits)), c.text) << "float bits " << hex(c.bits, 8);
    for (const DoubleText& c : doubletexts)
        EXPECT_EQ(javadoubletext(doublebits(c.bits)), c.text) << "double bits " << hex(c.bits, 16);
}

// javac and java on PATH (or in the usual Debian place).
std::string findtool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        fs::path p = fs::path(dir.empty() ? "." : dir) / name;
        std::error_code ec;
        if (fs::is_regular_file(p, ec) && ::access(p.c_str(), X_OK) == 0) return p.string();
    }
    std::string fallback = "/usr/bin/" + name;
    return fs::exists(fallback) ? fallback : "";
}

const char* const JAVASOURCE = R"(import java.io.*;

public class JavaText {
    public static void main(String[] args) throws IOException {
        BufferedReader in = new BufferedReader(new InputStreamReader(System.in, "US-ASCII"), 1 << 16);
        StringBuilder out = new StringBuilder();
        String line;
        while ((line = in.readLine()) != null) {
            if (line.isEmpty()) continue;
            String hex = line.substring(2);
            if (line.charAt(0) == 'f')
                out.append(Float.toString(Float.intBitsToFloat(Integer.parseUnsignedInt(hex, 16))));
            else
                out.append(Double.toString(Double.longBitsToDouble(Long.parseUnsignedLong(hex, 16))));
            out.append('\n');
        }
        PrintStream ps = new PrintStream(new FileOutputStream(FileDescriptor.out), false, "US-ASCII");
        ps.print(out);
        ps.flush();
    }
}
)";

// Java's texts for the input lines, one each, in order; empty when the JDK
// is missing (the caller skips) or failed (the caller's expectations fail).
std::vector<std::string> javatexts(const std::string& input, std::string& failure) {
    std::string javac = findtool("javac"), java = findtool("java");
    if (javac.empty() || java.empty()) {
        failure = "skip";
        return {};
    }
    TempDir dir;
    std::string source = dir.path + "/JavaText.java";
    std::ofstream(source) << JAVASOURCE;
    Outcome compiled = runcommand(javac, {"-d", dir.path, source});
    if (compiled.status != 0) {
        failure = "javac failed: " + compiled.err;
        return {};
    }
    Outcome ran = runcommand(java, {"-cp", dir.path, "JavaText"}, input);
    if (ran.status != 0) {
        failure = "java failed: " + ran.err;
        return {};
    }
    std::vector<std::string> lines;
    std::stringstream out(ran.out);
    std::string line;
    while (std::getline(out, line)) lines.push_back(line);
    return lines;
}

#define JAVA_OR_SKIP(lines, input)                                                        \
    std::string failure;                                                                  \
    std::vector<std::string> lines = javatexts(input, failure);                          \
    if (failure == "skip") GTEST_SKIP() << "javac or java is not installed (not on PATH " \
                                           "nor in /usr/bin): nothing to compare with";   \
    ASSERT_EQ(failure, "")

// Bit patterns to compare, kept in a set of lines for the Java program.
template <typename Bits>
struct Patterns {
    std::vector<Bits> bits;
    void add(Bits b) { bits.push_back(b); }
    // b and its k neighbours on each side (bit patterns, so across the
    // sign, the infinities and the NaNs as they come).
    void around(Bits b, int k) {
        for (int i = -k; i <= k; ++i) bits.push_back(static_cast<Bits>(b + static_cast<Bits>(static_cast<int64_t>(i))));
    }

    // The two values either side of each midpoint o * 2^j (o odd, one bit
    // wider than the significand) that is a decimal of few digits: there
    // the digit loop meets its bounds exactly, and its ties and its
    // comparisons of equal numbers decide the text. width is the
    // significand's bits, maxfive the largest k with 5^k below 2^(width+1).
    template <typename Value>
    void midpoints(int width, int maxfive, std::mt19937_64& random, int perpower) {
        const uint64_t lowest = uint64_t(1) << width, highest = uint64_t(1) << (width + 1);
        uint64_t five = 1;
        for (int k = 0; k <= maxfive; ++k, five *= 5) {
            const uint64_t first = (lowest + five - 1) / five, last = (highest - 1) / five;
            for (int i = 0; i < perpower && first <= last; ++i) {
                uint64_t n = first + random() % (last - first + 1);
                if (n % 2 == 0) n = n == last ? n - 1 : n + 1;
                if (n < first) continue;
                const uint64_t o = n * five;  // odd, width + 1 bits
                for (int j = -2; j <= k + 12; ++j) {
                    add(bitsof(std::ldexp(static_cast<Value>(o - 1), j)));
                    add(bitsof(std::ldexp(static_cast<Value>(o + 1), j)));
                }
            }
        }
    }
};

std::vector<uint32_t> floatpatterns() {
    Patterns<uint32_t> p;
    std::mt19937_64 random(20261224);
    for (uint32_t b : {0x00000000u, 0x7F800000u, 0x7FC00000u, 0x7F800001u, 0x7FFFFFFFu, 0x3F800000u})
        p.around(b, 3);
    // Subnormals: the smallest, the largest, random ones.
    for (uint32_t b = 1; b < 64; ++b) p.add(b);
    p.around(0x007FFFFF, 4);
    for (int i = 0; i < 5000; ++i) p.add(static_cast<uint32_t>(random()) & 0x007FFFFF);
    // d * 10^k for every decimal exponent of the range, and neighbours.
    for (int k = -46; k <= 39; ++k)
        for (int d = 1; d <= 9; ++d) {
            std::string text = std::to_string(d) + "e" + std::to_string(k);
            p.around(bitsof(std::strtof(text.c_str(), nullptr)), d == 1 ? 3 : 1);
        }
    // Powers of two (the half-unit below them is half as wide).
    for (uint32_t e = 0; e < 255; ++e) p.around(e << 23, 1);
    // The edges of plain notation.
    for (float edge : {1.0e-3f, 9999999.0f, 1.0e7f, 1.0e8f, 1.0e-4f}) p.around(bitsof(edge), 8);
    // Integers near 2^24, where float's integers stop being exact, and above.
    for (int shift = 23; shift <= 32; ++shift)
        for (int k = -40; k <= 40; ++k) p.add(bitsof(static_cast<float>(int64_t(1) << shift) + static_cast<float>(k)));
    for (int64_t n = (1 << 24) - 20; n <= (1 << 24) + 20; ++n) p.add(bitsof(static_cast<float>(n)));
    // Short decimals: n / 10^j.
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(random() % 10000000) + "e-" + std::to_string(random() % 12);
        p.add(bitsof(std::strtof(text.c_str(), nullptr)));
    }
    p.midpoints<float>(24, 10, random, 40);
    // Random values of the plain range, which take the integer shortcuts.
    for (int i = 0; i < 50000; ++i) {
        uint32_t exponent = 127 - 12 + static_cast<uint32_t>(random() % 40);
        p.add(exponent << 23 | (static_cast<uint32_t>(random()) & 0x007FFFFF));
    }
    // Random bit patterns of every kind.
    for (int i = 0; i < 200000; ++i) p.add(static_cast<uint32_t>(random()));
    for (size_t i = 0, n = p.bits.size(); i < n; i += 7) p.add(p.bits[i] ^ 0x80000000u);  // signs
    return p.bits;
}

std::vector<uint64_t> doublepatterns() {
    Patterns<uint64_t> p;
    std::mt19937_64 random(20261225);
    for (uint64_t b : {0x0000000000000000ull, 0x7FF0000000000000ull, 0x7FF8000000000000ull,
                       0x7FEFFFFFFFFFFFFFull, 0x3FF0000000000000ull})
        p.around(b, 3);
    for (uint64_t b = 1; b < 64; ++b) p.add(b);
    p.around(0x000FFFFFFFFFFFFFull, 4);
    p.around(0x0010000000000000ull, 4);
    for (int i = 0; i < 5000; ++i) p.add(random() & 0x000FFFFFFFFFFFFFull);
    for (int i = 0; i < 2000; ++i) p.add(random() >> (12 + random() % 52));  // subnormals of few bits
    for (int k = -325; k <= 309; ++k)
        for (int d = 1; d <= 9; ++d) {
            std::string text = std::to_string(d) + "e" + std::to_string(k);
            p.around(bitsof(std::strtod(text.c_str(), nullptr)), d == 1 ? 3 : 1);
        }
    for (uint64_t e = 0; e < 2047; ++e) p.around(e << 52, 1);
    for (double edge : {1.0e-3, 9999999.0, 1.0e7, 1.0e8, 1.0e-4}) p.around(bitsof(edge), 8);
    for (int shift = 52; shift <= 64; ++shift)
        for (int k = -40; k <= 40; ++k) p.add(bitsof(std::ldexp(1.0, shift) + static_cast<double>(k)));
    for (int64_t n = (int64_t(1) << 53) - 20; n <= (int64_t(1) << 53) + 20; ++n) p.add(bitsof(static_cast<double>(n)));
    for (int i = 0; i < 20000; ++i) {
        std::string text = std::to_string(random() % 100000000000000000ull) + "e-" + std::to_string(random() % 25);
        p.add(bitsof(std::strtod(text.c_str(), nullptr)));
    }
    p.midpoints<double>(53, 23, random, 40);
    for (int i = 0; i < 50000; ++i) {
        uint64_t exponent = 1023 - 25 + random() % 95;
        p.add(exponent << 52 | (random() & 0x000FFFFFFFFFFFFFull));
    }
    for (int i = 0; i < 200000; ++i) p.add(random());
    for (size_t i = 0, n = p.bits.size(); i < n; i += 7) p.add(p.bits[i] ^ 0x8000000000000000ull);
    return p.bits;
}

// Every line java wrote against the module's text; the first few that
// differ are named.
template <typename Bits, typename Text>
void compare(const std::vector<Bits>& bits, const std::vector<std::string>& java, int hexdigits, Text text) {
    ASSERT_EQ(java.size(), bits.size()) << "java wrote a different number of lines";
    int wrong = 0;
    std::string shown;
    for (size_t i = 0; i < bits.size(); ++i) {
        std::string mine = text(bits[i]);
        if (mine == java[i]) continue;
        if (++wrong <= 20) shown += "\n  bits " + hex(bits[i], hexdigits) + ": java " + java[i] + ", here " + mine;
    }
    EXPECT_EQ(wrong, 0) << wrong << " of " << bits.size() << " differ:" << shown;
}

TEST(JavaNumber, FloatsAsJavaWritesThem) {
    std::vector<uint32_t> bits = floatpatterns();
    std::string input;
    for (uint32_t b : bits) input += "f " + hex(b, 8) + "\n";
    JAVA_OR_SKIP(java, input);
    compare(bits, java, 8, [](uint32_t b) { return javafloattext(floatbits(b)); });
}

TEST(JavaNumber, DoublesAsJavaWritesThem) {
    std::vector<uint64_t> bits = doublepatterns();
    std::string input;
    for (uint64_t b : bits) input += "d " + hex(b, 16) + "\n";
    JAVA_OR_SKIP(java, input);
    compare(bits, java, 16, [](uint64_t b) { return javadoubletext(doublebits(b)); });
}

}  // namespace
