/*
 * Builds a row of editor check buttons, one per entry of a fixed table of widget and objective
 * types, and tells the game which type the next click creates. The buttons share one radio group,
 * so checking one unchecks the other, and each carries an icon filed under it. At each opening and
 * whenever the offered set changes while open, Layout shows only the entries the focused puzzle's
 * mask allows (all in create-puzzle mode), packs them left to right and hands out hot keys by
 * place. Closing or resetting unchecks every button.
 */
#include "game/menus/WidgetChoiceMenu.h"

#include "engine/gfx/gui/CheckButton.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "game/menus/EditorBarUnits.h"
#include "game/menus/EditorMenuCalls.h"
#include "game/menus/PuzzleMenuCalls.h"
#include "game/room/CPuzzle.h"

#include <memory>

namespace QUORB
{
// Each entry gives the button name, icon texture, icon name, widget type, the bit tested against
// the puzzle's available-widget mask, the tip and whether the button can be pressed; an entry with
// bit 0 is offered only in create-puzzle mode.
const WidgetChoiceMenu::Entry WidgetChoiceMenu::kEntries[kEntryCount] = {
    {"PlatformButton", "hud/PlatIcon.png", "PlatformIcon", "Platform", 0x1,
     "Platform: Simple building block for complex structure\nCost: 1", true},
    {"BarButton", "hud/BarIcon.png", "BarIcon", "Bar", 0x4, "Bar: Holds platforms up\nCost: 1", true},
    {"AccButton", "hud/AccIcon.png", "AccIcon", "Accelerator", 0x10,
     "Accelerator: Speeds up any QUORB on it\nCost: 1", true},
    {"GravSwitchButton", "hud/GravIcon.png", "GSwitchIcon", "GravitySwitch", 0x2,
     "Gravity Switch: Changes gravity to the desired direction\nCost: 1", true},
    {"MagnetButton", "hud/MagnetIcon.png", "MagnetIcon", "Magnet", 0x8,
     "Magnet: Pulls or propels objects with magnetic charge\nCost: 1", true},
    {"QUORBBallButton", "hud/QUORBBallIcon.png", "QUORBBallIcon", "QUORBBall", 0,
     "QUORB: The star of the show", true},
    {"QUORBBoxButton", "hud/QUORBBoxIcon.png", "QUORBBoxIcon", "QUORBBox", 0,
     "QUORB: The star of the show (Not available)", false},
    {"HardNodeButton", "hud/HardNodeIcon.png", "HardeNodeIcon", "HardNode", 0,
     "Anchor: Provides a spot for widgets to attach to without falling", true},
    {"GetToLocationButton", "hud/GetToLocationIcon.png", "GetToLocationIcon", "LocationObjective", 0,
     "Location: the QUORB must reach this ring and stay in it for 3 seconds", true},
    {"TargetButton", "hud/TargetIcon.png", "TargetIcon", "TargetObjective", 0,
     "Target: the QUORB must pass through this ring", true},
    {"WaterControlButton", "hud/WaterControlIcon.png", "WaterControlIcon", "WaterObjective", 0,
     "Water: during the run the water rises or falls to its marker", true},
    {"TimeLimitButton", "hud/TimeLimitIcon.png", "TimeLimitIcon", "TimerObjective", 0,
     "Time limit: the other goals must be met before the time shown runs out", true},
    {"SquashQuorbiButton", "hud/SquashQuorbiIcon.png", "SquashQuorbiIcon", "SquashObjective", 0,
     "Squash the QUORB (not available yet)", false},
};

// Indexed by a button's place among the shown entries, not by its entry index, so the leftmost
// shown button always gets the first key.
const std::uint32_t WidgetChoiceMenu::kHotKeys[kEntryCount] = {44, 45, 46, 47, 48, 49, 50,
                                                               30, 31, 32, 33, 34, 35};
const char* const WidgetChoiceMenu::kGroup = "WidgetChoice";

namespace
{
constexpr int kIconX = 2; // pixels on the button
constexpr int kIconY = 3;
constexpr float kIconScale = 0.5f;
} // namespace

WidgetChoiceMenu::WidgetChoiceMenu(StateMachineComponent* owner) : LinearMoveMenu(owner)
{
    m_openTime = 0.3f;
    m_closeTime = 0.3f;
    m_closedPosition = math::Vector3(static_cast<float>(kClosedX), static_cast<float>(kOpenY), 0.0f);
    m_closeOnMouseUp = false;

    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    for (const Entry& entry : kEntries)
    {
        // Buttons that could not be filed are skipped, and so are their group, icon and enabled
        // state.
        dorvo::gfx::CheckButton* button =
            AddUnit(MakeEditorCheckButton(GetComponent(), entry.button, entry.tip, true));
        if (!button)
            continue;
        if (comp)
            comp->AddToGroup(kGroup, button);
        AddUnit(MakeEditorIcon(entry.iconTexture, entry.icon, kIconX, kIconY, kIconScale), entry.button);
        button->SetEnabled(entry.enabled);
        // The slide needs a reference from the start: an opening that shows no button lays
        // nothing out.
        if (!m_refSprite)
            m_refSprite = button;
    }
}

const char* WidgetChoiceMenu::TypeOfButton(const std::string& name)
{
    for (const Entry& entry : kEntries)
        if (name == entry.button)
            return entry.type;
    return nullptr;
}

void WidgetChoiceMenu::OnButtonPressed(const std::string& name)
{
    // The uncheck of the button checked before has already cleared the type (and reset this
    // bar) inside the base's radio-group step; the press sets the new one.
    if (const char* type = TypeOfButton(name))
        SetCurrentWidgetTypeOfGame(type);
    // Deselection runs for every press, including names with no type.
    DeselectAllInEditor();
}

void WidgetChoiceMenu::OpenTransition(float duration)
{
    const bool createPuzzle = IsGameInCreatePuzzleMode();
    // Create-puzzle mode opens the row at x 0 instead of kOpenX; the row stays at kOpenY both open
    // and closed, so the slide is horizontal.
    m_openPosition =
        math::Vector3(createPuzzle ? 0.0f : static_cast<float>(kOpenX), static_cast<float>(kOpenY), 0.0f);
    // Layout runs before the base transition so the slide starts from the reference sprite just
    // chosen.
    Layout();
    LinearMoveMenu::OpenTransition(duration);
}

unsigned WidgetChoiceMenu::OfferedEntries()
{
    // Outside create-puzzle mode the puzzle's mask decides; without a focused puzzle nothing is
    // offered in either mode, for nothing made would belong to a puzzle.
    const CPuzzle* puzzle = GetFocusedPuzzleOfGame();
    if (!puzzle)
        return 0;
    const bool createPuzzle = IsGameInCreatePuzzleMode();
    const unsigned available = static_cast<unsigned>(puzzle->GetAvailableWidgets());
    unsigned offered = 0;
    // Bit i of the result stands for kEntries[i]; for example a mask of 0x5 matches Platform (0x1,
    // entry 0) and Bar (0x4, entry 1), giving 0x3.
    for (std::size_t i = 0; i < kEntryCount; ++i)
        if (createPuzzle || (available & kEntries[i].availableBit) != 0)
            offered |= 1u << i;
    return offered;
}

void WidgetChoiceMenu::Layout()
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!comp)
        return;
    // Stored so UpdateOpen can tell when the offered set changes.
    m_shownEntries = OfferedEntries();
    int x = 0;
    std::size_t place = 0;
    bool first = true;
    // Shown buttons are placed at x 0, kEditorButtonSpacing, twice that and so on, skipping hidden
    // entries, so there are no gaps.
    for (std::size_t i = 0; i < kEntryCount; ++i)
    {
        const Entry& entry = kEntries[i];
        dorvo::gfx::CButton* button = comp->GetButton(entry.button);
        if (!button)
            continue;
        if ((m_shownEntries & (1u << i)) == 0)
        {
            button->SetVisible(false, true);
            continue;
        }
        button->SetPosition(x, 0);
        // Cleared first so repeated layouts don't pile up keys from earlier places.
        button->GetHotKeys().clear();
        button->AddHotKey(kHotKeys[place]);
        button->SetVisible(true, true);
        // With nothing shown, m_refSprite keeps its earlier value, which the constructor ensures
        // is set.
        if (first)
            m_refSprite = button;
        first = false;
        x += kEditorButtonSpacing;
        ++place;
    }
}

