/*
 * Builds and drives the editor panel of value buttons for the selected object's properties:
 * friction, weight, charge, strength, direction, objective scale, QUORB count, and a time interval
 * with its text. Reset uses ButtonsFor to pick which buttons a property code shows, lays them out
 * with LayOutButtonRow, and ticks the ones matching the selection's current values through
 * ShowCurrentValue. IndexOfButton turns a press into an index into kButtons. That index is then
 * written either to the widget data of the selection and the rest of the editor selection list, or
 * to their objectives. The anonymous enum and the value tables all depend on the order of
 * kButtons.
 */
#include "game/menus/PropValueMenu.h"

#include "common/math/MathUtil.h"
#include "common/math/Quaternion.h"
#include "engine/Gob.h"
#include "engine/POVComp.h"
#include "engine/gfx/gui/CheckButton.h"
#include "engine/gfx/gui/Gfx2DComp.h"
#include "engine/gfx/sprites/CTextSprite.h"
#include "game/app/CQUORB.h"
#include "game/menus/ButtonRow.h"
#include "game/menus/EditorBarUnits.h"
#include "game/menus/EditorMenuCalls.h"
#include "game/menus/MenuHud.h"
#include "game/menus/MenuText.h"
#include "game/menus/PuzzleMenuCalls.h"
#include "game/nodes/GobIDComp.h"
#include "game/objectives/CGetToLocation.h"
#include "game/objectives/CTarget.h"
#include "game/objectives/CTimeLimit.h"
#include "game/objectives/CWaterControl.h"
#include "game/objectives/ObjectiveComp.h"
#include "game/widgets/CAcceleratorData.h"
#include "game/widgets/CGravitySwitchData.h"
#include "game/widgets/CMagnetData.h"
#include "game/widgets/CPlatformData.h"
#include "game/widgets/CQUORBData.h"
#include "game/widgets/IWidgetData.h"
#include "game/widgets/WidgetDataComp.h"

#include <algorithm>
#include <memory>
#include <sstream>

