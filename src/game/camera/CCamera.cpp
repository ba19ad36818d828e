/*
 * Drives the room camera once a frame: Update finishes a wide look-at glide in two halves, then
 * either circles the look-at point or steps a running up turn, and last tracks which face the view
 * points at to open or close the puzzle menus. An up turn is set up by InterpolateUp, which fixes
 * an axis and a whole angle, and StepUpTurn then rotates the starting up by the clock's share of
 * that angle each frame. While the puzzle has water, StartWaterTurn and StepWaterTurn move and
 * turn the water object alongside, and a water level asked for the end of the turn is applied once
 * by whichever of the two turns finishes last. The debug drags and the orbit angle are shared by
 * every camera.
 */
#include "game/camera/CCamera.h"

#include "common/InputEvent.h"
#include "common/math/Lerp.h"
#include "common/math/MathUtil.h"
#include "common/math/Matrix4.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/gfx/gui/CCursor.h"
#include "engine/gfx/water/CWaterManager.h"
#include "engine/phy/CRigidBody.h"
#include "game/app/CQUORB.h"
#include "game/app/MenuSend.h"
#include "game/camera/CCameraDrag.h"
#include "game/room/CRoom.h"
#include "platform/log.h"
#include "statemachine/MessageName.h"

#include <boost/make_shared.hpp>

#include <algorithm>
#include <cmath>

