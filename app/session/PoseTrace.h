// PoseTrace: one 64-bit hash per frame of every scene object's pose, so two builds can be compared frame by
// frame: the first frame whose hashes differ is where the runs went apart.
#pragma once

#include "platform/object/World.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace fusebolt_sim
{
// Local position, rotation and scale (their exact bits) and the active flag of every object in the scene,
// parents before children, in scene order.
std::uint64_t PoseHash(const platform::World& world);

class PoseTrace
{
public:
    void Add(int buildIndex, long long frame, std::uint64_t hash)
    {
        m_Lines.push_back({buildIndex, frame, hash});
    }
    // One line a frame: "build-index frame hash" (hash in hex). False with the reason in `error`.
    bool Save(const std::filesystem::path& file, std::string& error) const;
    std::size_t Size() const { return m_Lines.size(); }
    // The hash of the last frame added (0 before any).
    std::uint64_t Last() const { return m_Lines.empty() ? 0 : m_Lines.back().hash; }

private:
    struct Line
    {
        int buildIndex;
        long long frame;
        std::uint64_t hash;
    };
    std::vector<Line> m_Lines;
};
} // namespace fusebolt_sim
