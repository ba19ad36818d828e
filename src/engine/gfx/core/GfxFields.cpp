/*
 * Holds the GfxFields members that are not inline. Each one writes into m_element when writing;
 * otherwise it reads from m_next and moves m_next on. The order in which Surface and the component
 * call them is therefore the order of the child elements.
 */
#include "engine/gfx/core/GfxFields.h"

#include "engine/gfx/core/GfxUnitFields.h"
#include "engine/gfx/core/MaterialXml.h"

#include <tinyxml.h>

namespace dorvo
{
namespace gfx
{
void GfxFields::Textures()
{
    if (m_element != nullptr)
        m_unit.WriteTextures(m_element);
    else
        m_next = ReadNext(m_next, &m_unit.m_Textures);
}

void GfxFields::VisibilityFlags()
{
    if (m_element != nullptr)
        m_unit.WriteVisibilityFlags(m_element);
    else
        m_next = m_unit.ReadVisibilityFlags(m_next);
}

void GfxFields::Material(SMaterial& material, const char* name)
{
    Special([&](TiXmlNode* element) { WriteMaterial(element, material, name); },
            [&](const TiXmlNode* element) { ReadMaterial(element, material); });
}

// The order here is the saved order. Swapping two calls would read files written in the other
// order into the wrong fields.
void GfxFields::Surface(float& tileFactor, bool& isTransparent, SMaterial& material)
{
    Textures();
    VisibilityFlags();
    (*this)(tileFactor, "TileFactor");
    (*this)(m_unit.m_BuildBSPTree, "BuildBSPTree");
    (*this)(isTransparent, "IsTransparent");
    Material(material, "Material");
}

TiXmlNode* GfxFields::NewComponentElement(TiXmlNode* parent, const std::string& typeName)
{
    if (!IsElement(parent))
        return nullptr;
    // InsertEndChild appends a copy of this local element and returns the copy, or null when it
    // cannot append it.
    TiXmlElement element("Component");
    element.SetAttribute("name", typeName);
    return parent->InsertEndChild(element);
}

bool GfxFields::IsElement(const TiXmlNode* node)
{
    return node != nullptr && node->ToElement() != nullptr;
}
} // namespace gfx
} // namespace dorvo
