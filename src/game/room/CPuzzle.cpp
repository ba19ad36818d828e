/*
 * Keeps the ids of a puzzle's widgets and star objects and a list of objective entries, and
 * builds, runs, resets and scores the puzzle from them. Reload, Start and Reset clear objects and
 * rebuild them from a snapshot as immovable objects. They then queue a re-snap of connections that
 * runs a few paused updates later. Play snapshots the layout, frees the widgets and star objects
 * on the focused face's plane and begins the objectives. While physics runs, Update drives the
 * objectives and ends the puzzle on a failure or when no required one is left. Ending opens the
 * score menu, and ComputeScore adds up completed objectives and the budget left.
 */
#include "game/room/CPuzzle.h"

#include "engine/Gob.h"
#include "engine/GobManager.h"
#include "engine/POVComp.h"
#include "engine/phy/CollisionComp.h"
#include "engine/phy/DynamicsEngine.h"
#include "engine/phy/PhysicsComp.h"
#include "game/app/CQUORB.h"
#include "game/app/MenuSend.h"
#include "game/files/GameDataFiles.h"
#include "game/manipulator/WidgetManipulator.h"
#include "game/nodes/ConnectionComp.h"
#include "game/nodes/NodeDataComp.h"
#include "game/objectives/CTarget.h"
#include "game/objectives/CTimeLimit.h"
#include "game/objectives/IObjective.h"
#include "game/objectives/ObjectiveComp.h"
#include "game/widgets/IWidgetData.h"
#include "game/widgets/WidgetDataComp.h"
#include "platform/log.h"
#include "statemachine/MessageName.h"

#include <algorithm>

