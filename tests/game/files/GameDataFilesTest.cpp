// Room, environment and profile files and the object description they share: round trips
// through real files, and the bad input a damaged or hostile file brings.
#include "game/files/GameDataFiles.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include "common/XmlFile.h"
#include "common/XmlUtil.h"
#include "engine/ComponentBase.h"
#include "engine/DefaultCompCreator.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/ReadStringList.h"
#include "game/files/Profile.h"
#include "game/objectives/CTimeLimit.h"
#include "game/room/GobDescription.h"
#include "game/room/RoomData.h"
#include "game/room/RoomEnvironment.h"
#include "game/widgets/CAcceleratorData.h"
#include "game/widgets/CBarData.h"
#include "game/widgets/CPlatformData.h"
#include "game/widgets/WidgetDataComp.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>

using QUORB::GobDescription;
using QUORB::Profile;
using QUORB::RoomData;

namespace
{
// Renders a node and everything under it to text with TinyXML's printer, so tests can compare two
// written forms as strings; two records then match only if element order, names and values are
// written identically.
std::string Print(const TiXmlNode& node)
{
    TiXmlPrinter printer;
    node.Accept(&printer);
    return printer.Str();
}

// Reads the whole file in binary mode, so line endings and indentation come back exactly as the
// writer produced them; the prefix and search checks below depend on that.
std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream is destroyed at the end of the statement, which closes and flushes the file
// before the next line hands its name to a loader.
void WriteFile(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A platform record with every field away from its default.
std::unique_ptr<QUORB::CPlatformData> Platform(float staticFriction)
{
    // Built with a null owner, so the record stands alone, as a description's copy does; the
    // environment test later checks that a read description's copy also has no owner.
    auto platform = std::make_unique<QUORB::CPlatformData>(nullptr);
    platform->SetModifiable(false);
    platform->SetMagnetism(2);
    platform->SetCollideWithQUORB(false);
    platform->SetDensity(0.5f);
    // Taking the static friction as a parameter lets a test build a second, equal record and
    // compare the two by their printed XML.
    platform->SetStaticFriction(staticFriction);
    platform->SetKineticFriction(0.05f);
    return platform;
}

// Serializes a widget record into a throwaway parent element and prints it, so a record read back
// can be checked against a freshly built one field by field in one string comparison.
std::string Print(const QUORB::IWidgetData& data)
{
    TiXmlElement parent("Parent");
    data.Serialize(&parent);
    return Print(parent);
}

// Every test runs inside its own temporary working directory and writes its files by relative
// name; the object manager is a singleton, so its templates are rebuilt for each test and cleared
// afterwards.
class GameDataFilesTest : public ::testing::Test
{
protected:
    // The two component types must be registered before the template that lists them is loaded;
    // otherwise the template could not build its components.
    void SetUp() override
    {
        RegisterComponentType<POVComp>("POVComp");
        RegisterComponentType<QUORB::WidgetDataComp>(QUORB::WidgetDataComp::kTypeName);
        // Clears templates left by any earlier test so that only the one loaded below is known.
        GobManager::Instance().ResetTemplates();
        // Writes a one-line template file named "EnvBox" with two components; the tests that build
        // objects use this archetype and no other.
        std::ofstream("EnvBox.xml")
            << "<File><Template><string>EnvBox</string><string>EnvBox</string>"
               "<list size=\"2\"><string>POVComp</string><string>WidgetDataComp</string>"
               "</list><list size=\"0\"/></Template></File>";
        // Loads the template just written; the stream in the line above is already closed, so the
        // file is complete here.
        GobManager::Instance().LoadTemplate("EnvBox.xml");
    }
    // Resetting again on the way out keeps this fixture's template from leaking into tests that
    // share the singleton manager.
    void TearDown() override { GobManager::Instance().ResetTemplates(); }

    // Kept as a member so the directory lasts for the whole test, through SetUp and TearDown.
    testsupport::TempWorkDir dir;
};
} // namespace

TEST_F(GameDataFilesTest, RoomFileRoundTripKeepsPuzzlesLightAndFlags)
{
    RoomData room;
    // The empty third entry checks that an empty slot keeps its position in the list instead of
    // being dropped or shifting the later names.
    room.puzzleNames = {"Lab_Puzzle_0.xml", "Lab_Puzzle_1.xml", "", "Lab_Puzzle_3.xml"};
    // Every field of the light is set away from zero, so the byte comparison after reading covers
    // the whole structure and not just a few fields.
    room.light.Type = plat::D3DLIGHT_SPOT;
    room.light.Diffuse = {0.9f, 0.8f, 0.7f, 1.0f};
    room.light.Specular = {0.5f, 0.5f, 0.5f, 1.0f};
    room.light.Ambient = {0.1f, 0.2f, 0.3f, 1.0f};
    room.light.Position = {1.0f, 20.0f, -3.0f};
    room.light.Direction = {0.0f, -1.0f, 0.0f};
    room.light.Range = 100.0f;
    room.light.Falloff = 1.0f;
    room.light.Attenuation0 = 1.0f;
    room.light.Attenuation1 = 0.01f;
    room.light.Attenuation2 = 0.001f;
    room.light.Theta = 0.5f;
    room.light.Phi = 1.0f;
    room.enableShadow = true;
    ASSERT_TRUE(QUORB::SaveRoomDataFile(room, "Lab.xml"));

    const std::string text = ReadFile("Lab.xml");
    // rfind at position 0 is a prefix test: the file must open with the declaration, four-space
    // indentation and the Name string first, written even when the name is empty.
    EXPECT_EQ(
        text.rfind(
            "<?xml version=\"1.0\" ?>\n<File>\n    <RoomData>\n        <string name=\"Name\"></string>", 0),
        0u)
        << text;

    RoomData read;
    // A name set beforehand shows that the empty Name in the file leaves the record's name as it
    // was.
    read.name = "kept";
    ASSERT_TRUE(QUORB::LoadRoomDataFile(read, "Lab.xml"));
    EXPECT_EQ(read.name, "kept"); // an empty name reads as no change
    EXPECT_EQ(read.puzzleNames, room.puzzleNames);
    // A byte comparison, so every float must come back bit for bit, not merely close; a writer
    // that rounded any value would fail here.
    EXPECT_EQ(std::memcmp(&read.light, &room.light, sizeof room.light), 0);
    // Bloom was never set on the saved record, so its default false must come back.
    EXPECT_FALSE(read.enableLightBloom);
    EXPECT_TRUE(read.enableShadow);
}

// "abc" in the light's Range costs the Range alone, with one line naming the file and the field:
// the type, colours, position and the rest are read, and a save writes them back.
TEST_F(GameDataFilesTest, ADamagedLightFieldCostsThatFieldAlone)
{
    RoomData room;
    room.puzzleNames = {"Lab_Puzzle_0.xml"};
    room.light.Type = plat::D3DLIGHT_SPOT;
    room.light.Diffuse = {0.8f, 0.6f, 0.4f, 1.0f};
    room.light.Ambient = {0.2f, 0.2f, 0.2f, 1.0f};
    room.light.Position = {1.0f, 20.0f, -3.0f};
    room.light.Direction = {0.0f, -1.0f, 0.0f};
    room.light.Range = 100.0f;
    room.light.Theta = 0.5f;
    room.light.Phi = 1.0f;
    ASSERT_TRUE(QUORB::SaveRoomDataFile(room, "Lab.xml"));
    std::string text = ReadFile("Lab.xml");
    // The writer prints 100.0f as "100"; the assertion below stops the test at once if that form
    // changes, instead of the replace failing obscurely.
    const std::string range = "<float name=\"Range\">100</float>";
    ASSERT_NE(text.find(range), std::string::npos) << text;
    // Only the Range value is spoiled; every other element of the file stays as saved.
    WriteFile("Lab.xml", text.replace(text.find(range), range.size(), "<float name=\"Range\">abc</float>"));

    RoomData read;
    // Collects every log line written while it lives; the damaged field must give exactly one.
    testsupport::LogCapture logged;
    ASSERT_TRUE(QUORB::LoadRoomDataFile(read, "Lab.xml"));
    ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
    EXPECT_NE(logged.Lines()[0].find("RoomData::Read: Lab.xml:"), std::string::npos) << logged.Text();
    EXPECT_NE(logged.Lines()[0].find("the room's light has no usable Range"), std::string::npos)
        << logged.Text();
    // Starting from the saved light and zeroing only Range states the rule: the damaged field
    // keeps the value of a new record (0) and all others are read.
    plat::D3DLIGHT9 expected = room.light;
    expected.Range = 0.0f; // a new record's
    EXPECT_EQ(std::memcmp(&read.light, &expected, sizeof expected), 0);

    // Saving what was read and loading it again must log nothing, so the zero Range written back
    // is a sound value, not the damaged text.
    ASSERT_TRUE(QUORB::SaveRoomDataFile(read, "Again.xml"));
    RoomData again;
    logged.Clear();
    ASSERT_TRUE(QUORB::LoadRoomDataFile(again, "Again.xml"));
    EXPECT_TRUE(logged.Lines().empty()) << logged.Text();
    EXPECT_EQ(std::memcmp(&again.light, &expected, sizeof expected), 0);
}

TEST_F(GameDataFilesTest, ProfileRoundTripKeepsTheRoomsInOrderButNotTheName)
{
    Profile profile;
    profile.name = "Ann.xml";
    profile.unlockedRooms = {"Room2.xml", "  My  room .xml", "Room10.xml"}; // blanks survive
    ASSERT_TRUE(QUORB::SaveProfileFile(profile, "Ann.xml"));
    // The profile's name is not stored in the file: the saved text nowhere contains "Ann.xml",
    // although that is both the name and the file name.
    EXPECT_EQ(ReadFile("Ann.xml").find("Ann.xml"), std::string::npos);

    Profile read;
    // The preset name must survive the load, while the stale room list must be replaced outright
    // rather than appended to.
    read.name = "Bob";
    read.unlockedRooms = {"stale.xml"};
    ASSERT_TRUE(QUORB::LoadProfileFile(read, "Ann.xml"));
    EXPECT_EQ(read.name, "Bob");
    EXPECT_EQ(read.unlockedRooms, profile.unlockedRooms);
}

// A damaged room count costs no room: the entries that are there are read, one line says what was
// wrong with the count, and a save of what was read writes every room back with a sound count.
TEST_F(GameDataFilesTest, AProfileWithADamagedRoomCountKeepsEveryRoomItLists)
{
    // Three room entries follow every count below, so each case can check that all three are read
    // whatever the count says.
    const std::string rooms =
        "<string name=\"RoomFileName\">A.xml</string><string "
        "name=\"RoomFileName\">B.xml</string><string name=\"RoomFileName\">C.xml</string>";
    struct Case
    {
        const char* count; // the count element, or "" for none
        const char* said;  // in the one line; null for none
    };
    // Only a plain 3, with or without surrounding blanks, is silent; every other count, including
    // -0, which equals zero as a number, gives one line quoting the count as written.
    const Case cases[] = {
        {"<uint name=\"NumUnlockedRooms\">3</uint>", nullptr},
        {"<uint name=\"NumUnlockedRooms\"> 3 </uint>", nullptr},
        {"<uint name=\"NumUnlockedRooms\">abc</uint>",
         "NumUnlockedRooms \"abc\" is no count and 3 room entries follow; all are read"},
        {"<uint name=\"NumUnlockedRooms\">-0</uint>", "NumUnlockedRooms -0 but 3 room entries follow"},
        {"<uint name=\"NumUnlockedRooms\">-1</uint>",
         "NumUnlockedRooms -1 but 3 room entries follow; all are read"},
        {"<uint name=\"NumUnlockedRooms\">4294967296</uint>",
         "NumUnlockedRooms 4294967296 but 3 room entries"},
        {"<uint name=\"NumUnlockedRooms\">1,5</uint>", "\"1,5\" is no count"},
        {"<uint name=\"NumUnlockedRooms\">2.5</uint>", "\"2.5\" is no count"},
        {"<uint name=\"NumUnlockedRooms\">1</uint>", "NumUnlockedRooms 1 but 3 room entries follow"},
        {"<uint name=\"NumUnlockedRooms\">7</uint>", "NumUnlockedRooms 7 but 3 room entries follow"},
        {"<uint name=\"NumUnlockedRooms\"></uint>", "NumUnlockedRooms \"\" is no count"},
        {"", "no NumUnlockedRooms but 3 room entries follow; all are read"},
    };
    // Each case writes its own P.xml, loads it, then saves and reloads it; the trace names the
    // count element of a failing case.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // The whole file is one line, which is why every expected message carries "P.xml:1: ".
        WriteFile("P.xml", std::string("<File><Profile>") + c.count + rooms + "</Profile></File>");
        Profile profile;
        testsupport::LogCapture logged;
        ASSERT_TRUE(QUORB::LoadProfileFile(profile, "P.xml"));
        EXPECT_EQ(profile.unlockedRooms, (std::vector<std::string>{"A.xml", "B.xml", "C.xml"}));
        // A bad count alone does not mark the profile as read in part, since every entry it lists
        // was kept.
        EXPECT_FALSE(profile.partlyRead);
        if (c.said == nullptr)
            EXPECT_TRUE(logged.Lines().empty()) << logged.Text();
        else
        {
            ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
            EXPECT_NE(logged.Lines()[0].find("P.xml:1: "), std::string::npos) << logged.Text();
            EXPECT_NE(logged.Lines()[0].find(c.said), std::string::npos) << logged.Text();
        }
        // Saving over the damaged file and loading again must log nothing: the saver writes a
        // count that matches the three rooms it writes.
        ASSERT_TRUE(QUORB::SaveProfileFile(profile, "P.xml"));
        logged.Clear();
        Profile again;
        ASSERT_TRUE(QUORB::LoadProfileFile(again, "P.xml"));
        EXPECT_EQ(again.unlockedRooms, profile.unlockedRooms);
        EXPECT_TRUE(logged.Lines().empty()) << logged.Text();
    }
}

