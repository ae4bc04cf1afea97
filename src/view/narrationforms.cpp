// The narration's sentence forms and their resolution by opcode; see
// narrationforms.h.
#include "narrationforms.h"

#include <cstring>
#include <initializer_list>
#include <iterator>

#include "opcodes.h"

namespace narrator {

// Turns an opcode into the wording that describes its step. A table of sentence forms is keyed by
// small name patterns, and the first lookup matches the 256 opcode values against it once, caching
// for each its form, operand type, result type and text lengths. Forms and loose sentences that
// depend on more than the opcode, such as a jump to itself or a fault, stay outside that lookup
// and are exported by name. One last function gathers the texts of both kinds into a single flat
// list. Nothing here fills in the braces; the texts stay templates with named fields.
static const char* const familynames[FAMILIES] = {
    "nop", "not implemented", "foreign", "null constant", "constant", "bipush", "sipush", "pool",
    "load", "load fixed", "array load", "store", "store fixed", "array store", "pop", "dup", "swap",
    "arithmetic", "shift", "negate", "sign flip", "iinc", "convert", "compare", "if test",
    "if compare", "if null", "jump", "jsr", "ret", "tableswitch", "lookupswitch", "print", "wide",
};

// Size in bytes of a value by its type letter. Lower-case letters mostly follow mnemonic prefixes;
// the others come from the type column of the forms, where a name's first letter would give the
// wrong size.
int typesize(char type) {
    switch (type) {
        // 'L' is the 8-byte pool entry of ldc2_w, which may hold either a long or a double, so it
        // has a size but no word in typeword().
        case 'l': case 'd': case 'L': return 8;
        // 'h' marks a 2-byte number, as bipush pushes here, and 'r' a 2-byte address, such as the
        // return address of jsr or the operands of if_acmp**.
        case 'a': case 'c': case 's': case 'h': case 'r': return 2;
        case 'b': return 1;
        // Covers 'i', 'f' and the untyped 4-byte pool entry 'I'. Names without a type prefix also
        // land here: nop has no type in its form, so resolved() gives it 'n'.
        default: return 4;
    }
}

// Noun for a value of the given type letter. It knows only the eight letters that typeletter()
// accepts; a new prefix letter has to be added in both places.
const char* typeword(char type) {
    switch (type) {
        case 'i': return "int";
        case 'l': return "long";
        case 'f': return "float";
        case 'd': return "double";
        case 'a': return "reference";
        case 'b': return "byte";
        case 'c': return "char";
        case 's': return "short";
        // Reached by 'I', 'L', 'h' and 'r', whose letter tells the size but not what the bytes
        // mean.
        default: return "value";
    }
}

// The sentence forms, by family (the fields are named in narrationfields.h).
static const Form forms[] = {
    {"nop", Family::nop, 0, "", 0, 0, 0, "{mnemonic} did nothing; pc moved on to {pc}", "{mnemonic} did nothing"},
    {"aconst_null", Family::nullconst, 'a', "", 0, 0, 0, "{mnemonic} pushed the null reference (00 00)", "{mnemonic} pushed null"},
    {"iconst_m1", Family::constant, 0, "", 0, 0, 0, "{mnemonic} pushed {result}", "{mnemonic} pushed {result}"},
    {"?const_#", Family::constant, 0, "", 0, 0, 0, "{mnemonic} pushed {result}", "{mnemonic} pushed {result}"},
    {"bipush", Family::bipush, 'h', "", 0, 0, 0, "{mnemonic} pushed {result} as 2 bytes ({bytes})", "{mnemonic} pushed {result}"},
    {"sipush", Family::sipush, 'i', "", 0, 0, 0, "{mnemonic} pushed the int {result} ({bytes})", "{mnemonic} pushed the int {result}"},
    {"ldc", Family::pool, 'I', "", 0, 0, 0, "{mnemonic} pushed {moved} from pool offset {index} ({addresses})", "{mnemonic} pushed {moved} from pool offset {index}"},
    {"ldc_w", Family::pool, 'I', "", 0, 0, 0, "{mnemonic} pushed {moved} from pool offset {index} ({addresses})", "{mnemonic} pushed {moved} from pool offset {index}"},
    {"ldc2_w", Family::pool, 'L', "", 0, 0, 0, "{mnemonic} pushed {moved} from pool offset {index} ({addresses})", "{mnemonic} pushed {moved} from pool offset {index}"},
    {"?load", Family::load, 0, "", 0, 0, 0, "{mnemonic} {index} pushed {moved} from local {index} ({addresses})", "{mnemonic} {index} pushed {moved}"},
    {"?load_#", Family::loadfixed, 0, "", 0, 0, 0, "{mnemonic} pushed {moved} from local {index} ({addresses})", "{mnemonic} pushed {moved}"},
    {"?aload", Family::arrayload, 0, "", 0, 0, 3, "{mnemonic} pushed {moved} from element {index} of {array} ({addresses})", "{mnemonic} pushed {moved} from {addresses}"},
    {"?store", Family::store, 0, "", 0, 1, 0, "{mnemonic} {index} moved {moved} from the stack into local {index} ({addresses})", "{mnemonic} {index} moved {moved} into local {index}"},
    {"?store_#", Family::storefixed, 0, "", 0, 1, 0, "{mnemonic} moved {moved} from the stack into local {index} ({addresses})", "{mnemonic} moved {moved} into local {index}"},
    {"?astore", Family::arraystore, 0, "", 0, 1, 3, "{mnemonic} moved {moved} into element {index} of {array} ({addresses})", "{mnemonic} moved {moved} to {addresses}"},
    {"pop", Family::pop, 'i', "", 2, 0, 2, "{mnemonic} dropped {dropped} bytes from the stack: {bytes}", "{mnemonic} dropped {dropped} bytes"},
    {"pop2", Family::pop, 'i', "", 4, 0, 4, "{mnemonic} dropped {dropped} bytes from the stack: {bytes}", "{mnemonic} dropped {dropped} bytes"},
    {"dup", Family::dup, 'i', "onto the stack", 4, 0, 4, "{mnemonic} copied the top {copied} bytes ({bytes}) {destination}", "{mnemonic} copied the top {copied} bytes {destination}"},
    {"dup_x1", Family::dup, 'i', "under the 4 below them", 4, 0, 8, "{mnemonic} copied the top {copied} bytes ({bytes}) {destination}", "{mnemonic} copied the top {copied} bytes {destination}"},
    {"dup_x2", Family::dup, 'i', "under the 8 below them", 4, 0, 12, "{mnemonic} copied the top {copied} bytes ({bytes}) {destination}", "{mnemonic} copied the top {copied} bytes {destination}"},
    {"dup2", Family::dup, 'i', "onto the stack", 8, 0, 8, "{mnemonic} copied the top {copied} bytes ({bytes}) {destination}", "{mnemonic} copied the top {copied} bytes {destination}"},
    {"dup2_x1", Family::dup, 'i', "under the 4 below them", 8, 0, 12, "{mnemonic} copied the top {copied} bytes ({bytes}) {destination}", "{mnemonic} copied the top {copied} bytes {destination}"},
    {"dup2_x2", Family::dup, 'i', "under the 8 below them", 8, 0, 16, "{mnemonic} copied the top {copied} bytes ({bytes}) {destination}", "{mnemonic} copied the top {copied} bytes {destination}"},
    {"swap", Family::swap, 'i', "", 0, 2, 0, "{mnemonic} exchanged {value2} and {value1}: {value1} is now on top", "{mnemonic} put {value1} on top of {value2}"},
    {"fneg", Family::signflip, 'f', "", 0, 0, 1, "{mnemonic} flipped the sign bit of the top byte: {value1} became {result}", "{mnemonic}: {value1} became {result}"},
    {"dneg", Family::signflip, 'd', "", 0, 0, 1, "{mnemonic} flipped the sign bit of the top byte: {value1} became {result}", "{mnemonic}: {value1} became {result}"},
    {"?neg", Family::negate, 0, "-", 0, 1, 0, "{mnemonic} popped {value1} and pushed {result}", "{mnemonic} pushed {result}"},
    {"?add", Family::arithmetic, 0, "+", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} popped {value2} and {value1} and pushed {result}"},
    {"?sub", Family::arithmetic, 0, "-", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} popped {value2} and {value1} and pushed {result}"},
    {"?mul", Family::arithmetic, 0, "*", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} popped {value2} and {value1} and pushed {result}"},
    {"?div", Family::arithmetic, 0, "/", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} popped {value2} and {value1} and pushed {result}"},
    {"?rem", Family::arithmetic, 0, "rem", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} popped {value2} and {value1} and pushed {result}"},
    {"?and", Family::arithmetic, 0, "&", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} popped {value2} and {value1} and pushed {result}"},
    {"?or", Family::arithmetic, 0, "|", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} popped {value2} and {value1} and pushed {result}"},
    {"?xor", Family::arithmetic, 0, "^", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} popped {value2} and {value1} and pushed {result}"},
    {"?shl", Family::shift, 0, "<<", 0, 1, 1, "{mnemonic} popped the count {count} and {value1} and pushed {result} ({expression})", "{mnemonic} pushed {result} ({expression})"},
    {"?shr", Family::shift, 0, ">>", 0, 1, 1, "{mnemonic} popped the count {count} and {value1} and pushed {result} ({expression})", "{mnemonic} pushed {result} ({expression})"},
    {"?ushr", Family::shift, 0, ">>", 0, 1, 1, "{mnemonic} popped the count {count} and {value1} and pushed {result} ({expression})", "{mnemonic} pushed {result} ({expression})"},
    {"iinc", Family::iinc, 'i', "", 0, 0, 0, "{mnemonic} added {constant} to local {index} ({addresses}): {before} became {result}", "{mnemonic} added {constant} to local {index}: now {result}"},
    {"?2?", Family::convert, 0, "", 0, 1, 0, "{mnemonic} popped {value1} and pushed {result}", "{mnemonic} pushed {result}"},
    {"?cmp", Family::compare, 0, "", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} pushed {result} ({expression})"},
    {"?cmp*", Family::compare, 0, "", 0, 2, 0, "{mnemonic} popped {value2} and {value1} and pushed {result} ({expression})", "{mnemonic} pushed {result} ({expression})"},
    {"if**", Family::iftest, 'i', "", 0, 1, 0, "{mnemonic} popped {value1} (low byte {lowbyte}) and {outcome}", "{mnemonic} popped {value1} and {outcome}"},
    {"if_icmp**", Family::ifcompare, 'i', "", 0, 2, 0, "{mnemonic} compared {value1} {relation} {value2}{untaken} and {outcome}", "{mnemonic}: {value1} {relation} {value2}{untaken} and {outcome}"},
    {"if_acmp**", Family::ifcompare, 'r', "", 0, 2, 0, "{mnemonic} compared the references {value1} {relation} {value2}{untaken} and {outcome}", "{mnemonic}: {value1} {relation} {value2}{untaken} and {outcome}"},
    {"ifnull", Family::ifnull, 'a', "", 0, 1, 0, "{mnemonic} popped {value1} and {outcome}", "{mnemonic} popped {value1} and {outcome}"},
    {"ifnonnull", Family::ifnull, 'a', "", 0, 1, 0, "{mnemonic} popped {value1} and {outcome}", "{mnemonic} popped {value1} and {outcome}"},
    {"goto", Family::jump, 0, "", 0, 0, 0, "{mnemonic} jumped to {target}", "{mnemonic} jumped to {target}"},
    {"jsr", Family::jsr, 'r', "", 0, 0, 0, "{mnemonic} pushed the return address {result} and jumped to {target}", "{mnemonic} pushed {result} and jumped to {target}"},
    {"ret", Family::ret, 'r', "", 0, 1, 0, "{mnemonic} popped the return address {value1} and jumped to it", "{mnemonic} jumped to {pc}"},
    {"tableswitch", Family::tableswitch, 'h', "", 0, 1, 0, "{mnemonic} popped {value1}: {choice}", "{mnemonic}: pc became {pc}"},
    {"lookupswitch", Family::lookupswitch, 'h', "", 0, 1, 0, "{mnemonic} popped the key {value1}: {choice}", "{mnemonic}: pc became {pc}"},
    {"invokeinterface", Family::print, 'I', "", 0, 0, 4, "{mnemonic} showed {bytes} (int {asint}, float {asfloat})", "{mnemonic} showed {bytes}"},
    {"wide", Family::wide, 0, "", 0, 0, 0, "{mnemonic}: the {widened} after it takes a 2-byte index", "{mnemonic}: {widened} takes a 2-byte index"},
};

// Fallback for an opcode that has a name but no form of its own. The empty pattern is never
// compared, because resolved() matches only the rows of forms and assigns this one directly.
static const Form notimplemented = {"", Family::notimplemented, 0, "", 0, 0, 0,
                                    "{mnemonic}: {standardname} ({opcode}) is not implemented; only pc moved, to {pc}",
                                    "{mnemonic}: {standardname} is not implemented here"};
// Fallback for an opcode whose table row has no name at all, which is why the text shows {opcode}
// and not {standardname}.
static const Form foreign = {"", Family::foreign, 0, "", 0, 0, 0,
                             "{mnemonic}: {opcode} is not an instruction here; only pc moved, to {pc}",
                             "{mnemonic}: {opcode} is not an instruction here"};
// resolved() never returns this form: whether a jump lands on itself depends on its operand, not
// on its opcode. It keeps the jump family, so it counts as the same kind of step as the goto row.
const Form halt = {"", Family::jump, 0, "", 0, 0, 0, "{mnemonic} jumped to itself ({target}): the program stops here",
                   "{mnemonic} jumped to itself ({target})"};
// Also outside resolved(), since the choice depends on the instruction that follows the wide
// prefix, not on the prefix itself.
const Form illegalwide = {"", Family::wide, 0, "", 0, 0, 0,
                          "{mnemonic} before {widened} did nothing: {widened} takes no index", "{mnemonic} did nothing"};

// The fault sentences from here to faultbrief all say that nothing was changed, which holds
// because a faulting step leaves the machine as it was. A fault that altered state would need
// different wording.
const char* const underflowform = "{mnemonic} needs {needed} bytes on the stack and finds {found}: nothing was changed";
// The stack grows downward, so a full stack means the next push would go below address 0.
const char* const overflowform = "{mnemonic} would push below address 0, the stack is full: nothing was changed";
// Names {at} but no {mnemonic}: with pc outside memory there is no opcode byte to take a name
// from.
const char* const fetchform = "pc {at} is outside memory, there is no instruction to run: nothing was changed";
// Unlike fetchform, the opcode itself lies inside memory here, so the mnemonic can be given; only
// its operand bytes run past the end.
const char* const operandsform = "{mnemonic} at {at} has operand bytes past the end of memory: nothing was changed";
const char* const addressform = "{mnemonic} needs {addresses}, outside memory: nothing was changed";
const char* const divisionform = "{mnemonic} divides {value1} by zero: nothing was changed";
// The short text for faults. It needs no field but the mnemonic, so it drops the cause.
const char* const faultbrief = "{mnemonic}: nothing was changed";
// For a print whose text is known, in place of the raw bytes that the invokeinterface row shows.
const char* const printedform = "{mnemonic} printed {printed}";
const char* const newlineform = "{mnemonic} printed a newline";

// The test for 0 is needed because strchr also finds the terminating zero of its string, so a zero
// character would otherwise count as a type letter.
static bool typeletter(char c) { return std::strchr("ilfdabcs", c) != nullptr && c != 0; }

// Compares a whole mnemonic with a pattern, one character for one character: '?' takes a type
// letter, '#' a digit, '*' any single character, and anything else only itself. "?cmp*" accepts
// "fcmpl" but not "lcmp", which has its own row "?cmp".
static bool matches(const char* pattern, const char* name) {
    for (; *pattern && *name; ++pattern, ++name) {
        const char p = *pattern, c = *name;
        // '*' passes by falling through to the last test, which rejects only a differing literal
        // character.
        if (p == '?' ? !typeletter(c) : p == '#' ? !(c >= '0' && c <= '9') : p != '*' && p != c) return false;
    }
    // Both must end together, since no wildcard stands for a run of characters. "if**" thus
    // accepts "ifeq" but not "ifnull", where two letters are left over, and ifnull reaches its own
    // row.
    return *pattern == 0 && *name == 0;
}

// The table is built on the first call and kept for the rest of the program, so callers may hold
// the returned reference, as Step does. Later calls are a plain index.
const Resolved& resolved(uint8_t opcode) {
    static const struct Table {
        Resolved row[256];
        Table() {
            for (int op = 0; op < 256; ++op) {
                const OpcodeInfo& info = opcodes[op];
                Resolved& r = row[op];
                // Also the final answer for an implemented opcode whose name fits no pattern: a
                // newly implemented instruction is narrated as not implemented until forms gets a
                // row for it.
                r.form = info.name ? &notimplemented : &foreign;
                r.type = 'i';
                r.to = 'i';
                // Both lengths are taken before the continue below, so rows without a form of
                // their own have them too. A null text counts as length 0.
                r.reportlength = static_cast<uint16_t>(info.report ? std::strlen(info.report) : 0);
                r.namelength = static_cast<uint16_t>(info.name ? std::strlen(info.name) : 0);
                if (!info.implemented || !info.name) continue;
                // The first match wins, so order matters: "fneg" and "dneg" must stand before
                // "?neg", which would accept them as well and make them negate instead of sign
                // flip.
                for (const Form& f : forms) {
                    if (!matches(f.pattern, info.name)) continue;
                    r.form = &f;
                    // A form with type 0 takes the type from the mnemonic: "ladd" gives 'l', 8
                    // bytes. A fixed type overrides a misleading first letter: "ldc" would read as
                    // long, so its row says 'I', 4 bytes.
                    r.type = f.type ? f.type : info.name[0];
                    // The pattern "?2?" guarantees three characters, so index 2 is the target
                    // type: "i2l" gives type 'i' and to 'l'.
                    if (f.family == Family::convert) r.to = info.name[2];
                    else r.to = r.type;
                    // Comparisons take their operand type from the name but yield an int: "lcmp"
                    // has type 'l' and to 'i'. This has to follow the general assignment, which
                    // would overwrite it.
                    if (f.family == Family::compare) r.to = 'i';
                    break;
                }
            }
        }
    } table;
    // The index needs no check, as a uint8_t cannot exceed the last of the 256 rows.
    return table.row[opcode];
}

// Indexes familynames by the enumerator's value, so that list must keep the order of Family. A
// name put in the wrong place still compiles and mislabels the families after it.
const char* familyname(Family family) { return familynames[static_cast<int>(family)]; }

// Lists the texts of this file, long and brief, and sets count to their number. The array is built
// once and stays owned here; callers only read it.
const char* const* alltemplates(int& count) {
    static const struct Templates {
        // Room for two texts from each row of forms and from the four forms outside it, plus the
        // nine loose sentences: with 54 rows, 2 * 58 + 9 = 125. The 4 and the 9 must grow with the
        // two lists in the constructor, or the writes run past the end.
        const char* text[2 * (std::size(forms) + 4) + 9];
        int count = 0;
        Templates() {
            // The comma operator runs left to right, so each sentence sits at an even index with
            // its brief right after it: the nop row fills 0 and 1.
            for (const Form& f : forms) text[count++] = f.sentence, text[count++] = f.brief;
            for (const Form* f : {&notimplemented, &foreign, &halt, &illegalwide})
                text[count++] = f->sentence, text[count++] = f->brief;
            // These have no brief partner, so the pairing by even and odd index ends where this
            // part begins.
            for (const char* p : {underflowform, overflowform, fetchform, operandsform, addressform, divisionform,
                                  faultbrief, printedform, newlineform})
                text[count++] = p;
        }
    } templates;
    count = templates.count;
    return templates.text;
}

}  // namespace narrator
