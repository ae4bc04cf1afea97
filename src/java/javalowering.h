// Inside the Java translation (javatranslate.h): the translator's state, the
// table of the class file's opcodes (javatable.cpp) and the functions that
// lower one Java instruction into machine instructions (javalower.cpp).
//
// Conventions: a Java opcode's row is the one place that says how long the
// instruction is, where it may go next and which function lowers it; a new
// Java construct is a row (or a changed row) and its lowering function. A
// lowering function appends output lines through the Translator's emit
// helpers, which count the code as it grows, and refuses what this machine
// cannot mean the same way by throwing a Refusal (Translator::refuse), which
// becomes the translation's error. Every read of the bytecode is inside the
// instruction, which decoding has checked lies inside the code.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classfile.h"
#include "debuginfo.h"
#include "javatranslate.h"
#include "jvm.h"

namespace javatranslation {

struct Refusal {
    std::string text;
    bool unsupported = false;  // a Java construct this translation does not take (not a malformed class)
};

// Where the program stops as a Java exception would: the class, the message
// (none: Java's null message) and the image addresses of the 4-byte ints that
// stand for the message's %d, read when the program stops there.
struct Stop {
    std::string classname;
    std::optional<std::string> message;
    std::vector<int> values;
};

// One line of the translation as it is written out.
struct OutputLine {
    // org: the code goes on at `address` (a program whose code passes the
    // code area continues in the free space of another area)
    enum Kind { blank, comment, label, instruction, org } kind;
    std::string text;     // comment text, label name or mnemonic (with "wide " in front)
    std::string operand;  // an instruction's operand(s)
    std::string note;     // a comment beside the instruction
    int size = 0;
    int poolconstant = -1;  // ldc whose index comes from the pool layout
    char pushes = 0;        // a Java ldc's: the type of its constant (I J F D), for the debug map
    bool print = false;
    PrintSite site{};
    // For the debug map: the Java instruction it comes from (-1: none), the
    // name of the added code it belongs to, whether it is an integer
    // division that stops as Java's ArithmeticException, and its address.
    int javapc = -1;
    const char* added = nullptr;
    DebugInfo::AddedKind addedkind = DebugInfo::AddedKind::inline_;
    bool divides = false;
    bool overflows = false;  // stops as Java's StackOverflowError
    int stops = -1;          // stops as the exception Translator::stops[stops] (see Stop)
    bool guardlimit = false; // its operand is the depth guard's limit, set once the pool is laid out
    int stringref = -1;      // its operand is the reference of string constant n, set once the pool is laid out
    bool inputref = false;   // its operand is the reference of the program's input, set once the pool is laid out
    int clearsreturn = -1;   // a method's return: the load of its return address at this offset, which a
                             // program with a heap clears after it (see Translator::heapused)
    int heaptable = 0;       // its operand is the reference of the collector's table of the locals (1) or of the
                             // classes' reference fields (2), set once the pool is laid out
    int method = 0;          // the plan it belongs to
    int address = 0;
};

// A constant of the pool area.
struct PoolConstant {
    uint64_t bits;
    int size;  // 4 or 8
    std::string note;
    int offset = 0;  // from POOLBASE, once laid out
};

struct Param {
    char type;  // I J F D C S B Z, or L for any reference
    int slot;
};

// One Java instruction as a lowering function sees it. A widened one (after
// wide) is lowered by the row of the instruction wide precedes.
struct JavaInstruction {
    int pc;           // of the instruction (of the wide for a widened one)
    int op;           // its opcode (the widened one's, after wide)
    const char* name; // its javap mnemonic
    bool widened;
    int index;        // the local index of a load, store, iinc or ret (1 or 2 bytes)
    int constant;     // iinc's constant (1 or 2 bytes)
};

class Translator;
using Lowering = void (*)(Translator&, const JavaInstruction&);

// A routine of the translation's own: code that the program calls with jsr
// where a Java operation has no short form on this machine (Math.sqrt, a
// string's equals). It is placed once, after the methods, when some
// instruction calls it (Translator::callroutine). On entry the stack holds its
// arguments and the 2-byte return address; it returns with ret, its results
// in place of the arguments. Its own variables are a block of the locals
// area of `localbytes` bytes that nothing else uses, so a routine may call
// another routine but never itself, and it holds no frame across a call of a
// method. `stackbytes` is the most it pushes beyond its arguments, its
// return address included, and what the routines it calls push: the stack
// the program may use is reserved for it.
struct Routine {
    const char* name;   // as the map and the comments name it ("Math.sqrt")
    const char* label;  // its label in the translation ("Rsqrt")
    int localbytes;
    int stackbytes;
    void (*body)(Translator&, int locals);  // emits it; its variables from offset `locals`
};

// How long a Java instruction is: fixed operand bytes, or a rule of its own.
enum class JavaLength : uint8_t { fixed, tableswitch, lookupswitch, wide };

// Where an instruction goes next: on (falls through), a branch with a 2- or
// 4-byte offset that also falls through, a jump with such an offset that
// does not, a switch (its targets in its table), or a stop (returns, athrow).
enum class Flow : uint8_t { on, branch, branchfar, jump, jumpfar, switches, stop };

struct JavaOpcode {
    const char* name;    // javap's mnemonic
    JavaLength length;
    int operands;        // operand bytes after the opcode, for a fixed length
    Flow flow;
    bool widens;         // wide may come before it
    Lowering lower;
};

// Rows 0x00 to 0xCA, in order: every opcode javac may write, and the reserved
// breakpoint opcode; bytes above are no instruction.
constexpr int JAVAOPCODES = 0xCB;
// The class file's integer divisions and remainders, which Java's
// ArithmeticException stops at a zero divisor.
constexpr int JAVA_INVOKESTATIC = 0xB8;
constexpr int JAVA_ALOAD = 0x19, JAVA_ALOAD_0 = 0x2A, JAVA_ASTORE = 0x3A, JAVA_ASTORE_0 = 0x4B;
constexpr int JAVA_IF_ACMPEQ = 0xA5, JAVA_IFNULL = 0xC6;
constexpr int JAVA_IDIV = 0x6C, JAVA_LDIV = 0x6D, JAVA_IREM = 0x70, JAVA_LREM = 0x71;
constexpr int JAVA_IALOAD = 0x2E, JAVA_SALOAD = 0x35, JAVA_IASTORE = 0x4F, JAVA_SASTORE = 0x56;
constexpr int JAVA_F2I = 0x8B, JAVA_D2I = 0x8E;
constexpr int JAVA_NEWARRAY = 0xBC, JAVA_ARRAYLENGTH = 0xBE, JAVA_MULTIANEWARRAY = 0xC5;
extern const JavaOpcode javaopcodes[JAVAOPCODES];

// Text from a class file or a source file, made safe for a one-line comment
// or message (see javatranslate.cpp).
std::string quotable(std::string_view s, size_t limit = 200);
std::string hex(uint64_t v, int digits);
std::string floattext(float f);
std::string doubletext(double d);
// UTF-16 units as UTF-8 text (javastrings.cpp); a lone surrogate is '?'.
std::string stringtext(const std::vector<uint16_t>& units);

class Translator {
public:
    Translator(const classfile::ClassFile& cf, const classfile::Method& m, const JavaOptions& options);
    JavaTranslation run();

