/*
 * Writes and reads a named skin of state colors as a "GameSkin" XML element. WriteGameSkin appends
 * the element under a parent node, with one color child per entry of kColorNames in that order.
 * ReadGameSkin reads the first child elements back by position in the same order, so the order of
 * the children is the format.
 */
#include "engine/gfx/gui/GameSkin.h"

#include "common/XmlUtil.h"
#include "engine/gfx/core/ColorXml.h"
#include "engine/gfx/sprites/GuiSkinColors.h"

#include <tinyxml.h>

namespace dorvo
{
namespace gfx
{
namespace
{
const char* const kColorNames[SKIN_ColorCount] = {"PressedColor", "UnpressedColor", "OverColor",
                                                  "DisabledColor", "SpriteColor"};
} // namespace

bool WriteGameSkin(TiXmlNode* node, const plat::D3DXCOLOR colors[5], const std::string& name)
{
    if (!node || !node->ToElement() || !colors)
        return false;
    auto* skin = new TiXmlElement("GameSkin");
    skin->SetAttribute("name", name);
    // The element is linked into the tree before its colors are written, so the color children are
    // added to the element the tree already holds.
    node->LinkEndChild(skin);
    for (unsigned i = 0; i < SKIN_ColorCount; ++i)
        WriteColor(skin, colors[i], kColorNames[i]);
    return true;
}

bool ReadGameSkin(const TiXmlNode* element, plat::D3DXCOLOR colors[5])
{
    if (!element || !element->ToElement() || !colors)
        return false;
    // Colors are read into a local array first, so a failed read returns false and leaves the
    // caller's colors untouched.
    plat::D3DXCOLOR read[SKIN_ColorCount];
    // Children are matched to colors by position, one element per color.
    const TiXmlNode* child = XmlFirstChildElement(element);
    for (plat::D3DXCOLOR& color : read)
    {
        if (!ReadColor(child, color))
            return false;
        child = XmlNextSiblingElement(child);
    }
    for (unsigned i = 0; i < SKIN_ColorCount; ++i)
        colors[i] = read[i];
    return true;
}
} // namespace gfx
} // namespace dorvo
