// The example programs: each, stepped by a scripted run of jvmstep (Enter a
// number of times, and G to show a part of memory), reaches the states that
// the `; expect:` lines of its source promise, read from the screen the run
// leaves: the report on row 1, pc and sp on row 5, the bytes from the top of
// the stack in the stack panel, what the print instruction showed on row 3,
// and the first bytes of the memory panel.
//
// An expect line is a comment line of its own in an examples/*.jsm file:
//
//   ; expect: after N steps: report "TEXT", pc=P, sp=S[, stack BYTES]
//             [, printed BYTES][, memory ADDRESS: BYTES]
//
// all on one line ("after 1 step" reads as well), the fields in any order,
// each at most once, BYTES as upper-case hex pairs with one blank between
// them, as the screen shows them:
//   report   row 1 trimmed: the mnemonic and its operand list (required);
//   pc, sp   the register line, in decimal (required);
//   stack    the bytes from sp on, as many as given (the panel shows 9);
//            without it the stack is not looked at, except that sp=15000
//            must show an empty stack;
//   printed  the 4 bytes the print instruction showed at column 35 of row 3;
//            without it that place must be blank;
//   memory   after the steps, G ADDRESS: the first memory row shows ADDRESS
//            and starts with these bytes (at most 16).
// A line whose comment begins with "expect" and does not read so fails the
// test, and so does an example without one.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testlib.h"

namespace {

struct Promise {
    int steps = 0;         // Enters from the start
    std::string report;    // row 1, trimmed: the mnemonic and its operands
    int pc = -1, sp = -1;
    std::string stack;     // the bytes from sp on, as many as given
    std::string printed;   // row 3 from column 35, or empty when nothing should be there
    int memory = -1;       // the address to show with G, or -1 for no look
    std::string bytes;     // the bytes from `memory` on
};

// Reads a field's text from `at` and moves past it.
struct Cursor {
    const std::string& text;
    size_t at;

    bool done() const { return at >= text.size(); }
    bool take(const std::string& word) {
        if (text.compare(at, word.size(), word) != 0) return false;
        at += word.size();
        return true;
    }
    bool number(int& value) {
        size_t start = at;
        while (!done() && std::isdigit(static_cast<unsigned char>(text[at])) && at - start < 6) ++at;
        if (at == start || (!done() && std::isdigit(static_cast<unsigned char>(text[at])))) return false;
        value = std::stoi(text.substr(start, at - start));
        return true;
    }
    // Hex pairs "AB CD ..." up to the next ", " or the end; at least one, at most `most`.
    bool hexbytes(std::string& out, size_t most) {
        size_t end = text.find(", ", at);
        if (end == std::string::npos) end = text.size();
        out = text.substr(at, end - at);
        at = end;
        if (out.empty() || (out.size() + 1) % 3 != 0 || (out.size() + 1) / 3 > most) return false;
        for (size_t i = 0; i < out.size(); ++i) {
            const char c = out[i];
            const bool hex = std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F');
            if (i % 3 == 2 ? c != ' ' : !hex) return false;
        }
        return true;
    }
};

bool isexpectline(const std::string& line) {
    size_t semicolon = line.find(';');
    if (semicolon == std::string::npos) return false;
    size_t word = line.find_first_not_of(" \t", semicolon + 1);
    return word != std::string::npos && line.compare(word, 6, "expect") == 0;
}

// One expect line into `promise`; returns what is wrong with it, or "".
std::string readpromise(const std::string& line, Promise& promise) {
    promise = Promise{};
    const size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line[start] != ';') return "not a comment line of its own";
    std::string body = line.substr(start + 1);
    while (!body.empty() && (body.back() == ' ' || body.back() == '\t' || body.back() == '\r')) body.pop_back();
    Cursor in{body, body.find_first_not_of(" \t")};
    if (in.at == std::string::npos || !in.take("expect: after ")) return "does not begin \"; expect: after \"";
    if (!in.number(promise.steps) || promise.steps < 1) return "no step count";
    if (!in.take(promise.steps == 1 ? " step: " : " steps: ")) return "no \" steps: \" after the count";

