// Whole runs through the real content, heard through the recording device: every pickup, gate, door,
// detonation and end screen sounds once, nothing sounds while muted, and the same seed plays the same
// sounds at the same frames.
#include "tests/support/ContentRunTest.h"
#include "tests/support/TempFolder.h"

#include "app/session/SimSession.h"

#include "game/dynamite/GateOperation.h"

#include "platform/audio/RecordingAudioDevice.h"
#include "platform/log/Log.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/Volume.h"
#include "platform/storage/Settings.h"
#include "platform/ui/TextLabel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <tuple>

namespace
{
using fusebolt_sim::LevelResult;
using fusebolt_sim::SimConfig;
using fusebolt_sim::SimSession;
using Tandrel::Quenby::GateOperation;
using Tandrel::Quenby::OperationType;

// What the runner touched, frame by frame, as the game's own contact handlers saw it.
struct Touches
{
    struct Touch
    {
        // The engine's frame count at the contact, on the same clock the recording device stamps
        // its voices with, so the two can be compared directly.
        std::int64_t frame;
        std::string what; // the tag, or "GoodGate" / "BadGate"
    };
    std::vector<Touch> list;
    int Count(const std::string& what) const
    {
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [&](const Touch& t) { return t.what == what; }));
    }
};

// Listens on the runner's own object and changes nothing in the game. OnTriggerEnter uses out and
// frame unchecked, so both must be set before the first contact; Start does that right after
// adding the component.
class TouchLog final : public platform::Component
{
public:
    Touches* out = nullptr;
    void OnTriggerEnter(platform::Volume& other) override
    {
        // A gate's kind replaces its tag: plus and multiplay count as GoodGate, any other
        // operation as BadGate. Everything else keeps its tag, such as Dynomite or Trap.
        std::string what = other.Object().Tag();
        if (auto* gate = other.Object().GetComponent<GateOperation>())
            what =
                gate->typeOperation == OperationType::plus || gate->typeOperation == OperationType::multiplay
                    ? "GoodGate"
                    : "BadGate";
        out->list.push_back({frame(), what});
    }
    std::function<std::int64_t()> frame;
    // Empty because out and frame are wired in code by Start.
    template <class B> static void Reflect(B&) {}
};

using SoundList = std::vector<std::tuple<std::int64_t, std::string, float, float>>;

// Flattens the voices into plain tuples so that two runs compare with ==. Gain and pitch are
// compared exactly, so one different pitch is enough to make two lists differ.
SoundList Sounds(const platform::RecordingAudioDevice& device)
{
    SoundList out;
    for (const auto& v : device.Started())
        out.emplace_back(v.frame, v.clip, v.gain, v.pitch);
    return out;
}

class AudioRunTest : public fusebolt_test::ContentRunTest
{
protected:
    SimConfig Config(int level, std::uint64_t seed)
    {
        // The qualified name is needed: this method hides the base one, and an unqualified call
        // would recurse without end.
        SimConfig config = ContentRunTest::Config(level, seed);
        config.autoplay = true;
        return config;
    }

    // Starts the session and listens to the runner's touches from the first frame.
    void Start(SimSession& session)
    {
        std::vector<std::string> problems;
        ASSERT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
        platform::SceneObject* player = session.GetRuntime().GetWorld().FindByName("Player");
        ASSERT_NE(player, nullptr);
        auto& log = player->AddComponent<TouchLog>();
        log.out = &touches;
        platform::Engine& engine = session.GetRuntime().engine;
        // Captures the engine by reference and asks for the count at each touch; a number stored
        // here would stamp them all with the starting frame.
        log.frame = [&engine] { return engine.GetTime().FrameCount(); };
    }

    const platform::RecordingAudioDevice& Heard(SimSession& session)
    {
        return session.GetRuntime().audioRecorder;
    }

    // Plays a level in a data folder of its own (a fresh install), keeping what was heard.
    LevelResult PlayElsewhere(int level, std::uint64_t seed, SoundList& heard)
    {
        // Declared before session, so it is destroyed after it and the folder outlasts the session
        // that uses it.
        fusebolt_test::TempFolder other;
        SimConfig config = Config(level, seed);
        config.dataFolder = other.Root();
        SimSession session(config);
        std::vector<std::string> problems;
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function that returns
        // void.
        EXPECT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
        LevelResult result = session.PlayLevel();
        // Copied out now, because the recorder belongs to the session and goes with it when this
        // function returns.
        heard = Sounds(Heard(session));
        return result;
    }

    // Lives in the fixture, so it outlasts the session, a local of the test body, whose TouchLog
    // points here.
    Touches touches;
};

