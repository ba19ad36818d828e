// The game's console commands typed into the booted game: the command table as registered, the
// menu, message and skin commands, the editor switch, "play", leaving a puzzle and the camera's
// up turn with the water.
#include "game/app/CQUORB.h"

#include "GameTestWorld.h"
#include "LogCapture.h"
#include "TestSupport.h"

#include "common/ConsoleInterface.h"
#include "common/LuaUtil.h"
#include "common/ParamStack.h"
#include "common/loki/BaseFunctor.h"
#include "common/math/Plane.h"
#include "common/math/Vector3.h"
#include "engine/CDorvoApp.h"
#include "engine/CPicker.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/gfx/sprites/GuiSkinColors.h"
#include "engine/gfx/water/CWaterManager.h"
#include "engine/phy/DynamicsEngine.h"
#include "game/camera/CCamera.h"
#include "game/manipulator/WidgetManipulator.h"
#include "game/room/CRoom.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

using gametest::GameTestSetup;
using gametest::GameTestWorld;

namespace
{
// Matches a whole output line exactly, so the expected texts must carry the leading '>' that the
// console's lines start with in these tests; a line that only contains the text does not count.
bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The signature a typed line must match: the tags of the values pushed.
std::uint64_t Signature(const std::function<void(ParamStack&)>& push)
{
    // The same pushes the console makes for a typed line produce the signature, so the table below
    // can describe each prototype by the values it takes. For loadroom that is a string and then a
    // bool.
    ParamStack stack;
    push(stack);
    return stack.GetSignature();
}

// Messages come back in the order the placeholder received them. An unknown menu name gives an
// empty vector, so comparing with an empty vector also passes when the menu is missing.
std::vector<MessageName> Received(const GameTestWorld& world, const std::string& menu)
{
    std::vector<MessageName> names;
    if (const QUORB::PlaceholderMenu* placeholder = world.Menu(menu))
        for (const QUORB::PlaceholderMenu::Received& received : placeholder->GetReceived())
            names.push_back(received.name);
    return names;
}

void ClearReceived(const GameTestWorld& world)
{
    // Every placeholder the later checks read is emptied, so they see only what the next action
    // sends. Names with no menu are skipped.
    for (const char* menu : {"StartPuzzleMenu", "WidgetChoiceBarMenu", "BudgetMenu", "WidgetPropertyBarMenu",
                             "ScoreMenu", "TimerObjMenu", "CreatorMenu", "BackMenu", "MainMenu",
                             "MessageWindowMenu", "RoomSelectionMenu", "MouseWidgetSelMenu", "PropValueMenu"})
        if (QUORB::PlaceholderMenu* placeholder = world.Menu(menu))
            placeholder->ClearReceived();
}
} // namespace

