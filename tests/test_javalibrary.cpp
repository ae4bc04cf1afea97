// The library classes the Java translation carries (StringBuilder, the
// wrappers, ArrayList, HashMap, Arrays, Collections), beside the corpus
// (tests/java/Builder*, Box*, List*, Map*, Sort*, ArraysBasics, which
// test_java runs against java): each family's edge cases as a table of small
// programs that java and the translation must run alike (standard output,
// the first line of standard error, the exit status), what is refused and
// how it is named, and the objects as the map describes them. Skipped when
// javac is not installed.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

// A class L with `body` as main's body and `more` as its other members,
// compiled into dir (with -g when `debug`): the class file's path.
std::string compile(const TempDir& dir, const std::string& body, const std::string& more, bool debug) {
    std::string src = dir.path + "/L.java";
    std::ofstream(src) << "import java.util.*;\npublic class L {\n  public static void main(String[] args) {\n"
                       << body << "\n  }\n" << more << "\n}\n";
    std::vector<std::string> flags = {"-encoding", "UTF-8", "-d", dir.path, src};
    if (debug) flags.insert(flags.begin(), "-g");
    Outcome o = runcommand(JAVAC, flags);
    EXPECT_EQ(o.status, 0) << o.err;
    return dir.path + "/L.class";
}

std::string firstline(const std::string& s) { return s.substr(0, s.find('\n')); }

