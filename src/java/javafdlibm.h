// The routines of Math's transcendental methods (javafdlibm.cpp), which give
// StrictMath's results, for the lowering of Math's calls (javamath.cpp).
#pragma once

#include <string_view>

#include "javalowering.h"

namespace javatranslation {

// The routine of Math.name (or StrictMath.name) of the descriptor type, or null.
const Routine* fdlibmroutine(std::string_view name, std::string_view type);
// Whether some method of that name has a routine here (for the refusal's wording).
bool fdlibmname(std::string_view name);
// Math.sqrt's routine (javamath.cpp), which pow calls for y = 0.5.
const Routine& mathsqrtroutine();

}  // namespace javatranslation
