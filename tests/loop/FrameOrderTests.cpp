// The frame runs its steps in one fixed order; timed routines wait as they say.
#include "platform/loop/Engine.h"
#include "platform/loop/Routine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace
{
// Points to the running test's list, so systems and components can write to it without being
// handed the fixture. It is null between tests, and Trace then drops the word.
std::vector<std::string>* g_Trace = nullptr;
void Trace(const std::string& s)
{
    if (g_Trace)
        g_Trace->push_back(s);
}

class TraceSystem : public EngineSystem
{
public:
    void OnInput() override { Trace("input"); }
    void OnPhysicsStep(float) override { Trace("physics"); }
    void OnUiEvents() override { Trace("ui"); }
    void OnAnimate(float) override { Trace("animate"); }
    void OnCameras() override { Trace("cameras"); }
    void OnRender() override { Trace("render"); }
    void OnFrameEnd() override { Trace("frame-end"); }
};

// Leaves one word per callback and starts two endless routines, which leave one word each time
// they resume. Comparing the whole list therefore shows both the order and any step that ran twice
// or not at all.
class Traced : public Component
{
public:
    void Awake() override { Trace("Awake"); }
    void OnEnable() override { Trace("OnEnable"); }
    void Start() override
    {
        Trace("Start");
        StartRoutine(*this, Frames());
        StartRoutine(*this, EndOfFrames());
    }
    void FixedUpdate() override { Trace("FixedUpdate"); }
    void Update() override { Trace("Update"); }
    void LateUpdate() override { Trace("LateUpdate"); }
    void OnDestroy() override { Trace("OnDestroy"); }

    Routine Frames()
    {
        while (true)
        {
            // The wait comes before the word, so the frame that starts the routine leaves no
            // "routine" in the trace.
            co_await NextFrame();
            Trace("routine");
        }
    }
    Routine EndOfFrames()
    {
        while (true)
        {
            co_await EndOfFrame();
            Trace("end-of-frame-routine");
        }
    }
};

class FrameOrderTest : public ::testing::Test
{
protected:
    void SetUp() override { g_Trace = &trace; }
    void TearDown() override { g_Trace = nullptr; }
    std::vector<std::string> trace;
};

TEST_F(FrameOrderTest, TickRunsTheStepsInTheirFixedOrder)
{
    Engine engine;
    TraceSystem system;
    engine.AddSystem(system);
    SceneObject& o = engine.GetWorld().CreateObject("o");
    o.AddComponent<Traced>();
    // Adding the component runs these two at once, before any frame. Start waits for the first
    // Tick.
    EXPECT_EQ(trace, (std::vector<std::string>{"Awake", "OnEnable"}));
    trace.clear();

    // 0.02 s is exactly one physics step.
    engine.Tick(0.02f);
    // Start runs after the input and before the first physics step. The end-of-frame routine,
    // started there as well, already resumes in this same frame.
    const std::vector<std::string> first = {
        "input",   "Start",  "FixedUpdate",          "physics",  "ui", "Update", "animate", "LateUpdate",
        "cameras", "render", "end-of-frame-routine", "frame-end"};
    EXPECT_EQ(trace, first) << "a routine waiting for the next frame does not resume in the frame it started";
    trace.clear();

    engine.Tick(0.02f);
    // Start is gone, and the routine waiting for the next frame now resumes between Update and the
    // animation.
    const std::vector<std::string> second = {"input",
                                             "FixedUpdate",
                                             "physics",
                                             "ui",
                                             "Update",
                                             "routine",
                                             "animate",
                                             "LateUpdate",
                                             "cameras",
                                             "render",
                                             "end-of-frame-routine",
                                             "frame-end"};
    EXPECT_EQ(trace, second);
}

TEST_F(FrameOrderTest, PhysicsStepsFollowTheGameClock)
{
    struct Case
    {
        float frame;
        int frames;
        int expectedSteps;
    };
    // A step is 0.02 s of game time. 60 frames of 1/60 s make 1 s and 50 steps; 4 frames of 0.05 s
    // make 0.2 s and 10 steps, so time left over in one frame counts in the next. The single 1 s
    // frame gives only 8, fewer than the 12 that fit into 0.25 s, so the steps of one frame are
    // limited too.
    const Case cases[] = {{1.0f / 60.0f, 60, 50}, {0.02f, 10, 10}, {0.05f, 4, 10}, {1.0f, 1, 8}};
    for (const Case& c : cases)
    {
        // A new engine for each case, so no left-over time carries over. The trace belongs to the
        // fixture and has to be cleared by hand.
        Engine engine;
        TraceSystem system;
        engine.AddSystem(system);
        trace.clear();
        for (int i = 0; i < c.frames; ++i)
            engine.Tick(c.frame);
        int steps = static_cast<int>(std::count(trace.begin(), trace.end(), "physics"));
        EXPECT_EQ(steps, c.expectedSteps) << "frame " << c.frame;
    }
}

TEST_F(FrameOrderTest, DeltaTimeIsScaledAndClamped)
{
    Engine engine;
    Time& time = engine.GetTime();
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.1f);
    time.SetTimeScale(0.5f);
    engine.Tick(0.1f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.05f);
    EXPECT_FLOAT_EQ(time.UnscaledDeltaTime(), 0.1f);
    engine.Tick(2.0f);
    EXPECT_FLOAT_EQ(time.DeltaTime(), 0.125f) << "long frames are cut to 0.25 s before scaling";
    EXPECT_NEAR(time.GameTime(), 0.1 + 0.05 + 0.125, 1e-6);
    // 0.1 + 0.1 + 2.0: the unscaled clock takes the long frame in full, while the game clock above
    // gets only 0.125 s of it.
    EXPECT_NEAR(time.UnscaledTime(), 2.2, 1e-6);
    EXPECT_EQ(time.FrameCount(), 3);
}

