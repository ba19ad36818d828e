// The wall-clock time one outermost script run spends in its own work, its compile and its run:
// the interpreter's and the standard library's time, less the time the game's functions take
// while the script calls them (the clock stops for them, and counts again for a script run from
// inside one). LuaUtil owns the one clock of its runs; nothing else reads it.
#pragma once

#include <chrono>

class LuaRunClock
{
public:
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
    using Clock = std::chrono::steady_clock;

    bool m_timing = false;
    bool m_counting = false;
    Clock::duration m_counted{};
    Clock::time_point m_since{};
};
