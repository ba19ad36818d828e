#include "common/LuaPatterns.h"

#include "common/LuaUtil.h"

#include <lua.hpp>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>

// A pattern is read as Lua 5.1 reads it, as a C text: it ends at its first NUL byte (a NUL is
// matched by "%z"), and a plain search (string.find's fourth argument, or a pattern with none of
// the special characters before its first NUL) compares all its bytes. The subject's byte past its
// end is the NUL every Lua string ends with, which is what "%f" sees there.
namespace
{
constexpr int kMostCaptures = LUA_MAXCAPTURES;
constexpr char kEscape = '%';
// The characters that make a pattern more than a plain text for string.find.
constexpr const char* kSpecials = "^$*+?.([%-";
// A capture's length while it is open, and for a position capture "()".
constexpr std::ptrdiff_t kUnfinished = -1;
constexpr std::ptrdiff_t kPosition = -2;

unsigned char Byte(char c)
{
    return static_cast<unsigned char>(c);
}

// The work of one call so far: the steps since the last look, and the steps the caller's charge
// has still paid for.
struct Pace
{
    lua_State* L;
    const char* name;
    long long paid;
    long long unlooked = 0;

    // Charges the steps since the last look that the charge did not pay for, and looks: a run that
    // must stop stops here.
    void Look()
    {
        const long long free = std::min(unlooked, paid);
        paid -= free;
        const long long owed = unlooked - free;
        unlooked = 0;
        LuaUtil::ChargeWork(L, owed, name);
    }

    void Step(long long steps = 1)
    {
        unlooked += steps;
        if (unlooked >= LuaPatterns::kStepsPerLook)
            Look();
    }
};

struct Capture
{
    const char* init;
    std::ptrdiff_t length; // or kUnfinished, kPosition
};

// One match of a pattern over a subject: the captures made so far and how deep the matcher is.
struct Matching
{
    Matching(lua_State* state, const char* subject, std::size_t length, Pace& pace)
        : L(state), subject(subject), end(subject + length), pace(pace)
    {
    }

