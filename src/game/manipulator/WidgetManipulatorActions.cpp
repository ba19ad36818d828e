// What the manipulator's states do: creating where the player presses and filing the new object
// when the button is let go, moving and adjusting the selection, the release operations, the
// hover and pick highlights, the snap highlights of grabbed nodes and deleting one object.
#include "game/manipulator/WidgetManipulator.h"

#include "common/ConsoleInterface.h"
#include "common/math/MathUtil.h"
#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/gfx/mesh/GfxModelComp.h"
#include "engine/phy/CollisionFunctorData.h"
#include "engine/phy/PhysicsComp.h"
#include "game/app/CQUORB.h"
#include "game/app/MenuSend.h"
#include "game/app/MenuState.h"
#include "game/manipulator/WidgetManipulatorHelpers.h"
#include "game/nodes/ConnectionComp.h"
#include "game/nodes/GobIDComp.h"
#include "game/nodes/NodeDataComp.h"
#include "game/objectives/CWaterControl.h"
#include "game/objectives/ObjectiveComp.h"
#include "game/room/CPuzzle.h"
#include "game/room/FindComp.h"

#include <algorithm>
#include <cmath>

namespace QUORB
{
using namespace manipulator;

namespace
{
// True for the four types laid along a drag from the press point to the cursor.
// ComputeCreationPlacement gives these a centre, an orientation built from the drag and the face,
// and a length on one scale axis.
bool IsStretchedWidgetType(const std::string& type)
{
    return type == "Platform" || type == "Bar" || type == "BarAlt" || type == "Accelerator";
}

// Types placed exactly where the press landed and turned to face the focused face's normal. A type
// in neither list, and not a magnet or gravity switch, leaves every placement output except
// stretch as the caller passed it.
bool IsPlacedAtPressType(const std::string& type)
{
    return type == "HardNode" || type == "QUORBBall" || type == "QUORBBox" || type == "LocationObjective" ||
           type == "TargetObjective" || type == "WaterObjective" || type == "TimerObjective" ||
           type == "SquashObjective" || type == "DestructionObjective";
}

// Sets both the live flag and the saved one, so the new object is fixed now and its saved value
// agrees. A gob without a physics component is left as it is.
void SetImmovable(Gob* gob)
{
    if (dorvo::phy::PhysicsComp* physics = dorvo::phy::GetPhysicsComp(gob))
    {
        physics->immovable = true;
        physics->savedImmovable = true;
    }
}

// Null when the gob has no objective component or its objective is no water control. Callers use
// this to tell the water objective from its end marker.
CWaterControl* WaterControlOf(Gob* gob)
{
    ObjectiveComp* comp = ObjectiveComp::Of(gob);
    return comp != nullptr ? comp->AsWaterControl() : nullptr;
}

// The property bar opened for the new or picked object, the value menu closed.
void OpenPropertyBar()
{
    // The bar is reset on every call, but it is sent the open message only when GetMenuState
    // reports 1 or below.
    SendToMenu(MenuTable::kWidgetPropertyBarMenu, MSG_ResetMenu);
    if (GetMenuState(MenuTable::kWidgetPropertyBarMenu) <= 1)
        SendToMenu(MenuTable::kWidgetPropertyBarMenu, MSG_OpenMenuEx);
    SendToMenu(MenuTable::kPropValueMenu, MSG_CloseMenu);
}
} // namespace

// ---- creating ----

void WidgetManipulator::ComputeCreationPlacement(math::Vector3& position, math::Quaternion& orientation,
                                                 math::Vector3& scale, math::Vector3& stretch) const
{
    // World up is the fallback stretch for a click without a drag. It is also the first direction
    // given to SetFromDirections for magnets and gravity switches.
    const math::Vector3 up(0.0f, 1.0f, 0.0f);
    const math::Vector3 n = FaceNormal();
    const int face = FocusedFace();
    const std::string& type = m_currentWidgetType;
    // stretch is handed back to the caller, which passes it to the creation functor as the
    // direction, whatever the type.
    stretch = m_cursorFacePoint - m_pressFacePoint;
    if (IsStretchedWidgetType(type))
    {
        // A click without a drag gives the shortest widget, standing up.
        if (math::IsZero(stretch.LengthSquared()))
            stretch = up * std::sqrt(ConnectionComp::GetMinLength());
        // The widget is centred halfway along the drag. For example, a press at (1,0,0) and a
        // cursor at (4,0,0) give a stretch of (3,0,0), a centre of (2.5,0,0) and a long-axis scale
        // of 3.
        position = m_pressFacePoint + stretch * 0.5f;
        // Each of faces 0 to 3 pairs the stretch with the face normal in its own order and sign.
        // Any other face value leaves the orientation as passed in.
        switch (face)
        {
        case 0:
            orientation.SetFromDirections(stretch, -n);
            break;
        case 1:
            orientation.SetFromDirections(-n, stretch);
            break;
        case 2:
            orientation.SetFromDirections(stretch, n);
            break;
        case 3:
            orientation.SetFromDirections(n, stretch);
            break;
        default:
            break;
        }
        // Only the long axis of scale is written, and it gets the drag length. The other
        // components keep the caller's values, and a face with neither long axis leaves scale
        // untouched.
        if (LongAxisIsX(face))
            scale.x = stretch.Length();
        else if (LongAxisIsZ(face))
            scale.z = stretch.Length();
    }
    else if (type == "GravitySwitch" || type == "Magnet")
    {
        // Magnets and gravity switches sit at the press point, oriented from world up and the
        // inward face normal.
        position = m_pressFacePoint;
        orientation.SetFromDirections(up, -n);
    }
    else if (IsPlacedAtPressType(type))
    {
        position = m_pressFacePoint;
        // These are turned by the normal alone, so any roll about it is left to SetFromDirection.
        orientation.SetFromDirection(n);
    }
}

void WidgetManipulator::InvokeCreateFunctor(const std::string& type, Gob*& out, const math::Vector3& position,
                                            const math::Quaternion& orientation, const math::Vector3& scale,
                                            const math::Vector3* direction)
{
    // With no functor registered for the type, out stays as the caller set it. CreateByType sets
    // it to null first, so an unknown type counts as nothing made.
    const auto found = m_createFunctors.find(type);
    if (found != m_createFunctors.end())
        found->second(out, position, orientation, scale, direction);
}

void WidgetManipulator::CreateByType()
{
    // Set before any early return. The press therefore counts as having created even when the
    // cursor misses the face plane, no puzzle is focused or the object cap refuses.
    m_createdThisPress = true;
    m_prevCursorFacePoint = m_cursorFacePoint;
    // The cursor's face point is the press position plus the drag so far. The previous point is
    // saved first so the drag functors can compare the two.
    if (!ScreenToFacePlane(m_pressScreenPos + m_dragVector, m_cursorFacePoint))
        return;
    CPuzzle* puzzle = FocusedPuzzle();
    const std::string type = m_currentWidgetType;
    if (puzzle == nullptr)
        return;
    // A puzzle file holds no more objects than its reader takes back.
    if (puzzle->LiveObjectCount() >= CPuzzle::kMaxObjects)
    {
        // Refused before any budget is spent, so the cap leaves nothing to refund.
        ShowEditorMessage(CapRefusalText());
        return;
    }
    // The budget is charged before the functor runs. The amount returned is refunded if nothing is
    // made; otherwise KeepPaid stores it on the gob, and DeleteGob later reads it back through
    // PaidFor.
    const int paid = puzzle->SpendBudget(type);
    // A widget started on a node starts at the node's centre.
    if (const POVComp* node = GetPOVComp(Live(m_pressNodeID)))
        m_pressFacePoint = node->GetPosition();

    math::Vector3 position;
    math::Quaternion orientation(0.0f, 0.0f, 0.0f, 0.0f);
    math::Vector3 scale;
    math::Vector3 stretch;
    ComputeCreationPlacement(position, orientation, scale, stretch);
    Gob* gob = nullptr;
    // Cleared just before the functor, so only a refusal shown during this call suppresses the
    // generic error below.
    m_refusalShown = false;
    InvokeCreateFunctor(type, gob, position, orientation, scale, &stretch);
    if (gob == nullptr)
    {
        // A refusal has been shown already; anything else made nothing of the type.
        if (!m_refusalShown)
            common::ConsoleInterface::ShowLine("Error: Bad widget creation type");
        // Nothing was placed, so nothing is paid for.
        puzzle->RefundBudget(paid);
        return;
    }
    // The charge is recorded on the gob itself, so a later delete refunds what this creation paid.
    KeepPaid(puzzle, gob, paid);
    SetImmovable(gob);

    // The new object is the whole selection: the chain it may stretch into joins the list.
    RemoveHighlight(Live(m_selectedID));
    // The highlights of the old primary and of every listed object are removed before the list is
    // cleared. Otherwise those objects would keep the picked effect with no id left to remove it.
    for (std::uint32_t id : m_selectionList)
        RemoveHighlight(Live(id));
    m_selectionList.clear();
    m_selectedID = gob->GetID();
    // Only widgets have their two nodes registered as drag nodes. UpdateSnapHighlights then checks
    // those nodes on each frame of the drag.
    if (gob->GetTemplateName() == "Widget")
        AddWidgetDragNodes(gob);
    // Set only after a successful creation, so after any early return UpdateCreating does nothing
    // and FinishCreating files nothing.
    m_creating = true;
}

void WidgetManipulator::UpdateCreating()
{
    if (!m_creating)
        return;
    // The previous point is kept before the new one is computed, the same way CreateByType does
    // it.
    m_prevCursorFacePoint = m_cursorFacePoint;
    if (!ScreenToFacePlane(m_pressScreenPos + m_dragVector, m_cursorFacePoint))
        return;
    Gob* primary = Live(m_selectedID);
    if (primary == nullptr)
        return;
    // The drag functor is chosen by the primary's archetype name. An archetype with no entry is
    // not dragged and gets no snap highlight updates.
    const auto found = m_dragFunctors.find(primary->GetArchetypeName());
    if (found == m_dragFunctors.end())
        return;
    found->second();
    UpdateSnapHighlights();
}

void WidgetManipulator::FinishCreating()
{
    // Only an object this creation made is filed: when the entry made nothing the primary may be
    // the node the press picked, which is no widget of the puzzle's.
    const bool created = m_creating;
    // Cleared before the early returns, so every path out leaves the manipulator not creating.
    m_creating = false;
    Gob* primary = Live(m_selectedID);
    if (!created || primary == nullptr)
        return;
    if (m_deleteRequested)
    {
        // Not filed: the deleting state that follows deletes it with its refund.
        ClearCurrentWidgetType();
        return;
    }
    // The release operation runs before filing, so the puzzle receives the snapped and re-filed
    // positions. It also clears the grabbed nodes.
    FinishManipulation();
    CQUORB* game = Game();
    const std::string kind = primary->GetTemplateName();
    if (game != nullptr)
    {
        // Nodes are filed as widgets. A kind outside these four is not filed itself, though its
        // listed objects still are.
        if (kind == "Widget" || kind == "Node")
            game->AddWidgetToFocusedPuzzle(primary->GetID());
        else if (kind == "QUORB")
            game->AddQuorbToFocusedPuzzle(primary->GetID());
        else if (kind == "Objective")
            game->AddObjectiveToFocusedPuzzle(primary->GetID());
        // Objects added to the selection list during the drag are filed as widgets; ids that are
        // no longer live are skipped.
        for (std::uint32_t id : m_selectionList)
            if (Live(id) != nullptr)
                game->AddWidgetToFocusedPuzzle(id);
    }
    // The new object and its listed objects all take the picked highlight once filed.
    HighlightPicked(primary);
    for (std::uint32_t id : m_selectionList)
        HighlightPicked(Live(id));
    // A new node gets no property bar. Every other kind opens the bar and closes the value menu.
    if (kind != "Node")
        OpenPropertyBar();
}

// ---- moving and adjusting ----

void WidgetManipulator::UpdateMoving()
{
    Gob* primary = Live(m_selectedID);
    if (primary == nullptr || !ScreenToFacePlane(m_pressScreenPos + m_dragVector, m_manipulationPoint))
        return;
    // Movement is incremental. Each call applies only the step since the last applied point, and a
    // zero step returns before that point is updated.
    const math::Vector3 delta = m_manipulationPoint - m_lastDragPoint;
    if (math::IsZero(delta.LengthSquared()))
        return;
    const std::string& kind = primary->GetTemplateName();
    const std::string& archetype = primary->GetArchetypeName();
    // A widget between two nodes moves by its nodes; a magnet or gravity switch, a widget of its
    // own, moves as the objects below do.
    if (kind == "Node")
        MoveNodeBy(primary, delta);
    else if (kind == "Widget" && ConnectionComp::Of(primary) != nullptr)
        MoveWidgetBy(primary, delta);
    else if (archetype == "WaterObjective" || archetype == "WaterEndObjective")
        MoveWaterPair(primary, delta);
    else
    {
        // The primary and every listed object are shifted by the same step. These calls pass false
        // to SetPosition, where MoveWaterPair passes true.
        std::vector<Gob*> moved{primary};
        for (Gob* listed : GetSelectionList())
            moved.push_back(listed);
        for (Gob* gob : moved)
            if (POVComp* pov = GetPOVComp(gob))
                pov->SetPosition(pov->GetPosition() + delta, false);
    }
    // Recorded only after the move, so the next call's step starts from here.
    m_lastDragPoint = m_manipulationPoint;
    UpdateSnapHighlights();
}

// The pair is moved with the oct tree told: no release operation re-files the end marker, and a
// stale filing would hide it from the picker.
void WidgetManipulator::MoveWaterPair(Gob* moved, const math::Vector3& delta)
{
    POVComp* pov = GetPOVComp(moved);
    if (pov == nullptr)
        return;
    // The dragged object follows the full step, height included.
    pov->SetPosition(pov->GetPosition() + delta, true);
    const GobIDComp* link = GobIDComp::Of(moved);
    Gob* linked = link != nullptr ? link->GetLinkedGob() : nullptr;
    // The linked object follows only across the plane. For example, a step of (1,2,3) moves the
    // dragged object by (1,2,3) and its partner by (1,0,3), so only the dragged one changes
    // height.
    if (POVComp* linkedPov = GetPOVComp(linked))
        linkedPov->SetPosition(linkedPov->GetPosition() + math::Vector3(delta.x, 0.0f, delta.z), true);
    // Read after the move, so the new height feeds the water levels below.
    const float height = pov->GetPosition().y;
    // If the moved object is the water control, its height becomes the game's level, the puzzle's
    // level and the begin level. Otherwise, if its partner is the control, the moved object is the
    // end marker and its height sets the end level.
    if (CWaterControl* water = WaterControlOf(moved))
    {
        if (CQUORB* game = Game())
            game->SetWaterLevel(height);
        if (CPuzzle* puzzle = FocusedPuzzle())
            puzzle->SetWaterLevel(height);
        water->SetBeginWaterLevel(height);
    }
    else if (CWaterControl* water = WaterControlOf(linked))
        water->SetEndWaterLevel(height);
}

void WidgetManipulator::UpdateAdjusting()
{
    Gob* primary = Live(m_selectedID);
    if (primary == nullptr || !ScreenToFacePlane(m_pressScreenPos + m_dragVector, m_manipulationPoint))
        return;
    // The adjust functor is chosen by archetype; with no entry the call has no effect. Unlike
    // moving, adjusting does not update the snap highlights here.
    const auto found = m_adjustFunctors.find(primary->GetArchetypeName());
    if (found != m_adjustFunctors.end())
        found->second();
}

void WidgetManipulator::FinishManipulation()
{
    Gob* primary = Live(m_selectedID);
    if (primary == nullptr)
        return;
    const auto found = m_releaseFunctors.find(primary->GetArchetypeName());
    if (found == m_releaseFunctors.end())
        return;
    // Snap highlights and grabbed nodes are cleared only after a release functor has run. An
    // archetype with no entry keeps m_dragNodes as they are.
    found->second();
    ClearSnapHighlights();
}

// ---- hover ----

void WidgetManipulator::UpdateHover()
{
    // Nothing is hovered or highlighted while editing is not allowed, and m_hoverID keeps its last
    // value.
    if (!CanEdit())
        return;
    Gob* under = nullptr;
    math::Vector3 screen;
    PickAtCursor(under, screen);
    Gob* candidate = nullptr;
    if (under != nullptr)
    {
        const std::string& kind = under->GetTemplateName();
        // Widgets and nodes can always be picked; QUORBs and objectives only in create-puzzle
        // mode. Killed objects never can.
        const bool pickable = kind == "Widget" || kind == "Node" ||
                              (IsCreatePuzzleMode() && (kind == "QUORB" || kind == "Objective"));
        if (pickable && !under->IsKilled())
            candidate = under;
        // A locked node still shows where a new widget may start.
        if (candidate != nullptr && IsLockedForPlayer(candidate, kind == "Widget", kind == "Node"))
        {
            const std::string& type = m_currentWidgetType;
            // Only these three types let a locked node stay the candidate; every other locked
            // candidate is dropped.
            const bool startsWidget = type == "Platform" || type == "Bar" || type == "Accelerator";
            if (!(kind == "Node" && startsWidget))
                candidate = nullptr;
        }
    }
    // 0 stands for no candidate, the same value a drag node uses for no snap target.
    const std::uint32_t candidateID = candidate != nullptr ? candidate->GetID() : 0;
    // Highlights change only when the hover moves to a different id, so holding still costs
    // nothing.
    if (candidateID != m_hoverID)
    {
        if (Gob* hovered = Live(m_hoverID))
        {
            // The old hover keeps its highlight when it is selected. The exception is while the
            // right button is down and the selection list is empty.
            const bool keep = IsSelected(m_hoverID) && (!m_rightDown || !m_selectionList.empty());
            if (!keep)
                RemoveHighlight(hovered);
        }
        // While the right button is down, hovering lights only the selected object.
        if (candidate != nullptr && (!m_rightDown || candidateID == m_selectedID))
            HighlightPicked(candidate);
    }
    m_hoverID = candidateID;
}

// ---- highlights ----

void WidgetManipulator::HighlightPicked(Gob* gob)
{
    auto* model = FindComp<dorvo::gfx::GfxModelComp>(gob);
    // Returns early if either field already names the picked effect. This keeps the saved names
    // from ever being overwritten with the picked ones, so removing the highlight restores the
    // real look.
    if (model == nullptr || model->GetFXFile() == kPickedEffect || model->GetTechnique() == kPickedTechnique)
        return;
    // A gravity switch's glow keeps the switch's own names saved: saving the glow's instead would
    // let the glow's restore and this highlight's removal both bring the glow back for good.
    if (model->GetTechnique() != kGlowTechnique)
    {
        model->SetSavedFXFile(model->GetFXFile());
        model->SetSavedTechnique(model->GetTechnique());
    }
    // Both names are replaced together, and RemoveHighlight undoes them in the same pairs.
    model->SetFXFile(kPickedEffect);
    model->SetTechnique(kPickedTechnique);
}

void WidgetManipulator::RemoveHighlight(Gob* gob)
{
    auto* model = FindComp<dorvo::gfx::GfxModelComp>(gob);
    if (model == nullptr)
        return;
    // Each restore runs only when a name was saved, so an object that was never highlighted keeps
    // its current look.
    if (!model->GetSavedFXFile().empty())
        model->RestoreSavedEffect();
    if (!model->GetSavedTechnique().empty())
        model->RestoreSavedTechnique();
}

void WidgetManipulator::UpdateSnapHighlights()
{
    // Skipped while a delete is requested, so no target lights up for an object about to go.
    if (m_deleteRequested)
        return;
    for (DragNode& entry : m_dragNodes)
    {
        Gob* target = FindSnapTarget(Live(entry.node));
        const std::uint32_t targetID = target != nullptr ? target->GetID() : 0;
        // When the target changes, the old one loses its highlight and the new one gains it. A
        // target that stays the same is left alone from frame to frame.
        if (targetID != entry.snapTarget)
        {
            RemoveHighlight(Live(entry.snapTarget));
            HighlightPicked(target);
        }
        // The id is stored even when it is 0, so a target that drops out of reach is unlit on the
        // next change.
        entry.snapTarget = targetID;
    }
}

void WidgetManipulator::ClearSnapHighlights()
{
    for (const DragNode& entry : m_dragNodes)
        RemoveHighlight(Live(entry.snapTarget));
    // Emptying the list means no node is tracked after a release until nodes are added again.
    m_dragNodes.clear();
}

// ---- grabbed nodes ----

void WidgetManipulator::AddDragNode(Gob* gob)
{
    // A new entry starts with 0 as its snap target, so the first target found is highlighted.
    if (gob != nullptr)
        m_dragNodes.push_back(DragNode{gob->GetID(), 0});
}

void WidgetManipulator::AddWidgetDragNodes(Gob* widget)
{
    const ConnectionComp* connection = ConnectionComp::Of(widget);
    Gob* a = connection != nullptr ? connection->GetNodeA() : nullptr;
    Gob* b = connection != nullptr ? connection->GetNodeB() : nullptr;
    // Both ends or neither: a widget with only one node registers nothing.
    if (a != nullptr && b != nullptr)
    {
        AddDragNode(a);
        AddDragNode(b);
    }
}

void WidgetManipulator::RemoveDragNode(Gob* gob)
{
    if (gob == nullptr)
        return;
    const std::uint32_t id = gob->GetID();
    // Only the first entry with the id is erased, so a node added twice stays tracked once.
    const auto found = std::find_if(m_dragNodes.begin(), m_dragNodes.end(),
                                    [id](const DragNode& entry) { return entry.node == id; });
    if (found != m_dragNodes.end())
        m_dragNodes.erase(found);
}

void WidgetManipulator::RemoveWidgetDragNodes(Gob* widget)
{
    const ConnectionComp* connection = ConnectionComp::Of(widget);
    Gob* a = connection != nullptr ? connection->GetNodeA() : nullptr;
    Gob* b = connection != nullptr ? connection->GetNodeB() : nullptr;
    // Mirrors AddWidgetDragNodes: it removes both ends only when the widget has both.
    if (a != nullptr && b != nullptr)
    {
        RemoveDragNode(a);
        RemoveDragNode(b);
    }
}

// ---- deleting one object ----

void WidgetManipulator::DeleteGob(Gob* gob)
{
    // An object killed already (the other end of a widget deleted a moment ago) is gone, and so
    // is its refund.
    if (gob == nullptr || gob->IsKilled())
        return;
    GobManager& gobs = GobManager::Instance();
    CQUORB* game = Game();
    CPuzzle* puzzle = FocusedPuzzle();
    const std::string kind = gob->GetTemplateName();
    const std::uint32_t id = gob->GetID();
    if (kind == "Widget")
    {
        if (game != nullptr)
            game->RemoveWidgetFromFocusedPuzzle(id);
        // Refunds the amount KeepPaid stored at creation.
        if (puzzle != nullptr)
            puzzle->RefundBudget(PaidFor(gob));
        gobs.KillGob(gob);
        if (const ConnectionComp* connection = ConnectionComp::Of(gob))
        {
            Gob* a = connection->GetNodeA();
            Gob* b = connection->GetNodeB();
            // Both ends are killed, but the node groups are detached only when both ends exist.
            for (Gob* node : {a, b})
                if (node != nullptr)
                    gobs.KillGob(node);
            if (a != nullptr && b != nullptr)
            {
                DetachNodeGroup(a);
                DetachNodeGroup(b);
            }
        }
    }
    else if (kind == "Node")
    {
        const NodeDataComp* node = NodeDataComp::Of(gob);
        // A node owned by a live widget is deleted through that widget, which kills the node as
        // well. The return stops the node from being handled a second time.
        if (Gob* owner = node != nullptr ? Live(node->GetConnectionID()) : nullptr)
        {
            DeleteGob(owner);
            return;
        }
        if (game != nullptr)
            game->RemoveWidgetFromFocusedPuzzle(id);
        gobs.KillGob(gob);
        DetachNodeGroup(gob);
    }
    else if (kind == "QUORB")
    {
        if (game != nullptr)
            game->RemoveQuorbFromFocusedPuzzle(id);
        gobs.KillGob(gob);
    }
    else if (kind == "Objective")
    {
        const ObjectiveComp* objective = ObjectiveComp::Of(gob);
        const GobIDComp* link = GobIDComp::Of(gob);
        Gob* linked = link != nullptr ? Live(link->GetLinkedID()) : nullptr;
        // An objective goes with its end marker, and the marker with its objective.
        Gob* objectiveGob = objective != nullptr && objective->GetObjective() != nullptr ? gob : linked;
        // When neither this object nor its partner carries an objective, it is removed and killed
        // under its own id.
        if (objectiveGob == nullptr)
        {
            if (game != nullptr)
                game->RemoveObjectiveFromFocusedPuzzle(id);
            gobs.KillGob(gob);
            return;
        }
        // The archetype of the object holding the objective decides the cleanup, so deleting a
        // water end marker still restores the water.
        const std::string archetype = objectiveGob->GetArchetypeName();
        if (game != nullptr)
            game->RemoveObjectiveFromFocusedPuzzle(objectiveGob->GetID());
        gobs.KillGob(gob);
        // The partner is killed when it holds the objective, as when a marker is deleted, or when
        // the objective is water, which takes its marker along.
        if (linked != nullptr && (archetype == "WaterObjective" || objectiveGob == linked))
            gobs.KillGob(linked);
        if (archetype == "WaterObjective")
        {
            if (game != nullptr)
                game->RestoreWaterLevel();
            if (puzzle != nullptr)
                puzzle->SetHasWater(false);
        }
        else if (archetype == "TimerObjective")
            SendToMenu(MenuTable::kTimerObjMenu, MSG_CloseMenu);
    }
}

// ---- release operations ----

void WidgetManipulator::ReleaseSoftNodeWidget()
{
    // Covers the selected object and the selection list. Entries without a ConnectionComp are
    // skipped, including a primary that is no longer live.
    std::vector<Gob*> widgets{Live(m_selectedID)};
    for (Gob* listed : GetSelectionList())
        widgets.push_back(listed);
    for (Gob* widget : widgets)
    {
        ConnectionComp* connection = ConnectionComp::Of(widget);
        if (connection == nullptr)
            continue;
        // Snapping comes first, then both nodes are re-filed, and only then is the connection
        // rebuilt from the nodes' new places.
        SnapWidgetNodes(widget);
        Refile(connection->GetNodeA());
        Refile(connection->GetNodeB());
        connection->UpdateFromNodes(true, true, true, true);
    }
}

void WidgetManipulator::ReleaseSoftNode()
{
    Gob* node = Live(m_selectedID);
    if (node == nullptr)
        return;
    SnapNodeToNearest(node);
    Refile(node);
    const NodeDataComp* data = NodeDataComp::Of(node);
    // A soft node that belongs to a live widget has that widget rebuilt from its nodes after the
    // snap.
    if (ConnectionComp* owner = ConnectionComp::Of(data != nullptr ? Live(data->GetConnectionID()) : nullptr))
        owner->UpdateFromNodes(true, true, true, true);
}

void WidgetManipulator::ReleaseHardNode()
{
    Gob* node = Live(m_selectedID);
    if (node == nullptr)
        return;
    // The same as a soft node, but with no owning widget to rebuild.
    SnapNodeToNearest(node);
    Refile(node);
}

void WidgetManipulator::ReleaseGravitySwitch()
{
    Refile(Live(m_selectedID));
}

void WidgetManipulator::ReleaseMagnet()
{
    Gob* magnet = Live(m_selectedID);
    const POVComp* pov = GetPOVComp(magnet);
    if (pov == nullptr)
        return;
    Refile(magnet);
    const GobIDComp* link = GobIDComp::Of(magnet);
    // The linked field moves to the magnet's position after the magnet is re-filed. A magnet with
    // no link moves alone.
    if (POVComp* field = GetPOVComp(link != nullptr ? link->GetLinkedGob() : nullptr))
        field->SetPosition(pov->GetPosition(), true);
}

void WidgetManipulator::ReleaseQuorb()
{
    // Shared by the target and squash objectives, which re-file the listed objects as well.
    Refile(Live(m_selectedID));
    for (Gob* listed : GetSelectionList())
        Refile(listed);
}

void WidgetManipulator::ReleaseLocationObjective()
{
    Refile(Live(m_selectedID));
}

void WidgetManipulator::ReleaseTargetObjective()
{
    ReleaseQuorb();
}

void WidgetManipulator::ReleaseWaterObjective()
{
    Refile(Live(m_selectedID));
}

void WidgetManipulator::ReleaseTimerObjective()
{
    Refile(Live(m_selectedID));
}

void WidgetManipulator::ReleaseSquashObjective()
{
    ReleaseQuorb();
}

void WidgetManipulator::ReleaseDestructionObjective()
{
    Refile(Live(m_selectedID));
}

// Empty entries for archetypes with nothing to do on release. Having an entry still lets
// FinishManipulation clear the snap highlights.
void WidgetManipulator::ReleaseNothing() {}

void WidgetManipulator::DragNothing() {}

void WidgetManipulator::DragWaterObjective()
{
    Gob* objective = Live(m_selectedID);
    const GobIDComp* link = GobIDComp::Of(objective);
    POVComp* marker = GetPOVComp(link != nullptr ? link->GetLinkedGob() : nullptr);
    if (marker == nullptr)
        return;
    // The marker keeps its place across the plane and takes only the cursor's height, and the end
    // level follows that height.
    const math::Vector3 at = marker->GetPosition();
    marker->SetPosition(math::Vector3(at.x, m_cursorFacePoint.y, at.z), true);
    if (CWaterControl* water = WaterControlOf(objective))
        water->SetEndWaterLevel(m_cursorFacePoint.y);
}

// ---- the node groups' and node dragging's operations, one place each ----

void WidgetManipulator::SnapNodeToNearest(Gob* node)
{
    if (NodeDataComp* data = NodeDataComp::Of(node))
        data->SnapToNearestNode();
}

void WidgetManipulator::SnapWidgetNodes(Gob* widget)
{
    if (ConnectionComp* connection = ConnectionComp::Of(widget))
        connection->SnapNodes();
}

void WidgetManipulator::DetachNodeGroup(Gob* node)
{
    if (NodeDataComp* data = NodeDataComp::Of(node))
        data->DetachAll();
}

// A hard node gathers what lies around it: it shows itself as the target while anything is in
// reach.
Gob* WidgetManipulator::FindSnapTarget(Gob* node) const
{
    NodeDataComp* data = NodeDataComp::Of(node);
    if (data == nullptr)
        return nullptr;
    std::vector<Gob*> found;
    Gob* target = data->FindNearestNode(found, data->IsHard());
    // Null when the nearest node is the node itself and nothing else is in reach. For example,
    // another node nearest is returned as is, while the node itself with a non-empty list is
    // returned as its own target.
    return target == node && found.empty() ? nullptr : target;
}

void WidgetManipulator::MoveNodeBy(Gob* node, const math::Vector3& offset)
{
    // A node without NodeDataComp is not moved; a report naming that component is made instead.
    if (NodeDataComp* data = NodeDataComp::Of(node))
        data->MoveTo(offset);
    else
        ReportMissing(node, "NodeDataComp", "moving it");
}

void WidgetManipulator::MoveWidgetBy(Gob* widget, const math::Vector3& offset)
{
    // A gob without a connection is left where it is.
    if (ConnectionComp* connection = ConnectionComp::Of(widget))
        connection->MoveBy(offset);
}

bool WidgetManipulator::BreakNodeOnHit(const dorvo::phy::CollisionFunctorData& data, unsigned int ownerID)
{
    // Hands the collision and the owner id straight to ConnectionComp::BreakNode and returns its
    // result.
    return ConnectionComp::BreakNode(data, ownerID);
}
} // namespace QUORB
