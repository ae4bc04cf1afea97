// Exceptions in the Java translation: try/catch/finally as javac writes them
// (the method's exception table), athrow, the library's exception classes
// as classes of the translation's own (class files made here, read as any
// class of the program is), an exception that leaves a method going back to
// its caller's handler, and the translation's own stops (a division by zero,
// a null, a cast, an index, the Scanner's, a full heap, a deep recursion)
// thrown where a handler may catch them. docs/java-exceptions.md has the
// design and its costs.
//
// The exception in flight is a word of the translation's own (X): a throw
// stores the reference there, searches the handlers that cover its Java
// instruction (in the table's order, comparing the object's class number with
// the classes each catches), and either drops the method's operands and
// enters the handler with the reference pushed (X back to 0), or returns to
// the caller as a void return does (a recursive method's frame put back)
// with X still set; every call of a method that may throw checks X after it
// and searches from the call's instruction. A counter (K) holds how many
// active calls a handler covers: at 0 no caller can catch, so an exception
// that no handler of its method takes stops the program where it is, with
// every `at` line, as the translation's other stops do.
#include <algorithm>
#include <map>

#include "javalowering.h"
#include "jvm.h"

using namespace classfile;

namespace javatranslation {

namespace {

// The translation's own words, from Translator::exceptionwords.
constexpr int XWORD = 0, HEADERWORD = 4, MESSAGEWORD = 8, KWORD = 12;
// The objects of StackOverflowError and OutOfMemoryError, made where they
// are thrown: a header and the message, 8 bytes each, kept here because the
// heap may be full (java keeps its own ready too).
constexpr int SEARCHBACK = 16, VMERRORS = 20, EXCEPTIONWORDS = 36;
const char* const VMERRORCLASSES[] = {"java/lang/StackOverflowError", "java/lang/OutOfMemoryError"};
constexpr int MESSAGEFIELD = 4;  // Throwable's detailMessage, its first field
constexpr int OBJECTMARK = 0x4000;
constexpr int HEAPEND = POOLBASE - LOCALBASE;

const char* const THROWABLE = "java/lang/Throwable";
const char* const TEXTMETHOD = "jvmstep$text";  // Throwable.toString's text, the routine below

struct LibraryException {
    const char* name;
    const char* super;
};
// java's hierarchy, for the exception classes a course meets.
const LibraryException LIBRARY[] = {
    {"java/lang/Throwable", "java/lang/Object"},
    {"java/lang/Exception", "java/lang/Throwable"},
    {"java/lang/Error", "java/lang/Throwable"},
    {"java/lang/RuntimeException", "java/lang/Exception"},
    {"java/lang/IllegalArgumentException", "java/lang/RuntimeException"},
    {"java/lang/IllegalStateException", "java/lang/RuntimeException"},
    {"java/lang/ArithmeticException", "java/lang/RuntimeException"},
    {"java/lang/NullPointerException", "java/lang/RuntimeException"},
    {"java/lang/ClassCastException", "java/lang/RuntimeException"},
    {"java/lang/NegativeArraySizeException", "java/lang/RuntimeException"},
    {"java/lang/IndexOutOfBoundsException", "java/lang/RuntimeException"},
    {"java/lang/ArrayIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException"},
    {"java/lang/StringIndexOutOfBoundsException", "java/lang/IndexOutOfBoundsException"},
    {"java/lang/UnsupportedOperationException", "java/lang/RuntimeException"},
    {"java/lang/NumberFormatException", "java/lang/IllegalArgumentException"},
    {"java/util/NoSuchElementException", "java/lang/RuntimeException"},
    {"java/util/InputMismatchException", "java/util/NoSuchElementException"},
    {"java/lang/InterruptedException", "java/lang/Exception"},
    {"java/lang/CloneNotSupportedException", "java/lang/Exception"},
    {"java/io/IOException", "java/lang/Exception"},
    {"java/lang/VirtualMachineError", "java/lang/Error"},
    {"java/lang/StackOverflowError", "java/lang/VirtualMachineError"},
    {"java/lang/OutOfMemoryError", "java/lang/VirtualMachineError"},
};

const LibraryException* library(std::string_view name) {
    for (const LibraryException& e : LIBRARY)
        if (name == e.name) return &e;
    return nullptr;
}

std::string dotted(std::string_view name) {
    std::string s(name);
    std::replace(s.begin(), s.end(), '/', '.');
    return s;
}

// ---- a class file of the translation's own

class ClassWriter {
public:
    std::string bytes;
    int utf8(const std::string& s) {
        auto key = "u" + s;
        if (auto f = index.find(key); f != index.end()) return f->second;
        std::string e = "\x01";
        put2(e, int(s.size()));
        return add(key, e + s);
    }
    int classref(const std::string& name) {
        std::string e = "\x07";
        put2(e, utf8(name));
        return add("c" + name, e);
    }
    int member(char tag, const std::string& owner, const std::string& name, const std::string& type) {
        std::string nt = "\x0c";
        put2(nt, utf8(name));
        put2(nt, utf8(type));
        int n = add("n" + name + " " + type, nt);
        std::string e(1, tag);
        put2(e, classref(owner));
        put2(e, n);
        return add(std::string(1, char('0' + tag)) + owner + "." + name + type, e);
    }
    struct MethodCode {
        std::string name, type;
        int maxstack, maxlocals;
        std::string code;
    };
    std::string finish(const std::string& self, const std::string& super, bool field, const std::vector<MethodCode>& methods) {
        const int thisindex = classref(self), superindex = classref(super);
        const int fieldname = utf8("detailMessage"), fieldtype = utf8("Ljava/lang/String;");
        const int codename = utf8("Code");
        std::vector<int> names, types;
        for (const MethodCode& m : methods) {
            names.push_back(utf8(m.name));
            types.push_back(utf8(m.type));
        }
        std::string s = "\xca\xfe\xba\xbe";
        put2(s, 0);
        put2(s, 61);
        put2(s, count + 1);
        s += pool;
        put2(s, 0x21);
        put2(s, thisindex);
        put2(s, superindex);
        put2(s, 0);
        put2(s, field ? 1 : 0);
        if (field) {
            put2(s, 0x02);
            put2(s, fieldname);
            put2(s, fieldtype);
            put2(s, 0);
        }
        put2(s, int(methods.size()));
        for (size_t i = 0; i < methods.size(); ++i) {
            const MethodCode& m = methods[i];
            put2(s, 0x01);
            put2(s, names[i]);
            put2(s, types[i]);
            put2(s, 1);
            put2(s, codename);
            put4(s, 12 + int(m.code.size()));
            put2(s, m.maxstack);
            put2(s, m.maxlocals);
            put4(s, int(m.code.size()));
            s += m.code;
            put2(s, 0);
            put2(s, 0);
        }
        put2(s, 0);
        return s;
    }
    static void put2(std::string& s, int v) {
        s += char(v >> 8 & 0xFF);
        s += char(v & 0xFF);
    }
    static void put4(std::string& s, int v) {
        put2(s, v >> 16 & 0xFFFF);
        put2(s, v & 0xFFFF);
    }

private:
    std::map<std::string, int> index;
    std::string pool;
    int count = 0;
    int add(const std::string& key, const std::string& entry) {
        if (auto f = index.find(key); f != index.end()) return f->second;
        pool += entry;
        index[key] = ++count;
        return count;
    }
};

std::string code(std::initializer_list<int> ops) {
    std::string s;
    for (int op : ops) s += char(op & 0xFF);
    return s;
}

// The library exception class `e`: its two constructors, and for Throwable
// the message field, getMessage() and toString().
std::string libraryclassfile(const LibraryException& e) {
    ClassWriter w;
    std::vector<ClassWriter::MethodCode> methods;
    const bool root = std::string_view(e.name) == THROWABLE;
    const int superinit = w.member(10, e.super, "<init>", "()V");
    if (root) {
        const int field = w.member(9, e.name, "detailMessage", "Ljava/lang/String;");
        const int text = w.member(10, e.name, TEXTMETHOD, "(Ljava/lang/Throwable;)Ljava/lang/String;");
        auto hi = [](int v) { return v >> 8; };
        methods.push_back({"<init>", "()V", 1, 1, code({0x2A, 0xB7, hi(superinit), superinit, 0xB1})});
        methods.push_back({"<init>", "(Ljava/lang/String;)V", 2, 2,
                           code({0x2A, 0xB7, hi(superinit), superinit, 0x2A, 0x2B, 0xB5, hi(field), field, 0xB1})});
        methods.push_back({"getMessage", "()Ljava/lang/String;", 1, 1, code({0x2A, 0xB4, hi(field), field, 0xB0})});
        methods.push_back({"toString", "()Ljava/lang/String;", 1, 1, code({0x2A, 0xB8, hi(text), text, 0xB0})});
    } else {
        const int superstring = w.member(10, e.super, "<init>", "(Ljava/lang/String;)V");
        methods.push_back({"<init>", "()V", 1, 1, code({0x2A, 0xB7, superinit >> 8, superinit, 0xB1})});
        methods.push_back({"<init>", "(Ljava/lang/String;)V", 2, 2,
                           code({0x2A, 0x2B, 0xB7, superstring >> 8, superstring, 0xB1})});
    }
    return w.finish(e.name, e.super, root, methods);
}

}  // namespace

bool javalibraryexception(const std::string& name, std::string& bytes) {
    const LibraryException* e = library(name);
    if (!e) return false;
    bytes = libraryclassfile(*e);
    return true;
}

bool javalibraryexceptionname(std::string_view name) { return library(name) != nullptr; }

// The classes of the exceptions the translation's own checks raise.
const std::vector<const char*>& javaraisedexceptions() {
    static const std::vector<const char*> raised = {
        "java/lang/ArithmeticException",      "java/lang/ArrayIndexOutOfBoundsException", "java/lang/NullPointerException",
        "java/lang/ClassCastException",       "java/lang/NegativeArraySizeException",     "java/lang/StringIndexOutOfBoundsException",
        "java/lang/IllegalStateException",    "java/util/NoSuchElementException",         "java/util/InputMismatchException",
        "java/lang/StackOverflowError",       "java/lang/OutOfMemoryError"};
    return raised;
}

namespace {

// The bytes a value of the descriptor takes, as Java slots (4 each).
int slotsof(char c) { return c == 'J' || c == 'D' ? 2 : c == 'V' ? 0 : 1; }

// A method descriptor's parameter slots and result slots; false when malformed.
bool descriptorslots(std::string_view type, int& params, int& result) {
    params = 0;
    size_t i = 1;
    if (type.empty() || type[0] != '(') return false;
    for (; i < type.size() && type[i] != ')'; ++i) {
        params += slotsof(type[i]);
        while (i < type.size() && type[i] == '[') ++i;
        if (i < type.size() && type[i] == 'L') i = type.find(';', i);
        if (i >= type.size()) return false;
    }
    if (i + 1 >= type.size()) return false;
    result = slotsof(type[i + 1]);
    return true;
}

}  // namespace

// ---- planning

int Translator::exceptionword(int which) {
    if (exceptionwords < 0) {
        exceptionwords = localsend;
        localsend += EXCEPTIONWORDS;
        if (localsend > HEAPEND)
            fail("the translation's own words take the locals area past " + std::to_string(HEAPEND) + " bytes");
    }
    return exceptionwords + which;
}

// The classes whose objects are Throwables, in the order of the uncaught stops.
std::vector<int> Translator::throwables() const {
    std::vector<int> k;
    const int root = classindex(THROWABLE);
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i].instantiable && subclassof(int(i), root) && i < thrown.size() && thrown[i]) k.push_back(int(i));
    return k;
}

