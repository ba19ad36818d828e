// Puzzles played to their score headless under the real physics: a room file with four puzzles
// is loaded, the front puzzle is played, the score menu's stand-in reads the score once per
// opening, and the puzzle is reset and reloaded afterwards.
#include "GameTestWorld.h"
#include "PuzzleFixtures.h"

#include "common/ConsoleInterface.h"
#include "common/Singleton.h"
#include "engine/phy/DynamicsEngine.h"
#include "engine/phy/PhysicsComp.h"
#include "game/app/CQUORB.h"
#include "game/app/PlaceholderScoreMenu.h"
#include "game/files/GameDataFiles.h"
#include "game/objectives/CTarget.h"
#include "game/objectives/CTimeLimit.h"
#include "game/room/CPuzzle.h"
#include "game/room/CRoom.h"
#include "game/widgets/IWidgetData.h"
#include "game/widgets/WidgetDataComp.h"
#include "statemachine/Database.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using gametest::GameTestSetup;
using gametest::GameTestWorld;
using QUORB::CPuzzle;
using namespace puzzletest;

namespace
{
const math::Vector3 kStarStart(0.0f, -5.0f, 20.0f);
const math::Vector3 kLocation(0.0f, -9.0f, 20.0f); // the star comes to rest on the floor inside it

std::string Location()
{
    return DescriptionXml("ObjectiveDescription", "LocationObjective", kLocation, 4.0f, LocationXml());
}

std::string Star(const math::Vector3& at = kStarStart)
{
    return DescriptionXml("QuorbDescription", "QUORBBall", at, 1.0f);
}

// A world whose room "Play.xml" has the front puzzle given and three empty ones, loaded and
// (unless told otherwise: the camera still looks at it) focused on the front face, its water
// drained below the floor.
struct PlayWorld
{
    explicit PlayWorld(const PuzzleText& front, bool focusFront = true)
    {
        GameTestSetup setup;
        setup.copyRooms = true;
        setup.files["files/puzzles/Play_Puzzle_0.xml"] = PuzzleXml(front);
        for (int i = 1; i < 4; ++i)
            setup.files["files/puzzles/Play_Puzzle_" + std::to_string(i) + ".xml"] = PuzzleXml(PuzzleText());
        setup.files["files/rooms/Play.xml"] =
            RoomXml({"Play_Puzzle_0.xml", "Play_Puzzle_1.xml", "Play_Puzzle_2.xml", "Play_Puzzle_3.xml"});
        world = std::make_unique<GameTestWorld>(setup);
        if (!world->Booted())
            return;
        world->Frames(2);
        room = world->Game().GetRoom();
        world->Game().LoadRoom("Play.xml", false);
        // The committed environment's water covers the floor and star objects float in it; these
        // puzzles are about the floor and the widgets, so the water goes below the floor.
        world->Game().SetWaterLevel(-20.0f);
        if (focusFront)
            room->FocusFace(0);
        puzzle = room->GetPuzzle(0);
    }

    // "play": physics on, the front puzzle started.
    void Play()
    {
        dorvo::phy::DynamicsEngine::Instance().paused = false;
        room->PlayPuzzle(0);
    }

    // Frames until the score menu opens; the number of frames run, or -1 when it never did.
    int RunToScore(int limit)
    {
        for (int frame = 1; frame <= limit; ++frame)
        {
            world->Frame();
            if (Menu()->GetState() == QUORB::PlaceholderMenu::STATE_Open)
                return frame;
        }
        return -1;
    }

    QUORB::PlaceholderScoreMenu* Menu() const
    {
        return dynamic_cast<QUORB::PlaceholderScoreMenu*>(world->Menu("ScoreMenu"));
    }

    bool ConsoleShows(const std::string& line) const
    {
        for (const std::string& shown : common::ConsoleInterface::Instance().GetOutputLines())
            if (shown.find(line) != std::string::npos)
                return true;
        return false;
    }

    Gob* StarGob() const
    {
        return puzzle->GetQuorbIDs().empty() ? nullptr
                                             : GobManager::Instance().GetGob(puzzle->GetQuorbIDs()[0]);
    }

    std::unique_ptr<GameTestWorld> world;
    QUORB::CRoom* room = nullptr;
    CPuzzle* puzzle = nullptr;
};
} // namespace

