// DoorFrame: what stands around a door (its frame and its price sign) goes with the door when it blows.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/physics/BoxVolume.h"

#include <vector>

namespace platform
{
class SceneObject;
}

namespace Tandrel::Fusebolt
{
// Watches the door's own volume, which the blast switches off: from the frame that sees it off, every
// object of `parts` is switched off too, so nothing of the door is left for the running camera to pass
// through. Once done it stops watching.
class DoorFrame : public platform::Component
{
public:
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("doorBox", &DoorFrame::doorBox).Field("parts", &DoorFrame::parts);
    }

private:
    platform::Ref<platform::BoxVolume> doorBox;              // the door's own volume
    std::vector<platform::Ref<platform::SceneObject>> parts; // the frame's pieces and the sign
};
} // namespace Tandrel::Fusebolt