TEST_F(GameDataFilesTest, EnvironmentRoundTripRebuildsTheObjectsWithTheirData)
{
    GobManager& manager = GobManager::Instance();
    std::vector<std::uint32_t> ids;
    // Two objects of the same archetype; only the second, i == 1, carries a platform record, so
    // the read side can check that data goes with the right object.
    for (int i = 0; i < 2; ++i)
    {
        GobDescription description;
        description.archetypeName = "EnvBox";
        description.position = math::Vector3(1.0f + i, 2.0f, -3.5f);
        description.orientation = math::Quaternion(0.5f, 0.5f, 0.5f, 0.5f);
        description.scale = math::Vector3(2.0f, 1.0f, 0.25f);
        if (i == 1)
            description.widgetData = Platform(0.1f);
        // Builds a live object from the description; its id is what the environment file is saved
        // from.
        Gob* gob = GobDescription::CreateGob(description);
        ASSERT_NE(gob, nullptr);
        ids.push_back(gob->GetID());
    }
    ids.push_back(999); // no such object: left out
    // The environment is saved from object ids, not from descriptions; each id is looked up at
    // save time.
    ASSERT_TRUE(QUORB::SaveEnvironmentFile(ids, "Env.xml"));

    // Removing every object first means each object found after loading was built from the file,
    // not left over from the setup.
    manager.DestroyAllGobs();
    std::vector<std::uint32_t> read;
    ASSERT_TRUE(QUORB::LoadEnvironmentFile(read, "Env.xml"));
    // Two ids and not three: the unknown id 999 produced no description in the file.
    ASSERT_EQ(read.size(), 2u);
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(i);
        Gob* gob = manager.GetGob(read[i]);
        ASSERT_NE(gob, nullptr);
        GobDescription again;
        // Rebuilds a description from the live object, so the checks below test what the object
        // really holds after loading.
        GobDescription::FromGob(gob, again);
        EXPECT_EQ(again.archetypeName, "EnvBox");
        EXPECT_FLOAT_EQ(again.position.x, 1.0f + i);
        EXPECT_FLOAT_EQ(again.position.z, -3.5f);
        EXPECT_FLOAT_EQ(again.orientation.w, 0.5f);
        EXPECT_FLOAT_EQ(again.scale.z, 0.25f);
        // The first object must come back without widget data and the second with it.
        EXPECT_EQ(static_cast<bool>(again.widgetData), i == 1);
        if (again.widgetData)
        {
            ASSERT_NE(again.widgetData->AsPlatformData(), nullptr);
            EXPECT_EQ(again.widgetData->GetOwner(), nullptr) << "a description's copy has no owner";
            // The read record must print the same as a freshly built Platform(0.1f), so every
            // field set in Platform survived the file.
            EXPECT_EQ(Print(*again.widgetData), Print(*Platform(0.1f)));
            // The object's own record is a copy of the description's, owned by its component.
            auto* component = QUORB::WidgetDataComp::Of(gob);
            ASSERT_NE(component, nullptr);
            ASSERT_NE(component->GetData(), nullptr);
            EXPECT_EQ(component->GetData()->GetOwner(), component);
            // The component and the description hold separate records, so changing one does not
            // change the other.
            EXPECT_NE(component->GetData(), again.widgetData.get());
        }
    }
    // Saving what was read gives the same file.
    const std::string first = ReadFile("Env.xml");
    // Saving the read ids over the same file must give byte-identical text, which pins both field
    // values and the order of objects.
    ASSERT_TRUE(QUORB::SaveEnvironmentFile(read, "Env.xml"));
    EXPECT_EQ(ReadFile("Env.xml"), first);
}

