// The line editor of the extended view's prompts; see prompt.h. Keys are
// awaited from the console (getkeycode, task.h), text goes out through the
// console functions, so a scripted run and a test drive it like the
// standard prompts.
#include "prompt.h"

#include <cstring>

#include "screen.h"
#include "task.h"

namespace {

// The field: blanks, then the tail of the text that fits in width - 1 cells,
// the cursor after it.
void show(int column, int row, int width, const char* text, int length, int colour) {
    const int visible = length < width ? length : width - 1;
    console::textcolor(colour);
    console::gotoxy(column, row);
    console::blanks(width);
    console::gotoxy(column, row);
    console::cwrite(text + (length - visible), visible);
}

}  // namespace

Task<bool> editline(int column, int row, int width, char* buffer, int size, int colour, bool digitsonly,
                    const char* extra) {
    if (width < 1 || size < 1) co_return false;
    int length = static_cast<int>(strnlen(buffer, static_cast<size_t>(size - 1)));
    buffer[length] = 0;
    console::showcursor(true);
    show(column, row, width, buffer, length, colour);
    for (;;) {
        const int key = co_await console::getkeycode();
        if (key == 13) break;
        if (key == 27) {
            buffer[0] = 0;
            show(column, row, width, buffer, 0, colour);
            console::showcursor(false);
            co_return false;
        }
        if (key == 8 || key == 127) {
            if (length > 0) buffer[--length] = 0;
        } else if (key > 255 || key < 32) {
            continue;
        } else if (digitsonly && !(key >= '0' && key <= '9') && !std::strchr(extra, key)) {
            continue;
        } else if (length < size - 1) {
            buffer[length++] = static_cast<char>(key);
            buffer[length] = 0;
        } else {
            continue;
        }
        show(column, row, width, buffer, length, colour);
    }
    console::showcursor(false);
    co_return true;
}

Task<bool> askline(const char* label, char* buffer, int size, bool digitsonly, const char* extra) {
    const int labelwidth = static_cast<int>(std::strlen(label));
    console::textcolor(prompt::COLOUR);
    console::gotoxy(prompt::ADDRESSCOLUMN, prompt::ADDRESSROW);
    console::cputs(label);
    const int column = prompt::ADDRESSCOLUMN + labelwidth + 1;
    int width = prompt::ADDRESSEND - column + 1;
    if (width < 1) width = 1;
    console::putch(' ');
    co_return co_await editline(column, prompt::ADDRESSROW, width, buffer, size, prompt::COLOUR, digitsonly, extra);
}

Task<bool> askfilename(char* buffer, int size) {
    console::gotoxy(1, place::report::FIRSTROW);
    console::blanks(place::report::CELLS);
    console::textcolor(prompt::COLOUR);
    console::gotoxy(place::filename::LABEL, prompt::FILEROW);
    console::cputs("File name:                ");
    co_return co_await editline(prompt::FILECOLUMN, prompt::FILEROW, prompt::FILEWIDTH, buffer, size, prompt::COLOUR,
                                false);
}
