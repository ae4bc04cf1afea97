// The debug map's reader: the file read with a size limit, parsed by
// nlohmann-json with a nesting limit (through the parser's callback), and
// every member checked before it goes into a DebugInfo. The first fault
// found is the warning; no exception leaves this file.
#include "mapfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <nlohmann/json.hpp>

#include "imagehash.h"
#include "jvm.h"

using json = nlohmann::json;

namespace {

// A fault in the map: where it is ("lines[2]") and what is wrong.
struct Bad {
    // The full message, place and fault together, which parsemap hands to its caller unchanged as
    // the reason.
    std::string why;
};

// Callers rely on this not returning: number would go on with an unset n, and required would
// dereference a null pointer. An empty where leaves the place out, for faults of the map as a
// whole.
[[noreturn]] void bad(const std::string& where, const std::string& what) {
    throw Bad{where.empty() ? what : where + ": " + what};
}

std::string describe(const json& value) {
    switch (value.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "a boolean";
        case json::value_t::string: return "a string";
        case json::value_t::array: return "an array";
        case json::value_t::object: return "an object";
        case json::value_t::number_float: return "a number with a fraction or an exponent";
        default: return "a number";
    }
}

int64_t number(const json& value, const std::string& where, int64_t min, int64_t max) {
    int64_t n;
    if (value.is_number_unsigned()) {
        const uint64_t u = value.get<uint64_t>();
        if (u > static_cast<uint64_t>(max)) bad(where, "must be " + std::to_string(min) + " to " + std::to_string(max) + ", got " + std::to_string(u));
        n = static_cast<int64_t>(u);
    } else if (value.is_number_integer()) {
        n = value.get<int64_t>();
    } else if (value.is_number_float() && !(std::fabs(value.get<double>()) < 0x1p63)) {
        // A whole number too large for any member: the parser holds it as
        // a double, but it is out of range, not a fraction.
        bad(where, "must be " + std::to_string(min) + " to " + std::to_string(max) + ", got a number out of range");
    } else {
        bad(where, "must be a whole number, got " + describe(value));
    }
    if (n < min || n > max)
        bad(where, "must be " + std::to_string(min) + " to " + std::to_string(max) + ", got " + std::to_string(n));
    return n;
}

// Text that is shown as it stands (names, file names, messages): nothing
// that would drive a terminal, no C0 or C1 control character, no DEL.
bool printable(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i) {
        // Where char is signed, a byte from 0x80 up would be negative and count as below 0x20, so
        // text with any non-ASCII letter would be refused without this cast.
        const uint8_t c = static_cast<uint8_t>(text[i]);
        if (c < 0x20 || c == 0x7F) return false;
        // UTF-8 writes the C1 characters U+0080 to U+009F as C2 80 to C2 9F. So C2 9B is refused,
        // while C2 A0, the no-break space, passes.
        if (c == 0xC2 && i + 1 < text.size() && static_cast<uint8_t>(text[i + 1]) < 0xA0) return false;
    }
    return true;
}

// Returns a reference into the JSON tree, not a copy, so it is good only as long as the tree
// lives; the entries copy what they keep. The limit counts UTF-8 bytes, not characters. With shown
// false, empty text and control characters are let through, and a caller that minds either must
// test for it.
const std::string& stringvalue(const json& value, const std::string& where, size_t maxbytes, bool shown = true) {
    if (!value.is_string()) bad(where, "must be a string, got " + describe(value));
    const std::string& text = value.get_ref<const std::string&>();
    if (text.size() > maxbytes) bad(where, "is longer than " + std::to_string(maxbytes) + " bytes");
    if (shown && text.empty()) bad(where, "must not be empty");
    if (shown && !printable(text)) bad(where, "holds a control character");
    return text;
}

using mapformat::isclassname;
using mapformat::isfieldtype;
using mapformat::ismethoddescriptor;

