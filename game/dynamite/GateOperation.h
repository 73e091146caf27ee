// GateOperation: an arithmetic gate on the track; its operand is drawn once, at its first frame.
#pragma once

#include "game/dynamite/OperationType.h"

#include "platform/object/Component.h"
#include "platform/object/Ref.h"

namespace Tandrel::Quenby
{
// The inventory applies the operation when the character touches the gate (every touch, again).
class GateOperation : public platform::Component
{
public:
    OperationType typeOperation = OperationType::plus; // what the gate does
    int amount = 0;     // the operand; replaced at the first frame by a value drawn from the bounds
    int amountDown = 0; // lowest operand, included
    int amountTop = 0;  // highest operand, excluded (unless equal to amountDown)

    // Hides the gate's dynamite model (a plus or multiply gate that was taken).
    void PickUpGateTNT();

    // Draws the operand: a multiple of 5 (or a negative number) in [amountDown, amountTop), each equally
    // likely; with equal bounds, the bound itself.
    void Start() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("typeOperation", &GateOperation::typeOperation)
            .Field("amount", &GateOperation::amount)
            .Field("amountDown", &GateOperation::amountDown)
            .Field("amountTop", &GateOperation::amountTop)
            .Field("pickUpDynomite", &GateOperation::pickUpDynomite);
        t.Method("PickUpGateTNT", &GateOperation::PickUpGateTNT);
    }

private:
    // Negative numbers and multiples of 5 are accepted operands.
    static bool IsAccepted(int value) { return value % 5 <= 0; }
    // The smallest accepted value the draw can give; none when the bounds hold no accepted value.
    bool FirstAccepted(int& value) const;
    int DrawOperand();

    platform::Ref<platform::SceneObject> pickUpDynomite; // the dynamite model shown on the gate
};
} // namespace Tandrel::Quenby
