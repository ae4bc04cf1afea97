// --check (check.h): loading the programs, their runs, the comparison with
// what a test expects, the threads that share the runs, and the table and
// JSON. The test file's reader is in checkspec.cpp.
//
// A run is --output's run (output.h) with the text kept in memory: the same
// print sites, the same exception lines, the same exit statuses, so that what
// a program "printed" here is byte for byte what `jvmstep --output` writes.
#include "check.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <thread>

#include "assembler.h"
#include "imagefile.h"
#include "javamain.h"
#include "javatranslate.h"
#include "jvm.h"
#include "mapfile.h"
#include "mapwriter.h"
#include "output.h"

namespace {

bool endswith(const std::string& s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

std::string filename(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The lines of a text: each without its newline; a last line without one
// counts as a line too.
std::vector<std::string_view> splitlines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

}  // namespace

bool isreferenceprogram(const std::string& path) {
    if (endswith(path, ".img") || endswith(path, ".jsm") || endswith(path, ".class")) return true;
    std::string start, error;
    uint64_t size = 0;
    if (!readstart(path, 4, start, size, error)) return false;
    return isclassfile(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(start.data()), start.size()));
}

CheckProgram loadcheckprogram(const std::string& path) {
    CheckProgram program;
    program.path = path;
    std::string bytes, error;
    const bool classname = endswith(path, ".class"), assembly = endswith(path, ".jsm");
    if (endswith(path, ".java")) {
        // A submission of source alone: the check runs class files.
        program.refused = "Java source: compile it with javac and check its .class file";
        return program;
    }
    if (!readwhole(path, assembly ? SOURCELIMIT : CLASSLIMIT, "a program", bytes, error)) {
        program.refused = "cannot read it: " + error;
        return program;
    }
    const std::span<const uint8_t> span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (isclassfile(span) || classname) {
        if (!isclassfile(span)) {
            program.refused = "not a class file (it does not begin with CA FE BA BE)";
            return program;
        }
        JavaOptions options;
        options.classname = filename(path);
        options.javasource = javasourcebeside(path, bytes);
        options.findclass = [&path](const std::string& name, std::string& found) {
            return javaclassbeside(path, name, found);
        };
        JavaTranslation t = translatejava(span, options);
        if (!t.ok()) {
            program.refused = t.error;
            return program;
        }
        program.image = std::move(t.image);
        program.map = std::move(t.map);
        return program;
    }
    if (assembly) {
        Assembly a = assemble(bytes);
        if (!a.ok()) {
            program.refused = formaterror(filename(path), a.errors[0]);
            if (a.errors.size() > 1) program.refused += " (and " + std::to_string(a.errors.size() - 1) + " more)";
            return program;
        }
        program.map = assemblymap(a, path);
        program.image = std::move(a.image);
        return program;
    }
    if (bytes.size() < static_cast<size_t>(IMAGESIZE)) {
        program.refused = "it holds " + std::to_string(bytes.size()) + " bytes; an image needs " +
                          std::to_string(IMAGESIZE);
        return program;
    }
    program.image.assign(bytes.begin(), bytes.begin() + IMAGESIZE);
    LoadedMap map = loadmap(mapnamefor(path), false, program.image.data(), IMAGESIZE);
    program.map = std::move(map.info);
    return program;
}

CheckRun runcheckprogram(const CheckProgram& program, const std::string& input, uint64_t limit,
                         const std::string* expected) {
    CheckRun run;
    JVM machine;
    machine.drawing = false;
    machine.loadimage(program.image.data());
    const DebugInfo* info = program.map ? &*program.map : nullptr;
    if (!giveprograminput(machine, info, input, run.inputrefused)) return run;
    std::vector<uint8_t> newlinesites;
    if (info)
        for (const DebugInfo::PrintSite& site : info->prints)
            if (site.type == 'V') {
                newlinesites.resize(IMAGESIZE, 0);
                newlinesites[static_cast<size_t>(site.address)] = 1;
            }
    const uint8_t* newlineat = newlinesites.empty() ? nullptr : newlinesites.data();
    // What is kept of the output: what was expected and a little more, enough
    // to show the first line that differs; an endless printer fills no memory.
    const size_t keep = (expected ? expected->size() : 0) + 4096;
    ProgramText text(info);
    std::string piece;
    const StepRecord& last = machine.last;
    for (uint64_t steps = 0; steps < limit; ++steps) {
        const bool faulted = machine.step().has_value();
        run.steps = steps + 1;
        if (!faulted) {
            if (last.printed || (newlineat && newlineat[last.address])) {
                piece.clear();
                text.step(last.address, last.printed, last.shown, piece);
                if (expected && !run.wrongstep && !piece.empty()) {
                    const size_t at = run.output.size();
                    if (at + piece.size() > expected->size() || expected->compare(at, piece.size(), piece) != 0)
                        run.wrongstep = run.steps;
                }
                if (run.output.size() < keep) run.output.append(piece, 0, keep - run.output.size());
            }
            if (!machine.halted()) continue;
        }
        const DebugInfo::ExceptionSite* site = info ? info->exceptionat(last.address) : nullptr;
        if (site) {
            const std::string lines = javaexception(*info, *site, last.address, machine.loadedfile);
            run.errorline = lines.substr(0, lines.find('\n'));
            run.status = 1;
        } else if (faulted) {
            run.errorline = "jvmstep: " + faultdescription(last);
            run.status = OUTPUTFAULT;
        }
        if (expected && !run.wrongstep && run.output.size() < expected->size()) run.wrongstep = run.steps;
        return run;
    }
    run.status = OUTPUTLIMIT;
    if (expected && !run.wrongstep && run.output.size() < expected->size()) run.wrongstep = run.steps;
    return run;
}

bool listcheckprograms(const std::vector<std::string>& given, std::vector<std::string>& paths, std::string& why) {
    namespace fs = std::filesystem;
    for (const std::string& name : given) {
        std::error_code error;
        const fs::file_status status = fs::status(name, error);
        if (fs::is_directory(status)) {
            std::vector<std::string> found;
            fs::recursive_directory_iterator it(name, fs::directory_options::skip_permission_denied, error), end;
            for (; !error && it != end; it.increment(error)) {
                const std::string path = it->path().string();
                // A .java without its class file beside it is a submission
                // not compiled: it gets a row that says so, where leaving it
                // out would lose it from the table.
                std::error_code beside;
                const bool source = endswith(path, ".java") &&
                                    !fs::exists(fs::path(path).replace_extension(".class"), beside);
                if (!(endswith(path, ".class") || endswith(path, ".jsm") || endswith(path, ".img") || source)) continue;
                std::error_code e;
                if (it->is_regular_file(e)) found.push_back(path);
            }
            if (error) {
                why = "cannot read the folder '" + printable(name) + "': " + error.message();
                return false;
            }
            std::sort(found.begin(), found.end());
            paths.insert(paths.end(), found.begin(), found.end());
        } else if (fs::exists(status)) {
            paths.push_back(name);
        } else {
            why = "'" + printable(name) + "' is neither a file nor a folder";
            return false;
        }
    }
    return true;
}

namespace {

// The expected run of a test whose EXPECTED is a reference program.
bool referencerun(const std::string& path, CheckTest& test, uint64_t limit, std::string& why) {
    const CheckProgram reference = loadcheckprogram(path);
    if (!reference.refused.empty()) {
        why = "the reference program '" + printable(path) + "' cannot run: " + printable(reference.refused);
        return false;
    }
    const CheckRun run = runcheckprogram(reference, test.input, limit, nullptr);
    if (!run.inputrefused.empty()) {
        why = "the reference program '" + printable(path) + "' cannot take its input: " + run.inputrefused;
        return false;
    }
    if (run.status == OUTPUTLIMIT) {
        why = "the reference program '" + printable(path) + "' did not end within " + std::to_string(limit) +
              " steps (the run limit; --run-limit N changes it)";
        return false;
    }
    test.output = run.output;
    test.status = run.status;
    test.errorline = run.errorline;
    return true;
}

bool readtext(const std::string& path, const char* what, std::string& text, std::string& why) {
    std::string error;
    if (readwhole(path, CHECKSPECLIMIT, what, text, error)) return true;
    why = "cannot read '" + printable(path) + "': " + error;
    return false;
}

// An expected output as a program on this system prints it: lines that a
// text file made elsewhere ends with "\r\n" end with "\n", as java's
// println ends them here (a CR alone, which a program may print, stays).
std::string expectedtext(std::string text) {
    size_t to = 0;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) text[to++] = text[i];
    text.resize(to);
    return text;
}

}  // namespace

