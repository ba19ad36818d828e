// The room environment file: the fixed scene objects every room is built with. It has no record
// of its own; it is read straight into the room's list of environment gob ids. Element
// "RoomEnvironment": uint "NumEnvGobs", then that many "GobDescription" elements with the role
// "EnvDescription" (the count is written; a reader goes by the descriptions).
#pragma once

#include <cstdint>
#include <vector>

class TiXmlNode;

namespace QUORB
{
class RoomEnvironment
{
public:
    // Reads the count "NumEnvGobs" and creates one gob for each of that many descriptions after
    // it (the game never writes an environment back, so its count rules: XmlListRule::Count),
    // storing the ids in order: a description that does not read or whose archetype builds
    // nothing keeps id 0 (one line each). A count that is missing, below 1 or no number reads no
    // description; a count that disagrees with the descriptions is one line naming the file; an
    // unknown element before the count is one line and skipped; at most kXmlMaxListEntries.
    // False, with one line, for a null element or one without children.
    static bool Read(std::vector<std::uint32_t>& gobIDs, const TiXmlNode* node);
    // Appends the "RoomEnvironment" element describing the listed gobs (ids of no live gob are
    // left out). False, writing nothing, for a null or non-element parent.
    static bool Write(const std::vector<std::uint32_t>& gobIDs, TiXmlNode* parent);
};
} // namespace QUORB
