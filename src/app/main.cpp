// jvmstep: step through JVM bytecode in a 15000-byte memory image, one
// instruction per Enter, on an 80x25 colour text screen.
//
//   jvmstep IMAGE                                interactive, in a terminal
//   jvmstep --keys KEYS [--screen[=text|json|html|svg]] [--size COLSxROWS] IMAGE   scripted, no terminal
//   jvmstep --trace[=json] [--steps N] [--map FILE] IMAGE   N Enters, one trace line per step
//   jvmstep --output [--map FILE] [--run-limit N] IMAGE   what the program prints
//   jvmstep --check [--json] [--input FILE] [--run-limit N] EXPECTED PROGRAM...   programs against tests
//   jvmstep --check ... --open PROGRAM [--keys KEYS ...]   a failing program at its first wrong output
//   (each mode takes --input FILE: the program's System.in; --output reads
//   standard input when it is not given)
//   jvmstep --help | --version
//
// Options go before IMAGE; "--" ends them. Everything the program says outside
// the screen goes to standard error; standard output carries only the screen
// dump, the trace or the program's output.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "assembler.h"
#include "check.h"
#include "debugger.h"
#include "dump.h"
#include "programinput.h"
#include "jvm.h"
#include "mapfile.h"
#include "output.h"
#include "picture.h"
#include "screen.h"
#include "session.h"
#include "stepnumber.h"
#include "terminal.h"
#include "trace.h"

