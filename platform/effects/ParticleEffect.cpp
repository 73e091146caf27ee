// ParticleEffect: emission by rate and bursts over cycles, ageing and motion of live particles.
#include "platform/effects/ParticleEffect.h"

#include "platform/effects/EffectsSystem.h"
#include "platform/math/Mathf.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace platform
{
namespace
{
// Frame times that add up to a due time should reach it despite float rounding.
constexpr double kTimeTolerance = 1e-6;

Color LerpColor(Color a, Color b, float t)
{
    return {Mathf::Lerp(a.r, b.r, t), Mathf::Lerp(a.g, b.g, t), Mathf::Lerp(a.b, b.b, t),
            Mathf::Lerp(a.a, b.a, t)};
}

// `layer` is the effect's place among the effects on its object (0 for the first), so the layers of one
// blast (fire, smoke, sparks) on one object do not fly in step.
std::uint64_t SeedFor(int fixedSeed, std::uint64_t objectId, std::uint64_t playCount, std::uint64_t layer)
{
    if (fixedSeed != 0)
        return static_cast<std::uint32_t>(fixedSeed) ^ (layer * 0xD1B54A32D192ED03ull);
    return (objectId << 32) ^ (playCount * 0x9E3779B97F4A7C15ull) ^ (layer * 0xD1B54A32D192ED03ull);
}
} // namespace

// ---- Playing ----------------------------------------------------------------------------------------------

void ParticleEffect::Play()
{
    for (ParticleEffect* effect : Object().GetComponentsInChildren<ParticleEffect>(true))
        effect->PlaySelf();
}

void ParticleEffect::Stop()
{
    for (ParticleEffect* effect : Object().GetComponentsInChildren<ParticleEffect>(true))
        effect->StopSelf();
}

void ParticleEffect::Clear()
{
    for (ParticleEffect* effect : Object().GetComponentsInChildren<ParticleEffect>(true))
        effect->m_Particles.clear();
}

void ParticleEffect::PlaySelf()
{
    // A switched-off effect cannot show anything; it plays on awake when switched on, if it is set to.
    if (!IsActiveAndEnabled())
        return;
    ++m_PlayCount;
    std::uint64_t layer = 0;
    for (const ParticleEffect* sibling : Object().GetComponents<ParticleEffect>())
    {
        if (sibling == this)
            break;
        ++layer;
    }
    m_Random.Seed(SeedFor(m_RandomSeed, Object().Id(), m_PlayCount, layer));
    m_CycleTime = 0.0;
    m_RateCarry = 0.0;
    m_DelayLeft = m_StartDelay;
    m_BurstFired.assign(m_Bursts.size(), false);
    m_Playing = true;
    m_Emitting = true;
}

void ParticleEffect::StopSelf()
{
    m_Playing = false;
    m_Emitting = false;
}

void ParticleEffect::OnEnable()
{
    if (auto* system = GetWorld().FindService<EffectsSystem>())
        system->Add(*this);
    if (m_PlayOnAwake)
        PlaySelf();
}

void ParticleEffect::OnDisable()
{
    // A switched-off effect shows nothing and must not read as still busy.
    if (auto* system = GetWorld().FindService<EffectsSystem>())
        system->Remove(*this);
    StopSelf();
    m_Particles.clear();
}

// ---- Simulation -------------------------------------------------------------------------------------------

void ParticleEffect::Simulate(float dt)
{
    if (!(dt > 0.0f))
        return;
    if (m_Particles.empty() && !m_Emitting)
    {
        m_Playing = false;
        return;
    }
    Pose pose = WorldPose();
    Vector3 gravity = GravityInSimulationSpace(pose);
    AgeParticles(dt, gravity);
    if (m_Emitting)
        Emit(dt, gravity, pose);
    if (!m_Emitting && m_Particles.empty())
        m_Playing = false;
}

ParticleEffect::Pose ParticleEffect::WorldPose() const
{
    const Transform& t = GetTransform();
    return {t.Position(), t.Rotation(), t.LossyScale()};
}

Vector3 ParticleEffect::GravityInSimulationSpace(const Pose& pose) const
{
    Vector3 world{0.0f, -kGravity * m_GravityModifier, 0.0f};
    // In local space the whole effect scales with its object, its pull included.
    return m_SimulationSpace == SimulationSpace::World ? world : pose.rotation.Inverse() * world;
}

void ParticleEffect::AgeParticles(float dt, Vector3 gravity)
{
    // Compacting in place keeps the survivors oldest first.
    size_t kept = 0;
    for (size_t i = 0; i < m_Particles.size(); ++i)
    {
        Particle p = m_Particles[i];
        p.age += dt;
        if (p.age >= p.lifetime)
            continue;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        m_Particles[kept++] = p;
    }
    m_Particles.resize(kept);
}

void ParticleEffect::Emit(float dt, Vector3 gravity, const Pose& pose)
{
    double left = dt;
    if (m_DelayLeft > 0.0)
    {
        double used = std::min(left, m_DelayLeft);
        m_DelayLeft -= used;
        left -= used;
        if (m_DelayLeft > kTimeTolerance)
            return;
        m_DelayLeft = 0.0;
    }
    const double duration = std::max(m_Duration, kMinDuration);
    // A step may cross the end of a cycle: each piece is emitted in the cycle it belongs to. The first piece
    // runs even when the delay used up the whole step, so a burst at 0 fires in the frame the delay ends.
    do
    {
        double window = std::min(left, duration - m_CycleTime);
        double from = m_CycleTime;
        double to = from + window;
        left -= window;
        EmitWindow(from, to, left, gravity, pose);
        m_CycleTime = to;
        if (m_CycleTime + kTimeTolerance < duration)
            continue;
        if (m_Looping)
        {
            m_CycleTime = 0.0;
            m_BurstFired.assign(m_Bursts.size(), false);
        }
        else
        {
            m_Emitting = false;
        }
    } while (left > kTimeTolerance && m_Emitting);
}

void ParticleEffect::EmitWindow(double from, double to, double leftAfter, Vector3 gravity, const Pose& pose)
{
    // `leftAfter` is the part of the step after this window: particles born in it have lived that much more.
    if (m_BurstFired.size() != m_Bursts.size())
        m_BurstFired.resize(m_Bursts.size(), false);
    for (size_t i = 0; i < m_Bursts.size(); ++i)
    {
        const ParticleBurst& burst = m_Bursts[i];
        if (m_BurstFired[i] || to + kTimeTolerance < burst.time)
            continue;
        m_BurstFired[i] = true;
        double age = to - std::max<double>(burst.time, from) + leftAfter;
        // A burst never tries more particles than there is room for, however large its count.
        const int room = std::max(0, m_MaxParticles - ParticleCount());
        for (int n = std::min(burst.count, room); n > 0; --n)
            Spawn(age, gravity, pose);
    }

    if (!(m_RateOverTime > 0.0f))
        return;
    // One particle every 1/rate seconds: the carry is the fraction of the next one already earned.
    m_RateCarry += m_RateOverTime * (to - from);
    double due = std::floor(m_RateCarry + kTimeTolerance);
    m_RateCarry -= due;
    double room = static_cast<double>(std::max(0, m_MaxParticles - ParticleCount()));
    int count = static_cast<int>(std::min(due, room));
    // Oldest first: the k-th newest was born (carry + k) / rate before the end of the window.
    for (int k = count - 1; k >= 0; --k)
    {
        double age = std::max(0.0, (m_RateCarry + k) / m_RateOverTime) + leftAfter;
        Spawn(age, gravity, pose);
    }
}

void ParticleEffect::Spawn(double age, Vector3 gravity, const Pose& pose)
{
    if (ParticleCount() >= m_MaxParticles)
        return;
    // Every draw is made whether or not the particle survives, so the pattern never shifts.
    float lifetime = m_Random.Range(m_StartLifetimeMin, m_StartLifetimeMax);
    float speed = m_Random.Range(m_StartSpeedMin, m_StartSpeedMax);
    Vector3 position;
    Vector3 direction;
    SampleShape(position, direction);
    position += m_ShapeOffset;
    float lived = static_cast<float>(age);
    if (lived >= lifetime)
        return;
    if (m_SimulationSpace == SimulationSpace::World)
    {
        position = pose.Apply(position);
        direction = pose.rotation * direction;
    }
    Particle p;
    p.lifetime = lifetime;
    p.age = lived;
    p.velocity = direction * speed + gravity * lived;
    p.position = position + p.velocity * lived;
    m_Particles.push_back(p);
}

Vector3 ParticleEffect::RandomDirection()
{
    float z = m_Random.Range(-1.0f, 1.0f);
    float phi = m_Random.Range(0.0f, 2.0f * Mathf::PI);
    float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    return {r * std::cos(phi), r * std::sin(phi), z};
}

void ParticleEffect::SampleShape(Vector3& position, Vector3& direction)
{
    switch (m_Shape)
    {
    case ParticleShape::Point:
        position = Vector3::Zero();
        direction = RandomDirection();
        return;
    case ParticleShape::Sphere:
        direction = RandomDirection();
        position = direction * (m_ShapeRadius * std::cbrt(m_Random.Value()));
        return;
    case ParticleShape::Cone:
    default:
    {
        // Points further out on the disc lean further out, up to the full angle at the rim.
        float phi = m_Random.Range(0.0f, 2.0f * Mathf::PI);
        float out = std::sqrt(m_Random.Value());
        float c = std::cos(phi);
        float s = std::sin(phi);
        float tilt = m_ShapeAngle * Mathf::Deg2Rad * out;
        position = Vector3{c, s, 0.0f} * (m_ShapeRadius * out);
        direction = {std::sin(tilt) * c, std::sin(tilt) * s, std::cos(tilt)};
        return;
    }
    }
}

// ---- Reading ----------------------------------------------------------------------------------------------

Color ParticleEffect::ColorAt(float t) const
{
    const float middle = m_ColorMiddleTime;
    if (!(middle > 0.0f && middle < 1.0f))
        return LerpColor(m_ColorOverLifetimeStart, m_ColorOverLifetimeEnd, t);
    if (t < middle)
        return LerpColor(m_ColorOverLifetimeStart, m_ColorOverLifetimeMiddle, t / middle);
    return LerpColor(m_ColorOverLifetimeMiddle, m_ColorOverLifetimeEnd, (t - middle) / (1.0f - middle));
}

ParticleView ParticleEffect::View(const Particle& p, const Pose& pose) const
{
    float t = p.lifetime > 0.0f ? p.age / p.lifetime : 1.0f;
    ParticleView view;
    view.position = m_SimulationSpace == SimulationSpace::Local ? pose.Apply(p.position) : p.position;
    view.size = m_StartSize * Mathf::Lerp(m_SizeOverLifetimeStart, m_SizeOverLifetimeEnd, t);
    view.color = m_StartColor * ColorAt(t);
    return view;
}

ParticleView ParticleEffect::GetParticle(int index) const
{
    assert(index >= 0 && index < ParticleCount());
    if (index < 0 || index >= ParticleCount())
        return {};
    return View(m_Particles[static_cast<size_t>(index)], WorldPose());
}

void ParticleEffect::ReadParticles(std::vector<ParticleView>& out) const
{
    out.clear();
    out.reserve(m_Particles.size());
    Pose pose = WorldPose();
    for (const Particle& p : m_Particles)
        out.push_back(View(p, pose));
}

// ---- Settings ---------------------------------------------------------------------------------------------

void ParticleEffect::SetDuration(float seconds)
{
    m_Duration = seconds;
    Sanitise(false);
}

void ParticleEffect::SetStartDelay(float seconds)
{
    m_StartDelay = seconds;
    Sanitise(false);
}

void ParticleEffect::SetRateOverTime(float perSecond)
{
    m_RateOverTime = perSecond;
    Sanitise(false);
}

void ParticleEffect::SetStartLifetime(float minSeconds, float maxSeconds)
{
    m_StartLifetimeMin = minSeconds;
    m_StartLifetimeMax = maxSeconds;
    Sanitise(false);
}

void ParticleEffect::SetStartSpeed(float min, float max)
{
    m_StartSpeedMin = min;
    m_StartSpeedMax = max;
}

void ParticleEffect::SetShape(ParticleShape shape, float angleDegrees, float radius)
{
    m_Shape = shape;
    m_ShapeAngle = angleDegrees;
    m_ShapeRadius = radius;
    Sanitise(false);
}

void ParticleEffect::SetMaxParticles(int count)
{
    m_MaxParticles = count;
    Sanitise(false);
}

void ParticleEffect::SetColorOverLifetime(Color start, Color end)
{
    m_ColorOverLifetimeStart = start;
    m_ColorOverLifetimeEnd = end;
}

void ParticleEffect::SetSizeOverLifetime(float startMultiplier, float endMultiplier)
{
    m_SizeOverLifetimeStart = startMultiplier;
    m_SizeOverLifetimeEnd = endMultiplier;
}

void ParticleEffect::SetColorOverLifetimeMiddle(Color middle, float time)
{
    m_ColorOverLifetimeMiddle = middle;
    m_ColorMiddleTime = time;
}

const char* ParticleEffect::SpriteFile(ParticleSprite sprite)
{
    switch (sprite)
    {
    case ParticleSprite::Puff:
        return "fx_puff";
    case ParticleSprite::Flame:
        return "fx_flame";
    case ParticleSprite::Spark:
        return "fx_spark";
    case ParticleSprite::Smoke:
        return "fx_smoke";
    case ParticleSprite::Disc:
    default:
        return "";
    }
}

void ParticleEffect::OnAfterDeserialize()
{
    Sanitise(true);
}

void ParticleEffect::Sanitise(bool report)
{
    // Out-of-range settings would stall the cycle loop or draw from an empty range: each falls back to the
    // nearest sound value and, for scene data, the log says which field was wrong.
    auto floor = [&](auto& value, auto min, const char* field)
    {
        if (value >= min)
            return;
        if (report)
            Log::Error(fmt::format("ParticleEffect: {} is {}, below {}; using {}", field, value, min, min),
                       this);
        value = min;
    };
    floor(m_Duration, kMinDuration, "duration");
    floor(m_StartDelay, 0.0f, "startDelay");
    floor(m_RateOverTime, 0.0f, "rateOverTime");
    floor(m_StartLifetimeMin, 0.0f, "startLifetimeMin");
    floor(m_StartLifetimeMax, m_StartLifetimeMin, "startLifetimeMax");
    floor(m_ShapeRadius, 0.0f, "shapeRadius");
    floor(m_ShapeAngle, 0.0f, "shapeAngle");
    m_ShapeAngle = std::min(m_ShapeAngle, 90.0f);
    floor(m_MaxParticles, 0, "maxParticles");
    for (ParticleBurst& burst : m_Bursts)
    {
        floor(burst.time, 0.0f, "bursts.time");
        floor(burst.count, 0, "bursts.count");
    }
    // Stored as numbers, an enumeration can hold a value no name stands for.
    auto named = [&](auto& value, auto fallback, const char* field)
    {
        using E = std::decay_t<decltype(value)>;
        for (const auto& [known, name] : EnumNames<E>::values)
            if (known == value)
                return;
        if (report)
            Log::Error(fmt::format("ParticleEffect: {} is {}, which names no {}; using {}", field,
                                   static_cast<int>(value), field, EnumNames<E>::values[0].second),
                       this);
        value = fallback;
    };
    named(m_Blend, ParticleBlend::Alpha, "blend");
    named(m_Sprite, ParticleSprite::Disc, "sprite");
}
} // namespace platform
