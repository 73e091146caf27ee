// FinishGate: the gate over the finish line stands until the runner crosses it; the vault's cameras then
// look through where it stood.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

#include <vector>

namespace platform
{
class SceneObject;
class Volume;
} // namespace platform

namespace Tandrel::Fusebolt
{
// On the finish line's object: the first touch of the object tagged "Player" switches off every object of
// `parts` (the posts, the banner, its text). Anything else touching the line is ignored.
class FinishGate : public platform::Component
{
public:
    void OnTriggerEnter(platform::Volume& other) override;

    template <class B> static void Reflect(B& t) { t.Field("parts", &FinishGate::parts); }

private:
    std::vector<platform::Ref<platform::SceneObject>> parts; // what stands over the line
};
} // namespace Tandrel::Fusebolt
