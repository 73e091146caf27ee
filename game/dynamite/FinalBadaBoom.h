// FinalBadaBoom: the finale controller that takes the count the character brought to the vault.
#pragma once

#include "platform/object/Component.h"

namespace Tandrel::Fusebolt
{
class FinalBadaBoom : public platform::Component
{
public:
    // Called by the inventory at every transfer tick once the backpack is empty, with the current count.
    void FinalBoom(int colectedDynomite);

    template <class B> static void Reflect(B& /*t*/) {}
};
} // namespace Tandrel::Fusebolt
