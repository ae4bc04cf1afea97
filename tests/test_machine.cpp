// The machine: byte movers, the handler table, the atomic step and its faults,
// and the machine's state as it is saved and restored.
#include <gtest/gtest.h>

#include <thread>

#include "handlers.h"
#include "opcodes.h"
#include "testlib.h"

TEST(Movers, PushAndPopAreInverse) {
    Rig b;
    uint8_t value[4] = {0, 0, 0, 1};
    b.m().pusher(4, value);
    EXPECT_EQ(b.m().sp, 14996);
    EXPECT_EQ(hexof(b.stack()), "00 00 00 01");
    uint8_t back[4] = {9, 9, 9, 9};
    b.m().poper(4, back);
    EXPECT_EQ(b.m().sp, 15000);
    EXPECT_EQ(hexof(Bytes(back, back + 4)), "00 00 00 01");
}

TEST(Movers, BetweenCopiesAndRevbetwReverses) {
    uint8_t from[4] = {0x12, 0x34, 0x56, 0x78}, to[4] = {};
    JVM::revbetw(4, from, to);
    EXPECT_EQ(hexof(Bytes(to, to + 4)), "78 56 34 12");
    JVM::between(4, from, to);
    EXPECT_EQ(hexof(Bytes(to, to + 4)), "12 34 56 78");
    uint8_t untouched[1] = {0xAA};
    JVM::between(0, from, untouched);
    JVM::revbetw(0, from, untouched);
    EXPECT_EQ(untouched[0], 0xAA);
}

TEST(Movers, WhosnextPeeksOrAdvances) {
    Rig b;
    b.poke(7, {0x42});
    b.m().pc = 7;
    EXPECT_EQ(b.m().whosnext(0), 0x42);
    EXPECT_EQ(b.m().whosnext(0), 0x42);
    EXPECT_EQ(b.m().pc, 7);
    EXPECT_EQ(b.m().whosnext(1), 0x42);
    EXPECT_EQ(b.m().pc, 8);
}

TEST(Movers, AtWrapsSixteenBitsThenChecksTheWholeRange) {
    Rig b;
    EXPECT_EQ(b.m().at(POOLBASE + 0xFFFF, 4), b.m().loadedfile + 9999);
    EXPECT_EQ(b.m().at(LOCALBASE + 0xFFFF + 1, 1), b.m().loadedfile + 5000);
    try {
        b.m().at(POOLBASE + 4998, 4);
        FAIL() << "no fault";
    } catch (const Fault& f) {
        EXPECT_EQ(f.kind, Fault::address);
        EXPECT_EQ(f.where, 15000);
    }
    try {
        b.m().at(LOCALBASE + 0x8000, 2);
        FAIL() << "no fault";
    } catch (const Fault& f) {
        EXPECT_EQ(f.where, 37768);
    }
}

// The table: every opcode has the handler its family names.
TEST(Table, MapsEveryOpcode) {
    Rig b;
    struct Case { int first, last; pointofunc handler; };
    const Case cases[] = {
        {0x00, 0x00, JVM_NOP},         {0xAC, 0xB8, JVM_UNDERCONST},  {0xB9, 0xB9, JVM_INVOKEINTERFACE},
        {0xBA, 0xC3, JVM_UNDERCONST},  {0xC4, 0xC4, JVM_WIDE},        {0xC5, 0xC5, JVM_UNDERCONST},
        {0xC6, 0xC6, JVM_IFNULL},      {0xC7, 0xC7, JVM_IFNONNULL},   {0xC8, 0xCA, JVM_UNDERCONST},
        {0xCB, 0xFD, JVM_4ANOTHERPROCESSORS}, {0xFE, 0xFF, JVM_UNDERCONST},
        {0x17, 0x17, JVM_ILOAD},       {0x18, 0x18, JVM_LLOAD},       {0x22, 0x22, JVM_ILOAD_0},
        {0x29, 0x29, JVM_LLOAD_3},     {0x30, 0x30, JVM_IALOAD},      {0x34, 0x35, JVM_AALOAD},
        {0x38, 0x38, JVM_ISTORE},      {0x46, 0x46, JVM_ISTORE_3},    {0x55, 0x56, JVM_AASTORE},
        {0x7C, 0x7C, JVM_ISHR},        {0x7D, 0x7D, JVM_LSHR},        {0x77, 0x77, JVM_FNEG},
        {0x93, 0x93, JVM_I2C},         {0x95, 0x96, JVM_FCMP},        {0x97, 0x98, JVM_DCMP},
        {0xA7, 0xA7, JVM_GOTO},        {0xAA, 0xAA, JVM_TABLESWITCH}, {0xAB, 0xAB, JVM_LOOKUPSWITCH},
    };
    for (const Case& c : cases)
        for (int op = c.first; op <= c.last; ++op)
            EXPECT_EQ(b.m().alljobs[op], c.handler) << "opcode " << std::hex << op;
    // Every implemented opcode below 0xAC has a handler of its own family, not
    // one of the report-only three (NOP aside).
    for (int op = 0x01; op < 0xAC; ++op) {
        EXPECT_NE(b.m().alljobs[op], JVM_UNDERCONST) << std::hex << op;
        EXPECT_NE(b.m().alljobs[op], JVM_4ANOTHERPROCESSORS) << std::hex << op;
        EXPECT_NE(b.m().alljobs[op], JVM_NOP) << std::hex << op;
    }
}