void WidgetChoiceMenu::OnClosed()
{
    UncheckAll();
}

void WidgetChoiceMenu::Reset()
{
    UncheckAll();
}

void WidgetChoiceMenu::UpdateOpen()
{
    // Another puzzle focused, the room loaded or cleared, the puzzle's mask or the mode changed:
    // the row is laid out again where it stands, open.
    if (OfferedEntries() == m_shownEntries)
        return;
    // Duration 0 moves the row to its open position at once; it also runs Layout, so
    // m_shownEntries holds the new mask for the loop below.
    OpenTransition(0.0f);
    // A type whose button went is no longer what the next click creates.
    const std::string current = GetCurrentWidgetTypeOfGame();
    for (std::size_t i = 0; i < kEntryCount; ++i)
        if ((m_shownEntries & (1u << i)) == 0 && current == kEntries[i].type)
            ClearCurrentWidgetTypeOfGame();
}

void WidgetChoiceMenu::OnButtonUnPressed(const std::string&)
{
    // Unchecking a button leaves no type chosen, so the next click creates nothing until another
    // button is pressed.
    ClearCurrentWidgetTypeOfGame();
    DeselectAllInEditor();
}

void WidgetChoiceMenu::UncheckAll()
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!comp)
        return;
    // The dynamic_cast skips any filed button that is not a CheckButton.
    for (const Entry& entry : kEntries)
        if (auto* button = dynamic_cast<dorvo::gfx::CheckButton*>(comp->GetButton(entry.button)))
            button->SetChecked(false);
}
} // namespace QUORB
