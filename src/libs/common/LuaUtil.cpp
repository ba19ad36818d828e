#include "common/LuaUtil.h"

#include "common/LuaIoLibrary.h"
#include "common/LuaProtectedCalls.h"
#include "common/LuaRunBudget.h"
#include "common/LuaWorkCharges.h"
#include "platform/files.h"
#include "platform/log.h"
#include "platform/termination_watch.h"

#include <lua.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <exception>
#include <optional>

namespace
{
LuaUtil* s_instance = nullptr;

void DefaultReport(const std::string& title, const std::string& text)
{
    DORVO_LOG("LuaUtil: %s: %s", title.c_str(), text.c_str());
}

LuaUtil::ReportHandler s_report = &DefaultReport;

// An installed handler hears the title and the text; by default the log gets `line`, which
// also says where the failure was met and what happens instead.
void Report(const std::string& title, const std::string& text, const std::string& line)
{
    if (s_report == &DefaultReport)
        plat::WriteLogLine(line);
    else
        s_report(title, text);
}

// A global's name for the log, never long.
std::string GlobalName(const char* name)
{
    const std::string text = name ? name : "";
    return "global \"" + (text.size() <= 64 ? text : text.substr(0, 64) + "...") + "\"";
}

// The message a failed load or call left on the top of the stack; Lua may leave a non-string.
std::string TopMessage(lua_State* L)
{
    // A number is written as Lua writes it, without the string Lua would make of it: a run that
    // stopped may make none.
    if (lua_type(L, -1) == LUA_TNUMBER)
    {
        char text[64];
        std::snprintf(text, sizeof text, LUA_NUMBER_FMT, static_cast<double>(lua_tonumber(L, -1)));
        return text;
    }
    size_t length = 0;
    const char* message = lua_isstring(L, -1) ? lua_tolstring(L, -1, &length) : nullptr;
    return message ? std::string(message, length) : std::string("(no message)");
}

// The text on one line: a script's message may hold line breaks and other control characters.
std::string OneLine(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = ' ';
    return text;
}

// The text without `prefix` at its start (a loader's message that names the script again).
std::string WithoutPrefix(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0 ? text.substr(prefix.size()) : text;
}

const char* const kPrecompiledRefused = "precompiled chunks are not loaded";

// Lua's own message for a refused allocation, with the limit that refused it.
std::string MemoryMessage()
{
    return "not enough memory: the scripts' values may take at most " +
           std::to_string(LuaUtil::kMaxMemoryBytes >> 20) + " MB";
}

int Panic(lua_State* L)
{
    const std::string message = TopMessage(L);
    Report("Lua panic", message, "LuaUtil: Lua panic: " + message + "; the program ends");
    return 0;
}

// Whether a script's text is a precompiled chunk, the way luaL_loadfile decides (a first line
// that starts with '#' is skipped). Lua 5.1's check of loaded bytecode is incomplete, so such
// chunks could read and write memory at will; scripts are loaded from source only.
bool IsPrecompiled(const std::string& text)
{
    std::size_t at = 0;
    if (!text.empty() && text[0] == '#')
    {
        at = text.find('\n');
        at = at == std::string::npos ? text.size() : at + 1;
    }
    return at < text.size() && text[at] == LUA_SIGNATURE[0];
}

// A script file read whole through the data-file reader, which opens regular files only and
// never waits: a FIFO or a device named as a script cannot stall the game, nor an endless one
// fill its memory, and a file past a script's size is refused before a byte of it is read. False
// with the reason (one line naming the file) otherwise.
bool ReadScriptFile(const char* name, std::string& text, std::string& why, bool* found = nullptr)
{
    if (!name)
    {
        why = "scripts cannot be read from standard input";
        return false;
    }
    plat::OpenFailure failure = plat::OpenFailure::None;
    const bool read = plat::ReadDataFile(name, plat::DataKind::Script, text, why, &failure);
    if (found)
        *found = failure == plat::OpenFailure::None;
    return read;
}

// Whether a chunk that a script hands to loadstring or load is within a script file's size; when
// not, pushes nil and the reason, as the loaders give their failures.
bool ChunkFits(lua_State* L, std::size_t length)
{
    const std::uint64_t limit = plat::DataFileLimit(plat::DataKind::Script);
    if (length <= limit)
        return true;
    char why[96];
    std::snprintf(why, sizeof why, "the chunk is more than the %llu bytes a script may hold",
                  static_cast<unsigned long long>(limit));
    lua_pushnil(L);
    lua_pushstring(L, why);
    return false;
}

// A chunk's text handed to the compiler in pieces of kPieceBytes, looking at the run's clock and
// budget before each: a compile that would hold the start (some take time quadratic in their
// text, "x and x and ..." minutes for one megabyte) stops within a piece of the limit, with the
// run's error inside Lua's own protected parse, and never leaves half a chunk compiled.
constexpr std::size_t kPieceBytes = 256;

struct Pieces
{
    const char* text;
    std::size_t left;
};

const char* ReadPiece(lua_State* L, void* data, size_t* size)
{
    Pieces& pieces = *static_cast<Pieces*>(data);
    if (pieces.left > 0 && LuaRunBudget::ClockCounting() && LuaRunBudget::Noticed())
    {
        lua_pushliteral(L, "did not finish");
        lua_error(L);
    }
    *size = std::min(pieces.left, kPieceBytes);
    const char* piece = pieces.text;
    pieces.text += *size;
    pieces.left -= *size;
    return *size > 0 ? piece : nullptr;
}

// luaL_loadbuffer through the pieces above.
int LoadChunk(lua_State* L, const char* text, std::size_t length, const char* chunkName)
{
    Pieces pieces{text, length};
    return lua_load(L, &ReadPiece, &pieces, chunkName);
}

// Loads a script's text as luaL_loadfile loads a file: a first line beginning with '#' is
// blanked (its line break kept, so the line numbers stay), and the chunk is named "@" + name
// so messages name the file. Returns Lua's load status, the function or the message on top.
int LoadScriptText(lua_State* L, const std::string& text, const char* name)
{
    const std::size_t start = !text.empty() && text[0] == '#' ? std::min(text.find('\n'), text.size()) : 0;
    const std::string chunkName = std::string("@") + name;
    return LoadChunk(L, text.data() + start, text.size() - start, chunkName.c_str());
}

// luaL_loadfile through the reader above; a precompiled chunk is refused (false in `allowed`).
// `found` (when given) tells a file that was there but refused (its size) from one that is not.
// `what` names the compile for the line the program ends on should it run too long.
int LoadScriptFile(lua_State* L, const char* name, const char* what, bool& allowed, bool* found = nullptr)
{
    allowed = true;
    std::string text, why;
    if (!ReadScriptFile(name, text, why, found))
    {
        lua_pushstring(L, why.c_str());
        return LUA_ERRFILE;
    }
    if (IsPrecompiled(text))
    {
        allowed = false;
        lua_pushfstring(L, "%s: %s", name, kPrecompiledRefused);
        return LUA_ERRSYNTAX;
    }
    // Compiled in a run (loadfile, dofile, a nested RunScript): charged, and the hook stops the
    // script once that spends its budget.
    LuaUtil::ChargeInstructions(static_cast<long long>(text.size()) * LuaWorkCharges::kPerByteCompiled);
    // The compile alone is under the memory limit and the clock's refusals outside a run (the game's
    // own RunScript): Lua turns a refusal there into the load's memory error. The messages above
    // are made outside it, where a refusal would be an error with no protected call around it.
    LuaRunBudget::SetCalling(what);
    LuaRunBudget::SetLoading(true);
    const int status = LoadScriptText(L, text, name);
    LuaRunBudget::SetLoading(false);
    LuaRunBudget::SetCalling(nullptr);
    return status;
}

// Load results as the base library gives them: the function, or nil and the message.
int LoadResult(lua_State* L, int status)
{
    if (status == 0)
        return 1;
    // A compile the run's stop cut short stops the script here, not at its next look.
    if (LuaRunBudget::MustStop(L))
        luaL_error(L, "did not finish");
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

int Refused(lua_State* L)
{
    lua_pushnil(L);
    lua_pushstring(L, kPrecompiledRefused);
    return 2;
}

// Stand-ins for the base library's loaders that refuse precompiled chunks.
int SafeLoadString(lua_State* L)
{
    size_t length = 0;
    const char* text = luaL_checklstring(L, 1, &length);
    const char* chunkName = luaL_optstring(L, 2, text);
    if (length > 0 && text[0] == LUA_SIGNATURE[0])
        return Refused(L);
    if (!ChunkFits(L, length))
        return 2;
    LuaUtil::ChargeWork(L, static_cast<long long>(length) * LuaWorkCharges::kPerByteCompiled, "loadstring");
    const int status = LoadChunk(L, text, length, chunkName);
    LuaRunBudget::SetCalling(nullptr);
    return LoadResult(L, status);
}

int SafeLoad(lua_State* L)
{
    const char* chunkName = luaL_optstring(L, 2, "=(load)");
    luaL_checktype(L, 1, LUA_TFUNCTION);
    lua_settop(L, 2);
    lua_newtable(L); // 3: the pieces
    std::size_t total = 0;
    for (int n = 1;; ++n)
    {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        if (lua_isnil(L, -1) || (lua_isstring(L, -1) && lua_objlen(L, -1) == 0))
        {
            lua_pop(L, 1);
            break;
        }
        if (!lua_isstring(L, -1))
            return luaL_error(L, "reader function must return a string");
        // Stops reading once past the size, so an endless reader ends here.
        total += lua_objlen(L, -1);
        if (!ChunkFits(L, total))
            return 2;
        lua_rawseti(L, 3, n);
    }
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int n = 1;; ++n)
    {
        lua_rawgeti(L, 3, n);
        if (lua_isnil(L, -1))
        {
            lua_pop(L, 1);
            break;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    size_t length = 0;
    const char* text = lua_tolstring(L, -1, &length);
    if (length > 0 && text[0] == LUA_SIGNATURE[0])
        return Refused(L);
    LuaUtil::ChargeWork(L, static_cast<long long>(length) * LuaWorkCharges::kPerByteCompiled, "load");
    const int status = LoadChunk(L, text, length, chunkName);
    LuaRunBudget::SetCalling(nullptr);
    return LoadResult(L, status);
}

int SafeLoadFile(lua_State* L)
{
    const char* name = luaL_optstring(L, 1, nullptr);
    if (!name)
    {
        lua_pushnil(L);
        lua_pushstring(L, "scripts cannot be read from standard input");
        return 2;
    }
    bool allowed = true;
    const int status = LoadScriptFile(L, name, "loadfile", allowed);
    if (!allowed)
    {
        lua_pop(L, 1);
        return Refused(L);
    }
    return LoadResult(L, status);
}

int SafeDoFile(lua_State* L)
{
    const char* name = luaL_checkstring(L, 1);
    const int top = lua_gettop(L);
    bool allowed = true;
    if (LoadScriptFile(L, name, "dofile", allowed) != 0)
        return lua_error(L);
    lua_call(L, 0, LUA_MULTRET);
    return lua_gettop(L) - top;
}

// The collection under the memory limit (a finaliser that grows is refused); the protected
// call's own closure is made before, outside it, so a state full of garbage is still collected.
int CollectGarbage(lua_State* L)
{
    LuaRunBudget::SetCollecting(true);
    lua_gc(L, LUA_GCCOLLECT, 0);
    return 0;
}

// The first argument (from 1) that is a string longer than its bound, or 0 when all fit; its
// length and bound in `bytes` and `bound`. Read in place: nothing copies the text.
int ArgumentPastBound(lua_State* L, const LuaUtil::ArgumentBounds& bounds, std::size_t& bytes,
                      LuaUtil::ArgumentBound& bound)
{
    const int count = lua_gettop(L);
    for (int index = 1; index <= count; ++index)
    {
        if (lua_type(L, index) != LUA_TSTRING)
            continue;
        const std::size_t at = static_cast<std::size_t>(index - 1);
        bound = bounds.empty() ? LuaUtil::ArgumentBound{0, "a function that takes no text"}
                               : bounds[std::min(at, bounds.size() - 1)];
        bytes = lua_objlen(L, index);
        if (bytes > bound.maxBytes)
            return index;
    }
    return 0;
}

// Restores the stack depth when a wrapper operation ends, whichever way it ends.
class StackGuard
{
public:
    explicit StackGuard(lua_State* L) : m_state(L), m_top(lua_gettop(L)) {}
    ~StackGuard() { lua_settop(m_state, m_top); }
    StackGuard(const StackGuard&) = delete;
    StackGuard& operator=(const StackGuard&) = delete;

private:
    lua_State* m_state;
    int m_top;
};
} // namespace

LuaUtil& LuaUtil::Instance()
{
    if (!s_instance)
        s_instance = new LuaUtil(); // lives until the process ends, as the interpreter does
    return *s_instance;
}

void LuaUtil::ResetInstance()
{
    delete s_instance;
    s_instance = nullptr;
}

LuaUtil::~LuaUtil()
{
    lua_close(m_state);
}

long long LuaUtil::SetInstructionBudget(long long instructions)
{
    return LuaRunBudget::SetInstructionBudget(instructions);
}

void LuaUtil::ChargeInstructions(long long instructions)
{
    LuaRunBudget::ChargeInstructions(instructions);
}

bool LuaUtil::ScriptRunning()
{
    return LuaRunBudget::ScriptRunning();
}

double LuaUtil::SetTimeLimit(double seconds)
{
    return LuaRunBudget::SetTimeLimit(seconds);
}

LuaUtil::ChargedCall::~ChargedCall()
{
    LuaRunBudget::SetCalling(nullptr);
}

void LuaUtil::ChargeWork(lua_State* L, long long instructions, const char* what)
{
    LuaRunBudget::ChargeWork(L, instructions, what);
}

LuaUtil::ReportHandler LuaUtil::SetReportHandler(ReportHandler handler)
{
    ReportHandler previous = s_report;
    s_report = handler ? handler : &DefaultReport;
    return previous;
}

LuaUtil::LuaUtil() : m_state(nullptr)
{
    m_state = lua_newstate(&LuaRunBudget::Allocate, &m_memoryUsed);
    lua_atpanic(m_state, &Panic);
    // Lua 5.1's openers must run as Lua calls (io sets up its own environment), so each goes
    // through the stack. Base, io, string, math and table, in that order; no os or debug.
    const struct
    {
        lua_CFunction open;
        const char* name;
    } libraries[] = {{luaopen_base, ""},
                     {luaopen_io, LUA_IOLIBNAME},
                     {luaopen_string, LUA_STRLIBNAME},
                     {luaopen_math, LUA_MATHLIBNAME},
                     {luaopen_table, LUA_TABLIBNAME}};
    for (const auto& library : libraries)
    {
        lua_pushcfunction(m_state, library.open);
        lua_pushstring(m_state, library.name);
        lua_call(m_state, 1, 0);
    }
    // Loaders that refuse precompiled chunks replace the base library's. "newproxy" goes: the
    // collector runs its finalisers with hooks off, where no budget could end an endless loop.
    const struct
    {
        const char* name;
        lua_CFunction function;
    } loaders[] = {{"loadstring", SafeLoadString},
                   {"load", SafeLoad},
                   {"loadfile", SafeLoadFile},
                   {"dofile", SafeDoFile},
                   {"newproxy", nullptr}};
    for (const auto& loader : loaders)
    {
        if (loader.function)
            lua_pushcfunction(m_state, loader.function);
        else
            lua_pushnil(m_state);
        lua_setfield(m_state, LUA_GLOBALSINDEX, loader.name);
    }
    // The io library's roads that name a file go by the program's rules for files; the work the
    // other libraries do in C is charged against the budget; no protected call or resume catches
    // a run's stop.
    LuaIoLibrary::Confine(m_state);
    LuaProtectedCalls::Install(m_state);
    LuaWorkCharges::Install(m_state);
}

double LuaUtil::GetDouble(const char* name)
{
    const char* const notDouble = "Called Double Config on a lua variable that ISN'T a double!";
    const auto line = [name, notDouble]
    { return "LuaUtil::GetDouble: " + GlobalName(name) + ": " + notDouble + "; 0 is used"; };
    if (!name)
    {
        Report("GetDouble", notDouble, line());
        return 0.0;
    }
    StackGuard guard(m_state);
    // A raw read: a script may give the globals an __index that raises errors for undeclared
    // names, and an error outside a protected call would end the program.
    lua_pushstring(m_state, name);
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    if (!lua_isnumber(m_state, -1))
    {
        Report("GetDouble", notDouble, line());
        return 0.0;
    }
    return static_cast<double>(lua_tonumber(m_state, -1));
}

std::string LuaUtil::GetString(const char* name)
{
    const char* const notString = "Called String Config on a lua variable that ISN'T a string!";
    const auto line = [name, notString]
    { return "LuaUtil::GetString: " + GlobalName(name) + ": " + notString + "; \"\" is used"; };
    if (!name)
    {
        Report("GetString", notString, line());
        return std::string();
    }
    StackGuard guard(m_state);
    // A raw read: a script may give the globals an __index that raises errors for undeclared
    // names, and an error outside a protected call would end the program.
    lua_pushstring(m_state, name);
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    if (!lua_isstring(m_state, -1))
    {
        Report("GetString", notString, line());
        return std::string();
    }
    size_t length = 0;
    const char* text = lua_tolstring(m_state, -1, &length); // converts a number copy, not the global
    return std::string(text, length);
}

std::string LuaUtil::GetTypeName(const char* name)
{
    if (!name)
        return "nil";
    StackGuard guard(m_state);
    lua_pushstring(m_state, name);
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    return lua_typename(m_state, lua_type(m_state, -1));
}

bool LuaUtil::TryGetDouble(const char* name, double& value)
{
    if (!name)
        return false;
    StackGuard guard(m_state);
    lua_pushstring(m_state, name);
    lua_rawget(m_state, LUA_GLOBALSINDEX);
    if (!lua_isnumber(m_state, -1))
        return false;
    value = static_cast<double>(lua_tonumber(m_state, -1));
    return true;
}

std::string LuaUtil::FindScript(const char* name)
{
    if (!name)
        return std::string();
    const std::string whole = name;
    const size_t slash = whole.find_last_of("/\\");
    const std::string directory = slash == std::string::npos ? std::string() : whole.substr(0, slash + 1);
    const std::string fileName = whole.substr(directory.size());
    const size_t dot = fileName.rfind('.');
    const std::string stem = dot == std::string::npos ? fileName : fileName.substr(0, dot);

    // The whole name, extension included, is what the first three candidates extend: the game
    // asks for "Startup.lua" and its compiled form would be "Startup.lua.LUB".
    const std::string candidates[] = {directory + "Scripts/" + whole + ".LUB",
                                      directory + "Scripts/" + whole + ".LUA", directory + whole + ".LUB",
                                      directory + stem + ".LUA"};
    for (const std::string& candidate : candidates)
    {
        if (!plat::FileExists(candidate))
            continue;
        if (std::FILE* file = plat::OpenFile(candidate, "r"))
        {
            std::fclose(file);
            return plat::ResolvePath(candidate);
        }
    }
    return plat::ResolvePath(whole);
}

bool LuaUtil::RunScript(const char* name)
{
    return RunScript(name, nullptr);
}

bool LuaUtil::RunScript(const char* name, std::string* failure)
{
    if (failure)
        failure->clear();
    const std::string path = FindScript(name);
    // Failed loads and runs leave their message on the stack; the guard drops it after the
    // report, and a chunk's results too, so repeated runs never grow the stack.
    StackGuard guard(m_state);
    // A failure goes to the caller that asked for it, or is reported (`line` for the log).
    const auto fail = [&](const std::string& outcome, const std::string& message, const char* title,
                          const std::string& text, const std::string& line)
    {
        if (failure)
            *failure = OneLine(path + " " + outcome + ": " + WithoutPrefix(message, path + ": "));
        else
            Report(title, text, line);
    };
    // What earlier scripts left as garbage (a compile stopped midway may leave most of the memory
    // limit) is freed first, so each script has the memory the others hold, not their garbage.
    // The collection is a protected call under the memory limit: the only finalisers are the io
    // library's own (no script reaches a handle's metatable), and should one ever fail or grow,
    // its error ends the collection, not the program.
    const bool outermost = !LuaRunBudget::ScriptRunning();
    if (outermost)
    {
        if (lua_cpcall(m_state, &CollectGarbage, nullptr) != 0)
            lua_pop(m_state, 1);
        LuaRunBudget::SetCollecting(false);
    }
    else if (LuaRunBudget::Noticed())
    {
        // A run that must stop starts no other (a game function it called may run one).
        const std::string message = LuaRunBudget::StopMessage();
        const std::string text = "Error Running Script: " + path + "\n Message: " + message;
        fail("was not run", message, "Run script failed", text,
             "LuaUtil::RunScript: " + path + ": " + text + "; the script is not run");
        return false;
    }
    // The outermost run, its compile included, is under the clock, the instruction budget and the
    // termination watch; a script run from inside another (a C function a script calls may run
    // one) shares the outer run's, and the clock counts again while it runs, though the game's
    // function that started it is not counted. A request to end the program (SIGTERM) that
    // arrives meanwhile stops it at its next look, and then goes on to its handler as ever.
    std::optional<plat::TerminationWatch> watch;
    bool resumed = false;
    if (outermost)
    {
        watch.emplace();
        LuaRunBudget::StartOutermost(path);
    }
    else
        resumed = LuaRunBudget::ResumeClock();
    // Ends the clock's part on every road out of here.
    struct ClockEnd
    {
        bool outermost;
        bool resumed;
        std::optional<plat::TerminationWatch>& watch;
        ~ClockEnd()
        {
            if (outermost)
            {
                watch.reset();
                LuaRunBudget::EndOutermost();
            }
            else if (resumed)
                LuaRunBudget::PauseClock();
        }
    } clockEnd{outermost, resumed, watch};

    bool allowed = true;
    bool found = false;
    const int status = LoadScriptFile(m_state, path.c_str(), "the script's compile", allowed, &found);
    if (!allowed)
    {
        const std::string text = "Error Running Script: " + path + "\n Message: " + kPrecompiledRefused;
        fail("was not run", kPrecompiledRefused, "Run script failed", text,
             "LuaUtil::RunScript: " + path + ": " + text + "; the script is not run");
        std::fputs("\nSome error occured!\n", stdout);
        std::fflush(stdout);
        return false;
    }
    if (status != 0)
    {
        // A compile the clock or a request to end stopped says so, not that memory ran out.
        const bool stopped = LuaRunBudget::Stopped();
        const std::string message = stopped                ? LuaRunBudget::StopMessage()
                                    : status == LUA_ERRMEM ? MemoryMessage()
                                                           : TopMessage(m_state);
        const std::string text = "Error Running Script: " + path + "\n Message: " + message;
        fail("was not run", message, "Run script failed", text,
             "LuaUtil::RunScript: " + path + ": " + text + "; the script is not run");
        switch (stopped ? LUA_ERRRUN : status)
        {
        case LUA_ERRFILE:
            // A file that is there but was refused (larger than a script may be) is named as such.
            if (found)
                std::fputs(("\nThe script was not read: " + OneLine(message) + "\n").c_str(), stdout);
            else
                std::fputs("\nFile not found", stdout);
            break;
        case LUA_ERRSYNTAX:
            std::fputs("\nA syntax error was found while compiling the script\n", stdout);
            break;
        case LUA_ERRMEM:
            std::fputs("\nThe required memory could not be allocated\n", stdout);
            break;
        default:
            std::fputs("\nSome error occured!\n", stdout);
            break;
        }
        std::fflush(stdout);
        if (outermost)
            LuaRunBudget::ClearStop();
        return false;
    }
    // Under the instruction budget and the clock: a script that never ends is stopped and reported
    // like any other run-time error.
    if (outermost)
    {
        LuaRunBudget::HookRun(m_state);
        LuaIoLibrary::StartRun(path);
        for (RegisteredFunction& entry : m_functions)
        {
            entry.calls = 0;
            entry.refusedArgument = false;
        }
    }
    LuaRunBudget::EnterRun();
    const int result = lua_pcall(m_state, 0, LUA_MULTRET, 0);
    LuaRunBudget::LeaveRun();
    if (outermost)
    {
        lua_sethook(m_state, nullptr, 0, 0);
        LuaIoLibrary::EndRun();
    }
    // A stop that a coroutine.resume or a pcall caught and the script outran to its end before its
    // next look ended the run's work all the same.
    if (result != 0 || LuaRunBudget::Stopped())
    {
        const std::string message = LuaRunBudget::Stopped() ? LuaRunBudget::StopMessage()
                                    : result == LUA_ERRMEM  ? MemoryMessage()
                                                            : TopMessage(m_state);
        const std::string text = "Lua Error - Script Run\nScript Name:" + path + "\nError Message:" + message;
        fail("stopped", message, "Call Script Failed", text + "\n",
             "LuaUtil::RunScript: " + path + ": " + text + "; the script stops there");
    }
    if (outermost)
        LuaRunBudget::ClearStop();
    return true;
}

int LuaUtil::RegisterFunction(const std::string& name, lua_CFunction function, const ArgumentBounds& bounds)
{
    for (const RegisteredFunction& entry : m_functions)
    {
        if (entry.name == name)
            return entry.function == function ? AlreadyRegistered : NameTaken;
        if (entry.function == function)
            return FunctionRegistered;
    }
    lua_pushinteger(m_state, static_cast<lua_Integer>(m_functions.size()));
    lua_pushcclosure(m_state, &CallRegistered, 1);
    lua_setfield(m_state, LUA_GLOBALSINDEX, name.c_str());
    m_functions.push_back({name, function, bounds, 0, false});
    return Registered;
}

int LuaUtil::CallRegistered(lua_State* L)
{
    RegisteredFunction& entry =
        s_instance->m_functions[static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(1)))];
    if (entry.calls < kMaxCallsPerRun)
    {
        ++entry.calls;
        // What one call may cost is bounded before the function sees its arguments, so a text
        // longer than any it can use is never copied.
        std::size_t bytes = 0;
        ArgumentBound bound{};
        if (const int index = ArgumentPastBound(L, entry.bounds, bytes, bound))
        {
            if (!entry.refusedArgument)
            {
                entry.refusedArgument = true;
                plat::WriteLogLine("LuaUtil: " + LuaRunBudget::Script() + ": " + entry.name + ": argument " +
                                   std::to_string(index) + " holds " + std::to_string(bytes) +
                                   (bytes == 1 ? " byte" : " bytes") + ", more than the " +
                                   std::to_string(bound.maxBytes) + " of " + bound.what +
                                   "; its calls with such an argument do nothing in this run");
            }
            return 0;
        }
        // The game's function is bounded by its calls and its arguments, not by the clock, which
        // stops while it runs: called in a protected call of its own, so that the clock counts
        // again whichever way it ends; its error goes on as it was.
        lua_pushvalue(L, lua_upvalueindex(1));
        lua_pushcclosure(L, &CallGameFunction, 1);
        lua_insert(L, 1);
        const bool paused = LuaRunBudget::PauseClock();
        const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
        if (paused)
            LuaRunBudget::ResumeClock();
        if (status != 0)
            return lua_error(L);
        // A look on the way back: a run the function ran from inside may have stopped it.
        if (LuaRunBudget::MustStop(L))
            luaL_error(L, "did not finish");
        return lua_gettop(L);
    }
    if (entry.calls++ == kMaxCallsPerRun)
        plat::WriteLogLine("LuaUtil: " + LuaRunBudget::Script() + ": " + entry.name +
                           ": a script run may call it at most " + std::to_string(kMaxCallsPerRun) +
                           " times; its later calls in this run do nothing");
    return 0;
}

int LuaUtil::CallGameFunction(lua_State* L)
{
    const RegisteredFunction& entry =
        s_instance->m_functions[static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(1)))];
    std::string what;
    try
    {
        return entry.function(L);
    }
    catch (const std::exception& exception)
    {
        what = exception.what();
    }
    return luaL_error(L, "%s failed: %s", entry.name.c_str(), what.c_str());
}

int LuaUtil::ArgCount(lua_State* L)
{
    return L ? lua_gettop(L) : 0;
}

std::string LuaUtil::ArgString(lua_State* L, int index)
{
    if (!L || index < 1 || index > lua_gettop(L) || !lua_isstring(L, index))
        return std::string();
    // A number argument is turned into a string in its own slot, which the caller never reads back.
    size_t length = 0;
    const char* text = lua_tolstring(L, index, &length);
    return std::string(text, length);
}

double LuaUtil::ArgNumber(lua_State* L, int index)
{
    if (!L || index < 1 || index > lua_gettop(L) || !lua_isnumber(L, index))
        return 0.0;
    return static_cast<double>(lua_tonumber(L, index));
}

int LuaUtil::GetStackTop() const
{
    return lua_gettop(m_state);
}
