// Puzzle files damaged the way a hand edit or a bad disk damages them, loaded through "loadroom"
// and played through the console's "play" for two seconds under the real physics: nothing
// crashes (the sanitizer build watches every access), the damage gets one line naming the file,
// and nothing that is not a finite number of sensible size reaches the world.
#include "GameTestWorld.h"
#include "PuzzleFixtures.h"

#include "LogCapture.h"
#include "common/math/MathUtil.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "game/app/CQUORB.h"
#include "game/files/GameDataFiles.h"
#include "game/room/CPuzzle.h"
#include "game/room/CRoom.h"
#include "game/room/RoomData.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using gametest::GameTestSetup;
using gametest::GameTestWorld;
using QUORB::CPuzzle;
using namespace puzzletest;

namespace
{
const char* const kPuzzleFile = "Play_Puzzle_0.xml";
constexpr int kPlayFrames = 60;

std::string Floats(const std::vector<std::string>& names, const std::vector<std::string>& texts)
{
    std::string xml;
    for (std::size_t i = 0; i < names.size(); ++i)
        xml += "<float name=\"" + names[i] + "\">" + texts[i] + "</float>";
    return xml;
}

// The three transform fields of a description as the file holds them.
struct Transform
{
    std::string position =
        "<Vector name=\"Position\">" + Floats({"x", "y", "z"}, {"0", "-9", "20"}) + "</Vector>";
    std::string orientation =
        "<Quat name=\"Orientation\">" + Floats({"x", "y", "z", "w"}, {"0", "0", "0", "1"}) + "</Quat>";
    std::string scale = "<Vector name=\"Scale\">" + Floats({"x", "y", "z"}, {"4", "4", "4"}) + "</Vector>";
};

std::string Description(const char* role, const char* archetype, const Transform& transform,
                        const std::string& objectiveXml)
{
    return std::string("<GobDescription name=\"") + role + "\"><string name=\"Archetype\">" + archetype +
           "</string>" + transform.position + transform.orientation + transform.scale +
           "<bool name=\"HasWidgetData\">false</bool><bool name=\"HasObjective\">" +
           (objectiveXml.empty() ? "false" : "true") + "</bool>" + objectiveXml + "</GobDescription>";
}

std::string VectorOf(const char* name, const std::string& x, const std::string& y, const std::string& z)
{
    return std::string("<Vector name=\"") + name + "\">" + Floats({"x", "y", "z"}, {x, y, z}) + "</Vector>";
}

// How a damaged field ends up: the object left out of the puzzle, or built with the field's
// safe value.
enum class Outcome
{
    LeftOut,
    SafeValue,
};

struct Damage
{
    const char* what;
    bool star; // the star object is damaged, else the location objective
    Transform transform;
    Outcome outcome;
    const char* line; // what the one line about it says
    // Where the damaged object stands and its size, when the test looks.
    std::optional<math::Vector3> position;
    std::optional<math::Vector3> scale;
};

std::vector<Damage> Damages()
{
    auto position = [](const std::string& x) { return VectorOf("Position", x, "-9", "20"); };
    auto scale = [](const std::string& x) { return VectorOf("Scale", x, "4", "4"); };
    std::vector<Damage> damages;
    auto add = [&damages](const char* what, bool star, Transform transform, Outcome outcome, const char* line)
    {
        damages.push_back(Damage{what, star, std::move(transform), outcome, line, {}, {}});
    };
    Transform t;
    for (const char* x : {"200", "-95"})
    {
        t = Transform();
        t.position = position(x);
        add(x, false, t, Outcome::LeftOut, "does not fit in the world; it is left out");
    }
    t = Transform();
    t.scale = scale("1000");
    add("x scale 1000", false, t, Outcome::LeftOut, "does not fit in the world; it is left out");
    // One bad coordinate costs that coordinate alone: the object stays where the others say.
    for (const char* x : {"nan", "inf", "-inf", "1e38", "-1e38", "1e400", "abc"})
    {
        t = Transform();
        t.position = position(x);
        add(x, false, t, Outcome::SafeValue, "Position x is not a number within +-1e6");
        damages.back().position = math::Vector3(0.0f, -9.0f, 20.0f);
        t = Transform();
        t.scale = scale(x);
        add(x, false, t, Outcome::SafeValue, "Scale x is not a number within +-1e6");
        damages.back().scale = math::Vector3(1.0f, 4.0f, 4.0f);
    }
    t = Transform();
    t.position = VectorOf("Position", "0", "nan", "20");
    add("a star at nan", true, t, Outcome::SafeValue, "Position y is not a number within +-1e6");
    damages.back().position = math::Vector3(0.0f, 0.0f, 20.0f);
    for (const char* text : {"", "abc", "1 2 3", "true"})
    {
        t = Transform();
        t.position = std::string("<Vector name=\"Position\">") + text + "</Vector>";
        add(text, false, t, Outcome::SafeValue, "Position is not three numbers within +-1e6");
    }
    t = Transform();
    t.orientation =
        "<Quat name=\"Orientation\">" + Floats({"x", "y", "z", "w"}, {"0", "0", "0", "0"}) + "</Quat>";
    add("a zero quaternion", false, t, Outcome::SafeValue, "Orientation is not a rotation");
    t = Transform();
    t.orientation =
        "<Quat name=\"Orientation\">" + Floats({"x", "y", "z", "w"}, {"0", "nan", "0", "1"}) + "</Quat>";
    add("a nan quaternion", true, t, Outcome::SafeValue, "Orientation is not a rotation");
    return damages;
}

// A room "Play.xml" whose front puzzle is given and whose other three are empty (or the room
// file given), loaded through the console and focused on its front face, the water drained below
// the floor.
struct DamagedWorld
{
    explicit DamagedWorld(const PuzzleText& front) : DamagedWorld(PuzzleXml(front)) {}

