// Classes and objects in the Java translation: the program's other classes
// (found beside the main class, as java -cp of its folder finds them), new
// and constructors, instance and static fields, instance methods called on
// the object's class, static initializers run at a class's first active use,
// instanceof and checkcast. docs/java-objects.md has the layout.
//
// An object is a reference like an array's (an offset in the locals area, a
// 4-byte int on the stack; docs/java-references.md): a header word holding
// its class's number, then its fields, the superclass's first, 4 bytes each
// (8 for a long or double). A field is reached as an element is: the
// reference plus the field's offset, narrowed to this machine's 2-byte
// reference with index 0. New objects come from the arrays' bump heap, so
// their fields are the heap's zero bytes, Java's defaults.
//
// A call of an instance method that the object's class chooses goes through
// a dispatch stub, one for each name and type called: it takes the call's
// return address and arguments aside, reads the receiver's class number and
// jumps to the method that class runs, with the arguments back on the stack
// and a return address 3 bytes past the caller's, over the
// NullPointerException stop that follows every such call. So the method
// itself is entered exactly as by a jsr, and its entry and return are those
// of docs/java-calls.md.
#include <algorithm>
#include <map>
#include <cstring>

#include "javalowering.h"
#include "jvm.h"
#include "opcodes.h"

using namespace classfile;

namespace javatranslation {

namespace {

constexpr int HEAPEND = POOLBASE - LOCALBASE;  // the heap ends with the locals area
constexpr int MAXCLASSES = 200;                // a program of more classes is refused
constexpr int ASIDE = 0, CLASSWORD = 8, OBJECTWORDS = 12;  // Translator::objectwords
// A class's number is above every length word a String or an array can have
// (the heap and the pool are smaller), so a header word tells an object from them.
constexpr int OBJECTMARK = 0x4000;

// Opcodes of the class file named here.
constexpr int J_GETSTATIC = 0xB2, J_PUTSTATIC = 0xB3, J_GETFIELD = 0xB4,
              J_INVOKEVIRTUAL = 0xB6, J_INVOKESPECIAL = 0xB7, J_INVOKEINTERFACE = 0xB9, J_INVOKEDYNAMIC = 0xBA, J_NEW = 0xBB;

// String.valueOf(Object), which javac calls for an object concatenated.
bool isvalueof(std::string_view owner, std::string_view name, std::string_view type) {
    return owner == "java/lang/String" && name == "valueOf" && type == "(Ljava/lang/Object;)Ljava/lang/String;";
}

bool wideof(std::string_view descriptor) { return descriptor == "J" || descriptor == "D"; }

// A class name as Java's messages write it: with dots.
std::string dotted(std::string_view name) {
    std::string s = quotable(name);
    for (char& c : s)
        if (c == '/') c = '.';
    return s;
}

// Java's text of a method in a message: "Point.norm()", "Shape.scale(double, int)".
std::string methodtext(std::string_view owner, std::string_view name, std::string_view type) {
    std::string text = dotted(owner) + "." + quotable(name) + "(";
    for (size_t i = 1; i < type.size() && type[i] != ')';) {
        if (i > 1) text += ", ";
        size_t start = i;
        int dims = 0;
        while (i < type.size() && type[i] == '[') ++dims, ++i;
        std::string one;
        if (i < type.size() && type[i] == 'L') {
            size_t semi = type.find(';', i);
            if (semi == std::string_view::npos) return text + ")";
            std::string_view cls = type.substr(i + 1, semi - i - 1);
            if (cls.starts_with("java/lang/") && cls.find('/', 10) == std::string_view::npos) cls.remove_prefix(10);
            one = dotted(cls);
            i = semi + 1;
        } else if (i < type.size()) {
            static const char letters[] = "ZBCSIJFD";
            static const char* const names[] = {"boolean", "byte", "char", "short", "int", "long", "float", "double"};
            const char* at = std::strchr(letters, type[i]);
            one = at && *at ? names[at - letters] : "?";
            ++i;
        }
        if (i == start) break;
        for (int k = 0; k < dims; ++k) one += "[]";
        text += one;
    }
    return text + ")";
}

const char* storeof(char type) { return type == 'J' ? "lstore" : type == 'F' ? "fstore" : type == 'D' ? "dstore" : "istore"; }
const char* loadof(char type) { return type == 'J' ? "lload" : type == 'F' ? "fload" : type == 'D' ? "dload" : "iload"; }

// The reference on the stack as the machine's array instructions take it.
void asreference(Translator& t, const std::string& note) {
    t.emit("i2c", "", note);
    t.emit("iconst_0");
    t.emit("i2b", "", "and the one-byte index 0");
}

// A null check of the reference `depth` slots below the top (it must be on
// top here): a NullPointerException stop with Java's message, else on.
void nullcheck(Translator& t, const JavaInstruction& ins, int depth, const std::string& what, const std::string& note) {
    Translator::Adding a(t, "the null check", DebugInfo::AddedKind::check);
    const std::string l = t.label(ins.pc);
    t.emit("dup", "", note + ": is the object null?");
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "object");
    Stop stop{"java.lang.NullPointerException", javanullmessage(t, ins.pc, depth, what), {}};
    if (javanotnull(t, ins.pc, depth)) t.emitstop(l + "null", std::move(stop), "(not reached: the object is never null)");
    else t.throwinstead(l + "null", std::move(stop), "the object is null: NullPointerException", t.stackdepth(ins.pc, 4 * depth));
    t.placelabel(l + "object");
}

// Whether class c, a class above it or an interface of theirs declares the
// method, with code or without.
bool declares(const Translator& t, int c, std::string_view name, std::string_view type) {
    if (c < 0) return false;
    const Translator::ClassInfo& k = t.classes[size_t(c)];
    for (const Method& method : k.cf->methods)
        if (method.name == name && method.descriptor == type) return true;
    if (declares(t, k.super, name, type)) return true;
    for (int i : k.interfaces)
        if (declares(t, i, name, type)) return true;
    return false;
}

// A use of class c's static state or a new object of it: the class is
// initialized first, unless the method using it belongs to c or below it.
void initializeforuse(Translator& t, int c) {
    if (t.subclassof(t.plans[size_t(t.current)].cls, c)) return;
    t.initialize(c);
}

// The instance field of class c named `name`: its slot, or null. A
// subclass's field hides its superclass's of the same name.
const Translator::FieldSlot* instancefield(const Translator& t, int c, std::string_view name) {
    const auto& fields = t.classes[size_t(c)].fields;
    for (size_t i = fields.size(); i-- > 0;)
        if (fields[i].name == name) return &fields[i];
    return nullptr;
}

// The static field `name` of class c or the class above it that declares it.
const Translator::FieldSlot* staticfield(const Translator& t, int c, std::string_view name, int& where) {
    for (int k = c; k >= 0; k = t.classes[size_t(k)].super) {
        for (const Translator::FieldSlot& f : t.classes[size_t(k)].statics)
            if (f.name == name) {
                where = k;
                return &f;
            }
        for (int i : t.classes[size_t(k)].interfaces)
            if (const Translator::FieldSlot* f = staticfield(t, i, name, where)) return f;
    }
    return nullptr;
}

}  // namespace

