// PlayerState: the player state a scene starts in, as stored with the scene ("Start", "Running", ...).
#pragma once

#include "platform/object/Serialization.h"

#include <cstdint>
#include <utility>

namespace Tandrel::Runner
{
enum class PlayerState : std::int32_t
{
    Start = 0,
    Running = 1,
    Finish = 2,
    UI = 3
};
} // namespace Tandrel::Runner

template <> struct platform::EnumNames<Tandrel::Runner::PlayerState>
{
    static constexpr bool available = true;
    static constexpr std::pair<Tandrel::Runner::PlayerState, const char*> values[] = {
        {Tandrel::Runner::PlayerState::Start, "Start"},
        {Tandrel::Runner::PlayerState::Running, "Running"},
        {Tandrel::Runner::PlayerState::Finish, "Finish"},
        {Tandrel::Runner::PlayerState::UI, "UI"}};
};

namespace Tandrel::Runner::States
{
// Also reachable beside the states that use it.
using Runner::PlayerState;
} // namespace Tandrel::Runner::States
