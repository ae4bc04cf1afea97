// The class-file reader; see classfile.h. Reading goes through one cursor
// that checks every read against the end of what it may read (the file, or
// the attribute it is inside), and throws a Bad with the reason when a read
// would pass it; readclass turns that into the ClassFile's error.
#include "classfile.h"

#include <cstdio>
#include <string>

namespace classfile {

namespace {

struct Bad {
    std::string why;
};

struct Cursor {
    const uint8_t* data;
    size_t pos, end;  // reads stay inside [pos, end)

    void need(size_t n, const char* what) const {
        if (n > end - pos) {
            char text[160];
            std::snprintf(text, sizeof text, "the file ends inside %s (at byte %zu)", what, end);
            throw Bad{text};
        }
    }
    uint8_t u1(const char* what) {
        need(1, what);
        return data[pos++];
    }
    uint16_t u2(const char* what) {
        need(2, what);
        uint16_t v = uint16_t(data[pos] << 8 | data[pos + 1]);
        pos += 2;
        return v;
    }
    uint32_t u4(const char* what) {
        need(4, what);
        uint32_t v = uint32_t(data[pos]) << 24 | uint32_t(data[pos + 1]) << 16 |
                     uint32_t(data[pos + 2]) << 8 | data[pos + 3];
        pos += 4;
        return v;
    }
    void skip(size_t n, const char* what) {
        need(n, what);
        pos += n;
    }
    // A cursor over the next n bytes, which this one then skips.
    Cursor sub(size_t n, const char* what) {
        need(n, what);
        Cursor c{data, pos, pos + n};
        pos += n;
        return c;
    }
};

[[noreturn]] void bad(const std::string& why) { throw Bad{why}; }

std::string num(unsigned n) { return std::to_string(n); }

// A name from the file for a message: its start only, and no control bytes.
std::string shown(std::string_view name) {
    std::string out;
    for (unsigned char c : name.substr(0, 100)) out += c < 0x20 || c == 0x7F ? '?' : char(c);
    return name.size() > 100 ? out + "..." : out;
}

// Checks that pool entry `index` exists and has one of the tags.
void refers(const std::vector<Constant>& pool, unsigned from, unsigned index,
            std::initializer_list<uint8_t> tags, const char* what) {
    bool fits = index > 0 && index < pool.size();
    if (fits) {
        fits = false;
        for (uint8_t t : tags) fits = fits || pool[index].tag == t;
    }
    if (!fits) bad("constant " + num(from) + " refers to " + num(index) + ", which is not " + what);
}

void readpool(Cursor& c, ClassFile& cf) {
    unsigned count = c.u2("the constant pool count");
    if (count == 0) bad("the constant pool count is 0");
    cf.pool.assign(count, Constant{});
    for (unsigned i = 1; i < count; ++i) {
        Constant& k = cf.pool[i];
        k.tag = c.u1("the constant pool");
        switch (k.tag) {
            case Utf8: {
                unsigned length = c.u2("a Utf8 constant");
                c.need(length, "a Utf8 constant");
                k.utf8 = std::string_view(reinterpret_cast<const char*>(c.data + c.pos), length);
                c.pos += length;
                break;
            }
            case Integer:
            case Float: k.bits = c.u4("a 4-byte constant"); break;
            case Long:
            case Double: {
                uint64_t high = c.u4("an 8-byte constant");
                k.bits = high << 32 | c.u4("an 8-byte constant");
                if (i + 1 >= count) bad("constant " + num(i) + " takes two entries and is the last");
                ++i;  // the next entry is unusable
                break;
            }
            case Class:
            case String:
            case MethodType:
            case Module:
            case Package: k.a = c.u2("a constant"); break;
            case Fieldref:
            case Methodref:
            case InterfaceMethodref:
            case NameAndType:
            case Dynamic:
            case InvokeDynamic:
                k.a = c.u2("a constant");
                k.b = c.u2("a constant");
                break;
            case MethodHandle:
                k.a = c.u1("a MethodHandle constant");
                k.b = c.u2("a MethodHandle constant");
                break;
            default: bad("constant " + num(i) + " has the unknown tag " + num(k.tag));
        }
    }
    // Cross-references, once every entry is known.
    for (unsigned i = 1; i < count; ++i) {
        const Constant& k = cf.pool[i];
        switch (k.tag) {
            case Class:
            case String:
            case MethodType:
            case Module:
            case Package: refers(cf.pool, i, k.a, {Utf8}, "a Utf8 constant"); break;
            case Fieldref:
            case Methodref:
            case InterfaceMethodref:
                refers(cf.pool, i, k.a, {Class}, "a Class constant");
                refers(cf.pool, i, k.b, {NameAndType}, "a NameAndType constant");
                break;
            case NameAndType:
                refers(cf.pool, i, k.a, {Utf8}, "a Utf8 constant");
                refers(cf.pool, i, k.b, {Utf8}, "a Utf8 constant");
                break;
            case Dynamic:
            case InvokeDynamic:  // a is an index into BootstrapMethods, not the pool
                refers(cf.pool, i, k.b, {NameAndType}, "a NameAndType constant");
                break;
            case MethodHandle:
                if (k.a < 1 || k.a > 9) bad("constant " + num(i) + " has the unknown method handle kind " + num(k.a));
                refers(cf.pool, i, k.b, {Fieldref, Methodref, InterfaceMethodref}, "a field or method");
                break;
            default: break;
        }
    }
}

std::string_view utf8(const ClassFile& cf, unsigned index, const char* what) {
    const Constant* k = cf.entry(index, Utf8);
    if (!k) bad(std::string(what) + " refers to " + num(index) + ", which is not a Utf8 constant");
    return k->utf8;
}

void skipattributes(Cursor& c, const ClassFile& cf, const char* owner) {
    unsigned count = c.u2(owner);
    for (unsigned i = 0; i < count; ++i) {
        utf8(cf, c.u2(owner), "an attribute name");
        c.skip(c.u4(owner), "an attribute");
    }
}

void readcode(Cursor c, const ClassFile& cf, Method& m) {
    m.maxstack = c.u2("a Code attribute");
    m.maxlocals = c.u2("a Code attribute");
    uint32_t length = c.u4("a Code attribute");
    if (length == 0 || length > 65535) bad("method " + shown(m.name) + " has " + std::to_string(length) + " bytes of code");
    c.need(length, "the code of a method");
    m.code = std::span<const uint8_t>(c.data + c.pos, length);
    c.pos += length;
    unsigned handlers = c.u2("an exception table");
    for (unsigned i = 0; i < handlers; ++i) {
        Handler h;
        h.startpc = c.u2("an exception table");
        h.endpc = c.u2("an exception table");
        h.handlerpc = c.u2("an exception table");
        h.catchtype = c.u2("an exception table");
        m.handlers.push_back(h);
    }
    unsigned count = c.u2("a Code attribute");
    for (unsigned i = 0; i < count; ++i) {
        std::string_view name = utf8(cf, c.u2("a Code attribute"), "an attribute name");
        Cursor a = c.sub(c.u4("a Code attribute"), "an attribute of a Code attribute");
        if (name == "LineNumberTable") {
            unsigned n = a.u2("a LineNumberTable");
            for (unsigned j = 0; j < n; ++j) {
                LineEntry e;
                e.startpc = a.u2("a LineNumberTable");
                e.line = a.u2("a LineNumberTable");
                m.lines.push_back(e);
            }
            if (a.pos != a.end) bad("a LineNumberTable is longer than its entries");
        } else if (name == "LocalVariableTable") {
            unsigned n = a.u2("a LocalVariableTable");
            for (unsigned j = 0; j < n; ++j) {
                LocalEntry e;
                e.startpc = a.u2("a LocalVariableTable");
                e.length = a.u2("a LocalVariableTable");
                e.name = utf8(cf, a.u2("a LocalVariableTable"), "a local variable's name");
                e.descriptor = utf8(cf, a.u2("a LocalVariableTable"), "a local variable's type");
                e.slot = a.u2("a LocalVariableTable");
                m.localvariables.push_back(e);
            }
            if (a.pos != a.end) bad("a LocalVariableTable is longer than its entries");
        }
    }
    if (c.pos != c.end) bad("the Code attribute of " + shown(m.name) + " is longer than its contents");
}

}  // namespace

const Constant* ClassFile::entry(unsigned index, uint8_t tag) const {
    if (index == 0 || index >= pool.size() || pool[index].tag != tag) return nullptr;
    return &pool[index];
}

std::string_view ClassFile::utf8at(unsigned index) const {
    const Constant* k = entry(index, Utf8);
    return k ? k->utf8 : std::string_view();
}

std::string_view ClassFile::classname(unsigned index) const {
    const Constant* k = entry(index, Class);
    return k ? utf8at(k->a) : std::string_view();
}

bool ClassFile::member(unsigned index, std::string_view& owner, std::string_view& name, std::string_view& type) const {
    if (index == 0 || index >= pool.size()) return false;
    const Constant& k = pool[index];
    if (k.tag != Fieldref && k.tag != Methodref && k.tag != InterfaceMethodref) return false;
    const Constant* nt = entry(k.b, NameAndType);
    if (!nt) return false;
    owner = classname(k.a);
    name = utf8at(nt->a);
    type = utf8at(nt->b);
    return true;
}

ClassFile readclass(std::span<const uint8_t> bytes) {
    ClassFile cf;
    try {
        Cursor c{bytes.data(), 0, bytes.size()};
        if (bytes.size() < 4 || c.u4("the magic number") != 0xCAFEBABE)
            bad("not a class file (it does not begin with CA FE BA BE)");
        cf.minor = c.u2("the version");
        cf.major = c.u2("the version");
        if (cf.major < 45) bad("class file version " + num(cf.major) + " is older than any Java (45 is Java 1.0)");
        readpool(c, cf);
        cf.access = c.u2("the access flags");
        unsigned thisindex = c.u2("the class index");
        if (!cf.entry(thisindex, Class)) bad("the class index " + num(thisindex) + " is not a Class constant");
        cf.thisclass = cf.classname(thisindex);
        unsigned super = c.u2("the superclass index");
        if (super != 0 && !cf.entry(super, Class)) bad("the superclass index " + num(super) + " is not a Class constant");
        if (super != 0) cf.superclass = cf.classname(super);
        unsigned interfaces = c.u2("the interface count");
        for (unsigned i = 0; i < interfaces; ++i) {
            unsigned k = c.u2("the interfaces");
            if (!cf.entry(k, Class)) bad("interface " + num(k) + " is not a Class constant");
            cf.interfaces.push_back(cf.classname(k));
        }
        unsigned fields = c.u2("the field count");
        for (unsigned i = 0; i < fields; ++i) {
            Field f;
            f.access = c.u2("a field");
            f.name = utf8(cf, c.u2("a field"), "a field name");
            f.descriptor = utf8(cf, c.u2("a field"), "a field type");
            skipattributes(c, cf, "a field");
            cf.fields.push_back(f);
        }
        unsigned methods = c.u2("the method count");
        for (unsigned i = 0; i < methods; ++i) {
            Method m;
            m.access = c.u2("a method");
            m.name = utf8(cf, c.u2("a method"), "a method name");
            m.descriptor = utf8(cf, c.u2("a method"), "a method type");
            unsigned count = c.u2("a method");
            for (unsigned j = 0; j < count; ++j) {
                std::string_view name = utf8(cf, c.u2("a method"), "an attribute name");
                Cursor a = c.sub(c.u4("a method attribute"), "a method attribute");
                if (name == "Code") {
                    if (m.hascode) bad("method " + shown(m.name) + " has two Code attributes");
                    m.hascode = true;
                    readcode(a, cf, m);
                }
            }
            cf.methods.push_back(std::move(m));
        }
        unsigned count = c.u2("the class attributes");
        for (unsigned j = 0; j < count; ++j) {
            std::string_view name = utf8(cf, c.u2("the class attributes"), "an attribute name");
            Cursor a = c.sub(c.u4("a class attribute"), "a class attribute");
            if (name == "SourceFile") {
                cf.sourcefile = utf8(cf, a.u2("a SourceFile attribute"), "the SourceFile attribute");
                if (a.pos != a.end) bad("the SourceFile attribute is longer than its index");
            } else if (name == "BootstrapMethods") {
                unsigned n = a.u2("the BootstrapMethods attribute");
                for (unsigned k = 0; k < n; ++k) {
                    Bootstrap b;
                    b.method = a.u2("the BootstrapMethods attribute");
                    unsigned args = a.u2("the BootstrapMethods attribute");
                    for (unsigned i = 0; i < args; ++i) b.arguments.push_back(a.u2("the BootstrapMethods attribute"));
                    cf.bootstraps.push_back(std::move(b));
                }
                if (a.pos != a.end) bad("the BootstrapMethods attribute is longer than its entries");
            }
        }
        if (c.pos != c.end) bad(num(unsigned(c.end - c.pos)) + " bytes follow the end of the class");
    } catch (const Bad& b) {
        cf.error = b.why;
    }
    return cf;
}

bool decodeutf8(std::string_view bytes, std::vector<uint16_t>& units) {
    units.clear();
    const auto* s = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = bytes.size();
    for (size_t i = 0; i < n;) {
        uint8_t x = s[i];
        if (x != 0 && x < 0x80) {
            units.push_back(x);
            i += 1;
        } else if ((x & 0xE0) == 0xC0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            units.push_back(uint16_t((x & 0x1F) << 6 | (s[i + 1] & 0x3F)));
            i += 2;
        } else if ((x & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            units.push_back(uint16_t((x & 0x0F) << 12 | (s[i + 1] & 0x3F) << 6 | (s[i + 2] & 0x3F)));
            i += 3;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace classfile