    // The class of the method being translated: a copy of its ClassFile
    // (views into the class's bytes), made again only when the class changes.
    classfile::ClassFile currentclass;
    const classfile::ClassFile& cf;
    const classfile::Method* m;  // the method being translated
    std::span<const uint8_t> code;

    // With calls, every static method reachable from the entry is translated,
    // each at its own label with its own block of locals (docs/java-calls.md).
    struct Plan {
        const classfile::Method* m;
        std::vector<Param> params;
        char result = 'V';
        int base = 0;            // its block's offset in the locals area
        bool recursive = false;  // on a cycle of the call graph
        int cost = 0;            // stack bytes one recursive activation is counted as
        std::string prefix;      // of its labels
        int cls = 0;             // its class (Translator::classes)
    };
    bool calls = false;       // several methods, or one that calls itself
    std::vector<Plan> plans;  // the entry first
    int current = 0;          // the plan being translated
    int base = 0;             // the current method's block
    std::string prefix;       // the current method's labels
    // The plan of a static method of this class, or null.
    const Plan* planof(std::string_view name, std::string_view descriptor) const;
    int returnaddressoffset() const { return base + 4 * m->maxlocals + 4; }
    // Offsets of the translation's own shared variables, with calls.
    static constexpr int DEPTHOFFSET = 0, TEMPRAOFFSET = 4, STAGEOFFSET = 8;
    int stagebytes = 8;
    void plancalls();
    void select(int i);
    void translatecalls();
    void callprologue();
    void callreturn(char kind, const std::string& note);
    // At a recursive method's overflow label, while a handler covers some
    // call being made: the call undone and a StackOverflowError thrown to
    // the caller (javaexceptions.cpp).
    void overflowthrow();

    // What the translation of the previous instruction leaves known.
    int prevop = -1;
    std::optional<int64_t> prevconst;  // it pushed this int constant
    bool prevpushedout = false;        // it was the getstatic of System.out
    int pendingprints = 0;             // getstatics of System.out not yet matched by their print
    std::optional<std::vector<uint16_t>> pendingstring;  // a string constant its print prints

    // What the instruction being lowered leaves known (set by its lowering).
    std::optional<int64_t> pushedconst;
    bool pushedout = false;

    std::vector<int> length;  // of the instruction that starts at each pc; 0 elsewhere
    std::set<int> targets;    // branch and switch targets
    int scratchoffset = 0;    // the local offset of the translation's own 4-byte variable

    // ---- messages
    [[noreturn]] void refuse(int pc, const std::string& instruction, const std::string& what) const;
    [[noreturn]] void malformed(int pc, const std::string& why) const;
    [[noreturn]] void fail(const std::string& why) const;

    // ---- reading the bytecode
    int u1(int at) const { return code[at]; }
    int s1(int at) const { return int8_t(code[at]); }
    int u2(int at) const { return code[at] << 8 | code[at + 1]; }
    int s2(int at) const { return int16_t(u2(at)); }
    int32_t s4(int at) const {
        return int32_t(uint32_t(code[at]) << 24 | uint32_t(code[at + 1]) << 16 | uint32_t(code[at + 2]) << 8 |
                       code[at + 3]);
    }
    std::string javaname(int op) const;

