// The game's script functions, "Console" and "CreateConsole", called by scripts the game runs:
// at start ("Startup.lua") and during play ("rls").
#include "game/app/CQUORB.h"

#include "GameTestWorld.h"
#include "LogCapture.h"

#include "common/ConsoleInterface.h"
#include "common/LuaUtil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using gametest::GameTestSetup;
using gametest::GameTestWorld;

namespace
{
// An 8 MB line and name, called three times each, then texts one byte either side of each bound:
// the console keeps 160 bytes of a line whole, its ">" included, and a texture's name is at most
// 255 bytes.
const char* const kLongTexts = "local s = string.rep('x', 2^23)\n"
                               "for i = 1, 3 do Console(s) CreateConsole(s, s) end\n"
                               "Console(string.rep('y', 159))\n"
                               "Console(string.rep('z', 160))\n"
                               "CreateConsole(string.rep('t', 255), 'ConsoleInput.png')\n"
                               "CreateConsole('ConsoleHistory.png', string.rep('u', 256))\n"
                               "LONG_TEXTS_DONE = 1\n";

std::size_t CountContaining(const std::list<std::string>& lines, const std::string& part)
{
    return static_cast<std::size_t>(std::count_if(lines.begin(), lines.end(),
                                                  [&part](const std::string& line)
                                                  { return line.find(part) != std::string::npos; }));
}
} // namespace

// A text longer than the game can show or open never reaches the function: the call does
// nothing, and one line a function and run names the script, the function, the text's size and
// the bound. A text within the bound is shown, or handed to the menu factory, as before.
TEST(GameScriptsTest, ATextLongerThanTheGameCanShowOrOpenIsRefusedBeforeTheFunctionRuns)
{
    for (const bool atStart : {true, false})
    {
        SCOPED_TRACE(atStart ? "Startup.lua" : "rls");
        GameTestSetup setup;
        if (atStart)
            setup.startupLines = kLongTexts;
        else
            setup.files = {{"Long.lua", kLongTexts}};
        testsupport::LogCapture log;
        GameTestWorld world(setup);
        ASSERT_TRUE(world.Booted());
        if (!atStart)
        {
            log.Clear();
            world.Console("rls Long.lua");
        }
        const std::string script = atStart ? "Startup.lua" : "Long.lua";
        EXPECT_EQ(LuaUtil::Instance().GetDouble("LONG_TEXTS_DONE"), 1.0);
        // One line a function, for the first of its calls with a text past the bound.
        for (const auto& refusal :
             {std::make_pair("Console", "the 159 of the longest line the console shows whole"),
              std::make_pair("CreateConsole", "the 255 of the longest texture name the game opens")})
        {
            const std::string said = std::string(": ") + refusal.first + ": argument ";
            EXPECT_EQ(log.CountOf(said), 1u) << log.Text();
            EXPECT_TRUE(log.Contains(script + said + "1 holds 8388608 bytes, more than " + refusal.second +
                                     "; its calls with such an argument do nothing in this run"))
                << log.Text();
        }
        // The 255-byte name reached the menu factory, which says why it builds nothing: the
        // templates are not loaded yet at start, the menus exist already in play.
        EXPECT_EQ(log.CountOf("CreateConsole: there is no \"2DArchetype\" archetype") +
                      log.CountOf("CreateConsole: the console window and the menus exist already"),
                  1u)
            << log.Text();

        const std::list<std::string>& shown = common::ConsoleInterface::Instance().GetOutputLines();
        EXPECT_EQ(CountContaining(shown, ">" + std::string(159, 'y')), 1u);
        EXPECT_EQ(CountContaining(shown, "xxxx"), 0u);
        EXPECT_EQ(CountContaining(shown, "zzzz"), 0u);
        // The menus InitGame.lua builds are there on either road.
        EXPECT_NE(world.Game().GetConsoleId(), 0u);
    }
}
