// The io library as scripts have it: each road that names a file goes by the program's rules for
// files, a refusal is nil and the reason (the script runs on), and what a script may write in a
// run is bounded; a plain write and read in the run folder work as in Lua.
#include "common/LuaIoLibrary.h"
#include "common/LuaUtil.h"

#include "LogCapture.h"
#include "TestSupport.h"
#include "platform/files.h"

#include <gtest/gtest.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
// LeakSanitizer's look at the heap, now: nonzero when it found blocks that nothing points to any
// more, which it reports; the program runs on.
extern "C" int __lsan_do_recoverable_leak_check();
#endif

namespace
{
namespace fs = std::filesystem;

std::vector<std::string>& Reports()
{
    static std::vector<std::string> reports;
    return reports;
}

void CaptureReport(const std::string&, const std::string& text)
{
    Reports().push_back(text);
}

void WriteFile(const std::string& path, const std::string& content)
{
    std::ofstream(path, std::ios::binary) << content;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The run folder is "run" in a fresh folder, so "../" names lie outside it and are still cleaned
// up; a fresh interpreter each test.
class LuaIoLibraryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fs::create_directory("run");
        fs::current_path("run");
        LuaUtil::ResetInstance();
        Reports().clear();
        m_previous = LuaUtil::SetReportHandler(&CaptureReport);
    }
    void TearDown() override
    {
        LuaUtil::SetReportHandler(m_previous);
        LuaUtil::ResetInstance();
    }

    // Runs `script` as "<name>" and gives back its global RESULT; the script must run to its end.
    static std::string Run(const std::string& script, const std::string& name = "Case.lua")
    {
        WriteFile(name, script);
        LuaUtil& lua = LuaUtil::Instance();
        EXPECT_TRUE(lua.RunScript(name.c_str()));
        EXPECT_EQ(Reports(), std::vector<std::string>());
        Reports().clear();
        return lua.GetString("RESULT");
    }

    testsupport::TempWorkDir m_dir;
    LuaUtil::ReportHandler m_previous = nullptr;
};
} // namespace

// Each road that names a file, on each kind of name the rules refuse: nil and the reason, nothing
// written or run, and the script goes on. The alarm ends the program should a FIFO be waited on.
TEST_F(LuaIoLibraryTest, EveryRoadThatNamesAFileKeepsToTheRules)
{
    WriteFile("../Outside.txt", "outside");
    fs::create_symlink("../Outside.txt", "Link.txt");
    WriteFile("Kept.txt", "kept");
    fs::create_hard_link("Kept.txt", "Hard.txt");
    ASSERT_EQ(::mkfifo("Pipe.txt", 0600), 0);
    fs::create_directory("data");
    plat::ProtectDataFolder("data/");
    const std::string outside = fs::absolute("../Out.txt").lexically_normal().string();

    const struct
    {
        std::string call;
        std::string refusal;
    } cases[] = {
        {"io.open('Link.txt', 'w')", "Link.txt: it is a symbolic link, not a regular file"},
        {"io.open('Link.txt', 'a+')", "Link.txt: it is a symbolic link, not a regular file"},
        {"io.output('Link.txt')", "Link.txt: it is a symbolic link, not a regular file"},
        {"io.open('Hard.txt', 'a')", "Hard.txt: it has another name (a hard link), not a file of its own"},
        {"io.open('Hard.txt', 'r+b')", "Hard.txt: it has another name (a hard link), not a file of its own"},
        {"io.open('Pipe.txt', 'w')", "Pipe.txt: it is a FIFO, not a regular file"},
        {"io.open('Pipe.txt', 'a')", "Pipe.txt: it is a FIFO, not a regular file"},
        {"io.open('Pipe.txt')", "Pipe.txt: it is a FIFO, not a regular file"},
        {"io.lines('Pipe.txt')", "Pipe.txt: it is a FIFO, not a regular file"},
        {"io.input('Pipe.txt')", "Pipe.txt: it is a FIFO, not a regular file"},
        {"io.open('/dev/zero', 'rb')", "/dev/zero: it is a device, not a regular file"},
        {"io.open('../Outside.txt', 'w')", "../Outside.txt: the name leaves the run folder"},
        {"io.output('" + outside + "')", outside + ": the name leaves the run folder"},
        {"io.open('data/Notes.txt', 'a')", "data/Notes.txt: the folder holds the game's data"},
        {"io.open('Settings.xml', 'w')", "Settings.xml: a script's file must be a .txt or .log file"},
        {"io.open('Notes.txt\\0.xml', 'w')", "Notes.txt: the name holds a NUL byte"},
        {"io.open('Notes.txt', 'rw')", "Notes.txt: \"rw\" is no mode that only reads (\"r\" or \"rb\")"},
        {"io.open('Notes.txt', 'x')", "Notes.txt: \"x\" is no mode that writes (\"w\", \"a\" or \"r+\")"},
        {"io.popen('echo ran > Ran.txt')", "io.popen: scripts run no commands"},
        {"io.tmpfile()", "io.tmpfile: a script's files are named files in the run folder"},
    };
    ::alarm(20);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.call);
        testsupport::LogCapture log;
        EXPECT_EQ(Run("local f, why = " + c.call + "\nRESULT = tostring(f) .. '|' .. tostring(why)\n"),
                  "nil|" + c.refusal);
        // The line names the road, once.
        const std::string road = c.call.substr(0, c.call.find('(')) + ": ";
        const std::string named = c.refusal.compare(0, road.size(), road) == 0 ? c.refusal : road + c.refusal;
        EXPECT_EQ(log.Lines(), std::vector<std::string>{"LuaUtil: Case.lua: " + named +
                                                        "; the script is given nil and this reason"});
    }
    ::alarm(0);
    EXPECT_EQ(ReadFile("../Outside.txt"), "outside");
    EXPECT_EQ(ReadFile("Kept.txt"), "kept");
    for (const char* made : {"../Out.txt", "data/Notes.txt", "Settings.xml", "Notes.txt", "Ran.txt"})
        EXPECT_FALSE(fs::exists(made)) << made;

    // "w" on a name with a second name starts a file of its own there: the other keeps its bytes.
    EXPECT_EQ(Run("local f = io.open('Hard.txt', 'w') f:write('new') f:close() RESULT = 'ok'"), "ok");
    EXPECT_EQ(ReadFile("Hard.txt"), "new");
    EXPECT_EQ(ReadFile("Kept.txt"), "kept");
}

