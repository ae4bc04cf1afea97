// Bad input to the whole program, run as a user runs it (scripted, with the
// screen dumped as JSON): wrong command lines, paths that are too long, files
// that are not images, names typed at the prompt, junk at the prompts and in
// the key loop. For each: the exit status, what standard error says, the
// screen at the end, that the run ends at all (a FIFO or a device must not
// block it), and that no file the run could reach has changed, neither its
// bytes nor its modification time.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "testlib.h"

namespace fs = std::filesystem;

namespace {

// The program, stopped after 20 s if it hangs (status 124).
Outcome runbounded(const std::vector<std::string>& args) {
    if (::access("/usr/bin/timeout", X_OK) != 0) return runjvmstep(args);
    std::vector<std::string> full = {"-k", "5", "20", JVMSTEP_BINARY};
    full.insert(full.end(), args.begin(), args.end());
    return runcommand("/usr/bin/timeout", full);
}

// Every regular file under a directory: its bytes and modification time, the
// latter set far in the past first so that any write would show.
struct Files {
    struct Seen { Bytes bytes; timespec mtime; };
    std::map<std::string, Seen> seen;

    static Seen look(const std::string& path) {
        Seen s{};
        struct stat st;
        if (::stat(path.c_str(), &st) == 0) s.mtime = st.st_mtim;
        std::ifstream in(path, std::ios::binary);
        s.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return s;
    }
    explicit Files(const std::string& dir) {
        const timespec old[2] = {{978307200, 0}, {978307200, 0}};  // 2001-01-01
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (!entry.is_regular_file()) continue;
            std::string path = entry.path();
            ::utimensat(AT_FDCWD, path.c_str(), old, 0);
            seen[path] = look(path);
        }
    }
    void unchanged() const {
        for (const auto& [path, before] : seen) {
            SCOPED_TRACE(path.size() > 80 ? "..." + path.substr(path.size() - 60) : path);
            Seen after = look(path);
            EXPECT_TRUE(after.bytes == before.bytes) << "the file's bytes changed";
            EXPECT_EQ(after.mtime.tv_sec, before.mtime.tv_sec) << "the file's modification time changed";
            EXPECT_EQ(after.mtime.tv_nsec, before.mtime.tv_nsec);
        }
    }
};

// A path of exactly `length` characters naming a file in dir, through
// directories of 200-character names; the file holds `content`.
std::string longpath(const TempDir& dir, size_t length, const Bytes& content) {
    std::string path = dir.path;
    while (length - path.size() > 256) {
        path += "/" + std::string(200, 'd');
        fs::create_directory(path);
    }
    path += '/';
    path += std::string(length - path.size(), 'f');
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(content.data()), static_cast<std::streamsize>(content.size()));
    return path;
}

enum class End { blank, loaded, prompt, message };

struct Expect {
    int status;
    const char* err;   // a text standard error must hold; "" for none at all; null: anything
    End end;
    std::string text;  // End::loaded: pc; End::message: row 1's start
};

void check(const Outcome& run, const Expect& e) {
    ASSERT_NE(run.status, 124) << "the run did not end";
    EXPECT_EQ(run.status, e.status);
    if (e.err && *e.err) {
        EXPECT_NE(run.err.find(e.err), std::string::npos) << run.err;
    } else if (e.err) {
        EXPECT_EQ(run.err, "");
    }
    EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
    Screen s;
    ASSERT_TRUE(s.parse(run.out)) << "no screen dump: " << run.out.substr(0, 200);
    switch (e.end) {
        case End::blank:  // cleared in light grey, the cursor shown
            for (int y = 1; y <= 25; ++y) {
                if (s.text[y - 1] != std::string(80, ' ') || s.attr[y - 1] != std::vector<int>(80, 7)) {
                    ADD_FAILURE() << "the screen is not blank; row " << y << ": " << s.text[y - 1];
                    break;
                }
            }
            EXPECT_TRUE(s.cursorvisible);
            break;
        case End::loaded:
            // What the machine draws after loading and after each step (the
            // frame itself may lie under the echo of a long typed name).
            EXPECT_EQ(s.at(6, 5, 5), (e.text + "     ").substr(0, 5));
            EXPECT_EQ(s.at(1, 9, 7), "0:    \u2192");
            EXPECT_EQ(s.at(1, 21, 5), "192: ");
            EXPECT_FALSE(s.cursorvisible);
            break;
        case End::prompt:
            EXPECT_EQ(s.at(28, 2, 10), "File name:");
            EXPECT_EQ(s.attr[1][27], 4);
            EXPECT_TRUE(s.cursorvisible);
            break;
        case End::message:
            EXPECT_EQ(s.at(1, 1, static_cast<int>(e.text.size())), e.text);
            EXPECT_EQ(s.at(static_cast<int>(e.text.size()) + 1, 1, 80 - static_cast<int>(e.text.size())),
                      std::string(80 - e.text.size(), ' '));
            EXPECT_EQ(s.cursorx, 1);  // the message ends in a carriage return
            EXPECT_EQ(s.cursory, 1);
            break;
    }
}

