// Calc (javacalc.h): statements of arithmetic compiled into the machine's
// instructions as they are read, in one pass: an expression's code is its
// operands' code, then its operator's, so a recursive descent emits it in
// order. The machine's own rules shape the code: shifts take a one-byte
// count (i2b), the single-value branches test only an int's low byte (so an
// int is compared with the two-value compares), iushr and lushr are
// arithmetic (so the text has no >>>).
#include "javacalc.h"

#include "floattext.h"
#include <cctype>
#include <cstdlib>

namespace javatranslation {

namespace {

int size(char type) { return type == 'I' ? 4 : 8; }

std::string prefix(char type) { return type == 'I' ? "i" : type == 'J' ? "l" : "d"; }

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

Calc::Calc(Translator& t, const Routine& routine, int locals, std::map<std::string, Callee> calls)
    : t(t), routine(routine), locals(locals), next(locals + 4), calls(std::move(calls)) {}

void Calc::wrong(const std::string& why) const {
    t.fail(std::string("internal error: routine ") + routine.name + ": " + why + " in \"" + text + "\"");
}

void Calc::emit(const std::string& name, const std::string& operand) {
    t.emit(name, operand, note);
    note.clear();
}

void Calc::emitlocal(const std::string& name, int offset) {
    t.emitlocal(name, offset, note);
    note.clear();
}

void Calc::push(char type) {
    stack.push_back(type);
    depth += size(type);
    most = std::max(most, depth);
}

char Calc::pop() {
    if (stack.empty()) wrong("no value");
    char type = stack.back();
    stack.pop_back();
    depth -= size(type);
    return type;
}

std::string Calc::label(const std::string& name) const { return std::string(routine.label) + "_" + name; }

void Calc::arguments(const std::string& names) {
    t.emitlocal("astore", locals, "the return address");
    std::vector<std::pair<std::string, char>> args;
    size_t from = 0;
    while (from < names.size()) {
        size_t end = names.find(' ', from);
        if (end == std::string::npos) end = names.size();
        std::string a = names.substr(from, end - from);
        if (!a.empty()) args.push_back({a.substr(0, a.size() - 1), a.back()});
        from = end + 1;
    }
    for (auto it = args.rbegin(); it != args.rend(); ++it) {
        vars[it->first] = {next, it->second};
        t.emitlocal(it->second == 'I' ? "istore" : it->second == 'J' ? "lstore" : "dstore", next, it->first);
        next += size(it->second);
    }
}

int Calc::variable(const std::string& name, char type) {
    auto it = vars.emplace(name, Var{next, type}).first;
    next += size(type);
    return it->second.offset;
}

void Calc::run(const std::string& program) {
    size_t from = 0;
    while (from <= program.size()) {
        size_t end = program.find_first_of(";\n", from);
        if (end == std::string::npos) end = program.size();
        std::string s = trim(program.substr(from, end - from));
        if (!s.empty() && s.rfind("//", 0) != 0) statement(s);
        from = end + 1;
    }
}

void Calc::finish() {
    t.placelabel(label("end"));
    t.emitlocal("aload", locals, "");
    t.emit("ret");
    if (next > locals + routine.localbytes)
        t.fail(std::string("internal error: routine ") + routine.name + " takes " + std::to_string(next - locals) +
               " bytes of variables");
    if (most + 4 > routine.stackbytes)
        t.fail(std::string("internal error: routine ") + routine.name + " pushes " + std::to_string(most + 4) +
               " bytes");
}

// ---- reading the text

std::string Calc::peek() {
    size_t keep = at;
    std::string w = word();
    at = keep;
    return w;
}

std::string Calc::word() {
    while (at < text.size() && text[at] == ' ') ++at;
    if (at >= text.size()) return "";
    size_t start = at;
    char c = text[at];
    if (std::isalpha(uint8_t(c)) || c == '_') {
        while (at < text.size() && (std::isalnum(uint8_t(text[at])) || text[at] == '_')) ++at;
    } else if (std::isdigit(uint8_t(c)) || c == '.') {
        bool hexa = text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0;
        if (hexa) at += 2;
        while (at < text.size()) {
            char d = text[at];
            char e = char(std::tolower(uint8_t(d)));
            if (std::isxdigit(uint8_t(d)) && !(hexa ? false : e == 'e')) ++at;
            else if (d == '.') ++at;
            else if ((hexa ? e == 'p' : e == 'e') && at + 1 < text.size()) {
                ++at;
                if (text[at] == '-' || text[at] == '+') ++at;
                hexa = false;  // the exponent's digits are decimal
            } else break;
        }
        if (at < text.size() && text[at] == 'L') ++at;
    } else {
        static const char* twos[] = {"<<", ">>", "<=", ">=", "==", "!="};
        at += 1;
        for (const char* two : twos)
            if (text.compare(start, 2, two) == 0) at = start + 2;
    }
    return text.substr(start, at - start);
}

bool Calc::take(const std::string& token) {
    if (peek() != token) return false;
    word();
    return true;
}

void Calc::expect(const std::string& token) {
    if (!take(token)) wrong("\"" + token + "\" expected");
}

// ---- statements

void Calc::statement(const std::string& s) {
    text = s;
    note = s;
    at = 0;
    stack.clear();
    depth = 0;
    if (take("if")) {
        expect("(");
        char a = expression();
        std::string cmp = word();
        char b = expression();
        expect(")");
        expect("goto");
        if (a != b) wrong("a compare of two types");
        std::string target = label(word());
        pop();
        pop();
        const char* jump = cmp == "<" ? "lt" : cmp == "<=" ? "le" : cmp == ">" ? "gt" : cmp == ">=" ? "ge"
                         : cmp == "==" ? "eq" : cmp == "!=" ? "ne" : nullptr;
        if (!jump) wrong("no compare " + cmp);
        if (a == 'I') {
            emit(std::string("if_icmp") + jump, target);
        } else {
            // NaN makes < and <= false with dcmpg's 1, > >= == false with dcmpl's -1
            emit(a == 'J' ? "lcmp" : (cmp == "<" || cmp == "<=") ? "dcmpg" : "dcmpl");
            emit(std::string("if") + jump, target);
        }
    } else if (take("goto")) {
        emit("goto", label(word()));
    } else if (take("return")) {
        char type = expression();
        emit("goto", label("end"));
        most = std::max(most, size(type) + 4);
    } else {
        std::string name = word();
        if (take(":")) {
            t.placelabel(label(name));
            note.clear();
        } else {
            expect("=");
            char type = expression();
            pop();
            auto it = vars.find(name);
            if (it == vars.end()) {
                it = vars.emplace(name, Var{next, type}).first;
                next += size(type);
            }
            if (it->second.type != type) wrong(name + " given another type");
            emitlocal(prefix(type) == "i" ? "istore" : prefix(type) == "l" ? "lstore" : "dstore", it->second.offset);
        }
    }
    if (at < text.size() && peek() != "") wrong("more after the statement");
}

// Binary operators by level, loosest first, as C binds them.
char Calc::expression(int level) {
    static const std::vector<std::vector<std::string>> levels = {
        {"|"}, {"^"}, {"&"}, {"<<", ">>"}, {"+", "-"}, {"*", "/", "%"}};
    if (level == int(levels.size())) return unary();
    char left = expression(level + 1);
    for (;;) {
        std::string op = peek();
        const std::vector<std::string>& ops = levels[size_t(level)];
        if (std::find(ops.begin(), ops.end(), op) == ops.end()) return left;
        word();
        char right = expression(level + 1);
        bool shift = op == "<<" || op == ">>";
        if (shift ? right != 'I' || left == 'D' : right != left) wrong("operands of " + op + " of two types");
        if (left == 'D' && (op == "&" || op == "|" || op == "^")) wrong("a double's " + op);
        if (shift) emit("i2b");
        pop();
        pop();
        static const std::map<std::string, std::string> names = {{"|", "or"},  {"^", "xor"}, {"&", "and"},
                                                                 {"<<", "shl"}, {">>", "shr"}, {"+", "add"},
                                                                 {"-", "sub"}, {"*", "mul"}, {"/", "div"},
                                                                 {"%", "rem"}};
        emit(prefix(left) + names.at(op));
        // an integer division by zero stops here as Java's ArithmeticException
        if (left != 'D' && (op == "/" || op == "%")) t.lastline().divides = true;
        push(left);
    }
}

char Calc::unary() {
    if (take("-")) {
        std::string n = peek();
        if (!n.empty() && (std::isdigit(uint8_t(n[0])) || n[0] == '.')) {
            word();
            literal("-" + n);
            return stack.back();
        }
        char type = unary();
        emit(prefix(type) + "neg");
        return type;
    }
    return primary();
}

char Calc::primary() {
    std::string w = word();
    if (w.empty()) wrong("a value expected");
    if (w == "(") {
        char type = expression();
        expect(")");
        return type;
    }
    if (std::isdigit(uint8_t(w[0])) || w[0] == '.') {
        literal(w);
        return stack.back();
    }
    if (peek() == "(") return call(w);
    auto it = vars.find(w);
    if (it == vars.end()) wrong("no variable " + w);
    char type = it->second.type;
    emitlocal(type == 'I' ? "iload" : type == 'J' ? "lload" : "dload", it->second.offset);
    push(type);
    return type;
}

void Calc::literal(const std::string& s) {
    bool negative = s[0] == '-';
    std::string digits = negative ? s.substr(1) : s;
    bool hexa = digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0;
    bool isdouble = digits.find('.') != std::string::npos || digits.find(hexa ? 'p' : 'e') != std::string::npos ||
                    (!hexa && digits.find('E') != std::string::npos);
    if (isdouble) {
        double d = std::strtod(s.c_str(), nullptr);
        uint64_t bits = bitcast<uint64_t>(d);
        if (bits == 0) emit("dconst_0");
        else if (d == 1.0) emit("dconst_1");
        else {
            t.emitconstant(bits, 8, doubletext(d), note);
            note.clear();
        }
        push('D');
        return;
    }
    bool islong = digits.back() == 'L';
    if (islong) digits.pop_back();
    uint64_t v = std::strtoull(digits.c_str(), nullptr, 0);
    if (negative) v = 0 - v;
    if (islong) {
        if (v <= 1) emit(v ? "lconst_1" : "lconst_0");
        else {
            t.emitconstant(v, 8, hex(v, 16), note);
            note.clear();
        }
        push('J');
    } else {
        t.pushint(int32_t(uint32_t(v)), note);
        note.clear();
        push('I');
    }
}

char Calc::call(const std::string& name) {
    expect("(");
    if (name == "withhi") {
        // (bits(d) & 0xFFFFFFFF) | (long) i << 32: d masked before i is
        // pushed, so that nothing on the stack moves
        if (expression() != 'D') wrong("withhi() of other arguments");
        t.emitconstant(0xFFFFFFFFull, 8, hex(0xFFFFFFFFull, 16), note);
        note.clear();
        push('J');
        emit("land");
        pop();
        expect(",");
        if (expression() != 'I') wrong("withhi() of other arguments");
        emit("i2l");
        t.pushint(32, "");
        push('I');
        emit("i2b");
        emit("lshl");
        emit("lor");
        pop();
        pop();
        expect(")");
        return 'D';
    }
    std::vector<char> args;
    if (!take(")")) {
        do args.push_back(expression());
        while (take(","));
        expect(")");
    }
    auto one = [&](const char* want) {
        if (args.size() != 1 || (want && std::string(want).find(args[0]) == std::string::npos))
            wrong(name + "() of other arguments");
        return args[0];
    };
    auto retype = [&](char type) {
        pop();
        push(type);
        return type;
    };
    if (name == "bits") return one("D"), retype('J');
    if (name == "dbl") return one("J"), retype('D');
    if (name == "hi" || name == "lo") {
        one("D");
        if (name == "hi") {
            t.pushint(32, note);
            note.clear();
            emit("i2b");
            emit("lshr");
        }
        emit("l2i");
        return retype('I');
    }
    if (name == "clearlo") {
        one("D");
        t.emitconstant(0xFFFFFFFF00000000ull, 8, hex(0xFFFFFFFF00000000ull, 16), note);
        note.clear();
        push('J');
        emit("land");
        pop();
        return 'D';
    }
    if (name == "int") {
        char from = one("JD");
        emit(from == 'J' ? "l2i" : "d2i");
        return retype('I');
    }
    if (name == "long") {
        char from = one("ID");
        emit(from == 'I' ? "i2l" : "d2l");
        return retype('J');
    }
    if (name == "double") {
        char from = one("IJ");
        emit(from == 'I' ? "i2d" : "l2d");
        return retype('D');
    }
    auto it = calls.find(name);
    if (it == calls.end()) wrong("no function " + name);
    const Callee& c = it->second;
    if (std::string(args.begin(), args.end()) != c.arguments) wrong(name + "() of other arguments");
    most = std::max(most, depth + c.routine->stackbytes);
    t.callroutine(*c.routine, note.empty() ? "" : note + ": the translation's routine " + c.routine->name);
    note.clear();
    for (size_t i = 0; i < args.size(); ++i) pop();
    push(c.result);
    return c.result;
}

}  // namespace javatranslation
