/*
 * Builds and runs the graphics facade. The process-wide instance marks itself as the alive frame
 * when it is made, creates the scene graphs, sets the default render flags, and registers the
 * component types and console commands. After that, the console commands and the shell call into
 * the methods here. These keep the per-frame 2D units and line strips, the 2D components, the
 * device units and the terrain units; pass post-processing requests to the post-processor and
 * settings to the device core; and queue screenshot names. SaveScreenShots, called through
 * OnPrePresent with the facade as context, writes the queued shots from the back buffer.
 */
#include "engine/gfx/frame/CDorvoGfx.h"

#include "common/ConsoleInterface.h"
#include "common/loki/Functor.h"
#include "engine/DefaultCompCreator.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/core/IGfxUnit.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/mesh/GfxModelComp.h"
#include "engine/gfx/postprocess/CPostProcessor.h"
#include "engine/gfx/postprocess/PostProcessIds.h"
#include "engine/gfx/scene/CSceneGraphMgr.h"
#include "engine/gfx/sprites/IScreenUnit.h"
#include "engine/gfx/terrain/GfxClothComp.h"
#include "engine/gfx/terrain/GfxTerrainComp.h"
#include "engine/gfx/water/GfxWaterComp.h"
#include "platform/files.h"
#include "platform/frame_driver.h"
#include "platform/log.h"

#include <algorithm>
#include <new>

