#include "common/LuaUtil.h"

#include "LogCapture.h"
#include "TestSupport.h"
#include "common/LogFile.h"
#include "platform/files.h"
#include "platform/termination_watch.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
struct LuaReport
{
    std::string title;
    std::string text;
};

std::vector<LuaReport>& Reports()
{
    static std::vector<LuaReport> reports;
    return reports;
}

void CaptureReport(const std::string& title, const std::string& text)
{
    Reports().push_back({title, text});
}

void WriteFile(const std::string& path, const std::string& content)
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

int AddOne(lua_State* L)
{
    (void)L;
    return 0;
}
int AddTwo(lua_State* L)
{
    (void)L;
    return 0;
}

std::string s_lastConsoleArg;
double s_lastConsoleNumber = 0.0;
int ConsoleStub(lua_State* L)
{
    s_lastConsoleArg = LuaUtil::ArgString(L, 1);
    s_lastConsoleNumber = LuaUtil::ArgNumber(L, 2);
    return 0;
}
} // namespace

TEST_F(LuaUtilTest, ScriptGlobalsOfEachTypeAreReadBack)
{
    WriteFile("Config.lua", "XML_PATH = \"data/xml/\"\n"
                            "NODE_BREAK_FORCE = 3.5\n"
                            "COUNT_TEXT = \"12\"\n"
                            "FLAG = true\n"
                            "LIST = { 1, 2 }\n"
                            "WORD = \"abc\"\n");
    LuaUtil& lua = LuaUtil::Instance();
    const int top = lua.GetStackTop();
    ASSERT_TRUE(lua.RunScript("Config.lua"));
    EXPECT_TRUE(Reports().empty());

    EXPECT_EQ("data/xml/", lua.GetString("XML_PATH"));
    EXPECT_DOUBLE_EQ(3.5, lua.GetDouble("NODE_BREAK_FORCE"));
    EXPECT_DOUBLE_EQ(12.0, lua.GetDouble("COUNT_TEXT"));      // numeric text converts
    EXPECT_EQ("3.5", lua.GetString("NODE_BREAK_FORCE"));      // Lua's own text for the number
    EXPECT_DOUBLE_EQ(3.5, lua.GetDouble("NODE_BREAK_FORCE")); // reading it as text left it a number
    EXPECT_TRUE(Reports().empty());

    const std::string notDouble = "Called Double Config on a lua variable that ISN'T a double!";
    const std::string notString = "Called String Config on a lua variable that ISN'T a string!";
    struct Case
    {
        const char* name;
        bool asDouble;
    };
    const Case wrong[] = {{"FLAG", true},
                          {"LIST", true},
                          {"WORD", true},
                          {"UNDEFINED_GLOBAL", true},
                          {"FLAG", false},
                          {"LIST", false},
                          {"UNDEFINED_GLOBAL", false}};
    for (const Case& c : wrong)
    {
        SCOPED_TRACE(c.name);
        Reports().clear();
        if (c.asDouble)
            EXPECT_EQ(0.0, lua.GetDouble(c.name));
        else
            EXPECT_EQ("", lua.GetString(c.name));
        ASSERT_EQ(1u, Reports().size());
        EXPECT_EQ(c.asDouble ? notDouble : notString, Reports()[0].text);
    }
    EXPECT_EQ(top, lua.GetStackTop());
}

TEST_F(LuaUtilTest, AStrictGlobalTableCannotEndTheProgram)
{
    // A "strict mode" script: reading an undeclared global raises an error.
    WriteFile("Strict.lua",
              "STRICT_DECLARED = 2\n"
              "setmetatable(_G, { __index = function(t, k) error(\"undeclared \" .. k) end })\n");
    WriteFile("Lenient.lua", "setmetatable(_G, nil)\n");
    LuaUtil& lua = LuaUtil::Instance();
    const int top = lua.GetStackTop();
    ASSERT_TRUE(lua.RunScript("Strict.lua"));
    EXPECT_DOUBLE_EQ(2.0, lua.GetDouble("STRICT_DECLARED"));
    EXPECT_EQ(0.0, lua.GetDouble("STRICT_UNDECLARED"));
    EXPECT_EQ("", lua.GetString("STRICT_UNDECLARED"));
    EXPECT_EQ(2u, Reports().size());
    EXPECT_EQ(top, lua.GetStackTop());
    ASSERT_TRUE(lua.RunScript("Lenient.lua"));
}