struct Case {
    const char* name;
    const char* body;
    const char* more = "";
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// The edge cases of each family: what java does at a boundary (an empty
// builder or list, a full cache, a collision in the map's table, a stop
// with java's message), the translation does too.
const Case CASES[] = {
    // StringBuilder
    {"builder_empty", "StringBuilder b = new StringBuilder(); System.out.println(b.length()); System.out.println(b.reverse()); "
                      "System.out.println(b.indexOf(\"\")); b.append(\"\"); System.out.println(b.toString().length());"},
    {"builder_capacity_zero", "StringBuilder b = new StringBuilder(0); b.append('a').append(\"bcd\"); System.out.println(b);"},
    {"builder_insert_at_end", "StringBuilder b = new StringBuilder(\"ab\"); b.insert(2, \"cd\").insert(0, 'x'); System.out.println(b);"},
    {"builder_delete_past_end", "StringBuilder b = new StringBuilder(\"hello\"); b.delete(1, 99); System.out.println(b);"},
    {"builder_delete_empty_range", "StringBuilder b = new StringBuilder(\"hello\"); b.delete(2, 2); System.out.println(b);"},
    {"builder_charat_negative", "StringBuilder b = new StringBuilder(\"ab\"); System.out.println(b.charAt(-1));"},
    {"builder_setcharat_at_length", "StringBuilder b = new StringBuilder(\"ab\"); b.setCharAt(2, 'c');"},
    {"builder_deletecharat_empty", "new StringBuilder().deleteCharAt(0);"},
    {"builder_delete_start_after_end", "new StringBuilder(\"abc\").delete(2, 1);"},
    {"builder_insert_negative", "new StringBuilder(\"abc\").insert(-1, \"x\");"},
    {"builder_setlength_negative", "new StringBuilder(\"abc\").setLength(-3);"},
    {"builder_append_extremes", "StringBuilder b = new StringBuilder(); b.append(Integer.MIN_VALUE).append(' ').append(Long.MIN_VALUE)"
                                ".append(' ').append(0).append((Object) null); System.out.println(b);"},
    {"builder_reverse_pairs", "StringBuilder b = new StringBuilder(\"\\uD83D\\uDE00x\\uD83D\\uDE01\").reverse(); "
                              "for (int i = 0; i < b.length(); i++) System.out.println((int) b.charAt(i));"},
    {"builder_reverse_lone_surrogates", "StringBuilder b = new StringBuilder(\"\\uDE00\\uD83Dz\").reverse(); "
                                        "for (int i = 0; i < b.length(); i++) System.out.println((int) b.charAt(i));"},
    // boxing
    {"box_cache_edges", "Integer a = -128, b = -128, c = -129, d = -129, e = 127, f = 127; "
                        "System.out.println((a == b) + \" \" + (c == d) + \" \" + (e == f));"},
    {"box_unbox_null", "Integer n = null; int x = n;"},
    {"box_parse_overflow", "System.out.println(Integer.parseInt(\"-2147483649\"));"},
    {"box_parse_null", "System.out.println(Integer.parseInt(null));"},
    {"box_parselong_overflow", "System.out.println(Long.parseLong(\"9223372036854775808\"));"},
    {"box_equals_kinds", "Integer i = 5; Long l = 5L; System.out.println(i.equals(l) + \" \" + l.equals(5L) + \" \" + i.equals(null));"},
    {"box_hashes", "System.out.println(Long.valueOf(-1L).hashCode() + \" \" + Boolean.TRUE.hashCode() + \" \" + "
                   "Double.valueOf(-0.0).hashCode() + \" \" + Character.valueOf('A').hashCode());"},
    {"box_double_compare", "double n = 0.0 / 0.0; System.out.println(Double.compare(-0.0, 0.0) + \" \" + Double.compare(n, 1.0 / 0.0) "
                           "+ \" \" + Double.valueOf(n).equals(-n) + \" \" + Double.isInfinite(-1 / 0.0));"},
    // ArrayList
    {"list_empty_text", "ArrayList<Integer> l = new ArrayList<>(); System.out.println(l + \" \" + l.isEmpty() + \" \" + l.indexOf(1));"},
    {"list_grows_past_ten", "List<Integer> l = new ArrayList<>(); for (int i = 0; i < 25; i++) l.add(0, i); System.out.println(l);"},
    {"list_get_negative", "ArrayList<String> l = new ArrayList<>(); l.add(\"a\"); l.get(-1);"},
    {"list_add_past_size", "ArrayList<String> l = new ArrayList<>(); l.add(1, \"a\");"},
    {"list_remove_by_index_or_object", "ArrayList<Integer> l = new ArrayList<>(); for (int i = 0; i < 5; i++) l.add(i * 2); "
                                       "l.remove(1); l.remove(Integer.valueOf(8)); l.remove(Integer.valueOf(7)); System.out.println(l);"},
    {"list_holds_itself", "ArrayList<Object> l = new ArrayList<>(); l.add(l); l.add(\"x\"); System.out.println(l);"},
    {"list_negative_capacity", "new ArrayList<Integer>(-1);"},
    {"list_iterator_past_end", "Iterator<Integer> i = new ArrayList<Integer>().iterator(); System.out.println(i.hasNext()); i.next();"},
    {"list_cast_of_integer_to_string", "List l = new ArrayList(); l.add(3); String s = (String) l.get(0);"},
    // HashMap
    {"map_null_key_and_value", "HashMap<String, String> m = new HashMap<>(); m.put(null, \"1\"); m.put(\"a\", null); "
                               "System.out.println(m); System.out.println(m.get(null)); System.out.println(m.containsKey(\"a\"));"},
    {"map_colliding_keys", "HashMap<String, String> m = new HashMap<>(); m.put(\"Aa\", \"1\"); m.put(\"BB\", \"2\"); "
                           "m.put(\"C#\", \"3\"); m.remove(\"Aa\"); m.put(\"Aa\", \"4\"); System.out.println(m);"},
    {"map_one_bucket_resizes", "HashMap<Integer, Integer> m = new HashMap<>(); for (int i = 0; i < 10; i++) m.put(i * 64, i); "
                               "for (int k : m.keySet()) System.out.println(k);"},
    {"map_negative_hashes", "HashMap<Integer, Integer> m = new HashMap<>(); m.put(-1, 1); m.put(Integer.MIN_VALUE, 2); "
                            "m.put(65536, 3); m.put(17, 4); for (int v : m.values()) System.out.println(v);"},
    {"map_empty", "HashMap<String, String> m = new HashMap<>(); System.out.println(m); System.out.println(m.get(\"x\")); "
                  "System.out.println(m.getOrDefault(\"x\", \"none\"));"},
    // Arrays and Collections
    {"arrays_sort_extremes", "int[] a = {Integer.MAX_VALUE, 0, Integer.MIN_VALUE, -1, 1}; Arrays.sort(a); System.out.println(Arrays.toString(a));"},
    {"arrays_sort_empty_and_one", "int[] e = {}, o = {4}; Arrays.sort(e); Arrays.sort(o); System.out.println(Arrays.toString(e) + Arrays.toString(o));"},
    {"arrays_equals_null", "int[] a = null, b = null, c = {}; System.out.println(Arrays.equals(a, b) + \" \" + Arrays.equals(a, c));"},
    {"arrays_copyof_negative", "int[] a = {1}; Arrays.copyOf(a, -1);"},
    {"arrays_of_objects", "String[] s = {\"b\", null, \"a\"}; Object[] o = Arrays.copyOf(s, 4); System.out.println(Arrays.toString(o) "
                          "+ \" \" + Arrays.equals(s, new String[] {\"b\", null, \"a\"}));"},
    {"arrays_sort_not_comparable", "L[] o = {new L(), new L()}; Arrays.sort(o);"},
    {"collections_max_of_strings", "ArrayList<String> l = new ArrayList<>(); l.add(\"pear\"); l.add(\"apple\"); l.add(\"zoo\"); "
                                   "System.out.println(Collections.max(l) + \" \" + Collections.min(l));"},
    {"collections_reverse_odd_and_even", "ArrayList<Integer> l = new ArrayList<>(); for (int i = 0; i < 5; i++) { Collections.reverse(l); "
                                         "l.add(i); } System.out.println(l);"},
};

class JavaLibrary : public ::testing::TestWithParam<Case> {};

TEST_P(JavaLibrary, RunsAsJavaDoes) {
    NEED_JDK();
    const Case& c = GetParam();
    for (bool debug : {true, false}) {
        SCOPED_TRACE(debug ? "with -g" : "without -g");
        TempDir dir;
        const std::string cls = compile(dir, c.body, c.more, debug);
        Outcome java = runcommand("/usr/bin/java", {"-cp", dir.path, "L"});
        const std::string img = dir.path + "/L.img";
        Outcome translated = runcommand(JVMSTEP_ASM, {cls, "-o", img});
        ASSERT_EQ(translated.status, 0) << translated.err;
        Outcome ours = runjvmstep({"--output", img});
        EXPECT_EQ(ours.out, java.out);
        EXPECT_EQ(ours.status, java.status) << ours.err;
        EXPECT_EQ(firstline(ours.err), firstline(java.err));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, JavaLibrary, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// What the library classes do not have is refused by name, as any call of
// the library is.
TEST(JavaLibraryRefusals, NameTheMethod) {
    NEED_JDK();
    const struct {
        const char* body;
        const char* named;
    } cases[] = {
        {"StringBuilder b = new StringBuilder(\"ab\"); int i = b.lastIndexOf(\"b\");", "java/lang/StringBuilder.lastIndexOf"},
        {"List<Integer> l = new ArrayList<>(); List<Integer> s = l.subList(0, 0);", "java/util/List.subList"},
        {"double[] a = {2, 1}; Arrays.sort(a);", "java/util/Arrays.sort([D)"},
        {"TreeMap<String, Integer> t = new TreeMap<>();", "new java/util/TreeMap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        TempDir dir;
        JavaOptions options;
        options.classname = "L.class";
        JavaTranslation t = translatejava(readbytes(compile(dir, c.body, "", true)), options);
        EXPECT_FALSE(t.ok());
        EXPECT_NE(t.error.find(c.named), std::string::npos) << t.error;
        EXPECT_NE(t.error.find("not supported"), std::string::npos) << t.error;
    }
}

// A StringBuilder, an ArrayList and an Integer are objects as the program's
// own are: the map names their classes and fields, and the 4 bytes at an
// object's reference are its class's number, as the heap panel reads them.
TEST(JavaLibraryObjects, TheMapDescribesThem) {
    NEED_JDK();
    TempDir dir;
    const std::string cls =
        compile(dir, "StringBuilder b = new StringBuilder(\"hi\"); List<Integer> l = new ArrayList<>(); l.add(300); "
                     "System.out.println(b.length() + l.size());", "", true);
    const std::string img = dir.path + "/L.img";
    Outcome o = runcommand(JVMSTEP_ASM, {cls, "-o", img});
    ASSERT_EQ(o.status, 0) << o.err;
    Bytes image = readbytes(img);
    LoadedMap map = loadmap(dir.path + "/L.map", true, image.data(), IMAGESIZE);
    ASSERT_TRUE(map.info) << map.warning;
    auto find = [&](const std::string& name) -> const DebugInfo::ClassLayout* {
        for (const DebugInfo::ClassLayout& c : map.info->classes)
            if (c.name == name) return &c;
        return nullptr;
    };
    const DebugInfo::ClassLayout* builder = find("java.lang.StringBuilder");
    const DebugInfo::ClassLayout* list = find("java.util.ArrayList");
    const DebugInfo::ClassLayout* box = find("java.lang.Integer");
    ASSERT_TRUE(builder && list && box);
    ASSERT_EQ(builder->fields.size(), 2u);
    EXPECT_EQ(builder->fields[0].name, "value");
    EXPECT_EQ(builder->fields[1].name, "count");
    ASSERT_EQ(list->fields.size(), 2u);
    EXPECT_EQ(list->fields[0].name, "elementData");
    ASSERT_EQ(box->fields.size(), 1u);
    EXPECT_EQ(box->fields[0].name, "value");
    EXPECT_NE(builder->id, list->id);
}

}  // namespace

namespace {

Bytes translated(const std::string& body) {
    TempDir dir;
    JavaOptions options;
    options.classname = "L.class";
    JavaTranslation t = translatejava(readbytes(compile(dir, body, "", true)), options);
    EXPECT_TRUE(t.ok()) << t.error;
    return Bytes(t.image.begin(), t.image.end());
}

}  // namespace

// A program that names a library class only for a constant javac writes in
// place (Long.MIN_VALUE), or only implements Comparable, loads none of the
// library's classes: it translates as the same program without the name.
TEST(JavaLibraryObjects, ANameAloneLoadsNothing) {
    NEED_JDK();
    EXPECT_EQ(translated("long x = Long.MIN_VALUE; double d = Double.MAX_VALUE; System.out.println(x); System.out.println(d);"),
              translated("long x = -9223372036854775807L - 1; double d = 1.7976931348623157E308; System.out.println(x); "
                         "System.out.println(d);"));
}
