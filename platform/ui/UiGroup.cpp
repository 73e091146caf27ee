// UiGroup: combining groups down the tree.
#include "platform/ui/UiGroup.h"

#include "platform/object/SceneObject.h"

#include <algorithm>
#include <vector>

namespace platform
{
void UiGroup::SetAlpha(float alpha)
{
    m_Alpha = std::clamp(alpha, 0.0f, 1.0f);
}

UiGroupState UiGroup::Under(const UiGroupState& above) const
{
    // Clamped again because Reflect binds m_Alpha directly, so a value read through the field does
    // not pass through SetAlpha.
    const float alpha = std::clamp(m_Alpha, 0.0f, 1.0f);
    if (m_IgnoreParentGroups)
        return {alpha, m_Interactable, m_BlocksRaycasts};
    return {above.alpha * alpha, above.interactable && m_Interactable,
            above.blocksRaycasts && m_BlocksRaycasts};
}

UiGroupState UiGroup::StateOf(const SceneObject& object)
{
    // Collected bottom-up, applied top-down, so that ignoreParentGroups cuts off what lies above it.
    std::vector<const UiGroup*> groups;
    for (const SceneObject* o = &object; o; o = o->ParentObject())
    {
        const UiGroup* group = o->GetComponent<UiGroup>();
        if (!group || !group->Enabled())
            continue;
        groups.push_back(group);
        if (group->m_IgnoreParentGroups)
            break;
    }
    // Starts at full alpha with both switches on, which is the answer for an object with no
    // enabled group. With alpha 0.5 on the root and 0.4 on the object, the loop gives 1 * 0.5 *
    // 0.4 = 0.2.
    UiGroupState state;
    for (auto it = groups.rbegin(); it != groups.rend(); ++it)
        state = (*it)->Under(state);
    return state;
}
} // namespace platform
