// The look-ups of a debug map: by address, binary searches over its lists,
// which the reader has sorted by address and checked for overlaps; by file
// name and line number (a breakpoint set at a line), plain scans.
#include "debuginfo.h"

#include "jvm.h"

#include <algorithm>
#include <cstring>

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
const DebugInfo::Constant* DebugInfo::constantat(int address) const { return ataddress(constants, address); }
namespace {

// The String whose reference is `ref` (an offset from the locals area: a
// length word, then UTF-16 units, big-endian) as UTF-8; "null" for 0, and
// only the units that lie inside the image. A lone surrogate is '?'.
std::string stringat(const uint8_t* image, int32_t ref) {
    if (ref == 0) return "null";
    const int64_t at = int64_t(LOCALBASE) + ref;
    if (at < 0 || at + 4 > IMAGESIZE) return "";
    const uint8_t* p = image + at;
    const int64_t length = int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    std::string text;
    for (int64_t k = 0; k < length && at + 4 + 2 * k + 2 <= IMAGESIZE; ++k) {
        uint32_t c = uint32_t(p[4 + 2 * k]) << 8 | p[5 + 2 * k];
        if (c >= 0xD800 && c <= 0xDBFF && k + 1 < length && at + 4 + 2 * k + 4 <= IMAGESIZE) {
            const uint32_t low = uint32_t(p[6 + 2 * k]) << 8 | p[7 + 2 * k];
            if (low >= 0xDC00 && low <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++k;
            }
        }
        if (c >= 0xD800 && c <= 0xDFFF) c = '?';
        if (c < 0x80) {
            text += char(c);
        } else if (c < 0x800) {
            text += char(0xC0 | c >> 6);
            text += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            text += char(0xE0 | c >> 12);
            text += char(0x80 | (c >> 6 & 0x3F));
            text += char(0x80 | (c & 0x3F));
        } else {
            text += char(0xF0 | c >> 18);
            text += char(0x80 | (c >> 12 & 0x3F));
            text += char(0x80 | (c >> 6 & 0x3F));
            text += char(0x80 | (c & 0x3F));
        }
    }
    return text;
}

}  // namespace

std::string DebugInfo::ExceptionSite::messagetext(const uint8_t* image) const {
    if (!message) return "";
    std::string text;
    size_t next = 0;
    auto word = [image](int at) {
        const uint8_t* p = image + at;
        return int32_t(uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]);
    };
    for (size_t i = 0; i < message->size(); ++i) {
        if (message->compare(i, 2, "%d") == 0 && next < values.size() && values[next] >= 0 &&
            values[next] + 4 <= IMAGESIZE) {
            text += std::to_string(word(values[next++]));
            ++i;
        } else if (message->compare(i, 2, "%s") == 0 && next < values.size() && values[next] >= 0 &&
                   values[next] + 4 <= IMAGESIZE) {
            text += stringat(image, word(values[next++]));
            ++i;
        } else {
            text += (*message)[i];
        }
    }
    return text;
}

const DebugInfo::ExceptionSite* DebugInfo::exceptionat(int address) const {
    return ataddress(exceptions, address);
}

int DebugInfo::fileindex(const std::string& name) const {
    for (size_t i = 0; i < files.size(); ++i)
        if (files[i] == name) return static_cast<int>(i);
    return -1;
}

int DebugInfo::firstaddress(int file, int line) const {
    // The ranges are sorted by address: the first that belongs to the line
    // is its lowest.
    for (const Line& entry : lines)
        if (entry.file == file && entry.line == line) return entry.code.first;
    return -1;
}

namespace mapformat {

size_t fieldtypeend(const std::string& d, size_t at) {
    size_t dims = 0;
    while (at < d.size() && d[at] == '[') {
        ++at;
        if (++dims > 255) return std::string::npos;
    }
    if (at >= d.size()) return std::string::npos;
    if (d[at] && std::strchr("BCDFIJSZ", d[at])) return at + 1;
    if (d[at] != 'L') return std::string::npos;
    const size_t end = d.find(';', at);
    if (end == std::string::npos || end == at + 1) return std::string::npos;
    for (size_t i = at + 1; i < end; ++i)
        if (d[i] == '.' || d[i] == '[' || d[i] == '(' || d[i] == ')') return std::string::npos;
    return end + 1;
}

bool isfieldtype(const std::string& d) { return fieldtypeend(d, 0) == d.size(); }

bool ismethoddescriptor(const std::string& d) {
    if (d.empty() || d[0] != '(') return false;
    size_t at = 1;
    while (at < d.size() && d[at] != ')') {
        at = fieldtypeend(d, at);
        if (at == std::string::npos) return false;
    }
    if (at >= d.size()) return false;
    ++at;
    if (at + 1 == d.size() && d[at] == 'V') return true;
    return fieldtypeend(d, at) == d.size();
}

bool isclassname(const std::string& name) {
    if (name.empty() || name.front() == '.' || name.back() == '.') return false;
    for (size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        if (c == '.') {
            if (name[i + 1] == '.') return false;
        } else if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
                     c == '$' || c >= 0x80)) {
            return false;
        }
    }
    return true;
}

}  // namespace mapformat