// Reads the map's members, each checked; throws Bad at the first fault.
class Reader {
public:
    // Keeps a reference to the tree, which must outlive the Reader; parsemap holds the tree in a
    // local and uses the Reader within one statement.
    Reader(const json& root, int imagesize) : root(root), size(imagesize) {}
    void read(const std::string& hash, DebugInfo& out);

private:
    const json& root;
    // The image's length in bytes, the bound for the addresses in the map: they run from 0 to size
    // - 1.
    int size;

    // A null pointer means that the member is absent. A member written as JSON null gives a real
    // pointer, so callers that treat the two alike test is_null as well.
    const json* member(const json& object, const char* name) const {
        auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }
    // Checks presence alone: a member that is null passes here and is refused by the type check
    // its caller applies next.
    const json& required(const json& object, const char* name, const std::string& where) const {
        const json* value = member(object, name);
        if (!value) bad(where, std::string("has no \"") + name + "\"");
        return *value;
    }
    // A list that is missing or null counts as empty, so the loops over the entries need no case
    // of their own for it. The number of entries is checked before the first of them is read.
    const json& list(const char* name) const {
        // Static because a reference to it is returned and must stay good after the call.
        static const json empty = json::array();
        const json* value = member(root, name);
        if (!value || value->is_null()) return empty;
        if (!value->is_array()) bad(name, "must be an array, got " + describe(*value));
        if (value->size() > mapfile::MAXENTRIES)
            bad(name, "has more than " + std::to_string(mapfile::MAXENTRIES) + " entries");
        return *value;
    }
    const json& object(const json& value, const std::string& where) const {
        if (!value.is_object()) bad(where, "must be an object, got " + describe(value));
        return value;
    }
    int address(const json& value, const std::string& where) const {
        return static_cast<int>(number(value, where, 0, size - 1));
    }
    // Both ends belong to the range, so [5, 5] is one byte and a range cannot be empty. The braces
    // below evaluate left to right, so a fault in the first address is reported before one in the
    // second.
    DebugInfo::Range range(const json& value, const std::string& where) const {
        if (!value.is_array() || value.size() != 2) bad(where, "must be [first, last]");
        DebugInfo::Range r{address(value[0], where + "[0]"), address(value[1], where + "[1]")};
        if (r.last < r.first) bad(where, "ends at " + std::to_string(r.last) + " before it starts at " + std::to_string(r.first));
        return r;
    }
    // An absent flag is false, but one written as null is a fault, unlike a null list.
    bool flag(const json& object, const char* name, const std::string& where) const {
        const json* value = member(object, name);
        if (!value) return false;
        if (!value->is_boolean()) bad(where + "." + name, "must be true or false, got " + describe(*value));
        return value->get<bool>();
    }

    void files(DebugInfo& out) const;
    void sources(DebugInfo& out) const;
    void lines(DebugInfo& out) const;
    void methods(DebugInfo& out) const;
    void locals(DebugInfo& out) const;
    void prints(DebugInfo& out) const;
    void strings(DebugInfo& out) const;
    void added(DebugInfo& out) const;
    void exceptions(DebugInfo& out) const;
    void labels(DebugInfo& out) const;
    void constants(DebugInfo& out) const;
    void classes(DebugInfo& out) const;
};

