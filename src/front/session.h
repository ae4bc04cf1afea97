// A run of the program: machines one after another on the path buffer, until
// Esc, a load failure, or the key source ends the run.
#pragma once

#include <string>
#include <vector>

#include "jvm.h"
#include "screen.h"

// What a run gives each of its machines, and what it tells of how it ended.
struct Run {
    MachineHooks hooks;        // handed to every machine of the run
    std::string loadfailure;   // why no image could be loaded; empty when one was
    std::string openfailure;   // why the names tried so far did not open
    bool imageloaded = false;  // a machine of the run has loaded an image
};

// Runs machines on `path` (a buffer of PATHSIZE bytes) with the installed
// console and returns the exit status: 0 after Esc and y or when the keys run
// out, 1 after a load failure or when the keys ran out before any image
// loaded (run.loadfailure says why), or the status the key source ended with.
int runsession(char* path, Run& run);
int runsession(char* path);

// The keys of a --keys argument: \r and \n are Enter, \e Esc, \b Backspace, \t
// Tab, \xHH the code HH, \\ a backslash, and \[Up], \[Down], \[PgUp], \[PgDn],
// \[Home], \[End], \[Left], \[Right], \[F1] to \[F12] the keys without a
// character code (codes above 255); every other character is its own code.
std::vector<int> parsekeys(const std::string& keys);

// The size of --size COLSxROWS: decimal columns, an 'x', decimal rows, from
// 80x24 (the smallest terminal the program draws on) to 500x200. False, with
// what is wrong in `why`, for anything else.
bool parsesize(const std::string& text, int& cols, int& rows, std::string& why);

// A key source that hands out the given keys and then ends the run (status 0).
KeySource scriptedkeys(std::vector<int> keys);
