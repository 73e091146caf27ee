// FieldCodec<T>: how each stored field type is read from a file, written back and copied into a duplicate.
// Reading never throws on bad data: problems go to the ReadContext with the JSON path where they were found.
#pragma once

#include "platform/log/Excerpt.h"
#include "platform/math/Color.h"
#include "platform/math/Quaternion.h"
#include "platform/math/Rect.h"
#include "platform/math/Vector2.h"
#include "platform/math/Vector2Int.h"
#include "platform/math/Vector3.h"
#include "platform/object/Ref.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform
{
class SceneObject;
class Component;
class Asset;
template <class T> class TypeBuilder;
struct FieldInfo;

using Json = nlohmann::json;

// What a reference in a file points at: an object, and a component on it when the reference names one.
struct RefTarget
{
    // A null component beside a set object means the reference named the object alone; the
    // reference codec relies on that difference.
    SceneObject* object = nullptr;
    Component* component = nullptr;
    Asset* asset = nullptr;
};

// State of one file's read: the current path, the problems, the unresolved references and the
// waiting hooks. Codecs report here and return, so reading goes on after an error.
class ReadContext
{
public:
    explicit ReadContext(std::string file) : m_File(std::move(file)) {}

    // Problems found so far, each "file: path: what".
    const std::vector<std::string>& Problems() const { return m_Problems; }
    // Covers problems recorded so far; a reference that does not fit shows up only after its
    // assign has run and the returned text has been reported.
    bool Ok() const { return m_Problems.empty(); }
    const std::string& File() const { return m_File; }
    void Problem(const std::string& what);
    // Takes the path explicitly for problems found after reading, when the path stack has unwound;
    // PendingRef::path serves this.
    void Problem(const std::string& path, const std::string& what);
    std::string Path() const;
    void Push(const std::string& segment) { m_Path.push_back(segment); }
    void Pop() { m_Path.pop_back(); }

    // A reference found while reading; `assign` is called once the target is known and says
    // what was wrong with it ("" when it fits).
    struct PendingRef
    {
        std::string text;
        std::string path;
        std::function<std::string(const RefTarget&)> assign;
    };
    void Defer(std::string text, std::function<std::string(const RefTarget&)> assign)
    {
        // The path is saved as text now, because the enclosing PathScopes will have popped their
        // segments by the time the reference is resolved.
        m_Pending.push_back({std::move(text), Path(), std::move(assign)});
    }
    std::vector<PendingRef>& Pending() { return m_Pending; }

    // After-read hooks wait until every reference of the file is resolved, so they see the targets.
    void AfterRead(std::function<void()> hook) { m_AfterRead.push_back(std::move(hook)); }
    void RunAfterRead()
    {
        // Hooks run in the order they were queued. A hook must not call AfterRead on this context,
        // since growing the vector would invalidate the loop.
        for (auto& hook : m_AfterRead)
            hook();
        // Emptied so that a second call does not run the same hooks again.
        m_AfterRead.clear();
    }

private:
    std::vector<std::function<void()>> m_AfterRead;
    std::string m_File;
    std::vector<std::string> m_Path;
    std::vector<std::string> m_Problems;
    std::vector<PendingRef> m_Pending;
};

// Scoped JSON path segment for error messages.
class PathScope
{
public:
    // The destructor pops on every way out, including the codecs' early returns, so a problem in
    // one field cannot leave its segment on the paths of later ones.
    PathScope(ReadContext& ctx, const std::string& segment) : m_Ctx(ctx) { ctx.Push(segment); }
    ~PathScope() { m_Ctx.Pop(); }
    PathScope(const PathScope&) = delete;
    PathScope& operator=(const PathScope&) = delete;

private:
    ReadContext& m_Ctx;
};

class WriteContext
{
public:
    // Turns a target into its reference text ("#id", "#id/Type", "@Template"); "" when it has none.
    std::function<std::string(const Trackable*)> nameOf;
    std::string RefText(const Trackable* target) const
    {
        return target && nameOf ? nameOf(target) : std::string();
    }
};

// Redirects references during duplication. An original and its copy must be entered in remap
// before a reference to it is copied, otherwise the duplicate goes on pointing at the original.
class CopyContext
{
public:
    // Originals inside the copied tree and their copies; references to anything else are kept.
    std::unordered_map<const Trackable*, Trackable*> remap;
    Trackable* Map(const Trackable* original) const
    {
        auto it = remap.find(original);
        // The map's keys are const, yet the caller needs a mutable pointer, hence the cast for
        // targets that are returned unchanged.
        return it == remap.end() ? const_cast<Trackable*>(original) : it->second;
    }
};

namespace detail
{
// Out of line so this header need not see SceneObject: the first component on `object` that `matches`.
Component* FindComponent(SceneObject* object, bool (*matches)(Component*));
const char* JsonTypeName(const Json& j);

// Every number a file gives a float (a field, a pose, a curve key, a clip's times) goes through here, so
// none can arrive as something a float cannot hold: past +-3.4e38 the conversion gives infinity, and a
// document built in code may hold NaN or infinity outright. `j` is a number; on false `out` is untouched
// and the problem is at the context's path.
bool NumberToFloat(const Json& j, float& out, ReadContext& ctx);
// The same for whole numbers into an integer of `least` to `most`; `j` is an integer.
bool IntegerInRange(const Json& j, std::int64_t least, std::int64_t most, std::int64_t& out,
                    ReadContext& ctx);
// The problem for a number a field's stated range leaves out.
void ReportOutOfRange(ReadContext& ctx, const Json& found, double least, double most);
} // namespace detail

template <class T, class = void> struct FieldCodec;

// Names for enum values in files; types without names are stored as integers.
template <class E> struct EnumNames
{
    // A specialisation that sets this to true must also supply `values`, a range of value and name
    // pairs, which the enum codec walks.
    static constexpr bool available = false;
};

#define FUSEBOLT_NUMBER_CODEC(TYPE, CHECK, EXPECTED)                                                         \
    template <> struct FieldCodec<TYPE>                                                                      \
    {                                                                                                        \
        static void Read(const Json& j, TYPE& v, ReadContext& ctx)                                           \
        {                                                                                                    \
            if (!(CHECK))                                                                                    \
                return ctx.Problem(std::string("expected " EXPECTED ", found ") + detail::JsonTypeName(j));  \
            v = j.get<TYPE>();                                                                               \
        }                                                                                                    \
        static Json Write(const TYPE& v, WriteContext&) { return v; }                                        \
        static void Copy(const TYPE& s, TYPE& d, CopyContext&) { d = s; }                                    \
    };

FUSEBOLT_NUMBER_CODEC(bool, j.is_boolean(), "true or false")
FUSEBOLT_NUMBER_CODEC(std::string, j.is_string(), "a string")
#undef FUSEBOLT_NUMBER_CODEC

template <> struct FieldCodec<float>
{
    static void Read(const Json& j, float& v, ReadContext& ctx)
    {
        if (!j.is_number())
            return ctx.Problem(std::string("expected a number, found ") + detail::JsonTypeName(j));
        detail::NumberToFloat(j, v, ctx);
    }
    static Json Write(const float& v, WriteContext&) { return v; }
    static void Copy(const float& s, float& d, CopyContext&) { d = s; }
};

template <> struct FieldCodec<int>
{
    static void Read(const Json& j, int& v, ReadContext& ctx)
    {
        if (!j.is_number_integer())
            return ctx.Problem(std::string("expected an integer, found ") + detail::JsonTypeName(j));
        std::int64_t wide = 0;
        if (detail::IntegerInRange(j, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide,
                                   ctx))
            v = static_cast<int>(wide);
    }
    static Json Write(const int& v, WriteContext&) { return v; }
    static void Copy(const int& s, int& d, CopyContext&) { d = s; }
};

namespace detail
{
template <class V, size_t N>
bool ReadFloats(const Json& j, float (&out)[N], ReadContext& ctx, const char* expected)
{
    if (!j.is_array() || j.size() != N)
    {
        ctx.Problem(std::string("expected ") + expected + ", found " + JsonTypeName(j));
        return false;
    }
    for (size_t i = 0; i < N; ++i)
    {
        if (!j[i].is_number())
        {
            ctx.Problem(std::string("expected ") + expected + ", element " + std::to_string(i) + " is " +
                        JsonTypeName(j[i]));
            return false;
        }
    }
    bool fits = true;
    for (size_t i = 0; i < N; ++i)
    {
        PathScope scope(ctx, "[" + std::to_string(i) + "]");
        fits = NumberToFloat(j[i], out[i], ctx) && fits;
    }
    return fits;
}
} // namespace detail

template <> struct FieldCodec<Vector2>
{
    static void Read(const Json& j, Vector2& v, ReadContext& ctx)
    {
        float f[2];
        if (detail::ReadFloats<Vector2>(j, f, ctx, "[x, y]"))
            v = {f[0], f[1]};
    }
    static Json Write(const Vector2& v, WriteContext&) { return Json::array({v.x, v.y}); }
    static void Copy(const Vector2& s, Vector2& d, CopyContext&) { d = s; }
};

template <> struct FieldCodec<Vector3>
{
    static void Read(const Json& j, Vector3& v, ReadContext& ctx)
    {
        float f[3];
        if (detail::ReadFloats<Vector3>(j, f, ctx, "[x, y, z]"))
            v = {f[0], f[1], f[2]};
    }
    static Json Write(const Vector3& v, WriteContext&) { return Json::array({v.x, v.y, v.z}); }
    static void Copy(const Vector3& s, Vector3& d, CopyContext&) { d = s; }
};

template <> struct FieldCodec<Vector2Int>
{
    static void Read(const Json& j, Vector2Int& v, ReadContext& ctx)
    {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number_integer() || !j[1].is_number_integer())
            return ctx.Problem(std::string("expected [x, y] integers, found ") + detail::JsonTypeName(j));
        std::int64_t f[2] = {};
        bool fits = true;
        for (size_t i = 0; i < 2; ++i)
        {
            PathScope scope(ctx, "[" + std::to_string(i) + "]");
            fits = detail::IntegerInRange(j[i], std::numeric_limits<int>::min(),
                                          std::numeric_limits<int>::max(), f[i], ctx) &&
                   fits;
        }
        if (fits)
            v = {static_cast<int>(f[0]), static_cast<int>(f[1])};
    }
    static Json Write(const Vector2Int& v, WriteContext&) { return Json::array({v.x, v.y}); }
    static void Copy(const Vector2Int& s, Vector2Int& d, CopyContext&) { d = s; }
};

