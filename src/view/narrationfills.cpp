// The narration's fields of one step, one fill function for each family of
// instructions; see narrationfills.h.
//
// A fill function sets the fields its family's sentences name. A value it
// cannot know (bytes the record does not hold, or that lie outside the
// image) reads "--". value1 is the value beneath the top of the stack,
// value2 the one on top (popped first).
#include "narrationfills.h"

#include "floattext.h"
#include <cmath>
#include <cstring>
#include <iterator>

#include "format.h"
#include "javanumber.h"
#include "narrationvalues.h"
#include "valuetext.h"

namespace narrator {

namespace {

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
        return std::isnan(bitcast<float>(static_cast<uint32_t>(bigendian(v1, 4)))) ||
               std::isnan(bitcast<float>(static_cast<uint32_t>(bigendian(v2, 4))));
    if (t == 'd')
        return std::isnan(bitcast<double>(bigendian(v1, 8))) ||
               std::isnan(bitcast<double>(bigendian(v2, 8)));
    return false;
}

// What every fill function works from, and the ways it sets a field.
struct Filler {
    const Step& step;
    const StepRecord& record;
    const Form& form;
    Fields& fields;
    const bool brief;
    const char type;   // the value's type
    const char to;     // a conversion's result type
    const int size;    // the bytes of a value of the type
    const char* name;  // the standard mnemonic ("" for none)
    const int index;   // the first operand: the index of most instructions

    Filler(const Step& step, Fields& fields, bool brief)
        : step(step), record(step.record), form(*step.resolution.form), fields(fields), brief(brief),
          type(step.resolution.type), to(step.resolution.to), size(typesize(step.resolution.type)),
          name(step.info.name ? step.info.name : ""),
          index(step.instruction.count > 0 ? step.instruction.operands[0] : 0) {}

    void putvalue(Field field, char valuetype, const uint8_t* bytes) {
        if (!bytes) return fields.settext(field, "--");
        fields.valueoftype(valuetype);
        fields.done(field, value(fields.begin(), valuetype, bytes, brief));
    }
    void puttyped(Field field, char valuetype, const uint8_t* bytes) {
        if (!bytes) return fields.settext(field, "--");
        fields.valueoftype(valuetype);
        fields.done(field, typedvalue(fields.begin(), valuetype, bytes, brief));
    }
    void putbytes(Field field, const uint8_t* bytes, int n) {
        if (!bytes) return fields.settext(field, "--");
        fields.done(field, hexbytes(fields.begin(), bytes, n));
    }
    // A value of the int type in a local that the map types as a char.
    bool charlocal(int address) const {
        if (!step.map || type != 'i') return false;
        const DebugInfo::Local* local = steplocal(*step.map, address, record);
        return local && local->type == "C";
    }
    void putchar(Field field, const uint8_t* bytes) {
        if (!bytes) return fields.settext(field, "--");
        fields.done(field, charvalue(fields.begin(), bytes));
    }
    void putaddresses(int first, int count) { fields.done(Field::addresses, range(fields.begin(), first, count)); }
    // Whether a branch jumped is its condition, not where pc went: a branch
    // to the next instruction leaves pc at the same place either way.
    void putoutcome(bool taken) {
        char* out = fields.begin();
        out = decimal(taken ? put(out, "jumped to ") : put(out, "went on to "), record.pcafter);
        fields.done(Field::outcome, out);
        fields.settext(Field::untaken, taken ? "" : ", which is false,");
    }
    // "value1 op right", from the fields already set.
    void putexpression(const char* op, Field right) {
        char* out = fields.copy(fields.begin(), Field::value1);
        *out++ = ' ';
        out = puttext(out, op);
        *out++ = ' ';
        out = fields.copy(out, right);
        fields.done(Field::expression, out);
    }

