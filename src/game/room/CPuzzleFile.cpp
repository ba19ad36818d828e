// The puzzle's file side: CPuzzle reading its "Puzzle" element (the three lists, their counts and
// what it leaves out) and writing it back, and what it keeps of how much of the last file it took.
#include "game/room/CPuzzle.h"

#include "common/XmlFaultNodes.h"
#include "common/XmlListWalk.h"
#include "common/XmlUtil.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "game/files/GameFileReport.h"
#include "game/objectives/CWaterControl.h"
#include "game/objectives/IObjective.h"

#include <tinyxml.h>

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace QUORB
{
namespace
{
// "(x, y, z) scaled (x, y, z)" for a report line.
std::string DescribeTransform(const GobDescription& description)
{
    std::ostringstream text;
    text << description.position << " scaled " << description.scale;
    return text.str();
}

// The three lists of a puzzle file in the file's order: a count, then the descriptions of that
// role.
struct PuzzleList
{
    const char* countName;
    const char* role;
};
constexpr PuzzleList kPuzzleLists[] = {{"NumObjectives", "ObjectiveDescription"},
                                       {"NumQuorbs", "QuorbDescription"},
                                       {"NumWidgets", "WidgetDescription"}};
constexpr int kPuzzleListCount = 3;

// The list an element's "name" names, as a count or as a role; -1 for none.
int ListNamed(const TiXmlNode* node, bool asCount)
{
    std::string name;
    if (!XmlReadNameAttribute(node, &name))
        return -1;
    for (int list = 0; list < kPuzzleListCount; ++list)
        if (name == (asCount ? kPuzzleLists[list].countName : kPuzzleLists[list].role))
            return list;
    return -1;
}

// The walk of one of the lists: the game writes a puzzle back, so every description present is
// read whatever the count says, with one line when the count does not say how many follow.
XmlListWalk ListWalk(const PuzzleList& list)
{
    return XmlListWalk(XmlListRule::Entries, XmlListCount(), list.countName, list.role,
                       std::string(list.role) + "s");
}

// Why a puzzle file read in part is kept as it is: "read in part (2 objects and 1 unknown element
// left out)", "read in part (3 objects built without part of their description)", "read in part
// (1 object not built as described)", or those that apply joined by ", ".
std::string LeftOutText(std::uint32_t objects, std::uint32_t elements, std::uint32_t objectsShort,
                        std::uint32_t objectsOtherwise)
{
    auto some = [](std::uint32_t count, const char* what)
    { return std::to_string(count) + " " + what + (count == 1 ? "" : "s"); };
    std::string what = objects > 0 ? some(objects, "object") : std::string();
    if (elements > 0)
        what += (what.empty() ? "" : " and ") + some(elements, "unknown element");
    if (!what.empty())
        what += " left out";
    if (objectsShort > 0)
        what += (what.empty() ? "" : ", ") + some(objectsShort, "object") + " built without part of " +
                (objectsShort == 1 ? "its" : "their") + " description";
    if (objectsOtherwise > 0)
        what += (what.empty() ? "" : ", ") + some(objectsOtherwise, "object") + " not built as described";
    return "read in part (" + what + ")";
}
} // namespace

std::string CPuzzle::GetPartlyReadWhy() const
{
    switch (m_fileRead)
    {
    case FileRead::InPart:
        return LeftOutText(m_objectsLeftOut, m_elementsLeftOut, m_objectsShort, m_objectsOtherwise);
    case FileRead::Unreadable:
        return "it could not be read";
    case FileRead::Whole:
        break;
    }
    return std::string();
}

void CPuzzle::SetPartlyRead(const std::string& path, FileRead how)
{
    m_partlyReadFile = path;
    m_fileRead = how;
    if (how != FileRead::InPart)
    {
        m_objectsLeftOut = 0;
        m_elementsLeftOut = 0;
        m_objectsShort = 0;
        m_objectsOtherwise = 0;
    }
}

void CPuzzle::NoteElementsLeftOut(std::uint32_t count)
{
    if (count == 0)
        return;
    m_elementsLeftOut += count;
    m_fileRead = FileRead::InPart;
}

bool CPuzzle::Read(const TiXmlNode* node)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr)
        return false;
    const TiXmlNode* child = XmlFirstChildElement(element);
    if (child == nullptr)
    {
        ReportGameFileFault("CPuzzle::Read", element,
                            "the puzzle <" + element->ValueStr() + "> is empty; nothing is read from it");
        return false;
    }
    // The budget and the offered widgets come first, by position; an object description (under
    // any tag) or a list's count in their place starts the lists instead, so no object is taken
    // for a number.
    const std::pair<const char*, int*> fields[] = {{"TotalBudget", &m_totalBudget},
                                                   {"AvailableWidgets", &m_availableWidgets}};
    for (const auto& [name, value] : fields)
    {
        if (child != nullptr && (child->ValueStr() == "GobDescription" || ListNamed(child, true) >= 0 ||
                                 XmlFirstChildElement(child) != nullptr))
        {
            ReportGameFileFault("CPuzzle::Read", child,
                                std::string("no ") + name + " before the puzzle's lists; it stays " +
                                    std::to_string(*value));
            break;
        }
        if (child == nullptr)
            break;
        XmlReadInt(child, value);
        child = XmlNextSiblingElement(child);
    }
    m_budgetLeft = m_totalBudget;
    if (!m_loadedSnapshot)
        m_loadedSnapshot = std::make_unique<PuzzleSnapshot>();

    // The lists are read by their descriptions, not by their counts: each description joins the
    // list its role names (one of no known role the list whose count came before it), so a
    // count that is damaged or disagrees costs no object, only one line. Never more than
    // kMaxObjects objects in the whole puzzle.
    auto take = [this](int list, Gob* gob, const GobDescription& description)
    {
        if (list == 0)
        {
            AppendObjective(gob);
            if (const IObjective* objective = GetObjective(gob))
                if (const CWaterControl* water = objective->AsWaterControl())
                {
                    m_waterLevel = water->GetBeginWaterLevel();
                    m_hasWater = true;
                }
            return;
        }
        SetImmovable(gob, true);
        PuzzleSnapshot& loaded = *m_loadedSnapshot;
        (list == 1 ? loaded.m_quorbs : loaded.m_widgets).push_back(description);
        (list == 1 ? m_quorbIDs : m_widgetIDs).push_back(gob->GetID());
    };
    XmlListWalk tallies[kPuzzleListCount] = {ListWalk(kPuzzleLists[0]), ListWalk(kPuzzleLists[1]),
                                             ListWalk(kPuzzleLists[2])};
    int section = -1; // the list whose count came last
    std::uint32_t built = 0;
    bool capReported = false;
    // What the file holds that the puzzle does not take: a save over it would lose them.
    std::uint32_t objectsLeftOut = 0;
    std::uint32_t elementsLeftOut = 0;
    std::uint32_t objectsShort = 0;     // built, but without a part of their description
    std::uint32_t objectsOtherwise = 0; // built, but a save would write them otherwise
    for (; child != nullptr; child = XmlNextSiblingElement(child))
    {
        if (child->ValueStr() != "GobDescription")
        {
            // A count: the one its name says, else the one after the last. Only a count element
            // ("uint" or "int" without fields) is taken for a count under another name: an
            // element of another kind is unknown, and one with fields of its own, or named by a
            // role, is an object description under another tag (a hand edit). Either is left
            // out, never taken for the next count.
            const int named = ListNamed(child, true);
            const bool countShaped = XmlIsCountElement(child) && ListNamed(child, false) < 0;
            if (named >= 0 && tallies[named].Count().node != nullptr)
            {
                // Counts are written anew from the objects, so a second one loses nothing.
                ReportGameFileFault("CPuzzle::Read", child,
                                    std::string("a second ") + kPuzzleLists[named].countName +
                                        "; the first is kept");
                continue;
            }
            const int list = named >= 0 ? named : section + 1;
            if ((named < 0 && !countShaped) || list >= kPuzzleListCount ||
                tallies[list].Count().node != nullptr)
            {
                ReportGameFileFault("CPuzzle::Read", child,
                                    "<" + child->ValueStr() +
                                        "> is neither a list's count nor an object description; it is "
                                        "skipped");
                ++elementsLeftOut;
                continue;
            }
            // Descriptions named by role may come before their count: they stay counted.
            tallies[list].SetCount(XmlReadCountElement(child)); // its line is the walk's
            section = list;
            continue;
        }
        int list = ListNamed(child, false);
        if (list < 0)
        {
            list = section < 0 ? 0 : section;
            std::string role;
            XmlReadNameAttribute(child, &role);
            ReportGameFileFault("CPuzzle::Read", child,
                                "the object description's role " + QuotedForLine(role) + " is none of " +
                                    kPuzzleLists[0].role + ", " + kPuzzleLists[1].role + " and " +
                                    kPuzzleLists[2].role + "; it is read as a " + kPuzzleLists[list].role);
        }
        tallies[list].Take(); // the cap below is the puzzle's, far under the walk's
        if (built >= kMaxObjects)
        {
            if (!capReported)
                ReportGameFileFault("CPuzzle::Read", child,
                                    "the puzzle describes more than " + std::to_string(kMaxObjects) +
                                        " objects; the rest are left out");
            capReported = true;
            ++objectsLeftOut;
            continue;
        }
        GobDescription description;
        // The fields its readers say are damaged, each with its own line: a save writes their
        // safe values, and nothing else of the file is lost by that.
        const common::XmlFaultNodes damaged;
        if (!GobDescription::Read(child, description))
        {
            ++objectsLeftOut;
            continue;
        }
        Gob* gob = CreateDescribed(description);
        if (gob == nullptr)
        {
            ReportGameFileFault("CPuzzle::Read", child,
                                "no object is built under the archetype \"" + description.archetypeName +
                                    "\"; the description is skipped");
            ++objectsLeftOut;
            continue;
        }
        ++built;
        if (gob->IsKilled())
        {
            // The oct tree removes what its world box does not hold as soon as it is placed.
            ReportGameFileFault("CPuzzle::Read", child,
                                "the \"" + description.archetypeName + "\" at " +
                                    DescribeTransform(description) +
                                    " does not fit in the world; it is left out");
            KillWithEndNodes(gob);
            ++objectsLeftOut;
            continue;
        }
        // Built without a part of its description (a template that lost a component): a save
        // would write the object without it, so the file is kept as it is.
        if (const std::string lost = GobDescription::WhatGobCannotHold(gob, description); !lost.empty())
        {
            ReportGameFileFault(
                "CPuzzle::Read", child,
                "the \"" + description.archetypeName + "\" at " + DescribeTransform(description) +
                    " is built without " + lost +
                    ": its template gives it no component for that; the file is kept as it is");
            ++objectsShort;
        }
        // Taken as another kind than its block is (a "Type", "ObjectiveID" or any field read
        // as something else): a save would write the object otherwise, so the file is kept.
        else if (const common::XmlDifference differs = GobDescription::WhereSaveDiffers(
                     gob, description, child,
                     [&damaged](const TiXmlNode* node) { return damaged.Holds(node); }))
        {
            ReportGameFileFault(
                "CPuzzle::Read", differs.read,
                "the \"" + description.archetypeName + "\" at " + DescribeTransform(description) +
                    " is not built as described: " + differs.what + "; the file is kept as it is");
            ++objectsOtherwise;
        }
        take(list, gob, description);
    }
    for (const XmlListWalk& walk : tallies)
        walk.Report("CPuzzle::Read", element, ReportGameFileFault);
    m_objectsLeftOut = objectsLeftOut;
    m_elementsLeftOut = elementsLeftOut;
    m_objectsShort = objectsShort;
    m_objectsOtherwise = objectsOtherwise;
    SetPartlyRead(std::string(), objectsLeftOut + elementsLeftOut + objectsShort + objectsOtherwise > 0
                                     ? FileRead::InPart
                                     : FileRead::Whole);
    m_rebuildPending = true;
    m_rebuildFrames = 0;
    return true;
}

