// Math's transcendental methods in the Java translation: pow, exp, log and
// log10 as routines of the translation's own that give StrictMath's results,
// bit for bit. Java's StrictMath is fdlibm's algorithms, so each routine
// follows fdlibm's steps and constants, written in Calc's text (javacalc.h)
// and compiled into the machine's double, long and int instructions.
//
// fdlibm works on the 32-bit halves of a double; here hi(x) and lo(x) read
// them and withhi(x, h) and clearlo(x) write them. Its tables of two entries
// (bp, dp_h, dp_l of pow, ln2HI of exp) are the entry times a 0 or 1 (or a
// sign of +-1), which is exact, so no table lies in memory. A NaN result is
// the machine's one NaN, which Java prints as any NaN.
#include "javafdlibm.h"

#include "javacalc.h"
#include "jvm.h"

namespace javatranslation {

namespace {

// log(x): x = 2^k * (1 + f) with sqrt(2)/2 < 1 + f < sqrt(2), log(1 + f) =
// f - s*(f - R) (or with hfsq = f*f/2 when f is large) for s = f/(2 + f) and R
// a polynomial in s*s, and k*ln2 added in two parts (ln2_hi*k is exact).
const char* const logtext = R"(
hx = hi(x); lx = lo(x); k = 0
if (hx >= 0x00100000) goto normal
if (((hx & 0x7fffffff) | lx) == 0) goto zero
if (hx < 0) goto nan
k = -54; x = x * 0x1p54; hx = hi(x)
normal:
if (hx >= 0x7ff00000) goto special
k = k + (hx >> 20) - 1023
hx = hx & 0x000fffff
i = (hx + 0x95f64) & 0x100000
x = withhi(x, hx | (i ^ 0x3ff00000))
k = k + (i >> 20)
f = x - 1.0
if (((2 + hx) & 0x000fffff) >= 3) goto general
if (f != 0.0) goto tiny
if (k != 0) goto whole
return 0.0
whole:
dk = double(k)
return dk * 0x1.62e42feep-1 + dk * 0x1.a39ef35793c76p-33
tiny:
R = f * f * (0.5 - 0.33333333333333333 * f)
if (k != 0) goto tinyk
return f - R
tinyk:
dk = double(k)
return dk * 0x1.62e42feep-1 - ((R - dk * 0x1.a39ef35793c76p-33) - f)
general:
s = f / (2.0 + f); dk = double(k); z = s * s
i = hx - 0x6147a; w = z * z; j = 0x6b851 - hx
t1 = w * (dbl(0x3FD999999997FA04L) + w * (dbl(0x3FCC71C51D8E78AFL) + w * dbl(0x3FC39A09D078C69FL)))
t2 = z * (dbl(0x3FE5555555555593L) + w * (dbl(0x3FD2492494229359L) + w * (dbl(0x3FC7466496CB03DEL) + w * dbl(0x3FC2F112DF3E5244L))))
i = i | j; R = t2 + t1
if (i <= 0) goto near
hfsq = 0.5 * f * f
if (k != 0) goto fark
return f - (hfsq - s * (hfsq + R))
fark:
return dk * 0x1.62e42feep-1 - ((hfsq - (s * (hfsq + R) + dk * 0x1.a39ef35793c76p-33)) - f)
near:
if (k != 0) goto neark
return f - s * (f - R)
neark:
return dk * 0x1.62e42feep-1 - ((s * (f - R) - dk * 0x1.a39ef35793c76p-33) - f)
zero:
return -0x1p54 / 0.0
nan:
return (x - x) / 0.0
special:
return x + x
)";

void logbody(Translator& t, int locals);
void log10body(Translator& t, int locals);
void expbody(Translator& t, int locals);
void powbody(Translator& t, int locals);

const Routine logroutine{"Math.log", "MathLog", 140, 72, logbody};
const Routine log10routine{"Math.log10", "MathLog10", 60, 112, log10body};
const Routine exproutine{"Math.exp", "MathExp", 100, 96, expbody};
const Routine powroutine{"Math.pow", "MathPow", 320, 112, powbody};

void logbody(Translator& t, int locals) {
    Calc c(t, logroutine, locals);
    c.arguments("xD");
    c.run(logtext);
    c.finish();
}

// log10(x) = (k + log10(m)) for x = 2^k * m, log10(m) = log(m) / ln10, with
// m in [1, 2) (or [1/2, 1) when k < 0, so that the sum cancels less).
void log10body(Translator& t, int locals) {
    Calc c(t, log10routine, locals, {{"log", {&logroutine, "D", 'D'}}});
    c.arguments("xD");
    c.run(R"(
hx = hi(x); lx = lo(x); k = 0
if (hx >= 0x00100000) goto normal
if (((hx & 0x7fffffff) | lx) == 0) goto zero
if (hx < 0) goto nan
k = -54; x = x * 0x1p54; hx = hi(x)
normal:
if (hx >= 0x7ff00000) goto special
k = k + (hx >> 20) - 1023
i = (k >> 31) & 1
hx = (hx & 0x000fffff) | ((0x3ff - i) << 20)
y = double(k + i)
x = withhi(x, hx)
z = y * dbl(0x3D59FEF311F12B36L) + dbl(0x3FDBCB7B1526E50EL) * log(x)
return z + y * dbl(0x3FD34413509F6000L)
zero:
return -0x1p54 / 0.0
nan:
return (x - x) / 0.0
special:
return x + x
)");
    c.finish();
}

// exp(x) = 2^k * exp(r), x = k*ln2 + r with |r| <= ln2/2 (r = hi - lo), exp(r)
// from a rational form of a degree-5 polynomial. The table entries of +-ln2
// and +-1/2 are the sign sg times the entry.
void expbody(Translator& t, int locals) {
    Calc c(t, exproutine, locals);
    c.arguments("xD");
    c.run(R"(
hx = hi(x); xsb = (hx >> 31) & 1; hx = hx & 0x7fffffff; k = 0; xh = 0.0; xl = 0.0
if (hx < 0x40862E42) goto finite
if (hx < 0x7ff00000) goto large
if (x != x) goto nan
if (xsb == 0) goto inf
return 0.0
inf:
return x
nan:
return x + x
large:
if (x > 0x1.62e42fefa39efp9) goto over
if (x < -0x1.74910d52d3051p9) goto under
finite:
if (hx <= 0x3fd62e42) goto small
sg = double(1 - xsb - xsb)
if (hx >= 0x3FF0A2B2) goto far
k = 1 - xsb - xsb
xh = x - sg * 0x1.62e42feep-1; xl = sg * 0x1.a39ef35793c76p-33
goto reduced
far:
k = int(0x1.71547652b82fep0 * x + sg * 0.5)
tk = double(k)
xh = x - tk * 0x1.62e42feep-1; xl = tk * 0x1.a39ef35793c76p-33
reduced:
x = xh - xl
goto poly
small:
if (hx >= 0x3e300000) goto poly
return 1.0 + x
poly:
t = x * x
c = x - t * (0x1.555555555553ep-3 + t * (-0x1.6c16c16bebd93p-9 + t * (0x1.1566aaf25de2cp-14 + t * (-0x1.bbd41c5d26bf1p-20 + t * 0x1.6376972bea4d0p-25))))
if (k != 0) goto scaled
return 1.0 - ((x * c) / (c - 2.0) - x)
scaled:
y = 1.0 - ((xl - (x * c) / (2.0 - c)) - xh)
if (k < -1021) goto tiny
return withhi(y, hi(y) + (k << 20))
tiny:
return withhi(y, hi(y) + ((k + 1000) << 20)) * 0x1p-1000
over:
return dbl(0x7ff0000000000000L)
under:
return 0.0
)");
    c.finish();
}

// pow(x, y) = 2^(y * log2|x|), log2|x| = t1 + t2 in extra precision (a
// series for |x| near 1 when |y| is huge, else fdlibm's (x-1)/(x+1) form),
// y * log2|x| = z split into an integer n and a fraction, 2^fraction from
// exp's polynomial and n added to its exponent; the sign s of a negative
// x's odd integer power. The special cases of y and x first, as fdlibm's.
void powbody(Translator& t, int locals) {
    Calc c(t, powroutine, locals, {{"sqrt", {&mathsqrtroutine(), "D", 'D'}}});
    c.arguments("xD yD");
    c.run(R"(
if (y == 0.0) goto one
if (x != x) goto nan
if (y != y) goto nan
ya = dbl(bits(y) & 0x7fffffffffffffffL); xa = dbl(bits(x) & 0x7fffffffffffffffL)
if (y != 2.0) goto not2
return x * x
not2:
if (y != 0.5) goto nothalf
if (x < -0x1.fffffffffffffp1023) goto general
return sqrt(x + 0.0)
nothalf:
if (ya != 1.0) goto notone
if (y != 1.0) goto inverse
return x
inverse:
return 1.0 / x
notone:
if (ya != dbl(0x7ff0000000000000L)) goto general
if (xa != 1.0) goto xnot1
return y - y
xnot1:
if (xa <= 1.0) goto xbelow1
if (y < 0.0) goto zero
return y
xbelow1:
if (y >= 0.0) goto zero
return -y
general:
hx = hi(x); ix = hx & 0x7fffffff; yi = 0
if (hx >= 0) goto sorted
if (ya < 0x1p53) goto ybelow
yi = 2
goto sorted
ybelow:
if (ya < 1.0) goto sorted
yl = long(ya)
if (double(yl) != ya) goto sorted
yi = 2 - int(yl & 1L)
sorted:
if (xa == 0.0) goto xspecial
if (xa == dbl(0x7ff0000000000000L)) goto xspecial
if (xa != 1.0) goto regular
xspecial:
z = xa
if (y >= 0.0) goto zsigned
z = 1.0 / z
zsigned:
if (hx >= 0) goto zdone
if (((ix - 0x3ff00000) | yi) != 0) goto zodd
return (z - z) / (z - z)
zodd:
if (yi != 1) goto zdone
z = -1.0 * z
zdone:
return z
regular:
n = (hx >> 31) + 1
if ((n | yi) != 0) goto signed
return (x - x) / (x - x)
signed:
s = 1.0
if ((n | (yi - 1)) != 0) goto positive
s = -1.0
positive:
if (ya <= 0x1.00000ffffffffp31) goto moderate
if (xa >= 0x1.fffff00000000p-1) goto hugey1
if (y < 0.0) goto sinf
goto szero
hugey1:
if (xa <= 0x1.00000ffffffffp0) goto hugey2
if (y > 0.0) goto sinf
goto szero
hugey2:
t = xa - 1.0
w = (t * t) * (0.5 - t * (0.3333333333333333333333 - t * 0.25))
u = 0x1.715476p0 * t
v = t * 0x1.4ae0bf85ddf44p-26 - w * 0x1.71547652b82fep0
t1 = clearlo(u + v)
t2 = v - (t1 - u)
goto split
moderate:
n = 0
if (ix >= 0x00100000) goto normal
xa = xa * 0x1p53; n = -53; ix = hi(xa)
normal:
n = n + (ix >> 20) - 0x3ff
j = ix & 0x000fffff
ix = j | 0x3ff00000
k = 0
if (j <= 0x3988E) goto interval
if (j >= 0xBB67A) goto above
k = 1
goto interval
above:
n = n + 1; ix = ix - 0x00100000
interval:
xa = withhi(xa, ix)
dk = double(k); bp = 1.0 + 0.5 * dk
u = xa - bp; v = 1.0 / (xa + bp); ss = u * v; sh = clearlo(ss)
th = withhi(0.0, ((ix >> 1) | 0x20000000) + 0x00080000 + (k << 18))
tl = xa - (th - bp)
sl = v * ((u - sh * th) - sh * tl)
s2 = ss * ss
r = s2 * s2 * (0x1.3333333333303p-1 + s2 * (0x1.b6db6db6fabffp-2 + s2 * (0x1.55555518f264dp-2 + s2 * (0x1.17460a91d4101p-2 + s2 * (0x1.d864a93c9db65p-3 + s2 * 0x1.a7e284a454eefp-3)))))
r = r + sl * (sh + ss)
s2 = sh * sh
th = clearlo(3.0 + s2 + r)
tl = r - ((th - 3.0) - s2)
u = sh * th; v = sl * th + tl * ss
ph = clearlo(u + v); pl = v - (ph - u)
zh = 0x1.ec709ep-1 * ph
zl = -0x1.e2fe0145b01f5p-28 * ph + pl * 0x1.ec709dc3a03fdp-1 + dk * 0x1.cfdeb43cfd006p-27
t = double(n)
t1 = clearlo(((zh + zl) + dk * 0x1.2b8034p-1) + t)
t2 = zl - (((t1 - t) - dk * 0x1.2b8034p-1) - zh)
split:
y1 = clearlo(y)
pl = (y - y1) * t1 + y * t2; ph = y1 * t1
z = pl + ph; j = hi(z); i = lo(z)
if (j < 0x40900000) goto notover
if (((j - 0x40900000) | i) != 0) goto sinf
if (pl + 8.0085662595372944372e-0017 > z - ph) goto sinf
goto inrange
notover:
if ((j & 0x7fffffff) < 0x4090cc00) goto inrange
if (((j - 0xc090cc00) | i) != 0) goto szero
if (pl <= z - ph) goto szero
inrange:
i = j & 0x7fffffff; k = (i >> 20) - 0x3ff; n = 0
if (i <= 0x3fe00000) goto fraction
n = j + (0x00100000 >> (k + 1))
k = ((n & 0x7fffffff) >> 20) - 0x3ff
t = withhi(0.0, n & ((0x000fffff >> k) ^ -1))
n = ((n & 0x000fffff) | 0x00100000) >> (20 - k)
if (j >= 0) goto npositive
n = -n
npositive:
ph = ph - t
fraction:
t = clearlo(pl + ph)
u = t * 0x1.62e43p-1
v = (pl - (t - ph)) * 0x1.62e42fefa39efp-1 + t * -0x1.05c610ca86c39p-29
z = u + v; w = v - (z - u)
t = z * z
t1 = z - t * (0x1.555555555553ep-3 + t * (-0x1.6c16c16bebd93p-9 + t * (0x1.1566aaf25de2cp-14 + t * (-0x1.bbd41c5d26bf1p-20 + t * 0x1.6376972bea4d0p-25))))
r = (z * t1) / (t1 - 2.0) - (w + z * w)
z = 1.0 - (r - z)
j = hi(z) + (n << 20)
if ((j >> 20) <= 0) goto subnormal
return s * withhi(z, j)
subnormal:
return s * (z * dbl(long(n + 1123) << 52) * 0x1p-100)
sinf:
return s * dbl(0x7ff0000000000000L)
szero:
return s * 0.0
zero:
return 0.0
one:
return 1.0
nan:
return x + y
)");
    c.finish();
}

// cbrt(x): a first guess from the exponent divided by 3 (5 bits), a
// rational step to 23 bits, chopped to 20 bits and rounded up, and one
// Newton step; the sign put back.
void cbrtbody(Translator& t, int locals);
const Routine cbrtroutine{"Math.cbrt", "MathCbrt", 60, 96, cbrtbody};
void cbrtbody(Translator& t, int locals) {
    Calc c(t, cbrtroutine, locals);
    c.arguments("xD");
    c.run(R"(
if (x == 0.0) goto same
if (x != x) goto nan
xa = dbl(bits(x) & 0x7fffffffffffffffL)
if (xa == dbl(0x7ff0000000000000L)) goto same
sign = 1.0
if (x >= 0.0) goto positive
sign = -1.0
positive:
if (xa >= 0x1p-1022) goto normal
t = 0x1p54 * xa
t = withhi(t, hi(t) / 3 + 696219795)
goto rough
normal:
t = withhi(0.0, hi(xa) / 3 + 715094163)
rough:
r = t * t / xa
s = 0x1.15f15f15f15f1p-1 + r * t
t = t * (0x1.6db6db6db6db7p-2 + 0x1.9b6db6db6db6ep0 / (s + 0x1.6a0ea0ea0ea0fp0 + -0x1.691de2532c834p-1 / s))
t = clearlo(t)
t = withhi(t, hi(t) + 1)
s = t * t; r = xa / s; w = t + t
r = (r - t) / (w + r)
t = t + t * r
return sign * t
same:
return x
nan:
return x + x
)");
    c.finish();
}

// hypot(x, y) = sqrt(a*a + b*b) for a >= b, their magnitudes, without
// overflow or underflow: scaled by 2^-600, 2^600 or 2^1022 when large or
// small, and the sum of squares kept exact enough by splitting a (or 2a and
// b) into high and low parts.
void hypotbody(Translator& t, int locals);
const Routine hypotroutine{"Math.hypot", "MathHypot", 120, 112, hypotbody};
void hypotbody(Translator& t, int locals) {
    Calc c(t, hypotroutine, locals, {{"sqrt", {&mathsqrtroutine(), "D", 'D'}}});
    c.arguments("xD yD");
    c.run(R"(
a = dbl(bits(x) & 0x7fffffffffffffffL); b = dbl(bits(y) & 0x7fffffffffffffffL)
if (a == dbl(0x7ff0000000000000L)) goto infinite
if (b == dbl(0x7ff0000000000000L)) goto infinite
if (a != a) goto sum
if (b != b) goto sum
if (b <= a) goto ordered
w = a; a = b; b = w
ordered:
ha = hi(a); hb = hi(b)
if (ha - hb > 0x3c00000) goto sum
k = 0
if (a <= 0x1.00000ffffffffp500) goto notlarge
ha = ha - 0x25800000; hb = hb - 0x25800000
a = a * 0x1p-600; b = b * 0x1p-600; k = 600
notlarge:
if (b >= 0x1p-500) goto medium
if (b >= 0x1p-1022) goto small
if (b == 0.0) goto justa
b = b * 0x1p1022; a = a * 0x1p1022; k = k - 1022
goto medium
small:
ha = ha + 0x25800000; hb = hb + 0x25800000
a = a * 0x1p600; b = b * 0x1p600; k = k - 600
medium:
w = a - b
if (w <= b) goto close
t1 = withhi(0.0, ha)
t2 = a - t1
w = sqrt(t1 * t1 - (b * -b - t2 * (a + t1)))
goto scale
close:
a = a + a
y1 = withhi(0.0, hb)
y2 = b - y1
t1 = withhi(0.0, ha + 0x00100000)
t2 = a - t1
w = sqrt(t1 * y1 - (w * -w - (t1 * y2 + t2 * b)))
scale:
if (k == 0) goto plain
return dbl(long(k + 1023) << 52) * w
plain:
return w
infinite:
return dbl(0x7ff0000000000000L)
sum:
return a + b
justa:
return a
)");
    c.finish();
}

// signum of a double or a float from its bits: a zero or a NaN itself (the
// machine's NaN), else 1.0 with x's sign.
void signumdbody(Translator& t, int locals);
void signumfbody(Translator& t, int locals);
const Routine signumd{"Math.signum of a double", "MathSignumD", 20, 24, signumdbody};
const Routine signumf{"Math.signum of a float", "MathSignumF", 20, 16, signumfbody};
void signumdbody(Translator& t, int locals) {
    Calc c(t, signumd, locals);
    c.arguments("xJ");
    c.run(R"(
m = x & 0x7fffffffffffffffL
if (m == 0L) goto same
if (m > 0x7ff0000000000000L) goto nan
return (x & 0x8000000000000000L) | 0x3ff0000000000000L
same:
return x
nan:
return 0x7ff8000000000000L
)");
    c.finish();
}
void signumfbody(Translator& t, int locals) {
    Calc c(t, signumf, locals);
    c.arguments("xI");
    c.run(R"(
m = x & 0x7fffffff
if (m == 0) goto same
if (m > 0x7f800000) goto nan
return (x & 0x80000000) | 0x3f800000
same:
return x
nan:
return 0x7fc00000
)");
    c.finish();
}

// floorDiv and floorMod as Java's: the quotient rounded down (not toward 0)
// and the remainder with the divisor's sign; a zero divisor stops at the
// division as Java's ArithmeticException.
const char* const floordivint = R"(
q = x / y
if ((x ^ y) >= 0) goto done
if (q * y == x) goto done
q = q - 1
done:
return q
)";
const char* const floordivlong = R"(
q = x / y
if ((x ^ y) >= 0L) goto done
if (q * y == x) goto done
q = q - 1L
done:
return q
)";
const char* const floormodint = R"(
m = x % y
if ((m ^ y) >= 0) goto done
if (m == 0) goto done
m = m + y
done:
return m
)";
const char* const floormodlong = R"(
m = x % y
if ((x ^ y) >= 0L) goto done
if (m == 0L) goto done
m = m + y
done:
return m
)";

