/*
 * Builds a sliding column with one toggle, icon and hidden cross for each kTypes row, and keeps
 * the focused puzzle's widget mask and the column in step. Clicks arrive by toggle name in
 * OnButtonPressed and OnButtonUnPressed. FindType maps the name to a row, and that row's bit is
 * set or cleared in the puzzle's mask. m_shownTypes holds the bits last drawn. UpdateOpen compares
 * it with the puzzle's current bits and redraws through ShowPuzzle when they differ, so each
 * handler reads it back from the puzzle after writing the mask.
 */
#include "game/menus/CreatorMenu.h"

#include "engine/gfx/gui/CheckButton.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CSprite.h"
#include "game/app/CQUORB.h"
#include "game/manipulator/WidgetManipulator.h"
#include "game/menus/MenuCallbacks.h"
#include "game/menus/MenuHitTests.h"
#include "game/menus/MenuHud.h"
#include "game/menus/PuzzleMenuCalls.h"
#include "game/room/CPuzzle.h"

#include <memory>

namespace QUORB
{
// The array order sets the rows: row i stands kRowPitch * i pixels down and gets group
// kGroupPrefix + i, while its bit follows the mask's own layout.
const CreatorMenu::WidgetType CreatorMenu::kTypes[kTypeCount] = {
    {"PlatformButton", "hud/PlatIcon.png", "PlatformIcon", "PlatformOverlay", 1,
     "Toggle Platform widget. Click to disable.", "Toggle Platform widget. Click to enable."},
    {"BarButton", "hud/BarIcon.png", "BarIcon", "BarOverlay", 4, "Toggle Bar widget. Click to disable.",
     "Toggle Bar widget. Click to enable."},
    {"AccButton", "hud/AccIcon.png", "AccIcon", "AccOverlay", 16,
     "Toggle Accelerator widget. Click to disable.", "Toggle Accelerator widget. Click to enable."},
    {"GravSwitchButton", "hud/GravIcon.png", "GSwitchIcon", "GSwitchOverlay", 2,
     "Toggle Gravity Switch widget. Click to disable.", "Toggle Gravity Switch widget. Click to enable."},
    {"MagnetButton", "hud/MagnetIcon.png", "MagnetIcon", "MagnetOverlay", 8,
     "Toggle Magnet widget. Click to disable.", "Toggle Magnet widget. Click to enable."},
};
const char* const CreatorMenu::kGroupPrefix = "WidgetType";
const char* const CreatorMenu::kLastTypeText = "You need to enable at least 1 type of widget.";

namespace
{
const char* const kCrossImage = "hud/cross.png";
constexpr int kRowPitch = 40;         // pixels between the toggles
constexpr float kToggleScale = 0.35f; // of the 128-pixel radial face
// Hit radius in pixels: at 0.35 scale the 128-pixel face is about 45 pixels across, a radius of
// about 22, so clicks must land a little inside its rim.
constexpr float kToggleRadius = 20.0f;

// A toggle drawn as a plain button whatever its checked flag: the checked look is not drawn, so
// the cross alone says that a type is off. It still lights up under the pointer and when pressed.
class TypeToggle final : public dorvo::gfx::CheckButton
{
public:
    using dorvo::gfx::CheckButton::CheckButton;
    void UpdateAnimation() override { dorvo::gfx::CButton::UpdateAnimation(); }
};

// An icon-sized sprite with one still 64 x 64 frame.
std::unique_ptr<dorvo::gfx::CSprite> MakeIcon(const char* name, const char* image)
{
    auto sprite = std::make_unique<dorvo::gfx::CSprite>(image);
    sprite->SetName(name);
    const int pivot[2] = {0, 0};
    // A single 64 x 64 frame at the grid origin, drawn at 32 x 32 once the half scale below
    // applies.
    sprite->AddGridAnimation("Base", 64, 64, 1, 0, 0, 50, pivot, false);
    sprite->SetPosition(2, 3);
    sprite->SetScale(0.5f, 0.5f, 1.0f);
    return sprite;
}
} // namespace

CreatorMenu::CreatorMenu(StateMachineComponent* owner) : LinearMoveMenu(owner)
{
    m_openTime = 0.3f;
    m_closeTime = 0.3f;
    m_closeOnMouseUp = false;
    m_closedPosition = math::Vector3(810.0f, 100.0f, 0.0f);
    m_openPosition = math::Vector3(755.0f, 100.0f, 0.0f);

    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    const MenuHudDescriptor& look = g_menuHud.m_coloredRadial;
    for (std::size_t i = 0; i < kTypeCount; ++i)
    {
        const WidgetType& type = kTypes[i];
        const int position[2] = {0, kRowPitch * static_cast<int>(i)};
        const int anchor[2] = {0, 0};
        auto toggle = std::make_unique<TypeToggle>(
            look.textureFile, type.toggle, look.unpressed, position, anchor, nullptr, nullptr, nullptr,
            nullptr, new SMButtonPressedFunct(owner, type.toggle), new SMUnCheckFunct(owner, type.toggle));
        toggle->SetScale(kToggleScale, kToggleScale, 1.0f);
        toggle->SetPointInsideFunct(new CirclePointInsideFunct(toggle.get(), kToggleRadius));
        toggle->SetEnabled(true);
        toggle->SetTipText(type.onTip);
        // A null result means the toggle was not filed, so its icon and cross are skipped rather
        // than parented to a missing unit.
        dorvo::gfx::CheckButton* filed = AddUnit(std::move(toggle));
        if (!filed)
            continue;
        if (i == 0)
            m_refSprite = filed;
        if (comp)
            comp->AddToGroup(kGroupPrefix + std::to_string(i), filed);
        AddUnit(MakeIcon(type.icon, type.iconImage), type.toggle);
        if (dorvo::gfx::CSprite* cross = AddUnit(MakeIcon(type.cross, kCrossImage), type.toggle))
            cross->SetVisible(false, false);
    }
}

std::size_t CreatorMenu::FindType(const std::string& toggle)
{
    for (std::size_t i = 0; i < kTypeCount; ++i)
        if (toggle == kTypes[i].toggle)
            return i;
    return kTypeCount;
}

void CreatorMenu::ShowType(std::size_t row, bool on)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!comp)
        return;
    if (dorvo::gfx::CButton* toggle = comp->GetButton(kTypes[row].toggle))
        toggle->SetTipText(on ? kTypes[row].onTip : kTypes[row].offTip);
    if (dorvo::gfx::CSprite* cross = comp->GetSprite(kTypes[row].cross))
        cross->SetVisible(!on, false);
}

