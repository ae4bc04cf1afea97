// Reading a debug map (docs/map-format.md): the JSON file beside an image
// into the core's DebugInfo. A map is untrusted input: it is read with limits
// (the file's size, the nesting, the entries of each list, the length of each
// string), every number is checked against its range, and any fault in it
// makes the whole map ignored, with one warning that says why. Nothing here
// throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "debuginfo.h"

namespace mapfile {
constexpr size_t MAXBYTES = 4u << 20;  // a larger file is refused unread
constexpr int MAXDEPTH = 16;           // nesting of arrays and objects
constexpr size_t MAXENTRIES = 15000;   // entries in a list: one for each image byte at most
constexpr size_t MAXNAME = 1024;       // bytes of a name, a file name, a type, a message
constexpr size_t MAXTEXT = 65536;      // bytes of a string constant's text
constexpr size_t MAXVALUES = 4;        // values of an exception's message
constexpr size_t MAXSOURCE = 1u << 20;  // bytes of a source file's text in `sources`
constexpr int VERSION = 1;
}  // namespace mapfile

// The map's name for an image: the image's with ".map" for ".img", or with
// ".map" added when it does not end in ".img".
std::string mapnamefor(const std::string& imagepath);

// The map in `text` for the image whose hash (imagehash.h) is `hash`, of
// `imagesize` bytes. True: `out` holds it. False: `why` says what is wrong
// ("lines[2]: the line must be 1 or more, got 0").
bool parsemap(std::string_view text, const std::string& hash, int imagesize, DebugInfo& out,
              std::string& why) noexcept;

// A map read for an image, or why it was not.
struct LoadedMap {
    std::optional<DebugInfo> info;
    std::string warning;  // "ignoring 'x.map': why"; empty when read, or when there was none
};

// Reads the map at `path` for the image `image` (imagesize bytes). Only a
// regular file is read. A file that does not exist is no warning unless
// `given` (the map was named on the command line).
LoadedMap loadmap(const std::string& path, bool given, const uint8_t* image, int imagesize) noexcept;
