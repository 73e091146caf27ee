// RegisterUiTypes: the UI components in the type registry.
#include "platform/ui/UiTypes.h"

#include "platform/object/TypeRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiGroup.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiRect.h"

namespace platform
{
// Ties each UI component class to a string in the one registry that TypeRegistry::Global() hands
// out. Scene files refer to components by these strings, so renaming a class must leave its string
// as it is.
void RegisterUiTypes()
{
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<Canvas>("Canvas");
    registry.Register<UiRect>("UiRect");
    registry.Register<UiGroup>("UiGroup");
    registry.Register<TextLabel>("TextLabel");
    registry.Register<UiImage>("UiImage");
    registry.Register<UiButton>("UiButton");
    registry.Register<EventSystem>("EventSystem");
}
} // namespace platform
