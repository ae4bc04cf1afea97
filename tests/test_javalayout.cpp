// Where a translated Java program's code goes: code that passes the code area
// (0 to 4999) continues in the pool area's free space and then the locals
// area's, a method in pieces, a routine whole. Programs generated here run
// under java and under jvmstep --output, plain and with -g, and must agree;
// the map, the stack and the depth guard must keep clear of the code. Also
// the memory each corpus program takes (JVMSTEP_MEMORY_TABLE=1 prints it as
// docs/java-memory.md shows it). The suite is skipped without javac.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "javatranslate.h"
#include "jvm.h"
#include "mapfile.h"
#include "opcodes.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";
const std::string JAVA = "/usr/bin/java";

#define NEED_JDK() \
    if (!fs::exists(JAVAC) || !fs::exists(JAVA)) GTEST_SKIP() << "javac is not installed (" << JAVAC << ")"

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string firstline(const std::string& s) { return s.substr(0, s.find('\n')); }

// Compiles Name.java (written from `text`) into dir, with -g or without.
void compile(const TempDir& dir, const std::string& name, const std::string& text, bool debug) {
    const std::string src = dir.path + "/" + name + ".java";
    std::ofstream(src) << text;
    std::vector<std::string> flags = {"-encoding", "UTF-8", "-d", dir.path, src};
    if (debug) flags.insert(flags.begin(), "-g");
    Outcome o = runcommand(JAVAC, flags);
    ASSERT_EQ(o.status, 0) << o.err;
}

JavaTranslation translate(const TempDir& dir, const std::string& name) {
    JavaOptions options;
    options.classname = name + ".class";
    options.findclass = [folder = dir.path](const std::string& cls, std::string& found) {
        const fs::path path = fs::path(folder) / (cls + ".class");
        if (cls.find("..") != std::string::npos || !fs::is_regular_file(path)) return false;
        Bytes b = readbytes(path.string());
        found.assign(b.begin(), b.end());
        return true;
    };
    return translatejava(readbytes(dir.path + "/" + name + ".class"), options);
}

// `count` statements that each change s, printing it now and then, so that
// code that runs out of order or not at all changes what is printed.
std::string filler(int count, const std::string& indent) {
    std::string s;
    for (int i = 0; i < count; ++i) {
        s += indent + "s += s * " + std::to_string(i % 97 + 2) + " + (s >> " + std::to_string(i % 7 + 1) + ");\n";
        if (i % 60 == 59) s += indent + "System.out.println(s);\n";
    }
    return s;
}

// The program compiled plain and with -g, translated by jvmstep-asm and run
// by jvmstep --output: standard output, the first line of standard error (or
// all of it: `wholeerror`) and the exit status are java's. Calls `check` with
// each build's translation.
template <typename Check>
void runsasjavadoes(const std::string& name, const std::string& text, Check check, bool wholeerror = false) {
    for (bool debug : {false, true}) {
        SCOPED_TRACE(debug ? "with -g" : "without -g");
        TempDir dir;
        compile(dir, name, text, debug);
        if (::testing::Test::HasFatalFailure()) return;
        Outcome java = runcommand(JAVA, {"-Xss1m", "-cp", dir.path, name});
        const std::string img = dir.path + "/" + name + ".img";
        Outcome translated = runcommand(JVMSTEP_ASM, {dir.path + "/" + name + ".class", "-o", img});
        ASSERT_EQ(translated.status, 0) << translated.err;
        Outcome output = runjvmstep({"--output", img});
        EXPECT_EQ(output.out, java.out);
        EXPECT_EQ(output.status, java.status) << output.err;
        if (wholeerror) EXPECT_EQ(output.err, java.err);
        else EXPECT_EQ(firstline(output.err), firstline(java.err));
        Bytes image = readbytes(img);
        LoadedMap map = loadmap(dir.path + "/" + name + ".map", true, image.data(), IMAGESIZE);
        ASSERT_TRUE(map.info) << map.warning;
        JavaTranslation t = translate(dir, name);
        ASSERT_TRUE(t.ok()) << t.error;
        EXPECT_EQ(Bytes(t.image.begin(), t.image.end()), image);
        check(t, *map.info, debug);
    }
}

