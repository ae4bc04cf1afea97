// The screen routines: the static frame, the three prompts, the instruction
// report with the register line and the stack panel, and the memory panel.
// Everything is drawn through the console functions of screen.h, at fixed
// (column, row) places. A byte shows as two upper-case hex digits, addresses
// and registers in signed decimal. Bytes outside the image are never read:
// they show as "--" in the colour the byte would have had.
#include <cstdio>
#include <cstring>

#include "format.h"
#include "jvm.h"
#include "screen.h"

namespace {

// Two hex digits of a byte into text, or "--" for an address outside the image.
inline char* hexbyte(char* text, int value) {
    if (value < 0) {
        text[0] = text[1] = '-';
    } else {
        text[0] = hexdigits[value >> 4];
        text[1] = hexdigits[value & 15];
    }
    return text + 2;
}

void write(const char* text, const char* end) { console::cwrite(text, static_cast<int>(end - text)); }

}  // namespace

void preint() {
    console::clrscr();
    console::textcolor(14);
    console::gotoxy(1, 4);
    for (int i = 0; i < 80; ++i) console::putch('-');
    console::textcolor(11);
    console::gotoxy(5, 24);
    console::cputs("G: Go to memory");
    console::gotoxy(25, 24);
    console::cputs("O: Open file");
    console::gotoxy(43, 24);
    console::cputs("Enter: Next command");
    console::gotoxy(68, 24);
    console::cputs("Esc: Exit");
    console::textcolor(2);
    console::gotoxy(2, 5);
    console::cputs("pc: ");
    console::gotoxy(65, 5);
    console::cputs("sp: ");
    console::textcolor(6);
    console::gotoxy(71, 7);
    console::cputs("stack: ");
    console::gotoxy(2, 7);
    console::cputs("Memory: ");
    console::textcolor(12);
    console::gotoxy(12, 5);
    console::cputs("-->");
}

void wherepath(char* const path) {
    console::gotoxy(1, 1);
    console::blanks(240);
    console::textcolor(4);
    console::gotoxy(28, 2);
    console::cputs("File name:                ");
    console::showcursor(true);
    console::gotoxy(39, 2);
    // One word, echoed as it is typed: leading blanks are skipped and the first
    // blank, tab or Enter after the word ends it. Keys without a character and
    // other control keys are not part of a name and are ignored. Characters
    // past what the buffer holds are not taken; such a name is never cut and
    // opened: it is left empty, which no open finds.
    int length = 0;
    bool toolong = false;
    for (;;) {
        int key = console::getkey();
        bool blank = key == ' ' || key == '\t' || key == '\r' || key == '\n';
        if (blank) {
            if (length > 0) break;
            continue;
        }
        if (key < 32 || key == 127) continue;
        if (length >= PATHSIZE - 1) {
            toolong = true;
            continue;
        }
        path[length++] = static_cast<char>(key);
        console::putch(key);
    }
    path[toolong ? 0 : length] = 0;
    console::showcursor(false);
}

void getint(int& what) {
    what = 0;
    for (;;) {
        int key = console::getkey();
        if (key == 13) return;
        if (key >= '0' && key <= '9') {
            what = static_cast<int16_t>(static_cast<uint16_t>(what * 10 + (key - '0')));
            console::putch(key);
        }
    }
}

uint8_t sure() {
    console::textcolor(141);
    console::gotoxy(30, 7);
    console::cputs("Are you sure?[y/n]");
    int key;
    do key = console::getkey();
    while (key != 'y' && key != 'Y' && key != 'n' && key != 'N');
    console::gotoxy(30, 7);
    console::blanks(20);
    return key == 'y' || key == 'Y';
}

const char* faulttext(const Fault& f, char (&buffer)[80]) {
    switch (f.kind) {
        case Fault::underflow: return "Stack underflow: nothing was changed.";
        case Fault::overflow: return "Stack overflow: nothing was changed.";
        case Fault::pcoutside: return "The program counter is outside memory: nothing was changed.";
        case Fault::divisionbyzero: return "Division by zero: nothing was changed.";
        case Fault::address:
            std::snprintf(buffer, sizeof buffer, "Address %d is outside memory: nothing was changed.", f.where);
            return buffer;
    }
    return "";
}

