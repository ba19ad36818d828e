// The one line a game data reader writes about bad input: "<where>: <file>:<line>: <what was
// wrong>; <what is done instead>", the file being the document the element came from (its
// loader names the document after the file) and the line the element's own. While a loader's
// common::FaultTally is open, each kind of fault is said a few times and the rest counted.
#pragma once

#include <cstdint>
#include <string>

class TiXmlNode;

namespace QUORB
{
// `where` names the reader ("CPuzzle::Read"); `what` ends with what is done instead.
void ReportGameFileFault(const char* where, const TiXmlNode* node, const std::string& what);

// A value as a line quotes it: in double quotes, cut short with "..." past 64 bytes.
std::string QuotedForLine(const std::string& text);

// A list a reader takes by its entries, whatever the count element before them says.
struct ListCount
{
    const TiXmlNode* node = nullptr; // the count's element; null when the file has none
    bool readable = false;           // it held a whole number
    unsigned int value = 0;
    std::uint32_t present = 0; // the entries the file holds
};

// What is wrong with a list's count, for the reader's one line: "NumWidgets 1 but <found>",
// "NumQuorbs "abc" is no count and <found>", "no NumObjectives but <found>", where `found` says
// how many entries follow and that they are read. Empty when the count is right, and when the
// file has neither a count nor an entry (the reader says what a missing list means).
std::string ListCountFault(const char* countName, const ListCount& count, const std::string& found);
} // namespace QUORB
