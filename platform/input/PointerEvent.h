// PointerEvent: one raw event from a front-end (a finger went down, moved, went up or was cancelled).
#pragma once

#include "platform/math/Vector2.h"

#include <optional>
#include <string_view>

namespace platform
{
struct PointerEvent
{
    enum class Kind
    {
        Down,
        Move,
        Up,
        Cancel
    };
    Kind kind = Kind::Down;
    int fingerId = 0;
    Vector2 position; // screen pixels, origin bottom-left

    constexpr bool operator==(const PointerEvent&) const = default;
};

// The words input scripts use for each kind: "down", "move", "up", "cancel".
constexpr std::string_view PointerEventKindName(PointerEvent::Kind kind)
{
    switch (kind)
    {
    case PointerEvent::Kind::Down:
        return "down";
    case PointerEvent::Kind::Move:
        return "move";
    case PointerEvent::Kind::Up:
        return "up";
    case PointerEvent::Kind::Cancel:
        return "cancel";
    }
    return "down";
}

constexpr std::optional<PointerEvent::Kind> PointerEventKindFromName(std::string_view name)
{
    for (auto kind : {PointerEvent::Kind::Down, PointerEvent::Kind::Move, PointerEvent::Kind::Up,
                      PointerEvent::Kind::Cancel})
        if (PointerEventKindName(kind) == name)
            return kind;
    return std::nullopt;
}
} // namespace platform
