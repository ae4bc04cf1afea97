// The Java side of jvmstep-asm's command line: translating a class file
// (javatranslate.h) into an image, or into assembler source with --source.
#pragma once

#include <string>

#include "commandline.h"

// When the command line asks for a translation (a --method, --source or --arg
// option, or an input that is a class file), carries it out and returns true
// with the exit status in `status`: 0 done, 1 refused or a file problem (then
// nothing is written), 2 wrong parameters (with the usage on standard error).
// Returns false for every other command line, which is then the assembler's.
bool javacommand(const CommandLine& command, int& status);

// The .java file that the class file `bytes` (read from `classpath`) names,
// beside it: its text, or empty when there is none, it is no regular file or
// it is larger than JAVASOURCELIMIT. Only a plain file name is taken.
std::string javasourcebeside(const std::string& classpath, const std::string& bytes);