    explicit DamagedWorld(const std::string& frontText, const std::string& roomText = std::string())
    {
        GameTestSetup setup;
        setup.copyRooms = true;
        setup.files[std::string("files/puzzles/") + kPuzzleFile] = frontText;
        for (int i = 1; i < 4; ++i)
            setup.files["files/puzzles/Play_Puzzle_" + std::to_string(i) + ".xml"] = PuzzleXml(PuzzleText());
        setup.files["files/rooms/Play.xml"] =
            !roomText.empty()
                ? roomText
                : RoomXml({kPuzzleFile, "Play_Puzzle_1.xml", "Play_Puzzle_2.xml", "Play_Puzzle_3.xml"});
        world = std::make_unique<GameTestWorld>(setup);
        if (!world->Booted())
            return;
        world->Frames(2);
        testsupport::LogCapture logged;
        world->Console("loadroom Play.xml false");
        errors = logged.Text();
        room = world->Game().GetRoom();
        world->Game().SetWaterLevel(-20.0f);
        room->FocusFace(0);
        puzzle = room->GetPuzzle(0);
    }

    // The lines of what was said about the puzzle file.
    std::vector<std::string> LinesAboutThePuzzle() const
    {
        std::vector<std::string> lines;
        std::istringstream in(errors);
        for (std::string line; std::getline(in, line);)
            if (line.find(kPuzzleFile) != std::string::npos)
                lines.push_back(line);
        return lines;
    }

    // Every object of the world stands at a finite place with a finite size.
    void ExpectTheWorldFinite() const
    {
        for (std::uint32_t id = 1; id < 100000; ++id)
        {
            const Gob* gob = GobManager::Instance().GetGob(id);
            const POVComp* pov = gob != nullptr ? GetPOVComp(gob) : nullptr;
            if (pov == nullptr)
                continue;
            const math::Vector3 p = pov->GetPosition();
            const math::Vector3 s = pov->GetScale();
            EXPECT_TRUE(math::IsValidFloat(p.x) && math::IsValidFloat(p.y) && math::IsValidFloat(p.z))
                << gob->GetArchetypeName() << " at " << p;
            EXPECT_TRUE(math::IsValidFloat(s.x) && math::IsValidFloat(s.y) && math::IsValidFloat(s.z))
                << gob->GetArchetypeName() << " scaled " << s;
        }
    }

