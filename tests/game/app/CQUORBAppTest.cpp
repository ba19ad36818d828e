// The whole program on the headless backends and the test clock: the real application, game,
// graphics, sound, input and physics, with the committed engine configuration.
#include "game/app/CQUORBApp.h"

#include "LogCapture.h"
#include "TestSupport.h"
#include "engine/EventType.h"
#include "engine/IEventManager.h"
#include "engine/RunApplication.h"
#include "engine/gfx/core/CFXManager.h"
#include "engine/gfx/frame/CDorvoGfx.h"
#include "engine/input/InputSystem.h"
#include "engine/phy/DynamicsEngine.h"
#include "game/app/CEngineLoader.h"
#include "game/app/CQUORB.h"
#include "game/app/GameStates.h"
#include "game/app/WinMain.h"
#include "platform/files.h"
#include "platform/frame_driver.h"
#include "platform/headless.h"
#include "platform/input_feed.h"
#include "platform/run_folder_lock.h"
#include "platform/sound_events.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>

#include <stb_image.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
std::string ConfigPath()
{
    return testsupport::RepoPath("data/files/xmlfiles/dorvo_engine_config.xml");
}

// What a folder holds, by name, sorted.
std::vector<std::string> FolderNames(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The real game, pressing F1 and closing the window at given frames.
struct Script
{
    // Update numbers that trigger each action; updates is already 1 at the first comparison, so 0
    // means never.
    int f1AtUpdate = 0;
    int closeAtUpdate = 0;
    int updates = 0;
    std::wstring titleSeen;
};
// The running test's script, set in SetUp and cleared in TearDown; ScriptedGame::Update
// dereferences it without a check.
Script* g_script = nullptr;

class ScriptedGame : public QUORB::CQUORB
{
public:
    void Update(double time, float elapsed) override
    {
        // The real update runs first. Posting to the window makes the key and the close reach the
        // program through its own message loop, as a player's input would.
        QUORB::CQUORB::Update(time, elapsed);
        Script& s = *g_script;
        ++s.updates;
        s.titleSeen = plat::headless::WindowTitle();
        if (s.updates == s.f1AtUpdate)
            plat::PostMessageW(plat::DXUTGetHWND(), plat::WM_KEYDOWN, plat::VK_F1, 0);
        if (s.updates == s.closeAtUpdate)
            plat::PostMessageW(plat::DXUTGetHWND(), plat::WM_CLOSE, 0, 0);
    }
};

class ScriptedApp : public QUORB::CQUORBApp
{
public:
    // The application builds its game through this, so the real program runs with the scripted
    // update.
    dorvo::CDorvoGame* CreateGame() override { return new ScriptedGame(); }
};

class Counter : public dorvo::IEventListener
{
public:
    // Counts every event it receives and reports each one as handled.
    bool HandleEvent(const dorvo::IEventDataPtr&) override { return ++count > 0; }
    int count = 0;
};

class Ping : public dorvo::IEventData
{
public:
    const dorvo::EventType& GetEventType() const override { return m_type; }

private:
    // Must be the same type name Counter is registered for in the test.
    dorvo::EventType m_type{"Ping"};
};

class CQUORBAppTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts with fresh headless and input backends and the test clock at 1.0 s;
        // TearDown turns the auto-advance back off.
        plat::headless::Reset();
        plat::inputfeed::Reset();
        plat::testclock::Set(1.0);
        plat::testclock::SetAutoAdvance(0.0001);
        g_script = &script;
    }
    void TearDown() override
    {
        plat::testclock::SetAutoAdvance(0.0);
        plat::soundtest::ClearFailures();
        plat::headless::Reset();
        g_script = nullptr;
    }

    Script script;
};
} // namespace

