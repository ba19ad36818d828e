// Creating with the mouse: a click on the focused face places the chosen widget or star object
// against the budget, and the create operations place their objects as the face asks.
#include "LogCapture.h"
#include "ManipulatorFixture.h"
#include "PuzzleFixtures.h"
#include "TestSupport.h"

#include "common/ConsoleInterface.h"
#include "common/InputEvent.h"
#include "common/math/MathUtil.h"
#include "engine/gfx/gui/CGuiManager.h"
#include "engine/phy/CollisionFunctorData.h"
#include "engine/phy/PhysicsComp.h"
#include "game/nodes/ConnectionComp.h"
#include "game/nodes/GobIDComp.h"
#include "game/nodes/NodeDataComp.h"
#include "game/widgets/IWidgetData.h"
#include "game/widgets/WidgetDataComp.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

using manipulatortest::Editor;
using manipulatortest::PositionOf;

namespace
{
// Compares each axis on its own against the tolerance, so a point passes when it sits inside a
// small box around the expected one; `what` names the point in any failure message.
void ExpectNear(const math::Vector3& actual, const math::Vector3& expected, float tolerance, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}
} // namespace

// A press starts creating and the release ends it; the platform rises from the press point along
// +y, costs one unit and is left selected.
TEST(ManipulatorCreate, AClickOnTheFrontFacePlacesAPlatformStandingUpFromThePressPoint)
{
    Editor editor;
    ASSERT_TRUE(editor.ready);
    // A budget of 5, so the one unit the platform costs shows up as 4 at the end of the test.
    editor.puzzle().SetBudgetLeft(5);
    editor.Choose("Platform");
    // The console is cleared just before the press, so the loop below sees only the lines this
    // press wrote.
    common::ConsoleInterface::Instance().ClearOutput();
    editor.world->PressAt(Editor::Front(1.0f, 0.0f));
    EXPECT_EQ(editor.state(), QUORB::ManipulatorLogic::STATE_Creating);
    for (const std::string& line : common::ConsoleInterface::Instance().GetOutputLines())
        EXPECT_EQ(line.find("Error"), std::string::npos) << line;
    // Releasing the button ends the creation and puts the manipulator back to idle.
    editor.world->LeftUp();
    EXPECT_EQ(editor.state(), QUORB::ManipulatorLogic::STATE_Idle);

    const math::Vector3 p = editor.manipulator().GetPressFacePoint();
    // The press point lies on the plane z = 20, the plane of the front face in this room.
    EXPECT_NEAR(p.z, 20.0f, 1e-3f);
    ASSERT_EQ(editor.Widgets().size(), 1u);
    Gob* platform = editor.Widgets()[0];
    EXPECT_EQ(platform->GetArchetypeName(), "Platform");
    // The expected default length is √6 ≈ 2.449. With node A at p, node B sits at p + (0, 2.449,
    // 0) and the centre halfway between them at p + (0, 1.2247, 0).
    const float length = std::sqrt(6.0f);
    ExpectNear(PositionOf(platform), p + math::Vector3(0.0f, 0.5f * length, 0.0f), 1e-4f, "centre");
    // The model's x scale carries the segment length, so it must equal the distance between the
    // two nodes.
    EXPECT_NEAR(GetPOVComp(platform)->GetScale().x, length, 1e-5f);
    const QUORB::ConnectionComp* connection = QUORB::ConnectionComp::Of(platform);
    // Of can return null, so the test stops here rather than dereference it below.
    ASSERT_NE(connection, nullptr);
    ExpectNear(PositionOf(connection->GetNodeA()), p, 1e-4f, "node A");
    ExpectNear(PositionOf(connection->GetNodeB()), p + math::Vector3(0.0f, length, 0.0f), 1e-4f, "node B");
    EXPECT_EQ(editor.puzzle().GetBudgetLeft(), 4);
    // The newly created platform becomes the selection.
    EXPECT_EQ(editor.manipulator().GetSelectedGob(), platform);
}

