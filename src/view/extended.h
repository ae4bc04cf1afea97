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
// before, so that clearextended() puts back exactly what the standard
// routines drew, and a cell that they have drawn anew since is left as they
// drew it. Only cells whose text or colour the view changes are touched.
// Painting goes straight into the screen model (console::screen()); it
// allocates nothing.
#pragma once

#include "jvm.h"

namespace extended {
constexpr int HIGHLIGHT = 13;  // light magenta: a byte the last step wrote
constexpr int DIM = 8;         // dark grey: a byte the last step popped, now above the stack
constexpr int TEXT = 3;        // cyan: the next instruction and the decoded top of the stack
constexpr int LABEL = 6;       // brown, as "stack: ": the labels of the decoded values
constexpr int NARRATION = 15;  // white, as the description
constexpr int FAULT = 12;      // light red, as a fault's text
}  // namespace extended

// Draws the view over the screen that the machine's routines have just
// drawn. afterstep: the screen shows a step (its highlights and narration
// are drawn); false for a freshly loaded image, which has none. May be
// called again at any time (after a memory-window move, or after the
// history brought back a step): it first takes back what it drew before.
void drawextended(JVM& machine, bool afterstep);

// Takes the view off the screen: every cell it painted shows again what the
// machine's routines drew there.
void clearextended(JVM& machine);
