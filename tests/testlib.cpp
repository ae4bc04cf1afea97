#include "testlib.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "dump.h"
#include "mapfile.h"
#include "session.h"

// Local 4 goes from 7 to 8 and is printed. The halt loop jumps to itself, so further steps stay
// there and never run on into the routine below it.
const char* const countprogram = R"(
        sipush 7
        istore 4
        iinc 4 1
        iload 4
        invokeinterface
        jsr twice
halt:   goto halt
twice:  astore 20
        aload 20
        ret
)";

Rig::Rig() {
    // The screen goes in before the machine exists, so anything drawn from its construction on
    // lands on this model. The destructor undoes this in reverse.
    console::install(&screen, nullptr);
    machine = new JVM();
}

Rig::~Rig() {
    delete machine;
    console::install(nullptr, nullptr);
}

void Rig::poke(int address, const Bytes& bytes) {
    for (size_t i = 0; i < bytes.size(); ++i) machine->loadedfile[address + i] = bytes[i];
}

void Rig::push(const Bytes& bytes) {
    // The stack grows downwards, so sp drops by the whole size first and the bytes are then laid
    // upwards from it. With sp at 15000, four bytes go to 14996..14999, and a big-endian value has
    // its high byte on top.
    machine->sp = static_cast<int16_t>(machine->sp - bytes.size());
    poke(machine->sp, bytes);
}

Bytes Rig::stack() const {
    return Bytes(machine->loadedfile + machine->sp, machine->loadedfile + IMAGESIZE);
}

Bytes Rig::memory(int address, int count) const {
    return Bytes(machine->loadedfile + address, machine->loadedfile + address + count);
}

void Rig::step() { machine->step(); }

std::string Rig::row(int y) const { return screenrow(screen, y); }

std::string Rig::text(int x, int y, int length) const {
    std::string out;
    // Columns count from 1, and a length that reaches past column 80 is cut there.
    for (int i = 0; i < length && x + i <= 80; ++i) pututf8(out, cp437(screen.charat(x + i, y)));
    return out;
}

Session::Session(const std::string& path, const std::string& keys) {
    static char buffer[PATHSIZE];
    // The static buffer starts all zero and its last byte is never written, so the path always
    // ends in a zero; strncpy also clears what a longer earlier path left. A path of PATHSIZE
    // characters or more is cut.
    std::strncpy(buffer, path.c_str(), PATHSIZE - 1);
    console::install(&screen, scriptedkeys(parsekeys(keys)));
    Run run;
    status = runsession(buffer, run);
    loadfailure = run.loadfailure;
    console::install(nullptr, nullptr);
}

std::string Session::text(int x, int y, int length) const {
    std::string out;
    for (int i = 0; i < length && x + i <= TextScreen::COLS; ++i) pututf8(out, cp437(screen.charat(x + i, y)));
    return out;
}

bool Session::blank() const {
    for (int i = 0; i < TextScreen::CELLS; ++i)
        if (screen.ch[i] != ' ' || screen.attr[i] != 7) return false;
    return true;
}

Bytes hex(const std::string& text) {
    Bytes out;
    // The first digit of a pair waits here, and -1 means none is waiting. Characters that are not
    // hex digits are skipped, even inside a pair.
    int nibble = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9') v = c - '0';
        else if (c >= 'a' && c <= 'f') v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') v = c - 'A' + 10;
        else continue;
        if (nibble < 0) nibble = v;
        else {
            out.push_back(static_cast<uint8_t>(nibble * 16 + v));
            nibble = -1;
        }
    }
    if (nibble >= 0) throw std::invalid_argument("odd number of hex digits: " + text);
    return out;
}

std::string hexof(const Bytes& bytes) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

Bytes be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }
Bytes be64(uint64_t v) {
    Bytes out;
    for (int i = 7; i >= 0; --i) out.push_back(uint8_t(v >> (8 * i)));
    return out;
}
Bytes befloat(float f) {
    // The bits are copied, not converted: 1.0f becomes 3F 80 00 00.
    uint32_t u;
    std::memcpy(&u, &f, 4);
    return be32(u);
}
Bytes bedouble(double d) {
    uint64_t u;
    std::memcpy(&u, &d, 8);
    return be64(u);
}

