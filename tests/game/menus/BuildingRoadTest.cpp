// The road of a player building a room of his own, headless from the main menu: "Editor", the
// empty room, a puzzle created with its widget types and budget, the room saved under a typed
// name, a new room started and left, back to the room list and the main menu, and after a new
// start the saved room in the list, its puzzle as it was built. Every menu on the way shows its
// textures, and the sounds it plays exist. A test run left or saved in the middle keeps the layout
// laid, a new room after a saved one is named and labelled as a new room, a room the game could
// not build whole (a template damaged) is saved under a new name only and says so whenever it is
// read, and "Clear" brings a face back as its file holds it, whichever road read the room.
#include "DamagedTemplates.h"
#include "EditedTutorial.h"
#include "MenuTestWorld.h"
#include "PuzzleMenuWorld.h"
#include "RoomMenuFixtures.h"

#include "common/InputEvent.h"
#include "common/math/Quad.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/gfx/gui/EditBox.h"
#include "game/app/CQUORB.h"
#include "game/files/GameDataFiles.h"
#include "game/files/QUORBSettings.h"
#include "game/files/ValidateFileBaseName.h"
#include "game/menus/BaseMenu.h"
#include "game/menus/CreatorMenu.h"
#include "game/menus/SaveRoomMenu.h"
#include "game/room/CPuzzle.h"
#include "game/room/CRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <tuple>

using QUORB::BaseMenu;
using QUORB::CreatorMenu;
using Strings = std::vector<std::string>;

namespace
{
constexpr int kClosed = BaseMenu::STATE_Closed;
constexpr int kOpen = BaseMenu::STATE_Open;

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

gametest::MenuTestSetup RoadSetup()
{
    gametest::MenuTestSetup setup;
    setup.files["files/profiles/Builder.xml"] = roommenutest::ProfileXml({});
    return setup;
}

class BuildingRoad : public ::testing::Test
{
protected:
    void Boot(const gametest::MenuTestSetup& setup)
    {
        m_world.reset(); // one game at a time
        m_world = std::make_unique<gametest::MenuTestWorld>(setup);
        ASSERT_TRUE(m_world->Booted());
        m_world->Step(2);
        m_world->Console("loadprofile Builder.xml");
    }

    int State(const char* menu) const { return m_world->MenuState(menu); }
    bool Shown(const char* menu, const std::string& unit) const { return m_world->Unit(menu, unit).visible; }
    std::string Text(const char* menu, const char* unit) const { return m_world->Unit(menu, unit).text; }

    // Frames until the menu is in the state, then one more: a slide's last step shows in the
    // frame after the state changed.
    bool WaitFor(const char* menu, int state, double seconds = 3.0)
    {
        const bool reached = m_world->RunUntil([&]() { return State(menu) == state; }, seconds);
        m_world->Step();
        return reached;
    }

    void Click(const char* menu, const std::string& unit) { ASSERT_TRUE(m_world->Click(menu, unit)) << unit; }

    // The player's road into a room of the list in the editor: "Editor" in the main menu, then
    // the room's entry, rested on (which loads it) and pressed, up to the open look-at menu.
    void EnterInTheEditor(const std::string& room)
    {
        ASSERT_TRUE(m_world->Send("MainMenu", MSG_OpenMenu));
        ASSERT_TRUE(WaitFor("MainMenu", kOpen));
        Click("MainMenu", "Editor");
        ASSERT_TRUE(WaitFor("RoomSelectionMenu", kOpen));
        ASSERT_TRUE(m_world->Hover("RoomSelectionMenu", "ButtonU:" + room, 0.1));
        Click("RoomSelectionMenu", "ButtonU:" + room);
        ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
    }

    // Out of the puzzle and the room to the room list, "Cancel" in the leave dialog.
    void LeaveUnsaved()
    {
        Click("BackMenu", "BackButton");
        ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
        Click("BackMenu", "BackButton");
        ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
        Click("SaveRoomMenu", "CancelButton");
        ASSERT_TRUE(WaitFor("RoomSelectionMenu", kOpen));
    }

    Strings Texts() const
    {
        Strings texts;
        for (const gametest::MenuMessage& message :
             m_world->MessagesTo("MessageWindowMenu", MSG_SendTextMessage))
            texts.push_back(message.data.GetString());
        return texts;
    }

