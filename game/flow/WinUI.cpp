// WinUI: wiring the buttons and leaving a won level.
#include "game/flow/WinUI.h"

#include "game/flow/LevelReport.h"
#include "game/flow/ProgressCounter.h"
#include "game/flow/ProgressKeys.h"

#include "platform/animation/AnimationController.h"
#include "platform/log/Log.h"
#include "platform/object/World.h"
#include "platform/scene/Scenes.h"
#include "platform/storage/Settings.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"

namespace Tandrel::Fusebolt
{
int WinUI::NextBuildIndex(int buildIndex)
{
    // Index 2 gives 3, while 3 gives 0 because 3 + 1 is no longer below 4.
    return buildIndex + 1 < kLevelSceneCount ? buildIndex + 1 : 0;
}

void WinUI::Start()
{
    // The next level is built while this screen shows, so the tap that leaves it only swaps it in.
    if (auto* scenes = GetWorld().FindService<platform::Scenes>())
        scenes->PrepareScene(NextBuildIndex(scenes->ActiveBuildIndex()));
    if (noadNextLevel)
        noadNextLevel->SetEnabled(true);
    // Both buttons share one handler, and either may be left unset.
    for (const auto& button : {buttonWatchADS, buttonNo})
        if (button)
            button->OnClick().AddListener(
                [self = platform::Ref<WinUI>(this)]
                {
                    if (self)
                        self->NextLevel();
                });
}

void WinUI::NextLevel()
{
    platform::World& world = GetWorld();
    auto* scenes = world.FindService<platform::Scenes>();
    // The load requested further down is itself the guard against a second tap, so this test must
    // stay ahead of the report and the total.
    if (scenes && scenes->HasPendingLoad())
        return;

    Template00::LevelReport::Build(world, "win", "win", "100").SendFinish();
    platform::Log::Debug("NEXT LEVEL");
    // While the active scene is unchanged, this is the index Start gave to PrepareScene, so the
    // scene built ahead is the one loaded.
    if (scenes)
        scenes->LoadScene(NextBuildIndex(scenes->ActiveBuildIndex()));
    if (auto* settings = world.FindService<platform::Settings>())
    {
        // The stored total stays untouched until here, so WinTally can count up from the old one.
        // The sum stops at the int limit: 2147483640 plus 20 stores 2147483647.
        int total = settings->GetInt(Template00::ProgressKeys::TotalScore);
        settings->SetInt(Template00::ProgressKeys::TotalScore,
                         Template00::SaturatingAdd(total, totalColectet));
    }
}
} // namespace Tandrel::Fusebolt
