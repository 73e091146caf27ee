// StoreWrites: tells the front-end that a store has just put data into the data folder (settings saved, a
// journal appended), so a browser can copy the folder to its lasting storage at once instead of on a timer.
// The owner of the data folder makes one and hands it, through the runtime's configuration, to the settings
// and the journal clients; a store given none tells nobody.
#pragma once

#include <filesystem>
#include <functional>
#include <utility>

namespace platform
{
class StoreWrites
{
public:
    // Called on the main thread right after the file changed; it must not write to a store itself.
    using Listener = std::function<void(const std::filesystem::path& file)>;

    StoreWrites() = default;
    explicit StoreWrites(Listener listener) : m_Listener(std::move(listener)) {}

    // An empty listener stops the calls.
    void SetListener(Listener listener) { m_Listener = std::move(listener); }
    // For the stores: `file` now holds new data.
    void Notify(const std::filesystem::path& file) const
    {
        if (m_Listener)
            m_Listener(file);
    }

private:
    Listener m_Listener;
};
} // namespace platform