// Waits once and notes the game time at which it resumes, even when the wait itself is unscaled.
// Set the fields before the first Tick, because Start begins the wait there.
class Waiter : public Component
{
public:
    std::vector<double> resumedAt;
    float seconds = 0.1f;
    bool unscaled = false;
    void Start() override { StartRoutine(*this, Wait()); }
    Routine Wait()
    {
        if (unscaled)
            co_await WaitUnscaledSeconds(seconds);
        else
            co_await WaitSeconds(seconds);
        resumedAt.push_back(GetWorld().Service<Time>().GameTime());
    }
};

TEST_F(FrameOrderTest, WaitSecondsResumesInTheFirstFrameThatReachesTheTime)
{
    Engine engine;
    auto& waiter = engine.GetWorld().CreateObject("w").AddComponent<Waiter>();
    for (int i = 0; i < 6; ++i)
        engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(waiter.resumedAt.empty())
        << "6 frames are exactly the wait: 0.1 s after the first frame's start";
    // The wait began in the first frame, at 1/60 s, so it is due at 1/60 + 6/60 = 7/60 s, which
    // the seventh frame reaches.
    engine.Tick(1.0f / 60.0f);
    ASSERT_EQ(waiter.resumedAt.size(), 1u);
    EXPECT_NEAR(waiter.resumedAt[0], 7.0 / 60.0, 1e-6);
}

TEST_F(FrameOrderTest, ScaledWaitsStretchWithTimeScaleAndUnscaledOnesDoNot)
{
    Engine engine;
    engine.GetTime().SetTimeScale(0.5f);
    auto& scaled = engine.GetWorld().CreateObject("a").AddComponent<Waiter>();
    auto& real = engine.GetWorld().CreateObject("b").AddComponent<Waiter>();
    real.unscaled = true;
    int frames = 0;
    // The limit of 100 frames ends the loop if the wait never resumes, so the test fails instead
    // of hanging.
    while (scaled.resumedAt.empty() && frames < 100)
    {
        engine.Tick(0.05f);
        ++frames;
    }
    // Each frame adds 0.05 * 0.5 = 0.025 s of game time. The wait is due at 0.125 s, which is
    // frame 5.
    EXPECT_EQ(frames, 5) << "0.1 s of game time at half speed after a start at 0.025 s";
    EXPECT_EQ(real.resumedAt.size(), 1u);
}

TEST_F(FrameOrderTest, RoutinesStopWithTheirOwner)
{
    Engine engine;
    SceneObject& o = engine.GetWorld().CreateObject("o");
    auto& waiter = o.AddComponent<Waiter>();
    // The whole test lasts 0.3 s, so a 1 s wait cannot end by itself. Only the destroyed owner can
    // bring the running count to 0.
    waiter.seconds = 1.0f;
    engine.Tick(0.1f);
    EXPECT_EQ(engine.GetRoutines().RunningCount(), 1u);
    engine.GetWorld().Destroy(o);
    engine.Tick(0.1f);
    engine.Tick(0.1f);
    EXPECT_EQ(engine.GetRoutines().RunningCount(), 0u);
}

TEST_F(FrameOrderTest, ObjectsDestroyedDuringAFrameStillExistUntilItsEnd)
{
    struct Destroyer : Component
    {
        // The reference turns false once its object is gone, so it can be tested after the
        // victim's end, where a plain pointer could not.
        Ref<SceneObject> target;
        bool sawAliveInLateUpdate = false;
        void Update() override
        {
            if (target)
                GetWorld().Destroy(*target);
        }
        // Runs later in the same frame than the Destroy call in Update, so it sees whether the
        // victim outlasts that call.
        void LateUpdate() override { sawAliveInLateUpdate = static_cast<bool>(target); }
    };
    Engine engine;
    SceneObject& victim = engine.GetWorld().CreateObject("victim");
    auto& d = engine.GetWorld().CreateObject("d").AddComponent<Destroyer>();
    d.target = Ref<SceneObject>(victim);
    engine.Tick(1.0f / 60.0f);
    EXPECT_TRUE(d.sawAliveInLateUpdate);
    EXPECT_FALSE(d.target);
}
} // namespace
