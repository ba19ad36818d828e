/*
 * Builds the room's fixed scene objects from a "RoomEnvironment" element and writes live objects
 * back as one. Read finds the "NumEnvGobs" count ahead of the descriptions and lets that count
 * decide how many entries are walked. It keeps one id slot per walked entry, so the ids line up
 * with the descriptions' order. Write asks the gob manager for each id and describes each live gob
 * from its current state through GobDescription, which also reads the descriptions and builds the
 * gobs.
 */
#include "game/room/RoomEnvironment.h"

#include "common/XmlListWalk.h"
#include "common/XmlUtil.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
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
    // The game never writes an environment back: the count says how many descriptions are read
    // (exactly that many, none for a count below 1 or one that is no number), one line when it
    // disagrees with them.
    const TiXmlNode* first = nullptr;
    XmlListWalk walk(XmlListRule::Count,
                     XmlFindCountBeforeEntries("RoomEnvironment::Read", child, "GobDescription", "NumEnvGobs",
                                               "an object description", ReportGameFileFault, &first),
                     "NumEnvGobs", "object description", "object descriptions");
    // Cleared only past the two early returns, so a failed read leaves the caller's list as it
    // was.
    gobIDs.clear();
    XmlWalkEntries(walk, first,
                   [&](const TiXmlNode* entry)
                   {
                       // The slot is pushed before reading so a description that fails still holds
                       // its place, with id 0.
                       gobIDs.push_back(0);
                       GobDescription description;
                       if (!GobDescription::Read(entry, description))
                           return;
                       if (Gob* gob = GobDescription::CreateGob(description))
                           gobIDs.back() = gob->GetID();
                       else
                           ReportGameFileFault("RoomEnvironment::Read", entry,
                                               "no object is built under the archetype \"" +
                                                   description.archetypeName +
                                                   "\"; the description is skipped");
                   });
    walk.Report("RoomEnvironment::Read", element, ReportGameFileFault);
    return true;
}

bool RoomEnvironment::Write(const std::vector<std::uint32_t>& gobIDs, TiXmlNode* parent)
{
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    // Dead ids are dropped first so the count written matches the descriptions that follow it;
    // e.g. ids {4, 9} with only 9 live write a count of 1 and one description.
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