// Names an entry for a message: at("lines", 2) gives "lines[2]". The index is the one in the map,
// since entries are checked before any sorting.
std::string at(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// After sorting by start: no two ranges overlap.
template <typename T, typename Get>
void disjoint(std::vector<T>& entries, const char* list, Get get) {
    // The sort makes neighbours enough to compare: when each range ends before the next one
    // starts, and none ends before its own start, no two that are further apart can meet. The
    // entries stay in this order afterwards.
    std::stable_sort(entries.begin(), entries.end(),
                     [&](const T& a, const T& b) { return get(a).first < get(b).first; });
    for (size_t i = 1; i < entries.size(); ++i) {
        const DebugInfo::Range& a = get(entries[i - 1]);
        const DebugInfo::Range& b = get(entries[i]);
        // The ends are inclusive, so [0, 4] and [4, 9] share byte 4 and are refused, while [0, 4]
        // and [5, 9] pass.
        if (b.first <= a.last)
            bad(list, "[" + std::to_string(a.first) + ", " + std::to_string(a.last) + "] and [" +
                          std::to_string(b.first) + ", " + std::to_string(b.last) + "] overlap");
    }
}

// After sorting by address: one entry an address.
template <typename T>
void unique(std::vector<T>& entries, const char* list) {
    // Sorting puts equal addresses side by side, so the loop need only compare each entry with the
    // one before it.
    std::stable_sort(entries.begin(), entries.end(), [](const T& a, const T& b) { return a.address < b.address; });
    for (size_t i = 1; i < entries.size(); ++i)
        if (entries[i].address == entries[i - 1].address)
            bad(list, "two entries for address " + std::to_string(entries[i].address));
}

void Reader::read(const std::string& hash, DebugInfo& out) {
    object(root, "the map");
    const json& format = required(root, "format", "the map");
    if (!format.is_string() || format.get_ref<const std::string&>() != "jvmstep-map")
        bad("format", "is not \"jvmstep-map\"");
    const int64_t version = number(required(root, "version", "the map"), "version", 1, INT32_MAX);
    if (version != mapfile::VERSION)
        bad("", "it is of version " + std::to_string(version) + "; this jvmstep reads version " +
                    std::to_string(mapfile::VERSION));
    const std::string& image = stringvalue(required(root, "image", "the map"), "image", 64);
    if (image.size() != 16 || image.find_first_not_of("0123456789abcdef") != std::string::npos)
        bad("image", "is not a hash of 16 lower-case hex digits");
    if (image != hash) bad("", "it was made for another image (its hash is " + image + ", this image's is " + hash + ")");
    out.image = image;
    files(out);
    sources(out);
    lines(out);
    methods(out);
    locals(out);
    prints(out);
    strings(out);
    added(out);
    exceptions(out);
    labels(out);
    constants(out);
    classes(out);
    if (const json* input = member(root, "input"); input && !input->is_null()) {
        out.input = range(*input, "input");
        if (out.input->last - out.input->first < 3) bad("input", "has no room for its length word");
    }
    if (const json* seed = member(root, "seed"); seed && !seed->is_null())
        out.seed = number(*seed, "seed", 0, (int64_t(1) << 48) - 1);
}

void Reader::files(DebugInfo& out) const {
    const json& entries = list("files");
    // The names keep the map's order and are not merged when equal, because a line refers to its
    // file by index.
    for (size_t i = 0; i < entries.size(); ++i) out.files.push_back(stringvalue(entries[i], at("files", i), mapfile::MAXNAME));
}

// The files' texts: one entry for each of `files` at most, each a text or
// null. A text is any UTF-8 (the parser checks it), tabs, line ends and
// control characters included: what shows it makes them printable.
void Reader::sources(DebugInfo& out) const {
    const json& entries = list("sources");
    if (entries.size() > out.files.size())
        bad("sources", "has " + std::to_string(entries.size()) + " entries, more than \"files\" has (" +
                           std::to_string(out.files.size()) + ")");
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].is_null()) {
            out.sources.emplace_back();
            continue;
        }
        out.sources.emplace_back(stringvalue(entries[i], at("sources", i), mapfile::MAXSOURCE, false));
    }
    if (!out.sources.empty()) out.sources.resize(out.files.size());
}

