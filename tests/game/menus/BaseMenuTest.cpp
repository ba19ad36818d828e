// The menu life cycle on a real menu object of the booted game: which messages each state
// takes, the timed changes on the test clock, forced moves, the close notification, button
// presses and radio groups, dragging and the messages every state hears.
#include "MenuTestWorld.h"
#include "RecordingMenus.h"
#include "TestSupport.h"
#include "common/Singleton.h"
#include "engine/gfx/gui/EditBox.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CSprite.h"
#include "engine/gfx/sprites/CTextSprite.h"
#include "engine/gfx/sprites/STextStyle.h"
#include "game/app/MenuState.h"
#include "game/menus/MenuCallbacks.h"
#include "game/menus/RegisterMenuTypes.h"
#include "statemachine/Database.h"

#include <gtest/gtest.h>

#include <memory>

using menutest::Calls;
using menutest::RecordingMenu;
using Strings = std::vector<std::string>;

namespace
{
// StateName reads these four values as indexes into its table of five names, with "init" at index
// 0, so the state values are expected to run from 0 to 4.
constexpr int kClosed = QUORB::BaseMenu::STATE_Closed;
constexpr int kOpening = QUORB::BaseMenu::STATE_Opening;
constexpr int kOpen = QUORB::BaseMenu::STATE_Open;
constexpr int kClosing = QUORB::BaseMenu::STATE_Closing;

// Gives the label used in SCOPED_TRACE output; any value outside 0 to 4 yields "?" rather than
// reading past the table, and StateName(kOpen) yields whichever name sits at that index.
const char* StateName(int state)
{
    static const char* const names[] = {"init", "closed", "opening", "open", "closing"};
    return state >= 0 && state <= 4 ? names[state] : "?";
}

class BaseMenuTest : public ::testing::Test
{
protected:
    // Calls is cleared before the boot so that m_bootCalls holds only what booting the world
    // recorded, and it is cleared again afterwards so that each test starts with an empty record.
    void SetUp() override
    {
        Calls().clear();
        gametest::MenuTestSetup setup;
        // The world files RecordingMenu under "HelpMenu", so the booted game builds a recording
        // menu under that name and every lifecycle hook it hears is appended to Calls.
        setup.registerMenus = []() { QUORB::RegisterMenuType<RecordingMenu>("HelpMenu"); };
        m_world = std::make_unique<gametest::MenuTestWorld>(setup);
        ASSERT_TRUE(m_world->Booted());
        // The menu built during the boot is the one under test; a null here means the boot made no
        // recording menu, and every later step would dereference it.
        m_menu = RecordingMenu::Last();
        ASSERT_NE(m_menu, nullptr);
        m_bootCalls = Calls();
        Calls().clear();
        // An id of 0 is treated as not found; Send and SendText pass this id to the database for
        // every message.
        m_id = Db()->FindIdByName("HelpMenu");
        ASSERT_NE(m_id, 0u);
        // One unit below "Base", as a menu class would build it.
        auto unit = std::make_unique<dorvo::gfx::CSprite>();
        unit->SetName("Unit");
        // The unit starts hidden, so a visible unit later can only come from an opening that shows
        // units, as in the OpenMenu test, and a hidden one shows that a forced open or OpenMenuEx
        // left it alone.
        unit->SetVisible(false, false); // as the closed state leaves every unit
        ASSERT_NE(m_menu->AddUnit(std::move(unit)), nullptr);
    }

    static Database* Db() { return common::Singleton<Database>::Instance(); }
    // The bool is what the database reports for the message in the current state; the tests
    // compare it with the expected "taken" flag.
    bool Send(MessageName name) { return Db()->SendMsg(m_id, name); }
    bool SendText(MessageName name, const std::string& text) { return Db()->SendMsgString(m_id, name, text); }
    int State() const { return m_menu->GetState(); }
    dorvo::gfx::Gfx2DComp* Gui() const { return m_world->Gui("HelpMenu"); }
    bool UnitVisible() const { return m_world->Unit("HelpMenu", "Unit").visible; }

    // From closed into the state, with the default times of 1 s.
    void Into(int state)
    {
        if (state >= kOpening)
            Send(MSG_OpenMenu);
        if (state >= kOpen)
            m_world->RunFor(1.1);
        if (state >= kClosing)
            Send(MSG_CloseMenu);
        ASSERT_EQ(State(), state);
        Calls().clear();
    }