template <const char* const* text, char kind>
void floorbody(Translator& t, int locals);

const Routine floordivI{"Math.floorDiv of ints", "MathFloorDivI", 28, 16, floorbody<&floordivint, 'I'>};
const Routine floordivJ{"Math.floorDiv of longs", "MathFloorDivJ", 28, 24, floorbody<&floordivlong, 'J'>};
const Routine floordivJI{"Math.floorDiv of a long by an int", "MathFloorDivJI", 36, 24, floorbody<&floordivlong, 'K'>};
const Routine floormodI{"Math.floorMod of ints", "MathFloorModI", 28, 16, floorbody<&floormodint, 'I'>};
const Routine floormodJ{"Math.floorMod of longs", "MathFloorModJ", 28, 24, floorbody<&floormodlong, 'J'>};
const Routine floormodJI{"Math.floorMod of a long by an int", "MathFloorModJI", 36, 24, floorbody<&floormodlong, 'M'>};

// kind: I of ints, J of longs, K floorDiv of a long by an int (the int
// widened), M floorMod of a long by an int (the result an int).
template <const char* const* text, char kind>
void floorbody(Translator& t, int locals) {
    const Routine& r = kind == 'I' ? (*text == floordivint ? floordivI : floormodI)
                     : kind == 'J' ? (*text == floordivlong ? floordivJ : floormodJ)
                     : kind == 'K' ? floordivJI : floormodJI;
    Calc c(t, r, locals);
    if (kind == 'I') c.arguments("xI yI");
    else if (kind == 'J') c.arguments("xJ yJ");
    else {
        c.arguments("xJ ziI");
        c.run("y = long(zi)");
    }
    std::string body = *text;
    if (kind == 'M') body.replace(body.find("return m"), 8, "return int(m)");
    c.run(body);
    c.finish();
}

