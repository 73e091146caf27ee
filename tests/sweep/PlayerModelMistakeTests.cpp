// The shape of the human-like players' mistakes, seen from the game: a miss of an aimed lane is drawn once
// for each aim and held while the aim holds, within the model's largest miss, and a gate is read the wrong
// way round as often as the model says. Each run is level 0 of the real content with its track cleared but
// for one thing put where the player must decide about it.
#include "tests/support/ContentRunTest.h"

#include "app/session/PlayerModel.h"
#include "app/session/SimSession.h"

#include "game/dynamite/GateOperation.h"
#include "game/player/PlayerInput.h"

#include "platform/object/SceneObject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

using fusebolt_sim::PlayerModel;
using fusebolt_sim::SimConfig;
using fusebolt_sim::SimSession;
using fusebolt_sim::ThingKind;

namespace
{
class PlayerModelMistakeTest : public fusebolt_test::ContentRunTest
{
protected:
    struct Run
    {
        std::vector<float> x, z; // the character's place in each frame of the run
        std::string outcome;
    };

    // Plays level 0 with every track thing switched off but the first ones of `kind`, which are put at the
    // places given (units ahead of the start, sideways); `prepare` may change each further once the level
    // has had its first frame.
    Run Play(const PlayerModel& model, std::uint64_t seed, ThingKind kind,
             std::vector<platform::Vector2> places,
             const std::function<void(const fusebolt_sim::TrackThing&)>& prepare = {})
    {
        SimConfig config = Config(0, seed);
        config.autoplay = true;
        config.model = model;
        SimSession session(config);
        std::vector<std::string> problems;
        EXPECT_TRUE(session.Start(problems)) << ::testing::PrintToString(problems);
        session.BeginLevel();
        session.StepLevel();
        const platform::Vector3 start = session.Look().player->GetTransform().Position();
        size_t kept = 0;
        for (const auto& thing : session.Look().trackThings)
        {
            platform::SceneObject* o = thing.object.Get();
            if (!o)
                continue;
            if (kept == places.size() || thing.kind != kind)
            {
                o->SetActive(false);
                continue;
            }
            const platform::Vector2 at = places[kept++];
            o->GetTransform().SetPosition({start.x + at.x, o->GetTransform().Position().y, at.y});
            if (prepare)
                prepare(thing);
        }
        EXPECT_EQ(kept, places.size()) << "level 0 has too few such things";
        Run run;
        while (!session.StepLevel())
        {
            const platform::Vector3 p = session.Look().player->GetTransform().Position();
            run.x.push_back(p.x);
            run.z.push_back(p.z);
        }
        run.outcome = session.CurrentLevel().outcome;
        return run;
    }

    // The sideways places while the character's run position is in [from, to] units ahead of the start.
    static std::vector<float> Between(const Run& run, float from, float to)
    {
        std::vector<float> out;
        for (size_t i = 0; i < run.x.size(); ++i)
            if (run.x[i] >= run.x.front() + from && run.x[i] <= run.x.front() + to)
                out.push_back(run.z[i]);
        return out;
    }
};

float Spread(const std::vector<float>& values)
{
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    return *high - *low;
}

// Two sticks, one to each side: the player aims for the first, then for the second. The perfect player
// settles in each aim's lane; a player with an aim error settles off it, by the same amount for as long as
// the aim holds, and by a new amount for the next aim.
TEST_F(PlayerModelMistakeTest, AnAimMissesByOneAmountWhileItHoldsAndANewAimByANewOne)
{
    const PlayerModel perfect{"perfect", 0, 18.0f, 0.0f, 0.0f};
    const PlayerModel aiming{"aiming", 0, 18.0f, 0.5f, 0.0f};
    const std::vector<platform::Vector2> sticks{{10, 1.5f}, {24, -1.5f}};
    // Where each aim has settled and still holds: before the first stick, and past it towards the door.
    const float windows[2][2] = {{5, 9.5f}, {16, 40}};
    constexpr int kSeeds = 12;
    // The finger stops steering within 0.05 of its lane, for either player.
    constexpr float kSlack = 0.1f;
    std::vector<float> misses[2];
    int newMisses = 0;
    for (std::uint64_t seed = 1; seed <= kSeeds; ++seed)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Run lanes = Play(perfect, seed, ThingKind::Stick, sticks);
        const Run run = Play(aiming, seed, ThingKind::Stick, sticks);
        float miss[2];
        for (int aim = 0; aim < 2; ++aim)
        {
            const std::vector<float> lane = Between(lanes, windows[aim][0], windows[aim][1]);
            const std::vector<float> seen = Between(run, windows[aim][0], windows[aim][1]);
            ASSERT_FALSE(lane.empty());
            ASSERT_FALSE(seen.empty());
            EXPECT_LT(Spread(seen), 0.02f) << "aim " << aim << ": one miss while the aim holds";
            miss[aim] = seen.front() - lane.front();
            EXPECT_LE(std::fabs(miss[aim]), aiming.aimError + kSlack) << "aim " << aim;
            misses[aim].push_back(miss[aim]);
        }
        newMisses += std::fabs(miss[1] - miss[0]) > 0.05f;
    }
    for (int aim = 0; aim < 2; ++aim)
        EXPECT_GT(Spread(misses[aim]), aiming.aimError) << "aim " << aim << ": each seed draws its own miss";
    EXPECT_GE(newMisses, kSeeds * 2 / 3) << "the second aim draws a miss of its own";
}

