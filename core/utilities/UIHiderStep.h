// UIHiderStep: the frame step every concrete hider shares.
#pragma once

#include "core/utilities/UIHider.h"

namespace Tandrel::Core::Utilities
{
// NOTE: one Update for every kind of hider, not one per kind: a screen mixes fades, scales and slides, and
// the engine's walk then calls the same code for each of them, which keeps the idle frame as cheap as the
// walk itself (with a function per kind the call target changes from one hider to the next).
class UIHiderStep : public UIHider
{
public:
    // At rest: one flag read, nothing of the UI touched.
    void Update() final
    {
        if (m_IsAtRest)
            return;
        Step();
    }

protected:
    // Moves the transition on by one frame; only called while it is not at rest.
    virtual void Step() = 0;
};
} // namespace Tandrel::Core::Utilities
