/*
 * Sets up a machine from a table row, steps it, and compares what it left with an image predicted
 * from the state before the step, so a byte changed by mistake shows as well as a missing one.
 * Both run functions poke code and memory, set pc, the stack and wide, take the prediction, step,
 * and then check the registers and the report on the screen. The prediction must be taken after
 * the setup and before the step.
 */
#include "casetable.h"

#include <gtest/gtest.h>

const Bytes sentinel = {0xAA, 0xBB};

Bytes image(const Rig& b) { return Bytes(b.machine->loadedfile, b.machine->loadedfile + IMAGESIZE); }

std::string differences(const Bytes& got, const Bytes& want) {
    std::string out;
    for (int i = 0; i < IMAGESIZE; ++i)
        if (got[i] != want[i])
            out += std::to_string(i) + ": " + hexof({got[i]}) + " not " + hexof({want[i]}) + "; ";
    return out;
}

void expectreport(const Rig& b, const std::string& mnemonic, const char* operands,
                  const std::string& description) {
    int length = static_cast<int>(mnemonic.size());
    // Centring as the screen does it: a mnemonic of 4 letters starts at column 38, one of 5 also
    // at 38.
    int column = 40 - length / 2;
    EXPECT_EQ(b.text(column, 1, length), mnemonic);
    EXPECT_EQ(b.attr(column, 1), 9);
    std::string list = operands ? operands : "";
    // The extra blank proves that the operand list ends here.
    EXPECT_EQ(b.text(column + length, 1, static_cast<int>(list.size()) + 1), list + " ");
    EXPECT_EQ(b.text(1, 1, 80).find('<') != std::string::npos, operands != nullptr);
    EXPECT_EQ((b.text(1, 2, 80) + b.text(1, 3, 80)).substr(0, description.size()), description);
    EXPECT_EQ(b.attr(1, 2), 15);
}

void run(const Case& c, const std::map<std::string, std::string>& descriptions) {
    SCOPED_TRACE(c.what);
    Rig b;
    b.poke(c.at, c.code);
    b.m().pc = static_cast<int16_t>(c.at);
    for (const Place& p : c.memory) b.poke(p.address, p.bytes);
    // Pushed before the operands, so it lies under them, in the last two bytes of the image.
    b.push(sentinel);
    b.push(c.stack);
    b.m().wide = c.wide;
    Bytes want = image(b);
    b.steps(c.steps);

    Bytes stack = c.after;
    stack.insert(stack.end(), sentinel.begin(), sentinel.end());
    EXPECT_EQ(hexof(b.stack()), hexof(stack));
    EXPECT_EQ(b.m().sp, IMAGESIZE - static_cast<int>(stack.size()));
    EXPECT_EQ(b.m().pc, c.at + c.pc);
    EXPECT_EQ(b.m().wide, c.wideafter < 0 ? c.wide : c.wideafter);
    // Popped bytes must stay as they were: when 8 operand bytes become 4, just the last 6 bytes
    // are replaced here, sentinel included.
    for (size_t i = 0; i < stack.size(); ++i) want[IMAGESIZE - stack.size() + i] = stack[i];
    for (const Place& p : c.written)
        for (size_t i = 0; i < p.bytes.size(); ++i) want[p.address + i] = p.bytes[i];
    Bytes got = image(b);
    EXPECT_TRUE(got == want) << differences(got, want);
    expectreport(b, c.mnemonic, c.operands, descriptions.at(c.mnemonic));
}

void run(const FaultCase& c) {
    SCOPED_TRACE(c.what);
    Rig b;
    b.poke(c.at, c.code);
    b.m().pc = static_cast<int16_t>(c.at);
    for (const Place& p : c.memory) b.poke(p.address, p.bytes);
    b.m().sp = static_cast<int16_t>(c.sp);
    b.push(c.stack);
    b.m().wide = c.wide;
    const int16_t sp = b.m().sp;
    Bytes want = image(b);
    b.step();

    Bytes got = image(b);
    EXPECT_TRUE(got == want) << differences(got, want);
    EXPECT_EQ(b.m().pc, c.at);
    EXPECT_EQ(b.m().sp, sp);
    EXPECT_EQ(b.m().wide, c.wide);
    std::string mnemonic = c.mnemonic, message = c.message;
    int column = 40 - static_cast<int>(mnemonic.size()) / 2;
    EXPECT_EQ(b.text(column, 1, static_cast<int>(mnemonic.size()) + 1), mnemonic + " ");
    EXPECT_EQ(b.attr(column, 1), 9);
    EXPECT_EQ(b.text(1, 2, static_cast<int>(message.size()) + 1), message + " ");
    EXPECT_EQ(b.attr(1, 2), 12);
}
