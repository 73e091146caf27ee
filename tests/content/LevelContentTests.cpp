// The four levels as the real loader builds them: every object a run needs is there and wired to the
// right partner, every kind of track object stands in the part of the track that every drawn length keeps,
// and every tag the game compares appears in some level.
#include "tests/content/ContentWalk.h"

#include "game/GameTypes.h"

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/Volume.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace
{
using fusebolt_test::AllObjects;
using fusebolt_test::ComponentsNamed;
using fusebolt_test::Harness;
using fusebolt_test::kContent;
using fusebolt_test::kLevelCount;
using platform::Json;

// Checks each level as it stands right after loading, before any frame runs. SetUp loads the
// scene, gathers its objects and writes them back to JSON, so a test can use two views: live
// objects for positions, active state and components, and byId for serialized fields and
// references. An object's FileId leads from the first view to the second, and IdOf follows a
// reference from one written component to the next object. The tag list here serves the final
// test, which works without the fixture and gathers tags across all levels and their templates.
const std::vector<std::string> kGameTags = {
    "Player", "Finish",   "Ramp",         "TurnLeft",  "TurnRight", "RopeSlide",    "RopeEnd", "Trap",
    "Bullet", "Obstacle", "LuseObstacle", "PoliceMan", "Dynomite",  "DynomiteStac", "TNT"};

// A loaded level, and the same objects written back: fields as the loader resolved them, by object id.
class LevelContentTest : public ::testing::TestWithParam<int>
{
protected:
    void SetUp() override
    {
        Tandrel::RegisterGameTypes();
        // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
        // loaded level.
        ASSERT_TRUE(game.Load(GetParam()));
        objects = AllObjects(game.World());
        // A snapshot: later changes to the live objects would not show up in byId.
        Json written = platform::WriteObjects(game.World().RootObjects());
        for (const auto& entry : written["objects"])
            byId[entry["id"].get<std::string>()] = entry;
    }

    // The written fields of the first component of `type` on the object with `id`; null when it has none.
    Json Fields(const std::string& id, const std::string& type)
    {
        // An unknown id and a missing component both give null, so chained lookups through IdOf
        // need a null check where the difference matters.
        auto it = byId.find(id);
        if (it == byId.end())
            return Json();
        for (const auto& c : it->second["components"])
            if (c["type"] == type)
                return c;
        return Json();
    }
    // The only component of a type in the level.
    Json Only(const std::string& type, std::string* id = nullptr)
    {
        // The count check does not stop the caller. With several matches the last one in id order
        // is returned, together with its id; with none the result is null and *id is left as it
        // was.
        Json found;
        int count = 0;
        for (const auto& [objectId, entry] : byId)
            for (const auto& c : entry["components"])
                if (c["type"] == type)
                {
                    found = c;
                    ++count;
                    if (id)
                        *id = objectId;
                }
        EXPECT_EQ(count, 1) << "components of type " << type;
        return found;
    }
    // The count test keeps byId[id] from inserting an empty entry for an unknown id, which
    // therefore reads as not active.
    bool Active(const std::string& id) { return byId.count(id) && byId[id]["active"].get<bool>(); }
    static std::string IdOf(const Json& ref)
    {
        std::string s = ref.is_string() ? ref.get<std::string>() : "";
        if (s.empty() || s[0] != '#')
            return {};
        // Takes what lies between '#' and the first '/': "#introFade/UIHidersController" has its
        // slash at 10, so 9 characters from position 1 give "introFade". Without a slash the rest
        // of the string is the id. A template reference, which starts with '@', gives an empty id.
        return s.substr(1, s.find('/') == std::string::npos ? std::string::npos : s.find('/') - 1);
    }

    Harness game{kContent};
    std::vector<platform::SceneObject*> objects;
    std::map<std::string, Json> byId;
};

TEST_P(LevelContentTest, HoldsTheGameFlowAndTheAnalyticsObject)
{
    Json table = Only("Game")["m_Controllers"]["values"];
    std::map<std::string, std::string> controllers;
    for (const auto& pair : table)
        controllers[pair["m_Key"].get<std::string>()] = pair["m_Value"].get<std::string>();
    EXPECT_EQ(controllers["Intro"], "#introController/IntroController");
    EXPECT_EQ(controllers["MainMenu"], "#menuController/MainMenuController");
    EXPECT_EQ(controllers["Game"], "#gameController/GameController");
    EXPECT_EQ(Only("IntroController")["m_FadeHider"], "#introFade/UIHidersController");
    EXPECT_EQ(Only("MainMenuController")["m_PlayButtonHider"], "#playButton/UIHidersController");

    Json fade = Fields("introFade", "UIHidersController");
    // The size is asserted before the entry is indexed. The entry closes a loop: the intro
    // controller refers to this fader, and the fader's event calls back into the intro controller.
    ASSERT_EQ(fade["HidedEvent"].size(), 1u);
    EXPECT_EQ(fade["HidedEvent"][0]["target"], "#introController/IntroController");
    EXPECT_EQ(fade["HidedEvent"][0]["method"], "OnFadeHided");
    Json play = Fields("playButton", "UiButton");
    // Exactly two listeners, and their order counts: the menu's handler first, the sound second.
    ASSERT_EQ(play["onClick"].size(), 2u);
    EXPECT_EQ(play["onClick"][0]["method"], "OnPlayButtonClick");
    EXPECT_EQ(play["onClick"][1]["target"], "#playButton/AudioSource") << "the click's sound";

    // The attribution key is a secret and never stored in the content; the application id is.
    Json analytics = Only("CustomAnalitycs");
    EXPECT_EQ(analytics["devKeyAppFly"], "");
    EXPECT_FALSE(analytics["appIDAppFly"].get<std::string>().empty());
    // Called only for its check that the level has exactly one; the result is dropped.
    Only("EventSystem");
}

TEST_P(LevelContentTest, HoldsThePlayerWithItsPartners)
{
    platform::SceneObject* player = game.World().FindWithTag("Player");
    ASSERT_NE(player, nullptr);
    auto* body = player->GetComponent<platform::RigidBody>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->IsKinematic());
    // Once a rope lets go the body is no longer kinematic; it must not fall then.
    EXPECT_FALSE(body->UseGravity());
    auto* volume = player->GetComponent<platform::Volume>();
    ASSERT_NE(volume, nullptr);
    EXPECT_TRUE(volume->IsTrigger());

    // The id leads from the live player to its written fields, where the references between
    // components can be read.
    std::string id = player->FileId();
    ASSERT_FALSE(Fields(id, "PlayerStateController").is_null());
    Json input = Fields(id, "PlayerInput");
    Json inventory = Fields(id, "DynomiteColectorController");
    ASSERT_FALSE(input.is_null());
    ASSERT_FALSE(inventory.is_null());
    // The input must refer to the inventory on its own object, not to one elsewhere in the level.
    EXPECT_EQ(input["dynomyteManager"], "#" + id + "/DynomiteColectorController");
    EXPECT_GT(input["moveSpeed"].get<float>(), 0.0f);
    EXPECT_EQ(input["levelWidth"], 5.0f);

    std::string mesh = IdOf(input["playerMashTransform"]);
    Json events = Fields(mesh, "AnimatorEvent");
    ASSERT_FALSE(events.is_null());
    EXPECT_EQ(events["_animator"], "#" + mesh + "/AnimationController");
    // '@' names a template to instantiate, where '#' would point at an object already in the
    // level.
    EXPECT_EQ(events["tntThrow"], "@TNT");
    EXPECT_FALSE(Active(IdOf(events["dinomyteInHend"])));
    EXPECT_EQ(Fields(mesh, "AnimationController")["controller"], "Player");

    // S = 20 single sticks and B = 5 bundles; the vault wall's sticks start hidden.
    EXPECT_EQ(inventory["backpackDynimite"].size(), 20u);
    EXPECT_EQ(inventory["backpackDynimiteBig"].size(), 5u);
    // An empty list would make the loop below pass without looking at a stick.
    ASSERT_FALSE(inventory["wallMeshTNT"].empty());
    for (const auto& stick : inventory["wallMeshTNT"])
        EXPECT_FALSE(Fields(IdOf(stick), "MeshRenderer")["enabled"].get<bool>()) << stick;
    EXPECT_FALSE(Active(IdOf(inventory["TNTControlBox"])));
    EXPECT_EQ(inventory["pickUpTNTText"], "@PickUpTNTText");
    EXPECT_EQ(inventory["luseTNTText"], "@LuseTNTText");
}

