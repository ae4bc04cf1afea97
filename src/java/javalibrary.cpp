// The library classes that the Java translation carries as class files of its
// own (StringBuilder, ...): their Java source is src/java/library, compiled by
// scripts/javalibrary.sh into javalibraryclasses.inc. A class the program
// names is read and laid out as a class of the program (loadclasses), so its
// objects have a class number and fields that the heap panel reads, and only
// the methods the program calls are translated. What Java cannot say in those
// classes is a routine here: their `native` methods.
//
// A routine follows docs/java-references.md: its arguments under the return
// address, its result in their place, its variables in its own block.
#include <algorithm>
#include <array>

#include "javalowering.h"
#include "jvm.h"

namespace javatranslation {

namespace {

struct LibraryClass {
    const char* name;
    std::string_view bytes;
};

const LibraryClass LIBRARY[] = {
#include "javalibraryclasses.inc"
};

void asreference(Translator& t, const std::string& note = "") {
    t.emit("i2c", "", note);
    t.emit("iconst_0");
    t.emit("i2b");
}

// StringBuilder.text(char[] units, int n): a String of the first n units,
// made in the heap a unit at a time by the String-making routines.
void textbody(Translator& t, int v) {
    const std::string l = "Rbuildertext";
    auto making = [&](char which) {
        t.callroutine(stringmaking(which));
        if (which != 'f') t.emit("goto", l + "full", "the heap is full");
    };
    keepreturnaddress(t, v);
    t.emit("dup");
    t.emit("iadd", "", "2n: the units' bytes");
    t.emitlocal("istore", v + 4, "");
    t.emit("iconst_4");
    t.emit("iadd");
    t.emit("dup");
    t.emitlocal("istore", v + 8, "the first unit, after the array's length word");
    t.emitlocal("iload", v + 4, "");
    t.emit("iadd");
    t.emitlocal("istore", v + 4, "the end: array + 4 + 2n");
    making('b');
    t.placelabel(l + "loop");
    t.emitlocal("iload", v + 8, "");
    t.emitlocal("iload", v + 4, "");
    t.emit("if_icmpge", l + "done", "every unit copied");
    t.emitlocal("iload", v + 8, "the unit");
    asreference(t);
    t.emit("caload");
    t.emit("iconst_0", "", "and two zero bytes above it: an int");
    t.emit("i2c");
    making('c');
    t.emit(v + 8 > 255 ? "wide iinc" : "iinc", std::to_string(v + 8) + " 2", "the next unit");
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    making('f');
    t.emitlocal("aload", v + 2, "");
    t.emit("ret");
    Translator::Adding a(t, "the String's full heap", DebugInfo::AddedKind::check);
    t.emitstop(l + "full", Stop{"java.lang.OutOfMemoryError", std::string("Java heap space"), {}},
               "the heap is full: OutOfMemoryError");
}

// copy(from, i, to, j, n): n units of a char array or String (the same
// layout: a length word, then the units) from index i into a char array from
// index j, as System.arraycopy copies them: from the last unit back when the
// two ranges overlap with the target after the source. The caller has
// checked the ranges.
void copybody(Translator& t, int v) {
    const std::string l = "Rcharcopy";
    auto load = [&](int k, const std::string& note = "") { t.emitlocal("iload", v + k, note); };
    auto store = [&](int k, const std::string& note = "") { t.emitlocal("istore", v + k, note); };
    // the place of unit k of the array a: a + 4 + 2k
    auto place = [&](int array, int index, const std::string& note) {
        load(index);
        t.emit("dup");
        t.emit("iadd");
        load(array);
        t.emit("iadd");
        t.emit("iconst_4");
        t.emit("iadd");
        store(array, note);
    };
    keepreturnaddress(t, v);
    store(4, "n");
    store(8, "j");
    store(12, "the target");
    store(16, "i");
    store(20, "the source");
    place(20, 16, "the source's first unit");
    place(12, 8, "the target's first unit");
    t.emit("iconst_2");
    store(16, "the step: on 2 bytes a unit");
    load(12);
    load(20);
    t.emit("if_icmple", l + "loop", "the target before the source: first to last");
    load(4, "else from the last unit back");
    t.emit("iconst_1");
    t.emit("isub");
    t.emit("dup");
    t.emit("iadd");
    t.emit("dup");
    load(20);
    t.emit("iadd");
    store(20);
    load(12);
    t.emit("iadd");
    store(12);
    t.emit("sipush", "-2");
    store(16);
    t.placelabel(l + "loop");
    load(4);
    t.emit("iconst_0");
    t.emit("if_icmple", l + "done", "n units copied");
    load(12, "a unit copied");
    asreference(t);
    load(20);
    asreference(t);
    t.emit("caload");
    t.emit("castore");
    for (int k : {20, 12}) {
        load(k);
        load(16);
        t.emit("iadd");
        store(k);
    }
    t.emit(v + 4 > 255 ? "wide iinc" : "iinc", std::to_string(v + 4) + " -1", "");
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    t.emitlocal("aload", v + 2, "");
    t.emit("ret");
}

const Routine CHARCOPY{"the units copied", "Rcharcopy", 24, 12, copybody};

// a.compareTo(b) of two Strings: the difference of the first units that
// differ, else of the lengths, as String.compareTo gives it.
void comparebody(Translator& t, int v) {
    const std::string l = "Rstringcompare";
    auto load = [&](int k, const std::string& note = "") { t.emitlocal("iload", v + k, note); };
    auto store = [&](int k, const std::string& note = "") { t.emitlocal("istore", v + k, note); };
    auto unit = [&](int k) {
        load(k);
        asreference(t);
        t.emit("caload");
        t.emit("iconst_0");
        t.emit("i2c");
    };
    t.emitlocal("astore", v, "the return address");
    store(8, "b");
    store(4, "a");
    load(4, "the lengths' difference, the result when one is the other's start");
    asreference(t);
    t.emit("iaload");
    t.emit("dup");
    store(12);
    load(8);
    asreference(t);
    t.emit("iaload");
    t.emit("dup");
    store(16);
    t.emit("isub");
    store(20);
    load(12);
    load(16);
    t.emit("if_icmple", l + "shorter");
    load(16);
    store(12, "the shorter length: the units compared");
    t.placelabel(l + "shorter");
    load(12);
    t.emit("dup");
    t.emit("iadd");
    load(4);
    t.emit("iadd");
    t.emit("iconst_4");
    t.emit("iadd");
    store(12, "the end of a's units compared");
    t.emit(v + 4 > 255 ? "wide iinc" : "iinc", std::to_string(v + 4) + " 4", "the first units");
    t.emit(v + 8 > 255 ? "wide iinc" : "iinc", std::to_string(v + 8) + " 4", "");
    t.placelabel(l + "loop");
    load(4);
    load(12);
    t.emit("if_icmpge", l + "done", "the same units so far: the lengths decide");
    unit(4);
    unit(8);
    t.emit("isub");
    t.emit("dup");
    t.emit("iconst_0");
    t.emit("if_icmpne", l + "differ");
    t.emit("pop2");
    t.emit(v + 4 > 255 ? "wide iinc" : "iinc", std::to_string(v + 4) + " 2", "the next units");
    t.emit(v + 8 > 255 ? "wide iinc" : "iinc", std::to_string(v + 8) + " 2", "");
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    load(20);
    t.placelabel(l + "differ");
    t.emitlocal("aload", v, "");
    t.emit("ret");
}

const Routine STRINGCOMPARE{"String.compareTo", "Rstringcompare", 24, 16, comparebody};

const Routine BUILDERTEXT{"StringBuilder.toString: the String made", "Rbuildertext", 12, 48, textbody};

}  // namespace

bool javalibraryclass(std::string_view name, std::string& bytes) {
    for (const LibraryClass& c : LIBRARY)
        if (name == c.name) {
            bytes.assign(c.bytes);
            return true;
        }
    return false;
}

bool javalibraryclassname(std::string_view name) {
    for (const LibraryClass& c : LIBRARY)
        if (name == c.name) return true;
    return false;
}

// How java words a cast that fails: where each class comes from.
std::string castmessage(const std::string& from, bool fromlibrary, const std::string& to, bool tolibrary) {
    const std::string app = " in unnamed module of loader 'app'", base = " in module java.base of loader 'bootstrap'";
    std::string where = fromlibrary == tolibrary ? from + " and " + to + " are" + (tolibrary ? base : app)
                                                 : from + " is" + (fromlibrary ? base : app) + "; " + to + " is" + (tolibrary ? base : app);
    return "class " + from + " cannot be cast to class " + to + " (" + where + ")";
}

bool lowerstringcast(Translator& t, const JavaInstruction& ins) {
    if (t.cf.classname(t.u2(ins.pc + 1)) != "java/lang/String") return false;
    const std::string l = t.label(ins.pc);
    Translator::Adding a(t, "checkcast String: a String's header is its length", DebugInfo::AddedKind::check);
    t.emit("dup", "", "checkcast java.lang.String: null passes");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "cast");
    t.emit("dup");
    asreference(t, "a String's first word is its length, below every class's number");
    t.emit("iaload");
    t.emit("dup");
    t.emit("sipush", "16384");
    t.emit("if_icmplt", l + "string");
    std::vector<const Translator::ClassInfo*> objects;
    for (const Translator::ClassInfo& k : t.classes)
        if (k.instantiable) objects.push_back(&k);
    for (size_t i = 0; i + 1 < objects.size(); ++i) {
        t.emit("dup");
        t.pushint(objects[i]->id, "");
        t.emit("if_icmpeq", l + "bad" + std::to_string(i));
    }
    for (size_t i = 0; i < objects.size(); ++i) {
        std::string from = objects[i]->name;
        std::replace(from.begin(), from.end(), '/', '.');
        t.emitstop(l + "bad" + std::to_string(i),
                   Stop{"java.lang.ClassCastException", castmessage(from, javalibraryclassname(objects[i]->name) ||
                        from.starts_with("java."), "java.lang.String", true), {}},
                   "not a String: ClassCastException");
    }
    t.placelabel(l + "string");
    t.emit("pop2", "", "the length word dropped");
    t.placelabel(l + "cast");
    return true;
}

