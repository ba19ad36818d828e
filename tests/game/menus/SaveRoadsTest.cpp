// Every road that saves a room, a puzzle, a profile or the settings, against a player's files the
// game has not read whole in this run: a room whose list names other puzzle files (a missing one,
// a name with a trailing blank or a control character, one file on all four faces, another
// room's puzzles), another room's name, and files changed on disk since the game read them. Each
// road goes through the real writer and keeps every such file's bytes, saying so in one line that
// names the file (in the strip where a menu saved); a new name works.
#include "MenuTestWorld.h"
#include "PuzzleFixtures.h"
#include "RoomMenuFixtures.h"

#include "LogCapture.h"

#include "engine/gfx/gui/EditBox.h"
#include "game/app/CQUORB.h"
#include "game/menus/BaseMenu.h"
#include "game/menus/SaveRoomMenu.h"
#include "game/room/CRoom.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

using QUORB::SaveRoomMenu;
using Strings = std::vector<std::string>;

namespace
{
const char* const kDialog = "SaveRoomMenu";

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A puzzle of the player's, told apart from the others by its budget and a hard node's place.
std::string PlayerPuzzle(int n)
{
    puzzletest::PuzzleText puzzle;
    puzzle.budget = 10 + n;
    puzzle.widgets.push_back(puzzletest::DescriptionXml(
        "WidgetDescription", "HardNode", math::Vector3(static_cast<float>(n) - 4.0f, -6.0f, 20.0f), 1.0f));
    return puzzletest::PuzzleXml(puzzle);
}

// What Mine.xml lists and which files a save under its name must keep; `changed` is a file (below
// files/) written anew on disk once the room is loaded.
struct FileCase
{
    const char* what;
    Strings faces;
    Strings kept; // below files/, each keeps its bytes through every road
    std::string changed;
};

std::vector<FileCase> FileCases()
{
    const Strings mine = {"Mine_Puzzle_0.xml", "Mine_Puzzle_1.xml", "Mine_Puzzle_2.xml", "Mine_Puzzle_3.xml"};
    auto puzzles = [](const Strings& names)
    {
        Strings paths;
        for (const std::string& name : names)
            paths.push_back("puzzles/" + name);
        return paths;
    };
    auto listing = [&mine](std::size_t face, const std::string& name)
    {
        Strings faces = mine;
        faces[face] = name;
        return faces;
    };
    return {
        {"a puzzle file that is missing", listing(0, "Old_Puzzle_0.xml"), puzzles({mine[0]}), ""},
        {"a name with a trailing blank", listing(0, "<![CDATA[Mine_Puzzle_0.xml ]]>"), puzzles({mine[0]}),
         ""},
        {"a name with a control character", listing(2, "Mine_Puzzle_2.xml\x01"), puzzles({mine[2]}), ""},
        {"one file on all four faces", Strings(4, mine[0]), puzzles({mine[1], mine[2], mine[3]}), ""},
        {"another room's puzzles",
         {"Other_Puzzle_0.xml", "Other_Puzzle_1.xml", "Other_Puzzle_2.xml", "Other_Puzzle_3.xml"},
         puzzles(mine),
         ""},
        {"a puzzle file changed since it was read", mine, puzzles({mine[1]}), "puzzles/Mine_Puzzle_1.xml"},
        {"the room file changed since it was read", mine, {"rooms/Mine.xml"}, "rooms/Mine.xml"},
    };
}

gametest::MenuTestSetup FilesOf(const FileCase& c)
{
    gametest::MenuTestSetup setup;
    for (int n = 0; n < 4; ++n)
    {
        setup.files["files/puzzles/Mine_Puzzle_" + std::to_string(n) + ".xml"] = PlayerPuzzle(n);
        setup.files["files/puzzles/Other_Puzzle_" + std::to_string(n) + ".xml"] = PlayerPuzzle(4 + n);
    }
    setup.files["files/rooms/Mine.xml"] = puzzletest::RoomXml(c.faces);
    setup.files["files/rooms/Other.xml"] = puzzletest::RoomXml(
        {"Other_Puzzle_0.xml", "Other_Puzzle_1.xml", "Other_Puzzle_2.xml", "Other_Puzzle_3.xml"});
    setup.files["files/xmlfiles/QUORBSettings.xml"] =
        roommenutest::SettingsXml({}, {"Mine.xml", "Other.xml"});
    setup.files["files/profiles/Dora.xml"] = roommenutest::ProfileXml({"Mine.xml"});
    return setup;
}

class SaveRoads : public ::testing::Test
{
public: // the roads below take the fixture
    void Boot(const gametest::MenuTestSetup& setup)
    {
        m_world.reset(); // one game at a time
        m_world = std::make_unique<gametest::MenuTestWorld>(setup);
        ASSERT_TRUE(m_world->Booted());
        m_world->Step(2);
        m_world->Console("loadprofile Dora.xml");
    }

