/*
 * Gathers the units a frame may draw from an oct tree, given a box. A recursive walk first lists
 * the nodes whose boxes meet the box, skipping subtrees that hold nothing and dropping the overlap
 * test below any node wholly inside it. Each listed node's objects are then resolved through their
 * POVComp owner to a model unit, or a cloth unit when there is no model, and kept only when
 * visible and when their own box meets the box. The survivors are sorted by object id and split
 * into the opaque and transparent lists.
 */
#include "engine/gfx/frame/VisibleUnits.h"

#include "common/SOctNode.h"
#include "common/math/AABB.h"
#include "engine/Gob.h"
#include "engine/POVComp.h"
#include "engine/gfx/core/IGfxUnit.h"
#include "engine/gfx/mesh/CGfxUnit.h"
#include "engine/gfx/mesh/GfxModelComp.h"
#include "engine/gfx/terrain/CGfxCloth.h"
#include "engine/gfx/terrain/GfxClothComp.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace dorvo
{
namespace gfx
{
namespace
{
// Closed intervals on every axis, so boxes that only touch still count: a.max.x == b.min.x == 5
// passes.
bool BoxesOverlap(const math::AABB& a, const math::AABB& b)
{
    return a.min.x <= b.max.x && a.max.x >= b.min.x && a.min.y <= b.max.y && a.max.y >= b.min.y &&
           a.min.z <= b.max.z && a.max.z >= b.min.z;
}

// Edges included; the walk uses this to decide when the children of a node need no further test.
bool BoxInside(const math::AABB& inner, const math::AABB& outer)
{
    return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
           inner.max.y <= outer.max.y && inner.min.z >= outer.min.z && inner.max.z <= outer.max.z;
}

// Every node under `node` (itself included) whose box overlaps the box; below a node that lies
// inside it, every node without a test. Branches holding no object are passed over.
void CollectOctreeNodes(const common::SOctNode& node, const math::AABB& box, bool inside,
                        std::vector<const common::SOctNode*>& out)
{
    // A subtree count of zero means neither this node nor anything below it holds an object, so
    // the whole branch is skipped.
    if (node.m_SubtreeCount == 0)
        return;
    if (!inside)
    {
        if (!BoxesOverlap(node.m_Box, box))
            return;
        // From here on, inside is passed down unchanged, so every descendant of a contained node
        // is taken without a box test.
        inside = BoxInside(node.m_Box, box);
    }
    // Parents are pushed before their children, so the list is in depth-first pre-order.
    out.push_back(&node);
    if (!node.IsLeaf())
        for (int i = 0; i < common::SOctNode::kChildCount; ++i)
            CollectOctreeNodes(*node.GetChild(i), box, inside, out);
}
} // namespace

void CollectVisibleUnits(const common::SOctNode& root, const math::AABB& frustumBox,
                         std::vector<IGfxUnit*>& opaque, std::vector<IGfxUnit*>& transparent)
{
    std::vector<const common::SOctNode*> nodes;
    // Starts with inside false so that the root itself is tested against the box.
    CollectOctreeNodes(root, frustumBox, false, nodes);

    // By object id, so every run builds the same graphs.
    std::vector<std::pair<std::uint32_t, IGfxUnit*>> found;
    for (const common::SOctNode* node : nodes)
        for (const auto& entry : node->m_Objects)
        {
            // Objects without a POVComp, or whose POVComp has no owner, are skipped.
            const POVComp* pov = POVComp::FromOctTreeObject(entry.second);
            const Gob* owner = pov ? pov->GetOwner() : nullptr;
            if (!owner)
                continue;
            const auto* model =
                static_cast<const GfxModelComp*>(owner->GetComponent(GfxModelComp::StaticTypeID()));
            IGfxUnit* unit = model ? model->GetUnit() : nullptr;
            // A GfxClothComp's unit is taken when the object has no model.
            if (!model)
                if (const auto* cloth =
                        static_cast<const GfxClothComp*>(owner->GetComponent(GfxClothComp::StaticTypeID())))
                    unit = cloth->GetUnit();
            if (!unit || !unit->IsVisible())
                continue;
            math::AABB box;
            unit->GetBoundingBox(box);
            // A node that meets the box can still hold units lying outside it, so each unit's own
            // box is tested as well.
            if (!BoxesOverlap(box, frustumBox))
                continue;
            found.emplace_back(entry.first, unit);
        }
    // Sorting before the split leaves each output list in ascending object id, whichever node the
    // unit came from.
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& entry : found)
        (entry.second->IsTransparent() ? transparent : opaque).push_back(entry.second);
}
} // namespace gfx
} // namespace dorvo
