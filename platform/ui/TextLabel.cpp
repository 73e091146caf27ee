// TextLabel: keeping the UI system's list of world-space labels.
#include "platform/ui/TextLabel.h"

#include "platform/object/World.h"
#include "platform/ui/UiSystem.h"

namespace platform
{
void TextLabel::SetWorldSpace(bool world)
{
    m_WorldSpace = world;
    // Only labels that are live are listed; OnEnable lists the others when they go live.
    if (world && IsActiveAndEnabled())
        OnEnable();
}

void TextLabel::OnEnable()
{
    if (!m_WorldSpace)
        return;
    if (UiSystem* ui = GetWorld().FindService<UiSystem>())
        ui->Add(*this);
}

void TextLabel::OnDisable()
{
    if (UiSystem* ui = GetWorld().FindService<UiSystem>())
        ui->Remove(*this);
}
} // namespace platform