TEST(PuzzlePlay, ALocationPuzzlePlaysToItsScoreAndIsResetAndReloaded)
{
    PuzzleText front;
    front.budget = 3;
    front.objectives.push_back(Location());
    front.quorbs.push_back(Star());
    PlayWorld play(front);
    ASSERT_TRUE(play.world && play.world->Booted());
    ASSERT_EQ(play.room->GetPuzzleCount(), 4u);
    ASSERT_NE(play.puzzle, nullptr);
    ASSERT_NE(play.Menu(), nullptr);
    ASSERT_NE(play.StarGob(), nullptr);

    play.puzzle->SpendBudget("Platform"); // one unit of three spent
    play.Play();
    const int frames = play.RunToScore(400);
    ASSERT_GT(frames, 0) << "the location never completed";
    EXPECT_GE(frames, 90) << "the star must stay inside for 3 s";
    EXPECT_LT(frames, 150);
    EXPECT_NEAR(GetPOVComp(play.StarGob())->GetPosition().y, -9.5f, 0.2f) << "resting on the floor";
    EXPECT_FALSE(play.puzzle->IsFailed());
    EXPECT_EQ(play.Menu()->GetLastScore(), 70);
    EXPECT_TRUE(play.ConsoleShows("ScoreMenu: score 70, completed"));

    // While physics runs the puzzle keeps asking for the menu; it is scored once per opening.
    const std::size_t asked = play.world->MessageCount("ScoreMenu", MSG_OpenMenu);
    play.world->Frames(5);
    EXPECT_GE(play.world->MessageCount("ScoreMenu", MSG_OpenMenu), asked + 4);
    EXPECT_EQ(play.Menu()->GetScoredCount(), 1);
    EXPECT_EQ(play.puzzle->GetScore(), 70);

    // Reset: the star back where it stood at play, physics paused, the score zeroed.
    play.room->ResetPuzzle(0);
    EXPECT_TRUE(dorvo::phy::DynamicsEngine::Instance().paused);
    EXPECT_EQ(play.puzzle->GetScore(), 0);
    EXPECT_EQ(play.puzzle->GetBudgetLeft(), 2);
    play.world->Frame();
    ASSERT_NE(play.StarGob(), nullptr);
    EXPECT_NEAR(GetPOVComp(play.StarGob())->GetPosition().y, kStarStart.y, 1e-4);
    play.world->Frames(5);
    EXPECT_NEAR(GetPOVComp(play.StarGob())->GetPosition().y, kStarStart.y, 1e-4) << "paused";

    // Played again after the menu closed: scored again on the next opening.
    common::Singleton<Database>::Instance()->SendMsg(
        common::Singleton<Database>::Instance()->FindIdByName("ScoreMenu"), MSG_CloseMenu);
    play.world->Frame();
    play.Play();
    ASSERT_GT(play.RunToScore(400), 0);
    EXPECT_EQ(play.Menu()->GetScoredCount(), 2);
    EXPECT_EQ(play.Menu()->GetLastScore(), 70);

    // Reload: the budget refilled, the star from the file, physics paused.
    play.room->ReloadPuzzle(0);
    EXPECT_TRUE(dorvo::phy::DynamicsEngine::Instance().paused);
    EXPECT_EQ(play.puzzle->GetBudgetLeft(), 3);
    EXPECT_EQ(play.puzzle->GetObjectives().size(), 1u);
    play.world->Frame();
    EXPECT_NEAR(GetPOVComp(play.StarGob())->GetPosition().y, kStarStart.y, 1e-4);
}

TEST(PuzzlePlay, OverspendingLowersTheScore)
{
    PuzzleText front;
    front.budget = 3;
    front.objectives.push_back(Location());
    front.quorbs.push_back(Star());
    PlayWorld play(front);
    ASSERT_TRUE(play.world && play.world->Booted());
    for (int i = 0; i < 5; ++i)
        play.puzzle->SpendBudget("Bar");
    play.Play();
    ASSERT_GT(play.RunToScore(400), 0);
    EXPECT_EQ(play.Menu()->GetLastScore(), 30);
}