void JVM::reportfault(const char* mnemonic, const Fault& f) {
    // The report keeps pointing at the text after the step, so it outlives
    // the call: one buffer for each thread, as machines may step in several.
    thread_local char text[80];
    const char* message = faulttext(f, text);
    lastreport.mnemonic = mnemonic;
    lastreport.message = message;
    lastreport.count = 0;
    drawreport(mnemonic, nullptr, message, 1, 12);
}

void JVM::drawloaded() {
    // The driver wrote the file name in red just before: the blanks the
    // panels write first take the colour that is current.
    console::textcolor(4);
    drawtable(wherethemem);
    messenger("", nullptr, "", 1);
}

void JVM::drawreport(const char* mycommand, const short* index, const char* message, int size,
                     int messagecolor) {
    if (!console::drawing) return;
    char text[96];
    console::textcolor(15);
    console::gotoxy(1, 1);
    console::blanks(240);
    console::textcolor(9);
    int length = static_cast<int>(std::strlen(mycommand));
    console::gotoxy(40 - length / 2 - size / 2, 1);
    console::cwrite(mycommand, length);
    if (index) {
        char* p = text;
        *p++ = ' ';
        *p++ = '<';
        for (int i = 0; i < size && p < text + sizeof text - 6; ++i)
            p = hexoperand(p, static_cast<unsigned short>(index[i]));
        *p++ = '>';
        write(text, p);
    }
    console::textcolor(messagecolor);
    console::gotoxy(1, 2);
    console::cwrite(message, static_cast<int>(std::strlen(message)));

    console::textcolor(10);
    console::gotoxy(6, 5);
    console::blanks(5);
    console::gotoxy(6, 5);
    write(text, decimal(text, pc));
    console::gotoxy(70, 5);
    console::blanks(5);
    console::gotoxy(70, 5);
    write(text, decimal(text, sp));

    for (int i = -4; i <= 8; ++i) {
        int row = 13 + i;
        console::gotoxy(70, row);
        console::blanks(10);
        console::gotoxy(70, row);
        console::textcolor(8);
        char* p = decimal(text, sp + i);
        *p++ = ':';
        write(text, p);
        console::gotoxy(78, row);
        console::textcolor(7);
        write(text, hexbyte(text, peek(sp + i)));
    }
    console::textcolor(12);
    console::gotoxy(77, 13);
    console::putch(26);

    console::textcolor(14);
    console::gotoxy(18, 5);
    char* p = text;
    for (int j = 0; j < 8; ++j) {
        p = hexbyte(p, peek(pc + j));
        *p++ = ' ';
    }
    write(text, p);
}

void JVM::drawtable(int where) {
    if (!console::drawing) return;
    char text[64];
    for (int k = 0; k < 13; ++k) {
        int row = 9 + k;
        console::gotoxy(1, row);
        console::blanks(6);
        console::gotoxy(1, row);
        console::textcolor(8);
        char* p = decimal(text, where + 16 * k);
        *p++ = ':';
        *p++ = ' ';
        write(text, p);
        console::gotoxy(8, row);
        console::textcolor(7);
        p = text;
        int first = where + 16 * k;
        if (first >= 0 && first + 16 <= IMAGESIZE && loadedfile) {
            const uint8_t* bytes = loadedfile + first;
            for (int j = 0; j < 16; ++j) {
                p[0] = hexdigits[bytes[j] >> 4];
                p[1] = hexdigits[bytes[j] & 15];
                p[2] = ' ';
                p += 3;
            }
        } else {
            for (int j = 0; j < 16; ++j) {
                p = hexbyte(p, peek(first + j));
                *p++ = ' ';
            }
        }
        write(text, p);
    }
    console::textcolor(12);
    console::gotoxy(7, 9);
    console::putch(26);
}

void JVM::memmanager() {
    console::textcolor(4);
    console::gotoxy(22, 15);
    console::cputs("Where:            ");
    console::showcursor(true);
    console::gotoxy(29, 15);
    int where;
    getint(where);
    wherethemem = static_cast<int16_t>(where);
    console::showcursor(false);
    drawtable(wherethemem);
}