    Strings Rooms() const
    {
        Strings names;
        for (const auto& entry : std::filesystem::directory_iterator(m_world->Folder() + "files/rooms"))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    // Nothing the player sees lacks its picture.
    void ExpectTexturesLoaded(const char* menu) const
    {
        EXPECT_EQ(m_world->UnloadedTextures(menu), Strings()) << menu;
    }

    std::unique_ptr<gametest::MenuTestWorld> m_world;
};

TEST_F(BuildingRoad, FromTheEditorButtonToASavedRoomOfOnesOwn)
{
    Boot(RoadSetup());
    QUORB::CQUORB& game = m_world->Game();
    ASSERT_TRUE(m_world->Send("MainMenu", MSG_OpenMenu));
    ASSERT_TRUE(WaitFor("MainMenu", kOpen));

    // "Editor": create-puzzle mode and the room list; resting on the empty room loads it, a
    // press turns the camera to a face, and the back row offers the room tools.
    Click("MainMenu", "Editor");
    EXPECT_TRUE(game.IsCreatePuzzleMode());
    ASSERT_TRUE(WaitFor("RoomSelectionMenu", kOpen));
    ASSERT_TRUE(m_world->Hover("RoomSelectionMenu", "ButtonU:EmptyRoom.xml", 0.1));
    EXPECT_EQ(game.GetRoom()->GetRoomName(), "EmptyRoom.xml");
    Click("RoomSelectionMenu", "ButtonU:EmptyRoom.xml");
    ASSERT_TRUE(WaitFor("RoomSelectionMenu", kClosed));
    for (const char* tool : {"BackButton", "SaveButton", "NewRoomButton"})
        EXPECT_TRUE(Shown("BackMenu", tool)) << tool;
    ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
    EXPECT_EQ(Text("PuzzleLookAtMenu", "StartPuzzleText"), "Create Puzzle");

    // "Create Puzzle": the creator column with every type on, the budget's editor panel at 0,
    // "Test" and "Clear".
    Click("PuzzleLookAtMenu", "StartPuzzleButton");
    EXPECT_TRUE(game.IsEditorMode());
    QUORB::CPuzzle* puzzle = game.GetFocusedPuzzle();
    ASSERT_NE(puzzle, nullptr);
    const int face = game.GetFocusedFace();
    ASSERT_TRUE(WaitFor("CreatorMenu", kOpen));
    ASSERT_TRUE(WaitFor("StartPuzzleMenu", kOpen));
    EXPECT_EQ(m_world->Unit("CreatorMenu", "PlatformButton").x, 755);
    EXPECT_EQ(m_world->Unit("CreatorMenu", "PlatformButton").y, 100);
    for (const CreatorMenu::WidgetType& type : CreatorMenu::kTypes)
    {
        EXPECT_TRUE(Shown("CreatorMenu", type.toggle)) << type.toggle;
        EXPECT_FALSE(Shown("CreatorMenu", type.cross)) << type.cross;
    }
    EXPECT_TRUE(Shown("BudgetMenu", "Background2"));
    EXPECT_EQ(Text("BudgetMenu", "BudgetValueText"), "0");
    EXPECT_EQ(Text("StartPuzzleMenu", "StartButtonText"), "Test");
    EXPECT_EQ(Text("StartPuzzleMenu", "ClearButtonText"), "Clear");
    for (const char* menu : {"CreatorMenu", "BudgetMenu", "StartPuzzleMenu", "BackMenu"})
        ExpectTexturesLoaded(menu);

    // A budget of 3; four types off, the fifth kept with the editor's message.
    for (int i = 0; i < 3; ++i)
        Click("BudgetMenu", "IncButton");
    EXPECT_EQ(Text("BudgetMenu", "BudgetValueText"), "3");
    for (std::size_t row = 0; row < 4; ++row)
        Click("CreatorMenu", CreatorMenu::kTypes[row].toggle);
    m_world->ClearMessages();
    m_world->ClearSounds();
    Click("CreatorMenu", "MagnetButton");
    EXPECT_EQ(Texts(), Strings({CreatorMenu::kLastTypeText}));
    EXPECT_EQ(m_world->SoundsStarted(), Strings({"QUORBSound/Editor/EditorError"}));
    EXPECT_FALSE(Shown("CreatorMenu", "MagnetOverlay"));
    EXPECT_EQ(puzzle->GetAvailableWidgets(), 8);
    EXPECT_EQ(puzzle->GetTotalBudget(), 3);

    // Back out of the puzzle (the way back from inside one): the column goes, the face returns.
    Click("BackMenu", "BackButton");
    EXPECT_FALSE(game.IsEditorMode());
    ASSERT_TRUE(WaitFor("CreatorMenu", kClosed));
    ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
    EXPECT_TRUE(Shown("BackMenu", "SaveButton"));

    // "SaveButton", "MyLab", "Save": the room, its four puzzles and the settings written, the
    // room listed as the player's.
    const Strings roomsBefore = Rooms();
    Click("BackMenu", "SaveButton");
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
    ExpectTexturesLoaded("SaveRoomMenu");
    EXPECT_EQ(Text("SaveRoomMenu", "EditBox"), QUORB::DefaultRoomName);
    Click("SaveRoomMenu", "EditBox");
    for (std::size_t i = 0; i < QUORB::kMaxFileBaseNameLength; ++i)
        m_world->Key(dorvo::input::KEY_BACK);
    m_world->TypeText("MyLab");
    ASSERT_EQ(Text("SaveRoomMenu", "EditBox"), "MyLab");
    m_world->ClearMessages();
    Click("SaveRoomMenu", "SaveButton");
    EXPECT_EQ(Texts(), Strings({QUORB::SaveRoomMenu::kSavedText}));
    EXPECT_TRUE(std::filesystem::exists(m_world->Folder() + "files/rooms/MyLab.xml"));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(std::filesystem::exists(m_world->Folder() + "files/puzzles/MyLab_Puzzle_" +
                                            std::to_string(i) + ".xml"))
            << i;
    QUORB::QUORBSettings saved;
    ASSERT_TRUE(QUORB::LoadSettingsFile(saved, m_world->Folder() + "files/xmlfiles/QUORBSettings.xml"));
    EXPECT_EQ(std::count(saved.m_roomsMadeByPlayer.begin(), saved.m_roomsMadeByPlayer.end(), "MyLab.xml"), 1);
    const Strings rows = m_world->ScrollListNames("RoomSelectionMenu", "RoomButtons");
    EXPECT_NE(std::find(rows.begin(), rows.end(), "ButtonU:MyLab.xml"), rows.end());
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kClosed));