    // Every room and puzzle file of the world with what it holds.
    std::map<std::string, std::string> RoomFiles() const
    {
        std::map<std::string, std::string> files;
        for (const char* folder : {"files/rooms", "files/puzzles"})
            for (const auto& entry : std::filesystem::directory_iterator(world->Folder() + folder))
            {
                if (!entry.is_regular_file())
                    continue;
                std::ifstream in(entry.path(), std::ios::binary);
                files[entry.path().filename().string()] =
                    std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
        return files;
    }

    // A console line that is refused with the one "ERROR:" line given, which goes to the log as
    // well, and writes nothing.
    void ExpectRefused(const std::string& line, const std::string& refusal) const
    {
        SCOPED_TRACE(line);
        const std::map<std::string, std::string> before = RoomFiles();
        testsupport::LogCapture logged;
        const std::vector<std::string> shown = world->Console(line);
        ASSERT_EQ(shown.size(), 2u) << ::testing::PrintToString(shown);
        EXPECT_EQ(shown[0].rfind(">ERROR: Could not save ", 0), 0u) << shown[0];
        EXPECT_EQ(logged.Lines(), std::vector<std::string>{"Console: " + refusal});
        EXPECT_EQ(RoomFiles(), before) << "nothing written";
    }

    std::unique_ptr<GameTestWorld> world;
    std::string errors;
    QUORB::CRoom* room = nullptr;
    CPuzzle* puzzle = nullptr;
};
} // namespace

TEST(DamagedPuzzle, EveryDamageGetsOneLineAndThePuzzlePlays)
{
    for (const Damage& damage : Damages())
    {
        SCOPED_TRACE(std::string(damage.star ? "star: " : "location: ") + damage.what);
        PuzzleText front;
        front.budget = 3;
        const Transform plain;
        Transform star;
        star.position = VectorOf("Position", "0", "-5", "20");
        star.scale = VectorOf("Scale", "1", "1", "1");
        front.objectives.push_back(Description("ObjectiveDescription", "LocationObjective",
                                               damage.star ? plain : damage.transform, LocationXml()));
        front.quorbs.push_back(
            Description("QuorbDescription", "QUORBBall", damage.star ? damage.transform : star, ""));
        DamagedWorld play(front);
        ASSERT_TRUE(play.world && play.world->Booted());
        ASSERT_NE(play.puzzle, nullptr);

        const std::vector<std::string> lines = play.LinesAboutThePuzzle();
        ASSERT_EQ(lines.size(), 1u) << play.errors;
        EXPECT_NE(lines[0].find(damage.line), std::string::npos) << lines[0];
        const bool leftOut = damage.outcome == Outcome::LeftOut;
        EXPECT_EQ(play.puzzle->GetObjectives().size(), leftOut ? 0u : 1u);
        EXPECT_EQ(play.puzzle->GetQuorbIDs().size(), 1u);
        if (damage.position || damage.scale)
        {
            Gob* damaged = damage.star ? GobManager::Instance().GetGob(play.puzzle->GetQuorbIDs()[0])
                                       : CPuzzle::GetEntryGob(play.puzzle->GetObjectives()[0]);
            ASSERT_NE(damaged, nullptr);
            EXPECT_EQ(GetPOVComp(damaged)->GetPosition(),
                      damage.position.value_or(GetPOVComp(damaged)->GetPosition()));
            EXPECT_EQ(GetPOVComp(damaged)->GetScale(),
                      damage.scale.value_or(GetPOVComp(damaged)->GetScale()));
        }

        play.world->Console("play");
        play.world->Frames(kPlayFrames);
        play.ExpectTheWorldFinite();
        play.world->Console("resetfocusedpuzzle");
        play.world->Frames(2);
        play.ExpectTheWorldFinite();
    }
}

// An objective object that goes after loading (one the editor leaves outside the world) leaves
// its entry inactive with one line; the puzzle plays on without it, and is saved without it.
TEST(DamagedPuzzle, AnObjectiveThatDiesAfterLoadingNoLongerCounts)
{
    PuzzleText front;
    front.budget = 3;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "LocationObjective",
                                              math::Vector3(0.0f, -9.0f, 20.0f), 4.0f, LocationXml()));
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "TimerObjective",
                                              math::Vector3(8.0f, 8.0f, 20.0f), 1.0f, TimeLimitXml(30.0f)));
    front.quorbs.push_back(
        DescriptionXml("QuorbDescription", "QUORBBall", math::Vector3(0.0f, -5.0f, 20.0f), 1.0f));
    DamagedWorld play(front);
    ASSERT_TRUE(play.world && play.world->Booted());
    ASSERT_EQ(play.puzzle->GetObjectives().size(), 2u);
    ASSERT_EQ(play.puzzle->GetObjectiveMask(), CPuzzle::OT_GetToLocation | CPuzzle::OT_TimeLimit);

    Gob* location = CPuzzle::GetEntryGob(play.puzzle->GetObjectives()[0]);
    ASSERT_NE(location, nullptr);
    GetPOVComp(location)->SetPosition(math::Vector3(500.0f, 0.0f, 20.0f), true);
    play.world->Frame();
    EXPECT_EQ(GobManager::Instance().GetGob(play.puzzle->GetObjectives()[0].gobID), nullptr) << "removed";

    testsupport::LogCapture logged;
    play.world->Console("play");
    play.world->Frames(kPlayFrames);
    const std::string errors = logged.Text();
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
    EXPECT_NE(errors.find("its objective no longer counts"), std::string::npos) << errors;
    EXPECT_FALSE(play.puzzle->GetObjectives()[0].active);
    EXPECT_TRUE(play.puzzle->GetObjectives()[1].active);
    EXPECT_EQ(play.puzzle->GetObjectiveMask(), CPuzzle::OT_TimeLimit) << "a new location may be placed";
    EXPECT_TRUE(play.puzzle->CanAddObjective(CPuzzle::OT_GetToLocation));

    // Scored and saved without it.
    play.puzzle->ComputeScore();
    TiXmlElement saved("File");
    ASSERT_TRUE(play.puzzle->Write(&saved));
    TiXmlPrinter printer;
    saved.Accept(&printer);
    EXPECT_EQ(printer.Str().find("LocationObjective"), std::string::npos);
    EXPECT_NE(printer.Str().find("TimerObjective"), std::string::npos);
}

