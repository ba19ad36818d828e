/*
 * Fills a GobTemplateDesc from one XML template file. LoadFile opens the file and finds the
 * template element under the "File" root. Load then reads that element's children by position and
 * stops quietly at the first one missing.
 */
#include "engine/GobTemplateDesc.h"

#include "common/XmlFile.h"
#include "common/XmlUtil.h"
#include "engine/ReadStringList.h"

#include <tinyxml.h>

bool GobTemplateDesc::LoadFile(const std::string& fileName, std::string& error)
{
    TiXmlDocument document;
    if (!XmlLoadFile(fileName, document, error))
        return false;
    const TiXmlElement* root = document.FirstChildElement("File");
    if (root == nullptr)
    {
        error = fileName + ": no \"File\" root element";
        return false;
    }
    const TiXmlNode* templateElement = XmlFirstChildElement(root);
    if (templateElement == nullptr)
    {
        // Row is the root's line in the file, so the message points at the empty "File" element.
        error = fileName + ":" + std::to_string(root->Row()) + ": the \"File\" element holds no template";
        return false;
    }
    return Load(templateElement);
}

bool GobTemplateDesc::Load(const TiXmlNode* templateElement)
{
    if (templateElement == nullptr || templateElement->ToElement() == nullptr)
        return false;
    const TiXmlNode* child = XmlFirstChildElement(templateElement);
    // Returning true at each missing child makes a partial template count as read; only a null
    // node or one that is not an element fails.
    if (child == nullptr)
        return true;
    XmlReadString(child, &m_TypeName);
    if ((child = XmlNextSiblingElement(child)) == nullptr)
        return true;
    XmlReadString(child, &m_TemplateName);
    if ((child = XmlNextSiblingElement(child)) == nullptr)
        return true;
    // Neither list is written back by the game: each is read by its size.
    ReadStringList(child, m_ComponentTypes, XmlListRule::Count);
    if ((child = XmlNextSiblingElement(child)) == nullptr)
        return true;
    XmlWalkListElement(
        "GobTemplateDesc::Load", child, XmlListRule::Count,
        [this](const TiXmlNode* entry)
        {
            Archetype archetype;
            // An entry with no child elements is still kept with both names empty; one with a
            // single child has only its name.
            const TiXmlNode* part = XmlFirstChildElement(entry);
            if (part != nullptr)
            {
                XmlReadString(part, &archetype.name);
                if ((part = XmlNextSiblingElement(part)) != nullptr)
                    XmlReadString(part, &archetype.fileName);
            }
            m_Archetypes.push_back(archetype);
        },
        XmlReportFault, "archetype", "archetypes");
    return true;
}
