#include "platform/termination_watch.h"

#include "platform/log.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <thread>

#include <semaphore.h>
#include <signal.h>
#include <sys/time.h>
#include <unistd.h>

namespace plat
{
namespace
{
volatile std::sig_atomic_t s_requested = 0;
volatile std::sig_atomic_t s_signal = 0; // the request's signal
volatile std::sig_atomic_t s_watching = 0;
long s_graceMicroseconds = 500000;
struct sigaction s_previousAlarm;
struct itimerval s_previousTimer;          // what the timer held before the watch: another's (a fuzzer's)
volatile std::sig_atomic_t s_deadline = 0; // the timer holds the work's deadline
std::atomic<TerminationWatch::DeadlineWords> s_words{nullptr};

// The thread that writes the deadline's line and ends the program: the signal handler only wakes
// it, for a line goes through the log (locks, memory) and the handler may have interrupted
// anything. One per process: a child made by fork has none until it arms a deadline. It takes no
// signals, and its first steps are over before the deadline it was started for is armed, so a
// program that measures what each of its steps runs (a fuzzer) finds them in the same step on
// every run, not in whichever step the thread happened to start in.
sem_t s_deadlinePassed;
sem_t s_writerStarted;
pid_t s_writerProcess = 0;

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

void WriteDeadlineWords()
{
    // Said started and waiting with nothing between the two: the thread's steps before it waits
    // are all before the word.
    ::sem_post(&s_writerStarted);
    int waited = ::sem_wait(&s_deadlinePassed);
    while (waited != 0 && errno == EINTR)
        waited = ::sem_wait(&s_deadlinePassed);
    const TerminationWatch::DeadlineWords words = s_words.load();
    const std::string line =
        words ? words() : "TerminationWatch: the work ran past its deadline; the program ends";
    WriteLogLine(line);
    const std::string shown = line + "\n";
    for (std::size_t at = 0; at < shown.size();)
    {
        const ssize_t written = ::write(STDOUT_FILENO, shown.data() + at, shown.size() - at);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            break;
        at += static_cast<std::size_t>(written);
    }
    std::_Exit(EXIT_FAILURE);
}

void StartDeadlineWriter()
{
    if (s_writerProcess == ::getpid())
        return;
    s_writerProcess = ::getpid();
    ::sem_init(&s_deadlinePassed, 0, 0);
    ::sem_init(&s_writerStarted, 0, 0);
    // The thread inherits the signal mask it is made with: every signal blocked.
    sigset_t all;
    sigset_t before;
    sigfillset(&all);
    ::pthread_sigmask(SIG_SETMASK, &all, &before);
    std::thread(&WriteDeadlineWords).detach();
    ::pthread_sigmask(SIG_SETMASK, &before, nullptr);
    while (::sem_wait(&s_writerStarted) != 0 && errno == EINTR)
    {
    }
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
    ::getitimer(ITIMER_REAL, &s_previousTimer);
    SetGraceTimer(0);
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
    s_deadline = 0;
    SetGraceTimer(0);
    ::sigaction(SIGALRM, &s_previousAlarm, nullptr);
    ::setitimer(ITIMER_REAL, &s_previousTimer, nullptr);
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

void TerminationWatch::SetDeadline(long microseconds, DeadlineWords words)
{
    if (!s_watching)
        return;
    s_words = words;
    if (microseconds <= 0)
    {
        s_deadline = 0;
        if (!s_requested)
            SetGraceTimer(0);
        return;
    }
    StartDeadlineWriter();
    s_deadline = 1;
    if (s_requested)
        return;
    SetGraceTimer(microseconds);
    // A request that came meanwhile armed its grace, which the deadline must not put off.
    if (s_requested)
        SetGraceTimer(s_graceMicroseconds);
}

void TerminationWatch::OnGraceOver(int)
{
    if (!s_watching)
        return;
    if (s_requested)
    {
        ::signal(s_signal, SIG_DFL);
        ::raise(s_signal);
        return;
    }
    if (s_deadline)
    {
        s_deadline = 0;
        ::sem_post(&s_deadlinePassed);
    }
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
