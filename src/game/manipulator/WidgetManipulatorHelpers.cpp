/*
 * Thin shared lookups for the widget manipulator. Each game query falls back to null, -1 or a
 * default vector when there is no game. Log helpers write one console line per missing component
 * or unbuilt part. ReportMissingOnce remembers each archetype, lack and step it has already logged
 * for the rest of the process. PaidFor and KeepPaid read and write the price stored on an object's
 * widget data, and KeepPaid refunds the puzzle when there is no widget data to hold it.
 */
#include "game/manipulator/WidgetManipulatorHelpers.h"

#include "common/math/Vector3.h"
#include "engine/Gob.h"
#include "engine/POVComp.h"
#include "engine/SoundSystem.h"
#include "engine/phy/DynamicsEngine.h"
#include "game/app/CQUORB.h"
#include "game/room/CPuzzle.h"
#include "game/widgets/IWidgetData.h"
#include "game/widgets/WidgetDataComp.h"
#include "platform/log.h"

#include <set>

namespace QUORB
{
namespace manipulator
{
CQUORB* Game()
{
    return CQUORB::Get();
}

CPuzzle* FocusedPuzzle()
{
    const CQUORB* game = Game();
    return game != nullptr ? game->GetFocusedPuzzle() : nullptr;
}

int FocusedFace()
{
    const CQUORB* game = Game();
    return game != nullptr ? game->GetFocusedFace() : -1;
}

math::Vector3 FaceNormal()
{
    math::Vector3 normal;
    if (const CQUORB* game = Game())
        game->GetFocusedFaceNormal(normal);
    return normal;
}

bool LongAxisIsX(int face)
{
    // Faces 0 and 2 answer true here and 1 and 3 answer true in LongAxisIsZ. Any other index, such
    // as the -1 from FocusedFace, answers false to both, so callers that test both do nothing.
    return face == 0 || face == 2;
}

bool LongAxisIsZ(int face)
{
    return face == 1 || face == 3;
}

bool IsPhysicsPaused()
{
    return dorvo::phy::DynamicsEngine::Instance().paused;
}

void PlaySound(const char* path)
{
    dorvo::SoundSystem::Instance().PlayEvent(path, nullptr, nullptr);
}

void ReportMissing(const Gob* gob, const char* what, const char* step)
{
    DORVO_LOG("WidgetManipulator: archetype \"%s\": the object has no %s; %s is skipped",
              gob != nullptr ? gob->GetArchetypeName().c_str() : "", what, step);
}

void ReportMissingOnce(const Gob* gob, const char* what, const char* step)
{
    // Function-local static, so it is built on first use and keeps growing with each new triple
    // for the life of the process.
    static std::set<std::string> reported;
    // The '\n' separators keep distinct triples apart, so ("ab","c") and ("a","bc") give different
    // keys.
    const std::string key =
        (gob != nullptr ? gob->GetArchetypeName() : std::string()) + '\n' + what + '\n' + step;
    // insert().second is true only the first time a key is added, so each triple is logged once.
    if (reported.insert(key).second)
        ReportMissing(gob, what, step);
}

void ReportNotBuilt(const char* archetype, const Gob* owner, const char* part)
{
    DORVO_LOG(
        "WidgetManipulator: archetype \"%s\": it made no object for the \"%s\"; that is placed without %s",
        archetype, owner != nullptr ? owner->GetArchetypeName().c_str() : "", part);
}

void Refile(Gob* gob)
{
    // Writes back the unchanged position with the second argument true, the only call here that
    // passes true.
    if (POVComp* pov = GetPOVComp(gob))
        pov->SetPosition(pov->GetPosition(), true);
}

int PaidFor(Gob* gob)
{
    const WidgetDataComp* data = WidgetDataComp::Of(gob);
    return data != nullptr && data->GetData() != nullptr ? data->GetData()->GetCost() : 0;
}

std::string CapRefusalText()
{
    return "A puzzle holds at most " + std::to_string(CPuzzle::kMaxObjects) + " objects.";
}

void KeepPaid(CPuzzle* puzzle, Gob* gob, int paid)
{
    const WidgetDataComp* data = WidgetDataComp::Of(gob);
    // Without widget data the price has nowhere to live, so it goes straight back to the puzzle's
    // budget instead of being lost.
    if (data != nullptr && data->GetData() != nullptr)
        data->GetData()->SetCost(paid);
    else if (puzzle != nullptr)
        puzzle->RefundBudget(paid);
}
} // namespace manipulator
} // namespace QUORB
