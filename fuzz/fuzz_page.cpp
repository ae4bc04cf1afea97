// Fuzz target: what the web page is handed (src/web/programs.h): files and
// links that may be anything at all.
//
// The first byte chooses what the rest is taken as: an image, an assembly
// source or a class file by its name (openprogram), or a link's fragment
// (parselink). Opening must end either with an image of exactly 15000
// bytes (and a map jvmstep reads, when there is one) or with a message and
// no image; a source's errors must lie inside the source. A fragment must
// be taken apart or refused with a reason; what base64url decodes must
// encode back to the same text, and a link made of the parts must be read
// back the same. ASan and UBSan check every access on the way.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "imagehash.h"
#include "jvm.h"
#include "mapfile.h"
#include "programs.h"

namespace {

[[noreturn]] void violation(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "\nVIOLATION: %s\n%s\n", what, detail.substr(0, 2000).c_str());
    std::abort();
}

void openfile(const char* name, std::span<const uint8_t> bytes) {
    const OpenedProgram p = openprogram(name, bytes);
    if (p.ok) {
        if (p.image.size() != static_cast<size_t>(IMAGESIZE)) violation("an opened image is not 15000 bytes");
        if (!p.errors.empty()) violation("an opened program has errors");
        if (!p.map.empty()) {
            std::string why;
            DebugInfo info;
            if (!parsemap(p.map, imagehash(p.image.data(), p.image.size()), IMAGESIZE, info, why))
                violation("the page wrote a map jvmstep refuses", why);
        }
        return;
    }
    if (p.message.empty()) violation("a refused file says nothing");
    if (!p.image.empty()) violation("a refused file has an image");
    int lines = 1;
    for (uint8_t c : bytes) lines += c == '\n';
    for (const AsmError& e : p.errors)
        if (e.line < 1 || e.line > lines || e.column < 1) violation("an error outside the source", e.message);
}

void openlink(std::string_view fragment) {
    const PageLink link = parselink(fragment);
    if (!link.error.empty()) {
        if (link.kind != PageLink::none || !link.packed.empty()) violation("a refused link has a program");
        return;
    }
    if (link.kind == PageLink::none) return;
    if (link.packed.empty()) violation("a link with an empty program");
    if (!link.name.empty() && !linkname(link.name)) violation("a link's name is no file name", link.name);
    if (!link.textname.empty() && !linkname(link.textname)) violation("a link's source name is no file name");
    const std::string again = makelink(link);
    const PageLink back = parselink(again);
    if (!back.error.empty() || back.kind != link.kind || back.packed != link.packed ||
        back.step != link.step || back.extended != link.extended || back.name != link.name ||
        back.map != link.map || back.textname != link.textname || back.text != link.text)
        violation("a link made of a link's parts reads back otherwise", again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::span<const uint8_t> rest(data + 1, size - 1);
    switch (data[0] % 5) {
        case 0: openfile("fuzz.img", rest); break;
        case 1: openfile("fuzz.jsm", rest); break;
        case 2: openfile("Fuzz.class", rest); break;
        case 3: openlink(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size())); break;
        case 4: {
            std::vector<uint8_t> out;
            const std::string_view text(reinterpret_cast<const char*>(rest.data()), rest.size());
            if (unbase64url(text, out, 1 << 20) && base64url(out) != text)
                violation("base64url does not encode back to its text", std::string(text));
            break;
        }
    }
    return 0;
}
