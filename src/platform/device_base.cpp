// The device both backends share: its life (made, shut down, released), the resource registry and
// what resources tell it, the frame (clear, scene, present, reset) and reading back its pictures.
// Its resources are made in device_base_resources.cpp, its targets and state are set in
// device_base_state.cpp and its draws are checked in device_base_drawing.cpp.
#include "platform/device_base.h"

#include "platform/log.h"

#include <algorithm>

namespace plat::detail
{
using devicedebug::ResourceInfo;
using devicedebug::ResourceKind;

// ---- DeviceBase: life -----------------------------------------------------------------------------

DeviceBase::DeviceBase(const D3DPRESENT_PARAMETERS& params, const D3DCAPS9& caps, ComPtr<Direct3DObject> d3d)
    : m_link(std::make_shared<DeviceLink>()), m_params(params), m_caps(caps), m_d3d(std::move(d3d))
{
    // Resources hold this shared link to reach the device; Shutdown and the destructor set it back
    // to null, so a resource released later finds no device.
    m_link->device = this;
    // Every back-buffer format except A8R8G8B8 becomes X8R8G8B8 (R5G6B5 included), so the back
    // buffer is always 32-bit; ReadSurface later forces alpha to opaque where the texture has
    // none.
    if (m_params.BackBufferFormat != D3DFMT_A8R8G8B8)
        m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
}

DeviceBase::~DeviceBase()
{
    // The backend's destructor has shut the device down (it needs the backend to do so).
    m_link->device = nullptr;
}

void DeviceBase::Initialise()
{
    // The back buffer is a one-level render-target texture marked implicit, so that Reset leaves
    // it out of the survivors it names.
    ResourceInfo info =
        NewInfo(ResourceKind::Texture, D3DPOOL_DEFAULT, D3DUSAGE_RENDERTARGET, m_params.BackBufferFormat);
    info.implicit = true;
    info.width = m_params.BackBufferWidth;
    info.height = m_params.BackBufferHeight;
    info.levels = 1;
    // Whether the back buffer keeps a copy of its pixels is the backend's choice for render
    // targets.
    m_backBuffer =
        ComPtr<Texture>::Adopt(new Texture(m_link, info, KeepsTexturePixels(D3DUSAGE_RENDERTARGET)));
    // This registers the back buffer in m_live and has the backend make its object; it must follow
    // construction.
    OnResourceCreated(*m_backBuffer.Get());
    if (m_params.EnableAutoDepthStencil)
    {
        // The automatic depth surface is always D24S8 and the size of the back buffer.
        ResourceInfo depth =
            NewInfo(ResourceKind::DepthStencilSurface, D3DPOOL_DEFAULT, D3DUSAGE_DEPTHSTENCIL, D3DFMT_D24S8);
        depth.implicit = true;
        depth.width = m_params.BackBufferWidth;
        depth.height = m_params.BackBufferHeight;
        m_autoDepth = ComPtr<DepthSurface>::Adopt(new DepthSurface(m_link, depth));
        OnResourceCreated(*m_autoDepth.Get());
    }
    // ResetState binds the back buffer and the automatic depth surface as targets, so it must run
    // after both exist.
    ResetState();
}

void DeviceBase::Shutdown()
{
    // Shutdown runs once; Release calls it again when the count reaches zero, and it then returns
    // here.
    if (m_shutDown)
        return;
    // Dropping the device's own references can free resources that only the device held; those
    // leave m_live through OnResourceDestroyed before the loop below runs.
    m_colourTarget = nullptr;
    m_colourTargetTexture.Reset();
    m_depthTarget.Reset();
    for (auto& t : m_textures)
        t.Reset();
    m_declaration.Reset();
    for (auto& s : m_streams)
        s = StreamBinding();
    m_indices.Reset();
    m_backBuffer.Reset();
    m_autoDepth.Reset();
    // Whatever the program still holds loses its backend objects now; releasing it later
    // only frees memory.
    for (ResourceCore* resource : m_live)
        BackendDestroy(*resource);
    // With the registry empty, a later OnResourceDestroyed finds nothing to erase and never calls
    // BackendDestroy a second time.
    m_live.clear();
    BackendShutdown();
    m_shutDown = true;
    m_link->device = nullptr;
}

ULONG DeviceBase::Release()
{
    // m_count starts at 1. The result is copied before `delete this`, so no member is read after
    // the object is gone.
    const ULONG count = --m_count;
    if (count == 0)
    {
        Shutdown();
        delete this;
    }
    return count;
}

void DeviceBase::ResetState()
{
    // The defaults are told whether an automatic depth surface exists.
    m_states.SetDefaults(m_autoDepth.Get() != nullptr);
    for (auto& t : m_textures)
        t.Reset();
    // Unset samplers let each texture's own filtering and wrapping apply again.
    m_stageSamplers.fill(StageSampler());
    m_declaration.Reset();
    for (auto& s : m_streams)
        s = StreamBinding();
    m_indices.Reset();
    for (auto& plane : m_clipPlanes)
        plane.fill(0.0f);
    // Bumping the version makes a backend that caches clip planes pick up the zeroed planes.
    ++m_clipPlaneVersion;
    m_colourTargetTexture = m_backBuffer;
    // m_colourTarget is a raw pointer to level 0 of the back buffer; m_colourTargetTexture holds
    // that texture alive.
    m_colourTarget = m_backBuffer ? m_backBuffer->Level(0).surface.get() : nullptr;
    m_depthTarget = m_autoDepth;
    // The viewport starts at the origin and covers the whole back buffer; the other fields keep
    // the value-initialised zeros.
    m_viewport = D3DVIEWPORT9();
    m_viewport.Width = m_params.BackBufferWidth;
    m_viewport.Height = m_params.BackBufferHeight;
    m_passProgram = 0;
    m_passTag.clear();
}

ResourceInfo DeviceBase::NewInfo(ResourceKind kind, D3DPOOL pool, DWORD usage, D3DFORMAT format) const
{
    ResourceInfo info;
    info.kind = kind;
    info.pool = pool;
    info.usage = usage;
    info.format = format;
    // The number is one past the link's `made` counter. NewInfo does not raise it, so two infos
    // made with no resource in between share a number.
    info.creation = m_link->made + 1;
    return info;
}

void DeviceBase::OnResourceCreated(ResourceCore& resource)
{
    // Inserting a pointer that is already in the set changes nothing, but BackendCreate is still
    // called.
    m_live.insert(&resource);
    BackendCreate(resource);
}

void DeviceBase::OnResourceDestroyed(ResourceCore& resource)
{
    // erase returns 1 only for a registered resource, so after Shutdown has cleared m_live, a
    // release frees memory without touching the backend.
    if (m_live.erase(&resource))
        BackendDestroy(resource);
}

void DeviceBase::OnTextureWritten(Texture& texture, UINT level, const RECT& rect)
{
    // Once shut down, the backend hooks are skipped.
    if (!m_shutDown)
        BackendTextureWritten(texture, level, rect);
}

bool DeviceBase::OnTextureReadBack(Texture& texture, UINT level, std::vector<std::uint32_t>& pixels)
{
    // After shutdown this reports failure without asking the backend.
    return !m_shutDown && BackendReadTexture(texture, level, pixels);
}

void DeviceBase::OnBufferWritten(BufferCore& buffer, UINT offset, UINT size, bool discard)
{
    if (!m_shutDown)
        BackendBufferWritten(buffer, offset, size, discard);
}

bool DeviceBase::Owns(ResourceCore* resource) const
{
    // A resource belongs to this device only if it shares this device's link; null gives false.
    return resource && resource->Link() == m_link;
}

TextureSurface* DeviceBase::OwnColourSurface(IDirect3DSurface9* surface) const
{
    // A surface of another kind, or one made by another device, gives null.
    auto* s = dynamic_cast<TextureSurface*>(surface);
    return s && Owns(&s->GetTexture()) ? s : nullptr;
}

DepthSurface* DeviceBase::OwnDepthSurface(IDirect3DSurface9* surface) const
{
    auto* s = dynamic_cast<DepthSurface*>(surface);
    return s && Owns(s) ? s : nullptr;
}

void DeviceBase::Log(devicedebug::LoggedCall call)
{
    // With logging off, calls are dropped; Clear tests m_logging itself so it need not build an
    // entry.
    if (m_logging)
        m_log.push_back(std::move(call));
}

void DeviceBase::SetPassProgram(unsigned program, const std::string& tag)
{
    m_passProgram = program;
    m_passTag = tag;
}

void DeviceBase::SetStageSampler(DWORD stage, const StageSampler& sampler)
{
    // Stages at or past kMaxTextureStages are ignored without an error; GetStageSampler does no
    // such check.
    if (stage < kMaxTextureStages)
        m_stageSamplers[stage] = sampler;
}

bool DeviceBase::ReadSurface(TextureSurface& surface, std::vector<std::uint32_t>& pixels)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(false);
    Texture& texture = surface.GetTexture();
    // A texture that keeps its pixels is copied from its own level; the backend is asked only for
    // textures that keep none, such as render targets.
    if (texture.KeepsPixels())
        pixels = texture.Level(surface.Level()).pixels;
    else if (!BackendReadTexture(texture, surface.Level(), pixels))
        return false;
    // For a format without alpha, the alpha byte is set to opaque, so 0x00336699 reads as
    // 0xFF336699.
    if (!texture.HasAlpha())
        for (std::uint32_t& p : pixels)
            p |= 0xFF000000u;
    return true;
}

