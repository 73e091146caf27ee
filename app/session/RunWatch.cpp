// RunWatch: the runner's contacts sorted into hazards and gates.
#include "app/session/RunWatch.h"

#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/GateOperation.h"
#include "game/player/PlayerInput.h"

#include "platform/physics/Volume.h"

#include <algorithm>

namespace fusebolt_sim
{
namespace
{
// Records what the runner touches by watching trigger contacts and the scene. RunWatch registers
// itself with the physics world; BeforeEnter notes the count and the lose screen, and AfterEnter
// compares them with the state after the contact and files it as a hazard, a door or a gate. Begin
// empties the record, and OnFrame adds distance and regular samples of the count.
const char* HazardKind(const platform::SceneObject& touched)
{
    if (touched.CompareTag("Trap"))
        return "mine";
    if (touched.CompareTag("Bullet"))
        return "bullet";
    if (touched.CompareTag("PoliceMan"))
        return "guard";
    if (touched.CompareTag("LuseObstacle"))
        return "door";
    return nullptr;
}

const char* OperationName(Tandrel::Quenby::OperationType type)
{
    using Tandrel::Quenby::OperationType;
    switch (type)
    {
    case OperationType::plus:
        return "plus";
    case OperationType::munis:
        return "minus";
    case OperationType::devide:
        return "divide";
    case OperationType::multiplay:
        return "multiply";
    }
    return "unknown";
}
} // namespace

RunWatch::RunWatch(platform::PhysicsWorld& physics, const SceneLook& look) : m_Physics(physics), m_Look(look)
{
    m_Physics.SetTriggerWatcher(this);
}

RunWatch::~RunWatch()
{
    // Leaves no pointer to a destroyed watcher behind. The physics world must outlive this object,
    // as it is held by reference.
    m_Physics.SetTriggerWatcher(nullptr);
}

void RunWatch::Begin()
{
    m_Record = RunRecord{};
}

int RunWatch::Count() const
{
    return m_Look.inventory ? m_Look.inventory->DynomiteAmount() : 0;
}

float RunWatch::RunnerX() const
{
    return m_Look.player ? m_Look.player->GetTransform().Position().x : 0.0f;
}

void RunWatch::OnFrame()
{
    if (!m_Look.player)
        return;
    const float x = RunnerX();
    m_Record.distance = std::max(m_Record.distance, x);
    // A loop, since one frame may cross several marks: going from 4 to 16 adds samples for 5, 10
    // and 15, all with the current count.
    while (static_cast<float>(m_Record.dynamiteByDistance.size()) * kSampleStep <= x)
        m_Record.dynamiteByDistance.push_back(Count());
}

platform::SceneObject* RunWatch::Touched(platform::Volume& a, platform::Volume& b) const
{
    const platform::SceneObject* runner = m_Look.player ? &m_Look.player->Object() : nullptr;
    if (!runner)
        return nullptr;
    if (&a.Object() == runner)
        return &b.Object();
    if (&b.Object() == runner)
        return &a.Object();
    return nullptr;
}

void RunWatch::BeforeEnter(platform::Volume& /*a*/, platform::Volume& /*b*/)
{
    // There is one slot for these values, so each contact's AfterEnter must come before the next
    // BeforeEnter.
    m_Before = Count();
    m_LoseBefore = m_Look.LoseShowing();
}

void RunWatch::AfterEnter(platform::Volume& a, platform::Volume& b)
{
    platform::SceneObject* touched = Touched(a, b);
    if (!touched)
        return;
    const float x = RunnerX();
    const int after = Count();
    std::string kind;
    if (const char* hazard = HazardKind(*touched))
    {
        kind = hazard;
        m_Record.hits.push_back({kind, x, m_Before, after});
    }
    else if (touched->CompareTag("Obstacle"))
    {
        m_Record.doors.push_back({x, m_Before, after, m_Look.player ? m_Look.player->tntAmountToDestroy : 0});
        // Returns before the loss check, so a throw zone is never named as the cause of a loss.
        return;
    }
    else if (const auto* gate = touched->GetComponent<Tandrel::Quenby::GateOperation>())
    {
        kind = "gate";
        m_Record.gates.push_back({OperationName(gate->typeOperation), gate->amount, x, m_Before, after});
    }
    else
        return;
    // Blames this contact only if the lose screen appeared during it, and keeps the first cause
    // found.
    if (!m_LoseBefore && m_Look.LoseShowing() && m_Record.lossCause.empty())
    {
        m_Record.lossCause = kind;
        m_Record.lossAt = x;
    }
}
} // namespace fusebolt_sim