// Which methods may throw: those with an athrow, or a division when a
// handler may catch ArithmeticException, and every method that calls one.
void Translator::planexceptions(const std::vector<std::vector<int>>& callees) {
    if (!exceptions) return;
    const int arithmetic = classindex("java/lang/ArithmeticException");
    for (size_t i = 0; i < plans.size() && arithmetic >= 0; ++i)
        for (const Handler& h : plans[i].m->handlers) {
            if (h.catchtype == 0) catchesdivision = true;
            else {
                const int c = classindex(classes[size_t(plans[i].cls)].cf->classname(h.catchtype));
                if (c >= 0 && subclassof(arithmetic, c)) catchesdivision = true;
            }
        }
    const bool elements = catchable("java/lang/ArrayIndexOutOfBoundsException") || catchable("java/lang/NullPointerException");
    // the classes whose objects the program may make: what the searches compare
    thrown.assign(classes.size(), false);
    auto made = [&](std::string_view name) {
        if (int c = classindex(name); c >= 0) thrown[size_t(c)] = true;
    };
    if (catchesdivision) made("java/lang/ArithmeticException");
    if (catchable("java/lang/ArrayIndexOutOfBoundsException")) made("java/lang/ArrayIndexOutOfBoundsException");
    if (catchable("java/lang/NullPointerException")) made("java/lang/NullPointerException");
    // the library's calls that may throw what a handler catches
    auto librarythrows = [&](int pc) {
        const int op = code[size_t(pc)];
        std::string_view owner, name, type;
        if ((op != 0xB6 && op != 0xB7 && op != 0xB8) || !cf.member(u2(pc + 1), owner, name, type)) return false;
        bool any = false;
        for (const char* c : javalibrarythrows(owner, name, type))
            if (catchable(c)) {
                made(c);
                any = true;
            }
        return any;
    };
    made("java/lang/OutOfMemoryError");  // what a throw makes when the heap has no room for its exception
    maythrow.assign(plans.size(), false);
    // a check of the translation's own whose exception a handler may catch
    auto raises = [&](size_t i, std::string_view cls) {
        if (!catchable(cls)) return;
        made(cls);
        maythrow[i] = true;
    };
    for (size_t i = 0; i < plans.size(); ++i) {
        select(int(i));
        decode();
        for (int pc = 0; pc < int(code.size()); pc += length[size_t(pc)]) {
            const int op = code[size_t(pc)];
            std::string_view owner, name, type;
            if (op == 0xBB) made(cf.classname(u2(pc + 1)));
            if (librarythrows(pc)) maythrow[i] = true;
            if (op == 0xBF || (catchesdivision && (op == JAVA_IDIV || op == JAVA_IREM || op == JAVA_LDIV || op == JAVA_LREM)) ||
                (elements && ((op >= 0x2E && op <= 0x35) || (op >= 0x4F && op <= 0x56))))
                maythrow[i] = true;
            if (op == 0xB4 || op == 0xB5 || op == JAVA_ARRAYLENGTH) {
                const int below = op == 0xB5 && cf.member(u2(pc + 1), owner, name, type) ? slotsof(type[0]) : 0;
                if (!javanotnull(*this, pc, below)) raises(i, "java/lang/NullPointerException");
            }
            else if (op == 0xC0) raises(i, "java/lang/ClassCastException");
            else if (op == JAVA_NEWARRAY || op == 0xBD || op == JAVA_MULTIANEWARRAY) {
                raises(i, "java/lang/NegativeArraySizeException");
                raises(i, "java/lang/OutOfMemoryError");
            } else if (op == 0xBB && cf.classname(u2(pc + 1)) != "java/util/Scanner") {
                raises(i, "java/lang/OutOfMemoryError");
            } else if ((op == 0xB6 || op == 0xB9) && cf.member(u2(pc + 1), owner, name, type)) {
                if (owner == "java/util/Scanner") {
                    for (const char* c : {"java/util/NoSuchElementException", "java/util/InputMismatchException",
                                          "java/lang/IllegalStateException", "java/lang/OutOfMemoryError"})
                        raises(i, c);
                } else {
                    int params = 0, result = 0;
                    if (!descriptorslots(type, params, result) || !javanotnull(*this, pc, params))
                        raises(i, "java/lang/NullPointerException");
                    if (owner == "java/lang/String" && name == "charAt") raises(i, "java/lang/StringIndexOutOfBoundsException");
                }
            }
        }
    }
    // a recursive call past the depth guard
    for (size_t i = 0; i < plans.size(); ++i)
        if (plans[i].recursive) raises(i, "java/lang/StackOverflowError");
    // java's exception classes that no code makes objects of: no object is
    // one, so no dispatch, cast or instanceof needs to know them
    for (size_t k = 0; k < classes.size(); ++k)
        if (!thrown[k] && classes[k].cf->sourcefile.empty() && javalibraryexceptionname(classes[k].name)) classes[k].instantiable = false;
    for (bool changed = true; changed;) {
        changed = false;
        for (size_t i = 0; i < plans.size(); ++i)
            if (!maythrow[i])
                for (int c : callees[i])
                    if (maythrow[size_t(c)]) {
                        maythrow[i] = true;
                        changed = true;
                        break;
                    }
    }
}