// Rotations are stored as Euler angles in degrees [x, y, z].
template <> struct FieldCodec<Quaternion>
{
    static void Read(const Json& j, Quaternion& v, ReadContext& ctx)
    {
        float f[3];
        if (detail::ReadFloats<Quaternion>(j, f, ctx, "Euler angles [x, y, z] in degrees"))
            v = Quaternion::Euler(f[0], f[1], f[2]);
    }
    static Json Write(const Quaternion& v, WriteContext&)
    {
        // Angles come back in [0, 360), so a file that held a y angle of -90 is written with about
        // 270. The rotation is the same though the text differs.
        Vector3 e = v.EulerAngles();
        return Json::array({e.x, e.y, e.z});
    }
    // Copies the four components directly, which avoids the rounding of a trip through Euler
    // angles.
    static void Copy(const Quaternion& s, Quaternion& d, CopyContext&) { d = s; }
};

// Colours are [r, g, b] or [r, g, b, a] with channels in [0, 1].
template <> struct FieldCodec<Color>
{
    static void Read(const Json& j, Color& v, ReadContext& ctx)
    {
        // Three channels mean opaque: [1, 0, 0] reads as 1, 0, 0 with alpha 1. Other lengths go on
        // to the four-channel read, which reports them if they do not fit.
        if (j.is_array() && j.size() == 3)
        {
            float f[3];
            if (detail::ReadFloats<Color>(j, f, ctx, "[r, g, b, a]"))
                v = {f[0], f[1], f[2], 1.0f};
            return;
        }
        float f[4];
        if (detail::ReadFloats<Color>(j, f, ctx, "[r, g, b, a]"))
            v = {f[0], f[1], f[2], f[3]};
    }
    // Alpha is written even when it is 1, so a three-channel colour comes back as four channels.
    static Json Write(const Color& v, WriteContext&) { return Json::array({v.r, v.g, v.b, v.a}); }
    static void Copy(const Color& s, Color& d, CopyContext&) { d = s; }
};

