// The facade's life on the device: start-up (the settings, the folders, the device, the managers in
// their order, the effect files, the fog, the lights), device loss and reset, release in the
// reverse of the managers' dependencies, and the fonts and the line object it owns.
#include "engine/gfx/frame/CDorvoGfx.h"

#include "common/Singleton.h"
#include "engine/SEngineConfigInfo.h"
#include "engine/gfx/core/CAtmosphereManager.h"
#include "engine/gfx/core/CFXManager.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/core/CLightsManager.h"
#include "engine/gfx/core/CRenderer.h"
#include "engine/gfx/core/CTextureManager.h"
#include "engine/gfx/mesh/CGfxUnit.h"
#include "engine/gfx/mesh/CMeshManager.h"
#include "engine/gfx/particles/CParticleManager.h"
#include "engine/gfx/postprocess/CPostProcessor.h"
#include "engine/gfx/scene/CSceneGraphMgr.h"
#include "engine/gfx/sprites/SpriteBatch.h"
#include "engine/gfx/water/CWaterManager.h"
#include "platform/files.h"
#include "platform/frame_driver.h"
#include "platform/log.h"

namespace dorvo
{
namespace gfx
{
namespace
{
constexpr unsigned kDefaultWidth = 800; // pixels
constexpr unsigned kDefaultHeight = 600;
plat::D3DXFONT_DESCW FontDesc(std::int32_t height, plat::UINT width, plat::UINT weight, const wchar_t* face)
{
    plat::D3DXFONT_DESCW desc;
    desc.Height = height;
    desc.Width = width;
    desc.Weight = weight;
    desc.MipLevels = 1;
    desc.Italic = 0;
    desc.CharSet = 0;         // ANSI
    desc.OutputPrecision = 8; // outline
    desc.Quality = 4;         // antialiased
    desc.PitchAndFamily = 0;
    for (std::size_t i = 0; face[i] && i + 1 < sizeof desc.FaceName / sizeof desc.FaceName[0]; ++i)
        desc.FaceName[i] = face[i];
    return desc;
}

const plat::D3DXFONT_DESCW kFontDescs[CDorvoGfx::kFontCount] = {
    FontDesc(16, 10, 400, L"Arial"),
    FontDesc(16, 10, 700, L"Arial"),
    FontDesc(16, 10, 400, L"Times New Roman"),
    FontDesc(16, 10, 700, L"Times New Roman"),
    FontDesc(25, 10, 400, L"Ravie"),
    FontDesc(40, 25, 400, L"Ravie"),
    FontDesc(16, 8, 400, L"Arial"),
};

template <class T> void DestroySingleton()
{
    common::Singleton<T>::Destroy();
}
} // namespace

// ---- Start-up, device loss and shutdown ---------------------------------------------------------

bool CDorvoGfx::Init(const SEngineConfigInfo& config)
{
    // The engine reads its data from these folders: no picture or log is written into them.
    for (const std::string* folder :
         {&config.meshPath, &config.fxPath, &config.texturePath, &config.soundsPath})
        plat::ProtectDataFolder(*folder);
    // 1. The device settings.
    Trace("settings");
    CGFXCore& core = CGFXCore::Instance();
    if (config.useDefaults)
    {
        core.SetFullScreen(false);
        core.SetBackBufferSize(kDefaultWidth, kDefaultHeight);
        core.SetMultisampleAntialias(true);
        core.SetFillMode(plat::D3DFILL_SOLID);
    }
    else
    {
        core.SetFullScreen(config.fullScreen);
        core.SetBackBufferSize(static_cast<unsigned>(config.screenWidth),
                               static_cast<unsigned>(config.screenHeight));
        core.SetMultisampleAntialias(config.deviceOption);
        core.SetFillMode(config.wireframe ? plat::D3DFILL_WIREFRAME : plat::D3DFILL_SOLID);
    }

    // 2. The folders.
    Trace("folders");
    m_texturePath = config.texturePath;
    m_effectPath = config.fxPath;
    m_meshPath = config.meshPath;
    SetMeshFolder(m_meshPath);

    // 3. The device. What an earlier device held goes before the new one is made.
    Trace("device");
    ReleaseFonts();
    ReleaseSpriteBatch();
    ReleaseLine();
    plat::DXUTSetCallbackPrePresent(&CDorvoGfx::OnPrePresent, this);
    if (!core.CreateDevice())
        return false;
    m_deviceLost = false;

    // 4. The managers, in this order.
    Trace("renderer");
    CRenderer::Instance();
    // The scene graphs a Release let go of.
    MakeSceneGraphs();
    Trace("effect manager");
    // The effect pool and the shared values' effect, before anything draws.
    CFXManager::Instance().Create(m_effectPath);
    Trace("texture manager");
    CTextureManager::Instance();
    Trace("mesh manager");
    CMeshManager::Instance();
    Trace("fonts");
    CreateFonts();
    Trace("lights manager");
    CLightsManager& lights = CLightsManager::Instance();
    Trace("atmosphere manager");
    CAtmosphereManager& atmosphere = CAtmosphereManager::Instance();
    Trace("water manager");
    // Made with its targets; one kept from an earlier device makes them on this one.
    if (common::Singleton<CWaterManager>::Exists())
        CWaterManager::Instance().CreateTargets();
    else
        CWaterManager::Instance();
    Trace("post-processor");
    // Made with its targets, quad and final effect; one kept from an earlier device makes them
    // anew on this one.
    if (common::Singleton<CPostProcessor>::Exists())
        CPostProcessor::Instance().OnNewDevice();
    else
        CPostProcessor::Instance();
    Trace("particle manager");
    // One kept from before makes its buffers on the new device.
    if (common::Singleton<CParticleManager>::Exists())
        CParticleManager::Instance().CreateBuffers();
    else
        CParticleManager::Instance();

    // 5. The effect files.
    Trace("effect files");
    m_effectFiles = config.fxFiles;
    CFXManager::Instance().LoadEffects(m_effectFiles);
    Trace("post-processing files");
    m_postProcessEffectFiles = config.postProcessFxFiles;
    CPostProcessor::Instance().LoadPostProcesses(m_postProcessEffectFiles);

    // 6. The fog.
    Trace("fog");
    atmosphere.SetFogColor({config.fogColor[0], config.fogColor[1], config.fogColor[2], config.fogColor[3]});
    atmosphere.SetFogStart(config.fogStart);
    atmosphere.SetFogEnd(config.fogEnd);
    atmosphere.SetFogDensity(config.fogDensity);

    // 7. The lights, each into the slot it names.
    Trace("lights");
    for (const SEngineLight& light : config.lights)
    {
        if (!lights.SetLight(light.index, light.light))
            DORVO_LOG("CDorvoGfx::Init: light slot %u does not exist (slots 0 to %zu); the light is ignored",
                      light.index, CLightsManager::kLightSlots - 1);
    }

    // 8. The line object.
    Trace("line");
    if (plat::FAILED(core.CreateLine(&m_pLine)))
    {
        m_pLine = nullptr;
        DORVO_LOG("CDorvoGfx::Init: the line object could not be made; no lines are drawn");
    }
    return true;
}

void CDorvoGfx::OnLostDevice()
{
    m_deviceLost = true;
    Trace("core");
    CGFXCore::Instance().OnLostDevice();
    Trace("effect manager");
    CFXManager::Instance().OnLostDevice();
    Trace("water manager");
    ReleaseWaterMapBindings();
    if (common::Singleton<CWaterManager>::Exists())
        CWaterManager::Instance().ReleaseTargets();
    Trace("renderer");
    // The renderer holds nothing on the device.
    Trace("post-processor");
    if (common::Singleton<CPostProcessor>::Exists())
        CPostProcessor::Instance().OnLostDevice();
    Trace("mesh manager");
    if (common::Singleton<CMeshManager>::Exists())
        CMeshManager::Instance().OnLostDevice();
    Trace("device units");
    for (CGfxUnit* unit : m_deviceUnits)
        unit->OnLostDevice();
    Trace("particle manager");
    // Its buffers are in the default pool.
    if (common::Singleton<CParticleManager>::Exists())
        CParticleManager::Instance().ReleaseBuffers();
    Trace("fonts");
    for (plat::ID3DXFont* font : m_fonts)
        if (font)
            font->OnLostDevice();
    Trace("sprite batch");
    if (g_pSprite)
        g_pSprite->OnLostDevice();
    Trace("line");
    if (m_pLine)
        m_pLine->OnLostDevice();
}

void CDorvoGfx::OnResetDevice()
{
    m_deviceLost = false;
    CGFXCore& core = CGFXCore::Instance();
    if (!core.GetDevice())
        return;
    Trace("core");
    core.OnResetDevice();
    Trace("effect manager");
    CFXManager::Instance().OnResetDevice();
    Trace("water manager");
    if (common::Singleton<CWaterManager>::Exists())
        CWaterManager::Instance().CreateTargets();
    Trace("renderer");
    // The renderer holds nothing on the device.
    Trace("post-processor");
    if (common::Singleton<CPostProcessor>::Exists())
        CPostProcessor::Instance().OnResetDevice();
    Trace("mesh manager");
    if (common::Singleton<CMeshManager>::Exists())
        CMeshManager::Instance().OnResetDevice();
    Trace("device units");
    for (CGfxUnit* unit : m_deviceUnits)
        if (!unit->OnResetDevice())
            DORVO_LOG("CDorvoGfx::OnResetDevice: mesh \"%s\": the unit's buffers could not be made again; it "
                      "is drawn once the device is reset",
                      unit->GetMeshName().c_str());
    Trace("particle manager");
    if (common::Singleton<CParticleManager>::Exists())
        CParticleManager::Instance().CreateBuffers();
    Trace("fonts");
    for (plat::ID3DXFont* font : m_fonts)
        if (font)
            font->OnResetDevice();
    Trace("sprite batch");
    if (g_pSprite)
        g_pSprite->OnResetDevice();
    Trace("line");
    if (m_pLine)
        m_pLine->OnResetDevice();
}

void CDorvoGfx::Release()
{
    Trace("scene graphs");
    for (std::unique_ptr<CSceneGraphMgr>& graph : m_sceneGraphs)
        graph.reset();
    Trace("backdrop");
    m_pBackdrop.reset();
    Trace("water and terrain lists");
    // The lists only point at their components' units, which those components free.
    m_terrainUnits.clear();
    m_terrainUnitTriangles.clear();
    m_terrainCount = 0;
    m_terrainTriangles = 0;
    m_waterUnits.clear();
    m_waterTriangles = 0;
    Trace("line");
    ReleaseLine();
    m_lineStrips.clear();
    m_sorted2DUnits.clear();

    // The managers, each gone (a later Init makes them again).
    Trace("particle manager");
    DestroySingleton<CParticleManager>();
    Trace("post-processor");
    DestroySingleton<CPostProcessor>();
    Trace("water manager");
    DestroySingleton<CWaterManager>();
    Trace("lights manager");
    DestroySingleton<CLightsManager>();
    Trace("atmosphere manager");
    DestroySingleton<CAtmosphereManager>();
    Trace("fonts");
    ReleaseFonts();
    Trace("sprite batch");
    ReleaseSpriteBatch();
    Trace("mesh manager");
    if (common::Singleton<CMeshManager>::Exists())
        CMeshManager::Instance().Release();
    DestroySingleton<CMeshManager>();
    Trace("texture manager");
    DestroySingleton<CTextureManager>();
    Trace("effect manager");
    DestroySingleton<CFXManager>();
    Trace("renderer");
    DestroySingleton<CRenderer>();
    Trace("core");
    DestroySingleton<CGFXCore>();
}

const plat::D3DXFONT_DESCW& CDorvoGfx::GetFontDesc(std::size_t index)
{
    return kFontDescs[index < kFontCount ? index : 0];
}

bool CDorvoGfx::CreateFonts()
{
    CGFXCore& core = CGFXCore::Instance();
    bool all = true;
    for (std::size_t i = 0; i < kFontCount; ++i)
    {
        if (m_fonts[i])
            m_fonts[i]->Release();
        m_fonts[i] = nullptr;
        if (plat::FAILED(core.CreateFont(kFontDescs[i], &m_fonts[i])))
        {
            m_fonts[i] = nullptr;
            all = false;
        }
    }
    return all;
}

void CDorvoGfx::ReleaseFonts()
{
    for (plat::ID3DXFont*& font : m_fonts)
    {
        if (font)
            font->Release();
        font = nullptr;
    }
}

void CDorvoGfx::ReleaseLine()
{
    if (m_pLine)
        m_pLine->Release();
    m_pLine = nullptr;
}
} // namespace gfx
} // namespace dorvo
