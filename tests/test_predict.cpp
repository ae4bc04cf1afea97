// Predict mode (Q, --predict): the reading of answers as values of their
// type, a learner that answers every question of the examples and the Java
// examples (skipped, wrong, then right after going back), and scripted
// sessions whose status row, help screen and P page are compared whole.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "debugger.h"
#include "dump.h"
#include "mapfile.h"
#include "screen.h"
#include "session.h"
#include "testlib.h"

namespace {

std::string example(const std::string& name) { return std::string(JVMSTEP_BINARY_DIR) + "/examples/" + name + ".img"; }

std::string rowtext(const TextScreen& screen, int y) {
    std::string out;
    for (int x = 1; x <= 80; ++x) pututf8(out, cp437(screen.charat(x, y)));
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

// A scripted session in predict mode, with the map beside the image.
struct PredictRun {
    TextScreen screen;
    Debugger debugger;
    PredictRun(const std::string& path, const std::string& keys, bool predict = true) {
        static char buffer[PATHSIZE];
        std::strncpy(buffer, path.c_str(), PATHSIZE - 1);
        debugger.predict = predict;
        debugger.readmap = &readmapbeside;
        console::install(&screen, scriptedkeys(parsekeys(keys)));
        Run run;
        run.hooks = debugger.hooks();
        runsession(buffer, run);
        console::install(nullptr, nullptr);
    }
    std::string row(int y) const { return rowtext(screen, y); }
};

}  // namespace

// Answers are read as values of the question's type and compared with the
// step's bytes: never as text.
TEST(Predict, AnswersAreValuesOfTheirType) {
    struct Case {
        char type;
        const char* answer;
        Bytes bytes;
        bool right;
    };
    const Case cases[] = {
        {'i', "55", be32(55), true},
        {'i', " 55 ", be32(55), true},
        {'i', "-1", be32(0xFFFFFFFF), true},
        {'i', "4294967295", be32(0xFFFFFFFF), false},  // not an int
        {'i', "0x37", be32(55), true},
        {'i', "5L", be32(5), false},                   // an int has no L
        {'i', "'7'", be32(55), true},                  // a character is its code
        {'i', "fifty-five", be32(55), false},
        {'i', "", be32(0), false},
        {'b', "-1", Bytes{0xFF}, true},
        {'h', "-2", Bytes{0xFF, 0xFE}, true},
        {'c', "'A'", Bytes{0x00, 0x41}, true},
        {'c', "65", Bytes{0x00, 0x41}, true},
        {'c', "A", Bytes{0x00, 0x41}, true},           // a char alone
        {'c', "B", Bytes{0x00, 0x41}, false},
        {'c', "AB", Bytes{0x00, 0x41}, false},
        {'c', "'", Bytes{0x00, 0x27}, true},
        {'c', "7", Bytes{0x00, 0x37}, false},          // a digit alone is a code
        {'c', "7", Bytes{0x00, 0x07}, true},
        {'c', "'\xC3\xA9'", Bytes{0x00, 0xE9}, true},  // é as UTF-8
        {'c', "\xC3\xA9", Bytes{0x00, 0xE9}, true},
        {'C', "b", be32(98), true},                     // an int a char variable holds
        {'C', "'b'", be32(98), true},
        {'C', "98", be32(98), true},
        {'C', "c", be32(98), false},
        {'C', "-1", be32(0xFFFFFFFF), true},
        {'l', "5L", be64(5), true},
        {'l', "5l", be64(5), true},
        {'l', "5", be64(5), true},
        {'l', "-9223372036854775808L", be64(0x8000000000000000ull), true},
        {'l', "9223372036854775808", be64(0x8000000000000000ull), false},
        {'f', "1.5", befloat(1.5f), true},
        {'f', "1.5f", befloat(1.5f), true},
        {'f', "0.1", befloat(0.1f), true},             // read as a float, not as a double
        {'f', "-0.0", befloat(-0.0f), true},
        {'f', "0.0", befloat(-0.0f), false},
        {'f', "-0.0", befloat(0.0f), false},
        {'f', "NaN", befloat(std::numeric_limits<float>::quiet_NaN()), true},
        {'f', "nan", Bytes{0x7F, 0xC0, 0x12, 0x34}, true},  // any NaN is NaN
        {'f', "0", befloat(std::numeric_limits<float>::quiet_NaN()), false},
        {'f', "-Infinity", befloat(-std::numeric_limits<float>::infinity()), true},
        {'f', "Infinity", befloat(-std::numeric_limits<float>::infinity()), false},
        {'f', "1.5d", befloat(1.5f), false},
        {'d', "0.1", bedouble(0.1), true},
        {'d', "0.1", bedouble(static_cast<double>(0.1f)), false},
        {'d', "1e300", bedouble(1e300), true},
        {'d', "-0.0", bedouble(-0.0), true},
        {'d', "0.0", bedouble(-0.0), false},
        {'d', "NaN", bedouble(std::numeric_limits<double>::quiet_NaN()), true},
        {'Z', "true", be32(1), true},
        {'Z', "false", be32(1), false},
        {'Z', "1", be32(1), false},
        {'a', "null", Bytes{0, 0}, true},
        {'a', "5010", Bytes{0x13, 0x92}, true},
        {'I', "1.5", befloat(1.5f), true},             // raw bytes: an int or a float
        {'I', "1069547520", befloat(1.5f), true},
        {'L', "2.5", bedouble(2.5), true},
        {'L', "7L", be64(7), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.type) + " '" + c.answer + "'");
        EXPECT_EQ(predictedvalue(c.type, c.answer, c.bytes.data()), c.right);
    }
    EXPECT_EQ(predictedtext('f', befloat(-0.0f).data()), "-0.0");
    EXPECT_EQ(predictedtext('d', bedouble(std::numeric_limits<double>::quiet_NaN()).data()), "NaN");
    EXPECT_EQ(predictedtext('l', be64(5).data()), "5L");
    // A char as the narration shows it: printed or pushed, a char variable's.
    EXPECT_EQ(predictedtext('c', Bytes{0x00, 0x41}.data()), "'A'");
    EXPECT_EQ(predictedtext('c', Bytes{0x00, 0xE9}.data()), "233");
    EXPECT_EQ(predictedtext('C', be32(98).data()), "'b' (98)");
    EXPECT_EQ(predictedtext('C', be32(0xE9).data()), "U+00E9 (233)");
    EXPECT_EQ(predictedtext('Z', be32(0).data()), "false");
    EXPECT_EQ(predictedtext('a', Bytes{0, 0}.data()), "null");
}

