// WinUI: the win screen. Either of its buttons reports the win, loads the next level scene and adds the
// level's dynamite to the stored total score.
#pragma once

#include "platform/animation/AnimationController.h"
#include "platform/object/Component.h"
#include "platform/ui/TextLabel.h"
#include "platform/ui/UiButton.h"

namespace Tandrel::Fusebolt
{
class WinUI : public platform::Component
{
public:
    // Scenes cycle through build indices 0 to 3 whatever the build list holds.
    static constexpr int kLevelSceneCount = 4;

    int totalColectet = 0; // dynamite this win adds to "TotalScore"; the finale keeps it up to date
    platform::Ref<platform::TextLabel> finalColectText; // the collected count; written by the finale

    // The next build index after `buildIndex`: the next one below kLevelSceneCount, else 0.
    static int NextBuildIndex(int buildIndex);

    // Reports "level_finish" ("win"), asks for the next scene and adds totalColectet to "TotalScore".
    // The load happens after the frame, so the next scene reads the new total. While a scene load is
    // already pending (the screen is being left) it does nothing, so a win is never counted twice.
    void NextLevel();

    // Starts the screen's animation, wires both buttons to NextLevel and has the next level built ahead.
    void Start() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("totalColectet", &WinUI::totalColectet)
            .Field("finalColectText", &WinUI::finalColectText)
            .Field("buttonWatchADS", &WinUI::buttonWatchADS)
            .Field("buttonNo", &WinUI::buttonNo)
            .Field("noadNextLevel", &WinUI::noadNextLevel);
        t.Method("NextLevel", &WinUI::NextLevel);
    }

private:
    platform::Ref<platform::UiButton> buttonWatchADS;
    platform::Ref<platform::UiButton> buttonNo;
    platform::Ref<platform::AnimationController> noadNextLevel; // disabled until the screen shows
};
} // namespace Tandrel::Fusebolt
