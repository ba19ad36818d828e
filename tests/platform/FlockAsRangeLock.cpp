// flock as a network file system takes it (Linux's NFS client emulates it so): a byte-range lock
// of the whole file through fcntl, which the kernel grants exclusively only on a descriptor open
// for writing (EBADF otherwise, a folder's too). Linked into a program, it stands in for the C
// library's flock for the program and the libraries it loads, so RunFolderLockTest can start a
// copy of the game on such a file system without one.
#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

extern "C" int flock(int fd, int operation) noexcept
{
    struct flock range = {};
    range.l_whence = SEEK_SET; // from the start to the end, however far the file grows
    switch (operation & ~LOCK_NB)
    {
    case LOCK_EX:
        range.l_type = F_WRLCK;
        break;
    case LOCK_SH:
        range.l_type = F_RDLCK;
        break;
    case LOCK_UN:
        range.l_type = F_UNLCK;
        break;
    default:
        errno = EINVAL;
        return -1;
    }
    const int result = ::fcntl(fd, (operation & LOCK_NB) != 0 ? F_SETLK : F_SETLKW, &range);
    if (result != 0 && (errno == EACCES || errno == EAGAIN))
        errno = EWOULDBLOCK; // held by another, as flock says it
    return result;
}
