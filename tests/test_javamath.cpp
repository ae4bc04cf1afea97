// Math in the Java translation, on the machine: the routines of sqrt, floor,
// ceil and round run on the core over many values and compared bit for bit
// with the C library (IEEE's correctly rounded sqrt, as Java's), the calls
// that are refused and how they are refused, and what the translation and its
// map say of the code it adds. The corpus (tests/java/Math*.java, through
// java and jvmstep --output) checks the same functions against the JDK.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
#include <random>
#include <thread>

#include "javatranslate.h"
#include "jvm.h"
#include "opcodes.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";

#define NEED_JDK() \
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed (" << JAVAC << ")"

// Sanitizer and debug builds step the machine many times slower: they take
// fewer values of each random kind.
#if defined(__SANITIZE_ADDRESS__) || !defined(NDEBUG)
constexpr bool SLOW = true;
#else
constexpr bool SLOW = false;
#endif

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A class of the given text, compiled and translated (method `method`, or main).
JavaTranslation translate(const std::string& name, const std::string& text, const std::string& method = "",
                          std::vector<std::pair<std::string, std::string>> args = {}) {
    TempDir dir;
    std::string src = dir.path + "/" + name + ".java";
    std::ofstream(src) << text;
    Outcome o = runcommand(JAVAC, {"-g", "-d", dir.path, src});
    EXPECT_EQ(o.status, 0) << o.err;
    JavaOptions options;
    options.method = method;
    options.args = std::move(args);
    options.classname = name + ".class";
    options.javasource = text;
    return translatejava(readbytes(dir.path + "/" + name + ".class"), options);
}

// One static method of one parameter, its image run on the core for one
// argument after another: the argument's bits go into slot 0 of the method's
// block (where --arg puts it), and the result is what is on top of the stack
// at the halt.
class Method {
public:
    Method(const JavaTranslation& t, int argbytes, int resultbytes)
        : image(t.image), argbytes(argbytes), resultbytes(resultbytes) {
        m.drawing = false;
        if (!t.map.methods.empty() && t.map.methods[0].locals) slot0 = t.map.methods[0].locals->first;
    }
    // The result's bits, or nullopt when the run did not halt.
    std::optional<uint64_t> run(uint64_t arg, long* steps = nullptr) { return run2(arg, 0, steps); }
    // With a second argument of 8 bytes after the first (a double's two slots on).
    std::optional<uint64_t> run2(uint64_t arg, uint64_t second, long* steps = nullptr) {
        m.loadimage(image.data());
        if (argbytes <= 8)
            for (int i = 0; i < argbytes; ++i) m.loadedfile[slot0 + i] = uint8_t(arg >> (8 * (argbytes - 1 - i)));
        else {
            for (int i = 0; i < 8; ++i) m.loadedfile[slot0 + i] = uint8_t(arg >> (8 * (7 - i)));
            for (int i = 0; i < 8; ++i) m.loadedfile[slot0 + 8 + i] = uint8_t(second >> (8 * (7 - i)));
        }
        for (long n = 0; n < 200000; ++n) {
            const uint8_t* b = m.loadedfile;
            int pc = m.pc;
            if (b[pc] == OP_GOTO && (b[pc + 1] << 8 | b[pc + 2]) == pc) {
                if (IMAGESIZE - m.sp != resultbytes) return std::nullopt;
                uint64_t v = 0;
                for (int i = 0; i < resultbytes; ++i) v = v << 8 | b[m.sp + i];
                if (steps) *steps = n;
                return v;
            }
            m.step();
            if (m.pc == pc) return std::nullopt;  // a fault: the step was undone
        }
        return std::nullopt;
    }

    int pc() const { return m.pc; }

private:
    Bytes image;
    int argbytes, resultbytes;
    int slot0 = LOCALBASE;
    JVM m;
};

uint64_t bitsof(double d) { return std::bit_cast<uint64_t>(d); }
double doubleof(uint64_t b) { return std::bit_cast<double>(b); }

// Runs `count` arguments made by make(i) through the method in `threads`
// threads; check(arg, result) says what is wrong, or "" when nothing is.
// Returns the first failures (at most 10) and the total of failures.
template <class Make, class Check>
std::pair<std::vector<std::string>, long> sweep(const JavaTranslation& t, int argbytes, int resultbytes, long count,
                                                Make make, Check check) {
    unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    std::mutex lock;
    std::vector<std::string> failures;
    std::atomic<long> failed{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < threads; ++w)
        workers.emplace_back([&, w] {
            Method method(t, argbytes, resultbytes);
            for (long i = w; i < count; i += threads) {
                uint64_t arg = make(i);
                std::optional<uint64_t> r = method.run(arg);
                std::string why = r ? check(arg, *r) : "no halt";
                if (why.empty()) continue;
                ++failed;
                std::lock_guard<std::mutex> g(lock);
                if (failures.size() < 10) failures.push_back(why);
            }
        });
    for (std::thread& w : workers) w.join();
    return {failures, failed.load()};
}

std::string hex64(uint64_t v) {
    char s[24];
    std::snprintf(s, sizeof s, "%016llx", static_cast<unsigned long long>(v));
    return s;
}

// What the machine gives for a double function against the C library's:
// the same bits, or for a NaN the canonical NaN (the machine makes only
// that one; Java prints every NaN alike).
std::string samedouble(uint64_t arg, uint64_t got, double expected) {
    uint64_t want = std::isnan(expected) ? 0x7FF8000000000000ull : bitsof(expected);
    if (got == want) return "";
    return "x " + hex64(arg) + " (" + std::to_string(doubleof(arg)) + "): got " + hex64(got) + ", want " + hex64(want);
}

