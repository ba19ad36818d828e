// The state the device model keeps, as the program sets and reads it: the render target and the
// depth surface (and copies between targets), the viewport, the render states, the clip planes,
// the textures, the declaration, the streams and the indices. Every call checks its arguments and
// that the object is this device's.
#include "platform/device_base.h"

#include <algorithm>

namespace plat::detail
{
namespace
{
// Adds a reference before writing the out pointer, so each getter's result belongs to the caller
// and must be released.
template <typename T> HRESULT HandOut(T* object, T** out)
{
    object->AddRef();
    *out = object;
    return S_OK;
}
} // namespace

// ---- DeviceBase: targets ------------------------------------------------------------------------

HRESULT DeviceBase::GetBackBuffer(UINT swapChain, UINT index, D3DBACKBUFFER_TYPE type,
                                  IDirect3DSurface9** surface)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (!surface || swapChain != 0 || index != 0 || type != D3DBACKBUFFER_TYPE_MONO)
        return D3DERR_INVALIDCALL;
    // Only swap chain 0, back buffer 0 and mono exist. The back buffer's level-0 surface forwards
    // its reference count to the back-buffer texture.
    return HandOut<IDirect3DSurface9>(m_backBuffer->Level(0).surface.get(), surface);
}

HRESULT DeviceBase::SetRenderTarget(DWORD index, IDirect3DSurface9* surface)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    TextureSurface* target = OwnColourSurface(surface);
    // Only slot 0 exists, and the surface must belong to this device and to a render-target
    // texture.
    if (index != 0 || !target || !target->GetTexture().IsRenderTarget())
        return D3DERR_INVALIDCALL;
    m_colourTargetTexture = &target->GetTexture();
    m_colourTarget = target;
    // Setting a target resets the viewport to the target's full size at origin 0,0, so a viewport
    // left over from a larger target cannot reach outside the new one.
    m_viewport = D3DVIEWPORT9();
    m_viewport.Width = target->Width();
    m_viewport.Height = target->Height();
    return S_OK;
}

HRESULT DeviceBase::GetRenderTarget(DWORD index, IDirect3DSurface9** surface)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (index != 0 || !surface || !m_colourTarget)
        return D3DERR_INVALIDCALL;
    return HandOut<IDirect3DSurface9>(m_colourTarget, surface);
}

HRESULT DeviceBase::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    DepthSurface* depth = OwnDepthSurface(surface);
    // Null unbinds the depth surface; any other surface must be one of this device's depth
    // surfaces.
    if (surface && !depth)
        return D3DERR_INVALIDCALL;
    m_depthTarget = depth;
    return S_OK;
}

HRESULT DeviceBase::GetDepthStencilSurface(IDirect3DSurface9** surface)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (!surface)
        return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // The out pointer was already cleared, so a caller sees null along with D3DERR_NOTFOUND.
    if (!m_depthTarget)
        return D3DERR_NOTFOUND;
    return HandOut<IDirect3DSurface9>(m_depthTarget.Get(), surface);
}

HRESULT DeviceBase::StretchRect(IDirect3DSurface9* source, const RECT* sourceRect, IDirect3DSurface9* dest,
                                const RECT* destRect, D3DTEXTUREFILTERTYPE filter)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    TextureSurface* src = OwnColourSurface(source);
    TextureSurface* dst = OwnColourSurface(dest);
    // Source and destination must be distinct surfaces of this device, the destination must be a
    // render target, and the filter may be at most linear.
    if (!src || !dst || src == dst || !dst->GetTexture().IsRenderTarget() || filter > D3DTEXF_LINEAR)
        return D3DERR_INVALIDCALL;
    // A null rectangle stands for the whole surface, and either rectangle must then lie inside its
    // surface.
    const RECT sr = sourceRect ? *sourceRect : WholeRect(src->Width(), src->Height());
    const RECT dr = destRect ? *destRect : WholeRect(dst->Width(), dst->Height());
    if (!RectInside(sr, src->Width(), src->Height()) || !RectInside(dr, dst->Width(), dst->Height()))
        return D3DERR_INVALIDCALL;
    if (m_logging)
    {
        devicedebug::LoggedCall call;
        call.kind = devicedebug::CallKind::StretchRect;
        call.rect = sr;
        call.rectOut = dr;
        call.flags = filter;
        call.source = src->GetTexture().Creation();
        call.target = dst->GetTexture().Creation();
        Log(std::move(call));
    }
    BackendStretch(*src, sr, *dst, dr, filter);
    return S_OK;
}

// ---- DeviceBase: state --------------------------------------------------------------------------

HRESULT DeviceBase::SetViewport(const D3DVIEWPORT9* viewport)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (!viewport || !m_colourTarget)
        return D3DERR_INVALIDCALL;
    const D3DVIEWPORT9& v = *viewport;
    // Sums are taken in 64 bits so X plus Width cannot wrap. On an 800x600 target, X 700 with
    // Width 200 gives right 900 and is rejected.
    const std::uint64_t right = std::uint64_t{v.X} + v.Width, bottom = std::uint64_t{v.Y} + v.Height;
    // The depth test is a negated conjunction, so a NaN in MinZ or MaxZ fails it.
    if (v.Width == 0 || v.Height == 0 || right > m_colourTarget->Width() ||
        bottom > m_colourTarget->Height() || !(v.MinZ >= 0.0f && v.MinZ <= v.MaxZ && v.MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    m_viewport = v;
    return S_OK;
}

HRESULT DeviceBase::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = m_viewport;
    return S_OK;
}

