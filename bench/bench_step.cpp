// The cost of one step, four ways, for NOP, IADD, LMUL, DDIV, TABLESWITCH and
// the mixed loop of programs.h:
//   StepWithRedraw  what every Enter costs: step() with the report, the
//                   register line, the stack panel and the memory panel drawn
//                   into the screen model;
//   AtomicStep      step() with the drawing switched off: fetch, handler and
//                   the undo bookkeeping that makes the step atomic;
//   BareStep        only the fetch and the handler, drawing switched off;
// and ImageCopy, copying the whole 15000-byte image, which is what making the
// step atomic by a snapshot would cost. RedrawOnly is the report (with the
// register line and the stack panel) and the memory panel drawn without a
// step; RedrawReport and RedrawMemory are its two halves.
//
// A single-instruction benchmark puts pc, sp and the stack bytes back before
// every step. The loop keeps its own state: it runs for ever.
//
// Before anything is timed every program is stepped once (the loop 10000
// times) and must run its own instructions without a fault. After the runs a
// table sets each figure against its baselines, with the targets: a step with
// its redraw at most 2 us, at most 3 times the bare step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "jvm.h"
#include "opcodes.h"
#include "programs.h"
#include "screen.h"

using benchprograms::Single;
using benchprograms::singles;

namespace {

// A machine on a screen model, drawn as after loading an image.
struct Machine {
    TextScreen screen;
    JVM m;
    int sp = IMAGESIZE;

    explicit Machine(const Single* single) {
        console::install(&screen, nullptr);
        if (single) {
            std::memcpy(m.loadedfile, single->code, static_cast<size_t>(single->codesize));
            sp = IMAGESIZE - single->stacksize;
        } else {
            benchprograms::loopimage(m.loadedfile);
        }
        preint();
        reset(single);
        m.drawtable(0);
        m.messenger("", nullptr, "", 1);
    }
    ~Machine() { console::install(nullptr, nullptr); }

