// OpenAlDevice: the OpenAL calls, kept to the subset emscripten's Web Audio OpenAL implements.
#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

#ifndef __EMSCRIPTEN__
#include <fcntl.h>
#include <unistd.h>
#endif

namespace platform
{
namespace
{
#ifndef __EMSCRIPTEN__
// While it lives, the process's standard error goes nowhere. The sound libraries under OpenAL Soft (ALSA's
// among them) print their own complaints while looking for a card; on a machine without one the game says
// so itself, in one line.
class QuietStandardError
{
public:
    // Duplicates the descriptor so the destructor has the original standard error to put back; -1
    // when dup fails.
    QuietStandardError() : m_Saved(::dup(STDERR_FILENO))
    {
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only when the original was saved, since otherwise it could not be restored.
        if (m_Saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        // Descriptor 2 now refers to /dev/null by itself, so this extra descriptor is no longer
        // needed.
        if (null >= 0)
            ::close(null);
    }
    ~QuietStandardError()
    {
        // Nothing was saved, so nothing was redirected either.
        if (m_Saved < 0)
            return;
        ::dup2(m_Saved, STDERR_FILENO);
        ::close(m_Saved);
    }
    // A copy would restore and close the same saved descriptor a second time.
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int m_Saved;
};
#endif

ALCdevice* OpenDefaultDevice()
{
#ifndef __EMSCRIPTEN__
    // Whoever sets ALSOFT_LOGLEVEL asked for OpenAL's own lines and gets them.
    if (std::getenv("ALSOFT_LOGLEVEL"))
        return alcOpenDevice(nullptr);
    // Lives until the return below has made its call. The redirection is process-wide, so other
    // threads' error output is lost meanwhile too.
    QuietStandardError quiet;
#endif
    return alcOpenDevice(nullptr);
}
} // namespace

struct OpenAlDevice::Handles
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> sources;
    std::vector<ALuint> buffers; // by clip id; 0 where the upload failed
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(int voices, std::string& problem)
{
    auto handles = std::make_unique<Handles>();
    handles->device = OpenDefaultDevice();
    if (!handles->device)
    {
        problem = "no audio output device";
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    // The context must be current before any al call below, because those act on the current
    // context.
    if (!handles->context || !alcMakeContextCurrent(handles->context))
    {
        problem = "the audio device refused a context";
        if (handles->context)
            alcDestroyContext(handles->context);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    // Drops any earlier error, so the check after alGenSources does not blame it for an old one.
    alGetError();
    // 2D sound: every source sits on the listener, so nothing is panned or fades with distance.
    alDistanceModel(AL_NONE);
    // At least one source is made: a request for 0 or -3 voices still gives 1.
    handles->sources.assign(static_cast<std::size_t>(voices > 0 ? voices : 1), 0);
    alGenSources(static_cast<ALsizei>(handles->sources.size()), handles->sources.data());
    // alGenSources creates all the sources or none, so on failure only the context and the device
    // have to be released.
    if (alGetError() != AL_NO_ERROR)
    {
        problem = "the audio device has too few voices";
        // A context has to stop being current before it is destroyed, and the device can close
        // only once its contexts are gone.
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(handles->context);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    for (ALuint source : handles->sources)
    {
        // Position is now measured from the listener, so zero stays on the listener wherever it
        // is.
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
    // The constructor is private, so make_unique could not reach it. From here the destructor
    // releases everything.
    std::unique_ptr<OpenAlDevice> device(new OpenAlDevice(std::move(handles)));
    if (const ALCchar* name = alcGetString(device->m_Handles->device, ALC_DEVICE_SPECIFIER))
        device->m_Name = name;
    return device;
}

OpenAlDevice::OpenAlDevice(std::unique_ptr<Handles> handles) : m_Handles(std::move(handles))
{
}

OpenAlDevice::~OpenAlDevice()
{
    Handles& h = *m_Handles;
    // The al calls below need this device's own context. Order matters: sources go before buffers,
    // because a buffer still attached to a source cannot be deleted, and the context goes before
    // the device.
    alcMakeContextCurrent(h.context);
    for (ALuint source : h.sources)
        alSourceStop(source);
    alDeleteSources(static_cast<ALsizei>(h.sources.size()), h.sources.data());
    for (ALuint buffer : h.buffers)
        if (buffer)
            alDeleteBuffers(1, &buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(h.context);
    alcCloseDevice(h.device);
}

void OpenAlDevice::Upload(int clipId, const AudioClip& clip)
{
    Handles& h = *m_Handles;
    if (clipId < 0)
        return;
    // Grows the table to reach this id: id 5 on an empty table makes six entries, and 0 to 4 stay
    // 0, meaning no buffer, until their own uploads.
    if (h.buffers.size() <= static_cast<std::size_t>(clipId))
        h.buffers.resize(static_cast<std::size_t>(clipId) + 1, 0);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL wants the size in bytes: 1000 samples of 16 bits are 2000 bytes. It copies the data,
    // so the clip need not outlive the call.
    alBufferData(buffer, format, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
    // A failed upload is stored as 0, which makes Start skip the clip silently.
    if (alGetError() != AL_NO_ERROR)
    {
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    h.buffers[static_cast<std::size_t>(clipId)] = buffer;
}

void OpenAlDevice::Start(int slot, const VoiceStart& voice)
{
    Handles& h = *m_Handles;
    if (slot < 0 || static_cast<std::size_t>(slot) >= h.sources.size() || voice.clipId < 0 ||
        static_cast<std::size_t>(voice.clipId) >= h.buffers.size() || !h.buffers[voice.clipId])
        return;
    const ALuint source = h.sources[static_cast<std::size_t>(slot)];
    // The source may still be playing an earlier voice, and OpenAL refuses to change the buffer of
    // a playing source.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(h.buffers[static_cast<std::size_t>(voice.clipId)]));
    // A source keeps its settings between plays, so gain, pitch and looping are all set again on
    // every start.
    alSourcef(source, AL_GAIN, voice.gain);
    alSourcef(source, AL_PITCH, voice.pitch);
    alSourcei(source, AL_LOOPING, voice.loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(source);
}

void OpenAlDevice::Stop(int slot)
{
    Handles& h = *m_Handles;
    if (slot < 0 || static_cast<std::size_t>(slot) >= h.sources.size())
        return;
    alSourceStop(h.sources[static_cast<std::size_t>(slot)]);
}
} // namespace platform
