// The facade's frame: the per-frame updates, the visible units gathered and the scene graphs built,
// each viewport's pass (the backdrop, the graphs, the particles, the post-processing chain) and
// the 2D layer of sprites and lines on top.
#include "engine/gfx/frame/CDorvoGfx.h"

#include "common/COctTree.h"
#include "common/SOctNode.h"
#include "common/Singleton.h"
#include "common/math/Matrix4.h"
#include "engine/gfx/core/CFXManager.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/core/CLightsManager.h"
#include "engine/gfx/core/CRenderer.h"
#include "engine/gfx/core/IGfxUnit.h"
#include "engine/gfx/core/MatrixConvert.h"
#include "engine/gfx/frame/VisibleUnits.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/particles/CParticleManager.h"
#include "engine/gfx/postprocess/CPostProcessor.h"
#include "engine/gfx/scene/CSceneGraphMgr.h"
#include "engine/gfx/sprites/IScreenUnit.h"
#include "engine/gfx/sprites/SpriteBatch.h"
#include "engine/gfx/water/CWaterManager.h"

#include <algorithm>
#include <chrono>

namespace dorvo
{
namespace gfx
{
namespace
{
constexpr plat::D3DCOLOR kOpaqueBlack = 0xFF000000u;

const char* const kViewportSteps[CGFXCore::kViewportCount] = {"viewport 0", "viewport 1", "viewport 2",
                                                              "viewport 3"};
} // namespace

// ---- The frame ------------------------------------------------------------------------------------

void CDorvoGfx::Update(double time, float dt)
{
    // The particles first.
    if (common::Singleton<CParticleManager>::Exists())
        CParticleManager::Instance().Update(dt);
    if (common::Singleton<CLightsManager>::Exists())
        CLightsManager::Instance().Update(time, dt);
}

void CDorvoGfx::RenderFrame(double time, float dt)
{
    CGFXCore& core = CGFXCore::Instance();
    // 1 and 2: what the frame draws.
    PrepareFrame();
    Sort2DUnits();
    // 3. TERRAIN: scene graph 0 is cleared when the terrain unit list is empty, else built
    // from it; scene graph 1 likewise from the water unit list.
    Trace("water and terrain graphs");
    if (CSceneGraphMgr* terrain = GetSceneGraph(SG_TERRAIN))
    {
        if (m_terrainUnits.empty())
            terrain->Clear();
        else
            terrain->Build(m_terrainUnits);
    }
    if (CSceneGraphMgr* water = GetSceneGraph(SG_WATER))
    {
        if (m_waterUnits.empty())
            water->Clear();
        else
            water->Build(m_waterUnits);
    }

    if (core.GetDevice() && !m_deviceLost)
    {
        // 4. The frame's time, the scene begun and cleared, the scene light.
        Trace("begin frame");
        core.SetFrameTime(time, dt);
        core.BeginFrame();
        if (common::Singleton<CLightsManager>::Exists())
            core.SetLight(CLightsManager::Instance().GetLight());

        // 5. The main viewport.
        if (m_renderFlags & RF_VIEWPORT0)
            RenderViewport(time, dt, 0);

        // 6. The secondary viewports: no post-processing and no sprites of their own.
        for (unsigned i = 1; i < CGFXCore::kViewportCount; ++i)
        {
            if (!(m_renderFlags & (RF_VIEWPORT0 << i)))
                continue;
            const std::uint32_t kept = m_renderFlags & (RF_POST_PROCESSING | RF_SPRITES);
            m_renderFlags &= ~(RF_POST_PROCESSING | RF_SPRITES);
            // The viewport is made current before its clear, so the clear stays inside it; a
            // record without a usable rectangle would leave the main one set, and its pass is
            // skipped instead of wiping the main picture.
            core.SetViewport(i);
            if (plat::SUCCEEDED(core.ApplyViewport(core.GetViewportRecord(i).viewport)))
            {
                // Target and depth, as the pass needs them fresh.
                core.Clear(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER, kOpaqueBlack, 1.0f, 0);
                core.SetSecondViewport(i == 1);
                RenderViewport(time, dt, i);
                core.SetSecondViewport(false);
            }
            else
                Trace("viewport skipped");
            m_renderFlags = (m_renderFlags & ~(RF_POST_PROCESSING | RF_SPRITES)) | kept;
        }

        // 7. Record 0 current again (its view, projection and viewport), the scene ended.
        Trace("end scene");
        core.SetViewport(0);
        core.EndScene();
    }
    // 8.
    EndFrame();
}

void CDorvoGfx::PrepareFrame()
{
    Trace("prepare frame");
    if (common::Singleton<CRenderer>::Exists())
        CRenderer::Instance().ResetCounters();
    m_opaqueUnits.clear();
    m_transparentUnits.clear();
    const auto start = std::chrono::steady_clock::now();
    GatherVisibleUnits(m_opaqueUnits, m_transparentUnits);
    m_gatherSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    m_gatheredCount = m_opaqueUnits.size() + m_transparentUnits.size();
    if (CSceneGraphMgr* opaque = GetSceneGraph(SG_OPAQUE))
        opaque->Build(m_opaqueUnits);
    if (CSceneGraphMgr* transparent = GetSceneGraph(SG_TRANSPARENT))
        transparent->Build(m_transparentUnits);
}

void CDorvoGfx::GatherVisibleUnits(std::vector<IGfxUnit*>& opaque, std::vector<IGfxUnit*>& transparent) const
{
    const SViewportRecord* viewport = CGFXCore::Instance().GetCurrentViewport();
    const common::SOctNode* root = common::COctTree::Global().GetRoot();
    if (viewport && root)
        CollectVisibleUnits(*root, viewport->frustum.GetBounds(), opaque, transparent);
}

void CDorvoGfx::SetBackdropUnit(std::unique_ptr<IGfxUnit> unit)
{
    m_pBackdrop = std::move(unit);
}

void CDorvoGfx::RenderBackdrop()
{
    if (!m_pBackdrop)
        return;
    Trace("backdrop");
    m_pBackdrop->PrepareMatrices();
    CFXManager& fx = CFXManager::Instance();
    // Drawn with its own effect, whatever the graphs left current.
    plat::ID3DXEffect* effect = fx.SelectEffect(m_pBackdrop->GetFXFile());
    fx.SetSharedParameters(effect);
    CRenderer& renderer = CRenderer::Instance();
    renderer.Queue(m_pBackdrop.get());
    if (!renderer.IsQueueEmpty())
        renderer.Flush();
    CGFXCore::Instance().SetRenderState(plat::D3DRS_CULLMODE, plat::D3DCULL_CCW);
}

void CDorvoGfx::Sort2DUnits()
{
    Trace("sort 2D units");
    // After the game's units, in the map's order (by owner id), so equal depths draw in the same
    // order on every run.
    for (const auto& entry : m_2DComps)
        entry.second->CollectUnits(m_sorted2DUnits);
    std::stable_sort(m_sorted2DUnits.begin(), m_sorted2DUnits.end(),
                     [](const IScreenUnit* a, const IScreenUnit* b) { return a->DepthLess(*b); });
}

void CDorvoGfx::RenderViewport(double time, float dt, unsigned index)
{
    Trace(kViewportSteps[index]);
    CGFXCore& core = CGFXCore::Instance();
    core.SetVertexDeclaration(VD_General);
    core.SetViewport(index);
    CRenderer& renderer = CRenderer::Instance();
    renderer.SetSortMode(CRenderer::SORT_FrontToBack);
    InstallWaterOperations(true);
    if (m_renderFlags & RF_WATER)
    {
        Trace("water test");
        RunWaterTest();
    }
    InstallWaterOperations(false);
    if (m_renderFlags & RF_POST_PROCESSING)
    {
        Trace("scene targets");
        // All four cleared; target 0 stays current for what is drawn outside the render queue.
        CPostProcessor& post = CPostProcessor::Instance();
        for (unsigned i = 0; i < CPostProcessor::kSceneTargetCount; ++i)
            post.BindSceneTarget(i);
        post.SelectSceneTarget(0);
    }
    RenderScene(time, dt, true);
    if (m_renderFlags & RF_PARTICLES)
    {
        Trace("particles");
        renderer.SetSortMode(CRenderer::SORT_BackToFront);
        core.SetVertexDeclaration(VD_Particle);
        if (common::Singleton<CParticleManager>::Exists())
            CParticleManager::Instance().Render();
        renderer.SetSortMode(CRenderer::SORT_FrontToBack);
    }
    if (m_renderFlags & RF_POST_PROCESSING)
    {
        Trace("post-processing");
        core.SetVertexDeclaration(VD_ScreenQuad);
        // The chain ends on the back buffer, where the 2D layer goes.
        CPostProcessor::Instance().RunChain();
    }
    Render2D(time, dt);
}

void CDorvoGfx::RenderScene(double, float, bool withTransparent)
{
    Trace("scene");
    RenderBackdrop();
    if (m_renderFlags & RF_TERRAIN)
    {
        Trace("terrain graph");
        TraverseSceneGraph(SG_TERRAIN);
    }
    if (m_renderFlags & RF_MODELS)
    {
        Trace("opaque graph");
        TraverseSceneGraph(SG_OPAQUE);
    }
    if (m_renderFlags & RF_WATER)
    {
        Trace("water graph");
        TraverseSceneGraph(SG_WATER);
    }
    CRenderer::Instance().SetSortMode(CRenderer::SORT_BackToFront);
    if (withTransparent && (m_renderFlags & RF_MODELS))
    {
        Trace("transparent graph");
        TraverseSceneGraph(SG_TRANSPARENT);
    }
    CGFXCore& core = CGFXCore::Instance();
    if (core.GetVisibilityOptimization())
        core.SetVisibilityValid(true);
}

void CDorvoGfx::Render2D(double time, float dt)
{
    CGFXCore& core = CGFXCore::Instance();
    plat::D3DXMATRIX viewProjection;
    if (m_renderFlags & RF_LINES)
        viewProjection = ToD3DXMatrix(core.GetProjection() * core.GetView());

    if (m_renderFlags & RF_SPRITES)
    {
        Trace("sprites");
        if (plat::ID3DXSprite* batch = GetSpriteBatch())
        {
            batch->Begin(plat::D3DXSPRITE_ALPHABLEND);
            for (IScreenUnit* unit : m_sorted2DUnits)
                unit->Render(time, dt);
            batch->End();
        }
    }

    if (m_renderFlags & RF_LINES)
    {
        Trace("lines");
        if (m_pLine)
            for (const SLineStrip& strip : m_lineStrips)
                m_pLine->DrawTransform(strip.points.data(), static_cast<plat::DWORD>(strip.points.size()),
                                       &viewProjection, static_cast<plat::D3DCOLOR>(strip.color));
    }
}

void CDorvoGfx::EndFrame()
{
    Trace("end frame");
    m_sorted2DUnits.clear();
    // A strip is for one frame, drawn or not: strips added while lines are off do not pile up.
    m_lineStrips.clear();
    if (common::Singleton<CWaterManager>::Exists())
        CWaterManager::Instance().SetWaterVisible(false);
}
} // namespace gfx
} // namespace dorvo
