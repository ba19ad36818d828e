// The puzzle's bookkeeping and its life between editing and simulating: which objectives may be
// added, the budget, when the frame's update ends the puzzle, what play frees, what reload,
// reset and the room's editing conditions bring back, and the puzzle file read back as written.
#include "GameTestWorld.h"
#include "PuzzleFixtures.h"

#include "LogCapture.h"
#include "engine/phy/DynamicsEngine.h"
#include "engine/phy/PhysicsComp.h"
#include "game/app/CQUORB.h"
#include "game/camera/CCamera.h"
#include "game/files/GameDataFiles.h"
#include "game/objectives/CTimeLimit.h"
#include "game/room/CPuzzle.h"
#include "game/room/CRoom.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using gametest::GameTestSetup;
using gametest::GameTestWorld;
using QUORB::CPuzzle;
using QUORB::IObjective;
using namespace puzzletest;

namespace
{
// Tests set paused and gravity on this engine object directly, so those settings belong to the
// engine and not to any one CPuzzle; the run lambda below always puts paused back to true when it
// finishes.
dorvo::phy::DynamicsEngine& Dynamics()
{
    return dorvo::phy::DynamicsEngine::Instance();
}

// The gob is looked up by ID at every call, so after a reset or reload it gives the component of
// whatever gob the manager holds for that ID at that moment.
dorvo::phy::PhysicsComp* Physics(std::uint32_t id)
{
    return dorvo::phy::GetPhysicsComp(GobManager::Instance().GetGob(id));
}

// A world in the committed empty room with a room "Test.xml" whose front puzzle is given.
GameTestSetup WithFrontPuzzle(const PuzzleText& front)
{
    GameTestSetup setup;
    setup.copyRooms = true;
    setup.files["files/puzzles/Front.xml"] = PuzzleXml(front);
    // Front.xml is first in the room's list, and the reset test reads puzzle 0 and finds this
    // file's budget of 4 there; the other three entries name the empty room's own puzzles.
    setup.files["files/rooms/Test.xml"] =
        RoomXml({"Front.xml", "EmptyRoom_Puzzle_1.xml", "EmptyRoom_Puzzle_2.xml", "EmptyRoom_Puzzle_3.xml"});
    return setup;
}

QUORB::CTimeLimit* NewTimeLimit(float seconds)
{
    // The interval is set here, before the objective is handed to MakeObjective, so every caller
    // gets a limit that already carries its seconds.
    auto* limit = dynamic_cast<QUORB::CTimeLimit*>(IObjective::Create(CPuzzle::OT_TimeLimit));
    limit->SetTimeInterval(seconds);
    return limit;
}
} // namespace