// A puzzle file of more objects than a puzzle holds (CPuzzle::kMaxObjects, objectives, star
// objects and widgets together) loads the first of them with one line and plays.
TEST(DamagedPuzzle, APuzzlePastTheObjectCapLoadsItsFirstObjectsWithOneLine)
{
    PuzzleText front;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "LocationObjective",
                                              math::Vector3(0.0f, -9.0f, 20.0f), 4.0f, LocationXml()));
    front.quorbs.push_back(
        DescriptionXml("QuorbDescription", "QUORBBall", math::Vector3(0.0f, -5.0f, 20.0f), 1.0f));
    const std::size_t nodes = CPuzzle::kMaxObjects + 100;
    for (std::size_t i = 0; i < nodes; ++i)
        front.widgets.push_back(
            DescriptionXml("WidgetDescription", "HardNode",
                           math::Vector3(-10.0f + 0.5f * static_cast<float>(i % 40),
                                         -9.0f + 0.5f * static_cast<float>(i / 40), 20.0f),
                           1.0f));
    DamagedWorld play(front);
    ASSERT_TRUE(play.world && play.world->Booted());
    const std::vector<std::string> lines = play.LinesAboutThePuzzle();
    ASSERT_EQ(lines.size(), 1u) << play.errors;
    EXPECT_NE(lines[0].find("describes more than 1000 objects; the rest are left out"), std::string::npos)
        << lines[0];
    EXPECT_EQ(play.puzzle->GetObjectives().size(), 1u);
    EXPECT_EQ(play.puzzle->GetQuorbIDs().size(), 1u);
    EXPECT_EQ(play.puzzle->GetWidgetIDs().size(), CPuzzle::kMaxObjects - 2);
    play.world->Console("play");
    play.world->Frames(5);
    play.ExpectTheWorldFinite();
}

