/*
 * Turns a count's text into an XmlListCount, finds a count element ahead of a list's entries, and
 * runs XmlListWalk. A reader builds a walk from its rule and count, then calls Take once for each
 * entry in order, and Take says through Limit whether that entry is read. SetCount may replace the
 * count partway through; the entries counted so far are kept. Report comes last and writes one
 * line, only when the count, the entries present and the entries read disagree.
 */
#include "common/XmlListWalk.h"

#include "common/QuotedForLine.h"
#include "common/XmlNumberText.h"

#include <tinyxml.h>

#include <utility>

namespace
{
// The count's text with the blanks around it left out, and the number it is.
XmlListCount CountFromText(const TiXmlNode* node, const char* text)
{
    XmlListCount count;
    count.node = node;
    std::string written = text != nullptr ? text : "";
    const std::size_t first = written.find_first_not_of(" \t\n\v\f\r");
    const std::size_t last = written.find_last_not_of(" \t\n\v\f\r");
    // The trimmed text is what the line quotes: "  12 \n" becomes "12", and text that is all
    // blanks or null becomes empty.
    count.written = first == std::string::npos ? std::string() : written.substr(first, last - first + 1);
    // ParseXmlInteger skips the blanks itself, so it is given the untrimmed text.
    count.readable = text != nullptr && common::ParseXmlInteger(text, &count.number);
    return count;
}

// "3 room names follow", "1 room name follows".
std::string Follow(std::uint32_t present, const std::string& one, const std::string& many)
{
    return std::to_string(present) + " " + (present == 1 ? one + " follows" : many + " follow");
}
} // namespace

XmlListCount XmlReadCountElement(const TiXmlNode* node)
{
    if (node == nullptr || node->ToElement() == nullptr)
        return XmlListCount();
    const TiXmlNode* child = node->FirstChild();
    // An element without text, such as <uint/>, keeps its node but is unreadable with an empty
    // `written`.
    return CountFromText(node, child != nullptr && child->ToText() != nullptr ? child->Value() : nullptr);
}

XmlListCount XmlReadListSizeCount(const TiXmlNode* list)
{
    const TiXmlElement* element = list != nullptr ? list->ToElement() : nullptr;
    const char* text = element != nullptr ? element->Attribute("size") : nullptr;
    return text != nullptr ? CountFromText(list, text) : XmlListCount();
}

bool XmlReadListSize(const TiXmlNode* node, int* size)
{
    const XmlListCount count = XmlReadListSizeCount(node);
    if (size == nullptr || !count.readable)
        return false;
    *size = common::ClampToInt(count.number);
    return true;
}

bool XmlIsList(const TiXmlNode* node)
{
    int size = 0;
    // A child element makes the node a list even when it has no "size".
    return XmlFirstChildElement(node) != nullptr || XmlReadListSize(node, &size);
}

bool XmlIsCountElement(const TiXmlNode* node)
{
    const TiXmlElement* element = node != nullptr ? node->ToElement() : nullptr;
    // An element with child elements is a compound value, not a count.
    return element != nullptr && (element->ValueStr() == "uint" || element->ValueStr() == "int") &&
           element->FirstChildElement() == nullptr;
}

