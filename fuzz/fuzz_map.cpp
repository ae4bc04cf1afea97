// Fuzz target: random text as the debug map of a fixed image (byte i holds
// i & 255; its hash is 562bc1e2356938cd, which the seeds carry), through the
// reader. Checks:
//   - the reader never crashes and never throws (parsemap is noexcept: an
//     exception would end the process);
//   - a map it refuses says why, and leaves the DebugInfo it was given alone;
//   - in a map it accepts every address, range and index lies inside the
//     image or its list, the lists are sorted by address without overlaps,
//     and each look-up finds the entry at its own address (a method in
//     pieces: each piece, and its entry in one of them);
//   - its classes are by id, each field inside its object and each static
//     field inside the image;
//   - the accepted map's print sites and exception sites go through
//     --output's text and java's stack lines without reading outside the
//     image;
//   - its source texts (one for each file at most, each within its limit)
//     become the view's lines within the bounds, every line safe to draw (no
//     control character), and their cells are one a character.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "debuginfo.h"
#include "imagehash.h"
#include "jvm.h"
#include "mapfile.h"
#include "output.h"
#include "screen.h"
#include "sourcefiles.h"

namespace {

[[noreturn]] void violation(const char* what) {
    std::fprintf(stderr, "\nVIOLATION: %s\n", what);
    std::abort();
}

void check(bool ok, const char* what) {
    if (!ok) violation(what);
}

bool inside(int address) { return address >= 0 && address < IMAGESIZE; }

void checkrange(const DebugInfo::Range& r, const char* what) {
    check(inside(r.first) && inside(r.last) && r.first <= r.last, what);
}

template <typename T>
void checkdisjoint(const std::vector<T>& list, const char* what) {
    for (size_t i = 1; i < list.size(); ++i) check(list[i - 1].code.last < list[i].code.first, what);
}

template <typename T>
void checkunique(const std::vector<T>& list, const char* what) {
    for (size_t i = 1; i < list.size(); ++i) check(list[i - 1].address < list[i].address, what);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> image = [] {
        std::vector<uint8_t> bytes(IMAGESIZE);
        for (int i = 0; i < IMAGESIZE; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
        return bytes;
    }();
    static const std::string hash = imagehash(image.data(), image.size());

    const std::string_view text(reinterpret_cast<const char*>(data), size);
    DebugInfo map;
    map.image = "untouched";
    std::string why;
    if (!parsemap(text, hash, IMAGESIZE, map, why)) {
        check(!why.empty(), "a refused map says why");
        check(map.image == "untouched" && map.files.empty(), "a refused map leaves the DebugInfo alone");
        return 0;
    }
    check(map.image == hash, "an accepted map is this image's");

    for (const DebugInfo::Line& l : map.lines) {
        checkrange(l.code, "a line's range lies inside the image");
        check(l.file >= 0 && static_cast<size_t>(l.file) < map.files.size(), "a line's file is in the list");
        check(l.line >= 1, "a line is 1 or more");
        check(map.lineat(l.code.first) == &l && map.lineat(l.code.last) == &l, "lineat finds each line");
    }
    checkdisjoint(map.lines, "lines are sorted and disjoint");
    // the classes: each field inside its object, each static field inside the image
    check(map.classes.empty() || inside(map.objectbase), "classes come with where references count from");
    for (size_t i = 0; i < map.classes.size(); ++i) {
        const DebugInfo::ClassLayout& c = map.classes[i];
        check(c.id >= 1 && (i == 0 || map.classes[i - 1].id < c.id), "classes are by id, rising");
        check(c.size >= 4 && c.size <= IMAGESIZE, "an object holds its header and fits the image");
        for (const DebugInfo::Field& f : c.fields) {
            const int bytes = f.type == "J" || f.type == "D" ? 8 : 4;
            check(f.offset >= 0 && f.offset + bytes <= c.size, "a field lies inside its object");
        }
        for (const DebugInfo::Field& f : c.statics) {
            const int bytes = f.type == "J" || f.type == "D" ? 8 : 4;
            check(inside(f.offset) && f.offset + bytes <= IMAGESIZE, "a static field lies inside the image");
        }
    }
    for (const DebugInfo::Method& m : map.methods) {
        checkrange(m.code, "a method's code lies inside the image");
        if (m.locals) checkrange(*m.locals, "a method's locals lie inside the image");
        check(m.returnaddress == -1 || (inside(m.returnaddress) && inside(m.returnaddress + 1)),
              "a return address's two bytes lie inside the image");
        // a method in pieces has an entry for each; its entry lies in one of them
        const DebugInfo::Method* entered = map.methodat(m.entry);
        check(entered && DebugInfo::samemethod(*entered, m), "a method's entry lies in its code");
        check(map.methodat(m.code.first) == &m && map.methodat(m.code.last) == &m, "methodat finds each method");
    }
    checkdisjoint(map.methods, "methods are sorted and disjoint");
    for (const DebugInfo::Local& l : map.locals) {
        const int bytes = l.type == "J" || l.type == "D" ? 8 : 4;
        check(inside(l.address) && inside(l.address + bytes - 1), "a local's bytes lie inside the image");
        checkrange(l.live, "a local's live range lies inside the image");
    }
    for (const DebugInfo::PrintSite& p : map.prints) {
        check(inside(p.address), "a print site lies inside the image");
        check(map.printat(p.address) == &p, "printat finds each site");
        check((p.type == 'J' || p.type == 'D') == (p.half != DebugInfo::Half::whole), "only J and D have halves");
    }
    checkunique(map.prints, "print sites are sorted, one an address");
    for (const DebugInfo::StringConstant& s : map.strings)
        check(inside(s.address) && s.length >= 0 && s.address + 2 * s.length <= IMAGESIZE,
              "a string's units lie inside the image");
    for (const DebugInfo::Added& a : map.added) checkrange(a.code, "added code lies inside the image");
    checkdisjoint(map.added, "added code is sorted and disjoint");
    for (const DebugInfo::ExceptionSite& x : map.exceptions) {
        check(inside(x.address), "an exception site lies inside the image");
        check(map.exceptionat(x.address) == &x, "exceptionat finds each site");
        const std::string lines = javaexception(map, x, x.address, image.data());
        check(lines.rfind("Exception in thread \"main\" " + x.classname, 0) == 0, "the exception's first line");
    }
    checkunique(map.exceptions, "exception sites are sorted, one an address");

    check(map.sources.empty() || map.sources.size() == map.files.size(), "a text for each file, or none");
    for (const auto& text : map.sources) check(!text || text->size() <= mapfile::MAXSOURCE, "a text within its limit");
    // No folder to look in: only the map's own texts.
    std::string warning;
    const SourceInfo source = loadsources(map, {}, warning);
    long lines = 0;
    for (const auto& text : source.text) {
        lines += static_cast<long>(text.size());
        for (const std::string& line : text) {
            for (unsigned char c : line) check(c >= 0x20 && c != 0x7F, "a source line holds no control character");
            check(line.find("\xC2\x85") == std::string::npos, "nor a C1 control");
            uint8_t cells[64];
            const int n = pccells(line, cells, 64);
            check(n <= static_cast<int>(line.size()) && pccount(line) == n, "a cell a character");
        }
    }
    check(lines <= SOURCESMAXLINES, "the lines held are bounded");
    for (size_t i = 0; i < map.files.size(); ++i) {
        const std::vector<std::string>* text = source.lines(i);
        check(!text || (text >= source.text.data() && text < source.text.data() + source.text.size()), "a file's text is held");
    }

    // Every print site printing, in address order, twice over.
    ProgramText out(&map);
    std::string written;
    for (int pass = 0; pass < 2; ++pass)
        for (const DebugInfo::PrintSite& p : map.prints)
            out.step(p.address, true, image.data() + (p.address & ~3), written);
    return 0;
}
