// Arrays in the Java translation, beyond the corpus of tests/java/Array*.java
// (which test_java runs against java): what is refused, the stops each array
// instruction gets in the map, the heap (new arrays are zero, whatever the
// image's locals hold, and memory runs out where the heap ends), main's args,
// and the NullPointerException's message against java's own. The suite is
// skipped when javac is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <span>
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

// A program written here, compiled into dir (with -g unless told); its class file.
std::string compile(const TempDir& dir, const std::string& name, const std::string& text, bool debug = true) {
    const std::string src = dir.path + "/" + name + ".java";
    std::ofstream(src) << text;
    std::vector<std::string> flags = {"-encoding", "UTF-8", "-d", dir.path, src};
    if (debug) flags.insert(flags.begin(), "-g");
    Outcome o = runcommand(JAVAC, flags);
    EXPECT_EQ(o.status, 0) << o.err;
    return dir.path + "/" + name + ".class";
}

JavaTranslation translate(const std::string& classpath, JavaOptions options = {}) {
    Bytes bytes = readbytes(classpath);
    options.classname = fs::path(classpath).filename().string();
    return translatejava(bytes, options);
}

// A class that tries each of `bodies` on its own: after `head` (the class's
// start, up to the first lines of the method that takes w), a switch on w
// runs body w, and main runs the method for every w, `tried` in a try with
// `handler` after it, which prints what was thrown.
std::string eachbody(const std::string& head, std::span<const char* const> bodies, const std::string& tried,
                     const std::string& handler) {
    std::string text = head + "    switch (w) {\n";
    for (size_t w = 0; w < bodies.size(); ++w)
        text += "      case " + std::to_string(w) + ": { " + bodies[w] + " break; }\n";
    return text + "    }\n  }\n  public static void main(String[] a) {\n    for (int w = 0; w < " +
           std::to_string(bodies.size()) + "; w++)\n      try { " + tried + " } " + handler + "\n  }\n}\n";
}

std::string firstline(const std::string& s) { return s.substr(0, s.find('\n')); }

// The heap's first byte, from the image's initial heap pointer as the
// translation's .locals lines set it.
// One of the heap's words as the image sets it, by its comment.
int heapword(const JavaTranslation& t, const std::string& note) {
    std::smatch m;
    std::regex line(R"(\.int 0x([0-9A-F]{8}) +; )" + note);
    if (!std::regex_search(t.assembly, m, line)) return -1;
    return int(std::stoul(m[1].str(), nullptr, 16));
}

int heapstart(const JavaTranslation& t) { return heapword(t, "the heap pointer"); }

}  // namespace