// random: java.util.Random's generator and its nextDouble, on a state of
// the translation's own, so that a run of the image gives the same numbers
// every time (java seeds Math.random's generator from the clock): the state
// is 48 bits, each step state * 0x5DEECE66D + 11 mod 2^48, and a double is
// 26 bits of one step and 27 of the next over 2^53. A state below 2^48 is
// positive, so the machine's arithmetic shift is the logical one.
const uint64_t MULTIPLIER = 0x5DEECE66Dull, MASK48 = (uint64_t(1) << 48) - 1;
void randombody(Translator& t, int locals);
const Routine randomroutine{"Math.random", "MathRandom", 28, 32, randombody};
void randombody(Translator& t, int locals) {
    Calc c(t, randomroutine, locals);
    c.arguments("");
    t.randomword = c.variable("state", 'J');
    c.run(R"(
state = (state * 0x5DEECE66DL + 0xBL) & 0xFFFFFFFFFFFFL
high = state >> 22
state = (state * 0x5DEECE66DL + 0xBL) & 0xFFFFFFFFFFFFL
return double((high << 27) + (state >> 21)) * 0x1p-53
)");
    c.finish();
}

// sin and cos: x reduced to y0 + y1 in [-pi/4, pi/4] and its quadrant n
// (fdlibm's __ieee754_rem_pio2 for |x| up to 2^20 * pi/2: pi/2 in three
// parts of 33 bits and a tail, as many parts as the cancellation needs),
// then fdlibm's kernels of sin and cos on [-pi/4, pi/4]. cos(x) is sin's
// table a quadrant on: c (0 for sin, 1 for cos) added to n. The table of
// the high words of n * pi/2 that fdlibm's quick test reads is computed
// here as hi(n * pi/2). A larger |x| stops the program with a message of
// this limit.
// x reduced to y0 + y1 and its quadrant n, shared by sin, cos and tan; iy
// says whether it was reduced (0 for |x| <= pi/4); then the kernel:.
const char* const reduction = R"(
ix = hi(x) & 0x7fffffff; y0 = x; y1 = 0.0; n = 0; iy = 0
if (ix <= 0x3fe921fb) goto kernel
if (ix >= 0x7ff00000) goto nan
iy = 1; hx = hi(x)
if (ix >= 0x4002d97c) goto medium
if (hx <= 0) goto negative
n = 1; z = x - dbl(0x3FF921FB54400000L)
if (ix == 0x3ff921fb) goto positive2
y0 = z - dbl(0x3DD0B4611A626331L); y1 = (z - y0) - dbl(0x3DD0B4611A626331L)
goto kernel
positive2:
z = z - dbl(0x3DD0B4611A600000L); y0 = z - dbl(0x3BA3198A2E037073L); y1 = (z - y0) - dbl(0x3BA3198A2E037073L)
goto kernel
negative:
n = -1; z = x + dbl(0x3FF921FB54400000L)
if (ix == 0x3ff921fb) goto negative2
y0 = z + dbl(0x3DD0B4611A626331L); y1 = (z - y0) + dbl(0x3DD0B4611A626331L)
goto kernel
negative2:
z = z + dbl(0x3DD0B4611A600000L); y0 = z + dbl(0x3BA3198A2E037073L); y1 = (z - y0) + dbl(0x3BA3198A2E037073L)
goto kernel
medium:
if (ix > 0x413921fb) goto large
tx = dbl(bits(x) & 0x7fffffffffffffffL)
n = int(tx * dbl(0x3FE45F306DC9C883L) + 0.5)
fn = double(n)
r = tx - fn * dbl(0x3FF921FB54400000L)
w = fn * dbl(0x3DD0B4611A626331L)
y0 = r - w
if (n >= 32) goto cancel
if (ix != hi(fn * 0x1.921fb54442d18p0)) goto reduced
cancel:
j = ix >> 20
i = j - ((hi(y0) >> 20) & 0x7ff)
if (i <= 16) goto reduced
tx = r; w = fn * dbl(0x3DD0B4611A600000L); r = tx - w
w = fn * dbl(0x3BA3198A2E037073L) - ((tx - r) - w); y0 = r - w
i = j - ((hi(y0) >> 20) & 0x7ff)
if (i <= 49) goto reduced
tx = r; w = fn * dbl(0x3BA3198A2E000000L); r = tx - w
w = fn * dbl(0x397B839A252049C1L) - ((tx - r) - w); y0 = r - w
reduced:
y1 = (r - y0) - w
if (hx >= 0) goto kernel
y0 = -y0; y1 = -y1; n = -n
)";

