// PoseTrace: hashing the scene's poses and writing them out.
#include "app/session/PoseTrace.h"

#include "platform/object/SceneObject.h"
#include "platform/object/Transform.h"

#include <fmt/core.h>

#include <cstdio>
#include <cstring>

namespace fusebolt_sim
{
namespace
{
// Turns a scene into one FNV-1a hash and writes collected hashes out as text. PoseHash walks the
// tree under each root depth first and feeds every object's numbers into a single running hash, so
// the order of the walk is part of the result. PoseTrace does no hashing itself: it keeps the
// values it is given, and Save prints them in the order they were added.
class Fnv1a
{
public:
    void Add(const void* bytes, std::size_t size)
    {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (std::size_t i = 0; i < size; ++i)
            m_Hash = (m_Hash ^ p[i]) * 0x100000001b3ull;
    }
    void Add(float value)
    {
        std::uint32_t bits;
        // Hashes the bit pattern, not the number: 0.0 and -0.0 compare equal as floats but give
        // different hashes.
        std::memcpy(&bits, &value, sizeof bits);
        Add(&bits, sizeof bits);
    }
    std::uint64_t Value() const { return m_Hash; }

private:
    std::uint64_t m_Hash = 0xcbf29ce484222325ull;
};

void AddTree(const platform::Transform& transform, Fnv1a& hash)
{
    const platform::Vector3 p = transform.LocalPosition();
    const platform::Quaternion r = transform.LocalRotation();
    const platform::Vector3 s = transform.LocalScale();
    for (float f : {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z})
        hash.Add(f);
    const unsigned char active = transform.Object().ActiveSelf() ? 1 : 0;
    hash.Add(&active, 1);
    for (int i = 0; i < transform.ChildCount(); ++i)
        AddTree(*transform.GetChild(i), hash);
}
} // namespace

std::uint64_t PoseHash(const platform::World& world)
{
    Fnv1a hash;
    for (const platform::SceneObject* root : world.RootObjects())
        AddTree(root->GetTransform(), hash);
    return hash.Value();
}

bool PoseTrace::Save(const std::filesystem::path& file, std::string& error) const
{
    std::FILE* out = std::fopen(file.c_str(), "w");
    if (!out)
    {
        error = "cannot write the pose trace " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    for (const Line& line : m_Lines)
        fmt::print(out, "{} {} {:016x}\n", line.buildIndex, line.frame, line.hash);
    // Output is buffered, so a full disk may show only at the flush. Both checks must come before
    // fclose, after which the stream can no longer be asked.
    const bool written = std::fflush(out) == 0 && !std::ferror(out);
    std::fclose(out);
    if (!written)
        error = "cannot write the pose trace " + file.string();
    return written;
}
} // namespace fusebolt_sim
