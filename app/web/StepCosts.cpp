// StepCosts: the step cost figures.
#include "app/web/StepCosts.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace web
{
void StepCosts::Add(double milliseconds)
{
    // The ring's first slots fill first, so before ten seconds have passed the first Steps() are the steps.
    m_Recent[static_cast<std::size_t>(m_Steps % kRecentSteps)] = milliseconds;
    ++m_Steps;
    m_TotalMs += milliseconds;
    m_MaxMs = std::max(m_MaxMs, milliseconds);
}

std::optional<StepCosts::Recent> StepCosts::RecentFigures() const
{
    const auto kept = static_cast<std::ptrdiff_t>(std::min<long long>(m_Steps, kRecentSteps));
    if (kept == 0)
        return std::nullopt;
    std::vector<double> recent(m_Recent.begin(), m_Recent.begin() + kept);
    std::sort(recent.begin(), recent.end());
    return Recent{recent[recent.size() / 2], recent[recent.size() * 95 / 100]};
}
} // namespace web
