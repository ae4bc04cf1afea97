// Step numbers as the command line (--steps, --run-limit) and the page's
// links (step=N) take them.
#pragma once

#include <cstdint>
#include <string_view>

// A whole number of steps: decimal digits only, at most 10^15 (the last step
// the debugger goes to); false, with `steps` unchanged, for anything else.
bool parsestepnumber(std::string_view text, uint64_t& steps);
