// The steps of the Java translation's Math routines (Google Benchmark): for
// each routine, a class whose static method f(x[, y]) returns the call,
// translated, and run on the core for arguments of the kinds programs pass
// (course-shaped values and values over the whole range). A step counts
// when its pc lies in a Math routine's code (the map's routines; pow's call
// of sqrt counts as pow's, a conversion's routine not). The counters are the median and the worst steps of
// a call; the time is that of a whole run of f on the core (steps without
// drawing), the method's few steps of its own included.
//
//   jvmstep_bench_math [Google Benchmark options]
//
// It needs javac (/usr/bin/javac); without it, it says so and ends.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "javatranslate.h"
#include "jvm.h"
#include "opcodes.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";

std::vector<uint8_t> readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool javac(const fs::path& dir, const fs::path& src) {
    std::vector<std::string> args = {JAVAC, "-d", dir.string(), src.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Case {
    const char* name;     // the benchmark's
    const char* call;     // of x (and y), doubles
    int arity;
};

const Case cases[] = {
    {"pow", "Math.pow(x, y)", 2},     {"exp", "Math.exp(x)", 1},       {"log", "Math.log(x)", 1},
    {"log10", "Math.log10(x)", 1},    {"cbrt", "Math.cbrt(x)", 1},     {"hypot", "Math.hypot(x, y)", 2},
    {"sqrt", "Math.sqrt(x)", 1},      {"signum", "Math.signum(x)", 1}, {"floorDiv", "Math.floorDiv((int) x, (int) y)", 2},
    {"floorMod", "Math.floorMod((long) x, (long) y)", 2},
    {"sin", "Math.sin(x)", 1},        {"cos", "Math.cos(x)", 1},       {"tan", "Math.tan(x)", 1},
    {"asin", "Math.asin(x)", 1},      {"acos", "Math.acos(x)", 1},
    {"atan", "Math.atan(x)", 1},      {"atan2", "Math.atan2(x, y)", 2},  {"random", "Math.random()", 1},
};

// Arguments: half of the shapes of course programs (a rate to a power of
// years, small integers, values from 0.001 to 1000), half any finite value.
std::vector<std::pair<double, double>> arguments(const Case& c) {
    std::mt19937_64 g(2027);
    std::vector<std::pair<double, double>> v;
    for (int i = 0; i < 2000; ++i) {
        double x, y;
        bool integral = std::string(c.name).rfind("floor", 0) == 0;
        bool angle = std::string(c.name) == "sin" || std::string(c.name) == "cos" || std::string(c.name) == "tan";
        bool arc = std::string(c.name) == "asin" || std::string(c.name) == "acos";
        if (arc) {
            // a sine or cosine: in [-1, 1]
            x = double(int64_t(g() % 2000001) - 1000000) / 1000000;
            y = 0;
        } else if (angle) {
            // course angles, and any below the reduction's limit
            x = i % 2 ? double(g() % 360) * 0.017453292519943295 : double(int64_t(g() % 3000000) - 1500000) / 1.3;
            y = 0;
        } else if (integral) {
            x = double(int64_t(g() % 2001) - 1000);
            y = double(int64_t(g() % 41) - 20);
            if (y == 0) y = 7;
        } else if (i % 2 == 0) {
            x = i % 4 == 0 ? 1 + double(g() % 200 + 1) / 1000 : std::exp(double(int64_t(g() % 14000) - 7000) / 1000);
            y = double(g() % 40 + 1);
        } else {
            do x = std::bit_cast<double>(g() & 0x7FEFFFFFFFFFFFFFull) * (g() % 2 ? 1 : -1);
            while (!std::isfinite(x));
            y = std::ldexp(double(int64_t(g() % 2001) - 1000) / 1000, int(g() % 12));
        }
        v.push_back({x, y});
    }
    return v;
}

struct Prepared {
    std::vector<uint8_t> image;
    int slot0 = LOCALBASE;
    std::vector<std::pair<int, int>> routines;  // code ranges
    std::string error;
};

Prepared prepare(const fs::path& dir, const Case& c) {
    Prepared p;
    std::string text = std::string("public class Call {\n  static double f(double x, double y) {\n    return ") + c.call +
                       ";\n  }\n}\n";
    fs::path src = dir / "Call.java";
    std::ofstream(src) << text;
    if (!javac(dir, src)) {
        p.error = "javac failed";
        return p;
    }
    JavaOptions options;
    options.method = "f";
    options.args = {{"0", "1.0"}, {"1", "2.0"}};
    options.classname = "Call.class";
    options.javasource = text;
    JavaTranslation t = translatejava(readbytes((dir / "Call.class").string()), options);
    if (!t.ok()) {
        p.error = t.error;
        return p;
    }
    p.image = t.image;
    if (!t.map.methods.empty() && t.map.methods[0].locals) p.slot0 = t.map.methods[0].locals->first;
    for (const DebugInfo::Added& a : t.map.added)
        if (a.kind == DebugInfo::AddedKind::routine && a.name.rfind("Math.", 0) == 0) p.routines.push_back({a.code.first, a.code.last});
    return p;
}

void put(uint8_t* at, double d) {
    uint64_t b = std::bit_cast<uint64_t>(d);
    for (int i = 0; i < 8; ++i) at[i] = uint8_t(b >> (8 * (7 - i)));
}

// One run of f: the steps in the routines, or -1 when it does not halt.
long run(JVM& m, const Prepared& p, double x, double y) {
    m.loadimage(p.image.data());
    put(m.loadedfile + p.slot0, x);
    put(m.loadedfile + p.slot0 + 8, y);
    long inside = 0;
    for (long n = 0; n < 1000000; ++n) {
        const uint8_t* b = m.loadedfile;
        int pc = m.pc;
        if (b[pc] == OP_GOTO && (b[pc + 1] << 8 | b[pc + 2]) == pc) return inside;
        for (const auto& r : p.routines) inside += pc >= r.first && pc <= r.second;
        m.step();
    }
    return -1;
}

void Routine(benchmark::State& state, const Case* c) {
    fs::path dir = fs::temp_directory_path() / ("jvmstep-bench-math-" + std::to_string(getpid()));
    fs::create_directories(dir);
    Prepared p = prepare(dir, *c);
    fs::remove_all(dir);
    if (!p.error.empty()) {
        state.SkipWithError(p.error.c_str());
        return;
    }
    std::vector<std::pair<double, double>> args = arguments(*c);
    JVM m;
    m.drawing = false;
    std::vector<long> steps;
    for (const auto& [x, y] : args) steps.push_back(run(m, p, x, y));
    std::sort(steps.begin(), steps.end());
    if (steps.front() < 0) {
        state.SkipWithError("a run did not halt");
        return;
    }
    size_t i = 0;
    for (auto _ : state) {
        const auto& [x, y] = args[i++ % args.size()];
        benchmark::DoNotOptimize(run(m, p, x, y));
    }
    state.counters["median_steps"] = double(steps[steps.size() / 2]);
    state.counters["worst_steps"] = double(steps.back());
}

}  // namespace

int main(int argc, char** argv) {
    if (!fs::exists(JAVAC)) {
        std::printf("javac is not installed (%s): no figures\n", JAVAC.c_str());
        return 0;
    }
    for (const Case& c : cases) benchmark::RegisterBenchmark((std::string("MathRoutine/") + c.name).c_str(), Routine, &c);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
