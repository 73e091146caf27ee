// The page's step costs: the mean and longest of every step, and the median and 95th percentile of only the
// last ten seconds, so a slow start does not hide in a long run.
#include "app/web/StepCosts.h"

#include <gtest/gtest.h>

namespace
{
TEST(StepCostsTest, NoStepHasNoFigures)
{
    const web::StepCosts costs;
    EXPECT_EQ(costs.MeanMs(), 0.0);
    EXPECT_FALSE(costs.RecentFigures().has_value());
}

TEST(StepCostsTest, TheRecentFiguresForgetStepsOlderThanTenSeconds)
{
    web::StepCosts costs;
    for (int i = 0; i < 100; ++i)
        costs.Add(50.0); // a slow start
    for (long long i = 0; i < web::StepCosts::kRecentSteps; ++i)
        costs.Add(i < 30 ? 20.0 : 2.0);
    EXPECT_EQ(costs.Steps(), 100 + web::StepCosts::kRecentSteps);
    EXPECT_EQ(costs.MaxMs(), 50.0);
    EXPECT_GT(costs.MeanMs(), 2.0);
    ASSERT_TRUE(costs.RecentFigures().has_value());
    EXPECT_EQ(costs.RecentFigures()->medianMs, 2.0);
    EXPECT_EQ(costs.RecentFigures()->p95Ms, 20.0) << "30 of 600 recent steps took 20 ms: the slowest 5 %";
}

TEST(StepCostsTest, AFewStepsGiveTheirOwnMedianAndPercentile)
{
    web::StepCosts costs;
    for (double ms : {3.0, 1.0, 2.0})
        costs.Add(ms);
    EXPECT_EQ(costs.MeanMs(), 2.0);
    ASSERT_TRUE(costs.RecentFigures().has_value());
    EXPECT_EQ(costs.RecentFigures()->medianMs, 2.0);
    EXPECT_EQ(costs.RecentFigures()->p95Ms, 3.0);
}
} // namespace
