// Step numbers; see stepnumber.h.
#include "stepnumber.h"

bool parsestepnumber(std::string_view text, uint64_t& steps) {
    // Sixteen digits are enough for 10^15 and cannot overflow 64 bits; leading zeros count towards
    // the sixteen.
    if (text.empty() || text.size() > 16) return false;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<uint64_t>(c - '0');
    }
    if (value > 1000000000000000ull) return false;
    steps = value;
    return true;
}