    // The fill function of each family (see `fills`).
    void fillpcafter();
    void fillconstant();
    void fillimmediate();
    void fillpool();
    void filllocal();
    void fillelement();
    void fillpop();
    void filldup();
    void fillswap();
    void fillarithmetic();
    void fillcompare();
    void fillshift();
    void fillnegate();
    void fillsignflip();
    void filliinc();
    void fillconvert();
    void filliftest();
    void fillifcompare();
    void fillifnull();
    void filljsr();
    void fillret();
    void filltableswitch();
    void filllookupswitch();
    void fillprint();
    void fillwide();
};

// NOP, the not-implemented and foreign opcodes, ACONST_NULL and GOTO: where
// pc went.
void Filler::fillpcafter() { fields.number(Field::target, record.pcafter); }

void Filler::fillconstant() { puttyped(Field::result, type, step.pushed(size)); }

// BIPUSH and SIPUSH: the value and its bytes.
void Filler::fillimmediate() {
    putvalue(Field::result, type, step.pushed(size));
    putbytes(Field::bytes, step.pushed(size), size);
}

// With a map that types the constant a Java ldc pushes, the value reads as
// that type; otherwise as the likelier reading of the pool's bytes.
void Filler::fillpool() {
    const int first = (POOLBASE + index) & 0xFFFF;
    const DebugInfo::Constant* constant = step.map ? step.map->constantat(record.address) : nullptr;
    const char typed = !constant ? 0
                       : size == 8 ? (constant->type == 'J' ? 'l' : constant->type == 'D' ? 'd' : 0)
                                   : (constant->type == 'I' ? 'i' : constant->type == 'F' ? 'f' : 0);
    if (typed) puttyped(Field::moved, typed, step.pushed(size));
    else putvalue(Field::moved, type, step.pushed(size));
    fields.number(Field::index, index);
    putaddresses(first, size);
}

// The loads and stores of a local, by index or with the index in the name.
void Filler::filllocal() {
    const Family family = form.family;
    const bool load = family == Family::load || family == Family::loadfixed;
    const bool fixed = family == Family::loadfixed || family == Family::storefixed;
    const int local = fixed ? name[std::strlen(name) - 1] - '0' : index;
    const int first = (LOCALBASE + local) & 0xFFFF;
    const uint8_t* moved = load ? step.pushed(size) : step.popped(0, size);
    if (charlocal(first)) putchar(Field::moved, moved);
    else putvalue(Field::moved, type, moved);
    fields.number(Field::index, local);
    putaddresses(first, size);
}

// The Java index of the element that the array instruction at `address`
// reaches, when the map tells that it is a Java element access: the
// translation's index check comes back to it past its two stops, the second
// the ArrayIndexOutOfBoundsException whose first value is the index it
// checked (a store takes its value back in between). -1 otherwise.
int javaindex(const Step& step, int address) {
    const DebugInfo& map = *step.map;
    const DebugInfo::Added* between = map.addedat(address - 1);
    if (between && between->kind == DebugInfo::AddedKind::inline_ && between->code.last == address - 1)
        address = between->code.first;
    const DebugInfo::ExceptionSite* stop = map.exceptionat(address - 3);
    if (!stop || stop->classname != "java.lang.ArrayIndexOutOfBoundsException" || stop->values.empty()) return -1;
    uint8_t b[4];
    for (int i = 0; i < 4; ++i) {
        const int v = step.before(stop->values[0] + i);
        if (v < 0) return -1;
        b[i] = static_cast<uint8_t>(v);
    }
    return static_cast<int32_t>(bigendian(b, 4));
}

// The array loads and stores: the element index is one byte above the
// 2-byte reference (under the value a store pops first). With a map, a
// Java element access has its place computed by the translation, the
// machine's index 0: the Java array and index read as the heap panel names
// them ("element 3 of the array @80").
void Filler::fillelement() {
    const bool load = form.family == Family::arrayload;
    const uint8_t* at = step.popped(load ? 0 : size, 3);
    putvalue(Field::moved, type, load ? step.pushed(size) : step.popped(0, size));
    if (at) {
        const int element = at[0], reference = at[1] << 8 | at[2];
        const int java = step.map && element == 0 ? javaindex(step, record.address) : -1;
        const int64_t array = java >= 0 ? reference - 4 - int64_t{java} * size : -1;
        if (array > 0) {
            fields.number(Field::index, java);
            fields.done(Field::array, decimal(put(fields.begin(), "the array @"), static_cast<int>(array)));
        } else {
            fields.number(Field::index, element);
            fields.done(Field::array, decimal(put(fields.begin(), "array "), reference));
        }
        putaddresses((LOCALBASE + reference + element) & 0xFFFF, size);
    }
}

void Filler::fillpop() {
    fields.number(Field::dropped, form.size);
    putbytes(Field::bytes, step.popped(0, form.size), form.size);
}

void Filler::filldup() {
    fields.number(Field::copied, form.size);
    putbytes(Field::bytes, step.popped(0, form.size), form.size);
    fields.settext(Field::destination, form.detail);
}

void Filler::fillswap() {
    putvalue(Field::value2, type, step.popped(0, 4));
    putvalue(Field::value1, type, step.popped(4, 4));
}

void Filler::fillarithmetic() {
    putvalue(Field::value2, type, step.popped(0, size));
    putvalue(Field::value1, type, step.popped(size, size));
    putvalue(Field::result, to, step.pushed(typesize(to)));
    putexpression(form.detail, Field::value2);
}

// The compares push -1, 0 or 1: the relation they found.
void Filler::fillcompare() {
    const uint8_t* v2 = step.popped(0, size);
    const uint8_t* v1 = step.popped(size, size);
    putvalue(Field::value2, type, v2);
    putvalue(Field::value1, type, v1);
    putvalue(Field::result, to, step.pushed(typesize(to)));
    const uint8_t* result = step.pushed(4);
    const int c = result ? static_cast<int32_t>(bigendian(result, 4)) : 0;
    if (unordered(type, v1, v2)) return fields.settext(Field::expression, "a NaN: unordered");
    putexpression(c < 0 ? "<" : c > 0 ? ">" : "==", Field::value2);
}

// The shift count is one byte on top of the value.
void Filler::fillshift() {
    const uint8_t* count = step.popped(0, 1);
    fields.number(Field::count, count ? count[0] : 0);
    putvalue(Field::value1, type, step.popped(1, size));
    putvalue(Field::result, type, step.pushed(size));
    putexpression(form.detail, Field::count);
}

void Filler::fillnegate() {
    putvalue(Field::value1, type, step.popped(0, size));
    putvalue(Field::result, type, step.pushed(size));
}

// FNEG and DNEG flip the top byte's sign bit: that one byte, read with the
// bytes under it as the value.
void Filler::fillsignflip() {
    uint8_t old[8], now[8];
    const uint8_t* top = step.popped(0, 1);
    if (top && step.image(record.spafter, size, now)) {
        std::memcpy(old, now, static_cast<size_t>(size));
        old[0] = top[0];
        putvalue(Field::value1, type, old);
        putvalue(Field::result, type, now);
    } else if (top && step.image(record.spafter, 1, now)) {
        fields.done(Field::value1, hexbyte(put(fields.begin(), "byte "), top[0]));
        fields.done(Field::result, hexbyte(fields.begin(), now[0]));
    }
}

void Filler::filliinc() {
    const int constant = step.instruction.count > 1 ? step.instruction.operands[1] : 0;
    const int first = (LOCALBASE + index) & 0xFFFF;
    uint8_t old[4], now[4];
    bool known = first + 4 <= IMAGESIZE;
    for (int i = 0; known && i < 4; ++i) {
        old[i] = static_cast<uint8_t>(step.before(first + i));
        now[i] = static_cast<uint8_t>(step.machine.peek(first + i));
    }
    fields.number(Field::index, index);
    fields.number(Field::constant, constant);
    putaddresses(first, 4);
    if (charlocal(first)) {
        putchar(Field::before, known ? old : nullptr);
        putchar(Field::result, known ? now : nullptr);
        return;
    }
    putvalue(Field::before, 'i', known ? old : nullptr);
    putvalue(Field::result, 'i', known ? now : nullptr);
}

void Filler::fillconvert() {
    puttyped(Field::value1, type, step.popped(0, size));
    puttyped(Field::result, to, step.pushed(typesize(to)));
}

// The single-value branches (IFEQ .. IFLE) test the int's low byte.
void Filler::filliftest() {
    const uint8_t* v = step.popped(0, 4);
    putvalue(Field::value1, 'i', v);
    fields.done(Field::lowbyte, v ? hexbyte(fields.begin(), v[3]) : put(fields.begin(), "--"));
    putoutcome(v ? lowbytetaken(relation(name), v[3]) : record.pcafter == static_cast<int16_t>(index));
}

// IF_ICMPxx and IF_ACMPxx: ints compare signed, references as 16-bit
// numbers (only == and != exist).
void Filler::fillifcompare() {
    const uint8_t* v2 = step.popped(0, size);
    const uint8_t* v1 = step.popped(size, size);
    putvalue(Field::value2, type, v2);
    putvalue(Field::value1, type, v1);
    const char* rel = relation(name);
    fields.settext(Field::relation, rel);
    auto number = [&](const uint8_t* v) -> int64_t {
        return size == 4 ? static_cast<int32_t>(bigendian(v, 4)) : static_cast<int64_t>(bigendian(v, 2));
    };
    putoutcome(v1 && v2 ? holds(rel, number(v1), number(v2)) : record.pcafter == static_cast<int16_t>(index));
}

void Filler::fillifnull() {
    const uint8_t* v = step.popped(0, 2);
    putvalue(Field::value1, 'a', v);
    const bool null = v && v[0] == 0 && v[1] == 0;
    putoutcome(v ? (std::strcmp(name, "ifnull") == 0) == null : record.pcafter == static_cast<int16_t>(index));
}

void Filler::filljsr() {
    putvalue(Field::result, 'r', step.pushed(2));
    fields.number(Field::target, record.pcafter);
}

void Filler::fillret() { putvalue(Field::value1, 'r', step.popped(0, 2)); }

void Filler::filltableswitch() {
    const uint8_t* b = step.popped(0, 2);
    putvalue(Field::value1, 'h', b);
    const bool bounded = step.instruction.count > 2;
    const int low = bounded ? step.instruction.operands[1] : 0, high = bounded ? step.instruction.operands[2] : 0;
    const int i = b ? static_cast<int16_t>(b[0] << 8 | b[1]) : 0;
    char* out = fields.begin();
    // The index itself is added to pc; outside (low, high) the default is taken.
    if (low < i && i < high) {
        out = decimal(out, low);
        out = decimal(put(out, " < "), i);
        out = decimal(put(out, " < "), high);
        out = decimal(put(out, ", so pc became "), static_cast<int16_t>(record.pcbefore + 8));
        out = decimal(put(out, " + "), i);
        out = decimal(put(out, " = "), record.pcafter);
    } else {
        out = decimal(put(out, "not between "), low);
        out = decimal(put(out, " and "), high);
        out = decimal(put(out, ", so pc became the default "), record.pcafter);
    }
    fields.done(Field::choice, out);
}

void Filler::filllookupswitch() {
    const uint8_t* b = step.popped(0, 2);
    putvalue(Field::value1, 'h', b);
    const int key = step.instruction.count > 1 ? step.instruction.operands[1] : 0;
    const bool match = b && static_cast<int16_t>(b[0] << 8 | b[1]) == key;
    char* out = fields.begin();
    if (match) {
        out = decimal(put(out, "it matches, so pc became "), record.pcafter);
    } else {
        out = decimal(put(out, "it is not "), key);
        out = decimal(put(out, ", so pc became the default "), record.pcafter);
    }
    fields.done(Field::choice, out);
}

// The bytes carry no type, and the image cannot say which one a program
// meant: both readings, no guess between them.
void Filler::fillprint() {
    putbytes(Field::bytes, record.shown, 4);
    putvalue(Field::asint, 'i', record.shown);
    putvalue(Field::asfloat, 'f', record.shown);
}

void Filler::fillwide() {
    const int next = step.machine.peek(record.pcafter);
    fields.settext(Field::widened, next < 0 ? "--" : opcodes[next].report);
}

using Fill = void (Filler::*)();

// By family, in the order of Family.
constexpr Fill fills[] = {
    &Filler::fillpcafter,     // nop
    &Filler::fillpcafter,     // notimplemented
    &Filler::fillpcafter,     // foreign
    &Filler::fillpcafter,     // nullconst
    &Filler::fillconstant,    // constant
    &Filler::fillimmediate,   // bipush
    &Filler::fillimmediate,   // sipush
    &Filler::fillpool,        // pool
    &Filler::filllocal,       // load
    &Filler::filllocal,       // loadfixed
    &Filler::fillelement,     // arrayload
    &Filler::filllocal,       // store
    &Filler::filllocal,       // storefixed
    &Filler::fillelement,     // arraystore
    &Filler::fillpop,         // pop
    &Filler::filldup,         // dup
    &Filler::fillswap,        // swap
    &Filler::fillarithmetic,  // arithmetic
    &Filler::fillshift,       // shift
    &Filler::fillnegate,      // negate
    &Filler::fillsignflip,    // signflip
    &Filler::filliinc,        // iinc
    &Filler::fillconvert,     // convert
    &Filler::fillcompare,     // compare
    &Filler::filliftest,      // iftest
    &Filler::fillifcompare,   // ifcompare
    &Filler::fillifnull,      // ifnull
    &Filler::fillpcafter,     // jump
    &Filler::filljsr,         // jsr
    &Filler::fillret,         // ret
    &Filler::filltableswitch, // tableswitch
    &Filler::filllookupswitch,// lookupswitch
    &Filler::fillprint,       // print
    &Filler::fillwide,        // wide
};
static_assert(std::size(fills) == FAMILIES, "a fill function for every family");

}  // namespace