HRESULT DeviceBase::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (!RenderStateTable::IsKnown(state) || !RenderStateTable::IsValidValue(state, value))
        return D3DERR_INVALIDCALL;
    // The clip-plane version moves only when the enable mask actually changes; writing the same
    // mask leaves it alone.
    if (state == D3DRS_CLIPPLANEENABLE && m_states.values[state] != value)
        ++m_clipPlaneVersion;
    m_states.values[state] = value;
    return S_OK;
}

HRESULT DeviceBase::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    // Getters read stored state only and do not go through the device-alive check.
    if (!value || !RenderStateTable::IsKnown(state))
        return D3DERR_INVALIDCALL;
    *value = m_states.values[state];
    return S_OK;
}

HRESULT DeviceBase::SetClipPlane(DWORD index, const float* plane)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (index >= kMaxClipPlanes || !plane)
        return D3DERR_INVALIDCALL;
    std::copy(plane, plane + 4, m_clipPlanes[index].begin());
    // Every plane write moves the version, even when the plane values are unchanged.
    ++m_clipPlaneVersion;
    return S_OK;
}

HRESULT DeviceBase::GetClipPlane(DWORD index, float* plane)
{
    if (index >= kMaxClipPlanes || !plane)
        return D3DERR_INVALIDCALL;
    std::copy(m_clipPlanes[index].begin(), m_clipPlanes[index].end(), plane);
    return S_OK;
}

HRESULT DeviceBase::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    Texture* t = AsTexture(texture);
    // Null clears the stage; a non-null texture must be one this device owns.
    if (stage >= kMaxTextureStages || (texture && !Owns(t)))
        return D3DERR_INVALIDCALL;
    m_textures[stage] = t;
    return S_OK;
}

HRESULT DeviceBase::GetTexture(DWORD stage, IDirect3DBaseTexture9** texture)
{
    if (stage >= kMaxTextureStages || !texture)
        return D3DERR_INVALIDCALL;
    *texture = m_textures[stage].Get();
    // A cleared stage yields null, with no reference taken.
    if (*texture)
        (*texture)->AddRef();
    return S_OK;
}

HRESULT DeviceBase::SetVertexDeclaration(IDirect3DVertexDeclaration9* declaration)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    auto* d = dynamic_cast<VertexDeclaration*>(declaration);
    // Null unbinds the declaration, after which every public draw fails CheckDraw.
    if (declaration && !Owns(d))
        return D3DERR_INVALIDCALL;
    m_declaration = d;
    return S_OK;
}

HRESULT DeviceBase::GetVertexDeclaration(IDirect3DVertexDeclaration9** declaration)
{
    if (!declaration)
        return D3DERR_INVALIDCALL;
    *declaration = m_declaration.Get();
    if (*declaration)
        (*declaration)->AddRef();
    return S_OK;
}

HRESULT DeviceBase::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    auto* b = dynamic_cast<VertexBuffer*>(buffer);
    // A bound buffer's offset must fall inside the buffer. The stride is stored unchecked and
    // feeds the indexed-draw bounds check. Null unbinds the stream and zeroes the offset and
    // stride.
    if (stream >= kMaxStreams || (buffer && (!Owns(b) || offset >= b->Size())))
        return D3DERR_INVALIDCALL;
    m_streams[stream].buffer = b;
    m_streams[stream].offset = b ? offset : 0;
    m_streams[stream].stride = b ? stride : 0;
    if (m_logging)
    {
        devicedebug::LoggedCall call;
        call.kind = devicedebug::CallKind::SetStreamSource;
        call.source = b ? b->Creation() : 0;
        // The log reuses fields: the stride goes in flags and the stream index in size.
        call.flags = m_streams[stream].stride;
        call.size = static_cast<std::int32_t>(stream);
        Log(std::move(call));
    }
    return S_OK;
}

HRESULT DeviceBase::GetStreamSource(UINT stream, IDirect3DVertexBuffer9** buffer, UINT* offset, UINT* stride)
{
    if (stream >= kMaxStreams || !buffer || !offset || !stride)
        return D3DERR_INVALIDCALL;
    *buffer = m_streams[stream].buffer.Get();
    // The buffer gets a reference only when non-null; offset and stride are copied as stored.
    if (*buffer)
        (*buffer)->AddRef();
    *offset = m_streams[stream].offset;
    *stride = m_streams[stream].stride;
    return S_OK;
}

HRESULT DeviceBase::SetIndices(IDirect3DIndexBuffer9* indices)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    auto* b = dynamic_cast<IndexBuffer*>(indices);
    // Null unbinds the index buffer, and DrawIndexedPrimitive then refuses to draw.
    if (indices && !Owns(b))
        return D3DERR_INVALIDCALL;
    m_indices = b;
    if (m_logging)
    {
        devicedebug::LoggedCall call;
        call.kind = devicedebug::CallKind::SetIndices;
        call.source = b ? b->Creation() : 0;
        Log(std::move(call));
    }
    return S_OK;
}

HRESULT DeviceBase::GetIndices(IDirect3DIndexBuffer9** indices)
{
    if (!indices)
        return D3DERR_INVALIDCALL;
    *indices = m_indices.Get();
    if (*indices)
        (*indices)->AddRef();
    return S_OK;
}
} // namespace plat::detail
