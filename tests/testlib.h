// What the tests share: a machine on a screen model with a small program in
// its image, and a way to run the built program and read what it printed.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "debugger.h"
#include "debuginfo.h"
#include "jvm.h"
#include "screen.h"

using Bytes = std::vector<uint8_t>;

// A machine with an all-zero image, drawn on its own screen model. Code goes
// at 0 (or anywhere with poke), the stack is filled with push, and step()
// runs one Enter exactly as the key loop does.
struct Rig {
    TextScreen screen;
    JVM* machine;

    Rig();
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    JVM& m() { return *machine; }
    void poke(int address, const Bytes& bytes);
    void code(const Bytes& bytes) { poke(0, bytes); }
    // Pushes a value so that its first byte ends on top of the stack.
    void push(const Bytes& bytes);
    Bytes stack() const;                  // sp .. 14999, top first
    Bytes memory(int address, int count) const;
    void step();
    void steps(int n) { for (int i = 0; i < n; ++i) step(); }
    std::string row(int y) const;         // one screen row, UTF-8
    std::string text(int x, int y, int length) const;  // part of a row
    int attr(int x, int y) const { return screen.attrat(x, y); }
};

// Bytes from a string of hex pairs: "00 0A ff".
Bytes hex(const std::string& text);
std::string hexof(const Bytes& bytes);

// Big-endian helpers for building operands.
Bytes be32(uint32_t v);
Bytes be64(uint64_t v);
Bytes befloat(float f);
Bytes bedouble(double d);

// A small program in assembly with a local, a print and a call. Addresses:
// 0 sipush, 3 istore, 5 iinc, 8 iload, 10 print, 11 jsr, 14 halt; the
// routine twice: 17 astore, 19 aload, 21 ret. Steps: 1 sipush .. 5 print,
// 6 jsr, 7 astore, 8 aload, 9 ret, then the halt.
extern const char* const countprogram;

// A whole run of the driver on `path` with scripted keys, in this process,
// drawn on its own screen model; the model stays as the run left it.
struct Session {
    TextScreen screen;
    int status = -1;
    std::string loadfailure;  // what the program would say on standard error
    Session(const std::string& path, const std::string& keys);
    std::string text(int x, int y, int length) const;  // part of a row, UTF-8
    int attr(int x, int y) const { return screen.attrat(x, y); }
    bool blank() const;  // every cell a space in colour 7, as after the final clear
};

// Running the built program. (Not "Run": a TEST body would find testing::Test::Run.)
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};
Outcome runjvmstep(const std::vector<std::string>& args, const std::string& input = "");
Outcome runcommand(const std::string& program, const std::vector<std::string>& args,
               const std::string& input = "");

// A fresh scratch directory for one test, removed when the object goes.
struct TempDir {
    std::string path;
    TempDir();
    ~TempDir();
    std::string file(const std::string& name, const Bytes& content) const;
    std::string image(const Bytes& code, int size = IMAGESIZE) const;  // code at 0, zero-padded
};

// The JSON dump of a scripted run, taken apart.
struct Screen {
    std::vector<std::string> text;        // 25 rows, UTF-8
    std::vector<std::vector<int>> attr;   // 25 x 80
    int cursorx = 0, cursory = 0;
    bool cursorvisible = false;
    bool parse(const std::string& json);
    // The characters of a row from column x (1-based), counting code points.
    std::string at(int x, int y, int length) const;
};

// The debugger's map hook as the program has it: the map beside the loaded
// image (its name with .map for .img), read and checked as the program reads it.
std::string readmapbeside(const JVM& machine, void* context, std::optional<DebugInfo>& map);

// The JDK the Java suites compare the translation with. A test that needs
// both javac and java starts with SKIP_WITHOUT_JDK(): it is skipped where
// either is missing.
extern const std::string JDKJAVAC;
extern const std::string JDKJAVA;
bool jdkinstalled();
#define SKIP_WITHOUT_JDK() \
    if (!jdkinstalled()) GTEST_SKIP() << "javac is not installed (" << JDKJAVAC << ")"

// A scripted run of the driver with the debugger hung in, in this process, as
// main runs it. Set the screen's size and the debugger up (the view, its map
// hook, its limits), then run(); `installed` is called once the screen and the
// keys are the console's, just before the session starts. The screen and the
// debugger stay as the run left them.
struct DebugSession {
    TextScreen screen;
    Debugger debugger;
    DebugSession() { debugger.readmap = &readmapbeside; }
    void run(const std::string& path, const std::string& keys, const std::function<void()>& installed = {});
    // n cells of row y from column x as UTF-8, one character a cell, as the
    // screen shows them (the frame's rows where it stands); stops at the edge.
    std::string at(int x, int y, int n) const;
    std::string trimmed(int x, int y, int n) const;  // at() without its trailing spaces
};

// A DebugSession in the extended view on a screen of cols x rows, run at once.
struct ExtendedSession : DebugSession {
    ExtendedSession(const std::string& path, const std::string& keys, int cols, int rows) {
        screen.resize(cols, rows);
        debugger.extended = true;
        run(path, keys);
    }
};

// A refusal of the Java translation as it is written: a first line that
// names the place and the construct and ends "not supported" (the list of
// what translates is not in it), the Java line's text indented when
// `javaline` is given, then the line that points to jvmstep-asm --supported.
// Empty when the error has that shape, else what is wrong with it.
std::string refusalshape(const std::string& error, const std::string& javaline);
