// The narration's words for values; see narrationvalues.h.
#include "narrationvalues.h"

#include "floattext.h"
#include <cmath>
#include <cstring>

#include "format.h"
#include "narrationforms.h"
#include "valuetext.h"

namespace narrator {

namespace {
// The significant digits of a floating value in a brief attempt.
constexpr int BRIEFDIGITS = 6;
}  // namespace

// The type letter alone decides how many bytes are read: eight for l and d, four for i and f, one
// for b, two for the rest. A letter without a case writes nothing and returns out unchanged.
char* plainvalue(char* out, char type, const uint8_t* bytes, bool brief) {
    const int significant = brief ? BRIEFDIGITS : 0;
    switch (type) {
        case 'i': return decimal(out, static_cast<int32_t>(bigendian(bytes, 4)));
        case 'l': return longdecimal(out, static_cast<int64_t>(bigendian(bytes, 8)));
        case 'f': return floatingtext(out, bitcast<float>(static_cast<uint32_t>(bigendian(bytes, 4))), significant);
        case 'd': return floatingtext(out, bitcast<double>(bigendian(bytes, 8)), significant);
        // Two bytes are signed here but not for 'r' below: FF FE reads as -2 here and as 65534
        // there.
        case 'h': return decimal(out, static_cast<int16_t>(bigendian(bytes, 2)));
        case 'r': return decimal(out, static_cast<int>(bigendian(bytes, 2)));
        case 'a': {
            const int r = static_cast<int>(bigendian(bytes, 2));
            if (r == 0) return put(out, "null");
            return decimal(put(out, "reference "), r);
        }
        case 'b':
            out = hexbyte(put(out, "byte "), bytes[0]);
            return put(decimal(put(out, " ("), static_cast<int8_t>(bytes[0])), ")");
        case 'c': {
            const int c = static_cast<int>(bigendian(bytes, 2));
            out = put(out, "char ");
            // A quote inside quotes would be hard to read, so code 39 falls through to its number
            // like the control codes: 65 gives 'A', 39 gives 39.
            if (c >= 32 && c < 127 && c != '\'') {
                *out++ = '\'';
                *out++ = static_cast<char>(c);
                *out++ = '\'';
                return out;
            }
            return decimal(out, c);
        }
        case 's': return decimal(put(out, "short "), static_cast<int16_t>(bigendian(bytes, 2)));
        default: return out;
    }
}

char* typedvalue(char* out, char type, const uint8_t* bytes, bool brief) {
    // Tested before the article is written, so a null reference does not become "the null".
    if (type == 'a' && bigendian(bytes, 2) == 0) return put(out, "null");
    out = put(out, "the ");
    // Only these four need a word added: plainvalue already begins a, b, c and s with theirs.
    if (std::strchr("ilfd", type)) {
        out = puttext(out, typeword(type));
        *out++ = ' ';
    }
    return plainvalue(out, type, bytes, brief);
}

// An integer below 2^24 (2^53 for a long) reads as an integer; a floating
// value of a moderate size with few digits reads as floating.
char* guessedvalue(char* out, char type, const uint8_t* bytes, bool brief) {
    const char whole = type == 'L' ? 'l' : 'i';
    const char floatingtype = type == 'L' ? 'd' : 'f';
    bool integerlikely, floatinglikely;
    char digits[40];
    if (type == 'L') {
        const int64_t v = static_cast<int64_t>(bigendian(bytes, 8));
        // Common doubles have large bit patterns: 1.0 read as a long is about 4.6e18, far beyond
        // 2^53.
        integerlikely = v > -(int64_t{1} << 53) && v < (int64_t{1} << 53);
        const double d = bitcast<double>(bigendian(bytes, 8));
        // The digits are only counted for a value of a likely size.
        floatinglikely = std::isfinite(d) && (d == 0 || (std::fabs(d) >= 1e-6 && std::fabs(d) < 1e12)) &&
                         shortestdigits(digits, d) - digits <= 17;
    } else {
        const int32_t v = static_cast<int32_t>(bigendian(bytes, 4));
        // The int 5 read as a float is about 7e-45, too small for the test below, while 1.0f read
        // as an int is 1065353216, too large for this one.
        integerlikely = v > -(1 << 24) && v < (1 << 24);
        const float f = bitcast<float>(static_cast<uint32_t>(bigendian(bytes, 4)));
        floatinglikely = std::isfinite(f) && (f == 0 || (std::fabs(f) >= 1e-4f && std::fabs(f) < 1e7f)) &&
                         shortestdigits(digits, f) - digits <= 10;
    }
    // Both flags hold only when all bits are zero. Neither holds for an int such as 100000000,
    // which is above 2^24 and about 2.3e-35 as a float; both cases go on to name two readings.
    if (floatinglikely && !integerlikely) return typedvalue(out, floatingtype, bytes, brief);
    out = typedvalue(out, whole, bytes, brief);
    if (integerlikely && !floatinglikely) return out;
    if (brief) return out;
    return put(typedvalue(put(out, " (or "), floatingtype, bytes, brief), ")");
}

// Raw bytes come back with article and type word, "the int 5", where a known 'i' gives just "5".
char* value(char* out, char type, const uint8_t* bytes, bool brief) {
    if (type == 'I' || type == 'L') return guessedvalue(out, type, bytes, brief);
    return plainvalue(out, type, bytes, brief);
}

char* charvalue(char* out, const uint8_t* bytes) {
    const int32_t v = static_cast<int32_t>(bigendian(bytes, 4));
    if (v < 0 || v > 0xFFFF) return decimal(out, v);
    // As the locals panel shows a char: the character, or its U+ number.
    if (v >= 32 && v < 127) {
        *out++ = '\'';
        *out++ = static_cast<char>(v);
        *out++ = '\'';
    } else {
        static const char digits[] = "0123456789ABCDEF";
        out = put(out, "U+");
        for (int shift = 12; shift >= 0; shift -= 4) *out++ = digits[v >> shift & 15];
    }
    return put(decimal(put(out, " ("), v), ")");
}

char* range(char* out, int first, int count) {
    out = decimal(out, first);
    // The end is inclusive, so 5004 with count 4 ends at 5007; a count of zero or less still
    // writes first alone.
    if (count > 1) out = decimal(put(out, ".."), first + count - 1);
    return out;
}

}  // namespace narrator
