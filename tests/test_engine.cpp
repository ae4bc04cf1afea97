// The machine as an engine for the debugger: the opcode table against what
// every handler does, the record each step leaves, hooks that belong to one
// machine, and the one-instruction disassembler.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "disasm.h"
#include "opcodes.h"
#include "testlib.h"

namespace {

std::vector<Written> writes(const JVM& m) {
    std::vector<Written> out(IMAGESIZE);
    out.resize(static_cast<size_t>(m.written(out.data(), IMAGESIZE)));
    return out;
}

// The written bytes as "address:old>new" items, in the order they were written.
std::string describe(const std::vector<Written>& all) {
    std::string out;
    char item[32];
    for (const Written& w : all) {
        std::snprintf(item, sizeof item, "%s%d:%02X>%02X", out.empty() ? "" : " ", w.address, w.old, w.now);
        out += item;
    }
    return out;
}

}  // namespace

// Every opcode once, at address 100 with zero operand bytes and 64 bytes of
// stack: the mnemonic it reports is its row's, it is implemented exactly when
// the row says so, and pc goes past exactly the row's operand bytes unless the
// instruction jumps.
TEST(OpcodeTable, EveryOpcodeAgreesWithItsRow) {
    for (int op = 0; op < 256; ++op) {
        SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << op);
        const OpcodeInfo& row = opcodes[op];
        Rig b;
        b.poke(100, {static_cast<uint8_t>(op)});
        b.m().pc = 100;
        b.push(Bytes(64, 1));  // no zero divisor; references and indexes stay inside
        ASSERT_FALSE(b.m().step().has_value());
        EXPECT_STREQ(b.m().lastreport.mnemonic, row.report);
        const bool reportsnotdone = std::strcmp(row.report, "UNDER CONSTRUCTION") == 0 ||
                                    std::strcmp(row.report, "4ANOTHERPROCESSORS") == 0;
        EXPECT_EQ(row.implemented, !reportsnotdone);
        EXPECT_NE(row.handler, nullptr);
        EXPECT_EQ(b.m().alljobs[op], row.handler);
        const bool jumps = row.operands == Operands::branch || row.operands == Operands::tableswitch ||
                           row.operands == Operands::lookupswitch || op == 0xA9;  // ret
        if (!jumps) {
            EXPECT_EQ(b.m().pc, 101 + operandbytes(static_cast<uint8_t>(op), false));
        }
        EXPECT_EQ(b.m().wide, 0);  // after WIDE too: the byte after it (nop) is not widened
        EXPECT_EQ(b.m().last.opcode, op);
    }
    EXPECT_STREQ(opcodes[OP_GOTO].name, "goto");
    EXPECT_STREQ(opcodes[OP_PRINT].name, "invokeinterface");
    EXPECT_STREQ(opcodes[OP_WIDE].name, "wide");
}

// WIDE sets the flag exactly for the opcodes whose row says that it widens
// them, and those then read two-byte operands.
TEST(OpcodeTable, WideWidensWhatTheRowSays) {
    for (int op = 0; op < 256; ++op) {
        SCOPED_TRACE(testing::Message() << "opcode 0x" << std::hex << op);
        Rig b;
        b.code({OP_WIDE, static_cast<uint8_t>(op)});
        b.step();
        EXPECT_EQ(b.m().wide, opcodes[op].widens ? 1 : 0);
        EXPECT_EQ(opcodes[op].widens, operandbytes(static_cast<uint8_t>(op), true) != operandbytes(static_cast<uint8_t>(op), false));
    }
}

