// Programs and links of the web page; see programs.h.
#include "programs.h"

#include <cctype>
#include <cstring>

#include "javatranslate.h"
#include "jvm.h"
#include "mapwriter.h"
#include "stepnumber.h"

namespace {

// Compares case-sensitively. The size test comes first because text.size() - n is unsigned and
// would wrap for a text shorter than the tail.
bool endswith(const std::string& text, const char* tail) {
    const size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The file's name without folders, as the messages name it.
std::string basename(const std::string& name) {
    // Either separator counts, whichever comes last: "a/b\c.img" gives "c.img", and a path that
    // ends in a separator gives an empty name.
    const size_t slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

OpenedProgram refusal(std::string message) {
    OpenedProgram p;
    p.message = std::move(message);
    return p;
}

}  // namespace

OpenedProgram openprogram(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string name = printablename(basename(path).c_str());
    const bool classmagic = isclassfile(bytes);
    if (endswith(name, ".img") && !classmagic) {
        if (bytes.size() != static_cast<size_t>(IMAGESIZE)) {
            std::string message = "'" + name + "' holds " + std::to_string(bytes.size()) + " bytes; an image needs " +
                                  std::to_string(IMAGESIZE);
            const std::string hint = notimagehint(name, bytes.data(), bytes.size() < 4096 ? bytes.size() : 4096, false);
            if (!hint.empty()) message += "; " + hint;
            return refusal(message);
        }
        OpenedProgram p;
        p.ok = true;
        p.image.assign(bytes.begin(), bytes.end());
        return p;
    }
    if (endswith(name, ".java") && !classmagic)
        return refusal("'" + name + "' is Java source: compile it with javac (javac -g " + name +
                       ") and give the page the class file it makes");
    if (bytes.size() > PAGEFILELIMIT)
        return refusal("'" + name + "' holds " + std::to_string(bytes.size()) + " bytes; the page takes files of up to " +
                       std::to_string(PAGEFILELIMIT));
    if (endswith(name, ".class") || classmagic) {
        JavaOptions options;
        options.classname = name;
        JavaTranslation t = translatejava(bytes, options);
        if (!t.ok()) return refusal(t.error);
        OpenedProgram p;
        p.ok = true;
        p.image = std::move(t.image);
        p.map = writemap(t.map, p.image.data());
        return p;
    }
    const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    Assembly assembly = assemble(text);
    OpenedProgram p;
    if (!assembly.ok()) {
        for (const AsmError& e : assembly.errors) p.message += formaterror(name, e) + "\n";
        p.errors = std::move(assembly.errors);
        return p;
    }
    for (const AsmError& w : assembly.warnings) p.message += formatwarning(name, w) + "\n";
    p.ok = true;
    p.image = std::move(assembly.image);
    // The map carries the source's text: the page has no folder to find it in.
    p.map = writemap(assemblymap(assembly, name, &text), p.image.data());
    return p;
}

namespace {

// The inverse of the alphabet in base64url: 'a' gives 26, '_' gives 63. '+', '/' and the padding
// '=' give -1, so padded text is refused.
int sextet(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

// A fragment refused: no program, and why.
PageLink refusedlink(const char* why) {
    // Starts from a new PageLink, so nothing read from the earlier parts of the fragment reaches
    // the caller.
    PageLink link;
    link.error = why;
    return link;
}

}  // namespace

std::string base64url(std::span<const uint8_t> bytes) {
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    std::string out;
    // The exact length without padding, 4/3 of the bytes rounded up: 1 byte gives 2 characters, 2
    // give 3, 3 give 4.
    out.reserve((bytes.size() * 4 + 2) / 3);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int k = 18; k >= 0; k -= 6) out += alphabet[v >> k & 63];
    }
    if (bytes.size() - i == 1) {
        // One byte fills two characters, the second with four zero bits at its end: 0xFF becomes
        // 63 and 48, "_w". unbase64url insists on those zeros.
        const uint32_t v = uint32_t(bytes[i]) << 16;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
    } else if (bytes.size() - i == 2) {
        const uint32_t v = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
        out += alphabet[v >> 18 & 63];
        out += alphabet[v >> 12 & 63];
        out += alphabet[v >> 6 & 63];
    }
    return out;
}

// Returns false on a bad length, a foreign character or stray final bits. out may then hold the
// bytes decoded so far, so it counts only when the result is true.
bool unbase64url(std::string_view text, std::vector<uint8_t>& out, size_t limit) {
    out.clear();
    // A lone character left over holds no whole byte.
    if (text.size() % 4 == 1) return false;
    // The decoded size is known from the length alone, so an oversized text is turned down before
    // anything is stored: 7 characters give 3 + 2 = 5 bytes.
    if (text.size() / 4 * 3 + (text.size() % 4 ? text.size() % 4 - 1 : 0) > limit) return false;
    uint32_t bits = 0;
    int count = 0;
    for (char c : text) {
        const int v = sextet(c);
        if (v < 0) return false;
        bits = bits << 6 | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            count = 0;
        }
    }
    if (count == 2) {
        // Two characters carry 12 bits, 8 of them data: "_w" is 0xFF0 and gives 0xFF, while "_x"
        // is 0xFF1 and is refused. Each byte sequence thus has just one accepted spelling.
        if (bits & 15) return false;  // bits past the last byte must be zero
        out.push_back(static_cast<uint8_t>(bits >> 4));
    } else if (count == 3) {
        if (bits & 3) return false;
        out.push_back(static_cast<uint8_t>(bits >> 10));
        out.push_back(static_cast<uint8_t>(bits >> 2));
    }
    return true;
}

