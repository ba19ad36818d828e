/*
 * Checks names that become file names, and the names the game keeps for itself, comparing ASCII
 * letters without case; reserved puzzle names are derived from the reserved room names.
 */
#include "game/files/IsSafeFileName.h"

#include <algorithm>
#include <cstring>

namespace QUORB
{
namespace
{
char Lower(char c)
{
    // Only ASCII letters fold; other bytes, UTF-8 ones included, must match exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (Lower(text[i]) != Lower(prefix[i]))
            return false;
    return true;
}
} // namespace

bool EqualsIgnoringCase(const std::string& a, const std::string& b)
{
    // The size test makes this a whole-name match: "a.xml" equals "A.XML", but "a.xml" does not
    // equal "a".
    return a.size() == b.size() && StartsWithIgnoringCase(a, b);
}

bool HasXmlExtension(const std::string& name)
{
    static const std::string kExtension = ".xml";
    return name.size() >= kExtension.size() &&
           EqualsIgnoringCase(name.substr(name.size() - kExtension.size()), kExtension);
}

bool IsSafeFileName(const std::string& name)
{
    // The 4 is the length of ".xml"; the length limit still counts the full name.
    const std::size_t baseLength = HasXmlExtension(name) ? name.size() - 4 : name.size();
    if (baseLength == 0 || name.size() > kMaxFileNameLength)
        return false;
    if (name[0] == '.' || name.find("..") != std::string::npos)
        return false;
    for (const char c : name)
    {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || std::strchr("/\\:*?\"<>|", c) != nullptr)
            return false;
    }
    return true;
}

bool IsReservedFileName(FileKind kind, const std::string& name, const std::vector<std::string>& roomsMadeByUs,
                        bool madeByUs)
{
    // EmptyRoom.xml is always reserved; the rooms made by us join it only while madeByUs is false.
    std::vector<std::string> reservedRooms{kEmptyRoomFile};
    if (!madeByUs)
        reservedRooms.insert(reservedRooms.end(), roomsMadeByUs.begin(), roomsMadeByUs.end());
    switch (kind)
    {
    case FileKind::Profile:
        return EqualsIgnoringCase(name, "Blank.xml");
    case FileKind::Room:
        return std::any_of(reservedRooms.begin(), reservedRooms.end(),
                           [&name](const std::string& room) { return EqualsIgnoringCase(name, room); });
    case FileKind::Puzzle:
        return std::any_of(reservedRooms.begin(), reservedRooms.end(),
                           [&name](const std::string& room)
                           {
                               // Example: room "Lab.xml" gives base "Lab", so "lab_puzzle_3.xml"
                               // is reserved but "Lab_Puzzle.xml" is not.
                               const std::string base =
                                   HasXmlExtension(room) ? room.substr(0, room.size() - 4) : room;
                               return StartsWithIgnoringCase(name, base + "_Puzzle_");
                           });
    }
    return false;
}
} // namespace QUORB
