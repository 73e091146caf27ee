// DistanseFader: the colour recorded at start and the per-frame fade.
#include "game/scene/DistanseFader.h"

#include "platform/camera/Camera.h"
#include "platform/math/Mathf.h"
#include "platform/object/Transform.h"
#include "platform/object/World.h"

namespace Tandrel
{
// Fades an object out as the main camera comes near, by changing the alpha of its colour. Start
// looks for a renderer or, failing that, a text label, and records the colour to restore; Update
// then measures the distance each frame and takes the matching path. An object with neither is
// left alone.
void DistanseFader::Start()
{
    objectRenderer = platform::Ref<platform::Renderer>(GetComponent<platform::Renderer>());
    if (!objectRenderer)
    {
        objectLabel = platform::Ref<platform::TextLabel>(GetComponent<platform::TextLabel>());
        if (objectLabel)
            color = objectLabel->GetColor();
        return;
    }
    if (platform::Material* main = objectRenderer->material())
        color = main->GetColor();
}

void DistanseFader::Update()
{
    if (!objectRenderer)
    {
        if (objectLabel)
            FadeLabel(DistanceToCamera());
        return;
    }
    platform::Material* main = objectRenderer->material();
    if (!main || !platform::Camera::Main(GetWorld()))
        return;
    float distance = DistanceToCamera();
    if (distance >= kFadeDistance)
    {
        main->SetColor(color);
        return;
    }
    // The ratio shrinks with distance, so alpha rises quickly at first and then levels off: 0 at
    // kClearDistance, 0.5 at twice that and 0.75 at four times, as long as these lie below
    // kFadeDistance.
    FadeTo(platform::Mathf::Lerp(1.0f, 0.0f, kClearDistance / distance));
}

float DistanseFader::DistanceToCamera() const
{
    const platform::Camera* camera = platform::Camera::Main(GetWorld());
    // With no main camera the object counts as far away, which gives a label its recorded alpha.
    if (!camera)
        return kFadeDistance;
    return platform::Vector3::Distance(camera->GetTransform().Position(), GetTransform().Position());
}

void DistanseFader::FadeLabel(float distance)
{
    // Inside the fade range the recorded alpha plays no part.
    float alpha =
        distance >= kFadeDistance ? color.a : platform::Mathf::Lerp(1.0f, 0.0f, kClearDistance / distance);
    objectLabel->SetColor({color.r, color.g, color.b, alpha});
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
