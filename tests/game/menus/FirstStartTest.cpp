// The first start of the game, headless, as a new player meets it: no profile but the template,
// so the splash chain ends 12.6 s in with the create-profile panel; "Create" makes "MyProfile"
// from the template, opens the main menu and the help tab and reports after the welcome; "Exit"
// keeps it as the last profile, and the next start in the same folder goes to the main menu; a
// start that saved no settings asks again, and the profile's own name brings it back.
#include "MainRoadSetup.h"
#include "MenuTestWorld.h"
#include "RoomMenuFixtures.h"

#include "common/InputEvent.h"
#include "common/Singleton.h"
#include "engine/gfx/gui/CCursor.h"
#include "game/app/CQUORB.h"
#include "game/files/GameDataFiles.h"
#include "game/files/Profile.h"
#include "game/files/QUORBSettings.h"
#include "game/files/ValidateFileBaseName.h"
#include "game/menus/BaseMenu.h"
#include "game/menus/GameSplashMenu.h"
#include "game/menus/ProfileMenu.h"
#include "statemachine/ACMsgTaker.h"
#include "statemachine/Database.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

using mainroad::kFrame;
using mainroad::ReadWhole;
using Strings = std::vector<std::string>;

namespace
{
constexpr int kOpen = QUORB::BaseMenu::STATE_Open;
constexpr int kClosed = QUORB::BaseMenu::STATE_Closed;
const char* const kPanel = "CreateProfileMenu";

double FirstTime(const gametest::MenuTestWorld& world, const std::string& menu, MessageName name)
{
    const std::vector<gametest::MenuMessage> heard = world.MessagesTo(menu, name);
    return heard.empty() ? -1.0 : heard.front().time;
}

Strings Texts(const gametest::MenuTestWorld& world)
{
    Strings texts;
    for (const gametest::MenuMessage& message : world.MessagesTo("MessageWindowMenu", MSG_SendTextMessage))
        texts.push_back(message.data.GetString());
    return texts;
}

std::string Shown(const gametest::MenuTestWorld& world)
{
    return world.Unit("MessageWindowMenu", "MessageText").text;
}

TEST(FirstStartTest, WithoutAProfileCreateLeadsToTheMainMenuAndTheNextStartKeepsTheProfile)
{
    gametest::MenuTestSetup first;
    first.splashes = true; // the committed settings (no last profile) and profiles ("Blank.xml")
    std::string settings;
    std::string profile;
    {
        gametest::MenuTestWorld world(first);
        ASSERT_TRUE(world.Booted());
        QUORB::CQUORB& game = world.Game();
        EXPECT_EQ(game.GetSettings().LastUsedProfile, "");
        EXPECT_EQ(game.GetProfileFiles(), Strings({"Blank.xml"}));
        world.Step();
        const double start = FirstTime(world, "KeshSplashMenu", MSG_OpenMenu);
        ASSERT_GT(start, 0.0);
        ASSERT_TRUE(world.RunUntil([&world] { return FirstTime(world, kPanel, MSG_OpenMenu) > 0.0; }, 14.0));
        const double opened = FirstTime(world, kPanel, MSG_OpenMenu);
        EXPECT_GE(opened - start, 12.6 - 1e-6);
        EXPECT_LE(opened - start, 12.6 + 3 * kFrame);
        const std::vector<gametest::MenuMessage> data = world.MessagesTo(kPanel, MSG_SetCustomData);
        ASSERT_EQ(data.size(), 1u);
        EXPECT_EQ(data[0].data.GetType(), MSG_DATA_INT);
        EXPECT_EQ(data[0].data.GetInt(), 1);
        EXPECT_LE(data[0].time, opened);
        world.RunFor(0.4);
        ASSERT_EQ(world.MenuState(kPanel), kOpen);
        EXPECT_TRUE(world.MessagesTo("MainMenu", MSG_OpenMenu).empty());
        EXPECT_TRUE(world.MessagesTo("HelpMenu", MSG_OpenMenu).empty());
        EXPECT_EQ(game.GetProfile(), nullptr);
        ASSERT_NE(game.GetCursor(), nullptr);
        EXPECT_TRUE(game.GetCursor()->IsActive());
        EXPECT_EQ(world.Unit(kPanel, "TitleText").text, "Create Profile");
        EXPECT_EQ(world.Unit(kPanel, "EditBox").text, "MyProfile");
        EXPECT_EQ(world.Unit(kPanel, "Background").x, 200);
        EXPECT_EQ(world.Unit(kPanel, "Background").y, 100);
        EXPECT_FLOAT_EQ(world.Unit(kPanel, "SkinColorBackground").alpha, 0.5f);

        world.ClearMessages();
        ASSERT_TRUE(world.Click(kPanel, "CreateButton"));
        const double created = world.Now();
        const std::string path = world.Folder() + "files/profiles/MyProfile.xml";
        TiXmlDocument document;
        ASSERT_TRUE(document.LoadFile(path.c_str()));
        ASSERT_NE(document.RootElement(), nullptr);
        EXPECT_EQ(document.RootElement()->ValueStr(), "File");
        ASSERT_NE(document.RootElement()->FirstChildElement(), nullptr);
        EXPECT_EQ(document.RootElement()->FirstChildElement()->ValueStr(), "Profile");
        QUORB::Profile written;
        ASSERT_TRUE(QUORB::LoadProfileFile(written, path));
        EXPECT_EQ(written.unlockedRooms, Strings({"Tutorial.xml"}));
        ASSERT_NE(game.GetProfile(), nullptr);
        EXPECT_EQ(game.GetProfile()->name, "MyProfile.xml");
        EXPECT_EQ(world.MessagesTo("MainMenu", MSG_OpenMenu).size(), 1u);
        EXPECT_EQ(world.MessagesTo("HelpMenu", MSG_OpenMenu).size(), 1u);
        Database* database = common::Singleton<Database>::Instance();
        ACMsgTaker* taker = database->FindById(database->FindIdByName("ProfileMenu"));
        auto* profiles = taker ? dynamic_cast<QUORB::ProfileMenu*>(taker->GetActiveStateMachine()) : nullptr;
        ASSERT_NE(profiles, nullptr);
        EXPECT_EQ(world.ScrollListNames("ProfileMenu", "ProfileButtons"), Strings({"ButtonMyProfile"}));
        EXPECT_FALSE(world.Unit("ProfileMenu", "ButtonMyProfile").visible); // the profile menu is closed

        // The main menu greets as it opens, then the panel reports; the window shows one text at a
        // time, 3.6 s each.
        EXPECT_EQ(Texts(world), Strings({"Welcome to Q.U.O.R.B.", "New profile created."}));
        EXPECT_EQ(Shown(world), "Welcome to Q.U.O.R.B.");
        ASSERT_TRUE(world.RunUntil([&world] { return Shown(world) == "New profile created."; }, 5.0));
        EXPECT_NEAR(world.Now() - created, 3.6, 3 * kFrame);
        EXPECT_EQ(world.MenuState(kPanel), kClosed);
        EXPECT_EQ(world.Unit(kPanel, "Background").y, -500);
        EXPECT_FALSE(world.Unit(kPanel, "SkinColorBackground").visible);
        EXPECT_EQ(world.MenuState("MainMenu"), kOpen);

        ASSERT_TRUE(world.Click("MainMenu", "Exit"));
        int code = -1;
        ASSERT_TRUE(world.QuitRequested(&code));
        EXPECT_EQ(code, 0);
        QUORB::QUORBSettings saved;
        ASSERT_TRUE(QUORB::LoadSettingsFile(saved, world.Folder() + mainroad::kSettingsFile));
        EXPECT_EQ(saved.LastUsedProfile, "MyProfile.xml");
        settings = ReadWhole(world.Folder() + mainroad::kSettingsFile);
        profile = ReadWhole(path);
        EXPECT_EQ(world.EndRun(), 0);
    }

    // The next start, with the files the first one left: straight to the main menu.
    gametest::MenuTestSetup next;
    next.splashes = true;
    next.files[mainroad::kSettingsFile] = settings;
    next.files[std::string(mainroad::kProfileFolder) + "MyProfile.xml"] = profile;
    gametest::MenuTestWorld world(next);
    ASSERT_TRUE(world.Booted());
    ASSERT_TRUE(world.RunUntil([&world] { return FirstTime(world, "MainMenu", MSG_OpenMenu) > 0.0; }, 14.0));
    EXPECT_EQ(world.MessagesTo("HelpMenu", MSG_OpenMenu).size(), 1u);
    EXPECT_TRUE(world.MessagesTo(kPanel, MSG_OpenMenu).empty());
    ASSERT_NE(world.Game().GetProfile(), nullptr);
    EXPECT_EQ(world.Game().GetProfile()->name, "MyProfile.xml");
    EXPECT_EQ(world.ScrollListNames("ProfileMenu", "ProfileButtons"), Strings({"ButtonMyProfile.xml"}));
}

// A start that ended with the window closed saved no settings, so the next one asks for a
// profile again: the name of the profile made then brings it back as its file holds it (the
// room it has won since unlocked, the file untouched), says so, and the road goes on to the main
// menu as after a creation.
TEST(FirstStartTest, TheNameOfAProfileMadeBeforeLoadsItAndGoesOnToTheMainMenu)
{
    gametest::MenuTestSetup setup;
    setup.splashes = true;
    // A second room of ours, locked until a profile lists it.
    setup.files[mainroad::kSettingsFile] = roommenutest::SettingsXml({mainroad::kOurRoom, "Second.xml"}, {});
    const std::string anaFile = std::string(mainroad::kProfileFolder) + "Ana.xml";
    const auto typeAndCreate = [](gametest::MenuTestWorld& world, const std::string& name)
    {
        ASSERT_TRUE(world.RunUntil([&world] { return world.MenuState(kPanel) == kOpen; }, 15.0));
        ASSERT_TRUE(world.Click(kPanel, "EditBox"));
        for (std::size_t i = 0; i < QUORB::kMaxFileBaseNameLength; ++i)
            world.Key(dorvo::input::KEY_BACK);
        world.TypeText(name);
        ASSERT_EQ(world.Unit(kPanel, "EditBox").text, name);
        world.ClearMessages();
        ASSERT_TRUE(world.Click(kPanel, "CreateButton"));
    };
    std::string ana;
    {
        gametest::MenuTestWorld world(setup);
        ASSERT_TRUE(world.Booted());
        typeAndCreate(world, "Ana");
        EXPECT_EQ(Texts(world), Strings({"Welcome to Q.U.O.R.B.", "New profile created."}));
        QUORB::CQUORB& game = world.Game();
        ASSERT_NE(game.GetProfile(), nullptr);
        EXPECT_TRUE(game.GetSettings().m_roomMap.at("Second.xml").locked);
        // Progress since: the second room won, and the profile saved as a won room saves it.
        game.GetProfile()->unlockedRooms.push_back("Second.xml");
        ASSERT_TRUE(game.SaveProfile());
        ana = ReadWhole(world.Folder() + anaFile);
        // The window closed: nothing more is written, and the settings name no last profile.
        setup.files[mainroad::kSettingsFile] = ReadWhole(world.Folder() + mainroad::kSettingsFile);
    }
    ASSERT_EQ(setup.files[mainroad::kSettingsFile].find("Ana"), std::string::npos);
    setup.files[anaFile] = ana;

    gametest::MenuTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    typeAndCreate(world, "Ana");
    QUORB::CQUORB& game = world.Game();
    ASSERT_NE(game.GetProfile(), nullptr);
    EXPECT_EQ(game.GetProfile()->name, "Ana.xml");
    EXPECT_EQ(game.GetProfile()->unlockedRooms, Strings({mainroad::kOurRoom, "Second.xml"}));
    EXPECT_FALSE(game.GetSettings().m_roomMap.at("Second.xml").locked);
    EXPECT_EQ(ReadWhole(world.Folder() + anaFile), ana);
    EXPECT_EQ(world.MessagesTo("MainMenu", MSG_OpenMenu).size(), 1u);
    EXPECT_EQ(world.MessagesTo("HelpMenu", MSG_OpenMenu).size(), 1u);
    EXPECT_EQ(Texts(world), Strings({"Welcome to Q.U.O.R.B.", "Profile Ana loaded."}));
    ASSERT_TRUE(world.RunUntil(
        [&world] { return world.MenuState("MainMenu") == kOpen && world.MenuState(kPanel) == kClosed; },
        2.0));
    EXPECT_EQ(world.ScrollListNames("ProfileMenu", "ProfileButtons"), Strings({"ButtonAna.xml"}));
    EXPECT_EQ(ReadWhole(world.Folder() + anaFile), ana);
}

// A settings file the game cannot read at all (saved as UTF-16, nested deeper than the reader
// goes) is the player's still: the start says so once, in the message window ahead of all else,
// and neither the profile made, the quality chosen in the options nor "Save & Quit" writes over
// it (the player's "High" would come back "Medium"); the profile is saved.
TEST(FirstStartTest, ASettingsFileThatCannotBeReadIsKeptThroughTheStartAndSaveAndQuit)
{
    std::string mine = mainroad::SettingsNaming("Ann.xml");
    const std::string medium = ">Medium<";
    ASSERT_NE(mine.find(medium), std::string::npos);
    mine.replace(mine.find(medium), medium.size(), ">High<");
    std::string utf16 = "\xFF\xFE";
    for (const char c : mine)
        utf16 += std::string(1, c) + '\0';
    std::string deep;
    for (int i = 0; i < 300; ++i)
        deep = "<a>" + deep + "</a>";
    std::string nested = mine;
    const std::size_t end = nested.find("</QUORBSettings>");
    ASSERT_NE(end, std::string::npos);
    nested.insert(end, deep);
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {{"UTF-16", utf16}, {"nested 300 deep", nested}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        gametest::MenuTestSetup setup;
        setup.splashes = true;
        setup.files[mainroad::kSettingsFile] = c.text;
        setup.files[std::string(mainroad::kProfileFolder) + "Ann.xml"] =
            mainroad::ProfileListing({mainroad::kOurRoom});
        gametest::MenuTestWorld world(setup);
        ASSERT_TRUE(world.Booted());
        QUORB::CQUORB& game = world.Game();
        EXPECT_EQ(game.GetSettings().GraphicsQuality, "Medium");
        world.Step();
        ASSERT_TRUE(world.RunUntil([&world] { return world.MenuState(kPanel) == kOpen; }, 15.0));
        EXPECT_EQ(Texts(world), Strings({QUORB::GameSplashMenu::kSettingsKeptText}));
        EXPECT_EQ(Shown(world), QUORB::GameSplashMenu::kSettingsKeptText);

        ASSERT_TRUE(world.Click(kPanel, "CreateButton"));
        ASSERT_TRUE(world.RunUntil(
            [&world] { return world.MenuState("MainMenu") == kOpen && world.MenuState(kPanel) == kClosed; },
            2.0));
        ASSERT_TRUE(world.Click("MainMenu", "Options"));
        world.RunFor(0.6); // the panel in place
        ASSERT_EQ(world.MenuState("OptionsMenu"), kOpen);
        ASSERT_TRUE(world.Click("OptionsMenu", "High"));
        EXPECT_EQ(game.GetSettings().GraphicsQuality, "High");
        world.Key(gametest::kEscape);
        ASSERT_TRUE(world.RunUntil([&world] { return world.MenuState("EscapeMenu") == kOpen; }, 2.0));
        world.RunFor(0.1); // the slide's end
        world.ClearConsoleLines();
        ASSERT_TRUE(world.Click("EscapeMenu", "SaveQuitButton"));
        EXPECT_TRUE(world.QuitRequested());
        const std::string settings = world.Folder() + mainroad::kSettingsFile;
        EXPECT_EQ(ReadWhole(settings), c.text) << "kept as it is";
        bool told = false;
        for (const gametest::ConsoleLine& line : world.ConsoleLines())
            told = told ||
                   line.text.find("QUORBSettings.xml could not be read when it was loaded; it is kept as "
                                  "it is") != std::string::npos;
        EXPECT_TRUE(told);
        QUORB::Profile saved;
        ASSERT_TRUE(
            QUORB::LoadProfileFile(saved, world.Folder() + mainroad::kProfileFolder + "MyProfile.xml"));
        const Strings texts = Texts(world);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), QUORB::GameSplashMenu::kSettingsKeptText), 1)
            << ::testing::PrintToString(texts);
        EXPECT_EQ(world.EndRun(), 0);
        EXPECT_EQ(ReadWhole(settings), c.text) << "kept as it is";
    }
}

