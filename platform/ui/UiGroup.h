// UiGroup: opacity and input switches for an object and everything under it.
//
// Groups multiply down the tree: an element's alpha is the product of the alphas of the enabled groups on
// it and above it; it is interactable and takes the pointer only when every one of them allows it. A group
// with ignoreParentGroups starts the product afresh. A non-interactable group still takes presses (so they
// do not reach what lies below) but its buttons do not click; a group that does not block raycasts lets
// presses through to whatever is below it.
#pragma once

#include "platform/object/Component.h"

namespace platform
{
struct UiGroupState
{
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

class UiGroup final : public Component
{
public:
    float Alpha() const { return m_Alpha; }
    void SetAlpha(float alpha); // clamped to [0, 1]
    bool Interactable() const { return m_Interactable; }
    void SetInteractable(bool interactable) { m_Interactable = interactable; }
    bool BlocksRaycasts() const { return m_BlocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { m_BlocksRaycasts = blocks; }
    bool IgnoreParentGroups() const { return m_IgnoreParentGroups; }
    void SetIgnoreParentGroups(bool ignore) { m_IgnoreParentGroups = ignore; }

    // This group applied under what the groups above it give.
    UiGroupState Under(const UiGroupState& above) const;
    // What the enabled groups on `object` and its parents give it.
    static UiGroupState StateOf(const SceneObject& object);

    template <class B> static void Reflect(B& t)
    {
        t.Field("alpha", &UiGroup::m_Alpha)
            .Field("interactable", &UiGroup::m_Interactable)
            .Field("blocksRaycasts", &UiGroup::m_BlocksRaycasts)
            .Field("ignoreParentGroups", &UiGroup::m_IgnoreParentGroups);
    }

private:
    float m_Alpha = 1.0f;
    bool m_Interactable = true;
    bool m_BlocksRaycasts = true;
    bool m_IgnoreParentGroups = false;
};
} // namespace platform
