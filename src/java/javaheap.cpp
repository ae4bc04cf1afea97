// The heap of the Java translation: where objects, arrays and Strings are
// made, and the collector that frees the ones nothing reaches any more.
// docs/java-heap.md has the layout, the roots and the costs.
//
// Conventions. The heap is a sequence of blocks from the heap's start to its
// end (the words HEAPSTARTWORD and HEAPENDWORD, set in the image): each is a
// header word (its bytes, the header's included, and the HEAP* flags of
// javalowering.h) and then the object, whose reference is the header's
// offset + 4. Only the current free chunk, from the heap pointer to the
// limit, is not written as a block; whatever closes the chunk writes its
// header. A free block's bytes after its header are zero, so a new object
// is zero without being cleared. The collector does not move anything: it
// cannot know which of the words it reads are references (a program cannot
// read sp, and the operand stack keeps the callers' frames of recursive
// methods), so it takes every word that is the reference of a block in use
// as one (a bitmap of the blocks' starts, made at each collection, tells
// exactly which are), and keeps what they reach.
#include <algorithm>

#include "javalowering.h"
#include "jvm.h"

namespace javatranslation {

namespace {

constexpr int AREA = POOLBASE - LOCALBASE;
// The collector's variables: the return addresses of its inner pieces
// (each called with jsr from inside it, never from outside), then its words,
// then the bitmap of the blocks' starts, one bit for each 4 heap bytes.
constexpr int RA = 0, MARKRA = 4, SCANRA = 8, DRAINRA = 10, RANGERA = 12, ZERORA = 14;
constexpr int P = 16, E = 20, X = 24, H = 28, COUNT = 32, OVER = 36, S = 40, Q = 44, QE = 48, B = 52, RUN = 56,
              Z = 60, ZE = 64, U = 68, MH = 72, MARKER = 76, T = 80, K = 84, BITMAP = 88;
constexpr int BITMAPBYTES = 320;
constexpr int OBJECTCLASSES = 0x4001;  // the first class's number: a length word is never as large
constexpr uint64_t STACKMARKER = 0x5AFEC0DE0BADF00DULL;  // 2560 bits: a heap of up to 10240 bytes
constexpr int GCBYTES = BITMAP + BITMAPBYTES;

struct Code {
    Translator& t;
    int word(int which) const { return t.heapword(which); }
    void ld(int offset, const std::string& note = "") { t.emitlocal("iload", offset, note); }
    void st(int offset, const std::string& note = "") { t.emitlocal("istore", offset, note); }
    void heap(int which, const std::string& note = "") { ld(word(which), note); }
    void sethere(int which, const std::string& note = "") { st(word(which), note); }
    void op(const std::string& name, const std::string& operand = "", const std::string& note = "") {
        t.emit(name, operand, note);
    }
    void num(int v, const std::string& note = "") { t.pushint(v, note); }
    // The int on top, an offset in the locals area (or past it: the pool
    // area's bytes are reached the same way), as the 2-byte reference and
    // index 0 that the machine's array instructions take.
    void at(const std::string& note = "") {
        op("i2c", "", note);
        op("iconst_0");
        op("i2b");
    }
    void word_(const std::string& note = "") {
        at(note);
        op("iaload");
    }
    void shift(const char* how, int by) {
        num(by);
        op("i2b");
        op(how);
    }
    void inc(int offset, int by) { op(offset > 255 ? "wide iinc" : "iinc", std::to_string(offset) + " " + std::to_string(by)); }
    void label(const std::string& name) { t.placelabel(name); }
    void back(int ra) {
        t.emitlocal("aload", ra, "");
        op("ret");
    }
    // Back from a routine whose return address is the low half of the word
    // at `ra`, `skip` bytes on.
    void returnto(int ra, int skip, const std::string& note) {
        if (skip == 0) {
            t.emitlocal("aload", ra + 2, note);
        } else {
            ld(ra, note);
            num(skip);
            op("iadd");
            op("i2c");
        }
        op("ret");
    }
};

void gcbody(Translator& t, int g);
// The stack it pushes: its return address, its inner calls' (three deep) and
// a few values, and the mark stack's MARKSTACK references.
const Routine COLLECTOR{"the garbage collector", "Rgc", GCBYTES, 16 + 4 * MARKSTACK, gcbody};
void roombody(Translator& t, int w);
const Routine ROOM{"the heap: a free block found", "Rroom", 20, 16, roombody};

// ---- Ralloc: the object's bytes and whether it may hold references.
void allocbody(Translator& t, int v) {
    Code c{t};
    keepreturnaddress(t, v);
    c.st(v + 8, "1: it may hold references");
    c.st(v + 4, "the object's bytes");
    c.ld(v + 4, "the block: a header word and the bytes, rounded up to a multiple of 4");
    c.num(7);
    c.op("iadd");
    c.num(-4);
    c.op("iand");
    c.st(v + 4);
    c.ld(v + 4, "larger than the whole heap: it never fits");
    c.heap(HEAPENDWORD);
    c.heap(HEAPSTARTWORD);
    c.op("isub");
    c.op("if_icmpgt", "Rallocfull");
    c.ld(v + 8, "its header: the block's bytes, and whether it holds references");
    c.op("iconst_0");
    c.op("if_icmpne", "Rallocrefs");
    c.ld(v + 4);
    c.num(HEAPNOREFS);
    c.op("ior");
    c.st(v + 8);
    c.op("goto", "Rallocroom");
    c.label("Rallocrefs");
    c.ld(v + 4);
    c.st(v + 8);
    c.label("Rallocroom");
    c.heap(HEAPPOINTERWORD, "room in the current chunk?");
    c.ld(v + 4);
    c.op("iadd");
    c.heap(HEAPLIMITWORD);
    c.op("if_icmple", "Rallocbump");
    c.ld(v + 4, "no: a free block that has room, after a collection if need be");
    t.callroutine(heaproom());
    c.op("goto", "Rallocfull", "none: OutOfMemoryError");
    c.label("Rallocbump");
    c.heap(HEAPPOINTERWORD, "the header at the heap pointer");
    c.at();
    c.ld(v + 8);
    c.op("iastore");
    c.heap(HEAPPOINTERWORD, "the reference: the bytes after it (zero)");
    c.op("iconst_4");
    c.op("iadd");
    c.heap(HEAPPOINTERWORD, "the heap pointer past the block");
    c.ld(v + 4);
    c.op("iadd");
    c.sethere(HEAPPOINTERWORD);
    c.returnto(v, 3, "back past the goto to the stop");
    c.label("Rallocfull");
    c.returnto(v, 0, "back to the goto to the OutOfMemoryError stop");
}

// ---- Rroom: the bytes the chunk must have.
void roombody(Translator& t, int w) {
    Code c{t};
    const int need = w + 4, collected = w + 8, b = w + 12, h = w + 16;
    keepreturnaddress(t, w);
    c.st(need, "the bytes needed");
    c.op("iconst_0");
    c.st(collected, "no collection yet");
    c.heap(HEAPPOINTERWORD, "what is left of the chunk becomes a free block");
    c.heap(HEAPLIMITWORD);
    c.op("if_icmpge", "Rroomwalk");
    c.heap(HEAPPOINTERWORD);
    c.at();
    c.heap(HEAPLIMITWORD);
    c.heap(HEAPPOINTERWORD);
    c.op("isub");
    c.num(HEAPFREE);
    c.op("ior");
    c.op("iastore", "", "its header");
    c.heap(HEAPLIMITWORD);
    c.sethere(HEAPPOINTERWORD);
    c.label("Rroomwalk");
    c.heap(HEAPLIMITWORD, "the blocks after the chunk, one by one");
    c.st(b);
    c.label("Rroomnext");
    c.ld(b);
    c.heap(HEAPENDWORD);
    c.op("if_icmpge", "Rroomend", "the heap's end");
    c.ld(b, "its header");
    c.word_();
    c.st(h);
    c.ld(h, "a free block (not the pool's)?");
    c.num(HEAPPINNED);
    c.op("iand");
    c.num(HEAPFREE);
    c.op("if_icmpne", "Rroomskip");
    c.ld(h, "large enough?");
    c.num(HEAPSIZEMASK);
    c.op("iand");
    c.ld(need);
    c.op("if_icmplt", "Rroomskip");
    c.ld(b, "the new chunk: the whole free block");
    c.sethere(HEAPPOINTERWORD);
    c.ld(b);
    c.ld(h);
    c.num(HEAPSIZEMASK);
    c.op("iand");
    c.op("iadd");
    c.sethere(HEAPLIMITWORD);
    c.returnto(w, 3, "back: there is room");
    c.label("Rroomskip");
    c.ld(b, "the next block");
    c.ld(h);
    c.num(HEAPSIZEMASK);
    c.op("iand");
    c.op("iadd");
    c.st(b);
    c.op("goto", "Rroomnext");
    c.label("Rroomend");
    c.ld(collected, "collected already: the heap is full");
    c.op("iconst_0");
    c.op("if_icmpne", "Rroomfull");
    c.op("iconst_1");
    c.st(collected);
    t.callroutine(COLLECTOR);
    c.heap(HEAPSTARTWORD, "then every free block from the heap's start");
    c.op("dup");
    c.sethere(HEAPPOINTERWORD);
    c.sethere(HEAPLIMITWORD);
    c.op("goto", "Rroomwalk");
    c.label("Rroomfull");
    c.returnto(w, 0, "back: no room, OutOfMemoryError");
}

// ---- Rgc: the collection.
void gcbody(Translator& t, int g) {
    Code c{t};
    t.emitlocal("astore", g + RA, "the return address");

    // The bitmap cleared: one word for each 128 heap bytes.
    c.num(g + BITMAP, "the bitmap of the blocks' starts cleared");
    c.st(g + Z);
    c.heap(HEAPENDWORD);
    c.heap(HEAPSTARTWORD);
    c.op("isub");
    c.num(127);
    c.op("iadd");
    c.shift("ishr", 7);
    c.shift("ishl", 2);
    c.num(g + BITMAP);
    c.op("iadd");
    c.st(g + ZE);
    c.op("jsr", "Rgczero");

    // Each block in use gets its bit.
    c.heap(HEAPSTARTWORD, "each block in use gets its bit");
    c.st(g + B);
    c.label("Rgcbits");
    c.ld(g + B);
    c.heap(HEAPENDWORD);
    c.op("if_icmpge", "Rgcroots");
    c.ld(g + B);
    c.word_();
    c.st(g + H);
    c.ld(g + H, "free blocks and the pool's get none");
    c.num(HEAPFREE);
    c.op("iand");
    c.op("iconst_0");
    c.op("if_icmpne", "Rgcbitsnext");
    c.ld(g + B, "u = (block - heap start) / 4");
    c.heap(HEAPSTARTWORD);
    c.op("isub");
    c.shift("ishr", 2);
    c.st(g + U);
    c.num(g + BITMAP, "bit u % 32 of word u / 32");
    c.ld(g + U);
    c.shift("ishr", 5);
    c.shift("ishl", 2);
    c.op("iadd");
    c.st(g + Z);
    c.ld(g + Z);
    c.at();
    c.ld(g + Z);
    c.word_();
    c.op("iconst_1");
    c.ld(g + U);
    c.num(31);
    c.op("iand");
    c.op("i2b");
    c.op("ishl");
    c.op("ior");
    c.op("iastore");
    c.label("Rgcbitsnext");
    c.ld(g + B);
    c.ld(g + H);
    c.num(HEAPSIZEMASK);
    c.op("iand");
    c.op("iadd");
    c.st(g + B);
    c.op("goto", "Rgcbits");

    // The roots: every 2-byte-aligned word of the locals area but the
    // collector's own, and of the stack's room up to the top of memory.
    c.label("Rgcroots");
    c.op("iconst_0", "", "the roots: the locals area up to the heap, but what the table says is dead");
    c.op("dup");
    c.st(g + COUNT);
    c.st(g + OVER);
    c.op("iconst_0");
    c.st(g + P);
    t.emit("sipush", "0", "the table's first entry");
    t.lastline().heaptable = 1;
    c.st(g + T);
    c.label("Rgcentry");
    c.ld(g + T, "an entry: the words before it are roots");
    c.word_();
    c.op("dup");
    c.st(g + E);
    c.op("iconst_m1");
    c.op("if_icmpeq", "Rgclast", "the table's end");
    c.op("jsr", "Rgcrange");
    c.ld(g + T, "its word: -1, always dead");
    c.num(8);
    c.op("iadd");
    c.word_();
    c.op("dup");
    c.st(g + U);
    c.op("iconst_0");
    c.op("if_icmplt", "Rgcskip");
    c.ld(g + U, "a method's return address: 0 when it is not active");
    c.at();
    c.op("caload");
    c.op("iconst_0");
    c.op("i2c");
    c.op("iconst_0");
    c.op("if_icmpeq", "Rgcskip");
    c.ld(g + T, "active: its block's words are roots");
    c.op("iconst_4");
    c.op("iadd");
    c.word_();
    c.st(g + E);
    c.op("jsr", "Rgcrange");
    c.label("Rgcskip");
    c.ld(g + T, "the scan goes on after it");
    c.op("iconst_4");
    c.op("iadd");
    c.word_();
    c.st(g + P);
    c.inc(g + T, 12);
    c.op("goto", "Rgcentry");
    c.label("Rgclast");
    c.heap(HEAPSTARTWORD, "the rest, up to the heap");
    c.st(g + E);
    c.op("jsr", "Rgcrange");
    // The operand stack: a marker pushed here lies at sp, which no
    // instruction reads. It is found from the stack's lowest byte up: what
    // lies below it is dead and is zeroed (so that a stale reference keeps
    // nothing, and no copy of the marker survives to be found first), and
    // the words above it are the roots. A program's own long that equals
    // the marker can only be found below it: then the scan starts lower,
    // which keeps more but misses nothing.
    t.emitconstant(STACKMARKER, 8, "the collector's stack marker", "the marker, at sp");
    c.heap(STACKLOWWORD, "found from the stack's lowest byte up");
    c.st(g + P);
    c.label("Rgcfind");
    c.ld(g + P, "(past the top: not found, below)");
    c.num(AREA - 7);
    c.op("if_icmpge", "Rgclost");
    c.ld(g + P);
    c.at();
    c.op("laload");
    t.emitconstant(STACKMARKER, 8, "the collector's stack marker", "");
    c.op("lcmp");
    c.op("ifeq", "Rgcfound");
    c.inc(g + P, 2);
    c.op("goto", "Rgcfind");
    c.label("Rgclost");
    c.op("iconst_m1", "", "a marker at an odd address: the whole stack's room is roots, nothing zeroed");
    c.st(g + MARKER);
    c.heap(STACKLOWWORD);
    c.num(8);
    c.op("isub");
    c.st(g + P);
    c.op("goto", "Rgcabove");
    c.label("Rgcfound");
    c.heap(STACKLOWWORD, "the dead bytes below it zeroed");
    c.st(g + Z);
    c.ld(g + P);
    c.op("dup");
    c.st(g + MARKER);
    c.st(g + ZE);
    c.op("jsr", "Rgczero");
    c.label("Rgcabove");
    c.ld(g + P, "the roots: every word above the marker");
    c.num(8);
    c.op("iadd");
    c.st(g + P);
    c.num(AREA - 3);
    c.st(g + E);
    c.op("jsr", "Rgcrange");

    // A mark stack that overflowed left marked objects unscanned: every
    // marked object that may hold references is scanned again, until a
    // pass ends without an overflow.
    c.label("Rgcrescan");
    c.ld(g + OVER, "an overflow of the mark stack: scan the marked blocks again");
    c.op("iconst_0");
    c.op("if_icmpeq", "Rgcsweep");
    c.op("iconst_0");
    c.st(g + OVER);
    c.heap(HEAPSTARTWORD);
    c.st(g + B);
    c.label("Rgcrescanblock");
    c.ld(g + B);
    c.heap(HEAPENDWORD);
    c.op("if_icmpge", "Rgcrescan");
    c.ld(g + B);
    c.word_();
    c.st(g + H);
    c.ld(g + H, "marked, in use, may hold references");
    c.num(HEAPFREE | HEAPNOREFS | HEAPMARK);
    c.op("iand");
    c.num(HEAPMARK);
    c.op("if_icmpne", "Rgcrescannext");
    c.ld(g + B);
    c.op("iconst_4");
    c.op("iadd");
    c.st(g + S);
    c.op("jsr", "Rgcscan");
    c.op("jsr", "Rgcdrain");
    c.label("Rgcrescannext");
    c.ld(g + B);
    c.ld(g + H);
    c.num(HEAPSIZEMASK);
    c.op("iand");
    c.op("iadd");
    c.st(g + B);
    c.op("goto", "Rgcrescanblock");

    // The sweep: every unmarked block freed, its bytes zeroed, each run of
    // free blocks joined into one; the marks cleared.
    c.label("Rgcsweep");
    c.heap(HEAPSTARTWORD, "the sweep, block by block");
    c.st(g + B);
    c.op("iconst_m1", "", "no run of free blocks yet");
    c.st(g + RUN);
    c.label("Rgcsweepblock");
    c.ld(g + B);
    c.heap(HEAPENDWORD);
    c.op("if_icmpge", "Rgcsweepend");
    c.ld(g + B);
    c.word_();
    c.st(g + H);
    c.ld(g + H, "its bytes");
    c.num(HEAPSIZEMASK);
    c.op("iand");
    c.st(g + U);
    c.ld(g + H, "the pool's: kept");
    c.num(HEAPPINNED);
    c.op("iand");
    c.num(HEAPPINNED);
    c.op("if_icmpeq", "Rgclive");
    c.ld(g + H, "free already");
    c.num(HEAPFREE);
    c.op("iand");
    c.op("iconst_0");
    c.op("if_icmpne", "Rgcfree");
    c.ld(g + H, "unmarked: nothing reaches it");
    c.op("iconst_1");
    c.op("iand");
    c.op("iconst_0");
    c.op("if_icmpeq", "Rgcdead");
    c.ld(g + B, "marked: kept, its mark cleared");
    c.at();
    c.ld(g + H);
    c.op("iconst_1");
    c.op("ixor");
    c.op("iastore");
    c.label("Rgclive");
    c.ld(g + RUN, "a run of free blocks before it ends here");
    c.op("iconst_0");
    c.op("if_icmplt", "Rgcnext");
    c.op("jsr", "Rgcclose");
    c.op("goto", "Rgcnext");
    c.label("Rgcdead");
    c.ld(g + B, "its bytes after the header zeroed");
    c.op("iconst_4");
    c.op("iadd");
    c.st(g + Z);
    c.ld(g + B);
    c.ld(g + U);
    c.op("iadd");
    c.st(g + ZE);
    c.op("jsr", "Rgczero");
    c.label("Rgcfree");
    c.ld(g + RUN, "the first free block of a run, or joined to the run");
    c.op("iconst_0");
    c.op("if_icmpge", "Rgcjoin");
    c.ld(g + B);
    c.st(g + RUN);
    c.op("goto", "Rgcnext");
    c.label("Rgcjoin");
    c.ld(g + B, "its header is zero: within the run.s bytes");
    c.at();
    c.op("iconst_0");
    c.op("iastore");
    c.label("Rgcnext");
    c.ld(g + B);
    c.ld(g + U);
    c.op("iadd");
    c.st(g + B);
    c.op("goto", "Rgcsweepblock");
    c.label("Rgcsweepend");
    c.ld(g + RUN, "a run at the heap's end");
    c.op("iconst_0");
    c.op("if_icmplt", "Rgcdone");
    c.op("jsr", "Rgcclose");
    c.label("Rgcdone");
    c.ld(g + MARKER, "the marker overwritten, so that it is not found again, and dropped");
    c.op("iconst_0");
    c.op("if_icmplt", "Rgcdrop");
    c.ld(g + MARKER);
    c.at();
    t.emit("lconst_0");
    c.op("lastore");
    c.label("Rgcdrop");
    c.op("pop2");
    c.op("pop2");
    t.emitlocal("aload", g + RA, "the collection is over");
    c.op("ret");

    // ---- the pieces, each called with jsr from the code above.

    // The run of free blocks from RUN to B becomes one free block.
    c.label("Rgcclose");
    t.emitlocal("astore", g + ZERORA + 0, "");  // never active with Rgczero
    c.ld(g + RUN, "the run's header: its bytes, free");
    c.at();
    c.ld(g + B);
    c.ld(g + RUN);
    c.op("isub");
    c.num(HEAPFREE);
    c.op("ior");
    c.op("iastore");
    c.op("iconst_m1");
    c.st(g + RUN);
    c.back(g + ZERORA);

    // Zero words from Z to ZE.
    c.label("Rgczero");
    t.emitlocal("astore", g + ZERORA, "");
    c.label("Rgczeroword");
    c.ld(g + Z);
    c.ld(g + ZE);
    c.op("if_icmpge", "Rgczerodone");
    c.ld(g + Z);
    c.at();
    c.op("iconst_0");
    c.op("iastore");
    c.inc(g + Z, 4);
    c.op("goto", "Rgczeroword");
    c.label("Rgczerodone");
    c.back(g + ZERORA);

    // Every 2-byte-aligned word from P up to E taken as a root.
    c.label("Rgcrange");
    t.emitlocal("astore", g + RANGERA, "");
    c.label("Rgcrangeword");
    c.ld(g + P);
    c.ld(g + E);
    c.op("if_icmpge", "Rgcrangedone");
    c.ld(g + P);
    c.word_();
    c.op("dup");
    c.st(g + X);
    c.heap(HEAPSTARTWORD, "below the heap: no reference");
    c.op("if_icmple", "Rgcrangenext");
    c.op("jsr", "Rgcmark");
    c.op("jsr", "Rgcdrain");
    c.label("Rgcrangenext");
    c.inc(g + P, 2);
    c.op("goto", "Rgcrangeword");
    c.label("Rgcrangedone");
    c.back(g + RANGERA);

    // X marked when it is the reference of a block in use that is not
    // marked yet; one that may hold references is pushed onto the mark
    // stack (the operand stack, COUNT deep), or, when that is full, left
    // for a rescan (OVER).
    c.label("Rgcmark");
    t.emitlocal("astore", g + MARKRA, "");
    c.ld(g + X, "inside the heap?");
    c.heap(HEAPENDWORD);
    c.op("if_icmpge", "Rgcno");
    c.ld(g + X, "a multiple of 4?");
    c.op("iconst_3");
    c.op("iand");
    c.op("iconst_0");
    c.op("if_icmpne", "Rgcno");
    c.ld(g + X, "the start of a block in use: its bit");
    c.heap(HEAPSTARTWORD);
    c.op("isub");
    c.op("iconst_4");
    c.op("isub");
    c.shift("ishr", 2);
    c.st(g + U);
    c.num(g + BITMAP);
    c.ld(g + U);
    c.shift("ishr", 5);
    c.shift("ishl", 2);
    c.op("iadd");
    c.word_();
    c.ld(g + U);
    c.num(31);
    c.op("iand");
    c.op("i2b");
    c.op("ishr");
    c.op("iconst_1");
    c.op("iand");
    c.op("iconst_0");
    c.op("if_icmpeq", "Rgcno");
    c.ld(g + X, "its header");
    c.op("iconst_4");
    c.op("isub");
    c.word_();
    c.st(g + MH);
    c.ld(g + MH, "marked already?");
    c.op("iconst_1");
    c.op("iand");
    c.op("iconst_0");
    c.op("if_icmpne", "Rgcno");
    c.ld(g + X, "marked");
    c.op("iconst_4");
    c.op("isub");
    c.at();
    c.ld(g + MH);
    c.op("iconst_1");
    c.op("ior");
    c.op("iastore");
    c.ld(g + MH, "no references in it: done");
    c.op("iconst_2");
    c.op("iand");
    c.op("iconst_0");
    c.op("if_icmpne", "Rgcno");
    c.ld(g + COUNT, "the mark stack full?");
    c.num(MARKSTACK);
    c.op("if_icmplt", "Rgcpush");
    c.op("iconst_1");
    c.st(g + OVER, "then it is scanned in a rescan");
    c.op("goto", "Rgcno");
    c.label("Rgcpush");
    c.inc(g + COUNT, 1);
    c.ld(g + X, "onto the mark stack");
    c.label("Rgcno");
    c.back(g + MARKRA);

    // The mark stack emptied: each object on it scanned.
    c.label("Rgcdrain");
    t.emitlocal("astore", g + DRAINRA, "");
    c.label("Rgcdrainone");
    c.ld(g + COUNT);
    c.op("iconst_0");
    c.op("if_icmpeq", "Rgcdraindone");
    c.st(g + S, "the top of the mark stack");
    c.inc(g + COUNT, -1);
    c.op("jsr", "Rgcscan");
    c.op("goto", "Rgcdrainone");
    c.label("Rgcdraindone");
    c.back(g + DRAINRA);

    // The references in the object S marked as X: of an instance (its first
    // word a class's number), the words its class's entry in the table of
    // reference fields names; of an array of references, every element.
    c.label("Rgcscan");
    t.emitlocal("astore", g + SCANRA, "");
    c.ld(g + S, "after its first word");
    c.op("iconst_4");
    c.op("iadd");
    c.st(g + Q);
    c.op("iconst_m1", "", "an array: every element");
    c.st(g + K);
    c.ld(g + S);
    c.word_();
    c.op("dup");
    c.st(g + U);
    c.num(OBJECTCLASSES, "a class's number?");
    c.op("if_icmplt", "Rgcscanend");
    t.emit("sipush", "0", "an instance: its class's reference fields");
    t.lastline().heaptable = 2;
    c.ld(g + U);
    c.num(OBJECTCLASSES);
    c.op("isub");
    c.shift("ishl", 2);
    c.op("iadd");
    c.word_();
    c.op("iconst_1");
    c.op("i2b");
    c.op("ishr", "", "bit j for word j: from word 1");
    c.st(g + K);
    c.label("Rgcscanend");
    c.ld(g + S, "its end: the header's offset + its bytes");
    c.op("iconst_4");
    c.op("isub");
    c.op("dup");
    c.word_();
    c.num(HEAPSIZEMASK);
    c.op("iand");
    c.op("iadd");
    c.st(g + QE);
    c.label("Rgcscanword");
    c.ld(g + Q);
    c.ld(g + QE);
    c.op("if_icmpge", "Rgcscandone");
    c.ld(g + K, "a reference field?");
    c.op("iconst_1");
    c.op("iand");
    c.op("iconst_0");
    c.op("if_icmpeq", "Rgcscannext");
    c.ld(g + Q);
    c.word_();
    c.op("dup");
    c.st(g + X);
    c.heap(HEAPSTARTWORD);
    c.op("if_icmple", "Rgcscannext");
    c.op("jsr", "Rgcmark");
    c.label("Rgcscannext");
    c.ld(g + K, "the next word's bit (bit 31 stays: every word after)");
    c.op("iconst_1");
    c.op("i2b");
    c.op("ishr");
    c.st(g + K);
    c.inc(g + Q, 4);
    c.op("goto", "Rgcscanword");
    c.label("Rgcscandone");
    c.back(g + SCANRA);
}

const Routine ALLOC{"the heap: a new block", "Ralloc", 12, 16, allocbody};

}  // namespace

const Routine& allocator() { return ALLOC; }
const Routine& heaproom() { return ROOM; }

void Translator::allocate(const std::string& l, int bytes, bool references, const std::string& full,
                          const std::string& note) {
    Code c{*this};
    const int block = (bytes + 4 + 3) & ~3;
    const int header = block | (references ? 0 : HEAPNOREFS);
    c.heap(HEAPPOINTERWORD, note);
    c.op("dup");
    c.num(block, "a header word and " + std::to_string(bytes) + " bytes");
    c.op("iadd");
    c.op("dup");
    c.heap(HEAPLIMITWORD);
    c.op("if_icmpgt", l + "alloc", "past the chunk: the allocator finds room");
    c.sethere(HEAPPOINTERWORD, "the heap pointer past the block");
    c.op("dup", "", "its header");
    c.at();
    c.num(header);
    c.op("iastore");
    c.op("iconst_4", "", "the reference: the bytes after the header (zero)");
    c.op("iadd");
    c.op("goto", l + "allocated");
    c.label(l + "alloc");
    c.op("pop2");
    c.op("pop2");
    c.num(bytes);
    c.num(references ? 1 : 0);
    callroutine(ALLOC);
    c.op("goto", full, "no room even after a collection: OutOfMemoryError");
    c.label(l + "allocated");
}

std::vector<std::array<int, 3>> Translator::heaptable() const {
    std::vector<std::array<int, 3>> dead;
    if (calls) {
        dead.push_back({0, STAGEOFFSET + stagebytes, -1});
        for (const Plan& p : plans) {
            const int ra = p.base + 4 * p.m->maxlocals + 4;
            dead.push_back({p.base, ra + 2, ra});
        }
    }
    // A routine that cannot reach Rroom is never active in a collection.
    std::vector<const Routine*> allocating = {&heaproom()};
    for (bool more = true; more;) {
        more = false;
        for (const PlacedRoutine& r : placed)
            if (std::find(allocating.begin(), allocating.end(), r.r) == allocating.end())
                for (const Routine* callee : r.calls)
                    if (std::find(allocating.begin(), allocating.end(), callee) != allocating.end()) {
                        allocating.push_back(r.r);
                        more = true;
                        break;
                    }
    }
    for (const PlacedRoutine& r : placed)
        if (r.r->localbytes && std::find(allocating.begin(), allocating.end(), r.r) == allocating.end())
            dead.push_back({r.locals, r.locals + r.r->localbytes, -1});
    for (const Dispatch& d : dispatches) {
        int slots = 1;
        for (const Param& p : d.params) slots = p.slot + (p.type == 'J' || p.type == 'D' ? 2 : 1);
        dead.push_back({d.block, d.block + 8 + 4 * (slots - 1), -1});
    }
    std::sort(dead.begin(), dead.end());
    dead.push_back({-1, -1, -1});
    return dead;
}

// Each return of a method that cannot recurse (a recursive one puts back the
// word its entry found, 0 for the outermost) clears its return address, so
// that the word says whether the method is active.
void Translator::clearreturns() {
    if (!heapused) return;
    std::vector<OutputLine> lines;
    lines.reserve(out.size());
    int added = 0;
    const int routinesbefore = routinesat;
    for (size_t i = 0; i < out.size(); ++i) {
        if (int(i) == routinesbefore) routinesat = routinesbefore + added;
        lines.push_back(out[i]);
        if (out[i].clearsreturn < 0) continue;
        OutputLine clear = out[i];
        clear.text = "aconst_null";
        clear.operand.clear();
        clear.note = "its return address cleared: the method is not active";
        clear.size = 1;
        clear.clearsreturn = -1;
        lines.push_back(clear);
        const int ra = out[i].clearsreturn;
        clear.text = ra > 255 ? "wide astore" : "astore";
        clear.operand = std::to_string(ra);
        clear.note.clear();
        clear.size = ra > 255 ? 4 : 2;
        lines.push_back(clear);
        added += 2;
    }
    out = std::move(lines);
}

std::vector<uint32_t> Translator::referencefields() const {
    std::vector<uint32_t> masks;
    for (const ClassInfo& c : classes) {
        uint32_t mask = 0;
        for (const FieldSlot& f : c.fields)
            if (!f.descriptor.empty() && (f.descriptor[0] == 'L' || f.descriptor[0] == '['))
                mask |= f.offset / 4 >= 31 ? 0x80000000u : 1u << (f.offset / 4);
        masks.push_back(mask);
    }
    return masks;
}

bool Translator::recursion() const {
    for (const Plan& p : plans)
        if (p.recursive) return true;
    return false;
}

}  // namespace javatranslation