void Reader::lines(DebugInfo& out) const {
    const json& entries = list("lines");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("lines", i);
        const json& e = entries[i];
        if (!e.is_array() || e.size() != 4) bad(where, "must be [first, last, file, line]");
        DebugInfo::Line line;
        // The first two elements are packed into an array of their own so that range can check
        // them. Their indices stay the same, so a bad last address is still reported as element
        // [1] of the entry.
        line.code = range(json::array({e[0], e[1]}), where);
        // With no files the highest index would be -1, and the message below would ask for a
        // number from 0 to -1.
        if (out.files.empty()) bad(where + "[2]", "names a file, but the map lists none");
        line.file = static_cast<int>(number(e[2], where + "[2]", 0, static_cast<int64_t>(out.files.size()) - 1));
        line.line = static_cast<int>(number(e[3], where + "[3]", 1, INT32_MAX));
        out.lines.push_back(line);
    }
    disjoint(out.lines, "lines", [](const DebugInfo::Line& l) -> const DebugInfo::Range& { return l.code; });
}

void Reader::methods(DebugInfo& out) const {
    const json& entries = list("methods");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("methods", i);
        const json& e = object(entries[i], where);
        DebugInfo::Method m;
        m.classname = stringvalue(required(e, "class", where), where + ".class", mapfile::MAXNAME);
        if (!isclassname(m.classname)) bad(where + ".class", "is not a Java class name");
        m.name = stringvalue(required(e, "name", where), where + ".name", mapfile::MAXNAME);
        m.descriptor = stringvalue(required(e, "descriptor", where), where + ".descriptor", mapfile::MAXNAME);
        if (!ismethoddescriptor(m.descriptor)) bad(where + ".descriptor", "is not a method descriptor");
        m.code = range(required(e, "code", where), where + ".code");
        m.entry = address(required(e, "entry", where), where + ".entry");
        const json* locals = member(e, "locals");
        if (locals && !locals->is_null()) m.locals = range(*locals, where + ".locals");
        const json* back = member(e, "return");
        if (back && !back->is_null()) {
            m.returnaddress = static_cast<int>(number(*back, where + ".return", 0, size - 2));
        }
        out.methods.push_back(std::move(m));
    }
    // A method whose code lies in pieces has an entry for each piece: its
    // entry lies in one of them.
    for (size_t i = 0; i < out.methods.size(); ++i) {
        const DebugInfo::Method& m = out.methods[i];
        bool held = false;
        for (const DebugInfo::Method& piece : out.methods)
            held = held || (piece.code.holds(m.entry) && DebugInfo::samemethod(piece, m));
        if (!held) bad(at("methods", i) + ".entry", "lies outside the method's code");
    }
    disjoint(out.methods, "methods", [](const DebugInfo::Method& m) -> const DebugInfo::Range& { return m.code; });
}

void Reader::locals(DebugInfo& out) const {
    const json& entries = list("locals");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("locals", i);
        const json& e = object(entries[i], where);
        DebugInfo::Local l;
        l.name = stringvalue(required(e, "name", where), where + ".name", mapfile::MAXNAME);
        l.type = stringvalue(required(e, "type", where), where + ".type", mapfile::MAXNAME);
        if (!isfieldtype(l.type)) bad(where + ".type", "is not a Java type descriptor");
        const int bytes = l.type == "J" || l.type == "D" ? 8 : 4;
        l.address = static_cast<int>(number(required(e, "address", where), where + ".address", 0, size - bytes));
        l.live = range(required(e, "live", where), where + ".live");
        // Locals are neither sorted nor checked against each other, so two of them may share an
        // address.
        out.locals.push_back(std::move(l));
    }
}

