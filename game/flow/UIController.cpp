// UIController: the restart button.
#include "game/flow/UIController.h"

#include "platform/object/World.h"
#include "platform/scene/Scenes.h"
#include "platform/ui/UiButton.h"

void UIController::Start()
{
    // The handler holds a Ref and tests it on each click, so a button that outlives this
    // controller does not call into a destroyed object.
    if (restart)
        restart->OnClick().AddListener(
            [self = platform::Ref<UIController>(this)]
            {
                if (self)
                    self->Restart();
            });
}

void UIController::Restart()
{
    if (auto* scenes = GetWorld().FindService<platform::Scenes>())
        scenes->LoadScene(0);
}
