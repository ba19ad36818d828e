/*
 * Builds two budget panels on the shared menu background: a play panel of texts, and an editor
 * panel with step buttons (each carrying an icon) and a value text. At opening, OnOpened fixes
 * which panel is used, and ShowPuzzle shows it with the focused puzzle's total. UpdateOpen polls
 * the focused puzzle every open frame and calls ShowPuzzle again when the puzzle's presence or its
 * total changes. The step buttons write the clamped total back to the puzzle.
 */
#include "game/menus/BudgetMenu.h"

#include "engine/gfx/gui/CButton.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CSprite.h"
#include "engine/gfx/sprites/CTextSprite.h"
#include "game/menus/MenuCallbacks.h"
#include "game/menus/MenuHitTests.h"
#include "game/menus/MenuHud.h"
#include "game/menus/MenuText.h"
#include "game/menus/PuzzleMenuCalls.h"
#include "game/room/CPuzzle.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace QUORB
{
namespace
{
// Names under which units are filed and later found through the 2D component.
const char* const kPlayPanel = "Background1";
const char* const kEditorPanel = "Background2";
const char* const kTotalText = "TotalBudgetText";
const char* const kLeftText = "RemainingBudgetText";
const char* const kValueText = "BudgetValueText";
// The same delay is used for both delays of each hover callback.
constexpr float kHoverDelay = 0.05f; // seconds

struct StepButton
{
    const char* button;
    const char* iconFile;
    const char* icon;
    const char* tip;
};

const StepButton kStepButtons[2] = {
    {"IncButton", "hud/IncrementIcon.png", "IncIcon", "Increase budget"},
    {"DecButton", "hud/DecrementIcon.png", "DecIcon", "Decrease budget"},
};

std::string Decimal(int value)
{
    // The value is formatted in decimal, so -5 gives "-5".
    std::ostringstream text;
    text << value;
    return text.str();
}

// A still frame of the image as the animation "Base".
dorvo::gfx::SpriteAnimation Still(int width, int height)
{
    // The frame covers width by height pixels of the image. The panels use the whole 512 by 512
    // background, the icons 64 by 64.
    dorvo::gfx::SpriteAnimation still;
    still.frameWidth = width;
    still.frameHeight = height;
    still.frameCount = 1;
    still.frameTime = 50;
    still.paused = true;
    still.loop = false;
    return still;
}

std::unique_ptr<dorvo::gfx::CSprite> MakePanel(const char* name, int x, int y, float scaleX, float scaleY)
{
    auto panel = std::make_unique<dorvo::gfx::CSprite>(g_menuHud.m_menuBackground.textureFile);
    panel->SetName(name);
    panel->AddAnimation("Base", Still(512, 512), true);
    panel->SetPosition(x, y);
    panel->SetScale(scaleX, scaleY, 1.0f);
    // Both panels are drawn half transparent and added at the top level.
    panel->SetAlpha(0.5f, false);
    panel->SetDepth(-1);
    return panel;
}
} // namespace

BudgetMenu::BudgetMenu(StateMachineComponent* owner) : StaticMenu(owner)
{
    // The play panel sits at (0, 510), the editor panel at (690, 0).
    AddUnit(MakePanel(kPlayPanel, 0, 510, 0.275f, 0.175f));
    AddUnit(MakePanel(kEditorPanel, 690, 0, 0.21f, 0.18f));

    // The buttons land at x 10 and 60, both at y 50 inside the editor panel.
    int x = 10;
    for (const StepButton& entry : kStepButtons)
    {
        const int position[2] = {0, 0};
        const int anchor[2] = {0, 0};
        auto button = std::make_unique<dorvo::gfx::CButton>(
            g_menuHud.m_barMenuButtons.textureFile, g_menuHud.m_barMenuButtons.unpressed, position, anchor);
        button->SetName(entry.button);
        button->SetPosition(x, 50);
        button->SetScale(0.2f, 0.6f, 1.0f);
        button->SetPointInsideFunct(new RectPointInsideFunct(button.get(), 40, 36));
        button->SetButtonPressedFunct(new SMButtonPressedFunct(owner, entry.button));
        auto* heldOver = new SMHeldOverFunct(owner, button.get(), true, kHoverDelay);
        heldOver->secondDelay = kHoverDelay;
        button->SetHeldOverFunct(heldOver);
        auto* movedOff = new SMHeldOverFunct(owner, button.get(), false, kHoverDelay);
        movedOff->secondDelay = kHoverDelay;
        button->SetNotOverFunct(movedOff);
        button->SetTipText(entry.tip);

        auto icon = std::make_unique<dorvo::gfx::CSprite>(entry.iconFile);
        icon->SetName(entry.icon);
        icon->AddAnimation("Base", Still(64, 64), true);
        icon->SetPosition(3, 4);
        icon->SetScale(0.5f, 0.5f, 1.0f);

        // Each icon is filed under its button and the button under the editor panel, so showing or
        // hiding the panel carries them along.
        AddUnit(std::move(button), kEditorPanel);
        AddUnit(std::move(icon), entry.button);
        x += 50;
    }

    AddUnit(MakeMenuText("NormalBudgetText", "Budget", 4, 28, 0, 250), kPlayPanel);
    AddUnit(MakeMenuText(kTotalText, "", 4, 5, 30, 250), kPlayPanel);
    AddUnit(MakeMenuText(kLeftText, "", 4, 5, 55, 250), kPlayPanel);
    AddUnit(MakeMenuText("EditorBudgetText", "Budget", 4, 25, 0, 250), kEditorPanel);
    AddUnit(MakeMenuText(kValueText, "0", 4, 50, 25, 250), kEditorPanel);
}

void BudgetMenu::SetText(const std::string& unit, const std::string& text)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    // A missing unit or component makes this a silent no-op.
    if (dorvo::gfx::CTextSprite* sprite = comp ? comp->GetTextSprite(unit) : nullptr)
        sprite->SetText(text);
}

