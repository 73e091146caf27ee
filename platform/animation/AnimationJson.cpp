// Small readers shared by the clip and controller files.
#include "platform/animation/AnimationJson.h"

#include <fmt/format.h>

namespace platform::AnimationJson
{
// Walks the whole object instead of stopping at the first unknown key, so one read reports them
// all.
bool CheckKeys(const Json& object, std::initializer_list<const char*> allowed, ReadContext& ctx)
{
    bool ok = true;
    for (auto it = object.begin(); it != object.end(); ++it)
    {
        if (it.key() == "comment")
            continue;
        bool known = false;
        for (const char* key : allowed)
            known = known || it.key() == key;
        if (known)
            continue;
        // The scope lasts for this iteration only, so the problem's path names this key and the
        // next key starts from the object's path again.
        PathScope scope(ctx, it.key());
        ctx.Problem("unknown key");
        ok = false;
    }
    return ok;
}

// A value of the wrong type leaves `out` untouched. Once the type fits, the result is whatever
// NumberToFloat returns, and it reports under the same path.
bool ReadNumber(const Json& object, const char* key, float& out, ReadContext& ctx)
{
    PathScope scope(ctx, key);
    const Json& j = object[key];
    if (!j.is_number())
    {
        ctx.Problem(std::string("expected a number, found ") + detail::JsonTypeName(j));
        return false;
    }
    return detail::NumberToFloat(j, out, ctx);
}

bool ReadBool(const Json& object, const char* key, bool& out, ReadContext& ctx)
{
    PathScope scope(ctx, key);
    const Json& j = object[key];
    // Nothing is converted: 0, 1 or "true" in the file is a problem, not a bool.
    if (!j.is_boolean())
    {
        ctx.Problem(std::string("expected true or false, found ") + detail::JsonTypeName(j));
        return false;
    }
    out = j.get<bool>();
    return true;
}

bool ReadString(const Json& object, const char* key, std::string& out, ReadContext& ctx)
{
    PathScope scope(ctx, key);
    const Json& j = object[key];
    if (!j.is_string())
    {
        ctx.Problem(std::string("expected a string, found ") + detail::JsonTypeName(j));
        return false;
    }
    out = j.get<std::string>();
    return true;
}

void Missing(const char* key, ReadContext& ctx)
{
    ctx.Problem(std::string("\"") + key + "\" is missing");
}

std::string Number(float value)
{
    // fmt ignores the locale for a plain {}, so the decimal separator is a point on every machine.
    return fmt::format("{}", value);
}
} // namespace platform::AnimationJson