XmlListCount XmlFindCountBeforeEntries(const char* reader, const TiXmlNode* first, const char* entryTag,
                                       const std::string& countName, const std::string& entryName,
                                       XmlFaultReporter report, const TiXmlNode** entries,
                                       std::uint32_t* skipped)
{
    const TiXmlNode* unknown = nullptr;
    std::uint32_t others = 0;
    XmlListCount count;
    const TiXmlNode* child = first;
    for (; child != nullptr && child->ValueStr() != entryTag; child = XmlNextSiblingElement(child))
    {
        if (XmlIsCountElement(child))
        {
            // The first count element ends the search, and the child is moved past it so that
            // `*entries` points after the count.
            count = XmlReadCountElement(child);
            child = XmlNextSiblingElement(child);
            break;
        }
        // The first unknown element is kept to be named in the line; the rest are only counted,
        // and that count stops at UINT32_MAX.
        if (unknown == nullptr)
            unknown = child;
        else if (others < UINT32_MAX)
            ++others;
    }
    if (unknown != nullptr)
        report(reader, unknown,
               "<" + unknown->ValueStr() + "> is neither " + countName + " nor " + entryName +
                   "; it is skipped" +
                   (others == 0   ? std::string()
                    : others == 1 ? std::string(", and so is 1 more such element before ") +
                                        (count.node != nullptr ? "the count" : "the entries")
                                  : ", and so are " + std::to_string(others) + " more such elements before " +
                                        (count.node != nullptr ? "the count" : "the entries")));
    if (entries != nullptr)
        *entries = child;
    if (skipped != nullptr)
        *skipped = unknown != nullptr ? others + 1 : 0;
    return count;
}

std::string XmlListSubject(const TiXmlNode* list)
{
    std::string name;
    if (XmlReadNameAttribute(list, &name))
        return "the list " + common::QuotedForLine(name) + ": ";
    return "the list <" + (list != nullptr ? list->ValueStr() : std::string()) + ">: ";
}

XmlListWalk::XmlListWalk(XmlListRule rule, const XmlListCount& count, std::string countName, std::string one,
                         std::string many)
    : m_rule(rule), m_count(count), m_countName(std::move(countName)), m_one(std::move(one)),
      m_many(std::move(many))
{
}

std::uint32_t XmlListWalk::Limit() const
{
    // Under the Entries rule, every entry up to the bound is read, whatever the count says.
    if (m_rule == XmlListRule::Entries)
        return kXmlMaxListEntries;
    // Under the Count rule, a missing count, an unreadable one or one below 1 reads nothing.
    if (m_count.node == nullptr || !m_count.readable || m_count.number < 1)
        return 0;
    // A count of 3 gives 3, and a count of 100000 gives kXmlMaxListEntries (65536).
    return m_count.number < kXmlMaxListEntries ? static_cast<std::uint32_t>(m_count.number)
                                               : kXmlMaxListEntries;
}

bool XmlListWalk::Take()
{
    // Every entry is counted, read or not, so Fault can say how many were left out.
    if (m_present < UINT32_MAX)
        ++m_present;
    // Limit is worked out again on each call, so a count set later through SetCount bounds the
    // entries still to come.
    if (m_taken >= Limit())
        return false;
    ++m_taken;
    return true;
}

std::string XmlListWalk::Fault() const
{
    const bool agrees =
        m_count.node != nullptr && m_count.readable && m_count.number == static_cast<std::int64_t>(m_present);
    // The line is silent only when every entry present was read and the count matches, or when
    // there is neither a count nor an entry.
    if ((agrees || (m_count.node == nullptr && m_present == 0)) && m_taken == m_present)
        return std::string();
    std::string head;
    if (m_count.node == nullptr)
        head = "no " + m_countName + " but ";
    else if (!m_count.readable)
        head = m_countName + " " + common::QuotedForLine(m_count.written) + " is no count and ";
    else
        head = m_countName + " " + m_count.written + (agrees ? " and " : " but ");
    std::string read;
    if (m_taken == m_present)
        read = m_present == 0 ? "the list is empty" : m_present == 1 ? "it is read" : "all are read";
    else if (m_taken == 0)
        read = "none is read";
    else
        read = (m_taken == 1 ? std::string("the first is read")
                             : "the first " + std::to_string(m_taken) + " are read") +
               " and the other " + std::to_string(m_present - m_taken) + " left out";
    return head + Follow(m_present, m_one, m_many) + "; " + read;
}

void XmlListWalk::Report(const char* reader, const TiXmlNode* where, XmlFaultReporter report,
                         const std::string& subject) const
{
    const std::string fault = Fault();
    if (!fault.empty())
        report(reader, m_count.node != nullptr ? m_count.node : where, subject + fault);
}
