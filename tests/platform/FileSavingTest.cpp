// The one writer: which names each kind of file may be written under, that a refused name
// writes nothing (not even a temporary file), that a group with one refused name is left whole,
// and that a save replaces only a file the program read whole or wrote itself and that still
// holds what was read or written.
#include "platform/files.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
std::string Read(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class FileSavingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directories("files/XmlFiles");
        fs::create_directories("files/profiles");
        fs::create_directories("art");
        fs::create_directories("folder.png");
        std::ofstream("files/XmlFiles/QUORBSettings.xml") << "settings";
        std::ofstream("art/Icon.png") << "art";
        std::ofstream("Startup.lua") << "script";
        ::mkfifo("pipe.png", 0600);
        ::mkfifo("pipe.xml", 0600);
        fs::create_symlink(outside, "link.xml");
        fs::create_symlink(fs::temp_directory_path(), "away");
        plat::ProtectDataFolder("art");
        plat::ProtectDataFolder("files/xmlfiles/");
        plat::ProtectDataFolder("."); // data read from the root protects the root's files by kind only
        // The settings as the game reads them whole at start: a save may replace them.
        std::string bytes, error;
        plat::ReadDataFile("files/XmlFiles/QUORBSettings.xml", plat::DataKind::Text, bytes, error);
        plat::NoteReadWhole("files/XmlFiles/QUORBSettings.xml");
    }

    testsupport::TempWorkDir dir;
    const std::string outside = dir.Path() + "-outside.xml";
};
} // namespace

TEST_F(FileSavingTest, EachKindIsWrittenOnlyUnderTheNamesThatFitIt)
{
    using plat::SaveKind;
    const struct
    {
        std::string path;
        SaveKind kind;
        std::string why; // empty: written
    } cases[] = {
        {"files/xmlfiles/QUORBSettings.xml", SaveKind::Data, ""},
        {"FILES\\profiles\\Pat.xml", SaveKind::Data, ""},
        {dir.Path() + "/files/profiles/Abs.xml", SaveKind::Data, ""},
        {"shot.png", SaveKind::Image, ""},
        {"Shot.JPG", SaveKind::Image, ""},
        {"files/Shot.jpeg", SaveKind::Image, ""},
        {"files/profiles/" + std::string(239, 'p') + ".xml", SaveKind::Data, ""},
        {"log.txt", SaveKind::Log, ""},
        {"level1.final", SaveKind::Image, ""},
        {"files/shot", SaveKind::Image, ""},
        {"files/xmlfiles/QUORBSettings.xml", SaveKind::Image,
         "a picture must not be an .xml, .lua, .xsl or .lock file"},
        {"Startup.lua", SaveKind::Image, "a picture must not be an .xml, .lua, .xsl or .lock file"},
        {".png", SaveKind::Image, "the name has nothing before its ending"},
        {"files/\"\".Bmp", SaveKind::Image, "the name has nothing before its ending"},
        {"files/nowhere/Shot.png", SaveKind::Image, "its folder does not exist"},
        {"files/profiles/" + std::string(240, 'p') + ".xml", SaveKind::Data,
         "the file name is longer than 243 bytes"},
        {std::string(300, 'p') + ".png", SaveKind::Image, "the file name is longer than 243 bytes"},
        {"files/xmlfiles/Shot.png", SaveKind::Image, "the folder holds the game's data"},
        {"art/Icon.png", SaveKind::Image, "the folder holds the game's data"},
        {"files/xmlfiles/Log.xml", SaveKind::Log, "the folder holds the game's data"},
        {"Startup.lua", SaveKind::Log, "a log must be a .txt, .log or .xml file"},
        {"Startup.lua", SaveKind::Data, "a save must be an .xml file"},
        {"art/Icon.png", SaveKind::Data, "a save must be an .xml file"},
        {"../up.xml", SaveKind::Data, "the name leaves the run folder"},
        {"files/../../up.xml", SaveKind::Data, "the name leaves the run folder"},
        {outside, SaveKind::Data, "the name leaves the run folder"},
        {"away/x.xml", SaveKind::Data, "the name leaves the run folder"},
        {"link.xml", SaveKind::Data, "it is a symbolic link, not a regular file"},
        {"pipe.xml", SaveKind::Data, "it is a FIFO, not a regular file"},
        {"pipe.png", SaveKind::Image, "it is a FIFO, not a regular file"},
        {"folder.png", SaveKind::Image, "it is a folder, not a regular file"},
        {"files/", SaveKind::Data, "the name is a folder"},
        {"", SaveKind::Data, "the name is empty"},
        {"bad\nname.xml", SaveKind::Data, "the name holds a control character"},
        {std::string(2000, 'a') + ".xml", SaveKind::Data, "the name is longer than 1024 bytes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.path.substr(0, 80));
        EXPECT_EQ(plat::SaveRefusal(c.path, c.kind), c.why);
        std::string error;
        EXPECT_EQ(plat::SaveRunFile(c.path, "new", c.kind, error), c.why.empty());
        EXPECT_EQ(error, c.why.empty() ? std::string() : c.path + ": " + c.why);
    }
    EXPECT_EQ(Read("files/XmlFiles/QUORBSettings.xml"), "new");
    EXPECT_EQ(Read("files/profiles/Pat.xml"), "new");
    EXPECT_EQ(Read("art/Icon.png"), "art");
    EXPECT_EQ(Read("Startup.lua"), "script");
    EXPECT_FALSE(fs::exists("../up.xml"));
    EXPECT_FALSE(fs::exists(outside));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "x.xml"));
    EXPECT_TRUE(fs::is_symlink("link.xml"));
    EXPECT_TRUE(fs::is_fifo("pipe.png"));
    for (const auto& entry : fs::recursive_directory_iterator("."))
        EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
}

