// One copy of the program per run folder: a second taker of the folder, in this process or
// another, is refused without waiting and without writing anything, and the folder is free again
// once its holder ends, however it ends. Where the folder cannot be locked the copies meet at a
// file in it; only where nothing can be locked do they run, with one line.
#include "platform/run_folder_lock.h"

#include "LogCapture.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
class RunFolderLockTest : public ::testing::Test
{
protected:
    void SetUp() override { plat::RunFolderLock::WaitForOthers(false); }
    void TearDown() override
    {
        plat::RunFolderLock::WaitForOthers(true);
        plat::RunFolderLock::FailLocks(0, 0);
    }

    // Whether a lock taken in a new process on the working folder is refused; the child ends
    // with 1 when refused, 0 when it held the folder. `asNobody`: the child runs as the user
    // "nobody" (the test runs as the superuser), 2 when it cannot.
    static bool RefusedInAnotherProcess(bool asNobody = false)
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            if (asNobody && !BecomeNobody())
                ::_exit(2);
            const plat::RunFolderLock lock;
            ::_exit(lock.TakenByAnother() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    }

    static bool BecomeNobody() { return ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0; }

    // The names in the working folder, sorted.
    static std::vector<std::string> Entries()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    static constexpr unsigned kNobody = 65534;

    // Another process that takes the working folder and holds it until it is killed. What it
    // reports: 'y' it holds the folder, 'n' it was refused; as "nobody" also 'l' the folder could
    // be listed, 'x' it could not become "nobody".
    class Holder
    {
    public:
        explicit Holder(bool asNobody = false)
        {
            if (::pipe(m_ready) != 0)
                return;
            m_pid = ::fork();
            if (m_pid == 0)
            {
                const bool nobody = !asNobody || BecomeNobody();
                const bool listable = asNobody && ::open(".", O_RDONLY | O_DIRECTORY) >= 0;
                const plat::RunFolderLock lock;
                const char held = !nobody ? 'x' : listable ? 'l' : (lock.TakenByAnother() ? 'n' : 'y');
                if (::write(m_ready[1], &held, 1) != 1)
                    ::_exit(2);
                ::pause();
                ::_exit(0);
            }
            if (::read(m_ready[0], &m_held, 1) != 1)
                m_held = 0;
        }
        ~Holder() { Kill(); }

        char Held() const { return m_held; }
        void Kill()
        {
            if (m_pid > 0)
            {
                ::kill(m_pid, SIGKILL);
                ::waitpid(m_pid, nullptr, 0);
                ::close(m_ready[0]);
                ::close(m_ready[1]);
            }
            m_pid = -1;
        }

    private:
        int m_ready[2] = {-1, -1};
        pid_t m_pid = -1;
        char m_held = 0;
    };

    // A copy of the game reduced to its lock (the program RunFolderLockCopy, or `program`, started
    // afresh) run by the user `uid` and group `gid` in the working folder, holding it until it is
    // stopped. What it said: 'y' it runs there, 'n' it was refused, 'x' it could not become the
    // user; 0 it did not start.
    class Copy
    {
    public:
        explicit Copy(unsigned uid) : Copy(uid, uid, RUN_FOLDER_LOCK_COPY) {}
        Copy(unsigned uid, unsigned gid, const char* program)
        {
            const std::string user = std::to_string(uid);
            const std::string group = std::to_string(gid);
            int answer[2] = {-1, -1};
            int hold[2] = {-1, -1};
            if (::pipe2(answer, O_CLOEXEC) != 0 || ::pipe2(hold, O_CLOEXEC) != 0)
                return;
            m_pid = ::fork();
            if (m_pid == 0)
            {
                ::umask(022); // a user's usual: the lock file it makes is 0644
                if (::dup2(hold[0], STDIN_FILENO) >= 0 && ::dup2(answer[1], STDOUT_FILENO) >= 0)
                    ::execl(program, program, user.c_str(), group.c_str(), nullptr);
                ::_exit(127);
            }
            ::close(answer[1]);
            ::close(hold[0]);
            m_hold = hold[1];
            if (m_pid < 0 || ::read(answer[0], &m_said, 1) != 1)
                m_said = 0;
            ::close(answer[0]);
        }
        ~Copy() { Stop(); }

        char Said() const { return m_said; }
        void Stop()
        {
            if (m_hold >= 0)
                ::close(m_hold);
            m_hold = -1;
            if (m_pid > 0)
                ::waitpid(m_pid, nullptr, 0);
            m_pid = -1;
        }

    private:
        int m_hold = -1;
        pid_t m_pid = -1;
        char m_said = 0;
    };

    testsupport::TempWorkDir dir;
};
} // namespace