TEST_P(LevelContentTest, HandsTheViewFromTheRunningCameraToTheVault)
{
    int brains = 0;
    // Counts only objects that hold both a camera and exactly one brain, so a brain placed apart
    // from its camera does not count.
    for (platform::SceneObject* o : objects)
        if (o->GetComponent<platform::Camera>() && ComponentsNamed({o}, "CameraBrain").size() == 1)
            ++brains;
    EXPECT_EQ(brains, 1);

    Json input = Fields(game.World().FindWithTag("Player")->FileId(), "PlayerInput");
    std::string running = IdOf(input["playerCam"]);
    Json runningCam = Fields(running, "VirtualCamera");
    EXPECT_LT(runningCam["priority"].get<int>(), 10);
    EXPECT_EQ(IdOf(runningCam["follow"]), game.World().FindWithTag("Player")->FileId());
    EXPECT_FALSE(Fields(running, "ImpulseSource").is_null());
    Json vaultCam = Fields(IdOf(input["vaultCam"]), "VirtualCamera");
    // The order is vault below running below 10: running 9 with vault 8 would do, while equal
    // priorities would fail.
    EXPECT_LT(vaultCam["priority"].get<int>(), runningCam["priority"].get<int>());
}

TEST_P(LevelContentTest, HoldsTheFinaleWithFiveRigsFourWallsAndTheScreens)
{
    std::string finaleId;
    // The finale's id is kept to check the opposite direction: the player's inventory must point
    // at this very component.
    Json finale = Only("FinalBadaBoom", &finaleId);
    EXPECT_EQ(Fields(game.World().FindWithTag("Player")->FileId(), "DynomiteColectorController")["finalBoom"],
              "#" + finaleId + "/FinalBadaBoom");
    std::string winScreen = IdOf(finale["finalUI"]);
    EXPECT_FALSE(Active(winScreen));
    EXPECT_FALSE(Fields(winScreen, "WinUI").is_null());
    EXPECT_FALSE(Fields(IdOf(finale["finalCam"]), "VirtualCamera").is_null());

    const char* rigs[] = {"cameraTrackingOne", "cameraTrackingTwo", "cameraTrackingThree",
                          "cameraTrackingFour", "cameraTrackingFive"};
    const char* names[] = {"One", "Two", "Three", "Four", "Five"};
    for (int k = 0; k < 5; ++k)
    {
        SCOPED_TRACE(rigs[k]);
        std::string rig = IdOf(finale[rigs[k]]);
        EXPECT_FALSE(Active(rig));
        Json controller = Fields(rig, "AnimationController");
        // Each rig is held back twice, by its inactive object and by its disabled controller, so
        // activating the object alone does not start the clip.
        EXPECT_FALSE(controller["enabled"].get<bool>());
        // The rig's position in the list picks its controller: k = 2 must play TrackingThree.
        EXPECT_EQ(controller["controller"], std::string("Tracking") + names[k]);
        Json boom = Fields(rig, "AnimationBoom");
        ASSERT_FALSE(boom.is_null());
        // All five rigs lead to the same win screen, the one the finale itself refers to.
        EXPECT_EQ(IdOf(boom["winUI"]), winScreen);
        std::set<std::string> walls;
        for (const char* wall : {"firstWall", "secondtWall", "thirdWall", "fourWall"})
            walls.insert(IdOf(boom[wall]));
        // The set drops duplicates, so two fields that name the same wall would leave three ids
        // and fail.
        EXPECT_EQ(walls.size(), 4u);
        for (const char* bomb :
             {"bombToDetonateOne", "bombToDetonateTwo", "bombToDetonateTree", "bombToDetonateFour"})
            EXPECT_FALSE(Fields(IdOf(boom[bomb]), "Bomb").is_null()) << bomb;
        // The vault gate is checked along with the multiplier labels because it follows the same
        // rule: its animation stays disabled at the start.
        for (const char* label : {"x2Animator", "x3Animator", "x4Animator", "x5Animator", "vaultGate"})
            EXPECT_FALSE(Fields(IdOf(boom[label]), "AnimationController")["enabled"].get<bool>()) << label;
    }

    // The lose screen is reached through the player's inventory, whereas the win screen above came
    // from the finale.
    std::string loseScreen =
        IdOf(Fields(game.World().FindWithTag("Player")->FileId(), "DynomiteColectorController")["luseUI"]);
    EXPECT_FALSE(Active(loseScreen));
    EXPECT_FALSE(Fields(loseScreen, "LooseGameUI").is_null());
    Json win = Fields(winScreen, "WinUI");
    EXPECT_FALSE(Fields(IdOf(win["finalColectText"]), "TextLabel").is_null());
    EXPECT_FALSE(Fields(IdOf(win["noadNextLevel"]), "AnimationController")["enabled"].get<bool>());
}

