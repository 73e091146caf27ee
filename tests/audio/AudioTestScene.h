// A small engine with the audio system on the game's own clips and a recording device, ticked with 1/60 s
// frames.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/Haptics.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/feedback/FeedbackTypes.h"
#include "platform/loop/Engine.h"

#include <filesystem>
#include <functional>
#include <string>

namespace fusebolt_test
{
inline std::filesystem::path GameClips()
{
    return std::filesystem::path(FUSEBOLT_CONTENT_DIR) / "audio";
}

class AudioTestScene
{
public:
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit AudioTestScene(int voices = platform::AudioSystem::kDefaultVoices,
                            const std::filesystem::path& clips = GameClips())
        : audio(engine, clips, voices)
    {
        platform::RegisterAudioTypes();
        platform::RegisterFeedbackTypes();
        audio.SetDevice(&device);
        engine.GetWorld().SetService<platform::Haptics>(&haptics);
    }

    void Tick(int frames = 1)
    {
        for (int i = 0; i < frames; ++i)
            engine.Tick(kFrame);
    }

    platform::World& World() { return engine.GetWorld(); }

    // A source on a new object of its own; `setup` runs before the object wakes.
    platform::AudioSource& Source(const std::string& clip,
                                  const std::function<void(platform::AudioSource&)>& setup = nullptr,
                                  const std::string& name = "speaker")
    {
        platform::SceneObject& o = World().CreateDormantObject(name);
        auto& s = o.AddComponent<platform::AudioSource>();
        s.SetClip(clip);
        if (setup)
            setup(s);
        World().FinishBuild({&o});
        return s;
    }

    platform::Engine engine;
    platform::RecordingAudioDevice device;
    platform::RecordingHaptics haptics;
    platform::AudioSystem audio;
};
} // namespace fusebolt_test
