// Formatted text in the Java translation: System.out.printf (and
// PrintStream.format) and String.format with a constant format string.
//
// javac passes the values as an Object[] it builds on the spot (the count,
// anewarray Object, then for each value dup, its index, the value, its
// boxing valueOf, aastore). The translation sees through that pattern: the
// array, the dups, the indexes and the boxing emit nothing, so the values
// simply stay on the operand stack, each as its own primitive (or a
// reference for a String or an object), and the call takes them into a block
// of its own. The format string is parsed here, at translation time, into
// constant text and conversions; each conversion is a call of a routine of
// the String making of javastrings.cpp (Rbegin .. Rfinish), so String.format
// makes a String in the heap, and printf makes the same text past the heap's
// last String, prints it and leaves the heap as it was.
//
// The text is java's in the English (US) locale: the translation has no
// locale of its own, so ',' groups by threes with a comma and '.' is the
// decimal point. A width pads with spaces on the left ('-': on the right,
// '0': with zeros after the sign).
#include <string>

#include "javalowering.h"
#include "jvm.h"
#include "opcodes.h"

using namespace classfile;

namespace javatranslation {

namespace {

constexpr int HEAPEND = POOLBASE - LOCALBASE;

// The class file's opcodes this file reads.
constexpr int OP_SIPUSH = 0x11, OP_LDC_W = 0x13, OP_AASTORE = 0x53, OP_POP = 0x57, OP_DUP = 0x59;
constexpr int OP_INVOKESPECIAL = 0xB7, OP_INVOKESTATIC = 0xB8, OP_INVOKEINTERFACE = 0xB9, OP_ANEWARRAY = 0xBD;

// The formatting's own words (Translator::formatwords): where the piece
// being padded starts.
constexpr int MARK = 0;
constexpr int WORDS = 4;

int formatword(Translator& t, int which) {
    if (t.formatwords < 0) {
        t.formatwords = t.localsend;
        t.localsend += WORDS;
        if (t.localsend > HEAPEND)
            t.fail("the methods' locals and the formatting's own words take " + std::to_string(t.localsend) +
                   " bytes; the locals area holds " + std::to_string(HEAPEND));
    }
    return t.formatwords + which;
}

std::vector<uint16_t> units(std::string_view ascii) { return {ascii.begin(), ascii.end()}; }

// ---- machine-code helpers shared by the routines

// The int address on top (an offset from the locals area) as this machine's
// element address: 2 bytes and the index byte 0.
void elementat(Translator& t) {
    t.emit("i2c");
    t.emit("iconst_0");
    t.emit("i2b");
}

// The unit at the address on top becomes an int.
void loadunit(Translator& t, const std::string& note = "") {
    t.emit("i2c", "", note);
    t.emit("iconst_0");
    t.emit("i2b");
    t.emit("caload");
    t.emit("iconst_0");
    t.emit("i2c");
}

void inc(Translator& t, int offset, int by, const std::string& note = "") {
    t.emit(offset > 255 ? "wide iinc" : "iinc", std::to_string(offset) + " " + std::to_string(by), note);
}

// The sign test of the int on top against zero: this machine's single-value
// branches read only a compare's result (its low byte), so a value is
// compared with an int compare.
void ifzero(Translator& t, const char* cond, const std::string& label, const std::string& note = "") {
    t.emit("iconst_0");
    t.emit(std::string("if_icmp") + cond, label, note);
}

struct Vars {
    Translator& t;
    int base;
    void load(int k, const std::string& note = "") const { t.emitlocal("iload", base + k, note); }
    void store(int k, const std::string& note = "") const { t.emitlocal("istore", base + k, note); }
};

// The String-making routines come back 3 bytes past their call when all
// went well, or to the goto after it when the heap is full (javastrings.cpp).
void callmaking(Translator& t, const Routine& r, const std::string& full, const std::string& note = "") {
    t.callroutine(r, note);
    t.emit("goto", full, "the heap is full: OutOfMemoryError");
}

void returnpast(Translator& t, int b) {
    t.emitlocal("iload", b, "back past the goto after the call");
    t.emit("iconst_3");
    t.emit("iadd");
    t.emit("i2c");
    t.emit("ret");
}

void returnfull(Translator& t, int b, const std::string& label) {
    t.placelabel(label);
    t.emitlocal("aload", b + 2, "back to the goto after the call: the heap is full");
    t.emit("ret");
}

int cursor(Translator& t) { return stringmakingword(t, 'c'); }

// ---- the routines

// Moves the units from word 4 up to word 8 (addresses, the end excluded)
// up by word 12 bytes, the last first, so that the ranges may overlap.
void moveupbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rmoveup";
    t.emitlocal("astore", b, "the return address");
    v.store(12, "by how many bytes");
    v.store(8, "the end");
    v.store(4, "the first unit");
    t.placelabel(l + "loop");
    v.load(8);
    v.load(4);
    t.emit("if_icmple", l + "done", "every unit moved");
    inc(t, b + 8, -2, "the last unit not yet moved");
    v.load(8, "goes up");
    v.load(12);
    t.emit("iadd");
    elementat(t);
    v.load(8);
    elementat(t);
    t.emit("caload");
    t.emit("castore");
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    t.emitlocal("aload", b, "");
    t.emit("ret");
}

const Routine moveup{"formatting: units moved up", "Rmoveup", 16, 8, moveupbody};

// `count` copies of the char on top appended (word 4 the char, word 8 the count).
void appendcopies(Translator& t, const Vars& v, const std::string& l, const std::string& full) {
    t.placelabel(l);
    v.load(8);
    ifzero(t, "le", l + "done");
    v.load(4);
    callmaking(t, stringmaking('c'), full);
    inc(t, v.base + 8, -1);
    t.emit("goto", l);
    t.placelabel(l + "done");
}

// A width: the piece from the mark to the cursor padded to `width` units
// with spaces on the left (mode 0), on the right (1), or with zeros after
// its sign (2; spaces for NaN and Infinity, as java).
void padbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rpad";
    const int mark = formatword(t, MARK);
    keepreturnaddress(t, b);
    v.store(12, "the mode");
    t.emitlocal("iload", cursor(t), "the piece's length: (cursor - mark) / 2");
    t.emitlocal("iload", mark, "");
    t.emit("isub");
    t.emit("iconst_1");
    t.emit("i2b");
    t.emit("ishr");
    t.emit("isub", "", "width - length: the padding");
    t.emit("dup");
    v.store(8, "the padding");
    ifzero(t, "le", l + "done", "wide enough already");
    t.emitlocal("iload", cursor(t), "the end of the piece");
    v.store(16);
    t.emitlocal("iload", mark, "where the padding goes");
    v.store(20);
    t.emit("sipush", "32", "' '");
    v.store(4, "padded with spaces");
    v.load(8);
    t.emit("dup", "", "its bytes");
    t.emit("iadd");
    v.store(24);
    v.load(12);
    t.emit("iconst_1");
    t.emit("if_icmpne", l + "room");
    appendcopies(t, v, l + "right", l + "full");
    t.emit("goto", l + "done");
    t.placelabel(l + "room");
    appendcopies(t, v, l + "make", l + "full");
    v.load(12);
    ifzero(t, "eq", l + "move");
    v.load(20, "zeros: after a sign");
    loadunit(t);
    t.emit("sipush", "45", "'-'");
    t.emit("if_icmpne", l + "digit");
    inc(t, b + 20, 2);
    t.placelabel(l + "digit");
    v.load(20);
    loadunit(t);
    t.emit("sipush", "57", "'9': a digit follows, not NaN or Infinity");
    t.emit("if_icmpgt", l + "nozeros");
    t.emit("sipush", "48", "'0'");
    v.store(4);
    t.emit("goto", l + "move");
    t.placelabel(l + "nozeros");
    t.emitlocal("iload", mark, "spaces, before the sign");
    v.store(20);
    t.placelabel(l + "move");
    v.load(20, "the piece moves up past the padding");
    v.load(16);
    v.load(24);
    t.callroutine(moveup);
    t.placelabel(l + "fill");
    v.load(24);
    ifzero(t, "le", l + "done");
    inc(t, b + 24, -2);
    v.load(20, "a pad unit");
    v.load(24);
    t.emit("iadd");
    elementat(t);
    v.load(4);
    t.emit("i2c");
    t.emit("castore");
    t.emit("goto", l + "fill");
    t.placelabel(l + "done");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine padroutine{"formatting: a width", "Rpad", 28, 40, padbody};

bool digitcheck(Translator& t, const Vars& v, int word, const std::string& notdigit) {
    v.load(word);
    loadunit(t);
    t.emit("dup");
    t.emit("sipush", "48");
    t.emit("if_icmplt", notdigit + "pop");
    t.emit("sipush", "57");
    t.emit("if_icmpgt", notdigit);
    return true;
}

// The ',' flag: the integer digits of the piece from the mark grouped by
// threes with commas (the English locale's grouping).
void groupbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rgroup";
    const int mark = formatword(t, MARK);
    keepreturnaddress(t, b);
    t.emitlocal("iload", mark, "the first digit: after a '-'");
    v.store(4);
    v.load(4);
    loadunit(t);
    t.emit("sipush", "45");
    t.emit("if_icmpne", l + "first");
    inc(t, b + 4, 2);
    t.placelabel(l + "first");
    v.load(4);
    v.store(8, "past the last integer digit");
    t.placelabel(l + "scan");
    v.load(8);
    t.emitlocal("iload", cursor(t), "");
    t.emit("if_icmpge", l + "count");
    digitcheck(t, v, 8, l + "count");
    inc(t, b + 8, 2);
    t.emit("goto", l + "scan");
    t.placelabel(l + "countpop");
    t.emit("pop2");
    t.placelabel(l + "count");
    v.load(8, "commas: (digits - 1) / 3");
    v.load(4);
    t.emit("isub");
    t.emit("iconst_1");
    t.emit("i2b");
    t.emit("ishr");
    t.emit("iconst_1");
    t.emit("isub");
    t.emit("iconst_3");
    t.emit("idiv");
    t.emit("dup");
    v.store(16, "the commas");
    ifzero(t, "le", l + "done");
    t.emitlocal("iload", cursor(t), "the end before them");
    v.store(20);
    t.emit("sipush", "44", "','");
    v.store(12);
    v.load(16);
    v.store(24);
    // room for the commas at the end, then what follows the digits moves up
    t.placelabel(l + "room");
    v.load(24);
    ifzero(t, "le", l + "tail");
    v.load(12);
    callmaking(t, stringmaking('c'), l + "full");
    inc(t, b + 24, -1);
    t.emit("goto", l + "room");
    t.placelabel(l + "tail");
    v.load(16);
    t.emit("dup");
    t.emit("iadd");
    v.store(16, "their bytes");
    v.load(8);
    v.load(20);
    v.load(16);
    t.callroutine(moveup);
    // the digits, the last first, each moved up by the commas still before it
    v.load(8);
    v.load(16);
    t.emit("iadd");
    v.store(20, "where the next digit goes, from the end");
    t.emit("iconst_0");
    v.store(24, "digits since a comma");
    t.placelabel(l + "digits");
    v.load(8);
    v.load(4);
    t.emit("if_icmple", l + "done");
    v.load(24);
    t.emit("iconst_3");
    t.emit("if_icmplt", l + "digit");
    inc(t, b + 20, -2, "a comma");
    v.load(20);
    elementat(t);
    v.load(12);
    t.emit("i2c");
    t.emit("castore");
    t.emit("iconst_0");
    v.store(24);
    t.placelabel(l + "digit");
    inc(t, b + 8, -2);
    inc(t, b + 20, -2);
    inc(t, b + 24, 1);
    v.load(20);
    elementat(t);
    v.load(8);
    elementat(t);
    t.emit("caload");
    t.emit("castore");
    t.emit("goto", l + "digits");
    t.placelabel(l + "done");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine grouproutine{"formatting: ',' grouping", "Rgroup", 28, 48, groupbody};

// %x and %X: the long under the int `letters` ('a' - 10 or 'A' - 10) in
// hexadecimal, from its highest nonzero digit (an int comes masked to its
// 32 bits).
void hexbody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rhex";
    keepreturnaddress(t, b);
    v.store(4, "what a digit above 9 adds");
    t.emitlocal("lstore", b + 8, "the value");
    t.emit("sipush", "60");
    v.store(16, "the shift of the highest digit");
    t.placelabel(l + "top");
    v.load(16);
    ifzero(t, "le", l + "digit");
    t.emitlocal("lload", b + 8, "");
    v.load(16);
    t.emit("i2b", "", "a byte count: this machine's shifts take one");
    t.emit("lshr", "", "(the sign it copies in stays above the digit)");
    t.emit("l2i");
    ifzero(t, "ne", l + "digit", "its highest nonzero digit");
    inc(t, b + 16, -4);
    t.emit("goto", l + "top");
    t.placelabel(l + "digit");
    t.emitlocal("lload", b + 8, "");
    v.load(16);
    t.emit("i2b", "", "a byte count: this machine's shifts take one");
    t.emit("lshr", "", "(the sign it copies in stays above the digit)");
    t.emit("l2i");
    t.emit("sipush", "15");
    t.emit("iand");
    t.emit("dup");
    t.emit("sipush", "10");
    t.emit("if_icmplt", l + "decimal");
    v.load(4);
    t.emit("goto", l + "add");
    t.placelabel(l + "decimal");
    t.emit("sipush", "48");
    t.placelabel(l + "add");
    t.emit("iadd");
    callmaking(t, stringmaking('c'), l + "full");
    inc(t, b + 16, -4);
    v.load(16);
    ifzero(t, "ge", l + "digit");
    returnpast(t, b);
    returnfull(t, b, l + "full");
}