void sincosbody(Translator& t, int locals);
void sinbody(Translator& t, int locals);
void cosbody(Translator& t, int locals);
const Routine sincosroutine{"Math.sin and cos", "MathSinCos", 160, 104, sincosbody};
const Routine sinroutine{"Math.sin", "MathSin", 12, 124, sinbody};
const Routine cosroutine{"Math.cos", "MathCos", 12, 124, cosbody};
void sincosbody(Translator& t, int locals) {
    Calc c(t, sincosroutine, locals);
    c.arguments("xD cI");
    c.run(reduction);
    c.run(R"(
kernel:
q = (n + c) & 3
kx = hi(y0) & 0x7fffffff
if (q == 1) goto cosine
if (q == 3) goto cosine
s = y0
if (kx < 0x3e400000) goto sinesign
z = y0 * y0; v = z * y0
rr = dbl(0x3F8111111110F8A6L) + z * (dbl(0xBF2A01A019C161D5L) + z * (dbl(0x3EC71DE357B1FE7DL) + z * (dbl(0xBE5AE5E68A2B9CEBL) + z * dbl(0x3DE5D93A5ACFD57CL))))
if (iy != 0) goto sinetail
s = y0 + v * (dbl(0xBFC5555555555549L) + z * rr)
goto sinesign
sinetail:
s = y0 - ((z * (0.5 * y1 - v * rr) - y1) - v * dbl(0xBFC5555555555549L))
sinesign:
if (q == 2) goto negated
return s
cosine:
s = 1.0
if (kx < 0x3e400000) goto cossign
z = y0 * y0
rr = z * (dbl(0x3FA555555555554CL) + z * (dbl(0xBF56C16C16C15177L) + z * (dbl(0x3EFA01A019CB1590L) + z * (dbl(0xBE927E4F809C52ADL) + z * (dbl(0x3E21EE9EBDB4B1C4L) + z * dbl(0xBDA8FAE9BE8838D4L))))))
if (kx >= 0x3FD33333) goto cosbig
s = 1.0 - (0.5 * z - (z * rr - y0 * y1))
goto cossign
cosbig:
qx = 0.28125
if (kx > 0x3fe90000) goto cosquarter
qx = withhi(0.0, kx - 0x00200000)
cosquarter:
s = (1.0 - qx) - ((0.5 * z - qx) - (z * rr - y0 * y1))
cossign:
if (q == 3) goto negated
return s
negated:
return -s
nan:
return x - x
)");
    // Beyond 2^20 * pi/2 fdlibm reduces with 1200 bits of 2/pi, which this
    // routine does not hold; rather than a wrong number, the program stops there.
    t.emitstop("MathSinCos_large",
               Stop{"java.lang.UnsupportedOperationException",
                    std::string("Math.sin and Math.cos are translated for arguments below 1647100 in magnitude"), {}},
               "|x| beyond 2^20 * pi/2: the translation's limit");
    c.finish();
}
void sinbody(Translator& t, int locals) {
    Calc c(t, sinroutine, locals, {{"sincos", {&sincosroutine, "DI", 'D'}}});
    c.arguments("xD");
    c.run("return sincos(x, 0)");
    c.finish();
}
void cosbody(Translator& t, int locals) {
    Calc c(t, cosroutine, locals, {{"sincos", {&sincosroutine, "DI", 'D'}}});
    c.arguments("xD");
    c.run("return sincos(x, 1)");
    c.finish();
}