int CreatorMenu::TypesOfFocusedPuzzle()
{
    const CPuzzle* puzzle = GetFocusedPuzzleOfGame();
    // The ternary binds last, so the mask is masked only when a puzzle exists. Example: mask 37
    // (32 + 4 + 1) gives 5; mask 0 gives 0, which differs from kNoPuzzle.
    return puzzle ? puzzle->GetAvailableWidgets() & kTypeBits : kNoPuzzle;
}

void CreatorMenu::ShowPuzzle()
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!comp)
        return;
    // Recorded before drawing, so UpdateOpen finds no difference on its next check.
    m_shownTypes = TypesOfFocusedPuzzle();
    for (std::size_t i = 0; i < kTypeCount; ++i)
    {
        // Example: with 5 shown, row 1 (bar, bit 4) is on and row 3 (gravity switch, bit 2) is
        // off. kNoPuzzle is -1 with every bit set, so every row reads on, but only the hidden
        // toggles' checked flags use it.
        const bool on = (m_shownTypes & kTypes[i].bit) != 0;
        // GetButton returns a CButton; a button of that name that is no CheckButton is skipped.
        auto* toggle = dynamic_cast<dorvo::gfx::CheckButton*>(comp->GetButton(kTypes[i].toggle));
        if (toggle)
        {
            // A room cleared or a face without a puzzle: no type to offer, and a click would
            // act on nothing.
            toggle->SetVisible(m_shownTypes != kNoPuzzle, true);
            toggle->SetChecked(on);
        }
        if (m_shownTypes != kNoPuzzle)
            ShowType(i, on);
    }
}

void CreatorMenu::OnOpened()
{
    ShowPuzzle();
}

void CreatorMenu::UpdateOpen()
{
    // Another puzzle focused, the room loaded or cleared, the mask changed by any road: the
    // column never offers what the puzzle does not hold.
    if (TypesOfFocusedPuzzle() != m_shownTypes)
        ShowPuzzle();
}

void CreatorMenu::OnButtonPressed(const std::string& name)
{
    const std::size_t row = FindType(name);
    CPuzzle* puzzle = GetFocusedPuzzleOfGame();
    if (row == kTypeCount || !puzzle)
        return;
    ShowType(row, true);
    puzzle->SetAvailableWidgets(puzzle->GetAvailableWidgets() | kTypes[row].bit);
    // Read back from the puzzle rather than patched, so the next UpdateOpen sees a match and does
    // not redraw.
    m_shownTypes = TypesOfFocusedPuzzle();
}

void CreatorMenu::OnButtonUnPressed(const std::string& name)
{
    const std::size_t row = FindType(name);
    CPuzzle* puzzle = GetFocusedPuzzleOfGame();
    if (row == kTypeCount || !puzzle)
        return;
    const int bit = kTypes[row].bit;
    // The bit is cleared first and then only the five type bits are tested. Example: with mask 12,
    // unchecking magnet (8) leaves 4 and succeeds; with mask 8 alone it leaves 0 and is refused.
    puzzle->SetAvailableWidgets(puzzle->GetAvailableWidgets() & ~bit);
    if ((puzzle->GetAvailableWidgets() & kTypeBits) != 0)
    {
        ShowType(row, false);
        m_shownTypes = TypesOfFocusedPuzzle();
        return;
    }
    // The last type stays on; the toggle itself stays unchecked, so its next click switches the
    // type on again, which it already is.
    if (CQUORB* game = CQUORB::Get())
        if (WidgetManipulator* manipulator = game->GetWidgetManipulator())
            manipulator->ShowEditorMessage(kLastTypeText);
    // The bit is restored on the puzzle fetched again, so the mask and m_shownTypes are as before
    // the click: nothing is redrawn and the cross stays hidden.
    if (CPuzzle* still = GetFocusedPuzzleOfGame())
        still->SetAvailableWidgets(still->GetAvailableWidgets() | bit);
}
} // namespace QUORB
