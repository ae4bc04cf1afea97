// The real terminal. Not written yet: interactive mode refuses to start.
#include "terminal.h"

#include <cstdio>

int runinteractive(char*) {
    std::fprintf(stderr, "jvmstep: the terminal front end is not built yet; use --keys KEYS --screen\n");
    return 2;
}
