// AudioSource and the audio system together: when sources play, how voices are shared out, muting, pitch
// spread and vibration.
#include "tests/audio/AudioTestScene.h"

#include "platform/feedback/ContactSound.h"
#include "platform/log/Log.h"
#include "platform/object/SceneObject.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/BoxVolume.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using fusebolt_test::AudioTestScene;
using platform::AudioSource;

// Finds the method in the component's type information and invokes it with the argument. False
// means either that no such method exists or that it refused the argument, as PlayClip does with
// the number 3.
bool CallByName(platform::Component& target, const std::string& method, platform::MethodArg arg = {})
{
    const platform::MethodInfo* info = target.Type().FindMethod(method);
    return info && info->invoke(target, arg);
}

TEST(AudioSourceTest, PlayOnAwakeSoundsEachTimeTheObjectBecomesActiveAtThatFrame)
{
    AudioTestScene scene;
    // Moves off frame 0 first, so the recorded 3 shows that the real frame was noted and not a
    // default value.
    scene.Tick(3);
    AudioSource& s = scene.Source("Pickup", [](AudioSource& a) { a.SetPlayOnAwake(true); });
    ASSERT_EQ(scene.device.Started().size(), 1u);
    EXPECT_EQ(scene.device.Started()[0].frame, 3);
    EXPECT_EQ(scene.device.Started()[0].source, "speaker");

    s.Object().SetActive(false);
    scene.Tick(2);
    // Waking the object again counts as a new awake: 3 + 2 ticks puts this second start at frame
    // 5.
    s.Object().SetActive(true);
    ASSERT_EQ(scene.device.Started().size(), 2u);
    EXPECT_EQ(scene.device.Started()[1].frame, 5);

    AudioSource& quiet = scene.Source("Pickup");
    scene.Tick();
    EXPECT_EQ(scene.device.Started().size(), 2u) << "without playOnAwake it waits to be called";
    quiet.SetEnabled(false);
    quiet.Play();
    EXPECT_EQ(scene.device.Started().size(), 2u) << "a switched-off source is silent";
}

TEST(AudioSourceTest, AnimationEventsAndButtonsReachItByName)
{
    AudioTestScene scene;
    AudioSource& s = scene.Source("Click", [](AudioSource& a) { a.SetVolume(0.5f); });
    ASSERT_TRUE(CallByName(s, "Play"));
    // Plays another clip through the same source: the clip name comes from the argument, the gain
    // of 0.5 from the source.
    ASSERT_TRUE(CallByName(s, "PlayClip", std::string("VaultBlast3")));
    EXPECT_FALSE(CallByName(s, "PlayClip", 3)) << "PlayClip takes a clip name";
    ASSERT_EQ(scene.device.Started().size(), 2u);
    EXPECT_EQ(scene.device.Started()[0].clip, "Click");
    EXPECT_EQ(scene.device.Started()[1].clip, "VaultBlast3");
    EXPECT_FLOAT_EQ(scene.device.Started()[1].gain, 0.5f) << "the source's own settings apply";
    ASSERT_TRUE(CallByName(s, "Stop"));
    // No frame has passed since the two starts, so neither clip can have run out. Zero means that
    // Stop ended both voices of the source, not just the latest.
    EXPECT_EQ(scene.audio.PlayingCount(), 0);
}

TEST(AudioSourceTest, AOneShotRingsOutAfterItsSourceIsGoneAndALoopEndsWithIt)
{
    AudioTestScene scene;
    AudioSource& blast = scene.Source("DoorBlast"); // 1.2 s
    AudioSource& fuse = scene.Source("FuseHiss", [](AudioSource& a) { a.SetLoop(true); });
    blast.Play();
    fuse.Play();
    EXPECT_EQ(scene.audio.PlayingCount(), 2);

    // The two sources go in different ways, one destroyed and one deactivated. What decides the
    // voice's fate is whether it loops.
    scene.World().Destroy(blast.Object());
    fuse.Object().SetActive(false);
    scene.Tick();
    EXPECT_EQ(scene.audio.PlayingCount(), 1) << "the blast goes on; the fuse stopped";
    // The single stop is the fuse's. Destroying the blast's object sends no stop to the device.
    EXPECT_EQ(scene.device.StopCount(), 1);

    // With the tick above this makes 61 frames, about 1.02 s, still inside the 1.2 s clip. The
    // next 12 bring it to 73 frames, about 1.22 s, just past its end.
    scene.Tick(60);
    EXPECT_EQ(scene.audio.PlayingCount(), 1);
    scene.Tick(12);
    EXPECT_EQ(scene.audio.PlayingCount(), 0) << "a one-shot frees its voice once the clip has run out";
}