namespace {

// The text names the image's size as a number: the build fails if it changes.
static_assert(IMAGESIZE == 15000, "the usage text says 15000-byte images");
const char usage[] =
    "usage: jvmstep [--extended] [--predict] [--map FILE] IMAGE\n"
    "       jvmstep --keys KEYS [--screen[=text|json|html|svg]] [--size COLSxROWS] [--extended]\n"
    "               [--predict] [--run-limit N] [--map FILE] IMAGE\n"
    "       jvmstep --trace[=json] [--steps N] [--map FILE] IMAGE\n"
    "       jvmstep --output [--map FILE] [--run-limit N] IMAGE\n"
    "       jvmstep --check [--json] [--input FILE] [--run-limit N] EXPECTED PROGRAM...\n"
    "       jvmstep --check [--input FILE] [--run-limit N] EXPECTED PROGRAM... --open PROGRAM\n"
    "       jvmstep --help | --version\n"
    "       (each but --help and --version also takes --input FILE)\n"
    "\n"
    "Steps through the JVM bytecode of a 15000-byte memory image: Enter runs the\n"
    "instruction at pc, G moves the memory window, O opens another image, Esc leaves.\n"
    "Backspace (or B) steps back, R runs to a breakpoint (K), a watch (W), a fault\n"
    "or a halt, U runs back, J goes to a step, X switches the extended view, H helps.\n"
    "\n"
    "  --extended       start in the extended view: what each step wrote, highlighted,\n"
    "                   and told in words on row 22\n"
    "  --predict        start in predict mode (Q): before each Enter's step, say what\n"
    "                   it will do (a value, y or n, a name); Esc skips a question\n"
    "  --keys KEYS      read the keys from KEYS instead of the keyboard; no terminal is\n"
    "                   used and the run ends when the keys run out. In KEYS, \\r or \\n\n"
    "                   is Enter, \\e Esc, \\b Backspace, \\t Tab, \\xHH the code HH\n"
    "                   (\\x00 for an arrow or function key), \\\\ a backslash, and\n"
    "                   \\[Up] \\[Down] \\[PgUp] \\[PgDn] \\[Home] \\[End] \\[Left] \\[Right]\n"
    "                   \\[F1] .. \\[F12] the keys without a character\n"
    "  --run-limit N    with --keys: a run (R, U, J) stops after N steps (10000000);\n"
    "                   with --output: the program is stopped after N steps (1000000000)\n"
    "  --map FILE       the debug map of the image (default: the image's name with .map\n"
    "                   for .img, beside it); a map that does not fit is ignored\n"
    "  --output         run the program to its end without a screen and write what it\n"
    "                   printed: with a map, as Java prints each value; without one,\n"
    "                   each value the print instruction shows as four hex bytes a line\n"
    "  --screen[=text]  when the run ends, write the screen as 25 lines of 80 characters\n"
    "                   (or as many as --size gives)\n"
    "  --screen=json    ... or as JSON: text, attributes, cursor and its visibility\n"
    "  --screen=html    ... or as an HTML page (blinking text blinks)\n"
    "  --screen=svg     ... or as an SVG picture\n"
    "  --size COLSxROWS with --keys: the screen's size (80x25; from 80x24 to 500x200),\n"
    "                   as a terminal of that size shows it: from 120 columns or 35\n"
    "                   rows, panels beside and below the 80x25 screen show the\n"
    "                   source, the locals, the calls and the program's output\n"
    "  --trace          run without a terminal, pressing Enter N times or until the\n"
    "                   program halts (a step that changes nothing), and write one\n"
    "                   line per step: address, instruction bytes, mnemonic and\n"
    "                   operands, pc and sp after the step, up to 16 stack bytes from\n"
    "                   the top, and the description (or the fault text); then the\n"
    "                   bytes written (w=ADDRESS:OLD>NEW,...), the bytes the print\n"
    "                   instruction showed (printed=...), with a map the source line\n"
    "                   and method (line=FILE:LINE method=NAME), and the step in\n"
    "                   words (# ...)\n"
    "  --trace=json     ... one JSON object per step: addr, bytes, mnemonic, operands,\n"
    "                   description, pc, sp, stack, fault (null or the fault text),\n"
    "                   written ([[address, old, new], ...]), printed, with a map\n"
    "                   source and method (null where it has none), narration\n"
    "  --steps N        the number of Enters for --trace (default 1000)\n"
    "  --check          run each PROGRAM (an image, a .jsm source or a class file; a\n"
    "                   folder: every one in it) against EXPECTED: a text of what it\n"
    "                   must print, a reference program (a class file, .img or .jsm)\n"
    "                   whose run gives it, or a test file of several tests (its first\n"
    "                   line \"jvmstep tests\"); a table of a row for each program and\n"
    "                   test; a run stops at the run limit (10000000 steps)\n"
    "  --json           with --check: the table as JSON\n"
    "  --open PROGRAM   with --check: open PROGRAM's first failing test in the\n"
    "                   stepper at the step that printed its first wrong line\n"
    "  --input FILE     the program's input (System.in of a translated Java program),\n"
    "                   placed in memory before the first step; --output reads it\n"
    "                   from standard input without --input; with --check: the\n"
    "                   input of the test\n"
    "  --help           this text\n"
    "  --version        the version\n"
    "\n"
    "Exit status: 0 after Esc and y, when the keys (or the Enters of --trace) run\n"
    "out or when a traced program halts, 1 when no image could be loaded (also\n"
    "when the keys ran out before one was) or the output could not be written,\n"
    "2 for wrong parameters, 3 when a traced step faulted (the trace stops there).\n"
    "With --output: 0 when the program halted, 1 when it ended with a Java exception\n"
    "(or the output could not be written), 3 after any other fault, 4 at the run limit.\n"
    "With --check: 0 when every program passed every test, 1 when any failed.\n";

const char usageline[] =
    "usage: jvmstep [OPTION]... IMAGE\n"
    "Try 'jvmstep --help'.\n";

struct Options {
    bool scripted = false;
    std::string keys;
    std::string screen;  // "", "text", "json", "html" or "svg"
    bool trace = false;
    Trace::Format traceformat = Trace::text;
    bool stepsgiven = false;
    uint64_t steps = 1000;
    bool extended = false;
    bool predict = false;  // --predict
    bool runlimitgiven = false;
    uint64_t runlimit = 10000000;
    bool output = false;
    bool check = false, json = false;
    std::string input, open;  // --input FILE, --open PROGRAM
    bool inputgiven = false, opengiven = false;
    std::string map;  // --map FILE
    bool sizegiven = false;
    int cols = TextScreen::COLS, rows = TextScreen::ROWS;  // --size
    std::vector<std::string> positional;
};

// The value of an option given as "--name VALUE" (the next argument, taken)
// or "--name=VALUE"; false when the next argument is missing.
bool optionvalue(const std::string& name, int argc, char** argv, int& i, std::string& value) {
    const std::string arg = argv[i];
    if (arg == name) {
        if (i + 1 >= argc) return false;
        value = argv[++i];
        return true;
    }
    value = arg.substr(name.size() + 1);
    return true;
}

// The screen as --screen asks for it.
void writescreen(const TextScreen& screen, const std::string& form) {
    std::string out;
    if (form == "json") out = screenjson(screen);
    else if (form == "html") out = screenhtml(screen);
    else if (form == "svg") out = screensvg(screen);
    else if (!form.empty()) out = screentext(screen);
    std::fwrite(out.data(), 1, out.size(), stdout);
}

// Whatever went to standard output must have arrived: a full disk or a closed
// pipe is a failure, not a success.
int checkoutput(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "jvmstep: cannot write to standard output: %s\n", std::strerror(errno));
        return status == 0 ? 1 : status;
    }
    return status;
}

