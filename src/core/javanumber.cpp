// Java's text for float and double values, as JDK 17 writes it.
//
// JDK 17 does not write the shortest decimal that reads back as the value:
// its digits come from an older digit generator with its own stopping rules
// (a symmetric half-unit test even below powers of two, a second digit forced
// in scientific notation, 32- and 64-bit shortcuts whose comparisons differ
// by one from the big-number one, and integer wrap-around in the shortcuts).
// Those rules decide digits such as "9.999999999999999E22" for 1.0E23 or
// "3.0000001E10" for the float 3.0E10, so they are followed here step by
// step: the same scaled integers B, S and M (value, divisor and half a unit,
// B/S the value's leading digits), the same estimate of the decimal exponent,
// the same choice of path and the same final rounding. Java's int and long
// wrap on overflow, and the shortcuts rely on it, so their arithmetic is done
// through the wrapping helpers below.
#include "javanumber.h"

#include <cstdint>
#include <cstring>

namespace {

// Powers of five that the shortcuts use: 5^0 .. 5^26 fit a long (and the
// 32-bit shortcut meets no more than 5^13).
constexpr int LONG5POWS = 27;

struct Pow5 {
    int64_t v[LONG5POWS];
    constexpr Pow5() : v() {
        v[0] = 1;
        for (int i = 1; i < LONG5POWS; ++i) v[i] = v[i - 1] * 5;
    }
};
constexpr Pow5 pow5;

// About ceil(log2(5^i)): the bit-length estimates that choose a path.
constexpr int n5bits[LONG5POWS] = {0,  3,  5,  7,  10, 12, 14, 17, 19, 21, 24, 26, 28, 31,
                                   33, 35, 38, 40, 42, 45, 47, 49, 52, 54, 56, 59, 61};

// The number of decimal digits of 2^i below its leading one (how many low
// digits of an integer beyond the format's precision carry no information).
constexpr int insignificantforpow2[64] = {
    0,  0,  0,  0,  1,  1,  1,  2,  2,  2,  3,  3,  3,  3,  4,  4,  4,  5,  5,  5,  6,  6,
    6,  6,  7,  7,  7,  8,  8,  8,  9,  9,  9,  9,  10, 10, 10, 11, 11, 11, 12, 12, 12, 12,
    13, 13, 13, 14, 14, 14, 15, 15, 15, 15, 16, 16, 16, 17, 17, 17, 18, 18, 18, 19};

// Java's int and long arithmetic: two's complement, wrapping.
int32_t wrap32(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x)); }
int32_t add32(int32_t a, int32_t b) { return wrap32(int64_t(a) + b); }
int32_t mul32(int32_t a, int32_t b) { return wrap32(int64_t(a) * b); }
int32_t shl32(int32_t a, int n) { return static_cast<int32_t>(static_cast<uint32_t>(a) << (n & 31)); }
int64_t add64(int64_t a, int64_t b) { return static_cast<int64_t>(uint64_t(a) + uint64_t(b)); }
int64_t mul64(int64_t a, int64_t b) { return static_cast<int64_t>(uint64_t(a) * uint64_t(b)); }
int64_t shl64(int64_t a, int n) { return static_cast<int64_t>(uint64_t(a) << (n & 63)); }

int leadingzeros64(uint64_t v) {
    int n = 0;
    for (uint64_t bit = uint64_t(1) << 63; bit && !(v & bit); bit >>= 1) ++n;
    return n;
}

int trailingzeros64(uint64_t v) {
    int n = 0;
    for (; n < 64 && !(v >> n & 1); ++n) {
    }
    return n;
}

// An unsigned integer of up to WORDS 32-bit words, least significant first.
// The largest value the digit loop meets (a double's B or ten times S, some
// 760 bits, and M grown by ten for each digit) stays well inside.
struct Big {
    static constexpr int WORDS = 48;
    uint32_t w[WORDS] = {};
    int n = 0;  // words in use; w[n - 1] != 0 unless n == 0

