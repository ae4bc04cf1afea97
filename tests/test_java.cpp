// Real Java against this machine: each program of tests/java/ is compiled with
// javac and run with java, translated by translatejava and run on the core to
// its halt, and every value the machine prints is compared with the line java
// printed, converted to the 4 bytes the print instruction shows (an int as
// itself, a char as its code, a boolean as 0 or 1, a float as its IEEE bits, a
// long or double as two groups, high first). Also: every refusal, broken class
// files, --source, --arg, and the differences from the JVM that are on purpose.
//
// The machine is run only through JVM(), loadimage, step and the public
// registers, so that this suite does not depend on the machine's other
// interfaces. The suite is skipped when javac is not installed.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <random>
#include <sstream>

#include "classfile.h"
#include "javalowering.h"
#include "javanumber.h"
#include "javatranslate.h"
#include "opcodes.h"
#include "imagehash.h"
#include "programinput.h"
#include "jvm.h"
#include "mapfile.h"
#include "mapwriter.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";
const std::string JAVA = "/usr/bin/java";
// java with Math's transcendental methods as StrictMath's: HotSpot's
// intrinsics of pow, exp, log, ... round otherwise in a share of cases, and
// the translation gives StrictMath's bits.
const std::vector<std::string> STRICT = {"-XX:+UnlockDiagnosticVMOptions", "-XX:-UseLibmIntrinsic"};
const std::string CORPUS = std::string(JVMSTEP_SOURCE_DIR) + "/tests/java";

bool havejdk() { return fs::exists(JAVAC) && fs::exists(JAVA); }

#define NEED_JDK() \
    if (!havejdk()) GTEST_SKIP() << "javac is not installed (" << JAVAC << ")"

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readtext(const std::string& path) {
    Bytes b = readbytes(path);
    return std::string(b.begin(), b.end());
}

// Compiles one .java file (with -g, for the line table) into dir; the class
// file's path, or a failure.
std::string javac(const TempDir& dir, const std::string& source) {
    Outcome o = runcommand(JAVAC, {"-g", "-encoding", "UTF-8", "-d", dir.path, source});
    EXPECT_EQ(o.status, 0) << o.err;
    return dir.path + "/" + fs::path(source).stem().string() + ".class";
}

// A Java program written here, compiled into dir; the class file's path.
std::string javacsource(const TempDir& dir, const std::string& name, const std::string& text) {
    std::string src = dir.path + "/" + name + ".java";
    std::ofstream(src) << text;
    return javac(dir, src);
}

struct Printed {
    char kind;
    bool newline;
    uint64_t bits;  // 4 bytes, or 8 for J and D
};

struct MachineRun {
    std::vector<Printed> printed;
    bool halted = false;
    bool fault = false;
    int faultpc = -1;
    long steps = 0;
};

// Runs an image on the core until the goto-to-itself halt, collecting what
// the print instruction pops (the 4 bytes at sp) before each print step. A
// step that leaves pc where it was is a fault (the step was undone).
MachineRun runimage(const JavaTranslation& t, long limit = 20000000) {
    MachineRun r;
    std::map<int, PrintSite> sites;
    for (const PrintSite& p : t.prints) sites[p.address] = p;
    JVM m;
    m.drawing = false;  // nothing here looks at the screen; a long program runs many times faster
    m.loadimage(t.image.data());
    uint64_t high = 0;
    for (; r.steps < limit; ++r.steps) {
        int pc = m.pc;
        const uint8_t* b = m.loadedfile;
        if (b[pc] == OP_GOTO && (b[pc + 1] << 8 | b[pc + 2]) == pc) {
            r.halted = true;
            break;
        }
        if (b[pc] == OP_PRINT) {
            auto site = sites.find(pc);
            EXPECT_NE(site, sites.end()) << "a print at " << pc << " that the translation did not make";
            if (site == sites.end()) break;
            uint32_t v = uint32_t(b[m.sp]) << 24 | uint32_t(b[m.sp + 1]) << 16 | uint32_t(b[m.sp + 2]) << 8 | b[m.sp + 3];
            const PrintSite& p = site->second;
            if (p.half == 1) high = v;
            else if (p.half == 2) r.printed.push_back({p.kind, p.newline, high << 32 | v});
            else r.printed.push_back({p.kind, p.newline, v});
        }
        m.step();
        if (m.pc == pc) {
            r.fault = true;
            r.faultpc = pc;
            break;
        }
    }
    return r;
}

// A code point as UTF-8, as java writes a char.
std::string utf8(uint32_t c) {
    std::string s;
    if (c < 0x80) {
        s += char(c);
    } else if (c < 0x800) {
        s += char(0xC0 | c >> 6), s += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        s += char(0xE0 | c >> 12), s += char(0x80 | (c >> 6 & 0x3F)), s += char(0x80 | (c & 0x3F));
    } else {
        s += char(0xF0 | c >> 18), s += char(0x80 | (c >> 12 & 0x3F)), s += char(0x80 | (c >> 6 & 0x3F));
        s += char(0x80 | (c & 0x3F));
    }
    return s;
}

// Java's text for a value (a float or double as Java's toString writes it).
std::string javatext(const Printed& p) {
    switch (p.kind) {
        case 'F': return javafloattext(std::bit_cast<float>(uint32_t(p.bits)));
        case 'D': return javadoubletext(std::bit_cast<double>(p.bits));
        case 'I': return std::to_string(int32_t(p.bits));
        case 'J': return std::to_string(int64_t(p.bits));
        case 'Z': return p.bits == 1 ? "true" : p.bits == 0 ? "false" : "(not a boolean: " + std::to_string(p.bits) + ")";
        default: return p.bits < 0xD800 || (p.bits > 0xDFFF && p.bits < 0x10000) ? utf8(uint32_t(p.bits)) : "(char " + std::to_string(p.bits) + ")";
    }
}

// The bits that a line java printed stands for.
uint64_t bitsof(char kind, const std::string& line) {
    switch (kind) {
        case 'I': return uint32_t(std::stol(line));
        case 'J': return uint64_t(std::stoll(line));
        case 'Z': return line == "true" ? 1 : 0;
        case 'F': {
            float f = line == "Infinity" ? INFINITY : line == "-Infinity" ? -INFINITY : std::strtof(line.c_str(), nullptr);
            return std::bit_cast<uint32_t>(f);
        }
        case 'D': {
            double d = line == "Infinity" ? HUGE_VAL : line == "-Infinity" ? -HUGE_VAL : std::strtod(line.c_str(), nullptr);
            return std::bit_cast<uint64_t>(d);
        }
        default: return line.size() == 1 ? uint8_t(line[0]) : ~0u;  // ASCII characters only
    }
}

