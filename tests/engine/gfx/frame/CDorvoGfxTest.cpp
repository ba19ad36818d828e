// The graphics facade on the headless device: how the configuration opens the device and fills
// the managers, the failure the user is told about, the order of its start-up, loss, reset and
// release, the frame (viewport passes by the render flags, the 2D layer in depth order, line
// strips), its console commands and screenshots of the finished frame.
#include "engine/gfx/frame/CDorvoGfx.h"

#include "GfxTestWorld.h"
#include "LogCapture.h"
#include "PngPicture.h"
#include "TestSupport.h"
#include "common/ConsoleInterface.h"
#include "common/HashName.h"
#include "common/Singleton.h"
#include "engine/Component.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/SEngineConfigInfo.h"
#include "engine/gfx/core/CAtmosphereManager.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/core/CLightsManager.h"
#include "engine/gfx/core/CTextureManager.h"
#include "engine/gfx/core/MatrixConvert.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/SpriteBatch.h"
#include "platform/files.h"
#include "platform/frame_driver.h"
#include "platform/headless.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>

using dorvo::SEngineConfigInfo;
using dorvo::gfx::CDorvoGfx;
using dorvo::gfx::CGFXCore;
using plat::devicedebug::CallKind;
using Steps = std::vector<std::string>;

namespace
{
// This frame-render callback lets DXUTRender3DEnvironment run a full graphics frame. The
// screenshot tests need it because queued shots are written only when a frame renders.
void RenderThroughGraphics(plat::IDirect3DDevice9*, double time, float dt, void*)
{
    CDorvoGfx::Instance().RenderFrame(time, dt);
}

// Every test shares the one facade instance, so its flags and device state must be restored around
// each test or they would carry into the next.
class CDorvoGfxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The headless state is reset before DXUTInit, so each test starts with no device, no
        // window and an empty call log.
        plat::headless::Reset();
        plat::DXUTInit(false, false, false, true);
        // An earlier test may have changed the flags, so they are set back before the test body
        // runs.
        gfx.SetRenderFlags(CDorvoGfx::kDefaultRenderFlags);
    }
    void TearDown() override
    {
        // The trace is cleared first because a test's steps vector lives on the test body's stack
        // and is gone by now, while Release would still write steps into it.
        gfx.SetStepTrace(nullptr);
        // Objects are destroyed while the facade still exists, so their 2D components leave its
        // list before it is released.
        GobManager::Instance().DestroyAllGobs();
        gfx.Release();
        gfx.SetRenderFlags(CDorvoGfx::kDefaultRenderFlags);
        plat::headless::Reset();
    }

    // One frame with the step trace and the call log on.
    Steps Frame()
    {
        // The trace and the call log are enabled only around RenderFrame, so Count and CallsOf see
        // this one frame and nothing from Init or earlier frames.
        Steps steps;
        gfx.SetStepTrace(&steps);
        // Calls logged before this frame are cleared, so only this frame's device calls are
        // checked.
        plat::headless::ClearCallLog();
        plat::headless::SetCallLogging(true);
        // The frame times 2.0 and 0.033 are arbitrary; no test here depends on them.
        gfx.RenderFrame(2.0, 0.033f);
        plat::headless::SetCallLogging(false);
        gfx.SetStepTrace(nullptr);
        return steps;
    }

    static std::size_t Count(const Steps& steps, const std::string& step)
    {
        // Counts exact matches only, so "viewport 1" and "viewport skipped" are counted apart.
        return static_cast<std::size_t>(std::count(steps.begin(), steps.end(), step));
    }

    static void Run(const std::string& line)
    {
        // The line goes through the console as typed text, so command lookup, argument parsing and
        // prototype matching are exercised along with the command itself.
        common::ConsoleInterface::Instance().WriteToConsole(line, common::FF_Execute, true);
    }

    CDorvoGfx& gfx = CDorvoGfx::Instance();
};

// Reads the whole file in 256-byte chunks. A file that cannot be opened reads as an empty string,
// which no expected content equals.
std::string ReadText(const std::string& name)
{
    std::string text;
    if (std::FILE* file = plat::OpenFile(name, "rb"))
    {
        char buffer[256];
        std::size_t got = 0;
        while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
            text.append(buffer, got);
        std::fclose(file);
    }
    return text;
}
} // namespace

// First in this program, so it sees the facade as its constructor left it.
TEST(CDorvoGfxConstruction, RegistersItsCommandsWithTheirHelpAndSetsTheDefaultFlags)
{
    // The singleton here is still as constructed because no fixture test has set flags or released
    // it yet.
    CDorvoGfx& gfx = CDorvoGfx::Instance();
    // The flags are compared with the literal rather than kDefaultRenderFlags, so the constant
    // itself is also checked.
    EXPECT_EQ(gfx.GetRenderFlags(), 0x000A007Fu);
    const std::pair<const char*, const char*> commands[] = {
        {"setwireframe", "Set Wireframe. Take in TRUE: wireframe, FALSE: solid"},
        {"setsgo", "Set Scenegraph Visibility Optimization. Take In TRUE: on, FALSE: off"},
        {"getsgo", "Get Scenegraph Visibility Optimization Mode. Return TRUE: on, FALSE: off"},
        {"getvpindex", "Get Current Viewport Index. Return The Index"},
        {"takescrshot", "Take A Screenshot. Take In OutputFileName [ OPTIONAL ]"},
        {"clearpp", "Clear The Post Processing Effects Queue"},
        {"removelastpp", "Remove The Last Post Processing Effect On The Queue"},
        {"togglepp", "Toggle Post Processing Effects"},
        {"togglewater", "Toggle Water Rendering"},
        {"qpp", "Queue A Post Processing Effect. Take In Name Of PP"},
        {"dumpwatermaps",
         "Dump The Water Maps To RefMap.png And RefracMap.png. Take In TRUE: on, FALSE: off"},
    };
    common::ConsoleInterface& console = common::ConsoleInterface::Instance();
    // Each command must both be registered and carry exactly this help text; a missing help entry
    // stops that command's check.
    for (const auto& command : commands)
    {
        SCOPED_TRACE(command.first);
        EXPECT_NE(console.GetCommands().FindFunction(command.first), nullptr);
        auto help = console.GetHelpTexts().find(command.first);
        ASSERT_NE(help, console.GetHelpTexts().end());
        EXPECT_EQ(help->second, command.second);
    }
    // The five component names, the 2D one real.
    for (const char* name : {"GfxModelComp", "GfxWaterComp", "GfxTerrainComp", "Gfx2DComp", "GfxClothComp"})
        EXPECT_NE(GobManager::Instance().FindCreator(HashName(name)), nullptr) << name;
    // The registered 2D creator must produce a real Gfx2DComp. The test owns the result and
    // deletes it.
    Component* component = GobManager::Instance().CreateComponent(HashName("Gfx2DComp"));
    EXPECT_NE(dynamic_cast<dorvo::gfx::Gfx2DComp*>(component), nullptr);
    delete component;
}

