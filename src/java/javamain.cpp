// jvmstep-asm's Java command line; see javamain.h.
//
//   jvmstep-asm CLASS -o IMAGE [--no-map] [--method NAME] [--arg N=VALUE]... [--seed N]
//                                  (the debug map goes beside IMAGE)
//   jvmstep-asm CLASS --source [-o SOURCE] [--method NAME] [--arg N=VALUE]...
//
// The .java file the class names is read for the source lines shown as
// comments, and for the map, which carries its text: beside the class, or in
// the current folder, where `javac -d DIR` was run. Its name comes from the
// class file, so only a plain file name ending in .java is taken (no
// directories), and the class's package folders only without "..": the
// class file cannot make us open anything but a file of that name there.
//
// A class file is read whole up to CLASSLIMIT (imagefile.h); a file whose
// name ends in .class is taken as one, and refused when it is not.
#include "javamain.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "classfile.h"
#include "commandline.h"
#include "imagefile.h"
#include "javatranslate.h"
#include "mapwriter.h"

namespace {

bool plainjavaname(const std::string& name) {
    return name.size() > 5 && name.find('/') == std::string::npos && name.find('\\') == std::string::npos &&
           name.find('\0') == std::string::npos && name.compare(name.size() - 5, 5, ".java") == 0;
}

bool endswith(const std::string& s, const char* tail) {
    size_t n = std::strlen(tail);
    return s.size() >= n && s.compare(s.size() - n, n, tail) == 0;
}

}  // namespace

// A class of the program beside the main class, as java -cp of its folder
// finds it: NAME.class, with a package's folders. The name comes from a class
// file, so only names of Java identifiers separated by single slashes are
// taken: nothing outside the folder can be named. As in java, a class of the
// platform (java/lang/String) is never the folder's.
bool javaclassbeside(const std::string& classpath, const std::string& name, std::string& bytes) {
    if (name.empty() || name.size() > 400 || name.front() == '/' || name.back() == '/') return false;
    // the platform's classes come from the platform, never from the folder
    if (name.starts_with("java/") || name.starts_with("javax/") || name.starts_with("jdk/")) return false;
    for (size_t i = 0; i < name.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        bool ok = std::isalnum(c) || c == '_' || c == '$' || c >= 0x80 || (c == '/' && name[i + 1] != '/');
        if (!ok) return false;
    }
    std::filesystem::path path = std::filesystem::path(classpath).parent_path() / (name + ".class");
    std::string error;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    return readwhole(path.string(), CLASSLIMIT, "a class file", bytes, error);
}

// The .java file that the class names: beside it, or where javac was run
// for `javac -d DIR` (the current folder, under the class's package folders
// or not); empty when there is none (or it is no regular file, or larger
// than a source may be).
std::string javasourcebeside(const std::string& classpath, const std::string& bytes) {
    classfile::ClassFile cf = classfile::readclass(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    if (!cf.ok() || !plainjavaname(std::string(cf.sourcefile))) return "";
    const std::string name(cf.sourcefile);
    const std::string thisclass(cf.thisclass);
    const size_t slash = thisclass.rfind('/');
    std::vector<std::filesystem::path> places = {std::filesystem::path(classpath).parent_path() / name};
    if (slash != std::string::npos && thisclass.find("..") == std::string::npos && thisclass[0] != '/')
        places.push_back(std::filesystem::path(thisclass.substr(0, slash)) / name);
    places.push_back(name);
    for (const std::filesystem::path& path : places) {
        std::string text, error;
        if (readwhole(path.string(), JAVASOURCELIMIT, "a Java source", text, error)) return text;
    }
    return "";
}

bool javacommand(const CommandLine& command, int& status) {
    const std::string& output = command.output;
    const bool haveoutput = command.hasoutput, source = command.source;
    // A class file is told by its magic number, or by its name: a file named
    // .class that is not one is refused rather than assembled as source.
    std::string bytes, error;
    uint64_t filesize = 0;
    bool isclass = false, namedclass = false, readable = false;
    if (command.inputs.size() == 1 && !command.notfortranslation) {
        namedclass = endswith(command.inputs[0], ".class");
        readable = readstart(command.inputs[0], 4, bytes, filesize, error);
        isclass = readable && isclassfile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    }
    if (!command.javaoption && !isclass && !namedclass) return false;
    if (command.notfortranslation) {
        status = wrongusage("--method, --source, --arg and --seed take a class file, -o and nothing else");
        return true;
    }
    if (command.inputs.size() != 1) {
        status = wrongusage("give exactly one class file");
        return true;
    }
    const std::string& input = command.inputs[0];
    if (isclass && !readwhole(input, CLASSLIMIT, "a class file", bytes, error)) readable = false;
    if (!readable) {
        std::fprintf(stderr, "jvmstep-asm: cannot read '%s': %s\n", input.c_str(), error.c_str());
        status = 1;
        return true;
    }
    if (!isclass) {
        if (filesize == 0)
            std::fprintf(stderr, "jvmstep-asm: '%s' is empty, not a class file\n", input.c_str());
        else
            std::fprintf(stderr, "jvmstep-asm: '%s' is not a class file (it does not begin with CA FE BA BE)\n",
                         input.c_str());
        status = 1;
        return true;
    }
    if (!source && !haveoutput) {
        status = wrongusage("-o IMAGE is missing");
        return true;
    }
    if (haveoutput && output.empty()) {
        status = wrongusage("-o needs the name of the file to write");
        return true;
    }

    JavaOptions options;
    options.method = command.method;
    options.args = command.args;
    options.seed = command.seed;
    options.classname = std::filesystem::path(input).filename().string();
    options.javasource = javasourcebeside(input, bytes);
    options.findclass = [&input](const std::string& name, std::string& found) { return javaclassbeside(input, name, found); };
    JavaTranslation t = translatejava(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), options);
    if (!t.ok()) {
        std::fprintf(stderr, "jvmstep-asm: %s\n", t.error.c_str());
        status = 1;
        return true;
    }
    // The map carries the .java file's text, so that the image and its map
    // show the program wherever they are copied.
    if (!options.javasource.empty() && t.map.files.size() == 1) t.map.sources = {options.javasource};
    const void* data = source ? static_cast<const void*>(t.assembly.data()) : t.image.data();
    size_t size = source ? t.assembly.size() : t.image.size();
    if (!haveoutput) {
        if (std::fwrite(data, 1, size, stdout) != size || std::fflush(stdout) != 0) {
            std::perror("jvmstep-asm: standard output");
            status = 1;
            return true;
        }
        status = 0;
        return true;
    }
    if (samefile(input, output)) {
        std::fprintf(stderr, "jvmstep-asm: '%s' would replace the class file\n", output.c_str());
        status = 1;
        return true;
    }
    const bool withmap = !source && !command.nomap;
    if (withmap && samefile(input, mapbeside(output))) {
        std::fprintf(stderr, "jvmstep-asm: the map '%s' would replace the class file\n", mapbeside(output).c_str());
        status = 1;
        return true;
    }
    if (!writesafely(output, data, size, error)) {
        std::fprintf(stderr, "jvmstep-asm: cannot write '%s': %s\n", output.c_str(), error.c_str());
        status = 1;
        return true;
    }
    if (withmap && !writemapbeside(output, input, t.map, t.image.data(), error)) {
        std::fprintf(stderr, "jvmstep-asm: %s\n", error.c_str());
        status = 1;
        return true;
    }
    status = 0;
    return true;
}