TEST_F(FileSavingTest, AGroupWithOneRefusedNameWritesNothingAndSaysWhy)
{
    testsupport::LogCapture logged;
    std::string failed;
    EXPECT_FALSE(plat::SaveRunFiles({{"files/profiles/Pat.xml", "profile"},
                                     {"pipe.xml", "x"},
                                     {"files/xmlfiles/QUORBSettings.xml", "new settings"}},
                                    plat::SaveKind::Data, &failed));
    EXPECT_EQ(failed, "pipe.xml");
    EXPECT_EQ(logged.Text(),
              "SaveRunFiles: pipe.xml: it is a FIFO, not a regular file; nothing of its group is written\n");
    EXPECT_FALSE(fs::exists("files/profiles/Pat.xml"));
    EXPECT_EQ(Read("files/XmlFiles/QUORBSettings.xml"), "settings");

    EXPECT_TRUE(plat::SaveRunFiles(
        {{"files/profiles/Pat.xml", "profile"}, {"files/xmlfiles/QUORBSettings.xml", "new settings"}},
        plat::SaveKind::Data, &failed));
    EXPECT_EQ(Read("files/profiles/Pat.xml"), "profile");
    EXPECT_EQ(Read("files/XmlFiles/QUORBSettings.xml"), "new settings");
}

TEST_F(FileSavingTest, AnAppendAddsToARegularFileAndNeverWaitsOnAFifo)
{
    std::string error;
    ASSERT_TRUE(plat::AppendRunFile("log.txt", "one\n", plat::SaveKind::Log, error)) << error;
    ASSERT_TRUE(plat::AppendRunFile("log.txt", "two\n", plat::SaveKind::Log, error)) << error;
    EXPECT_EQ(Read("log.txt"), "one\ntwo\n");
    ::mkfifo("pipe.txt", 0600);
    EXPECT_FALSE(plat::AppendRunFile("pipe.txt", "three\n", plat::SaveKind::Log, error));
    EXPECT_EQ(error, "pipe.txt: it is a FIFO, not a regular file");
    EXPECT_FALSE(plat::AppendRunFile("../log.txt", "three\n", plat::SaveKind::Log, error));
    EXPECT_EQ(error, "../log.txt: the name leaves the run folder");
    // A second name of a save: what is added would land in the save too.
    std::ofstream("files/profiles/Pat.xml") << "profile";
    fs::create_hard_link("files/profiles/Pat.xml", "exception.txt");
    EXPECT_FALSE(plat::AppendRunFile("exception.txt", "three\n", plat::SaveKind::Log, error));
    EXPECT_EQ(error, "exception.txt: it has another name (a hard link), not a file of its own");
    EXPECT_EQ(Read("files/profiles/Pat.xml"), "profile");
}