    // ---- emitting
    void emit(const std::string& name, const std::string& operand = "", const std::string& note = "");
    void emitlocal(const std::string& name, int offset, const std::string& note);
    void emitconstant(uint64_t bits, int size, const std::string& constnote, const std::string& note);
    void emitprint(char kind, int half, bool newline, const std::string& note);
    // The newline of println() or println(""): a nop whose print site prints it.
    void emitnewline(const std::string& note);

    // What emit marks the instructions with: the Java instruction being
    // lowered, and the added code being emitted (null: the Java
    // instruction's own). An Adding names the code emitted while it lives.
    int emittingpc = -1;
    const char* adding = nullptr;
    DebugInfo::AddedKind addingkind = DebugInfo::AddedKind::inline_;
    struct Adding {
        Translator& t;
        const char* before;
        DebugInfo::AddedKind beforekind;
        Adding(Translator& t, const char* name, DebugInfo::AddedKind kind = DebugInfo::AddedKind::inline_)
            : t(t), before(t.adding), beforekind(t.addingkind) {
            t.adding = name;
            t.addingkind = kind;
        }
        ~Adding() {
            t.adding = before;
            t.addingkind = beforekind;
        }
        Adding(const Adding&) = delete;
        Adding& operator=(const Adding&) = delete;
    };
    void comment(std::string text);
    // A label of the translation's own code here (inline code names its
    // labels after the Java instruction's, a routine after its own label).
    void placelabel(const std::string& name);
    // The instruction that pushes a 4-byte int (this machine's bipush pushes 2).
    void pushint(int64_t v, const std::string& note);
    std::string label(int pc) const { return prefix + "L" + std::to_string(pc); }
    // A local variable's offset, checked against the method's own slots.
    int local(int slot, int width) const;

    // ---- routines (see Routine)
    // Emits the jsr of the routine, which is placed after the methods.
    void callroutine(const Routine& r, const std::string& note = "");
    // The end of the locals the methods and the calls take: what lies beyond
    // in the locals area is free for the routines' variables and after them
    // for the translation's other own memory (localsend grows as routines
    // are placed).
    int localsend = 0;
    // The most the routines used push (see Routine::stackbytes).
    int routinestack = 0;
    // The routine being placed (its body may be one of several alike).
    const Routine* placing = nullptr;
    // The last instruction emitted (there is one).
    OutputLine& lastline() { return out.back(); }

    // ---- where the code goes (javatranslate.cpp: layoutcode). Code that
    // fits the code area (0 to 4999) is all there. More continues in the
    // pool area's free space, after the constants, strings and input and
    // above the stack's reserve, then in the locals area's, after every
    // variable and before the heap (localsend moves past it); a program
    // without a heap uses the locals area's first. These are the
    // bytes the code takes outside the code area, as offsets from POOLBASE
    // and from LOCALBASE; an empty range (last < first) when none.
    struct CodePlaces {
        int total = 0;                 // the code's bytes, wherever they lie
        DebugInfo::Range pool{0, -1};  // offsets from POOLBASE
        DebugInfo::Range locals{0, -1};  // offsets from LOCALBASE
        bool split() const { return pool.last >= pool.first || locals.last >= locals.first; }
    };
    const CodePlaces& codeplaces() const { return codeplace; }

    // ---- strings (javastrings.cpp): the constants, laid out in the pool
    // after the numbers as char arrays (a length word, then the UTF-16
    // units); equal texts share one copy, as Java's interned constants do.
    struct StringConstant {
        std::vector<uint16_t> units;
        int offset = 0;  // from POOLBASE, once laid out
    };
    std::vector<StringConstant> strings;
    int stringconstant(const std::vector<uint16_t>& units);
    // Pushes the reference of string constant n (sipush, set once laid out).
    void pushstring(int n, const std::string& note);
    // The strings' own words in the locals area, taken on first use (-1: none yet).
    int stringwords = -1;
    int concatblock = -1, concatbytes = 0;  // where a concatenation's pieces wait
    bool pendingconcat = false;             // a concatenation the next print prints

    // ---- input (javascanner.cpp): the program's input lies in the pool
    // after the strings, `inputbytes` of room after a length word (0: the
    // program reads none); the scanner's own words in the locals area.
    int inputbytes = 0;
    int inputoffset = 0;  // from POOLBASE, once laid out
    int scannerwords = -1;
    // The library calls' own words (javastringlib.h), taken on first use.
    int librarywords = -1;

    // ---- Math.random (javafdlibm.cpp): the generator's 8-byte state in the
    // locals area (-1: the program does not call it), set in the image from
    // the seed by mathlines().
    int randomword = -1;
    std::string mathlines() const;

    // ---- stops as Java exceptions (see Stop)
    std::vector<Stop> stops;
    // A halt (a goto to itself) at the label `name` where the program stops
    // as `stop` says; the program gets there by a jump or a routine's return.
    void emitstop(const std::string& name, Stop stop, const std::string& note);

