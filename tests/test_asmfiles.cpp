// The files of jvmstep-asm: where -o writes (links are followed, a device or
// FIFO is written in place, a regular file is replaced whole), what it reads
// and how much (only regular files; an image's first 15000 bytes; sources and
// class files up to their limit), what a class file may cost to read, that a
// file named .class must be one, the warning for a source without an
// instruction, and --help and --version when their output cannot be written.
//
// Runs that would need much memory if the input were read carelessly are run
// under a memory limit: the address-space limit of prlimit, or under
// AddressSanitizer (whose shadow memory an address-space limit would refuse)
// its own limit of the memory it maps for the program.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testlib.h"

namespace {

namespace fs = std::filesystem;

// The most a source or a class file may hold, as the manual states it.
constexpr size_t SOURCELIMIT = 4u << 20;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

Outcome asmtool(const std::vector<std::string>& args) {
    // A run that waits on a FIFO would hang the suite: timeout ends it (124).
    std::vector<std::string> all = {"10", JVMSTEP_ASM};
    all.insert(all.end(), args.begin(), args.end());
    return runcommand("/usr/bin/timeout", all);
}

// jvmstep-asm with at most `mb` megabytes of memory (and 10 seconds).
Outcome limited(const std::vector<std::string>& args, int mb) {
    std::vector<std::string> all = {"10"};
    if (SANITIZED) {
        const char* options = std::getenv("ASAN_OPTIONS");
        all.insert(all.end(), {"/usr/bin/env", std::string("ASAN_OPTIONS=") + (options ? options : "") +
                                                   ":mmap_limit_mb=" + std::to_string(mb)});
    } else {
        all.insert(all.end(), {"/usr/bin/prlimit", "--as=" + std::to_string(long(mb) << 20), "--"});
    }
    all.push_back(JVMSTEP_ASM);
    all.insert(all.end(), args.begin(), args.end());
    return runcommand("/usr/bin/timeout", all);
}

std::string readtext(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string textfile(const TempDir& dir, const std::string& name, const std::string& text) {
    return dir.file(name, Bytes(text.begin(), text.end()));
}

// A file of `size` bytes that begins with `head` and is a hole after it.
std::string sparse(const TempDir& dir, const std::string& name, const std::string& head, off_t size) {
    std::string path = textfile(dir, name, head);
    EXPECT_EQ(::truncate(path.c_str(), size), 0);
    return path;
}

std::string fifo(const TempDir& dir, const std::string& name) {
    std::string path = dir.path + "/" + name;
    EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    return path;
}

bool islink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

const std::string PROGRAM = "        iconst_1\n        goto 1\n";

// Whether a file holds the image PROGRAM assembles to (a failure says what
// it holds instead, briefly).
::testing::AssertionResult holdsprogram(const std::string& path);

// The image PROGRAM assembles to.
std::string programimage() {
    std::string image(IMAGESIZE, '\0');
    image[0] = '\x04';
    image[1] = '\xA7';
    image[2] = '\x00';
    image[3] = '\x01';
    return image;
}

::testing::AssertionResult holdsprogram(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (got == programimage()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << path << " holds " << got.size() << " bytes, beginning "
                                         << hexof(Bytes(got.begin(), got.begin() + std::min<size_t>(got.size(), 8)));
}

void put2(Bytes& b, unsigned v) {
    b.push_back(uint8_t(v >> 8));
    b.push_back(uint8_t(v));
}

// A class file whose `methods` static methods all take constant 1, a Utf8
// of `length` bytes, as both their name and their type.
Bytes sharednames(unsigned methods, unsigned length) {
    Bytes b = {0xCA, 0xFE, 0xBA, 0xBE, 0, 0, 0, 52};
    put2(b, 4);  // constants 1 to 3
    b.push_back(1);
    put2(b, length);
    b.insert(b.end(), length, 'x');
    b.push_back(1);
    put2(b, 4);
    b.insert(b.end(), {'M', 'a', 'n', 'y'});
    b.push_back(7);
    put2(b, 2);
    put2(b, 0x21);  // public super
    put2(b, 3);     // this class
    put2(b, 0);     // no superclass
    put2(b, 0);     // interfaces
    put2(b, 0);     // fields
    put2(b, methods);
    for (unsigned i = 0; i < methods; ++i) {
        put2(b, 0x0009);  // public static
        put2(b, 1);
        put2(b, 1);
        put2(b, 0);  // attributes
    }
    put2(b, 0);  // class attributes
    return b;
}

}  // namespace

// -o follows links to the file they lead to and keeps them; a FIFO is written
// in place; a regular file is replaced whole.
TEST(AsmFiles, TheOutputIsWrittenWhereItsNameLeads) {
    TempDir dir;
    std::string src = textfile(dir, "p.jsm", PROGRAM);
    fs::create_directory(dir.path + "/sub");
    std::string victim = textfile(dir, "victim.img", "old");
    ASSERT_EQ(::symlink("victim.img", (dir.path + "/link.img").c_str()), 0);
    ASSERT_EQ(::symlink("../link.img", (dir.path + "/sub/chain.img").c_str()), 0);
    ASSERT_EQ(::symlink("made.img", (dir.path + "/dangling.img").c_str()), 0);

    struct Case {
        const char* output;  // under dir
        const char* written;  // the file that must hold the image
    } cases[] = {
        {"link.img", "victim.img"},
        {"sub/chain.img", "victim.img"},
        {"dangling.img", "made.img"},
        {"plain.img", "plain.img"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.output);
        std::string written = dir.path + "/" + c.written;
        textfile(dir, c.written, "old");
        if (std::string(c.output) == "dangling.img") fs::remove(written);
        Outcome run = asmtool({src, "-o", dir.path + "/" + c.output});
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_TRUE(holdsprogram(written));
        EXPECT_EQ(islink(dir.path + "/" + c.output), std::string(c.output) != "plain.img");
    }
    EXPECT_TRUE(islink(dir.path + "/link.img"));

    // A link to the source would write over it: refused, as the source itself is.
    ASSERT_EQ(::symlink("p.jsm", (dir.path + "/tosource.img").c_str()), 0);
    Outcome over = asmtool({src, "-o", dir.path + "/tosource.img"});
    EXPECT_EQ(over.status, 1);
    EXPECT_EQ(over.err, "jvmstep-asm: the image '" + dir.path + "/tosource.img' would replace the source\n");
    EXPECT_EQ(readtext(src), PROGRAM);

    // A FIFO stays a FIFO, and its reader gets the image.
    std::string pipe = fifo(dir, "pipe.img");
    Outcome piped = runcommand("/usr/bin/timeout",
                               {"10", "/bin/sh", "-c", "cat \"$1\" > \"$2\" & \"$0\" \"$3\" -o \"$1\"; s=$?; wait; exit $s",
                                JVMSTEP_ASM, pipe, dir.path + "/fromfifo", src});
    EXPECT_EQ(piped.status, 0) << piped.err;
    EXPECT_TRUE(holdsprogram(dir.path + "/fromfifo"));
    struct stat st;
    ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));

