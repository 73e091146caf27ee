// LooseGameUI: the lose event subscription and restarting a lost level.
#include "game/flow/LooseGameUI.h"

#include "game/flow/LevelReport.h"

#include "platform/object/World.h"
#include "platform/scene/Scenes.h"
#include "platform/ui/UiButton.h"

namespace Tandrel::Quenby::Player
{
platform::SceneEvent<> LooseGameUI::LooseEvent;

void LooseGameUI::OnEnable()
{
    m_LooseListener = LooseEvent.AddListener([this] { OnLoose(); });
}

void LooseGameUI::OnDisable()
{
    // OnDisable also runs before destruction, so the shared list never keeps a dead screen.
    LooseEvent.RemoveListener(m_LooseListener);
    m_LooseListener = 0;
}

void LooseGameUI::Start()
{
    // The level is built again while this screen shows, so the tap that restarts it only swaps it in.
    if (auto* scenes = GetWorld().FindService<platform::Scenes>())
        scenes->PrepareScene(scenes->ActiveBuildIndex());
    if (restartButton)
        restartButton->OnClick().AddListener(
            [self = platform::Ref<LooseGameUI>(this)]
            {
                if (self)
                    self->Restart();
            });
}

void LooseGameUI::Restart()
{
    platform::World& world = GetWorld();
    auto* scenes = world.FindService<platform::Scenes>();
    if (scenes && scenes->HasPendingLoad())
        return;

    Template00::LevelReport::Build(world, "luse", "restart", "100").SendFinish();
    if (scenes)
        scenes->LoadScene(scenes->ActiveBuildIndex());
}

void LooseGameUI::OnLoose()
{
}
} // namespace Tandrel::Quenby::Player
