// The real terminal: shows the text screen model through ncurses and reads the
// keyboard. This layer is the only part of the program that knows curses.
#pragma once

// Runs the program interactively on `path` (a buffer of PATHSIZE bytes) and
// returns the exit status. The terminal is left as it was found.
struct Run;
int runinteractive(char* path, Run& run);
