// UiButton: clicks (a press and a release over it) call its onClick listeners while it is interactable.
#pragma once

#include "platform/object/Component.h"
#include "platform/ui/SceneEvent.h"

namespace platform
{
class UiButton final : public Component
{
public:
    SceneEvent<>& OnClick() { return m_OnClick; }
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    // Its own flag, enabled on an active object, and every UI group above it interactable.
    bool IsInteractable() const;
    // Calls onClick when it is interactable; true when it did.
    bool Click();

    template <class B> static void Reflect(B& t)
    {
        t.Field("interactable", &UiButton::m_Interactable).Field("onClick", &UiButton::m_OnClick);
    }

private:
    bool m_Interactable = true;
    SceneEvent<> m_OnClick;
};
} // namespace platform
