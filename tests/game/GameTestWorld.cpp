/*
 * Boots the whole game headless in a fresh folder of its own and drives it the way a player would.
 * Boot writes the start-up scripts and copies templates, rooms and supplied files there, moves the
 * working folder into it, resets process-wide singletons and the platform test backends, and then
 * starts the application. The destructor shuts the application down, restores the working folder
 * and deletes the world's folder. Input helpers feed events stamped with m_timeMs and then call
 * Frame, which moves the test clock by 1/30 s and m_timeMs by 33 ms before the frame driver runs.
 */
#include "GameTestWorld.h"

#include "TestSupport.h"
#include "common/ConsoleInterface.h"
#include "common/FunctionFlags.h"
#include "common/InputEvent.h"
#include "common/LuaUtil.h"
#include "common/Singleton.h"
#include "common/Utf8Text.h"
#include "common/math/Vector3.h"
#include "engine/CDorvoApp.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/gui/CCursor.h"
#include "game/app/CEngineLoader.h"
#include "game/app/CQUORB.h"
#include "game/app/CQUORBApp.h"
#include "game/camera/WorldToScreen.h"
#include "platform/frame_driver.h"
#include "platform/headless.h"
#include "platform/input_feed.h"
#include "platform/win32.h"
#include "statemachine/ACMsgTaker.h"
#include "statemachine/Database.h"
#include "statemachine/MsgClock.h"
#include "statemachine/MsgRouter.h"

#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <unistd.h>

