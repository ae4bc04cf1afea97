// Number formatting into character buffers, for the screen and the trace:
// no allocation, no locale, no printf in the step's path.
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
