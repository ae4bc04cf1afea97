// Objects in the Java translation, where a program of the corpus cannot show
// it alone: a program whose classes come from several source files of one
// folder, java's NullPointerException texts for fields and calls (a table of
// cases, each compared with java's first line, with and without javac -g),
// Object's toString without an override (the class's name, '@' and a hash of
// the translation's own), and the debug map's classes, read against the
// memory of a program that has run. The suite is skipped without a JDK.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include "jvm.h"
#include "mapfile.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

void write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

std::string firstline(const std::string& s) { return s.substr(0, s.find('\n')); }

// Compiles the sources (file name, text) into dir; true when javac took them.
bool compile(const TempDir& dir, const std::vector<std::pair<std::string, std::string>>& sources, bool debug) {
    std::vector<std::string> args = {"-encoding", "UTF-8", "-d", dir.path};
    if (debug) args.insert(args.begin(), "-g");
    for (const auto& [name, text] : sources) {
        write(dir.path + "/" + name, text);
        args.push_back(dir.path + "/" + name);
    }
    Outcome o = runcommand(JDKJAVAC, args);
    EXPECT_EQ(o.status, 0) << o.err;
    return o.status == 0;
}

// jvmstep-asm CLASS -o IMAGE, then jvmstep --output IMAGE.
Outcome translateandrun(const TempDir& dir, const std::string& name) {
    const std::string img = dir.path + "/" + name + ".img";
    Outcome t = runcommand(JVMSTEP_ASM, {dir.path + "/" + name + ".class", "-o", img});
    if (t.status != 0) return t;
    return runjvmstep({"--output", img});
}

}  // namespace

