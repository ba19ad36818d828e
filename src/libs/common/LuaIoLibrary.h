// Lua's io library as the game's scripts have it. Scripts keep the library (a start-up script may
// keep notes or read a file of its own), but every road of it that names a file goes by the rules
// of every other file the program touches:
// - reading ("r", "rb": io.open, io.lines, io.input) goes through plat::OpenFile: a regular file
//   only, anywhere the program may read, opened without waiting, so a FIFO or a device gives nil
//   and a reason at once;
// - writing ("w", "a", "r+" and their '+' and 'b' forms: io.open, io.output) goes through the one
//   writer as a script's file (plat::SaveKind::Script): a ".txt" or ".log" file in the run folder,
//   outside every data folder, never through a link, never a file with a second name, never
//   waiting; "w" starts the file anew beside the old one;
// - io.popen runs no command (Lua 5.0, which the scripts were written for, had none) and
//   io.tmpfile makes no file outside the run folder; standard input is closed, so a script that
//   reads it stops with Lua's own error instead of waiting for a key.
// A refusal returns nil and the reason ("<name>: <why>"), as io.open reports any failure, so the
// script runs on; the first few of a run are logged too.
//
// What one run may do with files is bounded, for the work a call of the library does in C is
// no instruction of the script's budget: at most kMaxFilesRead tries to open a file to read and
// kMaxFilesWritten to write (a failed try counts), kMaxBytesRead bytes taken from files (on every
// road that reads: a read that would pass it gives nil and the reason and takes nothing, so a
// smaller one may follow) and kMaxBytesWritten written, and no file written past
// kMaxBytesWritten. The handles' metatable is out of the scripts' reach (getmetatable gives
// false), so no script can give a handle a finaliser or take these counts away. Every call counts
// kCallInstructions against the run's instruction budget. The game's own scripts read and write nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct lua_State;

class LuaIoLibrary
{
public:
    // Tries one run may make to open a file to read, and to write (the game's scripts make none).
    static constexpr std::size_t kMaxFilesRead = 64;
    static constexpr std::size_t kMaxFilesWritten = 64;
    // Bytes one run may take from files through the io library, exactly.
    static constexpr std::uint64_t kMaxBytesRead = std::uint64_t{16} << 20; // 16 MB
    // Bytes one run may write through the io library, and the size no write may take a file past.
    static constexpr std::uint64_t kMaxBytesWritten = std::uint64_t{16} << 20; // 16 MB
    // What each call of the library and of a handle's method counts against the run's
    // instruction budget: most make a system call, which takes as long as hundreds of
    // instructions, so a loop of calls is stopped as a loop of instructions is.
    static constexpr long long kCallInstructions = 1000;
    // Refusals of one run that are logged; the rest are counted in one closing line.
    static constexpr std::size_t kLoggedRefusals = 3;

    // Puts the roads above in place of the named-file roads of the io library opened in `L`
    // (the "io" global), and closes its standard input.
    static void Confine(lua_State* L);

    // Around the outermost run of a script (`script` is its path, for the log): the run's
    // allowance starts anew, and at its end one line counts the refusals that were not logged.
    static void StartRun(const std::string& script);
    static void EndRun();

    // Writes out what the files scripts opened to write still hold in their buffers, from any
    // thread (the termination watch's, before the program ends on a script that ran too long). A
    // file another thread is using at that moment is left as it is, not waited for.
    static void FlushFiles();
};