namespace QUORB
{
// Order matters here: the anonymous enum below names positions in this table. The constructor
// makes each entry before kCheckButtonCount a check button and every later entry a plain button.
// The third field names the icon sprite that is added under the button named by the first.
const PropValueMenu::ValueButton PropValueMenu::kButtons[kButtonCount] = {
    {"FrictionLowButton", "hud/StrengthLowIcon.png", "FrictionLowIcon", "Low friction"},
    {"FrictionMediumButton", "hud/StrengthMediumIcon.png", "FrictionMediumIcon", "Medium friction"},
    {"FrictionHighButton", "hud/StrengthHighIcon.png", "FrictionHighIcon", "High friction"},
    {"WeightLightButton", "hud/WeightLightIcon.png", "WeightLightIcon", "Light"},
    {"WeightHeavyButton", "hud/WeightHeavyIcon.png", "WeightHeavyIcon", "Heavy"},
    {"ChargeNegativeButton", "hud/ChargeNegativeIcon.png", "ChargeNegativeIcon", "Negative charge"},
    {"ChargeNeutralButton", "hud/ChargeNeutralIcon.png", "ChargeNeutralIcon", "Neutral charge"},
    {"ChargePositiveButton", "hud/ChargePositiveIcon.png", "ChargePositiveIcon", "Positive charge"},
    {"StrengthLowButton", "hud/StrengthLowIcon.png", "StrengthLowIcon", "Weak"},
    {"StrengthMediumButton", "hud/StrengthMediumIcon.png", "StrengthMediumIcon", "Medium"},
    {"StrengthHighButton", "hud/StrengthHighIcon.png", "StrengthHighIcon", "Strong"},
    {"DirectionUpButton", "hud/DirectionUpIcon.png", "DirectionUpIcon", "Up"},
    {"DirectionDownButton", "hud/DirectionDownIcon.png", "DirectionDownIcon", "Down"},
    {"DirectionLeftButton", "hud/DirectionLeftIcon.png", "DirectionLeftIcon", "Left"},
    {"DirectionRightButton", "hud/DirectionRightIcon.png", "DirectionRightIcon", "Right"},
    {"ScaleFirstButton", "hud/ScaleFirstIcon.png", "ScaleFirstIcon", "Normal size"},
    {"ScaleSecondButton", "hud/ScaleSecondIcon.png", "ScaleSecondIcon", "Big size"},
    {"ScaleThirdButton", "hud/ScaleThirdIcon.png", "ScaleThirdIcon", "Huge size"},
    {"OneQuorbButton", "hud/OneQuorbIcon.png", "OneQuorbIcon", "One QUORB only"},
    {"MultiQuorbButton", "hud/MultiQuorbIcon.png", "MultiQuorbIcon", "Multiple QUORB"},
    {"DirectionToggleButton", "hud/DirectionToggleIcon.png", "DirectionToggleIcon", "Toggle direction"},
    {"ValueIncrementButton", "hud/IncrementIcon.png", "IncrementIcon.png", "Increment value"},
    {"ValueDecrementButton", "hud/DecrementIcon.png", "DecrementIcon.png", "Decrement value"},
};
// Name of the group that the constructor adds every check button to.
const char* const PropValueMenu::kGroup = "WidgetProp";
const char* const PropValueMenu::kValueBox = "ValueTextBackground";
const char* const PropValueMenu::kValueText = "ValueText";

namespace
{
// The value buttons by index.
enum : int
{
    // Only the ends of each range are named; middle entries such as medium friction (1), medium
    // strength (9) or the second scale (16) are reached as the low end plus a level. Each value
    // must equal that entry's position in kButtons.
    kFrictionLow = 0,
    kFrictionHigh = 2,
    kWeightLight = 3,
    kWeightHeavy = 4,
    kChargeNegative = 5,
    kChargeNeutral = 6,
    kChargePositive = 7,
    kStrengthLow = 8,
    kStrengthHigh = 10,
    kDirectionUp = 11,
    kDirectionDown = 12,
    kDirectionLeft = 13,
    kDirectionRight = 14,
    kScaleFirst = 15,
    kScaleThird = 17,
    kOneQuorb = 18,
    kMultiQuorb = 19,
    kDirectionToggle = 20,
    kIncrement = 21,
    kDecrement = 22,
};

// The values the buttons write, which also recognise the current value; by the button's place
// in its row.
const float kStaticFrictions[3] = {0.1f, 0.5f, 0.9f};
// Kinetic friction is written together with static friction at the same level, but only the static
// value is read back when ticking the current choice.
const float kKineticFrictions[3] = {0.05f, 0.45f, 0.85f};
const float kDensities[2] = {0.5f, 1.2f}; // light, heavy
// Places follow the charge buttons, not the stored numbers: magnetism 2 sits at place 2 and ticks
// button 5 + 2 = 7, positive charge.
const int kMagnetisms[3] = {1, 0, 2};     // negative, neutral, positive
// Read for accelerators by the strength buttons; magnets use kStrengths for the same three
// buttons.
const float kSpeedSettings[3] = {6.0f, 12.0f, 24.0f};
const float kStrengths[3] = {1.0f, 1.5f, 2.0f};
// Scale buttons write the owner's uniform POV scale from kLocationScales for get-to-location
// objectives and from kTargetScales for targets, so level 1 gives 5.0 or 3.5.
const float kLocationScales[3] = {3.5f, 5.0f, 6.5f};
const float kTargetScales[3] = {3.0f, 3.5f, 4.0f};

constexpr int kIconX = 3; // pixels on the button
constexpr int kIconY = 4;
constexpr float kIconScale = 0.5f;
// The value box sits 10 pixels down; its x is set afresh by each Reset.
constexpr int kValueBoxY = 10;
constexpr float kValueBoxScaleX = 0.22f;
constexpr float kValueBoxScaleY = 0.045f;
constexpr float kValueBoxAlpha = 0.5f;
constexpr int kValueTextX = 10;
constexpr int kValueTextWidth = 250;

const math::Vector3 kUp(0.0f, 1.0f, 0.0f);
const math::Vector3 kDown(0.0f, -1.0f, 0.0f);

// Treats null and killed objects alike, so selections holding dead objects are skipped.
bool Live(const Gob* gob)
{
    return gob && !gob->IsKilled();
}

// Exact comparisons: the values were written from these very constants.
template <class T, std::size_t N> int IndexOf(const T (&values)[N], T value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (values[i] == value)
            return static_cast<int>(i);
    // -1 when the stored value matches no entry, which every caller takes as nothing to tick.
    return -1;
}

// The focused face's right-hand axis, along which a gravity switch points "right".
math::Vector3 FaceRight(int face)
{
    // Faces 0 to 2 get their own axes; every other number, including the -1 used when there is no
    // game object, falls to +z.
    switch (face)
    {
    case 0:
        return math::Vector3(1.0f, 0.0f, 0.0f);
    case 1:
        return math::Vector3(0.0f, 0.0f, -1.0f);
    case 2:
        return math::Vector3(-1.0f, 0.0f, 0.0f);
    default:
        return math::Vector3(0.0f, 0.0f, 1.0f);
    }
}

// The new direction of a direction button, from the focused face's normal.
math::Vector3 DirectionOf(int index, const math::Vector3& normal)
{
    // Right is the face normal crossed with up and left is its negation, so both are perpendicular
    // to the normal and to the vertical. Any index other than up, down and left is treated as
    // right.
    switch (index)
    {
    case kDirectionUp:
        return kUp;
    case kDirectionDown:
        return kDown;
    case kDirectionLeft:
        return -normal.Cross(kUp);
    default:
        return normal.Cross(kUp);
    }
}

// Points the gravity switch along the direction: its x axis the direction, its z axis into the
// face.
void TurnGravitySwitch(CGravitySwitchData& data, const math::Vector3& direction, const math::Vector3& normal)
{
    // Without a POV component only the stored direction changes; the orientation is left as it
    // was.
    if (POVComp* pov = GetPOVComp(data.GetOwnerGob()))
        pov->SetOrientation(math::Quaternion(direction, -normal), true);
    data.direction = direction;
}

// Keeps a stepped interval within 0 to kMaxInterval, so decrementing at 0 stays at 0.
float ClampInterval(float seconds)
{
    // A NaN read from a file comes out as 0.
    return std::min(PropValueMenu::kMaxInterval, std::max(0.0f, seconds));
}
} // namespace

// Sets the slide timings and closed position, then creates every button with its icon, and the
// value box with its text. All of these are looked up again later by name through the 2D
// component.
PropValueMenu::PropValueMenu(StateMachineComponent* owner) : LinearMoveMenu(owner)
{
    m_openTime = 0.3f;
    m_closeTime = 0.2f;
    // Closed and open positions share kOpenY, so the menu slides only along x.
    m_closedPosition = math::Vector3(static_cast<float>(kClosedX), static_cast<float>(kOpenY), 0.0f);
    m_closeOnMouseUp = false;

    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    for (std::size_t n = 0; n < kButtonCount; ++n)
    {
        const ValueButton& entry = kButtons[n];
        dorvo::gfx::CButton* button = nullptr;
        // If AddUnit gives back null, the check button is not grouped, and the continue below
        // skips its icon.
        if (n < kCheckButtonCount)
        {
            auto check = MakeEditorCheckButton(GetComponent(), entry.button, entry.tip, false);
            // A value stays chosen until another one is.
            check->SetMayUncheck(false);
            auto* filed = AddUnit(std::move(check));
            if (filed && comp)
                comp->AddToGroup(kGroup, filed);
            button = filed;
        }
        else
            button = AddUnit(MakeEditorButton(GetComponent(), entry.button, entry.tip));
        if (!button)
            continue;
        // The icon is added under the button's name, tying it to that button.
        AddUnit(MakeEditorIcon(entry.iconTexture, entry.icon, kIconX, kIconY, kIconScale), entry.button);
        // The slide needs a reference before any layout: a first reset may lay nothing out.
        if (!m_refSprite)
            m_refSprite = button;
    }

    // The value box reuses the menu background texture as one 512 by 512 frame, scaled into a thin
    // translucent strip. The text is only added when the box was.
    auto box = std::make_unique<dorvo::gfx::CSprite>(g_menuHud.m_menuBackground.textureFile);
    const int centre[2] = {0, 0};
    box->AddGridAnimation("Base", 512, 512, 1, 0, 0, 50, centre, false);
    box->SetName(kValueBox);
    box->SetScale(kValueBoxScaleX, kValueBoxScaleY, 1.0f);
    box->SetAlpha(kValueBoxAlpha, false);
    box->SetPosition(0, kValueBoxY);
    if (AddUnit(std::move(box)))
        AddUnit(MakeMenuText(kValueText, "", 4, kValueTextX, 0, kValueTextWidth), kValueBox);
}

// Maps a property code to the kButtons indices to show: for example, code 2 on a Magnet gives 5
// and 7, and code 7 gives the increment pair and asks for the value text. Returns false for an
// unknown code, or for code 4 on an object that is neither a gravity switch nor an accelerator;
// Reset then lays nothing out.
bool PropValueMenu::ButtonsFor(int code, const Gob& gob, std::vector<int>& buttons, bool& showValueText)
{
    // Cleared first, so every false return and every code other than 7 leaves the text hidden.
    showValueText = false;
    const std::string& archetype = gob.GetArchetypeName();
    switch (code)
    {
    case 0:
        buttons = {0, 1, 2};
        return true;
    case 1:
        buttons = {3, 4};
        return true;
    case 2:
        // A magnet always carries a charge.
        if (archetype == "Magnet")
            buttons = {5, 7};
        else
            buttons = {5, 6, 7};
        return true;
    case 3:
        buttons = {8, 9, 10};
        return true;
    case 4:
        if (archetype == "GravitySwitch")
            buttons = {11, 12, 13, 14};
        else if (archetype == "Accelerator")
            buttons = {20};
        else
            return false;
        return true;
    case 5:
        buttons = {15, 16, 17};
        return true;
    case 6:
        buttons = {18, 19};
        return true;
    case 7:
        buttons = {21, 22};
        showValueText = true;
        return true;
    default:
        return false;
    }
}

// Linear search of kButtons by button name; -1 for any name not in the table, which
// OnButtonPressed ignores.
int PropValueMenu::IndexOfButton(const std::string& name)
{
    for (std::size_t n = 0; n < kButtonCount; ++n)
        if (name == kButtons[n].button)
            return static_cast<int>(n);
    return -1;
}

// Uses the stream's default formatting, so 30 gives "30 secs" and 2.5 gives "2.5 secs".
std::string PropValueMenu::FormatInterval(float seconds)
{
    std::ostringstream text;
    text << seconds << " secs";
    return text.str();
}

// Prefers an objective on the object itself and only then follows its link; null for a null or
// dead object.
IObjective* PropValueMenu::ObjectiveOf(Gob* gob)
{
    if (!Live(gob))
        return nullptr;
    const ObjectiveComp* own = ObjectiveComp::Of(gob);
    if (own && own->GetObjective())
        return own->GetObjective();
    // A marker holds no objective of its own; a missing link, or a linked object that is gone,
    // leads to none.
    const GobIDComp* link = GobIDComp::Of(gob);
    Gob* linked = link ? link->GetLinkedGob() : nullptr;
    const ObjectiveComp* theirs = Live(linked) ? ObjectiveComp::Of(linked) : nullptr;
    return theirs ? theirs->GetObjective() : nullptr;
}

void PropValueMenu::OpenTransition(float duration)
{
    // Computed on every open because the mode can change between openings. Reset starts the button
    // row at the same 0 or kOpenX, so the row lines up with the panel.
    m_openPosition = math::Vector3(IsGameInCreatePuzzleMode() ? 0.0f : static_cast<float>(kOpenX),
                                   static_cast<float>(kOpenY), 0.0f);
    LinearMoveMenu::OpenTransition(duration);
}

// Unticks every check button so values ticked for one selection do not carry into the next
// opening; Check itself only ever ticks.
void PropValueMenu::OnClosed()
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!comp)
        return;
    for (std::size_t n = 0; n < kCheckButtonCount; ++n)
        if (auto* button = dynamic_cast<dorvo::gfx::CheckButton*>(comp->GetButton(kButtons[n].button)))
            button->SetChecked(false);
}

