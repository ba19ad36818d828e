// A copy of the game reduced to its run folder lock, for RunFolderLockTest, which starts it as
// other users: `RunFolderLockCopy <uid> <gid>` becomes that user (it is started by the superuser,
// or by that user), takes its working folder as the game does and says on standard output 'y'
// when it runs there, 'n' when another copy holds the folder, or 'x' when it could not become the
// user; it then holds the folder until its standard input closes. RunFolderLockRangeCopy is the
// same program on a file system that takes flock as a byte-range lock (FlockAsRangeLock.cpp).
#include "platform/run_folder_lock.h"

#include <cstdlib>

#include <grp.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const uid_t uid = static_cast<uid_t>(std::strtoul(argv[1], nullptr, 10));
    const gid_t gid = static_cast<gid_t>(std::strtoul(argv[2], nullptr, 10));
    const bool already = ::getuid() == uid && ::geteuid() == uid && ::getgid() == gid && ::getegid() == gid;
    const bool becameUser = already || (::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 &&
                                        ::setuid(uid) == 0 && ::getuid() == uid && ::geteuid() == uid);
    char answer = 'x';
    if (becameUser)
    {
        const plat::RunFolderLock lock;
        answer = lock.TakenByAnother() ? 'n' : 'y';
        if (::write(STDOUT_FILENO, &answer, 1) != 1)
            ::_exit(2);
        char ignored = 0;
        while (::read(STDIN_FILENO, &ignored, 1) > 0)
        {
        }
    }
    else if (::write(STDOUT_FILENO, &answer, 1) != 1)
        ::_exit(2);
    // No leak check at exit: a process that changed its user may not be examined by the sanitizer.
    ::_exit(0);
}
