#include "common/LuaIoLibrary.h"

#include "common/LuaUtil.h"

#include "platform/files.h"
#include "platform/log.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace
{
// Where io's own functions keep the default input and output, in their environment table.
constexpr int kDefaultInput = 1;
constexpr int kDefaultOutput = 2;

// The run under way: its script and what it has opened, read, written and been refused so far.
struct Run
{
    std::string script;
    std::size_t filesRead = 0; // opens to read tried, a failed one too
    std::size_t filesWritten = 0;
    std::uint64_t bytesRead = 0;
    std::uint64_t bytesWritten = 0;
    std::size_t refusals = 0;
} s_run;

// The files scripts have open to write, for FlushFiles on another thread: a file joins when it
// opens and leaves as it closes, under the lock, so the other thread never meets a closed one.
std::mutex s_writtenLock;
std::vector<std::FILE*> s_written;

// A name as a refusal shows it: a name far past any the file system takes is cut.
constexpr std::size_t kShownNameBytes = 255;

std::string Megabytes(std::uint64_t bytes)
{
    return std::to_string(bytes >> 20) + " MB";
}

// nil and the reason, as io.open gives a failure; a refusal of the rules (`logged`) is logged
// while the run has logged fewer than kLoggedRefusals.
int Fail(lua_State* L, const char* road, const std::string& why, bool logged)
{
    if (logged && ++s_run.refusals <= LuaIoLibrary::kLoggedRefusals)
    {
        // The reason names the file, or the road itself when no file is named ("io.popen: ...").
        const std::string prefix = std::string(road) + ": ";
        const std::string said = why.compare(0, prefix.size(), prefix) == 0 ? why : prefix + why;
        plat::WriteLogLine("LuaUtil: " + (s_run.script.empty() ? std::string("a script") : s_run.script) +
                           ": " + said + "; the script is given nil and this reason");
    }
    lua_pushnil(L);
    lua_pushlstring(L, why.data(), why.size());
    return 2;
}

// Calls upvalue 1 (io's own function, or the road a charged call wraps) with the stack's
// arguments and gives back its results.
int CallUpvalue(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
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

bool IsReadMode(const char* mode)
{
    return mode[0] == 'r' && std::strchr(mode, '+') == nullptr;
}

// Whether the reader's reason is a rule's refusal (a FIFO, a device, a mode) rather than an
// ordinary failure (a file that is missing or unreadable).
bool IsRefusal(plat::OpenFailure failure)
{
    switch (failure)
    {
    case plat::OpenFailure::NotRegular:
    case plat::OpenFailure::WritingMode:
        return true;
    case plat::OpenFailure::None:
    case plat::OpenFailure::CannotOpen:
    case plat::OpenFailure::CannotRead:
        break;
    }
    return false;
}

// Whether the run may try one more open in its direction, counting it; the reason otherwise.
bool OpenAllowed(bool reading, const std::string& shownName, std::string& why)
{
    std::size_t& opened = reading ? s_run.filesRead : s_run.filesWritten;
    const std::size_t limit = reading ? LuaIoLibrary::kMaxFilesRead : LuaIoLibrary::kMaxFilesWritten;
    if (opened >= limit)
    {
        why = shownName + ": a script run may open at most " + std::to_string(limit) + " files to " +
              (reading ? "read" : "write");
        return false;
    }
    ++opened;
    return true;
}

// The file named `length` bytes at `name`, opened as `mode` asks, or nullptr with `why` (and
// `refused` when a rule, not the file system, said no). Every try counts against the run's
// opens, for a failed one costs the file system as much.
std::FILE* OpenNamed(const char* name, std::size_t length, const char* mode, std::string& why, bool& refused)
{
    refused = true;
    const std::string shown =
        length <= kShownNameBytes ? std::string(name, length) : std::string(name, kShownNameBytes) + "...";
    const bool reading = IsReadMode(mode);
    if (!OpenAllowed(reading, shown, why))
        return nullptr;
    const std::string whole(name, length);
    if (whole.find('\0') != std::string::npos)
    {
        why = whole.substr(0, std::min(whole.find('\0'), kShownNameBytes)) + ": the name holds a NUL byte";
        return nullptr;
    }
    if (reading)
    {
        plat::OpenFailure failure = plat::OpenFailure::None;
        std::FILE* file = plat::OpenFile(whole, mode, why, failure);
        refused = IsRefusal(failure);
        return file;
    }
    return plat::OpenRunFile(whole, mode, plat::SaveKind::Script, why);
}

// A handle of the file named by argument `index`, opened as `mode` asks (a text that lives on the
// stack or for ever), on the top of the stack; false, with nil and the reason pushed over it as
// `road`'s failure, when the file does not open.
bool PushOpened(lua_State* L, int index, const char* mode, const char* road)
{
    std::size_t length = 0;
    const char* name = luaL_checklstring(L, index, &length);
    std::FILE** slot = NewHandle(L);
    std::string why;
    bool refused = false;
    *slot = OpenNamed(name, length, mode, why, refused);
    if (*slot && !IsReadMode(mode))
    {
        const std::lock_guard<std::mutex> hold(s_writtenLock);
        s_written.push_back(*slot);
    }
    if (*slot)
        return true;
    Fail(L, road, why, refused);
    return false;
}

// io.open(name [, mode])
int Open(lua_State* L)
{
    luaL_checkstring(L, 1);
    const char* mode = luaL_optstring(L, 2, "r");
    return PushOpened(L, 1, mode, "io.open") ? 1 : 2;
}

// The iterator io.lines and file:lines give: a line a call, read by the handle's read (so it
// counts as every read does); io.lines(name) closes its file once it is read to its end.
int ReadLine(lua_State* L)
{
    lua_settop(L, 0);
    lua_pushvalue(L, lua_upvalueindex(1)); // 1: the handle
    lua_getfield(L, 1, "read");
    lua_pushvalue(L, 1);
    lua_pushliteral(L, "*l");
    lua_call(L, 2, 2); // 2: the line, or nil at the end; 3: a refusal's reason
    if (lua_isnil(L, 2) && lua_isstring(L, 3))
        return luaL_error(L, "%s", lua_tostring(L, 3));
    if (lua_isnil(L, 2) && lua_toboolean(L, lua_upvalueindex(2)))
    {
        lua_getfield(L, 1, "close");
        lua_pushvalue(L, 1);
        lua_call(L, 1, 0);
    }
    lua_settop(L, 2);
    return 1;
}

// The line iterator over the handle on the top of the stack, in its place.
void PushLineIterator(lua_State* L, bool closeAtEnd)
{
    lua_pushboolean(L, closeAtEnd ? 1 : 0);
    lua_pushcclosure(L, &ReadLine, 2);
}

// The open file of the handle a method was called on; Lua's error, naming the script's line, for
// a closed one.
std::FILE* OpenHandle(lua_State* L)
{
    auto** slot = static_cast<std::FILE**>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
    if (!*slot)
        luaL_error(L, "attempt to use a closed file");
    return *slot;
}

// What closes the handles of io's environment (its "__close", which io's close and the handles'
// finaliser call), as io's own does, and takes the file out of those FlushFiles writes out.
int CloseFile(lua_State* L)
{
    auto** slot = static_cast<std::FILE**>(luaL_checkudata(L, 1, LUA_FILEHANDLE));
    bool closed = false;
    int error = 0;
    {
        const std::lock_guard<std::mutex> hold(s_writtenLock);
        s_written.erase(std::remove(s_written.begin(), s_written.end(), *slot), s_written.end());
        closed = std::fclose(*slot) == 0;
        error = errno;
        *slot = nullptr;
    }
    if (closed)
    {
        lua_pushboolean(L, 1);
        return 1;
    }
    lua_pushnil(L);
    lua_pushstring(L, std::strerror(error));
    lua_pushinteger(L, error);
    return 3;
}

// file:lines()
int HandleLines(lua_State* L)
{
    OpenHandle(L);
    lua_settop(L, 1);
    PushLineIterator(L, false);
    return 1;
}

// io.lines([name]); without a name, the default input's lines.
int Lines(lua_State* L)
{
    if (lua_isnoneornil(L, 1))
    {
        lua_settop(L, 0);
        lua_rawgeti(L, LUA_ENVIRONINDEX, kDefaultInput);
        return HandleLines(L);
    }
    if (!PushOpened(L, 1, "r", "io.lines"))
        return 2;
    PushLineIterator(L, true);
    return 1;
}

// The reads of a script, as io's own read makes them but never past the run's allowance: a read
// that would take more than remains of it (a number of bytes, "*a", a line, a number, each as Lua
// reads it whole) gives nil and the reason and takes nothing, neither from the allowance nor from
// the file, which is put back where it stood; a smaller read after it may still succeed. What a
// read takes from the file counts, a line's end and the blanks before a number too. Each format
// below reads at most `allowed` bytes (one more to see whether the file goes on; a number at most
// kNumberBytes past it), pushes its value and says whether it got one; `pastCap` says it would
// have taken more than `allowed`.
constexpr unsigned kNumberBytes = 400; // the longest text of a number read, far more than any has

bool TestEnd(lua_State* L, std::FILE* file)
{
    const int c = std::getc(file);
    std::ungetc(c, file);
    lua_pushlstring(L, nullptr, 0);
    return c != EOF;
}

// Whether the file holds another byte, which is left unread.
bool MoreFollows(std::FILE* file)
{
    const int c = std::getc(file);
    if (c == EOF)
        return false;
    std::ungetc(c, file);
    return true;
}

// `wanted` bytes ("*a": as many as there are).
bool ReadBytes(lua_State* L, std::FILE* file, std::uint64_t wanted, std::uint64_t allowed,
               std::uint64_t& taken, bool& pastCap)
{
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    std::uint64_t left = std::min(wanted, allowed);
    std::size_t piece = LUAL_BUFFERSIZE;
    std::size_t got = 0;
    do
    {
        char* at = luaL_prepbuffer(&buffer);
        if (piece > left)
            piece = static_cast<std::size_t>(left);
        got = std::fread(at, 1, piece, file);
        luaL_addsize(&buffer, got);
        left -= got;
        taken += got;
    } while (left > 0 && got == piece);
    luaL_pushresult(&buffer);
    pastCap = left == 0 && wanted > allowed && MoreFollows(file);
    return taken == wanted || lua_objlen(L, -1) > 0;
}

bool ReadLineWithin(lua_State* L, std::FILE* file, std::uint64_t allowed, std::uint64_t& taken, bool& pastCap)
{
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (;;)
    {
        if (taken == allowed)
        {
            pastCap = MoreFollows(file);
            break;
        }
        const int c = std::getc(file);
        if (c == EOF)
            break;
        ++taken;
        if (c == '\n')
        {
            luaL_pushresult(&buffer);
            return true;
        }
        luaL_addchar(&buffer, static_cast<char>(c));
    }
    luaL_pushresult(&buffer);
    return lua_objlen(L, -1) > 0;
}

bool ReadNumberWithin(lua_State* L, std::FILE* file, std::uint64_t allowed, std::uint64_t& taken,
                      bool& pastCap)
{
    int c = EOF;
    while ((c = std::getc(file)) != EOF && std::isspace(c))
    {
        if (taken == allowed)
            break;
        ++taken;
    }
    if (c != EOF)
        std::ungetc(c, file);
    if (c == EOF || std::isspace(c))
    {
        pastCap = c != EOF;
        lua_pushnil(L);
        return false;
    }
    // The number's own text, which fscanf reads whole (up to kNumberBytes), to see whether it fits.
    char format[32];
    std::snprintf(format, sizeof format, "%%%ulf%%n", kNumberBytes);
    double value = 0;
    int used = 0;
    const long before = std::ftell(file);
    const bool read = std::fscanf(file, format, &value, &used) == 1;
    const long after = std::ftell(file);
    taken += before >= 0 && after >= before ? static_cast<std::uint64_t>(after - before)
                                            : static_cast<std::uint64_t>(used);
    pastCap = taken > allowed;
    if (!read)
    {
        lua_pushnil(L);
        return false;
    }
    lua_pushnumber(L, value);
    return true;
}

// io's read on `file` with the formats from `first` on (none: a line), as `road` for a refusal.
int BoundedRead(lua_State* L, std::FILE* file, int first, const char* road)
{
    const std::uint64_t limit = LuaIoLibrary::kMaxBytesRead;
    int formats = lua_gettop(L) - first + 1;
    if (formats <= 0)
    {
        lua_settop(L, first - 1);
        lua_pushliteral(L, "*l");
        formats = 1;
    }
    luaL_checkstack(L, formats + LUA_MINSTACK, "too many arguments");
    std::clearerr(file);
    bool success = true;
    int n = first;
    for (; formats-- > 0 && success; ++n)
    {
        const bool number = lua_type(L, n) == LUA_TNUMBER;
        const char* option = number ? nullptr : lua_tostring(L, n);
        if (!number)
        {
            luaL_argcheck(L, option && option[0] == '*', n, "invalid option");
            if (option[1] != 'n' && option[1] != 'l' && option[1] != 'a')
                return luaL_argerror(L, n, "invalid format");
        }
        const lua_Integer count = number ? lua_tointeger(L, n) : 0;
        if (number && count == 0)
        {
            success = TestEnd(L, file);
            continue;
        }
        const std::uint64_t left = limit - std::min(s_run.bytesRead, limit);
        const long start = std::ftell(file);
        std::uint64_t taken = 0;
        bool pastCap = false;
        if (number) // a count below 0 reads all there is, as Lua's own read does
            success = ReadBytes(L, file, static_cast<std::uint64_t>(count), left, taken, pastCap);
        else if (option[1] == 'a')
        {
            ReadBytes(L, file, UINT64_MAX, left, taken, pastCap);
            success = true;
        }
        else if (option[1] == 'l')
            success = ReadLineWithin(L, file, left, taken, pastCap);
        else
            success = ReadNumberWithin(L, file, left, taken, pastCap);
        if (pastCap)
        {
            // Nothing of it: the file goes back to where the read started (every file a script
            // reads is a regular one), and the allowance stays as it was.
            lua_pop(L, 1);
            if (start >= 0)
                std::fseek(file, start, SEEK_SET);
            const int results = n - first;
            Fail(L, road, "a script run may read at most " + Megabytes(limit), true);
            return results + 2;
        }
        s_run.bytesRead += taken;
    }
    if (std::ferror(file))
    {
        const int error = errno;
        lua_pushnil(L);
        lua_pushstring(L, std::strerror(error));
        lua_pushinteger(L, error);
        return 3;
    }
    if (!success)
    {
        lua_pop(L, 1);
        lua_pushnil(L);
    }
    return n - first;
}

// file:read(...)
int HandleRead(lua_State* L)
{
    return BoundedRead(L, OpenHandle(L), 2, "file:read");
}

// io.read(...), from the default input; a closed one is io's own error.
int Read(lua_State* L)
{
    lua_rawgeti(L, LUA_ENVIRONINDEX, kDefaultInput);
    auto** slot = static_cast<std::FILE**>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    if (!slot || !*slot)
        return luaL_error(L, "standard %s file is closed", "input");
    return BoundedRead(L, *slot, 1, "io.read");
}

// io.input(name) and io.output(name) open the file as the default one; a handle or nothing goes
// to io's own.
int DefaultFile(lua_State* L, const char* road, const char* mode, int which)
{
    if (lua_type(L, 1) != LUA_TSTRING && lua_type(L, 1) != LUA_TNUMBER)
        return CallUpvalue(L);
    if (!PushOpened(L, 1, mode, road))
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
    {
        std::string why;
        if (!WriteFits(file, bytes, why))
            return Fail(L, road, why, true);
    }
    s_run.bytesWritten += bytes;
    return CallUpvalue(L);
}

// file:write(...)
int HandleWrite(lua_State* L)
{
    return CountedWrite(L, "file:write", OpenHandle(L), 2);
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

// A function of io as scripts call it: what it does in C (a system call, most often) counts
// against the run's instruction budget.
int ChargedCall(lua_State* L)
{
    LuaUtil::ChargeWork(L, LuaIoLibrary::kCallInstructions);
    return CallUpvalue(L);
}

// A handle's method as scripts call it: charged, and Lua's error naming the script's line for a
// closed handle.
int ChargedMethod(lua_State* L)
{
    OpenHandle(L);
    return ChargedCall(L);
}

// Every function in the table at `table` in place of a charged call of it.
void Charge(lua_State* L, int table, lua_CFunction charged)
{
    for (lua_pushnil(L); lua_next(L, table) != 0;)
    {
        if (!lua_isfunction(L, -1))
        {
            lua_pop(L, 1);
            continue;
        }
        lua_pushcclosure(L, charged, 1); // the key, the charged call
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, table); // the key, for the next step
    }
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
    lua_pushcfunction(L, &CloseFile);
    lua_setfield(L, environment, "__close");

    const struct
    {
        const char* name;
        lua_CFunction function;
        bool wrapsOwn; // io's own function of that name is its upvalue
    } roads[] = {{"open", &Open, false},    {"lines", &Lines, false},          {"input", &Input, true},
                 {"output", &Output, true}, {"write", &Write, true},           {"read", &Read, false},
                 {"popen", &Popen, false},  {"tmpfile", &TemporaryFile, false}};
    for (const auto& road : roads)
    {
        if (road.wrapsOwn)
            lua_getfield(L, io, road.name);
        lua_pushcclosure(L, road.function, road.wrapsOwn ? 1 : 0);
        lua_pushvalue(L, environment);
        lua_setfenv(L, -2);
        lua_setfield(L, io, road.name);
    }

    // The handles' methods move to a table of their own, with the counted read, write and lines:
    // the metatable, whose "__index" was itself, is out of every script's reach, so none can give
    // the handles a finaliser (the collector runs finalisers where no budget reaches) or take
    // the counting away.
    luaL_getmetatable(L, LUA_FILEHANDLE);
    const int meta = lua_gettop(L);
    lua_newtable(L);
    const int methods = lua_gettop(L);
    for (lua_pushnil(L); lua_next(L, meta) != 0; lua_pop(L, 1))
    {
        std::size_t length = 0;
        const char* key = lua_type(L, -2) == LUA_TSTRING ? lua_tolstring(L, -2, &length) : nullptr;
        if (!key || (length >= 2 && key[0] == '_' && key[1] == '_'))
            continue;
        lua_pushvalue(L, -2);
        lua_pushvalue(L, -2);
        lua_rawset(L, methods);
    }
    const struct
    {
        const char* name;
        lua_CFunction function;
    } counted[] = {{"write", &HandleWrite}, {"read", &HandleRead}, {"lines", &HandleLines}};
    for (const auto& method : counted)
    {
        lua_getfield(L, methods, method.name);
        lua_pushcclosure(L, method.function, 1);
        lua_setfield(L, methods, method.name);
    }
    Charge(L, methods, &ChargedMethod);
    lua_setfield(L, meta, "__index");
    lua_pushboolean(L, 0);
    lua_setfield(L, meta, "__metatable");
    lua_pop(L, 1);

    // Standard input closed: reading it would wait for the player at a terminal.
    NewHandle(L);
    lua_pushvalue(L, environment);
    lua_setfenv(L, -2);
    lua_pushvalue(L, -1);
    lua_rawseti(L, environment, kDefaultInput);
    lua_setfield(L, io, "stdin");
    Charge(L, io, &ChargedCall);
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

void LuaIoLibrary::FlushFiles()
{
    // The script's thread holds the lock only to open or close a file; a few milliseconds at most.
    std::unique_lock<std::mutex> hold(s_writtenLock, std::defer_lock);
    for (int tries = 0; !hold.try_lock(); ++tries)
    {
        if (tries == 100)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (std::FILE* file : s_written)
        if (::ftrylockfile(file) == 0)
        {
            std::fflush(file);
            ::funlockfile(file);
        }
}
