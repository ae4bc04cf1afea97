// IINC's operand list in a headless trace, which does not draw the screen and
// makes the list from the instruction: for every form of IINC (narrow and
// wide, every constant's sign and size, indexes of one to four hex digits, a
// wide IINC that writes over its own code, and IINC that faults) the list is
// what the handler draws at column 43 of row 1 in the same step.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testlib.h"
#include "trace.h"

namespace {

// The "<...>" on row 1, as the screen shows it after the step; empty without.
std::string shownlist(const Rig& b) {
    const std::string row = b.row(1);
    const size_t open = row.find('<');
    if (open == std::string::npos) return "";
    const size_t close = row.find('>', open);
    return close == std::string::npos ? "" : row.substr(open, close - open + 1);
}

// The operands field of a JSON line.
std::string tracedlist(const std::string& line) {
    const std::string key = "\"operands\": \"";
    const size_t at = line.find(key);
    if (at == std::string::npos) return "<no operands field>";
    const size_t from = at + key.size();
    return line.substr(from, line.find('"', from) - from);
}

struct Form {
    bool wide;
    int index;     // 0..255, or 0..65535 when wide
    int constant;  // -128..127, or -32768..32767 when wide
    int at = 0;    // where the WIDE (or the IINC) stands
};

// Runs one IINC (after WIDE when wide) with the screen drawn and a headless
// trace hooked; returns the traced list and the one the screen shows.
void run(const Form& f, std::string& traced, std::string& shown) {
    Rig b;
    Bytes code;
    if (f.wide) {
        code = {0xC4, 0x84, static_cast<uint8_t>(f.index >> 8), static_cast<uint8_t>(f.index),
                static_cast<uint8_t>(f.constant >> 8), static_cast<uint8_t>(f.constant)};
    } else {
        code = {0x84, static_cast<uint8_t>(f.index), static_cast<uint8_t>(f.constant)};
    }
    // Operand bytes past the end of memory are not there to poke.
    if (f.at + static_cast<int>(code.size()) > IMAGESIZE) code.resize(static_cast<size_t>(IMAGESIZE - f.at));
    b.poke(f.at, code);
    b.m().pc = static_cast<int16_t>(f.at);
    std::string out;
    {
        Trace trace(Trace::json, &out);
        trace.headless = true;
        trace.stoponfault = false;
        b.m().hooks = trace.hooks();
        if (f.wide) {
            b.m().drawing = true;
            b.step();
        }
        b.m().drawing = true;  // the headless trace turned it off after the last step
        trace.flush();
        out.clear();  // only the IINC's line
        b.step();
        EXPECT_FALSE(b.m().drawing) << "a headless trace leaves the screen undrawn";
        trace.flush();
        b.m().hooks = MachineHooks{};
    }
    b.m().drawing = true;
    traced = tracedlist(out);
    shown = shownlist(b);
}

TEST(TraceOperands, EveryIincFormAsTheScreenShowsIt) {
    std::vector<Form> forms;
    for (int constant = -128; constant <= 127; ++constant)
        for (int index : {0, 1, 15, 16, 255}) forms.push_back({false, index, constant});
    for (int index = 0; index <= 255; ++index) forms.push_back({false, index, 1});
    for (int index : {0, 1, 15, 16, 255, 256, 4095, 4096, 9995, 9996, 65535})
        for (int constant : {0, 1, -1, 15, 16, -16, 127, 128, -128, -129, 255, 256, 4095, 4096, 32767, -32768})
            forms.push_back({true, index, constant});
    // The local's address wraps at 65536: 5000 + 60537 is address 1, where
    // this IINC's own index and constant stand.
    for (int constant : {1, -1, 0x1234}) forms.push_back({true, 60537, constant});
    // Faults: the local lies past the end of memory, and IINC's operand
    // bytes run past it.
    forms.push_back({true, 9997, 1});
    forms.push_back({false, 0, 1, 14998});
    forms.push_back({true, 0, 1, 14996});

    int listed = 0;
    for (const Form& f : forms) {
        SCOPED_TRACE(testing::Message() << (f.wide ? "wide " : "") << "iinc " << f.index << " " << f.constant
                                        << " at " << f.at);
        std::string traced, shown;
        run(f, traced, shown);
        EXPECT_EQ(traced, shown);
        if (!shown.empty()) ++listed;
    }
    EXPECT_EQ(listed, static_cast<int>(forms.size()) - 3) << "only the faults show no list";

    // A few as a reader sees them.
    const struct {
        Form form;
        const char* list;
    } cases[] = {
        {{false, 0, 1}, "<0001>"},     {{false, 5, -1}, "<05FFFF>"}, {{false, 255, -128}, "<FFFF80>"},
        {{true, 4, 256}, "<04100>"},   {{true, 4096, -32768}, "<10008000>"},
        {{true, 60537, 0x1234}, "<EC791234>"},
    };
    for (const auto& c : cases) {
        std::string traced, shown;
        run(c.form, traced, shown);
        EXPECT_EQ(traced, c.list) << c.form.index << " " << c.form.constant;
    }
}

}  // namespace