TEST_F(GameDataFilesTest, DescriptionElementOrderIsTheFormatAndNamesDoNotMatter)
{
    GobDescription plain;
    plain.archetypeName = "EnvBox";
    plain.position = math::Vector3(1.0f, 2.0f, 3.0f);
    plain.scale = math::Vector3(4.0f, 5.0f, 6.0f);
    TiXmlElement parent("Parent");
    // The second argument becomes the element's name attribute; the element's tag is always
    // GobDescription, as the lookup below shows.
    ASSERT_TRUE(GobDescription::Write(&parent, "EnvDescription", plain));
    const TiXmlElement* element = parent.FirstChildElement("GobDescription");
    ASSERT_NE(element, nullptr);
    EXPECT_STREQ(element->Attribute("name"), "EnvDescription");
    std::vector<std::string> names;
    // Collects the name attribute of each child in document order.
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        names.push_back(child->Attribute("name"));
    // Six children in a fixed order; the two flags are written even when the description has no
    // widget data or objective.
    EXPECT_EQ(names, (std::vector<std::string>{"Archetype", "Position", "Orientation", "Scale",
                                               "HasWidgetData", "HasObjective"}));

    // Data and objective travel as kind and element and come back the same; copies are deep.
    GobDescription full = plain;
    // An accelerator with a non-default speed and direction, so a read can be told apart from a
    // fresh record.
    auto accelerator = std::make_unique<QUORB::CAcceleratorData>(nullptr);
    accelerator->SetSpeedSetting(24.0f);
    accelerator->direction = math::Vector3(0.0f, 0.0f, -1.0f);
    full.widgetData = std::move(accelerator);
    auto limit = std::make_unique<QUORB::CTimeLimit>();
    limit->SetTimeInterval(30.0f);
    full.objective = std::move(limit);
    // Copying must be deep: changing the copy's objective and data below must leave the original's
    // 30 and 24 as they were.
    GobDescription copy = full;
    copy.objective->AsTimeLimit()->SetTimeInterval(5.0f);
    EXPECT_FLOAT_EQ(full.objective->AsTimeLimit()->GetTimeInterval(), 30.0f);
    copy.widgetData->AsAcceleratorData()->SetSpeedSetting(6.0f);
    EXPECT_FLOAT_EQ(full.widgetData->AsAcceleratorData()->GetSpeedSetting(), 24.0f);
    // Assigning a description with no widget data must empty the copy's data while the original
    // keeps its own.
    copy = plain;
    EXPECT_FALSE(copy.widgetData);
    EXPECT_TRUE(full.widgetData);
    TiXmlElement written("Parent");
    // Writing the full description makes the kind of data and the objective travel with it; the
    // read below must restore both kinds and their values.
    ASSERT_TRUE(GobDescription::Write(&written, "ObjectiveDescription", full));
    GobDescription read;
    ASSERT_TRUE(GobDescription::Read(written.FirstChildElement(), read));
    ASSERT_TRUE(read.widgetData && read.objective);
    ASSERT_NE(read.widgetData->AsAcceleratorData(), nullptr);
    EXPECT_FLOAT_EQ(read.widgetData->AsAcceleratorData()->GetSpeedSetting(), 24.0f);
    EXPECT_FLOAT_EQ(read.widgetData->AsAcceleratorData()->direction.z, -1.0f);
    ASSERT_NE(read.objective->AsTimeLimit(), nullptr);
    EXPECT_FLOAT_EQ(read.objective->AsTimeLimit()->GetTimeInterval(), 30.0f);
    TiXmlElement rewritten("Parent");
    // Writing what was read must print exactly like the first write, so a read-write cycle changes
    // nothing.
    GobDescription::Write(&rewritten, "ObjectiveDescription", read);
    EXPECT_EQ(Print(rewritten), Print(written));

    // Renamed elements read the same; swapped ones do not.
    TiXmlElement renamed(*element);
    for (TiXmlElement* child = renamed.FirstChildElement(); child; child = child->NextSiblingElement())
        child->SetAttribute("name", "Other");
    GobDescription fromRenamed;
    ASSERT_TRUE(GobDescription::Read(&renamed, fromRenamed));
    EXPECT_EQ(fromRenamed.archetypeName, "EnvBox");
    EXPECT_FLOAT_EQ(fromRenamed.position.y, 2.0f);
    EXPECT_FLOAT_EQ(fromRenamed.scale.y, 5.0f);

    // The same children with Position and Scale swapped: read by position, Scale's (4, 5, 6) lands
    // in position and Position's (1, 2, 3) in scale, hence the 5 and 2 below.
    TiXmlElement swapped("GobDescription");
    const TiXmlElement* children[6];
    int n = 0;
    for (const TiXmlElement* child = element->FirstChildElement(); child; child = child->NextSiblingElement())
        children[n++] = child;
    for (int i : {0, 3, 2, 1, 4, 5}) // Scale before Position
        swapped.InsertEndChild(*children[i]);
    GobDescription fromSwapped;
    ASSERT_TRUE(GobDescription::Read(&swapped, fromSwapped));
    EXPECT_FLOAT_EQ(fromSwapped.position.y, 5.0f);
    EXPECT_FLOAT_EQ(fromSwapped.scale.y, 2.0f);
}

