// A reader for the class files that javac writes (the JVM's class-file
// format): magic, version, the constant pool with every tag, the methods with
// their Code, LineNumberTable, LocalVariableTable and exception table, and the SourceFile
// and BootstrapMethods attributes, the superclass, the interfaces and the fields (access, name,
// type). Every other attribute is checked for its length and skipped.
//
// Every count, length and index is checked against the file before it is
// used, so a truncated, hostile or non-class file gives a ClassFile whose
// `error` says what is wrong and where, never a read outside the bytes given.
//
// Nothing of the file is copied: its strings and its code are views into the
// bytes given to readclass, which must outlive the ClassFile. A name or type
// used by every method (one Utf8 constant of 65535 bytes may be named by
// 65535 methods) therefore costs nothing per use, and what a ClassFile holds
// grows only with the size of the file.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace classfile {

enum Tag : uint8_t {
    Utf8 = 1, Integer = 3, Float = 4, Long = 5, Double = 6, Class = 7, String = 8,
    Fieldref = 9, Methodref = 10, InterfaceMethodref = 11, NameAndType = 12,
    MethodHandle = 15, MethodType = 16, Dynamic = 17, InvokeDynamic = 18, Module = 19,
    Package = 20,
};

// One constant-pool entry. Entry 0, and the entry after a Long or Double,
// have tag 0 (unusable).
struct Constant {
    uint8_t tag = 0;
    uint16_t a = 0, b = 0;  // the one or two indexes (MethodHandle: a = kind, b = reference)
    uint64_t bits = 0;      // Integer, Float: 32 bits; Long, Double: 64 bits
    std::string_view utf8;  // Utf8: the bytes as stored (modified UTF-8)
};

struct LineEntry {
    uint16_t startpc;
    uint16_t line;
};

// A LocalVariableTable entry (javac -g): the variable in `slot` holds its
// value in the code from startpc for `length` bytes.
struct LocalEntry {
    uint16_t startpc, length;
    std::string_view name, descriptor;
    uint16_t slot;
};

// A BootstrapMethods entry (what an invokedynamic names): the method handle
// and its static arguments, constant-pool indexes.
struct Bootstrap {
    uint16_t method = 0;
    std::vector<uint16_t> arguments;
};

struct Handler {
    uint16_t startpc, endpc, handlerpc, catchtype;
};

struct Method {
    uint16_t access = 0;
    std::string_view name, descriptor;
    bool hascode = false;
    uint16_t maxstack = 0, maxlocals = 0;
    std::span<const uint8_t> code;
    std::vector<Handler> handlers;
    std::vector<LineEntry> lines;  // in the order of the file
    std::vector<LocalEntry> localvariables;  // in the order of the file; empty without -g
};

// A field: its access flags, name and type (its attributes are skipped).
struct Field {
    uint16_t access = 0;
    std::string_view name, descriptor;
};

constexpr uint16_t ACC_STATIC = 0x0008;
constexpr uint16_t ACC_PRIVATE = 0x0002, ACC_INTERFACE = 0x0200, ACC_ABSTRACT = 0x0400;

struct ClassFile {
    std::string error;  // empty when the file was read
    uint16_t minor = 0, major = 0;
    std::vector<Constant> pool;
    uint16_t access = 0;          // the class's access flags
    std::string_view thisclass;   // internal form, "pkg/Name"
    std::string_view superclass;  // empty for java/lang/Object itself
    std::vector<std::string_view> interfaces;
    std::vector<Field> fields;
    std::string_view sourcefile;  // from SourceFile; empty without it
    std::vector<Method> methods;
    std::vector<Bootstrap> bootstraps;
    bool ok() const { return error.empty(); }

    // Checked accessors for the translator: null or empty when the index is
    // out of range or the entry is not of the kind asked for.
    const Constant* entry(unsigned index, uint8_t tag) const;
    std::string_view utf8at(unsigned index) const;
    std::string_view classname(unsigned index) const;
    // A Fieldref, Methodref or InterfaceMethodref: its class, name and type.
    bool member(unsigned index, std::string_view& owner, std::string_view& name, std::string_view& type) const;
};

ClassFile readclass(std::span<const uint8_t> bytes);

// Modified UTF-8 (as Utf8 constants hold it) as UTF-16 code units; false when
// the bytes are not well formed.
bool decodeutf8(std::string_view bytes, std::vector<uint16_t>& units);

}  // namespace classfile
