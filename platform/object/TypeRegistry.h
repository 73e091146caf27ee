// TypeRegistry: every component and asset type by name, with its factory, stored fields, callable methods
// and the hooks it overrides. Scene files, templates, copies and animation events all go through it.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <variant>
#include <vector>

namespace platform
{
class Component;
class Asset;
class Volume;
struct Collision;
class ReadContext;
class WriteContext;
class CopyContext;

enum class Hook : std::uint32_t
{
    Awake = 1u << 0,
    OnEnable = 1u << 1,
    Start = 1u << 2,
    Update = 1u << 3,
    FixedUpdate = 1u << 4,
    LateUpdate = 1u << 5,
    OnDisable = 1u << 6,
    OnDestroy = 1u << 7,
    OnTriggerEnter = 1u << 8,
    OnTriggerStay = 1u << 9,
    OnTriggerExit = 1u << 10,
    OnCollisionEnter = 1u << 11,
    OnBeforeSerialize = 1u << 12,
    OnAfterDeserialize = 1u << 13,
};

// A stored field: how to read it from a file, write it back and copy it into a duplicate.
struct FieldInfo
{
    std::string name;
    std::function<void(void* owner, const nlohmann::json& value, ReadContext& ctx)> read;
    std::function<nlohmann::json(const void* owner, WriteContext& ctx)> write;
    std::function<void(const void* source, void* target, CopyContext& ctx)> copy;
};

// The argument a method called by name may take: none, or one plain value.
using MethodArg = std::variant<std::monostate, int, float, bool, std::string>;

struct MethodInfo
{
    std::string name;
    int arity = 0;
    // False when the argument does not fit the method.
    std::function<bool(Component& target, const MethodArg& arg)> invoke;
};

struct TypeInfo
{
    enum class Kind
    {
        Component,
        Asset
    };

    std::string name;
    Kind kind = Kind::Component;
    std::type_index type = typeid(void);
    std::uint32_t hooks = 0;
    std::function<std::unique_ptr<Component>()> makeComponent;
    std::function<std::unique_ptr<Asset>()> makeAsset;
    void* (*ownerOfComponent)(Component*) = nullptr;
    void* (*ownerOfAsset)(Asset*) = nullptr;
    std::vector<FieldInfo> fields;
    std::map<std::string, MethodInfo> methods;

    bool autoNamed = false; // registered under its C++ name by Ensure, until Register names it

    bool Overrides(Hook hook) const { return (hooks & static_cast<std::uint32_t>(hook)) != 0; }
    const FieldInfo* FindField(const std::string& fieldName) const;
    const MethodInfo* FindMethod(const std::string& methodName) const;
};

template <class T> class TypeBuilder;

// The values a stored number may take, both ends included. A file's value outside them is a problem where
// it stands, so a component can refuse at load what no level can use instead of finding out mid-run.
template <class M> struct FieldRange
{
    M least;
    M most;
};

// True when T declares `template <class B> static void Reflect(B&)` (or a Reflect taking TypeBuilder<T>&).
template <class T>
concept Reflected = requires(TypeBuilder<T>& b)
{
    T::Reflect(b);
};

class TypeRegistry
{
public:
    // Types are facts of the program, so the registry is one for the process.
    static TypeRegistry& Global();

    template <class T> TypeInfo& Register(const std::string& name);
    // The registered info for T; registers it under its C++ name when nobody has (for tests and code-only
    // types).
    template <class T> const TypeInfo& Ensure();
    template <class T> const TypeInfo* Find() const;

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

private:
    TypeInfo& Add(std::unique_ptr<TypeInfo> info);
    void Rename(TypeInfo& info, const std::string& name);
    std::unordered_map<std::string, TypeInfo*> m_ByName;
    std::unordered_map<std::type_index, TypeInfo*> m_ByType;
    std::vector<std::unique_ptr<TypeInfo>> m_Types;
};
} // namespace platform

#include "platform/object/Serialization.h"

