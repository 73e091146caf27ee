// Value types: vectors, integer vectors, rectangles and colours.
#include "platform/math/Color.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/math/Vector3.h"

#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace platform;
using platform::testing::VectorsNear;

TEST(Vector3, AxesFollowTheWorldConvention)
{
    // y is up and +z is forward; right, up and forward form a right-handed cross product.
    EXPECT_EQ(Vector3::Cross(Vector3::Right(), Vector3::Up()), Vector3::Forward());
    EXPECT_EQ(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
    EXPECT_EQ(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
    // Negation turns the zero components into -0.0, which float comparison treats as equal to 0.0.
    EXPECT_EQ(-Vector3::Up(), Vector3::Down());
    EXPECT_EQ(-Vector3::Right(), Vector3::Left());
    EXPECT_EQ(-Vector3::Forward(), Vector3::Back());
    // 1*4 + 2*(-5) + 3*6 = 12.
    EXPECT_EQ(Vector3::Dot(Vector3(1, 2, 3), Vector3(4, -5, 6)), 12.0f);
}

TEST(Vector3, NormalizedHasUnitLengthAndLeavesZeroAlone)
{
    const Vector3 kCases[] = {{3, 4, 0}, {0, 0, -7}, {1e-3f, 2e-3f, -1e-3f}, {1e6f, 1e6f, 1e6f}};
    for (Vector3 v : kCases)
    {
        Vector3 n = v.Normalized();
        EXPECT_NEAR(n.Magnitude(), 1.0f, 1e-6f) << v;
        // Length alone would also pass a vector flipped to point backwards; a positive dot product
        // rules that out.
        EXPECT_GT(Vector3::Dot(n, v), 0.0f) << v;
    }
    EXPECT_EQ(Vector3::Zero().Normalized(), Vector3::Zero());
    // A length of 1e-9 counts as zero, while the case above of length about 0.0024 is still
    // normalised, so the cut-off lies between them.
    EXPECT_EQ(Vector3(1e-9f, 0, 0).Normalized(), Vector3::Zero());
}

TEST(Vector3, LerpClampsAndLandsExactlyOnTheEnds)
{
    Vector3 a{1, 2, 3};
    Vector3 b{5, -2, 7};
    EXPECT_EQ(Vector3::Lerp(a, b, 0.5f), Vector3(3, 0, 5));
    EXPECT_EQ(Vector3::Lerp(a, b, -2.0f), a);
    EXPECT_EQ(Vector3::Lerp(a, b, 3.0f), b);
    // Without the clamp, t = 2 goes as far again past b: 1 + 2*4 = 9, 2 - 2*4 = -6, 3 + 2*4 = 11.
    EXPECT_EQ(Vector3::LerpUnclamped(a, b, 2.0f), Vector3(9, -6, 11));

    // Floats near 1e8 are 8 apart, so 0.25 - 1e8 rounds to -1e8 and far + (near - far) would give
    // 0 for x. The end points therefore need an exact result, not one from the formula.
    Vector3 far{1e8f, -1e8f, 3e7f};
    Vector3 near{0.25f, 1.5f, -0.1f};
    EXPECT_EQ(Vector3::Lerp(far, near, 1.0f), near);
    EXPECT_EQ(Vector3::Lerp(near, far, 0.0f), near);
}

TEST(Vector3, MoveTowardsStopsAtTheTarget)
{
    Vector3 start{0, 0, 0};
    Vector3 target{3, 0, 4};
    // The target is 5 away, so a step of 1 covers a fifth of the way: 3/5 and 4/5.
    EXPECT_TRUE(VectorsNear(Vector3::MoveTowards(start, target, 1.0f), {0.6f, 0, 0.8f}));
    EXPECT_EQ(Vector3::MoveTowards(start, target, 5.0f), target);
    EXPECT_EQ(Vector3::MoveTowards(start, target, 50.0f), target);
    // The distance here is zero, so dividing by it to get a direction would give NaN.
    EXPECT_EQ(Vector3::MoveTowards(target, target, 1.0f), target);
}

TEST(Vector3, DistanceAndScale)
{
    EXPECT_FLOAT_EQ(Vector3::Distance({1, 1, 1}, {4, 5, 1}), 5.0f);
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {2, -1, 0.5f}), Vector3(2, -2, 1.5f));
}

TEST(Vector2, ArithmeticAndClampedLerp)
{
    Vector2 a{1, 2};
    Vector2 b{3, -2};
    EXPECT_EQ(a + b, Vector2(4, 0));
    EXPECT_EQ(a - b, Vector2(-2, 4));
    EXPECT_EQ(2.0f * a, Vector2(2, 4));
    EXPECT_EQ(b / 2.0f, Vector2(1.5f, -1));
    EXPECT_FLOAT_EQ(Vector2(3, 4).Magnitude(), 5.0f);
    EXPECT_EQ(Vector2::Lerp(a, b, 0.5f), Vector2(2, 0));
    EXPECT_EQ(Vector2::Lerp(a, b, -1.0f), a);
    EXPECT_EQ(Vector2::Lerp(a, b, 4.0f), b);
    // The same rounding trap as for Vector3: the formula alone would land on 0 instead of 0.5.
    EXPECT_EQ(Vector2::Lerp(Vector2(1e8f, 0), Vector2(0.5f, 0), 1.0f), Vector2(0.5f, 0));
}

TEST(Vector2Int, AddsAndSubtractsWholePixels)
{
    EXPECT_EQ(Vector2Int(1080, 1920) - Vector2Int(80, 120), Vector2Int(1000, 1800));
    // The sum is zero in both parts, so this also pins the default Vector2Int to (0, 0).
    EXPECT_EQ(Vector2Int(-3, 4) + Vector2Int(3, -4), Vector2Int());
}

struct ContainsCase
{
    Vector2 point;
    bool inside;
};

TEST(Rect, ContainsItsMinimumEdgesButNotItsMaximumEdges)
{
    // The rectangle covers x from 10 up to but not including 110, and y from 20 up to but not
    // including 70. Half-open edges mean that a point on the border shared by two adjoining
    // rectangles belongs to one of them.
    const Rect rect{10, 20, 100, 50};
    const ContainsCase kCases[] = {
        {{10, 20}, true},  {{60, 45}, true},    {{109.9f, 69.9f}, true}, {{110, 45}, false},
        {{60, 70}, false}, {{9.9f, 45}, false}, {{60, 19.9f}, false},    {{110, 70}, false},
    };
    for (const ContainsCase& c : kCases)
        EXPECT_EQ(rect.Contains(c.point), c.inside) << c.point.x << ", " << c.point.y;

    EXPECT_EQ(rect.Min(), Vector2(10, 20));
    EXPECT_EQ(rect.Max(), Vector2(110, 70));
    EXPECT_EQ(rect.Center(), Vector2(60, 45));
    EXPECT_EQ(rect.Size(), Vector2(100, 50));
}

TEST(Color, DefaultsToOpaqueBlackAndTintsChannelByChannel)
{
    EXPECT_EQ(Color(), Color::Black());
    EXPECT_EQ(Color(0.5f, 0.5f, 0.5f), Color(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(Color::White() * Color(0.25f, 0.5f, 1.0f, 0.5f), Color(0.25f, 0.5f, 1.0f, 0.5f));
    // The scalar multiplies alpha as well, so opaque red becomes half transparent.
    EXPECT_EQ(Color::Red() * 0.5f, Color(0.5f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(Color::Clear().a, 0.0f);
}
} // namespace
