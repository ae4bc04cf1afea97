// The look-ups of a debug map: binary searches over its lists, which the
// reader has sorted by address and checked for overlaps.
#include "debuginfo.h"

#include <algorithm>

namespace {

// The entry whose range holds `address`, in a list sorted by range and
// without overlaps.
template <typename T>
const T* inrange(const std::vector<T>& list, int address) {
    auto it = std::upper_bound(list.begin(), list.end(), address,
                               [](int a, const T& entry) { return a < entry.code.first; });
    if (it == list.begin()) return nullptr;
    --it;
    return it->code.holds(address) ? &*it : nullptr;
}

// The entry at exactly `address`, in a list sorted by address.
template <typename T>
const T* ataddress(const std::vector<T>& list, int address) {
    auto it = std::lower_bound(list.begin(), list.end(), address,
                               [](const T& entry, int a) { return entry.address < a; });
    return it != list.end() && it->address == address ? &*it : nullptr;
}

}  // namespace

const DebugInfo::Line* DebugInfo::lineat(int address) const { return inrange(lines, address); }
const DebugInfo::Method* DebugInfo::methodat(int address) const { return inrange(methods, address); }
const DebugInfo::Added* DebugInfo::addedat(int address) const { return inrange(added, address); }
const DebugInfo::PrintSite* DebugInfo::printat(int address) const { return ataddress(prints, address); }
const DebugInfo::ExceptionSite* DebugInfo::exceptionat(int address) const {
    return ataddress(exceptions, address);
}
