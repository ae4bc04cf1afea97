// A long trace made by threads (a scout machine ahead, workers tracing chunks
// of steps from its checkpoints, the lines written out in order) against the
// same trace made in one thread: byte for byte and with the same exit status,
// for small programs that fault or halt on either side of a chunk's edge, that
// write over their own code, and for random images; the prompts of an image
// that does not load; and an output that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "imagehash.h"
#include "session.h"
#include "testlib.h"
#include "trace.h"

namespace {

// One thread, whatever the number of steps.
TraceThreads onethread() {
    TraceThreads t;
    t.minsteps = std::numeric_limits<uint64_t>::max();
    return t;
}

TraceThreads threads(unsigned workers, uint64_t chunk, unsigned inflight = 0) {
    TraceThreads t;
    t.minsteps = 0;
    t.workers = workers;
    t.chunk = chunk;
    t.inflight = inflight;
    return t;
}

struct Traced {
    int status = -1;
    std::string out;
    std::string loadfailure;
};

std::string readall(int fd) {
    std::string out;
    ::lseek(fd, 0, SEEK_SET);
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) out.append(buffer, static_cast<size_t>(n));
    return out;
}

// runtrace on the file `name`, into a scratch file.
Traced traceof(const TempDir& dir, const std::string& name, uint64_t steps, Trace::Format format,
               const TraceThreads& t, const std::string& map = "") {
    const std::string outname = dir.path + "/trace.out";
    const int fd = ::open(outname.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0600);
    EXPECT_GE(fd, 0);
    std::vector<char> path(PATHSIZE, 0);
    std::strncpy(path.data(), name.c_str(), PATHSIZE - 1);
    Run run;
    Traced r;
    r.status = runtrace(path.data(), steps, format, fd, run, t, map);
    r.out = readall(fd);
    r.loadfailure = run.loadfailure;
    ::close(fd);
    return r;
}

// The trace of `image` in one thread and with threads under `t`, in both
// forms, must be the same.
void expectsame(const TempDir& dir, const Bytes& image, uint64_t steps, const TraceThreads& t) {
    const std::string name = dir.image(image);
    for (Trace::Format format : {Trace::text, Trace::json}) {
        SCOPED_TRACE(format == Trace::text ? "text" : "json");
        const Traced one = traceof(dir, name, steps, format, onethread());
        const Traced many = traceof(dir, name, steps, format, t);
        EXPECT_EQ(many.status, one.status);
        ASSERT_EQ(many.out.size(), one.out.size());
        EXPECT_TRUE(many.out == one.out) << "the traces differ";
    }
}

Bytes nops(int n, const Bytes& then) {
    Bytes b(static_cast<size_t>(n), 0x00);
    b.insert(b.end(), then.begin(), then.end());
    return b;
}

