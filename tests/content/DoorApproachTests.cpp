// The stretch before every door is honest: the runner's count is checked when it enters the door's throw
// zone, so nothing that changes the count may stand from a little before that zone up to the door. Every
// place of every level counts, the ones that shorter draws trim too, and a spawner counts with every
// template its catalogue list may give it, each with its whole length along the track (a row of sticks
// covers its spacing).
#include "tests/content/ContentWalk.h"

#include "game/GameTypes.h"
#include "game/dynamite/DectructibleObstacle.h"
#include "game/dynamite/GateOperation.h"
#include "game/flow/ObjectSpawner.h"
#include "game/player/PlayerInput.h"

#include "platform/physics/Volume.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iomanip>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using fusebolt_test::AllObjects;
using fusebolt_test::Harness;
using fusebolt_test::kContent;
using fusebolt_test::kLevelCount;
using platform::SceneObject;
using platform::Vector3;

// A pick-up or gate must end this long (at the runner's speed) before the throw zone begins: at 8 units a
// second that is 2.4 units, three times the runner's own trigger (0.8 long) and 18 physics steps, so the
// runner has touched it and the counter shows it well before the count is checked, whatever order the
// touches of one step come in.
constexpr float kLeadSeconds = 0.3f;

std::string Text(float x)
{
    std::ostringstream out;
    out << std::setprecision(4) << x;
    return out.str();
}

struct Span
{
    float x0 = std::numeric_limits<float>::max(), x1 = std::numeric_limits<float>::lowest();
    void Add(float x) { x0 = std::min(x0, x), x1 = std::max(x1, x); }
    bool Empty() const { return x0 > x1; }
};

// The world x span of a volume's box (a sphere as its bounding box), through rotation and scale.
Span VolumeSpan(const platform::Volume& v)
{
    const platform::Transform& t = v.GetTransform();
    Vector3 half = v.ShapeSize() * 0.5f;
    if (v.Shape() == platform::VolumeShape::Sphere)
        half = v.ShapeSize();
    Span s;
    for (int i = 0; i < 8; ++i)
    {
        Vector3 corner = v.Center() + Vector3{i & 1 ? half.x : -half.x, i & 2 ? half.y : -half.y,
                                              i & 4 ? half.z : -half.z};
        s.Add(t.TransformPoint(corner).x);
    }
    return s;
}

// The name of the spawn place an object stands in (its ancestor right under "Spawn Places").
std::string PlaceOf(const SceneObject& o)
{
    const platform::Transform* t = &o.GetTransform();
    while (t->Parent() && t->Parent()->Parent() && t->Parent()->Object().Name() != "Spawn Places")
        t = t->Parent();
    return t->Object().Name();
}

bool ChangesTheCount(const SceneObject& o)
{
    return o.CompareTag("Dynomite") || o.CompareTag("DynomiteStac") ||
           o.GetComponent<Tandrel::Quenby::GateOperation>() != nullptr;
}

struct CountChanger
{
    std::string what;
    Span span;
};

// The pick-ups and gates of a tree, with their x spans shifted by `offset`.
void CollectChangers(SceneObject& root, float offset, const std::string& from, std::vector<CountChanger>& out)
{
    fusebolt_test::Walk(root,
                        [&](SceneObject& o)
                        {
                            if (!ChangesTheCount(o))
                                return;
                            auto* volume = o.GetComponent<platform::Volume>();
                            if (!volume)
                                return;
                            Span s = VolumeSpan(*volume);
                            s.x0 += offset, s.x1 += offset;
                            out.push_back({from.empty() ? PlaceOf(o) : from, s});
                        });
}

struct Door
{
    std::string name;
    float doorX = 0.0f;
    Span throwZone;
};

class DoorApproach : public ::testing::TestWithParam<int>
{
protected:
    static void SetUpTestSuite() { Tandrel::RegisterGameTypes(); }

