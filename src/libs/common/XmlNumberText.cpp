#include "common/XmlNumberText.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace
{
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Whether only blanks remain: white space around a value is XML layout, anything else after
// the number ("1,5", "0x10", "2.5", "1e38" as a count) means the text is not that number.
bool OnlyBlanksFrom(const char* text)
{
    while (IsBlank(*text))
    {
        ++text;
    }
    return *text == '\0';
}

// Past the leading blanks and one optional sign: where the digits should begin.
const char* AfterBlanksAndSign(const char* text, bool* negative)
{
    while (IsBlank(*text))
    {
        ++text;
    }
    *negative = *text == '-';
    if (*text == '+' || *text == '-')
    {
        ++text;
    }
    return text;
}
} // namespace

namespace common
{
// strtol's grammar in the "C" locale: leading blanks, an optional sign, decimal digits, and then
// nothing but blanks. Saturates at the 64-bit ends. False when no digit was found or something
// follows the digits.
bool ParseXmlInteger(const char* text, std::int64_t* value)
{
    bool negative = false;
    text = AfterBlanksAndSign(text, &negative);
    if (*text < '0' || *text > '9')
    {
        return false;
    }
    // Accumulate the magnitude negatively so INT64_MIN fits.
    const std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    std::int64_t result = 0;
    bool saturated = false;
    for (; *text >= '0' && *text <= '9'; ++text)
    {
        const int digit = *text - '0';
        if (result < (lowest + digit) / 10)
        {
            saturated = true;
            continue;
        }
        result = result * 10 - digit;
    }
    if (!OnlyBlanksFrom(text))
    {
        return false;
    }
    if (saturated)
    {
        *value = negative ? lowest : std::numeric_limits<std::int64_t>::max();
    }
    else if (negative)
    {
        *value = result;
    }
    else
    {
        *value = result == lowest ? std::numeric_limits<std::int64_t>::max() : -result;
    }
    return true;
}

// atof's grammar in the "C" locale (leading blanks, sign, decimal or exponent form), followed by
// nothing but blanks. False when nothing could be converted or something follows the number,
// and for what is no float: "nan", "inf" and a value beyond the float range (1e39, 1e400), which
// no field can use.
bool ParseXmlFloat(const char* text, float* value)
{
    bool negative = false;
    text = AfterBlanksAndSign(text, &negative);
    if (*text == '+' || *text == '-')
    {
        return false;
    }
    const char* end = text;
    while (*end)
    {
        ++end;
    }
    double parsed = 0.0;
    const std::from_chars_result result = std::from_chars(text, end, parsed);
    if (result.ec != std::errc() || !OnlyBlanksFrom(result.ptr))
    {
        return false;
    }
    if (!std::isfinite(parsed) || std::fabs(parsed) > std::numeric_limits<float>::max())
    {
        return false;
    }
    const float converted = static_cast<float>(parsed);
    *value = negative ? -converted : converted;
    return true;
}

// strtol's saturation at the ends of the signed 32-bit range.
int ClampToInt(std::int64_t number)
{
    const std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    const std::int64_t highest = std::numeric_limits<std::int32_t>::max();
    return static_cast<int>(number < lowest ? lowest : (number > highest ? highest : number));
}

// The whole unsigned 32-bit range. Negative texts come from "int" elements read as unsigned:
// they keep their bit pattern ("-1" gives 0xFFFFFFFF).
unsigned int ToUnsignedBits(std::int64_t number)
{
    const std::int64_t lowest = std::numeric_limits<std::int32_t>::min();
    const std::int64_t highest = std::numeric_limits<std::uint32_t>::max();
    number = number < lowest ? lowest : (number > highest ? highest : number);
    return static_cast<unsigned int>(static_cast<std::uint32_t>(number));
}
} // namespace common
