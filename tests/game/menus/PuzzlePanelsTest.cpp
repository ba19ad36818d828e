// The panels of a puzzle as the player sees them after each command of the console's list that
// changes the room, typed inside the puzzle: the creator column, the budget, the widget choice bar
// and the start button show the focused puzzle as it then is (none after "clearroom"), whatever
// they showed before, and a toggle clicked acts on what it shows.
#include "PuzzleMenuWorld.h"
#include "TypedCommandLines.h"

#include "common/ConsoleInterface.h"
#include "game/app/GameCommands.h"
#include "game/menus/CreatorMenu.h"
#include "game/menus/PuzzleMenuCalls.h"
#include "game/menus/WidgetChoiceMenu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace puzzlemenutest;

namespace
{
// What the panels show of a puzzle before each command: no budget and offers of their own, so
// that a panel left as it was is told from one that follows the puzzle the command leaves.
constexpr int kMaskBefore = 8; // magnets only
constexpr int kTotalBefore = 3;

puzzletest::PuzzleText Front(int mask, int budget)
{
    puzzletest::PuzzleText front;
    front.availableWidgets = mask;
    front.budget = budget;
    front.objectives.push_back(Location());
    front.quorbs.push_back(Star());
    return front;
}

// The road room "Road.xml" (all five kinds, a budget of 12) and the room "Other.xml" the typed
// "loadroom" loads (platforms and bars, a budget of 7).
gametest::MenuTestSetup TwoRooms()
{
    gametest::MenuTestSetup setup;
    std::vector<std::string> names;
    for (int face = 0; face < 4; ++face)
    {
        names.push_back("Other_Puzzle_" + std::to_string(face) + ".xml");
        setup.files["files/puzzles/" + names.back()] =
            puzzletest::PuzzleXml(face == 0 ? Front(1 | 4, 7) : puzzletest::PuzzleText());
    }
    setup.files["files/rooms/Other.xml"] = puzzletest::RoomXml(names);
    return setup;
}

// Every panel that is open shows the focused puzzle (or that there is none).
void ExpectPanelsShowTheFocusedPuzzle(const PuzzleMenuWorld& play)
{
    gametest::MenuTestWorld& world = *play.world;
    const QUORB::CPuzzle* puzzle = play.Game().GetFocusedPuzzle();
    const bool creating = play.Game().IsCreatePuzzleMode();
    const int mask = puzzle ? puzzle->GetAvailableWidgets() : 0;

    if (world.MenuState("CreatorMenu") == kOpen)
        for (const QUORB::CreatorMenu::WidgetType& type : QUORB::CreatorMenu::kTypes)
        {
            SCOPED_TRACE(type.toggle);
            const gametest::UnitView toggle = world.Unit("CreatorMenu", type.toggle);
            EXPECT_EQ(toggle.visible, puzzle != nullptr);
            if (!puzzle)
                continue;
            const bool on = (mask & type.bit) != 0;
            EXPECT_EQ(toggle.checked, on);
            EXPECT_EQ(world.Unit("CreatorMenu", type.cross).visible, !on);
        }

    if (world.MenuState("BudgetMenu") == kOpen)
    {
        const bool playPanel = world.Unit("BudgetMenu", "Background1").visible;
        const bool editorPanel = world.Unit("BudgetMenu", "Background2").visible;
        EXPECT_EQ(playPanel || editorPanel, puzzle != nullptr);
        EXPECT_FALSE(playPanel && editorPanel);
        if (puzzle && playPanel)
        {
            EXPECT_EQ(play.Text("BudgetMenu", "TotalBudgetText"),
                      "Total: " + std::to_string(puzzle->GetTotalBudget()));
            EXPECT_EQ(play.Text("BudgetMenu", "RemainingBudgetText"),
                      "Left: " + std::to_string(puzzle->GetBudgetLeft()));
        }
        if (puzzle && editorPanel)
        {
            EXPECT_EQ(play.Text("BudgetMenu", "BudgetValueText"), std::to_string(puzzle->GetTotalBudget()));
        }
    }

    if (world.MenuState("WidgetChoiceBarMenu") == kOpen)
        for (const QUORB::WidgetChoiceMenu::Entry& entry : QUORB::WidgetChoiceMenu::kEntries)
        {
            const bool offered = puzzle && (creating || (mask & static_cast<int>(entry.availableBit)) != 0);
            EXPECT_EQ(world.Unit("WidgetChoiceBarMenu", entry.button).visible, offered) << entry.button;
        }

    if (world.MenuState("StartPuzzleMenu") == kOpen)
    {
        EXPECT_EQ(world.Unit("StartPuzzleMenu", "StartButton").visible,
                  !Paused() || QUORB::IsPuzzleToEnter(puzzle, creating));
    }
}

// Inside the road room's front puzzle again, as the player entered it, with the panels up and
// showing what they were given to show before the command.
void BackIntoTheRoadPuzzle(PuzzleMenuWorld& play, bool creating)
{
    if (play.Game().IsCreatePuzzleMode() != creating)
        play.Console("togglecm");
    play.Console("loadroom Road.xml false");
    play.Game().SetFocusedFace(0);
    if (!play.Game().IsEditorMode())
        play.Console("toggleeditor");
    const std::vector<std::pair<const char*, MessageName>> panels = {{"WidgetChoiceBarMenu", MSG_OpenMenuEx},
                                                                     {"StartPuzzleMenu", MSG_OpenMenu},
                                                                     {"BudgetMenu", MSG_OpenMenu},
                                                                     {"CreatorMenu", MSG_OpenMenu}};
    for (const auto& [menu, open] : panels)
        if ((creating || std::string(menu) != "CreatorMenu") && play.world->MenuState(menu) != kOpen)
            Send(menu, open);
    play.world->RunUntil([&play]() { return play.world->MenuState("StartPuzzleMenu") == kOpen; }, 3.0);
    QUORB::CPuzzle* puzzle = play.Game().GetFocusedPuzzle();
    ASSERT_NE(puzzle, nullptr);
    puzzle->SetAvailableWidgets(kMaskBefore);
    puzzle->SetTotalBudget(kTotalBefore);
    play.world->Step();
    ExpectPanelsShowTheFocusedPuzzle(play);
}

void TypeEachRoomCommandInsideThePuzzle(bool creating)
{
    PuzzleMenuWorld play(Front(31, 12), TwoRooms());
    ASSERT_TRUE(play.Ready());
    play.Game().SetCreatePuzzleMode(creating);
    play.EnterAndSettle();
    std::size_t typed = 0;
    for (const auto& [name, help] : common::ConsoleInterface::Instance().GetHelpTexts())
    {
        if (!play.Game().GetCommands().ChangesRoom(name))
            continue;
        const std::string line = gametest::TypedLineFor(name);
        ASSERT_FALSE(line.empty()) << "no line to type for the command \"" << name
                                   << "\" (TypedCommandLines.h)";
        SCOPED_TRACE(line);
        BackIntoTheRoadPuzzle(play, creating);
        if (::testing::Test::HasFatalFailure())
            return;
        play.Console(line);
        play.world->RunFor(0.5);
        ExpectPanelsShowTheFocusedPuzzle(play);
        if (name == "loadroom" || name == "loademptyroom")
        {
            EXPECT_EQ(play.Game().GetFocusedFace(), 0) << "the face in view";
        }
        // Where there is nothing to run, "Start" pressed all the same starts nothing.
        if (Paused() && !QUORB::IsPuzzleToEnter(play.Game().GetFocusedPuzzle(), creating))
        {
            Press("StartPuzzleMenu", "Start");
            EXPECT_TRUE(Paused());
        }
        ++typed;

        // The author's click on the platform toggle of the room loaded switches platforms off.
        if (name == "loadroom" && creating)
        {
            QUORB::CPuzzle* other = play.Game().GetFocusedPuzzle();
            ASSERT_NE(other, nullptr);
            ASSERT_EQ(other->GetAvailableWidgets(), 1 | 4);
            ASSERT_TRUE(play.world->Click("CreatorMenu", "PlatformButton"));
            EXPECT_EQ(other->GetAvailableWidgets(), 4);
            EXPECT_TRUE(play.world->Unit("CreatorMenu", "PlatformOverlay").visible);
        }
    }
    EXPECT_GE(typed, 15u);
}
} // namespace

TEST(PuzzlePanels, InsideAPuzzleEveryCommandThatChangesTheRoomLeavesThePanelsShowingThePuzzle)
{
    TypeEachRoomCommandInsideThePuzzle(false);
}

TEST(PuzzlePanels, InsideAPuzzleBeingBuiltEveryCommandThatChangesTheRoomLeavesThePanelsShowingThePuzzle)
{
    TypeEachRoomCommandInsideThePuzzle(true);
}
