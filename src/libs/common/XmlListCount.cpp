/*
 * Reads a list's count, from a count element or from a list element's "size", into an
 * XmlListCount, and builds the text of the line a reader writes when that count and the entries
 * disagree. The reader fills `present` with the entries it finds. XmlEntriesFound words that
 * finding, and XmlListCountFault puts what is wrong with the count in front of it.
 */
#include "common/XmlListCount.h"

#include "common/QuotedForLine.h"
#include "common/XmlQuietNumbers.h"
#include "common/XmlUtil.h"

#include <tinyxml.h>

XmlListCount XmlReadCountElement(const TiXmlNode* node)
{
    XmlListCount count;
    count.node = node;
    // ReportRefusedNumber returns at once while XmlQuietNumbers is active, so a bad count gets no
    // line of its own from XmlReadUint.
    const common::XmlQuietNumbers quiet;
    count.readable = XmlReadUint(node, &count.value);
    if (!count.readable)
        XmlReadString(node, &count.written);
    return count;
}

XmlListCount XmlReadListSizeCount(const TiXmlNode* list)
{
    XmlListCount count;
    const TiXmlElement* element = list != nullptr ? list->ToElement() : nullptr;
    const char* text = element != nullptr ? element->Attribute("size") : nullptr;
    if (text == nullptr)
        return count;
    count.node = list;
    int size = 0;
    // A negative size is taken as no count rather than wrapping to a huge unsigned value.
    count.readable = XmlReadListSize(list, &size) && size >= 0;
    if (count.readable)
        count.value = static_cast<unsigned int>(size);
    else
        count.written = text;
    return count;
}

std::string XmlEntriesFound(std::uint32_t present, const std::string& one, const std::string& many)
{
    return std::to_string(present) + " " + (present == 1 ? one + " follows" : many + " follow") + "; " +
           (present == 0   ? "the list is empty"
            : present == 1 ? "it is read"
                           : "all are read");
}

std::string XmlListCountFault(const std::string& countName, const XmlListCount& count,
                              const std::string& found)
{
    // With no count, the line is empty only when there is no entry either.
    if (count.node == nullptr)
        return count.present == 0 ? std::string() : "no " + countName + " but " + found;
    if (!count.readable)
        return countName + " " + common::QuotedForLine(count.written) + " is no count and " + found;
    // For example, a count of 3 with 2 entries present gives "NumWidgets 3 but 2 widgets follow;
    // all are read".
    if (count.value != count.present)
        return countName + " " + std::to_string(count.value) + " but " + found;
    return std::string();
}
