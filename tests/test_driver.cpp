// The driver: how many names are tried, what each key does, and how a run
// ends, through whole runs over files in a scratch directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "session.h"
#include "testlib.h"

TEST(Opening, TheCommandLineNameThenThreeTypedNames) {
    TempDir dir;
    std::string good = dir.image({0x00});
    std::string missing = dir.path + "/missing";
    struct Case { const char* what; std::string keys; int status; bool loaded; bool prompting; };
    const Case cases[] = {
        {"fourth attempt opens", "x\ry\r" + good + "\r", 0, true, false},
        // The keys ran out before any image loaded: the run failed.
        {"two typed so far: prompting for the third", "x\ry\r", 1, false, true},
        {"three typed names fail: the program ends", "x\ry\rz\r" + good + "\r", 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Session s(missing, c.keys);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.text(2, 5, 4) == "pc: " && s.text(70, 5, 5) == "15000", c.loaded);
        EXPECT_EQ(s.text(28, 2, 10) == "File name:", c.prompting);
        if (!c.loaded && !c.prompting) {
            EXPECT_TRUE(s.blank());
            EXPECT_TRUE(s.screen.cursor_visible);
        }
    }
}

TEST(Opening, AfterOpenOnlyThreeNames) {
    TempDir dir;
    std::string first = dir.image({0x00, 0x00});
    std::string second = dir.image({0xCB});
    {
        Session s(first, "\r\roy" + second + "\r\r");
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(s.text(31, 1, 18), "4ANOTHERPROCESSORS");
        EXPECT_EQ(s.text(6, 5, 5), "1    ");
        int column = 40 - static_cast<int>(second.size()) / 2;
        EXPECT_EQ(s.text(column, 25, static_cast<int>(second.size())), second);
    }
    {
        Session s(first, "oya\rb\rc\r" + second + "\r");
        EXPECT_EQ(s.status, 1);
        EXPECT_TRUE(s.blank());
    }
    {
        // An image did load: keys that run out at the prompt after O end the
        // run as they end it anywhere.
        Session s(first, "\royx\r");
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(s.text(28, 2, 10), "File name:");
        EXPECT_EQ(s.loadfailure, "");
    }
}

TEST(Opening, NewMachineStartsFresh) {
    TempDir dir;
    std::string image = dir.image({0x00, 0x00, 0x00});
    Session s(image, "\r\rg5000\roy" + image + "\r");
    EXPECT_EQ(s.text(6, 5, 5), "0    ");
    EXPECT_EQ(s.text(70, 5, 5), "15000");
    EXPECT_EQ(s.text(1, 9, 3), "0: ");
    EXPECT_EQ(s.text(1, 1, 80), std::string(80, ' '));
}

TEST(Opening, ShortAndLongFiles) {
    TempDir dir;
    Bytes longer(20000, 0);
    longer[14999] = 0xAB;
    longer[15000] = 0xCD;
    {
        Session s(dir.file("long.img", longer), "g14992\r");
        EXPECT_EQ(s.status, 0);
        EXPECT_EQ(s.text(8, 9, 27), "00 00 00 00 00 00 00 AB -- ");
    }
    {
        Session s(dir.file("short.img", Bytes(14999, 0)), "\r");
        EXPECT_EQ(s.status, 1);
        EXPECT_TRUE(s.blank());
        EXPECT_NE(s.loadfailure.find("holds 14999 bytes"), std::string::npos) << s.loadfailure;
    }
    {
        Session s(dir.path, "");  // a directory is not an image
        EXPECT_EQ(s.status, 1);   // the keys ran out at the prompt, no image loaded
        EXPECT_EQ(s.text(28, 2, 10), "File name:");
        EXPECT_EQ(s.loadfailure, "jvmstep: cannot open '" + dir.path + "': Is a directory\n"
                                 "jvmstep: no image could be opened");
    }
}

