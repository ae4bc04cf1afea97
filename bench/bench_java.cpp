// The Java translation's figures (Google Benchmark, and one whole process):
//   TranslateClass/generated  translatejava() of a class of some hundreds of
//                             lines made here (static methods with loops,
//                             switches, long and double arithmetic, Math
//                             calls and prints), compiled once by javac;
//   TranslateClass/MathRounding  the same for a class of the corpus;
//   TranslateClass/large      the generated class with 40 methods, whose code
//                             passes the code area and is laid out in pieces;
//   RunForward/java           what R does, on the translated long-running
//                             corpus program MathManyRoots: every step with
//                             drawing and the step hook off, recorded in the
//                             history, and the test for a halt;
// then the formatting routines' steps per call (median and worst, each call
// with the routines it calls) over a program that formats doubles, ints and
// floats with String.format and concatenation;
// and after them `jvmstep --output` of the same image as a whole process
// (median of RUNS runs), its steps counted on the core first: its steps a
// second against RunForward's; then the heap's figures: the steps of a
// `new` and of a field access, those of a collection for a heap of N live
// objects, and `--output` of the corpus's HeapObjects against java's own
// time.
//
//   jvmstep_bench_java [--runs N] [Google Benchmark options]
//
// It needs javac (/usr/bin/javac); without it, it says so and ends.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "collector.h"
#include "history.h"
#include "javatranslate.h"
#include "jvm.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";

std::vector<uint8_t> readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string readtext(const std::string& path) {
    std::vector<uint8_t> b = readbytes(path);
    return std::string(b.begin(), b.end());
}

