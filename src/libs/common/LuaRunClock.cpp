#include "common/LuaRunClock.h"

void LuaRunClock::Start()
{
    m_timing = true;
    m_counting = true;
    m_counted = Clock::duration::zero();
    m_since = Clock::now();
}

void LuaRunClock::Stop()
{
    m_timing = false;
    m_counting = false;
}

long long LuaRunClock::SpentNanoseconds() const
{
    const Clock::duration spent = m_counting ? m_counted + (Clock::now() - m_since) : m_counted;
    return std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count();
}

bool LuaRunClock::Pause()
{
    if (!m_counting)
        return false;
    m_counted += Clock::now() - m_since;
    m_counting = false;
    return true;
}

bool LuaRunClock::Resume()
{
    if (!m_timing || m_counting)
        return false;
    m_since = Clock::now();
    m_counting = true;
    return true;
}
