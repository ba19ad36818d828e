// The budget of the script run under way (LuaUtil::RunScript) and the looks at it: the
// instructions the run may take and has taken (counted by the count hook, the allocator and the
// charges), its wall-clock time limit (the run's LuaRunClock), the termination watch's deadline
// that guards it on the processor time of the script's thread, and why it stopped. Once stopped, every
// further instruction of the thread that noticed fails, and every allocation, and the stop goes on through
// every protected call and resume (LuaProtectedCalls), so no thread of the script carries on. The state is
// the process's, as the interpreter is: LuaUtil runs the scripts and owns the interpreter, and its functions
// for the budget (SetInstructionBudget, ChargeWork...) come here.
#pragma once

#include "common/LuaRunClock.h"

#include <cstddef>
#include <string>

struct lua_State;

class LuaRunBudget
{
public:
    // The limits (LuaUtil::SetInstructionBudget, SetTimeLimit): each returns the previous one.
    static long long SetInstructionBudget(long long instructions);
    static double SetTimeLimit(double seconds);
    // Work in C charged against the run under way (LuaUtil::ChargeInstructions, ChargeWork).
    static void ChargeInstructions(long long instructions);
    static void ChargeWork(lua_State* L, long long instructions, const char* what);
    // Whether a script run is running (its allocations held to LuaUtil::kMaxMemoryBytes).
    static bool ScriptRunning();

    // The interpreter's allocator (lua_Alloc): `user` points to the std::size_t of the bytes the
    // interpreter holds. Refuses what would pass LuaUtil::kMaxMemoryBytes while a script is compiled
    // or runs, counts what a run takes against its budget, and refuses all a stopped run asks.
    static void* Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize);

    // Around an outermost run, its compile included: the budget and the clock start anew (`script`,
    // its path, names it in the line the program ends on), and stop at its end.
    static void StartOutermost(const std::string& script);
    static void EndOutermost();
    // The script of the outermost run under way (its path), for the log.
    static const std::string& Script();
    // The run's clock stops while a game's function runs, and counts again after; the deadline
    // follows. Each is false when it changed nothing.
    static bool PauseClock();
    static bool ResumeClock();
    // Whether the clock counts the time now passing.
    static bool ClockCounting();
    // Where the runs' clock reads the time (LuaRunClock::SetSource; an empty source: the
    // machine's steady clock), set while no script runs; returns the one it replaces. Tests give
    // it a clock they drive or scale.
    static LuaRunClock::Source SetClockSource(LuaRunClock::Source source);
    // Puts the budget's count hook on `L`, the outermost run's thread, before its script runs.
    static void HookRun(lua_State* L);
    // Around the script's call, nested runs too: counts the runs under way.
    static void EnterRun();
    static void LeaveRun();
    // While RunScript compiles a script outside a run, and while it collects the garbage earlier
    // runs left: both are held to the memory limit, the compile to the clock too.
    static void SetLoading(bool loading);
    static void SetCollecting(bool collecting);
    // The library function the run is in (a static name, or null), for the line the program ends
    // on should it run past the deadline.
    static void SetCalling(const char* what);

    // Whether the running script must stop: the program asked to end, its budget spent or its time
    // over. Notes why the first time. `readClock` false: the clock is read only at every eighth
    // such look (an allocation's, a charge's), which come too often for a reading each.
    static bool Noticed(bool readClock = true);
    // The same for a thread of the script, which then fails at every later instruction.
    static bool MustStop(lua_State* L, bool readClock = true);
    // Whether the run stopped, and its message ("did not finish: ran past 2 s"); a stop is cleared
    // when the outermost run ends.
    static bool Stopped();
    static std::string StopMessage();
    static void ClearStop();
};
