/*
 * Owns the top-level screen units, keyed by name, and passes update, input and device loss or
 * reset to each of them. Removals are queued and applied after the update loop, and each update
 * then rebuilds the flat list of units to draw from every unit's tree.
 */
#include "engine/gfx/gui/CGuiManager.h"

#include "engine/gfx/sprites/IScreenUnit.h"

namespace dorvo
{
namespace gfx
{
CGuiManager::CGuiManager() = default;

CGuiManager::~CGuiManager() = default;

bool CGuiManager::Add(const std::string& name, std::unique_ptr<IScreenUnit> unit)
{
    // A null unit or a name already taken is refused, and the unit already held under that name
    // stays.
    if (!unit || m_units.count(name) != 0)
        return false;
    unit->SetName(name);
    m_units.emplace(name, std::move(unit));
    return true;
}

IScreenUnit* CGuiManager::Find(const std::string& name) const
{
    auto found = m_units.find(name);
    return found != m_units.end() ? found->second.get() : nullptr;
}

void CGuiManager::QueueRemoval(const std::string& name)
{
    m_removals.push_back(name);
}

void CGuiManager::Update(int ms)
{
    for (auto& entry : m_units)
        entry.second->Update(ms);
    // Erasing only after every unit has updated keeps the loop above valid even when a unit queues
    // a removal during its own update; a name that is not present erases nothing.
    for (const std::string& name : m_removals)
        m_units.erase(name);
    m_removals.clear();
    // The children too: a unit draws only itself, its owner draws its tree.
    m_frameUnits.clear();
    for (auto& entry : m_units)
        entry.second->CollectTree(m_frameUnits);
}

bool CGuiManager::HandleInput(const input::InputEvent* event, float dt)
{
    // Units are asked in the map's key order, and the first one that takes the event stops the
    // rest.
    for (auto& entry : m_units)
        if (entry.second->HandleInput(event, dt))
            return true;
    return false;
}

void CGuiManager::OnLostDevice()
{
    for (auto& entry : m_units)
        entry.second->OnLostDevice();
}

void CGuiManager::OnResetDevice()
{
    for (auto& entry : m_units)
        entry.second->OnResetDevice();
}
} // namespace gfx
} // namespace dorvo