void Reader::prints(DebugInfo& out) const {
    const json& entries = list("prints");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("prints", i);
        const json& e = object(entries[i], where);
        DebugInfo::PrintSite p;
        p.address = address(required(e, "address", where), where + ".address");
        const std::string& type = stringvalue(required(e, "type", where), where + ".type", 8);
        // strchr also finds the zero byte that ends its list, but a type made of that byte does
        // not get here: stringvalue has refused it as a control character.
        if (type.size() != 1 || !std::strchr("IJFDCZV", type[0]))
            bad(where + ".type", "must be one of I, J, F, D, C, Z or V");
        p.type = type[0];
        const bool wide = p.type == 'J' || p.type == 'D';
        const json* half = member(e, "half");
        if (wide) {
            // Only absence is caught here; a null half goes on to stringvalue, which refuses it
            // for not being a string.
            if (!half) bad(where, "prints an 8-byte value and has no \"half\"");
            const std::string& h = stringvalue(*half, where + ".half", 8);
            if (h == "high") p.half = DebugInfo::Half::high;
            else if (h == "low") p.half = DebugInfo::Half::low;
            else bad(where + ".half", "must be \"high\" or \"low\"");
        } else if (half && !half->is_null()) {
            // A half written as null is accepted for the 4-byte types and for V, as if it were
            // left out.
            bad(where + ".half", "is only for J and D");
        }
        p.newline = flag(e, "newline", where);
        // A site of type V prints no value, so without the newline it would stand for nothing at
        // all.
        if (p.type == 'V' && !p.newline) bad(where, "of type V must have \"newline\": true");
        // ProgramText::step stores the high half and returns before it looks at newline, so a
        // newline set there would be lost.
        if (p.half == DebugInfo::Half::high && p.newline)
            bad(where, "the high half is printed first: only the low half ends a println");
        out.prints.push_back(p);
    }
    // A print step is looked up by its address alone, so two entries for one address would leave
    // the choice open.
    unique(out.prints, "prints");
}

// The UTF-16 units of UTF-8 text (valid UTF-8: the parser checks it).
size_t utf16units(const std::string& text) {
    size_t units = 0;
    for (unsigned char c : text) {
        // A continuation byte belongs to a character already counted at its lead byte.
        if ((c & 0xC0) == 0x80) continue;
        // Lead bytes from F0 up start characters beyond U+FFFF, which UTF-16 writes as a surrogate
        // pair. So a two-byte é counts 1 and a four-byte emoji counts 2.
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

void Reader::strings(DebugInfo& out) const {
    const json& entries = list("strings");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("strings", i);
        const json& e = object(entries[i], where);
        DebugInfo::StringConstant s;
        s.address = address(required(e, "address", where), where + ".address");
        // Limiting the length to half the image keeps the sum in the next check small enough for
        // an int.
        s.length = static_cast<int>(number(required(e, "length", where), where + ".length", 0, size / 2));
        // A unit takes two bytes. In an image of 100 bytes, address 90 with length 5 ends exactly
        // at 100 and passes; length 6 would reach 102.
        if (s.address + 2 * s.length > size) bad(where, "runs past the end of the image");
        // Read with shown false, because a program's string constant may be empty or hold newlines
        // and other control characters.
        s.text = stringvalue(required(e, "text", where), where + ".text", mapfile::MAXTEXT, false);
        if (utf16units(s.text) != static_cast<size_t>(s.length))
            bad(where + ".text", "is not " + std::to_string(s.length) + " UTF-16 units long");
        out.strings.push_back(std::move(s));
    }
    // Sorted by address but not checked for overlap: constants may share bytes, and those at one
    // address keep the map's order.
    std::stable_sort(out.strings.begin(), out.strings.end(),
                     [](const auto& a, const auto& b) { return a.address < b.address; });
}

void Reader::added(DebugInfo& out) const {
    const json& entries = list("added");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("added", i);
        const json& e = object(entries[i], where);
        DebugInfo::Added a;
        a.code = range(required(e, "code", where), where + ".code");
        a.name = stringvalue(required(e, "name", where), where + ".name", mapfile::MAXNAME);
        const std::string& kind = stringvalue(required(e, "kind", where), where + ".kind", 16);
        if (kind == "routine") a.kind = DebugInfo::AddedKind::routine;
        else if (kind == "check") a.kind = DebugInfo::AddedKind::check;
        else if (kind == "inline") a.kind = DebugInfo::AddedKind::inline_;
        else bad(where + ".kind", "must be \"routine\", \"check\" or \"inline\"");
        out.added.push_back(std::move(a));
    }
    disjoint(out.added, "added", [](const DebugInfo::Added& a) -> const DebugInfo::Range& { return a.code; });
}