bool readchecktests(const std::string& expected, const std::string& inputfile, uint64_t limit,
                    std::vector<CheckTest>& tests, std::string& why) {
    tests.clear();
    if (isreferenceprogram(expected)) {
        CheckTest test;
        test.name = expected;
        if (!inputfile.empty() && !readtext(inputfile, "an input", test.input, why)) return false;
        if (!referencerun(expected, test, limit, why)) return false;
        tests.push_back(std::move(test));
        return true;
    }
    std::string text;
    if (!readtext(expected, "an expected output", text, why)) return false;
    if (!ischeckspec(text)) {
        CheckTest test;
        test.name = expected;
        test.output = expectedtext(std::move(text));
        if (!inputfile.empty() && !readtext(inputfile, "an input", test.input, why)) return false;
        tests.push_back(std::move(test));
        return true;
    }
    if (!inputfile.empty()) {
        why = "--input gives the input of a single test; a test file gives each test its own";
        return false;
    }
    std::vector<CheckSpecEntry> entries;
    if (!parsecheckspec(text, entries, why)) {
        why = printable(expected) + ":" + why;
        return false;
    }
    // A file a test names is beside the test file.
    const std::filesystem::path folder = std::filesystem::path(expected).parent_path();
    auto beside = [&](const std::string& name) {
        return name.empty() || name[0] == '/' ? name : (folder / name).string();
    };
    for (const CheckSpecEntry& entry : entries) {
        CheckTest test;
        test.name = entry.name;
        if (entry.inputgiven) {
            if (entry.inputinline) test.input = entry.input;
            else if (!readtext(beside(entry.input), "an input", test.input, why)) return false;
        }
        if (entry.expectinline) {
            test.output = entry.expect;
        } else if (isreferenceprogram(beside(entry.expect))) {
            if (!referencerun(beside(entry.expect), test, limit, why)) return false;
        } else if (!readtext(beside(entry.expect), "an expected output", test.output, why)) {
            return false;
        } else {
            test.output = expectedtext(std::move(test.output));
        }
        tests.push_back(std::move(test));
    }
    return true;
}