TEST(Puzzle, SingleInstanceObjectivesAreRefusedAndTheMaskFollowsRemovals)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    CPuzzle puzzle;
    const math::Vector3 at(0.0f, 0.0f, 20.0f);
    // Types are single bits from 1 to 32. A second objective is allowed only for the squash (4)
    // and target (32) types; each of the other four may appear once.
    const struct
    {
        std::uint32_t type;
        const char* archetype;
        bool secondAllowed;
    } cases[] = {{1, "LocationObjective", false}, {2, "DestructionObjective", false},
                 {4, "SquashObjective", true},    {8, "TimerObjective", false},
                 {16, "WaterObjective", false},   {32, "TargetObjective", true}};
    // Each type is checked before it is added, so the first objective of every kind must be
    // accepted whatever was added before it.
    for (const auto& c : cases)
    {
        EXPECT_TRUE(puzzle.CanAddObjective(c.type)) << c.type;
        Gob* gob = MakeObjective(c.archetype, IObjective::Create(c.type), at, 1.0f);
        ASSERT_NE(gob, nullptr) << c.archetype;
        puzzle.AddObjective(gob->GetID());
        EXPECT_NE(puzzle.GetObjectiveMask() & c.type, 0u);
        EXPECT_EQ(puzzle.CanAddObjective(c.type), c.secondAllowed) << c.type;
        EXPECT_EQ(puzzle.GetObjectiveGob(c.type), gob);
    }
    // 1+2+4+8+16+32 = 63, so each of the six bits is set once every case has been added.
    EXPECT_EQ(puzzle.GetObjectiveMask(), 63u);

    // Two targets: removing one keeps the bit, removing the last clears it.
    Gob* second = MakeObjective("TargetObjective", IObjective::Create(32), at, 1.0f);
    puzzle.AddObjective(second->GetID());
    EXPECT_FALSE(puzzle.HasAtMostOneObjectiveOfType(32));
    // Removing one of two targets still leaves one, so bit 32 must stay set; the mask is cleared
    // only when the last objective of a type goes.
    puzzle.RemoveObjective(second->GetID());
    EXPECT_NE(puzzle.GetObjectiveMask() & 32u, 0u);
    EXPECT_TRUE(puzzle.HasAtMostOneObjectiveOfType(32));
    // With the second target gone, GetObjectiveGob(32) must give back the first one, and removing
    // it clears the bit.
    puzzle.RemoveObjective(puzzle.GetObjectiveGob(32)->GetID());
    EXPECT_EQ(puzzle.GetObjectiveMask() & 32u, 0u);
    EXPECT_EQ(puzzle.GetObjectiveGob(32), nullptr);
    // Removing the only timer frees its single slot again.
    puzzle.RemoveObjective(puzzle.GetObjectiveGob(8)->GetID());
    EXPECT_TRUE(puzzle.CanAddObjective(8));
    // An ID the puzzle does not hold must change nothing: the count is 6 added + 1 extra target -
    // 3 removed = 4.
    puzzle.RemoveObjective(123456u); // no such entry
    EXPECT_EQ(puzzle.GetObjectives().size(), 4u);
}

TEST(Puzzle, TheBudgetIsFreeInCreateModeRefundsWhatWasPaidAndOverspendingLowersTheScore)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    CPuzzle puzzle;
    // Total and remaining budget both start at 3, so every change below can be read off the
    // remaining count.
    puzzle.SetTotalBudget(3);
    puzzle.SetBudgetLeft(3);

    world.Game().SetCreatePuzzleMode(true);
    // In create-puzzle mode a placement costs 0 and is not counted as a placed widget.
    const int free = puzzle.SpendBudget("Platform");
    EXPECT_EQ(free, 0);
    EXPECT_EQ(puzzle.GetBudgetLeft(), 3);
    // What was placed free refunds nothing, in whichever mode it is deleted.
    world.Game().SetCreatePuzzleMode(false);
    // A refund of 0 changes nothing even outside create mode, so a free object never raises the
    // budget above what was paid.
    puzzle.RefundBudget(free);
    EXPECT_EQ(puzzle.GetBudgetLeft(), 3);
    EXPECT_EQ(puzzle.GetWidgetsPlaced(), 0);

    // Five Bars at 1 each take the remaining budget from 3 to -2; a spend always succeeds, even
    // past zero.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(puzzle.SpendBudget("Bar"), 1) << "spending never fails";
    EXPECT_EQ(puzzle.GetBudgetLeft(), -2);
    EXPECT_EQ(puzzle.GetWidgetsPlaced(), 5);
    // An overdrawn budget of -2 with five widgets placed gives a score of -20.
    EXPECT_EQ(puzzle.ComputeScore(), -20);
    // What was paid comes back in create-puzzle mode too.
    world.Game().SetCreatePuzzleMode(true);
    // Refunding 1 in create mode moves the budget from -2 to -1 and the placed count from 5 to 4,
    // the reverse of one paid spend.
    puzzle.RefundBudget(1);
    EXPECT_EQ(puzzle.GetBudgetLeft(), -1);
    EXPECT_EQ(puzzle.GetWidgetsPlaced(), 4);
}

