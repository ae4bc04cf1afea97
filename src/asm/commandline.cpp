// jvmstep-asm's command line; see commandline.h.
#include "commandline.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "jvm.h"

// The text names the image's size as a number: the build fails if it changes.
static_assert(IMAGESIZE == 15000, "the usage text says images of exactly 15000 bytes");
const char usage[] =
    "usage: jvmstep-asm SOURCE -o IMAGE\n"
    "       jvmstep-asm --dis IMAGE\n"
    "       jvmstep-asm CLASS -o IMAGE [--method NAME] [--arg N=VALUE]... [--seed N]\n"
    "       jvmstep-asm CLASS --source [-o SOURCE] [--method NAME] [--arg N=VALUE]...\n"
    "       jvmstep-asm --supported\n"
    "       jvmstep-asm --help | --version\n"
    "\n"
    "Assembles SOURCE into IMAGE, a memory image of exactly 15000 bytes for jvmstep\n"
    "(bytes the source does not write are 0), or with --dis prints the source of an\n"
    "image, which assembles back to the same bytes. Beside IMAGE goes its debug map\n"
    "(IMAGE with .map for .img: the source lines, labels, Java types and names that\n"
    "jvmstep reads); --no-map leaves it out.\n"
    "\n"
    "Given a class file written by javac, translates one static method (main, the\n"
    "only static method, or --method NAME or NAME(TYPE)) into an image, or with\n"
    "--source into assembler source with the Java lines as comments (to standard\n"
    "output without -o). --arg N=VALUE starts parameter N (from 0) with VALUE;\n"
    "parameters not given start 0. --seed N (0 to 2^48 - 1; 0 when not given) starts\n"
    "the stream of Math.random, which the map records. --supported lists the Java\n"
    "that translates.\n"
    "\n"
    "Exit status: 0 on success, 1 when the source has errors or a file cannot be read\n"
    "or written (then nothing is written), 2 for wrong parameters.\n";

// The message goes through %s and never serves as the format, so a percent sign in an option the
// user typed is printed as it stands.
int wrongusage(const std::string& message) {
    std::fprintf(stderr, "jvmstep-asm: %s\n%s", message.c_str(), usage);
    return 2;
}

// What they print must arrive, or the status says so.
int show(const char* text) {
    // fputs may only fill the buffer, so the flush forces the write here, where a full disk or a
    // closed pipe can still change the status.
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "jvmstep-asm: standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

CommandLine readcommandline(int argc, char** argv) {
    CommandLine command;
    auto stopat = [&command](CommandLine::Stop stop, std::string message = "") {
        if (command.stop != CommandLine::Stop::none) return;
        command.stop = stop;
        command.stopmessage = std::move(message);
    };
    // An option of the assembler's alone: a translation does not take it.
    auto assembleronly = [&](CommandLine::Stop stop, std::string message = "") {
        command.notfortranslation = true;
        stopat(stop, std::move(message));
    };
    bool optionsdone = false, hasmethod = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsdone || arg.size() < 2 || arg[0] != '-') {
            command.inputs.push_back(arg);
        } else if (arg == "--") {
            optionsdone = true;
        } else if (arg == "--help" || arg == "-h") {
            assembleronly(CommandLine::Stop::help);
        } else if (arg == "--version") {
            assembleronly(CommandLine::Stop::version);
        } else if (arg == "--supported") {
            assembleronly(CommandLine::Stop::supported);
        } else if (arg == "--dis") {
            command.disassemble = true;
            command.notfortranslation = true;
        } else if (arg == "--no-map") {
            command.nomap = true;
        } else if (arg == "-o") {
            if (command.hasoutput || i + 1 >= argc) {
                // the next argument is not taken: it is an input of a translation
                assembleronly(CommandLine::Stop::wrong, command.hasoutput ? "-o given twice"
                                                                         : "-o needs the name of the image to write");
                continue;
            }
            command.output = argv[++i];
            command.hasoutput = true;
        } else if (arg == "--source") {
            command.source = command.javaoption = true;
            stopat(CommandLine::Stop::wrong, "unknown option " + arg);
        } else if (arg == "--method" || arg.rfind("--method=", 0) == 0) {
            command.javaoption = true;
            stopat(CommandLine::Stop::wrong, "unknown option " + arg);
            if (hasmethod) {
                command.javaerror = "--method given twice";
                break;
            }
            if (arg == "--method") {
                if (i + 1 >= argc) {
                    command.javaerror = "--method needs the name of a method";
                    break;
                }
                command.method = argv[++i];
            } else {
                command.method = arg.substr(9);
            }
            if (command.method.empty()) {
                command.javaerror = "--method needs the name of a method";
                break;
            }
            hasmethod = true;
        } else if (arg == "--arg" || arg.rfind("--arg=", 0) == 0) {
            command.javaoption = true;
            stopat(CommandLine::Stop::wrong, "unknown option " + arg);
            std::string value;
            if (arg == "--arg") {
                if (i + 1 >= argc) {
                    command.javaerror = "--arg needs N=VALUE";
                    break;
                }
                value = argv[++i];
            } else {
                value = arg.substr(6);
            }
            size_t eq = value.find('=');
            if (eq == std::string::npos || eq == 0 || eq + 1 == value.size()) {
                command.javaerror = "--arg needs N=VALUE, as in --arg 0=10";
                break;
            }
            command.args.push_back({value.substr(0, eq), value.substr(eq + 1)});
        } else if (arg == "--seed" || arg.rfind("--seed=", 0) == 0) {
            command.javaoption = true;
            stopat(CommandLine::Stop::wrong, "unknown option " + arg);
            if (command.seed) {
                command.javaerror = "--seed given twice";
                break;
            }
            std::string value;
            if (arg == "--seed") {
                if (i + 1 < argc) value = argv[++i];
            } else {
                value = arg.substr(7);
            }
            // Java's generator keeps 48 bits of its seed: a larger number
            // would give the stream of its low bits, which is no seed's own.
            const uint64_t most = (uint64_t(1) << 48) - 1;
            uint64_t n = 0;
            bool ok = !value.empty() && value.size() <= 15;
            for (char c : value) {
                ok = ok && c >= '0' && c <= '9';
                if (ok) n = n * 10 + uint64_t(c - '0');
            }
            if (!ok || n > most) {
                command.javaerror = "--seed needs a number from 0 to 281474976710655";
                break;
            }
            command.seed = n;
        } else {
            assembleronly(CommandLine::Stop::wrong, "unknown option " + arg);
        }
    }
    return command;
}
