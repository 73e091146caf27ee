// ParticleEffect: a particle emitter simulated on the CPU, so headless runs see the same particles and
// counts.
#pragma once

#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Random.h"
#include "platform/math/Vector3.h"
#include "platform/object/Component.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace platform
{
// Where new particles start and which way they fly, in the effect's own axes.
enum class ParticleShape : std::int32_t
{
    Point = 0,  // from the origin, in every direction
    Sphere = 1, // from inside a ball of shapeRadius, outwards from its centre
    Cone = 2    // from a disc of shapeRadius across local z, within shapeAngle of local +z
};

// Local: particles move with the effect's object. World: once emitted they stay where the world put them.
enum class SimulationSpace : std::int32_t
{
    Local = 0,
    World = 1
};

// How the drawer lays an effect's particles over what lies behind them. Alpha: each covers by its alpha
// (smoke, dust, debris), drawn farthest first. Additive: each adds its light (fire, flashes, sparks), so
// overlapping particles glow brighter and their order does not matter.
enum class ParticleBlend : std::int32_t
{
    Alpha = 0,
    Additive = 1
};

// The picture each particle shows, tinted by its colour. Disc is the drawer's own soft disc; the others are
// the sprites "fx_<name>" drawn by the art script (a soft puff, a flame tongue, a streak of spark, a curl of
// smoke). A sprite whose file cannot be read falls back to the disc.
enum class ParticleSprite : std::int32_t
{
    Disc = 0,
    Puff = 1,
    Flame = 2,
    Spark = 3,
    Smoke = 4
};
} // namespace platform

template <> struct platform::EnumNames<platform::ParticleShape>
{
    static constexpr bool available = true;
    using S = platform::ParticleShape;
    static constexpr std::pair<S, const char*> values[] = {
        {S::Point, "Point"}, {S::Sphere, "Sphere"}, {S::Cone, "Cone"}};
};

template <> struct platform::EnumNames<platform::SimulationSpace>
{
    static constexpr bool available = true;
    using S = platform::SimulationSpace;
    static constexpr std::pair<S, const char*> values[] = {{S::Local, "Local"}, {S::World, "World"}};
};

template <> struct platform::EnumNames<platform::ParticleBlend>
{
    static constexpr bool available = true;
    using S = platform::ParticleBlend;
    static constexpr std::pair<S, const char*> values[] = {{S::Alpha, "Alpha"}, {S::Additive, "Additive"}};
};

template <> struct platform::EnumNames<platform::ParticleSprite>
{
    static constexpr bool available = true;
    using S = platform::ParticleSprite;
    static constexpr std::pair<S, const char*> values[] = {
        {S::Disc, "Disc"}, {S::Puff, "Puff"}, {S::Flame, "Flame"}, {S::Spark, "Spark"}, {S::Smoke, "Smoke"}};
};

namespace platform
{
// A number of particles emitted at once, at a time into each cycle.
struct ParticleBurst
{
    float time = 0.0f; // seconds into the cycle
    int count = 10;

    template <class B> static void Reflect(B& t)
    {
        t.Field("time", &ParticleBurst::time);
        t.Field("count", &ParticleBurst::count);
    }
};

// What the drawer needs of one live particle, in world space.
struct ParticleView
{
    Vector3 position;
    float size = 1.0f;
    Color color;
};

class ParticleEffect final : public Component
{
public:
    // Play starts a new cycle (clock, bursts and delay start over) on this effect and on every effect in its
    // children; effects that are switched off or on inactive objects are left alone. Live particles are kept
    // and live out their lifetimes.
    void Play();
    // Stops emitting here and in the children; live particles live out their lifetimes.
    void Stop();
    // Removes every live particle here and in the children; whether the effect plays is unchanged.
    void Clear();

    // From Play until Stop. A one-shot effect (not looping) also stops by itself, once its duration has run
    // out and its last particle has died.
    bool IsPlaying() const { return m_Playing; }
    // Playing and still inside its duration (a start delay counts): new particles may come.
    bool IsEmitting() const { return m_Emitting; }
    // Not playing and no live particles: nothing more will be seen until the next Play. A stopped effect
    // whose particles are still alive is neither playing nor stopped.
    bool IsStopped() const { return !m_Playing && m_Particles.empty(); }
    int ParticleCount() const { return static_cast<int>(m_Particles.size()); }
    // The live particle `index` (0 to ParticleCount() - 1) as the drawer sees it, oldest first.
    ParticleView GetParticle(int index) const;
    // Every live particle, oldest first, replacing what `out` held (cheaper than one GetParticle each).
    void ReadParticles(std::vector<ParticleView>& out) const;
    // Seconds into the current cycle (after the start delay).
    float CycleTime() const { return static_cast<float>(m_CycleTime); }