int fail(const char* message) {
    std::fprintf(stderr, "jvmstep: %s\n%s", message, usage);
    return 2;
}

// A screen model of the size --size asks for.
void sizescreen(TextScreen& screen, const Options& options) { screen.resize(options.cols, options.rows); }

// The frame row that a screen of 24 rows shows between rows 21 and 24, as
// the debugger asks for it (the terminal has its own).
void scriptedgaprow(int row) {
    if (row == 22 || row == 23) console::screen().gaprow = row;
}

void redrawpanels(void* debugger) { static_cast<Debugger*>(debugger)->redrawpanels(); }

// The program's own message for a command line it cannot take: on the screen
// (the model, in a scripted run) and on standard error; a wrong count of
// arguments is followed there by the usage line and where to read more.
int refuse(const Options& options, const char* message, bool showusage = false) {
    if (options.scripted) {
        TextScreen screen;
        sizescreen(screen, options);
        console::install(&screen, nullptr);
        console::cputs(message);
        console::putch('\r');
        writescreen(screen, options.screen);
        console::install(nullptr, nullptr);
    }
    std::fprintf(stderr, "%s\n", message);
    if (showusage) std::fputs(usageline, stderr);
    return checkoutput(2);
}

// The debug maps of the images a run loads: each is read when its image has
// loaded and handed to the debugger (its lines and methods for the line
// steps and K); what is wrong with one goes to standard error once the run is
// over (the terminal is then restored), and to the status row of the
// extended view.
struct MapWarnings {
    std::string given;  // --map FILE: the map of the first image loaded
    bool first = true;
    std::string lines;  // for standard error
    std::string* loaded = nullptr;  // set to the file a map was read from
};

std::string readmap(const JVM& machine, void* context, std::optional<DebugInfo>& info) {
    MapWarnings& warnings = *static_cast<MapWarnings*>(context);
    const bool given = warnings.first && !warnings.given.empty();
    warnings.first = false;
    LoadedMap map =
        loadmap(given ? warnings.given : mapnamefor(machine.loadedpath), given, machine.loadedfile, IMAGESIZE);
    info = std::move(map.info);
    if (info && warnings.loaded) *warnings.loaded = given ? warnings.given : mapnamefor(machine.loadedpath);
    if (map.warning.empty()) return "";
    warnings.lines += "jvmstep: " + map.warning + "\n";
    std::string row = map.warning;
    row[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(row[0])));
    return row;
}