TEST_F(RunFolderLockTest, ASecondTakerIsRefusedUntilTheFirstLetsGo)
{
    {
        const plat::RunFolderLock first;
        EXPECT_FALSE(first.TakenByAnother());
        EXPECT_EQ(first.Folder(), dir.Path());
        const plat::RunFolderLock second;
        EXPECT_TRUE(second.TakenByAnother());
        EXPECT_TRUE(RefusedInAnotherProcess());
    }
    EXPECT_FALSE(RefusedInAnotherProcess());
    const plat::RunFolderLock again;
    EXPECT_FALSE(again.TakenByAnother());
    // Taking the folder wrote nothing into it.
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

// A holder killed outright leaves no lock behind.
TEST_F(RunFolderLockTest, AKilledHolderLeavesTheFolderFree)
{
    Holder holder;
    EXPECT_EQ(holder.Held(), 'y');
    EXPECT_TRUE(plat::RunFolderLock().TakenByAnother());
    holder.Kill();
    EXPECT_FALSE(plat::RunFolderLock().TakenByAnother());
}

// Where the folder cannot be locked (a network file system refuses a lock on it: ENOLCK, or EBADF
// for a folder opened only to be read), the lock is taken on "QUORB.lock" in it: a second taker,
// here or in another process, is refused having written nothing, and the file is free again once
// its holder lets go. A copy that can take the folder still meets the one that holds the file.
TEST_F(RunFolderLockTest, WhereTheFolderCannotBeLockedAFileInItIs)
{
    for (const int error : {ENOLCK, EBADF})
    {
        SCOPED_TRACE(std::strerror(error));
        plat::RunFolderLock::FailLocks(error);
        {
            testsupport::LogCapture log;
            const plat::RunFolderLock first;
            EXPECT_FALSE(first.TakenByAnother());
            EXPECT_EQ(Entries(), std::vector<std::string>{"QUORB.lock"});
            const plat::RunFolderLock second;
            EXPECT_TRUE(second.TakenByAnother());
            EXPECT_TRUE(RefusedInAnotherProcess());
            plat::RunFolderLock::FailLocks(0);
            EXPECT_TRUE(plat::RunFolderLock().TakenByAnother());
            EXPECT_TRUE(RefusedInAnotherProcess());
            plat::RunFolderLock::FailLocks(error);
            EXPECT_TRUE(log.Lines().empty()) << log.Text();
        }
        EXPECT_FALSE(RefusedInAnotherProcess());
        EXPECT_EQ(Entries(), std::vector<std::string>{"QUORB.lock"});
        EXPECT_EQ(std::filesystem::file_size("QUORB.lock"), 0u);
        std::filesystem::remove("QUORB.lock");
    }
}

// On a network file system the kernel takes flock as a byte-range lock of the whole file, which it
// grants only on a file open for writing: the folder, opened to be read, cannot be locked, and
// the copies meet at the lock file, which each opens for reading and writing. The copies here
// are programs of their own whose flock is such a lock (RunFolderLockRangeCopy), run by the
// test's user.
TEST_F(RunFolderLockTest, WhereALockNeedsAFileOpenForWritingCopiesMeetAtTheLockFile)
{
    const unsigned uid = ::geteuid();
    const unsigned gid = ::getegid();
    Copy first(uid, gid, RUN_FOLDER_LOCK_RANGE_COPY);
    ASSERT_NE(first.Said(), 0) << "RunFolderLockRangeCopy did not start";
    EXPECT_EQ(first.Said(), 'y');
    EXPECT_EQ(Copy(uid, gid, RUN_FOLDER_LOCK_RANGE_COPY).Said(), 'n');
    first.Stop();
    EXPECT_EQ(Copy(uid, gid, RUN_FOLDER_LOCK_RANGE_COPY).Said(), 'y');
    EXPECT_EQ(Entries(), std::vector<std::string>{"QUORB.lock"});
    EXPECT_EQ(std::filesystem::file_size("QUORB.lock"), 0u);
}

// Where neither the folder nor its lock file can be locked (the kernel refuses both, or a link
// stands at the file's name), the copies run side by side, and each says so in one line.
TEST_F(RunFolderLockTest, WhereNothingCanBeLockedEachCopyRunsWithOneLine)
{
    const struct
    {
        int fileError;
        bool link;
        const char* why;
    } cases[] = {
        {ENOLCK, false, "No locks available"},
        {0, true, "Too many levels of symbolic links"},
    };
    plat::RunFolderLock::FailLocks(ENOLCK);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.why);
        plat::RunFolderLock::FailLocks(ENOLCK, c.fileError);
        if (c.link)
            std::filesystem::create_symlink("Elsewhere.xml", "QUORB.lock");
        testsupport::LogCapture log;
        const plat::RunFolderLock first;
        const plat::RunFolderLock second;
        EXPECT_FALSE(first.TakenByAnother());
        EXPECT_FALSE(second.TakenByAnother());
        ASSERT_EQ(log.Lines().size(), 2u) << log.Text();
        EXPECT_EQ(log.Lines()[0],
                  "RunFolderLock: " + dir.Path() +
                      ": neither the run folder (No locks available) nor its file \"QUORB.lock\" (" + c.why +
                      ") can be locked; a second copy of the game started on it would not be stopped");
        EXPECT_FALSE(std::filesystem::exists("Elsewhere.xml"));
        std::filesystem::remove("QUORB.lock");
    }
}