template <> struct FieldCodec<Rect>
{
    static void Read(const Json& j, Rect& v, ReadContext& ctx)
    {
        float f[4];
        if (detail::ReadFloats<Rect>(j, f, ctx, "[x, y, width, height]"))
            v = {f[0], f[1], f[2], f[3]};
    }
    static Json Write(const Rect& v, WriteContext&) { return Json::array({v.x, v.y, v.width, v.height}); }
    static void Copy(const Rect& s, Rect& d, CopyContext&) { d = s; }
};

template <class E> struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    using U = std::underlying_type_t<E>;
    static void Read(const Json& j, E& v, ReadContext& ctx)
    {
        if constexpr (EnumNames<E>::available)
        {
            if (j.is_string())
            {
                for (const auto& [value, name] : EnumNames<E>::values)
                    if (name == j.get<std::string>())
                        return void(v = value);
                return ctx.Problem("unknown value " + Quote(j.get<std::string>()));
            }
        }
        if (!j.is_number_integer())
            return ctx.Problem(std::string("expected an enumeration value, found ") +
                               detail::JsonTypeName(j));
        static_assert(sizeof(U) <= sizeof(std::int32_t), "stored enumerations fit 32 bits");
        std::int64_t wide = 0;
        if (detail::IntegerInRange(j, std::numeric_limits<U>::min(), std::numeric_limits<U>::max(), wide,
                                   ctx))
            v = static_cast<E>(static_cast<U>(wide));
    }
    static Json Write(const E& v, WriteContext&)
    {
        if constexpr (EnumNames<E>::available)
        {
            for (const auto& [value, name] : EnumNames<E>::values)
                if (value == v)
                    return name;
        }
        return static_cast<U>(v);
    }
    static void Copy(const E& s, E& d, CopyContext&) { d = s; }
};

