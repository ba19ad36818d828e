// Menu pictures drawn by the game in the menu test world on the OpenGL device, under a virtual X
// display (Xvfb) with Mesa's software renderer: the name typed into the create-profile and
// save-room boxes reads dark through the whole of the box's focus pulse, a tip over the editor's
// "Test" and "Clear" buttons hides what lies under its box, and every message stands inside the
// message strip. The pictures go under
// screenshots/ in the test build folder ("layout_*.png"). Skipped where Xvfb is not installed.
#include "PuzzleMenuWorld.h"

#include "GLTestDevice.h"
#include "PngPicture.h"
#include "TestSupport.h"
#include "VirtualDisplay.h"

#include "common/InputEvent.h"
#include "engine/gfx/sprites/CTextSprite.h"
#include "game/app/ProfileLoadedText.h"
#include "game/files/Profile.h"
#include "game/files/ValidateFileBaseName.h"
#include "game/menus/CreateProfileMenu.h"
#include "game/menus/CreatorMenu.h"
#include "game/menus/EscapeMenu.h"
#include "game/menus/GameSplashMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/SaveRoomMenu.h"
#include "game/room/CPuzzle.h"
#include "platform/dinput.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace
{
using puzzlemenutest::PuzzleMenuWorld;

struct Picture : testsupport::PngPicture
{
    int Sum(int x, int y) const { return At(x, y, 0) + At(x, y, 1) + At(x, y, 2); }
    // Pixels of the rectangle (right and bottom exclusive) dark enough for ink on a light box.
    int Ink(int left, int top, int right, int bottom) const
    {
        int ink = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                ink += Sum(x, y) < 3 * 110 ? 1 : 0;
        return ink;
    }
    // The spread of the channel sums over the rectangle: 0 for one flat colour.
    int Spread(int left, int top, int right, int bottom) const
    {
        int lowest = 3 * 255;
        int highest = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
            {
                lowest = std::min(lowest, Sum(x, y));
                highest = std::max(highest, Sum(x, y));
            }
        return highest - lowest;
    }
};

// The OpenGL device on a virtual display for the worlds made while it lives; back to the
// headless backend the other tests of the program expect after it.
class MenuLayoutPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!testsupport::XvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed (package xvfb): the game is not drawn on a display here";
        ASSERT_TRUE(m_display.Start("1024x768x24")) << "Xvfb did not start";
        plat::headless::Reset();
        m_env = std::make_unique<testsupport::ScopedEnv>();
        testsupport::UseOpenGLOn(m_display, *m_env);
    }

    void TearDown() override
    {
        if (!m_env)
            return;
        m_env.reset();
        plat::headless::Reset();
    }

    // The game's screenshot of the next frame.
    static Picture Shot(gametest::MenuTestWorld& world, const std::string& name)
    {
        const std::string path = testsupport::ScreenshotPath(name);
        world.Console("takescrshot " + path);
        world.Step();
        return testsupport::LoadPng<Picture>(path);
    }

    static gametest::MenuTestSetup FullScreenSetup()
    {
        gametest::MenuTestSetup setup;
        // The pointer moves by the mouse's motion, as in full screen: the virtual display has no
        // pointer of its own to follow.
        setup.fullScreen = true;
        return setup;
    }

    testsupport::VirtualDisplay m_display;
    std::unique_ptr<testsupport::ScopedEnv> m_env;
};
} // namespace