// Compares the machine's values with java's output, value by value. A println
// is a line of its own and is compared as bits; what print writes without a
// newline is compared as the text Java would write. Empty lines (println()
// and println("") print nothing here) are passed over.
void compare(const std::vector<Printed>& printed, const std::string& out, const std::string& name) {
    size_t at = 0, index = 0;
    uint64_t high = 0;  // the high half of a surrogate pair printed a char at a time, waiting for its low half
    auto skipnewlines = [&] { while (at < out.size() && out[at] == '\n') ++at; };
    for (const Printed& p : printed) {
        ++index;
        skipnewlines();
        SCOPED_TRACE(name + ": value " + std::to_string(index) + ", kind " + p.kind);
        if (p.newline) {
            size_t end = out.find('\n', at);
            ASSERT_NE(end, std::string::npos) << "java printed no more lines";
            std::string line = out.substr(at, end - at);
            if (line == "NaN") {
                // Java shows every NaN alike; the machine makes only the
                // canonical one, whose bits floatToIntBits and doubleToLongBits give.
                const uint64_t canonical = p.kind == 'F' ? 0x7FC00000u : 0x7FF8000000000000u;
                EXPECT_EQ(p.bits, canonical) << "java printed NaN; the machine printed " << std::hex << p.bits;
            } else {
                EXPECT_EQ(p.bits, bitsof(p.kind, line)) << "java printed '" << line << "'";
            }
            at = end + 1;
        } else {
            const bool unit = p.kind == 'C' || p.kind == 'S';
            if (unit && p.bits >= 0xD800 && p.bits <= 0xDBFF) {
                high = p.bits;
                continue;
            }
            std::string text = unit && high && p.bits >= 0xDC00 && p.bits <= 0xDFFF
                                   ? utf8(uint32_t(0x10000 + ((high - 0xD800) << 10) + (p.bits - 0xDC00)))
                                   : javatext(p);
            high = 0;
            if (text == "\n") continue;  // a newline printed as a char: passed over as the empty lines are
            ASSERT_EQ(out.substr(at, text.size()), text) << "at java's output '" << out.substr(at, 40) << "'";
            at += text.size();
        }
    }
    skipnewlines();
    EXPECT_EQ(at, out.size()) << name << ": java printed more: '" << out.substr(at, 80) << "'";
}

JavaTranslation translatefile(const std::string& classpath, JavaOptions options = {}) {
    Bytes bytes = readbytes(classpath);
    options.classname = fs::path(classpath).filename().string();
    fs::path src = fs::path(classpath).replace_extension(".java");
    if (options.javasource.empty() && fs::exists(src)) options.javasource = readtext(src.string());
    // the program's other classes beside it, as jvmstep-asm finds them
    const fs::path folder = fs::path(classpath).parent_path();
    options.findclass = [folder](const std::string& name, std::string& found) {
        const fs::path path = folder / (name + ".class");
        if (name.find("..") != std::string::npos || !fs::is_regular_file(path)) return false;
        Bytes b = readbytes(path.string());
        found.assign(b.begin(), b.end());
        return true;
    };
    return translatejava(bytes, options);
}

// Programs of the corpus that java ends with an exception.
// Every program of the corpus and the examples: its source, and for a method
// other than main the --arg values it is translated with and the call java
// runs it by. A program that java ends with an uncaught exception says so in
// its source: a comment line "// Ends with: java.lang.SomeException".
struct JavaProgram {
    fs::path source;
    std::string method;
    std::vector<std::string> args;  // N=VALUE
    std::string call;               // "Gcd.gcd(1071, 462)"
    bool throws = false;
    std::string input;  // its System.in: the file Name.in beside Name.java, when there is one
};

void PrintTo(const JavaProgram& p, std::ostream* os) { *os << p.source.filename().string(); }

std::vector<JavaProgram> everyprogram() {
    std::vector<JavaProgram> programs;
    for (const std::string& d : {CORPUS, std::string(JVMSTEP_SOURCE_DIR) + "/examples/java"})
        for (const auto& e : fs::directory_iterator(d))
            if (e.path().extension() == ".java") programs.push_back({e.path(), "", {}, "", false, ""});
    std::sort(programs.begin(), programs.end(), [](auto& a, auto& b) { return a.source < b.source; });
    for (JavaProgram& p : programs) {
        if (p.source.stem() == "Gcd") p = {p.source, "gcd", {"0=1071", "1=462"}, "Gcd.gcd(1071, 462)", false, ""};
        else if (p.source.stem() == "Countdown") p = {p.source, "countdown", {"0=7"}, "Countdown.countdown(7)", false, ""};
        std::ifstream in(p.source);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // java.lang.X, or an exception class of the program's own
        p.throws = text.find("\n// Ends with: ") != std::string::npos || text.rfind("// Ends with: ", 0) == 0;
        fs::path stdinfile = p.source;
        stdinfile.replace_extension(".in");
        if (fs::exists(stdinfile)) p.input = readtext(stdinfile.string());
    }
    return programs;
}

}  // namespace

// One test for each program, so that CTest runs them side by side.
class JavaCorpus : public ::testing::TestWithParam<JavaProgram> {};

// Each program compiled with javac, with and without -g, translated by
// jvmstep-asm into an image and its map, and run by jvmstep --output: what it
// writes is what java writes, byte for byte; where java throws, the first
// line on standard error and the exit status are java's too. The map is one
// jvmstep reads, and holds local variables exactly when javac wrote them.
TEST_P(JavaCorpus, OutputWithTheMapIsWhatJavaWrites) {
    NEED_JDK();
    const JavaProgram& program = GetParam();
    const std::string name = program.source.stem().string();
    for (bool debug : {true, false}) {
        SCOPED_TRACE(name + (debug ? " with -g" : " without -g"));
        TempDir dir;
        std::vector<std::string> flags = {"-encoding", "UTF-8", "-d", dir.path, program.source.string()};
        if (debug) flags.insert(flags.begin(), "-g");
        Outcome compiled = runcommand(JAVAC, flags);
        ASSERT_EQ(compiled.status, 0) << compiled.err;
        std::string runs = name;
        if (!program.call.empty()) {
            runs = name + "Driver";
            std::ofstream(dir.path + "/" + runs + ".java")
                << "public class " << runs << " { public static void main(String[] a) { " << program.call
                << "; } }\n";
            Outcome driver = runcommand(JAVAC, {"-cp", dir.path, "-d", dir.path, dir.path + "/" + runs + ".java"});
            ASSERT_EQ(driver.status, 0) << driver.err;
        }
        Outcome java = runcommand(JAVA, {STRICT[0], STRICT[1], "-cp", dir.path, runs}, program.input);
        EXPECT_EQ(java.status != 0, program.throws) << java.err;

        const std::string cls = dir.path + "/" + name + ".class", img = dir.path + "/" + name + ".img";
        std::vector<std::string> asmargs = {cls, "-o", img};
        if (!program.method.empty()) asmargs.insert(asmargs.end(), {"--method", program.method});
        for (const std::string& a : program.args) asmargs.insert(asmargs.end(), {"--arg", a});
        Outcome translated = runcommand(JVMSTEP_ASM, asmargs);
        ASSERT_EQ(translated.status, 0) << translated.err;

        Bytes image = readbytes(img);
        ASSERT_EQ(image.size(), size_t(IMAGESIZE));
        LoadedMap map = loadmap(dir.path + "/" + name + ".map", true, image.data(), IMAGESIZE);
        ASSERT_TRUE(map.info) << map.warning;
        EXPECT_EQ(map.info->files, std::vector<std::string>{name + ".java"});
        EXPECT_FALSE(map.info->lines.empty());
        // The entry first, then every method it may call.
        ASSERT_GE(map.info->methods.size(), 1u);
        EXPECT_EQ(map.info->methods[0].name, program.method.empty() ? "main" : program.method);
        EXPECT_EQ(!map.info->locals.empty(), debug);
        for (const DebugInfo::Local& l : map.info->locals) {
            EXPECT_GE(l.address, LOCALBASE);
            bool inmethod = false;
            for (const DebugInfo::Method& m : map.info->methods)
                inmethod |= m.code.holds(l.live.first) && m.code.holds(l.live.last) && m.locals &&
                            l.address >= m.locals->first && l.address <= m.locals->last;
            EXPECT_TRUE(inmethod) << l.name;
        }

        Outcome output = runjvmstep({"--output", img}, program.input);
        EXPECT_EQ(output.out, java.out);
        EXPECT_EQ(output.status, java.status) << output.err;
        if (java.status != 0) {
            EXPECT_EQ(output.err.substr(0, output.err.find('\n')), java.err.substr(0, java.err.find('\n')));
            EXPECT_EQ(map.info->exceptions.empty(), false);
        }
    }
}

