// FPSMonitor: the per-frame average.
#include "game/scene/FPSMonitor.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"

namespace Tandrel::Utils
{
// Blends each frame's unscaled duration into a running average, skipping frames without a time
// service.
void FPSMonitor::Update()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    if (!time)
        return;
    // From 0, two frames of 0.02 s give 0.002 and then 0.0038.
    _deltaTime += (time->UnscaledDeltaTime() - _deltaTime) * kNewestWeight;
}
} // namespace Tandrel::Utils