TEST_F(CDorvoGfxTest, DefaultsOpenAWindowed800By600SolidDeviceWhateverTheRecordHolds)
{
    // useDefaults is left as default, so every field set below is ignored.
    SEngineConfigInfo config; // use defaults
    config.fullScreen = true;
    config.screenWidth = 1024;
    config.screenHeight = 768;
    config.wireframe = true;
    config.deviceOption = false;
    // The record asks for full screen at 1024x768 in wireframe, yet the device comes out windowed
    // at 800x600 and solid.
    ASSERT_TRUE(gfx.Init(config));

    EXPECT_TRUE(plat::headless::HasWindow());
    EXPECT_FALSE(plat::headless::IsFullScreen());
    EXPECT_EQ(plat::headless::BackBufferWidth(), 800u);
    EXPECT_EQ(plat::headless::BackBufferHeight(), 600u);
    EXPECT_EQ(gfx.GetScreenWidth(), 800u);
    EXPECT_EQ(gfx.GetScreenHeight(), 600u);
    EXPECT_FALSE(gfx.IsWireframe());
    // deviceOption comes back true even though the record set it false.
    EXPECT_TRUE(gfx.GetDeviceOption());
}

TEST_F(CDorvoGfxTest, ALoadedRecordChoosesScreenFillFoldersAndFillsTheAtmosphereAndTheLights)
{
    SEngineConfigInfo config;
    // With useDefaults off, the record's screen, fill mode, folders, effect lists, fog and lights
    // are all used.
    config.useDefaults = false;
    config.fullScreen = true;
    config.screenWidth = 1024;
    config.screenHeight = 768;
    config.wireframe = true;
    config.deviceOption = false;
    config.texturePath = "tex/";
    config.fxPath = "fx/";
    config.meshPath = "mesh/";
    config.fxFiles = {"A.fx", "B.fx"};
    config.postProcessFxFiles = {"Bloom.fx"};
    config.fogColor[0] = 0.5f;
    // Only red and alpha are set, so the fog colour must read back as 0.5, 0, 0, 1.
    config.fogColor[3] = 1.0f;
    config.fogStart = 200.0f;
    config.fogEnd = 600.0f;
    config.fogDensity = 0.002f;
    dorvo::SEngineLight light;
    light.light.Type = plat::D3DLIGHT_DIRECTIONAL;
    light.light.Direction.y = -1.0f;
    light.index = 0;
    dorvo::SEngineLight spot = light;
    spot.light.Type = plat::D3DLIGHT_SPOT;
    spot.index = 3;
    dorvo::SEngineLight outOfRange = light;
    // kLightSlots is one past the last slot, so this light is refused with a log line that names
    // slot 8.
    outOfRange.index = dorvo::gfx::CLightsManager::kLightSlots;
    config.lights = {light, spot, outOfRange};

    testsupport::LogCapture logged;
    // The log is captured around Init so that the refused slot's message can be searched below.
    ASSERT_TRUE(gfx.Init(config));
    const std::string err = logged.Text();

    EXPECT_TRUE(plat::headless::IsFullScreen());
    EXPECT_EQ(plat::headless::BackBufferWidth(), 1024u);
    EXPECT_EQ(plat::headless::BackBufferHeight(), 768u);
    EXPECT_TRUE(gfx.IsWireframe());
    EXPECT_FALSE(gfx.GetDeviceOption());
    EXPECT_EQ(gfx.GetTexturePath(), "tex/");
    EXPECT_EQ(gfx.GetEffectPath(), "fx/");
    EXPECT_EQ(gfx.GetMeshPath(), "mesh/");
    EXPECT_EQ(gfx.GetEffectFiles(), (std::vector<std::string>{"A.fx", "B.fx"}));
    EXPECT_EQ(gfx.GetPostProcessEffectFiles(), (std::vector<std::string>{"Bloom.fx"}));

    const dorvo::gfx::CAtmosphereManager& atmosphere = dorvo::gfx::CAtmosphereManager::Instance();
    EXPECT_EQ(atmosphere.GetFogColor(), (dorvo::gfx::CAtmosphereManager::Color{0.5f, 0.0f, 0.0f, 1.0f}));
    EXPECT_FLOAT_EQ(atmosphere.GetFogStart(), 200.0f);
    EXPECT_FLOAT_EQ(atmosphere.GetFogEnd(), 600.0f);
    EXPECT_FLOAT_EQ(atmosphere.GetFogDensity(), 0.002f);

    const dorvo::gfx::CLightsManager& lights = dorvo::gfx::CLightsManager::Instance();
    EXPECT_EQ(lights.GetLight().Type, plat::D3DLIGHT_DIRECTIONAL) << "slot 0 is the scene light";
    EXPECT_FLOAT_EQ(lights.GetLight().Direction.y, -1.0f);
    ASSERT_NE(lights.GetLight(3), nullptr);
    EXPECT_EQ(lights.GetLight(3)->Type, plat::D3DLIGHT_SPOT);
    // Slot 1 was never given a light, so it reads as null; slot 0 is also what GetLight() with no
    // index returns.
    EXPECT_EQ(lights.GetLight(1), nullptr);
    EXPECT_NE(err.find("light slot 8 does not exist"), std::string::npos) << err;
}

TEST_F(CDorvoGfxTest, InitTakesItsStepsInOrderAndMakesNothingAfterAFailedDevice)
{
    Steps steps;
    // Every step Init takes is recorded by name in this vector.
    gfx.SetStepTrace(&steps);
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    // Settings and folders come before the device, and every manager, font and file set comes
    // after it, so a failed device stops Init with nothing else built.
    EXPECT_EQ(steps, (Steps{"settings", "folders", "device", "renderer", "effect manager", "texture manager",
                            "mesh manager", "fonts", "lights manager", "atmosphere manager", "water manager",
                            "post-processor", "particle manager", "effect files", "post-processing files",
                            "fog", "lights", "line"}));
    gfx.Release();

    steps.clear();
    // Only the next device creation fails, so Init must stop after its "device" step and report
    // the failure to the user.
    plat::headless::FailNextDeviceCreation();
    testsupport::LogCapture logged;
    EXPECT_FALSE(gfx.Init(SEngineConfigInfo()));
    const std::string err = logged.Text();
    // The message box's text, also in the log as one line.
    EXPECT_TRUE(
        logged.Contains("MessageBoxW: Error: Failed To Create D3D Device! Please Check Your System Specs "
                        "Against The Minimum Requirements."))
        << err;
    EXPECT_EQ(plat::DXUTGetD3D9Device(), nullptr);
    EXPECT_EQ(steps, (Steps{"settings", "folders", "device"}));
    // Nothing after the device was made: font slot 0 is still null, and the lights manager
    // singleton was never created.
    EXPECT_EQ(gfx.GetFonts()[0], nullptr);
    EXPECT_FALSE(common::Singleton<dorvo::gfx::CLightsManager>::Exists());
}

