// AudioSystem: clip loading, voice allocation and muting.
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/log/Log.h"

#include <algorithm>
#include <system_error>

namespace platform
{
namespace
{
// Audio draws its own pitches: sharing the engine's random source would move every game draw after it.
constexpr std::uint64_t kPitchSeed = 0xA0D10u;

} // namespace

// Turns requests for named clips into a fixed set of voice slots and mirrors their starts and
// stops on an optional device. Loading gives each readable clip an id, its index in the clip list;
// Play looks the id up and fills a slot, and OnFrameEnd counts one-shots down until their slots
// are free. The bookkeeping runs the same with no device. Loops cut off by muting or a device
// change wait in a held list, which has to be filled before the voices are cleared.
AudioSystem::AudioSystem(Engine& engine, const std::filesystem::path& clipFolder, int voices,
                         ClipCache* clips)
    : m_Engine(engine), m_OwnClips(clips ? nullptr : std::make_unique<ClipCache>()),
      m_ClipCache(clips ? *clips : *m_OwnClips), m_Voices(static_cast<std::size_t>(std::max(voices, 1))),
      m_Random(kPitchSeed)
{
    LoadClips(clipFolder);
    engine.AddSystem(*this);
    engine.GetWorld().SetService<AudioSystem>(this);
}

AudioSystem::~AudioSystem()
{
    StopAll();
    World& world = m_Engine.GetWorld();
    // The service is withdrawn only if it is still this system; one installed later stays in
    // place.
    if (world.FindService<AudioSystem>() == this)
        world.SetService<AudioSystem>(nullptr);
    m_Engine.RemoveSystem(*this);
}

void AudioSystem::LoadClips(const std::filesystem::path& folder)
{
    m_ClipFolder = folder;
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec))
        return;
    // Sorted, so that clip ids do not depend on the order the file system lists them in.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file(ec) && entry.path().extension() == ".ogg")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
    {
        std::string error;
        auto clip = m_ClipCache.Load(file, error);
        if (!clip)
        {
            m_Problems.push_back(error);
            Log::Error("audio: " + error + "; the clip is left out");
            continue;
        }
        // The id is the size before the push, so it is the clip's index. A file that failed takes
        // no id: of a, b and c with b unreadable, a gets 0 and c gets 1.
        m_ClipIds[clip->name] = static_cast<int>(m_Clips.size());
        m_Clips.push_back(std::move(clip));
    }
}

void AudioSystem::SetDevice(AudioDevice* device)
{
    if (m_Device == device)
        return;
    // The music started before the device came (the browser opens it at the first touch) goes on there.
    HoldPlayingLoops();
    // These stops still go to the old device, so they have to come before the pointer changes. The
    // loops were put aside just above, since stopping clears the voices.
    StopAll();
    m_Device = device;
    if (m_Device)
    {
        if (m_Device->WantsSamples())
            DecodeClips();
        for (std::size_t i = 0; i < m_Clips.size(); ++i)
            m_Device->Upload(static_cast<int>(i), *m_Clips[i]);
    }
    if (!m_Muted)
        ResumeHeldLoops();
}

void AudioSystem::DecodeClips()
{
    Decode(m_Clips);
    m_NextToDecode = m_Clips.size();
}

void AudioSystem::DecodeNextClip()
{
    // Clips another system of the same cache has decoded cost nothing: skip them to the next one due.
    while (m_NextToDecode < m_Clips.size() && m_Clips[m_NextToDecode]->IsDecoded())
        ++m_NextToDecode;
    if (m_NextToDecode == m_Clips.size())
        return;
    Decode({m_Clips[m_NextToDecode]});
    // Moves on even if the decode failed, so a broken clip is not tried again every frame.
    ++m_NextToDecode;
}

void AudioSystem::Decode(const std::vector<std::shared_ptr<AudioClip>>& clips)
{
    std::vector<std::string> problems;
    m_ClipCache.Decode(clips, m_ClipFolder, problems);
    for (const std::string& problem : problems)
    {
        m_Problems.push_back(problem);
        Log::Error("audio: " + problem);
    }
}

