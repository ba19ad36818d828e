// The program's one Lua interpreter. Start-up scripts set configuration globals (paths, node
// break limits) that the game reads back here; the game registers the C functions scripts may
// call. The interpreter lives until the process ends. Nothing here throws: a wrong global type
// gives 0 or "", a script that cannot be loaded gives false, a script that fails while running
// is reported and still counts as run. A run's budget, time limit and their looks are
// LuaRunBudget's; the functions for them here are the game's and its C functions' way to them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct lua_State;
typedef int (*lua_CFunction)(lua_State* L);

class LuaUtil
{
public:
    // Results of RegisterFunction; only Registered changes anything.
    enum RegisterResult
    {
        Registered = 0,
        AlreadyRegistered = 1, // this name with this same function
        NameTaken = 2,         // this name with another function
        FunctionRegistered = 3 // this function under another name
    };

    // Where failure reports go: a title ("Run script failed", "Call Script Failed", ...) and the
    // text. The default writes one line to the log; nullptr restores it.
    using ReportHandler = void (*)(const std::string& title, const std::string& text);

    // Memory all Lua values may take together while a script is compiled or runs (the game's
    // start-up scripts leave about 30 KB); past it the script gets Lua's memory error.
    static constexpr std::size_t kMaxMemoryBytes = std::size_t{32} << 20;
    // Calls one script run may make to each function registered here: what such a function does
    // in C (a console line, a log line) is no instruction of the budget and its time is not on
    // the run's clock, so what one call may cost is bounded by its arguments (ArgumentBounds) and
    // what a run may cost by its calls. Later calls in the run do nothing, and the first of them
    // says so in one line. The game's scripts call each function at most once.
    static constexpr std::size_t kMaxCallsPerRun = 1000;

    // What one argument of a function registered here may hold: the most bytes of text (a
    // string's length) and what sets that bound, which the refusal's line names ("the console's
    // longest line"; a text that lives as long as the program).
    struct ArgumentBound
    {
        std::size_t maxBytes;
        const char* what;
    };
    // The bounds of a function's arguments, in order; arguments past the list are held to its
    // last bound, and with an empty list no argument may hold text. A call with a longer string
    // does nothing (the function does not run, so nothing copies the text), and the first such
    // call in a run says so in one line naming the script, the function, the argument's size and
    // its bound. Numbers are not held: a number's text is at most 32 bytes.
    using ArgumentBounds = std::vector<ArgumentBound>;

    static LuaUtil& Instance();
    static LuaUtil& GetInstance() { return Instance(); }
    // Closes the interpreter; the next Instance() opens a fresh one. Only tests use it, so that
    // one script cannot change what the next one sees.
    static void ResetInstance();

    // Lua instructions a script run by RunScript may take before it is stopped as one that does
    // not finish (100 million unless set, about a quarter of a second); the memory the run takes,
    // the work of the io library and the work the other libraries do in C (LuaWorkCharges) count
    // as instructions too. A request to end the program (SIGTERM, SIGINT) while a script runs
    // stops it in the same way. Returns the previous budget.
    static long long SetInstructionBudget(long long instructions);
    // Wall-clock seconds the outermost RunScript may spend in its own work, compiling and running
    // the script (the interpreter and the standard library; not the time the functions registered
    // here take, which their calls and arguments bound), 2 unless set; a script past it stops with "did not
    // finish: ran past 2 s". The run reads the clock at every count hook of every thread (more
    // often where instructions are slow), before each piece the compiler reads and on the return
    // from each function registered here, and at every eighth allocation and charge, which look
    // at the budget each time; once the run must stop, every allocation it asks for is refused,
    // and no pcall, xpcall or coroutine of the script catches the stop. Not positive: a
    // millisecond. Returns the previous limit.
    static double SetTimeLimit(double seconds);
    // A guard that no known script reaches (no standard function is a call into C that never
    // looks: the pattern functions look while they match, the compiler between pieces of a chunk,
    // and the rest are charged for their work before it): one call into C that never looked at
    // the clock could not be stopped from inside, so when the script's thread has spent this long
    // past the limit (its processor time: not while the process is stopped or waits for a
    // processor, nor while a function registered here runs) still in the same run, the files the
    // script writes are written out and the program ends with one line on standard output and in
    // the log naming the script and the call. No save runs while a script does, so nothing is
    // left half-written.
    static constexpr double kOverrunSeconds = 1.0;

