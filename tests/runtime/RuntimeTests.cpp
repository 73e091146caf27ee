// The whole engine layer together: a scene with physics runs, reloads and tears down cleanly.
#include "tests/support/Harness.h"

#include "platform/physics/Volume.h"

#include <gtest/gtest.h>

namespace
{
int g_Enters = 0;

// Moves itself along +x by transform writes and counts what it touches.
class Toucher : public platform::Component
{
public:
    void Update() override
    {
        auto& t = GetTransform();
        t.SetPosition(t.Position() +
                      platform::Vector3{6.0f, 0, 0} * GetWorld().Service<platform::Time>().DeltaTime());
    }
    void OnTriggerEnter(platform::Volume& other) override
    {
        if (other.CompareTag("Finish"))
            ++g_Enters;
    }
};

class Keeper : public platform::Component
{
public:
    void Awake() override { GetWorld().KeepAcrossLoads(Object()); }
};

TEST(RuntimeTest, ASceneWithPhysicsRunsReloadsAndTearsDown)
{
    platform::TypeRegistry::Global().Register<Toucher>("Toucher");
    platform::TypeRegistry::Global().Register<Keeper>("Keeper");
    g_Enters = 0;
    {
        fusebolt_test::Harness game(std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content");
        ASSERT_TRUE(game.Load(0));
        game.Tick(60);
        EXPECT_EQ(g_Enters, 1) << "the runner crosses the finish once in a second";
        game.scenes.LoadScene(1);
        game.Tick(60);
        EXPECT_EQ(g_Enters, 2) << "the reloaded scene plays again";
        EXPECT_EQ(game.World().FindAllWithTag("Finish").size(), 1u);
        EXPECT_NE(game.Find("Keeper"), nullptr);
    }
}
} // namespace