TEST_F(GameDataFilesTest, ListSizeAboveItsChildrenGivesEmptySlots)
{
    // The list claims four entries but holds two, and the file ends after the list, so the shadow
    // and light fields are absent.
    WriteFile("Short.xml",
              "<?xml version=\"1.0\" ?><File><RoomData><string>R</string>"
              "<list name=\"Puzzles\" size=\"4\"><string>A.xml</string><string>B.xml</string></list>"
              "</RoomData></File>");
    RoomData room;
    room.enableShadow = true;
    ASSERT_TRUE(QUORB::LoadRoomDataFile(room, "Short.xml"));
    // The two missing entries become empty names, so the list still has the size it claims.
    EXPECT_EQ(room.puzzleNames, (std::vector<std::string>{"A.xml", "B.xml", "", ""}));
    EXPECT_TRUE(room.enableShadow); // past the last child nothing changes
}

// The game never writes an environment back: its count says how many descriptions are read
// (none for a count below 1 or no number), and a count that disagrees is one line naming the
// file, quoting the count as written. An unknown element before the count is named as unknown.
TEST_F(GameDataFilesTest, AnEnvironmentReadsAsManyObjectsAsItsCountSays)
{
    const std::string env = "<File>\n<RoomEnvironment>\nCOUNT"
                            "<GobDescription><string>EnvBox</string></GobDescription>\n"
                            "<GobDescription><string>NoSuchArchetype</string></GobDescription>\n"
                            "<GobDescription><string>EnvBox</string></GobDescription>\n"
                            "</RoomEnvironment></File>";
    struct Case
    {
        const char* count;   // the count element, or "" for none
        std::size_t read;    // descriptions read
        const char* said;    // the line about the count; null for none
        const char* unknown; // the line about an unknown element; null for none
    };
    // A count of 1 or more reads that many descriptions, capped at the three present; 0, -0, -1,
    // "x" or a missing count reads none. Each mismatch is one line that quotes the count as
    // written.
    const Case cases[] = {
        {"<uint name=\"NumEnvGobs\">3</uint>", 3, nullptr, nullptr},
        {"<uint name=\"NumEnvGobs\">0</uint>", 0,
         "Env.xml:3: NumEnvGobs 0 but 3 object descriptions follow; none is read", nullptr},
        {"<uint name=\"NumEnvGobs\">-0</uint>", 0,
         "Env.xml:3: NumEnvGobs -0 but 3 object descriptions follow", nullptr},
        {"<uint name=\"NumEnvGobs\">2</uint>", 2,
         "Env.xml:3: NumEnvGobs 2 but 3 object descriptions follow; the first 2 are read and the other 1 "
         "left out",
         nullptr},
        {"<uint name=\"NumEnvGobs\">x</uint>", 0,
         "Env.xml:3: NumEnvGobs \"x\" is no count and 3 object descriptions follow; none is read", nullptr},
        {"<uint name=\"NumEnvGobs\">5</uint>", 3, "Env.xml:3: NumEnvGobs 5 but 3 object descriptions follow",
         nullptr},
        {"<uint name=\"NumEnvGobs\">2147483647</uint>", 3, "NumEnvGobs 2147483647 but 3 object descriptions",
         nullptr},
        {"<uint name=\"NumEnvGobs\">-1</uint>", 0,
         "NumEnvGobs -1 but 3 object descriptions follow; none is read", nullptr},
        {"<uint name=\"NumEnvGobs\">4294967296</uint>", 3, "NumEnvGobs 4294967296 but 3 object descriptions",
         nullptr},
        {"", 0, "Env.xml:2: no NumEnvGobs but 3 object descriptions follow; none is read", nullptr},
        {"<junk/>\n<uint name=\"NumEnvGobs\">3</uint>", 3, nullptr,
         "Env.xml:3: <junk> is neither NumEnvGobs nor an object description; it is skipped"},
        {"<junk/><bool>true</bool>\n<uint name=\"NumEnvGobs\">2</uint>", 2, "Env.xml:4: NumEnvGobs 2 but 3",
         "Env.xml:3: <junk> is neither NumEnvGobs nor an object description; it is skipped, and so is 1 more "
         "such element before the count"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.count);
        // Starts each case with no objects, so the manager's count below holds only what this case
        // built.
        GobManager::Instance().DestroyAllGobs();
        std::string text = env;
        text.replace(text.find("COUNT"), 5, c.count);
        WriteFile("Env.xml", text);
        std::vector<std::uint32_t> ids;
        testsupport::LogCapture logged;
        ASSERT_TRUE(QUORB::LoadEnvironmentFile(ids, "Env.xml"));
        ASSERT_EQ(ids.size(), c.read);
        // The second description never builds an object, so three read descriptions give two
        // objects, two give one (the first), and none give none.
        EXPECT_EQ(GobManager::Instance().GetCount(), c.read == 0 ? 0u : c.read == 3 ? 2u : 1u);
        if (c.read >= 1)
        {
            EXPECT_NE(ids[0], 0u);
        }
        if (c.read >= 2)
        {
            EXPECT_EQ(ids[1], 0u); // no object is built under an unknown archetype
        }
        if (c.read >= 3)
        {
            EXPECT_NE(ids[2], 0u);
        }
        // Lines are expected in the order the reader meets them: the unknown element first, then
        // the unbuildable archetype, then the count, which is reported after the descriptions.
        std::vector<std::string> expected;
        if (c.unknown != nullptr)
            expected.push_back(c.unknown);
        if (c.read >= 2)
            expected.push_back("no object is built under the archetype \"NoSuchArchetype\"");
        if (c.said != nullptr)
            expected.push_back(c.said);
        const std::vector<std::string> lines = logged.Lines();
        // Exact size first, so a missing or extra line fails here before the texts are compared.
        ASSERT_EQ(lines.size(), expected.size()) << logged.Text();
        for (std::size_t i = 0; i < lines.size(); ++i)
            EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    }

    // Past the largest list the rest are left out, and the line says how many.
    std::string many = "<File><RoomEnvironment><uint>70000</uint>";
    // Two more empty descriptions than the largest list allows, under a count of 70000; this count
    // element has no name attribute and is still taken as the count.
    for (std::uint32_t i = 0; i < kXmlMaxListEntries + 2; ++i)
        many += "<GobDescription/>";
    WriteFile("Many.xml", many + "</RoomEnvironment></File>");
    std::vector<std::uint32_t> ids;
    testsupport::LogCapture logged;
    ASSERT_TRUE(QUORB::LoadEnvironmentFile(ids, "Many.xml"));
    // Only the first kXmlMaxListEntries descriptions are read; the message gives 65538 present and
    // 2 left out.
    EXPECT_EQ(ids.size(), static_cast<std::size_t>(kXmlMaxListEntries));
    EXPECT_NE(logged.Text().find("NumEnvGobs 70000 but 65538 object descriptions follow; the first 65536 are "
                                 "read and the other 2 left out"),
              std::string::npos)
        << logged.Text().substr(0, 2000);
}

