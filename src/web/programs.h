// What the web page opens: a file the user picked or dropped (an image, an
// assembly source, a javac class file) made into an image and its debug map,
// and the address fragment of a link (#img=... or #src=..., &step=N,
// &view=extended) taken apart. Nothing here knows the browser: the same code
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
// source. A file that is not what its name says is refused with a message.
OpenedProgram openprogram(const std::string& name, std::span<const uint8_t> bytes);

// The parts of a link's fragment (what follows '#').
struct PageLink {
    enum Kind { none, image, source } kind = none;  // none: the fragment names no program
    std::vector<uint8_t> packed;   // the program, raw-deflated (still to unpack)
    uint64_t step = 0;             // &step=N
    bool stepped = false;          // the fragment names a step (step=0 too)
    bool extended = false;         // &view=extended
    std::string error;             // why the fragment cannot be taken; empty when it can
};
PageLink parselink(std::string_view fragment);

// base64url without padding, as links carry their bytes.
std::string base64url(std::span<const uint8_t> bytes);
// false for anything that is not base64url (padding and line breaks
// included), or that does not fit in `limit` bytes.
bool unbase64url(std::string_view text, std::vector<uint8_t>& out, size_t limit);

// The fragment of a link to `kind` with these packed bytes at `step` (0: no
// step named) in the extended view or not.
std::string makelink(PageLink::Kind kind, std::span<const uint8_t> packed, uint64_t step, bool extended);
