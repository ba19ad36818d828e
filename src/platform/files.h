// Every file open and directory listing in the project goes through here. Data and code were
// written for a file system with `\` separators and case-insensitive names: both separators
// are accepted, and when the exact path does not exist each element is matched ignoring case.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace plat
{
// The path to hand to the operating system: separators turned into '/', and each element
// replaced by the existing entry that matches it ignoring case when the exact one is missing.
// A path that matches nothing comes back with its separators converted and otherwise unchanged.
std::string ResolvePath(const std::string& path);

bool FileExists(const std::string& path); // a regular file
// Whether the two paths (each resolved as ResolvePath does) lead to one regular file: the same
// file named through another spelling of its folder, a linked folder or a second name. False when
// either leads to no regular file.
bool IsSameFile(const std::string& a, const std::string& b);
bool DirectoryExists(const std::string& path);
// Makes the folder and any missing parents (an existing folder in any case of its name counts);
// true when the folder exists afterwards.
bool MakeDirectories(const std::string& path);
// Whether the folder `inner` is the folder `outer` or lies below it, as the system sees them:
// either name relative to the working folder or absolute, with either separator, each element
// matched ignoring case as ResolvePath matches it, every symbolic link on the way followed, and
// the folders compared by their identity (device and inode), so another spelling, a link or a
// second mount of a folder is that folder. Below the deepest folder that exists, the names not
// made yet compare ignoring case, as the folders MakeDirectories would make of them.
bool IsFolderWithin(const std::string& inner, const std::string& outer);
// The same for every pair of a list, each folder looked up once: [i][j] is whether folders[i]
// is folders[j] or lies below it.
std::vector<std::vector<bool>> FoldersWithin(const std::vector<std::string>& folders);

// fopen through ResolvePath for reading ("r", "rb"); nullptr when the file cannot be opened.
// Regular files only, and it never waits: a FIFO, a device or a folder gives nullptr at once, as
// a missing file does. Files are written through the one writer below only, so a mode that writes
// gives nullptr too.
std::FILE* OpenFile(const std::string& path, const char* mode);
// The same, with `error` the one line to report when it gives nullptr ("<path>: <why>", e.g.
// "Pipe.txt: it is a FIFO, not a regular file").
std::FILE* OpenFile(const std::string& path, const char* mode, std::string& error);
// Why OpenFile gave nullptr; the line's <why> is made from it.
enum class OpenFailure
{
    None,        // the file is open
    CannotOpen,  // missing or not permitted: "cannot open the file"
    CannotRead,  // its status could not be read: "cannot read the file"
    NotRegular,  // a FIFO, a device, a folder...: "it is a FIFO, not a regular file"
    WritingMode, // a mode that writes: "\"w\" is no mode that only reads (\"r\" or \"rb\")"
};
// The same, with the reason as a value as well, for a caller that acts on it.
std::FILE* OpenFile(const std::string& path, const char* mode, std::string& error, OpenFailure& failure);

// ---- Writing files ----
// Every file the program writes goes through SaveRunFile (a group through SaveRunFiles, a log
// line through AppendRunFile, the run's log through StartRunFile, a script's file through
// OpenRunFile). Names come from players (a
// typed "takescrshot" name, a profile name) and from data, so before anything is written the name
// must:
// - stay in the run folder (the working folder): relative, or absolute inside it, and inside it
//   still once every symbolic link on the way is followed;
// - lead to a regular file or to nothing: a folder, a FIFO, a device or a symbolic link is
//   refused;
// - have a file name of at most 243 bytes, so that the endings a save adds while it writes still
//   fit the file system's 255;
// - fit its kind: a save is an ".xml" file; a picture any file with something before its ending
//   but an ".xml", ".lua", ".xsl" or ".lock" file (the game's saves and log, its scripts, the
//   log's style sheet, the lock file), in a folder that exists, outside every folder the program
//   reads data from (ProtectDataFolder), so a picture never replaces the settings, a profile, a
//   room, a puzzle, a script or game art; a log a ".txt", ".log" or ".xml" file outside those folders; a
//   script's file a ".txt" or ".log" file outside those folders.
// A save (SaveKind::Data) then replaces an existing file only where that file is one the program
// may replace (WhyKeptFromSaves below): any other is kept as it is and the save refused.
// A save, a picture or a new log is then written atomically (WriteFileAtomically).
enum class SaveKind
{
    Data,  // settings, profiles, rooms, puzzles
    Image, // screenshots and picture dumps
    Log,   // the program's own logs
    // What Lua scripts write: never an ".xml" file, for every file the game keeps or reads back
    // (its settings, profiles, rooms, puzzles, Log.xml) is one, and a folder a script names is
    // protected only once the script has run.
    Script,
};

// Empty when `path` may be written as `kind`; otherwise why not, e.g. "the name leaves the run
// folder" or "it is a FIFO, not a regular file".
std::string SaveRefusal(const std::string& path, SaveKind kind);
// Whether the file name `leaf` (no folder) has nothing but quotes, dots and spaces before its
// ending (".png", `"".png`, ".."): a picture of such a name is refused, a hidden file or one the
// player meant to name and did not.
bool NothingBeforeEnding(const std::string& leaf);
// Writes `bytes` as the file at `path`. False, with `error` the one line to report ("<path>:
// <why>", for the caller to add what follows), when the name is refused or the write failed;
// the old file, if any, is then left as it was.
bool SaveRunFile(const std::string& path, const std::string& bytes, SaveKind kind, std::string& error);
// A group all or nothing (WriteFilesAtomically), every name checked before anything is written.
// False, with `failed` (when given) the path that was refused or could not be written; a refused
// name also gives one line through the log saying why.
struct FileToWrite;
bool SaveRunFiles(const std::vector<FileToWrite>& files, SaveKind kind, std::string* failed = nullptr);
// Adds `text` to the end of the file at `path` (made when missing), checked as SaveRunFile
// checks; the file is opened without waiting and written only when it is a regular file with no
// other name (a hard link).
bool AppendRunFile(const std::string& path, const std::string& text, SaveKind kind, std::string& error);
// Starts the file at `path` anew with `bytes`, checked as SaveRunFile checks and written as it
// writes (the old file stays until the new bytes are on disk), and keeps it open to be written on
// in place (the run's log): a stream for reading and writing at its end, on the very file just
// written, so nothing put at the name since can receive what follows. nullptr, with `error` the
// one line to report, when the name is refused or the file could not be written; the old file is
// then left as it was.
std::FILE* StartRunFile(const std::string& path, const std::string& bytes, SaveKind kind, std::string& error);
// A stream on the file at `path` for a writer that writes a piece at a time (a script's io
// library), checked as SaveRunFile checks. `mode` is fopen's, "w", "a" or "r+" with or without a
// '+' and a 'b': "w" starts the file anew as StartRunFile does (empty, the old file replaced, never
// written through); "a" adds to its end (made when missing) and "r+" changes it in place, each on
// the file itself, opened without following a link or waiting and only when it is a regular file
// with no other name (a hard link). nullptr, with `error` the one line to report, when the mode
// is none of these, the name is refused or the file cannot be opened.
std::FILE* OpenRunFile(const std::string& path, const char* mode, SaveKind kind, std::string& error);

// ---- What a save may replace ----
// A save of the program's data (SaveKind::Data: rooms, puzzles, environments, profiles, the
// settings) replaces an existing file only where, in this run, the program read that file whole
// or wrote it itself, and the file still holds what was read or written. Any other existing file
// (one never read, one a reader took only in part, one changed on disk since) may hold what the
// program does not know: SaveRunFile and SaveRunFiles keep it and refuse the save, and a new name
// works. ReadDataFile remembers what each text file held when it was read; a reader that took
// all of it says so through NoteReadWhole, and the writer notes each file it writes itself.
//
// The file at `path` (as ReadDataFile resolves it), as its last read through ReadDataFile found
// it, may be replaced by a save. Nothing when no read of that very file is remembered.
void NoteReadWhole(const std::string& path);
// Why a save may not replace the file at `path` ("the game has not read it whole in this run",
// "it has changed since the game read or wrote it"), or "" when no file is there or it may be
// replaced. The writer asks the same before every save of the program's data.
std::string WhyKeptFromSaves(const std::string& path);

// A folder whose files are the program's data (its settings, rooms, textures...): no picture or
// log is written into it or below it. A folder that does not exist yet is protected by name.
void ProtectDataFolder(const std::string& folder);
// For tests whose pictures go into the build folder: names inside this absolute folder count
// as inside the run folder from now on.
void AllowSaveFolder(const std::string& folder);

// ---- Reading data files ----
// Every file the game reads as data (XML, scripts, effects, the sound project, images, meshes,
// sounds) is read whole through ReadDataFile. Data comes from files a player may have edited or
// replaced, so a name may lead to a FIFO that never answers, a device that never ends
// ("/dev/zero") or a file far larger than any real one: only a regular file is read, it is
// opened without waiting, its kind is checked before the first byte is read and its size must
// be within the limit of its kind. Every refusal is one line naming the file and the reason.
enum class DataKind
{
    Text,   // XML, effect files, the sound project: kMaxTextDataBytes
    Media,  // images, meshes, sounds, fonts: kMaxMediaBytes
    Script, // Lua scripts: kMaxScriptBytes
};

constexpr std::uint64_t kMaxTextDataBytes = std::uint64_t{64} << 20; // 64 MB
constexpr std::uint64_t kMaxMediaBytes = std::uint64_t{256} << 20;   // 256 MB
// The game's start-up scripts are about 1 KB; a script is configuration, never data tables.
constexpr std::uint64_t kMaxScriptBytes = std::uint64_t{1} << 20; // 1 MB

// The limit in force for a kind: the constant above unless a test lowered it.
std::uint64_t DataFileLimit(DataKind kind);
// For tests: makes a kind's limit `bytes` (0 restores the constant); returns the previous limit.
std::uint64_t SetDataFileLimit(DataKind kind, std::uint64_t bytes);

// Reads the whole file at `path` (resolved as ResolvePath does) into `bytes`. False, with
// `bytes` empty and `error` the one line to report ("<path>: <why>", without a line break, for
// the caller to add what follows), when the file cannot be opened ("cannot open the file"), is
// not a regular file ("it is a FIFO, not a regular file"), is larger than the kind's limit
// ("200 MB, more than the 64 MB a text data file may hold") or cannot be read. `failure`, when
// given, says whether and why the open failed (None once the file is open).
bool ReadDataFile(const std::string& path, DataKind kind, std::string& bytes, std::string& error,
                  OpenFailure* failure = nullptr);
bool ReadDataFile(const std::string& path, DataKind kind, std::vector<unsigned char>& bytes,
                  std::string& error, OpenFailure* failure = nullptr);

// Whether a name that data or a script gives (an archetype file, a texture, a mesh, an effect,
// a sound file) stays inside the folder it is joined to: not empty, at most kMaxDataNameLength
// bytes, relative (no leading separator, no drive or other ':'), no ".." element, no control
// character. Either separator may divide its folders. An absolute name inside a folder given to
// AllowDataFolder passes too.
constexpr std::size_t kMaxDataNameLength = 255;
bool IsConfinedName(const std::string& name);
// For tests and tools whose own data lies elsewhere (a test's scenes under tests/data): absolute
// names inside this absolute folder count as confined from now on.
void AllowDataFolder(const std::string& folder);

// The names (no folder) of the regular files matching a pattern such as "dir/*.xml" or
// "..\\rooms\\Room?.xml"; '*' matches any run, '?' one character, both ignoring case.
// Sorted by name ignoring case, as the case-insensitive file system lists them (names that
// differ only in case by byte order); empty when the folder does not exist.
std::vector<std::string> ListFiles(const std::string& pattern);

// Case-insensitive wildcard match of one name against one pattern element.
bool WildcardMatch(const std::string& pattern, const std::string& name);

// Saves `bytes` as the file at `path` so that a crash, a full disk or a failing write never
// leaves half a file: the bytes go to "<file>.tmp" beside the target (a stale one from an
// earlier crash is replaced), are flushed to disk, and the temporary file is renamed over the
// target. The folder is matched ignoring case; the file's own name is taken exactly as given, so
// a file whose name differs only in case is another file and stays as it is. On any failure the
// temporary file is removed, the old file is left as it was and the result is false.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

// One file of a group saved together.
struct FileToWrite
{
    std::string path;
    std::string bytes;
};

// Saves a group of files all or nothing, each as WriteFileAtomically names and writes it: every
// one goes to its temporary file first, and only when all were written and flushed are they
// renamed over their targets, in the order given (the file that names the others goes last).
// While they are renamed each old file but the last keeps a second name, "<file>.old", removed
// afterwards.
// When anything fails the temporary files are removed and the files renamed so far are put back,
// so each target keeps its old content or stays absent, the result is false and `failed` (when
// given) names the path that could not be written. An empty path, or two entries for one file,
// fail the group before anything is written.
// A group of two or more files is guarded by a journal, "<last file>.journal", written before the
// first rename and removed after the last, so a kill at any point leaves a group that
// RepairInterruptedSave makes all new or all old, as long as its files keep the identities the
// journal records. A journal left by an earlier kill is settled before the group is written again.
bool WriteFilesAtomically(const std::vector<FileToWrite>& files, std::string* failed = nullptr);

// Settles a group save that was interrupted, when "<lastPath>.journal" is there (lastPath is the
// group's last file, as WriteFilesAtomically was given it): finishes it, every file new, or, when
// that cannot be done or the save had failed, puts every file back as it was. One line says
// which. The journal records the identity (inode and time of writing) of each temporary file and
// old file its save made, and the repair renames, removes or puts back only a file that has it.
// A damaged journal (not in the form this program writes), one from an older version (which
// recorded no identities), one naming a file outside its group (SetSaveGroupRule) and one naming
// a file that carries neither of its identities are each removed with one line, and change no
// file. Of these, an older version's journal and one whose files no longer carry its identities
// (a file system that numbers its files anew after a remount) tell of a save that may have
// stopped midway: the line names every file of the group, as some may be new and others old, and
// TakeFilesThatMayBeMixed gives them to the next reader of the group.
// True when there was a journal.
bool RepairInterruptedSave(const std::string& lastPath);
// The files of the group whose last file is `lastPath` that a journal removed unproven
// (RepairInterruptedSave) may have left some new and others old; empty for none. Given once:
// forgotten once taken, and when the group is saved whole again.
std::vector<std::string> TakeFilesThatMayBeMixed(const std::string& lastPath);
// RepairInterruptedSave for every journal in the folder: for the start of the program.
void RepairInterruptedSaves(const std::string& folder);
// For tests: from now on every group save and repair stops, as a kill would, after `steps`
// more of its steps that change files; -1 lets them run.
void StopSavesAfterSteps(int steps);
// Whether a journal may name the file: a plain name in the journal's folder or "../folder/name"
// in a sibling folder, without control characters, '\\' or ':'. Nothing a journal names can
// lie outside the folder above the journal's.
bool IsJournalName(const std::string& name);
// Which files a group save may hold: true when `member` may be a file of the group whose last
// file is `last`. Both are absolute and normal, e.g. "/run/files/puzzles/Lab_Puzzle_0.xml" for
// the group that ends in "/run/files/rooms/Lab.xml". The program installs the rule of its own
// groups before it repairs any; a journal naming a file the rule refuses changes no file. Without
// a rule (an empty function), a journal may name any file IsJournalName allows.
using SaveGroupRule = std::function<bool(const std::string& last, const std::string& member)>;
void SetSaveGroupRule(SaveGroupRule rule);
} // namespace plat
