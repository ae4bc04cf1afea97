// jvmstep: step through JVM bytecode in a 15000-byte memory image, one
// instruction per Enter, on an 80x25 colour text screen.
//
//   jvmstep IMAGE                                interactive, in a terminal
//   jvmstep --keys KEYS [--screen[=text|json]] IMAGE   scripted, no terminal
//   jvmstep --help | --version
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "dump.h"
#include "jvm.h"
#include "screen.h"
#include "session.h"
#include "terminal.h"

namespace {

const char usage[] =
    "usage: jvmstep IMAGE\n"
    "       jvmstep --keys KEYS [--screen[=text|json]] IMAGE\n"
    "       jvmstep --help | --version\n"
    "\n"
    "Steps through the JVM bytecode of a 15000-byte memory image: Enter runs the\n"
    "instruction at pc, G moves the memory window, O opens another image, Esc leaves.\n"
    "\n"
    "  --keys KEYS      read the keys from KEYS instead of the keyboard; no terminal is\n"
    "                   used and the run ends when the keys run out. In KEYS, \\r or \\n\n"
    "                   is Enter, \\e Esc, \\b Backspace, \\t Tab, \\xHH the code HH\n"
    "                   (\\x00 for an arrow or function key) and \\\\ a backslash.\n"
    "  --screen[=text]  when the run ends, write the screen as 25 lines of 80 characters\n"
    "  --screen=json    ... or as JSON: text, attributes, cursor and its visibility\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Exit status: 0 after Esc and y or when the keys run out, 1 when no image could be\n"
    "loaded, 2 for wrong parameters.\n";

struct Options {
    bool scripted = false;
    std::string keys;
    std::string screen;  // "", "text" or "json"
    std::vector<std::string> positional;
};

int fail(const char* message) {
    std::fprintf(stderr, "jvmstep: %s\n%s", message, usage);
    return 2;
}

// The design's own message for a command line it cannot take: on the screen
// (the model, in a scripted run) and on standard error.
int refuse(const Options& options, const char* message) {
    if (options.scripted) {
        TextScreen screen;
        console::install(&screen, nullptr);
        console::cputs(message);
        console::putch('\r');
        if (options.screen == "json") std::fputs(screenjson(screen).c_str(), stdout);
        else if (!options.screen.empty()) std::fputs(screentext(screen).c_str(), stdout);
        console::install(nullptr, nullptr);
    }
    std::fprintf(stderr, "%s\n", message);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool optionsdone = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsdone || arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
            options.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsdone = true;
        } else if (arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
        } else if (arg == "--version") {
            std::puts("jvmstep 1.0");
            return 0;
        } else if (arg == "--keys") {
            if (i + 1 >= argc) return fail("--keys needs the keys to press");
            options.scripted = true;
            options.keys = argv[++i];
        } else if (arg.rfind("--keys=", 0) == 0) {
            options.scripted = true;
            options.keys = arg.substr(7);
        } else if (arg == "--screen" || arg == "--screen=text") {
            options.screen = "text";
        } else if (arg == "--screen=json") {
            options.screen = "json";
        } else {
            std::string message = "unknown option '" + arg + "'";
            return fail(message.c_str());
        }
    }
    if (!options.screen.empty() && !options.scripted) return fail("--screen goes with --keys");

    if (options.positional.size() != 1) return refuse(options, "Error in parameters!!");
    const std::string& image = options.positional[0];
    if (image.size() >= static_cast<size_t>(PATHSIZE)) return refuse(options, "Path too long!!");
    if (image.empty()) {
        std::fprintf(stderr, "jvmstep: the image path is empty\n");
        return 2;
    }

    static char path[PATHSIZE];
    std::memcpy(path, image.c_str(), image.size() + 1);

    int status;
    if (options.scripted) {
        TextScreen screen;
        console::install(&screen, scriptedkeys(parsekeys(options.keys)));
        status = runsession(path);
        if (options.screen == "json") std::fputs(screenjson(screen).c_str(), stdout);
        else if (options.screen == "text") std::fputs(screentext(screen).c_str(), stdout);
        console::install(nullptr, nullptr);
    } else {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            std::fprintf(stderr,
                         "jvmstep: interactive mode needs a terminal; --keys KEYS runs without one\n");
            return 2;
        }
        status = runinteractive(path);
    }
    if (loadfailure[0]) std::fprintf(stderr, "%s\n", loadfailure);
    return status;
}
