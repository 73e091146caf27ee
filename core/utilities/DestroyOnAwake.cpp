// DestroyOnAwake: the destroy request at creation.
#include "core/utilities/DestroyOnAwake.h"

#include "platform/object/World.h"

namespace Tandrel::Core::Utilities
{
void DestroyOnAwake::Awake()
{
    GetWorld().Destroy(Object());
}
} // namespace Tandrel::Core::Utilities
