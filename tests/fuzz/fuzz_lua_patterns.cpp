// The pattern functions the scripts have (string.find, match, gmatch, gfind and gsub, our own
// matcher behind the charges) against the library's own in a plain interpreter: the same call on
// the same arguments (the subject, the pattern, init, find's plain flag, gsub's replacement as a
// string, a number, a table, a function or a wrong kind, and its count) gives the same results and
// the same messages, to the byte; gmatch's iterator is called past its end. Our side runs as a
// script through LuaUtil::RunScript under a small instruction budget, which ends an input whose
// matching backtracks too long (the library's own would take as long, and is then not called).
//
// Input: the subject, the pattern and the replacement's text (FuzzedDataProvider's strings, each
// ended by a backslash and one more byte), then the choices, one byte each, read from the end.
// Bounded run: 4000 inputs
#include "FuzzSupport.h"

#include "common/LuaUtil.h"

#include <fuzzer/FuzzedDataProvider.h>
#include <lua.hpp>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace
{
// Small enough that no replacement makes a result near the memory limit of a script run.
constexpr std::size_t kMostSubject = 256;
constexpr std::size_t kMostPattern = 128;
constexpr std::size_t kMostReplacement = 32;

const char* const kCalls[] = {"find", "match", "gmatch", "gfind", "gsub"};

// The functions gsub may be given, each a chunk named "=repl" that returns it.
const char* const kFunctions[] = {
    "return function(...) return (...) end",
    "return function() return nil end",
    "return function() return false end",
    "return function(...) return select('#', ...) end",
    "return function() return {} end",
    "return function(...) return table.concat({...}, ',') end",
    "return function(s) error('no ' .. tostring(s)) end",
    "return function(s) return string.gsub(s, '%w', '%0%0') end",
};

// A table's value for a key, by kind.
const char* const kTableValues[] = {"return function(k) return '<' .. k .. '>' end",
                                    "return function(k) return #k end", "return function() return false end",
                                    "return function() return true end", "return function() return {} end"};

// Runs the call given in the globals CALL (the function's name in the string table), ARGS (its
// arguments, ARGS.n of them) and TURNS (the iterator's calls for gmatch), keeping each call's
// results (pcall's) in RESULTS.
const char* const kDriver =
    "local f = string[CALL]\n"
    "local results = {}\n"
    "local function keep(...) results[#results + 1] = {n = select('#', ...), ...} end\n"
    "if CALL == 'gmatch' or CALL == 'gfind' then\n"
    "  local ok, step = pcall(f, unpack(ARGS, 1, ARGS.n))\n"
    "  if ok then for i = 1, TURNS do keep(pcall(step)) end else keep(ok, step) end\n"
    "else\n"
    "  keep(pcall(f, unpack(ARGS, 1, ARGS.n)))\n"
    "end\n"
    "RESULTS = results\n";

// One call, as read from the input.
struct Call
{
    int function = 0;
    std::string subject;
    bool subjectIsNumber = false;
    int subjectNumber = 0;
    std::string pattern;
    int third = 0; // init's kind for find, match; the replacement's for gsub
    int thirdNumber = 0;
    int fourth = 0; // plain's kind for find, match; the count's for gsub
    int fourthNumber = 0;
    std::string text; // the replacement's text, or the table's keys (split at ',')
    int functionKind = 0;
    std::vector<int> valueKinds;
    int metaKind = 0;
};

// Pushes the value of a function chunk's result.
void PushChunk(lua_State* L, const char* source)
{
    if (luaL_loadbuffer(L, source, std::string(source).size(), "=repl") != 0 || lua_pcall(L, 0, 1, 0) != 0)
        fuzzsupport::Fail(std::string("cannot make ") + source);
}

// A number argument of kind `kind`: absent (false), nil, an integer, a fraction, a numeric text, a
// word, a number past every integer.
bool PushNumberArgument(lua_State* L, int kind, int number)
{
    switch (kind)
    {
    case 0:
        return false;
    case 1:
        lua_pushnil(L);
        break;
    case 2:
        lua_pushinteger(L, number);
        break;
    case 3:
        lua_pushnumber(L, number / 4.0);
        break;
    case 4:
        lua_pushstring(L, std::to_string(number).c_str());
        break;
    case 5:
        lua_pushstring(L, "x");
        break;
    default:
        lua_pushnumber(L, number < 0 ? -1e300 : 1e300);
        break;
    }
    return true;
}

// The table gsub looks its matches up in: a value for each key of the text, of its kind; and, by
// kind, an __index for the rest that gives the key twice or raises an error.
void PushTable(lua_State* L, const Call& call)
{
    lua_newtable(L);
    std::size_t start = 0;
    for (std::size_t i = 0; start <= call.text.size(); ++i)
    {
        const std::size_t comma = std::min(call.text.find(',', start), call.text.size());
        const std::string key = call.text.substr(start, comma - start);
        lua_pushlstring(L, key.data(), key.size());
        PushChunk(L, kTableValues[call.valueKinds[i % call.valueKinds.size()]]);
        lua_pushvalue(L, -2);
        lua_call(L, 1, 1);
        lua_rawset(L, -3);
        start = comma + 1;
    }
    if (call.metaKind == 0)
        return;
    lua_newtable(L);
    PushChunk(L, call.metaKind == 1 ? "return function(t, k) return k .. k end"
                                    : "return function(t, k) error('no key ' .. tostring(k)) end");
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
}

// CALL, ARGS and TURNS for `call` in `L`.
void SetCall(lua_State* L, const Call& call)
{
    lua_pushstring(L, kCalls[call.function]);
    lua_setglobal(L, "CALL");
    lua_pushinteger(L, static_cast<lua_Integer>(std::max<std::size_t>(call.subject.size(), 32)) + 3);
    lua_setglobal(L, "TURNS");
    lua_newtable(L);
    int count = 0;
    const auto add = [L, &count] { lua_rawseti(L, -2, ++count); };
    if (call.subjectIsNumber)
        lua_pushnumber(L, call.subjectNumber / 8.0);
    else
        lua_pushlstring(L, call.subject.data(), call.subject.size());
    add();
    lua_pushlstring(L, call.pattern.data(), call.pattern.size());
    add();
    const bool gsub = std::string(kCalls[call.function]) == "gsub";
    const bool gmatch = !gsub && kCalls[call.function][0] == 'g';
    // gsub's replacement, absent in kind 5 (the library's "string/function/table expected" on no
    // value), and its count.
    if (gsub && call.third != 5)
    {
        switch (call.third)
        {
        case 0:
            lua_pushlstring(L, call.text.data(), call.text.size());
            break;
        case 1:
            lua_pushnumber(L, call.thirdNumber / 2.0);
            break;
        case 2:
            PushTable(L, call);
            break;
        case 3:
            PushChunk(L, kFunctions[call.functionKind]);
            break;
        case 4:
            lua_pushboolean(L, 1);
            break;
        default:
            lua_pushnil(L);
            break;
        }
        add();
        if (PushNumberArgument(L, call.fourth, call.fourthNumber))
            add();
    }
    else if (!gsub && !gmatch && PushNumberArgument(L, call.third, call.thirdNumber))
    {
        add();
        const int plain = call.fourth % 6;
        if (plain > 0)
        {
            if (plain == 1)
                lua_pushnil(L);
            else if (plain == 2 || plain == 3)
                lua_pushboolean(L, plain == 3);
            else if (plain == 4)
                lua_pushinteger(L, 0);
            else
                lua_pushstring(L, "");
            add();
        }
    }
    lua_pushinteger(L, count);
    lua_setfield(L, -2, "n");
    lua_setglobal(L, "ARGS");
}

// A value as the comparison sees it: its type and its bytes or number.
std::string Shown(lua_State* L, int index)
{
    switch (lua_type(L, index))
    {
    case LUA_TNIL:
        return "nil";
    case LUA_TBOOLEAN:
        return lua_toboolean(L, index) ? "true" : "false";
    case LUA_TNUMBER:
    {
        char text[64];
        std::snprintf(text, sizeof text, "number %.17g", static_cast<double>(lua_tonumber(L, index)));
        return text;
    }
    case LUA_TSTRING:
    {
        std::size_t length = 0;
        const char* text = lua_tolstring(L, index, &length);
        return "string \"" + std::string(text, length) + "\"";
    }
    default:
        return lua_typename(L, lua_type(L, index));
    }
}

// Every result RESULTS holds in `L`, one text per call.
std::vector<std::string> Results(lua_State* L)
{
    std::vector<std::string> shown;
    lua_getglobal(L, "RESULTS");
    if (!lua_istable(L, -1))
        fuzzsupport::Fail("the driver left no results");
    for (int i = 1;; ++i)
    {
        lua_rawgeti(L, -1, i);
        if (lua_isnil(L, -1))
        {
            lua_pop(L, 1);
            break;
        }
        lua_getfield(L, -1, "n");
        const int count = static_cast<int>(lua_tointeger(L, -1));
        lua_pop(L, 1);
        std::string line = std::to_string(count) + ":";
        for (int j = 1; j <= count; ++j)
        {
            lua_rawgeti(L, -1, j);
            line += " " + Shown(L, -1);
            lua_pop(L, 1);
        }
        shown.push_back(line);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    return shown;
}

int Silent(lua_State*)
{
    return 0;
}

void Quiet(const std::string&, const std::string&) {}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::Init();
    LuaUtil::SetReportHandler(&Quiet);
    LuaUtil::SetInstructionBudget(300000);
    // The budget, not the machine's speed, ends an input, so a bounded run does the same work each
    // time; the clock stays a backstop, under libFuzzer's own 25 s.
    LuaUtil::SetTimeLimit(20);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzzsupport::InWorkFolder here;
    FuzzedDataProvider input(data, size);
    Call call;
    call.function = input.ConsumeIntegralInRange(0, 4);
    call.subjectIsNumber = input.ConsumeIntegralInRange(0, 7) == 7;
    call.subjectNumber = input.ConsumeIntegralInRange(-4000, 4000);
    call.third = input.ConsumeIntegralInRange(0, 6);
    call.thirdNumber = input.ConsumeIntegralInRange(-300, 300);
    call.fourth = input.ConsumeIntegralInRange(0, 6);
    call.fourthNumber = input.ConsumeIntegralInRange(-3, 60);
    call.functionKind = input.ConsumeIntegralInRange(0, static_cast<int>(std::size(kFunctions)) - 1);
    call.metaKind = input.ConsumeIntegralInRange(0, 2);
    for (int i = 0; i < 3; ++i)
        call.valueKinds.push_back(
            input.ConsumeIntegralInRange(0, static_cast<int>(std::size(kTableValues)) - 1));
    call.subject = input.ConsumeRandomLengthString(kMostSubject);
    call.pattern = input.ConsumeRandomLengthString(kMostPattern);
    call.text = input.ConsumeRandomLengthString(kMostReplacement);

    // Ours, as a script runs it.
    LuaUtil::ResetInstance();
    LuaUtil& lua = LuaUtil::Instance();
    lua_State* ours = lua.GetState();
    lua_pushcfunction(ours, &Silent);
    lua_setglobal(ours, "print");
    SetCall(ours, call);
    fuzzsupport::WriteFile("Driver.lua", kDriver);
    std::string failure;
    lua.RunScript("Driver.lua", &failure);
    if (failure.find("did not finish: more than ") != std::string::npos)
        return 0;
    FUZZ_CHECK(failure.empty(), failure);
    const std::vector<std::string> ourResults = Results(ours);

    // The library's own.
    lua_State* theirs = luaL_newstate();
    luaL_openlibs(theirs);
    SetCall(theirs, call);
    if (luaL_loadbuffer(theirs, kDriver, std::string(kDriver).size(), "@Driver.lua") != 0 ||
        lua_pcall(theirs, 0, 0, 0) != 0)
        fuzzsupport::Fail(std::string("the driver failed: ") + lua_tostring(theirs, -1));
    const std::vector<std::string> theirResults = Results(theirs);
    lua_close(theirs);

    for (std::size_t i = 0; i < std::max(ourResults.size(), theirResults.size()); ++i)
    {
        const std::string mine = i < ourResults.size() ? ourResults[i] : "(none)";
        const std::string library = i < theirResults.size() ? theirResults[i] : "(none)";
        FUZZ_CHECK(mine == library, std::string(kCalls[call.function]) + " call " + std::to_string(i + 1) +
                                        " gave " + mine + " where Lua's own gave " + library);
    }
    return 0;
}
