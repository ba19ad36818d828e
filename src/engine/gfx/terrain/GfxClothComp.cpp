/*
 * Holds a cloth object's drawing settings and makes its CGfxCloth unit once the object's grid has
 * points. Initialize checks for a ClothComp, a GridComp and a POVComp, then marks the component as
 * waiting. TryCreateUnit runs from Initialize and from each Update until it has decided. It builds
 * the unit, sets the object's bounds and model name, and loads the textures. After that, Update
 * animates the unit every frame.
 */
#include "engine/gfx/terrain/GfxClothComp.h"

#include "common/HashName.h"
#include "common/XmlUtil.h"
#include "common/math/AABB.h"
#include "common/math/Sphere.h"
#include "engine/Gob.h"
#include "engine/GridComp.h"
#include "engine/POVComp.h"
#include "engine/gfx/core/GfxFields.h"
#include "engine/gfx/terrain/CGfxCloth.h"
#include "engine/phy/ClothComp.h"
#include "platform/log.h"

#include <tinyxml.h>

#include <cctype>

namespace dorvo
{
namespace gfx
{
namespace
{
// Whether the name ends in ".fx", in any case.
bool EndsInFx(const std::string& name)
{
    const std::size_t n = name.size();
    // For example, "Silk.FX" matches, while "fx" alone is too short to.
    return n >= 3 && name[n - 3] == '.' && std::tolower(static_cast<unsigned char>(name[n - 2])) == 'f' &&
           std::tolower(static_cast<unsigned char>(name[n - 1])) == 'x';
}

// Whether the file name (after its last folder separator) has a dot.
bool HasExtension(const std::string& name)
{
    const std::size_t slash = name.find_last_of("/\\");
    const std::size_t dot = name.find_last_of('.');
    // The dot must come after the last separator. "fx.v2/Silk" has none, so EffectFileFor adds
    // ".fx".
    return dot != std::string::npos && (slash == std::string::npos || dot > slash);
}
} // namespace

GfxClothComp::GfxClothComp() = default;

GfxClothComp::~GfxClothComp() = default;

std::string GfxClothComp::TechniqueFor(const std::string& fxFile)
{
    // For example, "Silk.fx" and "Silk" both give the technique "ClothSilk".
    return "Cloth" + (EndsInFx(fxFile) ? fxFile.substr(0, fxFile.size() - 3) : fxFile);
}

std::string GfxClothComp::EffectFileFor(const std::string& fxFile)
{
    // For example, "Silk" becomes "Silk.fx", while "Silk.fxo" and the empty name stay as they are.
    return fxFile.empty() || HasExtension(fxFile) ? fxFile : fxFile + ".fx";
}

void GfxClothComp::SetFXFile(const std::string& file)
{
    m_FXFile = file;
    m_EffectFile = EffectFileFor(file);
    m_Technique = TechniqueFor(file);
}

void GfxClothComp::ListFields(GfxFields& fields)
{
    fields(m_FXFile, "FXFile");
    fields.Surface(m_TileFactor, m_IsTransparent, m_Material);
}

bool GfxClothComp::Initialize(Gob* owner)
{
    Component::Initialize(owner);
    m_pUnit.reset();
    m_pGrid = nullptr;
    m_waitingForPoints = false;
    // Called again so that the effect file and technique follow an FXFile that ListFields wrote
    // into the field directly.
    SetFXFile(m_FXFile);
    // The components exist already, in whatever order the template lists them; the grid's
    // points may come only with its own initialisation, after this one.
    Component* cloth = owner ? owner->GetComponent(HashName(phy::ClothComp::kTypeName)) : nullptr;
    Component* grid = owner ? owner->GetComponent(HashName(GridComp::kTypeName)) : nullptr;
    if (!dynamic_cast<phy::ClothComp*>(cloth) || !dynamic_cast<GridComp*>(grid))
    {
        DORVO_LOG("GfxClothComp::Initialize: object \"%s\": the object has no ClothComp and GridComp to "
                  "draw; it shows no cloth",
                  ObjectName(GetOwner()).c_str());
        // Returns true even without those components, so the object still starts. m_pGrid stays
        // null and the flag false, so no unit is ever made.
        return true;
    }
    if (!GetPOVComp())
    {
        DORVO_LOG(
            "GfxClothComp::Initialize: object \"%s\": the object has no POVComp; its cloth is not drawn",
            ObjectName(GetOwner()).c_str());
        return true;
    }
    m_pGrid = static_cast<GridComp*>(grid);
    m_waitingForPoints = true;
    TryCreateUnit();
    return true;
}

bool GfxClothComp::TryCreateUnit()
{
    if (!m_waitingForPoints || !m_pGrid)
        return false;
    const std::uint64_t W = m_pGrid->GetSpanX();
    const std::uint64_t H = m_pGrid->GetSpanY();
    // When the points are not ready yet, it returns with the waiting flag kept, so the next Update
    // tries again.
    if (m_pGrid->GetPoints().IsEmpty() || m_pGrid->GetPoints().GetElementCount() < W * H)
        return false;
    // From here on the grid has its points: the unit is made now or never.
    m_waitingForPoints = false;
    // For example, a 300 x 300 grid has 90,000 points, more than the limit, and is logged once and
    // never retried.
    if (W < 2 || H < 2 || W * H > CGfxUnit::kMaxGridVertices)
    {
        DORVO_LOG("GfxClothComp::TryCreateUnit: object \"%s\": the cloth of %llu x %llu points has %s; it is "
                  "not drawn",
                  ObjectName(GetOwner()).c_str(), static_cast<unsigned long long>(W),
                  static_cast<unsigned long long>(H),
                  W < 2 || H < 2 ? "fewer than 2 points along a side" : "more than 65536 points");
        return false;
    }
    // 1.
    POVComp* pov = GetPOVComp();
    auto unit = std::make_unique<CGfxCloth>();
    // Starts from the object's current local bounds, which CreateGeometry fills from the new
    // vertices.
    math::Sphere sphere = pov->GetLocalBoundingSphere();
    math::AABB box = pov->GetLocalBoundingBox();
    // A failed build here also leaves the flag cleared, so no later Update retries it.
    if (!unit->CreateGeometry(this, &sphere, &box, m_BuildBSPTree))
        return false;
    // 2.
    pov->SetBoundingSphere(sphere);
    pov->SetBoundingBox(box);
    pov->SetModelName("Cloth");
    // 3.
    LoadTexturesInto(*unit, kTypeName, ObjectName(GetOwner()));
    // Set last: until here m_pUnit stays null, so Update keeps calling TryCreateUnit, which
    // returns at once once the flag is cleared.
    m_pUnit = std::move(unit);
    return true;
}

void GfxClothComp::Update(float dt)
{
    if (!m_pUnit)
        TryCreateUnit();
    // Checked again because the call above may have just made the unit, which then animates in the
    // same frame.
    if (m_pUnit)
        m_pUnit->UpdateAnimation(0.0f, dt);
}
} // namespace gfx
} // namespace dorvo
