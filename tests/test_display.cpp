// The text screen: the frame, the report, the register line, the panels and the
// prompts, at their columns and in their colours.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "session.h"
#include "testlib.h"

// These tests check the text screen cell by cell, in coordinates that count columns and rows from
// 1. Some run a whole session from an image path and a string of keys; when the keys run out the
// screen stays as it was, so a prompt can be examined while it waits. Others set pc, sp or memory
// on a bare rig and call messenger or drawtable directly. Both then read back characters and
// colour attributes.
TEST(Frame, AfterLoadingAnImageOfZeros) {
    TempDir dir;
    std::string path = dir.image({});
    Session s(path, "");
    EXPECT_EQ(s.status, 0);
    struct Text { int x, y; const char* text; int color; };
    const Text texts[] = {
        {1, 4, "--------------------------------------------------------------------------------", 14},
        {2, 5, "pc: ", 2},      {6, 5, "0    ", 10},      {12, 5, "-->", 12},
        {18, 5, "00 00 00 00 00 00 00 00 ", 14},
        {65, 5, "sp: ", 2},     {70, 5, "15000", 10},
        {2, 7, "Memory: ", 6},  {71, 7, "stack: ", 6},
        {5, 24, "G: Go to memory", 11}, {25, 24, "O: Open file", 11},
        {43, 24, "Enter: Next command", 11}, {68, 24, "Esc: Exit", 11},
        {1, 9, "0:    ", 8},    {7, 9, "→", 12},     {8, 9, "00 ", 7},
        {1, 21, "192: ", 8},    {8, 21, "00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ", 7},
        {70, 9, "14996:", 8},   {78, 9, "00", 7},
        {70, 12, "14999:", 8},  {78, 12, "00", 7},
        {70, 13, "15000:", 8},  {77, 13, "→", 12},     {78, 13, "--", 7},
        {70, 21, "15008:", 8},  {78, 21, "--", 7},
    };
    for (const Text& t : texts) {
        SCOPED_TRACE(t.text);
        int length = 0;
        // Counts characters, not bytes, by skipping UTF-8 continuation bytes (10xxxxxx): the arrow
        // is three bytes long but fills one cell.
        for (const char* p = t.text; *p; ++p) length += (static_cast<unsigned char>(*p) & 0xC0) != 0x80;
        EXPECT_EQ(s.text(t.x, t.y, length), t.text);
        EXPECT_EQ(s.attr(t.x, t.y), t.color);
    }
    // The panel has 13 rows of 16 bytes, so labels run from 0 to 192; three characters cover the
    // longest number, without its colon.
    for (int k = 0; k < 13; ++k) EXPECT_EQ(s.text(1, 9 + k, 3), (std::to_string(16 * k) + ":   ").substr(0, 3));
    for (int y : {1, 2, 3, 6, 8, 22, 23})
        EXPECT_EQ(s.text(1, y, 80), std::string(80, ' ')) << "row " << y;
    // the file name, centred on row 25 in red
    int column = 40 - static_cast<int>(path.size()) / 2;
    EXPECT_EQ(s.text(column, 25, static_cast<int>(path.size())), path);
    EXPECT_EQ(s.attr(column, 25), 4);
    EXPECT_FALSE(s.screen.cursor_visible);
}

TEST(Frame, FileNameOfTenCharactersStartsAtColumn35) {
    TempDir dir;
    dir.file("tenletters", Bytes(IMAGESIZE, 0));
    std::string cwd = std::filesystem::current_path();
    // The run happens inside the scratch directory so that the name given is exactly ten
    // characters: 40 - 10 / 2 = 35. The old directory is restored before the checks because it
    // belongs to the whole process.
    std::filesystem::current_path(dir.path);
    Session s("tenletters", "");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(s.text(35, 25, 11), "tenletters ");
    EXPECT_EQ(s.text(34, 25, 1), " ");
}

TEST(Report, MnemonicIsCentredByLengthAndOperandCount) {
    struct Case { const char* mnemonic; int count; int column; const char* shown; };
    // Each value prints as at least two hex digits with no separator: 0x123 takes three, 5 becomes
    // 05, and -1 becomes FFFF as a 16-bit value.
    const short values[6] = {0x0A, 0x1B, 0x123, 5, -1, 0};
    // The expected columns fit 40 - length / 2 - count / 2 in integer division: TABLESWITCH with 6
    // gives 40 - 5 - 3 = 32.
    const Case cases[] = {
        {"TABLESWITCH", 6, 32, "TABLESWITCH <0A1B12305FFFF00>"},
        {"ILOADX", 2, 36, "ILOADX <0A1B>"},
        {"ISTORE_0", 1, 36, "ISTORE_0"},
    };
    for (const Case& c : cases) {
        Rig b;
        // A count of 1 means the mnemonic alone, shown without brackets, so no values are passed.
        b.m().messenger(c.mnemonic, c.count > 1 ? values : nullptr, "", c.count);
        std::string shown = c.shown;
        EXPECT_EQ(b.text(c.column, 1, static_cast<int>(shown.size())), shown);
        EXPECT_EQ(b.attr(c.column, 1), 9);
        EXPECT_EQ(b.text(c.column - 1, 1, 1), " ");
    }
}

