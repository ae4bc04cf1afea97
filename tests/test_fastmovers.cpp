// pusher and poper move whole values at once where they can, and fall back to
// one byte at a time elsewhere. These tests run the same step twice, once
// each way (JVM::bytewise), from the same state, and require the same result
// to the byte: image, registers, fault, report, step record and the bytes the
// step wrote. The states are chosen to reach the edges where the two ways part:
// a stack near byte 0 and near 15000, loads and stores whose local variable
// overlaps the stack bytes they move, a full undo log, and random everything.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "jvm.h"
#include "screen.h"

namespace {

// Everything a step leaves that someone can see, as text, so that a mismatch
// says where.
std::string outcome(const JVM& m, const std::optional<Fault>& fault) {
    std::string s = "pc " + std::to_string(m.pc) + " sp " + std::to_string(m.sp) + " wide " +
                    std::to_string(m.wide) + " mem " + std::to_string(m.wherethemem);
    if (fault) s += " fault " + std::to_string(fault->kind) + "@" + std::to_string(fault->where);
    s += std::string(" report ") + m.lastreport.mnemonic + ": " + m.lastreport.message;
    const StepRecord& r = m.last;
    s += " record " + std::to_string(r.address) + "/" + std::to_string(r.opcode) + " " +
         std::to_string(r.pcbefore) + ">" + std::to_string(r.pcafter) + " " + std::to_string(r.spbefore) + ">" +
         std::to_string(r.spafter) + " " + std::to_string(r.widebefore) + ">" + std::to_string(r.wideafter);
    s += std::string(" pushed ") + std::to_string(r.pushcount) + ":";
    for (int i = 0; i < r.pushcount && i < StepRecord::KEPT && !r.fault && r.spafter + i < IMAGESIZE; ++i)
        s += std::string(" ") + std::to_string(m.pushed()[i]);
    s += std::string(" popped ") + std::to_string(r.popcount) + ":";
    for (int i = 0; i < r.popcount && i < StepRecord::KEPT; ++i) s += std::string(" ") + std::to_string(r.popped[i]);
    s += r.printed ? " printed" : "";
    Written w[IMAGESIZE];
    const int n = m.written(w, IMAGESIZE);
    s += std::string(" wrote ") + std::to_string(n) + ":";
    for (int i = 0; i < n; ++i)
        s += std::string(" ") + std::to_string(w[i].address) + "=" + std::to_string(w[i].old) + ">" + std::to_string(w[i].now);
    s += m.halted() ? " halted" : "";
    return s;
}

// One step both ways; a failure names the opcode and the state.
void same(JVM& fast, JVM& slow, const JVM::State& s, const std::string& what) {
    fast.restore(s);
    slow.restore(s);
    fast.bytewise = false;
    slow.bytewise = true;
    const std::optional<Fault> f1 = fast.step();
    const std::optional<Fault> f2 = slow.step();
    ASSERT_EQ(outcome(fast, f1), outcome(slow, f2))
        << what << ": opcode " << int(s.image[static_cast<size_t>(s.pc) % IMAGESIZE]) << " at pc " << s.pc
        << ", sp " << s.sp << ", wide " << int(s.wide);
    ASSERT_EQ(0, std::memcmp(fast.loadedfile, slow.loadedfile, IMAGESIZE)) << what;
}

class FastMovers : public ::testing::Test {
protected:
    TextScreen screen;
    JVM fast, slow;
    std::mt19937 random{1919};

    void SetUp() override {
        console::install(&screen, nullptr);
        fast.drawing = slow.drawing = false;  // the report is compared through lastreport
    }
    void TearDown() override {
        console::install(nullptr, nullptr);
    }