TEST(GameCommandsTest, TheThirtyCommandsAreRegisteredWithTheirHelpTextsAndSignatures)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    // Only the type of `s` reaches a signature, so one empty string serves every string parameter
    // in the table.
    const std::string s;
    const auto none = [](ParamStack&) {};
    const auto text = [&s](ParamStack& p) { p.Push(s); };
    struct Command
    {
        const char* name;
        const char* help;
        std::function<void(ParamStack&)> signature;
    };
    // There are thirty entries, one per registered game command. The help text must match word for
    // word, misspellings included, because the comparison is exact.
    const Command commands[] = {
        {"setpuzfilename", "Set The Focused Puzzle File Name. Take In The File Name", text},
        {"getpuzfilename", "Get The Focused Puzzle File Name. Return The File Name", none},
        {"cam", "Toggle The Debug Camera Controls", none},
        {"loademptyroom", "Load An Empty Room", none},
        {"creategob", "Create A Gob At The Room Center. Take In The Gob Archetype", text},
        {"loadroom", "Load A Room. Take In Room File Name And A Special Flag",
         [&s](ParamStack& p)
         {
             p.Push(s);
             p.Push(true);
         }},
        {"saveroom", "Save A Room. Take In Room File Name", text},
        {"clearroom", "Clear The Room (Delete All Puzzles)", none},
        {"setroomempty", "Set Room To An Empty Room With 4 Empty Puzzles", none},
        {"toggleeditor", "Toggle Editor Mode", none},
        {"clearcwt", "Clear Creation Widget Type", none},
        {"setcwt", "Set Creation Widget Type. Take In The Widget Archetype", text},
        {"savepuz", "Save The Focused Puzzle Using Its Current File Name", none},
        {"savepuzas", "Save The Focused Puzzle Using The Specified File Name. Take In The File Name", text},
        {"createenvgob", "Create An Env Gob For The Room. Take In The Gob Archetype", text},
        {"createenvgobatpos", "Create An Env Gob For The Room. Take In The Gob Archetype And Position",
         [&s](ParamStack& p)
         {
             // The archetype name is followed by three floats for the position, matching the typed
             // "createenvgobatpos EnvBox 1.0 2.0 3.0" used later.
             p.Push(s);
             p.Push(0.0f);
             p.Push(0.0f);
             p.Push(0.0f);
         }},
        {"reloadfocusedpuzzle", "Reload The Focused Puzzle", none},
        {"resetfocusedpuzzle", "Reset The Focused Puzzle", none},
        {"setcamup", "Set The Camera Up Vec. Take In X, Y, Z",
         [](ParamStack& p) { p.Push(math::Vector3()); }},
        {"setcamuplerp", "Set The Camera Up Vec. Take In X, Y, Z And The Duration",
         [](ParamStack& p)
         {
             p.Push(math::Vector3());
             p.Push(0.0f);
             p.Push(0.0f);
         }},
        {"play", "Start The Simulation On The Focused Puzzle", none},
        {"setgameskin", "The color settings of the game's UI", text},
        {"togglefps", "Toggle Showing FPS", none},
        {"togglecm", "Toggle Create Puzzle Mode", none},
        {"loadprofile", "Load A Profile. Take In File Name Of The Profile", text},
        {"autofocustopuzzle", "Auto Focus To The Nearest Puzzle. Take In Flag If Right Direction Is Desired",
         [](ParamStack& p) { p.Push(true); }},
        {"toggleus", "Toggle QUORBTeam Flag", none},
        {"menu", "Execues a menu command - Usage: menu <name> <command>",
         [&s](ParamStack& p)
         {
             p.Push(s);
             p.Push(s);
         }},
        {"rls", "Reloads all script files.", text},
        {"message", "Displays a game message on the screen", text},
    };
    // The console is one shared instance. Help texts and functions are both keyed by the command's
    // name.
    common::ConsoleInterface& console = common::ConsoleInterface::Instance();
    for (const Command& command : commands)
    {
        SCOPED_TRACE(command.name);
        const auto help = console.GetHelpTexts().find(command.name);
        ASSERT_NE(help, console.GetHelpTexts().end());
        EXPECT_EQ(help->second, command.help);
        // FindFunction gives null for an unknown name, so the ASSERT stops the loop before the
        // signature is read.
        Loki::BaseFunctor* functor = console.GetCommands().FindFunction(command.name);
        ASSERT_NE(functor, nullptr);
        EXPECT_EQ(functor->GetSignature(), Signature(command.signature));
    }

    // With a matching prototype the line reaches the room loader, whose own error about the
    // missing file is reported. The signature check is therefore passed, and only the file fails.
    EXPECT_TRUE(Has(world.Console("loadroom X.xml true"),
                    ">ERROR: Could not load X.xml: the room file is missing or damaged"));
    EXPECT_TRUE(Has(world.Console("loadroom X.xml 1"),
                    ">Function: loadroom parameter list does not match function prototype."));
    EXPECT_TRUE(Has(world.Console("setcamuplerp (0.0,1.0,0.0) 1.0 0.0"),
                    ">Function: setcamuplerp called successfully."));
    EXPECT_TRUE(Has(world.Console("setcamuplerp (0.0,-1.0,0.0) 1.0"),
                    ">Function: setcamuplerp parameter list does not match function prototype."));
}

