// A run of the program: machines one after another on the path buffer, until
// Esc, a load failure, or the driver ends the run. The run is a KeySession that
// is handed one key at a time (or a resize) and returns with the screen
// drawn: the terminal's loop, --keys, the tests and the web page all feed it
// the same way (runsession() feeds it from the console's key source).
#pragma once

#include <string>
#include <vector>

#include "jvm.h"
#include "screen.h"
#include "task.h"

// What a run gives each of its machines, and what it tells of how it ended.
struct Run {
    MachineHooks hooks;        // handed to every machine of the run
    std::string loadfailure;   // why no image could be loaded; empty when one was
    std::string openfailure;   // why the names tried so far did not open
    bool imageloaded = false;  // a machine of the run has loaded an image
};

// Machines on `path` (a buffer of PATHSIZE bytes), on the installed console
// screen. Made, it draws until the first wait for a key; each key() or
// resume() runs it until it waits again. The run and the path buffer must
// outlive it; one session at a time (there is one console).
class KeySession {
public:
    KeySession(char* path, Run& run);
    ~KeySession();
    KeySession(const KeySession&) = delete;
    KeySession& operator=(const KeySession&) = delete;

    // It waits for a key; it is a long run between two slices of its steps
    // (resume() runs the next slice, a key stops it); it has ended.
    bool waiting() const { return !ended() && console::waitingforkey(); }
    bool running() const { return !ended() && console::running(); }
    bool ended() const { return finished; }
    // A key (its code; above 255 for keys without a character), to what
    // waits: a prompt, the key loop, or a run that it stops.
    void key(int code);
    // The next slice of a long run; nothing when no run waits.
    void resume();
    // The screen has a new size: it is resized, and what draws around the
    // frame draws again (console::resized()).
    void resize(int cols, int rows);
    // The driver has no more keys (`status` 0) or was interrupted: the run
    // ends where it stands, the screen as it is. Its machine stays, as it
    // stood, until the next run is ended so.
    void end(int status);
    // The exit status once it has ended: 0 after Esc and y or when the keys
    // ran out, 1 after a load failure or when the keys ran out before any
    // image loaded (run.loadfailure says why), or the status end() was given.
    int status() const { return exitstatus; }

private:
    Run& run;
    Task<void> machines;
    bool finished = false;
    int exitstatus = 0;
    void settle();            // after it ran: has it ended?
    void stopped(int status);  // it ended as end() ends it
};

// Runs machines on `path` with the installed console, feeding them the key
// source's keys (polling it between a run's slices), and returns the exit
// status as KeySession::status() gives it; the key source ends the run with
// EndOfInput.
int runsession(char* path, Run& run);
int runsession(char* path);

// The keys of a --keys argument: \r and \n are Enter, \e Esc, \b Backspace, \t
// Tab, \xHH the code HH, \\ a backslash, and \[Up], \[Down], \[PgUp], \[PgDn],
// \[Home], \[End], \[Left], \[Right], \[F1] to \[F12] the keys without a
// character code (codes above 255); every other character is its own code.
std::vector<int> parsekeys(const std::string& keys);

// The size of --size COLSxROWS: decimal columns, an 'x', decimal rows, from
// 80x24 (the smallest terminal the program draws on) to 500x200. False, with
// what is wrong in `why`, for anything else.
bool parsesize(const std::string& text, int& cols, int& rows, std::string& why);

// A key source that hands out the given keys and then ends the run (status 0).
KeySource scriptedkeys(std::vector<int> keys);