    std::string Path(const std::string& relative) const { return m_world->Folder() + "files/" + relative; }

    std::map<std::string, std::string> Bytes(const Strings& files) const
    {
        std::map<std::string, std::string> bytes;
        for (const std::string& file : files)
            bytes[file] = ReadBytes(Path(file));
        return bytes;
    }

    Strings StripTexts() const
    {
        Strings texts;
        for (const gametest::MenuMessage& message :
             m_world->MessagesTo("MessageWindowMenu", MSG_SendTextMessage))
            texts.push_back(message.data.GetString());
        return texts;
    }

    // The Save Room dialog as the editor's back row and "Save & Quit" open it, the name typed and
    // "Save" pressed; the strip's texts afterwards.
    Strings SaveInTheDialog(const std::string& name)
    {
        m_world->Send(kDialog, MSG_OpenMenu);
        m_world->SendInt(kDialog, MSG_SetCustomData, SaveRoomMenu::THEN_NOTHING);
        m_world->RunFor(0.4);
        auto* box = dynamic_cast<dorvo::gfx::EditBox*>(m_world->FindUnit(kDialog, "EditBox"));
        if (box == nullptr)
            return {"no edit box"};
        box->SetText(name);
        m_world->ClearMessages();
        m_world->Click(kDialog, "SaveButton");
        const Strings texts = StripTexts();
        m_world->Send(kDialog, MSG_CloseMenu);
        m_world->RunFor(0.4);
        return texts;
    }