// References: null or "" for none, "#id" for an object, "#id/Type" for a component, "@Name" for a template.
template <class T> struct FieldCodec<Ref<T>>
{
    static void Read(const Json& j, Ref<T>& v, ReadContext& ctx)
    {
        if (j.is_null() || (j.is_string() && j.get<std::string>().empty()))
            return v.Reset();
        if (!j.is_string())
            return ctx.Problem(
                std::string("expected a reference (\"#id\", \"#id/Type\" or \"@Template\"), found ") +
                detail::JsonTypeName(j));
        Ref<T>* slot = &v;
        ctx.Defer(j.get<std::string>(),
                  [slot](const RefTarget& target) -> std::string
                  {
                      T* resolved = Resolve(target);
                      if (!resolved)
                          return "does not point at what this field holds";
                      *slot = Ref<T>(resolved);
                      return {};
                  });
    }
    static Json Write(const Ref<T>& v, WriteContext& ctx)
    {
        if (!v)
            return nullptr;
        std::string text = ctx.RefText(v.Get());
        return text.empty() ? Json(nullptr) : Json(text);
    }
    static void Copy(const Ref<T>& s, Ref<T>& d, CopyContext& ctx)
    {
        if (!s)
            return d.Reset();
        d = Ref<T>(static_cast<T*>(ctx.Map(s.Get())));
    }

private:
    static T* Resolve(const RefTarget& target)
    {
        if constexpr (std::is_same_v<T, SceneObject>)
            return target.component ? nullptr : target.object;
        else if constexpr (std::is_base_of_v<Asset, T>)
            return dynamic_cast<T*>(target.asset);
        else
        {
            if (target.component)
                return dynamic_cast<T*>(target.component);
            if (!target.object)
                return nullptr;
            return static_cast<T*>(detail::FindComponent(target.object, [](Component* c)
                                                         { return dynamic_cast<T*>(c) != nullptr; }));
        }
    }
};

