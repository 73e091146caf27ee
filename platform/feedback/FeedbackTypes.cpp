// RegisterFeedbackTypes: the feedback components by their file names.
#include "platform/feedback/FeedbackTypes.h"

#include "platform/feedback/ContactSound.h"
#include "platform/feedback/MuteToggle.h"
#include "platform/object/TypeRegistry.h"

namespace platform
{
void RegisterFeedbackTypes()
{
    TypeRegistry& registry = TypeRegistry::Global();
    registry.Register<ContactSound>("ContactSound");
    registry.Register<MuteToggle>("MuteToggle");
}
} // namespace platform
