/*
 * Counts references and keeps one value slot per shared parameter name: the first effect to
 * declare a name adds its slot with the default, later ones get that slot, and the pool deletes
 * itself at the last Release.
 */
#include "platform/d3dx_effect_pool.h"

namespace plat::detail
{
ULONG EffectPool::Release()
{
    const ULONG count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

std::size_t EffectPool::SlotFor(const FxParameterDesc& parameter)
{
    const auto found = m_slots.find(parameter.name);
    if (found != m_slots.end())
        return found->second;
    const std::size_t slot = m_values.Add(parameter);
    m_slots.emplace(parameter.name, slot);
    return slot;
}

EffectPool* AsEffectPool(ID3DXEffectPool* pool)
{
    return dynamic_cast<EffectPool*>(pool);
}
} // namespace plat::detail