// ---- the program's classes

int Translator::classindex(std::string_view name) const {
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i].name == name) return int(i);
    return -1;
}

bool Translator::subclassof(int c, int of) const {
    if (c < 0 || of < 0) return false;
    if (c == of) return true;
    const ClassInfo& k = classes[size_t(c)];
    if (subclassof(k.super, of)) return true;
    for (int i : k.interfaces)
        if (subclassof(i, of)) return true;
    return false;
}

const Method* Translator::resolve(int c, std::string_view name, std::string_view type, int& where) const {
    for (int k = c; k >= 0; k = classes[size_t(k)].super)
        for (const Method& method : classes[size_t(k)].cf->methods)
            if (method.name == name && method.descriptor == type && !(method.access & ACC_ABSTRACT)) {
                where = k;
                return &method;
            }
    // an interface's default method
    for (int k = c; k >= 0; k = classes[size_t(k)].super)
        for (int i : classes[size_t(k)].interfaces)
            if (const Method* found = resolve(i, name, type, where)) return found;
    return nullptr;
}

int Translator::planindex(int cls, const Method* method) const {
    for (size_t k = 0; k < plans.size(); ++k)
        if (plans[k].m == method && plans[k].cls == cls) return int(k);
    return -1;
}

int Translator::planfor(int cls, const Method* method) {
    int k = planindex(cls, method);
    if (k >= 0) return k;
    if (!method->hascode) return -1;
    Plan p{method, {}, 'V', 0, false, 0, "M" + std::to_string(plans.size())};
    p.cls = cls;
    plans.push_back(p);
    return int(plans.size() - 1);
}

// The main class and every class that a class of the program names (its
// pool's Class constants) and the folder holds, then each one's superclass,
// interfaces and fields.
void Translator::loadclasses() {
    classes[0].name = std::string(classes[0].cf->thisclass);
    // The program's classes; then, when it throws or catches, the library's
    // exception classes it names, their superclasses and those the checks throw
    // (javaexceptions.cpp), as classes of the translation's own.
    for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
        for (const ClassInfo& k : classes)
            for (const Method& method : k.cf->methods) exceptions |= !method.handlers.empty();
        for (const ClassInfo& k : classes)
            for (unsigned i = 1; i < k.cf->pool.size(); ++i) {
                std::string_view owner, name, type;
                if (k.cf->pool[i].tag == Methodref && k.cf->member(i, owner, name, type) && name == "<init>" &&
                    javalibraryexceptionname(owner))
                    exceptions = true;
            }
        if (!exceptions) break;
        std::string bytes;
        std::vector<const char*> raises = javaraisedexceptions();
        // and those the library's calls throw
        for (const ClassInfo& k : classes)
            for (unsigned i = 1; i < k.cf->pool.size(); ++i) {
                std::string_view owner, name, type;
                if (k.cf->pool[i].tag == Methodref && k.cf->member(i, owner, name, type))
                    for (const char* r : javalibrarythrows(owner, name, type))
                        if (std::find_if(raises.begin(), raises.end(), [&](const char* q) { return std::string_view(q) == r; }) == raises.end())
                            raises.push_back(r);
            }
        for (const char* raised : raises)
            if (classindex(raised) < 0 && javalibraryexception(raised, bytes)) {
                classbytes.push_back(std::move(bytes));
                const std::string& b = classbytes.back();
                classfiles.push_back(readclass(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size())));
                ClassInfo info;
                info.cf = &classfiles.back();
                info.name = raised;
                classes.push_back(std::move(info));
            }
    }
    for (size_t k = 0; k < classes.size(); ++k) {
        const ClassFile& c = *classes[k].cf;
        for (unsigned i = 1; i < c.pool.size(); ++i) {
            if (c.pool[i].tag != Class) continue;
            std::string name(c.classname(i));
            if (name.empty() || name[0] == '[' || classindex(name) >= 0) continue;
            std::string bytes;
            if (!(options.findclass && options.findclass(name, bytes)) && !(pass == 1 && javalibraryexception(name, bytes)) &&
                !(javalibraryused(c, i) && javalibraryclass(name, bytes)))
                continue;
            if (classes.size() >= MAXCLASSES)
                fail("the program has more than " + std::to_string(MAXCLASSES) + " classes");
            classbytes.push_back(std::move(bytes));
            const std::string& b = classbytes.back();
            classfiles.push_back(readclass(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(b.data()), b.size())));
            const ClassFile& read = classfiles.back();
            if (!read.ok()) fail(quotable(name) + ".class: " + read.error);
            if (read.thisclass != name)
                fail(quotable(name) + ".class holds the class " + quotable(read.thisclass));
            ClassInfo info;
            info.cf = &read;
            info.name = name;
            classes.push_back(std::move(info));
        }
    }
    }
    for (size_t k = 0; k < classes.size(); ++k) {
        ClassInfo& c = classes[k];
        c.id = OBJECTMARK + int(k) + 1;
        c.super = classindex(c.cf->superclass);
        for (std::string_view i : c.cf->interfaces)
            if (int at = classindex(i); at >= 0) c.interfaces.push_back(at);
        c.instantiable = !(c.cf->access & (ACC_INTERFACE | ACC_ABSTRACT));
    }
    // The fields: a class's after its superclass's (the chain cannot loop:
    // a class above itself is refused).
    std::vector<int> done(classes.size(), 0);
    auto layout = [&](auto&& self, int k, int depth) -> void {
        if (done[size_t(k)]) return;
        if (depth > MAXCLASSES) fail("the class " + quotable(classes[size_t(k)].name) + " is its own superclass");
        ClassInfo& c = classes[size_t(k)];
        int offset = 4;
        if (c.super >= 0) {
            self(self, c.super, depth + 1);
            c.fields = classes[size_t(c.super)].fields;
            offset = classes[size_t(c.super)].size;
        }
        for (const Field& f : c.cf->fields) {
            if (f.access & ACC_STATIC) {
                c.statics.push_back({f.name, f.descriptor, 0});
                continue;
            }
            c.fields.push_back({f.name, f.descriptor, offset});
            offset += wideof(f.descriptor) ? 8 : 4;
            if (offset > HEAPEND) fail("an object of class " + quotable(c.name) + " takes more than the heap");
        }
        c.size = offset;
        done[size_t(k)] = 1;
    };
    for (size_t k = 0; k < classes.size(); ++k) layout(layout, int(k), 0);
}