// ---- DeviceBase: frame --------------------------------------------------------------------------

HRESULT DeviceBase::GetDirect3D(IDirect3D9** d3d)
{
    // The caller receives a referenced pointer and must release it.
    if (!d3d || !m_d3d)
        return D3DERR_INVALIDCALL;
    *d3d = m_d3d.Get();
    m_d3d->AddRef();
    return S_OK;
}

HRESULT DeviceBase::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = m_caps;
    return S_OK;
}

HRESULT DeviceBase::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                          DWORD stencil)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    // Unknown flag bits are dropped before any check.
    flags &= D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // Rectangles are required when count is nonzero, and a depth or stencil clear needs a bound
    // depth target; z outside [0,1] is rejected, and so is NaN, because both comparisons then
    // fail.
    if ((count > 0 && !rects) || ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !m_depthTarget) ||
        !(z >= 0.0f && z <= 1.0f))
        return D3DERR_INVALIDCALL;
    // If no known flag was given, the call succeeds without touching the backend.
    if (flags == 0)
        return S_OK;
    // The viewport becomes a rectangle with exclusive right and bottom edges: X=10 and Width=100
    // give x1=10 and x2=110.
    const D3DRECT view = {static_cast<std::int32_t>(m_viewport.X), static_cast<std::int32_t>(m_viewport.Y),
                          static_cast<std::int32_t>(m_viewport.X + m_viewport.Width),
                          static_cast<std::int32_t>(m_viewport.Y + m_viewport.Height)};
    // A count of zero means a single pass that clears the whole viewport.
    const DWORD n = (count == 0) ? 1 : count;
    for (DWORD i = 0; i < n; ++i)
    {
        D3DRECT r = view;
        if (count > 0)
        {
            // Each rectangle is clipped to the viewport: (0,0,50,50) against (10,10,110,110) gives
            // (10,10,50,50).
            r.x1 = std::max(r.x1, rects[i].x1);
            r.y1 = std::max(r.y1, rects[i].y1);
            r.x2 = std::min(r.x2, rects[i].x2);
            r.y2 = std::min(r.y2, rects[i].y2);
        }
        // A rectangle that ends up empty is neither logged nor cleared.
        if (r.x1 >= r.x2 || r.y1 >= r.y2)
            continue;
        if (m_logging)
        {
            devicedebug::LoggedCall call;
            call.kind = devicedebug::CallKind::Clear;
            call.rect = {r.x1, r.y1, r.x2, r.y2};
            call.flags = flags;
            call.color = color;
            // The log names the target by its texture's creation number.
            call.target = m_colourTarget->GetTexture().Creation();
            Log(std::move(call));
        }
        BackendClear(r, flags, color, z, stencil);
    }
    return S_OK;
}