// A list's count damaged the ways players' files were found (none, no number, fewer or more than its
// objects): every object the file describes is read into its own list, the count gets one line
// naming the file, and the room saved and loaded again holds them all, without a line.
TEST(DamagedPuzzle, ADamagedCountCostsNoObjectAndTheNextSaveKeepsThemAll)
{
    PuzzleText front;
    front.budget = 3;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "LocationObjective",
                                              math::Vector3(0.0f, -9.0f, 20.0f), 4.0f, LocationXml()));
    front.quorbs.push_back(
        DescriptionXml("QuorbDescription", "QUORBBall", math::Vector3(0.0f, -5.0f, 20.0f), 1.0f));
    for (const float x : {-6.0f, 6.0f})
        front.widgets.push_back(
            DescriptionXml("WidgetDescription", "HardNode", math::Vector3(x, -9.0f, 20.0f), 1.0f));
    const std::string whole = PuzzleXml(front);
    auto damaged = [&whole](const char* count, const std::string& to)
    {
        std::string text = whole;
        const std::string from = std::string("<uint name=\"") + count + "\">";
        const std::size_t at = text.find(from);
        const std::size_t end = text.find("</uint>", at) + 7;
        return text.replace(at, end - at, to.empty() ? to : from + to + "</uint>");
    };
    const struct
    {
        const char* what;
        std::string text;
        const char* line;
    } cases[] = {
        {"NumQuorbs 0", damaged("NumQuorbs", "0"), "NumQuorbs 0 but 1 QuorbDescription follows; it is read"},
        {"NumQuorbs -0", damaged("NumQuorbs", "-0"),
         "NumQuorbs -0 but 1 QuorbDescription follows; it is read"},
        {"NumQuorbs -1", damaged("NumQuorbs", "-1"),
         "NumQuorbs -1 but 1 QuorbDescription follows; it is read"},
        {"NumQuorbs abc", damaged("NumQuorbs", "abc"),
         "NumQuorbs \"abc\" is no count and 1 QuorbDescription follows; it is read"},
        {"NumObjectives 0", damaged("NumObjectives", "0"),
         "NumObjectives 0 but 1 ObjectiveDescription follows; it is read"},
        {"no NumObjectives", damaged("NumObjectives", ""),
         "no NumObjectives but 1 ObjectiveDescription follows; it is read"},
        {"NumWidgets one short", damaged("NumWidgets", "1"),
         "NumWidgets 1 but 2 WidgetDescriptions follow; all are read"},
        {"NumWidgets past the widgets", damaged("NumWidgets", "5"),
         "NumWidgets 5 but 2 WidgetDescriptions follow; all are read"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DamagedWorld play(c.text);
        ASSERT_TRUE(play.world && play.world->Booted());
        ASSERT_NE(play.puzzle, nullptr);
        const std::vector<std::string> lines = play.LinesAboutThePuzzle();
        ASSERT_EQ(lines.size(), 1u) << play.errors;
        EXPECT_EQ(lines[0].rfind("CPuzzle::Read: ", 0), 0u) << lines[0];
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];

        auto expectAll = [](CPuzzle* puzzle)
        {
            ASSERT_EQ(puzzle->GetObjectives().size(), 1u);
            EXPECT_EQ(CPuzzle::GetEntryGob(puzzle->GetObjectives()[0])->GetArchetypeName(),
                      "LocationObjective");
            ASSERT_EQ(puzzle->GetQuorbIDs().size(), 1u);
            EXPECT_EQ(GobManager::Instance().GetGob(puzzle->GetQuorbIDs()[0])->GetArchetypeName(),
                      "QUORBBall");
            ASSERT_EQ(puzzle->GetWidgetIDs().size(), 2u);
            for (std::size_t i = 0; i < 2; ++i)
            {
                Gob* node = GobManager::Instance().GetGob(puzzle->GetWidgetIDs()[i]);
                EXPECT_EQ(node->GetArchetypeName(), "HardNode");
                EXPECT_EQ(GetPOVComp(node)->GetPosition().x, i == 0 ? -6.0f : 6.0f);
            }
        };
        expectAll(play.puzzle);

        play.world->Console("saveroom Play.xml");
        testsupport::LogCapture logged;
        play.world->Console("loadroom Play.xml false");
        EXPECT_TRUE(logged.Lines().empty()) << logged.Text();
        CPuzzle* again = play.world->Game().GetRoom()->GetPuzzle(0);
        ASSERT_NE(again, nullptr);
        expectAll(again);
    }
}

