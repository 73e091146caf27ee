// Rotations: axis conventions, Euler order and round trips, look rotations, interpolation.
#include "platform/math/Quaternion.h"

#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace platform;
using platform::testing::IsFinite;
using platform::testing::Length;
using platform::testing::SameRotation;
using platform::testing::VectorsNear;

// Rotations are judged mostly by what they do to vectors, because a quaternion and its negative
// turn alike and several angle triples can describe one turn. Tables of cases go through each
// operation, and the helpers from the math test support compare the outcome within a tolerance.
// The early tests fix the axis convention, the product order and the Euler order; the later ones
// build their expected values with AngleAxis and Euler, so a failure in the early ones can bring
// down many others. Degenerate input such as zero vectors, parallel directions and gimbal lock has
// its own tests.
struct TurnCase
{
    Quaternion rotation;
    Vector3 input, expected;
};

TEST(Quaternion, AngleAxisTurnsByTheRightHandAboutEachAxis)
{
    // With x right, y up and z forward, a quarter turn about up takes forward to right. The axis
    // need not be unit length, as (0, 5, 0) shows. 120 degrees about (1, 1, 1) passes the axes
    // round in a ring, x to y to z, and 450 degrees is one full turn plus 90.
    const TurnCase kCases[] = {
        {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Forward(), Vector3::Right()},
        {Quaternion::AngleAxis(90, Vector3::Up()), Vector3::Right(), Vector3::Back()},
        {Quaternion::AngleAxis(-90, Vector3::Up()), Vector3::Forward(), Vector3::Left()},
        {Quaternion::AngleAxis(90, Vector3::Right()), Vector3::Forward(), Vector3::Down()},
        {Quaternion::AngleAxis(90, Vector3::Right()), Vector3::Up(), Vector3::Forward()},
        {Quaternion::AngleAxis(90, Vector3::Forward()), Vector3::Right(), Vector3::Up()},
        {Quaternion::AngleAxis(180, Vector3::Up()), Vector3::Forward(), Vector3::Back()},
        {Quaternion::AngleAxis(90, Vector3(0, 5, 0)), Vector3::Forward(), Vector3::Right()},
        {Quaternion::AngleAxis(120, Vector3(1, 1, 1)), Vector3::Right(), Vector3::Up()},
        {Quaternion::AngleAxis(450, Vector3::Up()), Vector3::Forward(), Vector3::Right()},
    };
    for (const TurnCase& c : kCases)
        EXPECT_TRUE(VectorsNear(c.rotation * c.input, c.expected)) << c.rotation;
}

