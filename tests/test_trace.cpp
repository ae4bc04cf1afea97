// The headless trace: each line against what the screen shows after the same
// step, the JSON form parsed line by line, faults ending the trace with exit
// status 3, the instruction bytes as they stood before the step, the command
// line, and the run's end when no image loads.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "dump.h"
#include "imagehash.h"
#include "testlib.h"
#include "trace.h"

namespace {

// A counting loop, then the wide forms, then an IADD with only one int on the
// stack: the trace ends there with a stack underflow.
//   local 0 (the int at 5000) counts 1, 2, 3; local 4 gets 256 added.
const Bytes loopprogram = hex(
    "84 00 01"         //  0: iinc 0 1          <- loop
    "15 00"            //  3: iload 0
    "11 00 03"         //  5: sipush 3
    "A1 00 00"         //  8: if_icmplt 0
    "C4"               // 11: wide
    "84 00 04 01 00"   // 12: iinc 4 256 (wide)
    "C4"               // 17: wide
    "15 00 04"         // 18: iload 4 (wide)
    "15 00"            // 21: iload 0
    "60"               // 23: iadd              256 + 3
    "60");             // 24: iadd              one int only: underflow
// The length of the instruction at each address of loopprogram.
const std::map<int, int> lengths = {{0, 3}, {3, 2},  {5, 3},  {8, 3},  {11, 1}, {12, 5},
                                    {17, 1}, {18, 3}, {21, 2}, {23, 1}, {24, 1}};
constexpr int loopsteps = 3 * 4 + 6;  // then the fault

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(' '), b = s.find_last_not_of(' ');
    return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// Row 1 as one reads it: the mnemonic and the operand list, runs of blanks as one.
std::string reportline(const Rig& b) {
    std::string out;
    for (char c : trim(b.row(1)))
        if (c != ' ' || out.empty() || out.back() != ' ') out += c;
    return out;
}

int shownnumber(const Rig& b, int x, int y) { return std::stoi(trim(b.text(x, y, 5))); }

// A text line without what the step wrote, printed and the narration, which
// follow the description from "  w=" on.
std::string fields(const std::string& line) {
    const size_t w = line.rfind("  w=");
    return w == std::string::npos ? line : line.substr(0, w);
}
// The part that follows the description.
std::string extra(const std::string& line) {
    const size_t w = line.rfind("  w=");
    return w == std::string::npos ? "" : line.substr(w + 2);
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The text line that the screen's values make, in the trace's layout.
std::string expectedline(int address, const std::string& bytes, const std::string& report, int pc,
                         int sp, const std::string& stack, const std::string& description) {
    char line[512];
    std::snprintf(line, sizeof line, "%6d  %-14s  %-22s  pc=%-6d sp=%-6d  %-47s  %s", address,
                  bytes.c_str(), report.c_str(), pc, sp, stack.c_str(), description.c_str());
    std::string out = line;
    return out.substr(0, out.find_last_not_of(' ') + 1);
}

// ---- a small JSON reader, enough to take the trace's lines apart ----------

struct Json {
    enum Kind { null, boolean, number, string, array, object } kind = null;
    bool flag = false;
    double value = 0;
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;
};

struct JsonReader {
    const std::string& s;
    size_t i = 0;
    bool ok = true;

    void ws() { while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i; }
    bool literal(const char* word) {
        size_t n = std::char_traits<char>::length(word);
        if (s.compare(i, n, word) != 0) return false;
        i += n;
        return true;
    }
    std::string str() {
        std::string out;
        ++i;  // the opening quote
        while (ok && i < s.size() && s[i] != '"') {
            unsigned char c = static_cast<unsigned char>(s[i]);
            if (c < 0x20) ok = false;  // raw control characters are not JSON
            if (c != '\\') {
                out += s[i++];
                continue;
            }
            if (++i >= s.size()) break;
            char e = s[i++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u':
                    if (i + 4 > s.size()) ok = false;
                    else pututf8(out, static_cast<char32_t>(std::stoul(s.substr(i, 4), nullptr, 16))), i += 4;
                    break;
                default: ok = false;
            }
        }
        if (i >= s.size()) ok = false;
        ++i;
        return out;
    }
    Json value() {
        Json v;
        ws();
        if (i >= s.size()) { ok = false; return v; }
        char c = s[i];
        if (c == '{') {
            v.kind = Json::object;
            ++i;
            ws();
            if (i < s.size() && s[i] == '}') { ++i; return v; }
            while (ok) {
                ws();
                if (i >= s.size() || s[i] != '"') { ok = false; break; }
                std::string key = str();
                ws();
                if (i >= s.size() || s[i] != ':') { ok = false; break; }
                ++i;
                if (v.fields.count(key)) ok = false;  // a key twice
                v.fields[key] = value();
                ws();
                if (i < s.size() && s[i] == ',') { ++i; continue; }
                if (i < s.size() && s[i] == '}') { ++i; break; }
                ok = false;
            }
        } else if (c == '[') {
            v.kind = Json::array;
            ++i;
            ws();
            if (i < s.size() && s[i] == ']') { ++i; return v; }
            while (ok) {
                v.items.push_back(value());
                ws();
                if (i < s.size() && s[i] == ',') { ++i; continue; }
                if (i < s.size() && s[i] == ']') { ++i; break; }
                ok = false;
            }
        } else if (c == '"') {
            v.kind = Json::string;
            v.text = str();
        } else if (literal("null")) {
            v.kind = Json::null;
        } else if (literal("true") || literal("false")) {
            v.kind = Json::boolean;
            v.flag = s[i - 1] == 'e' && s[i - 2] == 'u';
        } else {
            size_t start = i;
            if (s[i] == '-') ++i;
            while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
            if (i == start || (s[start] == '-' && i == start + 1)) { ok = false; return v; }
            v.kind = Json::number;
            v.value = std::stod(s.substr(start, i - start));
        }
        return v;
    }
};

// One line of JSON, the whole line and nothing after it.
bool parsejson(const std::string& line, Json& out) {
    JsonReader r{line};
    out = r.value();
    r.ws();
    return r.ok && r.i == line.size();
}

// A JSON "written" list in the text line's form: "w=14996:00>05,..." or "w=-".
std::string written(const Json& list) {
    std::string out = "w=";
    if (list.items.empty()) return out + "-";
    for (const Json& w : list.items) {
        char entry[32];
        std::snprintf(entry, sizeof entry, "%s%d:%02X>%02X", out.size() > 2 ? "," : "",
                      static_cast<int>(w.items.at(0).value), static_cast<int>(w.items.at(1).value),
                      static_cast<int>(w.items.at(2).value));
        out += entry;
    }
    return out;
}

}  // namespace

// The example loop stepped on a screen model with the trace hooked in: after
// every step the new trace line must be the line that the screen's own
// values make (the address and code bytes from the register line before the
// step; the report, pc, sp and stack panel after it).
TEST(Trace, EveryLineIsWhatTheScreenShows) {
    Rig b;
    b.code(loopprogram);
    b.m().messenger("", nullptr, "", 1);  // the register line before the first step, as the driver draws it
    std::string out;
    Trace trace(Trace::text, &out);
    b.m().hooks = trace.hooks();

    for (int n = 1; n <= loopsteps + 1; ++n) {
        SCOPED_TRACE(testing::Message() << "step " << n);
        const int address = shownnumber(b, 6, 5);
        const std::string codebytes = b.text(18, 5, 24);  // 8 bytes, each with a blank after it
        if (n <= loopsteps) {
            trace.flush();
            const size_t before = out.size();
            b.step();
            trace.flush();
            ASSERT_EQ(out.find('\n', before), out.size() - 1) << "one line per step";
        } else {
            EXPECT_THROW(b.step(), EndOfInput);  // the fault ends the run
            trace.flush();
        }
        ASSERT_TRUE(lengths.count(address)) << address;
        std::string bytes = codebytes.substr(0, 3 * static_cast<size_t>(lengths.at(address)) - 1);
        std::string stack;
        for (int y = 13; y <= 21 && b.text(78, y, 2) != "--"; ++y) {
            // Appended in two steps: GCC 12 warns (-Wrestrict, wrongly) on
            // a literal added to a temporary string here in Release.
            if (!stack.empty()) stack += ' ';
            stack += b.text(78, y, 2);
        }
        std::string description = trim(b.row(2) + b.row(3));
        std::vector<std::string> all = lines(out);
        ASSERT_EQ(all.size(), static_cast<size_t>(n));
        EXPECT_EQ(fields(all.back()), expectedline(address, bytes, reportline(b), shownnumber(b, 6, 5),
                                                   shownnumber(b, 70, 5), stack, description));
    }
    // A few lines in full, as a reader sees them.
    std::vector<std::string> all = lines(out);
    EXPECT_EQ(all[0].substr(0, 48), "     0  84 00 01        IINC <0001>             ");
    EXPECT_EQ(all[12].substr(0, 48), "    11  C4              WIDE                    ");
    EXPECT_EQ(all[13].substr(0, 48), "    12  84 00 04 01 00  IINC <04100>            ");
    EXPECT_EQ(all[18], "    24  60              IADD                    pc=24     sp=14996   00 00 01 03"
                       "                                      Stack underflow: nothing was changed."
                       "  w=-  # IADD needs 8 bytes on the stack and finds 4: nothing was changed");
    EXPECT_EQ(extra(all[0]), "w=5000:00>00,5001:00>00,5002:00>00,5003:00>01  # IINC added 1 to local 0 (5000..5003): 0 became 1");
    EXPECT_EQ(extra(all[17]), "w=14996:00>00,14997:00>00,14998:01>01,14999:00>03  # IADD popped 3 and 256 and pushed 259 (256 + 3)");
    EXPECT_EQ(trace.steps(), static_cast<uint64_t>(loopsteps + 1));
}

// The program's own trace of the same loop: what the screen-checked trace
// above gives, line for line (the program draws the screen only where the
// trace needs it), ending in the fault with exit status 3.
TEST(Trace, TheProgramTracesTheLoopAndStopsAtTheFault) {
    Rig b;
    b.code(loopprogram);
    std::string expected;
    {
        Trace trace(Trace::text, &expected);
        b.m().hooks = trace.hooks();
        b.steps(loopsteps);
        EXPECT_THROW(b.step(), EndOfInput);
    }
    TempDir dir;
    std::string image = dir.image(loopprogram);
    Outcome run = runjvmstep({"--trace", image});
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");

    Outcome fewer = runjvmstep({"--trace", "--steps", "5", image});
    EXPECT_EQ(fewer.status, 0) << fewer.err;
    std::vector<std::string> want = lines(expected);
    want.resize(5);
    EXPECT_EQ(lines(fewer.out), want);
}

// --trace=json: every line is one JSON object with exactly the nine fields,
// and its values are those of the text line for the same step.
TEST(Trace, JsonLinesParseAndCarryTheSameValues) {
    TempDir dir;
    std::string image = dir.image(loopprogram);
    Outcome json = runjvmstep({"--trace=json", image});
    Outcome text = runjvmstep({"--trace", image});
    EXPECT_EQ(json.status, 3) << json.err;
    std::vector<std::string> jsonlines = lines(json.out), textlines = lines(text.out);
    ASSERT_EQ(jsonlines.size(), static_cast<size_t>(loopsteps + 1));
    ASSERT_EQ(textlines.size(), jsonlines.size());
    const std::vector<std::string> keys = {"addr", "bytes", "description", "fault", "mnemonic", "narration",
                                           "operands", "pc", "printed", "sp", "stack", "written"};
    for (size_t n = 0; n < jsonlines.size(); ++n) {
        SCOPED_TRACE(testing::Message() << "line " << n + 1 << ": " << jsonlines[n]);
        Json v;
        ASSERT_TRUE(parsejson(jsonlines[n], v));
        ASSERT_EQ(v.kind, Json::object);
        std::vector<std::string> have;
        for (const auto& [key, value] : v.fields) have.push_back(key);
        EXPECT_EQ(have, keys);
        for (const char* key : {"addr", "pc", "sp"}) EXPECT_EQ(v.fields[key].kind, Json::number) << key;
        for (const char* key : {"bytes", "mnemonic", "operands", "description", "stack", "narration"})
            EXPECT_EQ(v.fields[key].kind, Json::string) << key;
        EXPECT_EQ(v.fields["printed"].kind, Json::null);  // the loop prints nothing
        EXPECT_EQ(v.fields["written"].kind, Json::array);
        const bool last = n + 1 == jsonlines.size();
        EXPECT_EQ(v.fields["fault"].kind, last ? Json::string : Json::null);

        std::string report = v.fields["mnemonic"].text;
        if (!v.fields["operands"].text.empty()) report += " " + v.fields["operands"].text;
        EXPECT_EQ(extra(textlines[n]), written(v.fields["written"]) + "  # " + v.fields["narration"].text);
        EXPECT_EQ(fields(textlines[n]),
                  expectedline(static_cast<int>(v.fields["addr"].value), v.fields["bytes"].text, report,
                               static_cast<int>(v.fields["pc"].value), static_cast<int>(v.fields["sp"].value),
                               v.fields["stack"].text, v.fields["description"].text));
    }
    Json last;
    ASSERT_TRUE(parsejson(jsonlines.back(), last));
    EXPECT_EQ(last.fields["fault"].text, "Stack underflow: nothing was changed.");
    EXPECT_EQ(last.fields["description"].text, "Stack underflow: nothing was changed.");
    EXPECT_EQ(last.fields["mnemonic"].text, "IADD");
}

// Report texts are the handlers' own; whatever bytes they hold, a JSON line
// stays one valid line and a text line stays one line.
TEST(Trace, ReportTextIsEscaped) {
    Rig b;
    b.m().alljobs[0x00] = [](JVM& m) {
        static const short operands[2] = {0x0A, 0x1B};
        m.messenger("Q\"\\", operands, "tab\there, \"quoted\", back\\slash, line\nbreak, \x1a and \xE1.", 2);
    };
    std::string json, text;
    {
        Trace trace(Trace::json, &json);
        b.m().hooks = trace.hooks();
        b.step();
    }
    {
        Trace trace(Trace::text, &text);
        b.m().hooks = trace.hooks();
        b.step();
    }
    Json v;
    ASSERT_TRUE(parsejson(json.substr(0, json.size() - 1), v)) << json;
    EXPECT_EQ(json.find('\n'), json.size() - 1);
    EXPECT_EQ(v.fields["mnemonic"].text, "Q\"\\");
    EXPECT_EQ(v.fields["operands"].text, "<0A1B>");
    EXPECT_EQ(v.fields["description"].text,
              "tab\u25CBhere, \"quoted\", back\\slash, line\u25D9break, \u2192 and \u00DF.");
    EXPECT_EQ(text.find('\n'), text.size() - 1) << text;
    EXPECT_NE(text.find("Q\"\\ <0A1B>"), std::string::npos) << text;
    EXPECT_NE(text.find("tab\u25CBhere, \"quoted\", back\\slash, line\u25D9break, \u2192 and \u00DF."),
              std::string::npos)
        << text;
}

// A handler may report from one buffer that it writes again for every
// report, as the fault text is: each line shows the text the buffer held
// at its step, also when only a byte changed or the length did not.
TEST(Trace, AReportBufferWrittenAgainShowsEachText) {
    static char buffer[300];
    static const char* next = "";
    const std::string longer(200, 'x');
    struct Case {
        const char* text;
        const char* shown;  // as the JSON string reads
    };
    const Case cases[] = {
        {"same length A", "same length A"},
        {"same length B", "same length B"},
        {"same length B", "same length B"},
        {"short", "short"},
        {"", ""},
        {"tab\there \"q\"", "tab\u25CBhere \"q\""},
        {"tab here \"q\"", "tab here \"q\""},
        {longer.c_str(), longer.c_str()},
        {"same length A", "same length A"},
    };
    for (const auto format : {Trace::json, Trace::text}) {
        Rig b;
        b.m().alljobs[0x00] = [](JVM& m) {
            static const short operands[1] = {0};
            std::snprintf(buffer, sizeof buffer, "%s", next);
            m.messenger(buffer, operands, buffer, 0);
        };
        std::string out;
        {
            Trace trace(format, &out);
            trace.stoponfault = false;
            b.m().hooks = trace.hooks();
            for (const Case& c : cases) {
                next = c.text;
                b.step();
            }
            b.m().hooks = MachineHooks{};
        }
        const std::vector<std::string> got = lines(out);
        ASSERT_EQ(got.size(), std::size(cases)) << out;
        for (size_t i = 0; i < got.size(); ++i) {
            if (format == Trace::json) {
                Json v;
                ASSERT_TRUE(parsejson(got[i], v)) << got[i];
                EXPECT_EQ(v.fields["mnemonic"].text, cases[i].shown) << i;
                EXPECT_EQ(v.fields["description"].text, cases[i].shown) << i;
            } else if (*cases[i].text) {
                EXPECT_NE(got[i].find(std::string(" ") + cases[i].shown + "  w="), std::string::npos) << got[i];
                EXPECT_EQ(got[i].find(cases[i].shown), 24u) << got[i];  // the mnemonic's column
            }
        }
    }
}

// An all-zero image: 15000 NOPs, then pc is outside memory. The trace runs
// through its buffer many times over and the fault line has no byte to show.
TEST(Trace, NopsToTheEndOfMemory) {
    TempDir dir;
    std::string image = dir.image({});
    Outcome run = runjvmstep({"--trace", "--steps=20000", image});
    EXPECT_EQ(run.status, 3) << run.err;
    std::vector<std::string> all = lines(run.out);
    ASSERT_EQ(all.size(), 15001u);
    const std::string nop = "No operation occured.";
    EXPECT_EQ(all[0], expectedline(0, "00", "NOP", 1, 15000, "", nop) + "  w=-  # NOP did nothing; pc moved on to 1");
    EXPECT_EQ(fields(all[7777]), expectedline(7777, "00", "NOP", 7778, 15000, "", nop));
    EXPECT_EQ(fields(all[14999]), expectedline(14999, "00", "NOP", 15000, 15000, "", nop));
    EXPECT_EQ(all[15000], expectedline(15000, "--", "", 15000, 15000, "",
                                       "The program counter is outside memory: nothing was changed.") +
                              "  w=-  # pc 15000 is outside memory, there is no instruction to run: nothing was changed");

    Outcome json = runjvmstep({"--trace=json", "--steps", "15001", image});
    EXPECT_EQ(json.status, 3);
    std::vector<std::string> jsonlines = lines(json.out);
    ASSERT_EQ(jsonlines.size(), 15001u);
    EXPECT_EQ(jsonlines.back(),
              "{\"addr\": 15000, \"bytes\": \"--\", \"mnemonic\": \"\", \"operands\": \"\", \"description\": "
              "\"The program counter is outside memory: nothing was changed.\", \"pc\": 15000, \"sp\": 15000, "
              "\"stack\": \"\", \"fault\": \"The program counter is outside memory: nothing was changed.\", "
              "\"written\": [], \"printed\": null, \"narration\": \"pc 15000 is outside memory, there is no instruction "
              "to run: nothing was changed\"}");
}

// --steps N presses Enter N times: N lines, then the run ends with status 0.
// Without --steps it is 1000.
TEST(Trace, StepCounts) {
    TempDir dir;
    std::string image = dir.image(hex("00 00 00 00 A7 00 00"));  // four NOPs and a GOTO 0
    for (int n : {0, 1, 5, 12345}) {
        SCOPED_TRACE(n);
        Outcome run = runjvmstep({"--trace", "--steps", std::to_string(n), image});
        EXPECT_EQ(run.status, 0) << run.err;
        std::vector<std::string> all = lines(run.out);
        ASSERT_EQ(all.size(), static_cast<size_t>(n));
        if (n >= 5) {
            EXPECT_EQ(fields(all[4]), expectedline(4, "A7 00 00", "GOTO <00>", 0, 15000, "", "Jump to the index."));
        }
        if (n > 0) {
            EXPECT_EQ(all.back().substr(0, 8), "     " + std::to_string((n - 1) % 5) + "  ");
        }
    }
    Outcome defaults = runjvmstep({"--trace=json", image});
    EXPECT_EQ(defaults.status, 0);
    EXPECT_EQ(lines(defaults.out).size(), 1000u);
}

// The bytes of an instruction are those it ran, even when it rewrites them:
// a wide IINC whose index wraps to address 0 adds 1 to the int at 0 to 3,
// the last byte of which is its own index.
TEST(Trace, BytesAsTheyStoodBeforeTheStep) {
    Rig b;
    b.code(hex("C4 84 EC 78 00 01"));  // wide; iinc 0xEC78 1 (5000 + 0xEC78 wraps to 0)
    std::string out;
    Trace trace(Trace::json, &out);
    b.m().hooks = trace.hooks();
    b.steps(2);
    trace.flush();
    EXPECT_EQ(hexof(b.memory(0, 6)), "C4 84 EC 79 00 01");
    std::vector<std::string> all = lines(out);
    ASSERT_EQ(all.size(), 2u);
    Json iinc;
    ASSERT_TRUE(parsejson(all[1], iinc));
    EXPECT_EQ(iinc.fields["bytes"].text, "84 EC 78 00 01");
    EXPECT_EQ(iinc.fields["operands"].text, "<EC7801>");
    EXPECT_EQ(iinc.fields["pc"].value, 6);
}

// A step that faults at the first instruction: its line, then exit status 3.
// An image that cannot be opened or is too short ends the trace with status 1
// with what was wrong on standard error, and without a trace; the Enters never go to
// the file-name prompt.
TEST(Trace, FaultsAndImagesThatDoNotLoad) {
    TempDir dir;
    Outcome fault = runjvmstep({"--trace", dir.image(hex("6C"))});  // idiv on an empty stack
    EXPECT_EQ(fault.status, 3);
    EXPECT_EQ(fault.out, expectedline(0, "6C", "IDIV", 0, 15000, "", "Stack underflow: nothing was changed.") +
                             "  w=-  # IDIV needs 8 bytes on the stack and finds 0: nothing was changed\n");

    Outcome missing = runjvmstep({"--trace", dir.path + "/missing.img"});
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "jvmstep: cannot open '" + dir.path +
                               "/missing.img': No such file or directory\njvmstep: no image could be opened\n");

