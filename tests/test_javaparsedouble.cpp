// Double.parseDouble in the Java translation, on the machine: the routine
// run on the core over a million strings (the shortest text of random
// doubles, random digit strings with exponents, long strings near the
// halfway points between doubles) and compared bit for bit with what the
// JDK's own Double.parseDouble gives for each. The corpus
// (tests/java/ParseDoubles.java) checks the syntax and the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "javatranslate.h"
#include "jvm.h"
#include "opcodes.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac", JAVA = "/usr/bin/java";

// Sanitizer and debug builds step the machine many times slower.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr long COUNT = 3000;
#else
constexpr long COUNT = 1000000;
#endif

// Where the harness writes the String it parses: above the pool of a small
// program and below its operand stack.
constexpr int STRINGAT = 12000;

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The text of case i: special texts, then by turns the shortest text of a
// random double, a random digit string (up to 25 digits, a '.' anywhere,
// an exponent), and a halfway point between two doubles written out with
// 17 to 40 digits and nudged in its last digits.
std::string text(long i) {
    static const std::vector<std::string> specials = {
        "9e300", "1.602176634e-19", "4.9e-324", "2.4703282292062328e-324", "2.4703282292062327e-324",
        "2.47032822920623272088284396434110886182867567e-324", "1.7976931348623157e308",
        "1.7976931348623158e308", "1.7976931348623159e308", "9007199254740993", "9007199254740993.000000000000000001",
        "9007199254740992.999999999999999999", "2.2250738585072011e-308", "2.2250738585072012e-308",
        "1e23", "8.98846567431158e307", "123456789012345678901234567890", "0.1", "1e-342", "1e-343", "1e308"};
    if (i < long(specials.size())) return specials[size_t(i)];
    std::mt19937_64 g(uint64_t(i) * 0x9E3779B97F4A7C15ull);
    char buf[64];
    switch (i % 3) {
        case 0: {
            double d;
            do d = std::bit_cast<double>(g()); while (!std::isfinite(d));
            return std::string(buf, std::to_chars(buf, buf + sizeof buf, d).ptr);
        }
        case 1: {
            std::string s;
            int n = 1 + int(g() % 25);
            for (int k = 0; k < n; ++k) s += char('0' + g() % 10);
            if (g() % 2) s.insert(g() % (n + 1), ".");
            if (s == ".") s = "0";
            if (g() % 2) s += "e" + std::to_string(int(g() % 700) - 350);
            if (g() % 4 == 0) s = "-" + s;
            return s;
        }
        default: {
            double d;
            do d = std::bit_cast<double>(g() & 0x7FFFFFFFFFFFFFFFull); while (!std::isfinite(d));
            double next = std::nextafter(d, HUGE_VAL);
            long double mid = (static_cast<long double>(d) + next) / 2;  // exact: 64-bit significand
            int digits = 17 + int(g() % 24);
            std::string s(buf, std::to_chars(buf, buf + sizeof buf, mid, std::chars_format::scientific, digits - 1).ptr);
            size_t e = s.find('e');
            int last = s[e - 1] - '0', nudge = int(g() % 3) - 1;
            if (last + nudge >= 0 && last + nudge <= 9) s[e - 1] = char('0' + last + nudge);
            return s;
        }
    }
}

// The JDK's bits of each text, one hexadecimal line each.
std::vector<uint64_t> jdkbits(const std::vector<std::string>& texts) {
    TempDir dir;
    std::ofstream(dir.path + "/Bits.java")
        << "import java.io.*;\npublic class Bits {\n  public static void main(String[] a) throws IOException {\n"
           "    BufferedReader in = new BufferedReader(new InputStreamReader(System.in));\n"
           "    StringBuilder out = new StringBuilder();\n"
           "    for (String s; (s = in.readLine()) != null;)\n"
           "      out.append(Long.toHexString(Double.doubleToRawLongBits(Double.parseDouble(s)))).append('\\n');\n"
           "    System.out.print(out);\n  }\n}\n";
    Outcome c = runcommand(JAVAC, {"-d", dir.path, dir.path + "/Bits.java"});
    EXPECT_EQ(c.status, 0) << c.err;
    std::string input;
    for (const std::string& s : texts) input += s + "\n";
    Outcome o = runcommand(JAVA, {"-cp", dir.path, "Bits"}, input);
    EXPECT_EQ(o.status, 0) << o.err;
    std::vector<uint64_t> bits;
    std::istringstream lines(o.out);
    for (std::string line; std::getline(lines, line);) bits.push_back(std::stoull(line, nullptr, 16));
    return bits;
}