bool empty(const DebugInfo::Range& r) { return r.last < r.first; }
int bytes(const DebugInfo::Range& r) { return empty(r) ? 0 : r.last - r.first + 1; }

// The code outside the code area lies where the memory report says: in the
// pool area after its constants and in the locals area after the variables,
// below the heap; the three parts add up to the code.
void checkplaces(const JavaTranslation& t) {
    const JavaMemory& m = t.memory;
    if (!empty(m.codeinpool)) {
        EXPECT_GE(m.codeinpool.first, POOLBASE + m.pool);
        EXPECT_LE(m.codeinpool.last, IMAGESIZE - 1 - m.stack - m.recursion);
    }
    if (!empty(m.codeinlocals)) {
        EXPECT_GE(m.codeinlocals.first, LOCALBASE + m.variables);
        EXPECT_LE(m.codeinlocals.last, POOLBASE - 1 - m.heap);
    }
    // the code area is nearly full before the code goes on elsewhere
    const int incode = m.code - bytes(m.codeinpool) - bytes(m.codeinlocals);
    EXPECT_LE(incode, LOCALBASE);
    EXPECT_GT(incode, LOCALBASE - 100);
}

}  // namespace

// One method of about 9000 bytes of code: a loop whose body is most of it
// (its backward branch goes from the last area to the first), locals live
// across every piece. The map has one entry for each piece of main, and
// every variable's live ranges lie inside them.
TEST(JavaLayout, AMethodLargerThanTheCodeAreaRunsAsJavaDoes) {
    NEED_JDK();
    const std::string text = "public class Long {\n  public static void main(String[] args) {\n"
                             "    int s = 1;\n    long total = 0;\n"
                             "    for (int round = 0; round < 3; round++) {\n" +
                             filler(640, "      ") +
                             "      total += s;\n      System.out.println(round + \" \" + total);\n    }\n"
                             "    System.out.println(s);\n  }\n}\n";
    runsasjavadoes("Long", text, [](const JavaTranslation& t, const DebugInfo& map, bool debug) {
        EXPECT_GT(t.memory.code, 8000);
        EXPECT_FALSE(empty(t.memory.codeinpool));
        EXPECT_FALSE(empty(t.memory.codeinlocals));
        checkplaces(t);
        int pieces = 0;
        for (const DebugInfo::Method& m : map.methods) {
            EXPECT_EQ(m.name, "main");
            EXPECT_EQ(m.entry, map.methods[0].entry);
            ++pieces;
        }
        EXPECT_EQ(pieces, 3);
        EXPECT_NE(map.methodat(t.memory.codeinpool.first), nullptr);
        EXPECT_NE(map.methodat(t.memory.codeinlocals.last), nullptr);
        EXPECT_EQ(!map.locals.empty(), debug);
        std::set<std::string> spread;  // the variables live in more than one piece
        for (const DebugInfo::Local& l : map.locals) {
            const DebugInfo::Method* m = map.methodat(l.live.first);
            ASSERT_NE(m, nullptr) << l.name;
            EXPECT_TRUE(m->code.holds(l.live.last)) << l.name;
            if (!m->code.holds(0)) spread.insert(l.name);
        }
        if (debug) {
            EXPECT_EQ(spread, (std::set<std::string>{"args", "s", "total", "round"}));
        }
    });
}