TEST(AudioSourceTest, WithEveryVoiceBusyTheQuietestGivesWayThenTheOldest)
{
    AudioTestScene scene(4);
    std::vector<AudioSource*> sources;
    // Leaves slots 0 and 2 loud and slots 1 and 3 quiet, with slot 0 the oldest. No frame is
    // ticked in this test, so age comes from the order of the starts alone.
    const float volumes[] = {1.0f, 0.3f, 1.0f, 0.3f};
    for (float v : volumes)
    {
        sources.push_back(&scene.Source("DoorBlast", [v](AudioSource& a) { a.SetVolume(v); }));
        sources.back()->Play();
    }
    ASSERT_EQ(scene.audio.PlayingCount(), 4);
    ASSERT_EQ(scene.device.StartSlots(), (std::vector<int>{0, 1, 2, 3}));

    sources[0]->Play(); // both quiet voices are candidates: the older one, in slot 1, goes
    EXPECT_EQ(scene.device.StopSlots(), (std::vector<int>{1}));
    sources[0]->Play(); // now slot 3 is the only quiet one
    sources[0]->Play(); // all loud: the oldest (slot 0) goes
    EXPECT_EQ(scene.device.StopSlots(), (std::vector<int>{1, 3, 0}));
    // A new sound takes the slot that was just freed, so the stops 1, 3, 0 come back as the last
    // three starts.
    EXPECT_EQ(scene.device.StartSlots(), (std::vector<int>{0, 1, 2, 3, 1, 3, 0}));
    EXPECT_EQ(scene.audio.PlayingCount(), 4);

    // Cycles through loud and quiet sources so that voices are taken over again and again; the
    // count must stay at the four given to the constructor.
    for (int i = 0; i < 500; ++i)
        sources[static_cast<size_t>(i % 4)]->Play();
    EXPECT_EQ(scene.audio.PlayingCount(), 4) << "never more voices than the system has";
}

TEST(AudioSourceTest, MutingStopsWhatPlaysAndStartsNothingButVibrationStays)
{
    AudioTestScene scene;
    AudioSource& fuse = scene.Source("FuseHiss", [](AudioSource& a) { a.SetLoop(true); });
    AudioSource& loss = scene.Source("StickLoss", [](AudioSource& a) { a.SetVibrate(60); });
    fuse.Play();
    scene.audio.SetMuted(true);
    EXPECT_EQ(scene.audio.PlayingCount(), 0);
    EXPECT_EQ(scene.device.StopCount(), 1);

    loss.Play();
    // Tries the other way to start a sound: waking with playOnAwake must stay silent under mute
    // just as Play does.
    scene.Source("WinJingle", [](AudioSource& a) { a.SetPlayOnAwake(true); });
    EXPECT_EQ(scene.device.Started().size(), 1u) << "only the fuse, from before the mute";
    EXPECT_EQ(scene.haptics.pulses, (std::vector<int>{60})) << "mute is for sound; the phone still buzzes";

    scene.audio.SetMuted(false);
    loss.Play();
    // One and not two: the play asked for during the mute is dropped, not made up for when the
    // sound returns.
    EXPECT_EQ(scene.device.CountOf("StickLoss"), 1);
    EXPECT_EQ(scene.haptics.pulses, (std::vector<int>{60, 60}));
}

TEST(AudioSourceTest, TheMusicLoopsUnderTheEffectsAndTheSoundButtonPausesItUntilItIsBackOn)
{
    AudioTestScene scene(4);
    auto music = [](AudioSource& a)
    {
        a.SetLoop(true);
        a.SetVolume(0.3f);
        a.SetPlayOnAwake(true);
    };
    AudioSource& loop = scene.Source("Music", music, "music");
    // The music starts first and so holds the first slot recorded, which the loop over the stops
    // below relies on.
    ASSERT_EQ(scene.device.CountOf("Music"), 1);
    EXPECT_TRUE(scene.device.Started()[0].loop);
    scene.Tick(600); // longer than the clip
    EXPECT_EQ(scene.audio.PlayingCount(), 1) << "a loop keeps its voice past the clip's end";

    // A burst of louder effects than there are voices: they share the other three.
    AudioSource& blast = scene.Source("DoorBlast");
    // The first three blasts fill the free voices and the other seven each need one taken over. At
    // 0.3 the music is the quietest voice, so volume alone would pick it; a loop must be spared.
    for (int i = 0; i < 10; ++i)
        blast.Play();
    for (int slot : scene.device.StopSlots())
        EXPECT_NE(slot, scene.device.StartSlots()[0]) << "the music is not cut off for an effect";

    // Empties the recording, so the counts and Started()[0] below describe only what happens from
    // the mute onwards.
    scene.device.Clear();
    scene.audio.SetMuted(true);
    EXPECT_EQ(scene.audio.PlayingCount(), 0);
    scene.Tick(30);
    EXPECT_EQ(scene.device.Started().size(), 0u) << "muted, nothing plays";
    scene.audio.SetMuted(false);
    ASSERT_EQ(scene.device.CountOf("Music"), 1) << "the music comes back with the sound";
    EXPECT_TRUE(scene.device.Started()[0].loop);
    EXPECT_FLOAT_EQ(scene.device.Started()[0].gain, 0.3f);
    EXPECT_EQ(scene.device.CountOf("DoorBlast"), 0) << "one-shots cut by the mute are over";

    // Muted before the music is asked for (a level opened with the sound off): it starts once unmuted.
    scene.audio.SetMuted(true);
    // Deactivated while muted, when the loop has no sounding voice to stop. The system must still
    // forget it, or unmuting would bring back two pieces of music.
    loop.Object().SetActive(false);
    scene.Source("Music", music, "nextMusic");
    scene.device.Clear();
    scene.audio.SetMuted(false);
    EXPECT_EQ(scene.device.CountOf("Music"), 1)
        << "only the new one: a loop whose source went away stays off";
    ASSERT_EQ(scene.device.Started().size(), 1u);
    EXPECT_EQ(scene.device.Started()[0].source, "nextMusic");

    // A new output (the browser opens one at the first touch) picks the music up.
    platform::RecordingAudioDevice later;
    // Switching devices starts the running loop again on the new one, without a call to Play.
    scene.audio.SetDevice(&later);
    EXPECT_EQ(later.CountOf("Music"), 1);
    scene.audio.SetDevice(&scene.device); // before `later` goes: the system outlives it
}

