// The game: QUORB as the engine drives it. Its start-up (Init) runs the start-up scripts, reads
// the settings, registers the game's commands, component types and templates, builds the menus
// and the widget manipulator and holds physics until the player presses "play". Its frame runs
// the engine's parts in a fixed order and routes every input event along a chain of takers; the
// Load state then puts up the cursor, the first splash menu and the empty room. The game owns
// its camera, its GUI units (the cursor among them), the widget manipulator, the room, the
// settings and the water-level interpolation; the application owns the game.
#pragma once

#include "common/StateMachine.h"
#include "common/Timer.h"
#include "engine/CDorvoGame.h"
#include "game/app/GameCommands.h"
#include "game/files/IsSafeFileName.h"
#include "game/files/QUORBSettings.h"
#include "game/objectives/PuzzleCountdown.h"

#include <bitset>
#include <cstdint>
#include <memory>
#include <stack>
#include <string>
#include <vector>

namespace dorvo
{
namespace input
{
struct InputEvent;
}
namespace gfx
{
class CGuiManager;
class CTextSprite;
class SMConsoleGraphics;
} // namespace gfx
} // namespace dorvo

namespace math
{
class Quad;
class Vector3;
} // namespace math

namespace QUORB
{
class CCamera;
class CPuzzle;
class CRoom;
class WidgetManipulator;
struct Profile;

class CQUORB : public dorvo::CDorvoGame
{
public:
    static constexpr float kWaterRestoreDelay = 0.175f; // seconds after the editor is switched off
    static constexpr float kQuickClickSeconds = 0.2f;   // a click shorter than this re-aims the camera
    static constexpr int kFPSTextX = 10;                // pixels: the "togglefps" read-out's top left
    static constexpr int kFPSTextY = 470;
    // The console window's images under the texture folder, as "InitGame.lua" names them: also
    // what the game builds it with when the script did not.
    static constexpr const char* kConsoleHistoryImage = "ConsoleHistory.png";
    static constexpr const char* kConsoleInputImage = "ConsoleInput.png";

    // The game the application runs, or null (no application, or another game).
    static CQUORB* Get();

    // Makes the camera, the GUI manager, the game's picker (handed to the application) and the
    // widget manipulator; loads and registers nothing.
    CQUORB();
    ~CQUORB() override;

    std::wstring GetWindowTitle() override;
    void OnResetDevice() override;
    void OnLostDevice() override;
    void Update(double time, float elapsed) override;
    void Render(double time, float elapsed) override;
    void Init() override;
    plat::LRESULT MsgProc(plat::UINT message, plat::WPARAM wParam, plat::LPARAM lParam) override;
    dorvo::CDorvoCamera* GetCamera() override;
    // The GUI manager's unit "Cursor", or null before the Load state made it.
    dorvo::gfx::CCursor* GetCursor() override;

    // Offers one input event to the game's takers in turn: message takers (keys and buttons),
    // the 2D components by ascending depth, the GUI units, the widget manipulator, face picking,
    // the camera (outside the editor) and the global keys. elapsed: seconds of this frame.
    void RouteInput(const dorvo::input::InputEvent& event, float elapsed);
    // A left press makes the nearest room face under the cursor the focused face; a release
    // less than 0.2 s after it re-aims the camera at that face. Nothing in editor mode or without
    // a cursor. Never takes the event.
    bool PickFaceOnClick(const dorvo::input::InputEvent& event);

    // The cursor sprite, one of the six cursor images chosen by rand(), added to the GUI units as
    // "Cursor". Once: a second call keeps the first cursor.
    void CreateCursor();

    // The menu factory behind "CreateConsole": the console window and then the 28 menus, each on
    // a new "2DArchetype" object (the menus named after themselves). False, with a line in
    // the log and nothing built, without the archetype or when it was built already.
    bool CreateMenu(const std::string& historyTexture, const std::string& inputTexture);
    // The console window's object id; 0 before CreateMenu.
    std::uint32_t GetConsoleId() const { return m_consoleId; }
    // True while the console window is on the screen (sliding in, open or sliding out).
    bool IsConsoleShown() const;

    // The room "EmptyRoom.xml".
    void LoadEmptyRoom();
    // The first call makes the room, the object "Room" and the six bounding planes; later calls
    // make none of them again. Then the room file is read unless the room map holds the name
    // locked (nothing happens then, silently: the room list hovers over locked rooms), a run
    // on the room there ended first as "Stop" ends it (EndRunAsStopDoes). A name
    // that is no safe file name, or a room file that is missing or does not parse, is refused on
    // the console ("ERROR: ...") and keeps the room that was there.
    void LoadRoom(const std::string& fileName, bool skipIfLoaded);
    // Whether the room map holds the name locked (a room made by us that no profile unlocked).
    bool IsRoomLocked(const std::string& fileName) const;