// The same in this process, on the machine alone: the print instructions'
// values are what java prints (the programs with a main that java ends
// normally).
TEST_P(JavaCorpus, PrintsWhatJavaPrints) {
    NEED_JDK();
    const JavaProgram& program = GetParam();
    if (program.source.stem() == "Gcd" || program.throws) GTEST_SKIP() << "not a main that ends normally";
    std::string name = program.source.stem().string();
    TempDir dir;
    std::string cls = javac(dir, program.source.string());
    Outcome java = runcommand(JAVA, {STRICT[0], STRICT[1], "-cp", dir.path, name}, program.input);
    ASSERT_EQ(java.status, 0) << java.err;
    JavaTranslation t = translatefile(cls);
    ASSERT_TRUE(t.ok()) << t.error;
    if (!program.input.empty()) {
        // The input where the map says, as jvmstep places it when it loads the image.
        ASSERT_TRUE(t.map.input);
        std::string why;
        ASSERT_TRUE(placeinput(t.image.data(), t.map, program.input, why)) << why;
    }
    MachineRun run = runimage(t);
    EXPECT_TRUE(run.halted) << "no halt after " << run.steps << " steps" << (run.fault ? ", a fault at " + std::to_string(run.faultpc) : "");
    EXPECT_FALSE(run.printed.empty());
    compare(run.printed, java.out, name);
}