namespace {

// A learner on one image: each question is skipped first (the score counts
// it so), asked again after a step back and answered wrong, then once more
// and answered with the true answer the skip showed, which must be right.
// The first answer alone is scored. The kinds of question met and the forms
// of the true answers go into `kinds` and `truths`.
void learn(const std::string& image, std::set<std::string>& kinds, std::set<std::string>& truths) {
    SCOPED_TRACE(image);
    TextScreen screen;
    Debugger debugger;
    debugger.predict = true;
    debugger.readmap = &readmapbeside;
    enum Phase { entered, skipped, askedagain, wrong, askedlast, right } phase = entered;
    std::vector<int> queue = {13};
    std::string question, truth;
    int enters = 0, questions = 0;
    auto answerfor = [](const std::string& t) {
        if (t == "it jumps") return std::string("y");
        if (t == "it does not jump") return std::string("n");
        const size_t paren = t.find(" (");
        return paren == std::string::npos ? t : t.substr(0, paren);
    };
    auto message = [&]() {
        const std::string row = rowtext(screen, 23);
        const size_t bar = row.rfind(" | ");
        return bar == std::string::npos ? row : row.substr(bar + 3);
    };
    auto push = [&](const std::string& keys) {
        for (char c : keys) queue.push_back(static_cast<unsigned char>(c));
    };
    auto learner = [&]() -> int {
        if (queue.empty()) {
            const bool asking = screen.cursor_visible;
            switch (phase) {
                case entered:
                    if (asking) {
                        question = rowtext(screen, 23);
                        push("\x1b");
                        phase = skipped;
                    } else {
                        if (++enters > 400) throw EndOfInput{0};
                        push("\r");
                    }
                    break;
                case skipped: {
                    const std::string said = message();
                    if (said == "No answer: the step faulted") throw EndOfInput{0};
                    EXPECT_EQ(said.rfind("Skipped: ", 0), 0u) << question << " -> " << said;
                    truth = said.substr(9);
                    push("b\r");
                    phase = askedagain;
                    break;
                }
                case askedagain:
                    EXPECT_TRUE(asking);
                    EXPECT_EQ(rowtext(screen, 23), question);
                    push("zzz\r");
                    phase = wrong;
                    break;
                case wrong:
                    EXPECT_EQ(message(), "Wrong: " + truth + ", not zzz") << question;
                    push("b\r");
                    phase = askedlast;
                    break;
                case askedlast:
                    EXPECT_TRUE(asking);
                    push(answerfor(truth) + "\r");
                    phase = right;
                    break;
                case right: {
                    EXPECT_EQ(message(), "Right: " + truth) << question;
                    ++questions;
                    const size_t colon = question.find(": ");
                    std::string kind = question.substr(colon + 2);
                    if (kind.rfind("what is the new value of local ", 0) == 0) kind = "a local by its index";
                    else if (kind.rfind("what is the new value of ", 0) == 0) kind = "a local by its name";
                    kinds.insert(kind);
                    if (truth.back() == 'L') truths.insert("long");
                    else if (truth[0] == '\'') truths.insert("char");
                    else if (truth == "true" || truth == "false") truths.insert("boolean");
                    else if (truth.find('.') != std::string::npos || truth == "NaN" || truth.find("Infinity") != std::string::npos)
                        truths.insert("floating");
                    phase = entered;
                    push("\r");
                    break;
                }
            }
        }
        const int key = queue.front();
        queue.erase(queue.begin());
        return key;
    };
    static char buffer[PATHSIZE];
    std::strncpy(buffer, image.c_str(), PATHSIZE - 1);
    console::install(&screen, learner);
    ::Run run;
    run.hooks = debugger.hooks();
    runsession(buffer, run);
    console::install(nullptr, nullptr);
    EXPECT_GT(questions, 0);
    // Every step was scored once, by its skip.
    EXPECT_EQ(debugger.predictscore(),
              "0 of " + std::to_string(questions) + " right, " + std::to_string(questions) + " skipped");
    EXPECT_TRUE(debugger.missedsteps().empty());
}

}  // namespace