    // The water surface's level along its plane's normal: -d of the water plane; 0 without a
    // water object.
    float GetWaterLevel() const;
    // Remembers the current level and glides the water to the target over the seconds, counted
    // in frames of 1/30 s as the puzzle's clock counts them: the water keeps pace with the ball
    // whatever the frame rate. The glide moves at the start of each frame after this one.
    void LerpWaterLevel(float target, float seconds);
    // The last remembered level, applied at once (a running glide stops); 0 and nothing changed
    // when none is remembered.
    float RestoreWaterLevel();
    // Moves the water object along its plane's normal to the level; nothing without one.
    void SetWaterLevel(float level);
    // Turns the game camera's up vector towards `up` over the seconds (the focused face's
    // normal as the turn's reference axis). While a puzzle with water plays the water turns with
    // the view, and `waterLevel`, when given, is the level it takes once the turn ends.
    void SetCameraUpLerp(const math::Vector3& up, float seconds, const float* waterLevel);

    // Accessors that do nothing, or give false, null or 0, without a room.
    CPuzzle* GetFocusedPuzzle() const;
    bool GetFocusedFaceQuad(math::Quad& out) const;
    bool GetFocusedFaceNormal(math::Vector3& out) const;
    void FocusFace();
    void SetCameraFlags(std::uint32_t bits);
    void ClearCameraFlags(std::uint32_t bits);
    void AddWidgetToFocusedPuzzle(std::uint32_t id);
    void RemoveWidgetFromFocusedPuzzle(std::uint32_t id);
    void AddQuorbToFocusedPuzzle(std::uint32_t id);
    void RemoveQuorbFromFocusedPuzzle(std::uint32_t id);
    void AddObjectiveToFocusedPuzzle(std::uint32_t id);
    void RemoveObjectiveFromFocusedPuzzle(std::uint32_t id);
    // The point of the focused face's plane under the cursor; false without cursor, room or hit.
    bool GetCursorFacePoint(math::Vector3& out) const;

    // The two script functions "CreateConsole" and "Console", each with the bounds of what its
    // arguments may hold (CQUORBScripts.cpp).
    void RegisterLuaFunctions();
    // The console window and the menus with the default images, when no start-up script built them.
    void BuildMenusTheScriptLeftOut();
    // Models, lines and post-processing on, then the quality's post-processing chain: "Low"
    // none (post-processing off again), "Medium" 42 and 46, "High" 42, 45, 46, 19, 47, 0, 48,
    // 49, 1, 39; any other name none.
    void SetGraphicsQuality(const QUORBSettings& settings);
    // The settings file at XML_PATH read over the shipped settings (kXmlDataPath), so what it
    // lacks or cannot give comes from those, then the room lists brought in line with the room
    // folder (ScanRoomFiles).
    void LoadSettings();
    // Brings the room lists in line with the files matching the pattern (ROOM_PATH + "*.xml"):
    // a file in neither the room map nor the player's rooms joins the player's rooms; a listed
    // room whose file is gone leaves its list (the room map keeps it). Every room file is taken,
    // the empty room every new room is built from too.
    void ScanRoomFiles(const std::string& pattern);
    // The game's 30 console commands (see CQUORBCommands.cpp), each filed with whether it
    // changes the room: a run ends as "Stop" ends it before one that does (GameCommands).
    void RegisterConsoleCommands();
    // Takes back the commands this game filed (the destructor does it: they are bound to it).
    void UnregisterConsoleCommands();
    const GameCommands& GetCommands() const { return m_commands; }

    // ---- settings, room lists and profiles ----
    using FileKind = QUORB::FileKind;
    // QUORB::IsReservedFileName over the rooms made by us and the made-by-us flag ("toggleus").
    bool IsReservedFileName(FileKind kind, const std::string& name) const;
    // True for a safe name; otherwise "ERROR: Invalid file name: " + name on the console.
    static bool CheckFileName(const std::string& name);
    // CheckFileName, then "ERROR: Reserved file name: " + name for a reserved one.
    bool CheckWritableFileName(FileKind kind, const std::string& name) const;