INSTANTIATE_TEST_SUITE_P(Programs, JavaCorpus, ::testing::ValuesIn(everyprogram()),
                         [](const ::testing::TestParamInfo<JavaProgram>& info) {
                             std::string n = info.param.source.stem().string();
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

// The corpus is where it should be, and has programs that java ends with an
// exception as well as ones it ends normally.
TEST(Java, TheCorpusHasBothEndings) {
    int throwing = 0, programs = 0;
    for (const JavaProgram& p : everyprogram()) {
        ++programs;
        throwing += p.throws;
    }
    EXPECT_GE(programs, 17) << "the corpus is in " << CORPUS;
    EXPECT_GE(throwing, 3);
    EXPECT_LT(throwing, programs);
}

// Gcd's method takes its two parameters from --arg and leaves its result on
// top of the stack at the halt.
TEST(Java, TheResultOfAMethodStaysOnTheStack) {
    NEED_JDK();
    TempDir dir;
    std::string cls = javac(dir, std::string(JVMSTEP_SOURCE_DIR) + "/examples/java/Gcd.java");
    JavaOptions o;
    o.args = {{"0", "1071"}, {"1", "462"}};
    JavaTranslation t = translatefile(cls, o);
    ASSERT_TRUE(t.ok()) << t.error;
    JVM m;
    m.loadimage(t.image.data());
    for (int i = 0; i < 100000 && !(m.loadedfile[m.pc] == OP_GOTO && (m.loadedfile[m.pc + 1] << 8 | m.loadedfile[m.pc + 2]) == m.pc); ++i)
        m.step();
    ASSERT_EQ(m.sp, IMAGESIZE - 4);
    EXPECT_EQ(hexof(Bytes(m.loadedfile + m.sp, m.loadedfile + IMAGESIZE)), hexof(be32(21)));
}

TEST(Java, TheTranslationUsesWhatItMustAndIsDeterministic) {
    NEED_JDK();
    TempDir dir;
    // Slots past 63 are offsets past 255: wide, for loads, stores and iinc.
    JavaTranslation many = translatefile(javac(dir, CORPUS + "/ManyLocals.java"));
    ASSERT_TRUE(many.ok()) << many.error;
    for (const char* s : {"wide iload", "wide istore", "wide iinc", "wide lload", "wide dstore"})
        EXPECT_NE(many.assembly.find(s), std::string::npos) << s;
    // The two switches, from javac's tableswitch and lookupswitch, are compare chains.
    std::string cls = javac(dir, CORPUS + "/Switches.java");
    Outcome javap = runcommand("/usr/bin/javap", {"-c", cls});
    if (javap.status == 0) {
        EXPECT_NE(javap.out.find("tableswitch"), std::string::npos);
        EXPECT_NE(javap.out.find("lookupswitch"), std::string::npos);
    }
    JavaTranslation sw = translatefile(cls);
    ASSERT_TRUE(sw.ok()) << sw.error;
    EXPECT_EQ(sw.assembly.find("        tableswitch"), std::string::npos);  // only in comments
    EXPECT_EQ(sw.assembly.find("        lookupswitch"), std::string::npos);
    EXPECT_NE(sw.assembly.find("if_icmpeq"), std::string::npos);
    EXPECT_EQ(translatefile(cls).assembly, sw.assembly);
}

// Each of these must be refused, naming the Java line and the instruction.
TEST(Java, EveryRefusalNamesTheLineAndTheInstruction) {
    NEED_JDK();
    struct Case {
        const char* what;
        const char* body;  // line 3 of the method is the one refused
        const char* instruction;
        const char* reason;
    } cases[] = {
        {"array of objects", "Object[] a = new Object[3];", "anewarray java/lang/Object", "arrays of objects other than Strings"},
        {"string concatenation of an array", "System.out.println(\"n=\" + args);", "invokestatic java/lang/String.valueOf", "the text of an array"},
        {"call", "x = Integer.bitCount(x);", "invokestatic java/lang/Integer.bitCount(I)I", "calls to other classes' methods"},
        {"object", "Object o = new Object();", "new", "objects"},
        {"an object of a library class", "java.util.Random r = new java.util.Random();", "new java/util/Random", "objects"},
        {"a library class's static field read", "Object o = java.util.Locale.US;", "getstatic java/util/Locale.US", "fields"},
        {"a library exception's method other than getMessage and toString",
         "try { x = 10 / x; } catch (ArithmeticException e) { e.printStackTrace(); }",
         "invokevirtual java/lang/ArithmeticException.printStackTrace()V", "calls to other methods"},
        {"a library exception's constructor with a cause", "if (x > 0) throw new RuntimeException(\"x\", null);",
         "invokespecial java/lang/RuntimeException.<init>(Ljava/lang/String;Ljava/lang/Throwable;)V", "calls to other methods"},
        {"synchronized", "synchronized (Refused.class) { x++; }", "monitorenter", "synchronized blocks"},
        {"string method", "String s = \"abc\".intern();", "invokevirtual java/lang/String.intern", "String methods other than"},
        {"a split on a regular expression", "String[] p = \"a1b\".split(\"[0-9]|x\");", "invokevirtual String.split(\"[0-9]|x\")",
         "regular expressions other than"},
        {"a split on a regular expression made at run time", "String[] p = \"a,b\".split(\",\" + x);", "invokevirtual String.split",
         "not a constant of the call"},
        {"a CharSequence of the program's own as contains' argument",
         "class N implements CharSequence {public int length(){return 1;} public char charAt(int i){return 97;} "
         "public N subSequence(int a, int b){return this;}} x = \"a\".contains(new N()) ? 1 : 0;",
         "invokevirtual String.contains", "a CharSequence argument other than a String"},
        {"System.err", "System.err.println(x);", "getstatic java/lang/System.err", "fields"},
        {"lambda", "Runnable r = () -> {};", "invokedynamic run", "invokedynamic"},
        {"a format that is not a constant", "String f = \"%d\"; System.out.printf(f, x);", "anewarray java/lang/Object",
         "arrays of objects other than Strings"},
        {"a conversion printf does not take", "System.out.printf(\"%o\", x);", "invokevirtual java/io/PrintStream.printf",
         "the conversion 'o' is not supported"},
        {"a Scanner method of another kind", "java.util.Scanner in = new java.util.Scanner(System.in); x = in.nextBoolean() ? 1 : 0;",
         "invokevirtual java/util/Scanner.nextBoolean()Z", "Scanner methods other than nextInt"},
        {"a Scanner on a String", "java.util.Scanner in = new java.util.Scanner(\"5\"); x = in.nextInt();",
         "invokespecial java/util/Scanner.<init>(Ljava/lang/String;)V", "calls to other methods"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string text = std::string("public class Refused {\n  static int counter;\n") +
                           "  public static void main(String[] args) {\n    int x = 5;\n    " + c.body +
                           "\n    System.out.println(x);\n  }\n}\n";
        JavaTranslation t = translatefile(javacsource(dir, "Refused", text));
        ASSERT_FALSE(t.ok());
        EXPECT_TRUE(t.image.empty() && t.assembly.empty());
        EXPECT_EQ(t.error.rfind("Refused.java:5: ", 0), 0u) << t.error;
        EXPECT_NE(t.error.find(c.instruction), std::string::npos) << t.error;
        EXPECT_NE(t.error.find(c.reason), std::string::npos) << t.error;
        EXPECT_EQ(refusalshape(t.error, c.body), "");
    }
    // The list the refusals point to, one item a line within 80 columns.
    Outcome list = runcommand(JVMSTEP_ASM, {"--supported"});
    EXPECT_EQ(list.status, 0);
    for (const char* item : {"- static methods of the class", "Math.abs, min and max", "- arrays of those types and of Strings",
                             "- Strings: constants", "- System.out.print and println"})
        EXPECT_NE(list.out.find(item), std::string::npos) << item;
    std::istringstream lines(list.out);
    for (std::string line; std::getline(lines, line);) EXPECT_LT(line.size(), 80u) << line;
}

// A main that is refused names the class's methods that translate on their
// own, and the command that steps the first; a method that calls the refused
// construct itself is not named, and a main with no such method says nothing
// more.
TEST(Java, ARefusedMainNamesTheMethodsThatTranslateAlone) {
    NEED_JDK();
    TempDir dir;
    const std::string cls = javacsource(dir, "Alone",
                                        "public class Alone {\n"
                                        "    static boolean isPrime(int n) { for (int d = 2; d * d <= n; d++) if (n % d == 0) return false; return n > 1; }\n"
                                        "    static int seven() { return 7; }\n"
                                        "    static Object made() { return new Object(); }\n"
                                        "    public static void main(String[] args) {\n"
                                        "        Object o = new Object();\n"
                                        "        System.out.println(isPrime(7) + \" \" + o);\n"
                                        "    }\n"
                                        "}\n");
    Outcome refused = runcommand(JVMSTEP_ASM, {cls, "-o", dir.path + "/a.img"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("Alone.java:6: new"), std::string::npos) << refused.err;
    const std::string hint = "these methods translate on their own: isPrime(I)Z, seven()I; step one with jvmstep-asm "
                             "Alone.class --method isPrime --arg 0=VALUE";
    EXPECT_NE(refused.err.find(hint), std::string::npos) << refused.err;
    EXPECT_EQ(refused.err.find("made"), std::string::npos) << refused.err;
    // The command the hint gives works.
    Outcome alone = runcommand(JVMSTEP_ASM, {cls, "--method", "isPrime", "--arg", "0=7", "-o", dir.path + "/p.img"});
    EXPECT_EQ(alone.status, 0) << alone.err;

    const std::string only = javacsource(dir, "Only",
                                         "public class Only {\n"
                                         "    public static void main(String[] args) { Object o = new Object(); }\n"
                                         "}\n");
    JavaTranslation t = translatefile(only);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error.find("on its own"), std::string::npos) << t.error;
    EXPECT_EQ(t.error.find("on their own"), std::string::npos) << t.error;
}

TEST(Java, MethodsAreChosenAndLimitsAreKept) {
    NEED_JDK();
    TempDir dir;
    std::string cls = javacsource(dir, "Pick",
                                  "public class Pick {\n"
                                  "  static int twice(int n) { return 2 * n; }\n"
                                  "  static long twice(long n) { return 2 * n; }\n"
                                  "  int member() { return 1; }\n"
                                  "  static void big() { int s = 0;\n" +
                                      [] {
                                          std::string s;
                                          for (int i = 0; i < 2500; ++i) s += "    s += s * " + std::to_string(i) + ";\n";
                                          return s;
                                      }() +
                                      "  System.out.println(s); }\n}\n");
    struct Case {
        const char* method;
        const char* error;  // "" when it translates
    } cases[] = {
        {"", "there is no main method"},
        {"twice", "several methods are named twice"},
        {"twice(I)I", ""},
        {"twice(J)J", ""},
        {"member", "not a static method"},
        {"nothing", "there is no method nothing"},
        {"big", "bytes of code on this machine; it has room for "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        JavaOptions o;
        o.method = c.method;
        JavaTranslation t = translatefile(cls, o);
        if (*c.error) EXPECT_NE(t.error.find(c.error), std::string::npos) << t.error;
        else EXPECT_TRUE(t.ok()) << t.error;
    }
}

// The result of a non-void method stays on top of the stack at the halt; the
// parameters come from --arg, and start 0 when not given.
TEST(Java, ArgSetsAParameter) {
    NEED_JDK();
    TempDir dir;
    std::string cls = javacsource(dir, "Params",
                                  "public class Params {\n"
                                  "  static void show(int a, long b, double c, boolean z, char ch, byte by, float f) {\n"
                                  "    System.out.println(a * 2);\n    System.out.println(b + 1);\n"
                                  "    System.out.println(c / 2);\n    System.out.println(z);\n"
                                  "    System.out.println(ch);\n    System.out.println(by);\n    System.out.println(f);\n  }\n}\n");
    JavaOptions o;
    o.method = "show";
    o.args = {{"0", "-21"}, {"1", "-9223372036854775808"}, {"2", "5.5"}, {"3", "true"}, {"4", "'x'"}, {"5", "-128"}, {"6", "0.1"}};
    JavaTranslation t = translatefile(cls, o);
    ASSERT_TRUE(t.ok()) << t.error;
    MachineRun run = runimage(t);
    ASSERT_TRUE(run.halted);
    compare(run.printed, "-42\n-9223372036854775807\n2.75\ntrue\nx\n-128\n0.1\n", "show");

    o.args = {{"1", "7"}};  // the others start 0
    t = translatefile(cls, o);
    ASSERT_TRUE(t.ok()) << t.error;
    run = runimage(t);
    compare(run.printed, std::string("0\n8\n0.0\nfalse\n\0\n0\n0.0\n", 22), "show");

    struct Bad {
        std::vector<std::pair<std::string, std::string>> args;
        const char* error;
    } bad[] = {
        {{{"7", "1"}}, "has 7 parameters (0 to 6)"},
        {{{"0", "2147483648"}}, "out of range"},
        {{{"5", "128"}}, "out of range (-128 to 127)"},
        {{{"0", "ten"}}, "not a number"},
        {{{"3", "yes"}}, "true or false"},
        {{{"6", "1e39"}}, "out of the range of a float"},
        {{{"0", "1"}, {"0", "2"}}, "given twice"},
        {{{"-1", "1"}}, "N must be a parameter number"},
    };
    for (const Bad& b : bad) {
        o.args = b.args;
        t = translatefile(cls, o);
        EXPECT_NE(t.error.find(b.error), std::string::npos) << t.error;
    }
}

// On purpose this machine's results differ from the JVM's here: an integer
// division by zero faults (the step is undone, the program stops there). A
// float or double outside the int range converted to int, which this
// machine's f2i and d2i wrap, gives Java's saturated value: the translation
// converts to a long and clamps it in a routine of its own.
TEST(Java, TheDifferencesOnPurpose) {
    NEED_JDK();
    TempDir dir;
    std::string cls = javacsource(dir, "Differ",
                                  "public class Differ {\n  public static void main(String[] args) {\n"
                                  "    float big = 3e9f;\n    double neg = -3e9;\n    int zero = 0;\n"
                                  "    System.out.println((int) big);\n    System.out.println((int) neg);\n"
                                  "    System.out.println(7 / zero);\n  }\n}\n");
    Outcome java = runcommand(JAVA, {"-cp", dir.path, "Differ"});
    EXPECT_NE(java.status, 0);
    EXPECT_EQ(java.out.substr(0, 23), "2147483647\n-2147483648\n");
    JavaTranslation t = translatefile(cls);
    ASSERT_TRUE(t.ok()) << t.error;
    MachineRun run = runimage(t);
    ASSERT_EQ(run.printed.size(), 2u);
    EXPECT_EQ(run.printed[0].bits, uint32_t(2147483647));
    EXPECT_EQ(run.printed[1].bits, uint32_t(-2147483648LL));
    EXPECT_NE(t.assembly.find("jsr Rtoint"), std::string::npos);
    EXPECT_TRUE(run.fault);
    EXPECT_STREQ(opcodes[t.image[run.faultpc]].name, "idiv");
}

// The translation's table of the class file's opcodes against javap: every
// instruction javap lists in the corpus, the examples and a program of wide
// locals and switches has the row of its mnemonic, and a row of fixed length
// is as long as javap's offsets say (a widened instruction, javap's NAME_w,
// is 4 bytes, 6 for iinc). The rows are the machine table's mnemonics.
TEST(Java, TheOpcodeRowsAreTheClassFilesInstructions) {
    using javatranslation::javaopcodes;
    using javatranslation::JavaLength;
    using javatranslation::JAVAOPCODES;
    std::map<std::string, int> byname;
    for (int op = 0; op < JAVAOPCODES; ++op) {
        EXPECT_STREQ(javaopcodes[op].name, opcodes[op].name) << op;
        EXPECT_TRUE(byname.emplace(javaopcodes[op].name, op).second) << javaopcodes[op].name;
        EXPECT_EQ(javaopcodes[op].length == JavaLength::wide, op == OP_WIDE) << op;
    }
    NEED_JDK();
    TempDir dir;
    // one javac for all of them: it is the slow part
    std::vector<std::string> javacargs = {"-encoding", "UTF-8", "-d", dir.path}, classes;
    for (const std::string& d : {CORPUS, std::string(JVMSTEP_SOURCE_DIR) + "/examples/java"})
        for (const auto& e : fs::directory_iterator(d))
            if (e.path().extension() == ".java") {
                javacargs.push_back(e.path().string());
                classes.push_back(dir.path + "/" + e.path().stem().string() + ".class");
            }
    Outcome compiled = runcommand(JAVAC, javacargs);
    ASSERT_EQ(compiled.status, 0) << compiled.err;
    classes.push_back(javacsource(dir, "Widths",
                                  "public class Widths {\n  static long f(int a, long b, float c, double d) {\n"
                                  "    long l0 = 0, l1 = 0, l2 = 0, l3 = 0, l4 = 0, l5 = 0, l6 = 0, l7 = 0, l8 = 0, l9 = 0;\n"
                                  "    long m0 = 0, m1 = 0, m2 = 0, m3 = 0, m4 = 0, m5 = 0, m6 = 0, m7 = 0, m8 = 0, m9 = 0;\n"
                                  "    long[] p = new long[300];\n    int x = a;\n"
                                  "    for (int i = 0; i < 3; i += 1000) x += i;\n"
                                  "    switch (x) { case 1: x = 2; break; case 2: x = 5; break; case 3: x = 9; break; }\n"
                                  "    switch (x) { case 100: x = 2; break; case -7000: x = 5; break; }\n"
                                  "    float y = c * 2; double z = d / 3; long w = b >>> 3;\n"
                                  "    return x + (long) y + (long) z + w + l0 + m9 + p.length;\n  }\n}\n"));
    const std::regex instruction(R"(^\s*(\d+): ([a-z][a-z0-9_]*))");
    int checked = 0, widened = 0;
    for (const std::string& cls : classes) {
        Outcome javap = runcommand("/usr/bin/javap", {"-c", "-p", cls});
        ASSERT_EQ(javap.status, 0) << javap.err;
        std::istringstream lines(javap.out);
        std::string line, previous;
        int previousat = -1;
        auto check = [&](int length) {
            if (previousat < 0) return;
            SCOPED_TRACE(cls + ": " + std::to_string(previousat) + ": " + previous);
            auto row = byname.find(previous);
            if (row == byname.end()) {
                // javap's name of a widened instruction
                ASSERT_EQ(previous.substr(previous.size() - 2), "_w");
                auto inner = byname.find(previous.substr(0, previous.size() - 2));
                ASSERT_NE(inner, byname.end());
                EXPECT_TRUE(javaopcodes[inner->second].widens);
                EXPECT_EQ(length, inner->second == OP_IINC ? 6 : 4);
                ++widened;
                return;
            }
            const auto& r = javaopcodes[row->second];
            if (r.length == JavaLength::fixed) {
                EXPECT_EQ(length, 1 + r.operands);
            }
            ++checked;
        };
        std::smatch match;
        while (std::getline(lines, line)) {
            if (line.find("Code:") != std::string::npos) previousat = -1;
            if (!std::regex_search(line, match, instruction)) continue;
            int at = std::stoi(match[1]);
            if (previousat >= 0 && at > previousat) check(at - previousat);
            previous = match[2];
            previousat = at;
        }
    }
    EXPECT_GT(checked, 200);
    EXPECT_GT(widened, 0);
}

// A class file cut anywhere, or with bytes changed, is an error or a
// translation, never a crash or a read outside the file.
TEST(Java, BrokenClassFilesGiveErrors) {
    NEED_JDK();
    TempDir dir;
    Bytes whole = readbytes(javac(dir, CORPUS + "/Control.java"));
    ASSERT_TRUE(translatejava(whole, {}).ok());
    for (size_t n = 0; n < whole.size(); ++n) {
        Bytes cut(whole.begin(), whole.begin() + n);
        JavaTranslation t = translatejava(cut, {});
        ASSERT_FALSE(t.ok()) << "cut at " << n;
        ASSERT_TRUE(t.image.empty());
    }
    EXPECT_NE(translatejava(Bytes(whole.begin(), whole.begin() + 9), {}).error.find("the file ends inside"),
              std::string::npos);
    EXPECT_NE(translatejava(Bytes{'h', 'e', 'l', 'l', 'o'}, {}).error.find("not a class file"), std::string::npos);
    std::mt19937 random(17);
    int errors = 0;
    for (int round = 0; round < 3000; ++round) {
        Bytes b = whole;
        int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i) b[random() % b.size()] = uint8_t(random());
        JavaTranslation t = translatejava(b, {});
        if (!t.ok()) ++errors;
        else ASSERT_EQ(t.image.size(), size_t(IMAGESIZE));
    }
    EXPECT_GT(errors, 0);
}

// The program: --source writes text that assembles to the very image that
// the direct translation writes; a refusal writes nothing.
TEST(Java, SourceAssemblesToTheSameImage) {
    NEED_JDK();
    TempDir dir;
    for (const char* name : {"Printing", "Switches", "LongArith"}) {
        SCOPED_TRACE(name);
        std::string cls = javac(dir, CORPUS + "/" + name + ".java");
        fs::copy_file(CORPUS + "/" + name + ".java", dir.path + "/" + name + ".java", fs::copy_options::overwrite_existing);
        Outcome direct = runcommand(JVMSTEP_ASM, {cls, "-o", dir.path + "/direct.img"});
        ASSERT_EQ(direct.status, 0) << direct.err;
        Outcome source = runcommand(JVMSTEP_ASM, {cls, "--source", "-o", dir.path + "/t.jsm"});
        ASSERT_EQ(source.status, 0) << source.err;
        Outcome again = runcommand(JVMSTEP_ASM, {dir.path + "/t.jsm", "-o", dir.path + "/again.img"});
        ASSERT_EQ(again.status, 0) << again.err;
        EXPECT_EQ(readbytes(dir.path + "/direct.img"), readbytes(dir.path + "/again.img"));
        std::string text = readtext(dir.path + "/t.jsm");
        EXPECT_NE(text.find("; " + std::string(name) + ".java:"), std::string::npos);
        EXPECT_NE(text.find("System.out.println("), std::string::npos) << "the Java lines beside the class";
        Outcome tostdout = runcommand(JVMSTEP_ASM, {cls, "--source"});
        EXPECT_EQ(tostdout.out, text);
    }
    std::string refused = javacsource(dir, "No", "class No { public static void main(String[] a) { Object[] x = {a}; } }\n");
    Outcome o = runcommand(JVMSTEP_ASM, {refused, "-o", dir.path + "/no.img"});
    EXPECT_EQ(o.status, 1);
    EXPECT_NE(o.err.find("No.java:1: anewarray java/lang/Object: arrays of objects other than Strings and arrays are not supported"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir.path + "/no.img"));
    Outcome arg = runcommand(JVMSTEP_ASM, {refused, "--arg", "0=1", "-o", dir.path + "/no.img"});
    EXPECT_EQ(arg.status, 1);
    EXPECT_NE(arg.err.find("parameter 0 is an array or object"), std::string::npos) << arg.err;
    Outcome usage = runcommand(JVMSTEP_ASM, {refused, "--arg", "0"});
    EXPECT_EQ(usage.status, 2);
}

// javac ends a line at \n, \r\n and a lone \r: the comments of --source and
// the line quoted by a refusal are the lines javac numbered.
TEST(Java, JavaLinesEndAsJavacCountsThem) {
    NEED_JDK();
    struct Case {
        const char* what;
        const char* end;  // the line end used after the first two lines
    } cases[] = {{"lone CR", "\r"}, {"CR LF", "\r\n"}, {"LF", "\n"}, {"mixed", "\r"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string e = c.end;
        std::string mixed = std::string(c.what) == "mixed" ? "\n" : e;
        std::string text = "public class Ends {\n  public static void main(String[] args) {\r" +
                           std::string("    int x = 5;") + e + "    x = x * 3;" + mixed + "    System.out.println(x);" +
                           e + "  }" + e + "}" + e;
        JavaTranslation t = translatefile(javacsource(dir, "Ends", text));
        ASSERT_TRUE(t.ok()) << t.error;
        EXPECT_NE(t.assembly.find("; Ends.java:3: int x = 5;\n"), std::string::npos) << t.assembly;
        EXPECT_NE(t.assembly.find("; Ends.java:4: x = x * 3;\n"), std::string::npos) << t.assembly;
        EXPECT_NE(t.assembly.find("; Ends.java:5: System.out.println(x);\n"), std::string::npos) << t.assembly;

        std::string refused = "public class Ends {\r\n  public static void main(String[] args) {\r" + std::string("    int x = 5;") +
                              e + "    Object[] a = new Object[x];" + mixed + "  }" + e + "}" + e;
        JavaTranslation r = translatefile(javacsource(dir, "Ends", refused));
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.error.rfind("Ends.java:4: anewarray", 0), 0u) << r.error;
        EXPECT_NE(r.error.find("\n    Object[] a = new Object[x];"), std::string::npos) << r.error;
    }
}

// --arg N=true and N=false start a boolean parameter, through the program as
// through the library; the image holds 1 or 0 in the parameter's slot.
TEST(Java, ArgGivesABooleanParameter) {
    NEED_JDK();
    TempDir dir;
    std::string cls = javacsource(dir, "Flag",
                                  "public class Flag {\n"
                                  "  static int pick(int n, boolean twice) {\n"
                                  "    if (twice) n = 2 * n;\n    System.out.println(twice);\n    return n;\n  }\n}\n");
    struct Case {
        const char* value;
        uint8_t slot;  // the low byte of local slot 1, at 5007
        const char* printed;
    } cases[] = {{"true", 1, "true\n"}, {"false", 0, "false\n"}, {"1", 1, "true\n"}, {"0", 0, "false\n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        std::string img = dir.path + "/flag.img";
        Outcome o = runcommand(JVMSTEP_ASM, {cls, "--method", "pick", "--arg", "0=21", "--arg",
                                             std::string("1=") + c.value, "-o", img});
        ASSERT_EQ(o.status, 0) << o.err;
        Bytes image = readbytes(img);
        ASSERT_EQ(image.size(), size_t(IMAGESIZE));
        EXPECT_EQ(hexof(Bytes(image.begin() + LOCALBASE + 4, image.begin() + LOCALBASE + 8)),
                  hexof(Bytes{0, 0, 0, c.slot}));
        JavaOptions options;
        options.method = "pick";
        options.args = {{"0", "21"}, {"1", c.value}};
        JavaTranslation t = translatefile(cls, options);
        ASSERT_TRUE(t.ok()) << t.error;
        EXPECT_EQ(t.image, image);
        MachineRun run = runimage(t);
        ASSERT_TRUE(run.halted);
        compare(run.printed, c.printed, "pick");
    }
    Outcome bad = runcommand(JVMSTEP_ASM, {cls, "--method", "pick", "--arg", "1=yes", "--source"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("--arg 1=yes: a boolean is true or false"), std::string::npos) << bad.err;
}

// The translation is written where -o leads, as an assembled image is: through
// a link (which stays), and into a FIFO in place.
TEST(Java, TheTranslationIsWrittenWhereItsNameLeads) {
    NEED_JDK();
    TempDir dir;
    std::string cls = javac(dir, CORPUS + "/Printing.java");
    Outcome direct = runcommand(JVMSTEP_ASM, {cls, "--source"});
    ASSERT_EQ(direct.status, 0) << direct.err;
    ASSERT_EQ(::symlink("target.jsm", (dir.path + "/link.jsm").c_str()), 0);
    ASSERT_EQ(::symlink("target.img", (dir.path + "/link.img").c_str()), 0);
    EXPECT_EQ(runcommand(JVMSTEP_ASM, {cls, "--source", "-o", dir.path + "/link.jsm"}).status, 0);
    EXPECT_EQ(runcommand(JVMSTEP_ASM, {cls, "-o", dir.path + "/link.img"}).status, 0);
    EXPECT_TRUE(fs::is_symlink(dir.path + "/link.jsm"));
    EXPECT_TRUE(fs::is_symlink(dir.path + "/link.img"));
    EXPECT_EQ(readtext(dir.path + "/target.jsm"), direct.out);
    EXPECT_EQ(readbytes(dir.path + "/target.img").size(), size_t(IMAGESIZE));

    std::string pipe = dir.path + "/pipe.jsm";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    Outcome piped = runcommand("/usr/bin/timeout", {"10", "/bin/sh", "-c",
                                                    "cat \"$1\" > \"$2\" & \"$0\" \"$3\" --source -o \"$1\"; s=$?; wait; exit $s",
                                                    JVMSTEP_ASM, pipe, dir.path + "/fromfifo", cls});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_EQ(readtext(dir.path + "/fromfifo"), direct.out);
    EXPECT_TRUE(fs::is_fifo(pipe));
}

// A .java file beside the class that is not UTF-8 (Latin-1 here, with long
// comments of accented letters) is quoted with '?' for what is not UTF-8, and
// the translation stays text that assembles; UTF-8 stays as it is.
TEST(Java, ASourceThatIsNotUtf8IsQuotedSafely) {
    NEED_JDK();
    TempDir dir;
    std::string text = "public class Latin {\n  public static void main(String[] args) {\n";
    for (int i = 0; i < 30; ++i)
        text += "    int a" + std::to_string(i) + " = " + std::to_string(i) + "; // " + std::string(190, '\xE9') + "\n";
    text += "    System.out.println(a1); // caf\xC3\xA9 \xC2\x9B\n  }\n}\n";
    std::ofstream(dir.path + "/Latin.java", std::ios::binary) << text;
    Outcome javac = runcommand(JAVAC, {"-g", "-encoding", "ISO-8859-1", "-d", dir.path, dir.path + "/Latin.java"});
    ASSERT_EQ(javac.status, 0) << javac.err;
    JavaTranslation t = translatefile(dir.path + "/Latin.class");
    ASSERT_TRUE(t.ok()) << t.error.substr(0, 300);
    EXPECT_NE(t.assembly.find("; Latin.java:3: int a0 = 0; // " + std::string(185, '?') + "...\n"), std::string::npos);
    EXPECT_NE(t.assembly.find("; Latin.java:33: System.out.println(a1); // caf\xC3\xA9 ?\n"), std::string::npos);
    Outcome o = runcommand(JVMSTEP_ASM, {dir.path + "/Latin.class", "-o", dir.path + "/latin.img"});
    EXPECT_EQ(o.status, 0) << o.err.substr(0, 300);
}

// What the map of a translation says about a small program, checked against
// its image: print sites on print instructions (a string's characters as
// chars, println()'s newline on a nop), every division an exception site on
// its machine instruction, the added code, the variables by slot and each
// instruction's Java line.
TEST(Java, TheMapNamesWhatTheTranslationMade) {
    NEED_JDK();
    TempDir dir;
    const std::string cls = javacsource(dir, "Mapped",
                                        "public class Mapped {\n"                          // 1
                                        "    public static void main(String[] args) {\n"  // 2
                                        "        int n = 3;\n"                            // 3
                                        "        long w = 1L << n;\n"                     // 4
                                        "        System.out.println(\"ab\");\n"           // 5
                                        "        System.out.println();\n"                 // 6
                                        "        switch (n) { case 1: n = 7; break; case 3: n = 9; break; }\n"  // 7
                                        "        System.out.println(w / n + n % 2);\n"    // 8
                                        "    }\n"
                                        "}\n");
    JavaTranslation t = translatefile(cls);
    ASSERT_TRUE(t.ok()) << t.error;
    const DebugInfo& map = t.map;
    // the writer's text is what jvmstep reads back
    DebugInfo read;
    std::string why;
    ASSERT_TRUE(parsemap(writemap(map, t.image.data()), imagehash(t.image.data(), IMAGESIZE), IMAGESIZE, read, why)) << why;
    EXPECT_EQ(read.prints.size(), map.prints.size());

    std::string kinds;
    for (const DebugInfo::PrintSite& p : read.prints) {
        EXPECT_EQ(t.image[p.address], p.type == 'V' ? 0x00 : OP_PRINT) << p.address;
        kinds += p.type;
        kinds += p.newline ? "n" : p.half == DebugInfo::Half::high ? "h" : "";
    }
    EXPECT_EQ(kinds, "CCnVnJhJn");
    int printinstructions = 0;
    for (const DebugInfo::Line& l : read.lines)
        for (int a = l.code.first; a <= l.code.last; ++a) printinstructions += t.image[a] == OP_PRINT;
    EXPECT_EQ(printinstructions, 4);

    std::set<int> divisions;
    for (const DebugInfo::ExceptionSite& x : read.exceptions) {
        EXPECT_EQ(x.classname, "java.lang.ArithmeticException");
        EXPECT_EQ(x.message, std::optional<std::string>("/ by zero"));
        divisions.insert(t.image[x.address]);
        ASSERT_NE(read.lineat(x.address), nullptr);
        EXPECT_EQ(read.lineat(x.address)->line, 8);
    }
    EXPECT_EQ(divisions, (std::set<int>{0x6D, 0x70}));  // ldiv, irem

    std::set<std::string> added;
    for (const DebugInfo::Added& a : read.added) added.insert(a.name);
    EXPECT_TRUE(added.count("lookupswitch as a compare chain") || added.count("tableswitch as a compare chain"));
    EXPECT_TRUE(added.count("the shift count masked and made one byte"));
    EXPECT_TRUE(added.count("a character of the string pushed"));

    std::map<std::string, std::pair<std::string, int>> locals;
    for (const DebugInfo::Local& l : read.locals) locals[l.name] = {l.type, l.address};
    EXPECT_EQ(locals, (std::map<std::string, std::pair<std::string, int>>{
                          {"args", {"[Ljava/lang/String;", LOCALBASE}}, {"n", {"I", LOCALBASE + 4}},
                          {"w", {"J", LOCALBASE + 8}}}));
    ASSERT_EQ(read.methods.size(), 1u);
    EXPECT_EQ(read.methods[0].classname, "Mapped");
    EXPECT_EQ(read.methods[0].descriptor, "([Ljava/lang/String;)V");
    EXPECT_EQ(read.methods[0].returnaddress, -1);
    // the lines in the order of the code, each Java line of the method there
    std::vector<int> order;
    for (const DebugInfo::Line& l : read.lines)
        if (order.empty() || order.back() != l.line) order.push_back(l.line);
    EXPECT_EQ(std::set<int>(order.begin(), order.end()), (std::set<int>{3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(order.front(), 3);
}

// With calls, the map has every method: its entry (where the calls jump),
// its code, its block of locals and the return address in it; the blocks and
// the code ranges do not overlap. A recursion too deep stops at the
// StackOverflowError site before the stack reaches the pool, and the code and
// the constants are as they were built.
// The first N of a translated program stops on the first line of main,
// through the start-up code that calls it (a program of several methods);
// main alone starts on its first line, and N goes on to the next.
TEST(Java, TheFirstNStopsOnMainsFirstLine) {
    NEED_JDK();
    TempDir dir;
    const struct {
        const char* name;
        const char* text;
        const char* said;
        unsigned long most;  // the steps N may take at most
    } cases[] = {
        {"Caesar",
         "public class Caesar {\n"
         "    static char shift(char c, int k) {\n"
         "        if (c >= 'a' && c <= 'z') return (char) ('a' + (c - 'a' + k) % 26);\n"
         "        return c;\n"
         "    }\n"
         "    public static void main(String[] args) {\n"
         "        String text = \"hello world\";\n"
         "        for (int i = 0; i < text.length(); i++) System.out.print(shift(text.charAt(i), 3));\n"
         "        System.out.println();\n"
         "    }\n"
         "}\n",
         "Line 7 of Caesar.java, in main", 10},
        {"Alone",
         "public class Alone {\n"
         "    public static void main(String[] args) {\n"
         "        int total = 0;\n"
         "        for (int i = 0; i < 5; i++) total += i;\n"
         "        System.out.println(total);\n"
         "    }\n"
         "}\n",
         "Line 4 of Alone.java", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const JavaTranslation t = translatefile(javacsource(dir, c.name, c.text));
        ASSERT_TRUE(t.ok()) << t.error;
        const std::string image = dir.file(std::string(c.name) + ".img", t.image);
        const std::string map = writemap(t.map, t.image.data());
        dir.file(std::string(c.name) + ".map", Bytes(map.begin(), map.end()));
        const Outcome o = runjvmstep({"--keys", "n", "--screen", image});
        ASSERT_EQ(o.status, 0) << o.err;
        std::istringstream rows(o.out);
        std::string row;
        for (int y = 1; y <= 23; ++y) std::getline(rows, row);
        const size_t bar = row.rfind(" | ");
        ASSERT_NE(bar, std::string::npos) << row;
        std::string said = row.substr(bar + 3);
        said.erase(said.find_last_not_of(' ') + 1);
        EXPECT_EQ(said, c.said);
        EXPECT_LE(std::stoul(row.substr(5)), c.most) << row;
    }
}

TEST(Java, CallsAreMappedAndDeepRecursionStopsInTime) {
    NEED_JDK();
    TempDir dir;
    const std::string cls = javacsource(dir, "Calls2",
                                        "public class Calls2 {\n"
                                        "    static int twice(int x) { return 2 * x; }\n"
                                        "    static long down(long n, int k) { return n == 0 ? k : down(n - 1, twice(k) % 1000); }\n"
                                        "    public static void main(String[] args) {\n"
                                        "        System.out.println(down(5, 3));\n"
                                        "        System.out.println(3.25 + down(20, 1));\n"
                                        "        System.out.println(down(1000000, 1));\n"
                                        "    }\n"
                                        "}\n");
    JavaTranslation t = translatefile(cls);
    ASSERT_TRUE(t.ok()) << t.error;
    DebugInfo map;
    std::string why;
    ASSERT_TRUE(parsemap(writemap(t.map, t.image.data()), imagehash(t.image.data(), IMAGESIZE), IMAGESIZE, map, why)) << why;
    ASSERT_EQ(map.methods.size(), 3u);
    std::set<std::string> names;
    std::set<int> jumpedto;
    for (int a = 0; a + 2 < LOCALBASE; ++a)
        if (t.image[a] == OP_JSR) jumpedto.insert(t.image[a + 1] << 8 | t.image[a + 2]);
    for (size_t i = 0; i < map.methods.size(); ++i) {
        const DebugInfo::Method& m = map.methods[i];
        SCOPED_TRACE(m.name);
        names.insert(m.name + m.descriptor);
        EXPECT_TRUE(m.code.holds(m.entry));
        EXPECT_TRUE(jumpedto.count(m.entry));
        ASSERT_TRUE(m.locals);
        EXPECT_TRUE(m.locals->holds(m.returnaddress) && m.locals->holds(m.returnaddress + 1));
        for (size_t k = 0; k < i; ++k) {
            const DebugInfo::Method& o = map.methods[k];
            EXPECT_TRUE(m.code.last < o.code.first || o.code.last < m.code.first) << o.name;
            EXPECT_TRUE(m.locals->last < o.locals->first || o.locals->last < m.locals->first) << o.name;
        }
    }
    EXPECT_EQ(names, (std::set<std::string>{"main([Ljava/lang/String;)V", "twice(I)I", "down(JI)J"}));
    const DebugInfo::Method* down = nullptr;
    for (const DebugInfo::Method& m : map.methods)
        if (m.name == "down") down = &m;
    ASSERT_NE(down, nullptr);
    std::vector<DebugInfo::ExceptionSite> overflows;
    for (const DebugInfo::ExceptionSite& x : map.exceptions)
        if (x.classname == "java.lang.StackOverflowError") overflows.push_back(x);
    ASSERT_EQ(overflows.size(), 1u);  // down is the only method that recurses
    const DebugInfo::ExceptionSite& overflow = overflows[0];
    EXPECT_FALSE(overflow.message);
    EXPECT_TRUE(down->code.holds(overflow.address));

    JVM m;
    m.loadimage(t.image.data());
    int lowest = IMAGESIZE;
    long steps = 0;
    for (; steps < 5000000; ++steps) {
        const uint8_t* b = m.loadedfile;
        if (b[m.pc] == OP_GOTO && (b[m.pc + 1] << 8 | b[m.pc + 2]) == m.pc) break;
        m.step();
        lowest = std::min(lowest, int(m.sp));
    }
    EXPECT_EQ(m.pc, overflow.address) << "after " << steps << " steps";
    // the built image holds nothing above its constants
    int poolend = IMAGESIZE;
    while (poolend > POOLBASE && t.image[size_t(poolend - 1)] == 0) --poolend;
    EXPECT_GT(poolend, POOLBASE + 8);  // 3.25, 1000000 and the rest are constants there
    EXPECT_GE(lowest, poolend);
    EXPECT_TRUE(std::equal(t.image.begin(), t.image.begin() + LOCALBASE, m.loadedfile));
    EXPECT_TRUE(std::equal(t.image.begin() + POOLBASE, t.image.begin() + poolend, m.loadedfile + POOLBASE));
}