TEST(PuzzlePlay, AnExpiredTimeLimitFailsAtOnce)
{
    PuzzleText front;
    front.budget = 3;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "TimerObjective",
                                              math::Vector3(8.0f, 8.0f, 20.0f), 1.0f, TimeLimitXml(0.0f)));
    front.objectives.push_back(Location());
    front.quorbs.push_back(Star());
    PlayWorld play(front);
    ASSERT_TRUE(play.world && play.world->Booted());
    play.world->ClearSounds();
    play.Play();
    EXPECT_EQ(play.RunToScore(3), 1) << "failed on the first simulated frame";
    EXPECT_TRUE(play.puzzle->IsFailed());
    EXPECT_EQ(play.Menu()->GetLastScore(), 30);
    EXPECT_TRUE(play.ConsoleShows("ScoreMenu: score 30, failed"));
    std::size_t timerDone = 0;
    for (const auto& record : play.world->Sounds())
        timerDone += record.action == "start" && record.path.find("TimerDone") != std::string::npos ? 1 : 0;
    EXPECT_EQ(timerDone, 1u);
}

TEST(PuzzlePlay, TheSecondsLeftOnTheClockCountWhenTheLocationCompletes)
{
    PuzzleText front;
    front.budget = 3;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "TimerObjective",
                                              math::Vector3(8.0f, 8.0f, 20.0f), 1.0f, TimeLimitXml(30.0f)));
    front.objectives.push_back(Location());
    front.quorbs.push_back(Star());
    PlayWorld play(front);
    ASSERT_TRUE(play.world && play.world->Booted());
    play.Play();
    const int frames = play.RunToScore(400);
    ASSERT_GT(frames, 0);
    auto* limit = dynamic_cast<QUORB::CTimeLimit*>(CPuzzle::GetObjective(play.puzzle->GetObjectiveGob(8)));
    ASSERT_NE(limit, nullptr);
    const float left = limit->GetRemainingSeconds();
    EXPECT_NEAR(left, 30.0f - static_cast<float>(frames) / 30.0f, 0.2f);
    EXPECT_EQ(play.Menu()->GetLastScore(), 50 + 50 + static_cast<int>(5.0f * left) + 30);
    play.world->Frames(30);
    EXPECT_EQ(limit->GetRemainingSeconds(), left) << "the countdown stopped with the last required objective";
    EXPECT_FALSE(play.puzzle->IsFailed());
}

TEST(PuzzlePlay, AStarFallingThroughATargetScoresByItsClosestPass)
{
    PuzzleText front;
    front.budget = 2;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "TargetObjective",
                                              math::Vector3(0.5f, -3.0f, 20.0f), 3.0f, TargetXml()));
    front.quorbs.push_back(Star(math::Vector3(0.0f, 4.0f, 20.0f)));
    PlayWorld play(front);
    ASSERT_TRUE(play.world && play.world->Booted());
    play.Play();
    ASSERT_GT(play.RunToScore(300), 0);
    const auto* target =
        dynamic_cast<QUORB::CTarget*>(CPuzzle::GetObjective(play.puzzle->GetObjectiveGob(32)));
    ASSERT_NE(target, nullptr);
    const float d = target->GetClosestDistance();
    EXPECT_GE(d, 0.5f - 1e-4f);
    EXPECT_LT(d, 0.9f);
    EXPECT_EQ(play.Menu()->GetLastScore(), 50 + static_cast<int>(40.0f * (3.0f - d)) + 20);
}

TEST(PuzzlePlay, AWidgetThatDoesNotCollideWithStarsLetsThemPass)
{
    // A platform lying on the floor and a star dropped onto its middle, clear of its end nodes:
    // the star rests on the platform, or, when the platform's data says it does not collide with
    // stars, on the floor beneath.
    float restingY[2] = {0.0f, 0.0f};
    for (bool collide : {true, false})
    {
        PuzzleText front;
        front.quorbs.push_back(Star(math::Vector3(0.0f, -3.0f, 20.0f)));
        front.widgets.push_back(DescriptionXml("WidgetDescription", "Platform",
                                               math::Vector3(0.0f, -9.4f, 20.0f),
                                               math::Vector3(3.0f, 1.0f, 1.0f)));
        PlayWorld play(front);
        ASSERT_TRUE(play.world && play.world->Booted());
        ASSERT_EQ(play.puzzle->GetWidgetIDs().size(), 1u);
        Gob* platform = GobManager::Instance().GetGob(play.puzzle->GetWidgetIDs()[0]);
        QUORB::WidgetDataComp* data = QUORB::WidgetDataComp::Of(platform);
        ASSERT_NE(data, nullptr);
        ASSERT_NE(data->GetData(), nullptr);
        data->GetData()->SetCollideWithQUORB(collide);
        play.Play();
        play.world->Frames(60);
        restingY[collide ? 0 : 1] = GetPOVComp(play.StarGob())->GetPosition().y;
    }
    EXPECT_NEAR(restingY[1], -9.5f, 0.1f) << "through the platform onto the floor";
    EXPECT_GT(restingY[0], restingY[1] + 0.3f) << "on top of the platform";
}

