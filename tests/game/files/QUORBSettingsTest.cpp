// The settings file: a round trip through a real file, and what a damaged or hostile file gives.
#include "game/files/QUORBSettings.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "game/files/IsSafeFileName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using QUORB::GameSkinColors;
using QUORB::LoadSettingsFile;
using QUORB::QUORBSettings;
using QUORB::SaveSettingsFile;

namespace
{
// Writes the bytes unchanged in binary mode, so tests control line endings and embedded NUL bytes;
// the temporary stream is destroyed at the end of the statement, which closes the file before any
// load that follows.
void WriteText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// Channels are given as integers 0 to 255 and written as the float text; the tests expect the
// reader to scale them, as the check of 200.0f / 255.0f for a skin written with red 200 shows.
std::string Color(const char* name, int r, int g, int b, int a)
{
    return std::string("<Color name=\"") + name + "\"><float name=\"r\">" + std::to_string(r) +
           "</float><float name=\"g\">" + std::to_string(g) + "</float><float name=\"b\">" +
           std::to_string(b) + "</float><float name=\"a\">" + std::to_string(a) + "</float></Color>";
}

// Five colours in a fixed order, where only the first colour's red channel varies, so a skin is
// identified in Seen by its name plus that value: Skin("S", 200) reads back as {"S", 200}.
std::string Skin(const std::string& name, int red)
{
    return "<GameSkin name=\"" + name + "\">" + Color("PressedColor", red, 0, 0, 255) +
           Color("UnpressedColor", 0, 255, 0, 255) + Color("OverColor", 0, 0, 255, 255) +
           Color("DisabledColor", 10, 10, 10, 255) + Color("SpriteColor", 255, 255, 255, 128) + "</GameSkin>";
}

// Only the names are written, with no count, so callers add the count element themselves and a
// test can make the count and the names disagree.
std::string Names(const std::vector<std::string>& names)
{
    std::string text;
    for (const std::string& name : names)
        text += "<string name=\"RoomFileName\">" + name + "</string>";
    return text;
}

// A settings file with the given parts in the file's order.
std::string SettingsFile(const std::string& quality, const std::string& skins, int skinCount,
                         const std::vector<std::string>& ours, const std::vector<std::string>& theirs,
                         const std::string& lastUsed)
{
    // Fields come in the order the reader walks them: quality, skin list, our count and names, the
    // player's count and names, last profile. skinCount is passed apart from the skins so the size
    // attribute can differ from what follows, and all values are pasted in unescaped.
    return "<?xml version=\"1.0\" ?><File><QUORBSettings><string name=\"GraphicsQuality\">" + quality +
           "</string><list name=\"GameSkins\" size=\"" + std::to_string(skinCount) + "\">" + skins +
           "</list><uint name=\"NumRoomsMadeByUs\">" + std::to_string(ours.size()) + "</uint>" + Names(ours) +
           "<uint name=\"NumRoomsMadeByPlayer\">" + std::to_string(theirs.size()) + "</uint>" +
           Names(theirs) + "<string name=\"LastUsedProfile\">" + lastUsed +
           "</string></QUORBSettings></File>";
}

// The record a load is expected to leave when neither the file nor a shipped file supplies
// anything: quality "Medium", every list and map empty, no last profile.
void ExpectDefaults(const QUORBSettings& settings)
{
    EXPECT_EQ(settings.GraphicsQuality, "Medium");
    EXPECT_TRUE(settings.m_gameSkins.empty());
    EXPECT_TRUE(settings.m_roomMap.empty());
    EXPECT_TRUE(settings.m_roomsMadeByUs.empty());
    EXPECT_TRUE(settings.m_roomsMadeByPlayer.empty());
    EXPECT_EQ(settings.LastUsedProfile, "");
}

// What a record holds, in a form tests compare: the quality, each skin's name and first red
// channel (x 255), the room lists, the room map's locked names and the last profile.
struct Seen
{
    std::string quality;
    // Each pair is a skin name and its first colour's red channel as 0 to 255, in the order
    // m_gameSkins iterates, so expected lists must follow that order.
    std::vector<std::pair<std::string, int>> skins;
    std::vector<std::string> ours;
    std::vector<std::string> theirs;
    // Names of room-map entries marked locked, in the map's iteration order.
    std::vector<std::string> locked;
    std::string lastUsed;

