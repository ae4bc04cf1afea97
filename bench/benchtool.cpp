// Whole-process figures of jvmstep, each against its own baseline in the same
// run:
//   - a trace of a million steps (--trace --steps 1000000, and --trace=json)
//     on the mixed loop, against cat of a file of the same size (the trace
//     itself);
//   - start-up to the first drawn frame (--keys '' --screen, which draws the
//     frame, finds no key and dumps the screen) against a process that does
//     nothing (/bin/true);
//   - peak memory (maximum resident set) of those runs against cat and
//     /bin/true, and of a terminal session;
//   - the bytes the terminal backend writes to a pseudo-terminal: for the first
//     frame, per Enter on a NOP and on an IADD, and per Enter over the mixed
//     loop, against a full repaint; the time to the first frame there; and the
//     processor time of one Enter, against the step with its redraw.
//
//   jvmstep_benchtool JVMSTEP WORKDIR [RUNS [STEPNS]]
//
// STEPNS, the step with its redraw of the mixed loop in ns as jvmstep_bench
// measured it, is the baseline of the processor time per Enter.
//
// Processes are started with posix_spawn (standard input from /dev/null, the
// output to /dev/null unless said) and reaped with wait4 for their resource
// usage; times are wall-clock medians over RUNS runs (start-up: 10 x RUNS).
//
// The terminal runs go through forkpty: the program runs as jvmstep IMAGE on
// an 80x25 pseudo-terminal with TERM=xterm-256color and LANG=C.UTF-8. After
// each key everything the program writes is read until it has been quiet for
// QUIETMS, and counted as that key's bytes. A full repaint is what the
// program writes when the terminal is resized (to 81x25 and back to 80x25:
// the second one is counted), which makes it redraw every cell.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "programs.h"

extern char** environ;

namespace {

constexpr int QUIETMS = 60;

double now() {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "jvmstep_benchtool: %s\n", what.c_str());
    std::exit(1);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void writefile(const std::string& path, const uint8_t* bytes, size_t n) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes, 1, n, f) != n || std::fclose(f) != 0) die("cannot write " + path);
}

long filesize(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) die("cannot stat " + path);
    return static_cast<long>(st.st_size);
}

struct Runs {
    double seconds = 0;  // median wall-clock time
    double best = 0;     // fastest run
    long maxrsskb = 0;   // largest maximum resident set of any run
};

// Runs argv `count` times, standard output to `out`; every run must exit with
// `status`.
Runs spawnruns(const std::vector<std::string>& args, const std::string& out, int count, int status = 0) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<double> times;
    Runs r;
    for (int i = 0; i < count; ++i) {
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        double start = now();
        pid_t pid;
        int e = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        if (e != 0) die("cannot start " + args[0] + ": " + std::strerror(e));
        int wstatus;
        struct rusage usage;
        if (wait4(pid, &wstatus, 0, &usage) != pid) die("wait4 failed");
        double took = now() - start;
        if (!WIFEXITED(wstatus) || WEXITSTATUS(wstatus) != status)
            die(args[0] + " " + (args.size() > 1 ? args[1] : "") + " ended with status " +
                std::to_string(WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1));
        times.push_back(took);
        r.maxrsskb = std::max(r.maxrsskb, usage.ru_maxrss);
    }
    r.seconds = median(times);
    r.best = *std::min_element(times.begin(), times.end());
    return r;
}

// ---- The pseudo-terminal.

