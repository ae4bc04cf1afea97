// The real terminal: shows the text screen model through ncurses and reads the
// keyboard. This layer is the only part of the program that knows curses.
#pragma once

// Runs the program interactively on `path` (a buffer of PATHSIZE bytes) and
// returns the exit status. The terminal is left as it was found.
struct Run;
int runinteractive(char* path, Run& run);

// On a terminal of 24 rows, model rows 1 to 21 and 24 to 25 are shown, and
// one model row in between: 22 or 23 (the default). Any other value is
// ignored. Takes effect at the next wait for a key.
void setgaprow(int row);
int gaprow();
