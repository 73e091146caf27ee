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

private:
    friend class Breakable;

    Ref<Breakable> m_Owner;
    Ref<RigidBody> m_Body;
    int m_Cell = 0;
    bool m_Loose = false;
};
} // namespace platform
