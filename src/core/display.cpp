// The screen routines: the static frame, the three prompts, the instruction
// report with the register line and the stack panel, and the memory panel.
// Everything is drawn through the console functions of screen.h, at the
// places that places.h names. The prompts await their keys (task.h). A byte shows as two upper-case hex digits,
// addresses and registers in signed decimal. Bytes outside the image are
// never read: they show as "--" in the colour the byte would have had.
#include <cstdio>
#include <cstring>

#include "format.h"
#include "jvm.h"
#include "places.h"
#include "screen.h"
#include "task.h"
#include "valuetext.h"

namespace {

void write(const char* text, const char* end) { console::cwrite(text, static_cast<int>(end - text)); }

}  // namespace

void preint() {
    console::clrscr();
    console::textcolor(14);
    console::gotoxy(1, place::rule::ROW);
    for (int i = 0; i < place::rule::LENGTH; ++i) console::putch('-');
    console::textcolor(11);
    console::gotoxy(place::legend::GOTOMEMORY, place::legend::ROW);
    console::cputs("G: Go to memory");
    console::gotoxy(place::legend::OPENFILE, place::legend::ROW);
    console::cputs("O: Open file");
    console::gotoxy(place::legend::NEXTCOMMAND, place::legend::ROW);
    console::cputs("Enter: Next command");
    console::gotoxy(place::legend::EXIT, place::legend::ROW);
    console::cputs("Esc: Exit");
    console::textcolor(2);
    console::gotoxy(place::registers::PCLABEL, place::registers::ROW);
    console::cputs("pc: ");
    console::gotoxy(place::registers::SPLABEL, place::registers::ROW);
    console::cputs("sp: ");
    console::textcolor(6);
    console::gotoxy(place::labels::STACK, place::labels::ROW);
    console::cputs("stack: ");
    console::gotoxy(place::labels::MEMORY, place::labels::ROW);
    console::cputs("Memory: ");
    console::textcolor(12);
    console::gotoxy(place::registers::ARROW, place::registers::ROW);
    console::cputs("-->");
}

Task<void> wherepath(char* const path) {
    console::gotoxy(1, place::report::FIRSTROW);
    console::blanks(place::report::CELLS);
    console::textcolor(4);
    console::gotoxy(place::filename::LABEL, place::filename::ROW);
    console::cputs("File name:                ");
    console::showcursor(true);
    console::gotoxy(place::filename::TYPING, place::filename::ROW);
    // One word, echoed as it is typed: leading blanks are skipped and the first
    // blank, tab or Enter after the word ends it. Keys without a character and
    // other control keys are not part of a name and are ignored. Characters
    // past what the buffer holds are not taken; such a name is never cut and
    // opened: it is left empty, which no open finds.
    int length = 0;
    bool toolong = false;
    for (;;) {
        int key = co_await console::getkey();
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

Task<void> getint(int& what) {
    what = 0;
    for (;;) {
        int key = co_await console::getkey();
        if (key == 13) co_return;
        if (key >= '0' && key <= '9') {
            what = static_cast<int16_t>(static_cast<uint16_t>(what * 10 + (key - '0')));
            console::putch(key);
        }
    }
}

Task<uint8_t> sure() {
    console::textcolor(141);
    console::gotoxy(place::labels::SURE, place::labels::ROW);
    console::cputs("Are you sure?[y/n]");
    int key;
    do key = co_await console::getkey();
    while (key != 'y' && key != 'Y' && key != 'n' && key != 'N');
    console::gotoxy(place::labels::SURE, place::labels::ROW);
    console::blanks(place::labels::SUREBLANKS);
    co_return key == 'y' || key == 'Y';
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
    if (!drawing) return;
    char text[96];
    console::textcolor(15);
    console::gotoxy(1, place::report::FIRSTROW);
    console::blanks(place::report::CELLS);
    console::textcolor(9);
    int length = static_cast<int>(std::strlen(mycommand));
    console::gotoxy(place::report::MNEMONICCENTRE - length / 2 - size / 2, place::report::MNEMONICROW);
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
    console::gotoxy(1, place::report::DESCRIPTIONROW);
    console::cwrite(message, static_cast<int>(std::strlen(message)));

    using namespace place;
    console::textcolor(10);
    console::gotoxy(registers::PCVALUE, registers::ROW);
    console::blanks(registers::VALUEWIDTH);
    console::gotoxy(registers::PCVALUE, registers::ROW);
    write(text, decimal(text, pc));
    console::gotoxy(registers::SPVALUE, registers::ROW);
    console::blanks(registers::VALUEWIDTH);
    console::gotoxy(registers::SPVALUE, registers::ROW);
    write(text, decimal(text, sp));

    for (int i = -stack::ABOVE; i <= stack::BELOW; ++i) {
        int row = stack::row(i);
        console::gotoxy(stack::LABEL, row);
        console::blanks(stack::ROWWIDTH);
        console::gotoxy(stack::LABEL, row);
        console::textcolor(8);
        char* p = decimal(text, sp + i);
        *p++ = ':';
        write(text, p);
        console::gotoxy(stack::BYTE, row);
        console::textcolor(7);
        write(text, hexbyte(text, peek(sp + i)));
    }
    console::textcolor(12);
    console::gotoxy(stack::MARKER, stack::MARKERROW);
    console::putch(26);

    console::textcolor(14);
    console::gotoxy(registers::CODE, registers::ROW);
    char* p = text;
    for (int j = 0; j < registers::CODEBYTES; ++j) {
        p = hexbyte(p, peek(pc + j));
        *p++ = ' ';
    }
    write(text, p);
}

void JVM::drawtable(int where) {
    if (!drawing) return;
    using namespace place;
    char text[64];
    for (int k = 0; k < memory::ROWS; ++k) {
        int row = memory::FIRSTROW + k;
        console::gotoxy(memory::LABEL, row);
        console::blanks(memory::LABELWIDTH);
        console::gotoxy(memory::LABEL, row);
        console::textcolor(8);
        char* p = decimal(text, where + memory::ROWBYTES * k);
        *p++ = ':';
        *p++ = ' ';
        write(text, p);
        console::gotoxy(memory::FIRSTBYTE, row);
        console::textcolor(7);
        p = text;
        int first = where + memory::ROWBYTES * k;
        if (first >= 0 && first + memory::ROWBYTES <= IMAGESIZE && loadedfile) {
            const uint8_t* bytes = loadedfile + first;
            for (int j = 0; j < memory::ROWBYTES; ++j) {
                p[0] = hexdigits[bytes[j] >> 4];
                p[1] = hexdigits[bytes[j] & 15];
                p[2] = ' ';
                p += 3;
            }
        } else {
            for (int j = 0; j < memory::ROWBYTES; ++j) {
                p = hexbyte(p, peek(first + j));
                *p++ = ' ';
            }
        }
        write(text, p);
    }
    console::textcolor(12);
    console::gotoxy(memory::MARKER, memory::FIRSTROW);
    console::putch(26);
}

Task<void> JVM::memmanager() {
    console::textcolor(4);
    console::gotoxy(place::where::LABEL, place::where::ROW);
    console::cputs("Where:            ");
    console::showcursor(true);
    console::gotoxy(place::where::TYPING, place::where::ROW);
    int where;
    co_await getint(where);
    wherethemem = static_cast<int16_t>(where);
    console::showcursor(false);
    drawtable(wherethemem);
}