TEST(Puzzle, UpdateEndsOnFailureOrWhenNothingRequiredIsLeftAndResnapsOnlyWhilePaused)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    const math::Vector3 at(0.0f, 0.0f, 20.0f);
    // A puzzle's end is observed only through the number of open-menu messages sent to ScoreMenu,
    // compared before and after.
    auto opened = [&world]() { return world.MessageCount("ScoreMenu", MSG_OpenMenu); };
    // Physics is unpaused only for these updates and paused again afterwards, so any later direct
    // Update call in a block runs as a paused update.
    auto run = [](CPuzzle& puzzle, int frames)
    {
        Dynamics().paused = false;
        for (int i = 0; i < frames; ++i)
            puzzle.Update(1.0, 1.0f / 30.0f);
        Dynamics().paused = true;
    };

    {
        // No objectives: the puzzle never ends by itself.
        CPuzzle puzzle;
        const std::size_t before = opened();
        run(puzzle, 20);
        // The message count is compared only after one world frame has run, the same way in every
        // block.
        world.Frame();
        EXPECT_EQ(opened(), before);
    }
    {
        // Only a time limit and a water change (nothing required): completed at once.
        CPuzzle puzzle;
        // Neither a time limit nor a water change is required, so nothing required is left and the
        // first update opens the score menu exactly once, without failing.
        puzzle.AddObjective(MakeObjective("TimerObjective", NewTimeLimit(30.0f), at, 1.0f)->GetID());
        puzzle.AddObjective(
            MakeObjective("WaterObjective", IObjective::Create(CPuzzle::OT_WaterControl), at, 1.0f)->GetID());
        const std::size_t before = opened();
        puzzle.Play();
        run(puzzle, 1);
        world.Frame();
        EXPECT_EQ(opened(), before + 1);
        EXPECT_FALSE(puzzle.IsFailed());
    }
    {
        // A failure ends the puzzle before the later entries are updated: the location, which
        // would fail for want of a star object (the room has no focused puzzle), is never asked.
        CPuzzle puzzle;
        // A zero-second limit runs out once any time passes; the Wait below lets 0.1 s go by after
        // Play, so the first update fails it.
        puzzle.AddObjective(MakeObjective("TimerObjective", NewTimeLimit(0.0f), at, 1.0f)->GetID());
        Gob* location =
            MakeObjective("LocationObjective", IObjective::Create(CPuzzle::OT_GetToLocation), at, 4.0f);
        puzzle.AddObjective(location->GetID());
        // The location objective would fail only because no puzzle is focused; this assert makes
        // sure that condition holds, so its Running state below shows it was skipped.
        ASSERT_EQ(world.Game().GetFocusedPuzzle(), nullptr);
        const std::size_t before = opened();
        puzzle.Play();
        world.Wait(0.1);
        run(puzzle, 1);
        world.Frame();
        EXPECT_TRUE(puzzle.IsFailed());
        EXPECT_EQ(opened(), before + 1);
        const IObjective* objective = CPuzzle::GetObjective(location);
        ASSERT_NE(objective, nullptr);
        EXPECT_EQ(objective->GetState(), IObjective::Running)
            << "the entry after the failure was not updated";
    }
    {
        // The re-snap after a rebuild: on the third paused update, never while physics runs.
        CPuzzle puzzle;
        // Reset leaves a rebuild pending, and the re-snap is counted against that.
        puzzle.Reset();
        ASSERT_TRUE(puzzle.IsRebuildPending());
        // Ten updates with physics running must never re-snap, however many pass.
        run(puzzle, 10);
        EXPECT_EQ(puzzle.GetResnapCount(), 0);
        puzzle.Update(1.0, 0.03f);
        puzzle.Update(1.0, 0.03f);
        EXPECT_EQ(puzzle.GetResnapCount(), 0);
        // The third paused update is the one that re-snaps. It clears the pending rebuild, so the
        // three updates after it leave the count at 1.
        puzzle.Update(1.0, 0.03f);
        EXPECT_EQ(puzzle.GetResnapCount(), 1);
        EXPECT_FALSE(puzzle.IsRebuildPending());
        puzzle.Update(1.0, 0.03f);
        puzzle.Update(1.0, 0.03f);
        puzzle.Update(1.0, 0.03f);
        EXPECT_EQ(puzzle.GetResnapCount(), 1);
    }
}