// A puzzle that runs is written as it was laid: its star falling, its platform freed, the file the
// writer makes holds both where they stood at play, and the room is as its files hold it.
TEST(PuzzlePlay, APuzzleThatRunsIsWrittenAsItWasLaid)
{
    PuzzleText front;
    front.objectives.push_back(Location());
    front.quorbs.push_back(Star());
    front.widgets.push_back(DescriptionXml("WidgetDescription", "Platform", math::Vector3(6.0f, -4.0f, 20.0f),
                                           math::Vector3(1.0f, 1.0f, 1.0f)));
    PlayWorld play(front);
    ASSERT_TRUE(play.world && play.world->Booted());
    ASSERT_EQ(play.puzzle->GetWidgetIDs().size(), 1u);
    std::string laid;
    ASSERT_TRUE(QUORB::PuzzleFileBytes(*play.puzzle, laid));
    ASSERT_FALSE(play.room->IsModified());

    play.Play();
    play.world->Frames(20);
    ASSERT_TRUE(play.puzzle->IsRunning());
    ASSERT_LT(GetPOVComp(play.StarGob())->GetPosition().y, kStarStart.y - 0.5f) << "the star fell";
    const std::string path = play.world->Folder() + "files/puzzles/Running.xml";
    ASSERT_TRUE(QUORB::SavePuzzleFile(*play.puzzle, path));
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()), laid);
    EXPECT_FALSE(play.room->IsModified());
}

// "play" typed while the camera looks at a face the room was never turned to (a room just loaded):
// the face played is the one whose objectives are checked, so the run ends.
TEST(PuzzlePlay, AFacePlayedBeforeTheRoomFocusedAnyIsTheOneChecked)
{
    PuzzleText front;
    front.objectives.push_back(DescriptionXml("ObjectiveDescription", "TimerObjective",
                                              math::Vector3(0.0f, 0.0f, 20.0f), 1.0f, TimeLimitXml(30.0f)));
    PlayWorld play(front, false);
    ASSERT_TRUE(play.world && play.world->Booted());
    play.world->Frames(2);
    ASSERT_EQ(play.world->Game().GetFocusedFace(), 0) << "the camera's view";
    ASSERT_EQ(play.room->GetFocusedFace(), -1);
    play.world->Console("play");
    // Nothing required is left: completed on the first simulated frame.
    EXPECT_GT(play.RunToScore(5), 0);
    EXPECT_EQ(play.room->GetFocusedFace(), 0);
    EXPECT_FALSE(play.puzzle->IsFailed());
}

