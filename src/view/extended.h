// The extended view: what the last step changed, drawn over the standard
// screen after the machine's own routines have drawn it (the places named
// are those of places.h).
//
//   - every byte the step wrote, in HIGHLIGHT, where the stack panel
//     (place::stack), the memory panel (place::memory) and the code bytes of
//     the register line (place::registers) show it;
//   - bytes the step popped that now lie above the top of the stack (the
//     stack panel's rows above the marker), in DIM;
//   - the next instruction, disassembled, on the register line between the
//     code bytes and "sp: " (place::spare::NEXT...);
//   - the top of the stack decoded: the int and the float of its first four
//     bytes on the row above the panels' labels, the long and the double of
//     its first eight on the row below them, both ending in the stack
//     panel's last column (place::spare::TOPROW, WIDEROW, RIGHTCOLUMN);
//   - the narration of the step on place::spare::NARRATIONROW (light red
//     after a fault);
//   - with the image's debug map: the source line of the instruction at pc
//     over the rule of row 4 (place::spare::SOURCE...), "FILE:LINE" and the
//     line's text when the source file could be read; the narration says
//     what a print site printed, names local variables and called methods
//     and the code the translation added; before a print site the top of
//     the stack shows as the type it prints.
//
// The view owns no cell: it paints over cells and remembers what stood there
// before, so that clear() puts back exactly what the standard routines drew,
// and a cell that they have drawn anew since is left as they drew it. Only
// cells whose text or colour the view changes are touched. Painting goes
// straight into the screen model; it allocates nothing. What the view
// remembers is its own: each ExtendedView paints one screen, and two views
// (two machines in two threads, say) share nothing. The places it paints at
// are those of places.h.
#pragma once

#include <string>
#include <vector>

#include "debuginfo.h"
#include "jvm.h"
#include "narrate.h"
#include "screen.h"
#include "sourcefiles.h"

namespace extended {
constexpr int HIGHLIGHT = 13;  // light magenta: a byte the last step wrote
constexpr int DIM = 8;         // dark grey: a byte the last step popped, now above the stack
constexpr int TEXT = 3;        // cyan: the next instruction and the decoded top of the stack
constexpr int LABEL = 6;       // brown, as "stack: ": the labels of the decoded values
constexpr int NARRATION = 15;  // white, as the description
constexpr int FAULT = 12;      // light red, as a fault's text
constexpr int SOURCE = 11;     // light cyan: the source line's FILE:LINE
constexpr int SOURCETEXT = 15; // white: the source line's text
}  // namespace extended

class ExtendedView {
public:
    // Draws the view over the screen that the machine's routines have just
    // drawn on `screen`. afterstep: the screen shows a step (its highlights
    // and narration are drawn); false for a freshly loaded image, which has
    // none. May be called again at any time (after a memory-window move, or
    // after the history brought back a step): it first takes back what it
    // drew before. Draws nothing while the machine's drawing is off.
    void draw(const JVM& machine, TextScreen& screen, bool afterstep, const SourceInfo* source = nullptr,
              const PrintSeen* earlier = nullptr);

    // Takes the view off the screen: every cell it painted shows again what
    // the machine's routines drew there.
    void clear(TextScreen& screen);

    // Paints one cell, remembering what stood there; a cell outside the
    // screen is left alone.
    void paint(TextScreen& screen, int cell, uint8_t ch, uint8_t attr) { paintrun(screen, cell, reinterpret_cast<const char*>(&ch), nullptr, attr, 1); }
    // Paints n cells from `cell` on with the characters of `text`, in
    // attrs[i] (or `attr` for all when attrs is null); with skipblanks, the
    // cells of blanks in `text` are left as they are.
    void paintrun(TextScreen& screen, int cell, const char* text, const uint8_t* attrs, uint8_t attr, int n,
                  bool skipblanks = false);
    // The same with cells (unicells()): text that came as UTF-8.
    void paintrun(TextScreen& screen, int cell, const ScreenCell* cells, const uint8_t* attrs, uint8_t attr, int n,
                  bool skipblanks = false);
    // What a cell shows beneath the view as it stands: what it would show
    // once the last draw's painting were taken back.
    ScreenCell basech(const TextScreen& screen, int cell) const;

private:
    // For each cell the view changed: what stood there before it painted
    // (`underneath`) and what it put there (`painted`), all of them on
    // `paintedscreen`. Draws are numbered from 2: `paintedin` holds the number
    // of the draw that last painted a cell (0: none), and each draw lists the
    // cells it painted (`order[draw & 1]`, `paintedcount` of them). A draw
    // does not take the last one back first: it paints, where a cell the
    // last draw painted still shows what it put there, over it (keeping
    // what stood beneath), and then takes back the cells of the last draw
    // that it did not paint again. The screen ends as if the last draw had
    // been taken back first, with no pass over every cell painted before.
    const TextScreen* paintedscreen = nullptr;
    template <typename Char>
    void paintchars(TextScreen& screen, int cell, const Char* text, const uint8_t* attrs, uint8_t attr, int n,
                    bool skipblanks);
    ScreenCell underneathch[TextScreen::CELLS];
    uint8_t underneathattr[TextScreen::CELLS];
    ScreenCell paintedch[TextScreen::CELLS];
    uint8_t paintedattr[TextScreen::CELLS];
    uint32_t paintedin[TextScreen::CELLS] = {};
    uint16_t order[2][TextScreen::CELLS];
    int paintedcount = 0;
    uint32_t drawnumber = 0;

    // Starts a draw on `screen`: returns the number of the last one, and
    // how many cells it painted.
    uint32_t startdraw(TextScreen& screen, int& lastcount);
    // Nothing painted on `screen` so far.
    void forget(const TextScreen& screen);
    // Takes back the cells the draw numbered `last` painted and the draw
    // since did not; `count` of them in its list.
    void takeback(TextScreen& screen, uint32_t last, int count);
};

// The view of the calling thread on the console's current screen, for a
// caller that keeps no ExtendedView of its own: one view for each thread, so
// machines stepping in different threads never share one.
void drawextended(JVM& machine, bool afterstep);
void clearextended(JVM& machine);
