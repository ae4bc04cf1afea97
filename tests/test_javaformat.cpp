// Formatted text in the Java translation, on the machine against the JDK:
// one method of String.format (or of a double's text) translated and run on
// the core for a million values in threads, each compared character for
// character with what java gives for the same bits; and the few values
// java's digit generator takes through its big integers, where the
// translation stops by name. The corpus (tests/java/Fmt*.java) checks
// printf and the flags through java and jvmstep --output.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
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

const std::string JAVAC = "/usr/bin/javac";
const std::string JAVA = "/usr/bin/java";

#define NEED_JDK() \
    if (!fs::exists(JAVAC) || !fs::exists(JAVA)) GTEST_SKIP() << "the JDK is not installed (" << JAVAC << ")"

#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr bool SLOW = true;
#else
constexpr bool SLOW = false;
#endif

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The class F of `body` (a static method f of one parameter that returns a
// String) translated, and what java's F.f gives for each of `args`, by a
// driver that reads the arguments' bits from standard input.
struct Judged {
    JavaTranslation t;
    std::vector<std::string> javas;
};

Judged judge(const std::string& body, char type, const std::vector<uint64_t>& args) {
    TempDir dir;
    const std::string text = "public class F {\n  " + body + "\n}\n";
    std::ofstream(dir.path + "/F.java") << text;
    const std::string driver =
        "import java.io.*;\npublic class Ref {\n  public static void main(String[] a) throws IOException {\n"
        "    BufferedReader r = new BufferedReader(new InputStreamReader(System.in));\n"
        "    PrintWriter w = new PrintWriter(new BufferedWriter(new OutputStreamWriter(System.out)));\n"
        "    for (String s; (s = r.readLine()) != null;) {\n      long b = Long.parseLong(s);\n" +
        std::string(type == 'D' ? "      w.println(F.f(Double.longBitsToDouble(b)));\n"
                                : "      w.println(F.f(Float.intBitsToFloat((int) b)));\n") +
        "    }\n    w.flush();\n  }\n}\n";
    std::ofstream(dir.path + "/Ref.java") << driver;
    Outcome c = runcommand(JAVAC, {"-g", "-d", dir.path, dir.path + "/F.java", dir.path + "/Ref.java"});
    EXPECT_EQ(c.status, 0) << c.err;
    std::string input;
    for (uint64_t a : args) input += std::to_string(int64_t(a)) + "\n";
    Outcome j = runcommand(JAVA, {"-cp", dir.path, "Ref"}, input);
    EXPECT_EQ(j.status, 0) << j.err;
    Judged out;
    std::istringstream lines(j.out);
    for (std::string line; std::getline(lines, line);) out.javas.push_back(line);
    JavaOptions options;
    options.method = "f";
    options.classname = "F.class";
    options.javasource = text;
    out.t = translatejava(readbytes(dir.path + "/F.class"), options);
    return out;
}

// f run on the core: the argument's bits into slot 0 of its block, the
// String whose reference f leaves on the stack read out of memory (its
// length word, then its units). nullopt: the program stopped elsewhere.
class Method {
public:
    Method(const JavaTranslation& t, int argbytes) : image(t.image), argbytes(argbytes) {
        m.drawing = false;
        if (!t.map.methods.empty() && t.map.methods[0].locals) slot0 = t.map.methods[0].locals->first;
    }
    std::optional<std::string> run(uint64_t arg, long* steps = nullptr) {
        m.loadimage(image.data());
        for (int i = 0; i < argbytes; ++i) m.loadedfile[slot0 + i] = uint8_t(arg >> (8 * (argbytes - 1 - i)));
        for (long n = 0; n < 2000000; ++n) {
            const uint8_t* b = m.loadedfile;
            int pc = m.pc;
            if (b[pc] == OP_GOTO && (b[pc + 1] << 8 | b[pc + 2]) == pc) {
                if (IMAGESIZE - m.sp != 4) return std::nullopt;
                const int ref = b[m.sp] << 24 | b[m.sp + 1] << 16 | b[m.sp + 2] << 8 | b[m.sp + 3];
                const int at = LOCALBASE + ref;
                if (at < LOCALBASE || at + 4 > IMAGESIZE) return std::nullopt;
                const int length = b[at] << 24 | b[at + 1] << 16 | b[at + 2] << 8 | b[at + 3];
                if (length < 0 || at + 4 + 2 * length > IMAGESIZE) return std::nullopt;
                std::string s;
                for (int k = 0; k < length; ++k) s += char(b[at + 4 + 2 * k + 1]);
                if (steps) *steps = n;
                return s;
            }
            m.step();
            if (m.pc == pc) return std::nullopt;
        }
        return std::nullopt;
    }

private:
    Bytes image;
    int argbytes;
    int slot0 = LOCALBASE;
    JVM m;
};

uint64_t bitsof(double d) { return std::bit_cast<uint64_t>(d); }
double doubleof(uint64_t b) { return std::bit_cast<double>(b); }

struct Sweep {
    long mismatched = 0, stopped = 0;
    std::vector<std::string> first;  // the first mismatches
    std::vector<uint64_t> stops;     // the arguments that stopped
};

Sweep sweep(const Judged& j, int argbytes, const std::vector<uint64_t>& args) {
    Sweep s;
    std::mutex lock;
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w)
        workers.emplace_back([&, w] {
            Method method(j.t, argbytes);
            for (size_t i = w; i < args.size(); i += threads) {
                std::optional<std::string> got = method.run(args[i]);
                std::lock_guard<std::mutex> g(lock);
                if (!got) {
                    ++s.stopped;
                    s.stops.push_back(args[i]);
                } else if (i >= j.javas.size() || *got != j.javas[i]) {
                    ++s.mismatched;
                    if (s.first.size() < 5)
                        s.first.push_back("bits " + std::to_string(args[i]) + ": got \"" + *got + "\", java \"" +
                                          (i < j.javas.size() ? j.javas[i] : "") + "\"");
                }
            }
        });
    for (std::thread& w : workers) w.join();
    return s;
}

