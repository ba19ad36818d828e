// Every test program starts here: headless backends and the test clock, so no test opens a
// window, plays a sound or waits on wall time.
#include "platform/run_folder_lock.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    ::setenv("DORVO_HEADLESS", "1", 1);
    plat::testclock::Enable(true);
    plat::testclock::Set(1.0);
    // ctest runs a program's tests side by side in its one working folder: a test that starts
    // the program there waits for the folder instead of being the refused second copy.
    plat::RunFolderLock::WaitForOthers(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