// java -cp of the folder finds the other top-level classes and the nested
// ones; so does the translation, and a class that is not there is refused.
TEST(JavaObjects, TheClassesOfTheFolderAreTheProgram) {
    SKIP_WITHOUT_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir,
                        {{"Shop.java",
                          "public class Shop {\n"
                          "  static class Line { int n; Line(int n) { this.n = n; } int twice() { return 2 * n; } }\n"
                          "  public static void main(String[] a) {\n"
                          "    Counter c = new Counter();\n"
                          "    c.add(5); c.add(7);\n"
                          "    System.out.println(c.total + \" \" + Counter.made + \" \" + new Line(21).twice());\n"
                          "    System.out.println(new Price(250));\n"
                          "  }\n}\n"},
                         {"Counter.java",
                          "class Counter {\n  static int made;\n  int total;\n  Counter() { made++; }\n"
                          "  void add(int v) { total += v; }\n}\n"},
                         {"Price.java", "class Price {\n  int cents;\n  Price(int c) { cents = c; }\n"
                                        "  public String toString() { return \"$\" + cents / 100 + \".\" + cents % 100; }\n}\n"}},
                        true));
    Outcome java = runcommand(JDKJAVA, {"-cp", dir.path, "Shop"});
    ASSERT_EQ(java.status, 0) << java.err;
    Outcome ours = translateandrun(dir, "Shop");
    EXPECT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.out, java.out);
    // each class's lines are lines of its own source file
    std::ifstream in(dir.path + "/Shop.img", std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), size_t(IMAGESIZE));
    LoadedMap map = loadmap(dir.path + "/Shop.map", true, image.data(), IMAGESIZE);
    ASSERT_TRUE(map.info) << map.warning;
    const int counter = map.info->fileindex("Counter.java");
    ASSERT_GE(counter, 0);
    EXPECT_EQ(map.info->files[0], "Shop.java");
    bool inadd = false;
    for (const DebugInfo::Method& m : map.info->methods)
        if (m.classname == "Counter" && m.name == "add") {
            const DebugInfo::Line* line = map.info->lineat(m.entry + 1);
            for (int a = m.code.first; !line && a <= m.code.last; ++a) line = map.info->lineat(a);
            ASSERT_NE(line, nullptr);
            EXPECT_EQ(line->file, counter);
            EXPECT_EQ(line->line, 5);
            inadd = true;
        }
    EXPECT_TRUE(inadd);

    fs::remove(dir.path + "/Price.class");
    Outcome missing = runcommand(JVMSTEP_ASM, {dir.path + "/Shop.class", "-o", dir.path + "/Shop.img"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_NE(missing.err.find("Shop.java:7: new Price"), std::string::npos) << missing.err;
}

// Java 17's helpful messages: what was null, named by the code that pushed
// it (a local, this, a parameter, a field, a static field, a call's result).
TEST(JavaObjects, NullPointerTextsAreJavas) {
    SKIP_WITHOUT_JDK();
    const char* const bodies[] = {
        "Node p = null;\n    System.out.println(p.value);",
        "Node p = new Node();\n    System.out.println(p.next.value);",
        "Node p = new Node();\n    p.next.value = 3;",
        "Node p = new Node();\n    p.next = new Node();\n    System.out.println(p.next.next.value);",
        "Node p = new Node();\n    System.out.println(p.after().value);",
        "Node p = new Node();\n    p.after().after();",
        "System.out.println(head.value);",
        "Node p = new Node();\n    p.selfnext();",
        "Node p = new Node();\n    p.param(null);",
        "Shape s = null;\n    System.out.println(s.area());",
        "Node[] all = new Node[2];\n    System.out.println(all[1].value);",
        "Node p = new Node();\n    p.next.wide = 5L;",
    };
    const std::string classes =
        "class Node {\n  int value; long wide; Node next;\n  Node after() { return next; }\n"
        "  void selfnext() { System.out.println(this.next.value); }\n"
        "  void param(Node q) { System.out.println(q.value); }\n}\n"
        "interface Shape { double area(); }\n";
    for (bool debug : {false, true}) {
        TempDir dir;
        std::vector<std::pair<std::string, std::string>> sources = {{"Node.java", classes}};
        for (size_t i = 0; i < std::size(bodies); ++i) {
            const std::string name = "Null" + std::to_string(i);
            sources.push_back({name + ".java", "public class " + name + " {\n  static Node head;\n" +
                                                   "  public static void main(String[] a) {\n    " + bodies[i] + "\n  }\n}\n"});
        }
        ASSERT_TRUE(compile(dir, sources, debug));
        for (size_t i = 0; i < std::size(bodies); ++i) {
            const std::string name = "Null" + std::to_string(i);
            SCOPED_TRACE(name + (debug ? " with -g" : " without -g") + ": " + bodies[i]);
            Outcome java = runcommand(JDKJAVA, {"-cp", dir.path, name});
            Outcome ours = translateandrun(dir, name);
            EXPECT_EQ(ours.status, 1);
            EXPECT_EQ(firstline(ours.err), firstline(java.err));
            EXPECT_NE(java.err.find("NullPointerException"), std::string::npos);
        }
    }
}

// Without an override, toString is the class's name, '@' and the object's
// hash in hex, as in java; the hash is the translation's own (the
// reference), hashCode gives the same number, and two objects differ.
TEST(JavaObjects, DefaultToStringIsTheNameAndTheHashInHex) {
    SKIP_WITHOUT_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir,
                        {{"Plain.java", "public class Plain {\n  static class Bare { int x; }\n"
                                        "  public static void main(String[] a) {\n"
                                        "    Bare b = new Bare(), c = new Bare();\n"
                                        "    System.out.println(b);\n    System.out.println(\"c is \" + c);\n"
                                        "    System.out.println(b.hashCode());\n  }\n}\n"}},
                        false));
    Outcome java = runcommand(JDKJAVA, {"-cp", dir.path, "Plain"});
    Outcome ours = translateandrun(dir, "Plain");
    ASSERT_EQ(ours.status, 0) << ours.err;
    const std::regex shape("Plain\\$Bare@([0-9a-f]+)\nc is Plain\\$Bare@([0-9a-f]+)\n([0-9]+)\n");
    std::smatch j, o;
    ASSERT_TRUE(std::regex_match(java.out, j, shape)) << java.out;
    ASSERT_TRUE(std::regex_match(ours.out, o, shape)) << ours.out;
    EXPECT_NE(o[1].str(), o[2].str());
    EXPECT_EQ(std::stoi(o[1].str(), nullptr, 16), std::stoi(o[3].str()));
}