    std::unique_ptr<gametest::MenuTestWorld> m_world;
    // Held as a plain pointer into the world; it stays valid only while m_world lives.
    RecordingMenu* m_menu = nullptr;
    std::uint32_t m_id = 0;
    // Holds the calls recorded by the boot alone, copied before the second clear.
    Strings m_bootCalls;
};

// Only Init runs at boot. A query for an unknown menu name returns -1 and raises exactly one
// assertion report. "Base" is filed both as a sprite and as a unit.
TEST_F(BaseMenuTest, StartsClosedAfterInitAndFilesItsBase)
{
    EXPECT_EQ(m_bootCalls, Strings({"Init"}));
    EXPECT_EQ(State(), kClosed);
    EXPECT_EQ(QUORB::GetMenuState("HelpMenu"), kClosed);
    {
        testsupport::AssertCapture asserts; // a name that is no menu is the caller's fault
        EXPECT_EQ(QUORB::GetMenuState("NoSuchMenu"), -1);
        EXPECT_EQ(asserts.Reports().size(), 1u);
    }
    ASSERT_NE(Gui()->GetSprite("Base"), nullptr);
    EXPECT_EQ(Gui()->GetSprite("Base"), m_menu->GetBase());
    EXPECT_EQ(Gui()->GetUnits().count("Base"), 1u);
    EXPECT_FALSE(m_menu->GetBase()->IsVisible()); // the closed state hides every unit
}

// The taken flag and the state change are separate outcomes. An opening or open menu reports a
// close as not taken, yet still moves to closing or closed, and only closed reports its four
// opening messages as taken.
TEST_F(BaseMenuTest, EachStateTakesItsMessagesAndIgnoresOthers)
{
    struct Case
    {
        int from;
        MessageName message;
        bool taken;
        int to;
    };
    const Case cases[] = {
        {kClosed, MSG_OpenMenu, true, kOpening},      {kClosed, MSG_OpenMenuEx, true, kOpening},
        {kClosed, MSG_ToggleMenu, true, kOpening},    {kClosed, MSG_OpenMenuForced, true, kOpen},
        {kClosed, MSG_CloseMenu, false, kClosed},     {kClosed, MSG_CloseMenuForced, false, kClosed},
        {kOpening, MSG_CloseMenu, false, kClosing},   {kOpening, MSG_CloseMenuForced, false, kClosed},
        {kOpening, MSG_OpenMenu, false, kOpening},    {kOpening, MSG_ToggleMenu, false, kOpening},
        {kOpen, MSG_CloseMenu, false, kClosing},      {kOpen, MSG_ToggleMenu, false, kClosing},
        {kOpen, MSG_CloseMenuForced, false, kClosed}, {kOpen, MSG_OpenMenu, false, kOpen},
        {kOpen, MSG_OpenMenuForced, false, kOpen},    {kClosing, MSG_CloseMenuForced, false, kClosed},
        {kClosing, MSG_OpenMenu, false, kClosing},    {kClosing, MSG_ToggleMenu, false, kClosing},
        {kClosing, MSG_CloseMenu, false, kClosing},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(StateName(c.from)) + " + " + std::to_string(c.message));
        // A forced close reaches closed from every state, and the short run follows it before the
        // next case is set up.
        Send(MSG_CloseMenuForced); // back to closed from wherever the last case left it
        m_world->RunFor(0.1);
        Into(c.from);
        EXPECT_EQ(Send(c.message), c.taken);
        EXPECT_EQ(State(), c.to);
    }
}

// With the default 1 s times, the state is unchanged after 0.9 s and has changed after 1.1 s. The
// recorded argument is 1 for a timed move and 0 for a forced one.
TEST_F(BaseMenuTest, OpeningAndClosingEndOnTheTestClock)
{
    Send(MSG_OpenMenu);
    EXPECT_EQ(Calls(), Strings({"OpenTransition(1)"}));
    m_world->RunFor(0.9);
    EXPECT_EQ(State(), kOpening);
    m_world->RunFor(0.2);
    EXPECT_EQ(State(), kOpen);
    EXPECT_EQ(Calls(), Strings({"OpenTransition(1)", "OnOpened"}));

    Calls().clear();
    Send(MSG_CloseMenu);
    m_world->RunFor(0.9);
    EXPECT_EQ(State(), kClosing);
    m_world->RunFor(0.2);
    EXPECT_EQ(State(), kClosed);
    EXPECT_EQ(Calls(), Strings({"CloseTransition(1)", "OnClosed"}));
}