    void reset(const Single* single) {
        m.pc = 0;
        m.sp = static_cast<int16_t>(sp);
        if (single && single->stacksize)
            std::memcpy(m.loadedfile + sp, single->stack, static_cast<size_t>(single->stacksize));
    }
    // Fetch and handler, as step() runs them, without the rest of step().
    void bare() {
        m.journaled = 0;  // as step() does, or the log would stay full
        m.alljobs[m.whosnext(1)](m);
    }
};

void StepWithRedraw(benchmark::State& state, const Single* single) {
    Machine machine(single);
    for (auto _ : state) {
        if (single) machine.reset(single);
        machine.m.step();
    }
    benchmark::DoNotOptimize(machine.screen.ch[0]);
}

void AtomicStep(benchmark::State& state, const Single* single) {
    Machine machine(single);
    console::drawing = false;
    for (auto _ : state) {
        if (single) machine.reset(single);
        machine.m.step();
    }
    console::drawing = true;
    benchmark::DoNotOptimize(machine.m.loadedfile[IMAGESIZE - 1]);
}

void BareStep(benchmark::State& state, const Single* single) {
    Machine machine(single);
    console::drawing = false;
    for (auto _ : state) {
        if (single) machine.reset(single);
        machine.bare();
    }
    console::drawing = true;
    benchmark::DoNotOptimize(machine.m.loadedfile[IMAGESIZE - 1]);
}

void ImageCopy(benchmark::State& state) {
    std::vector<uint8_t> image(IMAGESIZE, 1), backup(IMAGESIZE);
    for (auto _ : state) {
        std::memcpy(backup.data(), image.data(), IMAGESIZE);
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(backup[IMAGESIZE - 1]);
}

const char iaddtext[] = "Add two integers from top of the stack and send result to the top of stack.";

void RedrawOnly(benchmark::State& state) {
    Machine machine(&singles[1]);
    for (auto _ : state) {
        machine.m.messenger("IADD", nullptr, iaddtext, 1);
        machine.m.drawtable(machine.m.wherethemem);
    }
    benchmark::DoNotOptimize(machine.screen.ch[0]);
}

void RedrawReport(benchmark::State& state) {
    Machine machine(&singles[1]);
    for (auto _ : state) machine.m.messenger("IADD", nullptr, iaddtext, 1);
    benchmark::DoNotOptimize(machine.screen.ch[0]);
}

void RedrawMemory(benchmark::State& state) {
    Machine machine(&singles[1]);
    for (auto _ : state) machine.m.drawtable(machine.m.wherethemem);
    benchmark::DoNotOptimize(machine.screen.ch[0]);
}

// ---- The programs must run what they are meant to run.

bool check() {
    bool ok = true;
    for (const Single& single : singles) {
        Machine machine(&single);
        const bool faulted = machine.m.step().has_value();
        if (faulted || std::strcmp(machine.m.lastreport.mnemonic, single.name) != 0) {
            std::fprintf(stderr, "%s does not run: the report shows \"%s\": \"%s\"\n", single.name,
                         machine.m.lastreport.mnemonic, machine.m.lastreport.message);
            ok = false;
        }
    }
    {
        Machine machine(nullptr);
        bool faulted = false;
        int passes = 0;
        for (int i = 0; i < 10000 && !faulted; ++i) {
            int opcode = machine.m.loadedfile[machine.m.pc];
            faulted = machine.m.step().has_value();
            const char* shown = machine.m.lastreport.mnemonic;
            if (!faulted && std::strcmp(shown, opcodes[opcode].report) != 0) {
                std::fprintf(stderr, "the loop ran into \"%s\" at %d\n", shown, machine.m.pc);
                ok = false;
                break;
            }
            if (machine.m.pc == 2) {
                ++passes;
                if (machine.m.sp != IMAGESIZE) {
                    std::fprintf(stderr, "the loop leaves sp at %d\n", machine.m.sp);
                    ok = false;
                    break;
                }
            }
        }
        if (faulted) {
            std::fprintf(stderr, "the loop faults at %d: %s\n", machine.m.pc, machine.m.lastreport.message);
            ok = false;
        }
        if (passes < 300) {
            std::fprintf(stderr, "the loop went round only %d times in 10000 steps\n", passes);
            ok = false;
        }
    }
    return ok;
}

// ---- The table of figures against their baselines.

// Keeps the median of every benchmark (or its one run without repetitions).
class Collector : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal.
    Collector() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    std::map<std::string, double> ns;

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            std::string name = run.run_name.str();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") ns[name] = nanoseconds(run);
            } else if (!ns.count(name)) {
                ns[name] = nanoseconds(run);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

private:
    static double nanoseconds(const Run& run) {
        return run.GetAdjustedRealTime() * 1e9 / benchmark::GetTimeUnitMultiplier(run.time_unit);
    }
};

void table(const Collector& c) {
    auto get = [&](const std::string& name) {
        auto it = c.ns.find(name);
        return it == c.ns.end() ? -1.0 : it->second;
    };
    const double copy = get("ImageCopy");
    std::printf("\nMedian real time of one step, in ns. Targets: with redraw <= 2000 ns, <= 3x the bare step.\n");
    std::printf("%-12s %10s %10s %10s %9s %9s %10s %9s\n", "program", "redraw", "atomic", "bare", "redraw/", "target",
                "atomic-", "redraw/");
    std::printf("%-12s %10s %10s %10s %9s %9s %10s %9s\n", "", "", "", "", "bare", "2us 3x", "bare", "copy");
    std::vector<std::string> names;
    for (const Single& s : singles) names.push_back(s.name);
    names.push_back("loop");
    for (const std::string& n : names) {
        double redraw = get("StepWithRedraw/" + n), atomic = get("AtomicStep/" + n), bare = get("BareStep/" + n);
        if (redraw < 0 || atomic < 0 || bare < 0) continue;
        std::printf("%-12s %10.1f %10.1f %10.1f %8.1fx %4s %4s %10.1f %8.2fx\n", n.c_str(), redraw, atomic, bare,
                    redraw / bare, redraw <= 2000 ? "met" : "MISS", redraw <= 3 * bare ? "met" : "MISS",
                    atomic - bare, redraw / copy);
    }
    if (copy > 0) std::printf("ImageCopy (15000 bytes): %.1f ns\n", copy);
    if (get("RedrawOnly") > 0 && get("RedrawReport") > 0 && get("RedrawMemory") > 0)
        std::printf("RedrawOnly: %.1f ns = RedrawReport (report, register line, stack panel): %.1f ns"
                " + RedrawMemory (memory panel): %.1f ns\n",
                get("RedrawOnly"), get("RedrawReport"), get("RedrawMemory"));
    std::printf("atomic-bare is what the undo log costs a step; the image copy is what a snapshot would.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (!check()) return 1;
    for (const Single& s : singles) {
        benchmark::RegisterBenchmark((std::string("StepWithRedraw/") + s.name).c_str(), StepWithRedraw, &s);
        benchmark::RegisterBenchmark((std::string("AtomicStep/") + s.name).c_str(), AtomicStep, &s);
        benchmark::RegisterBenchmark((std::string("BareStep/") + s.name).c_str(), BareStep, &s);
    }
    const Single* loop = nullptr;
    benchmark::RegisterBenchmark("StepWithRedraw/loop", StepWithRedraw, loop);
    benchmark::RegisterBenchmark("AtomicStep/loop", AtomicStep, loop);
    benchmark::RegisterBenchmark("BareStep/loop", BareStep, loop);
    benchmark::RegisterBenchmark("ImageCopy", ImageCopy);
    benchmark::RegisterBenchmark("RedrawOnly", RedrawOnly);
    benchmark::RegisterBenchmark("RedrawReport", RedrawReport);
    benchmark::RegisterBenchmark("RedrawMemory", RedrawMemory);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    table(collector);
    benchmark::Shutdown();
    return 0;
}
