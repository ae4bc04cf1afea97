// Fuzz target: the assembler's input, and the disassembler's.
//
// Each input is used twice:
//   - as source text: assembling it must end with either an image of exactly
//     15000 bytes or errors, each with a line and column inside the source
//     and a message; warnings likewise; every formatted message is valid
//     UTF-8 without a control character, whatever the source held; an image
//     must come back unchanged through the disassembler and the assembler
//     again, and its debug map must be one jvmstep reads, with each
//     instruction's line;
//   - as an image (its bytes from address 0, zeros after them): disassembling
//     it and assembling the text must give back exactly the same image.
// ASan and UBSan check every access on the way. A violation aborts with a
// description.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "assembler.h"
#include "disassembler.h"
#include "imagehash.h"
#include "jvm.h"
#include "mapfile.h"
#include "mapwriter.h"

namespace {

[[noreturn]] void violation(const char* what, const std::string& detail = "") {
    std::fprintf(stderr, "\nVIOLATION: %s\n%s\n", what, detail.substr(0, 2000).c_str());
    std::abort();
}

// The first byte where two images differ, as text.
std::string difference(const std::vector<uint8_t>& a, const uint8_t* b) {
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return "first difference at byte " + std::to_string(i);
    return "";
}

void roundtrip(const uint8_t* image, const char* what) {
    std::string text = disassemble(image);
    Assembly again = assemble(text);
    if (!again.ok())
        violation(what, "the disassembly does not assemble: " + formaterror("disassembly", again.errors[0]) +
                            "\n" + text.substr(0, 1500));
    if (again.image.size() != static_cast<size_t>(IMAGESIZE)) violation(what, "the image is not 15000 bytes");
    if (std::memcmp(again.image.data(), image, IMAGESIZE) != 0) violation(what, difference(again.image, image));
}

// A message for the terminal: valid UTF-8 (checked by decoding it again) and
// no C0, DEL or C1 control character.
void shownsafely(const std::string& message) {
    for (size_t i = 0; i < message.size();) {
        unsigned char c = static_cast<unsigned char>(message[i]);
        size_t n = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
        if (n == 0 || i + n > message.size()) violation("a message that is not UTF-8", message);
        uint32_t code = n == 1 ? c : c & (0x7F >> n);
        for (size_t k = 1; k < n; ++k) {
            unsigned char b = static_cast<unsigned char>(message[i + k]);
            if ((b & 0xC0) != 0x80) violation("a message that is not UTF-8", message);
            code = code << 6 | (b & 0x3F);
        }
        static const uint32_t least[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < least[n] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            violation("a message that is not UTF-8", message);
        if (code < 0x20 || (code >= 0x7F && code < 0xA0)) violation("a control character in a message", message);
        i += n;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view source(reinterpret_cast<const char*>(data), size);
    Assembly result = assemble(source);
    int lines = 1;
    for (char c : source) lines += c == '\n';
    auto check = [&](const AsmError& e, const char* what) {
        if (e.line < 1 || e.line > lines || e.column < 1 || e.message.empty())
            violation(what, "line " + std::to_string(e.line) + " of " + std::to_string(lines) + ", column " +
                                std::to_string(e.column) + ": " + e.message);
    };
    for (const AsmError& w : result.warnings) {
        check(w, "a warning outside the source or without a message");
        shownsafely(formatwarning("x.jsm", w));
    }
    for (const AsmError& e : result.errors) shownsafely(formaterror("x.jsm", e));
    // Each instruction is a statement of its own line (wide and the
    // instruction it widens may share one).
    if (result.instructions < 0 || result.instructions > 2 * lines)
        violation("more instructions than the source has lines", std::to_string(result.instructions));
    if (result.ok()) {
        if (result.image.size() != static_cast<size_t>(IMAGESIZE)) violation("an assembled image is not 15000 bytes");
        roundtrip(result.image.data(), "an assembled image does not come back through the disassembler");
        // its debug map is one jvmstep reads, with a line for every instruction
        const std::string map = writemap(assemblymap(result, "x.jsm"), result.image.data());
        DebugInfo info;
        std::string why;
        if (!parsemap(map, imagehash(result.image.data(), IMAGESIZE), IMAGESIZE, info, why))
            violation("jvmstep refuses the map of an assembled image", why + "\n" + map.substr(0, 1500));
        for (const Assembly::Placed& p : result.placed) {
            const DebugInfo::Line* l = info.lineat(p.address);
            if (!l || l->line != p.line || !info.lineat(p.address + p.size - 1) ||
                info.lineat(p.address + p.size - 1)->line != p.line)
                violation("the map gives an instruction another line", std::to_string(p.address));
        }
    } else {
        for (const AsmError& e : result.errors) {
            check(e, "an error outside the source or without a message");
            if (formaterror("x.jsm", e).empty()) violation("an error that formats to nothing");
        }
    }

    static uint8_t image[IMAGESIZE];
    const size_t used = size < static_cast<size_t>(IMAGESIZE) ? size : IMAGESIZE;
    std::memcpy(image, data, used);
    std::memset(image + used, 0, IMAGESIZE - used);
    roundtrip(image, "an image does not come back through the disassembler and the assembler");
    return 0;
}
