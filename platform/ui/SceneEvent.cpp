// SceneEvent: calling persistent listeners by name, and reading, writing and copying them.
#include "platform/ui/SceneEvent.h"

#include "platform/log/Excerpt.h"
#include "platform/object/SceneObject.h"

#include <fmt/core.h>

namespace platform
{
namespace detail
{
namespace
{
// Turns listener entries from scene data into checked calls on components, and writes and copies
// them again. ReadListeners makes one slot per entry and ReadListener fills in its method and
// constant, then defers the target until its reference resolves, when CheckListener decides
// whether the slot gets it. InvokePersistent looks the method up by name at each call and skips
// slots without a live target. An entry that fails a check therefore stays in the list but is
// never called, and WriteListeners leaves it out.
std::string ArgumentText(const MethodArg& arg)
{
    return std::visit(
        [](const auto& v) -> std::string
        {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                return "none";
            else if constexpr (std::is_same_v<V, std::string>)
                return Quote(v);
            else
                return fmt::format("{}", v);
        },
        arg);
}

// What is wrong with calling `method` on `target` under the argument rule ("" when it fits).
std::string CheckListener(const Component& target, const std::string& method, bool hasArgument,
                          bool eventPassesArgument)
{
    const TypeInfo& type = target.Type();
    const MethodInfo* info = type.FindMethod(method);
    if (!info)
        return type.name + " has no method " + Quote(method) + " that scene data may call";
    if (info->arity == 0 && hasArgument)
        return type.name + "." + method + " takes no argument, but the listener gives one";
    // A one-argument method without a constant fits only if the event can pass its own argument.
    // Only the number of arguments is compared here, not the type, so a constant of the wrong type
    // gets past this check.
    if (info->arity == 1 && !hasArgument && !eventPassesArgument)
        return type.name + "." + method +
               " takes an argument and this event has none to pass on; give the listener an \"argument\"";
    return {};
}

// Returns false when no argument could be taken, which makes ReadListener stop before it asks for
// the target. A JSON null returns true and leaves `out` as it was, so in a fresh slot it counts as
// no constant.
bool ReadArgument(const Json& j, MethodArg& out, ReadContext& ctx)
{
    PathScope scope(ctx, "argument");
    if (j.is_boolean())
        out = j.get<bool>();
    else if (j.is_number_integer())
    {
        // Integers are tested before numbers in general, because is_number() is true for them too:
        // 3 becomes an int and 3.0 a float.
        int value = 0;
        FieldCodec<int>::Read(j, value, ctx);
        out = value;
    }
    else if (j.is_number())
    {
        float value = 0.0f;
        if (!NumberToFloat(j, value, ctx))
            return false;
        out = value;
    }
    else if (j.is_string())
        out = j.get<std::string>();
    else if (!j.is_null())
    {
        ctx.Problem(std::string("expected an integer, number, boolean or string, found ") + JsonTypeName(j));
        return false;
    }
    return true;
}

void ReadListener(const Json& j, PersistentListener& listener, ReadContext& ctx, bool eventPassesArgument)
{
    if (!j.is_object())
        return ctx.Problem(
            std::string("expected a listener {\"target\": \"#id/Type\", \"method\": \"Name\"}, found ") +
            JsonTypeName(j));
    // An unknown key is reported but does not stop the reading, so the listener can still be
    // bound.
    for (auto it = j.begin(); it != j.end(); ++it)
        if (it.key() != "target" && it.key() != "method" && it.key() != "argument")
        {
            PathScope scope(ctx, it.key());
            ctx.Problem("unknown key (a listener has \"target\", \"method\" and optionally \"argument\")");
        }
    auto method = j.find("method");
    if (method == j.end() || !method->is_string() || method->get<std::string>().empty())
        return ctx.Problem("a listener needs a \"method\": the name of a method on its target");
    listener.method = method->get<std::string>();
    if (auto arg = j.find("argument"); arg != j.end() && !ReadArgument(*arg, listener.argument, ctx))
        return;
    auto target = j.find("target");
    if (target == j.end() || !target->is_string() || target->get<std::string>().empty())
        return ctx.Problem("a listener needs a \"target\": \"#id/Type\"");
    // The lambda runs once the target is resolved, after this function has returned, and reads the
    // method and argument back through the slot. The list must therefore not grow, shrink or be
    // replaced before then.
    PersistentListener* slot = &listener;
    ctx.Defer(target->get<std::string>(),
              [slot, eventPassesArgument](const RefTarget& t) -> std::string
              {
                  if (!t.component)
                      return "a listener's target is a component: write \"#id/Type\"";
                  std::string error =
                      CheckListener(*t.component, slot->method, slot->HasArgument(), eventPassesArgument);
                  // The target is set only when the check passes; otherwise it stays null, and the
                  // returned text carries the reason.
                  if (error.empty())
                      slot->target = Ref<Component>(t.component);
                  return error;
              });
}
} // namespace

void InvokePersistent(const PersistentListener& listener, const MethodArg& eventArg)
{
    Component* target = listener.target.Get();
    if (!target)
        return;
    // The check made on reading does not cover listeners added by code, so a missing method is
    // still possible here and is logged instead of called.
    const MethodInfo* info = target->Type().FindMethod(listener.method);
    if (!info)
    {
        Log::Error("event listener: " + target->Type().name + " has no method " + Quote(listener.method),
                   target);
        return;
    }
    // The listener's constant wins over the event's argument. On an event carrying 7, a listener
    // with the constant 3 passes 3, one without a constant passes 7 to a one-argument method, and
    // a no-argument method gets the empty value.
    const MethodArg& arg = listener.HasArgument() ? listener.argument
                           : info->arity == 1     ? eventArg
                                                  : MethodArg{};
    if (!info->invoke(*target, arg))
        Log::Error("event listener: " + target->Type().name + "." + listener.method +
                       " cannot take the argument " + ArgumentText(arg),
                   target);
}

// Replaces whatever the list held: null or a value that is not an array leaves it empty, and only
// the latter is reported. Each array element keeps its own slot even when it cannot be read, so
// the order matches the file.
void ReadListeners(const Json& j, std::vector<PersistentListener>& listeners, ReadContext& ctx,
                   bool eventPassesArgument)
{
    listeners.clear();
    if (j.is_null())
        return;
    if (!j.is_array())
        return ctx.Problem(std::string("expected an array of listeners, found ") + JsonTypeName(j));
    // Sized before reading so that each slot stays put until its target is resolved.
    listeners.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i)
    {
        PathScope scope(ctx, "[" + std::to_string(i) + "]");
        ReadListener(j[i], listeners[i], ctx, eventPassesArgument);
    }
}

Json WriteListeners(const std::vector<PersistentListener>& listeners, WriteContext& ctx)
{
    Json out = Json::array();
    for (const PersistentListener& listener : listeners)
    {
        // A listener whose target is gone, or cannot be named, has nothing to store.
        std::string target = listener.target ? ctx.RefText(listener.target.Get()) : std::string();
        if (target.empty())
            continue;
        Json entry = {{"target", target}, {"method", listener.method}};
        // The key is left out when there is no constant, so that HasArgument() is false again
        // after reading the entry back.
        std::visit(
            [&entry](const auto& v)
            {
                if constexpr (!std::is_same_v<std::decay_t<decltype(v)>, std::monostate>)
                    entry["argument"] = v;
            },
            listener.argument);
        out.push_back(std::move(entry));
    }
    return out;
}

// Copies the whole list first, with targets still pointing at the source's components, then
// replaces each live target with what the context maps it to. Method names and constants carry
// over unchanged.
void CopyListeners(const std::vector<PersistentListener>& source, std::vector<PersistentListener>& target,
                   CopyContext& ctx)
{
    target = source;
    for (PersistentListener& listener : target)
        if (listener.target)
            listener.target = Ref<Component>(static_cast<Component*>(ctx.Map(listener.target.Get())));
}
} // namespace detail
} // namespace platform