bool javanotnull(const Translator& t, int pc, int depth) {
    const int p = javapusher(t, pc, depth);
    if (p < 0) return false;
    const int op = t.code[size_t(p)];
    if (op == 0xBB) return true;  // a new object
    if (op != JAVA_ALOAD_0 || (t.m->access & ACC_STATIC)) return false;
    // `this`, unless the method stores into slot 0
    for (int at = 0; at < int(t.code.size()); at += std::max(t.length[size_t(at)], 1))
        if (t.code[size_t(at)] == JAVA_ASTORE_0 || (t.code[size_t(at)] == JAVA_ASTORE && at + 1 < int(t.code.size()) && t.code[size_t(at) + 1] == 0) ||
            (t.code[size_t(at)] == 0xC4 && at + 3 < int(t.code.size()) && t.code[size_t(at) + 1] == JAVA_ASTORE && t.u2(at + 2) == 0))
            return false;
    return true;
}

// ---- the operand stack at each instruction, in this machine's bytes

// What each instruction finds on the stack: a slot is 4 bytes, but the
// getstatic of System.out pushes nothing here (the print it belongs to
// prints). A dataflow from the start and from each handler (the exception
// alone on the stack); stackbytes and belowbytes are -1 where it says
// nothing (code no path reaches).
void Translator::exceptionstack() {
    const int n = int(code.size());
    stackbytes.assign(size_t(n), -1);
    belowbytes.assign(size_t(n), -1);
    std::vector<std::vector<int8_t>> state(static_cast<size_t>(n));
    std::vector<bool> seen(static_cast<size_t>(n), false);
    std::vector<int> work;
    auto reach = [&](int pc, const std::vector<int8_t>& s) {
        if (pc < 0 || pc >= n || length[size_t(pc)] == 0 || seen[size_t(pc)]) return;
        seen[size_t(pc)] = true;
        state[size_t(pc)] = s;
        work.push_back(pc);
    };
    reach(0, {});
    for (const Handler& h : m->handlers) reach(h.handlerpc, {4});
    while (!work.empty()) {
        const int pc = work.back();
        work.pop_back();
        std::vector<int8_t> s = state[size_t(pc)];
        int bytes = 0;
        for (int8_t b : s) bytes += b;
        stackbytes[size_t(pc)] = bytes;
        int op = code[size_t(pc)];
        const int at = pc;
        int index = op == 0xC4 ? 2 : 1;  // a wide instruction's index
        if (op == 0xC4) op = code[size_t(pc) + 1];
        bool ok = true;
        auto pop = [&](int k) {
            if (int(s.size()) < k) {
                ok = false;
                return;
            }
            s.resize(s.size() - size_t(k));
        };
        auto push = [&](int k) {
            for (int i = 0; i < k; ++i) s.push_back(4);
        };
        std::string_view owner, name, type;
        int params = 0, result = 0;
        static const char widths[] = {1, 2, 1, 2, 1};  // i l f d a
        bool ends = false;
        std::vector<int> next;
        if (op <= 0x08 || op == 0x0B || op == 0x0C || op == 0x0D || op == 0x10 || op == 0x11 || op == 0x12 || op == 0x13)
            push(1);
        else if (op == 0x09 || op == 0x0A || op == 0x0E || op == 0x0F || op == 0x14) push(2);
        else if (op >= 0x15 && op <= 0x19) push(widths[op - 0x15]);
        else if (op >= 0x1A && op <= 0x2D) push(widths[(op - 0x1A) / 4]);
        else if (op >= 0x2E && op <= 0x35) pop(2), push(op == 0x2F || op == 0x31 ? 2 : 1);
        else if (op >= 0x36 && op <= 0x3A) pop(widths[op - 0x36]);
        else if (op >= 0x3B && op <= 0x4E) pop(widths[(op - 0x3B) / 4]);
        else if (op >= 0x4F && op <= 0x56) pop(op == 0x50 || op == 0x52 ? 4 : 3);
        else if (op == 0x57) pop(1);
        else if (op == 0x58) pop(2);
        else if (op >= 0x59 && op <= 0x5F) {
            static const int take[] = {1, 2, 3, 2, 3, 4, 2};
            const int k = take[op - 0x59];
            if (int(s.size()) < k) ok = false;
            else {
                std::vector<int8_t> top(s.end() - k, s.end());
                s.resize(s.size() - size_t(k));
                auto put = [&](std::initializer_list<int> order) {
                    for (int i : order) s.push_back(top[size_t(i)]);
                };
                switch (op) {
                    case 0x59: put({0, 0}); break;
                    case 0x5A: put({1, 0, 1}); break;
                    case 0x5B: put({2, 0, 1, 2}); break;
                    case 0x5C: put({0, 1, 0, 1}); break;
                    case 0x5D: put({1, 2, 0, 1, 2}); break;
                    case 0x5E: put({2, 3, 0, 1, 2, 3}); break;
                    default: put({1, 0}); break;
                }
            }
        } else if (op >= 0x60 && op <= 0x73) {
            const int w = widths[(op - 0x60) % 4 == 1 || (op - 0x60) % 4 == 3 ? 1 : 0];
            pop(2 * w), push(w);
        } else if (op >= 0x74 && op <= 0x77) {
            const int w = (op - 0x74) % 2 ? 2 : 1;
            pop(w), push(w);
        } else if (op >= 0x78 && op <= 0x7D) pop(op % 2 ? 3 : 2), push(op % 2 ? 2 : 1);
        else if (op >= 0x7E && op <= 0x83) pop(op % 2 ? 4 : 2), push(op % 2 ? 2 : 1);
        else if (op == 0x84) {
        } else if (op >= 0x85 && op <= 0x93) {
            static const signed char conv[][2] = {{1, 2}, {1, 1}, {1, 2}, {2, 1}, {2, 1}, {2, 2}, {1, 1}, {1, 2},
                                                  {1, 2}, {2, 1}, {2, 2}, {2, 1}, {1, 1}, {1, 1}, {1, 1}};
            pop(conv[op - 0x85][0]), push(conv[op - 0x85][1]);
        } else if (op == 0x94 || op == 0x97 || op == 0x98) pop(4), push(1);
        else if (op == 0x95 || op == 0x96) pop(2), push(1);
        else if ((op >= 0x99 && op <= 0x9E) || op == 0xC6 || op == 0xC7) pop(1), next.push_back(at + s2(at + 1));
        else if (op >= 0x9F && op <= 0xA6) pop(2), next.push_back(at + s2(at + 1));
        else if (op == 0xA7) ends = true, next.push_back(at + s2(at + 1));
        else if (op == 0xC8) ends = true, next.push_back(at + s4(at + 1));
        else if (op == 0xAA || op == 0xAB) {
            pop(1);
            ends = true;
            const int b = (at + 4) & ~3;
            next.push_back(at + s4(b));
            if (op == 0xAA) {
                const int64_t low = s4(b + 4), high = s4(b + 8);
                for (int64_t i = 0; i <= high - low; ++i) next.push_back(at + s4(b + 12 + int(i) * 4));
            } else {
                for (int i = 0, pairs = s4(b + 4); i < pairs; ++i) next.push_back(at + s4(b + 8 + i * 8 + 4));
            }
        } else if ((op >= 0xAC && op <= 0xB1) || op == 0xBF) {
            pop(op == 0xAD || op == 0xAF ? 2 : op == 0xB1 ? 0 : 1);
            ends = true;
        } else if (op >= 0xB2 && op <= 0xB5) {
            if (!cf.member(u2(at + 1), owner, name, type)) ok = false;
            const int w = type == "J" || type == "D" ? 2 : 1;
            if (op == 0xB2) {
                if (owner == "java/lang/System" && name == "out") s.push_back(0);
                else push(w);
            } else if (op == 0xB3) pop(w);
            else if (op == 0xB4) pop(1), push(w);
            else pop(1 + w);
        } else if (op >= 0xB6 && op <= 0xB9) {
            if (!cf.member(u2(at + 1), owner, name, type) || !descriptorslots(type, params, result)) ok = false;
            else pop(params + (op == 0xB8 ? 0 : 1)), push(result);
        } else if (op == 0xBA) {
            const Constant* k = cf.entry(u2(at + 1), InvokeDynamic);
            const Constant* nt = k ? cf.entry(k->b, NameAndType) : nullptr;
            if (!nt || !descriptorslots(cf.utf8at(nt->b), params, result)) ok = false;
            else pop(params), push(result);
        } else if (op == 0xBB) push(1);
        else if (op == 0xBC || op == 0xBD || op == 0xBE || op == 0xC0 || op == 0xC1) pop(1), push(1);
        else if (op == 0xC2 || op == 0xC3) pop(1);
        else if (op == 0xC5) pop(u1(at + 3)), push(1);
        else ok = false;
        (void)index;
        if (!ok) continue;
        // what lies below the operands the instruction takes
        {
            std::vector<int8_t> below = state[size_t(pc)];
            int taken = 0;
            if (op >= 0xB6 && op <= 0xB9) taken = params + (op == 0xB8 ? 0 : 1);
            else if (op == 0xBF) taken = 1;
            else if (op == JAVA_IDIV || op == JAVA_IREM) taken = 2;
            else if (op == JAVA_LDIV || op == JAVA_LREM) taken = 4;
            else if (op >= 0x2E && op <= 0x35) taken = 2;
            else if (op >= 0x4F && op <= 0x56) taken = op == 0x50 || op == 0x52 ? 4 : 3;
            if (int(below.size()) >= taken) {
                below.resize(below.size() - size_t(taken));
                int b = 0;
                for (int8_t x : below) b += x;
                belowbytes[size_t(pc)] = b;
            }
        }
        if (!ends) next.push_back(at + length[size_t(at)]);
        for (int t : next) reach(t, s);
    }
}

