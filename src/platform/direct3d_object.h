// The Direct3D object both devices hand out: the adapters, the caps each device is made with and
// the formats it refuses. Reference-counted; each device holds a reference to the object that
// made it.
#pragma once

#include "platform/d3d9.h"

#include <string>
#include <vector>

namespace plat::detail
{
// The Direct3D object: the adapters and what each device may be made with.
class Direct3DObject final : public IDirect3D9
{
public:
    // One adapter per description.
    Direct3DObject(std::vector<std::string> adapterDescriptions, const D3DCAPS9& caps,
                   std::vector<D3DFORMAT> unsupported);

    ULONG AddRef() override { return ++m_count; }
    ULONG Release() override;
    UINT GetAdapterCount() override { return static_cast<UINT>(m_adapters.size()); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE deviceType, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE type, D3DFORMAT checkFormat) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps) override;

private:
    std::vector<std::string> m_adapters;
    D3DCAPS9 m_caps;
    std::vector<D3DFORMAT> m_unsupported;
    ULONG m_count = 1;
};
} // namespace plat::detail