    // ---- arrays (javaarrays.cpp, docs/java-references.md)
    // The arrays' own words in the locals area (the heap pointer, the values
    // a check reports, a value set aside, main's empty args), or -1 when no
    // method of the program uses an array; the heap follows everything else
    // in the locals area.
    int arraywords = -1;
    void planarrays();
    // Takes the arrays' words when no array has: a String made in the heap
    // needs the heap pointer too (javastrings.cpp).
    void needarraywords();
    // The offset of the heap pointer, the heap's first free byte (a multiple of 4).
    int heappointer();
    // The image's initial words for the arrays: the heap's words, the
    // headers of its blocks that the image holds, and main's args (lines of
    // the translation's .locals), or nothing.
    std::string arraylines() const;

    // ---- the heap (javaheap.cpp, docs/java-heap.md)
    // Every object, array and String lies in a block of the heap: a header
    // word just before the reference (its bytes, the header's included, a
    // multiple of 4, and the HEAP* flags), then the object as it always is.
    // A new block is taken from the current free chunk, from the heap
    // pointer up to HEAPLIMITWORD; when the chunk has no room, the next free
    // block that has is found, and when none has, the heap is collected
    // (Rgc, a mark and sweep of its own) and searched once more.
    //
    // The one way to allocate: `allocate` for a size known here, or the
    // routine `allocator()` (Ralloc) for one known when the program runs.
    // Both take the object's bytes (the header not counted) and whether it
    // may hold references (a primitive array or a String holds none: the
    // collector does not look inside it); both leave the new object's
    // reference with its bytes zero, or go to the OutOfMemoryError stop
    // `full` when even a collection left no room. A routine that calls
    // either leaves the allocator's stack out of its stackbytes (see
    // ALLOCATIONSTACK).
    //
    // `allocate` emits the bump inline (labels from `l`) and calls Ralloc
    // only when the chunk is full.
    void allocate(const std::string& l, int bytes, bool references, const std::string& full, const std::string& note);
    // The bytes of the locals area and pool area laid out (set by
    // layoutpool): where the heap may go.
    int poolbytes = 0, stackreserve = 0;
    // The offset of one of the heap's words (HEAPLIMITWORD ...), taken in the
    // locals area on first use.
    int heapword(int which);
    int heapwords = -1;
    // The program makes objects in the heap (it has the heap's words). Then each method's return
    // clears its return-address word, so that the collector can tell the
    // blocks of the methods active (their words are roots) from the others
    // (what they hold is stale), and the collector reads a table, in the
    // pool after the input, of the locals that are never roots (the
    // staging words, the routines that cannot be active in a collection,
    // the dispatch stubs' words) and of the methods' blocks with their
    // return-address words: entries of three ints, from, to and the word
    // (-1: always dead), ended by a from of -1.
    // Before it, one int for each class of the program (by its id): bit j
    // set when word j of its objects is a reference field (bit 31: and every
    // word from 31 on), so that the collector reads only those.
    bool heapused = false;
    int heaptableoffset = 0;  // from POOLBASE, once laid out
    std::vector<std::array<int, 3>> heaptable() const;
    std::vector<uint32_t> referencefields() const;
    // The routines placed: their blocks, and the routines each calls.
    struct PlacedRoutine {
        const Routine* r;
        int locals;
        std::vector<const Routine*> calls;
    };
    std::vector<PlacedRoutine> placed;
    void clearreturns();
    // Where the routines' code begins in `out` (-1: none), the address they
    // are placed at when the code area has no room for them after the
    // methods (0: right after them), and where the methods' code ends.
    int routinesat = -1, routinesaddress = 0, methodsend = -1;
    // The end of the locals area that the locals and the heap may use.
    int localstop() const { return routinesaddress ? routinesaddress - LOCALBASE : POOLBASE - LOCALBASE; }
    // The heap's bounds as the image holds them (javaarrays.cpp), offsets
    // from LOCALBASE: the locals area's part [start, first), the pool
    // area's [HEAPEND + constants, end) when `pool`, and the lowest byte the
    // operand stack may reach.
    struct HeapBounds {
        int start = 0, first = 0, end = 0, stacklow = 0, constants = 0;
        bool pool = false;
    };
    HeapBounds heapbounds() const;
    bool recursion() const;