TEST_F(CDorvoGfxTest, LossResetAndReleaseReachTheHoldersInTheirOrder)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    // Loss and reset walk the same device-dependent holders in the same order, each dropping or
    // recreating what it keeps on the device.
    const Steps deviceOrder{"core",           "effect manager", "water manager", "renderer",
                            "post-processor", "mesh manager",   "device units",  "particle manager",
                            "fonts",          "sprite batch",   "line"};
    Steps steps;
    gfx.SetStepTrace(&steps);
    gfx.OnLostDevice();
    EXPECT_TRUE(gfx.IsDeviceLost());
    EXPECT_EQ(steps, deviceOrder);
    steps.clear();
    gfx.OnResetDevice();
    EXPECT_FALSE(gfx.IsDeviceLost());
    EXPECT_EQ(steps, deviceOrder);

    steps.clear();
    gfx.Release();
    // Release takes down the scene lists first and the core last, and leaves the singleton
    // managers destroyed and the sprite pointer null.
    EXPECT_EQ(steps, (Steps{"scene graphs", "backdrop", "water and terrain lists", "line", "particle manager",
                            "post-processor", "water manager", "lights manager", "atmosphere manager",
                            "fonts", "sprite batch", "mesh manager", "texture manager", "effect manager",
                            "renderer", "core"}));
    EXPECT_FALSE(common::Singleton<dorvo::gfx::CLightsManager>::Exists());
    EXPECT_FALSE(common::Singleton<dorvo::gfx::CAtmosphereManager>::Exists());
    EXPECT_FALSE(common::Singleton<dorvo::gfx::CTextureManager>::Exists());
    EXPECT_FALSE(common::Singleton<CGFXCore>::Exists());
    EXPECT_EQ(dorvo::gfx::g_pSprite, nullptr);

    // A reset without a device does nothing.
    steps.clear();
    // After Release there is no device, so a reset returns before taking any step.
    gfx.OnResetDevice();
    EXPECT_TRUE(steps.empty());
}

// A resize through the frame driver: every holder lets go of its default-pool resources before
// the reset (the device names any survivor) and draws again after it at the new size.
TEST_F(CDorvoGfxTest, DeviceLossAndResetLeaveNoDefaultPoolSurvivorAndEverythingDrawsAgain)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    // The driver's loss and reset callbacks forward to the facade, so the resize below reaches it
    // through the driver rather than by direct calls.
    plat::DXUTSetCallbackDeviceLost([](void*) { CDorvoGfx::Instance().OnLostDevice(); });
    plat::DXUTSetCallbackDeviceReset(
        [](plat::IDirect3DDevice9*, const plat::D3DSURFACE_DESC*, void*)
        {
            CDorvoGfx::Instance().OnResetDevice();
            return plat::S_OK;
        });
    std::vector<std::string> log;
    gfxtest::LogUnit unit("unit", 1, &log);
    // Lines are switched on so the line strip has device buffers that must be given up at the
    // loss.
    gfx.SetRenderFlags(gfx.GetRenderFlags() | CDorvoGfx::RF_LINES);
    auto drawFrame = [&]()
    {
        // Screen units and line strips last for one frame only, so drawFrame adds them again every
        // time it runs.
        gfx.SetScreenUnits({&unit});
        gfx.AddLineStrip({plat::D3DXVECTOR3{0, 0, 0}, plat::D3DXVECTOR3{1, 1, 1}},
                         plat::D3DXCOLOR(1, 1, 1, 1));
        plat::ID3DXSprite* batch = dorvo::gfx::GetSpriteBatch();
        ASSERT_NE(batch, nullptr);
        // Text is drawn outside RenderFrame, between the core's BeginFrame and EndScene through
        // the shared sprite batch, so that font 4 and the batch also have to survive the reset.
        CGFXCore::Instance().BeginFrame();
        batch->Begin(plat::D3DXSPRITE_ALPHABLEND);
        plat::RECT rect;
        rect.left = 10;
        rect.top = 10;
        gfx.GetFonts()[4]->DrawTextW(batch, L"Reset", -1, &rect, plat::DT_NOCLIP, 0xFF000000u);
        batch->End();
        CGFXCore::Instance().EndScene();
        gfx.RenderFrame(1.0, 0.033f);
    };
    drawFrame();
    EXPECT_GT(plat::headless::LiveDefaultResources(), 0u) << "the batch's and the line's buffers";

    testsupport::LogCapture logged;
    // A queued WM_SIZE to 640x480 is dispatched, and the next DXUTRender3DEnvironment then loses
    // and resets the device. Any default-pool resource still alive at the reset would be logged as
    // "still alive".
    plat::headless::InjectMessage(plat::WM_SIZE, 0, plat::MAKELPARAM(640, 480));
    plat::MSG msg;
    while (plat::PeekMessageW(&msg, nullptr, 0, 0, plat::PM_REMOVE))
        plat::DispatchMessageW(&msg);
    plat::DXUTRender3DEnvironment();
    const std::string err = logged.Text();
    EXPECT_EQ(err.find("still alive"), std::string::npos) << err;
    EXPECT_FALSE(gfx.IsDeviceLost());
    // The new size reaches the facade, the free GetScreenHeight function and viewport record 0
    // alike.
    EXPECT_EQ(gfx.GetScreenWidth(), 640u);
    EXPECT_EQ(dorvo::gfx::GetScreenHeight(), 480u);
    EXPECT_EQ(CGFXCore::Instance().GetViewportRecord(0).viewport.Width, 640u);

    plat::headless::ClearCallLog();
    plat::headless::SetCallLogging(true);
    drawFrame();
    plat::headless::SetCallLogging(false);
    // Exactly two draws, the text's and the line's, prove that both drew again after the reset.
    EXPECT_EQ(gfxtest::CallsOf(CallKind::Draw).size(), 2u) << "the text and the line drew again";
    EXPECT_EQ(gfxtest::CallsOf(CallKind::Line).size(), 1u);
}

TEST_F(CDorvoGfxTest, WhileTheDeviceIsLostAFrameDrawsNothingButStillEmptiesItsLists)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    std::vector<std::string> log;
    gfxtest::LogUnit unit("unit", 1, &log);
    gfx.SetScreenUnits({&unit});
    // The device is marked lost after the unit was queued, so the frame has a list to empty but
    // must not draw it.
    gfx.OnLostDevice();
    const Steps steps = Frame();
    // Not a single device call is made while the device is lost.
    EXPECT_TRUE(plat::headless::CallLog().empty());
    EXPECT_EQ(Count(steps, "begin frame"), 0u);
    // The frame skips "begin frame" but still runs "end frame", which empties the per-frame lists.
    EXPECT_EQ(steps.back(), "end frame");
    gfx.OnResetDevice();
    Frame();
    // The unit was queued only before the lost frame. Had its list survived, the frame after the
    // reset would have rendered it.
    EXPECT_TRUE(gfxtest::Only(log, ":render").empty()) << "the lost frame's list was emptied";
}

