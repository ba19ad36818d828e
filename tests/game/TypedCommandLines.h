// A line a player might type for each command of the booted game's console, for the tests that
// type every command of the console's own list (ConsoleInterface::GetHelpTexts): a command with
// no line here fails them, so a command added later is typed too once it has one. The files the
// lines name are the test's to provide or leave missing: "Other.xml" a room to load, "P.xml" a
// profile; the others are written ("Saved.xml", "Copy.xml") or refused.
#pragma once

#include "common/FunctionRegistry.h"

#include <map>
#include <string>

namespace gametest
{
// The line for the command (its name in any case), or "" when the table has none.
inline std::string TypedLineFor(const std::string& command)
{
    static const std::map<std::string, std::string> kLines = {
        // The game's.
        {"setpuzfilename", "setpuzfilename Named.xml"},
        {"getpuzfilename", "getpuzfilename"},
        {"cam", "cam"},
        {"loademptyroom", "loademptyroom"},
        {"creategob", "creategob HardNode"},
        {"loadroom", "loadroom Other.xml false"},
        {"saveroom", "saveroom Saved.xml"},
        {"clearroom", "clearroom"},
        {"setroomempty", "setroomempty"},
        {"toggleeditor", "toggleeditor"},
        {"clearcwt", "clearcwt"},
        {"setcwt", "setcwt Platform"},
        {"savepuz", "savepuz"},
        {"savepuzas", "savepuzas Copy.xml"},
        {"createenvgob", "createenvgob HardNode"},
        {"createenvgobatpos", "createenvgobatpos HardNode 4 -8 10"},
        {"reloadfocusedpuzzle", "reloadfocusedpuzzle"},
        {"resetfocusedpuzzle", "resetfocusedpuzzle"},
        {"setcamup", "setcamup (0,1,0)"},
        {"setcamuplerp", "setcamuplerp (0,1,0) 0.5 -20"},
        {"play", "play"},
        {"setgameskin", "setgameskin DefaultSkin"},
        {"togglefps", "togglefps"},
        {"togglecm", "togglecm"},
        {"loadprofile", "loadprofile P.xml"},
        {"autofocustopuzzle", "autofocustopuzzle true"},
        {"toggleus", "toggleus"},
        {"menu", "menu MainMenu close"},
        {"rls", "rls NoSuchScript.lua"},
        {"message", "message Hello"},
        // The engine's and the console's.
        {"numberofgobs", "NumberOfGobs"},
        {"creategobatpos", "CreateGobAtPos HardNode (-4,-8,10) true"},
        {"collisionsteps", "collisionSteps 3"},
        {"contactsteps", "contactSteps 3"},
        {"performshock", "performShock true"},
        {"allowfreeze", "allowFreeze false"},
        {"testscheduler", "TestScheduler"},
        {"commands", "commands"},
        {"setwireframe", "setwireframe false"},
        {"setsgo", "setsgo true"},
        {"getsgo", "getsgo"},
        {"getvpindex", "getvpindex"},
        {"takescrshot", "takescrshot"},
        {"clearpp", "clearpp"},
        {"removelastpp", "removelastpp"},
        {"togglepp", "togglepp"},
        {"togglewater", "togglewater"},
        {"qpp", "qpp NoSuchEffect"},
        {"dumpwatermaps", "dumpwatermaps false"},
    };
    const auto found = kLines.find(ToLowerCopy(command));
    return found != kLines.end() ? found->second : std::string();
}
} // namespace gametest