TEST(StepRecord, WrittenPushedPoppedAndPrinted) {
    Rig b;
    // iconst_2 iconst_3 iadd istore 4 iload 4 iinc 4 1 iinc 4 0 (print) wide iload 0x0004
    b.code(hex("05 06 60 36 04 15 04 84 04 01 84 04 00 B9 C4 15 00 04"));
    const StepRecord& r = b.m().last;

    b.step();  // iconst_2
    EXPECT_EQ(r.address, 0);
    EXPECT_EQ(r.opcode, 0x05);
    EXPECT_EQ(r.pcbefore, 0);
    EXPECT_EQ(r.pcafter, 1);
    EXPECT_EQ(r.spbefore, 15000);
    EXPECT_EQ(r.spafter, 14996);
    EXPECT_EQ(r.pushcount, 4);
    EXPECT_EQ(hexof(Bytes(b.m().pushed(), b.m().pushed() + 4)), "00 00 00 02");
    EXPECT_EQ(r.popcount, 0);
    EXPECT_EQ(describe(writes(b.m())), "14999:00>02 14998:00>00 14997:00>00 14996:00>00");

    b.step();  // iconst_3
    b.step();  // iadd: pops both, writes the sum over value1
    EXPECT_EQ(r.popcount, 8);
    EXPECT_EQ(hexof(Bytes(r.popped, r.popped + 8)), "00 00 00 03 00 00 00 02");
    EXPECT_EQ(hexof(Bytes(b.m().pushed(), b.m().pushed() + 4)), "00 00 00 05");
    EXPECT_EQ(describe(writes(b.m())), "14999:02>05 14998:00>00 14997:00>00 14996:00>00");
    EXPECT_FALSE(r.printed);

    b.step();  // istore 4: the local's four bytes, nothing on the stack
    EXPECT_EQ(describe(writes(b.m())), "5004:00>00 5005:00>00 5006:00>00 5007:00>05");
    EXPECT_EQ(r.popcount, 4);
    EXPECT_EQ(r.pushcount, 0);

    b.step();  // iload 4: reads the local, writes only the stack (where istore left its bytes)
    EXPECT_EQ(describe(writes(b.m())), "14999:05>05 14998:00>00 14997:00>00 14996:00>00");

    b.step();  // iinc 4 1: exactly the local's four bytes
    EXPECT_EQ(describe(writes(b.m())), "5004:00>00 5005:00>00 5006:00>00 5007:05>06");
    b.step();  // iinc 4 0 still writes them, with the same values
    EXPECT_EQ(describe(writes(b.m())), "5004:00>00 5005:00>00 5006:00>00 5007:06>06");

    b.step();  // the print instruction
    EXPECT_TRUE(r.printed);
    EXPECT_EQ(hexof(Bytes(r.shown, r.shown + 4)), "00 00 00 05");
    EXPECT_TRUE(writes(b.m()).empty());

    b.step();  // wide
    EXPECT_EQ(r.widebefore, 0);
    EXPECT_EQ(r.wideafter, 1);
    b.step();  // iload 0x0004 under wide
    EXPECT_EQ(r.widebefore, 1);
    EXPECT_EQ(r.wideafter, 0);
    EXPECT_EQ(r.pcafter, 18);
    EXPECT_FALSE(r.fault.has_value());
}

TEST(StepRecord, AFaultRecordsNothingWritten) {
    Rig b;
    b.code(hex("60"));  // iadd on four bytes of stack
    b.push({0, 0, 0, 7});
    const std::optional<Fault> fault = b.m().step();
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->kind, Fault::underflow);
    const StepRecord& r = b.m().last;
    ASSERT_TRUE(r.fault.has_value());
    EXPECT_EQ(r.fault->kind, Fault::underflow);
    EXPECT_TRUE(writes(b.m()).empty());
    EXPECT_EQ(r.pcafter, r.pcbefore);
    EXPECT_EQ(r.spafter, r.spbefore);
    EXPECT_EQ(hexof(b.stack()), "00 00 00 07");
}

// A step that writes more bytes than the undo log holds (no handler of the
// set comes near it, so a handler of the test's own does) still lists every
// byte it wrote, and is still undone whole when it faults.
TEST(StepRecord, MoreWrittenBytesThanTheLogHolds) {
    Rig b;
    b.code(hex("FF"));
    b.m().alljobs[0xFF] = [](JVM& m) {
        uint8_t* p = m.at(6000, 300);
        for (int i = 0; i < 300; ++i) p[i] = static_cast<uint8_t>(i % 255 + 1);
        if (m.peek(0) == 0xFE) m.at(20000, 1);  // a second run faults after writing
        m.messenger("MANY", nullptr, "", 1);
    };
    b.step();
    const std::vector<Written> all = writes(b.m());
    ASSERT_EQ(all.size(), 300u);
    EXPECT_EQ(all.front().address, 6000);
    EXPECT_EQ(all.back().address, 6299);
    EXPECT_EQ(all.back().now, 299 % 255 + 1);

    b.m().pc = 0;
    b.poke(0, {0xFE});
    b.m().alljobs[0xFE] = b.m().alljobs[0xFF];
    b.poke(6000, Bytes(300, 0));
    ASSERT_TRUE(b.m().step().has_value());
    EXPECT_EQ(b.memory(6000, 300), Bytes(300, 0));
    EXPECT_TRUE(writes(b.m()).empty());
}

