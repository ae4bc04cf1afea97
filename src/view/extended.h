// The extended view: what the last step changed, drawn over the standard
// screen after the machine's own routines have drawn it.
//
//   - every byte the step wrote, in HIGHLIGHT, where the stack panel
//     (rows 9-21, columns 78-79), the memory panel (rows 9-21, columns 8-55)
//     and the code bytes of row 5 (columns 18-41) show it;
//   - bytes the step popped that now lie above the top of the stack (the
//     stack panel's rows above the marker), in DIM;
//   - the next instruction, disassembled, on row 5 between the code bytes
//     and "sp: " (columns 43-63);
//   - the top of the stack decoded: the int and the float of its first four
//     bytes on row 6, the long and the double of its first eight on row 8
//     (right-aligned to column 79, above the stack panel; row 7 stays the
//     standard screen's);
//   - the narration of the step on row 22 (light red after a fault).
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

#include "jvm.h"
#include "screen.h"

namespace extended {
constexpr int HIGHLIGHT = 13;  // light magenta: a byte the last step wrote
constexpr int DIM = 8;         // dark grey: a byte the last step popped, now above the stack
constexpr int TEXT = 3;        // cyan: the next instruction and the decoded top of the stack
constexpr int LABEL = 6;       // brown, as "stack: ": the labels of the decoded values
constexpr int NARRATION = 15;  // white, as the description
constexpr int FAULT = 12;      // light red, as a fault's text
}  // namespace extended

class ExtendedView {
public:
    // Draws the view over the screen that the machine's routines have just
    // drawn on `screen`. afterstep: the screen shows a step (its highlights
    // and narration are drawn); false for a freshly loaded image, which has
    // none. May be called again at any time (after a memory-window move, or
    // after the history brought back a step): it first takes back what it
    // drew before. Draws nothing while console::drawing is off.
    void draw(const JVM& machine, TextScreen& screen, bool afterstep);

    // Takes the view off the screen: every cell it painted shows again what
    // the machine's routines drew there.
    void clear(TextScreen& screen);

    // Paints one cell, remembering what stood there; a cell outside the
    // screen is left alone.
    void paint(TextScreen& screen, int cell, uint8_t ch, uint8_t attr);

private:
    // For each cell the view changed: what stood there before it painted
    // (`underneath`) and what it put there (`painted`), and the changed cells
    // in the order painted, all of them on `paintedscreen`.
    const TextScreen* paintedscreen = nullptr;
    uint8_t underneathch[TextScreen::CELLS], underneathattr[TextScreen::CELLS];
    uint8_t paintedch[TextScreen::CELLS], paintedattr[TextScreen::CELLS];
    bool ispainted[TextScreen::CELLS] = {};
    int paintorder[TextScreen::CELLS];
    int paintedcount = 0;

    void takeback(TextScreen& screen);
};

// The view of the calling thread on the console's current screen, for a
// caller that keeps no ExtendedView of its own: one view for each thread, so
// machines stepping in different threads never share one.
void drawextended(JVM& machine, bool afterstep);
void clearextended(JVM& machine);
