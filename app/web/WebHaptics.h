// WebHaptics: vibration through the browser's navigator.vibrate, where the browser has it (browser builds
// only; elsewhere there is nothing to install).
#pragma once

#include "platform/audio/Haptics.h"

namespace web
{
class WebHaptics final : public platform::Haptics
{
public:
    // Quietly nothing in browsers without vibration (desktop browsers, iOS Safari).
    void Vibrate(int milliseconds) override;
    // Whether this browser offers navigator.vibrate at all.
    static bool IsAvailable();
};
} // namespace web
