// Exceptions in the Java translation beside the corpus (tests/java/Exc*.java):
// what java writes on standard error for throws of each kind (a table, each
// compared with java with and without javac -g), the `at` lines of an
// exception that no handler can catch, a program that names exceptions
// without throwing or catching translating without the exception classes,
// and the debug map describing a caught exception as the object memory
// holds. The suite is skipped without a JDK.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "jvm.h"
#include "mapfile.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";
const std::string JAVA = "/usr/bin/java";

#define NEED_JDK() \
    if (!fs::exists(JAVAC) || !fs::exists(JAVA)) GTEST_SKIP() << "javac is not installed (" << JAVAC << ")"

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string firstline(const std::string& s) { return s.substr(0, s.find('\n')); }

bool compile(const TempDir& dir, const std::string& name, const std::string& text, bool debug) {
    std::vector<std::string> args = {"-encoding", "UTF-8", "-d", dir.path};
    if (debug) args.insert(args.begin(), "-g");
    write(dir.path + "/" + name + ".java", text);
    args.push_back(dir.path + "/" + name + ".java");
    Outcome o = runcommand(JAVAC, args);
    EXPECT_EQ(o.status, 0) << o.err;
    return o.status == 0;
}

Outcome translateandrun(const TempDir& dir, const std::string& name) {
    const std::string img = dir.path + "/" + name + ".img";
    Outcome t = runcommand(JVMSTEP_ASM, {dir.path + "/" + name + ".class", "-o", img});
    if (t.status != 0) return t;
    return runjvmstep({"--output", img});
}

Outcome runjava(const TempDir& dir, const std::string& name) { return runcommand(JAVA, {"-cp", dir.path, name}); }

}  // namespace

// Standard output, the first line of standard error and the exit status are
// java's for each kind of throw, caught or not.
TEST(JavaExceptions, EachThrowEndsAsJavasDoes) {
    NEED_JDK();
    struct Case {
        const char* what;
        const char* body;  // main's body; `f` is a method that may throw
    } cases[] = {
        {"a message", "throw new IllegalArgumentException(\"age < 0\");"},
        {"no message", "throw new IllegalStateException();"},
        {"a null message", "String s = null; throw new RuntimeException(s);"},
        {"an Error", "throw new Error(\"bad\");"},
        {"StackOverflowError thrown by hand", "throw new StackOverflowError();"},
        {"a class of the program's own", "throw new Oops(\"own\");"},
        {"the message a concatenation", "int n = 3; throw new UnsupportedOperationException(\"n = \" + n);"},
        {"a caught one printed", "try { f(-1); } catch (Exception e) { System.out.println(e); }"},
        {"getMessage of one without", "try { throw new Oops(null); } catch (Oops e) { System.out.println(e.getMessage()); }"},
        {"caught by Throwable", "try { f(-2); } catch (Throwable t) { System.out.println(\"t \" + t); }"},
        {"a catch that does not match", "try { f(-1); } catch (IllegalStateException e) { System.out.println(\"no\"); }"},
        {"a division in a catch that does not match",
         "try { System.out.println(1 / (args.length)); } catch (IllegalStateException e) { System.out.println(\"no\"); }"},
        {"a division caught by Exception",
         "try { System.out.println(1 / (args.length)); } catch (Exception e) { System.out.println(e); }"},
        {"a long remainder caught", "long z = args.length; try { System.out.println(7L % z); } catch (ArithmeticException e) { System.out.println(e.getMessage()); }"},
        {"an index caught two calls up", "try { System.out.println(g(new int[2], 2)); } catch (RuntimeException e) { System.out.println(e); }"},
        {"an index uncaught from a call", "try { System.out.println(g(new int[2], -3)); } finally { System.out.println(\"fin\"); }"},
        {"a null array caught", "try { System.out.println(g(null, 0)); } catch (NullPointerException e) { System.out.println(e.getMessage()); }"},
        {"nested finally", "try { try { f(-1); } finally { System.out.println(\"a\"); } } finally { System.out.println(\"b\"); }"},
        {"thrown from a catch", "try { f(-1); } catch (RuntimeException e) { throw new IllegalStateException(\"again\"); }"},
        {"a null field caught a call up", "try { System.out.println(h(null)); } catch (Exception e) { System.out.println(e); }"},
        {"a null field past a finally", "try { System.out.println(h(null)); } finally { System.out.println(\"fin\"); }"},
        {"a null call caught", "Box b = null; try { b.m(); } catch (NullPointerException e) { System.out.println(e.getMessage()); }"},
        {"a cast in a catch that does not match",
         "Object o = new Box(); try { System.out.println(((Oops) o).getMessage()); } catch (ArithmeticException e) { System.out.println(\"no\"); }"},
        {"a negative size caught as a RuntimeException",
         "try { System.out.println(new int[args.length - 3].length); } catch (RuntimeException e) { System.out.println(e); }"},
        {"charAt caught by its superclass", "try { System.out.println(\"ab\".charAt(args.length + 2)); } catch (IndexOutOfBoundsException e) { System.out.println(e); }"},
        {"a deep recursion a catch of Exception does not take",
         "try { System.out.println(r(0)); } catch (Exception e) { System.out.println(\"no\"); }"},
        {"a deep recursion caught by Error", "try { System.out.println(r(0)); } catch (Error e) { System.out.println(e + \" \" + r(-100)); }"},
    };
    const std::string rest =
        "  static class Oops extends Exception { Oops(String m) { super(m); } }\n"
        "  static int f(int x) throws Exception {\n"
        "    if (x == -1) throw new IllegalArgumentException(\"x is -1\");\n"
        "    if (x == -2) throw new Oops(\"x is -2\");\n"
        "    return x;\n  }\n"
        "  static int g(int[] a, int i) { return a[i]; }\n"
        "  static class Box { int v; void m() { v++; } }\n"
        "  static int h(Box b) { return b.v; }\n"
        "  static int r(int n) { return n == 0 ? 0 : r(n + 1) + 1; }\n";
    for (const Case& c : cases)
        for (bool debug : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (debug ? " with -g" : ""));
            TempDir dir;
            const std::string text = "public class Throws {\n" + rest +
                                     "  public static void main(String[] args) throws Exception {\n    " + c.body + "\n  }\n}\n";
            ASSERT_TRUE(compile(dir, "Throws", text, debug));
            Outcome java = runjava(dir, "Throws");
            Outcome ours = translateandrun(dir, "Throws");
            EXPECT_EQ(ours.out, java.out);
            EXPECT_EQ(firstline(ours.err), firstline(java.err)) << ours.err;
            EXPECT_EQ(ours.status, java.status);
        }
}

