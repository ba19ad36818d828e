// One copy of the program per run folder. Two copies working in one folder would rename each
// other's half-written temporary files, settle each other's live group saves as interrupted ones
// and write one log over the other, so the program takes its working folder before it writes
// anything, and a second copy finds it taken and ends.
//
// The lock is the kernel's (flock), so it goes with the process however that ends and a crash
// leaves no stale lock behind. It is taken on the folder itself, which writes nothing. Where the
// folder cannot be opened or locked (a folder the user may enter and write to but not list, a
// network file system that locks no folder), it is taken on the file "QUORB.lock" in the folder
// instead, made empty when missing; the holder of the folder takes that file too where it is
// there already. The file is opened for reading and writing, though nothing is written into it:
// a network file system takes flock as a byte-range lock, which it grants only on a file open for
// writing. Where writing is refused (a file of mode 0444, another user's 0644 file, a read-only
// file system) it is opened only to be read, which a local file system locks as well, so copies
// meet at it wherever it may be read. Only where neither can be locked (a lock file the user may
// not even read, or on such a network file system may only read) does the program run
// unguarded, with one line.
// One user's copies take the same road; of two copies with different rights (the superuser's and
// a user's who cannot list the folder), one that took the folder before the lock file was made is
// not seen by the other.
#pragma once

#include <string>

namespace plat
{
class RunFolderLock
{
public:
    // The file locked where the folder cannot be.
    static constexpr const char* kLockFile = "QUORB.lock";

    // Takes the working folder, without waiting (unless a test asked to, WaitForOthers).
    RunFolderLock();
    // Lets the folder go.
    ~RunFolderLock();

    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;

    // True when another process (another copy of the program) holds the folder or its lock file.
    // Where neither can be locked the folder is not refused: one line says so, and the program
    // runs.
    bool TakenByAnother() const { return m_takenByAnother; }
    // The working folder, absolute.
    const std::string& Folder() const { return m_folder; }

    // For tests whose processes share one working folder (ctest runs a program's tests side by
    // side in it): from now on a lock waits until the folder is free instead of being refused.
    static void WaitForOthers(bool wait);
    // For tests: from now on locking the folder fails with the error `folderError` and locking
    // the lock file with `fileError`, as the kernel's lock would; 0 leaves that lock to the
    // kernel.
    static void FailLocks(int folderError, int fileError = 0);

private:
    int m_folderFd = -1;
    int m_fileFd = -1;
    bool m_takenByAnother = false;
    std::string m_folder;
};
} // namespace plat