const Routine hexroutine{"formatting: %x", "Rhex", 20, 48, hexbody};

// printf's text: the units made from the String's start to the cursor
// printed, and the heap left as it was (the String is never finished).
void printmadebody(Translator& t, int b) {
    Vars v{t, b};
    const std::string l = "Rprintmade";
    t.emitlocal("astore", b, "the return address");
    t.emitlocal("iload", stringmakingword(t, 's'), "the made text's length word");
    t.emit("iconst_4");
    t.emit("iadd");
    v.store(4, "its first unit");
    t.placelabel(l + "loop");
    v.load(4);
    t.emitlocal("iload", cursor(t), "");
    t.emit("if_icmpge", l + "done");
    v.load(4);
    loadunit(t, "the unit");
    t.emitprint('C', 0, false, "printed");
    inc(t, b + 4, 2);
    t.emit("goto", l + "loop");
    t.placelabel(l + "done");
    t.emitlocal("aload", b, "");
    t.emit("ret");
}

const Routine printmade{"printf's text printed", "Rprintmade", 8, 12, printmadebody};

// ---- the format string

struct Conversion {
    std::vector<uint16_t> text;  // constant text (conv 0)
    char conv = 0;               // d s c b x X f e n %
    bool left = false, zero = false, group = false;
    int width = 0;
    int precision = -1;
    std::string spec;  // as written, for messages
};

