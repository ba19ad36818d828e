/*
 * Implements the graphics unit of a model component. It answers the component's fields and the
 * owner's placement and bounds, holds up to kTextureStages texture handles, and fills the render
 * record that drawing reads. Build binds the unit to a GfxModelComp and a cached mesh. For an
 * animated mesh it copies the cache's controller, which poses the unit's own vertex copy, and
 * makes device buffers the unit owns. It registers those buffers with the frame, so OnLostDevice
 * and OnResetDevice can drop and remake them. ReleaseResources undoes Build and runs at the start
 * of each Build and in the destructor.
 */
#include "engine/gfx/mesh/CGfxUnit.h"

#include "common/CBSPTree.h"
#include "common/CBSPTreeMgr.h"
#include "common/math/AABB.h"
#include "common/math/Sphere.h"
#include "common/math/Triangle.h"
#include "engine/POVComp.h"
#include "engine/gfx/core/CGFXCore.h"
#include "engine/gfx/core/CTextureHandle.h"
#include "engine/gfx/core/GfxUnitFields.h"
#include "engine/gfx/core/IGfxFrame.h"
#include "engine/gfx/mesh/CAnimationController.h"
#include "engine/gfx/mesh/CMeshHierarchy.h"
#include "engine/gfx/mesh/CMeshManager.h"
#include "engine/gfx/mesh/GfxModelComp.h"
#include "platform/log.h"

