// Steps per call of the Java translation's routines: each program named on
// the command line (a .java file; by default the corpus programs of the
// String, Character, Integer and Long calls) is compiled with javac,
// translated and run on the core to its halt, and every call of a routine
// (a jsr that lands on the entry of code the map marks as a routine, up to
// the ret that leaves it) is counted in steps, the routines it calls
// included. It prints, for each routine, its size in bytes, its calls, and
// the median and the most steps of a call.
//
//   jvmstep_bench_routines [FILE.java...]
//
// It needs javac (/usr/bin/javac); without it, it says so and ends.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "history.h"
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

bool javac(const fs::path& dir, const fs::path& source) {
    std::vector<std::string> args{JAVAC, "-g", "-d", dir.string(), source.string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Figures {
    int size = 0;
    std::vector<uint64_t> calls;  // the steps of each
};

// One program to its halt (or a fault, or 200 million steps), its routines'
// calls added to `all`.
void measure(const JavaTranslation& t, std::map<std::string, Figures>& all) {
    std::vector<const DebugInfo::Added*> routines;
    for (const DebugInfo::Added& a : t.map.added)
        if (a.kind == DebugInfo::AddedKind::routine) {
            routines.push_back(&a);
            all[a.name].size = a.code.last - a.code.first + 1;
        }
    auto routineat = [&](int pc) -> const DebugInfo::Added* {
        for (const DebugInfo::Added* a : routines)
            if (a->code.holds(pc)) return a;
        return nullptr;
    };
    JVM m;
    m.loadimage(t.image.data());
    Hookless quiet(m);
    struct Active {
        const DebugInfo::Added* routine;
        uint64_t from;
    };
    std::vector<Active> active;
    for (uint64_t n = 1; n < 200000000; ++n) {
        const int pc = m.pc;
        const uint8_t op = *m.atread(pc, 1);
        if (m.step() || m.halted()) break;
        const int now = m.pc;
        if (op == OP_JSR) {
            const DebugInfo::Added* r = routineat(now);
            if (r && now == r->code.first) active.push_back({r, n});
        } else if (op == OP_RET && !active.empty() && routineat(pc) == active.back().routine &&
                   routineat(now) != active.back().routine) {
            all[active.back().routine->name].calls.push_back(n - active.back().from + 1);
            active.pop_back();
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (!fs::exists(JAVAC)) {
        std::printf("javac is not installed (%s): no figures\n", JAVAC.c_str());
        return 0;
    }
    std::vector<fs::path> sources;
    for (int i = 1; i < argc; ++i) sources.emplace_back(argv[i]);
    if (sources.empty())
        for (const char* name : {"StrWords", "StrParse", "StrSearch", "StrBounds", "CharTable"})
            sources.push_back(fs::path(JVMSTEP_SOURCE_DIR) / "tests/java" / (std::string(name) + ".java"));
    fs::path dir = fs::temp_directory_path() / ("jvmstep_bench_routines." + std::to_string(getpid()));
    fs::create_directories(dir);
    std::map<std::string, Figures> all;
    int status = 0;
    for (const fs::path& source : sources) {
        JavaOptions options;
        options.classname = source.stem().string() + ".class";
        if (!javac(dir, source)) {
            std::printf("%s: does not compile\n", source.string().c_str());
            status = 1;
            continue;
        }
        std::vector<uint8_t> bytes = readbytes((dir / options.classname).string());
        JavaTranslation t = translatejava(bytes, options);
        if (!t.ok()) {
            std::printf("%s: %s\n", source.string().c_str(), t.error.c_str());
            status = 1;
            continue;
        }
        measure(t, all);
    }
    fs::remove_all(dir);
    std::printf("%-60s %6s %7s %8s %8s\n", "routine", "bytes", "calls", "median", "most");
    for (auto& [name, f] : all) {
        std::sort(f.calls.begin(), f.calls.end());
        if (f.calls.empty()) {
            std::printf("%-60s %6d %7d %8s %8s\n", name.c_str(), f.size, 0, "-", "-");
            continue;
        }
        std::printf("%-60s %6d %7zu %8llu %8llu\n", name.c_str(), f.size, f.calls.size(),
                    static_cast<unsigned long long>(f.calls[f.calls.size() / 2]),
                    static_cast<unsigned long long>(f.calls.back()));
    }
    return status;
}
