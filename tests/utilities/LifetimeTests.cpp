// Lifetime helpers over real frames: effect objects that switch themselves off once their particles are
// gone, and objects that remove themselves as they are created.
#include "tests/utilities/LibraryScene.h"

#include "core/utilities/DestroyOnAwake.h"
#include "core/utilities/ParticleSystemDeactivater.h"

#include "platform/effects/ParticleEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace Tandrel::Core::Utilities;
using library_test::LibraryScene;

namespace
{
// Effects that emit a burst at a time into their cycle, of still particles that live a given time.
std::string Effect(const std::string& extra)
{
    // The text in extra follows the last field directly, so it has to start with a comma. With no
    // particles per second, an effect emits just what extra adds.
    return R"({"type": "ParticleEffect", "rateOverTime": 0,
    "startSpeedMin": 0, "startSpeedMax": 0, "shape": "Point")" +
           extra + "}";
}
// Puts three particles into the cycle at burstAt. The shortest and longest lifetimes are equal, so
// the moment the last particle dies is known: burstAt + lifetime, which is 0.4 + 1.2 = 1.6 s in
// the second case below.
std::string OneShot(float duration, float burstAt, float lifetime)
{
    return Effect(R"(, "looping": false, "duration": )" + std::to_string(duration) +
                  R"(, "bursts": [{"time": )" + std::to_string(burstAt) +
                  R"(, "count": 3}], "startLifetimeMin": )" + std::to_string(lifetime) +
                  R"(, "startLifetimeMax": )" + std::to_string(lifetime));
}
// Sets no "looping" field and so relies on the effect's default, which the cases need to be on. At
// 10 particles a second that live 0.5 s each, about five are alive at any time once it has got
// going.
const std::string kLooping =
    Effect(R"(, "rateOverTime": 10, "startLifetimeMin": 0.5, "startLifetimeMax": 0.5)");
// Leaves m_Time out, so the default interval applies. The cases below bracket it at one second:
// still active at 0.95 s, off at 1.05 s.
const std::string kDeactivater = R"({"type": "ParticleSystemDeactivater"})";

// One scene and the two moments that bracket the check expected to switch "Fx" off. The gap
// between them has to be wider than a frame, since time moves in frames of 1/60 s.
struct DeactivateCase
{
    const char* name;
    std::string objects;                                    // the object "Fx" carries the deactivater
    float stillActiveAt;                                    // seconds
    float goneAt;                                           // seconds; 0: still active after 10 s
    std::function<void(LibraryScene&)> meanwhile = nullptr; // done once, after the first frame
};

class Deactivation : public ::testing::TestWithParam<DeactivateCase>
{
};

