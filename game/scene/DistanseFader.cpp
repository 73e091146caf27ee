// DistanseFader: the colour recorded at start and the per-frame fade.
#include "game/scene/DistanseFader.h"

#include "platform/camera/Camera.h"
#include "platform/math/Mathf.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

namespace Tandrel
{
void DistanseFader::Start()
{
    objectRenderer = platform::Ref<platform::Renderer>(GetComponent<platform::Renderer>());
    if (!objectRenderer)
        return;
    if (platform::Material* main = objectRenderer->material())
        color = main->GetColor();
}

void DistanseFader::Update()
{
    if (!objectRenderer)
        return;
    platform::Material* main = objectRenderer->material();
    const platform::Camera* camera = platform::Camera::Main(GetWorld());
    if (!main || !camera)
        return;
    float distance =
        platform::Vector3::Distance(camera->GetTransform().Position(), GetTransform().Position());
    if (distance >= kFadeDistance)
    {
        main->SetColor(color);
        return;
    }
    FadeTo(platform::Mathf::Lerp(1.0f, 0.0f, kClearDistance / distance));
}

void DistanseFader::FadeTo(float alpha)
{
    objectRenderer->material()->SetColor({color.r, color.g, color.b, alpha});
    // With one material the main one is all there is; with more, each keeps its own colour.
    if (objectRenderer->MaterialCount() < 2)
        return;
    for (platform::Material* material : objectRenderer->materials())
    {
        if (!material)
            continue;
        platform::Color own = material->GetColor();
        material->SetColor({own.r, own.g, own.b, alpha});
    }
}
} // namespace Tandrel