const AudioClip* AudioSystem::FindClip(const std::string& name) const
{
    auto it = m_ClipIds.find(name);
    return it == m_ClipIds.end() ? nullptr : m_Clips[static_cast<std::size_t>(it->second)].get();
}

void AudioSystem::ReportMissingClip(const std::string& clip, const std::string& who)
{
    if (!m_Reported.insert(clip).second)
        return;
    const std::string problem = "no clip '" + clip + "' in content/audio (played by " + who + ")";
    m_Problems.push_back(problem);
    Log::Error("audio: " + problem);
}

bool AudioSystem::Play(AudioSource& source, const std::string& clip, const PlayRequest& request)
{
    auto it = m_ClipIds.find(clip);
    if (it == m_ClipIds.end())
    {
        ReportMissingClip(clip, "'" + source.Object().Name() + "'");
        return false;
    }
    const float gain = std::clamp(request.volume, 0.0f, 1.0f);
    // Comes before the mute check, so a loop at zero volume is not held. The negated test also
    // turns away NaN, which clamp lets through.
    if (!(gain > 0.0f))
        return false;
    if (m_Muted)
    {
        if (request.loop)
            Hold(source, clip, request);
        return false;
    }
    // Drawn for every start, device or not, so the pitches of a run never depend on the machine.
    const float spread = std::clamp(request.pitchSpread, 0.0f, 0.9f);
    // With spread 0.2 and pitch 1.5 the factor lies between 0.8 and 1.2, giving 1.2 to 1.8. A
    // spread of zero draws nothing from the generator.
    const float factor = spread > 0.0f ? m_Random.Range(1.0f - spread, 1.0f + spread) : 1.0f;
    const float pitch = std::clamp(request.pitch * factor, 0.05f, 8.0f);

    const int slot = PickSlot();
    Voice& voice = m_Voices[static_cast<std::size_t>(slot)];
    const AudioClip& data = *m_Clips[static_cast<std::size_t>(it->second)];
    voice.source = Ref<AudioSource>(&source);
    voice.clipId = it->second;
    voice.gain = gain;
    voice.loop = request.loop;
    voice.pitch = pitch;
    // A faster clip ends sooner: 3 seconds at pitch 1.5 leave 2 seconds. Loops get a value too,
    // but OnFrameEnd does not count it down.
    voice.left = data.Seconds() / pitch;
    voice.sequence = ++m_Sequence;
    if (m_Device)
    {
        VoiceStart start;
        start.clipId = it->second;
        start.clip = clip;
        start.source = source.Object().Name();
        start.gain = gain;
        start.pitch = pitch;
        start.loop = request.loop;
        start.frame = m_Engine.GetTime().FrameCount();
        start.time = m_Engine.GetTime().GameTime();
        m_Device->Start(slot, start);
    }
    return true;
}

// Returns the first free slot, or empties a busy one and returns that. The constructor makes at
// least one voice, so slot 0 is a valid first candidate.
int AudioSystem::PickSlot()
{
    int victim = 0;
    for (int i = 0; i < VoiceCount(); ++i)
    {
        const Voice& v = m_Voices[static_cast<std::size_t>(i)];
        if (v.clipId < 0)
            return i;
        const Voice& best = m_Voices[static_cast<std::size_t>(victim)];
        // One-shots give way before loops: a burst of effects must not cut the music off for good.
        if (v.loop != best.loop)
        {
            if (!v.loop)
                victim = i;
            continue;
        }
        // Equal gains are settled by age. With a loop at 0.2, a one-shot at 0.9 and a one-shot at
        // 0.5, the candidate moves from slot 0 to 1 and then to 2.
        if (v.gain < best.gain || (v.gain == best.gain && v.sequence < best.sequence))
            victim = i;
    }
    Free(victim);
    return victim;
}

