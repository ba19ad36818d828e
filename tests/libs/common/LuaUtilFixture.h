// The fixture of the Lua wrapper's tests (LuaUtilTest.cpp, and LuaRunBudgetTest.cpp for a run's
// budget and time limit): a fresh folder for each test, the wrapper's reports captured, the
// script files they write, and the runs' clock as a test drives or scales it.
#pragma once

#include "common/LuaRunBudget.h"
#include "common/LuaRunClock.h"
#include "common/LuaUtil.h"

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace luautiltest
{
struct LuaReport
{
    std::string title;
    std::string text;
};

inline std::vector<LuaReport>& Reports()
{
    static std::vector<LuaReport> reports;
    return reports;
}

inline void CaptureReport(const std::string& title, const std::string& text)
{
    Reports().push_back({title, text});
}

inline void WriteFile(const std::string& path, const std::string& content)
{
    std::filesystem::path p(path);
    if (p.has_parent_path())
        std::filesystem::create_directories(p.parent_path());
    std::ofstream(path) << content;
}

// While it lives, the runs' clock is the test's: it stands still but for the seconds a script adds
// with Advance(seconds), a C function the scripts get raw (not through RegisterFunction, whose
// functions the clock does not count), or the test with Add, and a step at each reading, for work
// no script can pause to advance it (a compile). A count or an order of events on it is the same
// on every machine, at any load.
class DrivenClock
{
public:
    explicit DrivenClock(double secondsPerReading = 0)
    {
        s_now = 0;
        const long long step = Nanoseconds(secondsPerReading);
        m_previous = LuaRunBudget::SetClockSource(
            [step]
            {
                const long long now = s_now;
                s_now += step;
                return now;
            });
        lua_State* L = LuaUtil::Instance().GetState();
        lua_pushcfunction(L, &Advance);
        lua_setglobal(L, "Advance");
    }
    ~DrivenClock()
    {
        LuaRunBudget::SetClockSource(std::move(m_previous));
        lua_State* L = LuaUtil::Instance().GetState();
        lua_pushnil(L);
        lua_setglobal(L, "Advance");
    }
    DrivenClock(const DrivenClock&) = delete;
    DrivenClock& operator=(const DrivenClock&) = delete;

    static void Add(double seconds) { s_now += Nanoseconds(seconds); }

private:
    static long long Nanoseconds(double seconds) { return std::llround(seconds * 1e9); }
    static int Advance(lua_State* L)
    {
        Add(lua_tonumber(L, 1));
        return 0;
    }

    static inline long long s_now = 0;
    LuaRunClock::Source m_previous;
};

// While it lives, the runs' clock goes `rate` times as fast as the machine's steady clock: 4 is
// the game's limit on a machine four times slower, 0.25 on one four times faster.
class ScaledClock
{
public:
    explicit ScaledClock(double rate)
        : m_previous(LuaRunBudget::SetClockSource(
              [rate] { return std::llround(static_cast<double>(LuaRunClock::SteadyNanoseconds()) * rate); }))
    {
    }
    ~ScaledClock() { LuaRunBudget::SetClockSource(std::move(m_previous)); }
    ScaledClock(const ScaledClock&) = delete;
    ScaledClock& operator=(const ScaledClock&) = delete;

private:
    LuaRunClock::Source m_previous;
};

// Every test runs in a fresh folder with reports captured. The interpreter is the process's
// one instance, so globals set by earlier tests remain; each test uses its own names.
class LuaUtilTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Reports().clear();
        m_previous = LuaUtil::SetReportHandler(&CaptureReport);
    }
    void TearDown() override { LuaUtil::SetReportHandler(m_previous); }

    // Runs a script and returns what it wrote to standard output.
    static std::string RunCapturingStdout(const char* name, bool* result)
    {
        ::testing::internal::CaptureStdout();
        *result = LuaUtil::Instance().RunScript(name);
        return ::testing::internal::GetCapturedStdout();
    }

    testsupport::TempWorkDir m_dir;
    LuaUtil::ReportHandler m_previous = nullptr;
};
} // namespace luautiltest
