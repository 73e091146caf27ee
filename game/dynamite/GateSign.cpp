// GateSign: the gate's operation and operand as the player reads them.
#include "game/dynamite/GateSign.h"

#include "platform/object/SceneObject.h"

#include <fmt/format.h>

namespace Tandrel::Fusebolt
{
std::string GateSign::SignText(Quenby::OperationType operation, int operand)
{
    switch (operation)
    {
    case Quenby::OperationType::plus:
        return fmt::format("+{}", operand);
    case Quenby::OperationType::munis:
        return fmt::format("-{}", operand);
    case Quenby::OperationType::devide:
        return fmt::format("\u00F7{}", operand); // ÷
    case Quenby::OperationType::multiplay:
        return fmt::format("x{}", operand);
    }
    return fmt::format("{}", operand);
}

void GateSign::Start()
{
    Write();
}

void GateSign::Update()
{
    // Every first frame has run by now: the operand is final for the level.
    Write();
    SetEnabled(false);
}

bool GateSign::Write()
{
    Quenby::GateOperation* gate = gateOperation ? gateOperation.Get() : GetComponent<Quenby::GateOperation>();
    if (!gate || !signText)
        return false;
    signText->SetText(SignText(gate->typeOperation, gate->amount));
    return true;
}
} // namespace Tandrel::Fusebolt
