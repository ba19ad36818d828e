#include "common/LuaRunBudget.h"

#include "common/LuaIoLibrary.h"
#include "common/LuaRunClock.h"
#include "common/LuaUtil.h"
#include "platform/termination_watch.h"

#include <lua.hpp>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace
{
// Instructions between two looks at the budget while a script runs, at most. A run starts with
// kFirstInterval and doubles it at each look while instructions are fast; where they take long (a
// comparison of two strings of megabytes, a concatenation whose result exists already) a thread
// looks more often, so that no more than half the time the run has left, and no less than
// kLookNanoseconds, passes between two looks: the run stops within about kLookNanoseconds of its
// limit. Far from the limit the looks follow the instructions alone, not the machine's speed or
// load, so the budget stops a script at the same instruction on every run.
constexpr int kHookInterval = 1000;
constexpr int kFirstInterval = 16;
constexpr long long kLookNanoseconds = 5000000;
// What memory a running script takes counts against its budget as instructions would: making a
// value (a string from a number, a concatenation, a table, a string.rep) costs the interpreter
// and its collector far more than one instruction, so a loop of such instructions would run many
// times longer than the budget's count says. Each new block or growth costs kAllocationCost, and
// each kBytesPerInstruction bytes of it one more; the game's scripts spend a few thousand.
constexpr long long kAllocationCost = 100;
constexpr long long kBytesPerInstruction = 16;

// Seconds as the lines give them: "2", "0.2", "1.5".
std::string SecondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", seconds);
    return text;
}

// Why a run stopped before its end.
enum class Stop
{
    None,
    Spent,  // its instruction budget
    Late,   // its time limit
    Ending, // the program was asked to end
};

// The budget of the script that is running: instructions used, the limit, the time limit, and why
// it stopped. Once stopped every further instruction fails, and every allocation, so no pcall
// inside the script can catch the error and carry on.
struct Budget
{
    long long used = 0;
    long long limit = 100000000;
    double seconds = 2.0; // the time limit
    Stop stop = Stop::None;
    int runs = 0;                   // RunScript calls under way, nested ones included
    unsigned long long started = 0; // outermost runs started, the one under way included
    bool loading = false;    // RunScript compiling its script, which may take as much memory as running it
    bool collecting = false; // RunScript collecting the garbage earlier runs left
    std::string script;      // the outermost run's script, for the log
    LuaRunClock clock;
    long long lastHook = 0; // the clock's nanoseconds at the last count hook
    long long read = 0;     // the clock's nanoseconds when it was last read
    unsigned unread = 0;    // looks since, that did not read it
    // The library function the run called last, while it may still be running (a static name, or
    // null): read by the termination watch's thread when the run's deadline passes.
    std::atomic<const char*> calling{nullptr};
} s_budget;

// What the termination watch's thread reads of the outermost run under way when the run's
// deadline passes, under the lock: its number (0 while none runs), its script and its limit.
struct Guard
{
    std::mutex lock;
    unsigned long long run = 0;
    std::string script;
    double seconds = 0;
} s_guard;

long long LimitNanoseconds()
{
    return static_cast<long long>(s_budget.seconds * 1e9);
}

// The one line the program ends on when a call into C still runs kOverrunSeconds past the limit
// (on the termination watch's thread), after the script's files are written out; none when `run`
// is no longer the run under way.
std::string OverrunWords(unsigned long long run)
{
    const std::lock_guard<std::mutex> hold(s_guard.lock);
    if (run == 0 || run != s_guard.run)
        return std::string();
    LuaIoLibrary::FlushFiles();
    const char* calling = s_budget.calling.load();
    return "LuaUtil::RunScript: " + s_guard.script + ": did not finish: ran past " +
           SecondsText(s_guard.seconds) + " s, and " + (calling ? calling : "a call into C") + " still ran " +
           SecondsText(LuaUtil::kOverrunSeconds) + " s later, where no script can be stopped; the game ends";
}

