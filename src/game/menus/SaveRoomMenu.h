// The "Save Room" dialog: a name box with "Save" and "Cancel" that drops in over a veiled screen.
// The back row and the escape panel's "Save & Quit" open it and tell it in its custom data what
// follows once the dialog is left, saved or not: nothing (0), the room list (1), a new empty room
// (2) or the end of the program (3); a room left for the list unsaved is shown again as its files
// hold it. A name that is
// not plain, reserved, a campaign room's or another room's is refused with a message and nothing
// is written; "Room Saved." is said only when the room was written. The veil takes the presses
// beside the panel, and the buttons act only while the dialog is fully open.
#pragma once

#include "game/menus/VeiledDialog.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace QUORB
{
// What the name box starts with and falls back to when left empty.
extern const std::string DefaultRoomName; // "MyRoom"

class SaveRoomMenu : public VeiledDialog
{
public:
    // What follows once the dialog is left (its custom data); any other value acts as nothing.
    enum Then
    {
        THEN_NOTHING = 0,
        THEN_ROOM_LIST = 1,
        THEN_NEW_ROOM = 2,
        THEN_QUIT = 3, // the profile and the settings were saved before the dialog came
    };

    // The texts the dialog answers with in the message window, besides the name rule's and
    // kReservedNameText (VeiledDialog).
    static const char* const kCampaignNameText; // "That name belongs to a campaign room."
    static const char* const kTakenNameText;    // "A room with that name already exists."
    static const char* const kSaveFailedText;   // "The room could not be saved."
    // The room's files under that name could be read only in part, so they are kept as they are:
    // "Part of this room could not be read: save it under a new name."
    static const char* const kReadInPartText;
    // They were read whole, but the game could not build all of their objects whole (its own
    // templates lack a component), so a save over them would lose part of them: "Part of this
    // room could not be built: save it under a new name."
    static const char* const kBuiltInPartText;
    // A file a save under that name would replace is one the game has not read whole in this run,
    // or one changed since, so it is kept as it is: the file's name, then " is kept as it is:
    // save the room under a new name."
    static const char* const kKeptFileText;
    static const char* const kSavedText; // "Room Saved."

    // The rooms a typed name is checked against.
    struct KnownRooms
    {
        std::string currentRoom;                // the loaded room's file name; may be saved over
        std::vector<std::string> campaignRooms; // the game's own rooms (file names)
        std::vector<std::string> playerRooms;   // the player's rooms (file names)
        bool madeByUs = false;                  // the QUORBTeam flag ("toggleus")
        // Whether the room folder holds a file of that name (in any case); null: none does.
        std::function<bool(const std::string&)> roomFileExists;
    };

    // Builds the whole dialog.
    explicit SaveRoomMenu(StateMachineComponent* owner);

    // Why the typed name cannot be the room's (name + ".xml"), as the text to show; empty when it
    // can. In order: the plain-name rule; "EmptyRoom" (the start and new-room template, in any
    // case); a campaign room's name while the QUORBTeam flag is clear; any other known room or
    // room file, ignoring case. The current room's own file name passes the last rule.
    static std::string RefusalOf(const std::string& name, const KnownRooms& rooms);
    // The game's rooms as they are now (empty without a game).
    static KnownRooms GameRooms();

protected:
    // "SaveButton" and "CancelButton", only while the dialog is fully open; the veil's press and
    // anything else does nothing.
    void OnButtonPressed(const std::string& name) override;
    // The name box filled in from the current room, the panel in and the veil up. A named room
    // gives its name; the empty room keeps what the box holds for this same room and otherwise
    // starts again from DefaultRoomName, so a new room is never offered the last room's name.
    void OpenTransition(float duration) override;

private:
    // A refusal or a failed save keeps the dialog open; a save closes it, says so and goes on.
    void Save();
    // The dialog slides out, "Room Saved." after a save, and what the custom data asks for
    // follows. Left unsaved for the room list, a changed room is read again from its files.
    void Leave(bool saved);

    // CRoom::GetLoadCount of the room the box's text was last filled in for; 0 before any.
    std::uint32_t m_nameForLoad = 0;
};
} // namespace QUORB