    void SetUp() override
    {
        ASSERT_TRUE(game.Load(GetParam()));
        platform::Json catalogue = fusebolt_test::ReadContentJson("resources/Objects.json");
        for (const auto& list : catalogue["fields"]["objectList"])
            for (const auto& ref : list["objects"])
                lists[list["name"].get<std::string>()].push_back(ref.get<std::string>().substr(1));
    }

    // Every pick-up and gate the level can hold: what stands in its places, active or trimmed, and what
    // each spawner could pick.
    std::vector<CountChanger> Changers()
    {
        std::vector<CountChanger> out;
        platform::SceneObject* places = game.World().FindByName("Spawn Places");
        EXPECT_NE(places, nullptr);
        if (!places)
            return out;
        CollectChangers(*places, 0.0f, "", out);
        for (SceneObject* o : AllObjects(game.World()))
        {
            auto* spawner = o->GetComponent<Tandrel::Orvalis::Level::ObjectSpawner>();
            if (!spawner || !o->GetTransform().IsChildOf(places->GetTransform()))
                continue;
            EXPECT_TRUE(lists.count(spawner->Type)) << spawner->Type;
            for (const std::string& name : lists[spawner->Type])
            {
                std::vector<std::string> problems;
                SceneObject* tpl = game.content.Template(name, problems);
                EXPECT_NE(tpl, nullptr) << name;
                if (tpl)
                    CollectChangers(*tpl, o->GetTransform().Position().x, PlaceOf(*o) + " (" + name + ")",
                                    out);
            }
        }
        return out;
    }

    std::vector<Door> Doors()
    {
        std::vector<Door> out;
        for (SceneObject* o : AllObjects(game.World()))
        {
            if (!o->GetComponent<Tandrel::Fusebolt::DectructibleObstacle>())
                continue;
            Door d;
            d.name = PlaceOf(*o);
            d.doorX = o->GetTransform().Position().x;
            // The throw zone is the door's sibling tagged "Obstacle".
            SceneObject& root = o->GetTransform().Parent() ? o->GetTransform().Parent()->Object() : *o;
            fusebolt_test::Walk(root,
                                [&](SceneObject& z)
                                {
                                    if (auto* v = z.GetComponent<platform::Volume>();
                                        v && z.CompareTag("Obstacle"))
                                        d.throwZone = VolumeSpan(*v);
                                });
            EXPECT_FALSE(d.throwZone.Empty()) << d.name;
            EXPECT_LT(d.throwZone.x1, d.doorX) << d.name;
            out.push_back(d);
        }
        return out;
    }

    float Lead()
    {
        auto* input = game.World().FindWithTag("Player")->GetComponent<Tandrel::Runner::PlayerInput>();
        return input->moveSpeed * kLeadSeconds;
    }

    Harness game{kContent};
    std::map<std::string, std::vector<std::string>> lists;
};

TEST_P(DoorApproach, NothingChangesTheCountBetweenJustBeforeTheThrowZoneAndTheDoor)
{
    const std::vector<Door> doors = Doors();
    const std::vector<CountChanger> changers = Changers();
    ASSERT_FALSE(doors.empty());
    ASSERT_GT(changers.size(), 10u);
    const float lead = Lead();
    ASSERT_GT(lead, 1.0f);
    // One line for each thing in the way (a row of sticks is one), at the span of its first piece there.
    std::set<std::string> inTheWay;
    for (const Door& d : doors)
    {
        const float from = d.throwZone.x0 - lead, to = d.doorX;
        for (const CountChanger& c : changers)
            if (c.span.x1 > from && c.span.x0 < to)
                inTheWay.insert(c.what + " reaches into the approach of " + d.name + " (x " + Text(from) +
                                " to " + Text(to) + ", the throw zone from " + Text(d.throwZone.x0) + ")");
    }
    EXPECT_EQ(inTheWay, std::set<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, DoorApproach, ::testing::Range(0, kLevelCount),
                         [](const ::testing::TestParamInfo<int>& level)
                         { return "Level" + std::to_string(level.param); });
} // namespace
