// SceneEvent<Args...>: an event that scene data can wire up, plus listeners added by code.
//
// Persistent listeners come from scene files, as an array of
//   {"target": "#id/Type", "method": "Name"}                 the method takes no argument, or the event's own
//   {"target": "#id/Type", "method": "Name", "argument": 3}  a constant int, float, bool or string
// The method is looked up on the target's type in the TypeRegistry (methods a type registered with
// t.Method). Argument rule: a listener with "argument" calls its one-argument method with that constant. A
// listener without one calls a no-argument method plainly; a one-argument method gets the event's argument
// only when the event has exactly one argument of a type a method can take (int, float, bool, string).
// Events whose argument is a pointer (event data, a hider) therefore call no-argument methods. Reading a
// file checks that the target is a component, that its type has the method and that the argument rule fits.
//
// Invoke calls the persistent listeners first, in stored order, then the run-time listeners in the order
// they were added. A persistent listener whose target has been destroyed is skipped; disabled or inactive
// targets are still called. Listeners added or removed while the event runs take effect from its next run.
// Pointer arguments are valid for the call only.
#pragma once

#include "platform/log/Log.h"
#include "platform/object/Component.h"
#include "platform/object/Ref.h"
#include "platform/object/Serialization.h"
#include "platform/object/TypeRegistry.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform
{
// One stored listener: a component, a method registered on its type, and an optional constant.
struct PersistentListener
{
    Ref<Component> target;
    std::string method;
    MethodArg argument; // std::monostate: no constant

    bool HasArgument() const { return !std::holds_alternative<std::monostate>(argument); }
};

namespace detail
{
template <class... Args> struct EventArgument
{
    static constexpr bool passes = false;
};
template <class A> struct EventArgument<A>
{
    using Plain = std::decay_t<A>;
    static constexpr bool passes = std::is_same_v<Plain, int> || std::is_same_v<Plain, float> ||
                                   std::is_same_v<Plain, bool> || std::is_same_v<Plain, std::string>;
};

// Calls one persistent listener; `eventArg` is the event's argument when it can be passed on.
void InvokePersistent(const PersistentListener& listener, const MethodArg& eventArg);
// Reading, writing and copying of the stored listener list, shared by every SceneEvent<...>.
void ReadListeners(const Json& j, std::vector<PersistentListener>& listeners, ReadContext& ctx,
                   bool eventPassesArgument);
Json WriteListeners(const std::vector<PersistentListener>& listeners, WriteContext& ctx);
void CopyListeners(const std::vector<PersistentListener>& source, std::vector<PersistentListener>& target,
                   CopyContext& ctx);
} // namespace detail

template <class... Args> class SceneEvent
{
public:
    using Listener = std::function<void(Args...)>;
    using ListenerId = std::uint64_t;

    // Returns an id for RemoveListener.
    ListenerId AddListener(Listener listener)
    {
        m_Listeners.push_back({m_NextId, std::move(listener)});
        return m_NextId++;
    }
    void RemoveListener(ListenerId id)
    {
        m_Listeners.erase(std::remove_if(m_Listeners.begin(), m_Listeners.end(),
                                         [id](const auto& entry) { return entry.first == id; }),
                          m_Listeners.end());
    }
    // Removes the run-time listeners; the scene's own stay.
    void RemoveAllListeners() { m_Listeners.clear(); }
    int ListenerCount() const { return static_cast<int>(m_Listeners.size()); }

    // For scenes built in code; files fill these through the field's codec.
    void AddPersistentListener(Component& target, std::string method, MethodArg argument = {})
    {
        m_Persistent.push_back({Ref<Component>(target), std::move(method), std::move(argument)});
    }
    const std::vector<PersistentListener>& PersistentListeners() const { return m_Persistent; }
    std::vector<PersistentListener>& PersistentListeners() { return m_Persistent; }

    void Invoke(Args... args)
    {
        // Copies, so that listeners may change the lists (or destroy the owner) while the event runs.
        const auto persistent = m_Persistent;
        const auto listeners = m_Listeners;
        const MethodArg eventArg = EventArg(args...);
        for (const PersistentListener& p : persistent)
            detail::InvokePersistent(p, eventArg);
        for (const auto& entry : listeners)
            entry.second(args...);
    }

    static constexpr bool kPassesArgument = detail::EventArgument<Args...>::passes;

private:
    static MethodArg EventArg(const Args&... args)
    {
        if constexpr (kPassesArgument)
            return MethodArg(std::decay_t<Args>(args)...);
        else
            return MethodArg{};
    }

    std::vector<PersistentListener> m_Persistent;
    std::vector<std::pair<ListenerId, Listener>> m_Listeners;
    ListenerId m_NextId = 1;
};

// A SceneEvent field is stored as its persistent listeners; run-time listeners are neither stored nor copied.
template <class... Args> struct FieldCodec<SceneEvent<Args...>>
{
    static void Read(const Json& j, SceneEvent<Args...>& v, ReadContext& ctx)
    {
        detail::ReadListeners(j, v.PersistentListeners(), ctx, SceneEvent<Args...>::kPassesArgument);
    }
    static Json Write(const SceneEvent<Args...>& v, WriteContext& ctx)
    {
        return detail::WriteListeners(v.PersistentListeners(), ctx);
    }
    static void Copy(const SceneEvent<Args...>& s, SceneEvent<Args...>& d, CopyContext& ctx)
    {
        detail::CopyListeners(s.PersistentListeners(), d.PersistentListeners(), ctx);
    }
};
} // namespace platform
