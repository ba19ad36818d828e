// Every command of the console's own list typed while runs go on two faces, one after the other:
// one run goes at a time, a command filed as one that changes the room ends it as "Stop" does and
// one that changes nothing of the room leaves it going, and a save afterwards writes every puzzle
// as it was laid, with no face left running.
#include "game/app/CQUORB.h"

#include "GameTestWorld.h"
#include "PuzzleFixtures.h"
#include "TypedCommandLines.h"

#include "common/ConsoleInterface.h"
#include "common/math/Vector3.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/phy/DynamicsEngine.h"
#include "game/app/GameCommands.h"
#include "game/files/GameDataFiles.h"
#include "game/room/CPuzzle.h"
#include "game/room/CRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

using gametest::GameTestSetup;
using gametest::GameTestWorld;

namespace
{
constexpr unsigned kFaces = 2;                   // the faces of the room that hold a puzzle
constexpr const char* kSavedAfter = "After.xml"; // the room saved after each command

std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The height of the puzzle's star object, or far above the room when it has none.
float StarHeight(const QUORB::CPuzzle* puzzle)
{
    if (!puzzle || puzzle->GetQuorbIDs().empty())
        return 1000.0f;
    const POVComp* pov = GetPOVComp(GobManager::Instance().GetGob(puzzle->GetQuorbIDs().front()));
    return pov ? pov->GetPosition().y : 1000.0f;
}

// A room "R.xml" of two faces, each with a star laid above the floor and a location below it, in
// a world with the profile the typed lines name.
GameTestSetup TwoFacedRoom()
{
    GameTestSetup setup;
    std::vector<std::string> names;
    for (unsigned face = 0; face < kFaces; ++face)
    {
        const float z = face == 0 ? 20.0f : 0.0f;
        puzzletest::PuzzleText puzzle;
        puzzle.budget = 4;
        puzzle.objectives = {puzzletest::DescriptionXml("ObjectiveDescription", "LocationObjective",
                                                        math::Vector3(12.0f, 8.0f, z), 4.0f,
                                                        puzzletest::LocationXml())};
        puzzle.quorbs = {
            puzzletest::DescriptionXml("QuorbDescription", "QUORBBall", math::Vector3(0.0f, -5.0f, z), 1.0f)};
        names.push_back("R_Puzzle_" + std::to_string(face) + ".xml");
        setup.files["files/puzzles/" + names.back()] = puzzletest::PuzzleXml(puzzle);
    }
    setup.files["files/rooms/R.xml"] = puzzletest::RoomXml(names);
    setup.files["files/rooms/EmptyRoom.xml"] = puzzletest::RoomXml({});
    setup.files["files/profiles/P.xml"] = "<?xml version=\"1.0\" ?><File><Profile><uint "
                                          "name=\"NumUnlockedRooms\">0</uint></Profile></File>";
    return setup;
}

class CommandsDuringRunsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_world = std::make_unique<GameTestWorld>(TwoFacedRoom());
        ASSERT_TRUE(m_world->Booted());
        m_world->Frames(3);
    }

    QUORB::CQUORB& Game() const { return m_world->Game(); }
    QUORB::CPuzzle* Puzzle(unsigned face) const
    {
        return Game().GetRoom() ? Game().GetRoom()->GetPuzzle(face) : nullptr;
    }
    std::string PuzzleFolder() const { return m_world->Folder() + "files/puzzles/"; }

    // The faces that run: played and not put back since.
    std::vector<unsigned> RunningFaces() const
    {
        std::vector<unsigned> faces;
        for (unsigned face = 0; face < QUORB::CRoom::kFaceCount; ++face)
            if (Puzzle(face) && Puzzle(face)->IsRunning())
                faces.push_back(face);
        return faces;
    }

    // The room read again as it was laid, and a run on each face in turn: the second run ends
    // the first, which stands as it was laid again.
    void RunBothFaces()
    {
        Game().SetCreatePuzzleMode(false);
        m_world->Console("loadroom R.xml false");
        ASSERT_EQ(Game().GetRoom()->GetRoomName(), "R.xml");
        Game().SetWaterLevel(-20.0f);
        for (unsigned face = 0; face < kFaces; ++face)
        {
            // As a saved room's puzzles are named: "savepuz" writes them.
            Puzzle(face)->SetFileName("Mine_" + std::to_string(face) + ".xml");
            ASSERT_TRUE(QUORB::PuzzleFileBytes(*Puzzle(face), m_laid[face]));
            m_laidHeight[face] = StarHeight(Puzzle(face));
        }
        for (unsigned face = 0; face < kFaces; ++face)
        {
            Game().SetFocusedFace(static_cast<int>(face));
            m_world->Console("play");
            m_world->Frames(8);
            ASSERT_LT(StarHeight(Puzzle(face)), m_laidHeight[face] - 0.05f)
                << "face " << face << "'s star fell";
        }
        EXPECT_EQ(RunningFaces(), std::vector<unsigned>({kFaces - 1})) << "one run at a time";
        EXPECT_EQ(StarHeight(Puzzle(0)), m_laidHeight[0]);
        std::string first;
        ASSERT_TRUE(QUORB::PuzzleFileBytes(*Puzzle(0), first));
        EXPECT_EQ(first, m_laid[0]);
    }

    // Types the line during the runs, then saves the room: the run went on or ended as the
    // command is filed, no face is left running after the save, and every puzzle file of the
    // folder that holds a star (the room's save, "savepuz", "savepuzas") holds it as it was laid.
    void TypeDuringRuns(const std::string& command, const std::string& line)
    {
        SCOPED_TRACE(line);
        RunBothFaces();
        if (HasFatalFailure())
            return;
        const bool changesRoom = Game().GetCommands().ChangesRoom(command);
        m_world->Console(line);
        m_world->Frames(2);
        if (!changesRoom)
        {
            EXPECT_EQ(RunningFaces(), std::vector<unsigned>({kFaces - 1})) << "the run goes on";
        }
        else if (command == "play")
        {
            EXPECT_EQ(RunningFaces().size(), 1u) << "one run at a time";
        }
        else
        {
            EXPECT_TRUE(RunningFaces().empty()) << "the run ended before the command";
        }

        Game().SetCreatePuzzleMode(false);
        m_world->Console(std::string("saveroom ") + kSavedAfter);
        EXPECT_EQ(Game().GetRoom()->GetRoomName(), kSavedAfter);
        EXPECT_TRUE(dorvo::phy::DynamicsEngine::Instance().paused);
        EXPECT_TRUE(RunningFaces().empty());
        for (const auto& entry : std::filesystem::directory_iterator(PuzzleFolder()))
        {
            const std::string bytes = ReadWhole(entry.path().string());
            const std::string name = entry.path().filename().string();
            if (bytes.find("QUORBBall") == std::string::npos || name.rfind("R_Puzzle_", 0) == 0)
                continue;
            EXPECT_TRUE(bytes == m_laid[0] || bytes == m_laid[1])
                << name << " holds a star where no one laid it";
        }
        for (unsigned face = 0; face < kFaces; ++face)
        {
            if (Puzzle(face) && !Puzzle(face)->GetQuorbIDs().empty())
            {
                EXPECT_EQ(ReadWhole(PuzzleFolder() + "After_Puzzle_" + std::to_string(face) + ".xml"),
                          m_laid[face]);
            }
        }
        // The next command starts from nothing this one wrote.
        for (const auto& entry : std::filesystem::directory_iterator(PuzzleFolder()))
            if (entry.path().filename().string().rfind("R_Puzzle_", 0) != 0)
                std::filesystem::remove(entry.path());
        if (Game().IsEditorMode())
            m_world->Console("toggleeditor");
    }

    // Every command of the console's list for which the filter holds, typed during runs.
    void TypeEachCommand(bool games)
    {
        std::set<std::string> typed;
        const std::vector<std::string> ours = Game().GetCommands().GetNames();
        for (const auto& [name, help] : common::ConsoleInterface::Instance().GetHelpTexts())
        {
            const bool isGames = std::find(ours.begin(), ours.end(), name) != ours.end();
            if (isGames != games)
                continue;
            const std::string line = gametest::TypedLineFor(name);
            if (line.empty())
            {
                ADD_FAILURE() << "no line to type for the command \"" << name << "\" (TypedCommandLines.h)";
                continue;
            }
            TypeDuringRuns(name, line);
            typed.insert(name);
        }
        EXPECT_GE(typed.size(), games ? 30u : 15u);
    }

    std::unique_ptr<GameTestWorld> m_world;
    std::string m_laid[kFaces];
    float m_laidHeight[kFaces] = {};
};
} // namespace

// The game's own commands: "play" on a second face, "creategob", "createenvgob", "togglecm",
// "setpuzfilename", "loadprofile" and every other that changes the room end the run first;
// "togglefps", "getpuzfilename", "message", the camera's and the rest leave it going.
TEST_F(CommandsDuringRunsTest, TheGamesCommandsEndARunAsFiledAndNoSaveWritesWhereARunLeftAStar)
{
    const QUORB::GameCommands& commands = Game().GetCommands();
    for (const char* name : {"togglefps", "getpuzfilename", "message", "cam", "setcamup", "setcamuplerp"})
        EXPECT_FALSE(commands.ChangesRoom(name)) << name;
    for (const char* name :
         {"play", "creategob", "createenvgob", "setpuzfilename", "togglecm", "loadprofile"})
        EXPECT_TRUE(commands.ChangesRoom(name)) << name;
    TypeEachCommand(true);
}

// The engine's and the console's commands change nothing of the room and leave a run going;
// "help" is the console's own word.
TEST_F(CommandsDuringRunsTest, TheEnginesCommandsLeaveARunGoingAndNoSaveWritesWhereARunLeftAStar)
{
    TypeEachCommand(false);
    TypeDuringRuns("help", "help");
}
