// What the web page opens: a file the user picked or dropped (an image, an
// assembly source, a javac class file) made into an image and its debug map,
// and the address fragment of a link (#img=... or #src=..., &step=N,
// &view=extended, and the program's name, map and source text) taken apart. Nothing here knows the browser: the same code
// is built into the page and into the native fuzz target and tests, so every
// file and link a page may be handed is tried natively too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assembler.h"

// A program made ready to run: the image's IMAGESIZE bytes and the text of
// its debug map (empty: none), or why it could not be made. An assembly
// source's errors are listed one by one (line and column), each also in
// `message` as jvmstep-asm writes it.
struct OpenedProgram {
    bool ok = false;
    std::string message;             // the refusal, or the warnings (one a line)
    std::vector<uint8_t> image;
    std::string map;
    std::vector<AsmError> errors;    // an assembly source's errors, in source order
};

// The largest file the page takes as a source or a class file, and the
// largest text a link may unpack to.
constexpr size_t PAGEFILELIMIT = 4 * 1024 * 1024;

// `name` says what the bytes are meant to be: ".img" an image, ".class" (or
// a class file's magic) a class file to translate, anything else assembly
// source. A file that is not what its name says is refused with a message,
// and so is Java source (".java"): the page runs what javac made of it.
OpenedProgram openprogram(const std::string& name, std::span<const uint8_t> bytes);

// The parts of a link's fragment (what follows '#'):
//   img=PACKED or src=PACKED   the program: an image, or assembly source
//   name=NAME                  its name (what row 25 and saved files show)
//   map=PACKED                 an image's debug map
//   textname=NAME&text=PACKED  the source file the map names, and its text
//   step=N, view=extended      where it stands
// PACKED is raw deflate in base64url; a NAME is a plain file name (letters,
// digits, '.', '-', '_'; no folder, not starting with '.'), so that a link
// can only ever name a file of the page's own folder.
struct PageLink {
    enum Kind { none, image, source } kind = none;  // none: the fragment names no program
    std::vector<uint8_t> packed;   // the program, raw-deflated (still to unpack)
    std::string name;              // empty: none given
    std::vector<uint8_t> map;      // packed; empty: none
    std::string textname;          // with `text`, or both empty
    std::vector<uint8_t> text;     // packed
    uint64_t step = 0;             // &step=N
    bool stepped = false;          // the fragment names a step (step=0 too)
    bool extended = false;         // &view=extended
    std::string error;             // why the fragment cannot be taken; empty when it can
};
// The longest name a link carries.
constexpr size_t LINKNAMELIMIT = 100;
// Whether `name` is a name a link may carry.
bool linkname(std::string_view name);
PageLink parselink(std::string_view fragment);

// base64url without padding, as links carry their bytes.
std::string base64url(std::span<const uint8_t> bytes);
// false for anything that is not base64url (padding and line breaks
// included), or that does not fit in `limit` bytes.
bool unbase64url(std::string_view text, std::vector<uint8_t>& out, size_t limit);

// The fragment of a link with these parts (`error` and `stepped` aside: a
// step of 0 names none).
std::string makelink(const PageLink& link);
