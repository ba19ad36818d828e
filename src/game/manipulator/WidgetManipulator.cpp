// The manipulator's tables, its lookups, the selection and the deletion of the selection.
#include "game/manipulator/WidgetManipulator.h"

#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/StateMachineComponent.h"
#include "game/app/CQUORB.h"
#include "game/app/MenuSend.h"
#include "game/manipulator/ManipulatorLogic.h"
#include "game/manipulator/WidgetManipulatorHelpers.h"
#include "platform/log.h"

#include <algorithm>

namespace QUORB
{
using namespace manipulator;

const char* const WidgetManipulator::kArchetypeName = "Manipulator";
const char* const WidgetManipulator::kPickedEffect = "PickedEffect.fx";
const char* const WidgetManipulator::kPickedTechnique = "PickedEffect";

WidgetManipulator::WidgetManipulator() = default;

WidgetManipulator::~WidgetManipulator() = default;

void WidgetManipulator::Init()
{
    // Seventeen rows have a create operation, so once Init has run the create table is never empty
    // and a second call returns here.
    if (!m_createFunctors.empty())
        return;
    GobManager& manager = GobManager::Instance();
    // CreateGob is only called for an archetype the GobManager has a controller for.
    Gob* gob = manager.FindController(kArchetypeName) ? manager.CreateGob(kArchetypeName) : nullptr;
    auto* machines =
        gob ? dynamic_cast<StateMachineComponent*>(gob->GetComponent(StateMachineComponent::StaticTypeID()))
            : nullptr;
    // The id is kept only for an object with a state-machine component; otherwise it stays 0 and
    // GetManipulatorGob and GetLogic give null.
    if (machines)
    {
        m_manipulatorGobID = gob->GetID();
        machines->AddStateMachine(new ManipulatorLogic(machines, this));
    }
    else
    {
        DORVO_LOG("WidgetManipulator::Init: no \"%s\" object with a state-machine component could be made; "
                  "the editor cannot manipulate widgets",
                  kArchetypeName);
        // An object made without the component is killed, so no unused "Manipulator" stays in the
        // world.
        if (gob)
            manager.KillGob(gob);
    }

    // The tables, row by row: create, then drag, then release, then adjust.
    typedef WidgetManipulator M;
    // A null column gives the type no entry in that table, so its Has…Functor is false. The 18
    // rows fill 17 create, 17 drag, 18 release and 2 adjust entries. "SoftNode" has only a
    // release, and "Bar" and "BarAlt" share operations.
    const struct
    {
        const char* type;
        void (M::*create)(Gob*&, math::Vector3, math::Quaternion, math::Vector3, const math::Vector3*);
        void (M::*drag)();
        void (M::*release)();
        void (M::*adjust)();
    } rows[] = {
        {"Platform", &M::CreatePlatform, &M::DragPlatform, &M::ReleaseSoftNodeWidget, nullptr},
        {"Bar", &M::CreateBar, &M::DragBar, &M::ReleaseSoftNodeWidget, nullptr},
        {"BarAlt", &M::CreateBar, &M::DragBar, &M::ReleaseSoftNodeWidget, nullptr},
        {"Cloth", &M::CreateNothing, &M::DragNothing, &M::ReleaseNothing, nullptr},
        {"Rope", &M::CreateNothing, &M::DragNothing, &M::ReleaseNothing, nullptr},
        {"GravitySwitch", &M::CreateGravitySwitch, &M::DragGravitySwitch, &M::ReleaseGravitySwitch,
         &M::AdjustGravitySwitch},
        {"Magnet", &M::CreateMagnet, &M::DragMagnet, &M::ReleaseMagnet, &M::AdjustMagnet},
        {"Accelerator", &M::CreateAccelerator, &M::DragAccelerator, &M::ReleaseSoftNodeWidget, nullptr},
        {"HardNode", &M::CreateHardNode, &M::DragNothing, &M::ReleaseHardNode, nullptr},
        {"QUORBBall", &M::CreateQuorbBall, &M::DragNothing, &M::ReleaseQuorb, nullptr},
        {"QUORBBox", &M::CreateQuorbBox, &M::DragNothing, &M::ReleaseQuorb, nullptr},
        {"LocationObjective", &M::CreateLocationObjective, &M::DragNothing, &M::ReleaseLocationObjective,
         nullptr},
        {"TargetObjective", &M::CreateTargetObjective, &M::DragNothing, &M::ReleaseTargetObjective, nullptr},
        {"WaterObjective", &M::CreateWaterObjective, &M::DragWaterObjective, &M::ReleaseWaterObjective,
         nullptr},
        {"TimerObjective", &M::CreateTimerObjective, &M::DragNothing, &M::ReleaseTimerObjective, nullptr},
        {"SquashObjective", &M::CreateSquashObjective, &M::DragNothing, &M::ReleaseSquashObjective, nullptr},
        {"DestructionObjective", &M::CreateDestructionObjective, &M::DragNothing,
         &M::ReleaseDestructionObjective, nullptr},
        {"SoftNode", nullptr, nullptr, &M::ReleaseSoftNode, nullptr},
    };
    // emplace keeps the first entry of a type; the rows hold no type twice.
    for (const auto& row : rows)
        if (row.create)
            m_createFunctors.emplace(row.type, CreateFunctor(this, row.create));
    for (const auto& row : rows)
        if (row.drag)
            m_dragFunctors.emplace(row.type, StepFunctor(this, row.drag));
    for (const auto& row : rows)
        if (row.release)
            m_releaseFunctors.emplace(row.type, StepFunctor(this, row.release));
    for (const auto& row : rows)
        if (row.adjust)
            m_adjustFunctors.emplace(row.type, StepFunctor(this, row.adjust));
}

void WidgetManipulator::Update(float) {}

Gob* WidgetManipulator::Live(std::uint32_t id)
{
    // Id 0 means "none" and is never looked up.
    Gob* gob = id != 0 ? GobManager::Instance().GetGob(id) : nullptr;
    // An object already killed counts as gone, even while the GobManager still returns it.
    return gob != nullptr && !gob->IsKilled() ? gob : nullptr;
}

Gob* WidgetManipulator::GetManipulatorGob() const
{
    return Live(m_manipulatorGobID);
}

ManipulatorLogic* WidgetManipulator::GetLogic() const
{
    Gob* gob = GetManipulatorGob();
    auto* machines =
        gob ? dynamic_cast<StateMachineComponent*>(gob->GetComponent(StateMachineComponent::StaticTypeID()))
            : nullptr;
    // Null as well when the active machine is not a ManipulatorLogic.
    return machines ? dynamic_cast<ManipulatorLogic*>(machines->GetActiveStateMachine()) : nullptr;
}

Gob* WidgetManipulator::GetSelectedGob() const
{
    return Live(m_selectedID);
}

std::vector<Gob*> WidgetManipulator::GetSelectionList() const
{
    std::vector<Gob*> list;
    // Dead ids are skipped here but stay in m_selectionList until DropSelection or DeleteSelected
    // empties it.
    for (std::uint32_t id : m_selectionList)
        if (Gob* gob = Live(id))
            list.push_back(gob);
    return list;
}

Gob* WidgetManipulator::GetHoverGob() const
{
    return Live(m_hoverID);
}

Gob* WidgetManipulator::GetPressNode() const
{
    return Live(m_pressNodeID);
}

bool WidgetManipulator::IsSelected(std::uint32_t id) const
{
    // Compares ids only; a killed object's id still counts as selected until the lists are
    // cleared.
    return id != 0 && (id == m_selectedID || std::find(m_selectionList.begin(), m_selectionList.end(), id) !=
                                                 m_selectionList.end());
}

bool WidgetManipulator::CanEdit() const
{
    CQUORB* game = Game();
    return game != nullptr && game->GetRoom() != nullptr && game->GetFocusedPuzzle() != nullptr &&
           game->GetCursor() != nullptr;
}

// ---- type and selection ----

void WidgetManipulator::SetCurrentWidgetType(const std::string& type)
{
    m_currentWidgetType = type;
    SendToMenu(MenuTable::kMouseWidgetSelMenu, type.empty() ? MSG_CloseMenu : MSG_OpenMenu);
}

void WidgetManipulator::ClearCurrentWidgetType()
{
    m_currentWidgetType.clear();
    SendToMenu(MenuTable::kWidgetChoiceBarMenu, MSG_ResetMenu);
    for (const char* menu :
         {MenuTable::kMouseWidgetSelMenu, MenuTable::kWidgetPropertyBarMenu, MenuTable::kPropValueMenu})
        SendToMenu(menu, MSG_CloseMenu);
}

void WidgetManipulator::DropCurrentWidgetType()
{
    // The badge beside the cursor and the bar's checked button go with the type: neither may
    // promise a creation that the next press no longer makes. Without a type they show none.
    if (m_currentWidgetType.empty())
        return;
    m_currentWidgetType.clear();
    SendToMenu(MenuTable::kWidgetChoiceBarMenu, MSG_ResetMenu);
    SendToMenu(MenuTable::kMouseWidgetSelMenu, MSG_CloseMenu);
}

void WidgetManipulator::DiscardUnfinishedCreation()
{
    // Only an object still being made is deleted. Its ids are left for DropSelection to clear, and
    // DeleteGob ignores the null that Live gives for anything already killed.
    if (!m_creating)
        return;
    m_creating = false;
    DeleteGob(Live(m_selectedID));
    for (std::uint32_t id : m_selectionList)
        DeleteGob(Live(id));
}

void WidgetManipulator::DropSelection()
{
    // The highlights come off before the ids are zeroed, since after that the objects can no
    // longer be found.
    RemoveHighlight(Live(m_selectedID));
    for (std::uint32_t id : m_selectionList)
        RemoveHighlight(Live(id));
    RemoveHighlight(Live(m_hoverID));
    // This also forgets the grabbed nodes, and must run while the snap targets' ids are still
    // held.
    ClearSnapHighlights();
    m_selectedID = 0;
    m_hoverID = 0;
    m_pressNodeID = 0;
    m_selectionList.clear();
}

void WidgetManipulator::Reset()
{
    // The discard needs the selection ids that DropSelection zeroes, so it must come first.
    DiscardUnfinishedCreation();
    DropSelection();
    // Released buttons and no delete request: the machine leaves Creating, Moving and Adjusting
    // at its next update even when the editor was switched off with a button held.
    m_leftDown = false;
    m_rightDown = false;
    m_deleteRequested = false;
    m_leftPressUnseen = false;
    m_leftReleasePending = false;
    m_deletePressUnseen = false;
    m_deleteReleasePending = false;
    m_ctrlDown = false;
    m_leftPressTimer.Stop();
    m_rightPressTimer.Stop();
    m_dragVector.Set(0.0f, 0.0f, 0.0f);
    // This sends its menu messages only when a type was set.
    DropCurrentWidgetType();
    SendToMenu(MenuTable::kWidgetPropertyBarMenu, MSG_CloseMenu);
}

void WidgetManipulator::ClearSelection()
{
    DiscardUnfinishedCreation();
    DropSelection();
    DropCurrentWidgetType();
}

void WidgetManipulator::DeselectAll()
{
    // While creating, nothing changes, so the new object stays the primary selection. Unlike
    // DropSelection, the hover, press node and grabbed nodes are kept here.
    if (m_creating)
        return;
    SendToMenu(MenuTable::kWidgetPropertyBarMenu, MSG_CloseMenu);
    RemoveHighlight(Live(m_selectedID));
    for (std::uint32_t id : m_selectionList)
        RemoveHighlight(Live(id));
    m_selectedID = 0;
    m_selectionList.clear();
}

void WidgetManipulator::ShowEditorMessage(const std::string& text)
{
    SendTextToMenu(MenuTable::kMessageWindowMenu, MSG_SendTextMessage, text);
    ClearCurrentWidgetType();
    PlaySound("QUORBSound/Editor/EditorError");
    // The flag records that a refusal was reported, beside the message shown.
    m_refusalShown = true;
}

std::uint32_t WidgetManipulator::CreateWidgetAtPos(const std::string& type, const math::Vector3& position,
                                                   const math::Quaternion& orientation,
                                                   const math::Vector3& scale)
{
    const auto found = m_createFunctors.find(type);
    // Types without a create entry, such as "SoftNode", give 0.
    if (found == m_createFunctors.end())
        return 0;
    Gob* gob = nullptr;
    // While this is set, IsEditorCreation is false, so the create operation skips the editor-only
    // work (budget, selection, refusal, menus). It is cleared right after the call.
    m_buildingDescribed = true;
    // The null direction means no stretch, so the operation builds from the orientation and scale
    // alone.
    found->second(gob, position, orientation, scale, nullptr);
    m_buildingDescribed = false;
    // "Cloth" and "Rope" leave the object null, so they also give 0.
    if (gob == nullptr)
        return 0;
    // The described size, also for the objects whose create operation keeps the template's.
    if (POVComp* pov = GetPOVComp(gob))
        pov->SetScale(scale, true);
    return gob->GetID();
}

// ---- deleting the selection ----

void WidgetManipulator::DeleteSelected()
{
    // Each id is zeroed after the deletions. The delete request is cleared and the property bar
    // closed, so nothing stays selected.
    DeleteGob(Live(m_selectedID));
    for (std::uint32_t id : m_selectionList)
        DeleteGob(Live(id));
    m_selectedID = 0;
    m_hoverID = 0;
    m_pressNodeID = 0;
    m_selectionList.clear();
    m_deleteRequested = false;
    // Comes after the deletions and unhighlights snap targets that are still alive.
    ClearSnapHighlights();
    SendToMenu(MenuTable::kWidgetPropertyBarMenu, MSG_CloseMenu);
    PlaySound("QUORBSound/Editor/DeleteWidget");
}
} // namespace QUORB