const char* typename_(char type) {
    switch (type) {
        case 'I': return "int";
        case 'J': return "long";
        case 'F': return "float";
        case 'D': return "double";
        case 'C': return "char";
        case 'Z': return "boolean";
        case 'B': return "byte";
        case 'S': return "short";
        default: return "String or object";
    }
}

// The format's pieces, or a refusal that names what is not supported.
std::vector<Conversion> parseformat(Translator& t, int pc, const std::string& shown, const std::vector<uint16_t>& f) {
    std::vector<Conversion> out;
    auto text = [&](uint16_t u) {
        if (out.empty() || out.back().conv) out.push_back({});
        out.back().text.push_back(u);
    };
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            text(f[i]);
            continue;
        }
        Conversion c;
        size_t start = i++;
        auto refuse = [&](const std::string& what) {
            std::string spec;
            for (size_t k = start; k < i && k < f.size(); ++k) spec += char(f[k] < 0x80 ? f[k] : '?');
            t.refuse(pc, shown, "the format \"" + quotable(spec) + "\": " + what);
        };
        for (; i < f.size(); ++i) {
            if (f[i] == '-') c.left = true;
            else if (f[i] == '0') c.zero = true;
            else if (f[i] == ',') c.group = true;
            else if (f[i] == '+' || f[i] == ' ' || f[i] == '(' || f[i] == '#') {
                ++i;
                refuse("the flags '+', ' ', '(' and '#' are");
            } else break;
        }
        for (; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
            c.width = c.width * 10 + (f[i] - '0');
            if (c.width > 1000) refuse("widths above 1000 are");
        }
        if (i < f.size() && f[i] == '$') {
            ++i;
            refuse("argument indexes are");
        }
        if (i < f.size() && f[i] == '.') {
            c.precision = 0;
            for (++i; i < f.size() && f[i] >= '0' && f[i] <= '9'; ++i) {
                c.precision = c.precision * 10 + (f[i] - '0');
                if (c.precision > 100) refuse("precisions above 100 are");
            }
        }
        if (i >= f.size()) refuse("a conversion missing at the end is");
        c.conv = f[i] < 0x80 ? char(f[i]) : '?';
        ++i;
        if (std::string_view("dscbxXfen%").find(c.conv) == std::string_view::npos)
            refuse(std::string("the conversion '") + c.conv + "' is");
        if ((c.left || c.zero) && c.width == 0) refuse("'-' and '0' without a width are");
        if (c.left && c.zero) refuse("'-' and '0' together are");
        if (c.zero && std::string_view("dxXfe").find(c.conv) == std::string_view::npos) refuse("'0' of this conversion is");
        if (c.group && c.conv != 'd' && c.conv != 'f') refuse("',' of this conversion is");
        if (c.precision >= 0 && c.conv != 'f' && c.conv != 'e') refuse("a precision of this conversion is");
        if ((c.conv == 'n' || c.conv == '%') && (c.width || c.left || c.zero || c.group)) refuse("flags and a width of %n and %% are");
        for (size_t k = start; k < i; ++k) c.spec += char(f[k]);
        --i;
        out.push_back(c);
    }
    return out;
}

