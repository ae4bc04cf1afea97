// Number formatting and UTF-8 encoding into character buffers, for the
// screen, the trace and the dumps: no allocation, no locale, no printf in the
// step's path.
#pragma once

#include <cstdint>

#include <cstddef>
#include <cstring>

inline constexpr char hexdigits[] = "0123456789ABCDEF";

// "00" to "99": two digits at a time halve the divisions of a number.
inline constexpr char digitpairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// n bytes from `from` to `out`; returns the end. The trace and the narration
// copy many short texts of varying length, and a call to memcpy for each cost
// more than the copy: here each length takes two fixed-size moves that may
// overlap, which read and write only the n bytes themselves.
inline char* copyshort(char* out, const char* from, size_t n) {
    if (n >= 16) {
        for (size_t i = 0; i + 16 < n; i += 16) std::memcpy(out + i, from + i, 16);
        std::memcpy(out + n - 16, from + n - 16, 16);
    } else if (n >= 8) {
        std::memcpy(out, from, 8);
        std::memcpy(out + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(out, from, 4);
        std::memcpy(out + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        out[0] = from[0];
        out[n / 2] = from[n / 2];
        out[n - 1] = from[n - 1];
    }
    return out + n;
}

// A number in signed decimal, as "%d" writes it; returns the end. The trace
// writes several on every line, so the digits are counted first and written
// from the end, two at a time.
inline char* decimal(char* out, int value) {
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    if (value < 0) *out++ = '-';
    // Counted by comparisons: a division for each digit cost more than
    // writing them.
    const int n = 1 + (magnitude >= 10) + (magnitude >= 100) + (magnitude >= 1000) + (magnitude >= 10000) +
                  (magnitude >= 100000) + (magnitude >= 1000000) + (magnitude >= 10000000) +
                  (magnitude >= 100000000) + (magnitude >= 1000000000);
    char* end = out + n;
    char* p = end;
    while (magnitude >= 100) {
        const unsigned pair = magnitude % 100 * 2;
        magnitude /= 100;
        *--p = digitpairs[pair + 1];
        *--p = digitpairs[pair];
    }
    if (magnitude >= 10) {
        *--p = digitpairs[magnitude * 2 + 1];
        *--p = digitpairs[magnitude * 2];
    } else {
        *--p = static_cast<char>('0' + magnitude);
    }
    return end;
}

// A 16-bit value as an operand list shows it: unsigned, upper-case hex, with
// a "0" first below 16 so that a one-digit value still takes two places (the
// values stand one after the other with nothing between them); returns the
// end. At most 4 characters.
inline char* hexoperand(char* out, unsigned short value) {
    if (value < 16) *out++ = '0';
    char digits[4];
    int n = 0;
    do {
        digits[n++] = hexdigits[value & 15];
        value = static_cast<unsigned short>(value >> 4);
    } while (value);
    while (n > 0) *out++ = digits[--n];
    return out;
}

// A code point as UTF-8; returns the end. At most 4 bytes (the screen's
// characters are all below U+10000 and take at most 3).
inline char* utf8(char* out, char32_t c) {
    if (c < 0x80) {
        *out++ = static_cast<char>(c);
    } else if (c < 0x800) {
        *out++ = static_cast<char>(0xC0 | (c >> 6));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (c >> 12));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (c >> 18));
        *out++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        *out++ = static_cast<char>(0x80 | (c & 0x3F));
    }
    return out;
}

// Eight text bytes at once: a high bit in each byte of the result where a
// byte of w is below 0x20 (the subtraction wraps), is 0x7F (the addition
// reaches 0x80) or above. The first such byte always sets its own; a borrow
// or a carry out of it may also mark bytes after it, so a caller that finds a
// mark looks at the bytes one by one from there.
inline uint64_t unprintablebytes(uint64_t w) {
    constexpr uint64_t ones = ~uint64_t{0} / 255, highs = ones * 0x80;
    return ((w - ones * 0x20) | (w + ones) | w) & highs;
}

// The same mark where a byte of w equals c.
inline uint64_t bytesequal(uint64_t w, unsigned char c) {
    constexpr uint64_t ones = ~uint64_t{0} / 255, highs = ones * 0x80;
    const uint64_t x = w ^ (ones * c);
    return (x - ones) & ~x & highs;
}