// The plans an instruction may call: the method a static or special call
// names, every method the classes below a virtual call's class run for it,
// and the static initializers that a use of a class runs.
namespace {
const Routine* objectmethod(std::string_view name, std::string_view type);
}

void Translator::objectcallees(int pc, std::vector<int>& callees) {
    auto init = [&](int c) {
        for (int k = c; k >= 0; k = classes[size_t(k)].super)
            for (const Method& method : classes[size_t(k)].cf->methods)
                if (method.name == "<clinit>" && method.hascode) {
                    int p = planfor(k, &method);
                    classes[size_t(k)].clinit = p;
                    callees.push_back(p);
                }
    };
    if (current == 0 && pc == 0) init(0);  // java initializes the main class before main
    const int op = code[size_t(pc)];
    std::string_view owner, name, type;
    // a value printed or concatenated as a String: its class's toString()
    if ((op == J_INVOKEVIRTUAL && cf.member(u2(pc + 1), owner, name, type) && owner == "java/io/PrintStream" &&
         type == "(Ljava/lang/Object;)V") ||
        (op == JAVA_INVOKESTATIC && cf.member(u2(pc + 1), owner, name, type) && isvalueof(owner, name, type)) ||
        op == J_INVOKEDYNAMIC)
        for (size_t k = 0; k < classes.size(); ++k) {
            int w = -1;
            if (!classes[k].instantiable) continue;
            // a library class's text is needed where an object may be a piece
            if (op == J_INVOKEDYNAMIC && javalibraryclassname(classes[k].name) && !javaconcatofobjects(cf, u2(pc + 1))) continue;
            if (const Method* method = resolve(int(k), "toString", "()Ljava/lang/String;", w))
                if (int p = planfor(w, method); p >= 0) callees.push_back(p);
        }
    if (op != JAVA_INVOKESTATIC && op != J_INVOKEVIRTUAL && op != J_INVOKESPECIAL && op != J_INVOKEINTERFACE &&
        op != J_NEW && op != J_GETSTATIC && op != J_PUTSTATIC)
        return;
    if (op == J_NEW) owner = cf.classname(u2(pc + 1));
    else if (!cf.member(u2(pc + 1), owner, name, type)) return;
    // Object's equals, hashCode or toString on a reference typed Object (a
    // HashMap's key, a list's element): the override of every class
    if ((op == J_INVOKEVIRTUAL || op == J_INVOKEINTERFACE) && owner == "java/lang/Object" && objectmethod(name, type)) {
        for (size_t k = 0; k < classes.size(); ++k) {
            int w = -1;
            if (!classes[k].instantiable) continue;
            if (const Method* method = resolve(int(k), name, type, w))
                if (int p = planfor(w, method); p >= 0) callees.push_back(p);
        }
        return;
    }
    const int c = classindex(owner);
    if (c < 0) return;
    int where = -1;
    if (op == J_NEW) {
        init(c);
    } else if (op == J_GETSTATIC || op == J_PUTSTATIC) {
        if (staticfield(*this, c, name, where)) init(where);
    } else if (op == JAVA_INVOKESTATIC || op == J_INVOKESPECIAL) {
        if (const Method* method = resolve(c, name, type, where)) {
            if (int p = planfor(where, method); p >= 0) callees.push_back(p);
            if (op == JAVA_INVOKESTATIC) init(where);
        }
    } else {
        for (size_t k = 0; k < classes.size(); ++k)
            if (classes[k].instantiable && subclassof(int(k), c))
                if (const Method* method = resolve(int(k), name, type, where))
                    if (int p = planfor(where, method); p >= 0) callees.push_back(p);
    }
}

// The static fields and the initialization flags, in the locals area after
// the methods' blocks.
void Translator::planobjects() {
    for (ClassInfo& c : classes) {
        for (FieldSlot& f : c.statics) {
            f.offset = localsend;
            localsend += wideof(f.descriptor) ? 8 : 4;
        }
    }
    for (ClassInfo& c : classes) {
        bool runs = false;
        for (int k = int(&c - classes.data()); k >= 0; k = classes[size_t(k)].super) runs |= classes[size_t(k)].clinit >= 0;
        if (runs) {
            c.initflag = localsend;  // the flag, then the initialization's return address
            localsend += 8;
        }
    }
    if (localsend > HEAPEND)
        fail("the methods' locals and the classes' static fields take " + std::to_string(localsend) +
             " bytes; the locals area holds " + std::to_string(HEAPEND));
}

int Translator::objectword() {
    if (objectwords < 0) {
        objectwords = localsend;
        localsend += OBJECTWORDS;
        if (localsend > HEAPEND)
            fail("the translation's own words take the locals area past " + std::to_string(HEAPEND) + " bytes");
    }
    return objectwords;
}

void Translator::initialize(int c) {
    if (c < 0 || classes[size_t(c)].initflag < 0) return;
    Adding a(*this, "the class's initialization, when it is the first use");
    emit("jsr", "I" + std::to_string(classes[size_t(c)].id),
         "initialize " + dotted(classes[size_t(c)].name) + " (nothing when it is already)");
}