// Runs to just before the expected check, then to just after it, so both an early and a late
// switch-off fail. For 0.95 and 1.05 s that means looking after 57 and after 63 frames, either
// side of frame 60.
TEST_P(Deactivation, SwitchesTheObjectOffAtTheFirstCheckThatFindsNothingPlaying)
{
    const DeactivateCase& c = GetParam();
    LibraryScene scene;
    scene.Build(R"({"objects": [)" + c.objects + "]}");
    platform::SceneObject& fx = scene.Find("Fx");
    // The first frame gives the components their Start, so meanwhile acts on a deactivater that is
    // already running.
    scene.Tick();
    if (c.meanwhile)
        c.meanwhile(scene);
    // One frame has already been ticked above, so it comes off the time still to run: 0.95 s is 57
    // frames, of which 56 are left.
    scene.RunFor(c.stillActiveAt - library_test::kFrame);
    EXPECT_TRUE(fx.ActiveSelf()) << "at " << c.stillActiveAt << " s";
    if (c.goneAt > 0)
    {
        scene.RunFor(c.goneAt - c.stillActiveAt);
        EXPECT_FALSE(fx.ActiveSelf()) << "at " << c.goneAt << " s";
    }
    else
    {
        // With the time before it, this spans at least ten default intervals, so an object that is
        // still active has outlasted many checks and not just the first.
        scene.RunFor(10.0f);
        EXPECT_TRUE(fx.ActiveSelf()) << "after 10 s more";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Deactivation,
    ::testing::Values(
        DeactivateCase{"ShortEffectGoesAtTheFirstCheck",
                       R"({"id": "fx", "name": "Fx", "components": [)" + OneShot(0.3f, 0.0f, 0.2f) + "," +
                           kDeactivater + "]}",
                       0.95f, 1.05f},
        DeactivateCase{"LiveParticlesOfAStoppedEffectWaitForTheNextCheck",
                       R"({"id": "fx", "name": "Fx", "components": [)" + OneShot(0.5f, 0.4f, 1.2f) + "," +
                           kDeactivater + "]}",
                       1.95f, 2.05f},
        DeactivateCase{"ALoopingEffectStays",
                       R"({"id": "fx", "name": "Fx", "components": [)" + kLooping + "," + kDeactivater + "]}",
                       5.0f, 0.0f},
        DeactivateCase{"AChildStillPlayingKeepsIt",
                       R"({"id": "fx", "name": "Fx", "components": [)" + OneShot(0.3f, 0.0f, 0.2f) + "," +
                           kDeactivater + R"(]}, {"id": "child", "parent": "fx", "components": [)" +
                           OneShot(0.3f, 0.0f, 2.5f) + "]}",
                       2.95f, 3.05f},
        DeactivateCase{"AGrandchildIsNotConsideredAndAPlainChildIsIgnored",
                       R"({"id": "fx", "name": "Fx", "components": [)" + OneShot(0.3f, 0.0f, 0.2f) + "," +
                           kDeactivater + R"(]}, {"id": "plain", "parent": "fx"},
                          {"id": "grand", "parent": "plain", "components": [)" +
                           kLooping + "]}",
                       0.95f, 1.05f},
        DeactivateCase{"NoEffectAtAllGoesAtTheFirstCheck",
                       R"({"id": "fx", "name": "Fx", "components": [)" + kDeactivater + R"(]},
                          {"id": "child", "parent": "fx", "components": [)" +
                           kLooping + "]}",
                       0.95f, 1.05f},
        DeactivateCase{"AShorterIntervalChecksSooner",
                       R"({"id": "fx", "name": "Fx", "components": [)" + OneShot(0.3f, 0.0f, 0.2f) +
                           R"(, {"type": "ParticleSystemDeactivater", "m_Time": 0.5}]})",
                       0.45f, 0.55f},
        DeactivateCase{
            "AConfiguredMainEffectElsewhereIsTheOneWatched",
            R"({"id": "fx", "name": "Fx", "components": [)" + OneShot(0.3f, 0.0f, 0.2f) +
                R"(, {"type": "ParticleSystemDeactivater", "m_ParticleSystem": "#far/ParticleEffect"}]},
                          {"id": "far", "name": "Far", "components": [)" +
                kLooping + "]}",
            5.0f, 0.0f},
        // The interval is game time: at half speed the first check comes after two real seconds.
        DeactivateCase{"ChecksFollowGameTime",
                       R"({"id": "fx", "name": "Fx", "components": [)" + OneShot(0.3f, 0.0f, 0.2f) + "," +
                           kDeactivater + "]}",
                       1.95f, 2.05f, [](LibraryScene& s) { s.Time().SetTimeScale(0.5f); }},
        DeactivateCase{"APausedGameChecksNothing",
                       R"({"id": "fx", "name": "Fx", "components": [)" + OneShot(0.3f, 0.0f, 0.2f) + "," +
                           kDeactivater + "]}",
                       5.0f, 0.0f, [](LibraryScene& s) { s.Time().SetTimeScale(0.0f); }},
        DeactivateCase{"AMainEffectDestroyedMeanwhileCountsAsFinished",
                       R"({"id": "fx", "name": "Fx", "components": [)" + kLooping + "," + kDeactivater + "]}",
                       0.5f, 1.05f,
                       [](LibraryScene& s)
                       { s.World().Destroy(*s.Find("Fx").GetComponent<platform::ParticleEffect>()); }}),
    [](const ::testing::TestParamInfo<DeactivateCase>& p) { return std::string(p.param.name); });

// Switches the object off once, gives it a new looping child while it is off, and switches it on
// again. The child would keep the object active if it were watched, so going off at the next check
// shows that it is not.
TEST(Deactivater, AfterReactivationTheTimerStartsOverAndLaterChildrenAreNotWatched)
{
    LibraryScene scene;
    scene.Build(R"({"objects": [{"id": "fx", "name": "Fx", "components": [)" + OneShot(0.3f, 0.0f, 0.2f) +
                "," + kDeactivater + "]}]}");
    platform::SceneObject& fx = scene.Find("Fx");
    scene.RunFor(1.05f);
    ASSERT_FALSE(fx.ActiveSelf());
    // Three intervals pass here, so time that wrongly counted while the object is off would bring
    // the next check forward.
    scene.RunFor(3.0f); // nothing runs while it is off

    // Created under an inactive parent, so the child's effect gets going when the parent is
    // activated below.
    platform::SceneObject& late = scene.World().CreateObject("Late", &fx.GetTransform());
    auto& looping = late.AddComponent<platform::ParticleEffect>();
    looping.SetRateOverTime(10.0f);
    fx.SetActive(true); // replays its own one-shot effect
    // Without this the test could pass for the wrong reason: a child that is not playing would not
    // hold the object back even if it were watched.
    ASSERT_TRUE(looping.IsPlaying());
    // The two runs bracket one full interval counted from the reactivation: 54 frames (0.9 s) and
    // then 66 frames (1.1 s).
    scene.RunFor(0.9f);
    EXPECT_TRUE(fx.ActiveSelf());
    scene.RunFor(0.2f);
    EXPECT_FALSE(fx.ActiveSelf()) << "the effect list was collected at the first activation";
}

// ---- DestroyOnAwake ----

TEST(DestroyOnAwake, ASceneObjectIsGoneAfterItsFirstFrame)
{
    LibraryScene scene;
    scene.Build(R"({"objects": [{"id": "d", "name": "Doomed", "components": [{"type": "DestroyOnAwake"}]},
        {"id": "c", "name": "DoomedChild", "parent": "d"}, {"id": "k", "name": "Kept"}]})");
    // A Ref turns false once its object is destroyed, so it can still be asked after the frame,
    // when a plain pointer would dangle.
    platform::Ref<platform::SceneObject> doomed(scene.Find("Doomed"));
    platform::Ref<platform::SceneObject> child(scene.Find("DoomedChild"));
    EXPECT_TRUE(doomed) << "still there until the end of the frame";
    scene.Tick();
    EXPECT_FALSE(doomed);
    // The child has no component of its own; it goes because its parent does.
    EXPECT_FALSE(child);
    EXPECT_NE(scene.World().FindByName("Kept"), nullptr);
}

TEST(DestroyOnAwake, ACopyOfATemplateIsGoneAtTheEndOfTheFrameItWasMadeIn)
{
    LibraryScene scene;
    std::vector<std::string> problems;
    // Comes from the test content folder that LibraryScene opens, not from scene text.
    platform::SceneObject* original = scene.content.Template("Doomed", problems);
    // The message guards against an empty list, as front() on an empty vector is undefined.
    ASSERT_NE(original, nullptr) << (problems.empty() ? "" : problems.front());
    // Gives the template a whole frame in which it would vanish if its own DestroyOnAwake ran.
    scene.Tick();
    // Made between two frames, so the copy lives until the end of the next tick.
    platform::Ref<platform::SceneObject> copy(scene.World().Instantiate(*original));
    EXPECT_TRUE(copy);
    scene.Tick();
    EXPECT_FALSE(copy);
    EXPECT_NE(scene.content.Template("Doomed", problems), nullptr) << "the template itself stays";
}

TEST(DestroyOnAwake, AnObjectInactiveAtLoadGoesWhenFirstActivated)
{
    LibraryScene scene;
    scene.Build(R"({"objects": [{"id": "d", "name": "Doomed", "active": false,
        "components": [{"type": "DestroyOnAwake"}]}]})");
    platform::Ref<platform::SceneObject> doomed(scene.Find("Doomed"));
    // Five frames go by to show that an inactive object does not get its Awake with time, just
    // with activation.
    scene.Tick(5);
    ASSERT_TRUE(doomed) << "not created yet";
    // Activation runs the delayed Awake at once, but the removal waits for the end of the frame,
    // so the object is still there on the next line.
    doomed->SetActive(true);
    EXPECT_TRUE(doomed);
    scene.Tick();
    EXPECT_FALSE(doomed);
}
} // namespace