namespace {
std::string readall(int fd) {
    std::string out;
    char buffer[65536];
    // Both end of file and a read error end the loop, so a file that could not be opened reads as
    // empty.
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
    return out;
}
}  // namespace

Outcome runcommand(const std::string& program, const std::vector<std::string>& args,
               const std::string& input) {
    // The process id keeps test programs running side by side apart. Within one process the calls
    // share this name, so they must run one after another.
    std::string dir = std::filesystem::temp_directory_path() / ("jvmstep-run-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::string inpath = dir + "/in", outpath = dir + "/out", errpath = dir + "/err";
    {
        // The temporary stream closes at the end of this statement, so the whole input is on disk
        // before the child opens it. Files rather than pipes let the child write any amount
        // without waiting for a reader.
        std::ofstream(inpath, std::ios::binary) << input;
    }
    pid_t pid = fork();
    // The child must never return into the tests: if execv fails, _exit ends it with 127 without
    // running the exit handlers or flushing the buffers it inherited.
    if (pid == 0) {
        int in = ::open(inpath.c_str(), O_RDONLY);
        int out = ::open(outpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        int err = ::open(errpath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        // execv finds the end of the arguments by this null pointer.
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    Outcome run;
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A death by signal is reported as shells do it: signal 11 gives 139.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    int fd = ::open(outpath.c_str(), O_RDONLY);
    run.out = readall(fd);
    ::close(fd);
    fd = ::open(errpath.c_str(), O_RDONLY);
    run.err = readall(fd);
    ::close(fd);
    std::filesystem::remove_all(dir);
    return run;
}

Outcome runjvmstep(const std::vector<std::string>& args, const std::string& input) {
    return runcommand(JVMSTEP_BINARY, args, input);
}

TempDir::TempDir() {
    // mkdtemp writes the chosen name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/jvmstep-test-XXXXXX";
    char* made = ::mkdtemp(pattern);
    if (!made) throw std::runtime_error("mkdtemp failed");
    path = made;
}

TempDir::~TempDir() {
    std::error_code ec;
    // A test may have taken away its own rights to the directory, which would stop the removal.
    // The error code forms keep the destructor from throwing.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all, ec);
    std::filesystem::remove_all(path, ec);
}

std::string TempDir::file(const std::string& name, const Bytes& content) const {
    std::string full = path + "/" + name;
    std::ofstream(full, std::ios::binary).write(reinterpret_cast<const char*>(content.data()),
                                                static_cast<std::streamsize>(content.size()));
    return full;
}

std::string TempDir::image(const Bytes& code, int size) const {
    Bytes content(static_cast<size_t>(size), 0);
    for (size_t i = 0; i < code.size() && i < content.size(); ++i) content[i] = code[i];
    // The counter is shared by all TempDirs, so each call gets a new file name and earlier images
    // stay as they were.
    static int counter = 0;
    return file("image" + std::to_string(counter++) + ".img", content);
}

namespace {
// A small reader for the one JSON shape the program writes.
struct Reader {
    const std::string& s;
    size_t i = 0;
    void ws() { while (i < s.size() && (s[i] == ' ' || s[i] == '\n')) ++i; }
    // Leading blanks are passed over even when the character does not match, but the character
    // itself is only consumed on a match.
    bool eat(char c) { ws(); if (i < s.size() && s[i] == c) { ++i; return true; } return false; }
    bool string(std::string& out) {
        if (!eat('"')) return false;
        out.clear();
        while (i < s.size() && s[i] != '"') {
            if (s[i] == '\\') {
                ++i;
                if (i >= s.size()) return false;
                if (s[i] == 'u') {
                    out += static_cast<char>(std::stoi(s.substr(i + 1, 4), nullptr, 16));
                    i += 5;
                    continue;
                }
            }
            out += s[i++];
        }
        return eat('"');
    }
    bool number(int& out) {
        ws();
        size_t start = i;
        if (i < s.size() && s[i] == '-') ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        if (i == start) return false;
        out = std::stoi(s.substr(start, i - start));
        return true;
    }
    bool key(const char* name) {
        std::string k;
        // The next key must be exactly this one, which makes the order of the keys in the dump
        // fixed.
        return string(k) && k == name && eat(':');
    }
};
}  // namespace

// Reads text, attr, cursor and cursor_visible in that order, and each array needs at least one
// element. On false the fields may be partly filled.
bool Screen::parse(const std::string& json) {
    Reader r{json};
    text.clear();
    attr.clear();
    if (!r.eat('{') || !r.key("text") || !r.eat('[')) return false;
    do {
        std::string row;
        if (!r.string(row)) return false;
        text.push_back(row);
    } while (r.eat(','));
    if (!r.eat(']') || !r.eat(',') || !r.key("attr") || !r.eat('[')) return false;
    do {
        if (!r.eat('[')) return false;
        std::vector<int> row;
        do {
            int v;
            if (!r.number(v)) return false;
            row.push_back(v);
        } while (r.eat(','));
        if (!r.eat(']')) return false;
        attr.push_back(row);
    } while (r.eat(','));
    if (!r.eat(']') || !r.eat(',') || !r.key("cursor") || !r.eat('[') || !r.number(cursorx) ||
        !r.eat(',') || !r.number(cursory) || !r.eat(']') || !r.eat(',') || !r.key("cursor_visible"))
        return false;
    r.ws();
    if (json.compare(r.i, 4, "true") == 0) cursorvisible = true, r.i += 4;
    else if (json.compare(r.i, 5, "false") == 0) cursorvisible = false, r.i += 5;
    else return false;
    return r.eat('}') && text.size() == 25 && attr.size() == 25;
}

std::string Screen::at(int x, int y, int length) const {
    const std::string& row = text.at(static_cast<size_t>(y - 1));
    // walk code points
    size_t i = 0;
    int column = 1;
    // The lead byte gives the length of a character: a box-drawing character starting with E2
    // takes three bytes but one column. A start beyond the end of the row gives an empty string.
    auto next = [&](size_t p) {
        unsigned char c = static_cast<unsigned char>(row[p]);
        return p + (c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4);
    };
    while (column < x && i < row.size()) i = next(i), ++column;
    size_t start = i;
    for (int n = 0; n < length && i < row.size(); ++n) i = next(i);
    return row.substr(start, i - start);
}

std::string readmapbeside(const JVM& machine, void*, std::optional<DebugInfo>& map) {
    // The map is checked against the image as it is in memory now, and its result replaces
    // whatever the caller's map held.
    LoadedMap loaded = loadmap(mapnamefor(machine.loadedpath), false, machine.loadedfile, IMAGESIZE);
    map = std::move(loaded.info);
    return loaded.warning;
}

const std::string JDKJAVAC = "/usr/bin/javac";
const std::string JDKJAVA = "/usr/bin/java";

bool jdkinstalled() { return std::filesystem::exists(JDKJAVAC) && std::filesystem::exists(JDKJAVA); }

void DebugSession::run(const std::string& path, const std::string& keys, const std::function<void()>& installed) {
    static char buffer[PATHSIZE];
    std::strncpy(buffer, path.c_str(), PATHSIZE - 1);
    console::install(&screen, scriptedkeys(parsekeys(keys)));
    if (installed) installed();
    Run run;
    run.hooks = debugger.hooks();
    runsession(buffer, run);
    console::install(nullptr, nullptr);
}

std::string DebugSession::at(int x, int y, int n) const {
    std::string out;
    for (int i = 0; i < n && x + i <= screen.cols; ++i) pututf8(out, cellchar(screen.shownch(x + i, y)));
    return out;
}

std::string DebugSession::trimmed(int x, int y, int n) const {
    std::string text = at(x, y, n);
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string refusalshape(const std::string& error, const std::string& javaline) {
    std::vector<std::string> lines;
    for (size_t at = 0; at <= error.size();) {
        size_t end = error.find('\n', at);
        if (end == std::string::npos) end = error.size();
        lines.push_back(error.substr(at, end - at));
        at = end + 1;
    }
    const std::string pointer = "jvmstep-asm --supported lists what translates";
    const std::string ending = " not supported";
    const std::string& first = lines[0];
    if (first.size() < ending.size() || first.compare(first.size() - ending.size(), ending.size(), ending) != 0)
        return "the first line does not end \"not supported\": " + error;
    if (first.find("supported are") != std::string::npos) return "the first line holds the list: " + error;
    size_t next = 1;
    if (!javaline.empty() && (lines.size() <= next || lines[next++] != "    " + javaline))
        return "no Java line after the first: " + error;
    if (lines.size() <= next || lines[next] != pointer) return "no line that points to --supported: " + error;
    return "";
}
