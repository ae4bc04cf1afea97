// The disassembler: a 15000-byte memory image in, assembly source out, such
// that assembling the source gives back exactly the same image.
#pragma once

#include <cstdint>
#include <string>

// `image` holds IMAGESIZE bytes.
std::string disassemble(const uint8_t* image);