// With no selection the menu closes itself. The current values are ticked before the code is
// examined, so ticks are set even when the code shows no buttons.
void PropValueMenu::Reset()
{
    Gob* selected = GetEditorSelectedGob();
    if (!selected)
    {
        SendMsgToSelf(MSG_CloseMenu, 2, 0);
        return;
    }
    ShowCurrentValue(*selected);
    // Custom data that is not an int gives -1, which ButtonsFor rejects.
    const int code = m_customData.GetType() == MSG_DATA_INT ? m_customData.GetInt() : -1;
    std::vector<int> buttons;
    bool showValueText = false;
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (!ButtonsFor(code, *selected, buttons, showValueText) || !comp)
        return;
    // The x returned by the row layout becomes the value box's x; the box keeps its own y.
    const int x =
        LayOutButtonRow(*comp, kButtons, buttons, IsGameInCreatePuzzleMode() ? 0 : kOpenX, m_refSprite);
    if (dorvo::gfx::CSprite* box = comp->GetSprite(kValueBox))
    {
        box->SetPosition(x, box->GetPositionY());
        // The box, and the text under it, show only for the interval code.
        box->SetVisible(showValueText, true);
    }
}

// Ticks one check button by kButtons index. Indices from kCheckButtonCount up, negative indices
// and a missing component are ignored, and other buttons are not unticked here.
void PropValueMenu::Check(int index)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (index < 0 || index >= static_cast<int>(kCheckButtonCount) || !comp)
        return;
    if (auto* button = dynamic_cast<dorvo::gfx::CheckButton*>(comp->GetButton(kButtons[index].button)))
        button->SetChecked(true);
}

