// The motion bases on real menu objects of the booted game: a static menu opens and closes at
// once, a fading menu fades every child of "Base", a sliding menu moves its children between
// its closed and open positions keeping their distances to the reference sprite.
#include "MenuTestWorld.h"
#include "RecordingMenus.h"
#include "TestSupport.h"
#include "common/Singleton.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CSprite.h"
#include "game/menus/RegisterMenuTypes.h"
#include "statemachine/Database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using menutest::Calls;
using Strings = std::vector<std::string>;

namespace
{
// Menu states as BaseMenu numbers them. The tests compare GetState() on the recording menus with
// these.
constexpr int kClosed = QUORB::BaseMenu::STATE_Closed;
constexpr int kOpening = QUORB::BaseMenu::STATE_Opening;
constexpr int kOpen = QUORB::BaseMenu::STATE_Open;

// Each test gets a freshly booted game in which four menu names are bound to test menu types. The
// tests reach each menu through its type's Last() and drive it with database messages and world
// steps.
class MotionMenuTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Calls() is a shared record that outlives a single test, so it is emptied before the
        // boot. The static-menu test clears it again after adding its child, so only the open and
        // close calls are compared.
        Calls().clear();
        gametest::MenuTestSetup setup;
        // The hook binds each menu name to a recording or sliding type, so the booted game's menus
        // are objects whose Last() the tests can fetch and inspect.
        setup.registerMenus = []()
        {
            QUORB::RegisterMenuType<menutest::RecordingStatic>("BackMenu");
            QUORB::RegisterMenuType<menutest::RecordingFade>("ScoreMenu");
            QUORB::RegisterMenuType<menutest::SlideMenu>("MainMenu");
            QUORB::RegisterMenuType<menutest::RecordingExpand>("CreditsMenu");
        };
        m_world = std::make_unique<gametest::MenuTestWorld>(setup);
        // A fatal failure in SetUp skips the test body, so no test runs on a world that did not
        // boot.
        ASSERT_TRUE(m_world->Booted());
    }

    // Looks up the menu's id by name in the Database singleton and sends the message straight to
    // it. Every test here ignores the returned bool and judges the result by menu state and sprite
    // values.
    static bool Send(const std::string& menu, MessageName name)
    {
        Database* database = common::Singleton<Database>::Instance();
        return database->SendMsg(database->FindIdByName(menu), name);
    }

    // A child of "Base" at (x, y).
    template <class Menu>
    static dorvo::gfx::CSprite* AddChild(Menu* menu, const std::string& name, int x, int y)
    {
        // Ownership of the sprite moves into the menu through AddUnit. The tests keep only the raw
        // pointer it returns.
        auto sprite = std::make_unique<dorvo::gfx::CSprite>();
        sprite->SetName(name);
        sprite->SetPosition(x, y);
        return menu->AddUnit(std::move(sprite));
    }

    std::unique_ptr<gametest::MenuTestWorld> m_world;
};

TEST_F(MotionMenuTest, AStaticMenuOpensAndClosesInsideTheEnterEvent)
{
    auto* menu = menutest::RecordingStatic::Last();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->GetOpenTime(), 0.0f);
    EXPECT_EQ(menu->GetCloseTime(), 0.0f);
    dorvo::gfx::CSprite* child = AddChild(menu, "Child", 12, 34);
    Calls().clear();
    Send("BackMenu", MSG_OpenMenu);
    // No Step runs between Send and this check, so Open here means a zero-time transition finishes
    // inside the message itself.
    EXPECT_EQ(menu->GetState(), kOpen);
    Send("BackMenu", MSG_CloseMenu);
    EXPECT_EQ(menu->GetState(), kClosed);
    EXPECT_EQ(Calls(), Strings({"OnOpened", "OpenTransition(0)", "CloseTransition(0)"}));
    // One step after closing shows that the zero-time transitions queued no motion: the child
    // stays at (12, 34) with no position interpolation.
    m_world->Step();
    EXPECT_EQ(child->GetPositionX(), 12);
    EXPECT_EQ(child->GetPositionY(), 34);
    EXPECT_EQ(child->GetInterpolation(dorvo::gfx::CSprite::IP_Position),
              dorvo::gfx::CSprite::kNoInterpolation);
}

