// ModelRef: a mesh renderer's model by name, as content files store it ("model": "Runner"; "" for none).
// Read as a reference, so the file's reader checks that the content holds the model (the sources'
// checkModel) and a missing or broken model is a problem of the file that names it, at load.
#pragma once

#include "platform/object/Serialization.h"

#include <string>

namespace platform
{
struct ModelRef
{
    std::string name;
};

// The reference text a model name is checked under: "%Name".
inline constexpr char kModelRefMark = '%';

template <> struct FieldCodec<ModelRef>
{
    static void Read(const Json& j, ModelRef& v, ReadContext& ctx);
    static Json Write(const ModelRef& v, WriteContext& ctx);
    static void Copy(const ModelRef& s, ModelRef& d, CopyContext& ctx);
};
} // namespace platform