    // ---- classes and objects (javaobjects.cpp, docs/java-objects.md)
    // The program's classes: the entry's first, then every class that a
    // class of the program names and the folder holds. An object is a
    // 4-byte header word, its class's number (ClassInfo::id), then its
    // fields, the superclass's first, each 4 bytes or 8 for a long or double.
    struct FieldSlot {
        std::string_view name, descriptor;
        int offset = 0;  // from the reference (instance) or in the locals area (static)
    };
    struct ClassInfo {
        const classfile::ClassFile* cf = nullptr;
        std::string name;   // internal form
        int id = 0;         // 1 and up: 0 is no class
        int super = -1;     // the superclass in classes, or -1 (a library class)
        std::vector<int> interfaces;
        std::vector<FieldSlot> fields, statics;
        int size = 4;       // an object's bytes
        bool instantiable = false;  // neither an interface nor abstract
        int clinit = -1;    // the plan of its static initializer, or -1
        int initflag = -1;  // the locals word that says it is initialized (-1: nothing to run)
    };
    std::deque<std::string> classbytes;
    std::deque<classfile::ClassFile> classfiles;
    std::vector<ClassInfo> classes;
    void loadclasses();
    void planobjects();
    // The class of an internal name in classes, or -1 (a library class).
    int classindex(std::string_view name) const;
    bool subclassof(int c, int of) const;
    // The method a call of name and type on class c runs (found in c or
    // above it), or null; `where` becomes its class.
    const classfile::Method* resolve(int c, std::string_view name, std::string_view type, int& where) const;
    int planindex(int cls, const classfile::Method* method) const;
    // Adds (or finds) the plan of a method, during plancalls.
    int planfor(int cls, const classfile::Method* method);
    // The plans the instruction at pc may call (plancalls).
    void objectcallees(int pc, std::vector<int>& callees);
    // A dispatch of calls of one name and type on the receiver's class: a
    // stub placed after the methods.
    struct Dispatch {
        std::string name, type, label;
        int only = -1;  // the one plan every object goes to (a private method), or -1
        struct Target {
            int id;             // the class's number
            std::string label;  // the method's entry, or a routine's label
            std::string note;
        };
        std::vector<Target> targets;
        const Routine* other = nullptr;  // for a receiver that is no object of the program's (a String)
        std::vector<Param> params;                 // the arguments after the receiver
        int block = 0;
    };
    std::vector<Dispatch> dispatches;
    // The dispatch of calls of name and type on the objects of the program's
    // classes (made on first use), or null when no class has a method for it
    // (unless `evenempty`: then a dispatch that only null can reach).
    // With `only` (a plan), every object goes to that method: a private
    // method, which no class overrides.
    Dispatch* dispatchfor(std::string_view name, std::string_view type, bool evenempty = false, int only = -1);
    std::vector<const Routine*> defaults;  // Object's methods that some class does not override
    // The classes whose failed casts share one block of stops (javalibrary.cpp), placed after the dispatches.
    std::vector<int> castfailures;
    std::deque<std::string> addednames;  // the names of the stubs' code, for the map
    int objectwords = -1;  // the objects' own words: a value set aside (8 bytes), a class number
    int objectword();
    void placedispatchers();
    // The call of class c's initialization where a use of it needs it.
    void initialize(int c);
    std::string objectlines() const;
    // Whether the current method's class comes from the entry's source file
    // (the only source text the translation has).
    bool fromentrysource() const;
    // Each line of the map in the source file of its method's class.
    void sourcefiles(DebugInfo& map) const;
    // The classes' layout for the debug map (none for a program of one class without fields).
    void mapclasses(DebugInfo& map) const;

    // ---- exceptions (javaexceptions.cpp, docs/java-exceptions.md)
    bool exceptions = false;       // the program throws or catches: the library's exception classes are loaded
    bool catchesdivision = false;  // a handler may catch ArithmeticException: divisions check their divisor
    int exceptionwords = -1;       // the exception in flight, its class, its message, the covered calls' count
    int exceptionword(int which);
    std::vector<bool> maythrow;    // of each plan: it may end with an exception in flight
    std::vector<int> stackbytes, belowbytes;  // the stack at each pc, and below the operands the instruction takes
    std::vector<int> throwables() const;
    void planexceptions(const std::vector<std::vector<int>>& callees);
    void exceptionstack();
    void emitsearch(int pc, int depth, const std::string& l, const std::function<void()>& uncaught);
    void sharedsearch(int pc, int depth, const std::string& l, const Stop& stop, const std::string& note);
    bool callmaythrow(int pc);
    bool covered(int pc) const;
    void beforeexceptions(int pc);
    void afterexceptions(int pc);
    void newthrowable(int c, const std::optional<std::string>& message, const std::string& l, const std::vector<int>& values);
    // A stop of the translation's own at `name` (emitstop), or, where a
    // handler of the program may catch its class, a goto (as long as the
    // stop) to code after the instruction that throws it instead.
    // `depth`: the bytes of the method's operands on the stack at the stop
    // (-1: those below the instruction's own operands).
    void throwinstead(const std::string& name, Stop stop, const std::string& note, int depth = -1);
    // The bytes of the method's operands on the stack at pc less `less`
    // (for throwinstead's depth), or -1 where the dataflow says nothing.
    int stackdepth(int pc, int less) const {
        return exceptions && pc >= 0 && size_t(pc) < stackbytes.size() && stackbytes[size_t(pc)] >= less ? stackbytes[size_t(pc)] - less : -1;
    }
    struct Pending {
        std::string name;
        Stop stop;
        std::string note;
        int depth;
    };
    std::vector<Pending> pendingthrows;  // of the instruction being lowered
    bool catchable(std::string_view cls) const;
    bool mightcatch(int pc, std::string_view cls) const;
    std::set<std::string> unwinds;  // the methods' unwinding code and shared searches placed so far, by label
    void unwind(int depth);
    // The routines that make an exception's message of a text and words
    // (javaexceptions.cpp), with their labels and names.
    struct MessageRoutine {
        std::string text;
        std::vector<int> values;
        std::string label, name;
        Routine routine;
    };
    std::deque<MessageRoutine> messageroutines;
    std::vector<bool> thrown;  // of each class: the program may make an object of it that is thrown

