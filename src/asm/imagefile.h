// Files for the assembler's program: reading its inputs with a bound on their
// size, and writing an image (or translated source) so that the named file is
// either left as it was or holds exactly the new bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The most an input may hold: assembly source, a class file, and the .java
// file read beside a class for its lines. What is larger is refused.
constexpr size_t SOURCELIMIT = 4u << 20;
constexpr size_t CLASSLIMIT = 4u << 20;
constexpr size_t JAVASOURCELIMIT = 4u << 20;

// The whole content of a regular file of at most `limit` bytes; false with a
// reason in `error` when it cannot be read, is not a regular file (a device or
// a FIFO would never end or would block), or holds more than `limit` bytes
// (`what` names the kind of file in that reason: "a source").
bool readwhole(const std::string& path, size_t limit, const char* what, std::string& content, std::string& error);

// The first `count` bytes of a regular file (all of it when it is shorter),
// and in `size` how many it holds (at least what was read); the rest is not
// read. False with a reason in `error` as for readwhole.
bool readstart(const std::string& path, size_t count, std::string& content, uint64_t& size, std::string& error);

// Writes `size` bytes to `path`.
// - A regular file, or a name where nothing is: the bytes go into a new
//   temporary file in the same directory (created exclusively, so nothing
//   already there is followed or overwritten), flushed to the disk, then
//   renamed over `path`. On failure the temporary file is removed, `path` is
//   untouched, and `error` says why.
// - A symbolic link is followed (through every link of a chain) and the file
//   it leads to is written as above; the link stays.
// - Anything else that exists (a device such as /dev/null, a FIFO) is written
//   in place, as a shell's redirection would; a directory is refused.
bool writesafely(const std::string& path, const void* data, size_t size, std::string& error);

// Whether writing `output` with writesafely would overwrite the file `source`
// (the same file, by name, through a link, or as another name of it).
bool samefile(const std::string& source, const std::string& output);