TEST(Table, OpcodeNamesAgreeWithTheHandlerTable) {
    Rig b;
    for (int op = 0; op < 256; ++op) {
        bool another = b.m().alljobs[op] == JVM_4ANOTHERPROCESSORS;
        EXPECT_EQ(opcodes[op].name == nullptr, another) << std::hex << op;
        if (b.m().alljobs[op] == JVM_UNDERCONST) {
            EXPECT_STREQ(opcodes[op].report, "UNDER CONSTRUCTION") << std::hex << op;
        }
    }
}

TEST(Step, ReportOnlyOpcodesAdvanceByOne) {
    struct Case { uint8_t opcode; const char* mnemonic; const char* description; };
    const Case cases[] = {
        {0x00, "NOP", "No operation occured."},
        {0xB6, "UNDER CONSTRUCTION", "It's under construction circuit 1 didn't allow me to it :((."},
        {0xFF, "UNDER CONSTRUCTION", "It's under construction circuit 1 didn't allow me to it :((."},
        {0xCB, "4ANOTHERPROCESSORS", "Hopely you'll see it in the next processor."},
        {0xFD, "4ANOTHERPROCESSORS", "Hopely you'll see it in the next processor."},
    };
    for (const Case& c : cases) {
        Rig b;
        b.code({c.opcode, 0x12, 0x34});
        b.step();
        EXPECT_EQ(b.m().pc, 1);
        EXPECT_EQ(b.m().sp, 15000);
        int length = static_cast<int>(std::string(c.mnemonic).size());
        EXPECT_EQ(b.text(40 - length / 2, 1, length), c.mnemonic);
        EXPECT_EQ(b.attr(40 - length / 2, 1), 9);
        EXPECT_EQ(b.text(1, 2, static_cast<int>(std::string(c.description).size())), c.description);
        EXPECT_EQ(b.attr(1, 2), 15);
    }
}

