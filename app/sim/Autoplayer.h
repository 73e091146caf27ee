// Autoplayer: plays like a person with one finger. It looks at what is on the track ahead and on the screen,
// and acts only through touches queued into Input: taps on buttons, and drags that steer.
#pragma once

#include "app/sim/SceneLook.h"

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <string>

namespace fusebolt_sim
{
class Autoplayer final : public platform::EngineSystem
{
public:
    Autoplayer(platform::Engine& engine, platform::Input& input);
    ~Autoplayer() override;
    Autoplayer(const Autoplayer&) = delete;
    Autoplayer& operator=(const Autoplayer&) = delete;

    // Call when a new scene has loaded: the player looks at the fresh screen.
    void OnSceneLoaded(const SceneLook& look);
    // Decides after each frame what the finger does in the next one.
    void OnFrameEnd() override;

private:
    enum class Finger
    {
        Up,
        Down
    };
    void TapButtonOnScreen();
    void Steer();
    float ChooseLane(float playerX, float playerZ, float bound);
    void Press(platform::Vector2 at);
    void MoveTo(platform::Vector2 at);
    void Release();

    const SceneLook* m_Look = nullptr;
    platform::Engine& m_Engine;
    platform::Input& m_Input;
    Finger m_Finger = Finger::Up;
    platform::Vector2 m_FingerAt;
    int m_FramesInScene = 0;
    int m_TapCooldown = 0;
    bool m_Running = false;
    float m_Lane = 0.0f;
};
} // namespace fusebolt_sim
