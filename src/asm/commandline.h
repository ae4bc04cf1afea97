// jvmstep-asm's command line, read once for the assembler, the disassembler
// and the Java translation alike (main.cpp, javamain.cpp), with its usage
// text and the way a wrong command line is told.
//
// The reading follows the two uses of the options: a translation is asked for
// by --method, --source or --arg (or by an input that is a class file) and
// takes only them and -o; everything else is the assembler's. A wrong
// --method or --arg ends the reading at once, whatever else is given; the
// first option the assembler does not take (or --help, --version) is kept
// and acted on only when no translation is asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

extern const char usage[];

struct CommandLine {
    std::vector<std::string> inputs;  // the file names, in order
    std::string output;               // -o
    bool hasoutput = false;
    bool disassemble = false;         // --dis
    bool nomap = false;               // --no-map: no debug map beside the image

    // The translation's options.
    bool source = false;  // --source
    std::string method;   // --method NAME (or --method=NAME)
    std::vector<std::pair<std::string, std::string>> args;  // --arg N=VALUE as (N, VALUE)
    std::optional<uint64_t> seed;  // --seed N: Math.random's stream, 0 to 2^48 - 1
    bool javaoption = false;          // one of --method, --source, --arg, --seed is given
    bool notfortranslation = false;   // an option a translation does not take, or a second or lone -o
    std::string javaerror;            // a wrong --method, --arg or --seed; the reading stopped there

    // Where the assembler's reading of the options stops: the first of
    // --help, --version, --supported and a wrong option.
    enum class Stop { none, help, version, supported, wrong } stop = Stop::none;
    std::string stopmessage;  // for Stop::wrong
};

CommandLine readcommandline(int argc, char** argv);

// "jvmstep-asm: MESSAGE" and the usage on standard error; returns 2.
int wrongusage(const std::string& message);

// Prints --help's or --version's text; 0, or 1 when it does not arrive.
int show(const char* text);