    // Comparing all six fields lets one EXPECT_EQ check a whole load result, locked rooms
    // included.
    bool operator==(const Seen& other) const
    {
        return quality == other.quality && skins == other.skins && ours == other.ours &&
               theirs == other.theirs && locked == other.locked && lastUsed == other.lastUsed;
    }
};

// Gives gtest a readable form of a Seen for failure messages: quality, skins as name:red, both
// room lists and the last profile.
std::ostream& operator<<(std::ostream& out, const Seen& seen)
{
    out << "{" << seen.quality << ", skins";
    for (const auto& skin : seen.skins)
        out << " " << skin.first << ":" << skin.second;
    out << ", ours";
    for (const std::string& room : seen.ours)
        out << " " << room;
    out << ", theirs";
    for (const std::string& room : seen.theirs)
        out << " " << room;
    return out << ", last " << seen.lastUsed << "}";
}

Seen SeenOf(const QUORBSettings& settings)
{
    Seen seen;
    seen.quality = settings.GraphicsQuality;
    for (const auto& skin : settings.m_gameSkins)
        seen.skins.emplace_back(skin.first, static_cast<int>(skin.second->at(0).r * 255.0f + 0.5f));
    seen.ours = settings.m_roomsMadeByUs;
    seen.theirs = settings.m_roomsMadeByPlayer;
    // Only locked entries are collected, so Seen shows which rooms the map protects and not how
    // many entries it holds.
    for (const auto& entry : settings.m_roomMap)
        if (entry.second.locked)
            seen.locked.push_back(entry.first);
    seen.lastUsed = settings.LastUsedProfile;
    return seen;
}

// Something in the record, so a test sees whether a load put the defaults back.
void Dirty(QUORBSettings& settings)
{
    // Each field gets a value that no default and no test file uses, so a comparison fails unless
    // the load replaced every one; the map entry is locked so it also shows in Seen.locked.
    settings.GraphicsQuality = "Low";
    settings.m_roomsMadeByUs.push_back("Old.xml");
    settings.m_roomMap["Old.xml"] = QUORB::RoomEntry{"Old.xml", true};
    settings.LastUsedProfile = "Old.xml";
}
} // namespace

TEST(QUORBSettingsTest, SavedSettingsReadBackWithOurRoomsLockedAndPlayerRoomsOutOfTheMap)
{
    testsupport::TempWorkDir dir;
    QUORBSettings settings;
    settings.GraphicsQuality = "High";
    // Only slots 0 and 4 get colours; the other slots keep whatever a new GameSkinColors holds.
    auto skin = std::make_unique<GameSkinColors>();
    (*skin)[0] = plat::D3DXCOLOR(1.0f, 0.0f, 0.0f, 1.0f);
    (*skin)[4] = plat::D3DXCOLOR(0.0f, 0.0f, 1.0f, 0.5f);
    settings.m_gameSkins["DefaultSkin"] = std::move(skin);
    // A second skin with default colours checks that the skin count survives, not only the skin
    // whose colours were set.
    settings.m_gameSkins["Dark"] = std::make_unique<GameSkinColors>();
    settings.m_roomsMadeByUs = {"Tutorial.xml", "Lab.xml"};
    settings.m_roomsMadeByPlayer = {"Mine.xml"};
    settings.LastUsedProfile = "Ann.xml";
    // The relative paths resolve inside the TempWorkDir created above, so nothing outside it is
    // touched.
    ASSERT_TRUE(SaveSettingsFile(settings, "QUORBSettings.xml"));

    QUORBSettings read;
    ASSERT_TRUE(LoadSettingsFile(read, "QUORBSettings.xml"));
    EXPECT_EQ(read.GraphicsQuality, "High");
    ASSERT_EQ(read.m_gameSkins.size(), 2u);
    const GameSkinColors& colors = *read.m_gameSkins.at("DefaultSkin");
    EXPECT_FLOAT_EQ(colors[0].r, 1.0f);
    EXPECT_FLOAT_EQ(colors[4].b, 1.0f);
    // No integer divided by 255 equals 0.5 (it would need 127.5), so the tolerance of one 1/255
    // step lets 127/255 or 128/255 pass.
    EXPECT_NEAR(colors[4].a, 0.5f, 1.0f / 255.0f);
    EXPECT_EQ(read.m_roomsMadeByUs, settings.m_roomsMadeByUs);
    EXPECT_EQ(read.m_roomsMadeByPlayer, settings.m_roomsMadeByPlayer);
    // Two entries: our two rooms, both locked; the player's room is expected to stay out of the
    // map.
    ASSERT_EQ(read.m_roomMap.size(), 2u);
    EXPECT_TRUE(read.m_roomMap.at("Tutorial.xml").locked);
    EXPECT_TRUE(read.m_roomMap.at("Lab.xml").locked);
    EXPECT_EQ(read.m_roomMap.count("Mine.xml"), 0u);
    EXPECT_EQ(read.LastUsedProfile, "Ann.xml");
}

