// The panels of a larger screen: on a screen of 120 columns or more, or of 35
// rows or more, the 80x25 frame stays as it is at the top-left corner and the
// outer cells around it (TextScreen's `outer` cells) show four panels:
//
//   - the source around the current line, the line of pc marked; without
//     source text for it (no map, no line, no file), the disassembly around
//     pc, the instruction at pc marked;
//   - the locals of the current method live at pc (their live ranges in
//     the map) by name, type, value and address, a reference as the object
//     it leads to ("@124 {88, 92}", "@5004 \"Ada\"", "@160 {x=3, y=4}",
//     "@176 Pear {weight=3}" where the object's class is not the variable's
//     type, "null"), then the static fields of the map's classes under
//     their class's name, those the last step wrote in extended::HIGHLIGHT;
//     without a map, the bytes of the locals area from LOCALBASE in hex,
//     written ones highlighted;
//   - the call stack, innermost first: each active method with its line
//     (without a map: pc, and each call's JSR address and where it went);
//   - the program's output, its last lines (what --output writes);
//   - with a map, on a screen both wide and tall enough: the heap, every
//     object reachable from the live locals of the active methods and
//     from the static fields, once each by address, an instance by the
//     class its header names with its fields by name (heap.h), those the
//     last step wrote highlighted.
//
// Below that size nothing is drawn: the panels never touch the frame, and a
// screen of 80x25 has no outer cells at all. Where each panel goes is
// panellayout(): beside the frame from column 82 when the screen is wide
// enough, below it from row 27 when it is tall enough, and both at once;
// with a map on a screen of both, the rows are shared out by what each
// panel has to show (PanelNeeds). Text that does not fit a row is cut after
// a word, with "..." to say so.
//
// The calls and the output come from the caller (the debugger follows them
// along its history), everything else from the machine, its map and the
// source text, so the panels can be drawn again at any time at another size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "extended.h"
#include "heap.h"
#include "jvm.h"
#include "screen.h"

namespace panel {
constexpr int MINCOLS = 120;  // a screen this wide, or
constexpr int MINROWS = 35;   //   this tall, shows the panels
constexpr int RIGHT = 82;     // the first column of the panels beside the frame
constexpr int BELOW = 27;     // the first row of the panels below it
constexpr int TITLE = 14;     // yellow: a panel's title
constexpr int RULE = 8;       // dark grey: the dashes of its title row
constexpr int TEXT = 7;       // light grey: what it shows
constexpr int CURRENT = 15;   // white: the current line, instruction or method
constexpr int MARK = 14;      // yellow: the marker before it
constexpr int QUIET = 8;      // dark grey: line numbers, addresses, notes
inline bool shown(const TextScreen& screen) { return screen.cols >= MINCOLS || screen.rows >= MINROWS; }
}  // namespace panel

// A panel's cells: from column x, row y, w columns and h rows (its title row
// first); h 0 when it has no room.
struct PanelBox {
    int x = 0, y = 0, w = 0, h = 0;
    friend bool operator==(const PanelBox&, const PanelBox&) = default;
};
struct PanelLayout {
    PanelBox source, locals, calls, output, heap;
    friend bool operator==(const PanelLayout&, const PanelLayout&) = default;
};
// The rows each panel would fill, its title row counted: what the layout
// shares the rows out by.
struct PanelNeeds {
    int source = 0, locals = 0, heap = 0, calls = 0, output = 0;
    friend bool operator==(const PanelNeeds&, const PanelNeeds&) = default;
};
// Where the panels go on a screen of cols x rows (all boxes empty below the
// panels' size). Without needs (no map), the fixed layout and no heap; with
// them, on a screen both wide and tall enough, the column beside the frame
// holds the source, the locals and the heap and the rows below it the calls
// and the output, each panel given the rows it needs as far as its share
// goes, what is left over shared among those that need more, and what no
// panel needs given to the last of each column (the heap, the output).
PanelLayout panellayout(int cols, int rows, const PanelNeeds* needs = nullptr);

// An active call: the address of the JSR (or JSR_W) that made it and the
// address it went to.
struct PanelCall {
    int site = 0;
    int entry = 0;
    friend bool operator==(const PanelCall&, const PanelCall&) = default;
};

// What the panels show of the program beyond the machine's state.
struct PanelTrail {
    const std::vector<PanelCall>* calls = nullptr;  // outermost first
    uint64_t droppedcalls = 0;                       // outer calls not kept
    std::string_view output;                         // printed so far
    bool outputcut = false;                          // more was printed than kept
    // The step of the history the machine is at, when `stepknown`: a draw
    // at the step after the last draw's, after that step, knows that only
    // the bytes the step wrote have changed since.
    uint64_t step = 0;
    bool stepknown = false;
};

