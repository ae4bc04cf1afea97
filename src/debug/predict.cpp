// Predict mode (Q, --predict): before each Enter's step the debugger asks
// the question that step answers, takes the answer on the status row, lets
// the key loop take the step and then says whether the answer was right,
// from what the step really did.
//
// Questions by the instruction's family (narrationforms.h): a push or an
// arithmetic, the value on top of the stack after it; a store or IINC, the
// new value of the local (by the map's name when it has one); a conditional
// branch, whether it jumps; a JSR, the method (or label) it enters; a print,
// what it prints (a long or a double at its second print, which prints the
// whole value; its first asks nothing). Other instructions ask nothing, and
// with a map neither does the code the translation added (its routines, its
// start-up code, its checks) nor code outside the program's lines: a
// learner cannot know what that does.
//
// An answer is read as a value of the question's type and compared with the
// bytes the step left, never as text: a float or double is the same value
// bit for bit (so -0.0 is not 0.0) or both are NaN, a char may be A, 'A' or
// 65, a long may end in L. The true answer is shown as the narration shows
// the value (a char printed as 'A', a char variable as 'A' (65)). Each step
// is scored once, by its first answer: going back and answering it again
// says Right or Wrong but changes no score.
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "debugger.h"
#include "disasm.h"
#include "floattext.h"
#include "javanumber.h"
#include "narrationforms.h"
#include "narrationvalues.h"
#include "opcodes.h"
#include "screen.h"

namespace {

using narrator::Family;

// The bytes of a value, big-endian, as a number of `size` bytes.
uint64_t bigendian(const uint8_t* bytes, int size) {
    uint64_t v = 0;
    for (int i = 0; i < size; ++i) v = v << 8 | bytes[i];
    return v;
}

int64_t signextend(uint64_t v, int size) {
    if (size >= 8) return static_cast<int64_t>(v);
    const int shift = 64 - 8 * size;
    return static_cast<int64_t>(v << shift) >> shift;
}

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

std::string trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' '), last = text.find_last_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, last - first + 1);
}

// A whole number as typed: an optional sign, decimal digits or 0x and hex
// digits; or a character in single quotes ('A', its code). False otherwise.
bool typedinteger(const std::string& text, int64_t& value) {
    if (text.size() >= 3 && text.front() == '\'' && text.back() == '\'') {
        // One character of UTF-8 between the quotes.
        const std::string inner = text.substr(1, text.size() - 2);
        const unsigned char c0 = static_cast<unsigned char>(inner[0]);
        const size_t length = c0 < 0x80 ? 1 : c0 >> 5 == 6 ? 2 : c0 >> 4 == 14 ? 3 : 0;
        if (length == 0 || inner.size() != length) return false;
        uint32_t code = length == 1 ? c0 : length == 2 ? c0 & 0x1F : c0 & 0x0F;
        for (size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(inner[i]) & 0xC0) != 0x80) return false;
            code = code << 6 | (static_cast<unsigned char>(inner[i]) & 0x3F);
        }
        value = code;
        return true;
    }
    size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    int base = 10;
    if (text.size() > i + 2 && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i >= text.size() || text.size() - i > 20) return false;
    uint64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99;
        if (digit >= base) return false;
        if (v > (UINT64_MAX - static_cast<uint64_t>(digit)) / static_cast<uint64_t>(base)) return false;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(digit);
    }
    if (v > static_cast<uint64_t>(INT64_MAX) + negative) return false;
    value = negative ? static_cast<int64_t>(0 - v) : static_cast<int64_t>(v);
    return true;
}

// A char as typed: its code as a whole number, the character in single
// quotes, or the character alone (one of UTF-8, not a digit: a digit alone
// is a code).
bool typedchar(const std::string& text, int64_t& value) {
    if (typedinteger(text, value)) return true;
    return typedinteger("'" + text + "'", value);
}

