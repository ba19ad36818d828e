// The shared test main, seen from outside: this program runs itself again with filters and
// reads the exit status and what it printed.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
struct ChildRun
{
    int status = -1; // the exit status; -1 when the program did not exit by itself
    std::string output;
};

// This program with the environment settings and arguments given (shell words), its standard
// output and error together. What the test's own run was given through gtest's environment
// variables is left out, so each case sees only its own.
ChildRun RunSelf(const std::string& environment, const std::string& arguments)
{
    char self[4096];
    const ssize_t length = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return {};
    self[length] = '\0';
    const std::string command =
        "env -u GTEST_FILTER -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX -u GTEST_OUTPUT " + environment +
        " '" + self + "' " + arguments + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe)
        return {};
    ChildRun run;
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
} // namespace

// What the runs below select.
TEST(TestMainChild, Passes) {}

TEST(TestMainChild, FailsWhenAsked)
{
    EXPECT_EQ(std::getenv("TEST_MAIN_CHILD_FAILS"), nullptr);
}

TEST(TestMain, AFilterThatSelectsNoTestFailsTheProgramWithALineNamingTheFilterAndTheSuites)
{
    struct Case
    {
        const char* what;
        const char* environment;
        const char* arguments;
        int status;
        const char* filter; // named in the complaint; null: no complaint
    };
    const Case cases[] = {
        {"a suite name mistyped", "", "--gtest_filter='TestMainChil.*'", 1, "TestMainChil.*"},
        {"the filter from the environment", "GTEST_FILTER='NoSuchSuite.*'", "", 1, "NoSuchSuite.*"},
        {"a filter that leaves every test out", "", "--gtest_filter='-*'", 1, "-*"},
        {"a filter that selects a test", "", "--gtest_filter='TestMainChild.Passes'", 0, nullptr},
        {"the tests listed", "", "--gtest_list_tests --gtest_filter='NoSuchSuite.*'", 0, nullptr},
        {"the empty shard of a sharded run", "GTEST_TOTAL_SHARDS=2 GTEST_SHARD_INDEX=1",
         "--gtest_filter='TestMainChild.Passes'", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const ChildRun run = RunSelf(c.environment, c.arguments);
        EXPECT_EQ(run.status, c.status) << run.output;
        const std::string complaint =
            c.filter ? std::string("the filter \"") + c.filter + "\" selects no test to run"
                     : "selects no test";
        EXPECT_EQ(run.output.find(complaint) != std::string::npos, c.filter != nullptr) << run.output;
        if (c.filter)
        {
            EXPECT_NE(run.output.find("the suites here are TestMainChild, TestMain "), std::string::npos)
                << run.output;
        }
    }
}

TEST(TestMain, AFailingTestStillFailsTheProgram)
{
    const ChildRun run = RunSelf("TEST_MAIN_CHILD_FAILS=1", "--gtest_filter='TestMainChild.*'");
    EXPECT_EQ(run.status, 1) << run.output;
}
