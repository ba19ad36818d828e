#include "game/files/Profile.h"

#include "common/XmlListCount.h"
#include "common/XmlUtil.h"
#include "engine/ReadStringList.h"
#include "game/files/GameFileReport.h"
#include "game/files/IsSafeFileName.h"

#include <tinyxml.h>

#include <cstdint>

namespace QUORB
{
bool Profile::Write(TiXmlNode* parent, const Profile& profile)
{
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    TiXmlElement element("Profile");
    XmlWriteUint(&element, static_cast<unsigned int>(profile.unlockedRooms.size()), "NumUnlockedRooms");
    for (const std::string& room : profile.unlockedRooms)
        XmlWriteString(&element, room, "RoomFileName");
    return parent->InsertEndChild(element) != nullptr;
}

bool Profile::Read(const TiXmlNode* node, Profile& profile)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr)
        return false;
    const TiXmlNode* countNode = XmlFirstChildElement(element);
    if (countNode == nullptr)
    {
        ReportGameFileFault("Profile::Read", element,
                            "the profile record <" + element->ValueStr() +
                                "> is empty; nothing is read from it");
        return false;
    }
    profile.unlockedRooms.clear();
    profile.partlyRead = false;
    // The count only says how many rooms to expect: the entries that are there are read whatever
    // it says, so a damaged count costs the player none of their rooms. A profile without a count
    // starts with its rooms.
    XmlListCount count;
    const TiXmlNode* first = countNode;
    if (countNode->ValueStr() != "string")
    {
        count = XmlReadCountElement(countNode); // its line is the one below
        first = XmlNextSiblingElement(countNode);
    }
    const auto limit = static_cast<std::uint32_t>(kMaxStringListSize);
    bool cut = false;
    for (const TiXmlNode* child = first; child != nullptr; child = XmlNextSiblingElement(child))
    {
        if (count.present == limit || profile.unlockedRooms.size() == kMaxUnlockedRooms)
        {
            ReportGameFileFault(
                "Profile::Read", child,
                "the profile unlocks more than " +
                    std::to_string(count.present == limit ? count.present : kMaxUnlockedRooms) +
                    " rooms; the rest are left out");
            profile.partlyRead = true;
            cut = true;
            break;
        }
        ++count.present;
        std::string room;
        XmlReadString(child, &room);
        // Room names are file names below the room folder: none may lead out of it.
        if (!IsSafeFileName(room))
        {
            ReportGameFileFault("Profile::Read", child,
                                "the unlocked room " + QuotedForLine(room) +
                                    " is no usable file name; it is left out");
            profile.partlyRead = true;
            continue;
        }
        profile.unlockedRooms.push_back(room);
    }
    // Past the limit the entries are not all counted: that line is the one about them.
    const std::string what =
        cut ? std::string()
            : XmlListCountFault("NumUnlockedRooms", count,
                                XmlEntriesFound(count.present, "room entry", "room entries"));
    if (!what.empty())
        ReportGameFileFault("Profile::Read", count.node != nullptr ? count.node : element, what);
    return true;
}
} // namespace QUORB
