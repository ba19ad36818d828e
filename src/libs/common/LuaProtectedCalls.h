// The places where a script catches an error and carries on: pcall, xpcall, coroutine.resume and
// the functions coroutine.wrap makes, as the game's scripts have them. Each does what Lua 5.1's
// does, but a run that must stop (LuaRunBudget: its budget spent, its time over, the program asked
// to end) is caught by none: the stop goes on from each as an error, and the thread that caught it
// stops at once, so no instruction of a stopped run runs again on any thread. Lua cannot list a
// run's threads; a stop leaves each of them through one of these. Nothing of a stopped run starts
// here either: a call, a resume or a wrapped coroutine fails at once.
#pragma once

struct lua_State;

class LuaProtectedCalls
{
public:
    // Puts the calls above in place of the base library's opened in `L` (the globals "pcall" and
    // "xpcall", and "resume" and "wrap" of the "coroutine" table).
    static void Install(lua_State* L);
};