TEST_P(LevelContentTest, SetsUpItsLengthAndTrimsWhatLiesBeyondTheFinish)
{
    std::string setupId;
    Json setup = Only("LevelInitialiser", &setupId);
    float low = setup["minLevelLanght"].get<float>(), high = setup["maxLevelLanght"].get<float>();
    EXPECT_GE(low, 100.0f);
    EXPECT_LE(high, 200.0f);
    EXPECT_LE(low, high);
    // Both bounds must sit on a grid of 5: 120 leaves 0, while 122 leaves 2 and fails.
    EXPECT_EQ(static_cast<int>(low) % 5, 0);
    EXPECT_EQ(static_cast<int>(high) % 5, 0);

    // Stays null when no object carries the referenced id, which the assertion after the loop
    // catches.
    platform::SceneObject* finish = nullptr;
    for (platform::SceneObject* o : objects)
        if (o->FileId() == IdOf(setup["levelFin"]))
            finish = o;
    ASSERT_NE(finish, nullptr);
    // Read from the live object. Since no frame has run, the finish must already stand at the
    // drawn length when the load returns.
    float length = finish->GetTransform().Position().x;
    EXPECT_GE(length, low);
    EXPECT_LE(length, high);
    ASSERT_FALSE(setup["spawnPlaces"].empty());
    for (platform::SceneObject* o : objects)
        for (const auto& place : setup["spawnPlaces"])
        {
            if (o->FileId() != IdOf(place))
                continue;
            // The comparison is strict: with a length of 150, a place at 144 must be on and one at
            // 145 off. ActiveSelf looks at the place's own switch, whatever its parents' state.
            EXPECT_EQ(o->ActiveSelf(), o->GetTransform().Position().x < length - 5.0f) << o->Name();
        }

    // The ground reaches the finish whatever length is drawn.
    Json ground = Fields(IdOf(setup["_groundParts"]), "GroundParts");
    int shownUpToFinish = 0;
    for (platform::SceneObject* o : objects)
        for (const auto& piece : ground["objectsToInit"])
            if (o->FileId() == IdOf(piece) && o->ActiveSelf() &&
                o->GetTransform().Position().x > length - 5.0f)
                ++shownUpToFinish;
    // Exactly one active piece may lie past that point: none would leave a gap before the finish,
    // and two would mean ground beyond what is needed.
    EXPECT_EQ(shownUpToFinish, 1);
}