// The engine's "CreateGob" and the game's "creategob" are one name to the console. The game's
// takes its place without a report, so the line builds only while a room stands, and
// "commands" lists every command once.
TEST(GameCommandsTest, EveryCommandIsListedOnceAndCreateGobIsTheGames)
{
    // The capture is opened before boot so that any assert raised while the game's creategob takes
    // the engine's name is recorded. An empty list means none was raised.
    testsupport::AssertCapture asserts;
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    EXPECT_EQ(asserts.Texts(), std::vector<std::string>());

    const std::vector<std::string> listed = world.Console("commands");
    std::set<std::string> names;
    for (const std::string& line : listed)
    {
        // Listed lines have the form ">name - help". For ">creategob - Create …" the dash is at
        // index 10, and substr(1, 9) yields "creategob". Lower-casing makes "CreateGob" and
        // "creategob" the same key, so a name listed twice fails the insert.
        const std::size_t dash = line.find(" - ");
        if (dash != std::string::npos)
        {
            EXPECT_TRUE(names.insert(ToLowerCopy(line.substr(1, dash - 1))).second) << line;
        }
    }
    EXPECT_TRUE(Has(listed, ">creategob - Create A Gob At The Room Center. Take In The Gob Archetype"));
    // The engine's other gob commands stay listed alongside the game's.
    EXPECT_TRUE(names.count("numberofgobs") && names.count("creategobatpos"));

    GobManager& manager = GobManager::Instance();
    // No frame has run yet, so there is no room. That is the case in which the typed line must
    // build nothing.
    ASSERT_EQ(world.Game().GetRoom(), nullptr);
    const std::uint32_t before = manager.GetCount();
    EXPECT_TRUE(
        Has(world.Console("CreateGob Platform"), ">ERROR: Could not make \"Platform\": no room is loaded"));
    EXPECT_EQ(manager.GetCount(), before) << "no room, nothing built";
    // Three frames are enough for the booted game to have a room, as the next assert checks.
    world.Frames(3);
    ASSERT_NE(world.Game().GetRoom(), nullptr);
    const std::uint32_t withRoom = manager.GetCount();
    // The engine-cased name still reaches the game's command, which now builds exactly one gob.
    world.Console("CreateGob Platform");
    EXPECT_EQ(manager.GetCount(), withRoom + 1);
}

// "setcamuplerp" turns the camera's up; while a puzzle with water plays the water turns with
// the view and takes the typed level at the end, otherwise it stays where it is.
TEST(GameCommandsTest, SetCamUpLerpTurnsTheViewAndTheWaterTakesTheTypedLevel)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    ASSERT_NE(game.GetRoom(), nullptr);
    QUORB::CCamera& camera = *game.GetGameCamera();
    // Creating the planar water through the gob manager makes the water manager track it by ID,
    // which the next assert confirms.
    Gob* water = GobManager::Instance().CreateGob("PlanarWater");
    ASSERT_NE(water, nullptr);
    ASSERT_EQ(dorvo::gfx::CWaterManager::Instance().GetWaterGobID(), water->GetID());
    // The POV component holds the water's orientation and position, which show how the turn moved
    // it.
    auto* pov = dynamic_cast<POVComp*>(water->GetComponent(POVComp::StaticTypeID()));
    ASSERT_NE(pov, nullptr);
    game.SetWaterLevel(1.0f);

    // The typed line is the new up vector, then a duration, then a water level. The level 4.0 has
    // no effect here because no puzzle with water is playing.
    world.Console("setcamuplerp (1.0,0.0,0.0) 0.3 4.0");
    EXPECT_TRUE(camera.IsUpTurnRunning());
    world.Frames(12);
    EXPECT_NEAR(camera.GetUpVector().x, 1.0f, 1e-5f);
    EXPECT_NEAR(game.GetWaterLevel(), 1.0f, 1e-5f) << "no puzzle with water plays: the water stays";
    // A w of 1 in a unit quaternion means no rotation, so the water was not turned with the view.
    EXPECT_NEAR(pov->GetOrientation().w, 1.0f, 1e-5f);
    world.Console("setcamuplerp (0.0,1.0,0.0) 0.3 4.0");
    world.Frames(12);
    EXPECT_NEAR(camera.GetUpVector().y, 1.0f, 1e-5f);
    EXPECT_NEAR(game.GetWaterLevel(), 1.0f, 1e-5f);

    // From here the turn carries the water along, and the typed level is held as pending until the
    // turn ends.
    game.SetPuzzleHasWater(true);
    world.Console("setcamuplerp (0.0,-1.0,0.0) 0.5 2.5");
    EXPECT_TRUE(camera.HasPendingWaterLevel());
    world.Frames(8);
    // Partway through the turn the water's orientation already has a rotation component, so it is
    // turning with the camera rather than jumping at the end.
    EXPECT_GT(std::fabs(pov->GetOrientation().z), 0.1f) << "the water turns with the view";
    world.Frames(12);
    EXPECT_FALSE(camera.IsUpTurnRunning());
    EXPECT_FALSE(camera.HasPendingWaterLevel());
    EXPECT_NEAR(camera.GetUpVector().y, -1.0f, 1e-5f);
    // GetWaterPlane fills the plane and reports whether there is water. The normal is normalized
    // before comparing because its length is not checked.
    math::Plane plane;
    ASSERT_TRUE(dorvo::gfx::CWaterManager::Instance().GetWaterPlane(plane));
    EXPECT_NEAR(plane.normal.GetNormalized().y, -1.0f, 1e-4f) << "the water turned over with the view";
    // The level 2.5 is measured along the flipped normal (0,-1,0), which puts the water's position
    // at y = -2.5.
    EXPECT_NEAR(game.GetWaterLevel(), 2.5f, 1e-4f) << "the typed level, along the turned normal";
    EXPECT_NEAR(pov->GetPosition().y, -2.5f, 1e-4f);
}

