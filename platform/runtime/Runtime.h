// Runtime: the whole engine layer put together for a front-end or a test: the engine, every facility's
// system in frame order, content and scene loads, stored settings and the analytics clients.
#pragma once

#include "platform/analytics/AnalyticsClientA.h"
#include "platform/analytics/AttributionClientB.h"
#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioDevice.h"
#include "platform/camera/CameraSystem.h"
#include "platform/effects/EffectsSystem.h"
#include "platform/input/Input.h"
#include "platform/loop/Engine.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/ModelLibrary.h"
#include "platform/scene/ContentLibrary.h"
#include "platform/scene/Scenes.h"
#include "platform/storage/Settings.h"
#include "platform/storage/StoreWrites.h"
#include "platform/ui/UiSystem.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
struct RuntimeConfig
{
    std::uint64_t seed = 1;
    std::filesystem::path contentRoot; // holds build.json, scenes/, templates/, animation/, resources/
    std::filesystem::path dataFolder;  // settings and analytics journals
    // Null: journal clients in the data folder. Otherwise these are used (tests pass recording clients).
    AnalyticsClientA* clientA = nullptr;
    AttributionClientB* clientB = nullptr;
    // Told of every write that reaches the data folder (a browser copies it to its lasting storage); null
    // tells nobody. It must outlive the runtime.
    const StoreWrites* storeWrites = nullptr;
    // The clips are read through this cache, kept by an owner that runs several runtimes over the same
    // content (a sweep worker); null: the audio system keeps its own. It must outlive the runtime.
    ClipCache* clips = nullptr;
};

class Runtime
{
public:
    explicit Runtime(const RuntimeConfig& config);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Reads content/build.json; the problems say what is wrong with it.
    bool LoadBuildList(std::vector<std::string>& problems);
    bool LoadScene(int buildIndex) { return scenes.LoadSceneNow(buildIndex); }
    void Tick(float frameSeconds = 1.0f / 60.0f) { engine.Tick(frameSeconds); }
    // Reopens the settings file, as a new launch would.
    void ReopenSettings();

    World& GetWorld() { return engine.GetWorld(); }

    // Declared in the order they are built, which is also each phase's order in the frame.
    Engine engine;
    // The silent output that audio starts with: it records what played. Front-ends with sound hand the
    // audio system their own device.
    RecordingAudioDevice audioRecorder;
    Input input;
    UiSystem ui;
    PhysicsWorld physics;
    AnimationSystem animation;
    EffectsSystem effects;
    CameraSystem cameras;
    AudioSystem audio;   // clips from the content root's audio/
    ModelLibrary models; // the content root's models/, offered to the world as a service
    ContentLibrary content;
    Scenes scenes;
    std::unique_ptr<Settings> settings;

private:
    std::filesystem::path m_DataFolder;
    const StoreWrites* m_StoreWrites = nullptr;
    std::unique_ptr<AnalyticsClientA> m_OwnClientA;
    std::unique_ptr<AttributionClientB> m_OwnClientB;
    std::optional<Settings::WriteHold> m_WakeHold; // while a scene wakes
};

// Registers every component and asset type of the engine layer (idempotent).
void RegisterPlatformTypes();
} // namespace platform
