#include "platform/files.h"

#include "platform/files_detail.h"
#include "platform/log.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <new>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat
{
namespace
{
std::string ToSlashes(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

int CompareNoCase(const std::string& a, const std::string& b)
{
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i)
    {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    return CompareNoCase(a, b) == 0;
}

std::vector<std::string> Split(const std::string& path)
{
    std::vector<std::string> parts;
    std::string cur;
    for (char c : path)
    {
        if (c == '/')
        {
            parts.push_back(cur);
            cur.clear();
        }
        else
            cur.push_back(c);
    }
    parts.push_back(cur);
    return parts;
}
} // namespace

namespace
{
std::string Join(const std::string& folder, const std::string& name)
{
    return folder.empty() || folder.back() == '/' ? folder + name : folder + "/" + name;
}

// Resolves parts[index..] below `resolved`, which exists. Each element tries the entry of its
// exact name first, then every entry that matches it ignoring case, in byte order, and backs up
// when a choice leads nowhere: with folders "Data" and "data", "DATA/Room.xml" is found in
// whichever holds it, whatever order the folder lists them in.
enum class Want
{
    Anything,
    File,
    Folder,
};

bool Fits(const std::string& path, Want want)
{
    std::error_code ec;
    switch (want)
    {
    case Want::File:
        return fs::is_regular_file(path, ec);
    case Want::Folder:
        return fs::is_directory(path, ec);
    default:
        return fs::exists(path, ec);
    }
}

bool ResolveFrom(const std::string& resolved, const std::vector<std::string>& parts, size_t index, Want want,
                 std::string& out)
{
    while (index < parts.size() && parts[index].empty())
        ++index;
    if (index == parts.size())
    {
        if (!resolved.empty() && !Fits(resolved, want))
            return false;
        out = resolved;
        return true;
    }
    const std::string& part = parts[index];
    std::error_code ec;
    const std::string exact = Join(resolved, part);
    if (part == "." || part == "..")
        return fs::exists(exact, ec) && ResolveFrom(exact, parts, index + 1, want, out);
    if (fs::exists(exact, ec) && ResolveFrom(exact, parts, index + 1, want, out))
        return true;
    std::vector<std::string> matches;
    const fs::path dir = resolved.empty() ? fs::path(".") : fs::path(resolved);
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
    {
        std::string name = it->path().filename().string();
        if (name != part && EqualNoCase(name, part))
            matches.push_back(std::move(name));
    }
    std::sort(matches.begin(), matches.end());
    for (const std::string& name : matches)
        if (ResolveFrom(Join(resolved, name), parts, index + 1, want, out))
            return true;
    return false;
}

// The spelling that exists as the kind wanted: a file name with a folder of the same name in
// another case beside it still finds the file.
std::string Resolve(const std::string& input, Want want)
{
    std::string path = ToSlashes(input);
    if (path.empty() || Fits(path, want))
        return path;
    const bool absolute = path[0] == '/';
    std::string resolved;
    // Nothing matches: the caller's open fails on the path it asked for.
    return ResolveFrom(absolute ? "/" : "", Split(path), 0, want, resolved) ? resolved : path;
}
} // namespace

std::string ResolvePath(const std::string& input)
{
    return Resolve(input, Want::Anything);
}

bool FileExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(Resolve(path, Want::File), ec);
}

bool IsSameFile(const std::string& a, const std::string& b)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(Resolve(a, Want::File).c_str(), &first) == 0 && S_ISREG(first.st_mode) &&
           ::stat(Resolve(b, Want::File).c_str(), &second) == 0 && S_ISREG(second.st_mode) &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool DirectoryExists(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(Resolve(path, Want::Folder), ec);
}

bool MakeDirectories(const std::string& path)
{
    if (DirectoryExists(path))
        return true;
    std::error_code ec;
    fs::create_directories(Resolve(path, Want::Folder), ec);
    return DirectoryExists(path);
}

namespace
{
// Which folder a name leads to, as far as it exists: the identity of the deepest folder on its
// way that exists and of each folder above it (that one first), and the names below it that do
// not exist yet (without "." or "..").
struct FolderOnDisk
{
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        bool operator==(const Identity& other) const
        {
            return device == other.device && inode == other.inode;
        }
    };
    std::vector<Identity> existing;
    std::vector<std::string> missing;
};

bool FolderIdentity(const fs::path& folder, FolderOnDisk::Identity& identity)
{
    struct stat info = {};
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return false;
    identity.device = info.st_dev;
    identity.inode = info.st_ino;
    return true;
}

// The folder an element names in `folder` (a real path): the exact name, else the first in byte
// order that matches it ignoring case, as ResolvePath finds it; empty when there is none.
fs::path SubFolder(const fs::path& folder, const std::string& element)
{
    std::error_code ec;
    if (fs::is_directory(folder / element, ec))
        return fs::canonical(folder / element, ec);
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (EqualNoCase(name, element) && fs::is_directory(it->path(), kind))
            matches.push_back(name);
    }
    if (matches.empty())
        return fs::path();
    std::sort(matches.begin(), matches.end());
    const fs::path real = fs::canonical(folder / matches.front(), ec);
    return ec ? fs::path() : real;
}