TEST(Predict, ALearnerAnswersEveryQuestionOfTheExamples) {
    std::vector<std::string> images;
    for (const char* name : {"01-constants", "02-counting-loop", "03-array-sum", "04-long", "05-float",
                             "06-subroutine", "07-tableswitch"})
        images.push_back(example(name));
    const std::filesystem::path java = std::string(JVMSTEP_BINARY_DIR) + "/examples/java";
    if (std::filesystem::exists(java))
        for (const auto& entry : std::filesystem::directory_iterator(java))
            if (entry.path().extension() == ".img") images.push_back(entry.path().string());
    std::set<std::string> kinds, truths;
    for (const std::string& image : images) learn(image, kinds, truths);
    for (const char* kind : {"what is on top of the stack after it?", "a local by its index", "a local by its name",
                             "does it jump? (y/n)", "which method does it enter?", "which label does it enter?",
                             "what does it print?"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    for (const char* form : {"long", "floating"}) EXPECT_TRUE(truths.count(form)) << form;
}

// The same learner over programs of the Java corpus, compiled with javac and
// translated by jvmstep-asm: prints of chars, booleans, floats and doubles,
// long arithmetic, Math's calls.
TEST(Predict, ALearnerAnswersTheJavaCorpus) {
    if (!std::filesystem::exists("/usr/bin/javac")) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    std::set<std::string> kinds, truths;
    for (const char* name : {"Printing", "Floats", "LongArith", "MathSpecial", "Calls", "Control"}) {
        const std::string source = std::string(JVMSTEP_SOURCE_DIR) + "/tests/java/" + name + ".java";
        const Outcome javac = runcommand("/usr/bin/javac", {"-g", "-encoding", "UTF-8", "-d", dir.path, source});
        ASSERT_EQ(javac.status, 0) << javac.err;
        const std::string image = dir.path + "/" + name + ".img";
        const Outcome translated = runcommand(JVMSTEP_ASM, {dir.path + "/" + name + ".class", "-o", image});
        ASSERT_EQ(translated.status, 0) << translated.err;
        learn(image, kinds, truths);
    }
    for (const char* kind : {"what is on top of the stack after it?", "a local by its name", "does it jump? (y/n)",
                             "which method does it enter?", "what does it print?"})
        EXPECT_TRUE(kinds.count(kind)) << kind;
    for (const char* form : {"long", "floating", "char", "boolean"}) EXPECT_TRUE(truths.count(form)) << form;
}

// With a map, only the program's own code asks: steps with a Java line
// outside the code the translation added (its routines, its start-up code,
// its checks); the others are stepped as Enter steps them. A long or a
// double is asked at its second print, which prints the whole value (the
// first asks nothing); a char is answered alone, in quotes or as its code,
// and the true answer is shown as the narration shows it. The learner
// answers from the trace's narration of each step: every print of the
// program's own and every store into a char variable, each of them right.
TEST(Predict, AJavaProgramAsksAboutItsOwnCodeOnly) {
    if (!std::filesystem::exists("/usr/bin/javac")) GTEST_SKIP() << "javac is not installed";
    TempDir dir;
    std::ofstream(dir.path + "/Kinds.java") << R"(public class Kinds {
    public static void main(String[] args) {
        long big = 1L << 40;
        System.out.println(big);
        double d = -1.0 / 3;
        System.out.println(d);
        char ch = 'a';
        ch++;
        System.out.println(ch);
        int[] a = {3, 4};
        int s = 0;
        for (int v : a) s += v;
        System.out.println(s);
        System.out.println("s=" + s);
        System.out.println(s > 5);
    }
}
)";
    const Outcome javac = runcommand("/usr/bin/javac", {"-g", "-d", dir.path, dir.path + "/Kinds.java"});
    ASSERT_EQ(javac.status, 0) << javac.err;
    const std::string image = dir.path + "/Kinds.img";
    const Outcome translated = runcommand(JVMSTEP_ASM, {dir.path + "/Kinds.class", "-o", image});
    ASSERT_EQ(translated.status, 0) << translated.err;
    std::ifstream in(image, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_EQ(bytes.size(), static_cast<size_t>(IMAGESIZE));
    const LoadedMap map = loadmap(dir.path + "/Kinds.map", true, reinterpret_cast<const uint8_t*>(bytes.data()), IMAGESIZE);
    ASSERT_TRUE(map.info) << map.warning;
    // Each step's address and narration, from the trace.
    struct Traced {
        int pc;
        std::string said;
    };
    std::vector<Traced> steps;
    const Outcome trace = runjvmstep({"--trace", image});
    for (size_t at = 0, end; at < trace.out.size(); at = end + 1) {
        end = trace.out.find('\n', at);
        if (end == std::string::npos) end = trace.out.size();
        const std::string line = trace.out.substr(at, end - at);
        const size_t hash = line.find(" # ");
        if (hash != std::string::npos) steps.push_back({std::stoi(line), line.substr(hash + 3)});
    }
    ASSERT_GT(steps.size(), 100u) << trace.out;
    // The value a narration names after `words`, up to " from" or the end.
    auto after = [](const std::string& said, const std::string& words) -> std::string {
        const size_t at = said.find(words);
        if (at == std::string::npos) return "";
        const size_t from = at + words.size();
        const size_t end = said.find(" from ", from);
        return said.substr(from, end == std::string::npos ? std::string::npos : end - from);
    };
    struct Asked {
        size_t step;  // 0-based, as in steps
        std::string question, truth, verdict;
    };
    std::vector<Asked> asked;
    TextScreen screen;
    Debugger debugger;
    debugger.predict = true;
    debugger.readmap = &readmapbeside;
    size_t taken = 0;
    bool judging = false;
    std::vector<int> queue;
    auto learner = [&]() -> int {
        if (queue.empty()) {
            if (judging) {
                const std::string row = rowtext(screen, 23);
                asked.back().verdict = row.substr(row.rfind(" | ") + 3);
                judging = false;
            }
            std::string keys = "\r";
            if (screen.cursor_visible) {
                // The Enter just given asks about its step: what the step
                // prints, or the char it stores; every other question is
                // skipped.
                const size_t step = taken - 1;
                const std::string& said = steps[step].said;
                std::string truth, answer;
                for (const char* words : {"printed the long ", "printed the double ", "printed the int ", "printed "}) {
                    if (!truth.empty()) break;
                    truth = answer = after(said, words);
                }
                if (truth.rfind("the char ", 0) == 0) {
                    truth = truth.substr(9);
                    if (truth[0] == '\'') truth = truth.substr(0, truth.find(" ("));  // its code after it: 'b' (98)
                    answer = truth.size() == 3 && truth[0] == '\'' ? truth.substr(1, 1) : truth;  // alone: b
                }
                const std::string moved = after(said, " moved '");
                if (truth.empty() && !moved.empty() && said.find("STORE") != std::string::npos) {
                    truth = "'" + moved.substr(0, moved.find(" from the stack"));  // 'b' (98)
                    answer = truth.substr(0, 3);  // in quotes: 'b'
                }
                asked.push_back({step, rowtext(screen, 23), truth, ""});
                keys = answer.empty() ? "\x1b" : answer + "\r";
                judging = true;
            } else {
                if (taken == steps.size()) throw EndOfInput{0};
                ++taken;
            }
            for (char c : keys) queue.push_back(static_cast<unsigned char>(c));
        }
        const int key = queue.front();
        queue.erase(queue.begin());
        return key;
    };
    static char buffer[PATHSIZE];
    std::strncpy(buffer, image.c_str(), PATHSIZE - 1);
    console::install(&screen, learner);
    ::Run run;
    run.hooks = debugger.hooks();
    runsession(buffer, run);
    console::install(nullptr, nullptr);
    auto owncode = [&](size_t step) {
        const int pc = steps[step].pc;
        return map.info->lineat(pc) && !map.info->addedat(pc);
    };
    std::set<size_t> askedsteps;
    for (const Asked& a : asked) {
        SCOPED_TRACE(steps[a.step].said);
        askedsteps.insert(a.step);
        EXPECT_TRUE(owncode(a.step)) << a.question;
        EXPECT_EQ(a.question.find("where does it jump to?"), std::string::npos);
        if (!a.truth.empty()) {
            EXPECT_EQ(a.verdict, "Right: " + a.truth) << a.question;
        }
    }
    // What the learner must have been asked, with the true answers shown.
    std::vector<std::string> prints, charstores;
    size_t added = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string& said = steps[i].said;
        if (!owncode(i)) {
            added += map.info->addedat(steps[i].pc) != nullptr;
            continue;
        }
        const bool first = said.find("printed the first half of") != std::string::npos;
        const bool print = said.rfind("INVOKEKINTERFACE printed ", 0) == 0;  // a newline's NOP asks nothing
        if (print && !first) prints.push_back(said);
        if (said.find("STORE") != std::string::npos && said.find(" moved '") != std::string::npos)
            charstores.push_back(said);
        if (print || said.find(" moved '") != std::string::npos) {
            EXPECT_EQ(askedsteps.count(i), first ? 0u : 1u) << said;
        }
    }
    EXPECT_GT(added, 50u);  // the array's making and the string's printing: no questions
    std::vector<std::string> verdicts;
    for (const Asked& a : asked)
        if (!a.truth.empty()) verdicts.push_back(a.verdict);
    EXPECT_EQ(verdicts, (std::vector<std::string>{"Right: 1099511627776", "Right: -0.3333333333333333",
                                                   "Right: 'a' (97)", "Right: 'b' (98)", "Right: 'b'", "Right: 7",
                                                   "Right: true"}));
    EXPECT_EQ(prints.size(), 5u);
    EXPECT_EQ(charstores.size(), 2u);
}

