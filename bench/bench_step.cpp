// The cost of one step: with its redraw into the screen model (what every Enter
// costs), against the bare step (fetch the opcode and call the handler, nothing
// drawn) and against copying the whole image (what an undo by snapshot would
// cost, next to the undo log the step keeps).
//
// Each benchmark puts the machine back to the same state before every step:
// pc, sp and the few stack bytes the instruction takes, a handful of stores.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "jvm.h"
#include "screen.h"

namespace {

struct Case {
    const char* name;
    std::vector<uint8_t> code;
    std::vector<uint8_t> stack;  // top first
};

const Case cases[] = {
    {"NOP", {0x00}, {}},
    {"IADD", {0x60}, {0, 0, 0, 5, 0, 0, 0, 7}},
    {"LMUL", {0x69}, {0, 0, 0, 0x1C, 0xBE, 0x99, 0x1A, 0x14, 0, 0, 0, 0, 0, 0, 0x03, 0xE8}},
    {"DDIV", {0x6F}, {0x40, 0x08, 0, 0, 0, 0, 0, 0, 0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
    {"TABLESWITCH", {0xAA, 0x00, 0x00, 0x30, 0x00, 0x01, 0x00, 0x05}, {0x00, 0x03}},
};

struct Machine {
    TextScreen screen;
    JVM* m;
    int sp;
    explicit Machine(const Case& c) {
        console::install(&screen, nullptr);
        m = new JVM();
        std::memcpy(m->loadedfile, c.code.data(), c.code.size());
        sp = IMAGESIZE - static_cast<int>(c.stack.size());
        if (!c.stack.empty()) std::memcpy(m->loadedfile + sp, c.stack.data(), c.stack.size());
        m->sp = static_cast<int16_t>(sp);
        m->messenger("", nullptr, "", 1);
    }
    ~Machine() {
        delete m;
        console::install(nullptr, nullptr);
    }
    void reset(const Case& c) {
        m->pc = 0;
        m->sp = static_cast<int16_t>(sp);
        if (!c.stack.empty()) std::memcpy(m->loadedfile + sp, c.stack.data(), c.stack.size());
    }
};

void StepWithRedraw(benchmark::State& state, const Case& c) {
    Machine machine(c);
    for (auto _ : state) {
        machine.reset(c);
        machine.m->step();
    }
    benchmark::DoNotOptimize(machine.screen.ch[0]);
}

void BareStep(benchmark::State& state, const Case& c) {
    Machine machine(c);
    console::drawing = false;
    JVM& m = *machine.m;
    for (auto _ : state) {
        machine.reset(c);
        m.alljobs[m.whosnext(1)](m);
    }
    console::drawing = true;
    benchmark::DoNotOptimize(m.loadedfile[IMAGESIZE - 1]);
}

// A loop of IINC, ILOAD_0, SIPUSH, IF_ICMPLT a hundred times round, then GOTO
// back to its start: the state is the program's own, nothing is reset.
const Case loop = {"loop",
                   {0x03, 0x3B,              // 0: iconst_0, istore_0
                    0x84, 0x00, 0x01,        // 2: iinc 0 1
                    0x1A,                    // 5: iload_0
                    0x11, 0x00, 0x64,        // 6: sipush 100
                    0xA1, 0x00, 0x02,        // 9: if_icmplt 2
                    0xA7, 0x00, 0x00},       // 12: goto 0
                   {}};

void LoopWithRedraw(benchmark::State& state) {
    Machine machine(loop);
    for (auto _ : state) machine.m->step();
    benchmark::DoNotOptimize(machine.screen.ch[0]);
}

void LoopBare(benchmark::State& state) {
    Machine machine(loop);
    console::drawing = false;
    JVM& m = *machine.m;
    for (auto _ : state) m.alljobs[m.whosnext(1)](m);
    console::drawing = true;
    benchmark::DoNotOptimize(m.loadedfile[IMAGESIZE - 1]);
}

void ImageCopy(benchmark::State& state) {
    std::vector<uint8_t> image(IMAGESIZE, 1), backup(IMAGESIZE);
    for (auto _ : state) {
        std::memcpy(backup.data(), image.data(), IMAGESIZE);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(backup[IMAGESIZE - 1]);
}

// The redraw alone: the report with its register line and stack panel, and the
// memory panel.
void RedrawOnly(benchmark::State& state) {
    Machine machine(cases[0]);
    for (auto _ : state) {
        machine.m->messenger("IADD", nullptr, "Add two integers from top of the stack and send result to the top of stack.", 1);
        machine.m->drawtable(machine.m->wherethemem);
    }
    benchmark::DoNotOptimize(machine.screen.ch[0]);
}

struct Register {
    Register() {
        for (const Case& c : cases) {
            benchmark::RegisterBenchmark((std::string("StepWithRedraw/") + c.name).c_str(),
                                         [&c](benchmark::State& s) { StepWithRedraw(s, c); });
            benchmark::RegisterBenchmark((std::string("BareStep/") + c.name).c_str(),
                                         [&c](benchmark::State& s) { BareStep(s, c); });
        }
        benchmark::RegisterBenchmark("StepWithRedraw/loop", LoopWithRedraw);
        benchmark::RegisterBenchmark("BareStep/loop", LoopBare);
        benchmark::RegisterBenchmark("ImageCopy", ImageCopy);
        benchmark::RegisterBenchmark("RedrawOnly", RedrawOnly);
    }
} registered;

}  // namespace

BENCHMARK_MAIN();
