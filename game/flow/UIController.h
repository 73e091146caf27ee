// UIController: a plain restart button that goes back to the first scene of the build, with no report and
// no change to the stored progress.
#pragma once

#include "platform/object/Component.h"
#include "platform/ui/UiButton.h"

class UIController : public platform::Component
{
public:
    // Asks for build index 0, after the frame.
    void Restart();

    // Wires the restart button.
    void Start() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("restart", &UIController::restart);
        t.Method("Restart", &UIController::Restart);
    }

private:
    platform::Ref<platform::UiButton> restart;
};
