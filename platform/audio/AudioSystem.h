// AudioSystem: the clips by name and a bounded set of voices, played through one device. Sound is 2D: every
// voice plays at its own gain, centred, wherever its source stands.
#pragma once

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/ClipCache.h"
#include "platform/loop/Engine.h"
#include "platform/math/Random.h"
#include "platform/object/Ref.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace platform
{
class AudioSource;

// What a source asks for when it plays.
struct PlayRequest
{
    float volume = 1.0f;      // 0 to 1
    float pitch = 1.0f;       // playback speed
    float pitchSpread = 0.0f; // the pitch is multiplied by a random factor in [1 - spread, 1 + spread]
    bool loop = false;
};

// Create it after the engine and destroy it before: it adds itself to the engine's systems and installs
// itself as the world's AudioSystem service.
//
// It never touches the engine's random source or anything a game component reads, so sound cannot change
// a run; and it decides everything (voices, pitches, which voice gives way) from game frames, so a run plays
// the same sounds at the same frames whatever the device.
class AudioSystem final : public EngineSystem
{
public:
    static constexpr int kDefaultVoices = 16;

    // Reads every "*.ogg" of `clipFolder` (content/audio/); a file that cannot be read is reported once,
    // with its path, and left out.
    // `clips`, when given, is the owner's cache the clips are read through (it must outlive this system);
    // otherwise the system keeps its own.
    AudioSystem(Engine& engine, const std::filesystem::path& clipFolder, int voices = kDefaultVoices,
                ClipCache* clips = nullptr);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The output; null is silence (no device on this machine, or the browser before the first touch).
    // Clips are uploaded to a new device at once (decoded first, for a device that plays samples); one-shots
    // playing on the old one are forgotten, loops start again on the new one. The device must outlive its use
    // here.
    void SetDevice(AudioDevice* device);
    // Decodes every clip not decoded yet. Clips are read with only their headers at first, so a headless
    // run never pays for decoding; a front-end that will play sound may call this early, in a quiet frame,
    // so the device's first use does not wait for it. A clip that does not decode is reported and silent.
    void DecodeClips();
    // From now on decodes the clips not decoded yet one a frame, at the frame's end, in clip order: a
    // front-end that will open a device later (the browser's, at the first touch) finds them ready, and no
    // frame pays for more than one. A device opened before the last is done decodes the rest at once.
    void DecodeAhead() { m_DecodeAhead = true; }
    bool IsDecodingAhead() const { return m_DecodeAhead && m_NextToDecode < m_Clips.size(); }
    AudioDevice* Device() const { return m_Device; }

    // Starts a voice of `clip` for `source`; false when nothing started (muted, unknown clip, zero volume).
    // With every voice busy, the quietest one-shot gives way (the oldest of the quietest); a loop (the
    // music) gives way only when every voice is a loop. A loop asked for while muted is kept, and starts
    // when the sound comes back on.
    bool Play(AudioSource& source, const std::string& clip, const PlayRequest& request);
    // Stops the voices `source` started: all of them, or only its loops (which then do not come back with
    // the sound either).
    void StopSource(const AudioSource& source, bool loopsOnly = false);
    void StopAll();

    // While muted nothing plays: playing voices stop and new ones do not start. The loops that were playing
    // (or were asked for meanwhile) start again from their beginning when the sound comes back on.
    void SetMuted(bool muted);
    bool IsMuted() const { return m_Muted; }

    bool HasClip(const std::string& name) const { return m_ClipIds.count(name) != 0; }
    const AudioClip* FindClip(const std::string& name) const;
    int ClipCount() const { return static_cast<int>(m_Clips.size()); }
    int VoiceCount() const { return static_cast<int>(m_Voices.size()); }
    int PlayingCount() const;
    // Every problem found with the clip files, as reported.
    const std::vector<std::string>& Problems() const { return m_Problems; }

    // Reports, once per name, a clip that content names but that is not there.
    void ReportMissingClip(const std::string& clip, const std::string& who);

    // Once a frame, after everything that may play: one-shot voices whose clip has run out are freed, and
    // the next clip is decoded while decoding ahead.
    void OnFrameEnd() override;

private:
    struct Voice
    {
        Ref<AudioSource> source;
        int clipId = -1; // -1: free
        float gain = 0.0f;
        bool loop = false;
        float pitch = 1.0f;
        double left = 0.0;          // seconds of real time until a one-shot ends
        std::uint64_t sequence = 0; // order of starting: lower is older
    };

    // A loop that mute keeps for later.
    struct HeldLoop
    {
        Ref<AudioSource> source;
        std::string clip;
        PlayRequest request;
    };

    void LoadClips(const std::filesystem::path& folder);
    void Hold(AudioSource& source, const std::string& clip, const PlayRequest& request);
    void HoldPlayingLoops();
    void ResumeHeldLoops();
    void Decode(const std::vector<std::shared_ptr<AudioClip>>& clips);
    void DecodeNextClip();
    int PickSlot();
    void Free(int slot);

    Engine& m_Engine;
    std::unique_ptr<ClipCache> m_OwnClips; // when the owner gave no cache
    ClipCache& m_ClipCache;
    AudioDevice* m_Device = nullptr;
    std::vector<std::shared_ptr<AudioClip>> m_Clips; // shared with the other systems of the same cache
    std::map<std::string, int> m_ClipIds;
    std::vector<Voice> m_Voices;
    std::vector<HeldLoop> m_HeldLoops; // in the order they were asked for
    std::vector<std::string> m_Problems;
    std::filesystem::path m_ClipFolder;
    std::set<std::string> m_Reported;
    Random m_Random;
    std::uint64_t m_Sequence = 0;
    bool m_Muted = false;
    bool m_DecodeAhead = false;
    std::size_t m_NextToDecode = 0; // clips before it are decoded (or were when decoding ahead passed them)
};
} // namespace platform