// The stubs after the methods: each class's initialization and each dispatch.
void Translator::placedispatchers() {
    for (const Routine* r : defaults) {
        if (std::find(routines.begin(), routines.end(), r) == routines.end()) routines.push_back(r);
        routinestack = std::max(routinestack, r->stackbytes);
    }
    placingroutines = true;
    emittingpc = -1;
    for (const ClassInfo& c : classes) {
        if (c.initflag < 0) continue;
        const std::string l = "I" + std::to_string(c.id);
        addednames.push_back("the initialization of " + dotted(c.name));
        Adding a(*this, addednames.back().c_str(), DebugInfo::AddedKind::routine);
        out.push_back(OutputLine{OutputLine::blank, "", "", ""});
        comment("class " + dotted(c.name) + " initialized at its first use: its flag at " + std::to_string(c.initflag) +
                ", the return address at " + std::to_string(c.initflag + 4));
        placelabel(l);
        emitlocal("iload", c.initflag, "already initialized (or being initialized)?");
        emit("iconst_0");
        emit("if_icmpeq", l + "run");
        emit("ret", "", "yes: back at once");
        placelabel(l + "run");
        emitlocal("astore", c.initflag + 4, "the return address");
        emit("iconst_1");
        emitlocal("istore", c.initflag, "initialized from now on");
        if (c.super >= 0 && classes[size_t(c.super)].initflag >= 0)
            emit("jsr", "I" + std::to_string(classes[size_t(c.super)].id), "the superclass first");
        if (c.clinit >= 0) emit("jsr", plans[size_t(c.clinit)].prefix + "entry", "its static initializer");
        emitlocal("aload", c.initflag + 4, "");
        emit("ret");
    }
    bool library = false;
    for (const ClassInfo& c : classes) library |= javalibraryclassname(c.name);
    for (const Dispatch& d : dispatches) {
        addednames.push_back("the call of " + quotable(d.name) + quotable(d.type) + " on the object's class");
        Adding a(*this, addednames.back().c_str(), DebugInfo::AddedKind::routine);
        out.push_back(OutputLine{OutputLine::blank, "", "", ""});
        comment("calls of " + quotable(d.name) + quotable(d.type) + " go to the method of the receiver's class; its words from " +
                std::to_string(d.block));
        placelabel(d.label);
        emitlocal("astore", d.block + 2, "the return address (the word at " + std::to_string(d.block) + " as an int)");
        for (size_t k = d.params.size(); k-- > 0;)
            emitlocal(storeof(d.params[k].type), d.block + 8 + 4 * (d.params[k].slot - 1), "argument " + std::to_string(k + 1) + ", aside");
        emit("dup", "", "the receiver: null?");
        emit("iconst_0");
        emit("if_icmpeq", d.label + "null");
        emit("dup", "", "its class's number, in its header word");
        asreference(*this, "");
        emit("iaload");
        emitlocal("istore", d.block + 4, "");
        if (d.other) {
            emitlocal("iload", d.block + 4, "");
            emit("sipush", std::to_string(OBJECTMARK));
            emit("if_icmplt", d.label + "other", "a String: its length word is below every class's number");
        }
        // With the library's classes, many classes share a method (Object's
        // equals): the method most of them run is where the compares end,
        // and each other method has one landing for all its classes.
        std::vector<Dispatch::Target> targets = d.targets;
        std::vector<size_t> landing(targets.size());
        for (size_t k = 0; k < targets.size(); ++k) landing[k] = k;
        if (library) {
            std::map<std::string, int> count;
            for (const Dispatch::Target& x : targets) ++count[x.label];
            std::string most;
            for (const auto& [label, n] : count)
                if (most.empty() || n > count[most]) most = label;
            std::stable_partition(targets.begin(), targets.end(), [&](const Dispatch::Target& x) { return x.label != most; });
            for (size_t k = 0; k < targets.size(); ++k)
                for (size_t j = 0; j < k; ++j)
                    if (targets[j].label == targets[k].label) {
                        landing[k] = landing[j];
                        break;
                    }
        }
        for (size_t k = 0; k + 1 < targets.size(); ++k) {
            if (library && targets[k].label == targets.back().label) break;
            emitlocal("iload", d.block + 4, "");
            pushint(targets[k].id, "class " + dotted(classes[size_t(targets[k].id - OBJECTMARK - 1)].name));
            emit("if_icmpeq", d.label + "c" + std::to_string(landing[k]));
        }
        for (size_t k = targets.size(); k-- > 0;) {
            if (landing[k] != k) continue;
            placelabel(d.label + "c" + std::to_string(k));
            for (const Param& p : d.params) emitlocal(loadof(p.type), d.block + 8 + 4 * (p.slot - 1), "");
            emitlocal("iload", d.block, "the return address, past the caller's stop");
            emit("iconst_3");
            emit("iadd");
            emit("i2c", "", "(2 bytes)");
            emit("goto", targets[k].label, targets[k].note + ": entered as by a jsr");
        }
        if (d.other) {
            placelabel(d.label + "other");
            for (const Param& p : d.params) emitlocal(loadof(p.type), d.block + 8 + 4 * (p.slot - 1), "");
            emitlocal("iload", d.block, "the return address, past the caller's stop");
            emit("iconst_3");
            emit("iadd");
            emit("i2c", "", "(2 bytes)");
            emit("goto", d.other->label, std::string(d.other->name) + ": entered as by a jsr");
        }
        placelabel(d.label + "null");
        emitlocal("aload", d.block + 2, "back to the NullPointerException stop");
        emit("ret");
    }
    if (!castfailures.empty()) javaplacecastfailures(*this, objectword() + CLASSWORD);
    placingroutines = false;
}

std::string Translator::objectlines() const {
    std::string s;
    bool any = false;
    for (const ClassInfo& c : classes) any |= !c.fields.empty() || !c.statics.empty() || classes.size() > 1;
    if (!any) return s;
    s += "\n; The classes: an object is its class's number (a 4-byte header word), then its fields\n";
    for (const ClassInfo& c : classes) {
        s += "; " + std::to_string(c.id) + " " + dotted(c.name) + ": " + std::to_string(c.size) + " bytes";
        for (const FieldSlot& f : c.fields) s += ", " + quotable(f.name) + " at " + std::to_string(f.offset);
        for (const FieldSlot& f : c.statics) s += "; static " + quotable(f.name) + " at offset " + std::to_string(f.offset);
        s += "\n";
    }
    return s;
}

bool Translator::fromentrysource() const { return cf.sourcefile == classes[0].cf->sourcefile; }

void Translator::sourcefiles(DebugInfo& map) const {
    for (DebugInfo::Line& line : map.lines) {
        const DebugInfo::Method* method = map.methodat(line.code.first);
        if (!method) continue;
        std::string name = method->classname;
        for (char& c : name)
            if (c == '.') c = '/';
        const int c = classindex(name);
        if (c <= 0 || classes[size_t(c)].cf->sourcefile == classes[0].cf->sourcefile) continue;
        const std::string file = quotable(classes[size_t(c)].cf->sourcefile, 100);
        if (file.empty()) continue;
        int index = map.fileindex(file);
        if (index < 0) {
            map.files.push_back(file);
            index = int(map.files.size() - 1);
        }
        line.file = index;
    }
}

void Translator::mapclasses(DebugInfo& map) const {
    bool any = false;
    for (const ClassInfo& c : classes) any |= !c.fields.empty() || !c.statics.empty() || classes.size() > 1;
    if (!any) return;
    map.objectbase = LOCALBASE;
    for (const ClassInfo& c : classes) {
        DebugInfo::ClassLayout l;
        l.name = dotted(c.name);
        l.id = c.id;
        if (c.super >= 0) l.super = dotted(classes[size_t(c.super)].name);
        l.size = c.size;
        for (const FieldSlot& f : c.fields) l.fields.push_back({std::string(f.name), std::string(f.descriptor), f.offset});
        for (const FieldSlot& f : c.statics)
            l.statics.push_back({std::string(f.name), std::string(f.descriptor), LOCALBASE + f.offset});
        map.classes.push_back(std::move(l));
    }
}

