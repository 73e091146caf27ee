// GroundParts: the level's ground pieces, shown up to the finish and hidden past it.
#pragma once

#include "platform/object/Component.h"

#include <vector>

namespace Tandrel::Fusebolt::Player
{
class GroundParts : public platform::Component
{
public:
    // Shows every piece whose world x is at most lastXPos + 4 and hides the others, in list order.
    void Init(float lastXPos);

    template <class B> static void Reflect(B& t)
    {
        t.Field("objectsToInit", &GroundParts::objectsToInit);
        t.Method("Init", &GroundParts::Init);
    }

private:
    std::vector<platform::Ref<platform::SceneObject>> objectsToInit;
};
} // namespace Tandrel::Fusebolt::Player