template <class T> struct FieldCodec<std::vector<T>>
{
    static void Read(const Json& j, std::vector<T>& v, ReadContext& ctx)
    {
        if (!j.is_array())
            return ctx.Problem(std::string("expected an array, found ") + detail::JsonTypeName(j));
        // Sized before reading so that element addresses stay put for deferred references.
        v.clear();
        // After the clear, all elements are fresh defaults, so an element that fails to read holds
        // a default and not a leftover from the old contents.
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i)
        {
            // Makes paths such as "items[2]", so a problem deep in an array can be found.
            PathScope scope(ctx, "[" + std::to_string(i) + "]");
            FieldCodec<T>::Read(j[i], v[i], ctx);
        }
    }
    static Json Write(const std::vector<T>& v, WriteContext& ctx)
    {
        Json out = Json::array();
        for (const auto& e : v)
            out.push_back(FieldCodec<T>::Write(e, ctx));
        return out;
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, CopyContext& ctx)
    {
        d.clear();
        // The target gets its full size before any element is copied, and shares no old elements
        // with its former contents.
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i)
            FieldCodec<T>::Copy(s[i], d[i], ctx);
    }
};

// An optional value is null in files when absent.
template <class T> struct FieldCodec<std::optional<T>>
{
    static void Read(const Json& j, std::optional<T>& v, ReadContext& ctx)
    {
        if (j.is_null())
            return v.reset();
        // The inner codec needs an existing T to fill. If it reports a problem, the optional stays
        // present with the default value.
        v.emplace();
        FieldCodec<T>::Read(j, *v, ctx);
    }
    static Json Write(const std::optional<T>& v, WriteContext& ctx)
    {
        return v ? FieldCodec<T>::Write(*v, ctx) : Json(nullptr);
    }
    static void Copy(const std::optional<T>& s, std::optional<T>& d, CopyContext& ctx)
    {
        if (!s)
            return d.reset();
        d.emplace();
        FieldCodec<T>::Copy(*s, *d, ctx);
    }
};

namespace detail
{
template <class T>
concept HasAfterDeserialize = requires(T& t)
{
    t.OnAfterDeserialize();
};
template <class T>
concept HasBeforeSerialize = requires(T& t)
{
    t.OnBeforeSerialize();
};

// Fields of a plain stored struct, collected once from its Reflect.
template <class T> const std::vector<FieldInfo>& StructFields();

// These work on void pointers and a field list, so the loops are not templates; the caller must
// pass an owner that matches the list.
void ReadFieldsOf(const std::vector<FieldInfo>& fields, void* owner, const Json& j, ReadContext& ctx,
                  const char* typeName);
Json WriteFieldsOf(const std::vector<FieldInfo>& fields, const void* owner, WriteContext& ctx);
void CopyFieldsOf(const std::vector<FieldInfo>& fields, const void* source, void* target, CopyContext& ctx);
} // namespace detail

// Plain stored structs: a JSON object of their reflected fields, with the serialisation hooks around it.
template <class T> struct FieldCodec < T, std::enable_if_t < requires(TypeBuilder<T>& b)
{
    T::Reflect(b);
} && !std::is_base_of_v<Component, T> && !std::is_base_of_v < Asset,
    T >>> {static void Read(const Json& j, T& v, ReadContext& ctx){
              detail::ReadFieldsOf(detail::StructFields<T>(), &v, j, ctx, "object");
if constexpr (detail::HasAfterDeserialize<T>)
    ctx.AfterRead([&v] { v.OnAfterDeserialize(); });
} // namespace platform
static Json Write(const T& v, WriteContext& ctx)
{
    if constexpr (detail::HasBeforeSerialize<T>)
        const_cast<T&>(v).OnBeforeSerialize();
    return detail::WriteFieldsOf(detail::StructFields<T>(), &v, ctx);
}
// A copy is a write and a read, as a file round trip would be, so runtime-only forms carry over.
static void Copy(const T& s, T& d, CopyContext& ctx)
{
    if constexpr (detail::HasBeforeSerialize<T>)
        const_cast<T&>(s).OnBeforeSerialize();
    detail::CopyFieldsOf(detail::StructFields<T>(), &s, &d, ctx);
    if constexpr (detail::HasAfterDeserialize<T>)
        d.OnAfterDeserialize();
}
}
;
} // namespace platform

#include "platform/object/TypeRegistry.h"

template <class T> const std::vector<platform::FieldInfo>& platform::detail::StructFields()
{
    static const std::vector<FieldInfo> fields = []
    {
        std::vector<FieldInfo> out;
        TypeBuilder<T> builder(out);
        T::Reflect(builder);
        return out;
    }();
    return fields;
}
