// Whole small runs with the player and the dynamite side together: a finger steers through pick-ups and a
// gate, a thrown stick flies to the door and opens it, and the character reaches the finish; the player
// object's contact handlers agree whichever runs first.
#include "tests/player/PlayerScene.h"

#include "game/flow/ProgressKeys.h"

#include "platform/camera/VirtualCamera.h"
#include "platform/log/Log.h"
#include "platform/physics/BoxVolume.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace player_test;
using Tandrel::Template00::ProgressKeys::CurenetLevel;

namespace
{
std::filesystem::path RunContent()
{
    return std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content";
}

// Steers like a thumb would: where the character should be across the track at each stretch of it.
float TargetZ(float x)
{
    if (x < 9.5f)
        return -1.5f; // the three sticks lie to the right
    if (x < 13.0f)
        return 1.5f; // the stack lies to the left
    return 0.0f;
}

// Drives the finger for one frame: a drag of 11 pixels (beyond the step threshold) towards the target, or a
// resting finger once there.
class Thumb
{
public:
    explicit Thumb(PlayerScene& scene) : m_Scene(scene) {}

    void Down()
    {
        m_Scene.game.Press(m_X, 1000);
        m_Scene.Tick();
    }
    void Frame()
    {
        platform::Vector3 p = m_Scene.PlayerTransform().Position();
        float target = TargetZ(p.x);
        // A drag to the right steers towards -z.
        if (p.z > target + 0.1f)
            m_X += 11.0f;
        else if (p.z < target - 0.1f)
            m_X -= 11.0f;
        m_X = std::clamp(m_X, 0.0f, static_cast<float>(kScreenWidth));
        m_Scene.game.Drag(m_X, 1000);
        m_Scene.Tick();
    }

private:
    PlayerScene& m_Scene;
    float m_X = 500.0f;
};

struct Sample
{
    float x;
    int count;
};

TEST(RunTest, AFingerSteersThroughPickUpsAndAGateAThrowOpensTheDoorAndTheRunReachesTheFinish)
{
    PlayerScene scene(1, RunContent());
    ASSERT_TRUE(scene.Load());
    scene.Tick(5);
    EXPECT_EQ(scene.Inventory().DynomiteAmount(), 5) << "the starter gift of the first level";

    Thumb thumb(scene);
    thumb.Down();
    auto& controller = scene.Controller();
    ASSERT_EQ(controller.CurrentState(), &controller.runningState);

    auto* loseZone = scene.Find("LoseZone").GetComponent<platform::BoxVolume>();
    std::vector<Sample> samples;
    bool loseZoneOffInTime = false;
    int frames = 0;
    while (controller.CurrentState() != &controller.finishState && frames++ < 1200)
    {
        thumb.Frame();
        float x = scene.PlayerTransform().Position().x;
        samples.push_back({x, scene.Inventory().DynomiteAmount()});
        if (x < 30.0f && !loseZone->Enabled())
            loseZoneOffInTime = true;
        ASSERT_FALSE(scene.Input().isLuse) << "lost at x " << x;
    }
    ASSERT_EQ(controller.CurrentState(), &controller.finishState) << "the finish was not reached";

    auto countAt = [&](float x)
    {
        auto it = std::find_if(samples.begin(), samples.end(), [&](const Sample& s) { return s.x >= x; });
        return it == samples.end() ? -1 : it->count;
    };
    EXPECT_EQ(countAt(9.5f), 8) << "three sticks";
    EXPECT_EQ(countAt(14.0f), 13) << "and a stack of five";
    EXPECT_EQ(countAt(20.0f), 23) << "and a plus gate of ten";
    EXPECT_EQ(countAt(27.0f), 18) << "five sticks thrown at the door";
    EXPECT_TRUE(loseZoneOffInTime) << "the stick reached the door before the character reached its lose zone";
    for (const char* pick : {"Pick0", "Pick1", "Pick2", "Stack"})
        EXPECT_FALSE(scene.Find(pick).ActiveSelf()) << pick << " was not picked up";

    platform::SceneObject* stick = nullptr;
    for (platform::SceneObject* root : scene.game.World().RootObjects())
        if (root->CompareTag("TNT"))
            stick = root;
    ASSERT_NE(stick, nullptr) << "the thrown stick stays in the scene";
    EXPECT_FALSE(stick->ActiveSelf()) << "and is hidden where it hit";
    EXPECT_GT(stick->GetTransform().Position().x, 30.0f) << "at the door, not at the hand";

    EXPECT_EQ(scene.game.Settings().GetInt(CurenetLevel), 2);
    EXPECT_EQ(scene.Find("VaultCam").GetComponent<platform::VirtualCamera>()->Priority(), 10);
    EXPECT_FALSE(scene.Find("LoseScreen").ActiveInHierarchy());
    EXPECT_FALSE(scene.Find("Counter").GetComponent<platform::TextLabel>()->Enabled()) << "the counter hides";

    std::size_t starts = 0;
    for (const auto& call : scene.game.clientA.Calls())
        starts += call.eventName == "level_start" ? 1 : 0;
    EXPECT_EQ(starts, 1u);

    // The finish animation walks the character into the vault and starts the transfer.
    scene.Tick(60);
    EXPECT_TRUE(scene.Inventory().needTurnOffVis);
    EXPECT_EQ(scene.Inventory().DynomiteAmount(), 18);
}

TEST(RunTest, ADoorMetWithTooLittleDynamiteEndsTheRunAtItsLoseZone)
{
    PlayerScene scene(1, RunContent());
    scene.game.Settings().SetInt(CurenetLevel, 3); // no starter gift
    scene.Build(
        [](Json& document)
        {
            ComponentIn(document, "player", "PlayerStateController")["playerState"] = "Running";
            ComponentIn(document, "player", "PlayerInput")["tntAmountToDestroy"] =
                10; // the gate's ten are not enough
        },
        "scenes/Run.json");
    scene.Tick(400);
    EXPECT_EQ(scene.Inventory().DynomiteAmount(), 10);
    EXPECT_TRUE(scene.Input().isLuse);
    EXPECT_TRUE(scene.Find("LoseScreen").ActiveInHierarchy());
    EXPECT_FALSE(scene.Animator().GetBool("throwDinomyte"));
    float x = scene.PlayerTransform().Position().x;
    // The lose zone's front face is at 30.75; the character's half-width is 0.5.
    EXPECT_NEAR(x, 30.3f, 0.1f) << "stopped at the lose zone";
    scene.Tick(30);
    EXPECT_EQ(scene.PlayerTransform().Position().x, x);
}

// The player object's three contact handlers with the real inventory, in the scene's order and reversed.
class HandlerOrderTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override
    {
        scene.Build(
            [](Json& document)
            {
                ComponentIn(document, "player", "PlayerStateController")["playerState"] = "Running";
                ComponentIn(document, "player", "PlayerInput")["moveSpeed"] = 0;
                if (!GetParam())
                    return;
                Json& components = ObjectIn(document, "player")["components"];
                std::reverse(components.begin(), components.end());
            },
            "scenes/Run.json");
        scene.Tick();
    }
    PlayerScene scene{1, RunContent()};
};