// tan: the same reduction, then fdlibm's kernel of tan on [-pi/4, pi/4]
// (k_tan.c): an odd polynomial of 13 terms, with |x| near pi/4 taken as
// pi/4 - x, and -1/tan for an odd quadrant computed from a split of the
// divisor.
void tanbody(Translator& t, int locals);
const Routine tanroutine{"Math.tan", "MathTan", 150, 112, tanbody};
void tanbody(Translator& t, int locals) {
    Calc c(t, tanroutine, locals);
    c.arguments("xD");
    c.run(reduction);
    c.run(R"(
kernel:
ty = 1 - ((n & 1) << 1)
hy = hi(y0); ky = hy & 0x7fffffff
if (ky >= 0x3e300000) goto notiny
if (((ky | lo(y0)) | (ty + 1)) != 0) goto tinyodd
return 1.0 / dbl(bits(y0) & 0x7fffffffffffffffL)
tinyodd:
if (ty != 1) goto tinyinverse
return y0
tinyinverse:
w = y0 + y1; z = clearlo(w); v = y1 - (z - y0)
a = -1.0 / w; tt = clearlo(a); s = 1.0 + tt * z
return tt + a * (s + tt * v)
notiny:
if (ky < 0x3FE59428) goto polynomial
if (hy >= 0) goto nearquarter
y0 = -y0; y1 = -y1
nearquarter:
z = dbl(0x3FE921FB54442D18L) - y0; w = dbl(0x3C81A62633145C07L) - y1
y0 = z + w; y1 = 0.0
polynomial:
z = y0 * y0; w = z * z
r = dbl(0x3FC111111110FE7AL) + w * (dbl(0x3F9664F48406D637L) + w * (dbl(0x3F6D6D22C9560328L) + w * (dbl(0x3F4344D8F2F26501L) + w * (dbl(0x3F147E88A03792A6L) + w * dbl(0xBEF375CBDB605373L)))))
v = z * (dbl(0x3FABA1BA1BB341FEL) + w * (dbl(0x3F8226E3E96E8493L) + w * (dbl(0x3F57DBC8FEE08315L) + w * (dbl(0x3F3026F71A8D1068L) + w * (dbl(0x3F12B80F32F0A7E9L) + w * dbl(0x3EFB2A7074BF7AD4L))))))
s = z * y0
r = y1 + z * (s * (r + v) + y1)
r = r + dbl(0x3FD5555555555563L) * s
w = y0 + r
if (ky < 0x3FE59428) goto near
v = double(ty)
return double(1 - ((hy >> 30) & 2)) * (v - 2.0 * (y0 - (w * w / (w + v) - r)))
near:
if (ty != 1) goto inverse
return w
inverse:
z = clearlo(w); v = r - (z - y0)
a = -1.0 / w; tt = clearlo(a); s = 1.0 + tt * z
return tt + a * (s + tt * v)
nan:
return x - x
)");
    t.emitstop("MathTan_large",
               Stop{"java.lang.UnsupportedOperationException",
                    std::string("Math.tan is translated for arguments below 1647100 in magnitude"), {}},
               "|x| beyond 2^20 * pi/2: the translation's limit");
    c.finish();
}

