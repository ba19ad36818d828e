// The wall-clock time one outermost script run spends in its own work, its compile and its run:
// the interpreter's and the standard library's time, less the time the game's functions take
// while the script calls them (the clock stops for them, and counts again for a script run from
// inside one). LuaRunBudget owns the one clock of the runs; nothing else reads it. It reads the
// time from its source: steady_clock in the game; a test gives one it drives (time that passes
// only when the test says, so a count or an order of events is the same on every machine) or
// one that runs faster or slower than the machine's.
#pragma once

#include <functional>

class LuaRunClock
{
public:
    // Where the clock reads the time: nanoseconds since a fixed point, never going back.
    using Source = std::function<long long()>;
    // steady_clock's nanoseconds: the game's source.
    static long long SteadyNanoseconds();

    // Reads `source` from now on (an empty one: SteadyNanoseconds), and returns the one it
    // replaces; set it while no run is timed, for a run measures from its start on one source.
    Source SetSource(Source source);

    // Times a new run, counting from now.
    void Start();
    // Times no run.
    void Stop();
    bool Timing() const { return m_timing; }
    // Whether the time now passing counts (a run is timed, and no game function holds it).
    bool Counting() const { return m_counting; }
    // Nanoseconds counted since Start.
    long long SpentNanoseconds() const;
    // Stops counting; false when it was not counting.
    bool Pause();
    // Counts again; false when it was counting already or times no run.
    bool Resume();

private:
    long long Now() const;

    Source m_source; // empty: SteadyNanoseconds
    bool m_timing = false;
    bool m_counting = false;
    long long m_counted = 0; // nanoseconds counted before m_since
    long long m_since = 0;   // the source's reading when the clock last started counting
};
