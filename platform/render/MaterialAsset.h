// MaterialAsset: a named material shared by every renderer that names it, stored as a resource file
// content/resources/<Name>.json: {"type": "Material", "fields": {"color": [r, g, b, a], "transparent":
// false}} and referred to from renderers as "$Name".
#pragma once

#include "platform/math/Color.h"
#include "platform/object/Asset.h"
#include "platform/render/Material.h"

#include <memory>

namespace platform
{
class MaterialAsset final : public Asset
{
public:
    // The one material all renderers naming this asset share (named after the asset).
    const std::shared_ptr<Material>& Shared();

    template <class B> static void Reflect(B& t)
    {
        t.Field("color", &MaterialAsset::m_Color);
        t.Field("transparent", &MaterialAsset::m_Transparent);
    }

private:
    Color m_Color = Color::White();
    bool m_Transparent = false;
    std::shared_ptr<Material> m_Shared;
};
} // namespace platform