bool isint(char type) { return type == 'I' || type == 'S' || type == 'B'; }

// The conversion's text appended for the value of `type` that lies in the
// block at `at` (the load emitted here).
void appendconversion(Translator& t, int pc, const std::string& shown, const Conversion& c, char type, int at,
                      const std::string& full) {
    auto refuse = [&] {
        t.refuse(pc, shown, "\"" + quotable(c.spec) + "\" of a " + typename_(type) + " is");
    };
    const char* loads = type == 'J' ? "lload" : type == 'D' ? "dload" : type == 'F' ? "fload" : "iload";
    auto load = [&] { t.emitlocal(loads, at, std::string("the ") + typename_(type) + " for " + c.spec); };
    switch (c.conv) {
        case 'd':
            if (!isint(type) && type != 'J') refuse();
            load();
            if (type != 'J') t.emit("i2l");
            callmaking(t, stringmaking('l'), full);
            if (c.group) callmaking(t, grouproutine, full);
            return;
        case 'x':
        case 'X':
            if (!isint(type) && type != 'J') refuse();
            load();
            if (type != 'J') {
                t.emit("i2l");
                t.emitconstant(0xFFFFFFFFu, 8, "0xFFFFFFFFL", "its 32 bits");
                t.emit("land");
            }
            t.pushint((c.conv == 'x' ? 'a' : 'A') - 10, "");
            callmaking(t, hexroutine, full);
            return;
        case 'c':
            if (type != 'C' && !isint(type)) refuse();
            load();
            callmaking(t, stringmaking('c'), full);
            return;
        case 'b':
            if (type == 'Z') {
                load();
                callmaking(t, stringmaking('z'), full);
            } else if (type == 'L') {
                load();  // null is false, anything else true
                callmaking(t, stringmaking('z'), full);
            } else {
                t.pushstring(t.stringconstant(units("true")), "a boxed value is true");
                callmaking(t, stringmaking('s'), full);
            }
            return;
        case 's':
            load();
            switch (type) {
                case 'L': callmaking(t, stringmaking('s'), full); return;
                case 'C': callmaking(t, stringmaking('c'), full); return;
                case 'Z': callmaking(t, stringmaking('z'), full); return;
                case 'J': callmaking(t, stringmaking('l'), full); return;
                case 'D': callmaking(t, stringmaking('d'), full); return;
                case 'F': callmaking(t, stringmaking('F'), full); return;
                default:
                    t.emit("i2l");
                    callmaking(t, stringmaking('l'), full);
                    return;
            }
        case 'f':
        case 'e':
            if (type != 'D' && type != 'F') refuse();
            load();
            if (type == 'F') t.emit("f2d", "", "a float is formatted as the double it widens to");
            t.pushint(c.precision < 0 ? 6 : c.precision, "the precision");
            callmaking(t, formatdouble(c.conv), full);
            if (c.group && c.conv == 'f') callmaking(t, grouproutine, full);
            return;
        default: return;
    }
}

}  // namespace

