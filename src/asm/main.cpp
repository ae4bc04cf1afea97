// jvmstep-asm: assembles source into a 15000-byte memory image for jvmstep,
// and disassembles an image back into source.
//
//   jvmstep-asm SOURCE -o IMAGE    assemble; errors as FILE:LINE:COLUMN: text;
//                                  the debug map beside IMAGE (mapwriter.h)
//   jvmstep-asm --dis IMAGE        print the source of an image
//   jvmstep-asm CLASS -o IMAGE     translate a static method of a javac class
//                                  file (javamain.h)
//   jvmstep-asm --supported        what the translation takes (javasupported.cpp)
//   jvmstep-asm --help | --version
//
// The command line is read by commandline.cpp, for the translation too.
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
#include "commandline.h"
#include "disassembler.h"
#include "imagefile.h"
#include "javamain.h"
#include "javatranslate.h"
#include "jvm.h"
#include "mapwriter.h"

namespace {

int assemblefile(const std::string& source, const std::string& output, bool withmap) {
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
    if (withmap && samefile(source, mapbeside(output))) {
        std::fprintf(stderr, "jvmstep-asm: the map '%s' would replace the source\n", mapbeside(output).c_str());
        return 1;
    }
    if (!writesafely(output, assembly.image.data(), assembly.image.size(), error)) {
        std::fprintf(stderr, "jvmstep-asm: cannot write '%s': %s\n", output.c_str(), error.c_str());
        return 1;
    }
    if (withmap &&
        !writemapbeside(output, source, assemblymap(assembly, source, &text), assembly.image.data(), error)) {
        std::fprintf(stderr, "jvmstep-asm: %s\n", error.c_str());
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
    const CommandLine command = readcommandline(argc, argv);
    if (!command.javaerror.empty()) return wrongusage(command.javaerror);
    if (int status; javacommand(command, status)) return status;
    switch (command.stop) {
        case CommandLine::Stop::none: break;
        case CommandLine::Stop::help: return show(usage);
        case CommandLine::Stop::version: return show("jvmstep-asm " JVMSTEP_VERSION "\n");
        case CommandLine::Stop::supported: return show(javasupported);
        case CommandLine::Stop::wrong: return wrongusage(command.stopmessage);
    }
    if (command.disassemble) {
        if (command.hasoutput) return wrongusage("--dis prints to standard output and takes no -o");
        if (command.inputs.size() != 1) return wrongusage("--dis takes exactly one image");
        return disassemblefile(command.inputs[0]);
    }
    if (command.inputs.size() != 1) return wrongusage("give exactly one source file");
    if (!command.hasoutput) return wrongusage("-o IMAGE is missing");
    if (command.output.empty()) return wrongusage("-o needs the name of the image to write");
    return assemblefile(command.inputs[0], command.output, !command.nomap);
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
