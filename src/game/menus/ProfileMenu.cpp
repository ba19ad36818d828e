/*
 * Keeps the profile panel's rows in step with the profile files. Init adds one row for each file
 * the game lists, a scroll bar over the row list, and the New and Load buttons; Reset adds the row
 * of a profile just created. m_rowFiles maps each row's unit name to its file: it is the duplicate
 * check, and a row press reads it to set m_selectedProfileFile, which Load hands to the game.
 * MarkLoadedProfile runs at each opening and on Reset: it rechecks the rows against the loaded
 * profile and resets the selection to that profile.
 */
#include "game/menus/ProfileMenu.h"

#include "engine/gfx/gui/CButton.h"
#include "engine/gfx/gui/CheckButton.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/gui/ScrollBar.h"
#include "engine/gfx/sprites/CTextSprite.h"
#include "game/app/CQUORB.h"
#include "game/app/MenuSend.h"
#include "game/files/IsSafeFileName.h"
#include "game/files/Profile.h"
#include "game/menus/ListScrollBar.h"
#include "game/menus/MenuCallbacks.h"
#include "game/menus/MenuHitTests.h"
#include "game/menus/MenuHud.h"
#include "game/menus/MenuText.h"

#include <algorithm>

namespace QUORB
{
namespace
{
const char* const kRowGroup = "ProfileButtonCheckGroups";
const char* const kRowList = "ProfileButtons";
const char* const kNewButton = "CreateProfile";
const char* const kLoadButton = "LoadProfile";
const char* const kTemplateFile = "Blank.xml";
} // namespace

ProfileMenu::ProfileMenu(StateMachineComponent* owner) : SidePanelMenu(owner) {}

void ProfileMenu::Init()
{
    StateMachineComponent* owner = GetComponent();
    // Every other unit is a child of the panel, so nothing is built without it.
    if (!AddSidePanel(144.0f, 1.0f))
        return;
    AddUnit(MakeMenuText("TitleText", "Manage Profiles", 5, 50, 20, 450), kPanelName);

    // Without a game instance the panel starts with no rows; Reset can still add them later.
    if (const CQUORB* game = CQUORB::Get())
        for (const std::string& entry : game->GetProfileFiles())
            AddProfileButton(entry);

    AddUnit(MakeListScrollBar("ProfileScrollBar", kRowList), kPanelName);

    const struct
    {
        const char* button;
        const char* textName;
        const char* text;
        int x;
        int textX;
    } buttons[] = {
        {kNewButton, "CreateProfileText", "New", 110, 35},
        {kLoadButton, "LoadProfileText", "Load", 290, 30},
    };
    for (const auto& entry : buttons)
    {
        auto button = g_menuHud.CreateBarButton(entry.button);
        button->SetScale(0.5f, 0.5f, 1.0f);
        button->SetEnabled(true);
        button->SetPosition(entry.x, 450);
        button->SetPointInsideFunct(new RectPointInsideFunct(button.get(), 100, 27));
        button->SetButtonPressedFunct(new SMButtonPressedFunct(owner, entry.button));
        auto* heldOver = new SMHeldOverFunct(owner, button.get(), true, 0.05f);
        heldOver->secondDelay = 0.05f;
        button->SetHeldOverFunct(heldOver);
        // A button that is not filed gets no label.
        if (AddUnit(std::move(button), kPanelName))
            AddUnit(MakeMenuText(entry.textName, entry.text, 4, entry.textX, 5, 250), entry.button);
    }
}

void ProfileMenu::AddProfileButton(const std::string& entry)
{
    // For example, "Player2" becomes "Player2.xml", while "MyProfile.xml" stays as it is.
    const std::string file = HasXmlExtension(entry) ? entry : entry + ".xml";
    // The template is read by every creation and never anybody's progress: loading it would make
    // it the current profile.
    if (entry.empty() || EqualsIgnoringCase(file, kTemplateFile))
        return;
    // The comparison ignores case, so "player2.xml" gets no row beside an existing "Player2.xml"
    // row.
    if (std::any_of(m_rowFiles.begin(), m_rowFiles.end(),
                    [&file](const auto& row) { return EqualsIgnoringCase(row.second, file); }))
        return;
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!comp)
        return;

