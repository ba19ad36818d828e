/*
 * Tests for ScrollBar paging a scroll list of sprites in a Gfx2DComp. Make rebuilds the component,
 * the items and the bar for each case. Each test then drives the bar through HandleInput, button
 * clicks or Update. Wheel and arrow input only move the target, and Update eases the position
 * toward it. Dragging the thumb sets the position and the target at once. The checks read item
 * positions and alpha, which follow from the position: 8 items of 25 in a band of 100 leave 100
 * pixels to scroll.
 */
#include "engine/gfx/gui/ScrollBar.h"

#include "ControlTestKit.h"
#include "engine/gfx/gui/Gfx2DComp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using dorvo::gfx::CButton;
using dorvo::gfx::CSprite;
using dorvo::gfx::Gfx2DComp;
using dorvo::gfx::ScrollBar;
using namespace controltest;
namespace input = dorvo::input;

namespace
{
// Builds a point field by field for the bar's anchor arguments.
plat::POINT Point(int x, int y)
{
    plat::POINT p;
    p.x = x;
    p.y = y;
    return p;
}

// A nameless button 16 wide at the origin, used as the 10-high arrows and the 20-high thumb.
CButton* Part(int height)
{
    const int origin[2] = {0, 0};
    return new CButton("", Record(16, height), origin, nullptr);
}

// A bar from (200, 50) to (200, 250) with arrows 10 high and a thumb 20 high, paging the list
// "Rooms" in the band y 50..150; items 20 high, 5 apart.
class ScrollBarTest : public ::testing::Test
{
protected:
    // Starts from nothing on every call, so one test can try several positions without items or a
    // bar left over. Items go into the "Rooms" list in order, named Room0 upward.
    void Make(int items, float position, int downY = 250)
    {
        bar.reset();
        units.clear();
        comp = std::make_unique<Gfx2DComp>();
        for (int i = 0; i < items; ++i)
        {
            units.push_back(std::make_unique<CSprite>());
            units.back()->AddAnimation("Row", Record(100, 20), true);
            units.back()->SetName("Room" + std::to_string(i));
            comp->EditScrollList(units.back().get(), "Rooms", "");
        }
        // Besides the layout above, 0.25 is the step per wheel notch or arrow click and 2.0 the
        // easing speed in positions per second.
        bar = std::make_unique<ScrollBar>("RoomBar", "", Part(10), Part(10), Part(20), Record(16, 50), 0.25f,
                                          position, 2.0f, Point(10, 50), Point(10, 150), Point(200, 50),
                                          Point(200, downY), "Rooms", 5.0f);
        ASSERT_TRUE(comp->AddUnit("RoomBar", bar.get(), ""));
    }

    // Each event carries a 0.033 frame time; the result tells whether the bar took the event.
    bool Send(std::uint32_t code, int value)
    {
        const input::InputEvent event = Event(code, value);
        return bar->HandleInput(&event, 0.033f);
    }

    int Y(int item) const { return units[item]->GetPositionY(); }
    float Alpha(int item) const { return units[item]->GetAlpha(); }

    std::unique_ptr<Gfx2DComp> comp;
    std::vector<std::unique_ptr<CSprite>> units;
    std::unique_ptr<ScrollBar> bar; // after the component, so it goes first
};
} // namespace

TEST_F(ScrollBarTest, PartsStandWhereTheyAreToldAndTheTrackSpansTheBar)
{
    Make(3, 0.0f);
    EXPECT_EQ(bar->GetAbsoluteX(), 200);
    EXPECT_EQ(bar->GetAbsoluteY(), 50);
    EXPECT_FLOAT_EQ(bar->GetHeight(), 200.0f);
    EXPECT_EQ(bar->GetUpButton()->GetAbsoluteY(), 50);
    EXPECT_EQ(bar->GetDownButton()->GetAbsoluteY(), 250 - 15 - 10);
    // The thumb starts right under the 10-high up arrow: 50 + 10.
    EXPECT_EQ(bar->GetBarButton()->GetAbsoluteY(), 60);
    EXPECT_EQ(bar->FindChild("ScrollBarButton"), bar->GetBarButton());
}

