// --output (output.h): the program's text from its print steps, and the run
// that makes it. The run steps the loaded machine in a loop of its own with
// no hook and no drawing; only a step that printed (the step record says so)
// or one at a bare println's site does more than the step.
#include "output.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include "format.h"
#include "programinput.h"
#include "javanumber.h"
#include "mapfile.h"
#include "session.h"

namespace {

uint32_t be32(const uint8_t* b) {
    return static_cast<uint32_t>(b[0]) << 24 | static_cast<uint32_t>(b[1]) << 16 |
           static_cast<uint32_t>(b[2]) << 8 | b[3];
}

void appendutf8(std::string& out, uint32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | c >> 18);
        out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string hexline(const uint8_t* shown) {
    std::string line;
    for (int i = 0; i < 4; ++i) {
        if (i) line += ' ';
        line += hexdigits[shown[i] >> 4];
        line += hexdigits[shown[i] & 15];
    }
    line += '\n';
    return line;
}

}  // namespace

void ProgramText::text(std::string& out, const std::string& piece) {
    if (surrogate >= 0) {
        out += '?';
        surrogate = -1;
    }
    out += piece;
}

void ProgramText::character(std::string& out, unsigned unit) {
    if (unit >= 0xD800 && unit <= 0xDBFF) {
        if (surrogate >= 0) out += '?';
        surrogate = static_cast<int>(unit);
    } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
        if (surrogate >= 0) {
            appendutf8(out, 0x10000 + ((static_cast<uint32_t>(surrogate) - 0xD800) << 10) + (unit - 0xDC00));
            surrogate = -1;
        } else {
            out += '?';
        }
    } else {
        std::string piece;
        appendutf8(piece, unit);
        text(out, piece);
    }
}

void ProgramText::step(int address, bool printed, const uint8_t* shown, std::string& out) {
    const DebugInfo::PrintSite* site = map ? map->printat(address) : nullptr;
    if (!site) {
        if (printed) text(out, hexline(shown));
        return;
    }
    if (site->type != 'V') {
        if (!printed) return;  // the map names a print where none ran
        const uint32_t value = be32(shown);
        switch (site->type) {
            case 'I': text(out, std::to_string(static_cast<int32_t>(value))); break;
            case 'Z': text(out, value & 1 ? "true" : "false"); break;
            case 'C': character(out, value & 0xFFFF); break;
            case 'F': {
                float f;
                std::memcpy(&f, &value, 4);
                text(out, javafloattext(f));
                break;
            }
            default: {  // 'J' and 'D': the high half waits for the low one
                if (site->half == DebugInfo::Half::high) {
                    std::memcpy(high, shown, 4);
                    return;
                }
                const uint64_t whole = static_cast<uint64_t>(be32(high)) << 32 | value;
                std::memset(high, 0, 4);
                if (site->type == 'J') {
                    text(out, std::to_string(static_cast<int64_t>(whole)));
                } else {
                    double d;
                    std::memcpy(&d, &whole, 8);
                    text(out, javadoubletext(d));
                }
                break;
            }
        }
    }
    if (site->newline) text(out, "\n");
}

std::string javaexception(const DebugInfo& map, const DebugInfo::ExceptionSite& site, int address,
                          const uint8_t* image) {
    std::string text = "Exception in thread \"main\" " + site.classname;
    if (site.message) text += ": " + site.messagetext(image);
    text += '\n';
    // The innermost frame, then each caller: a method's return-address
    // local holds where its latest call returns to, which is this frame's
    // caller unless the method has been met already (a recursive call keeps
    // the older return addresses elsewhere): the walk stops after that one.
    std::set<int> seen;  // by entry: a method in pieces is one method
    int where = address;
    for (int frames = 0; frames < 1024; ++frames) {
        const DebugInfo::Method* method = map.methodat(where);
        if (!method) break;
        const DebugInfo::Line* line = map.lineat(where);
        text += "\tat " + method->classname + "." + method->name + "(";
        if (line) text += map.files[static_cast<size_t>(line->file)] + ":" + std::to_string(line->line);
        else text += "Unknown Source";
        text += ")\n";
        if (!seen.insert(method->entry).second || method->returnaddress < 0) break;
        const int back = image[method->returnaddress] << 8 | image[method->returnaddress + 1];
        where = back - 1;  // the call's last byte
    }
    return text;
}

std::string faultdescription(const StepRecord& last) {
    if (!last.fault) return "";
    std::string what;
    switch (last.fault->kind) {
        case Fault::underflow: what = "stack underflow"; break;
        case Fault::overflow: what = "stack overflow"; break;
        case Fault::pcoutside: what = "the program counter is outside memory"; break;
        case Fault::divisionbyzero: what = "division by zero"; break;
        default: what = "address " + std::to_string(last.fault->where) + " is outside memory"; break;
    }
    std::string text = "the program faulted at " + std::to_string(last.address);
    if (last.fault->kind != Fault::pcoutside)
        text += std::string(" (") + (opcodes[last.opcode].report ? opcodes[last.opcode].report : "?") + ")";
    return text + ": " + what;
}