// Doubles of every kind: special ones, random bits, and the values a course
// prints (decimals of a few places, halves and the ties of rounding, money,
// averages, large and small magnitudes).
std::vector<uint64_t> doubles(long count) {
    const double inf = HUGE_VAL;
    std::vector<double> special = {0.0, -0.0, 1.0, -1.0, 0.5, 0.125, 0.375, 2.675, 1.005, 12.25, 99.995, 0.05,
                                   1e7, 9999999.0, 1e-3, 123456789.125, 1e22, 1e23, 4.35, 0.1, 0.3, 1.0 / 3,
                                   inf, -inf, std::nan(""), 9007199254740993.0, 9.223372036854775e18, 1e16,
                                   std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::max()};
    std::vector<uint64_t> out;
    for (double d : special) out.push_back(bitsof(d));
    for (long i = long(out.size()); i < count; ++i) {
        std::mt19937_64 g(uint64_t(i) * 0x9E3779B97F4A7C15ull);
        uint64_t r = g();
        double d;
        switch (i % 6) {
            case 0: out.push_back(r); continue;  // any bits
            case 1: d = double(int64_t(r % 20000001) - 10000000) / std::pow(10.0, double(g() % 7)); break;
            case 2: d = double(r % 2000001) / 8.0 - 125000.0; break;  // eighths: the ties of %.2f
            case 3: d = std::ldexp(double(r >> 11), -int(g() % 80)); break;
            case 4: d = double(r % 100000) / 100.0 * std::pow(10.0, double(int(g() % 25) - 8)); break;
            default: d = double(r % 1000000) / double(g() % 999 + 1); break;
        }
        out.push_back(bitsof(d));
    }
    return out;
}

