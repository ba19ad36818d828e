#include "common/LuaWorkCharges.h"

#include "common/LuaPatterns.h"
#include "common/LuaUtil.h"

#include <lua.hpp>

#include <climits>
#include <cstddef>
#include <cstring>

namespace
{
// The most elements a table can hold within the memory limit, each taking at least 16 bytes: a
// range that asks for more meets a missing element before its end.
constexpr double kMostElements = static_cast<double>(LuaUtil::kMaxMemoryBytes / 16 + 1);

// The library's name of the function being charged ("string.find"): upvalue 2 of each charged
// stand-in, a static text.
const char* Name(lua_State* L)
{
    return static_cast<const char*>(lua_touserdata(L, lua_upvalueindex(2)));
}

// Charges `instructions` (any size; none when not positive) and stops the script there when that
// spends its budget or its time is over; `what` names the work. Returns what it charged.
long long Charge(lua_State* L, double instructions, const char* what)
{
    const double most = 4e18;
    const long long charged =
        instructions > 0 ? static_cast<long long>(instructions < most ? instructions : most) : 0;
    LuaUtil::ChargeWork(L, charged, what);
    return charged;
}

// The same for the stand-in that is running.
long long Charge(lua_State* L, double instructions)
{
    return Charge(L, instructions, Name(L));
}

// Calls the original (upvalue 1) with the call's arguments and gives back all its results.
int CallOriginal(lua_State* L)
{
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// A position in a string of `length` bytes as the string library reads it: negative from the end.
double Position(lua_Integer at, std::size_t length)
{
    double position = static_cast<double>(at);
    if (position < 0)
        position += static_cast<double>(length) + 1;
    return position >= 0 ? position : 0;
}

// The string functions ----------------------------------------------------------------------

// string.byte(s [, i [, j]]): a value per byte of the slice.
int Byte(lua_State* L)
{
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    double first = Position(luaL_optinteger(L, 2, 1), length);
    double last = Position(luaL_optinteger(L, 3, static_cast<lua_Integer>(first)), length);
    if (first < 1)
        first = 1;
    if (last > static_cast<double>(length))
        last = static_cast<double>(length);
    Charge(L, 2 * (last - first + 1));
    return CallOriginal(L);
}

// string.char(...), string.select-like: a unit per argument.
int PerArgument(lua_State* L)
{
    Charge(L, lua_gettop(L));
    return CallOriginal(L);
}

// The start a search from argument `init` begins at, as the string library takes it.
double SearchStart(lua_State* L, int init, std::size_t length)
{
    double start = Position(luaL_optinteger(L, init, 1), length) - 1;
    if (start < 0)
        start = 0;
    if (start > static_cast<double>(length))
        start = static_cast<double>(length);
    return start;
}

// The pattern functions are our own matcher's (LuaPatterns), which takes what is charged here as
// paid for its first steps and charges the rest as it goes.

// string.find and string.match (s, pattern [, init [, plain]]): each place of the subject tried,
// where the pattern may be compared up to its length (a plain search compares it whole).
long long ChargeSearch(lua_State* L)
{
    std::size_t length = 0;
    std::size_t patternLength = 0;
    luaL_checklstring(L, 1, &length);
    luaL_checklstring(L, 2, &patternLength);
    const double places = static_cast<double>(length) - SearchStart(L, 3, length) + 1;
    return Charge(L, places * (1 + static_cast<double>(patternLength) / 64) / 4 +
                         static_cast<double>(patternLength));
}

int Find(lua_State* L)
{
    return LuaPatterns::Find(L, Name(L), ChargeSearch(L));
}

int Match(lua_State* L)
{
    return LuaPatterns::Match(L, Name(L), ChargeSearch(L));
}

// string.gmatch (s, pattern): the places its iterator will try, charged when it is made.
int Gmatch(lua_State* L)
{
    std::size_t length = 0;
    std::size_t patternLength = 0;
    luaL_checklstring(L, 1, &length);
    luaL_checklstring(L, 2, &patternLength);
    return LuaPatterns::Gmatch(
        L, Name(L), Charge(L, static_cast<double>(length) + 1 + static_cast<double>(patternLength)));
}

// string.gsub (s, pattern, repl [, n]): each place tried, and the replacement text where a string.
int Gsub(lua_State* L)
{
    std::size_t length = 0;
    std::size_t patternLength = 0;
    luaL_checklstring(L, 1, &length);
    luaL_checklstring(L, 2, &patternLength);
    std::size_t replacement = 0;
    if (lua_type(L, 3) == LUA_TSTRING)
        lua_tolstring(L, 3, &replacement);
    return LuaPatterns::Gsub(L, Name(L),
                             Charge(L, 4 * (static_cast<double>(length) + 1) +
                                           static_cast<double>(patternLength) +
                                           static_cast<double>(replacement)));
}

// string.format (format, ...): its format and the text of every argument it may copy or quote.
int Format(lua_State* L)
{
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    double work = static_cast<double>(length);
    for (int i = 2; i <= lua_gettop(L); ++i)
    {
        std::size_t argument = 0;
        if (lua_type(L, i) == LUA_TSTRING)
            lua_tolstring(L, i, &argument);
        work += 10 + static_cast<double>(argument);
    }
    Charge(L, work);
    return CallOriginal(L);
}

// string.lower, upper, reverse (s): each byte.
int EachByte(lua_State* L)
{
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    Charge(L, static_cast<double>(length));
    return CallOriginal(L);
}

// string.rep (s, n): each repetition, and each byte of the result. The count is read as the
// original reads it, so what is charged is what it will repeat.
int Rep(lua_State* L)
{
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    const double times = static_cast<double>(static_cast<int>(luaL_checkinteger(L, 2)));
    // A result past the memory limit is Lua's memory error, as it would be once built, without
    // the work of building it.
    if (times * static_cast<double>(length) > static_cast<double>(LuaUtil::kMaxMemoryBytes) &&
        LuaUtil::ScriptRunning())
        lua_newuserdata(L, LuaUtil::kMaxMemoryBytes + 1);
    if (times > 0)
        Charge(L, times * (LuaWorkCharges::kPerRepetition +
                           LuaWorkCharges::kPerByteBuilt * static_cast<double>(length)));
    return CallOriginal(L);
}

// string.sub (s, i [, j]): the bytes it copies.
int Sub(lua_State* L)
{
    std::size_t length = 0;
    luaL_checklstring(L, 1, &length);
    const double first = Position(luaL_checkinteger(L, 2), length);
    const double last = Position(luaL_optinteger(L, 3, -1), length);
    Charge(L, ((last < static_cast<double>(length) ? last : static_cast<double>(length)) -
               (first < 1 ? 1 : first) + 1) /
                  16);
    return CallOriginal(L);
}

// The table functions -----------------------------------------------------------------------

// The border of the table at argument 1 (its "#"), as the table library takes its size.
int Size(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    return static_cast<int>(lua_objlen(L, 1));
}

// table.concat (t [, sep [, i [, j]]]): each element joined, with a separator.
int Concat(lua_State* L)
{
    std::size_t separator = 0;
    luaL_optlstring(L, 2, "", &separator);
    luaL_checktype(L, 1, LUA_TTABLE);
    const double first = static_cast<double>(static_cast<int>(luaL_optinteger(L, 3, 1)));
    const double last =
        static_cast<double>(lua_isnoneornil(L, 4) ? Size(L) : static_cast<int>(luaL_checkinteger(L, 4)));
    double elements = last - first + 1;
    if (elements > kMostElements)
        elements = kMostElements;
    Charge(L, elements * (LuaWorkCharges::kPerElementJoined + static_cast<double>(separator)));
    return CallOriginal(L);
}

// unpack (t [, i [, j]]): each element it gives. A range whose length is no positive int that the
// stack can take is Lua's own "too many results to unpack": the original computes that length in
// an int, and where it overflows it would push past the end of the stack.
int Unpack(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    const long long first = static_cast<int>(luaL_optinteger(L, 2, 1));
    const long long last = lua_isnoneornil(L, 3) ? Size(L) : static_cast<int>(luaL_checkinteger(L, 3));
    if (first > last)
        return CallOriginal(L);
    const long long elements = last - first + 1;
    if (elements > INT_MAX || !lua_checkstack(L, static_cast<int>(elements)))
        return luaL_error(L, "too many results to unpack");
    Charge(L, static_cast<double>(elements) * LuaWorkCharges::kPerElementJoined);
    return CallOriginal(L);
}

// table.insert (t, [pos,] value): the elements it moves up, as Lua 5.1 does at any position: past
// the end it sets that one element, and below 1 it moves every element between the position and
// the table's end (two billion for a position near -2^31, which the charge stops first).
int Insert(lua_State* L)
{
    const int end = Size(L) + 1;
    if (lua_gettop(L) == 3)
    {
        const int position = static_cast<int>(luaL_checkinteger(L, 2));
        if (position < end)
            Charge(L, (static_cast<double>(end) - position) * LuaWorkCharges::kPerElementMoved);
    }
    return CallOriginal(L);
}

// table.remove (t [, pos]): the elements it moves down (none for a position outside the table,
// which removes nothing).
int Remove(lua_State* L)
{
    const int end = Size(L);
    const int position = lua_isnoneornil(L, 2) ? end : static_cast<int>(luaL_checkinteger(L, 2));
    if (1 <= position && position <= end)
        Charge(L, static_cast<double>(end - position) * LuaWorkCharges::kPerElementMoved);
    return CallOriginal(L);
}

// The order table.sort uses, charged per comparison: the script's function (upvalue 1) or, when
// it gave none, Lua's "<".
int ChargedOrder(lua_State* L)
{
    LuaUtil::ChargeWork(L, LuaWorkCharges::kPerComparison, "table.sort");
    if (lua_isnil(L, lua_upvalueindex(1)))
    {
        lua_pushboolean(L, lua_lessthan(L, 1, 2));
        return 1;
    }
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

// table.sort (t [, comp]): each element once, then each comparison as it is made.
int Sort(lua_State* L)
{
    Charge(L, Size(L));
    if (!lua_isnoneornil(L, 2))
        luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    lua_pushcclosure(L, &ChargedOrder, 1);
    return CallOriginal(L);
}

// A function the script gave, called per element by table.foreach and foreachi: charged per call.
int ChargedVisit(lua_State* L)
{
    LuaUtil::ChargeWork(L, LuaWorkCharges::kPerCall, "table.foreach");
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// table.foreach and foreachi (t, f).
int ForEach(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    lua_settop(L, 2);
    lua_pushcclosure(L, &ChargedVisit, 1);
    return CallOriginal(L);
}

// table.maxn (t): the largest positive number among the keys, counting each entry as it walks.
int Maxn(lua_State* L)
{
    luaL_checktype(L, 1, LUA_TTABLE);
    lua_Number largest = 0;
    int walked = 0;
    for (lua_pushnil(L); lua_next(L, 1) != 0; lua_pop(L, 1))
    {
        if (++walked == 256)
        {
            LuaUtil::ChargeWork(L, 256 * 4, "table.maxn");
            walked = 0;
        }
        if (lua_type(L, -2) == LUA_TNUMBER)
        {
            const lua_Number key = lua_tonumber(L, -2);
            if (key > largest)
                largest = key;
        }
    }
    lua_pushnumber(L, largest);
    return 1;
}

// The base functions ------------------------------------------------------------------------

// print (...): a write to standard output, and each value's text.
int Print(lua_State* L)
{
    Charge(L, LuaWorkCharges::kPerPrint + lua_gettop(L));
    return CallOriginal(L);
}

// tonumber (e [, base]): the text it reads.
int ToNumber(lua_State* L)
{
    std::size_t length = 0;
    if (lua_type(L, 1) == LUA_TSTRING)
        lua_tolstring(L, 1, &length);
    Charge(L, static_cast<double>(length) / 4);
    return CallOriginal(L);
}

// collectgarbage (opt [, arg]): a collection or a step walks what the scripts' values hold. The
// collector's settings are the script's: one that makes every allocation walk all the values
// ("setpause" 0, "setstepmul" 0 or very large) slows the script, which the clock stops.
int CollectGarbage(lua_State* L)
{
    const char* option = luaL_optstring(L, 1, "collect");
    if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0)
        Charge(L, static_cast<double>(lua_gc(L, LUA_GCCOUNT, 0)) * 1024 / 4);
    return CallOriginal(L);
}

// The stand-in `Charged` for the length of its call (LuaUtil::ChargedCall).
template <lua_CFunction Charged> int Call(lua_State* L)
{
    const LuaUtil::ChargedCall call;
    return Charged(L);
}

// Puts `charged`, with the original and the library's name for it (`whole`, "string.find") as
// its upvalues, in place of field `name` of the table on the top of the stack; nothing when there
// is no such function.
void Replace(lua_State* L, const char* name, const char* whole, lua_CFunction charged)
{
    lua_getfield(L, -1, name);
    if (!lua_isfunction(L, -1))
    {
        lua_pop(L, 1);
        return;
    }
    lua_pushlightuserdata(L, const_cast<char*>(whole));
    lua_pushcclosure(L, charged, 2);
    lua_setfield(L, -2, name);
}
} // namespace

void LuaWorkCharges::Install(lua_State* L)
{
    const int top = lua_gettop(L);
    const struct
    {
        const char* name;
        const char* whole;
        lua_CFunction charged;
    } base[] = {{"unpack", "unpack", &Call<&Unpack>},
                {"select", "select", &Call<&PerArgument>},
                {"print", "print", &Call<&Print>},
                {"tonumber", "tonumber", &Call<&ToNumber>},
                {"collectgarbage", "collectgarbage", &Call<&CollectGarbage>}},
      string[] = {{"byte", "string.byte", &Call<&Byte>},
                  {"char", "string.char", &Call<&PerArgument>},
                  {"find", "string.find", &Call<&Find>},
                  {"match", "string.match", &Call<&Match>},
                  {"gmatch", "string.gmatch", &Call<&Gmatch>},
                  {"gfind", "string.gfind", &Call<&Gmatch>},
                  {"gsub", "string.gsub", &Call<&Gsub>},
                  {"format", "string.format", &Call<&Format>},
                  {"lower", "string.lower", &Call<&EachByte>},
                  {"upper", "string.upper", &Call<&EachByte>},
                  {"reverse", "string.reverse", &Call<&EachByte>},
                  {"rep", "string.rep", &Call<&Rep>},
                  {"sub", "string.sub", &Call<&Sub>}},
      table[] = {
          {"concat", "table.concat", &Call<&Concat>},    {"insert", "table.insert", &Call<&Insert>},
          {"remove", "table.remove", &Call<&Remove>},    {"sort", "table.sort", &Call<&Sort>},
          {"foreach", "table.foreach", &Call<&ForEach>}, {"foreachi", "table.foreachi", &Call<&ForEach>}};
    lua_pushvalue(L, LUA_GLOBALSINDEX);
    for (const auto& entry : base)
        Replace(L, entry.name, entry.whole, entry.charged);
    lua_pop(L, 1);
    lua_getglobal(L, LUA_STRLIBNAME);
    if (lua_istable(L, -1))
        for (const auto& entry : string)
            Replace(L, entry.name, entry.whole, entry.charged);
    lua_pop(L, 1);
    lua_getglobal(L, LUA_TABLIBNAME);
    if (lua_istable(L, -1))
    {
        for (const auto& entry : table)
            Replace(L, entry.name, entry.whole, entry.charged);
        lua_pushcfunction(L, &Call<&Maxn>);
        lua_setfield(L, -2, "maxn");
    }
    lua_settop(L, top);
}