// With the default flags: one pass of viewport 0 with the scene graphs, particles and the
// sprites; no post-processing; one sprite batch; the scene begun, cleared to opaque black and
// ended once.
TEST_F(CDorvoGfxTest, DefaultFlagsRunOnePassWithoutPostProcessingAndOneSpriteBatch)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    const Steps steps = Frame();
    // The order is fixed: the 2D sort and the water and terrain graphs come before the scene
    // begins, then viewport 0 runs its water test and graphs, and particles and sprites come last.
    EXPECT_EQ(steps,
              (Steps{"prepare frame", "sort 2D units", "water and terrain graphs", "begin frame",
                     "viewport 0", "water test", "scene", "terrain graph", "opaque graph", "water graph",
                     "transparent graph", "particles", "sprites", "end scene", "end frame"}));
    // Exactly one BeginScene, EndScene and sprite Begin/End pair per frame.
    EXPECT_EQ(gfxtest::CallsOf(CallKind::BeginScene).size(), 1u);
    EXPECT_EQ(gfxtest::CallsOf(CallKind::EndScene).size(), 1u);
    EXPECT_EQ(gfxtest::CallsOf(CallKind::SpriteBegin).size(), 1u);
    EXPECT_EQ(gfxtest::CallsOf(CallKind::SpriteEnd).size(), 1u);
    const auto clears = gfxtest::CallsOf(CallKind::Clear);
    ASSERT_EQ(clears.size(), 1u);
    EXPECT_EQ(clears[0].color, 0xFF000000u) << "opaque black, whatever the fog";
    EXPECT_EQ(gfx.GetViewportIndex(), 0u);
}

TEST_F(CDorvoGfxTest, EachFlagSwitchesItsStepsOfThePass)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    struct Case
    {
        std::uint32_t flags;
        Steps pass; // the steps from "viewport 0" to the end of its 2D layer
    };
    // RF_VIEWPORT0 alone gives just the viewport and scene steps; each further flag inserts its
    // own steps at a fixed place in the pass.
    const std::uint32_t base = CDorvoGfx::RF_VIEWPORT0;
    const Case cases[] = {
        {base, {"viewport 0", "scene"}},
        {base | CDorvoGfx::RF_POST_PROCESSING | CDorvoGfx::RF_SPRITES,
         {"viewport 0", "scene targets", "scene", "post-processing", "sprites"}},
        {base | CDorvoGfx::RF_MODELS | CDorvoGfx::RF_LINES,
         {"viewport 0", "scene", "opaque graph", "transparent graph", "lines"}},
        {base | CDorvoGfx::RF_TERRAIN | CDorvoGfx::RF_PARTICLES,
         {"viewport 0", "scene", "terrain graph", "particles"}},
        {base | CDorvoGfx::RF_WATER, {"viewport 0", "water test", "scene", "water graph"}},
        {CDorvoGfx::RF_SPRITES | CDorvoGfx::RF_MODELS, {}}, // no viewport at all
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << std::hex << c.flags);
        gfx.SetRenderFlags(c.flags);
        Steps steps = Frame();
        // The pass is the steps between "begin frame" and "end scene". With no viewport flag this
        // range is empty.
        auto first = std::find(steps.begin(), steps.end(), "begin frame") + 1;
        auto last = std::find(steps.begin(), steps.end(), "end scene");
        EXPECT_EQ(Steps(first, last), c.pass);
        // Rendering a frame leaves the flags exactly as they were set.
        EXPECT_EQ(gfx.GetRenderFlags(), c.flags);
    }
}

// Secondary viewports: each made current before its clear (which stays inside it), run without
// post-processing or sprites, the second-viewport flag only for record 1; both flags are as they
// were afterwards. A record without a usable rectangle is skipped rather than clearing the main
// picture.
TEST_F(CDorvoGfxTest, SecondaryViewportsClearOnlyThemselvesAndGiveTheFlagsBack)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    CGFXCore& core = CGFXCore::Instance();
    // Records 1 and 2 take the top-right and bottom-left 200x150 corners of the 800x600 back
    // buffer.
    core.GetViewportRecord(1).viewport = plat::D3DVIEWPORT9{600, 0, 200, 150, 0.0f, 1.0f};
    core.GetViewportRecord(2).viewport = plat::D3DVIEWPORT9{0, 450, 200, 150, 0.0f, 1.0f};
    // Record 3 keeps its empty rectangle.
    const std::uint32_t flags = CDorvoGfx::kDefaultRenderFlags | CDorvoGfx::RF_POST_PROCESSING |
                                CDorvoGfx::RF_VIEWPORT1 | CDorvoGfx::RF_VIEWPORT2 | CDorvoGfx::RF_VIEWPORT3;
    gfx.SetRenderFlags(flags);

    const Steps steps = Frame();
    // The facade raises and lowers the second-viewport state itself, but the render flags must
    // come back unchanged.
    EXPECT_EQ(gfx.GetRenderFlags(), flags);
    EXPECT_EQ(Count(steps, "viewport 0"), 1u);
    EXPECT_EQ(Count(steps, "viewport 1"), 1u);
    EXPECT_EQ(Count(steps, "viewport 2"), 1u);
    EXPECT_EQ(Count(steps, "viewport 3"), 0u);
    // Record 3's empty rectangle yields a "viewport skipped" step instead of a pass, so the main
    // picture is not cleared.
    EXPECT_EQ(Count(steps, "viewport skipped"), 1u);
    EXPECT_EQ(Count(steps, "post-processing"), 1u) << "only the main pass";
    EXPECT_EQ(Count(steps, "sprites"), 1u) << "only the main pass";
    EXPECT_EQ(gfxtest::CallsOf(CallKind::SpriteBegin).size(), 1u);

    // On the back buffer (the main pass's post-processing clears its own targets).
    plat::IDirect3DSurface9* backBuffer = nullptr;
    ASSERT_TRUE(plat::SUCCEEDED(core.GetBackBuffer(0, 0, &backBuffer)));
    // Clears are matched by the back buffer's creation number, which leaves out the clears that
    // post-processing makes on its own targets.
    const unsigned backBufferNumber = plat::devicedebug::CreationNumber(backBuffer);
    backBuffer->Release();
    std::vector<plat::devicedebug::LoggedCall> clears;
    for (const plat::devicedebug::LoggedCall& call : gfxtest::CallsOf(CallKind::Clear))
        if (call.target == backBufferNumber)
            clears.push_back(call);
    ASSERT_EQ(clears.size(), 3u) << "the frame's and one for each usable secondary viewport";
    // A viewport's clear rectangle runs from x,y to x+width,y+height: 600,0,200,150 gives
    // 600,0,800,150, and 0,450,200,150 gives 0,450,200,600.
    const plat::RECT expected[] = {{600, 0, 800, 150}, {0, 450, 200, 600}};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i + 1);
        // clears[0] is the frame's full clear, so the viewport clears start at index 1.
        EXPECT_EQ(clears[i + 1].rect.left, expected[i].left);
        EXPECT_EQ(clears[i + 1].rect.top, expected[i].top);
        EXPECT_EQ(clears[i + 1].rect.right, expected[i].right);
        EXPECT_EQ(clears[i + 1].rect.bottom, expected[i].bottom);
        EXPECT_EQ(clears[i + 1].color, 0xFF000000u);
        EXPECT_EQ(clears[i + 1].flags,
                  static_cast<plat::DWORD>(plat::D3DCLEAR_TARGET | plat::D3DCLEAR_ZBUFFER));
    }
    // After the pass, the second-viewport flag is off, record 0 is current and the device's
    // viewport spans the full 800 width again.
    EXPECT_FALSE(core.IsSecondViewport());
    EXPECT_EQ(gfx.GetViewportIndex(), 0u) << "record 0 is current again";
    plat::D3DVIEWPORT9 viewport{};
    plat::DXUTGetD3D9Device()->GetViewport(&viewport);
    EXPECT_EQ(viewport.Width, 800u);
}

