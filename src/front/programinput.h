// The program's input (System.in of a translated Java program): given before
// the run, with --input FILE or, for --output, on standard input, so that
// every step stays reproducible. It is written into the image when the image
// loads, after its debug map is read, at the place the map's `input` names
// (a 4-byte big-endian length, then the bytes), and so becomes part of the
// loaded state that stepping back and the history go back to. An input
// larger than that place is refused whole, never cut.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "debuginfo.h"

// The most input the map's place holds (0 when the map has none).
size_t inputroom(const DebugInfo& map);

// Writes `input` into `image` where `map` says: true, or false with the
// reason (the map has no place for input, or the input does not fit, in
// words that name the limit) and the image as it was.
bool placeinput(uint8_t* image, const DebugInfo& map, const std::string& input, std::string& why);

// Reads at most `limit` + 1 bytes of `file` into `out` (one more than the
// limit tells an input that is too large); false with the reason when it
// cannot be read.
bool readinput(std::FILE* file, size_t limit, std::string& out, std::string& why);

// "the input is 3000 bytes; this program has room for 2048 bytes of input"
// (with `more` for an input known only to pass the limit).
std::string inputtoolarge(size_t size, size_t room, bool more);