    lua_State* L;
    const char* subject;
    const char* end;
    Pace& pace;
    int level = 0;
    int depth = 0;
    Capture captures[kMostCaptures] = {};
};

// The end of the single-character class at `p` ("x", "%a", "[a-z]"): where a quantifier may follow.
const char* ClassEnd(Matching& m, const char* p)
{
    switch (*p++)
    {
    case kEscape:
        if (*p == '\0')
            luaL_error(m.L, "malformed pattern (ends with '%%')");
        return p + 1;
    case '[':
        if (*p == '^')
            ++p;
        // The first character is the set's own, even a ']'.
        do
        {
            if (*p == '\0')
                luaL_error(m.L, "malformed pattern (missing ']')");
            if (*(p++) == kEscape && *p != '\0')
                ++p;
        } while (*p != ']');
        return p + 1;
    default:
        return p;
    }
}

// Whether `c` is of class `name` ("a", "d", ... ; a capital is the complement); any other
// character stands for itself.
bool MatchesClass(int c, int name)
{
    bool is = false;
    switch (std::tolower(name))
    {
    case 'a':
        is = std::isalpha(c);
        break;
    case 'c':
        is = std::iscntrl(c);
        break;
    case 'd':
        is = std::isdigit(c);
        break;
    case 'l':
        is = std::islower(c);
        break;
    case 'p':
        is = std::ispunct(c);
        break;
    case 's':
        is = std::isspace(c);
        break;
    case 'u':
        is = std::isupper(c);
        break;
    case 'w':
        is = std::isalnum(c);
        break;
    case 'x':
        is = std::isxdigit(c);
        break;
    case 'z':
        is = c == 0;
        break;
    default:
        return name == c;
    }
    return std::islower(name) ? is : !is;
}

// Whether `c` is in the set from `p` (its '[') to `last` (its ']').
bool MatchesSet(int c, const char* p, const char* last)
{
    bool in = true;
    if (p[1] == '^')
    {
        in = false;
        ++p;
    }
    while (++p < last)
    {
        if (*p == kEscape)
        {
            ++p;
            if (MatchesClass(c, Byte(*p)))
                return in;
        }
        else if (p[1] == '-' && p + 2 < last)
        {
            p += 2;
            if (Byte(p[-2]) <= c && c <= Byte(*p))
                return in;
        }
        else if (Byte(*p) == c)
            return in;
    }
    return !in;
}

// Whether `c` is of the single-character class from `p` to `ep`; a set counts a step per 32 of its
// bytes.
bool MatchesSingle(Matching& m, int c, const char* p, const char* ep)
{
    switch (*p)
    {
    case '.':
        return true;
    case kEscape:
        return MatchesClass(c, Byte(p[1]));
    case '[':
        m.pace.Step((ep - p) / 32);
        return MatchesSet(c, p, ep - 1);
    default:
        return Byte(*p) == c;
    }
}

const char* MatchHere(Matching& m, const char* s, const char* p);

// "%bxy" at `p` (the "xy"): the end of the balanced text at `s`, or null.
const char* MatchBalance(Matching& m, const char* s, const char* p)
{
    if (p[0] == '\0' || p[1] == '\0')
        luaL_error(m.L, "unbalanced pattern");
    if (s >= m.end || *s != p[0])
        return nullptr;
    const char open = p[0];
    const char close = p[1];
    int unclosed = 1;
    while (++s < m.end)
    {
        m.pace.Step();
        if (*s == close)
        {
            if (--unclosed == 0)
                return s + 1;
        }
        else if (*s == open)
            ++unclosed;
    }
    return nullptr;
}

// The item from `p` to `ep` as many times as it matches at `s`, then fewer until the rest matches.
const char* MaxExpand(Matching& m, const char* s, const char* p, const char* ep)
{
    std::ptrdiff_t count = 0;
    while (s + count < m.end && MatchesSingle(m, Byte(s[count]), p, ep))
    {
        m.pace.Step();
        ++count;
    }
    for (; count >= 0; --count)
        if (const char* result = MatchHere(m, s + count, ep + 1))
            return result;
    return nullptr;
}

// The item as few times as the rest allows.
const char* MinExpand(Matching& m, const char* s, const char* p, const char* ep)
{
    for (;;)
    {
        if (const char* result = MatchHere(m, s, ep + 1))
            return result;
        if (s < m.end && MatchesSingle(m, Byte(*s), p, ep))
            ++s;
        else
            return nullptr;
    }
}

const char* StartCapture(Matching& m, const char* s, const char* p, std::ptrdiff_t what)
{
    if (m.level >= kMostCaptures)
        luaL_error(m.L, "too many captures");
    m.captures[m.level] = {s, what};
    ++m.level;
    const char* result = MatchHere(m, s, p);
    if (!result)
        --m.level;
    return result;
}

const char* EndCapture(Matching& m, const char* s, const char* p)
{
    int open = m.level - 1;
    while (open >= 0 && m.captures[open].length != kUnfinished)
        --open;
    if (open < 0)
        luaL_error(m.L, "invalid pattern capture");
    m.captures[open].length = s - m.captures[open].init;
    const char* result = MatchHere(m, s, p);
    if (!result)
        m.captures[open].length = kUnfinished;
    return result;
}

// "%1" to "%9" (`digit`): the text capture `digit` took, again at `s`; a position capture's never
// matches.
const char* MatchCapture(Matching& m, const char* s, char digit)
{
    const int index = digit - '1';
    if (index < 0 || index >= m.level || m.captures[index].length == kUnfinished)
        luaL_error(m.L, "invalid capture index");
    const Capture& capture = m.captures[index];
    if (capture.length < 0 || m.end - s < capture.length)
        return nullptr;
    m.pace.Step(capture.length / 32);
    if (std::memcmp(capture.init, s, static_cast<std::size_t>(capture.length)) != 0)
        return nullptr;
    return s + capture.length;
}

// The pattern from `p` matched at `s`: the end of the match, or null.
const char* MatchHere(Matching& m, const char* s, const char* p)
{
    struct Deeper
    {
        explicit Deeper(Matching& matching) : m(matching)
        {
            if (++m.depth > LuaPatterns::kMostDepth)
                luaL_error(m.L, "pattern too complex");
        }
        ~Deeper() { --m.depth; }
        Matching& m;
    } deeper(m);
    for (;;)
    {
        m.pace.Step();
        switch (*p)
        {
        case '(':
            if (p[1] == ')')
                return StartCapture(m, s, p + 2, kPosition);
            return StartCapture(m, s, p + 1, kUnfinished);
        case ')':
            return EndCapture(m, s, p + 1);
        case '\0':
            return s;
        case '$':
            if (p[1] == '\0')
                return s == m.end ? s : nullptr;
            break;
        case kEscape:
            if (p[1] == 'b')
            {
                s = MatchBalance(m, s, p + 2);
                if (!s)
                    return nullptr;
                p += 4;
                continue;
            }
            if (p[1] == 'f')
            {
                p += 2;
                if (*p != '[')
                    luaL_error(m.L, "missing '[' after '%%f' in pattern");
                const char* ep = ClassEnd(m, p);
                const char previous = s == m.subject ? '\0' : s[-1];
                const char current = s < m.end ? *s : '\0';
                if (MatchesSet(Byte(previous), p, ep - 1) || !MatchesSet(Byte(current), p, ep - 1))
                    return nullptr;
                p = ep;
                continue;
            }
            if (std::isdigit(Byte(p[1])))
            {
                s = MatchCapture(m, s, p[1]);
                if (!s)
                    return nullptr;
                p += 2;
                continue;
            }
            break;
        default:
            break;
        }
        // A single-character class, and what may follow it.
        const char* ep = ClassEnd(m, p);
        const bool matched = s < m.end && MatchesSingle(m, Byte(*s), p, ep);
        switch (*ep)
        {
        case '?':
            if (matched)
                if (const char* result = MatchHere(m, s + 1, ep + 1))
                    return result;
            p = ep + 1;
            continue;
        case '*':
            return MaxExpand(m, s, p, ep);
        case '+':
            return matched ? MaxExpand(m, s + 1, p, ep) : nullptr;
        case '-':
            return MinExpand(m, s, p, ep);
        default:
            if (!matched)
                return nullptr;
            ++s;
            p = ep;
            continue;
        }
    }
}

// Capture `index` of the match from `s` to `e` on the stack (the whole match for index 0 where
// the pattern has no capture).
void PushCapture(Matching& m, int index, const char* s, const char* e)
{
    if (index >= m.level)
    {
        if (index != 0)
            luaL_error(m.L, "invalid capture index");
        lua_pushlstring(m.L, s, static_cast<std::size_t>(e - s));
        return;
    }
    const Capture& capture = m.captures[index];
    if (capture.length == kUnfinished)
        luaL_error(m.L, "unfinished capture");
    if (capture.length == kPosition)
        lua_pushinteger(m.L, static_cast<lua_Integer>(capture.init - m.subject + 1));
    else
        lua_pushlstring(m.L, capture.init, static_cast<std::size_t>(capture.length));
}

// Every capture on the stack, or the whole match (`s` to `e`; none where `s` is null) where the
// pattern has none; returns how many.
int PushCaptures(Matching& m, const char* s, const char* e)
{
    const int count = m.level == 0 && s ? 1 : m.level;
    luaL_checkstack(m.L, count, "too many captures");
    for (int i = 0; i < count; ++i)
        PushCapture(m, i, s, e);
    return count;
}

// Where `text` (`textLength` bytes) first is in `s1` (`length` bytes), or null; a step per match
// of its first byte and per 32 bytes compared, and per 64 bytes passed over.
const char* FindPlain(Pace& pace, const char* s1, std::size_t length, const char* text,
                      std::size_t textLength)
{
    if (textLength == 0)
        return s1;
    if (textLength > length)
        return nullptr;
    const std::size_t rest = textLength - 1;
    std::size_t left = length - rest; // places the text may start at
    while (left > 0)
    {
        const char* at = static_cast<const char*>(std::memchr(s1, text[0], left));
        if (!at)
            return nullptr;
        pace.Step(1 + (at - s1) / 64 + static_cast<long long>(rest / 32));
        if (std::memcmp(at + 1, text + 1, rest) == 0)
            return at;
        left -= static_cast<std::size_t>(at + 1 - s1);
        s1 = at + 1;
    }
    return nullptr;
}

// A position in a string of `length` bytes as the string library reads it: negative from the end.
std::ptrdiff_t Relative(lua_Integer position, std::size_t length)
{
    return position >= 0 ? static_cast<std::ptrdiff_t>(position)
                         : static_cast<std::ptrdiff_t>(length) + static_cast<std::ptrdiff_t>(position) + 1;
}

// string.find (`find`) and string.match.
int FindOrMatch(lua_State* L, bool find, const char* name, long long paid)
{
    std::size_t length = 0;
    std::size_t patternLength = 0;
    const char* s = luaL_checklstring(L, 1, &length);
    const char* p = luaL_checklstring(L, 2, &patternLength);
    std::ptrdiff_t init = Relative(luaL_optinteger(L, 3, 1), length) - 1;
    if (init < 0)
        init = 0;
    else if (static_cast<std::size_t>(init) > length)
        init = static_cast<std::ptrdiff_t>(length);
    Pace pace{L, name, std::max(0LL, paid)};
    if (find && (lua_toboolean(L, 4) || !std::strpbrk(p, kSpecials)))
    {
        if (const char* at =
                FindPlain(pace, s + init, length - static_cast<std::size_t>(init), p, patternLength))
        {
            lua_pushinteger(L, static_cast<lua_Integer>(at - s + 1));
            lua_pushinteger(L, static_cast<lua_Integer>(at - s) + static_cast<lua_Integer>(patternLength));
            return 2;
        }
    }
    else
    {
        Matching m(L, s, length, pace);
        const bool anchor = *p == '^';
        if (anchor)
            ++p;
        const char* s1 = s + init;
        for (;;)
        {
            m.level = 0;
            if (const char* e = MatchHere(m, s1, p))
            {
                if (!find)
                    return PushCaptures(m, s1, e);
                lua_pushinteger(L, static_cast<lua_Integer>(s1 - s + 1));
                lua_pushinteger(L, static_cast<lua_Integer>(e - s));
                return PushCaptures(m, nullptr, nullptr) + 2;
            }
            if (s1 >= m.end || anchor)
                break;
            ++s1;
        }
    }
    lua_pushnil(L);
    return 1;
}

// The iterator string.gmatch gives. Upvalues: the subject, the pattern, where the next search
// starts, the name of the work and the steps the charge has still paid for.
int GmatchStep(lua_State* L)
{
    const LuaUtil::ChargedCall call; // each iteration is a call of its own
    std::size_t length = 0;
    const char* s = lua_tolstring(L, lua_upvalueindex(1), &length);
    const char* p = lua_tostring(L, lua_upvalueindex(2));
    const char* name = static_cast<const char*>(lua_touserdata(L, lua_upvalueindex(4)));
    Pace pace{L, name, static_cast<long long>(lua_tonumber(L, lua_upvalueindex(5)))};
    Matching m(L, s, length, pace);
    // Kept before anything is pushed, so that a stop between two calls spends nothing twice.
    const auto keepPaid = [L, &pace]
    {
        lua_pushnumber(L, static_cast<lua_Number>(pace.paid));
        lua_replace(L, lua_upvalueindex(5));
    };
    for (auto at = static_cast<std::size_t>(lua_tointeger(L, lua_upvalueindex(3))); at <= length; ++at)
    {
        m.level = 0;
        if (const char* e = MatchHere(m, s + at, p))
        {
            lua_Integer next = e - s;
            if (e == s + at)
                ++next; // an empty match: on by one at least
            lua_pushinteger(L, next);
            lua_replace(L, lua_upvalueindex(3));
            keepPaid();
            return PushCaptures(m, s + at, e);
        }
    }
    keepPaid();
    return 0;
}

// The replacement string (argument 3) for the match from `s` to `e`: "%0" is the whole match,
// "%1" to "%9" a capture, '%' before anything else that character (a '%' at its end, the NUL
// past it).
void AddReplacement(Matching& m, luaL_Buffer* buffer, const char* s, const char* e)
{
    std::size_t length = 0;
    const char* replacement = lua_tolstring(m.L, 3, &length);
    m.pace.Step(static_cast<long long>(length / 16));
    for (std::size_t i = 0; i < length; ++i)
    {
        if (replacement[i] != kEscape)
        {
            luaL_addchar(buffer, replacement[i]);
            continue;
        }
        ++i;
        const char c = i < length ? replacement[i] : '\0';
        if (!std::isdigit(Byte(c)))
            luaL_addchar(buffer, c);
        else if (c == '0')
        {
            m.pace.Step((e - s) / 32);
            luaL_addlstring(buffer, s, static_cast<std::size_t>(e - s));
        }
        else
        {
            PushCapture(m, c - '1', s, e);
            luaL_addvalue(buffer);
        }
    }
}

// What replaces the match from `s` to `e` by argument 3 of `type`: a string's text, a table's
// value for the first capture, a function's result for the captures; nil or false keeps the match.
void AddValue(Matching& m, luaL_Buffer* buffer, const char* s, const char* e, int type)
{
    lua_State* L = m.L;
    switch (type)
    {
    case LUA_TFUNCTION:
    {
        lua_pushvalue(L, 3);
        const int captures = PushCaptures(m, s, e);
        lua_call(L, captures, 1);
        break;
    }
    case LUA_TTABLE:
        PushCapture(m, 0, s, e);
        lua_gettable(L, 3);
        break;
    default:
        AddReplacement(m, buffer, s, e);
        return;
    }
    if (!lua_toboolean(L, -1))
    {
        lua_pop(L, 1);
        lua_pushlstring(L, s, static_cast<std::size_t>(e - s));
    }
    else if (!lua_isstring(L, -1))
        luaL_error(L, "invalid replacement value (a %s)", luaL_typename(L, -1));
    luaL_addvalue(buffer);
}
} // namespace