TEST(Puzzle, PlayFreesAllButHardNodesAndLocksThemToTheFacePlane)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    QUORB::CRoom* room = world.Game().GetRoom();
    ASSERT_NE(room, nullptr);
    const struct
    {
        unsigned face;
        std::uint32_t lock;
    } faces[] = {{0, 1}, {1, 2}, {2, 1}, {3, 2}};
    for (const auto& f : faces)
    {
        CPuzzle puzzle;
        Gob* hard = MakeAt("HardNode", math::Vector3(0.0f, 0.0f, 0.0f));
        Gob* platform = MakeAt("Platform", math::Vector3(2.0f, 0.0f, 0.0f));
        Gob* star = MakeAt("QUORBBall", math::Vector3(4.0f, 0.0f, 0.0f));
        puzzle.AddWidget(hard->GetID());
        puzzle.AddWidget(platform->GetID());
        puzzle.AddQuorb(star->GetID());
        // All three gobs start immovable in both the current and the saved flag, so any flag found
        // cleared afterwards was cleared by Play.
        for (Gob* gob : {hard, platform, star})
            dorvo::phy::GetPhysicsComp(gob)->immovable = dorvo::phy::GetPhysicsComp(gob)->savedImmovable =
                true;
        // The face is focused before Play, because the plane each freed body is locked to follows
        // the focused face.
        room->FocusFace(f.face);
        puzzle.Play();
        EXPECT_TRUE(Physics(hard->GetID())->immovable) << "hard nodes stay put";
        EXPECT_FALSE(Physics(platform->GetID())->immovable);
        EXPECT_FALSE(Physics(platform->GetID())->savedImmovable);
        EXPECT_EQ(Physics(platform->GetID())->planeMode, f.lock) << "face " << f.face;
        EXPECT_FALSE(Physics(star->GetID())->immovable);
        EXPECT_EQ(Physics(star->GetID())->planeMode, f.lock) << "face " << f.face;
        // The snapshot taken at play holds both widgets, the hard node included, even though the
        // hard node stays immovable.
        EXPECT_EQ(puzzle.GetPlaySnapshot().m_widgets.size(), 2u);
        EXPECT_EQ(puzzle.GetPlaySnapshot().m_quorbs.size(), 1u);
    }
}