// Standard input is closed: a script that reads it stops with Lua's own error, never waiting.
TEST_F(LuaIoLibraryTest, StandardInputIsClosed)
{
    ::alarm(20);
    EXPECT_EQ(
        Run("local a, e1 = pcall(io.read)\n"
            "local b, e2 = pcall(function() return io.stdin:read('*l') end)\n"
            "RESULT = tostring(a) .. '|' .. e1 .. '|' .. tostring(b) .. '|' .. e2 .. '|' .. "
            "io.type(io.stdin)\n"),
        "false|standard input file is closed|false|Case.lua:2: attempt to use a closed file|closed file");
    ::alarm(0);
}

// What Lua's io library does with files of the run folder it still does.
TEST_F(LuaIoLibraryTest, APlainWriteAndReadInTheRunFolderWork)
{
    fs::create_directory("notes");
    EXPECT_EQ(Run("local f = assert(io.open('notes/Notes.txt', 'w'))\n"
                  "assert(f:write('one ', 1, '\\n'))\n"
                  "f:close()\n"
                  "f = assert(io.open('notes/Notes.txt', 'a'))\n"
                  "f:write('two\\n')\n"
                  "f:close()\n"
                  "f = assert(io.open('notes/Notes.txt', 'r+'))\n"
                  "f:write('ONE')\n"
                  "f:close()\n"
                  "local lines = {}\n"
                  "for line in io.lines('notes/Notes.txt') do lines[#lines + 1] = line end\n"
                  "assert(io.output('Out.log'))\n"
                  "io.write('out ', 2)\n"
                  "io.close()\n"
                  "io.output(io.stdout)\n"
                  "assert(io.input('notes/Notes.txt'))\n"
                  "local all = io.read('*a')\n"
                  "io.close(io.input())\n"
                  "local g = assert(io.open('Out.log', 'rb'))\n"
                  "RESULT = table.concat(lines, ',') .. '|' .. all .. '|' .. g:read('*a')\n"
                  "g:close()\n"),
              "ONE 1,two|ONE 1\ntwo\n|out 2");
    EXPECT_EQ(ReadFile("notes/Notes.txt"), "ONE 1\ntwo\n");
}