TEST_F(MotionMenuTest, AForcedFadeSetsEveryChildAtTheNextUpdate)
{
    auto* menu = menutest::RecordingFade::Last();
    ASSERT_NE(menu, nullptr);
    std::vector<dorvo::gfx::CSprite*> children;
    for (const char* name : {"A", "B", "C"})
        children.push_back(AddChild(menu, name, 0, 0));
    // Starting every child at 0.3 makes both the forced 1.0 and the forced 0.0 real changes. Using
    // three children checks that the fade reaches each child, not just the first.
    for (dorvo::gfx::CSprite* child : children)
        child->SetAlpha(0.3f, true);

    Send("ScoreMenu", MSG_OpenMenuForced);
    // One Step is enough after a forced open, because the alpha is set at the next update rather
    // than faded over the menu's times.
    m_world->Step();
    for (dorvo::gfx::CSprite* child : children)
        EXPECT_FLOAT_EQ(child->GetAlpha(), 1.0f) << child->GetName();

    Send("ScoreMenu", MSG_CloseMenuForced);
    m_world->Step();
    for (dorvo::gfx::CSprite* child : children)
        EXPECT_FLOAT_EQ(child->GetAlpha(), 0.0f) << child->GetName();
}

TEST_F(MotionMenuTest, AFadeRunsOverTheMenusTimes)
{
    auto* menu = menutest::RecordingFade::Last();
    // With 0.5 s each way, 0.25 s is mid-fade, so alpha is only held to a wide 0.2 to 0.8 band.
    // Then 0.25 + 0.35 = 0.6 s passes the end, and the close likewise runs 0.6 s against 0.5.
    menu->SetTimes(0.5f, 0.5f);
    dorvo::gfx::CSprite* child = AddChild(menu, "A", 0, 0);
    Send("ScoreMenu", MSG_OpenMenu);
    m_world->RunFor(0.25);
    EXPECT_GT(child->GetAlpha(), 0.2f);
    EXPECT_LT(child->GetAlpha(), 0.8f);
    m_world->RunFor(0.35);
    EXPECT_EQ(menu->GetState(), kOpen);
    EXPECT_FLOAT_EQ(child->GetAlpha(), 1.0f);
    Send("ScoreMenu", MSG_CloseMenu);
    m_world->RunFor(0.6);
    EXPECT_EQ(menu->GetState(), kClosed);
    EXPECT_FLOAT_EQ(child->GetAlpha(), 0.0f);
}

TEST_F(MotionMenuTest, ASlideKeepsEachChildsDistanceToTheReference)
{
    auto* menu = menutest::SlideMenu::Last();
    ASSERT_NE(menu, nullptr);
    dorvo::gfx::CSprite* ref = AddChild(menu, "Ref", 10, 10);
    dorvo::gfx::CSprite* right = AddChild(menu, "Right", 50, 10);
    dorvo::gfx::CSprite* below = AddChild(menu, "Below", 10, 30);
    menu->SetRefSprite(ref);
    menu->SetTimes(0.3f, 0.3f);
    // The closed position comes first and the open one second. After opening, Ref stands at (200,
    // 100) and Below, 20 px under Ref, lands at (200, 120). Closing moves every child to y -500
    // with x unchanged.
    menu->SetPositions(math::Vector3(200.0f, -500.0f, 0.0f), math::Vector3(200.0f, 100.0f, 0.0f));

    Send("MainMenu", MSG_OpenMenu);
    // 0.4 s outlasts the 0.3 s slide, so positions are checked at rest.
    m_world->RunFor(0.4);
    EXPECT_EQ(menu->GetState(), kOpen);
    EXPECT_EQ(ref->GetPositionX(), 200);
    EXPECT_EQ(ref->GetPositionY(), 100);
    EXPECT_EQ(right->GetPositionX(), 240); // 40 px right of the open position
    EXPECT_EQ(right->GetPositionY(), 100);
    EXPECT_EQ(below->GetPositionX(), 200);
    EXPECT_EQ(below->GetPositionY(), 120);

    Send("MainMenu", MSG_CloseMenu);
    m_world->RunFor(0.4);
    EXPECT_EQ(ref->GetPositionY(), -500);
    EXPECT_EQ(right->GetPositionX(), 240);
    EXPECT_EQ(right->GetPositionY(), -500);
}