// Double.parseDouble of the String written at STRINGAT: its bits, or
// nullopt when the run stopped another way.
class Parser {
public:
    explicit Parser(const JavaTranslation& t) : image(t.image) {
        m.drawing = false;
        if (!t.map.methods.empty() && t.map.methods[0].locals) slot0 = t.map.methods[0].locals->first;
    }
    std::optional<uint64_t> run(const std::string& s, long& steps) {
        m.loadimage(image.data());
        uint8_t* b = m.loadedfile;
        const int ref = STRINGAT - LOCALBASE, n = int(s.size());
        for (int k = 0; k < 4; ++k) b[STRINGAT + k] = uint8_t(n >> (8 * (3 - k)));
        for (int k = 0; k < n; ++k) b[STRINGAT + 4 + 2 * k] = 0, b[STRINGAT + 5 + 2 * k] = uint8_t(s[size_t(k)]);
        for (int k = 0; k < 4; ++k) b[slot0 + k] = uint8_t(ref >> (8 * (3 - k)));
        for (steps = 0; steps < 20000000; ++steps) {
            int pc = m.pc;
            if (b[pc] == OP_GOTO && (b[pc + 1] << 8 | b[pc + 2]) == pc) {
                if (IMAGESIZE - m.sp != 8) return std::nullopt;
                uint64_t v = 0;
                for (int k = 0; k < 8; ++k) v = v << 8 | b[m.sp + k];
                return v;
            }
            m.step();
            if (m.pc == pc) return std::nullopt;  // a fault: the step was undone
        }
        return std::nullopt;
    }

private:
    Bytes image;
    int slot0 = LOCALBASE;
    JVM m;
};

TEST(JavaParseDouble, AMillionTextsAreTheJdksBitForBit) {
    if (!fs::exists(JAVAC) || !fs::exists(JAVA)) GTEST_SKIP() << "the JDK is not installed";
    TempDir dir;
    const std::string src = "public class P {\n  static double parse(String s) {\n    return Double.parseDouble(s);\n  }\n}\n";
    std::ofstream(dir.path + "/P.java") << src;
    ASSERT_EQ(runcommand(JAVAC, {"-g", "-d", dir.path, dir.path + "/P.java"}).status, 0);
    JavaOptions options;
    options.method = "parse";
    options.classname = "P.class";
    options.javasource = src;
    JavaTranslation t = translatejava(readbytes(dir.path + "/P.class"), options);
    ASSERT_TRUE(t.ok()) << t.error;

    std::vector<std::string> texts(static_cast<size_t>(COUNT));
    for (long i = 0; i < COUNT; ++i) texts[size_t(i)] = text(i);
    const std::vector<uint64_t> want = jdkbits(texts);
    ASSERT_EQ(want.size(), texts.size());

    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
    std::mutex lock;
    std::vector<std::string> failures;
    std::atomic<long> failed{0};
    std::vector<long> steps(static_cast<size_t>(COUNT));
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w)
        workers.emplace_back([&, w] {
            Parser parser(t);
            for (long i = w; i < COUNT; i += threads) {
                std::optional<uint64_t> got = parser.run(texts[size_t(i)], steps[size_t(i)]);
                if (got && *got == want[size_t(i)]) continue;
                ++failed;
                std::lock_guard<std::mutex> g(lock);
                std::ostringstream why;
                why << '"' << texts[size_t(i)] << "\": got " << (got ? std::to_string(*got) : "no result") << ", want "
                    << want[size_t(i)];
                if (failures.size() < 5) failures.push_back(why.str());
            }
        });
    for (std::thread& w : workers) w.join();
    std::string first;
    for (const std::string& f : failures) first += "\n  " + f;
    EXPECT_EQ(failed, 0) << "of " << COUNT << ":" << first;
    std::sort(steps.begin(), steps.end());
    std::printf("steps of a parse: median %ld, worst %ld\n", steps[steps.size() / 2], steps.back());
}

}  // namespace
