// Spawners over real scene loads: a random template of their kind from the catalogue, at their place, as
// their child, repeatable with the seed; nothing for unknown kinds, and an error line without a catalogue.
#include "tests/support/Harness.h"

#include "game/flow/FlowTypes.h"
#include "game/flow/ObjectSpawner.h"
#include "game/flow/SpawnableObjects.h"

#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <map>
#include <typeindex>

using namespace Tandrel::Template00;
using fusebolt_test::Harness;
using Tandrel::Orvalis::Level::ObjectSpawner;

namespace
{
// Each test builds a Harness on a content folder, loads a scene by its index and reads the
// children that appeared under the spawner places. The shared helper Spawned turns a loaded game
// into a map from place name to child name, so whole scenes can be compared or counted. The
// fixture registers the flow types first. The seed handed to the Harness drives the random choice,
// which lets tests repeat a run or gather statistics over many.
const std::filesystem::path kData = std::filesystem::path(FUSEBOLT_TEST_DATA_DIR);
constexpr int kSpawners = 2;
constexpr int kPickupSpawners = 8;
constexpr const char* kMissingCatalogue = "No such SpawnableObject named \"Objects\" in Resources folder";

// What each spawner of the scene made: the name of its one child, or "" when it made nothing.
std::map<std::string, std::string> Spawned(Harness& game)
{
    // Keyed by place name, so two places with the same name would leave one entry. The count of
    // eight pickups per scene relies on their names differing.
    std::map<std::string, std::string> out;
    for (platform::SceneObject* root : game.World().RootObjects())
        for (auto* spawner : root->GetComponentsInChildren<ObjectSpawner>(true))
        {
            platform::SceneObject& place = spawner->Object();
            EXPECT_LE(place.ChildCount(), 1u) << place.Name() << " spawns at most once";
            out[place.Name()] = place.ChildCount() ? place.Child(0).Name() : "";
        }
    return out;
}

// SetUp runs before every test, so registering the same types again within one process has to be
// harmless.
class SpawnerTest : public ::testing::Test
{
protected:
    void SetUp() override { RegisterFlowTypes(); }
};

TEST_F(SpawnerTest, ASpawnerPlacesOneTemplateOfItsKindAtItsPlaceAsItsChild)
{
    Harness game(kData / "content");
    ASSERT_TRUE(game.Load(kSpawners));
    // The child must still be alone after further ticks: a spawner that fired again would leave
    // more than one.
    game.Tick(3);
    platform::SceneObject* place = game.Find("GatePlace");
    ASSERT_EQ(place->ChildCount(), 1u);
    platform::SceneObject& gate = place->Child(0);
    EXPECT_EQ(gate.Name(), "PlusGate(Clone)");
    EXPECT_FALSE(gate.IsTemplate());
    EXPECT_TRUE(gate.ActiveInHierarchy());
    EXPECT_EQ(gate.GetTransform().Position(), place->GetTransform().Position());
    EXPECT_EQ(gate.GetTransform().Rotation(), place->GetTransform().Rotation());
    ASSERT_EQ(gate.ChildCount(), 1u) << "the whole template tree";
    EXPECT_EQ(gate.Child(0).Name(), "Label");

    const auto spawned = Spawned(game);
    EXPECT_EQ(spawned.at("NoList"), "") << "no list of that name";
    EXPECT_EQ(spawned.at("WrongCase"), "") << "names compare case and all";
    EXPECT_EQ(spawned.at("EmptyList"), "") << "a list without templates gives nothing";
}

TEST_F(SpawnerTest, AKindWithTwoTemplatesGivesEachAboutHalfTheTimeAndOnlyTheFirstListCounts)
{
    // Counts by child name over all seeds. A Pickup place that made nothing is counted under the
    // empty name and leaves the sum below the total.
    std::map<std::string, int> made;
    for (std::uint64_t seed = 1; seed <= 40; ++seed)
    {
        Harness game(kData / "content", seed);
        ASSERT_TRUE(game.Load(kSpawners));
        // Read straight after Load with no Tick, so spawning has to be finished by the time Load
        // returns.
        for (const auto& [place, child] : Spawned(game))
            if (place.rfind("Pickup", 0) == 0)
                ++made[child];
    }
    const int total = 40 * kPickupSpawners;
    EXPECT_EQ(made["StickPickup(Clone)"] + made["StackPickup(Clone)"], total)
        << "never the second Pickup list";
    // 320 pickups are expected to split 160 to 160, give or take 40. The seeds are fixed, so the
    // outcome does not vary from run to run.
    EXPECT_NEAR(made["StickPickup(Clone)"], total / 2, total / 8);
}

TEST_F(SpawnerTest, TheSameSeedSpawnsTheSameObjects)
{
    auto run = [](std::uint64_t seed)
    {
        Harness game(kData / "content", seed);
        EXPECT_TRUE(game.Load(kSpawners));
        return Spawned(game);
    };
    EXPECT_EQ(run(5), run(5));
    bool differs = false;
    // Two seeds may pick alike by chance, so up to six are tried and the first difference ends the
    // search.
    for (std::uint64_t seed = 6; seed < 12 && !differs; ++seed)
        differs = run(seed) != run(5);
    EXPECT_TRUE(differs) << "the choice depends on the seed";
}

TEST_F(SpawnerTest, SpawnersShareTheCatalogueListNamesForTheEditor)
{
    Harness game(kData / "content");
    // The list is static and outlives a Harness. Clearing it first proves that this load filled
    // it.
    ObjectSpawner::tempList.clear();
    ASSERT_TRUE(game.Load(kSpawners));
    // Both Pickup entries stay, in catalogue order, and the names appear once however many
    // spawners the scene holds.
    const std::vector<std::string> names{"Pickup", "Gate", "Pickup", "Empty"};
    EXPECT_EQ(ObjectSpawner::tempList, names);

    ObjectSpawner::tempList.clear();
    platform::WriteObjects(game.World().RootObjects()); // the editor saving the scene
    EXPECT_EQ(ObjectSpawner::tempList, names);

    EXPECT_EQ(ObjectSpawner::TypePopup.type, std::type_index(typeid(ObjectSpawner)));
    EXPECT_EQ(ObjectSpawner::TypePopup.name, "tempList");
    EXPECT_EQ(platform::TypeRegistry::Global().Find<ObjectSpawner>()->fields.size(), 1u)
        << "only Type is stored";
}

TEST_F(SpawnerTest, WithoutACatalogueTheErrorIsLoggedNothingSpawnsAndTheLevelGoesOn)
{
    Harness game(kData / "without-catalogue");
    platform::LogCapture log;
    ASSERT_TRUE(game.Load(0));
    const auto errors = log.Messages(platform::LogLevel::Error);
    ASSERT_FALSE(errors.empty());
    EXPECT_EQ(errors.front(), kMissingCatalogue);
    game.Tick(3);
    EXPECT_EQ(game.Find("Spawner")->ChildCount(), 0u);
    EXPECT_GE(game.Find("Finish")->GetTransform().Position().x, 100.0f) << "the level is still set up";
    // The log is read again because the ticks may have added errors; repeats of the same message
    // are accepted, other errors are not.
    for (const std::string& line : log.Messages(platform::LogLevel::Error))
        EXPECT_EQ(line, kMissingCatalogue);
}
} // namespace
