// UTF-8 as the assembler's tools check it: the one rule for text that comes
// from a class file or a source and goes into comments, messages and maps.
#pragma once

#include <cstddef>
#include <string_view>

// The length of the UTF-8 sequence at s[i] (shortest form, no surrogates),
// or 0 when the bytes there are not one.
inline size_t utf8at(std::string_view s, size_t i) {
    auto c = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    auto cont = [&](size_t k) { return k < s.size() && (c(k) & 0xC0) == 0x80; };
    unsigned char x = c(i);
    if (x < 0x80) return 1;
    if (x >= 0xC2 && x <= 0xDF) return cont(i + 1) ? 2 : 0;
    if (x >= 0xE0 && x <= 0xEF) {
        if (!cont(i + 1) || !cont(i + 2)) return 0;
        if ((x == 0xE0 && c(i + 1) < 0xA0) || (x == 0xED && c(i + 1) >= 0xA0)) return 0;
        return 3;
    }
    if (x >= 0xF0 && x <= 0xF4) {
        if (!cont(i + 1) || !cont(i + 2) || !cont(i + 3)) return 0;
        if ((x == 0xF0 && c(i + 1) < 0x90) || (x == 0xF4 && c(i + 1) >= 0x90)) return 0;
        return 4;
    }
    return 0;
}