namespace gametest
{
namespace
{
// The length of one frame on the test clock; Frame moves m_timeMs by a whole 33 ms instead, so
// input times drift slightly behind the clock (30 frames add 990 ms).
constexpr double kFrameSeconds = 1.0 / 30.0;

// `folder` made empty, or a folder of its own four levels below the repository:
// <build>/gameworld/<process>-<n>/.
std::string NewFolder(const std::string& named)
{
    // Counts default worlds in this process, so each default folder name differs: the second
    // default world of process 4242 gets <build>/gameworld/4242-2/.
    static std::atomic<int> s_serial{0};
    const std::filesystem::path folder =
        !named.empty() ? std::filesystem::path(named)
                       : std::filesystem::path(DORVO_BINARY_DIR) / "gameworld" /
                             (std::to_string(::getpid()) + "-" + std::to_string(++s_serial));
    // Whatever an earlier run left under the same name is removed, so a named folder also starts
    // empty.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // Appending an empty element adds the trailing separator, so callers can join names by plain
    // concatenation (m_folder + "files/...").
    return (folder / "").string();
}

std::string ReadWhole(const std::string& path)
{
    // Binary mode keeps the bytes as they are; a file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

GameTestWorld::GameTestWorld() : GameTestWorld(GameTestSetup()) {}

GameTestWorld::GameTestWorld(const GameTestSetup& setup)
{
    Boot(setup);
}

bool GameTestWorld::WriteFile(const std::string& relative, const std::string& text) const
{
    // The parent folders are created first, so nested relative paths such as
    // "files/xmlfiles/Extra.xml" work; the result is whether the stream is still good after the
    // write, and Boot ignores it.
    const std::filesystem::path path = std::filesystem::path(m_folder) / relative;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
    return static_cast<bool>(out);
}

void GameTestWorld::Boot(const GameTestSetup& setup)
{
    m_folder = NewFolder(setup.folder);
    // Saved before the move into the world's folder, so the destructor can put the process back
    // where it was.
    m_previousFolder = std::filesystem::current_path().string();
    m_fullScreen = setup.fullScreen;

    if (setup.copyTemplates)
        std::filesystem::create_directories(m_folder + "files/xmlfiles");
    if (setup.copyTemplates)
        std::filesystem::copy(testsupport::RepoPath("data/files/xmlfiles"), m_folder + "files/xmlfiles",
                              std::filesystem::copy_options::recursive |
                                  std::filesystem::copy_options::overwrite_existing);
    if (setup.copyRooms)
        for (const char* folder : {"rooms", "puzzles"})
        {
            std::filesystem::create_directories(m_folder + "files/" + folder);
            std::filesystem::copy(
                testsupport::RepoPath(std::string("data/files/") + folder), m_folder + "files/" + folder,
                std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        }
    // Supplied files are written after the copies, so a supplied file with a copied file's
    // relative path replaces it.
    for (const auto& file : setup.files)
        WriteFile(file.first, file.second);

    // An empty name keeps the committed sounds; otherwise the name is appended to the world's
    // folder with no separator added.
    const std::string soundFolder =
        setup.soundFolder.empty() ? testsupport::RepoPath("data/sounds") + "/" : m_folder + setup.soundFolder;
    // The path globals come first and startupLines last, so a test's own lines run after the
    // globals and can read or reassign them.
    if (setup.writeStartup)
        WriteFile("Startup.lua",
                  "XML_PATH = \"" + m_folder + "files/xmlfiles/\"\n" + "ROOM_PATH = \"" + m_folder +
                      "files/rooms/\"\n" + "ENVFILE_PATH = \"env/\"\n" + "PUZZLE_PATH = \"" + m_folder +
                      "files/puzzles/\"\n" + "PROFILE_PATH = \"" + m_folder + "files/profiles/\"\n" +
                      "SOUND_PATH = \"" + soundFolder + "\"\n" +
                      "NODE_BREAK_FORCE = 400.0\nNODE_BREAK_DISTANCE = 1.5\n" + setup.startupLines);
    if (setup.writeInitGame)
        WriteFile("InitGame.lua", setup.initGameScript.empty()
                                      ? ReadWhole(testsupport::RepoPath("data/scripts/InitGame.lua"))
                                      : setup.initGameScript);
    // From here relative paths, such as ENVFILE_PATH and the engine configuration's data folders,
    // resolve against the world's folder.
    std::filesystem::current_path(m_folder);

    // A fresh engine: no templates or script globals of an earlier world in this process.
    GobManager::Instance().ResetTemplates();
    LuaUtil::ResetInstance();
    common::ConsoleInterface::Instance().ClearOutput();
    plat::headless::Reset();
    plat::inputfeed::Reset();
    plat::soundtest::ClearRecords();
    // Each world's test clock starts at 1.0 s, whatever an earlier world advanced it to.
    plat::testclock::Set(1.0);
    // The message clock and the router outlive a world: the clock reads the fresh test clock
    // before anything is sent, so a delayed message posted before the first frame falls due on
    // this world's time, and messages an earlier world left queued are dropped (object ids start
    // again, so they would reach this world's objects).
    common::Singleton<MsgClock>::Instance()->Update();
    common::Singleton<MsgRouter>::Instance()->PurgeAll();

    // Runs after the folder change and every reset, so nothing it registers is cleared before
    // Init.
    if (setup.beforeInit)
        setup.beforeInit();
    g_pApp = new QUORB::CQUORBApp();
    QUORB::CEngineLoader loader;
    m_booted = g_pApp->Init(loader, setup.engineConfig.empty()
                                        ? testsupport::RepoPath("data/files/xmlfiles/dorvo_engine_config.xml")
                                        : m_folder + setup.engineConfig);
    // A game that is not a CQUORB makes the cast null and the world counts as not booted; Game()
    // dereferences m_game, so callers check Booted() first.
    m_game = dynamic_cast<QUORB::CQUORB*>(g_pApp->GetGame());
    m_booted = m_booted && m_game != nullptr;
    // Full screen is switched only after a successful start.
    if (m_booted && m_fullScreen)
        dorvo::gfx::CGFXCore::Instance().SetFullScreen(true);
}

GameTestWorld::~GameTestWorld()
{
    // Frees the application Boot created and clears the global, so the next world or test starts
    // without one.
    if (g_pApp)
    {
        g_pApp->Shutdown();
        delete g_pApp;
        g_pApp = nullptr;
    }
    plat::DXUTShutdown(0);
    // The error_code overloads keep the destructor from throwing when the saved folder is gone or
    // the world's folder cannot be removed.
    std::error_code error;
    std::filesystem::current_path(m_previousFolder, error);
    std::filesystem::remove_all(m_folder, error);
}

void GameTestWorld::Frame()
{
    plat::testclock::Advance(kFrameSeconds);
    // Keeps input timestamps rising from frame to frame; they start at 100 ms.
    m_timeMs += 33;
    plat::DXUTRender3DEnvironment();
}

void GameTestWorld::Frames(int count)
{
    for (int i = 0; i < count; ++i)
        Frame();
}

void GameTestWorld::Wait(double seconds)
{
    // Only the clock moves: m_timeMs stays and nothing runs until the next Frame.
    plat::testclock::Advance(seconds);
}

std::vector<std::string> GameTestWorld::Console(const std::string& line)
{
    common::ConsoleInterface& console = common::ConsoleInterface::Instance();
    // Cleared first, so the returned lines are only those this line printed.
    console.ClearOutput();
    console.WriteToConsole(line, common::FF_Execute, true);
    return std::vector<std::string>(console.GetOutputLines().begin(), console.GetOutputLines().end());
}

void GameTestWorld::KeyDown(std::uint32_t code)
{
    plat::inputfeed::KeyChange(code, true, m_timeMs);
    Frame();
}

void GameTestWorld::KeyUp(std::uint32_t code)
{
    plat::inputfeed::KeyChange(code, false, m_timeMs);
    Frame();
}

void GameTestWorld::Key(std::uint32_t code)
{
    plat::inputfeed::KeyChange(code, true, m_timeMs);
    // Up is stamped 5 ms after down, so both events keep their order and arrive within the one
    // frame.
    plat::inputfeed::KeyChange(code, false, m_timeMs + 5);
    Frame();
}

void GameTestWorld::Type(const std::string& text)
{
    // Steps by whole UTF-8 characters, so a multi-byte character such as "ë" is one step and,
    // being longer than one byte, finds no key.
    for (std::size_t at = 0; at < text.size(); at = common::NextCharacter(text, at))
    {
        const std::string character = text.substr(at, common::NextCharacter(text, at) - at);
        std::uint32_t key = 0;
        unsigned char shifted = 0;
        // Tries scan codes 2 to 57, unshifted before shifted, and takes the first whose character
        // matches; the key == 0 tests stop both loops at that match, and a shifted match presses
        // Shift around the key.
        for (std::uint32_t code = 2; code <= 57 && key == 0 && character.size() == 1; ++code)
            for (unsigned char shift = 0; shift < 2 && key == 0; ++shift)
                if (dorvo::input::ScanCodeToChar(dorvo::input::InputEvent{code, 1, 0, 0}, shift) ==
                    character[0])
                {
                    key = code;
                    shifted = shift;
                }
        // Within the character's frame, Shift goes down before the key, the text event comes
        // between key down and key up, and Shift comes up last.
        if (shifted)
            plat::inputfeed::KeyChange(dorvo::input::KEY_LSHIFT, true, m_timeMs);
        if (key)
            plat::inputfeed::KeyChange(key, true, m_timeMs);
        plat::inputfeed::Text(character.c_str(), m_timeMs);
        if (key)
            plat::inputfeed::KeyChange(key, false, m_timeMs + 5);
        if (shifted)
            plat::inputfeed::KeyChange(dorvo::input::KEY_LSHIFT, false, m_timeMs + 5);
        Frame();
    }
}

void GameTestWorld::LeftDown()
{
    plat::inputfeed::MouseButton(0, true, m_timeMs);
    Frame();
}

void GameTestWorld::LeftUp()
{
    plat::inputfeed::MouseButton(0, false, m_timeMs);
    Frame();
}

void GameTestWorld::LeftClick()
{
    plat::inputfeed::MouseButton(0, true, m_timeMs);
    plat::inputfeed::MouseButton(0, false, m_timeMs + 5);
    Frame();
}

void GameTestWorld::MoveCursor(int x, int y)
{
    plat::headless::SetCursorScreenPosition(x, y);
    // In a window the system cursor position alone places the game's cursor; full screen, the
    // game's cursor follows deltas from where it is now, e.g. from (100, 50) to (130, 40) sends
    // (30, -10).
    if (m_fullScreen)
    {
        // Without a game or a cursor the delta is measured from (0, 0).
        const dorvo::gfx::CCursor* cursor = m_game ? m_game->GetCursor() : nullptr;
        const int fromX = cursor ? static_cast<int>(cursor->GetScreenPoint().x) : 0;
        const int fromY = cursor ? static_cast<int>(cursor->GetScreenPoint().y) : 0;
        plat::inputfeed::MouseMove(x - fromX, y - fromY, m_timeMs);
    }
    Frame();
}

void GameTestWorld::RightDown()
{
    plat::inputfeed::MouseButton(1, true, m_timeMs);
    Frame();
}

void GameTestWorld::RightUp()
{
    plat::inputfeed::MouseButton(1, false, m_timeMs);
    Frame();
}

void GameTestWorld::PointAtPixel(int x, int y)
{
    // The game's cursor is read before the system cursor moves, so the delta runs from where the
    // game last put it.
    const dorvo::gfx::CCursor* cursor = m_game ? m_game->GetCursor() : nullptr;
    const int fromX = cursor ? static_cast<int>(cursor->GetScreenPoint().x) : 0;
    const int fromY = cursor ? static_cast<int>(cursor->GetScreenPoint().y) : 0;
    plat::headless::SetCursorScreenPosition(x, y);
    // The motion is reported in a window too, unlike MoveCursor; a zero move sends no event but
    // still runs a frame.
    if (x != fromX || y != fromY)
        plat::inputfeed::MouseMove(x - fromX, y - fromY, m_timeMs);
    Frame();
}

void GameTestWorld::ScreenPixelOf(const math::Vector3& world, int& x, int& y)
{
    const math::Vector3 screen = QUORB::WorldToScreen(world);
    // Rounds to the nearest pixel, halves away from zero: (319.5, 240.4) becomes (320, 240).
    x = static_cast<int>(std::lround(screen.x));
    y = static_cast<int>(std::lround(screen.y));
}

void GameTestWorld::PointAt(const math::Vector3& world)
{
    int x = 0;
    int y = 0;
    ScreenPixelOf(world, x, y);
    PointAtPixel(x, y);
}

void GameTestWorld::PressAt(const math::Vector3& world)
{
    // The pointing frame comes first, so the button event arrives one frame after the cursor has
    // moved.
    PointAt(world);
    LeftDown();
}

void GameTestWorld::ReleaseAt(const math::Vector3& world)
{
    PointAt(world);
    LeftUp();
}

void GameTestWorld::RightPressAt(const math::Vector3& world)
{
    PointAt(world);
    RightDown();
}

void GameTestWorld::RightReleaseAt(const math::Vector3& world)
{
    PointAt(world);
    RightUp();
}

QUORB::PlaceholderMenu* GameTestWorld::Menu(const std::string& name) const
{
    Database* database = common::Singleton<Database>::Instance();
    const std::uint32_t id = database->FindIdByName(name);
    // An id of 0 means no object has that name.
    ACMsgTaker* taker = id != 0 ? database->FindById(id) : nullptr;
    // Null when the object is missing or its active state machine is not a PlaceholderMenu.
    return taker ? dynamic_cast<QUORB::PlaceholderMenu*>(taker->GetActiveStateMachine()) : nullptr;
}

std::size_t GameTestWorld::MessageCount(const std::string& menu, MessageName message) const
{
    const QUORB::PlaceholderMenu* placeholder = Menu(menu);
    std::size_t count = 0;
    if (placeholder)
        for (const QUORB::PlaceholderMenu::Received& received : placeholder->GetReceived())
            count += received.name == message ? 1 : 0;
    return count;
}

const std::vector<plat::soundtest::Record>& GameTestWorld::Sounds() const
{
    // The records belong to the recording backend, not to the world, so they last until cleared;
    // Boot clears them.
    return plat::soundtest::Records();
}

void GameTestWorld::ClearSounds()
{
    plat::soundtest::ClearRecords();
}

Gob* GameTestWorld::Object(const std::string& name) const
{
    return GobManager::Instance().GetGobByName(name);
}
} // namespace gametest