// What arrays the translation does not make is refused, naming the Java
// line and the instruction and pointing to the list of what is supported;
// nothing is written.
TEST(JavaArrays, WhatIsRefusedNamesTheLineAndTheInstruction) {
    NEED_JDK();
    struct Case {
        const char* what;
        const char* body;  // line 4
        const char* instruction;
        const char* reason;
    } cases[] = {
        {"objects", "Object[] a = new Object[x];", "anewarray java/lang/Object", "arrays of objects other than Strings and arrays"},
        {"a class", "java.util.Random[] a = new java.util.Random[x];", "anewarray java/util/Random", "arrays of objects other than Strings and arrays"},
        {"rows of objects", "Object[][] a = new Object[x][];", "anewarray [Ljava/lang/Object;", "arrays of objects"},
        {"objects in two dimensions", "Object[][] a = new Object[x][x];", "multianewarray [[Ljava/lang/Object; 2", "arrays of objects"},
        {"three dimensions at once", "int[][][] a = new int[x][x][x];", "multianewarray [[[I 3", "arrays of more than two dimensions"},
        {"printing an array", "System.out.println(new int[x]);", "invokevirtual java/io/PrintStream.println(Ljava/lang/Object;)V", "printing objects and arrays"},
        {"a cast to an array", "Object o = null; int[] a = (int[]) o;", "checkcast", "objects and references"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::string text = std::string("public class Refused {\n  public static void main(String[] args) {\n") +
                           "    int x = 3;\n    " + c.body + "\n  }\n}\n";
        std::string cls = compile(dir, "Refused", text);
        JavaTranslation t = translate(cls);
        ASSERT_FALSE(t.ok());
        EXPECT_TRUE(t.image.empty() && t.assembly.empty());
        EXPECT_EQ(t.error.rfind("Refused.java:4: ", 0), 0u) << t.error;
        EXPECT_NE(t.error.find(c.instruction), std::string::npos) << t.error;
        EXPECT_NE(t.error.find(c.reason), std::string::npos) << t.error;
        EXPECT_EQ(refusalshape(t.error, ""), "");
        Outcome o = runcommand(JVMSTEP_ASM, {cls, "-o", dir.path + "/r.img"});
        EXPECT_EQ(o.status, 1);
        ASSERT_EQ(o.err.rfind("jvmstep-asm: ", 0), 0u) << o.err;
        EXPECT_EQ(refusalshape(o.err.substr(13, o.err.size() - 14), c.body), "") << "jvmstep-asm, with the source beside";
        EXPECT_FALSE(fs::exists(dir.path + "/r.img"));
    }
}

// Every instruction that makes or reads an array gets its own stops, on its
// own Java line in its method's code: a goto to itself that the map names
// with Java's exception, its message and the words the message's numbers
// are read from. The checks and routines are the translation's own code.
TEST(JavaArrays, EachArrayInstructionHasItsStopsInTheMap) {
    NEED_JDK();
    TempDir dir;
    std::string cls = compile(dir, "Stops",
                              "public class Stops {\n"
                              "  static int f(int n) {\n"
                              "    int[] a = new int[n];\n"       // line 3: newarray
                              "    a[n - 1] = 7;\n"               // line 4: iastore
                              "    int[][] m = new int[n][n];\n"  // line 5: multianewarray
                              "    return a[0] + m.length;\n"     // line 6: iaload, arraylength
                              "  }\n"
                              "  public static void main(String[] args) { System.out.println(f(3)); }\n"
                              "}\n");
    JavaOptions o;
    o.method = "f";
    JavaTranslation t = translate(cls, o);
    ASSERT_TRUE(t.ok()) << t.error;
    const DebugInfo& map = t.map;
    ASSERT_EQ(map.methods.size(), 1u);
    const DebugInfo::Method& f = map.methods[0];
    // Each line's stops, as (class, message) in address order.
    std::map<int, std::vector<std::string>> byline;
    std::set<int> valuewords;
    for (const DebugInfo::ExceptionSite& e : map.exceptions) {
        SCOPED_TRACE(e.classname + " at " + std::to_string(e.address));
        EXPECT_TRUE(f.code.holds(e.address)) << "a stop outside the method's code";
        EXPECT_EQ(t.image[size_t(e.address)], OP_GOTO);
        EXPECT_EQ(t.image[size_t(e.address) + 1] << 8 | t.image[size_t(e.address) + 2], e.address) << "a goto to itself";
        const DebugInfo::Line* line = map.lineat(e.address);
        ASSERT_NE(line, nullptr);
        byline[line->line].push_back(e.classname + ": " + e.message.value_or("(none)"));
        size_t holes = 0;
        for (size_t at = e.message ? e.message->find("%d") : std::string::npos; at != std::string::npos;
             at = e.message->find("%d", at + 2))
            ++holes;
        EXPECT_EQ(e.values.size(), holes);
        for (int v : e.values) {
            EXPECT_GT(v, f.locals->last) << "the words lie beyond the method's locals";
            EXPECT_LT(v, POOLBASE);
            valuewords.insert(v);
        }
    }
    const std::vector<std::string> made = {"java.lang.NegativeArraySizeException: %d",
                                           "java.lang.OutOfMemoryError: Requested array size exceeds VM limit",
                                           "java.lang.OutOfMemoryError: Java heap space"};
    EXPECT_EQ(byline[3], made);
    EXPECT_EQ(byline[5], made);
    EXPECT_EQ(byline[4], (std::vector<std::string>{
                             "java.lang.NullPointerException: Cannot store to int array because \"a\" is null",
                             "java.lang.ArrayIndexOutOfBoundsException: Index %d out of bounds for length %d"}));
    EXPECT_EQ(byline[6], (std::vector<std::string>{
                             "java.lang.NullPointerException: Cannot load from int array because \"a\" is null",
                             "java.lang.ArrayIndexOutOfBoundsException: Index %d out of bounds for length %d",
                             "java.lang.NullPointerException: Cannot read the array length because \"m\" is null"}));
    // The index (or the size) and the length: two words shared by every stop.
    EXPECT_EQ(valuewords.size(), 2u);
    std::map<std::string, DebugInfo::AddedKind> added;
    for (const DebugInfo::Added& a : map.added) added[a.name] = a.kind;
    EXPECT_EQ(added["array index check"], DebugInfo::AddedKind::routine);
    EXPECT_EQ(added["new array"], DebugInfo::AddedKind::routine);
    EXPECT_EQ(added["new two-dimensional array"], DebugInfo::AddedKind::routine);
    EXPECT_EQ(added["the array index check"], DebugInfo::AddedKind::check);
    EXPECT_EQ(added["the new array's stops"], DebugInfo::AddedKind::check);
    EXPECT_EQ(added["the null check"], DebugInfo::AddedKind::check);
    // Each routine once, however many instructions call it.
    for (const char* label : {"\nRelement:", "\nRnewarray:", "\nRmulti:"}) {
        size_t at = t.assembly.find(label);
        ASSERT_NE(at, std::string::npos) << label;
        EXPECT_EQ(t.assembly.find(label, at + 1), std::string::npos) << label;
    }
}

// The heap begins after every method's locals and every routine's
// variables and is zero in the image (but for the headers of the blocks the
// image holds) even where --arg puts values into the locals. A program that
// keeps making arrays and drops each finds every one zero, the bytes of
// the dropped ones reused, and goes on far past what the heap holds at once;
// one that keeps every array stops as java's OutOfMemoryError when the next
// does not fit, with the heap full.
TEST(JavaArrays, NewArraysAreZeroAndTheDroppedOnesAreReused) {
    NEED_JDK();
    TempDir dir;
    std::string cls = compile(dir, "Fill",
                              "public class Fill {\n"
                              "  static void fill(int n, int seed, long junk) {\n"
                              "    int made = 0;\n"
                              "    while (true) {\n"
                              "      int[] a = new int[n];\n"
                              "      for (int x : a) if (x != 0) System.out.println(-1);\n"
                              "      for (int i = 0; i < n; i++) a[i] = seed;\n"
                              "      System.out.println(++made);\n"
                              "    }\n"
                              "  }\n"
                              "  public static void main(String[] args) { fill(5, -1, -1L); }\n"
                              "}\n");
    for (int n : {5, 11, 0}) {
        SCOPED_TRACE("new int[" + std::to_string(n) + "]");
        const std::string img = dir.path + "/fill" + std::to_string(n) + ".img";
        Outcome asmd = runcommand(JVMSTEP_ASM, {cls, "--method", "fill", "--arg", "0=" + std::to_string(n), "--arg",
                                               "1=-1", "--arg", "2=-1", "-o", img});
        ASSERT_EQ(asmd.status, 0) << asmd.err;
        JavaOptions o;
        o.method = "fill";
        o.args = {{"0", std::to_string(n)}, {"1", "-1"}, {"2", "-1"}};
        JavaTranslation t = translate(cls, o);
        ASSERT_TRUE(t.ok()) << t.error;
        ASSERT_EQ(Bytes(t.image.begin(), t.image.end()), readbytes(img));
        const int heap = heapstart(t);
        ASSERT_GT(heap, 0) << t.assembly;
        EXPECT_EQ(heap % 4, 0);
        for (const DebugInfo::Method& m : t.map.methods) EXPECT_GT(LOCALBASE + heap, m.locals->last);
        // The parameters given are in the image, the heap is all zero.
        bool argsthere = false;
        for (int a = LOCALBASE; a < LOCALBASE + heap; ++a) argsthere |= t.image[size_t(a)] == 0xFF;
        EXPECT_TRUE(argsthere);
        const int end = heapword(t, "the heap's end"), chunkend = heapword(t, "the free chunk's end");
        ASSERT_GT(end, heap);
        for (int a = LOCALBASE + heap; a < LOCALBASE + end; ++a) {
            // The headers of the block over the pool's constants and of the free block after it.
            if (a >= LOCALBASE + chunkend && a < POOLBASE) break;
            ASSERT_EQ(t.image[size_t(a)], 0) << "heap byte " << a;
        }

        Outcome run = runjvmstep({"--output", "--run-limit", "1500000", img});
        EXPECT_NE(run.err.find("did not end within 1500000 steps"), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("-1"), std::string::npos) << "a new array held a value";
        const int bytes = (4 + 4 + 4 * n + 3) / 4 * 4;  // a header, the length word, the elements
        const int fits = (end - heap) / bytes;
        EXPECT_GT(std::count(run.out.begin(), run.out.end(), '\n'), 2 * fits);
    }
}

TEST(JavaArrays, TheHeapRunsOutWhenWhatIsKeptFillsIt) {
    NEED_JDK();
    TempDir dir;
    std::string cls = compile(dir, "Keep",
                              "public class Keep {\n"
                              "  int[] a; Keep next;\n"
                              "  public static void main(String[] args) {\n"
                              "    Keep all = null;\n"
                              "    for (int made = 1; ; made++) {\n"
                              "      Keep k = new Keep();\n"
                              "      k.a = new int[5];\n"
                              "      k.next = all;\n"
                              "      all = k;\n"
                              "      System.out.println(made);\n"
                              "    }\n"
                              "  }\n"
                              "}\n");
    JavaTranslation t = translate(cls, JavaOptions{});
    ASSERT_TRUE(t.ok()) << t.error;
    const std::string img = dir.path + "/keep.img";
    Outcome asmd = runcommand(JVMSTEP_ASM, {cls, "-o", img});
    ASSERT_EQ(asmd.status, 0) << asmd.err;
    Outcome run = runjvmstep({"--output", img});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(firstline(run.err), "Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap space");
    // Each round keeps an object (a header, the class, two fields) and an
    // array (a header, the length, 5 ints): 16 + 28 bytes. The heap holds
    // them but for the block over the pool's constants and a last gap.
    const int heap = heapstart(t), end = heapword(t, "the heap's end");
    const int each = 16 + 28;
    const long made = std::count(run.out.begin(), run.out.end(), '\n');
    EXPECT_LE(made * each, end - heap);
    EXPECT_GT((made + 2) * each, (end - heap) * 9 / 10) << "the heap was far from full";
}

// main's args is an array of length 0, as java gives it without arguments,
// in the words the arrays keep for it; a program without arrays has no heap
// and no such words.
TEST(JavaArrays, MainsArgsIsAnEmptyArray) {
    NEED_JDK();
    TempDir dir;
    JavaTranslation t = translate(compile(dir, "Args",
                                          "public class Args {\n  public static void main(String[] args) {\n"
                                          "    int n = args.length;\n    System.out.println(n);\n  }\n}\n"));
    ASSERT_TRUE(t.ok()) << t.error;
    ASSERT_EQ(t.map.methods.size(), 1u);
    const int slot0 = t.map.methods[0].locals->first;
    const int ref = t.image[size_t(slot0)] << 24 | t.image[size_t(slot0) + 1] << 16 | t.image[size_t(slot0) + 2] << 8 |
                    t.image[size_t(slot0) + 3];
    EXPECT_GT(ref, t.map.methods[0].locals->last - LOCALBASE) << "args is an array of the translation's";
    ASSERT_LT(LOCALBASE + ref + 3, POOLBASE);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(t.image[size_t(LOCALBASE + ref + i)], 0) << "its length word";
    EXPECT_LT(ref, heapstart(t)) << "it is not in the heap";

    JavaTranslation plain = translate(compile(dir, "Plain",
                                              "public class Plain {\n  public static void main(String[] args) {\n"
                                              "    System.out.println(4);\n  }\n}\n"));
    ASSERT_TRUE(plain.ok()) << plain.error;
    EXPECT_EQ(heapstart(plain), -1);
    EXPECT_EQ(plain.assembly.find(".locals"), std::string::npos);
    for (int a = LOCALBASE; a < POOLBASE; ++a) ASSERT_EQ(plain.image[size_t(a)], 0) << a;
}

// A null array stops the program as java's NullPointerException, whose
// first line names the null as java names it: a local by its name (or
// "<localN>" without javac -g, "<parameterN>" for a parameter that no path
// to the instruction stores into), an element of an array, a method's result
// (the array itself, or one it returned: "Nulls.grid()[1]"), an index that
// is a call ("b[Nulls.one()]"). Each case
// is the method run(w) of one class, compared with what java says when it
// calls run(w). Where a branch lies between the array's load and its use
// (a ?: in the index) the walk back to the null's source stops, and the
// message is java's without its cause.
TEST(JavaArrays, ANullArraysMessageIsJavas) {
    NEED_JDK();
    const char* bodies[] = {
        "int[] a = null; System.out.println(a[0]);",
        "int[] a = null; a[i] = 3;",
        "long[] l = null; l[i + 1] = 5L;",
        "char[] c = null; c[i]++;",
        "String[] s = null; System.out.println(s.length);",
        "int[][] b = new int[3][]; System.out.println(b[2][0]);",
        "int[][] b = new int[3][]; b[i][1] = 5;",
        "int[][] b = new int[3][]; System.out.println(b[i + 1].length);",
        "System.out.println(none(i, 2L)[0]);",
        "System.out.println(p[i]);",
        "p = null; System.out.println(p.length);",
        "System.out.println(p[0] + i);",
        "p = null; for (int k = 0; k < 2; k++) System.out.println(p[k]);",
        "for (int k = 0; k < 2; k++) { if (k == 1) System.out.println(p[k]); p = new int[1]; p = null; }",
        // an array a method returned, and an index that is a call
        "System.out.println(grid()[1][0]);",
        "grid()[2][0] = 5;",
        "System.out.println(grid()[i].length);",
        "System.out.println(rows(i, 2L)[0][1]);",
        "int[][] b = new int[3][]; System.out.println(b[one()][0]);",
        "System.out.println(grid()[one()][0]);",
        "int[][] b = new int[3][]; System.out.println(b[Math.abs(i)][0]);",
        "System.out.println(grid()[i + 1][0]);",
        "System.out.println(words()[1].length());",
        "double[] d = null; System.out.println(d[w > 100 ? 1 : 0]);",
    };
    const size_t withoutcause = std::size(bodies) - 1;
    const std::string text = eachbody("public class Nulls {\n  static int[] none(int x, long y) { return null; }\n"
                                      "  static int[][] grid() { return new int[3][]; }\n"
                                      "  static int[][] rows(int x, long y) { return new int[2][]; }\n"
                                      "  static int one() { return 1; }\n"
                                      "  static String[] words() { return new String[2]; }\n"
                                      "  static void run(int w, int[] p) {\n    int i = 1;\n",
                                      bodies, "run(w, null);",
                                      "catch (NullPointerException e) { System.out.println(e.getMessage()); }");
    for (bool debug : {true, false}) {
        TempDir dir;
        std::string cls = compile(dir, "Nulls", text, debug);
        Outcome java = runcommand(JAVA, {"-cp", dir.path, "Nulls"});
        ASSERT_EQ(java.status, 0) << java.err;
        std::istringstream lines(java.out);
        for (size_t w = 0; w < std::size(bodies); ++w) {
            SCOPED_TRACE(std::string(bodies[w]) + (debug ? " (javac -g)" : ""));
            std::string message;
            std::getline(lines, message);
            const std::string img = dir.path + "/n" + std::to_string(w) + ".img";
            Outcome asmd = runcommand(JVMSTEP_ASM, {cls, "--method", "run", "--arg", "0=" + std::to_string(w), "-o", img});
            ASSERT_EQ(asmd.status, 0) << asmd.err;
            Outcome run = runjvmstep({"--output", img});
            EXPECT_EQ(run.status, 1);
            const std::string ours = firstline(run.err);
            const std::string javas = "Exception in thread \"main\" java.lang.NullPointerException: " + message;
            if (w == withoutcause) {
                EXPECT_EQ(ours, javas.substr(0, javas.find(" because"))) << javas;
                EXPECT_NE(javas.find(" because"), std::string::npos);
            } else {
                EXPECT_EQ(ours, javas);
            }
        }
    }
}

// A recursion that goes too deep while it makes and reads arrays at every
// level (each activation's frame saved under the routines' arguments) stops
// as StackOverflowError at the depth guard, without a fault, and the stack
// never reaches the constants.
TEST(JavaArrays, ArraysInADeepRecursionKeepTheConstants) {
    NEED_JDK();
    TempDir dir;
    std::string cls = compile(dir, "Deep",
                              "public class Deep {\n"
                              "  static long down(int[] a, int n) {\n"
                              "    int[][] m = new int[1][1];\n"
                              "    a[n % a.length] += n * 100003;\n"
                              "    m[0][0] = a[n % 3];\n"
                              "    return m[0][0] + 1234567L + down(a, n + 1);\n"
                              "  }\n"
                              "  public static void main(String[] args) { System.out.println(down(new int[3], 0)); }\n"
                              "}\n");
    JavaTranslation t = translate(cls);
    ASSERT_TRUE(t.ok()) << t.error;
    // The constants' bytes, as the pool lines of the translation lay them out.
    int poolbytes = 0;
    std::regex constant(R"(\nK\d+: +\.(int|long) )");
    for (auto it = std::sregex_iterator(t.assembly.begin(), t.assembly.end(), constant); it != std::sregex_iterator(); ++it)
        poolbytes += (*it)[1] == "int" ? 4 : 8;
    ASSERT_GE(poolbytes, 12) << "100003, 1234567L";
    JVM m;
    m.loadimage(t.image.data());
    const Bytes before(t.image.begin() + POOLBASE, t.image.begin() + POOLBASE + poolbytes);
    int lowest = IMAGESIZE;
    int steps = 0;
    for (; steps < 5000000; ++steps) {
        const int pc = m.pc;
        const uint8_t* b = m.loadedfile;
        if (b[pc] == OP_GOTO && (b[pc + 1] << 8 | b[pc + 2]) == pc) break;
        m.step();
        lowest = std::min(lowest, int(m.sp));
        ASSERT_NE(m.pc, pc) << "a fault at " << pc;
    }
    const DebugInfo::ExceptionSite* stop = t.map.exceptionat(m.pc);
    ASSERT_NE(stop, nullptr) << "halted at " << m.pc << " after " << steps << " steps";
    EXPECT_EQ(stop->classname, "java.lang.StackOverflowError");
    EXPECT_GE(lowest, POOLBASE + poolbytes) << "the stack reached the constants";
    EXPECT_EQ(Bytes(m.loadedfile + POOLBASE, m.loadedfile + POOLBASE + poolbytes), before);
}

// A new array's size checked as java checks it, one and two dimensions: a
// negative size (every size before any array is made, the first negative
// one reported), a size beyond java's largest array, a size java's heap
// cannot hold (16 GiB of longs: java's heap is a quarter of the machine's
// memory unless told otherwise). Each case is the method make(w) of one class, compared with
// the exception java throws when it calls make(w).
TEST(JavaArrays, ANewArraysSizeStopsAsJavasDoes) {
    NEED_JDK();
    const char* bodies[] = {
        "int[] a = new int[-1];",
        "byte[] a = new byte[n - 7];",
        "int[][] a = new int[2][-3];",
        "int[][] a = new int[-2][-3];",
        "int[][] a = new int[0][-1];",
        "char[][] a = new char[n][n - 6];",
        "String[] a = new String[Integer.MIN_VALUE];",
        "int[] a = new int[Integer.MAX_VALUE];",
        "byte[] a = new byte[Integer.MAX_VALUE - 1];",
        "long[][] a = new long[Integer.MAX_VALUE][0];",
        "double[][] a = new double[3][Integer.MAX_VALUE];",
        "long[] a = new long[Integer.MAX_VALUE - 2];",
        "int[][] a = new int[2][Integer.MAX_VALUE - 2];",
        "long[][] a = new long[n][]; a[1] = new long[Integer.MAX_VALUE - 3];",
    };
    const std::string text = eachbody("public class Sizes {\n  static void make(int w) {\n    int n = 5;\n", bodies,
                                      "make(w); System.out.println(\"none\");",
                                      "catch (Throwable e) { System.out.println(e); }");
    TempDir dir;
    std::string cls = compile(dir, "Sizes", text);
    Outcome java = runcommand(JAVA, {"-cp", dir.path, "Sizes"});
    ASSERT_EQ(java.status, 0) << java.err;
    std::istringstream lines(java.out);
    for (size_t w = 0; w < std::size(bodies); ++w) {
        SCOPED_TRACE(bodies[w]);
        std::string thrown;
        std::getline(lines, thrown);
        ASSERT_NE(thrown, "none") << "java made the array";
        const std::string img = dir.path + "/s" + std::to_string(w) + ".img";
        Outcome asmd = runcommand(JVMSTEP_ASM, {cls, "--method", "make", "--arg", "0=" + std::to_string(w), "-o", img});
        ASSERT_EQ(asmd.status, 0) << asmd.err;
        Outcome run = runjvmstep({"--output", img});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(firstline(run.err), "Exception in thread \"main\" " + thrown);
    }
}
