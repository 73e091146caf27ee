// WinTally: the count that runs into the total on the win screen.
#include "game/flow/WinTally.h"

#include "game/flow/ProgressCounter.h"
#include "game/flow/ProgressKeys.h"

#include "platform/loop/Time.h"
#include "platform/object/World.h"
#include "platform/storage/Settings.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace Tandrel::Fusebolt
{
int WinTally::Moved(int count, float elapsed, float delay, float duration)
{
    if (count <= 0 || !(elapsed > delay))
        return 0;
    if (!(duration > 0.0f) || elapsed - delay >= duration)
        return count;
    // Ease out: the first sticks rush over, the last ones drop in one by one.
    const float t = (elapsed - delay) / duration;
    const float eased = 1.0f - (1.0f - t) * (1.0f - t);
    const double moved = std::floor(static_cast<double>(count) * eased);
    return std::clamp(static_cast<int>(moved), 0, count);
}

void WinTally::OnEnable()
{
    const auto* settings = GetWorld().FindService<platform::Settings>();
    m_StartTotal = settings ? settings->GetInt(Template00::ProgressKeys::TotalScore) : 0;
    m_Elapsed = 0.0f;
    m_SinceTick = tickInterval;
    m_LastMoved = -1;
}

void WinTally::LateUpdate()
{
    if (!win)
        return;
    // Real time: the show takes the same second whatever the game's clock does meanwhile.
    if (const auto* time = GetWorld().FindService<platform::Time>())
    {
        m_Elapsed += time->UnscaledDeltaTime();
        m_SinceTick += time->UnscaledDeltaTime();
    }
    const int count = std::max(win->totalColectet, 0);
    const int moved = Moved(count, m_Elapsed, delay, duration);
    if (countText)
        countText->SetText(std::to_string(count - moved));
    if (totalText)
        totalText->SetText(std::to_string(Template00::SaturatingAdd(m_StartTotal, moved)));
    if (moved != m_LastMoved && m_LastMoved >= 0 && tick && m_SinceTick >= tickInterval)
    {
        tick->Play();
        m_SinceTick = 0.0f;
    }
    m_LastMoved = moved;
}
} // namespace Tandrel::Fusebolt