    void trim() {
        while (n > 0 && w[n - 1] == 0) --n;
    }

    void mulsmall(uint32_t k) {
        uint64_t carry = 0;
        for (int i = 0; i < n; ++i) {
            uint64_t p = uint64_t(w[i]) * k + carry;
            w[i] = static_cast<uint32_t>(p);
            carry = p >> 32;
        }
        if (carry && n < WORDS) w[n++] = static_cast<uint32_t>(carry);
    }

    void shiftleft(int bits) {
        if (n == 0 || bits <= 0) return;
        int words = bits / 32, rest = bits % 32;
        int top = n + words + (rest ? 1 : 0);
        if (top > WORDS) top = WORDS;
        for (int i = top - 1; i >= 0; --i) {
            int from = i - words;
            uint32_t hi = from >= 0 && from < n ? w[from] : 0;
            uint32_t lo = from - 1 >= 0 && from - 1 < n ? w[from - 1] : 0;
            w[i] = rest ? (hi << rest | lo >> (32 - rest)) : hi;
        }
        n = top;
        trim();
    }

    // this *= k, a 64-bit k
    void multiply(uint64_t k) {
        Big high = *this;
        mulsmall(static_cast<uint32_t>(k));
        high.mulsmall(static_cast<uint32_t>(k >> 32));
        high.shiftleft(32);
        add(high);
        trim();
    }

    void add(const Big& a) {
        int most = a.n > n ? a.n : n;
        uint64_t carry = 0;
        for (int i = 0; i < most; ++i) {
            carry += uint64_t(i < n ? w[i] : 0) + (i < a.n ? a.w[i] : 0);
            w[i] = static_cast<uint32_t>(carry);
            carry >>= 32;
        }
        n = most;
        if (carry && n < WORDS) w[n++] = static_cast<uint32_t>(carry);
    }

    // factor * 5^p5 * 2^p2
    static Big make(uint64_t factor, int p5, int p2) {
        Big b;
        b.w[0] = static_cast<uint32_t>(factor);
        b.w[1] = static_cast<uint32_t>(factor >> 32);
        b.n = 2;
        b.trim();
        for (; p5 >= 13; p5 -= 13) b.mulsmall(1220703125u);  // 5^13
        b.mulsmall(static_cast<uint32_t>(pow5.v[p5]));
        b.shiftleft(p2);
        return b;
    }

    static int compare(const Big& a, const Big& b) {
        if (a.n != b.n) return a.n < b.n ? -1 : 1;
        for (int i = a.n - 1; i >= 0; --i)
            if (a.w[i] != b.w[i]) return a.w[i] < b.w[i] ? -1 : 1;
        return 0;
    }

    // The sign of a + b - c.
    static int comparesum(const Big& c, const Big& a, const Big& b) {
        Big s = a;
        s.add(b);
        return compare(s, c);
    }

    // this -= k * d, where k * d <= this.
    void subtractmultiple(const Big& d, uint32_t k) {
        uint64_t carry = 0;  // of k * d
        int64_t borrow = 0;
        for (int i = 0; i < n; ++i) {
            uint64_t p = (i < d.n ? uint64_t(d.w[i]) * k : 0) + carry;
            carry = p >> 32;
            int64_t diff = int64_t(w[i]) - int64_t(static_cast<uint32_t>(p)) + borrow;
            w[i] = static_cast<uint32_t>(diff);
            borrow = diff < 0 ? -1 : 0;
        }
        trim();
    }

    // The next digit: q = this / s (below ten), and this becomes ten times
    // the remainder. The estimate from the top words is never above the
    // quotient; what it leaves is taken off one divisor at a time.
    int quotientdigit(const Big& s) {
        int t = s.n - 1;
        uint64_t top = (t + 1 < n ? uint64_t(w[t + 1]) << 32 : 0) | (t < n ? w[t] : 0);
        uint64_t q = top / (uint64_t(s.w[t]) + 1);
        if (q > 9) q = 9;
        if (q) subtractmultiple(s, static_cast<uint32_t>(q));
        while (compare(*this, s) >= 0) {
            subtractmultiple(s, 1);
            ++q;
        }
        mulsmall(10);
        return static_cast<int>(q);
    }
};

