/*
 * Runs a chain of full-screen effects over the rendered scene and presents the result. The scene
 * is drawn into scene targets bound through BindSceneTarget or SelectSceneTarget. RunChain copies
 * scene target 0 into one of two ping-pong textures, and each queued instance then draws a screen
 * quad with its cached effect, reading the current source and writing the other texture. The two
 * indices swap after every successful run. DrawFinal draws the last result to the back buffer with
 * the final effect, or copies it there when that effect is missing, and instances not marked to
 * drop wait in the queue for the next frame. Targets follow the back-buffer size and are released
 * on device loss and made again on reset.
 */
#include "engine/gfx/postprocess/CPostProcessor.h"

#include "common/Singleton.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/core/IGfxFrame.h"
#include "engine/gfx/postprocess/CPostProcess.h"
#include "platform/files.h"
#include "platform/log.h"

#include <utility>

namespace dorvo
{
namespace gfx
{
namespace
{
// Used with depth 1 and stencil 0 in each clear this file makes.
constexpr plat::D3DCOLOR kOpaqueBlack = 0xFF000000u;

// Releases the object if there is one and nulls the pointer either way, so releasing the same
// member a second time does nothing.
template <class T> void ReleaseAndNull(T*& object)
{
    if (object)
        object->Release();
    object = nullptr;
}
} // namespace

// ---- The screen quad ------------------------------------------------------------------------------

void SScreenQuad::Build(unsigned width, unsigned height)
{
    // Corners are indexed by bits: bit 0 picks the right edge and bit 1 the bottom, giving
    // top-left, top-right, bottom-left, bottom-right, the order a two-triangle strip needs. Edges
    // sit half a pixel back so each texel maps onto a pixel centre: for width 800, x runs from
    // -0.5 to 799.5, exactly 800 pixels.
    const float right = static_cast<float>(width) - 0.5f;
    const float bottom = static_cast<float>(height) - 0.5f;
    const float xs[4] = {-0.5f, right, -0.5f, right};
    const float ys[4] = {-0.5f, -0.5f, bottom, bottom};
    for (unsigned i = 0; i < 4; ++i)
    {
        const float u = (i & 1) ? 1.0f : 0.0f;
        const float v = (i & 2) ? 1.0f : 0.0f;
        // Both texture-coordinate pairs start equal and span 0 to 1 across the quad.
        corners[i] = SScreenQuadVertex{xs[i], ys[i], 0.0f, 1.0f, u, v, u, v};
    }
}

// Shrinks or grows the quad about its top-left corner, which stays at -0.5. With the right edge at
// 799.5 and sx 0.5, (799.5 + 0.5) * 0.5 - 0.5 gives 399.5, so the quad covers 400 pixels. Repeated
// calls compound.
void SScreenQuad::ScalePositions(float sx, float sy)
{
    for (unsigned i = 0; i < 4; ++i)
    {
        if (i & 1) // right edge
            corners[i].x = (corners[i].x + 0.5f) * sx - 0.5f;
        if (i & 2) // bottom edge
            corners[i].y = (corners[i].y + 0.5f) * sy - 0.5f;
    }
}

// Scales only the first coordinate pair on the right and bottom edges, so the next effect reads
// just the part of its source that a scaled quad wrote: after a 0.5 scale, u0 on the right edge
// goes from 1 to 0.5.
void SScreenQuad::ScaleTexCoords(float sx, float sy)
{
    for (unsigned i = 0; i < 4; ++i)
    {
        if (i & 1)
            corners[i].u0 *= sx;
        if (i & 2)
            corners[i].v0 *= sy;
    }
}

// ---- Life ------------------------------------------------------------------------------------------

CPostProcessor& CPostProcessor::Instance()
{
    return *common::Singleton<CPostProcessor>::Instance();
}

CPostProcessor::CPostProcessor()
{
    // Without a live frame there is no folder to take the final effect from.
    CreateTargets();
    BuildScreenQuad();
    const IGfxFrame* frame = IGfxFrame::IfAlive();
    LoadFinalEffect(frame ? frame->GetEffectPath() : std::string());
}

CPostProcessor::~CPostProcessor()
{
    // Targets and depth surfaces first, then the cached effects and the final effect; every
    // pointer ends null.
    ReleaseTargets();
    ReleasePostProcesses();
    ReleaseAndNull(m_pFinalEffect);
}

// A new device invalidates everything made on the old one. Cached effects are dropped and load
// again on demand in RunChain, and the final effect loads anew from the folder kept by the last
// LoadFinalEffect.
void CPostProcessor::OnNewDevice()
{
    ReleasePostProcesses();
    CreateTargets();
    BuildScreenQuad();
    LoadFinalEffect(m_effectFolder);
}

// ---- Targets ---------------------------------------------------------------------------------------

bool CPostProcessor::CreateTargets()
{
    // Releasing first lets this run again on reset or a new device without keeping old targets.
    // The chain indices return to A as source and B as destination.
    ReleaseTargets();
    m_source = 0;
    m_destination = 1;
    CGFXCore& core = CGFXCore::Instance();
    plat::IDirect3DDevice9* device = core.GetDevice();
    // Without a device nothing is made and false is returned, with every target already released.
    if (!device)
        return false;
    // Every target takes the back buffer's width, height and format.
    const plat::D3DSURFACE_DESC desc = device->GetBackBufferDesc();
    // The device's own depth surface is kept so RestoreBackBuffer can put it back after a target
    // has replaced it; ReleaseTargets lets go of it.
    if (plat::FAILED(core.GetDepthStencilSurface(&m_pDeviceDepth)))
        m_pDeviceDepth = nullptr;

    auto makeTexture = [&](plat::IDirect3DTexture9*& texture)
    {
        if (plat::FAILED(core.CreateRenderTargetTexture(desc.Width, desc.Height, desc.Format, &texture)))
            texture = nullptr;
        return texture != nullptr;
    };
    auto makeDepth = [&](plat::IDirect3DSurface9*& surface)
    {
        if (plat::FAILED(core.CreateDepthStencilSurface(desc.Width, desc.Height, plat::D3DFMT_D24S8,
                                                        plat::D3DMULTISAMPLE_NONE, 0, 0, &surface)))
            surface = nullptr;
        return surface != nullptr;
    };
    // A target goes with its depth surface, or neither is kept.
    auto makePair = [&](plat::IDirect3DTexture9*& texture, plat::IDirect3DSurface9*& depth)
    {
        // The bitwise & runs both makers even when the texture failed, so both pointers are set
        // before a failed pair is released together.
        const bool made = makeTexture(texture) & makeDepth(depth);
        if (!made)
        {
            ReleaseAndNull(texture);
            ReleaseAndNull(depth);
        }
        return made;
    };

    // A failed pair or saved texture leaves that slot null while the others are still made; the
    // result is true only when every one was.
    bool all = true;
    for (unsigned i = 0; i < 2; ++i)
        all &= makePair(m_pingPong[i], m_pingPongDepths[i]);
    for (unsigned i = 0; i < kSceneTargetCount; ++i)
        all &= makePair(m_sceneTargets[i], m_sceneDepths[i]);
    // Saved targets are only copied into and read in this file, so they get no depth surface.
    for (unsigned i = 0; i < kSavedTargetCount; ++i)
        all &= makeTexture(m_savedTargets[i]);
    if (!all)
        DORVO_LOG("CPostProcessor::CreateTargets: a target of %u x %u could not be made; post-processing "
                  "draws nothing into it",
                  desc.Width, desc.Height);
    return all;
}

void CPostProcessor::ReleaseTargets()
{
    for (unsigned i = 0; i < 2; ++i)
    {
        ReleaseAndNull(m_pingPong[i]);
        ReleaseAndNull(m_pingPongDepths[i]);
    }
    for (unsigned i = 0; i < kSceneTargetCount; ++i)
    {
        ReleaseAndNull(m_sceneTargets[i]);
        ReleaseAndNull(m_sceneDepths[i]);
    }
    for (plat::IDirect3DTexture9*& saved : m_savedTargets)
        ReleaseAndNull(saved);
    ReleaseAndNull(m_pDeviceDepth);
}

// Returns level 0 of the texture with a reference the caller must release, or null for a null
// texture or a failed lookup.
plat::IDirect3DSurface9* CPostProcessor::SurfaceOf(plat::IDirect3DTexture9* texture)
{
    plat::IDirect3DSurface9* surface = nullptr;
    if (!texture || plat::FAILED(CGFXCore::Instance().GetSurfaceLevel(texture, 0, &surface)))
        return nullptr;
    return surface;
}

bool CPostProcessor::SetTargets(unsigned index)
{
    // An index past kSceneTargetCount or a target that was not made binds nothing and gives false.
    if (index >= kSceneTargetCount || !m_sceneTargets[index])
        return false;
    plat::IDirect3DSurface9* surface = SurfaceOf(m_sceneTargets[index]);
    if (!surface)
        return false;
    CGFXCore& core = CGFXCore::Instance();
    core.SetRenderTarget(0, surface);
    // The local reference from SurfaceOf is dropped once the surface is bound as the render
    // target.
    surface->Release();
    core.SetDepthStencilSurface(m_sceneDepths[index]);
    return true;
}

void CPostProcessor::BindSceneTarget(unsigned index)
{
    // Colour, depth and stencil are cleared, for a scene drawn afresh.
    if (SetTargets(index))
        CGFXCore::Instance().Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER | plat::D3DCLEAR_STENCIL,
                                   kOpaqueBlack, 1.0f, 0);
}

void CPostProcessor::SelectSceneTarget(unsigned index)
{
    // Binds without clearing, so drawing adds to what the target already holds.
    SetTargets(index);
}

void CPostProcessor::RestoreBackBuffer()
{
    // Puts back the back buffer and the device depth surface that CreateTargets kept; each is
    // skipped when it cannot be had.
    CGFXCore& core = CGFXCore::Instance();
    plat::IDirect3DSurface9* backBuffer = nullptr;
    if (plat::SUCCEEDED(core.GetBackBuffer(0, 0, &backBuffer)) && backBuffer)
    {
        core.SetRenderTarget(0, backBuffer);
        backBuffer->Release();
    }
    if (m_pDeviceDepth)
        core.SetDepthStencilSurface(m_pDeviceDepth);
}

void CPostProcessor::BuildScreenQuad()
{
    // The back buffer's size, which the targets use, wins over the core's screen size, which
    // serves only without a device. The accumulated quad scale goes back to 1.
    CGFXCore& core = CGFXCore::Instance();
    unsigned width = core.GetScreenWidth();
    unsigned height = core.GetScreenHeight();
    if (plat::IDirect3DDevice9* device = core.GetDevice())
    {
        const plat::D3DSURFACE_DESC desc = device->GetBackBufferDesc();
        width = desc.Width;
        height = desc.Height;
    }
    m_quad.Build(width, height);
    m_quadScale = {1.0f, 1.0f};
}

// ---- Effects ---------------------------------------------------------------------------------------

bool CPostProcessor::LoadFinalEffect(const std::string& effectFolder)
{
    // The folder is stored before loading so OnNewDevice loads from it again, and all earlier
    // state is cleared so a failed load leaves no technique or texture handle behind.
    m_effectFolder = effectFolder;
    ReleaseAndNull(m_pFinalEffect);
    m_finalTechnique = nullptr;
    m_finalTexture = nullptr;
    // A new load may fail in a new way, so DrawFinal logs its problem once more.
    m_reportedNoFinal = false;
    m_finalProblem.clear();
    const std::string path = m_effectFolder + kFinalEffectFile;
    std::string errors;
    if (plat::FAILED(CGFXCore::Instance().LoadEffect(path, nullptr, plat::D3DXSHADER_DEBUG, nullptr,
                                                     &m_pFinalEffect, &errors)) ||
        !m_pFinalEffect)
    {
        // Said when a chain first needs it: a program that never post-processes hears nothing.
        m_pFinalEffect = nullptr;
        // Only the first line of the error text goes into the message.
        m_finalProblem = "\"" + path + "\" did not load (" + errors.substr(0, errors.find('\n')) + ")";
        return false;
    }
    // The texture handle may be null while the technique exists; only a missing technique makes
    // the load fail.
    m_finalTechnique = m_pFinalEffect->GetTechniqueByName(kFinalTechnique);
    m_finalTexture = m_pFinalEffect->GetParameterByName(nullptr, kFinalTexture);
    if (!m_finalTechnique)
        m_finalProblem = "\"" + path + "\" has no technique \"" + kFinalTechnique + "\"";
    return m_finalTechnique != nullptr;
}

void CPostProcessor::LoadPostProcesses(const std::vector<std::string>& fileNames)
{
    for (const std::string& name : fileNames)
        LoadPostProcess(name);
}

bool CPostProcessor::LoadPostProcess(const std::string& fileName)
{
    // A cached name returns true at once. A failed name is not cached, so each chain that meets it
    // tries to load it again; only the log line is limited to once per name.
    if (m_cache.count(fileName))
        return true;
    auto effect = std::make_unique<CPostProcess>();
    std::string why;
    // The names come from the engine configuration and post-processing instances, which players
    // may edit: one that leaves the effect folder is refused like a file that does not load.
    if (!plat::IsConfinedName(fileName))
        why = (fileName.size() > 64 ? fileName.substr(0, 64) + "..." : fileName) +
              ": the name leaves the effect folder";
    // An Init failure writes its reason into why, which the log then prints.
    if (!why.empty() || !effect->Init(m_effectFolder + fileName, &why))
    {
        // Once per name, however often it is queued.
        if (m_reportedFiles.insert(fileName).second)
            DORVO_LOG("CPostProcessor::LoadPostProcess: %s; its post-processing instances are dropped",
                      why.c_str());
        return false;
    }
    // Keyed by the bare file name, so one file named by several instances loads once.
    m_cache.emplace(fileName, std::move(effect));
    return true;
}

CPostProcess* CPostProcessor::FindPostProcess(const std::string& fileName) const
{
    const auto found = m_cache.find(fileName);
    return found == m_cache.end() ? nullptr : found->second.get();
}

void CPostProcessor::ReleasePostProcesses()
{
    // RunChain loads an effect again when an instance names one.
    m_cache.clear();
}

// ---- Queue -----------------------------------------------------------------------------------------

void CPostProcessor::Queue(const CPPInstance& instance)
{
    // Copied in; it runs at the next RunChain, in queue order.
    m_queue.push_back(instance);
}

void CPostProcessor::ClearQueue()
{
    while (!m_queue.empty())
        m_queue.pop_front();
}

void CPostProcessor::RemoveLastPostProcess()
{
    // The most recently queued instance still runs in the next chain but is not kept after it; an
    // empty queue is left alone.
    if (!m_queue.empty())
        m_queue.back().SetDropAfterRun(true);
}

// ---- The chain -------------------------------------------------------------------------------------

void CPostProcessor::RunChain()
{
    CGFXCore& core = CGFXCore::Instance();
    // Every chain starts from A, so the last result's texture follows from the runs alone.
    m_source = 0;
    m_destination = 1;
    // Scene target 0 is the chain's input and is copied unfiltered into A, the first source.
    plat::IDirect3DSurface9* scene = SurfaceOf(m_sceneTargets[0]);
    plat::IDirect3DSurface9* first = SurfaceOf(m_pingPong[m_source]);
    // Returning here leaves the queue as it is, so its instances run in a later chain that has
    // targets.
    if (!scene || !first || !m_pingPong[m_destination])
    {
        // Targets missing (not made, or the device lost): nothing to read or write.
        ReleaseAndNull(scene);
        ReleaseAndNull(first);
        RestoreBackBuffer();
        return;
    }
    core.StretchRect(scene, nullptr, first, nullptr, plat::D3DTEXF_NONE);
    scene->Release();
    first->Release();
    // The quads fill their targets whatever the scene was drawn with: in lines ("setwireframe")
    // they would leave all but their edges black.
    core.SetRenderState(plat::D3DRS_FILLMODE, plat::D3DFILL_SOLID);
    // A scene in lines is shown as drawn: the outlines of the game's qualities would darken
    // every line. The effects wait; one-frame instances leave as after their run.
    const bool inLines = core.GetFillMode() == plat::D3DFILL_WIREFRAME;

    // Each instance is taken off the front. Those that run and are not marked to drop go to
    // m_keep; one whose effect will not load or whose run fails is dropped and leaves the source
    // as it was.
    while (!m_queue.empty())
    {
        const CPPInstance& instance = m_queue.front();
        if (inLines)
        {
            if (!instance.GetDropAfterRun())
                m_keep.push_back(instance);
            m_queue.pop_front();
            continue;
        }
        CPostProcess* effect = FindPostProcess(instance.GetEffectFile());
        // Not cached yet, or dropped with a new device: it is loaded on demand and looked up
        // again.
        if (!effect && LoadPostProcess(instance.GetEffectFile()))
            effect = FindPostProcess(instance.GetEffectFile());
        if (effect && RunInstance(instance, *effect))
        {
            if (!instance.GetDropAfterRun())
                m_keep.push_back(instance);
            // The destination just written becomes the next source. With two runs from A, the
            // first writes B and swaps to source B, and the second writes A and swaps back, so
            // DrawFinal reads A.
            std::swap(m_source, m_destination);
        }
        m_queue.pop_front();
    }

    // With an empty queue, or with every run failed, the final draw shows A, the unprocessed
    // scene.
    DrawFinal();
    // The fill mode the core reports is written back, undoing the forced solid fill for whatever
    // draws next.
    core.SetRenderState(plat::D3DRS_FILLMODE, static_cast<plat::DWORD>(core.GetFillMode()));
    // The kept instances become the next frame's queue, in the order they ran, and m_keep is
    // emptied for reuse.
    m_queue.swap(m_keep);
    m_keep.clear();
}

// Draws one instance from the source ping-pong texture into the destination. It gives false only
// when the effect or the destination surface is missing, and then nothing is bound and RunChain
// does not swap.
bool CPostProcessor::RunInstance(const CPPInstance& instance, CPostProcess& post)
{
    plat::ID3DXEffect* effect = post.GetEffect();
    plat::IDirect3DSurface9* destination = SurfaceOf(m_pingPong[m_destination]);
    if (!effect || !destination)
    {
        ReleaseAndNull(destination);
        return false;
    }
    CGFXCore& core = CGFXCore::Instance();
    core.SetRenderTarget(0, destination);
    core.SetDepthStencilSurface(m_pingPongDepths[m_destination]);
    // The clear runs before each draw, so any area a scaled quad does not cover stays black.
    core.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER | plat::D3DCLEAR_STENCIL, kOpaqueBlack, 1.0f,
               0);

