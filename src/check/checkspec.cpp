// The test file of --check (check.h, docs/check-format.md): a first line of
// its own, then a block of lines for each test.
//
//   jvmstep tests
//   # a comment
//   test small
//   input small.in          (a file beside the test file)
//   expect small.out        (a text, or a reference program)
//   test inline
//   input <<END             (the lines up to END are the text, each with its newline)
//   3 4
//   END
//   expect <<END
//   7
//   END
//
// The file is untrusted input: every line is checked, the count of tests
// and the length of a name are bounded, and nothing here throws.
#include <string>

#include "check.h"

namespace {

constexpr std::string_view HEADER = "jvmstep tests";

// The next line of `text` from `at`, without its newline (or "\r\n").
std::string_view nextline(std::string_view text, size_t& at) {
    size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    at = end < text.size() ? end + 1 : end;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

bool hascontrol(std::string_view s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7F) return true;
    return false;
}

}  // namespace

bool ischeckspec(std::string_view text) {
    size_t at = 0;
    return nextline(text, at) == HEADER;
}

bool parsecheckspec(std::string_view text, std::vector<CheckSpecEntry>& tests, std::string& why) noexcept {
    try {
        tests.clear();
        size_t at = 0;
        int number = 1;
        auto fail = [&](int line, const std::string& message) {
            why = std::to_string(line) + ": " + message;
            return false;
        };
        if (text.size() > CHECKSPECLIMIT) return fail(1, "the file is larger than " + std::to_string(CHECKSPECLIMIT) + " bytes");
        if (nextline(text, at) != HEADER) return fail(1, "a test file begins with the line \"jvmstep tests\"");
        auto finish = [&]() {
            if (tests.empty() || !tests.back().expect.empty() || tests.back().expectinline) return true;
            return fail(tests.back().line, "the test '" + tests.back().name + "' has no expect line");
        };
        while (at < text.size()) {
            ++number;
            const std::string_view line = trim(nextline(text, at));
            if (line.empty() || line[0] == '#') continue;
            const size_t blank = line.find_first_of(" \t");
            const std::string_view word = line.substr(0, blank);
            const std::string_view rest = blank == std::string_view::npos ? "" : trim(line.substr(blank));
            if (hascontrol(rest)) return fail(number, "a control character in the line");
            if (word == "test") {
                if (!finish()) return false;
                if (rest.empty()) return fail(number, "a test needs a name: test NAME");
                if (rest.size() > CHECKMAXNAME)
                    return fail(number, "a test's name has at most " + std::to_string(CHECKMAXNAME) + " bytes");
                for (const CheckSpecEntry& t : tests)
                    if (t.name == rest) return fail(number, "a second test named '" + std::string(rest) + "'");
                if (tests.size() == CHECKMAXTESTS)
                    return fail(number, "at most " + std::to_string(CHECKMAXTESTS) + " tests");
                CheckSpecEntry entry;
                entry.name = std::string(rest);
                entry.line = number;
                tests.push_back(std::move(entry));
                continue;
            }
            if (word != "input" && word != "expect")
                return fail(number, "expected test, input or expect, got '" + std::string(word.substr(0, 40)) + "'");
            if (tests.empty()) return fail(number, "'" + std::string(word) + "' before the first test line");
            CheckSpecEntry& entry = tests.back();
            const bool input = word == "input";
            if (input ? entry.inputgiven : (entry.expectinline || !entry.expect.empty()))
                return fail(number, "a second " + std::string(word) + " line in the test '" + entry.name + "'");
            if (rest.empty()) return fail(number, std::string(word) + " needs a file or <<WORD");
            std::string value;
            const bool inline_ = rest.rfind("<<", 0) == 0;
            if (inline_) {
                const std::string_view end = trim(rest.substr(2));
                if (end.empty()) return fail(number, "<< needs the word that ends the text");
                const int start = number;
                bool ended = false;
                while (at < text.size()) {
                    ++number;
                    const std::string_view body = nextline(text, at);
                    if (body == end) {
                        ended = true;
                        break;
                    }
                    value.append(body).push_back('\n');
                }
                if (!ended) return fail(start, "the text has no line '" + std::string(end) + "' to end it");
            } else {
                value = std::string(rest);
            }
            if (input) {
                entry.inputgiven = true;
                entry.inputinline = inline_;
                entry.input = std::move(value);
            } else {
                entry.expectinline = inline_;
                entry.expect = std::move(value);
            }
        }
        if (!finish()) return false;
        if (tests.empty()) return fail(number, "the file has no test");
        return true;
    } catch (...) {
        why = "1: not enough memory for the test file";
        return false;
    }
}
