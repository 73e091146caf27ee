// MovementCamera: the centre taken at start and the per-frame turn.
#include "game/scene/MovementCamera.h"

#include "platform/loop/Time.h"
#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

// Stores the target's position once, then orbits that stored point every frame; with no point or
// no time service the object stays put.
void MovementCamera::Start()
{
    if (target)
        point = target->GetTransform().Position();
}

void MovementCamera::Update()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!point || !time)
        return;
    // Scaling by frame time keeps the speed independent of frame rate: 0.05 s at speedMove 2 turns
    // 2 degrees.
    GetTransform().RotateAround(*point, platform::Vector3::Up(),
                                time->DeltaTime() * kDegreesPerSecond * speedMove);
}
