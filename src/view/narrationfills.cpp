// The narration's fields of one step, one fill function for each family of
// instructions; see narrationfills.h.
//
// A fill function sets the fields its family's sentences name. A value it
// cannot know (bytes the record does not hold, or that lie outside the
// image) reads "--". value1 is the value beneath the top of the stack,
// value2 the one on top (popped first).
#include "narrationfills.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <iterator>

#include "format.h"
#include "narrationvalues.h"
#include "valuetext.h"

namespace narration {

namespace {

// What every fill function works from, and the ways it sets a field.
struct Filler {
    const Step& s;
    const StepRecord& r;
    const Form& form;
    Fields& f;
    const bool brief;
    const char type;   // the value's type
    const char to;     // a conversion's result type
    const int size;    // the bytes of a value of the type
    const char* name;  // the standard mnemonic ("" for none)
    const int index;   // the first operand: the index of most instructions

    Filler(const Step& step, Fields& fields, bool brief)
        : s(step), r(step.r), form(*step.res.form), f(fields), brief(brief), type(step.res.type), to(step.res.to),
          size(typesize(step.res.type)), name(step.info.name ? step.info.name : ""),
          index(step.in.count > 0 ? step.in.operands[0] : 0) {}

    void putvalue(Field field, char t, const uint8_t* b) {
        if (!b) return f.settext(field, "--");
        f.valueoftype(t);
        f.done(field, value(f.begin(), t, b, brief));
    }
    void puttyped(Field field, char t, const uint8_t* b) {
        if (!b) return f.settext(field, "--");
        f.valueoftype(t);
        f.done(field, typedvalue(f.begin(), t, b, brief));
    }
    void putbytes(Field field, const uint8_t* b, int n) {
        if (!b) return f.settext(field, "--");
        f.done(field, hexbytes(f.begin(), b, n));
    }
    void putaddresses(int first, int count) { f.done(Field::addresses, range(f.begin(), first, count)); }
    // Whether a branch jumped is its condition, not where pc went: a branch
    // to the next instruction leaves pc at the same place either way.
    void putoutcome(bool taken) {
        char* o = f.begin();
        o = decimal(taken ? put(o, "jumped to ") : put(o, "went on to "), r.pcafter);
        f.done(Field::outcome, o);
        f.settext(Field::untaken, taken ? "" : ", which is false,");
    }
    // "value1 op right", from the fields already set.
    void putexpression(const char* op, Field right) {
        char* o = f.copy(f.begin(), Field::value1);
        *o++ = ' ';
        o = puttext(o, op);
        *o++ = ' ';
        o = f.copy(o, right);
        f.done(Field::expression, o);
    }
};

// The comparison operator that an IF_ICMPxx or IF_ACMPxx name ends with.
const char* relation(const char* name) {
    const size_t n = std::strlen(name);
    const char* tail = n >= 2 ? name + n - 2 : "";
    if (!std::strcmp(tail, "eq")) return "==";
    if (!std::strcmp(tail, "ne")) return "!=";
    if (!std::strcmp(tail, "lt")) return "<";
    if (!std::strcmp(tail, "ge")) return ">=";
    if (!std::strcmp(tail, "gt")) return ">";
    if (!std::strcmp(tail, "le")) return "<=";
    return "?";
}

// Whether `a rel b` holds, for the operators relation() gives.
bool holds(const char* rel, int64_t a, int64_t b) {
    if (!std::strcmp(rel, "==")) return a == b;
    if (!std::strcmp(rel, "!=")) return a != b;
    if (!std::strcmp(rel, "<")) return a < b;
    if (!std::strcmp(rel, ">=")) return a >= b;
    if (!std::strcmp(rel, ">")) return a > b;
    if (!std::strcmp(rel, "<=")) return a <= b;
    return false;
}

// The single-value branches test the low byte of the popped int as a
// compare instruction leaves it: FF is -1, 00 is 0, 01 is 1; any other byte
// is none of them, so only IFNE jumps on it.
bool lowbytetaken(const char* rel, uint8_t low) {
    if (low != 0xFF && low != 0x00 && low != 0x01) return !std::strcmp(rel, "!=");
    return holds(rel, low == 0xFF ? -1 : low, 0);
}

// Whether a floating value1 or value2 of a comparison is a NaN.
bool unordered(char t, const uint8_t* v1, const uint8_t* v2) {
    if (!v1 || !v2) return false;
    if (t == 'f')
        return std::isnan(std::bit_cast<float>(static_cast<uint32_t>(bigendian(v1, 4)))) ||
               std::isnan(std::bit_cast<float>(static_cast<uint32_t>(bigendian(v2, 4))));
    if (t == 'd')
        return std::isnan(std::bit_cast<double>(bigendian(v1, 8))) ||
               std::isnan(std::bit_cast<double>(bigendian(v2, 8)));
    return false;
}

// NOP, the not-implemented and foreign opcodes, ACONST_NULL and GOTO: where
// pc went.
void fillpcafter(Filler& x) { x.f.number(Field::target, x.r.pcafter); }

void fillconstant(Filler& x) { x.puttyped(Field::result, x.type, x.s.pushed(x.size)); }

// BIPUSH and SIPUSH: the value and its bytes.
void fillimmediate(Filler& x) {
    x.putvalue(Field::result, x.type, x.s.pushed(x.size));
    x.putbytes(Field::bytes, x.s.pushed(x.size), x.size);
}

void fillpool(Filler& x) {
    const int first = (POOLBASE + x.index) & 0xFFFF;
    x.putvalue(Field::moved, x.type, x.s.pushed(x.size));
    x.f.number(Field::index, x.index);
    x.putaddresses(first, x.size);
}

// The loads and stores of a local, by index or with the index in the name.
void filllocal(Filler& x) {
    const Family family = x.form.family;
    const bool load = family == Family::load || family == Family::loadfixed;
    const bool fixed = family == Family::loadfixed || family == Family::storefixed;
    const int local = fixed ? x.name[std::strlen(x.name) - 1] - '0' : x.index;
    x.putvalue(Field::moved, x.type, load ? x.s.pushed(x.size) : x.s.popped(0, x.size));
    x.f.number(Field::index, local);
    x.putaddresses((LOCALBASE + local) & 0xFFFF, x.size);
}

// The array loads and stores: the element index is one byte above the
// 2-byte reference (under the value a store pops first).
void fillelement(Filler& x) {
    const bool load = x.form.family == Family::arrayload;
    const uint8_t* at = x.s.popped(load ? 0 : x.size, 3);
    x.putvalue(Field::moved, x.type, load ? x.s.pushed(x.size) : x.s.popped(0, x.size));
    if (at) {
        const int element = at[0], reference = at[1] << 8 | at[2];
        x.f.number(Field::index, element);
        x.f.number(Field::array, reference);
        x.putaddresses((LOCALBASE + reference + element) & 0xFFFF, x.size);
    }
}

void fillpop(Filler& x) {
    x.f.number(Field::dropped, x.form.size);
    x.putbytes(Field::bytes, x.s.popped(0, x.form.size), x.form.size);
}

void filldup(Filler& x) {
    x.f.number(Field::copied, x.form.size);
    x.putbytes(Field::bytes, x.s.popped(0, x.form.size), x.form.size);
    x.f.settext(Field::destination, x.form.detail);
}

void fillswap(Filler& x) {
    x.putvalue(Field::value2, x.type, x.s.popped(0, 4));
    x.putvalue(Field::value1, x.type, x.s.popped(4, 4));
}

void fillarithmetic(Filler& x) {
    x.putvalue(Field::value2, x.type, x.s.popped(0, x.size));
    x.putvalue(Field::value1, x.type, x.s.popped(x.size, x.size));
    x.putvalue(Field::result, x.to, x.s.pushed(typesize(x.to)));
    x.putexpression(x.form.detail, Field::value2);
}

// The compares push -1, 0 or 1: the relation they found.
void fillcompare(Filler& x) {
    const uint8_t* v2 = x.s.popped(0, x.size);
    const uint8_t* v1 = x.s.popped(x.size, x.size);
    x.putvalue(Field::value2, x.type, v2);
    x.putvalue(Field::value1, x.type, v1);
    x.putvalue(Field::result, x.to, x.s.pushed(typesize(x.to)));
    const uint8_t* result = x.s.pushed(4);
    const int c = result ? static_cast<int32_t>(bigendian(result, 4)) : 0;
    if (unordered(x.type, v1, v2)) return x.f.settext(Field::expression, "a NaN: unordered");
    x.putexpression(c < 0 ? "<" : c > 0 ? ">" : "==", Field::value2);
}

// The shift count is one byte on top of the value.
void fillshift(Filler& x) {
    const uint8_t* count = x.s.popped(0, 1);
    x.f.number(Field::count, count ? count[0] : 0);
    x.putvalue(Field::value1, x.type, x.s.popped(1, x.size));
    x.putvalue(Field::result, x.type, x.s.pushed(x.size));
    x.putexpression(x.form.detail, Field::count);
}

void fillnegate(Filler& x) {
    x.putvalue(Field::value1, x.type, x.s.popped(0, x.size));
    x.putvalue(Field::result, x.type, x.s.pushed(x.size));
}

// FNEG and DNEG flip the top byte's sign bit: that one byte, read with the
// bytes under it as the value.
void fillsignflip(Filler& x) {
    uint8_t old[8], now[8];
    const uint8_t* top = x.s.popped(0, 1);
    if (top && x.s.image(x.r.spafter, x.size, now)) {
        std::memcpy(old, now, static_cast<size_t>(x.size));
        old[0] = top[0];
        x.putvalue(Field::value1, x.type, old);
        x.putvalue(Field::result, x.type, now);
    } else if (top && x.s.image(x.r.spafter, 1, now)) {
        x.f.done(Field::value1, hexbyte(put(x.f.begin(), "byte "), top[0]));
        x.f.done(Field::result, hexbyte(x.f.begin(), now[0]));
    }
}

void filliinc(Filler& x) {
    const int constant = x.s.in.count > 1 ? x.s.in.operands[1] : 0;
    const int first = (LOCALBASE + x.index) & 0xFFFF;
    uint8_t old[4], now[4];
    bool known = first + 4 <= IMAGESIZE;
    for (int i = 0; known && i < 4; ++i) {
        old[i] = static_cast<uint8_t>(x.s.before(first + i));
        now[i] = static_cast<uint8_t>(x.s.m.peek(first + i));
    }
    x.f.number(Field::index, x.index);
    x.f.number(Field::constant, constant);
    x.putaddresses(first, 4);
    x.putvalue(Field::before, 'i', known ? old : nullptr);
    x.putvalue(Field::result, 'i', known ? now : nullptr);
}

void fillconvert(Filler& x) {
    x.puttyped(Field::value1, x.type, x.s.popped(0, x.size));
    x.puttyped(Field::result, x.to, x.s.pushed(typesize(x.to)));
}

// The single-value branches (IFEQ .. IFLE) test the int's low byte.
void filliftest(Filler& x) {
    const uint8_t* v = x.s.popped(0, 4);
    x.putvalue(Field::value1, 'i', v);
    x.f.done(Field::lowbyte, v ? hexbyte(x.f.begin(), v[3]) : put(x.f.begin(), "--"));
    x.putoutcome(v ? lowbytetaken(relation(x.name), v[3]) : x.r.pcafter == static_cast<int16_t>(x.index));
}

// IF_ICMPxx and IF_ACMPxx: ints compare signed, references as 16-bit
// numbers (only == and != exist).
void fillifcompare(Filler& x) {
    const uint8_t* v2 = x.s.popped(0, x.size);
    const uint8_t* v1 = x.s.popped(x.size, x.size);
    x.putvalue(Field::value2, x.type, v2);
    x.putvalue(Field::value1, x.type, v1);
    const char* rel = relation(x.name);
    x.f.settext(Field::relation, rel);
    auto number = [&](const uint8_t* v) -> int64_t {
        return x.size == 4 ? static_cast<int32_t>(bigendian(v, 4)) : static_cast<int64_t>(bigendian(v, 2));
    };
    x.putoutcome(v1 && v2 ? holds(rel, number(v1), number(v2)) : x.r.pcafter == static_cast<int16_t>(x.index));
}

void fillifnull(Filler& x) {
    const uint8_t* v = x.s.popped(0, 2);
    x.putvalue(Field::value1, 'a', v);
    const bool null = v && v[0] == 0 && v[1] == 0;
    x.putoutcome(v ? (std::strcmp(x.name, "ifnull") == 0) == null : x.r.pcafter == static_cast<int16_t>(x.index));
}

void filljsr(Filler& x) {
    x.putvalue(Field::result, 'r', x.s.pushed(2));
    x.f.number(Field::target, x.r.pcafter);
}

void fillret(Filler& x) { x.putvalue(Field::value1, 'r', x.s.popped(0, 2)); }

void filltableswitch(Filler& x) {
    const uint8_t* b = x.s.popped(0, 2);
    x.putvalue(Field::value1, 'h', b);
    const bool bounded = x.s.in.count > 2;
    const int low = bounded ? x.s.in.operands[1] : 0, high = bounded ? x.s.in.operands[2] : 0;
    const int i = b ? static_cast<int16_t>(b[0] << 8 | b[1]) : 0;
    char* o = x.f.begin();
    // The index itself is added to pc; outside (low, high) the default is taken.
    if (low < i && i < high) {
        o = decimal(o, low);
        o = decimal(put(o, " < "), i);
        o = decimal(put(o, " < "), high);
        o = decimal(put(o, ", so pc became "), static_cast<int16_t>(x.r.pcbefore + 8));
        o = decimal(put(o, " + "), i);
        o = decimal(put(o, " = "), x.r.pcafter);
    } else {
        o = decimal(put(o, "not between "), low);
        o = decimal(put(o, " and "), high);
        o = decimal(put(o, ", so pc became the default "), x.r.pcafter);
    }
    x.f.done(Field::choice, o);
}

void filllookupswitch(Filler& x) {
    const uint8_t* b = x.s.popped(0, 2);
    x.putvalue(Field::value1, 'h', b);
    const int key = x.s.in.count > 1 ? x.s.in.operands[1] : 0;
    const bool match = b && static_cast<int16_t>(b[0] << 8 | b[1]) == key;
    char* o = x.f.begin();
    if (match) {
        o = decimal(put(o, "it matches, so pc became "), x.r.pcafter);
    } else {
        o = decimal(put(o, "it is not "), key);
        o = decimal(put(o, ", so pc became the default "), x.r.pcafter);
    }
    x.f.done(Field::choice, o);
}

// The bytes carry no type, and the image cannot say which one a program
// meant: both readings, no guess between them.
void fillprint(Filler& x) {
    x.putbytes(Field::bytes, x.r.shown, 4);
    x.putvalue(Field::asint, 'i', x.r.shown);
    x.putvalue(Field::asfloat, 'f', x.r.shown);
}

void fillwide(Filler& x) {
    const int next = x.s.m.peek(x.r.pcafter);
    x.f.settext(Field::widened, next < 0 ? "--" : opcodes[next].report);
}

using Fill = void (*)(Filler&);

// By family, in the order of Family.
constexpr Fill fills[] = {
    fillpcafter,     // nop
    fillpcafter,     // notimplemented
    fillpcafter,     // foreign
    fillpcafter,     // nullconst
    fillconstant,    // constant
    fillimmediate,   // bipush
    fillimmediate,   // sipush
    fillpool,        // pool
    filllocal,       // load
    filllocal,       // loadfixed
    fillelement,     // arrayload
    filllocal,       // store
    filllocal,       // storefixed
    fillelement,     // arraystore
    fillpop,         // pop
    filldup,         // dup
    fillswap,        // swap
    fillarithmetic,  // arithmetic
    fillshift,       // shift
    fillnegate,      // negate
    fillsignflip,    // signflip
    filliinc,        // iinc
    fillconvert,     // convert
    fillcompare,     // compare
    filliftest,      // iftest
    fillifcompare,   // ifcompare
    fillifnull,      // ifnull
    fillpcafter,     // jump
    filljsr,         // jsr
    fillret,         // ret
    filltableswitch, // tableswitch
    filllookupswitch,// lookupswitch
    fillprint,       // print
    fillwide,        // wide
};
static_assert(std::size(fills) == FAMILIES, "a fill function for every family");

}  // namespace

void stepfields(const Step& s, Fields& f, bool brief) {
    Filler x(s, f, brief);
    fills[static_cast<int>(x.form.family)](x);
}

const char* faultfields(const Step& s, Fields& f, bool brief) {
    const StepRecord& r = s.r;
    const Fault& fault = *r.fault;
    const Form& form = *s.res.form;
    const char t = s.res.type;
    const int size = typesize(t);
    switch (fault.kind) {
        case Fault::underflow: {
            const int have = IMAGESIZE - r.spbefore;
            const int need = form.needtypes * size + form.needextra;
            if (need <= have) return faultbrief;
            f.number(Field::needed, need);
            f.number(Field::found, have);
            return underflowform;
        }
        case Fault::overflow: return overflowform;
        case Fault::pcoutside:
            return r.address < 0 || r.address >= IMAGESIZE ? fetchform : operandsform;
        case Fault::divisionbyzero: {
            uint8_t b[8];
            if (!s.image(r.spbefore + size, size, b)) return faultbrief;
            f.valueoftype(t);
            f.done(Field::value1, value(f.begin(), t, b, brief));
            return divisionform;
        }
        case Fault::address: {
            const int index = s.in.count > 0 ? s.in.operands[0] : 0;
            int first = -1, count = 0;
            uint8_t at[3];
            switch (form.family) {
                case Family::pool: first = POOLBASE + index, count = size; break;
                case Family::load:
                case Family::store: first = LOCALBASE + index, count = size; break;
                case Family::iinc: first = LOCALBASE + index, count = 4; break;
                case Family::arrayload:
                case Family::arraystore:
                    if (s.image(r.spbefore + (form.family == Family::arraystore ? size : 0), 3, at))
                        first = LOCALBASE + (at[1] << 8 | at[2]) + at[0], count = size;
                    break;
                default: break;
            }
            if (first >= 0) {
                first &= 0xFFFF;
                f.done(Field::addresses, range(f.begin(), first, count));
            } else {
                f.done(Field::addresses, decimal(put(f.begin(), "address "), fault.where));
            }
            return addressform;
        }
    }
    return faultbrief;
}

}  // namespace narration
