// The narration's template filler; see narrationfields.h.
#include "narrationfields.h"

#include "narrationforms.h"

namespace narrator {

namespace {

const char* const fieldnames[FIELDS] = {
    "", "mnemonic", "standardname", "opcode", "at", "pc", "value1", "value2", "result", "moved",
    "expression", "relation", "index", "addresses", "array", "bytes", "dropped", "count", "constant",
    "before", "target", "outcome", "untaken", "lowbyte", "choice", "copied", "destination", "widened",
    "needed", "found", "asint", "asfloat", "printed",
};

// The field named by the n characters at name, or none.
Field namedfield(const char* name, size_t n) {
    for (int i = 1; i < FIELDS; ++i)
        if (std::strlen(fieldnames[i]) == n && std::memcmp(fieldnames[i], name, n) == 0) return static_cast<Field>(i);
    return Field::none;
}

// The field whose name in braces starts at s (at its '{'), or none; sets
// end past the closing brace.
Field fieldat(const char* s, const char*& end) {
    if (*s != '{') return Field::none;
    const char* close = std::strchr(s, '}');
    if (!close) return Field::none;
    const Field field = namedfield(s + 1, static_cast<size_t>(close - s - 1));
    if (field != Field::none) end = close + 1;
    return field;
}

}  // namespace

const char* fieldname(Field field) { return fieldnames[static_cast<int>(field)]; }

Sentence::Sentence(const char* sentence) {
    const char* run = sentence;
    for (const char* s = sentence;; ++s) {
        const char* after = s;
        const Field field = fieldat(s, after);
        if (field == Field::none && *s) continue;
        add(run, static_cast<int>(s - run), field);
        if (field == Field::none) break;
        run = after;
        s = after - 1;
    }
}

void Sentence::add(const char* text, int length, Field field) {
    // Runs are short; a longer one is split.
    while (length > 255 && count < MAXPIECES) {
        piece[count++] = Piece{text, 255, Field::none};
        text += 255, length -= 255, literal += 255;
    }
    if (count == MAXPIECES || (length == 0 && field == Field::none)) return;
    piece[count++] = Piece{text, static_cast<uint8_t>(length), field};
    literal += length;
    if (field != Field::none) uses |= uint64_t{1} << static_cast<unsigned>(field);
}

namespace {

// Every template, taken apart once and found again by its address.
constexpr size_t SLOTS = 256;
size_t slot(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 3) * 0x9E3779B1u % SLOTS; }

}  // namespace

const Sentence& compiled(const char* sentence) {
    static const struct Table {
        const char* key[SLOTS] = {};
        Sentence value[SLOTS];
        void add(const char* p) {
            size_t i = slot(p);
            while (key[i] && key[i] != p) i = (i + 1) % SLOTS;
            key[i] = p;
            value[i] = Sentence(p);
        }
        Table() {
            int count = 0;
            const char* const* templates = alltemplates(count);
            for (int i = 0; i < count; ++i) add(templates[i]);
        }
    } table;
    for (size_t i = slot(sentence); table.key[i]; i = (i + 1) % SLOTS)
        if (table.key[i] == sentence) return table.value[i];
    // Every template is in the table; one that is not is taken apart here.
    thread_local Sentence other;
    other = Sentence(sentence);
    return other;
}

}  // namespace narrator
