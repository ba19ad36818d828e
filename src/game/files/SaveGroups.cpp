/*
 * Decides whether a file may belong to the same save group as a group's last file: the same path,
 * a room's numbered puzzle files beside it, or the settings file with one profile file.
 * IsSaveGroupMember normalises the four named folders on every call through NormalFolder and then
 * compares each file's parent folder exactly with them, so a file in a subfolder never matches. A
 * folder left empty matches nothing, which leaves only the same-path case for that group.
 */
#include "game/files/SaveGroups.h"

#include "game/files/IsSafeFileName.h"
#include "game/files/QUORBSettings.h"
#include "platform/files.h"

#include <algorithm>
#include <filesystem>

namespace fs = std::filesystem;

namespace QUORB
{
namespace
{
// The folder as the platform gives a group's paths: absolute, normal, without a trailing '/'.
fs::path NormalFolder(const std::string& folder)
{
    if (folder.empty())
        return fs::path();
    std::error_code ec;
    // The error code is not checked. lexically_normal folds "." and ".." parts, so two spellings
    // of one folder compare equal.
    fs::path normal = fs::absolute(plat::ResolvePath(folder), ec).lexically_normal();
    // "…/files/rooms/" normalises with an empty filename; its parent_path drops the trailing '/'
    // so it equals a file's parent_path.
    if (!normal.has_filename())
        normal = normal.parent_path();
    return normal;
}

bool InFolder(const fs::path& file, const fs::path& folder)
{
    // An empty folder stands for an unnamed one and never holds a file.
    return !folder.empty() && file.parent_path() == folder;
}

// "<name>.xml": something before the ending.
bool IsNamedXml(const std::string& name)
{
    // Refuses a bare ".xml"; "a.xml", of length 5, passes.
    return name.size() > 4 && HasXmlExtension(name);
}

// "<base>_Puzzle_<n>.xml", as CRoom::Save names a room's puzzles.
bool IsPuzzleOf(const std::string& name, const std::string& base)
{
    const std::string head = base + "_Puzzle_";
    const std::string tail = ".xml";
    // For base "Lab" the head is "Lab_Puzzle_"; "Lab_Puzzle_.xml" fails here, since at least one
    // character must sit between head and tail.
    if (name.size() <= head.size() + tail.size() || name.compare(0, head.size(), head) != 0 ||
        name.compare(name.size() - tail.size(), tail.size(), tail) != 0)
        return false;
    const std::string number = name.substr(head.size(), name.size() - head.size() - tail.size());
    // Only 1 to 9 ASCII digits, so "Lab_Puzzle_12.xml" passes and "Lab_Puzzle_x.xml" does not.
    return number.size() <= 9 &&
           std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
}
} // namespace

bool IsSaveGroupMember(const SaveGroupFolders& folders, const std::string& lastPath,
                       const std::string& memberPath)
{
    const fs::path last(lastPath);
    const fs::path member(memberPath);
    // The last file itself belongs whatever the folders say.
    if (member == last)
        return true;
    const std::string lastName = last.filename().string();
    const std::string memberName = member.filename().string();
    // The room's base drops its ".xml": "Lab.xml" gives "Lab", whose puzzles must lie in the
    // puzzle folder.
    if (InFolder(last, NormalFolder(folders.rooms)) && IsNamedXml(lastName) &&
        InFolder(member, NormalFolder(folders.puzzles)) &&
        IsPuzzleOf(memberName, lastName.substr(0, lastName.size() - 4)))
        return true;
    // Any "<name>.xml" in the profile folder may join the settings file.
    return InFolder(last, NormalFolder(folders.xml)) && lastName == QUORBSettings::kFileName &&
           InFolder(member, NormalFolder(folders.profiles)) && IsNamedXml(memberName);
}
} // namespace QUORB
