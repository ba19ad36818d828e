// A player's room (the committed Tutorial as "Mine.xml") whose files were edited by hand, loaded
// through "loadroom" in play and in create-puzzle mode and saved through "saveroom": a file the
// game reads whole is one whose record it found by its own name and every object of which a save
// writes as the file describes it. Such a file a save may write over, and the saved room reads
// whole again; an edit that leaves the game less (an element beside the record) or something else
// (a kind word naming another kind) is said in the strip when the room opens, with a line naming
// the file and what differs, and the room's files keep their bytes; under a new name the room is
// saved, and reads whole.
#include "EditedTutorial.h"
#include "GameTestWorld.h"

#include "LogCapture.h"
#include "game/app/CQUORB.h"
#include "game/app/PlaceholderMenu.h"
#include "game/room/CPuzzle.h"
#include "game/room/CRoom.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using editedtutorial::Edit;

namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every room and puzzle file of the world with its bytes.
std::map<std::string, std::string> RoomFiles(const gametest::GameTestWorld& world)
{
    std::map<std::string, std::string> files;
    for (const char* folder : {"files/rooms", "files/puzzles"})
        for (const auto& entry : std::filesystem::directory_iterator(world.Folder() + folder))
            if (entry.is_regular_file())
                files[entry.path().filename().string()] = ReadWhole(entry.path().string());
    return files;
}

// What the message strip has been sent since start-up.
std::vector<std::string> StripTexts(const gametest::GameTestWorld& world)
{
    std::vector<std::string> texts;
    if (const QUORB::PlaceholderMenu* strip = world.Menu("MessageWindowMenu"))
        for (const QUORB::PlaceholderMenu::Received& received : strip->GetReceived())
            if (received.name == MSG_SendTextMessage)
                texts.push_back(received.data.GetString());
    return texts;
}

// The objectives, star objects and widgets of each face, as the committed Tutorial describes them.
using Counts = std::array<std::array<std::size_t, 3>, 4>;

Counts ShippedCounts()
{
    std::map<std::string, std::string> files;
    damagedtemplates::AddTutorialAsMine(files);
    Counts counts{};
    for (int face = 0; face < 4; ++face)
    {
        const std::string& text = files[editedtutorial::FileOf(face)];
        const char* const roles[] = {"\"ObjectiveDescription\"", "\"QuorbDescription\"",
                                     "\"WidgetDescription\""};
        for (int role = 0; role < 3; ++role)
            for (std::size_t at = text.find(roles[role]); at != std::string::npos;
                 at = text.find(roles[role], at + 1))
                ++counts[face][role];
    }
    return counts;
}

Counts RoomCounts(const QUORB::CRoom& room)
{
    Counts counts{};
    for (unsigned face = 0; face < 4; ++face)
        if (const QUORB::CPuzzle* puzzle = room.GetPuzzle(face))
            counts[face] = {puzzle->GetObjectives().size(), puzzle->GetQuorbIDs().size(),
                            puzzle->GetWidgetIDs().size()};
    return counts;
}

// The edited room loaded in one mode: every face holds all its objects.
struct EditedWorld
{
    EditedWorld(const Edit& edit, bool createMode)
    {
        gametest::GameTestSetup setup;
        setup.copyRooms = true;
        editedtutorial::AddEditedTutorialAsMine(setup.files, edit);
        world = std::make_unique<gametest::GameTestWorld>(setup);
        if (!world->Booted())
            return;
        world->Frames(2);
        if (createMode)
            world->Console("togglecm");
        before = RoomFiles(*world);
        stripBefore = StripTexts(*world).size();
        testsupport::LogCapture logged;
        loaded =
            world->Console("loadroom Mine.xml false").front() == ">Function: loadroom called successfully.";
        lines = logged.Text();
        room = world->Game().GetRoom();
    }