    std::unique_ptr<gametest::MenuTestWorld> m_world;
};

// Each road (every console command that saves a room or a puzzle, and the Save Room dialog) over
// each case: the files the game has not read whole keep their bytes, and a road that meets one
// names it.
TEST_F(SaveRoads, EveryRoadKeepsTheFilesTheGameHasNotReadWhole)
{
    struct Road
    {
        const char* what;
        std::function<Strings(SaveRoads&)> take;
    };
    const std::vector<Road> roads = {
        {"saveroom", [](SaveRoads& t) { return t.m_world->Console("saveroom Mine.xml"); }},
        {"saveroom under another room's name",
         [](SaveRoads& t) { return t.m_world->Console("saveroom Other.xml"); }},
        {"savepuz",
         [](SaveRoads& t)
         {
             t.m_world->Console("setpuzfilename Mine_Puzzle_1.xml");
             return t.m_world->Console("savepuz");
         }},
        {"savepuzas", [](SaveRoads& t) { return t.m_world->Console("savepuzas Mine_Puzzle_1.xml"); }},
        {"the Save Room dialog", [](SaveRoads& t) { return t.SaveInTheDialog("Mine"); }},
    };
    for (const FileCase& c : FileCases())
        for (const Road& road : roads)
        {
            SCOPED_TRACE(std::string(c.what) + ", " + road.what);
            Boot(FilesOf(c));
            m_world->Console("loadroom Mine.xml false");
            ASSERT_EQ(m_world->Game().GetRoom()->GetRoomName(), "Mine.xml");
            if (!c.changed.empty())
            {
                std::ofstream out(Path(c.changed), std::ios::binary | std::ios::app);
                out << "<!-- edited by the player -->\n";
            }
            Strings watched = c.kept;
            if (std::string(road.what).find("another room") != std::string::npos)
                watched.insert(watched.end(), {"rooms/Other.xml", "puzzles/Other_Puzzle_0.xml"});
            const auto before = Bytes(watched);
            testsupport::LogCapture logged; // the console's lines whole, as the log keeps them
            const Strings said = road.take(*this);
            EXPECT_EQ(Bytes(watched), before);
            // A road that met a kept file named it in the line that refused the save.
            std::string text = logged.Text();
            for (const std::string& line : said)
                text += line + "\n";
            const bool refused = text.find("Could not save") != std::string::npos ||
                                 text.find(SaveRoomMenu::kKeptFileText) != std::string::npos;
            if (refused)
            {
                bool named = false;
                for (const std::string& file : watched)
                    named = named ||
                            text.find(std::filesystem::path(file).filename().string()) != std::string::npos;
                EXPECT_TRUE(named) << text;
            }
        }
}

// The refusals say which file is kept and why, and under a new name the room is saved whole.
TEST_F(SaveRoads, ARefusedSaveNamesTheFileAndANewNameWorks)
{
    Boot(FilesOf(FileCases()[4])); // another room's puzzles
    m_world->Console("loadroom Mine.xml false");
    // Never read in this run; a file an earlier test's world read under the same number the
    // system gives its files is "changed since" instead.
    EXPECT_THAT(m_world->Console("saveroom Mine.xml").front(),
                ::testing::MatchesRegex(
                    ">ERROR: Could not save Mine.xml: Mine_Puzzle_0.xml: (the game has not read it "
                    "whole in this run|it has changed since the game read or wrote it); kept as "
                    "it is: save it under a new name"));
    EXPECT_EQ(SaveInTheDialog("Mine"),
              Strings({std::string("Mine_Puzzle_0.xml") + SaveRoomMenu::kKeptFileText}));
    EXPECT_EQ(m_world->Console("saveroom Copy.xml").front(), ">Function: saveroom called successfully.");
    EXPECT_EQ(ReadBytes(Path("puzzles/Copy_Puzzle_2.xml")).find("<int name=\"TotalBudget\">16</int>") !=
                  std::string::npos,
              true);
    // What the game wrote itself it may write again.
    EXPECT_EQ(m_world->Console("saveroom Copy.xml").front(), ">Function: saveroom called successfully.");
}

// The profile and the settings, changed on disk since they were read, are kept by each road that
// saves them (the back row's and the main menu's save before quitting, a profile's own save).
TEST_F(SaveRoads, AProfileOrTheSettingsChangedSinceTheyWereReadAreKept)
{
    const struct
    {
        const char* what;
        std::function<bool(QUORB::CQUORB&)> save;
    } roads[] = {
        {"the profile and the settings", [](QUORB::CQUORB& game) { return game.SaveProfileAndSettings(); }},
        {"the profile", [](QUORB::CQUORB& game) { return game.SaveProfile(); }},
        {"the settings", [](QUORB::CQUORB& game) { return game.SaveSettings(); }},
    };
    for (const char* changed : {"profiles/Dora.xml", "xmlfiles/QUORBSettings.xml"})
        for (const auto& road : roads)
        {
            SCOPED_TRACE(std::string(changed) + ", " + road.what);
            Boot(FilesOf(FileCases()[5]));
            {
                std::ofstream out(Path(changed), std::ios::binary | std::ios::app);
                out << "<!-- edited by the player -->\n";
            }
            const std::string before = ReadBytes(Path(changed));
            m_world->ClearConsoleLines();
            road.save(m_world->Game());
            EXPECT_EQ(ReadBytes(Path(changed)), before);
        }
}
} // namespace
