// LevelInitialiser: gives the level a random length when the scene loads: places the finish, switches
// off spawn places at or past it and trims the ground. Also sets up the stored progress on the very first
// launch, and on later ones puts a stored total below 0 back to 0.
#pragma once

#include "game/flow/GroundParts.h"

#include "platform/object/Component.h"

#include <vector>

namespace platform
{
class Random;
class Settings;
} // namespace platform

namespace Tandrel::Fusebolt::Player
{
class LevelInitialiser : public platform::Component
{
public:
    float maxLevelLanght = 200.0f; // greatest level length, included (units along +x)
    float minLevelLanght = 100.0f; // smallest level length, included

    // A multiple of 5 in [minLevel, maxLevel], each equally likely. A range without one (a configuration
    // error) gives the smallest multiple of 5 at or above minLevel. Bounds beyond 10,000 either way are taken
    // as 10,000; a bound that is not a number as 0.
    static float DrawLevelLength(float minLevel, float maxLevel, platform::Random& random);

    void Awake() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("_groundParts", &LevelInitialiser::_groundParts)
            .Field("levelFin", &LevelInitialiser::levelFin)
            .Field("spawnPlaces", &LevelInitialiser::spawnPlaces)
            .Field("maxLevelLanght", &LevelInitialiser::maxLevelLanght)
            .Field("minLevelLanght", &LevelInitialiser::minLevelLanght);
    }

private:
    void InitialiseFirstLaunch(platform::Settings& settings);
    // Later launches: a total below 0 is put back to 0.
    void RepairTotalScore(platform::Settings& settings);
    void SetGate();

    platform::Ref<GroundParts> _groundParts;
    platform::Ref<platform::SceneObject> levelFin; // holds the finish line
    std::vector<platform::Ref<platform::SceneObject>> spawnPlaces;
};
} // namespace Tandrel::Fusebolt::Player