// The map names every class with its fields' offsets and its static
// fields' addresses; after a run, a static field holds a reference whose
// header word is its class's id and whose fields are where the map says.
TEST(JavaObjects, TheMapLaysOutTheClassesAsMemoryHoldsThem) {
    SKIP_WITHOUT_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir,
                        {{"Keep.java", "class Base { int a = 11; }\n"
                                       "class Item extends Base { long big = 1L << 40; Item link; int b = 22; }\n"
                                       "public class Keep {\n  static Item kept;\n"
                                       "  public static void main(String[] args) {\n"
                                       "    kept = new Item(); kept.link = new Item(); kept.link.b = 33;\n  }\n}\n"}},
                        true));
    const std::string img = dir.path + "/Keep.img";
    Outcome t = runcommand(JVMSTEP_ASM, {dir.path + "/Keep.class", "-o", img});
    ASSERT_EQ(t.status, 0) << t.err;
    std::ifstream in(img, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(image.size(), size_t(IMAGESIZE));
    LoadedMap map = loadmap(dir.path + "/Keep.map", true, image.data(), IMAGESIZE);
    ASSERT_TRUE(map.info) << map.warning;
    const DebugInfo& info = *map.info;
    ASSERT_EQ(info.objectbase, LOCALBASE);
    const DebugInfo::ClassLayout *item = nullptr, *keep = nullptr;
    for (const DebugInfo::ClassLayout& c : info.classes) {
        if (c.name == "Item") item = &c;
        if (c.name == "Keep") keep = &c;
    }
    ASSERT_TRUE(item && keep);
    EXPECT_EQ(item->super, "Base");
    ASSERT_EQ(item->fields.size(), 4u);
    EXPECT_EQ(item->fields[0].name, "a");  // the superclass's first
    EXPECT_EQ(item->fields[0].offset, 4);
    EXPECT_EQ(item->fields[1].type, "J");
    EXPECT_EQ(item->size, 4 + 4 + 8 + 4 + 4);
    ASSERT_EQ(keep->statics.size(), 1u);

    JVM m;
    m.drawing = false;
    m.loadimage(image.data());
    for (long steps = 0; steps < 1000000; ++steps) {
        const int pc = m.pc;
        if (m.loadedfile[pc] == OP_GOTO && (m.loadedfile[pc + 1] << 8 | m.loadedfile[pc + 2]) == pc) break;
        m.step();
    }
    auto word = [&](int address) {
        const uint8_t* b = m.loadedfile + address;
        return int32_t(uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | b[3]);
    };
    auto field = [&](const DebugInfo::ClassLayout& c, const char* name) {
        for (const DebugInfo::Field& f : c.fields)
            if (f.name == name) return f.offset;
        ADD_FAILURE() << "no field " << name;
        return 0;
    };
    const int kept = word(keep->statics[0].offset);
    ASSERT_GT(kept, 0);
    EXPECT_EQ(word(info.objectbase + kept), item->id);
    EXPECT_EQ(word(info.objectbase + kept + field(*item, "a")), 11);
    EXPECT_EQ(word(info.objectbase + kept + field(*item, "b")), 22);
    EXPECT_EQ(word(info.objectbase + kept + field(*item, "big")), 1 << 8);  // the high word of 1 << 40
    const int link = word(info.objectbase + kept + field(*item, "link"));
    ASSERT_GT(link, 0);
    EXPECT_EQ(word(info.objectbase + link), item->id);
    EXPECT_EQ(word(info.objectbase + link + field(*item, "b")), 33);
}

// A call through an interface steps as a static call does: S goes through
// the dispatch stub into the method the object's class runs, F comes back to
// the caller's line, N runs over the call.
TEST(JavaObjects, CallsOnTheObjectsClassStepAsStaticCallsDo) {
    SKIP_WITHOUT_JDK();
    TempDir dir;
    ASSERT_TRUE(compile(dir,
                        {{"Walk.java", "interface Step { int apply(int x); }\n"
                                       "class Twice implements Step {\n"
                                       "    public int apply(int x) {\n"
                                       "        int y = x * 2;\n"
                                       "        return y;\n    }\n}\n"
                                       "public class Walk {\n"
                                       "    public static void main(String[] args) {\n"
                                       "        Step s = new Twice();\n"
                                       "        int r = s.apply(5);\n"
                                       "        System.out.println(r);\n    }\n}\n"}},
                        true));
    const std::string img = dir.path + "/Walk.img";
    Outcome t = runcommand(JVMSTEP_ASM, {dir.path + "/Walk.class", "-o", img});
    ASSERT_EQ(t.status, 0) << t.err;
    const struct {
        const char* keys;
        const char* says;
    } steps[] = {
        {"sn", "| Line 11 of Walk.java"},
        {"sns", "| Line 4 of Walk.java, in apply"},
        {"snss", "| Line 5 of Walk.java"},
        {"snsf", "| Returned to main, line 11"},
        {"snn", "| Line 12 of Walk.java"},
    };
    for (const auto& s : steps) {
        Outcome o = runjvmstep({"--keys", s.keys, "--screen", img});
        EXPECT_EQ(o.status, 0) << s.keys;
        EXPECT_NE(o.out.find(s.says), std::string::npos) << s.keys << ":\n" << o.out;
    }
}
