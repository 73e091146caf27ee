// AnimationBoom: the detonation steps.
#include "game/dynamite/AnimationBoom.h"

#include "platform/object/SceneObject.h"

namespace Tandrel::Fusebolt
{
// Plays the finale one step at a time: a step with a wall readies it, starts the effect, shakes,
// then sets off the bomb. The wall comes first so that its pieces exist when the blast reaches
// them. Steps share no progress state, so their order rests with the caller, and unset references
// are skipped.
void AnimationBoom::DetonateFirst()
{
    PrebuildIfNew(firstWall);
    Play(boomVFXOne);
    if (_dynomiteColectorController)
        _dynomiteColectorController->DeactivateWallTNT();
    Shake();
    Explode(bombToDetonateOne);
}

void AnimationBoom::DetonateSecond()
{
    // The only wall that stands as held pieces, so the blast frees what it reaches and what loses support.
    if (secondtWall && !secondtWall->IsInitialised())
    {
        secondtWall->Initialise();
        secondtWall->Activate(true);
    }
    Play(boomVFXTwo);
    Shake();
    Explode(bombToDetonateTwo);
    Enable(x2Animator);
}

void AnimationBoom::DetonateThird()
{
    PrebuildIfNew(thirdWall);
    Play(boomVFXThree);
    Shake();
    Explode(bombToDetonateTree);
    Enable(x3Animator);
}

void AnimationBoom::DetonateFour()
{
    PrebuildIfNew(fourWall);
    Play(boomVFXFour);
    Shake();
    Explode(bombToDetonateFour);
    Enable(x4Animator);
}

void AnimationBoom::DetonateFive()
{
    // With no wall to break there is no bomb either; the effect and shake accompany the gate's
    // animation.
    Play(boomVFXFive);
    Shake();
    Enable(vaultGate);
    Enable(x5Animator);
}

void AnimationBoom::ShowUI()
{
    if (winUI)
        winUI->SetActive(true);
}

// A wall that is already initialised is left as it stands, so calling a step again does not build
// its pieces twice.
void AnimationBoom::PrebuildIfNew(const Wall& wall)
{
    if (!wall || wall->IsInitialised())
        return;
    wall->Initialise();
    wall->PrebuildFragments();
}

void AnimationBoom::Play(const Effect& effect)
{
    if (effect)
        effect->Play();
}

void AnimationBoom::Explode(const platform::Ref<platform::Bomb>& bomb)
{
    if (bomb)
        bomb->Explode(0.0f);
}

void AnimationBoom::Enable(const Animator& animator)
{
    if (animator)
        animator->SetEnabled(true);
}

void AnimationBoom::Shake()
{
    if (_impulseSource)
        _impulseSource->GenerateImpulse();
}
} // namespace Tandrel::Fusebolt
