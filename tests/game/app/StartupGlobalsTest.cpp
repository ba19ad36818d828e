// The start-up scripts' globals and what stands in for them: each missing, mistyped or unusable
// global takes its shipped value with one line, and a game whose scripts or engine configuration
// are damaged still starts with its templates, menus, effects and console.
#include "GameTestWorld.h"

#include "LogCapture.h"
#include "TestSupport.h"
#include "common/LuaUtil.h"
#include "common/QuotedForLine.h"
#include "engine/GobManager.h"
#include "engine/gfx/core/CFXManager.h"
#include "engine/gfx/core/CTextureManager.h"
#include "engine/gfx/frame/CDorvoGfx.h"
#include "game/app/CQUORB.h"
#include "game/app/StartupGlobals.h"
#include "game/room/CRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using QUORB::StartupGlobals;

namespace
{
std::size_t CountOf(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A run folder four levels below a fresh folder holding "data/", as the game's run folder sits
// below the repository, with a fresh interpreter.
class StartupGlobalsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        fs::create_directories("repo/data/sounds");
        fs::create_directories("repo/a/b/c/run/files/xmlfiles");
        fs::create_directories("repo/a/b/c/run/other/xml");
        fs::current_path("repo/a/b/c/run");
        m_run = fs::current_path().string();
        LuaUtil::ResetInstance();
        StartupGlobals::ForgetReports();
    }
    void TearDown() override { LuaUtil::ResetInstance(); }

    static void Run(const std::string& script)
    {
        std::ofstream("Globals.lua") << script;
        ASSERT_TRUE(LuaUtil::Instance().RunScript("Globals.lua"));
    }

    testsupport::TempWorkDir m_dir;
    std::string m_run;
};
} // namespace

TEST_F(StartupGlobalsTest, FoldersThatAreMissingMistypedOrUnusableTakeTheShippedValueWithOneLine)
{
    struct Case
    {
        const char* global;
        std::string value; // Lua expression
        std::string expected;
        std::string line; // after "Startup.lua: "; empty when none
    };
    const std::string longName(4096, 'x');
    const Case cases[] = {
        {"XML_PATH", "\"other/xml/\"", "other/xml/", ""},
        {"XML_PATH", "\"other\\\\xml\"", "other\\xml/", ""},
        {"XML_PATH", "nil", "files/xmlfiles/",
         "XML_PATH is not set; the shipped \"files/xmlfiles/\" is used"},
        {"XML_PATH", "42", "files/xmlfiles/",
         "XML_PATH is a number, not a folder; the shipped \"files/xmlfiles/\" is used"},
        {"XML_PATH", "{}", "files/xmlfiles/",
         "XML_PATH is a table, not a folder; the shipped \"files/xmlfiles/\" is used"},
        {"XML_PATH", "\"\"", "files/xmlfiles/", "XML_PATH is empty; the shipped \"files/xmlfiles/\" is used"},
        {"XML_PATH", "\"/\"", "files/xmlfiles/",
         "XML_PATH \"/\" leaves the run folder and the data folder; the shipped \"files/xmlfiles/\" is used"},
        {"XML_PATH", "\"files/xmlfilez/\"", "files/xmlfiles/",
         "XML_PATH \"files/xmlfilez/\" is no folder; the shipped \"files/xmlfiles/\" is used"},
        {"ROOM_PATH", "\"../../../../../../etc/\"", "files/rooms/",
         "ROOM_PATH \"../../../../../../etc/\" leaves the run folder and the data folder; the shipped "
         "\"files/rooms/\" is used"},
        {"ROOM_PATH", "\"" + longName + "\"", "files/rooms/",
         "ROOM_PATH \"" + longName.substr(0, 64) +
             "...\" is 4096 characters long (at most 260); the shipped "
             "\"files/rooms/\" is used"},
        {"ROOM_PATH", "\"new/rooms/\"", "new/rooms/", ""}, // made at start-up when missing
        {"PUZZLE_PATH", "\"puz\\nzles/\"", "files/puzzles/",
         "PUZZLE_PATH \"puz zles/\" holds a control character; the shipped \"files/puzzles/\" is used"},
        {"SOUND_PATH", "\"../../../../data/sounds/\"", "../../../../data/sounds/", ""},
        {"SOUND_PATH", "\"../../../../data/../secret/\"", "../../../../data/sounds/",
         "SOUND_PATH \"../../../../data/../secret/\" leaves the run folder and the data folder; the shipped "
         "\"../../../../data/sounds/\" is used"},
        {"ENVFILE_PATH", "\"env2/\"", "env2/", ""},
        {"ENVFILE_PATH", "\"../env/\"", "env/",
         "ENVFILE_PATH \"../env/\" leaves ROOM_PATH; the shipped \"env/\" is used"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.global) + " = " + c.value.substr(0, 40));
        StartupGlobals::ForgetReports();
        Run(std::string(c.global) + " = " + c.value + "\n");
        testsupport::LogCapture logged;
        EXPECT_EQ(StartupGlobals::Folder(c.global), c.expected);
        EXPECT_EQ(StartupGlobals::Folder(c.global), c.expected);
        const std::string err = logged.Text();
        EXPECT_EQ(err, c.line.empty() ? "" : "StartupGlobals::Folder: Startup.lua: " + c.line + "\n")
            << "one line, however often read";
    }
    // An absolute folder inside the run folder is the run folder's own.
    Run("PROFILE_PATH = \"" + m_run + "/files/profiles/\"\n");
    EXPECT_EQ(StartupGlobals::Folder("PROFILE_PATH"), m_run + "/files/profiles/");
}