    // ---- formatting (javaformat.cpp): the Object[] of printf's and
    // String.format's values, seen through while javac's code fills it
    // (innermost last: a value may be formatted itself).
    struct FormatArgs {
        std::optional<std::vector<uint16_t>> format;  // the constant format before it
        int count = 0;
        int pc = 0;
        int phase = 0;    // 0: a value's dup or the call next, 1: its index, 2: its code
        char boxed = 0;   // the primitive a valueOf has just boxed
        std::vector<char> types;  // of the values so far (L: a reference)
    };
    std::vector<FormatArgs> formatargs;
    std::optional<std::vector<uint16_t>> pendingformat;
    int formatcount = -1;  // the count pushed just before the anewarray
    int formatpop = -1;    // the pc of the pop of printf's PrintStream
    int formatwords = -1;

private:
    const JavaOptions& options;
    std::string filename;
    std::vector<std::string_view> sourcelines;  // into options.javasource
    std::vector<int> linestart;  // the Java line that begins at each offset; 0 for none, -1 for line 0
    int codebytes = 0;           // what the instructions emitted so far take
    int lastpc = 0;
    int curpc = 0;

    std::vector<Param> params;
    std::vector<OutputLine> out;
    std::vector<PoolConstant> pool;
    std::vector<const Routine*> routines;  // called, in the order of their first call
    bool placingroutines = false;
    void placeroutines();
    std::string argumentlines;  // the .locals lines that --arg gives

    int lineof(int pc) const;
    std::string where(int pc) const;
    std::string sourcetext(int line) const;

    void prepare();
    void setparam(int n, const std::string& text);
    void decode();
    int decodeswitch(int pc, int op, std::vector<std::pair<int, int64_t>>& branches);
    int decodewide(int pc);
    bool fallsthrough(int pc) const;
    void grow(int size);
    int constant(uint64_t bits, int size, const std::string& note);
    void translate(int pc);

