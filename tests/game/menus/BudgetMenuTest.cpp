// The budget menu over a seeded puzzle: in play the bottom-left panel shows the total as it was
// at opening and the budget left as it is; in create-puzzle mode the top-right panel steps the
// total within 0 to 100 without touching the budget left. The panel follows the mode at the
// next opening; the play panel's budget left follows in either mode.
#include "PuzzleMenuWorld.h"

#include <gtest/gtest.h>

#include <climits>

using namespace puzzlemenutest;

namespace
{
puzzletest::PuzzleText WithBudget(int budget)
{
    puzzletest::PuzzleText front;
    front.budget = budget;
    front.objectives.push_back(Location());
    front.quorbs.push_back(Star());
    return front;
}
} // namespace

TEST(BudgetMenu, ThePlayPanelShowsTheTotalAtOpeningAndFollowsTheBudgetLeft)
{
    PuzzleMenuWorld play(WithBudget(12));
    ASSERT_TRUE(play.Ready());
    for (int i = 0; i < 5; ++i)
        play.PlaceWidget(-12.0f + 2.0f * static_cast<float>(i));
    ASSERT_EQ(play.puzzle->GetBudgetLeft(), 7);
    play.Enter();
    play.world->Step();
    EXPECT_EQ(play.world->MenuState("BudgetMenu"), kOpen);
    EXPECT_EQ(play.Text("BudgetMenu", "NormalBudgetText"), "Budget");
    EXPECT_EQ(play.Text("BudgetMenu", "TotalBudgetText"), "Total: 12");
    EXPECT_EQ(play.Text("BudgetMenu", "RemainingBudgetText"), "Left: 7");
    const gametest::UnitView panel = play.world->Unit("BudgetMenu", "Background1");
    EXPECT_TRUE(panel.visible);
    EXPECT_EQ(panel.x, 0);
    EXPECT_EQ(panel.y, 510);
    EXPECT_TRUE(play.world->Unit("BudgetMenu", "RemainingBudgetText").visible);
    for (const char* unit : {"Background2", "IncButton", "DecIcon", "BudgetValueText"})
        EXPECT_FALSE(play.world->Unit("BudgetMenu", unit).visible) << unit;

    // The budget left and the total at the next frame, whatever changed them.
    play.PlaceWidget(8.0f);
    play.puzzle->SetTotalBudget(20);
    play.world->Step();
    EXPECT_EQ(play.Text("BudgetMenu", "RemainingBudgetText"), "Left: 6");
    EXPECT_EQ(play.Text("BudgetMenu", "TotalBudgetText"), "Total: 20");
}

TEST(BudgetMenu, TheEditorButtonsStepTheTotalWithinZeroToAHundred)
{
    struct Case
    {
        int total;
        const char* button;
        int expected;
    };
    const Case cases[] = {
        {12, "IncButton", 13}, {12, "DecButton", 11},       {100, "IncButton", 100},
        {0, "DecButton", 0},   {250, "IncButton", 100},     {250, "DecButton", 100},
        {-5, "IncButton", 0},  {INT_MAX, "IncButton", 100}, {INT_MIN, "DecButton", 0},
    };
    PuzzleMenuWorld play(WithBudget(5));
    ASSERT_TRUE(play.Ready());
    play.Console("togglecm");
    play.Enter();
    play.world->Step();
    EXPECT_TRUE(play.world->Unit("BudgetMenu", "Background2").visible);
    EXPECT_FALSE(play.world->Unit("BudgetMenu", "Background1").visible);
    EXPECT_EQ(play.Text("BudgetMenu", "BudgetValueText"), "5");
    EXPECT_EQ(play.world->Unit("BudgetMenu", "IncButton").tip, "Increase budget");
    EXPECT_EQ(play.world->Unit("BudgetMenu", "DecButton").tip, "Decrease budget");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.total) + " " + c.button);
        play.puzzle->SetTotalBudget(c.total);
        play.puzzle->SetBudgetLeft(3);
        ASSERT_TRUE(play.world->Click("BudgetMenu", c.button));
        EXPECT_EQ(play.puzzle->GetTotalBudget(), c.expected);
        EXPECT_EQ(play.Text("BudgetMenu", "BudgetValueText"), std::to_string(c.expected));
        EXPECT_EQ(play.puzzle->GetBudgetLeft(), 3) << "a step never touches the budget left";
    }
}

