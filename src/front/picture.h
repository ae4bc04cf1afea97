// Pictures of the text screen: its cells (80x25, or the whole of a larger
// screen) as an HTML page or an SVG image: text in a fixed-width font on
// black, in the 16 colours of the PC text screen.
//
// A cell's character is drawn as the PC character set shows it (cp437(), so
// the marker, code 26, is an arrow); its attribute gives the colour (the low
// four bits) and blinking (128); the background is always black. Blinking
// text blinks in the HTML page and stands still in the SVG, which is meant for
// documents and slides. A shown cursor is drawn as an underline in its cell's
// colour, as the PC draws it.
#pragma once

#include <string>

#include "screen.h"

// A whole HTML page: one <pre> of 25 lines of 80 characters, each run of
// cells of one attribute a <span> of class "cN" (colour N) and "blink".
std::string screenhtml(const TextScreen& screen);

// A standalone SVG image: a black rectangle and one <text> per row, each run
// of cells of one colour a <tspan> with its fill and one x position per
// character, so the cells line up whatever font the viewer picks.
std::string screensvg(const TextScreen& screen);

// The colour of a PC text colour 0..15 as "#RRGGBB".
const char* pccolor(int color);
