/*
 * Builds and tears down the terrain's unit. Initialize first drops any earlier unit. It builds a
 * new one only when a height map is named, GridIsUsable accepts the grid and the owner has a
 * position component. CreateUnit lets the unit fill the local bounds from the height map, gives
 * them and the model name to the position component, loads the textures and enters the unit in the
 * facade's terrain list. DestroyUnit takes the unit out of that list before deleting it, so the
 * list never keeps a freed unit.
 */
#include "engine/gfx/terrain/GfxTerrainComp.h"

#include "common/XmlUtil.h"
#include "common/math/AABB.h"
#include "common/math/Sphere.h"
#include "engine/Gob.h"
#include "engine/POVComp.h"
#include "engine/gfx/core/GfxFields.h"
#include "engine/gfx/core/IGfxFrame.h"
#include "engine/gfx/terrain/CGfxTerrain.h"
#include "platform/log.h"

#include <tinyxml.h>

namespace dorvo
{
namespace gfx
{
GfxTerrainComp::GfxTerrainComp() : GfxLookComp("RenderTerrain") {}

GfxTerrainComp::~GfxTerrainComp()
{
    DestroyUnit();
}

void GfxTerrainComp::ListFields(GfxFields& fields)
{
    fields(m_FXFile, "FXFile");
    fields(m_Technique, "Technique");
    fields.Textures();
    fields(m_HeightMap, "HeightMap");
    fields.VisibilityFlags();
    fields(m_TileFactor, "TileFactor");
    fields(m_BuildBSPTree, "BuildBSPTree");
    fields(m_Amplitude, "Amplitude");
    fields.Special([this](TiXmlNode* element) { WriteGrid(element, m_Grid, "Grid"); },
                   [this](const TiXmlNode* element) { ReadGrid(element, m_Grid); });
}

bool GfxTerrainComp::Initialize(Gob* owner)
{
    Component::Initialize(owner);
    // Dropped first, so a second Initialize does not leave an old unit in the facade's list beside
    // the new one.
    DestroyUnit();
    if (m_HeightMap.empty() || !GridIsUsable())
        return true;
    if (!GetPOVComp())
    {
        // The unit is placed by the owner's transform: without one there is nothing to draw at.
        DORVO_LOG("GfxTerrainComp::Initialize: object \"%s\": the object has no POVComp; its terrain \"%s\" "
                  "is not drawn",
                  ObjectName(GetOwner()).c_str(), m_HeightMap.c_str());
        return true;
    }
    CreateUnit();
    return true;
}

bool GfxTerrainComp::GridIsUsable() const
{
    // Multiplied in 64 bits so that large row and column counts cannot overflow before the
    // comparison; e.g. 300 x 300 gives 90000, which is over the limit and refused.
    const long long vertices = static_cast<long long>(m_Grid.numVertsPerRow) * m_Grid.numVertsPerCol;
    const char* why = nullptr;
    if (m_Grid.numVertsPerRow < 2 || m_Grid.numVertsPerCol < 2)
        why = "fewer than 2 rows or columns of vertices";
    else if (vertices > CGfxUnit::kMaxGridVertices)
        why = "more than 65536 vertices";
    if (!why)
        return true;
    DORVO_LOG("GfxTerrainComp::GridIsUsable: object \"%s\": the grid of %d x %d vertices has %s; the terrain "
              "\"%s\" is not drawn",
              ObjectName(GetOwner()).c_str(), m_Grid.numVertsPerRow, m_Grid.numVertsPerCol, why,
              m_HeightMap.c_str());
    return false;
}

void GfxTerrainComp::CreateUnit()
{
    // 1.
    POVComp* pov = GetPOVComp();
    auto unit = std::make_unique<CGfxTerrain>();
    math::Sphere sphere = pov->GetLocalBoundingSphere();
    math::AABB box = pov->GetLocalBoundingBox();
    // On failure the new unit is destroyed on return, and the position component keeps its bounds
    // and model name unchanged.
    if (!unit->CreateGeometry(this, &sphere, &box, m_HeightMap, m_BuildBSPTree))
        return;
    // 2.
    pov->SetBoundingSphere(sphere);
    pov->SetBoundingBox(box);
    pov->SetModelName(m_HeightMap);
    // 3.
    LoadTexturesInto(*unit, kTypeName, ObjectName(GetOwner()));
    // Ownership moves only after a successful build and the texture load, so a failed
    // CreateGeometry leaves m_pUnit null and nothing in the facade's list.
    m_pUnit = std::move(unit);
    if (IGfxFrame* frame = IGfxFrame::IfAlive())
        frame->AddTerrainUnit(m_pUnit.get());
}

void GfxTerrainComp::DestroyUnit()
{
    if (!m_pUnit)
        return;
    if (IGfxFrame* frame = IGfxFrame::IfAlive())
        frame->RemoveTerrainUnit(m_pUnit.get());
    m_pUnit.reset();
}
} // namespace gfx
} // namespace dorvo