TEST(Puzzle, ReloadResetAndStartRebuildAndTheRoomRestoresTheEditingConditions)
{
    PuzzleText front;
    front.budget = 4;
    // The location objective sits at y -9 with scale 4, and the star object at y 5. Its y position
    // is what shows a fall and a later restore.
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "LocationObjective",
                                              math::Vector3(0.0f, -9.0f, 20.0f), 4.0f, LocationXml()));
    front.quorbs.push_back(
        DescriptionXml("QuorbDescription", "QUORBBall", math::Vector3(0.0f, 5.0f, 20.0f), 1.0f));
    GameTestWorld world(WithFrontPuzzle(front));
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    QUORB::CQUORB& game = world.Game();
    QUORB::CRoom* room = game.GetRoom();
    ASSERT_TRUE(room->Load("Test.xml", false));
    room->FocusFace(0);
    CPuzzle* puzzle = room->GetPuzzle(0);
    ASSERT_EQ(puzzle->GetQuorbIDs().size(), 1u);
    ASSERT_EQ(puzzle->GetObjectives().size(), 1u);
    // Objects read from the file stay immovable until the puzzle is played.
    EXPECT_TRUE(Physics(puzzle->GetQuorbIDs()[0])->immovable) << "immovable until play";

    // The player places two widgets and plays: everything falls.
    const std::uint32_t placed = MakeAt("Platform", math::Vector3(3.0f, 0.0f, 20.0f))->GetID();
    puzzle->AddWidget(placed);
    puzzle->AddWidget(MakeAt("Bar", math::Vector3(-3.0f, 0.0f, 20.0f))->GetID());
    // Two paid spends take the file's budget of 4 down to 2; reset must keep this spent amount.
    puzzle->SpendBudget("Platform");
    puzzle->SpendBudget("Bar");
    // Physics is unpaused so the played objects really fall during the ten frames.
    Dynamics().paused = false;
    room->PlayPuzzle(0);
    world.Frames(10);
    const float fallen = GetPOVComp(GobManager::Instance().GetGob(puzzle->GetQuorbIDs()[0]))->GetPosition().y;
    EXPECT_LT(fallen, 4.9f);

    // Reset: the widgets as they stood at play, immovable, the budget as spent, physics paused,
    // gravity down, the water back and the camera's up turn requested.
    Dynamics().gravity = math::Vector3(3.0f, 0.0f, 0.0f);
    const float waterLevel = game.GetWaterLevel();
    // The water is raised by 3 over 0.05 s; the three frames let it arrive, which the assert below
    // confirms before reset puts it back.
    game.LerpWaterLevel(waterLevel + 3.0f, 0.05f); // as a water objective would
    world.Frames(3);
    ASSERT_NEAR(game.GetWaterLevel(), waterLevel + 3.0f, 1e-4);
    room->ResetPuzzle(0);
    EXPECT_NEAR(game.GetWaterLevel(), waterLevel, 1e-4) << "the water comes back";
    EXPECT_TRUE(Dynamics().paused);
    EXPECT_EQ(Dynamics().gravity.x, 0.0f);
    EXPECT_NEAR(Dynamics().gravity.y, -9.8f, 1e-6);
    // Reset asks the camera to turn up along y over 0.1 s.
    EXPECT_EQ(game.GetGameCamera()->GetTurnTargetUp().y, 1.0f);
    EXPECT_NEAR(game.GetGameCamera()->GetTurnSeconds(), 0.1f, 1e-6);
    ASSERT_EQ(puzzle->GetWidgetIDs().size(), 2u);
    ASSERT_EQ(puzzle->GetQuorbIDs().size(), 1u);
    EXPECT_NEAR(GetPOVComp(GobManager::Instance().GetGob(puzzle->GetQuorbIDs()[0]))->GetPosition().y, 5.0f,
                1e-4);
    EXPECT_TRUE(Physics(puzzle->GetWidgetIDs()[0])->immovable);
    EXPECT_EQ(puzzle->GetBudgetLeft(), 2);
    world.Frame();
    // The widgets are rebuilt from the play snapshot as new gobs, and the gob first placed under
    // this ID is gone one frame later; the list still holds two widgets.
    EXPECT_EQ(GobManager::Instance().GetGob(placed), nullptr) << "the played objects are gone";

    // While paused the room only rebuilds: no up turn is asked for.
    game.GetGameCamera()->InterpolateUp(math::Vector3(1.0f, 0.0f, 0.0f), 7.0f, math::Vector3(), nullptr);
    room->StartPuzzle(0, true);
    EXPECT_EQ(game.GetGameCamera()->GetTurnSeconds(), 7.0f);
    EXPECT_EQ(puzzle->GetWidgetIDs().size(), 2u);

    // Reload: the player's widgets go, the file's objects and the objectives stay, the budget is
    // refilled and the score zeroed.
    puzzle->ComputeScore();
    // The objective's gob ID is kept so the check below can show that a plain reload keeps the
    // same gob and does not rebuild it.
    const std::uint32_t objective = puzzle->GetObjectives()[0].gobID;
    room->ReloadPuzzle(0);
    EXPECT_TRUE(puzzle->GetWidgetIDs().empty());
    EXPECT_EQ(puzzle->GetQuorbIDs().size(), 1u);
    ASSERT_EQ(puzzle->GetObjectives().size(), 1u);
    EXPECT_EQ(puzzle->GetObjectives()[0].gobID, objective);
    // The budget is refilled to the file's total of 4, not left at the 2 that remained after
    // spending.
    EXPECT_EQ(puzzle->GetBudgetLeft(), 4);
    EXPECT_EQ(puzzle->GetWidgetsPlaced(), 0);
    EXPECT_EQ(puzzle->GetScore(), 0);

    // In create-puzzle mode the whole puzzle comes back from its file under the puzzle folder.
    game.SetCreatePuzzleMode(true);
    // The total of 99 would survive only if the reload did not reread the file; the file's 4
    // replaces it.
    puzzle->SetTotalBudget(99);
    puzzle->SetFileName("Front.xml");
    room->ReloadPuzzle(0);
    EXPECT_EQ(puzzle->GetTotalBudget(), 4);
    EXPECT_EQ(puzzle->GetQuorbIDs().size(), 1u);
    ASSERT_EQ(puzzle->GetObjectives().size(), 1u);
    EXPECT_NE(puzzle->GetObjectives()[0].gobID, objective) << "made again from the file";
    // The location objective is the only one read back, and its bit is 1.
    EXPECT_EQ(puzzle->GetObjectiveMask(), 1u);
    world.Frame();
    // ... without a file name of its own, from the file the room read it from ...
    puzzle->SetFileName("");
    puzzle->SetTotalBudget(99);
    room->ReloadPuzzle(0);
    EXPECT_EQ(puzzle->GetTotalBudget(), 4);
    EXPECT_EQ(puzzle->GetQuorbIDs().size(), 1u);
    EXPECT_EQ(puzzle->GetObjectives().size(), 1u);
    world.Frame();
    // ... and a puzzle of neither, never saved, stays empty.
    puzzle->SetLoadedFileName("");
    room->ReloadPuzzle(0);
    EXPECT_TRUE(puzzle->GetQuorbIDs().empty());
    EXPECT_TRUE(puzzle->GetObjectives().empty());
}

