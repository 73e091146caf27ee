// FinaleShow: sizing the blasts for the tier, the fuses' sparks and hiss, the close-up and the shakes.
#include "game/dynamite/FinaleShow.h"

#include "game/dynamite/FinalBadaBoom.h"

#include "platform/loop/Time.h"
#include "platform/math/Mathf.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <algorithm>
#include <cmath>

namespace Tandrel::Fusebolt
{
namespace
{
float SmoothStep(float t)
{
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
} // namespace

void FinaleShow::LateUpdate()
{
    const auto* time = GetWorld().FindService<platform::Time>();
    const float dt = time ? time->DeltaTime() : 0.0f;
    if (m_ShownTier == 0 && finale && finale->ChosenTier() > 0)
        SizeBlasts(finale->ChosenTier());
    WatchFuses();
    WatchBlasts();
    Frame(dt);
}

void FinaleShow::SizeBlasts(int tier)
{
    m_ShownTier = tier;
    const float count = TierScale(countGrowth, tier);
    const float size = TierScale(sizeGrowth, tier);
    for (const auto& blast : blasts)
    {
        if (!blast)
            continue;
        // Every layer on the blast's object grows alike: fire, smoke, sparks and flash.
        for (platform::ParticleEffect* layer : blast->Object().GetComponents<platform::ParticleEffect>())
        {
            std::vector<platform::ParticleBurst> bursts = layer->Bursts();
            int most = 0;
            for (platform::ParticleBurst& burst : bursts)
            {
                burst.count = static_cast<int>(std::lround(static_cast<float>(burst.count) * count));
                most += burst.count;
            }
            layer->SetBursts(std::move(bursts));
            layer->SetMaxParticles(std::max(layer->MaxParticles(), most));
            layer->SetStartSize(layer->StartSize() * size);
        }
    }
}

void FinaleShow::WatchFuses()
{
    // A fuse burns while its stick is on the wall; the first blast takes the sticks, and the fuses with them.
    bool anyLit = false;
    const size_t n = std::min(wallSticks.size(), fuses.size());
    for (size_t i = 0; i < n; ++i)
    {
        if (!wallSticks[i] || !fuses[i])
            continue;
        const bool shown = wallSticks[i]->IsVisible();
        anyLit = anyLit || shown;
        if (shown && !fuses[i]->IsEmitting())
            fuses[i]->Play();
        else if (!shown && fuses[i]->IsEmitting())
        {
            fuses[i]->Stop();
            fuses[i]->Clear();
        }
    }
    if (anyLit && !m_FusesLit && !m_Blasted)
    {
        m_FusesLit = true;
        m_Since = 0.0f;
        if (camera)
            m_BaseFieldOfView = camera->FieldOfView();
        if (fuseSound)
            fuseSound->Play();
    }
}

void FinaleShow::WatchBlasts()
{
    m_Plays.resize(blasts.size(), 0);
    for (size_t i = 0; i < blasts.size(); ++i)
    {
        if (!blasts[i] || blasts[i]->PlayCount() == m_Plays[i])
            continue;
        m_Plays[i] = blasts[i]->PlayCount();
        if (shake)
            shake->GenerateImpulse(ShakeForce());
        if (!m_Blasted)
        {
            m_Blasted = true;
            m_Since = 0.0f;
            m_BlastShare = m_Share;
            if (fuseSound)
                fuseSound->Stop();
        }
    }
}

void FinaleShow::Frame(float dt)
{
    if (!m_FusesLit || !camera || !(m_BaseFieldOfView > 0.0f))
        return;
    m_Since += dt;
    // The view narrows around the vault while the fuses burn, and springs back out at the first blast.
    const float closest = std::clamp(closeUp, 0.3f, 1.0f);
    if (!m_Blasted)
        m_Share = platform::Mathf::Lerp(1.0f, closest, SmoothStep(m_Since / std::max(closeUpSeconds, 0.01f)));
    else
        m_Share = platform::Mathf::Lerp(m_BlastShare, 1.0f,
                                        SmoothStep(m_Since / std::max(springBackSeconds, 0.01f)));
    // A narrower view of the same frame: the height's tangent shrinks by the share.
    const float halfHeight = std::tan(m_BaseFieldOfView * 0.5f * platform::Mathf::Deg2Rad) * m_Share;
    camera->SetFieldOfView(2.0f * std::atan(halfHeight) * platform::Mathf::Rad2Deg);
}
} // namespace Tandrel::Fusebolt