TEST_F(CQUORBAppTest, TheProgramOpensTheConfiguredWindowAndF1SavesOneScreenshot)
{
    testsupport::TempWorkDir dir;
    // F1 at the third update and close at the sixth, so the run ends after exactly six updates and
    // leaves one screenshot.
    script.f1AtUpdate = 3;
    script.closeAtUpdate = 6;
    QUORB::CEngineLoader loader;
    EXPECT_EQ(dorvo::RunApplication(std::make_unique<ScriptedApp>(), loader, ConfigPath()), 0);

    EXPECT_EQ(script.updates, 6);
    EXPECT_EQ(script.titleSeen, L"Dorvo Engine QUORB");
    // A path four levels up shows that the paths in the committed configuration are relative to
    // the run folder.
    EXPECT_EQ(dorvo::gfx::CDorvoGfx::Instance().GetTexturePath(), "../../../../data/textures/")
        << "the committed configuration was read";
    const std::vector<std::string> shots = plat::ListFiles("DorvoScrshot_*.png");
    ASSERT_EQ(shots.size(), 1u);
    int width = 0, height = 0, channels = 0;
    ASSERT_TRUE(stbi_info(shots[0].c_str(), &width, &height, &channels)) << shots[0];
    EXPECT_EQ(width, 800);
    EXPECT_EQ(height, 600);
    // After RunApplication returns, no application is left and no sound event system is live.
    EXPECT_EQ(g_pApp, nullptr);
    EXPECT_EQ(plat::soundtest::LiveEventSystems(), 0);
}

TEST_F(CQUORBAppTest, TheGameFrameRunsInputEventsStatesAndHoldsPhysics)
{
    // Built by hand rather than through RunApplication, so each DXUTRender3DEnvironment call is
    // one frame the test steps and checks.
    g_pApp = new QUORB::CQUORBApp();
    QUORB::CEngineLoader loader;
    ASSERT_TRUE(g_pApp->Init(loader, ConfigPath()));
    auto* game = static_cast<QUORB::CQUORB*>(g_pApp->GetGame());
    EXPECT_TRUE(dorvo::phy::DynamicsEngine::Instance().paused) << "nothing moves before play";
    EXPECT_TRUE(dorvo::phy::DynamicsEngine::Instance().IsInitialised());
    EXPECT_EQ(game->GetStates().GetCurrentStateName(), QUORB::kInitStateName);

    auto counter = boost::make_shared<Counter>();
    ASSERT_TRUE(g_pEventManager->AddListener(counter, dorvo::EventType("Ping")));
    ASSERT_TRUE(g_pEventManager->ThreadSafeQueueEvent(boost::make_shared<Ping>()));
    // Queued before the first frame, so that frame has to drain it.
    plat::inputfeed::KeyChange(30, true, 5);

    plat::DXUTRender3DEnvironment();
    EXPECT_EQ(counter->count, 1) << "the frame ticks the event manager";
    dorvo::input::InputEvent left;
    EXPECT_FALSE(g_pApp->GetInput()->PopEvent(left)) << "the frame drains the input queue";
    // The states move Init to Load on the first frame and Load to Running on the second, then stay
    // in Running.
    EXPECT_EQ(game->GetStates().GetCurrentStateName(), QUORB::kLoadStateName);

    plat::DXUTRender3DEnvironment();
    EXPECT_EQ(game->GetStates().GetCurrentStateName(), QUORB::kRunningStateName);
    plat::DXUTRender3DEnvironment();
    EXPECT_EQ(game->GetStates().GetCurrentStateName(), QUORB::kRunningStateName);

    // Shutdown returns 0, and the global is cleared so the next test starts without an
    // application.
    EXPECT_EQ(g_pApp->Shutdown(), 0);
    delete g_pApp;
    g_pApp = nullptr;
}

TEST_F(CQUORBAppTest, TheGameStartsWithItsSceneEffectsAndTheSharedOnesLoadedWithoutAWord)
{
    g_pApp = new QUORB::CQUORBApp();
    QUORB::CEngineLoader loader;
    // The capture starts before Init, so any message about an effect file ends up in err.
    testsupport::LogCapture logged;
    const bool started = g_pApp->Init(loader, ConfigPath());
    const std::string err = logged.Text();
    ASSERT_TRUE(started) << err;

    const dorvo::gfx::CFXManager& fx = dorvo::gfx::CFXManager::Instance();
    EXPECT_NE(fx.GetSharedEffect(), nullptr) << "Dummy.fx";
    // The count matches the nine files named below, so no other effect is loaded.
    EXPECT_EQ(fx.GetEffectCount(), 9u);
    for (const char* file :
         {"TextureMapping.fx", "PickedEffect.fx", "Glow.fx", "AnimatedGlow.fx", "TextureMappingNoLight.fx",
          "Particle.fx", "Terrain.fx", "Membrane.fx", "Water2.fx"})
        EXPECT_NE(fx.GetEffect(file), nullptr) << file;
    EXPECT_EQ(err.find(".fx"), std::string::npos) << err;

    EXPECT_EQ(g_pApp->Shutdown(), 0);
    delete g_pApp;
    g_pApp = nullptr;
}

