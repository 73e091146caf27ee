// RandomeAnimValua: the first-frame draw.
#include "game/dynamite/RandomeAnimValua.h"

#include "platform/math/Random.h"
#include "platform/object/World.h"

namespace Tandrel::Fusebolt
{
// Draws once per prop, so the offset lies between about 0.495 and 1.484; without a controller or a
// Random service it stays unset.
void RandomeAnimValua::Start()
{
    auto* random = GetWorld().FindService<platform::Random>();
    if (!anim || !random)
        return;
    anim->SetFloat("offset", random->Range(0.5f, 1.5f) * kOffsetScale);
}
} // namespace Tandrel::Fusebolt