// A player's file the program has not taken whole is kept by every save of the program's data:
// one never read, one read but not said whole by its reader, one changed on disk since it was
// read or written, and one put at the name since (another file). A file read whole, or written by
// the program, may be replaced while it holds what was read or written; a new file is written;
// a group meeting a kept file writes nothing.
TEST_F(FileSavingTest, ASaveReplacesOnlyAFileTheProgramReadWholeOrWrote)
{
    const std::string never = "files/profiles/Kim.xml";
    const std::string notWhole = "files/profiles/Lou.xml";
    const std::string whole = "files/profiles/Max.xml";
    for (const std::string& path : {never, notWhole, whole})
        std::ofstream(path) << "the player's " + path;
    std::string bytes, error;
    ASSERT_TRUE(plat::ReadDataFile(notWhole, plat::DataKind::Text, bytes, error));
    ASSERT_TRUE(plat::ReadDataFile(whole, plat::DataKind::Text, bytes, error));
    plat::NoteReadWhole(whole);
    plat::NoteReadWhole(never); // no read of it to take whole

    const std::string notRead = "the game has not read it whole in this run";
    const std::string changed = "it has changed since the game read or wrote it";
    // `why` empty: either reason (a file put at the name may come under a number the system gave
    // the file the program wrote there before, which then reads as that file changed).
    auto expectKept = [&](const std::string& path, const std::string& why)
    {
        SCOPED_TRACE(path);
        const std::string before = Read(path);
        const std::string said = plat::WhyKeptFromSaves(path);
        if (why.empty())
            EXPECT_TRUE(said == notRead || said == changed) << said;
        else
            EXPECT_EQ(said, why);
        EXPECT_FALSE(plat::SaveRunFile(path, "new", plat::SaveKind::Data, error));
        EXPECT_EQ(error, path + ": " + said);
        EXPECT_EQ(Read(path), before);
    };
    expectKept(never, notRead);
    expectKept(notWhole, notRead);
    // Kept from the program's data saves only: a log or a picture names files of its own kinds.
    EXPECT_TRUE(plat::SaveRunFile("files/profiles/Kim.txt", "log", plat::SaveKind::Log, error)) << error;

    // A group meeting a kept file writes none of its files, the new ones included.
    std::string failed;
    EXPECT_FALSE(plat::SaveRunFiles({{"files/profiles/New.xml", "new"}, {whole, "new"}, {never, "new"}},
                                    plat::SaveKind::Data, &failed));
    EXPECT_EQ(failed, never);
    EXPECT_FALSE(fs::exists("files/profiles/New.xml"));
    EXPECT_EQ(Read(whole), "the player's " + whole);

    // Read whole: replaced; written by the program: replaced again; a new name: written.
    EXPECT_EQ(plat::WhyKeptFromSaves(whole), "");
    EXPECT_TRUE(plat::SaveRunFile(whole, "first", plat::SaveKind::Data, error)) << error;
    EXPECT_TRUE(
        plat::SaveRunFiles({{"files/profiles/New.xml", "new"}, {whole, "second"}}, plat::SaveKind::Data));
    EXPECT_EQ(Read(whole), "second");
    EXPECT_EQ(Read("files/profiles/New.xml"), "new");

    // Changed on disk since it was written, in place or by a new file put at its name.
    std::ofstream(whole, std::ios::app) << " and the player's edit";
    expectKept(whole, changed);
    ASSERT_TRUE(plat::SaveRunFile("files/profiles/New.xml", "new again", plat::SaveKind::Data, error))
        << error;
    std::ofstream("files/profiles/Other.xml") << "new again";
    fs::rename("files/profiles/Other.xml", "files/profiles/New.xml");
    expectKept("files/profiles/New.xml", "");

    // Read whole again as it is now: a save may replace it.
    ASSERT_TRUE(plat::ReadDataFile(whole, plat::DataKind::Text, bytes, error));
    plat::NoteReadWhole(whole);
    EXPECT_TRUE(plat::SaveRunFile(whole, "third", plat::SaveKind::Data, error)) << error;
    EXPECT_EQ(Read(whole), "third");
}
