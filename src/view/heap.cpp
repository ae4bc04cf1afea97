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

const DebugInfo::ClassLayout* heap::classof(const DebugInfo* map, int32_t header) {
    if (!map || map->classes.empty() || map->objectbase != LOCALBASE) return nullptr;
    const std::vector<DebugInfo::ClassLayout>& classes = map->classes;
    // The translation numbers its classes one after another: the id less
    // the first is the index; a map may leave gaps, so by search otherwise.
    const int64_t at = static_cast<int64_t>(header) - classes.front().id;
    if (at >= 0 && at < static_cast<int64_t>(classes.size()) && classes[static_cast<size_t>(at)].id == header)
        return &classes[static_cast<size_t>(at)];
    const auto found = std::lower_bound(classes.begin(), classes.end(), header,
                                        [](const DebugInfo::ClassLayout& c, int32_t id) { return c.id < id; });
    return found != classes.end() && found->id == header ? &*found : nullptr;
}

std::string_view heap::classname(const DebugInfo::ClassLayout& cls) {
    const std::string_view name = cls.name;
    const size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(dot + 1);
}

bool heap::names(std::string_view descriptor, const DebugInfo::ClassLayout& cls) {
    if (descriptor.size() != cls.name.size() + 2 || descriptor.front() != 'L' || descriptor.back() != ';') return false;
    for (size_t i = 0; i < cls.name.size(); ++i) {
        const char c = cls.name[i] == '.' ? '/' : cls.name[i];
        if (descriptor[i + 1] != c) return false;
    }
    return true;
}

const HeapObject& heap::asfound(const HeapObject& described, const std::vector<HeapObject>* walked) {
    if (!walked || !unsure(described)) return described;
    const auto found = std::lower_bound(walked->begin(), walked->end(), described.ref,
                                        [](const HeapObject& o, int ref) { return o.ref < ref; });
    return found != walked->end() && found->ref == described.ref ? *found : described;
}

HeapObject describeobject(const uint8_t* image, int ref, std::string_view type, const DebugInfo* map) {
    HeapObject o;
    o.ref = ref;
    o.type = type;
    const int32_t header = static_cast<int32_t>(bigendian(image + LOCALBASE + ref, 4));
    if (const DebugInfo::ClassLayout* cls = heap::classof(map, header)) {
        o.cls = cls;
        const bool inside = cls->size <= IMAGESIZE - (LOCALBASE + ref);
        o.length = inside ? 0 : -1;
        o.bytes = inside ? cls->size : 4;
        return o;
    }
    const bool string = type == "Ljava/lang/String;" || type == "Ljava/lang/Object;";
    if (!string && (type.empty() || type[0] != '[')) {
        o.bytes = 4;  // an instance of no class the map knows: its header alone
        return o;
    }
    o.kind = string ? HeapObject::Kind::string : HeapObject::Kind::array;
    o.elementsize = string ? 2 : heap::elementsize(type.substr(1));
    const int64_t length = header;
    const int64_t room = (IMAGESIZE - (LOCALBASE + ref + 4)) / o.elementsize;
    o.length = length >= 0 && length <= room ? static_cast<int>(length) : -1;
    o.bytes = 4 + std::max(0, o.length) * o.elementsize;
    return o;
}

void heapwalk(const uint8_t* image, const DebugInfo* map, const HeapRoot* roots, size_t count,
              std::vector<HeapObject>& out) {
    out.clear();
    // For each reference seen, 1 + its object's place in `out`.
    thread_local std::vector<uint16_t> seenstore(heap::MAXREF + 1, 0);
    thread_local std::vector<HeapRoot> pendingstore;
    static_assert(heap::MAXREF < UINT16_MAX, "a place in the list for each reference");
    // Bound once: each use of a thread_local goes through its wrapper.
    uint16_t* const seen = seenstore.data();
    std::vector<HeapRoot>& pending = pendingstore;
    pending.clear();
    for (size_t i = 0; i < count; ++i)
        if (heap::isreference(roots[i].type) && heap::isobject(roots[i].value)) pending.push_back(roots[i]);
    // Depth first, the roots in their order: the first type to reach an
    // object is that of the first root that leads to it, but for an object
    // that only an Object reached so far (heap::unsure()), which the next
    // path of another type to reach it names.
    std::reverse(pending.begin(), pending.end());
    const auto again = [&](int32_t v) {
        return !seen[static_cast<size_t>(v)] || heap::unsure(out[seen[static_cast<size_t>(v)] - 1u]);
    };
    const auto follow = [&](std::string_view type, int at) {
        const int32_t v = static_cast<int32_t>(bigendian(image + at, 4));
        if (heap::isobject(v) && again(v)) pending.push_back({type, v});
    };
    while (!pending.empty()) {
        const HeapRoot r = pending.back();
        pending.pop_back();
        const size_t at = static_cast<size_t>(r.value);
        if (seen[at]) {
            HeapObject& known = out[seen[at] - 1u];
            if (!heap::unsure(known) || r.type == known.type) continue;
            known = describeobject(image, r.value, r.type, map);
        } else {
            out.push_back(describeobject(image, r.value, r.type, map));
            seen[at] = static_cast<uint16_t>(out.size());
        }
        const HeapObject o = out[seen[at] - 1u];
        if (o.hasfields()) {
            const std::vector<DebugInfo::Field>& fields = o.cls->fields;
            for (size_t i = fields.size(); i-- > 0;)
                if (heap::isreference(fields[i].type)) follow(fields[i].type, o.at(fields[i]));
            continue;
        }
        if (!o.refelements()) continue;
        const std::string_view element = o.type.substr(1);
        for (int i = o.length - 1; i >= 0; --i) follow(element, o.at(i));
    }
    for (const HeapObject& o : out) seen[static_cast<size_t>(o.ref)] = 0;
    // By reference: the walk mostly finds objects in the order they were
    // made, already sorted.
    const auto byref = [](const HeapObject& a, const HeapObject& b) { return a.ref < b.ref; };
    if (!std::is_sorted(out.begin(), out.end(), byref)) std::sort(out.begin(), out.end(), byref);
}
