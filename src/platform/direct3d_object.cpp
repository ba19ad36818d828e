// The Direct3D object both devices hand out, and the caps they report.
#include "platform/direct3d_object.h"

#include <algorithm>
#include <cstdio>

namespace plat
{
// Builds the caps a device reports: a HAL device with shader model 3.0, one render target, eight
// lights and square textures up to maxTextureSize on each side. Clip planes and texture stages
// take the counts kMaxClipPlanes and kMaxTextureStages.
D3DCAPS9 PassingCaps(DWORD maxTextureSize)
{
    D3DCAPS9 caps;
    caps.DeviceType = D3DDEVTYPE_HAL;
    caps.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    caps.DevCaps = D3DDEVCAPS_DRAWPRIMTLVERTEX | D3DDEVCAPS_HWTRANSFORMANDLIGHT | D3DDEVCAPS_HWRASTERIZATION;
    caps.PrimitiveMiscCaps = D3DPMISCCAPS_CULLNONE | D3DPMISCCAPS_CULLCW | D3DPMISCCAPS_CULLCCW;
    caps.RasterCaps = D3DPRASTERCAPS_FOGVERTEX;
    caps.ShadeCaps = D3DPSHADECAPS_COLORGOURAUDRGB;
    caps.TextureCaps = D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_CUBEMAP | D3DPTEXTURECAPS_MIPMAP;
    caps.MaxTextureWidth = maxTextureSize;
    caps.MaxTextureHeight = maxTextureSize;
    caps.TextureOpCaps = D3DTEXOPCAPS_DISABLE | D3DTEXOPCAPS_SELECTARG1 | D3DTEXOPCAPS_SELECTARG2 |
                         D3DTEXOPCAPS_MODULATE | D3DTEXOPCAPS_ADD | D3DTEXOPCAPS_SUBTRACT;
    caps.MaxActiveLights = 8;
    caps.MaxUserClipPlanes = kMaxClipPlanes;
    caps.MaxSimultaneousTextures = kMaxTextureStages;
    caps.NumSimultaneousRTs = 1;
    caps.VertexShaderVersion = D3DVS_VERSION(3, 0);
    caps.PixelShaderVersion = D3DPS_VERSION(3, 0);
    return caps;
}
} // namespace plat

namespace plat::detail
{
// ---- Direct3DObject -----------------------------------------------------------------------------

Direct3DObject::Direct3DObject(std::vector<std::string> adapterDescriptions, const D3DCAPS9& caps,
                               std::vector<D3DFORMAT> unsupported)
    : m_adapters(std::move(adapterDescriptions)), m_caps(caps), m_unsupported(std::move(unsupported))
{
}

// The count starts at 1, so the creator's reference needs one Release of its own. The object
// deletes itself when the count reaches zero.
ULONG Direct3DObject::Release()
{
    // The local copy is returned because m_count no longer exists once the object has deleted
    // itself.
    const ULONG count = --m_count;
    if (count == 0)
        delete this;
    return count;
}

// The flags are ignored. The identifier is cleared first, so fields not written below read as
// zero.
HRESULT Direct3DObject::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* identifier)
{
    if (!identifier || adapter >= m_adapters.size())
        return D3DERR_INVALIDCALL;
    *identifier = D3DADAPTER_IDENTIFIER9();
    std::snprintf(identifier->Driver, sizeof identifier->Driver, "%s", "dorvo");
    std::snprintf(identifier->Description, sizeof identifier->Description, "%s", m_adapters[adapter].c_str());
    // Device names count from 1, so adapter 0 is named DISPLAY1.
    std::snprintf(identifier->DeviceName, sizeof identifier->DeviceName, "DISPLAY%u", adapter + 1);
    return S_OK;
}

// The device type and adapter format are ignored. Only two cases succeed: X8R8G8B8 or A8R8G8B8 as
// a texture or surface without depth-stencil usage, and D24S8 as a depth-stencil surface.
HRESULT Direct3DObject::CheckDeviceFormat(UINT adapter, D3DDEVTYPE, D3DFORMAT, DWORD usage,
                                          D3DRESOURCETYPE type, D3DFORMAT checkFormat)
{
    if (adapter >= m_adapters.size())
        return D3DERR_INVALIDCALL;
    // The refused list is checked before the rules below, so listing A8R8G8B8 refuses it even as a
    // texture.
    if (std::find(m_unsupported.begin(), m_unsupported.end(), checkFormat) != m_unsupported.end())
        return D3DERR_NOTAVAILABLE;
    const bool colour = checkFormat == D3DFMT_A8R8G8B8 || checkFormat == D3DFMT_X8R8G8B8;
    if (colour && (type == D3DRTYPE_TEXTURE || type == D3DRTYPE_SURFACE) && !(usage & D3DUSAGE_DEPTHSTENCIL))
        return S_OK;
    if (checkFormat == D3DFMT_D24S8 && type == D3DRTYPE_SURFACE && (usage & D3DUSAGE_DEPTHSTENCIL))
        return S_OK;
    return D3DERR_NOTAVAILABLE;
}

HRESULT Direct3DObject::GetDeviceCaps(UINT adapter, D3DDEVTYPE deviceType, D3DCAPS9* caps)
{
    if (!caps || adapter >= m_adapters.size())
        return D3DERR_INVALIDCALL;
    *caps = m_caps;
    caps->AdapterOrdinal = adapter;
    // The caller's device type overwrites the stored one, so a request for D3DDEVTYPE_REF reports
    // REF even though PassingCaps set HAL.
    caps->DeviceType = deviceType;
    return S_OK;
}

} // namespace plat::detail
