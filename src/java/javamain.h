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

// A class of the program beside the class file at `classpath`, as java -cp
// of its folder finds it: `name` (a class file's name of a class, with its
// package's folders) as NAME.class there, read into `bytes`. Names that are
// not Java identifiers separated by single slashes, and the platform's own
// (java/, javax/, jdk/), are never looked up.
bool javaclassbeside(const std::string& classpath, const std::string& name, std::string& bytes);
