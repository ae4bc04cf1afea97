// jvmstep --check: a folder of a class's submissions (right, wrong, refused,
// endless, throwing, hostile files) against an expected output, a reference
// program and a test file, with the table and the JSON compared whole; the
// test file's reader; the command line's statuses; --open at the first
// wrong output. Scanner submissions against tests with inputs of their own,
// java the judge of each row, and --open with the failing test's input.
// The Java parts are skipped when javac is not installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "check.h"
#include "testlib.h"

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";
bool havejdk() { return fs::exists(JAVAC) && fs::exists("/usr/bin/java"); }
#define NEED_JDK() \
    if (!havejdk()) GTEST_SKIP() << "javac is not installed (" << JAVAC << ")"

const char* const SUM = R"(public class Sum {
    public static void main(String[] args) {
        int s = 0;
        for (int i = 1; i <= 4; i++) {
            s += i;
            System.out.println(s);
        }
    }
}
)";

void write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Sum.java as `text`, compiled into dir/folder.
void submission(const TempDir& dir, const std::string& folder, const std::string& text) {
    const std::string source = dir.path + "/src/" + folder + "/Sum.java";
    write(source, text);
    const Outcome o = runcommand(JAVAC, {"-g", "-d", dir.path + "/" + folder, source});
    ASSERT_EQ(o.status, 0) << o.err;
}

// The class: a reference, the expected text, and submissions of every kind
// in subs/. The test works in the folder, so that the table's names are short.
struct ClassFolder {
    TempDir dir;
    fs::path before = fs::current_path();
    ClassFolder() {
        submission(dir, "ref", SUM);
        write(dir.path + "/expected.txt", "1\n3\n6\n10\n");
        submission(dir, "subs/right", SUM);
        submission(dir, "subs/wrong", replaced(SUM, "i <= 4", "i < 4"));
        submission(dir, "subs/endless", replaced(SUM, "i <= 4; i++", "i <= 4;"));
        submission(dir, "subs/crash", replaced(SUM, "s += i;", "s += 10 / (i - 3);"));
        // A main that is not static: the translation refuses it. (Its
        // message for a construct it does not support goes on with the list
        // of what it does, which grows.)
        submission(dir, "subs/refused", replaced(SUM, "public static void main", "public void main"));
        // A translated image with its map beside it, as jvmstep-asm writes them.
        fs::create_directories(dir.path + "/subs/image");
        const Outcome asmrun =
            runcommand(JVMSTEP_ASM, {dir.path + "/subs/right/Sum.class", "-o", dir.path + "/subs/image/Sum.img"});
        EXPECT_EQ(asmrun.status, 0) << asmrun.err;
        // Hostile files: not a class file, with a terminal's escape in its
        // name; the start of a real class file; assembly with a fault; an
        // image too short; an empty class file.
        write(dir.path + "/subs/hostile/evil\x1b[2J.class", "\xCA\xFE\x1b[2J");
        std::ifstream in(dir.path + "/subs/right/Sum.class", std::ios::binary);
        std::string classbytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        write(dir.path + "/subs/hostile/cut.class", classbytes.substr(0, 200));
        write(dir.path + "/subs/hostile/broken.jsm", "  iconst_1\n  bipush 300\n  frob\n");
        write(dir.path + "/subs/hostile/short.img", std::string(100, '\0'));
        write(dir.path + "/subs/hostile/empty.class", "");
        write(dir.path + "/subs/notes.txt", "not a program: a folder's other files are left out\n");
        // Source without its class file is a row of its own; beside its
        // class file (subs/right) it is left out.
        write(dir.path + "/subs/source/Sum.java", SUM);
        write(dir.path + "/subs/right/Sum.java", SUM);
        fs::current_path(dir.path);
    }
    ~ClassFolder() { fs::current_path(before); }
};

std::vector<CheckOutcome> check(const std::string& expected, uint64_t limit = 100000) {
    std::vector<CheckTest> tests;
    std::string why;
    EXPECT_TRUE(readchecktests(expected, "", limit, tests, why)) << why;
    std::vector<std::string> programs;
    EXPECT_TRUE(listcheckprograms({"subs"}, programs, why)) << why;
    return runcheck(programs, tests, limit, 0);
}

}  // namespace