namespace QUORB
{
namespace
{
// The glide time used by LerpToWaterLevel.
constexpr float kWaterLerpSeconds = 1.0f;

// Removes only the first occurrence of the id.
void RemoveId(std::vector<std::uint32_t>& ids, std::uint32_t id)
{
    const auto found = std::find(ids.begin(), ids.end(), id);
    if (found != ids.end())
        ids.erase(found);
}

// Update uses this to choose between driving the objectives and counting down a pending rebuild.
bool PhysicsRuns()
{
    return !dorvo::phy::DynamicsEngine::Instance().paused;
}

dorvo::phy::CollisionComp* CollisionOf(Gob* gob)
{
    return gob != nullptr ? dynamic_cast<dorvo::phy::CollisionComp*>(
                                gob->GetComponent(dorvo::phy::CollisionComp::StaticTypeID()))
                          : nullptr;
}

// Whether the widget's data lets star objects collide with it (widgets without data do).
bool CollidesWithQuorbs(Gob* widget)
{
    const WidgetDataComp* dataComp = WidgetDataComp::Of(widget);
    const IWidgetData* data = dataComp != nullptr ? dataComp->GetData() : nullptr;
    return data == nullptr || data->GetCollideWithQUORB();
}

// Only opens the menu; the score itself comes from ComputeScore.
void OpenScoreMenu()
{
    SendToMenu(MenuTable::kScoreMenu, MSG_OpenMenu);
}
} // namespace

// The loaded snapshot starts empty but present, so a Reload outside create-puzzle mode before
// anything is loaded rebuilds an empty layout instead of reading a file.
CPuzzle::CPuzzle() : m_loadedSnapshot(std::make_unique<PuzzleSnapshot>()) {}

CPuzzle::~CPuzzle()
{
    // Kills everything, objectives included, and restores the water level if the puzzle had water.
    Clear(false);
}

IObjective* CPuzzle::GetObjective(Gob* gob)
{
    const ObjectiveComp* comp = ObjectiveComp::Of(gob);
    return comp != nullptr ? comp->GetObjective() : nullptr;
}

// ---- objectives ----

std::size_t CPuzzle::LiveObjectCount() const
{
    // Objective entries count only when active and their object is alive and not killed; widget
    // and star ids count whenever the manager still returns an object for them.
    GobManager& gobs = GobManager::Instance();
    std::size_t count = 0;
    for (const PuzzleObjectiveEntry& entry : m_objectives)
        if (entry.active && GetEntryGob(entry) != nullptr)
            ++count;
    for (const std::vector<std::uint32_t>* ids : {&m_quorbIDs, &m_widgetIDs})
        for (std::uint32_t id : *ids)
            if (gobs.GetGob(id) != nullptr)
                ++count;
    return count;
}

bool CPuzzle::CanAddObjective(std::uint32_t type) const
{
    // Types outside kSingleInstanceTypes may always be added; a single-instance type may be added
    // only while its bit is not in the mask.
    return (type & kSingleInstanceTypes) == 0 || (m_objectiveMask & type) == 0;
}

void CPuzzle::AddObjective(std::uint32_t id)
{
    if (Gob* gob = GobManager::Instance().GetGob(id))
        AppendObjective(gob);
}

void CPuzzle::AppendObjective(Gob* gob)
{
    const IObjective* objective = GetObjective(gob);
    const std::uint32_t type = objective != nullptr ? objective->GetType() : 0;
    // An object without an objective is listed with type 0, which leaves the mask unchanged.
    m_objectives.push_back(PuzzleObjectiveEntry{gob->GetID(), type, true, false});
    m_objectiveMask |= type;
}

void CPuzzle::RemoveObjective(std::uint32_t id)
{
    const auto found = std::find_if(m_objectives.begin(), m_objectives.end(),
                                    [id](const PuzzleObjectiveEntry& entry) { return entry.gobID == id; });
    if (found == m_objectives.end())
        return;
    const std::uint32_t type = found->type;
    m_objectives.erase(found);
    // A single-instance type's bit is cleared at once; any other type keeps its bit while another
    // entry of the same type still has a live object.
    if ((type & kSingleInstanceTypes) != 0 || !HasObjectiveOfType(type))
        m_objectiveMask &= ~type;
}

bool CPuzzle::HasObjectiveOfType(std::uint32_t type) const
{
    return std::any_of(m_objectives.begin(), m_objectives.end(),
                       [type](const PuzzleObjectiveEntry& entry)
                       { return entry.type == type && GetEntryGob(entry) != nullptr; });
}

bool CPuzzle::HasAtMostOneObjectiveOfType(std::uint32_t type) const
{
    int count = 0;
    for (const PuzzleObjectiveEntry& entry : m_objectives)
        if (entry.type == type && GetEntryGob(entry) != nullptr)
            ++count;
    // Zero entries of the type also count as at most one.
    return count < 2;
}

Gob* CPuzzle::GetObjectiveGob(std::uint32_t type) const
{
    // The mask rejects absent types quickly; otherwise the first entry of the type with a live
    // object wins, in the order the entries were added.
    if ((m_objectiveMask & type) == 0)
        return nullptr;
    for (const PuzzleObjectiveEntry& entry : m_objectives)
        if (entry.type == type)
            if (Gob* gob = GetEntryGob(entry))
                return gob;
    return nullptr;
}

Gob* CPuzzle::GetEntryGob(const PuzzleObjectiveEntry& entry)
{
    Gob* gob = GobManager::Instance().GetGob(entry.gobID);
    // A killed object counts as gone, just like one the manager no longer has.
    return gob != nullptr && !gob->IsKilled() ? gob : nullptr;
}

Gob* CPuzzle::LiveEntryGob(PuzzleObjectiveEntry& entry)
{
    Gob* gob = GetEntryGob(entry);
    // The first time an active entry's object is found gone, the entry is deactivated, logged and
    // dropped from the mask. Later calls return null without logging because the entry is then
    // inactive.
    if (gob != nullptr || !entry.active)
        return gob;
    entry.active = false;
    DORVO_LOG(
        "CPuzzle::LiveEntryGob: object %u: the objective object is gone; its objective no longer counts",
        static_cast<unsigned>(entry.gobID));
    if (!HasObjectiveOfType(entry.type))
        m_objectiveMask &= ~entry.type;
    return nullptr;
}

void CPuzzle::RemoveWidget(std::uint32_t id)
{
    RemoveId(m_widgetIDs, id);
}

void CPuzzle::RemoveQuorb(std::uint32_t id)
{
    RemoveId(m_quorbIDs, id);
}

// ---- budget ----

int CPuzzle::SpendBudget(const std::string&)
{
    // Building a puzzle is free. The return value is the amount paid, so a 0 makes RefundBudget
    // undo nothing.
    if (IsCreatePuzzleMode())
        return 0;
    --m_budgetLeft;
    ++m_widgetsPlaced;
    return 1;
}

void CPuzzle::RefundBudget(int paid)
{
    // A widget that was free, or was paid for before a create-mode test run set its cost to 0,
    // gives nothing back and leaves the placed count alone.
    if (paid <= 0)
        return;
    m_budgetLeft += paid;
    --m_widgetsPlaced;
}

// ---- play ----

void CPuzzle::End(bool failed)
{
    m_failed = failed;
    OpenScoreMenu();
}

void CPuzzle::Update(double time, float dt)
{
    if (PhysicsRuns())
    {
        for (PuzzleObjectiveEntry& entry : m_objectives)
        {
            // Finished entries are skipped, so each objective completes at most once per run.
            if (!entry.active || entry.done)
                continue;
            IObjective* objective = GetObjective(LiveEntryGob(entry));
            if (objective == nullptr)
                continue;
            objective->Update(time, dt);
            if (objective->GetState() == IObjective::Failed)
            {
                // The first failure ends the puzzle, and the return skips the remaining entries
                // and the completion count.
                End(true);
                return;
            }
            if (objective->GetState() == IObjective::Completed)
            {
                // A completed objective is ended; one that ends the puzzle finishes it as a
                // success right away, and the others are marked done.
                objective->End();
                if (objective->EndsPuzzle())
                {
                    End(false);
                    return;
                }
                entry.done = true;
            }
        }
        // An entry whose object is gone counts as if the puzzle never had it.
        int requiredLeft = 0;
        bool anyActive = false;
        for (const PuzzleObjectiveEntry& entry : m_objectives)
            if (entry.active)
            {
                anyActive = true;
                if (!entry.done)
                    if (const IObjective* objective = GetObjective(GetEntryGob(entry)))
                        if (objective->IsRequired())
                            ++requiredLeft;
            }
        // A puzzle with no active entries never ends here, and a required objective that never
        // completes, such as a pending one, keeps requiredLeft above zero.
        if (requiredLeft == 0 && anyActive)
        {
            // The seconds left on the clock count in the score.
            for (const PuzzleObjectiveEntry& entry : m_objectives)
                if (IObjective* objective = GetObjective(GetEntryGob(entry)))
                    if (CTimeLimit* timeLimit = objective->AsTimeLimit())
                    {
                        // Only the first time limit found is stopped, freezing the seconds
                        // ComputeScore reads.
                        timeLimit->GetCountdown().Stop();
                        break;
                    }
            End(false);
        }
        // The rebuild countdown below advances only on updates while physics is paused.
        return;
    }
    // The re-snap runs on the first paused update after kRebuildFrames have been counted since the
    // rebuild was queued.
    if (m_rebuildPending && ++m_rebuildFrames > kRebuildFrames)
    {
        ResnapConnections();
        m_rebuildPending = false;
        m_rebuildFrames = 0;
    }
}

void CPuzzle::ResnapConnections()
{
    ++m_resnapCount;
    for (std::uint32_t id : m_widgetIDs)
    {
        Gob* widget = GobManager::Instance().GetGob(id);
        // Only objects of the Widget template with both end nodes are re-snapped.
        if (widget == nullptr || widget->GetTemplateName() != "Widget")
            continue;
        ConnectionComp* connection = ConnectionComp::Of(widget);
        Gob* nodes[2] = {connection ? connection->GetNodeA() : nullptr,
                         connection ? connection->GetNodeB() : nullptr};
        if (nodes[0] == nullptr || nodes[1] == nullptr)
            continue;
        for (Gob* node : nodes)
            if (POVComp* pov = GetPOVComp(node))
                pov->SetPosition(pov->GetPosition(), true);
        // Both ends are detached before either snaps, so each snap starts from ends with no
        // attachments left; an end with a master keeps its place.
        for (Gob* node : nodes)
            if (NodeDataComp* end = NodeDataComp::Of(node))
                end->DetachAll();
        for (Gob* node : nodes)
            if (NodeDataComp* end = NodeDataComp::Of(node))
                if (end->GetMasterID() == 0)
                    end->SnapToNearestNode();
        connection->UpdateFromNodes(true, true, true, true);
    }
}

void CPuzzle::Play()
{
    m_score = 0;
    // Nothing is charged while a puzzle is built, so its test run has the whole budget left, as
    // the puzzle's player has before placing a widget; the score and the score panel count it.
    if (IsCreatePuzzleMode())
    {
        m_budgetLeft = m_totalBudget;
        // The refill forgives what was paid before it, so no deletion gives it back again.
        for (std::uint32_t id : m_widgetIDs)
            if (const WidgetDataComp* data = WidgetDataComp::Of(GobManager::Instance().GetGob(id)))
                if (data->GetData() != nullptr)
                    data->GetData()->SetCost(0);
    }
    CQUORB* game = CQUORB::Get();
    if (game != nullptr)
        game->SetPuzzleHasWater(m_hasWater);

    m_playSnapshot.m_widgets.clear();
    m_playSnapshot.m_quorbs.clear();
    // The snapshot is taken after the refill and before physics frees anything, so Reset rebuilds
    // the layout as it stood when play began.
    TakeSnapshot(m_playSnapshot);
    m_running = true;

    std::uint32_t lockMode = dorvo::phy::PhysicsComp::PLANE_None;
    // Faces 0 and 2 lock motion to the XY plane, faces 1 and 3 to YZ; any other face, or no game,
    // leaves it unlocked.
    const int face = game != nullptr ? game->GetFocusedFace() : -1;
    if (face == 0 || face == 2)
        lockMode = dorvo::phy::PhysicsComp::PLANE_XY;
    else if (face == 1 || face == 3)
        lockMode = dorvo::phy::PhysicsComp::PLANE_YZ;

    GobManager& gobs = GobManager::Instance();
    for (std::uint32_t id : m_widgetIDs)
    {
        Gob* widget = gobs.GetGob(id);
        if (widget == nullptr)
            continue;
        dorvo::phy::PhysicsComp* physics = dorvo::phy::GetPhysicsComp(widget);
        // HardNode widgets keep their immovable flags and plane mode.
        if (physics != nullptr && widget->GetArchetypeName() != "HardNode")
        {
            physics->immovable = false;
            physics->savedImmovable = false;
            physics->planeMode = lockMode;
        }
        auto* widgetCollision = CollisionOf(widget);
        // A widget whose data rules out star collisions is ignored by each star object's collision
        // component; the call is made on the star side only.
        if (widgetCollision != nullptr && !CollidesWithQuorbs(widget))
            for (std::uint32_t quorbID : m_quorbIDs)
                if (auto* quorbCollision = CollisionOf(gobs.GetGob(quorbID)))
                    quorbCollision->IgnoreCollisionWith(widgetCollision);
        if (ConnectionComp* connection = ConnectionComp::Of(widget))
            connection->PrepareForPlay();
    }
    for (std::uint32_t id : m_quorbIDs)
        if (dorvo::phy::PhysicsComp* physics = dorvo::phy::GetPhysicsComp(gobs.GetGob(id)))
        {
            physics->immovable = false;
            physics->savedImmovable = false;
            physics->planeMode = lockMode;
        }
    // LiveEntryGob may deactivate an entry here, whose objective then never begins.
    for (PuzzleObjectiveEntry& entry : m_objectives)
        if (entry.active)
            if (IObjective* objective = GetObjective(LiveEntryGob(entry)))
                objective->Begin();
}

int CPuzzle::ComputeScore()
{
    // Scores are added onto m_score, which Play, Reset and Reload set to 0.
    for (const PuzzleObjectiveEntry& entry : m_objectives)
    {
        Gob* gob = GetEntryGob(entry);
        IObjective* objective = GetObjective(gob);
        if (objective == nullptr)
            continue;
        switch (objective->GetType())
        {
        case OT_GetToLocation:
        case OT_CauseDestruction:
        case OT_SquashQuorbi:
        case OT_Target:
            // Each completed objective adds kScorePerObjective. A target also adds
            // kScorePerTargetUnit times its scale's x less its closest distance: a scale of 2 and
            // a distance of 0.5 add 1.5 units, truncated to int.
            if (objective->GetState() != IObjective::Completed)
                break;
            m_score += kScorePerObjective;
            if (const CTarget* target = objective->AsTarget())
                if (const POVComp* pov = GetPOVComp(gob))
                    m_score += static_cast<int>(static_cast<float>(kScorePerTargetUnit) *
                                                (pov->GetScale().x - target->GetClosestDistance()));
            break;
        case OT_TimeLimit:
            // A time limit scores unless it failed, plus kScorePerSecondLeft for each remaining
            // second, truncated to int.
            if (objective->GetState() == IObjective::Failed)
                break;
            m_score += kScorePerObjective;
            if (CTimeLimit* timeLimit = objective->AsTimeLimit())
                m_score += static_cast<int>(static_cast<float>(kScorePerSecondLeft) *
                                            timeLimit->GetRemainingSeconds());
            break;
        default: // the water change scores nothing
            break;
        }
    }
    // Every unit of budget left adds kScorePerBudgetUnit; a budget below zero lowers the score.
    m_score += kScorePerBudgetUnit * m_budgetLeft;
    return m_score;
}

void CPuzzle::Reload()
{
    const bool createMode = IsCreatePuzzleMode();
    // In create-puzzle mode the objectives are killed and the loaded snapshot is dropped, so the
    // puzzle is read again from its file. Otherwise the objectives stay, and the objects are
    // rebuilt from the loaded snapshot.
    Clear(!createMode);
    if (m_loadedSnapshot)
        BuildFromSnapshot(*m_loadedSnapshot);
    else
    {
        // Read from where the room saved it, else from where the room was read from (a room
        // loaded and not saved since); a puzzle never saved has nothing to read.
        m_loadedSnapshot = std::make_unique<PuzzleSnapshot>();
        const std::string& file = !m_fileName.empty() ? m_fileName : m_loadedFileName;
        if (!file.empty())
            LoadPuzzleFile(*this, CQUORB::GetPuzzlePath() + file);
    }
    // Connections are re-snapped once the queued frames have passed while physics is paused.
    m_rebuildPending = true;
    m_rebuildFrames = 0;
    ResetManipulator();
    m_failed = false;
    m_running = false;
    m_budgetLeft = m_totalBudget;
    m_widgetsPlaced = 0;
    m_score = 0;
}

void CPuzzle::Reset()
{
    // Objectives are kept and the objects are rebuilt from the play snapshot; unlike Reload, the
    // budget is not refilled.
    Clear(true);
    BuildFromSnapshot(m_playSnapshot);
    m_rebuildPending = true;
    m_rebuildFrames = 0;
    ResetManipulator();
    m_failed = false;
    m_running = false;
    m_score = 0;
}

void CPuzzle::Start(bool takeSnapshot)
{
    // With takeSnapshot the current layout becomes the play snapshot before Reset rebuilds it;
    // without it, the last play snapshot is used.
    if (takeSnapshot)
    {
        m_playSnapshot.m_widgets.clear();
        m_playSnapshot.m_quorbs.clear();
        TakeSnapshot(m_playSnapshot);
    }
    Reset();
}

void CPuzzle::Clear(bool keepObjectives)
{
    GobManager& gobs = GobManager::Instance();
    if (!keepObjectives)
    {
        // Objective objects are killed only when objectives are not kept, and the water level is
        // restored with them.
        for (const PuzzleObjectiveEntry& entry : m_objectives)
            gobs.KillGobByID(entry.gobID);
        m_objectives.clear();
        if (m_hasWater)
        {
            m_hasWater = false;
            if (CQUORB* game = CQUORB::Get())
                game->RestoreWaterLevel();
        }
        m_objectiveMask = 0;
    }
    for (std::uint32_t id : m_widgetIDs)
        KillWithEndNodes(gobs.GetGob(id));
    m_widgetIDs.clear();
    for (std::uint32_t id : m_quorbIDs)
        gobs.KillGobByID(id);
    m_quorbIDs.clear();
    if (!keepObjectives)
        m_loadedSnapshot.reset();
}

void CPuzzle::TakeSnapshot(PuzzleSnapshot& snapshot) const
{
    GobManager& gobs = GobManager::Instance();
    for (std::uint32_t id : m_widgetIDs)
        if (Gob* gob = gobs.GetGob(id))
        {
            // Descriptions are appended, so callers clear the snapshot first.
            snapshot.m_widgets.emplace_back();
            GobDescription::FromGob(gob, snapshot.m_widgets.back());
        }
    for (std::uint32_t id : m_quorbIDs)
        if (Gob* gob = gobs.GetGob(id))
        {
            snapshot.m_quorbs.emplace_back();
            GobDescription::FromGob(gob, snapshot.m_quorbs.back());
        }
}

Gob* CPuzzle::CreateDescribed(const GobDescription& description)
{
    // Through the manipulator, which builds an object with its nodes, fields, links and
    // callbacks; an archetype it has no creator for is made from its template. Either way the
    // description's widget data and objective are installed.
    const CQUORB* game = CQUORB::Get();
    WidgetManipulator* manipulator = game != nullptr ? game->GetWidgetManipulator() : nullptr;
    const std::uint32_t id =
        manipulator != nullptr
            ? manipulator->CreateWidgetAtPos(description.archetypeName, description.position,
                                             description.orientation, description.scale)
            : 0;
    if (id == 0)
        return GobDescription::CreateGob(description);
    Gob* gob = GobManager::Instance().GetGob(id);
    GobDescription::ApplyToGob(gob, description);
    return gob;
}

void CPuzzle::ResetManipulator()
{
    if (const CQUORB* game = CQUORB::Get())
        if (WidgetManipulator* manipulator = game->GetWidgetManipulator())
            manipulator->Reset();
}

void CPuzzle::SetImmovable(Gob* gob, bool immovable)
{
    if (dorvo::phy::PhysicsComp* physics = dorvo::phy::GetPhysicsComp(gob))
    {
        physics->immovable = immovable;
        physics->savedImmovable = immovable;
    }
}

void CPuzzle::KillWithEndNodes(Gob* gob)
{
    GobManager& gobs = GobManager::Instance();
    if (const ConnectionComp* connection = ConnectionComp::Of(gob))
    {
        // The end nodes are killed by id before the widget itself.
        gobs.KillGobByID(connection->GetNodeAID());
        gobs.KillGobByID(connection->GetNodeBID());
    }
    gobs.KillGob(gob);
}

void CPuzzle::BuildFromSnapshot(const PuzzleSnapshot& snapshot)
{
    auto report = [](const GobDescription& description)
    {
        DORVO_LOG("CPuzzle::BuildFromSnapshot: no object is built under the archetype \"%s\"; the puzzle is "
                  "rebuilt without it",
                  description.archetypeName.c_str());
    };
    for (const GobDescription& description : snapshot.m_widgets)
        if (Gob* gob = CreateDescribed(description))
        {
            // Rebuilt objects stay immovable until Play frees them.
            SetImmovable(gob, true);
            m_widgetIDs.push_back(gob->GetID());
        }
        else
            report(description);
    for (const GobDescription& description : snapshot.m_quorbs)
        if (Gob* gob = CreateDescribed(description))
        {
            SetImmovable(gob, true);
            m_quorbIDs.push_back(gob->GetID());
        }
        else
            report(description);
    // Active entries lose their done mark and their objectives are reset; inactive entries stay
    // out of play.
    for (PuzzleObjectiveEntry& entry : m_objectives)
        if (entry.active)
        {
            entry.done = false;
            if (IObjective* objective = GetObjective(LiveEntryGob(entry)))
                objective->Reset();
        }
}

void CPuzzle::LerpToWaterLevel()
{
    // Without water the level is left as it is.
    if (!m_hasWater)
        return;
    if (CQUORB* game = CQUORB::Get())
        game->LerpWaterLevel(m_waterLevel, kWaterLerpSeconds);
}
} // namespace QUORB