// The heap filled by objects until a new one has no room: the
// OutOfMemoryError is caught in the method that made them, with the
// method's operands and its caller's where they were (java's heap does not
// fill here, so the figures are checked against each other).
TEST(JavaExceptions, AFullHeapIsCaughtWithTheStackAsItWas) {
    NEED_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir, "Fill",
                        "public class Fill {\n"
                        "  static class Node { Node next; int v; Node(Node n, int v) { next = n; this.v = v; } }\n"
                        "  static int fill(Node head, long mark) {\n"
                        "    int n = 0;\n"
                        "    try { while (true) { head = new Node(head, n); n++; } }\n"
                        "    catch (OutOfMemoryError e) { System.out.println(n + \" \" + e.getMessage()); }\n"
                        "    return head.v + (int) mark;\n"
                        "  }\n"
                        "  public static void main(String[] args) {\n"
                        "    int a = 7;\n"
                        "    System.out.println(a + fill(null, 1000L) + a);\n"
                        "  }\n"
                        "}\n",
                        false));
    Outcome ours = translateandrun(dir, "Fill");
    ASSERT_EQ(ours.status, 0) << ours.err;
    std::istringstream lines(ours.out);
    int made = 0, sum = 0;
    std::string message;
    lines >> made;
    lines.ignore(1);
    std::getline(lines, message);
    lines >> sum;
    EXPECT_GT(made, 10);
    EXPECT_EQ(message, "Java heap space");
    EXPECT_EQ(sum, 7 + (made - 1) + 1000 + 7) << ours.out;
}

// With no handler that could catch it, an exception stops where it is
// thrown: every `at` line is java's.
TEST(JavaExceptions, AnExceptionNothingCatchesHasJavasAtLines) {
    NEED_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir, "Deep",
                        "public class Deep {\n"
                        "  static void c(int x) { if (x > 2) throw new IllegalStateException(\"x is \" + x); }\n"
                        "  static void b(int x) { c(x + 1); }\n"
                        "  static void a(int x) {\n    b(x + 1);\n  }\n"
                        "  public static void main(String[] args) {\n    System.out.println(\"in\");\n    a(1);\n  }\n}\n",
                        true));
    Outcome java = runjava(dir, "Deep");
    Outcome ours = translateandrun(dir, "Deep");
    EXPECT_EQ(ours.out, "in\n");
    EXPECT_EQ(ours.err, java.err);
    EXPECT_EQ(ours.status, 1);
}