bool javalibraryused(const classfile::ClassFile& c, unsigned index) {
    for (const classfile::Constant& k : c.pool)
        if ((k.tag == classfile::Methodref || k.tag == classfile::InterfaceMethodref || k.tag == classfile::Fieldref) && k.a == index)
            return true;
    // the library's own classes above a library class (Set's Collection)
    if (!javalibraryclassname(c.thisclass)) return false;
    const std::string_view name = c.classname(index);
    if (name == c.superclass) return true;
    for (std::string_view i : c.interfaces)
        if (name == i) return true;
    return false;
}

const Routine* javastringcompare() { return &STRINGCOMPARE; }

bool javaconcatofobjects(const classfile::ClassFile& cf, int index) {
    const classfile::Constant* k = cf.entry(index, classfile::InvokeDynamic);
    const classfile::Constant* nt = k ? cf.entry(k->b, classfile::NameAndType) : nullptr;
    if (!nt) return true;
    std::string_view d = cf.utf8at(nt->b);
    for (size_t i = 1; i < d.size() && d[i] != ')'; ++i) {
        if (d[i] == '[') {
            while (i < d.size() && d[i] == '[') ++i;
            if (i < d.size() && d[i] == 'L') i = d.find(';', i);
            if (i == std::string_view::npos) return true;
        } else if (d[i] == 'L') {
            size_t semi = d.find(';', i);
            if (semi == std::string_view::npos) return true;
            if (d.substr(i, semi + 1 - i) != "Ljava/lang/String;") return true;
            i = semi;
        }
    }
    return false;
}