// The close comes 0.5 s into the open. Running 0.7 s more goes past the 1 s open mark while the
// state stays closing, so the pending open never fires. The close then ends 1.1 s after it began.
TEST_F(BaseMenuTest, ACloseDuringOpeningCancelsTheOpen)
{
    Send(MSG_OpenMenu);
    m_world->RunFor(0.5);
    Send(MSG_CloseMenu);
    EXPECT_EQ(State(), kClosing);
    m_world->RunFor(0.7); // past the time the open was due
    EXPECT_EQ(State(), kClosing);
    m_world->RunFor(0.4);
    EXPECT_EQ(State(), kClosed);
    EXPECT_EQ(Calls(), Strings({"OpenTransition(1)", "CloseTransition(1)", "OnClosed"}));

    // A forced close during closing cancels the pending change as well: one OnClosed only.
    Into(kClosing);
    // The forced close ends at once, and the 1.2 s run passes the time the timed close was due, so
    // a second OnClosed would appear if that change had not been cancelled.
    Send(MSG_CloseMenuForced);
    m_world->RunFor(1.2);
    EXPECT_EQ(Calls(), Strings({"CloseTransition(0)", "OnClosed"}));
}

TEST_F(BaseMenuTest, AZeroTimeOpenRunsNestedInsideTheEnterEvent)
{
    // The open time comes first and the close time second; only the open is made instant here.
    m_menu->SetTimes(0.0f, 1.0f);
    Send(MSG_OpenMenu);
    EXPECT_EQ(State(), kOpen);
    // The delayed change is delivered inside the opening's enter event, before the transition.
    EXPECT_EQ(Calls(), Strings({"OnOpened", "OpenTransition(0)"}));
}

TEST_F(BaseMenuTest, ForcedOpenAndCloseSkipTheTransitionTimes)
{
    // The position would move "Base" on a normal open; its staying at 0 shows the forced open
    // skipped that step.
    m_menu->SetPosition(math::Vector3(50.0f, 60.0f, 0.0f));
    Send(MSG_OpenMenuForced);
    EXPECT_EQ(State(), kOpen);
    EXPECT_EQ(Calls(), Strings({"OpenTransition(0)", "OnOpened"}));
    // No PrepareOpen: "Base" stays put and the units stay hidden.
    EXPECT_EQ(m_menu->GetBase()->GetPositionX(), 0);
    EXPECT_FALSE(UnitVisible());

    Calls().clear();
    // "Base" is shown by hand before the forced close, and the unit is checked hidden after it.
    m_menu->GetBase()->SetVisible(true, true);
    Send(MSG_CloseMenuForced);
    EXPECT_EQ(State(), kClosed);
    EXPECT_EQ(Calls(), Strings({"CloseTransition(0)", "OnClosed"}));
    EXPECT_FALSE(UnitVisible());
}

TEST_F(BaseMenuTest, WithACloseTimeOfZeroTheFirstCloseCallsNoOnClosed)
{
    // With a close time of 0, the count of OnClosed calls is expected to equal the round number: 0
    // after the first round, 1 after the second and 2 after the third, because only the first
    // instant close goes without one.
    m_menu->SetTimes(1.0f, 0.0f);
    int onClosed = 0;
    for (int round = 0; round < 3; ++round)
    {
        Into(kOpen);
        Send(MSG_CloseMenu);
        EXPECT_EQ(State(), kClosed);
        for (const std::string& call : Calls())
            onClosed += call == "OnClosed" ? 1 : 0;
        EXPECT_EQ(onClosed, round) << "round " << round;
    }
}

TEST_F(BaseMenuTest, OpenPlacesBaseAtTheTruncatedPositionAndOpenExShowsNothing)
{
    // Coordinates are truncated toward zero: 99.9 becomes 99 and -0.5 becomes 0, and later -20.7
    // becomes -20 and 30.2 becomes 30.
    m_menu->SetPosition(math::Vector3(99.9f, -0.5f, 0.0f));
    Send(MSG_OpenMenu);
    EXPECT_EQ(m_menu->GetBase()->GetPositionX(), 99);
    EXPECT_EQ(m_menu->GetBase()->GetPositionY(), 0);
    EXPECT_TRUE(UnitVisible());

    Send(MSG_CloseMenuForced);
    m_menu->SetPosition(math::Vector3(-20.7f, 30.2f, 0.0f));
    // OpenMenuEx places "Base" in the same way but leaves the unit hidden.
    Send(MSG_OpenMenuEx);
    EXPECT_EQ(m_menu->GetBase()->GetPositionX(), -20);
    EXPECT_EQ(m_menu->GetBase()->GetPositionY(), 30);
    EXPECT_FALSE(UnitVisible());
}

