#include "platform/run_folder_lock.h"

#include "platform/log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat
{
namespace
{
bool s_waitForOthers = false;
int s_folderFailure = 0;
int s_fileFailure = 0;

// Takes the kernel's lock on the descriptor: 0, or why not (EWOULDBLOCK: another holds it).
// `injected`, when not 0, is the answer instead (tests).
int Lock(int fd, int injected)
{
    if (injected != 0)
        return injected;
    int result = 0;
    do
        result = ::flock(fd, LOCK_EX | (s_waitForOthers ? 0 : LOCK_NB));
    while (result != 0 && errno == EINTR);
    return result == 0 ? 0 : errno;
}

// The lock file opened for its lock: a regular file, never through a link, made when `make`
// and it is missing (empty: nothing is ever written into it). Opened for reading and writing, for
// a network file system takes flock as a byte-range lock of the whole file, which it grants only
// on a file open for writing; where writing is refused (a file or folder the user may only read:
// mode 0444, another user's file, a read-only file system) opened only to be read, which a
// local file system locks as well. -1, with errno, when it cannot be.
int OpenLockFile(bool make)
{
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (make ? O_CREAT : 0);
    int fd = ::open(RunFolderLock::kLockFile, O_RDWR | flags, 0644);
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM))
        fd = ::open(RunFolderLock::kLockFile, O_RDONLY | flags, 0644);
    struct stat info = {};
    if (fd < 0 || (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)))
        return fd;
    ::close(fd);
    errno = EINVAL;
    return -1;
}
} // namespace

RunFolderLock::RunFolderLock()
{
    std::error_code ec;
    m_folder = std::filesystem::current_path(ec).string();
    // The folder itself: taking it writes nothing.
    m_folderFd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const int folderError = m_folderFd < 0 ? errno : Lock(m_folderFd, s_folderFailure);
    if (folderError != 0 && m_folderFd >= 0)
    {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
    // The lock file, made only when the folder could not be taken. Where it is there already,
    // the holder of the folder takes it too: a copy that could not take the folder may hold it.
    const bool folderHeld = folderError == 0;
    if (folderError != EWOULDBLOCK)
        m_fileFd = OpenLockFile(!folderHeld);
    const int fileError = folderError == EWOULDBLOCK ? EWOULDBLOCK
                          : m_fileFd < 0             ? errno
                                                     : Lock(m_fileFd, s_fileFailure);
    if (fileError != 0 && m_fileFd >= 0)
    {
        ::close(m_fileFd);
        m_fileFd = -1;
    }
    m_takenByAnother = fileError == EWOULDBLOCK;
    if (m_takenByAnother && m_folderFd >= 0)
    {
        ::close(m_folderFd);
        m_folderFd = -1;
    }
    if (!folderHeld && !m_takenByAnother && m_fileFd < 0)
        DORVO_LOG("RunFolderLock: %s: neither the run folder (%s) nor its file \"%s\" (%s) can be locked; a "
                  "second copy of the game started on it would not be stopped",
                  m_folder.c_str(), std::strerror(folderError), kLockFile, std::strerror(fileError));
}

RunFolderLock::~RunFolderLock()
{
    // The locks go with the descriptors.
    if (m_fileFd >= 0)
        ::close(m_fileFd);
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

void RunFolderLock::WaitForOthers(bool wait)
{
    s_waitForOthers = wait;
}

void RunFolderLock::FailLocks(int folderError, int fileError)
{
    s_folderFailure = folderError;
    s_fileFailure = fileError;
}
} // namespace plat
