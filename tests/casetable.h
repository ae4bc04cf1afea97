// Table-driven instruction cases: a step (or a few) from a given stack, image
// and wide flag, and everything it must leave behind, or the fault it must
// report with nothing changed.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "testlib.h"

// Image bytes at an address.
struct Place {
    int address;
    Bytes bytes;
};

// One step (or a few) from a given state, and everything it must leave.
struct Case {
    const char* what;
    Bytes code;                        // opcode and operand bytes, at `at`
    Bytes stack = {};                  // top first, above a 2-byte sentinel
    std::vector<Place> memory = {};    // other image bytes before the step
    uint8_t wide = 0;
    Bytes after = {};                  // the stack afterwards, top first, sentinel not included
    std::vector<Place> written = {};   // bytes outside the new stack that change
    int pc = 1;                        // pc afterwards
    const char* mnemonic = "";         // the report of the last step
    const char* operands = nullptr;    // what follows the mnemonic, e.g. " <FF>"
    int wideafter = -1;                // -1: as before
    int steps = 1;
    int at = 0;
};

extern const Bytes sentinel;  // under every stack; must stay

Bytes image(const Rig& b);

// The addresses where two images differ, for a readable failure.
std::string differences(const Bytes& got, const Bytes& want);

// The report as the screen shows it: the mnemonic centred on row 1 in light
// blue, the operand list right after it or nothing, the description on row 2.
void expectreport(const Rig& b, const std::string& mnemonic, const char* operands,
                  const std::string& description);

// Runs the case and checks the stack, pc, sp, wide, the report, and that no
// image byte changed but the new stack and the listed ones. `descriptions`
// maps each mnemonic to its report's description.
void run(const Case& c, const std::map<std::string, std::string>& descriptions);

// A step that must fault: the report names the instruction and the fault,
// and pc, sp, wide and every image byte are as they were.
struct FaultCase {
    const char* what;
    Bytes code;                      // at `at`
    Bytes stack = {};                // top first, nothing under it
    std::vector<Place> memory = {};
    uint8_t wide = 0;
    const char* mnemonic = "";
    const char* message = "";
    int sp = IMAGESIZE;              // where the stack ends: its bytes lie just below
    int at = 0;
};

void run(const FaultCase& c);