TEST_F(AudioRunTest, AWonLevelSoundsEveryPickupGateDoorAndDetonationOnce)
{
    platform::Log::SetDebugEnabled(true); // the door's "TNT COLIDE DOR" line counts the doors broken
    platform::LogCapture log;
    SimSession session(Config(0, 7));
    Start(session);
    const LevelResult level = session.PlayLevel();
    ASSERT_EQ(level.outcome, "win");
    ASSERT_GT(level.tier, 0);
    const platform::RecordingAudioDevice& heard = Heard(session);

    // Without at least one stick, the equality below could hold as 0 == 0 and prove nothing. The
    // door count is guarded the same way.
    ASSERT_GT(touches.Count("Dynomite"), 0) << "level 0 has sticks to pick up";
    EXPECT_EQ(heard.CountOf("Pickup"), touches.Count("Dynomite"));
    EXPECT_EQ(heard.CountOf("PickupStack"), touches.Count("DynomiteStac"));
    EXPECT_EQ(heard.CountOf("GateGood"), touches.Count("GoodGate"));
    EXPECT_EQ(heard.CountOf("GateBad"), touches.Count("BadGate"));
    EXPECT_EQ(heard.CountOf("BulletHit"), touches.Count("Bullet"));
    const int doors = log.Count("TNT COLIDE DOR");
    ASSERT_GT(doors, 0) << "level 0 has a door";
    EXPECT_EQ(heard.CountOf("DoorBlast"), doors);
    // The vault blasts build up to the tier reached: at tier 3, VaultBlast1 to VaultBlast3 sound
    // once each and VaultBlast4 and VaultBlast5 not at all.
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(heard.CountOf("VaultBlast" + std::to_string(k)), k <= level.tier ? 1 : 0) << "blast " << k;
    EXPECT_EQ(heard.CountOf("WinJingle"), 1);
    EXPECT_EQ(heard.CountOf("LoseSting"), 0);
    EXPECT_GE(heard.CountOf("Click"), 1) << "the win screen's button was pressed";
    for (const std::string& e : log.Messages(platform::LogLevel::Error))
        EXPECT_EQ(e.find("audio"), std::string::npos) << e;

    // Each pickup sounds in the very frame the runner touched it.
    std::vector<std::int64_t> touched;
    for (const auto& t : touches.list)
        if (t.what == "Dynomite")
            touched.push_back(t.frame);
    std::vector<std::int64_t> blips;
    for (const auto& v : heard.Started())
        if (v.clip == "Pickup")
            blips.push_back(v.frame);
    EXPECT_EQ(blips, touched);
}

TEST_F(AudioRunTest, ALostRunStingsOnceAndNeverReachesTheVault)
{
    // One tap starts the run; with no steering the first door ends it.
    std::vector<std::string> problems;
    auto script =
        platform::InputScript::Parse("frame 60 down 0 270 300\nframe 61 up 0 270 300\n", "idle", problems);
    ASSERT_TRUE(script);
    SimConfig config = Config(2, 3);
    // Config switches autoplay on; it goes off again here so that the script alone steers the run.
    config.autoplay = false;
    config.input = *script;
    // 2400 frames, which is 40 seconds at 60 frames a second, bounds the run if the door does not
    // end it.
    config.maxFrames = 60 * 40;
    SimSession session(config);
    Start(session);
    const LevelResult level = session.PlayLevel();
    ASSERT_EQ(level.outcome, "lose");
    const platform::RecordingAudioDevice& heard = Heard(session);
    EXPECT_EQ(heard.CountOf("LoseSting"), 1);
    EXPECT_EQ(heard.CountOf("WinJingle"), 0);
    EXPECT_EQ(heard.CountOf("VaultBlast1"), 0);
    EXPECT_EQ(heard.CountOf("MineThud"), touches.Count("Trap"));
}

TEST_F(AudioRunTest, TheSameSeedPlaysTheSameSoundsAtTheSameFrames)
{
    SoundList first;
    LevelResult firstLevel;
    {
        SimSession session(Config(1, 11));
        Start(session);
        firstLevel = session.PlayLevel();
        first = Sounds(Heard(session));
    }
    SoundList again;
    // The replay gets a data folder of its own, so nothing the first run saved can influence it.
    const LevelResult level = PlayElsewhere(1, 11, again);
    EXPECT_EQ(level.frames, firstLevel.frames);
    ASSERT_GT(first.size(), 10u);
    EXPECT_EQ(again, first);
}

TEST_F(AudioRunTest, AMutedGameIsSilentAndPlaysExactlyTheSameGame)
{
    SoundList heard;
    // The loud run uses a separate folder, which leaves the fixture's data folder untouched for
    // the muted run.
    const LevelResult loud = PlayElsewhere(0, 5, heard);
    ASSERT_GT(heard.size(), 10u);
    {
        // The inner scope destroys this Settings object before the session starts and reads the
        // choice back.
        platform::Settings stored(data.Root() / "settings.json");
        stored.SetInt("SoundMuted", 1);
    }
    SimSession session(Config(0, 5));
    Start(session);
    auto* label = session.GetRuntime().GetWorld().FindByName("Sound Button");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->GetComponentInChildren<platform::TextLabel>()->Text(), "SOUND OFF");
    const LevelResult quiet = session.PlayLevel();
    EXPECT_TRUE(Heard(session).Started().empty());
    EXPECT_EQ(quiet.outcome, loud.outcome);
    EXPECT_EQ(quiet.frames, loud.frames);
    EXPECT_EQ(quiet.dynamite, loud.dynamite);
    EXPECT_EQ(quiet.tier, loud.tier);
    // Playing a whole level must leave the stored choice as it was.
    EXPECT_EQ(session.GetRuntime().settings->GetInt("SoundMuted"), 1);
}
} // namespace
