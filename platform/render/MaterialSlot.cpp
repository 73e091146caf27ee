// Reading, writing and copying renderer material entries.
#include "platform/render/MaterialSlot.h"

namespace platform
{
// Converts material entries between JSON and slots: a string becomes a reference resolved later
// through the ReadContext, an object becomes a material held by this slot alone, and null leaves
// the slot empty. Write prefers the reference text and falls back to inlining the shared material.
void FieldCodec<MaterialSlot>::Read(const Json& j, MaterialSlot& v, ReadContext& ctx)
{
    v = MaterialSlot{};
    if (j.is_null())
        return;
    if (j.is_string())
    {
        // The deferred callback keeps this raw address, so the slot must stay where it is until
        // the reference is resolved.
        MaterialSlot* slot = &v;
        ctx.Defer(j.get<std::string>(),
                  [slot](const RefTarget& target) -> std::string
                  {
                      auto* asset = dynamic_cast<MaterialAsset*>(target.asset);
                      if (!asset)
                          return "does not name a material";
                      slot->asset = asset;
                      slot->shared = asset->Shared();
                      return {};
                  });
        return;
    }
    if (!j.is_object())
        return ctx.Problem(
            std::string("expected a material (\"$Name\" or {\"color\": [r, g, b, a]}), found ") +
            detail::JsonTypeName(j));
    Material material;
    FieldCodec<Material>::Read(j, material, ctx);
    v.shared = std::make_shared<Material>(std::move(material));
}

Json FieldCodec<MaterialSlot>::Write(const MaterialSlot& v, WriteContext& ctx)
{
    if (v.asset)
    {
        std::string text = ctx.RefText(v.asset.Get());
        if (!text.empty())
            return text;
    }
    if (!v.shared)
        return nullptr;
    return FieldCodec<Material>::Write(*v.shared, ctx);
}

void FieldCodec<MaterialSlot>::Copy(const MaterialSlot& s, MaterialSlot& d, CopyContext&)
{
    d = MaterialSlot{};
    if (s.own)
    {
        // The snapshot becomes the copy's shared material and `asset` stays unset, so a later
        // Write stores it inline instead of as "$Name".
        d.shared = std::make_shared<Material>(*s.own);
        return;
    }
    d.shared = s.shared;
    d.asset = s.asset;
}
} // namespace platform
