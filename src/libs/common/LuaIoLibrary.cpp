#include "common/LuaIoLibrary.h"

#include "platform/files.h"
#include "platform/log.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

namespace
{
// Where io's own functions keep the default input and output, in their environment table.
constexpr int kDefaultInput = 1;
constexpr int kDefaultOutput = 2;

// The run under way: its script and what it has written and been refused so far.
struct Run
{
    std::string script;
    std::size_t filesWritten = 0;
    std::uint64_t bytesWritten = 0;
    std::size_t refusals = 0;
} s_run;

std::string Megabytes(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

// nil and the reason, as io.open gives a failure; a refusal of the rules (`logged`) is logged
// while the run has logged fewer than kLoggedRefusals.
int Fail(lua_State* L, const char* road, const std::string& why, bool logged)
{
    // The reason names the file, or the road itself when no file is named ("io.popen: ...").
    const std::string prefix = std::string(road) + ": ";
    const std::string said = why.compare(0, prefix.size(), prefix) == 0 ? why : prefix + why;
    if (logged && ++s_run.refusals <= LuaIoLibrary::kLoggedRefusals)
        plat::WriteLogLine("LuaUtil: " + (s_run.script.empty() ? std::string("a script") : s_run.script) +
                           ": " + said + "; the script is given nil and this reason");
    lua_pushnil(L);
    lua_pushlstring(L, why.data(), why.size());
    return 2;
}

// A new handle of the io library, still closed, on the top of the stack: made before the file is
// opened, so a memory error cannot leave an open file behind. Its environment is the running
// function's, which for the roads here is io's own, whose "__close" closes the file.
std::FILE** NewHandle(lua_State* L)
{
    auto** slot = static_cast<std::FILE**>(lua_newuserdata(L, sizeof(std::FILE*)));
    *slot = nullptr;
    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_setmetatable(L, -2);
    return slot;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

bool IsReadMode(const std::string& mode)
{
    return !mode.empty() && mode[0] == 'r' && mode.find('+') == std::string::npos;
}

// The file at `name` opened as `mode` asks, or nullptr with `why` (and `refused` when a rule,
// not the file system, said no).
std::FILE* OpenNamed(const std::string& name, const std::string& mode, std::string& why, bool& refused)
{
    refused = false;
    if (name.find('\0') != std::string::npos)
    {
        refused = true;
        why = name.substr(0, name.find('\0')) + ": the name holds a NUL byte";
        return nullptr;
    }
    if (IsReadMode(mode))
    {
        // A file that is missing or unreadable is an ordinary failure; anything else the reader
        // refused (a FIFO, a device, a mode) is a refusal.
        std::FILE* file = plat::OpenFile(name, mode.c_str(), why);
        refused = file == nullptr && !EndsWith(why, "cannot open the file") &&
                  !EndsWith(why, "cannot read the file");
        return file;
    }
    if (s_run.filesWritten >= LuaIoLibrary::kMaxFilesWritten)
    {
        refused = true;
        why = name + ": a script run may open at most " + std::to_string(LuaIoLibrary::kMaxFilesWritten) +
              " files to write";
        return nullptr;
    }
    std::FILE* file = plat::OpenRunFile(name, mode.c_str(), plat::SaveKind::Script, why);
    refused = file == nullptr;
    if (file)
        ++s_run.filesWritten;
    return file;
}

std::string NameArg(lua_State* L, int index)
{
    std::size_t length = 0;
    const char* name = luaL_checklstring(L, index, &length);
    return std::string(name, length);
}

// A handle of the file at `name` opened as `mode` asks, on the top of the stack; false, with nil
// and the reason pushed over it as `road`'s failure, when the file does not open.
bool PushOpened(lua_State* L, const std::string& name, const std::string& mode, const char* road)
{
    std::FILE** slot = NewHandle(L);
    std::string why;
    bool refused = false;
    *slot = OpenNamed(name, mode, why, refused);
    if (*slot)
        return true;
    Fail(L, road, why, refused);
    return false;
}

// io.open(name [, mode])
int Open(lua_State* L)
{
    const std::string name = NameArg(L, 1);
    const std::string mode = luaL_optstring(L, 2, "r");
    return PushOpened(L, name, mode, "io.open") ? 1 : 2;
}

// The iterator io.lines(name) gives: a line a call, the file closed once it is read to its end.
int ReadLineClosingAtEnd(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushvalue(L, lua_upvalueindex(1)); // 1: the handle
    lua_getfield(L, 1, "read");
    lua_pushvalue(L, 1);
    lua_pushliteral(L, "*l");
    lua_call(L, 2, 1); // 2: the line, or nil at the end
    if (lua_isnil(L, 2))
    {
        lua_getfield(L, 1, "close");
        lua_pushvalue(L, 1);
        lua_call(L, 1, 0);
    }
    return 1;
}

// io.lines([name]); without a name, io's own (the default input's lines).
int Lines(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
    {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    if (!PushOpened(L, NameArg(L, 1), "r", "io.lines"))
        return 2;
    lua_pushcclosure(L, &ReadLineClosingAtEnd, 1);
    return 1;
}

// io.input(name) and io.output(name) open the file as the default one; a handle or nothing goes
// to io's own.
int DefaultFile(lua_State* L, const char* road, const char* mode, int which)
{
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
    {
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_insert(L, 1);
        lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
        return lua_gettop(L);
    }
    if (!PushOpened(L, NameArg(L, 1), mode, road))
        return 2;
    lua_pushvalue(L, -1);
    lua_rawseti(L, LUA_ENVIRONINDEX, which);
    return 1;
}

int Input(lua_State* L)
{
    return DefaultFile(L, "io.input", "r", kDefaultInput);
}

int Output(lua_State* L)
{
    return DefaultFile(L, "io.output", "w", kDefaultOutput);
}

int Popen(lua_State* L)
{
    return Fail(L, "io.popen", "io.popen: scripts run no commands", true);
}

int TemporaryFile(lua_State* L)
{
    return Fail(L, "io.tmpfile", "io.tmpfile: a script's files are named files in the run folder", true);
}

// The bytes the values from `first` on will write, numbers turned into the text Lua writes for
// them; other values are left to the write's own check.
std::uint64_t BytesToWrite(lua_State* L, int first)
{
    std::uint64_t total = 0;
    for (int i = first; i <= lua_gettop(L); ++i)
        if (lua_type(L, i) == LUA_TSTRING || lua_type(L, i) == LUA_TNUMBER)
        {
            std::size_t length = 0;
            lua_tolstring(L, i, &length);
            total += length;
        }
    return total;
}

// Whether `bytes` more may go to `file` (null: a closed handle, for the write to refuse); the
// reason otherwise.
bool WriteFits(std::FILE* file, std::uint64_t bytes, std::string& why)
{
    const std::uint64_t limit = LuaIoLibrary::kMaxBytesWritten;
    if (s_run.bytesWritten + bytes > limit)
    {
        why = "a script run may write at most " + Megabytes(limit);
        return false;
    }
    if (file && file != stdout && file != stderr)
    {
        // Where the write lands, or the file's end when that is farther (a file opened to add).
        const long at = std::ftell(file);
        struct stat info = {};
        const std::uint64_t size =
            ::fstat(fileno(file), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
        const std::uint64_t end = std::max(at > 0 ? static_cast<std::uint64_t>(at) : 0, size) + bytes;
        if (end > limit)
        {
            why = "a script's file may hold at most " + Megabytes(limit);
            return false;
        }
    }
    return true;
}

// The write of io's own (upvalue 1) on the values from `first` on, when they fit.
int CountedWrite(lua_State* L, const char* road, std::FILE* file, int first)
{
    const std::uint64_t bytes = BytesToWrite(L, first);
    std::string why;
    if (!WriteFits(file, bytes, why))
        return Fail(L, road, why, true);
    s_run.bytesWritten += bytes;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// file:write(...)
int HandleWrite(lua_State* L)
{
    auto** slot = static_cast<std::FILE**>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
    return CountedWrite(L, "file:write", *slot, 2);
}

// io.write(...), to the default output
int Write(lua_State* L)
{
    lua_rawgeti(L, LUA_ENVIRONINDEX, kDefaultOutput);
    auto** slot = static_cast<std::FILE**>(lua_touserdata(L, -1));
    std::FILE* file = slot ? *slot : nullptr;
    lua_pop(L, 1);
    return CountedWrite(L, "io.write", file, 1);
}
} // namespace

void LuaIoLibrary::Confine(lua_State* L)
{
    const int top = lua_gettop(L);
    lua_getglobal(L, LUA_IOLIBNAME);
    if (!lua_istable(L, -1))
    {
        lua_settop(L, top);
        return;
    }
    const int io = lua_gettop(L);
    // io's functions share one environment: "__close" for the files they open and the default
    // input and output. The roads here take it too, so their files close as io's own do.
    lua_getfield(L, io, "open");
    lua_getfenv(L, -1);
    const int environment = lua_gettop(L);

    const struct
    {
        const char* name;
        lua_CFunction function;
        bool wrapsOwn; // io's own function of that name is its upvalue
    } roads[] = {{"open", &Open, false},
                 {"lines", &Lines, true},
                 {"input", &Input, true},
                 {"output", &Output, true},
                 {"write", &Write, true},
                 {"popen", &Popen, false},
                 {"tmpfile", &TemporaryFile, false}};
    for (const auto& road : roads)
    {
        if (road.wrapsOwn)
            lua_getfield(L, io, road.name);
        lua_pushcclosure(L, road.function, road.wrapsOwn ? 1 : 0);
        lua_pushvalue(L, environment);
        lua_setfenv(L, -2);
        lua_setfield(L, io, road.name);
    }

    // Every handle's write method.
    luaL_getmetatable(L, LUA_FILEHANDLE);
    lua_getfield(L, -1, "write");
    lua_pushcclosure(L, &HandleWrite, 1);
    lua_setfield(L, -2, "write");
    lua_pop(L, 1);

    // Standard input closed: reading it would wait for the player at a terminal.
    NewHandle(L);
    lua_pushvalue(L, environment);
    lua_setfenv(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, environment, kDefaultInput);
    lua_setfield(L, io, "stdin");
    lua_settop(L, top);
}

void LuaIoLibrary::StartRun(const std::string& script)
{
    s_run = Run();
    s_run.script = script;
}

void LuaIoLibrary::EndRun()
{
    if (s_run.refusals > kLoggedRefusals)
        plat::WriteLogLine("LuaUtil: " + s_run.script + ": " +
                           std::to_string(s_run.refusals - kLoggedRefusals) +
                           " more refusals of its io library are not shown");
    s_run = Run();
}