// Water faces played at 30 frames a second and at 10 (each frame then a tenth of a second on the
// wall clock) run alike, frame by frame: the water's rise, its turn with the view when a gravity
// switch turns gravity, the star and the clocks all count frames of play. On the first face the
// water rises from below the floor over twelve seconds and floats a wooden star up through a
// location it must stay in for three: it does at the water's pace, but water rising three times
// as fast carries it through too soon, and the time limit then fails the run.
TEST(PuzzlePlay, WaterFacesPlayAlikeAtTenAndThirtyFramesASecond)
{
    constexpr float kBeginLevel = -11.0f;
    const std::string water =
        "<int name=\"ObjectiveID\">16</int><WaterControl><float "
        "name=\"BeginWaterLevel\">-11</float><float name=\"EndWaterLevel\">1</float><float "
        "name=\"TimeInterval\">12</float></WaterControl>";
    PuzzleText rising;
    rising.objectives.push_back(DescriptionXml("ObjectiveDescription", "WaterObjective",
                                               math::Vector3(8.0f, 0.0f, 20.0f), 1.0f, water));
    rising.objectives.push_back(DescriptionXml("ObjectiveDescription", "LocationObjective",
                                               math::Vector3(0.0f, -3.0f, 20.0f), 5.0f, LocationXml()));
    rising.objectives.push_back(DescriptionXml("ObjectiveDescription", "TimerObjective",
                                               math::Vector3(-8.0f, 8.0f, 20.0f), 1.0f, TimeLimitXml(16.0f)));
    // A wooden star (half the water's density) floats, its centre at the water level.
    std::string star = Star(math::Vector3(0.0f, -9.0f, 20.0f));
    const std::string dry = "<bool name=\"HasWidgetData\">false</bool>";
    star.replace(star.find(dry), dry.size(),
                 "<bool name=\"HasWidgetData\">true</bool><string name=\"Type\">QUORB</string><QUORB>"
                 "<WidgetDataBase><bool name=\"IsModifiable\">true</bool><enum name=\"Magnetism\">0</enum>"
                 "<bool name=\"CollideWithQUORB\">true</bool><float name=\"Density\">0.5</float>"
                 "</WidgetDataBase><float name=\"StaticFriction\">0.5</float><float "
                 "name=\"KineticFriction\">0.45</float></QUORB>");
    rising.quorbs.push_back(star);

    // The second face: the floating star meets a gravity switch that turns gravity to the right,
    // and the water turns with the view over a second.
    PuzzleText turned = rising;
    std::string gravitySwitch =
        DescriptionXml("WidgetDescription", "GravitySwitch", math::Vector3(0.0f, -6.0f, 20.0f), 1.0f);
    gravitySwitch.replace(
        gravitySwitch.find(dry), dry.size(),
        "<bool name=\"HasWidgetData\">true</bool><string name=\"Type\">GravitySwitch</string>"
        "<GravitySwitch><WidgetDataBase><bool name=\"IsModifiable\">false</bool><enum "
        "name=\"Magnetism\">0</enum><bool name=\"CollideWithQUORB\">true</bool><float "
        "name=\"Density\">1</float></WidgetDataBase>" +
            VectorXml("Direction", math::Vector3(1.0f, 0.0f, 0.0f)) + "</GravitySwitch>");
    turned.widgets.push_back(gravitySwitch);

    struct Run
    {
        int framesToScore = -1;
        bool failed = true;
        int score = 0;
        float gravityX = 0.0f;
        std::vector<math::Vector3> stars; // where the star was, every 15 frames of play
        std::vector<float> levels;        // the water's level then
    };
    auto play = [&](const PuzzleText& face, int framesPerSecond)
    {
        Run run;
        PlayWorld world(face);
        EXPECT_TRUE(world.world && world.world->Booted());
        if (!world.world || !world.world->Booted())
            return run;
        QUORB::CQUORB& game = world.world->Game();
        game.SetWaterLevel(kBeginLevel);
        // The engine outlives the world: the gravity a switch turned in the run before stays.
        dorvo::phy::DynamicsEngine::Instance().gravity = math::Vector3(0.0f, -9.8f, 0.0f);
        world.Play();
        const double slack = 1.0 / framesPerSecond - 1.0 / 30.0;
        for (int frame = 1; frame <= 20 * 30; ++frame)
        {
            world.world->Wait(slack);
            world.world->Frame();
            if (frame % 15 == 0 && world.StarGob() != nullptr)
            {
                run.stars.push_back(GetPOVComp(world.StarGob())->GetPosition());
                run.levels.push_back(game.GetWaterLevel());
            }
            if (world.Menu()->GetState() == QUORB::PlaceholderMenu::STATE_Open)
            {
                run.framesToScore = frame;
                break;
            }
        }
        run.failed = world.puzzle->IsFailed();
        run.score = world.Menu()->GetLastScore();
        run.gravityX = dorvo::phy::DynamicsEngine::Instance().gravity.x;
        return run;
    };

    const Run steady = play(rising, 30);
    ASSERT_GT(steady.framesToScore, 0);
    EXPECT_FALSE(steady.failed) << "the star stayed in the location";
    EXPECT_LT(steady.framesToScore, 12 * 30) << "before the water stood still";
    for (const PuzzleText* face : {&rising, &turned})
    {
        SCOPED_TRACE(face == &rising ? "rising" : "turned by a gravity switch");
        const Run at30 = face == &rising ? steady : play(*face, 30);
        const Run at10 = play(*face, 10);
        if (face == &turned)
        {
            EXPECT_GT(at30.gravityX, 1.0f) << "the star met the switch";
        }
        EXPECT_EQ(at10.framesToScore, at30.framesToScore);
        EXPECT_EQ(at10.failed, at30.failed);
        EXPECT_EQ(at10.score, at30.score);
        EXPECT_EQ(at10.levels, at30.levels) << "the water stood alike, frame by frame";
        ASSERT_EQ(at10.stars.size(), at30.stars.size());
        for (std::size_t i = 0; i < at30.stars.size(); ++i)
            EXPECT_EQ(at10.stars[i], at30.stars[i]) << "the star moved alike; sample " << i;
    }
}