// A puzzle file the game could read only in part (an object of an archetype no object is built
// from, a description that does not read, an object outside the world, an element of no list, a
// file that does not parse) is never saved over with less: "saveroom" of the room's own name,
// and "savepuzas" of the file, each refuse with one "ERROR:" line naming the file and write
// nothing, also once the room has been emptied. Under another name the room, as the game holds
// it, is saved whole. A damaged count or field costs no object, and the room's own save goes
// through.
TEST(DamagedPuzzle, AFileReadInPartIsKeptAsItIsAndTheRoomSavesUnderAnotherName)
{
    PuzzleText front;
    front.budget = 3;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "LocationObjective",
                                              math::Vector3(0.0f, -9.0f, 20.0f), 4.0f, LocationXml()));
    front.quorbs.push_back(
        DescriptionXml("QuorbDescription", "QUORBBall", math::Vector3(0.0f, -5.0f, 20.0f), 1.0f));
    front.widgets.push_back(
        DescriptionXml("WidgetDescription", "HardNode", math::Vector3(-6.0f, -9.0f, 20.0f), 1.0f));
    auto with = [&front](const std::string& widget)
    {
        PuzzleText damaged = front;
        damaged.widgets.push_back(widget);
        return PuzzleXml(damaged);
    };
    const std::string whole = PuzzleXml(front);
    auto replaced = [&whole](const std::string& from, const std::string& to)
    {
        std::string text = whole;
        return text.replace(text.find(from), from.size(), to);
    };
    auto renamedStar = [&front]
    {
        PuzzleText damaged = front;
        std::string& star = damaged.quorbs[0];
        star.replace(star.find("<GobDescription"), 15, "<GobDescriptor");
        star.replace(star.rfind("</GobDescription>"), 17, "</GobDescriptor>");
        return PuzzleXml(damaged);
    };
    const char* const oneObject = "read in part (1 object left out)";
    const struct
    {
        const char* what;
        std::string text;
        std::string why;  // empty: nothing is lost and the room is saved
        const char* line; // among the lines the load gave about the file
    } cases[] = {
        {"an archetype no object is built from",
         with(DescriptionXml("WidgetDescription", "Hovercraft", math::Vector3(6.0f, -9.0f, 20.0f), 1.0f)),
         oneObject, "no object is built under the archetype \"Hovercraft\""},
        {"a description that does not read", with("<GobDescription name=\"WidgetDescription\"/>"), oneObject,
         "the object description <GobDescription> is empty"},
        {"an object outside the world",
         with(DescriptionXml("WidgetDescription", "HardNode", math::Vector3(500.0f, -9.0f, 20.0f), 1.0f)),
         oneObject, "does not fit in the world; it is left out"},
        {"an element of no list", replaced("</Puzzle>", "<Gadget/></Puzzle>"),
         "read in part (1 unknown element left out)",
         "<Gadget> is neither a list's count nor an object description; it is skipped"},
        // Before the widgets' count: never taken for it.
        {"a star object's description under another tag", renamedStar(),
         "read in part (1 unknown element left out)",
         "<GobDescriptor> is neither a list's count nor an object description; it is skipped"},
        {"a file that does not parse", whole.substr(0, whole.size() / 2), "it could not be read",
         "LoadRecord: "},
        {"a count that is no number", replaced("\"NumQuorbs\">1<", "\"NumQuorbs\">abc<"), "",
         "NumQuorbs \"abc\" is no count and 1 QuorbDescription follows; it is read"},
        {"a second count", replaced("</Puzzle>", "<uint name=\"NumQuorbs\">7</uint></Puzzle>"), "",
         "a second NumQuorbs; the first is kept"},
        {"a coordinate that is no number", replaced(">-6.000000<", ">abc<"), "",
         "Position x is not a number"},
        {"no budget and offered widgets",
         replaced("<int name=\"TotalBudget\">3</int><int name=\"AvailableWidgets\">31</int>", ""), "",
         "no TotalBudget before the puzzle's lists"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DamagedWorld play(c.text);
        ASSERT_TRUE(play.world && play.world->Booted());
        const std::size_t widgets = play.puzzle->GetWidgetIDs().size();
        const std::vector<std::string> said = play.LinesAboutThePuzzle();
        EXPECT_NE(std::find_if(said.begin(), said.end(),
                               [&c](const std::string& line)
                               { return line.find(c.line) != std::string::npos; }),
                  said.end())
            << play.errors;
        if (c.why.empty())
        {
            EXPECT_EQ(play.world->Console("saveroom Play.xml").front(),
                      ">Function: saveroom called successfully.");
            QUORB::CPuzzle saved;
            ASSERT_TRUE(QUORB::LoadPuzzleFile(saved, play.world->Folder() + "files/puzzles/" + kPuzzleFile));
            EXPECT_EQ(saved.GetObjectives().size(), 1u);
            EXPECT_EQ(saved.GetQuorbIDs().size(), 1u);
            EXPECT_EQ(saved.GetWidgetIDs().size(), 1u);
            continue;
        }
        const std::string kept = c.why + "; kept as it is: save it under a new name";
        play.ExpectRefused("saveroom Play.xml", "ERROR: Could not save Play.xml: Play_Puzzle_0.xml: " + kept);
        const std::string path = play.world->Folder() + "files/puzzles/" + kPuzzleFile;
        play.ExpectRefused("savepuzas Play_Puzzle_0.xml", "ERROR: Could not save " + path + ": " + kept);

        // Under a new name the room is written, whole as the game holds it.
        EXPECT_EQ(play.world->Console("saveroom Copy.xml").front(),
                  ">Function: saveroom called successfully.");
        QUORB::CPuzzle copy;
        ASSERT_TRUE(QUORB::LoadPuzzleFile(copy, play.world->Folder() + "files/puzzles/Copy_Puzzle_0.xml"));
        EXPECT_EQ(copy.GetWidgetIDs().size(), widgets);
        EXPECT_TRUE(copy.GetPartlyReadWhy().empty());

        // Neither that save nor emptying the room makes the file one to save over.
        play.world->Console("setroomempty");
        play.ExpectRefused("saveroom Play.xml", "ERROR: Could not save Play.xml: Play_Puzzle_0.xml: " + kept);
    }
}

