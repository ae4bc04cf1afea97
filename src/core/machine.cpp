// The machine proper: byte movers, checked image access with its undo log,
// the handler table and the single step. See jvm.h for the image layout, the
// handler contract and the atomic step.
#include <cstring>
#include <new>

#include "handlers.h"
#include "jvm.h"
#include "opcodes.h"

// The handler of every opcode byte, row = high digit, column = low digit.
// U = JVM_UNDERCONST (not implemented here), A = JVM_4ANOTHERPROCESSORS (no
// instruction in the set).
#define U JVM_UNDERCONST
#define A JVM_4ANOTHERPROCESSORS
static const pointofunc opcodegrid[256] = {
/*        x0 / x8 ... */
/* 0x 0-7 */ JVM_NOP, JVM_ACONST_NULL, JVM_ICONST_m1, JVM_ICONST_0, JVM_ICONST_1, JVM_ICONST_2, JVM_ICONST_3, JVM_ICONST_4,
/* 0x 8-F */ JVM_ICONST_5, JVM_LCONST_0, JVM_LCONST_1, JVM_FCONST_0, JVM_FCONST_1, JVM_FCONST_2, JVM_DCONST_0, JVM_DCONST_1,
/* 1x 0-7 */ JVM_BIPUSH, JVM_SIPUSH, JVM_LDC, JVM_LDC_W, JVM_LDC2_W, JVM_ILOAD, JVM_LLOAD, JVM_ILOAD,
/* 1x 8-F */ JVM_LLOAD, JVM_ALOAD, JVM_ILOAD_0, JVM_ILOAD_1, JVM_ILOAD_2, JVM_ILOAD_3, JVM_LLOAD_0, JVM_LLOAD_1,
/* 2x 0-7 */ JVM_LLOAD_2, JVM_LLOAD_3, JVM_ILOAD_0, JVM_ILOAD_1, JVM_ILOAD_2, JVM_ILOAD_3, JVM_LLOAD_0, JVM_LLOAD_1,
/* 2x 8-F */ JVM_LLOAD_2, JVM_LLOAD_3, JVM_ALOAD_0, JVM_ALOAD_1, JVM_ALOAD_2, JVM_ALOAD_3, JVM_IALOAD, JVM_LALOAD,
/* 3x 0-7 */ JVM_IALOAD, JVM_LALOAD, JVM_AALOAD, JVM_BALOAD, JVM_AALOAD, JVM_AALOAD, JVM_ISTORE, JVM_LSTORE,
/* 3x 8-F */ JVM_ISTORE, JVM_LSTORE, JVM_ASTORE, JVM_ISTORE_0, JVM_ISTORE_1, JVM_ISTORE_2, JVM_ISTORE_3, JVM_LSTORE_0,
/* 4x 0-7 */ JVM_LSTORE_1, JVM_LSTORE_2, JVM_LSTORE_3, JVM_ISTORE_0, JVM_ISTORE_1, JVM_ISTORE_2, JVM_ISTORE_3, JVM_LSTORE_0,
/* 4x 8-F */ JVM_LSTORE_1, JVM_LSTORE_2, JVM_LSTORE_3, JVM_ASTORE_0, JVM_ASTORE_1, JVM_ASTORE_2, JVM_ASTORE_3, JVM_IASTORE,
/* 5x 0-7 */ JVM_LASTORE, JVM_IASTORE, JVM_LASTORE, JVM_AASTORE, JVM_BASTORE, JVM_AASTORE, JVM_AASTORE, JVM_POP,
/* 5x 8-F */ JVM_POP2, JVM_DUP, JVM_DUP_X1, JVM_DUP_X2, JVM_DUP2, JVM_DUP2_X1, JVM_DUP2_X2, JVM_SWAP,
/* 6x 0-7 */ JVM_IADD, JVM_LADD, JVM_FADD, JVM_DADD, JVM_ISUB, JVM_LSUB, JVM_FSUB, JVM_DSUB,
/* 6x 8-F */ JVM_IMUL, JVM_LMUL, JVM_FMUL, JVM_DMUL, JVM_IDIV, JVM_LDIV, JVM_FDIV, JVM_DDIV,
/* 7x 0-7 */ JVM_IREM, JVM_LREM, JVM_FREM, JVM_DREM, JVM_INEG, JVM_LNEG, JVM_FNEG, JVM_FNEG,
/* 7x 8-F */ JVM_ISHL, JVM_LSHL, JVM_ISHR, JVM_LSHR, JVM_ISHR, JVM_LSHR, JVM_IAND, JVM_LAND,
/* 8x 0-7 */ JVM_IOR, JVM_LOR, JVM_IXOR, JVM_LXOR, JVM_IINC, JVM_I2L, JVM_I2F, JVM_I2D,
/* 8x 8-F */ JVM_L2I, JVM_L2F, JVM_L2D, JVM_F2I, JVM_F2L, JVM_F2D, JVM_D2I, JVM_D2L,
/* 9x 0-7 */ JVM_D2F, JVM_I2B, JVM_I2C, JVM_I2C, JVM_LCMP, JVM_FCMP, JVM_FCMP, JVM_DCMP,
/* 9x 8-F */ JVM_DCMP, JVM_IF_EQ, JVM_IF_NE, JVM_IF_LT, JVM_IF_GE, JVM_IF_GT, JVM_IF_LE, JVM_IF_ICMPEQ,
/* Ax 0-7 */ JVM_IF_ICMPNE, JVM_IF_ICMPLT, JVM_IF_ICMPGE, JVM_IF_ICMPGT, JVM_IF_ICMPLE, JVM_IF_ACMPEQ, JVM_IF_ACMPNE, JVM_GOTO,
/* Ax 8-F */ JVM_JSR, JVM_RET, JVM_TABLESWITCH, JVM_LOOKUPSWITCH, U, U, U, U,
/* Bx 0-7 */ U, U, U, U, U, U, U, U,
/* Bx 8-F */ U, JVM_INVOKEINTERFACE, U, U, U, U, U, U,
/* Cx 0-7 */ U, U, U, U, JVM_WIDE, U, JVM_IFNULL, JVM_IFNONNULL,
/* Cx 8-F */ U, U, U, A, A, A, A, A,
/* Dx 0-7 */ A, A, A, A, A, A, A, A,
/* Dx 8-F */ A, A, A, A, A, A, A, A,
/* Ex 0-7 */ A, A, A, A, A, A, A, A,
/* Ex 8-F */ A, A, A, A, A, A, A, A,
/* Fx 0-7 */ A, A, A, A, A, A, A, A,
/* Fx 8-F */ A, A, A, A, A, A, U, U,
};
#undef U
#undef A

