// The prompts of the extended view: a line editor in a field of the screen,
// used where the standard prompts read a word or a number.
//
// The field is `width` cells from (column, row) in one colour. Typing goes at
// the end of the text; Backspace (8) and Delete (127) take back the last
// character; Esc (27) cancels; Enter (13) accepts. The text never leaves its
// field: a text longer than the field shows its last width - 1 characters, so
// that the cursor stays inside. Keys without a character code (codes above
// 255) and other control keys are ignored. The cursor is shown while the
// field waits and hidden afterwards, as the standard prompts do.
#pragma once

#include "places.h"
#include "task.h"

namespace prompt {
constexpr int COLOUR = 4;  // red, as the standard prompts
// "Where:" and the other address prompts: the label in the place of the
// standard prompt's, the field up to the last column that one covers (it
// writes "Where:" and 12 blanks there).
constexpr int ADDRESSCOLUMN = place::where::LABEL, ADDRESSROW = place::where::ROW, ADDRESSEND = place::where::END;
// "File name:", typing from where the standard prompt types to the end of
// its blanks.
constexpr int FILECOLUMN = place::filename::TYPING, FILEROW = place::filename::ROW,
              FILEWIDTH = place::filename::END - place::filename::TYPING + 1;
}  // namespace prompt

// Edits the zero-terminated text in buffer (size bytes; it starts as the
// field's text, empty for none): at most size - 1 characters, only digits
// and the characters of `extra` when digitsonly. Returns true on Enter with
// the text in buffer, false on Esc with buffer empty and the field blanked.
// width and size must be at least 1. Awaited: it waits for its keys.
Task<bool> editline(int column, int row, int width, char* buffer, int size, int colour, bool digitsonly,
                    const char* extra = "");

// The address prompts of the extended view ("Where:", "Break at:", "Watch:",
// "Step:"): the label in the standard prompt's place and colours, the field
// after it and a blank. Returns what editline returns.
Task<bool> askline(const char* label, char* buffer, int size, bool digitsonly, const char* extra = "");

// The file-name prompt: rows 1 to 3 cleared, "File name:" and its field as
// the standard prompt draws them. Returns what editline returns.
Task<bool> askfilename(char* buffer, int size);