struct MisreadCase
{
    float gateMistake;
    int seeds;
    int fewest, most; // runs lost at the gate
};

// A track with nothing on it: the player aims for the centre lane it starts in. That first aim misses by an
// amount of its own too, as every later aim does, so a human-like run does not start out perfect.
TEST_F(PlayerModelMistakeTest, TheFirstAimOfALevelMissesTooEvenAtTheLaneTheRunStartsIn)
{
    const PlayerModel aiming{"aiming", 0, 18.0f, 0.5f, 0.0f};
    constexpr float kSlack = 0.1f; // the character's approach to its lane
    std::vector<float> settled;
    for (std::uint64_t seed = 1; seed <= 6; ++seed)
    {
        const std::vector<float> seen = Between(Play(aiming, seed, ThingKind::Stick, {}), 10.0f, 20.0f);
        ASSERT_FALSE(seen.empty()) << "seed " << seed;
        EXPECT_LT(Spread(seen), 0.02f) << "seed " << seed << ": one miss while the aim holds";
        EXPECT_LE(std::fabs(seen.back()), aiming.aimError + kSlack) << "seed " << seed;
        settled.push_back(seen.back());
    }
    EXPECT_GT(Spread(settled), 0.2f) << "each seed draws its own first miss: "
                                     << ::testing::PrintToString(settled);
}

// One gate in the middle of the track that would take all the dynamite: read right, the player steers round
// it; read wrong, it looks like a gain worth going for, and the run is lost there. Each gate is read wrong
// with the model's chance, once for the level.
TEST_F(PlayerModelMistakeTest, AGateIsMisreadAsOftenAsTheModelSays)
{
    const MisreadCase cases[] = {
        {0.0f, 20, 0, 0},
        {0.25f, 80, 10, 30}, // 20 expected; the bounds are 2.5 standard deviations either side
        {1.0f, 20, 20, 20},
    };
    for (const MisreadCase& c : cases)
    {
        SCOPED_TRACE("gateMistake " + std::to_string(c.gateMistake));
        const PlayerModel misreading{"misreading", 0, 18.0f, 0.0f, c.gateMistake};
        int lostAtTheGate = 0;
        for (int seed = 1; seed <= c.seeds; ++seed)
        {
            const Run run = Play(misreading, static_cast<std::uint64_t>(seed), ThingKind::Gate, {{14, 0.0f}},
                                 [](const fusebolt_sim::TrackThing& gate)
                                 {
                                     gate.gate->typeOperation = Tandrel::Quenby::OperationType::munis;
                                     gate.gate->amount = 100;
                                 });
            lostAtTheGate += run.outcome == "lose" && run.x.back() < run.x.front() + 20.0f;
        }
        EXPECT_GE(lostAtTheGate, c.fewest);
        EXPECT_LE(lostAtTheGate, c.most);
    }
}
} // namespace