TEST_F(MenuLayoutPixelTest, TheTypedNameReadsDarkThroughTheWholeFocusPulse)
{
    for (const char* dialog : {"CreateProfileMenu", "SaveRoomMenu"})
    {
        SCOPED_TRACE(dialog);
        gametest::MenuTestWorld world(FullScreenSetup());
        ASSERT_TRUE(world.Booted());
        world.Step(2);
        world.Console("setgameskin DefaultSkin");
        ASSERT_TRUE(world.Send(dialog, MSG_OpenMenu));
        world.RunFor(0.6);
        ASSERT_TRUE(world.Click(dialog, "EditBox"));
        world.TypeText("Ada");
        // The pointer off the box (a move keeps the focus).
        world.MoveCursor(600, 500);
        ASSERT_NE(world.Unit(dialog, "TE1Text").text.find("Ada"), std::string::npos);
        const gametest::UnitView title = world.Unit(dialog, "TitleText");
        // The text's colour rises from black and falls back once a second; the caret blinks
        // twice a second. Pictures a fifth of a second apart over a whole rise and fall.
        for (int shot = 0; shot < 11; ++shot)
        {
            SCOPED_TRACE("picture " + std::to_string(shot));
            const std::string name = std::string("layout_") + dialog + "_" + std::to_string(shot) + ".png";
            const Picture picture = Shot(world, name);
            ASSERT_EQ(picture.width, 800);
            const gametest::UnitView text = world.Unit(dialog, "TE1Text");
            EXPECT_GT(picture.Ink(text.x, text.y, text.x + text.width, text.y + text.height), 60)
                << "the typed name in dark ink";
            EXPECT_GT(picture.Ink(title.x, title.y, title.x + title.width, title.y + title.height), 200)
                << "the title, the label's own ink";
            world.RunFor(0.2 - 1.0 / 30.0);
        }
    }
}

TEST_F(MenuLayoutPixelTest, ATipOverTheEditorsTestAndClearButtonsHidesThem)
{
    PuzzleMenuWorld play(puzzletest::PuzzleText{}, FullScreenSetup());
    ASSERT_TRUE(play.Ready());
    gametest::MenuTestWorld& world = *play.world;
    play.Console("setgameskin DefaultSkin");
    play.Console("togglecm");
    play.Enter();
    world.RunFor(1.0);
    ASSERT_EQ(world.Unit("StartPuzzleMenu", "StartButtonText").text, "Test");
    // The last buttons of the bar lie beside "Clear": their tips come down over both buttons.
    ASSERT_TRUE(world.Hover("WidgetChoiceBarMenu", "TimeLimitButton", 0.7));
    ASSERT_EQ(world.MenuState("ToolTipMenu"), puzzlemenutest::kOpen);
    const Picture picture = Shot(world, "layout_tip_over_test.png");
    ASSERT_EQ(picture.width, 800);
    const gametest::UnitView text = world.Unit("ToolTipMenu", "ToolTipText");
    const gametest::UnitView clear = world.Unit("StartPuzzleMenu", "ClearButton");
    ASSERT_LT(text.x, clear.x + clear.width) << "the tip lies over the small button";
    ASSERT_GT(text.x + text.width, clear.x + clear.width);
    // Below the text the box's margin runs across the room, "Clear" and "Test" in one flat
    // colour: nothing under the box shows through it.
    const int top = text.y + text.height + 2;
    EXPECT_LT(picture.Spread(text.x + 4, top, std::min(text.x + text.width - 12, 790), top + 5), 12);
    EXPECT_GT(picture.Ink(text.x, text.y, text.x + text.width, text.y + text.height), 100)
        << "the tip's text";
}

// A name refused for a letter of another alphabet says which: the message names "ö", drawn whole
// (two bytes, one letter), on one line inside the message strip.
TEST_F(MenuLayoutPixelTest, ARefusedNameNamesItsCharacterOnOneLineOfTheMessageStrip)
{
    gametest::MenuTestWorld world(FullScreenSetup());
    ASSERT_TRUE(world.Booted());
    world.Step(2);
    world.Console("setgameskin DefaultSkin");
    ASSERT_TRUE(world.Send("CreateProfileMenu", MSG_OpenMenu));
    world.RunFor(0.6);
    ASSERT_TRUE(world.Click("CreateProfileMenu", "EditBox"));
    for (int i = 0; i < 20; ++i)
        world.Key(dorvo::input::KEY_BACK);
    world.TypeText("Zyx_Quiet-1\u00F6");
    ASSERT_EQ(world.Unit("CreateProfileMenu", "EditBox").text, "Zyx_Quiet-1\u00F6");
    world.Key(dorvo::input::KEY_RETURN);
    const std::string expected = "\"\u00F6\" cannot be used in a name.";
    ASSERT_TRUE(world.RunUntil([&world, &expected]
                               { return world.Unit("MessageWindowMenu", "MessageText").text == expected; },
                               2.0));
    world.RunFor(0.5); // faded in
    const Picture picture = Shot(world, "layout_refused_character.png");
    ASSERT_EQ(picture.width, 800);
    const gametest::UnitView text = world.Unit("MessageWindowMenu", "MessageText");
    const gametest::UnitView strip = world.Unit("MessageWindowMenu", "Background"); // placed by its middle
    const gametest::UnitView label = world.Unit("CreateProfileMenu", "CreateText"); // one line, same font
    EXPECT_LT(text.height, 2 * label.height) << "one line";
    EXPECT_GE(text.x, strip.x - strip.width / 2);
    EXPECT_LE(text.x + text.width, strip.x + strip.width / 2);
    EXPECT_GE(text.y, strip.y - strip.height / 2);
    EXPECT_LE(text.y + text.height, strip.y + strip.height / 2);
    // The quoted letter: ink between the quotes, the two dots over the "o" included.
    EXPECT_GT(picture.Ink(text.x, text.y, text.x + 24, text.y + text.height), 20) << "\"\u00F6\" drawn";
    EXPECT_GT(picture.Ink(text.x, text.y, text.x + text.width, text.y + text.height), 400) << "the message";
}