TEST(QUORBSettingsTest, ABadSkinIsSkippedAndASecondSkinOfANameKeepsTheFirst)
{
    testsupport::TempWorkDir dir;
    std::string brokenColours = Skin("Broken", 1);
    // The 16 characters replaced are exactly the opening tag of the first green channel, so its
    // text becomes "x0", which no float reader takes.
    brokenColours.replace(brokenColours.find("<float name=\"g\">"), 16, "<float name=\"g\">x");
    // Six skins, of which only the first "First" and "Second" should survive: one has an empty
    // name, one has its 19-character opening tag swapped for a tag without a name attribute, one
    // has unreadable colours, and a later "First" has red 7.
    const std::string skins = Skin("First", 200) + Skin("", 3) + "<GameSkin>" + Skin("X", 4).substr(19) +
                              brokenColours + Skin("First", 7) + Skin("Second", 9);
    WriteText("S.xml", SettingsFile("Low", skins, 6, {"A.xml"}, {}, "P.xml"));
    QUORBSettings read;
    // The load returns false yet keeps what it could read; partlyRead tells a caller that a save
    // would drop the skins left out.
    EXPECT_FALSE(LoadSettingsFile(read, "S.xml"));
    EXPECT_TRUE(read.partlyRead) << "a save would lose the skins left out";
    ASSERT_EQ(read.m_gameSkins.size(), 2u);
    // Red 200/255 shows the earlier "First" was kept over the later one with red 7.
    EXPECT_NEAR(read.m_gameSkins.at("First")->at(0).r, 200.0f / 255.0f, 1e-6f);
    EXPECT_EQ(read.m_gameSkins.count("Second"), 1u);
    EXPECT_EQ(read.GraphicsQuality, "Low");
    EXPECT_EQ(read.m_roomsMadeByUs, std::vector<std::string>{"A.xml"});
    EXPECT_EQ(read.LastUsedProfile, "P.xml");
}

