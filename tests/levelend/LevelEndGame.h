// What the level-end tests share: the fixture content, the screen points of its buttons, a finger's tap,
// and stand-ins for the player's own part in the level counter and the finish.
#pragma once

#include "tests/levelend/LevelCounterStandIn.h"
#include "tests/support/Harness.h"

#include "game/flow/ProgressKeys.h"

#include "platform/animation/AnimationController.h"
#include "platform/loop/Time.h"
#include "platform/object/World.h"
#include "platform/physics/Volume.h"
#include "platform/storage/Settings.h"

#include <filesystem>

namespace levelend_test
{
inline const std::filesystem::path kContent = std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content";
// The fixture's build list: five plain level scenes, then the finale scene.
constexpr int kFinaleScene = 5;

// Screen points (pixels, origin bottom-left) inside the fixture's buttons.
constexpr platform::Vector2 kWatchAds{160, 240};
constexpr platform::Vector2 kNo{380, 240};
constexpr platform::Vector2 kRestart{270, 440};
constexpr platform::Vector2 kMenuRestart{470, 900};

// A finger taps the point: down in one frame, up in the next (the click happens in the second).
inline void Tap(fusebolt_test::Harness& game, platform::Vector2 point, float frameSeconds = 1.0f / 60.0f)
{
    game.Press(point.x, point.y);
    game.Tick(1, frameSeconds);
    game.Release(point.x, point.y);
    game.Tick(1, frameSeconds);
}

// The player's part at the finish, as PlayerInput plays it: runs along +x until it touches the finish,
// then raises "CurenetLevel" and sets the character's "Finish", whose animation starts the finale.
class FinishStandIn : public platform::Component
{
public:
    float speed = 0.0f; // units per second along +x until the finish

    void Update() override
    {
        if (m_Finished)
            return;
        platform::Transform& t = GetTransform();
        t.SetPosition(t.Position() +
                      platform::Vector3{speed, 0, 0} * GetWorld().Service<platform::Time>().DeltaTime());
    }

    void OnTriggerEnter(platform::Volume& other) override
    {
        if (!other.Object().CompareTag("Finish"))
            return;
        m_Finished = true;
        auto& settings = GetWorld().Service<platform::Settings>();
        using Tandrel::Template00::ProgressKeys::CurenetLevel;
        settings.SetInt(CurenetLevel, settings.GetInt(CurenetLevel) + 1);
        if (auto* animator = GetComponent<platform::AnimationController>())
            animator->SetBool("Finish", true);
    }

    bool Finished() const { return m_Finished; }

    template <class B> static void Reflect(B& t) { t.Field("speed", &FinishStandIn::speed); }

private:
    bool m_Finished = false;
};

inline void RegisterStandIns()
{
    platform::TypeRegistry::Global().Register<LevelCounterStandIn>("LevelCounterStandIn");
    platform::TypeRegistry::Global().Register<FinishStandIn>("FinishStandIn");
}
} // namespace levelend_test
