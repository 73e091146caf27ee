// Runtime: building the engine layer in frame order.
#include "platform/runtime/Runtime.h"

#include "platform/analytics/JournalAnalyticsClientA.h"
#include "platform/analytics/JournalAttributionClientB.h"
#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/effects/EffectsTypes.h"
#include "platform/feedback/FeedbackTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace platform
{
void RegisterPlatformTypes()
{
    RegisterPhysicsTypes();
    RegisterAnimationTypes();
    RegisterEffectsTypes();
    RegisterUiTypes();
    RegisterCameraTypes();
    RegisterRenderTypes();
    RegisterAudioTypes();
    RegisterFeedbackTypes();
}

Runtime::Runtime(const RuntimeConfig& config)
    : engine(EngineConfig{config.seed}), input(engine), ui(engine), physics(engine),
      animation(engine, config.contentRoot), effects(engine), cameras(engine),
      audio(engine, config.contentRoot.empty() ? std::filesystem::path() : config.contentRoot / "audio",
            AudioSystem::kDefaultVoices, config.clips),
      models(config.contentRoot.empty() ? std::filesystem::path()
                                        : config.contentRoot / ModelLibrary::kFolder),
      content(engine.GetWorld(), config.contentRoot), scenes(engine, content),
      m_DataFolder(config.dataFolder), m_StoreWrites(config.storeWrites)
{
    RegisterPlatformTypes();
    // Every facility takes part in the frame in the order built above; adding twice keeps the first place.
    for (EngineSystem* system : std::initializer_list<EngineSystem*>{&input, &ui, &physics, &animation,
                                                                     &effects, &cameras, &audio, &scenes})
        engine.AddSystem(*system);
    audio.SetDevice(&audioRecorder);

    World& world = engine.GetWorld();
    // Renderers name models by file; the drawer finds them through the world, the loads check them here.
    world.SetService<ModelLibrary>(&models);
    content.SetModelCheck(
        [this](const std::string& name)
        {
            std::string problem;
            return models.Find(name, problem) ? std::string() : problem;
        });
    AnalyticsClientA* clientA = config.clientA;
    AttributionClientB* clientB = config.clientB;
    if (!clientA)
    {
        m_OwnClientA = std::make_unique<JournalAnalyticsClientA>(m_DataFolder, m_StoreWrites);
        clientA = m_OwnClientA.get();
    }
    if (!clientB)
    {
        m_OwnClientB = std::make_unique<JournalAttributionClientB>(
            m_DataFolder, JournalFile::Durability::Written, m_StoreWrites);
        clientB = m_OwnClientB.get();
    }
    world.SetService<AnalyticsClientA>(clientA);
    world.SetService<AttributionClientB>(clientB);
    ReopenSettings();
    // What a waking scene's components store (a first launch sets up several keys) is written once, when
    // the wake is over; values read back at once all the same.
    scenes.SetWakeHooks([this] { m_WakeHold.emplace(engine.GetWorld().FindService<Settings>()); },
                        [this] { m_WakeHold.reset(); });
}

Runtime::~Runtime()
{
    // The scene goes first, while every facility it talks to is still here.
    engine.GetWorld().ClearScene();
    engine.GetWorld().SetService<ModelLibrary>(nullptr);
}

void Runtime::ReopenSettings()
{
    settings = std::make_unique<Settings>(m_DataFolder / "settings.json", m_StoreWrites);
    engine.GetWorld().SetService<Settings>(settings.get());
}

bool Runtime::LoadBuildList(std::vector<std::string>& problems)
{
    return scenes.LoadBuildList(problems);
}
} // namespace platform
