// A script run's budget and time limit: scripts that never end, the memory and the standard
// functions' work counted against the budget, the clock wherever a run spends its time, a
// request to end the program, and the one call into C that ends it.
#include "common/LuaUtil.h"

#include "LogCapture.h"
#include "LuaUtilFixture.h"
#include "TestSupport.h"
#include "common/LogFile.h"
#include "platform/termination_watch.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <unistd.h>

using luautiltest::CaptureReport;
using luautiltest::LuaUtilTest;
using luautiltest::Reports;
using luautiltest::WriteFile;

// Scripts that never end are stopped by the instruction budget and reported as run-time errors;
// a pcall inside the script, even one reached from an __index on the globals, cannot catch the
// stop and carry on.
namespace
{
int RunInner(lua_State*)
{
    LuaUtil::Instance().RunScript("Inner.lua");
    return 0;
}
} // namespace

TEST_F(LuaUtilTest, EndlessScriptsAreStoppedByTheBudget)
{
    const long long previous = LuaUtil::SetInstructionBudget(2000000);
    const struct
    {
        const char* name;
        const char* script;
    } cases[] = {
        {"Loop.lua", "BUDGET_BEFORE = 1\nwhile true do end\nBUDGET_AFTER = 1\n"},
        {"Pcall.lua", "while true do pcall(function() while true do end end) end\n"},
        {"Index.lua", "setmetatable(_G, {__index = function(t, k)\n"
                      "  for i = 1, 100 do pcall(function() while true do end end) end\n"
                      "  return 0 end})\n"
                      "while true do local x = NOT_THERE end\n"},
        {"Xpcall.lua",
         "while true do xpcall(function() while true do end end, function() while true do end end) "
         "end\n"},
        {"Coroutine.lua", "local c = coroutine.wrap(function() while true do end end)\n"
                          "while true do pcall(c) end\n"},
        // A script run from inside a script leaves the outer one under the budget.
        {"Nested.lua", "RunInner()\nwhile true do end\n"},
    };
    WriteFile("Inner.lua", "INNER_RAN = 1\n");
    LuaUtil::Instance().RegisterFunction("RunInner", &RunInner, {});
    LuaUtil& lua = LuaUtil::Instance();
    const int top = lua.GetStackTop();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        WriteFile(c.name, c.script);
        Reports().clear();
        bool result = false;
        const std::string out = RunCapturingStdout(c.name, &result);
        EXPECT_TRUE(result);
        EXPECT_EQ("", out);
        ASSERT_EQ(1u, Reports().size());
        EXPECT_EQ("Call Script Failed", Reports()[0].title);
        EXPECT_EQ(std::string("Lua Error - Script Run\nScript Name:") + c.name +
                      "\nError Message:did not finish: more than 2000000 instructions\n",
                  Reports()[0].text);
        EXPECT_EQ(top, lua.GetStackTop());
    }
    lua_State* L = lua.GetState();
    lua_getglobal(L, "setmetatable");
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    lua_pushnil(L);
    lua_call(L, 2, 0);
    EXPECT_DOUBLE_EQ(1.0, lua.GetDouble("BUDGET_BEFORE"));
    EXPECT_DOUBLE_EQ(1.0, lua.GetDouble("INNER_RAN"));

    // The budget is per run: the next script starts with all of it.
    WriteFile("Short.lua", "local n = 0 for i = 1, 100000 do n = n + i end BUDGET_SUM = n\n");
    Reports().clear();
    EXPECT_TRUE(lua.RunScript("Short.lua"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_DOUBLE_EQ(5000050000.0, lua.GetDouble("BUDGET_SUM"));
    LuaUtil::SetInstructionBudget(previous);
}

// The memory a run takes counts against its budget: a loop that makes a value each instruction
// (a string from a number here) costs the interpreter and its collector far more than its
// instructions, and stops long before their count alone would stop it.
TEST_F(LuaUtilTest, TheMemoryARunTakesCountsAgainstItsBudget)
{
    const long long budget = 2000000;
    const long long previous = LuaUtil::SetInstructionBudget(budget);
    WriteFile("Making.lua", "for i = 1, 1000000000 do local s = 'x' .. i MADE = i end\n");
    WriteFile("Counting.lua", "for i = 1, 1000000000 do local s = i COUNTED = i end\n");
    LuaUtil& lua = LuaUtil::Instance();
    for (const char* name : {"Making.lua", "Counting.lua"})
    {
        Reports().clear();
        EXPECT_TRUE(lua.RunScript(name));
        ASSERT_EQ(1u, Reports().size()) << name;
        EXPECT_NE(std::string::npos, Reports()[0].text.find("did not finish")) << name;
    }
    // Four instructions a step without values made; each made string counts a hundred more.
    EXPECT_GT(lua.GetDouble("COUNTED"), budget / 8.0);
    EXPECT_LT(lua.GetDouble("MADE"), budget / 100.0);
    LuaUtil::SetInstructionBudget(previous);
}

// What the standard functions do in C is charged against the budget before they do it, by the
// length they repeat or walk, the elements they move or compare, the bytes they compile: each
// one-line script that held the start for minutes ends within the budget. Each row runs a fixed
// number of turns that its charge stops long before; without the charge the turns end in
// seconds (or the clock stops them), so the row fails at once and the others still run. N counts
// the turns that finished, at most what the charges allow.
TEST_F(LuaUtilTest, TheWorkOfTheStandardFunctionsCountsAgainstTheBudget)
{
    const long long budget = 2000000;
    const long long previous = LuaUtil::SetInstructionBudget(budget);
    // Far past what the charged rows take, even on a loaded machine.
    const double previousLimit = LuaUtil::SetTimeLimit(10);
    const struct
    {
        const char* script;
        double most; // turns that may finish
    } cases[] = {
        {"for i = 1, 10 do local s = string.rep('', 2^24) N = i end", 0},
        {"for i = 1, 100 do local s = string.rep('x', 1000000) N = i end", 0},
        {"for i = 1, 5 do table.insert({}, -2^22, 1) N = i end", 0},
        {"local t = {} for i = 1, 20000 do t[i] = -i end for i = 1, 10 do table.sort(t) N = i end", 0},
        {"local t = {} for i = 1, 20000 do t[i] = -i end "
         "for i = 1, 10 do table.sort(t, function(a, b) return a < b end) N = i end",
         0},
        {"local t = {} for i = 1, 100000 do t[i] = i end for i = 1, 100 do table.insert(t, 1, 0) N = i end",
         4},
        {"local t = {} for i = 1, 100000 do t[i] = i end for i = 1, 100 do table.remove(t, 1) N = i end", 4},
        {"local s = 'return ' .. string.rep('1+', 10000) .. '1' for i = 1, 1000 do loadstring(s)() N = i end",
         50},
        {"local n, s = 0, string.rep(' ', 20000) "
         "for i = 1, 1000 do load(function() n = n + 1 return n % 2 == 1 and s or nil end) N = i end",
         50},
        {"local t = {} for i = 1, 100000 do t[i] = 'x' end for i = 1, 100 do local s = table.concat(t) N = i "
         "end",
         2},
        {"local t = {} for i = 1, 7000 do t[i] = i end for i = 1, 1000 do select(1, unpack(t)) N = i end",
         32},
        {"local s = string.rep('a', 100000) for i = 1, 1000 do s:find('b') N = i end", 68},
        {"local s = string.rep('a', 100000) for i = 1, 50 do s:gsub('a', '') N = i end", 4},
        {"local s = string.rep('a', 100000) for i = 1, 100 do s:upper() N = i end", 17},
        {"local s = string.rep('x', 100000) for i = 1, 100 do local f = string.format('%s%s', s, s) N = i "
         "end",
         8},
        {"local s = string.rep('x', 7000) for i = 1, 1000 do s:byte(1, -1) N = i end", 143},
        {"local t = {} for i = 1, 100000 do t[i] = i end for i = 1, 100 do table.maxn(t) N = i end", 4},
        {"local t = {} for i = 1, 100000 do t[i] = i end "
         "for i = 1, 10 do table.foreachi(t, math.randomseed) N = i end",
         0},
        {"local t = {} for i = 1, 5000 do t[i] = {} end for i = 1, 100 do collectgarbage() N = i end", 19},
    };
    LuaUtil::SetReportHandler(nullptr);
    LuaUtil& lua = LuaUtil::Instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        WriteFile("Hostile.lua", "N = 0 " + std::string(c.script) + "\n");
        testsupport::LogCapture log;
        EXPECT_TRUE(lua.RunScript("Hostile.lua"));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"LuaUtil::RunScript: Hostile.lua: Lua Error - Script "
                                                        "Run Script Name:Hostile.lua Error Message:did not "
                                                        "finish: more than 2000000 instructions; the script "
                                                        "stops there"});
        EXPECT_EQ(lua.GetTypeName("N"), "number");
        EXPECT_LE(lua.GetDouble("N"), c.most);
    }
    LuaUtil::SetReportHandler(&CaptureReport);
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// Every script run is held to its time limit wherever it spends its time: lines that the budget
// could not reach, each with a fixed number of turns that takes seconds, are stopped at the limit
// with the limit's line (here a fifth of a second, and no budget to speak of). N counts the turns
// that finished. What a line works on (strings of megabytes) is made by an earlier run, so the
// limit meets the line's own work; the collector's settings of the last row are put back
// afterwards.
TEST_F(LuaUtilTest, EveryRunIsStoppedByItsTimeLimit)
{
    const long long previous = LuaUtil::SetInstructionBudget(1000000000000000LL);
    const double previousLimit = LuaUtil::SetTimeLimit(0.2);
    const struct
    {
        const char* prepare;
        const char* script;
        double turns;
    } cases[] = {
        // A tree of short coroutines: no thread reaches a count hook.
        {"",
         "local function node(d) N = N + 1 if d > 0 then for i = 1, 8 do "
         "coroutine.resume(coroutine.create(node), d - 1) end end end "
         "coroutine.resume(coroutine.create(node), 7)",
         2396745},
        // One instruction over strings of megabytes that exist already: no allocation.
        {"BIG = string.rep('a', 2^23)", "local a = BIG for i = 1, 2000 do local _ = a < a N = i end", 2000},
        {"BIG = string.rep('h', 2^22) BIG2 = BIG .. BIG",
         "local h = BIG for i = 1, 1500 do local _ = h .. h N = i end", 1500},
        // Strings that differ only in bytes the string hash does not sample: one long chain.
        {"BIG = string.rep('x', 97)",
         "local t = {} for i = 1, 10000 do t[i] = string.char(i % 256, math.floor(i / 256) % 256, 65) .. BIG "
         "N = i end",
         10000},
        {"", "for i = 1, 100000 do local s = string.format('%99.99f', 1e308) N = i end", 100000},
        {"", "for i = 1, 10 do load(gcinfo) N = i end", 10},
        // A compile that takes time quadratic in its text.
        {"BIG = 'return ' .. string.rep('x and ', 20000) .. 'x'", "for i = 1, 3 do loadstring(BIG) N = i end",
         3},
        // A collector that walks every value at each allocation.
        {"",
         "collectgarbage('setpause', 0) collectgarbage('setstepmul', 0) "
         "local t = {} for i = 1, 15000 do t[i] = {} N = i end",
         15000},
    };
    LuaUtil::SetReportHandler(nullptr);
    LuaUtil& lua = LuaUtil::Instance();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        WriteFile("Prepare.lua", std::string(c.prepare) + "\n");
        LuaUtil::SetTimeLimit(60);
        EXPECT_TRUE(lua.RunScript("Prepare.lua"));
        LuaUtil::SetTimeLimit(0.2);
        WriteFile("Late.lua", "N = 0 " + std::string(c.script) + "\n");
        testsupport::LogCapture log;
        EXPECT_TRUE(lua.RunScript("Late.lua"));
        EXPECT_EQ(log.Lines(),
                  std::vector<std::string>{"LuaUtil::RunScript: Late.lua: Lua Error - Script Run "
                                           "Script Name:Late.lua Error Message:did not finish: "
                                           "ran past 0.2 s; the script stops there"});
        EXPECT_LT(lua.GetDouble("N"), c.turns);
        WriteFile("Prepare.lua", "BIG, BIG2 = nil, nil\n");
        EXPECT_TRUE(lua.RunScript("Prepare.lua"));
    }
    WriteFile("Collector.lua", "collectgarbage('setpause', 200) collectgarbage('setstepmul', 200)\n");
    EXPECT_TRUE(lua.RunScript("Collector.lua"));
    LuaUtil::SetReportHandler(&CaptureReport);
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// A request to end the program (SIGTERM) that arrives while a script runs stops the script at its
// next look at the budget (the count hook, or a charge before work in C) and goes on to the
// handler it had before the run (here a test's, where the game has the window library's); with
// the default handler the program ends at once, as it does outside a script.
namespace
{
volatile std::sig_atomic_t s_terminations = 0;
void CountTermination(int)
{
    s_terminations = s_terminations + 1;
}
int AskToEnd(lua_State*)
{
    std::raise(SIGTERM);
    return 0;
}
// Asks to end a quarter of a second later, from another thread: while the script is inside one
// long call into C that never looks at the budget.
int AskToEndDuringTheNextCall(lua_State*)
{
    std::thread(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            ::kill(::getpid(), SIGTERM);
        })
        .detach();
    return 0;
}
} // namespace