    void layoutpool();
    int poolused = 0;     // the pool area's bytes from POOLBASE that constants, strings and input take
    CodePlaces codeplace;
    void layoutcode();
    void memory(JavaMemory& into, int variables) const;
    int placeinstructions(JavaTranslation& t);
    std::string writesource() const;
    void reassemble(std::string source, JavaTranslation& t) const;
    void makemap(JavaTranslation& t, int codesize);
    void splitmethod(DebugInfo& map, int method);
};

// ---- the lowering functions (javalower.cpp), one for each kind of row
void lowerasis(Translator&, const JavaInstruction&);
void lowerconstant(Translator&, const JavaInstruction&);
void lowerpush(Translator&, const JavaInstruction&);
void lowerldc(Translator&, const JavaInstruction&);
void lowerload(Translator&, const JavaInstruction&);
void lowerloadn(Translator&, const JavaInstruction&);
void lowerstore(Translator&, const JavaInstruction&);
void lowerstoren(Translator&, const JavaInstruction&);
void lowerpop(Translator&, const JavaInstruction&);
void lowerpop2(Translator&, const JavaInstruction&);
void lowerdup(Translator&, const JavaInstruction&);
void lowershuffle(Translator&, const JavaInstruction&);
void lowerintshift(Translator&, const JavaInstruction&);
void lowerlongshift(Translator&, const JavaInstruction&);
void lowerintushr(Translator&, const JavaInstruction&);
void lowerlongushr(Translator&, const JavaInstruction&);
void loweriinc(Translator&, const JavaInstruction&);
void lowerrefload(Translator&, const JavaInstruction&);
void lowerrefstore(Translator&, const JavaInstruction&);
void lowernull(Translator&, const JavaInstruction&);
void lowerrefcompare(Translator&, const JavaInstruction&);
void lowerifnull(Translator&, const JavaInstruction&);
void lowersignednarrow(Translator&, const JavaInstruction&);
void loweri2c(Translator&, const JavaInstruction&);
void lowerifzero(Translator&, const JavaInstruction&);
void lowerificmp(Translator&, const JavaInstruction&);
void lowergoto(Translator&, const JavaInstruction&);
void lowerswitch(Translator&, const JavaInstruction&);
void lowerreturn(Translator&, const JavaInstruction&);
void lowerinvokestatic(Translator&, const JavaInstruction&);
// ---- objects (javaobjects.cpp)
void lowernew(Translator&, const JavaInstruction&);
void lowerfield(Translator&, const JavaInstruction&);
void lowerstaticfield(Translator&, const JavaInstruction&);
void lowerinvokespecial(Translator&, const JavaInstruction&);
void lowerinvokeinterface(Translator&, const JavaInstruction&);
// A call of a method of the program's classes (invokestatic, invokevirtual):
// false when the owner is no class of the program.
bool lowerprogramcall(Translator&, const JavaInstruction&, std::string_view owner, std::string_view name,
                      std::string_view type);
void lowercheckcast(Translator&, const JavaInstruction&);
// The reference on top of the stack made the String Java's String.valueOf
// gives: null and a String stay as they are, an object of the program's is
// replaced by its toString() (labels from `l`).
void objecttext(Translator&, const std::string& l);
void lowerinstanceof(Translator&, const JavaInstruction&);
// A call of java/lang/Math or java/lang/StrictMath (javamath.cpp).
void lowermath(Translator&, const JavaInstruction&, std::string_view owner, std::string_view name,
               std::string_view type);
// f2i and d2i as Java's, saturating (javaconvert.cpp).
void lowertoint(Translator&, const JavaInstruction&);
void lowergetstatic(Translator&, const JavaInstruction&);
void lowerinvokevirtual(Translator&, const JavaInstruction&);
// ---- strings (javastrings.cpp)
// ldc of a string constant that is not printed at once: its reference.
void lowerstringconstant(Translator&, const JavaInstruction&, const std::vector<uint16_t>& units);
// invokevirtual of a java/lang/String method.
void lowerstringmethod(Translator&, const JavaInstruction&, std::string_view name, std::string_view type);
// Whether the value `depth` slots below the top at pc is plainly an array
// (javastrings.cpp: a new array, an array a method returns, a local that
// holds one), which Object's methods cannot take for a String.
bool javaplainarray(const Translator& t, int pc, int depth);
// The routines that make a String in the heap, for other routines: 'b'
// begin, 's' append a String, 'c' append a char, 'l' append a long, 'f' finish. Each but finish
// comes back to its return address when the heap is full, else 3 bytes on.
// And String.equals ('e') and String.hashCode ('h').
const Routine& stringmaking(char which);
// The String methods, and String's, Integer's, Long's and Character's static
// methods, of javastringlib.cpp and javanumbers.cpp: false when the call is
// none of theirs.
bool lowerstringlibrary(Translator&, const JavaInstruction&, std::string_view name, std::string_view type);
bool lowerlibrarystatic(Translator&, const JavaInstruction&, std::string_view owner, std::string_view name,
                        std::string_view type);
bool lowernumbers(Translator&, const JavaInstruction&, std::string_view owner, std::string_view name,
                  std::string_view type);
// Double.parseDouble (javaparsedouble.cpp): false for any other call of Double.
bool lowerparsedouble(Translator&, const JavaInstruction&, std::string_view name, std::string_view type);
// The exception classes (internal names) that a call of these may throw.
std::vector<const char*> javalibrarythrows(std::string_view owner, std::string_view name, std::string_view type);
// new String(char[]): the new of java/lang/String and its constructor.
bool lowernewstring(Translator&, const JavaInstruction&);
bool lowerstringconstructor(Translator&, const JavaInstruction&, std::string_view owner, std::string_view name,
                            std::string_view type);
// The locals offset of the String making's words: 's' the String being
// made, 'c' the cursor (where its next unit goes).
int stringmakingword(Translator&, char which);
// The parts of javac's printf and String.format code (javaformat.cpp):
// false when the instruction is none of them.
bool lowerformat(Translator&, const JavaInstruction&);
// The routine that appends a double's %f ('f') or %e ('e') text of a
// precision, and the text of Double.toString ('d') or Float.toString ('F').
const Routine& formatdouble(Translator&, char which);
// print/println of the String reference on top of the stack.
void lowerstringprint(Translator&, bool newline, const std::string& note);
// invokedynamic makeConcatWithConstants: printed at once by the print after
// it, or made in the heap.
void lowerconcat(Translator&, const JavaInstruction&);
void lowerwide(Translator&, const JavaInstruction&);
// Exceptions (javaexceptions.cpp)
void lowerathrow(Translator&, const JavaInstruction&);
// The call in Throwable.toString of the translation's own text of it; false for any other.
bool lowerthrowabletext(Translator&, std::string_view owner, std::string_view name);
// The class file of a library exception class of the translation's own, or false.
bool javalibraryexception(const std::string& name, std::string& bytes);
bool javalibraryexceptionname(std::string_view name);
// The library exception classes the translation's own checks may throw.
const std::vector<const char*>& javaraisedexceptions();
// The class file of a library class of the translation's own (javalibrary.cpp:
// StringBuilder, ...), or false.
bool javalibraryclass(std::string_view name, std::string& bytes);
bool javalibraryclassname(std::string_view name);
// Whether the class constant `index` of c names a class whose method or
// field c uses (a constant such as Long.MIN_VALUE, which javac writes in
// place, names its class too, and a class that only implements Comparable
// needs none of the library): a library class is loaded only then, so that a
// program that uses none translates as it did without them.
bool javalibraryused(const classfile::ClassFile& c, unsigned index);
// The routine of String.compareTo, where Comparable.compareTo finds a String.
const Routine* javastringcompare();
// Whether the invokedynamic of the constant at `index` takes an object that
// is neither a String nor an array (a piece whose text is its toString()).
bool javaconcatofobjects(const classfile::ClassFile& cf, int index);
// checkcast java/lang/String (javalibrary.cpp): null and Strings pass, an
// object stops as java's ClassCastException; false for a cast to another class.
bool lowerstringcast(Translator&, const JavaInstruction&);
// checkcast to class c in a program that uses the library classes: the
// classes that pass compared at the cast, the others sent to one block of
// stops for c, shared by every cast to c; false (the cast made as before)
// in a program without them. The class's number is in the word `word`.
bool javasharedcast(Translator&, const JavaInstruction&, int c, const std::vector<int>& ok, int word);
// The blocks of stops of those casts.
void javaplacecastfailures(Translator&, int word);
// A call of a native method of those classes, lowered as a routine; false for any other.
bool lowerlibrarynative(Translator&, const JavaInstruction&, std::string_view owner, std::string_view name,
                        std::string_view type);
// new Scanner(System.in) and the Scanner's methods (javascanner.cpp); false
// when the instruction is not one of them.
bool lowerscanner(Translator&, const JavaInstruction&);
// Java's message of a NullPointerException at the instruction at pc whose
// null is `depth` slots below the top: `what` ("Cannot invoke ...") and, when
// the code says it simply, what held the null (javaarrays.cpp).
std::string javanullmessage(const Translator& t, int pc, int depth, const std::string& what);
// The instruction that pushed the value `depth` slots below the top when the
// instruction at pc starts, or -1 where the code does not say it simply.
int javapusher(const Translator& t, int pc, int depth);
// The heap (javaheap.cpp). The heap's words, from Translator::arraywords
// (HEAPPOINTERWORD, the chunk's next free byte, is the arrays' heap pointer;
// the others are Translator::heapword's), and a block's header.
constexpr int HEAPPOINTERWORD = 0, HEAPLIMITWORD = 1, HEAPSTARTWORD = 2, HEAPENDWORD = 3, STACKLOWWORD = 4;
constexpr int HEAPMARK = 1;       // reached from a root in the collection under way
constexpr int HEAPNOREFS = 2;     // holds no references: never scanned
constexpr int HEAPFREE = 0x4000;  // a free block: its bytes after the header are zero
constexpr int HEAPPINNED = HEAPFREE | HEAPNOREFS;  // never freed nor scanned: the pool's constants in the heap
constexpr int HEAPSIZEMASK = 0x3FFC;
// The stack a call of the allocator may push: Ralloc's, Rroom's and the
// collection's, whose mark stack is on the operand stack. A program that
// allocates reserves it once on top of the most its routines push (their
// stackbytes leave it out), since a routine's call of Ralloc or Rroom is
// the last call of any chain.
constexpr int MARKSTACK = 32;
constexpr int ALLOCATIONSTACK = 96 + 4 * MARKSTACK;
// Ralloc: the object's bytes and 1 (it may hold references) or 0 on the
// stack; back to the return address when the heap is full (a goto to the
// stop goes there), or 3 bytes on with the new reference.
const Routine& allocator();
// Rroom: bytes on the stack; back 3 bytes past the return address once the
// chunk from the heap pointer has that many bytes free (a collection may
// have run), or to it when the heap has none: for the code that writes a
// block a piece at a time (a String being made) and writes its header last.
const Routine& heaproom();
// Whether the reference `depth` slots below the top at pc is plainly never
// null: `this` (in a method that never stores into slot 0) or a new object
// (javaexceptions.cpp). Its null check stops, and a handler need not know.
bool javanotnull(const Translator& t, int pc, int depth);
// The routine that turns a class's number into the String of its name, and
// the code in it that pushes the name (and `suffix`) of the class whose
// number is in the local at `word` (javaobjects.cpp).
const Routine& javaclassname();
void pushclassname(Translator& t, int word, const std::string& l, const std::string& suffix, const std::vector<int>* among = nullptr);
// The start of a routine that makes the text of the object it is given (its
// word v the return address, v + 4 the object, v + 8 its class's number): a
// String begun (to l + "full" when the heap is full) and the class's name
// and suffix pushed.
void beginclasstext(Translator& t, int v, const std::string& l, const std::string& suffix, const std::vector<int>* among = nullptr);
// Arrays (javaarrays.cpp)
// The start of a routine that comes back to its return address or some bytes
// past it: the address kept in the low 2 bytes of the word at `word`, whose
// high 2 are never written (0), so that it can be added to as an int.
void keepreturnaddress(Translator&, int word);
// Rnewarray, for routines that make an array (or a String, laid out as a
// char array): it takes the length and the element's size and comes back to
// its return address plus 0, 3 or 6 (a negative length, a length beyond
// Java's arrays, a full heap) or 9 with the new array's reference.
const Routine& arraymaking();
void lowernewarray(Translator&, const JavaInstruction&);
void loweranewarray(Translator&, const JavaInstruction&);
void lowermultianewarray(Translator&, const JavaInstruction&);
void lowerarraylength(Translator&, const JavaInstruction&);
void lowerarrayload(Translator&, const JavaInstruction&);
void lowerarraystore(Translator&, const JavaInstruction&);
// Refusals, by what the instruction belongs to.
void refusereference(Translator&, const JavaInstruction&);
void refusefield(Translator&, const JavaInstruction&);
void refusecall(Translator&, const JavaInstruction&);
void refuseinvokedynamic(Translator&, const JavaInstruction&);
void refuseexception(Translator&, const JavaInstruction&);
void refusemonitor(Translator&, const JavaInstruction&);
void refusesubroutine(Translator&, const JavaInstruction&);
void refuseimplementation(Translator&, const JavaInstruction&);

}  // namespace javatranslation
