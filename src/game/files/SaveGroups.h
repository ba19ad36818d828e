// The groups of files the game saves as one (plat::SaveRunFiles): a room with its puzzles, and
// the settings with the player's profile. A journal left by a save killed midway may name only
// the files of its own group; the game installs this rule before it repairs any journal.
#pragma once

#include <string>

namespace QUORB
{
// The folders the groups live in, as the start-up scripts name them ("files/rooms/", ...).
struct SaveGroupFolders
{
    std::string rooms;
    std::string puzzles;
    std::string xml;
    std::string profiles;
};

// Whether `member` may be a file of the group whose last file is `last` (both absolute and
// normal, as plat::SaveGroupRule gives them): a room "<name>.xml" in the room folder with its
// puzzles "<name>_Puzzle_<n>.xml" in the puzzle folder, or "QUORBSettings.xml" in the XML folder
// with one profile ("<name>.xml") in the profile folder.
bool IsSaveGroupMember(const SaveGroupFolders& folders, const std::string& last, const std::string& member);
} // namespace QUORB
