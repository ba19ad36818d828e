// The groups the game saves as one, and the rule that keeps the record of an interrupted save to
// the files of its own group.
#include "game/files/SaveGroups.h"

#include "GameTestWorld.h"
#include "LogCapture.h"
#include "TestSupport.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace
{
std::string ReadWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

TEST(SaveGroupsTest, ARoomGroupHoldsItsPuzzlesAndTheSettingsGroupOneProfile)
{
    testsupport::TempWorkDir dir;
    for (const char* folder : {"files/rooms", "files/puzzles", "files/xmlfiles", "files/profiles"})
        fs::create_directories(folder);
    // The folders as the start-up scripts may spell them: another case, the other separator.
    const QUORB::SaveGroupFolders folders{"FILES/Rooms/", "files\\puzzles", "files/xmlfiles/",
                                          "files/profiles/"};
    const std::string run = dir.Path() + "/files/";
    const std::string room = run + "rooms/Lab.xml";
    const std::string settings = run + "xmlfiles/QUORBSettings.xml";
    const struct
    {
        std::string last;
        std::string member;
        bool held;
    } cases[] = {
        {room, room, true},
        {room, run + "puzzles/Lab_Puzzle_0.xml", true},
        {room, run + "puzzles/Lab_Puzzle_12.xml", true},
        {room, run + "puzzles/Lab_Puzzle_.xml", false},
        {room, run + "puzzles/Lab_Puzzle_x.xml", false},
        {room, run + "puzzles/Lab_Puzzle_0.xml.old", false},
        {room, run + "puzzles/Other_Puzzle_0.xml", false},
        {room, run + "rooms/Lab_Puzzle_0.xml", false},
        {room, run + "rooms/Tutorial.xml", false},
        {room, run + "profiles/MyProfile.xml", false},
        {room, settings, false},
        {room, dir.Path() + "/Log.xml", false},
        {room, "/etc/passwd", false},
        {settings, settings, true},
        {settings, run + "profiles/Pat.xml", true},
        {settings, run + "profiles/sub/Pat.xml", false},
        {settings, run + "puzzles/Lab_Puzzle_0.xml", false},
        {settings, room, false},
        {run + "xmlfiles/Other.xml", run + "profiles/Pat.xml", false},
        {run + "profiles/Pat.xml", run + "puzzles/Pat_Puzzle_0.xml", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QUORB::IsSaveGroupMember(folders, c.last, c.member), c.held) << c.last << " " << c.member;
}

// A record of an interrupted save beside the rooms that its own save wrote, but whose group held
// a profile: the game starts, says so once and leaves every file as it is (the profile is not
// replaced by the temporary file the record names). A room's own group is still finished.
TEST(SaveGroupsTest, AtStartARecordNamingAFileOutsideItsGroupChangesNoFile)
{
    gametest::GameTestSetup setup;
    setup.files["files/profiles/MyProfile.xml"] = "profile";
    setup.files["files/rooms/Evil.xml"] = "room";
    setup.files["files/rooms/Lab.xml"] = "old room";
    setup.files["files/puzzles/Lab_Puzzle_0.xml"] = "old puzzle";
    setup.beforeInit = []
    {
        // Two temporary files, a second name for the profile and the record: killed before the
        // first rename.
        plat::StopSavesAfterSteps(5);
        EXPECT_FALSE(plat::WriteFilesAtomically(
            {{"files/profiles/MyProfile.xml", "replaced"}, {"files/rooms/Evil.xml", "new room"}}));
        plat::StopSavesAfterSteps(6);
        EXPECT_FALSE(plat::WriteFilesAtomically(
            {{"files/puzzles/Lab_Puzzle_0.xml", "new puzzle"}, {"files/rooms/Lab.xml", "new room"}}));
        plat::StopSavesAfterSteps(-1);
        EXPECT_TRUE(fs::exists("files/rooms/Evil.xml.journal"));
        EXPECT_TRUE(fs::exists("files/rooms/Lab.xml.journal"));
    };
    testsupport::LogCapture log;
    gametest::GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    const std::string folder = world.Folder();
    EXPECT_EQ(ReadWhole(folder + "files/profiles/MyProfile.xml"), "profile");
    EXPECT_EQ(ReadWhole(folder + "files/rooms/Evil.xml"), "room");
    EXPECT_EQ(
        log.CountOf("Evil.xml.journal: the record of an interrupted save names ../profiles/MyProfile.xml, "
                    "which is no file of its group; it is removed and no file is changed"),
        1u)
        << log.Text();
    EXPECT_FALSE(fs::exists(folder + "files/rooms/Evil.xml.journal"));
    EXPECT_EQ(ReadWhole(folder + "files/puzzles/Lab_Puzzle_0.xml"), "new puzzle");
    EXPECT_EQ(ReadWhole(folder + "files/rooms/Lab.xml"), "new room");
    EXPECT_FALSE(fs::exists(folder + "files/rooms/Lab.xml.journal"));
}