TEST(GameCommandsTest, MenuMessageAndSkinCommands)
{
    GameTestSetup setup;
    // A settings file with a single skin whose colours are given in 0..255. PressedColor is pure
    // red and UnpressedColor pure green, so the scaled values are easy to check.
    setup.files["files/xmlfiles/QUORBSettings.xml"] =
        "<?xml version=\"1.0\" ?><File><QUORBSettings><string name=\"GraphicsQuality\">Medium</string>"
        "<list name=\"GameSkins\" size=\"1\"><GameSkin name=\"DefaultSkin\">"
        "<Color name=\"PressedColor\"><float name=\"r\">255</float><float name=\"g\">0</float><float "
        "name=\"b\">0</float><float name=\"a\">255</float></Color>"
        "<Color name=\"UnpressedColor\"><float name=\"r\">0</float><float name=\"g\">255</float><float "
        "name=\"b\">0</float><float name=\"a\">255</float></Color>"
        "<Color name=\"OverColor\"><float name=\"r\">0</float><float name=\"g\">0</float><float "
        "name=\"b\">255</float><float name=\"a\">255</float></Color>"
        "<Color name=\"DisabledColor\"><float name=\"r\">9</float><float name=\"g\">9</float><float "
        "name=\"b\">9</float><float name=\"a\">255</float></Color>"
        "<Color name=\"SpriteColor\"><float name=\"r\">255</float><float name=\"g\">255</float><float "
        "name=\"b\">255</float><float name=\"a\">255</float></Color></GameSkin></list>"
        "<uint name=\"NumRoomsMadeByUs\">0</uint><uint name=\"NumRoomsMadeByPlayer\">0</uint>"
        "<string name=\"LastUsedProfile\"></string></QUORBSettings></File>";
    GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    ClearReceived(world);

    // The menu command sends the named placeholder an open message.
    world.Console("menu MainMenu open");
    EXPECT_EQ(Received(world, "MainMenu"), std::vector<MessageName>{MSG_OpenMenu});
    world.Console("menu MainMenu toggle");
    world.Console("menu NoSuchMenu open");
    EXPECT_EQ(Received(world, "MainMenu"), std::vector<MessageName>{MSG_OpenMenu});
    world.Console("menu MainMenu close");
    EXPECT_EQ(Received(world, "MainMenu"), (std::vector<MessageName>{MSG_OpenMenu, MSG_CloseMenu}));

    // The rest of the line reaches the message window as text in a MSG_SendTextMessage.
    world.Console("message Hello");
    const QUORB::PlaceholderMenu* messages = world.Menu("MessageWindowMenu");
    ASSERT_NE(messages, nullptr);
    ASSERT_EQ(messages->GetReceived().size(), 1u);
    EXPECT_EQ(messages->GetReceived()[0].name, MSG_SendTextMessage);
    EXPECT_EQ(messages->GetReceived()[0].data.GetString(), "Hello");

    QUORB::CQUORB& game = world.Game();
    // The global is reset first so the checks see whether setgameskin itself sets it.
    dorvo::gfx::g_GuiSkinColors = nullptr;
    // An unknown skin changes neither the global colours nor the stored skin name.
    EXPECT_TRUE(Has(world.Console("setgameskin Nope"), ">ERROR: Skin not found"));
    EXPECT_EQ(dorvo::gfx::g_GuiSkinColors, nullptr);
    EXPECT_EQ(game.GetGameSkinName(), "");
    world.Console("setgameskin DefaultSkin");
    ASSERT_NE(dorvo::gfx::g_GuiSkinColors, nullptr);
    // Colours are scaled from 0..255 to 0..1. Entry 0 is the skin's first colour (PressedColor, r
    // 255, giving 1.0); entry 1 is UnpressedColor (g 255, giving 1.0).
    EXPECT_FLOAT_EQ(dorvo::gfx::g_GuiSkinColors[0].r, 1.0f);
    EXPECT_FLOAT_EQ(dorvo::gfx::g_GuiSkinColors[1].g, 1.0f);
    EXPECT_EQ(game.GetGameSkinName(), "DefaultSkin");

    // All three switches start off in a fresh game, so each toggle is checked to turn its flag on.
    EXPECT_FALSE(game.IsShowingFPS());
    world.Console("togglefps");
    EXPECT_TRUE(game.IsShowingFPS());
    world.Console("togglecm");
    EXPECT_TRUE(game.IsCreatePuzzleMode());
    world.Console("toggleus");
    EXPECT_TRUE(game.IsMadeByUs());
}

