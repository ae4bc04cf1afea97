// The byte movers, inline: whosnext, between, revbetw, pusher and poper, and
// at() and atread(), with the undo log that pusher and at() keep of every
// byte they are about to write. The machine's contract is in jvm.h, which
// includes this at its end: a handler's constant byte count makes each
// mover a few loads and stores.
//
// pusher and poper move a whole value at once when it lies inside the image,
// cannot fault and (for a push) has room in the undo log and does not come
// from the bytes it lands on; anything else goes through pusherbytewise and
// poperbytewise (machine.cpp), which move one byte at a time and so find the
// fault at the very byte where it happens. Both ways leave the same bytes,
// registers, undo log and step record; JVM::bytewise forces the second way,
// so that tests can hold the two against each other.
//
// Conventions: the image is little-endian host memory holding big-endian
// values; an undo-log entry (JVM::Saved) is stored as the one 4-byte word
// address | old << 16, which fixes its layout (checked below).
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "jvm.h"

static_assert(sizeof(JVM::Saved) == 4 && offsetof(JVM::Saved, old) == 2 &&
                  std::endian::native == std::endian::little,
              "an undo-log entry is the 4-byte word address | old << 16");

inline uint8_t JVM::whosnext(int go) {
    if (pc < 0 || pc >= IMAGESIZE) throw Fault{Fault::pcoutside, 0};
    const uint8_t byte = loadedfile[pc];
    if (go) ++pc;
    return byte;
}

inline void JVM::between(int howlong, const void* fromwhere, void* towhere) {
    const uint8_t* from = static_cast<const uint8_t*>(fromwhere);
    uint8_t* to = static_cast<uint8_t*>(towhere);
    for (int i = 0; i < howlong; ++i) to[i] = from[i];
}

inline void JVM::revbetw(int howlong, const void* fromwhere, void* towhere) {
    const uint8_t* from = static_cast<const uint8_t*>(fromwhere);
    uint8_t* to = static_cast<uint8_t*>(towhere);
    for (int i = 0; i < howlong; ++i) to[howlong - 1 - i] = from[i];
}

// Two runs of howlong (> 0) bytes from a and from b share a byte: b - a lies
// in -(howlong - 1) .. howlong - 1, one unsigned comparison once shifted.
inline bool overlapping(uintptr_t a, uintptr_t b, int howlong) {
    const uintptr_t n = static_cast<uintptr_t>(howlong);
    return b - a + (n - 1) < 2 * n - 1;
}

inline void JVM::pusher(int howlong, const void* what) {
    const int top = sp - howlong;  // sp after the push
    const uintptr_t from = reinterpret_cast<uintptr_t>(what);
    const uintptr_t to = reinterpret_cast<uintptr_t>(loadedfile) + static_cast<uintptr_t>(top);
    // The byte-at-a-time push copies the last byte first; where the source
    // overlaps the bytes it lands on, that order decides what ends up there,
    // so such a push keeps it.
    if (bytewise || howlong <= 0 || top < 0 || sp > IMAGESIZE || journaled + howlong > JOURNALSIZE ||
        overlapping(from, to, howlong)) {
        pusherbytewise(howlong, what);
        return;
    }
    const int base = sp;
    uint8_t* const image = loadedfile;
    logpush(base, howlong);
    std::memcpy(image + top, what, static_cast<size_t>(howlong));  // no overlap: tested above
    sp = static_cast<int16_t>(top);
    last.pushcount += howlong;
}

// The undo log of a push of howlong bytes below `base` (room tested by the
// caller), in the order the byte-at-a-time push writes: from base - 1 down.
// The image pointer is held in a local and each entry goes in as one 4-byte
// word: stored field by field through the entries, which may alias
// anything, they made the compiler reload it and sp for every byte.
inline void JVM::logpush(int base, int howlong) {
    const uint8_t* const image = loadedfile;
    uint8_t* log = reinterpret_cast<uint8_t*>(journal + journaled);
    int i = 0;
#ifdef __SSE2__
    // Four entries a store: the four old bytes below base - 4i in one load,
    // widened to a word each, turned to run downwards, moved up to bits 16..23
    // and joined with their addresses. A push of 4 or 8 bytes (every int,
    // float, long and double) is one or two of these instead of 4 or 8
    // loads, shifts and stores.
    const __m128i down = _mm_setr_epi32(0, 1, 2, 3);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= howlong; i += 4) {
        uint32_t four;
        std::memcpy(&four, image + base - 4 - i, 4);
        __m128i old = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), zero);
        old = _mm_shuffle_epi32(old, _MM_SHUFFLE(0, 1, 2, 3));
        const __m128i address = _mm_sub_epi32(_mm_set1_epi32(base - 1 - i), down);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(log + 4 * i), _mm_or_si128(address, _mm_slli_epi32(old, 16)));
    }
#endif
    // The rest one entry a store, down to the push's lowest byte.
    log += 4 * i;
    for (int address = base - 1 - i; address >= base - howlong; --address, log += 4) {
        const uint32_t entry = static_cast<uint32_t>(address) | uint32_t{image[address]} << 16;  // Saved{address, old, 0}
        std::memcpy(log, &entry, 4);
    }
    journaled += howlong;
}

inline void JVM::poper(int howlong, void* what) {
    const int first = sp;
    const uintptr_t to = reinterpret_cast<uintptr_t>(what);
    const uintptr_t from = reinterpret_cast<uintptr_t>(loadedfile) + static_cast<uintptr_t>(first);
    // A pop straight into the image (a store into a local variable) writes
    // each byte before it reads the next; where the two ranges overlap, that
    // order decides the result, so such a pop keeps it.
    if (bytewise || howlong <= 0 || first < 0 || first + howlong > IMAGESIZE || overlapping(from, to, howlong)) {
        poperbytewise(howlong, what);
        return;
    }
    std::memcpy(what, loadedfile + first, static_cast<size_t>(howlong));  // no overlap: tested above
    // Kept while there is room: a pop of up to 16 bytes copies them whole,
    // into the room past the kept ones where they do not all fit.
    const int kept = last.popcount;
    if (kept < StepRecord::KEPT) {
        const int n = howlong <= 16 ? howlong : std::min(howlong, StepRecord::KEPT - kept);
        std::memcpy(last.popped + kept, loadedfile + first, static_cast<size_t>(n));
    }
    last.popcount = kept + howlong;
    sp = static_cast<int16_t>(first + howlong);
}

inline void JVM::logwrite(int address, int howlong) {
    if (journaled + howlong > JOURNALSIZE) {
        // The log is full: the image as it is now, with the log before it,
        // still brings back the image as it was before the step.
        savewhole();
        return;
    }
    // One 4-byte store an entry, the image pointer in a local: see logpush.
    const uint8_t* const image = loadedfile;
    uint8_t* log = reinterpret_cast<uint8_t*>(journal + journaled);
    for (int i = 0; i < howlong; ++i) {
        const uint32_t where = static_cast<uint32_t>(address + i);
        const uint32_t entry = where | uint32_t{image[where]} << 16;  // Saved{address, old, 0}
        std::memcpy(log + 4 * i, &entry, 4);
    }
    journaled += howlong;
}

inline const uint8_t* JVM::atread(int address, int howlong) {
    const int first = address & 0xFFFF;
    if (first + howlong > IMAGESIZE) outside(first);
    return loadedfile + first;
}

inline uint8_t* JVM::at(int address, int howlong) {
    const int first = address & 0xFFFF;
    if (first + howlong > IMAGESIZE) outside(first);
    logwrite(first, howlong);
    return loadedfile + first;
}
