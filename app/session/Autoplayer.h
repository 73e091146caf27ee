// Autoplayer: plays like a person with one finger. It looks at what is on the track ahead and on the screen,
// and acts only through touches queued into Input: taps on buttons, and drags that steer. How well it plays
// is its PlayerModel; its own mistakes come from a random source of its own, so the game's draws stay the
// game's.
#pragma once

#include "app/session/PlayerModel.h"
#include "app/session/SceneLook.h"

#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/math/Random.h"
#include "platform/math/Vector2.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

namespace fusebolt_sim
{
class Autoplayer final : public platform::EngineSystem
{
public:
    // The perfect player.
    Autoplayer(platform::Engine& engine, platform::Input& input);
    // `seed` is the run's seed: the model's mistakes are drawn from it.
    Autoplayer(platform::Engine& engine, platform::Input& input, const PlayerModel& model,
               std::uint64_t seed);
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
    // The lane the finger goes for now: what was chosen a reaction time ago, off by the aim error.
    float ActOn(float chosen, float bound);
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
    float m_Lane = 0.0f;   // the lane the finger steers for
    float m_Chosen = 0.0f; // the latest choice, which m_Lane follows a reaction time later

    PlayerModel m_Model;
    platform::Random m_Mistakes;
    std::deque<float> m_Seen; // choices not yet acted on, oldest first
    float m_AimedFor = 0.0f;  // the choice the aim error was drawn for
    bool m_AimDrawn = false;  // an aim error was drawn in this level
    float m_AimOffset = 0.0f;
    std::vector<bool> m_Misread; // per track thing: a gate this player reads the wrong way round
};
} // namespace fusebolt_sim