// ---- Object's methods where a class does not override them

// The String constant of the name (dotted) and `suffix` of the class whose
// number the local at `word` holds, pushed; one of each class that may have
// objects (or of those `among`, by their index), the labels from l.
void pushclassname(Translator& t, int word, const std::string& l, const std::string& suffix, const std::vector<int>* among) {
    std::vector<int> ids;
    for (const Translator::ClassInfo& c : t.classes)
        if (c.instantiable && (!among || std::find(among->begin(), among->end(), int(&c - t.classes.data())) != among->end()))
            ids.push_back(c.id);
    for (size_t k = 0; k + 1 < ids.size(); ++k) {
        t.emitlocal("iload", word, "");
        t.pushint(ids[k], "");
        t.emit("if_icmpeq", l + "c" + std::to_string(k));
    }
    for (size_t k = ids.size(); k-- > 0;) {
        const std::string name = dotted(t.classes[size_t(ids[k] - OBJECTMARK - 1)].name) + suffix;
        t.placelabel(l + "c" + std::to_string(k));
        std::vector<uint16_t> units(name.begin(), name.end());
        t.pushstring(t.stringconstant(units), "\"" + name + "\"");
        if (k > 0) t.emit("goto", l + "name");
    }
    t.placelabel(l + "name");
}

void beginclasstext(Translator& t, int v, const std::string& l, const std::string& suffix, const std::vector<int>* among) {
    keepreturnaddress(t, v);
    t.emitlocal("istore", v + 4, "the object");
    t.callroutine(stringmaking('b'));
    t.emit("goto", l + "full", "the heap is full");
    t.emitlocal("iload", v + 4, "its class's number, in its header word");
    asreference(t, "");
    t.emit("iaload");
    t.emitlocal("istore", v + 8, "");
    pushclassname(t, v + 8, l, suffix, among);
}

namespace {

// A class's number: the String of its name.
void classnamebody(Translator& t, int v) {
    keepreturnaddress(t, v);
    t.emitlocal("istore", v + 4, "the class's number");
    pushclassname(t, v + 4, "Rclassname", "");
    t.emitlocal("aload", v + 2, "");
    t.emit("ret");
}

const Routine CLASSNAME{"a class's name", "Rclassname", 8, 8, classnamebody};

// toString(): the class's name, '@' and the hash (the reference) in hex
// digits, made in the heap; a full heap stops here as OutOfMemoryError.
void objecttextbody(Translator& t, int v) {
    const std::string l = "Robjecttext";
    auto making = [&](char which) {
        t.callroutine(stringmaking(which));
        if (which != 'f') t.emit("goto", l + "full", "the heap is full");
    };
    beginclasstext(t, v, l, "@");
    making('s');
    t.emit("sipush", "12", "the hash's hex digits, from the highest that is not 0");
    t.emitlocal("istore", v + 8, "");
    t.placelabel(l + "skip");
    t.emitlocal("iload", v + 4, "");
    t.emitlocal("iload", v + 8, "");
    t.emit("i2b");
    t.emit("ishr");
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "digit");
    t.emitlocal("iload", v + 8, "");
    t.emit("iconst_4");
    t.emit("isub");
    t.emitlocal("istore", v + 8, "");
    t.emit("goto", l + "skip");
    t.placelabel(l + "digit");
    t.emitlocal("iload", v + 4, "");
    t.emitlocal("iload", v + 8, "");
    t.emit("i2b");
    t.emit("ishr");
    t.emit("sipush", "15");
    t.emit("iand");
    t.emit("dup");
    t.emit("sipush", "10");
    t.emit("if_icmplt", l + "decimal");
    t.emit("sipush", "87", "a to f");
    t.emit("goto", l + "put");
    t.placelabel(l + "decimal");
    t.emit("sipush", "48", "0 to 9");
    t.placelabel(l + "put");
    t.emit("iadd");
    making('c');
    t.emitlocal("iload", v + 8, "");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "done");
    t.emitlocal("iload", v + 8, "");
    t.emit("iconst_4");
    t.emit("isub");
    t.emitlocal("istore", v + 8, "");
    t.emit("goto", l + "digit");
    t.placelabel(l + "done");
    making('f');
    t.emitlocal("aload", v + 2, "");
    t.emit("ret");
    Translator::Adding a(t, "the default toString's full heap", DebugInfo::AddedKind::check);
    t.emitstop(l + "full", Stop{"java.lang.OutOfMemoryError", std::string("Java heap space"), {}},
               "the heap is full: OutOfMemoryError");
}

// hashCode(): the reference itself, which no other object has.
void identityhashbody(Translator& t, int v) {
    t.emitlocal("astore", v, "the return address; the reference is the hash");
    t.emitlocal("aload", v, "");
    t.emit("ret");
}

// equals(Object): the same reference.
void identityequalsbody(Translator& t, int v) {
    t.emitlocal("astore", v, "the return address");
    t.emit("if_icmpeq", "Ridentityequalsyes", "the same object?");
    t.emit("iconst_0");
    t.emit("goto", "Ridentityequalsend");
    t.placelabel("Ridentityequalsyes");
    t.emit("iconst_1");
    t.placelabel("Ridentityequalsend");
    t.emitlocal("aload", v, "");
    t.emit("ret");
}

const Routine OBJECTTEXT{"Object.toString", "Robjecttext", 12, 48, objecttextbody};
const Routine IDENTITYHASH{"Object.hashCode", "Ridentityhash", 2, 8, identityhashbody};
const Routine IDENTITYEQUALS{"Object.equals", "Ridentityequals", 2, 12, identityequalsbody};

// Object's own method of that name and type, or null.
const Routine* objectmethod(std::string_view name, std::string_view type) {
    if (name == "toString" && type == "()Ljava/lang/String;") return &OBJECTTEXT;
    if (name == "hashCode" && type == "()I") return &IDENTITYHASH;
    if (name == "equals" && type == "(Ljava/lang/Object;)Z") return &IDENTITYEQUALS;
    return nullptr;
}

}  // namespace

const Routine& javaclassname() { return CLASSNAME; }

