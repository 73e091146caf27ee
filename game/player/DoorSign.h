// DoorSign: writes on a door how much dynamite gets through it ("6+ TNT"), from what the runner throws.
#pragma once

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/TextLabel.h"

#include <string>

namespace Tandrel::Fusebolt::Player
{
// The runner throws only with more sticks than its `tntAmountToDestroy`, so the sign asks for one more.
// Written once, at the first frame, from the object tagged "Player"; without one the label keeps its text.
class DoorSign : public platform::Component
{
public:
    static std::string SignText(int tntAmountToDestroy);

    void Start() override;

    template <class B> static void Reflect(B& t) { t.Field("signText", &DoorSign::signText); }

private:
    platform::Ref<platform::TextLabel>
        signText; // the door's world-space label; empty: the one on this object
};
} // namespace Tandrel::Fusebolt::Player