namespace dorvo
{
namespace gfx
{
CDorvoGfx& CDorvoGfx::Instance()
{
    // A function-local static: it is built on the first call and destroyed with the program's
    // statics. Its destructor clears the alive pointer so that IfAlive gives null afterwards.
    static CDorvoGfx instance;
    return instance;
}

CDorvoGfx* CDorvoGfx::IfAlive()
{
    // The frame the engine knows is this one: there is no other.
    return static_cast<CDorvoGfx*>(IGfxFrame::IfAlive());
}

CDorvoGfx::CDorvoGfx()
{
    // Made the alive frame before any other step, so it is the alive frame for the whole of
    // construction.
    SetAlive(this);
    MakeSceneGraphs();
    // m_renderFlags starts at 0, so after this line the flags equal kDefaultRenderFlags.
    m_renderFlags |= kDefaultRenderFlags;
    RegisterComponentCreators();
    RegisterConsoleCommands();
}

CDorvoGfx::~CDorvoGfx()
{
    // At process exit. Once the frame driver has shut the device down, letting go only frees
    // memory. A device still alive here means the program is leaving without shutting down (an
    // X error ends it, say), its context perhaps gone: its objects are left to the system.
    if (!plat::DXUTGetD3D9Device())
        Release();
    // Cleared only after Release, so IfAlive still finds the facade while Release runs.
    SetAlive(nullptr);
}

void CDorvoGfx::RegisterComponentCreators()
{
    RegisterComponentType<GfxModelComp>(GfxModelComp::kTypeName);
    RegisterComponentType<GfxWaterComp>(GfxWaterComp::kTypeName);
    RegisterComponentType<GfxTerrainComp>(GfxTerrainComp::kTypeName);
    RegisterComponentType<Gfx2DComp>(Gfx2DComp::kTypeName);
    RegisterComponentType<GfxClothComp>(GfxClothComp::kTypeName);
}

void CDorvoGfx::MakeSceneGraphs()
{
    // Graphs that already exist are skipped, so a second call only fills the gaps.
    for (std::unique_ptr<CSceneGraphMgr>& graph : m_sceneGraphs)
    {
        if (graph)
            continue;
        try
        {
            graph = std::make_unique<CSceneGraphMgr>();
        }
        catch (const std::bad_alloc&)
        {
            DORVO_LOG("CDorvoGfx::MakeSceneGraphs: no memory for a scene graph; the frame goes without it");
            return; // the rest stay absent too
        }
    }
}

CSceneGraphMgr* CDorvoGfx::GetSceneGraph(unsigned index) const
{
    // An index out of range gives null, the same as an absent graph, so TraverseSceneGraph skips
    // both cases.
    return index < SG_COUNT ? m_sceneGraphs[index].get() : nullptr;
}

void CDorvoGfx::SetSceneGraph(unsigned index, std::unique_ptr<CSceneGraphMgr> graph)
{
    if (index < SG_COUNT)
        m_sceneGraphs[index] = std::move(graph);
}

void CDorvoGfx::TraverseSceneGraph(unsigned index)
{
    if (CSceneGraphMgr* graph = GetSceneGraph(index))
        graph->Traverse();
}

void CDorvoGfx::RegisterConsoleCommands()
{
    common::ConsoleInterface& console = common::ConsoleInterface::Instance();
    // Every command's functor is bound to this facade, which lives until the program exits.
    console.RegisterCommand("setwireframe", Loki::NewFunctor(this, &CDorvoGfx::SetWireframe).release(),
                            "Set Wireframe. Take in TRUE: wireframe, FALSE: solid");
    console.RegisterCommand("setsgo", Loki::NewFunctor(this, &CDorvoGfx::SetSceneGraphOptimization).release(),
                            "Set Scenegraph Visibility Optimization. Take In TRUE: on, FALSE: off");
    console.RegisterCommand("getsgo", Loki::NewFunctor(this, &CDorvoGfx::GetSceneGraphOptimization).release(),
                            "Get Scenegraph Visibility Optimization Mode. Return TRUE: on, FALSE: off");
    console.RegisterCommand("getvpindex", Loki::NewFunctor(this, &CDorvoGfx::GetViewportIndex).release(),
                            "Get Current Viewport Index. Return The Index");
    // The only command whose last argument may be left out: a bare "takescrshot" numbers its file.
    console.RegisterCommand("takescrshot", Loki::NewFunctor(this, &CDorvoGfx::TakeScreenShot).release(),
                            "Take A Screenshot. Take In OutputFileName [ OPTIONAL ]", true);
    console.RegisterCommand("clearpp", Loki::NewFunctor(this, &CDorvoGfx::ClearPostProcesses).release(),
                            "Clear The Post Processing Effects Queue");
    console.RegisterCommand("removelastpp",
                            Loki::NewFunctor(this, &CDorvoGfx::RemoveLastPostProcess).release(),
                            "Remove The Last Post Processing Effect On The Queue");
    console.RegisterCommand("togglepp", Loki::NewFunctor(this, &CDorvoGfx::TogglePostProcessing).release(),
                            "Toggle Post Processing Effects");
    console.RegisterCommand("togglewater", Loki::NewFunctor(this, &CDorvoGfx::ToggleWater).release(),
                            "Toggle Water Rendering");
    console.RegisterCommand("qpp", Loki::NewFunctor(this, &CDorvoGfx::QueuePostProcessByName).release(),
                            "Queue A Post Processing Effect. Take In Name Of PP");
    console.RegisterCommand(
        "dumpwatermaps", Loki::NewFunctor(this, &CDorvoGfx::SetDumpWaterMaps).release(),
        "Dump The Water Maps To RefMap.png And RefracMap.png. Take In TRUE: on, FALSE: off");
}

// ---- The lists the frame draws from --------------------------------------------------------------

void CDorvoGfx::SetScreenUnits(const std::vector<IScreenUnit*>& units)
{
    m_sorted2DUnits.assign(units.begin(), units.end());
    // Null entries are dropped before sorting, because the comparison dereferences both units. The
    // stable sort keeps the given order among units of equal depth.
    m_sorted2DUnits.erase(std::remove(m_sorted2DUnits.begin(), m_sorted2DUnits.end(), nullptr),
                          m_sorted2DUnits.end());
    std::stable_sort(m_sorted2DUnits.begin(), m_sorted2DUnits.end(),
                     [](const IScreenUnit* a, const IScreenUnit* b) { return a->DepthLess(*b); });
}

void CDorvoGfx::AddLineStrip(const std::vector<plat::D3DXVECTOR3>& points, const plat::D3DXCOLOR& color)
{
    if (points.size() < 2)
        return; // nothing to join
    m_lineStrips.push_back(SLineStrip{points, color});
}

void CDorvoGfx::Register2DComp(Gfx2DComp* component, std::uint32_t id)
{
    // A second component registered under the same id replaces the first one.
    if (component)
        m_2DComps[id] = component;
}

void CDorvoGfx::Unregister2DComp(Gfx2DComp* component, std::uint32_t id)
{
    auto found = m_2DComps.find(id);
    // The component is checked as well as the id, so a component that was replaced under its id
    // cannot remove the one that replaced it.
    if (found != m_2DComps.end() && found->second == component)
        m_2DComps.erase(found);
}

void CDorvoGfx::RegisterDeviceUnit(CGfxUnit* unit)
{
    // The linear search keeps each unit in the list once.
    if (unit && std::find(m_deviceUnits.begin(), m_deviceUnits.end(), unit) == m_deviceUnits.end())
        m_deviceUnits.push_back(unit);
}

void CDorvoGfx::UnregisterDeviceUnit(CGfxUnit* unit)
{
    // Removes every copy of the unit; a unit that is not listed leaves the list unchanged.
    m_deviceUnits.erase(std::remove(m_deviceUnits.begin(), m_deviceUnits.end(), unit), m_deviceUnits.end());
}

void CDorvoGfx::AddTerrainUnit(IGfxUnit* unit)
{
    if (!unit || std::find(m_terrainUnits.begin(), m_terrainUnits.end(), unit) != m_terrainUnits.end())
        return;
    // The triangle count is stored alongside the unit when it is added, so removal takes back
    // exactly that amount. For example, if a unit is added with 100 triangles and later reports
    // 120, removing it still subtracts 100, and the total returns to its earlier value.
    const unsigned triangles = unit->GetTriangleCount();
    m_terrainUnits.push_back(unit);
    m_terrainUnitTriangles.push_back(triangles);
    ++m_terrainCount;
    m_terrainTriangles += triangles;
}

void CDorvoGfx::RemoveTerrainUnit(IGfxUnit* unit)
{
    const auto found = std::find(m_terrainUnits.begin(), m_terrainUnits.end(), unit);
    if (found == m_terrainUnits.end())
        return;
    // The position found in m_terrainUnits is also the unit's position in the parallel triangle
    // list.
    const auto index = found - m_terrainUnits.begin();
    --m_terrainCount;
    m_terrainTriangles -= m_terrainUnitTriangles[static_cast<std::size_t>(index)];
    m_terrainUnits.erase(found);
    m_terrainUnitTriangles.erase(m_terrainUnitTriangles.begin() + index);
}

// ---- Post-processing ----------------------------------------------------------------------------

void CDorvoGfx::QueuePostProcess(unsigned id, bool oneFrame)
{
    // One id can give several effect files; each is queued in the order it is returned.
    for (std::string& file : PostProcessFilesOfId(id))
        CPostProcessor::Instance().Queue(CPPInstance(std::move(file), oneFrame));
}

void CDorvoGfx::QueuePostProcessByName(std::string name, bool oneFrame)
{
    unsigned id = 0;
    // A name that is not recognised queues nothing.
    if (PostProcessIdOfName(name, id))
        QueuePostProcess(id, oneFrame);
}

void CDorvoGfx::RemoveLastPostProcess()
{
    CPostProcessor::Instance().RemoveLastPostProcess();
}

void CDorvoGfx::ClearPostProcesses()
{
    CPostProcessor::Instance().ClearQueue();
}

void CDorvoGfx::SelectSceneTarget(unsigned pass)
{
    CPostProcessor::Instance().SelectSceneTarget(pass);
}

// ---- The device core's settings ------------------------------------------------------------------

void CDorvoGfx::SetWireframe(bool wireframe)
{
    CGFXCore::Instance().SetFillMode(wireframe ? plat::D3DFILL_WIREFRAME : plat::D3DFILL_SOLID);
}

void CDorvoGfx::SetSceneGraphOptimization(bool on)
{
    CGFXCore::Instance().SetVisibilityOptimization(on);
}

bool CDorvoGfx::GetSceneGraphOptimization() const
{
    return CGFXCore::Instance().GetVisibilityOptimization();
}

unsigned CDorvoGfx::GetViewportIndex() const
{
    return CGFXCore::Instance().GetCurrentViewportIndex();
}

bool CDorvoGfx::IsWindowed() const
{
    return !CGFXCore::Instance().IsFullScreen();
}

unsigned CDorvoGfx::GetScreenWidth() const
{
    return CGFXCore::Instance().GetScreenWidth();
}

unsigned CDorvoGfx::GetScreenHeight() const
{
    return CGFXCore::Instance().GetScreenHeight();
}

bool CDorvoGfx::IsWireframe() const
{
    return CGFXCore::Instance().GetFillMode() == plat::D3DFILL_WIREFRAME;
}

bool CDorvoGfx::GetDeviceOption() const
{
    return CGFXCore::Instance().GetMultisampleAntialias();
}

// ---- Screenshots -----------------------------------------------------------------------------------

namespace
{
// A name as the console shows it: a long one keeps its start and its ending around "...", so
// that the reason after it still fits the console window's width.
std::string ShownName(const std::string& name)
{
    // Names of up to 24 characters are shown whole. A longer name becomes its first 12 characters,
    // "..." and its last 9, which is 24 characters; a 30-character name, for example, also shows
    // as 24.
    return name.size() > 24 ? name.substr(0, 12) + "..." + name.substr(name.size() - 9) : name;
}
} // namespace

void CDorvoGfx::TakeScreenShot(std::string fileName)
{
    // A typed name is checked now, so the player reads why it was refused.
    const std::string why =
        fileName.empty() ? std::string() : plat::SaveRefusal(fileName, plat::SaveKind::Image);
    if (!why.empty())
    {
        common::ConsoleInterface::ShowLine("ERROR: Cannot save a screenshot as " + ShownName(fileName) +
                                           ": " + why);
        return;
    }
    // Only queued here; the file is written from the back buffer just before the next present.
    m_pendingScreenShots.push_back(std::move(fileName));
}

void CDorvoGfx::OnPrePresent(plat::IDirect3DDevice9*, void* context)
{
    // The context is the facade pointer that was supplied with this callback.
    static_cast<CDorvoGfx*>(context)->SaveScreenShots();
}

std::string CDorvoGfx::NextScreenShotName()
{
    // Earlier screenshots in the folder are kept: the number goes on past every used one.
    std::string name;
    // The counter also advances past names that already exist, so the next call starts beyond
    // them. For example, with shots 0 and 1 on disk and the counter at 0, the loop tries 0 and 1,
    // returns 2 and leaves the counter at 3.
    do
        name = "DorvoScrshot_" + std::to_string(m_screenShotNumber++) + ".png";
    while (plat::FileExists(name));
    return name;
}

void CDorvoGfx::SaveScreenShots()
{
    if (m_pendingScreenShots.empty())
        return;
    std::vector<std::string> names;
    // The queue is taken over and emptied before saving. If the back buffer cannot be read, these
    // names are dropped, not kept for the next frame.
    names.swap(m_pendingScreenShots);

    CGFXCore& core = CGFXCore::Instance();
    plat::IDirect3DSurface9* backBuffer = nullptr;
    // The console's refusals go to the log as well.
    if (plat::FAILED(core.GetBackBuffer(0, 0, &backBuffer)) || !backBuffer)
    {
        common::ConsoleInterface::ShowLine("ERROR: Cannot save a screenshot: the frame could not be read");
        return;
    }
    for (std::string& name : names)
    {
        if (name.empty())
            name = NextScreenShotName();
        // The name's ending asks for the format; a name without a picture's ending is a PNG.
        plat::D3DXIMAGE_FILEFORMAT format = plat::D3DXIFF_PNG;
        // A name without a recognised picture ending leaves the format as PNG.
        plat::ImageFormatOfName(name, format);
        if (plat::FAILED(core.SaveSurface(name, format, backBuffer)))
            common::ConsoleInterface::ShowLine("ERROR: Cannot save a screenshot as " + ShownName(name) +
                                               ": the file could not be written");
    }
    // Released once, after every name has been tried; this point is reached only when the back
    // buffer was obtained.
    backBuffer->Release();
}

void CDorvoGfx::Trace(const char* step)
{
    // Does nothing unless a test has set a trace list with SetStepTrace.
    if (m_pTrace)
        m_pTrace->emplace_back(step);
}
} // namespace gfx
} // namespace dorvo