// Where the source panel's window stands (its first line, or its
// instructions and their texts). Where it stands is made anew from the step
// at every draw (placelines, placeinstructions); what is kept from one draw
// to the next only spares work: the rows as they stand, the texts made.
struct PanelWindow {
    int file = -1, first = 0;
    int marked = 0;     // the line marked as the window was last drawn
    int markedpc = -1;  // the instruction marked, so
    std::vector<int> addresses;
    std::vector<uint8_t> wides;  // 1 where the instruction is read widened
    struct Text {
        int address = -1;
        bool wide = false;
        uint8_t bytes[16] = {};
        char text[64] = {};
    };
    std::vector<Text> texts, spare;  // the rows' texts as last drawn; room for the next
    static constexpr size_t SEEN = 64;
    std::vector<Text> seen;  // texts made before, at their address modulo SEEN
};

// The locals panel's rows as they stand: which locals of which method, the
// lengths of their arrays, the columns, and the bytes each row was made from.
struct PanelLocals {
    bool valid = false;
    const DebugInfo::Method* method = nullptr;
    std::vector<const DebugInfo::Local*> shown;
    std::vector<int32_t> lengths;
    PanelBox box;
    std::vector<std::string> types;
    int namewidth = 0, typewidth = 0;
    std::vector<std::vector<uint8_t>> keys;
};

// What a panel's last draw on a screen left there: its title, and the rows
// from its top (the title row counted) that may show something other than
// blanks (the rows below are blank).
struct PanelMade {
    bool titled = false;
    std::string title;
    int filled = TextScreen::MAXROWS;
};

class Panels {
public:
    // Draws the panels for `machine` into the outer cells of `screen` (when
    // the screen is large enough; otherwise nothing). afterstep: the screen
    // shows a step, whose written bytes are highlighted. A panel that would
    // show what it shows already is not made again.
    void draw(const JVM& machine, bool afterstep, const SourceInfo* source, const PanelTrail& trail,
              TextScreen& screen);
    // Another image (or map): every panel is made afresh at the next draw.
    void forget();
    // Where the last draw put the panels.
    const PanelLayout& layout() const { return drawnlayout; }

private:
    // What each panel was made from (source, locals, calls, output, heap), as
    // bytes, and the screen it was drawn on: a panel is made again only when
    // what it is made from changed, or the outer cells went blank since (the
    // screen was cleared or resized).
    static constexpr int COUNT = 5;  // source, locals, calls, output, heap
    std::vector<uint8_t> drawnfrom[COUNT], making;  // making: its first makinglength bytes
    size_t makinglength = 0;
    bool drawn[COUNT] = {};
    PanelLayout drawnlayout;
    const TextScreen* drawnon = nullptr;
    uint64_t drawnblanked = 0;
    int drawncols = 0, drawnrows = 0;
    PanelWindow window;
    std::vector<uint8_t> localrows;  // the locals area's rows as they stand, without a map
    PanelLocals localsrows;          // and with one
    // The static fields of the map's classes, as the locals panel lists
    // them after the live locals (headed by their class), and the map they
    // were made from.
    std::vector<DebugInfo::Local> statics;
    const DebugInfo* staticsmap = nullptr;
    PanelMade made[COUNT];
    // The heap as the last walk found it, the roots it walked from, the
    // offsets its objects cover (a byte each) and the step it was at: a
    // step that wrote none of those bytes and left the roots as they were
    // leaves the heap as it was.
    std::vector<HeapObject> objects;
    std::vector<HeapRoot> walkedroots;
    std::vector<uint8_t> covered;
    bool walked = false, walkedhighlight = false;
    uint64_t walkedstep = 0;
    bool heapstands(const JVM& machine, bool afterstep, const PanelTrail& trail, const std::vector<HeapRoot>& roots,
                    const Written* written, int writes) const;
    // What the layout's needs were made from where they are kept: the map
    // whose methods' variables the locals' need counts, and the output.
    const DebugInfo* needsmap = nullptr;
    bool maprefs = false;  // it has locals of reference types
    PanelNeeds drawnneeds;
    int needslocals = 0;
    size_t needsoutputsize = SIZE_MAX;
    const char* needsoutput = nullptr;
    int needsoutputlines = 0;
    bool unchanged(int panel);
};

// A Java field descriptor as Java source writes the type: "I" int, "[J"
// long[], "Ljava/lang/String;" String.
std::string javatypename(const std::string& descriptor);
