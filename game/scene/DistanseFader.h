// DistanseFader: makes an object's materials transparent as the main camera comes close.
#pragma once

#include "platform/math/Color.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Renderer.h"
#include "platform/ui/TextLabel.h"

namespace Tandrel
{
// Within 10 units of the main camera the alpha is 1 - min(1, 2.5 / distance): 0 at 2.5 units or closer,
// 0.5 at 5. At 10 units and beyond the main material gets back the colour it had at start. Colours go to
// the renderer's own material instances, never to the shared materials. An object with no renderer but a
// text label (a sign in the world) fades the label's colour the same way.
class DistanseFader : public platform::Component
{
public:
    static constexpr float kFadeDistance = 10.0f; // world units
    static constexpr float kClearDistance = 2.5f; // world units: fully transparent from here in

    void Start() override;
    void Update() override;

private:
    void FadeTo(float alpha);
    void FadeLabel(float distance);
    float DistanceToCamera() const; // kFadeDistance when there is no main camera

    platform::Color color;                            // the main material's colour at start
    platform::Ref<platform::Renderer> objectRenderer; // the renderer on the same object
    platform::Ref<platform::TextLabel> objectLabel;   // only where there is no renderer
};
} // namespace Tandrel