// ---- the throw: the search of the handlers that cover pc

namespace {

void asreference(Translator& t) {
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2b", "", "and the one-byte index 0");
}

void popbytes(Translator& t, int bytes, const std::string& note) {
    for (int b = bytes; b >= 4; b -= 4) t.emit("pop2", "", b == bytes ? note : "");
    if (bytes % 4) t.emit("pop");
}

void uncaughtbody(Translator& t, int v);
void messagetext(Translator& t, const std::string& text, const std::vector<int>& values, const std::string& full);
void messagebody(Translator& t, int v);
void throwabletextbody(Translator& t, int v);
void newthrowablebody(Translator& t, int v);
const Routine NEWTHROWABLE{"a new exception of the translation's checks", "Rnewthrowable", 12, 12, newthrowablebody};
const Routine UNCAUGHT{"an uncaught exception's stop", "Runcaught", 8, 8, uncaughtbody};
const Routine THROWABLETEXT{"Throwable.toString", "Rthrowabletext", 12, 48, throwabletextbody};

// The stop of an exception that leaves a static initializer: java wraps it
// in an ExceptionInInitializerError, unless it is an Error.
Stop initializerstop(const Translator& t, Stop stop) {
    if (t.m->name != "<clinit>") return stop;
    std::string cls = stop.classname;
    std::replace(cls.begin(), cls.end(), '.', '/');
    if (t.subclassof(t.classindex(cls), t.classindex("java/lang/Error"))) return stop;
    return Stop{"java.lang.ExceptionInInitializerError", std::nullopt, {}};
}

// The stops of an exception that nothing catches: two for each Throwable
// class (without a message, and with the message the word holds), where
// Runcaught comes back to.
void uncaughtstops(Translator& t, const std::string& l, int known = -1) {
    if (known >= 0) {
        // the class is known: its two stops, by whether it has a message
        Translator::Adding a(t, "an uncaught exception's stops", DebugInfo::AddedKind::check);
        const int word = t.exceptionword(MESSAGEWORD);
        const std::string name = dotted(t.classes[size_t(known)].name);
        t.emitlocal("iload", t.exceptionword(XWORD), "nothing catches it: its message?");
        t.pushint(MESSAGEFIELD, "");
        t.emit("iadd");
        asreference(t);
        t.emit("iaload");
        t.emit("dup");
        t.emitlocal("istore", word, "where its stop reads it");
        t.emit("iconst_0");
        t.emit("if_icmpne", l + "um");
        t.emitstop(l + "u", initializerstop(t, Stop{name, std::nullopt, {}}), "uncaught " + name);
        t.emitstop(l + "um", initializerstop(t, Stop{name, std::string("%s"), {LOCALBASE + word}}), "uncaught " + name + ", with its message");
        return;
    }
    t.callroutine(UNCAUGHT, "nothing catches it: the stop of its class");
    Translator::Adding a(t, "an uncaught exception's stops", DebugInfo::AddedKind::check);
    const int word = LOCALBASE + t.exceptionword(MESSAGEWORD);
    for (int k : t.throwables()) {
        const std::string name = dotted(t.classes[size_t(k)].name);
        const std::string s = l + "u" + std::to_string(t.classes[size_t(k)].id);
        t.emitstop(s, initializerstop(t, Stop{name, std::nullopt, {}}), "uncaught " + name);
        t.emitstop(s + "m", initializerstop(t, Stop{name, std::string("%s"), {word}}), "uncaught " + name + ", with its message");
    }
}

// Runcaught: the exception's class and whether it has a message choose the
// stop after the caller's jsr: 6 bytes a class, 3 more with a message.
void uncaughtbody(Translator& t, int v) {
    const std::string l = "Runcaught";
    const int x = t.exceptionword(XWORD), msg = t.exceptionword(MESSAGEWORD);
    keepreturnaddress(t, v);
    t.emitlocal("iload", x, "the exception");
    t.pushint(MESSAGEFIELD, "");
    t.emit("iadd");
    asreference(t);
    t.emit("iaload", "", "its message");
    t.emit("dup");
    t.emitlocal("istore", msg, "where its stop reads it");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "none");
    t.emit("iconst_3", "", "the stop with the message");
    t.emit("goto", l + "class");
    t.placelabel(l + "none");
    t.emit("iconst_0");
    t.placelabel(l + "class");
    t.emitlocal("istore", v + 4, "");
    t.emitlocal("iload", x, "");
    asreference(t);
    t.emit("iaload", "", "its class's number");
    t.emitlocal("istore", t.exceptionword(HEADERWORD), "");
    const std::vector<int> ks = t.throwables();
    for (size_t k = 1; k < ks.size(); ++k) {
        t.emitlocal("iload", t.exceptionword(HEADERWORD), "");
        t.pushint(t.classes[size_t(ks[k])].id, dotted(t.classes[size_t(ks[k])].name));
        t.emit("if_icmpne", l + "n" + std::to_string(k));
        t.emitlocal("iload", v + 4, "");
        t.pushint(int(6 * k), "");
        t.emit("iadd");
        t.emitlocal("istore", v + 4, "");
        t.emit("goto", l + "back");
        t.placelabel(l + "n" + std::to_string(k));
    }
    t.placelabel(l + "back");
    t.emitlocal("iload", v, "the return address");
    t.emitlocal("iload", v + 4, "");
    t.emit("iadd");
    t.emit("i2c", "", "to the stop");
    t.emit("ret");
}