// A run may open kMaxFilesWritten files to write and write kMaxBytesWritten bytes, and no write
// takes a file past kMaxBytesWritten; the next run starts afresh. Past the few refusals the log
// shows, one line counts the rest.
TEST_F(LuaIoLibraryTest, WhatARunMayWriteIsBounded)
{
    testsupport::LogCapture log;
    EXPECT_EQ(Run("local opened, last = 0\n"
                  "for i = 1, 70 do\n"
                  "  local f, why = io.open('F' .. i .. '.txt', 'w')\n"
                  "  if f then opened = opened + 1 f:close() else last = last or why end\n"
                  "end\n"
                  "RESULT = opened .. '|' .. last\n",
                  "Files.lua"),
              "64|F65.txt: a script run may open at most 64 files to write");
    EXPECT_FALSE(fs::exists("F65.txt"));
    EXPECT_EQ(log.Lines().size(), LuaIoLibrary::kLoggedRefusals + 1);
    EXPECT_EQ(log.Lines().back(), "LuaUtil: Files.lua: 3 more refusals of its io library are not shown");

    const std::string megabytes = std::to_string(LuaIoLibrary::kMaxBytesWritten >> 20);
    EXPECT_EQ(Run("local f = io.open('Big.txt', 'w')\n"
                  "local s = string.rep('x', " +
                  std::to_string(LuaIoLibrary::kMaxBytesWritten / 2) +
                  ")\n"
                  "local a = f:write(s)\n"
                  "local b = f:write(s)\n"
                  "local c, why = f:write('x')\n"
                  "local d, why2 = io.write('x')\n"
                  "f:close()\n"
                  "RESULT = tostring(a and b and c) .. '|' .. why .. '|' .. why2\n"),
              "nil|a script run may write at most " + megabytes + " MB|a script run may write at most " +
                  megabytes + " MB");
    EXPECT_EQ(fs::file_size("Big.txt"), LuaIoLibrary::kMaxBytesWritten);

    EXPECT_EQ(Run("local f = io.open('Sparse.txt', 'w')\n"
                  "f:seek('set', " +
                  std::to_string(LuaIoLibrary::kMaxBytesWritten) +
                  ")\n"
                  "local a, why = f:write('y')\n"
                  "f:close()\n"
                  "local g = io.open('Big.txt', 'a')\n"
                  "local b, why2 = g:write('z')\n"
                  "g:close()\n"
                  "RESULT = tostring(a) .. '|' .. why .. '|' .. tostring(b) .. '|' .. why2\n"),
              "nil|a script's file may hold at most " + megabytes +
                  " MB|nil|a script's file may hold at most " + megabytes + " MB");
    EXPECT_EQ(fs::file_size("Sparse.txt"), 0u);
    EXPECT_EQ(fs::file_size("Big.txt"), LuaIoLibrary::kMaxBytesWritten);
}

// A file that is missing is no refusal: nil and the reason, as before, and nothing logged.
TEST_F(LuaIoLibraryTest, AMissingFileIsAnOrdinaryFailure)
{
    testsupport::LogCapture log;
    EXPECT_EQ(Run("local f, why = io.open('Missing.txt')\n"
                  "local g, why2 = io.lines('Missing.txt')\n"
                  "RESULT = tostring(f) .. '|' .. why .. '|' .. tostring(g) .. '|' .. why2\n"),
              "nil|Missing.txt: cannot open the file|nil|Missing.txt: cannot open the file");
    EXPECT_EQ(log.Lines(), std::vector<std::string>());
}

