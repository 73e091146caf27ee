// Fragment: holding, releasing and pushing one piece through its rigid body.
#include "platform/effects/Fragment.h"

#include "platform/effects/Breakable.h"
#include "platform/loop/Time.h"
#include "platform/object/World.h"
#include "platform/physics/RigidBody.h"

#include <algorithm>

namespace platform
{
Vector3 Fragment::WorldSize() const
{
    return GetTransform().LossyScale();
}

void Fragment::Hold()
{
    // Must come first: a resting piece has its body switched off, and Release does not clear
    // m_Resting, so a piece held without waking would stay off when freed again.
    Wake();
    m_Loose = false;
    if (RigidBody* body = Body())
    {
        body->SetIsKinematic(true);
        body->SetIsDebris(false); // loose pieces still land on the ones that hold
    }
}

void Fragment::Release()
{
    m_Loose = true;
    m_StillFor = 0.0f;
    if (const auto* time = GetWorld().FindService<Time>())
        m_LooseSince = time->GameTime();
    if (RigidBody* body = Body())
    {
        body->SetIsKinematic(false);
        const Breakable* owner = Owner();
        // With no owner to ask, the piece is not marked as debris.
        body->SetIsDebris(owner && !owner->FragmentsCollide());
    }
}

float Fragment::DrawScaleAt(double now) const
{
    const Breakable* owner = Owner();
    if (!m_Loose || !owner)
        return 1.0f;
    float share = owner->DebrisDrawScale();
    const float life = owner->FragmentLifetime();
    // A lifetime of zero or less means the piece never shrinks.
    if (life > 0.0f)
    {
        const float age = static_cast<float>(now - m_LooseSince);
        // With a lifetime of 4 s, t is 0 up to age 2, 0.5 at age 3 (half the share left) and 1
        // from age 4 on.
        const float t = std::clamp((age - 0.5f * life) / (0.5f * life), 0.0f, 1.0f);
        share *= 1.0f - t * t * (3.0f - 2.0f * t);
    }
    return share;
}

void Fragment::AddImpulse(Vector3 impulse)
{
    if (!m_Loose)
        return;
    // Switches a resting body back on before the push and restarts the stillness count.
    Wake();
    if (RigidBody* body = Body())
        body->AddForce(impulse, ForceMode::Impulse);
}

void Fragment::Wake()
{
    m_StillFor = 0.0f;
    if (!m_Resting)
        return;
    m_Resting = false;
    if (RigidBody* body = Body())
        body->SetEnabled(true);
}

void Fragment::FixedUpdate()
{
    const Breakable* owner = Owner();
    RigidBody* body = Body();
    // A rest time of zero or less, or NaN, keeps pieces from ever resting.
    if (!m_Loose || m_Resting || !owner || !body || !(owner->FragmentRestTime() > 0.0f))
        return;
    // Either kind of motion alone restarts the count, so the stillness must be unbroken; comparing
    // squares saves the roots.
    if (body->Velocity().SqrMagnitude() > kRestSpeed * kRestSpeed ||
        body->AngularVelocity().SqrMagnitude() > kRestSpin * kRestSpin)
    {
        m_StillFor = 0.0f;
        return;
    }
    const auto* time = GetWorld().FindService<Time>();
    m_StillFor += time ? time->FixedDeltaTime() : Time::kFixedStep;
    if (m_StillFor < owner->FragmentRestTime())
        return;
    // From here FixedUpdate returns early until Wake clears the flag.
    m_Resting = true;
    body->SetEnabled(false);
}

Vector3 Fragment::Velocity() const
{
    RigidBody* body = Body();
    return body ? body->Velocity() : Vector3::Zero();
}

float Fragment::Mass() const
{
    RigidBody* body = Body();
    return body ? body->Mass() : 0.0f;
}
} // namespace platform