namespace {
bool javabase(const std::string& name) { return javalibraryclassname(name) || javalibraryexceptionname(name); }
std::string dottedname(std::string name) {
    std::replace(name.begin(), name.end(), '/', '.');
    return name;
}
}  // namespace

bool javasharedcast(Translator& t, const JavaInstruction& ins, int c, const std::vector<int>& ok, int word) {
    bool library = false;
    for (const Translator::ClassInfo& k : t.classes) library |= javalibraryclassname(k.name);
    if (!library) return false;
    const std::string l = t.label(ins.pc);
    const std::string to = dottedname(t.classes[size_t(c)].name);
    Translator::Adding a(t, "checkcast as a compare of the class's number", DebugInfo::AddedKind::check);
    t.emit("dup", "", "checkcast " + to + ": null passes");
    t.emit("iconst_0");
    t.emit("if_icmpeq", l + "cast");
    t.emit("dup");
    asreference(t, "the class's number, in the header word");
    t.emit("iaload");
    t.emitlocal("istore", word, "");
    for (int id : ok) {
        t.emitlocal("iload", word, "");
        t.pushint(id, dottedname(t.classes[size_t(id - 0x4000 - 1)].name));
        t.emit("if_icmpeq", l + "cast");
    }
    t.emitlocal("iload", word, "");
    t.emit("sipush", "16384");
    t.emit("if_icmplt", l + "cast", "a String or an array: no class's number to compare");
    t.emit("goto", "CC" + std::to_string(c), "not a " + to + ": the ClassCastException of its class");
    if (std::find(t.castfailures.begin(), t.castfailures.end(), c) == t.castfailures.end()) t.castfailures.push_back(c);
    t.placelabel(l + "cast");
    return true;
}

