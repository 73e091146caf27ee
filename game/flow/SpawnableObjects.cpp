// SpawnableObjects: looking up the catalogue's lists.
#include "game/flow/SpawnableObjects.h"

#include "platform/math/Random.h"

#include <algorithm>
#include <atomic>

std::vector<std::string> SpawnableObjects::GetAllObjectListTypes() const
{
    std::vector<std::string> names;
    names.reserve(objectList.size());
    for (const ObjectsList& list : objectList)
        names.push_back(list.name);
    return names;
}

platform::SceneObject* SpawnableObjects::GetRandomObjectFromType(const std::string& type,
                                                                 platform::Random& random) const
{
    for (const ObjectsList& list : objectList)
    {
        if (list.name != type)
            continue;
        // An empty list is bad catalogue data: spawn nothing rather than read past its end.
        if (list.objects.empty())
            return nullptr;
        const int index = random.Range(0, static_cast<int>(list.objects.size()));
        return list.objects[static_cast<size_t>(index)].Get();
    }
    return nullptr;
}

std::uint64_t SpawnableObjects::ListTypesRevision(std::int64_t frame) const
{
    if (frame == m_CheckedFrame && m_Revision != 0)
        return m_Revision;
    m_CheckedFrame = frame;
    const bool same =
        m_Revision != 0 &&
        std::equal(m_SeenNames.begin(), m_SeenNames.end(), objectList.begin(), objectList.end(),
                   [](const std::string& name, const ObjectsList& list) { return name == list.name; });
    if (!same)
    {
        // Numbered across every catalogue of the process, so no two sets of names ever share a number.
        static std::atomic<std::uint64_t> s_LastRevision{0};
        m_SeenNames = GetAllObjectListTypes();
        m_Revision = ++s_LastRevision;
    }
    return m_Revision;
}