    // /dev/stdout in a pipe: a link to the pipe itself, written in place.
    Outcome tostdout = runcommand("/bin/sh", {"-c", "\"$0\" \"$1\" -o /dev/stdout | od -An -tx1 -v | tr -d ' \\n'",
                                              JVMSTEP_ASM, src});
    EXPECT_EQ(tostdout.out, "04a70001" + std::string(2 * (IMAGESIZE - 4), '0')) << tostdout.out.substr(0, 100);
    EXPECT_EQ(tostdout.err, "");

    Outcome todir = asmtool({src, "-o", dir.path + "/sub"});
    EXPECT_EQ(todir.status, 1);
    EXPECT_EQ(todir.err, "jvmstep-asm: cannot write '" + dir.path + "/sub': it is a directory\n");
}

// Devices are written in place and stay devices: tried in a private mount
// namespace, on a tmpfs of its own, with device nodes made there (the real
// /dev is never touched). Skipped where namespaces cannot be made.
TEST(AsmFiles, ADeviceAtTheOutputIsWrittenInPlace) {
    TempDir dir;
    std::string src = textfile(dir, "p.jsm", PROGRAM);
    fs::create_directory(dir.path + "/mnt");
    const char* script =
        "mount -t tmpfs tmpfs \"$1\" || exit 77\n"
        "mknod \"$1/null\" c 1 3 && mknod \"$1/full\" c 1 7 && chmod 666 \"$1/null\" \"$1/full\" || exit 77\n"
        "for d in null full; do\n"
        "  \"$2\" \"$3\" -o \"$1/$d\"; echo \"$d: $?\"\n"
        "  [ -c \"$1/$d\" ] && echo \"$d is a device\"\n"
        "done\n";
    Outcome run = runcommand("/usr/bin/unshare",
                             {"-m", "--propagation", "private", "/bin/sh", "-c", script, "sh", dir.path + "/mnt",
                              JVMSTEP_ASM, src});
    if (run.out.find("null: ") == std::string::npos) GTEST_SKIP() << "no private mount namespace: " << run.err;
    EXPECT_EQ(run.out, "null: 0\nnull is a device\nfull: 1\nfull is a device\n");
    EXPECT_EQ(run.err, "jvmstep-asm: cannot write '" + dir.path + "/mnt/full': No space left on device\n");
}

