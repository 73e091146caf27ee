// GateSign: writes what a gate does ("+10", "-5", "÷2", "x2") on its world label once the operand is drawn.
#pragma once

#include "game/dynamite/GateOperation.h"

#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/ui/TextLabel.h"

#include <string>

namespace Tandrel::Fusebolt
{
// The gate draws its operand at its first frame; the sign is written in Start (which follows the gate's
// when the sign comes after it on the object) and again in the first Update, which follows every Start,
// so the label is right whatever order the first frames run in. Then the sign switches itself off.
class GateSign : public platform::Component
{
public:
    // The text for an operation and its operand, in UTF-8: division is written with the sign "÷".
    static std::string SignText(Quenby::OperationType operation, int operand);

    void Start() override;
    void Update() override;

    template <class B> static void Reflect(B& t)
    {
        t.Field("gateOperation", &GateSign::gateOperation).Field("signText", &GateSign::signText);
    }

private:
    // Writes the gate's current operation and operand; false when the gate or the label is missing.
    bool Write();

    platform::Ref<Quenby::GateOperation> gateOperation; // the gate; empty: the one on this object
    platform::Ref<platform::TextLabel> signText;        // the gate's world-space label
};
} // namespace Tandrel::Fusebolt
