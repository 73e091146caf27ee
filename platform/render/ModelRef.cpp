// Reading and writing a renderer's model name.
#include "platform/render/ModelRef.h"

namespace platform
{
void FieldCodec<ModelRef>::Read(const Json& j, ModelRef& v, ReadContext& ctx)
{
    // Reset first, so null or a wrong type leaves an empty name instead of the old one.
    v = ModelRef{};
    if (j.is_null())
        return;
    if (!j.is_string())
        return ctx.Problem(std::string("expected a model's name, found ") + detail::JsonTypeName(j));
    // A name such as "Runner" is deferred as "%Runner"; an empty one means no model and defers
    // nothing.
    v.name = j.get<std::string>();
    if (!v.name.empty())
        ctx.Defer(std::string(1, kModelRefMark) + v.name, [](const RefTarget&) { return std::string(); });
}

Json FieldCodec<ModelRef>::Write(const ModelRef& v, WriteContext&)
{
    return v.name;
}

void FieldCodec<ModelRef>::Copy(const ModelRef& s, ModelRef& d, CopyContext&)
{
    d = s;
}
} // namespace platform
