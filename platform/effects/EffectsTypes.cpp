// RegisterEffectsTypes: the effects components by their file names.
#include "platform/effects/EffectsTypes.h"

#include "platform/effects/ParticleEffect.h"
#include "platform/object/TypeRegistry.h"

namespace platform
{
void RegisterEffectsTypes()
{
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<ParticleEffect>("ParticleEffect");
}
} // namespace platform
