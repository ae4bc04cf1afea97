// What a debug map says about an image, as plain data: the source files and
// lines, the methods, the local variables, the print sites, the string
// constants, the code the translation added and the exception sites. The map
// file (docs/map-format.md) is read into this by the front layer
// (mapfile.h), which checks every entry first: addresses inside the image,
// indexes inside their lists, the lists sorted by address and without
// overlaps, as the look-ups here rely on.
//
// Every address is a byte offset into the image; a range is inclusive at
// both ends.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct DebugInfo {
    struct Range {
        int first = 0, last = 0;
        bool holds(int address) const { return address >= first && address <= last; }
    };

    // The source line of the instructions whose bytes lie in `code`.
    struct Line {
        Range code;
        int file = 0;  // index into files
        int line = 0;  // 1 and up
    };

    struct Method {
        std::string classname;   // Java's binary name, with dots: "Sum"
        std::string name;        // "main"
        std::string descriptor;  // "([Ljava/lang/String;)V"
        int entry = 0;
        Range code;
        std::optional<Range> locals;  // the bytes its local variables take
        int returnaddress = -1;       // the 2-byte local holding where it returns to; -1: none
    };
    // Whether two entries of `methods` are pieces of one method (a method
    // whose code lies in more than one area has an entry for each piece).
    static bool samemethod(const Method& a, const Method& b) {
        return a.classname == b.classname && a.name == b.name && a.descriptor == b.descriptor;
    }

    struct Local {
        std::string name;
        std::string type;  // a field descriptor: "I", "J", "[I", "Ljava/lang/String;"
        int address = 0;
        Range live;        // the code where the variable holds its value
    };

    // What the print instruction at `address` prints, or, for type 'V', the
    // newline that a bare println() writes when the instruction there runs.
    enum class Half : uint8_t { whole, high, low };
    struct PrintSite {
        int address = 0;
        char type = 'I';  // 'I', 'J', 'F', 'D', 'C', 'Z', or 'V' for a bare newline
        Half half = Half::whole;  // of an 8-byte value (J, D): which four bytes this is
        bool newline = false;     // it ends a println
    };

    // A string constant: `length` UTF-16 units of 2 bytes each, big-endian,
    // from `address`.
    struct StringConstant {
        int address = 0;
        int length = 0;
        std::string text;  // UTF-8
    };

    // Code that the translation added on its own.
    enum class AddedKind : uint8_t { routine, check, inline_ };
    struct Added {
        Range code;
        std::string name;
        AddedKind kind = AddedKind::routine;
    };

    // Where the program stops as a Java exception would: a step at `address`
    // that faults, or a halt there.
    struct ExceptionSite {
        int address = 0;
        std::string classname;               // "java.lang.ArithmeticException"
        std::optional<std::string> message;  // "/ by zero"; none: Java's null message
        // Values only known when the program stops there: each "%d" of the
        // message, in order, is the 4-byte int at the address of the same
        // place here ("Index %d out of bounds for length %d").
        std::vector<int> values;
        // The message with the values read from `image`.
        std::string messagetext(const uint8_t* image) const;
    };

    // A class of the program, as its objects hold it: an object whose
    // reference is r starts at address objectbase + r with a 4-byte
    // big-endian header word, its class's id; its fields follow at their
    // offsets from that address. A static field lies at its own address.
    struct Field {
        std::string name;
        std::string type;  // a field descriptor
        int offset = 0;    // from the object's first byte; for a static field its address
    };
    struct ClassLayout {
        std::string name;   // Java's binary name, with dots: "Main$Inner"
        int id = 0;         // what the header word of its objects holds (1 and up)
        std::string super;  // the superclass among the classes, or empty
        int size = 4;       // an object's bytes, the header included
        std::vector<Field> fields, statics;
    };

    // A constant that a Java ldc, ldc_w or ldc2_w pushes: the instruction's
    // address and the constant's type ('I', 'J', 'F' or 'D'), which the
    // pool's bytes cannot say.
    struct Constant {
        int address = 0;
        char type = 'I';
    };

    // A label of assembly source: the address it names.
    struct Label {
        std::string name;
        int address = 0;
    };

    std::string image;  // the hash of the image it was made for
    std::vector<std::string> files;
    // The text of each file as the map carries it (UTF-8, whole, its line
    // ends in it), so that the program shows without the file on disk:
    // sources[i] is files[i]'s, none where the map holds no text for it; as
    // long as files, or empty for a map without texts.
    std::vector<std::optional<std::string>> sources;
    std::vector<Line> lines;               // by address, no two overlapping
    std::vector<Method> methods;           // by code address, no two overlapping
    std::vector<Local> locals;             // as the map lists them
    std::vector<PrintSite> prints;         // by address, one a site
    std::vector<StringConstant> strings;   // by address
    std::vector<Added> added;              // by code address, no two overlapping
    std::vector<ExceptionSite> exceptions; // by address, one a site
    std::vector<Label> labels;             // by address
    std::vector<Constant> constants;       // by address, one an instruction
    std::vector<ClassLayout> classes;      // by id
    int objectbase = -1;                   // where references count from; -1: the map says no classes
    // Where jvmstep puts the program's input when it loads the image: a
    // 4-byte big-endian length at `first`, then the bytes, at most
    // last - first - 3 of them; none when the program reads no input.
    std::optional<Range> input;
    // The seed of Math.random's stream (0 to 2^48 - 1), when the program calls it.
    std::optional<int64_t> seed;

    // The look-ups: null when nothing in the map holds the address.
    const Line* lineat(int address) const;
    const Method* methodat(int address) const;
    const PrintSite* printat(int address) const;
    const ExceptionSite* exceptionat(int address) const;
    const Added* addedat(int address) const;
    const Constant* constantat(int address) const;
    // The index of the source file named `name` in files, or -1.
    int fileindex(const std::string& name) const;
    // The lowest address that `lines` gives line `line` of files[file]: where
    // that line's code starts (a line's code may lie in several ranges, a
    // loop's condition after its body); -1 when the line has no code.
    int firstaddress(int file, int line) const;
};

// What the map's format takes as a Java type and a class name: the writer
// checks what it writes, and the reader what it reads, by these same rules.
namespace mapformat {
// The end of the field descriptor ("I", "[J", "Ljava/lang/String;") that
// starts at `at`, or npos.
size_t fieldtypeend(const std::string& descriptor, size_t at);
bool isfieldtype(const std::string& descriptor);
bool ismethoddescriptor(const std::string& descriptor);  // "(IJ)V", "()D", ...
// A binary class name with dots: identifiers of letters, digits, '_' and '$'
// (and any character beyond ASCII), separated by single dots.
bool isclassname(const std::string& name);
}  // namespace mapformat