// Pressing A while B is checked in the same group unchecks B. B's uncheck callback sends
// ButtonUnPressed(B) to the menu, which is recorded before OnButtonPressed(A). A closed menu does
// not take the press, so B stays checked.
TEST_F(BaseMenuTest, ButtonPressesPassOnWhileOpeningOpenOrClosingAfterTheGroupIsUnchecked)
{
    // Two check boxes in one radio group, hearing their uncheck as menus wire them.
    StateMachineComponent* component = m_menu->GetComponent();
    for (const char* name : {"A", "B"})
    {
        dorvo::gfx::SpriteAnimation still;
        still.frameWidth = still.frameHeight = 10;
        still.frameCount = 1;
        const int position[2] = {0, 0};
        auto box = std::make_unique<dorvo::gfx::CheckButton>("", name, still, position, position);
        box->SetName(name);
        box->SetUncheckFunct(new QUORB::SMUnCheckFunct(component, name));
        dorvo::gfx::CheckButton* filed = m_menu->AddUnit(std::move(box));
        ASSERT_NE(filed, nullptr);
        Gui()->AddToGroup("Group", filed);
    }
    auto* b = dynamic_cast<dorvo::gfx::CheckButton*>(Gui()->GetButton("B"));

    for (int state : {kClosed, kOpening, kOpen, kClosing})
    {
        SCOPED_TRACE(StateName(state));
        Send(MSG_CloseMenuForced);
        m_world->RunFor(0.1);
        Into(state);
        // B is checked again in each round because a taken press in the previous round cleared it.
        b->SetChecked(true);
        EXPECT_EQ(SendText(MSG_ButtonPressed, "A"), state != kClosed);
        if (state == kClosed)
        {
            EXPECT_EQ(Calls(), Strings());
            EXPECT_TRUE(b->IsChecked());
        }
        else
        {
            EXPECT_EQ(Calls(), Strings({"OnButtonUnPressed(B)", "OnButtonPressed(A)"}));
            EXPECT_FALSE(b->IsChecked());
        }
    }
}

// Hover messages are taken only while open. A submitted text is recorded only for a unit that is
// an edit box, together with its current text "typed", so "Plain" and "Nothing" add no call.
TEST_F(BaseMenuTest, HoverAndTextReachTheMenuOnlyWhileOpen)
{
    dorvo::gfx::SpriteAnimation still;
    still.frameWidth = still.frameHeight = 10;
    still.frameCount = 1;
    auto box =
        std::make_unique<dorvo::gfx::EditBox>("", still, nullptr, nullptr, nullptr, 0, 0, "Box", 20u, "");
    box->SetText("typed");
    ASSERT_NE(m_menu->AddUnit(std::move(box)), nullptr);
    const int position[2] = {0, 0};
    auto plain = std::make_unique<dorvo::gfx::CButton>("", still, position, position);
    plain->SetName("Plain");
    ASSERT_NE(m_menu->AddUnit(std::move(plain)), nullptr);

    for (int state : {kClosed, kOpening, kOpen, kClosing})
    {
        SCOPED_TRACE(StateName(state));
        Send(MSG_CloseMenuForced);
        m_world->RunFor(0.1);
        Into(state);
        EXPECT_EQ(SendText(MSG_MouseHeldOver, "Plain"), state == kOpen);
        EXPECT_EQ(SendText(MSG_MouseMovedOff, "Plain"), state == kOpen);
        SendText(MSG_TextSubmitted, "Box");
        // A name that is no edit box, or no unit at all, is ignored.
        SendText(MSG_TextSubmitted, "Plain");
        SendText(MSG_TextSubmitted, "Nothing");
        if (state == kOpen)
            EXPECT_EQ(Calls(),
                      Strings({"OnHeldOver(Plain)", "OnMovedOff(Plain)", "OnTextSubmitted(Box,typed)"}));
        else
            EXPECT_EQ(Calls(), Strings());
    }
}

// These messages are recorded in every state, even an unpress naming no button. SetCustomData
// replaces both the stored value and its type, first a string and then the int 7, and none of
// these messages changes the state.
TEST_F(BaseMenuTest, GlobalMessagesReachTheMenuInEveryState)
{
    for (int state : {kClosed, kOpening, kOpen, kClosing})
    {
        SCOPED_TRACE(StateName(state));
        Send(MSG_CloseMenuForced);
        m_world->RunFor(0.1);
        Into(state);
        Send(MSG_ResetMenu);
        SendText(MSG_SendTextMessage, "hello");
        SendText(MSG_ButtonUnPressed, "NoSuchButton");
        SendText(MSG_SetCustomData, "room.xml");
        EXPECT_EQ(Calls(), Strings({"Reset", "OnTextMessage(hello)", "OnButtonUnPressed(NoSuchButton)"}));
        EXPECT_EQ(m_menu->GetCustomData().GetType(), MSG_DATA_STRING);
        EXPECT_EQ(m_menu->GetCustomData().GetString(), "room.xml");
        Db()->SendMsgInt(m_id, MSG_SetCustomData, 7);
        EXPECT_EQ(m_menu->GetCustomData().GetType(), MSG_DATA_INT);
        EXPECT_EQ(m_menu->GetCustomData().GetInt(), 7);
        EXPECT_EQ(State(), state);
    }
}