// Programs that end on either side of a chunk's edge (chunks of 4 steps),
// that run long, and that rewrite their own code; each traced with fewer
// steps, exactly as many and more than it takes.
TEST(TraceThreads, SmallProgramsAreTracedAsInOneThread) {
    TempDir dir;
    struct Case {
        const char* what;
        Bytes image;
        std::vector<uint64_t> steps;
    } cases[] = {
        // NOPs and then an IDIV on an empty stack: the fault at step 4, 5, 8, 9
        {"fault at step 4", nops(3, hex("6C")), {3, 4, 5, 100}},
        {"fault at step 5", nops(4, hex("6C")), {4, 5, 6, 100}},
        {"fault at step 8", nops(7, hex("6C")), {8, 100}},
        {"fault at step 9", nops(8, hex("6C")), {9, 100}},
        {"fault at the first step", hex("6C"), {0, 1, 100}},
        // NOPs and then a GOTO to itself: the halt at step 4, 5, 8, 9
        {"halt at step 4", nops(3, hex("A7 00 00")), {3, 4, 5, 100}},
        {"halt at step 5", nops(4, hex("A7 00 00")), {5, 100}},
        {"halt at step 8", nops(7, hex("A7 00 00")), {8, 100}},
        {"halt at step 9", nops(8, hex("A7 00 00")), {8, 9, 100}},
        {"halt at the first step", hex("A7 00 00"), {1, 2, 100}},
        // IINC, ILOAD, POP2 and GOTO 0: a loop that never ends
        {"counting loop", hex("84 00 01 15 00 58 A7 00 00"), {0, 1, 4, 1000}},
        // ICONST_1 and GOTO 0: the stack grows down over the code, which it
        // rewrites, and overflows at step 7,502
        {"stack over the code", hex("04 A7 00 00"), {7501, 7502, 7503, 8000}},
        // A wide IINC whose local wraps to address 0 adds 1 to its own index
        {"wide iinc over itself", hex("C4 84 EC 78 00 01 A7 00 00"), {2000}},
        // A wide IINC that adds 7 to the int at 1 to 4, its own bytes
        {"iinc over itself", hex("C4 84 EC 79 00 07 A7 00 00"), {3000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (uint64_t steps : c.steps) {
            SCOPED_TRACE(steps);
            expectsame(dir, c.image, steps, threads(3, 4, 5));
        }
    }
    // One worker, one step a chunk, one chunk in flight; many workers and
    // chunks larger than the trace.
    const Bytes loop = hex("84 00 01 15 00 58 A7 00 00");
    expectsame(dir, loop, 300, threads(1, 1, 1));
    expectsame(dir, loop, 300, threads(4, 1000, 2));
    expectsame(dir, nops(299, hex("6C")), 1000, threads(2, 1, 1));
}

// With a debug map the lines name lines and methods, and the second half of
// an 8-byte print reads the first half from the print before it: a chunk
// that starts between the two halves narrates them as one thread does.
TEST(TraceThreads, WithAMapAsInOneThread) {
    TempDir dir;
    // LDC2_W 0, the two halves printed, a NOP, GOTO 0: five steps a pass, so
    // chunks of 2, 3 and 4 steps start at every step of it.
    Bytes image = hex("14 00 00 B9 B9 00 A7 00 00");
    image.resize(IMAGESIZE, 0);
    const Bytes pool = hex("40 92 16 80 00 00 00 00");
    std::copy(pool.begin(), pool.end(), image.begin() + POOLBASE);
    const std::string name = dir.file("loop.img", image);
    const std::string text = R"({"format": "jvmstep-map", "version": 1, "image": ")" + imagehash(image.data(), image.size()) +
                             R"(", "files": ["Loop.java"], "lines": [[0, 2, 0, 3], [3, 4, 0, 4]],
        "methods": [{"class": "Loop", "name": "main", "descriptor": "()V", "entry": 0, "code": [0, 5]}],
        "prints": [{"address": 3, "type": "D", "half": "high"}, {"address": 4, "type": "D", "half": "low"}]})";
    const std::string map = dir.file("other.map", Bytes(text.begin(), text.end()));
    for (Trace::Format format : {Trace::text, Trace::json}) {
        SCOPED_TRACE(format == Trace::text ? "text" : "json");
        const Traced one = traceof(dir, name, 1000, format, onethread(), map);
        EXPECT_EQ(one.status, 0);
        // Every pass prints the whole double; no second half stands alone.
        size_t wholes = 0;
        for (size_t at = 0; (at = one.out.find("printed the double 1157.625", at)) != std::string::npos; ++at) ++wholes;
        EXPECT_EQ(wholes, 200u);
        EXPECT_EQ(one.out.find("second half"), std::string::npos);
        EXPECT_NE(one.out.find(format == Trace::text ? "  line=Loop.java:4  method=main  # " : "\"source\": \"Loop.java:4\""),
                  std::string::npos);
        for (const TraceThreads& t : {threads(3, 2), threads(2, 3, 2), threads(4, 4), threads(1, 1, 1)}) {
            const Traced many = traceof(dir, name, 1000, format, t, map);
            EXPECT_EQ(many.status, one.status);
            EXPECT_TRUE(many.out == one.out) << "the traces differ";
        }
    }
}