TEST_F(LuaUtilTest, RerunningAScriptReplacesItsGlobals)
{
    WriteFile("Again.lua", "AGAIN_VALUE = 1\n");
    ASSERT_TRUE(LuaUtil::Instance().RunScript("Again.lua"));
    WriteFile("Again.lua", "AGAIN_VALUE = 2\n");
    ASSERT_TRUE(LuaUtil::Instance().RunScript("Again.lua"));
    EXPECT_DOUBLE_EQ(2.0, LuaUtil::Instance().GetDouble("AGAIN_VALUE"));
}

TEST_F(LuaUtilTest, OnlyTheFiveLibrariesAreOpen)
{
    WriteFile("Libs.lua", "HAS_IO = io ~= nil and io.open ~= nil\n"
                          "HAS_STRING = string.upper('a')\n"
                          "HAS_MATH = math.floor(2.5)\n"
                          "HAS_TABLE = table.concat({'x','y'})\n"
                          "HAS_OS = os ~= nil\n"
                          "HAS_DEBUG = debug ~= nil\n");
    LuaUtil& lua = LuaUtil::Instance();
    ASSERT_TRUE(lua.RunScript("Libs.lua"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ("A", lua.GetString("HAS_STRING"));
    EXPECT_DOUBLE_EQ(2.0, lua.GetDouble("HAS_MATH"));
    EXPECT_EQ("xy", lua.GetString("HAS_TABLE"));
    WriteFile("Flags.lua",
              "N_IO = HAS_IO and 1 or 0\nN_OS = HAS_OS and 1 or 0\nN_DEBUG = HAS_DEBUG and 1 or 0\n");
    ASSERT_TRUE(lua.RunScript("Flags.lua"));
    EXPECT_DOUBLE_EQ(1.0, lua.GetDouble("N_IO"));
    EXPECT_DOUBLE_EQ(0.0, lua.GetDouble("N_OS"));
    EXPECT_DOUBLE_EQ(0.0, lua.GetDouble("N_DEBUG"));
}

TEST_F(LuaUtilTest, FindScriptCandidateOrder)
{
    LuaUtil& lua = LuaUtil::Instance();
    // Nothing exists: the name itself.
    EXPECT_EQ("Startup.lua", lua.FindScript("Startup.lua"));

    // Each step adds a better candidate; the best existing one wins.
    WriteFile("Startup.lua", "");
    EXPECT_EQ("Startup.lua", lua.FindScript("Startup.lua")); // 4th: stem + ".LUA", found ignoring case
    WriteFile("Startup.lua.LUB", "");
    EXPECT_EQ("Startup.lua.LUB", lua.FindScript("Startup.lua"));
    WriteFile("scripts/startup.lua.lua", "");
    EXPECT_EQ("scripts/startup.lua.lua", lua.FindScript("Startup.lua"));
    WriteFile("scripts/Startup.lua.LUB", "");
    EXPECT_EQ("scripts/Startup.lua.LUB", lua.FindScript("Startup.lua"));

    // A name with a folder: its stem beside it, with either separator.
    WriteFile("sub/Init.LUA", "");
    EXPECT_EQ("sub/Init.LUA", lua.FindScript("sub\\Init"));
    WriteFile("other/Tool.LUA", "");
    EXPECT_EQ("other/Tool.LUA", lua.FindScript("other/Tool.txt"));
}

TEST_F(LuaUtilTest, ScriptFoundIgnoringCaseRuns)
{
    WriteFile("scripts/initgame.lua.lua", "CASE_FOUND = 'yes'\n");
    ASSERT_TRUE(LuaUtil::Instance().RunScript("InitGame.lua"));
    EXPECT_EQ("yes", LuaUtil::Instance().GetString("CASE_FOUND"));
}

TEST_F(LuaUtilTest, MissingScriptFailsWithFileNotFound)
{
    bool result = true;
    const std::string out = RunCapturingStdout("Nowhere.lua", &result);
    EXPECT_FALSE(result);
    EXPECT_EQ("\nFile not found", out);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("Run script failed", Reports()[0].title);
    EXPECT_EQ(0u, Reports()[0].text.find("Error Running Script: Nowhere.lua\n Message: "));
}

// A script name that leads to a FIFO or a device is refused at once, by the game's loader and
// by the ones scripts call; the alarm ends the program should one of them wait or read for ever.
TEST_F(LuaUtilTest, ScriptsThatAreNoRegularFilesAreRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo("Pipe.lua", 0600), 0);
    std::filesystem::create_symlink("/dev/zero", "Zero.lua");
    ::alarm(20);
    for (const char* name : {"Pipe.lua", "Zero.lua"})
    {
        SCOPED_TRACE(name);
        Reports().clear();
        bool result = true;
        const std::string out = RunCapturingStdout(name, &result);
        EXPECT_FALSE(result);
        EXPECT_EQ("\nFile not found", out);
        ASSERT_EQ(1u, Reports().size());
        EXPECT_NE(Reports()[0].text.find(std::string(name) + ": it is a "), std::string::npos)
            << Reports()[0].text;
    }
    WriteFile("Loaders.lua", "local f, e = loadfile('Pipe.lua')\n"
                             "local ok, d = pcall(dofile, 'Zero.lua')\n"
                             "LOADERS_REFUSED = (f == nil and not ok) and e .. '|' .. d\n");
    ASSERT_TRUE(LuaUtil::Instance().RunScript("Loaders.lua"));
    ::alarm(0);
    EXPECT_EQ("Pipe.lua: it is a FIFO, not a regular file|Zero.lua: it is a device, not a regular file",
              LuaUtil::Instance().GetString("LOADERS_REFUSED"));
}

TEST_F(LuaUtilTest, SyntaxErrorFailsTheLoad)
{
    WriteFile("Broken.lua", "x = = 1\n");
    bool result = true;
    const std::string out = RunCapturingStdout("Broken.lua", &result);
    EXPECT_FALSE(result);
    EXPECT_EQ("\nA syntax error was found while compiling the script\n", out);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("Run script failed", Reports()[0].title);
    EXPECT_EQ(0u, Reports()[0].text.find("Error Running Script: Broken.lua\n Message: "));
    EXPECT_NE(std::string::npos, Reports()[0].text.find("Broken.lua:1:"));
}

TEST_F(LuaUtilTest, RuntimeErrorIsReportedAndStillCountsAsRun)
{
    WriteFile("Raise.lua", "BEFORE_ERROR = 7\nerror('boom')\nAFTER_ERROR = 8\n");
    bool result = false;
    const std::string out = RunCapturingStdout("Raise.lua", &result);
    EXPECT_TRUE(result);
    EXPECT_EQ("", out);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("Call Script Failed", Reports()[0].title);
    EXPECT_EQ("Lua Error - Script Run\nScript Name:Raise.lua\nError Message:Raise.lua:2: boom\n",
              Reports()[0].text);
    EXPECT_DOUBLE_EQ(7.0, LuaUtil::Instance().GetDouble("BEFORE_ERROR"));
    Reports().clear();
    EXPECT_EQ(0.0, LuaUtil::Instance().GetDouble("AFTER_ERROR"));
}

TEST_F(LuaUtilTest, AHundredFailuresLeaveTheStackAsItWas)
{
    WriteFile("Bad.lua", "x = = 1\n");
    WriteFile("Raise.lua", "error('again')\n");
    WriteFile("Returns.lua", "return 1, 2, 3\n");
    LuaUtil& lua = LuaUtil::Instance();
    const int top = lua.GetStackTop();
    ::testing::internal::CaptureStdout();
    for (int i = 0; i < 100; ++i)
    {
        lua.RunScript("Missing.lua");
        lua.RunScript("Bad.lua");
        lua.RunScript("Raise.lua");
        lua.RunScript("Returns.lua");
        lua.GetDouble("NoSuchGlobal");
        lua.GetString("NoSuchGlobal");
    }
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(top, lua.GetStackTop());
    EXPECT_EQ(500u, Reports().size()); // every failure reported, the returning script silent
}

TEST_F(LuaUtilTest, RegistrationResults)
{
    LuaUtil& lua = LuaUtil::Instance();
    const int top = lua.GetStackTop();
    EXPECT_EQ(LuaUtil::Registered, lua.RegisterFunction("RegOne", &AddOne));
    EXPECT_EQ(LuaUtil::AlreadyRegistered, lua.RegisterFunction("RegOne", &AddOne));
    EXPECT_EQ(LuaUtil::NameTaken, lua.RegisterFunction("RegOne", &AddTwo));
    EXPECT_EQ(LuaUtil::FunctionRegistered, lua.RegisterFunction("RegOther", &AddOne));
    EXPECT_EQ(top, lua.GetStackTop());

    // Only the first registration changed a global.
    WriteFile("Types.lua", "T_ONE = type(RegOne)\nT_OTHER = type(RegOther)\n");
    ASSERT_TRUE(lua.RunScript("Types.lua"));
    EXPECT_EQ("function", lua.GetString("T_ONE"));
    EXPECT_EQ("nil", lua.GetString("T_OTHER"));
}

TEST_F(LuaUtilTest, RegisteredFunctionReceivesItsArguments)
{
    LuaUtil& lua = LuaUtil::Instance();
    EXPECT_EQ(LuaUtil::Registered, lua.RegisterFunction("ConsoleStub", &ConsoleStub));
    WriteFile("Call.lua", "ConsoleStub('play', '2.5')\n");
    ASSERT_TRUE(lua.RunScript("Call.lua"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ("play", s_lastConsoleArg);
    EXPECT_DOUBLE_EQ(2.5, s_lastConsoleNumber);

    WriteFile("Call2.lua", "ConsoleStub({})\n");
    ASSERT_TRUE(lua.RunScript("Call2.lua"));
    EXPECT_EQ("", s_lastConsoleArg);
    EXPECT_EQ(0.0, s_lastConsoleNumber);
}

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
    LuaUtil::Instance().RegisterFunction("RunInner", &RunInner);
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

TEST_F(LuaUtilTest, PrecompiledChunksAreRefused)
{
    LuaUtil& lua = LuaUtil::Instance();
    const int top = lua.GetStackTop();
    WriteFile("Compiled.lua", std::string("\x1bLua\x51") + std::string(20, '\0'));
    WriteFile("Hashed.lua", std::string("#!/usr/bin/lua\n\x1bLuaQ"));
    for (const char* name : {"Compiled.lua", "Hashed.lua"})
    {
        SCOPED_TRACE(name);
        Reports().clear();
        bool result = true;
        const std::string out = RunCapturingStdout(name, &result);
        EXPECT_FALSE(result);
        EXPECT_EQ("\nSome error occured!\n", out);
        ASSERT_EQ(1u, Reports().size());
        EXPECT_EQ("Run script failed", Reports()[0].title);
        EXPECT_EQ(std::string("Error Running Script: ") + name +
                      "\n Message: precompiled chunks are not loaded",
                  Reports()[0].text);
        EXPECT_EQ(top, lua.GetStackTop());
    }

    // Scripts cannot reach the bytecode loader either.
    WriteFile("Dumps.lua",
              "local f = function() return 1 end\n"
              "local a, ea = loadstring(string.dump(f))\n"
              "local i = 0\n"
              "local b, eb = load(function() i = i + 1 if i == 1 then return string.dump(f) end end)\n"
              "local c, ec = loadfile('Compiled.lua')\n"
              "local ok, ed = pcall(dofile, 'Compiled.lua')\n"
              "local s = loadstring('return 40 + 2')\n"
              "DUMP_REFUSED = (a == nil and b == nil and c == nil and not ok) and ea .. '|' .. eb .. "
              "'|' .. ec .. '|' .. ed\n"
              "DUMP_SOURCE = s()\n"
              "DUMP_NEWPROXY = newproxy == nil and 1 or 0\n");
    Reports().clear();
    ASSERT_TRUE(lua.RunScript("Dumps.lua"));
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].text);
    EXPECT_EQ(
        "precompiled chunks are not loaded|precompiled chunks are not loaded|precompiled chunks are not "
        "loaded|Compiled.lua: precompiled chunks are not loaded",
        lua.GetString("DUMP_REFUSED"));
    EXPECT_DOUBLE_EQ(42.0, lua.GetDouble("DUMP_SOURCE"));
    EXPECT_DOUBLE_EQ(1.0, lua.GetDouble("DUMP_NEWPROXY"));
}

// A script is a few KB of settings: one past a script's size (a table appended to it) is refused
// before it is read, by the game's loader and by every loader a script can call.
TEST_F(LuaUtilTest, ScriptsPastTheSizeOfAScriptAreRefusedOnEveryRoad)
{
    const std::size_t limit = plat::kMaxScriptBytes;
    std::string big = "BIG_RAN = 1\nBIG = {";
    while (big.size() <= limit)
        big += "1,";
    big += "}\n";
    WriteFile("Big.lua", big);
    std::string fits = "FITS_RAN = 1\n--";
    fits.resize(limit, 'x');
    WriteFile("Fits.lua", fits);
    const std::string tooBig =
        "Big.lua: " + std::to_string(big.size()) + " bytes, more than the 1 MB a script may hold";

    LuaUtil& lua = LuaUtil::Instance();
    bool result = true;
    const std::string out = RunCapturingStdout("Big.lua", &result);
    EXPECT_FALSE(result);
    // Standard output names the refusal too, not a missing file.
    EXPECT_EQ("\nThe script was not read: " + tooBig + "\n", out);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("Error Running Script: Big.lua\n Message: " + tooBig, Reports()[0].text);
    EXPECT_EQ("nil", lua.GetTypeName("BIG_RAN"));

    Reports().clear();
    EXPECT_TRUE(lua.RunScript("Fits.lua"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_DOUBLE_EQ(1.0, lua.GetDouble("FITS_RAN"));

    // A reader that never ends is stopped once its pieces pass the size: 16 pieces of 64 KB fit.
    WriteFile("Roads.lua",
              "local f, ef = loadfile('Big.lua')\n"
              "local ok, ed = pcall(dofile, 'Big.lua')\n"
              "local s, es = loadstring('--' .. string.rep(' ', " +
                  std::to_string(limit - 1) +
                  "))\n"
                  "local n = 0\n"
                  "local l, el = load(function() n = n + 1 return string.rep(' ', 65536) end)\n"
                  "ROADS = (f == nil and not ok and s == nil and l == nil) and ef .. '|' .. ed .. "
                  "'|' .. es .. '|' .. el\n"
                  "ROAD_PIECES = n\n");
    Reports().clear();
    ASSERT_TRUE(lua.RunScript("Roads.lua"));
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].text);
    const std::string chunk = "the chunk is more than the 1048576 bytes a script may hold";
    EXPECT_EQ(tooBig + "|" + tooBig + "|" + chunk + "|" + chunk, lua.GetString("ROADS"));
    EXPECT_DOUBLE_EQ(17.0, lua.GetDouble("ROAD_PIECES"));
}

// Compiling a script takes memory too (a table of tables about ten times its text): the limit
// holds while a script is compiled, the refusal names it, and what a failed compile built is
// freed for the next script.
TEST_F(LuaUtilTest, CompilingAScriptIsHeldToTheMemoryLimit)
{
    const std::uint64_t savedLimit = plat::SetDataFileLimit(plat::DataKind::Script, 16u << 20);
    std::string huge = "HUGE_RAN = 1\nHUGE = {";
    while (huge.size() < (6u << 20))
        huge += "{1},";
    huge += "}\n";
    WriteFile("Huge.lua", huge);
    WriteFile("After.lua", "local t = {} for i = 1, 200000 do t[i] = i end AFTER = #t\n");

    LuaUtil& lua = LuaUtil::Instance();
    bool result = true;
    const std::string out = RunCapturingStdout("Huge.lua", &result);
    EXPECT_FALSE(result);
    EXPECT_EQ("\nThe required memory could not be allocated\n", out);
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ("Error Running Script: Huge.lua\n Message: not enough memory: the scripts' values may take at "
              "most 32 MB",
              Reports()[0].text);
    EXPECT_EQ("nil", lua.GetTypeName("HUGE_RAN"));

    // And so are the strings of a compile that failed on Lua's own limit of constants.
    std::string constants = "CONSTANTS = {";
    for (int i = 0; i < 300000; ++i)
        constants += "'s" + std::to_string(i) + "',";
    WriteFile("Constants.lua", constants + "}\n");
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(lua.RunScript("Constants.lua"));
    ::testing::internal::GetCapturedStdout();
    ASSERT_EQ(2u, Reports().size());
    EXPECT_NE(std::string::npos, Reports()[1].text.find("constant table overflow")) << Reports()[1].text;

    Reports().clear();
    EXPECT_TRUE(lua.RunScript("After.lua"));
    EXPECT_TRUE(Reports().empty()) << (Reports().empty() ? "" : Reports()[0].text);
    EXPECT_DOUBLE_EQ(200000.0, lua.GetDouble("AFTER"));
    plat::SetDataFileLimit(plat::DataKind::Script, savedLimit);
}

TEST_F(LuaUtilTest, MemoryIsLimitedAndTheInterpreterCanBeReset)
{
    WriteFile(
        "Greedy.lua",
        "RESET_MARK = 1\nlocal t = {} for i = 1, 8 do t[i] = string.rep('x', 64 * 1024 * 1024 + i) end\n");
    Reports().clear();
    EXPECT_TRUE(LuaUtil::Instance().RunScript("Greedy.lua"));
    ASSERT_EQ(1u, Reports().size());
    EXPECT_NE(std::string::npos, Reports()[0].text.find("not enough memory"));
    EXPECT_DOUBLE_EQ(1.0, LuaUtil::Instance().GetDouble("RESET_MARK"));

    LuaUtil::ResetInstance();
    Reports().clear();
    EXPECT_DOUBLE_EQ(0.0, LuaUtil::Instance().GetDouble("RESET_MARK"));
    EXPECT_EQ(1u, Reports().size());
}

// The garbage earlier runs left is collected before the next run under the memory limit, in a
// protected call: a finaliser that grows (none that a script could plant, so it is planted here)
// is stopped at the limit and the run goes on.
TEST_F(LuaUtilTest, TheCollectionBeforeARunIsHeldToTheMemoryLimit)
{
    LuaUtil& lua = LuaUtil::Instance();
    lua_State* L = lua.GetState();
    const int top = lua.GetStackTop();
    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_getfield(L, -1, "__gc");
    ASSERT_EQ(luaL_loadstring(L, "GC_RAN = true GC_GROWN = string.rep('x', 64 * 1024 * 1024)"), 0);
    lua_setfield(L, -3, "__gc");
    WriteFile("Drop.lua", "DROPPED = io.open('Drop.lua')\n");
    ASSERT_TRUE(lua.RunScript("Drop.lua"));
    lua_pushnil(L);
    lua_setglobal(L, "DROPPED");

    WriteFile("Next.lua", "NEXT_RAN = 1\n");
    ASSERT_TRUE(lua.RunScript("Next.lua"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ("boolean", lua.GetTypeName("GC_RAN"));
    EXPECT_EQ("nil", lua.GetTypeName("GC_GROWN"));
    EXPECT_DOUBLE_EQ(1.0, lua.GetDouble("NEXT_RAN"));
    lua_setfield(L, -2, "__gc"); // io's own again
    lua_pop(L, 1);
    EXPECT_EQ(top, lua.GetStackTop());
}

// Each registered function may be called kMaxCallsPerRun times in one run, for the work it does
// is no instruction of the budget; later calls do nothing, one line says so, and the next run
// has the calls anew.
namespace
{
std::size_t s_counted = 0;
int Counted(lua_State*)
{
    ++s_counted;
    return 0;
}
} // namespace

TEST_F(LuaUtilTest, ARunMayCallEachRegisteredFunctionABoundedNumberOfTimes)
{
    LuaUtil& lua = LuaUtil::Instance();
    ASSERT_EQ(LuaUtil::Registered, lua.RegisterFunction("CountedCall", &Counted));
    WriteFile("Calls.lua", "for i = 1, 200000 do CountedCall(i) end\nCALLS_DONE = 1\n");
    for (int run = 1; run <= 2; ++run)
    {
        s_counted = 0;
        testsupport::LogCapture log;
        ASSERT_TRUE(lua.RunScript("Calls.lua"));
        EXPECT_TRUE(Reports().empty());
        EXPECT_EQ(LuaUtil::kMaxCallsPerRun, s_counted);
        EXPECT_DOUBLE_EQ(1.0, lua.GetDouble("CALLS_DONE"));
        EXPECT_EQ(log.Lines(),
                  std::vector<std::string>{"LuaUtil: Calls.lua: CountedCall: a script run may call "
                                           "it at most 1000 times; its later calls in this run do "
                                           "nothing"});
    }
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

// Where the charges are no longer needed, the standard functions do what Lua 5.1 does:
// table.insert at any position, a step multiplier the collector keeps. unpack's range is counted
// without overflow: one whose length is no positive int the stack can take is Lua's own "too many
// results to unpack", which Lua 5.1 means to give but, counting in an int, pushes past the stack.
TEST_F(LuaUtilTest, TheStandardFunctionsDoWhatLua51Does)
{
    WriteFile(
        "Standard.lua",
        "local t = {1, 2} table.insert(t, 4, 'x')\n"
        "local u = {1, 2} table.insert(u, -1, 'y')\n"
        "local v = {1, 2} table.insert(v, 1, 0) table.insert(v, 'z')\n"
        "INSERTED = string.format('%s %s %s %s|%s %s %s %s %s|%s', tostring(t[1]), tostring(t[2]), "
        "tostring(t[3]), tostring(t[4]), tostring(u[-1]), tostring(u[0]), tostring(u[1]), "
        "tostring(u[2]), tostring(u[3]), table.concat(v, ' '))\n"
        "collectgarbage('setstepmul', 1000)\n"
        "STEPMUL = collectgarbage('setstepmul', 1e9)\n"
        "STEPMUL_LARGE = collectgarbage('setstepmul', 200)\n"
        "local results = {}\n"
        "for _, range in ipairs({{-2^31, 0}, {-2^31 + 1, 0}, {-2, 2^31 - 1}, {1, 2^31 - 1}, {1, 9000}}) do\n"
        "  local ok, message = pcall(unpack, {}, range[1], range[2])\n"
        "  results[#results + 1] = tostring(ok) .. ' ' .. tostring(message)\n"
        "end\n"
        "results[#results + 1] = select('#', unpack({}, -2^31, -2^31 + 2))\n"
        "results[#results + 1] = select('#', unpack({}, 2^31 - 1, -2^31))\n"
        "results[#results + 1] = table.concat({unpack({7, 8, 9}, 2)}, ' ')\n"
        "UNPACKED = table.concat(results, '|')\n"
        "unpack({}, -2^31, 0)\n"
        "AFTER_UNPACK = 1\n");
    LuaUtil& lua = LuaUtil::Instance();
    lua_pushnil(lua.GetState());
    lua_setglobal(lua.GetState(), "AFTER_UNPACK");
    EXPECT_TRUE(lua.RunScript("Standard.lua"));
    EXPECT_EQ(lua.GetString("INSERTED"), "1 2 nil x|y nil nil 1 2|0 1 2 z");
    EXPECT_DOUBLE_EQ(lua.GetDouble("STEPMUL"), 1000.0);
    EXPECT_DOUBLE_EQ(lua.GetDouble("STEPMUL_LARGE"), 1e9);
    const std::string tooMany = "false too many results to unpack";
    EXPECT_EQ(lua.GetString("UNPACKED"),
              tooMany + "|" + tooMany + "|" + tooMany + "|" + tooMany + "|" + tooMany + "|3|0|8 9");
    // Called by the script itself, the error names the script's line, as Lua's own does.
    ASSERT_EQ(1u, Reports().size());
    EXPECT_EQ(Reports()[0].text, "Lua Error - Script Run\nScript Name:Standard.lua\nError "
                                 "Message:Standard.lua:17: too many results to unpack\n");
    EXPECT_EQ(lua.GetTypeName("AFTER_UNPACK"), "nil");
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
    lua.RegisterFunction("AskToEnd", &AskToEnd);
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
    lua.RegisterFunction("AskToEndDuringTheNextCall", &AskToEndDuringTheNextCall);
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
    lua.RegisterFunction("TakeAWhile", &TakeAWhile);
    lua.RegisterFunction("RunLateInner", &RunLateInner);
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
