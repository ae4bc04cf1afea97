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
// StepWithExtended/loop is the step of the mixed loop with its redraw and the
// extended view drawn over it (80x25); StepWithPanels/loop the same on a
// 132x43 screen with the panels drawn beside and below it as the debugger
// draws them after every step (the trail of calls and output followed, the
// source, the locals, the calls and the output), with a debug map of the
// loop and its source text; StepWithPanelsNoMap/loop without the map (the
// disassembly, the locals area in hex); StepWithPanelsClassic/loop the
// panels over the classic screen (the extended view off);
// StepWithPanelsHeap/loop StepWithPanels/loop with a local that leads to a
// heap of 50 objects, which the heap panel shows: arrays; and
// StepWithPanelsObjects/loop the same with 50 objects of a class, a list.
//
// RunForward is what R does on the mixed loop, without the Debugger: steps
// with drawing and the step hook off for the whole run, the history recording
// each, and the test for a halt; its baseline is the atomic step of the loop.
//
// A single-instruction benchmark puts pc, sp and the stack bytes back before
// every step. The loop keeps its own state: it runs for ever.
//
// After the table, unless --no-history is given, the history's own figures:
// a history of 100,000,000 steps of the loop is built with quietstep and
// History::record, then it goes to 100 random steps of it (the worst and the
// median time, target 20 ms), steps back one step from each of them and from
// the end of the run (target 50 us, the redraw not included), and reports what
// the history holds in memory (target at most 64 MB).
//
// Before anything is timed every program is stepped once (the loop 10000
// times) and must run its own instructions without a fault. After the runs a
// table sets each figure against its baselines, with the targets: a step with
// its redraw at most 2 us, at most 3 times the bare step.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "collector.h"
#include "debuginfo.h"
#include "extended.h"
#include "history.h"
#include "jvm.h"
#include "panels.h"
#include "trail.h"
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
        if (!single) return;
        // The stacks here are 0, 2, 8 or 16 bytes: copied with a fixed-size
        // move each, since a copy of varying length is a call to memcpy that
        // costs the single instructions' figures a few nanoseconds of this
        // reset, which is not part of the step.
        uint8_t* to = m.loadedfile + sp;
        switch (single->stacksize) {
            case 0: break;
            case 2: std::memcpy(to, single->stack, 2); break;
            case 8: std::memcpy(to, single->stack, 8); break;
            case 16: std::memcpy(to, single->stack, 16); break;
            default: std::memcpy(to, single->stack, static_cast<size_t>(single->stacksize));
        }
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
    machine.m.drawing = false;
    for (auto _ : state) {
        if (single) machine.reset(single);
        machine.m.step();
    }
    benchmark::DoNotOptimize(machine.m.loadedfile[IMAGESIZE - 1]);
}

void BareStep(benchmark::State& state, const Single* single) {
    Machine machine(single);
    machine.m.drawing = false;
    for (auto _ : state) {
        if (single) machine.reset(single);
        machine.bare();
    }
    benchmark::DoNotOptimize(machine.m.loadedfile[IMAGESIZE - 1]);
}

