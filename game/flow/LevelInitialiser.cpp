// LevelInitialiser: first-launch progress and the level's random length.
#include "game/flow/LevelInitialiser.h"

#include "game/flow/GroundParts.h"
#include "game/flow/ProgressCounter.h"
#include "game/flow/ProgressKeys.h"

#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/object/World.h"
#include "platform/storage/Settings.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace Tandrel::Fusebolt::Player
{
namespace
{
constexpr float kLengthStep = 5.0f;
constexpr float kLongestLevel = 10000.0f; // far past any level; each step of it gets a ground tile
constexpr float kFinishZ = -0.31f;        // the finish line sits just off the track's centre line
} // namespace

float LevelInitialiser::DrawLevelLength(float minLevel, float maxLevel, platform::Random& random)
{
    // The bounds come from the scene file: anything past the longest track (or not a number) is clamped
    // before it becomes a whole number of steps.
    auto steps = [](float bound)
    { return std::isnan(bound) ? 0.0f : std::clamp(bound, -kLongestLevel, kLongestLevel) / kLengthStep; };
    const int lowest = static_cast<int>(std::ceil(steps(minLevel)));
    const int highest = static_cast<int>(std::floor(steps(maxLevel)));
    if (highest < lowest)
        return lowest * kLengthStep;
    return random.Range(lowest, highest + 1) * kLengthStep;
}

void LevelInitialiser::Awake()
{
    if (auto* settings = GetWorld().FindService<platform::Settings>())
    {
        if (settings->GetInt(Template00::ProgressKeys::Level) == 0)
            InitialiseFirstLaunch(*settings);
        else
            RepairTotalScore(*settings);
    }
    SetGate();
}

void LevelInitialiser::InitialiseFirstLaunch(platform::Settings& settings)
{
    // One durable write for the whole first launch: the level counter starts at 1 here too, as PlayerInput
    // would set it a moment later, so nothing is left for it to write. On a real first launch the level and
    // the total are absent; a file that lost only its marker keeps the progress it still holds.
    const int level = settings.GetInt(Template00::ProgressKeys::CurenetLevel);
    const int total = settings.GetInt(Template00::ProgressKeys::TotalScore);
    settings.SetInts(
        {{Template00::ProgressKeys::Level, 1},
         {Template00::ProgressKeys::LevelFake, 1},
         {Template00::ProgressKeys::TotalScore, std::max(total, Template00::kLeastTotalScore)},
         {Template00::ProgressKeys::CurenetLevel, std::max(level, Template00::kFirstLevelNumber)}});
}

void LevelInitialiser::RepairTotalScore(platform::Settings& settings)
{
    // Only won dynamite is ever added to the total: below 0 the file was damaged or edited, and the total
    // counts from 0 again rather than showing a debt that wins only pay off.
    const int total = settings.GetInt(Template00::ProgressKeys::TotalScore);
    if (total >= Template00::kLeastTotalScore)
        return;
    platform::Log::Error(
        fmt::format("\"{}\" is {} in {}; a total of dynamite is never below {}, so it counts "
                    "from there again",
                    Template00::ProgressKeys::TotalScore, total, settings.File().string(),
                    Template00::kLeastTotalScore),
        this);
    settings.SetInt(Template00::ProgressKeys::TotalScore, Template00::kLeastTotalScore);
}

void LevelInitialiser::SetGate()
{
    auto* random = GetWorld().FindService<platform::Random>();
    if (!random)
        return;
    float length = DrawLevelLength(minLevelLanght, maxLevelLanght, *random);
    if (levelFin)
    {
        levelFin->GetTransform().SetPosition({length, 0.0f, kFinishZ});
        length = levelFin->GetTransform().Position().x;
    }

    const float lastSpawnX = length - kLengthStep;
    for (const auto& place : spawnPlaces)
        if (place && place->GetTransform().Position().x >= lastSpawnX)
            place->SetActive(false);

    if (_groundParts)
        _groundParts->Init(length - kLengthStep);
}
} // namespace Tandrel::Fusebolt::Player