// Writes the interval through FormatInterval into the text under the value box, if both exist.
void PropValueMenu::SetValueText(float seconds)
{
    dorvo::gfx::Gfx2DComp* comp = GetGfx2DComp();
    if (dorvo::gfx::CTextSprite* text = comp ? comp->GetTextSprite(kValueText) : nullptr)
        text->SetText(FormatInterval(seconds));
}

// Widget data takes precedence: an object that has it never reaches the objective branch, even
// when its kind matches none of the cases below. A value matching no table entry leaves its
// buttons unticked.
void PropValueMenu::ShowCurrentValue(Gob& selected)
{
    const WidgetDataComp* widget = WidgetDataComp::Of(&selected);
    if (const IWidgetData* data = widget ? widget->GetData() : nullptr)
    {
        // For example, static friction 0.5 is at place 1 and ticks button 0 + 1, medium friction.
        auto friction = [this](float staticFriction)
        {
            const int at = IndexOf(kStaticFrictions, staticFriction);
            if (at >= 0)
                Check(kFrictionLow + at);
        };
        // Heavy is tested first; any density other than the two table values ticks neither button.
        auto weight = [this, data]()
        {
            if (data->GetDensity() == kDensities[1])
                Check(kWeightHeavy);
            else if (data->GetDensity() == kDensities[0])
                Check(kWeightLight);
        };
        auto charge = [this, data]()
        {
            const int at = IndexOf(kMagnetisms, data->GetMagnetism());
            if (at >= 0)
                Check(kChargeNegative + at);
        };
        // Accelerators and magnets share the strength buttons but read different tables: a speed
        // setting of 12 and a magnet strength of 1.5 both tick button 9.
        auto strength = [this](const float(&values)[3], float value)
        {
            const int at = IndexOf(values, value);
            if (at >= 0)
                Check(kStrengthLow + at);
        };
        if (const CPlatformData* platform = data->AsPlatformData())
        {
            friction(platform->GetStaticFriction());
            weight();
            charge();
        }
        else if (data->AsBarData())
        {
            weight();
            charge();
        }
        else if (const CGravitySwitchData* gravity = data->AsGravitySwitchData())
        {
            const math::Vector3& d = gravity->direction;
            const CQUORB* game = CQUORB::Get();
            // Up and down are tested against world axes and right against the focused face's axis;
            // a direction matching none of the three is shown as left.
            if (math::FloatEqual(d.Dot(kUp), 1.0f))
                Check(kDirectionUp);
            else if (math::FloatEqual(d.Dot(kDown), 1.0f))
                Check(kDirectionDown);
            else if (math::FloatEqual(d.Dot(FaceRight(game ? game->GetFocusedFace() : -1)), 1.0f))
                Check(kDirectionRight);
            else
                Check(kDirectionLeft);
        }
        else if (const CMagnetData* magnet = data->AsMagnetData())
        {
            charge();
            strength(kStrengths, magnet->strength);
        }
        else if (const CAcceleratorData* accelerator = data->AsAcceleratorData())
        {
            charge();
            strength(kSpeedSettings, accelerator->GetSpeedSetting());
        }
        else if (const CQUORBData* star = data->AsQUORBData())
        {
            friction(star->GetStaticFriction());
            weight();
            charge();
        }
        return;
    }
    IObjective* objective = ObjectiveOf(&selected);
    if (!objective)
        return;
    const POVComp* pov = GetPOVComp(objective->GetOwnerGob());
    // Without a POV the scale is 0, which matches no table entry and ticks no scale button.
    const float scale = pov ? pov->GetScale().x : 0.0f;
    if (const CGetToLocation* location = objective->AsGetToLocation())
    {
        const int at = IndexOf(kLocationScales, scale);
        if (at >= 0)
            Check(kScaleFirst + at);
        // Check type 0 shows one QUORB; any other value shows multiple.
        Check(location->GetQuorbCheckType() == 0 ? kOneQuorb : kMultiQuorb);
    }
    else if (objective->AsTarget())
    {
        const int at = IndexOf(kTargetScales, scale);
        if (at >= 0)
            Check(kScaleFirst + at);
    }
    else if (const CWaterControl* water = objective->AsWaterControl())
        SetValueText(water->GetTimeInterval());
    else if (const CTimeLimit* limit = objective->AsTimeLimit())
        SetValueText(limit->GetTimeInterval());
}

