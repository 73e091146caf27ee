// StoreWrites: tells the front-end that a store has just put data into the data folder (settings saved, a
// journal appended), so a browser can copy the folder to its lasting storage at once instead of on a timer.
#pragma once

#include <filesystem>
#include <functional>

namespace platform
{
class StoreWrites
{
public:
    // Called on the main thread right after the file changed; it must not write to a store itself.
    using Listener = std::function<void(const std::filesystem::path& file)>;

    // One listener for the whole program (the front-end's); an empty one stops the calls.
    static void SetListener(Listener listener);
    // For the stores: `file` now holds new data.
    static void Notify(const std::filesystem::path& file);
};
} // namespace platform
