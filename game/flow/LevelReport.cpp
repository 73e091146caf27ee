// LevelReport: payloads in their fixed key order.
#include "game/flow/LevelReport.h"

#include "game/flow/CustomAnalitycs.h"
#include "game/flow/ProgressKeys.h"

#include "platform/object/World.h"
#include "platform/scene/Scenes.h"
#include "platform/storage/Settings.h"

namespace Tandrel::Template00
{
namespace
{
// Both payloads call this helper, so they take the same fallback: without a Scenes service the
// index is 0, which can't be told apart from the first scene of the build.
int BuildIndex(const platform::World& world)
{
    auto* scenes = world.FindService<platform::Scenes>();
    return scenes ? scenes->ActiveBuildIndex() : 0;
}

int LevelCount(const platform::World& world)
{
    // A missing service gives 0, the same value an unset key reads as, so a level count of 0 means
    // that no number was available.
    auto* settings = world.FindService<platform::Settings>();
    return settings ? settings->GetInt(ProgressKeys::CurenetLevel) : 0;
}
} // namespace

// The two results part ways here: LooseGameUI passes "luse" and "restart", so param carries "luse"
// while paramAFly carries "restart". The progress text goes into both.
LevelReport LevelReport::Build(const platform::World& world, const std::string& resultA,
                               const std::string& resultB, const std::string& progress)
{
    LevelReport report;
    // Five matches the Add calls that follow; a key added to one payload needs its counterpart in
    // the other and a larger reserve.
    report.param.Reserve(5);
    report.param.Add("level_number", static_cast<std::int32_t>(BuildIndex(world)));
    report.param.Add("level_count", static_cast<std::int32_t>(LevelCount(world)));
    report.param.Add("result", resultA);
    report.param.Add("progress", progress);
    report.param.Add("level_random", true);

    report.paramAFly.Reserve(5);
    report.paramAFly.Add("level_number", std::to_string(BuildIndex(world)));
    report.paramAFly.Add("level_count", std::to_string(LevelCount(world)));
    report.paramAFly.Add("result", resultB);
    report.paramAFly.Add("progress", progress);
    report.paramAFly.Add("level_random", std::string("true"));
    return report;
}

void LevelReport::SendStart() const
{
    if (CustomAnalitycs::Analytics)
        CustomAnalitycs::Analytics->LevelStart(param, paramAFly);
}

void LevelReport::SendFinish() const
{
    if (CustomAnalitycs::Analytics)
        CustomAnalitycs::Analytics->LevelFinish(param, paramAFly);
}
} // namespace Tandrel::Template00