TEST(Puzzle, APuzzleFileReadsBackAsWritten)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    world.Game().GetRoom()->FocusFace(0);
    const std::string path = world.Folder() + "RoundTrip.xml";
    {
        CPuzzle puzzle;
        puzzle.SetTotalBudget(6);
        puzzle.SetAvailableWidgets(5);
        puzzle.AddObjective(
            MakeObjective("TimerObjective", NewTimeLimit(12.5f), math::Vector3(1.0f, 2.0f, 20.0f), 1.0f)
                ->GetID());
        puzzle.AddObjective(
            MakeObjective("TargetObjective", IObjective::Create(32), math::Vector3(-2.0f, 1.0f, 20.0f), 3.0f)
                ->GetID());
        puzzle.AddQuorb(MakeAt("QUORBBall", math::Vector3(0.5f, 6.0f, 20.0f))->GetID());
        puzzle.AddWidget(MakeAt("Platform", math::Vector3(0.0f, 1.0f, 20.0f))->GetID());
        puzzle.AddWidget(MakeAt("HardNode", math::Vector3(2.0f, 1.0f, 20.0f))->GetID());
        // The saved puzzle and its gobs are dropped when this scope ends; a frame passes before
        // the file is read back into a new puzzle.
        ASSERT_TRUE(QUORB::SavePuzzleFile(puzzle, path));
    }
    world.Frame();
    CPuzzle read;
    ASSERT_TRUE(QUORB::LoadPuzzleFile(read, path));
    EXPECT_EQ(read.GetTotalBudget(), 6);
    // Loading sets the remaining budget to the total, 6.
    EXPECT_EQ(read.GetBudgetLeft(), 6);
    EXPECT_EQ(read.GetAvailableWidgets(), 5);
    // Bits 8 (timer) and 32 (target) make 40.
    EXPECT_EQ(read.GetObjectiveMask(), 8u | 32u);
    ASSERT_EQ(read.GetObjectives().size(), 2u);
    const auto* limit = dynamic_cast<QUORB::CTimeLimit*>(
        CPuzzle::GetObjective(CPuzzle::GetEntryGob(read.GetObjectives()[0])));
    ASSERT_NE(limit, nullptr);
    EXPECT_EQ(limit->GetTimeInterval(), 12.5f);
    // The target's scale of 3 is restored, read from the scale's x component.
    EXPECT_NEAR(GetPOVComp(CPuzzle::GetEntryGob(read.GetObjectives()[1]))->GetScale().x, 3.0f, 1e-5);
    ASSERT_EQ(read.GetQuorbIDs().size(), 1u);
    ASSERT_EQ(read.GetWidgetIDs().size(), 2u);
    Gob* star = GobManager::Instance().GetGob(read.GetQuorbIDs()[0]);
    EXPECT_EQ(star->GetArchetypeName(), "QUORBBall");
    EXPECT_NEAR(GetPOVComp(star)->GetPosition().y, 6.0f, 1e-5);
    // Widget order is kept as well: the HardNode written second comes back second.
    EXPECT_EQ(GobManager::Instance().GetGob(read.GetWidgetIDs()[1])->GetArchetypeName(), "HardNode");
    for (std::uint32_t id : {read.GetQuorbIDs()[0], read.GetWidgetIDs()[0], read.GetWidgetIDs()[1]})
        EXPECT_TRUE(Physics(id)->immovable) << "immovable until play";
    EXPECT_EQ(read.GetLoadedSnapshot()->m_widgets.size(), 2u);
    EXPECT_EQ(read.GetLoadedSnapshot()->m_quorbs.size(), 1u);
    // A freshly loaded puzzle has its loaded snapshot and a rebuild pending, the same state that
    // Reset leaves.
    EXPECT_TRUE(read.IsRebuildPending());
}