namespace dorvo
{
namespace gfx
{
namespace
{
// Returned by reference when there is no model, so it must outlive every caller; a namespace-scope
// string does.
const std::string kNoName;

math::Vector3 PositionOf(const SUnitVertex& vertex)
{
    return math::Vector3(vertex.position[0], vertex.position[1], vertex.position[2]);
}
} // namespace

CGfxUnit::CGfxUnit() = default;

CGfxUnit::~CGfxUnit()
{
    // Leaves the frame's device-unit list before the unit goes away, so the frame keeps no pointer
    // to it.
    ReleaseResources();
}

// ---- The component's fields ------------------------------------------------------------------

const std::string& CGfxUnit::GetFXFile() const
{
    return m_pModel ? m_pModel->GetFXFile() : kNoName;
}

const std::string& CGfxUnit::GetTechnique() const
{
    return m_pModel ? m_pModel->GetTechnique() : kNoName;
}

const std::string& CGfxUnit::GetMeshName() const
{
    return m_pModel ? m_pModel->GetXFile() : kNoName;
}

void CGfxUnit::SetFXFile(const std::string& fxFile)
{
    if (m_pModel)
        m_pModel->SetFXFile(fxFile);
}

void CGfxUnit::SetTechnique(const std::string& technique)
{
    if (m_pModel)
        m_pModel->SetTechnique(technique);
}

bool CGfxUnit::IsTransparent() const
{
    return m_pModel && m_pModel->IsTransparent();
}

void CGfxUnit::SetTransparent(bool transparent)
{
    if (m_pModel)
        m_pModel->SetTransparent(transparent);
}

bool CGfxUnit::IsAlwaysVisible() const
{
    const GfxUnitFields* fields = GetUnitFields();
    // Derived units can answer from other fields through GetUnitFields; with none, every flag
    // reads false.
    return fields && fields->IsAlwaysVisible();
}

bool CGfxUnit::IsWireframe() const
{
    return m_pModel && m_pModel->IsWireframe();
}

bool CGfxUnit::IsVisible() const
{
    const GfxUnitFields* fields = GetUnitFields();
    return fields && fields->IsVisible();
}

bool CGfxUnit::IsShadowCaster() const
{
    const GfxUnitFields* fields = GetUnitFields();
    return fields && fields->IsShadowCaster();
}

const GfxUnitFields* CGfxUnit::GetUnitFields() const
{
    // The model component converts to its GfxUnitFields base and is returned as is; this is null
    // before Build.
    return m_pModel;
}

// ---- Placement and bounds ------------------------------------------------------------------------

POVComp* CGfxUnit::GetPOV() const
{
    return m_pModel ? m_pModel->GetPOVComp() : nullptr;
}

void CGfxUnit::GetWorldMatrix(math::Matrix4& world) const
{
    const POVComp* pov = GetPOV();
    world = pov ? pov->GetWorldMatrix() : math::Matrix4();
}

std::uint32_t CGfxUnit::GetBoundingType() const
{
    const POVComp* pov = GetPOV();
    // An unplaced unit reports a sphere, which matches what Overlaps tests.
    return pov ? pov->GetBVType() : BOUNDING_Sphere;
}

void CGfxUnit::GetBoundingSphere(math::Sphere& sphere) const
{
    // Without a POVComp the caller's sphere is left as it was passed in.
    if (const POVComp* pov = GetPOV())
        sphere = pov->GetBoundingSphere();
}

void CGfxUnit::GetBoundingBox(math::AABB& box) const
{
    if (const POVComp* pov = GetPOV())
        box = pov->GetBoundingBox();
}

bool CGfxUnit::Overlaps(const IGfxUnit& other) const
{
    math::Sphere mine;
    math::Sphere theirs;
    GetBoundingSphere(mine);
    other.GetBoundingSphere(theirs);
    // Only spheres are tested, whatever GetBoundingType reports.
    return mine.Intersects(theirs);
}

bool CGfxUnit::Overlaps(const IGfxUnit* other) const
{
    return other && Overlaps(*other);
}

float CGfxUnit::GetViewDepth() const
{
    const POVComp* pov = GetPOV();
    if (!pov)
        return 0.0f;
    const CGFXCore& core = CGFXCore::Instance();
    // View, then projection.
    const math::Vector4 clip =
        (core.GetProjection() * core.GetView()).Transform(math::Vector4(pov->GetPosition()));
    // Depth after the perspective divide; a w of 0 would divide by zero, so z is used as it is.
    return clip.w != 0.0f ? clip.z / clip.w : clip.z;
}

// ---- Textures ------------------------------------------------------------------------------------

CTextureHandle* CGfxUnit::GetTexture(unsigned stage) const
{
    // A stage out of range reads as null rather than indexing past the array.
    return stage < kTextureStages ? m_textures[stage].get() : nullptr;
}

void CGfxUnit::LoadTexture(const std::string& file, unsigned stage)
{
    if (stage >= kTextureStages)
    {
        DORVO_LOG(
            "CGfxUnit::LoadTexture: %s: stage %u does not exist (stages 0 to %u); the texture is not loaded",
            file.c_str(), stage, kTextureStages - 1);
        return;
    }
    auto handle = std::make_unique<CTextureHandle>();
    handle->Load(file);
    // The cache has said why the file could not be read.
    handle->UseWhiteIfMissing();
    SetTexture(std::move(handle), stage);
}

void CGfxUnit::SetTexture(std::unique_ptr<CTextureHandle> handle, unsigned stage)
{
    if (stage >= kTextureStages)
        return;
    m_textures[stage] = std::move(handle);
    // The render record keeps the raw texture beside the owning handle, so drawing reads the
    // record alone; a null handle clears the stage.
    m_record.textures[stage] = m_textures[stage] ? m_textures[stage]->GetTexture() : nullptr;
}

// ---- Building and drawing ------------------------------------------------------------------------

unsigned CGfxUnit::GetTriangleCount() const
{
    // Own device buffers come first (animated mesh, terrain, cloth), then the cache's device
    // buffers when they report indices, then the cache's arrays: 300 indices give 100 triangles.
    if (m_pDeviceBuffers)
        return m_pDeviceBuffers->indexCount / 3;
    if (m_pMeshDeviceBuffers && m_pMeshDeviceBuffers->indexCount)
        return m_pMeshDeviceBuffers->indexCount / 3;
    return m_pMeshBuffers ? m_pMeshBuffers->IndexCount() / 3 : 0;
}

bool CGfxUnit::Build(Component* component, math::Sphere* sphere, math::AABB* box, bool buildBSP)
{
    // 1.
    ReleaseResources();
    // Anything other than a GfxModelComp leaves the unit empty and returns false.
    m_pModel = dynamic_cast<GfxModelComp*>(component);
    if (!m_pModel)
        return false;

    // 2. The cache has said why a file could not be read, once, and gives "Invalid.x" instead.
    const std::string& name = GetMeshName();
    CMeshManager::SMeshInfo* info = CMeshManager::Instance().GetMesh(name);
    if (!info || !info->hierarchy)
        return false;
    CMeshHierarchy& hierarchy = *info->hierarchy;

    // 3. An animated mesh: the unit's own controller, vertex copy and device buffers.
    if (info->controller)
    {
        // A copy per unit, so each unit animates apart from the cache's controller and from other
        // units of the same mesh.
        m_pController = std::make_unique<CAnimationController>(*info->controller);
        m_pController->BindToHierarchy(&hierarchy);
        // The unit's own copy of the vertices, which the controller writes its posed vertices
        // into; the cache's arrays stay untouched.
        m_buffers = hierarchy.GetBuffers();
        m_pController->SetOutputVertices(&m_buffers);
        m_pDeviceBuffers = std::make_unique<D3DRenderBuffers>();
        m_pDeviceBuffers->vertexCount = m_buffers.VertexCount();
        m_pDeviceBuffers->indexCount = m_buffers.IndexCount();
        if (!OnResetDevice())
            DORVO_LOG("CGfxUnit::Build: mesh \"%s\": the animated mesh's buffers could not be made on the "
                      "device; it is drawn once the device is reset",
                      name.c_str());
        if (IGfxFrame* frame = IGfxFrame::IfAlive())
        {
            // m_registered records the registration, so ReleaseOwnBuffers unregisters only a unit
            // that was registered.
            frame->RegisterDeviceUnit(this);
            m_registered = true;
        }
    }

    // 4.
    m_pMeshBuffers = &hierarchy.GetBuffers();
    // Both static and animated units keep the cache's arrays for bounds, the BSP tree and triangle
    // counts; these pointers are not owned.
    m_pMeshDeviceBuffers = &hierarchy.GetDeviceBuffers();

    // 5.
    ComputeBounds(*m_pMeshBuffers, sphere, box);

    // 6. One tree per mesh.
    if (buildBSP)
        AddBSPTree(name, *m_pMeshBuffers);
    return true;
}

void CGfxUnit::ComputeBounds(const GfxRenderBuffers& buffers, math::Sphere* sphere, math::AABB* box)
{
    if (sphere)
        CGFXCore::ComputeBoundingSphere(buffers.vertices.data(), buffers.VertexCount(), *sphere);
    if (box)
        CGFXCore::ComputeBoundingBox(buffers.vertices.data(), buffers.VertexCount(), *box);
}

void CGfxUnit::AddBSPTree(const std::string& name, const GfxRenderBuffers& buffers)
{
    common::CBSPTreeMgr& trees = common::CBSPTreeMgr::Instance();
    // One tree per name: a later unit of the same mesh reuses the first unit's tree.
    if (trees.GetTree(name))
        return;
    std::vector<math::Triangle> triangles;
    triangles.reserve(buffers.indices.size() / 3);
    // i + 2 < size skips a trailing partial triangle; a triangle with an index past the vertex
    // array is dropped.
    for (std::size_t i = 0; i + 2 < buffers.indices.size(); i += 3)
    {
        const std::size_t a = buffers.indices[i], b = buffers.indices[i + 1], c = buffers.indices[i + 2];
        if (a < buffers.vertices.size() && b < buffers.vertices.size() && c < buffers.vertices.size())
            triangles.emplace_back(PositionOf(buffers.vertices[a]), PositionOf(buffers.vertices[b]),
                                   PositionOf(buffers.vertices[c]));
    }
    auto tree = std::make_unique<common::CBSPTree>();
    tree->Build(triangles);
    trees.AddTree(name, std::move(tree));
}

void CGfxUnit::FillGridIndices(GfxRenderBuffers& buffers, unsigned rows, unsigned columns)
{
    buffers.indices.clear();
    // Six indices for each of the (rows - 1) x (columns - 1) cells: 3 x 4 vertices give 2 * 3 * 6
    // = 36.
    buffers.indices.reserve(static_cast<std::size_t>(rows - 1) * (columns - 1) * 6);
    for (unsigned r = 0; r + 1 < rows; ++r)
        for (unsigned c = 0; c + 1 < columns; ++c)
        {
            // Indices are 16-bit, which is why grids are kept within kMaxGridVertices.
            const auto p = static_cast<std::uint16_t>(r * columns + c);
            const auto q = static_cast<std::uint16_t>(p + columns);
            // Each cell gives the triangles (p, p+1, q) and (q, p+1, q+1), where q is the vertex a
            // row below p. With 4 columns, cell 0 gives 0,1,4,4,1,5.
            buffers.indices.insert(buffers.indices.end(),
                                   {p, static_cast<std::uint16_t>(p + 1), q, q,
                                    static_cast<std::uint16_t>(p + 1), static_cast<std::uint16_t>(q + 1)});
        }
}

void CGfxUnit::PrepareRecordMatrices()
{
    const CGFXCore& core = CGFXCore::Instance();
    m_record.view = core.GetView();
    m_record.projection = core.GetProjection();
    GetWorldMatrix(m_record.world);
    // World, then view, then projection.
    m_record.worldViewProjection = m_record.projection * m_record.view * m_record.world;
}

void CGfxUnit::PrepareMatrices()
{
    PrepareRecordMatrices();
    if (m_pModel)
    {
        // The record points into the component instead of copying, so these stay valid only while
        // the component lives.
        m_record.fxFile = &m_pModel->GetFXFile();
        m_record.technique = &m_pModel->GetTechnique();
        m_record.material = &m_pModel->GetMaterial();
        m_record.tileFactor = m_pModel->GetTileFactor();
    }
    else
    {
        m_record.fxFile = &kNoName;
        m_record.technique = &kNoName;
        // tileFactor keeps its last value when there is no model.
        m_record.material = nullptr;
    }
    // Own device buffers take precedence over the cache's, so an animated unit draws its posed
    // copy.
    m_record.buffers = m_pDeviceBuffers ? m_pDeviceBuffers.get() : m_pMeshDeviceBuffers;
}

void CGfxUnit::UpdateAnimation(float, float dt)
{
    // A static mesh has nothing to pose; the time argument is not used.
    if (!m_pController)
        return;
    m_pController->Update(dt);
    // Posed vertices go to the device every frame; the refill does nothing while no vertex buffer
    // exists.
    RefillDeviceBuffers();
}

bool CGfxUnit::AdoptOwnBuffers()
{
    // Replaces any earlier own device buffers, sized from the arrays as they are now, so
    // OwnBuffers must be filled first.
    m_pDeviceBuffers = std::make_unique<D3DRenderBuffers>();
    m_pDeviceBuffers->vertexCount = m_buffers.VertexCount();
    m_pDeviceBuffers->indexCount = m_buffers.IndexCount();
    if (!m_registered)
        if (IGfxFrame* frame = IGfxFrame::IfAlive())
        {
            frame->RegisterDeviceUnit(this);
            m_registered = true;
        }
    return OnResetDevice();
}

void CGfxUnit::ReleaseOwnBuffers()
{
    if (m_registered)
    {
        if (IGfxFrame* frame = IGfxFrame::IfAlive())
            frame->UnregisterDeviceUnit(this);
        // Cleared even when the frame is gone, since there is then no list to leave.
        m_registered = false;
    }
    m_pDeviceBuffers.reset();
    m_buffers.Clear();
    // The record must not keep pointing at the freed buffers.
    m_record.buffers = nullptr;
}

bool CGfxUnit::RefillDeviceBuffers()
{
    // No vertex buffer means the buffers are not made yet or were released on device loss; nothing
    // is filled then.
    if (!m_pDeviceBuffers || !m_pDeviceBuffers->vertexBuffer)
        return false;
    return CGFXCore::Instance().FillRenderBuffers(*m_pDeviceBuffers, m_buffers);
}

void CGfxUnit::SetUserWord(std::uint32_t word)
{
    m_userWord = word;
    // A separate flag, so that 0 is also a usable word.
    m_hasUserWord = true;
}

void CGfxUnit::SetUVAnimDir(float u, float v)
{
    m_record.uvAnimation = {u, v};
}

void CGfxUnit::ReleaseResources()
{
    for (auto& texture : m_textures)
        texture.reset();
    // The record's raw texture pointers are cleared together with the handles that owned them.
    m_record.textures.fill(nullptr);
    m_pController.reset();
    ReleaseOwnBuffers();
    m_pMeshBuffers = nullptr;
    m_pMeshDeviceBuffers = nullptr;
    m_pModel = nullptr;
}

// ---- Device loss and reset -----------------------------------------------------------------------

void CGfxUnit::OnLostDevice()
{
    if (m_pDeviceBuffers)
        m_pDeviceBuffers->ReleaseBuffers();
}

bool CGfxUnit::OnResetDevice()
{
    // A static mesh has nothing to remake, which counts as success.
    if (!m_pDeviceBuffers)
        return true;
    // Makes the buffers, then refills them from the kept arrays, so posed vertices or a built grid
    // survive a device reset.
    return CGFXCore::Instance().CreateRenderBuffers(*m_pDeviceBuffers) && RefillDeviceBuffers();
}
} // namespace gfx
} // namespace dorvo
