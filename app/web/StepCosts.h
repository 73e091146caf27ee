// StepCosts: what the page's game steps cost on the main thread (engine and drawing, CPU side), for the
// page's benchmark and its tests: the mean and the longest of all steps, and the median and 95th percentile
// of the last ten seconds.
#pragma once

#include <array>
#include <optional>

namespace web
{
class StepCosts
{
public:
    static constexpr long long kRecentSteps = 600; // ten seconds of play

    void Add(double milliseconds);

    long long Steps() const { return m_Steps; }
    double MeanMs() const { return m_Steps > 0 ? m_TotalMs / static_cast<double>(m_Steps) : 0.0; }
    double MaxMs() const { return m_MaxMs; }
    struct Recent
    {
        double medianMs = 0.0;
        double p95Ms = 0.0;
    };
    // Of the last kRecentSteps steps; none before the first step.
    std::optional<Recent> RecentFigures() const;

private:
    long long m_Steps = 0;
    double m_TotalMs = 0.0;
    double m_MaxMs = 0.0;
    std::array<double, kRecentSteps> m_Recent{};
};
} // namespace web