// Random images: random bytes, and random code from the common opcodes with
// random locals and pool, which mostly run for a while; random step counts,
// chunks and workers.
TEST(TraceThreads, RandomImagesAreTracedAsInOneThread) {
    TempDir dir;
    std::mt19937 random(19);
    auto uniform = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const uint8_t common[] = {0x00, 0x02, 0x03, 0x04, 0x05, 0x06, 0x08, 0x10, 0x11, 0x12, 0x13, 0x14, 0x15,
                              0x16, 0x17, 0x18, 0x1A, 0x1E, 0x2A, 0x36, 0x37, 0x38, 0x39, 0x3B, 0x4B, 0x57,
                              0x58, 0x59, 0x5A, 0x5C, 0x5F, 0x60, 0x62, 0x63, 0x64, 0x68, 0x6A, 0x6C, 0x70,
                              0x74, 0x78, 0x7E, 0x80, 0x84, 0x85, 0x86, 0x88, 0x8B, 0x8D, 0x99, 0x9A, 0x9F,
                              0xA7, 0xA8, 0xA9, 0xAA, 0xAB, 0xC4};
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        Bytes image(IMAGESIZE, 0);
        if (i % 3 == 0) {
            for (uint8_t& b : image) b = static_cast<uint8_t>(uniform(0, 255));
        } else {
            int a = 0;
            const int length = uniform(10, 300);
            while (a < length) {
                image[static_cast<size_t>(a++)] = common[uniform(0, sizeof common - 1)];
                for (int k = uniform(0, 2); k > 0; --k) image[static_cast<size_t>(a++)] = static_cast<uint8_t>(uniform(0, 255));
            }
            image[static_cast<size_t>(a)] = 0xA7;  // GOTO 0, so that it loops
            for (int k = 0; k < 64; ++k) {
                image[static_cast<size_t>(LOCALBASE + k)] = static_cast<uint8_t>(uniform(0, 255));
                image[static_cast<size_t>(POOLBASE + k)] = static_cast<uint8_t>(uniform(0, 255));
            }
        }
        const uint64_t steps = static_cast<uint64_t>(uniform(1, 1500));
        expectsame(dir, image, steps,
                   threads(static_cast<unsigned>(uniform(1, 3)), static_cast<uint64_t>(uniform(1, 64)),
                           static_cast<unsigned>(uniform(0, 6))));
    }
}

// The command line's own choice (threads for a long trace where there is more
// than one processor) against one thread.
TEST(TraceThreads, TheProgramTracesAsOneThreadDoes) {
    TempDir dir;
    const Bytes loop = hex("84 00 01 15 00 58 A7 00 00");
    const std::string name = dir.image(loop);
    const Traced one = traceof(dir, name, 40000, Trace::json, onethread());
    Outcome run = runjvmstep({"--trace=json", "--steps", "40000", name});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out.size(), one.out.size());
    EXPECT_TRUE(run.out == one.out);
}

// An image that does not load: the same failure and no trace, the Enters
// never going to the prompt.
TEST(TraceThreads, AnImageThatDoesNotLoadFailsAsBefore) {
    TempDir dir;
    for (const std::string& name : {dir.path + "/missing.img", dir.file("short.img", Bytes(100, 0))}) {
        SCOPED_TRACE(name);
        const Traced one = traceof(dir, name, 100000, Trace::text, onethread());
        const Traced many = traceof(dir, name, 100000, Trace::text, threads(2, 16));
        EXPECT_EQ(one.status, 1);
        EXPECT_EQ(many.status, 1);
        EXPECT_FALSE(one.loadfailure.empty());
        EXPECT_EQ(many.loadfailure, one.loadfailure);
        EXPECT_EQ(many.out, "");
    }
}

// A trace that cannot be written ends with status 1 and the reason, and the
// workers stop: a full device, and a pipe whose reader has gone (with
// SIGPIPE ignored, so that the write fails instead of ending the process).
TEST(TraceThreads, AnOutputThatCannotBeWrittenStopsTheThreads) {
    TempDir dir;
    std::vector<char> path(PATHSIZE, 0);
    const std::string name = dir.image(hex("84 00 01 A7 FF FD"));  // iinc, goto: for ever
    auto trace = [&](int fd) {
        std::strncpy(path.data(), name.c_str(), PATHSIZE - 1);
        ::Run run;
        testing::internal::CaptureStderr();
        const int status = runtrace(path.data(), 100000000, Trace::text, fd, run, threads(3, 64));
        return std::make_pair(status, testing::internal::GetCapturedStderr());
    };
    const int full = ::open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    auto [status, err] = trace(full);
    ::close(full);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "jvmstep: cannot write the trace: No space left on device\n");

    struct sigaction ignore = {}, old;
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(sigaction(SIGPIPE, &ignore, &old), 0);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    ::close(ends[0]);
    std::tie(status, err) = trace(ends[1]);
    ::close(ends[1]);
    sigaction(SIGPIPE, &old, nullptr);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err, "jvmstep: cannot write the trace: Broken pipe\n");
}

}  // namespace