    // The textures it reads.
    for (unsigned i = 0; i < CPostProcess::kSceneCount; ++i)
        if (post.GetSceneUsage(i) == 1)
            effect->SetTexture(post.GetSceneHandle(i), m_sceneTargets[i]);
    // Only source slot 0 is bound here, and always to the last result; a usage of 1 marks each
    // texture the effect reads.
    if (post.GetSourceUsage(0) == 1)
        effect->SetTexture(post.GetSourceHandle(0), m_pingPong[m_source]);
    for (unsigned i = 0; i < CPostProcess::kSavedCount; ++i)
        if (post.GetSavedUsage(i) == 1)
            effect->SetTexture(post.GetSavedHandle(i), m_savedTargets[i]);

    // Its parameters: the instance's own values where it has them, else the file's defaults.
    for (unsigned i = 0; i < CPostProcess::kParameterCount; ++i)
    {
        const plat::D3DXHANDLE handle = post.GetParameterHandle(i);
        const int size = post.GetParameterSize(i);
        // A parameter the file does not declare, or one with no size, is skipped.
        if (!handle || size <= 0)
            continue;
        const std::array<float, 4> value =
            instance.UsesOwnValue(i) ? instance.GetParameter(i) : post.GetParameterDefault(i);
        // Only size floats are taken from the four-float value, so a parameter of size 2 gets the
        // first two.
        effect->SetFloatArray(handle, value.data(), static_cast<plat::UINT>(size));
    }