// Where java's generator needs more than 128-bit integers, for the test
// of the stops: below about 10^-19 and from about 10^35 up (no double in
// between stops).
bool bigpath(double d) {
    double a = std::fabs(d);
    return a != 0 && !std::isinf(a) && !std::isnan(a) && (a < 1e-19 || a >= 1e35);
}

void expectjava(const Sweep& s, long count) {
    EXPECT_EQ(s.mismatched, 0) << "of " << count << "; the first: " << (s.first.empty() ? "" : s.first[0])
                               << (s.first.size() > 1 ? "; " + s.first[1] : "");
    long outside = 0;
    std::string example;
    for (uint64_t a : s.stops)
        if (!bigpath(doubleof(a)) && ++outside == 1) example = std::to_string(doubleof(a));
    EXPECT_EQ(outside, 0) << "stops outside java's big-number range, such as " << example;
}

TEST(JavaFormat, DoublesFormatAsJavaDoesOnAMillionValues) {
    NEED_JDK();
    const long count = SLOW ? 20000 : 1000000;
    const std::vector<uint64_t> args = doubles(count);
    Judged j = judge("static String f(double x) { return String.format(\"%s|%.3f|%e|%.0f|%,.2f|%-9.1f|\", x, x, x, x, x, x); }",
                     'D', args);
    ASSERT_TRUE(j.t.ok()) << j.t.error;
    ASSERT_EQ(j.javas.size(), args.size());
    Sweep s = sweep(j, 8, args);
    expectjava(s, count);
    RecordProperty("stopped", std::to_string(s.stopped));
    // most of a course's values are printed, not stopped
    EXPECT_LT(s.stopped, count / 3);
}

TEST(JavaFormat, FloatsAsJavaWritesThem) {
    NEED_JDK();
    const long count = SLOW ? 5000 : 200000;
    std::vector<uint64_t> args;
    for (long i = 0; i < count; ++i) {
        std::mt19937 g(uint32_t(i) * 2654435761u);
        uint32_t r = g();
        float f = i % 2 ? std::bit_cast<float>(r) : float(int(r % 2000001) - 1000000) / float(1 + g() % 1000);
        args.push_back(std::bit_cast<uint32_t>(f));
    }
    Judged j = judge("static String f(float x) { return x + \"|\" + String.format(\"%.2f\", x); }", 'F', args);
    ASSERT_TRUE(j.t.ok()) << j.t.error;
    Sweep s = sweep(j, 4, args);
    EXPECT_EQ(s.mismatched, 0) << (s.first.empty() ? "" : s.first[0]);
    for (uint64_t a : s.stops) {
        // a float widened is exact: only its %.2f's double may stop
        double d = double(std::bit_cast<float>(uint32_t(a)));
        EXPECT_TRUE(bigpath(d)) << d;
    }
}

// The stop where the digits need java's big integers: its class and message,
// on java's own line of standard error.
TEST(JavaFormat, TheBigNumberPathStopsByName) {
    NEED_JDK();
    TempDir dir;
    std::ofstream(dir.path + "/Tiny.java") << "public class Tiny {\n  public static void main(String[] a) {\n"
                                              "    double x = 1e-30;\n    System.out.println(\"ok \" + 0.25);\n"
                                              "    String s = \"x = \" + x;\n    System.out.println(s);\n  }\n}\n";
    Outcome c = runcommand(JAVAC, {"-d", dir.path, dir.path + "/Tiny.java"});
    ASSERT_EQ(c.status, 0) << c.err;
    Outcome a = runcommand(JVMSTEP_ASM, {dir.path + "/Tiny.class", "-o", dir.path + "/Tiny.img"});
    ASSERT_EQ(a.status, 0) << a.err;
    Outcome r = runjvmstep({"--output", dir.path + "/Tiny.img"});
    EXPECT_EQ(r.out, "ok 0.25\n");
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')),
              "Exception in thread \"main\" java.lang.UnsupportedOperationException: the digits of this double need "
              "java's big-number arithmetic beyond 128 bits, which jvmstep does not have");
    EXPECT_EQ(r.status, 1);
}

}  // namespace