// A run may try kMaxFilesRead opens to read (a failed try counts, for it costs the file system as
// much) and read kMaxBytesRead bytes, on every road that reads; the next run starts afresh.
TEST_F(LuaIoLibraryTest, WhatARunMayReadIsBounded)
{
    WriteFile("Notes.txt", "one\ntwo\n");
    testsupport::LogCapture log;
    EXPECT_EQ(
        Run("local opened, last = 0\n"
            "for i = 1, 70 do\n"
            "  local f, why = io.open(i % 2 == 0 and 'Notes.txt' or 'Missing' .. i .. '.txt')\n"
            "  if f then opened = opened + 1 f:close() elseif i > 64 then last = last or why end\n"
            "end\n"
            "local g, why = io.lines('Notes.txt')\n"
            "local h, why2 = io.input('Notes.txt')\n"
            "RESULT = opened .. '|' .. last .. '|' .. tostring(g) .. '|' .. why .. '|' .. why2\n",
            "Files.lua"),
        "32|Missing65.txt: a script run may open at most 64 files to read|nil|Notes.txt: a script "
        "run may open at most 64 files to read|Notes.txt: a script run may open at most 64 files to read");
    EXPECT_EQ(log.Lines().back(), "LuaUtil: Files.lua: 5 more refusals of its io library are not shown");

    // A megabyte file read over and over: each road that reads stops once the run has read its
    // allowance, a line iterator with Lua's error.
    const std::size_t megabyte = std::size_t{1} << 20;
    WriteFile("Big.txt", std::string(megabyte - 1, 'x') + "\n");
    const std::string reads = std::to_string(LuaIoLibrary::kMaxBytesRead / megabyte);
    const std::string limit = "a script run may read at most " + reads + " MB";
    EXPECT_EQ(
        Run("local f = io.open('Big.txt')\n"
            "local n = 0\n"
            "while f:read('*a') do n = n + 1 f:seek('set') end\n"
            "local a, why = f:read('*l')\n"
            "io.input(f)\n"
            "local b, why2 = io.read('*l')\n"
            "local ok, why3 = pcall(function() for line in f:lines() do end end)\n"
            "local ok2, why4 = pcall(function() for line in io.lines() do end end)\n"
            "RESULT = n .. '|' .. tostring(a) .. '|' .. why .. '|' .. tostring(b) .. '|' .. why2 .. '|' ..\n"
            "  tostring(ok) .. '|' .. why3 .. '|' .. tostring(ok2) .. '|' .. why4\n"),
        reads + "|nil|" + limit + "|nil|" + limit + "|false|Case.lua:7: " + limit +
            "|false|Case.lua:8: " + limit);

    // The next run reads afresh, by every road.
    EXPECT_EQ(Run("local f = io.open('Notes.txt')\n"
                  "local lines = {}\n"
                  "for line in f:lines() do lines[#lines + 1] = line end\n"
                  "f:seek('set')\n"
                  "io.input(f)\n"
                  "for line in io.lines() do lines[#lines + 1] = line end\n"
                  "f:seek('set')\n"
                  "lines[#lines + 1] = io.read('*l')\n"
                  "for line in io.lines('Notes.txt') do lines[#lines + 1] = line end\n"
                  "RESULT = table.concat(lines, ',')\n"),
              "one,two,one,two,one,one,two");
}

// No script reaches the handles' metatable, so none can plant a finaliser (the collector runs
// finalisers with the instruction budget off: an endless one would hang the start) or take the
// counted methods away; the methods still work on every handle.
TEST_F(LuaIoLibraryTest, NoScriptReachesTheHandlesMetatable)
{
    EXPECT_EQ(Run("local planted = function() FINALISED = true end\n"
                  "local tries = {\n"
                  "  function() getmetatable(io.stdout).__gc = planted end,\n"
                  "  function() io.stdout.__index.__gc = planted end,\n"
                  "  function() getmetatable(io.stdout).__index.write = print end,\n"
                  "  function() setmetatable(io.stdout, {__gc = planted}) end,\n"
                  "}\n"
                  "local reached = 0\n"
                  "for _, try in ipairs(tries) do if pcall(try) then reached = reached + 1 end end\n"
                  "local f = io.open('Dropped.txt', 'w')\n"
                  "f = nil\n"
                  "RESULT = reached .. '|' .. tostring(getmetatable(io.stdout)) .. '|' .. "
                  "tostring(io.stdout.__gc) .. '|' .. io.type(io.stdout)\n"),
              "0|false|nil|file");
    // The dropped handle is collected before the next run, by io's own finaliser.
    EXPECT_EQ(Run("RESULT = tostring(FINALISED)\n"), "nil");
    lua_State* L = LuaUtil::Instance().GetState();
    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_getfield(L, -1, "__gc");
    EXPECT_TRUE(lua_iscfunction(L, -1));
    lua_pop(L, 2);
}

