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
    }
    ~Bed() { audio.SetDevice(nullptr); }

    platform::Engine engine;
    platform::RecordingAudioDevice recorder;
    std::unique_ptr<platform::OpenAlDevice> output;
    platform::AudioSystem audio;
    std::vector<platform::AudioSource*> sources;
};

// A frame with 16 voices playing and two new sounds (a pickup and a blast) taking voices from them.
void BM_AudioFrameWithSixteenVoices(benchmark::State& state)
{
    Bed bed(state.range(0) != 0);
    for (auto* s : bed.sources)
        s->Play();
    int next = 0;
    for (auto _ : state)
    {
        bed.sources[static_cast<size_t>(next)]->Play();
        bed.sources[static_cast<size_t>((next + 7) % 16)]->Play();
        next = (next + 1) % 16;
        bed.engine.Tick(kFrame);
        if (bed.recorder.Started().size() > 100000)
            bed.recorder.Clear();
    }
    state.SetLabel(bed.output ? "OpenAL null output" : "recording device");
}
BENCHMARK(BM_AudioFrameWithSixteenVoices)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// One clip start with every voice busy, so each start also stops the voice that gives way.
void BM_ClipStart(benchmark::State& state)
{
    Bed bed(state.range(0) != 0);
    for (auto* s : bed.sources)
        s->Play();
    int next = 0;
    for (auto _ : state)
    {
        bed.sources[static_cast<size_t>(next)]->Play();
        next = (next + 1) % 16;
        if (bed.recorder.Started().size() > 100000)
            bed.recorder.Clear();
    }
    state.SetLabel(bed.output ? "OpenAL null output" : "recording device");
}
BENCHMARK(BM_ClipStart)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
} // namespace