// A message and a class's number: a new object of that class (a library
// exception: a header and the message) in X, or when the heap has no room
// the OutOfMemoryError that java throws then.
void newthrowablebody(Translator& t, int v) {
    const std::string l = "Rnewthrowable";
    t.heappointer();
    keepreturnaddress(t, v);
    t.emitlocal("istore", v + 4, "the class's number");
    t.emitlocal("istore", v + 8, "the message");
    t.allocate(l, MESSAGEFIELD + 4, true, l + "full", "the object's bytes: a header and the message");
    t.emit("dup");
    t.emitlocal("istore", t.exceptionword(XWORD), "the exception in flight");
    t.emit("dup");
    asreference(t);
    t.emitlocal("iload", v + 4, "");
    t.emit("iastore", "", "its header");
    t.pushint(MESSAGEFIELD, "");
    t.emit("iadd");
    asreference(t);
    t.emitlocal("iload", v + 8, "");
    t.emit("iastore", "", "its message");
    t.emitlocal("aload", v + 2, "back");
    t.emit("ret");
    t.placelabel(l + "full");
    t.newthrowable(t.classindex(VMERRORCLASSES[1]), std::string("Java heap space"), l, {});
    t.emitlocal("aload", v + 2, "back, an OutOfMemoryError in flight");
    t.emit("ret");
}

// The String of `text` with each %d the int, each %s the String and each %n
// the name of the class whose number is at the image address `values` holds
// (in their order), made in the heap; to `full` when the heap has no room.
void messagetext(Translator& t, const std::string& text, const std::vector<int>& values, const std::string& full) {
    auto making = [&](char which) {
        t.callroutine(stringmaking(which));
        if (which != 'f') t.emit("goto", full, "the heap is full");
    };
    making('b');
    size_t from = 0, value = 0;
    auto next = [&](size_t from) { return std::min({text.find("%d", from), text.find("%s", from), text.find("%n", from)}); };
    for (size_t at; (at = next(from)) != std::string::npos || from < text.size();) {
        const std::string piece = text.substr(from, at == std::string::npos ? std::string::npos : at - from);
        if (!piece.empty()) {
            t.pushstring(t.stringconstant(std::vector<uint16_t>(piece.begin(), piece.end())), "\"" + piece + "\"");
            making('s');
        }
        if (at == std::string::npos) break;
        t.emitlocal("iload", value < values.size() ? values[value] - LOCALBASE : 0,
                    text[at + 1] == 'd' ? "an int of the message" : text[at + 1] == 's' ? "a String of it" : "a class's number");
        ++value;
        if (text[at + 1] == 'd') {
            t.emit("i2l");
            making('l');
        } else {
            if (text[at + 1] == 'n') t.callroutine(javaclassname(), "its name");
            making('s');
        }
        from = at + 2;
    }
    making('f');
}