void Reader::exceptions(DebugInfo& out) const {
    const json& entries = list("exceptions");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("exceptions", i);
        const json& e = object(entries[i], where);
        DebugInfo::ExceptionSite x;
        x.address = address(required(e, "address", where), where + ".address");
        x.classname = stringvalue(required(e, "class", where), where + ".class", mapfile::MAXNAME);
        if (!isclassname(x.classname)) bad(where + ".class", "is not a Java class name");
        const json* message = member(e, "message");
        if (message && !message->is_null())
            x.message = stringvalue(*message, where + ".message", mapfile::MAXNAME, false);
        if (x.message && !printable(*x.message)) bad(where + ".message", "holds a control character");
        if (const json* values = member(e, "values")) {
            if (!values->is_array() || values->size() > mapfile::MAXVALUES)
                bad(where + ".values", "is not a list of at most " + std::to_string(mapfile::MAXVALUES) + " addresses");
            for (size_t k = 0; k < values->size(); ++k) {
                int a = address((*values)[k], where + ".values[" + std::to_string(k) + "]");
                if (a + 4 > IMAGESIZE) bad(where + ".values[" + std::to_string(k) + "]", "leaves the image");
                x.values.push_back(a);
            }
        }
        size_t holes = 0;
        for (size_t k = 0; x.message && (k = x.message->find('%', k)) != std::string::npos; ++k)
            if (k + 1 < x.message->size() && ((*x.message)[k + 1] == 'd' || (*x.message)[k + 1] == 's')) ++holes, ++k;
        if (holes != x.values.size()) bad(where + ".values", "does not give one address to each %d and %s of the message");
        out.exceptions.push_back(std::move(x));
    }
    unique(out.exceptions, "exceptions");
}

void Reader::labels(DebugInfo& out) const {
    const json& entries = list("labels");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("labels", i);
        const json& e = object(entries[i], where);
        DebugInfo::Label l;
        l.name = stringvalue(required(e, "name", where), where + ".name", mapfile::MAXNAME);
        l.address = address(required(e, "address", where), where + ".address");
        out.labels.push_back(std::move(l));
    }
    // Labels may share an address; those that do keep the order they have in the map.
    std::stable_sort(out.labels.begin(), out.labels.end(),
                     [](const auto& a, const auto& b) { return a.address < b.address; });
}

// The types of the constants that Java's ldc instructions push (a map
// without them, as every map before them, leaves the pool's bytes untyped).
void Reader::constants(DebugInfo& out) const {
    const json& entries = list("constants");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("constants", i);
        const json& e = object(entries[i], where);
        DebugInfo::Constant c;
        c.address = address(required(e, "address", where), where + ".address");
        const std::string& type = stringvalue(required(e, "type", where), where + ".type", 8);
        if (type.size() != 1 || !std::strchr("IJFD", type[0])) bad(where + ".type", "must be one of I, J, F or D");
        c.type = type[0];
        out.constants.push_back(c);
    }
    unique(out.constants, "constants");
}

