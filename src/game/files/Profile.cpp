#include "game/files/Profile.h"

#include "common/XmlListWalk.h"
#include "common/XmlUtil.h"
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
    // The game writes the profile back: every room entry present is read whatever the count
    // says, so a damaged count costs the player none of their rooms, only one line. A profile
    // without a count starts with its rooms.
    // An unknown element before the count is left out, so the profile is then read in part.
    const TiXmlNode* first = nullptr;
    std::uint32_t skipped = 0;
    XmlListWalk walk(XmlListRule::Entries,
                     XmlFindCountBeforeEntries("Profile::Read", countNode, "string", "NumUnlockedRooms",
                                               "a room entry", ReportGameFileFault, &first, &skipped),
                     "NumUnlockedRooms", "room entry", "room entries");
    profile.partlyRead = skipped > 0;
    const TiXmlNode* past = nullptr; // the first entry past kMaxUnlockedRooms rooms
    std::uint32_t pastCount = 0;
    XmlWalkEntries(walk, first,
                   [&](const TiXmlNode* child)
                   {
                       if (profile.unlockedRooms.size() == kMaxUnlockedRooms)
                       {
                           past = past != nullptr ? past : child;
                           ++pastCount;
                           return;
                       }
                       std::string room;
                       XmlReadString(child, &room);
                       // Room names are file names below the room folder: none may lead out of it.
                       if (!IsSafeFileName(room))
                       {
                           ReportGameFileFault("Profile::Read", child,
                                               "the unlocked room " + QuotedForLine(room) +
                                                   " is no usable file name; it is left out");
                           profile.partlyRead = true;
                           return;
                       }
                       profile.unlockedRooms.push_back(room);
                   });
    if (past != nullptr)
    {
        ReportGameFileFault("Profile::Read", past,
                            "the profile unlocks more than " + std::to_string(kMaxUnlockedRooms) +
                                " rooms; the rest (" + std::to_string(pastCount) + ") are left out");
        profile.partlyRead = true;
    }
    else if (walk.Taken() < walk.Present())
        profile.partlyRead = true;
    // Past the cap that line is the one about the list.
    if (past == nullptr)
        walk.Report("Profile::Read", element, ReportGameFileFault);
    return true;
}
} // namespace QUORB
