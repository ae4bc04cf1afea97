// Fuzz target: the class-file reader and the Java translation. Any bytes give
// either an error or a translation; a translation is a whole image whose print
// sites hold the print instruction (a nop for a bare newline), its debug map
// is one jvmstep reads, and the same bytes translate the same way
// again. The input is also the Java source beside the class, so that its
// lines (ended by \n, \r\n or \r) are quoted in comments and messages; what
// the source holds changes no byte of the image. Code past the code area
// lies where the translation's memory report says, clear of the pool's
// contents, the variables and the stack.
//
// A program of several classes is one input: the main class's bytes, then
// each other class's after the marker "JVMSTEPC" (8 bytes); the translation
// finds them by the name their bytes give (a class file that is no class
// gives none). Each method is also translated alone, with a parameter and
// Math.random's seed given, as jvmstep-asm --method, --arg and --seed do.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "classfile.h"
#include "imagehash.h"
#include "javatranslate.h"
#include "jvm.h"
#include "mapfile.h"
#include "mapwriter.h"
#include "opcodes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view all(reinterpret_cast<const char*>(data), size);
    const std::string_view marker = "JVMSTEPC";
    std::vector<std::string_view> others;
    size_t mainend = all.find(marker);
    for (size_t at = mainend; at != std::string_view::npos;) {
        size_t from = at + marker.size(), next = all.find(marker, from);
        others.push_back(all.substr(from, next == std::string_view::npos ? std::string_view::npos : next - from));
        at = next;
    }
    if (mainend != std::string_view::npos) size = mainend;
    std::span<const uint8_t> bytes(data, size);
    classfile::ClassFile cf = classfile::readclass(bytes);
    JavaOptions options;
    options.classname = "Fuzz.class";
    options.findclass = [&others](const std::string& name, std::string& found) {
        for (std::string_view o : others) {
            classfile::ClassFile c = classfile::readclass(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(o.data()), o.size()));
            if (c.ok() && c.thisclass == name) {
                found.assign(o);
                return true;
            }
        }
        return false;
    };
    JavaTranslation t = translatejava(bytes, options);
    if (!cf.ok() && t.ok()) std::abort();
    if (t.ok()) {
        if (t.image.size() != size_t(IMAGESIZE) || t.assembly.empty()) std::abort();
        // code past the code area lies after the pool's contents and after the variables
        const JavaMemory& m = t.memory;
        if (m.codeinpool.last >= m.codeinpool.first &&
            (m.codeinpool.first < POOLBASE + m.pool || m.codeinpool.last >= IMAGESIZE - m.stack - m.recursion))
            std::abort();
        if (m.codeinlocals.last >= m.codeinlocals.first &&
            (m.codeinlocals.first < LOCALBASE + m.variables || m.codeinlocals.last >= POOLBASE))
            std::abort();
        auto incode = [&m](int a) { return (a >= 0 && a < LOCALBASE) || m.codeinpool.holds(a) || m.codeinlocals.holds(a); };
        for (const PrintSite& p : t.prints)
            if (!incode(p.address) || t.image[p.address] != (p.kind == 'V' ? 0x00 : OP_PRINT))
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
        // and Math.random's seed (jvmstep-asm --seed) from the input's last bytes
        uint64_t seed = 0;
        for (size_t i = size > 6 ? size - 6 : 0; i < size; ++i) seed = seed << 8 | data[i];
        options.seed = seed;
        JavaTranslation u = translatejava(bytes, options);
        if (u.ok() && u.image.size() != size_t(IMAGESIZE)) std::abort();
        if (u.ok() && u.map.seed && *u.map.seed != int64_t(seed)) std::abort();
    }
    return 0;
}