    // The unit name keeps the entry as given, so "Player2" and "Player2.xml" would differ here;
    // the file check above lets only the first one in.
    const std::string name = "Button" + entry;
    const MenuHudDescriptor& look = g_menuHud.m_barMenuButtons;
    const int position[2] = {0, 0};
    StateMachineComponent* owner = GetComponent();
    auto row = std::make_unique<dorvo::gfx::CheckButton>(
        look.textureFile, name, look.unpressed, position, look.anchor, nullptr, nullptr, nullptr, nullptr,
        new SMButtonPressedFunct(owner, name), new SMUnCheckFunct(owner, name));
    // The hit height is half the look's, matching the row's vertical scale of 0.5.
    row->SetPointInsideFunct(new RectPointInsideFunct(row.get(), look.hit[0], look.hit[1] / 2));
    row->SetScale(1.0f, 0.5f, 1.0f);
    row->SetChecked(false);
    row->SetEnabled(true);
    dorvo::gfx::CheckButton* added = AddUnit(std::move(row), kPanelName);
    if (!added)
        return;
    // The label stops at the first ".", so "My.Profile.xml" shows as "My".
    AddUnit(MakeMenuText("Text" + entry, entry.substr(0, entry.find('.')), 4, 20, 5, 250), name);
    // A row made while the panel is away stays hidden with it until the panel opens.
    const int state = GetState();
    if (state != STATE_Opening && state != STATE_Open && state != STATE_Closing)
        added->SetVisible(false, true);
    // Each row joins the shared group and the scrolling list that the "ProfileScrollBar" drives.
    comp->AddToGroup(added, kRowGroup);
    comp->EditScrollList(added, kRowList, "");
    // The file is recorded only after the row is filed, so a refused row leaves no entry and can
    // be added again later.
    m_rowFiles[name] = file;
}

void ProfileMenu::OnButtonPressed(const std::string& name)
{
    if (name == kNewButton)
    {
        // The custom data goes out before the open message, so the create panel has it when it
        // opens.
        SendIntToMenu(MenuTable::kCreateProfileMenu, MSG_SetCustomData, 0);
        SendToMenu(MenuTable::kCreateProfileMenu, MSG_OpenMenu);
        return;
    }
    if (name == kLoadButton)
    {
        CQUORB* game = CQUORB::Get();
        // Load does nothing when no row is selected or there is no game.
        if (!game || m_selectedProfileFile.empty())
            return;
        // A profile read whole loads without a word; the load says so of one read in part.
        game->LoadProfile(m_selectedProfileFile);
        return;
    }
    // Any other name is looked up as a row; a name with no row changes nothing.
    const auto row = m_rowFiles.find(name);
    if (row != m_rowFiles.end())
        m_selectedProfileFile = row->second;
}

void ProfileMenu::OpenTransition(float duration)
{
    MarkLoadedProfile();
    SidePanelMenu::OpenTransition(duration);
}

void ProfileMenu::MarkLoadedProfile()
{
    // The mark tells the player which profile is in use: a row clicked and never loaded on an
    // earlier visit would claim a profile that is not the current one.
    const CQUORB* game = CQUORB::Get();
    const Profile* profile = game ? game->GetProfile() : nullptr;
    // The selection is cleared first, so with no loaded profile, or no row that matches it,
    // nothing stays selected.
    m_selectedProfileFile.clear();
    if (dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp())
        for (const auto& row : m_rowFiles)
            if (auto* button = dynamic_cast<dorvo::gfx::CheckButton*>(comp->GetButton(row.first)))
            {
                // A row's file is compared with the profile's name, ignoring case; only rows whose
                // buttons are found are marked.
                const bool loaded = profile && EqualsIgnoringCase(row.second, profile->name);
                button->SetChecked(loaded);
                if (loaded)
                    m_selectedProfileFile = row.second;
            }
}

void ProfileMenu::Reset()
{
    // Only a non-empty string in the custom data adds a row; any other data only re-marks the
    // loaded profile.
    if (m_customData.GetType() == MSG_DATA_STRING && !m_customData.GetString().empty())
        AddProfileButton(m_customData.GetString());
    // The profile just created is the one in use now.
    MarkLoadedProfile();
}

void ProfileMenu::OnButtonUnPressed(const std::string&)
{
    // Whichever row is unpressed, the selection is cleared.
    m_selectedProfileFile.clear();
}
} // namespace QUORB
