// What every fuzz target shares: a headless start in a fresh folder (removed at exit),
// files written there from the input, and checks beyond "no crash" that stop the run with a
// message when they fail.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzzsupport
{
// Call from LLVMFuzzerInitialize: DORVO_HEADLESS=1, a fresh folder for the target's files
// (DORVO_FUZZ_FOLDER, which the runner sets, or a temporary one), failed assertions silenced (bad
// data may trip them; they report and continue as in the game), and the test clock, which moves
// only when the target moves it.
void Init();
// The folder Init made (absolute).
const std::string& Folder();

// Removes `folder` and everything in it (what an earlier run left: a run stopped by a finding or a
// kill skips its clean-up) from a child process, so that this process allocates the same whatever
// it finds there. Every address the program hands out follows every allocation made before it,
// and the game keeps tables keyed by address, whose work the coverage counts: one allocation
// more at the start changes the figures of a whole run. Call before the first input.
void RemoveLeftovers(const std::string& folder);

// The folders above those a run works in are the machine's: the checkouts beside this one, the
// build folders, whatever other programs and earlier runs left there. The path resolver lists
// every folder on its way when a name is not found as written, and what it compares would reach
// libFuzzer; so in the fuzz programs a listing of a folder above a work folder shows only the
// folders that lead down to one ("." and ".." too). Init names its work folder and the
// repository's data folder; a target names any other it works in (made or still to be made).
void ListOnlyTheWayTo(const std::string& folder);

// While alive, the working folder is the temporary one; the previous one comes back afterwards,
// so libFuzzer finds the inputs and writes new ones where the command line says. A finding is
// written while it is alive, from the temporary folder: the runner names the findings folder so
// that it is found from there too.
class InWorkFolder
{
public:
    InWorkFolder();
    ~InWorkFolder();
    InWorkFolder(const InWorkFolder&) = delete;
    InWorkFolder& operator=(const InWorkFolder&) = delete;
};

void WriteFile(const std::string& name, const std::string& bytes);
std::string ReadFile(const std::string& name);
// A path under the repository (seed data the targets copy into their folder).
std::string RepoPath(const std::string& relative);

// Reports a broken expectation on standard error and aborts, so libFuzzer keeps the input.
[[noreturn]] void Fail(const std::string& what);

// What the game's start-up registers before loading templates: every component creator (engine,
// state machines, physics, graphics stand-ins), the console commands of the engine parts, and
// the oct tree's world.
void InitGameObjects();

// One report line: not empty and no line break inside.
bool IsOneLine(const std::string& text);
} // namespace fuzzsupport

#define FUZZ_CHECK(condition, what)                                                                          \
    do                                                                                                       \
    {                                                                                                        \
        if (!(condition))                                                                                    \
            ::fuzzsupport::Fail(std::string(#condition) + ": " + (what));                                    \
    } while (0)