TEST(Quaternion, AngleAxisGivesTheExpectedComponents)
{
    // The pick-up effect is spawned with -90 degrees about x.
    Quaternion q = Quaternion::AngleAxis(-90, Vector3::Right());
    // The components hold the half angle: sin(-45) is about -0.7071 on the axis and cos(-45) about
    // 0.7071 in w.
    EXPECT_NEAR(q.x, -0.7071068f, 1e-6f);
    EXPECT_NEAR(q.y, 0.0f, 1e-6f);
    EXPECT_NEAR(q.z, 0.0f, 1e-6f);
    EXPECT_NEAR(q.w, 0.7071068f, 1e-6f);
    // A zero axis names no direction to turn about, so the angle is ignored.
    EXPECT_EQ(Quaternion::AngleAxis(45, Vector3::Zero()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::AngleAxis(0, Vector3::Up()), Quaternion::Identity());
}

TEST(Quaternion, RotatingKeepsLengthAndInverseUndoes)
{
    const Quaternion q = Quaternion::Euler(33, -71, 140);
    // The zero vector is included because it must stay zero and not pick up a NaN.
    const Vector3 kVectors[] = {{1, 2, 3}, {-4, 0.5f, 9}, {0, 0, 0}};
    for (Vector3 v : kVectors)
    {
        EXPECT_NEAR((q * v).Magnitude(), v.Magnitude(), 1e-5f);
        EXPECT_TRUE(VectorsNear(q.Inverse() * (q * v), v));
    }
    // Compared as a rotation, so rounding in the product and its overall sign do not matter.
    EXPECT_TRUE(SameRotation(q * q.Inverse(), Quaternion::Identity()));
}

TEST(Quaternion, ProductAppliesTheRightOperandFirst)
{
    const Quaternion yaw = Quaternion::AngleAxis(90, Vector3::Up());
    const Quaternion pitch = Quaternion::AngleAxis(90, Vector3::Right());
    // Pitch first: forward goes down, and yaw leaves down alone.
    EXPECT_TRUE(VectorsNear((yaw * pitch) * Vector3::Forward(), Vector3::Down()));
    // Yaw first: forward goes right, and pitch leaves right alone.
    EXPECT_TRUE(VectorsNear((pitch * yaw) * Vector3::Forward(), Vector3::Right()));

    // The same rule with uneven angles, where no axis lines up and a swapped order cannot pass by
    // luck.
    const Quaternion a = Quaternion::Euler(10, 20, 30);
    const Quaternion b = Quaternion::Euler(-50, 60, 170);
    const Vector3 v{0.3f, -2, 5};
    EXPECT_TRUE(VectorsNear((a * b) * v, a * (b * v), 1e-5f));
    EXPECT_TRUE(
        SameRotation(Quaternion::AngleAxis(30, Vector3::Up()) * Quaternion::AngleAxis(60, Vector3::Up()),
                     Quaternion::AngleAxis(90, Vector3::Up())));
}

TEST(Quaternion, EulerTurnsAboutZThenXThenY)
{
    // Each case tells the orders apart: applied in another order the vector ends elsewhere.
    const TurnCase kCases[] = {
        {Quaternion::Euler(0, 90, 0), Vector3::Forward(), Vector3::Right()},
        {Quaternion::Euler(90, 0, 0), Vector3::Forward(), Vector3::Down()},
        {Quaternion::Euler(0, 0, 90), Vector3::Right(), Vector3::Up()},
        {Quaternion::Euler(90, 90, 0), Vector3::Forward(), Vector3::Down()},
        {Quaternion::Euler(90, 0, 90), Vector3::Right(), Vector3::Forward()},
        {Quaternion::Euler(0, 90, 90), Vector3::Right(), Vector3::Up()},
        {Quaternion::Euler(0, 90, 90), Vector3::Up(), Vector3::Forward()},
        {Quaternion::Euler(90, 90, 90), Vector3::Right(), Vector3::Right()},
        {Quaternion::Euler(Vector3(90, 0, 90)), Vector3::Right(), Vector3::Forward()},
    };
    for (const TurnCase& c : kCases)
        EXPECT_TRUE(VectorsNear(c.rotation * c.input, c.expected)) << c.rotation;
}

// Angles in degrees, stored as x, y and z turns.
struct EulerCase
{
    Vector3 given, expected;
};

TEST(Quaternion, EulerAnglesGiveBackTheAnglesWrappedIntoZeroTo360)
{
    // The x angles stay within 90 degrees of level, where the given triple is also the one that
    // comes back. Each angle wraps by itself: -30 becomes 330, 370 becomes 10, and 720 becomes 0.
    const EulerCase kCases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{30, 40, 50}, {30, 40, 50}},
        {{-30, -40, -50}, {330, 320, 310}},
        {{10, 370, -10}, {10, 10, 350}},
        {{0, 360, 720}, {0, 0, 0}},
        {{80, 200, 300}, {80, 200, 300}},
        {{-89, 179, -179}, {271, 179, 181}},
        {{0, -0.001f, 0}, {0, 359.999f, 0}},
    };
    // The angles are compared as plain numbers, so a result of 359.999 where 0 is expected fails
    // although the rotation is almost the same.
    for (const EulerCase& c : kCases)
        EXPECT_TRUE(VectorsNear(Quaternion::Euler(c.given).EulerAngles(), c.expected, 2e-3f)) << c.given;
}