// A settings file that holds nothing (no bytes, an empty root) has nothing to keep: the start
// reads it as a missing one, without a word, and the next save writes it whole: a room's save
// with the quality chosen in the options, then "Save & Quit" with the next choice.
TEST(FirstStartTest, ASettingsFileThatHoldsNothingIsWrittenByTheNextSave)
{
    const struct
    {
        const char* what;
        std::string text;
    } cases[] = {{"0 bytes", ""}, {"an empty root", "<?xml version=\"1.0\" ?>\n<File />\n"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        gametest::MenuTestSetup setup;
        setup.splashes = true;
        setup.files[mainroad::kSettingsFile] = c.text;
        gametest::MenuTestWorld world(setup);
        ASSERT_TRUE(world.Booted());
        QUORB::CQUORB& game = world.Game();
        EXPECT_FALSE(game.GetSettings().unreadable);
        EXPECT_EQ(game.GetSettings().GraphicsQuality, "Medium");
        EXPECT_EQ(game.GetSettings().m_gameSkins.size(), 3u) << "the shipped skins";
        world.Step();
        ASSERT_TRUE(world.RunUntil([&world] { return world.MenuState(kPanel) == kOpen; }, 15.0));
        EXPECT_EQ(Texts(world), Strings()) << "nothing to say of the file";

        ASSERT_TRUE(world.Click(kPanel, "CreateButton"));
        ASSERT_TRUE(world.RunUntil(
            [&world] { return world.MenuState("MainMenu") == kOpen && world.MenuState(kPanel) == kClosed; },
            2.0));
        ASSERT_TRUE(world.Click("MainMenu", "Options"));
        world.RunFor(0.6); // the panel in place
        ASSERT_EQ(world.MenuState("OptionsMenu"), kOpen);
        ASSERT_TRUE(world.Click("OptionsMenu", "High"));
        const std::string path = world.Folder() + mainroad::kSettingsFile;
        world.Console("saveroom Mine.xml");
        QUORB::QUORBSettings saved;
        ASSERT_TRUE(QUORB::LoadSettingsFile(saved, path)) << ReadWhole(path);
        EXPECT_EQ(saved.GraphicsQuality, "High");
        EXPECT_EQ(saved.m_roomsMadeByPlayer, Strings({"EmptyRoom.xml", "Mine.xml"}));
        EXPECT_EQ(saved.m_gameSkins.size(), 3u);

        ASSERT_TRUE(world.Click("OptionsMenu", "Low"));
        world.Key(gametest::kEscape);
        ASSERT_TRUE(world.RunUntil([&world] { return world.MenuState("EscapeMenu") == kOpen; }, 2.0));
        world.RunFor(0.1); // the slide's end
        ASSERT_TRUE(world.Click("EscapeMenu", "SaveQuitButton"));
        EXPECT_TRUE(world.QuitRequested());
        ASSERT_TRUE(QUORB::LoadSettingsFile(saved, path)) << ReadWhole(path);
        EXPECT_EQ(saved.GraphicsQuality, "Low");
        EXPECT_EQ(saved.LastUsedProfile, "MyProfile.xml");
        EXPECT_EQ(saved.m_roomsMadeByPlayer, Strings({"EmptyRoom.xml", "Mine.xml"}));
        EXPECT_EQ(world.EndRun(), 0);
    }
}

// A last profile whose file the game could read only in part (a room name that leads out of the
// room folder, a tag damaged so that nothing parses) opens the main menu with the rooms it could
// read unlocked, and the message window says so as the main menu comes, before its welcome: the
// player knows why rooms are locked, and that the file is kept as it is, which "Exit" does.
TEST(FirstStartTest, ALastProfileReadInPartIsSaidSoAtTheMainMenu)
{
    std::string broken = mainroad::ProfileListing({mainroad::kOurRoom});
    broken.replace(broken.find("<Profile>"), 9, "<Profil>");
    const struct
    {
        const char* what;
        std::string text;
        bool ourRoomLocked;
    } cases[] = {{"a room name out of the folder",
                  mainroad::ProfileListing({mainroad::kOurRoom, "../Lost.xml"}), false},
                 {"no XML", broken, true}};
    const char* const said = "Profile Dora loaded in part: its file is kept as it is.";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        gametest::MenuTestSetup setup = mainroad::RoadSetup("Dora.xml", {});
        const std::string dora = std::string(mainroad::kProfileFolder) + "Dora.xml";
        setup.files[dora] = c.text;
        gametest::MenuTestWorld world(setup);
        ASSERT_TRUE(world.Booted());
        world.Step();
        ASSERT_TRUE(
            world.RunUntil([&world] { return FirstTime(world, "MainMenu", MSG_OpenMenu) > 0.0; }, 14.0));
        EXPECT_TRUE(world.MessagesTo(kPanel, MSG_OpenMenu).empty());
        const QUORB::Profile* profile = world.Game().GetProfile();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->name, "Dora.xml");
        EXPECT_TRUE(profile->partlyRead);
        EXPECT_EQ(world.Game().IsRoomLocked(mainroad::kOurRoom), c.ourRoomLocked);
        EXPECT_EQ(Texts(world), Strings({said, "Welcome to Q.U.O.R.B."}));
        EXPECT_EQ(Shown(world), said);
        ASSERT_TRUE(world.RunUntil([&world] { return world.MenuState("MainMenu") == kOpen; }, 2.0));
        EXPECT_EQ(Shown(world), said);

        ASSERT_TRUE(world.Click("MainMenu", "Exit"));
        EXPECT_TRUE(world.QuitRequested());
        EXPECT_EQ(ReadWhole(world.Folder() + dora), c.text) << "kept as it is";
        EXPECT_EQ(world.EndRun(), 0);
    }
}

TEST(FirstStartTest, TheTemplateIsNeverWrittenEvenWhenLoadedBeforeExit)
{
    gametest::MenuTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Step();
    const std::string blank = world.Folder() + "files/profiles/Blank.xml";
    const std::string before = ReadWhole(blank);
    ASSERT_FALSE(before.empty());
    world.Console("loadprofile Blank.xml");
    ASSERT_NE(world.Game().GetProfile(), nullptr);
    world.Game().GetProfile()->unlockedRooms.push_back("Mine.xml");
    world.Send("MainMenu", MSG_OpenMenu);
    world.RunFor(0.3);
    ASSERT_TRUE(world.Click("MainMenu", "Exit"));
    EXPECT_TRUE(world.QuitRequested());
    EXPECT_EQ(ReadWhole(blank), before);
}
} // namespace