// The folder at `path`, walked an element at a time from the working folder (or the root) as the
// system walks it: a link leads where it points, and ".." climbs from there.
FolderOnDisk LocateFolder(const std::string& path)
{
    FolderOnDisk located;
    const std::string slashed = ToSlashes(path);
    std::error_code ec;
    fs::path real = !slashed.empty() && slashed[0] == '/' ? fs::path("/") : fs::current_path(ec);
    if (ec)
        real = fs::path("/");
    for (const std::string& element : Split(slashed))
    {
        if (element.empty() || element == ".")
            continue;
        if (!located.missing.empty())
        {
            if (element == "..")
                located.missing.pop_back();
            else
                located.missing.push_back(element);
            continue;
        }
        if (element == "..")
        {
            real = real.parent_path();
            continue;
        }
        const fs::path next = SubFolder(real, element);
        if (next.empty())
            located.missing.push_back(element);
        else
            real = next;
    }
    // The deepest folder that exists and every one above it. One whose status cannot be read is
    // left out, so it matches nothing; the deepest one so leaves the whole folder matching nothing.
    for (fs::path folder = real;; folder = folder.parent_path())
    {
        FolderOnDisk::Identity identity;
        if (FolderIdentity(folder, identity))
            located.existing.push_back(identity);
        else if (folder == real)
            return FolderOnDisk();
        if (folder == folder.root_path() || folder.parent_path() == folder)
            break;
    }
    return located;
}

bool LocatedWithin(const FolderOnDisk& in, const FolderOnDisk& out)
{
    if (in.existing.empty() || out.existing.empty())
        return false;
    if (out.missing.empty())
        return std::find(in.existing.begin(), in.existing.end(), out.existing.front()) != in.existing.end();
    // Below the same folder, the names the system will make, compared as a folder made later
    // would match them: ignoring case.
    if (!(in.existing.front() == out.existing.front()) || in.missing.size() < out.missing.size())
        return false;
    for (std::size_t i = 0; i < out.missing.size(); ++i)
        if (!EqualNoCase(in.missing[i], out.missing[i]))
            return false;
    return true;
}
} // namespace

bool IsFolderWithin(const std::string& inner, const std::string& outer)
{
    return LocatedWithin(LocateFolder(inner), LocateFolder(outer));
}

std::vector<std::vector<bool>> FoldersWithin(const std::vector<std::string>& folders)
{
    std::vector<FolderOnDisk> located;
    for (const std::string& folder : folders)
        located.push_back(LocateFolder(folder));
    std::vector<std::vector<bool>> within(folders.size(), std::vector<bool>(folders.size(), false));
    for (std::size_t i = 0; i < located.size(); ++i)
        for (std::size_t j = 0; j < located.size(); ++j)
            within[i][j] = LocatedWithin(located[i], located[j]);
    return within;
}