TEST(Puzzle, HostileCountsAndBadDescriptionsReadOnlyWhatIsThere)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    const std::string path = world.Folder() + "Hostile.xml";
    const std::string star =
        DescriptionXml("QuorbDescription", "QUORBBall", math::Vector3(0.0f, 0.0f, 20.0f), 1.0f);
    const std::string nothing =
        DescriptionXml("WidgetDescription", "NoSuchArchetype", math::Vector3(0.0f, 0.0f, 20.0f), 1.0f);
    // The last count claims 2147483647 entries, but only two star descriptions follow. The load
    // still succeeds, builds the two that are there, and logs the claimed number.
    const std::string text = "<File><Puzzle><int>3</int><int>31</int><uint>0</uint>"
                             "<uint>2147483647</uint>" +
                             star + star + "</Puzzle></File>";
    {
        std::ofstream out(path);
        out << text;
    }
    testsupport::LogCapture logged;
    CPuzzle puzzle;
    EXPECT_TRUE(QUORB::LoadPuzzleFile(puzzle, path));
    std::string err = logged.Text();
    EXPECT_EQ(puzzle.GetQuorbIDs().size(), 2u);
    EXPECT_NE(err.find("2147483647"), std::string::npos) << err;

    // A description whose archetype builds nothing is skipped; the rest loads.
    {
        std::ofstream out(path);
        // One star, then a widget count of 2 where the first widget's archetype builds nothing:
        // that one is skipped and named in the log, and the Platform after it still loads.
        out << "<File><Puzzle><int>3</int><int>31</int><uint>0</uint><uint>1</uint>" + star +
                   "<uint>2</uint>" + nothing +
                   DescriptionXml("WidgetDescription", "Platform", math::Vector3(), 1.0f) +
                   "</Puzzle></File>";
    }
    logged.Clear();
    CPuzzle second;
    EXPECT_TRUE(QUORB::LoadPuzzleFile(second, path));
    err = logged.Text();
    EXPECT_EQ(second.GetQuorbIDs().size(), 1u);
    EXPECT_EQ(second.GetWidgetIDs().size(), 1u);
    EXPECT_NE(err.find("NoSuchArchetype"), std::string::npos) << err;

    // Missing, not XML, no record, an empty record: the puzzle stays as it was.
    const struct
    {
        const char* text;
    } bad[] = {{nullptr}, {"not xml <"}, {"<File></File>"}, {"<File><Puzzle/></File>"}};
    for (const auto& b : bad)
    {
        std::filesystem::remove(path);
        if (b.text != nullptr)
        {
            std::ofstream out(path);
            out << b.text;
        }
        CPuzzle untouched;
        // A budget of 8 marks the puzzle's prior state. Each failed load must return false, log
        // something, leave the 8, and leave no rebuild pending.
        untouched.SetTotalBudget(8);
        logged.Clear();
        EXPECT_FALSE(QUORB::LoadPuzzleFile(untouched, path));
        err = logged.Text();
        EXPECT_FALSE(err.empty()) << (b.text ? b.text : "(missing)");
        EXPECT_EQ(untouched.GetTotalBudget(), 8);
        EXPECT_FALSE(untouched.IsRebuildPending());
    }
}

