// The hash that ties a debug map to the image it was made for: FNV-1a of
// 64 bits over the image's 15000 bytes, written as 16 lower-case hex digits.
// It tells one image from another (a map left beside an image that was
// assembled again, a map given for the wrong image); it is no protection
// against anyone who makes a map to match on purpose, and needs to be none:
// the map is checked as untrusted input whatever its hash says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint64_t FNVOFFSET = 0xcbf29ce484222325ull;
constexpr uint64_t FNVPRIME = 0x100000001b3ull;

constexpr uint64_t fnv1a64(const uint8_t* bytes, size_t count) {
    uint64_t hash = FNVOFFSET;
    for (size_t i = 0; i < count; ++i) {
        hash ^= bytes[i];
        hash *= FNVPRIME;
    }
    return hash;
}

// The hash of `count` bytes as the map writes it: 16 lower-case hex digits.
inline std::string imagehash(const uint8_t* bytes, size_t count) {
    static const char digits[] = "0123456789abcdef";
    uint64_t hash = fnv1a64(bytes, count);
    std::string text(16, '0');
    for (int i = 15; i >= 0; --i) {
        text[static_cast<size_t>(i)] = digits[hash & 15];
        hash >>= 4;
    }
    return text;
}