TEST(GameCommandsTest, TheGameSkinIsLetGoWithTheGame)
{
    {
        GameTestSetup setup;
        GameTestWorld world(setup);
        ASSERT_TRUE(world.Booted());
        // A default-constructed skin is filed under the name "S", so setgameskin has a skin to
        // select without any settings file.
        auto skin = std::make_unique<QUORB::GameSkinColors>();
        world.Game().GetSettings().m_gameSkins["S"] = std::move(skin);
        world.Console("setgameskin S");
        EXPECT_NE(dorvo::gfx::g_GuiSkinColors, nullptr);
    }
    EXPECT_EQ(dorvo::gfx::g_GuiSkinColors, nullptr);
}

TEST(GameCommandsTest, TheEditorSwitchPausesResetsAndEnablesThePickerWhileOn)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    dorvo::CPicker* picker = g_pApp->GetPicker();
    ASSERT_NE(picker, nullptr);
    dorvo::phy::DynamicsEngine& dynamics = dorvo::phy::DynamicsEngine::Instance();
    // The picker is enabled only while the editor is on.
    EXPECT_FALSE(picker->IsEnabled());

    world.Console("setcwt Platform");
    EXPECT_EQ(game.GetWidgetManipulator()->GetCurrentWidgetType(), "Platform");
    ClearReceived(world);
    world.Console("toggleeditor");
    EXPECT_TRUE(game.IsEditorMode());
    EXPECT_TRUE(picker->IsEnabled());

    dynamics.paused = false;
    world.Console("toggleeditor");
    EXPECT_FALSE(game.IsEditorMode());
    EXPECT_FALSE(picker->IsEnabled());
    EXPECT_TRUE(dynamics.paused);
    EXPECT_EQ(game.GetWidgetManipulator()->GetCurrentWidgetType(), "");
    EXPECT_EQ(Received(world, "WidgetPropertyBarMenu"), std::vector<MessageName>{MSG_CloseMenu});
    EXPECT_TRUE(game.IsWaterRestoreRunning());
}

// A menu that covers the room circles the camera; closed from the console it leaves it circling.
// Switching the editor on stops the circle and turns the camera to the focused face.
TEST(GameCommandsTest, TheEditorSwitchedOnStopsTheCircleAndTurnsToTheFocusedFace)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    QUORB::CCamera* camera = game.GetGameCamera();
    ASSERT_NE(game.GetRoom(), nullptr);
    // The orbit flag makes the camera circle. Thirty frames let the circle actually run before the
    // editor stops it.
    game.SetCameraFlags(QUORB::CCamera::kOrbitFlag);
    world.Frames(30);
    game.SetFocusedFace(1);
    world.Console("toggleeditor");
    EXPECT_EQ(camera->GetFlags() & QUORB::CCamera::kOrbitFlag, 0u);
    // Forty frames give the camera time to finish turning to the face.
    world.Frames(40);
    const math::Quad& face = game.GetRoom()->GetFace(1);
    // The face's middle is the midpoint of its p0–p2 diagonal. The camera's look-at must end
    // within 1e-3 of it.
    const math::Vector3 middle = (face.p0 + face.p2) * 0.5f;
    EXPECT_NEAR((camera->GetLookAt() - middle).Length(), 0.0f, 1e-3f);
}

