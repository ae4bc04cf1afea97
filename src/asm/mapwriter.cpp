// The debug map's writer; see mapwriter.h. The JSON is written by hand: the
// format is small, its members come in a fixed order, and every string goes
// through one escaping function.
#include "mapwriter.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "assembler.h"

#include "imagefile.h"
#include "imagehash.h"
#include "jvm.h"
#include "utf8.h"

namespace {

std::string quoted(const std::string& s) {
    std::string out = "\"";
    // The loop variable is unsigned so that bytes of multi-byte characters stay above 0x20; as
    // negative chars they would take the control character branch.
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            out += u;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// A source file's text as a JSON string: line ends and tabs as \n, \r and
// \t, so that the map stays readable; a byte that is not UTF-8 (a file in
// another encoding) a '?', so that the map stays JSON.
std::string quotedsource(const std::string& text) {
    std::string out = "\"";
    out.reserve(text.size() + text.size() / 16 + 2);
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const size_t n = utf8at(text, i);
        if (n == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c == '"' || c == '\\') (out += '\\') += static_cast<char>(c);
        else if (c < 0x20) {
            char u[8];
            std::snprintf(u, sizeof u, "\\u%04x", c);
            out += u;
        } else {
            out.append(text, i, n);
        }
        i += n;
    }
    return out + "\"";
}

// Both ends are inclusive: a single byte at 40 is written as [40, 40].
std::string range(const DebugInfo::Range& r) {
    return "[" + std::to_string(r.first) + ", " + std::to_string(r.last) + "]";
}

// Whether a value of this many bytes lies wholly in the image. With 15000 bytes, a 4-byte value
// fits at 14996 but not at 14997; zero bytes still fit at 15000.
bool inimage(int address, int bytes) { return address >= 0 && address + bytes <= IMAGESIZE; }

// An exception site's values, when it has any: `, "values": [a, b]`.
std::string values(const std::vector<int>& addresses) {
    if (addresses.empty()) return "";
    std::string s = ", \"values\": [";
    for (size_t i = 0; i < addresses.size(); ++i) s += (i ? ", " : "") + std::to_string(addresses[i]);
    return s + "]";
}
// The last address is inclusive, so each end is tested as one byte of its own. A range whose end
// lies before its start is refused too.
bool inimage(const DebugInfo::Range& r) { return inimage(r.first, 1) && inimage(r.last, 1) && r.last >= r.first; }

}  // namespace

// Accepts 1 to 1024 bytes of well-formed UTF-8 without control characters. The writer below drops
// most entries whose names fail this.
bool mapname(const std::string& text) {
    if (text.empty() || text.size() > 1024) return false;
    for (size_t i = 0; i < text.size();) {
        size_t n = utf8at(text, i);
        auto c = static_cast<unsigned char>(text[i]);
        // A length of 0 must be refused here, or the loop would never advance. The C2 case catches
        // U+0080 to U+009F, control characters encoded as C2 80 to C2 9F; testing n == 2 first
        // ensures that the second byte exists.
        if (n == 0 || c < 0x20 || c == 0x7F || (n == 2 && c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0))
            return false;
        i += n;
    }
    return true;
}

// The general name check runs first, so the class name grammar sees only bounded, well-formed
// text; the two checks below do the same.
bool mapclassname(const std::string& name) { return mapname(name) && mapformat::isclassname(name); }

bool mapfieldtype(const std::string& d) { return mapname(d) && mapformat::isfieldtype(d); }

bool mapmethoddescriptor(const std::string& d) { return mapname(d) && mapformat::ismethoddescriptor(d); }