// A word of a command line as a shell takes it back: quoted unless it is
// made of characters no shell treats specially.
std::string shellword(const std::string& word) {
    bool plain = !word.empty();
    for (unsigned char c : word)
        if (!(std::isalnum(c) || c == '_' || c == '.' || c == '/' || c == '-' || c == '+' || c == ':' || c == '='))
            plain = false;
    if (plain) return word;
    std::string quoted = "'";
    for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// --open: the failing program's map handed to the debugger as the map of
// the image written for it, and its own folder as where its sources are.
struct OpenMap {
    const DebugInfo* map;
    std::string folder;  // a file in the program's folder, for the debugger's source look-up
    std::string* loaded;
};

std::string openreadmap(const JVM&, void* context, std::optional<DebugInfo>& info) {
    const OpenMap& open = *static_cast<OpenMap*>(context);
    if (open.map) info = *open.map;
    *open.loaded = open.folder;
    return "";
}

// The debugger's hooks, with the step --open shows once the image has loaded.
MachineHooks openhooks;
uint64_t openstep = 0;
bool openstepdue = false;

Task<void> openloaded(JVM& machine, void* debugger) {
    co_await openhooks.onloaded(machine, debugger);
    if (openstepdue) {
        openstepdue = false;
        co_await static_cast<Debugger*>(debugger)->showstepat(openstep);
    }
}

// Opens `program` in the stepper at `step`, with the input of the test it
// failed placed as the check placed it: its image is written to a folder of
// its own under $TMPDIR (or /tmp), which goes when the stepper ends.
int openinstepper(const Options& options, const CheckProgram& program, const std::string& input, uint64_t step) {
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = std::string(tmp && *tmp ? tmp : "/tmp") + "/jvmstep-open-XXXXXX";
    if (!mkdtemp(folder.data())) {
        std::fprintf(stderr, "jvmstep: cannot make a folder for the image: %s\n", std::strerror(errno));
        return 1;
    }
    std::string stem = std::filesystem::path(program.path).stem().string();
    for (char& c : stem)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') c = '_';
    const std::string imagepath = folder + "/" + (stem.empty() ? "program" : stem) + ".img";
    FILE* file = std::fopen(imagepath.c_str(), "wb");
    const bool written = file && std::fwrite(program.image.data(), 1, program.image.size(), file) == program.image.size();
    if (file && std::fclose(file) != 0) file = nullptr;
    if (!written || !file || imagepath.size() >= static_cast<size_t>(PATHSIZE)) {
        std::fprintf(stderr, "jvmstep: cannot write the image to '%s'\n", imagepath.c_str());
        std::remove(imagepath.c_str());
        ::rmdir(folder.c_str());
        return 1;
    }
    static char path[PATHSIZE];
    std::memcpy(path, imagepath.c_str(), imagepath.size() + 1);
    Run run;
    Debugger debugger;
    debugger.extended = options.extended;
    debugger.predict = options.predict;
    debugger.runlimit = options.runlimitgiven ? options.runlimit : CHECKRUNLIMIT;
    debugger.input = &input;
    OpenMap openmap{program.map ? &*program.map : nullptr, program.path, &debugger.mappath};
    debugger.readmap = &openreadmap;
    debugger.mapcontext = &openmap;
    openhooks = debugger.hooks();
    openstep = step;
    openstepdue = true;
    run.hooks = openhooks;
    run.hooks.onloaded = &openloaded;
    // Row 25 names the program checked, not the temporary image.
    const std::string shown = printablename(program.path.c_str());
    run.hooks.namedpath = path;
    run.hooks.shownname = shown.c_str();
    int status;
    if (options.scripted) {
        TextScreen screen;
        sizescreen(screen, options);
        console::install(&screen, scriptedkeys(parsekeys(options.keys)));
        debugger.sharedrowchanged = scriptedgaprow;
        scriptedgaprow(debugger.sharedrow());
        status = runsession(path, run);
        writescreen(screen, options.screen);
        console::install(nullptr, nullptr);
        status = checkoutput(status);
    } else if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
        std::fprintf(stderr, "jvmstep: --open needs a terminal; --keys KEYS runs without one\n");
        status = 2;
    } else {
        debugger.interactive = true;
        debugger.sharedrowchanged = setgaprow;
        setgaprow(debugger.sharedrow());
        console::setresizehook(redrawpanels, &debugger);
        status = runinteractive(path, run);
        console::setresizehook(nullptr, nullptr);
    }
    std::remove(imagepath.c_str());
    ::rmdir(folder.c_str());
    if (!run.loadfailure.empty()) std::fprintf(stderr, "%s\n", run.loadfailure.c_str());
    return status;
}

