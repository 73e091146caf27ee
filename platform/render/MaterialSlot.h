// MaterialSlot: one entry of a renderer's material list: the shared material it was given and, once the
// game asks for it, the renderer's own copy.
//
// Stored as the shared material only: "$Name" for a named MaterialAsset, else the material inline. Own
// copies are run-time state: they are not written, and a copied object starts from a snapshot of the
// original's own copy (so it looks the same) but shares nothing it could change with it.
#pragma once

#include "platform/object/Serialization.h"
#include "platform/render/Material.h"
#include "platform/render/MaterialAsset.h"

#include <memory>

namespace platform
{
struct MaterialSlot
{
    std::shared_ptr<Material> shared; // null when the file left the slot empty
    Ref<MaterialAsset> asset;         // the named material `shared` came from, if any
    std::shared_ptr<Material> own;    // this renderer's instance; made on first use
};

template <> struct FieldCodec<MaterialSlot>
{
    static void Read(const Json& j, MaterialSlot& v, ReadContext& ctx);
    static Json Write(const MaterialSlot& v, WriteContext& ctx);
    static void Copy(const MaterialSlot& s, MaterialSlot& d, CopyContext& ctx);
};
} // namespace platform