TEST(Quaternion, EulerAnglesRoundTripAndStayInRange)
{
    // x sweeps densely, and finely around +-90 where the y and z turns nearly share an axis.
    std::vector<float> xs;
    for (float x = -180; x <= 180; x += 2.5f)
        xs.push_back(x);
    // Both signs are added, so looking straight up and straight down are approached from either
    // side.
    for (float x : {89.0f, 89.5f, 89.9f, 89.99f, 89.999f, 90.0f, 90.001f, 90.01f, 90.5f, 91.0f})
    {
        xs.push_back(x);
        xs.push_back(-x);
    }
    int checked = 0;
    for (float x : xs)
        for (float y = -180; y <= 180; y += 15)
            for (float z = -180; z <= 180; z += 15)
            {
                Quaternion q = Quaternion::Euler(x, y, z);
                Vector3 e = q.EulerAngles();
                // The range is half open: a tiny negative angle that rounds up to 360 after
                // wrapping must be turned into 0.
                for (float angle : {e.x, e.y, e.z})
                {
                    ASSERT_GE(angle, 0.0f) << x << ", " << y << ", " << z;
                    ASSERT_LT(angle, 360.0f) << x << ", " << y << ", " << z;
                }
                // The angles themselves may differ from the ones put in: beyond 90 degrees in x
                // another triple gives the same turn, as (100, 0, 0) and (80, 180, 180) do. So the
                // rotation is rebuilt and compared.
                ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-4f))
                    << "from " << Vector3(x, y, z) << " got " << e;
                ++checked;
            }
    // 165 x values with 25 by 25 pairs of y and z make 103125 checks; the bound catches a sweep
    // that silently shrinks.
    EXPECT_GT(checked, 80000);
}

TEST(Quaternion, EulerAnglesAtGimbalLockStillDescribeTheRotation)
{
    // With x at 90 the y and z turns share an axis and only their difference counts: (90, 30, 40)
    // is the same turn as (90, 350, 0). At -90 it is their sum. So no particular triple is
    // expected back.
    const Vector3 kCases[] = {{90, 30, 40}, {-90, 30, 40}, {270, -120, 75}, {90, 0, 0}, {-90, 0, 180}};
    for (Vector3 c : kCases)
    {
        Quaternion q = Quaternion::Euler(c);
        Vector3 e = q.EulerAngles();
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 1e-4f)) << c << " gave " << e;
    }
}

TEST(Quaternion, EulerAnglesOfAnUnnormalisedQuaternion)
{
    Quaternion q = Quaternion::Euler(20, 50, -30);
    // Scaling all four parts keeps the rotation, so the angles must not grow with the length.
    Quaternion scaled{q.x * 3, q.y * 3, q.z * 3, q.w * 3};
    EXPECT_TRUE(VectorsNear(scaled.EulerAngles(), {20, 50, 330}, 1e-3f));
}

// FromToRotation reuses this pair, with forward as the start direction and up as the target.
struct LookCase
{
    Vector3 forward, up;
};

TEST(Quaternion, LookRotationPointsForwardAndKeepsUpAsHighAsItCan)
{
    // Neither vector has to be unit length or at right angles to the other, and the last row hangs
    // upside down. The two must not be parallel here, since the expected up would then shrink to
    // zero.
    const LookCase kCases[] = {
        {{0, 0, 1}, {0, 1, 0}},          {{1, 0, 0}, {0, 1, 0}},    {{0, 0, -1}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}},         {{1, 0, 1}, {0, 1, 0}},    {{1, -2, 3}, {0, 1, 0}},
        {{0, 0, 5}, {0, 1, 0}},          {{0, 0, 1}, {0, 0.5f, 0}}, {{0, 0, 1}, {1, 1, 0}},
        {{0.2f, 0.9f, 0.1f}, {0, 1, 0}}, {{3, 0, 0}, {0, 0, 1}},    {{0, 1, 1}, {0, 1, 0}},
        {{0, 0, 1}, {0, -1, 0}},
    };
    for (const LookCase& c : kCases)
    {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        Vector3 f = c.forward.Normalized();
        // The best up is the given up with its part along forward taken away.
        Vector3 bestUp = (c.up - f * Vector3::Dot(c.up, f)).Normalized();
        EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
        // Forward has priority and is met exactly, while up is only approached: for forward (0, 1,
        // 1) and up (0, 1, 0) the result's up is about (0, 0.707, -0.707).
        EXPECT_TRUE(VectorsNear(q * Vector3::Forward(), f)) << "forward " << c.forward << " up " << c.up;
        EXPECT_TRUE(VectorsNear(q * Vector3::Up(), bestUp)) << "forward " << c.forward << " up " << c.up;
    }
}

