// The Lua wrapper: globals read back, scripts found, loaded and refused, registered functions, the
// memory limit. A run's budget and time limit are tested in LuaRunBudgetTest.cpp.
#include "common/LuaUtil.h"

#include "LogCapture.h"
#include "LuaUtilFixture.h"
#include "TestSupport.h"
#include "common/LuaPatterns.h"
#include "platform/files.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's look at the heap, now: nonzero when it found blocks that nothing points to any
// more, which it reports; the program runs on.
extern "C" int __lsan_do_recoverable_leak_check();
#endif

using luautiltest::LuaUtilTest;
using luautiltest::Reports;
using luautiltest::WriteFile;

namespace
{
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
    EXPECT_EQ(LuaUtil::Registered, lua.RegisterFunction("RegOne", &AddOne, {}));
    EXPECT_EQ(LuaUtil::AlreadyRegistered, lua.RegisterFunction("RegOne", &AddOne, {}));
    EXPECT_EQ(LuaUtil::NameTaken, lua.RegisterFunction("RegOne", &AddTwo, {}));
    EXPECT_EQ(LuaUtil::FunctionRegistered, lua.RegisterFunction("RegOther", &AddOne, {}));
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
    EXPECT_EQ(LuaUtil::Registered, lua.RegisterFunction("ConsoleStub", &ConsoleStub, {{16, "a word"}}));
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

// An exception of the game's own out of a registered function (here the C++ library's) is the
// script's error naming the function and what it said: a pcall in the script gets that message,
// and without one the run stops with it.
namespace
{
int ThrowOutOfRange(lua_State*)
{
    throw std::out_of_range("no such face");
}
} // namespace

TEST_F(LuaUtilTest, AnExceptionOfAGameFunctionIsTheScriptsErrorNamingIt)
{
    LuaUtil& lua = LuaUtil::Instance();
    ASSERT_EQ(LuaUtil::Registered, lua.RegisterFunction("Thrower", &ThrowOutOfRange, {}));
    WriteFile("Caught.lua", "local ok, message = pcall(Thrower) CAUGHT = tostring(ok) .. ' ' .. message\n");
    ASSERT_TRUE(lua.RunScript("Caught.lua"));
    EXPECT_TRUE(Reports().empty());
    EXPECT_EQ(lua.GetString("CAUGHT"), "false Thrower failed: no such face");

    WriteFile("Uncaught.lua", "Thrower()\nUNCAUGHT_AFTER = 1\n");
    ASSERT_TRUE(lua.RunScript("Uncaught.lua"));
    ASSERT_EQ(Reports().size(), 1u);
    EXPECT_EQ(
        Reports()[0].text,
        "Lua Error - Script Run\nScript Name:Uncaught.lua\nError Message:Thrower failed: no such face\n");
    EXPECT_EQ(lua.GetTypeName("UNCAUGHT_AFTER"), "nil");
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
    ASSERT_EQ(LuaUtil::Registered, lua.RegisterFunction("CountedCall", &Counted, {}));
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

// What each argument of a registered function may hold is stated with it: a call with a string
// past its argument's bound (past the list, the last bound; with no bounds, any text) does
// nothing, before the function sees the text; numbers and tables are not held. One line a function
// and run names the script, the function, the argument's size and its bound.
namespace
{
std::size_t s_boundedCalls = 0;
int BoundedCall(lua_State*)
{
    ++s_boundedCalls;
    return 0;
}
int TextlessCall(lua_State*)
{
    ++s_boundedCalls;
    return 0;
}
} // namespace

TEST_F(LuaUtilTest, ARegisteredFunctionIsNotCalledWithAnArgumentPastItsBound)
{
    LuaUtil& lua = LuaUtil::Instance();
    ASSERT_EQ(LuaUtil::Registered,
              lua.RegisterFunction("Bounded", &BoundedCall, {{4, "a short name"}, {2, "a shorter one"}}));
    ASSERT_EQ(LuaUtil::Registered, lua.RegisterFunction("Textless", &TextlessCall, {}));
    const std::string tail = "; its calls with such an argument do nothing in this run";
    const struct
    {
        const char* call;
        std::string line; // "" when the function runs
    } cases[] = {
        {"Bounded('abcd')", ""},
        {"Bounded('abcd', 'ab', 'ab')", ""},
        {"Bounded(123456789012, {}, 1e300)", ""},
        {"Bounded('abcde')", "argument 1 holds 5 bytes, more than the 4 of a short name"},
        {"Bounded('a', 'abc')", "argument 2 holds 3 bytes, more than the 2 of a shorter one"},
        {"Bounded('a', 'ab', 'abc')", "argument 3 holds 3 bytes, more than the 2 of a shorter one"},
        {"Bounded(string.rep('x', 2^23))", "argument 1 holds 8388608 bytes, more than the 4 of a short name"},
        {"Textless(1, '')", ""},
        {"Textless(1, 'x')", "argument 2 holds 1 byte, more than the 0 of a function that takes no text"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        // Said once in a run, whatever the calls; again in the next run.
        WriteFile("Bounds.lua", std::string(c.call) + "\n" + c.call + "\nBOUNDS_DONE = 1\n");
        for (int run = 1; run <= 2; ++run)
        {
            s_boundedCalls = 0;
            testsupport::LogCapture log;
            ASSERT_TRUE(lua.RunScript("Bounds.lua"));
            EXPECT_TRUE(Reports().empty());
            EXPECT_DOUBLE_EQ(1.0, lua.GetDouble("BOUNDS_DONE"));
            const std::string function = std::string(c.call).substr(0, std::string(c.call).find('('));
            EXPECT_EQ(s_boundedCalls, c.line.empty() ? 2u : 0u);
            EXPECT_EQ(log.Lines(), c.line.empty()
                                       ? std::vector<std::string>{}
                                       : std::vector<std::string>{"LuaUtil: Bounds.lua: " + function + ": " +
                                                                  c.line + tail});
        }
    }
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

// A pattern that backtracks ("a*b" over a run of "a", each place of the subject trying every
// length of the run) takes time quadratic in its subject: over 100,000 bytes, a minute of matching
// in this build. Each pattern function looks at the run's limits as it works, so the clock stops
// it at the run's time limit, with the limit's line, long before the program would be ended for a
// call still running a second past it; and the budget stops it as its steps are charged, where a
// charge made before the call alone would have let it run to its end.
TEST_F(LuaUtilTest, APatternThatBacktracksStopsAtTheRunsLimits)
{
    const char* const calls[] = {
        "string.find(s, 'a*b')",
        "string.find(s, '%w-b', 1)",
        "string.match(s, '(a*)(a*)b')",
        "for x in string.gmatch(s, 'a+b') do end",
        "for x in string.gfind(s, 'a*b') do end",
        "string.gsub(s, 'a*b', '')",
        "string.gsub(s, '%baz', {})",
    };
    LuaUtil& lua = LuaUtil::Instance();
    const long long previous = LuaUtil::SetInstructionBudget(1000000000000000LL);
    const double previousLimit = LuaUtil::SetTimeLimit(0.05);
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        WriteFile("Backtracks.lua",
                  std::string("local s = string.rep('a', 100000) BEFORE = 1 ") + call + " AFTER = 1\n");
        lua_pushnil(lua.GetState());
        lua_setglobal(lua.GetState(), "AFTER");
        std::string failure;
        EXPECT_TRUE(lua.RunScript("Backtracks.lua", &failure));
        EXPECT_EQ(failure, "Backtracks.lua stopped: did not finish: ran past 0.05 s");
        EXPECT_DOUBLE_EQ(lua.GetDouble("BEFORE"), 1.0);
        EXPECT_EQ(lua.GetTypeName("AFTER"), "nil");
    }
    LuaUtil::SetTimeLimit(60);
    LuaUtil::SetInstructionBudget(1000000);
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        WriteFile("Backtracks.lua", std::string("local s = string.rep('a', 30000) ") + call + "\n");
        std::string failure;
        EXPECT_TRUE(lua.RunScript("Backtracks.lua", &failure));
        EXPECT_EQ(failure, "Backtracks.lua stopped: did not finish: more than 1000000 instructions");
    }
    LuaUtil::SetTimeLimit(previousLimit);
    LuaUtil::SetInstructionBudget(previous);
}

// Each item of a pattern that may backtrack nests the rest of the match one level deeper; Lua 5.1's
// own matcher recurses so until the machine's stack overflows (about 100,000 items) and the
// program ends. The pattern functions go LuaPatterns::kMostDepth items deep and no further: past
// that the call fails with "pattern too complex", which a pcall catches, and the script goes on.
TEST_F(LuaUtilTest, APatternTooDeepFailsWithoutEndingTheProgram)
{
    WriteFile(
        "Deep.lua",
        "local function deep(n) return pcall(string.find, string.rep('a', n), string.rep('a?', n)) end\n"
        "local ok, first, last = deep(" +
            std::to_string(LuaPatterns::kMostDepth - 1) +
            ")\n"
            "SHALLOW = tostring(ok) .. ' ' .. tostring(first) .. ' ' .. tostring(last)\n"
            "local okDeep, message = deep(50000)\n"
            "DEEP = tostring(okDeep) .. ' ' .. tostring(message)\n");
    LuaUtil& lua = LuaUtil::Instance();
    EXPECT_TRUE(lua.RunScript("Deep.lua"));
    EXPECT_TRUE(Reports().empty()) << Reports()[0].text;
    EXPECT_EQ(lua.GetString("SHALLOW"), "true 1 " + std::to_string(LuaPatterns::kMostDepth - 1));
    EXPECT_EQ(lua.GetString("DEEP"), "false pattern too complex");
}

// A Lua error leaves the C code that raised it with every C++ object in it destroyed: at the memory
// limit, where each call below ends in Lua's memory error while it holds strings of its own (the
// text of a 1 MB file read to be refused, the reason of an io refusal), the heap keeps none of them
// afterwards. The script fills the memory down to a few bytes, with the collector stopped so no
// garbage makes room again (the budget would stop the filling first), and counts the calls that
// ended in the memory error.
TEST_F(LuaUtilTest, AnErrorAtTheMemoryLimitLeavesNoObjectUndestroyed)
{
    const long long previous = LuaUtil::SetInstructionBudget(1000000000000LL);
    WriteFile("Compiled.lua", std::string("\x1bLua\x51") + std::string(plat::kMaxScriptBytes - 5, 'x'));
    const struct
    {
        const char* road;
        const char* call;
    } rows[] = {
        {"loadfile", "loadfile, 'Compiled.lua'"},
        {"dofile", "dofile, 'Compiled.lua'"},
        {"an io refusal", "io.popen, 'ls'"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.road);
        LuaUtil::ResetInstance();
        WriteFile("Full.lua",
                  std::string("REFUSED = 0\n"
                              "collectgarbage('stop')\n"
                              "local keep, n = {}, 0\n"
                              "for i = 1, 4096 do keep[i] = false end\n"
                              "local function fill(size) local s = string.rep('x', size) .. n "
                              "n = n + 1 keep[n] = s end\n"
                              "local size = 2^20\n"
                              "while size >= 1 do\n"
                              "  for i = 1, 100 do if not pcall(fill, size) then break end end\n"
                              "  size = size / 2\n"
                              "end\n"
                              "for i = 1, 20 do\n"
                              "  local ok, message = pcall(") +
                      row.call +
                      ")\n"
                      "  if not ok and message == 'not enough memory' then REFUSED = REFUSED + 1 end\n"
                      "end\n");
        LuaUtil& lua = LuaUtil::Instance();
        EXPECT_TRUE(lua.RunScript("Full.lua"));
        EXPECT_TRUE(Reports().empty()) << Reports()[0].text;
        EXPECT_DOUBLE_EQ(lua.GetDouble("REFUSED"), 20.0);
        LuaUtil::ResetInstance();
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    }
    LuaUtil::SetInstructionBudget(previous);
}