    // Advances the effect by dt seconds: existing particles age and move, then new ones are emitted, each
    // already moved by the part of the step it has lived. The effects system calls it once a frame for every
    // effect switched on on an active object; without one, effects stand still.
    void Simulate(float dt);

    // Settings (the stored fields below); each takes effect from the next step.
    float Duration() const { return m_Duration; }
    void SetDuration(float seconds);
    bool IsLooping() const { return m_Looping; }
    void SetLooping(bool looping) { m_Looping = looping; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    void SetStartDelay(float seconds);
    void SetRateOverTime(float perSecond);
    const std::vector<ParticleBurst>& Bursts() const { return m_Bursts; }
    void SetBursts(std::vector<ParticleBurst> bursts) { m_Bursts = std::move(bursts); }
    void SetStartLifetime(float minSeconds, float maxSeconds);
    void SetStartSpeed(float min, float max);
    float StartSize() const { return m_StartSize; }
    void SetStartSize(float size) { m_StartSize = size; }
    void SetStartColor(Color color) { m_StartColor = color; }
    void SetGravityModifier(float modifier) { m_GravityModifier = modifier; }
    void SetShape(ParticleShape shape, float angleDegrees = 25.0f, float radius = 1.0f);
    // Moves the shape away from the object's origin, in its own axes (a fuse's tip on top of its stick).
    void SetShapeOffset(Vector3 offset) { m_ShapeOffset = offset; }
    void SetSimulationSpace(SimulationSpace space) { m_SimulationSpace = space; }
    int MaxParticles() const { return m_MaxParticles; }
    void SetMaxParticles(int count);
    // How many times this effect has started to play, so watchers can tell each play from the last.
    std::uint64_t PlayCount() const { return m_PlayCount; }
    void SetColorOverLifetime(Color start, Color end);
    // A third colour key at `time` (0 to 1 of a particle's life) between start and end, so fire can go from
    // white-hot through orange to soot; a time outside (0, 1) leaves the two-key gradient.
    void SetColorOverLifetimeMiddle(Color middle, float time);
    ParticleBlend Blend() const { return m_Blend; }
    void SetBlend(ParticleBlend blend) { m_Blend = blend; }
    ParticleSprite Sprite() const { return m_Sprite; }
    void SetSprite(ParticleSprite sprite) { m_Sprite = sprite; }
    // The file name (without ".png") of a sprite's picture; empty for the drawer's disc.
    static const char* SpriteFile(ParticleSprite sprite);
    void SetSizeOverLifetime(float startMultiplier, float endMultiplier);
    // 0 draws a seed from the object's id and the number of plays; any other value repeats its pattern.
    void SetRandomSeed(int seed) { m_RandomSeed = seed; }

    // Acceleration of a gravity modifier of 1, in m/s².
    static constexpr float kGravity = 9.81f;
    static constexpr float kMinDuration = 0.05f;

    void OnEnable() override;
    void OnDisable() override;
    void OnAfterDeserialize() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("duration", &ParticleEffect::m_Duration);
        t.Field("looping", &ParticleEffect::m_Looping);
        t.Field("playOnAwake", &ParticleEffect::m_PlayOnAwake);
        t.Field("startDelay", &ParticleEffect::m_StartDelay);
        t.Field("rateOverTime", &ParticleEffect::m_RateOverTime);
        t.Field("bursts", &ParticleEffect::m_Bursts);
        t.Field("startLifetimeMin", &ParticleEffect::m_StartLifetimeMin);
        t.Field("startLifetimeMax", &ParticleEffect::m_StartLifetimeMax);
        t.Field("startSpeedMin", &ParticleEffect::m_StartSpeedMin);
        t.Field("startSpeedMax", &ParticleEffect::m_StartSpeedMax);
        t.Field("startSize", &ParticleEffect::m_StartSize);
        t.Field("startColor", &ParticleEffect::m_StartColor);
        t.Field("gravityModifier", &ParticleEffect::m_GravityModifier);
        t.Field("shape", &ParticleEffect::m_Shape);
        t.Field("shapeAngle", &ParticleEffect::m_ShapeAngle);
        t.Field("shapeRadius", &ParticleEffect::m_ShapeRadius);
        t.Field("simulationSpace", &ParticleEffect::m_SimulationSpace);
        t.Field("maxParticles", &ParticleEffect::m_MaxParticles);
        t.Field("colorOverLifetimeStart", &ParticleEffect::m_ColorOverLifetimeStart);
        t.Field("colorOverLifetimeEnd", &ParticleEffect::m_ColorOverLifetimeEnd);
        t.Field("sizeOverLifetimeStart", &ParticleEffect::m_SizeOverLifetimeStart);
        t.Field("sizeOverLifetimeEnd", &ParticleEffect::m_SizeOverLifetimeEnd);
        t.Field("randomSeed", &ParticleEffect::m_RandomSeed);
        t.Field("colorOverLifetimeMiddle", &ParticleEffect::m_ColorOverLifetimeMiddle);
        t.Field("colorMiddleTime", &ParticleEffect::m_ColorMiddleTime);
        t.Field("shapeOffset", &ParticleEffect::m_ShapeOffset);
        t.Field("blend", &ParticleEffect::m_Blend);
        t.Field("sprite", &ParticleEffect::m_Sprite);
        t.Method("Play", &ParticleEffect::Play);
        t.Method("Stop", &ParticleEffect::Stop);
        t.Method("Clear", &ParticleEffect::Clear);
    }

private:
    struct Particle
    {
        Vector3 position; // in the simulation space
        Vector3 velocity;
        float age = 0.0f;
        float lifetime = 1.0f;
    };

