// Internals of the writer shared by the single-file saves (files.cpp), the checks of the one
// writer (file_saving.cpp), the group saves with their journals (group_save.cpp) and the notes of
// what a save may replace (file_notes.cpp). Nothing outside those files includes this.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct stat;

namespace plat::filesdetail
{
// Which file a name leads to, as far as a save can tell: its inode and the time of its last
// write, in nanoseconds. A temporary file keeps both through the rename that puts it in place,
// and a second name made with link() shares them with the file it names; a file someone else
// wrote has others. Both zero: no regular file.
struct FileIdentity
{
    std::uint64_t inode = 0;
    std::int64_t written = 0;

    bool Known() const { return inode != 0; }
    bool operator==(const FileIdentity& other) const
    {
        return inode == other.inode && written == other.written;
    }
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The identity of the regular file at `path` (a link is not followed); none for anything else.
FileIdentity IdentityOf(const std::string& path);

// Writes all of `bytes` to the descriptor; false when a write fails.
bool WriteAll(int fd, const std::string& bytes);

// The folder holding `path` flushed, so a rename in it survives a power cut; a folder that
// cannot be opened for it changes nothing about the save.
void SyncFolderOf(const std::string& path);

// Where a save of `path` goes: the folder that matches ignoring case, and in it exactly the name
// given. A file whose name differs only in case is another file and is never written over.
std::string SaveTarget(const std::string& path);

// The bytes as a new temporary file, flushed to disk; false (nothing left behind) when any step
// fails. `made`, when given, is the identity of the file written.
bool WriteTemporary(const std::string& temporary, const std::string& bytes, FileIdentity* made = nullptr);
// WriteTemporary, keeping the file open for reading and writing: its descriptor, or -1.
int WriteTemporaryKeptOpen(const std::string& temporary, const std::string& bytes,
                           FileIdentity* made = nullptr);

// What a save may replace (file_notes.cpp). ReadDataFile notes what each text file held when it
// was read, by the file's device and inode (`info`, the status of the file it read at `path`).
void NoteRead(const std::string& path, const struct stat& info, const void* bytes, std::size_t size);
// The writer notes each file it has just written at `target` (a checked target) with its bytes:
// a later save may replace it while it still holds them.
void NoteWritten(const std::string& target, const std::string& bytes);
// Why a save may not replace the file at the checked target (see WhyKeptFromSaves), or "".
std::string WhyKeptFromSavesAt(const std::string& target);
} // namespace plat::filesdetail
