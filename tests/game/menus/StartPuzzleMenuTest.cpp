// The start-puzzle menu inside a seeded puzzle: "Start" runs the puzzle and becomes "Stop",
// which puts it back; the small button reloads it only while no run goes on; the labels follow
// create-puzzle mode; the buttons sit in the bottom-right corner.
#include "PuzzleMenuWorld.h"

#include "engine/gfx/gui/CButton.h"
#include "game/menus/MenuHitTests.h"

#include <gtest/gtest.h>

using namespace puzzlemenutest;
using Strings = std::vector<std::string>;

namespace
{
const Strings kEditingMenus = {"WidgetChoiceBarMenu", "WidgetPropertyBarMenu", "BudgetMenu", "CreatorMenu",
                               "BackMenu"};

puzzletest::PuzzleText StarOnLocation()
{
    puzzletest::PuzzleText front;
    front.budget = 3;
    front.objectives.push_back(Location());
    front.quorbs.push_back(Star());
    return front;
}

// Where the puzzle's star is now (its object is rebuilt when the puzzle is put back).
math::Vector3 StarAt(const PuzzleMenuWorld& play)
{
    const std::vector<std::uint32_t>& stars = play.puzzle->GetQuorbIDs();
    const POVComp* pov = stars.empty() ? nullptr : GetPOVComp(GobManager::Instance().GetGob(stars.front()));
    return pov ? pov->GetPosition() : math::Vector3(0.0f, 1000.0f, 0.0f);
}
} // namespace

TEST(StartPuzzleMenu, TwoPressesOfStartRunThePuzzleAndPutItBack)
{
    PuzzleMenuWorld play(StarOnLocation());
    ASSERT_TRUE(play.Ready());
    play.EnterAndSettle();
    ASSERT_EQ(play.world->MenuState("StartPuzzleMenu"), kOpen);
    EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), "Start");
    EXPECT_EQ(play.Text("StartPuzzleMenu", "ClearButtonText"), "Reset");
    EXPECT_EQ(play.world->MenuState("BudgetMenu"), kOpen);

    play.world->ClearMessages();
    play.world->ClearConsoleLines();
    ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "StartButton"));
    EXPECT_EQ(play.LinesRun(), Strings({"play"}));
    EXPECT_FALSE(Paused());
    EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), "Stop");
    EXPECT_EQ(play.Traffic(kEditingMenus, MenuMoves()),
              Strings({"WidgetChoiceBarMenu:Close", "WidgetPropertyBarMenu:Close", "BudgetMenu:Close",
                       "BackMenu:Close"}));
    EXPECT_EQ(play.world->MenuState("BudgetMenu"), kClosed);
    // The small button fades out over 0.1 s, its label with it.
    play.world->Step();
    const float during = play.world->Unit("StartPuzzleMenu", "ClearButton").alpha;
    EXPECT_GT(during, 0.0f);
    EXPECT_LT(during, 1.0f);
    play.world->RunFor(0.1);
    EXPECT_FLOAT_EQ(play.world->Unit("StartPuzzleMenu", "ClearButton").alpha, 0.0f);
    EXPECT_FLOAT_EQ(play.world->Unit("StartPuzzleMenu", "ClearButtonText").alpha, 0.0f);
    EXPECT_FLOAT_EQ(play.world->Unit("StartPuzzleMenu", "StartButton").alpha, 1.0f);

    play.world->ClearMessages();
    play.world->ClearConsoleLines();
    ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "StartButton"));
    EXPECT_EQ(play.LinesRun(), Strings({"resetfocusedpuzzle"}));
    // The puzzle's reset resets the widget manipulator first, which closes the property bar.
    EXPECT_TRUE(Paused());
    EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), "Start");
    // The first close comes from "resetfocusedpuzzle": the puzzle's reset resets the manipulator.
    EXPECT_EQ(play.Traffic(kEditingMenus, MenuMoves()),
              Strings({"WidgetPropertyBarMenu:Close", "WidgetChoiceBarMenu:OpenEx", "BudgetMenu:Open",
                       "WidgetPropertyBarMenu:Close", "BackMenu:Open", "BackMenu:Reset"}));
    EXPECT_EQ(play.world->MenuState("BudgetMenu"), kOpen);
    play.world->RunFor(0.1);
    EXPECT_FLOAT_EQ(play.world->Unit("StartPuzzleMenu", "ClearButton").alpha, 1.0f);
    EXPECT_FLOAT_EQ(play.world->Unit("StartPuzzleMenu", "ClearButtonText").alpha, 1.0f);
}