namespace {

std::string endtext(int status, const std::string& errorline) {
    static const std::string exception = "Exception in thread \"main\" ";
    if (status == 1 && errorline.rfind(exception, 0) == 0) return "threw " + errorline.substr(exception.size());
    if (status == OUTPUTFAULT && errorline.rfind("jvmstep: the program ", 0) == 0)
        return errorline.substr(21);
    if (status == OUTPUTLIMIT) return "ran past the step limit";
    return "ended normally";
}

CheckOutcome judge(const CheckProgram& program, const CheckTest& test, uint64_t limit) {
    CheckOutcome outcome;
    outcome.program = program.path;
    outcome.test = test.name;
    if (!program.refused.empty()) {
        outcome.reason = "refused: " + program.refused;
        return outcome;
    }
    const CheckRun run = runcheckprogram(program, test.input, limit, &test.output);
    if (!run.inputrefused.empty()) {
        outcome.reason = run.inputrefused;
        return outcome;
    }
    outcome.ran = true;
    outcome.steps = run.steps;
    outcome.status = run.status;
    outcome.wrongstep = run.wrongstep;
    if (run.output != test.output) {
        const std::vector<std::string_view> want = splitlines(test.output), got = splitlines(run.output);
        size_t i = 0;
        while (i < want.size() && i < got.size() && want[i] == got[i]) ++i;
        outcome.line = static_cast<int>(i + 1);
        if (i < want.size()) outcome.expectedline = std::string(want[i]);
        if (i < got.size()) outcome.printedline = std::string(got[i]);
        if (i == want.size() && i == got.size()) {
            // The lines are the same: only the newline after the last differs.
            outcome.line = static_cast<int>(i);
            outcome.expectedline = std::string(want[i - 1]);
            outcome.printedline = std::string(got[i - 1]);
            outcome.reason = test.output.back() == '\n' ? "no newline at the end" : "a newline too many at the end";
        }
    }
    if (run.status == OUTPUTLIMIT)
        outcome.reason = "ran past the step limit (" + std::to_string(limit) + " steps)";
    else if (run.status != test.status || run.errorline != test.errorline) {
        const std::string got = endtext(run.status, run.errorline), want = endtext(test.status, test.errorline);
        if (run.status != 0 && test.status == 0) outcome.reason = got;
        else outcome.reason = got + "; expected: " + want;
    }
    outcome.pass = outcome.line == 0 && outcome.reason.empty();
    return outcome;
}

}  // namespace

std::vector<CheckOutcome> runcheck(const std::vector<std::string>& programs, const std::vector<CheckTest>& tests,
                                   uint64_t limit, unsigned threads) {
    std::vector<CheckOutcome> outcomes(programs.size() * tests.size());
    if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
    threads = std::min<unsigned>(threads, static_cast<unsigned>(std::max<size_t>(programs.size(), 1)));
    // Each worker takes the next program, loads it once and runs it against
    // every test; its rows have their places, so the order is the programs'.
    std::atomic<size_t> next{0};
    auto work = [&]() {
        for (size_t p = next++; p < programs.size(); p = next++) {
            const CheckProgram program = loadcheckprogram(programs[p]);
            for (size_t t = 0; t < tests.size(); ++t) outcomes[p * tests.size() + t] = judge(program, tests[t], limit);
        }
    };
    std::vector<std::thread> workers;
    for (unsigned i = 1; i < threads; ++i) workers.emplace_back(work);
    work();
    for (std::thread& worker : workers) worker.join();
    return outcomes;
}

