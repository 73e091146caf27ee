// The safe-area size check at the ends of the number range: a parent too large for any int (an absurd
// screen size from an input script) is counted at the limit, and a sane size afterwards refits as usual.
#include "tests/utilities/HiderScene.h"

#include "core/utilities/CanvasSafeArea.h"

#include "platform/object/Transform.h"
#include "platform/ui/UiRect.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
using hider_test::HiderScene;

TEST(SafeAreaLimitsTest, ParentsBeyondTheIntRangeAreCountedAtTheLimit)
{
    HiderScene scene("SafeArea.json");
    scene.Tick();
    auto& frame = scene.Get<platform::UiRect>("Frame");
    const platform::Transform& inner = scene.Find("Inner").GetTransform();
    scene.input.SetScreen({1000, 2000}, {0, 0, 900, 2000});

    frame.SetSizeDelta({3e9f, 1600});
    scene.Tick();
    EXPECT_NEAR(inner.LocalScale().x, 0.9f, 1e-6f) << "a size past the limit is still a change";

    scene.input.SetScreen({1000, 2000}, {0, 0, 800, 2000});
    frame.SetSizeDelta({4e9f, 1600});
    scene.Tick();
    EXPECT_NEAR(inner.LocalScale().x, 0.9f, 1e-6f) << "3e9 and 4e9 both stop at the limit: no change";

    frame.SetSizeDelta({-3e9f, 1600});
    scene.Tick();
    EXPECT_NEAR(inner.LocalScale().x, 0.8f, 1e-6f) << "the other end of the range is another size";

    scene.input.SetScreen({1000, 2000}, {0, 0, 700, 2000});
    for (float absurd : {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()})
    {
        frame.SetSizeDelta({absurd, 1600});
        scene.Tick();
    }
    frame.SetSizeDelta({800, 1600});
    scene.Tick();
    EXPECT_NEAR(inner.LocalScale().x, 0.7f, 1e-6f) << "back to a real size, the fit follows the safe area";
}
} // namespace
