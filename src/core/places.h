// The places of the 80x25 screen: the rows and columns of every panel, of the
// register line's fields and prompts, and of the cells the standard screen
// leaves free for the extended view and the debugger's rows.
//
// Columns and rows count from 1, as console::gotoxy takes them. Each panel
// is a namespace; a panel that shows image bytes also says where the byte at
// a given offset from its first address stands, so that everything painting
// over a byte (highlights, marks) finds the same cell the panel drew. Only
// places live here: the texts and colours stay with the routines that draw
// them.
#pragma once

namespace place {

// Rows 1 to 3: the instruction's report, cleared as one run of blanks.
namespace report {
constexpr int FIRSTROW = 1;
constexpr int CELLS = 240;            // the three rows
constexpr int MNEMONICROW = 1;        // the mnemonic and operand list,
constexpr int MNEMONICCENTRE = 40;    //   centred on this column
constexpr int DESCRIPTIONROW = 2;     // the description, from column 1
constexpr int PRINTROW = 3;           // the print instruction's four bytes,
constexpr int PRINTCOLUMN = 35;       //   from this column
constexpr int IINCCOLUMN = 43;        // IINC's own operand list on row 1
}  // namespace report

// Row 4: the rule of dashes across the screen.
namespace rule {
constexpr int ROW = 4;
constexpr int LENGTH = 80;
}  // namespace rule

// Row 5: the register line.
namespace registers {
constexpr int ROW = 5;
constexpr int PCLABEL = 2;      // "pc: "
constexpr int PCVALUE = 6;      // pc in decimal, in a field of
constexpr int VALUEWIDTH = 5;   //   five columns blanked first (so is sp's)
constexpr int ARROW = 12;       // "-->"
constexpr int CODE = 18;        // the code bytes at pc,
constexpr int CODEBYTES = 8;    //   eight of them,
constexpr int BYTEWIDTH = 3;    //   each two digits and a blank
constexpr int SPLABEL = 65;     // "sp: "
constexpr int SPVALUE = 70;
// The column of the first digit of the code byte at pc + offset.
constexpr int codecolumn(int offset) { return CODE + BYTEWIDTH * offset; }
}  // namespace registers

// Row 7: the panels' labels and the yes/no question between them.
namespace labels {
constexpr int ROW = 7;
constexpr int MEMORY = 2;       // "Memory: "
constexpr int SURE = 30;        // "Are you sure?[y/n]",
constexpr int SUREBLANKS = 20;  //   blanked afterwards over this many columns
constexpr int STACK = 71;       // "stack: "
}  // namespace labels

// Rows 9 to 21, columns 1 to 55: 13 rows of 16 bytes from the window's
// first address.
namespace memory {
constexpr int FIRSTROW = 9;
constexpr int ROWS = 13;
constexpr int ROWBYTES = 16;
constexpr int BYTES = ROWS * ROWBYTES;  // the window's size
constexpr int LABEL = 1;        // the row's first address and ": ",
constexpr int LABELWIDTH = 6;   //   over six columns blanked first
constexpr int MARKER = 7;       // the marker, on the first row
constexpr int FIRSTBYTE = 8;    // the row's bytes,
constexpr int BYTEWIDTH = 3;    //   each two digits and a blank
// Where the byte at window + offset stands (0 <= offset < BYTES): its row
// and the column of its first digit.
constexpr int row(int offset) { return FIRSTROW + offset / ROWBYTES; }
constexpr int column(int offset) { return FIRSTBYTE + BYTEWIDTH * (offset % ROWBYTES); }
}  // namespace memory

// Rows 9 to 21, columns 70 to 79: one byte a row, from sp - 4 to sp + 8,
// the marker on the row of sp.
namespace stack {
constexpr int ABOVE = 4;        // rows above the one of sp
constexpr int BELOW = 8;        // rows below it
constexpr int FIRSTROW = 9;
constexpr int MARKERROW = FIRSTROW + ABOVE;
constexpr int LABEL = 70;       // the address and ":",
constexpr int ROWWIDTH = 10;    //   over the row's ten columns blanked first
constexpr int MARKER = 77;
constexpr int BYTE = 78;        // the byte's two digits
// The row of the byte at sp + offset (-ABOVE <= offset <= BELOW).
constexpr int row(int offset) { return MARKERROW + offset; }
}  // namespace stack

// Row 15 over the memory panel: "Where:" and its field while the address
// prompt waits (and the other address prompts in its place).
namespace where {
constexpr int ROW = 15;
constexpr int LABEL = 22;
constexpr int TYPING = 29;      // where the standard prompt's digits start
constexpr int END = 39;         // the last column of the label and its blanks
}  // namespace where

// Row 2 of the report area: "File name:" and its field.
namespace filename {
constexpr int ROW = 2;
constexpr int LABEL = 28;
constexpr int TYPING = 39;
constexpr int END = 53;         // the last column of the label and its blanks
}  // namespace filename

// Row 24: the key legend; row 25: the image's name.
namespace legend {
constexpr int ROW = 24;
constexpr int GOTOMEMORY = 5;
constexpr int OPENFILE = 25;
constexpr int NEXTCOMMAND = 43;
constexpr int EXIT = 68;
}  // namespace legend
constexpr int FILENAMEROW = 25;

// Cells the standard screen never draws on, for what is drawn beyond it.
namespace spare {
// Row 5 between the code bytes (up to column 41) and "sp: " (column 65),
// with a blank on either side: the next instruction.
constexpr int NEXTROW = 5;
constexpr int NEXTFIRST = 43;
constexpr int NEXTWIDTH = 21;
// Rows 6 and 8: the top of the stack decoded, ending in the column of the
// stack panel's last digit (row 7 between them is the labels' row).
constexpr int TOPROW = 6;
constexpr int WIDEROW = 8;
constexpr int RIGHTCOLUMN = 79;
// Row 4, over the rule of dashes: the source line of the instruction at pc,
// from column 3 to column 78, so that two dashes stay at either end.
constexpr int SOURCEROW = 4;
constexpr int SOURCEFIRST = 3;
constexpr int SOURCEWIDTH = 76;
// Rows 22 and 23: the narration and the status row.
constexpr int NARRATIONROW = 22;
constexpr int STATUSROW = 23;
}  // namespace spare

}  // namespace place
