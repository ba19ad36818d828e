// The scene light as the room files store it: an element "Light" with the light's name in its
// "name" attribute and the thirteen fields of the light record in their order: enum "Type",
// colours "Diffuse", "Specular", "Ambient", vectors "Position", "Direction", floats "Range",
// "Falloff", "Attenuation0", "Attenuation1", "Attenuation2", "Theta", "Phi". Read back by
// position.
#pragma once

#include "platform/d3d9types.h"

#include <string>
#include <vector>

class TiXmlNode;

namespace dorvo
{
namespace gfx
{
// False, writing nothing, for a null parent or one that is not an element.
bool WriteLight(TiXmlNode* parent, const plat::D3DLIGHT9& light, const std::string& name);
// Reads the light over `light` field by field, so one damaged field costs that field alone: a
// field that is missing or unusable (a number beyond the engine's float bound, +-1e6; a colour
// with such a channel; a type other than point (1), spot (2) or directional (3)) keeps its value
// and its name is added to `unread` ("Range", "Diffuse"; a vector's coordinates one by one,
// "Position.y", or its name when none read). True when every field read; false when one was
// kept, and (the light unchanged, nothing named) when the node is missing or not an element.
bool ReadLight(const TiXmlNode* node, plat::D3DLIGHT9& light, std::vector<std::string>* unread = nullptr);
} // namespace gfx
} // namespace dorvo