void BudgetMenu::ShowPanel(const std::string& panel, bool show)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (dorvo::gfx::CSprite* sprite = comp ? comp->GetSprite(panel) : nullptr)
        sprite->SetVisible(show, true);
}

void BudgetMenu::OnOpened()
{
    // The panel is not chosen again until the next opening: switching create-puzzle mode while
    // open keeps the panel.
    m_editorPanel = IsGameInCreatePuzzleMode();
    ShowPuzzle();
}

void BudgetMenu::ShowPuzzle()
{
    const CPuzzle* puzzle = GetFocusedPuzzleOfGame();
    m_showsPuzzle = puzzle != nullptr;
    m_shownTotal = puzzle ? puzzle->GetTotalBudget() : 0;
    // Without a focused puzzle (the room cleared, a menu opened by hand) there is no budget to
    // show: no number of another puzzle stays up.
    ShowPanel(kPlayPanel, m_showsPuzzle && !m_editorPanel);
    ShowPanel(kEditorPanel, m_showsPuzzle && m_editorPanel);
    if (!puzzle)
        return;
    if (m_editorPanel)
        SetText(kValueText, Decimal(m_shownTotal));
    else
        SetText(kTotalText, "Total: " + Decimal(m_shownTotal));
}

void BudgetMenu::UpdateOpen()
{
    // Another puzzle focused, the room loaded or cleared, the puzzle reloaded: its own numbers.
    const CPuzzle* puzzle = GetFocusedPuzzleOfGame();
    // For example, with 10 shown, a puzzle that now reports 12 is shown again; losing the focused
    // puzzle hides both panels.
    if ((puzzle != nullptr) != m_showsPuzzle || (puzzle && puzzle->GetTotalBudget() != m_shownTotal))
        ShowPuzzle();
    // In either mode: the play panel stays up when create-puzzle mode is switched on while the
    // menu is open, and a deletion there refunds what the widget cost, so its "Left: " must follow.
    if (puzzle)
        SetText(kLeftText, "Left: " + Decimal(puzzle->GetBudgetLeft()));
}

void BudgetMenu::OnButtonPressed(const std::string& name)
{
    CPuzzle* puzzle = GetFocusedPuzzleOfGame();
    // Without a focused puzzle nothing is changed or shown.
    if (!puzzle)
        return;
    int total = puzzle->GetTotalBudget();
    if (name == "IncButton" || name == "DecButton")
    {
        // Wide enough that a total read from a file at the edge of int steps without overflow.
        const long long stepped = static_cast<long long>(total) + (name == "IncButton" ? 1 : -1);
        total = static_cast<int>(std::clamp<long long>(stepped, kLowestTotal, kHighestTotal));
        puzzle->SetTotalBudget(total);
    }
    // Any other button name only rewrites the value text with the current total; the text is set
    // even while the editor panel is hidden.
    SetText(kValueText, Decimal(total));
}
} // namespace QUORB