TEST(StartPuzzleMenu, TheSmallButtonReloadsOnlyWhileNoRunGoesOn)
{
    PuzzleMenuWorld play(StarOnLocation());
    ASSERT_TRUE(play.Ready());
    play.EnterAndSettle();
    play.PlaceWidget(-12.0f);
    ASSERT_EQ(play.puzzle->GetBudgetLeft(), 2);

    play.world->ClearConsoleLines();
    ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "ClearButton"));
    EXPECT_EQ(play.LinesRun(), Strings({"reloadfocusedpuzzle"}));
    EXPECT_EQ(play.puzzle->GetBudgetLeft(), 3) << "reloaded: the placed widget gone, the budget refilled";
    EXPECT_TRUE(play.puzzle->GetWidgetIDs().empty());

    ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "StartButton"));
    play.world->RunFor(0.2);
    play.world->ClearConsoleLines();
    // Faded out, the button takes no click; and its press is refused during a run.
    ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "ClearButton"));
    ASSERT_TRUE(Press("StartPuzzleMenu", "Clear"));
    play.world->Step();
    EXPECT_TRUE(play.LinesRun().empty());
    EXPECT_FALSE(Paused());
}

TEST(StartPuzzleMenu, TheLabelsAndTheCreatorMenuFollowCreatePuzzleMode)
{
    struct Case
    {
        bool creating;
        const char* start;
        const char* clear;
        Strings closedOnStart;
        Strings openedOnStop; // the first close from the puzzle's reset of the manipulator
    };
    const Case cases[] = {
        {false,
         "Start",
         "Reset",
         {"WidgetChoiceBarMenu:Close", "WidgetPropertyBarMenu:Close", "BudgetMenu:Close", "BackMenu:Close"},
         {"WidgetPropertyBarMenu:Close", "WidgetChoiceBarMenu:OpenEx", "BudgetMenu:Open",
          "WidgetPropertyBarMenu:Close", "BackMenu:Open", "BackMenu:Reset"}},
        {true,
         "Test",
         "Clear",
         {"WidgetChoiceBarMenu:Close", "WidgetPropertyBarMenu:Close", "BudgetMenu:Close", "CreatorMenu:Close",
          "BackMenu:Close"},
         {"WidgetPropertyBarMenu:Close", "WidgetChoiceBarMenu:OpenEx", "BudgetMenu:Open",
          "WidgetPropertyBarMenu:Close", "CreatorMenu:Open", "BackMenu:Open", "BackMenu:Reset"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        PuzzleMenuWorld play(StarOnLocation());
        ASSERT_TRUE(play.Ready());
        play.Game().SetCreatePuzzleMode(c.creating);
        play.EnterAndSettle();
        EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), c.start);
        EXPECT_EQ(play.Text("StartPuzzleMenu", "ClearButtonText"), c.clear);

        play.world->ClearMessages();
        ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "StartButton"));
        EXPECT_EQ(play.Traffic(kEditingMenus, MenuMoves()), c.closedOnStart);

        // Closed while it reads "Stop" and opened again: ready labels, set by the opening.
        Send("StartPuzzleMenu", MSG_CloseMenu);
        play.world->RunFor(0.4);
        ASSERT_EQ(play.world->MenuState("StartPuzzleMenu"), kClosed);
        Send("StartPuzzleMenu", MSG_OpenMenu);
        EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), c.start);
        EXPECT_EQ(play.Text("StartPuzzleMenu", "ClearButtonText"), c.clear);
        play.world->RunFor(2.1);

        // The run still goes on, so the next press stops it.
        play.world->ClearMessages();
        ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "StartButton"));
        EXPECT_EQ(play.Traffic(kEditingMenus, MenuMoves()), c.openedOnStop);
        EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), c.start);
        EXPECT_EQ(play.Text("StartPuzzleMenu", "ClearButtonText"), c.clear);
    }
}

