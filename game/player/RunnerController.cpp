// RunnerController: the per-frame touch tracking.
#include "game/player/RunnerController.h"

#include "game/player/DragSteering.h"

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
    // The speed is kept between frames, and each move turns it round before adding the drag.
    _sidewaysSpeed =
        SteerByDrag(touch.phase, {viewport.x, viewport.y}, _touchLastPos, _sidewaysSpeed, sideSpeed);
}
} // namespace Tandrel::Runner