    // The effect's world pose, read once a step rather than once a particle.
    struct Pose
    {
        Vector3 position;
        Quaternion rotation;
        Vector3 scale = Vector3::One();
        Vector3 Apply(Vector3 local) const { return position + rotation * Vector3::Scale(scale, local); }
    };

    void PlaySelf();
    void StopSelf();
    Pose WorldPose() const;
    Vector3 GravityInSimulationSpace(const Pose& pose) const;
    void AgeParticles(float dt, Vector3 gravity);
    void Emit(float dt, Vector3 gravity, const Pose& pose);
    void EmitWindow(double from, double to, double leftAfter, Vector3 gravity, const Pose& pose);
    void Spawn(double age, Vector3 gravity, const Pose& pose);
    void SampleShape(Vector3& position, Vector3& direction);
    Vector3 RandomDirection();
    ParticleView View(const Particle& particle, const Pose& pose) const;
    Color ColorAt(float lifeShare) const;
    void Sanitise(bool report);

    // Stored fields.
    float m_Duration = 5.0f;             // seconds of one cycle
    bool m_Looping = true;               // a new cycle follows each cycle; false: one cycle, then it stops
    bool m_PlayOnAwake = true;           // plays each time it becomes enabled on an active object
    float m_StartDelay = 0.0f;           // seconds between Play and the first cycle
    float m_RateOverTime = 10.0f;        // particles per second, spread evenly (the first at 1/rate)
    std::vector<ParticleBurst> m_Bursts; // extra particles at times into each cycle
    float m_StartLifetimeMin = 5.0f;     // seconds a new particle lives, drawn in [min, max]
    float m_StartLifetimeMax = 5.0f;
    float m_StartSpeedMin = 5.0f; // m/s along the shape's direction, drawn in [min, max]
    float m_StartSpeedMax = 5.0f;
    float m_StartSize = 1.0f; // metres across
    Color m_StartColor = Color::White();
    float m_GravityModifier = 0.0f; // multiples of kGravity pulling towards world -y
    ParticleShape m_Shape = ParticleShape::Cone;
    float m_ShapeAngle = 25.0f; // degrees, cone half-angle at the rim of its disc
    float m_ShapeRadius = 1.0f; // metres, of the sphere or the cone's disc
    SimulationSpace m_SimulationSpace = SimulationSpace::Local;
    int m_MaxParticles = 1000;                       // emissions beyond this many live particles are dropped
    Color m_ColorOverLifetimeStart = Color::White(); // multiplies the start colour, from birth ...
    Color m_ColorOverLifetimeEnd = Color::White();   // ... to death
    float m_SizeOverLifetimeStart = 1.0f;            // multiplies the start size, from birth ...
    float m_SizeOverLifetimeEnd = 1.0f;              // ... to death
    int m_RandomSeed = 0; // 0: a new pattern each play (from the object id); else fixed
    Color m_ColorOverLifetimeMiddle = Color::White(); // the optional key between start and end ...
    float m_ColorMiddleTime = -1.0f;                  // ... at this share of the life; outside (0, 1): none
    Vector3 m_ShapeOffset;                            // metres in the effect's axes, where the shape sits
    ParticleBlend m_Blend = ParticleBlend::Alpha;
    ParticleSprite m_Sprite = ParticleSprite::Disc;

    // Run-time state.
    std::vector<Particle> m_Particles;
    Random m_Random;
    std::vector<bool> m_BurstFired; // per burst, in the current cycle
    double m_CycleTime = 0.0;       // seconds into the current cycle
    double m_RateCarry = 0.0;       // fraction of a particle owed by the rate
    double m_DelayLeft = 0.0;
    std::uint64_t m_PlayCount = 0;
    bool m_Playing = false;
    bool m_Emitting = false;
};
} // namespace platform