Translator::Dispatch* Translator::dispatchfor(std::string_view name, std::string_view type, bool evenempty, int only) {
    for (Dispatch& x : dispatches)
        if (x.name == name && x.type == type && x.only == only) return &x;
    Dispatch made;
    made.name = std::string(name);
    made.type = std::string(type);
    made.label = "D" + std::to_string(dispatches.size());
    made.only = only;
    const Routine* fallback = objectmethod(name, type);
    for (size_t k = 0; k < classes.size(); ++k) {
        if (!classes[k].instantiable) continue;
        if (only >= 0) {
            if (subclassof(int(k), plans[size_t(only)].cls))
                made.targets.push_back({classes[k].id, plans[size_t(only)].prefix + "entry",
                                        dotted(classes[size_t(plans[size_t(only)].cls)].name) + "." + quotable(name)});
            continue;
        }
        int where = -1;
        const Method* method = resolve(int(k), name, type, where);
        const int p = method ? planindex(where, method) : -1;
        // a method of the library's classes that the translation does not make (Double's text)
        if (method && !method->hascode && javalibraryclassname(classes[size_t(where)].name))
            refuse(emittingpc, dotted(classes[size_t(where)].name) + "." + std::string(name),
                   "calling it (on an object that may be a " + dotted(classes[size_t(where)].name) + ") is");
        if (p >= 0) {
            made.targets.push_back({classes[k].id, plans[size_t(p)].prefix + "entry",
                                    dotted(classes[size_t(where)].name) + "." + quotable(name)});
        } else if (!method && fallback) {
            made.targets.push_back({classes[k].id, fallback->label, fallback->name});
            if (std::find(defaults.begin(), defaults.end(), fallback) == defaults.end()) defaults.push_back(fallback);
        }
    }
    if (made.targets.empty() && !evenempty) return nullptr;
    std::vector<Param> params;
    // the arguments after the receiver, as a static method's would be numbered from slot 1
    std::string d(type);
    size_t close = d.find(')');
    for (size_t i = 1, slot = 1; i < close && close != std::string::npos;) {
        size_t start = i;
        while (i < close && d[i] == '[') ++i;
        if (i < close && d[i] == 'L') i = d.find(';', i);
        if (i >= close) break;
        ++i;
        char c = i - start > 1 ? 'L' : d[start];
        params.push_back({c, int(slot)});
        slot += c == 'J' || c == 'D' ? 2 : 1;
    }
    made.params = params;
    int slots = 1;
    for (const Param& p : made.params) slots = p.slot + (p.type == 'J' || p.type == 'D' ? 2 : 1);
    made.block = localsend;
    localsend += 8 + 4 * (slots - 1);
    routinestack = std::max(routinestack, 12);  // the stub's receiver copies and return address
    if (localsend > HEAPEND)
        fail("the dispatch of " + quotable(name) + " takes the locals area past " + std::to_string(HEAPEND) + " bytes");
    dispatches.push_back(std::move(made));
    return &dispatches.back();
}

void objecttext(Translator& t, const std::string& l) {
    Translator::Dispatch* d = t.dispatchfor("toString", "()Ljava/lang/String;");
    if (!d) {
        t.comment("no object of the program's classes: the value is a String (or null) already");
        return;
    }
    // an exception thrown by the toString() of a print or a concatenation is not followed
    if (t.exceptions)
        for (size_t k = 0; k < t.plans.size(); ++k)
            if (t.maythrow[k] && t.plans[k].m->name == "toString" && t.plans[k].m->descriptor == "()Ljava/lang/String;")
                t.refuse(t.emittingpc, "toString", "a toString() that may throw, called to print or concatenate an object, is");
    Translator::Adding a(t, "String.valueOf of an object: its toString()");
    t.emit("dup", "", "null stays null (printed as null)");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l);
    t.emit("dup", "", "a String is itself: its length word is below every class's number");
    asreference(t, "");
    t.emit("iaload");
    t.emit("sipush", std::to_string(OBJECTMARK));
    t.emit("if_icmplt", l);
    t.emit("jsr", d->label, "its toString(), on the object's class");
    {
        Translator::Adding s(t, "the call's stop", DebugInfo::AddedKind::check);
        t.emitstop(l + "null", Stop{"java.lang.NullPointerException", std::nullopt, {}}, "(not reached: the object is not null)");
    }
    t.placelabel(l);
}

// ---- the lowering functions

void lowernew(Translator& t, const JavaInstruction& ins) {
    if (lowernewstring(t, ins)) return;
    std::string_view cls = t.cf.classname(t.u2(ins.pc + 1));
    const int c = t.classindex(cls);
    if (c < 0 || !t.classes[size_t(c)].instantiable) return refusereference(t, ins);
    const Translator::ClassInfo& k = t.classes[size_t(c)];
    initializeforuse(t, c);
    t.heappointer();
    const std::string l = t.label(ins.pc);
    Translator::Adding a(t, "the new object's bytes at the heap pointer");
    // An object without reference fields is not looked into by the collector.
    const bool references = std::any_of(k.fields.begin(), k.fields.end(), [](const Translator::FieldSlot& f) {
        return !f.descriptor.empty() && (f.descriptor[0] == 'L' || f.descriptor[0] == '[');
    });
    t.allocate(l, k.size, references, l + "full", "new " + dotted(cls) + ": " + std::to_string(k.size) + " bytes at the heap pointer");
    t.emit("dup", "", "its header word: the class's number");
    asreference(t, "");
    t.pushint(k.id, "class " + dotted(cls));
    t.emit("iastore");
    t.emit("goto", l + "made");
    {
        // the allocator has taken what it was given: the stack is the method's
        Translator::Adding s(t, "the new object's stop", DebugInfo::AddedKind::check);
        t.throwinstead(l + "full", Stop{"java.lang.OutOfMemoryError", std::string("Java heap space"), {}},
                       "no room left in the heap: OutOfMemoryError", t.stackdepth(ins.pc, 0));
    }
    t.placelabel(l + "made");
}

void lowerfield(Translator& t, const JavaInstruction& ins) {
    std::string_view owner, name, type;
    if (!t.cf.member(t.u2(ins.pc + 1), owner, name, type)) t.malformed(ins.pc, std::string(ins.name) + " of something that is no field");
    const int c = t.classindex(owner);
    const Translator::FieldSlot* f = c >= 0 ? instancefield(t, c, name) : nullptr;
    if (!f) return refusefield(t, ins);
    const bool get = ins.op == J_GETFIELD, wide = wideof(type);
    const std::string shown = std::string(ins.name) + " " + dotted(owner) + "." + quotable(name);
    const int aside = t.objectword() + ASIDE;
    if (!get) {
        Translator::Adding a(t, "the value set aside");
        t.emitlocal(wide ? "lstore" : "istore", aside, shown + ": the value aside");
    }
    nullcheck(t, ins, get ? 0 : (wide ? 2 : 1),
              std::string(get ? "Cannot read field \"" : "Cannot assign field \"") + quotable(name) + "\"", shown);
    Translator::Adding a(t, "the field's place: the reference + its offset");
    t.pushint(f->offset, shown + " at offset " + std::to_string(f->offset));
    t.emit("iadd");
    asreference(t, "narrowed to the 2-byte reference the machine takes");
    if (get) {
        t.emit(wide ? "laload" : "iaload", "", "the field");
    } else {
        t.emitlocal(wide ? "lload" : "iload", aside, "");
        t.emit(wide ? "lastore" : "iastore", "", "into the field");
    }
}

