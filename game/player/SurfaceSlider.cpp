// SurfaceSlider: the kept normal, the projection and its overlay lines.
#include "game/player/SurfaceSlider.h"

#include "platform/physics/Collision.h"
#include "platform/render/DebugLines.h"

namespace Tandrel::Runner
{
// Keeps the normal of the latest surface hit and uses it to strip from a direction the part that
// points into or out of that surface. With normal (0, 1, 0), the direction (1, -1, 0) becomes (1,
// 0, 0).
platform::Vector3 SurfaceSlider::Project(platform::Vector3 forward) const
{
    return forward - _normal * platform::Vector3::Dot(forward, _normal);
}

void SurfaceSlider::OnCollisionEnter(const platform::Collision& collision)
{
    // A collision that reports no contacts leaves the previous normal in force.
    if (collision.ContactCount() == 0)
        return;
    _normal = collision.GetContact(0).normal;
}

void SurfaceSlider::LateUpdate()
{
    const platform::World& world = GetWorld();
    if (!world.FindService<platform::DebugLines>())
        return;
    platform::Vector3 position = GetTransform().Position();
    platform::DebugLines::Draw(world, position, position + _normal * 3.0f, platform::Color::White());
    platform::DebugLines::Draw(world, position, position + Project(GetTransform().Forward()),
                               platform::Color::Red());
}
} // namespace Tandrel::Runner
