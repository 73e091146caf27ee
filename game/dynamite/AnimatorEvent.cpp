// AnimatorEvent: what the character's animation events do.
#include "game/dynamite/AnimatorEvent.h"

namespace Tandrel::Fusebolt
{
void AnimatorEvent::GetTNT()
{
    if (dinomyteInHend)
        dinomyteInHend->SetActive(true);
}

void AnimatorEvent::ThrowTNT() {}

void AnimatorEvent::HitEnd()
{
    if (_animator)
        _animator->SetBool("getHit", false);
}

void AnimatorEvent::StartBoom()
{
    if (_dynomiteManager)
        _dynomiteManager->Final();
}
} // namespace Tandrel::Fusebolt
