// The record a group save leaves while its files are renamed, on any bytes, found beside a room
// with a killed save's files around it and the game's rule of which files a group holds: settling
// it never changes a file outside the game's files or the profile beside them, never leaves the
// record behind, and leaves each file it names either as it was, or the temporary file's
// content, or (a file the save made) absent.
//
// A record proves its files by their identities (inode and time of writing), which no input can
// know beforehand: "@0" to "@9" in the input stand for those of the files set out below, so the
// seeds can be records a real save would have written.
// Bounded run: 20000 inputs
#include "FuzzSupport.h"

#include "game/files/SaveGroups.h"
#include "platform/files.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// Every regular file below the folder with its bytes.
std::map<std::string, std::string> Tree(const std::string& folder)
{
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec))
            files[it->path().generic_string()] = fuzzsupport::ReadFile(it->path().generic_string());
    return files;
}

// The files whose identities "@0" to "@9" stand for.
const char* const kNamed[] = {
    "Game/files/rooms/Lab.xml",
    "Game/files/rooms/Lab.xml.tmp",
    "Game/files/puzzles/Lab_Puzzle_0.xml",
    "Game/files/puzzles/Lab_Puzzle_0.xml.old",
    "Game/files/puzzles/Lab_Puzzle_1.xml",
    "Game/files/puzzles/Lab_Puzzle_1.xml.tmp",
    "Game/files/profiles/Pat.xml",
    "Game/files/profiles/Pat.xml.tmp",
    "Elsewhere/keep.txt",
    "Elsewhere/keep.txt.tmp",
};

// "<inode> <time of writing>" as a record holds them.
std::string IdentityText(const std::string& path)
{
    struct stat info = {};
    if (::lstat(path.c_str(), &info) != 0)
        return "0 0";
    const std::int64_t written =
        static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return std::to_string(static_cast<std::uint64_t>(info.st_ino)) + " " +
           std::to_string(static_cast<std::uint64_t>(written));
}

std::string WithIdentities(const std::string& input)
{
    std::string text;
    for (std::size_t i = 0; i < input.size(); ++i)
    {
        if (input[i] == '@' && i + 1 < input.size() && input[i + 1] >= '0' && input[i + 1] <= '9')
        {
            text += IdentityText(kNamed[input[i + 1] - '0']);
            ++i;
        }
        else
            text += input[i];
    }
    return text;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Init();
    const QUORB::SaveGroupFolders folders{"Game/files/rooms/", "Game/files/puzzles/", "Game/files/xmlfiles/",
                                          "Game/files/profiles/"};
    plat::SetSaveGroupRule([folders](const std::string& last, const std::string& member)
                           { return QUORB::IsSaveGroupMember(folders, last, member); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InWorkFolder here;
    fs::remove_all("Game");
    fs::remove_all("Elsewhere");
    fs::create_directories("Game/files/rooms");
    fs::create_directories("Game/files/puzzles");
    fs::create_directories("Game/files/profiles");
    fs::create_directories("Elsewhere");
    fuzzsupport::WriteFile("Game/files/rooms/Lab.xml", "old room");
    fuzzsupport::WriteFile("Game/files/puzzles/Lab_Puzzle_0.xml", "new puzzle 0");
    fuzzsupport::WriteFile("Game/files/puzzles/Lab_Puzzle_0.xml.old", "old puzzle 0");
    fuzzsupport::WriteFile("Game/files/puzzles/Lab_Puzzle_1.xml", "old puzzle 1");
    fuzzsupport::WriteFile("Game/files/puzzles/Lab_Puzzle_1.xml.tmp", "new puzzle 1");
    fuzzsupport::WriteFile("Game/files/rooms/Lab.xml.tmp", "new room");
    fuzzsupport::WriteFile("Game/files/profiles/Pat.xml", "profile");
    fuzzsupport::WriteFile("Game/files/profiles/Pat.xml.tmp", "planted");
    fuzzsupport::WriteFile("Game/keep.txt", "keep");
    fuzzsupport::WriteFile("Elsewhere/keep.txt", "keep");
    fuzzsupport::WriteFile("Elsewhere/keep.txt.tmp", "replacement");
    fuzzsupport::WriteFile("keep.txt", "keep");
    fuzzsupport::WriteFile("Game/files/rooms/Lab.xml.journal",
                           WithIdentities(std::string(reinterpret_cast<const char*>(data), size)));
    const std::map<std::string, std::string> before = Tree(".");

    FUZZ_CHECK(plat::RepairInterruptedSave("Game/files/rooms/Lab.xml"), "a record was not seen");
    FUZZ_CHECK(!fs::exists("Game/files/rooms/Lab.xml.journal"), "the record was left behind");
    FUZZ_CHECK(!plat::RepairInterruptedSave("Game/files/rooms/Lab.xml"), "a record was settled twice");

    const std::map<std::string, std::string> after = Tree(".");
    for (const auto& [path, bytes] : after)
    {
        if (path.find("./Game/files/") != 0 || path.find("./Game/files/profiles/") == 0)
        {
            const auto old = before.find(path);
            FUZZ_CHECK(old != before.end() && old->second == bytes,
                       path + " outside the room's group changed");
            continue;
        }
        // A file the record names holds its old bytes, its temporary file's or a second name's.
        const auto old = before.find(path);
        const auto temporary = before.find(path + ".tmp");
        const auto second = before.find(path + ".old");
        FUZZ_CHECK((old != before.end() && old->second == bytes) ||
                       (temporary != before.end() && temporary->second == bytes) ||
                       (second != before.end() && second->second == bytes),
                   path + " holds bytes it never had");
    }
    for (const auto& [path, bytes] : before)
        if (path.find("./Game/files/") != 0 || path.find("./Game/files/profiles/") == 0)
            FUZZ_CHECK(after.count(path) == 1, path + " outside the room's group is gone");
    return 0;
}