TEST(BudgetMenu, ThePanelFollowsCreatePuzzleModeAtTheNextOpening)
{
    PuzzleMenuWorld play(WithBudget(4));
    ASSERT_TRUE(play.Ready());
    play.Enter();
    play.world->Step();
    ASSERT_TRUE(play.world->Unit("BudgetMenu", "Background1").visible);

    play.Console("togglecm");
    play.world->Step();
    EXPECT_TRUE(play.world->Unit("BudgetMenu", "Background1").visible) << "no change while open";
    EXPECT_FALSE(play.world->Unit("BudgetMenu", "Background2").visible);
    // The play panel still up, its "Left: " still follows the budget left.
    play.puzzle->SetBudgetLeft(1);
    play.world->Step();
    EXPECT_EQ(play.Text("BudgetMenu", "RemainingBudgetText"), "Left: 1");

    Send("BudgetMenu", MSG_CloseMenu);
    Send("BudgetMenu", MSG_OpenMenu);
    EXPECT_FALSE(play.world->Unit("BudgetMenu", "Background1").visible);
    EXPECT_FALSE(play.world->Unit("BudgetMenu", "TotalBudgetText").visible);
    EXPECT_TRUE(play.world->Unit("BudgetMenu", "Background2").visible);
    EXPECT_TRUE(play.world->Unit("BudgetMenu", "IncIcon").visible);
    EXPECT_EQ(play.Text("BudgetMenu", "BudgetValueText"), "4");
}

// A platform laid by the player costs a unit; with create-puzzle mode switched on after it, a
// right click deletes it and refunds that unit, and the panel still up shows it left at once.
TEST(BudgetMenu, LeftFollowsADeletionInCreatePuzzleMode)
{
    PuzzleMenuWorld play(WithBudget(4));
    ASSERT_TRUE(play.Ready());
    play.EnterAndSettle();
    const math::Vector3 from = play.FaceMiddle() + math::Vector3(-2.4f, 2.0f, 0.0f);
    const math::Vector3 to = play.FaceMiddle() + math::Vector3(2.4f, 2.0f, 0.0f);
    play.Console("setcwt Platform");
    play.world->PressAt(from);
    play.world->PointAt((from + to) * 0.5f);
    play.world->ReleaseAt(to);
    play.Console("clearcwt");
    play.world->Step();
    ASSERT_EQ(play.puzzle->GetBudgetLeft(), 3);
    ASSERT_EQ(play.Text("BudgetMenu", "RemainingBudgetText"), "Left: 3");

    play.Console("togglecm");
    play.world->Step();
    const math::Vector3 middle = (from + to) * 0.5f;
    play.world->RightPressAt(middle);
    play.world->RightReleaseAt(middle);
    ASSERT_EQ(play.puzzle->GetWidgetIDs().size(), 0u) << "the platform was deleted";
    ASSERT_EQ(play.puzzle->GetBudgetLeft(), 4) << "with its refund";
    play.world->Step();
    EXPECT_TRUE(play.world->Unit("BudgetMenu", "Background1").visible);
    EXPECT_EQ(play.Text("BudgetMenu", "RemainingBudgetText"), "Left: 4");
}

TEST(BudgetMenu, WithoutAFocusedPuzzleNothingChanges)
{
    PuzzleMenuWorld play(WithBudget(4));
    ASSERT_TRUE(play.Ready());
    play.Enter();
    play.world->Step();
    ASSERT_EQ(play.Text("BudgetMenu", "RemainingBudgetText"), "Left: 4");
    Send("BudgetMenu", MSG_CloseMenu);
    play.Console("clearroom");
    ASSERT_EQ(play.Game().GetFocusedPuzzle(), nullptr);

    Send("BudgetMenu", MSG_OpenMenu);
    play.world->Step(2);
    EXPECT_EQ(play.world->MenuState("BudgetMenu"), kOpen);
    EXPECT_EQ(play.Text("BudgetMenu", "TotalBudgetText"), "Total: 4");
    EXPECT_EQ(play.Text("BudgetMenu", "RemainingBudgetText"), "Left: 4");
    ASSERT_TRUE(Press("BudgetMenu", "IncButton"));
    EXPECT_EQ(play.Text("BudgetMenu", "BudgetValueText"), "0");
}
