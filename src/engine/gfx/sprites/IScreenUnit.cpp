/*
 * Gives screen units their shared behaviour: saving, loading and the device hooks do nothing,
 * while Update and HandleInput pass down to the children in name order. AddChild and FindChild
 * keep the tree so that each unit has at most one parent, which also owns it.
 */
#include "engine/gfx/sprites/IScreenUnit.h"

#include "common/Assert.h"

namespace dorvo
{
namespace gfx
{
IScreenUnit::~IScreenUnit() = default;

bool IScreenUnit::Save(TiXmlNode*)
{
    return false;
}

bool IScreenUnit::Load(const TiXmlNode*)
{
    return false;
}

void IScreenUnit::OnLostDevice() {}

void IScreenUnit::OnResetDevice() {}

void IScreenUnit::Update(int ms)
{
    for (auto& child : m_children)
        child.second->Update(ms);
}

bool IScreenUnit::DepthLess(const IScreenUnit& other) const
{
    return GetDepth() < other.GetDepth();
}

bool IScreenUnit::HandleInput(const input::InputEvent* event, float dt)
{
    for (auto& child : m_children)
        if (child.second->HandleInput(event, dt))
            return true;
    return false;
}

void IScreenUnit::SetParent(IScreenUnit* parent)
{
    m_pParent = parent;
}

bool IScreenUnit::AddChild(const std::string& name, IScreenUnit* unit)
{
    if (!unit || m_children.count(name) != 0)
        return false;
    bool ancestor = false;
    // Walks up from this unit through the parents until the root's null parent, or until the unit
    // is met. Adding a unit to itself, or to one of its own descendants, is refused.
    for (const IScreenUnit* up = this; up && !ancestor; up = up->m_pParent)
        ancestor = up == unit;
    // Each unit has one owner: a unit in another tree, or one above this one, would be deleted
    // twice (or own itself).
    if (!DORVO_ASSERT(!ancestor && !unit->m_pParent,
                      "IScreenUnit::AddChild - the unit already has a parent or is this unit's ancestor."))
        return false;
    // From here on the map's unique_ptr owns the unit, so deleting this unit deletes it too.
    m_children.emplace(name, std::unique_ptr<IScreenUnit>(unit));
    unit->SetParent(this);
    unit->SetOwner(m_pOwner);
    return true;
}

IScreenUnit* IScreenUnit::FindChild(const std::string& name) const
{
    // A direct child wins over a deeper unit of the same name, even when that deeper one sits
    // under an earlier child.
    auto found = m_children.find(name);
    if (found != m_children.end())
        return found->second.get();
    for (const auto& child : m_children)
        if (IScreenUnit* deeper = child.second->FindChild(name))
            return deeper;
    return nullptr;
}
void IScreenUnit::CollectTree(std::vector<IScreenUnit*>& units)
{
    units.push_back(this);
    for (const auto& child : m_children)
        child.second->CollectTree(units);
}
} // namespace gfx
} // namespace dorvo