    JVM::State randomstate(uint8_t opcode, int sp) {
        JVM::State s;
        s.pc = static_cast<int16_t>(random() % 64);
        s.sp = static_cast<int16_t>(sp);
        s.wide = static_cast<uint8_t>(random() % 2);
        for (uint8_t& b : s.image) b = static_cast<uint8_t>(random());
        s.image[static_cast<size_t>(s.pc)] = opcode;
        return s;
    }
};

// Every opcode from a stack near each end of the image and in the middle:
// pushes that would pass byte 0, pops that would pass 14999, and the plain
// case in between.
TEST_F(FastMovers, EveryOpcodeNearBothEndsOfTheStack) {
    const int sps[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 100, 7500, 14983, 14984, 14990, 14992,
                       14995, 14996, 14997, 14998, 14999, 15000};
    for (int opcode = 0; opcode < 256; ++opcode)
        for (int sp : sps) {
            same(fast, slow, randomstate(static_cast<uint8_t>(opcode), sp), "edge of the stack");
            if (HasFatalFailure()) return;
        }
}

// Loads and stores whose local variable lies on or next to the bytes they
// push or pop: the byte-at-a-time order decides what lands where.
TEST_F(FastMovers, LoadsAndStoresOverlappingTheStack) {
    const uint8_t opcodes[] = {0x15, 0x16, 0x17, 0x18, 0x19, 0x36, 0x37, 0x38, 0x39, 0x3A,
                               0x12, 0x13, 0x14, 0x2E, 0x2F, 0x32, 0x33, 0x4F, 0x50, 0x53, 0x54};
    for (uint8_t opcode : opcodes)
        for (int delta = -12; delta <= 12; ++delta) {
            // A 16-bit index that puts LOCALBASE + index (or POOLBASE + index)
            // at sp + delta, modulo 65536, under wide (and for LDC_W, LDC2_W).
            for (int base : {LOCALBASE, POOLBASE}) {
                const int sp = 9000 + static_cast<int>(random() % 5000);
                JVM::State s = randomstate(opcode, sp);
                const int index = (sp + delta - base) & 0xFFFF;
                s.wide = 1;
                s.image[static_cast<size_t>(s.pc) + 1] = static_cast<uint8_t>(index >> 8);
                s.image[static_cast<size_t>(s.pc) + 2] = static_cast<uint8_t>(index);
                same(fast, slow, s, "variable at sp " + std::to_string(delta));
                if (HasFatalFailure()) return;
                // The one-byte form: local (index) lies just below sp.
                s.wide = 0;
                s.sp = static_cast<int16_t>(LOCALBASE + (random() % 256) - delta);
                same(fast, slow, s, "one-byte index near sp");
                if (HasFatalFailure()) return;
            }
        }
}

// Random images, registers and opcodes, 10,000 steps.
TEST_F(FastMovers, RandomSteps) {
    for (int i = 0; i < 10000; ++i) {
        const int sp = random() % 4 == 0 ? static_cast<int>(random() % 15001) : 14900 + static_cast<int>(random() % 101);
        same(fast, slow, randomstate(static_cast<uint8_t>(random()), sp), "random step " + std::to_string(i));
        if (HasFatalFailure()) return;
    }
}

// A push with the undo log nearly full goes byte by byte for its last bytes;
// the record of what the step wrote is the same either way.
TEST_F(FastMovers, PushesIntoANearlyFullUndoLog) {
    const uint8_t value[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    for (int used = JVM::JOURNALSIZE - 9; used <= JVM::JOURNALSIZE; ++used) {
        for (JVM* m : {&fast, &slow}) {
            m->loadimage(std::vector<uint8_t>(IMAGESIZE, 0x5A).data());
            m->bytewise = m == &slow;
            m->journaled = used;
            for (int i = 0; i < used; ++i) m->journal[i] = JVM::Saved{static_cast<uint16_t>(i), 0x5A, 0};
            m->imagecopied = false;
            m->last.pushcount = 0;
            m->pusher(8, value);
        }
        EXPECT_EQ(fast.sp, slow.sp) << used;
        EXPECT_EQ(fast.journaled, slow.journaled) << used;
        EXPECT_EQ(fast.imagecopied, slow.imagecopied) << used;
        EXPECT_EQ(0, std::memcmp(fast.journal, slow.journal, sizeof(JVM::Saved) * static_cast<size_t>(fast.journaled)))
            << used;
        EXPECT_EQ(0, std::memcmp(fast.loadedfile, slow.loadedfile, IMAGESIZE)) << used;
    }
}

}  // namespace