TEST(GameCommandsTest, EnvironmentObjectsTypedInGoWithTheRoom)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CRoom* room = world.Game().GetRoom();
    ASSERT_NE(room, nullptr);
    // The count is taken first because the room may already hold environment gobs.
    const std::size_t before = room->GetEnvGobIDs().size();

    world.Console("createenvgobatpos EnvBox 1.0 2.0 3.0");
    ASSERT_EQ(room->GetEnvGobIDs().size(), before + 1);
    // The new gob's ID is the last one filed in the room's list.
    const std::uint32_t id = room->GetEnvGobIDs().back();
    ASSERT_NE(GobManager::Instance().GetGob(id), nullptr);
    // An unknown archetype builds nothing and so adds no ID, leaving the count at before + 1.
    world.Console("createenvgob NoSuchArchetype");
    EXPECT_EQ(room->GetEnvGobIDs().size(), before + 1) << "nothing built, nothing filed";

    // Destroying the room's environment gobs must remove the one typed in. The check follows a
    // frame of updates.
    room->DestroyEnvGobs();
    world.Frames(1);
    EXPECT_EQ(GobManager::Instance().GetGob(id), nullptr) << "killed with the room's environment";
}

// A name no archetype (or template) is filed under makes nothing, and neither does a line typed
// before a room stands: the line says so in place of "called successfully", and the log keeps it.
// The engine's "CreateGobAtPos" says it as the game's commands do.
TEST(GameCommandsTest, CreatingAnUnknownArchetypeSaysSoInOneLine)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    GobManager& manager = GobManager::Instance();
    // Each refused line prints exactly two console lines: the refusal first, then the echo of the
    // typed line. It writes one log line prefixed "Console: " and leaves the gob count unchanged.
    const auto refused = [&](const std::string& line, const std::string& refusal)
    {
        SCOPED_TRACE(line);
        const std::uint32_t before = manager.GetCount();
        testsupport::LogCapture log;
        EXPECT_EQ(world.Console(line), (std::vector<std::string>{">" + refusal, ">" + line}));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Console: " + refusal});
        EXPECT_EQ(manager.GetCount(), before);
    };
    // Before any frame there is no room, so all three game commands refuse for that reason before
    // the archetype is even considered.
    ASSERT_EQ(world.Game().GetRoom(), nullptr);
    for (const char* line :
         {"creategob EnvBox", "createenvgob EnvBox", "createenvgobatpos EnvBox 1.0 2.0 3.0"})
        refused(line, "ERROR: Could not make \"EnvBox\": no room is loaded");

    world.Frames(3);
    ASSERT_NE(world.Game().GetRoom(), nullptr);
    // With a room standing, the unknown archetype is the reason for refusal. The engine's
    // CreateGobAtPos, with its vector and bool, words it the same way.
    for (const char* line : {"creategob NoSuchArchetype", "createenvgob NoSuchArchetype",
                             "createenvgobatpos NoSuchArchetype 1.0 2.0 3.0",
                             "CreateGobAtPos NoSuchArchetype (1.0,2.0,3.0) true"})
        refused(line, "ERROR: There is no archetype \"NoSuchArchetype\"; nothing was made");
    const std::uint32_t before = manager.GetCount();
    // A known archetype still succeeds, which shows the refusals above come from the name and not
    // from the commands.
    EXPECT_TRUE(Has(world.Console("creategob EnvBox"), ">Function: creategob called successfully."));
    EXPECT_EQ(manager.GetCount(), before + 1);
}

