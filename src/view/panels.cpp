// The panels of a larger screen; see panels.h.
//
// A panel is made row by row: a row is made in a buffer of characters and
// attributes and written into the outer cells at once. A panel is made only
// when what it is made from changed (Panels::draw keeps that as bytes); a
// source or disassembly window that stays where it was makes only its title
// and the rows whose mark moves, the locals area in hex only the rows whose
// bytes or marks changed, and the rows below what a panel's last draw
// filled are known to be blank already; the locals with a map make only
// the rows whose bytes (and whose objects' bytes) changed, and the heap is
// walked again only when a step wrote one of its objects or changed a root
// (Panels::heapstands). Values are written through
// valuetext.h, as the extended view writes them, and instructions through the
// one-instruction disassembler, as the register line's next instruction.
#include "panels.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>

#include "disasm.h"
#include "floattext.h"
#include "format.h"
#include "heap.h"
#include "opcodes.h"
#include "valuetext.h"

namespace {

// One row of a panel being made: at most the widest screen's columns.
struct Row {
    ScreenCell text[TextScreen::MAXCOLS];  // cells (unicells())
    uint8_t attr[TextScreen::MAXCOLS];
    int width = 0;
    int length = 0;
    explicit Row(int w) : width(std::max(0, w)) {
        std::fill_n(text, width, ScreenCell{' '});
        std::fill_n(attr, width, panel::TEXT);
    }
    // n bytes of text, a cell a character: ASCII as it is, a name or a
    // source line's UTF-8 through unicells().
    void put(const char* t, int n, uint8_t a) {
        const int room = width - length;
        if (room <= 0 || n <= 0) return;
        // Pieces are a few characters (two hex digits, a number): a loop on
        // locals costs less than a call each to memcpy and memset.
        ScreenCell* const to = text + length;
        uint8_t* const as = attr + length;
        const int ascii = std::min(n, room);
        int i = 0;
        for (; i < ascii && static_cast<unsigned char>(t[i]) < 0x80; ++i) {
            to[i] = static_cast<unsigned char>(t[i]);
            as[i] = a;
        }
        if (i < ascii) {
            // At most four bytes a cell: a long line is not read to its end.
            const size_t bytes = std::min(static_cast<size_t>(n - i), static_cast<size_t>(room - i) * 4);
            const int cells = std::min(unicells(std::string_view(t + i, bytes), to + i, room - i), room - i);
            std::memset(as + i, a, static_cast<size_t>(cells));
            i += cells;
        }
        length += i;
    }
    void put(std::string_view t, uint8_t a) { put(t.data(), static_cast<int>(t.size()), a); }
    void put(char c, uint8_t a) { putcell(static_cast<unsigned char>(c), a); }
    void putcell(ScreenCell c, uint8_t a) {
        if (length >= width) return;
        text[length] = c;
        attr[length++] = a;
    }
    // The rest of the row in one character.
    void fillrest(char c, uint8_t a) {
        std::fill_n(text + length, width - length, static_cast<unsigned char>(c));
        std::memset(attr + length, a, static_cast<size_t>(width - length));
        length = width;
    }
    void to(int column) { length = std::max(length, std::min(column, width)); }
    // Text that ends in the row's last column, when it fits after what is there.
    void right(std::string_view t, uint8_t a) {
        const int n = pccount(t);
        if (length + 1 + n > width) return;
        length = width - n;
        put(t, a);
    }
    void write(TextScreen& screen, const PanelBox& box, int y) const {
        screen.outerwrite(box.x, y, text, attr, width);
    }
};

// Text cut after a word to fit a row (below, with the other text writers).
void putwords(Row& row, std::string_view text, uint8_t attr, int room = TextScreen::MAXCOLS);

// The title row: "-- Title ----...". `stands`: the panel's rows are kept as
// they stand, and so is the title when it is the same.
void title(TextScreen& screen, const PanelBox& box, std::string_view name, PanelMade& made, bool stands = false) {
    if (stands && made.titled && made.title == name) return;
    made.title.assign(name);
    made.titled = true;
    Row row(box.w);
    row.put("--", 2, panel::RULE);
    row.put(' ', panel::TITLE);
    putwords(row, name, panel::TITLE, box.w - 6);
    row.put(' ', panel::TITLE);
    row.fillrest('-', panel::RULE);
    row.write(screen, box, box.y);
}

// The body rows that follow the title row, blank, where they may show
// something else (made.filled); the panel's rows up to `from` from now on.
void blankbody(TextScreen& screen, const PanelBox& box, int from, PanelMade& made) {
    const Row row(box.w);
    for (int y = box.y + from; y < box.y + std::min(box.h, made.filled); ++y) row.write(screen, box, y);
    made.filled = from;
}

std::string number(long long value) { return std::to_string(value); }

// A piece of text as it is safe to draw: a character of UTF-8 as itself
// (unicell(): '?' for one the screen cannot show), every other byte and
// every control character a '?'.
void putprintable(Row& row, std::string_view text, uint8_t attr) {
    for (size_t i = 0; i < text.size() && row.length < row.width; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        size_t n = 0;
        const char32_t u = c >= 0xC2 ? utf8char(text, i, n) : 0;
        if (u) i += n - 1;
        row.putcell(u ? unicell(u) : c >= 32 && c < 127 ? c : '?', attr);
    }
}

// The columns putprintable() gives a text: one for each character.
int printablewidth(std::string_view text) {
    int n = 0;
    for (const char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// The bytes of `text` that its first `columns` characters take.
size_t printableprefix(std::string_view text, int columns) {
    size_t i = 0;
    for (int n = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        if (n++ == columns) break;
    }
    return i;
}

// `text` in at most `room` columns of the row (at most what the row has
// left): whole when it fits, otherwise cut after the last word that leaves
// room for "...", which says that more follows. (A first word longer than
// the room is cut where the room ends: there is no word to cut after.)
void putwords(Row& row, std::string_view text, uint8_t attr, int room) {
    room = std::min(room, row.width - row.length);
    if (room <= 0) return;
    if (printablewidth(text) <= room) {
        putprintable(row, text, attr);
        return;
    }
    if (room <= 3) {
        row.put(std::string_view("...").substr(0, static_cast<size_t>(room)), panel::QUIET);
        return;
    }
    std::string_view head = text.substr(0, printableprefix(text, room - 3));
    // The cut falls between words when the next character is a blank.
    const bool atword = head.size() < text.size() && text[head.size()] == ' ';
    if (!atword) {
        const size_t blank = head.find_last_of(' ');
        if (blank != std::string_view::npos && head.find_first_not_of(' ') < blank) head = head.substr(0, blank);
    }
    while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
    putprintable(row, head, attr);
    row.put("...", 3, panel::QUIET);
}

// ------------------------------------------------------------------ source

// The lengths of instructions, as decodeinstruction() gives them, by
// whether they are read widened and by opcode: the windows below only need
// where each instruction starts, and decoding all of a window's
// instructions on every step to find that was a good part of a step's
// drawing, so the lengths come from a table made once.
struct InstructionLengths {
    uint8_t of[2][256];
    InstructionLengths() {
        for (int w = 0; w < 2; ++w)
            for (int op = 0; op < 256; ++op)
                of[w][op] = static_cast<uint8_t>(1 + operandbytes(static_cast<uint8_t>(op), w != 0 && opcodes[op].widens));
    }
    int at(const uint8_t* image, int address, bool wide) const { return of[wide ? 1 : 0][image[address]]; }
};
const InstructionLengths& instructionlengths() {
    static const InstructionLengths lengths;
    return lengths;
}

// The rows of the disassembly, a function of the image, pc, wide and the
// number of rows alone, so that a step shows the same window however it was
// reached (Enter after Enter, a jump, a step back). The window lies on a
// grid: the instructions from a block's first are counted off in pages of
// `rows - 2 * margin`, and the window shows pc's page with `margin`
// instructions before and after it, so that a step within a page moves only
// the marker, and a step off its end turns to the next page. A block is the BLOCK bytes from a multiple of BLOCK;
// its instructions are decoded from LEAD bytes before it, the first start
// there whose decoding lands on pc exactly (so that a block that begins
// inside an instruction finds the real ones in a few bytes). Each row's
// address and whether it is read widened.
void placeinstructions(const JVM& machine, int rows, PanelWindow& window) {
    constexpr int BLOCK = 64, LEAD = 64;
    const uint8_t* image = machine.loadedfile;
    const int pc = machine.pc;
    const int margin = std::min(3, rows / 4);
    const int page = std::max(1, rows - 2 * margin);
    const InstructionLengths& lengths = instructionlengths();
    const int block = pc / BLOCK * BLOCK;
    // The instructions from the first start that lands on pc, pc the last.
    // (pc alone, at the latest: decoding from pc lands on it.)
    int chain[BLOCK + LEAD + 1] = {pc};
    int count = 1;
    for (int anchor = std::max(0, block - LEAD); anchor < pc; ++anchor) {
        int n = 0;
        bool wide = false;
        int a = anchor;
        while (a < pc) {
            chain[n++] = a;
            const int length = lengths.at(image, a, wide);
            wide = image[a] == OP_WIDE;
            a += length;
        }
        if (a != pc) continue;
        chain[n++] = pc;
        count = n;
        break;
    }
    if (count == 1) chain[0] = pc;  // a failed decoding may have written there
    // pc's place among the block's instructions, and its page's first row.
    int blockfirst = 0;
    while (chain[blockfirst] < block) ++blockfirst;
    const int index = count - 1 - blockfirst;
    const int pagefirst = blockfirst + index / page * page - margin;
    const int start = chain[std::max(0, pagefirst)];
    std::vector<int>& at = window.addresses;
    at.clear();
    window.wides.clear();
    bool wide = false;
    for (int a = start; static_cast<int>(at.size()) < rows && a < IMAGESIZE;) {
        if (a == pc) wide = machine.wide != 0;
        at.push_back(a);
        window.wides.push_back(wide);
        const int length = lengths.at(image, a, wide);
        wide = image[a] == OP_WIDE;
        a += length;
    }
}

// The instruction at `address` as text, from the texts of the last draw
// when its bytes are the same (an instruction's text reads at most its first
// 16 bytes). Both draws list their instructions by address, one text for
// each, so the last draw's texts are walked once along the rows: `cursor`
// is where the walk stands.
const char* instructiontext(const uint8_t* image, int address, bool wide, std::vector<PanelWindow::Text>& last,
                            std::vector<PanelWindow::Text>& now, size_t& cursor,
                            std::vector<PanelWindow::Text>& seen) {
    PanelWindow::Text t;
    t.address = address;
    t.wide = wide;
    const int n = std::min(16, IMAGESIZE - address);
    std::memcpy(t.bytes, image + address, static_cast<size_t>(n));
    while (cursor < last.size() && last[cursor].address < address) ++cursor;
    if (cursor < last.size()) {
        const PanelWindow::Text& old = last[cursor];
        if (old.address == address && old.wide == wide && std::memcmp(old.bytes, t.bytes, static_cast<size_t>(n)) == 0) {
            now.push_back(old);
            return now.back().text;
        }
    }
    // Then among the texts made before, one place for each address modulo
    // SEEN: a window placed anew after a jump or a call is mostly
    // instructions it showed before.
    if (seen.empty()) seen.resize(PanelWindow::SEEN);
    PanelWindow::Text& slot = seen[static_cast<size_t>(address) % PanelWindow::SEEN];
    if (slot.address != address || slot.wide != wide || std::memcmp(slot.bytes, t.bytes, static_cast<size_t>(n)) != 0) {
        disassembleinstruction(image, address, wide, t.text);
        slot = t;
    }
    now.push_back(slot);
    return now.back().text;
}

// `marked`: the address marked in the rows as they stand (the same rows of
// the same bytes), -1 when they are drawn anew; then only the rows whose
// mark moves are made again.
void disassembly(TextScreen& screen, const PanelBox& box, const JVM& machine, std::string_view name,
                 PanelWindow& window, int marked, PanelMade& made) {
    title(screen, box, name, made, marked >= 0);
    const int pc = machine.pc;
    if (pc < 0 || pc >= IMAGESIZE) {
        Row row(box.w);
        row.put("pc " + number(pc) + " is outside memory", panel::QUIET);
        row.write(screen, box, box.y + 1);
        blankbody(screen, box, 2, made);
        window.addresses.clear();
        return;
    }
    // The rows as they stand keep their texts (the same instructions of the
    // same bytes, row for row): only the two rows whose mark moves are made.
    const bool stand = marked >= 0;
    std::vector<PanelWindow::Text>& texts = stand ? window.texts : window.spare;
    if (!stand) texts.clear();
    int y = box.y + 1;
    size_t cursor = 0;
    for (size_t k = 0; k < window.addresses.size() && y < box.y + box.h; ++k) {
        const int address = window.addresses[k];
        const bool current = address == pc;
        if (stand && address != marked && !current) {
            ++y;
            continue;
        }
        Row row(box.w);
        char digits[8];
        const int n = static_cast<int>(decimal(digits, address) - digits);
        row.to(5 - n);
        row.put(digits, n, current ? panel::CURRENT : panel::QUIET);
        row.put(current ? '\x1a' : ' ', panel::MARK);
        row.put(' ', panel::TEXT);
        const char* text = stand ? window.texts[k].text
                                 : instructiontext(machine.loadedfile, address, window.wides[k] != 0, window.texts,
                                                   texts, cursor, window.seen);
        row.put(text, static_cast<int>(std::strlen(text)), current ? panel::CURRENT : panel::TEXT);
        row.write(screen, box, y++);
    }
    if (stand) return;  // and so do the blank rows below them
    window.texts.swap(texts);
    blankbody(screen, box, y - box.y, made);
}

// The source text of the line at pc, or null (then the panel disassembles).
const std::vector<std::string>* sourcetext(const SourceInfo* source, const DebugInfo::Line* line) {
    if (!source || !source->map || !line || line->file < 0 ||
        static_cast<size_t>(line->file) >= source->map->files.size())
        return nullptr;
    const std::vector<std::string>* text = source->lines(static_cast<size_t>(line->file));
    if (text && text->empty()) text = nullptr;
    return text && line->line >= 1 && static_cast<size_t>(line->line) <= text->size() ? text : nullptr;
}

// The first line the source panel shows, a function of the line and the
// file's length alone (as the disassembly's window is of pc): the file is
// counted off in pages of `rows - 2 * margin` lines, and the window shows the
// current line's page with `margin` lines before and after it, within the
// file; a step within a page moves only the marker.
int placelines(const DebugInfo::Line& line, int total, int rows, PanelWindow& window) {
    const int margin = std::min(3, rows / 4);
    const int page = std::max(1, rows - 2 * margin);
    window.file = line.file;
    window.first = std::max(1, std::min((line.line - 1) / page * page + 1 - margin, total - rows + 1));
    return window.first;
}

// `marked`: the line that is marked in the window as it stands (drawn from
// `first` in the same file), 0 when the window is drawn anew; then only the
// title and the two lines whose mark moves are made again.
void sourcelines(TextScreen& screen, const PanelBox& box, const DebugInfo& map, const DebugInfo::Line& line,
                 const std::vector<std::string>& text, int first, int marked, PanelMade& made) {
    title(screen, box, map.files[static_cast<size_t>(line.file)] + ":" + number(line.line), made);
    const int rows = box.h - 1;
    const int total = static_cast<int>(text.size());
    const int width = std::max(3, static_cast<int>(number(total).size()));
    int y = box.y + 1;
    for (int n = first; n < first + rows && n <= total; ++n) {
        const bool current = n == line.line;
        if (marked && n != marked && !current) {
            ++y;
            continue;
        }
        Row row(box.w);
        const std::string digits = number(n);
        row.to(width - static_cast<int>(digits.size()));
        row.put(digits, current ? panel::CURRENT : panel::QUIET);
        row.put(current ? '\x1a' : ' ', panel::MARK);
        row.put(' ', panel::TEXT);
        putwords(row, text[static_cast<size_t>(n - 1)], current ? panel::CURRENT : panel::TEXT);
        row.write(screen, box, y++);
    }
    blankbody(screen, box, y - box.y, made);
}

// ------------------------------------------------------------------ locals

// The bytes the last step wrote, as a mark per image byte asked about.
struct WrittenBytes {
    Written list[JVM::JOURNALSIZE];
    int count = 0;
    WrittenBytes(const JVM& machine, bool afterstep) {
        if (!afterstep || machine.last.fault) return;
        count = std::min(machine.written(list, JVM::JOURNALSIZE), static_cast<int>(JVM::JOURNALSIZE));
    }
    bool any(int first, int n) const {
        for (int i = 0; i < count; ++i)
            if (list[i].address >= first && list[i].address < first + n) return true;
        return false;
    }
};

// A value of a primitive type ("I", "J", "F", "D", "Z", "C", "B", "S") from
// its big-endian bytes (8 of a long or double, else the low bytes of 4).
char* primitivetext(char* out, char type, uint64_t v) {
    switch (type) {
        case 'J': return longdecimal(out, static_cast<int64_t>(v));
        case 'D': return floatingtext(out, bitcast<double>(v), 0);
        case 'F': return floatingtext(out, bitcast<float>(static_cast<uint32_t>(v)), 0);
        case 'Z': return v ? put(out, "true") : put(out, "false");
        case 'C': {
            const unsigned unit = static_cast<unsigned>(v & 0xFFFF);
            if (unit >= 32 && unit < 127) {
                *out++ = '\'';
                *out++ = static_cast<char>(unit);
                *out++ = '\'';
                return out;
            }
            return out + std::snprintf(out, 8, "U+%04X", unit);
        }
        case 'B': return decimal(out, static_cast<int8_t>(v));
        case 'S': return decimal(out, static_cast<int16_t>(v));
        default: return decimal(out, static_cast<int32_t>(v));
    }
}

// A reference as the panels write it: "@160", or "null".
char* referencetext(char* out, int32_t v) {
    if (v == 0) return put(out, "null");
    *out++ = '@';
    return decimal(out, v);
}

// An element of an object at image address `at`, of type `type`.
char* elementtext(char* out, const uint8_t* image, int at, std::string_view type, int size) {
    const uint64_t v = bigendian(image + at, size);
    if (heap::isreference(type)) return referencetext(out, static_cast<int32_t>(v));
    return primitivetext(out, type[0], v);
}

// An array's type with its length in the first brackets: "int[4]",
// "int[3][]" ("int[?]" for one whose length runs past memory).
std::string arraytypename(const HeapObject& o) {
    std::string name = javatypename(std::string(o.type));
    const size_t at = name.find("[]");
    if (at != std::string::npos) name.insert(at + 1, o.length < 0 ? "?" : number(o.length));
    return name;
}

// The type of an object as its row names it: an instance's by its class, a
// String as String (also one that an Object reached).
std::string objecttypename(const HeapObject& o) {
    if (o.cls) return std::string(heap::classname(*o.cls));
    if (o.kind == HeapObject::Kind::string) return "String";
    return o.kind == HeapObject::Kind::array ? arraytypename(o) : javatypename(std::string(o.type));
}

// A String's text, its UTF-16 units as UTF-8 (a lone surrogate as U+FFFD).
void stringtext(const uint8_t* image, const HeapObject& o, std::string& out) {
    out.clear();
    for (int i = 0; i < o.length; ++i) {
        char32_t c = static_cast<char32_t>(bigendian(image + o.at(i), 2));
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < o.length) {
            const char32_t low = static_cast<char32_t>(bigendian(image + o.at(i + 1), 2));
            if (low >= 0xDC00 && low < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
                ++i;
            }
        }
        if (c >= 0xD800 && c < 0xE000) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
}

// What an object holds, in the rest of the row: a String's text in quotes,
// an array's elements and an instance's fields by name in braces
// ("{88, 92}", "{x=3, next=null}"), as many whole ones as fit and then "..."
// (an instance of no known class: nothing).
void putcontents(Row& row, const uint8_t* image, const HeapObject& o, uint8_t attr) {
    if (o.length < 0) {
        row.put("(runs past memory)", panel::QUIET);
        return;
    }
    if (o.kind == HeapObject::Kind::string) {
        thread_local std::string text;
        stringtext(image, o, text);
        row.put('"', attr);
        putwords(row, text, attr, row.width - row.length - 1);
        row.put('"', attr);
        return;
    }
    int count = 0;
    if (o.kind == HeapObject::Kind::array) count = o.length;
    else if (o.cls) count = static_cast<int>(o.cls->fields.size());
    else return;
    const std::string_view element = o.kind == HeapObject::Kind::array ? o.type.substr(1) : std::string_view();
    row.put('{', attr);
    for (int i = 0; i < count; ++i) {
        char text[48 + 2 * 64];
        char* end = text;
        if (o.kind == HeapObject::Kind::array) {
            end = elementtext(text, image, o.at(i), element, o.elementsize);
        } else {
            // A field: its name (its first 64 bytes at most), "=", its value.
            const DebugInfo::Field& field = o.cls->fields[static_cast<size_t>(i)];
            size_t n = std::min<size_t>(field.name.size(), 64);
            while (n < field.name.size() && n > 0 && (static_cast<unsigned char>(field.name[n]) & 0xC0) == 0x80) --n;
            std::memcpy(end, field.name.data(), n);
            end += n;
            *end++ = '=';
            end = elementtext(end, image, o.at(field), field.type, heap::fieldsize(field.type));
        }
        const int n = static_cast<int>(end - text);
        const int separator = i ? 2 : 0;
        // Room for this one and the brace, or, with more to come, for
        // ", ...}" after it.
        const int after = i + 1 < count ? 6 : 1;
        if (row.length + separator + pccount(std::string_view(text, static_cast<size_t>(n))) + after > row.width) {
            if (i) row.put(", ", 2, attr);
            row.put("...", 3, panel::QUIET);
            row.put('}', attr);
            return;
        }
        if (i) row.put(", ", 2, attr);
        row.put(text, n, attr);
    }
    row.put('}', attr);
}

// A local's value in the words its type has: a reference as the object it
// leads to ("@160 {88, 92}", "@176 "Ada"", "@200 {x=3, y=4}", "null").
// `walked`: the heap's objects, which name an object an Object leads to.
void putlocalvalue(Row& row, const JVM& machine, const DebugInfo* map, const std::vector<HeapObject>* walked,
                   const std::string& type, int address, uint8_t attr) {
    uint8_t bytes[8];
    const int size = type == "J" || type == "D" ? 8 : 4;
    for (int i = 0; i < size; ++i) {
        if (address + i < 0 || address + i >= IMAGESIZE) {
            row.put("--", 2, attr);
            return;
        }
        bytes[i] = static_cast<uint8_t>(machine.peek(address + i));
    }
    const uint64_t v = bigendian(bytes, size);
    char out[48];
    if (!heap::isreference(type)) {
        row.put(out, static_cast<int>(primitivetext(out, type[0], v) - out), attr);
        return;
    }
    const int32_t ref = static_cast<int32_t>(v);
    row.put(out, static_cast<int>(referencetext(out, ref) - out), attr);
    if (!heap::isobject(ref)) {
        if (ref != 0) row.put(" (outside memory)", panel::QUIET);
        return;
    }
    row.put(' ', attr);
    const HeapObject described = describeobject(machine.loadedfile, ref, type, map);
    const HeapObject& o = heap::asfound(described, walked);
    // An instance of a class other than the variable's type names its class
    // ("@176 Pear {weight=3}" in a Fruit).
    if (o.cls && !heap::names(type, *o.cls)) {
        putwords(row, heap::classname(*o.cls), attr, 16);
        row.put(' ', attr);
    }
    putcontents(row, machine.loadedfile, o, attr);
}

// The method's locals that are live at pc, one for each address, by
// address; outside every method, those live at pc.
// (Into `shown`, which a caller keeps, so that no step allocates it.)
void shownlocals(const DebugInfo& map, const DebugInfo::Method* method, int pc,
                 std::vector<const DebugInfo::Local*>& shown) {
    shown.clear();
    for (const DebugInfo::Local& local : map.locals) {
        if (!local.live.holds(pc) || (method && !(method->locals && method->locals->holds(local.address)))) continue;
        auto same = std::find_if(shown.begin(), shown.end(),
                                 [&](const DebugInfo::Local* l) { return l->address == local.address; });
        if (same == shown.end()) shown.push_back(&local);
    }
    // By address, those of one address in the map's order: an insertion
    // sort, stable as std::stable_sort, of a method's few locals (the
    // library's sort asks for a buffer on every step).
    for (size_t i = 1; i < shown.size(); ++i) {
        const DebugInfo::Local* local = shown[i];
        size_t k = i;
        for (; k > 0 && shown[k - 1]->address > local->address; --k) shown[k] = shown[k - 1];
        shown[k] = local;
    }
}

int localsize(const std::string& type) { return type == "J" || type == "D" ? 8 : 4; }

// The bytes of the locals area that the panel shows without a map.
int memoryrowbytes(const PanelBox& box) { return std::clamp((box.w - 6) / 3 / 4 * 4, 4, 16); }

// `standing`: each byte and mark of the rows as they stand (drawn by the
// last call on this screen), empty when they are to be drawn anew; then only
// the rows whose bytes or marks changed are made again (a step writes a few
// bytes of one or two rows).
void memorylocals(TextScreen& screen, const PanelBox& box, const JVM& machine, const WrittenBytes& written,
                  std::vector<uint8_t>& standing, PanelMade& made) {
    const int perrow = memoryrowbytes(box);
    // The written bytes of the area shown, marked once.
    const int shown = std::max(0, std::min(POOLBASE - LOCALBASE, (box.h - 1) * perrow));
    // The area's bytes, then their marks.
    thread_local std::vector<uint8_t> now;
    now.assign(2 * static_cast<size_t>(shown), 0);
    uint8_t* const bytes = now.data();
    uint8_t* const marked = now.data() + shown;
    std::memcpy(bytes, machine.loadedfile + LOCALBASE, static_cast<size_t>(shown));  // all inside the image
    for (int i = 0; i < written.count; ++i) {
        const int at = written.list[i].address - LOCALBASE;
        if (at >= 0 && at < shown) marked[at] = 1;
    }
    const bool stand = standing.size() == now.size();
    static const std::string name = "Locals: memory from " + number(LOCALBASE);
    title(screen, box, name, made, stand);
    int y = box.y + 1;
    for (int address = LOCALBASE; y < box.y + box.h && address < POOLBASE; address += perrow) {
        const int from = address - LOCALBASE;
        if (stand && std::memcmp(standing.data() + from, bytes + from, static_cast<size_t>(perrow)) == 0 &&
            std::memcmp(standing.data() + shown + from, marked + from, static_cast<size_t>(perrow)) == 0) {
            ++y;
            continue;
        }
        Row row(box.w);
        char digits[8];
        const int n = static_cast<int>(decimal(digits, address) - digits);
        row.put(digits, n, panel::QUIET);
        row.put(": ", 2, panel::QUIET);
        for (int i = 0; i < perrow; ++i) {
            char pair[2];
            hexbyte(pair, bytes[from + i]);
            row.put(pair, 2, marked[from + i] ? extended::HIGHLIGHT : panel::TEXT);
            row.put(' ', panel::TEXT);
        }
        row.write(screen, box, y++);
    }
    blankbody(screen, box, y - box.y, made);
    standing.swap(now);
}

// The bytes a local's row is made from: whether the step wrote it, its
// value, and the object a reference leads to.
void localrowkey(const JVM& machine, const DebugInfo* map, const std::vector<HeapObject>* walked,
                 const DebugInfo::Local& local, bool wrote, std::vector<uint8_t>& key) {
    const int size = localsize(local.type);
    key.clear();
    key.push_back(wrote);
    for (int i = 0; i < size; ++i) key.push_back(static_cast<uint8_t>(machine.peek(local.address + i) & 0xFF));
    if (!heap::isreference(local.type) || local.address < 0 || local.address + 4 > IMAGESIZE) return;
    const int32_t ref = static_cast<int32_t>(bigendian(machine.loadedfile + local.address, 4));
    if (!heap::isobject(ref)) return;
    const HeapObject described = describeobject(machine.loadedfile, ref, local.type, map);
    const HeapObject& o = heap::asfound(described, walked);
    // What it is as well, where an Object's object may be a String or an array.
    key.push_back(static_cast<uint8_t>(o.kind));
    key.insert(key.end(), o.type.begin(), o.type.end());
    key.insert(key.end(), machine.loadedfile + LOCALBASE + ref, machine.loadedfile + LOCALBASE + ref + o.bytes);
}

// `shown`: the rows, the live locals first (`live` of them), then the
// static fields of the map's classes (staticvariables()).
void localspanel(TextScreen& screen, const PanelBox& box, const JVM& machine, const SourceInfo* source,
                 const std::vector<const DebugInfo::Local*>& shown, size_t live,
                 const std::vector<HeapObject>* walked, const WrittenBytes& written,
                 std::vector<uint8_t>& standing, PanelLocals& rows, PanelMade& made) {
    const DebugInfo* map = source ? source->map : nullptr;
    if (!map) {
        rows.valid = false;
        memorylocals(screen, box, machine, written, standing, made);
        return;
    }
    standing.clear();  // the rows below are no memory rows
    const DebugInfo::Method* method = map->methodat(machine.pc);
    // The arrays' lengths, which their types show.
    thread_local std::vector<int32_t> lengths;
    lengths.clear();
    for (const DebugInfo::Local* local : shown) {
        int32_t length = -2;
        if (local->type[0] == '[' && local->address >= 0 && local->address + 4 <= IMAGESIZE) {
            const int32_t ref = static_cast<int32_t>(bigendian(machine.loadedfile + local->address, 4));
            if (heap::isobject(ref)) length = describeobject(machine.loadedfile, ref, local->type, map).length;
        }
        lengths.push_back(length);
    }
    // The same locals of the same method with the same lengths, in the same
    // box, as the rows stand: only the rows whose bytes changed are made.
    const bool stand = rows.valid && rows.method == method && rows.shown == shown && rows.lengths == lengths &&
                       rows.box == box;
    if (!stand) {
        title(screen, box, method ? "Locals of " + method->name : "Locals", made);
        rows.valid = true;
        rows.method = method;
        rows.shown = shown;
        rows.lengths = lengths;
        rows.box = box;
        rows.keys.resize(shown.size());
        // The type column: an array's with its length ("int[4]").
        rows.types.clear();
        rows.namewidth = 4;
        rows.typewidth = 4;
        for (const DebugInfo::Local* local : shown) {
            std::string type = javatypename(local->type);
            if (local->type[0] == '[') {
                const int32_t ref = static_cast<int32_t>(bigendian(machine.loadedfile + local->address, 4));
                if (heap::isobject(ref) && local->address >= 0 && local->address + 4 <= IMAGESIZE)
                    type = arraytypename(describeobject(machine.loadedfile, ref, local->type, map));
            }
            if (local->type.empty()) {  // a class's heading spans the row
                rows.types.push_back(std::move(type));
                continue;
            }
            rows.namewidth = std::max(rows.namewidth, std::min(12, static_cast<int>(local->name.size())));
            rows.typewidth = std::max(rows.typewidth, std::min(12, static_cast<int>(type.size())));
            rows.types.push_back(std::move(type));
        }
    }
    int y = box.y + 1;
    if (live == 0 && box.h > 1) {
        Row row(box.w);
        row.put(method ? "(no live local variables)" : "(no method at pc)", panel::QUIET);
        row.write(screen, box, y++);
    }
    thread_local std::vector<uint8_t> key;
    for (size_t i = 0; i < shown.size() && y < box.y + box.h; ++i) {
        const DebugInfo::Local& local = *shown[i];
        if (y == box.y + box.h - 1 && i + 1 < shown.size()) {
            if (!stand) {
                Row row(box.w);
                row.put("... " + number(static_cast<long long>(shown.size() - i)) + " more", panel::QUIET);
                row.write(screen, box, y);
            }
            ++y;
            break;
        }
        const int size = localsize(local.type);
        const bool wrote = written.any(local.address, size);
        localrowkey(machine, map, walked, local, wrote, key);
        if (stand && key == rows.keys[i]) {
            ++y;
            continue;
        }
        rows.keys[i].assign(key.begin(), key.end());
        const uint8_t attr = wrote ? extended::HIGHLIGHT : panel::TEXT;
        Row row(box.w);
        if (local.type.empty()) {
            putwords(row, "static fields of " + local.name, panel::QUIET);
            row.write(screen, box, y++);
            continue;
        }
        putwords(row, local.name, attr, 12);
        row.to(rows.namewidth + 1);
        putwords(row, rows.types[i], panel::QUIET, 12);
        row.to(rows.namewidth + rows.typewidth + 2);
        // The value, and the local's address in the last columns when
        // there is room for both.
        char address[16];
        const std::string_view digits(address, static_cast<size_t>(decimal(address, local.address) - address));
        Row value(box.w - row.length - 1 - static_cast<int>(digits.size()));
        putlocalvalue(value, machine, map, walked, local.type, local.address, attr);
        if (value.width > 0) {
            for (int k = 0; k < value.length; ++k) row.put(value.text[k], value.attr[k]);
            row.right(digits, panel::QUIET);
        } else {
            Row whole(box.w - row.length);
            putlocalvalue(whole, machine, map, walked, local.type, local.address, attr);
            for (int k = 0; k < whole.length; ++k) row.put(whole.text[k], whole.attr[k]);
        }
        row.write(screen, box, y++);
    }
    if (!stand) blankbody(screen, box, y - box.y, made);
}

// ------------------------------------------------------------------- calls

void callspanel(TextScreen& screen, const PanelBox& box, const JVM& machine, const SourceInfo* source,
                const PanelTrail& trail, PanelMade& made, bool samecalls) {
    const DebugInfo* map = source ? source->map : nullptr;
    static const std::vector<PanelCall> none;
    const std::vector<PanelCall>& calls = trail.calls ? *trail.calls : none;
    const bool methods = map && !map->methods.empty();
    // Each activation, innermost first: where it is (pc, then the JSR of
    // each call it is in) and the address its routine was entered at.
    struct Activation {
        int where, entry;
        bool innermost;
    };
    thread_local std::vector<Activation> shown;  // kept, so that no step allocates it
    shown.clear();
    for (size_t k = calls.size() + 1; k-- > 0;) {
        const bool innermost = k == calls.size();
        const int where = innermost ? machine.pc : calls[k].site;
        const int entry = k > 0 ? calls[k - 1].entry : 0;
        // With the map's methods, only activations of methods (and pc).
        if (methods && !innermost && !map->methodat(where)) continue;
        shown.push_back({where, entry, innermost});
    }
    {
        const uint64_t count = calls.size() + trail.droppedcalls;
        char name[64] = "Calls, innermost first (";
        char* end = longdecimal(name + std::strlen(name), static_cast<long long>(count));
        const std::string_view unit = count == 1 ? " call)" : " calls)";
        std::memcpy(end, unit.data(), unit.size());
        title(screen, box, std::string_view(name, static_cast<size_t>(end - name) + unit.size()), made, samecalls);
    }
    int y = box.y + 1;
    const int last = box.y + box.h - 1;
    for (size_t i = 0; i < shown.size() && y <= last; ++i) {
        Row row(box.w);
        if (y == last && (i + 1 < shown.size() || trail.droppedcalls)) {
            row.put("... " + number(static_cast<long long>(shown.size() - i + trail.droppedcalls)) + " more",
                    panel::QUIET);
            row.write(screen, box, y++);
            break;
        }
        const Activation& a = shown[i];
        const uint8_t attr = a.innermost ? panel::CURRENT : panel::TEXT;
        const DebugInfo::Method* method = map ? map->methodat(a.where) : nullptr;
        const DebugInfo::Line* line = map ? map->lineat(a.where) : nullptr;
        if (method) {
            putwords(row, method->name, attr);
        } else {
            const DebugInfo::Label* label = nullptr;
            if (map)
                for (const DebugInfo::Label& l : map->labels)
                    if (l.address == a.entry) label = &l;
            if (label) {
                putwords(row, label->name, attr);
            } else {
                char digits[16];
                row.put("code from ", attr);
                row.put(digits, static_cast<int>(decimal(digits, a.entry) - digits), attr);
            }
        }
        row.put("  ", 2, attr);
        if (line && line->file >= 0 && static_cast<size_t>(line->file) < map->files.size()) {
            putwords(row, map->files[static_cast<size_t>(line->file)] + ":" + number(line->line), panel::QUIET);
        } else if (const DebugInfo::Added* added = map ? map->addedat(a.where) : nullptr) {
            // In parentheses, the closing one kept when the name is cut.
            row.put('(', panel::QUIET);
            putwords(row, added->name, panel::QUIET, row.width - row.length - 1);
            row.put(')', panel::QUIET);
        } else {
            char digits[16];
            row.put(a.innermost ? "pc " : "jsr at ", panel::QUIET);
            row.put(digits, static_cast<int>(decimal(digits, a.where) - digits), panel::QUIET);
        }
        row.write(screen, box, y++);
    }
    blankbody(screen, box, y - box.y, made);
}

// ------------------------------------------------------------------ output

// Where the last `rows` lines of `text` start (a last line without its
// newline counts too), and where they end.
std::string_view lastlines(std::string_view text, int rows) {
    if (text.empty() || rows <= 0) return {};
    const size_t end = text.back() == '\n' ? text.size() - 1 : text.size();
    size_t start = end, lineend = end;
    for (int lines = 0; lines < rows; ++lines) {
        // The newline that ends the line before this one.
        const size_t nl = lineend == 0 ? std::string_view::npos : text.rfind('\n', lineend - 1);
        start = nl == std::string_view::npos ? 0 : nl + 1;
        if (nl == std::string_view::npos) break;
        lineend = nl;
    }
    return text.substr(start, end - start);
}

void outputpanel(TextScreen& screen, const PanelBox& box, const PanelTrail& trail, PanelMade& made) {
    title(screen, box, trail.outputcut ? "Output (its start: the rest was not kept)" : "Output", made);
    const int rows = box.h - 1;
    int y = box.y + 1;
    if (trail.output.empty() && rows > 0) {
        Row row(box.w);
        row.put("(nothing printed yet)", panel::QUIET);
        row.write(screen, box, y++);
    } else if (rows > 0) {
        // The last lines that fit, each cut after a word where it is wider
        // than the panel.
        std::string_view shown = lastlines(trail.output, rows);
        while (y < box.y + box.h) {
            const size_t nl = shown.find('\n');
            Row row(box.w);
            putwords(row, shown.substr(0, nl), panel::TEXT);
            row.write(screen, box, y++);
            if (nl == std::string_view::npos) break;
            shown.remove_prefix(nl + 1);
        }
    }
    blankbody(screen, box, y - box.y, made);
}

// ------------------------------------------------------------------- heap

// Each activation's method and where in it the activation is, innermost
// first (pc, then the JSR of each call it is in); a method active twice
// appears once, at its innermost activation, whose values its block holds.
// (A recursive method's outer activations keep theirs on the operand stack,
// where the map does not say.)
struct Activation {
    const DebugInfo::Method* method;
    int where;
};
void activemethods(const DebugInfo& map, const JVM& machine, const PanelTrail& trail, std::vector<Activation>& out) {
    out.clear();
    static const std::vector<PanelCall> none;
    const std::vector<PanelCall>& calls = trail.calls ? *trail.calls : none;
    for (size_t k = calls.size() + 1; k-- > 0;) {
        const int where = k == calls.size() ? machine.pc : calls[k].site;
        const DebugInfo::Method* method = map.methodat(where);
        if (!method) continue;
        bool seen = false;
        for (const Activation& a : out) seen = seen || DebugInfo::samemethod(*a.method, *method);
        if (!seen) out.push_back({method, where});
    }
}

// The static fields of the map's classes as the locals panel lists them
// after the live locals: for each class that has any, by id, a heading (a
// variable of no type, named by the class) and then its fields, live
// everywhere.
void staticvariables(const DebugInfo& map, std::vector<DebugInfo::Local>& out) {
    out.clear();
    for (const DebugInfo::ClassLayout& c : map.classes) {
        if (c.statics.empty()) continue;
        out.push_back({std::string(heap::classname(c)), "", -1, {0, IMAGESIZE - 1}});
        for (const DebugInfo::Field& f : c.statics) out.push_back({f.name, f.type, f.offset, {0, IMAGESIZE - 1}});
    }
}

// The roots of the heap: the references in the live locals of the active
// methods, innermost first, then those in the static fields (`statics`).
void heaproots(const DebugInfo& map, const JVM& machine, const PanelTrail& trail,
               const std::vector<DebugInfo::Local>& statics, std::vector<HeapRoot>& roots) {
    thread_local std::vector<Activation> active;
    thread_local std::vector<const DebugInfo::Local*> live;
    activemethods(map, machine, trail, active);
    roots.clear();
    for (const Activation& a : active) {
        shownlocals(map, a.method, a.where, live);
        for (const DebugInfo::Local* local : live) {
            if (!heap::isreference(local->type) || local->address < 0 || local->address + 4 > IMAGESIZE) continue;
            roots.push_back({local->type, static_cast<int32_t>(bigendian(machine.loadedfile + local->address, 4))});
        }
    }
    for (const DebugInfo::Local& field : statics)
        if (heap::isreference(field.type) && field.address >= 0 && field.address + 4 <= IMAGESIZE)
            roots.push_back({field.type, static_cast<int32_t>(bigendian(machine.loadedfile + field.address, 4))});
}

// The objects, by address, one a row: "@160 int[4] {88, 92, 79, 95}"; those
// the last step wrote highlighted; those beyond the rows counted.
void heappanel(TextScreen& screen, const PanelBox& box, const JVM& machine, const std::vector<HeapObject>& objects,
               const WrittenBytes& written, PanelMade& made) {
    title(screen, box, "Heap: what the locals reach", made);
    const uint8_t* image = machine.loadedfile;
    int y = box.y + 1;
    const int last = box.y + box.h - 1;
    if (objects.empty() && box.h > 1) {
        Row row(box.w);
        row.put("(no objects)", panel::QUIET);
        row.write(screen, box, y++);
    }
    for (size_t i = 0; i < objects.size() && y <= last; ++i) {
        Row row(box.w);
        if (y == last && i + 1 < objects.size()) {
            row.put("and " + number(static_cast<long long>(objects.size() - i)) + " more", panel::QUIET);
            row.write(screen, box, y++);
            break;
        }
        const HeapObject& o = objects[i];
        const bool wrote = written.any(LOCALBASE + o.ref, std::max(4, o.bytes));
        const uint8_t attr = wrote ? extended::HIGHLIGHT : panel::TEXT;
        char ref[16];
        row.put(ref, static_cast<int>(referencetext(ref, o.ref) - ref), wrote ? extended::HIGHLIGHT : panel::CURRENT);
        row.put(' ', attr);
        putwords(row, objecttypename(o), panel::QUIET, o.cls ? 24 : 16);  // a class's name may be longer
        row.put(' ', attr);
        putcontents(row, image, o, attr);
        row.write(screen, box, y++);
    }
    blankbody(screen, box, y - box.y, made);
}

}  // namespace

std::string javatypename(const std::string& descriptor) {
    size_t dims = 0;
    while (dims < descriptor.size() && descriptor[dims] == '[') ++dims;
    std::string base;
    const std::string rest = descriptor.substr(dims);
    if (rest.size() == 1) {
        switch (rest[0]) {
            case 'I': base = "int"; break;
            case 'J': base = "long"; break;
            case 'F': base = "float"; break;
            case 'D': base = "double"; break;
            case 'Z': base = "boolean"; break;
            case 'C': base = "char"; break;
            case 'B': base = "byte"; break;
            case 'S': base = "short"; break;
            default: base = rest; break;
        }
    } else if (rest.size() > 2 && rest[0] == 'L' && rest.back() == ';') {
        base = rest.substr(1, rest.size() - 2);
        const size_t slash = base.rfind('/');
        if (slash != std::string::npos) base = base.substr(slash + 1);
    } else {
        base = rest;
    }
    for (size_t i = 0; i < dims; ++i) base += "[]";
    return base;
}

namespace {

// `room` rows shared out among n panels that want want[i] each: each gets
// what it wants as far as an equal share of what is left goes, again and
// again while rows are left and some want more; what nobody wants goes to
// panel `rest` (the last of a column: its blank rows at the bottom, where
// what it lists grows into them).
void sharerows(int room, const int* want, int* got, int n, int rest) {
    int left = room;
    for (int i = 0; i < n; ++i) got[i] = 0;
    while (left > 0) {
        int hungry = 0;
        for (int i = 0; i < n; ++i) hungry += got[i] < want[i];
        if (hungry == 0) break;
        const int each = std::max(1, left / hungry);
        for (int i = 0; i < n && left > 0; ++i) {
            const int g = std::min({each, want[i] - got[i], left});
            if (g <= 0) continue;
            got[i] += g;
            left -= g;
        }
    }
    got[rest] += left;
}

// A need rounded up to whole blocks of four rows, at least a title and two
// rows: a panel whose content grows by a row or two keeps its box.
int blocks(int need) { return std::max(3, (need + 3) / 4 * 4); }

}  // namespace

PanelLayout panellayout(int cols, int rows, const PanelNeeds* needs) {
    PanelLayout l;
    const bool right = cols >= panel::MINCOLS, below = rows >= panel::MINROWS;
    const int rw = cols - panel::RIGHT + 1;  // the columns beside the frame
    const int bh = rows - panel::BELOW + 1;  // the rows below it
    if (right && below && needs) {
        // Beside the frame the source, the locals and the heap, a blank row
        // between them; below it the calls over the output, the whole width
        // of the frame.
        const int want[3] = {std::max(3, needs->source), blocks(needs->locals), blocks(needs->heap)};
        int got[3];
        sharerows(rows - 2, want, got, 3, 2);
        l.source = {panel::RIGHT, 1, rw, got[0]};
        l.locals = {panel::RIGHT, got[0] + 2, rw, got[1]};
        l.heap = {panel::RIGHT, got[0] + got[1] + 3, rw, got[2]};
        const int wantbelow[2] = {blocks(needs->calls), std::max(3, needs->output)};
        int gotbelow[2];
        sharerows(bh - 1, wantbelow, gotbelow, 2, 1);
        l.calls = {1, panel::BELOW, TextScreen::COLS, gotbelow[0]};
        l.output = {1, panel::BELOW + gotbelow[0] + 1, TextScreen::COLS, gotbelow[1]};
    } else if (right && below) {
        const int top = rows / 2;
        l.source = {panel::RIGHT, 1, rw, top};
        l.locals = {panel::RIGHT, top + 2, rw, rows - top - 1};
        l.calls = {1, panel::BELOW, 39, bh};
        l.output = {42, panel::BELOW, 39, bh};
    } else if (right) {
        // Four panels one above the other, a blank row between them.
        const int room = rows - 3;
        const int source = room * 2 / 5, rest = room - source;
        const int locals = rest - 2 * (rest / 3), calls = rest / 3;
        l.source = {panel::RIGHT, 1, rw, source};
        l.locals = {panel::RIGHT, source + 2, rw, locals};
        l.calls = {panel::RIGHT, source + locals + 3, rw, calls};
        l.output = {panel::RIGHT, source + locals + calls + 4, rw, rest / 3};
    } else if (below) {
        // Two columns of two panels.
        const int left = (cols - 1) / 2, second = left + 2;
        const int bottom = (bh - 1) / 2, top = bh - 1 - bottom;
        l.source = {1, panel::BELOW, left, top};
        l.calls = {1, panel::BELOW + top + 1, left, bottom};
        l.locals = {second, panel::BELOW, cols - second + 1, top};
        l.output = {second, panel::BELOW + top + 1, cols - second + 1, bottom};
    }
    return l;
}

namespace {

// What a panel is made from, as bytes: the first `length` bytes of `b`.
// A key is made on every draw, a few bytes at a time, so `b` only ever
// grows and an added value of a fixed size is one inline copy (resizing the
// vector for each value had been a tenth of a step's drawing).
struct KeyBytes {
    std::vector<uint8_t>& b;
    size_t& length;
    KeyBytes(std::vector<uint8_t>& into, size_t& made) : b(into), length(made) { length = 0; }
    template <class T>
    void add(const T& v) {
        add(reinterpret_cast<const uint8_t*>(&v), sizeof v);
    }
    void add(const uint8_t* p, size_t n) {
        if (length + n > b.size()) b.resize(std::max(2 * b.size(), length + n + 256));
        if (n) std::memcpy(b.data() + length, p, n);
        length += n;
    }
};

}  // namespace

bool Panels::heapstands(const JVM& machine, bool afterstep, const PanelTrail& trail, const std::vector<HeapRoot>& roots,
                        const Written* written, int writes) const {
    if (!walked || !afterstep || !trail.stepknown || trail.step != walkedstep + 1 || walkedhighlight ||
        machine.last.fault || roots.size() != walkedroots.size())
        return false;
    for (size_t i = 0; i < roots.size(); ++i)
        if (roots[i].value != walkedroots[i].value || roots[i].type.data() != walkedroots[i].type.data()) return false;
    for (int i = 0; i < writes; ++i) {
        const int at = written[i].address - LOCALBASE;
        if (at >= 0 && at < static_cast<int>(covered.size()) && covered[static_cast<size_t>(at)]) return false;
    }
    return true;
}

void Panels::forget() {
    walked = false;
    needsmap = nullptr;
    staticsmap = nullptr;
    localsrows.valid = false;
    for (bool& d : drawn) d = false;
    window = PanelWindow{};
    localrows.clear();
    for (PanelMade& m : made) m = PanelMade{};
}

bool Panels::unchanged(int panel) {
    std::vector<uint8_t>& from = drawnfrom[panel];
    // (An empty key has no bytes to compare: memcmp must not see its null data.)
    if (drawn[panel] && from.size() == makinglength &&
        (makinglength == 0 || std::memcmp(from.data(), making.data(), makinglength) == 0))
        return true;
    from.assign(making.data(), making.data() + makinglength);
    drawn[panel] = true;
    return false;
}

void Panels::draw(const JVM& machine, bool afterstep, const SourceInfo* source, const PanelTrail& trail,
                  TextScreen& screen) {
    if (!panel::shown(screen) || !machine.loadedfile) return;
    if (drawnon != &screen || drawnblanked != screen.blanked || drawncols != screen.cols ||
        drawnrows != screen.rows) {
        forget();
        drawnon = &screen;
        drawnblanked = screen.blanked;
        drawncols = screen.cols;
        drawnrows = screen.rows;
        drawnlayout = PanelLayout{};  // the outer cells are blank: nothing to take off
    }
    const DebugInfo* map = source ? source->map : nullptr;
    const int pc = machine.pc;
    const uint8_t* image = machine.loadedfile;
    const WrittenBytes written(machine, afterstep);
    // With a map: the locals shown, the objects of the heap, and from them
    // and the rest how many rows each panel needs, which the layout shares
    // the rows out by.
    thread_local std::vector<const DebugInfo::Local*> shown;
    thread_local std::vector<HeapRoot> roots;
    shown.clear();
    size_t live = 0;  // the live locals among them, before the static fields
    bool heapasitwas = false;
    PanelLayout l;
    if (map) {
        const DebugInfo::Line* line = map->lineat(pc);
        const std::vector<std::string>* text = sourcetext(source, line);
        if (staticsmap != map) {
            staticvariables(*map, statics);
            staticsmap = map;
            localsrows.valid = false;  // its rows may point at the fields as they were
        }
        shownlocals(*map, map->methodat(pc), pc, shown);
        live = shown.size();
        for (const DebugInfo::Local& field : statics) shown.push_back(&field);
        if (needsmap != map) {
            // Which the map has: a program without references has no heap.
            const auto isref = [](const DebugInfo::Local& local) { return heap::isreference(local.type); };
            maprefs = std::any_of(map->locals.begin(), map->locals.end(), isref) ||
                      std::any_of(statics.begin(), statics.end(), isref);
        }
        if (maprefs) heaproots(*map, machine, trail, statics, roots);
        else roots.clear();
        heapasitwas = heapstands(machine, afterstep, trail, roots, written.list, written.count);
        if (!heapasitwas) {
            // The bytes the objects cover, marked afresh: the last walk's
            // taken off first.
            covered.resize(static_cast<size_t>(IMAGESIZE - LOCALBASE));
            for (const HeapObject& o : objects)
                std::memset(covered.data() + o.ref, 0, static_cast<size_t>(std::max(4, o.bytes)));
            heapwalk(image, map, roots.data(), roots.size(), objects);
            walkedroots = roots;
            walkedhighlight = false;
            for (const HeapObject& o : objects) {
                std::memset(covered.data() + o.ref, 1, static_cast<size_t>(std::max(4, o.bytes)));
                walkedhighlight = walkedhighlight || written.any(LOCALBASE + o.ref, std::max(4, o.bytes));
            }
        }
        walked = true;
        walkedstep = trail.step;
        PanelNeeds needs;
        needs.source = text ? static_cast<int>(text->size()) + 1 : screen.rows;
        // The locals by the variables of the method that has the most,
        // live or not, so that the boxes stay while the program runs (a
        // box that moves is made again whole).
        if (map != needsmap) {
            needsmap = map;
            needslocals = 0;
            thread_local std::vector<int> addresses;
            for (const DebugInfo::Method& method : map->methods) {
                addresses.clear();
                for (const DebugInfo::Local& local : map->locals)
                    if (method.locals && method.locals->holds(local.address) &&
                        std::find(addresses.begin(), addresses.end(), local.address) == addresses.end())
                        addresses.push_back(local.address);
                needslocals = std::max(needslocals, static_cast<int>(addresses.size()));
            }
        }
        needs.locals = std::max(needslocals, static_cast<int>(live)) + static_cast<int>(statics.size()) + 1;
        needs.heap = static_cast<int>(objects.size()) + 1;
        needs.calls = static_cast<int>(std::min<size_t>(trail.calls ? trail.calls->size() : 0, TextScreen::MAXROWS)) + 2;
        // The output's lines, counted again only when it grew.
        if (trail.output.size() != needsoutputsize || trail.output.data() != needsoutput) {
            needsoutputsize = trail.output.size();
            needsoutput = trail.output.data();
            const std::string_view lines = lastlines(trail.output, screen.rows);
            needsoutputlines = static_cast<int>(std::count(lines.begin(), lines.end(), '\n')) + 1;
        }
        needs.output = needsoutputlines + 1;
        l = needs == drawnneeds && drawnlayout.source.h > 0 ? drawnlayout : panellayout(screen.cols, screen.rows, &needs);
        drawnneeds = needs;
    } else {
        objects.clear();
        walked = false;
        l = panellayout(screen.cols, screen.rows);
    }
    if (l != drawnlayout) {
        // The boxes moved: the old ones are taken off and every panel is
        // made afresh in its new place.
        for (const PanelBox* box : {&drawnlayout.source, &drawnlayout.locals, &drawnlayout.calls, &drawnlayout.output,
                                    &drawnlayout.heap}) {
            const Row blank(box->w);
            for (int y = box->y; y < box->y + box->h; ++y) blank.write(screen, *box, y);
        }
        forget();
        drawnlayout = l;
    }
    // The source: its line and window, or the instructions and their bytes.
    if (l.source.h > 0) {
        KeyBytes key(making, makinglength);
        const DebugInfo::Line* line = map ? map->lineat(pc) : nullptr;
        const std::vector<std::string>* text = sourcetext(source, line);
        key.add(line);
        if (text) {
            const int drawnfirst = drawn[0] ? window.first : 0, drawnfile = window.file;
            const int first = placelines(*line, static_cast<int>(text->size()), l.source.h - 1, window);
            key.add(first);
            key.add(line->line);
            const bool same = drawn[0] && window.marked > 0 && drawnfirst == first && drawnfile == line->file;
            window.markedpc = -1;
            if (!unchanged(0)) {
                sourcelines(screen, l.source, *map, *line, *text, first, same ? window.marked : 0, made[0]);
                window.marked = line->line;
            }
        } else {
            window.file = -1;
            window.marked = 0;
            if (!drawn[0]) window.markedpc = -1;
            if (pc >= 0 && pc < IMAGESIZE) placeinstructions(machine, l.source.h - 1, window);
            key.add(static_cast<int>(window.addresses.size()));
            for (size_t k = 0; k < window.addresses.size(); ++k) {
                key.add(window.addresses[k]);
                key.add(static_cast<bool>(window.wides[k]));  // the value: a const vector<bool> element may be a proxy
            }
            // The bytes each instruction's text may read (its first 16): the
            // instructions follow one another, so these are the bytes from
            // the first to 16 past the last start.
            if (!window.addresses.empty()) {
                const int from = window.addresses.front();
                const int to = std::min(IMAGESIZE, window.addresses.back() + 16);
                key.add(image + from, static_cast<size_t>(to - from));
            }
            // The rows as they stand, but for pc (the key's last bytes)?
            const bool samerows = drawn[0] && window.markedpc >= 0 && drawnfrom[0].size() == makinglength + sizeof pc &&
                                  std::memcmp(drawnfrom[0].data(), making.data(), makinglength) == 0 &&
                                  window.texts.size() == window.addresses.size();
            key.add(pc);
            if (!unchanged(0)) {
                const std::string name =
                    line && line->file >= 0 && static_cast<size_t>(line->file) < map->files.size()
                        ? "Code of " + map->files[static_cast<size_t>(line->file)] + ":" + number(line->line)
                        : "Code";
                disassembly(screen, l.source, machine, name, window, samerows ? window.markedpc : -1, made[0]);
                window.markedpc = pc;
            }
        }
    }
    // The locals: which are shown, whether live, their bytes and whether written.
    {
        KeyBytes key(making, makinglength);
        if (!map) {
            const int bytes = std::min(POOLBASE - LOCALBASE, (l.locals.h - 1) * memoryrowbytes(l.locals));
            key.add(image + LOCALBASE, static_cast<size_t>(std::max(0, bytes)));
            for (int i = 0; i < written.count; ++i)
                if (written.list[i].address >= LOCALBASE && written.list[i].address < POOLBASE)
                    key.add(written.list[i].address);
        } else {
            const DebugInfo::Method* method = map->methodat(pc);
            key.add(method);
            for (const DebugInfo::Local* local : shown) {
                const int size = localsize(local->type);
                key.add(local);
                key.add(written.any(local->address, size));
                for (int i = 0; i < size; ++i) key.add(static_cast<int16_t>(machine.peek(local->address + i)));
            }
            // A reference's value shows the object it leads to: its bytes
            // too, so that the locals are made again when it changes.
            for (const DebugInfo::Local* local : shown) {
                if (!heap::isreference(local->type) || local->address < 0 || local->address + 4 > IMAGESIZE) continue;
                const int32_t ref = static_cast<int32_t>(bigendian(image + local->address, 4));
                if (!heap::isobject(ref)) continue;
                const HeapObject described = describeobject(image, ref, local->type, map);
                const HeapObject& o = heap::asfound(described, &objects);
                key.add(o.kind);
                key.add(o.type.data());
                key.add(image + LOCALBASE + ref, static_cast<size_t>(o.bytes));
            }
        }
        if (l.locals.h > 0 && !unchanged(1)) localspanel(screen, l.locals, machine, source, shown, live, &objects, written, localrows, localsrows,
                        made[1]);
    }
    // The calls, and where the innermost is.
    {
        KeyBytes key(making, makinglength);
        static const std::vector<PanelCall> none;
        const std::vector<PanelCall>& calls = trail.calls ? *trail.calls : none;
        key.add(calls.size());
        key.add(reinterpret_cast<const uint8_t*>(calls.data()), calls.size() * sizeof(PanelCall));
        key.add(trail.droppedcalls);
        // The same calls as the panel shows: its title stands (a step within
        // a routine changes only where the innermost call is).
        const bool samecalls = drawn[2] && drawnfrom[2].size() >= makinglength &&
                               std::memcmp(drawnfrom[2].data(), making.data(), makinglength) == 0;
        const DebugInfo::Line* line = map ? map->lineat(pc) : nullptr;
        const DebugInfo::Added* added = map ? map->addedat(pc) : nullptr;
        key.add(map ? map->methodat(pc) : nullptr);
        key.add(line);
        key.add(added);
        if (!line && !added) key.add(pc);
        if (l.calls.h > 0 && !unchanged(2)) callspanel(screen, l.calls, machine, source, trail, made[2], samecalls);
    }
    // The output: how much of it there is.
    {
        KeyBytes key(making, makinglength);
        key.add(trail.output.size());
        key.add(trail.outputcut);
        if (l.output.h > 0 && !unchanged(3)) outputpanel(screen, l.output, trail, made[3]);
    }
    // The heap: each object's place, type and bytes, and whether written
    // (nothing to ask when the heap stands as the panel shows it).
    if (l.heap.h > 0 && !(heapasitwas && drawn[4])) {
        KeyBytes key(making, makinglength);
        for (const HeapObject& o : objects) {
            key.add(o.ref);
            key.add(o.type.data());
            key.add(o.cls);
            key.add(written.any(LOCALBASE + o.ref, std::max(4, o.bytes)));
            key.add(image + LOCALBASE + o.ref, static_cast<size_t>(o.bytes));
        }
        if (!unchanged(4)) heappanel(screen, l.heap, machine, objects, written, made[4]);
    }
}
