// Saves of one file and of groups of files, all or nothing, and the journal that lets the next
// start settle a group save a kill stopped midway.
#include "platform/files.h"

#include "platform/files_detail.h"
#include "platform/log.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <map>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace plat
{
using filesdetail::FileIdentity;
using filesdetail::IdentityOf;
using filesdetail::SaveTarget;
using filesdetail::SyncFolderOf;
using filesdetail::WriteTemporary;

namespace
{
// One file of a group on its way to its target.
struct PendingFile
{
    std::string target;
    std::string temporary;
    std::string backup; // a second name for the old file while the group is renamed; empty for none
    FileIdentity made;  // the temporary file, which the rename makes the target
    FileIdentity was;   // the old file, and its second name; none when there was no regular file
    bool existed = false;
    bool renamed = false;
};

// Puts back what the renames changed, newest first: an old file from its backup, a file that
// was new removed. Every temporary file and backup is gone afterwards.
void RollBack(std::vector<PendingFile>& files)
{
    for (auto it = files.rbegin(); it != files.rend(); ++it)
    {
        if (it->renamed)
        {
            if (!it->backup.empty())
                ::rename(it->backup.c_str(), it->target.c_str());
            else if (!it->existed)
                ::unlink(it->target.c_str());
        }
        else
            ::unlink(it->temporary.c_str());
        if (!it->backup.empty())
            ::unlink(it->backup.c_str());
    }
}

// ---- the journal of a group save ----
//
// A group of two or more files is renamed into place one file at a time; a kill between two
// renames would leave some new and some old. Before the first rename, a journal beside the last
// file ("<last file>.journal") names every file of the group, and only when all are in place is
// it removed. The temporary files are complete and flushed before the journal exists, so a
// journal found later can always be finished: each file whose temporary file is still there is
// renamed into place, in order. A save that failed while it ran turns the journal to "back"
// first, and is then put back from the ".old" names instead. Both are safe to repeat, so a kill
// during a repair is repaired again at the next.
//
// A journal is only a file in a folder players can write to, so it is trusted only as far as the
// files show it: each file it names carries the identity (inode and time of writing) of the
// temporary file that save wrote (which becomes the file when it is renamed) and of the old file
// (which its ".old" name shares). A repair renames, removes or puts back only a file whose
// identity is the journal's; a journal naming a file that has neither, or outside its group
// (SetSaveGroupRule), changes no file at all. Where the identities cannot show how far the save
// came (they no longer match, as after a file system numbered its files anew, or an older
// version recorded none), the group may be left part new and part old: the line that removes the
// journal names its files, and the next read of the group hears of it
// (TakeFilesThatMayBeMixed).

const char* const kJournalHeader = "QUORB group save 2";
// Written before journals recorded identities: such a journal cannot show which files its save
// made.
const char* const kOlderJournalHeader = "QUORB group save 1";

int s_stepsBeforeKill = -1;

// For the tests that kill a save at every step: true from the step set by StopSavesAfterSteps
// on, and the save or repair then stops where it is, leaving what a kill would.
bool KilledHere()
{
    if (s_stepsBeforeKill < 0)
        return false;
    if (s_stepsBeforeKill == 0)
        return true;
    --s_stepsBeforeKill;
    return false;
}
const char* const kForward = "forward";
const char* const kBack = "back";
constexpr std::size_t kMaxJournalBytes = 64 * 1024; // a handful of paths

SaveGroupRule& GroupRule()
{
    static SaveGroupRule rule;
    return rule;
}

// The groups whose journal was removed unproven, by their last file (Normal): the files that may
// be part new and part old.
std::map<std::string, std::vector<std::string>>& MixedGroups()
{
    static std::map<std::string, std::vector<std::string>> groups;
    return groups;
}

std::string JournalOf(const std::string& lastTarget)
{
    return lastTarget + ".journal";
}

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string(".") : (slash == 0 ? "/" : path.substr(0, slash));
}

// Each folder the files' targets stand in flushed once (PendingFile or JournalEntry).
template <class File> void SyncFoldersOf(const std::vector<File>& files)
{
    std::vector<std::string> synced;
    for (const File& file : files)
    {
        const std::string folder = FolderOf(file.target);
        if (std::find(synced.begin(), synced.end(), folder) == synced.end())
        {
            synced.push_back(folder);
            SyncFolderOf(file.target);
        }
    }
}

// The path absolute and normal, as the group rule compares paths.
std::string Normal(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().generic_string();
}

// A journal's path for a file, relative to the journal's folder: the file itself or one in a
// sibling folder ("../puzzles/P.xml"). Empty for a file elsewhere, which the journal cannot name.
std::string JournalName(const std::string& journalFolder, const std::string& target)
{
    std::error_code ec;
    const fs::path base = fs::absolute(journalFolder, ec).lexically_normal();
    const fs::path file = fs::absolute(target, ec).lexically_normal();
    const std::string relative = file.lexically_relative(base).generic_string();
    return IsJournalName(relative) ? relative : std::string();
}

// "<existed> <made inode> <made time> <old inode> <old time> <length> <name>\n" per file.
bool WriteJournal(const std::string& journal, const char* mode, const std::vector<PendingFile>& files)
{
    const std::string folder = FolderOf(journal);
    std::string text = std::string(kJournalHeader) + "\n" + mode + "\n";
    for (const PendingFile& file : files)
    {
        const std::string name = JournalName(folder, file.target);
        if (name.empty() || !file.made.Known())
            return false;
        text += std::string(file.existed ? "1" : "0") + " " + std::to_string(file.made.inode) + " " +
                std::to_string(static_cast<std::uint64_t>(file.made.written)) + " " +
                std::to_string(file.was.inode) + " " +
                std::to_string(static_cast<std::uint64_t>(file.was.written)) + " " +
                std::to_string(name.size()) + " " + name + "\n";
    }
    const std::string temporary = journal + ".tmp";
    if (KilledHere() || !WriteTemporary(temporary, text) || KilledHere())
        return false;
    if (::rename(temporary.c_str(), journal.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    SyncFolderOf(journal);
    return true;
}

struct JournalEntry
{
    std::string name; // as the journal gives it
    std::string target;
    FileIdentity made;
    FileIdentity was;
    bool existed = false;
};

// The journal's text, read one field at a time.
class JournalText
{
public:
    explicit JournalText(std::string text) : m_text(std::move(text)) {}

    bool AtEnd() const { return m_at >= m_text.size(); }

    bool Line(std::string& out)
    {
        const std::size_t end = m_text.find('\n', m_at);
        if (end == std::string::npos)
            return false;
        out = m_text.substr(m_at, end - m_at);
        m_at = end + 1;
        return true;
    }

    // A decimal number of at most `digits` digits that fits 64 bits, then one space.
    bool Number(std::uint64_t& out, std::size_t digits = 20)
    {
        out = 0;
        std::size_t count = 0;
        for (; m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9'; ++m_at, ++count)
        {
            const std::uint64_t digit = static_cast<std::uint64_t>(m_text[m_at] - '0');
            if (count == digits || out > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
                return false;
            out = out * 10 + digit;
        }
        return count > 0 && Space();
    }

    // Exactly `length` bytes, then the line's end.
    bool Text(std::size_t length, std::string& out)
    {
        if (m_text.size() - m_at < length + 1 || m_text[m_at + length] != '\n')
            return false;
        out = m_text.substr(m_at, length);
        m_at += length + 1;
        return true;
    }

private:
    bool Space()
    {
        if (m_at >= m_text.size() || m_text[m_at] != ' ')
            return false;
        ++m_at;
        return true;
    }

    std::string m_text;
    std::size_t m_at = 0;
};

FileIdentity Identity(std::uint64_t inode, std::uint64_t written)
{
    FileIdentity identity;
    identity.inode = inode;
    identity.written = static_cast<std::int64_t>(written);
    return identity;
}

// Why a journal may change no file; the line that removes it says so.
enum class Refusal
{
    None,
    Damaged,      // not a journal this program wrote
    Older,        // an older version's, without identities
    OutsideGroup, // names a file outside its group
    NotAsLeft,    // names a file its save did not leave there
    NothingMade,  // names no file its save made
};

struct Verdict
{
    Refusal refusal = Refusal::None;
    std::string name; // the file the refusal is about, as the journal gives it
};

std::string Describe(const Verdict& verdict)
{
    switch (verdict.refusal)
    {
    case Refusal::None:
        break;
    case Refusal::Damaged:
        return "is damaged";
    case Refusal::Older:
        return "comes from an older version of the game, which did not record the files its save made";
    case Refusal::OutsideGroup:
        return "names " + verdict.name + ", which is no file of its group";
    case Refusal::NotAsLeft:
        return "names " + verdict.name + ", which is not as that save left it";
    case Refusal::NothingMade:
        return "names no file that save made";
    }
    return std::string();
}

// Whether the save a refused journal tells of may have stopped with some files of its group
// renamed and others not: its files no longer show how far it came.
bool MayBeMixed(Refusal refusal)
{
    return refusal == Refusal::Older || refusal == Refusal::NotAsLeft;
}

// The journal's mode and files, and whether it may be settled. An older version's journal is read
// too ("<existed> <length> <name>" per file), for the names of its group.
Verdict ReadJournal(const std::string& journal, const std::string& last, std::string& mode,
                    std::vector<JournalEntry>& entries)
{
    const Verdict damaged{Refusal::Damaged, std::string()};
    std::string bytes;
    std::string error;
    if (!ReadDataFile(journal, DataKind::Text, bytes, error) || bytes.size() > kMaxJournalBytes)
        return damaged;
    JournalText text(std::move(bytes));
    std::string header;
    if (!text.Line(header))
        return damaged;
    const bool older = header == kOlderJournalHeader;
    if ((!older && header != kJournalHeader) || !text.Line(mode) || (mode != kForward && mode != kBack))
        return damaged;
    const std::string folder = FolderOf(journal);
    while (!text.AtEnd())
    {
        std::uint64_t existed = 0, madeInode = 0, madeTime = 0, wasInode = 0, wasTime = 0, length = 0;
        JournalEntry entry;
        if (!text.Number(existed, 1) || existed > 1 ||
            (!older && (!text.Number(madeInode) || !text.Number(madeTime) || !text.Number(wasInode) ||
                        !text.Number(wasTime) || madeInode == 0)) ||
            !text.Number(length, 6) || !text.Text(static_cast<std::size_t>(length), entry.name) ||
            !IsJournalName(entry.name))
            return damaged;
        entry.existed = existed == 1;
        entry.made = Identity(madeInode, madeTime);
        entry.was = Identity(wasInode, wasTime);
        // Normal by its text, so "../" climbs the very folder the group rule sees, whatever
        // links the file system has on the way.
        entry.target = fs::path(folder + "/" + entry.name).lexically_normal().generic_string();
        entries.push_back(entry);
    }
    // A group ends with the file the journal is named after.
    if (entries.size() < 2 || Normal(entries.back().target) != Normal(last))
        return damaged;
    if (const SaveGroupRule& rule = GroupRule())
        for (const JournalEntry& entry : entries)
            if (!rule(Normal(last), Normal(entry.target)))
                return Verdict{Refusal::OutsideGroup, entry.name};
    return Verdict{older ? Refusal::Older : Refusal::None, std::string()};
}

bool Exists(const std::string& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

// Where a file of the journal's group stands, told by identities alone.
enum class Found
{
    Waiting, // its temporary file is there, not yet renamed
    InPlace, // the temporary file has been renamed: the file is the one the save made
    Old,     // the file is the old one, never replaced or put back
    Gone,    // the file was new and is not there: never renamed, or removed again
    Unknown, // a file the save did not make: the journal proves nothing about it
};

Found Find(const JournalEntry& entry)
{
    if (IdentityOf(entry.target + ".tmp") == entry.made)
        return Found::Waiting;
    const FileIdentity now = IdentityOf(entry.target);
    if (now == entry.made)
        return Found::InPlace;
    // What stood there before and was no regular file (a save only renames over it) is never
    // touched, so whatever stands there now is left too.
    if (entry.existed && (!entry.was.Known() || now == entry.was))
        return Found::Old;
    if (!entry.existed && !Exists(entry.target))
        return Found::Gone;
    return Found::Unknown;
}

// Whether every file the journal names is where its save could have left it, and one of them at
// least shows the save's identity; otherwise why nothing may be changed.
Verdict CheckFound(const std::vector<JournalEntry>& entries)
{
    bool shown = false;
    for (const JournalEntry& entry : entries)
    {
        const Found found = Find(entry);
        if (found == Found::Unknown)
            return Verdict{Refusal::NotAsLeft, entry.name};
        shown = shown || found == Found::Waiting || found == Found::InPlace ||
                (found == Found::Old && entry.was.Known());
    }
    return Verdict{shown ? Refusal::None : Refusal::NothingMade, std::string()};
}

// The old file's second name, when it is the one the save made.
bool IsOwnBackup(const JournalEntry& entry)
{
    return entry.was.Known() && IdentityOf(entry.target + ".old") == entry.was;
}

enum class Settled
{
    Done,
    Partly, // done, but a file could not be put back and keeps its new content
    Killed,
};

// Puts the group back as it was before the save: a file not yet renamed loses its temporary
// file, one renamed gets its old content back from "<file>.old", or is removed when it is new.
Settled RepairBack(const std::vector<JournalEntry>& entries)
{
    Settled result = Settled::Done;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
    {
        const std::string temporary = it->target + ".tmp";
        const std::string backup = it->target + ".old";
        if (KilledHere())
            return Settled::Killed;
        const Found found = Find(*it);
        if (found == Found::Waiting)
            ::unlink(temporary.c_str());
        else if (found == Found::InPlace && IsOwnBackup(*it))
            ::rename(backup.c_str(), it->target.c_str());
        else if (found == Found::InPlace && !it->existed)
            ::unlink(it->target.c_str());
        else if (found == Found::InPlace)
            result = Settled::Partly;
        if (KilledHere())
            return Settled::Killed;
        if (IsOwnBackup(*it))
            ::unlink(backup.c_str());
    }
    return result;
}

// Renames every temporary file still there into place, in order; false when one cannot be.
bool RepairForward(const std::vector<JournalEntry>& entries)
{
    for (const JournalEntry& entry : entries)
    {
        const std::string temporary = entry.target + ".tmp";
        if (KilledHere())
            return false;
        if (Find(entry) == Found::Waiting && ::rename(temporary.c_str(), entry.target.c_str()) != 0)
            return false;
    }
    SyncFoldersOf(entries);
    for (const JournalEntry& entry : entries)
    {
        if (KilledHere())
            return false;
        if (IsOwnBackup(entry))
            ::unlink((entry.target + ".old").c_str());
    }
    return true;
}

bool CanFinish(const std::vector<JournalEntry>& entries)
{
    return std::all_of(entries.begin(), entries.end(),
                       [](const JournalEntry& entry)
                       {
                           const Found found = Find(entry);
                           return found == Found::Waiting || found == Found::InPlace;
                       });
}
} // namespace

bool IsJournalName(const std::string& name)
{
    // The name of a file in the journal's folder, or "../<folder>/<name>" in a sibling folder.
    const bool up = name.compare(0, 3, "../") == 0;
    const std::string rest = up ? name.substr(3) : name;
    if (rest.empty() || rest.size() > kMaxDataNameLength)
        return false;
    std::size_t start = 0;
    int parts = 0;
    while (start <= rest.size())
    {
        const std::size_t slash = std::min(rest.find('/', start), rest.size());
        const std::string part = rest.substr(start, slash - start);
        if (part.empty() || part == "." || part == ".." || ++parts > 2)
            return false;
        start = slash + 1;
    }
    const bool plain =
        std::none_of(rest.begin(), rest.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\\' || c == ':'; });
    return plain && parts == (up ? 2 : 1);
}

void SetSaveGroupRule(SaveGroupRule rule)
{
    GroupRule() = std::move(rule);
}

bool RepairInterruptedSave(const std::string& lastPath)
{
    const std::string last = SaveTarget(lastPath);
    const std::string journal = JournalOf(last);
    if (!Exists(journal))
        return false;
    std::string mode;
    std::vector<JournalEntry> entries;
    Verdict verdict = ReadJournal(journal, last, mode, entries);
    if (verdict.refusal == Refusal::None)
        verdict = CheckFound(entries);
    if (verdict.refusal != Refusal::None)
    {
        ::unlink(journal.c_str());
        std::string mixed;
        if (MayBeMixed(verdict.refusal))
        {
            std::vector<std::string>& files = MixedGroups()[Normal(last)];
            files.clear();
            for (const JournalEntry& entry : entries)
            {
                files.push_back(entry.target);
                mixed += (mixed.empty() ? "" : ", ") + entry.target;
            }
            mixed = ", but that save may have stopped midway, so some of these files may be new and others "
                    "old: " +
                    mixed;
        }
        WriteLogLine("RepairInterruptedSave: " + journal + ": the record of an interrupted save " +
                     Describe(verdict) + "; it is removed and no file is changed" + mixed);
        return true;
    }
    bool finished = false;
    if (mode == kForward && CanFinish(entries))
        finished = RepairForward(entries);
    if (KilledHere())
        return true;
    Settled settled = Settled::Done;
    if (!finished)
    {
        // Turned to "back" before anything is put back, so a kill now is put back again.
        std::vector<PendingFile> files;
        for (const JournalEntry& entry : entries)
        {
            PendingFile file;
            file.target = entry.target;
            file.made = entry.made;
            file.was = entry.was;
            file.existed = entry.existed;
            files.push_back(file);
        }
        if (mode == kForward && !WriteJournal(journal, kBack, files))
        {
            WriteLogLine(
                "RepairInterruptedSave: " + journal +
                ": an interrupted save can be neither finished nor put back; its files are left as they are");
            return true;
        }
        settled = RepairBack(entries);
        if (settled == Settled::Killed)
            return true;
        SyncFoldersOf(entries);
    }
    if (KilledHere())
        return true;
    ::unlink(journal.c_str());
    SyncFolderOf(journal);
    WriteLogLine("RepairInterruptedSave: " + last + ": a save of " + std::to_string(entries.size()) +
                 " files was interrupted; " +
                 (finished                   ? "it is finished, every file new"
                  : settled == Settled::Done ? "it is put back, every file as it was"
                                             : "it is put back, but a file without its old copy keeps "
                                               "its new content"));
    return true;
}

void StopSavesAfterSteps(int steps)
{
    s_stepsBeforeKill = steps;
}

void RepairInterruptedSaves(const std::string& folder)
{
    std::string prefix = folder;
    std::replace(prefix.begin(), prefix.end(), '\\', '/');
    if (!prefix.empty() && prefix.back() != '/')
        prefix += '/';
    for (const std::string& name : ListFiles(prefix + "*.journal"))
        RepairInterruptedSave(prefix + name.substr(0, name.size() - std::string(".journal").size()));
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes)
{
    return WriteFilesAtomically({FileToWrite{path, bytes}});
}

bool WriteFilesAtomically(const std::vector<FileToWrite>& files, std::string* failed)
{
    // An interrupted save of the same group is settled first: its temporary files are the ones
    // about to be written.
    if (files.size() >= 2 && !files.back().path.empty())
        RepairInterruptedSave(files.back().path);
    std::vector<PendingFile> pending;
    pending.reserve(files.size());
    for (const FileToWrite& file : files)
    {
        PendingFile entry;
        entry.target = file.path.empty() ? std::string() : SaveTarget(file.path);
        entry.temporary = entry.target + ".tmp";
        const bool repeated =
            std::any_of(pending.begin(), pending.end(),
                        [&entry](const PendingFile& other) { return other.target == entry.target; });
        if (KilledHere())
            return false;
        if (entry.target.empty() || repeated || !WriteTemporary(entry.temporary, file.bytes, &entry.made))
        {
            RollBack(pending);
            if (failed != nullptr)
                *failed = file.path;
            return false;
        }
        pending.push_back(entry);
    }
    // Each old file but the last keeps a second name until the whole group is in place, so a
    // rename that fails midway can put back the ones before it (the last one renamed is the end
    // of the group). Where the file system makes no second name, that file alone could not be
    // put back.
    std::error_code ec;
    for (std::size_t i = 0; i < pending.size(); ++i)
    {
        PendingFile& entry = pending[i];
        entry.existed = fs::exists(fs::symlink_status(entry.target, ec));
        entry.was = IdentityOf(entry.target);
        if (i + 1 == pending.size() || !entry.was.Known())
            continue;
        const std::string backup = entry.target + ".old";
        if (KilledHere())
            return false;
        ::unlink(backup.c_str());
        if (::link(entry.target.c_str(), backup.c_str()) == 0)
            entry.backup = backup;
    }
    // From here until the journal is removed, a kill leaves a group the next start or the next
    // read of it finishes. A group the journal cannot name is saved without one, as before.
    const std::string journal = JournalOf(pending.back().target);
    const bool journaled = pending.size() >= 2 && WriteJournal(journal, kForward, pending);
    for (std::size_t i = 0; i < pending.size(); ++i)
    {
        if (KilledHere())
            return false;
        if (::rename(pending[i].temporary.c_str(), pending[i].target.c_str()) != 0)
        {
            // Turned to "back" first: a kill while the renames are undone is undone again.
            if (journaled)
                WriteJournal(journal, kBack, pending);
            RollBack(pending);
            if (journaled)
            {
                ::unlink(journal.c_str());
                SyncFolderOf(journal);
            }
            if (failed != nullptr)
                *failed = files[i].path;
            return false;
        }
        pending[i].renamed = true;
    }
    SyncFoldersOf(pending);
    for (const PendingFile& entry : pending)
    {
        if (KilledHere())
            return false;
        if (!entry.backup.empty())
            ::unlink(entry.backup.c_str());
    }
    if (KilledHere())
        return false;
    if (journaled)
    {
        ::unlink(journal.c_str());
        SyncFolderOf(journal);
    }
    MixedGroups().erase(Normal(pending.back().target));
    return true;
}

std::vector<std::string> TakeFilesThatMayBeMixed(const std::string& lastPath)
{
    const auto group = MixedGroups().find(Normal(SaveTarget(lastPath)));
    if (group == MixedGroups().end())
        return {};
    const std::vector<std::string> files = std::move(group->second);
    MixedGroups().erase(group);
    return files;
}
} // namespace plat
