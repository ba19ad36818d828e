/*
 * A vertical scroll bar that keeps a position from 0 to 1 and lays out a named scroll list of its
 * owner to match it. The up and down arrows and the mouse wheel move a target by one step, and
 * Update eases the position toward that target at m_speed per second. Dragging the thumb sets the
 * position and the target together from the cursor's vertical movement. Each change places the
 * thumb along the track between the arrows and repositions the list's items, fading those that
 * leave the view. Pressing the thumb starts a drag through ScrollBarFunct, and HandleInput ends it
 * when the mouse button is released.
 */
#include "engine/gfx/gui/ScrollBar.h"

#include "common/InputEvent.h"
#include "engine/gfx/gui/Gfx2DComp.h"

#include <algorithm>
#include <cmath>

namespace dorvo
{
namespace gfx
{
namespace
{
float Clamp01(float value)
{
    // Keeps positions and targets within 0 to 1, so a step past either end stops there: 0.9 + 0.25
    // gives 1.
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

int HeightOf(const CButton* button)
{
    // A missing button counts as zero height, so the track ends fall on the arrow points
    // themselves.
    return button ? static_cast<int>(button->GetHeight()) : 0;
}
} // namespace

void ScrollBar::ScrollButtonFunct::operator()()
{
    // A press moves only the target; Update then eases the position toward it. The up arrow holds
    // -step and the down arrow +step.
    if (m_pBar)
        m_pBar->SetTarget(m_pBar->GetTarget() + m_step);
}

void ScrollBar::ScrollBarFunct::operator()()
{
    // The constructor gives the thumb one of these holding true, so pressing the thumb starts a
    // drag; HandleInput ends it on release.
    if (m_pBar)
        m_pBar->SetDragging(m_drag);
}

ScrollBar::ScrollBar(const std::string& unitName, const std::string& textureFile, CButton* downButton,
                     CButton* upButton, CButton* barButton, const SpriteAnimation& background, float step,
                     float position, float speed, const plat::POINT& listTopLeft,
                     const plat::POINT& listBottom, const plat::POINT& upPosition,
                     const plat::POINT& downPosition, std::string scrollListName, float spacing)
    : CButton(textureFile, background, nullptr, nullptr), m_pDownButton(downButton), m_pUpButton(upButton),
      m_pBarButton(barButton), m_position(Clamp01(position)), m_target(Clamp01(position)), m_spacing(spacing),
      m_speed(speed), m_step(step), m_listTopLeft(listTopLeft), m_listBottom(listBottom),
      m_upPosition(upPosition), m_downPosition(downPosition), m_scrollListName(std::move(scrollListName))
{
    SetName(unitName);
    // PlaceChild works relative to m_positionX and m_positionY, so the bar is placed before any
    // child.
    SetPosition(upPosition.x, upPosition.y);
    // The track spans from the up arrow's point to the down arrow's.
    if (background.frameHeight > 0)
        SetScale(GetScaleX(), static_cast<float>(downPosition.y - upPosition.y) / background.frameHeight,
                 GetScaleZ());
    // A button that AddChild refuses becomes null, and every later use checks for that, so the bar
    // still works without it.
    if (!AddChild("ScrollDownButton", m_pDownButton))
        m_pDownButton = nullptr;
    if (!AddChild("ScrollUpButton", m_pUpButton))
        m_pUpButton = nullptr;
    if (!AddChild("ScrollBarButton", m_pBarButton))
        m_pBarButton = nullptr;
    if (m_pUpButton)
    {
        m_pUpButton->SetButtonPressedFunct(new ScrollButtonFunct(this, -step));
        PlaceChild(m_pUpButton, upPosition.x, upPosition.y);
    }
    if (m_pDownButton)
    {
        m_pDownButton->SetButtonPressedFunct(new ScrollButtonFunct(this, step));
        // The arrow's bottom sits kDownArrowLift above the down point: with a lift of 4 and a
        // button 16 high, a point at y 300 puts its top at 280.
        PlaceChild(m_pDownButton, downPosition.x, downPosition.y - kDownArrowLift - HeightOf(m_pDownButton));
    }
    if (m_pBarButton)
        m_pBarButton->SetPressFunct(new ScrollBarFunct(this, true));
    // Places the thumb for the clamped starting position before the first Update.
    PlaceThumb();
}

ScrollBar::~ScrollBar() = default;

plat::POINT ScrollBar::GetTrackTop() const
{
    plat::POINT top;
    top.x = m_upPosition.x;
    top.y = m_upPosition.y + HeightOf(m_pUpButton);
    return top;
}

plat::POINT ScrollBar::GetTrackBottom() const
{
    plat::POINT bottom;
    bottom.x = m_downPosition.x;
    // The track ends one thumb height above the down point, so a thumb at position 1 ends on that
    // point rather than past it.
    bottom.y = m_downPosition.y - HeightOf(m_pBarButton);
    return bottom;
}

void ScrollBar::PlaceChild(CSprite* child, int x, int y)
{
    // Turns a point in the same space as the bar's own position into one relative to the bar.
    child->SetPosition(x - m_positionX, y - m_positionY);
}

void ScrollBar::PlaceThumb()
{
    const plat::POINT a = GetTrackTop();
    const plat::POINT b = GetTrackBottom();
    const int x = a.x + static_cast<int>(static_cast<float>(b.x - a.x) * m_position);
    // The thumb moves linearly between the track ends: top 40, bottom 200 and position 0.25 give
    // 40 + 160 * 0.25 = 80. m_thumbY keeps this absolute y for dragging.
    m_thumbY = a.y + static_cast<int>(static_cast<float>(b.y - a.y) * m_position);
    if (m_pBarButton)
        PlaceChild(m_pBarButton, x, m_thumbY);
}

void ScrollBar::SetTarget(float target)
{
    m_target = Clamp01(target);
}

void ScrollBar::Update(int ms)
{
    CSprite::Update(ms);
    // Without an owner or a list of that name there is nothing to lay out, and the position stays
    // where it is even if the target has moved.
    const Gfx2DComp::ScrollList* list = GetOwner() ? GetOwner()->GetScrollList(m_scrollListName) : nullptr;
    if (!list || list->empty())
        return;
    // Stays idle when at rest and the list has the same size as at the last layout; a list that
    // grew or shrank is laid out again even without movement.
    if (m_position == m_target && list->size() == m_laidOutCount)
        return;
    // Movement allowed this frame: at speed 2 and 50 ms, 0.1 of the whole range.
    const float d = static_cast<float>(ms) / 1000.0f * m_speed;
    // Snaps when within one frame's movement, so the position lands exactly on the target instead
    // of overshooting it.
    if (std::abs(m_target - m_position) <= d)
        m_position = m_target;
    else
        m_position = Clamp01(m_position + (m_target > m_position ? d : -d));
    PlaceThumb();
    LayoutList();
    m_laidOutCount = list->size();
}

bool ScrollBar::HandleInput(const input::InputEvent* event, float dt)
{
    if (!event || !IsVisible())
        return false;
    // The release usually lands on the thumb, which takes it: the drag ends all the same.
    if (m_dragging && event->code == input::MOUSE_BUTTON_0 && event->value == 0)
        m_dragging = false;
    // The base handling runs first; an event it takes goes no further here.
    if (IScreenUnit::HandleInput(event, dt))
        return true;
    if (event->code == input::MOUSE_WHEEL)
    {
        // A positive wheel value scrolls toward 0, the top.
        SetTarget(m_target + (event->value > 0 ? -m_step : m_step));
        return true;
    }
    // During a drag, only vertical mouse movement moves the thumb; its value is added to the
    // thumb's y as a relative move.
    if (!m_dragging || event->code != input::MOUSE_Y)
        return false;
    const plat::POINT a = GetTrackTop();
    const plat::POINT b = GetTrackBottom();
    // A track of no length has no position to drag to.
    if (a.y == b.y)
        return false;
    const int low = std::min(a.y, b.y);
    const int high = std::max(a.y, b.y);
    // std::clamp needs low <= high, so the ends are ordered even for a track that runs upward.
    m_thumbY = std::clamp(m_thumbY + event->value, low, high);
    if (m_pBarButton)
        m_pBarButton->SetPosition(m_pBarButton->GetPositionX(), m_thumbY - m_positionY);
    // The position and the target both follow the thumb, so Update does not ease it back: a thumb
    // at 80 on a track from 40 to 200 gives 0.25.
    m_position = m_target = Clamp01(static_cast<float>(m_thumbY - a.y) / static_cast<float>(b.y - a.y));
    LayoutList();
    // The cursor moves on with the same event.
    return false;
}

void ScrollBar::LayoutList()
{
    const Gfx2DComp::ScrollList* list = GetOwner() ? GetOwner()->GetScrollList(m_scrollListName) : nullptr;
    if (!list)
        return;
    float total = 0.0f;
    // The total height counts one spacing after every item, the last one included.
    for (const IScreenUnit* unit : *list)
        if (const auto* item = dynamic_cast<const CSprite*>(unit))
            total += item->GetHeight() + m_spacing;
    const float top = static_cast<float>(m_listTopLeft.y);
    const float bottom = static_cast<float>(m_listBottom.y);
    const float view = bottom - top;
    const bool fits = total <= view;
    // A list taller than the view is shifted up by its overflow times the position: total 500,
    // view 300 and position 0.5 start the list at top - 100. A list that fits stays at the top
    // whatever the position.
    float y = fits ? top : top - (total - view) * m_position;
    for (IScreenUnit* unit : *list)
    {
        auto* item = dynamic_cast<CSprite*>(unit);
        if (!item)
            continue;
        const float height = item->GetHeight();
        float alpha = 1.0f;
        if (!fits)
        {
            // How far the item's top lies outside the view. An item whose top is 10 above the view
            // and which is 40 high gets alpha 0.75. An item that far out by its own height or more
            // gets 0.
            const float d = y < top ? top - y : (y > bottom ? y - bottom : 0.0f);
            alpha = d <= 0.0f ? 1.0f : (height > 0.0f && d < height ? 1.0f - d / height : 0.0f);
        }
        item->SetPosition(m_listTopLeft.x, static_cast<int>(y));
        item->SetAlpha(alpha, true);
        y += height + m_spacing;
    }
}
} // namespace gfx
} // namespace dorvo
