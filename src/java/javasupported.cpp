// The list of what the Java translation takes, as `jvmstep-asm --supported`
// prints it. A refusal names the construct and its Java line and points
// here, so that the message stays short; whoever makes a construct translate
// adds its line. One line an item, each under 80 columns.
#include "javatranslate.h"

const char javasupported[] =
    "jvmstep-asm translates a class file written by javac whose code uses:\n"
    "- static methods of the class: main (its args an empty array), or the one\n"
    "  --method names, and the class's own static methods it calls (recursion too)\n"
    "- int, long, float, double, char, short, byte and boolean locals and\n"
    "  parameters: their arithmetic, conversions, compares, branches, loops and\n"
    "  switches\n"
    "- arrays of those types and of Strings, of one and two dimensions: new,\n"
    "  initializers, length, element loads and stores, as parameters and results\n"
    "- Math.abs, min and max (of int, long, float and double), sqrt, floor, ceil\n"
    "  and round (StrictMath's too)\n"
    "- Math.pow, exp, log, log10, cbrt, hypot, sin, cos, tan, asin, acos, atan and\n"
    "  atan2 (StrictMath's results; sin, cos and tan below 1647100), signum,\n"
    "  floorDiv, floorMod, toRadians and toDegrees; Math.random (a stream from\n"
    "  jvmstep-asm --seed N: new java.util.Random(N)'s nextDouble)\n"
    "- Strings: constants, variables, parameters and results, length, charAt,\n"
    "  equals, hashCode, == and switch, and concatenation with +\n"
    "- classes of the program's own, found beside the main class: objects,\n"
    "  constructors, fields, static fields and initializers, instance methods,\n"
    "  inheritance and interfaces, instanceof and casts, arrays of objects,\n"
    "  toString, equals and hashCode\n"
    "- try, catch and finally, throw, exception classes of the program's own and\n"
    "  java's (Throwable, Exception, RuntimeException, IllegalArgumentException,\n"
    "  ArithmeticException, ...): new with or without a message, getMessage,\n"
    "  toString; the translation's divisions and array checks thrown when caught\n"
    "- System.out.print and println of those values\n"
    "- Scanner on System.in: new Scanner(System.in), nextInt, nextLong,\n"
    "  nextDouble, next, nextLine, hasNext, hasNextInt, hasNextLine and close\n"
    "Anything else is refused with its Java line, and nothing is written.\n";
