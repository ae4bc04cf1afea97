// Java's own text for float and double values: what Float.toString and
// Double.toString of JDK 17 write, byte for byte, for a program's output to
// match `java`'s. Plain integer arithmetic only (no printf, no locale, no
// to_chars), so that the text is the same in every build of the program.
#pragma once

#include <string>

// Float.toString(v) of JDK 17: "NaN", "Infinity", "-Infinity", "0.0",
// "-0.0", plain notation for 10^-3 <= |v| < 10^7, "d.dddE-n" otherwise.
std::string javafloattext(float v);

// Double.toString(v) of JDK 17, by the same rules.
std::string javadoubletext(double v);
