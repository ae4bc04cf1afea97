// Nothing is lost over long runs: a run that opens 1000 images one after
// another with O, and 1000 runs that end in each way a run can end early,
// leave the heap and the open file descriptors exactly as they found them.
#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "session.h"
#include "testlib.h"

#if defined(__SANITIZE_ADDRESS__)
#define JVMSTEP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define JVMSTEP_ASAN 1
#endif
#endif

#ifdef JVMSTEP_ASAN
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Bytes allocated on the heap and not yet released.
size_t heapinuse() {
#ifdef JVMSTEP_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    return mallinfo2().uordblks;
#endif
}

int openfiles() {
    int count = 0;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) return -1;
    while (dirent* entry = ::readdir(dir)) count += entry->d_name[0] != '.';
    ::closedir(dir);
    return count - 1;  // the directory stream itself
}

// `runs` sessions on `path`, each with the keys `keys(i)`; the exit status of
// each must be `status`.
void sessions(int runs, const std::string& path, const std::function<std::string(int)>& keys, int status) {
    static char buffer[PATHSIZE];
    TextScreen screen;
    for (int i = 0; i < runs; ++i) {
        std::strcpy(buffer, path.c_str());
        console::install(&screen, scriptedkeys(parsekeys(keys(i))));
        int got = runsession(buffer);
        console::install(nullptr, nullptr);
        if (got != status) {
            ADD_FAILURE() << "run " << i << " ended with status " << got;
            return;
        }
    }
}

}  // namespace

TEST(Leak, ThousandImagesAndThousandEarlyEnds) {
    TempDir dir;
    const std::string first = dir.image({0x04, 0x3B, 0x04, 0x59});  // ICONST_1 ISTORE_0 ICONST_1 DUP
    const std::string second = dir.image({0x10, 0x07, 0x57, 0x00});
    const std::string shorter = dir.file("short.img", Bytes(IMAGESIZE - 1, 0));
    const std::string fifo = dir.path + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    ::mkdir((dir.path + "/adir").c_str(), 0755);
    const std::string missing = dir.path + "/missing";

    // One run that opens a new image with O a thousand times; every tenth open
    // first tries a missing name, a FIFO, a directory or a device.
    auto opens = [&](int count) {
        return [&, count](int) {
            std::string keys = "\\r\\r\\r";
            static const char* const failing[] = {"/missing", "/fifo", "/adir"};
            for (int i = 0; i < count; ++i) {
                keys += "oy";
                if (i % 10 == 9) keys += i % 40 == 39 ? std::string("/dev/zero") : dir.path + failing[i / 10 % 3];
                if (i % 10 == 9) keys += "\\r";
                keys += (i % 2 ? second : first) + "\\rg5000\\r\\r\\r";
            }
            return keys + "\\ey";
        };
    };
    struct Case {
        const char* what;
        int runs;
        std::string path;
        std::function<std::string(int)> keys;
        int status;
    };
    const Case cases[] = {
        {"a run that opens 1000 images with O", 1, first, opens(1000), 0},
        {"1000 runs ending at Esc and y", 1000, first, [](int) { return std::string("\\r\\r\\ey"); }, 0},
        {"1000 runs ending at a short file after O", 1000, first,
         [&](int) { return "\\roy" + shorter + "\\r"; }, 1},
        {"1000 runs ending at a short file given first", 1000, shorter, [](int) { return std::string(); }, 1},
        {"1000 runs ending after three missing names", 1000, missing,
         [&](int) { return fifo + "\\r" + missing + "\\r/dev/zero\\r"; }, 1},
        {"1000 runs whose keys run out in the key loop", 1000, first,
         [](int) { return std::string("\\r\\r"); }, 0},
        {"1000 runs whose keys run out at the prompt", 1000, first,
         [](int) { return std::string("oy") + "abc"; }, 0},
        {"1000 runs whose keys run out at the address prompt", 1000, first,
         [](int) { return std::string("g12"); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A first few runs make whatever is made once and kept.
        sessions(c.runs == 1 ? 1 : 10, c.path, c.runs == 1 ? opens(20) : c.keys, c.status);
        const size_t heap = heapinuse();
        const int files = openfiles();
        sessions(c.runs, c.path, c.keys, c.status);
        const size_t heapafter = heapinuse();
        const int filesafter = openfiles();
        EXPECT_EQ(filesafter, files) << "file descriptors left open";
        EXPECT_LE(heapafter, heap + 1024) << "heap grew from " << heap << " to " << heapafter << " bytes";
    }
}