TEST(Report, LongDescriptionContinuesOnRowThree) {
    Rig b;
    // 101 characters fill the 80 columns of row 2 and leave 21 for row 3.
    std::string message(101, 'x');
    b.m().messenger("NOP", nullptr, message.c_str(), 1);
    EXPECT_EQ(b.row(2), std::string(80, 'x'));
    EXPECT_EQ(b.text(1, 3, 22), std::string(21, 'x') + " ");
    EXPECT_EQ(b.attr(21, 3), 15);
}

TEST(Report, RegistersFillFiveColumnsBlankedFirst) {
    Rig b;
    b.m().pc = 12345;
    b.m().messenger("", nullptr, "", 1);
    EXPECT_EQ(b.text(6, 5, 5), "12345");
    // One digit after five: without blanking, the field would read 72345.
    b.m().pc = 7;
    b.m().sp = 14990;
    b.m().messenger("", nullptr, "", 1);
    EXPECT_EQ(b.text(6, 5, 5), "7    ");
    EXPECT_EQ(b.text(70, 5, 5), "14990");
    // the stack panel follows sp: 14986 .. 14998
    EXPECT_EQ(b.text(70, 9, 6), "14986:");
    EXPECT_EQ(b.text(70, 21, 6), "14998:");
}

TEST(Panels, BytesOutsideTheImageShowAsDashes) {
    Rig b;
    // These are the last four bytes of the 15000-byte image, so the eight shown from pc are half
    // data, half dashes.
    b.poke(14996, {0x12, 0x34, 0x56, 0x78});
    b.m().pc = 14996;
    b.m().messenger("", nullptr, "", 1);
    EXPECT_EQ(b.text(18, 5, 24), "12 34 56 78 -- -- -- -- ");
    EXPECT_EQ(b.attr(30, 5), 14);
    b.m().drawtable(-16);
    EXPECT_EQ(b.text(1, 9, 55), "-16:  →-- -- -- -- -- -- -- -- -- -- -- -- -- -- -- -- ");
    EXPECT_EQ(b.text(1, 10, 9), "0:     00");
    b.m().drawtable(14992);
    EXPECT_EQ(b.text(1, 9, 55), "14992:→00 00 00 00 12 34 56 78 -- -- -- -- -- -- -- -- ");
}

TEST(Prompts, AddressPromptMovesTheMemoryWindow) {
    struct Case { const char* keys; const char* firstlabel; };
    // Only digits are taken, so 1a2 gives 12, and Enter alone gives 0. 40000 wraps to 16 bits
    // signed, 40000 - 65536 = -25536, whose six characters leave no room for the colon. The last
    // literal is split so that 7 isn't read as part of the hex escape.
    const Case cases[] = {
        {"g5000\r", "5000: "},
        {"G\r", "0:    "},
        {"g1a2\r", "12:   "},
        {"g40000\r", "-25536→"},
        {"g\x01" "7\x1b" "7\r", "77:   "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        TempDir dir;
        Rig b;  // keeps the screen model alive after the run
        static char path[PATHSIZE];
        std::strcpy(path, dir.image({}).c_str());
        console::install(&b.screen, scriptedkeys(parsekeys(c.keys)));
        EXPECT_EQ(runsession(path), 0);
        // Both lengths are in bytes, so the arrow in the fourth label is compared whole.
        EXPECT_EQ(b.row(9).substr(0, std::strlen(c.firstlabel)), c.firstlabel);
        // the memory panel is drawn again over the prompt
        EXPECT_EQ(b.attr(22, 15), 7);
        EXPECT_FALSE(b.screen.cursor_visible);
    }
}

TEST(Prompts, AddressPromptWhileWaiting) {
    TempDir dir;
    Session s(dir.image({}), "g12");
    EXPECT_EQ(s.text(22, 15, 18), "Where: 12         ");
    EXPECT_EQ(s.attr(29, 15), 4);
    EXPECT_TRUE(s.screen.cursor_visible);
    // The seven characters of the label start at column 22, so typing begins at 29 and two digits
    // leave the cursor at 31.
    EXPECT_EQ(s.screen.column(), 31);
    EXPECT_EQ(s.screen.row(), 15);
}

TEST(Prompts, ConfirmationBlinksUntilAnswered) {
    TempDir dir;
    std::string image = dir.image({});
    // Open and Esc both ask the question, and keys other than y or n leave it standing.
    for (const char* keys : {"o", "\x1b", "oxq\r"}) {
        Session s(image, keys);
        EXPECT_EQ(s.text(30, 7, 18), "Are you sure?[y/n]");
        // 141 is 128 + 13: the blink bit plus the colour.
        EXPECT_EQ(s.attr(30, 7), 141);
        EXPECT_FALSE(s.screen.cursor_visible);
    }
    for (const char* keys : {"on", "\x1bN"}) {
        Session s(image, keys);
        EXPECT_EQ(s.text(30, 7, 20), std::string(20, ' '));
        EXPECT_EQ(s.text(2, 7, 8), "Memory: ");  // the frame is untouched
    }
}

TEST(Prompts, FileNamePromptAfterOpen) {
    TempDir dir;
    // The y confirms the question; a and b are then typed into the name field, which starts at
    // column 39 after the 11-character label.
    Session s(dir.image({}), "oyab");
    EXPECT_EQ(s.text(28, 2, 26), "File name: ab             ");
    EXPECT_EQ(s.attr(28, 2), 4);
    EXPECT_EQ(s.attr(39, 2), 4);
    EXPECT_TRUE(s.screen.cursor_visible);
    // a fresh frame under the prompt
    EXPECT_EQ(s.text(2, 5, 4), "pc: ");
}
