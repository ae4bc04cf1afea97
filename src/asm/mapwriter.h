// Writing the debug map (docs/map-format.md) that jvmstep-asm puts beside an
// image: a DebugInfo as the format's JSON, tied to the image by its hash, and
// the map's name and file beside the image written.
//
// What goes in is checked as jvmstep's reader checks it (a name it would
// refuse is left out, with its entry), so that a map jvmstep-asm writes is
// always one jvmstep reads, whatever class file it came from.
#pragma once

#include <array>
#include <cstdint>
#include <vector>
#include <string>

#include "debuginfo.h"

struct Assembly;

// The map of assembled source: the file (by its name without directories),
// its text when given, the line of every instruction and the labels.
DebugInfo assemblymap(const Assembly& assembly, const std::string& sourcepath, const std::string* text = nullptr);

// Ranges of consecutive bytes that come from one line merged into one entry:
// (address, size, line) in any order in, the map's lines out (file 0).
std::vector<DebugInfo::Line> mergelines(std::vector<std::array<int, 3>> placed);

// The map's text for `info` and the image's IMAGESIZE bytes.
std::string writemap(const DebugInfo& info, const uint8_t* image);

// The map's name beside `imagepath`: ".map" for ".img", or ".map" added.
std::string mapbeside(const std::string& imagepath);

// Whether text may stand in a map as a name: 1 to 1024 bytes of UTF-8
// without a control character.
bool mapname(const std::string& text);
// Java's class name with dots, as the map names classes: letters, digits,
// '_' and '$' (and characters beyond ASCII) between single dots.
bool mapclassname(const std::string& name);
bool mapfieldtype(const std::string& descriptor);
bool mapmethoddescriptor(const std::string& descriptor);

// Writes the map of an image just written at `imagepath` (from `input`),
// unless that image is no regular file (a device, a pipe). False with the
// reason in `error` when it cannot be written, or would replace `input`.
bool writemapbeside(const std::string& imagepath, const std::string& input, const DebugInfo& info,
                    const uint8_t* image, std::string& error);
