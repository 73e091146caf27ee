// Renderer: own material instances on demand.
#include "platform/render/Renderer.h"

namespace platform
{
namespace
{
// Hands out a slot's material in two ways: the shared pointer as it stands, or an own copy that is
// made on the first request and returned from then on. Once made, the copy wins in DrawnMaterial,
// so later changes to the shared material no longer show on this renderer. A slot without a shared
// material gets a default Material as its copy.
Material* OwnInstance(MaterialSlot& slot)
{
    if (!slot.own)
        slot.own = std::make_shared<Material>(slot.shared ? *slot.shared : Material{});
    return slot.own.get();
}
} // namespace

Material* Renderer::material()
{
    if (m_Materials.empty())
        return nullptr;
    return OwnInstance(m_Materials.front());
}

std::vector<Material*> Renderer::materials()
{
    std::vector<Material*> out;
    out.reserve(m_Materials.size());
    for (MaterialSlot& slot : m_Materials)
        out.push_back(OwnInstance(slot));
    return out;
}

Material* Renderer::sharedMaterial() const
{
    if (m_Materials.empty())
        return nullptr;
    return m_Materials.front().shared.get();
}

std::vector<Material*> Renderer::sharedMaterials() const
{
    std::vector<Material*> out;
    out.reserve(m_Materials.size());
    // Empty slots give null entries, so positions here match the slots.
    for (const MaterialSlot& slot : m_Materials)
        out.push_back(slot.shared.get());
    return out;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    std::vector<std::shared_ptr<Material>> list;
    list.push_back(std::move(material));
    SetSharedMaterials(std::move(list));
}

void Renderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials)
{
    // Clearing before resizing also drops the old `own` and `asset`; a leftover `own` would hide
    // the new material when drawing.
    m_Materials.clear();
    m_Materials.resize(materials.size());
    for (size_t i = 0; i < materials.size(); ++i)
        m_Materials[i].shared = std::move(materials[i]);
}

const Material* Renderer::DrawnMaterial(size_t index) const
{
    if (index >= m_Materials.size())
        return nullptr;
    const MaterialSlot& slot = m_Materials[index];
    return slot.own ? slot.own.get() : slot.shared.get();
}
} // namespace platform