// A message of Translator::messageroutines (the one being placed) as a
// String, also in the message word, where a stop reads it; back 3 bytes
// past the return address, or to it when the heap is full.
void messagebody(Translator& t, int v) {
    const Translator::MessageRoutine* r = nullptr;
    for (const Translator::MessageRoutine& k : t.messageroutines)
        if (&k.routine == t.placing) r = &k;
    if (!r) t.fail("internal error: a message routine that was never made");
    const std::string l = r->label;
    keepreturnaddress(t, v);
    messagetext(t, r->text, r->values, l + "full");
    t.emit("dup");
    t.emitlocal("istore", t.exceptionword(MESSAGEWORD), "where a stop reads it");
    t.emitlocal("iload", v, "");
    t.emit("iconst_3");
    t.emit("iadd");
    t.emit("i2c", "", "back past the stop");
    t.emit("ret");
    t.placelabel(l + "full");
    t.emitlocal("aload", v + 2, "back to the heap's stop");
    t.emit("ret");
}

// Throwable.toString(): the class's name, and ": " and the message when it has one.
void throwabletextbody(Translator& t, int v) {
    const std::string l = "Rthrowabletext";
    auto making = [&](char which) {
        t.callroutine(stringmaking(which));
        if (which != 'f') t.emit("goto", l + "full", "the heap is full");
    };
    const std::vector<int> ks = t.throwables();
    beginclasstext(t, v, l, "", &ks);
    making('s');
    t.emitlocal("iload", v + 4, "");
    t.pushint(MESSAGEFIELD, "");
    t.emit("iadd");
    asreference(t);
    t.emit("iaload", "", "its message");
    t.emit("dup");
    t.emitlocal("istore", v + 8, "");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "done", "none: the name alone");
    t.pushstring(t.stringconstant({':', ' '}), "\": \"");
    making('s');
    t.emitlocal("iload", v + 8, "");
    making('s');
    t.placelabel(l + "done");
    making('f');
    t.emitlocal("aload", v + 2, "");
    t.emit("ret");
    Translator::Adding a(t, "Throwable.toString's full heap", DebugInfo::AddedKind::check);
    t.emitstop(l + "full", Stop{"java.lang.OutOfMemoryError", std::string("Java heap space"), {}},
               "the heap is full: OutOfMemoryError");
}

}  // namespace

// The exception is in X, `depth` bytes of the method's operands on the
// stack: each handler that covers pc and catches its class, in the table's
// order; then the caller (when one may catch it), or the stop `uncaught`
// emits.
void Translator::emitsearch(int pc, int depth, const std::string& l, const std::function<void()>& uncaught) {
    Adding a(*this, "the search for the exception's handler");
    const int x = exceptionword(XWORD), header = exceptionword(HEADERWORD);
    struct Catch {
        std::string label;
        int handler;
    };
    std::vector<Catch> catches;
    bool headerread = false, any = false;
    for (const Handler& h : m->handlers) {
        if (pc < h.startpc || pc >= h.endpc) continue;
        const std::string c = l + "c" + std::to_string(catches.size());
        if (h.catchtype == 0) {
            emit("goto", c, "a handler of every exception (finally)");
            catches.push_back({c, h.handlerpc});
            any = true;
            break;
        }
        const std::string_view type = cf.classname(h.catchtype);
        if (type.empty()) malformed(h.handlerpc, "a handler whose catch type is no class");
        const int k = classindex(type);
        std::vector<int> ids;
        for (size_t i = 0; i < classes.size(); ++i)
            if (k >= 0 && classes[i].instantiable && subclassof(int(i), k) && thrown[i]) ids.push_back(classes[i].id);
        if (ids.empty()) {
            comment("catch " + dotted(type) + ": no exception of the program is one");
            continue;
        }
        if (!headerread) {
            emitlocal("iload", x, "the exception's class");
            asreference(*this);
            emit("iaload");
            emitlocal("istore", header, "");
            headerread = true;
        }
        for (int id : ids) {
            emitlocal("iload", header, "");
            pushint(id, "catch " + dotted(type) + ": " + dotted(classes[size_t(id - OBJECTMARK - 1)].name) + "?");
            emit("if_icmpeq", c);
        }
        catches.push_back({c, h.handlerpc});
    }
    if (!any) {
        // (a static initializer's exception stops the program, as java's
        // ExceptionInInitializerError, or the Error itself: initializerstop)
        const bool caller = calls && (current != 0 || plans[0].recursive) && m->name != "<clinit>";
        if (caller) {
            emitlocal("iload", exceptionword(KWORD), "does a handler cover some call being made?");
            emit("iconst_0");
            emit("if_icmpeq", l + "u");
            unwind(depth);
        }
        placelabel(l + "u");
        uncaught();
    }
    for (const Catch& c : catches) {
        placelabel(c.label);
        popbytes(*this, depth, "the operands dropped");
        emitlocal("iload", x, "the exception, as the handler finds it");
        emit("iconst_0");
        emitlocal("istore", x, "no exception in flight");
        emit("goto", label(c.handler), "the handler");
    }
}

// The search of a check's exception: a routine of the method's own for
// each set of handlers and depth, called with jsr, that comes back to the
// stop after the call when nothing catches the exception.
void Translator::sharedsearch(int pc, int depth, const std::string& l, const Stop& stop, const std::string& note) {
    std::string key = prefix + "S" + std::to_string(depth);
    for (size_t i = 0; i < m->handlers.size(); ++i)
        if (pc >= m->handlers[i].startpc && pc < m->handlers[i].endpc) {
            key += 'h';
            key += std::to_string(i);
        }
    emit("jsr", key, "the search for its handler");
    {
        Adding a(*this, "the exception's stop", DebugInfo::AddedKind::check);
        emitstop(l + "stop", initializerstop(*this, stop), note);
    }
    if (!unwinds.insert(key).second) return;
    const int back = exceptionword(SEARCHBACK);
    placelabel(key);
    emitlocal("astore", back, "the search: where it comes back to when nothing catches the exception");
    emitsearch(pc, depth, key, [&] {
        emitlocal("aload", back, "nothing catches it: back to the stop");
        emit("ret");
    });
}

// The exception goes on to the caller: the method's operands (`depth`
// bytes) dropped, then its return as a void one. One copy for each depth in
// a method; the others jump to it.
void Translator::unwind(int depth) {
    const std::string u = prefix + "unwind" + std::to_string(depth);
    if (!unwinds.insert(u).second) {
        emit("goto", u, "the exception goes to the caller");
        return;
    }
    placelabel(u);
    popbytes(*this, depth, "the method's operands dropped");
    callreturn('V', "the exception goes to the caller");
}

