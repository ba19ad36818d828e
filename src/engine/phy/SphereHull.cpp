/*
 * Saves and reads a sphere hull's centre, radius and optional unit diameter as XML, keeps its
 * world sphere in step with the body's pose and the POV's x scale, and derives inertia, volume and
 * bounding sphere from the radius. UpdateFromBody moves the centre on every call. It changes the
 * radius, and calls OnSizeChanged, only when the scaled size differs. SetBodyInertia and GetVolume
 * use whatever radius the last update or read left.
 */
#include "engine/phy/SphereHull.h"

#include "common/XmlUtil.h"
#include "common/math/Quaternion.h"
#include "engine/POVComp.h"
#include "engine/phy/FiniteXml.h"
#include "engine/phy/PhysicsComp.h"
#include "platform/log.h"

#include <tinyxml.h>

namespace dorvo
{
namespace phy
{
SphereHull::SphereHull() = default;

SphereHull::~SphereHull() = default;

bool SphereHull::Serialize(TiXmlNode* parent)
{
    // A null parent, or one that is not an element, writes nothing and returns false.
    if (parent == nullptr || parent->ToElement() == nullptr)
        return false;
    TiXmlNode* element = parent->InsertEndChild(TiXmlElement("SphereHull"));
    if (element == nullptr)
        return false;
    XmlWriteVector3(element, sphere.center, "Center");
    XmlWriteFloat(element, sphere.radius, "Radius");
    // Only when the template set one, so that every sphere saved before reads as it was written.
    if (!math::FloatEqual(unitDiameter, 1.0f))
        XmlWriteFloat(element, unitDiameter, "UnitDiameter");
    return true;
}

bool SphereHull::Deserialize(const TiXmlNode* node)
{
    if (node == nullptr || node->ToElement() == nullptr)
        return false;
    // Children are taken by position, not by name: first the centre, then the radius, then the
    // unit diameter. A missing child leaves its field as it was.
    const TiXmlNode* child = XmlFirstChildElement(node);
    if (child != nullptr)
    {
        XmlReadFiniteVector3(child, &sphere.center, "SphereHull", "Center");
        child = XmlNextSiblingElement(child);
    }
    if (child != nullptr)
    {
        XmlReadFiniteFloat(child, &sphere.radius, "SphereHull", "Radius");
        child = XmlNextSiblingElement(child);
    }
    // The value is read into a local so that 0 or a negative never reaches unitDiameter; for
    // example -2 is logged and the current diameter stays.
    float diameter = unitDiameter;
    if (child != nullptr && XmlReadFiniteFloat(child, &diameter, "SphereHull", "UnitDiameter"))
    {
        if (diameter > 0.0f)
            unitDiameter = diameter;
        else
            DORVO_LOG(
                "SphereHull::Deserialize: \"UnitDiameter\" is %g, which must be above 0; the value is kept",
                static_cast<double>(diameter));
    }
    // True even when children were missing or a value was refused.
    return true;
}

void SphereHull::UpdateFromBody()
{
    math::Quaternion orientation;
    // The centre follows the body even when there is no POV to size the sphere from.
    GetPose(sphere.center, orientation);
    const POVComp* pov = GetPOV();
    if (pov == nullptr)
        return;
    // A sphere of the unit diameter, scaled by x.
    const float radius = pov->GetScale().x * unitDiameter * 0.5f;
    // An unchanged size skips OnSizeChanged.
    if (math::FloatEqual(radius, sphere.radius))
        return;
    sphere.radius = radius;
    OnSizeChanged();
}

void SphereHull::SetBodyInertia()
{
    PhysicsComp* body = GetBody();
    if (body == nullptr)
        return;
    // For example, mass 2 and radius 0.5 give 0.4 * 2 * 0.25 = 0.2 about each axis.
    const float moment = kInertiaFactor * body->GetMass() * sphere.radius * sphere.radius;
    body->SetInertia(moment, moment, moment);
}

bool SphereHull::GetBoundingSphere(math::Vector3& centre, float& radius, bool& exact) const
{
    centre = sphere.center;
    radius = sphere.radius;
    exact = true;
    return true;
}

float SphereHull::GetVolume()
{
    // For example, radius 0.5 gives 8 * 0.125 = 1.
    return kVolumeFactor * sphere.radius * sphere.radius * sphere.radius;
}

int& SphereHull::GetClassIndex()
{
    return StaticClassIndex();
}

int& SphereHull::StaticClassIndex()
{
    // Stays -1 until something assigns it; one slot shared by every SphereHull, which
    // GetClassIndex also returns.
    static int s_index = -1;
    return s_index;
}
} // namespace phy
} // namespace dorvo
