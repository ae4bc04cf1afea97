// --output: the program run to its end without a screen, and what it printed
// written out as text. With a debug map, each print site's value becomes
// what Java's System.out.print or println writes for it; without one (or at a
// print instruction the map does not name) each value the print instruction
// shows is a line of its four bytes in hex ("00 00 00 37").
//
// The run ends at a halt (a step that changes nothing: status 0), at a fault
// (at one of the map's exception sites, as java ends: the exception and its
// stack on standard error, status 1; any other fault: a message naming it,
// status 3), or at the run limit (a message, status 4). Output that cannot
// be written ends the run with status 1.
#pragma once

#include <cstdint>
#include <string>

#include "debuginfo.h"
#include "jvm.h"

// Exit statuses of --output beyond 0 (a halt), 1 (a Java exception, a load
// failure, a write error) and 2 (wrong parameters).
constexpr int OUTPUTFAULT = 3;  // a fault at no exception site
constexpr int OUTPUTLIMIT = 4;  // the run limit was reached
constexpr uint64_t OUTPUTRUNLIMIT = 1000000000;  // steps of --output without --run-limit

// The text of a program's prints, one step at a time.
class ProgramText {
public:
    explicit ProgramText(const DebugInfo* map) : map(map) {}

    // After a step at `address` that printed `shown` (printed) or that ran
    // at a site of the map which is no print instruction's, appends what the
    // program wrote to `out`.
    void step(int address, bool printed, const uint8_t* shown, std::string& out);

private:
    const DebugInfo* map;
    uint8_t high[4] = {0, 0, 0, 0};  // the high half of an 8-byte value, printed first
    // A char that is the high half of a surrogate pair waits for the next
    // char: a low half makes one character with it, anything else is
    // written after a '?' for it (so java writes a lone surrogate in UTF-8).
    int surrogate = -1;
    void text(std::string& out, const std::string& piece);
    void character(std::string& out, unsigned unit);
};

// How --output runs.
struct OutputOptions {
    std::string map;        // the map to read; empty: the one beside the image
    uint64_t runlimit = OUTPUTRUNLIMIT;
    int fd = 1;             // where the program's text goes
    const std::string* input = nullptr;  // the program's input (programinput.h), or none
};

// Runs the program on `path` (a buffer of PATHSIZE bytes) as --output does and
// returns the exit status; run.loadfailure says why when no image loaded.
struct Run;
int runoutput(char* path, const OutputOptions& options, Run& run);

// The lines java writes on standard error for an exception at `address`: the
// exception, then "\tat Class.method(File.java:LINE)" for the innermost
// frame and each caller the methods' return-address locals lead to.
std::string javaexception(const DebugInfo& map, const DebugInfo::ExceptionSite& site, int address,
                          const uint8_t* image);

// What --output says of a step that faulted at no exception site, without
// the program's name: "the program faulted at 12 (IADD): stack underflow".
std::string faultdescription(const StepRecord& last);

// The text a program reads as its standard input (System.in, for a Scanner)
// handed to `machine`, just loaded, before its first step: every run that
// takes an input (--check's tests) goes through here. With a map that names
// a place for input, the input is written there (placeinput); an input larger
// than that place is refused, `why` naming the limit, and nothing is written.
// A program whose map names none reads no input: it runs as java runs a
// program that never reads its standard input, and the input is not used.
bool giveprograminput(JVM& machine, const DebugInfo* map, const std::string& input, std::string& why);
