// Floating-point text; see floattext.h.
#include "floattext.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include <dragonbox/dragonbox.h>
#include <fast_float/fast_float.h>

namespace {

// Decimal digits of n, most significant first; returns their count.
int decimaldigits(char* out, uint64_t n) {
    char reversed[20];
    int count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + n % 10);
        n /= 10;
    } while (n);
    for (int i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    return count;
}

// The digits d (count n) times 10^exponent, in the notation to_chars picks:
// plain when it is no longer than scientific. A whole number in plain
// notation is written as its exact value (printf's %f), which has as many
// digits: `whole` is that value's magnitude.
char* shortestnotation(char* out, bool negative, const char* d, int n, int exponent, unsigned __int128 whole) {
    if (negative) *out++ = '-';
    // Plain: the digits, then zeros up to the point, or the point inside
    // them, or "0." and zeros before them.
    const int point = n + exponent;  // digits before the point
    const int plainlength = exponent >= 0 ? n + exponent : point > 0 ? n + 1 : 2 - point + n;
    // Scientific: d[.ddd]e+XX, the exponent of at least two digits.
    const int scientific = point - 1;
    const int magnitude = scientific < 0 ? -scientific : scientific;
    const int exponentdigits = magnitude >= 100 ? 3 : 2;
    const int scientificlength = n + (n > 1 ? 1 : 0) + 2 + exponentdigits;
    if (plainlength <= scientificlength) {
        if (exponent > 0) {
            char reversed[40];
            int count = 0;
            do {
                reversed[count++] = static_cast<char>('0' + static_cast<int>(whole % 10));
                whole /= 10;
            } while (whole);
            while (count) *out++ = reversed[--count];
        } else if (exponent == 0) {
            std::memcpy(out, d, static_cast<size_t>(n));
            out += n;
        } else if (point > 0) {
            std::memcpy(out, d, static_cast<size_t>(point));
            out += point;
            *out++ = '.';
            std::memcpy(out, d + point, static_cast<size_t>(n - point));
            out += n - point;
        } else {
            *out++ = '0';
            *out++ = '.';
            for (int i = 0; i < -point; ++i) *out++ = '0';
            std::memcpy(out, d, static_cast<size_t>(n));
            out += n;
        }
        return out;
    }
    *out++ = d[0];
    if (n > 1) {
        *out++ = '.';
        std::memcpy(out, d + 1, static_cast<size_t>(n - 1));
        out += n - 1;
    }
    *out++ = 'e';
    *out++ = scientific < 0 ? '-' : '+';
    if (magnitude >= 100) *out++ = static_cast<char>('0' + magnitude / 100);
    *out++ = static_cast<char>('0' + magnitude / 10 % 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

template <typename T>
char* shortest(char* out, T v) {
    const bool negative = std::signbit(v);
    if (std::isnan(v)) {
        std::memcpy(out, negative ? "-nan" : "nan", negative ? 4 : 3);
        return out + (negative ? 4 : 3);
    }
    if (std::isinf(v)) {
        std::memcpy(out, negative ? "-inf" : "inf", negative ? 4 : 3);
        return out + (negative ? 4 : 3);
    }
    if (v == 0) return shortestnotation(out, negative, "0", 1, 0, 0);
    const auto decimal = jkj::dragonbox::to_decimal(v);
    char digits[20];
    const int n = decimaldigits(digits, decimal.significand);
    // A whole number that plain notation may show (below 10^23, so 2^77) as
    // its exact binary value: significand times a power of two.
    unsigned __int128 whole = 0;
    if (decimal.exponent > 0 && n + decimal.exponent <= 23) {
        int power;
        const T fraction = std::frexp(std::fabs(v), &power);
        const int bits = std::numeric_limits<T>::digits;
        whole = static_cast<uint64_t>(std::ldexp(fraction, bits));
        // The value is whole, so the bits below the point are all zero.
        if (power >= bits) whole <<= power - bits;
        else whole >>= bits - power;
    }
    return shortestnotation(out, negative, digits, n, decimal.exponent, whole);
}

// from_chars' rule for a number that does not fit: a finite text that reads
// as an infinity, or a text with a digit other than 0 in its significand
// that reads as zero.
bool significandnotzero(const char* first, const char* last) {
    for (const char* p = first; p < last && *p != 'e' && *p != 'E'; ++p)
        if (*p >= '1' && *p <= '9') return true;
    return false;
}

template <typename T>
FloatRead read(const char* first, const char* last, T& value) {
    T result{};
    const auto answer = fast_float::from_chars(first, last, result, fast_float::chars_format::general);
    if (answer.ec != std::errc()) return {first, std::errc::invalid_argument};
    const bool literal = answer.ptr > first && ((first[0] | 0x20) == 'i' || (first[0] | 0x20) == 'n' ||
                                                (first[0] == '-' && answer.ptr > first + 1 &&
                                                 ((first[1] | 0x20) == 'i' || (first[1] | 0x20) == 'n')));
    if (!literal && (std::isinf(result) || (result == 0 && significandnotzero(first, answer.ptr))))
        return {answer.ptr, std::errc::result_out_of_range};
    value = result;
    return {answer.ptr, std::errc()};
}

}  // namespace

char* shortestfloattext(char* out, float v) { return shortest(out, v); }
char* shortestfloattext(char* out, double v) { return shortest(out, v); }

char* precisionfloattext(char* out, double v, int significant) {
    if (std::isnan(v) || std::isinf(v)) return shortest(out, v);
    char text[48];
    const int n = std::snprintf(text, sizeof text, "%.*g", significant, v);
    std::memcpy(out, text, static_cast<size_t>(n));
    return out + n;
}

FloatRead readfloat(const char* first, const char* last, float& value) { return read(first, last, value); }
FloatRead readfloat(const char* first, const char* last, double& value) { return read(first, last, value); }