TEST(AudioSourceTest, PitchSpreadStaysInItsRangeRepeatsPerRunAndLeavesTheGameRandomAlone)
{
    auto pitches = [](AudioTestScene& scene)
    {
        // A spread of 0.1 is a share of the pitch, not an absolute step: 1.5 gives a range of 1.35
        // to 1.65.
        AudioSource& s = scene.Source("Pickup", [](AudioSource& a) { a.SetPitch(1.5f, 0.1f); });
        std::vector<float> out;
        for (int i = 0; i < 40; ++i)
        {
            s.Play();
            out.push_back(scene.device.Started().back().pitch);
        }
        return out;
    };
    AudioTestScene a;
    AudioTestScene b;
    // The first value of a fresh engine is the reference. After forty plays, scene a's engine must
    // still give that same first value, which it could not if audio had drawn from it.
    const float before = platform::Engine().GetRandom().Value();
    const std::vector<float> first = pitches(a);
    EXPECT_EQ(first, pitches(b)) << "the same run plays the same pitches";
    EXPECT_EQ(a.engine.GetRandom().Value(), before) << "audio draws from its own random source";
    std::set<float> distinct(first.begin(), first.end());
    // Forty draws may repeat now and then, so only more than twenty different values are asked
    // for. A spread that was ignored would give one.
    EXPECT_GT(distinct.size(), 20u);
    for (float p : first)
    {
        EXPECT_GE(p, 1.5f * 0.9f);
        EXPECT_LE(p, 1.5f * 1.1f);
    }
}

TEST(AudioSourceTest, AMisspeltClipIsNamedOnceWhenTheSceneOpensAndNeverPlays)
{
    // Must exist before the scene and its sources, so that an error logged while they are built is
    // caught.
    platform::LogCapture log;
    AudioTestScene scene;
    AudioSource& s = scene.Source("Pickpu", nullptr, "Coin");
    s.Play();
    s.Play();
    scene.Source("Pickpu", [](AudioSource& a) { a.SetPlayOnAwake(true); });
    const auto errors = log.Messages(platform::LogLevel::Error);
    // Two sources and three attempts to play share one misspelling, and still there is a single
    // error. It names the object that was built first, Coin.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("'Pickpu'"), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("'Coin'"), std::string::npos) << errors[0];
    EXPECT_TRUE(scene.device.Started().empty());
}

TEST(AudioSourceTest, DataFileNumbersOutOfRangeAreBroughtIntoRange)
{
    AudioTestScene scene;
    AudioSource& s = scene.Source("Click",
                                  [](AudioSource& a)
                                  {
                                      a.SetVolume(7.0f);
                                      a.SetPitch(-3.0f, 5.0f);
                                  });
    s.Play();
    ASSERT_EQ(scene.device.Started().size(), 1u);
    EXPECT_FLOAT_EQ(scene.device.Started()[0].gain, 1.0f);
    // The spread is random, so no exact pitch is expected, only that a base of -3 with a spread of
    // 5 still ends above zero.
    EXPECT_GT(scene.device.Started()[0].pitch, 0.0f);
}

TEST(ContactSoundTest, PlaysForTheTaggedOtherOnly)
{
    AudioTestScene scene;
    AudioSource& chime = scene.Source("GateGood");
    platform::SceneObject& gate = scene.World().CreateObject("gate");
    auto& contact = gate.AddComponent<platform::ContactSound>();
    platform::SceneObject& runner = scene.World().CreateObject("runner");
    runner.SetTag("Player");
    auto& runnerBox = runner.AddComponent<platform::BoxVolume>();
    platform::SceneObject& rock = scene.World().CreateObject("rock");
    auto& rockBox = rock.AddComponent<platform::BoxVolume>();

    contact.SetTarget("Player", chime);
    // The handler is called directly, so the boxes need no position and no physics step; they only
    // lead to an object with or without the tag.
    contact.OnTriggerEnter(rockBox);
    EXPECT_EQ(scene.device.CountOf("GateGood"), 0);
    contact.OnTriggerEnter(runnerBox);
    // Two entries with no exit between them count as two touches, so there is no once-only latch.
    contact.OnTriggerEnter(runnerBox);
    EXPECT_EQ(scene.device.CountOf("GateGood"), 2)
        << "every new touch sounds, as every pass applies the gate";
}
} // namespace