// atan(x): |x| reduced to one of five intervals by atan's addition formula
// (id -1 for |x| < 7/16, else 0 to 3 around atan(1/2), atan(1), atan(3/2)
// and pi/2), atan of the rest from an odd polynomial of 11 terms split in
// two sums, and the interval's atan added in two parts (its hi and lo, which
// fdlibm keeps in tables, chosen here by branches).
void atanbody(Translator& t, int locals);
const Routine atanroutine{"Math.atan", "MathAtan", 100, 104, atanbody};
void atanbody(Translator& t, int locals) {
    Calc c(t, atanroutine, locals);
    c.arguments("xD");
    c.run(R"(
hx = hi(x); ix = hx & 0x7fffffff
if (ix < 0x44100000) goto finite
if (x != x) goto nan
if (hx > 0) goto plus
return -dbl(0x3FF921FB54442D18L) - dbl(0x3C91A62633145C07L)
plus:
return dbl(0x3FF921FB54442D18L) + dbl(0x3C91A62633145C07L)
nan:
return x + x
finite:
id = -1
if (ix >= 0x3fdc0000) goto reduce
if (ix >= 0x3e200000) goto polynomial
return x
reduce:
x = dbl(bits(x) & 0x7fffffffffffffffL)
if (ix >= 0x3ff30000) goto beyond
if (ix >= 0x3fe60000) goto near1
id = 0; x = (2.0 * x - 1.0) / (2.0 + x)
ah = dbl(0x3FDDAC670561BB4FL); al = dbl(0x3C7A2B7F222F65E2L)
goto polynomial
near1:
id = 1; x = (x - 1.0) / (x + 1.0)
ah = dbl(0x3FE921FB54442D18L); al = dbl(0x3C81A62633145C07L)
goto polynomial
beyond:
if (ix >= 0x40038000) goto large
id = 2; x = (x - 1.5) / (1.0 + 1.5 * x)
ah = dbl(0x3FEF730BD281F69BL); al = dbl(0x3C7007887AF0CBBDL)
goto polynomial
large:
id = 3; x = -1.0 / x
ah = dbl(0x3FF921FB54442D18L); al = dbl(0x3C91A62633145C07L)
polynomial:
z = x * x; w = z * z
s1 = z * (dbl(0x3FD555555555550DL) + w * (dbl(0x3FC24924920083FFL) + w * (dbl(0x3FB745CDC54C206EL) + w * (dbl(0x3FB10D66A0D03D51L) + w * (dbl(0x3FA97B4B24760DEBL) + w * dbl(0x3F90AD3AE322DA11L))))))
s2 = w * (dbl(0xBFC999999998EBC4L) + w * (dbl(0xBFBC71C6FE231671L) + w * (dbl(0xBFB3B0F2AF749A6DL) + w * (dbl(0xBFADDE2D52DEFD9AL) + w * dbl(0xBFA2B4442C6A6C2FL)))))
if (id >= 0) goto table
return x - x * (s1 + s2)
table:
z = ah - ((x * (s1 + s2) - al) - x)
if (hx >= 0) goto positive
return -z
positive:
return z
)");
    c.finish();
}

