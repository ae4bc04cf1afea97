// The objects of a translated Java program as the panels show them: what an
// object at a reference is, read from the image by its header word (and,
// for an array, by the type that reached it), and the walk that finds every
// object reachable from a set of roots.
//
// The layouts are those of the translation (docs/java-references.md and
// docs/java-objects.md): a reference is a 4-byte int, the object's offset
// from LOCALBASE, 0 for null. An object's first word tells what it is: the
// id of one of the map's classes (16385 and up) for an instance of that
// class, whose fields follow at the offsets the map gives; anything else is
// the length word of an array or a String, which a length can never reach.
// An array is its length word followed by its elements, each its type's
// size; a String is a char array of UTF-16 units. Which of the two, and an
// array's element type, only the type of the reference that reached it
// says (a local's type in the map, an element's or a field's type): the
// memory holds no more. A reference typed Object that leads to no instance
// is the String the translation takes it for, unless a reference of another
// type leads to it too (an int[] in an Object). An instance whose header is
// no class of the map (a map without classes, or one whose objects count
// from elsewhere than LOCALBASE) is known by its reference's type alone,
// without fields.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "debuginfo.h"
#include "jvm.h"

struct HeapObject {
    enum class Kind : uint8_t { array, string, instance };
    int ref = 0;                // what a reference to it holds
    std::string_view type;      // the descriptor that reached it: "[I", "Ljava/lang/String;", "LFruit;"
    Kind kind = Kind::instance;
    const DebugInfo::ClassLayout* cls = nullptr;  // an instance's class, by its header; null: not known
    int length = 0;             // an array's elements or a String's units; -1: it runs past memory
    int elementsize = 0;        // an array's: 1, 2, 4 or 8 bytes
    int bytes = 0;              // from its reference: 4 + length x elementsize, an instance's size
                                // (its header word alone when it runs past memory or has no class)
    // The image address of element i (or of a String's unit i).
    int at(int i) const { return LOCALBASE + ref + 4 + i * elementsize; }
    // The image address of a field of an instance of known class.
    int at(const DebugInfo::Field& field) const { return LOCALBASE + ref + field.offset; }
    bool refelements() const { return kind == Kind::array && (type[1] == '[' || type[1] == 'L'); }
    // An instance of a known class, all of it inside memory: its fields can be read.
    bool hasfields() const { return cls && length >= 0; }
};

// A reference and the type that holds it (a local's, an element's, a
// field's): a root of the walk.
struct HeapRoot {
    std::string_view type;
    int32_t value = 0;
};

namespace heap {
// The largest reference that can lead to an object: its length word in memory.
constexpr int MAXREF = IMAGESIZE - LOCALBASE - 4;
inline bool isreference(std::string_view type) { return !type.empty() && (type[0] == '[' || type[0] == 'L'); }
inline bool isobject(int32_t value) { return value > 0 && value <= MAXREF; }
// The bytes of an element of type `type` ("I", "J", "[I", ...).
int elementsize(std::string_view type);
// The bytes a field of type `type` takes: 8 for a long or double, else 4.
inline int fieldsize(std::string_view type) { return type == "J" || type == "D" ? 8 : 4; }
// The class of `map` whose objects' header word is `header`, or null (also
// for no map, and for a map whose objects count from elsewhere).
const DebugInfo::ClassLayout* classof(const DebugInfo* map, int32_t header);
// A class's name as Java source writes it: "Main$Inner", "Point" for "pkg.Point".
std::string_view classname(const DebugInfo::ClassLayout& cls);
// Whether `descriptor` ("Lpkg/Point;") names `cls` ("pkg.Point").
bool names(std::string_view descriptor, const DebugInfo::ClassLayout& cls);
}  // namespace heap

namespace heap {
// An object that an Object reached and that is no instance: the String the
// translation takes it for, unless a reference of another type to it says
// what it is (an array).
inline bool unsure(const HeapObject& o) {
    return o.kind == HeapObject::Kind::string && o.type == "Ljava/lang/Object;";
}
// The object a reference of type `type` leads to as the walk found it
// (`walked`, by reference): `described`, unless that is unsure and the walk
// knows it better.
const HeapObject& asfound(const HeapObject& described, const std::vector<HeapObject>* walked);
}  // namespace heap

// The object at `ref` (a heap::isobject value) reached as `type`, its class
// (if an instance) from `map`'s classes.
HeapObject describeobject(const uint8_t* image, int ref, std::string_view type, const DebugInfo* map);

// Every object reachable from `roots` (through array elements and the
// reference fields of instances), each once, by reference (the type of the
// first path that reached it, or of the first that names an object only
// Objects reached before); the types are views into the roots' and the
// map's. (Into `out`, which a caller keeps, so that no step allocates it.)
void heapwalk(const uint8_t* image, const DebugInfo* map, const HeapRoot* roots, size_t count,
              std::vector<HeapObject>& out);