HRESULT DeviceBase::BeginScene()
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    // Nested BeginScene calls are rejected, as is an EndScene without a matching BeginScene.
    if (m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = true;
    devicedebug::LoggedCall call;
    call.kind = devicedebug::CallKind::BeginScene;
    Log(std::move(call));
    return S_OK;
}

HRESULT DeviceBase::EndScene()
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    if (!m_inScene)
        return D3DERR_INVALIDCALL;
    m_inScene = false;
    devicedebug::LoggedCall call;
    call.kind = devicedebug::CallKind::EndScene;
    Log(std::move(call));
    return S_OK;
}

HRESULT DeviceBase::Present(const RECT* sourceRect, const RECT* destRect, HWND, const void* dirtyRegion)
{
    // After shutdown, Present reports a lost device rather than an invalid call.
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_DEVICELOST);
    // Only presents of the whole buffer are accepted; any rectangle or dirty region is rejected.
    if (sourceRect || destRect || dirtyRegion)
        return D3DERR_INVALIDCALL;
    ++m_stats.presents;
    devicedebug::LoggedCall call;
    call.kind = devicedebug::CallKind::Present;
    Log(std::move(call));
    BackendPresent();
    return S_OK;
}

HRESULT DeviceBase::Reset(D3DPRESENT_PARAMETERS* params)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(D3DERR_INVALIDCALL);
    // The new size must be nonzero and fit the caps' texture limits, because the back buffer is a
    // texture.
    if (!params || params->BackBufferWidth == 0 || params->BackBufferHeight == 0 ||
        params->BackBufferWidth > m_caps.MaxTextureWidth ||
        params->BackBufferHeight > m_caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // What the device holds goes first, so that only the program's own survivors are named.
    ResetState();
    // ResetState has just rebound the back buffer and the automatic depth surface; these bindings
    // are dropped too, so the device holds no target while the survivors are listed.
    m_colourTarget = nullptr;
    m_colourTargetTexture.Reset();
    m_depthTarget.Reset();
    // The survivors are sorted by creation number, so the log lists them oldest first, whatever
    // order the set holds them in.
    std::vector<const ResourceCore*> survivors(m_live.begin(), m_live.end());
    std::sort(survivors.begin(), survivors.end(),
              [](const ResourceCore* a, const ResourceCore* b) { return a->Creation() < b->Creation(); });
    for (const ResourceCore* resource : survivors)
    {
        const ResourceInfo& info = resource->Info();
        // Only live, pooled DEFAULT-pool resources that are not implicit are named; the back
        // buffer and the automatic depth surface are skipped.
        if (!info.live || !info.pooled || info.pool != D3DPOOL_DEFAULT || info.implicit)
            continue;
        // Buffers are described by their byte size; other resources by width and height.
        if (info.kind == ResourceKind::VertexBuffer || info.kind == ResourceKind::IndexBuffer)
            DORVO_LOG("IDirect3DDevice9::Reset: DEFAULT-pool %s of %u bytes (creation %u): it is still "
                      "alive; the device is reset all the same",
                      devicedebug::KindName(info.kind), info.size, info.creation);
        else
            DORVO_LOG("IDirect3DDevice9::Reset: DEFAULT-pool %s of %u x %u (creation %u): it is still alive; "
                      "the device is reset all the same",
                      devicedebug::KindName(info.kind), info.width, info.height, info.creation);
    }
    m_params = *params;
    if (m_params.BackBufferFormat != D3DFMT_A8R8G8B8)
        m_params.BackBufferFormat = D3DFMT_X8R8G8B8;
    // The same back-buffer object is kept, with its format and size changed in place.
    m_backBuffer->Info().format = m_params.BackBufferFormat;
    m_backBuffer->Resize(m_params.BackBufferWidth, m_params.BackBufferHeight);
    if (m_autoDepth)
        m_autoDepth->Resize(m_params.BackBufferWidth, m_params.BackBufferHeight);
    // The backend reset runs after both surfaces have their new size.
    BackendReset();
    // ResetState rebinds the resized targets and sets the viewport to the new dimensions.
    ResetState();
    // A scene left open is closed by the reset.
    m_inScene = false;
    ++m_stats.resets;
    return S_OK;
}

D3DSURFACE_DESC DeviceBase::GetBackBufferDesc()
{
    D3DSURFACE_DESC desc;
    desc.Format = m_params.BackBufferFormat;
    desc.Usage = D3DUSAGE_RENDERTARGET;
    desc.Width = m_params.BackBufferWidth;
    desc.Height = m_params.BackBufferHeight;
    return desc;
}

bool DeviceBase::ReadBackBuffer(std::vector<D3DCOLOR>& pixels)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(false);
    // The picture is read from level 0 of the back buffer, with the same alpha handling as
    // ReadSurface.
    return ReadSurface(*m_backBuffer->Level(0).surface, pixels);
}

bool DeviceBase::ReadWindowPicture(std::vector<D3DCOLOR>& pixels, UINT& width, UINT& height)
{
    PLAT_DEVICE_ALIVE_OR_RETURN(false);
    return BackendReadWindowPicture(pixels, width, height);
}

DeviceBase* AsDevice(IDirect3DDevice9* device)
{
    // A device that is not a DeviceBase gives null.
    return dynamic_cast<DeviceBase*>(device);
}

Texture* AsTexture(IDirect3DBaseTexture9* texture)
{
    return dynamic_cast<Texture*>(texture);
}
} // namespace plat::detail