// Each call of the library counts kCallInstructions against the run's budget, for most make a
// system call that no instruction of the script shows: a loop of calls on any road stops as a
// loop of instructions does, after about budget / kCallInstructions calls.
TEST_F(LuaIoLibraryTest, EveryCallCountsAgainstTheBudget)
{
    const long long budget = 2000000;
    const long long previous = LuaUtil::SetInstructionBudget(budget);
    const char* const calls[] = {"f:write('')", "f:seek('set', 0)", "f:flush()",  "f:setvbuf('no')",
                                 "g:read(0)",   "io.write('')",     "io.type(f)", "f:lines()"};
    for (const char* call : calls)
    {
        SCOPED_TRACE(call);
        WriteFile("Loop.lua", std::string("local f = io.open('W.txt', 'w')\n"
                                          "local g = io.open('Loop.lua')\n"
                                          "for i = 1, 1000000000 do ") +
                                  call + " CALLS = i end\n");
        LuaUtil& lua = LuaUtil::Instance();
        EXPECT_TRUE(lua.RunScript("Loop.lua"));
        ASSERT_EQ(Reports().size(), 1u);
        EXPECT_NE(Reports()[0].find("did not finish"), std::string::npos) << Reports()[0];
        Reports().clear();
        const double made = lua.GetDouble("CALLS");
        EXPECT_GT(made, 0.5 * budget / LuaIoLibrary::kCallInstructions);
        EXPECT_LE(made, 1.0 * budget / LuaIoLibrary::kCallInstructions);
    }
    LuaUtil::SetInstructionBudget(previous);
}

// The read cap is exact on every road that reads, and a read that would pass it gives nil and the
// reason and takes nothing: not its first bytes (a script could not tell them from a whole
// value), nor any of the allowance or of the file, so a smaller read after it still gets what
// remains, from where the refused one started. What a read takes counts, a line's end and the
// blanks before a number too; a value that ends the file at the cap is whole. Each case reads
// from a file of its own after the run has read all but two bytes of its allowance.
TEST_F(LuaIoLibraryTest, AReadThatWouldPassTheCapTakesNothing)
{
    testsupport::LogCapture log;
    const std::size_t half = static_cast<std::size_t>(LuaIoLibrary::kMaxBytesRead / 2) - 1;
    WriteFile("Fill.txt", std::string(half, 'x'));
    const struct
    {
        const char* content;
        std::vector<const char*> reads; // each gives s, why
        const char* shown;              // "refused": nil and the cap's reason
    } cases[] = {
        {"12345", {"f:read('*n')", "f:read(2)", "f:read(1)"}, "refused|12|refused"},
        {"12345", {"io.read('*n')", "io.read(2)"}, "refused|12"},
        {"  7", {"f:read('*n')", "f:read(2)"}, "refused|  "},
        {"abc\n", {"f:read('*l')", "f:read(2)"}, "refused|ab"},
        {"ab\n", {"f:read()", "f:read(2)"}, "refused|ab"},
        {"ab\n", {"io.read('*l')", "io.read(2)"}, "refused|ab"},
        {"abc\n", {"Each(f:lines())", "f:read(2)"}, "refused|ab"},
        {"abc\n", {"Each(io.lines())", "io.read(2)"}, "refused|ab"},
        {"abc", {"f:read('*a')", "f:read(2)"}, "refused|ab"},
        {"abc", {"f:read(3)", "f:read(2)"}, "refused|ab"},
        {"abc", {"f:read(1, '*l')", "f:read(1)"}, "a,refused|b"},
        // Whole at the cap: the file ends there, and its end is no refusal.
        {"ab", {"f:read('*l')", "f:read('*l')"}, "ab|nil"},
        {"ab", {"Each(f:lines())", "Each(f:lines())"}, "ab|nil"},
        {"ab", {"f:read('*a')", "f:read('*a')"}, "ab|"},
        {"ab", {"f:read(1000)", "f:read(1)"}, "ab|nil"},
        {"12", {"f:read('*n')", "f:read('*n')"}, "12|nil"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.content) + " " + c.reads[0]);
        WriteFile("Small.txt", c.content);
        std::string script =
            "local fill = io.open('Fill.txt')\n"
            "assert(#fill:read('*a') == " +
            std::to_string(half) +
            ")\n"
            "fill:seek('set')\n"
            "assert(#fill:read(" +
            std::to_string(half) + ") == " + std::to_string(half) +
            ")\n"
            "local f = io.open('Small.txt') io.input(f)\n"
            "local function Each(next) local ok, s = pcall(next) if ok then return s end "
            "return nil, s end\n"
            "local function Show(...)\n"
            "  local shown = {}\n"
            "  for i = 1, select('#', ...) do\n"
            "    local v = select(i, ...)\n"
            "    if type(v) == 'string' and v:find('a script run may read at most 16 MB', 1, true) "
            "then shown[#shown] = 'refused'\n"
            "    else shown[#shown + 1] = tostring(v) end\n"
            "  end\n"
            "  return table.concat(shown, ',')\n"
            "end\n"
            "local shown = {}\n";
        for (const char* read : c.reads)
            script += std::string("shown[#shown + 1] = Show(") + read + ")\n";
        script += "RESULT = table.concat(shown, '|')\n";
        EXPECT_EQ(Run(script), c.shown);
    }
}

