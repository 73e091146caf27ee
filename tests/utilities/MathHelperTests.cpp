// The easing helpers: the bump's worked values and its edges, and the smooth step's end points.
#include "core/utilities/MathHelper.h"

#include <gtest/gtest.h>

using Tandrel::Core::Utilities::MathHelper;

namespace
{
TEST(MathHelperTest, LerpInvParabolaSmoothIsABumpOverTheUnitInterval)
{
    struct Case
    {
        float x, expected;
    };
    // The values fit 3t² - 2t³ with t = 2x up to the peak and t = 2(1 - x) after it. At x = 1/3, t
    // is 2/3 and the result 36/27 - 16/27 = 20/27. The inputs -1 and 2 lie outside the interval
    // and give 0.
    const Case cases[] = {{0.0f, 0.0f}, {0.25f, 0.5f}, {0.5f, 1.0f}, {0.75f, 0.5f},
                          {1.0f, 0.0f}, {-1.0f, 0.0f}, {2.0f, 0.0f}, {1.0f / 3, 20.0f / 27}};
    for (const Case& c : cases)
        EXPECT_NEAR(MathHelper::LerpInvParabolaSmooth(c.x), c.expected, 1e-6f) << "x = " << c.x;
    EXPECT_EQ(MathHelper::LerpInvParabolaSmooth(0.5f), 1.0f) << "the peak is exact";
}

TEST(MathHelperTest, SmoothStepClampsAndHitsItsEndsExactly)
{
    EXPECT_EQ(MathHelper::SmoothStep(0.3f, 0.7f, 1.0f), 0.7f);
    EXPECT_EQ(MathHelper::SmoothStep(0.3f, 0.7f, 5.0f), 0.7f);
    EXPECT_EQ(MathHelper::SmoothStep(0.3f, 0.7f, -5.0f), 0.3f);
    // 3 * 0.25² - 2 * 0.25³ = 0.1875 - 0.03125 = 0.15625, so the result is 2.3125.
    EXPECT_NEAR(MathHelper::SmoothStep(2.0f, 4.0f, 0.25f), 2.0f + 2.0f * 0.15625f, 1e-6f);
}
} // namespace