// The game's units and those of two components in one list: ascending depth, and at equal
// depth the game's first, then the components by owner id, each in its collected order.
TEST_F(CDorvoGfxTest, TheGameAndTheComponentsUnitsDrawInDepthOrderTiesInCollectedOrder)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    // Loads the Screen2D template, whose objects each carry a Gfx2DComp that registers itself with
    // the facade.
    gfxtest::Load2DTemplate();
    Gob* first = GobManager::Instance().CreateGob("Screen2D");
    Gob* second = GobManager::Instance().CreateGob("Screen2D");
    ASSERT_TRUE(first && second);
    auto* a = static_cast<dorvo::gfx::Gfx2DComp*>(first->GetComponent(dorvo::gfx::Gfx2DComp::StaticTypeID()));
    auto* b =
        static_cast<dorvo::gfx::Gfx2DComp*>(second->GetComponent(dorvo::gfx::Gfx2DComp::StaticTypeID()));
    ASSERT_TRUE(a && b);
    EXPECT_EQ(gfx.Get2DComps().size(), 2u);

    std::vector<std::string> log;
    // Made in an order that is neither the drawing nor the name order.
    gfxtest::LogUnit b1("b1", 3, &log), a1("a1", 5, &log), g1("g1", 3, &log), g2("g2", 1, &log);
    auto* a2 = new gfxtest::LogUnit("a2", 3, &log); // a1's child, collected after it
    auto* a0 = new gfxtest::LogUnit("a0", 3, &log); // also a1's child, before a2 by name
    ASSERT_TRUE(b->AddUnit("b1", &b1, ""));
    ASSERT_TRUE(a->AddUnit("a1", &a1, ""));
    // a2 and a0 name a1 as their parent, so they are collected with a1 even though their depth
    // differs from a1's.
    ASSERT_TRUE(a->AddUnit("a2", a2, "a1"));
    ASSERT_TRUE(a->AddUnit("a0", a0, "a1"));

    gfx.SetScreenUnits({&g1, &g2});
    Frame();
    // Render order is ascending depth, g2 (1), then the depth-3 tie in collected order, then a1
    // (5).
    EXPECT_EQ(gfxtest::Only(log, ":render"), (std::vector<std::string>{"g2", "g1", "a0", "a2", "b1", "a1"}));

    log.clear();
    Frame();
    // The game's units were set for the previous frame only, while the components' units stay
    // until removed.
    EXPECT_EQ(gfxtest::Only(log, ":render"), (std::vector<std::string>{"a0", "a2", "b1", "a1"}))
        << "the game's list is for one frame";

    // The components leave the facade with their objects.
    a->RemoveUnit("a1");
    b->RemoveUnit("b1");
    // Destroying the objects takes their components out of the facade's map, so no unit renders in
    // the next frame.
    GobManager::Instance().DestroyAllGobs();
    EXPECT_TRUE(gfx.Get2DComps().empty());
    log.clear();
    Frame();
    EXPECT_TRUE(log.empty());
}

TEST_F(CDorvoGfxTest, UnregisterTakesOutOnlyTheComponentItNames)
{
    dorvo::gfx::Gfx2DComp a, b;
    gfx.Register2DComp(&a, 40);
    // Unregistering b under a's id leaves a in place: an entry goes only when both the id and the
    // pointer match.
    gfx.Unregister2DComp(&b, 40);
    ASSERT_EQ(gfx.Get2DComps().count(40), 1u);
    EXPECT_EQ(gfx.Get2DComps().at(40), &a);
    gfx.Unregister2DComp(&a, 40);
    EXPECT_EQ(gfx.Get2DComps().count(40), 0u);
}

TEST_F(CDorvoGfxTest, TogglingWaterTwiceGivesItBackAndWithoutItNoWaterStepRuns)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    // The command flips only the water bit; a second flip restores the flags exactly.
    Run("togglewater");
    EXPECT_EQ(gfx.GetRenderFlags() & CDorvoGfx::RF_WATER, 0u);
    const Steps dry = Frame();
    EXPECT_EQ(Count(dry, "water test"), 0u);
    EXPECT_EQ(Count(dry, "water graph"), 0u);
    Run("togglewater");
    EXPECT_EQ(gfx.GetRenderFlags(), CDorvoGfx::kDefaultRenderFlags);
    EXPECT_EQ(Count(Frame(), "water test"), 1u);

    // The post-processing toggle works the same way, turning on a bit that is off by default.
    Run("togglepp");
    EXPECT_NE(gfx.GetRenderFlags() & CDorvoGfx::RF_POST_PROCESSING, 0u);
    Run("togglepp");
    EXPECT_EQ(gfx.GetRenderFlags(), CDorvoGfx::kDefaultRenderFlags);
}

