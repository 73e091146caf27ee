// FinaleShow: what the vault's finale looks and sounds like around its rules. It only watches the finale
// and dresses it: it never moves, activates or deactivates a scene object, and draws from no shared random
// source, so the finale's frames are the same with or without it.
//
// - The wait: as the wall sticks light up, their fuses sputter sparks under a burning hiss, and the main
//   camera slowly closes in on the vault (a narrowing of its view) until the first blast.
// - The blasts: once the finale has fixed its tier, each blast effect (with every layer on its object:
//   fire, smoke, sparks, flash) is made bigger the higher the tier; as each goes off, a picture-only shake
//   grows with the tier too, and the view springs back out from its close-up.
#pragma once

#include "platform/audio/AudioSource.h"
#include "platform/camera/Camera.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/render/Renderer.h"

#include <cstdint>
#include <vector>

namespace Tandrel::Fusebolt
{
class FinalBadaBoom;

class FinaleShow : public platform::Component
{
public:
    void LateUpdate() override;

    // How much a tier above One adds, per tier: to the blasts' particle counts, to their sizes, and to the
    // force of their shake. Tier k scales by 1 + growth * (k - 1).
    static float TierScale(float growth, int tier) { return 1.0f + growth * static_cast<float>(tier - 1); }
    // The tier the blasts were sized for; 0 until the finale fixes one.
    int ShownTier() const { return m_ShownTier; }
    // The force of the shake each blast gives at the shown tier.
    float ShakeForce() const
    {
        return TierScale(shakeGrowth, m_ShownTier > 0 ? m_ShownTier : 1) * shakeForce;
    }

    template <class B> static void Reflect(B& t)
    {
        t.Field("finale", &FinaleShow::finale)
            .Field("blasts", &FinaleShow::blasts)
            .Field("wallSticks", &FinaleShow::wallSticks)
            .Field("fuses", &FinaleShow::fuses)
            .Field("fuseSound", &FinaleShow::fuseSound)
            .Field("shake", &FinaleShow::shake)
            .Field("camera", &FinaleShow::camera)
            .Field("countGrowth", &FinaleShow::countGrowth)
            .Field("sizeGrowth", &FinaleShow::sizeGrowth)
            .Field("shakeForce", &FinaleShow::shakeForce)
            .Field("shakeGrowth", &FinaleShow::shakeGrowth)
            .Field("closeUp", &FinaleShow::closeUp)
            .Field("closeUpSeconds", &FinaleShow::closeUpSeconds)
            .Field("springBackSeconds", &FinaleShow::springBackSeconds);
    }

private:
    void SizeBlasts(int tier);
    void WatchFuses();
    void WatchBlasts();
    void Frame(float dt);

    platform::Ref<FinalBadaBoom> finale;
    std::vector<platform::Ref<platform::ParticleEffect>> blasts; // the finale's blast effects, in order
    std::vector<platform::Ref<platform::Renderer>> wallSticks;   // the sticks the transfer puts up ...
    std::vector<platform::Ref<platform::ParticleEffect>> fuses;  // ... and their fuses' sparks, alike
    platform::Ref<platform::AudioSource> fuseSound;              // the hiss under the wait
    platform::Ref<platform::ImpulseSource> shake;                // a picture-only source
    platform::Ref<platform::Camera> camera;                      // the camera that closes in
    float countGrowth = 0.35f;
    float sizeGrowth = 0.12f;
    float shakeForce = 1.0f;
    float shakeGrowth = 0.5f;
    float closeUp = 0.82f;           // the view's height at the closest, as a share of the camera's own
    float closeUpSeconds = 3.0f;     // from the first lit fuse to the closest
    float springBackSeconds = 0.45f; // from the first blast back to the camera's own view

    // Run-time state.
    int m_ShownTier = 0;
    bool m_FusesLit = false;
    bool m_Blasted = false;
    float m_Since = 0.0f; // seconds since the fuses lit, or since the first blast
    float m_BaseFieldOfView = 0.0f;
    float m_Share = 1.0f;               // of the view's height shown now
    float m_BlastShare = 1.0f;          // ... and at the first blast, to spring back from
    std::vector<std::uint64_t> m_Plays; // per blast, its plays seen so far
};
} // namespace Tandrel::Fusebolt
