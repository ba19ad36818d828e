// The game started with one of its object templates damaged (a component list whose size says
// fewer components than follow, or no number): the objects of a player's room come out without a
// part of what their descriptions hold, so the room's files are kept as they are, and the room
// is saved only under a new name.
#include "DamagedTemplates.h"
#include "GameTestWorld.h"

#include "LogCapture.h"
#include "game/app/CQUORB.h"
#include "game/room/CPuzzle.h"
#include "game/room/CRoom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using damagedtemplates::Damage;

namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every file below the world's rooms and puzzles folders and its settings, with its bytes.
std::map<std::string, std::string> RoomFiles(const gametest::GameTestWorld& world)
{
    std::map<std::string, std::string> files;
    for (const char* folder : {"files/rooms", "files/puzzles"})
        for (const auto& entry : std::filesystem::recursive_directory_iterator(world.Folder() + folder))
            if (entry.is_regular_file())
                files[entry.path().string()] = ReadWhole(entry.path().string());
    const std::string settings = world.Folder() + "files/xmlfiles/QUORBSettings.xml";
    files[settings] = ReadWhole(settings);
    return files;
}

struct Case
{
    Damage damage;
    const char* built; // the first object the load says it built short, and of what
    int face;          // the first puzzle kept as it is, -1 for none (a template left whole)
    const char* why;   // and why
};

void PrintTo(const Case& c, std::ostream* out)
{
    damagedtemplates::PrintTo(c.damage, out);
}

class DamagedTemplate : public ::testing::TestWithParam<Case>
{
};

// "loadroom" builds the room as far as the templates let it, one line for each object built
// without a part of its description; "saveroom" of the room's own name then writes nothing, with
// its one line, and under a new name the room is saved.
TEST_P(DamagedTemplate, TheRoomIsKeptAndSavedUnderANewNameOnly)
{
    const Case& c = GetParam();
    gametest::GameTestSetup setup;
    setup.copyRooms = true;
    damagedtemplates::AddTutorialAsMine(setup.files);
    if (c.damage.templateFile != nullptr)
        setup.files.insert(damagedtemplates::DamagedTemplate(c.damage));
    gametest::GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    testsupport::LogCapture logged;
    EXPECT_EQ(world.Console("loadroom Mine.xml false").front(), ">Function: loadroom called successfully.");
    ASSERT_EQ(world.Game().GetRoom()->GetRoomName(), "Mine.xml");
    if (*c.built != '\0')
        EXPECT_TRUE(logged.Contains(c.built)) << logged.Text();
    else
        EXPECT_FALSE(logged.Contains("is built without")) << logged.Text();
    world.Frames(4); // the connections settle on their nodes

    const std::map<std::string, std::string> before = RoomFiles(world);
    logged.Clear();
    const std::vector<std::string> said = world.Console("saveroom Mine.xml");
    if (c.face < 0)
    {
        EXPECT_EQ(said.front(), ">Function: saveroom called successfully.");
        return;
    }
    // The console's line is cut at the window's edge; the log holds it whole.
    const std::string puzzle = "Mine_Puzzle_" + std::to_string(c.face) + ".xml";
    const std::string kept = std::string(c.why) + "; kept as it is: save it under a new name";
    EXPECT_EQ(said.front().rfind(">ERROR: Could not save Mine.xml: ", 0), 0u) << said.front();
    EXPECT_EQ(logged.Lines(),
              std::vector<std::string>{"Console: ERROR: Could not save Mine.xml: " + puzzle + ": " + kept});
    EXPECT_TRUE(RoomFiles(world) == before) << "every file keeps its bytes";
    // The puzzle's own save over its file is refused as well.
    world.Game().GetRoom()->FocusFace(c.face);
    logged.Clear();
    world.Console("savepuzas " + puzzle);
    EXPECT_EQ(logged.Lines(), std::vector<std::string>{"Console: ERROR: Could not save " + world.Folder() +
                                                       "files/puzzles/" + puzzle + ": " + kept});
    EXPECT_TRUE(RoomFiles(world) == before);

    EXPECT_EQ(world.Console("saveroom Yours.xml").front(), ">Function: saveroom called successfully.");
    for (const char* file :
         {"files/rooms/Yours.xml", "files/puzzles/Yours_Puzzle_0.xml", "files/puzzles/Yours_Puzzle_3.xml"})
        EXPECT_TRUE(std::filesystem::is_regular_file(world.Folder() + file)) << file;
}

INSTANTIATE_TEST_SUITE_P(
    Templates, DamagedTemplate,
    ::testing::Values(
        Case{{"Whole", nullptr, nullptr}, "", -1, ""},
        Case{{"NodeTemplateSize0", "NodeTemplate.xml", "0"},
             "Mine_Puzzle_0.xml:28: the \"HardNode\" at (-2.4, 0, 20) scaled (1, 1, 1) is built without its "
             "place: its template gives it no component for that; the file is kept as it is",
             0,
             "read in part (2 objects built without part of their description)"},
        Case{{"QUORBTemplateSizeX", "QUORBTemplate.xml", "x"},
             "Mine_Puzzle_0.xml:18: the \"QUORBBall\" at (0, 7, 20) scaled (1, 1, 1) is built without its "
             "place and its widget data",
             0,
             "read in part (1 object built without part of its description)"},
        Case{{"WidgetTemplateSize0", "WidgetTemplate.xml", "0"},
             "Mine_Puzzle_2.xml:44: the \"Platform\" at (5.75, 3.5, -20) scaled (7.56637, 1, 1) is built "
             "without its place and its widget data",
             2,
             "read in part (3 objects built without part of their description)"},
        Case{{"ObjectiveTemplateSize0", "ObjectiveTemplate.xml", "0"},
             "Mine_Puzzle_0.xml:8: the \"LocationObjective\" at (0, 1.5, 20) scaled (3, 3, 3) is built "
             "without "
             "its place and its objective",
             0,
             "read in part (1 object built without part of its description)"}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.damage.name); });
} // namespace