// The digits of a value and its decimal exponent: value = 0.d1d2d3... * 10^exponent.
struct Decimal {
    static constexpr int SIZE = 32;
    char digits[SIZE];
    int first = 0;
    int count = 0;
    int exponent = 0;
    bool negative = false;

    // A value whose significant bits are all in the integer v > 0: its
    // digits, the last `insignificant` of them rounded off.
    void fromlong(uint64_t v, int insignificant) {
        int decexponent = 0;
        if (insignificant != 0) {
            uint64_t p10 = uint64_t(pow5.v[insignificant]) << insignificant;
            uint64_t residue = v % p10;
            v /= p10;
            decexponent += insignificant;
            if (residue >= (p10 >> 1)) ++v;
        }
        int at = SIZE - 1;
        int c = static_cast<int>(v % 10);
        v /= 10;
        while (c == 0) {
            ++decexponent;
            c = static_cast<int>(v % 10);
            v /= 10;
        }
        while (v != 0) {
            digits[at--] = static_cast<char>('0' + c);
            ++decexponent;
            c = static_cast<int>(v % 10);
            v /= 10;
        }
        digits[at] = static_cast<char>('0' + c);
        exponent = decexponent + 1;
        first = at;
        count = SIZE - at;
    }

    // One more in the last digit, carrying; a carry out of the first digit
    // leaves "10...0" one place higher (the zeros stay among the digits).
    void roundup() {
        int i = first + count - 1;
        char q = digits[i];
        if (q == '9') {
            while (q == '9' && i > first) {
                digits[i] = '0';
                q = digits[--i];
            }
            if (q == '9') {
                exponent += 1;
                digits[first] = '1';
                return;
            }
        }
        digits[i] = static_cast<char>(q + 1);
    }

    void push(int q) {
        if (count < SIZE) digits[count++] = static_cast<char>('0' + q);
    }

    std::string text() const;
};

// floor(log10(value)) or one more, estimated in double arithmetic from the
// significand bits (top bit at 2^52) and the binary exponent, one operation
// to a statement so that no build fuses them.
int estimatedecimalexponent(uint64_t fract, int binexp) {
    uint64_t bits = uint64_t(1023) << 52 | (fract & ((uint64_t(1) << 52) - 1));
    double d2;
    std::memcpy(&d2, &bits, sizeof d2);
    double a = d2 - 1.5;
    double b = a * 0.289529654;
    double c = b + 0.176091259;
    double e = static_cast<double>(binexp) * 0.301029995663981;
    double d = c + e;
    int r = static_cast<int>(d);
    if (static_cast<double>(r) > d) --r;
    return r;
}

