#include "game/room/RoomEnvironment.h"

#include "common/XmlListCount.h"
#include "common/XmlUtil.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/ReadStringList.h"
#include "game/files/GameFileReport.h"
#include "game/room/GobDescription.h"

#include <tinyxml.h>

namespace QUORB
{
bool RoomEnvironment::Read(std::vector<std::uint32_t>& gobIDs, const TiXmlNode* node)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr)
        return false;
    const TiXmlNode* child = XmlFirstChildElement(element);
    if (child == nullptr)
    {
        ReportGameFileFault("RoomEnvironment::Read", element,
                            "the room environment <" + element->ValueStr() +
                                "> is empty; nothing is read from it");
        return false;
    }
    // The descriptions are read whatever the count before them says, so a count that is damaged
    // or disagrees costs the room none of its water, pipes and crates, only one line. A file
    // without a count starts with the descriptions.
    XmlListCount count;
    if (child->ValueStr() != "GobDescription")
    {
        count = XmlReadCountElement(child); // its line is the one below
        child = XmlNextSiblingElement(child);
    }
    gobIDs.clear();
    const auto limit = static_cast<std::uint32_t>(kMaxStringListSize);
    for (; child != nullptr; child = XmlNextSiblingElement(child))
    {
        if (count.present == limit)
        {
            ReportGameFileFault("RoomEnvironment::Read", child,
                                "the room environment describes more than " + std::to_string(limit) +
                                    " objects; the rest are left out");
            break;
        }
        ++count.present;
        gobIDs.push_back(0);
        GobDescription description;
        if (!GobDescription::Read(child, description))
            continue;
        if (Gob* gob = GobDescription::CreateGob(description))
            gobIDs.back() = gob->GetID();
        else
            ReportGameFileFault("RoomEnvironment::Read", child,
                                "no object is built under the archetype \"" + description.archetypeName +
                                    "\"; the description is skipped");
    }
    const std::string what = XmlListCountFault(
        "NumEnvGobs", count, XmlEntriesFound(count.present, "object description", "object descriptions"));
    if (!what.empty())
        ReportGameFileFault("RoomEnvironment::Read", count.node != nullptr ? count.node : element, what);
    return true;
}

bool RoomEnvironment::Write(const std::vector<std::uint32_t>& gobIDs, TiXmlNode* parent)
{
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    std::vector<Gob*> gobs;
    for (std::uint32_t id : gobIDs)
        if (Gob* gob = GobManager::Instance().GetGob(id))
            gobs.push_back(gob);
    TiXmlElement element("RoomEnvironment");
    XmlWriteUint(&element, static_cast<unsigned int>(gobs.size()), "NumEnvGobs");
    for (Gob* gob : gobs)
    {
        GobDescription description;
        GobDescription::FromGob(gob, description);
        GobDescription::Write(&element, "EnvDescription", description);
    }
    return parent->InsertEndChild(element) != nullptr;
}
} // namespace QUORB