TEST_P(HandlerOrderTest, ABulletCostsOneStickOnceAndIsRemovedAtTheEndOfTheFrame)
{
    scene.SetCount(20);
    platform::Ref<platform::SceneObject> bullet(&scene.Find("Bullet"));
    platform::LogCapture log;
    scene.Touch("Bullet");
    EXPECT_FALSE(bullet);
    EXPECT_EQ(scene.Inventory().DynomiteAmount(), 19);
    EXPECT_EQ(log.Count("Bullet HIT"), 1);
    EXPECT_EQ(log.Count("Bullet  Anim HIT"), 1);
    EXPECT_TRUE(scene.Animator().GetBool("getHit"));
}

TEST_P(HandlerOrderTest, TheFinishEndsTheRunCountsTheLevelAndHidesTheCounter)
{
    scene.Touch("Finish");
    EXPECT_EQ(scene.Controller().CurrentState(), &scene.Controller().finishState);
    EXPECT_EQ(scene.game.Settings().GetInt(CurenetLevel), 2);
    EXPECT_TRUE(scene.Animator().GetBool("Finish"));
    EXPECT_FALSE(scene.Find("Counter").GetComponent<platform::TextLabel>()->Enabled());
}

TEST_P(HandlerOrderTest, AThrowZoneSpendsTheSticksOnceAndStartsTheThrow)
{
    scene.SetCount(6);
    scene.Touch("ThrowZone");
    EXPECT_EQ(scene.Inventory().DynomiteAmount(), 1);
    EXPECT_TRUE(scene.Animator().GetBool("throwDinomyte"));
    EXPECT_FALSE(scene.Find("LoseScreen").ActiveInHierarchy());
}

INSTANTIATE_TEST_SUITE_P(Orders, HandlerOrderTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param)
                         { return param.param ? std::string("Reversed") : std::string("AsInTheScene"); });
} // namespace