// Arguments for a double function: special values first, then random bit
// patterns of every kind (negative, NaN, subnormal), random positive values
// over the whole range, subnormals, and the squares of random doubles and
// their neighbours, whose roots lie closest to the halfway points between
// two doubles (the hard cases of rounding).
std::vector<double> specials() {
    const double inf = std::numeric_limits<double>::infinity();
    return {0.0, -0.0, 1.0, -1.0, 2.0, 4.0, 0.25, 0.5, 3.0, 10.0, 1e300, 1e-300, inf, -inf,
            std::numeric_limits<double>::quiet_NaN(), -std::numeric_limits<double>::quiet_NaN(),
            doubleof(0x7FF0000000000001ull), doubleof(0xFFF8000000000001ull),
            std::numeric_limits<double>::denorm_min(), -std::numeric_limits<double>::denorm_min(),
            doubleof(0x000FFFFFFFFFFFFFull), doubleof(0x0008000000000000ull), doubleof(0x0000000000000002ull),
            doubleof(0x0000000000000003ull), std::numeric_limits<double>::min(),
            std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
            std::nextafter(1.0, 2.0), std::nextafter(1.0, 0.0), std::nextafter(4.0, 0.0), std::nextafter(4.0, 8.0),
            4503599627370496.0, 9007199254740992.0, 9007199254740991.0, 0.49999999999999994, -0.49999999999999994,
            0.5000000000000001, 1.5, 2.5, -2.5, -1.5, 4503599627370495.5, -4503599627370495.5,
            9.223372036854776e18, -9.223372036854776e18, 9.223372036854775e18, 1e19, -1e19};
}

uint64_t argument(long i) {
    static const std::vector<double> special = specials();
    if (i < long(special.size())) return bitsof(special[size_t(i)]);
    std::mt19937_64 g(uint64_t(i) * 0x9E3779B97F4A7C15ull);
    uint64_t r = g();
    switch ((i - long(special.size())) % 5) {
        case 0: return r;                                        // any bits
        case 1: return r & 0x7FEFFFFFFFFFFFFFull;                // positive and finite
        case 2: return r & 0x000FFFFFFFFFFFFFull;                // subnormal
        case 3: return bitsof(std::ldexp(double(r >> 11), -26 - int(g() % 40)));  // up to 2^27, then smaller
        default: {                                              // a square, or a neighbour of one
            double y = doubleof((r & 0x000FFFFFFFFFFFFFull) | (uint64_t(1023 + int(g() % 200) - 100) << 52));
            double sq = y * y;
            int step = int(g() % 3) - 1;
            return bitsof(step == 0 ? sq : std::nextafter(sq, step * HUGE_VAL));
        }
    }
}

// ---- sqrt

TEST(JavaMath, SqrtIsCorrectlyRoundedOnAMillionValues) {
    NEED_JDK();
    JavaTranslation t =
        translate("Root", "public class Root {\n  static double root(double x) {\n    return Math.sqrt(x);\n  }\n}\n",
                  "root", {{"0", "2.0"}});
    ASSERT_TRUE(t.ok()) << t.error;
    const long count = SLOW ? 20000 : 1000000;
    auto [failures, failed] = sweep(t, 8, 8, count, [&](long i) { return argument(i); },
                                    [](uint64_t arg, uint64_t got) { return samedouble(arg, got, std::sqrt(doubleof(arg))); });
    EXPECT_EQ(failed, 0) << "of " << count << "; the first: " << (failures.empty() ? "" : failures[0])
                         << (failures.size() > 1 ? "; " + failures[1] : "");
}

// The special values each on their own, and how long a root takes.
TEST(JavaMath, SqrtOfSpecialValues) {
    NEED_JDK();
    JavaTranslation t =
        translate("Root", "public class Root {\n  static double root(double x) {\n    return Math.sqrt(x);\n  }\n}\n",
                  "root", {{"0", "2.0"}});
    ASSERT_TRUE(t.ok()) << t.error;
    Method method(t, 8, 8);
    long most = 0;
    for (double x : specials()) {
        SCOPED_TRACE(hex64(bitsof(x)));
        long steps = 0;
        std::optional<uint64_t> r = method.run(bitsof(x), &steps);
        ASSERT_TRUE(r);
        EXPECT_EQ(samedouble(bitsof(x), *r, std::sqrt(x)), "");
        most = std::max(most, steps);
    }
    // 53 bits, each a few dozen steps: a root is a few thousand steps at most.
    EXPECT_LT(most, 3000);
}

// ---- floor, ceil and round against the C library

struct Rounding {
    const char* name;
    const char* body;      // the method's statement, of x
    const char* type;      // of x and the result
    int argbytes, resultbytes;
    std::string (*check)(uint64_t arg, uint64_t got);
};

// Java's round: floor(x + 1/2), exactly, saturating, NaN giving 0. The sum
// is exact in long double's 64 bits wherever it can decide the floor (for
// |x| >= 2^-11; a smaller x is too far from an integer for its rounding to
// matter), and a float's sum is exact in a double.
int64_t javaround(long double x, long double lo, long double hi) {
    if (std::isnan(x)) return 0;
    long double f = std::floor(x + 0.5L);
    return f <= lo ? int64_t(lo) : f >= hi ? int64_t(hi) : int64_t(f);
}

