// Narration of the last step; see narrate.h.
//
// The narration is made in four parts, each in a file of its own:
//   - narrationforms: the sentence of each family of instructions, in a full
//     and a brief form, and the form that narrates each opcode;
//   - narrationfills: what each family puts into its sentence's fields;
//   - narrationvalues: the words for a value of each type;
//   - narrationfields: the named fields of one attempt, and a template
//     written with them.
// Here a step's sentence is chosen and written: the full sentence is tried
// with full values, then with short values (six digits for floating
// values), then the brief one; what is still too long is cut at a blank and
// ends in "...". So a narration never passes NARRATIONMAX.
#include "narrate.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "format.h"
#include "narrationfields.h"
#include "narrationfills.h"
#include "narrationforms.h"
#include "opcodes.h"
#include "valuetext.h"

using namespace narrator;

namespace {

// Whether all n characters are printable ASCII; eight are looked at at once.
bool printable(const char* text, int n) {
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, text + i, 8);
        if (unprintablebytes(w)) return false;
    }
    for (; i < n; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 32 || c >= 127) return false;
    }
    return true;
}

[[gnu::always_inline]] inline bool emptyrecord(const StepRecord& r) {
    return !r.fault && r.address == 0 && r.pcbefore == 0 && r.pcafter == 0 && r.spbefore == 0 &&
           r.spafter == 0 && r.pushcount == 0 && r.popcount == 0;
}

// Cuts a line at the last blank that leaves room for "...".
[[gnu::always_inline]] inline int cut(char* line, int length) {
    if (length <= NARRATIONMAX) return length;
    int end = NARRATIONMAX - 3;
    while (end > NARRATIONMAX / 2 && line[end] != ' ') --end;
    if (line[end] != ' ') end = NARRATIONMAX - 3;
    while (end > 0 && (line[end - 1] == ' ' || line[end - 1] == ',' || line[end - 1] == ':')) --end;
    std::memcpy(line + end, "...", 4);
    return end + 3;
}

// The sentence of a print site: one short field, which always fits.
int printsite(const Step& step, const DebugInfo& map, const DebugInfo::PrintSite& site, const PrintSeen* earlier,
              char* out) {
    Fields fields;
    fields.settext(Field::mnemonic, step.info.report, step.resolution.reportlength);
    const Sentence& sentence = compiled(printsitefields(step, fields, map, site, earlier));
    char line[EXPANDROOM];
    expand(sentence, fields, line);
    const int length = cut(line, measure(sentence, fields));
    for (int i = 0; i < length; ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        out[i] = c >= 32 && c < 127 ? static_cast<char>(c) : '?';
    }
    out[length] = 0;
    return length;
}

// The narration with the map's names, as the view and the trace both write
// it: a local variable live at the step's address for "local N (A..", a
// method's name for a JSR to its entry, and a note on code the translation
// added; each only where the line still fits.
int namednarration(const JVM& machine, const DebugInfo& map, char* line, int n) {
    const StepRecord& r = machine.last;
    if (r.fault || n == 0) return n;
    size_t length = static_cast<size_t>(n);
    const std::string_view text(line, length);
    const size_t at = text.find("local ");
    if (at != std::string_view::npos && at + 6 < length && line[at + 6] >= '0' && line[at + 6] <= '9') {
        const size_t open = text.find(" (", at);
        if (open != std::string_view::npos) {
            const DebugInfo::Local* local = steplocal(map, std::atoi(line + open + 2), r);
            const size_t named = local ? at + local->name.size() + (length - open) : 0;
            if (local && named <= static_cast<size_t>(NARRATIONMAX)) {
                std::memmove(line + at + local->name.size(), line + open, length - open);
                std::memcpy(line + at, local->name.data(), local->name.size());
                length = named;
            }
        }
    }
    auto append = [&](std::string_view a, std::string_view b = {}) {
        if (length + a.size() + b.size() > static_cast<size_t>(NARRATIONMAX)) return;
        std::memcpy(line + length, a.data(), a.size());
        if (!b.empty()) std::memcpy(line + length + a.size(), b.data(), b.size());
        length += a.size() + b.size();
    };
    if (r.opcode == OP_JSR || r.opcode == 0xC9) {  // JSR, JSR_W
        const DebugInfo::Method* method = map.methodat(r.pcafter);
        if (method && method->entry == r.pcafter) append(": called ", method->name);
    }
    if (map.addedat(r.address)) append(" (translation's own code)");
    line[length] = 0;
    return static_cast<int>(length);
}

// The sentence of a step; with a map, the values of the locals it types as
// chars read as characters.
int narratestep(const JVM& machine, const Written* written, int writes, char* out, const DebugInfo* map);

}  // namespace

