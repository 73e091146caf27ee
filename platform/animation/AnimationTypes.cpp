// RegisterAnimationTypes: the animation components by their file names.
#include "platform/animation/AnimationTypes.h"

#include "platform/animation/AnimationController.h"
#include "platform/object/TypeRegistry.h"

namespace platform
{
void RegisterAnimationTypes()
{
    TypeRegistry::Global().Register<AnimationController>("AnimationController");
}
} // namespace platform
