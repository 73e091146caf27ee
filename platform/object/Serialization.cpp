// Shared pieces of field reading and writing.
#include "platform/object/Serialization.h"

#include "platform/object/SceneObject.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>

namespace platform
{
// Runs tables of FieldInfo against JSON and live objects, and checks the numbers that the codecs
// take from files. Bad data does not stop a read: it is recorded as a problem under the current
// path, and reading goes on with the next field. That path is the stack of segments pushed by the
// enclosing PathScopes, so a scope must be open before the value is checked.
void ReadContext::Problem(const std::string& what)
{
    Problem(Path(), what);
}

void ReadContext::Problem(const std::string& path, const std::string& what)
{
    m_Problems.push_back(m_File + ": " + (path.empty() ? std::string("(top)") : path) + ": " + what);
}

std::string ReadContext::Path() const
{
    std::string out;
    for (const auto& s : m_Path)
    {
        // A name takes a dot and an index does not: the segments items, [2], speed become
        // items[2].speed.
        if (!out.empty() && s.front() != '[')
            out += '.';
        out += s;
    }
    return out;
}

namespace detail
{
// The caller casts the result straight to its own type, so matches must accept only components for
// which that cast holds.
Component* FindComponent(SceneObject* object, bool (*matches)(Component*))
{
    for (const auto& c : object->Components())
        if (matches(c.get()))
            return c.get();
    return nullptr;
}

const char* JsonTypeName(const Json& j)
{
    switch (j.type())
    {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "an integer";
    case Json::value_t::number_float:
        return "a number";
    case Json::value_t::string:
        return "a string";
    case Json::value_t::array:
        return "an array";
    case Json::value_t::object:
        return "an object";
    default:
        return "something else";
    }
}

bool NumberToFloat(const Json& j, float& out, ReadContext& ctx)
{
    const double wide = j.get<double>();
    if (std::isnan(wide))
    {
        ctx.Problem("expected a finite number, found NaN");
        return false;
    }
    if (std::isinf(wide))
    {
        ctx.Problem(std::string("expected a finite number, found ") + (wide < 0 ? "-infinity" : "infinity"));
        return false;
    }
    // Rounding to the nearest float: what lies past the largest float by more than half a step is infinity.
    const float narrow = static_cast<float>(wide);
    // 1e39 is finite as a double but turns into infinity here, so it gets its own message, apart
    // from an infinity already in the document.
    if (std::isinf(narrow))
    {
        ctx.Problem("the number " + Shortened(j.dump(), kQuoteLimit) +
                    " does not fit a 32-bit float (-3.4e+38 to 3.4e+38)");
        return false;
    }
    out = narrow;
    return true;
}

bool IntegerInRange(const Json& j, std::int64_t least, std::int64_t most, std::int64_t& out, ReadContext& ctx)
{
    // Values above INT64_MAX would wrap when read as signed: 18446744073709551615 would become -1
    // and pass as a valid int.
    const bool beyondSigned =
        j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX);
    const std::int64_t wide = beyondSigned ? INT64_MAX : j.get<std::int64_t>();
    // The flag is tested on its own because the clamped INT64_MAX would pass if most were that
    // large.
    if (!beyondSigned && wide >= least && wide <= most)
    {
        out = wide;
        return true;
    }
    if (least == INT32_MIN && most == INT32_MAX)
        ctx.Problem("integer out of the 32-bit range");
    else
        ctx.Problem("integer " + Shortened(j.dump(), kQuoteLimit) + " out of the range " +
                    std::to_string(least) + " to " + std::to_string(most));
    return false;
}

void ReportOutOfRange(ReadContext& ctx, const Json& found, double least, double most)
{
    ctx.Problem(fmt::format("expected a number from {} to {}, found {}", least, most,
                            Shortened(found.dump(), kQuoteLimit)));
}

// Walks the keys of the JSON, not the table, so a field the file leaves out keeps the value it
// already has. owner is untyped and must be the type the fields were collected from.
void ReadFieldsOf(const std::vector<FieldInfo>& fields, void* owner, const Json& j, ReadContext& ctx,
                  const char* typeName)
{
    if (!j.is_object())
        return ctx.Problem(std::string("expected an ") + typeName + ", found " + JsonTypeName(j));
    for (auto it = j.begin(); it != j.end(); ++it)
    {
        // Opened before the lookup, so an unknown key is reported under its own name.
        PathScope scope(ctx, PathKey(it.key()));
        const FieldInfo* field = nullptr;
        for (const auto& f : fields)
            if (f.name == it.key())
                field = &f;
        if (!field)
        {
            ctx.Problem("unknown field");
            continue;
        }
        field->read(owner, it.value(), ctx);
    }
}

Json WriteFieldsOf(const std::vector<FieldInfo>& fields, const void* owner, WriteContext& ctx)
{
    // Starts as an object because a default Json is null; a type without fields then writes {},
    // which ReadFieldsOf accepts.
    Json out = Json::object();
    for (const auto& f : fields)
        out[f.name] = f.write(owner, ctx);
    return out;
}

// source and target must both be of the type that fields describes, as nothing here can check the
// untyped pointers.
void CopyFieldsOf(const std::vector<FieldInfo>& fields, const void* source, void* target, CopyContext& ctx)
{
    for (const auto& f : fields)
        f.copy(source, target, ctx);
}
} // namespace detail
} // namespace platform