const Rounding roundings[] = {
    {"floor", "return Math.floor(x);", "double", 8, 8,
     [](uint64_t a, uint64_t g) { return samedouble(a, g, std::floor(doubleof(a))); }},
    {"ceil", "return Math.ceil(x);", "double", 8, 8,
     [](uint64_t a, uint64_t g) { return samedouble(a, g, std::ceil(doubleof(a))); }},
    {"round of a double", "return Math.round(x);", "double", 8, 8,
     [](uint64_t a, uint64_t g) {
         int64_t want = javaround(doubleof(a), -9223372036854775808.0L, 9223372036854775807.0L);
         return int64_t(g) == want ? std::string()
                                   : "x " + hex64(a) + ": got " + std::to_string(int64_t(g)) + ", want " + std::to_string(want);
     }},
    {"round of a float", "return Math.round((float) x);", "double", 8, 4,
     [](uint64_t a, uint64_t g) {
         float x = float(doubleof(a));
         int64_t want = javaround(x, -2147483648.0L, 2147483647.0L);
         return int32_t(g) == want ? std::string()
                                   : "x " + std::to_string(x) + ": got " + std::to_string(int32_t(g)) + ", want " + std::to_string(want);
     }},
};

TEST(JavaMath, FloorCeilAndRoundAreJavas) {
    NEED_JDK();
    const long count = SLOW ? 5000 : 200000;
    for (const Rounding& r : roundings) {
        SCOPED_TRACE(r.name);
        std::string text = std::string("public class Rounds {\n  static ") +
                           (r.resultbytes == 4 ? "int" : std::string(r.name).find("round") != std::string::npos ? "long" : "double") +
                           " f(" + r.type + " x) {\n    " + r.body + "\n  }\n}\n";
        JavaTranslation t = translate("Rounds", text, "f", {{"0", "1.0"}});
        ASSERT_TRUE(t.ok()) << t.error;
        // Around the integers and the halves too, where the rounding turns.
        auto make = [&](long i) {
            if (i % 4 != 3) return argument(i);
            std::mt19937_64 g{uint64_t(i)};
            double k = double(int64_t(g() % 2000000) - 1000000) / 2;
            int step = int(g() % 3) - 1;
            return bitsof(step == 0 ? k : std::nextafter(k, step * HUGE_VAL));
        };
        auto [failures, failed] = sweep(t, 8, r.resultbytes, count, make, r.check);
        EXPECT_EQ(failed, 0) << "of " << count << "; the first: " << (failures.empty() ? "" : failures[0]);
    }
}

// ---- pow, exp, log, log10, cbrt, hypot, sin, cos, tan, asin, acos, atan and atan2 against the JDK's StrictMath, bit for bit

const std::string JAVA = "/usr/bin/java";

// StrictMath.function of each argument (or pair of arguments, `arity` 2),
// as the JDK computes it: a Java program reads the arguments' bits from a
// file and writes the results' bits.
std::vector<uint64_t> strictmath(const std::string& function, int arity, const std::vector<uint64_t>& args) {
    TempDir dir;
    {
        std::ofstream out(dir.path + "/args.bin", std::ios::binary);
        for (uint64_t a : args)
            for (int i = 7; i >= 0; --i) out.put(char(a >> (8 * i)));
    }
    std::string call = arity == 2 ? "StrictMath." + function + "(x, y)" : "StrictMath." + function + "(x)";
    std::ofstream(dir.path + "/Strict.java")
        << "import java.io.*;\npublic class Strict {\n  public static void main(String[] a) throws IOException {\n"
        << "    DataInputStream in = new DataInputStream(new BufferedInputStream(new FileInputStream(a[0])));\n"
        << "    DataOutputStream out = new DataOutputStream(new BufferedOutputStream(new FileOutputStream(a[1])));\n"
        << "    for (int n = Integer.parseInt(a[2]); n > 0; n--) {\n"
        << "      double x = Double.longBitsToDouble(in.readLong());\n"
        << (arity == 2 ? "      double y = Double.longBitsToDouble(in.readLong());\n" : "")
        << "      out.writeLong(Double.doubleToRawLongBits(" << call << "));\n    }\n    out.close();\n  }\n}\n";
    Outcome compiled = runcommand(JAVAC, {"-d", dir.path, dir.path + "/Strict.java"});
    EXPECT_EQ(compiled.status, 0) << compiled.err;
    Outcome ran = runcommand(JAVA, {"-cp", dir.path, "Strict", dir.path + "/args.bin", dir.path + "/results.bin",
                                    std::to_string(args.size() / size_t(arity))});
    EXPECT_EQ(ran.status, 0) << ran.err;
    Bytes bytes = readbytes(dir.path + "/results.bin");
    std::vector<uint64_t> results(bytes.size() / 8);
    for (size_t i = 0; i < results.size(); ++i)
        for (int b = 0; b < 8; ++b) results[i] = results[i] << 8 | bytes[i * 8 + size_t(b)];
    return results;
}

double uniform(std::mt19937_64& g, double lo, double hi) {
    return lo + (hi - lo) * (double(g() >> 11) * 0x1p-53);
}

