// A run of the program: machines one after another on the path buffer, until
// Esc, a load failure, or the key source ends the run.
#pragma once

#include <string>
#include <vector>

#include "screen.h"

// Runs machines on `path` (a buffer of PATHSIZE bytes) with the installed
// console and returns the exit status: 0 after Esc and y or when the keys run
// out, 1 after a load failure, or the status the key source ended with.
int runsession(char* path);

// The keys of a --keys argument: \r and \n are Enter, \e Esc, \b Backspace, \t
// Tab, \xHH the code HH, \\ a backslash; every other character is its own code.
std::vector<int> parsekeys(const std::string& keys);

// A key source that hands out the given keys and then ends the run (status 0).
KeySource scriptedkeys(std::vector<int> keys);
