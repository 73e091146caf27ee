// DestroyOnAwake: removes its object in the frame it is created or loaded.
#pragma once

#include "platform/object/Component.h"

namespace Tandrel::Core::Utilities
{
// Always, also in development builds: the object is gone at the end of the frame it was created in.
class DestroyOnAwake : public platform::Component
{
public:
    void Awake() override;
};
} // namespace Tandrel::Core::Utilities