    // Positions are scaled before the draw and the product is kept in m_quadScale. Scales compound
    // until DrawFinal rebuilds the quad: two effects of 0.5 each take an 800-pixel quad to 400,
    // then 200.
    if (post.IsQuadScaled())
    {
        m_quad.ScalePositions(post.GetQuadScaleX(), post.GetQuadScaleY());
        m_quadScale[0] *= post.GetQuadScaleX();
        m_quadScale[1] *= post.GetQuadScaleY();
    }
    // Set by name on every effect, whether or not it declares them.
    effect->SetFloat("g_time", static_cast<float>(core.GetFrameTime()));
    effect->SetFloat("g_ElapsedTime", core.GetFrameDt());
    effect->SetTechnique(post.GetTechnique());
    DrawQuad(effect);
    // With a trace attached, each step records the file, the two indices and the quad as drawn,
    // before its texture coordinates are scaled.
    if (m_pTrace)
        m_pTrace->push_back(SChainStep{instance.GetEffectFile(), m_source, m_destination, m_quad});
    if (post.IsQuadScaled())
        m_quad.ScaleTexCoords(post.GetQuadScaleX(), post.GetQuadScaleY());

    const int save = post.GetSaveOutputIndex();
    // Only indices 0 and 1 save; any other value means no save. The whole destination is copied,
    // linear-filtered, into that saved texture.
    if (save == 0 || save == 1)
        if (plat::IDirect3DSurface9* saved = SurfaceOf(m_savedTargets[save]))
        {
            core.StretchRect(destination, nullptr, saved, nullptr, plat::D3DTEXF_LINEAR);
            saved->Release();
        }
    // Released only after the save, which still reads it.
    destination->Release();