    // The settings file at XML_PATH, with the current profile's name as the last used profile
    // (the one read at start-up while no profile is loaded). A file of which nothing could be
    // read is kept as it is, whatever the player changes, and one read only in part while the
    // settings are as they were read (one line each time). False, with "ERROR: Could
    // not save " + path on the console, when it was not written; the old file then stays.
    bool SaveSettings();
    // The current profile and the settings as SaveProfile and SaveSettings write them, both or
    // neither (plat::WriteFilesAtomically). The template profile and no profile at all leave only
    // the settings to write, and so does a profile read only in part (its file is kept, with
    // one line); settings of which nothing could be read, or read only in part and unchanged,
    // are kept likewise. False, with
    // "ERROR: Could not save " + the paths on the console, when the files were not written; the
    // old ones then stay as they were.
    bool SaveProfileAndSettings();
    // A made-by-us room: filed unlocked in the room map and appended to its list when absent.
    void AddTeamRoom(const std::string& name);
    // A player room: appended to its list when absent.
    void AddPlayerRoom(const std::string& name);
    // MSG_SetCustomData with the name, then MSG_ResetMenu, to "RoomSelectionMenu".
    void RefreshRoomSelectionMenu(const std::string& name);
    void LockAllRooms();
    // Unlocks the room-map entries the profile lists; other names are ignored.
    void ApplyProfileToRooms(const Profile& profile);
    // "loadprofile", and every road's profile load: the profile made or every room locked, then
    // PROFILE_PATH + name read into it with an empty list first (a missing or malformed file
    // unlocks nothing) and its rooms unlocked; one read in part says so (ProfileLoadedText).
    void LoadProfile(std::string fileName);
    // Writes the current profile to PROFILE_PATH + its name; false without a profile, for a
    // reserved or unsafe name (refused on the console), for a profile read only in part (one
    // line; its file is kept), or when the write failed ("ERROR: Could not save " + path).
    bool SaveProfile();
    // The file in `folder` whose name differs from `name` only in case, or "" when none does.
    std::string OtherCaseFile(const std::string& folder, const std::string& name) const;
    // False, with one console line, when such a file is there: it is another file, never saved
    // over, and a second one beside it would be listed as the same. `what` names the kind.
    bool CheckNoOtherCaseFile(const std::string& folder, const std::string& name, const char* what) const;
    // The line that says a profile read only in part keeps its file.
    void ShowKeptProfile() const;
    // A new profile from the template "Blank.xml" under the name, saved at once. An unsafe or
    // reserved name is refused; a name whose file exists writes nothing, keeps the current
    // profile and reports "ERROR: Profile already exists: " + name. A save that fails puts the
    // profile and the room locks back as they were. True when it was saved.
    bool CreateProfile(const std::string& name);
    // The current profile, or null before the first LoadProfile.
    Profile* GetProfile() const { return m_pProfile.get(); }
    bool IsMadeByUs() const { return m_madeByUs; }
    const std::string& GetGameSkinName() const { return m_gameSkinName; }