// "toggleeditor" typed during a run ends it as "Stop" does, in play and in the editor: the star
// back where it was laid, the button ready to start again with the small button back, the
// editing menus and the back row open, and no score panel, then or later (left alone, the star
// would have reached its location).
TEST(StartPuzzleMenu, ToggleeditorDuringARunEndsItAsStopDoes)
{
    struct Case
    {
        bool creating;
        const char* start;
        Strings editing; // the menus open again
    };
    const Case cases[] = {
        {false, "Start", {"WidgetChoiceBarMenu", "BudgetMenu", "BackMenu"}},
        {true, "Test", {"WidgetChoiceBarMenu", "BudgetMenu", "CreatorMenu", "BackMenu"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.start);
        PuzzleMenuWorld play(StarOnLocation());
        ASSERT_TRUE(play.Ready());
        play.Game().SetCreatePuzzleMode(c.creating);
        play.EnterAndSettle();
        const math::Vector3 laid = StarAt(play);
        ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "StartButton"));
        play.world->RunFor(0.5);
        ASSERT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), "Stop");
        ASSERT_LT(StarAt(play).y, laid.y - 0.2f) << "the star fell";

        play.world->ClearMessages();
        play.Console("toggleeditor");
        EXPECT_FALSE(play.Game().IsEditorMode());
        EXPECT_TRUE(Paused());
        EXPECT_EQ(StarAt(play).y, laid.y);
        EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), c.start);
        play.world->RunFor(0.5);
        EXPECT_EQ(play.world->MenuState("StartPuzzleMenu"), kOpen);
        EXPECT_FLOAT_EQ(play.world->Unit("StartPuzzleMenu", "ClearButton").alpha, 1.0f);
        for (const std::string& menu : c.editing)
            EXPECT_EQ(play.world->MenuState(menu), kOpen) << menu;
        play.world->RunFor(5.0);
        EXPECT_TRUE(play.world->MessagesTo("ScoreMenu", MSG_OpenMenu).empty());
        EXPECT_EQ(play.world->MenuState("ScoreMenu"), kClosed);
        EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), c.start);
        EXPECT_EQ(StarAt(play).y, laid.y);
    }
}

namespace
{
// Every other command typed during a run that ends it (the puzzle put back, read again, or gone
// with its room) ends it as "Stop" does: the button ready to start again with the small button
// back, the editing menus and the back row open, and no score panel, then or later. The commands
// take their turns in one world, each during a run of its own, the star's puzzle first (its room
// loaded again after one emptied it): left alone, its star reaches its location 3.7 s after
// "Start".
void ExpectEachCommandToEndTheRunAsStopDoes(bool creating)
{
    const char* const start = creating ? "Test" : "Start";
    const Strings editing = creating ? Strings{"WidgetChoiceBarMenu", "BudgetMenu", "CreatorMenu", "BackMenu"}
                                     : Strings{"WidgetChoiceBarMenu", "BudgetMenu", "BackMenu"};
    struct Command
    {
        const char* line;
        bool starLaid;  // the front face's star then stands where it was laid
        double watched; // seconds watched afterwards for a score panel
    };
    const Command commands[] = {
        {"resetfocusedpuzzle", true, 4.0},
        {"reloadfocusedpuzzle", true, 4.0},
        {"loadroom Road.xml false", true, 4.0},
        {"setroomempty", false, 0.5},
        {"clearroom", false, 0.5},
    };
    // The front face's star (whichever puzzle holds it now); far above when there is none.
    const auto starAt = [](const PuzzleMenuWorld& play)
    {
        const QUORB::CPuzzle* puzzle = play.Game().GetRoom() ? play.Game().GetRoom()->GetPuzzle(0) : nullptr;
        const std::vector<std::uint32_t> stars =
            puzzle ? puzzle->GetQuorbIDs() : std::vector<std::uint32_t>();
        const POVComp* pov =
            stars.empty() ? nullptr : GetPOVComp(GobManager::Instance().GetGob(stars.front()));
        return pov ? pov->GetPosition() : math::Vector3(0.0f, 1000.0f, 0.0f);
    };
    PuzzleMenuWorld play(StarOnLocation());
    ASSERT_TRUE(play.Ready());
    // As a saved room's puzzle has it: an author's reload reads the file again.
    play.puzzle->SetFileName("Road_Puzzle_0.xml");
    play.Game().SetCreatePuzzleMode(creating);
    play.EnterAndSettle();
    const math::Vector3 laid = starAt(play);
    for (const Command& command : commands)
    {
        SCOPED_TRACE(command.line);
        // A face whose room was emptied has nothing to start: it is given its room again.
        if (const QUORB::CPuzzle* front = play.Game().GetFocusedPuzzle(); !front || front->IsEmpty())
        {
            play.Console("loadroom Road.xml false");
            play.world->RunFor(0.5);
        }
        ASSERT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), start);
        ASSERT_TRUE(play.world->Click("StartPuzzleMenu", "StartButton"));
        play.world->RunFor(0.5);
        ASSERT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), "Stop");
        ASSERT_TRUE(play.Game().IsRunGoing());
        if (command.starLaid)
        {
            ASSERT_LT(starAt(play).y, laid.y - 0.2f) << "the star fell";
        }

        play.world->ClearMessages();
        play.Console(command.line);
        EXPECT_TRUE(Paused());
        EXPECT_FALSE(play.Game().IsRunGoing());
        EXPECT_TRUE(play.Game().IsEditorMode());
        EXPECT_EQ(play.Text("StartPuzzleMenu", "StartButtonText"), start);
        play.world->RunFor(0.5);
        EXPECT_EQ(play.world->MenuState("StartPuzzleMenu"), kOpen);
        EXPECT_FLOAT_EQ(play.world->Unit("StartPuzzleMenu", "ClearButton").alpha, 1.0f);
        for (const std::string& menu : editing)
            EXPECT_EQ(play.world->MenuState(menu), kOpen) << menu;
        if (command.starLaid)
        {
            EXPECT_EQ(starAt(play).y, laid.y);
        }
        play.world->RunFor(command.watched);
        EXPECT_TRUE(play.world->MessagesTo("ScoreMenu", MSG_OpenMenu).empty());
        EXPECT_EQ(play.world->MenuState("ScoreMenu"), kClosed);
        EXPECT_TRUE(Paused());
        if (command.starLaid)
        {
            EXPECT_EQ(starAt(play).y, laid.y);
        }
    }
}
} // namespace