void lowerstaticfield(Translator& t, const JavaInstruction& ins) {
    std::string_view owner, name, type;
    if (!t.cf.member(t.u2(ins.pc + 1), owner, name, type)) t.malformed(ins.pc, std::string(ins.name) + " of something that is no field");
    const int c = t.classindex(owner);
    int where = -1;
    const Translator::FieldSlot* f = c >= 0 ? staticfield(t, c, name, where) : nullptr;
    if (!f) return refusefield(t, ins);
    initializeforuse(t, where);
    const bool get = ins.op == J_GETSTATIC, wide = wideof(type);
    t.emitlocal(get ? (wide ? "lload" : "iload") : (wide ? "lstore" : "istore"), f->offset,
                std::string(ins.name) + " " + dotted(t.classes[size_t(where)].name) + "." + quotable(name));
}

void lowerinvokespecial(Translator& t, const JavaInstruction& ins) {
    std::string_view owner, name, type;
    if (!t.cf.member(t.u2(ins.pc + 1), owner, name, type)) t.malformed(ins.pc, "invokespecial of something that is no method");
    if (owner == "java/lang/Object" && name == "<init>" && type == "()V") {
        Translator::Adding a(t, "Object's constructor, which does nothing");
        t.emit("pop2", "", "invokespecial Object.<init>: nothing to do (the reference dropped)");
        return;
    }
    if (lowerstringconstructor(t, ins, owner, name, type)) return;
    const int c = t.classindex(owner);
    int where = -1;
    const Method* method = c >= 0 ? t.resolve(c, name, type, where) : nullptr;
    const int p = method ? t.planindex(where, method) : -1;
    if (p < 0) return refusecall(t, ins);
    t.emit("jsr", t.plans[size_t(p)].prefix + "entry", "invokespecial " + methodtext(t.classes[size_t(where)].name, name, type));
}

void lowerinvokeinterface(Translator& t, const JavaInstruction& ins) {
    std::string_view owner, name, type;
    if (!t.cf.member(t.u2(ins.pc + 1), owner, name, type)) t.malformed(ins.pc, "invokeinterface of something that is no method");
    if (!lowerprogramcall(t, ins, owner, name, type)) refusecall(t, ins);
}

bool lowerprogramcall(Translator& t, const JavaInstruction& ins, std::string_view owner, std::string_view name,
                      std::string_view type) {
    // javac's null check of an inner class's outer object (m.new Inner()):
    // a NullPointerException without a message, as Objects' own
    if (ins.op == JAVA_INVOKESTATIC && owner == "java/util/Objects" && name == "requireNonNull" &&
        type == "(Ljava/lang/Object;)Ljava/lang/Object;") {
        Translator::Adding a(t, "Objects.requireNonNull", DebugInfo::AddedKind::check);
        const std::string l = t.label(ins.pc);
        t.emit("dup", "", "Objects.requireNonNull: null?");
        t.emit("iconst_0");
        t.emit("if_icmpne", l + "object");
        t.throwinstead(l + "null", Stop{"java.lang.NullPointerException", std::nullopt, {}}, "null: NullPointerException",
                       t.stackdepth(ins.pc, 0));
        t.placelabel(l + "object");
        return true;
    }
    if (ins.op == JAVA_INVOKESTATIC && lowerthrowabletext(t, owner, name)) return true;
    if (lowerlibrarynative(t, ins, owner, name, type)) return true;
    if (ins.op == JAVA_INVOKESTATIC && isvalueof(owner, name, type)) {
        if (javaplainarray(t, ins.pc, 0))
            t.refuse(ins.pc, std::string(ins.name) + " " + quotable(owner) + "." + quotable(name) + quotable(type),
                     "the text of an array (concatenating or printing one) is");
        objecttext(t, t.label(ins.pc) + "text");
        return true;
    }
    const int c = t.classindex(owner);
    // Object's own methods on a reference that may be a String: String's
    // for a String, the class's method (or Object's) for an object
    const Routine* forstring = nullptr;
    if (c < 0 && owner == "java/lang/Object" && objectmethod(name, type)) {
        forstring = name == "toString" ? &IDENTITYHASH : &stringmaking(name == "equals" ? 'e' : 'h');
    } else if (c < 0) {
        return false;
    }
    if (c >= 0 && owner == "java/lang/Comparable" && name == "compareTo" && type == "(Ljava/lang/Object;)I")
        forstring = javastringcompare();  // a String compared by a sort of the library's
    int where = -1;
    if (ins.op == JAVA_INVOKESTATIC) {
        const Method* method = t.resolve(c, name, type, where);
        const int p = method && (method->access & ACC_STATIC) ? t.planindex(where, method) : -1;
        if (p < 0) return false;
        initializeforuse(t, where);
        t.emit("jsr", t.plans[size_t(p)].prefix + "entry",
               std::string(ins.name) + " " + (c == t.plans[size_t(t.current)].cls ? "" : quotable(owner) + ".") +
                   quotable(name) + quotable(type));
        return true;
    }
    // A dispatch stub for the name and type: the method of every class of
    // the program that may receive it.
    // (a class of the program that no object can be: only null reaches the call)
    // a method of java's exception classes that the translation's own do not have
    if (c >= 0 && t.subclassof(c, t.classindex("java/lang/Throwable")) && !objectmethod(name, type))
        if (int w = -1; !t.resolve(c, name, type, w)) return false;
    // a method of the translation's library classes that they do not have
    if (c >= 0 && javalibraryclassname(owner) && !objectmethod(name, type) && !declares(t, c, name, type)) return false;
    int only = -1;
    if (c >= 0)
        if (const Method* method = t.resolve(c, name, type, where); method && (method->access & ACC_PRIVATE))
            only = t.planindex(where, method);
    Translator::Dispatch* d = t.dispatchfor(name, type, c >= 0, only);
    if (!d) return false;
    if (forstring && !d->other) {
        d->other = forstring;
        if (std::find(t.defaults.begin(), t.defaults.end(), forstring) == t.defaults.end()) t.defaults.push_back(forstring);
    }
    int depth = 0;
    for (const Param& p : d->params) depth += p.type == 'J' || p.type == 'D' ? 2 : 1;
    t.emit("jsr", d->label, std::string(ins.name) + " " + methodtext(owner, name, type) + ": on the object's class");
    Translator::Adding a(t, "the call's stop", DebugInfo::AddedKind::check);
    // the stub comes back here with the arguments taken and the receiver (null) left
    Stop stop{"java.lang.NullPointerException", javanullmessage(t, ins.pc, depth, "Cannot invoke \"" + methodtext(owner, name, type) + "\""), {}};
    if (javanotnull(t, ins.pc, depth))
        t.emitstop(t.label(ins.pc) + "null", std::move(stop), "(not reached: the object is never null)");
    else
        t.throwinstead(t.label(ins.pc) + "null", std::move(stop), "the object is null: NullPointerException",
                       t.stackdepth(ins.pc, 4 * depth));
    return true;
}