TEST(Check, AFolderOfSubmissionsAgainstTheExpectedText) {
    NEED_JDK();
    ClassFolder folder;
    EXPECT_EQ(checktable(check("expected.txt"), "jvmstep --check expected.txt"),
              R"T(PROGRAM                         TEST          RESULT   STEPS  DETAIL
subs/crash/Sum.class            expected.txt  fail        43  line 1: expected "1", printed "-5"; threw java.lang.ArithmeticException: / by zero
subs/endless/Sum.class          expected.txt  fail    100000  line 2: expected "3", printed "2"; ran past the step limit (100000 steps)
subs/hostile/broken.jsm         expected.txt  fail         -  refused: broken.jsm:2:10: bipush takes a value from -128 to 255, got 300 (and 1 more)
subs/hostile/cut.class          expected.txt  fail         -  refused: cut.class: the file ends inside a Utf8 constant (at byte 200)
subs/hostile/empty.class        expected.txt  fail         -  refused: not a class file (it does not begin with CA FE BA BE)
subs/hostile/evil\x1B[2J.class  expected.txt  fail         -  refused: not a class file (it does not begin with CA FE BA BE)
subs/hostile/short.img          expected.txt  fail         -  refused: it holds 100 bytes; an image needs 15000
subs/image/Sum.img              expected.txt  pass        52
subs/refused/Sum.class          expected.txt  fail         -  refused: Sum.class: its main method is not static
subs/right/Sum.class            expected.txt  pass        52
subs/source/Sum.java            expected.txt  fail         -  refused: Java source: compile it with javac and check its .class file
subs/wrong/Sum.class            expected.txt  fail        41  line 4: expected "10", printed nothing
2 of 12 passed
To see a failure at its first wrong output: jvmstep --check expected.txt PROGRAM --open PROGRAM
)T");
}

// An expected text written on another system ends its lines with CR LF:
// it is the same text as the program's, whichever file holds it; a CR alone
// is the program's to print and stays.
TEST(Check, ExpectedLinesEndedWithCarriageReturns) {
    NEED_JDK();
    ClassFolder folder;
    write(folder.dir.path + "/crlf.txt", "1\r\n3\r\n6\r\n10\r\n");
    write(folder.dir.path + "/tests.txt", "jvmstep tests\ntest crlf\nexpect crlf.txt\n");
    write(folder.dir.path + "/lonecr.txt", "1\r3\n6\n10\n");
    for (const char* expected : {"crlf.txt", "tests.txt"}) {
        SCOPED_TRACE(expected);
        std::vector<CheckTest> tests;
        std::string why;
        ASSERT_TRUE(readchecktests(expected, "", 100000, tests, why)) << why;
        ASSERT_EQ(tests.size(), 1u);
        EXPECT_EQ(tests[0].output, "1\n3\n6\n10\n");
        const std::vector<CheckOutcome> right = runcheck({"subs/right/Sum.class"}, tests, 100000, 0);
        ASSERT_EQ(right.size(), 1u);
        EXPECT_TRUE(right[0].pass);
    }
    std::vector<CheckTest> tests;
    std::string why;
    ASSERT_TRUE(readchecktests("lonecr.txt", "", 100000, tests, why)) << why;
    EXPECT_EQ(tests[0].output, "1\r3\n6\n10\n");
}

// A reference program gives the expected run; the JSON holds every row.
TEST(Check, AgainstAReferenceProgramAsJson) {
    NEED_JDK();
    ClassFolder folder;
    EXPECT_EQ(checkjson(check("ref/Sum.class")), R"T({"passed": 2, "failed": 10, "results": [
  {"program":"subs/crash/Sum.class","test":"ref/Sum.class","result":"fail","steps":43,"status":1,"line":1,"expected":"1","printed":"-5","reason":"threw java.lang.ArithmeticException: / by zero","step":17},
  {"program":"subs/endless/Sum.class","test":"ref/Sum.class","result":"fail","steps":100000,"status":4,"line":2,"expected":"3","printed":"2","reason":"ran past the step limit (100000 steps)","step":23},
  {"program":"subs/hostile/broken.jsm","test":"ref/Sum.class","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"refused: broken.jsm:2:10: bipush takes a value from -128 to 255, got 300 (and 1 more)","step":null},
  {"program":"subs/hostile/cut.class","test":"ref/Sum.class","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"refused: cut.class: the file ends inside a Utf8 constant (at byte 200)","step":null},
  {"program":"subs/hostile/empty.class","test":"ref/Sum.class","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"refused: not a class file (it does not begin with CA FE BA BE)","step":null},
  {"program":"subs/hostile/evil\u001b[2J.class","test":"ref/Sum.class","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"refused: not a class file (it does not begin with CA FE BA BE)","step":null},
  {"program":"subs/hostile/short.img","test":"ref/Sum.class","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"refused: it holds 100 bytes; an image needs 15000","step":null},
  {"program":"subs/image/Sum.img","test":"ref/Sum.class","result":"pass","steps":52,"status":0,"line":null,"expected":null,"printed":null,"reason":null,"step":null},
  {"program":"subs/refused/Sum.class","test":"ref/Sum.class","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"refused: Sum.class: its main method is not static; java runs only public static void main(String[] args)","step":null},
  {"program":"subs/right/Sum.class","test":"ref/Sum.class","result":"pass","steps":52,"status":0,"line":null,"expected":null,"printed":null,"reason":null,"step":null},
  {"program":"subs/source/Sum.java","test":"ref/Sum.class","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"refused: Java source: compile it with javac and check its .class file","step":null},
  {"program":"subs/wrong/Sum.class","test":"ref/Sum.class","result":"fail","steps":41,"status":0,"line":4,"expected":"10","printed":null,"reason":null,"step":41}
]}
)T");
}

// A reference program that throws: a submission must throw the same.
TEST(Check, TheExitStatusAndTheExceptionCount) {
    NEED_JDK();
    ClassFolder folder;
    std::vector<CheckTest> tests;
    std::string why;
    ASSERT_TRUE(readchecktests("subs/crash/Sum.class", "", 100000, tests, why)) << why;
    ASSERT_EQ(tests.size(), 1u);
    EXPECT_EQ(tests[0].output, "-5\n-15\n");
    EXPECT_EQ(tests[0].status, 1);
    EXPECT_EQ(tests[0].errorline, "Exception in thread \"main\" java.lang.ArithmeticException: / by zero");
    // The same output, then another exception: the row says both.
    submission(folder.dir, "subs/other", replaced(SUM, "s += i;", "s += i == 3 ? (new int[1])[5] : 10 / (i - 3);"));
    const std::vector<CheckOutcome> outcomes = runcheck(
        {"subs/crash/Sum.class", "subs/right/Sum.class", "subs/endless/Sum.class", "subs/other/Sum.class"}, tests,
        100000, 2);
    EXPECT_EQ(checktable(outcomes, "x"), R"T(PROGRAM                 TEST                  RESULT   STEPS  DETAIL
subs/crash/Sum.class    subs/crash/Sum.class  pass        43
subs/right/Sum.class    subs/crash/Sum.class  fail        52  line 1: expected "-5", printed "1"; ended normally; expected: threw java.lang.ArithmeticException: / by zero
subs/endless/Sum.class  subs/crash/Sum.class  fail    100000  line 1: expected "-5", printed "1"; ran past the step limit (100000 steps)
subs/other/Sum.class    subs/crash/Sum.class  fail       158  threw java.lang.ArrayIndexOutOfBoundsException: Index 5 out of bounds for length 1; expected: threw java.lang.ArithmeticException: / by zero
1 of 4 passed
To see a failure at its first wrong output: x PROGRAM --open PROGRAM
)T");
}

// A test file: inline texts, files beside it, a reference program; an
// input given to a program that reads none is left unread, as java leaves it.
TEST(Check, ATestFileOfSeveralTests) {
    NEED_JDK();
    ClassFolder folder;
    write("tests/cases.txt",
          "jvmstep tests\n"
          "# the first three lines\n"
          "test first\n"
          "expect <<END\n1\n3\n6\nEND\n"
          "\n"
          "test whole\n"
          "expect whole.out\n"
          "test reference\n"
          "expect ../ref/Sum.class\n"
          "test with input\n"
          "input <<END\n4\nEND\n"
          "expect whole.out\n");
    write("tests/whole.out", "1\n3\n6\n10\n");
    std::vector<CheckTest> tests;
    std::string why;
    ASSERT_TRUE(readchecktests("tests/cases.txt", "", 100000, tests, why)) << why;
    ASSERT_EQ(tests.size(), 4u);
    EXPECT_EQ(tests[3].input, "4\n");
    EXPECT_EQ(checktable(runcheck({"subs/right/Sum.class", "subs/wrong/Sum.class"}, tests, 100000, 0), "x"),
              R"T(PROGRAM               TEST        RESULT  STEPS  DETAIL
subs/right/Sum.class  first       fail       52  line 4: expected nothing, printed "10"
subs/right/Sum.class  whole       pass       52
subs/right/Sum.class  reference   pass       52
subs/right/Sum.class  with input  pass       52
subs/wrong/Sum.class  first       pass       41
subs/wrong/Sum.class  whole       fail       41  line 4: expected "10", printed nothing
subs/wrong/Sum.class  reference   fail       41  line 4: expected "10", printed nothing
subs/wrong/Sum.class  with input  fail       41  line 4: expected "10", printed nothing
4 of 8 passed
To see a failure at its first wrong output: x PROGRAM --open PROGRAM
)T");
    // --input belongs to a single test.
    EXPECT_FALSE(readchecktests("tests/cases.txt", "tests/whole.out", 100000, tests, why));
    EXPECT_EQ(why, "--input gives the input of a single test; a test file gives each test its own");
}

// The reader of test files: what it takes, and each fault with its line.
TEST(Check, TheTestFileReader) {
    std::vector<CheckSpecEntry> tests;
    std::string why;
    ASSERT_TRUE(parsecheckspec("jvmstep tests\r\ntest a b \r\ninput in.txt\nexpect <<X\nline\r\n\nX\n"
                               "test empty\nexpect <<E\nE\n",
                               tests, why))
        << why;
    ASSERT_EQ(tests.size(), 2u);
    EXPECT_EQ(tests[0].name, "a b");
    EXPECT_TRUE(tests[0].inputgiven);
    EXPECT_FALSE(tests[0].inputinline);
    EXPECT_EQ(tests[0].input, "in.txt");
    EXPECT_TRUE(tests[0].expectinline);
    EXPECT_EQ(tests[0].expect, "line\n\n");
    EXPECT_EQ(tests[0].line, 2);
    EXPECT_TRUE(tests[1].expectinline);
    EXPECT_EQ(tests[1].expect, "");
    struct Bad {
        const char* text;
        const char* why;
    };
    const Bad bad[] = {
        {"", "1: a test file begins with the line \"jvmstep tests\""},
        {"jvmstep tests\n", "1: the file has no test"},
        {"jvmstep tests\ninput x\n", "2: 'input' before the first test line"},
        {"jvmstep tests\ntest\n", "2: a test needs a name: test NAME"},
        {"jvmstep tests\ntest a\ntest b\nexpect x\n", "2: the test 'a' has no expect line"},
        {"jvmstep tests\ntest a\nexpect x\n", nullptr},
        {"jvmstep tests\ntest a\nexpect x\nexpect y\n", "4: a second expect line in the test 'a'"},
        {"jvmstep tests\ntest a\ninput x\ninput y\nexpect z\n", "4: a second input line in the test 'a'"},
        {"jvmstep tests\ntest a\nexpect x\ntest a\nexpect y\n", "4: a second test named 'a'"},
        {"jvmstep tests\ntest a\nexpect <<END\n1\n", "3: the text has no line 'END' to end it"},
        {"jvmstep tests\ntest a\nexpect <<\n", "3: << needs the word that ends the text"},
        {"jvmstep tests\ntest a\nexpect\n", "3: expect needs a file or <<WORD"},
        {"jvmstep tests\ntest a\nexpected x\n", "3: expected test, input or expect, got 'expected'"},
        {"jvmstep tests\ntest a\x1b[2J\nexpect x\n", "2: a control character in the line"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.text);
        const bool ok = parsecheckspec(b.text, tests, why);
        EXPECT_EQ(ok, b.why == nullptr);
        if (b.why) {
            EXPECT_EQ(why, b.why);
        }
    }
    std::string many = "jvmstep tests\n";
    for (size_t i = 0; i <= CHECKMAXTESTS; ++i) many += "test " + std::to_string(i) + "\nexpect x\n";
    EXPECT_FALSE(parsecheckspec(many, tests, why));
    EXPECT_EQ(why, "2002: at most 1000 tests");
    EXPECT_FALSE(parsecheckspec("jvmstep tests\ntest " + std::string(101, 'n') + "\nexpect x\n", tests, why));
    EXPECT_EQ(why, "2: a test's name has at most 100 bytes");
}

// The command line: 0 when all passed, 1 when any failed, 2 for wrong
// parameters, and the table on standard output.
TEST(Check, TheCommandLine) {
    NEED_JDK();
    ClassFolder folder;
    const std::string d = folder.dir.path + "/";
    fs::create_directories(d + "empty");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;  // the start of standard error
    };
    const Case cases[] = {
        {{"--check", d + "expected.txt", d + "subs/right", d + "subs/image"}, 0, ""},
        {{"--check", d + "expected.txt", d + "subs"}, 1, ""},
        {{"--check", "--json", d + "ref/Sum.class", d + "subs/wrong/Sum.class"}, 1, ""},
        {{"--check", d + "expected.txt"}, 2, "jvmstep: --check needs EXPECTED and at least one PROGRAM"},
        {{"--check", d + "missing.txt", d + "subs"}, 2, "jvmstep: cannot read '"},
        {{"--check", d + "expected.txt", d + "nothing"}, 2, "jvmstep: '"},
        // Sources without their class files are rows that say so.
        {{"--check", d + "expected.txt", d + "src"}, 1, ""},
        {{"--check", d + "expected.txt", d + "empty"}, 2, "jvmstep: the folders hold no program"},
        {{"--check", d + "subs/refused/Sum.class", d + "subs"}, 2, "jvmstep: the reference program '"},
        {{"--check", d + "subs/endless/Sum.class", d + "subs"}, 2, "jvmstep: the reference program '"},
        {{"--check", "--input", d + "expected.txt", d + "ref/Sum.class", d + "subs/right"}, 0, ""},
        {{"--check", "--trace", d + "expected.txt", d + "subs"}, 2, "jvmstep: --check runs the programs itself"},
        {{"--check", "--keys", "x", d + "expected.txt", d + "subs"}, 2, "jvmstep: --keys, --screen"},
        {{"--json", d + "subs/image/Sum.img"}, 2, "jvmstep: --json and --open go with --check"},
        {{"--check", d + "expected.txt", d + "subs", "--open", "subs/right/Sum.class"}, 2,
         "jvmstep: 'subs/right/Sum.class' is not among the programs checked"},
        {{"--check", d + "expected.txt", d + "subs", "--open", d + "subs/right/Sum.class"}, 0,
         "jvmstep: '"},
        {{"--check", d + "expected.txt", d + "subs", "--open", d + "subs/refused/Sum.class"}, 1,
         "jvmstep: '"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        const Outcome o = runjvmstep(c.args);
        EXPECT_EQ(o.status, c.status) << o.err;
        EXPECT_EQ(o.err.substr(0, std::strlen(c.err)), c.err);
    }
    // The names as given; the last line says how many passed.
    const Outcome passed = runjvmstep({"--check", d + "expected.txt", d + "subs/right"});
    EXPECT_NE(passed.out.find("\n" + d + "subs/right/Sum.class  " + d + "expected.txt  pass       52\n1 of 1 passed\n"),
              std::string::npos)
        << passed.out;
    // An input handed to a program that reads none is left unread: the run
    // is the one without it.
    const Outcome input = runjvmstep({"--check", "--input", d + "expected.txt", d + "expected.txt", d + "subs/right"});
    EXPECT_EQ(input.status, 0) << input.err;
    EXPECT_NE(input.out.find("  pass       52\n1 of 1 passed\n"), std::string::npos) << input.out;
}

// --open: the failing program in the stepper at the step that printed its
// first wrong line, as that many Enters show it: in the classic and the
// extended view, and on a screen with room for the panels (the code, the
// locals, the output), which are drawn for that step too before any key.
TEST(Check, OpenShowsTheStepOfTheFirstWrongLine) {
    NEED_JDK();
    ClassFolder folder;
    const std::string d = folder.dir.path + "/";
    runcommand(JVMSTEP_ASM, {d + "subs/crash/Sum.class", "-o", d + "crash.img"});
    std::string enters;
    for (int i = 0; i < 17; ++i) enters += "\\r";
    struct Case {
        std::vector<std::string> view;
        int rows;
        const char* shown;  // on the screen of step 17: its report, narration or output panel
    };
    const Case cases[] = {
        {{}, 25, "FF FF FF FB"},
        {{"--extended"}, 25, "printed the int -5"},
        {{"--size", "132x43"}, 43, "\n-5   "},
        {{"--extended", "--size", "132x43"}, 43, "\n-5   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.view.empty() ? "classic" : c.view.back());
        std::vector<std::string> open = {"--check", d + "expected.txt", d + "subs", "--open", d + "subs/crash/Sum.class",
                                         "--keys", "", "--screen"};
        open.insert(open.end(), c.view.begin(), c.view.end());
        const Outcome opened = runjvmstep(open);
        EXPECT_EQ(opened.status, 0) << opened.err;
        EXPECT_NE(opened.err.find("step 17"), std::string::npos) << opened.err;
        std::vector<std::string> step = {"--keys", enters, "--screen"};
        step.insert(step.end(), c.view.begin(), c.view.end());
        step.push_back(d + "crash.img");
        const Outcome stepped = runjvmstep(step);
        // The screens are the same but for the image's name on row 25.
        auto rows = [](const std::string& screen) {
            std::vector<std::string> all;
            for (size_t at = 0, end; at < screen.size(); at = end + 1) {
                end = screen.find('\n', at);
                if (end == std::string::npos) end = screen.size();
                all.push_back(screen.substr(at, end - at));
            }
            if (all.size() >= 25) all[24] = all[24].size() > 80 ? all[24].substr(80) : "";
            return all;
        };
        // Row 25 names the program checked, not the image made for it.
        size_t row25 = 0;
        for (int r = 0; r < 24 && row25 != std::string::npos; ++r) row25 = opened.out.find('\n', row25 + (r > 0));
        const std::string name = opened.out.substr(row25 + 1, 80);
        EXPECT_NE(name.find(d + "subs/crash/Sum.class"), std::string::npos) << name;
        EXPECT_EQ(opened.out.find("jvmstep-open"), std::string::npos);
        EXPECT_EQ(rows(opened.out).size(), static_cast<size_t>(c.rows));
        EXPECT_EQ(rows(opened.out), rows(stepped.out));
        EXPECT_NE(opened.out.find(c.shown), std::string::npos) << opened.out;
    }
}

namespace {

const std::string JAVA = "/usr/bin/java";

// An assignment that reads: a count N, then N tokens; it prints the sum of
// the ints among them after each token, then the sum and how many were no int.
const char* const TALLY = R"(import java.util.Scanner;

public class Tally {
    public static void main(String[] args) {
        Scanner in = new Scanner(System.in);
        int n = in.nextInt();
        int sum = 0, words = 0;
        for (int i = 0; i < n; i++) {
            if (in.hasNextInt()) {
                sum += in.nextInt();
            } else {
                in.next();
                words++;
            }
            System.out.println("after " + (i + 1) + ": " + sum);
        }
        System.out.println("sum " + sum + ", words " + words);
    }
}
)";

// The inputs of the test file's tests, each its own; the last is larger
// than a translated program's room for input (1024 bytes).
struct TallyTest {
    const char* name;
    std::string input;
};
const TallyTest TALLYTESTS[] = {
    {"one", "1\n5\n"},
    {"three", "3\n4 -2 10\n"},
    {"words", "4\n7 x 1 yy\n"},
    {"too long", [] {
         std::string ones = "600\n";
         for (int i = 0; i < 600; ++i) ones += "1 ";
         return ones + "\n";
     }()},
};

// The lines of a program's output, without their newlines.
std::vector<std::string> outputlines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// Tally.java as `text`, compiled into dir/folder.
void tallysubmission(const TempDir& dir, const std::string& folder, const std::string& text) {
    const std::string source = dir.path + "/src/" + folder + "/Tally.java";
    write(source, text);
    const Outcome o = runcommand(JAVAC, {"-g", "-d", dir.path + "/" + folder, source});
    ASSERT_EQ(o.status, 0) << o.err;
}

// The class's Scanner submissions: right; wrong (one token too few read);
// one that reads every token as an int (java's InputMismatchException on a
// word); one that reads a token too many (NoSuchElementException at the
// end); one that reads no input at all and prints the first test's answer.
// The test file gives the first three tests the reference program as what
// they must print, the fourth java's output of its input cut to fit.
struct ScannerFolder {
    TempDir dir;
    fs::path before = fs::current_path();
    const std::vector<std::string> kinds{"mismatch", "noread", "pastend", "right", "wrong"};
    ScannerFolder() {
        tallysubmission(dir, "ref", TALLY);
        tallysubmission(dir, "subs/right", TALLY);
        tallysubmission(dir, "subs/wrong", replaced(TALLY, "i < n; i++", "i < n - 1; i++"));
        tallysubmission(dir, "subs/mismatch",
                        replaced(TALLY, R"(            if (in.hasNextInt()) {
                sum += in.nextInt();
            } else {
                in.next();
                words++;
            }
)",
                                 "            sum += in.nextInt();\n"));
        tallysubmission(dir, "subs/pastend", replaced(TALLY, "i < n; i++", "i <= n; i++"));
        tallysubmission(dir, "subs/noread",
                        "public class Tally {\n    public static void main(String[] args) {\n"
                        "        System.out.println(\"after 1: 5\");\n"
                        "        System.out.println(\"sum 5, words 0\");\n    }\n}\n");
        write(dir.path + "/tests/one.in", TALLYTESTS[0].input);
        write(dir.path + "/tests/three.in", TALLYTESTS[1].input);
        write(dir.path + "/tests/big.in", TALLYTESTS[3].input);
        write(dir.path + "/tests/big.out", java("ref", TALLYTESTS[3].input).out);
        write(dir.path + "/tests/cases.txt",
              "jvmstep tests\n"
              "test one\ninput one.in\nexpect ../ref/Tally.class\n"
              "test three\ninput three.in\nexpect ../ref/Tally.class\n"
              "test words\ninput <<END\n" + TALLYTESTS[2].input + "END\nexpect ../ref/Tally.class\n"
              "test too long\ninput big.in\nexpect big.out\n");
        fs::current_path(dir.path);
    }
    ~ScannerFolder() { fs::current_path(before); }
    // java's run of the program in `folder` with `input` on its standard input.
    Outcome java(const std::string& folder, const std::string& input) const {
        return runcommand(JAVA, {"-cp", dir.path + "/" + folder, "Tally"}, input);
    }
};

std::vector<CheckOutcome> checkscanner(std::vector<CheckTest>& tests) {
    std::string why;
    EXPECT_TRUE(readchecktests("tests/cases.txt", "", 100000, tests, why)) << why;
    std::vector<std::string> programs;
    EXPECT_TRUE(listcheckprograms({"subs"}, programs, why)) << why;
    return runcheck(programs, tests, 100000, 0);
}

}  // namespace

// Each test's input is placed for every run: the reference program's run
// with it gives what the test expects, a program that reads none runs as if
// its input were never read, and an input beyond the room fails the row with
// the limit named. The table and the JSON whole.
TEST(Check, ScannerSubmissionsAgainstTestsWithInputs) {
    NEED_JDK();
    ScannerFolder folder;
    std::vector<CheckTest> tests;
    const std::vector<CheckOutcome> outcomes = checkscanner(tests);
    ASSERT_EQ(tests.size(), 4u);
    for (size_t t = 0; t < 3; ++t) {
        SCOPED_TRACE(tests[t].name);
        EXPECT_EQ(tests[t].input, TALLYTESTS[t].input);
        EXPECT_EQ(tests[t].output, folder.java("ref", TALLYTESTS[t].input).out);
        EXPECT_EQ(tests[t].status, 0);
    }
    EXPECT_EQ(checktable(outcomes, "jvmstep --check tests/cases.txt"),
              R"T(PROGRAM                    TEST      RESULT  STEPS  DETAIL
subs/mismatch/Tally.class  one       pass      925
subs/mismatch/Tally.class  three     pass     1916
subs/mismatch/Tally.class  words     fail      918  line 2: expected "after 2: 7", printed nothing; threw java.util.InputMismatchException
subs/mismatch/Tally.class  too long  fail        -  the input is 1205 bytes; this program has room for 1024 bytes of input
subs/noread/Tally.class    one       pass       49
subs/noread/Tally.class    three     fail       49  line 1: expected "after 1: 4", printed "after 1: 5"
subs/noread/Tally.class    words     fail       49  line 1: expected "after 1: 7", printed "after 1: 5"
subs/noread/Tally.class    too long  fail       49  line 1: expected "after 1: 1", printed "after 1: 5"
subs/pastend/Tally.class   one       fail     1095  line 2: expected "sum 5, words 0", printed nothing; threw java.util.NoSuchElementException
subs/pastend/Tally.class   three     fail     2721  line 4: expected "sum 12, words 0", printed nothing; threw java.util.NoSuchElementException
subs/pastend/Tally.class   words     fail     3169  line 5: expected "sum 8, words 2", printed nothing; threw java.util.NoSuchElementException
subs/pastend/Tally.class   too long  fail        -  the input is 1205 bytes; this program has room for 1024 bytes of input
subs/right/Tally.class     one       pass     1196
subs/right/Tally.class     three     pass     2822
subs/right/Tally.class     words     pass     3270
subs/right/Tally.class     too long  fail        -  the input is 1205 bytes; this program has room for 1024 bytes of input
subs/wrong/Tally.class     one       fail      478  line 1: expected "after 1: 5", printed "sum 0, words 0"
subs/wrong/Tally.class     three     fail     1952  line 3: expected "after 3: 12", printed "sum 2, words 0"
subs/wrong/Tally.class     words     fail     2520  line 4: expected "after 4: 8", printed "sum 8, words 1"
subs/wrong/Tally.class     too long  fail        -  the input is 1205 bytes; this program has room for 1024 bytes of input
6 of 20 passed
To see a failure at its first wrong output: jvmstep --check tests/cases.txt PROGRAM --open PROGRAM
)T");
    EXPECT_EQ(checkjson(outcomes), R"T({"passed": 6, "failed": 14, "results": [
  {"program":"subs/mismatch/Tally.class","test":"one","result":"pass","steps":925,"status":0,"line":null,"expected":null,"printed":null,"reason":null,"step":null},
  {"program":"subs/mismatch/Tally.class","test":"three","result":"pass","steps":1916,"status":0,"line":null,"expected":null,"printed":null,"reason":null,"step":null},
  {"program":"subs/mismatch/Tally.class","test":"words","result":"fail","steps":918,"status":1,"line":2,"expected":"after 2: 7","printed":null,"reason":"threw java.util.InputMismatchException","step":918},
  {"program":"subs/mismatch/Tally.class","test":"too long","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"the input is 1205 bytes; this program has room for 1024 bytes of input","step":null},
  {"program":"subs/noread/Tally.class","test":"one","result":"pass","steps":49,"status":0,"line":null,"expected":null,"printed":null,"reason":null,"step":null},
  {"program":"subs/noread/Tally.class","test":"three","result":"fail","steps":49,"status":0,"line":1,"expected":"after 1: 4","printed":"after 1: 5","reason":null,"step":20},
  {"program":"subs/noread/Tally.class","test":"words","result":"fail","steps":49,"status":0,"line":1,"expected":"after 1: 7","printed":"after 1: 5","reason":null,"step":20},
  {"program":"subs/noread/Tally.class","test":"too long","result":"fail","steps":49,"status":0,"line":1,"expected":"after 1: 1","printed":"after 1: 5","reason":null,"step":20},
  {"program":"subs/pastend/Tally.class","test":"one","result":"fail","steps":1095,"status":1,"line":2,"expected":"sum 5, words 0","printed":null,"reason":"threw java.util.NoSuchElementException","step":1095},
  {"program":"subs/pastend/Tally.class","test":"three","result":"fail","steps":2721,"status":1,"line":4,"expected":"sum 12, words 0","printed":null,"reason":"threw java.util.NoSuchElementException","step":2721},
  {"program":"subs/pastend/Tally.class","test":"words","result":"fail","steps":3169,"status":1,"line":5,"expected":"sum 8, words 2","printed":null,"reason":"threw java.util.NoSuchElementException","step":3169},
  {"program":"subs/pastend/Tally.class","test":"too long","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"the input is 1205 bytes; this program has room for 1024 bytes of input","step":null},
  {"program":"subs/right/Tally.class","test":"one","result":"pass","steps":1196,"status":0,"line":null,"expected":null,"printed":null,"reason":null,"step":null},
  {"program":"subs/right/Tally.class","test":"three","result":"pass","steps":2822,"status":0,"line":null,"expected":null,"printed":null,"reason":null,"step":null},
  {"program":"subs/right/Tally.class","test":"words","result":"pass","steps":3270,"status":0,"line":null,"expected":null,"printed":null,"reason":null,"step":null},
  {"program":"subs/right/Tally.class","test":"too long","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"the input is 1205 bytes; this program has room for 1024 bytes of input","step":null},
  {"program":"subs/wrong/Tally.class","test":"one","result":"fail","steps":478,"status":0,"line":1,"expected":"after 1: 5","printed":"sum 0, words 0","reason":null,"step":297},
  {"program":"subs/wrong/Tally.class","test":"three","result":"fail","steps":1952,"status":0,"line":3,"expected":"after 3: 12","printed":"sum 2, words 0","reason":null,"step":1771},
  {"program":"subs/wrong/Tally.class","test":"words","result":"fail","steps":2520,"status":0,"line":4,"expected":"after 4: 8","printed":"sum 8, words 1","reason":null,"step":2339},
  {"program":"subs/wrong/Tally.class","test":"too long","result":"fail","steps":null,"status":null,"line":null,"expected":null,"printed":null,"reason":"the input is 1205 bytes; this program has room for 1024 bytes of input","step":null}
]}
)T");
}

// java is the judge: every row that ran says what java says of the same
// program with the same input, the passes, the lines that differ, the
// exception.
TEST(Check, ScannerRowsAreWhatJavaPrints) {
    NEED_JDK();
    ScannerFolder folder;
    std::vector<CheckTest> tests;
    const std::vector<CheckOutcome> outcomes = checkscanner(tests);
    ASSERT_EQ(outcomes.size(), folder.kinds.size() * tests.size());
    size_t ran = 0;
    for (size_t p = 0; p < folder.kinds.size(); ++p)
        for (size_t t = 0; t < tests.size(); ++t) {
            const CheckOutcome& row = outcomes[p * tests.size() + t];
            SCOPED_TRACE(row.program + " " + row.test);
            ASSERT_EQ(row.program, "subs/" + folder.kinds[p] + "/Tally.class");
            if (!row.ran) continue;
            ++ran;
            const Outcome java = folder.java("subs/" + folder.kinds[p], tests[t].input);
            const std::string errorline = java.err.substr(0, java.err.find('\n'));
            const bool same = java.out == tests[t].output && java.status == tests[t].status;
            EXPECT_EQ(row.pass, same) << java.out;
            EXPECT_EQ(row.status, java.status);
            if (java.status == 1) {
                EXPECT_NE(row.reason.find("threw " + errorline.substr(errorline.find("java."))), std::string::npos)
                    << row.reason << " / " << errorline;
            }
            if (row.line) {
                const std::vector<std::string> got = outputlines(java.out);
                const size_t i = static_cast<size_t>(row.line - 1);
                EXPECT_EQ(row.printedline.has_value(), i < got.size());
                if (i < got.size() && row.printedline) {
                    EXPECT_EQ(*row.printedline, got[i]);
                }
            }
        }
    EXPECT_EQ(ran, 16u) << "the rows of the inputs that fit, and the program that reads none";
}

// --open with an input: the program opens with the input of the test it
// failed first, at the step that printed its first wrong character, as that
// many Enters show it when --input gives the same input; without the input
// the same Enters show another step.
TEST(Check, OpenWithTheInputOfTheFailingTest) {
    NEED_JDK();
    ScannerFolder folder;
    const std::string d = folder.dir.path + "/";
    const Outcome opened = runjvmstep({"--check", d + "tests/cases.txt", d + "subs", "--open",
                                       d + "subs/wrong/Tally.class", "--keys", "", "--screen", "--extended"});
    EXPECT_EQ(opened.status, 0) << opened.err;
    const std::string said = "', test 'one': step ";
    const size_t at = opened.err.find(said);
    ASSERT_NE(at, std::string::npos) << opened.err;
    const int step = std::atoi(opened.err.c_str() + at + said.size());
    ASSERT_GT(step, 0) << opened.err;
    // java's output and the expected one part at a character that the step printed.
    const std::string printed = folder.java("subs/wrong", TALLYTESTS[0].input).out;
    const std::string expected = folder.java("ref", TALLYTESTS[0].input).out;
    size_t differ = 0;
    while (differ < printed.size() && differ < expected.size() && printed[differ] == expected[differ]) ++differ;
    ASSERT_LT(differ, printed.size());
    EXPECT_NE(opened.out.find(std::string("printed the char '") + printed[differ] + "'"), std::string::npos)
        << opened.out;

    const Outcome translated = runcommand(JVMSTEP_ASM, {d + "subs/wrong/Tally.class", "-o", d + "wrong.img"});
    ASSERT_EQ(translated.status, 0) << translated.err;
    std::string enters;
    for (int i = 0; i < step; ++i) enters += "\\r";
    const Outcome stepped =
        runjvmstep({"--input", d + "tests/one.in", "--keys", enters, "--screen", "--extended", d + "wrong.img"});
    const Outcome noinput = runjvmstep({"--keys", enters, "--screen", "--extended", d + "wrong.img"});
    auto rows = [](const std::string& screen) { return screen.substr(0, 81 * 24); };
    EXPECT_EQ(rows(opened.out), rows(stepped.out));
    EXPECT_NE(rows(opened.out), rows(noinput.out));

    // A failure that ran comes before one whose input did not fit, whatever
    // the order of the tests.
    write(d + "tests/bigfirst.txt",
          "jvmstep tests\ntest too long\ninput big.in\nexpect big.out\n"
          "test one\ninput one.in\nexpect ../ref/Tally.class\n");
    const Outcome later = runjvmstep({"--check", d + "tests/bigfirst.txt", d + "subs", "--open",
                                      d + "subs/wrong/Tally.class", "--keys", "", "--screen", "--extended"});
    EXPECT_EQ(later.status, 0) << later.err;
    EXPECT_NE(later.err.find("', test 'one': step " + std::to_string(step) + "\n"), std::string::npos) << later.err;
    EXPECT_EQ(rows(later.out), rows(stepped.out));

    // A program whose only failures are inputs beyond its room cannot be opened.
    const Outcome right = runjvmstep({"--check", d + "tests/cases.txt", d + "subs", "--open",
                                      d + "subs/right/Tally.class", "--keys", "", "--screen"});
    EXPECT_EQ(right.status, 1);
    EXPECT_EQ(right.err, "jvmstep: '" + d +
                             "subs/right/Tally.class' cannot be opened: the input is 1205 bytes; this program has "
                             "room for 1024 bytes of input\n");
    EXPECT_EQ(right.out, "");
}

// The command line with a single test's input: the reference program's run
// with it is what a submission must print; an input beyond a reference
// program's room is a wrong parameter, with the limit named.
TEST(Check, TheCommandLineWithAnInput) {
    NEED_JDK();
    ScannerFolder folder;
    const std::string d = folder.dir.path + "/";
    const Outcome three = runjvmstep({"--check", "--input", d + "tests/three.in", d + "ref/Tally.class", d + "subs"});
    EXPECT_EQ(three.status, 1) << three.err;
    for (const char* row : {"subs/mismatch/Tally.class  " , "subs/right/Tally.class     "}) {
        EXPECT_NE(three.out.find(d + row + d + "ref/Tally.class  pass"), std::string::npos) << row << three.out;
    }
    EXPECT_NE(three.out.find("\n2 of 5 passed\nTo see a failure at its first wrong output: jvmstep --check --input " +
                             d + "tests/three.in " + d + "ref/Tally.class PROGRAM --open PROGRAM\n"),
              std::string::npos)
        << three.out;
    const Outcome right = runjvmstep({"--check", "--input", d + "tests/three.in", d + "ref/Tally.class",
                                      d + "subs/right", d + "subs/mismatch"});
    EXPECT_EQ(right.status, 0) << right.out << right.err;
    // An image with its map beside it takes its input as the class file does.
    fs::create_directories(d + "img");
    const Outcome translated = runcommand(JVMSTEP_ASM, {d + "subs/right/Tally.class", "-o", d + "img/Tally.img"});
    ASSERT_EQ(translated.status, 0) << translated.err;
    const Outcome image = runjvmstep({"--check", "--input", d + "tests/three.in", d + "ref/Tally.class", d + "img"});
    EXPECT_EQ(image.status, 0) << image.out << image.err;
    EXPECT_NE(image.out.find(d + "img/Tally.img  " + d + "ref/Tally.class  pass     2822\n"), std::string::npos)
        << image.out;
    const Outcome big = runjvmstep({"--check", "--input", d + "tests/big.in", d + "ref/Tally.class", d + "subs"});
    EXPECT_EQ(big.status, 2);
    EXPECT_EQ(big.err, "jvmstep: the reference program '" + d +
                           "ref/Tally.class' cannot take its input: the input is 1205 bytes; this program has room "
                           "for 1024 bytes of input\n");
    // Against an expected text, an input beyond the room fails the rows of
    // the programs that read input, and only theirs.
    const Outcome bigtext =
        runjvmstep({"--check", "--json", "--input", d + "tests/big.in", d + "tests/big.out", d + "subs"});
    EXPECT_EQ(bigtext.status, 1);
    EXPECT_NE(bigtext.out.find("{\"passed\": 0, \"failed\": 5, "), std::string::npos) << bigtext.out;
    size_t refused = 0;
    for (size_t at = bigtext.out.find("room for 1024 bytes"); at != std::string::npos;
         at = bigtext.out.find("room for 1024 bytes", at + 1))
        ++refused;
    EXPECT_EQ(refused, 4u) << bigtext.out;
}
