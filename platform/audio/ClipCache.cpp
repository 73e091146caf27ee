// ClipCache: reading clips once, decoding them on first need.
#include "platform/audio/ClipCache.h"

#include <system_error>

namespace platform
{
// Hands out shared clips by file path. Load reuses an entry while the file's size and write time
// match those recorded; Decode later fills in the samples of those same objects, so every holder
// sees them. One mutex guards the entries, the decoding and the counter.
std::shared_ptr<AudioClip> ClipCache::Load(const std::filesystem::path& file, std::string& error)
{
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    const auto written = std::filesystem::last_write_time(file, ec);
    const std::string key = file.string();
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        auto it = m_Entries.find(key);
        if (!ec && it != m_Entries.end() && it->second.size == size && it->second.written == written)
            return it->second.clip;
    }
    // The lock is not held while the file is read, so other callers can look clips up meanwhile.
    auto clip = std::make_shared<AudioClip>();
    if (!LoadAudioClip(file, *clip, error, false))
        return nullptr;
    if (!ec)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        // Replaces the entry of a changed file; holders of the old clip keep it alive through
        // their own pointers.
        m_Entries[key] = Entry{size, written, clip};
    }
    return clip;
}

void ClipCache::Decode(const std::vector<std::shared_ptr<AudioClip>>& clips,
                       const std::filesystem::path& folder, std::vector<std::string>& problems)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    for (const auto& clip : clips)
    {
        if (clip->IsDecoded())
            continue;
        std::string why;
        ++m_Decoded;
        if (!DecodeAudioClip(*clip, why))
            problems.push_back((folder / (clip->name + ".ogg")).string() + ": " + why +
                               "; the clip plays silent");
    }
}

int ClipCache::DecodedCount() const
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    return m_Decoded;
}
} // namespace platform