const char* narrationfamily(uint8_t opcode) { return familyname(resolved(opcode).form->family); }

int narrate(const JVM& machine, char* out) { return narrate(machine, out, nullptr); }

int narrate(const JVM& machine, char* out, const DebugInfo* map, const PrintSeen* earlier) {
    Written written[JVM::JOURNALSIZE];
    int writes = machine.written(written, JVM::JOURNALSIZE);
    if (writes > JVM::JOURNALSIZE) writes = JVM::JOURNALSIZE;
    return narrate(machine, written, writes, out, map, earlier);
}

int narrate(const JVM& machine, const Written* written, int writes, char* out, const DebugInfo* map,
            const PrintSeen* earlier) {
    // A print site of the map: only a print that ran, or the NOP of a bare
    // println, reads as the program's print.
    const StepRecord& record = machine.last;
    if (map && machine.loadedfile && !emptyrecord(record) && !record.fault) {
        const Family family = resolved(record.opcode).form->family;
        const DebugInfo::PrintSite* site =
            family == Family::print || family == Family::nop ? map->printat(record.address) : nullptr;
        if (site && (family == Family::print ? record.printed && site->type != 'V' : site->type == 'V')) {
            out[0] = 0;
            return printsite(Step(machine, written, writes), *map, *site, earlier, out);
        }
    }
    if (!map) return narratestep(machine, written, writes, out, nullptr);
    return namednarration(machine, *map, out, narratestep(machine, written, writes, out, map));
}

int narrate(const JVM& machine, const Written* written, int writes, char* out) {
    return narratestep(machine, written, writes, out, nullptr);
}

namespace {

int narratestep(const JVM& machine, const Written* written, int writes, char* out, const DebugInfo* map) {
    out[0] = 0;
    if (!machine.loadedfile || emptyrecord(machine.last)) return 0;
    const Step step(machine, written, writes, map);
    const StepRecord& record = machine.last;
    const Form* form = step.resolution.form;
    const bool fetchfault = record.fault && record.fault->kind == Fault::pcoutside && (record.address < 0 || record.address >= IMAGESIZE);
    if (!record.fault && form->family == Family::wide && record.wideafter == 0) form = &illegalwide;
    if (!record.fault && form->family == Family::jump && record.pcafter == record.address) form = &halt;

    char line[EXPANDROOM];
    // Three attempts: the full sentence with full values, the full sentence
    // with short values, the brief sentence. The last two have the same
    // fields, and when no value is written shorter all three do: then the
    // fields are made once and only the sentence changes.
    Fields fields;
    const Sentence* sentence = nullptr;
    int length = 0;
    auto fill = [&](bool brief) {
        if (fetchfault) fields.settext(Field::mnemonic, "", 0);
        else fields.settext(Field::mnemonic, step.info.report, step.resolution.reportlength);
        fields.settext(Field::standardname, step.info.name ? step.info.name : "", step.resolution.namelength);
        if (record.fault) return faultfields(step, fields, brief);
        stepfields(step, fields, brief);
        return form->sentence;
    };
    auto choose = [&](const char* text) {
        sentence = &compiled(text);
        // Only the fields this sentence shows.
        if (sentence->usesfield(Field::opcode) && !fields.has(Field::opcode)) {
            fields.done(Field::opcode, hexbyte(put(fields.begin(), "0x"), record.opcode));
        }
        if (sentence->usesfield(Field::at) && !fields.has(Field::at)) fields.number(Field::at, record.address);
        if (sentence->usesfield(Field::pc) && !fields.has(Field::pc)) fields.number(Field::pc, record.pcafter);
        // The length is known from the fields: a sentence that is too long
        // is not written, and the next, shorter one is tried.
        length = measure(*sentence, fields);
        return length <= NARRATIONMAX;
    };
    if (!choose(fill(false))) {
        bool fits = false;
        if (fields.briefable) {
            fields.clear();
            fits = choose(fill(true));
        }
        if (!fits) choose(record.fault ? faultbrief : form->brief);
    }
    expand(*sentence, fields, line);
    length = cut(line, length);
    // Only printable ASCII goes out: row 22 and the trace show it as it is.
    if (printable(line, length)) {
        copyshort(out, line, static_cast<size_t>(length));
    } else {
        for (int i = 0; i < length; ++i) {
            const unsigned char c = static_cast<unsigned char>(line[i]);
            out[i] = c >= 32 && c < 127 ? static_cast<char>(c) : '?';
        }
    }
    out[length] = 0;
    return length;
}

}  // namespace
