// The standard library's work in C, charged against the running script's instruction budget.
// The budget counts the script's instructions, the memory it takes and its io calls; what a
// string, table or base function does in C (repeat a string two billion times, move half a
// million elements at each insert, sort a million numbers, compile a chunk) is no instruction,
// so one call could hold the start for minutes. Install puts in place of each such function of
// a state a C function that charges the work the call asks for (the length it repeats or walks,
// the elements it moves or compares, the bytes it compiles: a deterministic count, known before
// the work) through LuaUtil::ChargeWork, which stops the script there when that spends the
// budget or its time is over (LuaUtil::SetTimeLimit), and then calls the original, naming it for
// the line the program ends on should it run too long. Each does what Lua 5.1's does (unpack
// refuses a range longer than the stack takes, as Lua 5.1 means to, where its own count of the
// range overflows); table.sort and table.foreach(i) charge each call of their order or visit;
// table.maxn counts as it walks. One instruction stands for about 2.5 ns of the VM's time, and
// each charge below for the time its unit of work takes.
//
// The pattern functions (string.find, match, gmatch and gfind, gsub) are our own matcher's
// (LuaPatterns), not the originals: a pattern that backtracks, such as "a*b" over a long run of
// "a", takes time quadratic or worse in its subject's length, which the charge made before the
// call (by that length) cannot know, so the matcher takes that charge as paid for its first steps,
// charges the rest as it goes and looks at the run's clock while it works.
#pragma once

struct lua_State;

class LuaWorkCharges
{
public:
    // Instructions charged per unit of work.
    static constexpr long long kPerByteCompiled = 20; // loadstring, load, loadfile, dofile
    static constexpr long long kPerRepetition = 1;    // string.rep, per repetition
    static constexpr long long kPerByteBuilt = 3;     // string.rep, per byte of its result
    static constexpr long long kPerElementMoved = 4;  // table.insert, table.remove
    static constexpr long long kPerComparison = 20;   // table.sort
    static constexpr long long kPerElementJoined = 8; // table.concat, unpack
    static constexpr long long kPerCall = 20;         // each call table.foreach(i) makes
    static constexpr long long kPerPrint = 1000;      // print: a write to standard output

    // Replaces the functions of the base, string and table libraries opened in `L` (the globals
    // and the "string" and "table" tables) that do work in C with charged ones.
    static void Install(lua_State* L);
};