TEST_F(CQUORBAppTest, TheEntryRunsFromTheWorkingFolderFourLevelsDownAndQuits)
{
    // The test runs in build/<dir>/testrun/<target>, four levels below the repository, as the
    // game does.
    plat::PostQuitMessage(0);
    EXPECT_EQ(QUORB::WinMain(), 0);
    EXPECT_EQ(dorvo::gfx::CDorvoGfx::Instance().GetMeshPath(), "../../../../data/meshes/");
    EXPECT_EQ(g_pApp, nullptr);
    EXPECT_EQ(g_pEventManager, nullptr);
    EXPECT_FALSE(plat::headless::HasWindow());
}

TEST_F(CQUORBAppTest, AFailedDeviceEndsTheProgramWithTheMessageAndANonZeroCode)
{
    // Only the next device creation fails, so the following tests start normally.
    plat::headless::FailNextDeviceCreation();
    testsupport::LogCapture logged;
    const int code = QUORB::WinMain();
    const std::string err = logged.Text();
    EXPECT_NE(code, 0);
    // The message box's text, also in the log as one line.
    EXPECT_TRUE(
        logged.Contains("MessageBoxW: Error: Failed To Create D3D Device! Please Check Your System Specs "
                        "Against The Minimum Requirements."))
        << err;
    EXPECT_EQ(g_pApp, nullptr);
    EXPECT_EQ(plat::soundtest::LiveEventSystems(), 0) << "sound never started";
}

// A second copy started on a run folder that a first copy holds says so (in its window, and in
// the line on standard error) and ends with a non-zero code, having written nothing there: not
// even the log. So too where the folder cannot be locked (ENOLCK on a network file system) and the
// copies meet at the lock file in it.
TEST_F(CQUORBAppTest, ASecondCopyOnTheRunFolderSaysSoAndEndsWithoutWritingAnything)
{
    // 0 takes the normal lock; ENOLCK makes locking fail, and then the first copy leaves a lock
    // file in the folder, which is why the folder holds one name beforehand.
    for (const int folderError : {0, ENOLCK})
    {
        SCOPED_TRACE(folderError);
        testsupport::TempWorkDir dir;
        plat::RunFolderLock::WaitForOthers(false);
        // Both switches are reset right after WinMain, so the next iteration and later tests start
        // from the defaults.
        plat::RunFolderLock::FailLocks(folderError);
        // Holds the lock for the whole iteration, as a first program still running would.
        const plat::RunFolderLock firstCopy;
        ASSERT_FALSE(firstCopy.TakenByAnother());
        const std::vector<std::string> before = FolderNames(dir.Path());
        EXPECT_EQ(before.size(), folderError == 0 ? 0u : 1u);
        testsupport::LogCapture logged;
        const int code = QUORB::WinMain();
        plat::RunFolderLock::WaitForOthers(true);
        plat::RunFolderLock::FailLocks(0);
        EXPECT_EQ(code, 1);
        // The refusal is the only line logged, and it names the run folder.
        EXPECT_EQ(logged.Lines(),
                  std::vector<std::string>{"MessageBoxW: Error: QUORB is already running from the folder " +
                                           dir.Path() + ". Close it before starting the game again."});
        // The folder holds exactly what it held before, so the second copy wrote nothing, not even
        // a log.
        EXPECT_EQ(FolderNames(dir.Path()), before);
        EXPECT_EQ(g_pApp, nullptr);
        EXPECT_FALSE(plat::headless::HasWindow());
    }
}
