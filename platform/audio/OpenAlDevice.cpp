// OpenAlDevice: the OpenAL calls, kept to the subset emscripten's Web Audio OpenAL implements.
#include "platform/audio/OpenAlDevice.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>

namespace platform
{
struct OpenAlDevice::Handles
{
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::vector<ALuint> sources;
    std::vector<ALuint> buffers; // by clip id; 0 where the upload failed
};

std::unique_ptr<OpenAlDevice> OpenAlDevice::Open(int voices, std::string& problem)
{
#ifndef __EMSCRIPTEN__
    // OpenAL Soft writes its own warnings to the terminal when a machine has no sound; the game says it in
    // one line instead. Whoever sets ALSOFT_LOGLEVEL still gets them.
    ::setenv("ALSOFT_LOGLEVEL", "0", 0);
#endif
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(nullptr);
    if (!handles->device)
    {
        problem = "no audio output device";
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    if (!handles->context || !alcMakeContextCurrent(handles->context))
    {
        problem = "the audio device refused a context";
        if (handles->context)
            alcDestroyContext(handles->context);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    alGetError();
    // 2D sound: every source sits on the listener, so nothing is panned or fades with distance.
    alDistanceModel(AL_NONE);
    handles->sources.assign(static_cast<std::size_t>(voices > 0 ? voices : 1), 0);
    alGenSources(static_cast<ALsizei>(handles->sources.size()), handles->sources.data());
    if (alGetError() != AL_NO_ERROR)
    {
        problem = "the audio device has too few voices";
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(handles->context);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    for (ALuint source : handles->sources)
    {
        alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    }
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
    if (h.buffers.size() <= static_cast<std::size_t>(clipId))
        h.buffers.resize(static_cast<std::size_t>(clipId) + 1, 0);
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    const ALenum format = clip.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    alBufferData(buffer, format, clip.samples.data(),
                 static_cast<ALsizei>(clip.samples.size() * sizeof(std::int16_t)), clip.sampleRate);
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
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, static_cast<ALint>(h.buffers[static_cast<std::size_t>(voice.clipId)]));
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