char loadfailure[PATHSIZE + 128];
void (*JVM::onstep)(JVM&, int, const Fault*, void*) = nullptr;
void* JVM::onstepcontext = nullptr;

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

void JVM::pusher(int howlong, const void* what) {
    const uint8_t* from = static_cast<const uint8_t*>(what);
    for (int i = howlong - 1; i >= 0; --i) {
        if (sp <= 0) throw Fault{Fault::overflow, 0};
        --sp;
        save(sp, 1);
        loadedfile[sp] = from[i];
    }
}

void JVM::poper(int howlong, void* what) {
    uint8_t* to = static_cast<uint8_t*>(what);
    for (int i = 0; i < howlong; ++i) {
        if (sp < 0 || sp >= IMAGESIZE) throw Fault{Fault::underflow, 0};
        to[i] = loadedfile[sp];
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

uint8_t* JVM::at(int address, int howlong) {
    int first = address & 0xFFFF;
    if (first + howlong > IMAGESIZE) throw Fault{Fault::address, first < IMAGESIZE ? IMAGESIZE : first};
    save(first, howlong);
    return loadedfile + first;
}

void divisionbyzero() { throw Fault{Fault::divisionbyzero, 0}; }

void JVM::setinstructions() {
    for (int i = 0; i < 256; ++i) alljobs[i] = opcodegrid[i];
}

void JVM::finalize() {
    delete[] loadedfile;
    loadedfile = nullptr;
    delete[] alljobs;
    alljobs = nullptr;
    if (mystream) std::fclose(mystream);
    mystream = nullptr;
}

void JVM::step() {
    const int16_t oldpc = pc, oldsp = sp, oldwherethemem = wherethemem;
    const uint8_t oldwide = wide;
    const int address = pc;
    const char* mnemonic = "";
    journaled = 0;
    imagecopied = false;
    try {
        uint8_t opcode = whosnext(1);
        mnemonic = opcodes[opcode].report;
        alljobs[opcode](*this);
    } catch (const Fault& f) {
        if (imagecopied) std::memcpy(loadedfile, imagecopy, IMAGESIZE);
        while (journaled > 0) {
            --journaled;
            loadedfile[journal[journaled].address] = journal[journaled].old;
        }
        pc = oldpc;
        sp = oldsp;
        wide = oldwide;
        wherethemem = oldwherethemem;
        reportfault(mnemonic, f);
        drawtable(wherethemem);
        if (onstep) onstep(*this, address, &f, onstepcontext);
        return;
    }
    journaled = 0;
    drawtable(wherethemem);
    if (onstep) onstep(*this, address, nullptr, onstepcontext);
}
