// The texts of bytes and values shared by the screen routines, the narration
// and the extended view: a byte in hex (or "--" where it lies outside the
// image), bytes in a row, the number that big-endian bytes make, a long in
// decimal, and a float or double as Java writes it.
//
// Every writer takes the place to write at and returns the end of what it
// wrote; none writes a terminating zero, allocates or looks at the locale.
// The trace has writers of its own, shaped for its line (trace.cpp).
#pragma once

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "floattext.h"
#include "format.h"

// A byte (0 to 255) as two upper-case hex digits; a negative value, which
// the image's peek() gives for an address outside the image, as "--".
inline char* hexbyte(char* out, int value) {
    if (value < 0) {
        out[0] = out[1] = '-';
    } else {
        out[0] = hexdigits[value >> 4];
        out[1] = hexdigits[value & 15];
    }
    return out + 2;
}

// n bytes as hex pairs with a blank between them: "00 00 01 2C".
inline char* hexbytes(char* out, const uint8_t* bytes, int n) {
    for (int i = 0; i < n; ++i) {
        if (i) *out++ = ' ';
        out = hexbyte(out, bytes[i]);
    }
    return out;
}

// The unsigned number that n (at most 8) big-endian bytes make.
inline uint64_t bigendian(const uint8_t* bytes, int n) {
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v = v << 8 | bytes[i];
    return v;
}

inline char* longdecimal(char* out, int64_t value) { return std::to_chars(out, out + 24, value).ptr; }

// A zero-terminated text whose length is not known here.
inline char* puttext(char* out, const char* text) {
    while (*text) *out++ = *text++;
    return out;
}

// A literal: its length is known when it is compiled, so it is copied in a
// few fixed-size moves instead of one character at a time.
template <size_t N>
char* put(char* out, const char (&text)[N]) {
    return copyshort(out, text, N - 1);
}

// The shortest text that reads back as v, as to_chars writes it (floattext.h). A program
// mostly moves the same few floating values around, and finding the shortest
// digits costs some hundred instructions, so the last texts are kept by the
// value's bits (a float's with a mark above them), in a few slots of each
// thread (texts may be made in several threads at once).
template <typename T>
char* shortestdigits(char* out, T v) {
    struct Slot {
        uint64_t key = ~uint64_t{0};
        uint8_t length = 0;
        char text[31];
    };
    thread_local Slot slots[8];
    uint64_t key;
    if constexpr (sizeof(T) == 4) key = bitcast<uint32_t>(v) | uint64_t{1} << 32;
    else key = bitcast<uint64_t>(v);
    // A double's key never equals the empty mark: those bits are a NaN,
    // which is not looked up.
    Slot& slot = slots[(key ^ key >> 29 ^ key >> 47) & 7];
    if (slot.key == key) return copyshort(out, slot.text, slot.length);
    char* end = shortestfloattext(slot.text, v);
    slot.length = static_cast<uint8_t>(end - slot.text);
    slot.key = key;
    return copyshort(out, slot.text, slot.length);
}

// A float or double as Java writes its special values ("NaN", "Infinity",
// "-Infinity"); otherwise its shortest text (significant 0) or the text of
// that many significant digits (%g), with ".0" after a whole number so that
// it reads as floating. At most 31 characters.
template <typename T>
char* floatingtext(char* out, T v, int significant) {
    if (std::isnan(v)) return put(out, "NaN");
    if (std::isinf(v)) return v < 0 ? put(out, "-Infinity") : put(out, "Infinity");
    char* start = out;
    out = significant ? precisionfloattext(out, v, significant) : shortestdigits(out, v);
    bool plain = true;
    for (char* p = start; p < out; ++p)
        if (*p == '.' || *p == 'e') plain = false;
    if (plain) out = put(out, ".0");
    return out;
}