// An unknown element before a profile's count is named as unknown, not taken for the count: the
// count is read, and the profile is read in part (a save over it would lose the element).
TEST_F(GameDataFilesTest, AnUnknownElementBeforeAProfilesCountIsNamedAsUnknown)
{
    WriteFile("P.xml", "<File><Profile>\n<float>3</float>\n<uint name=\"NumUnlockedRooms\">2</uint>"
                       "<string>A.xml</string><string>B.xml</string></Profile></File>");
    Profile profile;
    testsupport::LogCapture logged;
    ASSERT_TRUE(QUORB::LoadProfileFile(profile, "P.xml"));
    EXPECT_EQ(profile.unlockedRooms, (std::vector<std::string>{"A.xml", "B.xml"}));
    // Read in part, because a save would not write the skipped float back.
    EXPECT_TRUE(profile.partlyRead);
    ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
    EXPECT_NE(logged.Lines()[0].find(
                  "P.xml:2: <float> is neither NumUnlockedRooms nor a room entry; it is skipped"),
              std::string::npos)
        << logged.Text();
}

// A profile's or a room's record is found by its own name, wherever it stands in the root: it is
// read, and what stands beside it is left out with one line naming the file and the elements, so
// the profile is read in part and the room's loader is told how many a save would lose.
TEST_F(GameDataFilesTest, ARecordIsFoundByItsNameAndWhatIsBesideItIsLeftOut)
{
    // The Profile record stands after two unrelated elements and is still found; both of them are
    // named in a single line.
    WriteFile("P.xml", "<File><Junk/><string name=\"Version\">2</string><Profile><uint>1</uint>"
                       "<string>A.xml</string></Profile></File>");
    WriteFile("R.xml", "<File><RoomData><string/><list name=\"Puzzles\" size=\"1\"><string>P.xml</string>"
                       "</list></RoomData>\n<RoomData/></File>");
    Profile profile;
    testsupport::LogCapture logged;
    ASSERT_TRUE(QUORB::LoadProfileFile(profile, "P.xml"));
    EXPECT_EQ(profile.unlockedRooms, std::vector<std::string>{"A.xml"});
    EXPECT_TRUE(profile.partlyRead);
    EXPECT_EQ(logged.Lines(),
              std::vector<std::string>{"LoadRecord: P.xml:1: <Junk> and <string name=\"Version\"> beside the "
                                       "<Profile> record are left out"});

    logged.Clear();
    RoomData room;
    std::uint32_t leftOut = 0;
    // The optional out-parameter reports how many elements a save over this file would lose; here
    // it is the single extra RoomData.
    ASSERT_TRUE(QUORB::LoadRoomDataFile(room, "R.xml", &leftOut));
    EXPECT_EQ(room.puzzleNames, std::vector<std::string>{"P.xml"});
    EXPECT_EQ(leftOut, 1u);
    EXPECT_EQ(
        logged.Lines(),
        std::vector<std::string>{"LoadRecord: R.xml:2: <RoomData> beside the <RoomData> record is left out"});
}