// Whether the call at pc may come back with an exception in flight.
bool Translator::callmaythrow(int pc) {
    if (!exceptions) return false;
    const int op = code[size_t(pc)];
    if (op < 0xB6 || op > 0xB9) return false;
    std::vector<int> callees;
    objectcallees(pc, callees);
    for (int c : callees)
        if (maythrow[size_t(c)] && plans[size_t(c)].m->name != "<clinit>") return true;
    return false;
}

bool Translator::covered(int pc) const {
    for (const Handler& h : m->handlers)
        if (pc >= h.startpc && pc < h.endpc) return true;
    return false;
}

namespace {
void addk(Translator& t, int by, const std::string& note) {
    t.emitlocal("iload", t.exceptionword(KWORD), note);
    t.emit(by > 0 ? "iconst_1" : "iconst_m1");
    t.emit("iadd");
    t.emitlocal("istore", t.exceptionword(KWORD), "");
}
}  // namespace

void Translator::beforeexceptions(int pc) {
    const int op = code[size_t(pc)];
    if (callmaythrow(pc) && covered(pc)) {
        Adding a(*this, "the count of calls a handler covers");
        addk(*this, 1, "a handler covers this call: counted");
    }
    if (catchesdivision && (op == JAVA_IDIV || op == JAVA_IREM || op == JAVA_LDIV || op == JAVA_LREM) &&
        mightcatch(pc, "java/lang/ArithmeticException")) {
        const bool wide = op == JAVA_LDIV || op == JAVA_LREM;
        const std::string l = label(pc) + "z";
        if (stackbytes[size_t(pc)] < 0) refuse(pc, javaname(op), "a division in code that no path reaches is");
        Adding a(*this, "the divisor's check: an ArithmeticException a handler may catch", DebugInfo::AddedKind::check);
        if (wide) {
            emit("dup2", "", "the divisor 0?");
            emit("lconst_0");
            emit("lcmp");
        } else {
            emit("dup", "", "the divisor 0?");
        }
        emit("iconst_0");
        emit("if_icmpne", l + "ok");
        const int c = classindex("java/lang/ArithmeticException");
        newthrowable(c, "/ by zero", l, {});
        sharedsearch(pc, stackbytes[size_t(pc)], l, Stop{"java.lang.ArithmeticException", std::string("/ by zero"), {}},
                     "nothing catches it: ArithmeticException");
        placelabel(l + "ok");
    }
}

void Translator::afterexceptions(int pc) {
    if (!pendingthrows.empty()) {
        std::vector<Pending> pending = std::move(pendingthrows);
        pendingthrows.clear();
        const std::string past = label(pc) + "past";
        if (belowbytes[size_t(pc)] < 0) refuse(pc, javaname(code[size_t(pc)]), "a check in code that no path reaches is");
        Adding a(*this, "the exception the check throws", DebugInfo::AddedKind::check);
        emit("goto", past, "(the checks passed)");
        // a call's own check (its receiver null): the call is over, uncounted
        const bool counted = callmaythrow(pc) && covered(pc);
        for (const Pending& p : pending) {
            const std::string l = p.name + "x";
            placelabel(l);
            if (counted) addk(*this, -1, "the call is over");
            std::string cls = p.stop.classname;
            std::replace(cls.begin(), cls.end(), '.', '/');
            newthrowable(classindex(cls), p.stop.message, l, p.stop.values);
            Stop stop = p.stop;
            if (stop.message && stop.message->find("%n") != std::string::npos)
                stop = Stop{stop.classname, std::string("%s"), {LOCALBASE + exceptionword(MESSAGEWORD)}};
            sharedsearch(pc, p.depth >= 0 ? p.depth : belowbytes[size_t(pc)], l, stop, p.note);
        }
        placelabel(past);
    }
    if (!callmaythrow(pc)) return;
    const bool counted = covered(pc);
    const std::string l = label(pc) + "x";
    if (belowbytes[size_t(pc)] < 0) refuse(pc, javaname(code[size_t(pc)]), "a call in code that no path reaches is");
    Adding a(*this, "an exception the call came back with", DebugInfo::AddedKind::check);
    if (!counted && m->name != "<clinit>") {
        // A callee comes back with an exception only while K > 0, and this
        // call is not counted: a caller catches it. The entry has no caller.
        if (!calls || (current == 0 && !plans[0].recursive)) return;
        emitlocal("iload", exceptionword(XWORD), "did the call throw?");
        emit("iconst_0");
        emit("if_icmpeq", l + "on");
        unwind(belowbytes[size_t(pc)]);
        placelabel(l + "on");
        return;
    }
    emitlocal("iload", exceptionword(XWORD), "did the call throw?");
    emit("iconst_0");
    emit("if_icmpeq", l + "on");
    if (counted) addk(*this, -1, "");
    emitsearch(pc, belowbytes[size_t(pc)], l, [&] { uncaughtstops(*this, l); });
    placelabel(l + "on");
    if (counted) addk(*this, -1, "the call is over");
}

namespace {
// StackOverflowError and OutOfMemoryError are thrown only where a catch
// names them (or a class above them): a finally alone would make every
// allocation and recursive call pay for a throw that only ends the program.
bool vmerror(std::string_view cls) { return cls == VMERRORCLASSES[0] || cls == VMERRORCLASSES[1]; }
}  // namespace

bool Translator::catchable(std::string_view cls) const {
    const int c = exceptions ? classindex(cls) : -1;
    if (c < 0) return false;
    for (const Plan& p : plans)
        for (const Handler& h : p.m->handlers) {
            if (h.catchtype == 0 && vmerror(cls)) continue;
            if (h.catchtype == 0) return true;
            const int k = classindex(classes[size_t(p.cls)].cf->classname(h.catchtype));
            if (k >= 0 && subclassof(c, k)) return true;
        }
    return false;
}

// Whether an exception of class cls thrown at pc may be caught: by a handler
// of the method, or by a caller's (a method the entry is not).
bool Translator::mightcatch(int pc, std::string_view cls) const {
    if (current != 0 || plans[0].recursive) return true;
    const int c = classindex(cls);
    for (const Handler& h : m->handlers) {
        if (pc < h.startpc || pc >= h.endpc || (h.catchtype == 0 && vmerror(cls))) continue;
        if (h.catchtype == 0) return true;
        const int k = classindex(cf.classname(h.catchtype));
        if (k >= 0 && subclassof(c, k)) return true;
    }
    return false;
}

void Translator::throwinstead(const std::string& name, Stop stop, const std::string& note, int depth) {
    std::string cls = stop.classname;
    std::replace(cls.begin(), cls.end(), '.', '/');
    if (!catchable(cls) || !mightcatch(emittingpc, cls)) return emitstop(name, std::move(stop), note);
    placelabel(name);
    emit("goto", name + "x", note + ", thrown: a handler may catch it");
    pendingthrows.push_back({name, std::move(stop), note, depth});
}

