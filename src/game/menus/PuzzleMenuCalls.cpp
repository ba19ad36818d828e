/*
 * Thin queries the puzzle menus make of the game: each one that reads the game checks
 * CQUORB::Get() for null and answers null or false without it, while the console line and the
 * paused flag go straight to their singletons.
 */
#include "game/menus/PuzzleMenuCalls.h"

#include "common/ConsoleInterface.h"
#include "engine/phy/DynamicsEngine.h"
#include "game/app/CQUORB.h"
#include "game/room/CPuzzle.h"

namespace QUORB
{
void RunConsoleLine(const std::string& line)
{
    common::ConsoleInterface::Instance().WriteToConsole(line, common::FF_Execute, false);
}

CPuzzle* GetFocusedPuzzleOfGame()
{
    const CQUORB* game = CQUORB::Get();
    return game ? game->GetFocusedPuzzle() : nullptr;
}

bool IsPuzzleToEnter(const CPuzzle* puzzle, bool createPuzzleMode)
{
    // Null never passes; an empty puzzle passes only in create-puzzle mode.
    return puzzle != nullptr && (createPuzzleMode || !puzzle->IsEmpty());
}

bool IsGameInCreatePuzzleMode()
{
    const CQUORB* game = CQUORB::Get();
    return game && game->IsCreatePuzzleMode();
}

bool IsGameInEditorMode()
{
    const CQUORB* game = CQUORB::Get();
    return game && game->IsEditorMode();
}

bool IsPhysicsPaused()
{
    return dorvo::phy::DynamicsEngine::Instance().paused;
}

bool IsPuzzleRunGoing()
{
    const CQUORB* game = CQUORB::Get();
    return game && game->IsRunGoing();
}
} // namespace QUORB