    Outcome tooshort = runjvmstep({"--trace=json", dir.image({}, 14999)});
    EXPECT_EQ(tooshort.status, 1);
    EXPECT_EQ(tooshort.out, "");
    EXPECT_NE(tooshort.err.find("holds 14999 bytes; an image needs 15000"), std::string::npos) << tooshort.err;
}

// A trace or a screen dump that cannot be written is a failure, not a success.
TEST(Trace, AnOutputThatCannotBeWrittenFails) {
    TempDir dir;
    std::string image = dir.image(hex("A7 00 00"));
    // /dev/full takes nothing: every write fails with "No space left on device".
    auto intofull = [&](const std::string& options) {
        return runcommand("/bin/sh", {"-c", "exec \"$0\" " + options + " \"$1\" > /dev/full", JVMSTEP_BINARY, image});
    };
    Outcome trace = intofull("--trace --steps 100000");
    EXPECT_EQ(trace.status, 1);
    EXPECT_NE(trace.err.find("jvmstep: cannot write the trace"), std::string::npos) << trace.err;
    for (const char* form : {"text", "json", "html", "svg"}) {
        Outcome dump = intofull(std::string("--keys '\\r' --screen=") + form);
        EXPECT_EQ(dump.status, 1) << form;
        EXPECT_NE(dump.err.find("jvmstep: cannot write to standard output"), std::string::npos) << dump.err;
    }
}

