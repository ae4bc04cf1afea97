// Strings in the Java translation, beside the corpus (tests/java/Str*.java,
// which test_java runs against java): what is refused and how it is named,
// the string constants in the pool and the map, the routines and checks the
// map marks as the translation's own, and a heap that fills up. Skipped when
// javac is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <regex>
#include <sstream>

#include "javatranslate.h"
#include "jvm.h"
#include "mapfile.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";

#define NEED_JDK() \
    if (!fs::exists(JAVAC)) GTEST_SKIP() << "javac is not installed (" << JAVAC << ")"

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A class S with `body` as main's body (line 3 on), compiled into dir with
// -g: the class file's path.
std::string compile(const TempDir& dir, const std::string& body, const std::string& more = "") {
    std::string src = dir.path + "/S.java";
    std::ofstream(src) << "public class S {\n  public static void main(String[] args) {\n" << body << "\n  }\n"
                       << more << "}\n";
    Outcome o = runcommand(JAVAC, {"-g", "-encoding", "UTF-8", "-d", dir.path, src});
    EXPECT_EQ(o.status, 0) << o.err;
    return dir.path + "/S.class";
}

// What java prints running the class S of dir.
Outcome java(const TempDir& dir) {
    Outcome o = runcommand("/usr/bin/java", {"-cp", dir.path, "S"});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_FALSE(o.out.empty());
    return o;
}

JavaTranslation translate(const std::string& cls, const std::string& body) {
    JavaOptions options;
    options.classname = "S.class";
    options.javasource = body;
    return translatejava(readbytes(cls), options);
}

// The image and its map, written by jvmstep-asm into dir.
struct Translated {
    Bytes image;
    DebugInfo map;
    std::string img, cls;
};

Translated writeimage(const TempDir& dir, const std::string& cls) {
    Translated w;
    w.img = dir.path + "/S.img";
    w.cls = cls;
    Outcome o = runcommand(JVMSTEP_ASM, {cls, "-o", w.img});
    EXPECT_EQ(o.status, 0) << o.err;
    w.image = readbytes(w.img);
    LoadedMap map = loadmap(dir.path + "/S.map", true, w.image.data(), IMAGESIZE);
    EXPECT_TRUE(map.info) << map.warning;
    if (map.info) w.map = *map.info;
    return w;
}

}  // namespace

