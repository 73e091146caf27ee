// RunnerController: the per-frame touch tracking.
#include "game/player/RunnerController.h"

#include "platform/input/Input.h"
#include "platform/object/World.h"

namespace Tandrel::Runner
{
void RunnerController::Update()
{
    const auto* input = GetWorld().FindService<platform::Input>();
    if (!input || input->TouchCount() == 0 || !mainCamera)
        return;
    const platform::Touch& touch = input->GetTouch(0);
    platform::Vector3 viewport =
        mainCamera->ScreenToViewportPoint({touch.position.x, touch.position.y, 0.0f});
    switch (touch.phase)
    {
    case platform::TouchPhase::Began:
        _touchLastPos = {viewport.x, viewport.y};
        break;
    case platform::TouchPhase::Ended:
        _sidewaysSpeed = 0.0f;
        break;
    case platform::TouchPhase::Moved:
        // The speed is kept between frames, and each move turns it round before adding the drag.
        _sidewaysSpeed = -(_sidewaysSpeed + sideSpeed * (viewport.x - _touchLastPos.x));
        _touchLastPos = {viewport.x, viewport.y};
        break;
    case platform::TouchPhase::Stationary:
    case platform::TouchPhase::Canceled:
        break;
    }
}
} // namespace Tandrel::Runner