TEST(KeyLoop, KeysAndTheirEffects) {
    TempDir dir;
    std::string image = dir.image({0x00, 0x00, 0x00, 0x00});
    struct Case { const char* keys; int status; int pc; bool ended; };
    const Case cases[] = {
        {"\r\r\r", 0, 3, false},
        {"\\rabc\\x01\\x00x\\t\\b\\r", 0, 2, false},  // other keys do nothing
        {"\x1bn\r", 0, 1, false},
        {"\x1bq\x1bY", 0, 0, true},
        {"\r\x1by\r", 0, 0, true},
        {"On\r", 0, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        Session s(image, c.keys);
        EXPECT_EQ(s.status, c.status);
        EXPECT_EQ(s.blank(), c.ended);
        if (!c.ended) { EXPECT_EQ(s.text(6, 5, 5), std::to_string(c.pc) + std::string(5 - std::to_string(c.pc).size(), ' ')); }
    }
}

TEST(KeyLoop, UpperAndLowerCaseLettersBothAct) {
    TempDir dir;
    std::string image = dir.image({});
    for (const char* keys : {"g16\r", "G16\r"}) {
        Session s(image, keys);
        EXPECT_EQ(s.text(1, 9, 3), "16:");
    }
}

TEST(ScriptedKeys, Escapes) {
    EXPECT_EQ(parsekeys("a\\r\\n\\e\\b\\t\\x41\\x00\\\\"), (std::vector<int>{'a', 13, 13, 27, 8, 9, 0x41, 0, '\\'}));
    EXPECT_EQ(parsekeys("\\q\\x4"), (std::vector<int>{'\\', 'q', '\\', 'x', '4'}));
    EXPECT_EQ(parsekeys(""), std::vector<int>{});
}

// The whole program, as a user starts it.
TEST(Program, ScreenDumpsAndExitStatus) {
    TempDir dir;
    std::string image = dir.image({});
    Outcome text = runjvmstep({"--keys", "", "--screen", image});
    EXPECT_EQ(text.status, 0);
    std::vector<std::string> lines;
    for (size_t start = 0, end; (end = text.out.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.out.substr(start, end - start));
    ASSERT_EQ(lines.size(), 25u);
    for (const std::string& line : lines) {
        int points = 0;
        for (unsigned char c : line) points += (c & 0xC0) != 0x80;
        EXPECT_EQ(points, 80) << line;
    }
    EXPECT_EQ(lines[8].substr(0, 11), "0:    \u2192" "00");
    EXPECT_EQ(lines[4].substr(0, 11), " pc: 0     ");

    Outcome steps = runjvmstep({"--keys", "\\r\\r\\r", "--screen=json", image});
    Screen s;
    ASSERT_TRUE(s.parse(steps.out)) << steps.out;
    EXPECT_EQ(s.at(39, 1, 3), "NOP");
    EXPECT_EQ(s.at(6, 5, 5), "3    ");
    EXPECT_FALSE(s.cursorvisible);

    Outcome question = runjvmstep({"--keys", "o", "--screen=json", image});
    ASSERT_TRUE(s.parse(question.out));
    EXPECT_EQ(s.at(30, 7, 18), "Are you sure?[y/n]");
    EXPECT_EQ(s.attr[6][29], 141);

    Outcome ended = runjvmstep({"--keys", "\\ey", "--screen", image});
    EXPECT_EQ(ended.status, 0);
    std::string blank;
    for (int y = 0; y < 25; ++y) blank += std::string(80, ' ') + "\n";
    EXPECT_EQ(ended.out, blank);

    // A wrong count of arguments: the program's own words, then how to use it.
    const std::string wrongerr = "Error in parameters!!\nusage: jvmstep [OPTION]... IMAGE\nTry 'jvmstep --help'.\n";
    Outcome wrong = runjvmstep({});
    EXPECT_EQ(wrong.status, 2);
    EXPECT_EQ(wrong.err, wrongerr);
    Outcome twoimages = runjvmstep({image, image});
    EXPECT_EQ(twoimages.status, 2);
    EXPECT_EQ(twoimages.err, wrongerr);

    Outcome scriptedwrong = runjvmstep({"--keys", "", "--screen", image, image});
    EXPECT_EQ(scriptedwrong.status, 2);
    EXPECT_EQ(scriptedwrong.out.substr(0, 22), "Error in parameters!! ");
    EXPECT_EQ(scriptedwrong.err, wrongerr);  // the usage goes to standard error, never onto the screen

    Outcome shortfile = runjvmstep({"--keys", "", dir.file("short.img", Bytes(14999, 0))});
    EXPECT_EQ(shortfile.status, 1);
    EXPECT_NE(shortfile.err.find("holds 14999 bytes; an image needs 15000"), std::string::npos) << shortfile.err;

    Outcome notty = runjvmstep({image});
    EXPECT_EQ(notty.status, 2);
    EXPECT_NE(notty.err.find("needs a terminal"), std::string::npos);
}

TEST(Program, TheImageFileIsNeverWritten) {
    TempDir dir;
    Bytes code = {0x04, 0x3B, 0x04, 0x04, 0x60, 0x57, 0x00};  // writes locals and the stack if it can
    std::string image = dir.image(code);
    auto before = std::filesystem::last_write_time(image);
    Bytes content(IMAGESIZE, 0);
    std::copy(code.begin(), code.end(), content.begin());
    Outcome run = runjvmstep({"--keys", "\\r\\r\\r\\r\\r\\r\\r\\ey", image});
    EXPECT_EQ(run.status, 0);
    std::ifstream in(image, std::ios::binary);
    Bytes after((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(after, content);
    EXPECT_EQ(std::filesystem::last_write_time(image), before);
}

TEST(Program, PopOnTheEmptyStackChangesNothing) {
    TempDir dir;
    std::string image = dir.image({0x57});
    Outcome run = runjvmstep({"--keys", "\\r\\r", "--screen=json", image});
    EXPECT_EQ(run.status, 0);
    Screen s;
    ASSERT_TRUE(s.parse(run.out)) << run.out;
    EXPECT_EQ(s.at(39, 1, 4), "POP ");
    EXPECT_EQ(s.attr[0][38], 9);
    EXPECT_EQ(s.at(1, 2, 38), "Stack underflow: nothing was changed. ");
    EXPECT_EQ(s.attr[1][0], 12);
    EXPECT_EQ(s.at(6, 5, 5), "0    ");
    EXPECT_EQ(s.at(70, 5, 5), "15000");
    EXPECT_EQ(s.at(18, 5, 3), "57 ");
}

// When no image can be loaded, standard error names every file that was
// tried, with the system's reason, and then what ended the run.
TEST(Opening, LoadFailuresNameEachFileAndWhy) {
    TempDir dir;
    const std::string missing = dir.path + "/missing.img";
    const std::string adir = dir.path + "/adir";
    ::mkdir(adir.c_str(), 0755);
    const std::string fifo = dir.path + "/fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    const std::string shorter = dir.file("short.img", Bytes(100, 0));
    struct Case {
        const char* what;
        std::string first;
        std::string typed;  // names typed at the prompt, each ended by Enter
        std::string err;
    };
    const Case cases[] = {
        {"a missing file, a directory, a FIFO", missing, adir + "\\r" + fifo + "\\r" + missing + "\\r",
         "jvmstep: cannot open '" + missing + "': No such file or directory\n"
         "jvmstep: cannot open '" + adir + "': Is a directory\n"
         "jvmstep: cannot open '" + fifo + "': not a regular file\n"
         "jvmstep: cannot open '" + missing + "': No such file or directory\n"
         "jvmstep: no image could be opened\n"},
        {"a missing file, then a short one", missing, shorter + "\\r",
         "jvmstep: cannot open '" + missing + "': No such file or directory\n"
         "jvmstep: '" + shorter + "' holds 100 bytes; an image needs 15000\n"},
        {"a short file given first", shorter, "",
         "jvmstep: '" + shorter + "' holds 100 bytes; an image needs 15000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = runjvmstep({"--keys", c.typed, c.first});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
    }
    // A name that opens after failures leaves nothing to report.
    const std::string good = dir.image({0x00});
    Outcome loaded = runjvmstep({"--keys", adir + "\\r" + good + "\\r\\r", missing});
    EXPECT_EQ(loaded.status, 0);
    EXPECT_EQ(loaded.err, "");
}

// --help and --version must arrive: output that cannot be written is a
// failure, with a message, as for the screen and the trace.
TEST(Program, HelpAndVersionThatCannotBeWrittenFail) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        Outcome shown = runjvmstep({option});
        EXPECT_EQ(shown.status, 0);
        EXPECT_NE(shown.out, "");
        EXPECT_EQ(shown.err, "");
        Outcome full = runcommand("/bin/sh", {"-c", "exec \"$0\" \"$1\" >/dev/full", JVMSTEP_BINARY, option});
        EXPECT_EQ(full.status, 1);
        EXPECT_EQ(full.err, "jvmstep: cannot write to standard output: No space left on device\n");
    }
}

// A scripted run in which no image ever loaded fails, whether it ended at the
// prompt (the keys ran out) or on a short file, and says why on standard
// error; a screen asked for is still written.
TEST(Program, ScriptedRunsWithoutAnImageFail) {
    TempDir dir;
    const std::string missing = dir.path + "/missing.img";
    const std::string shorter = dir.file("short.img", Bytes(10, 0));
    const std::string notopened = "jvmstep: cannot open '" + missing + "': No such file or directory\n";
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::string err;
        bool screen;  // standard output holds a screen
    };
    const Case cases[] = {
        {"keys, a missing file", {"--keys", "", missing}, notopened + "jvmstep: no image could be opened\n", false},
        {"keys and a screen, a missing file and a missing name", {"--keys", "x\\r", "--screen", missing},
         notopened + "jvmstep: cannot open 'x': No such file or directory\njvmstep: no image could be opened\n", true},
        {"keys, a short file", {"--keys", "", shorter},
         "jvmstep: '" + shorter + "' holds 10 bytes; an image needs 15000\n", false},
        {"a trace, a missing file", {"--trace", missing}, notopened + "jvmstep: no image could be opened\n", false},
        {"a trace, a short file", {"--trace=json", shorter},
         "jvmstep: '" + shorter + "' holds 10 bytes; an image needs 15000\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome run = runjvmstep(c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, c.err);
        EXPECT_EQ(run.out.find("File name:") != std::string::npos, c.screen) << run.out;
    }
}

// In the extended view a name that does not open is explained on the status
// row (row 23, in the status colour) while the file-name prompt asks again;
// the design's view shows the prompt alone.
TEST(Opening, TheExtendedViewSaysWhyANameDidNotOpen) {
    TempDir dir;
    const std::string missing = dir.path + "/missing.img";
    const std::string adir = dir.path + "/adir";
    ::mkdir(adir.c_str(), 0755);
    const std::string image = dir.image({0x00});
    struct Case {
        const char* what;
        std::vector<std::string> options;
        std::string keys;
        std::string row23;  // from column 1, the rest blank
    };
    const std::string blank;
    const Case cases[] = {
        {"the command-line name", {"--extended"}, "", "Cannot open '" + missing + "': No such file or directory"},
        {"a typed name", {"--extended"}, "x\\r", "Cannot open 'x': No such file or directory"},
        {"a typed directory", {"--extended"}, "x\\r" + adir + "\\r", "Cannot open '" + adir + "': Is a directory"},
        {"a typed name too long to take", {"--extended"}, std::string(4100, 'n') + "\\r",
         "Cannot open: the name typed is longer than 4095 characters"},
        {"the design's view", {}, "x\\r", blank},
        // The name that opens is followed by the status row's own line.
        {"a name that opens at last", {"--extended"}, "x\\r" + image + "\\r",
         "Step 0 | 0 breakpoints | 0 watches | New image loaded"},
        {"a name that opens at last, in the design's view", {}, "x\\r" + image + "\\r", blank},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"--keys", c.keys, "--screen=json", missing});
        Outcome run = runjvmstep(args);
        Screen s;
        ASSERT_TRUE(s.parse(run.out)) << run.out;
        std::string row = c.row23;
        row.resize(80, ' ');
        EXPECT_EQ(s.text[22], row);
        if (!c.row23.empty()) {
            EXPECT_EQ(s.attr[22][0], 11);
        }
        const bool prompting = run.status == 1;
        EXPECT_EQ(s.at(28, 2, 10) == "File name:", prompting);
        if (prompting) {
            // The prompt waits for the name, the cursor in its field.
            EXPECT_TRUE(s.cursorvisible);
            EXPECT_EQ(s.cursory, 2);
            EXPECT_EQ(s.cursorx, 39);
        } else {
            EXPECT_EQ(run.status, 0);
        }
    }
}

// A file that is plainly not an image, by its first bytes: a class file (the
// magic CA FE BA BE) or text. What it is and the command that makes an image
// of it, beside it and never over it.
TEST(Opening, WhatAFileThatIsNotAnImageIs) {
    auto bytes = [](const std::string& text) { return Bytes(text.begin(), text.end()); };
    const Bytes magic = {0xCA, 0xFE, 0xBA, 0xBE, 0x00, 0x00, 0x00, 0x3D};
    struct Case {
        std::string name;
        Bytes content;
        std::string brief;  // "": no hint
    };
    const Case cases[] = {
        {"sum.jsm", bytes("; sum\n\ticonst_2\n"), "is assembly source, not an image: jvmstep-asm sum.jsm -o sum.img"},
        {"dir.v2/prog", bytes("nop\r\n"), "is assembly source, not an image: jvmstep-asm dir.v2/prog -o dir.v2/prog.img"},
        {"txt.img", bytes("nop\n"), "is assembly source, not an image: jvmstep-asm txt.img -o txt.img.img"},
        {"my lab's.s", bytes("nop\n"),
         "is assembly source, not an image: jvmstep-asm 'my lab'\\''s.s' -o 'my lab'\\''s.img'"},
        {"caf\xC3\xA9.jsm", bytes("; caf\xC3\xA9\nnop\n"),
         "is assembly source, not an image: jvmstep-asm 'caf\xC3\xA9.jsm' -o 'caf\xC3\xA9.img'"},
        {"Sum.class", magic, "is a class file, not an image: jvmstep-asm Sum.class -o Sum.img"},
        {"a/Sum.java", bytes("class Sum {\n}\n"),
         "is Java source: javac a/Sum.java, then jvmstep-asm a/Sum.class -o a/Sum.img"},
        // Not plainly anything: an image cut short, a file without a line,
        // control bytes, bytes that are not UTF-8, an empty file.
        {"short.img", Bytes(14999, 0), ""},
        {"z.img", Bytes(100, 'Z'), ""},
        {"bell.jsm", bytes("nop\n\a\n"), ""},
        {"latin.jsm", bytes("caf\xE9\nnop\n"), ""},
        {"overlong.jsm", bytes("\xC0\xAF\n"), ""},
        {"empty.jsm", {}, ""},
        {"cafe.img", {0xCA, 0xFE, 0xBA}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(notimagehint(c.name, c.content.data(), c.content.size(), true), c.brief);
        const std::string full = notimagehint(c.name, c.content.data(), c.content.size(), false);
        EXPECT_EQ(full.empty(), c.brief.empty()) << full;
        // Both forms end with the same command.
        const size_t command = c.brief.find("jvmstep-asm ");
        if (command != std::string::npos) {
            EXPECT_EQ(full.substr(full.size() - (c.brief.size() - command)), c.brief.substr(command)) << full;
        }
    }
    // A UTF-8 character cut by the end of what was read is still text.
    const Bytes cut = bytes("nop\n; \xC3");
    EXPECT_NE(notimagehint("cut.jsm", cut.data(), cut.size(), true), "");
}

// The hint follows the design's behaviour: on the load failure's line on
// standard error (the program ends, as for any short file), and, after O in
// the extended view, on the status row (the machine stays).
TEST(Opening, AFileThatIsNotAnImageSaysWhatItIs) {
    TempDir dir;
    const std::string source = dir.file("sum.jsm", {'n', 'o', 'p', '\n'});
    const std::string classfile = dir.file("Sum.class", {0xCA, 0xFE, 0xBA, 0xBE, 0x00, 0x00, 0x00, 0x3D});
    const std::string image = dir.image({0x00});
    const std::string sourceimage = dir.path + "/sum.img";
    const std::string classimage = dir.path + "/Sum.img";
    {
        Outcome run = runjvmstep({"--keys", "", source});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "jvmstep: '" + source + "' holds 4 bytes; an image needs 15000; it is text (assembly "
                           "source?), not an image; make an image of it with: jvmstep-asm " + source + " -o " +
                           sourceimage + "\n");
    }
    {
        Outcome run = runjvmstep({"--keys", "\\royx\\r" + classfile + "\\r", image});  // the design's O
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "jvmstep: cannot open 'x': No such file or directory\n"
                           "jvmstep: '" + classfile + "' holds 8 bytes; an image needs 15000; it is a class file, "
                           "not an image; make an image of it with: jvmstep-asm " + classfile + " -o " + classimage +
                           "\n");
    }
    struct Case {
        std::string name;
        std::string row23;
    };
    const Case cases[] = {
        // Too long to follow "Step 1 | ": the message takes the row.
        {"sum.jsm", "'sum.jsm' is assembly source, not an image: jvmstep-asm sum.jsm -o sum.img"},
        {"Sum.class", "'Sum.class' is a class file, not an image: jvmstep-asm Sum.class -o Sum.img"},
        {"missing", "Step 1 | Cannot open 'missing': No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Relative names, from the directory the program runs in.
        Outcome run = runcommand("/bin/sh", {"-c", "cd \"$1\" && exec \"$0\" --extended --keys \"$2\" --screen=json \"$3\"",
                                             JVMSTEP_BINARY, dir.path, "\\roy" + c.name + "\\r", image});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        Screen s;
        ASSERT_TRUE(s.parse(run.out)) << run.out;
        std::string row = c.row23.substr(0, 80);
        row.resize(80, ' ');
        EXPECT_EQ(s.text[22], row);
        EXPECT_EQ(s.at(6, 5, 5), "1    ");  // the machine stayed
    }
}