const DebugInfo::Local* steplocal(const DebugInfo& map, int address, const StepRecord& record) {
    for (const DebugInfo::Local& local : map.locals)
        if (local.address == address && (local.live.holds(record.address) || local.live.holds(record.pcafter)))
            return &local;
    return nullptr;
}

void stepfields(const Step& step, Fields& fields, bool brief) {
    Filler filler(step, fields, brief);
    (filler.*fills[static_cast<int>(filler.form.family)])();
}

const char* faultfields(const Step& step, Fields& fields, bool brief) {
    const StepRecord& record = step.record;
    const Fault& fault = *record.fault;
    const Form& form = *step.resolution.form;
    const char t = step.resolution.type;
    const int size = typesize(t);
    switch (fault.kind) {
        case Fault::underflow: {
            const int have = IMAGESIZE - record.spbefore;
            const int need = form.needtypes * size + form.needextra;
            if (need <= have) return faultbrief;
            fields.number(Field::needed, need);
            fields.number(Field::found, have);
            return underflowform;
        }
        case Fault::overflow: return overflowform;
        case Fault::pcoutside:
            return record.address < 0 || record.address >= IMAGESIZE ? fetchform : operandsform;
        case Fault::divisionbyzero: {
            uint8_t b[8];
            if (!step.image(record.spbefore + size, size, b)) return faultbrief;
            fields.valueoftype(t);
            fields.done(Field::value1, value(fields.begin(), t, b, brief));
            return divisionform;
        }
        case Fault::address: {
            const int index = step.instruction.count > 0 ? step.instruction.operands[0] : 0;
            int first = -1, count = 0;
            uint8_t at[3];
            switch (form.family) {
                case Family::pool: first = POOLBASE + index, count = size; break;
                case Family::load:
                case Family::store: first = LOCALBASE + index, count = size; break;
                case Family::iinc: first = LOCALBASE + index, count = 4; break;
                case Family::arrayload:
                case Family::arraystore:
                    if (step.image(record.spbefore + (form.family == Family::arraystore ? size : 0), 3, at))
                        first = LOCALBASE + (at[1] << 8 | at[2]) + at[0], count = size;
                    break;
                default: break;
            }
            if (first >= 0) {
                first &= 0xFFFF;
                fields.done(Field::addresses, range(fields.begin(), first, count));
            } else {
                fields.done(Field::addresses, decimal(put(fields.begin(), "address "), fault.where));
            }
            return addressform;
        }
    }
    return faultbrief;
}

