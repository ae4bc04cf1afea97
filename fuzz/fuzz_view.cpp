// Fuzz target: the extended view over random images and steps, and its line
// editor over random keys.
//
// An input is:
//   byte 0       how many steps to run (0..255)
//   byte 1       the field width of the line editor (1..40) and, in its top
//                bit, digits only; with digits only, bit 6 lets the minus
//                sign and the comma in too, as K, W and J do
//   bytes 2..3   L, big-endian, taken modulo 15001 and cut to what follows
//   next L bytes the image pattern, repeated over all 15000 bytes (none: zeros)
//   the rest     keys for the line editor, one byte each; 0xF0..0xFF stand
//                for keys without a character code (codes above 255)
// After every step:
//   - the narration is printable ASCII and at most 80 columns, also with a
//     debug map whose print sites (at every print instruction and NOP of the
//     image, of a type the next byte picks) read the printed bytes;
//   - the highlight colour stands on exactly the cells where the panels and
//     the code bytes show a byte that written() lists;
//   - taking the view back gives the screen that the standard routines drew.
// The line editor then edits a buffer of 24 bytes in its field: the text
// stays within the buffer and the screen changes only inside the field.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "extended.h"
#include "jvm.h"
#include "narrate.h"
#include "prompt.h"
#include "screen.h"

namespace {

[[noreturn]] void violation(const char* what, const JVM& m, const char* line) {
    std::fprintf(stderr, "\nVIOLATION: %s\n  step at %d opcode 0x%02X, pc %d sp %d\n  narration \"%s\"\n", what,
                 m.last.address, m.last.opcode, m.pc, m.sp, line);
    std::abort();
}

// Marks the cells where the stack panel, the memory panel and the code bytes
// of row 5 show address a (both hex digits).
void markcells(const JVM& m, int a, bool* cells) {
    auto mark = [&](int x, int y) { cells[(y - 1) * 80 + (x - 1)] = cells[(y - 1) * 80 + x] = true; };
    if (a >= m.sp - 4 && a <= m.sp + 8) mark(78, 13 + a - m.sp);
    if (a >= m.wherethemem && a < m.wherethemem + 208)
        mark(8 + 3 * ((a - m.wherethemem) % 16), 9 + (a - m.wherethemem) / 16);
    if (a >= m.pc && a < m.pc + 8) mark(18 + 3 * (a - m.pc), 5);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int steps = data[0];
    const int width = 1 + (data[1] & 0x7F) % 40;
    const bool digits = data[1] & 0x80;
    const char* const extra = digits && (data[1] & 0x40) ? "-," : "";
    size_t length = (static_cast<size_t>(data[2]) << 8 | data[3]) % 15001;
    if (length > size - 4) length = size - 4;
    static uint8_t image[IMAGESIZE];
    for (int i = 0; i < IMAGESIZE; ++i) image[i] = length ? data[4 + i % length] : 0;
    const uint8_t* keys = data + 4 + length;
    const size_t keycount = size - 4 - length;

    static TextScreen screen;
    screen.reset();
    console::install(&screen, nullptr);
    static JVM* machine = new JVM();
    JVM& m = *machine;
    m.loadimage(image);
    m.hooks = MachineHooks{};
    preint();
    m.drawloaded();
    // A print site at every print instruction and NOP, in address order.
    DebugInfo map;
    for (int a = 0; a < IMAGESIZE; ++a) {
        if (image[a] != 0xB9 && image[a] != 0x00) continue;
        static const char types[] = "IZCFJJDDV";
        const int pick = image[(a + 1) % IMAGESIZE] % 9;
        DebugInfo::PrintSite site{a, types[pick], DebugInfo::Half::whole, pick == 8};
        if (pick >= 4 && pick <= 7) site.half = pick % 2 ? DebugInfo::Half::low : DebugInfo::Half::high;
        map.prints.push_back(site);
    }
    PrintSeen lastprint;
    static TextScreen standard;
    for (int n = 0; n < steps; ++n) {
        m.step();
        standard = screen;
        char line[NARRATIONMAX + 1];
        const int chars = narrate(m, line);
        if (chars < 0 || chars > NARRATIONMAX || static_cast<int>(std::strlen(line)) != chars)
            violation("narration longer than 80 columns", m, line);
        for (int i = 0; i < chars; ++i)
            if (line[i] < 32 || line[i] > 126) violation("narration not printable", m, line);
        if (m.last.fault == std::nullopt && chars == 0) violation("no narration for a step", m, line);
        const int mapped = narrate(m, line, &map, &lastprint);
        if (mapped < 0 || mapped > NARRATIONMAX || static_cast<int>(std::strlen(line)) != mapped ||
            (m.last.fault == std::nullopt && mapped == 0))
            violation("narration with a map empty or longer than 80 columns", m, line);
        for (int i = 0; i < mapped; ++i)
            if (line[i] < 32 || line[i] > 126) violation("narration with a map not printable", m, line);
        if (m.last.printed) {
            lastprint.address = m.last.address;
            std::memcpy(lastprint.shown, m.last.shown, 4);
        }

        drawextended(m, true);
        Written written[JVM::JOURNALSIZE];
        int count = m.written(written, JVM::JOURNALSIZE);
        if (count > JVM::JOURNALSIZE) count = JVM::JOURNALSIZE;
        static bool expected[TextScreen::CELLS];
        std::memset(expected, 0, sizeof expected);
        for (int i = 0; i < count; ++i) markcells(m, written[i].address, expected);
        for (int cell = 0; cell < TextScreen::CELLS; ++cell)
            if ((screen.attr[cell] == extended::HIGHLIGHT) != expected[cell])
                violation("highlight not on exactly the cells of the written bytes", m, line);
        clearextended(m);
        if (std::memcmp(screen.ch, standard.ch, sizeof screen.ch) || std::memcmp(screen.attr, standard.attr, sizeof screen.attr))
            violation("the standard screen did not come back", m, line);
    }

    // The line editor.
    size_t next = 0;
    console::install(&screen, [&]() -> int {
        if (next >= keycount) return 13;
        const uint8_t k = keys[next++];
        return k >= 0xF0 ? 256 + (k & 15) : k;
    });
    const TextScreen before = screen;
    char buffer[24 + 8];
    std::memset(buffer, 'z', sizeof buffer);
    buffer[0] = 0;
    const int column = 80 - width + 1 - (data[1] % 3);
    console::drive(editline(column, 15, width, buffer, 24, prompt::COLOUR, digits, extra));
    if (std::memchr(buffer, 0, 24) == nullptr) violation("line editor text past its buffer", m, "");
    for (size_t i = 24; i < sizeof buffer; ++i)
        if (buffer[i] != 'z') violation("line editor wrote past its buffer", m, "");
    if (digits)
        for (const char* p = buffer; *p; ++p)
            if ((*p < '0' || *p > '9') && !std::strchr(extra, *p))
                violation("a non-digit in a digits-only field", m, "");
    for (int cell = 0; cell < TextScreen::CELLS; ++cell) {
        const int x = cell % 80 + 1, y = cell / 80 + 1;
        if (y == 15 && x >= column && x < column + width) continue;
        if (screen.ch[cell] != before.ch[cell] || screen.attr[cell] != before.attr[cell])
            violation("line editor wrote outside its field", m, "");
    }
    console::install(nullptr, nullptr);
    return 0;
}