    // "NewRoomButton", then "Cancel": the empty room comes, nothing is saved.
    const Strings roomsSaved = Rooms();
    const std::string settingsSaved = ReadWhole(m_world->Folder() + "files/xmlfiles/QUORBSettings.xml");
    Click("BackMenu", "NewRoomButton");
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
    EXPECT_EQ(Text("SaveRoomMenu", "EditBox"), "MyLab");
    Click("SaveRoomMenu", "CancelButton");
    EXPECT_EQ(game.GetRoom()->GetRoomName(), "EmptyRoom.xml");
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kClosed));
    EXPECT_EQ(Rooms(), roomsSaved);
    EXPECT_EQ(ReadWhole(m_world->Folder() + "files/xmlfiles/QUORBSettings.xml"), settingsSaved);
    Strings added;
    std::set_difference(roomsSaved.begin(), roomsSaved.end(), roomsBefore.begin(), roomsBefore.end(),
                        std::back_inserter(added));
    EXPECT_EQ(added, Strings({"MyLab.xml"}));

    // "BackButton" at the room being built, then "Cancel": the room list, the back row reset
    // to its back button alone while the list is up.
    ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
    m_world->ClearMessages();
    Click("BackMenu", "BackButton");
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
    Click("SaveRoomMenu", "CancelButton");
    EXPECT_EQ(m_world->MessagesTo("RoomSelectionMenu", MSG_OpenMenu).size(), 1u);
    EXPECT_EQ(m_world->MessagesTo("BackMenu", MSG_ResetMenu).size(), 1u);
    ASSERT_TRUE(WaitFor("RoomSelectionMenu", kOpen));
    EXPECT_TRUE(Shown("BackMenu", "BackButton"));
    EXPECT_FALSE(Shown("BackMenu", "SaveButton"));
    EXPECT_FALSE(Shown("BackMenu", "NewRoomButton"));
    EXPECT_EQ(Rooms(), roomsSaved);

    // "BackButton" at the room list: the main menu, out of create-puzzle mode.
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kClosed));
    m_world->ClearMessages();
    Click("BackMenu", "BackButton");
    EXPECT_EQ(m_world->MessagesTo("MainMenu", MSG_OpenMenu).size(), 1u);
    EXPECT_FALSE(game.IsCreatePuzzleMode());
    ASSERT_TRUE(WaitFor("MainMenu", kOpen));
    ASSERT_TRUE(WaitFor("RoomSelectionMenu", kClosed));

    // A new start: the room is listed as the player's, and its puzzle is as it was built.
    gametest::MenuTestSetup again = RoadSetup();
    for (const std::string& file :
         {std::string("files/xmlfiles/QUORBSettings.xml"), std::string("files/rooms/MyLab.xml"),
          "files/puzzles/MyLab_Puzzle_" + std::to_string(face) + ".xml"})
        again.files[file] = ReadWhole(m_world->Folder() + file);
    for (int i = 0; i < 4; ++i)
        if (i != face)
        {
            const std::string file = "files/puzzles/MyLab_Puzzle_" + std::to_string(i) + ".xml";
            again.files[file] = ReadWhole(m_world->Folder() + file);
        }
    Boot(again);
    const Strings listed = m_world->ScrollListNames("RoomSelectionMenu", "RoomButtons");
    const auto mine = std::find(listed.begin(), listed.end(), "ButtonU:MyLab.xml");
    const auto header = std::find(listed.begin(), listed.end(), "UserText");
    ASSERT_NE(mine, listed.end());
    EXPECT_LT(header, mine);
    m_world->Console("loadroom MyLab.xml false");
    ASSERT_EQ(m_world->Game().GetRoom()->GetRoomName(), "MyLab.xml");
    const QUORB::CPuzzle* built = m_world->Game().GetRoom()->GetPuzzle(static_cast<unsigned>(face));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->GetAvailableWidgets(), 8);
    EXPECT_EQ(built->GetTotalBudget(), 3);
}
} // namespace

// A room left through "Cancel" of the leave dialog is shown as its files hold it: what was built
// and not saved is neither in the room list's room nor in the editor afterwards.
TEST_F(BuildingRoad, ARoomLeftUnsavedIsShownAsItsFilesHoldIt)
{
    Boot(RoadSetup());
    QUORB::CQUORB& game = m_world->Game();
    ASSERT_NO_FATAL_FAILURE(EnterInTheEditor("EmptyRoom.xml"));
    EXPECT_FALSE(game.GetRoom()->IsModified());
    Click("PuzzleLookAtMenu", "StartPuzzleButton");
    ASSERT_TRUE(WaitFor("CreatorMenu", kOpen));
    const unsigned face = static_cast<unsigned>(game.GetFocusedFace());
    for (int i = 0; i < 3; ++i)
        Click("BudgetMenu", "IncButton");
    ASSERT_EQ(game.GetFocusedPuzzle()->GetTotalBudget(), 3);
    EXPECT_TRUE(game.GetRoom()->IsModified());

    ASSERT_NO_FATAL_FAILURE(LeaveUnsaved());
    EXPECT_FALSE(game.GetRoom()->IsModified());
    EXPECT_EQ(game.GetRoom()->GetPuzzle(face)->GetTotalBudget(), 0) << "as the file holds it";

    // The list's room and the editor show the same.
    ASSERT_TRUE(m_world->Hover("RoomSelectionMenu", "ButtonU:EmptyRoom.xml", 0.1));
    Click("RoomSelectionMenu", "ButtonU:EmptyRoom.xml");
    ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
    EXPECT_EQ(game.GetRoom()->GetPuzzle(face)->GetTotalBudget(), 0);
    EXPECT_FALSE(game.GetRoom()->IsModified());
}