// The create operations place a widget's nodes along the focused face's long axis: local x on
// the front and back faces, local z on the sides; a bar takes the face's kind whatever its key.
TEST(ManipulatorCreate, WidgetsLieAlongTheFocusedFacesAxisAndBarsFollowTheFace)
{
    Editor editor;
    ASSERT_TRUE(editor.ready);
    QUORB::CRoom& room = *editor.game().GetRoom();
    QUORB::WidgetManipulator& manipulator = editor.manipulator();

    // Face 1 is a side face, where the nodes lie along local z rather than local x.
    room.FocusFace(1);
    math::Vector3 normal;
    ASSERT_TRUE(editor.game().GetFocusedFaceNormal(normal));
    // The expected long axis on this face is world +z. The orientation below turns the face's
    // inward direction onto it.
    const math::Vector3 along(0.0f, 0.0f, 1.0f);
    math::Quaternion orientation;
    orientation.SetFromDirections(-normal, along);
    const math::Vector3 at(19.5f, 1.0f, 2.0f);
    // Live gives the object for the handle CreateWidgetAtPos returns, or null when no object lives
    // behind it.
    Gob* platform = QUORB::WidgetManipulator::Live(
        manipulator.CreateWidgetAtPos("Platform", at, orientation, math::Vector3(1.0f, 1.0f, 6.0f)));
    ASSERT_NE(platform, nullptr);
    const QUORB::ConnectionComp* connection = QUORB::ConnectionComp::Of(platform);
    // A z scale of 6 puts the nodes 3 units to either side of the centre: (19.5, 1, -1) and (19.5,
    // 1, 5).
    ExpectNear(PositionOf(connection->GetNodeA()), at - along * 3.0f, 1e-4f, "node A");
    ExpectNear(PositionOf(connection->GetNodeB()), at + along * 3.0f, 1e-4f, "node B");
    // Node A records the platform's ID as its connection, which links the node back to its widget.
    EXPECT_EQ(QUORB::NodeDataComp::Of(connection->GetNodeA())->GetConnectionID(), platform->GetID());

    // The identity orientation and the origin position leave only the focused face to decide what
    // is made.
    math::Quaternion unturned;
    unturned.SetIdentity();
    // Faces 0 and 2 always make "Bar" and faces 1 and 3 always make "BarAlt", whatever key is
    // asked for.
    const struct
    {
        unsigned face;
        const char* key;
        const char* made;
    } bars[] = {{0, "Bar", "Bar"},
                {0, "BarAlt", "Bar"},
                {2, "BarAlt", "Bar"},
                {1, "Bar", "BarAlt"},
                {3, "Bar", "BarAlt"}};
    for (const auto& bar : bars)
    {
        SCOPED_TRACE(std::string(bar.key) + " on face " + std::to_string(bar.face));
        room.FocusFace(bar.face);
        Gob* made = QUORB::WidgetManipulator::Live(manipulator.CreateWidgetAtPos(
            bar.key, math::Vector3(0.0f, 0.0f, 0.0f), unturned, math::Vector3(3.0f, 1.0f, 3.0f)));
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->GetArchetypeName(), bar.made);
    }
}

// A type whose create operation makes nothing: the error line once for the press, no object,
// and the budget as it was.
TEST(ManipulatorCreate, ATypeThatMakesNothingReportsItAndCostsNothing)
{
    Editor editor;
    ASSERT_TRUE(editor.ready);
    editor.puzzle().SetBudgetLeft(3);
    // The object count is taken before any press, so that a leftover part of a failed creation
    // would show up as well.
    const std::size_t objects = GobManager::Instance().GetCount();
    for (const char* type : {"Cloth", "Rope", "Teapot"})
    {
        SCOPED_TRACE(type);
        editor.Choose(type);
        // The cursor is placed before the console is cleared, so the count below covers only the
        // press.
        editor.world->PointAt(Editor::Front(0.0f, 0.0f));
        common::ConsoleInterface::Instance().ClearOutput();
        editor.world->LeftDown();
        // The button stays down for five frames. A count of exactly one error line shows that
        // creation is tried once per press, not once per frame.
        editor.world->Frames(5); // held: one try a press
        const auto& lines = common::ConsoleInterface::Instance().GetOutputLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), ">Error: Bad widget creation type"), 1);
        editor.world->LeftUp();
        EXPECT_EQ(editor.state(), QUORB::ManipulatorLogic::STATE_Idle);
        // A failed creation charges nothing: the budget stays at 3.
        EXPECT_EQ(editor.puzzle().GetBudgetLeft(), 3);
        EXPECT_TRUE(editor.Widgets().empty());
        EXPECT_EQ(GobManager::Instance().GetCount(), objects);
    }
}

