// The record a group save leaves while its files are renamed, on any bytes, found beside a room
// with a killed save's files around it and the game's rule of which files a group holds: settling
// it never changes a file outside the game's files or the profile beside them, never leaves the
// record behind, and leaves each file it names either as it was, or the temporary file's
// content, or (a file the save made) absent.
//
// A record proves its files by their identities (inode and time of writing), which no input can
// know beforehand: "@0" to "@9" in the input stand for those of the files set out below, so the
// seeds can be records a real save would have written.
//
// Those identities are the same on every run, as the fixed-seed run needs: the record's text holds
// them and the repair compares them, and libFuzzer learns from what is compared (it keeps the
// values and writes them into later inputs) and from the path each value's digits take. The
// machine's would differ from run to run: a new file gets whichever inode is free when it is made,
// which follows what other programs make on the same disk, and its time is the clock's. So each
// file set out gets a time of its own fixed here, and while an input runs every inode number this
// program reads (through stat, lstat, fstat or fstatat, the game's and the standard library's
// alike) is replaced by a small number given in the order the input first meets that inode: each
// input makes the same folders and files in the same order, so they get the same numbers, and one
// file still has one number and two files two, as the repair needs to tell them apart.
// Bounded run: 20000 inputs
#include "FuzzSupport.h"

#include "game/files/SaveGroups.h"
#include "platform/files.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// ---- inode numbers the same on every run ----

// Whether an input is running: only then are inode numbers replaced (libFuzzer's own files and
// the work folder's removal at exit see the machine's). Only the input's thread reads files.
std::atomic<bool> s_stable{false};

// Each inode met since the input began, by device and number; its small number is its place here
// plus one. A plain table searched in order, in a function libFuzzer does not watch: a tree's
// branches and comparisons would follow the machine's numbers and reach libFuzzer all the same.
struct Met
{
    std::uint64_t device;
    std::uint64_t inode;
};
constexpr std::size_t kMostMet = 1024;
Met s_met[kMostMet];
std::size_t s_metCount = 0;

__attribute__((no_sanitize("coverage"))) std::uint64_t SmallNumber(std::uint64_t device, std::uint64_t inode)
{
    for (std::size_t i = 0; i < s_metCount; ++i)
        if (s_met[i].device == device && s_met[i].inode == inode)
            return i + 1;
    if (s_metCount == kMostMet)
        fuzzsupport::Fail("an input met more files than the table of inode numbers holds");
    s_met[s_metCount] = Met{device, inode};
    return ++s_metCount;
}

// The C library's function of that name, which this program's own stands before.
template <class Function> Function Real(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

template <class Stat> int Stable(int result, Stat* info)
{
    if (result != 0 || info == nullptr || !s_stable.load())
        return result;
    info->st_ino = static_cast<decltype(info->st_ino)>(
        SmallNumber(static_cast<std::uint64_t>(info->st_dev), static_cast<std::uint64_t>(info->st_ino)));
    return result;
}

// While alive, inode numbers are given from 1 in the order they are met, from an empty table.
class StableInodes
{
public:
    StableInodes()
    {
        s_metCount = 0;
        s_stable = true;
    }
    ~StableInodes() { s_stable = false; }
    StableInodes(const StableInodes&) = delete;
    StableInodes& operator=(const StableInodes&) = delete;
};
} // namespace

// Every road by which this program reads a file's inode number; each calls the C library's own.
extern "C" int stat(const char* path, struct stat* info)
{
    static const auto real = Real<int (*)(const char*, struct stat*)>("stat");
    return Stable(real(path, info), info);
}

extern "C" int lstat(const char* path, struct stat* info)
{
    static const auto real = Real<int (*)(const char*, struct stat*)>("lstat");
    return Stable(real(path, info), info);
}

extern "C" int fstat(int fd, struct stat* info)
{
    static const auto real = Real<int (*)(int, struct stat*)>("fstat");
    return Stable(real(fd, info), info);
}

extern "C" int fstatat(int folder, const char* path, struct stat* info, int flags)
{
    static const auto real = Real<int (*)(int, const char*, struct stat*, int)>("fstatat");
    return Stable(real(folder, path, info, flags), info);
}

extern "C" int stat64(const char* path, struct stat64* info)
{
    static const auto real = Real<int (*)(const char*, struct stat64*)>("stat64");
    return Stable(real(path, info), info);
}

extern "C" int lstat64(const char* path, struct stat64* info)
{
    static const auto real = Real<int (*)(const char*, struct stat64*)>("lstat64");
    return Stable(real(path, info), info);
}

extern "C" int fstat64(int fd, struct stat64* info)
{
    static const auto real = Real<int (*)(int, struct stat64*)>("fstat64");
    return Stable(real(fd, info), info);
}

extern "C" int fstatat64(int folder, const char* path, struct stat64* info, int flags)
{
    static const auto real = Real<int (*)(int, const char*, struct stat64*, int)>("fstatat64");
    return Stable(real(folder, path, info, flags), info);
}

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

// The files set out for each input, in the order they are made; the first ten are those whose
// identities "@0" to "@9" stand for.
struct SetOut
{
    const char* name;
    const char* bytes;
};
const SetOut kSetOut[] = {
    {"Game/files/rooms/Lab.xml", "old room"},
    {"Game/files/rooms/Lab.xml.tmp", "new room"},
    {"Game/files/puzzles/Lab_Puzzle_0.xml", "new puzzle 0"},
    {"Game/files/puzzles/Lab_Puzzle_0.xml.old", "old puzzle 0"},
    {"Game/files/puzzles/Lab_Puzzle_1.xml", "old puzzle 1"},
    {"Game/files/puzzles/Lab_Puzzle_1.xml.tmp", "new puzzle 1"},
    {"Game/files/profiles/Pat.xml", "profile"},
    {"Game/files/profiles/Pat.xml.tmp", "planted"},
    {"Elsewhere/keep.txt", "keep"},
    {"Elsewhere/keep.txt.tmp", "replacement"},
    {"Game/keep.txt", "keep"},
    {"keep.txt", "keep"},
};
static_assert(sizeof kSetOut / sizeof kSetOut[0] >= 10, "\"@0\" to \"@9\" name ten files");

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
            text += IdentityText(kSetOut[input[i + 1] - '0'].name);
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
    StableInodes inodes;
    fs::create_directories("Game/files/rooms");
    fs::create_directories("Game/files/puzzles");
    fs::create_directories("Game/files/profiles");
    fs::create_directories("Elsewhere");
    // Each file written at a second of its own, the first at 2026-01-01 00:00:00 UTC, and its
    // inode met in the table's order.
    std::int64_t second = 1767225600;
    for (const SetOut& file : kSetOut)
    {
        fuzzsupport::WriteFile(file.name, file.bytes);
        const struct timespec times[2] = {{second, 0}, {second, 0}};
        ++second;
        struct stat info = {};
        if (::utimensat(AT_FDCWD, file.name, times, 0) != 0 || ::lstat(file.name, &info) != 0)
            fuzzsupport::Fail(std::string("cannot set out ") + file.name);
    }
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
