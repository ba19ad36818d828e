/*
 * Reads an XML list of texts into a vector, either through a caller's walk or through one built
 * from the node's size attribute, which then reports any mismatch.
 */
#include "engine/ReadStringList.h"

#include "common/XmlUtil.h"

#include <tinyxml.h>

bool ReadStringList(const TiXmlNode* node, std::vector<std::string>& out, XmlListWalk& walk)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr)
        return false;
    // Cleared only after the node checks pass, so a failed call leaves `out` as it was.
    out.clear();
    XmlWalkEntries(walk, XmlFirstChildElement(element),
                   [&](const TiXmlNode* child)
                   {
                       out.emplace_back();
                       XmlReadString(child, &out.back());
                   });
    return true;
}

bool ReadStringList(const TiXmlNode* node, std::vector<std::string>& out, XmlListRule rule)
{
    XmlListWalk walk(rule, XmlReadListSizeCount(node), "size", "entry", "entries");
    if (!ReadStringList(node, out, walk))
        return false;
    walk.Report("ReadStringList", node, XmlReportFault, XmlListSubject(node));
    return true;
}