namespace platform
{
namespace detail
{
template <class T> std::uint32_t OverriddenHooks()
{
    std::uint32_t mask = 0;
    auto add = [&](bool overridden, Hook h)
    {
        if (overridden)
            mask |= static_cast<std::uint32_t>(h);
    };
    if constexpr (std::is_base_of_v<Component, T>)
    {
        add(!std::is_same_v<decltype(&T::Awake), void (Component::*)()>, Hook::Awake);
        add(!std::is_same_v<decltype(&T::OnEnable), void (Component::*)()>, Hook::OnEnable);
        add(!std::is_same_v<decltype(&T::Start), void (Component::*)()>, Hook::Start);
        add(!std::is_same_v<decltype(&T::Update), void (Component::*)()>, Hook::Update);
        add(!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>, Hook::FixedUpdate);
        add(!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>, Hook::LateUpdate);
        add(!std::is_same_v<decltype(&T::OnDisable), void (Component::*)()>, Hook::OnDisable);
        add(!std::is_same_v<decltype(&T::OnDestroy), void (Component::*)()>, Hook::OnDestroy);
        add(!std::is_same_v<decltype(&T::OnTriggerEnter), void (Component::*)(Volume&)>,
            Hook::OnTriggerEnter);
        add(!std::is_same_v<decltype(&T::OnTriggerStay), void (Component::*)(Volume&)>, Hook::OnTriggerStay);
        add(!std::is_same_v<decltype(&T::OnTriggerExit), void (Component::*)(Volume&)>, Hook::OnTriggerExit);
        add(!std::is_same_v<decltype(&T::OnCollisionEnter), void (Component::*)(const Collision&)>,
            Hook::OnCollisionEnter);
        add(!std::is_same_v<decltype(&T::OnBeforeSerialize), void (Component::*)()>, Hook::OnBeforeSerialize);
        add(!std::is_same_v<decltype(&T::OnAfterDeserialize), void (Component::*)()>,
            Hook::OnAfterDeserialize);
    }
    return mask;
}

template <class Arg> bool ExtractArg(const MethodArg& arg, Arg& out)
{
    using A = std::decay_t<Arg>;
    if constexpr (std::is_same_v<A, float>)
    {
        if (auto* f = std::get_if<float>(&arg))
            return out = *f, true;
        if (auto* i = std::get_if<int>(&arg))
            return out = static_cast<float>(*i), true;
        return false;
    }
    else
    {
        if (auto* v = std::get_if<A>(&arg))
            return out = *v, true;
        return false;
    }
}
} // namespace detail

// Collects a type's stored fields and callable methods; used by T::Reflect.
template <class T> class TypeBuilder
{
public:
    explicit TypeBuilder(std::vector<FieldInfo>& fields, std::map<std::string, MethodInfo>* methods = nullptr)
        : m_Fields(fields), m_Methods(methods)
    {
    }

    // A stored field: name as in files, member (of T or of a base of T).
    template <class M, class C> TypeBuilder& Field(const std::string& name, M C::*member)
    {
        static_assert(std::is_base_of_v<C, T> || std::is_same_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.read = [member](void* owner, const nlohmann::json& j, ReadContext& ctx)
        { FieldCodec<M>::Read(j, static_cast<T*>(owner)->*member, ctx); };
        f.write = [member](const void* owner, WriteContext& ctx)
        { return FieldCodec<M>::Write(static_cast<const T*>(owner)->*member, ctx); };
        f.copy = [member](const void* source, void* target, CopyContext& ctx) {
            FieldCodec<M>::Copy(static_cast<const T*>(source)->*member, static_cast<T*>(target)->*member,
                                ctx);
        };
        m_Fields.push_back(std::move(f));
        return *this;
    }

    // A stored number that files may set only within `range`; code and copies are not checked.
    template <class M, class C> TypeBuilder& Field(const std::string& name, M C::*member, FieldRange<M> range)
    {
        static_assert(std::is_arithmetic_v<M>, "a range bounds a number");
        Field(name, member);
        m_Fields.back().read = [member, range](void* owner, const nlohmann::json& j, ReadContext& ctx)
        {
            M value{};
            const std::size_t before = ctx.Problems().size();
            FieldCodec<M>::Read(j, value, ctx);
            if (ctx.Problems().size() != before)
                return;
            if (!(value >= range.least && value <= range.most))
                return detail::ReportOutOfRange(ctx, j, static_cast<double>(range.least),
                                                static_cast<double>(range.most));
            static_cast<T*>(owner)->*member = value;
        };
        return *this;
    }

    // A method that scene data may call by name: no argument, or one int, float, bool or string.
    template <class C> TypeBuilder& Method(const std::string& name, void (C::*method)())
    {
        AddMethod(name, 0,
                  [method](Component& c, const MethodArg&)
                  {
                      (static_cast<T&>(c).*method)();
                      return true;
                  });
        return *this;
    }
    template <class C, class Arg> TypeBuilder& Method(const std::string& name, void (C::*method)(Arg))
    {
        AddMethod(name, 1,
                  [method](Component& c, const MethodArg& arg)
                  {
                      std::decay_t<Arg> value{};
                      if (!detail::ExtractArg(arg, value))
                          return false;
                      (static_cast<T&>(c).*method)(value);
                      return true;
                  });
        return *this;
    }

private:
    void AddMethod(const std::string& name, int arity, std::function<bool(Component&, const MethodArg&)> fn)
    {
        if (!m_Methods)
            return;
        (*m_Methods)[name] = MethodInfo{name, arity, std::move(fn)};
    }

    std::vector<FieldInfo>& m_Fields;
    std::map<std::string, MethodInfo>* m_Methods;
};

template <class T> TypeInfo& TypeRegistry::Register(const std::string& name)
{
    if (auto it = m_ByType.find(typeid(T)); it != m_ByType.end())
    {
        // Code that added a component before its type was registered gave it its C++ name: name it now.
        if (it->second->autoNamed)
            Rename(*it->second, name);
        return *it->second;
    }
    auto info = std::make_unique<TypeInfo>();
    info->name = name;
    info->type = typeid(T);
    if constexpr (std::is_base_of_v<Component, T>)
    {
        info->kind = TypeInfo::Kind::Component;
        info->hooks = detail::OverriddenHooks<T>();
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info->makeComponent = [] { return std::unique_ptr<Component>(new T()); };
        info->ownerOfComponent = [](Component* c) -> void* { return static_cast<T*>(c); };
    }
    else
    {
        static_assert(std::is_base_of_v<Asset, T>, "only components and assets are registered");
        info->kind = TypeInfo::Kind::Asset;
        if constexpr (!std::is_abstract_v<T>)
            info->makeAsset = [] { return std::unique_ptr<Asset>(new T()); };
        info->ownerOfAsset = [](Asset* a) -> void* { return static_cast<T*>(a); };
    }
    if constexpr (Reflected<T>)
    {
        TypeBuilder<T> builder(info->fields, &info->methods);
        T::Reflect(builder);
    }
    return Add(std::move(info));
}

template <class T> const TypeInfo& TypeRegistry::Ensure()
{
    if (auto* info = Find<T>())
        return *info;
    TypeInfo& info = Register<T>(typeid(T).name());
    info.autoNamed = true;
    return info;
}

template <class T> const TypeInfo* TypeRegistry::Find() const
{
    return Find(std::type_index(typeid(T)));
}
} // namespace platform
