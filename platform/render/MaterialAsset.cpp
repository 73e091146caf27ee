// MaterialAsset: the shared material made from the stored fields.
#include "platform/render/MaterialAsset.h"

namespace platform
{
const std::shared_ptr<Material>& MaterialAsset::Shared()
{
    // Made on first use, after the fields have been read.
    if (!m_Shared)
        m_Shared = std::make_shared<Material>(Name(), m_Color, m_Transparent);
    return m_Shared;
}
} // namespace platform