// MouseHeld moves the menu's position only when it is draggable and closed. The next open then
// places "Base" at that position truncated, (10, 20), and in the other states a hold at (300, 400)
// leaves x at 10.
TEST_F(BaseMenuTest, ADraggableMenuFollowsTheHeldMouseOnlyWhileClosed)
{
    const math::Vector3 first(10.0f, 20.0f, 0.0f);
    Db()->SendMsgVector3(m_id, MSG_MouseHeld, first);
    EXPECT_EQ(m_menu->GetPosition().x, 0.0f); // not draggable

    m_menu->SetDraggable(true);
    Db()->SendMsgVector3(m_id, MSG_MouseHeld, first);
    EXPECT_EQ(m_menu->GetPosition().x, 10.0f);
    EXPECT_EQ(m_menu->GetPosition().y, 20.0f);
    Send(MSG_OpenMenu);
    EXPECT_EQ(m_menu->GetBase()->GetPositionX(), 10);
    EXPECT_EQ(m_menu->GetBase()->GetPositionY(), 20);
    for (int state : {kOpening, kOpen, kClosing})
    {
        SCOPED_TRACE(StateName(state));
        Send(MSG_CloseMenuForced);
        Into(state);
        Db()->SendMsgVector3(m_id, MSG_MouseHeld, math::Vector3(300.0f, 400.0f, 0.0f));
        EXPECT_EQ(m_menu->GetPosition().x, 10.0f);
    }
}

// By default a mouse-up leaves an open menu open. Once SetCloseOnMouseUp(true) is set, a mouse-up
// in opening or open starts a timed close.
TEST_F(BaseMenuTest, MouseUpClosesOnlyAMenuThatAsksForIt)
{
    Into(kOpen);
    Db()->SendMsgVector3(m_id, MSG_MouseUp, math::Vector3());
    EXPECT_EQ(State(), kOpen);
    m_menu->SetCloseOnMouseUp(true);
    for (int state : {kOpening, kOpen})
    {
        SCOPED_TRACE(StateName(state));
        Send(MSG_CloseMenuForced);
        Into(state);
        Db()->SendMsgVector3(m_id, MSG_MouseUp, math::Vector3());
        EXPECT_EQ(State(), kClosing);
    }
}

TEST_F(BaseMenuTest, TheReferenceSpriteArrivesAsAPointerWhileClosed)
{
    dorvo::gfx::CSprite* unit = Gui()->GetSprite("Unit");
    // In the closed state the pointer message stores the sprite as the reference sprite, which
    // GetRefSprite returns unchanged.
    m_menu->SendMsgPointer(MSG_SetRefSprite, m_id, unit);
    EXPECT_EQ(m_menu->GetRefSprite(), unit);
}

TEST_F(BaseMenuTest, ButtonUnPressedClearsACheckBoxWithoutItsCallback)
{
    dorvo::gfx::SpriteAnimation still;
    still.frameWidth = still.frameHeight = 10;
    still.frameCount = 1;
    const int position[2] = {0, 0};
    auto box = std::make_unique<dorvo::gfx::CheckButton>("", "Check", still, position, position);
    box->SetName("Check");
    box->SetUncheckFunct(new QUORB::SMUnCheckFunct(m_menu->GetComponent(), "Check"));
    dorvo::gfx::CheckButton* check = m_menu->AddUnit(std::move(box));
    ASSERT_NE(check, nullptr);
    check->SetChecked(true);
    // Clearing the world's messages here means that the only ButtonUnPressed counted later is the
    // one this test sends.
    m_world->ClearMessages();
    // The unpress clears the check directly. A second message of this type would show that the
    // uncheck callback had run as well.
    SendText(MSG_ButtonUnPressed, "Check");
    EXPECT_FALSE(check->IsChecked());
    // The uncheck callback would have sent a second MSG_ButtonUnPressed.
    EXPECT_EQ(m_world->MessagesTo("HelpMenu", MSG_ButtonUnPressed).size(), 1u);
}
} // namespace