// A `throws` clause names an exception class; without a throw or a handler
// the program needs none of the translation's exception classes.
TEST(JavaExceptions, NamingAnExceptionAddsNothing) {
    NEED_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir, "Names",
                        "public class Names {\n  static int f(int x) throws Exception { return x + 1; }\n"
                        "  public static void main(String[] args) throws Exception { System.out.println(f(1)); }\n}\n",
                        false));
    const std::string img = dir.path + "/Names.img";
    Outcome t = runcommand(JVMSTEP_ASM, {dir.path + "/Names.class", "-o", img, "--source"});
    ASSERT_EQ(t.status, 0) << t.err;
    EXPECT_EQ(t.out.find("Runcaught"), std::string::npos);
    std::ifstream in(dir.path + "/Names.map");
    std::string map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(map.find("java.lang.Exception"), std::string::npos);
    EXPECT_EQ(map.find("detailMessage"), std::string::npos);
}

// A caught exception is an object the map's classes describe: its class
// (below java's hierarchy), and its detailMessage a String in the heap.
TEST(JavaExceptions, TheMapDescribesACaughtException) {
    NEED_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir, "Kept",
                        "public class Kept {\n  static RuntimeException kept;\n"
                        "  static void check(int age) { if (age < 0) throw new IllegalArgumentException(\"age < 0\"); }\n"
                        "  public static void main(String[] args) {\n"
                        "    try { check(-1); } catch (RuntimeException e) { kept = e; }\n  }\n}\n",
                        true));
    const std::string img = dir.path + "/Kept.img";
    Outcome t = runcommand(JVMSTEP_ASM, {dir.path + "/Kept.class", "-o", img});
    ASSERT_EQ(t.status, 0) << t.err;
    std::ifstream in(img, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), size_t(IMAGESIZE));
    LoadedMap map = loadmap(dir.path + "/Kept.map", true, image.data(), IMAGESIZE);
    ASSERT_TRUE(map.info) << map.warning;
    const DebugInfo& info = *map.info;
    auto layout = [&](const std::string& name) -> const DebugInfo::ClassLayout* {
        for (const DebugInfo::ClassLayout& c : info.classes)
            if (c.name == name) return &c;
        return nullptr;
    };
    const DebugInfo::ClassLayout *iae = layout("java.lang.IllegalArgumentException"), *kept = layout("Kept");
    ASSERT_TRUE(iae && kept);
    std::vector<std::string> chain;
    for (const DebugInfo::ClassLayout* c = iae; c; c = layout(c->super)) chain.push_back(c->name);
    EXPECT_EQ(chain, (std::vector<std::string>{"java.lang.IllegalArgumentException", "java.lang.RuntimeException",
                                               "java.lang.Exception", "java.lang.Throwable"}));
    ASSERT_EQ(iae->fields.size(), 1u);
    EXPECT_EQ(iae->fields[0].name, "detailMessage");
    EXPECT_EQ(iae->fields[0].type, "Ljava/lang/String;");

    JVM m;
    m.drawing = false;
    m.loadimage(image.data());
    long steps = 0;
    for (; steps < 1000000; ++steps) {
        const int pc = m.pc;
        if (m.loadedfile[pc] == OP_GOTO && (m.loadedfile[pc + 1] << 8 | m.loadedfile[pc + 2]) == pc) break;
        m.step();
    }
    ASSERT_LT(steps, 1000000);
    auto word = [&](int address) {
        const uint8_t* b = m.loadedfile + address;
        return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    };
    ASSERT_EQ(kept->statics.size(), 1u);
    const int e = word(kept->statics[0].offset);
    ASSERT_GT(e, 0);
    EXPECT_EQ(word(info.objectbase + e), iae->id);
    const int message = word(info.objectbase + e + iae->fields[0].offset);
    ASSERT_GT(message, 0);
    const int length = word(info.objectbase + message);
    ASSERT_EQ(length, 7);
    std::string text;
    for (int i = 0; i < length; ++i) text += char(m.loadedfile[info.objectbase + message + 4 + 2 * i + 1]);
    EXPECT_EQ(text, "age < 0");
}

// A toString() that a print calls is not followed when it throws: refused,
// with the print's line, rather than printing without its String.
TEST(JavaExceptions, AToStringThatMayThrowIsRefusedWherePrinted) {
    NEED_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir, "Shown",
                        "public class Shown {\n"
                        "  static class P { int x; public String toString() { if (x < 0) throw new IllegalStateException(); return \"P\"; } }\n"
                        "  public static void main(String[] args) {\n    P p = new P();\n"
                        "    try { System.out.println(p); } catch (IllegalStateException e) { System.out.println(e); }\n  }\n}\n",
                        false));
    Outcome t = runcommand(JVMSTEP_ASM, {dir.path + "/Shown.class", "-o", dir.path + "/Shown.img"});
    EXPECT_EQ(t.status, 1);
    EXPECT_EQ(firstline(t.err),
              "jvmstep-asm: Shown.java:5: toString: a toString() that may throw, called to print or concatenate an object, is "
              "not supported");
    EXPECT_FALSE(fs::exists(dir.path + "/Shown.img"));
}
