// The record of a game file (a room, an environment, a puzzle, a profile, the settings): the one
// element of its root ("File") that bears the record's own name, the name its writer gives it.
// Whatever else the file holds beside it is left out, with one line naming the file and what,
// and counted: a save of the record would lose it, so the caller takes the file as read in part.
#pragma once

#include <cstdint>

class TiXmlDocument;
class TiXmlElement;

namespace QUORB
{
struct GameFileRecord
{
    const TiXmlElement* element = nullptr; // null when the root holds no element of the name
    std::uint32_t leftOut = 0;             // elements and texts beside it (none without a record)
};

// Finds the record named `recordName` in the document's root; `where` names the reader in the
// line. Of two or more so named, the first that holds anything is the record (the others are left
// out); when none does, the first.
GameFileRecord FindGameFileRecord(const TiXmlDocument& document, const char* recordName, const char* where);
} // namespace QUORB
