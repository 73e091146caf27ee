// WinTally: the win screen's show of the reward arriving. Once the screen is up, the count brought to the
// vault runs down to 0 while the total beside it runs up by the same amount, over about a second, with a
// tick as it goes. It only writes labels and plays a sound: what is stored, and when, stays with WinUI.
#pragma once

#include "game/flow/WinUI.h"

#include "platform/audio/AudioSource.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/TextLabel.h"

namespace Tandrel::Fusebolt
{
class WinTally : public platform::Component
{
public:
    // How many of `count` have reached the total `elapsed` seconds after the screen came up: none during
    // `delay`, then more and more (fast at first, settling at the end) until all have after `duration`.
    static int Moved(int count, float elapsed, float delay, float duration);

    // Starts the show: the total it counts from is the stored one, as the screen comes up.
    void OnEnable() override;
    // After everything else of the frame, so the finale's own write of the count does not show.
    void LateUpdate() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("win", &WinTally::win)
            .Field("countText", &WinTally::countText)
            .Field("totalText", &WinTally::totalText)
            .Field("tick", &WinTally::tick)
            .Field("delay", &WinTally::delay)
            .Field("duration", &WinTally::duration)
            .Field("tickInterval", &WinTally::tickInterval);
    }

    platform::Ref<WinUI> win;                     // the count it shows is the win's totalColectet
    platform::Ref<platform::TextLabel> countText; // the count on the win screen
    platform::Ref<platform::TextLabel> totalText; // the total (the HUD's)
    platform::Ref<platform::AudioSource> tick;    // played as the numbers move; may be none
    float delay = 0.4f;                           // seconds the count stands still first, so it can be read
    float duration = 1.0f;                        // seconds the count takes to flow into the total
    float tickInterval = 0.06f;                   // the least seconds between two ticks

private:
    int m_StartTotal = 0;
    float m_Elapsed = 0.0f;
    float m_SinceTick = 0.0f;
    int m_LastMoved = -1;
};
} // namespace Tandrel::Fusebolt
