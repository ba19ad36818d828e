// The game camera in the running game: face tracking (the room's face position, the focused face
// and the two puzzle menus), the idle orbit, the menus closed through a look-at glide, the up
// turn with and without the water, and the debug camera behind its switch.
#include "GameTestWorld.h"

#include "LogCapture.h"
#include "common/InputEvent.h"
#include "common/math/Matrix4.h"
#include "common/math/Plane.h"
#include "common/math/Quad.h"
#include "common/math/Vector3.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/gfx/water/CWaterManager.h"
#include "game/app/CQUORB.h"
#include "game/camera/CCamera.h"
#include "game/room/CRoom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace
{
// Menu names used both to look up the placeholder menus and to count the messages they received.
constexpr const char* kLookAtMenu = "PuzzleLookAtMenu";
constexpr const char* kInfoMenu = "PuzzleInfoMenu";

// The messages a menu received, by name, in order.
std::vector<MessageName> Received(const gametest::GameTestWorld& world, const char* menu)
{
    // Stays empty when the world has no menu by this name, so a missing menu compares equal to one
    // that received nothing.
    std::vector<MessageName> names;
    if (const QUORB::PlaceholderMenu* placeholder = world.Menu(menu))
        for (const auto& received : placeholder->GetReceived())
            names.push_back(received.name);
    return names;
}

// Clears both menus' logs, skipping any the world lacks; tests call it before a step so Received
// then shows only that step's messages.
void ClearReceived(const gametest::GameTestWorld& world)
{
    for (const char* menu : {kLookAtMenu, kInfoMenu})
        if (QUORB::PlaceholderMenu* placeholder = world.Menu(menu))
            placeholder->ClearReceived();
}

// Compares component by component; a tolerance of 0.0f demands exact equality, which the tests use
// for values that must not move at all.
void ExpectNear(const math::Vector3& actual, const math::Vector3& expected, float tolerance,
                const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

// Only the code and value are set; every other field keeps its default, which is all that
// RouteInput is given in these tests.
dorvo::input::InputEvent Event(std::uint32_t code, std::int32_t value)
{
    dorvo::input::InputEvent event;
    event.code = code;
    event.value = value;
    return event;
}
} // namespace

TEST(GameCamera, TheStartUpViewFocusesTheFrontFaceAndOpensTheMenusOnce)
{
    gametest::GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    // A few frames let start-up finish before anything is checked.
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    QUORB::CCamera& camera = *game.GetGameCamera();
    ASSERT_NE(game.GetRoom(), nullptr);

    // Worked number: from the eye at (0, 2, 0) to (0, 0, 20) the direction is (0, -2, 20), of
    // length sqrt(404) ≈ 20.0998, so its z is 20 / 20.0998 ≈ 0.99504.
    const math::Vector3 d = (camera.GetLookAt() - camera.GetEyePosition()).GetNormalized();
    EXPECT_NEAR(d.z, 0.99504f, 1e-5f) << "eye (0, 2, 0) to (0, 0, 20): just inside the on-face cone";
    EXPECT_EQ(game.GetRoom()->GetFacePosition(), 0.0f);
    EXPECT_EQ(game.GetFocusedFace(), 0);
    EXPECT_TRUE(camera.AreMenusShown());
    EXPECT_EQ(camera.GetFacesInView(), 1);
    EXPECT_EQ(Received(world, kLookAtMenu), std::vector<MessageName>({MSG_OpenMenu}));
    // At start-up the info menu also gets a reset right after its open.
    EXPECT_EQ(Received(world, kInfoMenu), std::vector<MessageName>({MSG_OpenMenu, MSG_ResetMenu}));

    // Ten more frames with the view unchanged must not open the menus again.
    world.Frames(10);
    EXPECT_EQ(world.MessageCount(kLookAtMenu, MSG_OpenMenu), 1u) << "once, not every frame";
    EXPECT_EQ(world.MessageCount(kInfoMenu, MSG_OpenMenu), 1u);
}

TEST(GameCamera, TheViewDirectionDrivesFacePositionFocusAndMenus)
{
    gametest::GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    QUORB::CCamera& camera = *game.GetGameCamera();
    QUORB::CRoom& room = *game.GetRoom();

    // Each case sets only the look-at for one frame; the eye is left where start-up put it.
    struct Case
    {
        const char* name;
        math::Vector3 lookAt; // the eye stays at (0, 2, 0)
        float facePosition;
        // Cases with -1 expect the focus and the menus to be left alone: the menus close and no
        // face counts as in view.
        int focus; // -1: the focus stays where it was
    };
    // The look-at points all lie at y = 2, level with the eye, so each case turns the view about y
    // only. The halfway cases sit 45 degrees between two faces, and (-20, 2, 7.28) is about 20
    // degrees off the left, since atan(7.28 / 20) ≈ 20 degrees.
    const Case cases[] = {
        {"straight at the back", math::Vector3(0.0f, 2.0f, -20.0f), 2.0f, 2},
        {"halfway front to right", math::Vector3(10.0f, 2.0f, 10.0f), 0.5f, -1},
        {"straight right", math::Vector3(20.0f, 2.0f, 0.0f), 1.0f, 1},
        {"halfway back to left", math::Vector3(-10.0f, 2.0f, -10.0f), 2.5f, -1},
        {"20 degrees off the left", math::Vector3(-20.0f, 2.0f, 7.28f), 3.5f, 3},
        {"halfway left to front", math::Vector3(-10.0f, 2.0f, 10.0f), 3.5f, -1},
        {"10 degrees off the front", math::Vector3(-3.53f, 2.0f, 20.0f), 3.5f, 0},
        {"3 degrees off the front", math::Vector3(1.05f, 2.0f, 20.0f), 0.0f, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Focus and menu state are read before the change, so each case is judged against the
        // previous case, not against start-up.
        const int focusBefore = game.GetFocusedFace();
        const bool shownBefore = camera.AreMenusShown();
        // Clearing first means Received shows only what this one frame sent.
        ClearReceived(world);
        camera.SetLookAt(c.lookAt);
        world.Frame();
        EXPECT_FLOAT_EQ(room.GetFacePosition(), c.facePosition);
        if (c.focus >= 0)
        {
            EXPECT_EQ(game.GetFocusedFace(), c.focus);
            EXPECT_TRUE(camera.AreMenusShown());
            // A focused case sends the look-at menu an open only if the menus were closed after
            // the previous case; otherwise it sends nothing.
            const std::vector<MessageName> opened =
                shownBefore ? std::vector<MessageName>() : std::vector<MessageName>({MSG_OpenMenu});
            EXPECT_EQ(Received(world, kLookAtMenu), opened) << "opened only when they were not shown";
        }
        else
        {
            // The halfway cases leave the focus on whichever face the previous case focused.
            EXPECT_EQ(game.GetFocusedFace(), focusBefore) << "45 degrees is outside the focus cone";
            EXPECT_FALSE(camera.AreMenusShown());
            EXPECT_EQ(camera.GetFacesInView(), 0);
            // Both menus get a single close, and only when they were shown; menus already closed
            // get no second close.
            const std::vector<MessageName> closed =
                shownBefore ? std::vector<MessageName>({MSG_CloseMenu}) : std::vector<MessageName>();
            EXPECT_EQ(Received(world, kLookAtMenu), closed);
            EXPECT_EQ(Received(world, kInfoMenu), closed);
        }
    }
}

TEST(GameCamera, InCreatePuzzleModeOnlyTheLookAtMenuIsTold)
{
    gametest::GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    QUORB::CCamera& camera = *game.GetGameCamera();
    // Create-puzzle mode is set after start-up, so the opens sent at start-up are cleared out
    // below.
    game.SetCreatePuzzleMode(true);
    ClearReceived(world);

    // Turning to 45 degrees closes the menus, and turning to the back face opens them again, so
    // the look-at menu logs a close then an open.
    camera.SetLookAt(math::Vector3(10.0f, 2.0f, 10.0f));
    world.Frame();
    camera.SetLookAt(math::Vector3(0.0f, 2.0f, -20.0f));
    world.Frame();
    EXPECT_EQ(Received(world, kLookAtMenu), std::vector<MessageName>({MSG_CloseMenu, MSG_OpenMenu}));
    EXPECT_TRUE(Received(world, kInfoMenu).empty());

    // A glide closes only the look-at menu as well.
    ClearReceived(world);
    // FocusFace starts a glide; over three frames the look-at menu gets three messages and the
    // info menu still gets none.
    game.GetRoom()->FocusFace(1);
    world.Frames(3);
    EXPECT_EQ(Received(world, kLookAtMenu).size(), 3u);
    EXPECT_TRUE(Received(world, kInfoMenu).empty());
}

TEST(GameCamera, TheOrbitCirclesAtSevenDegreesASecondAndFocusesNothing)
{
    gametest::GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    QUORB::CCamera& camera = *game.GetGameCamera();
    game.SetFocusedFace(2);
    ClearReceived(world);

    // The orbit angle is set and read through the class rather than the camera object.
    QUORB::CCamera::SetOrbitAngle(0.0f);
    game.SetCameraFlags(QUORB::CCamera::kOrbitFlag);
    // Thirty frames are taken as one second, so 7 degrees a second gives 7 degrees here.
    world.Frames(30);
    EXPECT_NEAR(QUORB::CCamera::GetOrbitAngle(), 7.0f, 0.01f) << "one second";
    // The angle is converted to radians; the expected look-at lies on a circle of radius 20 at y =
    // 0, turned about y from the front.
    const float a = QUORB::CCamera::GetOrbitAngle() * 3.14159265f / 180.0f;
    ExpectNear(camera.GetLookAt(), math::Vector3(20.0f * std::sin(a), 0.0f, 20.0f * std::cos(a)), 1e-3f,
               "the orbit's look-at turned about y");
    // Face 2 was focused before the orbit, and it stays focused although the orbit looks at the
    // front face.
    EXPECT_EQ(game.GetFocusedFace(), 2) << "the front face in view is not focused";
    EXPECT_EQ(game.GetRoom()->GetFacePosition(), 0.5f) << "the face position still follows: 7 degrees right";
    EXPECT_EQ(Received(world, kLookAtMenu), std::vector<MessageName>({MSG_CloseMenu}));
    EXPECT_EQ(Received(world, kInfoMenu), std::vector<MessageName>({MSG_CloseMenu}));

    // The angle wraps past 360.
    QUORB::CCamera::SetOrbitAngle(359.9f);
    world.Frame();
    // Worked number: one frame adds 7/30 ≈ 0.2333 degrees, so 359.9 + 0.2333 = 360.1333 wraps to
    // 0.1333.
    EXPECT_NEAR(QUORB::CCamera::GetOrbitAngle(), 359.9f + 7.0f / 30.0f - 360.0f, 1e-3f);

    // With the orbit off, the focus logic runs again on the next frame and focuses the front face.
    game.ClearCameraFlags(QUORB::CCamera::kOrbitFlag);
    camera.SetLookAt(math::Vector3(0.0f, 2.0f, 20.0f));
    world.Frame();
    EXPECT_EQ(game.GetFocusedFace(), 0) << "focus comes back with the orbit off";
    EXPECT_EQ(world.MessageCount(kLookAtMenu, MSG_OpenMenu), 1u);
}

TEST(GameCamera, WhileALookAtGlideRunsTheMenusCloseEveryFrame)
{
    gametest::GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    QUORB::CCamera& camera = *game.GetGameCamera();
    ClearReceived(world);

    // At 30 frames a second, the 1 s glide takes 30 frames.
    game.GetRoom()->FocusFace(1); // glides over 1 s
    ASSERT_TRUE(camera.IsInterpolating());
    world.Frames(10);
    // Every one of the ten glide frames sends a close, even though the menus are already closed
    // after the first.
    EXPECT_EQ(Received(world, kLookAtMenu), std::vector<MessageName>(10, MSG_CloseMenu));
    EXPECT_EQ(Received(world, kInfoMenu), std::vector<MessageName>(10, MSG_CloseMenu));
    EXPECT_FALSE(camera.AreMenusShown());

    // With 25 more frames, 35 have passed in all, past the 30-frame glide.
    world.Frames(25);
    EXPECT_FALSE(camera.IsInterpolating());
    EXPECT_EQ(game.GetFocusedFace(), 1);
    EXPECT_TRUE(camera.AreMenusShown()) << "at the face the menus open again";
    EXPECT_EQ(world.MessageCount(kLookAtMenu, MSG_OpenMenu), 1u);
}

// A face more than kStraightGlideDegrees round from the view is reached through the point halfway
// round the eye: a straight glide across the room would run the look-at point past the eye and
// swing the view through the floor. The view turns one way, the short way round, and ends on the
// face's middle.
TEST(GameCamera, AGlideToAFaceFarRoundTurnsTheShortWayAndKeepsAwayFromTheEye)
{
    gametest::GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CCamera& camera = *world.Game().GetGameCamera();
    QUORB::CRoom& room = *world.Game().GetRoom();
    // Yaw in degrees right of the front face: atan2(x, z) gives 0 for +z and +90 for +x, so face n
    // sits at n * 90.
    auto yaw = [&]()
    {
        const math::Vector3 d = camera.GetLookAt() - camera.GetEyePosition();
        return std::atan2(d.x, d.z) * 180.0f / 3.14159265f;
    };
    const struct
    {
        float from; // degrees right of the front face
        unsigned face;
    } cases[] = {{170.0f, 0}, {185.0f, 0}, {20.0f, 2}, {300.0f, 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.from);
        const float a = c.from * 3.14159265f / 180.0f;
        // The start look-at lies at y = 0, radius 20 from the room's axis, so it begins about 20
        // units from the eye.
        camera.SetLookAt(math::Vector3(20.0f * std::sin(a), 0.0f, 20.0f * std::cos(a)));
        world.Frame();
        const float shortWay = std::remainder(90.0f * static_cast<float>(c.face) - yaw(), 360.0f);
        // Each case must lie beyond the straight-glide limit, or it would not test the route round
        // the eye.
        ASSERT_GT(std::fabs(shortWay), QUORB::CCamera::kStraightGlideDegrees);
        room.FocusFace(c.face);
        float nearest = 1e9f;
        float previous = yaw();
        bool monotonic = true;
        // At most 60 frames, two seconds at 30 frames a second; the loop stops early once the
        // glide ends.
        for (int frame = 0; frame < 60 && camera.IsInterpolating(); ++frame)
        {
            world.Frame();
            nearest = std::min(nearest, (camera.GetLookAt() - camera.GetEyePosition()).Length());
            const float now = yaw();
            // remainder folds the step into -180 to 180, so passing from +179 to -179 counts as a
            // 2-degree step, not a reversal.
            const float step = std::remainder(now - previous, 360.0f);
            // A frame that does not turn is allowed; any step against the sign of the short way
            // makes the turn non-monotonic.
            monotonic = monotonic && (step == 0.0f || (step > 0.0f) == (shortWay > 0.0f));
            previous = now;
        }
        EXPECT_FALSE(camera.IsInterpolating()) << "the glide ends within two seconds";
        const math::Quad& target = room.GetFace(c.face);
        // The face's middle is taken as the midpoint of its opposite corners p0 and p2.
        ExpectNear(camera.GetLookAt(), (target.p0 + target.p2) * 0.5f, 1e-3f, "on the face's middle");
        EXPECT_GT(nearest, 10.0f) << "the look-at point stays well away from the eye";
        EXPECT_TRUE(monotonic) << "the view turns one way, the short way round";
    }
}

TEST(GameCamera, UpTurns)
{
    gametest::GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CCamera& camera = *world.Game().GetGameCamera();
    const math::Vector3 reference(0.0f, 0.0f, 1.0f);

    // (0, 2, 0) points the same way as the current up (0, 1, 0), so no turn starts.
    camera.InterpolateUp(math::Vector3(0.0f, 2.0f, 0.0f), 1.0f, reference, nullptr);
    EXPECT_FALSE(camera.IsUpTurnRunning()) << "the current target: nothing to turn";
    // The capture collects log text from here on, so the error logged for the zero up can be
    // checked.
    testsupport::LogCapture logged;
    camera.InterpolateUp(math::Vector3(), 1.0f, reference, nullptr);
    const std::string err = logged.Text();
    EXPECT_FALSE(camera.IsUpTurnRunning()) << "a zero up has no direction";
    EXPECT_NE(err.find("(0, 0, 0)"), std::string::npos) << err;
    ExpectNear(camera.GetUpVector(), math::Vector3(0.0f, 1.0f, 0.0f), 0.0f, "kept");

    // To the opposite: the cross product gives no axis, the reference axis turns it.
    camera.InterpolateUp(math::Vector3(0.0f, -1.0f, 0.0f), 1.0f, reference, nullptr);
    EXPECT_TRUE(camera.IsUpTurnRunning());
    ExpectNear(camera.GetTurnAxis(), reference, 0.0f, "the reference axis");
    // Fifteen frames are half of the 1 s turn; half of 180 degrees about z puts the up on the x
    // axis, with the sign left open.
    world.Frames(15);
    const math::Vector3 halfway = camera.GetUpVector();
    EXPECT_NEAR(halfway.z, 0.0f, 1e-5f) << "turning about z";
    EXPECT_NEAR(std::fabs(halfway.x), 1.0f, 0.02f) << "a quarter turn after half the time";
    EXPECT_NEAR(halfway.Length(), 1.0f, 1e-5f);
    // Twenty more frames run past the 30-frame end of the turn.
    world.Frames(20);
    EXPECT_FALSE(camera.IsUpTurnRunning());
    ExpectNear(camera.GetUpVector(), math::Vector3(0.0f, -1.0f, 0.0f), 1e-5f, "the turn ended upside down");

    // A quarter turn turns about the cross product of the two ups; the view follows.
    camera.InterpolateUp(math::Vector3(3.0f, 0.0f, 0.0f), 0.5f, reference, nullptr);
    // Worked cross product: (0, -1, 0) x (1, 0, 0) = (-1*0 - 0*0, 0*1 - 0*0, 0*0 - (-1)*1) = (0,
    // 0, 1). The length 3 in the target does not change its direction.
    ExpectNear(camera.GetTurnAxis(), math::Vector3(0.0f, 0.0f, 1.0f), 1e-5f, "(0, -1, 0) x (1, 0, 0)");
    world.Frames(20);
    ExpectNear(camera.GetUpVector(), math::Vector3(1.0f, 0.0f, 0.0f), 1e-5f, "");
    math::Matrix4 view;
    camera.ComputeViewMatrix(view);
    // After the turn, the view matrix maps the world's x direction to the view's y, which is
    // screen up.
    const math::Vector3 viewUp = view.TransformDirection(math::Vector3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(viewUp.y, 1.0f, 0.02f) << "the world's x is up on the screen";
}

TEST(GameCamera, WithThePuzzleHasWaterFlagTheWaterTurnsAndTakesThePendingLevel)
{
    gametest::GameTestWorld world;
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    QUORB::CCamera& camera = *game.GetGameCamera();
    const math::Vector3 reference(0.0f, 0.0f, 1.0f);
    // The water gob's POVComp position is what shows the water level and its turn.
    Gob* water = GobManager::Instance().CreateGob("PlanarWater");
    ASSERT_NE(water, nullptr);
    POVComp* pov = GetPOVComp(water);
    ASSERT_NE(pov, nullptr);
    // Level 2 with the normal straight up puts the water at (0, 2, 0).
    game.SetWaterLevel(2.0f);

    // Without the flag the water stays.
    camera.InterpolateUp(math::Vector3(1.0f, 0.0f, 0.0f), 0.2f, reference, nullptr);
    world.Frames(10);
    ExpectNear(pov->GetPosition(), math::Vector3(0.0f, 2.0f, 0.0f), 1e-5f, "no water turn without the flag");
    // Turning back to (0, 1, 0) over 0.2 s (6 frames, done within 10) gives the flagged turn below
    // an upright start.
    camera.InterpolateUp(math::Vector3(0.0f, 1.0f, 0.0f), 0.2f, reference, nullptr);
    world.Frames(10);

    // With it the water turns with the view to the opposite up, keeping its level along the
    // turned normal, and takes the pending level at the end.
    game.SetPuzzleHasWater(true);
    const float pending = 3.0f;
    camera.InterpolateUp(math::Vector3(0.0f, -1.0f, 0.0f), 0.5f, reference, &pending);
    EXPECT_TRUE(camera.HasPendingWaterLevel());
    EXPECT_TRUE(camera.IsWaterTurnRunning());
    // Eight of the 15 frames of the 0.5 s turn: the water is partway round.
    world.Frames(8);
    EXPECT_GT(std::fabs(pov->GetOrientation().z), 0.3f) << "turning about z meanwhile";
    EXPECT_LT(pov->GetPosition().y, 1.9f) << "gliding from (0, 2, 0) to (0, -2, 0) meanwhile";
    EXPECT_GT(pov->GetPosition().y, -1.9f);
    // Twenty frames in all pass the 15-frame end.
    world.Frames(12);
    EXPECT_FALSE(camera.IsUpTurnRunning());
    EXPECT_FALSE(camera.IsWaterTurnRunning());
    EXPECT_FALSE(camera.HasPendingWaterLevel());
    math::Plane plane;
    ASSERT_TRUE(dorvo::gfx::CWaterManager::Instance().GetWaterPlane(plane));
    ExpectNear(plane.normal.GetNormalized(), math::Vector3(0.0f, -1.0f, 0.0f), 1e-4f,
               "the water turned over");
    // Level 3 along the turned normal (0, -1, 0) puts the water at (0, -3, 0).
    EXPECT_NEAR(game.GetWaterLevel(), 3.0f, 1e-4f) << "the pending level, along the turned normal";
    ExpectNear(pov->GetPosition(), math::Vector3(0.0f, -3.0f, 0.0f), 1e-4f, "");

    // A turn to the up already reached has no end to wait for: the level applies at once.
    const float now = 1.5f;
    // The up is already (0, -1, 0), so no turn starts and the pending level applies in the same
    // call.
    camera.InterpolateUp(math::Vector3(0.0f, -1.0f, 0.0f), 0.5f, reference, &now);
    EXPECT_FALSE(camera.IsUpTurnRunning());
    EXPECT_NEAR(game.GetWaterLevel(), 1.5f, 1e-4f);

    // The water gone, a turn with the flag only turns the view.
    GobManager::Instance().KillGob(water);
    // One frame lets the water manager drop the killed gob, after which it reports gob id 0.
    world.Frame();
    ASSERT_EQ(dorvo::gfx::CWaterManager::Instance().GetWaterGobID(), 0u);
    camera.InterpolateUp(math::Vector3(0.0f, 1.0f, 0.0f), 0.2f, reference, &pending);
    EXPECT_FALSE(camera.IsWaterTurnRunning());
    world.Frames(10);
    ExpectNear(camera.GetUpVector(), math::Vector3(0.0f, 1.0f, 0.0f), 1e-5f, "");
}

TEST(GameCamera, TheDebugCameraActsOnlyBehindItsSwitch)
{
    // This test alone boots the world full screen.
    gametest::GameTestSetup setup;
    setup.fullScreen = true;
    gametest::GameTestWorld world(setup);
    ASSERT_TRUE(world.Booted());
    world.Frames(3);
    QUORB::CQUORB& game = world.Game();
    QUORB::CCamera& camera = *game.GetGameCamera();
    const math::Vector3 eye = camera.GetPosition();
    const math::Vector3 lookAt = camera.GetLookAt();
    const math::Vector3 forward = (lookAt - eye).GetNormalized();

    // Off: wheel and right drag change nothing, and the left drag does not turn the view.
    world.MoveCursor(400, 300);
    game.RouteInput(Event(dorvo::input::MOUSE_WHEEL, 120), 0.0f);
    game.RouteInput(Event(dorvo::input::MOUSE_BUTTON_1, 1), 0.0f);
    world.MoveCursor(450, 300);
    game.RouteInput(Event(dorvo::input::MOUSE_BUTTON_1, 0), 0.0f);
    world.LeftDown();
    world.MoveCursor(480, 300);
    world.Wait(0.3);
    world.LeftUp();
    ExpectNear(camera.GetPosition(), eye, 0.0f, "off: the eye stays");
    ExpectNear(camera.GetLookAt(), lookAt, 0.0f, "off: the look-at stays");

    // The console command turns the debug camera on; the same command later turns it off.
    world.Console("cam");
    EXPECT_TRUE(game.IsDebugCamera());
    // The wheel: one unit along the view, forward for a positive value, back otherwise.
    game.RouteInput(Event(dorvo::input::MOUSE_WHEEL, 120), 0.0f);
    // forward is a unit vector, so one wheel notch of 120 moves the eye one unit along the view,
    // and -120 moves it back.
    ExpectNear(camera.GetPosition(), eye + forward, 1e-5f, "wheel forward");
    game.RouteInput(Event(dorvo::input::MOUSE_WHEEL, -120), 0.0f);
    ExpectNear(camera.GetPosition(), eye, 1e-5f, "wheel back");

    // A left drag 10 pixels to the right turns the view 0.1 rad to the right about the eye.
    world.MoveCursor(400, 300);
    world.LeftDown();
    world.MoveCursor(410, 300);
    const math::Vector3 turned = (camera.GetLookAt() - camera.GetPosition());
    EXPECT_NEAR(turned.Length(), (lookAt - eye).Length(), 1e-3f);
    EXPECT_NEAR(std::acos(turned.GetNormalized().Dot(forward)), 0.1f, 1e-3f);
    EXPECT_GT(turned.x, 0.0f) << "to the right";
    // 10 pixels down turns it down.
    const math::Vector3 before = turned.GetNormalized();
    // The vertical drag turns the view by the same 0.01 rad a pixel.
    world.MoveCursor(410, 310);
    const math::Vector3 down = (camera.GetLookAt() - camera.GetPosition()).GetNormalized();
    EXPECT_NEAR(std::acos(down.Dot(before)), 0.1f, 1e-3f);
    EXPECT_LT(down.y, before.y) << "down";
    world.Wait(0.3);
    world.LeftUp();

    // A right drag 20 pixels to the right pans eye and look-at by 0.25 along the camera's right.
    const math::Vector3 eyeBefore = camera.GetPosition();
    const math::Vector3 lookBefore = camera.GetLookAt();
    game.RouteInput(Event(dorvo::input::MOUSE_BUTTON_1, 1), 0.0f);
    world.MoveCursor(430, 310);
    const math::Vector3 moved = camera.GetPosition() - eyeBefore;
    EXPECT_NEAR(moved.Length(), 0.25f, 1e-4f);
    EXPECT_NEAR(moved.y, 0.0f, 1e-4f) << "along the camera's right, level";
    const math::Vector3 view = (lookBefore - eyeBefore).GetNormalized();
    EXPECT_NEAR(moved.Dot(view), 0.0f, 1e-4f);
    ExpectNear(camera.GetLookAt() - lookBefore, moved, 1e-4f, "the look-at moves with the eye");
    game.RouteInput(Event(dorvo::input::MOUSE_BUTTON_1, 0), 0.0f);
    // After the release, a 40-pixel cursor move pans nothing.
    const math::Vector3 released = camera.GetPosition();
    world.MoveCursor(470, 310);
    ExpectNear(camera.GetPosition(), released, 0.0f, "released: no more panning");

    // [ flips the horizontal sense: a drag to the right now turns the view left.
    world.Key(gametest::kLeftBracket);
    ASSERT_TRUE(game.GetInvertHorizontalDrag());
    const math::Vector3 straight = (camera.GetLookAt() - camera.GetPosition()).GetNormalized();
    world.LeftDown();
    // The cursor was left at 470, so this is a 20-pixel drag: 0.2 rad, now to the left.
    world.MoveCursor(490, 310);
    const math::Vector3 inverted = (camera.GetLookAt() - camera.GetPosition()).GetNormalized();
    EXPECT_NEAR(std::acos(inverted.Dot(straight)), 0.2f, 1e-3f);
    EXPECT_LT(math::Cross(straight, inverted).y, 0.0f) << "turned left";
    world.Wait(0.3);
    world.LeftUp();

    world.Console("cam");
    EXPECT_FALSE(game.IsDebugCamera());
    // Turning the debug camera off puts the eye back at (0, 2, 0), even after the wheel, turn and
    // pan moves.
    ExpectNear(camera.GetPosition(), math::Vector3(0.0f, 2.0f, 0.0f), 0.0f, "off puts the eye back");
}
