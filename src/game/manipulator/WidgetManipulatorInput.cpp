// The manipulator's input: the mouse buttons and the keys as the machine sees them, the press's
// pick (kind and lock filters), the drag vector, and the cursor's point on the focused face.
#include "game/manipulator/WidgetManipulator.h"

#include "common/ConsoleInterface.h"
#include "common/InputEvent.h"
#include "common/math/CRay.h"
#include "common/math/Quad.h"
#include "engine/CDorvoApp.h"
#include "engine/CPicker.h"
#include "engine/Gob.h"
#include "engine/gfx/gui/CCursor.h"
#include "game/app/CQUORB.h"
#include "game/app/MenuSend.h"
#include "game/app/MenuState.h"
#include "game/manipulator/WidgetManipulatorHelpers.h"
#include "game/nodes/NodeDataComp.h"
#include "game/widgets/IWidgetData.h"
#include "game/widgets/WidgetDataComp.h"

#include <algorithm>

namespace QUORB
{
using namespace manipulator;

namespace
{
// The kinds a press can pick: widgets and nodes, and in create-puzzle mode also star objects and
// objectives.
bool IsPickableKind(const std::string& kind)
{
    // Compares the template name, not the archetype. QUORB and Objective can be picked only in
    // create-puzzle mode.
    return kind == "Widget" || kind == "Node" ||
           (IsCreatePuzzleMode() && (kind == "QUORB" || kind == "Objective"));
}

// The kind filter, then the lock filter, of a press.
Gob* FilterPick(Gob* picked)
{
    if (picked == nullptr || !IsPickableKind(picked->GetTemplateName()))
        return nullptr;
    const std::string& kind = picked->GetTemplateName();
    // The template name picks which lock check applies: widget, node, or neither. QUORB and
    // Objective are never locked.
    return WidgetManipulator::IsLockedForPlayer(picked, kind == "Widget", kind == "Node") ? nullptr : picked;
}
} // namespace

// ---- input ----

bool WidgetManipulator::OnInput(const dorvo::input::InputEvent& event, float)
{
    const CQUORB* game = Game();
    // Outside editor mode all input is ignored. Every path returns false, so the event is never
    // consumed here.
    if (game == nullptr || !game->IsEditorMode())
        return false;
    // Only values 1 (press) and 0 (release) reach the key and button cases. Other values fall
    // through to the mouse-motion checks below.
    if (event.value == 1 || event.value == 0)
    {
        const bool press = event.value == 1;
        switch (event.code)
        {
        case dorvo::input::KEY_BACK:
        case dorvo::input::KEY_DELETE:
            if (press)
            {
                // A delete press sets all three flags so OnLogicUpdate sees the request at least
                // once, even if the key is released before that update runs.
                m_deleteRequested = true;
                m_deletePressUnseen = true;
                m_deleteReleasePending = false;
            }
            else if (m_deletePressUnseen)
                m_deleteReleasePending = true; // a tap: the machine still has to see it
            else
                m_deleteRequested = false;
            break;
        case dorvo::input::KEY_LCONTROL:
        case dorvo::input::KEY_RCONTROL:
            m_ctrlDown = press;
            break;
        case dorvo::input::KEY_SPACE:
            if (press)
            {
                ClearCurrentWidgetType();
                DeselectAll();
            }
            break;
        case dorvo::input::MOUSE_BUTTON_0:
            if (press)
                OnLeftButtonDown();
            else
                OnLeftButtonUp();
            break;
        case dorvo::input::MOUSE_BUTTON_1:
            if (press)
                OnRightButtonDown();
            else
                OnRightButtonUp();
            break;
        default:
            break;
        }
    }
    // Motion codes are checked for every event value, not only for 0 and 1.
    if (event.code == dorvo::input::MOUSE_X)
        OnMouseMoveX();
    else if (event.code == dorvo::input::MOUSE_Y)
        OnMouseMoveY();
    return false;
}

bool WidgetManipulator::PickAtCursor(Gob*& out, math::Vector3& screenPoint) const
{
    out = nullptr;
    CQUORB* game = Game();
    const dorvo::gfx::CCursor* cursor = game != nullptr ? game->GetCursor() : nullptr;
    dorvo::CPicker* picker = g_pApp != nullptr ? g_pApp->GetPicker() : nullptr;
    // With no cursor, screenPoint is left untouched. With no usable picker, the screen point is
    // still written but false is returned and out stays null.
    if (cursor == nullptr)
        return false;
    const math::Vector3 point = cursor->GetScreenPoint();
    screenPoint.Set(point.x, point.y, 0.0f);
    if (picker == nullptr || !picker->IsEnabled())
        return false;
    picker->Pick(screenPoint, false);
    out = Live(picker->GetPickedID());
    return true;
}

bool WidgetManipulator::IsLockedForPlayer(Gob* gob, bool isWidget, bool isNode)
{
    // In create-puzzle mode nothing is locked, whatever the object's data says.
    if (gob == nullptr || IsCreatePuzzleMode())
        return false;
    auto notModifiable = [](Gob* widget)
    {
        const WidgetDataComp* comp = WidgetDataComp::Of(widget);
        const IWidgetData* data = comp != nullptr ? comp->GetData() : nullptr;
        // A widget with no widget component or no data counts as modifiable.
        return data != nullptr && !data->IsModifiable();
    };
    if (isWidget)
        return notModifiable(gob);
    if (isNode)
    {
        const NodeDataComp* node = NodeDataComp::Of(gob);
        Gob* owner = node != nullptr ? Live(node->GetConnectionID()) : nullptr;
        // A node whose connection ID no longer resolves to a live object counts as locked.
        return owner == nullptr || notModifiable(owner);
    }
    return false;
}

void WidgetManipulator::OnLeftButtonDown()
{
    // A second press before the machine saw the first one's release: that release happens now.
    if (m_leftReleasePending)
    {
        m_leftReleasePending = false;
        ReleaseLeft();
    }
    // A press while the button is still held is ignored.
    if (m_leftDown || !CanEdit())
        return;
    const bool paused = IsPhysicsPaused();
    const std::uint32_t previous = m_selectedID;
    if (paused)
        RemoveHighlight(Live(previous));
    // Whatever an earlier press grabbed (during simulation too) is let go first.
    ClearSnapHighlights();
    m_pressNodeID = 0;
    m_createdThisPress = false;

    Gob* picked = nullptr;
    PickAtCursor(picked, m_pressScreenPos);
    if (picked != nullptr)
        common::ConsoleInterface::ShowLine("Gob clump: " + picked->GetTemplateName());
    if (picked != nullptr && picked->GetTemplateName() == "ConstructionQuad")
    {
        // A hit on the construction quad gives the face point straight from the picker. Otherwise
        // the ray is intersected with the focused face. If that also fails, the press and drag
        // points keep their previous values.
        m_pressFacePoint = g_pApp->GetPicker()->GetPickPoint();
        m_lastDragPoint = m_pressFacePoint;
    }
    else
    {
        math::Vector3 point;
        if (ScreenToFacePlane(m_pressScreenPos, point))
        {
            m_pressFacePoint = point;
            m_lastDragPoint = point;
        }
    }

    if (picked != nullptr && !IsPickableKind(picked->GetTemplateName()))
        picked = nullptr;
    // The node ID is recorded before the lock filter, so m_pressNodeID is set even when a locked
    // node's pick is then dropped.
    if (picked != nullptr && picked->GetTemplateName() == "Node")
        m_pressNodeID = picked->GetID();
    picked = FilterPick(picked);
    const std::uint32_t pickedID = picked != nullptr ? picked->GetID() : 0;

    // Selection.
    Gob* primary = Live(m_selectedID);
    // Ctrl only changes the selection within the primary's archetype. With no primary the pick
    // becomes primary. Pressing the primary drops it and promotes the last listed ID. Pressing
    // another object toggles it in the list. A different archetype or an empty pick changes
    // nothing.
    if (m_ctrlDown)
    {
        if (picked != nullptr && primary == nullptr)
            m_selectedID = pickedID;
        else if (picked != nullptr && picked->GetArchetypeName() == primary->GetArchetypeName())
        {
            if (pickedID == m_selectedID)
            {
                m_selectedID = 0;
                if (!m_selectionList.empty())
                {
                    m_selectedID = m_selectionList.back();
                    m_selectionList.pop_back();
                }
            }
            else
            {
                const auto listed = std::find(m_selectionList.begin(), m_selectionList.end(), pickedID);
                if (listed != m_selectionList.end())
                {
                    m_selectionList.erase(listed);
                    RemoveHighlight(picked);
                }
                else
                    m_selectionList.push_back(pickedID);
            }
        }
    }
    else if (!IsSelected(pickedID))
    {
        m_selectedID = pickedID;
        for (std::uint32_t id : m_selectionList)
            RemoveHighlight(Live(id));
        m_selectionList.clear();
    }

    // The property bar follows the primary.
    primary = Live(m_selectedID);
    const std::string pickedKind = picked != nullptr ? picked->GetTemplateName() : std::string();
    if (primary != nullptr && paused &&
        (pickedKind == "Widget" || pickedKind == "QUORB" || pickedKind == "Objective"))
    {
        // The bar is reset on every qualifying press but opened only when GetMenuState reports 1
        // or less. The value menu closes only when the primary changed.
        SendToMenu(MenuTable::kWidgetPropertyBarMenu, MSG_ResetMenu);
        if (GetMenuState(MenuTable::kWidgetPropertyBarMenu) <= 1)
            SendToMenu(MenuTable::kWidgetPropertyBarMenu, MSG_OpenMenuEx);
        if (m_selectedID != previous)
            SendToMenu(MenuTable::kPropValueMenu, MSG_CloseMenu);
    }
    else if (primary == nullptr && m_currentWidgetType.empty())
        SendToMenu(MenuTable::kWidgetPropertyBarMenu, MSG_CloseMenu);

    if (primary != nullptr && paused)
        HighlightPicked(primary);
    // List highlights are redrawn even when physics is running, unlike the primary's.
    for (std::uint32_t id : m_selectionList)
        HighlightPicked(Live(id));

    // Drag nodes come from the filtered pick, not the primary, so a Ctrl press still grabs the
    // object under the cursor.
    if (pickedKind == "Widget")
        AddWidgetDragNodes(picked);
    else if (pickedKind == "Node")
        AddDragNode(picked);

    m_leftPressTimer.Restart();
    m_leftDown = true;
    // Marks the press as not yet seen by OnLogicUpdate; a release before then is deferred.
    m_leftPressUnseen = true;
}

void WidgetManipulator::OnLeftButtonUp()
{
    if (!m_leftDown)
        return;
    if (m_leftPressUnseen)
    {
        // Released before any logic update saw the press. OnLogicUpdate or the next press performs
        // the release, so a quick click still registers as held for one update.
        m_leftReleasePending = true;
        return;
    }
    ReleaseLeft();
}

void WidgetManipulator::ReleaseLeft()
{
    m_leftPressTimer.Stop();
    m_dragVector.Set(0.0f, 0.0f, 0.0f);
    m_leftDown = false;
}

void WidgetManipulator::OnLogicUpdate()
{
    // The pending check runs before the unseen flags are cleared. A press and release in the same
    // frame therefore leave the button down through one update and release it on the next.
    if (m_leftReleasePending && !m_leftPressUnseen)
    {
        m_leftReleasePending = false;
        ReleaseLeft();
    }
    if (m_deleteReleasePending && !m_deletePressUnseen)
    {
        m_deleteReleasePending = false;
        m_deleteRequested = false;
    }
    // This update sees the presses that came before it.
    m_leftPressUnseen = false;
    m_deletePressUnseen = false;
}

void WidgetManipulator::OnRightButtonDown()
{
    if (m_rightDown || !CanEdit())
        return;
    // While an object is being created the selection is the new object (and the chain it
    // stretches): a right press leaves it alone, so the new object is still filed or deleted.
    if (!m_creating)
    {
        Gob* picked = nullptr;
        PickAtCursor(picked, m_pressScreenPos);
        picked = FilterPick(picked);
        const std::uint32_t pickedID = picked != nullptr ? picked->GetID() : 0;
        // A right press on the primary leaves the selection alone. Elsewhere it retargets only
        // when the pick is unlisted and there is no multi-selection; an empty pick (ID 0)
        // deselects.
        if (pickedID == 0 || pickedID != m_selectedID)
        {
            const bool listed = pickedID != 0 && std::find(m_selectionList.begin(), m_selectionList.end(),
                                                           pickedID) != m_selectionList.end();
            if (!listed && m_selectionList.empty())
            {
                if (IsPhysicsPaused())
                {
                    RemoveHighlight(Live(m_selectedID));
                    HighlightPicked(picked);
                }
                m_selectedID = pickedID;
            }
        }
    }
    m_rightPressTimer.Restart();
    m_rightDown = true;
}

void WidgetManipulator::OnRightButtonUp()
{
    if (!m_rightDown)
        return;
    dorvo::CPicker* picker = g_pApp != nullptr ? g_pApp->GetPicker() : nullptr;
    Gob* released = nullptr;
    if (picker != nullptr && picker->IsEnabled())
    {
        // Picks again at the press point plus the drag vector, which is where the cursor was when
        // the vector was last updated.
        picker->Pick(m_pressScreenPos + m_dragVector, false);
        released = Live(picker->GetPickedID());
    }
    // A right click that ends on a selected object, with a live primary and no radial menu open,
    // asks for deletion.
    if (released != nullptr && IsSelected(released->GetID()) && Live(m_selectedID) != nullptr &&
        !m_radialOpen)
        m_deleteRequested = true;
    m_rightPressTimer.Stop();
    m_dragVector.Set(0.0f, 0.0f, 0.0f);
    m_rightDown = false;
}

void WidgetManipulator::UpdateDragVector()
{
    // Motion after a release held back for the machine is not part of that press's drag.
    const bool leftHeld = m_leftDown && !m_leftReleasePending;
    // Motion after a deferred left release and with no right button held leaves the drag vector
    // alone.
    if (!leftHeld && !m_rightDown)
        return;
    CQUORB* game = Game();
    const dorvo::gfx::CCursor* cursor = game != nullptr ? game->GetCursor() : nullptr;
    if (cursor == nullptr)
        return;
    const math::Vector3 point = cursor->GetScreenPoint();
    // The drag vector is in screen space, measured from the press point, with z always 0.
    m_dragVector = math::Vector3(point.x, point.y, 0.0f) - m_pressScreenPos;
}

void WidgetManipulator::OnMouseMoveX()
{
    UpdateDragVector();
}

void WidgetManipulator::OnMouseMoveY()
{
    UpdateDragVector();
}

// ---- the face ----

bool WidgetManipulator::ScreenToFacePlane(const math::Vector3& screenPoint, math::Vector3& out)
{
    CQUORB* game = Game();
    math::Quad face;
    // Fails with out untouched when there is no game or focused face quad, the picker cannot build
    // a ray, or the ray misses the quad.
    if (!game || !game->GetFocusedFaceQuad(face))
        return false;
    dorvo::CPicker* picker = g_pApp ? g_pApp->GetPicker() : nullptr;
    if (!picker || !picker->BuildRay(screenPoint))
        return false;
    const math::CRay& ray = picker->GetRay();
    float t = 0.0f;
    if (!ray.IntersectQuad(face, t))
        return false;
    // t is the ray parameter at the hit, so the point is origin + direction·t.
    out = ray.origin + ray.direction * t;
    return true;
}

} // namespace QUORB