// The undo log as the history reads it: every write in order, a byte written
// twice once for each write; and for a step that wrote more than the log
// holds, the copy from when it filled up, which with the entries put back
// over it (last one first) is the image from before the step.
TEST(StepRecord, TheUndoLogOfAStep) {
    Rig b;
    b.code(hex("FF FE"));
    b.poke(6000, {0x10});
    b.m().alljobs[0xFF] = [](JVM& m) {
        *m.at(6000, 1) = 0x20;
        *m.at(6000, 1) = 0x30;
        const uint8_t two[2] = {0xAA, 0xBB};
        m.pusher(2, two);
        m.messenger("TWICE", nullptr, "", 1);
    };
    b.step();
    JVM::UndoLog log = b.m().undolog();
    EXPECT_FALSE(log.filledup);
    ASSERT_EQ(log.count, 4);
    std::string entries;
    for (int i = 0; i < log.count; ++i)
        entries += std::to_string(log.entries[i].address) + ":" + hexof({log.entries[i].old}) + " ";
    EXPECT_EQ(entries, "6000:10 6000:20 14999:00 14998:00 ");
    EXPECT_EQ(describe(writes(b.m())), "6000:10>30 14999:00>BB 14998:00>AA");

    // 300 bytes where the log holds fewer.
    b.m().alljobs[0xFE] = [](JVM& m) {
        uint8_t* p = m.at(7000, 300);
        for (int i = 0; i < 300; ++i) p[i] = static_cast<uint8_t>(i);
        m.messenger("MANY", nullptr, "", 1);
    };
    for (int i = 0; i < 300; ++i) b.poke(7000 + i, {static_cast<uint8_t>(0xC0 ^ i)});
    const Bytes before = b.memory(0, IMAGESIZE);
    b.step();
    log = b.m().undolog();
    ASSERT_TRUE(log.filledup);
    ASSERT_NE(log.imagewhenfull, nullptr);
    EXPECT_LE(log.count, JVM::JOURNALSIZE);
    Bytes rebuilt(log.imagewhenfull, log.imagewhenfull + IMAGESIZE);
    for (int i = log.count - 1; i >= 0; --i) rebuilt[log.entries[i].address] = log.entries[i].old;
    EXPECT_TRUE(rebuilt == before);
    EXPECT_FALSE(b.memory(0, IMAGESIZE) == before);
}

// Writes that fit into the log again after it filled up (a small write after
// a large one) come after the whole-image copy: the step is still undone
// to the bytes from before it, and lists the values from before it.
TEST(StepRecord, SmallWritesAfterTheLogFilledUp) {
    Rig b;
    b.code(hex("FF"));
    for (int i = 0; i < 10; ++i) b.poke(7000 + i, {static_cast<uint8_t>(0x40 + i)});
    b.m().alljobs[0xFF] = [](JVM& m) {
        uint8_t* many = m.at(6000, JVM::JOURNALSIZE - 6);  // fits
        for (int i = 0; i < JVM::JOURNALSIZE - 6; ++i) many[i] = 0xEE;
        uint8_t* ten = m.at(7000, 10);  // does not: the image is copied
        for (int i = 0; i < 10; ++i) ten[i] = 0x11;
        uint8_t* two = m.at(7000, 2);   // fits again
        two[0] = two[1] = 0x99;
        if (m.peek(1) == 0xFE) m.at(IMAGESIZE, 1);  // faults after writing
        m.messenger("MANY", nullptr, "", 1);
    };
    const Bytes before = b.memory(0, IMAGESIZE);
    b.step();
    ASSERT_TRUE(b.m().undolog().filledup);
    std::string first;
    for (const Written& w : writes(b.m()))
        if (w.address >= 7000 && w.address <= 7002)
            first += std::to_string(w.address) + ":" + hexof({w.old}) + ">" + hexof({w.now}) + " ";
    EXPECT_EQ(first, "7000:40>99 7001:41>99 7002:42>11 ");

    // Again from the same bytes, and a fault after the writes.
    b.poke(0, before);
    b.poke(1, {0xFE});
    b.m().pc = 0;
    const Bytes faulting = b.memory(0, IMAGESIZE);
    ASSERT_TRUE(b.m().step().has_value());
    EXPECT_TRUE(b.memory(0, IMAGESIZE) == faulting) << hexof(b.memory(7000, 2));
}

// Each machine calls its own hook: two machines stepping side by side never
// see each other's steps.
TEST(Hooks, BelongToOneMachine) {
    struct Count {
        int steps = 0;
        int lastopcode = -1;
    };
    Rig first, second;
    first.code(hex("00"));
    second.code(hex("04"));
    Count a, b;
    auto hook = [](JVM&, const StepRecord& record, void* context) {
        Count* count = static_cast<Count*>(context);
        ++count->steps;
        count->lastopcode = record.opcode;
    };
    first.m().hooks.onstep = hook;
    first.m().hooks.context = &a;
    second.m().hooks.onstep = hook;
    second.m().hooks.context = &b;
    first.step();
    second.step();
    second.step();
    EXPECT_EQ(a.steps, 1);
    EXPECT_EQ(a.lastopcode, 0x00);
    EXPECT_EQ(b.steps, 2);
    EXPECT_EQ(b.lastopcode, 0x00);  // the second step ran the byte after iconst_1
}