namespace QUORB
{
namespace
{
constexpr float kPi = 3.14159265358979f;
constexpr float kDegreesToRadians = kPi / 180.0f;

// The direction each face lies in from the middle of the room: front, right, back, left.
const math::Vector3 kFaceDirections[CRoom::kFaceCount] = {
    math::Vector3(0.0f, 0.0f, 1.0f), math::Vector3(1.0f, 0.0f, 0.0f), math::Vector3(0.0f, 0.0f, -1.0f),
    math::Vector3(-1.0f, 0.0f, 0.0f)};

// The debug camera's drags: one pair of press points and drag marks for the program, as there is
// one mouse.
struct DebugDrag
{
    math::Vector3 leftPress;
    math::Vector3 rightPress;
    bool leftDragging = false;
    bool rightDragging = false;
};
// Shared by all cameras. After each drag step the press point is moved to the current cursor, so
// every event turns or pans by the movement since the previous one.
DebugDrag s_drag;

// An id of 0 means no water object; a gob that no longer exists also gives null, and the water
// turn then skips moving anything.
POVComp* WaterPOV(std::uint32_t id)
{
    Gob* gob = id != 0 ? GobManager::Instance().GetGob(id) : nullptr;
    return gob != nullptr ? GetPOVComp(gob) : nullptr;
}

// Only x and y of the cursor's screen point are kept. Without a game or cursor it returns false,
// so a press starts no drag and a press point stays where it was.
bool CursorPoint(math::Vector3& out)
{
    CQUORB* game = CQUORB::Get();
    const dorvo::gfx::CCursor* cursor = game != nullptr ? game->GetCursor() : nullptr;
    if (cursor == nullptr)
        return false;
    const math::Vector3 point = cursor->GetScreenPoint();
    out = math::Vector3(point.x, point.y, 0.0f);
    return true;
}
} // namespace

float CCamera::s_orbitAngle = 0.0f;

CCamera::CCamera()
    : dorvo::CDorvoCamera(boost::make_shared<dorvo::phy::CRigidBody>()), m_orbitLookAt(0.0f, 0.0f, 20.0f),
      m_upVector(0.0f, 1.0f, 0.0f), m_turnTargetUp(0.0f, 1.0f, 0.0f)
{
    // Identity, so StepWaterTurn called from the idle branch before any turn frame has run adds no
    // rotation to the water.
    m_lastTurnRotation.SetIdentity();
    m_waterBaseOrientation.SetIdentity();
    SetLookAt(0.0f, 0.0f, 20.0f);
    SetPosition(0.0f, 2.0f, 0.0f);
    SetProjection(0.7853982f, 1.33f, 0.1f, 250.0f);
}

CCamera::~CCamera() = default;

void CCamera::Update(float elapsed)
{
    dorvo::CDorvoCamera::Update(elapsed);
    // The second half of a wide glide waits until the base's interpolation of the first half has
    // ended.
    if (m_glidePending && !IsInterpolating())
    {
        m_glidePending = false;
        InterpolateLookAt(m_glideTarget, m_glideSeconds);
    }
    // While orbiting, a running up turn does not advance, and menus opened during a glide are not
    // closed.
    if ((m_flags & kOrbitFlag) != 0)
    {
        Orbit(elapsed);
    }
    else
    {
        StepUpTurn();
        if (IsInterpolating())
            CloseMenusWhileGliding();
    }
    TrackFaces();
}

void CCamera::GlideLookAt(const math::Vector3& target, float seconds)
{
    // Any second half still pending from an earlier wide glide is dropped.
    m_glidePending = false;
    const math::Vector3& eye = GetEyePosition();
    const math::Vector3 from = GetLookAt() - eye;
    const math::Vector3 to = target - eye;
    const float fromAngle = std::atan2(from.x, from.z);
    // Headings come from atan2(x, z), and remainder wraps the difference into -pi..pi, so a turn
    // from heading 170 to -170 degrees counts as 20 degrees, not 340.
    const float turn = std::remainder(std::atan2(to.x, to.z) - fromAngle, 2.0f * kPi); // -pi to pi
    if (std::fabs(turn) <= kStraightGlideDegrees * kDegreesToRadians)
    {
        InterpolateLookAt(target, seconds);
        return;
    }
    // Example: looking along +z (heading 0) at a target along -z gives a turn of about 180
    // degrees, so the first half aims at the point at the target's horizontal reach along +x,
    // level with the target.
    const float halfway = fromAngle + 0.5f * turn;
    const float reach = std::sqrt(to.x * to.x + to.z * to.z);
    m_glideTarget = target;
    m_glideSeconds = 0.5f * seconds;
    m_glidePending = true;
    InterpolateLookAt(
        math::Vector3(eye.x + reach * std::sin(halfway), target.y, eye.z + reach * std::cos(halfway)),
        m_glideSeconds);
}

void CCamera::Orbit(float elapsed)
{
    // A single subtraction wraps the angle, so it resumes where it left off after the orbit flag
    // is cleared and set again.
    s_orbitAngle += elapsed * kOrbitDegreesPerSecond;
    if (s_orbitAngle > 360.0f)
        s_orbitAngle -= 360.0f;
    const float a = s_orbitAngle * kDegreesToRadians;
    const float c = std::cos(a);
    const float s = std::sin(a);
    const math::Vector3& p = m_orbitLookAt;
    // Rotates the stored orbit look-at about the vertical axis. For example, (0, 0, 20) at 90
    // degrees becomes (20, 0, 0).
    SetLookAt(p.x * c + p.z * s, p.y, p.z * c - p.x * s);
}

void CCamera::CloseMenusWhileGliding()
{
    // Every frame of the glide: a menu opened meanwhile by anyone else closes again.
    CQUORB* game = CQUORB::Get();
    SendToMenu(MenuTable::kPuzzleLookAtMenu, MSG_CloseMenu);
    // Clearing the flag lets TrackFaces open the menus again once the glide ends on a face.
    m_menusShown = false;
    if (game == nullptr || !game->IsCreatePuzzleMode())
        SendToMenu(MenuTable::kPuzzleInfoMenu, MSG_CloseMenu);
}

void CCamera::TrackFaces()
{
    CQUORB* game = CQUORB::Get();
    // In the editor or during a glide nothing is tracked. The flag is reset so the menus open
    // afresh later.
    if ((game != nullptr && game->IsEditorMode()) || IsInterpolating())
    {
        m_menusShown = false;
        return;
    }
    const bool createMode = game != nullptr && game->IsCreatePuzzleMode();
    const bool orbiting = (m_flags & kOrbitFlag) != 0;
    CRoom* room = game != nullptr ? game->GetRoom() : nullptr;
    const math::Vector3 d = (GetLookAt() - GetEyePosition()).GetNormalized();
    m_facesInView = 0;
    // With no room the loop does not run, no face is in view, and shown menus are closed below.
    for (unsigned i = 0; i < CRoom::kFaceCount && room != nullptr; ++i)
    {
        const float c = kFaceDirections[i].Dot(d);
        if (c > kFacePositionCosine)
        {
            float position = static_cast<float>(i);
            // Between 45 and about 5.7 degrees off a face, the position is the half step toward
            // the neighbour the view leans to. Leaning from front (0) toward left gives -0.5,
            // which wraps to 3.5.
            if (c <= kOnFaceCosine)
            {
                const bool towardNext = kFaceDirections[(i + 1) % CRoom::kFaceCount].Dot(d) > 0.0f;
                position += towardNext ? 0.5f : -0.5f;
                if (position < 0.0f)
                    position = 3.5f;
            }
            room->SetFacePosition(position);
        }
        // Faces lie 90 degrees apart, so at most one can be within 25 degrees and m_facesInView is
        // 0 or 1. Orbiting never focuses a face, so the menus close. A non-null room implies a
        // non-null game here.
        if (!orbiting && c > kFocusCosine)
        {
            game->SetFocusedFace(static_cast<int>(i));
            // The menus are opened once on entering a face, not every frame.
            if (!m_menusShown)
            {
                SendToMenu(MenuTable::kPuzzleLookAtMenu, MSG_OpenMenu);
                if (!createMode)
                {
                    SendToMenu(MenuTable::kPuzzleInfoMenu, MSG_OpenMenu);
                    SendToMenu(MenuTable::kPuzzleInfoMenu, MSG_ResetMenu);
                }
                m_menusShown = true;
            }
            ++m_facesInView;
        }
    }
    if (m_menusShown && m_facesInView == 0)
    {
        SendToMenu(MenuTable::kPuzzleLookAtMenu, MSG_CloseMenu);
        m_menusShown = false;
        if (!createMode)
            SendToMenu(MenuTable::kPuzzleInfoMenu, MSG_CloseMenu);
    }
}

math::Matrix4& CCamera::ComputeViewMatrix(math::Matrix4& out) const
{
    out = math::Matrix4::LookAtLH(GetEyePosition(), GetLookAt(), m_upVector);
    return out;
}

void CCamera::InterpolateUp(const math::Vector3& up, float seconds, const math::Vector3& referenceAxis,
                            const float* waterLevel)
{
    m_turnSeconds = seconds;
    CQUORB* game = CQUORB::Get();
    const bool withWater = game != nullptr && game->GetPuzzleHasWater();
    if (withWater)
    {
        // Only with water is the pending level replaced. A call without a level clears one left
        // from an earlier call.
        m_hasPendingWaterLevel = waterLevel != nullptr;
        if (waterLevel != nullptr)
            m_pendingWaterLevel = *waterLevel;
    }
    const math::Vector3 n = up.GetNormalized();
    if (math::IsZero(n.Length()))
    {
        DORVO_LOG(
            "CCamera::InterpolateUp: the up vector (0, 0, 0) has no direction; the camera keeps its up");
        return;
    }
    // The comparison is against the turn's target, not the current up, so repeating the request
    // mid-turn does not restart the turn.
    if (math::FloatEqual(n.Dot(m_turnTargetUp), 1.0f))
    {
        // Nothing to turn. With no turn running there is no end to wait for either, so a level
        // asked for the end of the turn applies now rather than at some later turn's end.
        if (!IsUpTurnRunning() && !m_waterTurnRunning)
            ApplyPendingWaterLevel();
        return;
    }
    m_flags |= kUpTurnFlag;
    m_turnStartUp = m_upVector;
    m_turnTargetUp = n;
    const float cosine = m_turnStartUp.Dot(n);
    // For an up and its opposite, or the current up itself, the cross product has no usable
    // direction, so the caller's axis is taken.
    if (std::fabs(1.0f - std::fabs(cosine)) < 1e-5f)
        m_turnAxis = referenceAxis;
    else
        m_turnAxis = math::Cross(m_turnStartUp, n);
    // Clamping keeps acos defined when rounding pushes the dot product past 1. Example: from (0,
    // 1, 0) to (1, 0, 0) the cosine is 0, the angle pi/2 and the axis (0, 0, -1).
    m_turnAngle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    m_turnClock.Restart(seconds);
    if (withWater)
        StartWaterTurn(up, seconds);
}

void CCamera::StepUpTurn()
{
    if (!IsUpTurnRunning())
    {
        // The water's glide counts only the frames a puzzle with water plays; should it end
        // later than the view's turn, it still gets its last steps (and the pending level) with
        // the turn's final rotation.
        if (m_waterTurnRunning)
            StepWaterTurn(m_lastTurnRotation);
        return;
    }
    // Set only once a turn has stepped a frame. StartWaterTurn reads it to tell a fresh turn from
    // one redirected midway.
    m_upTurnRunning = true;
    m_turnClock.AdvanceFrame();
    const float t = m_turnClock.GetProgress();
    math::Quaternion q;
    q.SetFromAxisAngle(m_turnAxis, t * m_turnAngle);
    m_lastTurnRotation = q;
    // Each frame rotates the turn's starting up by the share t of the whole angle, so error does
    // not build up from frame to frame.
    m_upVector = q.Rotate(m_turnStartUp).GetNormalized();
    CQUORB* game = CQUORB::Get();
    if (m_waterTurnRunning && game != nullptr && game->GetPuzzleHasWater())
        StepWaterTurn(q);
    if (t >= 1.0f)
    {
        m_flags &= ~kUpTurnFlag;
        m_upTurnRunning = false;
        // Without a water turn (no water object) the level asked for the end goes now, so it is
        // not left over for a later turn.
        if (!m_waterTurnRunning)
            ApplyPendingWaterLevel();
    }
}

void CCamera::StartWaterTurn(const math::Vector3& up, float seconds)
{
    const std::uint32_t id = dorvo::gfx::CWaterManager::Instance().GetWaterGobID();
    POVComp* pov = WaterPOV(id);
    if (pov == nullptr)
        return;
    CQUORB* game = CQUORB::Get();
    // The turn starts from where the water is turned now: mid-turn, or a water object that
    // another room brought in.
    m_waterBaseOrientation = pov->GetOrientation();
    // The level is captured only for a fresh turn. A turn redirected midway keeps the level from
    // before the first turn, not the moving water's height.
    if (!m_upTurnRunning && !m_waterTurnRunning)
        m_turnWaterLevel = game != nullptr ? game->GetWaterLevel() : 0.0f;
    m_waterGobID = id;
    m_waterTurnRunning = true;
    m_waterTurnFrom = pov->GetPosition();
    // The water's end position is the up as given times that level.
    m_waterTurnTo = up * m_turnWaterLevel;
    m_waterTurnClock.Restart(seconds);
}

void CCamera::StepWaterTurn(const math::Quaternion& rotation)
{
    m_waterTurnClock.AdvanceFrame();
    const float t = m_waterTurnClock.GetProgress();
    POVComp* pov = WaterPOV(m_waterGobID);
    if (pov != nullptr)
    {
        pov->SetPosition(math::Lerp(m_waterTurnFrom, m_waterTurnTo, t), false);
        // This frame's rotation is measured from the turn's start, so it is applied to the
        // orientation captured at the start rather than to last frame's.
        pov->SetOrientation((rotation * m_waterBaseOrientation).GetNormalized(), true);
    }
    if (t < 1.0f)
        return;
    m_waterTurnRunning = false;
    if (pov != nullptr)
        m_waterBaseOrientation = pov->GetOrientation();
    ApplyPendingWaterLevel();
}

void CCamera::ApplyPendingWaterLevel()
{
    if (!m_hasPendingWaterLevel)
        return;
    // Cleared before applying, so a level is set at most once.
    m_hasPendingWaterLevel = false;
    if (CQUORB* game = CQUORB::Get())
        game->SetWaterLevel(m_pendingWaterLevel);
}

bool CCamera::OnInput(const dorvo::input::InputEvent& event, bool debug)
{
    using namespace dorvo::input;
    const bool pressed = event.value != 0;
    switch (event.code)
    {
    case MOUSE_BUTTON_0:
        // The left button is tracked even with the debug camera off, and both buttons are consumed
        // in either mode.
        if (!pressed)
            s_drag.leftDragging = false;
        else if (!s_drag.leftDragging && CursorPoint(s_drag.leftPress))
            s_drag.leftDragging = true;
        return true;
    case MOUSE_BUTTON_1:
        if (!debug)
            return true;
        if (!pressed)
            s_drag.rightDragging = false;
        else if (!s_drag.rightDragging && CursorPoint(s_drag.rightPress))
            s_drag.rightDragging = true;
        return true;
    case MOUSE_WHEEL:
        if (!debug)
            break;
        // Any wheel value below 1, including 0, moves back one unit along the view; any other
        // value moves forward one.
        MoveRelative(0.0f, 0.0f, event.value < 1 ? -1.0f : 1.0f);
        return true;
    default:
        break;
    }
    // Other events apply the running drag only in debug mode and outside a glide. They return
    // false, so the event goes on down the chain.
    if (IsInterpolating() || !debug)
        return false;
    CQUORB* game = CQUORB::Get();
    if (s_drag.leftDragging)
    {
        math::Vector3 axis;
        float angle = 0.0f;
        GetDragRotation(s_drag.leftPress, kDragRotationFactor, axis, angle,
                        game != nullptr && game->GetInvertHorizontalDrag(),
                        game != nullptr && game->GetInvertVerticalDrag());
        if (!math::IsZero(angle))
        {
            math::Matrix4 rotation;
            rotation.SetRotationAxis(axis.x, axis.y, axis.z, angle);
            const math::Vector3 eye = GetPosition();
            // Rotates the view direction about the eye, keeping the look-at point's distance.
            SetLookAt(eye + rotation.TransformDirection(GetLookAt() - eye));
        }
        CursorPoint(s_drag.leftPress);
    }
    else if (s_drag.rightDragging)
    {
        math::Vector3 pan;
        GetDragPan(s_drag.rightPress, kDragPanFactor, pan);
        Translate(pan);
        CursorPoint(s_drag.rightPress);
    }
    return false;
}

void CCamera::SetDebugCamera(bool on)
{
    m_debugCamera = on;
    if (!on)
        SetPosition(0.0f, 2.0f, 0.0f);
}

void CCamera::SetUpVector(const math::Vector3& up)
{
    // A running up turn overwrites this on its next frame, as StepUpTurn sets the up from the
    // turn's start every frame.
    const float length = std::sqrt(up.x * up.x + up.y * up.y + up.z * up.z);
    if (length > 0.0f)
        m_upVector = math::Vector3(up.x / length, up.y / length, up.z / length);
    else
        m_upVector = math::Vector3(0.0f, 0.0f, 0.0f);
}
} // namespace QUORB
