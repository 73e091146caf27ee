// GateOperation: drawing the operand and hiding the gate's dynamite.
#include "game/dynamite/GateOperation.h"

#include "platform/log/Log.h"
#include "platform/math/Random.h"
#include "platform/object/SceneObject.h"
#include "platform/object/World.h"

#include <fmt/format.h>

namespace Tandrel::Quenby
{
namespace
{
// With at least one accepted value in reach, a draw is accepted at least once in nine; this many misses in a
// row do not happen, but the loop must end whatever the generator does.
constexpr int kMaxDraws = 1000;
} // namespace

void GateOperation::PickUpGateTNT()
{
    if (pickUpDynomite)
        pickUpDynomite->SetActive(false);
}

void GateOperation::Start()
{
    if (amountDown == amountTop)
    {
        amount = amountDown;
        return;
    }
    amount = DrawOperand();
}

bool GateOperation::FirstAccepted(int& value) const
{
    // An empty or inverted range draws only its lower bound.
    if (amountTop <= amountDown)
    {
        value = amountDown;
        return IsAccepted(value);
    }
    if (amountDown < 0 || IsAccepted(amountDown))
    {
        value = amountDown;
        return true;
    }
    // amountDown is positive here: the next multiple of 5 above it.
    const long long next = (static_cast<long long>(amountDown) / 5 + 1) * 5;
    if (next >= amountTop)
        return false;
    value = static_cast<int>(next);
    return true;
}

int GateOperation::DrawOperand()
{
    int fallback = 0;
    if (!FirstAccepted(fallback))
    {
        // Bad level data: drawing would never stop. The lower bound is the designer's smallest operand.
        platform::Log::Error(fmt::format("GateOperation: the bounds {} to {} hold no multiple of 5; the gate "
                                         "uses {}",
                                         amountDown, amountTop, amountDown),
                             this);
        return amountDown;
    }
    auto* random = GetWorld().FindService<platform::Random>();
    if (!random)
        return fallback;
    for (int i = 0; i < kMaxDraws; ++i)
    {
        const int r = random->Range(amountDown, amountTop);
        if (IsAccepted(r))
            return r;
    }
    return fallback;
}
} // namespace Tandrel::Quenby