namespace {

// A line as the table quotes it: printable, and at most 40 columns.
std::string quoted(const std::optional<std::string>& line) {
    if (!line) return "nothing";
    std::string text = printable(*line);
    if (text.size() > 40) {
        size_t cut = 37;
        while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
        text = text.substr(0, cut) + "...";
    }
    return "\"" + text + "\"";
}

// A refusal's message as a row shows it: its first line (a translation's
// message goes on with the Java line), at most 100 columns, cut at a "; "
// where it has one (what the translation supports follows there). An end
// that differs from the expected one keeps both: what the program threw is
// half of it, what it should have thrown the other.
std::string reasoninrow(const std::string& reason) {
    std::string text = reason.substr(0, reason.find('\n'));
    if (text.size() <= 100 || text.find("; expected: ") != std::string::npos) return text;
    const size_t semicolon = text.find("; ");
    if (semicolon != std::string::npos && semicolon <= 100) return text.substr(0, semicolon);
    size_t cut = 97;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return text.substr(0, cut) + "...";
}

std::string detail(const CheckOutcome& outcome) {
    std::string text;
    if (outcome.line)
        text = "line " + std::to_string(outcome.line) + ": expected " + quoted(outcome.expectedline) + ", printed " +
               quoted(outcome.printedline);
    if (!outcome.reason.empty()) text += (text.empty() ? "" : "; ") + printable(reasoninrow(outcome.reason));
    return text;
}

// Columns count characters, not bytes, so that names beyond ASCII line up.
size_t columns(const std::string& text) {
    size_t n = 0;
    for (unsigned char c : text) n += (c & 0xC0) != 0x80;
    return n;
}

}  // namespace

std::string checktable(const std::vector<CheckOutcome>& outcomes, const std::string& opencommand) {
    struct Row {
        std::string program, test, result, steps, detail;
    };
    std::vector<Row> rows{{"PROGRAM", "TEST", "RESULT", "STEPS", "DETAIL"}};
    size_t passed = 0, openable = 0;
    for (const CheckOutcome& o : outcomes) {
        rows.push_back({printable(o.program), printable(o.test), o.pass ? "pass" : "fail",
                        o.ran ? std::to_string(o.steps) : "-", detail(o)});
        passed += o.pass;
        openable += !o.pass && o.ran;
    }
    size_t width[4] = {0, 0, 0, 0};
    for (const Row& row : rows) {
        width[0] = std::max(width[0], columns(row.program));
        width[1] = std::max(width[1], columns(row.test));
        width[2] = std::max(width[2], columns(row.result));
        width[3] = std::max(width[3], columns(row.steps));
    }
    std::string out;
    for (const Row& row : rows) {
        std::string line = row.program + std::string(width[0] - columns(row.program) + 2, ' ') + row.test +
                           std::string(width[1] - columns(row.test) + 2, ' ') + row.result +
                           std::string(width[2] - columns(row.result) + 2, ' ') +
                           std::string(width[3] - columns(row.steps), ' ') + row.steps + "  " + row.detail;
        while (!line.empty() && line.back() == ' ') line.pop_back();
        out += line + "\n";
    }
    out += std::to_string(passed) + " of " + std::to_string(outcomes.size()) + " passed\n";
    if (openable)
        out += "To see a failure at its first wrong output: " + printable(opencommand) + " PROGRAM --open PROGRAM\n";
    return out;
}

std::string checkjson(const std::vector<CheckOutcome>& outcomes) {
    using nlohmann::ordered_json;
    // One row a line, its members in the table's order; names and lines
    // that are not UTF-8 get U+FFFD in place of the bytes, so the JSON stays
    // valid whatever a program printed.
    auto dump = [](const ordered_json& j) { return j.dump(-1, ' ', false, ordered_json::error_handler_t::replace); };
    auto orNull = [](bool has, const auto& value) { return has ? ordered_json(value) : ordered_json(nullptr); };
    size_t passed = 0;
    std::string rows;
    for (const CheckOutcome& o : outcomes) {
        ordered_json row;
        row["program"] = o.program;
        row["test"] = o.test;
        row["result"] = o.pass ? "pass" : "fail";
        row["steps"] = orNull(o.ran, o.steps);
        row["status"] = orNull(o.ran, o.status);
        row["line"] = orNull(o.line != 0, o.line);
        row["expected"] = orNull(o.expectedline.has_value(), o.expectedline.value_or(""));
        row["printed"] = orNull(o.printedline.has_value(), o.printedline.value_or(""));
        row["reason"] = orNull(!o.reason.empty(), o.reason);
        row["step"] = orNull(o.wrongstep && !o.pass, o.wrongstep);
        rows += (rows.empty() ? "\n  " : ",\n  ") + dump(row);
        passed += o.pass;
    }
    return "{\"passed\": " + std::to_string(passed) + ", \"failed\": " + std::to_string(outcomes.size() - passed) +
           ", \"results\": [" + rows + (rows.empty() ? "]}\n" : "\n]}\n");
}