// Runs a program to its end, its standard output to `out` (or nowhere);
// its exit status, or -1.
int spawn(const std::vector<std::string>& args, const std::string& out = "/dev/null") {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid;
    int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Compiled {
    std::vector<uint8_t> bytes;
    std::string source;
    int lines = 0;
};

Compiled compile(const fs::path& dir, const std::string& name, const std::string& text) {
    fs::path src = dir / (name + ".java");
    std::ofstream(src) << text;
    Compiled c;
    if (spawn({JAVAC, "-g", "-d", dir.string(), src.string()}) != 0) return c;
    c.bytes = readbytes((dir / (name + ".class")).string());
    c.source = text;
    c.lines = int(std::count(text.begin(), text.end(), '\n'));
    return c;
}

// A class of `methods` static methods of about 20 lines each, and a main
// that calls each one and prints what it returns.
std::string generated(int methods) {
    std::string s = "// Generated for the translation benchmark.\npublic class Generated {\n";
    for (int k = 0; k < methods; ++k) {
        std::string n = std::to_string(k);
        s += "    static int f" + n + "(int a, int b) {\n"
             "        int s = " + n + ";\n"
             "        for (int i = 0; i < a; i++) {\n"
             "            s += i * b + " + n + ";\n"
             "            if (s > 1000) s -= 7;\n"
             "        }\n"
             "        switch (s % 4) {\n"
             "            case 0: s += 1; break;\n"
             "            case 1: s -= 2; break;\n"
             "            default: s ^= 3;\n"
             "        }\n"
             "        long l = s * 3L + b;\n"
             "        double d = Math.sqrt(l) + Math.abs(a - b);\n"
             "        if (d > 10.5) {\n"
             "            s += (int) Math.floor(d);\n"
             "        } else {\n"
             "            s -= Math.max(a, b);\n"
             "        }\n"
             "        return s + (int) (l % 11);\n"
             "    }\n\n";
    }
    s += "    public static void main(String[] args) {\n";
    for (int k = 0; k < methods; ++k)
        s += "        System.out.println(f" + std::to_string(k) + "(" + std::to_string(k + 3) + ", 5));\n";
    s += "    }\n}\n";
    return s;
}

Compiled generatedclass, roundingclass, longclass, largeclass;
JavaTranslation longtranslation;

void TranslateClass(benchmark::State& state, const Compiled* c, const char* name) {
    JavaOptions options;
    options.classname = std::string(name) + ".class";
    options.javasource = c->source;
    JavaTranslation check = translatejava(c->bytes, options);
    if (!check.ok()) {
        state.SkipWithError(check.error.c_str());
        return;
    }
    for (auto _ : state) {
        JavaTranslation t = translatejava(c->bytes, options);
        benchmark::DoNotOptimize(t.image.data());
    }
    state.counters["lines"] = c->lines;
    state.counters["classbytes"] = double(c->bytes.size());
    state.counters["codebytes"] = check.memory.code;
}

// Steps of the image to its halt on the core (0 when it faults or does not halt).
uint64_t stepstohalt(const std::vector<uint8_t>& image) {
    JVM m;
    m.loadimage(image.data());
    Hookless quiet(m);
    for (uint64_t n = 1; n < 1000000000; ++n) {
        if (m.step()) return 0;
        if (m.halted()) return n;  // the halt's own step counted, as --output takes it
    }
    return 0;
}

// The steps of each call of a routine of the translation's, the routines it
// calls included: a jsr to a routine's entry starts a call, the ret that
// comes back ends it.
void routinesteps(const JavaTranslation& t) {
    std::map<int, std::string> entries;
    for (const DebugInfo::Added& a : t.map.added)
        if (a.kind == DebugInfo::AddedKind::routine && !entries.count(a.code.first)) {
            bool first = true;  // a routine's first range starts at its entry
            for (const auto& [at, name] : entries)
                if (name == a.name) first = false;
            if (first) entries[a.code.first] = a.name;
        }
    std::map<std::string, std::vector<uint64_t>> calls;
    std::vector<std::pair<std::string, uint64_t>> active;
    JVM m;
    m.loadimage(t.image.data());
    Hookless quiet(m);
    for (uint64_t n = 0; n < 100000000; ++n) {
        const uint8_t* b = m.loadedfile;
        const int op = b[m.pc];
        if (op == 0xA8) {  // jsr
            auto e = entries.find(b[m.pc + 1] << 8 | b[m.pc + 2]);
            if (e != entries.end()) active.push_back({e->second, n});
        } else if (op == 0xA9 && !active.empty()) {  // ret
            calls[active.back().first].push_back(n - active.back().second + 1);
            active.pop_back();
        }
        if (m.step() || m.halted()) break;
    }
    std::printf("\nSteps per call of the formatting's routines (the routines each calls included):\n");
    for (auto& [name, v] : calls) {
        std::sort(v.begin(), v.end());
        std::printf("  %-44s %6zu calls  median %6llu  worst %6llu\n", name.c_str(), v.size(),
                    static_cast<unsigned long long>(v[v.size() / 2]), static_cast<unsigned long long>(v.back()));
    }
// ---- the heap's figures: programs made here, translated with their nested
// classes, run on the core to their halt.
JavaTranslation translatein(const fs::path& dir, const std::string& name, const std::string& text) {
    Compiled c = compile(dir, name, text);
    JavaOptions options;
    options.classname = name + ".class";
    options.findclass = [dir](const std::string& cls, std::string& found) {
        const fs::path path = dir / (cls + ".class");
        if (cls.find("..") != std::string::npos || !fs::is_regular_file(path)) return false;
        std::vector<uint8_t> b = readbytes(path.string());
        found.assign(b.begin(), b.end());
        return true;
    };
    return translatejava(c.bytes, options);
}

// Its steps to the halt, and those of its first collection (the steps with
// pc in the collector's code until pc leaves it), and how many it made.
struct HeapRun {
    uint64_t steps = 0, firstgc = 0;
    int collections = 0;
};

HeapRun heaprun(const JavaTranslation& t) {
    HeapRun r;
    if (!t.ok()) return r;
    const DebugInfo::Range* gc = nullptr;
    for (const DebugInfo::Added& a : t.map.added)
        if (a.name == "the garbage collector" && !gc) gc = &a.code;
    JVM m;
    m.loadimage(t.image.data());
    Hookless quiet(m);
    bool ingc = false;
    for (uint64_t n = 1; n < 1000000000; ++n) {
        const bool now = gc && gc->holds(m.pc);
        if (now && r.collections == 0) ++r.firstgc;
        if (ingc && !now) ++r.collections;
        ingc = now;
        if (m.step()) return HeapRun{};
        if (m.halted()) {
            r.steps = n;
            return r;
        }
    }
    return HeapRun{};
}

// A main whose loop runs `rounds` times `body` after `setup`, in a class
// with a point and a node class.
std::string heapprogram(const std::string& name, const std::string& setup, int rounds, const std::string& body) {
    return "public class " + name + " {\n"
           "    static class P { int x, y; }\n"
           "    static class Node { int v; Node next; Node(int v, Node next) { this.v = v; this.next = next; } }\n"
           "    public static void main(String[] args) {\n"
           "        int s = 0; P p = new P(); Node keep = null;\n" + setup + "\n"
           "        for (int i = 0; i < " + std::to_string(rounds) + "; i++) { " + body + " }\n"
           "        System.out.println(s);\n"
           "    }\n"
           "}\n";
}

void heapfigures(const fs::path& dir, int runs) {
    auto steps = [&](const std::string& name, const std::string& setup, int rounds, const std::string& body) {
        return heaprun(translatein(dir, name, heapprogram(name, setup, rounds, body)));
    };
    const int n = 200;
    const HeapRun base = steps("Base", "", n, "s += 1;");
    const HeapRun made = steps("Made", "", n, "P q = new P(); s += 1;");
    const HeapRun field = steps("Field", "", n, "s += p.x;");
    std::printf("\nThe heap: new P() (two int fields, the constructor's call included) %.1f steps, p.x %.1f steps "
                "in place of a constant (loops of %d, no collection: %d and %d)\n",
                double(made.steps - base.steps) / n, double(field.steps - base.steps) / n, n, made.collections,
                field.collections);
    for (int live : {0, 50, 100, 200}) {
        const HeapRun r = steps("Live" + std::to_string(live),
                                "for (int k = 0; k < " + std::to_string(live) + "; k++) keep = new Node(k, keep);",
                                3000, "int[] a = new int[4]; s += a.length;");
        std::printf("a collection with %d live nodes (and the loop's few arrays): %llu steps (%d collections)\n",
                    live, static_cast<unsigned long long>(r.firstgc), r.collections);
    }
    // jvmstep --output of an object-heavy program of the corpus, against java.
    const std::string corpus = std::string(JVMSTEP_SOURCE_DIR) + "/tests/java/";
    const JavaTranslation t = translatein(dir, "HeapObjects", readtext(corpus + "HeapObjects.java"));
    const HeapRun r = heaprun(t);
    const std::string img = (dir / "HeapObjects.img").string();
    std::ofstream(img, std::ios::binary).write(reinterpret_cast<const char*>(t.image.data()), std::streamsize(t.image.size()));
    auto median = [&](const std::vector<std::string>& command) {
        std::vector<double> times;
        for (int k = 0; k < runs; ++k) {
            auto start = std::chrono::steady_clock::now();
            spawn(command);
            times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        std::sort(times.begin(), times.end());
        return times[times.size() / 2];
    };
    const double ours = median({JVMSTEP_BINARY, "--output", img});
    const double java = median({"/usr/bin/java", "-cp", dir.string(), "HeapObjects"});
    std::printf("jvmstep --output of HeapObjects (%llu steps, %d collections): %.1f ms; java HeapObjects: %.1f ms "
                "(medians of %d runs)\n",
                static_cast<unsigned long long>(r.steps), r.collections, ours * 1e3, java * 1e3, runs);
}

// As the debugger's run does: each step recorded; from the start again at the halt.
void RunForward(benchmark::State& state) {
    JVM m;
    m.loadimage(longtranslation.image.data());
    History history;
    history.start(m);
    Hookless quiet(m);
    uint64_t halts = 0;
    for (auto _ : state) {
        if (m.step()) {
            state.SkipWithError("the program faulted");
            break;
        }
        history.record(m);
        if (m.halted()) {
            ++halts;
            state.PauseTiming();
            m.loadimage(longtranslation.image.data());
            history.start(m);
            state.ResumeTiming();
        }
    }
    benchmark::DoNotOptimize(history.now);
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 5;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) {
            runs = std::max(1, std::atoi(argv[i + 1]));
            for (int j = i; j + 2 <= argc; ++j) argv[j] = argv[j + 2];
            argc -= 2;
            break;
        }
    if (!fs::exists(JAVAC)) {
        std::printf("javac is not installed (%s): no Java figures\n", JAVAC.c_str());
        return 0;
    }
    fs::path dir = fs::temp_directory_path() / ("jvmstep_bench_java." + std::to_string(getpid()));
    fs::create_directories(dir);
    generatedclass = compile(dir, "Generated", generated(14));
    largeclass = compile(dir, "Generated", generated(40));
    std::string corpus = std::string(JVMSTEP_SOURCE_DIR) + "/tests/java/";
    roundingclass = compile(dir, "MathRounding", readtext(corpus + "MathRounding.java"));
    longclass = compile(dir, "MathManyRoots", readtext(corpus + "MathManyRoots.java"));
    JavaOptions options;
    options.classname = "MathManyRoots.class";
    longtranslation = translatejava(longclass.bytes, options);
    if (generatedclass.bytes.empty() || roundingclass.bytes.empty() || largeclass.bytes.empty() || !longtranslation.ok()) {
        std::printf("the benchmark's classes did not compile or translate: %s\n", longtranslation.error.c_str());
        fs::remove_all(dir);
        return 1;
    }

    benchmark::RegisterBenchmark("TranslateClass/generated", TranslateClass, &generatedclass, "Generated")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TranslateClass/MathRounding", TranslateClass, &roundingclass, "MathRounding")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("TranslateClass/large", TranslateClass, &largeclass, "Generated")
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("RunForward/java", RunForward);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);

    // jvmstep --output of the long program, as a whole process.
    const uint64_t steps = stepstohalt(longtranslation.image);
    const std::string img = (dir / "MathManyRoots.img").string();
    std::ofstream(img, std::ios::binary).write(reinterpret_cast<const char*>(longtranslation.image.data()),
                                               std::streamsize(longtranslation.image.size()));
    std::vector<double> times;
    int status = 0;
    for (int r = 0; r < runs; ++r) {
        auto start = std::chrono::steady_clock::now();
        status = spawn({JVMSTEP_BINARY, "--output", img});
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    const double seconds = times[times.size() / 2];
    std::printf("\nClass of %d lines (%zu bytes) translated in %.2f ms; the corpus's MathRounding (%d lines) in %.2f ms.\n",
                generatedclass.lines, generatedclass.bytes.size(), collector.ns["TranslateClass/generated"] / 1e6,
                roundingclass.lines, collector.ns["TranslateClass/MathRounding"] / 1e6);
    const double run = collector.ns["RunForward/java"];
    std::printf("jvmstep --output of MathManyRoots (%llu steps, status %d): %.1f ms, median of %d runs: "
                "%.1f million steps/s (%.1f ns a step, start-up included)\n",
                static_cast<unsigned long long>(steps), status, seconds * 1e3, runs, steps / seconds / 1e6,
                seconds * 1e9 / double(steps));
    if (run > 0)
        std::printf("R's run forward on the same program: %.1f ns a step, %.1f million steps/s; --output / R: %.2fx\n",
                    run, 1e3 / run, (1e3 / run) > 0 ? (steps / seconds / 1e6) / (1e3 / run) : 0.0);
    const Compiled formatting = compile(dir, "FmtBench",
        "public class FmtBench {\n  public static void main(String[] a) {\n"
        "    double[] vs = {0.125, 3.14159, -2.5, 1234.5678, 1e7, 0.1, 99.995, 42, 1.0 / 3, 123456789.123, 0.001, 1.0E-5, 1.2345678912345e25};\n"
        "    for (double v : vs) {\n"
        "      String s = String.format(\"%s|%.2f|%e|%,10.3f\", v, v, v, v);\n"
        "    }\n  }\n}\n");
    JavaOptions fmtoptions;
    fmtoptions.classname = "FmtBench.class";
    JavaTranslation fmt = translatejava(formatting.bytes, fmtoptions);
    if (fmt.ok()) routinesteps(fmt);
    else std::printf("the formatting program did not translate: %s\n", fmt.error.c_str());
    heapfigures(dir, runs);
    benchmark::Shutdown();
    fs::remove_all(dir);
    return 0;
}
