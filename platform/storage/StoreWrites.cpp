// StoreWrites: the one listener the stores call after a write.
#include "platform/storage/StoreWrites.h"

#include <utility>

namespace platform
{
namespace
{
StoreWrites::Listener& TheListener()
{
    static StoreWrites::Listener listener;
    return listener;
}
} // namespace

void StoreWrites::SetListener(Listener listener)
{
    TheListener() = std::move(listener);
}

void StoreWrites::Notify(const std::filesystem::path& file)
{
    if (const Listener& listener = TheListener())
        listener(file);
}
} // namespace platform