TEST_F(CDorvoGfxTest, DeviceCommandsReachTheCoreAndThePostProcessingOnesAreAcceptedQuietly)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    common::ConsoleInterface& console = common::ConsoleInterface::Instance();
    Run("setwireframe true");
    EXPECT_TRUE(gfx.IsWireframe());
    Run("setwireframe false");
    // setwireframe false sets the core's fill mode to solid, and setsgo sets the core's visibility
    // optimisation.
    EXPECT_EQ(CGFXCore::Instance().GetFillMode(), plat::D3DFILL_SOLID);
    Run("setsgo false");
    EXPECT_FALSE(gfx.GetSceneGraphOptimization());
    Run("setsgo true");
    EXPECT_TRUE(CGFXCore::Instance().GetVisibilityOptimization());
    // The index the facade reports follows whichever viewport the core made current.
    CGFXCore::Instance().SetViewport(2);
    EXPECT_EQ(gfx.GetViewportIndex(), 2u);

    for (const char* line : {"getsgo", "getvpindex", "clearpp", "removelastpp", "qpp Bloom true"})
    {
        SCOPED_TRACE(line);
        console.ClearOutput();
        Run(line);
        ASSERT_FALSE(console.GetOutputLines().empty());
        // The command name is the line's first word: "qpp Bloom true" gives "qpp". For a one-word
        // line find returns npos, and substr then keeps the whole line.
        const std::string name = std::string(line).substr(0, std::string(line).find(' '));
        EXPECT_EQ(console.GetOutputLines().front(), ">Function: " + name + " called successfully.");
    }
    console.ClearOutput();
    // qpp given one argument where two are declared is refused by the console's prototype check.
    Run("qpp Bloom");
    EXPECT_EQ(console.GetOutputLines().front(),
              ">Function: qpp parameter list does not match function prototype.")
        << "only takescrshot may leave an argument out";
    // None of these commands changed the render flags.
    EXPECT_EQ(gfx.GetRenderFlags(), CDorvoGfx::kDefaultRenderFlags);
}

// A strip is drawn with view x projection of the core, in its colour, only while lines are on,
// and lives for one frame either way.
TEST_F(CDorvoGfxTest, LineStripsDrawWithViewTimesProjectionOnlyWhileLinesAreOn)
{
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    CGFXCore& core = CGFXCore::Instance();
    dorvo::gfx::SViewportRecord& record = core.GetViewportRecord(0);
    // A camera at (0, 2, -10) looking at the origin, with a 0.8 rad field of view, a 4:3 aspect
    // ratio and depth 1..100. The line draw must receive exactly this record's matrices.
    record.view =
        math::Matrix4::LookAtLH(math::Vector3(0, 2, -10), math::Vector3(0, 0, 0), math::Vector3(0, 1, 0));
    record.projection = math::Matrix4::PerspectiveFovLH(0.8f, 4.0f / 3.0f, 1.0f, 100.0f);
    const std::vector<plat::D3DXVECTOR3> strip{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}};

    // The colour's channels lie outside 0..1. The expected packed value below is 0xFFFF0080: alpha
    // and red FF, green 00, blue 80.
    gfx.AddLineStrip(strip, plat::D3DXCOLOR(1.5f, -0.2f, 0.5f, 1.0f));
    Frame();
    // Lines are off by default, so the strip is dropped with the frame it was added in.
    EXPECT_TRUE(gfxtest::CallsOf(CallKind::Line).empty()) << "lines are off by default";

    gfx.SetRenderFlags(CDorvoGfx::kDefaultRenderFlags | CDorvoGfx::RF_LINES);
    Frame();
    // The strip added before the earlier frame does not wait for lines to come on.
    EXPECT_TRUE(gfxtest::CallsOf(CallKind::Line).empty()) << "the strip was for the frame it was added in";

    gfx.AddLineStrip(strip, plat::D3DXCOLOR(1.5f, -0.2f, 0.5f, 1.0f));
    // A strip of one point joins nothing, so it makes no draw call.
    gfx.AddLineStrip({{0, 0, 0}}, plat::D3DXCOLOR(1, 1, 1, 1)); // one point joins nothing
    Frame();
    const auto lines = gfxtest::CallsOf(CallKind::Line);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].color, 0xFFFF0080u);
    EXPECT_EQ(lines[0].points.size(), 3u);
    // The expected matrix is record 0's projection times view, converted to the D3DX layout, and
    // it is compared element by element.
    const plat::D3DXMATRIX expected = dorvo::gfx::ToD3DXMatrix(record.projection * record.view);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_FLOAT_EQ(lines[0].matrix.m[r][c], expected.m[r][c]) << r << ", " << c;

    // With no strip added this frame, nothing is drawn even though lines are still on.
    Frame();
    EXPECT_TRUE(gfxtest::CallsOf(CallKind::Line).empty());
}

TEST_F(CDorvoGfxTest, UpdateRunsTheLightUpdatersWithTheFrameTimes)
{
    struct Dimmer : dorvo::gfx::ILightUpdater
    {
        void Update(plat::D3DLIGHT9& light, double time, float dt) override
        {
            light.Range = static_cast<float>(time) + dt;
        }
    };
    gfx.Update(1.0, 0.5f); // before Init: no lights manager to update, none made
    EXPECT_FALSE(common::Singleton<dorvo::gfx::CLightsManager>::Exists());
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    dorvo::gfx::CLightsManager::Instance().AddUpdater(std::make_unique<Dimmer>());
    // Range = time + dt, so 3.0 + 0.25 = 3.25 shows the facade passed both frame times to the
    // updaters.
    gfx.Update(3.0, 0.25f);
    EXPECT_FLOAT_EQ(dorvo::gfx::CLightsManager::Instance().GetLight().Range, 3.25f);
}

// A name as the refusal shows it: past 24 bytes its first 12 and last 9 around "...".
std::string Shown(const std::string& name)
{
    // A name longer than 24 bytes keeps its first 12 and last 9 bytes around "...", 24 characters
    // in all: a 30-byte name keeps bytes 0-11 and 21-29.
    return name.size() > 24 ? name.substr(0, 12) + "..." + name.substr(name.size() - 9) : name;
}

std::vector<std::string> s_consoleLines;
void RecordConsoleLine(const std::string& line, common::Function_Flags flags)
{
    // Only display lines are kept, so the checks count just what the console shows and not the
    // executed command line.
    if (flags == common::FF_Display)
        s_consoleLines.push_back(line);
}

