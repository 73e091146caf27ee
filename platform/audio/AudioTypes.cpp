// RegisterAudioTypes: the audio components by their file names.
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioSource.h"
#include "platform/object/TypeRegistry.h"

namespace platform
{
void RegisterAudioTypes()
{
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<AudioSource>("AudioSource");
}
} // namespace platform
