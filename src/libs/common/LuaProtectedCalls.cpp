#include "common/LuaProtectedCalls.h"

#include "common/LuaRunBudget.h"

#include <lua.hpp>

namespace
{
// A run that must stop goes no further on this thread: its error (on the top of the stack) goes
// on, and the thread's next instruction would fail too.
void GoOnIfStopped(lua_State* L)
{
    if (!LuaRunBudget::Stopped())
        return;
    LuaRunBudget::MustStop(L);
    lua_error(L);
}

// Nothing of a stopped run starts.
void RefuseIfStopped(lua_State* L)
{
    if (!LuaRunBudget::Stopped())
        return;
    LuaRunBudget::MustStop(L);
    luaL_error(L, "did not finish");
}

int Pcall(lua_State* L)
{
    luaL_checkany(L, 1);
    RefuseIfStopped(L);
    const int status = lua_pcall(L, lua_gettop(L) - 1, LUA_MULTRET, 0);
    if (status != 0)
        GoOnIfStopped(L);
    lua_pushboolean(L, status == 0);
    lua_insert(L, 1);
    return lua_gettop(L);
}

// xpcall runs its handler after the failed call has unwound, as an ordinary call. Lua runs a
// real error handler with hooks off, where no budget could end an endless handler; scripts have
// no debug library, so a handler could not look at the failed call's stack anyway.
int Xpcall(lua_State* L)
{
    luaL_checkany(L, 2);
    RefuseIfStopped(L);
    lua_settop(L, 2);
    lua_pushvalue(L, 1);
    if (lua_pcall(L, 0, LUA_MULTRET, 0) == 0)
    {
        lua_pushboolean(L, 1);
        lua_replace(L, 1); // true, the handler's slot now unused, the results
        lua_remove(L, 2);
        return lua_gettop(L);
    }
    GoOnIfStopped(L);
    // 3: the error; call the handler with it.
    lua_pushvalue(L, 2);
    lua_insert(L, 3);
    if (lua_pcall(L, 1, 1, 0) != 0)
    {
        GoOnIfStopped(L);
        lua_pop(L, 1);
        lua_pushstring(L, "error in error handling");
    }
    lua_pushboolean(L, 0);
    lua_insert(L, -2);
    return 2;
}

// A coroutine's state as seen from `L`, and the names coroutine.status gives them.
enum class Status
{
    Running,
    Suspended,
    Normal, // it resumed another, which is running
    Dead,
};
const char* const kStatusNames[] = {"running", "suspended", "normal", "dead"};

Status StatusOf(lua_State* L, lua_State* co)
{
    if (L == co)
        return Status::Running;
    if (lua_status(co) == LUA_YIELD)
        return Status::Suspended;
    if (lua_status(co) != 0)
        return Status::Dead;
    lua_Debug frame;
    if (lua_getstack(co, 0, &frame) > 0)
        return Status::Normal;
    return lua_gettop(co) == 0 ? Status::Dead : Status::Suspended; // a body still to start waits
}

// Resumes `co` with the `arguments` values on the top of L's stack: the number of values it
// yielded or returned, moved onto L's stack, or -1 with its error (or why it cannot be resumed)
// there.
int ResumeWith(lua_State* L, lua_State* co, int arguments)
{
    RefuseIfStopped(L);
    const Status status = StatusOf(L, co);
    if (!lua_checkstack(co, arguments))
        luaL_error(L, "too many arguments to resume");
    if (status != Status::Suspended)
    {
        lua_pushfstring(L, "cannot resume %s coroutine", kStatusNames[static_cast<int>(status)]);
        return -1;
    }
    lua_xmove(L, co, arguments);
    lua_setlevel(L, co); // the C calls it runs count with L's
    if (lua_resume(co, arguments) > LUA_YIELD)
    {
        lua_xmove(co, L, 1);
        GoOnIfStopped(L);
        return -1;
    }
    const int results = lua_gettop(co);
    if (!lua_checkstack(L, results + 1))
        luaL_error(L, "too many results to resume");
    lua_xmove(co, L, results);
    return results;
}

int Resume(lua_State* L)
{
    lua_State* co = lua_tothread(L, 1);
    luaL_argcheck(L, co, 1, "coroutine expected");
    const int results = ResumeWith(L, co, lua_gettop(L) - 1);
    if (results < 0)
    {
        lua_pushboolean(L, 0);
        lua_insert(L, -2);
        return 2; // false, the error
    }
    lua_pushboolean(L, 1);
    lua_insert(L, -(results + 1));
    return results + 1; // true, the results
}

// A function coroutine.wrap made (upvalue 1: its coroutine): its error goes on, the place of the
// call put before a message.
int ResumeWrapped(lua_State* L)
{
    const int results = ResumeWith(L, lua_tothread(L, lua_upvalueindex(1)), lua_gettop(L));
    if (results >= 0)
        return results;
    if (lua_isstring(L, -1))
    {
        luaL_where(L, 1);
        lua_insert(L, -2);
        lua_concat(L, 2);
    }
    return lua_error(L);
}

int Wrap(lua_State* L)
{
    lua_State* co = lua_newthread(L);
    luaL_argcheck(L, lua_isfunction(L, 1) && !lua_iscfunction(L, 1), 1, "Lua function expected");
    lua_pushvalue(L, 1);
    lua_xmove(L, co, 1);
    lua_pushcclosure(L, &ResumeWrapped, 1);
    return 1;
}
} // namespace

void LuaProtectedCalls::Install(lua_State* L)
{
    lua_pushcfunction(L, &Pcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "pcall");
    lua_pushcfunction(L, &Xpcall);
    lua_setfield(L, LUA_GLOBALSINDEX, "xpcall");
    lua_getfield(L, LUA_GLOBALSINDEX, "coroutine");
    if (lua_istable(L, -1))
    {
        lua_pushcfunction(L, &Resume);
        lua_setfield(L, -2, "resume");
        lua_pushcfunction(L, &Wrap);
        lua_setfield(L, -2, "wrap");
    }
    lua_pop(L, 1);
}