// In create-puzzle mode placing costs nothing; a star object comes with its charge field.
TEST(ManipulatorCreate, CreatePuzzleModePlacesForFreeAndStarsBringTheirField)
{
    Editor editor;
    ASSERT_TRUE(editor.ready);
    editor.puzzle().SetBudgetLeft(1);
    // togglecm turns on create-puzzle mode, where placing is free. The budget of 1 is still 1
    // after two placements.
    editor.world->Console("togglecm");
    editor.Choose("Platform");
    editor.ClickAt(Editor::Front(-3.0f, 0.0f));
    editor.Choose("QUORBBall");
    editor.ClickAt(Editor::Front(3.0f, 0.0f));
    // The platform is counted among the widgets and the ball among the star objects.
    EXPECT_EQ(editor.Widgets().size(), 1u);
    ASSERT_EQ(editor.Quorbs().size(), 1u);
    EXPECT_EQ(editor.puzzle().GetBudgetLeft(), 1);
    Gob* star = editor.Quorbs()[0];
    const QUORB::GobIDComp* link = QUORB::GobIDComp::Of(star);
    ASSERT_NE(link, nullptr);
    Gob* field = link->GetLinkedGob();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetArchetypeName(), "QUORBChargeField");
    // The link runs both ways: the star names its field, and the field's linked ID is the star's
    // own ID.
    EXPECT_EQ(QUORB::GobIDComp::Of(field)->GetLinkedID(), star->GetID());
    ExpectNear(PositionOf(star), editor.manipulator().GetPressFacePoint(), 1e-4f, "at the press point");
    const dorvo::phy::PhysicsComp* physics = dorvo::phy::GetPhysicsComp(star);
    ASSERT_NE(physics, nullptr);
    // Both flags must be set, so the star stays put while editing and keeps that state for the
    // start of play.
    EXPECT_TRUE(physics->immovable && physics->savedImmovable) << "immovable until play";
}

namespace
{
// Builds a room whose first puzzle holds one Target objective at Front(0, 6) and `stars` balls 3
// units apart from x = -6; with 2 stars they sit at x = -6 and -3.
gametest::GameTestSetup TargetRoom(int stars)
{
    puzzletest::PuzzleText front;
    front.objectives.push_back(puzzletest::DescriptionXml(
        "ObjectiveDescription", "TargetObjective", Editor::Front(0.0f, 6.0f), 1.0f, puzzletest::TargetXml()));
    for (int i = 0; i < stars; ++i)
        front.quorbs.push_back(puzzletest::DescriptionXml("QuorbDescription", "QUORBBall",
                                                          Editor::Front(-6.0f + 3.0f * i, 6.0f), 1.0f));
    gametest::GameTestSetup setup = manipulatortest::RoomSetup();
    setup.files["files/puzzles/Front.xml"] = puzzletest::PuzzleXml(front);
    // The room lists four puzzle files, with the generated Front.xml first.
    setup.files["files/rooms/Target.xml"] = puzzletest::RoomXml(
        {"Front.xml", "EmptyRoom_Puzzle_1.xml", "EmptyRoom_Puzzle_2.xml", "EmptyRoom_Puzzle_3.xml"});
    return setup;
}

// Collects, in the order they arrived, the strings of every MSG_SendTextMessage the named menu
// received. Messages of any other kind are skipped.
std::vector<std::string> TextsTo(const gametest::GameTestWorld& world, const char* menu)
{
    std::vector<std::string> texts;
    for (const QUORB::PlaceholderMenu::Received& received : world.Menu(menu)->GetReceived())
        if (received.name == MSG_SendTextMessage)
            texts.push_back(received.data.GetString());
    return texts;
}
} // namespace

