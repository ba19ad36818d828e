#include "game/app/GameCommands.h"

#include "common/ConsoleInterface.h"
#include "common/loki/BaseFunctor.h"
#include "game/files/IsSafeFileName.h"

#include <algorithm>
#include <utility>

namespace QUORB
{
namespace
{
// The console's functor of a command that changes the room: the set's run check, then the
// command. The console calls it only with a line that fits the command's signature, so a refused
// line ends no run.
class AfterRunCheck final : public Loki::BaseFunctor
{
public:
    AfterRunCheck(GameCommands& commands, std::unique_ptr<Loki::BaseFunctor> command)
        : m_commands(commands), m_command(std::move(command))
    {
    }

    void CallOnObject(void* object, ParamStack& params) override { m_command->CallOnObject(object, params); }
    void CallWithParams(ParamStack& params) override
    {
        m_commands.CallAfterRunCheck([this, &params] { m_command->CallWithParams(params); });
    }
    std::uint64_t GetSignature() const override { return m_command->GetSignature(); }

private:
    GameCommands& m_commands;
    std::unique_ptr<Loki::BaseFunctor> m_command;
};
} // namespace

GameCommands::~GameCommands()
{
    RemoveAll();
}

bool GameCommands::Add(const std::string& name, std::unique_ptr<Loki::BaseFunctor> functor,
                       const std::string& help, RoomEffect effect)
{
    if (!functor)
        return false;
    if (effect == RoomEffect::Changes)
        functor = std::make_unique<AfterRunCheck>(*this, std::move(functor));
    if (!common::ConsoleInterface::Instance().RegisterCommand(name, functor.release(), help))
        return false;
    m_filed.push_back(Filed{name, effect});
    return true;
}

void GameCommands::RemoveAll()
{
    // Nothing filed, nothing asked of the console, which may be gone at exit.
    if (m_filed.empty())
        return;
    common::ConsoleInterface& console = common::ConsoleInterface::Instance();
    for (const Filed& filed : m_filed)
        console.UnregisterCommand(filed.name);
    m_filed.clear();
}

std::vector<std::string> GameCommands::GetNames() const
{
    std::vector<std::string> names;
    for (const Filed& filed : m_filed)
        names.push_back(filed.name);
    return names;
}

bool GameCommands::ChangesRoom(const std::string& name) const
{
    return std::any_of(m_filed.begin(), m_filed.end(),
                       [&name](const Filed& filed) {
                           return filed.effect == RoomEffect::Changes && EqualsIgnoringCase(filed.name, name);
                       });
}

void GameCommands::CallAfterRunCheck(const std::function<void()>& call)
{
    // A command run from inside another (a menu writing a line) keeps the outer one's answer.
    const bool outer = m_endedRunFirst;
    m_endedRunFirst = m_endRun && m_endRun();
    call();
    m_endedRunFirst = outer;
}
} // namespace QUORB
