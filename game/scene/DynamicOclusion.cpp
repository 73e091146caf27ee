// DynamicOclusion: the hide at start and the show once near.
#include "game/scene/DynamicOclusion.h"

#include "platform/camera/Camera.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

// Hides a mesh that starts out beyond a set distance from the main camera and enables it in any
// frame that finds the camera nearer. Both steps measure through CameraDistance and leave the
// renderer alone when there is no camera or no mesh.
void DynamicOclusion::Start()
{
    float distance = CameraDistance();
    if (distance < 0.0f || !meshRender)
        return;
    if (distance > oludeDistanse)
        meshRender->SetEnabled(false);
}

void DynamicOclusion::Update()
{
    float distance = CameraDistance();
    if (distance < 0.0f || !meshRender)
        return;
    if (distance < oludeDistanse)
        meshRender->SetEnabled(true);
}

float DynamicOclusion::CameraDistance() const
{
    // The camera is looked up on each call; a real distance cannot be negative, so -1 tells the
    // callers there is none.
    const platform::Camera* camera = platform::Camera::Main(GetWorld());
    if (!camera)
        return -1.0f;
    return platform::Vector3::Distance(camera->GetTransform().Position(), GetTransform().Position());
}