// A room file read only in part (puzzles past the four faces, a puzzle name outside the puzzle
// folder, a puzzle that could not be read whole under a name of its own) is kept as it is; a
// puzzle list whose size disagrees with its names costs no face, and the room saved over its own
// file writes the right size, where its names cover the faces (over two names the player's
// puzzle files of the other faces were never read, and are kept).
TEST(DamagedPuzzle, ARoomFileReadInPartIsKeptAndADamagedSizeCostsNoPuzzle)
{
    const std::vector<std::string> four = {kPuzzleFile, "Play_Puzzle_1.xml", "Play_Puzzle_2.xml",
                                           "Play_Puzzle_3.xml"};
    auto room = [](std::vector<std::string> names, const std::string& size)
    {
        std::string text = RoomXml(names);
        const std::string from = "size=\"" + std::to_string(names.size()) + "\"";
        return text.replace(text.find(from), from.size(), "size=\"" + size + "\"");
    };
    std::vector<std::string> five = four;
    five.push_back("Play_Puzzle_4.xml");
    std::vector<std::string> outside = four;
    outside[2] = "../Play_Puzzle_2.xml";
    std::vector<std::string> shared = four;
    shared[0] = "Shared.xml";
    std::vector<std::string> broken = four;
    broken[0] = "Broken.xml";
    PuzzleText front;
    front.widgets.push_back(
        DescriptionXml("WidgetDescription", "Hovercraft", math::Vector3(6.0f, -9.0f, 20.0f), 1.0f));
    const struct
    {
        const char* what;
        std::string room;
        std::string refusal; // empty: the room is saved with its four puzzles
    } cases[] = {
        {"five puzzles", room(five, "5"),
         "Play.xml: read in part (1 puzzle name(s) past the four faces left out)"},
        {"a puzzle outside the folder", room(outside, "4"),
         "Play.xml: read in part (a puzzle name outside the puzzle folder left out)"},
        {"a puzzle read in part under a name of its own", room(shared, "4"),
         "Play.xml: its puzzle Shared.xml was read in part"},
        {"a puzzle that could not be read under a name of its own", room(broken, "4"),
         "Play.xml: its puzzle Broken.xml could not be read"},
        {"a size of 2", room(four, "2"), ""},
        // The faces past the names have no puzzle file: the player's files a save would write
        // there are none the game has read.
        {"a size of 4 over two names", room({kPuzzleFile, "Play_Puzzle_1.xml"}, "4"),
         "Play_Puzzle_2.xml: the game has not read it whole in this run"},
        {"a size of -1", room(four, "-1"), ""},
        {"a size that is no number", room(four, "4,0"), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DamagedWorld play(PuzzleXml(PuzzleText()), c.room);
        ASSERT_TRUE(play.world && play.world->Booted());
        std::ofstream(play.world->Folder() + "files/puzzles/Shared.xml") << PuzzleXml(front);
        std::ofstream(play.world->Folder() + "files/puzzles/Broken.xml") << "<File><Puzzle>";
        play.world->Console("loadroom Play.xml false");
        if (!c.refusal.empty())
        {
            play.ExpectRefused("saveroom Play.xml", "ERROR: Could not save Play.xml: " + c.refusal +
                                                        "; kept as it is: save it under a new name");
            EXPECT_EQ(play.world->Console("saveroom Copy.xml").front(),
                      ">Function: saveroom called successfully.");
            continue;
        }
        EXPECT_EQ(play.room->GetPuzzleCount(), 4u);
        EXPECT_EQ(play.world->Console("saveroom Play.xml").front(),
                  ">Function: saveroom called successfully.");
        QUORB::RoomData saved;
        ASSERT_TRUE(QUORB::LoadRoomDataFile(saved, play.world->Folder() + "files/rooms/Play.xml"));
        EXPECT_EQ(saved.puzzleNames, four);
    }
}

// A room file the game could not read at all (a NUL after a puzzle name, an empty file, UTF-16),
// loaded as its name is written or in another case, keeps its bytes, and so do the four intact
// puzzles a save under its name would write: "saveroom", "savepuzas" and "savepuz" after
// "setpuzfilename" each refuse with one line that says why and how to save the work, also once
// the room is emptied. The room still loaded saves under a new name, not over another, intact
// room's the game has not read; once the file reads whole again, the room saves over it.
TEST(DamagedPuzzle, ARoomFileThatCouldNotBeReadIsKeptWithItsPuzzles)
{
    auto names = [](const std::string& base)
    {
        std::vector<std::string> puzzles;
        for (int i = 0; i < 4; ++i)
            puzzles.push_back(base + "_Puzzle_" + std::to_string(i) + ".xml");
        return puzzles;
    };
    const std::string whole = RoomXml(names("Mine"));
    std::string nul = whole;
    nul.insert(nul.find("Mine_Puzzle_1.xml") + 17, 1, '\0');
    std::string utf16 = "\xFF\xFE";
    for (const char c : whole)
        utf16 += std::string(1, c) + '\0';
    PuzzleText front;
    front.widgets.push_back(
        DescriptionXml("WidgetDescription", "HardNode", math::Vector3(-6.0f, -9.0f, 20.0f), 1.0f));
    const struct
    {
        const char* what;
        std::string text;
        const char* typed; // the name "loadroom" is given
    } cases[] = {
        {"a NUL after a puzzle name", nul, "Mine.xml"},
        {"an empty file", "", "Mine.xml"},
        {"UTF-16", utf16, "Mine.xml"},
        {"UTF-16 loaded as mine.xml", utf16, "mine.xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        DamagedWorld play(PuzzleXml(PuzzleText())); // "Play.xml" loaded, whole
        ASSERT_TRUE(play.world && play.world->Booted());
        const std::string folder = play.world->Folder();
        std::ofstream(folder + "files/rooms/Mine.xml", std::ios::binary) << c.text;
        std::ofstream(folder + "files/rooms/Intact.xml", std::ios::binary) << RoomXml(names("Intact"));
        for (const std::string& puzzle : names("Mine"))
            std::ofstream(folder + "files/puzzles/" + puzzle, std::ios::binary)
                << PuzzleXml(puzzle == "Mine_Puzzle_0.xml" ? front : PuzzleText());
        for (const std::string& puzzle : names("Intact"))
            std::ofstream(folder + "files/puzzles/" + puzzle, std::ios::binary) << PuzzleXml(front);
        std::map<std::string, std::string> mine = play.RoomFiles();
        for (auto it = mine.begin(); it != mine.end();)
            it = it->first.rfind("Mine", 0) == 0 ? std::next(it) : mine.erase(it);
        ASSERT_EQ(mine.size(), 5u);
        auto mineNow = [&play, &mine]
        {
            std::map<std::string, std::string> now = play.RoomFiles();
            std::map<std::string, std::string> kept;
            for (const auto& file : mine)
                kept[file.first] = now[file.first];
            return kept;
        };

        EXPECT_EQ(play.world->Console(std::string("loadroom ") + c.typed + " false").front(),
                  std::string(">ERROR: Could not load ") + c.typed + ": the room file is missing or damaged");
        ASSERT_EQ(play.room->GetRoomName(), "Play.xml") << "the room loaded before stays";
        const std::string kept = std::string("its room ") + c.typed +
                                 " could not be read; kept as it is: save it under a new name";
        const std::string puzzles = folder + "files/puzzles/";
        play.ExpectRefused("saveroom Mine.xml", "ERROR: Could not save Mine.xml: Mine_Puzzle_0.xml: " + kept);
        play.ExpectRefused("saveroom Mine", "ERROR: Could not save Mine.xml: Mine_Puzzle_0.xml: " + kept);
        play.ExpectRefused("savepuzas Mine_Puzzle_2.xml",
                           "ERROR: Could not save " + puzzles + "Mine_Puzzle_2.xml: " + kept);
        play.world->Console("setpuzfilename Mine_Puzzle_1.xml");
        play.ExpectRefused("savepuz", "ERROR: Could not save " + puzzles + "Mine_Puzzle_1.xml: " + kept);

        // Elsewhere the room is saved under a new name; an intact room of the player's that the
        // game has not read is kept too.
        EXPECT_EQ(play.world->Console("saveroom Other.xml").front(),
                  ">Function: saveroom called successfully.");
        QUORB::RoomData saved;
        ASSERT_TRUE(QUORB::LoadRoomDataFile(saved, folder + "files/rooms/Other.xml"));
        EXPECT_EQ(saved.puzzleNames, names("Other"));
        play.ExpectRefused(
            "saveroom Intact.xml",
            "ERROR: Could not save Intact.xml: Intact_Puzzle_0.xml: the game has not read it whole in "
            "this run; kept as it is: save it under a new name");
        play.world->Console("clearroom");
        play.ExpectRefused(
            "saveroom Mine.xml",
            "ERROR: Could not save Mine.xml: Mine.xml: it could not be read; kept as it is: save it "
            "under a new name");
        EXPECT_EQ(mineNow(), mine);

        // Mended, the file reads whole, and the room is the one its files hold.
        std::ofstream(folder + "files/rooms/Mine.xml", std::ios::binary) << whole;
        play.world->Console(std::string("loadroom ") + c.typed + " false");
        ASSERT_EQ(play.room->GetPuzzleCount(), 4u);
        EXPECT_EQ(play.world->Console("saveroom Mine.xml").front(),
                  ">Function: saveroom called successfully.");
    }
}