// A program of many routines (printing of every type, concatenation, Math,
// arrays and their checks, objects and their dispatch, exceptions) with a
// method that fills the code area first: each routine lies whole in one
// area (no continuation inside one), and the program prints what java prints
// and ends with java's exception.
TEST(JavaLayout, RoutinesMovedOutOfTheCodeAreaRunWhole) {
    NEED_JDK();
    const std::string text =
        "public class Many {\n"
        "  interface Shape { double area(); }\n"
        "  static class Sq implements Shape { int e; Sq(int e) { this.e = e; } public double area() { return e * e; }\n"
        "    public String toString() { return \"Sq\" + e; } }\n"
        "  static class Circle implements Shape { double r; Circle(double r) { this.r = r; }\n"
        "    public double area() { return 3.0 * r * r; } }\n"
        "  static int fill(int s) {\n" + filler(90, "    ") + "    return s;\n  }\n"
        "  public static void main(String[] args) {\n"
        "    System.out.println(fill(3));\n"
        "    int[] a = new int[10];\n"
        "    for (int i = 0; i < a.length; i++) a[i] = i * i;\n"
        "    long l = 1L << 40; float f = 1.5f; double d = Math.sqrt(2.0);\n"
        "    System.out.println(l); System.out.println(f); System.out.println(d); System.out.println('x');\n"
        "    System.out.println(\"a[3]=\" + a[3] + \" l=\" + l + \" d=\" + d + \" \" + true);\n"
        "    Shape[] shapes = {new Sq(3), new Circle(0.5)};\n"
        "    for (Shape sh : shapes) System.out.println(sh.area());\n"
        "    System.out.println(shapes[0]);\n"
        "    System.out.println(Math.abs(-7) + Math.max(3, 9) + (int) Math.floor(2.5));\n"
        "    try { a[11] = 1; } catch (ArrayIndexOutOfBoundsException e) { System.out.println(e.getMessage()); }\n"
        "    try { throw new IllegalStateException(\"state \" + a[2]); }\n"
        "    catch (RuntimeException e) { System.out.println(e); }\n"
        "    String s = null;\n"
        "    System.out.println(s.length());\n"
        "  }\n}\n";
    runsasjavadoes("Many", text, [](const JavaTranslation& t, const DebugInfo& map, bool) {
        EXPECT_GT(t.memory.code, LOCALBASE);
        // code in both free spaces, and a heap after the code in the locals area that the objects come from
        EXPECT_FALSE(empty(t.memory.codeinpool));
        EXPECT_FALSE(empty(t.memory.codeinlocals));
        EXPECT_GT(t.memory.heap, 0);
        checkplaces(t);
        int routines = 0, moved = 0;
        for (const DebugInfo::Added& a : map.added) {
            if (a.kind == DebugInfo::AddedKind::routine) {
                ++routines;
                moved += a.code.first >= LOCALBASE;
                EXPECT_EQ(map.methodat(a.code.first), nullptr) << a.name;
            }
            // where the code goes on in another area is in a method, never in a routine
            if (a.name == "the code's continuation in another area") {
                EXPECT_NE(map.methodat(a.code.first), nullptr);
            }
        }
        EXPECT_GT(routines, 10);
        EXPECT_GT(moved, 5);
    });
}

// Where the code area ends among array accesses, each a call of a checking
// routine followed by its stops (the routine comes back past them, or to
// one): shifted a few bytes at a time, the end falls before, inside and after
// such groups, and every shift runs as java does, the exceptions thrown and
// caught included.
TEST(JavaLayout, TheCodeAreaEndsNeverBetweenACallAndItsStops) {
    NEED_JDK();
    for (int shift = 0; shift < 6; ++shift) {
        SCOPED_TRACE("shift " + std::to_string(shift));
        std::string accesses;
        for (int j = 0; j < 20; ++j)
            accesses += "    try { a[(s >>> " + std::to_string(j % 5) + ") & 15] += s; } catch (ArrayIndexOutOfBoundsException e) { s += " +
                        std::to_string(j) + "; }\n    s ^= a[" + std::to_string(j % 8) + "];\n";
        const std::string text = "public class Edge {\n  public static void main(String[] args) {\n    int s = 7;\n"
                                 "    int[] a = new int[8];\n" + filler(262, "    ") +
                                 [&] { std::string t; for (int k = 0; k < shift; ++k) t += "    s ^= 1;\n"; return t; }() +
                                 accesses + "    System.out.println(s);\n    for (int x : a) System.out.println(x);\n  }\n}\n";
        runsasjavadoes("Edge", text, [](const JavaTranslation& t, const DebugInfo&, bool) {
            EXPECT_FALSE(empty(t.memory.codeinpool));
            checkplaces(t);
        });
    }
}

