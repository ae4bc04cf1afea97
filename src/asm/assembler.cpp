// The assembler; see assembler.h for the language.
//
// Two passes. The first reads every line, defines the labels and gives each
// statement its address and size: every operand field has a fixed size, so
// the sizes are known before any label is. The second evaluates the operands,
// checks each against its field, and writes the bytes, refusing any byte past
// 14999 and any byte that an earlier statement already wrote.
//
// Operand layouts come from the opcode table (operandlayout() in opcodes.h:
// each field's width, sign and skipped bytes); the assembler adds only what
// the language calls each field and how a label stands in it. They are this
// machine's layouts: branch and jsr targets are 2-byte absolute addresses, the
// switches have short fixed blocks whose skipped bytes are written as 0, and
// opcodes that the machine does not implement take no operands. The widened
// layout (2-byte index, and for iinc a 2-byte constant) applies to the
// instruction that directly follows a wide, whether wide stands alone on its
// line or before the instruction on the same line; a label between them does
// not matter, any other statement (data, .org, an area switch) ends the wide.
#include "assembler.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "floattext.h"
#include "jvm.h"
#include "opcodes.h"

namespace {


// One word of a line: a mnemonic, directive, operand, or a label definition.
struct Token {
    int column = 0;
    std::string_view text;
    bool labeldef = false;  // written "name:"; text is the name
};

// A number as written: sign and magnitude, so that everything from -2^63 to
// 2^64 - 1 fits.
struct Number {
    bool negative = false;
    uint64_t magnitude = 0;
    uint64_t bits() const { return negative ? 0 - magnitude : magnitude; }
};

std::string numbertext(Number n) {
    std::string text = std::to_string(n.magnitude);
    if (n.negative && n.magnitude) text.insert(text.begin(), '-');
    return text;
}

// A field's range: lo may be negative, hi may reach 2^64 - 1.
struct Range {
    int64_t lo;
    uint64_t hi;
};

bool inrange(Number n, Range r) {
    if (n.negative && n.magnitude) {
        if (r.lo >= 0) return false;
        uint64_t limit = static_cast<uint64_t>(-(r.lo + 1)) + 1;  // |lo| without overflow
        return n.magnitude <= limit;
    }
    return n.magnitude <= r.hi;
}

// How a label stands in a field: not at all, for its address, or for its
// offset from the local variables or from the pool.
enum class Use { number, address, local, pool };

struct Field {
    const char* noun;  // "a value", "an index", ...
    Range range;
    int size;          // bytes, big-endian
    Use use;
    int skip = 0;      // bytes written as 0 before it (the switches' skipped byte)
};

constexpr Range BYTE{-128, 255};
constexpr Range SHORT{-32768, 65535};
constexpr Range INDEX1{0, 255};
constexpr Range INDEX2{0, 65535};
constexpr Range INT{-2147483648LL, 4294967295ULL};
constexpr Range LONG{INT64_MIN, UINT64_MAX};

// The operand fields of an instruction, in the order they are written, and
// the bytes written as 0 after the last one.
struct Layout {
    Field fields[3];
    int count;
    const char* names;  // what the operands are, for a wrong count
    int after;
};

// What the language calls the operands of each kind of layout, and how a
// label stands in each field; their widths come from the opcode table.
struct OperandWords {
    const char* names;
    struct {
        const char* noun;
        Use use;
    } fields[3];
};

OperandWords operandwords(Operands kind) {
    switch (kind) {
        case Operands::none: return {"", {}};
        case Operands::byte:
        case Operands::short2: return {"VALUE", {{"a value", Use::number}}};
        case Operands::pool1:
        case Operands::pool2: return {"INDEX", {{"an index", Use::pool}}};
        case Operands::local: return {"INDEX", {{"an index", Use::local}}};
        case Operands::iinc: return {"INDEX CONST", {{"an index", Use::local}, {"a constant", Use::number}}};
        case Operands::branch: return {"ADDRESS", {{"an address", Use::address}}};
        case Operands::tableswitch:
            return {"DEFAULT LOW HIGH",
                    {{"a default address", Use::address}, {"a low value", Use::number}, {"a high value", Use::number}}};
        case Operands::lookupswitch:
            return {"DEFAULT KEY TARGET",
                    {{"a default address", Use::address}, {"a key", Use::number}, {"a target address", Use::address}}};
    }
    return {"", {}};
}

// A field takes every value its bytes can hold: a signed one also takes the
// unsigned values of its bytes (bipush 255 is bipush -1), so that a byte can
// be written either way.
Range fieldrange(const OperandField& field) {
    if (field.signedvalue) return field.bytes == 1 ? BYTE : SHORT;
    return field.bytes == 1 ? INDEX1 : INDEX2;
}

Layout layout(int opcode, bool wide) {
    const OperandLayout table = operandlayout(static_cast<uint8_t>(opcode), wide);
    const OperandWords words = operandwords(opcodes[opcode].operands);
    Layout result{{}, table.count, words.names, table.after};
    for (int i = 0; i < table.count; ++i) {
        const OperandField& field = table.fields[i];
        result.fields[i] = {words.fields[i].noun, fieldrange(field), field.bytes, words.fields[i].use, field.skip};
    }
    return result;
}

// The opcode of a mnemonic, or -1: an open-addressing hash table over the
// names of the opcode table, made on first use.
int opcodebyname(std::string_view name) {
    constexpr unsigned SLOTS = 1024;
    auto hash = [](std::string_view s) {
        unsigned h = 2166136261u;
        for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
        return h;
    };
    static const auto table = [&] {
        std::array<int16_t, SLOTS> t;
        t.fill(-1);
        for (int i = 0; i < 256; ++i) {
            if (!opcodes[i].name) continue;
            unsigned h = hash(opcodes[i].name) % SLOTS;
            while (t[h] >= 0) h = (h + 1) % SLOTS;
            t[h] = static_cast<int16_t>(i);
        }
        return t;
    }();
    for (unsigned h = hash(name) % SLOTS; table[h] >= 0; h = (h + 1) % SLOTS)
        if (name == opcodes[table[h]].name) return table[h];
    return -1;
}

bool isidentifier(std::string_view s) {
    if (s.empty()) return false;
    auto start = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    if (!start(s[0])) return false;
    for (char c : s)
        if (!start(c) && !(c >= '0' && c <= '9')) return false;
    return true;
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The value of a character literal ('a', '\n'), or -1 when it is not one.
int charvalue(std::string_view t) {
    if (t.size() == 3 && t[0] == '\'' && t[2] == '\'' && t[1] >= 32 && t[1] <= 126 && t[1] != '\'' &&
        t[1] != '\\')
        return static_cast<unsigned char>(t[1]);
    if (t.size() == 4 && t[0] == '\'' && t[1] == '\\' && t[3] == '\'') {
        switch (t[2]) {
            case 'n': return '\n';
            case 't': return '\t';
            case 'r': return '\r';
            case '0': return 0;
            case '\\': return '\\';
            case '\'': return '\'';
            default: return -1;
        }
    }
    return -1;
}

// The edit distance of two short names (insertions, deletions, changes and
// swaps of neighbours, each 1), or more than `limit` when it is above it.
int distance(std::string_view a, std::string_view b, int limit) {
    if (a.size() > 64 || b.size() > 64) return limit + 1;
    int la = static_cast<int>(a.size()), lb = static_cast<int>(b.size());
    if (la - lb > limit || lb - la > limit) return limit + 1;
    int d[65][65];
    for (int i = 0; i <= la; ++i) d[i][0] = i;
    for (int j = 0; j <= lb; ++j) d[0][j] = j;
    for (int i = 1; i <= la; ++i) {
        for (int j = 1; j <= lb; ++j) {
            int cost = a[static_cast<size_t>(i - 1)] == b[static_cast<size_t>(j - 1)] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            if (i > 1 && j > 1 && a[static_cast<size_t>(i - 1)] == b[static_cast<size_t>(j - 2)] &&
                a[static_cast<size_t>(i - 2)] == b[static_cast<size_t>(j - 1)])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[la][lb];
}

// How far a misspelling may be from what was meant: one slip in a short
// name, two in a longer one; a name of one or two letters is no guess.
int slips(std::string_view name) { return name.size() >= 7 ? 2 : name.size() >= 3 ? 1 : 0; }

// Keeps the nearest of the candidates offered to it, the first one on a tie.
struct Nearest {
    std::string name;
    int limit;
    std::string best;
    int bestdistance;
    explicit Nearest(std::string_view name) : name(name), limit(slips(name)), bestdistance(limit + 1) {}
    void offer(std::string_view candidate) {
        int d = distance(name, candidate, limit);
        if (d < bestdistance) {
            bestdistance = d;
            best = std::string(candidate);
        }
    }
    std::string note() const { return best.empty() ? "" : " (did you mean " + best + "?)"; }
};

std::string lowercase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower;
}

// The length of the UTF-8 character at text[i], or 0 when the byte there
// does not begin one (overlong forms and surrogates are not UTF-8).
size_t utf8length(std::string_view text, size_t i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char c = byte(i);
    if (c < 0x80) return 1;
    size_t n = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
    if (n == 0 || i + n > text.size()) return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
    unsigned char c1 = byte(i + 1);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 >= 0x90))
        return 0;
    return n;
}

// Where a source is plainly not text, the error that says so: at the first
// NUL byte, or, when more than half of the bytes are neither text nor UTF-8,
// at the first of them.
std::optional<AsmError> nottext(std::string_view source) {
    size_t bad = 0, firstbad = std::string_view::npos, nul = source.find('\0');
    for (size_t i = 0; i < source.size() && nul == std::string_view::npos;) {
        unsigned char c = static_cast<unsigned char>(source[i]);
        size_t n = utf8length(source, i);
        bool text = n > 0 && (c >= 0x20 || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f') &&
                    c != 0x7F;
        if (!text) {
            ++bad;
            if (firstbad == std::string_view::npos) firstbad = i;
        }
        i += n ? n : 1;
    }
    size_t at = nul;
    const char* what = "holds a NUL byte";
    if (at == std::string_view::npos) {
        if (bad * 2 <= source.size()) return std::nullopt;
        at = firstbad;
        what = "is mostly bytes that are not text";
    }
    int line = 1, column = 1;
    for (size_t i = 0; i < at; ++i) {
        if (source[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return AsmError{line, column,
                    std::string("this is not assembly source: it ") + what +
                        " (for an image, jvmstep-asm --dis IMAGE prints its source)"};
}

struct Statement {
    enum Kind { instruction, data, fill } kind;
    int line;
    Token head;             // mnemonic or directive, for messages
    std::string_view name;  // "bipush", ".short", ...
    int address;
    int size;
    int opcode = 0;
    bool wide = false;       // the widened layout
    bool prefixed = false;   // "wide iload 300": a wide byte comes first
    int width = 0;           // data: bytes per value; 0 for .float, -1 for .double
    size_t first = 0;        // its operands: operandlist[first .. first + count - 1]
    size_t count = 0;

    Statement(Kind kind, int line, const Token& head, std::string_view name, int address, int size)
        : kind(kind), line(line), head(head), name(name), address(address), size(size) {}
};

struct Label {
    int address;
    int line;
};

class Assembler {
public:
    explicit Assembler(std::string_view source) : source(source) {}

    Assembly run() {
        result.image.assign(IMAGESIZE, 0);
        if (auto refusal = nottext(source)) {
            result.errors.push_back(*refusal);
            return std::move(result);
        }
        writtenby.assign(IMAGESIZE, 0);
        int lineno = 0;
        size_t start = 0;
        while (start <= source.size()) {
            size_t nl = source.find('\n', start);
            if (nl == std::string_view::npos) nl = source.size();
            ++lineno;
            firstpass(source.substr(start, nl - start), lineno);
            start = nl + 1;
        }
        for (Statement& s : statements) {
            secondpass(s);
            result.instructions += s.kind == Statement::instruction;
        }
        auto order = [](const AsmError& a, const AsmError& b) {
            return a.line != b.line ? a.line < b.line : a.column < b.column;
        };
        std::stable_sort(result.errors.begin(), result.errors.end(), order);
        std::stable_sort(result.warnings.begin(), result.warnings.end(), order);
        if (!result.ok()) {
            result.image.assign(IMAGESIZE, 0);
        } else {
            for (const auto& [name, label] : labels) result.labels.push_back({name, label.address});
        }
        return std::move(result);
    }

private:
    std::string_view source;
    Assembly result;
    std::vector<Statement> statements;
    std::vector<Token> operandlist; // the operands of every statement, in order
    std::vector<uint8_t> statementbytes;  // the bytes of the statement being written
    std::map<std::string, Label, std::less<>> labels;
    std::vector<int> writtenby;  // the line that wrote each byte, 0 for none
    int nextaddress[3] = {0, LOCALBASE, POOLBASE};  // where each area (.code, .locals, .pool) goes on
    int area = 0;
    int pendingwide = -1;  // the address right after a lone wide, in `widearea`
    int widearea = 0;

    using Span = std::span<const Token>;

    void error(int line, int column, std::string message) {
        result.errors.push_back({line, column, std::move(message)});
    }

    // Splits a line into tokens, appended to `tokens`; false (with the error
    // recorded) when it cannot.
    bool tokenize(std::string_view line_, int line, std::vector<Token>& tokens) {
        const char* text = line_.data();
        const size_t size = line_.size();
        size_t i = 0;
        while (i < size) {
            char c = text[i];
            if (blank(c) || c == ',') {
                ++i;
                continue;
            }
            if (c == ';') break;
            int column = static_cast<int>(i) + 1;
            if (c == '\'') {
                size_t length = i + 1 < size && text[i + 1] == '\\' ? 4 : 3;
                std::string_view t = line_.substr(i, length);
                if (t.size() < length || charvalue(t) < 0) {
                    size_t stop = i + 1;
                    while (stop < size && !blank(text[stop]) && text[stop] != ',') ++stop;
                    error(line, column, "bad character literal " + std::string(line_.substr(i, stop - i)));
                    return false;
                }
                tokens.push_back({column, t, false});
                i += length;
                continue;
            }
            size_t stop = i;
            while (stop < size && !blank(text[stop]) && text[stop] != ',' && text[stop] != ';' &&
                   text[stop] != ':' && text[stop] != '\'')
                ++stop;
            bool labeldef = stop < size && text[stop] == ':';
            if (stop == i) {  // a colon with no name before it
                error(line, column, "a label name must come before ':'");
                return false;
            }
            tokens.push_back({column, std::string_view(text + i, stop - i), labeldef});
            i = labeldef ? stop + 1 : stop;
        }
        return true;
    }

    // The line's tokens are appended to the shared list, where a kept
    // statement's operands stay; a line that keeps nothing takes them back.
    void firstpass(std::string_view text, int line) {
        size_t base = operandlist.size(), kept = statements.size();
        if (tokenize(text, line, operandlist)) readline(base, line);
        if (statements.size() == kept) operandlist.resize(base);
    }

    void readline(size_t base, int line) {
        Span tokens(operandlist.data() + base, operandlist.size() - base);
        size_t k = 0;
        for (; k < tokens.size() && tokens[k].labeldef; ++k) definelabel(tokens[k], line);
        if (k == tokens.size()) return;
        for (size_t j = k + 1; j < tokens.size(); ++j) {
            if (tokens[j].labeldef) {
                error(line, tokens[j].column,
                      "a label must begin its line: " + std::string(tokens[j].text) + ":");
                return;
            }
        }
        const Token head = tokens[k];
        Span operands{tokens.data() + k + 1, tokens.size() - k - 1};
        // Where a missing operand would go: right after the last token.
        const Token& last = tokens.back();
        int end = last.column + static_cast<int>(last.text.size());
        if (head.text[0] == '.')
            directive(head, operands, line, end);
        else
            instruction(head, operands, line, end);
    }

    // Keeps a statement; its operands are already in the shared list.
    void keep(Statement s, Span operands) {
        s.first = static_cast<size_t>(operands.data() - operandlist.data());
        s.count = operands.size();
        statements.push_back(s);
    }

    void definelabel(const Token& t, int line) {
        if (!isidentifier(t.text)) {
            error(line, t.column, "bad label name " + std::string(t.text));
            return;
        }
        auto it = labels.find(t.text);
        if (it != labels.end()) {
            error(line, t.column,
                  "duplicate label " + std::string(t.text) + " (first at line " +
                      std::to_string(it->second.line) + ")");
            return;
        }
        labels.emplace(std::string(t.text), Label{nextaddress[area], line});
    }

    static std::string countmessage(std::string_view name, int expected, size_t got, const char* names) {
        std::string m = std::string(name) + " takes ";
        if (expected == 0) m += "no operands";
        else m += std::to_string(expected) + (expected == 1 ? " operand (" : " operands (") + names + ")";
        return m + ", got " + std::to_string(got);
    }

    // False, with the error recorded, when the count is wrong.
    bool checkcount(std::string_view name, int expected, Span operands, const char* names, int line, int end) {
        if (static_cast<int>(operands.size()) == expected) return true;
        int column = static_cast<int>(operands.size()) > expected ? operands[static_cast<size_t>(expected)].column : end;
        error(line, column, countmessage(name, expected, operands.size(), names));
        return false;
    }

    void instruction(const Token& head, Span operands, int line, int end) {
        int opcode = opcodebyname(head.text);
        if (opcode < 0) {
            error(line, head.column, unknownmnemonic(head.text));
            pendingwide = -1;
            return;
        }
        Statement s(Statement::instruction, line, head, head.text, nextaddress[area], 1);
        s.opcode = opcode;
        if (opcode == OP_WIDE && !operands.empty()) {
            // "wide iload 300": the prefix and the widened instruction on one line.
            Token inner = operands.front();
            operands = operands.subspan(1);
            int widened = opcodebyname(inner.text);
            if (widened < 0) {
                error(line, inner.column, unknownmnemonic(inner.text));
                pendingwide = -1;
                return;
            }
            if (!opcodes[widened].widens) {
                error(line, inner.column,
                      "wide goes only before iload, lload, fload, dload, aload, istore, lstore, fstore, "
                      "dstore, astore or iinc, not " + std::string(inner.text));
                pendingwide = -1;
                return;
            }
            s.head = inner;
            s.name = inner.text;
            s.opcode = widened;
            s.prefixed = true;
            s.wide = true;
            s.size = 2;
        } else if (opcodes[opcode].widens && pendingwide == nextaddress[area] && widearea == area) {
            s.wide = true;
        }
        pendingwide = -1;
        Layout fields = layout(s.opcode, s.wide);
        s.size += operandbytes(static_cast<uint8_t>(s.opcode), s.wide);
        advance(s.size);
        if (!checkcount(s.name, fields.count, operands, fields.names, line, end)) return;
        if (s.opcode == OP_WIDE) {
            pendingwide = s.address + 1;
            widearea = area;
        }
        keep(s, operands);
    }

    void advance(int size) { nextaddress[area] += size; }

    // "unknown mnemonic iadd2 (did you mean iadd?)"; a name in capitals is
    // told that mnemonics are lower case.
    static std::string unknownmnemonic(std::string_view name) {
        std::string m = "unknown mnemonic " + std::string(name);
        std::string lower = lowercase(name);
        if (opcodebyname(lower) >= 0) return m + " (mnemonics are lower case: " + lower + ")";
        Nearest nearest(lower);
        for (int i = 0; i < 256; ++i)
            if (opcodes[i].name) nearest.offer(opcodes[i].name);
        return m + nearest.note();
    }

    // Suggestions for undefined labels are looked for this many times at most,
    // so that a source of thousands of them stays quick.
    int labelsuggestions = 64;

    std::string undefinedlabel(std::string_view name) {
        std::string m = "undefined label " + std::string(name);
        if (labelsuggestions <= 0) return m;
        --labelsuggestions;
        Nearest nearest(name);
        for (const auto& [label, where] : labels) nearest.offer(label);
        return m + nearest.note();
    }

    void warning(int line, int column, std::string message) {
        result.warnings.push_back({line, column, std::move(message)});
    }

    // A jump that stays inside the image but leaves the code area, or one
    // that leaves the image (taking it faults), is worth a word.
    void checktarget(const Statement& s, const Token& t, const char* how, uint64_t target) {
        if (target < static_cast<uint64_t>(LOCALBASE)) return;
        std::string where = target < static_cast<uint64_t>(IMAGESIZE)
                                ? ", outside the code area (0 to " + std::to_string(LOCALBASE - 1) + ")"
                                : ", outside the image (0 to " + std::to_string(IMAGESIZE - 1) +
                                      "): taking it faults";
        warning(s.line, t.column, std::string(s.name) + " " + how + " " + std::to_string(target) + where);
    }

    void directive(const Token& head, Span operands, int line, int end) {
        pendingwide = -1;
        std::string_view name = head.text;
        static const char* const areas[] = {".code", ".locals", ".pool"};
        for (int a = 0; a < 3; ++a) {
            if (name == areas[a]) {
                if (checkcount(name, 0, operands, "", line, end)) area = a;
                return;
            }
        }
        if (name == ".org") {
            if (!checkcount(name, 1, operands, "ADDRESS", line, end)) return;
            Field f{"an address", {0, IMAGESIZE - 1}, 0, Use::number};
            if (auto n = evaluate(operands[0], f, name, line)) nextaddress[area] = static_cast<int>(n->magnitude);
            return;
        }
        if (name == ".fill") {
            if (!checkcount(name, 2, operands, "COUNT BYTE", line, end)) return;
            Field f{"a count", {0, IMAGESIZE}, 0, Use::number};
            auto n = evaluate(operands[0], f, name, line);
            if (!n) return;
            Statement s(Statement::fill, line, head, name, nextaddress[area], static_cast<int>(n->magnitude));
            advance(s.size);
            keep(s, operands);
            return;
        }
        static const struct {
            const char* name;
            int width;
        } data[] = {{".byte", 1}, {".short", 2}, {".int", 4}, {".long", 8}, {".float", 0}, {".double", -1}};
        for (const auto& d : data) {
            if (name != d.name) continue;
            if (operands.empty()) {
                error(line, end, std::string(name) + " takes at least 1 value, got 0");
                return;
            }
            int width = d.width > 0 ? d.width : d.width == 0 ? 4 : 8;
            Statement s(Statement::data, line, head, name, nextaddress[area],
                        width * static_cast<int>(operands.size()));
            s.width = d.width;
            advance(s.size);
            keep(s, operands);
            return;
        }
        Nearest nearest(lowercase(name));
        for (const char* known : {".code", ".locals", ".pool", ".org", ".fill", ".byte", ".short", ".int", ".long",
                                  ".float", ".double"})
            nearest.offer(known);
        error(line, head.column, "unknown directive " + std::string(name) + nearest.note());
    }

    // A number or label operand checked against its field; nullopt (with the
    // error recorded) when it is not acceptable.
    std::optional<Number> evaluate(const Token& t, const Field& f, std::string_view who, int line) {
        std::string_view s = t.text;
        Number n;
        std::string labelnote;
        if (int c = charvalue(s); c >= 0) {
            n.magnitude = static_cast<uint64_t>(c);
        } else if (isidentifier(s)) {
            if (f.use == Use::number) {
                error(line, t.column, std::string(who) + " takes a number here, got " + std::string(s));
                return std::nullopt;
            }
            auto it = labels.find(s);
            if (it == labels.end()) {
                error(line, t.column, undefinedlabel(s));
                return std::nullopt;
            }
            int64_t value = it->second.address;
            if (f.use == Use::local) value -= LOCALBASE;
            if (f.use == Use::pool) value -= POOLBASE;
            n.negative = value < 0;
            n.magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
            labelnote = " (the label " + std::string(s) + " is at " + std::to_string(it->second.address) + ")";
        } else {
            std::string_view digits = s;
            if (!digits.empty() && digits[0] == '-') {
                n.negative = true;
                digits.remove_prefix(1);
            }
            int base = 10;
            if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X')) {
                base = 16;
                digits.remove_prefix(2);
            }
            auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n.magnitude, base);
            if (digits.empty() || end != digits.data() + digits.size() || (ec != std::errc() && ec != std::errc::result_out_of_range)) {
                error(line, t.column, "bad number " + std::string(s));
                return std::nullopt;
            }
            if (ec == std::errc::result_out_of_range) {
                error(line, t.column, "number too large: " + std::string(s));
                return std::nullopt;
            }
        }
        if (!inrange(n, f.range)) {
            error(line, t.column,
                  std::string(who) + " takes " + f.noun + " from " + std::to_string(f.range.lo) + " to " +
                      std::to_string(f.range.hi) + ", got " + numbertext(n) + labelnote);
            return std::nullopt;
        }
        return n;
    }

    static void putbig(std::vector<uint8_t>& out, uint64_t bits, int size) {
        for (int i = size - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
    }

    template <typename T>
    bool floating(const Token& t, std::string_view who, int line, std::vector<uint8_t>& out) {
        T value{};
        const char* first = t.text.data();
        const char* last = first + t.text.size();
        auto [end, ec] = readfloat(first, last, value);
        if (ec == std::errc::result_out_of_range && end == last) {
            error(line, t.column, std::string(who) + " cannot hold " + std::string(t.text));
            return false;
        }
        if (ec != std::errc() || end != last) {
            error(line, t.column, std::string(who) + " takes a number, got " + std::string(t.text));
            return false;
        }
        if constexpr (sizeof(T) == 4) {
            uint32_t bits;
            std::memcpy(&bits, &value, 4);
            putbig(out, bits, 4);
        } else {
            uint64_t bits;
            std::memcpy(&bits, &value, 8);
            putbig(out, bits, 8);
        }
        return true;
    }

    void secondpass(const Statement& s) {
        if (s.address + s.size > IMAGESIZE) {
            error(s.line, s.head.column,
                  "past the end of the image: this needs addresses " + std::to_string(s.address) + " to " +
                      std::to_string(s.address + s.size - 1) + ", and " + std::to_string(IMAGESIZE - 1) +
                      " is the last");
            return;
        }
        statementbytes.clear();
        const Token* operands = operandlist.data() + s.first;
        bool good = true;
        switch (s.kind) {
            case Statement::instruction: {
                if (s.prefixed) statementbytes.push_back(OP_WIDE);
                statementbytes.push_back(static_cast<uint8_t>(s.opcode));
                Operands kind = opcodes[s.opcode].operands;
                Layout fields = layout(s.opcode, s.wide);
                for (int i = 0; i < fields.count; ++i) {
                    statementbytes.insert(statementbytes.end(), static_cast<size_t>(fields.fields[i].skip), 0);
                    auto n = evaluate(operands[i], fields.fields[i], s.name, s.line);
                    if (!n) {
                        good = false;
                        continue;
                    }
                    putbig(statementbytes, n->bits(), fields.fields[i].size);
                    if (fields.fields[i].use == Use::address) {
                        const char* how = s.opcode == OP_JSR                    ? "calls"
                                          : kind == Operands::branch           ? "jumps to"
                                          : i == 0                             ? "jumps by default to"
                                                                               : "jumps on its key to";
                        checktarget(s, operands[i], how, n->magnitude);
                    }
                }
                statementbytes.insert(statementbytes.end(), static_cast<size_t>(fields.after), 0);
                break;
            }
            case Statement::data:
                for (size_t i = 0; i < s.count; ++i) {
                    const Token& t = operands[i];
                    if (s.width == 0) {
                        good = floating<float>(t, s.name, s.line, statementbytes) && good;
                    } else if (s.width < 0) {
                        good = floating<double>(t, s.name, s.line, statementbytes) && good;
                    } else {
                        Range r = s.width == 1 ? BYTE : s.width == 2 ? SHORT : s.width == 4 ? INT : LONG;
                        auto n = evaluate(t, {"a value", r, s.width, Use::address}, s.name, s.line);
                        if (!n) {
                            good = false;
                            continue;
                        }
                        putbig(statementbytes, n->bits(), s.width);
                    }
                }
                break;
            case Statement::fill: {
                auto n = evaluate(operands[1], {"a byte", BYTE, 1, Use::number}, s.name, s.line);
                if (!n) return;
                statementbytes.assign(static_cast<size_t>(s.size), static_cast<uint8_t>(n->bits()));
                break;
            }
        }
        if (!good) return;
        for (int i = 0; i < s.size; ++i) {
            int line = writtenby[static_cast<size_t>(s.address + i)];
            if (line) {
                error(s.line, s.head.column,
                      "address " + std::to_string(s.address + i) + " is already written (line " +
                          std::to_string(line) + ")");
                return;
            }
        }
        for (int i = 0; i < s.size; ++i) {
            result.image[static_cast<size_t>(s.address + i)] = statementbytes[static_cast<size_t>(i)];
            writtenby[static_cast<size_t>(s.address + i)] = s.line;
        }
        if (s.kind == Statement::instruction) result.placed.push_back({s.address, s.size, s.line});
    }
};

}  // namespace

Assembly assemble(std::string_view source) { return Assembler(source).run(); }

std::string formaterror(const std::string& filename, const AsmError& e) {
    return printable(filename + ":" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message);
}

std::string formatwarning(const std::string& filename, const AsmError& w) {
    return printable(filename + ":" + std::to_string(w.line) + ":" + std::to_string(w.column) + ": warning: " +
                     w.message);
}

std::string printable(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = utf8length(text, i);
        bool control = c < 0x20 || c == 0x7F ||
                       (c == 0xC2 && n == 2 && static_cast<unsigned char>(text[i + 1]) < 0xA0);  // C1
        if (n == 0 || control) {
            size_t count = n ? n : 1;
            for (size_t k = 0; k < count; ++k) {
                unsigned char b = static_cast<unsigned char>(text[i + k]);
                out += "\\x";
                out += hex[b >> 4];
                out += hex[b & 15];
            }
            i += count;
            continue;
        }
        out.append(text.substr(i, n));
        i += n;
    }
    return out;
}
