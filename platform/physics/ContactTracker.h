// ContactTracker: the touching pairs of the last step and the enter, stay and exit events that the
// next set of pairs gives against them; also the exits owed by volumes that were switched off.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/physics/Collision.h"

#include <compare>
#include <cstdint>
#include <vector>

namespace platform
{
class RigidBody;
class Volume;
} // namespace platform

namespace platform::physics_detail
{
// Orders volumes by our own ids, never by address, so that runs repeat exactly.
struct VolumeKey
{
    std::uint64_t objectId = 0;
    std::uint64_t volumeId = 0;
    auto operator<=>(const VolumeKey&) const = default;
};

struct PairKey
{
    VolumeKey a; // always the lower of the two
    VolumeKey b;
    auto operator<=>(const PairKey&) const = default;
};

enum class ContactKind
{
    TriggerExit,
    TriggerEnter,
    TriggerStay,
    CollisionEnter
};

// One volume as an event saw it: its registration number tells a volume switched off and on again apart.
struct EventSide
{
    Volume* volume = nullptr;
    std::uint32_t registration = 0;
    RigidBody* body = nullptr;
};

struct ContactEvent
{
    ContactKind kind = ContactKind::TriggerStay;
    PairKey key;
    EventSide a;
    EventSide b;
    int collision = -1; // index into the step's collision data
};

// Solid touch data, as seen from side a: normals point towards a, the velocity is a's minus b's.
struct CollisionData
{
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity;
};

class ContactTracker
{
public:
    // Solid touches are read twice a step (inside the solve and after it); a pair's contacts come from the
    // first read that saw it.
    void NextPass() { ++m_Pass; }
    // A pair seen touching this step (any order; repeats are merged).
    void AddTriggerTouch(const EventSide& a, VolumeKey ka, const EventSide& b, VolumeKey kb);
    void AddSolidTouch(const EventSide& a, VolumeKey ka, const EventSide& b, VolumeKey kb,
                       const ContactPoint& onA, Vector3 relativeVelocityOfA);

    // Compares this step's pairs with the last step's: appends owed exits, then exits, enters, stays and
    // collision enters, each in key order. This step's pairs become the last step's.
    void FinishStep(std::vector<ContactEvent>& events, std::vector<CollisionData>& collisions);

    // A volume left physics: its pairs end; those whose enter was delivered owe an exit.
    void LoseVolume(const Volume& volume);
    // Exits owed by one volume, taken out of the queue (for a volume being destroyed).
    void TakeOwedExits(const Volume& volume, std::vector<ContactEvent>& out);
    // Drops everything about a volume without events.
    void Forget(const Volume& volume);
    // Called as an enter is delivered, so that only delivered enters are balanced by an exit.
    void MarkEntered(const PairKey& key);

    size_t TouchingPairCount() const { return m_Triggers.size(); }

private:
    struct TrackedPair
    {
        PairKey key;
        EventSide a;
        EventSide b;
        bool entered = false;
    };
    struct SolidTouch
    {
        PairKey key;
        EventSide a;
        EventSide b;
        ContactPoint contact; // seen from a
        Vector3 relativeVelocity;
        int pass = 0;
    };

    static bool Involves(const PairKey& key, const Volume& volume, const EventSide& a, const EventSide& b);

    std::vector<TrackedPair> m_Triggers;    // last step's trigger pairs, sorted by key
    std::vector<PairKey> m_Solids;          // last step's solid pairs, sorted
    std::vector<TrackedPair> m_NewTriggers; // this step's, unsorted until FinishStep
    std::vector<SolidTouch> m_NewSolids;
    std::vector<ContactEvent> m_OwedExits; // from volumes switched off since the last step
    int m_Pass = 0;
};
} // namespace platform::physics_detail
