// Lua 5.1's pattern functions as the scripts have them (string.find, match, gmatch and its old
// name gfind, gsub): the results and the messages of the library's own, from a matcher of our own
// that looks at the running script's budget and clock as it works. A pattern that backtracks
// ("a*b" over a long run of "a") takes time quadratic or worse in its subject's length, which no
// charge made before the call can know; so every kStepsPerLook steps of the matcher (a pattern
// item tried at a place of the subject, a byte walked or compared) it charges the steps its
// caller's charge did not pay for (LuaWorkCharges) and looks, through LuaUtil::ChargeWork, and a
// run that must stop stops there with the budget's error, within milliseconds of its limit. A step
// counts as one instruction of the budget: each takes about as long as one (a few nanoseconds).
// The counts follow the subject and the pattern alone, so the budget stops a script at the same
// step on every run.
//
// One deliberate difference: the matcher goes at most kMostDepth items deep (each item that may
// backtrack, each capture, nested in the one before), where Lua 5.1's own recursion overflows the
// machine's stack and ends the program; past it the call fails with "pattern too complex", as
// later Lua does. No pattern shorter than kMostDepth bytes reaches it.
#pragma once

struct lua_State;

class LuaPatterns
{
public:
    // Steps between two looks at the run's budget and clock (some 10 to 30 microseconds of
    // matching).
    static constexpr long long kStepsPerLook = 4096;
    // How deep the matcher may go.
    static constexpr int kMostDepth = 5000;

    // Each does what the string library's function of its name does with the call's arguments.
    // `name` ("string.find", a text that lives as long as the program) names the work for the
    // run's looks; `paid` is what the caller charged for the call (instructions), which pays for its
    // first `paid` steps (gmatch's iterator spends it over all its calls).
    static int Find(lua_State* L, const char* name, long long paid);
    static int Match(lua_State* L, const char* name, long long paid);
    static int Gmatch(lua_State* L, const char* name, long long paid);
    static int Gsub(lua_State* L, const char* name, long long paid);
};
