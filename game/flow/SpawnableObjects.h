// SpawnableObjects: the object catalogue, a named resource holding lists of object templates by kind.
#pragma once

#include "game/flow/ObjectsList.h"

#include "platform/object/Asset.h"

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
    // One template of the first list named exactly `type`, each equally likely; null when no list has that
    // name or the list holds no template. `random` is the engine's seeded source, so runs repeat.
    platform::SceneObject* GetRandomObjectFromType(const std::string& type, platform::Random& random) const;

    template <class B> static void Reflect(B& t) { t.Field("objectList", &SpawnableObjects::objectList); }
};