TEST_F(GameDataFilesTest, AProfileCountPastItsRoomsReadsTheRoomsPresent)
{
    // The count claims 2147483647 rooms while two follow; both are read and the count is reported
    // in one line.
    WriteFile("P.xml", "<File><Profile><uint>2147483647</uint><string>A.xml</string><string>B.xml</string>"
                       "</Profile></File>");
    Profile profile;
    testsupport::LogCapture logged;
    ASSERT_TRUE(QUORB::LoadProfileFile(profile, "P.xml"));
    const std::string line = logged.Text();
    EXPECT_EQ(profile.unlockedRooms, (std::vector<std::string>{"A.xml", "B.xml"}));
    // The capacity limit shows the reader does not reserve space from the stated count; the list
    // grows only with the entries present.
    EXPECT_LE(profile.unlockedRooms.capacity(), 4u);
    EXPECT_NE(line.find("P.xml:1: NumUnlockedRooms 2147483647"), std::string::npos) << line;
}

// Unlocked rooms that could lead out of the room folder, and rooms past a profile's limit, are
// left out, in a few lines however many there are.
TEST_F(GameDataFilesTest, UnsafeUnlockedRoomsAndRoomsPastTheLimitAreLeftOut)
{
    testsupport::LogCapture logged;
    // 65533 entries, all the same parent-directory path except entry 1, under a count that matches
    // them.
    std::vector<std::string> rooms(65533, "../../../../etc/passwd");
    rooms[1] = "Room1.xml";
    WriteFile(
        "Hostile.xml", "<File><Profile><uint>" + std::to_string(rooms.size()) + "</uint>" +
                           [&]
                           {
                               std::string text;
                               for (const std::string& room : rooms)
                                   text += "<string>" + room + "</string>";
                               return text;
                           }() +
                           "</Profile></File>");
    std::vector<std::string> many;
    // The save writes all kMaxUnlockedRooms + 500 rooms; the limit is applied only when reading,
    // below.
    for (std::size_t i = 0; i < Profile::kMaxUnlockedRooms + 500; ++i)
        many.push_back("Room" + std::to_string(i) + ".xml");
    Profile big;
    big.unlockedRooms = many;
    ASSERT_TRUE(QUORB::SaveProfileFile(big, "Many.xml"));

    Profile profile;
    logged.Clear();
    ASSERT_TRUE(QUORB::LoadProfileFile(profile, "Hostile.xml"));
    std::string lines = logged.Text();
    EXPECT_EQ(profile.unlockedRooms, std::vector<std::string>{"Room1.xml"});
    EXPECT_TRUE(profile.partlyRead);
    // 65532 rejected entries give four lines in total; the first names the path, and a later one
    // counts 65529 more like it.
    EXPECT_EQ(logged.Lines().size(), 4u) << lines;
    EXPECT_NE(
        lines.find("Profile::Read: Hostile.xml:1: the unlocked room \"../../../../etc/passwd\" is no usable "
                   "file name; it is left out\n"),
        std::string::npos)
        << lines;
    EXPECT_NE(lines.find("LoadProfileFile: Hostile.xml: and 65529 more like line 1"), std::string::npos)
        << lines;

    logged.Clear();
    ASSERT_TRUE(QUORB::LoadProfileFile(profile, "Many.xml"));
    lines = logged.Text();
    // The first kMaxUnlockedRooms rooms are kept in file order, so the last one kept is
    // many[kMaxUnlockedRooms - 1].
    EXPECT_EQ(profile.unlockedRooms.size(), Profile::kMaxUnlockedRooms);
    EXPECT_EQ(profile.unlockedRooms.back(), many[Profile::kMaxUnlockedRooms - 1]);
    EXPECT_EQ(logged.Lines().size(), 1u) << lines;
    EXPECT_NE(lines.find("the profile unlocks more than 1024 rooms; the rest ("), std::string::npos) << lines;
}