TEST_P(LevelContentTest, ShowsEveryKindOfTrackObjectWhereEveryLengthKeepsIt)
{
    // Trimming starts 5 before the finish: up to there, the shortest length the level draws keeps all.
    const float alwaysPlayed = Only("LevelInitialiser")["minLevelLanght"].get<float>() - 5.0f;
    std::set<std::string> tags;
    std::set<std::string> operations;
    for (platform::SceneObject* o : objects)
    {
        // Only what is visible and within that range counts: with a minimum of 100, an object at x
        // = 95 or further is skipped even if this particular draw shows it.
        if (!o->ActiveInHierarchy() || o->GetTransform().Position().x >= alwaysPlayed)
            continue;
        // A tag counts only when a volume sits on the same object.
        if (!o->Tag().empty() && o->GetComponent<platform::Volume>())
            tags.insert(o->Tag());
        Json gate = Fields(o->FileId(), "GateOperation");
        // A gate adds its operation only if it also has a sign.
        if (!gate.is_null() && !ComponentsNamed({o}, "GateSign").empty())
            operations.insert(gate["typeOperation"].get<std::string>());
    }
    for (const char* tag : {"Dynomite", "DynomiteStac", "Trap", "PoliceMan", "Obstacle", "LuseObstacle",
                            "Ramp", "TurnLeft", "TurnRight", "RopeSlide", "RopeEnd"})
        EXPECT_TRUE(tags.count(tag)) << tag;
    // Set equality works both ways: each of the four operations must appear, and no other may.
    EXPECT_EQ(operations, (std::set<std::string>{"plus", "munis", "devide", "multiplay"}));
    // Looks at all objects, so an inactive spawner or one past the cut-off is enough here.
    EXPECT_FALSE(ComponentsNamed(objects, "ObjectSpawner").empty());
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelContentTest, ::testing::Range(0, kLevelCount),
                         [](const ::testing::TestParamInfo<int>& level)
                         { return "Level" + std::to_string(level.param); });

TEST(LevelTags, EveryTagOfTheGameAppearsInSomeLevel)
{
    // A plain test has no fixture to register the types, so it does so itself before the first
    // load.
    Tandrel::RegisterGameTypes();
    std::set<std::string> seen;
    for (int level = 0; level < kLevelCount; ++level)
    {
        // Built anew for each level, so nothing carries over from one to the next except the tags
        // collected in seen.
        Harness game{kContent};
        ASSERT_TRUE(game.Load(level));
        // Includes inactive objects, so a tag counts even if its object starts switched off.
        // Untagged objects add an empty entry, which the final comparison never asks for.
        for (platform::SceneObject* o : AllObjects(game.World()))
            seen.insert(o->Tag());
        // Thrown sticks, bullets and what spawners pick come into the level from its templates.
        for (const std::string& name : fusebolt_test::TemplatesOfLevel(level))
        {
            std::vector<std::string> problems;
            platform::SceneObject* root = game.content.Template(name, problems);
            ASSERT_NE(root, nullptr) << name;
            // The whole tree is visited because a tag may sit on a child and not on the template's
            // root.
            fusebolt_test::Walk(*root, [&](platform::SceneObject& o) { seen.insert(o.Tag()); });
        }
    }
    // Compared only after all levels are in, since a tag needs to appear in just one of them.
    for (const std::string& tag : kGameTags)
        EXPECT_TRUE(seen.count(tag)) << tag;
}
} // namespace