// The classes and how their objects are laid out (a map without objects has
// neither member).
void Reader::classes(DebugInfo& out) const {
    const json* objects = member(root, "objects");
    const json& entries = list("classes");
    if (!objects || objects->is_null()) {
        if (!entries.empty()) bad("classes", "are given without \"objects\"");
        return;
    }
    object(*objects, "objects");
    out.objectbase = static_cast<int>(number(required(*objects, "base", "objects"), "objects.base", 0, size - 1));
    if (number(required(*objects, "header", "objects"), "objects.header", 4, 4) != 4) bad("objects.header", "must be 4");
    for (size_t i = 0; i < entries.size(); ++i) {
        const std::string where = at("classes", i);
        const json& e = object(entries[i], where);
        DebugInfo::ClassLayout c;
        c.name = stringvalue(required(e, "name", where), where + ".name", mapfile::MAXNAME);
        if (!isclassname(c.name)) bad(where + ".name", "is not a Java class name");
        c.id = static_cast<int>(number(required(e, "id", where), where + ".id", 1, INT32_MAX));
        const json& super = required(e, "super", where);
        if (!super.is_null()) {
            c.super = stringvalue(super, where + ".super", mapfile::MAXNAME);
            if (!isclassname(c.super)) bad(where + ".super", "is not a Java class name");
        }
        c.size = static_cast<int>(number(required(e, "size", where), where + ".size", 4, size));
        auto fields = [&](const char* name, const char* place, int limit, std::vector<DebugInfo::Field>& into) {
            const json& list = required(e, name, where);
            const std::string w = where + "." + name;
            if (!list.is_array() || list.size() > mapfile::MAXENTRIES) bad(w, "must be a list");
            for (size_t k = 0; k < list.size(); ++k) {
                const std::string fw = w + "[" + std::to_string(k) + "]";
                const json& f = object(list[k], fw);
                DebugInfo::Field x;
                x.name = stringvalue(required(f, "name", fw), fw + ".name", mapfile::MAXNAME);
                x.type = stringvalue(required(f, "type", fw), fw + ".type", mapfile::MAXNAME);
                if (!isfieldtype(x.type)) bad(fw + ".type", "is not a Java field type");
                const int bytes = x.type == "J" || x.type == "D" ? 8 : 4;
                x.offset = static_cast<int>(number(required(f, place, fw), fw + "." + place, 0, limit - bytes));
                into.push_back(std::move(x));
            }
        };
        fields("fields", "offset", c.size, c.fields);
        fields("statics", "address", size, c.statics);
        if (!out.classes.empty() && c.id <= out.classes.back().id) bad(where + ".id", "is not above the class before it");
        out.classes.push_back(std::move(c));
    }
}

// The parser's own message without its prefix: "[json.exception.parse_error.101] parse error at ...",
// "[json.exception.out_of_range.406] number overflow parsing '1e400'".
std::string parsemessage(const char* what) {
    std::string text = what;
    // A search that may start only at position 0, thus a test for the prefix. Text without it, or
    // without the closing bracket, is kept whole.
    if (text.rfind("[json.exception.", 0) == 0) {
        const size_t close = text.find("] ");
        if (close != std::string::npos) text = text.substr(close + 2);
    }
    return "not JSON: " + text;
}

}  // namespace

std::string mapnamefor(const std::string& imagepath) {
    const std::string suffix = ".img";
    // The size must be greater, not equal, so a path that is just ".img" becomes ".img.map" and
    // not ".map". The comparison is case-sensitive: "a.IMG" gives "a.IMG.map".
    if (imagepath.size() > suffix.size() &&
        imagepath.compare(imagepath.size() - suffix.size(), suffix.size(), suffix) == 0)
        return imagepath.substr(0, imagepath.size() - suffix.size()) + ".map";
    return imagepath + ".map";
}

