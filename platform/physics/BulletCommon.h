// Helpers shared by the Bullet glue's files (BulletScene, BulletBodies, BulletContacts, BulletSweeps):
// collision groups, what a Bullet object's user pointer points at, and conversions. Only this folder
// includes it.
#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"
#include "platform/physics/BulletScene.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace platform::physics_detail
{
// Explicit groups: with Bullet's defaults two kinematic bodies would never pair. Volumes that stand still
// only pair with moving ones, so the scenery is never tested against itself; debris pairs with everything
// but other debris.
inline constexpr int kStillGroup = 1 << 6;
inline constexpr int kMovingGroup = 1 << 7;
inline constexpr int kDebrisGroup = 1 << 8;
inline constexpr int kStillMask = kMovingGroup | kDebrisGroup;
inline constexpr int kMovingMask = kStillGroup | kMovingGroup | kDebrisGroup;
inline constexpr int kDebrisMask = kStillGroup | kMovingGroup;

// What a Bullet object's user pointer points at.
inline constexpr int kVolumeOwner = 1;
inline constexpr int kBodyOwner = 2;

inline btVector3 ToBt(Vector3 v)
{
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBt(Quaternion q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Vector3 FromBt(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline Quaternion FromBt(const btQuaternion& q)
{
    return {q.x(), q.y(), q.z(), q.w()};
}

inline Vector3 Abs(Vector3 v)
{
    return {std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)};
}

// A volume's world pose: its object's pose moved by the (scaled, rotated) centre offset.
btTransform VolumeWorld(const Pose& object, Vector3 center);
} // namespace platform::physics_detail