    // For the C functions scripts call: counts `instructions` more against the running script's
    // budget, for work in C that no instruction of the script shows (a system call). The budget's
    // hook stops the script once it is spent, at most a thousand instructions on.
    static void ChargeInstructions(long long instructions);
    // The same, before work in C that the call is about to do or while it does it (LuaWorkCharges,
    // LuaPatterns): when the charge spends the budget, the run is past its time limit, or the
    // program was asked to end (SIGTERM) while the script runs, the script stops here with the
    // budget's error. `what` (a name that lives as long as the program: "string.find") names the
    // work in the line the program ends on, should it still run kOverrunSeconds past the limit.
    // The error is a Lua error, which destroys the C++ objects of the frames it leaves.
    static void ChargeWork(lua_State* L, long long instructions, const char* what = nullptr);
    // Lives for the call of a function that charges for its work: when the call returns, or an
    // error leaves it, the work it named is over, so the line the program may end on names no
    // function that has returned ("a call into C" for a later call that never looks).
    class ChargedCall
    {
    public:
        ChargedCall() = default;
        ~ChargedCall();
        ChargedCall(const ChargedCall&) = delete;
        ChargedCall& operator=(const ChargedCall&) = delete;
    };
    // Whether a script run by RunScript is running (its allocations held to kMaxMemoryBytes).
    static bool ScriptRunning();

    static ReportHandler SetReportHandler(ReportHandler handler);

    // The global of that name as a number (a numeric string counts); 0.0 and a report otherwise.
    double GetDouble(const char* name);
    // The global of that name as text (a number is converted by Lua); "" and a report otherwise.
    std::string GetString(const char* name);
    // Quiet forms for readers that choose their own fallback: the global's Lua type name ("nil"
    // when it is not set, "number", "string", "table", ...), and the global as a number when it
    // is one or a numeric string (false, `value` unchanged, otherwise). Neither reports.
    std::string GetTypeName(const char* name);
    bool TryGetDouble(const char* name, double& value);

    // The script file to run for a name: "Scripts/" + name + ".LUB" or ".LUA" beside the name's
    // folder, then name + ".LUB", then the name with ".LUA" in place of its extension; each
    // matched ignoring case. When none exists the name itself.
    std::string FindScript(const char* name);
    // Loads and runs a script; false only when it cannot be loaded (missing, larger than
    // plat::kMaxScriptBytes, syntax error, precompiled, more memory than kMaxMemoryBytes to compile,
    // a compile past the time limit).
    // The run is under the instruction budget, the time limit, kMaxMemoryBytes and
    // kMaxCallsPerRun; the garbage earlier runs left is collected first, under kMaxMemoryBytes too.
    bool RunScript(const char* name);
    // The same for a caller that tells of a failure itself (the console's "rls"): when the
    // script was not run or stopped before its end, `failure` gets one line that says so and why
    // ("Startup.lua was not run: 1200000 bytes, more than the 1 MB a script may hold", "Startup.lua
    // stopped: Startup.lua:2: boom") and nothing is reported; otherwise it is emptied.
    bool RunScript(const char* name, std::string* failure);

    // Makes `function` the script global `name`, called through the one dispatcher that holds
    // every call to kMaxCallsPerRun and its arguments to `bounds` (which every function states:
    // what it may be given is what one call may cost). The first registration of a name or a
    // function stands: a later one changes nothing and says why (RegisterResult).
    int RegisterFunction(const std::string& name, lua_CFunction function, const ArgumentBounds& bounds);

    // For C functions registered here, so their owners need no Lua header: the number of
    // arguments, and argument `index` (from 1) as text ("" when it is not a string or number)
    // or as a number (0 when it is not one).
    static int ArgCount(lua_State* L);
    static std::string ArgString(lua_State* L, int index);
    static double ArgNumber(lua_State* L, int index);

    lua_State* GetState() const { return m_state; }
    // Depth of the interpreter's value stack; every operation here leaves it as it found it.
    int GetStackTop() const;

private:
    struct RegisteredFunction
    {
        std::string name;
        lua_CFunction function;
        ArgumentBounds bounds;
        std::size_t calls;    // in the outermost run under way
        bool refusedArgument; // a call in that run had an argument past its bound
    };

    // What scripts call for a registered function: the function, within its calls for the run and
    // with every argument within its bound.
    static int CallRegistered(lua_State* L);
    // The function itself, as CallRegistered calls it: an exception of the game's own (the C++
    // library's std::bad_alloc, the object allocator's) ends the call as the script's error naming
    // the function and the exception; Lua, built as C++, would otherwise take it for an error
    // with no message.
    static int CallGameFunction(lua_State* L);

    LuaUtil();
    ~LuaUtil();
    LuaUtil(const LuaUtil&) = delete;
    LuaUtil& operator=(const LuaUtil&) = delete;

    std::size_t m_memoryUsed = 0; // bytes the interpreter holds; declared before the state
    lua_State* m_state;
    std::vector<RegisteredFunction> m_functions; // in registration order
};
