// Notes a request to end the program (SIGTERM, SIGINT) that arrives while work runs which no
// event loop interrupts: a start-up script, above all. While a TerminationWatch lives, such a
// signal is noted (TerminationRequested) and then goes on to what handled it before the watch:
// the window library's handler, which queues the quit the game ends on once its frames run, or
// the default action, which ends the program at once. A signal that was ignored stays ignored.
// The note stays once made: the program is ending, and work that asks later is stopped too.
// Work stops where it asks for the note; one long call that never asks would hold the end as long
// as it runs, so a request still unanswered after a grace (half a second) while the watch lives
// ends the program with the signal's default action.
// The watch keeps a deadline for the work too, where the work sets one (SetDeadline), measured on
// the processor time of the thread that set it: time the thread is stopped (SIGSTOP, a debugger)
// or waits for a processor on a loaded machine does not count. Work that looks at its own clock
// stops itself before it; when the deadline passes all the same (one long call that never looks),
// the program ends with one line saying what ran too long.
#pragma once

#include <csignal>
#include <string>

namespace plat
{
class TerminationWatch
{
public:
    // Puts the watch in front of the signals' present handlers; a watch made while another lives
    // changes nothing.
    TerminationWatch();
    // Gives the signals back to the handlers they had, unless something replaced the watch's.
    ~TerminationWatch();

    TerminationWatch(const TerminationWatch&) = delete;
    TerminationWatch& operator=(const TerminationWatch&) = delete;

    // Whether a request to end arrived while a watch lived.
    static bool TerminationRequested();
    // For tests: forgets the request, so the next test starts without one.
    static void Forget();
    // For tests: the grace in microseconds (500,000 unless set); returns the one it replaces.
    static long SetGrace(long microseconds);

    // Where the line written when the deadline passes comes from: called on a thread of the
    // watch's own (never in a signal handler) with the `work` the deadline was set for, while that
    // deadline is still set; until the program has ended, the work's thread can neither set nor
    // stop a deadline, so the work is still where the deadline found it. It takes the work's own
    // last steps (writing out its files) and gives the line; an empty one (the work it was set
    // for is over) ends nothing.
    using DeadlineWords = std::string (*)(unsigned long long work);
    // Arms the deadline: `microseconds` of the calling thread's processor time from now, while a
    // watch lives; `work` names the work for `words`. When it passes, the line `words` gives goes
    // to the log and to standard output, and the program exits with code 1. Not positive: stops
    // the deadline (the caller keeps what was left, to arm it again). The watch's end stops it
    // too.
    static void SetDeadline(long microseconds, DeadlineWords words, unsigned long long work = 0);

private:
    static void OnSignal(int signal, siginfo_t* info, void* context);
    // The grace timer ran out while the watch lives: the noted signal's default action follows.
    static void OnGraceOver(int);

    bool m_installed = false;
};
} // namespace plat