// Forward along the mixed loop, each step recorded in the history, as the
// debugger's run does.
void RunForward(benchmark::State& state) {
    Machine machine(nullptr);
    History history;
    history.start(machine.m);
    uint64_t halts = 0;
    // As the run does: drawing and the step hook are off for the whole run.
    Hookless quiet(machine.m);
    for (auto _ : state) {
        if (machine.m.step()) {
            state.SkipWithError("the loop faulted");
            break;
        }
        history.record(machine.m);
        halts += machine.m.halted();
    }
    if (halts) state.SkipWithError("the loop halted");
    benchmark::DoNotOptimize(history.now);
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

// A debug map of the mixed loop, as a translation of it would have one, and
// its source text.
DebugInfo loopmap() {
    DebugInfo map;
    map.files = {"Loop.java"};
    const int lines[][3] = {{0, 1, 3}, {2, 4, 4}, {5, 13, 5}, {14, 22, 6}, {23, 37, 7}, {38, 40, 8},
                            {41, 42, 9}, {43, 49, 10}, {50, 52, 11}, {64, 69, 14}};
    for (const auto& l : lines) map.lines.push_back({{l[0], l[1]}, 0, l[2]});
    DebugInfo::Method main{"Loop", "main", "()V", 0, {0, 63}, DebugInfo::Range{5000, 5031}, -1};
    DebugInfo::Method twice{"Loop", "twice", "()V", 64, {64, 69}, DebugInfo::Range{5032, 5035}, -1};
    map.methods = {main, twice};
    map.locals = {{"i", "I", 5000, {2, 52}}, {"product", "J", 5008, {14, 52}},
                  {"third", "D", 5016, {23, 52}}, {"twice", "I", 5032, {64, 69}}};
    map.prints = {{42, 'I', DebugInfo::Half::whole, true}};
    return map;
}

const std::vector<std::string> loopsource = {
    "class Loop {",
    "    public static void main(String[] args) {",
    "        for (;;) for (int i = 1; i < 101; i++) {",
    "            i++;",
    "            long product = 123456789012L * 1000;",
    "            double third = 1.0 / 3.0;",
    "            switch (i & 3) { default: }",
    "            twice(i);",
    "            System.out.println(i);",
    "        }",
    "    }",
    "    static int twice;",
    "    static void twice(int i) {",
    "        twice = i + i;",
    "    }",
    "}",
};

// The loop's map with one more local of main, `rows`, an int[][] at 5024
// (a word the loop leaves alone) live over all of main's code; and in the
// image the heap it leads to: 50 objects, the array of 49 rows at 400 and
// each row an int[4] from 600 on.
DebugInfo heapmap() {
    DebugInfo map = loopmap();
    map.locals.push_back({"rows", "[[I", 5024, {0, 63}});
    return map;
}
void putword(uint8_t* image, int address, int32_t value) {
    for (int i = 0; i < 4; ++i) image[address + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (24 - 8 * i));
}
void heapimage(uint8_t* image) {
    constexpr int ROWS = 49, OUTER = 400, FIRST = 600;
    putword(image, 5024, OUTER);
    putword(image, LOCALBASE + OUTER, ROWS);
    for (int k = 0; k < ROWS; ++k) {
        const int row = FIRST + 20 * k;
        putword(image, LOCALBASE + OUTER + 4 + 4 * k, row);
        putword(image, LOCALBASE + row, 4);
        for (int e = 0; e < 4; ++e) putword(image, LOCALBASE + row + 4 + 4 * e, k * 10 + e);
    }
}

// The loop's map with one more local of main, `list`, a Node at 5024 live
// over all of main's code, and the class Node (an int `value`, a Node
// `next`); in the image a list of 50 Nodes from 400 on, 12 bytes each.
DebugInfo objectsmap() {
    DebugInfo map = loopmap();
    map.locals.push_back({"list", "LNode;", 5024, {0, 63}});
    map.objectbase = LOCALBASE;
    map.classes.push_back({"Node", 16385, "", 12, {{"value", "I", 4}, {"next", "LNode;", 8}}, {}});
    return map;
}
void objectsimage(uint8_t* image) {
    constexpr int NODES = 50, FIRST = 400, SIZE = 12;
    putword(image, 5024, FIRST);
    for (int k = 0; k < NODES; ++k) {
        const int node = LOCALBASE + FIRST + SIZE * k;
        putword(image, node, 16385);
        putword(image, node + 4, k * 10);
        putword(image, node + 8, k + 1 < NODES ? FIRST + SIZE * (k + 1) : 0);
    }
}

// The step of the loop with the extended view; on a larger screen, with
// the panels too (with `heap` 1 or 2, the map and image of arrays or of
// objects above).
void StepWithView(benchmark::State& state, int cols, int rows, bool withmap, bool extendedview, int heap) {
    Machine machine(nullptr);
    machine.screen.resize(cols, rows);
    static const DebugInfo loop = loopmap(), witharrays = heapmap(), withobjects = objectsmap();
    const DebugInfo& map = heap == 1 ? witharrays : heap == 2 ? withobjects : loop;
    if (heap == 1) heapimage(machine.m.loadedfile);
    if (heap == 2) objectsimage(machine.m.loadedfile);
    SourceInfo source;
    source.map = withmap ? &map : nullptr;
    source.text = {loopsource};
    static ExtendedView view;
    static Trail trail;
    Panels panels;
    trail.start(machine.m, source.map);
    uint64_t step = 0;
    const bool withpanels = panel::shown(machine.screen);
    for (auto _ : state) {
        machine.m.step();
        if (extendedview) view.draw(machine.m, machine.screen, true, &source);
        if (withpanels) {
            trail.follow(machine.m, ++step, true);
            panels.draw(machine.m, true, &source, trail.panels(), machine.screen);
        }
    }
    benchmark::DoNotOptimize(machine.screen.ch[0]);
    if (withpanels && machine.screen.outerch.empty()) state.SkipWithError("no panels were drawn");
    if (heap && panels.layout().heap.h == 0) state.SkipWithError("no heap was drawn");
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

void table(const Collector& c) {
    auto get = [&](const std::string& name) {
        auto it = c.ns.find(name);
        return it == c.ns.end() ? -1.0 : it->second;
    };
    const double copy = get("ImageCopy");
    std::printf("\nMedian real time of one step, in ns. Target: with redraw <= 2000 ns.\n");
    std::printf("%-12s %10s %10s %10s %9s %7s %10s %9s\n", "program", "redraw", "atomic", "bare", "redraw/", "target",
                "atomic-", "redraw/");
    std::printf("%-12s %10s %10s %10s %9s %7s %10s %9s\n", "", "", "", "", "bare", "2us", "bare", "copy");
    std::vector<std::string> names;
    for (const Single& s : singles) names.push_back(s.name);
    names.push_back("loop");
    for (const std::string& n : names) {
        double redraw = get("StepWithRedraw/" + n), atomic = get("AtomicStep/" + n), bare = get("BareStep/" + n);
        if (redraw < 0 || atomic < 0 || bare < 0) continue;
        std::printf("%-12s %10.1f %10.1f %10.1f %8.1fx %7s %10.1f %8.2fx\n", n.c_str(), redraw, atomic, bare,
                    redraw / bare, redraw <= 2000 ? "met" : "MISS", atomic - bare, redraw / copy);
    }
    if (copy > 0) std::printf("ImageCopy (15000 bytes): %.1f ns\n", copy);
    const double classic = get("StepWithRedraw/loop"), extendedview = get("StepWithExtended/loop"),
                 panels = get("StepWithPanels/loop"), nomap = get("StepWithPanelsNoMap/loop"),
                 classicpanels = get("StepWithPanelsClassic/loop");
    if (classic > 0 && extendedview > 0 && panels > 0 && nomap > 0 && classicpanels > 0)
        std::printf("Mixed loop, step with redraw: %.1f ns; with the extended view: %.1f ns; at 132x43 with the"
                    " panels: %.1f ns (target 2000: %s), without a map %.1f ns (%s); the classic view with the"
                    " panels %.1f ns (%s)\n",
                    classic, extendedview, panels, panels <= 2000 ? "met" : "MISS", nomap,
                    nomap <= 2000 ? "met" : "MISS", classicpanels, classicpanels <= 2000 ? "met" : "MISS");
    if (get("RedrawOnly") > 0 && get("RedrawReport") > 0 && get("RedrawMemory") > 0)
        std::printf("RedrawOnly: %.1f ns = RedrawReport (report, register line, stack panel): %.1f ns"
                " + RedrawMemory (memory panel): %.1f ns\n",
                get("RedrawOnly"), get("RedrawReport"), get("RedrawMemory"));
    std::printf("atomic-bare is what the undo log costs a step; the image copy is what a snapshot would.\n");
    const double run = get("RunForward/loop"), atomic = get("AtomicStep/loop");
    if (run > 0 && atomic > 0)
        std::printf("Run forward with history recording (mixed loop): %.1f ns a step, %.1f million steps/s"
                    " (target >= 50: %s); atomic step %.1f ns, %.1f million steps/s; ratio %.2fx\n",
                    run, 1e3 / run, 1e3 / run >= 50 ? "met" : "MISS", atomic, 1e3 / atomic, run / atomic);
}

// ---- The history of a long run.

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

void historyfigures() {
    constexpr uint64_t STEPS = 100000000;
    using clock = std::chrono::steady_clock;
    Machine machine(nullptr);
    machine.m.drawing = false;
    JVM& m = machine.m;
    History history;
    history.start(m);
    const auto start = clock::now();
    for (uint64_t i = 0; i < STEPS; ++i) {
        if (quietstep(m)) {
            std::fprintf(stderr, "the loop faulted at step %llu\n", static_cast<unsigned long long>(i));
            return;
        }
        history.record(m);
    }
    const double built = seconds(clock::now() - start);

    // Back one step from the end of the run: from the undo log.
    auto t = clock::now();
    history.restore(m, STEPS - 1);
    const double backfromend = seconds(clock::now() - t);
    history.restore(m, STEPS);

    std::mt19937_64 random(19);
    std::vector<double> jumps, backs;
    for (int i = 0; i < 100; ++i) {
        const uint64_t target = 1 + random() % STEPS;
        t = clock::now();
        history.restore(m, target);
        jumps.push_back(seconds(clock::now() - t));
        t = clock::now();
        history.restore(m, target - 1);
        backs.push_back(seconds(clock::now() - t));
        if (history.now != target - 1) {
            std::fprintf(stderr, "the history went to %llu, not %llu\n",
                         static_cast<unsigned long long>(history.now), static_cast<unsigned long long>(target - 1));
            return;
        }
    }
    // The slowest step back: from a checkpoint reached by a jump, whose step
    // before lies a whole spacing of replayed steps behind the checkpoint
    // before it.
    const uint64_t spacing = history.spacing();
    const uint64_t oncheckpoint = history.checkpointbefore(STEPS / 2 + 12345);
    history.restore(m, oncheckpoint);
    t = clock::now();
    history.restore(m, oncheckpoint - 1);
    const double backworst = seconds(clock::now() - t);

    const double memory = static_cast<double>(history.memory()) / (1 << 20);
    const double worstjump = *std::max_element(jumps.begin(), jumps.end());
    const double worstback = *std::max_element(backs.begin(), backs.end());
    std::printf("\nHistory of %llu steps of the mixed loop (built in %.2f s, %.1f ns a step with recording;"
                " %zu checkpoints, one every %llu steps)\n",
                static_cast<unsigned long long>(STEPS), built, built * 1e9 / STEPS, history.checkpointcount(),
                static_cast<unsigned long long>(spacing));
    std::printf("%-56s %12s %12s %s\n", "figure", "worst", "median", "target");
    std::printf("%-56s %9.3f ms %9.3f ms <= 20 ms: %s\n", "go to a random step (100 targets)", worstjump * 1e3,
                median(jumps) * 1e3, worstjump <= 0.020 ? "met" : "MISS");
    std::printf("%-56s %9.1f us %9.1f us <= 50 us: %s\n", "step back after each of those", worstback * 1e6,
                median(backs) * 1e6, worstback <= 50e-6 ? "met" : "MISS");
    std::printf("%-56s %9.1f us %12s <= 50 us: %s\n", "step back at the end of the run", backfromend * 1e6, "",
                backfromend <= 50e-6 ? "met" : "MISS");
    std::printf("%-56s %9.1f us %12s <= 50 us: %s\n", "step back onto a checkpoint's step before (a spacing replayed)",
                backworst * 1e6, "", backworst <= 50e-6 ? "met" : "MISS");
    std::printf("%-56s %9.1f MB %12s <= 64 MB: %s\n", "memory of the history", memory, "",
                memory <= 64 ? "met" : "MISS");
}

}  // namespace

int main(int argc, char** argv) {
    if (!check()) return 1;
    bool history = true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--no-history") == 0) {
            history = false;
            for (int j = i; j < argc; ++j) argv[j] = argv[j + 1];
            --argc;
            break;
        }
    for (const Single& s : singles) {
        benchmark::RegisterBenchmark((std::string("StepWithRedraw/") + s.name).c_str(), StepWithRedraw, &s);
        benchmark::RegisterBenchmark((std::string("AtomicStep/") + s.name).c_str(), AtomicStep, &s);
        benchmark::RegisterBenchmark((std::string("BareStep/") + s.name).c_str(), BareStep, &s);
    }
    const Single* loop = nullptr;
    benchmark::RegisterBenchmark("StepWithRedraw/loop", StepWithRedraw, loop);
    benchmark::RegisterBenchmark("AtomicStep/loop", AtomicStep, loop);
    benchmark::RegisterBenchmark("BareStep/loop", BareStep, loop);
    benchmark::RegisterBenchmark("StepWithExtended/loop", StepWithView, 80, 25, true, true, 0);
    benchmark::RegisterBenchmark("StepWithPanels/loop", StepWithView, 132, 43, true, true, 0);
    benchmark::RegisterBenchmark("StepWithPanelsNoMap/loop", StepWithView, 132, 43, false, true, 0);
    benchmark::RegisterBenchmark("StepWithPanelsClassic/loop", StepWithView, 132, 43, true, false, 0);
    benchmark::RegisterBenchmark("StepWithPanelsHeap/loop", StepWithView, 132, 43, true, true, 1);
    benchmark::RegisterBenchmark("StepWithPanelsObjects/loop", StepWithView, 132, 43, true, true, 2);
    benchmark::RegisterBenchmark("RunForward/loop", RunForward);
    benchmark::RegisterBenchmark("ImageCopy", ImageCopy);
    benchmark::RegisterBenchmark("RedrawOnly", RedrawOnly);
    benchmark::RegisterBenchmark("RedrawReport", RedrawReport);
    benchmark::RegisterBenchmark("RedrawMemory", RedrawMemory);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    table(collector);
    if (history) historyfigures();
    benchmark::Shutdown();
    return 0;
}
