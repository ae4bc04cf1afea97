// How the fuzz targets that run whole sessions read their input: an image
// pattern, then keys.
//   bytes 0..1   L, big-endian, taken modulo 15001 and cut to what follows
//   next L bytes the image pattern, repeated over all 15000 bytes (none: zeros)
//   the rest     keys, one byte each
#pragma once

#include <cstddef>
#include <cstdint>

#include "jvm.h"

struct SessionInput {
    const uint8_t* keys;
    size_t keycount;
};

// Fills `image` (IMAGESIZE bytes) from the input and says where its keys are.
inline SessionInput readsessioninput(const uint8_t* data, size_t size, uint8_t* image) {
    size_t length = size >= 2 ? (static_cast<size_t>(data[0]) << 8 | data[1]) % (IMAGESIZE + 1) : 0;
    const size_t header = size >= 2 ? 2 : size;
    if (length > size - header) length = size - header;
    for (int i = 0; i < IMAGESIZE; ++i) image[i] = length ? data[header + static_cast<size_t>(i) % length] : 0;
    return SessionInput{data + header + length, size - header - length};
}