// Arguments of pow, in pairs: the special values against each other, then
// random kinds in turn: any bits; the shapes of course programs (compound
// interest, integer powers, roots); positive bases and exponents over the
// range; bases near 1 with huge exponents; negative bases with integer and
// other exponents; results near overflow and in the subnormals.
std::vector<uint64_t> powarguments(long count) {
    const double inf = HUGE_VAL, nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> special = {0.0, -0.0, 1.0, -1.0, 2.0, -2.0, 0.5, -0.5, 3.0, -3.0, 1.5, 10.0, inf, -inf,
                                         nan, 1e-310, -1e-310, 1e308, -1e308, 0x1p53, -0x1p53, 0x1p53 + 2, 0x1p31,
                                         0x1.00000ffffffffp31, 0x1.0000100000000p31, std::nextafter(1.0, 2.0),
                                         std::nextafter(1.0, 0.0), 1.0 / 3, 1e-5, 1025.0, -1075.0};
    std::vector<uint64_t> args;
    for (double x : special)
        for (double y : special) {
            args.push_back(bitsof(x));
            args.push_back(bitsof(y));
        }
    std::mt19937_64 g(20270105);
    while (long(args.size() / 2) < count) {
        double x = 0, y = 0;
        switch (args.size() / 2 % 8) {
            case 0: x = doubleof(g()); y = doubleof(g()); break;
            case 1: x = 1 + double(g() % 200 + 1) / 1000; y = double(g() % 40 + 1); break;
            case 2: x = double(int(g() % 101) - 50); y = double(int(g() % 16) - 5); break;
            case 3: x = double(g() % 10000) / 7.0; y = g() % 2 ? 0.5 : 1.0 / 3; break;
            case 4: x = std::exp(uniform(g, -50, 50)); y = uniform(g, -20, 20); break;
            case 5: x = 1 + uniform(g, -0x1p-18, 0x1p-18); y = std::ldexp(uniform(g, -1, 1), int(g() % 45)); break;
            case 6:
                x = -std::exp(uniform(g, -10, 10));
                y = g() % 2 ? double(int(g() % 201) - 100) : uniform(g, -10, 10);
                break;
            default: {
                double bases[] = {2.0, 0.5, 10.0, 0.1, 1.1, 0.9, 7.0};
                x = std::nextafter(bases[g() % 7], g() % 2 ? 0.0 : 100.0);
                double target = g() % 2 ? uniform(g, 1020, 1025) : uniform(g, -1080, -1015);  // log2 of the result
                y = target / std::log2(x);
                break;
            }
        }
        args.push_back(bitsof(x));
        args.push_back(bitsof(y));
    }
    return args;
}

// Arguments of exp: specials, then any bits, the range where exp is finite,
// [-1, 1], small values, and around the thresholds of overflow and underflow.
std::vector<uint64_t> exparguments(long count) {
    std::vector<uint64_t> args;
    for (double x : specials()) args.push_back(bitsof(x));
    for (double x : {709.782712893384, 709.7827128933841, -745.1332191019411, -745.1332191019412, -708.4, -708.39,
                     0x1p-28, -0x1p-28, 0.5 * 0.6931471805599453, 1.5 * 0.6931471805599453, -1.5 * 0.6931471805599453})
        for (int step = -2; step <= 2; ++step) {
            double v = x;
            for (int i = 0; i < std::abs(step); ++i) v = std::nextafter(v, step * HUGE_VAL);
            args.push_back(bitsof(v));
        }
    std::mt19937_64 g(4711);
    while (long(args.size()) < count) {
        switch (args.size() % 5) {
            case 0: args.push_back(g()); break;
            case 1: args.push_back(bitsof(uniform(g, -746, 710))); break;
            case 2: args.push_back(bitsof(uniform(g, -1, 1))); break;
            case 3: args.push_back(bitsof(std::ldexp(uniform(g, -1, 1), -int(g() % 60)))); break;
            default: args.push_back(bitsof(uniform(g, -1075 * 0.6931471805599453, -1000 * 0.6931471805599453))); break;
        }
    }
    return args;
}

// Arguments of log and log10: specials, then positive values of any
// exponent, values near 1 (where log's series differs), subnormals, powers
// of ten and their neighbours, integers, and negative values.
std::vector<uint64_t> logarguments(long count) {
    std::vector<uint64_t> args;
    for (double x : specials()) args.push_back(bitsof(x));
    std::mt19937_64 g(1729);
    while (long(args.size()) < count) {
        switch (args.size() % 6) {
            case 0: args.push_back(g() & 0x7FEFFFFFFFFFFFFFull); break;
            case 1: args.push_back(bitsof(1 + std::ldexp(uniform(g, -1, 1), -int(g() % 40)))); break;
            case 2: args.push_back(g() & 0x000FFFFFFFFFFFFFull); break;
            case 3: {
                double p = std::pow(10.0, double(int(g() % 600) - 300));
                int step = int(g() % 3) - 1;
                args.push_back(bitsof(step == 0 ? p : std::nextafter(p, step * HUGE_VAL)));
                break;
            }
            case 4: args.push_back(bitsof(double(g() % 1000000 + 1))); break;
            default: args.push_back(g() | 0x8000000000000000ull); break;
        }
    }
    return args;
}

// Arguments of cbrt: those of sqrt (every kind of bits, squares and their
// neighbours) and cubes of random doubles and their neighbours.
std::vector<uint64_t> cbrtarguments(long count) {
    std::vector<uint64_t> args;
    std::mt19937_64 g(343);
    for (long i = 0; long(args.size()) < count; ++i) {
        if (i % 3 != 2) {
            args.push_back(argument(i));
            continue;
        }
        double y = std::ldexp(uniform(g, 1, 2), int(g() % 400) - 200), c = y * y * y;
        int step = int(g() % 3) - 1;
        args.push_back(bitsof(step == 0 ? c : std::nextafter(c, step * HUGE_VAL)));
    }
    return args;
}

// Arguments of hypot (and atan2), in pairs: any bits, the special values of sqrt against
// a random kind, sides of triangles, and pairs of every ratio of magnitudes
// (where the scaling by 2^600 or 2^1022 and the early a + b come in).
std::vector<uint64_t> hypotarguments(long count) {
    std::vector<uint64_t> args;
    std::mt19937_64 g(345);
    for (long i = 0; long(args.size() / 2) < count; ++i) {
        double x, y;
        switch (i % 4) {
            case 0: x = doubleof(g()); y = doubleof(g()); break;
            case 1: x = doubleof(argument(i / 4)); y = doubleof(argument(long(g() % 100000))); break;
            case 2: x = double(g() % 1000); y = double(g() % 1000); break;
            default:
                x = std::ldexp(uniform(g, -2, 2), int(g() % 2100) - 1075);
                y = std::ldexp(uniform(g, -2, 2), int(g() % 2100) - 1075);
                break;
        }
        args.push_back(bitsof(x));
        args.push_back(bitsof(y));
    }
    return args;
}

