// The text of a debug map's source files, for the view, the panels and the
// line steps: taken from the map when it carries the text (so an image and
// its map alone show the program anywhere), and otherwise read from disk,
// each file once, from the map's folder and then the image's only. A map is
// untrusted input: a file name that is absolute or climbs out with ".." is
// not opened, a file is read only when it is a regular one of at most
// SOURCEMAXBYTES, and all the text a map makes the program hold is bounded
// by SOURCESMAXBYTES and SOURCESMAXLINES; beyond them, files are left
// without text, with a warning that says why.
//
// Lines are kept as UTF-8, each made safe to draw: a tab is a blank, line
// ends are dropped, and a control character or a byte that is not UTF-8 is
// a '?'.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "debuginfo.h"

constexpr long SOURCEMAXBYTES = 1L << 20;   // a source file larger than this is not read
constexpr long SOURCESMAXBYTES = 4L << 20;  // all the source text held for one map
constexpr long SOURCESMAXLINES = 1L << 20;  // all its lines

// What the view knows of the image beyond its bytes: its debug map and the
// text of the map's source files. lines(i) is the text of map->files[i], or
// null when there is none. Several entries of `files` that name one file
// share its text.
struct SourceInfo {
    const DebugInfo* map = nullptr;
    std::vector<std::vector<std::string>> text;  // each text once
    // textof[i]: the index in `text` of files[i]'s text, -1 for none; when
    // empty, text[i] is files[i]'s.
    std::vector<int> textof;
    const std::vector<std::string>* lines(size_t file) const {
        if (!textof.empty()) {
            if (file >= textof.size() || textof[file] < 0) return nullptr;
            return &text[static_cast<size_t>(textof[file])];
        }
        return file < text.size() ? &text[file] : nullptr;
    }
};

// The lines of source text, made safe to draw (above).
std::vector<std::string> sourcelines(std::string_view text);

// The lines of the source file at `path`; empty when it is no regular file,
// cannot be read or is larger than SOURCEMAXBYTES.
std::vector<std::string> readsourcelines(const std::string& path);

// The source text of every file `map` names, looked up in `folders` (each
// empty or ending in '/', the map's folder first) for a file whose text the
// map does not carry. `warning`: empty, or what was left out and why
// ("ignoring source file '../x.java': it is outside the map's and the
// image's folders"), the first such file named and how many more.
SourceInfo loadsources(const DebugInfo& map, const std::vector<std::string>& folders, std::string& warning);
