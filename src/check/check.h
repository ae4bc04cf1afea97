// jvmstep --check: a class's programs (images, assembly sources, class
// files) run against what they must print, in parallel, with a table (or
// JSON) of a row for each program and test, and the step at which a failing
// program printed its first wrong line, for --open.
//
// A test is an input for the program (its System.in) and what it must
// print: the expected standard output, the exit status --output would end
// with, and for an exception or a fault the first line of standard error.
// The input is placed where the program's map says before its first step,
// as --input places it; a program whose map places none leaves it unread.
// A reference program gives all three by its own run. A program passes a
// test when all three are the same.
//
// Everything here runs without a screen: each run steps a machine of its own
// with no hook and no drawing, so runs go on in several threads at once.
// Every file is read with a bound on its size, and every name that reaches
// the table is made printable first.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "debuginfo.h"

// Steps a run takes at most unless --run-limit says otherwise.
constexpr uint64_t CHECKRUNLIMIT = 10000000;
// The most a test file of several tests holds, and the tests in it.
constexpr size_t CHECKSPECLIMIT = 4u << 20;
constexpr size_t CHECKMAXTESTS = 1000;
constexpr size_t CHECKMAXNAME = 100;  // bytes of a test's name

// A program ready to run: its image and map, or why it cannot run.
struct CheckProgram {
    std::string path;     // as given, or the folder given and the file's name in it
    std::string refused;  // empty when it loaded; else the translation's or the assembler's message
    std::vector<uint8_t> image;   // IMAGESIZE bytes when it loaded
    std::optional<DebugInfo> map;
};

// Reads and prepares the program at `path`: a class file (by its magic
// number, or a name ending in .class) is translated, a name ending in .jsm
// assembled, anything else taken as an image with the map beside it.
CheckProgram loadcheckprogram(const std::string& path);

// Whether the file at `path` is taken as a reference program rather than as
// the text of an expected output: a class file, or a name ending in .img or
// .jsm.
bool isreferenceprogram(const std::string& path);

// How a run of a program ended.
struct CheckRun {
    std::string output;     // what it printed (cut a little past what was expected)
    int status = 0;         // as --output ends: 0 halt, 1 Java exception, 3 fault, 4 run limit
    std::string errorline;  // the first line of standard error --output writes, without its newline
    uint64_t steps = 0;     // the steps it ran, the last (halt, fault) among them
    std::string inputrefused;  // why the input could not be placed (too large); then nothing ran
    // The step after which the output stopped being the start of `expected`
    // (0: it never did); the last step when it printed too little.
    uint64_t wrongstep = 0;
};

// Runs a loaded program with `input` for at most `limit` steps. With
// `expected`, the run also finds the step of its first wrong output.
CheckRun runcheckprogram(const CheckProgram& program, const std::string& input, uint64_t limit,
                         const std::string* expected);

// One test as it ends up: the input and the expected run.
struct CheckTest {
    std::string name;
    std::string input;
    std::string output;     // the expected standard output
    int status = 0;         // the expected exit status
    std::string errorline;  // for status 1 or 3, the expected first line of standard error
};

// A test file (docs/check-format.md) as written, before its files are read.
struct CheckSpecEntry {
    std::string name;
    bool inputgiven = false, inputinline = false;
    std::string input;   // the text, or the file's name
    bool expectinline = false;
    std::string expect;  // the text, or the file's name
    int line = 0;        // where the test starts, for messages
};
// Whether `text` is a test file (its first line is the format's own).
bool ischeckspec(std::string_view text);
// Parses a test file; false with "LINE: why" in `why`. Never throws.
bool parsecheckspec(std::string_view text, std::vector<CheckSpecEntry>& tests, std::string& why) noexcept;

// The tests of a command line: EXPECTED (a text, a reference program or a
// test file) and --input's file (empty: none). False with why in `why`.
bool readchecktests(const std::string& expected, const std::string& inputfile, uint64_t limit,
                    std::vector<CheckTest>& tests, std::string& why);

// The programs named on the command line, folders opened: every .class,
// .jsm and .img file in them and their subfolders, in the order of their
// names. False with why when a name is neither a file nor a folder.
bool listcheckprograms(const std::vector<std::string>& given, std::vector<std::string>& paths, std::string& why);

// A row of the table: one program against one test.
struct CheckOutcome {
    std::string program, test;
    bool pass = false;
    bool ran = false;     // false: refused, nothing ran (no steps)
    uint64_t steps = 0;
    int status = 0;
    int line = 0;         // the first line that differs (1 and up); 0: the output is right
    std::optional<std::string> expectedline, printedline;  // none: no such line
    std::string reason;   // for a failure that is no wrong line, or as well as one
    uint64_t wrongstep = 0;  // where --open shows it
};

// Runs every program against every test on `threads` threads (0: the
// machine's cores), rows in the order of the programs, then of the tests.
std::vector<CheckOutcome> runcheck(const std::vector<std::string>& programs, const std::vector<CheckTest>& tests,
                                   uint64_t limit, unsigned threads);

// The table as text, with a last line that says how to open a failure
// (`opencommand`: the command line without --open); and as JSON.
std::string checktable(const std::vector<CheckOutcome>& outcomes, const std::string& opencommand);
std::string checkjson(const std::vector<CheckOutcome>& outcomes);
