// A script run's budget and time limit: scripts that never end, the memory and the standard
// functions' work counted against the budget, the clock wherever a run spends its time and each
// look at it, a stop that no thread of the script outlives, a request to end the program, and the
// guard that ends it on a call into C that never looks.
//
// A test that counts or orders events runs its scripts on a clock it drives (DrivenClock), the
// same on every machine at any load; a test on the machine's clock asserts only what holds on a
// machine four times slower or faster, and runs on a clock made four times faster and slower too.
#include "common/LuaUtil.h"

#include "LogCapture.h"
#include "LuaUtilFixture.h"
#include "TestSupport.h"
#include "common/LogFile.h"
#include "platform/termination_watch.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

using luautiltest::CaptureReport;
using luautiltest::DrivenClock;
using luautiltest::LuaUtilTest;
using luautiltest::Reports;
using luautiltest::ScaledClock;
using luautiltest::WriteFile;

namespace
{
// The line a run stopped past its limit leaves in the log.
std::string StoppedLine(const std::string& script, const char* limit)
{
    return "LuaUtil::RunScript: " + script + ": Lua Error - Script Run Script Name:" + script +
           " Error Message:did not finish: ran past " + limit + " s; the script stops there";
}

// Seconds of processor time the calling thread has used.
double ThreadSeconds()
{
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

void SpinFor(double seconds)
{
    const double end = ThreadSeconds() + seconds;
    while (ThreadSeconds() < end)
    {
    }
}

// A call into C that never looks at the run's clock, as a pattern that backtracks would be: the
// scripts get it raw, not through RegisterFunction, so the clock counts while it works, `seconds`
// of its thread's processor time.
int Spin(lua_State* L)
{
    SpinFor(lua_tonumber(L, 1));
    return 0;
}

// Gives the scripts `function` raw, as the global `name`.
void GiveRaw(const char* name, lua_CFunction function)
{
    lua_State* L = LuaUtil::Instance().GetState();
    lua_pushcfunction(L, function);
    lua_setglobal(L, name);
}
} // namespace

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
// could not reach, each with a fixed number of turns that takes seconds (several times the limit
// on a machine four times faster than this one), are stopped at the limit with the limit's line
// (here a fifth of a second, and no budget to speak of). N counts the turns that finished. What a
// line works on (strings of megabytes) is made by an earlier run, so the limit meets the line's
// own work; the collector's settings of the last row are put back afterwards. The clock runs at
// the machine's pace, four times faster and four times slower.
class LuaTimeLimitTest : public LuaUtilTest, public ::testing::WithParamInterface<double>
{
};

TEST_P(LuaTimeLimitTest, EveryRunIsStoppedByItsTimeLimit)
{
    const ScaledClock clock(GetParam());
    const long long previous = LuaUtil::SetInstructionBudget(1000000000000000LL);
    const double previousLimit = LuaUtil::SetTimeLimit(0.2);
    const struct
    {
        const char* prepare;
        const char* script;
        double turns;
    } cases[] = {
        // A tree of short coroutines, each made and resumed in turn.
        {"",
         "local function node(d) N = N + 1 if d > 0 then for i = 1, 8 do "
         "coroutine.resume(coroutine.create(node), d - 1) end end end "
         "coroutine.resume(coroutine.create(node), 7)",
         2396745},
        // One instruction over strings of megabytes that exist already: no allocation.
        {"BIG = string.rep('a', 2^23)", "local a = BIG for i = 1, 20000 do local _ = a < a N = i end", 20000},
        {"BIG = string.rep('h', 2^22) BIG2 = BIG .. BIG",
         "local h = BIG for i = 1, 15000 do local _ = h .. h N = i end", 15000},
        // Strings that differ only in bytes the string hash does not sample: one long chain.
        {"BIG = string.rep('x', 97)",
         "local t = {} for i = 1, 40000 do t[i] = string.char(i % 256, math.floor(i / 256) % 256, 65) .. BIG "
         "N = i end",
         40000},
        {"", "for i = 1, 1000000 do local s = string.format('%99.99f', 1e308) N = i end", 1000000},
        {"", "for i = 1, 100 do load(gcinfo) N = i end", 100},
        // A compile that takes time quadratic in its text.
        {"BIG = 'return ' .. string.rep('x and ', 20000) .. 'x'",
         "for i = 1, 30 do loadstring(BIG) N = i end", 30},
        // A collector that walks every value at each allocation.
        {"",
         "collectgarbage('setpause', 0) collectgarbage('setstepmul', 0) "
         "local t = {} for i = 1, 40000 do t[i] = {} N = i end",
         40000},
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
        EXPECT_EQ(log.Lines(), std::vector<std::string>{StoppedLine("Late.lua", "0.2")});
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

INSTANTIATE_TEST_SUITE_P(ClockRates, LuaTimeLimitTest, ::testing::Values(1.0, 4.0, 0.25),
                         [](const ::testing::TestParamInfo<double>& info)
                         {
                             return info.param == 1.0  ? std::string("AtTheMachinesPace")
                                    : info.param > 1.0 ? std::string("FourTimesFaster")
                                                       : std::string("FourTimesSlower");
                         });

// Each look at the clock stops a run past its limit where it looks, though nothing else would
// look for long: the run's clock goes past the limit just before work that only that look can
// see, and N says how far the work got. Removing any one of the looks lets its row's work run to
// its end.
namespace
{
// The order of a sort whose comparisons each take a microsecond of the run's clock, given raw.
int SlowLess(lua_State* L)
{
    DrivenClock::Add(1e-6);
    lua_pushboolean(L, lua_lessthan(L, 1, 2));
    return 1;
}
int RunInnerPastTheLimit(lua_State*)
{
    LuaUtil::Instance().RunScript("Inner.lua");
    return 0;
}
} // namespace

TEST_F(LuaUtilTest, EachLookStopsARunPastItsLimit)
{
    const long long previous = LuaUtil::SetInstructionBudget(1000000000000000LL);
    const double previousLimit = LuaUtil::SetTimeLimit(0.2);
    LuaUtil& lua = LuaUtil::Instance();
    WriteFile("Prepare.lua", "SORTED = {} for i = 1, 100000 do SORTED[i] = -i end\n");
    ASSERT_TRUE(lua.RunScript("Prepare.lua"));
    lua.RegisterFunction("RunInnerPastTheLimit", &RunInnerPastTheLimit, {});
    GiveRaw("SlowLess", &SlowLess);
    // A script the game's function runs, which goes past the limit as it ends.
    WriteFile("Inner.lua", "Advance(1)\n");
    // A run's first look at the count hook, and each new coroutine's, comes 16 instructions after
    // its start: the lines below take fewer where another look is meant to see the limit first.
    std::string compiled = "N = 0 ";
    for (int i = 0; i < 20000; ++i)
        compiled += "N = N + 1 ";
    const struct
    {
        const char* look;
        std::string script;
        double secondsPerReading;
        std::vector<std::string> lines;
        double most; // of N, or -1: the script did not run
    } cases[] = {
        {"the count hook",
         "N = 0 Advance(1) for i = 1, 100000 do N = i end",
         0,
         {StoppedLine("Late.lua", "0.2")},
         1000},
        // A chain of coroutines, each too short for a count hook: each makes the next one.
        {"an allocation",
         "N = 0 local function node() N = N + 1 if N < 100 then coroutine.wrap(node)() end end "
         "Advance(1) coroutine.wrap(node)()",
         0,
         {StoppedLine("Late.lua", "0.2")},
         3},
        // One call that compares in C, each comparison charged: the limit falls at the 200,000th.
        {"a charge", "N = 0 table.sort(SORTED, SlowLess) N = 1", 0, {StoppedLine("Late.lua", "0.2")}, 0},
        // A compile of 200 KB on a clock that passes the limit at its 200th reading.
        {"a piece of the compile",
         compiled,
         0.001,
         {"LuaUtil::RunScript: Late.lua: Error Running Script: Late.lua Message: did not finish: ran past "
          "0.2 s; the script is not run"},
         -1},
        {"the return from the game's function",
         "N = 0 RunInnerPastTheLimit() N = 1",
         0,
         {StoppedLine("Late.lua", "0.2")},
         0},
    };
    LuaUtil::SetReportHandler(nullptr);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.look);
        const DrivenClock clock(c.secondsPerReading);
        lua_pushnil(lua.GetState());
        lua_setglobal(lua.GetState(), "N");
        WriteFile("Late.lua", c.script + "\n");
        testsupport::LogCapture log;
        ::testing::internal::CaptureStdout();
        lua.RunScript("Late.lua");
        ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(log.Lines(), c.lines);
        if (c.most < 0)
            EXPECT_EQ(lua.GetTypeName("N"), "nil");
        else
            EXPECT_LE(lua.GetDouble("N"), c.most);
    }
    lua_pushnil(lua.GetState());
    lua_setglobal(lua.GetState(), "SORTED");
    LuaUtil::SetReportHandler(&CaptureReport);
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// Once a run is stopped no instruction of it runs again, on any thread: a coroutine that noticed
// the stop ends, and so does the thread that resumed it, and every one above; no pcall, xpcall or
// coroutine.wrap's function catches it, no error handler runs, no other coroutine is made or
// resumed. In each line the first coroutine goes past the limit (Advance) and works on; AFTER
// counts what ran after a catching point, WORK the turns of the coroutines' work.
TEST_F(LuaUtilTest, AStoppedRunStaysStoppedOnEveryThread)
{
    const long long previous = LuaUtil::SetInstructionBudget(1000000000000000LL);
    const double previousLimit = LuaUtil::SetTimeLimit(0.2);
    LuaUtil& lua = LuaUtil::Instance();
    const char* const work = "AFTER, WORK, HANDLED = 0, 0, 0 "
                             "local function work(i) if i == 1 then Advance(1) end "
                             "for j = 1, 100000 do WORK = WORK + 1 end end ";
    const char* const cases[] = {
        // 400 coroutines made first, then resumed one after another.
        "local cos = {} for i = 1, 400 do cos[i] = coroutine.create(function() work(i) end) end "
        "for i = 1, 400 do coroutine.resume(cos[i]) AFTER = i end",
        "for i = 1, 400 do coroutine.resume(coroutine.create(function() work(i) end)) AFTER = i end",
        "for i = 1, 400 do pcall(coroutine.wrap(function() work(i) end)) AFTER = i end",
        "for i = 1, 400 do xpcall(coroutine.wrap(function() work(i) end), function() HANDLED = HANDLED + 1 "
        "end) "
        "AFTER = i end",
        // Caught on a thread that is itself a coroutine.
        "coroutine.wrap(function() for i = 1, 400 do pcall(coroutine.wrap(function() work(i) end)) AFTER = i "
        "end "
        "end)()",
        "local co = coroutine.wrap(function() for i = 1, 400 do "
        "coroutine.resume(coroutine.create(function() work(i) end)) AFTER = i coroutine.yield() end end) "
        "for i = 1, 400 do pcall(co) AFTER = AFTER + 1000 end",
    };
    LuaUtil::SetReportHandler(nullptr);
    for (const char* script : cases)
    {
        SCOPED_TRACE(script);
        const DrivenClock clock;
        WriteFile("Late.lua", std::string(work) + script + "\n");
        testsupport::LogCapture log;
        EXPECT_TRUE(lua.RunScript("Late.lua"));
        EXPECT_EQ(log.Lines(), std::vector<std::string>{StoppedLine("Late.lua", "0.2")});
        EXPECT_DOUBLE_EQ(lua.GetDouble("AFTER"), 0.0);
        EXPECT_DOUBLE_EQ(lua.GetDouble("HANDLED"), 0.0);
        // The first coroutine's work up to its next look at most.
        EXPECT_LE(lua.GetDouble("WORK"), 1000.0);
    }
    LuaUtil::SetReportHandler(&CaptureReport);
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// Away from a stop, pcall, xpcall, coroutine.resume and coroutine.wrap's functions give what Lua
// 5.1's own give: each line runs through RunScript and in an interpreter with the library as it
// comes, and both write down the same values and messages.
namespace
{
// What the lines below leave in RESULT: every value the line returns (or its error), as text.
const char* const kWriteDown =
    "local function text(...) local t = {} for i = 1, select('#', ...) do "
    "local v = select(i, ...) t[i] = type(v) == 'table' and 'table' or tostring(v) "
    "end return table.concat(t, ' | ') end "
    "RESULT = text(pcall(function() %s end))";

std::string WrittenDown(lua_State* L)
{
    lua_getglobal(L, "RESULT");
    const std::string text = lua_isstring(L, -1) ? lua_tostring(L, -1) : "(none)";
    lua_pop(L, 1);
    return text;
}
} // namespace

TEST_F(LuaUtilTest, TheProtectedCallsDoWhatLua51Does)
{
    const char* const lines[] = {
        "return pcall(error, 'x')",
        "return pcall(function(...) return select('#', ...), ... end, 1, nil, 3)",
        "return pcall()",
        "return pcall(error)",
        "return pcall(error, {})",
        "return xpcall(function() error('x') end, function(m) return 'handled ' .. m end)",
        "return xpcall(function() return 1, 2 end, print)",
        "return xpcall(error)",
        "return xpcall(function() error('x') end, function(m) error('again') end)",
        "local co = coroutine.create(function(a, b) local c = coroutine.yield(a + b) return c * 2, 'end' "
        "end) "
        "return coroutine.resume(co, 1, 2), coroutine.resume(co, 10), coroutine.resume(co)",
        "return coroutine.resume(coroutine.create(function() error('boom') end))",
        "return coroutine.resume(coroutine.create(function() error({}) end))",
        "return coroutine.resume(42)",
        "local co co = coroutine.create(function() return coroutine.resume(co) end) return "
        "coroutine.resume(co)",
        "local outer outer = coroutine.create(function() "
        "return coroutine.resume(coroutine.create(function() return coroutine.resume(outer) end)) end) "
        "return coroutine.resume(outer)",
        "return coroutine.resume(coroutine.create(function(...) return ... end), 1, 2, 3)",
        "local f = coroutine.wrap(function(a) local b = coroutine.yield(a * 2) return b + 1 end) return "
        "f(5), f(7)",
        "local f = coroutine.wrap(function() error('w') end) return f()",
        "local f = coroutine.wrap(function() error({}) end) return f()",
        "local f = coroutine.wrap(function() end) f() return f()",
        "return coroutine.wrap(42)",
        "return coroutine.wrap(print)",
        "local f = coroutine.wrap(function() return coroutine.status(coroutine.running()) end) return f()",
        "local co = coroutine.create(function() coroutine.yield() end) coroutine.resume(co) "
        "return coroutine.status(co), coroutine.resume(co), coroutine.status(co), coroutine.resume(co)",
        // As deep as Lua's count of C calls lets them go.
        "local function deep(n) if n == 0 then return 0 end local ok, v = pcall(deep, n - 1) "
        "if not ok then return 'failed at ' .. n .. ': ' .. v end return type(v) == 'string' and v or v + 1 "
        "end "
        "return deep(150), deep(300)",
    };
    LuaUtil& lua = LuaUtil::Instance();
    lua_State* own = luaL_newstate();
    luaL_openlibs(own);
    for (const char* line : lines)
    {
        SCOPED_TRACE(line);
        char script[2048];
        std::snprintf(script, sizeof script, kWriteDown, line);
        WriteFile("Protected.lua", std::string(script) + "\n");
        Reports().clear();
        ASSERT_TRUE(lua.RunScript("Protected.lua"));
        EXPECT_TRUE(Reports().empty()) << Reports()[0].text;
        ASSERT_EQ(luaL_loadbuffer(own, script, std::strlen(script), "@Protected.lua"), 0);
        ASSERT_EQ(lua_pcall(own, 0, 0, 0), 0) << lua_tostring(own, -1);
        EXPECT_EQ(WrittenDown(lua.GetState()), WrittenDown(own));
    }
    lua_close(own);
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
// Asks to end and then works on in C for seconds, never looking at the request.
int AskToEndAndSpin(lua_State*)
{
    std::raise(SIGTERM);
    SpinFor(10);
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

    // One call into C that never looks at the request: once the grace is over the program ends
    // all the same, though the handler before the run only counted it.
    GiveRaw("AskToEndAndSpin", &AskToEndAndSpin);
    WriteFile("Held.lua", "AskToEndAndSpin()\n");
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
// runs (here each takes 0.4 s of the clock the test drives), and counts again for a script that a
// function runs from inside the run.
namespace
{
int TakeAWhile(lua_State*)
{
    DrivenClock::Add(0.4);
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
    const DrivenClock clock;
    const double previousLimit = LuaUtil::SetTimeLimit(0.2);
    LuaUtil& lua = LuaUtil::Instance();
    lua.RegisterFunction("TakeAWhile", &TakeAWhile, {});
    lua.RegisterFunction("RunLateInner", &RunLateInner, {});
    // 1.6 s in the game's function: past the limit and the second after it, were they counted.
    WriteFile("Patient.lua", "PATIENT = 0 for i = 1, 4 do TakeAWhile() PATIENT = i end\n");
    EXPECT_TRUE(lua.RunScript("Patient.lua"));
    EXPECT_TRUE(Reports().empty()) << Reports()[0].text;
    EXPECT_DOUBLE_EQ(lua.GetDouble("PATIENT"), 4.0);

    WriteFile("LateInner.lua", "INNER_TURNS = 0 Advance(1) for i = 1, 100000 do INNER_TURNS = i end\n");
    WriteFile("LateOuter.lua", "RunLateInner()\n");
    EXPECT_TRUE(lua.RunScript("LateOuter.lua"));
    ASSERT_EQ(2u, Reports().size());
    EXPECT_EQ(Reports()[0].text, "Lua Error - Script Run\nScript Name:LateInner.lua\nError Message:did not "
                                 "finish: ran past 0.2 s\n");
    EXPECT_EQ(Reports()[1].text, "Lua Error - Script Run\nScript Name:LateOuter.lua\nError Message:did not "
                                 "finish: ran past 0.2 s\n");
    EXPECT_LE(lua.GetDouble("INNER_TURNS"), 1000.0);
    LuaUtil::SetTimeLimit(previousLimit);
}

// Where instructions are slow (each turn here takes half a millisecond of the run's clock, as a
// comparison of a string of 8 MB with itself may) the run looks at its clock after a few of them,
// not after a thousand instructions: the limit, a twentieth of a second, falls after the 100th
// turn, and the script stops within about 5 ms of it, where a look every thousand instructions
// would come up to 200 turns later.
TEST_F(LuaUtilTest, WhereInstructionsAreSlowTheClockIsLookedAtSooner)
{
    const DrivenClock clock;
    const long long previous = LuaUtil::SetInstructionBudget(1000000000000000LL);
    const double previousLimit = LuaUtil::SetTimeLimit(0.05);
    LuaUtil& lua = LuaUtil::Instance();
    WriteFile("Slow.lua", "N = 0 for i = 1, 2000 do Advance(0.0005) N = i end\n");
    EXPECT_TRUE(lua.RunScript("Slow.lua"));
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(Reports()[0].text,
              "Lua Error - Script Run\nScript Name:Slow.lua\nError Message:did not finish: "
              "ran past 0.05 s\n");
    EXPECT_GE(lua.GetDouble("N"), 100.0);
    EXPECT_LE(lua.GetDouble("N"), 112.0);
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// Far from its time limit a run looks at its budget after as many instructions each time, however
// long they took, so the budget stops a script at the same instruction on every run and at any
// load: a loop whose turns each take half a millisecond of the run's clock stops at the same turn
// as the same loop whose turns take none. Were the looks to follow the time the instructions take,
// the slow loop would look every few turns and stop hundreds of turns sooner, where the fast one
// looks every thousand instructions.
TEST_F(LuaUtilTest, TheBudgetStopsAtTheSameInstructionHoweverLongTheInstructionsTake)
{
    const DrivenClock clock;
    LuaUtil& lua = LuaUtil::Instance();
    const long long previous = LuaUtil::SetInstructionBudget(3100);
    const double previousLimit = LuaUtil::SetTimeLimit(60);
    double turns[2] = {};
    for (int fast = 0; fast < 2; ++fast)
    {
        WriteFile("Compare.lua", std::string("N = 0 local step = ") + (fast ? "0" : "0.0005") +
                                     " for i = 1, 100000 do Advance(step) N = i end\n");
        Reports().clear();
        EXPECT_TRUE(lua.RunScript("Compare.lua"));
        ASSERT_EQ(1u, Reports().size());
        EXPECT_EQ(Reports()[0].text, "Lua Error - Script Run\nScript Name:Compare.lua\nError Message:did not "
                                     "finish: more than 3100 instructions\n");
        turns[fast] = lua.GetDouble("N");
    }
    EXPECT_GT(turns[0], 0.0);
    EXPECT_EQ(turns[0], turns[1]);
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// One call into C that never looks at the clock cannot be stopped from inside: when it has spent
// a second of its thread's processor time past the limit, the program ends with one line on
// standard output and in the log ("Log.xml"), naming the script (and no function that ran before
// the call), after the files the script writes are written out.
TEST_F(LuaUtilTest, ACallStillRunningASecondPastTheLimitEndsTheProgram)
{
    GiveRaw("Spin", &Spin);
    // Two seconds of the thread's processor time, past the limit and the second after it. The limit
    // leaves the few calls before the spin time to run on a processor shared with eight others.
    // The functions the run charges for their work before it (string.rep, an iteration of
    // string.gmatch) are no longer running when it spins: the line names none of them.
    WriteFile("Stuck.lua", "local notes = io.open('Notes.txt', 'w') notes:write('" + std::string(3000, 'n') +
                               "') local r = string.rep('r', 8) for w in string.gmatch('a b', '%a') do end "
                               "STUCK = 1 Spin(2) STUCK = 2\n");
    const std::string line =
        "LuaUtil::RunScript: Stuck.lua: did not finish: ran past 0.5 s, and a call into C "
        "still ran 1 s later, where no script can be stopped; the game ends";
    EXPECT_EXIT(
        {
            if (!std::freopen("Shown.txt", "w", stdout))
                std::exit(2);
            common::CLogFile log;
            log.TakeLogLines();
            LuaUtil::SetTimeLimit(0.5);
            LuaUtil::Instance().RunScript("Stuck.lua");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1),
        "Stuck.lua: did not finish: ran past 0.5 s, and a call into C still ran");
    std::ifstream shown("Shown.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(shown), {}), line + "\n");
    std::ifstream logFile(common::g_logFileName);
    const std::string logged(std::istreambuf_iterator<char>(logFile), {});
    EXPECT_NE(logged.find("<Line>" + line + "</Line>"), std::string::npos) << logged;
    std::error_code error;
    EXPECT_EQ(std::filesystem::file_size("Notes.txt", error), 3000u);
}

// The guard counts only the time the script's thread runs: a process stopped (SIGSTOP, a debugger)
// for longer than the limit and the second after it, or starved of a processor, goes on with its
// script, which stops at its next look with the limit's line; and the time the game's functions
// take is not the script's (here four calls of 0.4 s of processor time each, past the limit of
// 0.5 s and the second after it; the limit leaves the script's own few steps time to run on a
// processor shared with eight others).
namespace
{
// Stops the process for two seconds: a process of its own continues it.
int StopTheProcess(lua_State*)
{
    if (::fork() == 0)
    {
        ::usleep(2000000);
        ::kill(::getppid(), SIGCONT);
        ::_exit(0);
    }
    ::raise(SIGSTOP);
    return 0;
}
int WorkInTheGame(lua_State*)
{
    SpinFor(0.4);
    return 0;
}
} // namespace

TEST_F(LuaUtilTest, TheGuardCountsOnlyTheScriptsOwnTime)
{
    GiveRaw("StopTheProcess", &StopTheProcess);
    LuaUtil::Instance().RegisterFunction("WorkInTheGame", &WorkInTheGame, {});
    const struct
    {
        const char* script;
        const char* line;
    } cases[] = {
        {"N = 0 StopTheProcess() for i = 1, 1000000 do N = i end", "ran past 0.5 s"},
        {"N = 0 for i = 1, 4 do WorkInTheGame() N = i end", nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        WriteFile("Held.lua", std::string(c.script) + "\n");
        EXPECT_EXIT(
            {
                LuaUtil::SetTimeLimit(0.5);
                Reports().clear();
                LuaUtil& lua = LuaUtil::Instance();
                lua.RunScript("Held.lua");
                const bool stopped = Reports().size() == 1 &&
                                     Reports()[0].text.find(c.line ? c.line : "") != std::string::npos;
                std::exit(c.line ? (stopped && lua.GetDouble("N") < 1000000 ? 0 : 3)
                                 : (Reports().empty() && lua.GetDouble("N") == 4 ? 0 : 3));
            },
            ::testing::ExitedWithCode(0), "");
    }
}