// Arguments of sin, cos and tan, all below 1647100 (2^20 * pi/2), where their
// reduction is fdlibm's: sqrt's special values, [-4, 4] (no reduction, one
// quadrant), up to 100, up to 1647099, tiny values, and the neighbours of multiples of
// pi/2, where the reduction cancels most (and takes its second and third
// parts of pi/2).
std::vector<uint64_t> sincosarguments(long count) {
    std::vector<uint64_t> args;
    for (double x : specials())
        if (!(std::fabs(x) >= 1647100.0)) args.push_back(bitsof(x));
    std::mt19937_64 g(3141);
    while (long(args.size()) < count) {
        switch (args.size() % 6) {
            case 0: args.push_back(bitsof(uniform(g, -4, 4))); break;
            case 1: args.push_back(bitsof(uniform(g, -100, 100))); break;
            case 2: args.push_back(bitsof(uniform(g, -1647099.9, 1647099.9))); break;
            case 3: args.push_back(bitsof(std::ldexp(uniform(g, -1, 1), -int(g() % 60)))); break;
            default: {
                double k = double(int64_t(g() % 2000000) - 1000000) * 1.5707963267948966;
                for (int steps = int(g() % 4); steps > 0; --steps) k = std::nextafter(k, g() % 2 ? HUGE_VAL : -HUGE_VAL);
                args.push_back(bitsof(k));
                break;
            }
        }
    }
    return args;
}

// Arguments of atan: sqrt's special values, any bits, [-3, 3], around the
// bounds of its five intervals (7/16, 11/16, 19/16, 39/16) and of its
// polynomial alone (2^-29) and its constant (2^66), and large values.
std::vector<uint64_t> atanarguments(long count) {
    std::vector<uint64_t> args;
    for (double x : specials()) args.push_back(bitsof(x));
    std::mt19937_64 g(2718);
    const double bounds[] = {0.4375, 0.6875, 1.1875, 2.4375, 0x1p-29, 0x1p66};
    while (long(args.size()) < count) {
        switch (args.size() % 4) {
            case 0: args.push_back(g()); break;
            case 1: args.push_back(bitsof(uniform(g, -3, 3))); break;
            case 2: {
                double b = bounds[g() % 6] * (g() % 2 ? 1 : -1);
                for (int steps = int(g() % 2000); steps > 0; --steps) b = std::nextafter(b, g() % 2 ? HUGE_VAL : -HUGE_VAL);
                args.push_back(bitsof(b));
                break;
            }
            default: args.push_back(bitsof(std::ldexp(uniform(g, -1, 1), int(g() % 140) - 70))); break;
        }
    }
    return args;
}

// Arguments of asin and acos: sqrt's special values, any bits, [-1, 1],
// around the bounds of their forms (1/2, 0.975, 2^-27, 2^-57) and near +-1,
// where the square root of 1 - |x| cancels.
std::vector<uint64_t> asinarguments(long count) {
    std::vector<uint64_t> args;
    for (double x : specials()) args.push_back(bitsof(x));
    std::mt19937_64 g(1414);
    const double bounds[] = {0.5, 0.975, 0x1p-27, 0x1p-57, 1.0};
    while (long(args.size()) < count) {
        switch (args.size() % 4) {
            case 0: args.push_back(g()); break;
            case 1: args.push_back(bitsof(uniform(g, -1, 1))); break;
            case 2: {
                double b = bounds[g() % 5] * (g() % 2 ? 1 : -1);
                for (int steps = int(g() % 2000); steps > 0; --steps) b = std::nextafter(b, 0.0);
                args.push_back(bitsof(b));
                break;
            }
            default: args.push_back(bitsof((g() % 2 ? 1 : -1) * (1 - std::ldexp(uniform(g, 0, 1), -int(g() % 50))))); break;
        }
    }
    return args;
}

struct Transcendental {
    const char* name;
    int arity;
    std::vector<uint64_t> (*arguments)(long count);
};

