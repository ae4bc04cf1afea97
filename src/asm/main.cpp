// jvmstep-asm: assembles source into a 15000-byte memory image for jvmstep,
// and disassembles an image back into source.
//
//   jvmstep-asm SOURCE -o IMAGE    assemble; errors as FILE:LINE:COLUMN: text
//   jvmstep-asm --dis IMAGE        print the source of an image
//   jvmstep-asm CLASS -o IMAGE     translate a static method of a javac class
//                                  file (javamain.h)
//   jvmstep-asm --help | --version
//
// Inputs are read only as far as they can be used (imagefile.h has the
// limits). Exit status: 0 on success, 1 when the source has errors or a file
// cannot be read or written (nothing is written then), 2 for wrong parameters.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include "assembler.h"
#include "disassembler.h"
#include "imagefile.h"
#include "javamain.h"
#include "jvm.h"

namespace {

const char usage[] =
    "usage: jvmstep-asm SOURCE -o IMAGE\n"
    "       jvmstep-asm --dis IMAGE\n"
    "       jvmstep-asm CLASS -o IMAGE [--method NAME] [--arg N=VALUE]...\n"
    "       jvmstep-asm CLASS --source [-o SOURCE] [--method NAME] [--arg N=VALUE]...\n"
    "       jvmstep-asm --help | --version\n"
    "\n"
    "Assembles SOURCE into IMAGE, a memory image of exactly 15000 bytes for jvmstep\n"
    "(bytes the source does not write are 0), or with --dis prints the source of an\n"
    "image, which assembles back to the same bytes.\n"
    "\n"
    "Given a class file written by javac, translates one static method (main, the\n"
    "only static method, or --method NAME or NAME(TYPE)) into an image, or with\n"
    "--source into assembler source with the Java lines as comments (to standard\n"
    "output without -o). --arg N=VALUE starts parameter N (from 0) with VALUE;\n"
    "parameters not given start 0.\n"
    "\n"
    "Exit status: 0 on success, 1 when the source has errors or a file cannot be read\n"
    "or written (then nothing is written), 2 for wrong parameters.\n";

int wrong(const char* message) {
    std::fprintf(stderr, "jvmstep-asm: %s\n%s", message, usage);
    return 2;
}

// --help and --version: what they print must arrive, or the status says so.
int show(const char* text) {
    if (std::fputs(text, stdout) < 0 || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "jvmstep-asm: standard output: %s\n", std::strerror(errno));
        return 1;
    }
    return 0;
}

int assemblefile(const std::string& source, const std::string& output) {
    std::string text, error;
    if (!readwhole(source, SOURCELIMIT, "a source", text, error)) {
        std::fprintf(stderr, "jvmstep-asm: cannot read '%s': %s\n", source.c_str(), error.c_str());
        return 1;
    }
    Assembly assembly = assemble(text);
    if (!assembly.ok()) {
        for (const AsmError& e : assembly.errors) std::fprintf(stderr, "%s\n", formaterror(source, e).c_str());
        return 1;
    }
    for (const AsmError& w : assembly.warnings) std::fprintf(stderr, "%s\n", formatwarning(source, w).c_str());
    if (assembly.instructions == 0)
        std::fprintf(stderr, "%s: warning: the source holds no instruction, so the image has no program%s\n",
                     printable(source).c_str(), text.empty() ? " (the file is empty)" : "");
    if (samefile(source, output)) {
        std::fprintf(stderr, "jvmstep-asm: the image '%s' would replace the source\n", output.c_str());
        return 1;
    }
    if (!writesafely(output, assembly.image.data(), assembly.image.size(), error)) {
        std::fprintf(stderr, "jvmstep-asm: cannot write '%s': %s\n", output.c_str(), error.c_str());
        return 1;
    }
    return 0;
}

int disassemblefile(const std::string& path) {
    std::string bytes, error;
    uint64_t size = 0;
    // Only the image's own bytes are read, however large the file.
    if (!readstart(path, IMAGESIZE, bytes, size, error)) {
        std::fprintf(stderr, "jvmstep-asm: cannot read '%s': %s\n", path.c_str(), error.c_str());
        return 1;
    }
    if (bytes.size() < static_cast<size_t>(IMAGESIZE)) {
        std::fprintf(stderr, "jvmstep-asm: '%s' holds %zu bytes; an image needs %d\n", path.c_str(),
                     bytes.size(), IMAGESIZE);
        return 1;
    }
    if (size > static_cast<uint64_t>(IMAGESIZE))
        std::fprintf(stderr, "jvmstep-asm: '%s' holds %llu bytes; only the first %d are the image\n",
                     path.c_str(), static_cast<unsigned long long>(size), IMAGESIZE);
    std::string source = disassemble(reinterpret_cast<const uint8_t*>(bytes.data()));
    if (std::fwrite(source.data(), 1, source.size(), stdout) != source.size() || std::fflush(stdout) != 0) {
        std::perror("jvmstep-asm: standard output");
        return 1;
    }
    return 0;
}

int run(int argc, char** argv) {
    if (int status; javacommand(argc, argv, usage, status)) return status;
    std::vector<std::string> positional;
    std::string output;
    bool haveoutput = false, dis = false, optionsdone = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsdone || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
        } else if (arg == "--") {
            optionsdone = true;
        } else if (arg == "--help" || arg == "-h") {
            return show(usage);
        } else if (arg == "--version") {
            return show("jvmstep-asm 1.0\n");
        } else if (arg == "--dis") {
            dis = true;
        } else if (arg == "-o") {
            if (haveoutput) return wrong("-o given twice");
            if (i + 1 >= argc) return wrong("-o needs the name of the image to write");
            output = argv[++i];
            haveoutput = true;
        } else {
            return wrong(("unknown option " + arg).c_str());
        }
    }
    if (dis) {
        if (haveoutput) return wrong("--dis prints to standard output and takes no -o");
        if (positional.size() != 1) return wrong("--dis takes exactly one image");
        return disassemblefile(positional[0]);
    }
    if (positional.size() != 1) return wrong("give exactly one source file");
    if (!haveoutput) return wrong("-o IMAGE is missing");
    if (output.empty()) return wrong("-o needs the name of the image to write");
    return assemblefile(positional[0], output);
}

}  // namespace

// The causes of running out of memory are bounded where inputs are read; this
// is the last resort, so that no input ends the program without a word.
int main(int argc, char** argv) {
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc&) {
        std::fputs("jvmstep-asm: not enough memory\n", stderr);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "jvmstep-asm: %s\n", e.what());
    }
    return 1;
}