// Only regular files are read, and only as much of them as can be used.
TEST(AsmFiles, InputsAreReadOnlyAsFarAsTheyCanBeUsed) {
    TempDir dir;
    std::string out = dir.path + "/out.img";
    std::string pipe = fifo(dir, "pipe");
    std::string pipeclass = fifo(dir, "pipe.class");
    std::string big = sparse(dir, "big.jsm", "nop\n", off_t(1) << 30);
    std::string bigclass = sparse(dir, "big.class", "\xCA\xFE\xBA\xBE", off_t(1) << 30);
    std::string over = textfile(dir, "over.jsm", std::string(SOURCELIMIT - 4, ' ') + "nop\n\n");
    std::string fits = textfile(dir, "fits.jsm", std::string(SOURCELIMIT - 4, ' ') + "nop\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {{"--dis", pipe}, 1, "jvmstep-asm: cannot read '" + pipe + "': not a regular file\n"},
        {{pipe, "-o", out}, 1, "jvmstep-asm: cannot read '" + pipe + "': not a regular file\n"},
        {{pipeclass, "--source"}, 1, "jvmstep-asm: cannot read '" + pipeclass + "': not a regular file\n"},
        {{dir.path, "-o", out}, 1, "jvmstep-asm: cannot read '" + dir.path + "': it is a directory\n"},
        {{big, "-o", out}, 1,
         "jvmstep-asm: cannot read '" + big + "': it holds 1073741824 bytes, and a source may hold at most 4194304\n"},
        {{bigclass, "-o", out}, 1,
         "jvmstep-asm: cannot read '" + bigclass +
             "': it holds 1073741824 bytes, and a class file may hold at most 4194304\n"},
        {{over, "-o", out}, 1,
         "jvmstep-asm: cannot read '" + over + "': it holds 4194305 bytes, and a source may hold at most 4194304\n"},
        {{fits, "-o", out}, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        Outcome run = limited(c.args, 256);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
    }

    // --dis reads an image's bytes and no more, however large the file.
    Bytes code = {0x04, 0xA7, 0x00, 0x01};
    std::string image = dir.file("huge.img", code);
    ASSERT_EQ(::truncate(image.c_str(), off_t(1) << 30), 0);
    Outcome listed = limited({"--dis", image}, 256);
    EXPECT_EQ(listed.status, 0) << listed.err;
    EXPECT_EQ(listed.err, "jvmstep-asm: '" + image + "' holds 1073741824 bytes; only the first 15000 are the image\n");
    std::string back = textfile(dir, "back.jsm", listed.out);
    EXPECT_EQ(asmtool({back, "-o", out}).status, 0);
    EXPECT_TRUE(holdsprogram(out));
}

// One 65535-byte constant named as the name and the type of 65535 static
// methods (590 KB): reading it costs what the file holds, not a copy of both
// strings for every method, and the messages that list methods stay short.
TEST(AsmFiles, AClassThatSharesItsStringsCostsWhatItHolds) {
    TempDir dir;
    Bytes many = sharednames(65535, 65535);
    ASSERT_GT(many.size(), 580000u);
    std::string cls = dir.file("Many.class", many);
    std::string name(65535, 'x');
    struct Case {
        std::vector<std::string> args;
        std::string err;  // a part of standard error
    } cases[] = {
        {{cls, "-o", dir.path + "/m.img"}, "there is no main method; choose one with --method NAME (static methods: "},
        {{cls, "--source", "--method", name}, "several methods are named"},
        {{cls, "--source", "--method", name + name}, "several methods are named"},
        {{cls, "--source", "--method", "y"}, "there is no method y (static methods: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        Outcome run = limited(c.args, 200);
        EXPECT_EQ(run.status, 1) << run.err.substr(0, 300);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err.substr(0, 300);
        EXPECT_NE(run.err.find(" and 65523 more"), std::string::npos) << run.err.substr(0, 300);
        EXPECT_LT(run.err.size(), 4000u);
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(dir.path + "/m.img"));
    // One such method alone is chosen, and refused for what it lacks.
    std::string one = dir.file("One.class", sharednames(1, 65535));
    Outcome run = limited({one, "--source"}, 200);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("xxxxxxxxxx... has no code (it is abstract or native)"), std::string::npos) << run.err.substr(0, 300);
    EXPECT_LT(run.err.size(), 1000u);
}

// A file named .class must be a class file; a source without a single
// instruction is assembled, with a warning.
TEST(AsmFiles, WhatAnInputIsNamedAndWhatItHolds) {
    TempDir dir;
    std::string empty = textfile(dir, "Empty.class", "");
    std::string text = textfile(dir, "Text.class", "nop\n");
    std::string nocode = textfile(dir, "data.jsm", "        .pool\n        .int 7\n");
    std::string blank = textfile(dir, "blank.jsm", "");
    std::string comment = textfile(dir, "comment.jsm", "; nothing yet\n");
    struct Case {
        std::string input;
        int status;
        std::string err;
    } cases[] = {
        {empty, 1, "jvmstep-asm: '" + empty + "' is empty, not a class file\n"},
        {text, 1, "jvmstep-asm: '" + text + "' is not a class file (it does not begin with CA FE BA BE)\n"},
        {nocode, 0, nocode + ": warning: the source holds no instruction, so the image has no program\n"},
        {blank, 0, blank + ": warning: the source holds no instruction, so the image has no program (the file is empty)\n"},
        {comment, 0, comment + ": warning: the source holds no instruction, so the image has no program\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        std::string out = dir.path + "/out.img";
        fs::remove(out);
        Outcome run = asmtool({c.input, "-o", out});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(fs::exists(out), c.status == 0);
    }
    std::string out = dir.path + "/data.img";
    ASSERT_EQ(asmtool({nocode, "-o", out}).status, 0);
    EXPECT_EQ(readtext(out).substr(10000, 4), std::string("\0\0\0\x07", 4));
    EXPECT_EQ(asmtool({textfile(dir, "one.jsm", "nop\n"), "-o", out}).err, "");
}

// What --help and --version print must arrive: a full disk is an error.
TEST(AsmFiles, HelpAndVersionFailWhenTheirOutputCannotBeWritten) {
    for (const char* option : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(option);
        Outcome full = runcommand("/bin/sh", {"-c", "exec \"$0\" \"$1\" > /dev/full", JVMSTEP_ASM, option});
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "jvmstep-asm: standard output: No space left on device\n");
        Outcome ok = runcommand(JVMSTEP_ASM, {option});
        EXPECT_EQ(ok.status, 0);
        EXPECT_NE(ok.out, "");
    }
}
