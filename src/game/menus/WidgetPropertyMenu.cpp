/*
 * Runs the editor bar of property buttons for the object selected in the editor, a row of check
 * buttons that slides in from the left. The constructor builds one button and icon per entry of
 * kProperties. Reset asks CodesFor which properties the selected object has and lays out just
 * those buttons. Pressing a button sends its code, its index in kProperties, to the property-value
 * menu, resets that menu and opens it if needed. Closing the bar unchecks every button and closes
 * the value menu.
 */
#include "game/menus/WidgetPropertyMenu.h"

#include "engine/Gob.h"
#include "engine/gfx/gui/CheckButton.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "game/app/MenuState.h"
#include "game/menus/ButtonRow.h"
#include "game/menus/EditorBarUnits.h"
#include "game/menus/EditorMenuCalls.h"
#include "game/menus/PuzzleMenuCalls.h"

namespace QUORB
{
// Each entry's index is the property code that CodesFor lists and the value menu receives, so
// reordering this table changes what every code means; with it, Platform's codes 0, 1, 2 are
// Friction, Weight and Magnetic charge.
const WidgetPropertyMenu::Property WidgetPropertyMenu::kProperties[kPropertyCount] = {
    {"FrictionButton", "hud/FrictionIcon.png", "FrictionIcon", "Friction"},
    {"WeightButton", "hud/WeightIcon.png", "WeightIcon", "Weight"},
    {"ChargeButton", "hud/ChargeIcon.png", "ChargeIcon", "Magnetic charge"},
    {"StrengthButton", "hud/StrengthIcon.png", "StrengthIcon", "Strength"},
    {"DirectionButton", "hud/DirectionIcon.png", "DirectionIcon", "Direction"},
    {"ScaleButton", "hud/ScaleIcon.png", "ScaleIcon", "Scale"},
    {"NumQuorbIcon", "hud/NumQuorbIcon.png", "NumQuorbIcon", "Number of QUORB allowed"},
    {"TimerIcon", "hud/TimeLimitIcon.png", "TimerIcon", "Time interval"},
};
// The Gfx2DComp group that every property button joins.
const char* const WidgetPropertyMenu::kGroup = "WidgetProp";

namespace
{
constexpr int kIconX = 3; // pixels on the button
constexpr int kIconY = 4;
constexpr float kIconScale = 0.5f;
} // namespace

WidgetPropertyMenu::WidgetPropertyMenu(StateMachineComponent* owner) : LinearMoveMenu(owner)
{
    m_openTime = 0.3f;
    m_closeTime = 0.2f;
    m_closedPosition = math::Vector3(static_cast<float>(kClosedX), static_cast<float>(kOpenY), 0.0f);
    m_closeOnMouseUp = false;

    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    for (const Property& property : kProperties)
    {
        auto made = MakeEditorCheckButton(GetComponent(), property.button, property.tip, true);
        // A property stays chosen until another one is.
        made->SetMayUncheck(false);
        dorvo::gfx::CheckButton* button = AddUnit(std::move(made));
        // A button that could not be added gets no group, no icon and cannot become the slide
        // reference.
        if (!button)
            continue;
        if (comp)
            comp->AddToGroup(kGroup, button);
        // The button is a child of "Base" and its icon a child of the button, so a lookup by the
        // shared name finds the button first.
        AddUnit(MakeEditorIcon(property.iconTexture, property.icon, kIconX, kIconY, kIconScale),
                property.button);
        // The slide needs a reference before any layout: a first selection may lay nothing out.
        if (!m_refSprite)
            m_refSprite = button;
    }
}

// Archetypes are tested before the template name, so an object whose archetype is listed above
// gets that archetype's codes even with the QUORB template; on false the vector is left as it was.
bool WidgetPropertyMenu::CodesFor(const Gob& gob, std::vector<int>& codes)
{
    const std::string& archetype = gob.GetArchetypeName();
    if (archetype == "Platform")
        codes = {0, 1, 2};
    else if (archetype == "Bar" || archetype == "BarAlt")
        codes = {1, 2};
    else if (archetype == "GravitySwitch")
        codes = {4};
    else if (archetype == "Magnet")
        codes = {2, 3};
    else if (archetype == "Accelerator")
        codes = {2, 3, 4};
    else if (gob.GetTemplateName() == "QUORB")
        codes = {0, 1, 2};
    else if (archetype == "LocationObjective")
        codes = {5, 6};
    else if (archetype == "TargetObjective")
        codes = {5};
    else if (archetype == "WaterObjective" || archetype == "WaterEndObjective" ||
             archetype == "TimerObjective")
        codes = {7};
    else
        return false; // squash and destruction objectives, and anything else
    return true;
}

// A linear search over the table: the index of the entry whose button has this name, or -1 for any
// other name.
int WidgetPropertyMenu::CodeOfButton(const std::string& name)
{
    for (std::size_t code = 0; code < kPropertyCount; ++code)
        if (name == kProperties[code].button)
            return static_cast<int>(code);
    return -1;
}

void WidgetPropertyMenu::OnButtonPressed(const std::string& name)
{
    // A name outside the table sends no code, but the value menu is still reset below and may
    // open.
    const int code = CodeOfButton(name);
    if (code >= 0)
        SendIntToMenu(MenuTable::kPropValueMenu, MSG_SetCustomData, code);
    SendToMenu(MenuTable::kPropValueMenu, MSG_ResetMenu);
    const int state = GetMenuState(MenuTable::kPropValueMenu);
    // The value menu is opened only from Init or Closed; in any other state it is only reset, with
    // the new code in place.
    if (state == STATE_Init || state == STATE_Closed)
        SendToMenu(MenuTable::kPropValueMenu, MSG_OpenMenuEx);
}

void WidgetPropertyMenu::OpenTransition(float duration)
{
    // The open position is set before the base transition so the slide ends where the current mode
    // places the row.
    m_openPosition = math::Vector3(IsGameInCreatePuzzleMode() ? 0.0f : static_cast<float>(kOpenX),
                                   static_cast<float>(kOpenY), 0.0f);
    LinearMoveMenu::OpenTransition(duration);
}

void WidgetPropertyMenu::OnClosed()
{
    UncheckAllAndCloseEditor();
}

void WidgetPropertyMenu::Reset()
{
    // Without a selection nothing changes, and buttons keep their checked state.
    Gob* selected = GetEditorSelectedGob();
    if (!selected)
        return;
    std::vector<int> codes;
    const bool layout = CodesFor(*selected, codes);
    // Unchecking happens even for an object with no properties, so such a selection leaves the
    // value menu closed and no row laid out.
    UncheckAllAndCloseEditor();
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!layout || !comp)
        return;
    // Only the buttons for the listed codes are placed, starting at x 0 in create-puzzle mode and
    // kOpenX otherwise.
    LayOutButtonRow(*comp, kProperties, codes, IsGameInCreatePuzzleMode() ? 0 : kOpenX, m_refSprite);
}

void WidgetPropertyMenu::UncheckAllAndCloseEditor()
{
    // Names that do not resolve to a check button are skipped; the value menu is closed either
    // way.
    if (dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp())
        for (const Property& property : kProperties)
            if (auto* button = dynamic_cast<dorvo::gfx::CheckButton*>(comp->GetButton(property.button)))
                button->SetChecked(false);
    SendToMenu(MenuTable::kPropValueMenu, MSG_CloseMenu);
}
} // namespace QUORB
