// ClipCache: clips read once and kept for whoever plays them, keyed on the file's path, size and time of its
// last write (a file that changed is read anew). Clips are read with their headers only, and decoded under
// the cache's lock the first time a device wants samples. An owner that makes several audio systems over the
// same files (the runs of one sweep worker, scene reloads in a test) hands them one cache, so the files are
// read and decoded once; an audio system given none keeps a cache of its own.
#pragma once

#include "platform/audio/AudioClip.h"

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform
{
class ClipCache
{
public:
    // The clip of `file`, read now or earlier; null with the reason in `error` when it cannot be used.
    std::shared_ptr<AudioClip> Load(const std::filesystem::path& file, std::string& error);
    // Decodes the clips that are not decoded yet; says for each that cannot be what went wrong (the folder
    // names the files in those lines).
    void Decode(const std::vector<std::shared_ptr<AudioClip>>& clips, const std::filesystem::path& folder,
                std::vector<std::string>& problems);
    // How many clips this cache has decoded so far; each is decoded once, however many systems share it.
    int DecodedCount() const;

private:
    struct Entry
    {
        std::uintmax_t size = 0;
        std::filesystem::file_time_type written;
        std::shared_ptr<AudioClip> clip;
    };
    mutable std::mutex m_Mutex;
    std::map<std::string, Entry> m_Entries;
    int m_Decoded = 0;
};
} // namespace platform