void AudioSystem::Hold(AudioSource& source, const std::string& clip, const PlayRequest& request)
{
    // Asking again for the same clip from the same source updates the request and keeps its place,
    // so the loop comes back once.
    for (HeldLoop& held : m_HeldLoops)
        if (held.source.Get() == &source && held.clip == clip)
        {
            held.request = request;
            return;
        }
    m_HeldLoops.push_back({Ref<AudioSource>(&source), clip, request});
}

void AudioSystem::Free(int slot)
{
    Voice& voice = m_Voices[static_cast<std::size_t>(slot)];
    if (voice.clipId < 0)
        return;
    if (m_Device)
        m_Device->Stop(slot);
    voice = Voice{};
}

void AudioSystem::StopSource(const AudioSource& source, bool loopsOnly)
{
    for (int i = 0; i < VoiceCount(); ++i)
    {
        const Voice& v = m_Voices[static_cast<std::size_t>(i)];
        if (v.clipId >= 0 && v.source.Get() == &source && (v.loop || !loopsOnly))
            Free(i);
    }
    // Held entries are all loops, so they go whichever way loopsOnly is set.
    std::erase_if(m_HeldLoops, [&source](const HeldLoop& held) { return held.source.Get() == &source; });
}

void AudioSystem::StopAll()
{
    for (int i = 0; i < VoiceCount(); ++i)
        Free(i);
}

void AudioSystem::SetMuted(bool muted)
{
    if (muted == m_Muted)
        return;
    if (muted)
    {
        // The loops playing now come back with the sound; one-shots are simply over.
        HoldPlayingLoops();
        StopAll();
        m_Muted = true;
        return;
    }
    // Cleared before resuming, or Play would put the loops back on hold.
    m_Muted = false;
    ResumeHeldLoops();
}

void AudioSystem::HoldPlayingLoops()
{
    std::vector<const Voice*> loops;
    for (const Voice& v : m_Voices)
        if (v.clipId >= 0 && v.loop && v.source)
            loops.push_back(&v);
    // Slots are reused, so slot order is not starting order: sequence 3 in slot 1 is held before
    // sequence 7 in slot 0.
    std::sort(loops.begin(), loops.end(),
              [](const Voice* a, const Voice* b) { return a->sequence < b->sequence; });
    // A voice keeps only the clip's id, so the name is found by searching the map. The pitch
    // already includes its random factor, hence the spread of zero for the restart.
    for (const Voice* v : loops)
        for (const auto& [name, id] : m_ClipIds)
            if (id == v->clipId)
                Hold(*v->source.Get(), name, PlayRequest{v->gain, v->pitch, 0.0f, true});
}

void AudioSystem::ResumeHeldLoops()
{
    std::vector<HeldLoop> held;
    // The list is emptied first, so Play cannot add to the one being walked. Loops whose source is
    // gone or inactive are dropped here for good.
    held.swap(m_HeldLoops);
    for (const HeldLoop& loop : held)
        if (AudioSource* source = loop.source.Get(); source && source->IsActiveAndEnabled())
            Play(*source, loop.clip, loop.request);
}

int AudioSystem::PlayingCount() const
{
    return static_cast<int>(
        std::count_if(m_Voices.begin(), m_Voices.end(), [](const Voice& v) { return v.clipId >= 0; }));
}

void AudioSystem::OnFrameEnd()
{
    // Sound runs in real time: a slowed game does not stretch its clips.
    const double dt = m_Engine.GetTime().UnscaledDeltaTime();
    for (int i = 0; i < VoiceCount(); ++i)
    {
        Voice& v = m_Voices[static_cast<std::size_t>(i)];
        if (v.clipId < 0 || v.loop)
            continue;
        // At 0.016 seconds a frame, a voice with 0.04 left goes to 0.024, 0.008 and then -0.008,
        // so its slot is freed on the third frame.
        v.left -= dt;
        // The device has let the voice end by itself; freeing the slot tells it nothing new.
        if (v.left <= 0.0)
            v = Voice{};
    }
    if (m_DecodeAhead)
        DecodeNextClip();
}
} // namespace platform