// A folder the user may enter and write to but not list (mode 0311) cannot be opened to be
// locked; two copies run by that user meet at its lock file: the second is refused, and the
// folder holds nothing but that empty file. The superuser lists any folder, so when the test runs
// as the superuser the copies run as "nobody", who then owns the folder.
TEST_F(RunFolderLockTest, CopiesOnAFolderTheUserCannotListMeetAtItsLockFile)
{
    const bool superuser = ::geteuid() == 0;
    if (superuser && ::chown(".", kNobody, kNobody) != 0)
        GTEST_SKIP() << "the folder cannot be given to \"nobody\": " << std::strerror(errno);
    ASSERT_EQ(::chmod(".", 0311), 0);
    Holder holder(superuser);
    const char held = holder.Held();
    const bool refused = RefusedInAnotherProcess(superuser);
    holder.Kill();
    ASSERT_EQ(::chmod(".", 0755), 0);
    if (held == 'x')
        GTEST_SKIP() << "the copies cannot run as \"nobody\"";
    EXPECT_EQ(held, 'y') << "l: the folder could be listed, n: the first copy was refused";
    EXPECT_TRUE(refused);
    EXPECT_EQ(Entries(), std::vector<std::string>{"QUORB.lock"});
    EXPECT_EQ(std::filesystem::file_size("QUORB.lock"), 0u);
}

// Where the lock file may only be read it is opened only to be read, which the kernel's own lock
// takes. So copies meet at it there too: two users' copies on a folder neither may list (mode 0333), where
// the second may only read the file the first made (0644), and one user's copies at a lock file of mode 0444
// in a folder that user may not list (0311). Each copy is its own program, run by its own user.
TEST_F(RunFolderLockTest, CopiesThatMayOnlyReadTheLockFileMeetAtIt)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "the copies run as two users, which only the superuser can start";
    constexpr unsigned kOther = 65533; // a user of no account
    const struct
    {
        const char* what;
        mode_t folderMode;
        unsigned folderOwner;
        mode_t plantedFile; // 0: none, the first copy makes it
        unsigned first, second;
    } cases[] = {
        {"two users, the file the first made", 0333, 0, 0, kNobody, kOther},
        {"one user, a planted file of mode 0444", 0311, kNobody, 0444, kNobody, kNobody},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        if (c.plantedFile != 0)
        {
            const int fd = ::open("QUORB.lock", O_CREAT | O_WRONLY, c.plantedFile);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::fchown(fd, c.first, c.first), 0);
            ASSERT_EQ(::fchmod(fd, c.plantedFile), 0);
            ::close(fd);
        }
        ASSERT_EQ(::chown(".", c.folderOwner, c.folderOwner), 0);
        ASSERT_EQ(::chmod(".", c.folderMode), 0);
        Copy first(c.first);
        ASSERT_NE(first.Said(), 0) << "RunFolderLockCopy did not start";
        if (first.Said() == 'x')
            GTEST_SKIP() << "the copies cannot run as other users";
        EXPECT_EQ(first.Said(), 'y');
        EXPECT_EQ(Copy(c.second).Said(), 'n');
        first.Stop();
        EXPECT_EQ(Copy(c.second).Said(), 'y');
        ASSERT_EQ(::chmod(".", 0700), 0);
        ASSERT_EQ(::chown(".", 0, 0), 0);
        EXPECT_EQ(Entries(), std::vector<std::string>{"QUORB.lock"});
        EXPECT_EQ(std::filesystem::file_size("QUORB.lock"), 0u);
        struct stat info = {};
        ASSERT_EQ(::stat("QUORB.lock", &info), 0);
        EXPECT_EQ(info.st_uid, c.first);
        EXPECT_EQ(info.st_mode & 07777, c.plantedFile != 0 ? c.plantedFile : 0644);
        std::filesystem::remove("QUORB.lock");
    }
}
