// Audio's share of a frame with every voice busy, and the cost of starting one clip, on OpenAL Soft's null
// output (where this machine has no sound card) or on the recording device.
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/OpenAlDevice.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/loop/Engine.h"
#include "platform/object/SceneObject.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace
{
constexpr float kFrame = 1.0f / 60.0f;

struct Bed
{
    explicit Bed(bool openAl) : audio(engine, std::filesystem::path(FUSEBOLT_CONTENT_DIR) / "audio")
    {
        platform::RegisterAudioTypes();
        if (openAl)
        {
            ::setenv("ALSOFT_DRIVERS", "null", 0);
            std::string problem;
            output = platform::OpenAlDevice::Open(platform::AudioSystem::kDefaultVoices, problem);
        }
        audio.SetDevice(output ? static_cast<platform::AudioDevice*>(output.get()) : &recorder);
        for (int i = 0; i < platform::AudioSystem::kDefaultVoices; ++i)
        {
            platform::SceneObject& o = engine.GetWorld().CreateDormantObject("speaker");
            auto& s = o.AddComponent<platform::AudioSource>();
            s.SetClip(i % 2 ? "FuseHiss" : "DoorBlast");
            s.SetLoop(true);
            s.SetPitch(1.0f, 0.05f);
            engine.GetWorld().FinishBuild({&o});
            sources.push_back(&s);
        }
        for (auto* s : sources)
            s->Play();
    }
    ~Bed() { audio.SetDevice(nullptr); }

    // Starts the next source's sound; with every voice busy it takes the voice of another.
    void PlayNext(int step = 1)
    {
        sources[static_cast<size_t>(next)]->Play();
        next = (next + step) % static_cast<int>(sources.size());
        if (recorder.Started().size() > 100000)
            recorder.Clear();
    }
    const char* Label() const { return output ? "OpenAL null output" : "recording device"; }

    platform::Engine engine;
    platform::RecordingAudioDevice recorder;
    std::unique_ptr<platform::OpenAlDevice> output;
    platform::AudioSystem audio;
    std::vector<platform::AudioSource*> sources;
    int next = 0;
};

// A frame with 16 voices playing and two new sounds (a pickup and a blast) taking voices from them.
void BM_AudioFrameWithSixteenVoices(benchmark::State& state)
{
    Bed bed(state.range(0) != 0);
    for (auto _ : state)
    {
        bed.PlayNext(7);
        bed.PlayNext(10);
        bed.engine.Tick(kFrame);
    }
    state.SetLabel(bed.Label());
}
BENCHMARK(BM_AudioFrameWithSixteenVoices)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One clip start with every voice busy, so each start also stops the voice that gives way.
void BM_ClipStart(benchmark::State& state)
{
    Bed bed(state.range(0) != 0);
    for (auto _ : state)
        bed.PlayNext();
    state.SetLabel(bed.Label());
}
BENCHMARK(BM_ClipStart)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