TEST(Quaternion, LookRotationAlongTheGroundOnlyTurnsAboutUp)
{
    // A guard turned towards the player along the ground stays upright.
    const Vector3 kDirections[] = {{1, 0, 0}, {-3, 0, 2}, {0.1f, 0, -7}, {-1, 0, -1}};
    for (Vector3 d : kDirections)
    {
        Vector3 e = Quaternion::LookRotation(d).EulerAngles();
        // An angle just below 360 is as level as one just above 0, so the distance to the nearer
        // of the two is measured.
        EXPECT_NEAR(std::fmin(e.x, 360 - e.x), 0.0f, 1e-3f) << d;
        EXPECT_NEAR(std::fmin(e.z, 360 - e.z), 0.0f, 1e-3f) << d;
        // Rebuilding the turn from y alone shows that nothing of it was left in x or z.
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(d), Quaternion::AngleAxis(e.y, Vector3::Up())));
    }
}

TEST(Quaternion, LookRotationOfZeroForwardIsIdentity)
{
    // Zero has no direction to look in, and the choice of up makes no difference.
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
    EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero(), Vector3::Right()), Quaternion::Identity());
}

TEST(Quaternion, LookRotationAlongUpIsStillARotationThatLooksThere)
{
    // With up parallel to forward, opposite to it or zero, the roll about forward is undetermined.
    // The checks below therefore ask for a finite unit rotation that looks the right way, and
    // leave its up open.
    const LookCase kCases[] = {
        {{0, 1, 0}, {0, 1, 0}},  {{0, -1, 0}, {0, 1, 0}}, {{0, 3, 0}, {0, 1, 0}}, {{-2, 0, 0}, {1, 0, 0}},
        {{0, 0, 1}, {0, 0, -4}}, {{1, 1, 1}, {2, 2, 2}},  {{0, 0, 1}, {0, 0, 0}}, {{1e-4f, 1, 0}, {0, 1, 0}},
    };
    for (const LookCase& c : kCases)
    {
        Quaternion q = Quaternion::LookRotation(c.forward, c.up);
        // Stops at the first non-finite result, which would make the following checks meaningless.
        ASSERT_TRUE(IsFinite(q)) << "forward " << c.forward << " up " << c.up;
        EXPECT_NEAR(Length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(VectorsNear(q * Vector3::Forward(), c.forward.Normalized()))
            << "forward " << c.forward << " up " << c.up;
    }
}

TEST(Quaternion, LookRotationStaysOnForwardWhenUpIsNearlyParallel)
{
    // Where up and forward almost coincide, their cross product is tiny and mostly rounding error.
    // The sizes reach from nearly parallel to clearly apart, to cover the point where a fallback
    // may take over.
    const Vector3 kUps[] = {{1, 1, 1}, {0.3f, -0.8f, 0.5f}, {-2, 0.1f, 0.4f}, {0, 1, 0}};
    const Vector3 kNudges[] = {{1, 0, 0}, {0, 0.6f, -0.8f}, {0.5f, -0.5f, 0.7f}};
    for (Vector3 up : kUps)
        for (Vector3 nudge : kNudges)
            for (float size : {2e-5f, 1e-4f, 1e-3f, 1e-2f})
                for (float side : {1.0f, -1.0f})
                {
                    // A side of -1 points forward almost opposite to up, which is just as close to
                    // parallel.
                    Vector3 forward = (up.Normalized() + nudge * size).Normalized() * side;
                    Quaternion q = Quaternion::LookRotation(forward, up);
                    // The tolerance is ten times finer than the smallest nudge, so a result
                    // snapped onto the up direction itself can be caught.
                    EXPECT_TRUE(VectorsNear(q * Vector3::Forward(), forward, 2e-6f))
                        << "forward " << forward << " up " << up;
                }
}

TEST(Quaternion, LerpClampsTakesTheShortWayAndStaysUnit)
{
    const Quaternion a = Quaternion::AngleAxis(10, Vector3::Up());
    const Quaternion b = Quaternion::AngleAxis(70, Vector3::Up());
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0), a));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 1), b));
    // Values of t outside 0 to 1 stop at the ends and do not turn further.
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, -3), a));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 8), b));
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, b, 0.5f), Quaternion::AngleAxis(40, Vector3::Up())));

    // 350 degrees is -10: halfway from +10 is 0, not 180.
    const Quaternion minusTen = Quaternion::AngleAxis(350, Vector3::Up());
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, minusTen, 0.5f), Quaternion::Identity()));
    // The negated quaternion is the same rotation as b. Blending towards it without first flipping
    // its sign would go the long way round and miss 40 degrees.
    const Quaternion negated{-b.x, -b.y, -b.z, -b.w};
    EXPECT_TRUE(SameRotation(Quaternion::Lerp(a, negated, 0.5f), Quaternion::AngleAxis(40, Vector3::Up())));

    // Blending the parts alone shortens the result: halfway across 179 degrees its length would be
    // about 0.71, so it has to be normalised again.
    for (float t : {0.1f, 0.3f, 0.5f, 0.9f})
        EXPECT_NEAR(Length(Quaternion::Lerp(Quaternion::Euler(0, 0, 0), Quaternion::Euler(0, 179, 0), t)),
                    1.0f, 1e-5f);
}