// Once a run must stop (its budget spent, its time over) every allocation it asks for is refused,
// and a refusal is a Lua error out of the C code that asked, which must destroy the C++ objects
// it leaves. The io library makes a refusal's reason in C++ strings before it gives the script nil
// and the reason, and opens a file after it made the handle: a stop met at either leaves nothing
// undestroyed (a mode longer than a string holds in itself, here). Each row loops a fixed number
// of turns over one kind of refusal. The least budget under which the run reaches its first
// refusal is found first, within 32 instructions: the refusal's line goes to the log before the
// reason is pushed, nothing between them looks at the budget, and each allocation counts at least
// 100, so under that budget and 50 more the stop falls on the push of the reason, and under 50
// and 100 less on the allocation before it (the handle's, where a file is opened). Every run ends
// with the budget's line, and the heap keeps nothing afterwards. The reading row first reads all
// but a byte of the run's allowance as the blanks before a number, which takes no memory.
TEST_F(LuaIoLibraryTest, AStopAmongRefusalsLeavesNothingUndestroyed)
{
    fs::create_directory("data");
    plat::ProtectDataFolder("data/");
    WriteFile("Blanks.txt",
              std::string(static_cast<std::size_t>(LuaIoLibrary::kMaxBytesRead) - 1, ' ') + "7");
    WriteFile("Small.txt", "a line\n");
    const struct
    {
        const char* refusal;
        const char* script;
    } rows[] = {
        {"a refused open", "for i = 1, 100 do io.open('/dev/zero') end"},
        {"an open in a mode that reads and writes",
         "for i = 1, 100 do io.open('Small.txt', 'read and then write') end"},
        {"a write refused in a data folder",
         "for i = 1, 100 do io.open('data/Note' .. i .. '.txt', 'w') end"},
        {"a read past the cap", "local blanks = io.open('Blanks.txt') assert(blanks:read('*n') == 7)\n"
                                "local f = io.open('Small.txt') for i = 1, 100 do f:read('*l') end"},
    };
    const long long previous = LuaUtil::SetInstructionBudget(1);
    LuaUtil& lua = LuaUtil::Instance();
    // Runs the row's script under `budget`: whether it reached its first refusal.
    const auto reached = [&lua](long long budget)
    {
        LuaUtil::SetInstructionBudget(budget);
        testsupport::LogCapture log;
        std::string failure;
        EXPECT_TRUE(lua.RunScript("Refusals.lua", &failure));
        EXPECT_EQ(failure, "Refusals.lua stopped: did not finish: more than " + std::to_string(budget) +
                               " instructions");
        return log.Contains("; the script is given nil and this reason");
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.refusal);
        WriteFile("Refusals.lua", std::string(row.script) + "\n");
        long long below = 0; // too little to reach the refusal
        long long enough = 1024;
        while (!reached(enough))
        {
            below = enough;
            enough *= 2;
            ASSERT_LT(enough, 1 << 20) << "the run never reaches its refusal";
        }
        while (enough - below > 32)
        {
            const long long middle = below + (enough - below) / 2;
            (reached(middle) ? enough : below) = middle;
        }
        for (const long long budget : {enough - 100, enough - 50, enough, enough + 50})
            reached(budget);
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ(__lsan_do_recoverable_leak_check(), 0);
#endif
    }
    LuaUtil::SetInstructionBudget(previous);
}
