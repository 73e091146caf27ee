// Haptics: a short vibration of the phone, where the front-end has one (the browser's navigator.vibrate);
// the desktop has none and installs nothing.
#pragma once

#include <vector>

namespace platform
{
class Haptics
{
public:
    virtual ~Haptics() = default;
    // Vibrates for about `milliseconds`; a new call replaces a vibration still running.
    virtual void Vibrate(int milliseconds) = 0;
};

// Keeps the vibrations asked for, for tests.
class RecordingHaptics final : public Haptics
{
public:
    void Vibrate(int milliseconds) override { pulses.push_back(milliseconds); }
    std::vector<int> pulses;
};
} // namespace platform
