// Which game objects' units a frame draws: a walk of the oct tree against the viewport's frustum
// box that sorts what it finds into the opaque and the transparent list, by object id so that
// every run builds the same scene graphs. The facade (CDorvoGfx::GatherVisibleUnits) runs it on the
// global oct tree and the current viewport every frame.
#pragma once

#include <vector>

namespace common
{
struct SOctNode;
}
namespace math
{
class AABB;
}

namespace dorvo
{
namespace gfx
{
class IGfxUnit;

// The units of the game objects in the nodes under root (itself included) that overlap the box
// (a node inside the box takes its children without a test): each object's model unit, or its
// cloth's when it has no model, when it is visible and its world box overlaps the box; appended
// to the transparent list when the unit is transparent, else to the opaque one, each list in
// ascending object id. The lists are not emptied first.
void CollectVisibleUnits(const common::SOctNode& root, const math::AABB& frustumBox,
                         std::vector<IGfxUnit*>& opaque, std::vector<IGfxUnit*>& transparent);
} // namespace gfx
} // namespace dorvo