// atan2(y, x): the special cases of zeros, infinities and x = 1 as fdlibm's,
// else atan(|y/x|) put in the quadrant of (x, y), with pi in two parts.
void atan2body(Translator& t, int locals);
const Routine atan2routine{"Math.atan2", "MathAtan2", 80, 128, atan2body};
void atan2body(Translator& t, int locals) {
    Calc c(t, atan2routine, locals, {{"atan", {&atanroutine, "D", 'D'}}});
    c.arguments("yD xD");
    c.run(R"(
if (x != x) goto nan
if (y != y) goto nan
if (x != 1.0) goto general
return atan(y)
general:
hx = hi(x); ix = hx & 0x7fffffff; hy = hi(y); iy = hy & 0x7fffffff
m = ((hy >> 31) & 1) | ((hx >> 30) & 2)
if (y != 0.0) goto ynonzero
if (m >= 2) goto ypi
return y
ypi:
if (m == 3) goto minuspi
return dbl(0x400921FB54442D18L) + 1.0e-300
minuspi:
return -dbl(0x400921FB54442D18L) - 1.0e-300
ynonzero:
if (x == 0.0) goto yaxis
if (ix != 0x7ff00000) goto xfinite
if (iy != 0x7ff00000) goto xinfinite
if (m >= 2) goto bothleft
if (m == 1) goto bothdown
return dbl(0x3FE921FB54442D18L) + 1.0e-300
bothdown:
return -dbl(0x3FE921FB54442D18L) - 1.0e-300
bothleft:
if (m == 3) goto bothleftdown
return 3.0 * dbl(0x3FE921FB54442D18L) + 1.0e-300
bothleftdown:
return -3.0 * dbl(0x3FE921FB54442D18L) - 1.0e-300
xinfinite:
if (m >= 2) goto ypi
if (m == 1) goto negativezero
return 0.0
negativezero:
return -0.0
xfinite:
if (iy == 0x7ff00000) goto yaxis
k = (iy - ix) >> 20
if (k <= 60) goto notsteep
z = dbl(0x3FF921FB54442D18L) + 0.5 * dbl(0x3CA1A62633145C07L)
goto quadrant
notsteep:
if (hx >= 0) goto divide
if (k >= -60) goto divide
z = 0.0
goto quadrant
divide:
z = atan(dbl(bits(y / x) & 0x7fffffffffffffffL))
quadrant:
if (m == 0) goto q0
if (m == 1) goto q1
if (m == 2) goto q2
return (z - dbl(0x3CA1A62633145C07L)) - dbl(0x400921FB54442D18L)
q0:
return z
q1:
return -z
q2:
return dbl(0x400921FB54442D18L) - (z - dbl(0x3CA1A62633145C07L))
yaxis:
if (hy >= 0) goto up
return -dbl(0x3FF921FB54442D18L) - 1.0e-300
up:
return dbl(0x3FF921FB54442D18L) + 1.0e-300
nan:
return x + y
)");
    c.finish();
}

