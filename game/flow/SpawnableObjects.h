// SpawnableObjects: the object catalogue, a named resource holding lists of object templates by kind.
#pragma once

#include "game/flow/ObjectsList.h"

#include "platform/object/Asset.h"

#include <cstdint>
#include <string>
#include <vector>

namespace platform
{
class Random;
class SceneObject;
} // namespace platform

class SpawnableObjects : public platform::Asset
{
public:
    std::vector<ObjectsList> objectList;

    // The name of every list, in list order.
    std::vector<std::string> GetAllObjectListTypes() const;
    // A number that changes whenever the list names do, read from the lists at most once per `frame`
    // however many spawners ask (they all ask every frame, and the names almost never change).
    std::uint64_t ListTypesRevision(std::int64_t frame) const;
    // One template of the first list named exactly `type`, each equally likely; null when no list has that
    // name or the list holds no template. `random` is the engine's seeded source, so runs repeat.
    platform::SceneObject* GetRandomObjectFromType(const std::string& type, platform::Random& random) const;

    template <class B> static void Reflect(B& t) { t.Field("objectList", &SpawnableObjects::objectList); }

private:
    mutable std::vector<std::string> m_SeenNames;
    mutable std::uint64_t m_Revision = 0;
    mutable std::int64_t m_CheckedFrame = -1;
};
