// The machine: registers, the 15000-byte memory image, the byte movers every
// instruction handler uses, the 256-entry handler table and the single step.
//
// Memory image (byte offsets, all values big-endian, most significant byte at
// the lowest address, which on the stack is the top):
//     0 ..  4999  code; pc starts at 0
//  5000 ..  9999  local variables, addressed by byte offset from LOCALBASE
// 10000 .. 14999  constant pool, addressed by byte offset from POOLBASE
//       < 15000   operand stack, growing down; sp is the offset of its top byte
//
// Handler contract: a handler is entered with pc one past its opcode, reads its
// operands with whosnext(1), moves stack bytes with pusher and poper, reaches
// other image bytes only through at(), and ends with exactly one messenger
// report.
//
// Every step is atomic. Any access outside the image, and an integer division
// by zero, throws a Fault out of the handler; step() then puts pc, sp, wide,
// wherethemem and every image byte back as they were and shows the fault in the
// report area instead. Image bytes change only through pusher and through
// pointers handed out by at(), and both record the old bytes so that the step
// can be undone.
#pragma once

#include <cstdint>
#include <cstdio>

constexpr int IMAGESIZE = 15000;
constexpr int LOCALBASE = 5000;
constexpr int POOLBASE = 10000;
constexpr int PATHSIZE = 4096;  // path buffer: up to 4095 characters and a zero

class JVM;
typedef void (*pointofunc)(JVM& myrefrence);

// Why a step was undone.
struct Fault {
    enum Kind { underflow, overflow, pcoutside, address, divisionbyzero } kind;
    int where;  // the first address outside the image, for Kind::address
};

class JVM {
public:
    int16_t sp;
    int16_t pc;
    uint8_t wide;
    int16_t wherethemem;
    FILE* mystream;
    uint8_t* loadedfile;
    pointofunc* alljobs;

    // The whole life of one machine: frame, open (with prompts), load, key loop.
    JVM(char* const path, int& phase);
    // A machine with an all-zero image and a filled table, drawn on nothing
    // yet: for tests, the trace and benchmarks, which then load and step it.
    JVM();
    ~JVM();
    JVM(const JVM&) = delete;
    JVM& operator=(const JVM&) = delete;

    // Byte movers.
    void pusher(int howlong, const void* what);
    void poper(int howlong, void* what);
    uint8_t whosnext(int go);
    static void between(int howlong, const void* fromwhere, void* towhere);
    static void revbetw(int howlong, const void* fromwhere, void* towhere);

    // A pointer to the image bytes address .. address+howlong-1. The address is
    // taken modulo 65536 first (addresses are 16-bit), then the whole range must
    // lie inside the image or the step faults. The bytes may be read and written
    // through the pointer until the handler returns.
    uint8_t* at(int address, int howlong);

    void setinstructions();
    void finalize();

    // Screen routines of the machine (display.cpp).
    void messenger(const char* mycommand, const short* index, const char* message, int size);
    void memmanager();
    void drawtable(int where);

    // One Enter: fetch, run the handler (or undo it and report the fault),
    // redraw the memory panel.
    void step();

    // Called after every step of every machine with the opcode's address and
    // the fault, if any (null when the step succeeded); for the trace. Nothing
    // is called while it is null.
    static void (*onstep)(JVM& machine, int address, const Fault* fault, void* context);
    static void* onstepcontext;

    // What the last messenger call showed: the report of the step just run.
    struct Report {
        const char* mnemonic = "";
        const char* message = "";
        short operands[8] = {};
        int count = 0;
    } lastreport;

    // The byte at an address, or -1 outside the image. Never faults.
    int peek(int address) const {
        return address >= 0 && address < IMAGESIZE && loadedfile ? loadedfile[address] : -1;
    }

    // Load and prepare an image without the driver (tests, trace, benchmarks).
    void loadimage(const uint8_t* image);

    // Undo log of the running step: the old value of every byte it may have
    // written. A step that writes more bytes than the log holds (no handler
    // comes near it) has the whole image copied when the log fills up.
    struct Saved { uint16_t address; uint8_t old; };
    static constexpr int JOURNALSIZE = 256;
    Saved journal[JOURNALSIZE];
    int journaled = 0;
    bool imagecopied = false;
    uint8_t imagecopy[IMAGESIZE];

private:
    void keyloop(char* const path);
    void reportfault(const char* mnemonic, const Fault& f);
    void drawreport(const char* mycommand, const short* index, const char* message, int size,
                    int messagecolor);
    void save(int address, int howlong);
};

// Why the last machine's load failed (empty when it did not): one line for
// standard error once the screen is restored.
extern char loadfailure[PATHSIZE + 128];

// An integer division by zero in a handler: the step is undone and reported.
[[noreturn]] void divisionbyzero();

// Screen routines that are not the machine's (display.cpp).
void preint();
void wherepath(char* const path);
void getint(int& what);
uint8_t sure();
