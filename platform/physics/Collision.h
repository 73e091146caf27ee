// Collision: what a component learns when one of its object's solid volumes starts touching another.
#pragma once

#include "platform/math/Vector3.h"

#include <vector>

namespace platform
{
class RigidBody;
class SceneObject;
class Volume;

struct ContactPoint
{
    Vector3 point;           // world position, midway between the two surfaces
    Vector3 normal;          // unit normal of the other surface, pointing towards the receiving object
    float separation = 0.0f; // metres; negative while the surfaces overlap
};

// Event data: valid for the call only. Keep a Ref to the other object or volume if it is needed later.
struct Collision
{
    Volume* other = nullptr; // the volume that was touched
    SceneObject* otherObject = nullptr;
    RigidBody* otherBody = nullptr; // the body that moves the other volume; null when it stands still
    std::vector<ContactPoint> contacts;
    Vector3 relativeVelocity; // the receiver's velocity minus the other's, just before the step

    Volume& Other() const { return *other; }
    SceneObject& OtherObject() const { return *otherObject; }
    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int index) const { return contacts.at(static_cast<size_t>(index)); }
};
} // namespace platform