// The digits of fract * 2^(binexp - 52), fract's top bit at 2^52;
// significantbits is the precision of the value's format (fewer for a
// subnormal).
void digitsof(Decimal& out, int binexp, uint64_t fract, int significantbits) {
    const int tailzeros = trailingzeros64(fract);
    const int fractbits = 53 - tailzeros;  // significant bits of fract
    const int tinybits = fractbits - binexp - 1 > 0 ? fractbits - binexp - 1 : 0;  // below the point

    // An integer below 2^63: its digits directly.
    if (tinybits == 0 && binexp <= 62) {
        int insignificant = binexp > significantbits ? insignificantforpow2[binexp - significantbits - 1] : 0;
        uint64_t v = binexp >= 52 ? fract << (binexp - 52) : fract >> (52 - binexp);
        out.fromlong(v, insignificant);
        return;
    }

    // value = B / S * 10^decexp with 1 <= B / S < 10, and M half a unit in
    // the last place scaled as B; each factor kept as its powers of 2 and 5.
    int decexp = estimatedecimalexponent(fract, binexp);
    int b5 = decexp < 0 ? -decexp : 0;
    int b2 = b5 + tinybits + binexp;
    int s5 = decexp > 0 ? decexp : 0;
    int s2 = s5 + tinybits;
    int m5 = b5;
    int m2 = b2 - significantbits;

    fract >>= tailzeros;
    b2 -= fractbits - 1;
    int common = b2 < s2 ? b2 : s2;
    b2 -= common;
    s2 -= common;
    m2 -= common;
    // At a power of two the next value down is half as far: M is halved,
    // and the test stays symmetric.
    if (fractbits == 1) m2 -= 1;
    if (m2 < 0) {
        b2 -= m2;
        s2 -= m2;
        m2 = 0;
    }

    int bbits = fractbits + b2 + (b5 < LONG5POWS ? n5bits[b5] : b5 * 3);
    int tensbits = s2 + 1 + (s5 + 1 < LONG5POWS ? n5bits[s5 + 1] : (s5 + 1) * 3);
    // Scientific notation always shows a digit after the point, so there the
    // first digit never ends the loop.
    auto forcesecond = [&] { return decexp < -3 || decexp >= 8; };
    bool low, high;
    int64_t lowdifference = 0;

    if (bbits < 64 && tensbits < 64) {
        if (bbits < 32 && tensbits < 32) {
            int32_t b = shl32(mul32(static_cast<int32_t>(fract), static_cast<int32_t>(pow5.v[b5])), b2);
            int32_t s = shl32(static_cast<int32_t>(pow5.v[s5]), s2);
            int32_t m = shl32(static_cast<int32_t>(pow5.v[m5]), m2);
            int32_t tens = mul32(s, 10);
            int q = b / s;
            b = mul32(10, b % s);
            m = mul32(m, 10);
            low = b < m;
            high = add32(b, m) > tens;
            if (q == 0 && !high) --decexp;
            else out.push(q);
            if (forcesecond()) high = low = false;
            while (!low && !high && out.count < Decimal::SIZE) {
                q = b / s;
                b = mul32(10, b % s);
                m = mul32(m, 10);
                if (m > 0) {
                    low = b < m;
                    high = add32(b, m) > tens;
                } else {
                    low = high = true;  // m wrapped: it is past b and tens
                }
                out.push(q);
            }
            lowdifference = wrap32(int64_t(shl32(b, 1)) - tens);
        } else {
            int64_t b = shl64(mul64(static_cast<int64_t>(fract), pow5.v[b5]), b2);
            int64_t s = shl64(pow5.v[s5], s2);
            int64_t m = shl64(pow5.v[m5], m2);
            int64_t tens = mul64(s, 10);
            int q = static_cast<int>(b / s);
            b = mul64(10, b % s);
            m = mul64(m, 10);
            low = b < m;
            high = add64(b, m) > tens;
            if (q == 0 && !high) --decexp;
            else out.push(q);
            if (forcesecond()) high = low = false;
            while (!low && !high && out.count < Decimal::SIZE) {
                q = static_cast<int>(b / s);
                b = mul64(10, b % s);
                m = mul64(m, 10);
                if (m > 0) {
                    low = b < m;
                    high = add64(b, m) > tens;
                } else {
                    low = high = true;
                }
                out.push(q);
            }
            lowdifference = add64(shl64(b, 1), -tens);
        }
    } else {
        // The same loop on big integers; here "high" includes equality.
        // All four scaled by one power of two that leaves S's top word
        // between 2^27 and 2^28, for a close first guess at each digit.
        // B and M share their power of five, S and ten times S theirs.
        Big s = Big::make(1, s5, s2);
        int topbits = 64 - leadingzeros64(s.w[s.n - 1]);
        int bias = topbits <= 28 ? 28 - topbits : 60 - topbits;
        s.shiftleft(bias);
        Big tens = s;
        tens.mulsmall(10);
        Big m = Big::make(1, m5, 0);
        Big b = m;
        b.multiply(fract);
        b.shiftleft(b2 + bias);
        m.mulsmall(10);  // ten times M
        m.shiftleft(m2 + bias);
        int q = b.quotientdigit(s);
        low = Big::compare(b, m) < 0;
        high = Big::comparesum(tens, b, m) >= 0;
        if (q == 0 && !high) --decexp;
        else out.push(q);
        if (forcesecond()) high = low = false;
        while (!low && !high && out.count < Decimal::SIZE) {
            q = b.quotientdigit(s);
            m.mulsmall(10);
            low = Big::compare(b, m) < 0;
            high = Big::comparesum(tens, b, m) >= 0;
            out.push(q);
        }
        if (high && low) {
            b.shiftleft(1);
            lowdifference = Big::compare(b, tens);
        }
    }
    out.exponent = decexp + 1;
    out.first = 0;
    if (out.count == 0) out.push(0);  // not reached: the first digit or the loop gives one
    // The last digit rounds by where the loop stopped: up when only the
    // upper bound was reached, to the nearer (ties to an even digit) when
    // both were.
    if (high) {
        if (low) {
            if (lowdifference == 0) {
                if ((out.digits[out.first + out.count - 1] - '0') & 1) out.roundup();
            } else if (lowdifference > 0) {
                out.roundup();
            }
        } else {
            out.roundup();
        }
    }
}