// The termination watch's deadline follows the clock: the limit and kOverrunSeconds, less what
// the run spent, and none while the clock does not count. It is measured on the processor time of
// the script's thread, which is never more than the time that passes: a deadline passed so is one
// the run itself spent, in a call that never looks at its clock, not one a stopped or starved
// process let pass.
void ArmDeadline()
{
    if (!s_budget.clock.Counting())
    {
        plat::TerminationWatch::SetDeadline(0, &OverrunWords);
        return;
    }
    const long long left = LimitNanoseconds() + static_cast<long long>(LuaUtil::kOverrunSeconds * 1e9) -
                           s_budget.clock.SpentNanoseconds();
    plat::TerminationWatch::SetDeadline(std::max(1000LL, left / 1000), &OverrunWords, s_budget.started);
}

// The clock is read at every look that asks (`readClock`: a count hook, a piece of a compile, a
// game function's return) and at every kLooksPerReading-th of the others (an allocation, a
// charge), which come too often for a reading each: none of them takes long enough that a few of
// them would hold a run long past its limit.
constexpr unsigned kLooksPerReading = 8;

// The count hook of every thread of a run: a coroutine gets its creator's hook and interval (Lua
// copies them into a new thread), and each thread counts the instructions of its own interval.
// The hook reads only the present run's state, so a coroutine kept from an earlier run counts
// for the run that resumes it.
void BudgetHook(lua_State* L, lua_Debug*)
{
    if (s_budget.runs == 0)
    {
        lua_sethook(L, nullptr, 0, 0);
        return;
    }
    const int interval = lua_gethookcount(L);
    if (s_budget.stop == Stop::None)
        s_budget.used += interval;
    s_budget.calling.store(nullptr, std::memory_order_relaxed);
    if (LuaRunBudget::MustStop(L))
        luaL_error(L, "did not finish");
    // Slow instructions near the limit: look more often; fast ones again: back to the whole
    // interval.
    const long long since = s_budget.read - s_budget.lastHook;
    s_budget.lastHook = s_budget.read;
    const long long between = std::max(kLookNanoseconds, (LimitNanoseconds() - s_budget.read) / 2);
    int next = interval;
    if (since > between)
        next = std::max(1, static_cast<int>(interval * between / since));
    else if (since < between / 4 && interval < kHookInterval)
        next = std::min(kHookInterval, interval * 2);
    if (next != interval)
        lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, next);
}
} // namespace

long long LuaRunBudget::SetInstructionBudget(long long instructions)
{
    const long long previous = s_budget.limit;
    s_budget.limit = instructions > 0 ? instructions : 1;
    return previous;
}

double LuaRunBudget::SetTimeLimit(double seconds)
{
    const double previous = s_budget.seconds;
    // Kept within what the clock's nanoseconds hold; not positive (or no number): a millisecond.
    s_budget.seconds = seconds > 0 ? std::min(seconds, 1e6) : 0.001;
    return previous;
}

void LuaRunBudget::ChargeInstructions(long long instructions)
{
    if (s_budget.runs > 0 && instructions > 0)
        s_budget.used += std::min(instructions, s_budget.limit);
}

void LuaRunBudget::ChargeWork(lua_State* L, long long instructions, const char* what)
{
    if (s_budget.runs == 0)
        return;
    ChargeInstructions(instructions);
    if (MustStop(L, false))
        luaL_error(L, "did not finish");
    s_budget.calling.store(what, std::memory_order_relaxed);
}

bool LuaRunBudget::ScriptRunning()
{
    return s_budget.runs > 0;
}

void* LuaRunBudget::Allocate(void* user, void* block, std::size_t oldSize, std::size_t newSize)
{
    std::size_t& used = *static_cast<std::size_t*>(user);
    if (newSize == 0)
    {
        std::free(block);
        used -= oldSize;
        return nullptr;
    }
    // Only scripts are refused memory, while they are compiled or run: Lua turns the refusal into
    // its memory error inside the load's or the script's protected call. Outside those (reading a
    // global) a refusal would be an error with no protected call around it, which ends the program.
    // Shrinking never fails.
    if ((s_budget.runs > 0 || s_budget.loading || s_budget.collecting) && newSize > oldSize &&
        used - oldSize + newSize > LuaUtil::kMaxMemoryBytes)
        return nullptr;
    // A run looks at its budget and its clock at each allocation too: a tree of short coroutines
    // never reaches a count hook, each thread counting from its creation, but makes a thread at
    // each step. Once the run must stop, what it asks is refused, which ends it inside Lua's own
    // error handling (the message is the stop's, not the memory's). Not inside the game's
    // registered functions, whose time the clock does not count: their code is no script's.
    if (newSize > oldSize)
    {
        if (s_budget.runs > 0)
            s_budget.used +=
                kAllocationCost + static_cast<long long>((newSize - oldSize) / kBytesPerInstruction);
        if ((s_budget.runs > 0 || s_budget.loading) && s_budget.clock.Counting() && Noticed(false))
            return nullptr;
    }
    void* grown = std::realloc(block, newSize);
    if (grown)
        used = used - oldSize + newSize;
    return grown;
}