std::string CPuzzle::WhyNotWritable() const
{
    const std::size_t count = LiveObjectCount();
    if (count <= kMaxObjects)
        return std::string();
    // Short enough for the console window to show whole after the file's name.
    return "it holds " + std::to_string(count) + " objects, a puzzle file at most " +
           std::to_string(kMaxObjects);
}

bool CPuzzle::Write(TiXmlNode* parent) const
{
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    TiXmlElement element("Puzzle");
    XmlWriteInt(&element, m_totalBudget, "TotalBudget");
    XmlWriteInt(&element, m_availableWidgets, "AvailableWidgets");

    // Only what still lives is described, so each count is what follows it.
    auto writeList =
        [&element](const char* countName, const char* role, const std::vector<GobDescription>& list)
    {
        XmlWriteUint(&element, static_cast<unsigned int>(list.size()), countName);
        for (const GobDescription& description : list)
            GobDescription::Write(&element, role, description);
    };
    std::vector<GobDescription> objectives;
    for (const PuzzleObjectiveEntry& entry : m_objectives)
        if (entry.active)
            if (Gob* gob = GetEntryGob(entry))
            {
                objectives.emplace_back();
                GobDescription::FromGob(gob, objectives.back());
            }
    // A puzzle that runs is written as it was laid when its run began: where the run has moved
    // its widgets and star objects is no layout of its author's, so no save, whatever road it
    // comes by, writes it.
    PuzzleSnapshot laid;
    if (m_running)
        laid = m_playSnapshot;
    else
        TakeSnapshot(laid);
    const std::vector<GobDescription>& quorbs = laid.m_quorbs;
    const std::vector<GobDescription>& widgets = laid.m_widgets;
    // Never more than the reader takes back: the objects past kMaxObjects would be lost at the
    // next load, so such a puzzle is not written at all (the saver says why: WhyNotWritable).
    if (objectives.size() + quorbs.size() + widgets.size() > kMaxObjects)
        return false;
    writeList("NumObjectives", "ObjectiveDescription", objectives);
    writeList("NumQuorbs", "QuorbDescription", quorbs);
    writeList("NumWidgets", "WidgetDescription", widgets);
    parent->InsertEndChild(element);
    return true;
}
} // namespace QUORB
