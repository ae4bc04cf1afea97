// The narration's words for values: a value of a type as a sentence names
// it, from the big-endian bytes that hold it. The digits come from
// valuetext.h, as the extended view's do. Every writer returns the end of
// what it wrote and writes no zero; brief asks for six significant digits
// of a floating value instead of its shortest text.
#pragma once

#include <cstdint>

namespace narrator {

// "5", "-2.5", "reference 16", "null", "byte 7F (127)", "char 'A'", "short -3".
char* plainvalue(char* out, char type, const uint8_t* bytes, bool brief);
// The same with its type named: "the int 5", "the byte 80 (-128)", "null".
char* typedvalue(char* out, char type, const uint8_t* bytes, bool brief);
// Raw bytes ('I' or 'L') that may be either of two types: the likelier
// reading, or both when neither is clearly likelier (the integer alone when
// brief).
char* guessedvalue(char* out, char type, const uint8_t* bytes, bool brief);
// plainvalue, or guessedvalue for raw bytes.
char* value(char* out, char type, const uint8_t* bytes, bool brief);
// An int held by a char variable, as the character and its code: "'H' (72)",
// "U+000A (10)" where the character is not printable ASCII; a value outside
// a char's range (0 to 65535) as the number alone.
char* charvalue(char* out, const uint8_t* bytes);
// Addresses first to first + count - 1: "5004..5007", or "5004" alone.
char* range(char* out, int first, int count);

}  // namespace narrator