    // The effect lets go of the targets, so none outlives a device loss through it.
    for (unsigned i = 0; i < CPostProcess::kSceneCount; ++i)
        effect->SetTexture(post.GetSceneHandle(i), nullptr);
    for (unsigned i = 0; i < CPostProcess::kSourceCount; ++i)
        effect->SetTexture(post.GetSourceHandle(i), nullptr);
    for (unsigned i = 0; i < CPostProcess::kSavedCount; ++i)
        effect->SetTexture(post.GetSavedHandle(i), nullptr);
    return true;
}

// Draws the quad as a two-triangle strip once per pass of the effect's current technique; if Begin
// fails nothing is drawn.
void CPostProcessor::DrawQuad(plat::ID3DXEffect* effect)
{
    CGFXCore& core = CGFXCore::Instance();
    plat::UINT passes = 0;
    if (plat::FAILED(effect->Begin(&passes, 0)))
        return;
    for (plat::UINT pass = 0; pass < passes; ++pass)
    {
        effect->BeginPass(pass);
        core.DrawPrimitiveUP(plat::D3DPT_TRIANGLESTRIP, 2, m_quad.corners.data(), sizeof(SScreenQuadVertex));
        effect->EndPass();
    }
    effect->End();
}

void CPostProcessor::DrawFinal()
{
    // The back buffer is bound first, because both the final draw and the fallback copy end there.
    RestoreBackBuffer();
    // Made anew rather than scaled back, so no rounding piles up from frame to frame.
    BuildScreenQuad();
    // The final effect samples the last result, which is unbound again after the draw like the
    // chain's textures.
    if (m_pFinalEffect && m_finalTechnique)
    {
        m_pFinalEffect->SetTechnique(m_finalTechnique);
        m_pFinalEffect->SetTexture(m_finalTexture, m_pingPong[m_source]);
        DrawQuad(m_pFinalEffect);
        m_pFinalEffect->SetTexture(m_finalTexture, nullptr);
        return;
    }
    // Logged once per LoadFinalEffect, with the problem that load recorded; later frames copy
    // without a message.
    if (!m_reportedNoFinal)
    {
        DORVO_LOG("CPostProcessor::DrawFinal: %s; the last result is copied to the back buffer instead",
                  m_finalProblem.c_str());
        m_reportedNoFinal = true;
    }
    CGFXCore& core = CGFXCore::Instance();
    // Fallback: a linear-filtered copy of the whole last result onto the back buffer. Either
    // surface missing skips the copy, and both references are released.
    plat::IDirect3DSurface9* result = SurfaceOf(m_pingPong[m_source]);
    plat::IDirect3DSurface9* backBuffer = nullptr;
    if (result && plat::SUCCEEDED(core.GetBackBuffer(0, 0, &backBuffer)) && backBuffer)
        core.StretchRect(result, nullptr, backBuffer, nullptr, plat::D3DTEXF_LINEAR);
    ReleaseAndNull(backBuffer);
    ReleaseAndNull(result);
}