bool parsemap(std::string_view text, const std::string& hash, int imagesize, DebugInfo& out,
              std::string& why) noexcept {
    try {
        // loadmap depends on this check as well: a file that grew while it was read arrives here
        // as MAXBYTES + 1 bytes.
        if (text.size() > mapfile::MAXBYTES) {
            why = "it is larger than " + std::to_string(mapfile::MAXBYTES) + " bytes";
            return false;
        }
        bool toodeep = false;
        // The parser calls this at the start of each array and object with the number of
        // containers around it. The outermost has depth 0, so 16 levels pass and the seventeenth
        // sets toodeep.
        const json::parser_callback_t limit = [&](int depth, json::parse_event_t event, json&) {
            if ((event == json::parse_event_t::object_start || event == json::parse_event_t::array_start) &&
                depth >= mapfile::MAXDEPTH) {
                toodeep = true;
                return false;  // the parser skips what is inside
            }
            return true;
        };
        json root;
        // An inner try, so that the library's messages lose their prefix; a failed allocation is
        // no json::exception and goes on to the outer handlers.
        try {
            root = json::parse(text.begin(), text.end(), limit);
        } catch (const json::exception& e) {  // a syntax error, a number beyond a double
            why = parsemessage(e.what());
            return false;
        }
        // Must be tested before the tree is used: the containers the callback refused are missing
        // from it, and the Reader would report some other fault or none.
        if (toodeep) {
            why = "it nests deeper than " + std::to_string(mapfile::MAXDEPTH) + " levels";
            return false;
        }
        // Filled apart from out, so that a fault halfway through the lists leaves the caller's
        // DebugInfo as it was.
        DebugInfo info;
        Reader(root, imagesize).read(hash, info);
        out = std::move(info);
        return true;
    } catch (const Bad& b) {
        why = b.why;
    } catch (const std::bad_alloc&) {
        why = "not enough memory to read it";
    } catch (const std::exception& e) {
        why = e.what();
    } catch (...) {
        why = "it could not be read";
    }
    return false;
}

LoadedMap loadmap(const std::string& path, bool given, const uint8_t* image, int imagesize) noexcept {
    LoadedMap result;
    try {
        const std::string warning = "ignoring '" + printablename(path.c_str()) + "': ";
        // O_NONBLOCK keeps the open of a named pipe from waiting for a writer, and O_NOCTTY keeps
        // a terminal from becoming the controlling one. What kind of file it is gets checked
        // afterwards on the open descriptor, so the file checked is the one that is read.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            // No file of that name can be there: no map beside the image.
            const bool none = errno == ENOENT || errno == ENOTDIR || errno == ENAMETOOLONG;
            // Other failures, such as a denied permission, are warned of even for a map that was
            // not named, since a file may well be there. Otherwise the result has neither map nor
            // warning.
            if (!none || given) result.warning = warning + std::strerror(errno);
            return result;
        }
        struct stat st;
        std::string text;
        std::string why;
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            why = "not a regular file";
        } else if (static_cast<uint64_t>(st.st_size) > mapfile::MAXBYTES) {
            why = "it is larger than " + std::to_string(mapfile::MAXBYTES) + " bytes";
        } else {
            // At most one byte past the limit: a file that grows while it
            // is read is refused too.
            text.resize(mapfile::MAXBYTES + 1);
            size_t got = 0;
            // One read may return less than was asked for, so the loop goes on until the file ends
            // or the buffer is full.
            while (got < text.size()) {
                const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
                if (n < 0 && errno == EINTR) continue;
                if (n < 0) {
                    // Setting why also keeps the part read so far from being parsed as if it were
                    // the whole file.
                    why = std::strerror(errno);
                    break;
                }
                if (n == 0) break;
                got += static_cast<size_t>(n);
            }
            // Cut to what was read. A buffer still full here is one byte over the limit, which
            // parsemap refuses.
            text.resize(got);
        }
        ::close(fd);
        DebugInfo info;
        // The parser runs only when no earlier step has set why, and sets it itself when it
        // returns false, so the warning below has its reason on either path. The hash is taken
        // over imagesize bytes, so image must point to at least that many.
        if (why.empty() && parsemap(text, imagehash(image, static_cast<size_t>(imagesize)), imagesize, info, why))
            result.info = std::move(info);
        else
            result.warning = warning + why;
    } catch (...) {
        // A result with a warning carries no map.
        result.info.reset();
        result.warning = "ignoring a map: not enough memory to read it";
    }
    return result;
}
