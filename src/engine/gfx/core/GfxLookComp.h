// The base of the model, cloth and terrain components: their type identity (ComponentBase) and
// the fields they share about how their unit is drawn (GfxLookFields), saved and read back as one
// pass over the fields the component's ListFields names (GfxFields), so that the writer and the
// reader keep in step. T is the component itself, which makes GfxFields its friend.
#pragma once

#include "engine/ComponentBase.h"
#include "engine/gfx/core/GfxFields.h"
#include "engine/gfx/core/GfxLookFields.h"

#include <string>
#include <utility>

namespace dorvo
{
namespace gfx
{
template <class T> class GfxLookComp : public ComponentBase<T>, public GfxLookFields
{
public:
    // Appends <Component name="..."> holding the fields T::ListFields names, in its order; false
    // for a null or non-element parent.
    bool Serialize(TiXmlNode* parent) override { return GfxFields::Write(parent, static_cast<T&>(*this)); }
    // Reads the node's child elements by position into those fields; a field whose element is
    // missing or unreadable keeps its value. False for a null or non-element node.
    bool Deserialize(const TiXmlNode* node) override { return GfxFields::Read(node, static_cast<T&>(*this)); }

protected:
    // The technique drawn with until one is read or set.
    explicit GfxLookComp(std::string technique = std::string()) : GfxLookFields(std::move(technique)) {}
};
} // namespace gfx
} // namespace dorvo