// With a Target objective the editor refuses a second star object (the two messages, the type
// cleared, the error sound, nothing charged); without one a second is placed. A puzzle file with
// two star objects and a Target loads both without a word.
TEST(ManipulatorCreate, ATargetObjectiveAllowsOneStarObjectInTheEditorButFilesLoadAsWritten)
{
    {
        Editor editor(TargetRoom(1), 0, "Target.xml");
        ASSERT_TRUE(editor.ready);
        ASSERT_EQ(editor.Quorbs().size(), 1u);
        // The loaded puzzle must carry the Target bit, or the refusal below would have no cause.
        ASSERT_NE(editor.puzzle().GetObjectiveMask() & QUORB::CPuzzle::OT_Target, 0u);
        editor.puzzle().SetBudgetLeft(2);
        // The messages and sounds are cleared so the checks cover only the refused click.
        editor.world->Menu("MessageWindowMenu")->ClearReceived();
        editor.world->ClearSounds();
        editor.Choose("QUORBBall");
        editor.ClickAt(Editor::Front(3.0f, 0.0f));
        EXPECT_EQ(editor.Quorbs().size(), 1u);
        // OfArchetype counts every QUORBBall, so this also shows no star was made outside the
        // puzzle's list.
        EXPECT_EQ(Editor::OfArchetype("QUORBBall").size(), 1u);
        EXPECT_EQ(TextsTo(*editor.world, "MessageWindowMenu"),
                  (std::vector<std::string>{"There is a Target Objective in play",
                                            "You can only place at most 1 QUORB."}));
        // After the refusal the chosen type is cleared, so a further click does not try again.
        EXPECT_TRUE(editor.manipulator().GetCurrentWidgetType().empty());
        EXPECT_EQ(std::count_if(editor.world->Sounds().begin(), editor.world->Sounds().end(),
                                [](const plat::soundtest::Record& record) {
                                    return record.action == "start" &&
                                           record.path == "QUORBSound/Editor/EditorError";
                                }),
                  1);
        EXPECT_EQ(editor.puzzle().GetBudgetLeft(), 2);
    }
    {
        // The default room has no Target objective, so both stars are placed.
        Editor editor;
        ASSERT_TRUE(editor.ready);
        editor.Choose("QUORBBall");
        editor.ClickAt(Editor::Front(-3.0f, 0.0f));
        editor.Choose("QUORBBall");
        editor.ClickAt(Editor::Front(3.0f, 0.0f));
        EXPECT_EQ(editor.Quorbs().size(), 2u) << "no Target: any number";
    }
    {
        // Two stars in a file with a Target load silently; the limit guards only placement in the
        // editor.
        Editor editor(TargetRoom(2), 0, "Target.xml");
        ASSERT_TRUE(editor.ready);
        EXPECT_EQ(editor.Quorbs().size(), 2u);
        EXPECT_TRUE(TextsTo(*editor.world, "MessageWindowMenu").empty());
        for (Gob* star : editor.Quorbs())
            EXPECT_NE(QUORB::GobIDComp::Of(star)->GetLinkedGob(), nullptr) << "with its charge field";
    }
}

// A star object's own density picks its sound against a platform, bar, accelerator or magnet:
// 0.5 the wood, 1.2 the metal, anything else none; other objects never sound.
TEST(ManipulatorCreate, AStarObjectsDensityPicksItsCollisionSound)
{
    // Under real physics: a star dropped onto a platform lying on the floor.
    for (float density : {0.5f, 1.0f})
    {
        SCOPED_TRACE(density);
        puzzletest::PuzzleText front;
        // The star starts at Front(0, -7) and the platform lies below it at Front(0, -9.4),
        // stretched 3 units along x.
        front.quorbs.push_back(
            puzzletest::DescriptionXml("QuorbDescription", "QUORBBall", Editor::Front(0.0f, -7.0f), 1.0f));
        front.widgets.push_back(puzzletest::DescriptionXml(
            "WidgetDescription", "Platform", Editor::Front(0.0f, -9.4f), math::Vector3(3.0f, 1.0f, 1.0f)));
        gametest::GameTestSetup setup = manipulatortest::RoomSetup();
        setup.files["files/puzzles/Front.xml"] = puzzletest::PuzzleXml(front);
        setup.files["files/rooms/Drop.xml"] = puzzletest::RoomXml(
            {"Front.xml", "EmptyRoom_Puzzle_1.xml", "EmptyRoom_Puzzle_2.xml", "EmptyRoom_Puzzle_3.xml"});
        Editor editor(setup, 0, "Drop.xml");
        ASSERT_TRUE(editor.ready);
        // The water level is moved to -20 so the star falls onto the platform instead of floating.
        editor.game().SetWaterLevel(-20.0f); // the star would float in the room's water
        ASSERT_EQ(editor.Quorbs().size(), 1u);
        Gob* star = editor.Quorbs()[0];
        // The density is set before play begins, so the collision during the drop sees it.
        QUORB::WidgetDataComp::Of(star)->GetData()->SetDensity(density);
        editor.world->ClearSounds();
        editor.world->Console("play");
        editor.world->Frames(45);
        const auto& sounds = editor.world->Sounds();
        const auto count = [&sounds](const char* path)
        {
            return std::count_if(sounds.begin(), sounds.end(),
                                 [path](const plat::soundtest::Record& record)
                                 { return record.action == "start" && record.path == path; });
        };
        // Within these 45 frames, 0.5 makes a wood hit and 1.0 makes no sound; neither density
        // makes a metal hit.
        EXPECT_EQ(count("QUORBSound/Collision/WoodHit") > 0, density == 0.5f);
        EXPECT_EQ(count("QUORBSound/Collision/MetalHit"), 0);
    }

    // The callback itself, over the partners and densities.
    Editor editor;
    ASSERT_TRUE(editor.ready);
    Gob* star = editor.Place("QUORBBall", Editor::Front(0.0f, 4.0f), math::Vector3(1.0f, 1.0f, 1.0f));
    ASSERT_NE(star, nullptr);
    const struct
    {
        const char* partner;
        bool sounds;
    } partners[] = {{"Platform", true},    {"Bar", true},       {"BarAlt", true},
                    {"Accelerator", true}, {"Magnet", true},    {"SoftNode", false},
                    {"HardNode", false},   {"QUORBBox", false}, {"GravitySwitch", false}};
    const struct
    {
        float density;
        const char* sound;
    } densities[] = {
        {0.5f, "QUORBSound/Collision/WoodHit"}, {1.2f, "QUORBSound/Collision/MetalHit"}, {1.0f, nullptr}};
    for (const auto& partner : partners)
    {
        // A new partner is made for each row of the table, below the star at Front(0, -4).
        Gob* other = GobManager::Instance().CreateGobAtPos(partner.partner, Editor::Front(0.0f, -4.0f), true);
        ASSERT_NE(other, nullptr) << partner.partner;
        for (const auto& d : densities)
        {
            SCOPED_TRACE(std::string(partner.partner) + " " + std::to_string(d.density));
            QUORB::WidgetDataComp::Of(star)->GetData()->SetDensity(d.density);
            editor.world->ClearSounds();
            dorvo::phy::CollisionFunctorData data;
            // The star is given as side B and its ID is passed in, so the callback has to find the
            // star in either slot.
            data.gobIdA = other->GetID(); // the star as either side of the pair
            data.gobIdB = star->GetID();
            // The return value depends only on the partner's kind. It is true for a sounding
            // partner even when the density picks no sound, as 1.0 does.
            EXPECT_EQ(QUORB::WidgetManipulator::PlayCollisionSound(data, star->GetID()), partner.sounds);
            // One sound record is expected only when the partner sounds and the density maps to a
            // sound. Otherwise the sound list must be empty.
            const bool expected = partner.sounds && d.sound != nullptr;
            ASSERT_EQ(editor.world->Sounds().size(), expected ? 1u : 0u);
            if (expected)
            {
                EXPECT_EQ(editor.world->Sounds()[0].path, d.sound);
            }
        }
        // The partner is removed so the next row starts with only the star present.
        GobManager::Instance().KillGob(other);
    }
}

