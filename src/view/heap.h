// The objects of a translated Java program as the panels show them: what an
// object at a reference is, read from the image by the type that reached it,
// and the walk that finds every object reachable from a set of roots.
//
// The machine's memory holds no types: an object is known by the static type
// of the reference that leads to it (a local's type in the map, an array's
// element type). The layouts are those of the translation (the docs' "References,
// objects and routines"): a reference is a 4-byte int, the object's offset
// from LOCALBASE, 0 for null; an array is a 4-byte length word followed by its
// elements, each its type's size; a String is a char array of UTF-16 units.
// A class with fields (an instance, an ArrayList, a StringBuilder) is an
// object of kind `instance`, shown by its class alone until the map describes
// its fields: describeobject() is the one place that will read them, and the
// walk follows what it lists as references.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "jvm.h"

struct HeapObject {
    enum class Kind : uint8_t { array, string, instance };
    int ref = 0;                // what a reference to it holds
    std::string_view type;      // its field descriptor: "[I", "Ljava/lang/String;"
    Kind kind = Kind::instance;
    int length = 0;             // an array's elements or a String's units; -1: it runs past memory
    int elementsize = 0;        // an array's: 1, 2, 4 or 8 bytes
    int bytes = 0;              // from its reference: 4 + length x elementsize (a length word alone when -1)
    // The image address of element i (or of a String's unit i).
    int at(int i) const { return LOCALBASE + ref + 4 + i * elementsize; }
    bool refelements() const { return kind == Kind::array && (type[1] == '[' || type[1] == 'L'); }
};

// A reference and the type that holds it (a local's, an element's): a root of
// the walk.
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
}  // namespace heap

// The object at `ref` (a heap::isobject value) reached as `type`.
HeapObject describeobject(const uint8_t* image, int ref, std::string_view type);

// Every object reachable from `roots`, each once, by reference (the type of
// the first path that reached it); the types are views into the roots'.
// (Into `out`, which a caller keeps, so that no step allocates it.)
void heapwalk(const uint8_t* image, const HeapRoot* roots, size_t count, std::vector<HeapObject>& out);
