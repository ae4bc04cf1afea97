// The machine proper: byte movers, checked image access with its undo log,
// the handler table, the single step and its record. See jvm.h for the image
// layout, the handler contract and the atomic step.
#include <cstring>
#include <new>

#include "handlers.h"
#include "jvm.h"
#include "opcodes.h"

JVM::JVM()
    : sp(IMAGESIZE), pc(0), wide(0), wherethemem(0), mystream(nullptr), loadedfile(nullptr),
      alljobs(nullptr) {
    loadedfile = new uint8_t[IMAGESIZE]();
    alljobs = new pointofunc[256];
    setinstructions();
}

void JVM::loadimage(const uint8_t* image) {
    std::memcpy(loadedfile, image, IMAGESIZE);
    sp = IMAGESIZE;
    pc = 0;
    wide = 0;
    wherethemem = 0;
    last = StepRecord{};
    journaled = 0;
    setinstructions();
}

void JVM::save(int address, int howlong) {
    if (journaled + howlong > JOURNALSIZE) {
        // The log is full: the image as it is now, with the log before it,
        // still brings back the image as it was before the step.
        if (!imagecopied) std::memcpy(imagecopy, loadedfile, IMAGESIZE);
        imagecopied = true;
        return;
    }
    for (int i = 0; i < howlong; ++i)
        journal[journaled++] = Saved{static_cast<uint16_t>(address + i), loadedfile[address + i]};
}

// Bytes go onto the stack last byte first, so that the first byte of `what`
// ends on top (at sp), as the image's big-endian order wants. A push that
// would pass byte 0 faults; the bytes pushed before it are undone with the
// rest of the step.
void JVM::pusher(int howlong, const void* what) {
    const uint8_t* from = static_cast<const uint8_t*>(what);
    for (int i = howlong - 1; i >= 0; --i) {
        if (sp <= 0) throw Fault{Fault::overflow, 0};
        --sp;
        save(sp, 1);
        loadedfile[sp] = from[i];
        ++last.pushcount;
    }
}

void JVM::poper(int howlong, void* what) {
    uint8_t* to = static_cast<uint8_t*>(what);
    for (int i = 0; i < howlong; ++i) {
        if (sp < 0 || sp >= IMAGESIZE) throw Fault{Fault::underflow, 0};
        to[i] = loadedfile[sp];
        if (last.popcount < StepRecord::KEPT) last.popped[last.popcount] = to[i];
        ++last.popcount;
        ++sp;
    }
}

uint8_t JVM::whosnext(int go) {
    if (pc < 0 || pc >= IMAGESIZE) throw Fault{Fault::pcoutside, 0};
    uint8_t byte = loadedfile[pc];
    if (go) ++pc;
    return byte;
}

void JVM::between(int howlong, const void* fromwhere, void* towhere) {
    const uint8_t* from = static_cast<const uint8_t*>(fromwhere);
    uint8_t* to = static_cast<uint8_t*>(towhere);
    for (int i = 0; i < howlong; ++i) to[i] = from[i];
}

void JVM::revbetw(int howlong, const void* fromwhere, void* towhere) {
    const uint8_t* from = static_cast<const uint8_t*>(fromwhere);
    uint8_t* to = static_cast<uint8_t*>(towhere);
    for (int i = 0; i < howlong; ++i) to[howlong - 1 - i] = from[i];
}

const uint8_t* JVM::atread(int address, int howlong) {
    int first = address & 0xFFFF;
    if (first + howlong > IMAGESIZE) throw Fault{Fault::address, first < IMAGESIZE ? IMAGESIZE : first};
    return loadedfile + first;
}

uint8_t* JVM::at(int address, int howlong) {
    int first = address & 0xFFFF;
    if (first + howlong > IMAGESIZE) throw Fault{Fault::address, first < IMAGESIZE ? IMAGESIZE : first};
    save(first, howlong);
    return loadedfile + first;
}

void divisionbyzero() { throw Fault{Fault::divisionbyzero, 0}; }

void JVM::setinstructions() {
    for (int i = 0; i < 256; ++i) alljobs[i] = opcodes[i].handler;
}

void JVM::finalize() {
    delete[] loadedfile;
    loadedfile = nullptr;
    delete[] alljobs;
    alljobs = nullptr;
    if (mystream) std::fclose(mystream);
    mystream = nullptr;
}

int JVM::written(Written* out, int room) const {
    if (last.fault) return 0;
    if (imagecopied) {
        // More bytes than the log holds: the copy holds the image as it was
        // before the log filled, the log what came before that.
        static thread_local uint8_t before[IMAGESIZE];
        std::memcpy(before, imagecopy, IMAGESIZE);
        for (int i = journaled - 1; i >= 0; --i) before[journal[i].address] = journal[i].old;
        int n = 0;
        for (int a = 0; a < IMAGESIZE; ++a) {
            if (before[a] == loadedfile[a]) continue;
            if (n < room) out[n] = Written{static_cast<uint16_t>(a), before[a], loadedfile[a]};
            ++n;
        }
        return n;
    }
    int n = 0;
    for (int i = 0; i < journaled; ++i) {
        const uint16_t address = journal[i].address;
        bool seen = false;
        for (int j = 0; j < i && !seen; ++j) seen = journal[j].address == address;
        if (seen) continue;
        if (n < room) out[n] = Written{address, journal[i].old, loadedfile[address]};
        ++n;
    }
    return n;
}

bool JVM::halted() const {
    if (last.fault || last.pcafter != last.pcbefore || last.spafter != last.spbefore ||
        last.wideafter != last.widebefore)
        return false;
    if (imagecopied) return written(nullptr, 0) == 0;
    for (int i = 0; i < journaled; ++i)
        if (loadedfile[journal[i].address] != journal[i].old) return false;
    return true;
}

std::optional<Fault> JVM::step() {
    const int16_t oldwherethemem = wherethemem;
    last.address = pc;
    last.opcode = 0;
    last.pcbefore = pc;
    last.spbefore = sp;
    last.widebefore = wide;
    last.pushcount = 0;
    last.popcount = 0;
    last.printed = false;
    last.fault.reset();
    journaled = 0;
    imagecopied = false;
    const char* mnemonic = "";
    try {
        uint8_t opcode = whosnext(1);
        last.opcode = opcode;
        mnemonic = opcodes[opcode].report;
        alljobs[opcode](*this);
    } catch (const Fault& f) {
        if (imagecopied) std::memcpy(loadedfile, imagecopy, IMAGESIZE);
        while (journaled > 0) {
            --journaled;
            loadedfile[journal[journaled].address] = journal[journaled].old;
        }
        imagecopied = false;
        pc = last.pcbefore;
        sp = last.spbefore;
        wide = last.widebefore;
        wherethemem = oldwherethemem;
        last.pcafter = pc;
        last.spafter = sp;
        last.wideafter = wide;
        last.printed = false;
        last.fault = f;
        reportfault(mnemonic, f);
        drawtable(wherethemem);
        if (hooks.onstep) hooks.onstep(*this, last, hooks.context);
        return f;
    }
    last.pcafter = pc;
    last.spafter = sp;
    last.wideafter = wide;
    // Handlers pop before they push, so what they pushed lies on top now.
    for (int i = 0; i < last.pushcount && i < StepRecord::KEPT && sp + i < IMAGESIZE; ++i)
        last.pushed[i] = loadedfile[sp + i];
    drawtable(wherethemem);
    if (hooks.onstep) hooks.onstep(*this, last, hooks.context);
    return std::nullopt;
}
