// RunWatch: what a run touched and where, read from what the game did: the trigger enters that the player's
// volume received, the count before and after the game's handlers dealt with each, and whether that contact
// brought up the lose screen. It changes nothing in the scene.
#pragma once

#include "app/session/SceneLook.h"

#include "platform/physics/PhysicsWorld.h"

#include <string>
#include <vector>

namespace fusebolt_sim
{
struct TrackHit
{
    std::string kind; // "mine", "bullet", "guard" or "door" (a door's lose zone, met without enough dynamite)
    float x = 0.0f;   // the runner's distance along the track
    int before = 0;   // the count before the contact
    int after = 0;    // and after it
};

struct GatePass
{
    std::string operation; // "plus", "minus", "divide" or "multiply"
    int amount = 0;
    float x = 0.0f;
    int before = 0;
    int after = 0;
};

// A door's throw zone reached: sticks are thrown only with more than the door asks for.
struct DoorPass
{
    float x = 0.0f;
    int before = 0;
    int after = 0; // below `before` when sticks were thrown
    int price = 0; // the runner's `tntAmountToDestroy` there: a throw needs more than this
};

struct RunRecord
{
    std::vector<TrackHit> hits;
    std::vector<DoorPass> doors;
    std::vector<GatePass> gates;
    std::string lossCause; // empty unless a contact brought up the lose screen: a hit's kind, or "gate"
    float lossAt = 0.0f;
    float distance = 0.0f; // the furthest the runner got along the track
    // The count as the runner first reached 0, step, 2 step, … units along the track.
    std::vector<int> dynamiteByDistance;
};

class RunWatch final : public platform::TriggerWatcher
{
public:
    static constexpr float kSampleStep = 5.0f; // units between two samples of dynamiteByDistance

    // Watches `physics` until destroyed; `look` is the scene being played.
    RunWatch(platform::PhysicsWorld& physics, const SceneLook& look);
    ~RunWatch() override;
    RunWatch(const RunWatch&) = delete;
    RunWatch& operator=(const RunWatch&) = delete;

    // Starts a fresh record for a level that has just loaded.
    void Begin();
    // After each frame: how far the runner got and what it carries.
    void OnFrame();
    const RunRecord& Record() const { return m_Record; }

    void BeforeEnter(platform::Volume& a, platform::Volume& b) override;
    void AfterEnter(platform::Volume& a, platform::Volume& b) override;

private:
    // The other side of a contact with the runner's volume, or null when the runner is on neither.
    platform::SceneObject* Touched(platform::Volume& a, platform::Volume& b) const;
    int Count() const;
    float RunnerX() const;

    platform::PhysicsWorld& m_Physics;
    const SceneLook& m_Look;
    RunRecord m_Record;
    int m_Before = 0;
    bool m_LoseBefore = false;
};
} // namespace fusebolt_sim
