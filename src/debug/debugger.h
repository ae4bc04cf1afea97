// The debugger: the keys the classic key loop leaves unused, hung into every
// machine of a run through its hooks. It keeps each machine's history (so any
// step can be taken back or gone to), runs forward and backward to a stop,
// steps by source lines with the image's debug map, holds the breakpoints
// and watches, draws the status row (row 23) and the help screen, and moves
// the memory window with the arrow keys.
//
// As long as only the classic keys (Enter, G, O, Esc) are pressed the screen
// is exactly the classic one: the debugger then draws nothing and takes no key
// (in the extended view it takes G and O for prompts that can be edited).
//
// Stops of a run: a breakpoint at pc (a run always takes at least one step, and
// stops before the breakpoint's instruction runs), a watch whose bytes the
// last step changed, a fault (shown as the key loop shows it; nothing
// changed), a step that changed nothing (a halt, as a goto to itself), the
// start of the history (running back), a key (interactive runs; the key is
// dropped) and, in scripted runs, the run limit.
//
// The line steps are runs too, with a goal of their own: N until the source
// line changes in this method or a caller (a call runs until control is back
// here on another line, or in a caller), S until the source line changes
// anywhere, F until the method returns (the RET that leaves it; calls and
// returns are counted as JSRs and RETs). Without a map N and S step one
// instruction, and F runs until a RET has run.
//
// When a run stops, the screen is exactly what its last step showed when it
// was taken with Enter: the machine is brought to the step before it, and the
// step runs again with the screen drawn.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "debuginfo.h"
#include "extended.h"
#include "history.h"
#include "jvm.h"
#include "panels.h"
#include "places.h"
#include "trail.h"

class Debugger {
public:
    Debugger();

    // The hooks that hang this debugger into the machines of a run.
    MachineHooks hooks();

    bool extended = false;          // the extended view (X, --extended)
    // Predict mode (Q, --predict): Enter asks what the step will do first
    // (predict.cpp), and the status row keeps the score.
    bool predict = false;
    bool interactive = false;       // a key stops a run; no run limit
    uint64_t runlimit = 10000000;   // steps a scripted run takes at most
    size_t budget = History::DEFAULTBUDGET;
    // Asked once each image is loaded: its debug map, put into `map` when one
    // was read, and what to say of it (why it is ignored), shown on the
    // status row in the extended view; empty: nothing. The map gives the line
    // steps their lines and methods and K its FILE:LINE; without one (no
    // hook, or nothing put into `map`) they work on instructions alone.
    std::string (*readmap)(const JVM& machine, void* context, std::optional<DebugInfo>& map) = nullptr;
    void* mapcontext = nullptr;
    // The file the map was read from, when the hook says so: the source
    // files it names are looked for in its folder first, then in the image's
    // (sourcefiles.h), unless the map carries their text.
    std::string mappath;
    // Where what is wrong with the map's source files goes ("jvmstep:
    // ignoring source file ...", a line each), for standard error once the
    // run is over; null: only the status row of the extended view says it.
    std::string* warninglines = nullptr;
    // The program's input (programinput.h), placed into each image whose map has a
    // place for it as the image loads; null: none given.
    const std::string* input = nullptr;

    // The panels of a larger screen (panels.h), drawn after every step and
    // key. redrawpanels() draws them again at the screen's present size (the
    // terminal was resized); it draws nothing when the screen was cleared
    // since they were last drawn, as it is when a machine goes.
    void redrawpanels();
    const Trail& paneltrail() const { return trail; }
    // Where the panels' last draw put them (their layout follows what they show).
    const PanelLayout& shownlayout() const { return panels.layout(); }

    // An 80x24 terminal shows one of rows 22 and 23 between rows 21 and 24:
    // the narration in the extended view, the status row otherwise. After a
    // debugger key that has something to say (a run's or a J's stop, an
    // answer, a refusal), and while a run goes on, the status row takes that
    // row until the next key; so it does while the narration has nothing to
    // tell (no step shown yet). sharedrow() is the row to show; the callback
    // is called whenever it changes.
    int sharedrow() const;
    void (*sharedrowchanged)(int row) = nullptr;

    // Colours of the memory panel's marks.
    static constexpr int BREAKCOLOUR = 12;  // light red: the byte at a breakpoint
    static constexpr int WATCHCOLOUR = 10;  // light green: the bytes of a watch
    static constexpr int STATUSCOLOUR = 11; // light cyan, as the key legend

    const History& history() const { return machinehistory; }
    // The machine the debugger works on: the last one loaded. Only valid while
    // that machine runs its key loop, or after the keys ended its run (until
    // the next run ends so: see KeySession::end).
    const JVM* current() const { return machine; }
    const std::string& reason() const { return statusmessage; }
    // The breakpoints' addresses, in the order they were set.
    const std::vector<int>& breakpointlist() const { return breakpoints; }
    // The debug map of the image loaded last, or null.
    const DebugInfo* map() const { return debuginfo ? &*debuginfo : nullptr; }