// A recursion without end in a program whose code lies in the pool area too
// (after the locals area's free space, since the program makes nothing):
// the depth guard stops it as java's StackOverflowError, and on the machine
// the stack never reaches the code, the constants or the variables.
TEST(JavaLayout, ARecursionStopsBeforeTheCodeInThePoolArea) {
    NEED_JDK();
    const std::string text = "public class Deep {\n"
                             "  static int down(int n, long k) { return down(n + 1, k * 3) + 1; }\n"
                             "  public static void main(String[] args) {\n    int s = 5;\n" +
                             filler(700, "    ") +
                             "    System.out.println(1.25 + s);\n    System.out.println(down(0, s));\n  }\n}\n";
    runsasjavadoes("Deep", text, [](const JavaTranslation& t, const DebugInfo& map, bool) {
        ASSERT_FALSE(empty(t.memory.codeinpool));
        EXPECT_FALSE(empty(t.memory.codeinlocals));
        EXPECT_EQ(t.memory.heap, 0);
        checkplaces(t);
        EXPECT_GT(t.memory.recursion, 500);
        const DebugInfo::ExceptionSite* overflow = nullptr;
        for (const DebugInfo::ExceptionSite& x : map.exceptions)
            if (x.classname == "java.lang.StackOverflowError") overflow = &x;
        ASSERT_NE(overflow, nullptr);
        JVM m;
        m.drawing = false;
        m.loadimage(t.image.data());
        int lowest = IMAGESIZE;
        long steps = 0;
        for (; steps < 20000000; ++steps) {
            const uint8_t* b = m.loadedfile;
            if (b[m.pc] == OP_GOTO && (b[m.pc + 1] << 8 | b[m.pc + 2]) == m.pc) break;
            m.step();
            lowest = std::min(lowest, int(m.sp));
        }
        EXPECT_EQ(m.pc, overflow->address) << "after " << steps << " steps";
        EXPECT_GT(lowest, t.memory.codeinpool.last);
        // the code, the constants and the variables' first values are as loaded
        EXPECT_TRUE(std::equal(t.image.begin(), t.image.begin() + LOCALBASE, m.loadedfile));
        EXPECT_TRUE(std::equal(t.image.begin() + POOLBASE, t.image.begin() + t.memory.codeinpool.last + 1,
                               m.loadedfile + POOLBASE));
    });
}

// An exception that nothing catches, thrown in a method that lies outside the
// code area and called from pieces of methods there: every `at` line is
// java's, the methods found by each piece's entry in the map.
TEST(JavaLayout, AnExceptionFromThePiecesHasJavasAtLines) {
    NEED_JDK();
    const std::string text = "public class Trace {\n"
                             "  static int c(int x, int s) {\n    if (x > 2) throw new IllegalStateException(\"x is \" + x);\n"
                             "    return s;\n  }\n"
                             "  static int b(int x, int s) {\n" + filler(150, "    ") + "    return c(x + 1, s);\n  }\n"
                             "  public static void main(String[] args) {\n    int s = 3;\n" + filler(260, "    ") +
                             "    System.out.println(b(1, s));\n    System.out.println(b(2, s));\n  }\n}\n";
    runsasjavadoes("Trace", text, [](const JavaTranslation& t, const DebugInfo& map, bool) {
        ASSERT_FALSE(empty(t.memory.codeinpool));
        const DebugInfo::Method* c = nullptr;
        for (const DebugInfo::Method& m : map.methods)
            if (m.name == "c") c = &m;
        ASSERT_NE(c, nullptr);
        EXPECT_GE(c->entry, POOLBASE);
        std::map<std::string, int> pieces;  // of the program's own methods (the exception classes' are there too)
        for (const DebugInfo::Method& m : map.methods)
            if (m.classname == "Trace") ++pieces[m.name];
        EXPECT_EQ(pieces, (std::map<std::string, int>{{"main", 1}, {"b", 2}, {"c", 1}}));
    }, true);
}