std::string writemap(const DebugInfo& info, const uint8_t* image) {
    std::string s = "{\n  \"format\": \"jvmstep-map\",\n  \"version\": 1,\n  \"image\": \"" +
                    imagehash(image, IMAGESIZE) + "\"";
    // One member a list, one entry a line.
    auto list = [&](const char* name, auto& entries, auto write) {
        std::string body;
        for (const auto& e : entries) {
            std::string one = write(e);
            if (one.empty()) continue;
            body += (body.empty() ? "\n    " : ",\n    ") + one;
        }
        s += ",\n  \"" + std::string(name) + "\": [" + body + (body.empty() ? "]" : "\n  ]");
    };
    list("files", info.files, [&](const std::string& f) { return quoted(mapname(f) ? f : "?"); });
    // The files' texts, when there are any: left out of a map they would
    // make larger than a reader takes (4 MiB; a text at most 1 MiB).
    std::string sources;
    for (size_t i = 0; i < info.files.size(); ++i) {
        const bool has = i < info.sources.size() && info.sources[i] && info.sources[i]->size() <= (1u << 20);
        sources += (i ? ",\n    " : "\n    ") + (has ? quotedsource(*info.sources[i]) : std::string("null"));
    }
    const bool anysource = std::any_of(info.sources.begin(), info.sources.end(), [](const auto& t) { return t.has_value(); });
    const bool withsources = anysource && !info.files.empty();
    if (withsources) s += ",\n  \"sources\": [" + sources + "\n  ]";
    list("lines", info.lines, [&](const DebugInfo::Line& l) -> std::string {
        if (!inimage(l.code) || l.line < 1 || l.file < 0 || size_t(l.file) >= info.files.size()) return "";
        return "[" + std::to_string(l.code.first) + ", " + std::to_string(l.code.last) + ", " +
               std::to_string(l.file) + ", " + std::to_string(l.line) + "]";
    });
    list("methods", info.methods, [&](const DebugInfo::Method& m) -> std::string {
        if (!mapclassname(m.classname) || !mapname(m.name) || !mapmethoddescriptor(m.descriptor) || !inimage(m.code) ||
            !std::any_of(info.methods.begin(), info.methods.end(), [&](const DebugInfo::Method& piece) {
                return DebugInfo::samemethod(piece, m) && piece.code.holds(m.entry);
            }))
            return "";
        return "{\"class\": " + quoted(m.classname) + ", \"name\": " + quoted(m.name) +
               ", \"descriptor\": " + quoted(m.descriptor) + ", \"entry\": " + std::to_string(m.entry) +
               ", \"code\": " + range(m.code) + ", \"locals\": " +
               (m.locals && inimage(*m.locals) ? range(*m.locals) : "null") + ", \"return\": " +
               (inimage(m.returnaddress, 2) ? std::to_string(m.returnaddress) : "null") + "}";
    });
    list("locals", info.locals, [&](const DebugInfo::Local& l) -> std::string {
        int bytes = l.type == "J" || l.type == "D" ? 8 : 4;
        if (!mapname(l.name) || !mapfieldtype(l.type) || !inimage(l.address, bytes) || !inimage(l.live)) return "";
        return "{\"name\": " + quoted(l.name) + ", \"type\": " + quoted(l.type) + ", \"address\": " +
               std::to_string(l.address) + ", \"live\": " + range(l.live) + "}";
    });
    list("prints", info.prints, [&](const DebugInfo::PrintSite& p) -> std::string {
        if (!inimage(p.address, 1)) return "";
        std::string e = "{\"address\": " + std::to_string(p.address) + ", \"type\": \"" + std::string(1, p.type) + "\"";
        if (p.half != DebugInfo::Half::whole) e += std::string(", \"half\": ") + (p.half == DebugInfo::Half::high ? "\"high\"" : "\"low\"");
        if (p.newline) e += ", \"newline\": true";
        return e + "}";
    });
    list("strings", info.strings, [&](const DebugInfo::StringConstant& c) -> std::string {
        if (!inimage(c.address, 2 * c.length)) return "";
        return "{\"address\": " + std::to_string(c.address) + ", \"length\": " + std::to_string(c.length) +
               ", \"text\": " + quoted(c.text) + "}";
    });
    list("added", info.added, [&](const DebugInfo::Added& a) -> std::string {
        if (!inimage(a.code) || !mapname(a.name)) return "";
        const char* kind = a.kind == DebugInfo::AddedKind::routine ? "routine"
                           : a.kind == DebugInfo::AddedKind::check ? "check"
                                                                   : "inline";
        return "{\"code\": " + range(a.code) + ", \"name\": " + quoted(a.name) + ", \"kind\": \"" + kind + "\"}";
    });
    list("exceptions", info.exceptions, [&](const DebugInfo::ExceptionSite& x) -> std::string {
        if (!inimage(x.address, 1) || !mapclassname(x.classname)) return "";
        return "{\"address\": " + std::to_string(x.address) + ", \"class\": " + quoted(x.classname) +
               ", \"message\": " + (x.message ? quoted(*x.message) : "null") + values(x.values) + "}";
    });
    list("labels", info.labels, [&](const DebugInfo::Label& l) -> std::string {
        if (!mapname(l.name) || !inimage(l.address, 1)) return "";
        return "{\"name\": " + quoted(l.name) + ", \"address\": " + std::to_string(l.address) + "}";
    });
    if (!info.constants.empty())
        list("constants", info.constants, [&](const DebugInfo::Constant& c) -> std::string {
            if (!inimage(c.address, 1) || !std::strchr("IJFD", c.type) || c.type == 0) return "";
            return "{\"address\": " + std::to_string(c.address) + ", \"type\": \"" + std::string(1, c.type) + "\"}";
        });
    if (info.objectbase >= 0 && !info.classes.empty()) {
        s += ",\n  \"objects\": {\"base\": " + std::to_string(info.objectbase) + ", \"header\": 4}";
        auto fields = [&](const std::vector<DebugInfo::Field>& list, const char* place) {
            std::string f;
            for (const DebugInfo::Field& x : list)
                if (mapname(x.name) && mapfieldtype(x.type) && x.offset >= 0 && x.offset < IMAGESIZE)
                    f += std::string(f.empty() ? "" : ", ") + "{\"name\": " + quoted(x.name) + ", \"type\": " +
                         quoted(x.type) + ", \"" + place + "\": " + std::to_string(x.offset) + "}";
            return "[" + f + "]";
        };
        list("classes", info.classes, [&](const DebugInfo::ClassLayout& c) -> std::string {
            if (!mapclassname(c.name) || c.id < 1 || c.size < 4 || c.size > IMAGESIZE ||
                (!c.super.empty() && !mapclassname(c.super)))
                return "";
            return "{\"name\": " + quoted(c.name) + ", \"id\": " + std::to_string(c.id) + ", \"super\": " +
                   (c.super.empty() ? "null" : quoted(c.super)) + ", \"size\": " + std::to_string(c.size) +
                   ", \"fields\": " + fields(c.fields, "offset") + ", \"statics\": " + fields(c.statics, "address") + "}";
        });
    }
    if (info.input && inimage(*info.input) && info.input->last - info.input->first >= 3)
        s += ",\n  \"input\": " + range(*info.input);
    if (info.seed && *info.seed >= 0 && *info.seed < (int64_t(1) << 48)) s += ",\n  \"seed\": " + std::to_string(*info.seed);
    s += "\n}\n";
    if (s.size() > (4u << 20) && withsources) {
        DebugInfo without = info;
        without.sources.clear();
        return writemap(without, image);
    }
    return s;
}

