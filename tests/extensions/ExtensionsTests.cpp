// Vector and object extensions: the component-wise product and plain reference tests.
#include "core/extensions/ObjectExtensions.h"
#include "core/extensions/VectorExtensions.h"

#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <gtest/gtest.h>

using platform::Vector3;
using Tandrel::Core::Extensions::ObjectExtensions;
using Tandrel::Core::Extensions::VectorExtensions;

namespace
{
// Checks the two helper classes in isolation: the vector product runs through a table of inputs
// and expected results, while the null tests need a live world, because they compare a reference
// before and after its target is destroyed. No scene or harness is involved.
TEST(VectorExtensions, MultipliedByIsTheComponentWiseProduct)
{
    struct Case
    {
        Vector3 a, b, product;
    };
    // The second row mixes signs, a fraction and a zero: -1 * 2 = -2, 0.5 * -4 = -2 and 0 * 7 = 0.
    const Case cases[] = {
        {{1, 2, 3}, {4, 5, 6}, {4, 10, 18}},
        {{-1, 0.5f, 0}, {2, -4, 7}, {-2, -2, 0}},
        {{0.15f, 0.15f, 0.15f}, {1, 0, 1}, {0.15f, 0, 0.15f}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VectorExtensions::MultipliedBy(c.a, c.b), c.product);
}

TEST(ObjectExtensions, TestTheReferenceNotTheTargetsLife)
{
    platform::World world;
    platform::SceneObject& object = world.CreateObject("Target");
    platform::Ref<platform::SceneObject> ref(object);
    platform::Ref<platform::SceneObject> empty;
    EXPECT_TRUE(ObjectExtensions::IsNull(empty));
    EXPECT_FALSE(ObjectExtensions::IsNotNull(empty));
    EXPECT_TRUE(ObjectExtensions::IsNotNull(ref));

    // From here the two questions part: the reference itself tests false, yet IsNull still answers
    // false, because it asks whether a target was ever set.
    world.DestroyImmediate(object);
    EXPECT_FALSE(ref) << "the target is gone";
    EXPECT_FALSE(ObjectExtensions::IsNull(ref)) << "but the reference was set, so it is not null";
    EXPECT_TRUE(ObjectExtensions::IsNotNull(ref));

    const platform::SceneObject* none = nullptr;
    EXPECT_TRUE(ObjectExtensions::IsNull(none));
    platform::SceneObject& other = world.CreateObject("Other");
    EXPECT_TRUE(ObjectExtensions::IsNotNull(&other));
}
} // namespace
