/*
 * Checks a target objective against the star objects. Update fails the objective when a star
 * object is outside the play area or there is none. It marks a hit on the first overlap of the
 * target's sphere with the first star object's, plays the hit sound, shows the hit texture and
 * keeps the smallest centre distance seen during the overlap. The objective completes on the first
 * update after the overlap ends. Reset returns to Running with the idle texture.
 */
#include "game/objectives/CTarget.h"

#include "common/math/Sphere.h"
#include "engine/Gob.h"
#include "engine/SoundSystem.h"
#include "engine/gfx/mesh/CGfxUnit.h"
#include "engine/gfx/mesh/GfxModelComp.h"

#include <algorithm>
#include <limits>

using dorvo::gfx::GfxModelComp;

namespace QUORB
{
IObjective* CTarget::Clone() const
{
    return new CTarget(*this);
}

bool CTarget::CheckQuorbs() const
{
    return AnyQuorbOutsidePlayArea();
}

void CTarget::Update(double, float)
{
    if (CheckQuorbs())
    {
        m_state = Failed;
        return;
    }
    math::Sphere target;
    // Without a sphere for the target this update changes nothing.
    if (!GetSphere(GetOwnerGob(), target))
        return;
    const std::vector<Gob*> quorbs = GetQuorbGobs();
    if (quorbs.empty())
    {
        m_state = Failed;
        return;
    }
    math::Sphere quorb;
    // Only the first star object is tested; completion needs a hit first and then an update with
    // no overlap.
    if (GetSphere(quorbs.front(), quorb) && target.Intersects(quorb))
    {
        if (!m_hit)
        {
            dorvo::SoundSystem::Instance().PlayEvent(kHitSound, nullptr, nullptr);
            LoadTargetTexture(kHitTexture);
        }
        // The puzzle's score subtracts this distance from the target's scale, so a nearer pass
        // scores more.
        m_closestDistance = std::min(m_closestDistance, (target.center - quorb.center).Length());
        m_hit = true;
    }
    else if (m_hit)
        m_state = Completed;
}

void CTarget::Reset()
{
    m_state = Running;
    // Infinity, so the first hit's distance always replaces it.
    m_closestDistance = std::numeric_limits<float>::infinity();
    m_hit = false;
    LoadTargetTexture(kIdleTexture);
}

// A target without a model or render unit keeps its state and only skips the look.
void CTarget::LoadTargetTexture(const char* file)
{
    Gob* gob = GetOwnerGob();
    GfxModelComp* model = gob != nullptr
                              ? static_cast<GfxModelComp*>(gob->GetComponent(GfxModelComp::StaticTypeID()))
                              : nullptr;
    if (model != nullptr && model->GetUnit() != nullptr)
        model->GetUnit()->LoadTexture(file, 0);
}
} // namespace QUORB
