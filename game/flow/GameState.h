// GameState: the top-level flow of the application, Intro → MainMenu → Game.
#pragma once

#include "platform/object/Serialization.h"

#include <cstdint>
#include <utility>

namespace Tandrel::Template00
{
enum class GameState : std::int32_t
{
    None = 0,     // before the start routine has run
    Intro = 1,    // intro screen with a fade
    MainMenu = 2, // main menu with a play button
    Game = 3      // playing
};
} // namespace Tandrel::Template00

template <> struct platform::EnumNames<Tandrel::Template00::GameState>
{
    static constexpr bool available = true;
    using S = Tandrel::Template00::GameState;
    static constexpr std::pair<S, const char*> values[] = {
        {S::None, "None"}, {S::Intro, "Intro"}, {S::MainMenu, "MainMenu"}, {S::Game, "Game"}};
};