const Routine& formatdouble(char) { return padroutine; }

bool lowerformat(Translator& t, const JavaInstruction& ins) {
    const int pc = ins.pc;
    const int op = ins.op;
    if (ins.widened) return false;
    auto nextpc = [&](int p) { return p + t.length[size_t(p)]; };
    auto isconstpush = [&](int p) {
        if (p >= int(t.code.size())) return false;
        int o = t.code[size_t(p)];
        return (o >= OP_ICONST_0 && o <= OP_ICONST_5) || o == OP_BIPUSH || o == OP_SIPUSH;
    };
    auto constvalue = [&](int p) {
        int o = t.code[size_t(p)];
        return o == OP_BIPUSH ? t.s1(p + 1) : o == OP_SIPUSH ? t.s2(p + 1) : o - OP_ICONST_0;
    };
    auto isobjectarray = [&](int p) {
        return p < int(t.code.size()) && !t.targets.count(p) && t.code[size_t(p)] == OP_ANEWARRAY &&
               t.cf.classname(t.u2(p + 1)) == "java/lang/Object";
    };
    Translator::FormatArgs* top = t.formatargs.empty() ? nullptr : &t.formatargs.back();

    // ldc "format", the count, anewarray Object: the format kept, nothing pushed.
    if ((op == OP_LDC || op == OP_LDC_W) && (!top || top->phase == 2)) {
        const int index = op == OP_LDC ? t.u1(pc + 1) : t.u2(pc + 1);
        if (index <= 0 || index >= int(t.cf.pool.size()) || t.cf.pool[size_t(index)].tag != String) return false;
        const int n = nextpc(pc);
        if (!isconstpush(n) || t.targets.count(n) || !isobjectarray(nextpc(n))) return false;
        std::vector<uint16_t> u;
        if (!decodeutf8(t.cf.utf8at(t.cf.pool[size_t(index)].a), u)) t.malformed(pc, "a string constant that is not modified UTF-8");
        t.pendingformat = u;
        t.comment(std::string(ins.name) + " \"" + quotable(stringtext(u), 60) + "\": a format, read by the translation");
        return true;
    }
    if (isconstpush(pc) && isobjectarray(nextpc(pc)) && (!top || top->phase == 2)) {
        t.formatcount = constvalue(pc);
        t.comment(std::string(ins.name) + ": the count of the values formatted");
        return true;
    }
    if (op == OP_ANEWARRAY && t.formatcount >= 0) {
        Translator::FormatArgs a;
        a.format = std::move(t.pendingformat);
        t.pendingformat.reset();
        a.count = t.formatcount;
        a.pc = pc;
        t.formatcount = -1;
        if (t.exceptions && t.covered(pc))
            t.refuse(pc, "anewarray java/lang/Object", "formatting inside try is");
        t.formatargs.push_back(std::move(a));
        t.comment("anewarray java/lang/Object: none; the values wait on the stack");
        return true;
    }
    if (op == OP_POP && pc == t.formatpop) {
        t.formatpop = -1;
        t.comment("pop: printf's PrintStream, which was never pushed");
        return true;
    }
    if (!top) return false;

    std::string_view owner, name, type;
    const bool invoke = op == OP_INVOKEVIRTUAL || op == OP_INVOKESTATIC || op == OP_INVOKESPECIAL || op == OP_INVOKEINTERFACE;
    if (invoke) t.cf.member(t.u2(pc + 1), owner, name, type);
    const std::string shown = std::string(ins.name) + " " + quotable(owner) + "." + quotable(name) + quotable(type);
    if (top->phase == 2) {
        // the value's own code, but for its boxing and the store into the array
        if (op == OP_INVOKESTATIC && name == "valueOf" && nextpc(pc) < int(t.code.size()) &&
            t.code[size_t(nextpc(pc))] == OP_AASTORE && type.size() == owner.size() + 5 && type[0] == '(' &&
            type[2] == ')') {
            static const std::pair<std::string_view, char> boxes[] = {
                {"java/lang/Integer", 'I'}, {"java/lang/Long", 'J'},  {"java/lang/Double", 'D'}, {"java/lang/Float", 'F'},
                {"java/lang/Character", 'C'}, {"java/lang/Boolean", 'Z'}, {"java/lang/Short", 'S'}, {"java/lang/Byte", 'B'}};
            for (auto [box, letter] : boxes)
                if (owner == box && type[1] == letter) {
                    top->boxed = letter;
                    t.comment(shown + ": no box; the " + typename_(letter) + " itself waits");
                    return true;
                }
        }
        if (op == OP_AASTORE) {
            char c = top->boxed ? top->boxed : 'L';
            if (c == 'L' && javaplainarray(t, pc, 0)) t.refuse(pc, "aastore", "formatting an array is");
            top->types.push_back(c);
            top->boxed = 0;
            top->phase = 0;
            t.comment("aastore: none; value " + std::to_string(top->types.size()) + " waits on the stack");
            return true;
        }
        if (invoke && t.exceptions && t.callmaythrow(pc))
            t.refuse(pc, shown, "a call that may throw among printf's or String.format's values is");
        if (t.exceptions && t.catchesdivision && (op == JAVA_IDIV || op == JAVA_IREM || op == JAVA_LDIV || op == JAVA_LREM))
            t.refuse(pc, ins.name, "a division that may throw among printf's or String.format's values is");
        return false;
    }
    if (top->phase == 1) {
        if (!isconstpush(pc) || constvalue(pc) != int(top->types.size()))
            t.refuse(pc, ins.name, "an Object[] filled out of order is");
        top->phase = 2;
        t.comment(std::string(ins.name) + ": the index, not needed");
        return true;
    }
    // phase 0: the next value's dup, or the call
    if (op == OP_DUP && int(top->types.size()) < top->count) {
        top->phase = 1;
        t.comment("dup: none");
        return true;
    }
    const bool printf = op == OP_INVOKEVIRTUAL && owner == "java/io/PrintStream" && (name == "printf" || name == "format") &&
                        type == "(Ljava/lang/String;[Ljava/lang/Object;)Ljava/io/PrintStream;";
    const bool format = op == OP_INVOKESTATIC && owner == "java/lang/String" && name == "format" &&
                        type == "(Ljava/lang/String;[Ljava/lang/Object;)Ljava/lang/String;";
    if ((!printf && !format) || int(top->types.size()) != top->count)
        t.refuse(pc, invoke ? shown : std::string(ins.name), "arrays of Object other than the values of printf and String.format are");
    if (!top->format) t.refuse(pc, shown, "a format that is not a constant string is");
    if (printf && t.pendingprints == 0) t.refuse(pc, shown, "printf to anything but System.out is");
    if (printf) {
        const int n = nextpc(pc);
        if (n >= int(t.code.size()) || t.code[size_t(n)] != OP_POP || t.targets.count(n))
            t.refuse(pc, shown, "using the PrintStream printf returns is");
        t.formatpop = n;
    }
    Translator::FormatArgs a = std::move(t.formatargs.back());
    t.formatargs.pop_back();
    std::vector<Conversion> pieces = parseformat(t, pc, shown, *a.format);

    // The values into a block of the call's own, the last on top first; an
    // object becomes its toString() (which may format too, hence the block).
    int bytes = 0;
    std::vector<int> at;
    bool objects = false;
    for (char c : a.types) {
        at.push_back(bytes);
        bytes += c == 'J' || c == 'D' ? 8 : 4;
        objects |= c == 'L';
    }
    if (objects && t.plans[size_t(t.current)].recursive)
        t.refuse(pc, shown, "formatting objects in a method that may recurse is");
    const int block = t.localsend;
    t.localsend += bytes;
    if (t.localsend > HEAPEND)
        t.fail("the methods' locals and a format's values take " + std::to_string(t.localsend) + " bytes; the locals area holds " +
               std::to_string(HEAPEND));
    const std::string l = t.label(pc) + "f";
    {
        Translator::Adding added(t, printf ? "printf's values kept" : "String.format's values kept");
        t.comment(shown + ": \"" + quotable(stringtext(*a.format), 60) + "\"");
        for (size_t k = a.types.size(); k-- > 0;) {
            const char c = a.types[k];
            if (c == 'L') objecttext(t, l + "text" + std::to_string(k));
            t.emitlocal(c == 'J' ? "lstore" : c == 'D' ? "dstore" : c == 'F' ? "fstore" : "istore", block + at[k],
                        k + 1 == a.types.size() ? "the values kept from " + std::to_string(block) : "");
        }
    }
    Translator::Adding added(t, printf ? "printf's text" : "String.format's String");
    const std::string full = l + "full";
    callmaking(t, stringmaking('b'), full, printf ? "printf's text made past the heap's last String" : "a new String in the heap");
    size_t next = 0;
    for (const Conversion& c : pieces) {
        if (!c.conv) {
            if (c.text.size() == 1) t.pushint(c.text[0], "");
            else t.pushstring(t.stringconstant(c.text), quotable(stringtext(c.text), 40));
            callmaking(t, stringmaking(c.text.size() == 1 ? 'c' : 's'), full);
            continue;
        }
        if (c.conv == 'n' || c.conv == '%') {
            t.pushint(c.conv == 'n' ? '\n' : '%', c.spec);
            callmaking(t, stringmaking('c'), full);
            continue;
        }
        if (next >= a.types.size())
            t.refuse(pc, shown, "a format with more conversions than values (java's MissingFormatArgumentException) is");
        if (c.width) {
            t.emitlocal("iload", cursor(t), c.spec + ": where its text starts");
            t.emitlocal("istore", formatword(t, MARK), "");
        } else if (c.group) {
            t.emitlocal("iload", cursor(t), c.spec + ": where its digits start");
            t.emitlocal("istore", formatword(t, MARK), "");
        }
        appendconversion(t, pc, shown, c, a.types[next], block + at[next], full);
        ++next;
        if (c.width) {
            t.pushint(c.width, "the width");
            t.pushint(c.left ? 1 : c.zero ? 2 : 0, c.left ? "on the right" : c.zero ? "zeros" : "on the left");
            callmaking(t, padroutine, full);
        }
    }
    if (printf) {
        t.callroutine(printmade, "printed");
        --t.pendingprints;
    } else {
        t.callroutine(stringmaking('f'), "its length word; its reference on the stack");
    }
    t.emit("goto", l + "made");
    {
        Translator::Adding stop(t, "the format's full heap", DebugInfo::AddedKind::check);
        t.emitstop(full, {"java.lang.OutOfMemoryError", std::string("Java heap space"), {}}, "the heap is full: OutOfMemoryError");
    }
    t.placelabel(l + "made");
    return true;
}

}  // namespace javatranslation
