// A headless game around the player: the whole engine layer (Harness), the player's types, a screen of
// 1000 x 2000 pixels (so a pixel is exactly a thousandth of the view's width), and helpers to build the
// player scene with edits and move level objects onto the character.
#pragma once

#include "tests/support/Harness.h"

#include "game/dynamite/DynomiteColectorController.h"
#include "game/player/PlayerInput.h"
#include "game/player/PlayerStateController.h"
#include "game/player/PlayerTypes.h"

#include "platform/animation/AnimationController.h"
#include "platform/scene/SceneFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace player_test
{
using platform::Json;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kScreenWidth = 1000;
constexpr int kScreenHeight = 2000;
// Where the scene parks level objects until a test moves one onto the character.
constexpr float kParkedY = -50.0f;

// The object with `id` in a scene document.
inline Json& ObjectIn(Json& document, const std::string& id)
{
    for (Json& object : document["objects"])
        if (object.value("id", "") == id)
            return object;
    ADD_FAILURE() << "the scene has no object " << id;
    static Json none;
    return none;
}

// The component of `type` on the object with `id` in a scene document.
inline Json& ComponentIn(Json& document, const std::string& id, const std::string& type)
{
    for (Json& component : ObjectIn(document, id)["components"])
        if (component.value("type", "") == type)
            return component;
    ADD_FAILURE() << id << " has no " << type;
    static Json none;
    return none;
}

class PlayerScene
{
public:
    using Edit = std::function<void(Json& document)>;

    explicit PlayerScene(std::uint64_t seed = 1,
                         std::filesystem::path contentRoot = std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) /
                                                             "content")
        : game(contentRoot, seed)
    {
        Tandrel::Runner::RegisterPlayerTypes();
        game.input.SetScreen({kScreenWidth, kScreenHeight});
    }

    // Loads build index 0 through the scene loader, as the game does.
    bool Load() { return game.Load(0); }

    // Builds a scene file's objects after `edit` has changed its document, and creates them; they get their
    // first frame in the next tick.
    void Build(const Edit& edit, const std::string& file = "scenes/Player.json")
    {
        std::vector<std::string> problems;
        Json document = platform::ParseJsonFile(game.content.Root() / file, problems);
        for (const auto& p : problems)
            ADD_FAILURE() << p;
        if (edit)
            edit(document);
        platform::LoadResult result = platform::ReadObjects(game.World(), document, file,
                                                            platform::BuildAs::Scene, game.content.Sources());
        for (const auto& p : result.problems)
            ADD_FAILURE() << p;
        game.World().FinishBuild(result.roots);
    }

    // The player scene already running: no press needed, the character moves from the first frame.
    void BuildRunning(const Edit& edit = {})
    {
        Build(
            [&](Json& document)
            {
                ComponentIn(document, "player", "PlayerStateController")["playerState"] = "Running";
                if (edit)
                    edit(document);
            });
    }

    platform::SceneObject& Find(const std::string& name)
    {
        platform::SceneObject* object = game.Find(name);
        if (!object)
            ADD_FAILURE() << "no object named " << name;
        return *object;
    }
    platform::SceneObject& Player() { return Find("Player"); }
    platform::Transform& PlayerTransform() { return Player().GetTransform(); }
    Tandrel::Runner::PlayerInput& Input() { return *Player().GetComponent<Tandrel::Runner::PlayerInput>(); }
    Tandrel::Runner::PlayerStateController& Controller()
    {
        return *Player().GetComponent<Tandrel::Runner::PlayerStateController>();
    }
    Tandrel::Fusebolt::DynomiteColectorController& Inventory()
    {
        return *Player().GetComponent<Tandrel::Fusebolt::DynomiteColectorController>();
    }
    platform::AnimationController& Animator()
    {
        return *Find("PlayerMesh").GetComponent<platform::AnimationController>();
    }

    // Sets the dynamite count to `count` through the inventory's own operations (after its first frame).
    void SetCount(int count)
    {
        int now = Inventory().DynomiteAmount();
        if (count > now)
            Inventory().PickUpDynomite(count - now, true);
        else if (count < now)
            Inventory().RemuveDynomite(now - count, true);
    }

    void Tick(int frames = 1) { game.Tick(frames, kFrame); }
    // Enough frames for at least one physics step.
    void StepPhysics() { Tick(2); }

    // Puts a parked level object where the character stands, so their volumes touch at the next physics step.
    void Touch(const std::string& name, platform::Vector3 offset = {})
    {
        platform::Transform& t = Find(name).GetTransform();
        t.SetPosition(PlayerTransform().Position() + offset);
        StepPhysics();
    }
    // Parks it again; the touch ends at the next physics step.
    void Leave(const std::string& name)
    {
        platform::Transform& t = Find(name).GetTransform();
        platform::Vector3 p = t.Position();
        t.SetPosition({p.x, kParkedY, p.z});
        StepPhysics();
    }

    fusebolt_test::Harness game;
};
} // namespace player_test
