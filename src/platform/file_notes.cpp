// What a save may replace: the files this run read whole or wrote, each with what it held then.
// ReadDataFile tells what each text file held when it was read, the readers tell which reads
// took a file whole, the writer tells what it wrote, and the writer's checks ask before a save
// replaces a file.
#include "platform/files.h"

#include "platform/files_detail.h"

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace plat
{
namespace
{
// A file by the system's identity of it (device and inode), whatever name led to it: another
// spelling of its folder, a link or a second name is the same file, and a file put at the name
// since (a new inode) is another.
using FileKey = std::pair<std::uint64_t, std::uint64_t>;

// What a file held: its size and a 64-bit digest of its bytes (FNV-1a), and the time of its last
// write in nanoseconds: a file written again since, even with the same bytes, is another version
// of it, and a file made anew under a number the system gave to one read earlier is not taken for
// that one.
struct Content
{
    std::uint64_t size = 0;
    std::uint64_t digest = 0;
    std::int64_t written = 0;

    bool operator==(const Content& other) const
    {
        return size == other.size && digest == other.digest && written == other.written;
    }
};

// A note: what the file held, and where it was (its name made absolute; compared, links followed,
// only when a save asks), so that a file found at another name under a number the system gave to
// one read or written earlier is told from the file itself changed.
struct Note
{
    Content content;
    std::string where;
};

std::string Absolute(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.string();
}

// The name as the system spells it, every link followed.
std::string WhereIs(const std::string& path)
{
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
    return ec ? path : real.string();
}

std::int64_t WrittenAt(const struct stat& info)
{
    return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

Content ContentOf(const void* data, std::size_t size, std::int64_t written)
{
    std::uint64_t digest = 14695981039346656037ull;
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
    {
        digest ^= bytes[i];
        digest *= 1099511628211ull;
    }
    return Content{size, digest, written};
}

// A run reads and writes a few hundred files; past this many, the oldest notes are forgotten,
// which only keeps a file from saves that could have replaced it.
constexpr std::size_t kMaxNotes = 4096;

// Notes in the order they were first made, looked up one by one: the work of a lookup follows
// the order the program met its files, never the numbers the system gave them, so a run does the
// same work wherever its files lie.
using NoteList = std::vector<std::pair<FileKey, Note>>;

NoteList::iterator Find(NoteList& list, const FileKey& key)
{
    return std::find_if(list.begin(), list.end(),
                        [&key](const std::pair<FileKey, Note>& entry) { return entry.first == key; });
}

struct Notes
{
    std::mutex lock;
    NoteList lastRead;    // what each file held when it was last read
    NoteList replaceable; // read whole or written: what it held then
};

Notes& TheNotes()
{
    static Notes notes;
    return notes;
}

void Put(NoteList& list, const FileKey& key, Note note)
{
    const auto found = Find(list, key);
    if (found != list.end())
    {
        found->second = std::move(note);
        return;
    }
    if (list.size() >= kMaxNotes)
        list.erase(list.begin());
    list.emplace_back(key, std::move(note));
}

// The file at the name (no link followed) and the time of its last write; false for anything but
// a regular file.
bool KeyOf(const std::string& resolved, FileKey& key, std::int64_t* written = nullptr)
{
    struct stat info = {};
    if (::lstat(resolved.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    key = FileKey(static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino));
    if (written != nullptr)
        *written = WrittenAt(info);
    return true;
}
} // namespace

namespace filesdetail
{
void NoteRead(const std::string& path, const struct stat& info, const void* bytes, std::size_t size)
{
    Note note{ContentOf(bytes, size, WrittenAt(info)), Absolute(path)};
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> hold(notes.lock);
    Put(notes.lastRead,
        FileKey(static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)),
        std::move(note));
}

void NoteWritten(const std::string& target, const std::string& bytes)
{
    FileKey key;
    std::int64_t written = 0;
    if (!KeyOf(target, key, &written))
        return;
    Note note{ContentOf(bytes.data(), bytes.size(), written), Absolute(target)};
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> hold(notes.lock);
    Put(notes.replaceable, key, std::move(note));
}

std::string WhyKeptFromSavesAt(const std::string& target)
{
    FileKey key;
    std::int64_t written = 0;
    if (!KeyOf(target, key, &written))
        return std::string(); // nothing there: a new file
    const char* const notRead = "the game has not read it whole in this run";
    Note noted;
    {
        Notes& notes = TheNotes();
        const std::lock_guard<std::mutex> hold(notes.lock);
        const auto found = Find(notes.replaceable, key);
        if (found == notes.replaceable.end())
            return notRead;
        noted = found->second;
    }
    // Still what was read or written: not written since, and the same bytes through their digest.
    // A file grown past what a data file may hold is no longer what the game took.
    std::string bytes, error;
    if (written == noted.content.written && ReadDataFile(target, DataKind::Text, bytes, error) &&
        ContentOf(bytes.data(), bytes.size(), written) == noted.content)
        return std::string();
    // Not what was noted: the file changed where it was, or another file under its number.
    return WhereIs(target) == WhereIs(noted.where) ? "it has changed since the game read or wrote it"
                                                   : notRead;
}
} // namespace filesdetail

void NoteReadWhole(const std::string& path)
{
    FileKey key;
    if (!KeyOf(ResolvePath(path), key))
        return;
    Notes& notes = TheNotes();
    const std::lock_guard<std::mutex> hold(notes.lock);
    const auto read = Find(notes.lastRead, key);
    if (read != notes.lastRead.end())
        Put(notes.replaceable, key, read->second);
}

std::string WhyKeptFromSaves(const std::string& path)
{
    return filesdetail::WhyKeptFromSavesAt(filesdetail::SaveTarget(path));
}
} // namespace plat