    // ---- console command handlers (the command of the same name, lower case) ----
    void SetPuzFileName(std::string name);
    // The focused puzzle's file name ("" when it has none yet, "Invalid" without a focused
    // puzzle), also shown on the console: the name, or a line that says there is none.
    std::string GetPuzFileName();
    void Cam();
    // "creategob": with a room, an object of the archetype at the room's centre; a name nothing
    // is filed under is refused on the console.
    void CreateGob(std::string archetype);
    // "loadroom": LoadRoom, except that a room the profile keeps locked is refused on the
    // console ("ERROR: Could not load " + name + ": the room is locked ...").
    void LoadRoomCommand(std::string fileName, bool skipIfLoaded);
    // "saveroom": a run ended first, as "Stop" ends it (EndRunAsStopDoes); then the room and its
    // puzzles under the name (".xml" added when it has none), then the room filed in its list and
    // the settings written, only when the room was written. A name that differs only in case from
    // a room file present, no room at all, and a room that could not be written are refused on
    // the console ("ERROR: ..."). True when the room was written.
    bool SaveRoom(std::string name);
    // The room's puzzles deleted / replaced by four empty ones.
    void ClearRoom();
    void SetRoomEmpty();
    // A run ended as "Stop" ends it (EndRunAsStopDoes), then editor mode flipped. On: the focused
    // face again and the water to the focused puzzle's level. Off: physics paused, the
    // manipulator reset, the water restored 0.175 s later. The picker is enabled exactly while
    // editor mode is on.
    void ToggleEditor();
    void ClearCWT();
    void SetCWT(std::string widgetType);
    // The focused puzzle to PUZZLE_PATH + its file name / + the given name; true when written,
    // else an "ERROR: ..." line (with why, for a puzzle of more objects than its file may hold,
    // for a file the room read only in part, which is kept as it is, and for a puzzle that has no
    // file name yet, with the commands that give it one).
    bool SavePuz();
    bool SavePuzAs(std::string name);
    // With a room, an object of the archetype filed among the room's environment objects; a name
    // nothing is filed under is refused on the console, as "creategob" refuses it.
    void CreateEnvGob(std::string archetype);
    void CreateEnvGobAtPos(std::string archetype, float x, float y, float z);
    // The focused puzzle reloaded / put back as it stood at "play". A run that went was ended
    // before the command (whichever road wrote the line: "Stop", the score panel's "Back To
    // Puzzle", the radial menu, the console), which put back the face it ran on: that is all
    // "resetfocusedpuzzle" does then.
    void ReloadFocusedPuzzle();
    void ResetFocusedPuzzle();
    void SetCamUp(math::Vector3 up);
    // "setcamuplerp (x,y,z) <seconds> <level>": with a room, SetCameraUpLerp with the typed
    // level (taken at the turn's end while a puzzle with water plays).
    void SetCamUpLerp(math::Vector3 up, float seconds, float waterLevel);
    // With a room: physics runs, the focused puzzle plays and the selection is cleared. One run
    // goes at a time: one that went was ended first, as "Stop" ends it.
    void Play();
    // The named skin of the settings becomes the GUI's skin; "ERROR: Skin not found" otherwise.
    void SetGameSkin(std::string name);
    void ToggleFPS();
    void ToggleCM();
    void AutoFocusToPuzzle(bool right);
    void ToggleUs();
    // "open" and "close" send MSG_OpenMenu / MSG_CloseMenu to the named menu; else nothing.
    void Menu(std::string name, std::string command);
    void Rls(std::string script);
    void Message(std::string text);
    // Back out of a puzzle (the back button and the score menu): a run ended first (StopRun),
    // the puzzle menus closed, the puzzle started again (create-puzzle mode) or reloaded, the
    // editor toggled, the back menu reset.
    void LeavePuzzle(bool keep);
    // A run ended as "Stop" ends it: the puzzle played rebuilt as it stood when the run began,
    // physics paused, gravity, the camera's up and the water as for editing. Every road that
    // leaves, saves or compares a puzzle calls it first, so what it keeps, writes or compares is
    // the layout the author built, not where physics left it. True when a run was ended; false,
    // nothing done, while physics is paused or no puzzle of the room runs.
    bool StopRun();
    // A puzzle's run goes: physics runs and a face's puzzle was played and not put back since.
    // "resetfocusedpuzzle" then ends it with its menus, so the menus that write the line leave
    // their part to it.
    bool IsRunGoing() const;

    // The path globals of the start-up scripts ("" when a script left one unset).
    static std::string GetXmlPath();
    static std::string GetRoomPath();
    static std::string GetEnvFilePath();
    static std::string GetPuzzlePath();
    static std::string GetProfilePath();
    static std::string GetSoundPath();