bool linkname(std::string_view name) {
    if (name.empty() || name.size() > LINKNAMELIMIT || name[0] == '.') return false;
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_')) return false;
    return true;
}

PageLink parselink(std::string_view fragment) {
    PageLink link;
    if (!fragment.empty() && fragment[0] == '#') fragment.remove_prefix(1);
    if (fragment.empty()) return link;
    bool named = false, stepped = false, viewed = false, hasname = false, hasmap = false, hastext = false,
         hastextname = false;
    while (!fragment.empty()) {
        const size_t amp = fragment.find('&');
        const std::string_view part = fragment.substr(0, amp);
        fragment = amp == std::string_view::npos ? std::string_view() : fragment.substr(amp + 1);
        const size_t eq = part.find('=');
        const std::string_view key = part.substr(0, eq);
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : part.substr(eq + 1);
        if (key == "img" || key == "src") {
            if (named) return refusedlink("The link names more than one program.");
            named = true;
            link.kind = key == "img" ? PageLink::image : PageLink::source;
            // A packed program is never larger than what it unpacks to plus
            // a little (stored blocks), so the unpacked limit bounds it too.
            if (!unbase64url(value, link.packed, PAGEFILELIMIT + 1024))
                return refusedlink("The link's program is not base64url text.");
            if (link.packed.empty())
                return refusedlink("The link's program is empty.");
        } else if (key == "map" || key == "text") {
            bool& seen = key == "map" ? hasmap : hastext;
            std::vector<uint8_t>& to = key == "map" ? link.map : link.text;
            if (seen) return refusedlink("The link names more than one map or source text.");
            seen = true;
            if (!unbase64url(value, to, PAGEFILELIMIT + 1024) || to.empty())
                return refusedlink("The link's map or source text is not base64url text.");
        } else if (key == "name" || key == "textname") {
            bool& seen = key == "name" ? hasname : hastextname;
            if (seen) return refusedlink("The link names more than one name or source file.");
            seen = true;
            if (!linkname(value))
                return refusedlink("The link's names are not file names of letters, digits, '.', '-' and '_'.");
            (key == "name" ? link.name : link.textname) = std::string(value);
        } else if (key == "step") {
            if (stepped || !parsestepnumber(value, link.step))
                return refusedlink("The link's step is not a whole number from 0 to 1000000000000000.");
            stepped = true;
            link.stepped = true;
        } else if (key == "view") {
            if (viewed || (value != "extended" && value != "standard"))
                return refusedlink("The link's view is neither extended nor standard.");
            viewed = true;
            link.extended = value == "extended";
        } else {
            return refusedlink("The link holds a part this page does not know.");
        }
    }
    if (!named && (stepped || viewed || hasname || hasmap || hastext || hastextname))
        return refusedlink("The link names a step, a view, a name, a map or a source text but no program.");
    if (hastext != hastextname) return refusedlink("The link's source text comes without its name, or its name without it.");
    if (hasmap && link.kind != PageLink::image) return refusedlink("The link gives a map with a source (only an image has one).");
    // The source text is written beside the image and its map: it must not
    // take the place of either.
    if (hastextname && hasname) {
        const std::string stem = link.name.substr(0, link.name.rfind('.'));
        if (link.textname == link.name || link.textname == stem + ".map" || link.textname == stem + ".img")
            return refusedlink("The link's source text has the name of its program or map.");
    }
    return link;
}

std::string makelink(const PageLink& link) {
    std::string out = link.kind == PageLink::source ? "#src=" : "#img=";
    out += base64url(link.packed);
    if (!link.name.empty()) out += "&name=" + link.name;
    if (!link.map.empty()) out += "&map=" + base64url(link.map);
    if (!link.textname.empty()) out += "&textname=" + link.textname + "&text=" + base64url(link.text);
    if (link.step) out += "&step=" + std::to_string(link.step);
    if (link.extended) out += "&view=extended";
    return out;
}
