// A list read by its entries, whatever the count that comes with it says. The count is an
// element before the entries (<uint name="NumEnvGobs">2</uint> and two descriptions after it)
// or the "size" of the list's own element (<list size="2">). Every reader of such a list takes
// the entries present (up to a bound of its own), counts them here, and writes the one line
// XmlListCountFault gives when the count disagrees: a count never costs an entry and never
// sizes anything.
#pragma once

#include <cstdint>
#include <string>

class TiXmlNode;

struct XmlListCount
{
    const TiXmlNode* node = nullptr; // the count's element, or the list's; null when there is none
    bool readable = false;           // it holds a whole number from 0 up
    unsigned int value = 0;
    std::string written;       // the count as the file writes it, when it is no such number
    std::uint32_t present = 0; // the entries the file holds, as the reader finds them
};

// A count element ("uint"), read without the number reader's own line: the list's is the line.
XmlListCount XmlReadCountElement(const TiXmlNode* node);
// The "size" of a list element; a list without one has no count (node null).
XmlListCount XmlReadListSizeCount(const TiXmlNode* list);

// "3 room names follow; all are read", "1 room name follows; it is read", "0 room names follow;
// the list is empty": what the reader found, for the line below.
std::string XmlEntriesFound(std::uint32_t present, const std::string& one, const std::string& many);

// What is wrong with a list's count, for the reader's one line: "NumWidgets 1 but <found>",
// "NumQuorbs "abc" is no count and <found>", "no NumObjectives but <found>". Empty when the count
// is right, and when the file has neither a count nor an entry (the reader says what a missing
// list means).
std::string XmlListCountFault(const std::string& countName, const XmlListCount& count,
                              const std::string& found);