// Code that no free space holds is refused with what it takes and the room.
TEST(JavaLayout, CodeBeyondTheRoomIsRefusedWithItsSizeAndTheRoom) {
    NEED_JDK();
    struct Case {
        int statements;
        const char* error;
    } cases[] = {
        {1000, "bytes of code on this machine; it has room for "},
        {3000, "bytes of code on this machine; the whole memory holds 15000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statements);
        TempDir dir;
        compile(dir, "Huge", "public class Huge {\n  public static void main(String[] args) {\n    int s = 1;\n" +
                                 filler(c.statements, "    ") + "  }\n}\n",
                false);
        JavaTranslation t = translate(dir, "Huge");
        ASSERT_FALSE(t.ok());
        EXPECT_NE(t.error.find(c.error), std::string::npos) << t.error;
        std::smatch m;
        if (std::regex_search(t.error, m, std::regex(R"(takes (\d+) bytes of code on this machine; it has room for (\d+) )"))) {
            EXPECT_GT(std::stoi(m[1].str()), std::stoi(m[2].str()));
        }
    }
}

// What each program of the corpus and the examples takes of the 15000 bytes:
// the parts never overlap and never pass the memory. With
// JVMSTEP_MEMORY_TABLE=1 the table is printed.
TEST(JavaLayout, TheCorpusMemoryTable) {
    NEED_JDK();
    std::vector<fs::path> sources;
    for (const std::string& d : {std::string(JVMSTEP_SOURCE_DIR) + "/tests/java", std::string(JVMSTEP_SOURCE_DIR) + "/examples/java"})
        for (const auto& e : fs::directory_iterator(d))
            if (e.path().extension() == ".java") sources.push_back(e.path());
    std::sort(sources.begin(), sources.end(), [](const fs::path& a, const fs::path& b) { return a.filename() < b.filename(); });
    std::ostringstream table;
    table << "| program | code | of it outside 0..4999 | variables | pool | stack | recursion | heap | of it in the pool area | unused |\n"
             "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n";
    for (const fs::path& source : sources) {
        const std::string name = source.stem().string();
        SCOPED_TRACE(name);
        TempDir dir;
        std::ifstream in(source);
        compile(dir, name, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), true);
        JavaOptions options;
        if (name == "Gcd") options.method = "gcd";
        if (name == "Countdown") options.method = "countdown";
        options.classname = name + ".class";
        options.findclass = [folder = dir.path](const std::string& cls, std::string& found) {
            const fs::path path = fs::path(folder) / (cls + ".class");
            if (cls.find("..") != std::string::npos || !fs::is_regular_file(path)) return false;
            Bytes b = readbytes(path.string());
            found.assign(b.begin(), b.end());
            return true;
        };
        JavaTranslation t = translatejava(readbytes(dir.path + "/" + name + ".class"), options);
        ASSERT_TRUE(t.ok()) << t.error;
        const JavaMemory& m = t.memory;
        const int outside = bytes(m.codeinpool) + bytes(m.codeinlocals);
        const int incode = m.code - outside;
        EXPECT_LE(incode, LOCALBASE);
        // the locals area: the variables, code, the heap
        EXPECT_LE(m.variables + bytes(m.codeinlocals) + m.heap, POOLBASE - LOCALBASE);
        // the pool area: constants, code, recursion, the stack, the heap's part there
        EXPECT_LE(m.pool + bytes(m.codeinpool) + m.recursion + m.stack + m.heapinpool, IMAGESIZE - POOLBASE);
        if (m.heapinpool) {
            EXPECT_EQ(m.recursion, 0);
        }
        const int unused = IMAGESIZE - m.code - m.variables - m.pool - m.stack - m.recursion - m.heap - m.heapinpool;
        EXPECT_GE(unused, 0);
        table << "| " << name << " | " << m.code << " | " << outside << " | " << m.variables << " | " << m.pool << " | "
              << m.stack << " | " << m.recursion << " | " << m.heap + m.heapinpool << " | " << m.heapinpool << " | "
              << unused << " |\n";
    }
    if (const char* print = std::getenv("JVMSTEP_MEMORY_TABLE"); print && std::string(print) == "1")
        std::cout << table.str();
}