// What the program printed at a print site, as the site's type reads the
// four bytes the print showed (Java's print of a boolean looks at its low
// bit, of a char at its low 16 bits, as --output does).
const char* printsitefields(const Step& step, Fields& fields, const DebugInfo& map, const DebugInfo::PrintSite& site,
                            const PrintSeen* earlier) {
    if (site.type == 'V') return newlineform;
    const uint8_t* shown = step.record.shown;
    const uint32_t value = static_cast<uint32_t>(bigendian(shown, 4));
    char* out = fields.begin();
    switch (site.type) {
        case 'I': out = decimal(put(out, "the int "), static_cast<int32_t>(value)); break;
        case 'Z': out = puttext(out, value & 1 ? "true" : "false"); break;
        case 'C': {
            // As a char local is narrated: the character and its code.
            const uint8_t unit[4] = {0, 0, shown[2], shown[3]};
            out = charvalue(put(out, "the char "), unit);
            break;
        }
        case 'F': out = puttext(put(out, "the float "), javafloattext(bitcast<float>(value)).c_str()); break;
        case 'J':
        case 'D': {
            const bool islong = site.type == 'J';
            if (site.half == DebugInfo::Half::high) {
                out = puttext(out, islong ? "the first half of a long" : "the first half of a double");
                break;
            }
            // The high half is what the print before this one showed, when
            // it ran at a high half of the same type.
            const DebugInfo::PrintSite* high = earlier && earlier->address >= 0 ? map.printat(earlier->address) : nullptr;
            if (!high || high->type != site.type || high->half != DebugInfo::Half::high) {
                out = puttext(out, islong ? "the second half of a long (" : "the second half of a double (");
                out = hexbytes(out, shown, 4);
                *out++ = ')';
                break;
            }
            const uint64_t whole = bigendian(earlier->shown, 4) << 32 | value;
            if (islong) out = longdecimal(put(out, "the long "), static_cast<int64_t>(whole));
            else out = puttext(put(out, "the double "), javadoubletext(bitcast<double>(whole)).c_str());
            break;
        }
        default: break;
    }
    fields.done(Field::printed, out);
    return printedform;
}

}  // namespace narrator