std::vector<DebugInfo::Line> mergelines(std::vector<std::array<int, 3>> placed) {
    // Sorting by address comes first because each triple is compared only with the last range
    // made.
    std::sort(placed.begin(), placed.end());
    std::vector<DebugInfo::Line> lines;
    for (const auto& [address, size, line] : placed) {
        if (size <= 0 || line < 1) continue;
        if (!lines.empty() && lines.back().line == line && lines.back().code.last + 1 == address)
            lines.back().code.last = address + size - 1;
        else
            lines.push_back({{address, address + size - 1}, 0, line});
    }
    return lines;
}

DebugInfo assemblymap(const Assembly& assembly, const std::string& sourcepath, const std::string* text) {
    DebugInfo info;
    size_t slash = sourcepath.rfind('/');
    info.files.push_back(slash == std::string::npos ? sourcepath : sourcepath.substr(slash + 1));
    if (text) info.sources.emplace_back(*text);
    std::vector<std::array<int, 3>> placed;
    for (const Assembly::Placed& p : assembly.placed) placed.push_back({p.address, p.size, p.line});
    info.lines = mergelines(std::move(placed));
    for (const Assembly::Named& l : assembly.labels) info.labels.push_back({l.name, l.address});
    std::stable_sort(info.labels.begin(), info.labels.end(),
                     [](const auto& a, const auto& b) { return a.address < b.address; });
    return info;
}

std::string mapbeside(const std::string& imagepath) {
    const std::string suffix = ".img";
    // The strict size comparison leaves a path that is just ".img" whole, giving ".img.map";
    // "out.img" gives "out.map".
    if (imagepath.size() > suffix.size() &&
        imagepath.compare(imagepath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return imagepath.substr(0, imagepath.size() - suffix.size()) + ".map";
    return imagepath + ".map";
}

// Call this after the image is written: when the path is missing or is not a regular file, such as
// a device, it writes no map and still returns true.
bool writemapbeside(const std::string& imagepath, const std::string& input, const DebugInfo& info,
                    const uint8_t* image, std::string& error) {
    struct stat st;
    if (::stat(imagepath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
    const std::string name = mapbeside(imagepath);
    // Checked before anything is written, since the map's name is derived and could coincide with
    // the input's.
    if (samefile(input, name)) {
        error = "the map '" + name + "' would replace the input";
        return false;
    }
    const std::string text = writemap(info, image);
    if (!writesafely(name, text.data(), text.size(), error)) {
        error = "cannot write '" + name + "': " + error;
        return false;
    }
    return true;
}