// asin and acos: a rational approximation R(t) of (asin(sqrt(t)) -
// sqrt(t)) / sqrt(t)^3 on [0, 1/4] (pS / qS below), used on x*x for |x| <
// 1/2 and, through asin(x) = pi/2 - 2 asin(sqrt((1 - |x|)/2)), on (1 -
// |x|)/2 beyond, with the square root split in high and low parts where
// cancellation would lose bits (fdlibm's e_asin.c and e_acos.c).
const char* const asinpolynomial = R"(
p = t * (dbl(0x3FC5555555555555L) + t * (dbl(0xBFD4D61203EB6F7DL) + t * (dbl(0x3FC9C1550E884455L) + t * (dbl(0xBFA48228B5688F3BL) + t * (dbl(0x3F49EFE07501B288L) + t * dbl(0x3F023DE10DFDF709L))))))
q = 1.0 + t * (dbl(0xC0033A271C8A2D4BL) + t * (dbl(0x40002AE59C598AC8L) + t * (dbl(0xBFE6066C1B8D0159L) + t * dbl(0x3FB3B8C5B12E9282L))))
)";
void asinbody(Translator& t, int locals);
void acosbody(Translator& t, int locals);
const Routine asinroutine{"Math.asin", "MathAsin", 100, 120, asinbody};
const Routine acosroutine{"Math.acos", "MathAcos", 100, 120, acosbody};
void asinbody(Translator& t, int locals) {
    Calc c(t, asinroutine, locals, {{"sqrt", {&mathsqrtroutine(), "D", 'D'}}});
    c.arguments("xD");
    c.run(R"(
hx = hi(x); ix = hx & 0x7fffffff
if (ix < 0x3ff00000) goto inside
if (((ix - 0x3ff00000) | lo(x)) != 0) goto nan
return x * dbl(0x3FF921FB54442D18L) + x * dbl(0x3C91A62633145C07L)
nan:
return (x - x) / (x - x)
inside:
if (ix >= 0x3fe00000) goto outer
if (ix >= 0x3e400000) goto small
return x
small:
t = x * x
)");
    c.run(asinpolynomial);
    c.run(R"(
return x + x * (p / q)
outer:
w = 1.0 - dbl(bits(x) & 0x7fffffffffffffffL)
t = w * 0.5
)");
    c.run(asinpolynomial);
    c.run(R"(
s = sqrt(t)
if (ix < 0x3FEF3333) goto split
w = p / q
t = dbl(0x3FF921FB54442D18L) - (2.0 * (s + s * w) - dbl(0x3C91A62633145C07L))
goto signed
split:
w = clearlo(s)
cc = (t - w * w) / (s + w)
r = p / q
p = 2.0 * s * r - (dbl(0x3C91A62633145C07L) - 2.0 * cc)
q = dbl(0x3FE921FB54442D18L) - 2.0 * w
t = dbl(0x3FE921FB54442D18L) - (p - q)
signed:
if (hx > 0) goto positive
return -t
positive:
return t
)");
    c.finish();
}
void acosbody(Translator& t, int locals) {
    Calc c(t, acosroutine, locals, {{"sqrt", {&mathsqrtroutine(), "D", 'D'}}});
    c.arguments("xD");
    c.run(R"(
hx = hi(x); ix = hx & 0x7fffffff
if (ix < 0x3ff00000) goto inside
if (((ix - 0x3ff00000) | lo(x)) != 0) goto nan
if (hx <= 0) goto minusone
return 0.0
minusone:
return dbl(0x400921FB54442D18L) + 2.0 * dbl(0x3C91A62633145C07L)
nan:
return (x - x) / (x - x)
inside:
if (ix >= 0x3fe00000) goto outer
if (ix > 0x3c600000) goto small
return dbl(0x3FF921FB54442D18L) + dbl(0x3C91A62633145C07L)
small:
t = x * x
)");
    c.run(asinpolynomial);
    c.run(R"(
r = p / q
return dbl(0x3FF921FB54442D18L) - (x - (dbl(0x3C91A62633145C07L) - x * r))
outer:
if (hx >= 0) goto positive
t = (1.0 + x) * 0.5
)");
    c.run(asinpolynomial);
    c.run(R"(
s = sqrt(t)
r = p / q
w = r * s - dbl(0x3C91A62633145C07L)
return dbl(0x400921FB54442D18L) - 2.0 * (s + w)
positive:
t = (1.0 - x) * 0.5
s = sqrt(t)
df = clearlo(s)
cc = (t - df * df) / (s + df)
)");
    c.run(asinpolynomial);
    c.run(R"(
r = p / q
w = r * s + cc
return 2.0 * (df + w)
)");
    c.finish();
}

struct Entry {
    const char* name;
    const char* type;
    const Routine* routine;
};

const Entry entries[] = {
    {"pow", "(DD)D", &powroutine},
    {"exp", "(D)D", &exproutine},
    {"log", "(D)D", &logroutine},
    {"log10", "(D)D", &log10routine},
    {"cbrt", "(D)D", &cbrtroutine},
    {"hypot", "(DD)D", &hypotroutine},
    {"signum", "(D)D", &signumd},
    {"signum", "(F)F", &signumf},
    {"floorDiv", "(II)I", &floordivI},
    {"floorDiv", "(JJ)J", &floordivJ},
    {"floorDiv", "(JI)J", &floordivJI},
    {"floorMod", "(II)I", &floormodI},
    {"floorMod", "(JJ)J", &floormodJ},
    {"floorMod", "(JI)I", &floormodJI},
    {"random", "()D", &randomroutine},
    {"sin", "(D)D", &sinroutine},
    {"cos", "(D)D", &cosroutine},
    {"tan", "(D)D", &tanroutine},
    {"atan", "(D)D", &atanroutine},
    {"asin", "(D)D", &asinroutine},
    {"acos", "(D)D", &acosroutine},
    {"atan2", "(DD)D", &atan2routine},
};

}  // namespace

const Routine* fdlibmroutine(std::string_view name, std::string_view type) {
    for (const Entry& e : entries)
        if (name == e.name && type == e.type) return e.routine;
    return nullptr;
}

// The generator's first state, scrambled from the seed as Random(seed) does.
std::string Translator::mathlines() const {
    if (randomword < 0) return "";
    const uint64_t seed = options.seed.value_or(0), state = (seed ^ MULTIPLIER) & MASK48;
    return "\n; Math.random's generator: its state, from the seed " + std::to_string(seed) +
           " (jvmstep-asm --seed N sets it)\n        .locals\n        .org " + std::to_string(LOCALBASE + randomword) +
           "\n        .long " + hex(state, 16) + "\n";
}

bool fdlibmname(std::string_view name) {
    for (const Entry& e : entries)
        if (name == e.name) return true;
    return false;
}

}  // namespace javatranslation