TEST_F(ScrollBarTest, AShortListNeverMoves)
{
    for (float position : {0.0f, 0.5f, 1.0f})
    {
        SCOPED_TRACE(position);
        Make(4, position); // 4 x 25 = 100: fits the band exactly
        bar->Update(33);
        for (int i = 0; i < 4; ++i)
        {
            // Items stand 25 apart (20 high plus 5 spacing) from the band's top, whatever the
            // position, since nothing is left to scroll.
            EXPECT_EQ(Y(i), 50 + 25 * i);
            EXPECT_EQ(units[i]->GetPositionX(), 10);
            EXPECT_FLOAT_EQ(Alpha(i), 1.0f);
        }
    }
}

TEST_F(ScrollBarTest, ALongListRunsFromFirstAtTheTopToLastAtTheBottomAndFadesAtTheEdges)
{
    // 8 x 25 = 200 in a band of 100.
    Make(8, 0.0f);
    bar->Update(33);
    EXPECT_EQ(Y(0), 50);
    EXPECT_FLOAT_EQ(Alpha(0), 1.0f);
    EXPECT_FLOAT_EQ(Alpha(4), 1.0f); // top at 150, the band's bottom
    EXPECT_FLOAT_EQ(Alpha(5), 0.0f); // 25 below: more than its height

    Make(8, 1.0f);
    bar->Update(33);
    EXPECT_EQ(Y(7), 125); // its bottom, less the spacing, on the band's bottom
    EXPECT_EQ(Y(7) + 20 + 5, 150);
    EXPECT_FLOAT_EQ(Alpha(7), 1.0f);
    // The thumb's track ends at 230, so the 20-high thumb reaches the bar's end at 250.
    EXPECT_EQ(bar->GetBarButton()->GetAbsoluteY(), 230);

    // 10 pixels up: the first item half faded, the sixth 15 below the bottom.
    Make(8, 0.1f);
    bar->Update(33);
    // Shifted 10 up, item 0 is half of its 20 pixels above the band: alpha 0.5.
    EXPECT_EQ(Y(0), 40);
    EXPECT_FLOAT_EQ(Alpha(0), 0.5f);
    EXPECT_EQ(Y(5), 165);
    // Item 5 is 15 below the band's bottom, so (20 - 15) / 20 = 0.25.
    EXPECT_FLOAT_EQ(Alpha(5), 0.25f);
    EXPECT_FLOAT_EQ(Alpha(6), 0.0f);
}

TEST_F(ScrollBarTest, WheelAndArrowsMoveTheTargetAndThePositionEasesToIt)
{
    Make(8, 0.0f);
    EXPECT_TRUE(Send(input::MOUSE_WHEEL, -120));
    EXPECT_FLOAT_EQ(bar->GetTarget(), 0.25f);
    // Update takes milliseconds: 0.1 s at 2 per second moves 0.2 toward 0.25, and the next call
    // stops at the target.
    bar->Update(100); // 2 positions a second
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.2f);
    bar->Update(100);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.25f);
    EXPECT_EQ(Y(0), 50 - 25);

    EXPECT_TRUE(Send(input::MOUSE_WHEEL, 120));
    EXPECT_TRUE(Send(input::MOUSE_WHEEL, 120));
    // Two notches up from 0.25 would reach -0.25.
    EXPECT_FLOAT_EQ(bar->GetTarget(), 0.0f) << "kept in 0..1";
    bar->GetDownButton()->OnClick();
    bar->GetDownButton()->OnClick();
    EXPECT_FLOAT_EQ(bar->GetTarget(), 0.5f);
    bar->GetUpButton()->OnClick();
    EXPECT_FLOAT_EQ(bar->GetTarget(), 0.25f);

    bar->SetVisible(false, false);
    EXPECT_FALSE(Send(input::MOUSE_WHEEL, -120));
    EXPECT_FLOAT_EQ(bar->GetTarget(), 0.25f) << "a hidden bar does not scroll";
}

