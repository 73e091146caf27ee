// Fragment: one box-shaped piece of a Breakable, held in place in the whole or flying loose once broken.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace platform
{
class Breakable;
class RigidBody;

// Made by its Breakable (never loaded from files), on an object that also carries a RigidBody, a unit
// BoxVolume and a Box MeshRenderer. Its object's scale is the piece's box, so the world size is the
// transform's lossy scale. Physics moves it: without a physics world a piece stays where it is.
class Fragment final : public Component
{
public:
    Breakable* Owner() const { return m_Owner.Get(); }
    // Its cell in the owner's fracture grid.
    int CellIndex() const { return m_Cell; }
    Vector3 WorldSize() const;
    RigidBody* Body() const { return m_Body.Get(); }

    // Held: a kinematic body, staying where its transform puts it (part of a standing whole). Loose: a
    // dynamic body that falls and flies.
    bool IsLoose() const { return m_Loose; }
    void Hold();
    void Release();
    // Newton seconds: the velocity changes by impulse / mass at the next physics step. Ignored while held.
    void AddImpulse(Vector3 impulse);
    // Metres per second, as the last physics step left it.
    Vector3 Velocity() const;
    float Mass() const;
    // A loose piece that lay still for its owner's rest time: its body is off, so the step no longer moves
    // it, and its volume stays behind as scenery that other things land on. A push wakes it.
    bool IsResting() const { return m_Resting; }
    // Game time when it was freed (for the drawer's shrinking away); 0 while held.
    double LooseSince() const { return m_LooseSince; }
    // How large the drawer shows it at game time `now`, as a share of its size: the owner's debris draw
    // scale once loose, falling smoothly to 0 over the second half of its lifetime.
    float DrawScaleAt(double now) const;

    void FixedUpdate() override;

private:
    friend class Breakable;

    // Slower than this, in metres and radians per second, counts as lying still.
    static constexpr float kRestSpeed = 0.6f;
    static constexpr float kRestSpin = 2.0f;

    void Wake();

    Ref<Breakable> m_Owner;
    Ref<RigidBody> m_Body;
    int m_Cell = 0;
    bool m_Loose = false;
    bool m_Resting = false;
    float m_StillFor = 0.0f; // seconds of physics time spent lying still
    double m_LooseSince = 0.0;
};
} // namespace platform
