/*
 * Implements the model component: it lists its saved fields, builds its CGfxUnit on Initialize
 * when a mesh file is set and the owner has a POVComp, passes each Update to the unit's animation,
 * and restores the effect and technique names that highlights saved.
 */
#include "engine/gfx/mesh/GfxModelComp.h"

#include "common/XmlUtil.h"
#include "common/math/AABB.h"
#include "common/math/Sphere.h"
#include "engine/Gob.h"
#include "engine/POVComp.h"
#include "engine/gfx/core/GfxFields.h"
#include "engine/gfx/mesh/CGfxUnit.h"
#include "platform/log.h"

#include <tinyxml.h>

namespace dorvo
{
namespace gfx
{
GfxModelComp::GfxModelComp() = default;

GfxModelComp::~GfxModelComp() = default;

void GfxModelComp::ListFields(GfxFields& fields)
{
    fields(m_XFile, "XFile");
    fields(m_FXFile, "FXFile");
    fields(m_Technique, "Technique");
    fields.Surface(m_TileFactor, m_IsTransparent, m_Material);
}

bool GfxModelComp::Initialize(Gob* owner)
{
    Component::Initialize(owner);
    // Initialising again drops any earlier unit before a new one is built.
    m_pUnit.reset();
    // An empty mesh file is not an error; the object simply draws nothing.
    if (m_XFile.empty())
        return true;
    if (!GetPOVComp())
    {
        // The unit is placed by the owner's transform: without one there is nothing to draw at.
        DORVO_LOG("GfxModelComp::Initialize: template \"%s\": the object has no POVComp; its model \"%s\" is "
                  "not drawn",
                  owner ? owner->GetTemplateName().c_str() : "", m_XFile.c_str());
        return true;
    }
    CreateUnit();
    return true;
}

void GfxModelComp::CreateUnit()
{
    POVComp* pov = GetPOVComp();
    auto unit = std::make_unique<CGfxUnit>();
    // Starts from the POVComp's local bounds, so they are written back unchanged when Build fails
    // before computing its own; Build's result is not checked.
    math::Sphere sphere = pov->GetLocalBoundingSphere();
    math::AABB box = pov->GetLocalBoundingBox();
    unit->Build(this, &sphere, &box, m_BuildBSPTree);
    pov->SetBoundingSphere(sphere);
    pov->SetBoundingBox(box);
    pov->SetModelName(m_XFile);
    // Textures go in after Build, because the ReleaseResources at the start of Build would drop
    // them.
    LoadTexturesInto(*unit, kTypeName, GetOwnerName());
    m_pUnit = std::move(unit);
}

void GfxModelComp::Update(float dt)
{
    if (m_pUnit)
        m_pUnit->UpdateAnimation(0.0f, dt);
}

void GfxModelComp::RestoreSavedEffect()
{
    // An empty saved name leaves the current one, so restoring before anything was saved does
    // nothing.
    if (!m_SavedFXFile.empty())
        m_FXFile = m_SavedFXFile;
}

void GfxModelComp::RestoreSavedTechnique()
{
    if (!m_SavedTechnique.empty())
        m_Technique = m_SavedTechnique;
}
} // namespace gfx
} // namespace dorvo