    bool seen[6] = {};
    const char* const names[6] = {"report ", "pc=", "sp=", "stack ", "printed ", "memory "};
    do {
        int field = 0;
        while (field < 6 && !in.take(names[field])) ++field;
        if (field == 6) return "an unknown field at \"" + body.substr(in.at) + "\"";
        if (seen[field]) return std::string("a second ") + names[field];
        seen[field] = true;
        switch (field) {
            case 0: {
                if (!in.take("\"")) return "the report is not in quotes";
                size_t close = body.find('"', in.at);
                if (close == std::string::npos) return "the report's quote is not closed";
                promise.report = body.substr(in.at, close - in.at);
                in.at = close + 1;
                break;
            }
            case 1:
                if (!in.number(promise.pc)) return "pc is not a number";
                break;
            case 2:
                if (!in.number(promise.sp)) return "sp is not a number";
                break;
            case 3:
                if (!in.hexbytes(promise.stack, 9)) return "the stack is not 1 to 9 hex bytes";
                break;
            case 4:
                if (!in.hexbytes(promise.printed, 4) || promise.printed.size() != 11)
                    return "printed is not 4 hex bytes";
                break;
            case 5:
                if (!in.number(promise.memory) || !in.take(": ")) return "memory is not \"ADDRESS: \"";
                if (!in.hexbytes(promise.bytes, 16)) return "the memory bytes are not 1 to 16 hex bytes";
                break;
        }
    } while (in.take(", "));
    if (!in.done()) return "something after the fields: \"" + body.substr(in.at) + "\"";
    if (!seen[0] || !seen[1] || !seen[2]) return "report, pc and sp are required";
    return "";
}

struct Source {
    std::vector<Promise> promises;
    std::vector<std::string> faults;  // "line N: what is wrong"
};

Source readsource(const std::string& name) {
    Source source;
    std::ifstream in(std::string(JVMSTEP_EXAMPLES_SOURCE) + "/" + name + ".jsm");
    if (!in) source.faults.push_back("cannot be read");
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (!isexpectline(line)) continue;
        Promise promise;
        const std::string fault = readpromise(line, promise);
        if (fault.empty()) source.promises.push_back(promise);
        else source.faults.push_back("line " + std::to_string(number) + ": " + fault);
    }
    return source;
}

std::vector<std::string> examplenames() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(JVMSTEP_EXAMPLES_SOURCE))
        if (e.path().extension() == ".jsm") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// The screen after `steps` Enters, and G `memory` when it is not -1.
Screen runexample(const std::string& name, int steps, int memory) {
    std::string keys;
    for (int i = 0; i < steps; ++i) keys += "\\r";
    if (memory >= 0) keys += std::string("g") + std::to_string(memory) + "\\r";
    Outcome run = runjvmstep({"--keys", keys, "--screen=json", std::string(JVMSTEP_EXAMPLES) + "/" + name + ".img"});
    EXPECT_EQ(run.status, 0) << run.err;
    Screen screen;
    EXPECT_TRUE(screen.parse(run.out)) << run.out.substr(0, 300);
    return screen;
}

// The bytes from sp on, as the stack panel shows them (rows 13 to 21).
std::string stacktop(const Screen& s, size_t count) {
    std::string out;
    for (size_t i = 0; i < count && i < 9; ++i) out += std::string(i ? " " : "") + s.at(78, 13 + int(i), 2);
    return out;
}

class Example : public ::testing::TestWithParam<std::string> {};

}  // namespace

