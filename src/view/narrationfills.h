// The narration's fields of one step: what each family of instructions
// gives its sentence's fields, from the machine's record of the step, the
// bytes it wrote and the image as the step left it.
#pragma once

#include "debuginfo.h"
#include "disasm.h"
#include "jvm.h"
#include "narrationfields.h"
#include "narrationforms.h"
#include "opcodes.h"

namespace narrator {

// The step being narrated, and what the narration reads of it.
struct Step {
    const JVM& machine;
    const StepRecord& record;     // the machine's record of the step
    const OpcodeInfo& info;       // the opcode's row of the opcode table
    const Resolved& resolution;   // the opcode's form and types
    const Written* written;       // the bytes the step wrote
    int writes;
    Instruction instruction;      // the instruction as it stood before the step
    const DebugInfo* map;         // the image's debug map, or null: the types of its locals

    Step(const JVM& machine, const Written* written, int writes, const DebugInfo* map = nullptr)
        : machine(machine), record(machine.last), info(opcodes[machine.last.opcode]),
          resolution(resolved(machine.last.opcode)), written(written), writes(writes), map(map) {
        decode();
    }

    // An image byte as it stood before the step, or -1 outside the image.
    int before(int address) const {
        for (int i = 0; i < writes; ++i)
            if (written[i].address == address) return written[i].old;
        return machine.peek(address);
    }

    // The instruction as it stood before the step: a step may write over its
    // own code.
    void decode() {
        instruction = Instruction{};
        if (record.address < 0 || record.address >= IMAGESIZE) return;
        instruction = decodebeforestep(machine, written, writes, record.address, record.widebefore != 0);
    }

    // Bytes popped, from the n-th on (pop order), or nullptr when the
    // record does not hold them.
    const uint8_t* popped(int from, int n) const {
        if (from + n > record.popcount || from + n > StepRecord::KEPT) return nullptr;
        return record.popped + from;
    }
    const uint8_t* pushed(int n) const {
        if (n > record.pushcount || n > StepRecord::KEPT || record.spafter + n > IMAGESIZE) return nullptr;
        return machine.pushed();
    }
    // n image bytes from address into b; false when some lie outside.
    bool image(int address, int n, uint8_t* b) const {
        for (int i = 0; i < n; ++i) {
            const int v = machine.peek(address + i);
            if (v < 0) return false;
            b[i] = static_cast<uint8_t>(v);
        }
        return true;
    }
};

// The local variable of the map at `address` that a step at record.address
// reads or writes: live there, or (a store that starts its life lies just
// before it) where pc went. Null when the map has none.
const DebugInfo::Local* steplocal(const DebugInfo& map, int address, const StepRecord& record);

// Fills the fields of a successful step, as its family does. brief: the
// attempt with short values.
void stepfields(const Step& step, Fields& fields, bool brief);

// Fills the fields of a step that faulted and returns its sentence. The
// machine is as it was before the step, so the operands are still on the
// stack where the instruction found them.
const char* faultfields(const Step& step, Fields& fields, bool brief);

// Fills the fields of a step at a print site of the debug map (a print
// that ran, or the NOP of a bare println) and returns its sentence; earlier
// is the print instruction's step before this one, or null (see narrate.h).
const char* printsitefields(const Step& step, Fields& fields, const DebugInfo& map, const DebugInfo::PrintSite& site,
                            const PrintSeen* earlier);

}  // namespace narrator