namespace
{
// By DataKind, in its order: the constants, and the limits in force (a test may lower them).
constexpr std::array<std::uint64_t, 3> kDataLimits = {kMaxTextDataBytes, kMaxMediaBytes, kMaxScriptBytes};
std::array<std::uint64_t, 3> s_dataLimits = kDataLimits;

std::uint64_t& LimitOf(DataKind kind)
{
    return s_dataLimits[static_cast<std::size_t>(kind)];
}

const char* KindName(DataKind kind)
{
    switch (kind)
    {
    case DataKind::Text:
        return "a text data file";
    case DataKind::Media:
        return "an image, mesh or sound file";
    case DataKind::Script:
        return "a script";
    }
    return "a data file";
}

std::string Megabytes(std::uint64_t bytes)
{
    if (bytes >= (std::uint64_t{1} << 20) && bytes % (std::uint64_t{1} << 20) == 0)
        return std::to_string(bytes >> 20) + " MB";
    return std::to_string(bytes) + " bytes";
}

// What a path that is not a regular file is, for the refusal.
const char* NotRegularKind(mode_t mode)
{
    if (S_ISDIR(mode))
        return "a folder";
    if (S_ISFIFO(mode))
        return "a FIFO";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "a device";
    if (S_ISSOCK(mode))
        return "a socket";
    return "something else";
}

// The reason a path was not opened for reading, as the line says it; `info` is the file's
// status when the failure came after the open.
std::string OpenFailureText(OpenFailure failure, const struct stat& info, const char* mode)
{
    switch (failure)
    {
    case OpenFailure::None:
        break;
    case OpenFailure::CannotOpen:
        return "cannot open the file";
    case OpenFailure::CannotRead:
        return "cannot read the file";
    case OpenFailure::NotRegular:
        return std::string("it is ") + NotRegularKind(info.st_mode) + ", not a regular file";
    case OpenFailure::WritingMode:
        return std::string("\"") + (mode ? mode : "") + "\" is no mode that only reads (\"r\" or \"rb\")";
    }
    return std::string();
}

// Opens a path for reading without ever waiting: O_NONBLOCK lets the open of a FIFO return at
// once, and the kind is checked on the open descriptor, so nothing can be swapped in between.
// -1 with `failure` set when the path cannot be opened or is no regular file.
int OpenRegularForReading(const std::string& resolved, struct stat& info, OpenFailure& failure)
{
    failure = OpenFailure::None;
    const int fd = ::open(resolved.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
    {
        failure = OpenFailure::CannotOpen;
        return -1;
    }
    if (::fstat(fd, &info) != 0)
    {
        failure = OpenFailure::CannotRead;
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(info.st_mode))
    {
        failure = OpenFailure::NotRegular;
        ::close(fd);
        return -1;
    }
    // Reads of a regular file never wait; the flag is dropped all the same, so the stream
    // behaves as an ordinary one.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

template <class Bytes>
bool ReadDataFileInto(const std::string& path, DataKind kind, Bytes& bytes, std::string& error,
                      OpenFailure* openFailure)
{
    bytes.clear();
    const std::string resolved = Resolve(path, Want::File);
    struct stat info = {};
    OpenFailure failure = OpenFailure::None;
    const int fd = OpenRegularForReading(resolved, info, failure);
    if (openFailure)
        *openFailure = failure;
    if (fd < 0)
    {
        error = path + ": " + OpenFailureText(failure, info, nullptr);
        return false;
    }
    const std::uint64_t limit = LimitOf(kind);
    const auto tooLarge = [&](std::uint64_t size)
    {
        error = path + ": " + Megabytes(size) + ", more than the " + Megabytes(limit) + " " + KindName(kind) +
                " may hold";
        return false;
    };
    if (info.st_size < 0 || static_cast<std::uint64_t>(info.st_size) > limit)
    {
        ::close(fd);
        return tooLarge(static_cast<std::uint64_t>(info.st_size));
    }
    try
    {
        bytes.reserve(static_cast<std::size_t>(info.st_size));
        // A file that grows while it is read is refused as soon as it passes the limit.
        char buffer[65536];
        for (;;)
        {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
            {
                ::close(fd);
                bytes.clear();
                error = path + ": cannot read the file";
                return false;
            }
            if (n == 0)
                break;
            if (bytes.size() + static_cast<std::size_t>(n) > limit)
            {
                ::close(fd);
                const std::uint64_t seen = bytes.size() + static_cast<std::size_t>(n);
                bytes.clear();
                return tooLarge(seen);
            }
            bytes.insert(bytes.end(), buffer, buffer + n);
        }
    }
    catch (const std::bad_alloc&)
    {
        ::close(fd);
        bytes.clear();
        error = path + ": not enough memory to read the file";
        return false;
    }
    ::close(fd);
    if (kind == DataKind::Text)
        filesdetail::NoteRead(resolved, info, bytes.data(), bytes.size());
    return true;
}
} // namespace

std::uint64_t DataFileLimit(DataKind kind)
{
    return LimitOf(kind);
}

std::uint64_t SetDataFileLimit(DataKind kind, std::uint64_t bytes)
{
    const std::uint64_t previous = LimitOf(kind);
    LimitOf(kind) = bytes != 0 ? bytes : kDataLimits[static_cast<std::size_t>(kind)];
    return previous;
}

bool ReadDataFile(const std::string& path, DataKind kind, std::string& bytes, std::string& error,
                  OpenFailure* failure)
{
    return ReadDataFileInto(path, kind, bytes, error, failure);
}

bool ReadDataFile(const std::string& path, DataKind kind, std::vector<unsigned char>& bytes,
                  std::string& error, OpenFailure* failure)
{
    return ReadDataFileInto(path, kind, bytes, error, failure);
}

namespace
{
std::vector<std::string>& AllowedFolders()
{
    static std::vector<std::string> folders;
    return folders;
}

// A relative name's elements: none is "..", none holds a control character or ':'.
bool StaysBelow(const std::string& name);
} // namespace

void AllowDataFolder(const std::string& folder)
{
    std::string normal = fs::path(ToSlashes(folder)).lexically_normal().string();
    if (!normal.empty() && normal.back() != '/')
        normal += '/';
    if (std::find(AllowedFolders().begin(), AllowedFolders().end(), normal) == AllowedFolders().end())
        AllowedFolders().push_back(normal);
}

bool IsConfinedName(const std::string& name)
{
    if (name.empty() || name.size() > kMaxDataNameLength)
        return false;
    if (name[0] == '/' || name[0] == '\\')
    {
        const std::string slashed = ToSlashes(name);
        for (const std::string& folder : AllowedFolders())
            if (slashed.size() > folder.size() && slashed.compare(0, folder.size(), folder) == 0)
                return StaysBelow(slashed.substr(folder.size()));
        return false;
    }
    return StaysBelow(name);
}

namespace
{
bool StaysBelow(const std::string& name)
{
    std::string element;
    for (std::size_t i = 0; i <= name.size(); ++i)
    {
        const char c = i < name.size() ? name[i] : '/';
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == ':')
            return false;
        if (c == '/' || c == '\\')
        {
            if (element == "..")
                return false;
            element.clear();
        }
        else
            element.push_back(c);
    }
    return true;
}
} // namespace

std::FILE* OpenFile(const std::string& path, const char* mode)
{
    std::string error;
    return OpenFile(path, mode, error);
}

std::FILE* OpenFile(const std::string& path, const char* mode, std::string& error)
{
    OpenFailure failure = OpenFailure::None;
    return OpenFile(path, mode, error, failure);
}

std::FILE* OpenFile(const std::string& path, const char* mode, std::string& error, OpenFailure& failure)
{
    const std::string mode_s = mode ? mode : "r";
    struct stat info = {};
    int fd = -1;
    // Writing goes through the one writer, which confines the name and never writes through a link.
    if (mode_s != "r" && mode_s != "rb")
        failure = OpenFailure::WritingMode;
    else
        fd = OpenRegularForReading(Resolve(path, Want::File), info, failure);
    std::FILE* file = fd < 0 ? nullptr : ::fdopen(fd, mode_s.c_str());
    if (fd >= 0 && !file)
    {
        ::close(fd);
        failure = OpenFailure::CannotOpen;
    }
    if (!file)
        error = path + ": " + OpenFailureText(failure, info, mode_s.c_str());
    return file;
}

bool WildcardMatch(const std::string& pattern, const std::string& name)
{
    size_t p = 0, n = 0, star = std::string::npos, mark = 0;
    auto same = [](char a, char b)
    { return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b)); };
    while (n < name.size())
    {
        // A '*' in the pattern is always the wildcard, also where the name holds a '*'.
        if (p < pattern.size() && pattern[p] == '*')
        {
            star = p++;
            mark = n;
        }
        else if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n])))
        {
            ++p;
            ++n;
        }
        else if (star != std::string::npos)
        {
            p = star + 1;
            n = ++mark;
        }
        else
            return false;
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> ListFiles(const std::string& input)
{
    std::string pattern = ToSlashes(input);
    std::string dir = ".";
    std::string leaf = pattern;
    size_t slash = pattern.rfind('/');
    if (slash != std::string::npos)
    {
        dir = slash == 0 ? "/" : pattern.substr(0, slash);
        leaf = pattern.substr(slash + 1);
    }
    std::vector<std::string> names;
    std::error_code ec;
    std::string resolvedDir = Resolve(dir, Want::Folder);
    for (fs::directory_iterator it(resolvedDir, ec), end; !ec && it != end; it.increment(ec))
    {
        if (!it->is_regular_file(ec))
            continue;
        std::string name = it->path().filename().string();
        if (WildcardMatch(leaf, name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b)
              {
                  const int order = CompareNoCase(a, b);
                  return order != 0 ? order < 0 : a < b;
              });
    return names;
}
namespace filesdetail
{
namespace
{
FileIdentity IdentityOfStat(const struct stat& info)
{
    FileIdentity identity;
    identity.inode = static_cast<std::uint64_t>(info.st_ino);
    identity.written = static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    return identity;
}
} // namespace

FileIdentity IdentityOf(const std::string& path)
{
    struct stat info = {};
    if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return IdentityOfStat(info);
    return FileIdentity();
}

bool WriteAll(int fd, const std::string& bytes)
{
    std::size_t done = 0;
    while (done < bytes.size())
    {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void SyncFolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0)
    {
        ::fsync(fd);
        ::close(fd);
    }
}

std::string SaveTarget(const std::string& path)
{
    std::string target = ToSlashes(path);
    const size_t slash = target.rfind('/');
    if (slash != std::string::npos && slash > 0)
        target = Resolve(target.substr(0, slash), Want::Folder) + target.substr(slash);
    return target;
}

int WriteTemporaryKeptOpen(const std::string& temporary, const std::string& bytes, FileIdentity* made)
{
    ::unlink(temporary.c_str()); // a leftover of an earlier crash
    // O_EXCL: a link or a FIFO put at the name since is refused, never followed.
    const int fd = ::open(temporary.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return -1;
    bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
    struct stat info = {};
    if (ok && made != nullptr)
    {
        ok = ::fstat(fd, &info) == 0;
        *made = IdentityOfStat(info);
    }
    if (ok)
        return fd;
    ::close(fd);
    ::unlink(temporary.c_str());
    return -1;
}

bool WriteTemporary(const std::string& temporary, const std::string& bytes, FileIdentity* made)
{
    const int fd = WriteTemporaryKeptOpen(temporary, bytes, made);
    if (fd < 0)
        return false;
    if (::close(fd) == 0)
        return true;
    ::unlink(temporary.c_str());
    return false;
}
} // namespace filesdetail
} // namespace plat