TEST_F(StartupGlobalsTest, NumbersThatAreMissingMistypedOrNotAboveZeroTakeTheShippedValueWithOneLine)
{
    struct Case
    {
        const char* value;
        double expected;
        const char* fault; // empty when none
    };
    const Case cases[] = {
        {"250", 250.0, ""},
        {"\"12\"", 12.0, ""},
        {"nil", 400.0, "is not set"},
        {"\"far\"", 400.0, "is a string, not a number"},
        {"true", 400.0, "is a boolean, not a number"},
        {"0", 400.0, "is 0.000000, not a number above 0"},
        {"-5", 400.0, "is -5.000000, not a number above 0"},
        {"1/0", 400.0, "is inf, not a number above 0"},
        {"0/0", 400.0, "not a number above 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        StartupGlobals::ForgetReports();
        Run(std::string("NODE_BREAK_FORCE = ") + c.value + "\n");
        testsupport::LogCapture logged;
        EXPECT_EQ(StartupGlobals::Number("NODE_BREAK_FORCE"), c.expected);
        EXPECT_EQ(StartupGlobals::Number("NODE_BREAK_FORCE"), c.expected);
        const std::string err = logged.Text();
        if (*c.fault == '\0')
            EXPECT_EQ(err, "");
        else
        {
            EXPECT_EQ(logged.Lines().size(), 1u) << err;
            EXPECT_EQ(err.rfind("StartupGlobals::Number: Startup.lua: NODE_BREAK_FORCE ", 0), 0u) << err;
            EXPECT_NE(err.find(std::string(c.fault) + "; the shipped 400 is used"), std::string::npos) << err;
        }
    }
}

// The fallbacks are the shipped script's own values, so a game that takes them runs as shipped.
TEST_F(StartupGlobalsTest, TheShippedValuesAreThoseOfTheCommittedScript)
{
    std::ofstream("Startup.lua") << ReadText(testsupport::RepoPath("data/scripts/Startup.lua"));
    ASSERT_TRUE(LuaUtil::Instance().RunScript("Startup.lua"));
    LuaUtil& lua = LuaUtil::Instance();
    for (const char* name :
         {"XML_PATH", "ROOM_PATH", "ENVFILE_PATH", "PUZZLE_PATH", "PROFILE_PATH", "SOUND_PATH"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(lua.GetString(name), StartupGlobals::ShippedFolder(name));
    }
    for (const char* name : {"NODE_BREAK_FORCE", "NODE_BREAK_DISTANCE"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(lua.GetDouble(name), StartupGlobals::ShippedNumber(name));
    }
}

// A damaged first script, a second one that fails before building anything, and no engine
// configuration at all: the game still comes up with its templates, console window, menus and
// effects, each fault said in a line or two.
TEST(StartupFallbacks, ADamagedStartUpStillBuildsThePlayableGame)
{
    gametest::GameTestSetup setup;
    setup.writeStartup = false;
    std::string startup = ReadText(testsupport::RepoPath("data/scripts/Startup.lua"));
    // Truncated in the middle of its first folder, and a few bytes changed in what is left.
    startup = startup.substr(0, startup.find("XML_PATH") + 14) + "\n";
    setup.files["Startup.lua"] = startup;
    setup.initGameScript =
        "error('InitGame.lua was damaged')\nCreateConsole(\"ConsoleHistory.png\", \"ConsoleInput.png\")\n";
    setup.engineConfig = "lost/dorvo_engine_config.xml";
    testsupport::LogCapture logged;
    gametest::GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    const std::string err = logged.Text();

    EXPECT_EQ(world.Game().GetStates().GetCurrentStateName(), "Running State Exit Code");
    EXPECT_NE(GobManager::Instance().FindController("2DArchetype"), nullptr) << "the templates were found";
    EXPECT_NE(world.Game().GetConsoleId(), 0u) << err;
    EXPECT_NE(world.Menu("MainMenu"), nullptr);
    EXPECT_GE(world.MessageCount("KeshSplashMenu", MSG_OpenMenu), 1u) << "the splash opens";
    EXPECT_NE(world.Game().GetRoom(), nullptr);
    dorvo::gfx::CDorvoGfx& gfx = dorvo::gfx::CDorvoGfx::Instance();
    EXPECT_EQ(gfx.GetTexturePath(), "../../../../data/textures/");
    EXPECT_NE(dorvo::gfx::CFXManager::Instance().GetEffect("TextureMapping.fx"), nullptr);

    EXPECT_EQ(CountOf(err, "the built-in configuration is used"), 1u) << err;
    EXPECT_EQ(CountOf(err, "InitGame.lua: the script did not build the console window and the menus"), 1u)
        << err;
    for (const char* global : {"XML_PATH", "ROOM_PATH", "ENVFILE_PATH", "PUZZLE_PATH", "PROFILE_PATH",
                               "SOUND_PATH", "NODE_BREAK_FORCE", "NODE_BREAK_DISTANCE"})
    {
        SCOPED_TRACE(global);
        const std::size_t lines = CountOf(err, std::string("Startup.lua: ") + global + " ");
        EXPECT_LE(lines, 1u) << err;
        if (std::string(global) != "NODE_BREAK_FORCE" && std::string(global) != "NODE_BREAK_DISTANCE")
        {
            EXPECT_EQ(lines, 1u) << err; // the break rules are read only once a puzzle plays
        }
    }
}

// The console window's images come from the texture folder only: names that leave it are
// replaced by the default images, one line each.
TEST(StartupFallbacks, ConsoleImagesOutsideTheTextureFolderGiveWayToTheDefaults)
{
    gametest::GameTestSetup setup;
    setup.initGameScript = "CreateConsole(\"/etc/passwd\", \"../../../../../../etc/hostname\")\n";
    testsupport::LogCapture logged;
    gametest::GameTestWorld world(setup);
    const std::string err = logged.Text();
    ASSERT_TRUE(world.Booted());
    EXPECT_NE(world.Game().GetConsoleId(), 0u);
    EXPECT_EQ(err.find("the script did not build"), std::string::npos) << err;
    EXPECT_EQ(
        CountOf(err, "CreateConsole: /etc/passwd: the name leaves the texture folder; \"ConsoleHistory.png\" "
                     "is used\n"),
        1u)
        << err;
    EXPECT_EQ(CountOf(err,
                      "CreateConsole: ../../../../../../etc/hostname: the name leaves the texture folder; "
                      "\"ConsoleInput.png\" is used\n"),
              1u)
        << err;
    const dorvo::gfx::CTextureManager& textures = dorvo::gfx::CTextureManager::Instance();
    EXPECT_GT(textures.GetCount("ConsoleHistory.png"), 0);
    EXPECT_GT(textures.GetCount("ConsoleInput.png"), 0);
    EXPECT_EQ(textures.GetCount("/etc/passwd"), 0);
}

// Two globals that meet, in any spelling, or a folder the game saves into inside another's or
// meeting another's shipped folder: each global of the pair the script moved takes its shipped
// folder with one line, whichever is read first, until no two folders meet; folders apart, a
// sound folder inside a save folder, the environment below ROOM_PATH and a save folder spelt
// otherwise than shipped stay as the script set them.
TEST_F(StartupGlobalsTest, FoldersThatMeetTakeTheShippedFoldersWithOneLineEach)
{
    namespace fs = std::filesystem;
    for (const char* folder :
         {"files/rooms/env", "files/puzzles", "files/profiles", "files/xmlfiles/archetypes"})
        fs::create_directories(folder);
    fs::create_directory_symlink("files/profiles", "plink");
    const std::string shipped =
        "XML_PATH = \"files/xmlfiles/\"\nROOM_PATH = \"files/rooms/\"\n"
        "ENVFILE_PATH = \"env/\"\nPUZZLE_PATH = \"files/puzzles/\"\n"
        "PROFILE_PATH = \"files/profiles/\"\nSOUND_PATH = \"../../../../data/sounds/\"\n";
    const char* const names[] = {"XML_PATH",    "ROOM_PATH",    "ENVFILE_PATH",
                                 "PUZZLE_PATH", "PROFILE_PATH", "SOUND_PATH"};
    struct Case
    {
        std::string lines;                       // after the shipped globals
        std::map<std::string, std::string> kept; // the globals whose folder is the script's
        std::vector<std::string> said;           // after "Startup.lua: ", in the order of `names`
    };
    const std::string toShippedPuzzles = "; the shipped \"files/puzzles/\" is used";
    const Case cases[] = {
        {"PUZZLE_PATH = \"files/profiles/\"",
         {},
         {"PUZZLE_PATH \"files/profiles/\" is PROFILE_PATH's folder" + toShippedPuzzles}},
        {"PUZZLE_PATH = \"./files/profiles/\"",
         {},
         {"PUZZLE_PATH \"./files/profiles/\" is PROFILE_PATH's folder" + toShippedPuzzles}},
        {"PUZZLE_PATH = \"files//profiles\"",
         {},
         {"PUZZLE_PATH \"files//profiles\" is PROFILE_PATH's folder" + toShippedPuzzles}},
        {"PUZZLE_PATH = \"FILES\\\\Profiles\"",
         {},
         {"PUZZLE_PATH \"FILES\\Profiles\" is PROFILE_PATH's folder" + toShippedPuzzles}},
        {"PUZZLE_PATH = \"plink/\"",
         {},
         {"PUZZLE_PATH \"plink/\" is PROFILE_PATH's folder" + toShippedPuzzles}},
        {"PUZZLE_PATH = \"files/xmlfiles/archetypes/../../profiles/\"",
         {},
         {"PUZZLE_PATH \"files/xmlfiles/archetypes/../../profiles/\" is PROFILE_PATH's folder" +
          toShippedPuzzles}},
        {"PUZZLE_PATH = \"" + m_run + "/files/profiles/\"",
         {},
         {"PUZZLE_PATH " + common::QuotedForLine(m_run + "/files/profiles/") + " is PROFILE_PATH's folder" +
          toShippedPuzzles}},
        {"XML_PATH = \"files/puzzles/\"",
         {},
         {"XML_PATH \"files/puzzles/\" is PUZZLE_PATH's folder; the shipped \"files/xmlfiles/\" is used"}},
        // A profile named as an archetype, a puzzle named as the environment, would replace it.
        {"PROFILE_PATH = \"files/xmlfiles/archetypes/\"",
         {},
         {"PROFILE_PATH \"files/xmlfiles/archetypes/\" lies in XML_PATH's folder; the shipped "
          "\"files/profiles/\" is used"}},
        {"PUZZLE_PATH = \"files/rooms/env/\"",
         {},
         {"PUZZLE_PATH \"files/rooms/env/\" lies in ROOM_PATH's folder" + toShippedPuzzles}},
        {"SOUND_PATH = \"files/rooms/env\"",
         {},
         {"SOUND_PATH \"files/rooms/env\" is ENVFILE_PATH's folder; the shipped \"../../../../data/sounds/\" "
          "is "
          "used"}},
        {"ENVFILE_PATH = \"\"", {}, {"ENVFILE_PATH is ROOM_PATH's folder; the shipped \"env/\" is used"}},
        {"ROOM_PATH = \"files/\"",
         {},
         {"ROOM_PATH \"files/\" holds XML_PATH's folder; the shipped \"files/rooms/\" is used"}},
        // Both moved, to a folder made later in another case: both give way.
        {"ROOM_PATH = \"mine/\"\nPROFILE_PATH = \"MINE\"",
         {},
         {"ROOM_PATH \"mine/\" is PROFILE_PATH's folder; the shipped \"files/rooms/\" is used",
          "PROFILE_PATH \"MINE\" is ROOM_PATH's folder; the shipped \"files/profiles/\" is used"}},
        // A folder given back meets a third, which gives way in its turn.
        {"ROOM_PATH = \"a/\"\nPUZZLE_PATH = \"a/\"\nSOUND_PATH = \"files/puzzles/\"",
         {},
         {"ROOM_PATH \"a/\" is PUZZLE_PATH's folder; the shipped \"files/rooms/\" is used",
          "PUZZLE_PATH \"a/\" is ROOM_PATH's folder" + toShippedPuzzles,
          "SOUND_PATH \"files/puzzles/\" is PUZZLE_PATH's folder; the shipped \"../../../../data/sounds/\" "
          "is used"}},
        // The shipped folders hold the game's data whatever the script names: a save folder may
        // not be one, lie in one or hold one, the environment's included, but as its own does.
        {"ROOM_PATH = \"a/\"\nPUZZLE_PATH = \"a/\"\nPROFILE_PATH = \"files/puzzles/\"",
         {},
         {"ROOM_PATH \"a/\" is PUZZLE_PATH's folder; the shipped \"files/rooms/\" is used",
          "PUZZLE_PATH \"a/\" is ROOM_PATH's folder" + toShippedPuzzles,
          "PROFILE_PATH \"files/puzzles/\" is PUZZLE_PATH's shipped folder; the shipped \"files/profiles/\" "
          "is used"}},
        {"ROOM_PATH = \"files/profiles/\"\nPROFILE_PATH = \"files/rooms/\"",
         {},
         {"ROOM_PATH \"files/profiles/\" is PROFILE_PATH's shipped folder; the shipped \"files/rooms/\" is "
          "used",
          "PROFILE_PATH \"files/rooms/\" is ROOM_PATH's shipped folder; the shipped \"files/profiles/\" is "
          "used"}},
        {"ROOM_PATH = \"files/rooms/env/\"",
         {},
         {"ROOM_PATH \"files/rooms/env/\" is ENVFILE_PATH's shipped folder; the shipped \"files/rooms/\" is "
          "used"}},
        {"ROOM_PATH = \"Files/Rooms/Env/Mine\"",
         {},
         {"ROOM_PATH \"Files/Rooms/Env/Mine\" lies in ENVFILE_PATH's shipped folder; the shipped "
          "\"files/rooms/\" is used"}},
        {"PROFILE_PATH = \"../../../../data/\"",
         {},
         {"PROFILE_PATH \"../../../../data/\" holds SOUND_PATH's shipped folder; the shipped "
          "\"files/profiles/\" is used"}},
        {"ROOM_PATH = \"./files/rooms\"\nXML_PATH = \"" + m_run + "/files/xmlfiles\"",
         {{"ROOM_PATH", "./files/rooms/"}, {"XML_PATH", m_run + "/files/xmlfiles/"}},
         {}},
        {"PUZZLE_PATH = \"new/puzzles\"\nPROFILE_PATH = \"new/profiles/\"\nENVFILE_PATH = \"env2/\"\n"
         "SOUND_PATH = \"files/rooms/sounds/\"",
         {{"PUZZLE_PATH", "new/puzzles/"},
          {"PROFILE_PATH", "new/profiles/"},
          {"ENVFILE_PATH", "env2/"},
          {"SOUND_PATH", "files/rooms/sounds/"}},
         {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.lines);
        StartupGlobals::ForgetReports();
        Run(shipped + c.lines + "\n");
        testsupport::LogCapture logged;
        std::map<std::string, std::string> read;
        for (const char* name : names)
            read[name] = StartupGlobals::Folder(name);
        // Read again the other way round: the same folders, nothing said again.
        for (auto name = std::rbegin(names); name != std::rend(names); ++name)
            EXPECT_EQ(StartupGlobals::Folder(*name), read[*name]) << *name;
        for (const char* name : names)
        {
            const auto kept = c.kept.find(name);
            EXPECT_EQ(read[name], kept != c.kept.end() ? kept->second : StartupGlobals::ShippedFolder(name))
                << name;
        }
        std::vector<std::string> expected;
        for (const std::string& line : c.said)
            expected.push_back("StartupGlobals::Folder: Startup.lua: " + line);
        EXPECT_EQ(logged.Lines(), expected);
    }

    // Shipped folders made one on the disk have nothing to give way to: kept, and said.
    fs::remove_all("files/puzzles");
    fs::create_directory_symlink("profiles", "files/puzzles");
    StartupGlobals::ForgetReports();
    Run(shipped);
    testsupport::LogCapture logged;
    EXPECT_EQ(StartupGlobals::Folder("PUZZLE_PATH"), "files/puzzles/");
    EXPECT_EQ(StartupGlobals::Folder("PROFILE_PATH"), "files/profiles/");
    EXPECT_EQ(
        logged.Lines(),
        (std::vector<std::string>{
            "StartupGlobals::Folder: Startup.lua: PUZZLE_PATH \"files/puzzles/\" is PROFILE_PATH's folder on "
            "this disk; both are the shipped folders and are used as they are",
            "StartupGlobals::Folder: Startup.lua: PROFILE_PATH \"files/profiles/\" is PUZZLE_PATH's folder "
            "on "
            "this disk; both are the shipped folders and are used as they are"}));
}

// The whole road: a start-up script that points PUZZLE_PATH at the profiles, then "savepuzas" of
// a profile's name, saves the puzzle among the shipped puzzles and leaves the profile as it was.
TEST(StartupFolders, ASaveNamedAsAFileOfAFolderItMeetsLeavesThatFileAsItWas)
{
    gametest::GameTestSetup setup;
    setup.startupLines = "PUZZLE_PATH = \"files/profiles/\"\n";
    const std::string profile = "<File><Profile><NumUnlockedRooms>0</NumUnlockedRooms></Profile></File>\n";
    setup.files["files/profiles/Pat.xml"] = profile;
    testsupport::LogCapture logged;
    gametest::GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    world.Console("setroomempty");
    world.Game().SetFocusedFace(0);
    ASSERT_NE(world.Game().GetFocusedPuzzle(), nullptr);
    const std::vector<std::string> shown = world.Console("savepuzas Pat.xml");
    EXPECT_NE(std::find(shown.begin(), shown.end(), ">Function: savepuzas called successfully."), shown.end())
        << ::testing::PrintToString(shown);
    EXPECT_EQ(ReadText(world.Folder() + "files/profiles/Pat.xml"), profile);
    EXPECT_NE(ReadText(world.Folder() + "files/puzzles/Pat.xml").find("<Puzzle>"), std::string::npos);
    EXPECT_EQ(CountOf(logged.Text(),
                      "Startup.lua: PUZZLE_PATH \"files/profiles/\" is PROFILE_PATH's folder; the "
                      "shipped \"files/puzzles/\" is used\n"),
              1u)
        << logged.Text();
}

// A start-up script writes nothing into the game's folders on any road of the io library, a link
// planted in the run folder included: the shipped folders from its first line, the folders it
// names once it has run; a folder a later script ("rls") names is closed to the script after it.
// Elsewhere in the run folder its files are written.
TEST(StartupFolders, NoScriptWritesIntoTheGamesDataFolders)
{
    gametest::GameTestSetup setup;
    setup.files["files/profiles/Notes.txt"] = "kept";
    setup.files["files/rooms/env/Notes.txt"] = "kept";
    setup.files["moved/rooms/Notes.txt"] = "kept";
    setup.files["mine/Notes.txt"] = "kept";
    setup.beforeInit = [] { std::filesystem::create_directory_symlink("files/rooms/env", "planted"); };
    const char* const refused[][2] = {
        {"files/profiles/New.txt", "w"},
        {"files/rooms/New.txt", "a"},
        {"files/xmlfiles/New.log", "w+"},
        {"files/puzzles/New.txt", "a+"},
        {"files/rooms/env/Notes.txt", "r+"},
        {"files/profiles/Notes.txt", "r+b"},
        {"Files/Profiles/Case.txt", "w"},
        {"planted/New.txt", "w"},
        {"mine/New.txt", "w"},
    };
    std::string tries;
    for (const auto& road : refused)
        tries += "{'" + std::string(road[0]) + "', '" + road[1] + "'}, ";
    // The script moves PROFILE_PATH to "mine/" after its tries: open then, closed once it has run.
    setup.startupLines = "RESULT = ''\n"
                         "for _, t in ipairs({" +
                         tries +
                         "}) do\n"
                         "  local f, why = io.open(t[1], t[2])\n"
                         "  if f then f:write('written') f:close() end\n"
                         "  RESULT = RESULT .. tostring(why) .. '|'\n"
                         "end\n"
                         "local f, why = io.output('files/xmlfiles/Out.txt')\n"
                         "RESULT = RESULT .. tostring(why) .. '|'\n"
                         "local free = io.open('Free.txt', 'w') free:write('free') free:close()\n"
                         "PROFILE_PATH = 'mine/'\n";
    // The start-up script's tries before it moved PROFILE_PATH: "mine/" was no folder of the game's.
    std::string expected;
    for (const auto& road : refused)
        if (std::string(road[0]) != "mine/New.txt")
            expected += std::string(road[0]) + ": the folder holds the game's data|";
        else
            expected += "nil|";
    expected += "files/xmlfiles/Out.txt: the folder holds the game's data|";
    setup.files["Move.lua"] = "ROOM_PATH = 'moved/rooms/'\n";
    setup.files["Later.lua"] = "RESULT = ''\n"
                               "for _, name in ipairs({'mine/Later.txt', 'moved/rooms/Notes.txt', "
                               "'moved/rooms/New.txt'}) do\n"
                               "  local f, why = io.open(name, 'a')\n"
                               "  if f then f:write('written') f:close() end\n"
                               "  RESULT = RESULT .. tostring(why) .. '|'\n"
                               "end\n";
    gametest::GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    const std::string folder = world.Folder();
    EXPECT_EQ(LuaUtil::Instance().GetString("RESULT"), expected);
    EXPECT_EQ(ReadText(folder + "Free.txt"), "free");
    EXPECT_EQ(ReadText(folder + "mine/New.txt"), "written");
    world.Console("rls Move.lua");
    world.Console("rls Later.lua");
    EXPECT_EQ(LuaUtil::Instance().GetString("RESULT"),
              "mine/Later.txt: the folder holds the game's data|moved/rooms/Notes.txt: the folder holds the "
              "game's data|moved/rooms/New.txt: the folder holds the game's data|");

    for (const char* kept :
         {"files/profiles/Notes.txt", "files/rooms/env/Notes.txt", "moved/rooms/Notes.txt"})
        EXPECT_EQ(ReadText(folder + kept), "kept") << kept;
    for (const char* absent : {"files/profiles/New.txt", "files/rooms/New.txt", "files/xmlfiles/New.log",
                               "files/puzzles/New.txt", "files/profiles/Case.txt", "Files",
                               "files/xmlfiles/Out.txt", "mine/Later.txt", "moved/rooms/New.txt"})
        EXPECT_FALSE(std::filesystem::exists(folder + absent)) << absent;
}

// The environment's shipped folder holds the game's data whoever names it: a start-up script, or
// one the player runs later ("rls"), that points ROOM_PATH there gives one line, and rooms are
// saved into the shipped room folder, so a room saved under the environment's name leaves the
// environment as it was for every room built from then on.
TEST(StartupFolders, ARoomSavedUnderTheEnvironmentsNameLeavesTheEnvironmentAsItWas)
{
    const std::string moved = "ROOM_PATH = \"files/rooms/env/\"\n";
    const struct
    {
        const char* road;
        std::string startupLines;
        std::string later;
    } roads[] = {{"Startup.lua", moved, ""}, {"rls", "", moved}};
    for (const auto& road : roads)
    {
        SCOPED_TRACE(road.road);
        gametest::GameTestSetup setup;
        setup.copyRooms = true;
        setup.startupLines = road.startupLines;
        setup.files["Move.lua"] = road.later;
        testsupport::LogCapture logged;
        gametest::GameTestWorld world(setup);
        ASSERT_TRUE(world.Booted());
        world.Frames(3);
        // The room was built with the environment's nine objects.
        ASSERT_NE(world.Game().GetRoom(), nullptr);
        EXPECT_EQ(world.Game().GetRoom()->GetEnvGobIDs().size(), 9u);
        if (!road.later.empty())
            world.Console("rls Move.lua");
        ASSERT_EQ(LuaUtil::Instance().GetString("ROOM_PATH"), "files/rooms/env/");
        const std::string environment = world.Folder() + "files/rooms/env/DefaultRoomEnv.xml";
        const std::string shipped = ReadText(environment);
        ASSERT_NE(shipped.find("<RoomEnv"), std::string::npos);
        const std::vector<std::string> shown = world.Console("saveroom DefaultRoomEnv.xml");
        EXPECT_EQ(ReadText(environment), shipped);
        EXPECT_NE(ReadText(world.Folder() + "files/rooms/DefaultRoomEnv.xml").find("<RoomData"),
                  std::string::npos)
            << ::testing::PrintToString(shown);
        EXPECT_EQ(CountOf(logged.Text(),
                          "Startup.lua: ROOM_PATH \"files/rooms/env/\" is ENVFILE_PATH's shipped "
                          "folder; the shipped \"files/rooms/\" is used\n"),
                  1u)
            << logged.Text();
    }
}

// The other roads a script's file could take into the game's data: the environment's folder
// reached through a link below ROOM_PATH, and a folder the second start-up script
// ("InitGame.lua") names. A script run later writes into neither.
TEST(StartupFolders, NoScriptWritesIntoALinkedEnvironmentOrAFolderTheSecondScriptNames)
{
    gametest::GameTestSetup setup;
    setup.files["elsewhere/Notes.txt"] = "kept";
    setup.files["mine/Notes.txt"] = "kept";
    setup.beforeInit = []
    {
        std::filesystem::create_directories("files/rooms");
        std::filesystem::create_directory_symlink("../../elsewhere", "files/rooms/envlink");
    };
    setup.startupLines = "ENVFILE_PATH = 'envlink/'\n";
    setup.initGameScript =
        "CreateConsole('ConsoleHistory.png', 'ConsoleInput.png')\nPROFILE_PATH = 'mine/'\n";
    setup.files["Later.lua"] = "RESULT = ''\n"
                               "for _, name in ipairs({'elsewhere/Notes.txt', 'elsewhere/New.txt', "
                               "'mine/Notes.txt', 'mine/New.txt'}) do\n"
                               "  local f, why = io.open(name, 'a')\n"
                               "  if f then f:write('written') f:close() end\n"
                               "  RESULT = RESULT .. tostring(why) .. '|'\n"
                               "end\n";
    gametest::GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    world.Console("rls Later.lua");
    EXPECT_EQ(LuaUtil::Instance().GetString("RESULT"),
              "elsewhere/Notes.txt: the folder holds the game's data|elsewhere/New.txt: the folder holds the "
              "game's data|mine/Notes.txt: the folder holds the game's data|mine/New.txt: the folder holds "
              "the game's data|");
    const std::string folder = world.Folder();
    for (const char* kept : {"elsewhere/Notes.txt", "mine/Notes.txt"})
        EXPECT_EQ(ReadText(folder + kept), "kept") << kept;
    for (const char* absent : {"elsewhere/New.txt", "mine/New.txt"})
        EXPECT_FALSE(std::filesystem::exists(folder + absent)) << absent;
}