// Each function over a million arguments (fewer in the slow builds), run on
// the machine in threads and compared with the JDK's StrictMath, bit for bit
// (every NaN as the machine's one NaN). Records the most steps a call took.
TEST(JavaMath, TranscendentalsAreStrictMathsOnAMillionValues) {
    NEED_JDK();
    const long count = SLOW ? 20000 : 1000000;
    const Transcendental functions[] = {
        {"pow", 2, powarguments},    {"exp", 1, exparguments},      {"log", 1, logarguments},
        {"log10", 1, logarguments}, {"cbrt", 1, cbrtarguments}, {"hypot", 2, hypotarguments},
        {"sin", 1, sincosarguments}, {"cos", 1, sincosarguments}, {"tan", 1, sincosarguments},
        {"atan", 1, atanarguments},  {"atan2", 2, hypotarguments}, {"asin", 1, asinarguments},
        {"acos", 1, asinarguments}};
    for (const Transcendental& f : functions) {
        SCOPED_TRACE(f.name);
        std::string params = f.arity == 2 ? "double x, double y" : "double x";
        std::string call = std::string("Math.") + f.name + (f.arity == 2 ? "(x, y)" : "(x)");
        JavaTranslation t = translate("Strictly", "public class Strictly {\n  static double f(" + params +
                                                      ") {\n    return " + call + ";\n  }\n}\n",
                                      "f", f.arity == 2 ? std::vector<std::pair<std::string, std::string>>{{"0", "2.0"}, {"1", "3.0"}}
                                                        : std::vector<std::pair<std::string, std::string>>{{"0", "2.0"}});
        ASSERT_TRUE(t.ok()) << t.error;
        std::vector<uint64_t> args = f.arguments(count);
        std::vector<uint64_t> want = strictmath(f.name, f.arity, args);
        const long n = long(args.size()) / f.arity;
        ASSERT_EQ(long(want.size()), n);
        unsigned threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
        std::mutex lock;
        std::vector<std::string> failures;
        std::atomic<long> failed{0};
        std::vector<std::thread> workers;
        for (unsigned w = 0; w < threads; ++w)
            workers.emplace_back([&, w] {
                Method method(t, f.arity * 8, 8);
                for (long i = w; i < n; i += threads) {
                    uint64_t x = args[size_t(i * f.arity)], y = f.arity == 2 ? args[size_t(i * 2 + 1)] : 0;
                    std::optional<uint64_t> r = method.run2(x, y);
                    uint64_t expected = std::isnan(doubleof(want[size_t(i)])) ? 0x7FF8000000000000ull : want[size_t(i)];
                    if (r && *r == expected) continue;
                    ++failed;
                    std::lock_guard<std::mutex> g(lock);
                    if (failures.size() < 10)
                        failures.push_back("x " + hex64(x) + (f.arity == 2 ? " y " + hex64(y) : "") + ": got " +
                                           (r ? hex64(*r) : "no halt") + ", want " + hex64(expected));
                }
            });
        for (std::thread& w : workers) w.join();
        EXPECT_EQ(failed.load(), 0) << "of " << n << "; the first: " << (failures.empty() ? "" : failures[0])
                                    << (failures.size() > 1 ? "; " + failures[1] : "")
                                    << (failures.size() > 2 ? "; " + failures[2] : "");
    }
}