int LuaPatterns::Find(lua_State* L, const char* name, long long paid)
{
    return FindOrMatch(L, true, name, paid);
}

int LuaPatterns::Match(lua_State* L, const char* name, long long paid)
{
    return FindOrMatch(L, false, name, paid);
}

int LuaPatterns::Gmatch(lua_State* L, const char* name, long long paid)
{
    luaL_checkstring(L, 1);
    luaL_checkstring(L, 2);
    lua_settop(L, 2);
    lua_pushinteger(L, 0);
    lua_pushlightuserdata(L, const_cast<char*>(name));
    lua_pushnumber(L, static_cast<lua_Number>(std::max(0LL, paid)));
    lua_pushcclosure(L, &GmatchStep, 5);
    return 1;
}

int LuaPatterns::Gsub(lua_State* L, const char* name, long long paid)
{
    std::size_t length = 0;
    const char* src = luaL_checklstring(L, 1, &length);
    const char* p = luaL_checkstring(L, 2);
    const int type = lua_type(L, 3);
    // Read as an int, as Lua 5.1 reads it.
    const int most = static_cast<int>(luaL_optinteger(L, 4, static_cast<lua_Integer>(length) + 1));
    const bool anchor = *p == '^';
    if (anchor)
        ++p;
    luaL_argcheck(L,
                  type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TFUNCTION || type == LUA_TTABLE,
                  3, "string/function/table expected");
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    Pace pace{L, name, std::max(0LL, paid)};
    Matching m(L, src, length, pace);
    int replaced = 0;
    while (replaced < most)
    {
        m.level = 0;
        const char* e = MatchHere(m, src, p);
        if (e)
        {
            ++replaced;
            AddValue(m, &buffer, src, e, type);
        }
        if (e && e > src)
            src = e;
        else if (src < m.end)
            luaL_addchar(&buffer, *src++);
        else
            break;
        if (anchor)
            break;
    }
    luaL_addlstring(&buffer, src, static_cast<std::size_t>(m.end - src));
    luaL_pushresult(&buffer);
    lua_pushinteger(L, replaced);
    return 2;
}