// jvmstep --check EXPECTED PROGRAM...: the table, or with --open the first
// failure of one program in the stepper.
int checkmain(const Options& options) {
    if (options.trace || options.output || options.stepsgiven || !options.map.empty())
        return fail("--check runs the programs itself; it takes neither --trace, --output nor --map");
    if ((options.scripted || !options.screen.empty() || options.sizegiven || options.extended || options.predict) &&
        !options.opengiven)
        return fail("--keys, --screen, --size, --extended and --predict go with --check only with --open");
    if (options.json && options.opengiven) return fail("--json goes with the table, not with --open");
    if (options.positional.size() < 2) return fail("--check needs EXPECTED and at least one PROGRAM");
    if (!options.screen.empty() && !options.scripted) return fail("--screen goes with --keys");
    const uint64_t limit = options.runlimitgiven ? options.runlimit : CHECKRUNLIMIT;
    std::vector<CheckTest> tests;
    std::string why;
    if (!readchecktests(options.positional[0], options.inputgiven ? options.input : "", limit, tests, why)) {
        std::fprintf(stderr, "jvmstep: %s\n", why.c_str());
        return 2;
    }
    std::vector<std::string> programs;
    if (!listcheckprograms({options.positional.begin() + 1, options.positional.end()}, programs, why)) {
        std::fprintf(stderr, "jvmstep: %s\n", why.c_str());
        return 2;
    }
    if (programs.empty()) {
        std::fprintf(stderr, "jvmstep: the folders hold no program (.class, .jsm or .img) to check\n");
        return 2;
    }
    if (options.opengiven) {
        if (std::find(programs.begin(), programs.end(), options.open) == programs.end()) {
            std::fprintf(stderr, "jvmstep: '%s' is not among the programs checked\n", printable(options.open).c_str());
            return 2;
        }
        const std::vector<CheckOutcome> outcomes = runcheck({options.open}, tests, limit, 1);
        // The first failure that ran; a test whose input did not fit ran
        // nothing to show, but another test may have.
        const CheckOutcome* failed = nullptr;
        for (const CheckOutcome& o : outcomes)
            if (!o.pass && (!failed || (o.ran && !failed->ran))) failed = &o;
        const std::string name = printable(options.open);
        if (!failed) {
            std::fprintf(stderr, "jvmstep: '%s' passed every test: nothing to open\n", name.c_str());
            return 0;
        }
        if (!failed->ran) {
            std::fprintf(stderr, "jvmstep: '%s' cannot be opened: %s\n", name.c_str(), printable(failed->reason).c_str());
            return 1;
        }
        const uint64_t step = failed->wrongstep ? failed->wrongstep : failed->steps;
        std::fprintf(stderr, "jvmstep: '%s', test '%s': step %llu\n", name.c_str(), printable(failed->test).c_str(),
                     static_cast<unsigned long long>(step));
        const std::string& input = tests[static_cast<size_t>(failed - outcomes.data())].input;
        return openinstepper(options, loadcheckprogram(options.open), input, step);
    }
    const std::vector<CheckOutcome> outcomes = runcheck(programs, tests, limit, 0);
    bool allpassed = true;
    for (const CheckOutcome& o : outcomes) allpassed = allpassed && o.pass;
    std::string opencommand = "jvmstep --check";
    if (options.inputgiven) opencommand += " --input " + shellword(options.input);
    if (options.runlimitgiven) opencommand += " --run-limit " + std::to_string(options.runlimit);
    opencommand += " " + shellword(options.positional[0]);
    const std::string out = options.json ? checkjson(outcomes) : checktable(outcomes, opencommand);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return checkoutput(allpassed ? 0 : 1);
}

// The most input read from a file or standard input: beyond it an input is
// refused as "more than" this, whatever room a program has.
constexpr size_t INPUTREADLIMIT = 1u << 20;

