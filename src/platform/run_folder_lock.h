// One copy of the program per run folder. Two copies working in one folder would rename each
// other's half-written temporary files, settle each other's live group saves as interrupted ones
// and write one log over the other, so the program takes its working folder before it writes
// anything, and a second copy finds it taken and ends.
//
// The lock is the kernel's (flock on the folder itself): taking it writes nothing, and it goes
// with the process however that ends, so a crash leaves no stale lock behind.
#pragma once

#include <string>

namespace plat
{
class RunFolderLock
{
public:
    // Takes the working folder, without waiting (unless a test asked to, WaitForOthers).
    RunFolderLock();
    // Lets the folder go.
    ~RunFolderLock();

    RunFolderLock(const RunFolderLock&) = delete;
    RunFolderLock& operator=(const RunFolderLock&) = delete;

    // True when another process (another copy of the program) holds the folder. A folder whose
    // file system takes no locks is not refused: one line says so, and the program runs.
    bool TakenByAnother() const { return m_takenByAnother; }
    // The working folder, absolute.
    const std::string& Folder() const { return m_folder; }

    // For tests whose processes share one working folder (ctest runs a program's tests side by
    // side in it): from now on a lock waits until the folder is free instead of being refused.
    static void WaitForOthers(bool wait);

private:
    int m_fd = -1;
    bool m_takenByAnother = false;
    std::string m_folder;
};
} // namespace plat
