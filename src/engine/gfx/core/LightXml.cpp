/*
 * Writes a light as a "Light" element with its fields in a fixed order, and reads them back by
 * position into a light record. Reading goes field by field: a field that fails keeps its old
 * value, and its name is collected. ReadVector does the same per coordinate and reports either the
 * whole vector's name or the names of the coordinates that failed.
 */
#include "engine/gfx/core/LightXml.h"

#include "common/XmlUtil.h"
#include "common/math/MathUtil.h"
#include "common/math/Vector3.h"
#include "engine/gfx/core/ColorXml.h"

#include <tinyxml.h>

#include <utility>

namespace dorvo
{
namespace gfx
{
namespace
{
math::Vector3 ToVector(const plat::D3DVECTOR& v)
{
    return math::Vector3(v.x, v.y, v.z);
}

// A vector coordinate by coordinate: each that reads as a number within the engine's bound is
// taken, the others keep theirs. The vector's name goes to `unread` when no coordinate read, else
// each coordinate's ("Position.y").
void ReadVector(const TiXmlNode* node, plat::D3DVECTOR& value, const char* name,
                std::vector<std::string>& unread)
{
    // Bit i of the result is set when coordinate i (x, y, z) kept its old value. All three bits
    // set (7) means nothing read, so only the vector's name is reported. For example, only y
    // failing gives 2 and reports "Position.y".
    const unsigned kept = XmlReadUsableCoordinates(node, {&value.x, &value.y, &value.z});
    if (kept == 7u)
    {
        unread.push_back(name);
        return;
    }
    const char* const axes[] = {"x", "y", "z"};
    for (unsigned i = 0; i < 3; ++i)
        if (kept & (1u << i))
            unread.push_back(std::string(name) + "." + axes[i]);
}
} // namespace

// The order of the writes below is the format itself, because ReadLight takes the elements back by
// position in this same order.
bool WriteLight(TiXmlNode* parent, const plat::D3DLIGHT9& light, const std::string& name)
{
    if (!parent || !parent->ToElement())
        return false;
    auto* element = new TiXmlElement("Light");
    element->SetAttribute("name", name);
    parent->LinkEndChild(element);
    XmlWriteEnum(element, static_cast<int>(light.Type), "Type");
    WriteColor(element, light.Diffuse, "Diffuse");
    WriteColor(element, light.Specular, "Specular");
    WriteColor(element, light.Ambient, "Ambient");
    XmlWriteVector3(element, ToVector(light.Position), "Position");
    XmlWriteVector3(element, ToVector(light.Direction), "Direction");
    XmlWriteFloat(element, light.Range, "Range");
    XmlWriteFloat(element, light.Falloff, "Falloff");
    XmlWriteFloat(element, light.Attenuation0, "Attenuation0");
    XmlWriteFloat(element, light.Attenuation1, "Attenuation1");
    XmlWriteFloat(element, light.Attenuation2, "Attenuation2");
    XmlWriteFloat(element, light.Theta, "Theta");
    XmlWriteFloat(element, light.Phi, "Phi");
    return true;
}

bool ReadLight(const TiXmlNode* node, plat::D3DLIGHT9& light, std::vector<std::string>* unread)
{
    if (!node || !node->ToElement())
        return false;
    std::vector<std::string> kept;
    const TiXmlNode* child = XmlFirstChildElement(node);
    // Each call hands over the element at the current position and moves on, so the fields must be
    // consumed in the order WriteLight wrote them.
    const auto next = [&child] { return XmlTakeElement(&child); };
    int type = 0;
    // The type is checked against the point-to-directional range before the cast, so an
    // out-of-range number never reaches the record.
    if (XmlReadInt(next(), &type) && type >= static_cast<int>(plat::D3DLIGHT_POINT) &&
        type <= static_cast<int>(plat::D3DLIGHT_DIRECTIONAL))
        light.Type = static_cast<plat::D3DLIGHTTYPE>(type);
    else
        kept.push_back("Type");
    const std::pair<plat::D3DCOLORVALUE*, const char*> colors[] = {
        {&light.Diffuse, "Diffuse"}, {&light.Specular, "Specular"}, {&light.Ambient, "Ambient"}};
    for (const auto& color : colors)
        if (!ReadColor(next(), *color.first))
            kept.push_back(color.second);
    ReadVector(next(), light.Position, "Position", kept);
    ReadVector(next(), light.Direction, "Direction", kept);
    const std::pair<float*, const char*> floats[] = {{&light.Range, "Range"},
                                                     {&light.Falloff, "Falloff"},
                                                     {&light.Attenuation0, "Attenuation0"},
                                                     {&light.Attenuation1, "Attenuation1"},
                                                     {&light.Attenuation2, "Attenuation2"},
                                                     {&light.Theta, "Theta"},
                                                     {&light.Phi, "Phi"}};
    for (const auto& field : floats)
    {
        // The value is read into a temporary first, so a failed read or an out-of-bound value
        // leaves the field as it was.
        float value = 0.0f;
        if (XmlReadFloat(next(), &value) && math::IsValidFloat(value))
            *field.first = value;
        else
            kept.push_back(field.second);
    }
    // The result is taken from the local list rather than from `unread`, because the caller's list
    // may already hold names from earlier reads.
    const bool whole = kept.empty();
    if (unread != nullptr)
        unread->insert(unread->end(), kept.begin(), kept.end());
    return whole;
}
} // namespace gfx
} // namespace dorvo
