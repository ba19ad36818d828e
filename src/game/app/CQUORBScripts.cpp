// The two functions the game's scripts call: "CreateConsole" builds the console window and the
// menus, "Console" shows a line. Their time is not on a script run's clock, so each states what
// its arguments may hold: a text longer than any the game can show or open is refused by the
// dispatcher before either function sees it. Here too what "CreateConsole" builds, and what the
// game builds in its place when the start-up scripts did not.
#include "game/app/CQUORB.h"

#include "common/ConsoleInterface.h"
#include "common/LuaUtil.h"
#include "common/Singleton.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/StateMachineComponent.h"
#include "engine/gfx/gui/SMConsoleGraphics.h"
#include "game/app/MenuTable.h"
#include "platform/files.h"
#include "platform/log.h"
#include "statemachine/ACMsgTaker.h"
#include "statemachine/Database.h"

#include <string>

namespace QUORB
{
namespace
{
// The archetype of the console window's object and of each menu's.
const char* const kConsoleArchetype = "2DArchetype";

// A texture is opened only under a name plat::IsConfinedName passes, which is at most
// plat::kMaxDataNameLength bytes: no longer name can be one of the console window's images.
constexpr LuaUtil::ArgumentBound kTextureName{plat::kMaxDataNameLength,
                                              "the longest texture name the game opens"};
// The console keeps a line whole up to kMaxLineChars bytes, the ">" it shows before the script's
// text included, and only its two ends past that.
constexpr LuaUtil::ArgumentBound kConsoleLine{common::ConsoleInterface::kMaxLineChars - 1,
                                              "the longest line the console shows whole"};

// Script function "CreateConsole" (history panel texture, input strip texture): the console
// window and the menus. Returns nothing to the script.
int LuaCreateConsole(lua_State* L)
{
    std::string history = LuaUtil::ArgString(L, 1);
    std::string input = LuaUtil::ArgString(L, 2);
    if (LuaUtil::ArgCount(L) != 2 || history.empty() || input.empty())
    {
        DORVO_LOG("CreateConsole: expects the history panel's and the input strip's texture file names; "
                  "nothing is built");
        return 0;
    }
    // The images are read from the texture folder and never from outside it.
    for (std::string* name : {&history, &input})
    {
        if (plat::IsConfinedName(*name))
            continue;
        const char* image = name == &history ? CQUORB::kConsoleHistoryImage : CQUORB::kConsoleInputImage;
        DORVO_LOG("CreateConsole: %.64s: the name leaves the texture folder; \"%s\" is used", name->c_str(),
                  image);
        *name = image;
    }
    if (CQUORB* game = CQUORB::Get())
        game->CreateMenu(history, input);
    return 0;
}

// Script function "Console" (text): shows the text as a console line, as it is; it is not run.
// The line is shown as the script's, so a script's "ERROR: ..." never passes for the game's own
// refusal (which goes to the log, Log.xml included, and counts as one).
int LuaConsole(lua_State* L)
{
    if (LuaUtil::ArgCount(L) != 1)
    {
        DORVO_LOG("Console: expects one text to show; nothing is shown");
        return 0;
    }
    common::ConsoleInterface::Instance().ShowLineFrom(LuaUtil::ArgString(L, 1),
                                                      common::ConsoleInterface::LineSource::Script);
    return 0;
}
} // namespace

void CQUORB::RegisterLuaFunctions()
{
    LuaUtil::Instance().RegisterFunction("CreateConsole", &LuaCreateConsole, {kTextureName});
    LuaUtil::Instance().RegisterFunction("Console", &LuaConsole, {kConsoleLine});
}

bool CQUORB::CreateMenu(const std::string& historyTexture, const std::string& inputTexture)
{
    if (m_menusBuilt)
    {
        DORVO_LOG("CreateConsole: the console window and the menus exist already; this call builds nothing");
        return false;
    }
    GobManager& manager = GobManager::Instance();
    if (!manager.FindController(kConsoleArchetype))
    {
        DORVO_LOG("CreateConsole: there is no \"%s\" archetype (are the templates loaded?); the console "
                  "window and the menus are not built",
                  kConsoleArchetype);
        return false;
    }
    const auto makeObject = [&manager]() -> StateMachineComponent*
    {
        Gob* gob = manager.CreateGob(kConsoleArchetype);
        auto* machines = gob ? dynamic_cast<StateMachineComponent*>(
                                   gob->GetComponent(StateMachineComponent::StaticTypeID()))
                             : nullptr;
        if (!machines && gob)
            manager.KillGob(gob);
        return machines;
    };

    StateMachineComponent* console = makeObject();
    if (!console)
    {
        DORVO_LOG("CreateConsole: archetype \"%s\": it has no state-machine component; the console "
                  "window and the menus are not built",
                  kConsoleArchetype);
        return false;
    }
    m_menusBuilt = true;
    console->AddStateMachine(new dorvo::gfx::SMConsoleGraphics(console, historyTexture, inputTexture));
    m_consoleId = console->GetOwner()->GetID();

    for (std::size_t i = 0; i < MenuTable::kMenuCount; ++i)
    {
        StateMachineComponent* machines = makeObject();
        if (!machines)
            break;
        const std::string name = MenuTable::GetName(i);
        machines->AddStateMachine(MenuTable::Create(name, machines));
        machines->GetOwner()->SetName(name);
    }
    return true;
}

dorvo::gfx::SMConsoleGraphics* CQUORB::ConsoleWindow() const
{
    Database* database = common::Singleton<Database>::Instance();
    ACMsgTaker* taker = m_consoleId != 0 ? database->FindById(m_consoleId) : nullptr;
    return taker ? dynamic_cast<dorvo::gfx::SMConsoleGraphics*>(taker->GetActiveStateMachine()) : nullptr;
}

bool CQUORB::IsConsoleShown() const
{
    const dorvo::gfx::SMConsoleGraphics* console = ConsoleWindow();
    return console && console->IsShown();
}

void CQUORB::BuildMenusTheScriptLeftOut()
{
    // Without its console window and menus the game shows nothing but the cursor: a second
    // script that failed or forgot them leaves them to be built with the default images.
    if (m_menusBuilt || !GobManager::Instance().FindController(kConsoleArchetype))
        return;
    DORVO_LOG("CQUORB::Init: InitGame.lua: the script did not build the console window and the menus; "
              "they are built with \"%s\" and \"%s\"",
              kConsoleHistoryImage, kConsoleInputImage);
    CreateMenu(kConsoleHistoryImage, kConsoleInputImage);
}

} // namespace QUORB