TEST_F(ScrollBarTest, DraggingTheThumbSetsThePosition)
{
    Make(8, 0.0f);
    bar->Update(33);
    // MOUSE_Y values act as moves: 34 takes the thumb from 60 to 94.
    EXPECT_FALSE(Send(input::MOUSE_Y, 30));
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.0f) << "no drag before the thumb is pressed";

    bar->GetBarButton()->OnPress();
    ASSERT_TRUE(bar->IsDragging());
    EXPECT_FALSE(Send(input::MOUSE_Y, 34)); // the cursor moves on with it
    // The track runs from 60 to 230.
    EXPECT_EQ(bar->GetBarButton()->GetAbsoluteY(), 94);
    // 34 over a track of 170 (60 to 230).
    EXPECT_FLOAT_EQ(bar->GetPosition(), 34.0f / 170.0f);
    EXPECT_FLOAT_EQ(bar->GetTarget(), bar->GetPosition());
    EXPECT_EQ(Y(0), 50 - static_cast<int>(100.0f * (34.0f / 170.0f)));
    // A move far past the end pins the thumb at 230 and the position at 1.
    Send(input::MOUSE_Y, 1000);
    EXPECT_EQ(bar->GetBarButton()->GetAbsoluteY(), 230);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 1.0f);
    // After the button's release, moves are ignored.
    Send(input::MOUSE_BUTTON_0, 0);
    EXPECT_FALSE(bar->IsDragging());
    Send(input::MOUSE_Y, -100);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 1.0f);
}

TEST_F(ScrollBarTest, AReleaseTheThumbTakesStillEndsTheDrag)
{
    Make(8, 0.0f);
    Pointer pointer;
    pointer.inside = true;
    // The steered hit test puts the pointer over the thumb, so a real button press through
    // HandleInput starts the drag.
    bar->GetBarButton()->SetPointInsideFunct(new SteeredHitTest(pointer));
    bar->Update(33);
    EXPECT_TRUE(Send(input::MOUSE_BUTTON_0, 1));
    bar->Update(33);
    ASSERT_TRUE(bar->IsDragging());
    EXPECT_TRUE(Send(input::MOUSE_BUTTON_0, 0)) << "the thumb takes its release";
    EXPECT_FALSE(bar->IsDragging());
    Send(input::MOUSE_Y, 50);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.0f);
}

TEST_F(ScrollBarTest, ATrackOfNoLengthLeavesThePositionAlone)
{
    // Up arrow 10 high at 50, thumb 20 high, down point at 80: both ends of the track at 60.
    Make(8, 0.5f, 80);
    // With no track length, a drag has nothing to divide by, and position and target stay as
    // given.
    ASSERT_EQ(bar->GetTrackTop().y, bar->GetTrackBottom().y);
    bar->Update(33);
    bar->GetBarButton()->OnPress();
    Send(input::MOUSE_Y, 12);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.5f);
    EXPECT_FLOAT_EQ(bar->GetTarget(), 0.5f);
    EXPECT_EQ(bar->GetBarButton()->GetAbsoluteY(), 60);
}

TEST_F(ScrollBarTest, NoListOrAnEmptyOneDoesNothing)
{
    Make(0, 0.5f);
    // An empty list gives Update nothing to scroll, so the position stays off the target; the
    // loose bar names a list that was never filled.
    bar->SetTarget(1.0f);
    bar->Update(1000);
    EXPECT_FLOAT_EQ(bar->GetPosition(), 0.5f);
    ScrollBar loose("Loose", "", Part(10), Part(10), Part(20), Record(16, 50), 0.25f, 0.0f, 2.0f, Point(0, 0),
                    Point(0, 100), Point(0, 0), Point(0, 100), "Nothing", 0.0f);
    loose.SetTarget(1.0f);
    loose.Update(1000);
    EXPECT_FLOAT_EQ(loose.GetPosition(), 0.0f);
}
