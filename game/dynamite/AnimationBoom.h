// AnimationBoom: the finale's detonation steps, called by the tracking rigs' animation events: four walls
// blown in turn, the vault gate opened, the reward labels shown, and finally the win screen.
#pragma once

#include "game/dynamite/DynomiteColectorController.h"

#include "platform/animation/AnimationController.h"
#include "platform/camera/ImpulseSource.h"
#include "platform/effects/Bomb.h"
#include "platform/effects/Breakable.h"
#include "platform/effects/ParticleEffect.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace Tandrel::Fusebolt
{
// Every step is called by an animation event; no code calls them. A rig of tier k calls the first k steps in
// order, then ShowUI. Each step prepares its wall (only if it is not initialised yet) before it blows.
class AnimationBoom : public platform::Component
{
public:
    // Wall 1 (pre-built pieces); also clears the sticks the transfer put on the wall.
    void DetonateFirst();
    // Wall 2 (held pieces with the connectivity check); shows x2.
    void DetonateSecond();
    // Wall 3 (pre-built pieces); shows x3.
    void DetonateThird();
    // Wall 4 (pre-built pieces); shows x4.
    void DetonateFour();
    // No wall: the gate explosion, the gate opens, x5.
    void DetonateFive();
    // Shows the win screen.
    void ShowUI();

    template <class B> static void Reflect(B& t)
    {
        t.Field("firstWall", &AnimationBoom::firstWall)
            .Field("secondtWall", &AnimationBoom::secondtWall)
            .Field("thirdWall", &AnimationBoom::thirdWall)
            .Field("fourWall", &AnimationBoom::fourWall)
            .Field("bombToDetonateOne", &AnimationBoom::bombToDetonateOne)
            .Field("bombToDetonateTwo", &AnimationBoom::bombToDetonateTwo)
            .Field("bombToDetonateTree", &AnimationBoom::bombToDetonateTree)
            .Field("bombToDetonateFour", &AnimationBoom::bombToDetonateFour)
            .Field("boomVFXOne", &AnimationBoom::boomVFXOne)
            .Field("boomVFXTwo", &AnimationBoom::boomVFXTwo)
            .Field("boomVFXThree", &AnimationBoom::boomVFXThree)
            .Field("boomVFXFour", &AnimationBoom::boomVFXFour)
            .Field("boomVFXFive", &AnimationBoom::boomVFXFive)
            .Field("vaultGate", &AnimationBoom::vaultGate)
            .Field("_impulseSource", &AnimationBoom::_impulseSource)
            .Field("x2Animator", &AnimationBoom::x2Animator)
            .Field("x3Animator", &AnimationBoom::x3Animator)
            .Field("x4Animator", &AnimationBoom::x4Animator)
            .Field("x5Animator", &AnimationBoom::x5Animator)
            .Field("winUI", &AnimationBoom::winUI)
            .Field("_dynomiteColectorController", &AnimationBoom::_dynomiteColectorController);
        t.Method("DetonateFirst", &AnimationBoom::DetonateFirst)
            .Method("DetonateSecond", &AnimationBoom::DetonateSecond)
            .Method("DetonateThird", &AnimationBoom::DetonateThird)
            .Method("DetonateFour", &AnimationBoom::DetonateFour)
            .Method("DetonateFive", &AnimationBoom::DetonateFive)
            .Method("ShowUI", &AnimationBoom::ShowUI);
    }

private:
    using Wall = platform::Ref<platform::Breakable>;
    using Effect = platform::Ref<platform::ParticleEffect>;
    using Animator = platform::Ref<platform::AnimationController>;

    static void PrebuildIfNew(const Wall& wall);
    static void Play(const Effect& effect);
    static void Explode(const platform::Ref<platform::Bomb>& bomb);
    static void Enable(const Animator& animator);
    void Shake();

    Wall firstWall;
    Wall secondtWall;
    Wall thirdWall;
    Wall fourWall;
    platform::Ref<platform::Bomb> bombToDetonateOne;
    platform::Ref<platform::Bomb> bombToDetonateTwo;
    platform::Ref<platform::Bomb> bombToDetonateTree;
    platform::Ref<platform::Bomb> bombToDetonateFour;
    Effect boomVFXOne;
    Effect boomVFXTwo;
    Effect boomVFXThree;
    Effect boomVFXFour;
    Effect boomVFXFive;                                    // at the vault gate
    Animator vaultGate;                                    // the gate's opening, disabled until DetonateFive
    platform::Ref<platform::ImpulseSource> _impulseSource; // the shake of each explosion
    Animator x2Animator;                                   // the reward labels, each disabled until its step
    Animator x3Animator;
    Animator x4Animator;
    Animator x5Animator;
    platform::Ref<platform::SceneObject> winUI; // the win screen, inactive until ShowUI
    platform::Ref<DynomiteColectorController> _dynomiteColectorController;
};
} // namespace Tandrel::Fusebolt
