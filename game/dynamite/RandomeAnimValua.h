// RandomeAnimValua: gives an animated prop its own random "offset" when it starts, so props that share an
// animation do not move in step.
#pragma once

#include "platform/animation/AnimationController.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace Tandrel::Fusebolt
{
class RandomeAnimValua : public platform::Component
{
public:
    // The offset is r * kOffsetScale for r drawn from [0.5, 1.5].
    static constexpr float kOffsetScale = 0.98935825f;

    void Start() override;

    template <class B> static void Reflect(B& t) { t.Field("anim", &RandomeAnimValua::anim); }

private:
    platform::Ref<platform::AnimationController> anim; // has the float parameter "offset"
};
} // namespace Tandrel::Fusebolt
