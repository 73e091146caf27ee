// RegisterAudioTypes: the audio components by their file names.
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/ContactSound.h"
#include "platform/audio/MuteToggle.h"
#include "platform/object/TypeRegistry.h"

namespace platform
{
void RegisterAudioTypes()
{
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<AudioSource>("AudioSource");
    registry.Register<ContactSound>("ContactSound");
    registry.Register<MuteToggle>("MuteToggle");
}
} // namespace platform
