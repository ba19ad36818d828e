// Every test program starts here: headless backends and the test clock, so no test opens a
// window, plays a sound or waits on wall time. A filter that selects no test fails the program
// with one line naming the filter and the program's suites: a mistyped suite name would
// otherwise run nothing and still pass.
#include "common/LuaUtil.h"
#include "platform/run_folder_lock.h"
#include "platform/win32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// Whether the run was asked to select tests and selected none. Listing the tests runs none by
// design, and a shard of a sharded run may rightly be empty.
bool FilterSelectedNothing(const ::testing::UnitTest& unit)
{
    const std::string filter = GTEST_FLAG_GET(filter);
    const bool sharded = std::getenv("GTEST_TOTAL_SHARDS") != nullptr;
    return !filter.empty() && filter != "*" && !GTEST_FLAG_GET(list_tests) && !sharded &&
           unit.test_to_run_count() == 0;
}

// The program's file name, without its folder.
std::string ProgramName(int argc, char** argv)
{
    const std::string path = argc > 0 && argv[0] ? argv[0] : "test";
    return path.substr(path.find_last_of('/') + 1);
}

std::string SuiteNames(const ::testing::UnitTest& unit)
{
    std::string names;
    for (int i = 0; i < unit.total_test_suite_count(); ++i)
        names += (i ? ", " : "") + std::string(unit.GetTestSuite(i)->name());
    return names;
}
} // namespace

int main(int argc, char** argv)
{
    ::setenv("DORVO_HEADLESS", "1", 1);
    plat::testclock::Enable(true);
    plat::testclock::Set(1.0);
    // ctest runs a program's tests side by side in its one working folder: a test that starts
    // the program there waits for the folder instead of being the refused second copy.
    plat::RunFolderLock::WaitForOthers(true);
    // A script run may take 2 s of wall-clock time in the game; the test build runs many times
    // slower, on a machine shared with other builds, so a script that is not about the limit gets
    // a minute, and the tests of the limit set their own.
    LuaUtil::SetTimeLimit(60);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
    if (FilterSelectedNothing(unit))
    {
        std::fprintf(stderr,
                     "%s: the filter \"%s\" selects no test to run; the suites here are %s "
                     "(--gtest_list_tests lists their tests)\n",
                     ProgramName(argc, argv).c_str(), GTEST_FLAG_GET(filter).c_str(),
                     SuiteNames(unit).c_str());
        return 1;
    }
    return result;
}