// Which code asks, by what the map says of the first instruction: a line of
// the program's own asks; outside every line, or in code the translation
// added, it is stepped without a question; a map without lines at all says
// nothing against it.
TEST(Predict, TheMapSaysWhichCodeAsks) {
    const std::string image = example("02-counting-loop");
    std::ifstream in(image.substr(0, image.size() - 4) + ".map", std::ios::binary);
    const std::string map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    struct Case {
        const char* what;
        std::string from, to;  // in the map's text
        bool asks;
    };
    const Case cases[] = {
        {"the map as it is", "", "", true},
        {"no lines at all", map.substr(map.find("\"lines\""), map.find("\"methods\"") - map.find("\"lines\"")),
         "\"lines\": [],\n  ", true},
        {"no line for it", "[0, 0, 0, 20],", "", false},
        {"added code", "\"added\": []", "\"added\": [{\"code\": [0, 0], \"name\": \"start\", \"kind\": \"inline\"}]",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        std::filesystem::copy_file(image, dir.path + "/p.img");
        std::string text = map;
        if (!c.from.empty()) {
            const size_t at = text.find(c.from);
            ASSERT_NE(at, std::string::npos) << c.from;
            text.replace(at, c.from.size(), c.to);
        }
        std::ofstream(dir.path + "/p.map", std::ios::binary) << text;
        const Outcome o = runjvmstep({"--predict", "--keys", "\\r", "--screen", dir.path + "/p.img"});
        EXPECT_EQ(o.status, 0) << o.err;
        EXPECT_EQ(o.err, "");  // the map is read
        const std::string asked = "\nICONST_0: what is on top of the stack after it?";
        const std::string stepped = "\nStep 1 | 0 of 0 right, 0 skipped";
        EXPECT_NE(o.out.find(c.asks ? asked : stepped), std::string::npos) << o.out;
    }
}

// The status row keeps the score, each step counted by its first answer; the
// help screen and P list the steps answered wrong.
TEST(Predict, TheScoreAndTheMissedSteps) {
    const std::string path = example("02-counting-loop");
    // iconst_0 right, istore_0 wrong, iconst_1 skipped, istore 4 wrong; then
    // back to step 3 and istore 4 answered right, which keeps its score.
    const std::string keys = "\\r0\\r\\r1\\r\\r\\e\\r5\\r";
    PredictRun first(path, keys);
    EXPECT_EQ(first.row(23), "Step 4 | 1 of 4 right, 1 skipped | Wrong: 1, not 5");
    PredictRun again(path, keys + "b\\r1\\r");
    EXPECT_EQ(again.row(23), "Step 4 | 1 of 4 right, 1 skipped | Right: 1");
    PredictRun asked(path, keys + "\\r");
    EXPECT_EQ(asked.row(23).substr(0, 42), "ILOAD_0: what is on top of the stack after");
    EXPECT_TRUE(asked.screen.cursor_visible);
    PredictRun help(path, keys + "h");
    EXPECT_EQ(help.row(24), "  Answered wrong: steps 2, 4 (J goes to one)");
    PredictRun page(path, keys + "p");
    EXPECT_EQ(page.row(24), "  Answered wrong: steps 2, 4 (J goes to one)");
    EXPECT_EQ(page.row(25), "  Press any key to go back.");
    // J and N go on as always, asking nothing; the score stays.
    PredictRun jumped(path, keys + "j10\r");
    EXPECT_EQ(jumped.row(23).substr(0, 42), "Step 10 | 1 of 4 right, 1 skipped | At ste");
    PredictRun next(path, keys + "n");
    EXPECT_EQ(next.row(23).substr(0, 34), "Step 5 | 1 of 4 right, 1 skipped |");
    // Q switches it on from the classic view, and off again.
    PredictRun on(path, "q\\r0\\r", false);
    EXPECT_EQ(on.row(23), "Step 1 | 1 of 1 right, 0 skipped | Right: 0");
    PredictRun off(path, "q\\r0\\rq\\r", false);
    EXPECT_EQ(off.row(23).substr(0, 6), "Step 2");
    EXPECT_EQ(off.row(23).find("right"), std::string::npos);
}

// The line of the steps answered wrong fits the page's rows (76 columns from
// column 3), its numbers whole: those that fit, the earliest first, then how
// many more.
TEST(Predict, TheMissedStepsFitTheirRow) {
    auto steps = [](uint64_t first, size_t count) {
        std::vector<uint64_t> all;
        for (size_t i = 0; i < count; ++i) all.push_back(first + i);
        return all;
    };
    struct Case {
        std::vector<uint64_t> missed;
        const char* line;
    };
    const Case cases[] = {
        {{}, "Predict mode: no step answered wrong"},
        {{7}, "Answered wrong: step 7 (J goes to one)"},
        {steps(1, 9), "Answered wrong: steps 1, 2, 3, 4, 5, 6, 7, 8, 9 (J goes to one)"},
        {steps(1, 10), "Answered wrong: steps 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 (J goes to one)"},
        {steps(1, 11), "Answered wrong: steps 1, 2, 3, 4, 5, 6, 7, 8, 9 and 2 more (J goes to one)"},
        {steps(1, 12), "Answered wrong: steps 1, 2, 3, 4, 5, 6, 7, 8, 9 and 3 more (J goes to one)"},
        {steps(1, 1000), "Answered wrong: steps 1, 2, 3, 4, 5, 6, 7, 8, 9 and 991 more (J goes to one)"},
        {steps(123456, 6), "Answered wrong: steps 123456, 123457, 123458 and 3 more (J goes to one)"},
        {{18446744073709551000ull, 18446744073709551001ull},
         "Answered wrong: steps 18446744073709551000 and 1 more (J goes to one)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const std::string line = missedline(c.missed);
        EXPECT_EQ(line, c.line);
        EXPECT_LE(line.size(), OUTPUTPAGEWIDTH);
    }
    // Twelve wrong answers on the help screen and P, each on its own row;
    // on 24 rows too, where P's line took a row the terminal does not show.
    std::string twelve;
    for (int i = 0; i < 12; ++i) twelve += "\\r12345\\r";
    const std::string line = "\n  Answered wrong: steps 1, 2, 3, 4, 5, 6, 7, 8, 9 and 3 more (J goes to one)    \n"
                             "  Press any key to go back.";
    for (const char* size : {"80x25", "80x24"})
        for (const char* page : {"h", "p"}) {
            SCOPED_TRACE(std::string(size) + " " + page);
            const Outcome o = runjvmstep({"--predict", "--size", size, "--keys", twelve + page, "--screen",
                                          example("02-counting-loop")});
            EXPECT_EQ(o.status, 0) << o.err;
            EXPECT_NE(o.out.find(line), std::string::npos) << o.out;
        }
}

// --predict in a scripted run of the program, as a learner would type.
TEST(Predict, TheOptionInAScriptedRun) {
    const Outcome o = runjvmstep({"--predict", "--keys", "\\r0\\r", "--screen", example("02-counting-loop")});
    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_NE(o.out.find("Step 1 | 1 of 1 right, 0 skipped | Right: 0"), std::string::npos) << o.out;
    EXPECT_EQ(runjvmstep({"--predict", "--output", example("02-counting-loop")}).status, 2);
    // On 24 rows in the extended view the question takes the row the
    // narration shares with the status row.
    const Outcome small = runjvmstep(
        {"--predict", "--extended", "--size", "80x24", "--keys", "\\r", "--screen", example("02-counting-loop")});
    EXPECT_NE(small.out.find("\nICONST_0: what is on top of the stack after it?"), std::string::npos) << small.out;
}