void javaplacecastfailures(Translator& t, int word) {
    for (int c : t.castfailures) {
        const std::string to = dottedname(t.classes[size_t(c)].name), l = "CC" + std::to_string(c);
        t.addednames.push_back("a failed cast to " + to);
        Translator::Adding a(t, t.addednames.back().c_str(), DebugInfo::AddedKind::routine);
        t.comment("casts to " + to + " that fail: the object's class chooses the message");
        t.placelabel(l);
        std::vector<int> bad;
        for (size_t k = 0; k < t.classes.size(); ++k)
            if (t.classes[k].instantiable && !t.subclassof(int(k), c)) bad.push_back(int(k));
        for (size_t i = 0; i + 1 < bad.size(); ++i) {
            t.emitlocal("iload", word, "");
            t.pushint(t.classes[size_t(bad[i])].id, dottedname(t.classes[size_t(bad[i])].name));
            t.emit("if_icmpeq", l + "c" + std::to_string(i));
        }
        for (size_t i = bad.size(); i-- > 0;) {
            const Translator::ClassInfo& k = t.classes[size_t(bad[i])];
            t.emitstop(l + "c" + std::to_string(i),
                       Stop{"java.lang.ClassCastException",
                            castmessage(dottedname(k.name), javabase(k.name), to, javabase(t.classes[size_t(c)].name)), {}},
                       "not a " + to + ": ClassCastException");
        }
    }
}

bool lowerlibrarynative(Translator& t, const JavaInstruction& ins, std::string_view owner, std::string_view name,
                        std::string_view type) {
    if (ins.op != JAVA_INVOKESTATIC) return false;
    if (owner == "java/lang/StringBuilder" && name == "text" && type == "([CI)Ljava/lang/String;") {
        t.callroutine(BUILDERTEXT, "a String of the builder's units");
        return true;
    }
    if (owner == "java/lang/Double" && name == "bits" && type == "(D)J") {
        t.comment("Double.bits: a double's 8 bytes read as a long, which they are here");
        return true;
    }
    if (owner == "java/lang/StringBuilder" && (name == "copy" || name == "move") &&
        (type == "(Ljava/lang/String;I[CII)V" || type == "([CI[CII)V")) {
        t.callroutine(CHARCOPY, "the units copied");
        return true;
    }
    return false;
}

}  // namespace javatranslation