void LuaRunBudget::StartOutermost(const std::string& script)
{
    ++s_budget.started;
    {
        const std::lock_guard<std::mutex> hold(s_guard.lock);
        s_guard.run = s_budget.started;
        s_guard.script = script;
        s_guard.seconds = s_budget.seconds;
    }
    s_budget.used = 0;
    s_budget.stop = Stop::None;
    s_budget.script = script;
    s_budget.unread = 0;
    s_budget.clock.Start();
    ArmDeadline();
}

void LuaRunBudget::EndOutermost()
{
    s_budget.clock.Stop();
    s_budget.calling.store(nullptr, std::memory_order_relaxed);
    const std::lock_guard<std::mutex> hold(s_guard.lock);
    s_guard.run = 0;
}

LuaRunClock::Source LuaRunBudget::SetClockSource(LuaRunClock::Source source)
{
    return s_budget.clock.SetSource(std::move(source));
}

const std::string& LuaRunBudget::Script()
{
    return s_budget.script;
}

bool LuaRunBudget::PauseClock()
{
    if (!s_budget.clock.Pause())
        return false;
    ArmDeadline();
    return true;
}

bool LuaRunBudget::ResumeClock()
{
    if (!s_budget.clock.Resume())
        return false;
    ArmDeadline();
    return true;
}

bool LuaRunBudget::ClockCounting()
{
    return s_budget.clock.Counting();
}

void LuaRunBudget::HookRun(lua_State* L)
{
    s_budget.read = s_budget.lastHook = s_budget.clock.SpentNanoseconds();
    lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, kFirstInterval);
}

void LuaRunBudget::EnterRun()
{
    ++s_budget.runs;
}

void LuaRunBudget::LeaveRun()
{
    --s_budget.runs;
}

void LuaRunBudget::SetLoading(bool loading)
{
    s_budget.loading = loading;
}

void LuaRunBudget::SetCollecting(bool collecting)
{
    s_budget.collecting = collecting;
}

void LuaRunBudget::SetCalling(const char* what)
{
    s_budget.calling.store(what, std::memory_order_relaxed);
}

bool LuaRunBudget::Noticed(bool readClock)
{
    if (s_budget.stop != Stop::None)
        return true;
    if (plat::TerminationWatch::TerminationRequested())
        s_budget.stop = Stop::Ending;
    else if (s_budget.used >= s_budget.limit)
        s_budget.stop = Stop::Spent;
    else if (s_budget.clock.Counting() && (readClock || ++s_budget.unread >= kLooksPerReading))
    {
        s_budget.unread = 0;
        s_budget.read = s_budget.clock.SpentNanoseconds();
        if (s_budget.read <= LimitNanoseconds())
            return false;
        s_budget.stop = Stop::Late;
    }
    else
        return false;
    return true;
}

bool LuaRunBudget::MustStop(lua_State* L, bool readClock)
{
    if (!Noticed(readClock))
        return false;
    lua_sethook(L, &BudgetHook, LUA_MASKCOUNT, 1);
    return true;
}

bool LuaRunBudget::Stopped()
{
    return s_budget.stop != Stop::None;
}

std::string LuaRunBudget::StopMessage()
{
    switch (s_budget.stop)
    {
    case Stop::Spent:
        return "did not finish: more than " + std::to_string(s_budget.limit) + " instructions";
    case Stop::Late:
        return "did not finish: ran past " + SecondsText(s_budget.seconds) + " s";
    case Stop::Ending:
        return "did not finish: the program was asked to end";
    case Stop::None:
        break;
    }
    return std::string();
}

void LuaRunBudget::ClearStop()
{
    s_budget.stop = Stop::None;
}
