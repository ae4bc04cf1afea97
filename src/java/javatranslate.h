// The translation of a static method of a javac class file, with the static
// methods of the class it calls, into this machine's assembly language
// (assembler.h), and from there into an image. Calls become jsr/ret under the
// convention of docs/java-calls.md.
//
// The machine's conventions are not the JVM's, so the translation keeps the
// Java meaning rather than the opcode bytes: local slot k is the variable at
// byte offset 4k, branches go to labels (absolute addresses), switches become
// compare chains, single-value branches that do not follow a compare compare
// with 0, shift counts are masked and made one byte, constants live in the
// pool area, Java's bipush and sipush become the 4-byte sipush, byte/char/short
// narrowing is done with shifts and masks, System.out.print/println become the
// print instruction, and a return becomes a halt (a goto to itself). Anything
// the machine cannot mean the same way is refused with the Java line, the
// instruction and what is supported.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "debuginfo.h"

struct JavaOptions {
    std::string method;  // "" for main, or the only static method
    // --arg N=VALUE: parameter N (counted from 0) starts with VALUE.
    std::vector<std::pair<std::string, std::string>> args;  // (N, VALUE) as written
    // --seed N: Math.random's numbers are those of new java.util.Random(N)'s
    // nextDouble (N below 2^48); unset: 0.
    std::optional<uint64_t> seed;
    std::string classname;   // the class file's name, for messages
    std::string javasource;  // the text of the .java file, when there is one
    // The program's other classes, as java -cp of the class's folder finds
    // them: the bytes of the class of an internal name ("Point",
    // "Main$Inner"), or false when there is none. Unset: the class alone.
    std::function<bool(const std::string& name, std::string& bytes)> findclass;
};

// One print instruction of the translation, for those who run the image and
// want to read what it prints as Java values.
struct PrintSite {
    int address;   // of the invokeinterface byte
    char kind;     // the Java type printed: I C Z J F D, S for a character of a string, or
                   // V for the newline of println() (at a nop)
    int half;      // 0, or for J and D: 1 for the high half, 2 for the low half
    bool newline;  // the last print of a println
};

// What a translated program takes of the 15000 bytes, in bytes.
struct JavaMemory {
    int code = 0;  // the code, wherever it lies: from 0, then in the two ranges below
    // the code that did not fit the code area (0 to 4999): addresses, empty (last < first) when none
    DebugInfo::Range codeinpool{0, -1}, codeinlocals{0, -1};
    int variables = 0;  // the locals area's bytes from 5000 that the methods', routines' and translation's variables take
    int pool = 0;       // the pool area's bytes from 10000 that constants, strings and the input block take
    int stack = 0;      // kept below 15000 for the operand stack (what the methods and routines push at most)
    int recursion = 0;  // more for the frames of recursive calls (the depth guard's limit), 0 without recursion
    int heap = 0;       // the heap's bytes (after the variables and any code there, to 9999), 0 when nothing is made
    int heapinpool = 0; // more heap in the pool area, after its contents, when no method may recurse
};

struct JavaTranslation {
    std::string error;     // empty when translated; else "Sum.java:7: ..." and nothing else is set
    std::string assembly;  // the translated program as assembler source
    std::vector<uint8_t> image;
    std::vector<PrintSite> prints;
    DebugInfo map;  // the debug map of the image (its hash is the writer's)
    bool unsupported = false;  // the error is a construct that is not supported
    JavaMemory memory;
    bool ok() const { return error.empty(); }
};

// What translates, as `jvmstep-asm --supported` prints it (javasupported.cpp).
extern const char javasupported[];

JavaTranslation translatejava(std::span<const uint8_t> classbytes, const JavaOptions& options);

// Whether the bytes look like a class file (its magic number), to choose
// between assembling a source and translating a class.
bool isclassfile(std::span<const uint8_t> bytes);
