// The game's water-level machinery: the level is measured along the water plane's unit normal,
// so the water object moves along it. Glides and the restore after the editor count frames of
// 1/30 s, the puzzle's own clock, not the wall clock: a water objective's rise then meets the
// ball where it does on any machine. Every operation copes with a room without water.
#include "game/app/CQUORB.h"

#include "common/math/Plane.h"
#include "engine/POVComp.h"
#include "game/room/WaterSurface.h"

namespace QUORB
{
float CQUORB::GetWaterLevel() const
{
    POVComp* pov = nullptr;
    math::Plane plane;
    if (!FindWaterSurface(pov, plane))
        return 0.0f;
    return -plane.GetDistance();
}

void CQUORB::SetWaterLevel(float level)
{
    POVComp* pov = nullptr;
    math::Plane plane;
    if (!FindWaterSurface(pov, plane) || pov == nullptr)
        return;
    pov->SetPosition(plane.normal.GetNormalized() * level, true);
}

void CQUORB::LerpWaterLevel(float target, float seconds)
{
    const float current = GetWaterLevel();
    m_waterLerpRunning = true;
    m_waterGlideFrom = current;
    m_waterGlideTo = target;
    m_waterGlide.Restart(seconds);
    m_waterLevels.push(current);
}

void CQUORB::UpdateWaterLevelLerp()
{
    m_waterGlide.AdvanceFrame();
    const float t = m_waterGlide.GetProgress();
    SetWaterLevel((1.0f - t) * m_waterGlideFrom + t * m_waterGlideTo);
    if (t >= 1.0f)
    {
        m_waterLerpRunning = false;
        m_waterGlide.Stop();
    }
}

float CQUORB::RestoreWaterLevel()
{
    if (m_waterLevels.empty())
        return 0.0f;
    const float level = m_waterLevels.top();
    m_waterLevels.pop();
    SetWaterLevel(level);
    m_waterLerpRunning = false;
    m_waterGlide.Stop();
    return level;
}

void CQUORB::StartWaterRestoreCountdown()
{
    m_waterRestoreCountdown.Restart(kWaterRestoreDelay);
}
} // namespace QUORB
