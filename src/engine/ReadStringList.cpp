#include "engine/ReadStringList.h"

#include "common/XmlListCount.h"
#include "common/XmlUtil.h"

#include <tinyxml.h>

bool ReadStringList(const TiXmlNode* node, std::vector<std::string>& out, XmlListCount* size)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    if (element == nullptr)
        return false;
    out.clear();
    const TiXmlNode* child = XmlFirstChildElement(element);
    for (; child != nullptr && out.size() < static_cast<std::size_t>(kMaxStringListSize);
         child = XmlNextSiblingElement(child))
    {
        out.emplace_back();
        XmlReadString(child, &out.back());
    }
    if (child != nullptr)
        XmlReportFault("ReadStringList", element,
                       "the list <" + element->ValueStr() + "> holds more than " +
                           std::to_string(kMaxStringListSize) + " entries; the rest are left out");
    if (size == nullptr)
    {
        XmlReportListSize("ReadStringList", element, static_cast<unsigned int>(out.size()));
        return true;
    }
    *size = XmlReadListSizeCount(element);
    size->present = static_cast<std::uint32_t>(out.size());
    return true;
}