// The class numbers of the objects that are a T: every class of the program at or below it.
namespace {
std::vector<int> instancesof(const Translator& t, int c) {
    std::vector<int> ids;
    for (size_t k = 0; k < t.classes.size(); ++k)
        if (t.classes[k].instantiable && t.subclassof(int(k), c)) ids.push_back(t.classes[k].id);
    return ids;
}
}  // namespace

void lowerinstanceof(Translator& t, const JavaInstruction& ins) {
    std::string_view cls = t.cf.classname(t.u2(ins.pc + 1));
    const int c = t.classindex(cls);
    if (c < 0) return refusereference(t, ins);
    const std::string l = t.label(ins.pc);
    const int word = t.objectword() + CLASSWORD;
    Translator::Adding a(t, "instanceof as a compare of the class's number");
    t.emit("dup", "", "instanceof " + dotted(cls) + ": null is no instance (the 0 is the result)");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "is");
    asreference(t, "the class's number, in the header word");
    t.emit("iaload");
    t.emitlocal("istore", word, "");
    for (int id : instancesof(t, c)) {
        t.emitlocal("iload", word, "");
        t.pushint(id, dotted(t.classes[size_t(id - OBJECTMARK - 1)].name));
        t.emit("if_icmpeq", l + "yes");
    }
    t.emit("iconst_0", "", "no");
    t.emit("goto", l + "is");
    t.placelabel(l + "yes");
    t.emit("iconst_1", "", "yes");
    t.placelabel(l + "is");
}

namespace {
// Whether the class of number id is one of java's (a library exception class).
bool libraryclass(const Translator& t, int id) {
    const Translator::ClassInfo& k = t.classes[size_t(id - OBJECTMARK - 1)];
    return k.cf->sourcefile.empty() && javalibraryexceptionname(k.name);
}

// java's message of a cast of an object of class id to cls.
std::string castmessage(const Translator& t, int id, std::string_view cls) {
    const std::string from = dotted(t.classes[size_t(id - OBJECTMARK - 1)].name), to = dotted(cls);
    if (libraryclass(t, id))
        return "class " + from + " cannot be cast to class " + to + " (" + from + " is in module java.base of loader 'bootstrap'; " + to +
               " is in unnamed module of loader 'app')";
    return "class " + from + " cannot be cast to class " + to + " (" + from + " and " + to + " are in unnamed module of loader 'app')";
}
}  // namespace

void lowercheckcast(Translator& t, const JavaInstruction& ins) {
    if (lowerstringcast(t, ins)) return;
    std::string_view cls = t.cf.classname(t.u2(ins.pc + 1));
    const int c = t.classindex(cls);
    if (c < 0) return refusereference(t, ins);
    const std::string l = t.label(ins.pc);
    const int word = t.objectword() + CLASSWORD;
    std::vector<int> ok = instancesof(t, c), bad;
    for (const Translator::ClassInfo& k : t.classes)
        if (k.instantiable && std::find(ok.begin(), ok.end(), k.id) == ok.end()) bad.push_back(k.id);
    if (bad.empty()) {
        t.comment("checkcast " + dotted(cls) + ": every object of the program is one");
        return;
    }
    if (javasharedcast(t, ins, c, ok, word)) return;
    Translator::Adding a(t, "checkcast as a compare of the class's number", DebugInfo::AddedKind::check);
    t.emit("dup", "", "checkcast " + dotted(cls) + ": null passes");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "cast");
    t.emit("dup");
    asreference(t, "the class's number, in the header word");
    t.emit("iaload");
    t.emitlocal("istore", word, "");
    for (int id : ok) {
        t.emitlocal("iload", word, "");
        t.pushint(id, dotted(t.classes[size_t(id - OBJECTMARK - 1)].name));
        t.emit("if_icmpeq", l + "cast");
    }
    if (t.catchable("java/lang/ClassCastException") && t.mightcatch(ins.pc, "java/lang/ClassCastException")) {
        // thrown: one throw for the program's classes and one for java's,
        // the message made of the object's class's name
        const std::string to = dotted(cls);
        bool library = false;
        for (int id : bad) {
            if (!libraryclass(t, id)) continue;
            t.emitlocal("iload", word, "");
            t.pushint(id, dotted(t.classes[size_t(id - OBJECTMARK - 1)].name));
            t.emit("if_icmpeq", l + "badlibrary");
            library = true;
        }
        const std::vector<int> values = {LOCALBASE + word, LOCALBASE + word};
        t.throwinstead(l + "bad", Stop{"java.lang.ClassCastException", "class %n cannot be cast to class " + to + " (%n and " + to + " are in unnamed module of loader 'app')", values},
                       "not a " + to + ": ClassCastException", t.stackdepth(ins.pc, 0));
        if (library)
            t.throwinstead(l + "badlibrary", Stop{"java.lang.ClassCastException", "class %n cannot be cast to class " + to + " (%n is in module java.base of loader 'bootstrap'; " + to + " is in unnamed module of loader 'app')", values},
                           "not a " + to + ": ClassCastException", t.stackdepth(ins.pc, 0));
        t.placelabel(l + "cast");
        return;
    }
    for (int id : bad) {
        t.emitlocal("iload", word, "");
        t.pushint(id, dotted(t.classes[size_t(id - OBJECTMARK - 1)].name));
        t.emit("if_icmpeq", l + "bad" + std::to_string(id));
    }
    t.emit("goto", l + "cast");
    for (int id : bad) {
        const std::string from = dotted(t.classes[size_t(id - OBJECTMARK - 1)].name), to = dotted(cls);
        t.emitstop(l + "bad" + std::to_string(id), Stop{"java.lang.ClassCastException", castmessage(t, id, cls), {}},
                   "not a " + to + ": ClassCastException");
    }
    t.placelabel(l + "cast");
}

}  // namespace javatranslation
