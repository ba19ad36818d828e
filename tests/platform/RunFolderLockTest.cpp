// One copy of the program per run folder: a second taker of the folder, in this process or
// another, is refused without waiting and without writing anything, and the folder is free again
// once its holder ends, however it ends.
#include "platform/run_folder_lock.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace
{
class RunFolderLockTest : public ::testing::Test
{
protected:
    void SetUp() override { plat::RunFolderLock::WaitForOthers(false); }
    void TearDown() override { plat::RunFolderLock::WaitForOthers(true); }

    // Whether a lock taken in a new process on the working folder is refused; the child ends
    // with 1 when refused, 0 when it held the folder.
    static bool RefusedInAnotherProcess()
    {
        const pid_t child = ::fork();
        if (child == 0)
        {
            const plat::RunFolderLock lock;
            ::_exit(lock.TakenByAnother() ? 1 : 0);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) == 1;
    }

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
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t holder = ::fork();
    if (holder == 0)
    {
        const plat::RunFolderLock lock;
        const char held = lock.TakenByAnother() ? 'n' : 'y';
        if (::write(ready[1], &held, 1) != 1)
            ::_exit(2);
        ::pause();
        ::_exit(0);
    }
    char held = 0;
    ASSERT_EQ(::read(ready[0], &held, 1), 1);
    EXPECT_EQ(held, 'y');
    EXPECT_TRUE(plat::RunFolderLock().TakenByAnother());
    ::kill(holder, SIGKILL);
    ::waitpid(holder, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_FALSE(plat::RunFolderLock().TakenByAnother());
}