// A typed name that would write outside the run folder, over the game's data (in its folders, or
// named as the files it keeps beside its pictures are) or into something that is no regular file
// is refused on the spot with one "ERROR:" line, nothing is written and the frames go on; a plain
// name still takes the picture.
TEST_F(CDorvoGfxTest, ScreenshotNamesThatLeaveTheRunFolderOrHitDataAreRefusedWithOneLine)
{
    namespace fs = std::filesystem;
    testsupport::TempWorkDir dir;
    // Data folders and files the screenshots must never touch, checked after the refusals.
    fs::create_directories("files/xmlfiles");
    fs::create_directories("textures/hud");
    fs::create_directories("shots/folder.png");
    const auto write = [](const std::string& name, const std::string& text) { std::ofstream(name) << text; };
    write("files/xmlfiles/QUORBSettings.xml", "settings");
    write("textures/hud/AccIcon.png", "art");
    write("InitGame.lua", "script");
    // A FIFO named like a picture: opening it for writing could block, so it must be refused
    // because of its kind and not opened.
    ASSERT_EQ(::mkfifo("pipe.png", 0600), 0);
    // A path beside the run folder, outside it.
    const std::string outside = dir.Path() + "-outside.png";
    const std::string unique = fs::path(dir.Path()).filename().string(); // no other run's file counts
    const std::string escape = "../" + unique + "-escape.png";
    // A link inside the run folder that points outside; link.png must be refused as a link and not
    // followed.
    fs::create_symlink(outside, "link.png");
    // A folder link to the system temporary folder, so "away/..." leaves the run folder through
    // the link.
    fs::create_symlink(fs::temp_directory_path(), "away");
    SEngineConfigInfo config;
    // The texture folder counts as game data, so names inside it are refused, in any letter case
    // and with backslashes as well.
    config.texturePath = "textures/";
    ASSERT_TRUE(gfx.Init(config));
    plat::DXUTSetCallbackFrameRender(&RenderThroughGraphics);
    // The hook collects displayed console lines, and the previous hook is put back after the
    // refusals.
    const auto previousHook = common::ConsoleInterface::SetLineHook(&RecordConsoleLine);

    // Every refused name gets one ERROR line with its reason; the name is cut by Shown when it is
    // longer than 24 bytes.
    const struct
    {
        std::string name;
        std::string why;
    } refused[] = {
        {"textures/hud/AccIcon.png", "the folder holds the game's data"},
        {"TEXTURES\\hud\\new.png", "the folder holds the game's data"},
        {escape, "the name leaves the run folder"},
        {outside, "the name leaves the run folder"},
        {"away/" + unique + ".png", "the name leaves the run folder"},
        {"pipe.png", "it is a FIFO, not a regular file"},
        {"link.png", "it is a symbolic link, not a regular file"},
        {"shots/folder.png", "it is a folder, not a regular file"},
        {"InitGame.lua", "a picture must not be an .xml, .lua, .xsl or .lock file"},
        {"files/xmlfiles/QUORBSettings.xml", "a picture must not be an .xml, .lua, .xsl or .lock file"},
        {"Log.XML", "a picture must not be an .xml, .lua, .xsl or .lock file"},
        {"LogXSLT.xsl", "a picture must not be an .xml, .lua, .xsl or .lock file"},
        {"QUORB.lock", "a picture must not be an .xml, .lua, .xsl or .lock file"},
    };
    for (const auto& entry : refused)
    {
        SCOPED_TRACE(entry.name);
        s_consoleLines.clear();
        const std::size_t refusals = common::ConsoleInterface::GetRefusalCount();
        // A frame is rendered after each command, so any write queued by the name would happen
        // now; the refusal is counted once, when the name is typed.
        Run("takescrshot " + entry.name);
        plat::DXUTRender3DEnvironment();
        EXPECT_EQ(common::ConsoleInterface::GetRefusalCount(), refusals + 1);
        const std::string expected =
            "ERROR: Cannot save a screenshot as " + Shown(entry.name) + ": " + entry.why;
        EXPECT_EQ(std::count(s_consoleLines.begin(), s_consoleLines.end(), expected), 1)
            << ::testing::PrintToString(s_consoleLines);
    }
    common::ConsoleInterface::SetLineHook(previousHook);
    // The data files still hold their contents and nothing appeared outside the run folder, so no
    // refused name was written.
    EXPECT_EQ(ReadText("files/xmlfiles/QUORBSettings.xml"), "settings");
    EXPECT_EQ(ReadText("textures/hud/AccIcon.png"), "art");
    EXPECT_EQ(ReadText("InitGame.lua"), "script");
    EXPECT_FALSE(fs::exists(escape));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / (unique + ".png")));
    EXPECT_TRUE(fs::is_fifo("pipe.png"));

    // All three are queued and written by the one frame after them.
    Run("takescrshot plain.png");
    Run("takescrshot shots/Plain.PNG");
    Run("takescrshot bare");
    plat::DXUTRender3DEnvironment();
    EXPECT_EQ(testsupport::LoadPng("plain.png").width, 800);
    EXPECT_EQ(testsupport::LoadPng("bare").width, 800) << "a name without an ending is a PNG";
    EXPECT_EQ(testsupport::LoadPng("shots/Plain.PNG").width, 800);
    // No refused name became a picture by adding ".png", and the refused lock file was never
    // created.
    EXPECT_FALSE(fs::exists("InitGame.lua.png"));
    EXPECT_FALSE(fs::exists("files/xmlfiles/QUORBSettings.xml.png"));
    EXPECT_FALSE(fs::exists("QUORB.lock"));
    // Writing through temporary files leaves none behind.
    EXPECT_EQ(std::count_if(fs::directory_iterator("."), fs::directory_iterator(),
                            [](const fs::directory_entry& e)
                            { return e.path().filename().string().find(".tmp") != std::string::npos; }),
              0);
}