TEST_F(GameDataFilesTest, BadFilesLeaveTheRecordAndSayWhy)
{
    struct Case
    {
        const char* what;
        const char* text; // null: no file at all
        const char* line; // expected in the report
    };
    // Each case must make both loaders return false, leave their records untouched, and log a line
    // containing the expected text.
    const Case cases[] = {
        {"missing file", nullptr, "Bad.xml: cannot open the file"},
        {"not XML", "<File>\n<Profile></File>", "Bad.xml:2: "},
        {"no record element", "<File></File>", "the file holds no <"},
        {"a record of another name alone", "<File><Junk><string>A.xml</string></Junk></File>",
         "the file holds no <"},
        {"record without children", "<File><Profile/></File>", "is empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Removes any Bad.xml from the previous case, so the missing-file case really finds no
        // file.
        std::remove("Bad.xml");
        if (c.text)
            WriteFile("Bad.xml", c.text);
        Profile profile;
        // Preset lists show that a failed load leaves the record exactly as it was.
        profile.unlockedRooms = {"Room1.xml"};
        RoomData room;
        room.puzzleNames = {"P.xml"};
        testsupport::LogCapture logged;
        EXPECT_FALSE(QUORB::LoadProfileFile(profile, "Bad.xml"));
        EXPECT_FALSE(QUORB::LoadRoomDataFile(room, "Bad.xml"));
        const std::string lines = logged.Text();
        EXPECT_EQ(profile.unlockedRooms, std::vector<std::string>{"Room1.xml"});
        EXPECT_EQ(room.puzzleNames, std::vector<std::string>{"P.xml"});
        EXPECT_NE(lines.find(c.line), std::string::npos) << lines;
        // Two newlines: one line from each loader and no more.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), 2) << lines;
    }
}

TEST_F(GameDataFilesTest, UnknownDataTypeOrObjectiveIdGivesNoRecordAndNamesTheValue)
{
    // After the three transform elements, a true flag with the unknown data type "Teleporter", a
    // true flag with objective id 64, then an unknown <Mystery/>.
    const char* text = "<GobDescription><string>EnvBox</string><Vector/><Quat/><Vector/>"
                       "<bool>true</bool><string>Teleporter</string>"
                       "<bool>true</bool><int>64</int><Mystery/></GobDescription>";
    TiXmlDocument document;
    std::string error;
    // Parses the text in memory, reporting errors under the name Desc.xml.
    ASSERT_TRUE(XmlParseText(text, "Desc.xml", document, error)) << error;
    // The document's value is what the reader puts before ":1:" in its messages, so the expected
    // line names "Desc.xml".
    document.SetValue("Desc.xml");
    GobDescription description;
    // A bar record set beforehand shows that an unknown data type clears the field rather than
    // keeping the old record.
    description.widgetData = std::make_unique<QUORB::CBarData>(nullptr);
    testsupport::LogCapture logged;
    // The read still succeeds; only the data and objective are dropped, each with a line naming
    // its value.
    ASSERT_TRUE(GobDescription::Read(document.RootElement(), description));
    const std::string lines = logged.Text();
    EXPECT_FALSE(description.widgetData);
    EXPECT_FALSE(description.objective);
    EXPECT_NE(lines.find("Desc.xml:1: widget data type \"Teleporter\""), std::string::npos) << lines;
    EXPECT_NE(lines.find("objective id 64"), std::string::npos) << lines;
}

TEST_F(GameDataFilesTest, WritersRefuseANullParentAndReadersANullElement)
{
    // A non-empty id list shows that a refused read leaves its output untouched.
    std::vector<std::uint32_t> ids{7};
    Profile profile;
    RoomData room;
    GobDescription description;
    // Each writer returns false for a null parent, and each reader below returns false for a null
    // element.
    EXPECT_FALSE(QUORB::WriteStringList(nullptr, "L", "I", {"a"}));
    EXPECT_FALSE(RoomData::Write(nullptr, room));
    EXPECT_FALSE(Profile::Write(nullptr, profile));
    EXPECT_FALSE(QUORB::RoomEnvironment::Write(ids, nullptr));
    EXPECT_FALSE(GobDescription::Write(nullptr, "EnvDescription", description));
    EXPECT_FALSE(RoomData::Read(nullptr, room));
    EXPECT_FALSE(Profile::Read(nullptr, profile));
    EXPECT_FALSE(QUORB::RoomEnvironment::Read(ids, nullptr));
    EXPECT_FALSE(GobDescription::Read(nullptr, description));
    EXPECT_EQ(ids, std::vector<std::uint32_t>{7});
}