// A new Throwable of class c into X, with the message: its %d the ints and
// its %s the Strings at the image addresses `values`, made into a String
// when it is thrown. StackOverflowError and OutOfMemoryError are made in
// words of their own, since the heap may have no room.
void Translator::newthrowable(int c, const std::optional<std::string>& text, const std::string& l, const std::vector<int>& values) {
    const ClassInfo& k = classes[size_t(c)];
    for (int e = 0; e < 2; ++e) {
        if (k.name != VMERRORCLASSES[e]) continue;
        const int object = exceptionword(VMERRORS + 8 * e);
        pushint(object, "new " + dotted(k.name) + ": its words at " + std::to_string(object));
        emit("dup");
        emitlocal("istore", exceptionword(XWORD), "the exception in flight");
        emit("dup");
        asreference(*this);
        pushint(k.id, "its header");
        emit("iastore");
        pushint(MESSAGEFIELD, "");
        emit("iadd");
        asreference(*this);
        if (text) pushstring(stringconstant(std::vector<uint16_t>(text->begin(), text->end())), "its message \"" + *text + "\"");
        else emit("iconst_0", "", "no message (null)");
        emit("iastore");
        return;
    }
    heappointer();
    const bool formatted = text && (text->find("%d") != std::string::npos || text->find("%s") != std::string::npos ||
                                    text->find("%n") != std::string::npos);
    if (formatted) {
        // a routine for each text and words, which sites of the same check share
        MessageRoutine* r = nullptr;
        for (MessageRoutine& k : messageroutines)
            if (k.text == *text && k.values == values) r = &k;
        if (!r) {
            const std::string n = std::to_string(messageroutines.size());
            messageroutines.push_back({*text, values, "Rmessage" + n, "an exception's message " + n, {}});
            r = &messageroutines.back();
            r->routine = Routine{r->name.c_str(), r->label.c_str(), 4, 48, messagebody};
        }
        callroutine(r->routine, "the message made: \"" + *text + "\"");
        emit("goto", l + "full", "the heap is full");
    } else if (text == "%s" && !values.empty()) {
        emitlocal("iload", values[0] - LOCALBASE, "its message, made where it was found");
    } else if (!text) {
        emit("iconst_0", "", "no message (null)");
    } else {
        std::vector<uint16_t> units(text->begin(), text->end());
        pushstring(stringconstant(units), "its message \"" + *text + "\"");
    }
    pushint(k.id, "new " + dotted(k.name));
    callroutine(NEWTHROWABLE, "the exception made, in flight (an OutOfMemoryError when the heap is full)");
    if (formatted) {
        Adding s(*this, "the exception's stop", DebugInfo::AddedKind::check);
        emit("goto", l + "made");
        emitstop(l + "full", Stop{"java.lang.OutOfMemoryError", std::string("Java heap space"), {}},
                 "no room left in the heap for its message: OutOfMemoryError");
    }
    placelabel(l + "made");
}

void Translator::overflowthrow() {
    Adding a(*this, "the StackOverflowError thrown to the caller", DebugInfo::AddedKind::check);
    const std::string l = prefix + "overflow";
    emitlocal("iload", exceptionword(KWORD), "does a handler cover some call being made?");
    emit("iconst_0");
    emit("if_icmpeq", l + "stop", "no: the program stops here");
    emitlocal("iload", DEPTHOFFSET, "the call is not made: its bytes given back to the guard");
    emit("sipush", std::to_string(plans[size_t(current)].cost));
    emit("isub");
    emitlocal("istore", DEPTHOFFSET, "");
    newthrowable(classindex("java/lang/StackOverflowError"), std::nullopt, l, {});
    emitlocal("aload", TEMPRAOFFSET, "back to the caller, which finds the exception in flight");
    emit("ret");
    placelabel(l + "stop");
}

// ---- the lowering functions

namespace {

// The class of the object `throw new X(...)` throws, as javac writes it
// (new X, dup, the arguments, invokespecial X.<init>, athrow, no branch
// coming in and the new object below everything in between), or -1.
int thrownclass(const Translator& t, int pc) {
    int prev = pc - 1;
    while (prev >= 0 && t.length[size_t(prev)] == 0) --prev;
    if (prev < 0 || t.code[size_t(prev)] != 0xB7) return -1;
    std::string_view owner, name, type;
    if (!t.cf.member(t.u2(prev + 1), owner, name, type) || name != "<init>") return -1;
    const int below = t.belowbytes[size_t(pc)];
    for (int n = prev; n >= 0; --n) {
        if (t.length[size_t(n)] == 0) continue;
        if (t.targets.count(n + 0) && n != prev && t.code[size_t(n)] != 0xBB) return -1;
        if (t.stackbytes[size_t(n)] < below) return -1;
        if (t.stackbytes[size_t(n)] == below) {
            if (t.code[size_t(n)] != 0xBB || t.cf.classname(t.u2(n + 1)) != owner || n + 3 >= pc ||
                t.code[size_t(n) + 3] != 0x59 || t.targets.count(n + 3))
                return -1;
            const int c = t.classindex(owner);
            return c >= 0 && c < int(t.thrown.size()) && t.thrown[size_t(c)] ? c : -1;
        }
    }
    return -1;
}

}  // namespace

void lowerathrow(Translator& t, const JavaInstruction& ins) {
    if (!t.exceptions || t.throwables().empty()) return refuseexception(t, ins);
    const std::string l = t.label(ins.pc) + "t";
    if (t.belowbytes[size_t(ins.pc)] < 0) t.refuse(ins.pc, ins.name, "a throw in code that no path reaches is");
    {
        Translator::Adding a(t, "throw: the exception in flight", DebugInfo::AddedKind::check);
        t.emit("dup", "", "athrow: null?");
        t.emit("iconst_0");
        t.emit("if_icmpne", l + "object");
        t.emitstop(l + "null", Stop{"java.lang.NullPointerException", javanullmessage(t, ins.pc, 0, "Cannot throw exception"), {}},
                   "throw null: NullPointerException");
        t.placelabel(l + "object");
        t.emitlocal("istore", t.exceptionword(XWORD), "the exception in flight");
    }
    const int known = thrownclass(t, ins.pc);
    t.emitsearch(ins.pc, t.belowbytes[size_t(ins.pc)], l, [&] { uncaughtstops(t, l + "k", known); });
}

// Throwable.toString's text (the translation's own method of the class).
bool lowerthrowabletext(Translator& t, std::string_view owner, std::string_view name) {
    if (owner != THROWABLE || name != TEXTMETHOD) return false;
    t.callroutine(THROWABLETEXT, "the class's name, and \": \" and the message when it has one");
    return true;
}

}  // namespace javatranslation