// The room for input that the map of the image named on the command line
// gives (a regular file only: nothing else is read twice); false when the
// image or its map cannot be read, or the map has no place for input.
bool inputroomof(const Options& options, const std::string& image, size_t& room) {
    struct stat st;
    if (::stat(image.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    std::FILE* f = std::fopen(image.c_str(), "rb");
    if (!f) return false;
    std::vector<uint8_t> bytes(IMAGESIZE, 0);
    const size_t got = std::fread(bytes.data(), 1, IMAGESIZE, f);
    std::fclose(f);
    if (got != static_cast<size_t>(IMAGESIZE)) return false;
    const bool given = !options.map.empty();
    LoadedMap map = loadmap(given ? options.map : mapnamefor(image), given, bytes.data(), IMAGESIZE);
    if (!map.info || !map.info->input) return false;
    room = inputroom(*map.info);
    return true;
}

// The program's input, read whole before the run: the file of --input, or
// for --output standard input when the program reads any (a program that
// reads none leaves standard input alone). An input larger than the room
// the image's map gives is refused here, before anything runs. Returns 0,
// or the exit status with the reason in `why`.
int readprograminput(const Options& options, const std::string& image, std::string& input, bool& has,
                     std::string& why) {
    size_t room = 0;
    const bool reads = inputroomof(options, image, room);
    if (!options.inputgiven && !reads) return 0;
    std::string error;
    if (options.inputgiven) {
        std::FILE* f = std::fopen(options.input.c_str(), "rb");
        struct stat st;
        if (f && (::fstat(fileno(f), &st) != 0 || S_ISDIR(st.st_mode))) {
            std::fclose(f);
            f = nullptr;
            errno = EISDIR;
        }
        if (!f) {
            why = "cannot read the input '" + options.input + "': " + std::strerror(errno);
            return 2;
        }
        const bool read = readinput(f, INPUTREADLIMIT, input, error);
        std::fclose(f);
        if (!read) {
            why = "cannot read the input '" + options.input + "': " + error;
            return 2;
        }
    } else if (!readinput(stdin, INPUTREADLIMIT, input, error)) {
        why = "cannot read the input from standard input: " + error;
        return 1;
    }
    const bool more = input.size() > INPUTREADLIMIT;
    if (reads && input.size() > room) {
        why = inputtoolarge(input.size(), room, more);
        return 1;
    }
    if (more) {
        why = "the input is more than " + std::to_string(INPUTREADLIMIT) + " bytes";
        return 1;
    }
    has = true;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    bool optionsdone = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (optionsdone || arg.size() < 2 || arg[0] != '-' || arg[1] != '-') {
            options.positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsdone = true;
        } else if (arg == "--help") {
            std::fputs(usage, stdout);
            return checkoutput(0);
        } else if (arg == "--version") {
            std::puts("jvmstep " JVMSTEP_VERSION);
            return checkoutput(0);
        } else if (arg == "--keys") {
            if (i + 1 >= argc) return fail("--keys needs the keys to press");
            options.scripted = true;
            options.keys = argv[++i];
        } else if (arg.rfind("--keys=", 0) == 0) {
            options.scripted = true;
            options.keys = arg.substr(7);
        } else if (arg == "--screen" || arg == "--screen=text") {
            options.screen = "text";
        } else if (arg == "--screen=json" || arg == "--screen=html" || arg == "--screen=svg") {
            options.screen = arg.substr(9);
        } else if (arg == "--trace") {
            options.trace = true;
            options.traceformat = Trace::text;
        } else if (arg == "--trace=json") {
            options.trace = true;
            options.traceformat = Trace::json;
        } else if (arg == "--steps" || arg.rfind("--steps=", 0) == 0) {
            std::string count;
            if (!optionvalue("--steps", argc, argv, i, count)) return fail("--steps needs the number of steps");
            if (!parsestepnumber(count, options.steps)) return fail("--steps needs a whole number of steps");
            options.stepsgiven = true;
        } else if (arg == "--output") {
            options.output = true;
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--input" || arg.rfind("--input=", 0) == 0) {
            if (!optionvalue("--input", argc, argv, i, options.input) || options.input.empty())
                return fail("--input needs the file of the program's input");
            options.inputgiven = true;
        } else if (arg == "--open" || arg.rfind("--open=", 0) == 0) {
            if (!optionvalue("--open", argc, argv, i, options.open) || options.open.empty())
                return fail("--open needs the program to open");
            options.opengiven = true;
        } else if (arg == "--map" || arg.rfind("--map=", 0) == 0) {
            if (!optionvalue("--map", argc, argv, i, options.map)) return fail("--map needs the map's file name");
            if (options.map.empty()) return fail("--map needs the map's file name");
        } else if (arg == "--size" || arg.rfind("--size=", 0) == 0) {
            std::string size, why;
            if (!optionvalue("--size", argc, argv, i, size)) return fail("--size needs COLSxROWS, as 132x43");
            if (!parsesize(size, options.cols, options.rows, why)) return fail(why.c_str());
            options.sizegiven = true;
        } else if (arg == "--extended") {
            options.extended = true;
        } else if (arg == "--predict") {
            options.predict = true;
        } else if (arg == "--run-limit" || arg.rfind("--run-limit=", 0) == 0) {
            std::string count;
            if (!optionvalue("--run-limit", argc, argv, i, count)) return fail("--run-limit needs the number of steps");
            if (!parsestepnumber(count, options.runlimit) || options.runlimit == 0)
                return fail("--run-limit needs a whole number of steps, at least 1");
            options.runlimitgiven = true;
        } else {
            std::string message = "unknown option '" + arg + "'";
            return fail(message.c_str());
        }
    }
    if (options.check) return checkmain(options);
    if (options.json || options.opengiven) return fail("--json and --open go with --check");
    if (!options.screen.empty() && !options.scripted) return fail("--screen goes with --keys");
    if (options.sizegiven && !options.scripted)
        return fail("--size goes with --keys (a terminal has the size it has)");
    if (options.trace && options.scripted) return fail("--trace presses Enter itself; it does not take --keys");
    if (options.stepsgiven && !options.trace) return fail("--steps goes with --trace");
    if (options.predict && (options.output || options.trace))
        return fail("--predict asks before each Enter; it takes neither --output nor --trace");
    if (options.output && (options.scripted || options.trace))
        return fail("--output runs the program itself; it takes neither --keys nor --trace");
    if (options.runlimitgiven && !options.scripted && !options.output)
        return fail("--run-limit goes with --keys or --output");

    if (options.positional.size() != 1) return refuse(options, "Error in parameters!!", true);
    const std::string& image = options.positional[0];
    if (image.size() >= static_cast<size_t>(PATHSIZE)) return refuse(options, "Path too long!!");
    if (image.empty()) {
        // No machine is made: the screen stays as text mode left it.
        if (options.scripted) {
            TextScreen screen;
            sizescreen(screen, options);
            writescreen(screen, options.screen);
        }
        std::fprintf(stderr, "jvmstep: the image path is empty\n");
        return checkoutput(2);
    }

    static char path[PATHSIZE];
    std::memcpy(path, image.c_str(), image.size() + 1);

    std::string programinput;
    bool hasinput = false;
    if (options.inputgiven || options.output) {
        std::string why;
        const int status = readprograminput(options, image, programinput, hasinput, why);
        if (status != 0) {
            std::fprintf(stderr, "jvmstep: %s\n", why.c_str());
            return status;
        }
    }

    int status;
    Run run;
    Debugger debugger;
    debugger.extended = options.extended;
    debugger.predict = options.predict;
    debugger.runlimit = options.runlimit;
    MapWarnings mapwarnings;
    mapwarnings.given = options.map;
    mapwarnings.loaded = &debugger.mappath;
    debugger.warninglines = &mapwarnings.lines;
    debugger.readmap = &readmap;
    debugger.mapcontext = &mapwarnings;
    debugger.input = hasinput ? &programinput : nullptr;
    if (options.output) {
        OutputOptions output;
        output.map = options.map;
        if (options.runlimitgiven) output.runlimit = options.runlimit;
        output.input = hasinput ? &programinput : nullptr;
        std::fflush(stdout);  // the program's text goes to the descriptor itself
        status = runoutput(path, output, run);
    } else if (options.trace) {
        std::fflush(stdout);  // the trace writes to the descriptor itself
        status = runtrace(path, options.steps, options.traceformat, STDOUT_FILENO, run, TraceThreads{}, options.map,
                          hasinput ? &programinput : nullptr);
    } else if (options.scripted) {
        TextScreen screen;
        sizescreen(screen, options);
        console::install(&screen, scriptedkeys(parsekeys(options.keys)));
        debugger.sharedrowchanged = scriptedgaprow;
        scriptedgaprow(debugger.sharedrow());
        run.hooks = debugger.hooks();
        status = runsession(path, run);
        writescreen(screen, options.screen);
        console::install(nullptr, nullptr);
        status = checkoutput(status);
    } else {
        if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
            std::fprintf(stderr,
                         "jvmstep: interactive mode needs a terminal; --keys KEYS runs without one\n");
            return 2;
        }
        debugger.interactive = true;
        // An 80x24 terminal shows, between rows 21 and 24, the row the
        // debugger asks for: the narration or the status row.
        debugger.sharedrowchanged = setgaprow;
        setgaprow(debugger.sharedrow());
        // A terminal resized to the panels' size shows them at once.
        console::setresizehook(redrawpanels, &debugger);
        run.hooks = debugger.hooks();
        status = runinteractive(path, run);
        console::setresizehook(nullptr, nullptr);
    }
    if (!run.loadfailure.empty()) std::fprintf(stderr, "%s\n", run.loadfailure.c_str());
    std::fputs(mapwarnings.lines.c_str(), stderr);
    return status;
}