TEST(Quaternion, SlerpTurnsAtAnEvenRateTheShortWay)
{
    const Quaternion from = Quaternion::Identity();
    const Quaternion to = Quaternion::AngleAxis(120, Vector3::Up());
    // Pairs of t and the expected angle. The quarter points tell this apart from Lerp: at 0.25 a
    // normalised linear blend reaches only about 27.8 degrees, not 30. At one half the two agree.
    const float kCases[][2] = {{0, 0}, {0.25f, 30}, {0.5f, 60}, {0.75f, 90}, {1, 120}, {-1, 0}, {2, 120}};
    for (const auto& c : kCases)
        EXPECT_TRUE(
            SameRotation(Quaternion::Slerp(from, to, c[0]), Quaternion::AngleAxis(c[1], Vector3::Up())))
            << "t " << c[0];

    // 310 degrees is -50 the short way, so half of it is -25.
    const Quaternion minusFifty = Quaternion::AngleAxis(310, Vector3::Right());
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(from, minusFifty, 0.5f),
                             Quaternion::AngleAxis(-25, Vector3::Right())));

    // Nearly equal rotations take the linear path and must not divide by a vanishing sine.
    const Quaternion nearly = Quaternion::AngleAxis(0.01f, Vector3::Forward());
    Quaternion mid = Quaternion::Slerp(from, nearly, 0.5f);
    EXPECT_TRUE(IsFinite(mid));
    EXPECT_TRUE(SameRotation(mid, Quaternion::AngleAxis(0.005f, Vector3::Forward())));
    // Equal ends have no angle between them at all and must come back unchanged.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(to, to, 0.5f), to));
}

TEST(Quaternion, FromToRotationMapsOneDirectionOntoAnother)
{
    // Lengths are ignored. Opposite directions, as in (1, 0, 0) to (-1, 0, 0), have a zero cross
    // product and so no axis from it; one at right angles has to be chosen. The last row needs no
    // turn.
    const LookCase kCases[] = {
        {{1, 0, 0}, {0, 1, 0}},  {{0, 0, 1}, {1, 0, 1}},  {{2, 3, -1}, {-1, 0.5f, 4}},
        {{1, 0, 0}, {-1, 0, 0}}, {{0, 0, 3}, {0, 0, -1}}, {{0, 1, 0}, {0, 1, 0}},
    };
    for (const LookCase& c : kCases)
    {
        Quaternion q = Quaternion::FromToRotation(c.forward, c.up);
        // Only where the direction lands is checked, so the axis picked for opposite directions
        // stays free.
        EXPECT_TRUE(VectorsNear(q * c.forward.Normalized(), c.up.Normalized()))
            << c.forward << " -> " << c.up;
    }
}

TEST(Quaternion, AngleMeasuresTheTurnBetweenRotations)
{
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Identity(), Quaternion::AngleAxis(90, Vector3::Up())), 90.0f,
                1e-3f);
    // 350 is -10, so the turn is 20 degrees and not 340.
    EXPECT_NEAR(Quaternion::Angle(Quaternion::Euler(0, 10, 0), Quaternion::Euler(0, 350, 0)), 20.0f, 1e-3f);
    Quaternion q = Quaternion::Euler(12, 34, 56);
    // The dot product of q and its negative is -1. Taken with its sign it would read as a full
    // turn of 360 degrees, so the sign has to be dropped.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion{-q.x, -q.y, -q.z, -q.w}), 0.0f, 1e-3f);
}

TEST(Quaternion, NormalizedOfZeroIsIdentity)
{
    // Dividing by the zero length would fill the parts with NaN, so zero gets a fixed answer.
    EXPECT_EQ(Quaternion(0, 0, 0, 0).Normalized(), Quaternion::Identity());
    Quaternion n = Quaternion(0, 0, 0, 4).Normalized();
    EXPECT_EQ(n, Quaternion::Identity());
}
} // namespace
