// Floating-point values to text and back, one way in every build of the
// program: the shortest text that reads back as the value and the text of a
// number of significant digits, both exactly as the C++ library's
// std::to_chars writes them, and the reading of a number as std::from_chars
// reads it (general format). The screens, the narration and the assembler
// come out byte for byte the same whether the C++ library at hand has the
// floating-point to_chars and from_chars or not (a WebAssembly build's has
// neither). The shortest digits are Dragonbox's, the digits of a precision
// the C library's %g (exact in glibc and musl; the program keeps LC_NUMERIC
// at "C"), the reading fast_float's.
#pragma once

#include <cstdint>
#include <cstring>
#include <system_error>

// std::bit_cast for the few types the program converts, for a C++ library
// without <bit>'s bit_cast.
template <typename To, typename From>
inline To bitcast(const From& from) {
    static_assert(sizeof(To) == sizeof(From));
    To to;
    std::memcpy(&to, &from, sizeof to);
    return to;
}

// As std::to_chars(out, out + 32, v): the shortest digits that read back as
// v, in plain or scientific notation, whichever is shorter (plain on a tie);
// "inf", "-inf", "nan", "-nan" for the special values. At most 31
// characters; returns the end, writes no terminating zero.
char* shortestfloattext(char* out, float v);
char* shortestfloattext(char* out, double v);

// As std::to_chars(out, out + 32, v, std::chars_format::general, significant)
// for 1 <= significant <= 17 (printf's %.*g).
char* precisionfloattext(char* out, double v, int significant);
inline char* precisionfloattext(char* out, float v, int significant) {
    return precisionfloattext(out, static_cast<double>(v), significant);
}

// As std::from_chars(first, last, value) in general format: ptr is past the
// number read, ec is std::errc::invalid_argument when there is none (value
// untouched) and std::errc::result_out_of_range when it is too large or too
// small for the type (value untouched).
struct FloatRead {
    const char* ptr;
    std::errc ec;
};
FloatRead readfloat(const char* first, const char* last, float& value);
FloatRead readfloat(const char* first, const char* last, double& value);
