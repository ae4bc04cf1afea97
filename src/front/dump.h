// Screen dumps: the text screen model written out as text or JSON, for the
// scripted mode and for tests.
#pragma once

#include <string>

#include "screen.h"

// The whole screen: 25 lines of exactly 80 characters in UTF-8 (or as many
// as its size has), each ending in a newline.
std::string screentext(const TextScreen& screen);
// {"text": [...], "attr": [[...]...], "cursor": [column, row], "cursor_visible": bool}
std::string screenjson(const TextScreen& screen);
// One row (1-based) of the 80x25 frame as UTF-8, 80 characters.
std::string screenrow(const TextScreen& screen, int row);
// One row (1-based) of the whole screen as it shows, as many characters as
// the screen has columns.
std::string shownrow(const TextScreen& screen, int row);
// Appends a code point as UTF-8.
void pututf8(std::string& out, char32_t c);
// Appends text as a JSON string: in quotes, with '"', '\\' and the control
// characters escaped (the rest of its bytes, UTF-8, as they are).
void putjsonstring(std::string& out, const std::string& text);
