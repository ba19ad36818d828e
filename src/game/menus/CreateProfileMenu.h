// The "Create Profile" panel: a name box and a "Create" button that drop in over a veiled
// screen. It is the player's only way to a first profile (the splash chain opens it with custom
// data 1, and it then opens the main menu and the help tab after the creation) and the profile
// menu's "New" (custom data 0). It has no cancel button. Enter in the name box does what "Create"
// does. A name that is empty, not a plain file name or reserved is refused with a message and
// nothing is written; the name of a profile that has its file already loads that profile as it
// is, its file untouched, and the panel goes on as after a creation. The messages show above the
// veil.
#pragma once

#include "game/menus/VeiledDialog.h"

#include <string>

namespace QUORB
{
// What the name box starts with and falls back to when left empty.
extern const std::string DefaultProfileName; // "MyProfile"

class CreateProfileMenu : public VeiledDialog
{
public:
    // The texts the panel answers with in the message window, besides the name rule's,
    // kReservedNameText (VeiledDialog) and ProfileLoadedText's for a name that has its file.
    static const char* const kSaveFailedText; // "The profile could not be saved."
    static const char* const kCreatedText;    // "New profile created."

    // Builds the whole panel.
    explicit CreateProfileMenu(StateMachineComponent* owner);

    // Why the typed name can be neither a new profile's file (name + ".xml") nor an existing
    // one's, as the text to show; empty when it can. Reserved: "Blank", the template.
    static std::string RefusalOf(const std::string& name);

protected:
    // "CreateButton", only while the panel is fully open: a refusal keeps it open; a creation, or
    // the load of the profile whose file the name already has (ignoring case, as the game's
    // profile load finds it), closes it, opens the main menu and the help tab after a first
    // start, adds or marks the profile menu's row and says which in the message window.
    void OnButtonPressed(const std::string& name) override;
    // Camera flag 4, the puzzle look-at and info menus closed, the panel in and the veil up.
    void OpenTransition(float duration) override;

private:
    void Create();
    // The panel slides out and what follows a creation or a load follows; `row` is the profile's
    // name without ".xml", `said` the message window's text (none when empty).
    void GoOn(const std::string& row, const std::string& said);
};
} // namespace QUORB