namespace
{
// An author's test run in the editor, and every way out of it or save made during it: what is kept,
// compared and written is the layout he laid, never where the run left his objects.
class TestRunInTheEditor : public BuildingRoad
{
protected:
    // The player's "Mine.xml" booted in, entered in the editor and changed, then "Save & Quit"
    // and "Save" under its own name: the strip says `said`, the dialog stays, and every room and
    // puzzle file keeps its bytes, none added; under a new name the room is saved and the game
    // ends.
    void ExpectSaveAndQuitKeepsMine(const gametest::MenuTestSetup& setup, const std::string& said)
    {
        Boot(setup);
        ASSERT_NO_FATAL_FAILURE(EnterInTheEditor("Mine.xml"));
        Click("PuzzleLookAtMenu", "StartPuzzleButton");
        ASSERT_TRUE(WaitFor("BudgetMenu", kOpen));
        Click("BudgetMenu", "IncButton");
        ASSERT_TRUE(m_world->Game().GetRoom()->IsModified());
        // Every room and puzzle file with its bytes.
        auto roomFiles = [this]()
        {
            std::map<std::string, std::string> files;
            for (const char* folder : {"files/rooms", "files/puzzles"})
                for (const auto& entry :
                     std::filesystem::recursive_directory_iterator(m_world->Folder() + folder))
                    if (entry.is_regular_file())
                        files[entry.path().string()] = ReadWhole(entry.path().string());
            return files;
        };
        const std::map<std::string, std::string> before = roomFiles();

        SaveAndQuit();
        ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
        EXPECT_EQ(Text("SaveRoomMenu", "EditBox"), "Mine");
        m_world->ClearMessages();
        Click("SaveRoomMenu", "SaveButton");
        EXPECT_EQ(Texts(), Strings({said}));
        // In the strip once the message before it (the main menu's welcome) has gone.
        EXPECT_TRUE(m_world->RunUntil(
            [&]() {
                return State("MessageWindowMenu") == kOpen &&
                       Text("MessageWindowMenu", "MessageText") == said;
            },
            10.0));
        EXPECT_EQ(State("SaveRoomMenu"), kOpen);
        EXPECT_FALSE(m_world->QuitRequested());
        EXPECT_TRUE(roomFiles() == before) << "every file keeps its bytes, and none is added";

        SaveInTheDialogAs("Yours");
        EXPECT_TRUE(m_world->QuitRequested());
    }

    // The room in create-puzzle mode, as "Editor" and the room list leave it, its front face in
    // view, then "Create Puzzle" or "Edit Puzzle".
    void IntoThePuzzle(const char* room)
    {
        m_world->Console("togglecm");
        m_world->Console(std::string("loadroom ") + room + " false");
        ASSERT_EQ(m_world->Game().GetRoom()->GetRoomName(), room);
        // The water of the committed environment covers the floor: these runs are about the floor.
        m_world->Game().SetWaterLevel(-20.0f);
        m_world->Game().GetRoom()->FocusFace(0);
        ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
        ASSERT_EQ(m_world->Game().GetFocusedFace(), 0);
        Click("PuzzleLookAtMenu", "StartPuzzleButton");
        ASSERT_TRUE(WaitFor("StartPuzzleMenu", kOpen));
        ASSERT_EQ(Text("StartPuzzleMenu", "StartButtonText"), "Test");
    }

    // A ball laid with the bar's ball button and a click a little above the face's middle.
    void LayABall()
    {
        Click("WidgetChoiceBarMenu", "QUORBBallButton");
        const math::Quad& face = m_world->Game().GetRoom()->GetFace(0);
        const math::Vector3 at = (face.p0 + face.p2) * 0.5f + math::Vector3(0.0f, 4.0f, 0.0f);
        m_world->PressAt(at);
        m_world->ReleaseAt(at);
        m_world->Console("clearcwt");
        ASSERT_EQ(Puzzle()->GetQuorbIDs().size(), 1u);
    }

    // "Test", then the run for that long: the ball has left the place it was laid.
    void TestFor(double seconds)
    {
        m_laid = BallAt();
        m_built.clear();
        ASSERT_TRUE(QUORB::PuzzleFileBytes(*Puzzle(), m_built));
        Click("StartPuzzleMenu", "StartButton");
        ASSERT_EQ(Text("StartPuzzleMenu", "StartButtonText"), "Stop");
        m_world->RunFor(seconds);
        ASSERT_FALSE(puzzlemenutest::Paused());
        ASSERT_LT(BallAt().y, m_laid.y - 0.2f) << "the ball fell";
    }

    // The run over and the ball where it was laid.
    void ExpectTheBallAsLaid()
    {
        EXPECT_TRUE(puzzlemenutest::Paused());
        ASSERT_EQ(Puzzle()->GetQuorbIDs().size(), 1u);
        EXPECT_EQ(BallAt().y, m_laid.y);
    }

    // That, and the puzzle's file as the puzzle was laid.
    void ExpectTheLayoutBuilt(const std::string& puzzleFile)
    {
        ExpectTheBallAsLaid();
        EXPECT_EQ(ReadWhole(m_world->Folder() + "files/puzzles/" + puzzleFile), m_built);
    }

    QUORB::CPuzzle* Puzzle() const { return m_world->Game().GetRoom()->GetPuzzle(0); }
    math::Vector3 BallAt() const
    {
        const std::vector<std::uint32_t>& balls = Puzzle()->GetQuorbIDs();
        const POVComp* pov =
            balls.empty() ? nullptr : GetPOVComp(GobManager::Instance().GetGob(balls.front()));
        return pov ? pov->GetPosition() : math::Vector3();
    }

    void SaveAndQuit()
    {
        m_world->Key(gametest::kEscape);
        ASSERT_TRUE(WaitFor("EscapeMenu", kOpen));
        Click("EscapeMenu", "SaveQuitButton");
    }

    // "Save" in the dialog under a name typed into its box.
    void SaveInTheDialogAs(const std::string& name)
    {
        ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
        Click("SaveRoomMenu", "EditBox");
        for (std::size_t i = 0; i < QUORB::kMaxFileBaseNameLength; ++i)
            m_world->Key(dorvo::input::KEY_BACK);
        m_world->TypeText(name);
        Click("SaveRoomMenu", "SaveButton");
        ASSERT_TRUE(std::filesystem::exists(m_world->Folder() + "files/rooms/" + name + ".xml"));
    }

