// RegisterEffectsTypes: the effects components by their file names.
#include "platform/effects/EffectsTypes.h"

#include "platform/effects/Bomb.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/Fragment.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/object/TypeRegistry.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"

namespace platform
{
void RegisterEffectsTypes()
{
    // Pieces carry bodies, volumes and mesh renderers: those must be known by their file names too.
    RegisterPhysicsTypes();
    RegisterRenderTypes();
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<ParticleEffect>("ParticleEffect");
    registry.Register<Breakable>("Breakable");
    registry.Register<Fragment>("Fragment");
    registry.Register<Bomb>("Bomb");
}
} // namespace platform
