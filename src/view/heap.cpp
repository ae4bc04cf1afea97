// The objects of a translated Java program; see heap.h. The walk runs on
// every draw of the panels (its result is what the heap panel's key is made
// of), so it allocates nothing once its buffers have grown: the objects seen
// are marked in a byte per possible reference, cleared again from the list
// found.
#include "heap.h"

#include <algorithm>
#include <vector>

#include "valuetext.h"

int heap::elementsize(std::string_view type) {
    switch (type.empty() ? 'I' : type[0]) {
        case 'J':
        case 'D': return 8;
        case 'C':
        case 'S': return 2;
        case 'B':
        case 'Z': return 1;
        default: return 4;  // int, float and every reference
    }
}

HeapObject describeobject(const uint8_t* image, int ref, std::string_view type) {
    HeapObject o;
    o.ref = ref;
    o.type = type;
    const bool string = type == "Ljava/lang/String;";
    if (!string && (type.empty() || type[0] != '[')) return o;  // an instance: no fields known yet
    o.kind = string ? HeapObject::Kind::string : HeapObject::Kind::array;
    o.elementsize = string ? 2 : heap::elementsize(type.substr(1));
    const int64_t length = static_cast<int32_t>(bigendian(image + LOCALBASE + ref, 4));
    const int64_t room = (IMAGESIZE - (LOCALBASE + ref + 4)) / o.elementsize;
    o.length = length >= 0 && length <= room ? static_cast<int>(length) : -1;
    o.bytes = 4 + std::max(0, o.length) * o.elementsize;
    return o;
}

void heapwalk(const uint8_t* image, const HeapRoot* roots, size_t count, std::vector<HeapObject>& out) {
    out.clear();
    thread_local std::vector<uint8_t> seenstore(heap::MAXREF + 1, 0);
    thread_local std::vector<HeapRoot> pendingstore;
    // Bound once: each use of a thread_local goes through its wrapper.
    uint8_t* const seen = seenstore.data();
    std::vector<HeapRoot>& pending = pendingstore;
    pending.clear();
    for (size_t i = 0; i < count; ++i)
        if (heap::isreference(roots[i].type) && heap::isobject(roots[i].value)) pending.push_back(roots[i]);
    // Depth first, the roots in their order: the first type to reach an
    // object is that of the first root that leads to it.
    std::reverse(pending.begin(), pending.end());
    while (!pending.empty()) {
        const HeapRoot r = pending.back();
        pending.pop_back();
        if (seen[static_cast<size_t>(r.value)]) continue;
        seen[static_cast<size_t>(r.value)] = 1;
        const HeapObject o = describeobject(image, r.value, r.type);
        out.push_back(o);
        if (!o.refelements()) continue;
        const std::string_view element = o.type.substr(1);
        for (int i = o.length - 1; i >= 0; --i) {
            const int32_t v = static_cast<int32_t>(bigendian(image + o.at(i), 4));
            if (heap::isobject(v) && !seen[static_cast<size_t>(v)]) pending.push_back({element, v});
        }
    }
    for (const HeapObject& o : out) seen[static_cast<size_t>(o.ref)] = 0;
    // By reference: the walk mostly finds objects in the order they were
    // made, already sorted.
    const auto byref = [](const HeapObject& a, const HeapObject& b) { return a.ref < b.ref; };
    if (!std::is_sorted(out.begin(), out.end(), byref)) std::sort(out.begin(), out.end(), byref);
}
