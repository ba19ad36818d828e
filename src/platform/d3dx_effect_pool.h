// The effect pool behind ID3DXEffectPool: the shared parameters' declarations and values, which
// every effect made with the pool reads and writes instead of its own. Reference-counted; each
// effect made with it holds a reference.
#pragma once

#include "platform/com_ptr.h"
#include "platform/d3dx9effect.h"
#include "platform/fx_shared.h"
#include "platform/fx_values.h"

#include <cstddef>
#include <map>
#include <string>

namespace plat::detail
{
class EffectPool final : public ID3DXEffectPool
{
public:
    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override;

    FxSharedPool& Declarations() { return m_declarations; }
    FxValueStore& Values() { return m_values; }
    // The value slot of a shared parameter; the first declaration of a name adds it with its
    // default.
    std::size_t SlotFor(const FxParameterDesc& parameter);

private:
    ~EffectPool() override = default;

    ULONG m_count = 1;
    FxSharedPool m_declarations;
    FxValueStore m_values;
    std::map<std::string, std::size_t> m_slots;
};

EffectPool* AsEffectPool(ID3DXEffectPool* pool);
} // namespace plat::detail
