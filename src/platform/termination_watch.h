// Notes a request to end the program (SIGTERM, SIGINT) that arrives while work runs which no
// event loop interrupts: a start-up script, above all. While a TerminationWatch lives, such a
// signal is noted (TerminationRequested) and then goes on to what handled it before the watch:
// the window library's handler, which queues the quit the game ends on once its frames run, or
// the default action, which ends the program at once. A signal that was ignored stays ignored.
// The note stays once made: the program is ending, and work that asks later is stopped too.
// Work stops where it asks for the note; one long call that never asks (a backtracking pattern
// in the Lua library) would hold the end as long as it runs, so a request still unanswered after
// a grace (half a second) while the watch lives ends the program with the signal's default action.
#pragma once

#include <csignal>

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

private:
    static void OnSignal(int signal, siginfo_t* info, void* context);
    // The grace ran out while the watch lives: the noted signal's default action.
    static void OnGraceOver(int);

    bool m_installed = false;
};
} // namespace plat
