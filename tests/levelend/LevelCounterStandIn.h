// A stand-in for the player's part in the level counter: sets "CurenetLevel" to 1 when it is created on a
// fresh store and raises it by one at the finish, and records what each scene's creation step read.
#pragma once

#include "game/flow/ProgressKeys.h"

#include "platform/object/Component.h"
#include "platform/object/World.h"
#include "platform/scene/Scenes.h"
#include "platform/storage/Settings.h"

#include <vector>

namespace levelend_test
{
struct SceneStart
{
    int buildIndex = -1;
    int curenetLevel = 0;
    int totalScore = 0;
};

class LevelCounterStandIn : public platform::Component
{
public:
    static std::vector<SceneStart>& Starts()
    {
        static std::vector<SceneStart> starts;
        return starts;
    }

    void Awake() override
    {
        auto& settings = GetWorld().Service<platform::Settings>();
        using Tandrel::Template00::ProgressKeys::CurenetLevel;
        if (settings.GetInt(CurenetLevel) == 0)
            settings.SetInt(CurenetLevel, 1);
        Starts().push_back({GetWorld().Service<platform::Scenes>().ActiveBuildIndex(),
                            settings.GetInt(CurenetLevel),
                            settings.GetInt(Tandrel::Template00::ProgressKeys::TotalScore)});
    }

    // What the finish contact does to the stored counter.
    void ReachFinish()
    {
        auto& settings = GetWorld().Service<platform::Settings>();
        using Tandrel::Template00::ProgressKeys::CurenetLevel;
        settings.SetInt(CurenetLevel, settings.GetInt(CurenetLevel) + 1);
    }
};
} // namespace levelend_test
