// A headless run of the dynamite fixture: the player with its inventory, backpack and throwing hand, and
// track objects placed from templates, with stand-ins for the player's own movement and contact rules.
#pragma once

#include "tests/support/Harness.h"

#include "game/dynamite/DynamiteTypes.h"
#include "game/dynamite/DynomiteColectorController.h"
#include "game/dynamite/GateOperation.h"
#include "game/dynamite/PickUpText.h"
#include "game/flow/ProgressKeys.h"

#include "platform/animation/AnimationController.h"
#include "platform/object/World.h"
#include "platform/physics/Volume.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace dynamite_test
{
using Tandrel::Fusebolt::DynomiteColectorController;

// Moves its object along +x by transform writes, as the player's running step does.
class RunForward : public platform::Component
{
public:
    float speed = 0.0f; // units per second

    void Update() override
    {
        auto& t = GetTransform();
        const float dt = GetWorld().Service<platform::Time>().DeltaTime();
        t.SetPosition(t.Position() + platform::Vector3{speed * dt, 0.0f, 0.0f});
    }

    template <class B> static void Reflect(B& t) { t.Field("speed", &RunForward::speed); }
};

// The player's own contact rules that touch the inventory: a bullet is removed at the end of the frame, a
// throw zone spends 5 sticks (when there are more) and starts the throw, a lose zone shows the lose screen.
class PlayerContactsStandIn : public platform::Component
{
public:
    void OnTriggerEnter(platform::Volume& other) override
    {
        auto& touched = other.Object();
        if (touched.CompareTag("Bullet"))
            GetWorld().Destroy(touched);
        if (touched.CompareTag("Obstacle") && inventory && inventory->DynomiteAmount() > kThrowCost)
        {
            inventory->RemuveDynomite(kThrowCost, true);
            if (animator)
                animator->SetBool("throwDinomyte", true);
        }
        if (touched.CompareTag("LuseObstacle") && inventory && inventory->luseUI)
            inventory->luseUI->SetActive(true);
    }

    template <class B> static void Reflect(B& t)
    {
        t.Field("inventory", &PlayerContactsStandIn::inventory)
            .Field("animator", &PlayerContactsStandIn::animator);
    }

    static constexpr int kThrowCost = 5;
    platform::Ref<DynomiteColectorController> inventory;
    platform::Ref<platform::AnimationController> animator;
};

inline void RegisterTestTypes()
{
    Tandrel::Fusebolt::RegisterDynamiteTypes();
    auto& registry = platform::TypeRegistry::Global();
    registry.Register<RunForward>("RunForward");
    registry.Register<PlayerContactsStandIn>("PlayerContactsStandIn");
}

inline std::filesystem::path ContentRoot()
{
    return std::filesystem::path(FUSEBOLT_TEST_DATA_DIR) / "content";
}

constexpr float kFrame = 1.0f / 60.0f;
// One physics step a frame: for contacts that must land on a known frame.
constexpr float kStepFrame = 0.02f;

struct RunOptions
{
    std::optional<int> level = 3; // stored "CurenetLevel"; none leaves it missing. 3 and up: no starter gift
    int buildIndex = 0;           // 0: the inventory before the stand-in, 1: after it
    std::uint64_t seed = 1;
    int totalScore = 0;
};

// Builds the harness, stores the progress settings, loads the scene and runs the first frame.
class DynamiteRun
{
public:
    explicit DynamiteRun(RunOptions options = {}) : game((RegisterTestTypes(), ContentRoot()), options.seed)
    {
        if (options.level)
            game.Settings().SetInt(Tandrel::Template00::ProgressKeys::CurenetLevel, *options.level);
        if (options.totalScore)
            game.Settings().SetInt(Tandrel::Template00::ProgressKeys::TotalScore, options.totalScore);
        EXPECT_TRUE(game.Load(options.buildIndex));
        game.Tick();
    }

    platform::SceneObject& Player() { return Named("Player"); }
    DynomiteColectorController& Inventory() { return *Player().GetComponent<DynomiteColectorController>(); }
    platform::SceneObject& LoseScreen() { return Named("LoseScreen"); }
    platform::SceneObject& Named(const std::string& name)
    {
        platform::SceneObject* found = game.Find(name);
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    // A copy of a fixture template, placed on the track; its Start runs in the next frame.
    platform::SceneObject& Spawn(const std::string& templateName, platform::Vector3 position)
    {
        std::vector<std::string> problems;
        platform::SceneObject* original = game.content.Template(templateName, problems);
        for (const auto& p : problems)
            ADD_FAILURE() << p;
        return game.World().Instantiate(*original, position, original->GetTransform().Rotation());
    }

    Tandrel::Quenby::GateOperation& SpawnGate(Tandrel::Quenby::OperationType type, int low, int high,
                                              platform::Vector3 position)
    {
        auto& gate = *Spawn("Gate", position).GetComponent<Tandrel::Quenby::GateOperation>();
        gate.typeOperation = type;
        gate.amountDown = low;
        gate.amountTop = high;
        return gate;
    }

    void Tick(int frames = 1, float seconds = kFrame) { game.Tick(frames, seconds); }
    double Clock() { return game.World().Service<platform::Time>().GameTime(); }

    // Puts the player on the object (as if it ran into it) and runs one physics step.
    void Touch(const platform::SceneObject& object)
    {
        const platform::Vector3 at = object.GetTransform().Position();
        Player().GetTransform().SetPosition({at.x, 0.0f, at.z});
        Tick(1, kStepFrame);
    }
    // Takes the player off the track, ending its touches.
    void StepAway()
    {
        Player().GetTransform().SetPosition({-50.0f, 0.0f, 0.0f});
        Tick(1, kStepFrame);
    }

    // Live labels under the player: gains ("GainLabel") or losses ("LossLabel"), oldest first.
    std::vector<PickUpText*> Labels(const std::string& name)
    {
        std::vector<PickUpText*> out;
        for (PickUpText* label : Player().GetComponentsInChildren<PickUpText>(true))
            if (label->Object().Name() == name && !label->Object().IsDestroying())
                out.push_back(label);
        return out;
    }
    std::vector<std::string> LabelTexts(const std::string& name)
    {
        std::vector<std::string> out;
        for (PickUpText* label : Labels(name))
            out.push_back(label->Object().GetComponent<platform::TextLabel>()->Text());
        return out;
    }

    // Top-level copies of a template ("<name>(Clone)").
    std::vector<platform::SceneObject*> Copies(const std::string& templateName)
    {
        std::vector<platform::SceneObject*> out;
        for (platform::SceneObject* o : game.World().RootObjects())
            if (o->Name() == templateName + "(Clone)" && !o->IsDestroying())
                out.push_back(o);
        return out;
    }

    // Indices of the shown renderers among the objects "<prefix>0", "<prefix>1", ...
    std::vector<int> Shown(const std::string& prefix, int count)
    {
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            if (Named(prefix + std::to_string(i)).GetComponent<platform::MeshRenderer>()->Enabled())
                out.push_back(i);
        return out;
    }
    std::vector<int> SingleSticks() { return Shown("Stick", 10); }
    std::vector<int> Bundles() { return Shown("Bundle", 3); }

    bool EffectPlaying(const std::string& name)
    {
        return Named(name).GetComponent<platform::ParticleEffect>()->IsPlaying();
    }

    fusebolt_test::Harness game;
};

inline std::vector<int> Range(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}
} // namespace dynamite_test
