// Files for the assembler's program: reading a whole file, and writing an
// image so that the named file is either left as it was or holds exactly the
// new bytes.
#pragma once

#include <cstddef>
#include <string>

// The whole content of a file; false with a reason in `error` when it cannot
// be read.
bool readwhole(const std::string& path, std::string& content, std::string& error);

// Writes `size` bytes to `path`: into a new temporary file in the same
// directory (created exclusively, so nothing already there is followed or
// overwritten), flushed to the disk, then renamed over `path`. A symbolic link
// at `path` is replaced by the file, not followed. On failure the temporary
// file is removed, `path` is untouched, and `error` says why.
bool writesafely(const std::string& path, const void* data, size_t size, std::string& error);

// Whether writing `output` with writesafely would replace the file `source`
// (the same file, not a symbolic link to it).
bool samefile(const std::string& source, const std::string& output);
