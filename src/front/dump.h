// Screen dumps: the text screen model written out as text or JSON, for the
// scripted mode and for tests.
#pragma once

#include <string>

#include "screen.h"

// 25 lines of exactly 80 characters in UTF-8, each ending in a newline.
std::string screentext(const TextScreen& screen);
// {"text": [...], "attr": [[...]...], "cursor": [column, row], "cursor_visible": bool}
std::string screenjson(const TextScreen& screen);
// One row (1-based) as UTF-8, 80 characters.
std::string screenrow(const TextScreen& screen, int row);
// Appends a code point as UTF-8.
void pututf8(std::string& out, char32_t c);
