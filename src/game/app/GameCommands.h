// The console commands the game files, each filed with whether it changes the room: its puzzles,
// what they hold or offer, how they are named or saved, the objects of the room. Before a command
// that does runs, the run check the game gives ends a run that goes as "Stop" ends it, so what the
// command changes, writes or compares is the layout the author laid, and one run never goes on
// beside what the command brought in. A command is filed only with its effect, so one added later
// cannot be missed. The game owns the set; the console owns the functors, which the set takes
// back when it goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Loki
{
class BaseFunctor;
}

namespace QUORB
{
class GameCommands
{
public:
    enum class RoomEffect
    {
        Changes, // a run that goes ends before the command
        None,    // a run goes on through the command
    };

    GameCommands() = default;
    ~GameCommands();

    GameCommands(const GameCommands&) = delete;
    GameCommands& operator=(const GameCommands&) = delete;

    // What ends a run that goes before a command that changes the room; it answers whether a run
    // went. Without one nothing is ended.
    void SetRunCheck(std::function<bool()> endRun) { m_endRun = std::move(endRun); }

    // Files the command with the console under the name and help text; false, the functor
    // deleted, when the console keeps another command under the name.
    bool Add(const std::string& name, std::unique_ptr<Loki::BaseFunctor> functor, const std::string& help,
             RoomEffect effect);
    // Takes back every command filed here.
    void RemoveAll();

    // The names filed, in filing order.
    std::vector<std::string> GetNames() const;
    // Whether a command of that name (in any case) was filed here as one that changes the room.
    bool ChangesRoom(const std::string& name) const;
    // While a command that changes the room runs: whether the check before it ended a run (the
    // face that ran is then back as it was laid); false at any other time.
    bool EndedRunFirst() const { return m_endedRunFirst; }

    // The check and the call of a command that changes the room, for the console's functor.
    void CallAfterRunCheck(const std::function<void()>& call);

private:
    struct Filed
    {
        std::string name;
        RoomEffect effect;
    };
    std::vector<Filed> m_filed;
    std::function<bool()> m_endRun;
    bool m_endedRunFirst = false;
};
} // namespace QUORB