// A typed name is written under exactly that name, in the format its ending asks for, in any
// case; a name with another ending, or none, is a PNG. A name with no file in it, nothing before its
// ending, a file name the file system could not take or a folder that is not there is refused on
// the spot with one "ERROR:" line and writes nothing; a shot that cannot be written when its
// frame comes says so on the console too.
TEST_F(CDorvoGfxTest, ScreenshotsTakeTheFormatTheirNameAsksAndNamesThatCannotBeWrittenAreRefused)
{
    namespace fs = std::filesystem;
    testsupport::TempWorkDir dir;
    fs::create_directories("files");
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    plat::DXUTSetCallbackFrameRender(&RenderThroughGraphics);
    const auto previousHook = common::ConsoleInterface::SetLineHook(&RecordConsoleLine);
    // Sorted list of every path under the run folder, used to show that refused names write
    // nothing.
    const auto files = []
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator("."))
            names.push_back(entry.path().string());
        std::sort(names.begin(), names.end());
        return names;
    };

    // 239 'y' plus ".png" makes 243 bytes, the longest accepted name.
    const std::string longest = std::string(239, 'y') + ".png"; // 243 bytes
    // Endings decide the format in any letter case: jpg, jpeg, bmp and png. Any other ending, or
    // none, gives a PNG under the exact name that was typed.
    const struct
    {
        std::string typed;
        std::string file;
        std::string signature;
    } written[] = {
        {"a.jpg", "a.jpg", "\xFF\xD8\xFF"},
        {"b.JPEG", "b.JPEG", "\xFF\xD8\xFF"},
        {"c.bmp", "c.bmp", "BM"},
        {"files/d.Png", "files/d.Png", "\x89PNG"},
        {"e", "e", "\x89PNG"},
        {"shot", "shot", "\x89PNG"},
        {longest, longest, "\x89PNG"},
        {"level1.final", "level1.final", "\x89PNG"},
        {"v1.2", "v1.2", "\x89PNG"},
        {"files/shot.tga", "files/shot.tga", "\x89PNG"},
        {"a.gif", "a.gif", "\x89PNG"},
        {"dot.", "dot.", "\x89PNG"},
    };
    // All shots are queued first, and then one frame writes every one of them.
    for (const auto& entry : written)
        Run("takescrshot " + entry.typed);
    plat::DXUTRender3DEnvironment();
    for (const auto& entry : written)
    {
        SCOPED_TRACE(entry.file.substr(0, 20));
        const std::string bytes = ReadText(entry.file);
        // Each file's first bytes must match the signature of the format its ending asks for.
        EXPECT_EQ(bytes.compare(0, entry.signature.size(), entry.signature), 0);
        const testsupport::PngPicture picture = testsupport::LoadPng(entry.file);
        EXPECT_EQ(picture.width, 800);
        EXPECT_EQ(picture.height, 600);
        // The typed name is used as it is, with no ".png" added.
        EXPECT_FALSE(fs::exists(entry.file + ".png"));
    }

    const std::vector<std::string> before = files();
    const std::string overlong = std::string(296, 'z') + ".png"; // 300 bytes
    // Every name here is refused when typed; names over 24 bytes appear in the shown form.
    const struct
    {
        std::string typed;
        std::string shown;
        std::string why;
    } refused[] = {
        {"files/", "files/", "the name is a folder"},
        {"\"\"", "\"\"", "the name has nothing before its ending"},
        {".png", ".png", "the name has nothing before its ending"},
        {"files/.JPG", "files/.JPG", "the name has nothing before its ending"},
        {".tga", ".tga", "the name has nothing before its ending"},
        {"files/..", "files/..", "the name is a folder"},
        {std::string(240, 'x') + ".tga", "xxxxxxxxxxxx...xxxxx.tga",
         "the file name is longer than 243 bytes"},
        {overlong, "zzzzzzzzzzzz...zzzzz.png", "the file name is longer than 243 bytes"},
        {"missing/a.png", "missing/a.png", "its folder does not exist"},
    };
    for (const auto& entry : refused)
    {
        SCOPED_TRACE(entry.shown);
        s_consoleLines.clear();
        const std::size_t refusals = common::ConsoleInterface::GetRefusalCount();
        Run("takescrshot " + entry.typed);
        plat::DXUTRender3DEnvironment();
        EXPECT_EQ(common::ConsoleInterface::GetRefusalCount(), refusals + 1);
        const std::string expected = "ERROR: Cannot save a screenshot as " + entry.shown + ": " + entry.why;
        EXPECT_EQ(std::count(s_consoleLines.begin(), s_consoleLines.end(), expected), 1)
            << ::testing::PrintToString(s_consoleLines);
    }
    // The tree is unchanged, so no refused name created a file or folder.
    EXPECT_EQ(files(), before) << "a refused name writes nothing";

    // Accepted, then its folder goes before the frame: the failure is said where the name was typed.
    fs::create_directories("gone");
    s_consoleLines.clear();
    testsupport::LogCapture logged;
    Run("takescrshot gone/shot.png");
    // The folder is removed between the accepted request and the frame, so the failure only
    // appears when writing. It is still reported on the console, with the typed name.
    fs::remove("gone");
    plat::DXUTRender3DEnvironment();
    EXPECT_EQ(std::count(s_consoleLines.begin(), s_consoleLines.end(),
                         "ERROR: Cannot save a screenshot as gone/shot.png: the file could not be written"),
              1)
        << ::testing::PrintToString(s_consoleLines);
    EXPECT_FALSE(fs::exists("gone"));
    common::ConsoleInterface::SetLineHook(previousHook);
}

// Numbered shots count from 0 in an empty folder, a named one leaves the count alone, a file
// already there is never written over; a bare "takescrshot" numbers its file; every shot is
// the finished frame at the back buffer's size.
TEST_F(CDorvoGfxTest, ScreenshotsAreNumberedFromZeroNamedOnesKeepTheCountAndNothingIsOverwritten)
{
    testsupport::TempWorkDir dir;
    ASSERT_TRUE(gfx.Init(SEngineConfigInfo()));
    plat::DXUTSetCallbackFrameRender(&RenderThroughGraphics);

    // An empty name asks for a numbered shot, which waits for the next rendered frame.
    gfx.TakeScreenShot("");
    EXPECT_TRUE(plat::ListFiles("*.png").empty()) << "nothing before a frame";
    plat::DXUTRender3DEnvironment();
    EXPECT_EQ(plat::ListFiles("*.png"), (std::vector<std::string>{"DorvoScrshot_0.png"}));

    gfx.TakeScreenShot("named.png");
    plat::DXUTRender3DEnvironment();
    // The named shot left the count alone, so this one becomes _1.
    gfx.TakeScreenShot("");
    plat::DXUTRender3DEnvironment();
    std::vector<std::string> files = plat::ListFiles("*.png");
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"DorvoScrshot_0.png", "DorvoScrshot_1.png", "named.png"}));

    // An earlier run's shot in the way: skipped, left as it was.
    {
        // _2 already exists, so the next numbered shot skips to _3 and leaves _2's contents as
        // they were.
        std::ofstream earlier("DorvoScrshot_2.png", std::ios::binary);
        earlier << "an earlier run's shot";
    }
    // A bare command with no argument also asks for a numbered shot.
    Run("takescrshot");
    plat::DXUTRender3DEnvironment();
    EXPECT_TRUE(plat::FileExists("DorvoScrshot_3.png"));
    EXPECT_EQ(ReadText("DorvoScrshot_2.png"), "an earlier run's shot");
    Run("takescrshot shot.png");
    plat::DXUTRender3DEnvironment();
    EXPECT_TRUE(plat::FileExists("shot.png"));
    // A further frame without a request writes nothing: _0, _1, named, _2, _3 and shot make six
    // files.
    plat::DXUTRender3DEnvironment();
    EXPECT_EQ(plat::ListFiles("*.png").size(), 6u) << "one request, one file";

    for (const char* name : {"DorvoScrshot_0.png", "named.png", "DorvoScrshot_3.png", "shot.png"})
    {
        SCOPED_TRACE(name);
        const testsupport::PngPicture png = testsupport::LoadPng(name);
        ASSERT_EQ(png.width, 800);
        ASSERT_EQ(png.height, 600);
        // The first and middle bytes are black because the frame was cleared to opaque black, so
        // the shot shows the finished frame.
        EXPECT_EQ(png.rgb[0], 0);
        EXPECT_EQ(png.rgb[png.rgb.size() / 2], 0) << "the frame cleared to black";
    }
}
