// The fixture of the Lua wrapper's tests (LuaUtilTest.cpp, and LuaRunBudgetTest.cpp for a run's
// budget and time limit): a fresh folder for each test, the wrapper's reports captured, and the
// script files they write.
#pragma once

#include "common/LuaUtil.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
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