// "rls" of a script that was refused or stopped says why on the console, in place of "called
// successfully", and the log keeps that one line.
TEST(GameCommandsTest, ARefusedScriptSaysSoWhereThePlayerTyped)
{
    // The loop stops at the first size past kMaxScriptBytes, because it runs while the size is
    // less than or equal to the limit. The loader therefore must refuse the file by size, and the
    // refusal quotes that exact size.
    std::string big = "RLS_BIG = 1\nBIG = {";
    while (big.size() <= plat::kMaxScriptBytes)
        big += "1,";
    big += "}\n";
    GameTestSetup setup;
    // Missing.lua is deliberately absent from the files, so it takes the cannot-open path.
    setup.files = {{"Big.lua", big},
                   {"Broken.lua", "x = = 1\n"},
                   {"Raise.lua", "RLS_RAISED = 1\nerror('boom')\n"},
                   {"Endless.lua", "while true do end\n"},
                   {"Greedy.lua", "local s = string.rep('x', 67108864)\n"},
                   {"Unpack.lua", "RLS_UNPACKED = 1 unpack({}, -2^31, 0) RLS_UNPACKED = 2\n"},
                   {"Fine.lua", "RLS_FINE = 1\n"}};
    GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    const long long budget = LuaUtil::SetInstructionBudget(2000000);
    const struct
    {
        const char* script;
        std::string refusal;
    } cases[] = {
        {"Big.lua", "Big.lua was not run: " + std::to_string(big.size()) +
                        " bytes, more than the 1 MB a script may hold"},
        {"Broken.lua", "Broken.lua was not run: Broken.lua:1: unexpected symbol near '='"},
        {"Missing.lua", "Missing.lua was not run: cannot open the file"},
        {"Raise.lua", "Raise.lua stopped: Raise.lua:2: boom"},
        {"Endless.lua", "Endless.lua stopped: did not finish: more than 2000000 instructions"},
        {"Greedy.lua", "Greedy.lua stopped: not enough memory: the scripts' values may take at most 32 MB"},
        {"Unpack.lua", "Unpack.lua stopped: Unpack.lua:1: too many results to unpack"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        testsupport::LogCapture log;
        const std::string line = std::string("rls ") + c.script;
        ::testing::internal::CaptureStdout(); // the loader's own words for a failed load
        const std::vector<std::string> shown = world.Console(line);
        ::testing::internal::GetCapturedStdout();
        // Every refusal prints two console lines: the "ERROR:" line, then the echo of the typed
        // command.
        EXPECT_EQ(shown, (std::vector<std::string>{">ERROR: " + c.refusal, ">" + line}));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"Console: ERROR: " + c.refusal});
    }
    LuaUtil::SetInstructionBudget(budget);
    // RLS_BIG is nil because the oversized script never ran, not even its first assignment.
    EXPECT_EQ(LuaUtil::Instance().GetTypeName("RLS_BIG"), "nil");
    // RLS_UNPACKED is 1 because Unpack.lua ran until the unpack call failed, so its second
    // assignment never happened.
    EXPECT_EQ(LuaUtil::Instance().GetDouble("RLS_UNPACKED"), 1.0);
    // A script within every limit still reports success and sets its global, so the refusals above
    // do not block later loads.
    EXPECT_TRUE(Has(world.Console("rls Fine.lua"), ">Function: rls called successfully."));
    EXPECT_EQ(LuaUtil::Instance().GetDouble("RLS_FINE"), 1.0);
}

TEST(GameCommandsTest, LeavingAPuzzleClosesItsMenusTogglesTheEditorAndResetsTheBackMenu)
{
    // Both modes are run because the creator menu is closed only when create-puzzle mode is on.
    for (const bool createMode : {false, true})
    {
        SCOPED_TRACE(createMode ? "create-puzzle mode" : "playing");
        GameTestWorld world;
        ASSERT_TRUE(world.Booted());
        world.Frames(3);
        QUORB::CQUORB& game = world.Game();
        game.SetCreatePuzzleMode(createMode);
        world.Console("toggleeditor");
        ClearReceived(world);
        game.LeavePuzzle(true);
        // The order matters: the start menu is reset first and then closed.
        EXPECT_EQ(Received(world, "StartPuzzleMenu"),
                  (std::vector<MessageName>{MSG_ResetMenu, MSG_CloseMenu}));
        for (const char* menu : {"WidgetChoiceBarMenu", "BudgetMenu", "ScoreMenu", "TimerObjMenu"})
        {
            SCOPED_TRACE(menu);
            const std::vector<MessageName> received = Received(world, menu);
            // Only the first message is checked for these menus. Leaving may send them more after
            // the close.
            ASSERT_FALSE(received.empty());
            EXPECT_EQ(received.front(), MSG_CloseMenu);
        }
        // Outside create-puzzle mode the creator menu receives nothing at all.
        EXPECT_EQ(Received(world, "CreatorMenu"),
                  createMode ? std::vector<MessageName>{MSG_CloseMenu} : std::vector<MessageName>{});
        EXPECT_EQ(Received(world, "BackMenu"), std::vector<MessageName>{MSG_ResetMenu});
        EXPECT_FALSE(game.IsEditorMode());
    }
}
