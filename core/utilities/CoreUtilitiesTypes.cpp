// Core utilities' types by the names scene files use.
#include "core/utilities/CoreUtilitiesTypes.h"

#include "core/utilities/Bouncer3D.h"
#include "core/utilities/CanvasSafeArea.h"
#include "core/utilities/DestroyOnAwake.h"
#include "core/utilities/ParticleSystemDeactivater.h"
#include "core/utilities/Rotor3D.h"
#include "core/utilities/Shaker.h"
#include "core/utilities/ShakerUI.h"
#include "core/utilities/SinMovement3D.h"
#include "core/utilities/SinScale3D.h"
#include "core/utilities/StartRotation3D.h"
#include "core/utilities/UIHider.h"
#include "core/utilities/UIHiderAlpha.h"
#include "core/utilities/UIHiderScale.h"
#include "core/utilities/UIHiderTranslation.h"
#include "core/utilities/UIHidersController.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/effects/EffectsTypes.h"
#include "platform/object/TypeRegistry.h"
#include "platform/ui/UiTypes.h"

namespace Tandrel::Core::Utilities
{
// Fills the process-wide type registry in two steps: the platform's animation, effects and UI
// types, then this library's own components, each bound to a string. A component class that scene
// files should be able to name needs a line here as well as its include above.
void RegisterCoreUtilitiesTypes()
{
    auto& registry = platform::TypeRegistry::Global();
    platform::RegisterAnimationTypes();
    platform::RegisterEffectsTypes();
    platform::RegisterUiTypes();

    // The string, not the C++ class name, is what a scene file is matched against, so renaming a
    // class must leave its string as it is or saved scenes stop finding the type.
    registry.Register<Bouncer3D>("Bouncer3D");
    registry.Register<Rotor3D>("Rotor3D");
    registry.Register<SinMovement3D>("SinMovement3D");
    registry.Register<SinScale3D>("SinScale3D");
    registry.Register<StartRotation3D>("StartRotation3D");
    registry.Register<Shaker>("Shaker");
    registry.Register<ShakerUI>("ShakerUI");
    registry.Register<ParticleSystemDeactivater>("ParticleSystemDeactivater");
    registry.Register<DestroyOnAwake>("DestroyOnAwake");
    // The base class of the three hiders below has its own entry too.
    registry.Register<UIHider>("UIHider");
    registry.Register<UIHiderAlpha>("UIHiderAlpha");
    registry.Register<UIHiderScale>("UIHiderScale");
    registry.Register<UIHiderTranslation>("UIHiderTranslation");
    registry.Register<UIHidersController>("UIHidersController");
    registry.Register<CanvasSafeArea>("CanvasSafeArea");
}
} // namespace Tandrel::Core::Utilities