TEST_F(LuaUtilTest, ASigtermWhileAScriptRunsStopsIt)
{
    const long long previous = LuaUtil::SetInstructionBudget(50000000);
    struct sigaction counting = {};
    counting.sa_handler = &CountTermination;
    sigemptyset(&counting.sa_mask);
    struct sigaction before = {};
    ASSERT_EQ(0, ::sigaction(SIGTERM, &counting, &before));
    LuaUtil& lua = LuaUtil::Instance();
    lua.RegisterFunction("AskToEnd", &AskToEnd, {});
    const char* const scripts[] = {
        "N = 0 AskToEnd() while true do N = N + 1 end",          // the count hook
        "N = 0 AskToEnd() local s = string.rep('', 2^30) N = 1", // a charge before work in C
    };
    for (const char* script : scripts)
    {
        SCOPED_TRACE(script);
        s_terminations = 0;
        WriteFile("Ending.lua", std::string(script) + "\n");
        Reports().clear();
        EXPECT_TRUE(lua.RunScript("Ending.lua"));
        ASSERT_EQ(1u, Reports().size());
        EXPECT_EQ("Lua Error - Script Run\nScript Name:Ending.lua\nError Message:did not finish: the "
                  "program was asked to end\n",
                  Reports()[0].text);
        EXPECT_LT(lua.GetDouble("N"), 1000.0);
        EXPECT_EQ(1, s_terminations);
        plat::TerminationWatch::Forget();
    }
    // The handler is the test's again once the run ends.
    struct sigaction after = {};
    ASSERT_EQ(0, ::sigaction(SIGTERM, nullptr, &after));
    EXPECT_EQ(&CountTermination, after.sa_handler);
    ::sigaction(SIGTERM, &before, nullptr);

    // The default action ends the program, as it would without a script running.
    WriteFile("Killed.lua", "AskToEnd() while true do end\n");
    EXPECT_EXIT(
        {
            LuaUtil::Instance().RunScript("Killed.lua");
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");

    // One backtracking search takes seconds in C and never looks at the request: once the grace
    // is over the program ends all the same, though the handler before the run only counted it.
    lua.RegisterFunction("AskToEndDuringTheNextCall", &AskToEndDuringTheNextCall, {});
    WriteFile("Held.lua", "local s = string.rep('a', 80000) AskToEndDuringTheNextCall() "
                          "string.find(s, 'a*b')\n");
    EXPECT_EXIT(
        {
            plat::TerminationWatch::SetGrace(20000);
            ::sigaction(SIGTERM, &counting, nullptr);
            LuaUtil::Instance().RunScript("Held.lua");
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
    LuaUtil::SetInstructionBudget(previous);
}

// The time the game's functions take is theirs, bounded by their calls: the clock stops while one
// runs, and so does the deadline after which the program would end; a script that a function runs
// from inside the run counts again.
namespace
{
int TakeAWhile(lua_State*)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    return 0;
}
int RunLateInner(lua_State*)
{
    LuaUtil::Instance().RunScript("LateInner.lua");
    return 0;
}
} // namespace

TEST_F(LuaUtilTest, TheTimeTheGamesFunctionsTakeIsNotCounted)
{
    const double previousLimit = LuaUtil::SetTimeLimit(0.2);
    LuaUtil& lua = LuaUtil::Instance();
    lua.RegisterFunction("TakeAWhile", &TakeAWhile, {});
    lua.RegisterFunction("RunLateInner", &RunLateInner, {});
    // 1.6 s in the game's function: past the limit and the second after it, were they counted.
    WriteFile("Patient.lua", "PATIENT = 0 for i = 1, 4 do TakeAWhile() PATIENT = i end\n");
    EXPECT_TRUE(lua.RunScript("Patient.lua"));
    EXPECT_TRUE(Reports().empty()) << Reports()[0].text;
    EXPECT_DOUBLE_EQ(lua.GetDouble("PATIENT"), 4.0);

    WriteFile("LateInner.lua", "INNER_TURNS = 0 local a = string.rep('a', 2^23) "
                               "for i = 1, 2000 do local _ = a < a INNER_TURNS = i end\n");
    WriteFile("LateOuter.lua", "OUTER = 0 RunLateInner() OUTER = 1\n");
    EXPECT_TRUE(lua.RunScript("LateOuter.lua"));
    ASSERT_EQ(2u, Reports().size());
    EXPECT_EQ(Reports()[0].text, "Lua Error - Script Run\nScript Name:LateInner.lua\nError Message:did not "
                                 "finish: ran past 0.2 s\n");
    EXPECT_EQ(Reports()[1].text, "Lua Error - Script Run\nScript Name:LateOuter.lua\nError Message:did not "
                                 "finish: ran past 0.2 s\n");
    EXPECT_LT(lua.GetDouble("INNER_TURNS"), 2000.0);
    EXPECT_DOUBLE_EQ(lua.GetDouble("OUTER"), 0.0);
    LuaUtil::SetTimeLimit(previousLimit);
}

// Where instructions are slow (each comparison of a string of 8 MB with itself takes half a
// millisecond or more, and allocates nothing) the run looks at its clock after a few of them, not
// after a thousand instructions: the script stops within a few turns of the limit, a twentieth of
// a second, where a look every thousand instructions would come at the 200th turn at the earliest.
TEST_F(LuaUtilTest, WhereInstructionsAreSlowTheClockIsLookedAtSooner)
{
    const long long previous = LuaUtil::SetInstructionBudget(1000000000000000LL);
    LuaUtil& lua = LuaUtil::Instance();
    WriteFile("SlowString.lua", "SLOW = string.rep('a', 2^23)\n");
    EXPECT_TRUE(lua.RunScript("SlowString.lua"));
    const double previousLimit = LuaUtil::SetTimeLimit(0.05);
    WriteFile("Slow.lua", "N = 0 local a = SLOW for i = 1, 2000 do local _ = a < a N = i end\n");
    EXPECT_TRUE(lua.RunScript("Slow.lua"));
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(Reports()[0].text,
              "Lua Error - Script Run\nScript Name:Slow.lua\nError Message:did not finish: "
              "ran past 0.05 s\n");
    EXPECT_LT(lua.GetDouble("N"), 150.0);
    lua_pushnil(lua.GetState());
    lua_setglobal(lua.GetState(), "SLOW");
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// Far from its time limit a run looks at its budget after as many instructions each time, however
// long they took and however loaded the machine is, so the budget stops a script at the same
// instruction on every run: a loop of slow comparisons (of a string of 8 MB with itself, half a
// millisecond or more each) stops at the same turn as the same loop over a short string. Were the
// looks to follow the time the instructions take, the slow loop would look every few turns and
// stop hundreds of turns sooner, where the fast one looks every thousand instructions.
TEST_F(LuaUtilTest, TheBudgetStopsAtTheSameInstructionHoweverLongTheInstructionsTake)
{
    LuaUtil& lua = LuaUtil::Instance();
    WriteFile("Strings.lua", "SLOW_STRING = string.rep('a', 2^23) FAST_STRING = 'a'\n");
    ASSERT_TRUE(lua.RunScript("Strings.lua"));
    const long long previous = LuaUtil::SetInstructionBudget(3100);
    const double previousLimit = LuaUtil::SetTimeLimit(60);
    double turns[2] = {};
    for (int fast = 0; fast < 2; ++fast)
    {
        WriteFile("Compare.lua", std::string("N = 0 local a = ") + (fast ? "FAST_STRING" : "SLOW_STRING") +
                                     " for i = 1, 100000 do local _ = a < a N = i end\n");
        Reports().clear();
        EXPECT_TRUE(lua.RunScript("Compare.lua"));
        ASSERT_EQ(1u, Reports().size());
        EXPECT_EQ(Reports()[0].text, "Lua Error - Script Run\nScript Name:Compare.lua\nError Message:did not "
                                     "finish: more than 3100 instructions\n");
        turns[fast] = lua.GetDouble("N");
    }
    EXPECT_GT(turns[0], 0.0);
    EXPECT_EQ(turns[0], turns[1]);
    lua_pushnil(lua.GetState());
    lua_setglobal(lua.GetState(), "SLOW_STRING");
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// One call into C that never looks at the clock (a pattern that backtracks) cannot be stopped
// from inside: a second after the limit, with the call still running, the program ends with one
// line on standard output and in the log ("Log.xml"), naming the script and the call.
TEST_F(LuaUtilTest, ACallStillRunningASecondPastTheLimitEndsTheProgram)
{
    // About five seconds of matching on this machine, far past the limit and the second after it.
    WriteFile("Stuck.lua", "local s = string.rep('a', 30000) STUCK = 1 string.find(s, 'a*b') STUCK = 2\n");
    const std::string line = "LuaUtil::RunScript: Stuck.lua: did not finish: ran past 0.05 s, and "
                             "string.find still ran 1 s later, where no script can be stopped; the game ends";
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EXIT(
        {
            if (!std::freopen("Shown.txt", "w", stdout))
                std::exit(2);
            common::CLogFile log;
            log.TakeLogLines();
            LuaUtil::SetTimeLimit(0.05);
            LuaUtil::Instance().RunScript("Stuck.lua");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Stuck.lua: did not finish: ran past 0.05 s, and string.find still ran");
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 4.0);
    std::ifstream shown("Shown.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(shown), {}), line + "\n");
    std::ifstream logFile(common::g_logFileName);
    const std::string logged(std::istreambuf_iterator<char>(logFile), {});
    EXPECT_NE(logged.find("<Line>" + line + "</Line>"), std::string::npos) << logged;
}