    // What the strip was sent by the load.
    std::vector<std::string> Told() const
    {
        const std::vector<std::string> texts = StripTexts(*world);
        return std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(stripBefore),
                                        texts.end());
    }

    // "loadroom" of a saved room: it reads whole, every face as the Tutorial's.
    void ExpectItReadsWhole(const std::string& name) const
    {
        SCOPED_TRACE(name);
        const std::size_t told = StripTexts(*world).size();
        testsupport::LogCapture logged;
        ASSERT_EQ(world->Console("loadroom " + name + " false").front(),
                  ">Function: loadroom called successfully.");
        EXPECT_EQ(StripTexts(*world).size(), told) << "no word of a room read in part";
        EXPECT_FALSE(logged.Contains("left out")) << logged.Text();
        EXPECT_FALSE(logged.Contains("not built as described")) << logged.Text();
        EXPECT_EQ(RoomCounts(*room), ShippedCounts());
    }

    std::unique_ptr<gametest::GameTestWorld> world;
    std::map<std::string, std::string> before;
    std::size_t stripBefore = 0;
    bool loaded = false;
    std::string lines;
    QUORB::CRoom* room = nullptr;
};

std::string TestName(const ::testing::TestParamInfo<std::tuple<Edit, bool>>& info)
{
    return std::string(std::get<0>(info.param).name) +
           (std::get<1>(info.param) ? "InCreateMode" : "InPlayMode");
}

class ARoomEditedAsItWas : public ::testing::TestWithParam<std::tuple<Edit, bool>>
{
};

// Numbers, bools and rotations in other forms, comments and blanks: the room reads whole, and
// "saveroom" of its own name writes it, whole again.
TEST_P(ARoomEditedAsItWas, ReadsWholeAndIsSavedOver)
{
    const auto& [edit, createMode] = GetParam();
    EditedWorld edited(edit, createMode);
    ASSERT_TRUE(edited.world && edited.world->Booted());
    ASSERT_TRUE(edited.loaded) << edited.lines;
    EXPECT_EQ(edited.Told(), std::vector<std::string>()) << "the room was read whole";
    EXPECT_EQ(edited.lines.find("Mine"), std::string::npos) << edited.lines;
    EXPECT_EQ(RoomCounts(*edited.room), ShippedCounts());

    EXPECT_EQ(edited.world->Console("saveroom Mine.xml").front(), ">Function: saveroom called successfully.");
    edited.ExpectItReadsWhole("Mine.xml");
}

INSTANTIATE_TEST_SUITE_P(Edits, ARoomEditedAsItWas,
                         ::testing::Combine(::testing::ValuesIn(editedtutorial::WholeEdits()),
                                            ::testing::Bool()),
                         TestName);

class ARoomEditedIntoLess : public ::testing::TestWithParam<std::tuple<Edit, bool>>
{
};

// An element beside a record, or a kind word naming another kind: the room opens with every
// object its files describe, says in the strip that part of it could not be read, the load's
// line names the file and what was left out or differs, and "saveroom" of its own name is
// refused, naming the file kept and why, with every file's bytes kept. Under a new name the room
// is saved, and the copy reads whole.
TEST_P(ARoomEditedIntoLess, IsKeptAsItIsAndSavedUnderANewName)
{
    const auto& [edit, createMode] = GetParam();
    EditedWorld edited(edit, createMode);
    ASSERT_TRUE(edited.world && edited.world->Booted());
    ASSERT_TRUE(edited.loaded) << edited.lines;
    EXPECT_EQ(edited.Told(), std::vector<std::string>{QUORB::CRoom::kReadInPartText});
    EXPECT_NE(edited.lines.find(edit.line), std::string::npos) << edited.lines;
    EXPECT_EQ(RoomCounts(*edited.room), ShippedCounts()) << "every object the files describe is built";

    testsupport::LogCapture logged;
    const std::vector<std::string> said = edited.world->Console("saveroom Mine.xml");
    EXPECT_EQ(said.front().rfind(">ERROR: Could not save Mine.xml: ", 0), 0u) << said.front();
    EXPECT_EQ(logged.Lines(),
              std::vector<std::string>{"Console: ERROR: Could not save Mine.xml: " + edit.keptFile + ": " +
                                       edit.why + "; kept as it is: save it under a new name"});
    EXPECT_TRUE(RoomFiles(*edited.world) == edited.before) << "every file keeps its bytes";

    EXPECT_EQ(edited.world->Console("saveroom Yours.xml").front(),
              ">Function: saveroom called successfully.");
    edited.ExpectItReadsWhole("Yours.xml");
}

INSTANTIATE_TEST_SUITE_P(Edits, ARoomEditedIntoLess,
                         ::testing::Combine(::testing::ValuesIn(editedtutorial::PartEdits()),
                                            ::testing::Bool()),
                         TestName);
} // namespace