// Applies a press to the selected object and to each object in the editor selection list. The
// selected object decides the path: if it has widget data, only widget data is gathered from all
// of them; otherwise objectives are.
void PropValueMenu::OnButtonPressed(const std::string& name)
{
    Gob* selected = GetEditorSelectedGob();
    const int index = IndexOfButton(name);
    if (!selected || index < 0)
        return;
    const std::vector<Gob*> further = GetEditorSelectionList();
    if (WidgetDataComp::Of(selected))
    {
        std::vector<IWidgetData*> list;
        auto add = [&list](Gob* gob)
        {
            const WidgetDataComp* widget = Live(gob) ? WidgetDataComp::Of(gob) : nullptr;
            if (IWidgetData* data = widget ? widget->GetData() : nullptr)
                list.push_back(data);
        };
        add(selected);
        for (Gob* gob : further)
            add(gob);
        ApplyToWidgetData(index, list);
        return;
    }
    // own is the selected object's objective and may be null; only the scale buttons act on the
    // rest of the list.
    IObjective* own = ObjectiveOf(selected);
    std::vector<IObjective*> list;
    if (own)
        list.push_back(own);
    for (Gob* gob : further)
        if (IObjective* objective = ObjectiveOf(gob))
            list.push_back(objective);
    ApplyToObjectives(index, own, list);
    // After a step, the text is refreshed from own, the objective that ApplyToObjectives changed.
    if ((index == kIncrement || index == kDecrement) && own)
    {
        if (const CWaterControl* water = own->AsWaterControl())
            SetValueText(water->GetTimeInterval());
        else if (const CTimeLimit* limit = own->AsTimeLimit())
            SetValueText(limit->GetTimeInterval());
    }
}