TEST(Trace, CommandLine) {
    TempDir dir;
    std::string image = dir.image({});
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } cases[] = {
        {{"--steps", "5", image}, "--steps goes with --trace"},
        {{"--trace", "--steps", "five", image}, "--steps needs a whole number"},
        {{"--trace", "--steps", "-1", image}, "--steps needs a whole number"},
        {{"--trace", "--steps=", image}, "--steps needs a whole number"},
        {{"--trace", "--steps"}, "--steps needs the number"},
        {{"--trace", "--keys", "\\r", image}, "does not take --keys"},
        {{"--trace", "--screen", image}, "--screen goes with --keys"},
        {{"--trace=xml", image}, "unknown option '--trace=xml'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        Outcome run = runjvmstep(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    Outcome twoimages = runjvmstep({"--trace", image, image});
    EXPECT_EQ(twoimages.status, 2);
    EXPECT_EQ(twoimages.err, "Error in parameters!!\nusage: jvmstep [OPTION]... IMAGE\nTry 'jvmstep --help'.\n");

    Outcome help = runjvmstep({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const char* option : {"--trace[=json] [--steps N]", "--screen[=text|json|html|svg]", "--steps N", "--screen=svg"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

// The shipped examples, traced in both forms: every JSON line is strict and
// carries what its step wrote and what the print instruction showed; the
// bytes written on the stack are the stack the line shows, a printed value is
// the four bytes that were on top before the step, and the text line says
// the same.
TEST(Trace, TheExamplesShowWhatTheyWroteAndPrinted) {
    const std::string dir = std::string(JVMSTEP_BINARY_DIR) + "/examples/";
    int prints = 0, writes = 0, examples = 0;
    for (const char* name : {"01-constants", "02-counting-loop", "03-array-sum", "04-long", "05-float",
                             "06-subroutine", "07-tableswitch"}) {
        SCOPED_TRACE(name);
        const std::string image = dir + name + ".img";
        Outcome json = runjvmstep({"--trace=json", "--steps", "400", image});
        Outcome text = runjvmstep({"--trace", "--steps", "400", image});
        ASSERT_EQ(json.status, 0) << json.err;
        ++examples;
        std::vector<std::string> jsonlines = lines(json.out), textlines = lines(text.out);
        // A program that halts ends its trace with a line that says so.
        if (!jsonlines.empty() && jsonlines.back().rfind("{\"halted\": ", 0) == 0) {
            jsonlines.pop_back();
            ASSERT_FALSE(textlines.empty());
            EXPECT_EQ(textlines.back().rfind("Halted: the step at ", 0), 0u) << textlines.back();
            textlines.pop_back();
        } else {
            EXPECT_EQ(jsonlines.size(), 400u);
        }
        ASSERT_EQ(jsonlines.size(), textlines.size());
        ASSERT_LE(jsonlines.size(), 400u);
        std::string stackbefore;
        for (size_t n = 0; n < jsonlines.size(); ++n) {
            SCOPED_TRACE(jsonlines[n]);
            Json v;
            ASSERT_TRUE(parsejson(jsonlines[n], v));
            const int sp = static_cast<int>(v.fields["sp"].value);
            const std::string stack = v.fields["stack"].text;
            for (const Json& w : v.fields["written"].items) {
                ASSERT_EQ(w.items.size(), 3u);
                const int address = static_cast<int>(w.items[0].value), now = static_cast<int>(w.items[2].value);
                ASSERT_TRUE(address >= 0 && address < IMAGESIZE);
                ASSERT_TRUE(now >= 0 && now < 256);
                const size_t at = 3 * static_cast<size_t>(address - sp);
                if (address >= sp && at + 2 <= stack.size()) {
                    char byte[3];
                    std::snprintf(byte, sizeof byte, "%02X", now);
                    EXPECT_EQ(stack.substr(at, 2), byte) << address;
                }
                ++writes;
            }
            EXPECT_EQ(extra(textlines[n]).substr(0, written(v.fields["written"]).size()), written(v.fields["written"]));
            if (v.fields["mnemonic"].text == "INVOKEKINTERFACE") {
                ASSERT_EQ(v.fields["printed"].kind, Json::string);
                EXPECT_EQ(v.fields["printed"].text, stackbefore.substr(0, 11));
                // The examples' maps (lines only) add "line=" before the narration.
                EXPECT_NE(textlines[n].find("  printed=" + v.fields["printed"].text + "  "), std::string::npos);
                EXPECT_EQ(v.fields["source"].kind, Json::string);
                EXPECT_NE(v.fields["narration"].text.find("showed " + v.fields["printed"].text), std::string::npos);
                ++prints;
            } else {
                EXPECT_EQ(v.fields["printed"].kind, Json::null);
                EXPECT_EQ(textlines[n].find("  printed="), std::string::npos);
            }
            EXPECT_LE(v.fields["narration"].text.size(), 80u);
            EXPECT_FALSE(v.fields["narration"].text.empty());
            stackbefore = stack;
        }
    }
    EXPECT_EQ(examples, 7);
    EXPECT_GE(prints, 4);  // 04-long, 05-float and 06-subroutine print
    EXPECT_GT(writes, 0);
}

// A program that prints a value of every type a print site can have, and
// the debug map made for it by hand (its hash is the image's).
//   0: sipush 55       3: print (I, println)   4: nop (a bare println)
//   5: ldc2_w 0 (the double 1157.625)          8: print (D high)   9: print (D low)
//  10: sipush 65      13: print (C)           14: iconst_1        15: print (Z)
//  16: ldc 8 (the float 2.5)                  18: print (F)
//  19: ldc2_w 16 (the long -5000000000)       22: print (J high)  23: print (J low)
//  24: ldc2_w 0       27: print (no site)     28: print (D low, after no high half)
//  29: goto 29
struct MappedProgram {
    TempDir dir;
    std::string image, map;
    MappedProgram() {
        Bytes b = hex("11 00 37 B9 00 14 00 00 B9 B9 11 00 41 B9 04 B9 12 08 B9 14 00 10 B9 B9 14 00 00 B9 B9 A7 00 1D");
        b.resize(IMAGESIZE, 0);
        const Bytes pool = hex("40 92 16 80 00 00 00 00  40 20 00 00 00 00 00 00  FF FF FF FE D5 FA 0E 00");
        std::copy(pool.begin(), pool.end(), b.begin() + POOLBASE);
        image = dir.file("prog.img", b);
        // Lines for 0..9 only, the method for 0..23 only.
        const std::string text =
            R"({"format": "jvmstep-map", "version": 1, "image": ")" + imagehash(b.data(), b.size()) +
            R"(", "files": ["Print \"q\".java"], "lines": [[0, 3, 0, 3], [4, 4, 0, 4], [5, 9, 0, 5]],
            "methods": [{"class": "Print", "name": "main", "descriptor": "([Ljava/lang/String;)V", "entry": 0,
                         "code": [0, 23], "locals": null, "return": null}],
            "prints": [{"address": 3, "type": "I", "newline": true}, {"address": 4, "type": "V", "newline": true},
                       {"address": 8, "type": "D", "half": "high"}, {"address": 9, "type": "D", "half": "low"},
                       {"address": 13, "type": "C"}, {"address": 15, "type": "Z"}, {"address": 18, "type": "F"},
                       {"address": 22, "type": "J", "half": "high"}, {"address": 23, "type": "J", "half": "low"},
                       {"address": 28, "type": "D", "half": "low"}]})";
        map = dir.file("prog.map", Bytes(text.begin(), text.end()));
    }
};

// With a map, each line names the source line and the method of its address
// where the map has them, and a print site's narration says what was printed
// as the site's type reads it; without one, every line is as before.
TEST(Trace, TheMapNamesLinesMethodsAndPrintedValues) {
    MappedProgram p;
    const struct {
        int address;
        const char* source;  // "" where the map has none
        const char* method;
        const char* narration;
    } cases[] = {
        {0, "Print \"q\".java:3", "main", "SIPUSH pushed the int 55 (00 00 00 37)"},
        {3, "Print \"q\".java:3", "main", "INVOKEKINTERFACE printed the int 55"},
        {4, "Print \"q\".java:4", "main", "NOP printed a newline"},
        {5, "Print \"q\".java:5", "main", "LDC2_W pushed the double 1157.625 from pool offset 0 (10000..10007)"},
        {8, "Print \"q\".java:5", "main", "INVOKEKINTERFACE printed the first half of a double"},
        {9, "Print \"q\".java:5", "main", "INVOKEKINTERFACE printed the double 1157.625"},
        {10, "", "main", "SIPUSH pushed the int 65 (00 00 00 41)"},
        {13, "", "main", "INVOKEKINTERFACE printed the char 'A' (65)"},
        {14, "", "main", "ICONST_1 pushed the int 1"},
        {15, "", "main", "INVOKEKINTERFACE printed true"},
        {16, "", "main", "LDC pushed the float 2.5 from pool offset 8 (10008..10011)"},
        {18, "", "main", "INVOKEKINTERFACE printed the float 2.5"},
        {19, "", "main", "LDC2_W pushed the long -5000000000 from pool offset 16 (10016..10023)"},
        {22, "", "main", "INVOKEKINTERFACE printed the first half of a long"},
        {23, "", "main", "INVOKEKINTERFACE printed the long -5000000000"},
        {24, "", "", "LDC2_W pushed the double 1157.625 from pool offset 0 (10000..10007)"},
        {27, "", "", "INVOKEKINTERFACE showed 40 92 16 80 (int 1083315840, float 4.5652466)"},
        {28, "", "", "INVOKEKINTERFACE printed the second half of a double (00 00 00 00)"},
        {29, "", "", "GOTO jumped to itself (29): the program stops here"},
    };
    const Outcome bare = runjvmstep({"--trace", "--map", p.dir.path + "/none.map", p.image});
    const Outcome barejson = runjvmstep({"--trace=json", "--map", p.dir.path + "/none.map", p.image});
    EXPECT_NE(bare.err.find("ignoring"), std::string::npos) << bare.err;
    for (const bool given : {false, true}) {
        SCOPED_TRACE(given ? "--map" : "beside the image");
        std::vector<std::string> args = {"--trace", p.image};
        if (given) args = {"--trace", "--map", p.map, p.image};
        const Outcome text = runjvmstep(args);
        args[0] = "--trace=json";
        const Outcome json = runjvmstep(args);
        ASSERT_EQ(text.status, 0) << text.err;
        ASSERT_EQ(json.status, 0) << json.err;
        EXPECT_EQ(text.err, "");
        const std::vector<std::string> textlines = lines(text.out), jsonlines = lines(json.out);
        const std::vector<std::string> barelines = lines(bare.out), barejsonlines = lines(barejson.out);
        ASSERT_EQ(textlines.size(), std::size(cases) + 1);
        ASSERT_EQ(jsonlines.size(), textlines.size());
        ASSERT_EQ(barelines.size(), textlines.size());
        ASSERT_EQ(barejsonlines.size(), textlines.size());
        EXPECT_EQ(textlines.back(), barelines.back());  // the halt's line
        for (size_t n = 0; n < std::size(cases); ++n) {
            const auto& c = cases[n];
            SCOPED_TRACE(textlines[n]);
            Json v, b;
            ASSERT_TRUE(parsejson(jsonlines[n], v));
            ASSERT_TRUE(parsejson(barejsonlines[n], b));
            EXPECT_EQ(v.fields["addr"].value, c.address);
            EXPECT_EQ(v.fields["narration"].text, c.narration);
            if (*c.source) {
                EXPECT_EQ(v.fields["source"].text, c.source);
            } else {
                EXPECT_EQ(v.fields["source"].kind, Json::null);
            }
            if (*c.method) {
                EXPECT_EQ(v.fields["method"].text, c.method);
            } else {
                EXPECT_EQ(v.fields["method"].kind, Json::null);
            }
            // The same line as without the map but for the map's fields
            // (before the narration) and the narration.
            std::string part, jsonpart;
            if (*c.source) part += std::string("  line=") + c.source;
            if (*c.method) part += std::string("  method=") + c.method;
            jsonpart = *c.source ? ", \"source\": \"Print \\\"q\\\".java:" + std::string(c.source).substr(15) + "\""
                                 : ", \"source\": null";
            jsonpart += *c.method ? ", \"method\": \"main\"" : ", \"method\": null";
            const size_t hash = barelines[n].find("  # ");
            ASSERT_NE(hash, std::string::npos);
            EXPECT_EQ(textlines[n], barelines[n].substr(0, hash) + part + "  # " + c.narration);
            const size_t narration = barejsonlines[n].find(", \"narration\": ");
            ASSERT_NE(narration, std::string::npos);
            EXPECT_EQ(jsonlines[n], barejsonlines[n].substr(0, narration) + jsonpart + ", \"narration\": \"" +
                                        c.narration + "\"}");
            EXPECT_EQ(v.fields.size(), b.fields.size() + 2);
        }
    }
}
