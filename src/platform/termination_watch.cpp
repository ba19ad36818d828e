#include "platform/termination_watch.h"

#include <cstring>

#include <sys/time.h>

namespace plat
{
namespace
{
volatile std::sig_atomic_t s_requested = 0;
volatile std::sig_atomic_t s_signal = 0; // the request's signal
volatile std::sig_atomic_t s_watching = 0;
long s_graceMicroseconds = 500000;
struct sigaction s_previousAlarm;

// The signals watched, and their handlers before the watch.
constexpr int kSignals[] = {SIGTERM, SIGINT};
constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction s_previous[kSignalCount];

int IndexOf(int signal)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signal)
            return i;
    return -1;
}

// Arms the grace timer (async-signal-safe), or disarms it with 0.
void SetGraceTimer(long microseconds)
{
    struct itimerval timer;
    std::memset(&timer, 0, sizeof timer);
    timer.it_value.tv_sec = microseconds / 1000000;
    timer.it_value.tv_usec = microseconds % 1000000;
    ::setitimer(ITIMER_REAL, &timer, nullptr);
}
} // namespace

TerminationWatch::TerminationWatch()
{
    if (s_watching)
        return;
    s_watching = 1;
    m_installed = true;
    struct sigaction grace;
    std::memset(&grace, 0, sizeof grace);
    grace.sa_handler = &TerminationWatch::OnGraceOver;
    sigemptyset(&grace.sa_mask);
    ::sigaction(SIGALRM, &grace, &s_previousAlarm);
    for (int i = 0; i < kSignalCount; ++i)
    {
        struct sigaction watch;
        std::memset(&watch, 0, sizeof watch);
        watch.sa_sigaction = &TerminationWatch::OnSignal;
        watch.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&watch.sa_mask);
        if (::sigaction(kSignals[i], nullptr, &s_previous[i]) != 0)
        {
            s_previous[i].sa_handler = SIG_DFL;
            s_previous[i].sa_flags = 0;
        }
        // An ignored signal stays ignored: it asks nothing of the program.
        if (!(s_previous[i].sa_flags & SA_SIGINFO) && s_previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(kSignals[i], &watch, nullptr);
    }
}

TerminationWatch::~TerminationWatch()
{
    if (!m_installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
    {
        struct sigaction now;
        if (::sigaction(kSignals[i], nullptr, &now) == 0 && (now.sa_flags & SA_SIGINFO) &&
            now.sa_sigaction == &TerminationWatch::OnSignal)
            ::sigaction(kSignals[i], &s_previous[i], nullptr);
    }
    s_watching = 0;
    SetGraceTimer(0);
    ::sigaction(SIGALRM, &s_previousAlarm, nullptr);
}

bool TerminationWatch::TerminationRequested()
{
    return s_requested != 0;
}

void TerminationWatch::Forget()
{
    s_requested = 0;
    s_signal = 0;
}

long TerminationWatch::SetGrace(long microseconds)
{
    const long before = s_graceMicroseconds;
    s_graceMicroseconds = microseconds > 0 ? microseconds : 1;
    return before;
}

void TerminationWatch::OnGraceOver(int)
{
    if (!s_watching || !s_requested)
        return;
    ::signal(s_signal, SIG_DFL);
    ::raise(s_signal);
}

void TerminationWatch::OnSignal(int signal, siginfo_t* info, void* context)
{
    const int i = IndexOf(signal);
    if (i < 0)
        return;
    const struct sigaction& previous = s_previous[i];
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN)
        return;
    // The first request starts the grace; the work may end well before it, which disarms it.
    if (!s_requested)
    {
        s_signal = signal;
        s_requested = 1;
        SetGraceTimer(s_graceMicroseconds);
    }
    if (previous.sa_flags & SA_SIGINFO)
    {
        if (previous.sa_sigaction)
            previous.sa_sigaction(signal, info, context);
        return;
    }
    if (previous.sa_handler == SIG_DFL)
    {
        // The default action, as without the watch: the signal is raised again once this handler
        // returns, with its handler the default one.
        ::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    previous.sa_handler(signal);
}
} // namespace plat
