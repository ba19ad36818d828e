#include "game/files/ValidateFileBaseName.h"

#include "common/Utf8Text.h"

namespace QUORB
{
namespace
{
// ASCII only: the bytes of any other character, whatever its encoding, are refused.
bool IsNameCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
           c == '_' || c == '-';
}
} // namespace

FileBaseNameFault ValidateFileBaseName(const std::string& text)
{
    if (text.empty())
        return FileBaseNameFault::Empty;
    // Counted as the player sees them: "Zoë" is three characters, and refused for its "ë".
    if (common::Utf8Length(text) > kMaxFileBaseNameLength)
        return FileBaseNameFault::TooLong;
    if (!FirstRefusedCharacter(text).empty())
        return FileBaseNameFault::BadCharacter;
    if (text.front() == ' ' || text.back() == ' ')
        return FileBaseNameFault::SpaceAtEnd;
    return FileBaseNameFault::None;
}

std::string FirstRefusedCharacter(const std::string& text)
{
    // A character of several bytes starts with one of 0x80 or above, which is no name character.
    for (std::size_t at = 0; at < text.size(); at = common::NextCharacter(text, at))
        if (!IsNameCharacter(text[at]))
            return text.substr(at, common::NextCharacter(text, at) - at);
    return std::string();
}
} // namespace QUORB