TEST(Disassembler, OneInstruction) {
    struct Case {
        const char* bytes;
        int address;
        bool wide;
        const char* text;
        int length;
    };
    const Case cases[] = {
        {"10 FF", 0, false, "bipush -1", 2},
        {"11 00 0B", 0, false, "sipush 11", 3},
        {"12 08", 0, false, "ldc 8", 2},
        {"14 12 34", 0, false, "ldc2_w 4660", 3},
        {"15 04", 0, false, "iload 4", 2},
        {"15 01 2C", 0, true, "iload 300", 3},
        {"84 04 FF", 0, false, "iinc 4 -1", 3},
        {"84 01 2C FF FE", 0, true, "iinc 300 -2", 5},
        {"A7 00 11", 0, false, "goto 17", 3},
        {"AA 00 00 1E 00 00 00 03", 0, false, "tableswitch 30 0 3", 8},
        {"AB 00 00 1E 00 05 00 28 00", 0, false, "lookupswitch 30 5 40", 9},
        {"60", 0, false, "iadd", 1},
        {"60", 0, true, "iadd", 1},  // wide widens only what it widens
        {"C4", 0, false, "wide", 1},
        {"B2", 0, false, "getstatic", 1},  // not implemented here: no operands
        {"D0", 0, false, ".byte 0xD0", 1},
        {"11 00", 14998, false, "sipush --", 3},  // runs past the image's end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<uint8_t> image(IMAGESIZE, 0);
        const Bytes bytes = hex(c.bytes);
        for (size_t i = 0; i < bytes.size() && c.address + i < IMAGESIZE; ++i) image[c.address + i] = bytes[i];
        char text[64];
        EXPECT_EQ(disassembleinstruction(image.data(), c.address, c.wide, text), c.length);
        EXPECT_STREQ(text, c.text);
    }
}

// An instruction whose operand bytes run past the end of the image faults as
// a fetch outside it and leaves the machine as it was: every opcode with
// operands (also under wide), cut after each of its bytes, on a stack that
// holds enough for any pop. On an empty stack a handler that pops before it
// reads its operands (the IF_xx family) underflows first instead.
TEST(Operands, CutByTheImageEndFaultAsAFetchOutside) {
    for (int opcode = 0; opcode < 256; ++opcode) {
        if (!opcodes[opcode].implemented) continue;
        for (const bool wide : {false, true}) {
            const int length = 1 + operandbytes(static_cast<uint8_t>(opcode), wide);
            for (int kept = 1; kept < length; ++kept) {
                for (const int stack : {0, 32}) {  // bytes on the stack below the code
                    std::vector<uint8_t> image(IMAGESIZE, 0x11);
                    const int at = IMAGESIZE - kept;
                    image[static_cast<size_t>(at)] = static_cast<uint8_t>(opcode);
                    JVM m;
                    m.loadimage(image.data());
                    m.pc = static_cast<int16_t>(at);
                    m.sp = static_cast<int16_t>(stack ? at - stack : IMAGESIZE);
                    m.wide = wide ? 1 : 0;
                    const std::vector<uint8_t> before(m.loadedfile, m.loadedfile + IMAGESIZE);
                    const int16_t pc = m.pc, sp = m.sp;
                    const std::optional<Fault> fault = m.step();
                    const std::string where = std::string(opcodes[opcode].report) + (wide ? " under wide" : "") +
                                              ", " + std::to_string(kept) + " of " + std::to_string(length) +
                                              " bytes, stack " + std::to_string(stack);
                    ASSERT_TRUE(fault.has_value()) << where;
                    if (stack) EXPECT_EQ(fault->kind, Fault::pcoutside) << where;
                    else EXPECT_TRUE(fault->kind == Fault::pcoutside || fault->kind == Fault::underflow) << where;
                    EXPECT_EQ(m.pc, pc) << where;
                    EXPECT_EQ(m.sp, sp) << where;
                    EXPECT_EQ(m.wide, wide ? 1 : 0) << where;
                    EXPECT_TRUE(std::equal(before.begin(), before.end(), m.loadedfile)) << where;
                }
            }
        }
    }
}