// The controls tip names the keys as the player's layout labels them: a French keyboard's row
// reads "W X C V B N , Q S D F G H" and its console key "²", and every line stands in the box.
TEST_F(MenuLayoutPixelTest, TheControlsTipNamesAFrenchKeyboardsKeysInsideItsBox)
{
    gametest::MenuTestWorld world(FullScreenSetup());
    ASSERT_TRUE(world.Booted());
    world.Step(2);
    world.Console("setgameskin DefaultSkin");
    plat::headless::SetKeyNames(
        {{plat::DIK_Z, "W"}, {plat::DIK_M, ","}, {plat::DIK_A, "Q"}, {plat::DIK_GRAVE, "\u00B2"}});
    ASSERT_TRUE(world.Send("HelpMenu", MSG_OpenMenu));
    world.RunFor(0.4);
    ASSERT_TRUE(world.Click("HelpMenu", "HelpButton"));
    ASSERT_TRUE(world.Hover("HelpMenu", "ControlsButton", 0.9));
    ASSERT_EQ(world.MenuState("ToolTipMenu"), puzzlemenutest::kOpen);
    const gametest::UnitView text = world.Unit("ToolTipMenu", "ToolTipText");
    ASSERT_NE(text.text.find("W X C V B N , Q S D F G H: widgets"), std::string::npos) << text.text;
    ASSERT_NE(text.text.find("\u00B2 key: console"), std::string::npos) << text.text;
    const Picture picture = Shot(world, "layout_controls_tip_french.png");
    ASSERT_EQ(picture.width, 800);
    const gametest::UnitView box = world.Unit("ToolTipMenu", "Background");
    EXPECT_LE(box.x, text.x);
    EXPECT_LE(box.y, text.y);
    EXPECT_GE(box.x + box.width, text.x + text.width);
    EXPECT_GE(box.y + box.height, text.y + text.height);
    EXPECT_LE(text.y + text.height, 600 - 10);
    EXPECT_GT(picture.Ink(text.x, text.y, text.x + text.width, text.y + text.height), 1500)
        << "the tip's text";
}