const char noimage[] = "jvmstep: no image could be opened";
const std::string threemissing = "m1\\rm2\\rm3\\r";

}  // namespace

TEST(BadInput, CommandLinesAndFiles) {
    TempDir dir;
    const std::string image = dir.image({0x00});
    const std::string path4095 = longpath(dir, 4095, Bytes(IMAGESIZE, 0));
    const std::string fifo = dir.path + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    Bytes longer(20000, 0);
    longer[14999] = 0xAB;
    const std::string file0 = dir.file("empty.img", {});
    const std::string file14999 = dir.file("short.img", Bytes(14999, 0));
    const std::string file15000 = dir.file("exact.img", Bytes(IMAGESIZE, 0));
    const std::string file20000 = dir.file("long.img", longer);
    fs::create_directory(dir.path + "/adir");

    struct Case {
        const char* what;
        std::vector<std::string> image;  // what follows the options
        std::string keys;
        Expect expect;
    };
    const Case cases[] = {
        {"no argument", {}, "", {2, "Error in parameters!!", End::message, "Error in parameters!!"}},
        {"two arguments", {image, image}, "\\r", {2, "Error in parameters!!", End::message, "Error in parameters!!"}},
        {"an empty argument: no machine, the program ends at once", {""}, "\\r", {2, nullptr, End::blank, ""}},
        {"a path of 4096 characters is refused, not cut", {path4095 + "x"}, "\\r",
         {2, "Path too long!!", End::message, "Path too long!!"}},
        {"a path of 4095 characters loads", {path4095}, "\\r", {0, "", End::loaded, "1"}},
        // Keys that run out before any image loaded: the screen as it stands,
        // and a failure that says which names were tried.
        {"a missing file: the prompt follows, and the run fails", {dir.path + "/missing"}, "",
         {1, "/missing': No such file or directory\njvmstep: no image could be opened\n", End::prompt, ""}},
        {"a missing file and one missing name: the prompt asks again, and the run fails",
         {dir.path + "/missing"}, "m1\\r",
         {1, "jvmstep: cannot open 'm1': No such file or directory\njvmstep: no image could be opened\n",
          End::prompt, ""}},
        {"a missing file and three missing names", {dir.path + "/missing"}, threemissing,
         {1, noimage, End::blank, ""}},
        {"a directory counts as missing", {dir.path + "/adir"}, threemissing, {1, noimage, End::blank, ""}},
        {"a FIFO counts as missing", {fifo}, threemissing, {1, noimage, End::blank, ""}},
        {"a device counts as missing", {"/dev/zero"}, threemissing, {1, noimage, End::blank, ""}},
        {"a FIFO, a device and a directory typed at the prompt", {dir.path + "/missing"},
         fifo + "\\r/dev/zero\\r" + dir.path + "/adir\\r", {1, noimage, End::blank, ""}},
        {"a file of 0 bytes", {file0}, "\\r", {1, "holds 0 bytes; an image needs 15000", End::blank, ""}},
        {"a file of 14999 bytes", {file14999}, "\\r",
         {1, "holds 14999 bytes; an image needs 15000", End::blank, ""}},
        {"a file of 14999 bytes typed after O", {image}, "oy" + file14999 + "\\r\\r",
         {1, "holds 14999 bytes; an image needs 15000", End::blank, ""}},
        {"a file of 15000 bytes", {file15000}, "\\r\\r", {0, "", End::loaded, "2"}},
        {"a file of 20000 bytes", {file20000}, "\\r", {0, "", End::loaded, "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files(dir.path);
        std::vector<std::string> args = {"--keys", c.keys, "--screen=json"};
        args.insert(args.end(), c.image.begin(), c.image.end());
        check(runbounded(args), c.expect);
        files.unchanged();
    }

    // Without --keys the same command-line faults are reported on standard
    // error alone.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {image, image}, {path4095 + "x"}}) {
        Outcome run = runbounded(args);
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.err.find(args.size() == 1 ? "Path too long!!" : "Error in parameters!!"), std::string::npos)
            << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST(BadInput, TheLongFileKeepsItsFirst15000Bytes) {
    TempDir dir;
    Bytes longer(20000, 0x11);
    longer[14999] = 0xAB;
    std::string image = dir.file("long.img", longer);
    Files files(dir.path);
    Outcome run = runbounded({"--keys", "g14992\\r", "--screen=json", image});
    EXPECT_EQ(run.status, 0);
    Screen s;
    ASSERT_TRUE(s.parse(run.out));
    EXPECT_EQ(s.at(1, 9, 55), "14992:\u2192" "11 11 11 11 11 11 11 AB -- -- -- -- -- -- -- -- ");
    files.unchanged();
}

// An image that may be read but not written opens for reading: the same bytes
// load and step, and the file is never written. One that cannot be read at
// all counts as missing. Root may open any file for writing, so when the tests
// run as root the program runs as an ordinary user (nobody), on files of
// root's in a directory that user may read, as a package installs its
// examples; the program is copied there too, wherever the build lies.
TEST(BadInput, ReadOnlyFileOpensForReading) {
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    const bool root = ::geteuid() == 0;
    std::string program = JVMSTEP_BINARY;
    if (root) {
        ASSERT_EQ(::access("/usr/bin/setpriv", X_OK), 0) << "setpriv (util-linux) is needed to drop root";
        program = dir.path + "/jvmstep";
        fs::copy_file(JVMSTEP_BINARY, program);
        ASSERT_EQ(::chmod(program.c_str(), 0755), 0);
    }
    // The command as the user that runs it: nobody when the tests are root.
    auto asuser = [&](const std::string& command, const std::vector<std::string>& args) {
        std::vector<std::string> full;
        if (root) full = {"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        full.push_back("/usr/bin/timeout");
        full.insert(full.end(), {"-k", "5", "20", command});
        full.insert(full.end(), args.begin(), args.end());
        return runcommand(root ? "/usr/bin/setpriv" : "/usr/bin/timeout",
                          root ? full : std::vector<std::string>(full.begin() + 1, full.end()));
    };

    const std::string code = dir.image({0x05, 0x3B, 0x00});  // ICONST_2, ISTORE_0: writes if it can
    const std::string readonly = dir.path + "/readonly.img";
    const std::string shared = dir.path + "/shared.img";    // root's, 0644: read-only for the others
    const std::string unreadable = dir.path + "/unreadable.img";
    fs::copy_file(code, readonly);
    fs::copy_file(code, shared);
    fs::copy_file(code, unreadable);
    ASSERT_EQ(::chmod(readonly.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(shared.c_str(), root ? 0644 : 0444), 0);
    ASSERT_EQ(::chmod(unreadable.c_str(), 0200), 0);
    // The files are what the cases say they are, for the user that runs them.
    for (const std::string& f : {readonly, shared, unreadable})
        ASSERT_EQ(asuser("/usr/bin/test", {"-w", f}).status, 1) << f << " is writable for the program";
    ASSERT_EQ(asuser("/usr/bin/test", {"-r", unreadable}).status, 1) << "the unreadable file can be read";

    const std::string missing = dir.path + "/missing";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        Expect expect;
        const char* report;  // the last step's mnemonic: the image's own bytes ran
    };
    const Case cases[] = {
        {"a file of mode 0444 on the command line", {"--keys", "\\r\\r", "--screen=json", readonly},
         {0, "", End::loaded, "2"}, "ISTORE_0"},
        {"a file another user owns, mode 0644", {"--keys", "\\r\\r", "--screen=json", shared},
         {0, "", End::loaded, "2"}, "ISTORE_0"},
        {"a read-only name typed at the prompt", {"--keys", readonly + "\\r\\r", "--screen=json", missing},
         {0, nullptr, End::loaded, "1"}, "ICONST_2"},
        {"a read-only image after O", {"--keys", "\\roy" + shared + "\\r\\r", "--screen=json", readonly},
         {0, "", End::loaded, "1"}, "ICONST_2"},
        {"a read-only image after O in the extended view",
         {"--extended", "--keys", "\\roy" + shared + "\\r\\r", "--screen=json", readonly},
         {0, "", End::loaded, "1"}, "ICONST_2"},
        {"a file that cannot be read counts as missing", {"--keys", threemissing, "--screen=json", unreadable},
         {1, noimage, End::blank, ""}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files(dir.path);
        const Outcome run = asuser(program, c.args);
        check(run, c.expect);
        files.unchanged();
        if (c.report) {
            Screen s;
            ASSERT_TRUE(s.parse(run.out));
            EXPECT_NE(s.text[0].find(c.report), std::string::npos) << s.text[0];
        }
    }
    const Outcome denied = asuser(program, {"--keys", threemissing, unreadable});
    EXPECT_EQ(denied.err.rfind("jvmstep: cannot open '" + unreadable + "': Permission denied\n", 0), 0u) << denied.err;
}

TEST(BadInput, NamesTypedAtThePrompt) {
    TempDir dir;
    const std::string image = dir.image({0x00});
    const std::string path4095 = longpath(dir, 4095, Bytes(IMAGESIZE, 0));
    const std::string missing = dir.path + "/missing";
    struct Case {
        const char* what;
        std::string keys;
        Expect expect;
    };
    const Case cases[] = {
        {"a typed name of 4095 characters opens", path4095 + "\\r\\r", {0, "", End::loaded, "1"}},
        // The characters past 4095 are not taken, and the name is not cut and
        // opened: this attempt fails as a missing name would.
        {"a typed name of 4098 characters is not cut and opened", path4095 + "xyz\\rm\\rm\\r",
         {1, noimage, End::blank, ""}},
        {"a typed name of 4098 characters, then a good one", path4095 + "xyz\\r" + image + "\\r\\r",
         {0, "", End::loaded, "1"}},
        {"leading blanks and control keys are not part of the name",
         "  \\t\\x00\\x01\\x7f" + image + "\\r", {0, "", End::loaded, "0"}},
        {"a name ends at a blank; the rest are keys of the key loop", image + " zaq\\r", {0, "", End::loaded, "1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Files files(dir.path);
        check(runbounded({"--keys", c.keys, "--screen=json", missing}), c.expect);
        files.unchanged();
    }
}

TEST(BadInput, DigitsAndJunkAtTheAddressPrompt) {
    TempDir dir;
    Bytes content(IMAGESIZE, 0x5A);
    std::string image = dir.file("image.img", content);
    struct Case {
        const char* keys;
        const char* label;  // row 9 from column 1
        const char* bytes;  // the first bytes of row 9
    };
    const Case cases[] = {
        {"g\\r", "0:    ", "5A 5A "},
        {"g12ab3\\r", "123:  ", "5A 5A "},
        {"g1\\e2\\b3\\x00 -4\\t\\r", "1234: ", "5A 5A "},
        {"g40000\\r", "-25536", "-- -- "},        // 16-bit, as typed digits wrap
        {"g99999999999999999999\\r", "-1: ", "-- 5A "},  // 10^20 - 1 wraps to 65535
        {"g14999\\r", "14999:", "5A -- "},
        {"G65535\\r", "-1: ", "-- 5A "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Files files(dir.path);
        Outcome run = runbounded({"--keys", c.keys, "--screen=json", image});
        ASSERT_NE(run.status, 124);
        EXPECT_EQ(run.status, 0);
        Screen s;
        ASSERT_TRUE(s.parse(run.out));
        EXPECT_EQ(s.at(1, 9, static_cast<int>(std::strlen(c.label))), c.label);
        EXPECT_EQ(s.at(8, 9, 6), c.bytes);
        files.unchanged();
    }
}

TEST(BadInput, KeysThatAreNotKeysOfTheProgram) {
    TempDir dir;
    std::string image = dir.image({0x00, 0x00});
    auto screen = [&](const std::string& keys) {
        Outcome run = runbounded({"--keys", keys, "--screen=json", image});
        EXPECT_EQ(run.status, 0) << keys;
        Screen s;
        EXPECT_TRUE(s.parse(run.out)) << keys;
        return s;
    };
    const Screen still = screen("");
    // Neither a key of the key loop, nor a key of the debugger (Backspace,
    // Delete, B, F, H, J, K, N, R, S, U, W, X, ?), nor an answer to its question.
    const std::string junk = "\\x00\\x01acdeilmpqtvzACDEILMPQTVZ0123456789 \\t\\x80\\xe0\\xff!~";
    // In the key loop: nothing happens at all.
    {
        Screen s = screen(junk);
        EXPECT_EQ(s.text, still.text);
        EXPECT_EQ(s.attr, still.attr);
        EXPECT_EQ(s.cursorx, still.cursorx);
        EXPECT_EQ(s.cursory, still.cursory);
        EXPECT_EQ(s.cursorvisible, still.cursorvisible);
    }
    // At the question: only y, Y, n and N answer it; n leaves it erased.
    for (const std::string& keys : {"\\e" + junk + "n", "o" + junk + "N", std::string("O\\e\\r\\x00n")}) {
        SCOPED_TRACE(keys);
        Screen s = screen(keys);
        EXPECT_EQ(s.text, still.text);
        for (int y = 0; y < 25; ++y)
            for (int x = 0; x < 80; ++x)
                if (y != 6 || x < 29 || x > 48) {
                    EXPECT_EQ(s.attr[y][x], still.attr[y][x]) << x + 1 << "," << y + 1;
                }
    }
    // Still waiting at the question when the keys run out.
    {
        Screen s = screen("\\e" + junk);
        EXPECT_EQ(s.at(30, 7, 18), "Are you sure?[y/n]");
    }
    // And the machine still steps afterwards.
    {
        Screen s = screen(junk + "\\e" + junk + "n\\r");
        EXPECT_EQ(s.at(6, 5, 5), "1    ");
        EXPECT_EQ(s.at(39, 1, 3), "NOP");
    }
}