// Each index range is matched against what every item can take, and items of another kind are left
// alone: friction skips bars and magnets, while weight and charge are written to any widget data.
void PropValueMenu::ApplyToWidgetData(int index, const std::vector<IWidgetData*>& list)
{
    math::Vector3 normal;
    const CQUORB* game = CQUORB::Get();
    // Read once before the loop, so every gravity switch in the list turns in the same plane.
    const bool haveNormal = game && game->GetFocusedFaceNormal(normal);
    for (IWidgetData* data : list)
    {
        if (!data)
            continue;
        if (index >= kFrictionLow && index <= kFrictionHigh)
        {
            const int level = index - kFrictionLow;
            // Platform and QUORB data are both handled through FrictionWidgetData; other kinds
            // give null here and are skipped.
            FrictionWidgetData* frictions = data->AsPlatformData();
            if (frictions == nullptr)
                frictions = data->AsQUORBData();
            if (frictions != nullptr)
            {
                frictions->SetStaticFriction(kStaticFrictions[level]);
                frictions->SetKineticFriction(kKineticFrictions[level]);
            }
        }
        else if (index == kWeightLight || index == kWeightHeavy)
            data->SetDensity(kDensities[index - kWeightLight]);
        else if (index >= kChargeNegative && index <= kChargePositive)
            data->SetMagnetism(kMagnetisms[index - kChargeNegative]);
        else if (index >= kStrengthLow && index <= kStrengthHigh)
        {
            // For example, index 9 gives level 1, so an accelerator gets speed 12 and a magnet
            // gets strength 1.5.
            const int level = index - kStrengthLow;
            if (CAcceleratorData* accelerator = data->AsAcceleratorData())
                accelerator->SetSpeedSetting(kSpeedSettings[level]);
            else if (CMagnetData* magnet = data->AsMagnetData())
            {
                magnet->strength = kStrengths[level];
                // Called after the strength is written, so it sees the new value.
                magnet->UpdateFieldScale();
            }
        }
        else if (index >= kDirectionUp && index <= kDirectionRight)
        {
            // Without a focused face there is no plane to turn the switch in.
            CGravitySwitchData* gravity = data->AsGravitySwitchData();
            if (gravity && haveNormal)
                TurnGravitySwitch(*gravity, DirectionOf(index, normal), normal);
        }
        else if (index == kDirectionToggle)
        {
            // The toggle is a plain button, so each press reverses the direction again.
            if (CAcceleratorData* accelerator = data->AsAcceleratorData())
                accelerator->ReverseDirection();
        }
    }
}