// What the translation does not do with Strings is refused by name, at the
// Java line, and nothing is written.
TEST(JavaStrings, RefusalsNameWhatIsRefused) {
    NEED_JDK();
    struct Case {
        const char* body;  // one statement, line 3
        const char* instruction;
        const char* reason;
    } cases[] = {
        {"String s = \"abc\".intern();", "invokevirtual java/lang/String.intern()Ljava/lang/String;",
         "String methods other than those listed are not supported"},
        {"boolean m = \"abc\".matches(\"a.c\");", "invokevirtual java/lang/String.matches(Ljava/lang/String;)Z",
         "String methods other than"},
        {"int c = \"abc\".codePointAt(0);", "java/lang/String.codePointAt", "String methods other than"},
        {"String s = \"abc\".concat(\"d\");", "java/lang/String.concat", "String methods other than"},
        {"java.util.Random r = new java.util.Random();", "new java/util/Random", "objects and references are"},
        {"String s = String.format(\"%d\", 1.5);", "invokestatic java/lang/String.format",
         "\"%d\" of a double is not supported"},
        {"String s = String.format(\"%d %d\", 1);", "invokestatic java/lang/String.format",
         "more conversions than values"},
        {"String s = String.format(\"%(d\", 1);", "invokestatic java/lang/String.format",
         "the format \"%(\": the flags '(' and '#' are not supported"},
        {"String s = String.format(\"%+s\", 1);", "invokestatic java/lang/String.format",
         "the format \"%+s\": '+' and ' ' of this conversion are not supported"},
        {"String s = String.format(\"%+,d\", 1);", "invokestatic java/lang/String.format",
         "'+' or ' ' with ',' is not supported"},
        {"String s = String.format(\"%+ d\", 1);", "invokestatic java/lang/String.format",
         "'+' and ' ' together (java's IllegalFormatFlagsException) are not supported"},
        {"String s = String.format(\"%3$d\", 1);", "invokestatic java/lang/String.format",
         "more conversions than values"},
        {"String s = String.format(\"%-d\", 1);", "invokestatic java/lang/String.format",
         "'-' and '0' without a width are not supported"},
        {"System.out.println(\"n=\" + args);", "invokestatic java/lang/String.valueOf(Ljava/lang/Object;)",
         "the text of an array"},
        {"int[] a = {1}; System.out.println(a);", "invokevirtual java/io/PrintStream.println(Ljava/lang/Object;)V",
         "printing objects and arrays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        TempDir dir;
        JavaTranslation t = translate(compile(dir, std::string("    ") + c.body), "");
        ASSERT_FALSE(t.ok());
        EXPECT_TRUE(t.image.empty() && t.assembly.empty());
        EXPECT_EQ(t.error.rfind("S.java:3: ", 0), 0u) << t.error;
        EXPECT_NE(t.error.find(c.instruction), std::string::npos) << t.error;
        EXPECT_NE(t.error.find(c.reason), std::string::npos) << t.error;
        EXPECT_EQ(refusalshape(t.error, ""), "");
    }
}

// Each string constant lies once in the pool as the map says (a length word,
// then its units, big-endian), however often the program uses it, so that
// equal constants are one object as in java; a String made in the heap is
// another object.
TEST(JavaStrings, ConstantsLieOnceInThePoolAsTheMapSays) {
    NEED_JDK();
    TempDir dir;
    const std::string body =
        "    String a = \"hello\";\n    String b = \"hello\";\n    String e = \"\";\n"
        "    String w = \"\\u20ac\\u00e9\\ud83d\\ude00\";\n"
        "    System.out.println(a == b);\n    System.out.println(a == \"hello\");\n"
        "    System.out.println((a + e) == a);\n    System.out.println(w.length());";
    Translated w = writeimage(dir, compile(dir, body));
    ASSERT_EQ(w.image.size(), size_t(IMAGESIZE));
    std::multiset<std::string> texts;
    for (const DebugInfo::StringConstant& s : w.map.strings) {
        texts.insert(s.text);
        ASSERT_GE(s.address, POOLBASE + 4);
        ASSERT_LE(s.address + 2 * s.length, IMAGESIZE);
        const uint8_t* p = w.image.data() + s.address;
        EXPECT_EQ(hexof(Bytes(p - 4, p)), hexof(be32(uint32_t(s.length)))) << s.text;
        std::u16string units;
        for (int i = 0; i < s.length; ++i) units += char16_t(p[2 * i] << 8 | p[2 * i + 1]);
        if (s.text == "hello") {
            EXPECT_EQ(units, u"hello");
        }
        if (s.text == "\u20ac\u00e9\U0001F600") {
            EXPECT_EQ(units, u"\u20ac\u00e9\U0001F600");
        }
    }
    EXPECT_EQ(texts.count("hello"), 1u);
    EXPECT_EQ(texts.count(""), 1u);
    EXPECT_EQ(texts.count("\u20ac\u00e9\U0001F600"), 1u);
    Outcome out = runjvmstep({"--output", w.img});
    EXPECT_EQ(out.out, java(dir).out);
    EXPECT_EQ(out.status, 0) << out.err;
}

// The code the translation adds for Strings is named in the map: routines
// as routines, the index check as a check, and its stops with the values of
// their messages.
TEST(JavaStrings, TheMapNamesTheAddedCode) {
    NEED_JDK();
    TempDir dir;
    const std::string body =
        "    String s = \"ab\" + zero();\n    System.out.println(s);\n"
        "    System.out.println(s.equals(\"ab0\") + \" \" + s.hashCode() + \" \" + s.charAt(1) + true + 'c' + 7L);";
    Translated w = writeimage(dir, compile(dir, body, "  static int zero() { return 0; }\n"));
    std::set<std::pair<std::string, DebugInfo::AddedKind>> added;
    for (const DebugInfo::Added& a : w.map.added) added.insert({a.name, a.kind});
    using K = DebugInfo::AddedKind;
    for (const char* routine : {"String printing", "String.equals", "String.hashCode", "String's one-byte test",
                                "String making: begin", "String making: finish", "String making: a String",
                                "String making: a long or int"})
        EXPECT_EQ(added.count({routine, K::routine}), 1u) << routine;
    EXPECT_EQ(added.count({"String.charAt's index check", K::check}), 1u);
    EXPECT_EQ(added.count({"a concatenation printed piece by piece", K::inline_}), 1u);
    EXPECT_EQ(added.count({"a concatenation made in the heap", K::inline_}), 1u);
    // Every routine's code lies outside the methods.
    for (const DebugInfo::Added& a : w.map.added)
        if (a.kind == K::routine) {
            for (const DebugInfo::Method& m : w.map.methods) EXPECT_FALSE(m.code.holds(a.code.first)) << a.name;
        }
    int indexstops = 0, heapstops = 0;
    for (const DebugInfo::ExceptionSite& e : w.map.exceptions) {
        if (e.classname == "java.lang.StringIndexOutOfBoundsException") {
            ++indexstops;
            size_t holes = 0;
            for (size_t at = e.message->find("%d"); at != std::string::npos; at = e.message->find("%d", at + 1)) ++holes;
            EXPECT_EQ(e.values.size(), holes) << *e.message;
            for (int v : e.values) EXPECT_TRUE(v >= LOCALBASE && v + 4 <= POOLBASE) << v;
        }
        if (e.classname == "java.lang.OutOfMemoryError") ++heapstops;
    }
    EXPECT_EQ(indexstops, 2);  // the two wordings of java's message
    EXPECT_EQ(heapstops, 1);
    Outcome out = runjvmstep({"--output", w.img});
    EXPECT_EQ(out.out, java(dir).out);
}

// A heap too small for the String a program keeps stops it as java stops
// when its heap is full, on the line that makes the String, before a byte
// outside the heap is written: each string here is one piece longer than the
// one before (a piece of each kind the heap takes), the ones before it
// garbage, and the run stops at the first that does not fit beside the one
// it extends.
TEST(JavaStrings, AFullHeapStopsAsOutOfMemoryError) {
    NEED_JDK();
    struct Case {
        const char* piece;
        int length;  // of its text
    } cases[] = {{"\"0123456789\"", 10}, {"'x'", 1}, {"1234567L", 7}, {"(s.length() > -1)", 4}, {"-98765", 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.piece);
        TempDir dir;
        Translated w = writeimage(dir, compile(dir, std::string("    String s = \"\";\n    while (true) {\n      s = s + ") +
                                                        c.piece + ";\n      System.out.println(s.length());\n    }"));
        Outcome out = runjvmstep({"--output", w.img});
        EXPECT_EQ(out.status, 1);
        EXPECT_EQ(out.err, "Exception in thread \"main\" java.lang.OutOfMemoryError: Java heap space\n"
                           "\tat S.main(S.java:5)\n")
            << "the stop is on the line that makes the String";
        std::istringstream lines(out.out);
        int made = 0, bytes = 0;
        auto size = [&](int n) { return (4 + 2 * c.length * n + 3) & ~3; };
        for (std::string line; std::getline(lines, line);) {
            ++made;
            EXPECT_EQ(line, std::to_string(c.length * made));
            bytes += size(made);
        }
        // The heap is the locals area after the methods' and routines' own
        // variables and the pool area's room above the constants. The
        // Strings made took many times that (the collector freed the old
        // ones), and the one that did not fit would have filled a third of
        // it: the one it extends, a copy of what was made of it when it
        // grew, and its own block are in the heap at once.
        std::smatch found;
        const std::string source = runcommand(JVMSTEP_ASM, {w.cls, "--source"}).out;
        std::regex start(R"(\.int 0x([0-9A-F]{8}) +; the heap's start)"), end(R"(\.int 0x([0-9A-F]{8}) +; the heap's end)");
        ASSERT_TRUE(std::regex_search(source, found, start));
        const int heapstart = int(std::stoul(found[1].str(), nullptr, 16));
        ASSERT_TRUE(std::regex_search(source, found, end));
        const int heap = int(std::stoul(found[1].str(), nullptr, 16)) - heapstart;
        EXPECT_GT(heap, 7000);
        EXPECT_GT(bytes, 4 * heap);
        EXPECT_LE(size(made), heap);
        EXPECT_GT(3 * size(made + 1), heap);
        // Run on the machine to the stop: the code and the constants are as
        // they were written.
        JVM m;
        m.drawing = false;  // nothing here looks at the screen: the long run goes many times faster
        m.loadimage(w.image.data());
        long steps = 0;
        for (int before = -1; m.pc != before && steps < 100000000; ++steps) {
            before = m.pc;
            ASSERT_FALSE(m.step().has_value()) << "a fault at " << before;
        }
        ASSERT_NE(w.map.exceptionat(m.pc), nullptr);
        EXPECT_EQ(w.map.exceptionat(m.pc)->classname, "java.lang.OutOfMemoryError");
        EXPECT_TRUE(std::equal(w.image.begin(), w.image.begin() + LOCALBASE, m.loadedfile)) << "the code changed";
        ASSERT_FALSE(w.map.strings.empty());
        for (const DebugInfo::StringConstant& k : w.map.strings)
            EXPECT_TRUE(std::equal(w.image.begin() + k.address - 4, w.image.begin() + k.address + 2 * k.length,
                                   m.loadedfile + k.address - 4))
                << k.text;
    }
}

// A String method called on null stops as java's NullPointerException, with
// java's words for where the null came from (a local by its name with -g and
// by its slot without, a parameter, a method's result, a merge of paths
// without any), and the program's output before it.
TEST(JavaStrings, ANullStringStopsAsJavaDoes) {
    NEED_JDK();
    const std::string more =
        "  static String none() { return null; }\n"
        "  static int len(String s, int k) { return s.length() + k; }\n"
        "  static String pick(boolean a, String b, long c) { return b; }\n";
    const char* cases[] = {
        "String s = none(); System.out.println(s.length());",
        "String s = \"ab\"; s = none(); int i = 1; System.out.println(s.charAt(i + 1));",
        "System.out.println(len(null, 2));",
        "System.out.println(none().equals(\"x\"));",
        "System.out.println(pick(true, null, 3L).hashCode());",
        "String s = none(); switch (s) { case \"a\": System.out.println(1); }",
        "String s = none(); int k = 1; System.out.println((k > 0 ? s : \"x\").length());",
        "String s = none(); System.out.println(\"before\"); System.out.println(s.equals(s));",
        "String[] w = new String[3]; w[0] = \"a\"; System.out.println(w[0].length() + w[2].length());",
        "String[] w = new String[3]; int i = 1; System.out.println(w[i].charAt(0));",
    };
    for (const char* body : cases)
        for (bool debug : {true, false}) {
            SCOPED_TRACE(std::string(body) + (debug ? " with -g" : " without -g"));
            TempDir dir;
            std::string src = dir.path + "/S.java";
            std::ofstream(src) << "public class S {\n  public static void main(String[] args) {\n    " << body
                               << "\n  }\n" << more << "}\n";
            std::vector<std::string> flags = {"-d", dir.path, src};
            if (debug) flags.insert(flags.begin(), "-g");
            ASSERT_EQ(runcommand(JAVAC, flags).status, 0);
            Outcome java = runcommand("/usr/bin/java", {"-cp", dir.path, "S"});
            ASSERT_EQ(java.status, 1);
            Translated w = writeimage(dir, dir.path + "/S.class");
            Outcome out = runjvmstep({"--output", w.img});
            EXPECT_EQ(out.status, 1);
            EXPECT_EQ(out.out, java.out);
            EXPECT_EQ(out.err.substr(0, out.err.find('\n')), java.err.substr(0, java.err.find('\n')));
        }
}
