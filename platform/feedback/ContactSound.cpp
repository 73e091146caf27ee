// ContactSound: one play per touch that begins.
#include "platform/feedback/ContactSound.h"

#include "platform/audio/AudioSource.h"
#include "platform/object/SceneObject.h"
#include "platform/physics/Volume.h"

namespace platform
{
void ContactSound::OnTriggerEnter(Volume& other)
{
    if (m_Tag.empty() || !other.Object().CompareTag(m_Tag))
        return;
    if (!m_Source)
        return;
    m_Source->Play();
}
} // namespace platform
