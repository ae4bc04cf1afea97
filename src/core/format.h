// Number formatting and UTF-8 encoding into character buffers, for the
// screen, the trace and the dumps: no allocation, no locale, no printf in the
// step's path.
#pragma once

inline constexpr char hexdigits[] = "0123456789ABCDEF";

// A number in signed decimal, as "%d" writes it; returns the end.
inline char* decimal(char* out, int value) {
    char digits[12];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *out++ = '-';
    while (n > 0) *out++ = digits[--n];
    return out;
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
