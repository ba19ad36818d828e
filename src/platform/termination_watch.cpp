#include "platform/termination_watch.h"

#include "platform/log.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>
#include <thread>

#include <pthread.h>
#include <semaphore.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/time.h>
#include <time.h>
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
struct itimerval s_previousTimer; // what the grace timer held before the watch: another's (a fuzzer's)

// The deadline, on the processor-time clock of the thread that set it: its timer wakes the
// writer below with a signal sent to that thread alone, which blocks every signal and waits for
// this one, so no handler of the program's, nor another's timer, ever sees it. The lock is the
// work's while it sets or stops the deadline, and the writer's from the moment it finds the
// deadline passed until the program has ended.
std::mutex s_deadlineLock;
struct Deadline
{
    bool armed = false;
    timespec at{}; // on the clock below
    TerminationWatch::DeadlineWords words = nullptr;
    unsigned long long work = 0;
    // The timer, made in one process for one thread's clock: a child made by fork has none, and
    // a deadline set from another thread needs one on that thread's clock.
    timer_t timer{};
    clockid_t clock{};
    pid_t timerProcess = 0;
    pid_t timerThread = 0;
} s_deadline;

// The thread that writes the deadline's line and ends the program: a line goes through the log
// (locks, memory), which no signal handler may touch. One per process: a child made by fork has
// none until it arms a deadline. It takes no signals but the deadline's, which it waits for, and
// its first steps are over before the deadline it was started for is armed, so a program that
// measures what each of its steps runs (a fuzzer) finds them in the same step on every run, not
// in whichever step the thread happened to start in.
sem_t s_writerStarted;
pid_t s_writerProcess = 0;
pid_t s_writerThread = 0;
// How often the writer reads the armed deadline's clock itself (below).
constexpr long kLookNanoseconds = 50000000; // 50 ms

// The signal of the deadline's timer, of those the C library leaves to programs.
int DeadlineSignal()
{
    return SIGRTMIN + 2;
}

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

bool NotBefore(const timespec& a, const timespec& b)
{
    return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec >= b.tv_nsec;
}

// Whether the armed deadline has passed on its thread's clock (held: s_deadlineLock). A wake-up
// for a deadline stopped or moved since its timer fired finds it has not.
bool DeadlinePassed()
{
    timespec now{};
    return s_deadline.armed && ::clock_gettime(s_deadline.clock, &now) == 0 && NotBefore(now, s_deadline.at);
}

void WriteLine(const std::string& line)
{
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
}

void WriteDeadlineWords()
{
    s_writerThread = ::gettid();
    sigset_t deadline;
    sigemptyset(&deadline);
    sigaddset(&deadline, DeadlineSignal());
    // Said started and waiting with nothing between the two: the thread's steps before it waits
    // are all before the word.
    ::sem_post(&s_writerStarted);
    for (;;)
    {
        // While a deadline is armed the thread also reads the clock itself every kLookNanoseconds
        // of time passing: the system tells a timer on a thread's processor time at its own
        // ticks, which a thread sharing one processor with busy ones may seldom meet (a deadline
        // passed by a second went untold there). SetDeadline wakes the thread when it arms one.
        bool armed = false;
        {
            const std::lock_guard<std::mutex> hold(s_deadlineLock);
            armed = s_deadline.armed;
        }
        const timespec look{0, kLookNanoseconds};
        if ((armed ? ::sigtimedwait(&deadline, nullptr, &look) : ::sigwaitinfo(&deadline, nullptr)) < 0 &&
            errno != EAGAIN)
            continue;
        std::unique_lock<std::mutex> hold(s_deadlineLock);
        if (!DeadlinePassed())
            continue;
        const std::string line = s_deadline.words ? s_deadline.words(s_deadline.work)
                                                  : "TerminationWatch: the work ran past its deadline; the "
                                                    "program ends";
        if (line.empty())
            continue;
        WriteLine(line);
        std::_Exit(EXIT_FAILURE);
    }
}

void StartDeadlineWriter()
{
    if (s_writerProcess == ::getpid())
        return;
    s_writerProcess = ::getpid();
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

// The deadline's timer on the calling thread's processor-time clock, made when this process or
// thread has none (held: s_deadlineLock); false when the system gives none.
bool DeadlineTimer()
{
    const pid_t process = ::getpid();
    const pid_t thread = ::gettid();
    if (s_deadline.timerProcess == process && s_deadline.timerThread == thread)
        return true;
    if (s_deadline.timerProcess == process)
        ::timer_delete(s_deadline.timer);
    s_deadline.timerProcess = 0;
    clockid_t clock{};
    if (::pthread_getcpuclockid(::pthread_self(), &clock) != 0)
        return false;
    struct sigevent event;
    std::memset(&event, 0, sizeof event);
    event.sigev_notify = SIGEV_THREAD_ID;
    event.sigev_signo = DeadlineSignal();
    event._sigev_un._tid = s_writerThread; // the C library's name for the thread the signal goes to
    if (::timer_create(clock, &event, &s_deadline.timer) != 0)
        return false;
    s_deadline.clock = clock;
    s_deadline.timerProcess = process;
    s_deadline.timerThread = thread;
    return true;
}

// (held: s_deadlineLock)
void StopDeadline()
{
    s_deadline.armed = false;
    if (s_deadline.timerProcess != ::getpid())
        return;
    const struct itimerspec none = {};
    ::timer_settime(s_deadline.timer, 0, &none, nullptr);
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
    {
        const std::lock_guard<std::mutex> hold(s_deadlineLock);
        StopDeadline();
    }
    s_watching = 0;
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

void TerminationWatch::SetDeadline(long microseconds, DeadlineWords words, unsigned long long work)
{
    if (!s_watching)
        return;
    const std::lock_guard<std::mutex> hold(s_deadlineLock);
    if (microseconds <= 0)
    {
        StopDeadline();
        return;
    }
    StartDeadlineWriter();
    timespec now{};
    if (!DeadlineTimer() || ::clock_gettime(s_deadline.clock, &now) != 0)
        return;
    struct itimerspec timer = {};
    timer.it_value.tv_sec = now.tv_sec + microseconds / 1000000;
    timer.it_value.tv_nsec = now.tv_nsec + microseconds % 1000000 * 1000;
    if (timer.it_value.tv_nsec >= 1000000000)
    {
        timer.it_value.tv_sec += 1;
        timer.it_value.tv_nsec -= 1000000000;
    }
    s_deadline.at = timer.it_value;
    s_deadline.words = words;
    s_deadline.work = work;
    s_deadline.armed = ::timer_settime(s_deadline.timer, TIMER_ABSTIME, &timer, nullptr) == 0;
    // The writer may be waiting for a signal with no end in view: it starts looking.
    if (s_deadline.armed)
        ::syscall(SYS_tgkill, ::getpid(), s_writerThread, DeadlineSignal());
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
