// ContactSound: plays an AudioSource when a volume of its object starts touching an object with a tag (a
// pickup's blip on the runner, a gate's chime when the runner passes it).
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

#include <string>

namespace platform
{
class ContactSound final : public Component
{
public:
    void SetTarget(std::string tag, AudioSource& source)
    {
        m_Tag = std::move(tag);
        m_Source = Ref<AudioSource>(&source);
    }

    void OnTriggerEnter(Volume& other) override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("tag", &ContactSound::m_Tag);
        t.Field("source", &ContactSound::m_Source);
    }

private:
    std::string m_Tag;         // the other object's tag; "" never matches
    Ref<AudioSource> m_Source; // what plays; none: nothing
};
} // namespace platform
