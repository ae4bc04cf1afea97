// Fuzz target: the inputs of jvmstep --check and of predict mode.
//
// The first byte chooses what the rest is:
//   0  a test file (parsecheckspec), whose tests must come out within the
//      format's limits
//   1  an answer of predict mode: a type letter, 8 bytes of a value, then
//      the typed answer (predictedvalue and predictedtext); the text of a
//      value must be read back as that value
//   2  a submission: a name's kind byte (class, .jsm, image), then the
//      file's bytes, run against the expected text "1\n" with a run limit of
//      3000 steps into the table and the JSON
//   3  a test file written beside a submission "a.jsm" (the bytes after the
//      first 0 byte, or none): read with its files, and the submission run
//      against its tests, their inputs given (a .jsm reads none: each is
//      left unread); then each test's input given to a program that reads
//      one, with a place for 64 bytes of it, which prints the input's length
//      word and its first 4 bytes: an input that fits must be read back as
//      placed, a larger one refused with the room named and nothing run
// The files are in a scratch directory (the working directory). ASan and
// UBSan check every access on the way.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "assembler.h"
#include "check.h"
#include "debugger.h"
#include "mapwriter.h"

namespace {

std::string scratch;

void removescratch() {
    for (const char* name : {"a.class", "a.jsm", "a.img", "t", "in", "out"}) ::unlink(name);
    if (!scratch.empty()) {
        if (::chdir("/") != 0) return;
        ::rmdir(scratch.c_str());
    }
}

void writefile(const char* name, const std::string& bytes) {
    FILE* f = std::fopen(name, "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() || std::fclose(f) != 0) {
        std::perror(name);
        std::exit(1);
    }
}

[[noreturn]] void violation(const char* what) {
    std::fprintf(stderr, "\nVIOLATION: %s\n", what);
    removescratch();
    std::abort();
}

// The program that reads its input: the length word and the first 4 bytes
// of the input at 5000, each printed as a line of hex.
constexpr int READERROOM = 64;
CheckProgram reader;

void makereader() {
    Assembly a = assemble("  iload 0\n  invokeinterface\n  iload 4\n  invokeinterface\nhalt: goto halt\n");
    if (!a.ok()) violation("the reader does not assemble");
    reader.path = "reader.jsm";
    reader.map = assemblymap(a, "reader.jsm");
    reader.map->input = DebugInfo::Range{5000, 5000 + 3 + READERROOM};
    reader.image = std::move(a.image);
}

std::string hexword(const uint8_t* b) {
    static const char digits[] = "0123456789ABCDEF";
    std::string line;
    for (int i = 0; i < 4; ++i) {
        if (i) line += ' ';
        line += digits[b[i] >> 4];
        line += digits[b[i] & 15];
    }
    return line + "\n";
}

void runreader(const CheckTest& test) {
    const CheckRun run = runcheckprogram(reader, test.input, 3000, &test.output);
    if (test.input.size() > static_cast<size_t>(READERROOM)) {
        if (run.inputrefused.find("room for 64 bytes") == std::string::npos || run.steps != 0)
            violation("an input beyond the room was not refused with the room named");
        return;
    }
    if (!run.inputrefused.empty()) violation("an input that fits was refused");
    const uint32_t n = static_cast<uint32_t>(test.input.size());
    const uint8_t length[4] = {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    uint8_t first[4] = {0, 0, 0, 0};
    for (size_t i = 0; i < 4 && i < test.input.size(); ++i) first[i] = static_cast<uint8_t>(test.input[i]);
    if (run.output != hexword(length) + hexword(first)) violation("the input was not read back as it was placed");
}

void runprogram(const std::string& path, const std::vector<CheckTest>& tests) {
    const std::vector<CheckOutcome> outcomes = runcheck({path}, tests, 3000, 1);
    if (outcomes.size() != tests.size()) violation("a row for each test");
    for (const CheckOutcome& o : outcomes)
        if (o.steps > 3000) violation("a run went past the run limit");
    const std::string table = checktable(outcomes, "jvmstep --check t");
    for (unsigned char c : table)
        if (c < 0x20 && c != '\n') violation("a control character in the table");
    checkjson(outcomes);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char name[] = "/tmp/jvmstep-fuzz-check-XXXXXX";
    if (!mkdtemp(name) || ::chdir(name) != 0) {
        std::perror("scratch directory");
        std::exit(1);
    }
    scratch = name;
    std::atexit(removescratch);
    makereader();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 4) {
        case 0: {
            std::vector<CheckSpecEntry> tests;
            std::string why;
            if (parsecheckspec(rest, tests, why)) {
                if (tests.empty() || tests.size() > CHECKMAXTESTS) violation("a test file of no or too many tests");
                for (const CheckSpecEntry& t : tests)
                    if (t.name.empty() || t.name.size() > CHECKMAXNAME) violation("a test's name out of bounds");
            } else if (why.empty()) {
                violation("a refused test file without a reason");
            }
            break;
        }
        case 1: {
            if (rest.size() < 9) break;
            static const char types[] = "ilfdabcshrILZ";
            const char type = types[static_cast<unsigned char>(rest[0]) % (sizeof types - 1)];
            const uint8_t* bytes = reinterpret_cast<const uint8_t*>(rest.data() + 1);
            predictedvalue(type, rest.substr(9), bytes);
            std::string text = predictedtext(type, bytes);
            // The verdict's text, typed back, is the value (a char's before its code).
            if (type == 'c' && text.find(" (") != std::string::npos) text = text.substr(0, text.find(" ("));
            if (!predictedvalue(type, text, bytes)) violation("a value's text does not read back as the value");
            break;
        }
        case 2: {
            if (rest.empty()) break;
            const char* names[] = {"a.class", "a.jsm", "a.img"};
            const char* name = names[static_cast<unsigned char>(rest[0]) % 3];
            writefile(name, rest.substr(1));
            CheckTest test;
            test.name = "t";
            test.output = "1\n";
            runprogram(name, {test});
            ::unlink(name);
            break;
        }
        case 3: {
            const size_t zero = rest.find('\0');
            writefile("t", rest.substr(0, zero));
            writefile("a.jsm", zero == std::string::npos ? "" : rest.substr(zero + 1));
            writefile("in", "4 5\n");
            writefile("out", "1\n");
            std::vector<CheckTest> tests;
            std::string why;
            if (readchecktests("t", "", 3000, tests, why)) {
                runprogram("a.jsm", tests);
                for (const CheckTest& test : tests) runreader(test);
            }
            break;
        }
    }
    return 0;
}
