#include "game/room/RoomData.h"

#include "common/XmlListWalk.h"
#include "common/XmlQuietNumbers.h"
#include "common/XmlUtil.h"
#include "engine/ReadStringList.h"
#include "engine/gfx/core/LightXml.h"
#include "game/files/GameDataFiles.h"
#include "game/files/GameFileReport.h"
#include "game/room/CRoom.h"

#include <tinyxml.h>

#include <string>
#include <vector>

namespace QUORB
{
namespace
{
// The room's puzzle names, one per entry of the list whatever its "size" says (the game writes
// the room back: XmlListRule::Entries), so a damaged size costs no face and the next save writes
// the right one. A size that is no whole number or other than the entries is one line; a size
// past the entries still gives each face up to it an empty name (a face without a puzzle file),
// as such a room has always loaded. At most kXmlMaxListEntries names.
void ReadPuzzleNames(const TiXmlNode* list, std::vector<std::string>& names)
{
    XmlListWalk walk(XmlListRule::Entries, XmlReadListSizeCount(list), "size", "puzzle name", "puzzle names");
    ReadStringList(list, names, walk);
    const std::size_t present = names.size();
    std::string what = walk.Fault();
    if (what.empty())
        return;
    const XmlListCount& count = walk.Count();
    const std::size_t faces =
        count.readable && count.number >= 0 && count.number < static_cast<std::int64_t>(CRoom::kFaceCount)
            ? static_cast<std::size_t>(count.number)
            : CRoom::kFaceCount;
    if (count.readable && count.number >= 0 && faces > present)
    {
        what +=
            ", and the " + std::to_string(faces - present) + " face(s) up to the size have no puzzle file";
        names.resize(faces);
    }
    what = "the puzzle list: " + what;
    ReportGameFileFault("RoomData::Read", list, what);
}
} // namespace

RoomData::RoomData() : light{} {}

bool RoomData::Write(TiXmlNode* parent, const RoomData& record)
{
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    TiXmlElement element("RoomData");
    XmlWriteString(&element, record.name, "Name");
    WriteStringList(&element, "Puzzles", "PuzzleName", record.puzzleNames);
    dorvo::gfx::WriteLight(&element, record.light, "Light");
    XmlWriteBool(&element, record.enableLightBloom, "EnableLightBloom");
    XmlWriteBool(&element, record.enableShadow, "EnableShadow");
    return parent->InsertEndChild(element) != nullptr;
}

bool RoomData::Read(const TiXmlNode* node, RoomData& record)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr)
        return false;
    const TiXmlNode* child = XmlFirstChildElement(element);
    if (child == nullptr)
    {
        ReportGameFileFault("RoomData::Read", element,
                            "the room record <" + element->ValueStr() +
                                "> is empty; nothing is read from it");
        return false;
    }
    XmlReadString(child, &record.name);
    child = XmlNextSiblingElement(child);
    if (child != nullptr)
        ReadPuzzleNames(child, record.puzzleNames);
    child = XmlNextSiblingElement(child);
    std::vector<std::string> unread;
    const bool lightRead = [&]
    {
        const common::XmlQuietNumbers quiet; // the line below is the one about the light
        return child == nullptr || dorvo::gfx::ReadLight(child, record.light, &unread);
    }();
    if (!lightRead && unread.empty())
        ReportGameFileFault("RoomData::Read", child,
                            "the room's light is not a light record; the light stays as it was");
    else if (!lightRead)
    {
        std::string names;
        for (const std::string& name : unread)
            names += (names.empty() ? "" : ", ") + name;
        ReportGameFileFault("RoomData::Read", child,
                            "the room's light has no usable " + names +
                                " (numbers within +-1e6, a type 1 to 3); " +
                                (unread.size() == 1 ? "it keeps its value" : "they keep their values") +
                                " and the light's other fields are read");
    }
    XmlReadBool(child = XmlNextSiblingElement(child), &record.enableLightBloom);
    XmlReadBool(child = XmlNextSiblingElement(child), &record.enableShadow);
    return true;
}
} // namespace QUORB
