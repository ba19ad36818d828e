// The one walk over a list's entries. A list has entries and, mostly, a count: the "size" of its
// own "list" element (<list size="2"> and two items inside) or an element before the entries
// (<uint name="NumEnvGobs">2</uint> and two descriptions after it). Which of the two decides what
// is read is the list's rule, the walk's one argument:
//  - XmlListRule::Count, for a list the game never writes back (a template's components and
//    archetypes, a body's forces, a room environment, a "list" value): exactly as many entries
//    as the count says are read; a count below 1, one that is no whole number and a missing one
//    read nothing.
//  - XmlListRule::Entries, for a list the game writes back (a profile's rooms, a room's puzzle
//    names, the settings' lists, a puzzle's lists): every entry present is read whatever the
//    count says, since the next save would make a damaged count's loss permanent.
// Either way at most kXmlMaxListEntries entries are read, so a damaged file cannot ask for a huge
// allocation (no list of the data comes near it), and a count that disagrees with the entries, or
// entries past the bound, give one line naming the file and line: "NumEnvGobs 3 but 5 object
// descriptions follow; the first 3 are read and the other 2 left out". The count is quoted as the
// file writes it.
#pragma once

#include "common/XmlUtil.h"

#include <cstdint>
#include <string>

class TiXmlNode;

enum class XmlListRule
{
    Count,   // the count says how many entries are read
    Entries, // every entry present is read
};

// The most entries a list is read with, whatever its rule.
constexpr std::uint32_t kXmlMaxListEntries = 65536;

struct XmlListCount
{
    const TiXmlNode* node = nullptr; // the count's element, or the list's; null when there is none
    bool readable = false;           // its text is a whole number
    std::int64_t number = 0;         // that number, saturated at the 64-bit ends
    std::string written;             // the text as the file writes it, the blanks around it left out
};

// A count element ("uint" or "int" with a number), read without the number reader's own line:
// the list's is the line.
XmlListCount XmlReadCountElement(const TiXmlNode* node);
// The "size" of a list element; a list without one has no count (node null).
XmlListCount XmlReadListSizeCount(const TiXmlNode* list);
// The "size" of a "list" element as an int; false when the node is unusable or the attribute is
// missing or no whole number.
bool XmlReadListSize(const TiXmlNode* node, int* size);
// Whether the node can be read as a list: an element with a whole-number "size" or at least one
// item.
bool XmlIsList(const TiXmlNode* node);
// Whether an element can be a list's count: a "uint" or "int" element without child elements.
bool XmlIsCountElement(const TiXmlNode* node);

// How a reader writes its lines (XmlReportFault, or the game files' own).
using XmlFaultReporter = void (*)(const char* reader, const TiXmlNode* node, const std::string& what);

// For a list whose count element comes before its entries (<uint name="NumEnvGobs">2</uint>,
// then the entries, each an element tagged `entryTag`): the count is the first count element
// (XmlIsCountElement) from `first` on that comes before every entry. An element before it that is
// neither is unknown and skipped: one line through `report` names the first, with the number of
// the others ("<junk> is neither NumEnvGobs nor an object description; it is skipped, and so are
// 2 more such elements before the count"). `*entries` is set to the element after the count
// (to the first entry when there is no count), and `*skipped`, when given, to the number of
// unknown elements.
XmlListCount XmlFindCountBeforeEntries(const char* reader, const TiXmlNode* first, const char* entryTag,
                                       const std::string& countName, const std::string& entryName,
                                       XmlFaultReporter report, const TiXmlNode** entries,
                                       std::uint32_t* skipped = nullptr);

class XmlListWalk
{
public:
    // `countName` names the count in the line ("NumEnvGobs", "size"); `one` and `many` the entries.
    XmlListWalk(XmlListRule rule, const XmlListCount& count, std::string countName, std::string one,
                std::string many);

    // For lists whose entries may come before their count (the settings' and a puzzle's lists
    // go by names): the count, the entries counted so far kept.
    void SetCount(const XmlListCount& count) { m_count = count; }
    const XmlListCount& Count() const { return m_count; }

    // Counts the next entry and says whether it is read.
    bool Take();
    // The entries counted, and of them those read.
    std::uint32_t Present() const { return m_present; }
    std::uint32_t Taken() const { return m_taken; }
    // The most entries that are read: the count under the count's rule, never past the bound.
    std::uint32_t Limit() const;

    // The line's text: empty when the count says how many entries there are and each was read,
    // and when the list has neither a count nor an entry (the reader says what a missing list
    // means).
    std::string Fault() const;
    // Writes `subject` + Fault(), when there is one, at the count's element, else at `where`.
    void Report(const char* reader, const TiXmlNode* where, XmlFaultReporter report = XmlReportFault,
                const std::string& subject = std::string()) const;

private:
    XmlListRule m_rule;
    XmlListCount m_count;
    std::string m_countName;
    std::string m_one;
    std::string m_many;
    std::uint32_t m_present = 0;
    std::uint32_t m_taken = 0;
};

// Walks the entries from `first` on, `width` elements an entry (the last may have fewer), and
// calls `read(entry)` for each entry the walk takes; the others are only counted.
template <typename Read>
void XmlWalkEntries(XmlListWalk& walk, const TiXmlNode* first, Read read, int width = 1)
{
    for (const TiXmlNode* entry = first; entry != nullptr;)
    {
        const TiXmlNode* next = entry;
        for (int i = 0; i < width && next != nullptr; ++i)
            next = XmlNextSiblingElement(next);
        if (walk.Take())
            read(entry);
        entry = next;
    }
}

// What the line about a "list" element calls it: "the list "Puzzles": ", or "the list <list>: "
// for one without a name.
std::string XmlListSubject(const TiXmlNode* list);

// The walk of a "list" element's items, its "size" the count, and its line ("the list "Name":
// size 3 but 2 entries follow; all are read") through `report` at the list.
template <typename Read>
XmlListWalk XmlWalkListElement(const char* reader, const TiXmlNode* list, XmlListRule rule, Read read,
                               XmlFaultReporter report = XmlReportFault, const char* one = "entry",
                               const char* many = "entries")
{
    XmlListWalk walk(rule, XmlReadListSizeCount(list), "size", one, many);
    XmlWalkEntries(walk, XmlFirstChildElement(list), read);
    walk.Report(reader, list, report, XmlListSubject(list));
    return walk;
}