    math::Vector3 m_laid; // where the ball was when "Test" was pressed
    std::string m_built;  // the puzzle's file bytes as laid
};

// The ball laid in a new room, "Test", and one road out of the run or save during it.
class EveryRoadOutOfARun : public TestRunInTheEditor, public ::testing::WithParamInterface<std::string>
{
};

TEST_P(EveryRoadOutOfARun, KeepsTheLayoutBuilt)
{
    const std::string road = GetParam();
    Boot(RoadSetup());
    IntoThePuzzle("EmptyRoom.xml");
    LayABall();
    TestFor(0.5);
    if (road == "SaveAndQuit")
    {
        SaveAndQuit();
        SaveInTheDialogAs("Fresh");
        EXPECT_TRUE(m_world->QuitRequested());
    }
    else if (road == "TheBackRow")
    {
        // The row opened over the run, as the score panel's buttons open it.
        ASSERT_TRUE(m_world->Send("BackMenu", MSG_OpenMenu));
        m_world->Step();
        Click("BackMenu", "BackButton");
        EXPECT_FALSE(m_world->Game().IsEditorMode());
        ExpectTheBallAsLaid();
        ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
        Click("BackMenu", "SaveButton");
        SaveInTheDialogAs("Fresh");
    }
    else if (road == "toggleeditor")
    {
        // Out of the editor from the console: the puzzle is left as the back row leaves it.
        m_world->Console("toggleeditor");
        ExpectTheBallAsLaid();
        m_world->Console("saveroom Fresh");
    }
    else
    {
        m_world->Console(road == "saveroom" ? "saveroom Fresh" : "savepuzas Ball_Puzzle.xml");
        // The run ended as "Stop" ends it: "Test" again, the editor's bars and the back row.
        m_world->Step();
        EXPECT_EQ(Text("StartPuzzleMenu", "StartButtonText"), "Test");
        for (const char* menu : {"WidgetChoiceBarMenu", "BudgetMenu", "CreatorMenu", "BackMenu"})
            EXPECT_GT(State(menu), kClosed) << menu;
    }
    ExpectTheLayoutBuilt(road == "savepuzas" ? "Ball_Puzzle.xml" : "Fresh_Puzzle_0.xml");
}

INSTANTIATE_TEST_SUITE_P(TestRunInTheEditor, EveryRoadOutOfARun,
                         ::testing::Values("SaveAndQuit", "TheBackRow", "saveroom", "savepuzas",
                                           "toggleeditor"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A room of the author's own whose ball falls into its location: "Test" to the end of the run
// ("Puzzle Completed!") or only a part of it, then "Save & Quit". Unchanged, it is not offered and
// its files stay as they are; changed, it is saved as built, the puzzle not yet solved.
class SaveAndQuitAfterARun : public TestRunInTheEditor,
                             public ::testing::WithParamInterface<std::tuple<bool, bool>>
{
};

TEST_P(SaveAndQuitAfterARun, ComparesAndSavesTheRoomAsBuilt)
{
    const bool changed = std::get<0>(GetParam());
    const bool completed = std::get<1>(GetParam());
    gametest::MenuTestSetup setup = RoadSetup();
    puzzletest::PuzzleText solvable;
    solvable.objectives = {puzzlemenutest::Location()};
    solvable.quorbs = {puzzlemenutest::Star()};
    roommenutest::AddRoom(setup.files, "Lab.xml", {solvable, {}, {}, {}});
    setup.files["files/xmlfiles/QUORBSettings.xml"] = roommenutest::SettingsXml({}, {"Lab.xml"});
    Boot(setup);
    const std::string labFile = ReadWhole(m_world->Folder() + "files/rooms/Lab.xml");
    const std::string puzzleFile = ReadWhole(m_world->Folder() + "files/puzzles/Lab_0.xml");
    IntoThePuzzle("Lab.xml");
    if (changed)
        Click("BudgetMenu", "IncButton");
    ASSERT_EQ(m_world->Game().GetRoom()->IsModified(), changed);
    TestFor(0.4);
    if (completed)
    {
        ASSERT_TRUE(m_world->RunUntil([&]() { return State("ScoreMenu") == kOpen; }, 8.0));
        ASSERT_FALSE(Puzzle()->IsFailed()) << "\"Puzzle Completed!\"";
    }
    SaveAndQuit();
    if (!changed)
    {
        EXPECT_TRUE(m_world->QuitRequested());
        EXPECT_EQ(m_world->MessagesTo("SaveRoomMenu", MSG_OpenMenu).size(), 0u);
        EXPECT_EQ(ReadWhole(m_world->Folder() + "files/rooms/Lab.xml"), labFile);
        EXPECT_EQ(ReadWhole(m_world->Folder() + "files/puzzles/Lab_0.xml"), puzzleFile);
        EXPECT_FALSE(std::filesystem::exists(m_world->Folder() + "files/puzzles/Lab_Puzzle_0.xml"));
        return;
    }
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
    EXPECT_EQ(Text("SaveRoomMenu", "EditBox"), "Lab");
    Click("SaveRoomMenu", "SaveButton");
    EXPECT_TRUE(m_world->QuitRequested());
    ExpectTheLayoutBuilt("Lab_Puzzle_0.xml");
    EXPECT_NE(m_built.find("<int name=\"TotalBudget\">1</int>"), std::string::npos) << m_built;
}

INSTANTIATE_TEST_SUITE_P(TestRunInTheEditor, SaveAndQuitAfterARun,
                         ::testing::Combine(::testing::Bool(), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<bool, bool>>& info)
                         {
                             return std::string(std::get<0>(info.param) ? "Changed" : "Unchanged") +
                                    (std::get<1>(info.param) ? "Completed" : "Running");
                         });

// "Clear" in the editor on a room read from its files brings the face back as its file holds it,
// whichever road read the room: the room list, "loadroom", the list again after leaving the room
// unsaved, the room list after the room was saved and the game started again. The room is then as
// its files hold it, so "Save & Quit" offers no save. A new room from the back row, whose faces are
// the empty room's, comes back empty, its budget as the empty room's file holds it.
class ClearInTheEditor : public TestRunInTheEditor, public ::testing::WithParamInterface<std::string>
{
protected:
    static constexpr const char* kSettingsFile = "files/xmlfiles/QUORBSettings.xml";

    // "Lab.xml", its faces each a location, a ball and a budget of its own (the face's index + 1).
    static gametest::MenuTestSetup LabSetup()
    {
        gametest::MenuTestSetup setup = RoadSetup();
        std::vector<puzzletest::PuzzleText> faces(QUORB::CRoom::kFaceCount);
        for (std::size_t face = 0; face < faces.size(); ++face)
        {
            faces[face].budget = static_cast<int>(face) + 1;
            faces[face].objectives = {puzzlemenutest::Location()};
            faces[face].quorbs = {puzzlemenutest::Star()};
        }
        roommenutest::AddRoom(setup.files, "Lab.xml", faces);
        setup.files[kSettingsFile] = roommenutest::SettingsXml({}, {"Lab.xml"});
        return setup;
    }

    // "Edit Puzzle" (or "Create Puzzle") at the face in view, up to the budget's editor panel.
    void EditTheFace()
    {
        Click("PuzzleLookAtMenu", "StartPuzzleButton");
        ASSERT_TRUE(WaitFor("BudgetMenu", kOpen));
        ASSERT_TRUE(WaitFor("StartPuzzleMenu", kOpen));
        ASSERT_EQ(Text("StartPuzzleMenu", "ClearButtonText"), "Clear");
    }

    std::string FaceBytes() const
    {
        std::string bytes;
        const QUORB::CPuzzle* puzzle = m_world->Game().GetFocusedPuzzle();
        EXPECT_TRUE(puzzle != nullptr && QUORB::PuzzleFileBytes(*puzzle, bytes));
        return bytes;
    }
};

TEST_P(ClearInTheEditor, BringsBackTheFaceAsItsFileHoldsIt)
{
    const std::string road = GetParam();
    Boot(LabSetup());
    std::string savedFile; // the face's puzzle file as the game wrote it, on the road that saves
    if (road == "TheRoomList" || road == "TheListAfterLeavingUnsaved" || road == "ARestartAfterASave")
    {
        ASSERT_NO_FATAL_FAILURE(EnterInTheEditor("Lab.xml"));
        if (road != "TheRoomList")
        {
            ASSERT_NO_FATAL_FAILURE(EditTheFace());
            Click("BudgetMenu", "IncButton");
        }
        if (road == "TheListAfterLeavingUnsaved")
        {
            ASSERT_NO_FATAL_FAILURE(LeaveUnsaved());
            ASSERT_TRUE(m_world->Hover("RoomSelectionMenu", "ButtonU:Lab.xml", 0.1));
            Click("RoomSelectionMenu", "ButtonU:Lab.xml");
            ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
        }
        if (road == "ARestartAfterASave")
        {
            const std::string face = std::to_string(m_world->Game().GetFocusedFace());
            Click("BackMenu", "BackButton");
            ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
            Click("BackMenu", "SaveButton");
            ASSERT_NO_FATAL_FAILURE(SaveInTheDialogAs("Lab"));
            gametest::MenuTestSetup again = LabSetup();
            for (const std::string& file : {std::string(kSettingsFile), std::string("files/rooms/Lab.xml")})
                again.files[file] = ReadWhole(m_world->Folder() + file);
            for (unsigned i = 0; i < QUORB::CRoom::kFaceCount; ++i)
            {
                const std::string file = "files/puzzles/Lab_Puzzle_" + std::to_string(i) + ".xml";
                again.files[file] = ReadWhole(m_world->Folder() + file);
            }
            savedFile = again.files["files/puzzles/Lab_Puzzle_" + face + ".xml"];
            ASSERT_NE(savedFile.find("<int name=\"TotalBudget\">" + std::to_string(std::stoi(face) + 2)),
                      std::string::npos)
                << "saved with the budget raised";
            Boot(again);
            ASSERT_NO_FATAL_FAILURE(EnterInTheEditor("Lab.xml"));
        }
    }
    else if (road == "loadroom")
    {
        m_world->Console("togglecm");
        m_world->Console("loadroom Lab.xml false");
        m_world->Game().GetRoom()->FocusFace(2);
        ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
    }
    else if (road == "ANewRoom")
    {
        ASSERT_NO_FATAL_FAILURE(EnterInTheEditor("Lab.xml"));
        Click("BackMenu", "NewRoomButton");
        ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
        Click("SaveRoomMenu", "CancelButton");
        ASSERT_EQ(m_world->Game().GetRoom()->GetRoomName(), "EmptyRoom.xml");
        ASSERT_TRUE(WaitFor("SaveRoomMenu", kClosed));
        m_world->RunFor(1.0);
        ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
    }
    QUORB::CQUORB& game = m_world->Game(); // the game of the last start
    ASSERT_EQ(game.GetRoom()->GetRoomName(), road == "ANewRoom" ? "EmptyRoom.xml" : "Lab.xml");
    ASSERT_NO_FATAL_FAILURE(EditTheFace());
    const QUORB::CPuzzle* puzzle = game.GetFocusedPuzzle();
    ASSERT_NE(puzzle, nullptr);
    const std::string asRead = FaceBytes();
    ASSERT_EQ(puzzle->IsEmpty(), road == "ANewRoom");
    if (!savedFile.empty())
    {
        EXPECT_EQ(asRead, savedFile);
    }
    EXPECT_FALSE(game.GetRoom()->IsModified());

    // Changed, then "Clear": the face as its file holds it.
    Click("BudgetMenu", "IncButton");
    Click("BudgetMenu", "IncButton");
    ASSERT_NE(FaceBytes(), asRead);
    ASSERT_TRUE(game.GetRoom()->IsModified());
    Click("StartPuzzleMenu", "ClearButton");
    m_world->RunFor(0.5); // the re-snap after the rebuild
    EXPECT_EQ(FaceBytes(), asRead);
    EXPECT_EQ(game.GetFocusedPuzzle()->IsEmpty(), road == "ANewRoom");
    EXPECT_FALSE(game.GetRoom()->IsModified());

    // Nothing to save: "Save & Quit" quits without the dialog.
    m_world->ClearMessages();
    SaveAndQuit();
    EXPECT_TRUE(m_world->QuitRequested());
    EXPECT_TRUE(m_world->MessagesTo("SaveRoomMenu", MSG_OpenMenu).empty());
}

INSTANTIATE_TEST_SUITE_P(TestRunInTheEditor, ClearInTheEditor,
                         ::testing::Values("TheRoomList", "loadroom", "TheListAfterLeavingUnsaved",
                                           "ARestartAfterASave", "ANewRoom"),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A room whose files the game could take only in part says so in the message strip whenever it is
// read, on every road that reads one: the room lists of play and of the editor, "loadroom", the
// list after the room was left unsaved, the empty room at the start and as a new room from the
// back row. A puzzle file read in part (an element of no list) gives "could not be read", the
// game's own template damaged "could not be built": before he builds on it the player knows that
// its files are kept and that a copy under a new name holds what the game could build.
struct PartRoad
{
    const char* name;
    const char* road;
    const char* room; // the room read in part
    bool builtInPart; // a damaged template, else a puzzle file with an element of no list
};

void PrintTo(const PartRoad& road, std::ostream* out)
{
    *out << road.name;
}

class ARoomReadInPart : public BuildingRoad, public ::testing::WithParamInterface<PartRoad>
{
};

TEST_P(ARoomReadInPart, SaysSoInTheStripOnEveryRoadThatReadsIt)
{
    const PartRoad& c = GetParam();
    const std::string room = c.room;
    const std::string road = c.road;
    gametest::MenuTestSetup setup = RoadSetup();
    puzzletest::PuzzleText torn;
    torn.quorbs = {puzzlemenutest::Star()};
    torn.widgets = {"<Junk/>"}; // neither a count nor a description: left out
    if (c.builtInPart)
    {
        damagedtemplates::AddTutorialAsMine(setup.files);
        setup.files.insert(damagedtemplates::DamagedTemplate({"NodeTemplateSize0", "NodeTemplate.xml", "0"}));
    }
    else if (room == "EmptyRoom.xml")
        setup.files["files/puzzles/EmptyRoom_Puzzle_0.xml"] = puzzletest::PuzzleXml(torn);
    else
        roommenutest::AddRoom(setup.files, room, {torn, {}, {}, {}});
    roommenutest::AddRoom(setup.files, "Lab.xml", {{}, {}, {}, {}});
    setup.files["files/xmlfiles/QUORBSettings.xml"] = roommenutest::SettingsXml({}, {"Lab.xml", room});
    const char* const said = c.builtInPart ? QUORB::CRoom::kBuiltInPartText : QUORB::CRoom::kReadInPartText;
    const auto told = [this, said]()
    {
        const Strings texts = Texts();
        return std::count(texts.begin(), texts.end(), said);
    };

    Boot(setup); // the start reads the empty room
    EXPECT_EQ(told(), room == "EmptyRoom.xml" ? 1 : 0);
    m_world->ClearMessages();
    if (road == "ThePlayersRoomList")
    {
        ASSERT_TRUE(m_world->Send("MainMenu", MSG_OpenMenu));
        ASSERT_TRUE(WaitFor("MainMenu", kOpen));
        Click("MainMenu", "Play");
        ASSERT_TRUE(WaitFor("RoomSelectionMenu", kOpen));
        ASSERT_TRUE(m_world->Hover("RoomSelectionMenu", "ButtonU:" + room, 0.1));
    }
    else if (road == "TheEditorsRoomList")
    {
        ASSERT_NO_FATAL_FAILURE(EnterInTheEditor(room));
    }
    else if (road == "loadroom")
    {
        m_world->Console("loadroom " + room + " false");
    }
    else if (road == "TheListAfterLeavingUnsaved")
    {
        ASSERT_NO_FATAL_FAILURE(EnterInTheEditor(room));
        Click("PuzzleLookAtMenu", "StartPuzzleButton");
        ASSERT_TRUE(WaitFor("BudgetMenu", kOpen));
        Click("BudgetMenu", "IncButton");
        m_world->ClearMessages();
        ASSERT_NO_FATAL_FAILURE(LeaveUnsaved());
    }
    else if (road == "ANewRoom")
    {
        ASSERT_NO_FATAL_FAILURE(EnterInTheEditor("Lab.xml"));
        m_world->ClearMessages();
        Click("BackMenu", "NewRoomButton");
        ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
        Click("SaveRoomMenu", "CancelButton");
    }
    EXPECT_EQ(m_world->Game().GetRoom()->GetRoomName(), room);
    if (road != "AStart")
    {
        EXPECT_EQ(told(), 1) << ::testing::PrintToString(Texts());
    }
    // In the strip, once what came before it has gone.
    EXPECT_TRUE(m_world->RunUntil([&]() { return Text("MessageWindowMenu", "MessageText") == said; }, 10.0));
}

INSTANTIATE_TEST_SUITE_P(
    Rooms, ARoomReadInPart,
    ::testing::Values(PartRoad{"ThePlayersRoomList", "ThePlayersRoomList", "Torn.xml", false},
                      PartRoad{"TheEditorsRoomList", "TheEditorsRoomList", "Torn.xml", false},
                      PartRoad{"loadroom", "loadroom", "Torn.xml", false},
                      PartRoad{"TheListAfterLeavingUnsaved", "TheListAfterLeavingUnsaved", "Torn.xml", false},
                      PartRoad{"AStart", "AStart", "EmptyRoom.xml", false},
                      PartRoad{"ANewRoom", "ANewRoom", "EmptyRoom.xml", false},
                      PartRoad{"ADamagedTemplateThroughTheEditorsRoomList", "TheEditorsRoomList", "Mine.xml",
                               true},
                      PartRoad{"ADamagedTemplateThroughloadroom", "loadroom", "Mine.xml", true}),
    [](const ::testing::TestParamInfo<PartRoad>& info) { return std::string(info.param.name); });

// A player's room in a game started with one of its templates damaged, so that some of the room's
// objects are built without their place or their data: changed in the editor, then "Save & Quit"
// and "Save" under the room's own name writes nothing, the message strip says why and the dialog
// stays; under a new name the room is saved and the game ends.
class SaveAndQuitWithADamagedTemplate : public TestRunInTheEditor,
                                        public ::testing::WithParamInterface<damagedtemplates::Damage>
{
};

TEST_P(SaveAndQuitWithADamagedTemplate, SaysWhyAndKeepsEveryFileOfTheRoom)
{
    gametest::MenuTestSetup setup = RoadSetup();
    damagedtemplates::AddTutorialAsMine(setup.files);
    setup.files.insert(damagedtemplates::DamagedTemplate(GetParam()));
    setup.files["files/xmlfiles/QUORBSettings.xml"] =
        roommenutest::SettingsXml({"Tutorial.xml"}, {"Mine.xml"});
    ExpectSaveAndQuitKeepsMine(setup, QUORB::SaveRoomMenu::kBuiltInPartText);
}

// A player's room whose puzzle files were edited by hand so that the game reads less of one than
// it holds (an element beside its record) or reads an object as another kind: opened in the
// editor and changed, then "Save & Quit" and "Save" under the room's own name writes nothing, the
// strip says part of the room could not be read and the dialog stays; under a new name the room
// is saved and the game ends.
class SaveAndQuitWithAnEditedPuzzle : public TestRunInTheEditor,
                                      public ::testing::WithParamInterface<editedtutorial::Edit>
{
};

TEST_P(SaveAndQuitWithAnEditedPuzzle, SaysWhyAndKeepsEveryFileOfTheRoom)
{
    gametest::MenuTestSetup setup = RoadSetup();
    editedtutorial::AddEditedTutorialAsMine(setup.files, GetParam());
    setup.files["files/xmlfiles/QUORBSettings.xml"] =
        roommenutest::SettingsXml({"Tutorial.xml"}, {"Mine.xml"});
    ExpectSaveAndQuitKeepsMine(setup, QUORB::SaveRoomMenu::kReadInPartText);
}

INSTANTIATE_TEST_SUITE_P(Edits, SaveAndQuitWithAnEditedPuzzle,
                         ::testing::ValuesIn(editedtutorial::PartEdits()),
                         [](const ::testing::TestParamInfo<editedtutorial::Edit>& info)
                         { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    DamagedTemplates, SaveAndQuitWithADamagedTemplate,
    ::testing::Values(damagedtemplates::Damage{"NodeTemplateSize0", "NodeTemplate.xml", "0"},
                      damagedtemplates::Damage{"QUORBTemplateSizeX", "QUORBTemplate.xml", "x"}),
    [](const ::testing::TestParamInfo<damagedtemplates::Damage>& info)
    { return std::string(info.param.name); });
} // namespace

// A new room from the back row after a room of the author's own: the dialog offers the default
// name, not the last room's (which "Save" would refuse as taken), and every empty face reads as the
// empty room's do.
TEST_F(BuildingRoad, ANewRoomAfterASavedOneIsNamedAndReadAsANewRoom)
{
    gametest::MenuTestSetup setup = RoadSetup();
    puzzletest::PuzzleText ball;
    ball.quorbs = {puzzlemenutest::Star()};
    roommenutest::AddRoom(setup.files, "Lab.xml", {ball, ball, ball, ball});
    setup.files["files/xmlfiles/QUORBSettings.xml"] = roommenutest::SettingsXml({}, {"Lab.xml"});
    Boot(setup);
    QUORB::CQUORB& game = m_world->Game();
    ASSERT_NO_FATAL_FAILURE(EnterInTheEditor("Lab.xml"));
    ASSERT_EQ(Text("PuzzleLookAtMenu", "StartPuzzleText"), "Edit Puzzle");

    Click("BackMenu", "NewRoomButton");
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
    EXPECT_EQ(Text("SaveRoomMenu", "EditBox"), "Lab") << "the room left may be saved first";
    Click("SaveRoomMenu", "CancelButton");
    ASSERT_EQ(game.GetRoom()->GetRoomName(), "EmptyRoom.xml");
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kClosed));
    m_world->RunFor(1.0);
    for (int turn = 0; turn < 4; ++turn)
    {
        SCOPED_TRACE("face " + std::to_string(game.GetFocusedFace()));
        ASSERT_TRUE(WaitFor("PuzzleLookAtMenu", kOpen));
        EXPECT_EQ(Text("PuzzleLookAtMenu", "StartPuzzleText"), "Create Puzzle");
        ASSERT_NE(game.GetFocusedPuzzle(), nullptr);
        EXPECT_TRUE(game.GetFocusedPuzzle()->IsEmpty());
        Click("PuzzleLookAtMenu", "RightArrow");
        m_world->RunFor(1.2);
    }

    Click("BackMenu", "SaveButton");
    ASSERT_TRUE(WaitFor("SaveRoomMenu", kOpen));
    EXPECT_EQ(Text("SaveRoomMenu", "EditBox"), QUORB::DefaultRoomName);
    m_world->ClearMessages();
    Click("SaveRoomMenu", "SaveButton");
    EXPECT_EQ(Texts(), Strings({QUORB::SaveRoomMenu::kSavedText}));
    EXPECT_TRUE(std::filesystem::exists(m_world->Folder() + "files/rooms/MyRoom.xml"));
}