TEST_F(MotionMenuTest, ACloseDuringOpeningStartsFromTheOpenPosition)
{
    auto* menu = menutest::SlideMenu::Last();
    dorvo::gfx::CSprite* ref = AddChild(menu, "Ref", 0, 0);
    menu->SetRefSprite(ref);
    // Opening takes 1 s and closing takes 3 s. After 0.4 s of opening, Ref is still below -100 on
    // its way from -600 to 100.
    menu->SetTimes(1.0f, 3.0f);
    menu->SetPositions(math::Vector3(0.0f, -600.0f, 0.0f), math::Vector3(0.0f, 100.0f, 0.0f));
    Send("MainMenu", MSG_OpenMenu);
    m_world->RunFor(0.4);
    EXPECT_LT(ref->GetPositionY(), -100); // on its way
    Send("MainMenu", MSG_CloseMenu);
    // The close slide starts from the open position, not from where Ref stopped. 700 px over 3 s
    // is about 233 px a second, so the 8 px bound holds for a step of up to about 34 ms.
    m_world->Step();
    // From the full open position back: a frame of a 3 s slide over 700 px is under 8 px.
    EXPECT_LE(std::abs(ref->GetPositionY() - 100), 8);
}

TEST_F(MotionMenuTest, WithoutAReferenceTheChildrenKeepTheirLayout)
{
    auto* menu = menutest::SlideMenu::Last();
    // With no reference sprite set, each child's own position is added to the slide position. A at
    // (5, 7) opens to (205, 107) and closes to (205, -493), and B at (45, 7) opens to (245, 107).
    dorvo::gfx::CSprite* a = AddChild(menu, "A", 5, 7);
    dorvo::gfx::CSprite* b = AddChild(menu, "B", 45, 7);
    menu->SetTimes(0.2f, 0.2f);
    menu->SetPositions(math::Vector3(200.0f, -500.0f, 0.0f), math::Vector3(200.0f, 100.0f, 0.0f));
    // The second round must land on the same positions, so the offsets cannot be re-read from
    // where the first round left the children.
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        Send("MainMenu", MSG_OpenMenu);
        m_world->RunFor(0.3);
        EXPECT_EQ(a->GetPositionX(), 205);
        EXPECT_EQ(a->GetPositionY(), 107);
        EXPECT_EQ(b->GetPositionX(), 245);
        EXPECT_EQ(b->GetPositionY(), 107);
        Send("MainMenu", MSG_CloseMenu);
        m_world->RunFor(0.3);
        EXPECT_EQ(a->GetPositionY(), -493);
        EXPECT_EQ(b->GetPositionX(), 245);
    }
}

TEST_F(MotionMenuTest, EqualPositionsMoveNothingButStillGiveRecords)
{
    auto* menu = menutest::SlideMenu::Last();
    dorvo::gfx::CSprite* ref = AddChild(menu, "Ref", 0, 0);
    dorvo::gfx::CSprite* other = AddChild(menu, "Other", 30, 40);
    menu->SetRefSprite(ref);
    // Both positions are at the origin, yet the open still starts position interpolations on Ref
    // and Other. Once they run, Other keeps (30, 40), its offset from Ref at (0, 0).
    menu->SetPositions(math::Vector3(), math::Vector3());
    Send("MainMenu", MSG_OpenMenu);
    EXPECT_NE(ref->GetInterpolation(dorvo::gfx::CSprite::IP_Position), dorvo::gfx::CSprite::kNoInterpolation);
    EXPECT_NE(other->GetInterpolation(dorvo::gfx::CSprite::IP_Position),
              dorvo::gfx::CSprite::kNoInterpolation);
    m_world->RunFor(1.1);
    EXPECT_EQ(other->GetPositionX(), 30);
    EXPECT_EQ(other->GetPositionY(), 40);
}

// Unlike the static menu, the expanding menu is still Opening right after the message and is Open
// only after 1.1 s. It never starts a position interpolation on its children.
TEST_F(MotionMenuTest, AnExpandingMenuKeepsItsTimesAndDoesNotMove)
{
    auto* menu = menutest::RecordingExpand::Last();
    ASSERT_NE(menu, nullptr);
    dorvo::gfx::CSprite* child = AddChild(menu, "Child", 3, 4);
    Send("CreditsMenu", MSG_OpenMenu);
    EXPECT_EQ(menu->GetState(), kOpening);
    m_world->RunFor(1.1);
    EXPECT_EQ(menu->GetState(), kOpen);
    EXPECT_EQ(child->GetPositionX(), 3);
    EXPECT_EQ(child->GetInterpolation(dorvo::gfx::CSprite::IP_Position),
              dorvo::gfx::CSprite::kNoInterpolation);
}
} // namespace