    common::CStateMachine& GetStates() { return m_states; }
    CCamera* GetGameCamera() const { return m_pCamera.get(); }
    dorvo::gfx::CGuiManager& GetGuiManager() { return *m_pGuiManager; }
    WidgetManipulator* GetWidgetManipulator() const { return m_pManipulator.get(); }
    CRoom* GetRoom() const { return m_pRoom.get(); }
    std::uint32_t GetRoomGobID() const { return m_roomGobID; }
    int GetFocusedFace() const { return m_focusedFace; }
    void SetFocusedFace(int face) { m_focusedFace = face; }
    bool IsEditorMode() const { return m_editorMode; }
    void SetEditorMode(bool on) { m_editorMode = on; }
    bool IsCreatePuzzleMode() const { return m_createPuzzleMode; }
    void SetCreatePuzzleMode(bool on) { m_createPuzzleMode = on; }
    bool GetInvertHorizontalDrag() const { return m_invertHorizontalDrag; }
    bool GetInvertVerticalDrag() const { return m_invertVerticalDrag; }
    // The camera's debug switch ("cam").
    bool IsDebugCamera() const;
    bool IsShowingFPS() const { return m_showFPS; }
    void SetShowFPS(bool show) { m_showFPS = show; }
    float GetLastFPS() const { return m_lastFPS; }
    const dorvo::gfx::CTextSprite& GetFPSText() const;
    QUORBSettings& GetSettings() { return m_settings; }
    const std::vector<std::string>& GetProfileFiles() const { return m_profileFiles; }
    // Whether the puzzle being played has a water objective (set by CPuzzle::Play).
    bool GetPuzzleHasWater() const { return m_puzzleHasWater; }
    void SetPuzzleHasWater(bool hasWater) { m_puzzleHasWater = hasWater; }
    bool IsWaterLerpRunning() const { return m_waterLerpRunning; }
    std::size_t GetRememberedWaterLevelCount() const { return m_waterLevels.size(); }
    bool IsWaterRestoreRunning() const { return m_waterRestoreCountdown.IsRunning(); }
    // Starts the countdown after which the frame restores the remembered water level (0.175 s
    // counted in frames, as the glides are).
    void StartWaterRestoreCountdown();

private:
    // One frame of the water's glide.
    void UpdateWaterLevelLerp();
    // The face whose puzzle runs (CPuzzle::IsRunning) while physics runs; kFaceCount for none.
    unsigned RunningFace() const;
    // StopRun for every road that ends a run besides leaving the puzzle (the check before each
    // command that changes the room, a room loaded or saved, the editor switched), with the
    // puzzle menus then as "Stop" or the score panel's "Back To Puzzle" leaves them: "Start"
    // ("Test") and the editor's bars, the back row, no score panel. The menus only where the run
    // showed its own ("Stop" or the score panel up): a run started over the room just stops.
    void EndRunAsStopDoes();
    // The settings' last used profile taken from the current one before a save (never the
    // template).
    void NoteLastUsedProfile();
    // Whether a save leaves the settings file as it is: nothing of it could be read, or it was
    // read only in part and the record still prints as it did when loaded (`bytes`, the record as
    // the save would write it), so the player changed nothing worth losing what could not be
    // read. Says so in one line.
    bool KeepsSettingsFile(const std::string& bytes) const;
    // The screen point the cursor aims at; false without a cursor.
    bool GetCursorScreenPoint(math::Vector3& out) const;
    // The console window's machine; null before CreateMenu.
    dorvo::gfx::SMConsoleGraphics* ConsoleWindow() const;

    common::CStateMachine m_states; // "Init State Exit Code", "Load ..." and "Running ..."
    std::unique_ptr<CCamera> m_pCamera;
    std::unique_ptr<dorvo::gfx::CGuiManager> m_pGuiManager;
    bool m_invertHorizontalDrag = false; // flipped by [
    bool m_invertVerticalDrag = false;   // flipped by ]
    bool m_editorMode = false;
    bool m_createPuzzleMode = false;
    std::unique_ptr<dorvo::gfx::CTextSprite> m_pFPSText; // held apart, so that this header needs no sprite
    std::unique_ptr<WidgetManipulator> m_pManipulator;
    std::unique_ptr<CRoom> m_pRoom;
    int m_focusedFace = -1;
    std::uint32_t m_roomGobID = 0;
    QUORBSettings m_settings;
    std::string m_settingsAsRead; // the record as loaded, as the settings file's bytes
    bool m_showFPS = false;
    float m_lastFPS = 30.0f;
    std::unique_ptr<Profile> m_pProfile; // the current player profile, made by the first "loadprofile"
    std::vector<std::string> m_profileFiles;
    std::string m_gameSkinName;
    bool m_madeByUs = false;
    bool m_puzzleHasWater = false;
    bool m_waterLerpRunning = false;
    PuzzleCountdown m_waterGlide; // the glide's frames, over its seconds
    float m_waterGlideFrom = 0.0f;
    float m_waterGlideTo = 0.0f;
    std::stack<float> m_waterLevels;
    PuzzleCountdown m_waterRestoreCountdown; // frames, as the glide

    GameCommands m_commands; // the console commands this game filed
    std::uint32_t m_consoleId = 0;
    bool m_menusBuilt = false;
    // The keys whose press went on past the console to the rest of the game: their release
    // follows it there, also while the console is open, so that nothing stays held.
    std::bitset<256> m_keysDownPastConsole;
    // PickFaceOnClick's memory between a press and its release.
    bool m_pickFaceHit = false;
    bool m_pickButtonDown = false;
    common::CTimer m_pickTimer;
};

// Whether the running game is in create-puzzle mode; false without a game. For the parts that
// hold no game of their own (puzzles, widget data, the manipulator's helpers).
bool IsCreatePuzzleMode();
} // namespace QUORB