// An element that is neither a count ("uint" or "int") nor an object description, before a
// list's count, is named as unknown and left out, never taken for that count: the count after it
// is read, every object joins its list, and the file counts as read in part (a save over it
// would lose the element).
TEST(Puzzle, AnUnknownElementBeforeACountIsNamedAsUnknown)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(2);
    PuzzleText front;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "LocationObjective",
                                              math::Vector3(0.0f, -9.0f, 20.0f), 4.0f, LocationXml()));
    front.quorbs.push_back(
        DescriptionXml("QuorbDescription", "QUORBBall", math::Vector3(0.0f, -5.0f, 20.0f), 1.0f));
    front.widgets.push_back(
        DescriptionXml("WidgetDescription", "HardNode", math::Vector3(-6.0f, -9.0f, 20.0f), 1.0f));
    // Each case starts from this same text: one objective, one star object and one widget.
    const std::string whole = PuzzleXml(front);
    const struct
    {
        const char* count;   // the count the element stands before
        const char* element; // the element
        const char* tag;
    } cases[] = {
        {"NumObjectives", "<float>3</float>", "float"},
        {"NumQuorbs", "<string name=\"Note\">2</string>", "string"},
        {"NumWidgets", "<Gadget/>", "Gadget"},
    };
    const std::string path = world.Folder() + "Unknown.xml";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.element);
        std::string text = whole;
        const std::string count = std::string("<uint name=\"") + c.count + "\">";
        // The element goes just before the named uint count, so a loader that took it for that
        // count would build the wrong number of objects.
        text.insert(text.find(count), c.element);
        // The temporary stream is flushed and closed at the end of this statement, before the file
        // is read.
        std::ofstream(path) << text;
        testsupport::LogCapture logged;
        CPuzzle puzzle;
        ASSERT_TRUE(QUORB::LoadPuzzleFile(puzzle, path));
        ASSERT_EQ(logged.Lines().size(), 1u) << logged.Text();
        EXPECT_NE(logged.Lines()[0].find(std::string("Unknown.xml:2: <") + c.tag +
                                         "> is neither a list's count nor an object description; it is "
                                         "skipped"),
                  std::string::npos)
            << logged.Text();
        // Each list still holds its single object, which shows the count after the inserted
        // element was the one used.
        EXPECT_EQ(puzzle.GetObjectives().size(), 1u);
        EXPECT_EQ(puzzle.GetQuorbIDs().size(), 1u);
        EXPECT_EQ(puzzle.GetWidgetIDs().size(), 1u);
        EXPECT_EQ(puzzle.GetPartlyReadWhy(), "read in part (1 unknown element left out)");
    }
}

TEST(Puzzle, APuzzleIsEmptyOnlyWithoutObjectivesStarObjectsAndWidgets)
{
    GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    // The first case is the empty baseline. Each of the others adds one object of a single kind,
    // and any one of them is enough to make the puzzle non-empty.
    for (const char* holds : {"nothing", "an objective", "a star object", "a widget"})
    {
        SCOPED_TRACE(holds);
        CPuzzle puzzle;
        const std::string what = holds;
        if (what == "an objective")
        {
            Gob* target = MakeObjective("TargetObjective", IObjective::Create(CPuzzle::OT_Target),
                                        math::Vector3(0.0f, 0.0f, 20.0f), 1.0f);
            ASSERT_NE(target, nullptr);
            puzzle.AddObjective(target->GetID());
        }
        else if (what == "a star object")
            puzzle.AddQuorb(MakeAt("QUORBBall", math::Vector3(0.0f, 0.0f, 20.0f))->GetID());
        else if (what == "a widget")
            puzzle.AddWidget(MakeAt("HardNode", math::Vector3(0.0f, 0.0f, 20.0f))->GetID());
        EXPECT_EQ(puzzle.IsEmpty(), what == "nothing");
    }
}