    // The machine brought to step `step` as J brings it (a step of the
    // history shown again, or a run forward that stops where J's would),
    // without bringing up the status row, so that the screen is the one as
    // many Enters show: for a page whose address names a step. Only while the
    // machine runs its key loop (or from its loaded hook). Awaited: the run
    // there waits between its slices as R's does.
    Task<void> showstepat(uint64_t step);

    // The debugger's keys: for a key, or keys that do the same, the key
    // codes, the handler and the line of the help screen that names them.
    // onkey() and the help screen are made from this table, and the manual
    // and the README list the same keys.
    struct Key {
        std::array<int, 4> codes;     // 0 after the last; a letter stands for its lower case too
        Task<bool> (Debugger::*handler)();  // true when it took the key; nullptr: the key loop's own key
        const char* help;             // its line on the help screen; nullptr: named on the line above
        bool loopkey;                 // one of the key loop's own keys, listed first on the help screen
    };
    static std::span<const Key> keys();

    // Predict mode's score: "7 of 9 right, 1 skipped", each step counted
    // once; and the steps answered wrong, in order.
    std::string predictscore() const;
    std::vector<uint64_t> missedsteps() const;

private:
    static const Key keytable[];

    struct Watch {
        int first;
        int count;
    };

    JVM* machine = nullptr;
    History machinehistory;
    std::optional<DebugInfo> debuginfo;  // the map of the machine's image
    SourceInfo source;                   // the map and its source files' text, for the view
    bool statusshown = false;       // a debugger key has brought up the status row
    bool screenshowsstep = false;   // the screen shows a step (not the freshly loaded image)
    bool screenshowsfault = false;  // the screen shows a fault: the machine is still at the step before it
    // Row 5, columns 11 and 75 as loading left them: the register line
    // blanks five columns before it writes pc or sp, so a six-character
    // value leaves its last character there for the steps after it.
    static constexpr int RESIDUECOLUMNS[2] = {place::registers::PCVALUE + place::registers::VALUEWIDTH,
                                              place::registers::SPVALUE + place::registers::VALUEWIDTH};
    ScreenCell loadedresiduech[2] = {' ', ' '};
    uint8_t loadedresidueattr[2] = {7, 7};
    ExtendedView view;            // what the extended view painted over the screen
    Panels panels;                // the panels around the frame on a larger screen
    Trail trail;                  // the calls and the output along the history, for them
    uint64_t panelclears = UINT64_MAX;  // the screen's clears when the panels were last asked for
    std::string statusmessage;    // why the last run stopped, or what the last key said
    bool statusholdsrow = false;  // the status row has the shared row until the next key
    int lastsharedrow = 0;        // the shared row last told to sharedrowchanged
    std::vector<int> breakpoints;
    std::vector<Watch> watches;
    std::vector<uint8_t> breakpointbyte;  // per image byte: a breakpoint there
    std::vector<uint8_t> watchedbyte;     // per image byte: a watch covers it
    // What the last step wrote, each byte once, as watchchanged() asks the
    // machine for it: room for the whole image, kept here so that debuggers
    // in two threads never share it. Never cleared: only what written()
    // fills in is read.
    std::unique_ptr<Written[]> writtenbytes{new Written[IMAGESIZE]};

    // predict.cpp: the question before a step and its verdict after it.
    struct Question {
        enum Kind : uint8_t { value, local, branch, call, print } kind = value;
        uint64_t step = 0;   // the step it asks about
        char type = 'i';     // of the value asked for (narrationforms.h's letters; 'Z' a boolean)
        int target = 0;      // a local's first byte, a branch's or a call's target
        std::vector<std::string> names;  // a call: the names taken as right, the first as the answer
        std::string text;    // the question
        std::string answer;  // what was typed
        bool skipped = false;
        uint8_t high[4] = {0, 0, 0, 0};  // a long's or double's print: what its first half showed
    };
    std::optional<Question> pendingquestion;  // asked by this Enter, judged by its step
    std::map<uint64_t, char> predictions;     // by step: 'r' right, 'w' wrong, 's' skipped
    bool askquestion(Question& question) const;
    const DebugInfo::Local* maplocal(int address, int pc, int next) const;
    std::string judgequestion(const Question& question, const JVM& jvm, const StepRecord& record);
    Task<bool> enterkey();
    void togglepredict();

    // debugger.cpp: the hooks, the keys and their handlers (see keytable).
    static Task<void> loadedhook(JVM& machine, void* self);
    static void stephook(JVM& machine, const StepRecord& record, void* self);
    static Task<bool> keyhook(JVM& machine, int key, void* self);
    static void openfailedhook(JVM& machine, const std::string& name, const std::string& why, void* self);
    Task<bool> onkey(int key);
    template <auto action>
    Task<bool> answering();
    Task<bool> runkey();
    Task<bool> runbackkey();
    enum class LineStep : uint8_t { over, into, out };  // N, S, F
    template <LineStep kind>
    Task<bool> linestepkey();
    template <int by>
    Task<bool> windowkey();
    Task<bool> memorykey();
    Task<bool> openkey();
    Task<bool> helpkey();
    void movewindow(int by);
    void toggleview();
    void rebuildmarks();