// Without a focused puzzle or without the cursor a press, a drag and a hover do nothing; an
// object whose template lacks a part the creation needs is made without that step, named on
// standard error, and the editor goes on.
TEST(ManipulatorCreate, MissingPuzzleCursorOrComponentsLeaveTheEditorWorking)
{
    {
        Editor editor;
        ASSERT_TRUE(editor.ready);
        Gob* platform = editor.Place("Platform", Editor::Front(0.0f, 3.0f));
        ASSERT_NE(platform, nullptr);
        editor.Choose("Platform");
        // A focused face of -1 leaves no focused puzzle, so the press, drag and hover that follow
        // must all be ignored.
        editor.game().SetFocusedFace(-1);
        // The cursor is over the platform, so a working hover would pick it; a null hover shows it
        // did not.
        editor.world->PointAt(PositionOf(platform));
        editor.ClickAt(Editor::Front(3.0f, 0.0f));
        EXPECT_EQ(editor.state(), QUORB::ManipulatorLogic::STATE_Idle);
        EXPECT_EQ(editor.manipulator().GetSelectedGob(), nullptr);
        EXPECT_EQ(editor.manipulator().GetHoverGob(), nullptr);
        EXPECT_EQ(Editor::OfArchetype("Platform").size(), 1u);

        // The face is focused again and two frames run, so that only the missing cursor can
        // explain the next press being ignored.
        editor.game().GetRoom()->FocusFace(0);
        editor.world->Frames(2);
        // The removal is only queued; the frame that follows carries it out, and then the cursor
        // is null.
        editor.game().GetGuiManager().QueueRemoval("Cursor");
        editor.world->Frame();
        ASSERT_EQ(editor.game().GetCursor(), nullptr);
        editor.world->LeftDown();
        editor.world->Frames(3);
        editor.world->LeftUp();
        EXPECT_EQ(editor.state(), QUORB::ManipulatorLogic::STATE_Idle);
        EXPECT_EQ(Editor::OfArchetype("Platform").size(), 1u);
    }
    {
        // Widgets without their connection and link components.
        gametest::GameTestSetup setup = manipulatortest::RoomSetup();
        // Starts from the widget template in the repository and strips out the two component
        // entries.
        std::ifstream in(testsupport::RepoPath("data/files/xmlfiles/WidgetTemplate.xml"));
        std::string widgetTemplate((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const char* part :
             {"      <string>ConnectionComp</string>\n", "      <string>GobIDComp</string>\n"})
            widgetTemplate.erase(widgetTemplate.find(part), std::string(part).size());
        // The list's size attribute drops from 7 to 5, matching the two entries removed.
        const std::string size = "<list name=\"Components\" size=\"7\">";
        widgetTemplate.replace(widgetTemplate.find(size), size.size(),
                               "<list name=\"Components\" size=\"5\">");
        setup.files["files/xmlfiles/WidgetTemplate.xml"] = widgetTemplate;
        Editor editor(setup);
        ASSERT_TRUE(editor.ready);
        editor.Choose("Platform");
        testsupport::LogCapture logged;
        // The click still creates the platform and logs one line for each missing component.
        editor.ClickAt(Editor::Front(0.0f, 0.0f));
        const std::string errors = logged.Text();
        EXPECT_NE(errors.find("WidgetManipulator: archetype \"Platform\": the object has no ConnectionComp"),
                  std::string::npos)
            << errors;
        EXPECT_NE(errors.find("WidgetManipulator: archetype \"Platform\": the object has no GobIDComp"),
                  std::string::npos)
            << errors;
        ASSERT_EQ(editor.Widgets().size(), 1u) << "placed all the same";
        editor.world->Console("clearcwt");
        // With clearcwt run, a right click on the platform deletes it; the empty list shows
        // deletion works without those components.
        editor.RightClickAt(PositionOf(editor.Widgets()[0]));
        EXPECT_TRUE(editor.Widgets().empty());
    }
}

namespace
{
// A committed object template with one archetype taken out of its list, so that archetype makes
// nothing.
std::string TemplateWithout(const std::string& templateFile, const std::string& archetype)
{
    // Reads the template from the repository; a test setup can then use the edited copy in its
    // place.
    std::ifstream in(testsupport::RepoPath("data/files/xmlfiles/" + templateFile));
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string before = text;
    // Removes the archetype's whole pair entry, from the whitespace before it to the end of its
    // line. The archetype is put into the pattern as written.
    text = std::regex_replace(
        text, std::regex("\\s*<pair><string name=\"First\">" + archetype + "</string>[^\\n]*"), "");
    // If nothing changed, the archetype was not listed, and the test would prove nothing.
    EXPECT_NE(text, before) << archetype << " is not listed in " << templateFile;
    std::smatch size;
    const std::regex sizePattern("\"Archetypes\" size=\"(\\d+)\"");
    // Lowers the first Archetypes size by one to match the removed entry, e.g. size="12" becomes
    // size="11". With no size attribute the text is left as it is.
    if (std::regex_search(text, size, sizePattern))
        text = std::regex_replace(text, sizePattern,
                                  "\"Archetypes\" size=\"" + std::to_string(std::stoi(size[1]) - 1) + "\"",
                                  std::regex_constants::format_first_only);
    return text;
}
} // namespace

// A part whose archetype makes nothing (a widget's nodes, a charge field, a magnet's field, a water
// objective's end marker): the object is placed without it, one line on standard error names both
// archetypes, and a right click deletes the object with nothing left behind.
TEST(ManipulatorCreate, APartWhoseArchetypeMakesNothingIsNamedInOneLineAndSkipped)
{
    const struct
    {
        const char* part;
        const char* templateFile;
        const char* type;
        // Magnet uses -0.35 so that the right click lands on a solid part of the object.
        float aim; // along the object's own x axis from its centre to a solid part
    } cases[] = {
        {"SoftNode", "NodeTemplate.xml", "Platform", 0.0f},
        {"ChargeField", "InvisibleWidgetTemplate.xml", "Accelerator", 0.0f},
        {"QUORBChargeField", "InvisibleWidgetTemplate.xml", "QUORBBall", 0.0f},
        {"MagneticField", "NonCollideWidgetTemplate.xml", "Magnet", -0.35f},
        {"WaterEndObjective", "ObjectiveTemplate.xml", "WaterObjective", 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.part);
        gametest::GameTestSetup setup = manipulatortest::RoomSetup();
        setup.files[std::string("files/xmlfiles/") + c.templateFile] =
            TemplateWithout(c.templateFile, c.part);
        Editor editor(setup);
        ASSERT_TRUE(editor.ready);
        // Proves the edited template really took the archetype out before the click.
        ASSERT_EQ(GobManager::Instance().FindController(c.part), nullptr);
        editor.world->Console("togglecm");
        // Counted after boot and the mode switch, so after the deletion the count must come back
        // to exactly this.
        const std::size_t objects = GobManager::Instance().GetCount();

        testsupport::LogCapture logged;
        editor.Choose(c.type);
        editor.ClickAt(Editor::Front(0.0f, 0.0f));
        const std::vector<Gob*> placed = Editor::OfArchetype(c.type);
        const Gob* made = placed.empty() ? nullptr : placed[0];
        // 0 stands for nothing placed. The assertion waits until after the cleanup, so the log
        // capture spans the whole creation and deletion.
        const std::uint32_t madeID = made != nullptr ? made->GetID() : 0;
        const math::Vector3 at =
            made != nullptr ? PositionOf(placed[0]) + GetPOVComp(made)->GetOrientation().GetXAxis() * c.aim
                            : math::Vector3();
        editor.world->Console("clearcwt");
        if (made != nullptr)
            editor.RightClickAt(at);
        // Two frames run so the deletion is carried out before the checks.
        editor.world->Frames(2);
        const std::string errors = logged.Text();

        ASSERT_NE(madeID, 0u) << "placed all the same";
        // Exactly one newline: one line for the skipped part, naming both archetypes.
        EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
        EXPECT_NE(errors.find("\"" + std::string(c.part) + "\""), std::string::npos) << errors;
        EXPECT_NE(errors.find("\"" + std::string(c.type) + "\""), std::string::npos) << errors;
        EXPECT_EQ(QUORB::WidgetManipulator::Live(madeID), nullptr) << "deleted by the right click";
        // The object and every part it did get are gone, so the count matches the one taken before
        // the click.
        EXPECT_EQ(GobManager::Instance().GetCount(), objects) << "nothing left behind";
        EXPECT_EQ(editor.state(), QUORB::ManipulatorLogic::STATE_Idle);
    }
}

// Without a room (the game between its start and its first frame, given its cursor early), in
// editor mode with a type chosen, a press, a drag and a hover do nothing and make nothing.
TEST(ManipulatorCreate, WithoutARoomPressesMovesAndHoversDoNothing)
{
    gametest::GameTestWorld world(manipulatortest::RoomSetup());
    ASSERT_TRUE(world.Booted());
    QUORB::CQUORB& game = world.Game();
    // The cursor is made early, so the missing room is the only thing stopping the input.
    game.CreateCursor();
    ASSERT_NE(game.GetCursor(), nullptr);
    ASSERT_EQ(game.GetRoom(), nullptr);
    world.Console("toggleeditor");
    world.Console("setcwt Platform");
    ASSERT_TRUE(game.IsEditorMode());
    QUORB::WidgetManipulator& manipulator = *game.GetWidgetManipulator();
    ASSERT_EQ(manipulator.GetCurrentWidgetType(), "Platform");
    const std::size_t objects = GobManager::Instance().GetCount();
    // Builds raw input events and hands them straight to OnInput, bypassing the world's frame
    // loop.
    auto send = [&manipulator](std::uint32_t code, std::int32_t value)
    {
        dorvo::input::InputEvent event;
        event.code = code;
        event.value = value;
        manipulator.OnInput(event, 0.0f);
    };

    testsupport::LogCapture logged;
    // A value of 1 presses button 0 and a value of 0 below releases it; button 1 is tested the
    // same way.
    send(dorvo::input::MOUSE_BUTTON_0, 1);
    EXPECT_FALSE(manipulator.IsLeftDown()) << "the press is not taken";
    send(dorvo::input::MOUSE_X, 40);
    send(dorvo::input::MOUSE_Y, -30);
    // Hover is updated by hand after the moves, since no frame runs to do it.
    manipulator.UpdateHover();
    send(dorvo::input::MOUSE_BUTTON_0, 0);
    send(dorvo::input::MOUSE_BUTTON_1, 1);
    EXPECT_FALSE(manipulator.IsRightDown());
    send(dorvo::input::MOUSE_BUTTON_1, 0);
    const std::string errors = logged.Text();
    // Nothing is logged at all: without a room the input is dropped silently.
    EXPECT_EQ(errors, "");
    EXPECT_EQ(manipulator.GetSelectedGob(), nullptr);
    EXPECT_EQ(manipulator.GetHoverGob(), nullptr);
    EXPECT_EQ(manipulator.GetPressNode(), nullptr);
    EXPECT_FALSE(manipulator.IsCreating());
    EXPECT_EQ(manipulator.GetDragVector().LengthSquared(), 0.0f);
    EXPECT_EQ(GobManager::Instance().GetCount(), objects);
}

// A puzzle holds no more objects than its file may describe, whichever way the editor makes
// them: with CPuzzle::kMaxObjects - 1 in it a platform stretched out to three segments stays one,
// with the message once and one unit charged, and with kMaxObjects in it a click is refused the
// same way, nothing charged. Should a puzzle hold more all the same, it is not written at all:
// a file that left some out would lose them at the next load.
TEST(ManipulatorCreate, NoRoadOfTheEditorPlacesMoreObjectsThanAPuzzleFileHolds)
{
    Editor editor;
    ASSERT_TRUE(editor.ready);
    QUORB::CPuzzle& puzzle = editor.puzzle();
    // Fills the puzzle with hard nodes until one object short of kMaxObjects. They sit on a grid
    // of 40 per row, 0.5 apart; node 41 lands at (-9.5, -8.5, 20).
    while (puzzle.LiveObjectCount() < QUORB::CPuzzle::kMaxObjects - 1)
    {
        const float i = static_cast<float>(puzzle.LiveObjectCount());
        Gob* node =
            puzzletest::MakeAt("HardNode", math::Vector3(-10.0f + 0.5f * std::fmod(i, 40.0f),
                                                         -9.0f + 0.5f * std::floor(i / 40.0f), 20.0f));
        ASSERT_NE(node, nullptr);
        // AddWidget registers each node with the puzzle, so LiveObjectCount counts it.
        puzzle.AddWidget(node->GetID());
    }
    puzzle.SetBudgetLeft(5);
    editor.world->Menu("MessageWindowMenu")->ClearReceived();
    editor.Choose("Platform");
    // The press at x = -6 and the drag through -1 to 4 make a 10-unit stretch, which with room
    // would become more than one segment.
    editor.world->PressAt(Editor::Front(-6.0f, 6.0f));
    ASSERT_EQ(editor.state(), QUORB::ManipulatorLogic::STATE_Creating);
    editor.world->PointAt(Editor::Front(-1.0f, 6.0f));
    editor.world->PointAt(Editor::Front(4.0f, 6.0f));
    EXPECT_TRUE(editor.manipulator().GetSelectionList().empty()) << "no second segment";
    editor.world->LeftUp();
    // The one segment brings the count to exactly kMaxObjects, 1000 according to the message text.
    EXPECT_EQ(puzzle.LiveObjectCount(), QUORB::CPuzzle::kMaxObjects)
        << "the 1,000th is the chain's one segment";
    EXPECT_EQ(puzzle.GetBudgetLeft(), 4);
    const float length = (PositionOf(QUORB::ConnectionComp::Of(editor.Widgets().back())->GetNodeB()) -
                          PositionOf(QUORB::ConnectionComp::Of(editor.Widgets().back())->GetNodeA()))
                             .Length();
    // The single segment spans the whole drag: 4 - (-6) = 10.
    EXPECT_NEAR(length, 10.0f, 0.1f) << "the one segment spans the stretch";
    EXPECT_EQ(TextsTo(*editor.world, "MessageWindowMenu"),
              std::vector<std::string>{"A puzzle holds at most 1000 objects."});

    editor.world->Menu("MessageWindowMenu")->ClearReceived();
    // Already at the limit, a click with a new type is refused with the same message and charges
    // nothing.
    editor.Choose("QUORBBall");
    editor.ClickAt(Editor::Front(-3.0f, 8.0f));
    EXPECT_EQ(puzzle.LiveObjectCount(), QUORB::CPuzzle::kMaxObjects);
    EXPECT_EQ(TextsTo(*editor.world, "MessageWindowMenu"),
              std::vector<std::string>{"A puzzle holds at most 1000 objects."});
    EXPECT_EQ(puzzle.GetBudgetLeft(), 4);

    TiXmlElement root("File");
    // A puzzle holding exactly the maximum still writes, and gives no reason against writing.
    EXPECT_TRUE(puzzle.Write(&root));
    EXPECT_EQ(puzzle.WhyNotWritable(), "");
    // Three more nodes added directly, past the editor's checks, bring the count to 1003.
    for (int i = 0; i < 3; ++i)
        puzzle.AddWidget(puzzletest::MakeAt("HardNode", math::Vector3(8.0f, 8.0f - i, 20.0f))->GetID());
    TiXmlElement over("File");
    testsupport::LogCapture log;
    // Write refuses the whole puzzle and leaves the element untouched; it logs nothing itself,
    // while WhyNotWritable gives the reason.
    EXPECT_FALSE(puzzle.Write(&over));
    EXPECT_EQ(over.FirstChild(), nullptr) << "nothing appended";
    EXPECT_EQ(log.Text(), "") << "the saver says why";
    EXPECT_EQ(puzzle.WhyNotWritable(), "it holds 1003 objects, a puzzle file at most 1000");
}