// Every text the game puts in the message strip stands inside it, the longest a profile's name can
// make included: drawn on its lines inside the strip's rim, no ink below its lower edge. A typed
// "message" too long for the strip is cut there, "..." saying so.
TEST_F(MenuLayoutPixelTest, EveryMessageStandsInsideTheMessageStrip)
{
    const std::string longest(QUORB::kMaxFileBaseNameLength, 'W'); // the widest name a player can type
    const std::vector<std::string> texts = {
        QUORB::MainMenu::kWelcomeText,
        QUORB::EscapeMenu::kSaveFailedText,
        QUORB::MainMenu::kSaveFailedText,
        QUORB::SaveRoomMenu::kSavedText,
        QUORB::SaveRoomMenu::kCampaignNameText,
        QUORB::SaveRoomMenu::kTakenNameText,
        QUORB::SaveRoomMenu::kSaveFailedText,
        QUORB::SaveRoomMenu::kReadInPartText,
        QUORB::SaveRoomMenu::kBuiltInPartText,
        QUORB::CreateProfileMenu::kSaveFailedText,
        QUORB::CreateProfileMenu::kCreatedText,
        QUORB::ProfileLoadedText(QUORB::Profile{longest + ".xml", {}, false}),
        QUORB::ProfileLoadedText(QUORB::Profile{longest + ".xml", {}, true}),
        QUORB::ProfileLoadedText(QUORB::Profile{"Dora.xml", {}, true}),
        QUORB::VeiledDialog::kEmptyNameText,
        QUORB::VeiledDialog::kBadNameText,
        QUORB::VeiledDialog::kLongNameText,
        QUORB::VeiledDialog::kReservedNameText,
        QUORB::VeiledDialog::kSpaceAtEndText,
        QUORB::VeiledDialog::RefusedCharacterText("\u00F6"),
        QUORB::CreatorMenu::kLastTypeText,
        QUORB::GameSplashMenu::kSettingsKeptText,
        // The editor's refusals (the widget manipulation's).
        "There is a Target Objective in play",
        "You can only place at most 1 QUORB.",
        "There are more than 1 QUORB",
        "Target Objective is not allowed.",
        "Only 1 Get To Location Objective allowed.",
        "You cannot create a Target Objective for some reason.",
        "Only 1 Water Control objective allowed.",
        "Only 1 Timer Objective allowed.",
        "You can't create a Squash Objective for some reason.",
        "Only 1 Cause Destruction Objective allowed.",
        "A puzzle holds at most " + std::to_string(QUORB::CPuzzle::kMaxObjects) + " objects.",
    };
    gametest::MenuTestWorld world(FullScreenSetup());
    ASSERT_TRUE(world.Booted());
    world.Step(2);
    world.Console("setgameskin DefaultSkin");
    world.RunFor(1.0);
    const Picture before = Shot(world, "layout_message_none.png");
    // "message" takes one word.
    const std::string typed = "Typed" + std::string(300, 'x');
    std::vector<std::string> all = texts;
    all.push_back(typed);
    for (std::size_t i = 0; i < all.size(); ++i)
    {
        const std::string& sent = all[i];
        SCOPED_TRACE(sent);
        const bool ours = i + 1 < all.size();
        if (ours)
            world.SendText("MessageWindowMenu", MSG_SendTextMessage, sent);
        else
            world.Console("message " + sent);
        ASSERT_TRUE(world.RunUntil([&world] { return world.MenuState("MessageWindowMenu") == 3; }, 1.0));
        const gametest::UnitView text = world.Unit("MessageWindowMenu", "MessageText");
        if (ours)
            EXPECT_EQ(text.text, sent) << "shown whole";
        else
        {
            EXPECT_EQ(text.text.substr(0, 8), "Typedxxx");
            EXPECT_EQ(text.text.substr(text.text.size() - 3), "...");
            EXPECT_LT(text.text.size(), sent.size());
        }
        // The strip's art: 510 x 60 at 80 % of its height about its middle, its rim about 8 pixels
        // wide at the ends and 4 at the top and bottom.
        const gametest::UnitView strip = world.Unit("MessageWindowMenu", "Background");
        EXPECT_GE(text.x, strip.x - 255 + 8);
        EXPECT_LE(text.x + text.width, strip.x + 255 - 8);
        EXPECT_GE(text.y, strip.y - 24 + 4);
        EXPECT_LE(text.y + text.height, strip.y + 24 - 4);
        // The longest of ours, the profile's from the first report, the widest on one line of the
        // strip's own face, and the typed one, looked at.
        if (i == 11 || i == 12 || i == 19 || !ours)
        {
            const std::string name = "layout_message_" + std::to_string(i) + ".png";
            const Picture picture = Shot(world, name);
            ASSERT_EQ(picture.width, 800);
            EXPECT_GT(picture.Ink(text.x, text.y, text.x + text.width, text.y + text.height), 300) << name;
            // Below the strip's picture (its rim and shadow included) the room as it was without a
            // message.
            int changed = 0;
            const int below = strip.y - strip.height / 2 + strip.height + 2;
            for (int y = below; y < below + 30; ++y)
                for (int x = strip.x - 255; x < strip.x + 255; ++x)
                    changed += std::abs(picture.Sum(x, y) - before.Sum(x, y)) > 60 ? 1 : 0;
            EXPECT_EQ(changed, 0) << name << ": nothing drawn below the strip";
        }
        world.Send("MessageWindowMenu", MSG_CloseMenuForced);
        world.Step();
    }
}
