// Fuzz target: the class-file reader and the Java translation. Any bytes give
// either an error or a translation; a translation is a whole image whose print
// sites hold the print instruction (a nop for a bare newline), its debug map
// is one jvmstep reads, and the same bytes translate the same way
// again. The input is also the Java source beside the class, so that its
// lines (ended by \n, \r\n or \r) are quoted in comments and messages; what
// the source holds changes no byte of the image.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <cstdio>
#include <string>

#include "classfile.h"
#include "imagehash.h"
#include "javatranslate.h"
#include "jvm.h"
#include "mapfile.h"
#include "mapwriter.h"
#include "opcodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    classfile::ClassFile cf = classfile::readclass(bytes);
    JavaOptions options;
    options.classname = "Fuzz.class";
    JavaTranslation t = translatejava(bytes, options);
    if (!cf.ok() && t.ok()) std::abort();
    if (t.ok()) {
        if (t.image.size() != size_t(IMAGESIZE) || t.assembly.empty()) std::abort();
        for (const PrintSite& p : t.prints)
            if (p.address < 0 || p.address >= LOCALBASE || t.image[p.address] != (p.kind == 'V' ? 0x00 : OP_PRINT))
                std::abort();
    } else if (!t.image.empty() || t.error.empty()) {
        std::abort();
    }
    if (t.ok()) {
        // The map written beside the image is one jvmstep reads, whatever the class file held.
        const std::string map = writemap(t.map, t.image.data());
        DebugInfo info;
        std::string why;
        if (!parsemap(map, imagehash(t.image.data(), IMAGESIZE), IMAGESIZE, info, why)) {
            std::fprintf(stderr, "jvmstep refuses the map: %s\n%s\n", why.c_str(), map.substr(0, 1500).c_str());
            std::abort();
        }
        if (info.prints.size() != t.prints.size()) std::abort();
        options.javasource.assign(reinterpret_cast<const char*>(data), size);
        JavaTranslation withsource = translatejava(bytes, options);
        if (!withsource.ok() || withsource.image != t.image) std::abort();
        options.javasource.clear();
    }
    // Every static method, by name, with a parameter given.
    for (const classfile::Method& m : cf.methods) {
        options.method = std::string(m.name) + std::string(m.descriptor);
        options.args = {{"0", "1"}};
        JavaTranslation u = translatejava(bytes, options);
        if (u.ok() && u.image.size() != size_t(IMAGESIZE)) std::abort();
    }
    return 0;
}
