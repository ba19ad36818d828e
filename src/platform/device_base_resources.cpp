// The device's resources as the program asks for them: textures, vertex and index buffers, depth
// surfaces and vertex declarations, each checked against the caps and the limits before it is made
// and entered in the registry.
#include "platform/device_base.h"

#include <algorithm>
#include <new>

namespace plat::detail
{
using devicedebug::ResourceInfo;
using devicedebug::ResourceKind;

namespace
{
// Upper bound for a single vertex or index buffer, 256 MiB.
constexpr UINT kMaxBufferBytes = 256u << 20;
constexpr UINT kMaxDeclarationElements = 64;

// Number of levels down to 1x1 along the longer side. For 256x64, 256 halves through 128, ..., 2
// to 1, giving 9 levels; 1x1 gives 1.
UINT FullMipChain(UINT width, UINT height)
{
    UINT levels = 1;
    for (UINT size = std::max(width, height); size > 1; size >>= 1)
        ++levels;
    return levels;
}
} // namespace

HRESULT DeviceBase::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                  D3DPOOL pool, IDirect3DTexture9** texture, HANDLE* shared)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    const bool renderTarget = (usage & D3DUSAGE_RENDERTARGET) != 0;
    const UINT full = FullMipChain(width, height);
    // Only the two 32-bit colour formats, render-target and dynamic usage, and pools up to system
    // memory are accepted, and shared handles are refused. A render target must be in the default
    // pool with at most one level, and no texture may ask for more levels than the full chain.
    if (!texture || shared || width == 0 || height == 0 || width > m_caps.MaxTextureWidth ||
        height > m_caps.MaxTextureHeight || (format != D3DFMT_A8R8G8B8 && format != D3DFMT_X8R8G8B8) ||
        (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) != 0 || pool > D3DPOOL_SYSTEMMEM ||
        (renderTarget && (pool != D3DPOOL_DEFAULT || levels > 1)) || levels > full)
        return D3DERR_INVALIDCALL;
    ResourceInfo info = NewInfo(ResourceKind::Texture, pool, usage, format);
    info.width = width;
    info.height = height;
    // Zero levels asks for the full chain; render targets always get exactly one.
    info.levels = renderTarget ? 1 : (levels == 0 ? full : levels);
    try
    {
        // The new object carries the one reference the caller receives. It is registered with the
        // device before the out pointer is written. On allocation failure the call returns
        // E_OUTOFMEMORY and leaves the out pointer untouched.
        auto* t = new Texture(m_link, info, KeepsTexturePixels(usage));
        OnResourceCreated(*t);
        *texture = t;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT DeviceBase::CreateVertexBuffer(UINT length, DWORD usage, DWORD, D3DPOOL pool,
                                       IDirect3DVertexBuffer9** buffer, HANDLE* shared)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    // Buffers accept only write-only and dynamic usage flags; the FVF argument is ignored.
    if (!buffer || shared || length == 0 || length > kMaxBufferBytes || pool > D3DPOOL_SYSTEMMEM ||
        (usage & ~(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC)) != 0)
        return D3DERR_INVALIDCALL;
    ResourceInfo info = NewInfo(ResourceKind::VertexBuffer, pool, usage, D3DFMT_VERTEXDATA);
    info.size = length;
    try
    {
        auto* b = new VertexBuffer(m_link, info);
        OnResourceCreated(*b);
        *buffer = b;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT DeviceBase::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                      IDirect3DIndexBuffer9** buffer, HANDLE* shared)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (!buffer || shared || length == 0 || length > kMaxBufferBytes || pool > D3DPOOL_SYSTEMMEM ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32) ||
        (usage & ~(D3DUSAGE_WRITEONLY | D3DUSAGE_DYNAMIC)) != 0)
        return D3DERR_INVALIDCALL;
    ResourceInfo info = NewInfo(ResourceKind::IndexBuffer, pool, usage, format);
    info.size = length;
    try
    {
        auto* b = new IndexBuffer(m_link, info);
        OnResourceCreated(*b);
        *buffer = b;
    }
    catch (const std::bad_alloc&)
    {
        return E_OUTOFMEMORY;
    }
    return S_OK;
}

HRESULT DeviceBase::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE,
                                              DWORD, BOOL, IDirect3DSurface9** surface, HANDLE* shared)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    // Only D24S8 is accepted; the multisample, quality and discard arguments are ignored.
    if (!surface || shared || width == 0 || height == 0 || width > m_caps.MaxTextureWidth ||
        height > m_caps.MaxTextureHeight || format != D3DFMT_D24S8)
        return D3DERR_INVALIDCALL;
    ResourceInfo info =
        NewInfo(ResourceKind::DepthStencilSurface, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, format);
    info.width = width;
    info.height = height;
    auto* s = new DepthSurface(m_link, info);
    OnResourceCreated(*s);
    *surface = s;
    return S_OK;
}

HRESULT DeviceBase::CreateVertexDeclaration(const D3DVERTEXELEMENT9* elements,
                                            IDirect3DVertexDeclaration9** declaration)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (!elements || !declaration)
        return D3DERR_INVALIDCALL;
    std::vector<D3DVERTEXELEMENT9> list;
    bool seen[kAttribCount] = {};
    // Scanning stops at the first entry whose stream is 0xFF, the end marker, so at most 63 real
    // elements are accepted.
    for (UINT i = 0;; ++i)
    {
        if (i == kMaxDeclarationElements)
            return D3DERR_INVALIDCALL; // no end marker
        const D3DVERTEXELEMENT9& e = elements[i];
        if (e.Stream == 0xFF)
            break;
        const AttributeLocation location = VertexDeclaration::LocationOf(e);
        // Each element needs a valid stream, a sized type, the default method and an attribute
        // slot not yet taken. Two TEXCOORD0 elements, or POSITION together with POSITIONT, are
        // rejected, and so are usages that map to kAttribCount.
        if (e.Stream >= kMaxStreams || VertexDeclaration::TypeSize(e.Type) == 0 ||
            e.Method != D3DDECLMETHOD_DEFAULT || location == kAttribCount || seen[location])
            return D3DERR_INVALIDCALL;
        seen[location] = true;
        list.push_back(e);
    }
    // A declaration holding only the end marker is rejected.
    if (list.empty())
        return D3DERR_INVALIDCALL;
    ResourceInfo info = NewInfo(ResourceKind::VertexDeclaration, D3DPOOL_MANAGED, 0, D3DFMT_UNKNOWN);
    info.pooled = false;
    // The record's size holds the element count, not bytes.
    info.size = static_cast<UINT>(list.size());
    auto* d = new VertexDeclaration(m_link, info, std::move(list));
    OnResourceCreated(*d);
    *declaration = d;
    return S_OK;
}
} // namespace plat::detail