class Pty {
public:
    Pty(const std::string& jvmstep, const std::string& dir, const std::string& image, int cols = 80, int rows = 25) {
        struct winsize size = {static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
        started = now();
        pid = forkpty(&master, nullptr, nullptr, &size);
        if (pid < 0) die(std::string("forkpty: ") + std::strerror(errno));
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(127);
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            unsetenv("LC_ALL");
            unsetenv("LINES");
            unsetenv("COLUMNS");
            execl(jvmstep.c_str(), "jvmstep", image.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~Pty() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (master >= 0) close(master);
    }

    // Everything written until QUIETMS pass without a byte (waiting up to
    // `firstms` for the first one). lastbyte is the time the last one came.
    long burst(int firstms = 2000) {
        long n = 0;
        int wait = firstms;
        char buffer[65536];
        for (;;) {
            struct pollfd p = {master, POLLIN, 0};
            int ready = poll(&p, 1, wait);
            if (ready <= 0) break;
            ssize_t got = read(master, buffer, sizeof buffer);
            if (got <= 0) {
                ended = true;
                break;
            }
            n += got;
            lastbyte = now();
            wait = QUIETMS;
        }
        return n;
    }

    long key(const char* keys) {
        size_t n = std::strlen(keys);
        if (write(master, keys, n) != static_cast<ssize_t>(n)) die("cannot write to the terminal");
        return burst();
    }

    long resize(int cols, int rows) {
        struct winsize size = {static_cast<unsigned short>(rows), static_cast<unsigned short>(cols), 0, 0};
        if (ioctl(master, TIOCSWINSZ, &size) != 0) die("TIOCSWINSZ failed");
        return burst();
    }

    // Esc and y, then the exit status, the peak memory and the processor time
    // (user and system) the program took.
    void leave(int& status, long& maxrsskb, double& cpu) {
        key("\x1b");
        key("y");
        while (!ended && burst() > 0) {
        }
        struct rusage usage;
        int wstatus = 0;
        for (int tries = 0;; ++tries) {
            pid_t done = wait4(pid, &wstatus, WNOHANG, &usage);
            if (done == pid) break;
            if (done < 0) die("wait4 failed");
            if (tries == 500) die("the program did not end after Esc and y");
            usleep(10000);
        }
        pid = -1;
        status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : -1;
        maxrsskb = usage.ru_maxrss;
        cpu = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
              static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
    }

    double started = 0, lastbyte = 0;

private:
    int master = -1;
    pid_t pid = -1;
    bool ended = false;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: jvmstep_benchtool JVMSTEP WORKDIR [RUNS [STEPNS]]\n");
        return 2;
    }
    char resolved[PATH_MAX];
    if (!realpath(argv[1], resolved)) die(std::string("no program ") + argv[1]);
    const std::string jvmstep = resolved;
    const std::string dir = argv[2];
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    const double stepns = argc > 4 ? std::atof(argv[4]) : 0;
    mkdir(dir.c_str(), 0755);

    uint8_t image[IMAGESIZE];
    benchprograms::loopimage(image);
    const std::string loop = dir + "/loop.img";
    writefile(loop, image, IMAGESIZE);
    std::memset(image, 0, IMAGESIZE);
    std::memcpy(image, benchprograms::keyscode, sizeof benchprograms::keyscode);
    const std::string keys = dir + "/keys.img";
    writefile(keys, image, IMAGESIZE);

    std::printf("Whole processes (median of %d runs; start-up of %d)\n", runs, 10 * runs);
    std::printf("%-44s %12s   %-30s %12s %8s  %s\n", "figure", "value", "baseline", "value", "ratio", "target");

    // The trace: its output once to a file, for its size and the cat baseline.
    for (const char* form : {"--trace", "--trace=json"}) {
        const std::string file = dir + (form[7] ? "/trace.json" : "/trace.txt");
        Runs once = spawnruns({jvmstep, form, "--steps", "1000000", loop}, file, 1);
        long bytes = filesize(file);
        Runs trace = spawnruns({jvmstep, form, "--steps", "1000000", loop}, "/dev/null", runs);
        Runs cat = spawnruns({"/bin/cat", file}, "/dev/null", runs);
        char name[64], base[64];
        std::snprintf(name, sizeof name, "jvmstep %s --steps 1000000", form);
        std::snprintf(base, sizeof base, "cat of %.1f MB", static_cast<double>(bytes) / 1e6);
        bool text = !form[7];
        std::printf("%-44s %9.1f ms   %-30s %9.1f ms %7.1fx  %s\n", name, trace.seconds * 1e3, base,
                    cat.seconds * 1e3, trace.seconds / cat.seconds,
                    text ? (trace.seconds < 1 ? "< 1 s: met" : "< 1 s: MISSED") : "");
        const long rss = std::max(once.maxrsskb, trace.maxrsskb);
        std::printf("%-44s %9.1f MB   %-30s %9.1f MB %7.1fx  %s\n", "  peak memory (max RSS)",
                    static_cast<double>(rss) / 1024, "  cat", static_cast<double>(cat.maxrsskb) / 1024,
                    static_cast<double>(rss) / static_cast<double>(cat.maxrsskb),
                    text ? (rss < 8 * 1024 ? "< 8 MB: met" : "< 8 MB: MISSED") : "");
        std::printf("%-44s %9.0f ns   %-30s %9.1f ns\n", "  per step", trace.seconds * 1e3,
                    "  cat, per trace line", cat.seconds * 1e9 / 1e6);
        unlink(file.c_str());
    }

    // Start-up to the first frame: --keys '' draws the frame, finds no key and
    // ends with the screen dumped.
    double scriptedstart;
    long scriptedrss;
    {
        Runs start = spawnruns({jvmstep, "--keys", "", "--screen", loop}, "/dev/null", 10 * runs);
        Runs none = spawnruns({"/bin/true"}, "/dev/null", 10 * runs);
        scriptedstart = start.seconds;
        scriptedrss = start.maxrsskb;
        std::printf("%-44s %9.2f ms   %-30s %9.2f ms %7.1fx  %s\n", "start-up: --keys '' --screen IMAGE",
                    start.seconds * 1e3, "/bin/true", none.seconds * 1e3, start.seconds / none.seconds,
                    start.seconds < 0.010 ? "< 10 ms: met" : "< 10 ms: MISSED");
        std::printf("%-44s %9.1f MB   %-30s %9.1f MB %7.1fx  %s\n", "  peak memory (max RSS)",
                    static_cast<double>(start.maxrsskb) / 1024, "/bin/true",
                    static_cast<double>(none.maxrsskb) / 1024,
                    static_cast<double>(start.maxrsskb) / static_cast<double>(none.maxrsskb),
                    start.maxrsskb < 8 * 1024 ? "< 8 MB: met" : "< 8 MB: MISSED");
    }

    // The terminal.
    std::printf("\nBytes to an 80x25 xterm-256color pseudo-terminal (ncurses), per key\n");
    std::printf("%-44s %12s   %-30s %12s %8s  %s\n", "figure", "bytes", "baseline", "bytes", "ratio", "target");
    long firstframe = 0, nop1, nop2, iconst1, iconst2, iadd, repaint;
    int status;
    long rss;
    double cpu;
    {
        Pty t(jvmstep, dir, "keys.img");
        firstframe = t.burst();
        if (firstframe == 0) die("the program drew nothing on the terminal");
        nop1 = t.key("\r");
        nop2 = t.key("\r");
        iconst1 = t.key("\r");
        iconst2 = t.key("\r");
        iadd = t.key("\r");
        t.resize(81, 25);
        repaint = t.resize(80, 25);
        t.leave(status, rss, cpu);
        if (status != 0) die("the interactive run ended with status " + std::to_string(status));
    }
    // Start-up to the first frame on the terminal, over as many runs.
    std::vector<double> firsttimes;
    for (int i = 0; i < runs; ++i) {
        Pty t(jvmstep, dir, "keys.img");
        long bytes = t.burst();
        if (bytes != firstframe) die("the first frame is not the same from one run to the next");
        firsttimes.push_back(t.lastbyte - t.started);
    }
    const double firsttime = median(firsttimes);
    // A key's bytes: at most 200 when sp stays (the report and pc change), at
    // most 600 when it moves (the stack panel is redrawn too). 0: no target.
    auto line = [&](const char* name, long bytes, long target) {
        char verdict[32] = "";
        if (target > 0)
            std::snprintf(verdict, sizeof verdict, "<= %ld: %s", target, bytes <= target ? "met" : "MISSED");
        std::printf("%-44s %12ld   %-30s %12ld %7.2fx  %s\n", name, bytes, "full repaint", repaint,
                    static_cast<double>(bytes) / static_cast<double>(repaint), verdict);
    };
    line("first frame (start-up to the key loop)", firstframe, 0);
    line("Enter on the first NOP (report appears)", nop1, 0);
    line("Enter on a NOP after a NOP", nop2, 200);
    line("Enter on ICONST_1", iconst1, 600);
    line("Enter on ICONST_2", iconst2, 600);
    line("Enter on IADD", iadd, 600);

    // The mixed loop, 200 Enters; and the processor time of the whole program
    // per Enter: that session's less one that leaves at once.
    const int enters = 200;
    std::vector<double> loopbytes;
    double loopcpu, idlecpu;
    double took;
    {
        Pty t(jvmstep, dir, "loop.img");
        t.burst();
        double start = now();
        for (int i = 0; i < enters; ++i) loopbytes.push_back(static_cast<double>(t.key("\r")));
        took = now() - start;
        int s;
        long r;
        t.leave(s, r, loopcpu);
        if (s != 0) die("the interactive run of the loop ended with status " + std::to_string(s));
    }
    {
        // As long without a key: the program's own wake-ups in its wait for a
        // key cost the same in both.
        Pty t(jvmstep, dir, "loop.img");
        t.burst();
        if (t.burst(static_cast<int>(took * 1000)) != 0) die("the program wrote without a key");
        int s;
        long r;
        t.leave(s, r, idlecpu);
    }
    const double perenter = (loopcpu - idlecpu) / enters;
    double sum = 0;
    for (double b : loopbytes) sum += b;
    double mean = sum / static_cast<double>(loopbytes.size());
    double med = median(loopbytes);
    double most = *std::max_element(loopbytes.begin(), loopbytes.end());
    std::printf("%-44s %12.0f   %-30s %12ld %7.2fx  %s\n", "Enter over the mixed loop: median", med, "full repaint",
                repaint, med / static_cast<double>(repaint), med <= 600 ? "<= 600: met" : "<= 600: MISSED");
    std::printf("%-44s %12.0f   %-30s %12ld %7.2fx\n", "  mean (200 Enters)", mean, "full repaint", repaint,
                mean / static_cast<double>(repaint));
    std::printf("%-44s %12.0f   %-30s %12ld %7.2fx\n", "  largest", most, "full repaint", repaint,
                most / static_cast<double>(repaint));

    // The same at 132x43, where the panels stand beside and below the
    // screen (the loop has no map: the disassembly, the locals area in hex,
    // the calls by address, the output in hex), against the 80x25 figures.
    {
        Pty t(jvmstep, dir, "loop.img", 132, 43);
        const long first = t.burst();
        std::vector<double> wide;
        for (int i = 0; i < enters; ++i) wide.push_back(static_cast<double>(t.key("\r")));
        const long grown = t.resize(133, 43);
        const long full = t.resize(132, 43);
        (void)grown;
        int s;
        long r;
        double c;
        t.leave(s, r, c);
        if (s != 0) die("the interactive run at 132x43 ended with status " + std::to_string(s));
        double widesum = 0;
        for (double b : wide) widesum += b;
        std::printf("\nBytes to a 132x43 pseudo-terminal, with the panels (mixed loop, no map)\n");
        std::printf("%-44s %12s   %-30s %12s %8s\n", "figure", "bytes", "baseline", "bytes", "ratio");
        std::printf("%-44s %12ld   %-30s %12ld %7.2fx\n", "first frame", first, "80x25 first frame", firstframe,
                    static_cast<double>(first) / static_cast<double>(firstframe));
        std::printf("%-44s %12ld   %-30s %12ld %7.2fx\n", "full repaint (a resize)", full, "80x25 full repaint",
                    repaint, static_cast<double>(full) / static_cast<double>(repaint));
        std::printf("%-44s %12.0f   %-30s %12.0f %7.2fx\n", "Enter over the mixed loop: median", median(wide),
                    "the same at 80x25", med, median(wide) / med);
        std::printf("%-44s %12.0f   %-30s %12.0f %7.2fx\n", "  mean", widesum / static_cast<double>(wide.size()),
                    "the same at 80x25", mean, widesum / static_cast<double>(wide.size()) / mean);
        std::printf("%-44s %12.0f   %-30s %12.0f %7.2fx\n", "  largest", *std::max_element(wide.begin(), wide.end()),
                    "the same at 80x25", most, *std::max_element(wide.begin(), wide.end()) / most);
    }

    std::printf("\nInteractive run\n");
    std::printf("%-44s %12s   %-30s %12s %8s  %s\n", "figure", "value", "baseline", "value", "ratio", "target");
    std::printf("%-44s %9.2f ms   %-30s %9.2f ms %7.1fx  %s\n", "start-up to the first frame on the pty",
                firsttime * 1e3, "scripted start-up (above)", scriptedstart * 1e3, firsttime / scriptedstart,
                firsttime < 0.010 ? "< 10 ms: met" : "< 10 ms: MISSED");
    std::printf("  (median of %d runs, from the fork to the last byte of the first frame)\n", runs);
    if (stepns > 0)
        std::printf("%-44s %9.1f us   %-30s %9.2f us %7.1fx\n", "processor time of one Enter (mixed loop)",
                    perenter * 1e6, "its step with redraw (above)", stepns / 1e3, perenter * 1e9 / stepns);
    else
        std::printf("%-44s %9.1f us\n", "processor time of one Enter (mixed loop)", perenter * 1e6);
    std::printf("  (user and system time of the program over %d Enters, less a session as long without any)\n",
                enters);
    std::printf("%-44s %9.1f MB   %-30s %9.1f MB %7.1fx  %s\n", "peak memory (max RSS) of a terminal session",
                static_cast<double>(rss) / 1024, "scripted start-up (above)", static_cast<double>(scriptedrss) / 1024,
                static_cast<double>(rss) / static_cast<double>(scriptedrss),
                rss < 8 * 1024 ? "< 8 MB: met" : "< 8 MB: MISSED");
    return 0;
}