// ---- Device ----------------------------------------------------------------------------------------

void CPostProcessor::OnLostDevice()
{
    // Targets go first, then each effect frees its device resources; the effects themselves stay
    // cached for OnResetDevice.
    ReleaseTargets();
    if (m_pFinalEffect)
        m_pFinalEffect->OnLostDevice();
    for (auto& entry : m_cache)
        if (plat::ID3DXEffect* effect = entry.second->GetEffect())
            effect->OnLostDevice();
}

void CPostProcessor::OnResetDevice()
{
    // Targets and quad are remade at the reset back-buffer size before the effects are reset.
    CreateTargets();
    BuildScreenQuad();
    if (m_pFinalEffect)
        m_pFinalEffect->OnResetDevice();
    // The pixel offsets hold for the old back-buffer size until converted again.
    for (auto& entry : m_cache)
    {
        if (plat::ID3DXEffect* effect = entry.second->GetEffect())
            effect->OnResetDevice();
        entry.second->ConvertPixelsToTexels();
    }
}

// ---- What tests read -------------------------------------------------------------------------------

plat::IDirect3DTexture9* CPostProcessor::GetSceneTarget(unsigned index) const
{
    // Each of these getters returns null for an index out of range.
    return index < kSceneTargetCount ? m_sceneTargets[index] : nullptr;
}

plat::IDirect3DSurface9* CPostProcessor::GetSceneDepth(unsigned index) const
{
    return index < kSceneTargetCount ? m_sceneDepths[index] : nullptr;
}

plat::IDirect3DTexture9* CPostProcessor::GetSavedTarget(unsigned index) const
{
    return index < kSavedTargetCount ? m_savedTargets[index] : nullptr;
}

plat::IDirect3DTexture9* CPostProcessor::GetPingPong(unsigned index) const
{
    return index < 2 ? m_pingPong[index] : nullptr;
}

plat::IDirect3DSurface9* CPostProcessor::GetPingPongDepth(unsigned index) const
{
    return index < 2 ? m_pingPongDepths[index] : nullptr;
}
} // namespace gfx
} // namespace dorvo
