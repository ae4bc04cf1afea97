// The machine proper: its construction and loads, save and restore of its
// state, the movers' byte-at-a-time ways and the undo log's readers, the
// handler table and the undo of a faulting step. See jvm.h for the image
// layout, the handler contract and the atomic step, movers.h for the inline
// movers.
#include <cstring>
#include <memory>
#include <new>

#include "handlers.h"
#include "jvm.h"
#include "opcodes.h"
#include "screen.h"

JVM::JVM()
    : sp(IMAGESIZE), pc(0), wide(0), wherethemem(0), mystream(nullptr), loadedfile(nullptr),
      alljobs(nullptr) {
    loadedfile = new uint8_t[IMAGESIZE]();
    alljobs = new pointofunc[256];
    setinstructions();
}

void JVM::loadimage(const uint8_t* image) {
    std::memcpy(loadedfile, image, IMAGESIZE);
    startimage();
}

void JVM::startimage() {
    sp = IMAGESIZE;
    pc = 0;
    wide = 0;
    wherethemem = 0;
    last = StepRecord{};
    journaled = 0;
    imagecopied = false;
    setinstructions();
}

void JVM::save(State& into) const {
    std::memcpy(into.image, loadedfile, IMAGESIZE);
    into.pc = pc;
    into.sp = sp;
    into.wide = wide;
}

void JVM::restore(const State& from) {
    std::memcpy(loadedfile, from.image, IMAGESIZE);
    pc = from.pc;
    sp = from.sp;
    wide = from.wide;
}

void JVM::savewhole() {
    if (imagecopied) return;
    std::memcpy(imagecopy, loadedfile, IMAGESIZE);
    journaledatcopy = journaled;
    imagecopied = true;
}

// Bytes go onto the stack last byte first, so that the first byte of `what`
// ends on top (at sp), as the image's big-endian order wants. A push that
// would pass byte 0 faults; the bytes pushed before it are undone with the
// rest of the step.
void JVM::pusherbytewise(int howlong, const void* what) {
    const uint8_t* from = static_cast<const uint8_t*>(what);
    for (int i = howlong - 1; i >= 0; --i) {
        if (sp <= 0) throw Fault{Fault::overflow, 0};
        --sp;
        logwrite(sp, 1);
        loadedfile[sp] = from[i];
        ++last.pushcount;
    }
}

void JVM::poperbytewise(int howlong, void* what) {
    uint8_t* to = static_cast<uint8_t*>(what);
    for (int i = 0; i < howlong; ++i) {
        if (sp < 0 || sp >= IMAGESIZE) throw Fault{Fault::underflow, 0};
        to[i] = loadedfile[sp];
        if (last.popcount < StepRecord::KEPT) last.popped[last.popcount] = to[i];
        ++last.popcount;
        ++sp;
    }
}

void JVM::outside(int first) { throw Fault{Fault::address, first < IMAGESIZE ? IMAGESIZE : first}; }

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

namespace {

// The bytes a step changed when it wrote more than the undo log holds: the
// copy holds the image as it was when the log filled, the log what came
// before that. Rare, so the image as it was is built on this call's stack.
int changedbytes(const JVM& machine, Written* out, int room) {
    const JVM::UndoLog log = machine.undolog();
    const uint8_t* const image = machine.loadedfile;
    uint8_t before[IMAGESIZE];
    std::memcpy(before, log.imagewhenfull, IMAGESIZE);
    for (int i = log.beforecopy - 1; i >= 0; --i) before[log.entries[i].address] = log.entries[i].old;
    int n = 0;
    for (int a = 0; a < IMAGESIZE; ++a) {
        if (before[a] == image[a]) continue;
        if (n < room) out[n] = Written{static_cast<uint16_t>(a), before[a], image[a]};
        ++n;
    }
    return n;
}

// The marks of written(): a byte the current call has met carries the call's
// number. One set for each thread, so that machines stepped in several
// threads at once share nothing; the machines of one thread take turns. Made
// at a thread's first call: a session that never asks (the design's view
// alone) does not carry 60 KB of them in every thread's storage.
thread_local std::unique_ptr<uint32_t[]> writtenmarks;  // one for each image byte
thread_local uint32_t writtencall = 0;  // the number of the current call

}  // namespace

int JVM::written(Written* out, int room) const {
    if (last.fault) [[unlikely]] return 0;
    const UndoLog log = undolog();
    if (log.filledup) return changedbytes(*this, out, room);
    // Each byte once, with the old value its first entry logged: a byte the
    // call has met carries this call's mark, so one pass finds the repeats.
    if (!writtenmarks) writtenmarks.reset(new uint32_t[IMAGESIZE]());
    if (++writtencall == 0) {  // the marks wrapped: none may look like this call's
        std::memset(writtenmarks.get(), 0, IMAGESIZE * sizeof(uint32_t));
        writtencall = 1;
    }
    const uint32_t now = writtencall;
    uint32_t* const marks = writtenmarks.get();
    // The image pointer in a local: read through `this`, it is reloaded after
    // every store into `out`, which may alias anything.
    const uint8_t* const image = loadedfile;
    int n = 0;
    for (int i = 0; i < log.count; ++i) {
        const uint16_t address = log.entries[i].address;
        if (marks[address] == now) continue;
        marks[address] = now;
        if (n < room) out[n] = Written{address, log.entries[i].old, image[address]};
        ++n;
    }
    return n;
}

bool JVM::unchanged() const {
    const UndoLog log = undolog();
    if (log.filledup) return written(nullptr, 0) == 0;
    for (int i = 0; i < log.count; ++i)
        if (loadedfile[log.entries[i].address] != log.entries[i].old) return false;
    return true;
}

// The step's handler faulted: everything goes back as it was before the
// step, and the report area shows the fault. The fetch faults only from a pc
// outside the image; a fault names the instruction when it was fetched. The
// mnemonic is looked up only here, off the step's path.
void JVM::undostep(const Fault& f) {
    const bool fetched = last.pcbefore >= 0 && last.pcbefore < IMAGESIZE;
    const char* mnemonic = fetched ? opcodes[last.opcode].report : "";
    // After a copy of the whole image, the copy and the entries before it
    // bring back the image; entries after it hold values from within the step.
    if (imagecopied) {
        std::memcpy(loadedfile, imagecopy, IMAGESIZE);
        journaled = journaledatcopy;
    }
    while (journaled > 0) {
        --journaled;
        loadedfile[journal[journaled].address] = journal[journaled].old;
    }
    imagecopied = false;
    pc = last.pcbefore;
    sp = last.spbefore;
    wide = last.widebefore;
    wherethemem = wherethemembefore;
    last.pcafter = pc;
    last.spafter = sp;
    last.wideafter = wide;
    last.printed = false;
    last.fault = f;
    reportfault(mnemonic, f);
    drawtable(wherethemem);
    if (hooks.onstep) hooks.onstep(*this, last, hooks.context);
}