// Beyond 2^20 * pi/2 the translation does not reduce as fdlibm does: the
// program stops there with a message that says so, after what it printed.
TEST(JavaMath, SinCosAndTanBeyondTheirRangeStopWithAMessage) {
    NEED_JDK();
    struct Case {
        const char* body;
        const char* message;
    } cases[] = {
        {"Math.sin(x) + Math.cos(x)", "Math.sin and Math.cos are translated for arguments below 1647100 in magnitude"},
        {"Math.tan(x)", "Math.tan is translated for arguments below 1647100 in magnitude"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        JavaTranslation t = translate("Far", std::string("public class Far {\n  static double f(double x) {\n    return ") + c.body +
                                                 ";\n  }\n}\n",
                                      "f", {{"0", "1.0"}});
        ASSERT_TRUE(t.ok()) << t.error;
        std::vector<int> stops;
        for (const DebugInfo::ExceptionSite& e : t.map.exceptions)
            if (e.classname == "java.lang.UnsupportedOperationException" && e.message == c.message) stops.push_back(e.address);
        ASSERT_EQ(stops.size(), 1u);
        Method method(t, 8, 8);
        EXPECT_TRUE(method.run(bitsof(1647099.9999999998)));
        for (double x : {1647100.0, -1647100.0, 1e10, -1e300, std::numeric_limits<double>::max()}) {
            SCOPED_TRACE(x);
            EXPECT_FALSE(method.run(bitsof(x)));  // it halts at the stop, not with a result
            EXPECT_EQ(method.pc(), stops[0]);
        }
    }
}

// ---- random

// Math.random's stream is java.util.Random's nextDouble from the seed that
// --seed gives (0 when none is), the same on every run: the n-th number of
// each seed against the JDK's, and the map records the seed.
TEST(JavaMath, RandomIsJavaUtilRandomFromTheSeed) {
    NEED_JDK();
    const std::string text =
        "public class Draw {\n  static double f(int n) {\n    double r = 0;\n"
        "    for (int i = 0; i < n; i++) r = Math.random();\n    return r;\n  }\n}\n";
    const int draws = SLOW ? 20 : 100;
    for (std::optional<uint64_t> seed : {std::optional<uint64_t>{}, std::optional<uint64_t>{1},
                                         std::optional<uint64_t>{42}, std::optional<uint64_t>{(uint64_t(1) << 48) - 1}}) {
        SCOPED_TRACE(seed ? std::to_string(*seed) : "no seed");
        TempDir dir;
        std::ofstream(dir.path + "/Draw.java") << text;
        ASSERT_EQ(runcommand(JAVAC, {"-d", dir.path, dir.path + "/Draw.java"}).status, 0);
        std::ofstream(dir.path + "/Stream.java")
            << "public class Stream {\n  public static void main(String[] a) {\n"
            << "    java.util.Random r = new java.util.Random(" << seed.value_or(0) << "L);\n"
            << "    for (int i = 0; i < " << draws << "; i++) System.out.println(Double.doubleToRawLongBits(r.nextDouble()));\n  }\n}\n";
        ASSERT_EQ(runcommand(JAVAC, {"-d", dir.path, dir.path + "/Stream.java"}).status, 0);
        Outcome java = runcommand(JAVA, {"-cp", dir.path, "Stream"});
        ASSERT_EQ(java.status, 0) << java.err;
        JavaOptions options;
        options.method = "f";
        options.args = {{"0", "1"}};
        options.seed = seed;
        options.classname = "Draw.class";
        JavaTranslation t = translatejava(readbytes(dir.path + "/Draw.class"), options);
        ASSERT_TRUE(t.ok()) << t.error;
        EXPECT_EQ(t.map.seed, std::optional<int64_t>(int64_t(seed.value_or(0))));
        Method method(t, 4, 8);
        std::istringstream want(java.out);
        for (int n = 1; n <= draws; ++n) {
            long long bits = 0;
            ASSERT_TRUE(want >> bits);
            std::optional<uint64_t> r = method.run(uint64_t(n));
            ASSERT_TRUE(r) << n;
            EXPECT_EQ(*r, uint64_t(bits)) << "draw " << n;
        }
    }
}

// A program that does not call Math.random translates to the same image
// whatever --seed says, and its map has no seed.
TEST(JavaMath, TheSeedChangesOnlyProgramsThatDraw) {
    NEED_JDK();
    const std::string text = "public class NoDraw {\n  static double f(double x) {\n    return Math.pow(x, 3);\n  }\n}\n";
    TempDir dir;
    std::ofstream(dir.path + "/NoDraw.java") << text;
    ASSERT_EQ(runcommand(JAVAC, {"-d", dir.path, dir.path + "/NoDraw.java"}).status, 0);
    JavaOptions options;
    options.method = "f";
    options.classname = "NoDraw.class";
    JavaTranslation plain = translatejava(readbytes(dir.path + "/NoDraw.class"), options);
    options.seed = 12345;
    JavaTranslation seeded = translatejava(readbytes(dir.path + "/NoDraw.class"), options);
    ASSERT_TRUE(plain.ok() && seeded.ok()) << plain.error << seeded.error;
    EXPECT_EQ(plain.image, seeded.image);
    EXPECT_FALSE(seeded.map.seed);
}

// ---- refusals

// Every other method of Math and StrictMath is refused by its name, at its
// line, pointing to the list of what is supported.
TEST(JavaMath, OtherMathMethodsAreRefusedByName) {
    NEED_JDK();
    struct Case {
        const char* call;
        const char* instruction;
        const char* named;
    } cases[] = {
        {"d = Math.tanh(d);", "invokestatic java/lang/Math.tanh(D)D", "Math.tanh is not supported"},
        {"d = Math.log1p(d);", "invokestatic java/lang/Math.log1p(D)D", "Math.log1p is not supported"},
        {"d = Math.sinh(d);", "invokestatic java/lang/Math.sinh(D)D", "Math.sinh is not supported"},
        {"d = Math.ulp(d);", "invokestatic java/lang/Math.ulp(D)D", "Math.ulp is not supported"},
        {"x = Math.addExact(x, 3);", "invokestatic java/lang/Math.addExact(II)I", "Math.addExact is not supported"},
        {"d = Math.nextUp(d);", "invokestatic java/lang/Math.nextUp(D)D", "Math.nextUp is not supported"},
        {"d = StrictMath.expm1(d);", "invokestatic java/lang/StrictMath.expm1(D)D", "StrictMath.expm1 is not supported"},
        {"d = StrictMath.cosh(d);", "invokestatic java/lang/StrictMath.cosh(D)D", "StrictMath.cosh is not supported"},
    };
    // All compiled by one javac, each a class of its own; the call on line 4,
    // in main or in a method that main calls.
    TempDir dir;
    std::vector<std::string> sources, texts;
    for (size_t i = 0; i < std::size(cases) * 2; ++i) {
        const Case& c = cases[i / 2];
        std::string name = "Refused" + std::to_string(i);
        std::string text = i % 2 == 0
                               ? "public class " + name + " {\n  public static void main(String[] args) {\n" +
                                     "    int x = 5; double d = 1.5;\n    " + c.call +
                                     "\n    System.out.println(x + d);\n  }\n}\n"
                               : "public class " + name + " {\n  static double f(int x, double d) {\n" +
                                     "    if (x > d) x--;\n    " + c.call + "\n    return x + d;\n  }\n" +
                                     "  public static void main(String[] args) {\n    System.out.println(f(5, 1.5));\n  }\n}\n";
        sources.push_back(dir.path + "/" + name + ".java");
        texts.push_back(text);
        std::ofstream(sources.back()) << text;
    }
    std::vector<std::string> args = {"-d", dir.path};
    args.insert(args.end(), sources.begin(), sources.end());
    Outcome compiled = runcommand(JAVAC, args);
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    for (size_t i = 0; i < sources.size(); ++i) {
        const Case& c = cases[i / 2];
        std::string name = "Refused" + std::to_string(i);
        SCOPED_TRACE(name + ": " + c.call);
        JavaOptions options;
        options.classname = name + ".class";
        options.javasource = texts[i];
        JavaTranslation t = translatejava(readbytes(dir.path + "/" + name + ".class"), options);
        ASSERT_FALSE(t.ok());
        EXPECT_TRUE(t.image.empty() && t.assembly.empty());
        EXPECT_EQ(t.error.rfind(name + ".java:4: ", 0), 0u) << t.error;
        EXPECT_NE(t.error.find(c.instruction), std::string::npos) << t.error;
        EXPECT_NE(t.error.find(std::string(c.named) + "\n"), std::string::npos) << t.error;
        EXPECT_EQ(refusalshape(t.error, c.call), "");
    }
}

// ---- what the translation says of its own code

// Each routine is placed once however often it is called, named in the text
// and in the map as the translation's own; the inline code is marked inline.
TEST(JavaMath, RoutinesArePlacedOnceAndNamed) {
    NEED_JDK();
    JavaTranslation t = translate("Twice",
                                  "public class Twice {\n  public static void main(String[] args) {\n"
                                  "    double a = 2, b = 3;\n    System.out.println(Math.sqrt(a) + Math.sqrt(b));\n"
                                  "    System.out.println(Math.abs((int) a) + Math.floor(b));\n  }\n}\n");
    ASSERT_TRUE(t.ok()) << t.error;
    auto occurrences = [&](const std::string& s) {
        size_t n = 0;
        for (size_t at = t.assembly.find(s); at != std::string::npos; at = t.assembly.find(s, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(occurrences("\nMathSqrt:\n"), 1u) << t.assembly;
    EXPECT_EQ(occurrences("jsr MathSqrt"), 2u);
    EXPECT_EQ(occurrences("\nMathFloor:\n"), 1u);
    EXPECT_NE(t.assembly.find("the translation's routine Math.sqrt"), std::string::npos);
    std::map<std::string, std::set<DebugInfo::AddedKind>> kinds;
    for (const DebugInfo::Added& a : t.map.added) kinds[a.name].insert(a.kind);
    EXPECT_EQ(kinds["Math.sqrt"], std::set{DebugInfo::AddedKind::routine});
    EXPECT_EQ(kinds["Math.floor"], std::set{DebugInfo::AddedKind::routine});
    EXPECT_EQ(kinds["Math.abs of an int, inline"], std::set{DebugInfo::AddedKind::inline_});
    // The routines lie after the method, outside its code.
    ASSERT_FALSE(t.map.methods.empty());
    for (const DebugInfo::Added& a : t.map.added) {
        if (a.kind == DebugInfo::AddedKind::routine) {
            EXPECT_GT(a.code.first, t.map.methods[0].code.last) << a.name;
        }
    }
}

// log10 calls log's routine: a program of both holds one copy of log, and
// pow one of sqrt shared with the program's own sqrt. Each routine's
// statements are the notes of its code, so its listing reads as its source.
TEST(JavaMath, RoutinesShareTheRoutinesTheyCall) {
    NEED_JDK();
    JavaTranslation t = translate("Shared",
                                  "public class Shared {\n  public static void main(String[] args) {\n"
                                  "    double a = 2, b = 3;\n    System.out.println(Math.log(a) + Math.log10(b));\n"
                                  "    System.out.println(Math.pow(a, b) + Math.sqrt(b));\n  }\n}\n");
    ASSERT_TRUE(t.ok()) << t.error;
    auto occurrences = [&](const std::string& s) {
        size_t n = 0;
        for (size_t at = t.assembly.find(s); at != std::string::npos; at = t.assembly.find(s, at + 1)) ++n;
        return n;
    };
    for (const char* label : {"MathLog", "MathLog10", "MathPow", "MathSqrt"})
        EXPECT_EQ(occurrences(std::string("\n") + label + ":\n"), 1u) << label;
    EXPECT_EQ(occurrences("jsr MathLog\n"), 0u);  // every call has its note
    EXPECT_NE(t.assembly.find("; z = y * dbl(0x3D59FEF311F12B36L) + dbl(0x3FDBCB7B1526E50EL) * log(x)\n"),
              std::string::npos);
    EXPECT_NE(t.assembly.find("; call the translation's Math.log\n"), std::string::npos);
    EXPECT_NE(t.assembly.find("; y1 = clearlo(y)"), std::string::npos);
    std::map<std::string, std::set<DebugInfo::AddedKind>> kinds;
    for (const DebugInfo::Added& a : t.map.added) kinds[a.name].insert(a.kind);
    for (const char* name : {"Math.log", "Math.log10", "Math.pow", "Math.sqrt"})
        EXPECT_EQ(kinds[name], std::set{DebugInfo::AddedKind::routine}) << name;
}

// floorDiv and floorMod stop at their routine's division, where no handler
// can catch the exception: a program that may catch ArithmeticException is
// refused at the call, by name.
TEST(JavaMath, FloorDivWhereArithmeticExceptionIsCaughtIsRefused) {
    NEED_JDK();
    for (const char* handler : {"ArithmeticException", "RuntimeException", "Exception"}) {
        SCOPED_TRACE(handler);
        JavaTranslation t = translate("Caught", std::string("public class Caught {\n  public static void main(String[] args) {\n") +
                                                    "    int d = args.length;\n    try {\n      System.out.println(Math.floorMod(7, d));\n" +
                                                    "    } catch (" + handler + " e) {\n      System.out.println(\"caught\");\n    }\n  }\n}\n");
        ASSERT_FALSE(t.ok());
        EXPECT_EQ(t.error.rfind("Caught.java:5: ", 0), 0u) << t.error;
        EXPECT_NE(t.error.find("Math.floorMod in a program that catches ArithmeticException is not supported"), std::string::npos)
            << t.error;
    }
}

// Routines called from a recursive method, at its deepest activation (sqrt)
// and on the way back up (floor at every level), below the frames the
// recursion keeps on the stack: the results are right at every depth.
TEST(JavaMath, RoutinesUnderRecursion) {
    NEED_JDK();
    JavaTranslation t = translate("Deep",
                                  "public class Deep {\n  static double down(int n, double x) {\n"
                                  "    if (n == 0) return Math.sqrt(x);\n    return Math.floor(down(n - 1, x + 1));\n  }\n"
                                  "  static double f(int n) {\n    return down(n, 0.0);\n  }\n}\n",
                                  "f", {{"0", "30"}});
    ASSERT_TRUE(t.ok()) << t.error;
    Method method(t, 4, 8);
    for (int n : {0, 1, 15, 30}) {
        std::optional<uint64_t> r = method.run(uint64_t(n));
        ASSERT_TRUE(r) << n;
        EXPECT_EQ(doubleof(*r), std::floor(std::sqrt(double(n)))) << n;
    }
}

}  // namespace