// A floating value as typed: what from_chars reads (digits, an exponent),
// "NaN", "Infinity" with a sign, and Java's f or d at the end.
template <class Float>
bool typedfloat(std::string text, Float& value) {
    if (!text.empty() && std::strchr(sizeof(Float) == 4 ? "fF" : "dD", text.back())) text.pop_back();
    const std::string word = lower(text);
    if (word == "nan") {
        value = std::numeric_limits<Float>::quiet_NaN();
        return true;
    }
    if (word == "infinity" || word == "+infinity" || word == "-infinity") {
        value = word[0] == '-' ? -std::numeric_limits<Float>::infinity() : std::numeric_limits<Float>::infinity();
        return true;
    }
    if (text.empty() || text.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
    const FloatRead read = readfloat(text.data(), text.data() + text.size(), value);
    return read.ec == std::errc() && read.ptr == text.data() + text.size();
}

template <class Float, class Bits>
bool samefloat(Float typed, Bits truth) {
    Float real;
    std::memcpy(&real, &truth, sizeof real);
    if (real != real) return typed != typed;
    Bits bits;
    std::memcpy(&bits, &typed, sizeof bits);
    return bits == truth;
}

}  // namespace

bool predictedvalue(char type, const std::string& answer, const uint8_t* bytes) {
    const std::string typed = trimmed(answer);
    const int size = narrator::typesize(type == 'Z' ? 'i' : type);
    const uint64_t raw = bigendian(bytes, size);
    int64_t whole = 0;
    switch (type) {
        case 'Z': {
            const std::string word = lower(typed);
            if (word != "true" && word != "false") return false;
            return (word == "true") == ((raw & 1) != 0);
        }
        case 'f': {
            float f;
            return typedfloat(typed, f) && samefloat(f, static_cast<uint32_t>(raw));
        }
        case 'd': {
            double d;
            return typedfloat(typed, d) && samefloat(d, raw);
        }
        case 'l': {
            std::string digits = typed;
            if (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l')) digits.pop_back();
            return typedinteger(digits, whole) && whole == static_cast<int64_t>(raw);
        }
        case 'I': {  // raw bytes: an int, or a float
            float f;
            if (typedinteger(typed, whole)) return whole == signextend(raw, 4);
            return typedfloat(typed, f) && samefloat(f, static_cast<uint32_t>(raw));
        }
        case 'L': {  // raw bytes: a long, or a double
            double d;
            std::string digits = typed;
            if (!digits.empty() && (digits.back() == 'L' || digits.back() == 'l')) digits.pop_back();
            if (typedinteger(digits, whole)) return whole == static_cast<int64_t>(raw);
            return typedfloat(typed, d) && samefloat(d, raw);
        }
        case 'a':
            if (lower(typed) == "null") return raw == 0;
            return typedinteger(typed, whole) && whole == static_cast<int64_t>(raw);
        case 'c':  // a char of 2 bytes
            return typedchar(typed, whole) && whole == static_cast<int64_t>(raw);
        case 'C':  // an int that a char variable holds
            return typedchar(typed, whole) && whole == signextend(raw, 4);
        case 'r':
            return typedinteger(typed, whole) && whole == static_cast<int64_t>(raw);
        default:  // i, s, b, h: signed numbers of their size
            return typedinteger(typed, whole) && whole == signextend(raw, size);
    }
}

std::string predictedtext(char type, const uint8_t* bytes) {
    const int size = narrator::typesize(type == 'Z' ? 'i' : type);
    const uint64_t raw = bigendian(bytes, size);
    switch (type) {
        case 'Z': return raw & 1 ? "true" : "false";
        case 'f': {
            float f;
            const uint32_t bits = static_cast<uint32_t>(raw);
            std::memcpy(&f, &bits, 4);
            return javafloattext(f);
        }
        case 'd': {
            double d;
            std::memcpy(&d, &raw, 8);
            return javadoubletext(d);
        }
        case 'l': return std::to_string(static_cast<int64_t>(raw)) + "L";
        case 'L': return std::to_string(static_cast<int64_t>(raw)) + "L";
        case 'a': return raw == 0 ? "null" : std::to_string(raw);
        case 'c': {  // as the narration names a char: 'A', or its code
            char text[32];
            char* end = narrator::plainvalue(text, 'c', bytes, false);
            return std::string(text, end).substr(std::strlen("char "));
        }
        case 'C': {  // as the narration shows a char variable: 'A' (65), U+00E9 (233)
            char text[32];
            return std::string(text, narrator::charvalue(text, bytes));
        }
        case 'r': return std::to_string(raw);
        default: return std::to_string(signextend(raw, size));
    }
}

// The variable of the map at `address` whose code holds the instruction at
// `pc` or the one after it (at `next`), as the narration names it; null
// without a map or without one live there (the narration says "local N").
const DebugInfo::Local* Debugger::maplocal(int address, int pc, int next) const {
    if (!debuginfo) return nullptr;
    for (const DebugInfo::Local& local : debuginfo->locals)
        if (local.address == address && (local.live.holds(pc) || local.live.holds(next))) return &local;
    return nullptr;
}

// The question the instruction at pc answers, or false when it asks none.
bool Debugger::askquestion(Question& q) const {
    const JVM& jvm = *machine;
    if (jvm.pc < 0 || jvm.pc >= IMAGESIZE) return false;
    const Instruction in = decodeinstruction(jvm.loadedfile, jvm.pc, jvm.wide != 0);
    if (!in.complete) return false;
    const narrator::Resolved& r = narrator::resolved(in.opcode);
    const OpcodeInfo& info = opcodes[in.opcode];
    if (!info.implemented || !info.report) return false;
    // With a map, only the program's own code asks: code of a line (when
    // the map gives lines at all) that the translation did not add.
    if (debuginfo && ((!debuginfo->lines.empty() && !debuginfo->lineat(jvm.pc)) || debuginfo->addedat(jvm.pc)))
        return false;
    const std::string mnemonic = info.report;
    q = Question{};
    q.step = machinehistory.now + 1;
    q.target = in.count > 0 ? in.operands[0] : 0;
    switch (r.form->family) {
        case Family::nullconst: case Family::constant: case Family::bipush: case Family::sipush:
        case Family::pool: case Family::load: case Family::loadfixed: case Family::arrayload:
        case Family::arithmetic: case Family::shift: case Family::negate: case Family::signflip:
        case Family::convert: case Family::compare: {
            q.kind = Question::value;
            q.type = r.form->family == Family::convert || r.form->family == Family::compare ? r.to : r.type;
            // An int loaded from a char variable is that char, as the
            // narration tells it.
            if ((r.form->family == Family::load || r.form->family == Family::loadfixed) && q.type == 'i') {
                const bool fixed = r.form->family == Family::loadfixed;
                const int index = fixed ? info.name[std::strlen(info.name) - 1] - '0' : q.target;
                const DebugInfo::Local* local = maplocal(LOCALBASE + index, jvm.pc, jvm.pc + in.length);
                if (local && local->type == "C") q.type = 'C';
            }
            q.text = mnemonic + ": what is on top of the stack after it?";
            return true;
        }
        case Family::store: case Family::storefixed: case Family::iinc: {
            const bool fixed = r.form->family == Family::storefixed;
            const int index = fixed ? info.name[std::strlen(info.name) - 1] - '0' : q.target;
            q.kind = Question::local;
            q.type = r.form->family == Family::iinc ? 'i' : r.type;
            q.target = LOCALBASE + index;
            std::string name = "local " + std::to_string(index);
            if (const DebugInfo::Local* local = maplocal(q.target, jvm.pc, jvm.pc + in.length)) {
                name = local->name;
                if (q.type == 'i' && local->type == "C") q.type = 'C';
            }
            if (q.target + narrator::typesize(q.type) > IMAGESIZE) return false;
            q.text = mnemonic + ": what is the new value of " + name + "?";
            return true;
        }
        case Family::iftest: case Family::ifcompare: case Family::ifnull:
            q.kind = Question::branch;
            q.text = mnemonic + ": does it jump? (y/n)";
            return true;
        case Family::jsr: {
            q.kind = Question::call;
            const DebugInfo::Method* method = debuginfo ? debuginfo->methodat(q.target) : nullptr;
            if (method && method->entry == q.target) {
                q.names = {method->name, method->classname + "." + method->name};
                q.text = mnemonic + ": which method does it enter?";
                return true;
            }
            // A call of the translation's own routine: where it is, the
            // program does not say.
            if (debuginfo && debuginfo->addedat(q.target)) return false;
            if (debuginfo)
                for (const DebugInfo::Label& label : debuginfo->labels)
                    if (label.address == q.target) q.names.push_back(label.name);
            q.names.push_back(std::to_string(q.target));
            q.text = mnemonic + (q.names.size() > 1 ? ": which label does it enter?" : ": where does it jump to?");
            return true;
        }
        case Family::print: {
            q.kind = Question::print;
            q.type = 'I';
            if (const DebugInfo::PrintSite* site = debuginfo ? debuginfo->printat(jvm.pc) : nullptr) {
                switch (site->type) {
                    case 'I': q.type = 'i'; break;
                    case 'F': q.type = 'f'; break;
                    case 'C': q.type = 'c'; break;
                    case 'Z': q.type = 'Z'; break;
                    case 'J': case 'D': {
                        // The second half prints the whole value, made of the
                        // bytes the first half's print showed: the step just
                        // before this one, when it ran at the first half's
                        // site of the same type (as the narration has it).
                        const StepRecord& before = jvm.last;
                        const DebugInfo::PrintSite* high =
                            before.printed && before.pcafter == jvm.pc ? debuginfo->printat(before.address) : nullptr;
                        if (site->half != DebugInfo::Half::low || !high || high->type != site->type ||
                            high->half != DebugInfo::Half::high)
                            return false;
                        q.type = site->type == 'J' ? 'l' : 'd';
                        std::memcpy(q.high, before.shown, 4);
                        break;
                    }
                    default: return false;
                }
            }
            q.text = mnemonic + ": what does it print?";
            return true;
        }
        default:
            return false;
    }
}

// After the step: Right or Wrong, with what the step did; the step's score
// is kept unless it has one already.
std::string Debugger::judgequestion(const Question& q, const JVM& jvm, const StepRecord& record) {
    if (record.fault) return "No answer: the step faulted";
    bool right = false;
    std::string truth;
    const std::string typed = trimmed(q.answer);
    switch (q.kind) {
        case Question::value: {
            const int size = narrator::typesize(q.type);
            // What is on top after the step: pushed, or changed in place
            // (FNEG flips a bit of the value that stays).
            if (record.spafter < 0 || record.spafter + size > IMAGESIZE) return "No answer: the stack is empty";
            const uint8_t* top = jvm.loadedfile + record.spafter;
            right = predictedvalue(q.type, typed, top);
            truth = predictedtext(q.type, top);
            break;
        }
        case Question::local:
            right = predictedvalue(q.type, typed, jvm.loadedfile + q.target);
            truth = predictedtext(q.type, jvm.loadedfile + q.target);
            break;
        case Question::branch: {
            const bool jumped = record.pcafter == q.target && record.pcafter != record.pcbefore + 3;
            const std::string word = lower(typed);
            right = jumped ? word == "y" || word == "yes" : word == "n" || word == "no";
            truth = jumped ? "it jumps" : "it does not jump";
            break;
        }
        case Question::call:
            for (const std::string& name : q.names) right = right || typed == name;
            truth = q.names.front();
            break;
        case Question::print: {
            if (!record.printed) return "";
            // What was printed: a char is the low half of the four bytes, a
            // long or a double the first half's bytes, then these.
            uint8_t shown[8];
            std::memcpy(shown, q.high, 4);
            std::memcpy(shown + 4, record.shown, 4);
            const uint8_t* value = q.type == 'c' ? shown + 6 : q.type == 'l' || q.type == 'd' ? shown : shown + 4;
            right = predictedvalue(q.type, typed, value);
            // A long prints without its L.
            truth = q.type == 'l' ? std::to_string(static_cast<int64_t>(bigendian(value, 8))) : predictedtext(q.type, value);
            break;
        }
    }
    const char verdict = q.skipped ? 's' : right ? 'r' : 'w';
    predictions.emplace(q.step, verdict);
    if (q.skipped) return "Skipped: " + truth;
    if (right) return "Right: " + truth;
    return "Wrong: " + truth + ", not " + (typed.empty() ? std::string("nothing") : fitstatus(typed, 20));
}

std::string Debugger::predictscore() const {
    uint64_t right = 0, skipped = 0;
    for (const auto& [step, verdict] : predictions) {
        right += verdict == 'r';
        skipped += verdict == 's';
    }
    return std::to_string(right) + " of " + std::to_string(predictions.size()) + " right, " +
           std::to_string(skipped) + " skipped";
}

std::vector<uint64_t> Debugger::missedsteps() const {
    std::vector<uint64_t> missed;
    for (const auto& [step, verdict] : predictions)
        if (verdict == 'w') missed.push_back(step);
    return missed;
}

// Enter in predict mode: the question, then the key loop's own step.
Task<bool> Debugger::enterkey() {
    pendingquestion.reset();
    if (!predict || !machine || screenshowsfault) co_return false;
    Question q;
    if (!askquestion(q)) co_return false;
    const Entry entry = co_await answerprompt(q.text, q.answer);
    q.skipped = entry != Entry::typed;
    pendingquestion = std::move(q);
    co_return false;
}

void Debugger::togglepredict() {
    predict = !predict;
    pendingquestion.reset();
    statusmessage = predict ? "Predict mode on: Enter asks first" : "Predict mode off";
    drawoverlay();
}
