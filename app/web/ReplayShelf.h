// ReplayShelf: the page's replays in a folder of the data folder, one file a run, "replay-<n>.txt" with n
// counting up; the newest `keep` stay and older ones are removed as new ones come. The ?replays page lists
// them for saving.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace web
{
class ReplayShelf
{
public:
    static constexpr int kKeep = 20;

    explicit ReplayShelf(std::filesystem::path folder, int keep = kKeep)
        : m_Folder(std::move(folder)), m_Keep(keep)
    {
    }

    // Writes `text` as the newest replay and drops the oldest beyond `keep`; the new file's path, or empty
    // with the reason in `error` (the replays already kept stay as they were).
    std::filesystem::path Put(const std::string& text, std::string& error);

    // The numbers of the replays kept, oldest first.
    std::vector<long long> Numbers() const;
    std::filesystem::path FileOf(long long number) const;

private:
    std::filesystem::path m_Folder;
    int m_Keep;
};
} // namespace web
