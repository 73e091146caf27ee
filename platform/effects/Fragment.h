// Fragment: one box-shaped piece of a Breakable, held in place in the whole or flying loose once broken.
#pragma once

#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

namespace platform
{
class Breakable;

// Made by its Breakable (never loaded from files), on an object with a Box MeshRenderer. Its object's scale
// is the piece's box: a unit box scaled by the transform, so the world size is the transform's lossy scale.
class Fragment final : public Component
{
public:
    Breakable* Owner() const { return m_Owner.Get(); }
    // Its cell in the owner's fracture grid.
    int CellIndex() const { return m_Cell; }
    Vector3 WorldSize() const;

    // Held: stays where its transform puts it (part of a standing whole). Loose: falls and flies.
    bool IsLoose() const { return m_Loose; }
    void Hold();
    void Release();
    // Newton seconds, at once: the velocity changes by impulse / mass. Ignored while held.
    void AddImpulse(Vector3 impulse);
    Vector3 Velocity() const { return m_Velocity; }
    float Mass() const { return m_Mass; }

    // Free flight of a loose piece: gravity and its velocity, no contacts. The effects system calls it each
    // frame for fragments that have no physics body.
    void Integrate(float dt, Vector3 gravity);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class Breakable;

    Ref<Breakable> m_Owner;
    int m_Cell = 0;
    float m_Mass = 1.0f; // kilograms
    Vector3 m_Velocity;
    bool m_Loose = false;
};
} // namespace platform