std::string Decimal::text() const {
    std::string r;
    if (negative) r += '-';
    const char* d = digits + first;
    if (exponent > 0 && exponent < 8) {
        // ddd.ddd, with at least one digit after the point
        int whole = count < exponent ? count : exponent;
        r.append(d, whole);
        if (whole < exponent) {
            r.append(exponent - whole, '0');
            r += ".0";
        } else {
            r += '.';
            if (whole < count) r.append(d + whole, count - whole);
            else r += '0';
        }
    } else if (exponent <= 0 && exponent > -3) {
        r += "0.";
        r.append(-exponent, '0');
        r.append(d, count);
    } else {
        r += d[0];
        r += '.';
        if (count > 1) r.append(d + 1, count - 1);
        else r += '0';
        r += 'E';
        int e;
        if (exponent <= 0) {
            r += '-';
            e = -exponent + 1;
        } else {
            e = exponent - 1;
        }
        if (e >= 100) r += static_cast<char>('0' + e / 100);
        if (e >= 10) r += static_cast<char>('0' + e / 10 % 10);
        r += static_cast<char>('0' + e % 10);
    }
    return r;
}

}  // namespace

std::string javafloattext(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = bits >> 31;
    uint32_t fract = bits & 0x7FFFFF;
    int binexp = static_cast<int>(bits >> 23 & 0xFF);
    if (binexp == 0xFF) return fract ? "NaN" : negative ? "-Infinity" : "Infinity";
    int significantbits;
    if (binexp == 0) {
        if (fract == 0) return negative ? "-0.0" : "0.0";
        int leading = leadingzeros64(fract) - 32;
        int shift = leading - 8;
        fract <<= shift;
        binexp = 1 - shift;
        significantbits = 32 - leading;
    } else {
        fract |= 0x800000;
        significantbits = 24;
    }
    Decimal d;
    d.negative = negative;
    digitsof(d, binexp - 127, uint64_t(fract) << 29, significantbits);
    return d.text();
}

std::string javadoubletext(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const bool negative = bits >> 63;
    uint64_t fract = bits & ((uint64_t(1) << 52) - 1);
    int binexp = static_cast<int>(bits >> 52 & 0x7FF);
    if (binexp == 0x7FF) return fract ? "NaN" : negative ? "-Infinity" : "Infinity";
    int significantbits;
    if (binexp == 0) {
        if (fract == 0) return negative ? "-0.0" : "0.0";
        int leading = leadingzeros64(fract);
        int shift = leading - 11;
        fract <<= shift;
        binexp = 1 - shift;
        significantbits = 64 - leading;
    } else {
        fract |= uint64_t(1) << 52;
        significantbits = 53;
    }
    Decimal d;
    d.negative = negative;
    digitsof(d, binexp - 1023, fract, significantbits);
    return d.text();
}
