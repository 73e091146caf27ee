// Renderer: the base of everything the drawer draws. Switching it on or off (SetEnabled) shows or hides
// it; it holds the materials its surface is drawn with.
//
// Materials: each entry starts as a shared material (a named MaterialAsset or one written inline), which
// other renderers may share. material() and materials() give this renderer's own instances, made on first
// use as copies of the shared ones, so changing their colour changes this renderer only.
// sharedMaterial() reads the shared material; changing it changes every renderer that shares it and has
// no own instance yet. Material pointers are valid for the call only.
#pragma once

#include "platform/object/Component.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialSlot.h"

#include <memory>
#include <vector>

namespace platform
{
class Renderer : public Component
{
public:
    // Drawn: switched on, on an active object.
    bool IsVisible() const { return IsActiveAndEnabled(); }

    // This renderer's own instance of its first material; null when it has no material.
    Material* material();
    // Its own instances of all its materials, in order.
    std::vector<Material*> materials();
    // The shared first material (null when none), and all of them.
    Material* sharedMaterial() const;
    std::vector<Material*> sharedMaterials() const;
    size_t MaterialCount() const { return m_Materials.size(); }

    // Replaces the material list; own instances made so far are dropped.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // What the drawer draws entry `index` with: the own instance where one was made, else the shared
    // material; null when the entry is empty or out of range.
    const Material* DrawnMaterial(size_t index) const;

protected:
    Renderer() = default;

    std::vector<MaterialSlot> m_Materials;
};
} // namespace platform
