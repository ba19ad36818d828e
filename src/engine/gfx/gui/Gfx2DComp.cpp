/*
 * Implements the 2D component as a name-keyed map of top-level screen units, plus radio groups and
 * scroll lists that are also kept by name. Deeper units are reached only through each unit's own
 * children. Initialize registers the component with the graphics frame under the owner's id, and
 * the destructor unregisters it under that same stored id. Update and HandleInput walk only the
 * top-level map and leave the children to their parents. FindUnit and the typed getters search the
 * top level first and then each tree.
 */
#include "engine/gfx/gui/Gfx2DComp.h"

#include "common/Assert.h"
#include "common/loki/Functor.h"
#include "engine/Gob.h"
#include "engine/GobController.h"
#include "engine/gfx/core/IGfxFrame.h"
#include "engine/gfx/gui/CheckButton.h"
#include "engine/gfx/sprites/CTextSprite.h"

#include <tinyxml.h>

#include <algorithm>
#include <climits>

namespace dorvo
{
namespace gfx
{
namespace
{

// dt * 1000 toward zero, a value past the int range (or NaN) kept out of the cast.
int WholeMilliseconds(float dt)
{
    // The product is taken in double so that the range checks below see a large dt before any
    // narrowing.
    const double ms = static_cast<double>(dt) * 1000.0;
    // The negated test is also true for NaN, which fails every comparison. NaN is told apart by ms
    // != ms and gives 0, while anything at or below INT_MIN gives INT_MIN.
    if (!(ms > static_cast<double>(INT_MIN)))
        return ms != ms ? 0 : INT_MIN;
    // Anything at or above INT_MAX, +infinity included, gives INT_MAX. A frame of dt = 0.0167
    // reaches the cast as 16.7 and yields 16.
    if (!(ms < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(ms);
}
} // namespace

Gfx2DComp::Gfx2DComp() = default;

// The destructor unregisters under the id stored at registration, not the owner's current id, and
// only if Initialize registered the component.
Gfx2DComp::~Gfx2DComp()
{
    // At exit the facade may be gone before the last objects are.
    if (m_registered)
        if (IGfxFrame* frame = IGfxFrame::IfAlive())
            frame->Unregister2DComp(this, m_registeredId);
}

bool Gfx2DComp::Serialize(TiXmlNode* parent)
{
    if (!parent || !parent->ToElement())
        return false;
    // The element is built on the stack; TinyXML's InsertEndChild copies it into the tree and
    // returns null when the insert fails.
    TiXmlElement element("Component");
    element.SetAttribute("name", kTypeName);
    return parent->InsertEndChild(element) != nullptr;
}

bool Gfx2DComp::Deserialize(const TiXmlNode* node)
{
    return node && node->ToElement();
}

// The m_registered flag keeps a repeated Initialize from registering twice, but the depth is reset
// to 0 on every call.
bool Gfx2DComp::Initialize(Gob* owner)
{
    Component::Initialize(owner);
    m_depth = 0;
    IGfxFrame* frame = IGfxFrame::IfAlive();
    if (m_pOwner && !m_registered && frame)
    {
        // The id is kept so that the destructor unregisters under the same key, even when no owner
        // is reachable by then.
        m_registeredId = m_pOwner->GetID();
        m_registered = true;
        frame->Register2DComp(this, m_registeredId);
    }
    return true;
}

void Gfx2DComp::Update(float dt)
{
    // The time is converted once, so every top-level unit sees the same millisecond count this
    // frame.
    const int ms = WholeMilliseconds(dt);
    for (auto& entry : m_units)
        entry.second->Update(ms);
}

bool Gfx2DComp::HandleInput(const input::InputEvent* event, float dt)
{
    // The first unit in name order that accepts the event wins, and the units after it never see
    // the event.
    for (auto& entry : m_units)
        if (entry.second->HandleInput(event, dt))
            return true;
    return false;
}

void Gfx2DComp::RegisterFunctions(GobController* controller)
{
    if (!controller)
        return;
    // Each functor is released from its owning pointer and handed to the controller as a raw
    // pointer.
    controller->RegisterComponentFunction(
        "GetCompDepth", Loki::NewObjFunctor(&Gfx2DComp::GetCompDepth).release(), StaticTypeID());
    controller->RegisterComponentFunction(
        "SetCompDepth", Loki::NewObjFunctor(&Gfx2DComp::SetCompDepth).release(), StaticTypeID());
}

bool Gfx2DComp::DepthLess(const Gfx2DComp* a, const Gfx2DComp* b)
{
    // Both pointers must be non-null, since they are dereferenced without a check.
    return a->GetCompDepth() < b->GetCompDepth();
}

bool Gfx2DComp::AddUnit(const std::string& name, IScreenUnit* unit, const std::string& parentName)
{
    if (!unit)
        return false;
    if (parentName.empty())
    {
        // Duplicate names are refused only here, at the top level. Under a parent, the child's
        // AddChild decides.
        if (m_units.count(name) != 0)
            return false;
        unit->SetParent(nullptr);
        unit->SetOwner(this);
        unit->SetName(name);
        m_units.emplace(name, unit);
        return true;
    }
    // The parent may be any unit in any tree, because FindUnit searches below the top level too.
    IScreenUnit* parent = FindUnit(parentName);
    if (!parent)
        return false;
    // The owner is set before AddChild runs. If AddChild refuses the unit, the owner stays set,
    // but the unit's name is left unchanged.
    unit->SetOwner(this);
    if (!parent->AddChild(name, unit))
        return false;
    unit->SetName(name);
    return true;
}

bool Gfx2DComp::AddUnit(IScreenUnit* unit, const std::string& parentName)
{
    // The name is copied into a new string, so the name passed on does not depend on the unit,
    // whose SetName runs during the call.
    return unit && AddUnit(std::string(unit->GetName()), unit, parentName);
}

bool Gfx2DComp::RemoveUnit(const std::string& name)
{
    // Only the top-level map is searched; a child unit is not removed here.
    return m_units.erase(name) != 0;
}

IScreenUnit* Gfx2DComp::FindUnit(const std::string& name) const
{
    auto found = m_units.find(name);
    if (found != m_units.end())
        return found->second;
    // Each top-level unit's tree is searched in name order, and the first match is returned.
    for (const auto& entry : m_units)
        if (IScreenUnit* deeper = entry.second->FindChild(name))
            return deeper;
    return nullptr;
}

CSprite* Gfx2DComp::GetSprite(const std::string& name) const
{
    return dynamic_cast<CSprite*>(FindUnit(name));
}

CButton* Gfx2DComp::GetButton(const std::string& name) const
{
    return dynamic_cast<CButton*>(FindUnit(name));
}

void Gfx2DComp::AddToGroup(const std::string& groupName, CheckButton* button)
{
    if (!button)
        return;
    RadioGroup& group = m_radioGroups[groupName];
    // A linear search keeps each button in a group once, in the order it was first added.
    if (std::find(group.begin(), group.end(), button) == group.end())
        group.push_back(button);
}

void Gfx2DComp::AddToGroup(IScreenUnit* unit, const std::string& groupName)
{
    auto* button = dynamic_cast<CheckButton*>(unit);
    // The assertion's result is tested, so a unit that is not a check button asserts and then
    // returns without joining any group.
    if (!DORVO_ASSERT(button, "Gfx2DComp::AddToGroup - only check buttons join a radio group."))
        return;
    AddToGroup(groupName, button);
}

void Gfx2DComp::UncheckOthersInGroup(const std::string& unitName, bool)
{
    for (auto& entry : m_radioGroups)
    {
        RadioGroup& group = entry.second;
        // Membership is tested by name rather than by pointer, so any button bearing that name
        // makes the group match.
        const bool member =
            std::any_of(group.begin(), group.end(),
                        [&](const CheckButton* button) { return button->GetName() == unitName; });
        if (!member)
            continue;
        // By index: an uncheck callback may add to the group.
        for (std::size_t i = 0; i < group.size(); ++i)
            if (group[i]->GetName() != unitName)
                group[i]->Uncheck();
        // The loop stops after the first matching group, so a name found in several groups affects
        // only the first group in name order.
        return;
    }
}

const Gfx2DComp::RadioGroup* Gfx2DComp::GetRadioGroup(const std::string& groupName) const
{
    auto found = m_radioGroups.find(groupName);
    return found != m_radioGroups.end() ? &found->second : nullptr;
}

CTextSprite* Gfx2DComp::GetTextSprite(const std::string& name) const
{
    return dynamic_cast<CTextSprite*>(FindUnit(name));
}

void Gfx2DComp::CollectUnits(std::vector<IScreenUnit*>& units) const
{
    for (const auto& entry : m_units)
        entry.second->CollectTree(units);
}

void Gfx2DComp::EditScrollList(IScreenUnit* unit, const std::string& listName, std::string unitName)
{
    // operator[] creates the list even when the unit is null or nothing ends up inserted.
    ScrollList& list = m_scrollLists[listName];
    if (!unit)
        return;
    if (unitName.empty())
    {
        list.push_back(unit);
        return;
    }
    if (list.empty())
        return;
    auto before =
        std::find_if(list.begin(), list.end(),
                     [&](const IScreenUnit* member) { return member && member->GetName() == unitName; });
    // find_if returns end() when no member has the name, and inserting there appends. With the
    // list [A, B], naming "B" gives [A, unit, B], while naming "Z" gives [A, B, unit].
    list.insert(before, unit);
}

void Gfx2DComp::RemoveFromScrollList(const std::string& listName, const std::string& unitName)
{
    // operator[] creates an empty list for an unknown name; a missing member then changes nothing.
    ScrollList& list = m_scrollLists[listName];
    auto found =
        std::find_if(list.begin(), list.end(),
                     [&](const IScreenUnit* member) { return member && member->GetName() == unitName; });
    if (found != list.end())
        list.erase(found);
}

const Gfx2DComp::ScrollList* Gfx2DComp::GetScrollList(const std::string& listName) const
{
    auto found = m_scrollLists.find(listName);
    return found != m_scrollLists.end() ? &found->second : nullptr;
}

Gfx2DComp::ScrollList* Gfx2DComp::GetScrollList(const std::string& listName)
{
    auto found = m_scrollLists.find(listName);
    return found != m_scrollLists.end() ? &found->second : nullptr;
}
} // namespace gfx
} // namespace dorvo