// A faulting step changes nothing and says why, in light red on row 2.
TEST(Step, FaultsUndoTheWholeStep) {
    struct Case {
        const char* what;
        Bytes code;
        int pc;
        Bytes stack;
        const char* mnemonic;
        const char* message;
    };
    const Case cases[] = {
        {"opcode fetch past the end", {}, 15000, {}, "",
         "The program counter is outside memory: nothing was changed."},
        {"opcode fetch below 0", {}, -5, {}, "", "The program counter is outside memory: nothing was changed."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig b;
        b.code(c.code);
        b.m().pc = static_cast<int16_t>(c.pc);
        b.push(c.stack);
        Bytes before(b.m().loadedfile, b.m().loadedfile + IMAGESIZE);
        int sp = b.m().sp;
        b.step();
        EXPECT_EQ(b.m().pc, c.pc);
        EXPECT_EQ(b.m().sp, sp);
        EXPECT_EQ(Bytes(b.m().loadedfile, b.m().loadedfile + IMAGESIZE), before);
        std::string message = c.message;
        EXPECT_EQ(b.text(1, 2, static_cast<int>(message.size())), message);
        EXPECT_EQ(b.attr(1, 2), 12);
    }
}

// A handler that writes some bytes and then faults: every write is undone.
namespace {
void writesthenfaults(JVM& m) {
    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    m.pusher(6, bytes);
    *m.at(LOCALBASE + 10, 1) = 0x77;
    m.wide = 1;
    m.pc = 1234;
    m.at(14999, 2);  // 15000 is outside
}
}  // namespace

TEST(Step, UndoRestoresEveryByteAndRegister) {
    Rig b;
    b.code({0x60});
    b.push({0xAA, 0xBB});
    b.poke(LOCALBASE + 10, {0x11});
    b.m().alljobs[0x60] = writesthenfaults;
    b.m().wherethemem = 5000;
    Bytes before(b.m().loadedfile, b.m().loadedfile + IMAGESIZE);
    b.step();
    EXPECT_EQ(Bytes(b.m().loadedfile, b.m().loadedfile + IMAGESIZE), before);
    EXPECT_EQ(b.m().pc, 0);
    EXPECT_EQ(b.m().sp, 14998);
    EXPECT_EQ(b.m().wide, 0);
    EXPECT_EQ(b.m().wherethemem, 5000);
    EXPECT_EQ(b.text(38, 1, 4), "IADD");
    EXPECT_EQ(b.text(1, 2, 53), "Address 15000 is outside memory: nothing was changed.");
    // the memory panel is redrawn from wherethemem
    EXPECT_EQ(b.text(1, 9, 6), "5000: ");
}

TEST(Step, PushBelowZeroIsAStackOverflow) {
    Rig b;
    b.m().alljobs[0x60] = [](JVM& m) {
        uint8_t bytes[4] = {};
        m.pusher(4, bytes);
    };
    b.code({0x60});
    b.m().sp = 2;
    b.step();
    EXPECT_EQ(b.m().sp, 2);
    EXPECT_EQ(b.text(1, 2, 36), "Stack overflow: nothing was changed.");
}

TEST(Step, PopPastTheEndIsAStackUnderflow) {
    Rig b;
    b.m().alljobs[0x60] = [](JVM& m) {
        uint8_t bytes[4];
        m.poper(4, bytes);
    };
    b.code({0x60});
    b.push({1, 2});
    b.step();
    EXPECT_EQ(b.m().sp, 14998);
    EXPECT_EQ(b.text(1, 2, 37), "Stack underflow: nothing was changed.");
}

TEST(Step, DivisionByZeroIsReported) {
    Rig b;
    b.m().alljobs[0x6C] = [](JVM&) { divisionbyzero(); };
    b.code({0x6C});
    b.step();
    EXPECT_EQ(b.m().pc, 0);
    EXPECT_EQ(b.text(38, 1, 4), "IDIV");
    EXPECT_EQ(b.text(1, 2, 38), "Division by zero: nothing was changed.");
    EXPECT_EQ(b.attr(1, 2), 12);
}

// A step that writes far more bytes than the undo log holds is still undone.
TEST(Step, UndoOfAStepThatWritesManyBytes) {
    Rig b;
    b.m().alljobs[0x60] = [](JVM& m) {
        uint8_t bytes[1000];
        for (int i = 0; i < 1000; ++i) bytes[i] = static_cast<uint8_t>(i);
        m.pusher(1000, bytes);
        m.pusher(1000, bytes);
        for (int i = 0; i < 300; ++i) *m.at(LOCALBASE + i, 1) = 0xEE;
        m.at(IMAGESIZE, 1);
    };
    b.code({0x60});
    b.poke(LOCALBASE, {1, 2, 3});
    b.poke(12000, {9, 9});
    Bytes before(b.m().loadedfile, b.m().loadedfile + IMAGESIZE);
    b.step();
    EXPECT_EQ(Bytes(b.m().loadedfile, b.m().loadedfile + IMAGESIZE), before);
    EXPECT_EQ(b.m().sp, 15000);
}

// The state is the image, pc, sp and wide: a machine restored to a saved state
// takes exactly the steps the saved one took from there, and the memory
// window, which is not part of it, stays where it was put.
TEST(State, ARestoredMachineTakesTheSameSteps) {
    // wide iload 00 04; iconst_2; istore 08; then the same again from the
    // state after WIDE, which only wide tells apart from a plain iload 00.
    Rig b;
    b.code(hex("C4 15 00 04 05 36 08"));
    b.poke(LOCALBASE + 4, hex("11 22 33 44"));
    b.step();  // wide
    ASSERT_EQ(b.m().wide, 1);
    JVM::State saved;
    b.m().save(saved);
    b.steps(3);
    JVM::State after;
    b.m().save(after);
    EXPECT_EQ(after.pc, 7);
    EXPECT_EQ(after.sp, 14996);
    EXPECT_EQ(after.wide, 0);
    EXPECT_EQ(hexof(b.memory(LOCALBASE + 8, 4)), "00 00 00 02");
    EXPECT_FALSE(after == saved);

    b.m().wherethemem = 208;
    const int lastaddress = b.m().last.address;
    b.m().restore(saved);
    JVM::State back;
    b.m().save(back);
    EXPECT_TRUE(back == saved);
    EXPECT_EQ(b.m().pc, 1);
    EXPECT_EQ(b.m().sp, IMAGESIZE);
    EXPECT_EQ(b.m().wide, 1);
    EXPECT_EQ(hexof(b.memory(LOCALBASE + 8, 4)), "00 00 00 00");
    EXPECT_EQ(b.m().wherethemem, 208);              // the window stays
    EXPECT_EQ(b.m().last.address, lastaddress);     // the record is the last step's

    // Another machine put into the same state goes the same way.
    Rig other;
    other.m().restore(saved);
    for (Rig* r : {&b, &other}) r->steps(3);
    JVM::State first, second;
    b.m().save(first);
    other.m().save(second);
    EXPECT_TRUE(first == after);
    EXPECT_TRUE(second == after);
}

// Two states are the same only when every byte and every register is.
TEST(State, EqualMeansEveryByteAndRegister) {
    Rig b;
    b.code(hex("05 06 60"));
    JVM::State base;
    b.m().save(base);
    const struct {
        const char* what;
        void (*change)(JVM::State&);
    } changes[] = {
        {"the first byte", [](JVM::State& s) { s.image[0] ^= 1; }},
        {"the last byte", [](JVM::State& s) { s.image[IMAGESIZE - 1] ^= 0x80; }},
        {"pc", [](JVM::State& s) { ++s.pc; }},
        {"sp", [](JVM::State& s) { --s.sp; }},
        {"wide", [](JVM::State& s) { s.wide = 1; }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        JVM::State changed = base;
        EXPECT_TRUE(changed == base);
        c.change(changed);
        EXPECT_FALSE(changed == base);
        // restore takes every part of it
        b.m().restore(changed);
        JVM::State now;
        b.m().save(now);
        EXPECT_TRUE(now == changed);
    }
}

// Drawing is a switch of each machine: one that draws nothing (a replay, a
// trace's worker) steps beside one that draws, in the same thread or
// another, and neither changes what the other does.
TEST(Step, DrawingBelongsToEachMachine) {
    Rig shown;
    shown.code({0x84, 0x00, 0x01, 0xA7, 0x00, 0x00});  // iinc 0 1; goto 0
    uint8_t image[IMAGESIZE] = {0x84, 0x00, 0x01, 0xA7, 0x00, 0x00};
    JVM quiet;
    quiet.loadimage(image);
    quiet.drawing = false;

    const uint64_t before = shown.screen.version;
    for (int i = 0; i < 10; ++i) quiet.step();
    EXPECT_EQ(shown.screen.version, before) << "a machine that does not draw drew";
    EXPECT_EQ(quiet.pc, 0);
    shown.step();
    EXPECT_NE(shown.screen.version, before) << "the machine that draws did not";
    EXPECT_NE(shown.row(1).find("IINC"), std::string::npos);

    // The same with the quiet machine stepping in another thread meanwhile.
    std::thread other([&quiet] {
        for (int i = 0; i < 100000; ++i) quiet.step();
    });
    for (int i = 0; i < 200; ++i) shown.step();
    other.join();
    EXPECT_TRUE(shown.m().drawing);
    EXPECT_FALSE(quiet.drawing);
    EXPECT_EQ(shown.text(6, 5, 5), "3    ");  // step 201, an IINC: pc 3
    EXPECT_EQ(quiet.loadedfile[LOCALBASE + 3], static_cast<uint8_t>((100010 / 2) & 0xFF));
}