// Scale presses go to every objective in the list; the other buttons only change own, and do
// nothing when it is null.
void PropValueMenu::ApplyToObjectives(int index, IObjective* own, const std::vector<IObjective*>& list)
{
    if (index >= kScaleFirst && index <= kScaleThird)
    {
        const int level = index - kScaleFirst;
        for (IObjective* objective : list)
        {
            if (!objective)
                continue;
            // Objectives other than get-to-location and target have no scale table and are
            // skipped.
            const float* scales = objective->AsGetToLocation() ? kLocationScales
                                  : objective->AsTarget()      ? kTargetScales
                                                               : nullptr;
            POVComp* pov = scales ? GetPOVComp(objective->GetOwnerGob()) : nullptr;
            if (pov)
                pov->SetScale(math::Vector3(scales[level], scales[level], scales[level]), true);
        }
        return;
    }
    if (!own)
        return;
    if (index == kOneQuorb || index == kMultiQuorb)
    {
        if (CGetToLocation* location = own->AsGetToLocation())
            location->SetQuorbCheckType(index == kOneQuorb ? 0 : 1);
    }
    else if (index == kIncrement || index == kDecrement)
    {
        // One kIntervalStep per press, clamped: a decrement from below one step lands on 0.
        const float step = index == kIncrement ? kIntervalStep : -kIntervalStep;
        if (CWaterControl* water = own->AsWaterControl())
            water->SetTimeInterval(ClampInterval(water->GetTimeInterval() + step));
        else if (CTimeLimit* limit = own->AsTimeLimit())
        {
            limit->SetTimeInterval(ClampInterval(limit->GetTimeInterval() + step));
            // The countdown's duration is set to the interval as stored after clamping, so the two
            // agree.
            limit->GetCountdown().SetDuration(limit->GetTimeInterval());
        }
    }
}
} // namespace QUORB
