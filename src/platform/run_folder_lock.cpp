#include "platform/run_folder_lock.h"

#include "platform/log.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace plat
{
namespace
{
bool s_waitForOthers = false;
} // namespace

RunFolderLock::RunFolderLock()
{
    std::error_code ec;
    m_folder = std::filesystem::current_path(ec).string();
    m_fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int result = m_fd < 0 ? -1 : 0;
    if (m_fd >= 0)
        do
            result = ::flock(m_fd, LOCK_EX | (s_waitForOthers ? 0 : LOCK_NB));
        while (result != 0 && errno == EINTR);
    if (result == 0)
        return;
    const int error = errno;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_takenByAnother = error == EWOULDBLOCK;
    if (!m_takenByAnother)
        DORVO_LOG(
            "RunFolderLock: %s: the run folder cannot be locked (%s); a second copy of the game started on "
            "it would not be stopped",
            m_folder.c_str(), std::strerror(error));
}

RunFolderLock::~RunFolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd); // the lock goes with the descriptor
}

void RunFolderLock::WaitForOthers(bool wait)
{
    s_waitForOthers = wait;
}
} // namespace plat
