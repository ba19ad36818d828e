/*
 * Keeps the time one run spends: m_counted holds the nanoseconds counted up to m_since, and while
 * counting, a reading adds the span since m_since. Start zeroes it, Pause folds the open span into
 * m_counted, and Resume reopens a span only while a run is timed.
 */
#include "common/LuaRunClock.h"

#include <chrono>
#include <utility>

long long LuaRunClock::SteadyNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

LuaRunClock::Source LuaRunClock::SetSource(Source source)
{
    Source previous = std::move(m_source);
    m_source = std::move(source);
    return previous;
}

long long LuaRunClock::Now() const
{
    return m_source ? m_source() : SteadyNanoseconds();
}

void LuaRunClock::Start()
{
    m_timing = true;
    m_counting = true;
    m_counted = 0;
    m_since = Now();
}

void LuaRunClock::Stop()
{
    m_timing = false;
    m_counting = false;
}

long long LuaRunClock::SpentNanoseconds() const
{
    return m_counting ? m_counted + (Now() - m_since) : m_counted;
}

bool LuaRunClock::Pause()
{
    if (!m_counting)
        return false;
    // For example, with 5 counted, m_since 100 and now 130, this makes 35.
    m_counted += Now() - m_since;
    m_counting = false;
    return true;
}

bool LuaRunClock::Resume()
{
    // After Stop, Resume does nothing, so the clock stays stopped once the run is over.
    if (!m_timing || m_counting)
        return false;
    m_since = Now();
    m_counting = true;
    return true;
}