// The player's file over the shipped one: every field that reads is the player's, each one
// missing or damaged costs that field alone (one line), a room list is read by its names
// whatever its count says, and what a save of the result writes reads back the same.
TEST(QUORBSettingsTest, ADamagedFieldCostsThatFieldAloneAndTheRestIsThePlayers)
{
    testsupport::TempWorkDir dir;
    WriteText("Shipped.xml",
              SettingsFile("Low", Skin("S", 200) + Skin("Shipped", 3), 2, {"Tutorial.xml"}, {}, ""));
    const std::string whole =
        SettingsFile("High", Skin("S", 1) + Skin("T", 2), 2, {"A.xml", "B.xml"}, {"C.xml"}, "P.xml");
    // The result of a load of the intact file; our two rooms appear again as the locked map
    // entries.
    const Seen player{"High",    {{"S", 1}, {"T", 2}}, {"A.xml", "B.xml"},
                      {"C.xml"}, {"A.xml", "B.xml"},   "P.xml"};
    // Returns the whole file with the first occurrence of from replaced; a pattern that is not
    // found fails the test and leaves the text unchanged, so a stale pattern cannot pass silently.
    auto replaced = [&whole](const std::string& from, const std::string& to)
    {
        std::string text = whole;
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    std::string brokenS = Skin("S", 1);
    brokenS.replace(brokenS.find("<float name=\"g\">"), 16, "<float name=\"g\">x");
    std::string brokenT = Skin("T", 2);
    brokenT.replace(brokenT.find("<float name=\"g\">"), 16, "<float name=\"g\">x");
    // These are the exact count elements SettingsFile writes for two and one names; the cases swap
    // them for damaged ones.
    const std::string ourCount = "<uint name=\"NumRoomsMadeByUs\">2</uint>";
    const std::string theirCount = "<uint name=\"NumRoomsMadeByPlayer\">1</uint>";
    struct Case
    {
        const char* what;
        std::string text;
        Seen expected;
        bool partlyRead; // a save would lose something the file held
        const char* line;
    };
    // Each expected result is player with only the damaged field taken from Shipped.xml; for
    // example, shippedS keeps T with red 2 but takes S with red 200 from the shipped file.
    Seen shippedQuality = player;
    shippedQuality.quality = "Low";
    Seen shippedOurs = player;
    shippedOurs.ours = shippedOurs.locked = {"Tutorial.xml"};
    Seen shippedSkins = player;
    shippedSkins.skins = {{"S", 200}, {"Shipped", 3}};
    Seen shippedS = player;
    shippedS.skins = {{"S", 200}, {"T", 2}};
    Seen noT = player;
    noT.skins = {{"S", 1}};
    Seen noLastUsed = player;
    noLastUsed.lastUsed = "";
    // partlyRead is false only where nothing of the file is lost: a wrong, missing or hostile
    // count still reads every name that follows. A missing field, a skipped skin or an unknown
    // element sets it.
    const Case cases[] = {
        {"a count of 1,5", replaced(ourCount, "<uint name=\"NumRoomsMadeByUs\">1,5</uint>"), player, false,
         "NumRoomsMadeByUs \"1,5\" is no count and 2 room names follow; all are read"},
        {"a count of 0", replaced(ourCount, "<uint name=\"NumRoomsMadeByUs\">0</uint>"), player, false,
         "NumRoomsMadeByUs 0 but 2 room names follow; all are read"},
        {"a count of -0", replaced(theirCount, "<uint name=\"NumRoomsMadeByPlayer\">-0</uint>"), player,
         false, "NumRoomsMadeByPlayer -0 but 1 room name follows; it is read"},
        {"a count above the names", replaced(ourCount, "<uint name=\"NumRoomsMadeByUs\">3</uint>"), player,
         false, "NumRoomsMadeByUs 3 but 2 room names follow; all are read"},
        {"a hostile count", replaced(ourCount, "<uint name=\"NumRoomsMadeByUs\">4294967295</uint>"), player,
         false, "NumRoomsMadeByUs 4294967295 but 2 room names follow"},
        {"no count", replaced(ourCount, ""), player, false, "no NumRoomsMadeByUs but 2 room names follow"},
        {"no room list", replaced(ourCount + Names({"A.xml", "B.xml"}), ""), shippedOurs, true,
         "no NumRoomsMadeByUs and no room names after it; the 1 room(s) of the shipped settings are used"},
        {"no quality", replaced("<string name=\"GraphicsQuality\">High</string>", ""), shippedQuality, true,
         "no GraphicsQuality; \"Low\" of the shipped settings is used"},
        {"no last profile", replaced("<string name=\"LastUsedProfile\">P.xml</string>", ""), noLastUsed, true,
         "no LastUsedProfile; \"\" of the shipped settings is used"},
        {"no skin list",
         replaced("<list name=\"GameSkins\" size=\"2\">" + Skin("S", 1) + Skin("T", 2) + "</list>", ""),
         shippedSkins, true, "no GameSkins list; the 2 skin(s) of the shipped settings are used"},
        {"a skin list that is no list",
         replaced("<list name=\"GameSkins\" size=\"2\">" + Skin("S", 1) + Skin("T", 2) + "</list>",
                  "<string name=\"GameSkins\">many</string>"),
         shippedSkins, true, "GameSkins is no list of skins; the 2 skin(s) of the shipped settings are used"},
        {"a skin list without size",
         replaced("<list name=\"GameSkins\" size=\"2\">", "<list name=\"GameSkins\">"), player, false,
         "no GameSkins size but 2 skins follow; all are read"},
        {"a shipped skin's colours", replaced(Skin("S", 1), brokenS), shippedS, true,
         "the game skin \"S\" has unreadable colours; the one of the shipped settings is used"},
        {"a skin of the player's own", replaced(Skin("T", 2), brokenT), noT, true,
         "the game skin \"T\" has unreadable colours; it is skipped"},
        {"an unknown field", replaced(theirCount, "<int name=\"Volume\">3</int>" + theirCount), player, true,
         "<int> names no setting \"Volume\"; it is skipped"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        WriteText("S.xml", c.text);
        QUORBSettings read;
        testsupport::LogCapture logged;
        // The load is expected to return true exactly when nothing was lost, so a logged count
        // mismatch alone still returns true.
        EXPECT_EQ(LoadSettingsFile(read, "S.xml", "Shipped.xml"), !c.partlyRead);
        EXPECT_EQ(SeenOf(read), c.expected);
        EXPECT_EQ(read.partlyRead, c.partlyRead);
        ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
        EXPECT_TRUE(logged.Contains("QUORBSettings::Read: S.xml:1: " + std::string(c.line))) << logged.Text();

        // Saving the loaded record and loading it again must succeed cleanly and give the same
        // Seen, so even a partly read record writes a complete file.
        ASSERT_TRUE(SaveSettingsFile(read, "Saved.xml"));
        QUORBSettings again;
        EXPECT_TRUE(LoadSettingsFile(again, "Saved.xml"));
        EXPECT_EQ(SeenOf(again), c.expected);
    }
}

// A file that gives no settings at all leaves the shipped ones whole. One that holds something
// the reader cannot take (not XML, UTF-16, a NUL byte, text where the record should be) marks them
// partly read and unreadable, so the game keeps that file; one that holds nothing (no bytes,
// white space, a declaration or comments, a root holding no element and no text) is read as a
// missing one is, and the next save writes it.
TEST(QUORBSettingsTest, AFileThatGivesNoSettingsLeavesTheShippedOnes)
{
    testsupport::TempWorkDir dir;
    const std::string shipped = SettingsFile("Low", Skin("Shipped", 3), 1, {"Tutorial.xml"}, {}, "");
    WriteText("Shipped.xml", shipped);
    QUORBSettings expected;
    // What the shipped file alone loads to; every case below must end equal to it, whatever the
    // damaged file held.
    ASSERT_TRUE(LoadSettingsFile(expected, "Shipped.xml"));
    const std::string whole = SettingsFile("High", Skin("S", 1), 1, {"A.xml"}, {"B.xml"}, "P.xml");
    // A two-byte mark followed by each byte of the text with a zero byte after it.
    std::string utf16 = "\xFF\xFE";
    for (const char c : whole)
        utf16 += std::string(1, c) + '\0';
    std::string withNul = whole;
    // A NUL byte placed inside the last profile's value, in the middle of otherwise valid XML.
    withNul.insert(withNul.find("P.xml"), 1, '\0');
    struct Case
    {
        const char* what;
        bool file;
        std::string text;
        bool kept; // partly read and unreadable
    };
    const Case cases[] = {
        {"no file", false, "", false},
        {"0 bytes", true, "", false},
        {"white space", true, "\xEF\xBB\xBF \r\n\t\n", false},
        {"a declaration and a comment", true, "<?xml version=\"1.0\" ?>\n<!-- mine -->\n", false},
        {"an empty root", true, "<?xml version=\"1.0\" ?><File/>", false},
        {"a root holding a comment", true, "<File version=\"2\">\n  <!-- mine -->\n</File>\n", false},
        {"not XML", true, "<File><QUORBSettings>", true},
        {"no XML at all", true, "GraphicsQuality = High", true},
        {"UTF-16", true, utf16, true},
        {"a NUL byte", true, withNul, true},
        {"text in the root", true, "<File>GraphicsQuality = High</File>", true},
        {"text after an empty root", true, "<File/>GraphicsQuality = High", true},
        {"text after a comment", true, "<!-- mine -->GraphicsQuality = High", true},
        {"a document type", true, "<!DOCTYPE settings><File/>", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Clears the previous case's file so that "no file" really has none; remove failing on a
        // missing file is ignored.
        std::remove("S.xml");
        if (c.file)
            WriteText("S.xml", c.text);
        QUORBSettings read;
        // Dirty values make a case that left anything of the old record differ from expected.
        Dirty(read);
        testsupport::LogCapture logged;
        EXPECT_FALSE(LoadSettingsFile(read, "S.xml", "Shipped.xml"));
        EXPECT_EQ(SeenOf(read), SeenOf(expected));
        // Only files holding something the reader cannot take set both flags; empty-looking files
        // and a missing one set neither.
        EXPECT_EQ(read.partlyRead, c.kept);
        EXPECT_EQ(read.unreadable, c.kept);
        ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
        EXPECT_NE(logged.Lines()[0].find("S.xml"), std::string::npos) << logged.Text();
        EXPECT_NE(logged.Lines()[0].find("the shipped settings are used"), std::string::npos)
            << logged.Text();
    }
    // Without the shipped file the defaults stand in.
    std::remove("S.xml");
    QUORBSettings read;
    Dirty(read);
    // Without a shipped path the defaults replace the dirty values, and the load still reports
    // false.
    EXPECT_FALSE(LoadSettingsFile(read, "S.xml"));
    ExpectDefaults(read);
}

TEST(QUORBSettingsTest, RoomNamesThatAreNoUsableFileNamesAreLeftOut)
{
    testsupport::TempWorkDir dir;
    // "../Evil.xml", "" and "C:D.xml" are names the IsSafeFileName test below refuses; leaving
    // them out counts as partly read, and only A.xml of our rooms enters the map.
    WriteText("S.xml", SettingsFile("Medium", "", 0, {"../Evil.xml", "A.xml", ""}, {"B.xml", "C:D.xml"}, ""));
    QUORBSettings read;
    EXPECT_FALSE(LoadSettingsFile(read, "S.xml"));
    EXPECT_TRUE(read.partlyRead);
    EXPECT_EQ(read.m_roomsMadeByUs, std::vector<std::string>{"A.xml"});
    EXPECT_EQ(read.m_roomsMadeByPlayer, std::vector<std::string>{"B.xml"});
    EXPECT_EQ(read.m_roomMap.size(), 1u);
}

// Ten thousand copies of one fault are a few lines and a count; a last profile that is no
// usable file name is forgotten with one line, so no profile is loaded from outside its folder.
TEST(QUORBSettingsTest, AFaultRepeatedTenThousandTimesIsAFewLinesAndAnUnsafeLastProfileIsForgotten)
{
    testsupport::TempWorkDir dir;
    std::string skins = Skin("Only", 1);
    for (int i = 0; i < 10000; ++i)
        skins += Skin("Only", 2);
    // One "Only" with red 1, then 10000 more of the same name, so the size 10001 matches the skins
    // given.
    WriteText("S.xml", SettingsFile("Low", skins, 10001, {}, {}, "/etc/passwd"));
    QUORBSettings read;
    testsupport::LogCapture logged;
    EXPECT_FALSE(LoadSettingsFile(read, "S.xml"));
    const std::string err = logged.Text();
    EXPECT_EQ(read.m_gameSkins.size(), 1u);
    // The refused profile name leaves LastUsedProfile empty rather than keeping the path.
    EXPECT_EQ(read.LastUsedProfile, "");
    // Five lines: three copies of the duplicate message, one summary for the remaining 10000 − 3 =
    // 9997, and one for the refused profile.
    EXPECT_EQ(logged.Lines().size(), 5u) << err;
    EXPECT_EQ(logged.CountOf("QUORBSettings::Read: S.xml:1: a second game skin \"Only\"; the first is kept"),
              3u)
        << err;
    EXPECT_TRUE(
        logged.Contains("LoadSettingsFile: S.xml: and 9997 more like line 1 (a second game skin \"\"; the "
                        "first is kept); they are not shown"))
        << err;
    EXPECT_TRUE(
        logged.Contains("QUORBSettings::Read: S.xml:1: the last profile \"/etc/passwd\" is no usable file "
                        "name; no profile is loaded"))
        << err;
}

TEST(QUORBSettingsTest, AFailedSaveKeepsTheOldFile)
{
    testsupport::TempWorkDir dir;
    QUORBSettings settings;
    // A save of default settings whose bytes are kept in old for the comparison after the failed
    // save.
    ASSERT_TRUE(SaveSettingsFile(settings, "S.xml"));
    std::ifstream before("S.xml");
    const std::string old((std::istreambuf_iterator<char>(before)), std::istreambuf_iterator<char>());
    settings.GraphicsQuality = "High";
    // A folder where the file's temporary copy would go makes the write fail.
    std::filesystem::create_directory("S.xml.tmp");
    // A folder nested inside makes S.xml.tmp a non-empty folder, not just an empty one.
    std::filesystem::create_directory("S.xml.tmp/x");
    EXPECT_FALSE(SaveSettingsFile(settings, "S.xml"));
    std::ifstream after("S.xml");
    // The failed save must leave the earlier file byte for byte.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(after)), std::istreambuf_iterator<char>()), old);
    // A save into a folder that does not exist is also expected to fail.
    EXPECT_FALSE(SaveSettingsFile(settings, "missing/S.xml"));
}

TEST(IsSafeFileNameTest, NamesThatCouldLeaveTheirFolderOrManglesAreRefused)
{
    struct Case
    {
        std::string name;
        bool safe;
    };
    const Case cases[] = {
        {"Lab.xml", true},
        {"Lab", true},
        {"My Room 2.XML", true},
        {"Zimmer_\xC3\xA4.xml", true},
        {"a.b.xml", true},
        {std::string(60, 'a') + ".xml", true},
        {std::string(61, 'a') + ".xml", false},
        {"", false},
        {".xml", false},
        {".XML", false},
        {".hidden.xml", false},
        {"..", false},
        {"a..b.xml", false},
        {"../x.xml", false},
        {"dir/x.xml", false},
        {"dir\\x.xml", false},
        {"C:x.xml", false},
        {"*.xml", false},
        {"x?.xml", false},
        {"x\".xml", false},
        {"<x>.xml", false},
        {"x|y.xml", false},
        {std::string("x\ny.xml"), false},
        {std::string("x\ty.xml"), false},
        {std::string("x\x7Fy.xml"), false},
        {std::string("x\0y.xml", 7), false},
    };
    // Each case is traced by its name, so a failure shows which name was judged wrongly.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QUORB::IsSafeFileName(c.name), c.safe);
    }
}

// Reads the committed file through its repository path rather than a temporary copy, and checks
// the quality, the three skins including DefaultSkin and the one campaign room.
TEST(QUORBSettingsTest, TheCommittedSettingsFileLoadsWithItsSkinsAndTheCampaignRoom)
{
    QUORBSettings settings;
    ASSERT_TRUE(LoadSettingsFile(settings, testsupport::RepoPath("data/files/xmlfiles/QUORBSettings.xml")));
    EXPECT_EQ(settings.GraphicsQuality, "Medium");
    EXPECT_EQ(settings.m_gameSkins.size(), 3u);
    EXPECT_EQ(settings.m_gameSkins.count("DefaultSkin"), 1u);
    EXPECT_EQ(settings.m_roomsMadeByUs, std::vector<std::string>{"Tutorial.xml"});
    EXPECT_TRUE(settings.m_roomsMadeByPlayer.empty());
}
