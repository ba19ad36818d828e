// The one writer: every file the program writes is checked here before a byte goes out.
#include "platform/files.h"

#include "platform/files_detail.h"
#include "platform/log.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat
{
namespace
{
// Longest path a save may name: far beyond the run folder's deepest file.
constexpr std::size_t kMaxSavePathLength = 1024;
// Longest file name a save may have: the file system's 255 bytes less the longest ending a save
// adds while it writes (".tmp" and ".old" beside each file, ".journal.tmp" beside a group's
// last), so a name is never taken and then found too long halfway through the save.
constexpr std::size_t kMaxSaveLeafLength = 255 - (sizeof(".journal.tmp") - 1);

std::vector<fs::path>& ProtectedFolders()
{
    static std::vector<fs::path> folders;
    return folders;
}

std::vector<fs::path>& AllowedFolders()
{
    static std::vector<fs::path> folders;
    return folders;
}

std::string Slashed(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Whether `path` is `root` or below it; both absolute and normal.
bool IsWithin(const fs::path& path, const fs::path& root)
{
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p)
    {
        if (r->empty() && std::next(r) == root.end())
            return true; // a root written with a trailing separator
        if (p == path.end() || *p != *r)
            return false;
    }
    return true;
}

// The folder with every symbolic link followed as far as it exists; the part that does not
// exist yet is kept as written.
fs::path RealFolder(const fs::path& folder)
{
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(folder, ec);
    return ec ? folder.lexically_normal() : real;
}

std::string LowerExtension(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    const std::size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return std::string();
    std::string extension = path.substr(dot);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

bool ExtensionFits(const std::string& extension, SaveKind kind)
{
    static const std::vector<std::string> data = {".xml"};
    static const std::vector<std::string> logs = {".txt", ".log", ".xml"};
    static const std::vector<std::string> scripts = {".txt", ".log"};
    // A picture takes the name it is given, whatever its ending, except the endings of the files
    // the game reads or keeps beside its pictures in the run folder (its saves and Log.xml, the
    // scripts, the log's style sheet, the lock file): a picture never replaces one.
    static const std::vector<std::string> notImages = {".xml", ".lua", ".xsl", ".lock"};
    if (kind == SaveKind::Image)
        return std::find(notImages.begin(), notImages.end(), extension) == notImages.end();
    const std::vector<std::string>& allowed = kind == SaveKind::Data  ? data
                                              : kind == SaveKind::Log ? logs
                                                                      : scripts;
    return std::find(allowed.begin(), allowed.end(), extension) != allowed.end();
}

const char* ExtensionRule(SaveKind kind)
{
    switch (kind)
    {
    case SaveKind::Data:
        return "a save must be an .xml file";
    case SaveKind::Image:
        return "a picture must not be an .xml, .lua, .xsl or .lock file";
    case SaveKind::Script:
        return "a script's file must be a .txt or .log file";
    default:
        return "a log must be a .txt, .log or .xml file";
    }
}

const char* NotRegular(mode_t mode)
{
    if (S_ISLNK(mode))
        return "it is a symbolic link, not a regular file";
    if (S_ISDIR(mode))
        return "it is a folder, not a regular file";
    if (S_ISFIFO(mode))
        return "it is a FIFO, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "it is a device, not a regular file";
    return "it is not a regular file";
}

// The target a save writes (the folder matched ignoring case, the name exactly), or empty with
// `why` set.
std::string CheckedTarget(const std::string& path, SaveKind kind, std::string& why)
{
    if (path.empty())
    {
        why = "the name is empty";
        return std::string();
    }
    if (path.size() > kMaxSavePathLength)
    {
        why = "the name is longer than " + std::to_string(kMaxSavePathLength) + " bytes";
        return std::string();
    }
    for (const char c : path)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
        {
            why = "the name holds a control character";
            return std::string();
        }
    std::string target = Slashed(path);
    if (target.back() == '/')
    {
        why = "the name is a folder";
        return std::string();
    }
    if (!ExtensionFits(LowerExtension(target), kind))
    {
        why = ExtensionRule(kind);
        return std::string();
    }
    const std::size_t slash = target.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : (slash == 0 ? "/" : target.substr(0, slash));
    const std::string leaf = slash == std::string::npos ? target : target.substr(slash + 1);
    if (leaf == "." || leaf == "..")
    {
        why = "the name is a folder";
        return std::string();
    }
    if (leaf.size() > kMaxSaveLeafLength)
    {
        why = "the file name is longer than " + std::to_string(kMaxSaveLeafLength) + " bytes";
        return std::string();
    }
    // A picture named by its ending alone (".png", a typed `"".png`) is a hidden file, or one the
    // player meant to name and did not.
    if (kind == SaveKind::Image && NothingBeforeEnding(leaf))
    {
        why = "the name has nothing before its ending";
        return std::string();
    }
    const std::string resolvedFolder = ResolvePath(folder);
    target = resolvedFolder + "/" + leaf;

    std::error_code ec;
    const fs::path runFolder = RealFolder(fs::current_path(ec));
    if (ec)
    {
        why = "the run folder is unknown";
        return std::string();
    }
    const fs::path realFolder = RealFolder(fs::absolute(resolvedFolder, ec));
    const bool allowed = std::any_of(AllowedFolders().begin(), AllowedFolders().end(),
                                     [&](const fs::path& root) { return IsWithin(realFolder, root); });
    if (!allowed && !IsWithin(realFolder, runFolder))
    {
        why = "the name leaves the run folder";
        return std::string();
    }
    // A data folder that holds the run folder itself (data read from the run folder's root)
    // protects its files by their kind alone.
    if (kind != SaveKind::Data)
        for (const fs::path& data : ProtectedFolders())
            if (IsWithin(realFolder, RealFolder(data)) && !IsWithin(runFolder, RealFolder(data)))
            {
                why = "the folder holds the game's data";
                return std::string();
            }
    // Pictures are named by players: a folder they have not made is said at once, not found
    // when the frame is written.
    if (kind == SaveKind::Image && !fs::is_directory(resolvedFolder, ec))
    {
        why = "its folder does not exist";
        return std::string();
    }
    struct stat info = {};
    if (::lstat(target.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
    {
        why = NotRegular(info.st_mode);
        return std::string();
    }
    // A player's file the program has not taken whole may hold what a save would lose.
    if (kind == SaveKind::Data)
    {
        why = filesdetail::WhyKeptFromSavesAt(target);
        if (!why.empty())
            return std::string();
    }
    return target;
}
} // namespace

bool NothingBeforeEnding(const std::string& leaf)
{
    return leaf.find_first_not_of("\"'. ") >= leaf.size() - LowerExtension(leaf).size();
}

std::string SaveRefusal(const std::string& path, SaveKind kind)
{
    std::string why;
    CheckedTarget(path, kind, why);
    return why;
}

namespace
{
// The group's targets in order, or false with `refused` the path refused and `why` the reason.
bool CheckedGroup(const std::vector<FileToWrite>& files, SaveKind kind, std::vector<FileToWrite>& checked,
                  std::string& refused, std::string& why)
{
    checked.reserve(files.size());
    for (const FileToWrite& file : files)
    {
        const std::string target = CheckedTarget(file.path, kind, why);
        if (target.empty())
        {
            refused = file.path;
            return false;
        }
        checked.push_back(FileToWrite{target, file.bytes});
    }
    return true;
}
} // namespace

bool SaveRunFile(const std::string& path, const std::string& bytes, SaveKind kind, std::string& error)
{
    std::string why;
    const std::string target = CheckedTarget(path, kind, why);
    if (target.empty())
    {
        error = path + ": " + why;
        return false;
    }
    if (!WriteFileAtomically(target, bytes))
    {
        error = path + ": the file could not be written";
        return false;
    }
    if (kind == SaveKind::Data)
        filesdetail::NoteWritten(target, bytes);
    return true;
}

bool SaveRunFiles(const std::vector<FileToWrite>& files, SaveKind kind, std::string* failed)
{
    std::vector<FileToWrite> checked;
    std::string refused, why;
    if (!CheckedGroup(files, kind, checked, refused, why))
    {
        DORVO_LOG("SaveRunFiles: %s: %s; nothing of its group is written", refused.c_str(), why.c_str());
        if (failed != nullptr)
            *failed = refused;
        return false;
    }
    std::string target;
    if (WriteFilesAtomically(checked, &target))
    {
        if (kind == SaveKind::Data)
            for (const FileToWrite& file : checked)
                filesdetail::NoteWritten(file.path, file.bytes);
        return true;
    }
    if (failed != nullptr)
    {
        const auto at = std::find_if(checked.begin(), checked.end(),
                                     [&](const FileToWrite& file) { return file.path == target; });
        *failed = at == checked.end() ? target : files[static_cast<std::size_t>(at - checked.begin())].path;
    }
    return false;
}

namespace
{
// The checked file at `path` opened with `flags` (O_WRONLY or O_RDWR, O_APPEND, O_CREAT) to be
// written on where it stands; -1 with `error` set otherwise. O_NOFOLLOW and O_NONBLOCK: a link or a
// FIFO put there since the check is refused at once. A file with a second name (a hard link) is
// refused too: what is written would land in the other file as well, which may be a save.
int OpenInPlace(const std::string& path, int flags, SaveKind kind, std::string& error)
{
    std::string why;
    const std::string target = CheckedTarget(path, kind, why);
    if (target.empty())
    {
        error = path + ": " + why;
        return -1;
    }
    const int fd = ::open(target.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    struct stat info = {};
    if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1)
    {
        if (fd >= 0)
            ::close(fd);
        error = path + ": " +
                (fd < 0 ? std::string("the file cannot be opened")
                 : !S_ISREG(info.st_mode)
                     ? std::string(NotRegular(info.st_mode))
                     : std::string("it has another name (a hard link), not a file of its own"));
        return -1;
    }
    return fd;
}
} // namespace

bool AppendRunFile(const std::string& path, const std::string& text, SaveKind kind, std::string& error)
{
    const int fd = OpenInPlace(path, O_WRONLY | O_APPEND | O_CREAT, kind, error);
    if (fd < 0)
        return false;
    std::size_t done = 0;
    while (done < text.size())
    {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    const bool closed = ::close(fd) == 0;
    if (done != text.size() || !closed)
    {
        error = path + ": the file could not be written";
        return false;
    }
    return true;
}

std::FILE* StartRunFile(const std::string& path, const std::string& bytes, SaveKind kind, std::string& error)
{
    std::string why;
    const std::string target = CheckedTarget(path, kind, why);
    if (target.empty())
    {
        error = path + ": " + why;
        return nullptr;
    }
    // The new file is written whole beside the old one and renamed over it, as a save is, and
    // the descriptor that wrote it stays open: whatever is put at the name later, a link
    // included, never receives what is written on.
    const std::string temporary = target + ".tmp";
    const int fd = filesdetail::WriteTemporaryKeptOpen(temporary, bytes);
    if (fd >= 0 && ::rename(temporary.c_str(), target.c_str()) == 0)
    {
        filesdetail::SyncFolderOf(target);
        if (std::FILE* file = ::fdopen(fd, "r+b"))
        {
            if (std::fseek(file, 0, SEEK_END) == 0)
                return file;
            std::fclose(file);
        }
        else
            ::close(fd);
        error = path + ": the file cannot be opened";
        return nullptr;
    }
    if (fd >= 0)
    {
        ::close(fd);
        ::unlink(temporary.c_str());
    }
    error = path + ": the file could not be written";
    return nullptr;
}

std::FILE* OpenRunFile(const std::string& path, const char* mode, SaveKind kind, std::string& error)
{
    // fopen's modes: the first letter, then at most one '+' and one 'b' in either order.
    const std::string text = mode ? mode : "";
    const bool plus = text.find('+') != std::string::npos;
    const bool valid = !text.empty() && text.find_first_not_of("+b", 1) == std::string::npos &&
                       std::count(text.begin(), text.end(), '+') <= 1 &&
                       std::count(text.begin(), text.end(), 'b') <= 1;
    if (!valid || (text[0] == 'r' && !plus) || (text[0] != 'r' && text[0] != 'w' && text[0] != 'a'))
    {
        error = path + ": \"" + text + "\" is no mode that writes (\"w\", \"a\" or \"r+\")";
        return nullptr;
    }
    if (text[0] == 'w')
        return StartRunFile(path, std::string(), kind, error); // a stream for reading and writing
    const bool append = text[0] == 'a';
    const int fd =
        OpenInPlace(path, (plus ? O_RDWR : O_WRONLY) | (append ? O_APPEND | O_CREAT : 0), kind, error);
    if (fd < 0)
        return nullptr;
    // A regular file's writes never wait; the flag is dropped so the stream behaves as any other.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, append ? (plus ? "a+b" : "ab") : "r+b");
    if (!file)
    {
        ::close(fd);
        error = path + ": the file cannot be opened";
    }
    return file;
}

void ProtectDataFolder(const std::string& folder)
{
    if (folder.empty())
        return;
    std::error_code ec;
    const fs::path absolute = fs::absolute(ResolvePath(folder), ec).lexically_normal();
    if (!ec &&
        std::find(ProtectedFolders().begin(), ProtectedFolders().end(), absolute) == ProtectedFolders().end())
        ProtectedFolders().push_back(absolute);
}

void AllowSaveFolder(const std::string& folder)
{
    const fs::path real = RealFolder(fs::path(Slashed(folder)));
    if (std::find(AllowedFolders().begin(), AllowedFolders().end(), real) == AllowedFolders().end())
        AllowedFolders().push_back(real);
}
} // namespace plat
