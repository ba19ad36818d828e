/*
 * A planar water unit: a unit quad in the local y = 0 plane, from -0.5 to 0.5 in x and z, which
 * the owner's world matrix scales and places. CreateGeometry releases any earlier geometry, fills
 * the quad's four vertices and six indices, and makes device buffers from them. It then registers
 * with the facade so that OnLostDevice and OnResetDevice drop and refill those buffers across
 * device resets. PrepareMatrices gathers each frame's draw data into m_record. ComputeWaterPlane
 * turns the local up plane into world space unless the water type keeps its plane fixed.
 */
#include "engine/gfx/water/CGfxPlanarWater.h"

#include "common/Singleton.h"
#include "common/math/AABB.h"
#include "common/math/Sphere.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/core/CTextureHandle.h"
#include "engine/gfx/core/IGfxFrame.h"
#include "engine/gfx/water/CWaterManager.h"
#include "engine/gfx/water/GfxWaterComp.h"
#include "platform/log.h"

namespace dorvo
{
namespace gfx
{
namespace
{
// Target of the record's effect and technique pointers when the unit has no water component, so
// those pointers are never null.
const std::string kNoName;

// The quad's corners: position x, z and texture coordinates u, v.
struct SCorner
{
    float x, z, u, v;
};
constexpr SCorner kCorners[4] = {
    {-0.5f, 0.5f, 0.0f, 0.0f},
    {0.5f, 0.5f, 1.0f, 0.0f},
    {0.5f, -0.5f, 1.0f, 1.0f},
    {-0.5f, -0.5f, 0.0f, 1.0f},
};
// Two triangles, 0-1-2 and 0-2-3, that share the diagonal from corner 0 to corner 2 and together
// cover the whole quad.
constexpr std::uint16_t kIndices[6] = {0, 1, 2, 0, 2, 3};
} // namespace

CGfxPlanarWater::CGfxPlanarWater() = default;

CGfxPlanarWater::~CGfxPlanarWater()
{
    ReleaseGeometry();
}

void CGfxPlanarWater::ReleaseGeometry()
{
    // Unregistered only when registered, and only while the facade lives, so the facade keeps no
    // pointer to a unit whose geometry is gone.
    if (m_registered)
    {
        if (IGfxFrame* frame = IGfxFrame::IfAlive())
            frame->UnregisterDeviceUnit(this);
        m_registered = false;
    }
    m_pBuffers.reset();
    m_quad.Clear();
    // The record must not go on pointing at the buffers just freed.
    m_record.buffers = nullptr;
}

bool CGfxPlanarWater::CreateGeometry(GfxWaterComp* owner, math::Sphere* sphere, math::AABB* box, unsigned,
                                     bool buildBSP)
{
    // 1.
    ReleaseGeometry();
    m_pWater = owner;

    // 2. Facing up, u along x, v down the quad.
    m_quad.vertices.resize(4);
    for (int i = 0; i < 4; ++i)
    {
        SUnitVertex& vertex = m_quad.vertices[i];
        vertex.position[0] = kCorners[i].x;
        vertex.position[2] = kCorners[i].z;
        vertex.normal[1] = 1.0f;
        vertex.uv[0] = kCorners[i].u;
        vertex.uv[1] = kCorners[i].v;
        vertex.tangent[0] = 1.0f;
        vertex.binormal[2] = -1.0f;
    }
    m_quad.indices.assign(std::begin(kIndices), std::end(kIndices));

    // 3. Buffers with a geometry id of their own, following the device through the facade.
    m_pBuffers = std::make_unique<D3DRenderBuffers>();
    m_pBuffers->vertexCount = m_quad.VertexCount();
    m_pBuffers->indexCount = m_quad.IndexCount();
    // A failure here, e.g. with no device yet, does not fail the build: the unit still registers,
    // and the next device reset makes and fills the buffers.
    const bool made = OnResetDevice();
    if (IGfxFrame* frame = IGfxFrame::IfAlive())
    {
        frame->RegisterDeviceUnit(this);
        m_registered = true;
    }

    // 4.
    ComputeBounds(m_quad, sphere, box);

    // 5. One tree for every planar water.
    if (buildBSP)
        AddBSPTree(kBSPTreeName, m_quad);
    // The line is written only when a device exists, because without one the failure is expected.
    if (!made && CGFXCore::Instance().GetDevice())
        DORVO_LOG("CGfxPlanarWater::CreateGeometry: the water's buffers could not be made on the device; it "
                  "is drawn once the device is reset");
    return true;
}

void CGfxPlanarWater::ComputeWaterPlane()
{
    // Fixed-plane water keeps whatever m_plane already holds.
    if (GetWaterType() == GfxWaterComp::WATER_FixedPlane)
        return;
    math::Matrix4 world;
    GetWorldMatrix(world);
    math::Plane local;
    local.normal = math::Vector3(0.0f, 1.0f, 0.0f);
    local.d = 0.0f;
    // A plane is carried by the inverse transpose of the point matrix. Normalising restores a unit
    // normal under scaling: a world scale of 2 in y alone would otherwise leave the normal at
    // length 0.5.
    m_plane = local.Transform(world.GetInverse().GetTranspose()).GetNormalized();
}

void CGfxPlanarWater::PrepareMatrices()
{
    const CGFXCore& core = CGFXCore::Instance();
    // The record carries the buffers only while a vertex buffer exists, else null.
    m_record.buffers = m_pBuffers && m_pBuffers->vertexBuffer ? m_pBuffers.get() : nullptr;
    m_record.view = core.GetView();
    m_record.projection = core.GetProjection();
    GetWorldMatrix(m_record.world);
    // World, then view, then projection.
    m_record.worldViewProjection = m_record.projection * m_record.view * m_record.world;
    if (m_pWater)
    {
        m_record.fxFile = &m_pWater->GetFXFile();
        m_record.technique = &m_pWater->GetTechnique();
        m_record.material = &m_pWater->GetMaterial();
        m_record.water = m_pWater->GetNoWaveInfo();
    }
    else
    {
        m_record.fxFile = &kNoName;
        m_record.technique = &kNoName;
        m_record.material = nullptr;
        m_record.water = NoWaveInfo();
    }
    // The water manager's maps (none before it exists).
    const bool maps = common::Singleton<CWaterManager>::Exists();
    m_record.reflectionMap = maps ? CWaterManager::Instance().GetReflectionTexture() : nullptr;
    m_record.refractionMap = maps ? CWaterManager::Instance().GetRefractionTexture() : nullptr;
    // Planar water is always drawn with a tile factor of 1.
    m_record.tileFactor = 1.0f;
    for (unsigned stage = 0; stage < kTextureStages; ++stage)
    {
        const CTextureHandle* handle = GetTexture(stage);
        m_record.textures[stage] = handle ? handle->GetTexture() : nullptr;
    }
}

unsigned CGfxPlanarWater::GetTriangleCount() const
{
    // Six indices give 2 triangles; after ReleaseGeometry clears the quad the count is 0.
    return m_quad.IndexCount() / 3;
}

void CGfxPlanarWater::ReleaseResources()
{
    CGfxUnit::ReleaseResources();
    ReleaseGeometry();
    m_record.textures.fill(nullptr);
    m_record.reflectionMap = nullptr;
    m_record.refractionMap = nullptr;
    // From here on the unit answers as one without a water component.
    m_pWater = nullptr;
}

void CGfxPlanarWater::OnLostDevice()
{
    if (m_pBuffers)
        m_pBuffers->ReleaseBuffers();
}

bool CGfxPlanarWater::OnResetDevice()
{
    // Before CreateGeometry or after ReleaseGeometry there is nothing to make, which counts as
    // success.
    if (!m_pBuffers)
        return true;
    CGFXCore& core = CGFXCore::Instance();
    return core.CreateRenderBuffers(*m_pBuffers) && core.FillRenderBuffers(*m_pBuffers, m_quad);
}
} // namespace gfx
} // namespace dorvo