TEST_P(Example, ReachesTheStatesItsCommentsPromise) {
    const Source source = readsource(GetParam());
    for (const std::string& fault : source.faults) ADD_FAILURE() << GetParam() << ".jsm " << fault;
    EXPECT_FALSE(source.promises.empty()) << GetParam() << ".jsm has no expect line";
    for (const Promise& p : source.promises) {
        SCOPED_TRACE(testing::Message() << GetParam() << " after " << p.steps << " steps");
        Screen s = runexample(GetParam(), p.steps, p.memory);
        if (s.text.size() != 25) continue;  // the run already failed
        EXPECT_EQ(trim(s.at(1, 1, 80)), p.report);
        EXPECT_EQ(trim(s.at(6, 5, 5)), std::to_string(p.pc));
        EXPECT_EQ(trim(s.at(70, 5, 5)), std::to_string(p.sp));
        size_t count = (p.stack.size() + 1) / 3;
        EXPECT_EQ(stacktop(s, count), p.stack);
        if (p.sp == 15000) {
            EXPECT_EQ(stacktop(s, 1), "--");  // the stack is empty
        }
        EXPECT_EQ(trim(s.at(35, 3, 12)), p.printed);
        if (p.memory >= 0) {
            const std::string label = std::to_string(p.memory) + ": ";
            EXPECT_EQ(s.at(1, 9, int(label.size())), label);
            EXPECT_EQ(s.at(8, 9, int(p.bytes.size())), p.bytes);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Examples, Example, ::testing::ValuesIn(examplenames()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name) c = c == '-' ? '_' : c;
    return "e" + name;
});

TEST(Examples, EveryExampleIsBuilt) {
    const std::vector<std::string> sources = examplenames();
    for (const std::string& name : sources)
        EXPECT_EQ(std::filesystem::file_size(std::string(JVMSTEP_EXAMPLES) + "/" + name + ".img"),
                  uintmax_t(IMAGESIZE))
            << name;
    // The README's run command opens the first of them.
    ASSERT_FALSE(sources.empty());
    EXPECT_EQ(sources.front(), "01-constants");
}

// The reader of expect lines: what a well-formed line promises, field by field.
TEST(ExpectLines, ReadEveryField) {
    Promise p;
    ASSERT_EQ(readpromise("; expect: after 16 steps: report \"LDC <00>\", pc=23, sp=14990, "
                          "stack 00 01 E2, printed 00 00 00 37, memory 5000: 00 00 00 05",
                          p),
              "");
    EXPECT_EQ(p.steps, 16);
    EXPECT_EQ(p.report, "LDC <00>");
    EXPECT_EQ(p.pc, 23);
    EXPECT_EQ(p.sp, 14990);
    EXPECT_EQ(p.stack, "00 01 E2");
    EXPECT_EQ(p.printed, "00 00 00 37");
    EXPECT_EQ(p.memory, 5000);
    EXPECT_EQ(p.bytes, "00 00 00 05");

    // The optional fields left out, another order, one step, blanks around.
    ASSERT_EQ(readpromise("   ;  expect: after 1 step: sp=15000, pc=0, report \"ICONST_2\"  ", p), "");
    EXPECT_EQ(p.steps, 1);
    EXPECT_EQ(p.report, "ICONST_2");
    EXPECT_EQ(p.pc, 0);
    EXPECT_EQ(p.sp, 15000);
    EXPECT_EQ(p.stack, "");
    EXPECT_EQ(p.printed, "");
    EXPECT_EQ(p.memory, -1);
}

// Each of these would otherwise promise less than it seems to, or nothing.
TEST(ExpectLines, RejectWhatDoesNotReadSo) {
    const char* const lines[] = {
        "; expect: after 3 steps: report \"IADD\", pc=3",                           // no sp
        "; expect: after 3 steps: pc=3, sp=14996",                                   // no report
        "; expect: after 3 steps: report IADD, pc=3, sp=14996",                      // report not quoted
        "; expect: after 3 steps: report \"IADD, pc=3, sp=14996",                    // quote not closed
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, pc=4",            // pc twice
        "; expect: after 3 steps: report \"IADD\", pc=three, sp=14996",              // not a number
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, stak 00",         // unknown field
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, stack 00 00 0",   // half a byte
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, stack 00 0a",     // lower case
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, stack 0000",      // no blank between
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, stack ",          // no bytes
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, stack 00 00 00 00 00 00 00 00 00 00",
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, printed 00 00",   // not 4 bytes
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996, memory 00 00",    // no address
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996; stack 00",        // wrong separator
        "; expect: after 3 steps: report \"IADD\", pc=3, sp=14996,",                 // trailing comma
        "; expect: after 0 steps: report \"\", pc=0, sp=15000",                      // no step
        "; expect: after 3 step: report \"IADD\", pc=3, sp=14996",                   // "step" for 3
        "; expect: 3 steps: report \"IADD\", pc=3, sp=14996",                        // no "after"
        "; expect after 3 steps: report \"IADD\", pc=3, sp=14996",                   // no colon
        "        iadd ; expect: after 3 steps: report \"IADD\", pc=3, sp=14996",     // after code
    };
    for (const char* line : lines) {
        SCOPED_TRACE(line);
        EXPECT_TRUE(isexpectline(line));
        Promise p;
        EXPECT_NE(readpromise(line, p), "");
    }
    // Other comments are not expect lines at all.
    EXPECT_FALSE(isexpectline("        iadd                ; step 3: 2 + 3, 00 00 00 05; sp 14996"));
    EXPECT_FALSE(isexpectline("; The expected result is 159."));
}
