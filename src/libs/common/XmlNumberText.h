// The number texts of the XML value vocabulary, read in the "C" locale whatever the user's: what
// the value readers, a list's size and a list's count take for a number.
#pragma once

#include <cstdint>

namespace common
{
// strtol's grammar: leading blanks, an optional sign, decimal digits, and then nothing but
// blanks. Saturates at the 64-bit ends. False when no digit was found or something follows the
// digits ("1,5", "0x10", "2.5").
bool ParseXmlInteger(const char* text, std::int64_t* value);
// atof's grammar (leading blanks, sign, decimal or exponent form), followed by nothing but
// blanks. False when nothing could be converted or something follows the number, and for what
// is no float: "nan", "inf" and a value beyond the float range.
bool ParseXmlFloat(const char* text, float* value);
// strtol's saturation at the ends of the signed 32-bit range.
int ClampToInt(std::int64_t number);
// The whole unsigned 32-bit range; a negative number keeps its bit pattern (-1 gives 0xFFFFFFFF).
unsigned int ToUnsignedBits(std::int64_t number);
} // namespace common
