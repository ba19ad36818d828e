// The game's console commands: the table that registers them and their handlers. Menus drive
// the game by writing these lines to the console with the run flag, so every handler copes with
// whatever a typed line can hold: without a room or a focused puzzle it does nothing, and every
// name that becomes a file name is checked first.
#include "game/app/CQUORB.h"

#include "common/ConsoleInterface.h"
#include "common/LuaUtil.h"
#include "common/Singleton.h"
#include "common/loki/Functor.h"
#include "engine/CDorvoApp.h"
#include "engine/CPicker.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/gfx/sprites/GuiSkinColors.h"
#include "engine/phy/DynamicsEngine.h"
#include "game/app/MenuSend.h"
#include "game/app/MenuState.h"
#include "game/app/StartupGlobals.h"
#include "game/camera/CCamera.h"
#include "game/files/GameDataFiles.h"
#include "game/files/IsSafeFileName.h"
#include "game/manipulator/WidgetManipulator.h"
#include "game/room/CPuzzle.h"
#include "game/room/CRoom.h"
#include "platform/files.h"
#include "statemachine/Database.h"

#include <cstdio>

namespace QUORB
{
namespace
{
// Objects are made only while a room stands; without one the line says so.
bool HasRoomToCreateIn(const CRoom* room, const std::string& archetype)
{
    if (room)
        return true;
    common::ConsoleInterface::ShowLine("ERROR: Could not make \"" + archetype + "\": no room is loaded");
    return false;
}

// The line for a puzzle without a file name, with the commands that give it one; short enough for
// the console window's width.
const char* const kPuzzleHasNoFileName =
    "The puzzle has no file name yet; setpuzfilename <name> or saveroom <name> gives it one";

// The puzzle written to the path; false with the "ERROR: ..." line that says why not. A file
// the game could not read whole is kept as it is.
bool SavePuzzleOrRefuse(const CRoom& room, const CPuzzle& puzzle, const std::string& path)
{
    if (const std::string kept = room.WhyKeptAsRead(path); !kept.empty())
    {
        common::ConsoleInterface::ShowLine("ERROR: Could not save " + path + ": " + CRoom::KeptAsItIs(kept));
        return false;
    }
    if (SavePuzzleFile(puzzle, path))
        return true;
    // The writer keeps a file the game has not read whole in this run, or one changed since.
    const std::string kept = plat::WhyKeptFromSaves(path);
    const std::string why = !kept.empty() ? CRoom::KeptAsItIs(kept) : puzzle.WhyNotWritable();
    common::ConsoleInterface::ShowLine("ERROR: Could not save " + path + (why.empty() ? "" : ": " + why));
    return false;
}
} // namespace

void CQUORB::RegisterConsoleCommands()
{
    using Effect = GameCommands::RoomEffect;
    // A command that changes the room (its puzzles, what they offer or are named, their files,
    // its objects, how its puzzles are saved or reloaded) ends a run that goes before it runs,
    // so one run goes at a time and no road meets the room with a run's positions in it.
    m_commands.SetRunCheck(
        [this]
        {
            const bool going = IsRunGoing();
            EndRunAsStopDoes();
            return going;
        });
    // The functors hold this game: the names it filed are taken back by UnregisterConsoleCommands.
    const auto add = [this](const char* name, auto functor, const char* help, Effect effect)
    { m_commands.Add(name, std::move(functor), help, effect); };

    add("setpuzfilename", Loki::NewFunctor(this, &CQUORB::SetPuzFileName),
        "Set The Focused Puzzle File Name. Take In The File Name", Effect::Changes);
    add("getpuzfilename", Loki::NewFunctor(this, &CQUORB::GetPuzFileName),
        "Get The Focused Puzzle File Name. Return The File Name", Effect::None);
    add("cam", Loki::NewFunctor(this, &CQUORB::Cam), "Toggle The Debug Camera Controls", Effect::None);
    add("loademptyroom", Loki::NewFunctor(this, &CQUORB::LoadEmptyRoom), "Load An Empty Room",
        Effect::Changes);
    // To the console "creategob" is the engine's "CreateGob" too: the game's, which builds only
    // while a room stands and places the object at the room's centre, takes its place.
    common::ConsoleInterface::Instance().UnregisterCommand("creategob");
    add("creategob", Loki::NewFunctor(this, &CQUORB::CreateGob),
        "Create A Gob At The Room Center. Take In The Gob Archetype", Effect::Changes);
    add("loadroom", Loki::NewFunctor(this, &CQUORB::LoadRoomCommand),
        "Load A Room. Take In Room File Name And A Special Flag", Effect::Changes);
    add("saveroom", Loki::NewFunctor(this, &CQUORB::SaveRoom), "Save A Room. Take In Room File Name",
        Effect::Changes);
    add("clearroom", Loki::NewFunctor(this, &CQUORB::ClearRoom), "Clear The Room (Delete All Puzzles)",
        Effect::Changes);
    add("setroomempty", Loki::NewFunctor(this, &CQUORB::SetRoomEmpty),
        "Set Room To An Empty Room With 4 Empty Puzzles", Effect::Changes);
    add("toggleeditor", Loki::NewFunctor(this, &CQUORB::ToggleEditor), "Toggle Editor Mode", Effect::Changes);
    add("clearcwt", Loki::NewFunctor(this, &CQUORB::ClearCWT), "Clear Creation Widget Type", Effect::None);
    add("setcwt", Loki::NewFunctor(this, &CQUORB::SetCWT),
        "Set Creation Widget Type. Take In The Widget Archetype", Effect::None);
    add("savepuz", Loki::NewFunctor(this, &CQUORB::SavePuz),
        "Save The Focused Puzzle Using Its Current File Name", Effect::Changes);
    add("savepuzas", Loki::NewFunctor(this, &CQUORB::SavePuzAs),
        "Save The Focused Puzzle Using The Specified File Name. Take In The File Name", Effect::Changes);
    add("createenvgob", Loki::NewFunctor(this, &CQUORB::CreateEnvGob),
        "Create An Env Gob For The Room. Take In The Gob Archetype", Effect::Changes);
    add("createenvgobatpos", Loki::NewFunctor(this, &CQUORB::CreateEnvGobAtPos),
        "Create An Env Gob For The Room. Take In The Gob Archetype And Position", Effect::Changes);
    add("reloadfocusedpuzzle", Loki::NewFunctor(this, &CQUORB::ReloadFocusedPuzzle),
        "Reload The Focused Puzzle", Effect::Changes);
    add("resetfocusedpuzzle", Loki::NewFunctor(this, &CQUORB::ResetFocusedPuzzle), "Reset The Focused Puzzle",
        Effect::Changes);
    add("setcamup", Loki::NewFunctor(this, &CQUORB::SetCamUp), "Set The Camera Up Vec. Take In X, Y, Z",
        Effect::None);
    add("setcamuplerp", Loki::NewFunctor(this, &CQUORB::SetCamUpLerp),
        "Set The Camera Up Vec. Take In X, Y, Z And The Duration", Effect::None);
    add("play", Loki::NewFunctor(this, &CQUORB::Play), "Start The Simulation On The Focused Puzzle",
        Effect::Changes);
    add("setgameskin", Loki::NewFunctor(this, &CQUORB::SetGameSkin), "The color settings of the game's UI",
        Effect::None);
    add("togglefps", Loki::NewFunctor(this, &CQUORB::ToggleFPS), "Toggle Showing FPS", Effect::None);
    // Create-puzzle mode decides what a puzzle's save writes of its widgets and what a reload
    // reads.
    add("togglecm", Loki::NewFunctor(this, &CQUORB::ToggleCM), "Toggle Create Puzzle Mode", Effect::Changes);
    // A profile locks and unlocks the rooms.
    add("loadprofile", Loki::NewFunctor(this, &CQUORB::LoadProfile),
        "Load A Profile. Take In File Name Of The Profile", Effect::Changes);
    add("autofocustopuzzle", Loki::NewFunctor(this, &CQUORB::AutoFocusToPuzzle),
        "Auto Focus To The Nearest Puzzle. Take In Flag If Right Direction Is Desired", Effect::None);
    add("toggleus", Loki::NewFunctor(this, &CQUORB::ToggleUs), "Toggle QUORBTeam Flag", Effect::None);
    add("menu", Loki::NewFunctor(this, &CQUORB::Menu),
        "Execues a menu command - Usage: menu <name> <command>", Effect::None);
    add("rls", Loki::NewFunctor(this, &CQUORB::Rls), "Reloads all script files.", Effect::None);
    add("message", Loki::NewFunctor(this, &CQUORB::Message), "Displays a game message on the screen",
        Effect::None);
}

void CQUORB::UnregisterConsoleCommands()
{
    m_commands.RemoveAll();
}

void CQUORB::SetPuzFileName(std::string name)
{
    CPuzzle* puzzle = GetFocusedPuzzle();
    if (puzzle && CheckFileName(name))
        puzzle->SetFileName(name);
}

std::string CQUORB::GetPuzFileName()
{
    const CPuzzle* puzzle = GetFocusedPuzzle();
    if (!puzzle)
    {
        common::ConsoleInterface::ShowLine("No puzzle is focused");
        return "Invalid";
    }
    if (puzzle->GetFileName().empty())
        common::ConsoleInterface::ShowLine(kPuzzleHasNoFileName);
    else
        common::ConsoleInterface::ShowLine("Puzzle file name: " + puzzle->GetFileName());
    return puzzle->GetFileName();
}

void CQUORB::Cam()
{
    // Switching the debug camera off puts the eye back where the game's view starts.
    m_pCamera->SetDebugCamera(!m_pCamera->IsDebugCamera());
}

void CQUORB::CreateGob(std::string archetype)
{
    if (HasRoomToCreateIn(m_pRoom.get(), archetype) && SpawnGob(archetype, math::Vector3()) == nullptr)
        GobManager::ShowUnknownArchetype(archetype);
}

void CQUORB::LoadRoomCommand(std::string fileName, bool skipIfLoaded)
{
    // The room list loads only what it offers; a typed name may be a room still locked.
    if (IsRoomLocked(fileName))
    {
        common::ConsoleInterface::ShowLine("ERROR: Could not load " + fileName +
                                           ": the room is locked until a profile unlocks it");
        return;
    }
    LoadRoom(fileName, skipIfLoaded);
}

bool CQUORB::SaveRoom(std::string name)
{
    EndRunAsStopDoes();
    // Every room file has its extension: the room list shows only "*.xml".
    if (!HasXmlExtension(name))
        name += ".xml";
    if (!m_pRoom)
    {
        common::ConsoleInterface::ShowLine("ERROR: Could not save " + name + ": no room is loaded");
        return false;
    }
    if (!CheckWritableFileName(FileKind::Room, name))
        return false;
    if (!CheckNoOtherCaseFile(GetRoomPath(), name, "room"))
        return false;
    // The room says on the console what it could not write; nothing is filed then.
    if (!m_pRoom->Save(name))
        return false;
    if (m_madeByUs)
        AddTeamRoom(name);
    else
        AddPlayerRoom(name);
    SaveSettings();
    return true;
}

void CQUORB::ClearRoom()
{
    if (m_pRoom)
        m_pRoom->ClearPuzzles();
}

void CQUORB::SetRoomEmpty()
{
    if (m_pRoom)
        m_pRoom->MakeDefaultPuzzles();
}

void CQUORB::ToggleEditor()
{
    // Into or out of the puzzle a run goes no further, and it ends as "Stop" ends it: its objects
    // back where they were laid, the editing conditions back, and the puzzle menus ready to start
    // again, so no "Stop" is left up over a run that no longer goes (pressed, it would start
    // one). Menus switch the editor as well as the console.
    EndRunAsStopDoes();
    m_editorMode = !m_editorMode;
    if (m_editorMode)
    {
        if (m_pRoom)
        {
            // The editor builds on the focused face, to which the camera turns: a circle left by
            // a menu that covered the room (one closed from the console) would carry the view
            // away from it.
            ClearCameraFlags(CCamera::kOrbitFlag);
            FocusFace();
            if (CPuzzle* puzzle = GetFocusedPuzzle())
                puzzle->LerpToWaterLevel();
        }
    }
    else
    {
        // The water of the room comes back after the delay below, as ever.
        dorvo::phy::DynamicsEngine::Instance().paused = true;
        m_pManipulator->Reset();
        StartWaterRestoreCountdown();
    }
    if (dorvo::CPicker* picker = g_pApp ? g_pApp->GetPicker() : nullptr)
        picker->SetEnabled(m_editorMode);
}

void CQUORB::ClearCWT()
{
    m_pManipulator->ClearCurrentWidgetType();
}

void CQUORB::SetCWT(std::string widgetType)
{
    m_pManipulator->SetCurrentWidgetType(widgetType);
}

bool CQUORB::SavePuz()
{
    const CPuzzle* puzzle = GetFocusedPuzzle();
    if (puzzle && puzzle->GetFileName().empty())
    {
        common::ConsoleInterface::ShowLine(std::string("ERROR: ") + kPuzzleHasNoFileName);
        return false;
    }
    if (!puzzle || !CheckWritableFileName(FileKind::Puzzle, puzzle->GetFileName()) ||
        !CheckNoOtherCaseFile(GetPuzzlePath(), puzzle->GetFileName(), "puzzle"))
        return false;
    return SavePuzzleOrRefuse(*m_pRoom, *puzzle, GetPuzzlePath() + puzzle->GetFileName());
}

bool CQUORB::SavePuzAs(std::string name)
{
    const CPuzzle* puzzle = GetFocusedPuzzle();
    if (!puzzle || !CheckWritableFileName(FileKind::Puzzle, name) ||
        !CheckNoOtherCaseFile(GetPuzzlePath(), name, "puzzle"))
        return false;
    return SavePuzzleOrRefuse(*m_pRoom, *puzzle, GetPuzzlePath() + name);
}

void CQUORB::CreateEnvGob(std::string archetype)
{
    CreateEnvGobAtPos(archetype, 0.0f, 0.0f, 0.0f);
}

void CQUORB::CreateEnvGobAtPos(std::string archetype, float x, float y, float z)
{
    // Filed among the room's environment objects, so it goes with them and is saved with them.
    if (!HasRoomToCreateIn(m_pRoom.get(), archetype))
        return;
    if (Gob* gob = SpawnGob(archetype, math::Vector3(x, y, z)))
        m_pRoom->AddEnvGob(gob->GetID());
    else
        GobManager::ShowUnknownArchetype(archetype);
}

void CQUORB::ReloadFocusedPuzzle()
{
    if (m_pRoom && m_focusedFace >= 0)
        m_pRoom->ReloadPuzzle(static_cast<unsigned>(m_focusedFace));
}

void CQUORB::ResetFocusedPuzzle()
{
    // "Stop" and the score panel's "Back To Puzzle" write this line to end a run, and so may the
    // console: the check before the command ended it, one way for all, its menus included, and
    // put back the face it ran on. Another face, focused meanwhile, did not run: it stays as it
    // stands.
    if (!m_commands.EndedRunFirst() && m_pRoom && m_focusedFace >= 0)
        m_pRoom->ResetPuzzle(static_cast<unsigned>(m_focusedFace));
}

void CQUORB::SetCamUp(math::Vector3 up)
{
    m_pCamera->SetUpVector(up);
}

void CQUORB::SetCamUpLerp(math::Vector3 up, float seconds, float waterLevel)
{
    // A typed line carries the level itself, not a pointer to one: it always gives a level.
    if (m_pRoom)
        SetCameraUpLerp(up, seconds, &waterLevel);
}

void CQUORB::Play()
{
    if (!m_pRoom)
        return;
    dorvo::phy::DynamicsEngine::Instance().paused = false;
    if (m_focusedFace >= 0)
        m_pRoom->PlayPuzzle(static_cast<unsigned>(m_focusedFace));
    m_pManipulator->ClearSelection();
}

void CQUORB::SetGameSkin(std::string name)
{
    const auto found = m_settings.m_gameSkins.find(name);
    if (found == m_settings.m_gameSkins.end())
    {
        common::ConsoleInterface::ShowLine("ERROR: Skin not found");
        return;
    }
    dorvo::gfx::g_GuiSkinColors = found->second->data();
    m_gameSkinName = name;
}

void CQUORB::ToggleFPS()
{
    m_showFPS = !m_showFPS;
}

void CQUORB::ToggleCM()
{
    m_createPuzzleMode = !m_createPuzzleMode;
}

void CQUORB::AutoFocusToPuzzle(bool right)
{
    if (m_pRoom)
        m_pRoom->FocusNearestFace(right);
}

void CQUORB::ToggleUs()
{
    m_madeByUs = !m_madeByUs;
}

void CQUORB::Menu(std::string name, std::string command)
{
    Database* database = common::Singleton<Database>::Instance();
    const std::uint32_t id = database->FindIdByName(name);
    if (id == 0)
        return;
    if (command == "open")
        database->SendMsg(id, MSG_OpenMenu);
    else if (command == "close")
        database->SendMsg(id, MSG_CloseMenu);
}

void CQUORB::Rls(std::string script)
{
    // A script that was not run, or stopped before its end, says so where the player typed.
    std::string failure;
    LuaUtil::Instance().RunScript(script.c_str(), &failure);
    // The folders the script named are the game's data from now on: the next script's files
    // stay out of them.
    StartupGlobals::ProtectNamedFolders();
    if (!failure.empty())
        common::ConsoleInterface::ShowLine("ERROR: " + failure);
}

void CQUORB::Message(std::string text)
{
    SendTextToMenu(MenuTable::kMessageWindowMenu, MSG_SendTextMessage, text);
}

void CQUORB::LeavePuzzle(bool keep)
{
    // What the puzzle keeps (the snapshot taken when asked to keep) is what the author laid.
    StopRun();
    SendToMenu(MenuTable::kStartPuzzleMenu, MSG_ResetMenu);
    for (const char* menu :
         {MenuTable::kStartPuzzleMenu, MenuTable::kWidgetChoiceBarMenu, MenuTable::kBudgetMenu,
          MenuTable::kWidgetPropertyBarMenu, MenuTable::kScoreMenu, MenuTable::kTimerObjMenu})
        SendToMenu(menu, MSG_CloseMenu);
    const bool hasFace = m_pRoom && m_focusedFace >= 0;
    if (m_createPuzzleMode)
    {
        SendToMenu(MenuTable::kCreatorMenu, MSG_CloseMenu);
        if (hasFace)
            m_pRoom->StartPuzzle(static_cast<unsigned>(m_focusedFace), keep);
    }
    else if (hasFace)
    {
        m_pRoom->ReloadPuzzle(static_cast<unsigned>(m_focusedFace));
    }
    ToggleEditor();
    SendToMenu(MenuTable::kBackMenu, MSG_ResetMenu);
}

unsigned CQUORB::RunningFace() const
{
    if (m_pRoom && !dorvo::phy::DynamicsEngine::Instance().paused)
        for (unsigned face = 0; face < CRoom::kFaceCount; ++face)
            if (const CPuzzle* puzzle = m_pRoom->GetPuzzle(face); puzzle && puzzle->IsRunning())
                return face;
    return CRoom::kFaceCount;
}

bool CQUORB::StopRun()
{
    const unsigned face = RunningFace();
    if (face >= CRoom::kFaceCount)
        return false;
    // What "resetfocusedpuzzle", which "Stop" runs, does to the face played (the focused face
    // unless the view was turned): the play snapshot rebuilt, then the editing conditions,
    // physics paused among them. A puzzle never played has no snapshot to be rebuilt from.
    m_pRoom->ResetPuzzle(face);
    return true;
}

bool CQUORB::IsRunGoing() const
{
    return RunningFace() < CRoom::kFaceCount;
}

void CQUORB::EndRunAsStopDoes()
{
    // The run's own menus are up when it was started inside the puzzle: "Stop", or the score
    // panel that closed it. A run started over the room ("play" typed there) showed neither, and
    // its end opens no puzzle menu over the room either.
    const auto up = [](const char* menu)
    {
        const int state = GetMenuState(menu);
        return state >= 2 && state <= 4; // opening, open or closing
    };
    const bool shown = up(MenuTable::kStartPuzzleMenu) || up(MenuTable::kScoreMenu);
    if (!StopRun() || !shown)
        return;
    // A fade-out not yet over (state 4, closing) would not hear the open.
    if (GetMenuState(MenuTable::kStartPuzzleMenu) == 4)
        SendToMenu(MenuTable::kStartPuzzleMenu, MSG_CloseMenuForced);
    SendToMenu(MenuTable::kStartPuzzleMenu, MSG_OpenMenu);
    SendToMenu(MenuTable::kStartPuzzleMenu, MSG_ResetMenu);
    SendToMenu(MenuTable::kBackMenu, MSG_OpenMenu);
    SendToMenu(MenuTable::kBackMenu, MSG_ResetMenu);
    SendToMenu(MenuTable::kScoreMenu, MSG_CloseMenu);
}
} // namespace QUORB
