// Steps per call of the library classes that the Java translation carries
// (StringBuilder, Integer, ArrayList, HashMap, Arrays, Collections): each
// call is made ROUNDS times in a loop of a small Java program, compiled by
// javac and translated, and run on the core; a print of a char before each
// call marks where it starts, so that the steps between two marks, less
// those of the same loop without the call, are the call's (its arguments
// pushed and its result dropped included). The median and the worst over
// the rounds are printed as a Markdown table for bench/RESULTS.md.
//
//   jvmstep_bench_library
//
// It needs javac (/usr/bin/javac); without it, it says so and ends.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "history.h"
#include "javatranslate.h"
#include "jvm.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string JAVAC = "/usr/bin/javac";
constexpr int ROUNDS = 40;
constexpr uint8_t OP_PRINT = 0xB9;

struct Case {
    const char* call;   // as the table names it
    const char* setup;  // Java statements before the loop
    const char* body;   // the call, with i the round
    const char* base = "";  // what the loop does besides, in both programs
};

const Case CASES[] = {
    {"sb.append('x')", "StringBuilder sb = new StringBuilder();", "sb.append('x');"},
    {"sb.append(\"ab\")", "StringBuilder sb = new StringBuilder();", "sb.append(\"ab\");"},
    {"sb.append(i)", "StringBuilder sb = new StringBuilder();", "sb.append(i);"},
    {"sb.insert(0, 'x')", "StringBuilder sb = new StringBuilder();", "sb.insert(0, 'x');"},
    {"sb.charAt(5) (20 units)", "StringBuilder sb = new StringBuilder(\"abcdefghijklmnopqrst\");", "sb.charAt(5);"},
    {"sb.reverse() (20 units)", "StringBuilder sb = new StringBuilder(\"abcdefghijklmnopqrst\");", "sb.reverse();"},
    {"sb.toString() (20 units)", "StringBuilder sb = new StringBuilder(\"abcdefghijklmnopqrst\");", "sb.toString();"},
    {"Integer.valueOf(i) (cached)", "", "Integer.valueOf(i);"},
    {"Integer.valueOf(i + 1000)", "", "Integer.valueOf(i + 1000);"},
    {"list.add(i) (boxed)", "java.util.ArrayList<Integer> l = new java.util.ArrayList<>();", "l.add(i);"},
    {"list.get(i)", "java.util.ArrayList<Integer> l = new java.util.ArrayList<>(); for (int k = 0; k < 40; k++) l.add(k);",
     "l.get(i);"},
    {"map.put(i, i) (boxed)", "java.util.HashMap<Integer, Integer> m = new java.util.HashMap<>();", "m.put(i, i);"},
    {"map.get(i) (40 keys)",
     "java.util.HashMap<Integer, Integer> m = new java.util.HashMap<>(); for (int k = 0; k < 40; k++) m.put(k, k);",
     "m.get(i);"},
    {"Arrays.sort of 20 ints", "int[] a = new int[20];",
     "for (int k = 0; k < 20; k++) a[k] = (k * 7919 + i) % 23; java.util.Arrays.sort(a);",
     "for (int k = 0; k < 20; k++) a[k] = (k * 7919 + i) % 23;"},
    {"Collections.sort of 20 Integers", "java.util.ArrayList<Integer> l = new java.util.ArrayList<>(); for (int k = 0; k < 20; k++) l.add(k);",
     "for (int k = 0; k < 20; k++) l.set(k, (k * 7919 + i) % 23); java.util.Collections.sort(l);",
     "for (int k = 0; k < 20; k++) l.set(k, (k * 7919 + i) % 23);"},
};

int spawn(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The steps between the marks of a program whose loop makes `body` each
// round; empty when it does not translate or does not run to its halt.
std::vector<long> marks(const fs::path& dir, const std::string& setup, const std::string& body, std::string& why) {
    const std::string text = "public class Calls { public static void main(String[] args) { " + setup +
                             " for (int i = 0; i < " + std::to_string(ROUNDS) + "; i++) { System.out.print('.'); " +
                             body + " } System.out.print('.'); } }\n";
    std::ofstream(dir / "Calls.java") << text;
    if (spawn({JAVAC, "-d", dir.string(), (dir / "Calls.java").string()}) != 0) {
        why = "javac failed";
        return {};
    }
    std::ifstream in(dir / "Calls.class", std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    JavaOptions options;
    options.classname = "Calls.class";
    JavaTranslation t = translatejava(bytes, options);
    if (!t.ok()) {
        why = t.error;
        return {};
    }
    JVM m;
    m.loadimage(t.image.data());
    Hookless quiet(m);
    std::vector<long> at;
    for (long n = 0; n < 100000000; ++n) {
        const uint8_t op = t.image.size() > size_t(uint16_t(m.pc)) ? m.loadedfile[uint16_t(m.pc)] : 0;
        if (op == OP_PRINT) at.push_back(n);
        if (m.step()) break;
        if (m.halted()) {
            std::vector<long> d;
            for (size_t k = 1; k < at.size(); ++k) d.push_back(at[k] - at[k - 1]);
            if (d.size() != size_t(ROUNDS)) why = "the program stopped before its last round";
            return d.size() == size_t(ROUNDS) ? d : std::vector<long>{};
        }
    }
    why = "no halt";
    return {};
}

}  // namespace

int main() {
    if (!fs::exists(JAVAC)) {
        std::printf("javac is not installed (%s): no figures\n", JAVAC.c_str());
        return 0;
    }
    fs::path dir = fs::temp_directory_path() / ("jvmstep_bench_library." + std::to_string(getpid()));
    fs::create_directories(dir);
    std::printf("| call | median steps | worst |\n|---|---|---|\n");
    for (const Case& c : CASES) {
        std::string why;
        std::vector<long> with = marks(dir, c.setup, c.body, why);
        std::vector<long> without = with.empty() ? with : marks(dir, c.setup, c.base, why);
        if (with.empty() || without.empty()) {
            std::printf("| `%s` | %s | |\n", c.call, why.substr(0, why.find('\n')).c_str());
            continue;
        }
        std::vector<long> calls;
        for (size_t k = 0; k < with.size(); ++k) calls.push_back(with[k] - without[k]);
        std::sort(calls.begin(), calls.end());
        std::printf("| `%s` | %ld | %ld |\n", c.call, calls[calls.size() / 2], calls.back());
    }
    fs::remove_all(dir);
    return 0;
}