namespace {

// The state of one --output run, the loaded machine's onloaded context.
struct OutputRun {
    const OutputOptions* options;
    std::string imagepath;
    std::string buffer;
    int writeerror = 0;

    bool flush() {
        size_t done = 0;
        while (done < buffer.size()) {
            const ssize_t n = ::write(options->fd, buffer.data() + done, buffer.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                writeerror = errno;
                buffer.clear();
                return false;
            }
            done += static_cast<size_t>(n);
        }
        buffer.clear();
        return true;
    }

    int writefailed() const {
        std::fprintf(stderr, "jvmstep: cannot write the output: %s\n", std::strerror(writeerror));
        return 1;
    }

    int run(JVM& machine);
    // The run is over once the image is loaded: it ends the session there.
    [[noreturn]] static void end(int status) { throw EndOfInput{status}; }
    static Task<void> loaded(JVM& machine, void* self) {
        end(static_cast<OutputRun*>(self)->run(machine));
        co_return;
    }
};

int OutputRun::run(JVM& machine) {
    machine.drawing = false;
    machine.hooks = MachineHooks{};
    const bool given = !options->map.empty();
    LoadedMap map = loadmap(given ? options->map : mapnamefor(imagepath), given, machine.loadedfile, IMAGESIZE);
    if (!map.warning.empty()) std::fprintf(stderr, "jvmstep: %s\n", map.warning.c_str());
    const DebugInfo* info = map.info ? &*map.info : nullptr;
    if (options->input) {
        std::string why;
        if (!giveprograminput(machine, info, *options->input, why)) {
            std::fprintf(stderr, "jvmstep: %s\n", why.c_str());
            return 1;
        }
    }
    // The sites of bare printlns, which need not be print instructions: the
    // one look the loop takes at every step, and only when there are any.
    std::vector<uint8_t> newlinesites;
    if (info)
        for (const DebugInfo::PrintSite& site : info->prints)
            if (site.type == 'V') {
                newlinesites.resize(IMAGESIZE, 0);
                newlinesites[static_cast<size_t>(site.address)] = 1;
            }
    const uint8_t* newlineat = newlinesites.empty() ? nullptr : newlinesites.data();

    ProgramText text(info);
    constexpr size_t FLUSHAT = 1 << 16;
    const StepRecord& last = machine.last;
    for (uint64_t steps = 0; steps < options->runlimit; ++steps) {
        const bool faulted = machine.step().has_value();
        if (!faulted) {
            if (last.printed || (newlineat && newlineat[last.address])) {
                text.step(last.address, last.printed, last.shown, buffer);
                if (buffer.size() >= FLUSHAT && !flush()) return writefailed();
            }
            if (!machine.halted()) continue;
        }
        // The program has ended: what it printed goes out first.
        if (!flush()) return writefailed();
        const int address = last.address;
        const DebugInfo::ExceptionSite* site = info ? info->exceptionat(address) : nullptr;
        if (site) {
            // A fault has put the machine back as it was before the step.
            std::fputs(javaexception(*info, *site, address, machine.loadedfile).c_str(), stderr);
            return 1;
        }
        if (!faulted) return 0;
        std::fprintf(stderr, "jvmstep: %s\n", faultdescription(last).c_str());
        return OUTPUTFAULT;
    }
    if (!flush()) return writefailed();
    std::fprintf(stderr,
                 "jvmstep: the program did not end within %llu steps (the run limit; --run-limit N changes it)\n",
                 static_cast<unsigned long long>(options->runlimit));
    return OUTPUTLIMIT;
}

}  // namespace

int runoutput(char* path, const OutputOptions& options, Run& run) {
    OutputRun output;
    output.options = &options;
    output.imagepath = path;
    TextScreen screen;
    bool prompted = false;
    // The only key the run asks for is the file-name prompt's, after the
    // name did not open: the run ends there, a load failure.
    console::install(&screen, [&]() -> int {
        prompted = true;
        throw EndOfInput{1};
    });
    run.hooks = MachineHooks{};
    run.hooks.context = &output;
    run.hooks.onloaded = &OutputRun::loaded;
    const int status = runsession(path, run);
    run.hooks = MachineHooks{};
    console::install(nullptr, nullptr);
    if (prompted && run.loadfailure.empty())
        run.loadfailure = run.openfailure + "jvmstep: no image could be opened";
    return status;
}

bool giveprograminput(JVM& machine, const DebugInfo* map, const std::string& input, std::string& why) {
    if (!map || !map->input) return true;
    return placeinput(machine.loadedfile, *map, input, why);
}