    // runs.cpp: moving in the history.
    enum class Stop {
        none, fault, breakpoint, watch, halt, start, key, limit, target,
        line,      // a line step reached another line in its method or a caller
        entered,   // S reached a line in a method it called
        returned,  // control went back to a caller
    };
    class RunProgress;  // a run's step count on the status row, and when it waits between slices
    // What a line step runs to, asked after each of its steps.
    struct LineGoal {
        LineStep kind;
        const DebugInfo* map;  // null: no map
        int file = -1, line = 0;  // the line it began on; line 0: none
        int depth = 0;            // JSRs less RETs run since it began
        Stop reached(const JVM& jvm);
    };
    struct NoGoal {
        Stop reached(const JVM&) { return Stop::none; }
    };
    void showstep(uint64_t step);      // the machine at `step`, with its screen
    void stepback();
    Task<void> runforward(uint64_t target);  // forward, until a stop or step `target`
    template <class Goal>
    Task<void> runforward(uint64_t target, Goal& goal);  // ... or until the goal is reached
    // One slice of a run forward: steps until a stop (returned), or
    // Stop::none when the run is due to wait between slices.
    template <class Goal>
    Stop runslice(uint64_t target, Goal& goal, uint64_t& taken, RunProgress& progress);
    Task<void> linestep(LineStep kind);
    Task<void> runbackward();
    Stop stopafter(const JVM& jvm) const;  // after a step that did not fault
    bool watchchanged(const JVM& jvm, Watch* which) const;
    std::string stopreason(Stop stop, const JVM& jvm) const;

    // status.cpp: what the debugger draws over the classic screen.
    void drawoverlay();  // the marks, the extended view and the status row
    void drawpanels();
    void drawmarks();
    void drawstatus();
    void drawstatusline(const std::string& text);
    void tellsharedrow();

    // help.cpp: the help screen and the page of the program's output.
    Task<void> help();
    std::string programoutput();  // what the program printed up to the step shown
    Task<void> outputpage();
    Task<bool> outputkey();

    // prompts.cpp: K, W, J, and G and O in the extended view.
    Task<void> breakpointprompt();
    Task<void> watchprompt();
    Task<void> gotostep();
    Task<void> memoryprompt();
    Task<void> openprompt();
    // A prompt in G's place (row 15 from column 22): `label`, then what is
    // typed, in the address prompt's colour, with the address prompt's rules
    // (digits, Enter ends); in the extended view Backspace edits, Esc
    // cancels and the text stays inside the field. `extra`: the keys taken
    // besides digits ("-" for a sign, "," for a count after the address; a
    // comma once only; null: every printable character, for a FILE:LINE).
    enum class Entry { typed, empty, cancelled };
    Task<Entry> prompt(const char* label, std::string& typed, const char* extra);
    // Predict mode's question on the status row and its answer typed after
    // it (any printable character; Backspace edits, Esc cancels).
    Task<Entry> answerprompt(const std::string& question, std::string& typed);
    // K's FILE:LINE or :LINE (the file of the line at pc, or the map's first
    // file): the first address of that line's code and in `why` the line as
    // the answer names it ("line 7 of Sum.java"), or false with why not.
    bool lineaddress(const std::string& typed, int& address, std::string& why) const;
};

// Predict mode's reading of an answer: whether `answer` is the value of
// type `type` (narrationforms.h's letters, 'Z' a boolean, 'C' an int that a
// char variable holds) held big-endian in `bytes`, compared as values of
// that type; and that value as a verdict writes it ("7", "5L", "-0.0", "'A'"
// for a char, "'A' (65)" for a char variable's, "true").
bool predictedvalue(char type, const std::string& answer, const uint8_t* bytes);
std::string predictedtext(char type, const uint8_t* bytes);

// A number as the prompts take it: decimal digits, wrapping as a 16-bit
// signed value when `wraps16` is set; false when there are none.
bool promptnumber(const std::string& digits, bool wraps16, int64_t& value);

// A whole number as K, W and J take it: an optional minus sign and at most
// 18 digits, nothing else; false otherwise. It never wraps.
bool wholenumber(const std::string& text, int64_t& value);

// A status-row message of at most `width` columns: one that is longer is
// shortened at a blank and ends in "...", so that no number is ever cut.
std::string fitstatus(const std::string& text, size_t width);

// A key as the manual and the README name it ("Enter", "Page Up", "B").
std::string keyname(int code);

// P's page: its title and a blank, then the last OUTPUTPAGELINES lines of
// `text` (what the program printed up to `step`), each cut to
// OUTPUTPAGEWIDTH columns with "..." and made printable ASCII, and the line
// that says how to go back.
constexpr size_t OUTPUTPAGELINES = 17;
constexpr size_t OUTPUTPAGEWIDTH = 76;
std::vector<std::string> outputpagelines(const std::string& text, uint64_t step);

// Predict mode's line on the help screen and P's page: the steps answered
// wrong ("Answered wrong: steps 3, 7 (J goes to one)"), at most
// OUTPUTPAGEWIDTH columns: the numbers that fit, then "and N more".
std::string missedline(const std::vector<uint64_t>& missed);

// The largest step J takes.
constexpr int64_t LASTSTEP = 1000000000000000;