TEST(StartPuzzleMenu, ACommandTypedDuringAStartRunEndsItAsStopDoes)
{
    ExpectEachCommandToEndTheRunAsStopDoes(false);
}

TEST(StartPuzzleMenu, ACommandTypedDuringATestRunEndsItAsStopDoes)
{
    ExpectEachCommandToEndTheRunAsStopDoes(true);
}

// A run started over the room, outside the puzzle ("play" typed there), showed no puzzle menu,
// and ending it from the console opens none over the room.
TEST(StartPuzzleMenu, ARunStartedOverTheRoomEndsWithoutOpeningThePuzzleMenus)
{
    PuzzleMenuWorld play(StarOnLocation());
    ASSERT_TRUE(play.Ready());
    ASSERT_FALSE(play.Game().IsEditorMode());
    const math::Vector3 laid = StarAt(play);
    play.Console("play");
    play.world->RunFor(0.5);
    ASSERT_LT(StarAt(play).y, laid.y - 0.2f) << "the star fell";

    play.world->ClearMessages();
    play.Console("resetfocusedpuzzle");
    EXPECT_TRUE(Paused());
    EXPECT_EQ(StarAt(play).y, laid.y);
    play.world->RunFor(0.5);
    for (const char* menu : {"StartPuzzleMenu", "BackMenu", "WidgetChoiceBarMenu", "BudgetMenu"})
    {
        EXPECT_EQ(play.world->MenuState(menu), kClosed) << menu;
        EXPECT_TRUE(play.world->MessagesTo(menu, MSG_OpenMenu).empty()) << menu;
    }
}

TEST(StartPuzzleMenu, TheButtonsSitInTheBottomRightCornerWithRoundHitAreas)
{
    PuzzleMenuWorld play(StarOnLocation());
    ASSERT_TRUE(play.Ready());
    play.EnterAndSettle();
    const gametest::UnitView start = play.world->Unit("StartPuzzleMenu", "StartButton");
    const gametest::UnitView clear = play.world->Unit("StartPuzzleMenu", "ClearButton");
    EXPECT_EQ(start.x, 690);
    EXPECT_EQ(start.y, 480);
    EXPECT_EQ(start.width, 128);
    EXPECT_EQ(clear.x, 650);
    EXPECT_EQ(clear.y, 545);
    EXPECT_EQ(clear.width, 64);
    // The small button and its label, which runs past it onto the big one, are drawn in front.
    auto depth = [&play](const char* unit)
    { return dynamic_cast<dorvo::gfx::CSprite*>(play.world->FindUnit("StartPuzzleMenu", unit))->GetDepth(); };
    EXPECT_GT(depth("ClearButton"), depth("StartButtonText"));
    EXPECT_GT(depth("ClearButtonText"), depth("StartButtonText"));
    auto* button = dynamic_cast<dorvo::gfx::CButton*>(play.world->FindUnit("StartPuzzleMenu", "StartButton"));
    ASSERT_NE(button, nullptr);
    auto* circle = dynamic_cast<QUORB::CirclePointInsideFunct*>(button->GetPointInsideFunct());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->GetRadius(), 55.0f);
    button = dynamic_cast<dorvo::gfx::CButton*>(play.world->FindUnit("StartPuzzleMenu", "ClearButton"));
    circle = dynamic_cast<QUORB::CirclePointInsideFunct*>(button->GetPointInsideFunct());
    ASSERT_NE(circle, nullptr);
    EXPECT_FLOAT_EQ(circle->GetRadius(), 25.0f);
    int cx = 0;
    int cy = 0;
    circle->GetCentre(cx, cy);
    EXPECT_EQ(cx, 682);
    EXPECT_EQ(cy, 577);

    // A click in the start button's square but outside its circle presses nothing.
    play.world->ClearConsoleLines();
    play.world->MoveCursor(695, 485);
    play.world->LeftDown();
    play.world->LeftUp();
    EXPECT_TRUE(play.LinesRun().empty());
    EXPECT_TRUE(Paused());
}
